// The SDL sound-effect player: the WAVE reader, the mixer, voices, levels, fading, and
// what a failed load leaves behind. Most tests keep the device paused and run the
// mixer themselves; one plays through SDL's "disk" driver and reads its output file.

#include "audiotesthelpers.h"

#include "log/logsinks.h"
#include "platform/posixsysteminterface.h"
#include "sound/sdlsound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace AudioTest;

namespace
{
// Device and most test files share this rate, so a voice moves one frame per output frame and
// samples can be compared exactly.
constexpr int RATE = 22050;

// 1, 2, 3 ... n: every frame tells where a voice is.
std::vector<int16_t> Ramp(int count)
{
	// Frame i holds i + 1, so the first frame already differs from silence, and a voice at frame
	// 10 gives 11.
	std::vector<int16_t> samples;
	for (int i = 0; i < count; ++i)
		samples.push_back(static_cast<int16_t>(i + 1));
	return samples;
}
} // namespace

// Lets a test act as the audio device: the player is made with its device paused, the test writes
// WAVE files, loads them by index, and then calls the mixer for an exact number of frames. Voices
// move only in those calls, so the expected samples can be worked out by hand. The system
// interface is installed around each test body, and the players are locals of the body, so they
// are gone before it is taken out again.
class SdlSound : public ::testing::Test
{
protected:
	void SetUp() override { SetSystemInterface(&m_System); }
	void TearDown() override { SetSystemInterface(nullptr); }

	// A player whose mixer only runs when the test calls it.
	std::unique_ptr<CSdlSound> MakePlayer()
	{
		SSdlSoundOptions options;
		options.frequency = RATE;
		options.bufferFrames = 256;
		// With the device running, its own thread would take frames from the voices between two
		// calls of the test.
		options.startPaused = true;
		auto player = std::make_unique<CSdlSound>(options);
		EXPECT_TRUE(player->HasDevice());
		EXPECT_EQ(player->GetDeviceFrequency(), RATE);
		return player;
	}

	std::string AddWave(const std::string& name, const std::vector<int16_t>& samples, int rate = RATE, int channels = 1)
	{
		const std::string path = m_Folder / name;
		WriteFile(path, MakeWave16(rate, channels, samples));
		return path;
	}

	// Loads a sound at full level (factor 1, as a definition with no volume sets it).
	void LoadAtFullLevel(CSdlSound& player, int index, const std::string& path, bool severalVoices = true)
	{
		// A failed ASSERT leaves this helper, not the calling test, which goes on with the sound
		// unloaded.
		ASSERT_TRUE(player.Load(index, CString(path), severalVoices));
		player.SetSoundVolume(1.0f, index);
	}

	static std::vector<int16_t> Mix(CSdlSound& player, int frames)
	{
		// Two values per frame, left and right. The fill value is not zero, so a mixer that leaves
		// part of the buffer unwritten cannot pass for silence.
		std::vector<int16_t> out(static_cast<size_t>(frames) * 2, 12345);
		player.Mix(out.data(), frames);
		return out;
	}

	static bool IsSilent(const std::vector<int16_t>& samples)
	{
		for (int16_t sample : samples)
			if (sample != 0)
				return false;
		return true;
	}

	CPosixSystemInterface m_System;
	CTempFolder m_Folder;
	CAudioDriver m_Driver{"dummy"};
};

