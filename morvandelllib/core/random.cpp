#include "core/random.h"

#include <algorithm>
#include <bit>
#include <vector>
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


using GameRandomDetail::SGameRandom;
using GameRandomDetail::g_pGameRandom;
using GameRandomDetail::MakeGameRandom;

// Inline after the first use: every draw of the simulation goes through here.
inline SGameRandom& GameRandom()
{
	SGameRandom* random = g_pGameRandom;
	return random != nullptr ? *random : MakeGameRandom();
}
}  // namespace

namespace GameRandomDetail
{
[[gnu::noinline]] SGameRandom& MakeGameRandom()
{
	static SGameRandom instance;
	g_pGameRandom = &instance;
	return instance;
}

// The random log's integer line, out of the draws' way.
[[gnu::noinline, gnu::cold]] void LogIntegerDraw(int where, int where2, int value)
{
	LOG_STREAM(LOG_RANDOM) << ":" << where << " " << where2 << " " << value << "\n";
}
}  // namespace GameRandomDetail

CSimpleRandom::CSimpleRandom()
{
	Seed(DEFAULT_SEED);
}

void CSimpleRandom::Seed(int seed)
{
	m_PendingSeed = seed;
	m_SeedPending = true;
	m_Index = 0;
	m_Draws = 0;
}

// Seed 0 is the common case (a generator reset to its default), so its state is
// computed once and copied afterwards.
void CSimpleRandom::FillPendingState()
{
	if (!m_SeedPending)
		return;
	m_SeedPending = false;
	const int seed = m_PendingSeed;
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
}

void CSimpleRandom::SeedFromTime()
{
	Seed(static_cast<int>(static_cast<uint32_t>(std::time(nullptr))));
}

namespace
{
// One word of the next block, or a vector of them lane by lane: 0 - (y & 1) is all ones
// where the low bit is set.
template <class TWords>
TWords Twist(TWords current, TWords next, TWords far)
{
	const TWords y = (current & UPPER_MASK) | (next & LOWER_MASK);
	return far ^ (y >> 1) ^ ((TWords{} - (y & 1u)) & MATRIX_A);
}

// Four words at a time, in the compiler's generic vectors (SSE2 on x86-64, plain words
// where a target has none).
typedef uint32_t UWords __attribute__((vector_size(16)));
constexpr int LANES = 4;

UWords LoadWords(const uint32_t* from)
{
	UWords words;
	std::memcpy(&words, from, sizeof words);
	return words;
}

void StoreWords(uint32_t* to, UWords words)
{
	std::memcpy(to, &words, sizeof words);
}

// One vector of words of the next block, made in place from the words at to, next and
// far; nothing passes a vector by value, so that the wide vectors keep to the function
// built for them.
template <class TVector>
[[gnu::always_inline]] inline void TwistVector(uint32_t* to, const uint32_t* next, const uint32_t* far)
{
	TVector current, following, distant;
	std::memcpy(&current, to, sizeof current);
	std::memcpy(&following, next, sizeof following);
	std::memcpy(&distant, far, sizeof distant);
	const TVector y = (current & UPPER_MASK) | (following & LOWER_MASK);
	const TVector made = distant ^ (y >> 1) ^ ((TVector{} - (y & 1u)) & MATRIX_A);
	std::memcpy(to, &made, sizeof made);
}

// The generation step over a state of 624 words, in three runs so that no index needs
// wrapping, a vector of words at a time where the words read are not written by the
// same step: in the first run i + 1 .. and i + 397 .. are still the old words, in the
// second i - 227 .. are new words, all made before the step.
template <class TVector>
[[gnu::always_inline]] inline void TwistWords(uint32_t* state)
{
	constexpr int lanes = static_cast<int>(sizeof(TVector) / sizeof(uint32_t));
	constexpr int size = CSimpleRandom::STATE_SIZE;
	constexpr int split = size - MIDDLE_DISTANCE;  // 227
	int i = 0;
	for (; i + lanes <= split; i += lanes)
		TwistVector<TVector>(state + i, state + i + 1, state + i + MIDDLE_DISTANCE);
	for (; i < split; ++i)
		state[i] = Twist(state[i], state[i + 1], state[i + MIDDLE_DISTANCE]);
	for (; i + lanes <= size - 1; i += lanes)
		TwistVector<TVector>(state + i, state + i + 1, state + i - split);
	for (; i < size - 1; ++i)
		state[i] = Twist(state[i], state[i + 1], state[i - split]);
	state[size - 1] = Twist(state[size - 1], state[0], state[MIDDLE_DISTANCE - 1]);
}

typedef uint32_t UWideWords __attribute__((vector_size(32)));

void TwistNarrow(uint32_t* state)
{
	TwistWords<UWords>(state);
}

// Eight words at a time where the processor has AVX2: the same words, in half the steps.
[[gnu::target("avx2")]] void TwistWide(uint32_t* state)
{
	TwistWords<UWideWords>(state);
}

bool HasWideWords()
{
	static const bool wide = __builtin_cpu_supports("avx2");
	return wide;
}

bool g_WideTwistAllowed = true;
}  // namespace

