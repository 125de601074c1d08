#pragma once
// Copies of a few bytes without a library call: a piece is moved by a load and a store
// of its first word and of its last, which overlap where the piece is shorter than two
// words. Every byte is read before any is written, so that source and target may
// overlap, and nothing is read or written outside the piece.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace short_copy
{
struct SSixteenBytes
{
	unsigned char m_Bytes[16];
};

// A piece of one to two words' length: its first word and its last.
template <typename TWord>
inline void FirstAndLastWord(unsigned char* target, const unsigned char* source, size_t size)
{
	TWord first;
	TWord last;
	std::memcpy(&first, source, sizeof(TWord));
	std::memcpy(&last, source + size - sizeof(TWord), sizeof(TWord));
	std::memcpy(target, &first, sizeof(TWord));
	std::memcpy(target + size - sizeof(TWord), &last, sizeof(TWord));
}

// 1 to 16 bytes.
inline void CopyUpTo16(unsigned char* target, const unsigned char* source, size_t size)
{
	if (size >= 8)
		FirstAndLastWord<uint64_t>(target, source, size);
	else if (size >= 4)
		FirstAndLastWord<uint32_t>(target, source, size);
	else
	{
		// 1 to 3 bytes: the first, the middle and the last.
		const unsigned char first = source[0];
		const unsigned char middle = source[size / 2];
		const unsigned char last = source[size - 1];
		target[0] = first;
		target[size / 2] = middle;
		target[size - 1] = last;
	}
}

// 1 to 32 bytes.
inline void CopyUpTo32(unsigned char* target, const unsigned char* source, size_t size)
{
	if (size > 16)
		FirstAndLastWord<SSixteenBytes>(target, source, size);
	else
		CopyUpTo16(target, source, size);
}
}  // namespace short_copy