TEST_F(SdlSound, ParseWaveReadsChunksOnlyWithinTheFile)
{
	const std::string fmt16 = MakeChunk("fmt ", MakeFormat(1, 1, RATE, 2, 16));
	// The length is given because the bytes hold zeros, which would otherwise end the string
	// early.
	const std::string data = MakeChunk("data", std::string("\x01\x00\x02\x00", 4));
	struct SCase
	{
		const char* what;
		std::string file;
		bool ok;
		size_t sampleBytes;
	};
	// A data chunk that claims too much is cut to what the file holds (6 bytes for a claim of
	// 1000000000), while a cut-off fmt chunk is refused. A RIFF length shorter than the file hides
	// the chunks behind it; a longer one does no harm. The length 0xFFFFFFF8 plus the 8-byte chunk
	// header is 0 in 32 bits, so a wrapped sum would lead back to the same chunk.
	const SCase cases[] = {
		{"plain", MakeRiff(fmt16 + data), true, 4},
		{"other chunks first, odd one padded", MakeRiff(MakeChunk("LIST", "abc") + fmt16 + MakeChunk("junk", "") + data), true, 4},
		{"fmt of 14 bytes", MakeRiff(MakeChunk("fmt ", MakeFormat(1, 1, RATE, 2)) + data), true, 4},
		{"fmt of 13 bytes", MakeRiff(MakeChunk("fmt ", MakeFormat(1, 1, RATE, 2).substr(0, 13)) + data), false, 0},
		{"fmt claiming more than the file", MakeRiff(MakeChunk("fmt ", MakeFormat(1, 1, RATE, 2).substr(0, 10), 16)), false, 0},
		{"no data", MakeRiff(fmt16), false, 0},
		{"no fmt", MakeRiff(data), false, 0},
		{"data claiming more than the file", MakeRiff(fmt16 + MakeChunk("data", std::string(6, '\x01'), 1000000000u)), true, 6},
		{"data claiming 4 GB", MakeRiff(fmt16 + MakeChunk("data", std::string(8, '\x01'), 0xFFFFFFFFu)), true, 8},
		{"chunk length wrapping past the end", MakeRiff(MakeChunk("huge", "", 0xFFFFFFF8u) + fmt16 + data), false, 0},
		{"data beyond the RIFF length", MakeRiff(fmt16 + data, static_cast<uint32_t>(4 + fmt16.size())), false, 0},
		{"RIFF length beyond the file", MakeRiff(fmt16 + data, 0xFFFFFFFFu), true, 4},
		{"not RIFF", "RIFX" + MakeRiff(fmt16 + data).substr(4), false, 0},
		{"not WAVE", MakeRiff(fmt16 + data).replace(8, 4, "AVI "), false, 0},
		{"too short", "RIFF", false, 0},
	};
	for (const SCase& test : cases)
	{
		SWaveFormat format;
		const uint8_t* samples = nullptr;
		size_t sampleBytes = 0;
		const auto* bytes = reinterpret_cast<const uint8_t*>(test.file.data());
		EXPECT_EQ(ParseWave(bytes, test.file.size(), format, samples, sampleBytes), test.ok) << test.what;
		if (!test.ok)
			continue;
		EXPECT_EQ(sampleBytes, test.sampleBytes) << test.what;
		// The samples are a view into the file's bytes, not a copy; both ends of the view must lie
		// inside them.
		EXPECT_GE(samples, bytes) << test.what;
		EXPECT_LE(samples + sampleBytes, bytes + test.file.size()) << test.what;
		EXPECT_EQ(format.channels, 1) << test.what;
		EXPECT_EQ(format.samplesPerSecond, RATE) << test.what;
		// This also covers the 14-byte fmt chunk, which has no field for the bits per sample.
		EXPECT_EQ(format.bitsPerSample, 16) << test.what;
	}
}

