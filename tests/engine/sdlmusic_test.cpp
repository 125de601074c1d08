// The SDL music player: volume levels, opening files, the play/pause/stop states, the
// end of a piece, the shared playlist, and the silent forms.

#include "audiotesthelpers.h"
#include "../common/logcapture.h"

#include "log/logsinks.h"
#include "sound/sdlmusic.h"
#include "sound/sdlsound.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace AudioTest;

// Gives the tests a scratch folder, a quiet audio driver and small tone files, so that a real
// player can be taken through opening, playing, pausing and ending a piece. A test writes its
// piece, makes the player, opens the path and starts it; the end is found by polling. Players are
// locals of the test bodies, so they are gone before the driver and the folder held here. A test
// that needs another driver sets it up ahead of its player.
class SdlMusic : public ::testing::Test
{
protected:
	// A short tone of the given length.
	std::string AddPiece(const std::string& name, double seconds)
	{
		std::vector<int16_t> samples;
		// Truncated to whole frames: 5.0 seconds make 110250 frames, 0.05 seconds 1102.
		const int count = static_cast<int>(seconds * 22050);
		for (int i = 0; i < count; ++i)
			samples.push_back(static_cast<int16_t>(std::lround(6000.0 * std::sin(i * 0.1))));
		const std::string path = m_Folder / name;
		WriteFile(path, MakeWave16(22050, 1, samples));
		return path;
	}

	static std::unique_ptr<CSdlMusic> MakePlayer()
	{
		SSdlMusicOptions options;
		options.bufferFrames = 512;
		auto player = std::make_unique<CSdlMusic>(options);
		// EXPECT, because gtest's ASSERT macros cannot stand in a function that returns a value;
		// the caller gets the player even when this check fails.
		EXPECT_TRUE(player->HasDevice());
		return player;
	}

	// Polls the player until the piece has ended; false after the limit.
	static bool WaitForEnd(CSdlMusic& player, double limitSeconds = 10.0)
	{
		const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
		// The poll comes before the deadline check, so the player is asked at least once however
		// short the limit is.
		while (!player.PollEnded())
		{
			if (std::chrono::steady_clock::now() > deadline)
				return false;
			std::this_thread::yield();
		}
		return true;
	}

	CTempFolder m_Folder;
	CAudioDriver m_Driver{"dummy"};
};

TEST_F(SdlMusic, VolumeBecomesAFourthRootLevel)
{
	// The level is (volume^(1/4) - 1) * 10000: 0.0625 has the fourth root 0.5 and gives -5000, 0.5
	// has 0.8409 and gives -1591. Volumes outside 0 to 1 end at the nearer limit.
	const struct
	{
		float volume;
		int level;
	} cases[] = {{1.0f, 0}, {0.0f, -10000}, {0.5f, -1591}, {0.0625f, -5000}, {2.0f, 0}, {-1.0f, -10000}};
	for (const auto& test : cases)
		EXPECT_EQ(MusicVolumeToLevel(test.volume), test.level) << test.volume;

	auto player = MakePlayer();
	EXPECT_EQ(player->GetVolumeLevel(), 0);
	EXPECT_TRUE(player->SetVolume(0.5f));
	EXPECT_EQ(player->GetVolumeLevel(), -1591);
	EXPECT_TRUE(player->SetVolume(0.0f));
	EXPECT_EQ(player->GetVolumeLevel(), -10000);
	// Levels run from -10000 to 0. One outside is refused, not clamped, and the level set before
	// stays.
	EXPECT_FALSE(player->SetVolumeLevel(1));
	EXPECT_FALSE(player->SetVolumeLevel(-10001));
	EXPECT_EQ(player->GetVolumeLevel(), -10000);
	EXPECT_TRUE(player->SetVolumeLevel(-300));
	EXPECT_EQ(player->GetVolumeLevel(), -300);
}

