#pragma once
// Shared pieces of the loopback network tests: the loopback address, a bound on polling
// rounds, and a reproducible byte pattern to send and compare.

#include "files/blob.h"

#include <netinet/in.h>

#include <cstddef>
#include <cstdint>

namespace NetTest
{
inline const uint32_t LOOPBACK = htonl(INADDR_LOOPBACK);
inline constexpr int MAX_ROUNDS = 200000;

inline CBlob MakePattern(size_t size, uint32_t seed)
{
	CBlob blob(size);
	uint32_t value = seed;
	for (size_t i = 0; i < size; ++i)
	{
		value = value * 1664525u + 1013904223u;
		blob.GetData()[i] = static_cast<uint8_t>(value >> 24);
	}
	return blob;
}
} // namespace NetTest