TEST_F(SdlSound, DecodeWaveConvertsEverySampleFormat)
{
	auto bytes = [](std::initializer_list<int> values) {
		std::vector<uint8_t> out;
		for (int value : values)
			out.push_back(static_cast<uint8_t>(value));
		return out;
	};
	auto floatBytes = [](std::initializer_list<float> values) {
		std::vector<uint8_t> out;
		for (float value : values)
		{
			uint32_t raw;
			// Copies the bits of the float; the shifts below then write the low byte first, as
			// WAVE files store it, whatever the order of the host.
			std::memcpy(&raw, &value, 4);
			for (int i = 0; i < 4; ++i)
				out.push_back(static_cast<uint8_t>(raw >> (8 * i)));
		}
		return out;
	};
	struct SCase
	{
		const char* what;
		SWaveFormat format;
		std::vector<uint8_t> data;
		std::vector<int16_t> expected;  // empty: refused
		int channels;
	};
	// The format fields are tag, channels, rate, bytes per frame and bits. 8-bit samples are
	// unsigned around 128: 255 gives (255 - 128) * 256 = 32512. Wider integers keep their top 16
	// bits. Floats are clipped to -1 and 1 and scaled by 32767, so 0.5 gives 16383.5, rounded to
	// 16384, and -2.0 gives -32767. With three channels, the third value of each frame is skipped.
	const SCase cases[] = {
		{"8-bit", {1, 1, RATE, 1, 8}, bytes({128, 255, 0, 129}), {0, 32512, -32768, 256}, 1},
		{"16-bit stereo", {1, 2, RATE, 4, 16}, bytes({1, 0, 0xFF, 0xFF, 0, 0x80, 0xFF, 0x7F}), {1, -1, -32768, 32767}, 2},
		{"24-bit keeps the high bytes", {1, 1, RATE, 3, 24}, bytes({0x99, 0x34, 0x12, 0x00, 0x00, 0x80}), {0x1234, -32768}, 1},
		{"32-bit", {1, 1, RATE, 4, 32}, bytes({0, 0, 0x34, 0x12}), {0x1234}, 1},
		{"float, clipped", {3, 1, RATE, 4, 32}, floatBytes({0.5f, -2.0f, 1.0f}), {16384, -32767, 32767}, 1},
		{"three channels keep two", {1, 3, RATE, 6, 16}, bytes({1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0}), {1, 2, 4, 5}, 2},
		{"a part frame is dropped", {1, 1, RATE, 2, 16}, bytes({7, 0, 9}), {7}, 1},
		{"no whole frame", {1, 1, RATE, 2, 16}, bytes({7}), {}, 1},
		{"block smaller than a frame", {1, 2, RATE, 2, 16}, bytes({1, 0, 2, 0}), {}, 2},
		{"12-bit", {1, 1, RATE, 2, 12}, bytes({1, 0}), {}, 1},
		{"compressed", {2, 1, RATE, 2, 16}, bytes({1, 0}), {}, 1},
		{"no channels", {1, 0, RATE, 2, 16}, bytes({1, 0}), {}, 1},
		{"rate below 100 Hz", {1, 1, 50, 2, 16}, bytes({1, 0}), {}, 1},
	};
	for (const SCase& test : cases)
	{
		const auto decoded = DecodeWave(test.format, test.data.data(), test.data.size());
		if (test.expected.empty())
		{
			EXPECT_EQ(decoded, nullptr) << test.what;
			continue;
		}
		// ASSERT, since the checks below read through the pointer.
		ASSERT_NE(decoded, nullptr) << test.what;
		EXPECT_EQ(decoded->samples, test.expected) << test.what;
		EXPECT_EQ(decoded->channels, test.channels) << test.what;
		// Counts frames, not samples: the four stereo values make two frames.
		EXPECT_EQ(decoded->frameCount, static_cast<int>(test.expected.size()) / test.channels) << test.what;
		EXPECT_EQ(decoded->frequency, RATE) << test.what;
	}
}

TEST_F(SdlSound, AttenuationBecomesGain)
{
	// The gain is 10^(level / 2000), a level being in hundredths of a decibel: -2000 gives 0.1.
	// Levels above 0 count as 0, and -10000 is exactly silent where the formula would still give
	// 0.00001.
	EXPECT_EQ(AttenuationToGain(0), 1.0f);
	EXPECT_EQ(AttenuationToGain(500), 1.0f);
	EXPECT_NEAR(AttenuationToGain(-2000), 0.1f, 1e-7f);
	EXPECT_NEAR(AttenuationToGain(-1000), 0.316228f, 1e-6f);
	EXPECT_NEAR(AttenuationToGain(-9999), 1.00115e-5f, 1e-9f);
	EXPECT_EQ(AttenuationToGain(-10000), 0.0f);
}

TEST_F(SdlSound, PlaysTheSamplesExactlyAndThenFallsSilent)
{
	auto player = MakePlayer();
	// Holds both ends of the 16-bit range: at full level the mixer must neither scale nor clip
	// them.
	const std::vector<int16_t> samples = {1000, -2000, 32767, -32768, 5};
	LoadAtFullLevel(*player, 0, AddWave("tone.wav", samples));
	EXPECT_FALSE(player->IsPlaying(0));
	player->Play(0);
	EXPECT_TRUE(player->IsPlaying(0));

	std::vector<int16_t> expected = ToStereo(samples);
	// Five frames of sound and three of silence, 16 values, match the 8 frames mixed below.
	expected.resize(expected.size() + 6, 0);
	EXPECT_EQ(Mix(*player, 8), expected);
	// The voice ends inside the Mix call that runs past its last frame; no Update is needed.
	EXPECT_FALSE(player->IsPlaying(0));
	EXPECT_TRUE(IsSilent(Mix(*player, 4)));

	// A stereo file keeps its sides.
	LoadAtFullLevel(*player, 1, AddWave("stereo.wav", {100, -100, 200, -200}, RATE, 2));
	player->Play(1);
	EXPECT_EQ(Mix(*player, 3), (std::vector<int16_t>{100, -100, 200, -200, 0, 0}));
}

