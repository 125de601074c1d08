/*
 * Converts byte blocks to Base16, Base32 or Base64 text and back, in buffers the caller has sized
 * with the matching size function. The Base32 and Base64 encoders pack a group of bytes into one
 * integer and cut it into alphabet indices; their decoders rebuild that integer from table lookups
 * and cut it into bytes. Decoders check buffers, then length, then padding, and characters only
 * while writing, so a throw on a bad character can leave output partly filled. No state survives a
 * call.
 */
#include "core/codecs.h"

#include <array>
#include <stdexcept>

namespace
{
constexpr char HEX_DIGITS[] = "0123456789ABCDEF";
constexpr char BASE32_ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
constexpr char BASE64_ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr const char* INVALID_PARAMETER = "Invalid parameter";
constexpr const char* OUTSIDE_ALPHABET = "Invalid source, character outside the alphabet";

// The value of every byte in an alphabet, -1 for the bytes it lacks (those of 128 and
// above among them).
template <size_t N>
constexpr std::array<int8_t, 256> ReverseTable(const char (&alphabet)[N])
{
	std::array<int8_t, 256> table{};
	// 0 is the value of an alphabet's first character, so absent bytes need a mark of their own.
	for (int8_t& value : table)
		value = -1;
	// N counts the literal's terminating zero; stopping one short keeps byte 0 outside the
	// alphabet.
	for (size_t i = 0; i + 1 < N; ++i)
		table[static_cast<unsigned char>(alphabet[i])] = static_cast<int8_t>(i);
	return table;
}

// Built from upper-case digits alone, so "a" to "f" are rejected when decoding.
constexpr std::array<int8_t, 256> HEX_VALUES = ReverseTable(HEX_DIGITS);
constexpr std::array<int8_t, 256> BASE32_VALUES = ReverseTable(BASE32_ALPHABET);
constexpr std::array<int8_t, 256> BASE64_VALUES = ReverseTable(BASE64_ALPHABET);

// Callers return on size 0 before this check, so null pointers are accepted for empty input.
void CheckBuffers(const void* output, const void* input)
{
	if (!output || !input)
		throw std::runtime_error(INVALID_PARAMETER);
}

// Counts padding as data, so the result is an upper bound. Dividing first is exact after the
// check: 16 Base32 characters give 16 / 8 * 5 = 10.
size_t CheckedDecodedSize(size_t textSize, size_t characters, size_t bytes, const char* error)
{
	if (textSize % characters != 0)
		throw std::runtime_error(error);
	return textSize / characters * bytes;
}

int ValueOf(const std::array<int8_t, 256>& table, char c)
{
	// Plain char may be signed; without the cast a byte of 128 or above would index before the
	// table.
	const int value = table[static_cast<unsigned char>(c)];
	if (value < 0)
		throw std::runtime_error(OUTSIDE_ALPHABET);
	return value;
}

// The number of "=" at the end of the last group of `group` characters; padding further
// in is outside the alphabet. At most `most` padding characters are allowed.
size_t TrailingPadding(const char* text, size_t textSize, size_t group, size_t most)
{
	size_t padding = 0;
	// Counting stops at one whole group: "====" in Base64 gives 4, which exceeds the limit of 2
	// and throws.
	while (padding < group && padding < textSize && text[textSize - 1 - padding] == '=')
		++padding;
	if (padding > most)
		throw std::runtime_error(OUTSIDE_ALPHABET);
	return padding;
}
} // namespace

// Base16 ---------------------------------------------------------------------------

size_t Base16EncodedSize(size_t size)
{
	return size * 2;
}

size_t Base16Encode(char* output, const uint8_t* input, size_t size)
{
	if (size == 0)
		return 0;
	CheckBuffers(output, input);
	for (size_t i = 0; i < size; ++i)
	{
		// High half first: 0x3C becomes "3C".
		output[2 * i] = HEX_DIGITS[input[i] >> 4];
		output[2 * i + 1] = HEX_DIGITS[input[i] & 15];
	}
	return size * 2;
}

size_t Base16DecodedSize(size_t textSize)
{
	return CheckedDecodedSize(textSize, 2, 1, "Invalid source, size is not a multiple of 2");
}

size_t Base16Decode(uint8_t* output, const char* text, size_t textSize)
{
	if (textSize == 0)
		return 0;
	CheckBuffers(output, text);
	const size_t size = Base16DecodedSize(textSize);
	for (size_t i = 0; i < size; ++i)
		output[i] = static_cast<uint8_t>(ValueOf(HEX_VALUES, text[2 * i]) << 4 | ValueOf(HEX_VALUES, text[2 * i + 1]));
	return size;
}

// Base32 ---------------------------------------------------------------------------

size_t Base32EncodedSize(size_t size)
{
	// Rounds up to whole groups: 6 bytes give (6 + 4) / 5 * 8 = 16 characters.
	return (size + 4) / 5 * 8;
}

