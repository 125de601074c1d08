#include "core/random.h"
#include "log/logstream.h"

#include "../common/logcapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// The n-th draw (counted from 1) of a fresh generator seeded with seed.
int NthDraw(int seed, int n)
{
	CSimpleRandom generator;
	generator.Seed(seed);
	int value = 0;
	for (int i = 0; i < n; ++i)
		value = generator.GetInteger();
	return value;
}
}  // namespace

TEST(Random, SeedDefaultGivesThePublishedSequence)
{
	CSimpleRandom generator;
	generator.Seed(5489);
	EXPECT_EQ(generator.GetInteger(), static_cast<int>(3499211612u));
	EXPECT_EQ(generator.GetInteger(), 581869302);
	EXPECT_EQ(generator.GetInteger(), static_cast<int>(3890346734u));
	for (int i = 4; i < 10000; ++i)
		generator.GetNext();
	EXPECT_EQ(generator.GetInteger(), -171307301);  // 4123659995
}

TEST(Random, MatchesTheStandardEngineForOtherSeeds)
{
	for (int seed : {0, 1, -1, 42, 19650218})
	{
		CSimpleRandom generator;
		generator.Seed(seed);
		std::mt19937 reference(static_cast<uint32_t>(seed));
		for (int i = 0; i < 2000; ++i)
			ASSERT_EQ(generator.GetInteger(), static_cast<int>(reference())) << "seed " << seed << " draw " << i;
	}
}

TEST(Random, UnseededGeneratorDrawsTheDefaultSequence)
{
	CSimpleRandom unseeded;
	EXPECT_EQ(unseeded.GetInteger(), static_cast<int>(3499211612u));
}

TEST(Random, ReseedingWithZeroRepeatsTheSequence)
{
	CSimpleRandom generator;
	generator.Seed(0);
	const int first = generator.GetInteger();
	const int second = generator.GetInteger();
	generator.Seed(7);
	generator.GetInteger();
	generator.Seed(0);
	EXPECT_EQ(generator.GetInteger(), first);
	EXPECT_EQ(generator.GetInteger(), second);
}

// Seeding only notes the seed until the first draw: a copy made before that draw, one
// made after draws, and a reseed over a used generator all go on as the reference does.
TEST(Random, CopiesAndReseedsDrawAsTheReference)
{
	for (int drawnBefore : {0, 1, 623, 624, 700})
	{
		SCOPED_TRACE(drawnBefore);
		CSimpleRandom original;
		original.Seed(1936);
		std::mt19937 reference(1936u);
		for (int i = 0; i < drawnBefore; ++i)
			ASSERT_EQ(original.GetInteger(), static_cast<int>(reference()));
		CSimpleRandom copy = original;
		CSimpleRandom reseeded;
		for (int i = 0; i < 50; ++i)
			reseeded.GetInteger();
		reseeded.Seed(1936);
		std::mt19937 fresh(1936u);
		for (int i = 0; i < 1300; ++i)
		{
			const int expected = static_cast<int>(reference());
			ASSERT_EQ(copy.GetInteger(), expected) << "draw " << i;
			ASSERT_EQ(original.GetInteger(), expected) << "draw " << i;
			ASSERT_EQ(reseeded.GetInteger(), static_cast<int>(fresh())) << "draw " << i;
		}
	}
}

TEST(Random, WordConversions)
{
	EXPECT_EQ(CSimpleRandom::WordToNumber(0xffffffffu), 1.0f);
	EXPECT_EQ(CSimpleRandom::WordToNumber(0x7fffffc0u), 1.0f);
	EXPECT_LT(CSimpleRandom::WordToNumber(0x7fffffbfu), 1.0f);
	EXPECT_GT(CSimpleRandom::WordToNumber(0x7fffffbfu), 0.99999f);
	EXPECT_EQ(CSimpleRandom::WordToNumber(0x80000000u), 0.0f);
	EXPECT_EQ(CSimpleRandom::WordToNumber(0x40000000u), 0.5f);

	EXPECT_EQ(CSimpleRandom::WordToFixedPoint(static_cast<uint32_t>(-1234)).GetRaw(), -234);
	EXPECT_EQ(CSimpleRandom::WordToFixedPoint(1234u).GetRaw(), 234);
	EXPECT_EQ(CSimpleRandom::WordToFixedPoint(0x80000000u).GetRaw(), -648);
}

