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
	// The seed given last, and the draws made through GetInteger, GetNumber and
	// GetFixedPoint since (NextWord and Skip are not counted): Seed, then Skip of the
	// count, then SetDrawCount puts a generator back where it stood.
	int GetSeed() const { return m_PendingSeed; }
	uint64_t GetDrawCount() const { return m_Draws; }
	void SetDrawCount(uint64_t count) { m_Draws = count; }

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
	// Whether the state may be twisted eight words at a time where the processor has
	// AVX2 (the default); both ways make the same words. Returns the previous choice. For
	// the tests of the four-word way on such processors.
	static bool AllowWideTwist(bool allowed);
	// Draws at and above which Skip jumps instead of stepping: a process's first jump
	// (which finds the polynomial) takes about as long as stepping 2^28 draws eight words
	// at a time, later jumps as long as 2^27 draws; a load jumps once.
	static constexpr uint64_t JUMP_THRESHOLD = uint64_t(1) << 27;

	// The conversions of one word, shared with the game random and its tests.
	static float WordToNumber(uint32_t word);
	// The word's signed remainder by 1000 as thousandths: -0.999 .. 0.999.
	static CFixedPoint WordToFixedPoint(uint32_t word) { return CFixedPoint::FromRaw(static_cast<int32_t>(word) % 1000); }
	// The same remainder made non-negative: 0 .. 999 (a draw used as a chance in thousandths).
	static int WordToThousandths(uint32_t word)
	{
		const int32_t raw = static_cast<int32_t>(word) % 1000;
		return raw < 0 ? raw + 1000 : raw;
	}

	// The next tempered word. Inline: a draw of the game random is mostly this (the
	// block's words are tempered when it is generated).
	uint32_t NextWord()
	{
		const int index = m_Index;
		if (index == 0)
			Regenerate();
		const uint32_t word = m_Words[index];
		m_Index = index + 1 < STATE_SIZE ? index + 1 : 0;
		return word;
	}
	// The tempering of one word, or of a vector of words lane by lane.
	template <class TWords>
	static constexpr TWords Temper(TWords y)
	{
		y ^= y >> 11;
		y ^= (y << 7) & 0x9d2c5680u;
		y ^= (y << 15) & 0xefc60000u;
		y ^= y >> 18;
		return y;
	}

private:
	// The next block: the state's 624 words twisted, and their tempered words beside them.
	void Regenerate();
	// The state's 624 words twisted, without their tempered words: a block skipped whole.
	void TwistState();
	// Moves a generator standing at a block boundary (index 0) blocks * 624 words on.
	void JumpBlocks(uint64_t blocks);

	alignas(16) uint32_t m_State[STATE_SIZE];
	// The tempered words of the block in m_State, from the last Regenerate on: the draws
	// read them from here (a Seed or a jump leaves them stale, and index 0 regenerates).
	alignas(16) uint32_t m_Words[STATE_SIZE];
	int m_Index = 0;  // next word to use; 0 also means regenerate before the next draw
	// Seeding only notes the seed: the state is filled from it before the first block is
	// made (FillPendingState), so that the many generators that are seeded and never draw
	// (event scopes, mostly) cost no state of 624 words.
	int m_PendingSeed = 0;
	bool m_SeedPending = false;
	uint64_t m_Draws = 0;
	void FillPendingState();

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
// so that a draw is a compare, a load and an increment in the loop instead of a call.
// Everything but the regeneration is inline and the object's address never leaves it, so
// that a compiler can keep its fields in registers through the loop. Nothing else may
// draw while a run holds the position: Flush hands it back (the destructor does too)
// before anything that might draw is called, and Resume takes it up again afterwards;
// between the two the run's draws go through the plain functions. With the random log on
// every draw goes through the plain functions.
class CGameRandomRun
{
public:
	CGameRandomRun() { Resume(); }
	~CGameRandomRun() { Flush(); }
	CGameRandomRun(const CGameRandomRun&) = delete;
	CGameRandomRun& operator=(const CGameRandomRun&) = delete;