TEST_F(SdlSound, LevelsAndPanAttenuateEachSide)
{
	auto player = MakePlayer();
	LoadAtFullLevel(*player, 0, AddWave("level.wav", std::vector<int16_t>(64, 20000)));

	player->SetMasterVolumePercent(50);
	// The level is factor * volume - 10000, here 1 * 5000 - 10000 = -5000. That is a gain of
	// 10^-2.5, which turns 20000 into about 63.
	EXPECT_EQ(player->GetVolume(), 5000);
	player->Play(0);
	EXPECT_EQ(player->GetAttenuation(0), -5000);
	const float gain = std::pow(10.0f, -2.5f);
	std::vector<int16_t> out = Mix(*player, 2);
	EXPECT_NEAR(out[0], 20000 * gain, 1.0);
	EXPECT_NEAR(out[1], 20000 * gain, 1.0);

	// A negative pan lowers the right side and leaves the left: -2000 is a further factor of 0.1,
	// so about 6 on the right. It takes effect on the voice already playing.
	player->SetPan(0, -2000);
	out = Mix(*player, 1);
	EXPECT_NEAR(out[0], 20000 * gain, 1.0);
	EXPECT_NEAR(out[1], 20000 * gain * 0.1f, 1.0);
	// Pan is clamped to 10000 either way, unlike the music player's balance, which refuses such
	// values. At the limit the far side is silent.
	player->SetPan(0, 25000);
	EXPECT_EQ(player->GetPan(0), 10000);
	out = Mix(*player, 1);
	EXPECT_EQ(out[0], 0);
	EXPECT_NEAR(out[1], 20000 * gain, 1.0);
	player->SetPan(0, -25000);
	EXPECT_EQ(player->GetPan(0), -10000);
}

TEST_F(SdlSound, ALevelTheDeviceRefusesIsLoggedAndTheSoundStillPlays)
{
	// Loaded without the helper, which would set the factor to 1 and hide the case.
	auto player = MakePlayer();
	// A loaded sound's level factor is 100 until a definition sets it: 100 x 10000 is
	// no attenuation the device takes.
	ASSERT_TRUE(player->Load(0, CString(AddWave("loud.wav", {3000, 3000})), true));
	CLogCapture log;
	player->Play(0);
	EXPECT_TRUE(log.Contains("Failed to set volume for sound 0"));
	EXPECT_TRUE(player->IsPlaying(0));
	// The refused level changes nothing: the voice is mixed with its samples as they are in the
	// file.
	EXPECT_EQ(Mix(*player, 1), (std::vector<int16_t>{3000, 3000}));
}

TEST_F(SdlSound, FrequencyIsClampedAndResampled)
{
	auto player = MakePlayer();
	LoadAtFullLevel(*player, 0, AddWave("ramp.wav", Ramp(100)));
	EXPECT_EQ(player->GetFrequency(0), RATE);
	// Frequencies are clamped to 100 to 200000 Hz.
	player->SetFrequency(0, 50);
	EXPECT_EQ(player->GetFrequency(0), 100);
	player->SetFrequency(0, 300000);
	EXPECT_EQ(player->GetFrequency(0), 200000);

	// Twice the rate moves two frames per output frame, so frames 0, 2 and 4 of the ramp are
	// heard: 1, 3, 5.
	player->SetFrequency(0, 2 * RATE);
	player->Play(0);
	EXPECT_EQ(Mix(*player, 3), (std::vector<int16_t>{1, 1, 3, 3, 5, 5}));

	// Half the rate interpolates between neighbouring frames.
	player->Stop(0);
	LoadAtFullLevel(*player, 2, AddWave("steps.wav", {0, 100, 200, 300}));
	// Half the rate moves half a frame each time: position 0.5 lies midway between 0 and 100 and
	// gives 50.
	player->SetFrequency(2, RATE / 2);
	player->Play(2);
	EXPECT_EQ(Mix(*player, 4), (std::vector<int16_t>{0, 0, 50, 50, 100, 100, 150, 150}));

	// A file at another rate plays at its own rate.
	LoadAtFullLevel(*player, 1, AddWave("slow.wav", Ramp(10), RATE / 2));
	EXPECT_EQ(player->GetFrequency(1), RATE / 2);
}

