#pragma once
// Random numbers.
//
// CSimpleRandom is the MT19937 generator as published by its authors, returning its
// 32-bit words as signed ints. Any code may own one.
//
// The game random is one global generator shared by the whole simulation. Every
// machine seeds it with the same seed and draws in the same order; it keeps the seed
// and the number of draws since seeding (64 bits: a long AI-run game passes 2^31
// draws), and from that pair any machine rebuilds the exact generator position
// (RestoreGameRandom). Simulation code draws only through
// GetRandomNumber, GetRandomInteger and GetRandomFixedPoint. With the random log on,
// each draw writes one line to the "Random" log category, so that the logs of two
// machines can be compared line by line. Main thread only; no locks.

#include <cstdint>

#include "core/fixedpoint.h"

class CSimpleRandom
{
public:
	static constexpr int STATE_SIZE = 624;
	static constexpr int DEFAULT_SEED = 5489;

	// Seeded with the generator's reference seed, so that a generator that is never
	// seeded still draws a defined sequence.
	CSimpleRandom();

	void Seed(int seed);
	// Seeds with the calendar time in seconds, cut to 32 bits. Never for the simulation.
	void SeedFromTime();

	// The next tempered word, as a signed int.
	int GetInteger();
	int GetNext() { return GetInteger(); }
	// (word AND 0x7fffffff) x 2^-31 in single precision: 0 to 1, both inclusive.
	float GetNumber();
	// Raw value = the signed draw modulo 1000, the sign that of the draw: -0.999 .. 0.999.
	CFixedPoint GetFixedPoint();

	// Advances past count draws, exactly as count draws would. Short distances step
	// through the draws; long ones jump (SkipByJump), so that restoring a game random
	// that has made billions of draws takes a fraction of a second.
	void Skip(uint64_t count);
	// Steps through count draws without tempering them: one regeneration per 624.
	void SkipStepwise(uint64_t count);
	// The same position reached by polynomial arithmetic: the generator's step is linear
	// over GF(2), so the state 624 * k words ahead is p(step) applied to the present
	// state, where p = t^(624 k) modulo the step's characteristic polynomial (degree
	// 19937, found once per process from the generator's own output). Costs a few
	// squarings modulo that polynomial per doubling of count, whatever count is.
	void SkipByJump(uint64_t count);
	// Draws at and above which Skip jumps instead of stepping.
	static constexpr uint64_t JUMP_THRESHOLD = uint64_t(1) << 26;

	// The conversions of one word, shared with the game random and its tests.
	static float WordToNumber(uint32_t word);
	// The word's signed remainder by 1000 as thousandths: -0.999 .. 0.999.
	static CFixedPoint WordToFixedPoint(uint32_t word) { return CFixedPoint::FromRaw(static_cast<int32_t>(word) % 1000); }

	// The next tempered word. Inline: a draw of the game random is mostly this.
	uint32_t NextWord()
	{
		const int index = m_Index;
		if (index == 0)
			Regenerate();
		const uint32_t word = m_State[index];
		m_Index = index + 1 < STATE_SIZE ? index + 1 : 0;
		return Temper(word);
	}
	static constexpr uint32_t Temper(uint32_t y)
	{
		y ^= y >> 11;
		y ^= (y << 7) & 0x9d2c5680u;
		y ^= (y << 15) & 0xefc60000u;
		y ^= y >> 18;
		return y;
	}

private:
	void Regenerate();
	// Moves a generator standing at a block boundary (index 0) blocks * 624 words on.
	void JumpBlocks(uint64_t blocks);

	uint32_t m_State[STATE_SIZE];
	int m_Index = 0;  // next word to use; 0 also means regenerate before the next draw

	friend class CGameRandomRun;
};

// The game random.
void SetGameRandomSeed(int seed);  // draw count = 0; the generator is not touched
int GetGameRandomSeed();
void SetGameRandomCount(int64_t count);  // the generator is not touched
int64_t GetGameRandomCount();
void SeedGameRandom();     // seeds from the game seed; the draw count is kept
// Seeds from the game seed and skips the counted draws; a negative count skips none.
void RestoreGameRandom();

// Each counts the draw first, then draws; where and where2 tag the call in the log.
float GetRandomNumber(int where, int where2);
CFixedPoint GetRandomFixedPoint(int where, int where2);

// The game random's state, for the inline integer draw below; nothing else reads it.
namespace GameRandomDetail
{
struct SGameRandom
{
	CSimpleRandom generator;
	int seed = 0;
	// 64 bits: at a million draws a second it would take 290,000 years to pass its limit.
	int64_t count = 0;
	bool logEnabled = false;
	bool contextFlag = false;
};
// The game random once made; null before the first use.
inline SGameRandom* g_pGameRandom = nullptr;
SGameRandom& MakeGameRandom();
void LogIntegerDraw(int where, int where2, int value);
}  // namespace GameRandomDetail

// The integer draw inline: combat makes thousands an hour, each a counter, a word of the
// generator and a test of the log flag (the regeneration and the log line stay calls).
inline int GetRandomInteger(int where, int where2)
{
	using namespace GameRandomDetail;
	SGameRandom* made = g_pGameRandom;
	SGameRandom& random = made != nullptr ? *made : MakeGameRandom();
	++random.count;
	const int value = static_cast<int>(random.generator.NextWord());
	if (random.logEnabled) [[unlikely]]
		LogIntegerDraw(where, where2, value);
	return value;
}

void EnableRandomLog();  // nothing turns it off again
bool IsRandomLogEnabled();

// A flag the game sets around parts of its update; nothing here reads it.
bool SetRandomContextFlag(bool flag);  // answers the value set
bool GetRandomContextFlag();

// A run of draws of the game random inside one loop that makes many (a sweep over every
// country): the same words, draw count and log lines as GetRandomFixedPoint and
// GetRandomInteger called one by one, with the generator's position held in the object,
// so that a draw is a few instructions in the loop instead of a call. Nothing else may
// draw while a run holds the position: Flush hands it back (the destructor does too)
// before anything that might draw is called, and Resume takes it up again afterwards.
// With the random log on every draw goes through the plain functions.
class CGameRandomRun
{
public:
	CGameRandomRun() { Resume(); }
	~CGameRandomRun() { Flush(); }
	CGameRandomRun(const CGameRandomRun&) = delete;
	CGameRandomRun& operator=(const CGameRandomRun&) = delete;

	CFixedPoint GetFixedPoint(int where, int where2)
	{
		if (m_pGenerator == nullptr) [[unlikely]]
			return GetRandomFixedPoint(where, where2);
		++m_Drawn;
		return CSimpleRandom::WordToFixedPoint(NextWord());
	}
	int GetInteger(int where, int where2)
	{
		if (m_pGenerator == nullptr) [[unlikely]]
			return GetRandomInteger(where, where2);
		++m_Drawn;
		return static_cast<int>(NextWord());
	}
	// The position and the count back to the game random.
	void Flush();
	// The game random's position again, after others may have drawn since Flush.
	void Resume();

private:
	uint32_t NextWord()
	{
		if (m_Index == 0) [[unlikely]]
			m_pGenerator->Regenerate();
		const uint32_t word = m_pGenerator->m_State[m_Index];
		m_Index = m_Index + 1 < CSimpleRandom::STATE_SIZE ? m_Index + 1 : 0;
		return CSimpleRandom::Temper(word);
	}

	CSimpleRandom* m_pGenerator = nullptr;  // null while the random log is on
	int m_Index = 0;
	int64_t m_Drawn = 0;
};
