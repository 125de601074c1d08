#include "core/md5.h"

#include <cstring>
#include <iostream>
#include <utility>

namespace
{
constexpr int READ_BLOCK = 1024;

// Per-step shift amounts, four per round.
constexpr int SHIFTS[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

// The sine table of the RFC: floor(abs(sin(i + 1)) x 2^32), written out so that it
// never depends on a math library.
constexpr uint32_t SINE_TABLE[64] = {
	0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
	0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
	0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
	0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
	0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
	0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
	0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
	0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

inline uint32_t RotateLeft(uint32_t x, int n)
{
	return (x << n) | (x >> (32 - n));
}

inline uint32_t LoadLittleEndian(const unsigned char* p)
{
	return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
	       (static_cast<uint32_t>(p[3]) << 24);
}

inline void StoreLittleEndian(uint32_t value, unsigned char* p)
{
	p[0] = static_cast<unsigned char>(value);
	p[1] = static_cast<unsigned char>(value >> 8);
	p[2] = static_cast<unsigned char>(value >> 16);
	p[3] = static_cast<unsigned char>(value >> 24);
}

// One step of the digest, all of its numbers known at compile time so that the 64
// steps unroll into straight code: a becomes b plus the rotated sum of a, the round's
// function of b, c and d, the step's message word and its sine constant.
template <int STEP>
inline void Step(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, const uint32_t* x)
{
	constexpr int ROUND = STEP / 16;
	constexpr int SHIFT = SHIFTS[ROUND][STEP % 4];
	// What does not wait on b, the result of the step before, is added first.
	if constexpr (ROUND == 0)
	{
		const uint32_t sum = a + x[STEP] + SINE_TABLE[STEP];
		a = b + RotateLeft(sum + (d ^ (b & (c ^ d))), SHIFT);  // (b & c) | (~b & d)
	}
	else if constexpr (ROUND == 1)
	{
		// (b & d) | (c & ~d): the two parts share no bit, so they may be added apart.
		const uint32_t sum = a + x[(5 * STEP + 1) % 16] + SINE_TABLE[STEP] + (c & ~d);
		a = b + RotateLeft(sum + (b & d), SHIFT);
	}
	else if constexpr (ROUND == 2)
	{
		const uint32_t sum = a + x[(3 * STEP + 5) % 16] + SINE_TABLE[STEP];
		a = b + RotateLeft(sum + (b ^ (c ^ d)), SHIFT);
	}
	else
	{
		const uint32_t sum = a + x[(7 * STEP) % 16] + SINE_TABLE[STEP];
		a = b + RotateLeft(sum + (c ^ (b | ~d)), SHIFT);
	}
}

// Four steps: each one's result is the next one's b, the others move along by one.
template <int FIRST>
inline void Steps4(uint32_t& a, uint32_t& b, uint32_t& c, uint32_t& d, const uint32_t* x)
{
	Step<FIRST>(a, b, c, d, x);
	Step<FIRST + 1>(d, a, b, c, x);
	Step<FIRST + 2>(c, d, a, b, x);
	Step<FIRST + 3>(b, c, d, a, x);
}

template <int... QUARTETS>
inline void RunSteps(uint32_t& a, uint32_t& b, uint32_t& c, uint32_t& d, const uint32_t* x,
                     std::integer_sequence<int, QUARTETS...>)
{
	(Steps4<4 * QUARTETS>(a, b, c, d, x), ...);
}

const char* const NOT_FINALIZED = "Can't get digest if you haven't finalized the digest!";
}  // namespace

MD5::MD5()
{
	Reset();
}

MD5::MD5(FILE* file)
{
	Reset();
	update(file);
	finalize();
}

MD5::MD5(std::istream& stream)
{
	Reset();
	update(stream);
	finalize();
}

MD5::MD5(std::ifstream& stream)
{
	Reset();
	update(stream);
	finalize();
}

void MD5::Reset()
{
	m_State[0] = 0x67452301;
	m_State[1] = 0xefcdab89;
	m_State[2] = 0x98badcfe;
	m_State[3] = 0x10325476;
	m_Count[0] = 0;
	m_Count[1] = 0;
	std::memset(m_Buffer, 0, sizeof(m_Buffer));
	std::memset(m_Digest, 0, sizeof(m_Digest));
	m_Finalized = false;
}

void MD5::update(const unsigned char* input, unsigned length)
{
	if (m_Finalized)
	{
		std::cerr << "MD5::update:  Can't update a finalized digest!" << std::endl;
		return;
	}
	unsigned index = (m_Count[0] >> 3) & 0x3f;  // bytes already in the buffer

	// The bit count, 64 bits wide over two words.
	const uint32_t addedBits = static_cast<uint32_t>(length) << 3;
	m_Count[0] += addedBits;
	if (m_Count[0] < addedBits)
		++m_Count[1];
	m_Count[1] += static_cast<uint32_t>(length) >> 29;

	const unsigned space = 64 - index;
	unsigned consumed = 0;
	if (length >= space)
	{
		std::memcpy(m_Buffer + index, input, space);
		Transform(m_Buffer);
		for (consumed = space; consumed + 63 < length; consumed += 64)
			Transform(input + consumed);
		index = 0;
	}
	if (length > consumed)
		std::memcpy(m_Buffer + index, input + consumed, length - consumed);
}

void MD5::update(FILE* file)
{
	if (!file)
		return;
	unsigned char block[READ_BLOCK];
	size_t read;
	while ((read = std::fread(block, 1, sizeof(block), file)) > 0)
		update(block, static_cast<unsigned>(read));
	std::fclose(file);
}

void MD5::update(std::istream& stream)
{
	char block[READ_BLOCK];
	while (stream)
	{
		stream.read(block, sizeof(block));
		const std::streamsize read = stream.gcount();
		if (read > 0)
			update(block, static_cast<unsigned>(read));
	}
}

void MD5::update(std::ifstream& stream)
{
	update(static_cast<std::istream&>(stream));
}

void MD5::finalize()
{
	if (m_Finalized)
	{
		std::cerr << "MD5::finalize:  Already finalized this digest!" << std::endl;
		return;
	}
	unsigned char bits[8];
	StoreLittleEndian(m_Count[0], bits);
	StoreLittleEndian(m_Count[1], bits + 4);

	// One 0x80 byte and zeros up to 56 bytes modulo 64, then the bit count.
	static const unsigned char PADDING[64] = {0x80};
	const unsigned index = (m_Count[0] >> 3) & 0x3f;
	const unsigned padLength = index < 56 ? 56 - index : 120 - index;
	update(PADDING, padLength);
	update(bits, 8);

	for (int i = 0; i < 4; ++i)
		StoreLittleEndian(m_State[i], m_Digest + 4 * i);
	std::memset(m_Buffer, 0, sizeof(m_Buffer));
	m_Finalized = true;
}

std::vector<unsigned char> MD5::raw_digest() const
{
	if (!m_Finalized)
	{
		std::cerr << "MD5::raw_digest:  " << NOT_FINALIZED << std::endl;
		return {};
	}
	return std::vector<unsigned char>(m_Digest, m_Digest + DIGEST_SIZE);
}

CString MD5::hex_digest() const
{
	if (!m_Finalized)
	{
		std::cerr << "MD5::hex_digest:  " << NOT_FINALIZED << std::endl;
		return CString();
	}
	static const char HEX[] = "0123456789abcdef";
	char text[2 * DIGEST_SIZE + 1];
	for (int i = 0; i < DIGEST_SIZE; ++i)
	{
		text[2 * i] = HEX[m_Digest[i] >> 4];
		text[2 * i + 1] = HEX[m_Digest[i] & 0x0f];
	}
	text[2 * DIGEST_SIZE] = '\0';
	return CString(text);
}

void MD5::Transform(const unsigned char block[64])
{
	uint32_t x[16];
	for (int i = 0; i < 16; ++i)
		x[i] = LoadLittleEndian(block + 4 * i);

	uint32_t a = m_State[0];
	uint32_t b = m_State[1];
	uint32_t c = m_State[2];
	uint32_t d = m_State[3];
	RunSteps(a, b, c, d, x, std::make_integer_sequence<int, 16>{});
	m_State[0] += a;
	m_State[1] += b;
	m_State[2] += c;
	m_State[3] += d;
}

std::ostream& operator<<(std::ostream& out, const MD5& digest)
{
	return out << digest.hex_digest();
}
