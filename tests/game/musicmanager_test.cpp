// The music list: reading songs, picking by chance without repeating the recent ones,
// and the per-frame step that plays them, down to a real audio device.

#include "../engine/audiotesthelpers.h"
#include "defstesthelpers.h"

#include "gamestate/musicmanager.h"
#include "log/logsinks.h"
#include "platform/posixsysteminterface.h"
#include "sound/sdlmusic.h"
#include "triggers/eventscope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace AudioTest;

namespace
{
// Songs one.wav, two.wav ... with the given chance blocks.
std::string SongFile(const std::vector<std::string>& chances)
{
	// The index runs with the chance blocks, so a caller passes at most nine. The largest list in
	// these tests has seven.
	static const char* const NAMES[] = {"one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};
	std::string text;
	for (size_t i = 0; i < chances.size(); ++i)
		text += std::string("song = { name = \"") + NAMES[i] + ".wav\" chance = { " + chances[i] + " } }\n";
	return text;
}

void LoadText(CMusicManager& manager, const std::string& text)
{
	CMemorySource source(text, false, "songs.txt");
	manager.Load(source.Reader());
}

// Records what the music step asks of the player.
class CRecordingMusic : public CNullMusic
{
public:
	bool Open(const CString& file) override
	{
		// Keeps the names in the order asked for and reports success, so the music step is not led
		// into a failed open here.
		opened.push_back(file.GetStdString());
		return true;
	}
	bool Play() override
	{
		++plays;
		playing = true;
		return true;
	}
	bool IsPlaying() override { return playing; }
	// The answer stays as the test last set it. While it is true, each poll reports an ended
	// piece, so a test makes one step per change.
	bool PollEnded() override { return ended; }

	std::vector<std::string> opened;
	int plays = 0;
	bool playing = false;
	bool ended = false;
};
} // namespace

// The songs are found relative to the working directory, which is process-wide. A test may
// therefore change it freely: the fixture remembers the old one and puts it back after each test.
class MusicManager : public ::testing::Test
{
protected:
	void SetUp() override
	{
		SetSystemInterface(&m_System);
		m_PreviousFolder = std::filesystem::current_path();
		// With a set seed the draws are the same in each run, so a failing sequence of picks can
		// be repeated.
		m_Manager.SetSeed(12345);
	}
	void TearDown() override
	{
		// A player passed to SetMusic comes from new and is deleted by no test; it is released
		// here, while the system interface is still set.
		ReleaseMusic();
		std::filesystem::current_path(m_PreviousFolder);
		SetSystemInterface(nullptr);
	}

	// Goes through PickNextSong, so each pick also enters the manager's list of recent songs and
	// narrows the following ones.
	std::vector<std::string> Pick(int count)
	{
		std::vector<std::string> picks;
		for (int i = 0; i < count; ++i)
			picks.push_back(m_Manager.PickNextSong(m_Scope).GetStdString());
		return picks;
	}

	CPosixSystemInterface m_System;
	CMusicManager m_Manager;
	CEventScope m_Scope{0};
	std::filesystem::path m_PreviousFolder;
};

TEST_F(MusicManager, ReadsEverySongFileOfTheMusicFolder)
{
	std::filesystem::current_path(ZORV_DATA);
	// Set up before the load, so that the load's own lines are captured.
	CLogCapture log;
	EXPECT_EQ(m_Manager.LoadFolder(), 2);
	ASSERT_GE(m_Manager.GetSongCount(), 7);
	EXPECT_TRUE(log.Contains("Loaded 4 songs."));
	EXPECT_TRUE(log.Contains("Loaded 8 songs."));
	EXPECT_FALSE(log.Contains("Error"));
	// The songs are read before the map: their province ids are not checked against it.
	EXPECT_FALSE(log.Contains("names no province")) << log.GetAllText();
	// Sorted listing: "more_songs.txt" before "songs.txt".
	EXPECT_EQ(m_Manager.GetSong(0).GetName(), "quiet_front.wav");
	EXPECT_EQ(m_Manager.GetSong(3).GetName(), "open_sea.wav");  // a bare word
	// Indices run on across the files: the first file listed gives songs 0 to 3, so the second
	// begins at 4.
	EXPECT_EQ(m_Manager.GetSong(4).GetName(), "morning_parade.wav");
	for (int i = 0; i < m_Manager.GetSongCount(); ++i)
	{
		const std::string name = m_Manager.GetSong(i).GetName().GetStdString();
		EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path("music") / name)) << name;
	}
}