bool CSimpleRandom::AllowWideTwist(bool allowed)
{
	const bool previous = g_WideTwistAllowed;
	g_WideTwistAllowed = allowed;
	return previous;
}

void CSimpleRandom::TwistState()
{
	FillPendingState();
	if (g_WideTwistAllowed && HasWideWords())
		TwistWide(m_State);
	else
		TwistNarrow(m_State);
}

// The next block and its tempered words. Once in 624 draws: kept out of the draws that
// inline the rest.
[[gnu::noinline]] void CSimpleRandom::Regenerate()
{
	TwistState();
	static_assert(STATE_SIZE % LANES == 0);
	for (int j = 0; j < STATE_SIZE; j += LANES)
		StoreWords(m_Words + j, Temper(LoadWords(m_State + j)));
}

void CSimpleRandom::Skip(uint64_t count)
{
	if (count >= JUMP_THRESHOLD)
		SkipByJump(count);
	else
		SkipStepwise(count);
}

void CSimpleRandom::SkipStepwise(uint64_t count)
{
	while (count > 0)
	{
		if (m_Index == 0)
		{
			// A block none of whose words is drawn needs no tempered words: the index
			// stays 0, so the next draw makes the block after it with its words.
			if (count >= static_cast<uint64_t>(STATE_SIZE))
			{
				TwistState();
				count -= STATE_SIZE;
				continue;
			}
			Regenerate();
		}
		const uint64_t step = std::min<uint64_t>(count, static_cast<uint64_t>(STATE_SIZE - m_Index));
		m_Index = static_cast<int>((static_cast<uint64_t>(m_Index) + step) % STATE_SIZE);
		count -= step;
	}
}

// ------------------------------------------------------------------------------------
// Jumping ahead
//
// Seen one word at a time, the generator is a window of 624 words x[m] .. x[m + 623]
// (of x[m] only the top bit matters: 19937 bits in all) and a step that appends
// x[m + 624] = x[m + 397] ^ twist(x[m], x[m + 1]) and drops x[m]. The step F is linear
// over GF(2). With phi its characteristic polynomial and g = t^J mod phi, the window
// J words on is g(F) applied to the present window, evaluated by Horner's rule: 19937
// steps and a XOR of the present window per non-zero coefficient. Polynomials are bit
// vectors in 64-bit words, bit i the coefficient of t^i.
//
// Between blocks (index 0) the generator's 624 words are exactly such a window: after
// 624 k draws from a seed they hold x[624 k] .. x[624 k + 623]. So a jump runs from one
// block boundary to another, and the draws on either side are stepped.