	CFixedPoint GetFixedPoint(int where, int where2)
	{
		if (m_Next >= m_Limit) [[unlikely]]
		{
			if (m_pGenerator == nullptr)
				return GetRandomFixedPoint(where, where2);
			Refill();
		}
		return CSimpleRandom::WordToFixedPoint(m_pWords[m_Next++]);
	}
	// The fixed-point draw's raw value as its non-negative remainder, 0 .. 999 (the same
	// word, count and log line as GetFixedPoint).
	int GetThousandths(int where, int where2)
	{
		if (m_Next >= m_Limit) [[unlikely]]
		{
			if (m_pGenerator == nullptr)
			{
				const int32_t raw = GetRandomFixedPoint(where, where2).GetRaw();
				return raw < 0 ? raw + 1000 : raw;
			}
			Refill();
		}
		return CSimpleRandom::WordToThousandths(m_pWords[m_Next++]);
	}
	int GetInteger(int where, int where2)
	{
		if (m_Next >= m_Limit) [[unlikely]]
		{
			if (m_pGenerator == nullptr)
				return GetRandomInteger(where, where2);
			Refill();
		}
		return static_cast<int>(m_pWords[m_Next++]);
	}

	// For a loop that takes many words and makes no call: it may take the words
	// GetWords()[GetNext()], [GetNext() + 1] ... below GetEnd() itself, as the draws above
	// would give them, and then tells the run with SetNext where it stopped, before any
	// other use of the run. The words beyond GetEnd() need a regeneration (or, while the
	// run is detached, the plain draws: GetEnd() is 0): those go through the draws above.
	const uint32_t* GetWords() const { return m_pWords; }
	int GetNext() const { return m_Next; }
	int GetEnd() const { return m_Limit; }
	void SetNext(int next) { m_Next = next; }

	// The position and the count back to the game random.
	void Flush()
	{
		if (m_pGenerator == nullptr)
			return;
		m_pGenerator->m_Index = m_Next < CSimpleRandom::STATE_SIZE ? m_Next : 0;
		GameRandomDetail::g_pGameRandom->count += m_Drawn + (m_Next - m_Start);
		Detach();
	}
	// The game random's position again, after others may have drawn since Flush.
	void Resume()
	{
		using namespace GameRandomDetail;
		SGameRandom* made = g_pGameRandom;
		SGameRandom& random = made != nullptr ? *made : MakeGameRandom();
		if (random.logEnabled)
		{
			Detach();
			return;
		}
		CSimpleRandom& generator = random.generator;
		m_pGenerator = &generator;
		m_pWords = generator.m_Words;
		// Index 0: the block is used up (or never made), regenerate before the next draw.
		m_Next = generator.m_Index != 0 ? generator.m_Index : CSimpleRandom::STATE_SIZE;
		m_Start = m_Next;
		m_Limit = CSimpleRandom::STATE_SIZE;
		m_Drawn = 0;
	}

private:
	// Every draw the plain way until Resume.
	void Detach()
	{
		m_pGenerator = nullptr;
		m_pWords = nullptr;
		m_Next = 0;
		m_Start = 0;
		m_Limit = 0;
		m_Drawn = 0;
	}
	// The block is used up: the words drawn from it are counted and the next one made.
	void Refill()
	{
		m_Drawn += m_Next - m_Start;
		m_pGenerator->Regenerate();
		m_Next = 0;
		m_Start = 0;
	}

	CSimpleRandom* m_pGenerator = nullptr;  // null while detached (or the random log is on)
	const uint32_t* m_pWords = nullptr;     // the generator's tempered words
	int m_Next = 0;                          // the next word's place; STATE_SIZE: regenerate first
	int m_Start = 0;                         // the place the words not yet counted begin at
	int m_Limit = 0;                         // STATE_SIZE, or 0 while detached: every draw slow
	int64_t m_Drawn = 0;                     // words counted since Resume, not yet handed back
};