TEST_F(MusicManager, ReadsSongsAndPassesOverOtherKeys)
{
	CLogCapture log;
	LoadText(m_Manager, "version = 3\n"
	                    "song = { name = bare_word.ogg tempo = { fast = yes } chance = { months = 2 } }\n"
	                    "playlist = { song = { name = \"hidden.ogg\" } }\n"
	                    "song = { chance = { factor = 4 modifier = { factor = 0.5 } } name = \"Quoted Name.ogg\" }\n");
	// The playlist block is passed over whole, so the song nested in it does not count, and inside
	// a song the keys may come in either order.
	ASSERT_EQ(m_Manager.GetSongCount(), 2);
	EXPECT_EQ(m_Manager.GetSong(0).GetName(), "bare_word.ogg");
	// A month counts as 30 days: months = 2 gives 60.
	EXPECT_EQ(m_Manager.GetSong(0).GetChance().GetBase(), 60);
	EXPECT_EQ(m_Manager.GetSong(1).GetName(), "Quoted Name.ogg");
	// The modifier has no condition and so applies: 4 x 0.5 = 2, which is 2000 in thousandths.
	EXPECT_EQ(m_Manager.GetSong(1).GetChance().GetMeanTime(m_Scope).GetRaw(), 2000);
	EXPECT_TRUE(log.Contains("Loaded 2 songs."));
	EXPECT_FALSE(log.Contains("Error"));
}

TEST_F(MusicManager, NeverRepeatsOneOfTheLastSix)
{
	std::filesystem::current_path(ZORV_DATA);
	m_Manager.LoadFolder();
	std::deque<std::string> recent;
	std::map<std::string, int> counts;
	for (const std::string& pick : Pick(300))
	{
		ASSERT_EQ(pick.rfind("music\\", 0), 0u) << pick;
		EXPECT_EQ(std::find(recent.begin(), recent.end(), pick), recent.end()) << pick;
		recent.push_back(pick);
		// Six names are kept, so a song may come back on the seventh pick after it at the
		// earliest.
		if (recent.size() > 6)
			recent.pop_front();
		++counts[pick];
	}
	EXPECT_EQ(m_Manager.GetRecentSongs().GetSize(), 6);
	// In 300 draws each loaded song must have come up at least once, so none is shut out by the
	// rule about recent songs.
	EXPECT_EQ(counts.size(), static_cast<size_t>(m_Manager.GetSongCount()));
}

TEST_F(MusicManager, AFewSongsKeepPlayingWithoutRepeatingTheLatest)
{
	// Up to seven songs are tried because with seven, and six of them recent, exactly one is left
	// to pick.
	for (int songs = 1; songs <= 7; ++songs)
	{
		CMusicManager manager;
		manager.SetSeed(static_cast<uint32_t>(songs));
		LoadText(manager, SongFile(std::vector<std::string>(static_cast<size_t>(songs), "factor = 1")));
		std::vector<std::string> picks;
		for (int i = 0; i < 4 * songs; ++i)
			picks.push_back(manager.PickNextSong(m_Scope).GetStdString());
		for (size_t i = 0; i < picks.size(); ++i)
		{
			ASSERT_FALSE(picks[i].empty()) << songs << " songs, pick " << i;
			// Every window of min(n, 7) picks holds different songs.
			const size_t window = static_cast<size_t>(std::min(songs, 7));
			if (i + 1 >= window)
			{
				// The window ends with pick i. With 3 songs and i = 4 it holds picks 2, 3 and 4.
				const std::set<std::string> distinct(picks.begin() + static_cast<long>(i + 1 - window), picks.begin() + static_cast<long>(i + 1));
				EXPECT_EQ(distinct.size(), window) << songs << " songs, pick " << i;
			}
		}
	}
}

