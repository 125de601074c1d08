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
#include "sound/sdlmusic.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <typeinfo>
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
	"land_combat_1", "land_combat_2", "land_combat_3", "land_combat_4", "land_combat_5", "land_combat_6",
	"naval_combat_1", "naval_combat_2", "naval_combat_3", "air_combat_1", "air_combat_2", "bomb_1", "bomb_2", "bomb_3",
};
// The tests expect loading the bundled definitions to raise the next sound index by exactly this
// number, so a definition added to or removed from the data needs the same change in the list
// above.
constexpr int GAME_SOUND_COUNT = static_cast<int>(std::size(GAME_SOUNDS));

// Gives an empty vector when the file cannot be parsed or decoded, so callers check for that
// before using the samples. The file's bytes are kept until decoding is done, because the parser
// hands back only a raw pointer to the samples.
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
		// The tests change the working folder, which belongs to the whole process, because sound
		// paths are relative to it.
		m_PreviousFolder = std::filesystem::current_path();
	}
	void TearDown() override
	{
		// This runs before the fixture's members are destroyed, so the player is released while
		// the audio driver setting and the system interface still exist.
		ReleaseSound();
		CDirectorySettings::DestroyInstance();
		std::filesystem::current_path(m_PreviousFolder);
		// m_System is a member and ends with the fixture, so the global pointer to it is cleared
		// last, after the releases above.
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
		// A running device would draw samples on SDL's audio thread, perhaps between a test's Play
		// and Mix, and the exact values could no longer be compared.
		options.startPaused = true;
		return new CKyvSdlSound(options);
	}

	CPosixSystemInterface m_System;
	CTempFolder m_Folder;
	// SDL's dummy driver accepts sound and discards it, so the tests need no sound card.
	CAudioDriver m_Driver{"dummy"};
	std::filesystem::path m_PreviousFolder;
};

TEST_F(SoundConfiguration, TheBundledDefinitionsPlayThroughTheAudioDevice)
{
	std::filesystem::current_path(ZORV_DATA);
	const std::string output = m_Folder / "effects.raw";
	// SDL's disk driver writes the device's output to a file, which lets the test search for what
	// was really played. It must be chosen before the player below opens its device.
	CAudioDriver disk("disk", output);
	SSdlSoundOptions options;
	options.frequency = 22050;
	options.bufferFrames = 256;
	auto* player = new CKyvSdlSound(options);
	SetSound(player);
	ASSERT_TRUE(player->HasDevice());

	// Sound indexes run on through the whole process, so the test measures from here instead of
	// assuming that the first definition gets 0.
	const int first = GetNextSoundIndex();
	CLogCapture log;
	ASSERT_TRUE(LoadSoundDefinitions());
	EXPECT_EQ(GetNextSoundIndex(), first + GAME_SOUND_COUNT);
	EXPECT_FALSE(log.Contains("Couldn't load file"));
	EXPECT_FALSE(log.Contains("Error"));
	for (const char* name : GAME_SOUNDS)
		EXPECT_GE(GetSoundIndex(name, false), 0) << name;
	// A name can resolve with no samples behind it, as the test with sound off shows, so the
	// player's own entry is checked separately.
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
	// The device is already writing, so only growth from this point counts. The lower bound of 0
	// keeps a negative size from reducing the amount waited for.
	const int64_t before = std::max<int64_t>(GetFileSize(output), 0);
	player->Play(first);
	// Each mono sample takes 4 bytes in the output, two channels of 2 bytes. The extra 4 * 256 * 4
	// = 4096 bytes are four buffers, room for a sound that starts a little after Play.
	ASSERT_TRUE(WaitForFileSize(output, before + static_cast<int64_t>(click.size()) * 4 + 4 * 256 * 4));
	// The position at which the click begins in the output is not known, so it is searched for
	// anywhere in the file.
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
	// GetSound still gives an object that can be called after the release, so game code needs no
	// check for sound being off; playing simply has no effect.
	GetSound()->PlayByName("click");
	EXPECT_FALSE(GetSound()->IsPlayingByName("click"));
}

