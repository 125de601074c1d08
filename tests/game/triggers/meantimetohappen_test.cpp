// Mean time to happen: the modified mean time, the chance within a number of days in
// single precision (pinned to its bits), the AI weight, and bad blocks.

#include "triggertesthelpers.h"

#include "triggers/meantimetohappen.h"

#include "../../common/logcapture.h"

#include <bit>
#include <cstdint>
#include <string>

namespace
{
using CMeanTime = CTriggerWorld;

// A template, so that the AI variant is read by the same steps. The file name is handed to the
// source because the error messages quote it.
template <class TMeanTime = CMeanTimeToHappen>
std::unique_ptr<TMeanTime> ReadMeanTime(const std::string& block, const char* file = "events/test.txt")
{
	auto meanTime = std::make_unique<TMeanTime>();
	CMemorySource source(block, false, file);
	meanTime->ReadBlock(source.Reader());
	return meanTime;
}

// Compares floats by their exact bits, so a difference in the last place fails, and so would -0
// against 0.
uint32_t Bits(float value)
{
	return std::bit_cast<uint32_t>(value);
}
}  // namespace

TEST_F(CMeanTime, MeanTimesAndChancesArePinnedToTheirBits)
{
	// The mean time is held in thousandths: 30 days are 30000. Each factor is applied in turn and
	// the rest cut off, so a base of 1 with 0.333 twice goes 1000, 333, 110.
	struct SCase
	{
		const char* block;
		int base;
		int32_t meanRaw;
		int days;
		uint32_t chanceBits;
	};
	const SCase cases[] = {
		{"", 1, 1000, 1, 0x3f000000},                                    // 0.5
		{"days = 30", 30, 30000, 1, 0x3cbb1b00},                          // 0.02284
		{"years = 1", 365, 365000, 30, 0x3d62d420},                       // 0.05538
		{"months = 2", 60, 60000, 1, 0x3c3c2fc0},
		{"days = 30", 30, 30000, 0, 0x00000000},                          // no days, no chance
		{"factor = 0.5", 0, 0, 1, 0x3f800000},                            // a base of 0 is certain
		{"days = 10 modifier = { factor = 0 }", 10, 0, 1, 0x3f800000},    // so is a factor of 0
		{"modifier = { factor = 0.333 } modifier = { factor = 0.333 }", 1, 110, 1, 0x3f7f8197},
		{"days = 1000 modifier = { factor = 0.5 always = no }", 1000, 1000000, 1, 0x3a35a400},
		{"days = 12.7 days = 1000", 1000, 1000000, 1, 0x3a35a400},      // the last wins
		{"days = many", 0, 0, 1, 0x3f800000},                             // a word counts 0
		{"years = 99999999", INT32_MAX, INT32_MAX, 1, 0},                 // saturated, not wrapped
		{"days = 99999999999", INT32_MAX, INT32_MAX, 1, 0},               // the count itself too
		{"days = -99999999999", INT32_MIN, INT32_MIN, 1, 0x3f800000},     // below 0: certain
		{"days = 30", 30, 30000, -2, 0x00000000},                         // negative days, no chance
		// A mean time that rounds the daily chance to 1: within 0 days still no chance, not NaN.
		{"modifier = { factor = 0.001 } modifier = { factor = 0.001 }", 1, 0, 0, 0x00000000},
	};
	for (const SCase& test : cases)
	{
		const auto meanTime = ReadMeanTime(test.block);
		CEventScope scope(0);
		scope._Country = Tag("GER");
		EXPECT_EQ(meanTime->GetBase(), test.base) << test.block;
		EXPECT_EQ(meanTime->GetMeanTime(scope).GetRaw(), test.meanRaw) << test.block;
		// A 0 beside a positive number of days means that the row pins the base and the mean time
		// only, as in the saturated rows. With 0 or fewer days the 0 is the expected chance and is
		// compared.
		if (test.chanceBits != 0 || test.days <= 0)
		{
			EXPECT_EQ(Bits(meanTime->GetHappenChance(scope, test.days)), test.chanceBits) << test.block;
		}
	}
}

TEST_F(CMeanTime, ModifiersApplyWhenTheirConditionsHold)
{
	// For GER only the first modifier applies, 100 * 0.5 = 50 days; for FRA only the second, 100 *
	// 3 = 300 days.
	const auto meanTime = ReadMeanTime("days = 100 modifier = { factor = 0.5 tag = GER } modifier = { factor = 3 "
	                                   "or = { tag = FRA tag = ITA } }");
	CEventScope germany(0);
	germany._Country = Tag("GER");
	CEventScope france(0);
	france._Country = Tag("FRA");
	EXPECT_EQ(meanTime->GetMeanTime(germany).GetRaw(), 50000);
	EXPECT_EQ(meanTime->GetMeanTime(france).GetRaw(), 300000);
	// The shorter mean time must give the higher daily chance.
	EXPECT_GT(meanTime->GetHappenChance(germany, 1), meanTime->GetHappenChance(france, 1));
}

TEST_F(CMeanTime, AIChanceIsTheMeanTimeTimesItsFactor)
{
	struct SCase
	{
		const char* block;
		float chance;
	};
	// Here "factor" multiplies the mean time, whose base is 1 when no time is given: 1 * 2 * 1.5 =
	// 3, and 4 days * 0.25 = 1. In the plain class above, "factor = 0.5" left a base of 0.
	const SCase cases[] = {
		{"factor = 50", 50.0f},
		{"factor = 50 modifier = { factor = 0 }", 0.0f},
		{"factor = 2 modifier = { factor = 1.5 }", 3.0f},
		{"days = 4 factor = 0.25", 1.0f},
	};
	for (const SCase& test : cases)
	{
		CEventScope scope(0);
		EXPECT_EQ(ReadMeanTime<CAIMTTHChance>(test.block)->GetChance(scope), test.chance) << test.block;
	}
}

TEST_F(CMeanTime, UnknownCommandsAreReportedAndSkippedWhole)
{
	CCapturedLog log;
	const auto meanTime =
		ReadMeanTime("days = 5\nbogus = { days = 900 }\nmonths = 1\nmodifier = { factor = 2 nonsense = yes }\n",
		             "events/broken.txt");
	// One month is 30 days and replaces the 5 read before. The 900 inside the unknown block must
	// not get through.
	EXPECT_EQ(meanTime->GetBase(), 30);
	ASSERT_EQ(meanTime->GetModifiers().GetSize(), 1);
	// The modifier stays with its factor of 2 although the condition inside it is unknown and
	// dropped.
	EXPECT_EQ(meanTime->GetModifiers().GetHeadData()->_vFactor.GetRaw(), 2000);
	EXPECT_EQ(log.GetAllText(LOG_ERROR), "unknown command 'bogus' for MTTH in file events/broken.txt - line 2\n"
	                                     "Unknown trigger-type nonsense in events/broken.txt\n");
}