TEST_F(MusicManager, ASongWithoutChanceIsNeverPicked)
{
	// Songs one, four and six stay in the draw. Two has a factor of 0, three comes to 3 x 0 = 0
	// and five is negative.
	LoadText(m_Manager, SongFile({"factor = 1", "factor = 0", "factor = 3 modifier = { factor = 0 }", "factor = 2",
	                              "factor = -5", "factor = 1"}));
	for (const std::string& pick : Pick(60))
	{
		EXPECT_NE(pick, "music\\two.wav");
		EXPECT_NE(pick, "music\\three.wav");
		EXPECT_NE(pick, "music\\five.wav");
		EXPECT_FALSE(pick.empty());
	}

	// With no song that can be drawn, or no songs at all, the pick is an empty name and the call
	// still returns.
	CMusicManager silent;
	LoadText(silent, SongFile({"factor = 0", "days = 0"}));
	EXPECT_EQ(silent.PickNextSong(m_Scope), "");
	CMusicManager empty;
	EXPECT_EQ(empty.PickNextSong(m_Scope), "");
}

TEST_F(MusicManager, TheMusicStepPlaysTheNextSongWhenThePieceEnds)
{
	auto* music = new CRecordingMusic;
	SetMusic(music);
	m_Manager.UpdateMusic(m_Scope);  // no songs: nothing is asked
	EXPECT_TRUE(music->opened.empty());

	LoadText(m_Manager, SongFile({"factor = 1", "factor = 1"}));
	CLogCapture log;
	m_Manager.UpdateMusic(m_Scope);
	ASSERT_EQ(music->opened.size(), 1u);
	EXPECT_EQ(music->plays, 1);
	EXPECT_TRUE(log.Contains(CString("new song " + music->opened[0])));
	EXPECT_EQ(log.GetAllText(LOG_GAME).Find("new song music\\"), 0);

	m_Manager.UpdateMusic(m_Scope);  // still playing
	EXPECT_EQ(music->opened.size(), 1u);
	music->ended = true;
	m_Manager.UpdateMusic(m_Scope);
	ASSERT_EQ(music->opened.size(), 2u);
	// Of two songs the one just played is barred, so the second pick must be the other.
	EXPECT_NE(music->opened[1], music->opened[0]);
	EXPECT_EQ(music->plays, 2);
}

TEST_F(MusicManager, MusicPlaysFromTheDataFolder)
{
	std::filesystem::current_path(ZORV_DATA);
	CTempFolder folder;
	const std::string output = folder / "music.raw";
	// SDL's disk driver writes the samples to a file instead of a sound card, so the test can read
	// what would be heard.
	CAudioDriver disk("disk", output);
	SSdlMusicOptions options;
	options.bufferFrames = 512;
	auto* player = new CSdlMusic(options);
	SetMusic(player);
	ASSERT_TRUE(player->HasDevice());
	ASSERT_GE(m_Manager.LoadFolder(), 1);

	CLogCapture log;
	m_Manager.UpdateMusic(m_Scope);
	EXPECT_TRUE(player->IsPlaying());
	EXPECT_EQ(player->GetCurrentFile().Find("music\\"), 0);
	EXPECT_FALSE(log.Contains("Failed to read musicfile"));
	EXPECT_TRUE(log.Contains(CString("new song ") + player->GetCurrentFile()));
	EXPECT_FALSE(player->PollEnded());

	// The song is heard: the device's output holds more than silence.
	bool heard = false;
	// Looks at 64 KB first and doubles up to 1 MB, five looks at most, because a song may open
	// quietly. The first loud sample ends the search.
	for (int64_t size = 64 * 1024; !heard && size <= 1024 * 1024; size *= 2)
	{
		ASSERT_TRUE(WaitForFileSize(output, size));
		for (int16_t sample : ReadSamples(output))
			heard = heard || std::abs(sample) > 1000;
	}
	EXPECT_TRUE(heard);
}