TEST_F(SoundConfiguration, SoundFilesComeFromTheGameOrTheMod)
{
	std::filesystem::current_path(m_Folder.GetPath());
	EXPECT_EQ(ResolveSoundFile("a.wav"), "sound/a.wav");  // no folder settings yet

	// Each file holds one constant value, so the mixed output tells which file was loaded: 100 or
	// 200 from the game's folder, 300 from the mod's.
	Write("sound/a.wav", MakeWave16(22050, 1, {100, 100}));
	Write("sound/b.wav", MakeWave16(22050, 1, {200, 200}));
	Write("mod/extending/sound/a.wav", MakeWave16(22050, 1, {300, 300}));
	Write("mod/extending.mod", "name = \"Extending\"\nextend = sound\n");
	Write("mod/replacing.mod", "name = \"Replacing\"\nreplace = sound\n");

	CDirectorySettings* settings = CDirectorySettings::Create();
	EXPECT_EQ(ResolveSoundFile("a.wav"), "sound/a.wav");
	ASSERT_TRUE(settings->LoadMod("extending"));
	EXPECT_EQ(ResolveSoundFile("a.wav"), "mod/extending/sound/a.wav");
	// The extending mod has no b.wav, so the search falls back to the game's folder.
	EXPECT_EQ(ResolveSoundFile("b.wav"), "sound/b.wav");

	// Loading through the game's player: the mod's copy of one file, the game's other.
	auto* player = MakePausedPlayer();
	SetSound(player);
	const int first = GetNextSoundIndex();
	// The running index makes these names unique within the process, so they cannot meet names
	// that another test or a repeated run has registered.
	const std::string tag = "SoundConfiguration.mod" + std::to_string(first) + ".";
	CLogCapture log;
	CMemorySource source(tag + "a = { file = \"a.wav\" }\n" + tag + "b = { file = \"b.wav\" }\n" + tag +
	                     "nofile = { volume = 1 }\n");
	player->LoadSounds(source.Reader());
	// A definition without a file still takes its index, here the third, so the numbering of the
	// sounds does not depend on which files load.
	EXPECT_EQ(GetSoundIndex(CString(tag + "nofile"), false), first + 2);
	EXPECT_TRUE(log.Contains("Couldn't load file: "));
	const int a = GetSoundIndex(CString(tag + "a"), false);
	const int b = GetSoundIndex(CString(tag + "b"), false);
	// Room for one stereo frame. The mono sample goes to both channels, which is why both values
	// are expected to be the same.
	std::vector<int16_t> out(2);
	player->Play(a);
	player->Mix(out.data(), 1);
	EXPECT_EQ(out, (std::vector<int16_t>{300, 300}));
	// Only one of the two frames of a has been mixed. Left playing, its second would be added to
	// the first frame of b.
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
	// The temporary folder holds no definition file, so loading must fail, and the log must name
	// the file that was wanted.
	std::filesystem::current_path(m_Folder.GetPath());
	CLogCapture log;
	EXPECT_FALSE(LoadSoundDefinitions());
	EXPECT_TRUE(log.Contains("sound.sfx"));
}

namespace
{
// The players the set-up makes, recording what it asks of them.
struct SRecorded
{
	int soundsMade = 0;
	int musicMade = 0;
	// No case sets a volume or time of -1, so a field still at -1 shows that the call never came.
	float effects = -1.0f;
	float music = -1.0f;
	float now = -1.0f;
	std::vector<std::string> opened;
	int played = 0;
	bool noDevice = false;
};
// The makers are plain function pointers and carry no state of their own, so the record has to be
// global. Each case starts by resetting it.
SRecorded g_Recorded;

// Derives from the null player, so a dynamic_cast to CNullSound succeeds for it as well; telling
// the two apart takes an exact typeid comparison.
class CRecordingSetUpSound : public CNullSound
{
public:
	void SetEffectsVolume(float volume) override { g_Recorded.effects = volume; }
	void Update(float now) override { g_Recorded.now = now; }
};
class CRecordingSetUpMusic : public CNullMusic
{
public:
	bool Open(const CString& file) override
	{
		g_Recorded.opened.push_back(file.GetStdString());
		return true;
	}
	bool Play() override
	{
		++g_Recorded.played;
		return true;
	}
	bool SetVolume(float volume) override
	{
		g_Recorded.music = volume;
		return true;
	}
};
CSound* MakeRecordingSound()
{
	// Counted before the device is considered, so an attempt that gives no player still shows in
	// the record.
	++g_Recorded.soundsMade;
	return g_Recorded.noDevice ? nullptr : new CRecordingSetUpSound;
}
CMusic* MakeRecordingMusic()
{
	++g_Recorded.musicMade;
	return new CRecordingSetUpMusic;
}
constexpr SSoundMakers RECORDING_MAKERS{&MakeRecordingSound, &MakeRecordingMusic};
}  // namespace