size_t Base32Encode(char* output, const uint8_t* input, size_t size)
{
	if (size == 0)
		return 0;
	CheckBuffers(output, input);
	size_t written = 0;
	for (size_t i = 0; i < size; i += 5)
	{
		// Missing bytes of a short last group enter as zeros, which keeps the real ones at the top
		// of the 40 bits and never reads past the input.
		const size_t count = size - i < 5 ? size - i : 5;
		uint64_t group = 0;
		for (size_t k = 0; k < 5; ++k)
			group = group << 8 | (k < count ? input[i + k] : 0u);
		// 8, 2, 4, 5 or 7 characters carry 5, 1, 2, 3 or 4 bytes.
		static constexpr size_t CHARACTERS[6] = {0, 2, 4, 5, 7, 8};
		// The single byte 0xFF makes the group 0xFF00000000; its top five-bit values are 31 and
		// 28, giving "74======".
		for (size_t k = 0; k < 8; ++k)
			output[written + k] = k < CHARACTERS[count] ? BASE32_ALPHABET[(group >> (35 - 5 * k)) & 31] : '=';
		written += 8;
	}
	return written;
}

size_t Base32DecodedSize(size_t textSize)
{
	return CheckedDecodedSize(textSize, 8, 5, "Invalid source, size is not a multiple of 8");
}

size_t Base32Decode(uint8_t* output, const char* text, size_t textSize)
{
	if (textSize == 0)
		return 0;
	CheckBuffers(output, text);
	// Called only for its throw; the group loop below relies on a whole number of groups.
	Base32DecodedSize(textSize);
	// 6, 4, 3 or 1 padding characters leave 1, 2, 3 or 4 bytes of the last group.
	const size_t padding = TrailingPadding(text, textSize, 8, 6);
	// Indexed by the padding count. Padding of 2 or 5 is refused because 6 or 3 characters hold a
	// whole character more than their 3 or 1 bytes need.
	static constexpr int LAST_BYTES[7] = {5, 4, -1, 3, 2, -1, 1};
	if (LAST_BYTES[padding] < 0)
		throw std::runtime_error(OUTSIDE_ALPHABET);
	size_t written = 0;
	for (size_t i = 0; i < textSize; i += 8)
	{
		const bool last = i + 8 == textSize;
		const size_t characters = last ? 8 - padding : 8;
		uint64_t group = 0;
		// An "=" before the trailing padding still reaches ValueOf and throws there.
		for (size_t k = 0; k < 8; ++k)
			group = group << 5 | static_cast<uint64_t>(k < characters ? ValueOf(BASE32_VALUES, text[i + k]) : 0);
		const size_t bytes = last ? static_cast<size_t>(LAST_BYTES[padding]) : 5;
		for (size_t k = 0; k < bytes; ++k)
			output[written + k] = static_cast<uint8_t>(group >> (32 - 8 * k));
		written += bytes;
	}
	return written;
}

// Base64 ---------------------------------------------------------------------------

size_t Base64EncodedSize(size_t size)
{
	return (size + 2) / 3 * 4;
}

size_t Base64Encode(char* output, const uint8_t* input, size_t size)
{
	if (size == 0)
		return 0;
	CheckBuffers(output, input);
	size_t written = 0;
	for (size_t i = 0; i < size; i += 3)
	{
		const size_t count = size - i < 3 ? size - i : 3;
		// The single byte 0xFF makes the group 0xFF0000, whose first two six-bit values are 63 and
		// 48: "/w==".
		const uint32_t group = uint32_t{input[i]} << 16 | (count > 1 ? uint32_t{input[i + 1]} << 8 : 0u) |
		                       (count > 2 ? uint32_t{input[i + 2]} : 0u);
		output[written] = BASE64_ALPHABET[(group >> 18) & 63];
		output[written + 1] = BASE64_ALPHABET[(group >> 12) & 63];
		output[written + 2] = count > 1 ? BASE64_ALPHABET[(group >> 6) & 63] : '=';
		output[written + 3] = count > 2 ? BASE64_ALPHABET[group & 63] : '=';
		written += 4;
	}
	return written;
}

size_t Base64DecodedSize(size_t textSize)
{
	return CheckedDecodedSize(textSize, 4, 3, "Invalid source, size is not a multiple of 4");
}

size_t Base64Decode(uint8_t* output, const char* text, size_t textSize)
{
	if (textSize == 0)
		return 0;
	CheckBuffers(output, text);
	Base64DecodedSize(textSize);
	const size_t padding = TrailingPadding(text, textSize, 4, 2);
	size_t written = 0;
	for (size_t i = 0; i < textSize; i += 4)
	{
		const bool last = i + 4 == textSize;
		const size_t characters = last ? 4 - padding : 4;
		uint32_t group = 0;
		for (size_t k = 0; k < 4; ++k)
			group = group << 6 | static_cast<uint32_t>(k < characters ? ValueOf(BASE64_VALUES, text[i + k]) : 0);
		// Four, three or two characters carry 3, 2 or 1 bytes, so no table is needed as in Base32.
		const size_t bytes = characters - 1;
		for (size_t k = 0; k < bytes; ++k)
			output[written + k] = static_cast<uint8_t>(group >> (16 - 8 * k));
		written += bytes;
	}
	return written;
}
