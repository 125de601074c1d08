#pragma once
// The reader's conversion of the common decimal forms of a token's text, "[-]W" and
// "[-]W.F" in at most 8 bytes, taken as one 8-byte word without a loop. Its form without
// a sign is inline in every caller of CReader::ReadFixedPoint, so that a loader's number
// costs no call.

#include <cstdint>
#include <cstring>

namespace reader_decimal
{
// The decimal value of up to 8 digits, one a byte (0 to 9, the first text character in
// the lowest byte), placed in the highest bytes with zeros below: three multiplies for
// all of them at once.
inline uint32_t EightDigitsValue(uint64_t digits)
{
	digits = digits * 10 + (digits >> 8);
	digits = (((digits & 0x000000FF000000FFull) * 0x000F424000000064ull) +
	          (((digits >> 16) & 0x000000FF000000FFull) * 0x0000271000000001ull)) >> 32;
	return static_cast<uint32_t>(digits);
}

// The high bit of every byte of a word that is no digit, given the word with '0' taken
// out of every byte (each digit then 0 to 9). A carry out of a byte of 0x8a or more may
// mark the byte after it too, but only after a byte that is marked already.
inline uint64_t NonDigitBytes(uint64_t digits)
{
	return ((digits + 0x7676767676767676ull) | digits) & 0x8080808080808080ull;
}

// The thousandths of the text "W" or "W.F" of count bytes (1 to 8) from first, whose
// bytes are the low bytes of word, W being "0" or digits without a leading zero (at most
// 4 of them before a point) and F 1 to 3 digits; false for any other text, a sign too.
__attribute__((always_inline)) inline bool ParseWordMagnitude(uint64_t word, const unsigned char* first, unsigned count,
                                                              uint32_t& magnitude)
{
	// The bytes in use, by their count (1 to 8), from a table: no branch on the count.
	static constexpr uint64_t USED[9] = {0, 0xff, 0xffff, 0xffffff, 0xffffffff, 0xffffffffff, 0xffffffffffff,
	                                     0xffffffffffffff, ~uint64_t{0}};
	const uint64_t used = USED[count];
	// Digits become 0 to 9; every other byte in use is marked in "others".
	const uint64_t digits = (word ^ 0x3030303030303030ull) & used;
	const uint64_t others = NonDigitBytes(digits) & used;
	if (others == 0)
	{
		// "W": no leading zero.
		if (count > 1 && first[0] == '0')
			return false;
		magnitude = EightDigitsValue(digits << (8 * (8 - count))) * 1000u;
		return true;
	}
	// "W.F": one point, after 1 to 4 digits without a leading zero, before 1 to 3 (a whole
	// part of 5 to 7 digits is left to the caller's general conversion).
	if ((others & (others - 1)) != 0)
		return false;
	const unsigned point = static_cast<unsigned>(__builtin_ctzll(others)) / 8;
	const unsigned fractionDigits = count - point - 1;
	if (first[point] != '.' || point - 1 > 3u || (point > 1 && first[0] == '0') || fractionDigits - 1 > 2u)
		return false;
	// Moved so that the point is the fifth byte: the whole part then ends in the fourth,
	// and the fraction fills the sixth to eighth, the zero bytes above it standing for
	// the missing thousandths. With the point taken out (the four bytes below it moved up
	// one) the eight bytes are the digits of the thousandths.
	const uint64_t placed = digits << (8 * (4 - point));
	const uint64_t joined = (placed & 0xffffff0000000000ull) | ((placed & 0x00000000ffffffffull) << 8);
	magnitude = EightDigitsValue(joined);
	return true;
}

// The thousandths of a text of 1 to 8 bytes in the form "[-]W" or "[-]W.F" (see
// ParseWordMagnitude); false for any other text. The text is read as one 8-byte word: a
// token's bytes have readable padding behind them (the lexer's window behind a view, the
// token's own text otherwise). The same forms and the same thousandths as the token's
// general conversion. Little-endian machines only.
__attribute__((always_inline)) inline bool ParseWordDecimal(const char* text, int length, int32_t& raw)
{
	uint64_t word;
	std::memcpy(&word, text, sizeof(word));
	const bool negative = text[0] == '-';
	const unsigned count = static_cast<unsigned>(length) - negative;   // the characters after the sign
	if (count == 0)
		return false;
	uint32_t magnitude;
	if (!ParseWordMagnitude(word >> (8 * negative), reinterpret_cast<const unsigned char*>(text) + negative, count,
	                        magnitude))
		return false;
	raw = static_cast<int32_t>(negative ? 0u - magnitude : magnitude);
	return true;
}

// ParseWordDecimal for a text without a sign, the common case of the values read: a
// text with one answers false (its "-" is no digit and no point).
__attribute__((always_inline)) inline bool ParseUnsignedWordDecimal(const char* text, int length, int32_t& raw)
{
	uint64_t word;
	std::memcpy(&word, text, sizeof(word));
	uint32_t magnitude;
	if (!ParseWordMagnitude(word, reinterpret_cast<const unsigned char*>(text), static_cast<unsigned>(length), magnitude))
		return false;
	raw = static_cast<int32_t>(magnitude);
	return true;
}

}  // namespace reader_decimal