TEST_F(SoundConfiguration, TheSetUpFollowsTheMasterVolume)
{
	const CString disabled("Sound disabled (mastervolume is set to a negative value in settings.txt).");
	const CString noCard("Failed to initialize sound. Sound card not installed.");
	struct SCase
	{
		float master, music, effects;
		bool noDevice;
		bool silent;        // both players the null forms, none made
		float musicVolume;  // applied to the music player made
		float effectsVolume;
		bool titleMusic;
		bool disabledLine, noCardLine;
	};
	// Volumes come in as percentages and are multiplied: master 50 with music 80 gives 0.5 * 0.8 =
	// 0.4, and with effects 100 gives 0.5. A negative master makes no players at all, while 0
	// makes both but starts no title music. In the last case the sound maker fails, yet the music
	// still gets 1.0 * 0.3 = 0.3.
	const SCase cases[] = {
	    {-1.0f, 80.0f, 100.0f, false, true, 0.0f, 0.0f, false, true, false},
	    {50.0f, 80.0f, 100.0f, false, false, 0.4f, 0.5f, true, false, false},
	    {0.0f, 80.0f, 100.0f, false, false, 0.0f, 0.0f, false, false, false},
	    {100.0f, 30.0f, 60.0f, true, false, 0.3f, 0.0f, true, false, true},
	};
	for (const SCase& entry : cases)
	{
		SCOPED_TRACE(entry.master);
		g_Recorded = SRecorded();
		g_Recorded.noDevice = entry.noDevice;
		CLogCapture log;
		SetUpSoundAndMusic(entry.master, entry.music, entry.effects, 12.5f, RECORDING_MAKERS);
		EXPECT_EQ(log.GetAllText(LOG_SETUP).Find(disabled) >= 0, entry.disabledLine);
		EXPECT_EQ(log.GetAllText(LOG_SETUP).Find(noCard) >= 0, entry.noCardLine);
		if (entry.silent)
		{
			EXPECT_EQ(g_Recorded.soundsMade + g_Recorded.musicMade, 0);
			EXPECT_NE(dynamic_cast<CNullSound*>(GetSound()), nullptr);
			EXPECT_EQ(typeid(*GetMusic()), typeid(CNullMusic));
			continue;
		}
		EXPECT_FLOAT_EQ(g_Recorded.music, entry.musicVolume);
		// Without a device no recording sound exists to receive the time, so the field keeps its
		// starting value.
		EXPECT_EQ(g_Recorded.now, entry.noDevice ? -1.0f : 12.5f);
		if (entry.noDevice)
			EXPECT_EQ(typeid(*GetSound()), typeid(CNullSound));  // the music stays the real one
		else
			EXPECT_FLOAT_EQ(g_Recorded.effects, entry.effectsVolume);
		EXPECT_NE(dynamic_cast<CRecordingSetUpMusic*>(GetMusic()), nullptr);
		EXPECT_EQ(g_Recorded.opened, entry.titleMusic ? std::vector<std::string>{"music\\titletheme_zorv.mp3"}
		                                               : std::vector<std::string>());
		EXPECT_EQ(g_Recorded.played, entry.titleMusic ? 1 : 0);
	}
	ReleaseMusic();

	// The SDL players: a real sound object on the test's audio driver, the silent one with
	// its Setup line on a driver that does not exist.
	SetUpSoundAndMusic(0.0f, 80.0f, 100.0f, 0.0f);
	// A master volume of 0 is silent but not disabled, so a real sound object is still made.
	EXPECT_NE(dynamic_cast<CKyvSdlSound*>(GetSound()), nullptr);
	ReleaseSound();
	ReleaseMusic();
	{
		// The block limits how long the unknown driver is in force; the players made under it are
		// released before it ends.
		CAudioDriver missing("nosuchdriver");
		CLogCapture log;
		SetUpSoundAndMusic(1.0f, 80.0f, 100.0f, 0.0f);
		EXPECT_EQ(typeid(*GetSound()), typeid(CNullSound));
		EXPECT_TRUE(log.Contains(noCard));
		ReleaseSound();
		ReleaseMusic();
	}
}

TEST_F(SoundConfiguration, TheNamedMusicPiecesOfTheDataOpenAndPlay)
{
	CAudioDriver driver("dummy");
	CSdlMusic player;
	ASSERT_TRUE(player.HasDevice());
	for (const char* name : {"titletheme_zorv.mp3", "victorymarchtolvo.mp3", "diesiraeintro.mp3"})
	{
		// The path is built in full because this test does not change the working folder.
		const std::string path = std::string(ZORV_DATA) + "/music/" + name;
		EXPECT_TRUE(player.Open(CString(path.c_str()))) << name;
		EXPECT_TRUE(player.Play()) << name;
		EXPECT_TRUE(player.IsPlaying()) << name;
		// Stopping here makes the next IsPlaying speak for the next piece and not for this one.
		player.Stop();
	}
}
