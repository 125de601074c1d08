// The game's sound configuration: the bundled definitions play through a real audio
// device, sound files are found in the game's or the mod's "sound" folder, and with
// sound off every name still resolves.

#include "../engine/audiotesthelpers.h"
#include "defstesthelpers.h"

#include "defs/directorysettings.h"
#include "defs/soundconfiguration.h"
#include "files/blob.h"
#include "files/discfile.h"
#include "log/logsinks.h"
#include "platform/posixsysteminterface.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace AudioTest;

namespace
{
// Every name the game plays.
const char* const GAME_SOUNDS[] = {
	"click", "army_selected", "navy_selected", "air_selected", "navy_move", "error",
	"message", "ding", "diplomaticoffer", "diplomaticsuccess", "diplomaticfailure",
	"declarewar", "declarewar_onus", "tech_discovered", "convoys_1", "convoys_2", "pong", "window_up", "window_down",
};
constexpr int GAME_SOUND_COUNT = static_cast<int>(std::size(GAME_SOUNDS));

std::vector<int16_t> DecodeMono16(const std::string& path)
{
	const std::string bytes = ReadFile(path);
	SWaveFormat format;
	const uint8_t* samples = nullptr;
	size_t sampleBytes = 0;
	if (!ParseWave(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), format, samples, sampleBytes))
		return {};
	const auto data = DecodeWave(format, samples, sampleBytes);
	return data ? data->samples : std::vector<int16_t>();
}
} // namespace

class SoundConfiguration : public ::testing::Test
{
protected:
	void SetUp() override
	{
		SetSystemInterface(&m_System);
		m_PreviousFolder = std::filesystem::current_path();
	}
	void TearDown() override
	{
		ReleaseSound();
		CDirectorySettings::DestroyInstance();
		std::filesystem::current_path(m_PreviousFolder);
		SetSystemInterface(nullptr);
	}

	// Writes a file below the temporary folder, making its folders.
	void Write(const std::string& relative, const std::string& content)
	{
		const std::filesystem::path path = m_Folder.GetPath() / relative;
		std::filesystem::create_directories(path.parent_path());
		WriteFile(path.string(), content);
	}

	// A player whose mixer only runs when the test calls it.
	static CKyvSdlSound* MakePausedPlayer()
	{
		SSdlSoundOptions options;
		options.frequency = 22050;
		options.bufferFrames = 256;
		options.startPaused = true;
		return new CKyvSdlSound(options);
	}

	CPosixSystemInterface m_System;
	CTempFolder m_Folder;
	CAudioDriver m_Driver{"dummy"};
	std::filesystem::path m_PreviousFolder;
};

TEST_F(SoundConfiguration, TheBundledDefinitionsPlayThroughTheAudioDevice)
{
	std::filesystem::current_path(ZORV_DATA);
	const std::string output = m_Folder / "effects.raw";
	CAudioDriver disk("disk", output);
	SSdlSoundOptions options;
	options.frequency = 22050;
	options.bufferFrames = 256;
	auto* player = new CKyvSdlSound(options);
	SetSound(player);
	ASSERT_TRUE(player->HasDevice());

	const int first = GetNextSoundIndex();
	CLogCapture log;
	ASSERT_TRUE(LoadSoundDefinitions());
	EXPECT_EQ(GetNextSoundIndex(), first + GAME_SOUND_COUNT);
	EXPECT_FALSE(log.Contains("Couldn't load file"));
	EXPECT_FALSE(log.Contains("Error"));
	for (const char* name : GAME_SOUNDS)
		EXPECT_GE(GetSoundIndex(name, false), 0) << name;
	for (int index = first; index < first + GAME_SOUND_COUNT; ++index)
		EXPECT_GE(player->GetEntry(index), 0) << index;
	EXPECT_TRUE(log.Contains("Loaded sound sound/click.wav"));
	// The definitions' pitch and pan reached their sounds ("navy_selected" is third,
	// "convoys_1" fifteenth).
	EXPECT_EQ(player->GetFrequency(first + 2), 18000);
	EXPECT_EQ(player->GetPan(first + 14), -3000);

	// "click" is the first definition.
	const std::vector<int16_t> click = DecodeMono16("sound/click.wav");
	ASSERT_FALSE(click.empty());
	const int64_t before = std::max<int64_t>(GetFileSize(output), 0);
	player->Play(first);
	ASSERT_TRUE(WaitForFileSize(output, before + static_cast<int64_t>(click.size()) * 4 + 4 * 256 * 4));
	EXPECT_GE(FindSequence(ReadSamples(output), ToStereo(click)), 0);
}

