#include "core/random.h"

#include <algorithm>
#include <cstring>
#include <ctime>

#include "log/logstream.h"

namespace
{
constexpr int MIDDLE_DISTANCE = 397;
constexpr uint32_t MATRIX_A = 0x9908b0dfu;
constexpr uint32_t UPPER_MASK = 0x80000000u;
constexpr uint32_t LOWER_MASK = 0x7fffffffu;

void FillState(uint32_t* state, uint32_t seed)
{
	state[0] = seed;
	for (uint32_t i = 1; i < CSimpleRandom::STATE_SIZE; ++i)
		state[i] = 1812433253u * (state[i - 1] ^ (state[i - 1] >> 30)) + i;
}

uint32_t Temper(uint32_t y)
{
	y ^= y >> 11;
	y ^= (y << 7) & 0x9d2c5680u;
	y ^= (y << 15) & 0xefc60000u;
	y ^= y >> 18;
	return y;
}

// The game random's state. The seed and count are kept as the signed ints the game
// saves and sends; the count is advanced in unsigned arithmetic so that it wraps.
struct SGameRandom
{
	CSimpleRandom generator;
	int seed = 0;
	int count = 0;
	bool logEnabled = false;
	bool contextFlag = false;
};

SGameRandom& GameRandom()
{
	static SGameRandom instance;
	return instance;
}

void CountDraw()
{
	SGameRandom& game = GameRandom();
	game.count = static_cast<int>(static_cast<uint32_t>(game.count) + 1u);
}
}  // namespace

CSimpleRandom::CSimpleRandom()
{
	Seed(DEFAULT_SEED);
}

// Seed 0 is the common case (a generator reset to its default), so its state is
// computed once and copied afterwards.
void CSimpleRandom::Seed(int seed)
{
	if (seed == 0)
	{
		static const struct SZeroState
		{
			SZeroState() { FillState(words, 0); }
			uint32_t words[STATE_SIZE];
		} zero;
		std::memcpy(m_State, zero.words, sizeof m_State);
	}
	else
		FillState(m_State, static_cast<uint32_t>(seed));
	m_Index = 0;
}

void CSimpleRandom::SeedFromTime()
{
	Seed(static_cast<int>(static_cast<uint32_t>(std::time(nullptr))));
}

namespace
{
uint32_t Twist(uint32_t current, uint32_t next, uint32_t far)
{
	const uint32_t y = (current & UPPER_MASK) | (next & LOWER_MASK);
	return far ^ (y >> 1) ^ ((y & 1u) ? MATRIX_A : 0u);
}
}  // namespace

// The generation step, in three runs so that no index needs wrapping.
void CSimpleRandom::Regenerate()
{
	constexpr int split = STATE_SIZE - MIDDLE_DISTANCE;
	int i = 0;
	for (; i < split; ++i)
		m_State[i] = Twist(m_State[i], m_State[i + 1], m_State[i + MIDDLE_DISTANCE]);
	for (; i < STATE_SIZE - 1; ++i)
		m_State[i] = Twist(m_State[i], m_State[i + 1], m_State[i - split]);
	m_State[STATE_SIZE - 1] = Twist(m_State[STATE_SIZE - 1], m_State[0], m_State[MIDDLE_DISTANCE - 1]);
}

uint32_t CSimpleRandom::NextWord()
{
	if (m_Index == 0)
		Regenerate();
	const uint32_t word = m_State[m_Index];
	m_Index = (m_Index + 1) % STATE_SIZE;
	return Temper(word);
}

void CSimpleRandom::Skip(uint64_t count)
{
	while (count > 0)
	{
		if (m_Index == 0)
			Regenerate();
		const uint64_t step = std::min<uint64_t>(count, static_cast<uint64_t>(STATE_SIZE - m_Index));
		m_Index = static_cast<int>((static_cast<uint64_t>(m_Index) + step) % STATE_SIZE);
		count -= step;
	}
}

int CSimpleRandom::GetInteger()
{
	return static_cast<int>(NextWord());
}

float CSimpleRandom::GetNumber()
{
	return WordToNumber(NextWord());
}

CFixedPoint CSimpleRandom::GetFixedPoint()
{
	return WordToFixedPoint(NextWord());
}

// The int-to-float conversion rounds once; the scaling by 2^-31 is exact.
float CSimpleRandom::WordToNumber(uint32_t word)
{
	return static_cast<float>(static_cast<int32_t>(word & LOWER_MASK)) * (1.0f / 2147483648.0f);
}

CFixedPoint CSimpleRandom::WordToFixedPoint(uint32_t word)
{
	return CFixedPoint::FromRaw(static_cast<int32_t>(word) % 1000);
}

void SetGameRandomSeed(int seed)
{
	GameRandom().seed = seed;
	GameRandom().count = 0;
}

int GetGameRandomSeed()
{
	return GameRandom().seed;
}

void SetGameRandomCount(int count)
{
	GameRandom().count = count;
}

int GetGameRandomCount()
{
	return GameRandom().count;
}

void SeedGameRandom()
{
	GameRandom().generator.Seed(GameRandom().seed);
}

// A count that has wrapped past 2^31 draws reads as negative; as an unsigned 32-bit
// number it still names the position the generator reached.
void RestoreGameRandom()
{
	SGameRandom& game = GameRandom();
	game.generator.Seed(game.seed);
	game.generator.Skip(static_cast<uint32_t>(game.count));
}

float GetRandomNumber(int where, int where2)
{
	CountDraw();
	const float value = GameRandom().generator.GetNumber();
	if (GameRandom().logEnabled)
		LOG_STREAM(LOG_RANDOM) << "Random called from " << where << " " << where2 << " " << value << "\n";
	return value;
}

int GetRandomInteger(int where, int where2)
{
	CountDraw();
	const int value = GameRandom().generator.GetInteger();
	if (GameRandom().logEnabled)
		LOG_STREAM(LOG_RANDOM) << ":" << where << " " << where2 << " " << value << "\n";
	return value;
}

CFixedPoint GetRandomFixedPoint(int where, int where2)
{
	CountDraw();
	const CFixedPoint value = GameRandom().generator.GetFixedPoint();
	if (GameRandom().logEnabled)
		LOG_STREAM(LOG_RANDOM) << "Random called from " << where << " " << where2 << " " << value.Get() << "\n";
	return value;
}

void EnableRandomLog()
{
	GameRandom().logEnabled = true;
}

bool IsRandomLogEnabled()
{
	return GameRandom().logEnabled;
}

bool SetRandomContextFlag(bool flag)
{
	GameRandom().contextFlag = flag;
	return flag;
}

bool GetRandomContextFlag()
{
	return GameRandom().contextFlag;
}