namespace
{
constexpr int DEGREE = 19937;
constexpr int POLY_WORDS = (DEGREE + 64) / 64;  // room for degree 19937
constexpr int WIDE_WORDS = 2 * POLY_WORDS + 1;   // a square before its reduction

bool TestBit(const uint64_t* words, int bit)
{
	return ((words[bit >> 6] >> (bit & 63)) & 1u) != 0;
}

// The 64 bits from bit position at on (the array holds one word beyond them).
uint64_t ReadBits(const std::vector<uint64_t>& words, size_t at)
{
	const size_t word = at >> 6;
	const unsigned shift = static_cast<unsigned>(at & 63);
	if (shift == 0)
		return words[word];
	return (words[word] >> shift) | (words[word + 1] << (64 - shift));
}

// target ^= source * t^shift, cut at the target's end.
void XorShifted(std::vector<uint64_t>& target, const std::vector<uint64_t>& source, size_t shift)
{
	const size_t wordShift = shift >> 6;
	const unsigned bitShift = static_cast<unsigned>(shift & 63);
	for (size_t i = 0; i < source.size() && i + wordShift < target.size(); ++i)
	{
		if (source[i] == 0)
			continue;
		target[i + wordShift] ^= source[i] << bitShift;
		if (bitShift != 0 && i + wordShift + 1 < target.size())
			target[i + wordShift + 1] ^= source[i] >> (64 - bitShift);
	}
}

// The low 32 bits of x spread to the even bit positions: the square of a polynomial
// over GF(2) has no odd terms.
uint64_t SpreadBits(uint64_t x)
{
	x &= 0xffffffffu;
	x = (x | (x << 16)) & 0x0000ffff0000ffffull;
	x = (x | (x << 8)) & 0x00ff00ff00ff00ffull;
	x = (x | (x << 4)) & 0x0f0f0f0f0f0f0f0full;
	x = (x | (x << 2)) & 0x3333333333333333ull;
	x = (x | (x << 1)) & 0x5555555555555555ull;
	return x;
}

// The characteristic polynomial of the one-word step, with phi shifted by 0 .. 63 bits
// ready for the reductions. It is the minimal polynomial of the top bits of successive
// outputs (Berlekamp-Massey over 2 x 19937 of them): tempering is linear, so that
// sequence obeys phi, and phi is irreducible (the generator has the full period
// 2^19937 - 1), so no shorter recurrence exists for a sequence that is not all zero.
struct SJumpPolynomial
{
	bool valid = false;
	std::vector<uint64_t> shifted[64];

	SJumpPolynomial()
	{
		constexpr size_t LENGTH = 2 * DEGREE;
		constexpr size_t SEQUENCE_WORDS = LENGTH / 64 + 3;
		// Stored backwards (bit LENGTH - 1 - n holds output n), so that the window
		// s[n], s[n - 1], ... that the discrepancy needs is a run of rising bits.
		std::vector<uint64_t> reversed(SEQUENCE_WORDS, 0);
		CSimpleRandom generator;
		for (size_t n = 0; n < LENGTH; ++n)
			if (static_cast<uint32_t>(generator.GetInteger()) >> 31)
			{
				const size_t bit = LENGTH - 1 - n;
				reversed[bit >> 6] |= uint64_t(1) << (bit & 63);
			}

		constexpr size_t WORDS = LENGTH / 64 + 2;
		std::vector<uint64_t> connection(WORDS, 0), previous(WORDS, 0), saved;
		connection[0] = 1;
		previous[0] = 1;
		size_t length = 0;
		size_t gap = 1;
		for (size_t n = 0; n < LENGTH; ++n)
		{
			uint64_t parity = 0;
			const size_t from = LENGTH - 1 - n;
			for (size_t word = 0; word <= length / 64; ++word)
				parity ^= connection[word] & ReadBits(reversed, from + word * 64);
			if ((std::popcount(parity) & 1) == 0)
			{
				++gap;
				continue;
			}
			if (2 * length <= n)
			{
				saved = connection;
				XorShifted(connection, previous, gap);
				length = n + 1 - length;
				previous.swap(saved);
				gap = 1;
			}
			else
			{
				XorShifted(connection, previous, gap);
				++gap;
			}
		}
		if (length != static_cast<size_t>(DEGREE))
			return;  // never for this generator; jumps then fall back to stepping

		// phi is the connection polynomial read backwards.
		std::vector<uint64_t> phi(POLY_WORDS + 1, 0);
		for (int k = 0; k <= DEGREE; ++k)
			if (TestBit(connection.data(), DEGREE - k))
				phi[static_cast<size_t>(k >> 6)] |= uint64_t(1) << (k & 63);
		for (int shift = 0; shift < 64; ++shift)
		{
			shifted[shift].assign(POLY_WORDS + 2, 0);
			XorShifted(shifted[shift], phi, static_cast<size_t>(shift));
		}
		valid = true;
	}