TEST_F(SdlSound, ASixtyFifthOverlappingPlayRestartsTheFirstVoice)
{
	auto player = MakePlayer();
	// Long enough that no voice ends during the test, and with values small enough early on that
	// the sums of 64 voices do not clip.
	std::vector<int16_t> samples = Ramp(1000);
	LoadAtFullLevel(*player, 0, AddWave("voices.wav", samples), true);
	LoadAtFullLevel(*player, 1, AddWave("single.wav", samples), false);

	player->Play(0);
	Mix(*player, 10);  // voice 0 is at frame 10
	// The loop makes 63 plays, which with the first one fill the 64 voices.
	for (int play = 1; play < 64; ++play)
		player->Play(0);
	// 64 voices: one at frame 10, 63 at the start.
	EXPECT_EQ(Mix(*player, 1)[0], 11 + 63 * 1);
	player->Play(0);
	// The 65th play found no free voice and restarted voice 0; the others moved on.
	EXPECT_EQ(Mix(*player, 1)[0], 1 + 63 * 2);

	// A single-voice sound restarts itself instead of overlapping.
	player->Stop(0);
	player->Play(1);
	Mix(*player, 10);
	player->Play(1);
	// A second overlapping voice would have given 11 + 1 = 12.
	EXPECT_EQ(Mix(*player, 1)[0], 1);
}

TEST_F(SdlSound, LoopingPlaysWrapAround)
{
	auto player = MakePlayer();
	LoadAtFullLevel(*player, 0, AddWave("loop.wav", {10, 20, 30}));
	player->PlayWithLoop(0, 1);
	// Seven frames of a three-frame sound pass the end twice, with no gap at the seam.
	EXPECT_EQ(Mix(*player, 7), (std::vector<int16_t>{10, 10, 20, 20, 30, 30, 10, 10, 20, 20, 30, 30, 10, 10}));
	EXPECT_TRUE(player->IsPlaying(0));
	// Any other loop value plays once.
	player->Stop(0);
	// The value is not a number of rounds: with 2, four frames are enough to end the three-frame
	// sound.
	player->PlayWithLoop(0, 2);
	Mix(*player, 4);
	EXPECT_FALSE(player->IsPlaying(0));
}

TEST_F(SdlSound, AFailedLoadNeverMakesAnotherSoundPlay)
{
	auto player = MakePlayer();
	LoadAtFullLevel(*player, 0, AddWave("first.wav", {111, 111, 111}));
	// A sound's index and its entry in the table differ once a load fails. Loads 1 and 2 fail and
	// take no entry, so sound 3 gets entry 1, and a call for index 1 that used the index as an
	// entry would reach sound 3.
	CLogCapture log;
	const std::string missing = m_Folder / "missing.wav";
	EXPECT_FALSE(player->Load(1, CString(missing), true));
	EXPECT_TRUE(log.Contains(CString("Couldn't load file: " + missing)));
	WriteFile(m_Folder / "broken.wav", MakeRiff(MakeChunk("fmt ", "short")));
	EXPECT_FALSE(player->Load(2, CString(m_Folder / "broken.wav"), true));
	LoadAtFullLevel(*player, 3, AddWave("second.wav", {222, 222, 222}));
	EXPECT_EQ(player->GetEntry(1), -1);
	EXPECT_EQ(player->GetEntry(2), -1);
	EXPECT_EQ(player->GetEntry(3), 1);

	// Checked after each failed index, so that a sound started by mistake is traced to the call
	// that did it.
	for (int failed : {1, 2})
	{
		player->Play(failed);
		player->PlayWithLoop(failed, 1);
		player->Resume(failed);
		EXPECT_FALSE(player->IsPlaying(failed));
		EXPECT_FALSE(player->IsPlaying(0));
		EXPECT_FALSE(player->IsPlaying(3));
		EXPECT_TRUE(IsSilent(Mix(*player, 4)));
	}

	// Every operation on the later sound reaches that sound, not the entry numbered
	// like its index.
	player->Play(3);
	// Used as an entry, index 1 would pan sound 3; its pan must stay 0.
	player->SetPan(1, 10000);
	player->SetFrequency(2, 100);
	EXPECT_EQ(player->GetPan(3), 0);
	EXPECT_EQ(player->GetFrequency(3), RATE);
	EXPECT_EQ(Mix(*player, 1), (std::vector<int16_t>{222, 222}));
	player->Stop(1);
	player->Stop(2);
	EXPECT_TRUE(player->IsPlaying(3));
	player->Stop(3);
	EXPECT_FALSE(player->IsPlaying(3));
	EXPECT_TRUE(IsSilent(Mix(*player, 2)));

	// Indices never loaded, or negative, reach nothing either.
	player->Play(-1);
	player->Play(77);
	EXPECT_FALSE(player->IsPlaying(-1));
	EXPECT_TRUE(IsSilent(Mix(*player, 2)));
}