TEST_F(SdlMusic, OpenReportsAFileItCannotPlay)
{
	auto player = MakePlayer();
	const std::string piece = AddPiece("Piece.wav", 0.2);
	WriteFile(m_Folder / "broken.wav", "RIFF\x04\x00\x00\x00WAVE");
	CLogCapture log;
	EXPECT_FALSE(player->Open(CString(m_Folder / "missing.wav")));
	EXPECT_TRUE(log.Contains(CString("Failed to read musicfile " + m_Folder / "missing.wav")));
	EXPECT_FALSE(player->Open(CString(m_Folder / "broken.wav")));
	// The name is kept although opening failed.
	EXPECT_EQ(player->GetCurrentFile(), CString(m_Folder / "broken.wav"));

	// Either separator, and any letter case, as data files write names.
	std::string written = m_Folder / "PIECE.WAV";
	// Changes just the last separator, so the scratch folder's own path stays as the disc has it.
	written.replace(written.rfind('/'), 1, "\\");
	EXPECT_TRUE(player->Open(CString(written)));
	// The name is kept as the caller wrote it, not as it was found on the disc.
	EXPECT_EQ(player->GetCurrentFile(), CString(written));

	// A piece that failed to open counts as ended while the player plays, so the next
	// one is picked.
	player->Play();
	EXPECT_FALSE(player->Open(CString(m_Folder / "missing.wav")));
	EXPECT_TRUE(player->PollEnded());
}

TEST_F(SdlMusic, StatesFollowPlayPauseAndStop)
{
	auto player = MakePlayer();
	// Five seconds, so that the piece does not run out while the states are checked.
	ASSERT_TRUE(player->Open(CString(AddPiece("long.wav", 5.0))));
	EXPECT_EQ(CMusic::GetMusicState(), MUSIC_STOPPED);
	EXPECT_FALSE(player->IsPlaying());
	EXPECT_FALSE(player->PollEnded());

	EXPECT_TRUE(player->Play());
	EXPECT_EQ(CMusic::GetMusicState(), MUSIC_PLAYING);
	EXPECT_TRUE(player->IsPlaying());
	// Play on a piece that already plays succeeds and changes nothing the test can see.
	EXPECT_TRUE(player->Play());
	EXPECT_FALSE(player->PollEnded());

	EXPECT_TRUE(player->TogglePause());
	EXPECT_EQ(CMusic::GetMusicState(), MUSIC_PAUSED);
	EXPECT_FALSE(player->IsPlaying());
	EXPECT_FALSE(player->PollEnded());
	EXPECT_TRUE(player->TogglePause());
	EXPECT_EQ(CMusic::GetMusicState(), MUSIC_PLAYING);

	EXPECT_TRUE(player->Stop());
	EXPECT_EQ(CMusic::GetMusicState(), MUSIC_STOPPED);
	// A stop asked for by the caller is not an end of the piece, so polling does not report one.
	EXPECT_FALSE(player->PollEnded());
	EXPECT_TRUE(player->Stop());
	// Playing after a stop starts the piece again.
	EXPECT_TRUE(player->Play());
	EXPECT_FALSE(player->PollEnded());
}

TEST_F(SdlMusic, APieceIsHeardAndItsEndIsPolled)
{
	const std::string output = m_Folder / "music.raw";
	// Replaces the dummy driver before the player opens its device; SDL's disk driver writes what
	// would be heard to the output file.
	CAudioDriver disk("disk", output);
	CLogCapture log;
	auto player = MakePlayer();
	EXPECT_TRUE(log.Contains("Init Music"));
	EXPECT_TRUE(log.Contains("Graph done 0"));
	ASSERT_TRUE(player->Open(CString(AddPiece("short.wav", 0.1))));
	ASSERT_TRUE(player->Play());
	ASSERT_TRUE(WaitForEnd(*player));

	// The piece ended while the state stays playing until something else is opened.
	EXPECT_TRUE(player->IsPlaying());
	// The tone peaks at 6000, so a limit of 1000 tells it from silence without depending on exact
	// sample values.
	bool heard = false;
	for (int16_t sample : ReadSamples(output))
		heard = heard || std::abs(sample) > 1000;
	EXPECT_TRUE(heard);

	// A paused piece never reports its end.
	ASSERT_TRUE(player->Open(CString(AddPiece("other.wav", 0.05))));
	// No Play stands between Open and this pause, yet the piece must run to its end after the
	// second toggle.
	EXPECT_TRUE(player->TogglePause());
	EXPECT_FALSE(player->PollEnded());
	EXPECT_TRUE(player->TogglePause());
	EXPECT_TRUE(WaitForEnd(*player));
}