	// Clears every bit from DEGREE up of a polynomial of WIDE_WORDS words.
	void Reduce(uint64_t* wide) const
	{
		for (int bit = 2 * DEGREE; bit >= DEGREE; --bit)
		{
			if (!TestBit(wide, bit))
				continue;
			const int offset = bit - DEGREE;
			const std::vector<uint64_t>& source = shifted[offset & 63];
			uint64_t* target = wide + (offset >> 6);
			const size_t count = std::min(source.size(), static_cast<size_t>(WIDE_WORDS - (offset >> 6)));
			for (size_t i = 0; i < count; ++i)
				target[i] ^= source[i];
		}
	}

	// t^exponent modulo phi, in POLY_WORDS words.
	std::vector<uint64_t> PowerOfT(uint64_t exponent) const
	{
		std::vector<uint64_t> wide(WIDE_WORDS, 0);
		int bit = 63;
		while (bit >= 0 && ((exponent >> bit) & 1u) == 0)
			--bit;
		// Leading exponent bits up to DEGREE - 1 give a plain power of t.
		uint64_t start = 0;
		while (bit >= 0 && ((start << 1) | ((exponent >> bit) & 1u)) < static_cast<uint64_t>(DEGREE))
		{
			start = (start << 1) | ((exponent >> bit) & 1u);
			--bit;
		}
		wide[start >> 6] = uint64_t(1) << (start & 63);
		std::vector<uint64_t> square(WIDE_WORDS, 0);
		for (; bit >= 0; --bit)
		{
			for (int word = 0; word < POLY_WORDS; ++word)
			{
				square[static_cast<size_t>(2 * word)] = SpreadBits(wide[static_cast<size_t>(word)]);
				square[static_cast<size_t>(2 * word + 1)] = SpreadBits(wide[static_cast<size_t>(word)] >> 32);
			}
			square[WIDE_WORDS - 1] = 0;
			if ((exponent >> bit) & 1u)
			{
				// Times t: one bit up.
				uint64_t carry = 0;
				for (uint64_t& word : square)
				{
					const uint64_t next = word >> 63;
					word = (word << 1) | carry;
					carry = next;
				}
			}
			Reduce(square.data());
			std::swap(wide, square);
		}
		wide.resize(POLY_WORDS);
		return wide;
	}
};

const SJumpPolynomial& GetJumpPolynomial()
{
	static const SJumpPolynomial polynomial;
	return polynomial;
}
}  // namespace

void CSimpleRandom::SkipByJump(uint64_t count)
{
	if (m_Index != 0)
	{
		const uint64_t toBoundary = std::min<uint64_t>(count, static_cast<uint64_t>(STATE_SIZE - m_Index));
		SkipStepwise(toBoundary);
		count -= toBoundary;
	}
	const uint64_t blocks = count / STATE_SIZE;
	if (blocks > 0)
		JumpBlocks(blocks);
	SkipStepwise(count % STATE_SIZE);
}