TEST(Random, DrawKindsShareOneWordPerDraw)
{
	CSimpleRandom words, numbers, fixedPoints;
	for (CSimpleRandom* g : {&words, &numbers, &fixedPoints})
		g->Seed(99);
	for (int i = 0; i < 1000; ++i)
	{
		const uint32_t word = static_cast<uint32_t>(words.GetInteger());
		ASSERT_EQ(numbers.GetNumber(), CSimpleRandom::WordToNumber(word));
		ASSERT_EQ(fixedPoints.GetFixedPoint(), CSimpleRandom::WordToFixedPoint(word));
	}
}

TEST(Random, RestoreGameRandomResumesAfterTheCountedDraws)
{
	const int seed = 1936;
	for (int n : {0, 1, 623, 624, 625, 1000000})
	{
		// Draw n times through the game random, then remember draw n + 1.
		SetGameRandomSeed(seed);
		SeedGameRandom();
		for (int i = 0; i < n; ++i)
			GetRandomInteger(0, 0);
		ASSERT_EQ(GetGameRandomCount(), n);
		const int expected = GetRandomInteger(0, 0);
		EXPECT_EQ(expected, NthDraw(seed, n + 1)) << n;

		// Another machine: a different generator position, then the posted pair.
		SetGameRandomSeed(12345);
		SeedGameRandom();
		GetRandomInteger(0, 0);
		SetGameRandomSeed(seed);
		SetGameRandomCount(n);
		RestoreGameRandom();
		EXPECT_EQ(GetGameRandomCount(), n);
		EXPECT_EQ(GetRandomInteger(0, 0), expected) << n;
		EXPECT_EQ(GetGameRandomCount(), n + 1);
	}
}

TEST(Random, GameRandomCountsEveryKindOfDraw)
{
	SetGameRandomSeed(77);
	EXPECT_EQ(GetGameRandomSeed(), 77);
	EXPECT_EQ(GetGameRandomCount(), 0);
	RestoreGameRandom();
	const int word = GetRandomInteger(0, 0);
	const float number = GetRandomNumber(1, 2);
	const CFixedPoint fixed = GetRandomFixedPoint(3, 4);
	EXPECT_EQ(GetGameRandomCount(), 3);

	CSimpleRandom reference;
	reference.Seed(77);
	EXPECT_EQ(word, reference.GetInteger());
	EXPECT_EQ(number, reference.GetNumber());
	EXPECT_EQ(fixed, reference.GetFixedPoint());

	// Setting the seed or the count never moves the generator.
	SetGameRandomSeed(5);
	SetGameRandomCount(1000);
	EXPECT_EQ(GetRandomInteger(0, 0), reference.GetInteger());
	EXPECT_EQ(GetGameRandomCount(), 1001);
}

// A run of draws gives the words and the count the plain draws give, across the
// generator's regeneration and with plain draws between a Flush and a Resume.
TEST(Random, ARunOfDrawsGivesThePlainDraws)
{
	SetGameRandomSeed(4242);
	SetGameRandomCount(0);
	RestoreGameRandom();
	std::vector<int32_t> plain;
	for (int draw = 0; draw < 1500; ++draw)
		plain.push_back(draw % 3 == 0 ? GetRandomInteger(0, draw) : GetRandomFixedPoint(0, draw).GetRaw());
	const int64_t plainCount = GetGameRandomCount();

	SetGameRandomCount(0);
	RestoreGameRandom();
	std::vector<int32_t> run;
	{
		CGameRandomRun draws;
		for (int draw = 0; draw < 1500; ++draw)
		{
			if (draw == 700)
			{
				// Someone else draws in the middle of the run.
				draws.Flush();
				run.push_back(GetRandomFixedPoint(0, draw).GetRaw());
				draws.Resume();
				continue;
			}
			run.push_back(draw % 3 == 0 ? draws.GetInteger(0, draw) : draws.GetFixedPoint(0, draw).GetRaw());
		}
	}
	EXPECT_EQ(run, plain);
	EXPECT_EQ(GetGameRandomCount(), plainCount);
	// The game random goes on where the plain draws left it.
	const int next = GetRandomInteger(0, 0);
	SetGameRandomCount(plainCount);
	RestoreGameRandom();
	EXPECT_EQ(next, GetRandomInteger(0, 0));
}

