#pragma once
// Helpers of the sound and music tests: a temporary folder, WAVE files made in memory,
// the SDL audio driver chosen for one test, and the output file of SDL's "disk" driver.

#include "../common/tempfolder.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace AudioTest
{
namespace fs = std::filesystem;

// The shared temporary folder, under the name these tests know.
using ::CTempFolder;

inline void PutLe(std::string& out, uint32_t value, int bytes)
{
	for (int i = 0; i < bytes; ++i)
		out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A chunk: its id, its length field (the payload's size unless given) and its payload,
// padded to an even length.
inline std::string MakeChunk(const std::string& id, const std::string& payload, std::optional<uint32_t> length = std::nullopt)
{
	std::string chunk = id;
	PutLe(chunk, length ? *length : static_cast<uint32_t>(payload.size()), 4);
	chunk += payload;
	if (payload.size() % 2)
		chunk += '\0';
	return chunk;
}

// The "fmt " payload of a format: the 14-byte core, then the bits when given.
inline std::string MakeFormat(int formatTag, int channels, int rate, int blockAlign, int bits = -1)
{
	std::string fmt;
	PutLe(fmt, static_cast<uint32_t>(formatTag), 2);
	PutLe(fmt, static_cast<uint32_t>(channels), 2);
	PutLe(fmt, static_cast<uint32_t>(rate), 4);
	PutLe(fmt, static_cast<uint32_t>(rate * blockAlign), 4);
	PutLe(fmt, static_cast<uint32_t>(blockAlign), 2);
	if (bits >= 0)
		PutLe(fmt, static_cast<uint32_t>(bits), 2);
	return fmt;
}

// "RIFF", the length of what follows (unless given), "WAVE" and the chunks.
inline std::string MakeRiff(const std::string& chunks, std::optional<uint32_t> length = std::nullopt)
{
	std::string file = "RIFF";
	PutLe(file, length ? *length : static_cast<uint32_t>(chunks.size() + 4), 4);
	return file + "WAVE" + chunks;
}

// A 16-bit PCM file of the samples (interleaved when there are two channels).
inline std::string MakeWave16(int rate, int channels, const std::vector<int16_t>& samples)
{
	std::string data;
	for (int16_t sample : samples)
		PutLe(data, static_cast<uint16_t>(sample), 2);
	return MakeRiff(MakeChunk("fmt ", MakeFormat(1, channels, rate, 2 * channels, 16)) + MakeChunk("data", data));
}

inline void WriteFile(const std::string& path, const std::string& bytes)
{
	std::ofstream out(path, std::ios::binary);
	out << bytes;
}

inline std::string ReadFile(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The file's bytes as 16-bit samples (little-endian, the machine's order here).
inline std::vector<int16_t> ReadSamples(const std::string& path)
{
	const std::string bytes = ReadFile(path);
	std::vector<int16_t> samples(bytes.size() / 2);
	for (size_t i = 0; i < samples.size(); ++i)
		samples[i] = static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) | (static_cast<uint8_t>(bytes[2 * i + 1]) << 8));
	return samples;
}

inline int64_t GetFileSize(const std::string& path)
{
	struct stat info {};
	return ::stat(path.c_str(), &info) == 0 ? static_cast<int64_t>(info.st_size) : -1;
}

// Waits, without sleeping, until the disk driver has written at least size bytes; false
// when that takes longer than the limit.
inline bool WaitForFileSize(const std::string& path, int64_t size, double limitSeconds = 10.0)
{
	const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
	while (GetFileSize(path) < size)
	{
		if (std::chrono::steady_clock::now() > deadline)
			return false;
		std::this_thread::yield();
	}
	return true;
}

// Where the needle starts in the haystack, or -1.
inline int64_t FindSequence(const std::vector<int16_t>& haystack, const std::vector<int16_t>& needle)
{
	const auto found = std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end());
	return found == haystack.end() ? -1 : static_cast<int64_t>(found - haystack.begin());
}

// Mono samples as the mixer writes them at gain 1: each one on both channels.
inline std::vector<int16_t> ToStereo(const std::vector<int16_t>& mono)
{
	std::vector<int16_t> stereo;
	for (int16_t sample : mono)
	{
		stereo.push_back(sample);
		stereo.push_back(sample);
	}
	return stereo;
}

// Chooses SDL's audio driver for its lifetime; with "disk" the output goes to the file,
// written about ten times faster than real time. SDL reads these when its audio
// subsystem starts, so set them before a player is made.
class CAudioDriver
{
public:
	explicit CAudioDriver(const char* driver, const std::string& diskFile = std::string())
	{
		Remember("SDL_AUDIODRIVER");
		Remember("SDL_DISKAUDIOFILE");
		Remember("SDL_DISKAUDIODELAY");
		::setenv("SDL_AUDIODRIVER", driver, 1);
		if (!diskFile.empty())
		{
			::setenv("SDL_DISKAUDIOFILE", diskFile.c_str(), 1);
			::setenv("SDL_DISKAUDIODELAY", "1", 1);
		}
	}
	~CAudioDriver()
	{
		for (const auto& [name, value] : m_Saved)
		{
			if (value)
				::setenv(name.c_str(), value->c_str(), 1);
			else
				::unsetenv(name.c_str());
		}
	}
	CAudioDriver(const CAudioDriver&) = delete;
	CAudioDriver& operator=(const CAudioDriver&) = delete;

private:
	void Remember(const char* name)
	{
		const char* value = std::getenv(name);
		m_Saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
	}

	std::vector<std::pair<std::string, std::optional<std::string>>> m_Saved;
};
} // namespace AudioTest