void CSimpleRandom::JumpBlocks(uint64_t blocks)
{
	const SJumpPolynomial& polynomial = GetJumpPolynomial();
	if (!polynomial.valid)
	{
		for (uint64_t block = 0; block < blocks; ++block)
			SkipStepwise(STATE_SIZE);
		return;
	}
	FillPendingState();
	const std::vector<uint64_t> g = polynomial.PowerOfT(blocks * STATE_SIZE);

	// Horner's rule: sum = step(sum) ^ (g[i] ? present window : 0), from the top
	// coefficient down. The sum is a ring of 624 words whose oldest word is at head.
	uint32_t sum[STATE_SIZE] = {};
	int head = 0;
	for (int i = DEGREE - 1; i >= 0; --i)
	{
		const int next = head + 1 == STATE_SIZE ? 0 : head + 1;
		const int far = head + MIDDLE_DISTANCE >= STATE_SIZE ? head + MIDDLE_DISTANCE - STATE_SIZE : head + MIDDLE_DISTANCE;
		sum[head] = Twist(sum[head], sum[next], sum[far]);
		head = next;
		if (!TestBit(g.data(), i))
			continue;
		const int split = STATE_SIZE - head;
		for (int j = 0; j < split; ++j)
			sum[head + j] ^= m_State[j];
		for (int j = split; j < STATE_SIZE; ++j)
			sum[j - split] ^= m_State[j];
	}
	for (int j = 0; j < STATE_SIZE; ++j)
		m_State[j] = sum[(head + j) % STATE_SIZE];
	m_Index = 0;
}

int CSimpleRandom::GetInteger()
{
	++m_Draws;
	return static_cast<int>(NextWord());
}

float CSimpleRandom::GetNumber()
{
	++m_Draws;
	return WordToNumber(NextWord());
}

CFixedPoint CSimpleRandom::GetFixedPoint()
{
	++m_Draws;
	return WordToFixedPoint(NextWord());
}

// The int-to-float conversion rounds once; the scaling by 2^-31 is exact.
float CSimpleRandom::WordToNumber(uint32_t word)
{
	return static_cast<float>(static_cast<int32_t>(word & LOWER_MASK)) * (1.0f / 2147483648.0f);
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

void SetGameRandomCount(int64_t count)
{
	GameRandom().count = count;
}

int64_t GetGameRandomCount()
{
	return GameRandom().count;
}

void SeedGameRandom()
{
	GameRandom().generator.Seed(GameRandom().seed);
}

void RestoreGameRandom()
{
	SGameRandom& game = GameRandom();
	game.generator.Seed(game.seed);
	if (game.count > 0)
		game.generator.Skip(static_cast<uint64_t>(game.count));
}

namespace
{
// The random log's lines, out of the draws' way: a draw with the log off is a counter, a
// word of the generator and a test of the flag, with no stack frame for the log stream.
[[gnu::noinline, gnu::cold]] void LogNumberDraw(int where, int where2, float value)
{
	LOG_STREAM(LOG_RANDOM) << "Random called from " << where << " " << where2 << " " << value << "\n";
}

[[gnu::noinline, gnu::cold]] void LogFixedPointDraw(int where, int where2, CFixedPoint value)
{
	LOG_STREAM(LOG_RANDOM) << "Random called from " << where << " " << where2 << " " << value.Get() << "\n";
}
}  // namespace

// Flattened: the generator's word is made inside the draw, without a call (the
// regeneration and the log stay calls).
[[gnu::flatten]] float GetRandomNumber(int where, int where2)
{
	SGameRandom& random = GameRandom();
	++random.count;
	const float value = random.generator.GetNumber();
	if (random.logEnabled) [[unlikely]]
		LogNumberDraw(where, where2, value);
	return value;
}

[[gnu::flatten]] CFixedPoint GetRandomFixedPoint(int where, int where2)
{
	SGameRandom& random = GameRandom();
	++random.count;
	const CFixedPoint value = random.generator.GetFixedPoint();
	if (random.logEnabled) [[unlikely]]
		LogFixedPointDraw(where, where2, value);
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