TEST_F(SoundConfiguration, WithSoundOffEveryNameStillResolves)
{
	std::filesystem::current_path(ZORV_DATA);
	ReleaseSound();
	const int first = GetNextSoundIndex();
	CLogCapture log;
	ASSERT_TRUE(LoadSoundDefinitions());
	EXPECT_EQ(GetNextSoundIndex(), first + GAME_SOUND_COUNT);
	for (const char* name : GAME_SOUNDS)
		EXPECT_GE(GetSoundIndex(name, false), 0) << name;
	// With sound off nothing is loaded and nothing claims it was; nor is it an error of
	// the files.
	EXPECT_FALSE(log.Contains("Loaded sound"));
	EXPECT_TRUE(log.GetAllText(LOG_ERROR).IsEmpty()) << log.GetAllText(LOG_ERROR).GetCharPtr();
	GetSound()->PlayByName("click");
	EXPECT_FALSE(GetSound()->IsPlayingByName("click"));
}

TEST_F(SoundConfiguration, SoundFilesComeFromTheGameOrTheMod)
{
	std::filesystem::current_path(m_Folder.GetPath());
	EXPECT_EQ(ResolveSoundFile("a.wav"), "sound/a.wav");  // no folder settings yet

	Write("sound/a.wav", MakeWave16(22050, 1, {100, 100}));
	Write("sound/b.wav", MakeWave16(22050, 1, {200, 200}));
	Write("mod/extending/sound/a.wav", MakeWave16(22050, 1, {300, 300}));
	Write("mod/extending.mod", "name = \"Extending\"\nextend = sound\n");
	Write("mod/replacing.mod", "name = \"Replacing\"\nreplace = sound\n");

	CDirectorySettings* settings = CDirectorySettings::Create();
	EXPECT_EQ(ResolveSoundFile("a.wav"), "sound/a.wav");
	ASSERT_TRUE(settings->LoadMod("extending"));
	EXPECT_EQ(ResolveSoundFile("a.wav"), "mod/extending/sound/a.wav");
	EXPECT_EQ(ResolveSoundFile("b.wav"), "sound/b.wav");

	// Loading through the game's player: the mod's copy of one file, the game's other.
	auto* player = MakePausedPlayer();
	SetSound(player);
	const int first = GetNextSoundIndex();
	const std::string tag = "SoundConfiguration.mod" + std::to_string(first) + ".";
	CLogCapture log;
	CMemorySource source(tag + "a = { file = \"a.wav\" }\n" + tag + "b = { file = \"b.wav\" }\n" + tag +
	                     "nofile = { volume = 1 }\n");
	player->LoadSounds(source.Reader());
	EXPECT_EQ(GetSoundIndex(CString(tag + "nofile"), false), first + 2);
	EXPECT_TRUE(log.Contains("Couldn't load file: "));
	const int a = GetSoundIndex(CString(tag + "a"), false);
	const int b = GetSoundIndex(CString(tag + "b"), false);
	std::vector<int16_t> out(2);
	player->Play(a);
	player->Mix(out.data(), 1);
	EXPECT_EQ(out, (std::vector<int16_t>{300, 300}));
	player->Stop(a);
	player->Play(b);
	player->Mix(out.data(), 1);
	EXPECT_EQ(out, (std::vector<int16_t>{200, 200}));

	// A mod that replaces the folder supplies every file, present or not.
	CDirectorySettings::Create();
	ASSERT_TRUE(CDirectorySettings::GetInstance()->LoadMod("replacing"));
	EXPECT_EQ(ResolveSoundFile("a.wav"), "mod/replacing/sound/a.wav");
	EXPECT_EQ(ResolveSoundFile("b.wav"), "mod/replacing/sound/b.wav");
}

TEST_F(SoundConfiguration, AMissingDefinitionFileLeavesTheGameSilentButRunning)
{
	std::filesystem::current_path(m_Folder.GetPath());
	CLogCapture log;
	EXPECT_FALSE(LoadSoundDefinitions());
	EXPECT_TRUE(log.Contains("sound.sfx"));
}

TEST_F(SoundConfiguration, TheGameSoundFollowsTheMasterVolume)
{
	std::unique_ptr<CSound> off(CreateGameSound(-1.0f));
	EXPECT_NE(dynamic_cast<CNullSound*>(off.get()), nullptr);
	std::unique_ptr<CSound> on(CreateGameSound(0.0f));
	EXPECT_NE(dynamic_cast<CKyvSdlSound*>(on.get()), nullptr);
	on.reset();
	CAudioDriver missing("nosuchdriver");
	std::unique_ptr<CSound> noDevice(CreateGameSound(1.0f));
	EXPECT_NE(dynamic_cast<CNullSound*>(noDevice.get()), nullptr);
}
