#pragma once
// The numbers of the cache files' binary payloads: 32- and 64-bit integers, little-endian
// whatever the machine, appended to a byte string and read back from a place in it (the
// caller has checked that the bytes are there).

#include <cstdint>
#include <string>

inline void AppendInt32(std::string& bytes, int32_t value)
{
	const auto raw = static_cast<uint32_t>(value);
	const char data[4] = {static_cast<char>(raw & 0xFF), static_cast<char>((raw >> 8) & 0xFF),
	                      static_cast<char>((raw >> 16) & 0xFF), static_cast<char>((raw >> 24) & 0xFF)};
	bytes.append(data, 4);
}

inline void AppendInt64(std::string& bytes, int64_t value)
{
	AppendInt32(bytes, static_cast<int32_t>(static_cast<uint64_t>(value) & 0xFFFFFFFFu));
	AppendInt32(bytes, static_cast<int32_t>(static_cast<uint64_t>(value) >> 32));
}

inline int32_t ReadInt32(const char* data)
{
	const auto* bytes = reinterpret_cast<const uint8_t*>(data);
	return static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8
	                            | static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24);
}

inline int64_t ReadInt64(const char* data)
{
	return static_cast<int64_t>(static_cast<uint64_t>(static_cast<uint32_t>(ReadInt32(data)))
	                            | static_cast<uint64_t>(static_cast<uint32_t>(ReadInt32(data + 4))) << 32);
}