TEST(Random, ContextFlag)
{
	const bool previous = GetRandomContextFlag();
	EXPECT_TRUE(SetRandomContextFlag(true));
	EXPECT_TRUE(GetRandomContextFlag());
	EXPECT_FALSE(SetRandomContextFlag(false));
	EXPECT_FALSE(GetRandomContextFlag());
	SetRandomContextFlag(previous);
}

// The random log cannot be turned off again: this test leaves it on.
TEST(Random, RandomLogWritesOneLinePerDrawOnlyWhenEnabled)
{
	CCapturedLog capture;
	SetGameRandomSeed(2024);
	RestoreGameRandom();
	if (!IsRandomLogEnabled())
	{
		GetRandomInteger(1, 2);
		GetRandomNumber(1, 2);
		GetRandomFixedPoint(1, 2);
		EXPECT_TRUE(capture.Lines().empty());
		EnableRandomLog();
	}
	ASSERT_TRUE(IsRandomLogEnabled());

	SetGameRandomSeed(2024);
	SetGameRandomCount(0);
	RestoreGameRandom();
	CSimpleRandom reference;
	reference.Seed(2024);
	const size_t before = capture.Lines().size();
	GetRandomInteger(7, 8);
	GetRandomNumber(0, 1);
	GetRandomFixedPoint(3, 0);

	ASSERT_EQ(capture.Lines().size(), before + 3);
	const std::vector<CCapturedLog::SLine> all = capture.Lines();
	const CCapturedLog::SLine* lines = &all[before];
	for (int i = 0; i < 3; ++i)
		EXPECT_EQ(lines[i].m_Category, LOG_RANDOM);
	EXPECT_EQ(lines[0].m_Text, ":7 8 " + std::to_string(reference.GetInteger()) + "\n");
	std::ostringstream number;
	number << "Random called from 0 1 " << reference.GetNumber() << "\n";
	EXPECT_EQ(lines[1].m_Text, number.str());
	std::ostringstream fixed;
	fixed << "Random called from 3 0 " << reference.GetFixedPoint().Get() << "\n";
	EXPECT_EQ(lines[2].m_Text, fixed.str());
}

namespace
{
// Skipping: stepping and jumping land where the reference generator of the standard
// library lands after discarding the same draws, from any starting index.
void ExpectSkipsLandWhereTheReferenceGeneratorDoes()
{
	struct SCase
	{
		int seed;
		int drawnBefore;
		uint64_t skipped;
	};
	const SCase cases[] = {
		{5489, 0, 0},          {5489, 0, 1},         {0, 0, 623},         {1936, 0, 624},
		{-7, 0, 625},          {1936, 1, 623},       {1936, 300, 624 * 5}, {77, 623, 1},
		{77, 623, 624 * 1000 + 17}, {2024, 5, 3000001}, {12345, 0, 624 * 4096},
	};
	for (const SCase& entry : cases)
	{
		SCOPED_TRACE(std::to_string(entry.seed) + " " + std::to_string(entry.drawnBefore) + " " +
		             std::to_string(entry.skipped));
		std::mt19937 reference(static_cast<uint32_t>(entry.seed));
		reference.discard(static_cast<unsigned long long>(entry.drawnBefore) + entry.skipped);

		CSimpleRandom jumped;
		jumped.Seed(entry.seed);
		CSimpleRandom stepped;
		stepped.Seed(entry.seed);
		for (int i = 0; i < entry.drawnBefore; ++i)
		{
			jumped.GetInteger();
			stepped.GetInteger();
		}
		jumped.SkipByJump(entry.skipped);
		stepped.SkipStepwise(entry.skipped);
		// Past the next regeneration too.
		for (int i = 0; i < 1300; ++i)
		{
			const int expected = static_cast<int>(reference());
			ASSERT_EQ(jumped.GetInteger(), expected) << "draw " << i;
			ASSERT_EQ(stepped.GetInteger(), expected) << "draw " << i;
		}
	}
}
}  // namespace

