// The effects mixer: one call of the device's mixer over 64 voices of one sound,
// resampled, against the time one 1024-frame buffer lasts at 44.1 kHz (23.2 ms).
// Target: under 1 ms per buffer, and no allocation.

#include "../tests/common/allocationcounter.h"
#include "platform/posixsysteminterface.h"
#include "sound/sdlsound.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
constexpr int SOUND_FRAMES = 1024;

// A second of a 16-bit mono tone at 22050 Hz.
std::string WriteTone()
{
	const std::string path = (std::filesystem::temp_directory_path() / "zorv-bench-tone.wav").string();
	std::vector<int16_t> samples(22050);
	// The peak of 8000 stays well inside int16_t, and 0.05 radians a sample gives about 175 Hz
	// (22050 * 0.05 / 2 pi).
	for (size_t i = 0; i < samples.size(); ++i)
		samples[i] = static_cast<int16_t>(std::lround(8000.0 * std::sin(static_cast<double>(i) * 0.05)));
	// Appends the low byte first whatever the host's byte order: 22050 (0x5622) in four bytes
	// becomes 22 56 00 00.
	auto le = [](std::string& out, uint32_t value, int bytes) {
		for (int i = 0; i < bytes; ++i)
			out += static_cast<char>((value >> (8 * i)) & 0xFF);
	};
	std::string fmt;
	// PCM, one channel, 22050 frames a second, 44100 bytes a second (22050 * 2), 2 bytes a frame,
	// 16 bits a sample.
	le(fmt, 1, 2);
	le(fmt, 1, 2);
	le(fmt, 22050, 4);
	le(fmt, 44100, 4);
	le(fmt, 2, 2);
	le(fmt, 16, 2);
	std::string body = "WAVEfmt ";
	le(body, 16, 4);
	body += fmt + "data";
	le(body, static_cast<uint32_t>(samples.size() * 2), 4);
	body.append(reinterpret_cast<const char*>(samples.data()), samples.size() * 2);
	std::string file = "RIFF";
	// The RIFF size leaves out its own 8-byte header: 8 + 4 + 16 + 4 + 4 + 44100 = 44136 bytes.
	le(file, static_cast<uint32_t>(body.size()), 4);
	std::ofstream(path, std::ios::binary) << file << body;
	return path;
}

void BM_MixSixtyFourVoices(benchmark::State& state)
{
	::setenv("SDL_AUDIODRIVER", "dummy", 1);
	CPosixSystemInterface system;
	SetSystemInterface(&system);
	{
		SSdlSoundOptions options;
		options.frequency = 44100;
		options.bufferFrames = SOUND_FRAMES;
		options.startPaused = true;
		CSdlSound sound(options);
		const std::string path = WriteTone();
		if (!sound.HasDevice() || !sound.Load(0, CString(path), true))
		{
			state.SkipWithError("no audio device");
			SetSystemInterface(nullptr);
			return;
		}
		sound.SetSoundVolume(1.0f, 0);
		for (int voice = 0; voice < 64; ++voice)
			sound.PlayWithLoop(0, 1);
		std::vector<int16_t> output(SOUND_FRAMES * 2);
		// One mix before the count starts, so that first-use allocations are not charged to the
		// measured calls.
		sound.Mix(output.data(), SOUND_FRAMES);
		const uint64_t allocations = GetAllocationCount();
		for (auto _ : state)
		{
			sound.Mix(output.data(), SOUND_FRAMES);
			benchmark::DoNotOptimize(output.data());
		}
		// A total over all iterations, not a figure per buffer.
		state.counters["allocations"] = static_cast<double>(GetAllocationCount() - allocations);
		state.SetItemsProcessed(state.iterations() * SOUND_FRAMES);
		std::remove(path.c_str());
	}
	// The interface is a local of this function, so the global pointer to it must be withdrawn
	// before it goes out of scope.
	SetSystemInterface(nullptr);
}
BENCHMARK(BM_MixSixtyFourVoices)->Unit(benchmark::kMicrosecond);
} // namespace