TEST_F(SdlSound, TwoDefinitionsOfOneFileReadItOnce)
{
	auto player = MakePlayer();
	const std::string path = AddWave("shared.wav", {7, 8, 9});
	LoadAtFullLevel(*player, 0, path);
	// With the file gone, a second load can succeed only from samples already in memory.
	std::filesystem::remove(path);
	// The second load shares the first one's samples: the file is not read again.
	LoadAtFullLevel(*player, 1, path, false);
	player->Play(1);
	EXPECT_EQ(Mix(*player, 3), ToStereo({7, 8, 9}));
	// Once no loaded sound holds the file, it must be read again.
	player->Release(0);
	player->Release(1);
	// Fails because the file was removed above, which shows that the shared samples went with the
	// last release.
	EXPECT_FALSE(player->Load(2, CString(path), true));
	player->Play(0);
	player->Play(1);
	EXPECT_TRUE(IsSilent(Mix(*player, 3)));
}

TEST_F(SdlSound, TheEntryTableHoldsFiveHundredAndTwelveSounds)
{
	auto player = MakePlayer();
	const std::string path = AddWave("many.wav", {1});
	// No load fails here, so entries are handed out in step with the indices and the last sound
	// has entry MAX_ENTRIES - 1.
	for (int index = 0; index < CSdlSound::MAX_ENTRIES; ++index)
		ASSERT_TRUE(player->Load(index, CString(path), false)) << index;
	EXPECT_FALSE(player->Load(CSdlSound::MAX_ENTRIES, CString(path), false));
	EXPECT_EQ(player->GetEntry(CSdlSound::MAX_ENTRIES), -1);
	EXPECT_EQ(player->GetEntry(CSdlSound::MAX_ENTRIES - 1), CSdlSound::MAX_ENTRIES - 1);
}

TEST_F(SdlSound, FadingLowersTheLevelAndStopsWithinThreeSeconds)
{
	auto player = MakePlayer();
	// The sound loops over its 32 frames, so that it is the fade that stops it and not its own
	// end.
	LoadAtFullLevel(*player, 0, AddWave("fade.wav", std::vector<int16_t>(32, 10000)));
	// Update takes the current time, not the time passed; this call sets the starting point of the
	// fade.
	player->Update(0.0f);
	player->PlayWithLoop(0, 1);
	player->FadeOut(0);
	EXPECT_TRUE(player->IsFading(0));

	const struct
	{
		float time;
		int attenuation;
	} steps[] = {{1.0f, -3333}, {2.0f, -6666}, {3.0f, -9999}};
	for (const auto& step : steps)
	{
		player->Update(step.time);
		EXPECT_EQ(player->GetAttenuation(0), step.attenuation) << step.time;
		EXPECT_TRUE(player->IsPlaying(0)) << step.time;
	}
	// A quarter of a second more takes the level below -10000, and the sound is stopped.
	player->Update(3.25f);
	EXPECT_FALSE(player->IsPlaying(0));
	EXPECT_TRUE(IsSilent(Mix(*player, 8)));
}

TEST_F(SdlSound, PlayingAFadingSoundRestartsItAtFullLevel)
{
	auto player = MakePlayer();
	LoadAtFullLevel(*player, 0, AddWave("fade.wav", std::vector<int16_t>(32, 10000)));
	player->Update(0.0f);
	player->PlayWithLoop(0, 1);
	player->FadeOut(0);
	player->Update(1.0f);
	EXPECT_EQ(player->GetAttenuation(0), -3333);

	// Playing again drops the fade and sets the level anew, without a Stop in between.
	player->PlayWithLoop(0, 1);
	EXPECT_FALSE(player->IsFading(0));
	EXPECT_EQ(player->GetAttenuation(0), 0);
	// Two later updates, since a fade still on record would lower the level only when time moves
	// on.
	player->Update(2.0f);
	player->Update(10.0f);
	EXPECT_TRUE(player->IsPlaying(0));
	EXPECT_EQ(player->GetAttenuation(0), 0);

	// Fading twice and stopping leaves nothing behind to fade the next play.
	player->FadeOut(0);
	player->FadeOut(0);
	player->Stop(0);
	player->PlayWithLoop(0, 1);
	// One second after the last update, a leftover fade would show here as -3333.
	player->Update(11.0f);
	EXPECT_EQ(player->GetAttenuation(0), 0);

	// A faded-out sound stays marked as fading until it is played again.
	player->FadeOut(0);
	// Nine seconds are well past the three a fade takes, so one update both lowers the level and
	// stops the sound.
	player->Update(20.0f);
	EXPECT_FALSE(player->IsPlaying(0));
	EXPECT_TRUE(player->IsFading(0));
}