// The state twisted four words at a time, and eight where the processor has AVX2.
TEST(Random, SkipByJumpLandsWhereTheReferenceGeneratorDoes)
{
	for (const bool wide : {false, true})
	{
		SCOPED_TRACE(wide ? "eight words at a time" : "four words at a time");
		struct SWideScope
		{
			explicit SWideScope(bool allowed) : m_Previous(CSimpleRandom::AllowWideTwist(allowed)) {}
			~SWideScope() { CSimpleRandom::AllowWideTwist(m_Previous); }
			bool m_Previous;
		} scope(wide);
		ExpectSkipsLandWhereTheReferenceGeneratorDoes();
	}
}

// Counts beyond 32 bits: jumps compose (one long jump equals several shorter ones),
// and the high bits of the count matter (a count cut to 32 bits lands elsewhere).
TEST(Random, SkipBeyondTwoToThe31Draws)
{
	const uint64_t big = (uint64_t(1) << 33) + 5;
	CSimpleRandom once;
	once.Seed(1936);
	once.Skip(big);

	CSimpleRandom inSteps;
	inSteps.Seed(1936);
	for (int i = 0; i < 4; ++i)
		inSteps.SkipByJump(uint64_t(1) << 31);
	inSteps.SkipStepwise(5);

	CSimpleRandom truncated;
	truncated.Seed(1936);
	truncated.Skip(static_cast<uint32_t>(big));

	int differences = 0;
	for (int i = 0; i < 700; ++i)
	{
		const int value = once.GetInteger();
		ASSERT_EQ(value, inSteps.GetInteger()) << "draw " << i;
		differences += value != truncated.GetInteger();
	}
	EXPECT_GT(differences, 600);
}

// A game random past 2^31 draws: the count stays positive as it grows, and a machine
// that restores the pair stands where the generator stands.
TEST(Random, RestoreGameRandomWithACountAboveTwoToThe31)
{
	SetGameRandomSeed(4);
	SetGameRandomCount(INT32_MAX);
	GetRandomInteger(0, 0);
	EXPECT_EQ(GetGameRandomCount(), int64_t(1) << 31);

	const int64_t count = (int64_t(3) << 31) + 999;
	SetGameRandomSeed(4);
	SetGameRandomCount(count);
	RestoreGameRandom();
	EXPECT_EQ(GetGameRandomCount(), count);

	CSimpleRandom reference;
	reference.Seed(4);
	for (int i = 0; i < 3; ++i)
		reference.SkipByJump(uint64_t(1) << 31);
	reference.SkipStepwise(999);
	for (int i = 0; i < 10; ++i)
		ASSERT_EQ(GetRandomInteger(0, 0), reference.GetInteger()) << "draw " << i;
	EXPECT_EQ(GetGameRandomCount(), count + 10);

	// A negative count (never written by this game) restores to the seed itself.
	SetGameRandomSeed(4);
	SetGameRandomCount(-5);
	RestoreGameRandom();
	EXPECT_EQ(GetRandomInteger(0, 0), NthDraw(4, 1));
}

// The computer players' generator is saved as its seed and the draws since: a generator
// seeded again, skipped by the count and given it goes on as the first, whatever kind of
// draw made the count; a new seed starts the count again.
TEST(Random, SeedAndDrawCountPutAGeneratorBack)
{
	CSimpleRandom first;
	first.Seed(41);
	for (int i = 0; i < 700; ++i)
	{
		if (i % 3 == 0)
			first.GetInteger();
		else if (i % 3 == 1)
			first.GetNumber();
		else
			first.GetFixedPoint();
	}
	EXPECT_EQ(first.GetSeed(), 41);
	ASSERT_EQ(first.GetDrawCount(), 700u);

	CSimpleRandom second;
	second.Seed(first.GetSeed());
	second.Skip(first.GetDrawCount());
	second.SetDrawCount(first.GetDrawCount());
	for (int i = 0; i < 50; ++i)
		ASSERT_EQ(second.GetInteger(), first.GetInteger()) << "draw " << i;
	EXPECT_EQ(second.GetDrawCount(), 750u);
	second.Seed(5);
	EXPECT_EQ(second.GetDrawCount(), 0u);
}