TEST_F(SdlMusic, PlayNextWalksTheSharedPlaylist)
{
	auto player = MakePlayer();
	CFileList list;
	list.SetFolder(CString(m_Folder.GetPath().string() + "/"));
	for (const char* name : {"a.wav", "b.wav", "c.wav"})
	{
		AddPiece(name, 0.05);
		list.AddFile(name);
	}
	// With an empty list there is no piece to pick: both calls return and no file becomes the
	// current one.
	player->SetFileList(CFileList());
	player->PlayNext();
	player->PlayFirst();
	EXPECT_TRUE(player->GetCurrentFile().IsEmpty());

	player->SetFileList(list);
	std::vector<std::string> opened;
	// PlayNext steps before it opens: from position 0 the first call gives b.wav, and a.wav comes
	// after the wrap.
	for (int i = 0; i < 4; ++i)
	{
		player->PlayNext();
		const std::string file = player->GetCurrentFile().GetStdString();
		// Keeps the five characters of "b.wav"; a shorter name would make substr throw.
		opened.push_back(file.substr(file.size() - 5));
	}
	EXPECT_EQ(opened, (std::vector<std::string>{"b.wav", "c.wav", "a.wav", "b.wav"}));
	// Goes back to entry 0 from b.wav, where the walk ended.
	player->PlayFirst();
	EXPECT_EQ(player->GetCurrentFile(), list.GetPath(0));
}

TEST_F(SdlMusic, BalanceIsKeptWithinRange)
{
	auto player = MakePlayer();
	EXPECT_EQ(player->GetBalance(), 0);
	EXPECT_TRUE(player->SetBalance(-3000));
	EXPECT_EQ(player->GetBalance(), -3000);
	EXPECT_TRUE(player->SetBalance(10000));
	// Both limits are about refusal: 10000 is taken, 10001 is not, and the last accepted balance
	// stays.
	EXPECT_FALSE(player->SetBalance(10001));
	EXPECT_FALSE(player->SetBalance(-20000));
	EXPECT_EQ(player->GetBalance(), 10000);
	EXPECT_TRUE(player->SetBalance(0));
}

TEST_F(SdlMusic, WithoutADeviceEverythingAnswersFalse)
{
	// The piece exists, so the failing Open below comes from the absent device and not from the
	// file.
	const std::string piece = AddPiece("piece.wav", 0.05);
	{
		CAudioDriver missing("nosuchdriver");
		CSdlMusic player;
		EXPECT_FALSE(player.HasDevice());
		EXPECT_FALSE(player.Open(CString(piece)));
		EXPECT_FALSE(player.Play());
		EXPECT_FALSE(player.IsPlaying());
		EXPECT_FALSE(player.TogglePause());
		EXPECT_FALSE(player.SetVolume(0.5f));
		EXPECT_EQ(player.GetVolumeLevel(), 0);
		EXPECT_FALSE(player.SetBalance(100));
		EXPECT_FALSE(player.PollEnded());

		std::unique_ptr<CMusic> made(CreateMusicForSettings(1.0f));
		EXPECT_NE(dynamic_cast<CNullMusic*>(made.get()), nullptr);
	}
	// The dummy driver is back here, so it is the negative volume alone that turns the music off.
	std::unique_ptr<CMusic> off(CreateMusicForSettings(-0.5f));
	EXPECT_NE(dynamic_cast<CNullMusic*>(off.get()), nullptr);
	std::unique_ptr<CMusic> on(CreateMusicForSettings(0.5f));
	EXPECT_NE(dynamic_cast<CSdlMusic*>(on.get()), nullptr);
}

// SDL's dummy driver has one output device: the sound effects, opened first, hold it.
// The music then stays off, said once as information, not as an error.
TEST_F(SdlMusic, AOneDeviceDriverHeldByTheSoundsLeavesTheMusicOffWithoutAnError)
{
	CSdlSound sound;
	// Starts after the sound player is made, so the counts below cover what the music player logs.
	CCapturedLog log;
	SSdlMusicOptions options;
	options.bufferFrames = 512;
	CSdlMusic music(options);
	EXPECT_FALSE(music.HasDevice());
	EXPECT_EQ(log.Count(LOG_KERNEL_RELEASE, "Music off: the audio driver's only device plays the sound effects"), 1)
	    << log.GetAllText();
	EXPECT_EQ(log.Lines(LOG_MORVANDELL_ERROR).size(), 0u) << log.GetAllText();
}