TEST_F(SdlSound, DisablingStopsEverySoundIncludingTheFirst)
{
	auto player = MakePlayer();
	LoadAtFullLevel(*player, 0, AddWave("a.wav", std::vector<int16_t>(16, 500)));
	LoadAtFullLevel(*player, 1, AddWave("b.wav", std::vector<int16_t>(16, 600)));
	player->PlayWithLoop(0, 1);
	player->PlayWithLoop(1, 1);
	player->SetEnabled(false);
	EXPECT_FALSE(player->IsEnabled());
	EXPECT_FALSE(player->IsPlaying(0));
	EXPECT_FALSE(player->IsPlaying(1));
	// While disabled, Play starts nothing, and the request is not kept for later.
	player->Play(0);
	EXPECT_TRUE(IsSilent(Mix(*player, 4)));

	player->SetEnabled(true);
	player->Play(0);
	// Enabling does not bring the stopped loops back: sound 0 alone gives 500, with sound 1 it
	// would be 1100.
	EXPECT_EQ(Mix(*player, 1), (std::vector<int16_t>{500, 500}));
}

TEST_F(SdlSound, TheMasterVolumeReachesEveryPlayingSound)
{
	auto player = MakePlayer();
	LoadAtFullLevel(*player, 0, AddWave("a.wav", std::vector<int16_t>(16, 500)));
	LoadAtFullLevel(*player, 1, AddWave("b.wav", std::vector<int16_t>(16, 600)));
	LoadAtFullLevel(*player, 2, AddWave("c.wav", std::vector<int16_t>(16, 700)));
	// Sounds 0 and 1 play when the volume changes and sound 2 does not; the checks rely on that
	// difference.
	player->PlayWithLoop(0, 1);
	player->PlayWithLoop(1, 1);
	player->SetMasterVolume(0.25f);  // sqrt gives 50 percent
	// The square root of 0.25 is 0.5, so the volume is 5000 of 10000 and the attenuation 5000 -
	// 10000 = -5000.
	EXPECT_EQ(player->GetVolume(), 5000);
	EXPECT_EQ(player->GetAttenuation(0), -5000);
	EXPECT_EQ(player->GetAttenuation(1), -5000);
	EXPECT_EQ(player->GetAttenuation(2), 0);  // not playing: unchanged until played
	player->SetMasterVolumePercent(150);
	EXPECT_EQ(player->GetAttenuation(0), 0);  // clamped to full
}

TEST_F(SdlSound, TheEffectsVolumeSetsTheLevelOfIdleSounds)
{
	auto player = MakePlayer();
	LoadAtFullLevel(*player, 0, AddWave("a.wav", std::vector<int16_t>(16, 500)));
	LoadAtFullLevel(*player, 1, AddWave("b.wav", std::vector<int16_t>(16, 600)));
	// Started before the volume changes, because a playing sound is passed over when the new
	// factor is set.
	player->PlayWithLoop(1, 1);
	// The factor is twice the volume, at most 1: 0.25 gives 0.5, and 0.5 * 10000 - 10000 = -5000.
	player->SetEffectsVolume(0.25f);  // factor 0.5
	player->Play(0);
	EXPECT_EQ(player->GetAttenuation(0), -5000);
	// The sound that was playing keeps its factor for its next play.
	player->Stop(1);
	player->Play(1);
	EXPECT_EQ(player->GetAttenuation(1), 0);
	// At half volume and above sounds play at full level.
	player->Stop(0);
	// Sound 0 had to be stopped first, or it would have kept the factor 0.5.
	player->SetEffectsVolume(0.5f);
	player->Play(0);
	EXPECT_EQ(player->GetAttenuation(0), 0);
}

