#pragma once
// Helpers of the token-format tests: the bytes of binary records for expected streams,
// with the shared readers over memory and the log capture.

#include "../common/logcapture.h"
#include "../common/memorysource.h"

#include <cstdint>
#include <string>

namespace TokenFormatTest
{
// Little-endian bytes of a binary record, for expected streams.
inline std::string Id(int id)
{
	return std::string{static_cast<char>(id & 0xFF), static_cast<char>((id >> 8) & 0xFF)};
}
inline std::string Int32(uint32_t value)
{
	std::string bytes;
	for (int i = 0; i < 4; ++i)
		bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
	return bytes;
}
inline std::string Int64(uint64_t value)
{
	std::string bytes;
	for (int i = 0; i < 8; ++i)
		bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
	return bytes;
}
inline std::string Counted(int id, const std::string& text)
{
	return Id(id) + Id(static_cast<int>(text.size())) + text;
}
}  // namespace TokenFormatTest