TEST_F(SdlSound, PauseAndResumeContinueWhereTheSoundWas)
{
	auto player = MakePlayer();
	LoadAtFullLevel(*player, 0, AddWave("voices.wav", Ramp(100)), true);
	LoadAtFullLevel(*player, 1, AddWave("single.wav", Ramp(100)), false);
	// Runs once for a sound with several voices and once for one with a single voice.
	for (int index : {0, 1})
	{
		player->Play(index);
		Mix(*player, 10);
		player->Pause(index);
		EXPECT_FALSE(player->IsPlaying(index));
		// Mixing while paused must not move the voice; otherwise the next sample would be 16 and
		// not 11.
		EXPECT_TRUE(IsSilent(Mix(*player, 5)));
		player->Resume(index);
		EXPECT_TRUE(player->IsPlaying(index));
		EXPECT_EQ(Mix(*player, 1)[0], 11) << index;
		// Keeps this sound out of the sum that the next round checks.
		player->Stop(index);
	}
	// A paused loop resumes looping.
	player->PlayWithLoop(1, 1);
	player->Pause(1);
	player->Resume(1);
	// Two and a half times the 100 frames, so a sound that had lost its loop would have ended.
	Mix(*player, 250);
	EXPECT_TRUE(player->IsPlaying(1));
}

TEST_F(SdlSound, WithoutADeviceNothingLoadsAndTheFactoriesAnswerSilence)
{
	// The file is there, so the refused load below is due to the device.
	const std::string path = AddWave("tone.wav", {1, 2, 3});
	{
		CAudioDriver missing("nosuchdriver");
		CLogCapture log;
		CSdlSound player;
		EXPECT_FALSE(player.HasDevice());
		EXPECT_TRUE(log.Contains("Failed to initialise sound "));
		EXPECT_TRUE(log.Contains("Sound initialised with result -1"));
		EXPECT_FALSE(player.Load(0, CString(path), true));
		player.Play(0);
		EXPECT_FALSE(player.IsPlaying(0));

		std::unique_ptr<CSound> made(CreateSoundForSettings(0.5f));
		EXPECT_NE(dynamic_cast<CNullSound*>(made.get()), nullptr);
	}
	std::unique_ptr<CSound> off(CreateSoundForSettings(-1.0f));
	EXPECT_NE(dynamic_cast<CNullSound*>(off.get()), nullptr);
	// A volume of 0 still makes a real player, as it can be turned up later; a negative one means
	// no sound at all.
	std::unique_ptr<CSound> on(CreateSoundForSettings(0.0f));
	EXPECT_NE(dynamic_cast<CSdlSound*>(on.get()), nullptr);
}

TEST_F(SdlSound, TheDiskDriverWritesAPlayedSound)
{
	const std::string output = m_Folder / "output.raw";
	// Takes the place of the fixture's dummy driver for the player made below.
	CAudioDriver disk("disk", output);
	std::vector<int16_t> samples;
	for (int i = 0; i < 2000; ++i)
		samples.push_back(static_cast<int16_t>(std::lround(8000.0 * std::sin(i * 0.05))));
	const std::string path = AddWave("sine.wav", samples);

	// The device is not started paused here: SDL's own callback runs the mixer, so the whole path
	// to the output is covered.
	SSdlSoundOptions options;
	options.frequency = RATE;
	options.bufferFrames = 256;
	CLogCapture log;
	CSdlSound player(options);
	ASSERT_TRUE(player.HasDevice()) << log.GetAllText().GetCharPtr();
	EXPECT_TRUE(log.Contains("Init DirectSound"));
	EXPECT_TRUE(log.Contains("Sound initialised with result 0"));
	EXPECT_TRUE(log.Contains("Sound Init Done"));
	LoadAtFullLevel(player, 0, path);
	// The running device writes silence from the start, so the size is taken just before Play; a
	// missing file counts as 0.
	const int64_t before = std::max<int64_t>(GetFileSize(output), 0);
	player.Play(0);
	// A stereo frame is 4 bytes: 2000 frames are 8000 bytes, and four more buffers of 256 frames
	// add 4096 for what was still under way when Play was called.
	const int64_t wanted = before + static_cast<int64_t>(samples.size()) * 4 + 4 * 256 * 4;
	ASSERT_TRUE(WaitForFileSize(output, wanted));
	// Searches for the sound, since the number of silent frames ahead of it depends on timing; the
	// samples themselves must match exactly.
	EXPECT_GE(FindSequence(ReadSamples(output), ToStereo(samples)), 0);
}
