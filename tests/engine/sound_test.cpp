// Sound and music interfaces: the name registry, the base behaviour of CSound and
// CMusic, the do-nothing forms, the process-wide objects, the playlist and the sound
// definitions.

#include "files/reader.h"
#include "log/logsinks.h"
#include "sound/filelist.h"
#include "sound/sound.h"
#include "sound/soundconfigurator.h"

#include "../common/memorysource.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{
// The arguments of one PlayAt call, in the order they were passed.
struct SPlay
{
	int index;
	int loop;
	int level;
	int fourth;
};

// Records what the base behaviour asks of the player.
class CRecordingSound : public CSound
{
public:
	bool Load(int index, const CString& file, bool severalVoices) override
	{
		// Recorded before the result is known, so loads counts attempts, the failed ones included.
		loads.push_back({index, file, severalVoices});
		return loadSucceeds;
	}
	void Release(int) override {}
	// Does not mark the index as playing; a test does that itself through the playing set, which
	// is all that IsPlaying looks at.
	void PlayAt(int index, int loop, int level, int fourth) override { plays.push_back({index, loop, level, fourth}); }
	void Stop(int) override {}
	void FadeOut(int) override {}
	void Pause(int) override {}
	void Resume(int) override {}
	void SetFrequency(int index, int hertz) override { frequencies.emplace_back(index, hertz); }
	void SetPan(int index, int pan) override { pans.emplace_back(index, pan); }
	void SetMasterVolume(float) override {}
	void SetPlayingVolume(int, int) override {}
	void SetEffectsVolume(float) override {}
	void SetSoundVolume(float factor, int index) override { volumes.emplace_back(factor, index); }
	bool IsPlaying(int index) override { return playing.count(index) != 0; }
	bool IsFading(int) override { return false; }
	void Update(float) override {}

	struct SLoad
	{
		int index;
		CString file;
		bool severalVoices;
	};
	std::vector<SLoad> loads;
	std::vector<SPlay> plays;
	std::vector<std::pair<int, int>> frequencies;
	std::vector<std::pair<int, int>> pans;
	std::vector<std::pair<float, int>> volumes;
	std::set<int> playing;
	bool loadSucceeds = true;
	// Points at a flag outside the object, since the object is gone by the time a test wants to
	// read it. Null when nobody watches.
	bool* destroyed = nullptr;

	~CRecordingSound() override
	{
		if (destroyed)
			*destroyed = true;
	}
};

// Restores a do-nothing sound and music object after each test.
class SoundTest : public ::testing::Test
{
protected:
	void TearDown() override
	{
		// Deletes a sound object that a test has installed with SetSound, so such tests need no
		// clean-up of their own. The next GetSound then makes a do-nothing object.
		ReleaseSound();
		ReleaseMusic();
	}
};
} // namespace

TEST_F(SoundTest, NamesAreFoundWithoutRegardToCase)
{
	// The registry outlives the test, so each test uses names that no other one registers.
	RegisterSoundName("SoundTest.click", 5);
	EXPECT_EQ(GetSoundIndex("SoundTest.click", false), 5);
	EXPECT_EQ(GetSoundIndex("SoundTest.Click", false), 5);
	EXPECT_EQ(GetSoundIndex("SOUNDTEST.CLICK", false), 5);
	// The whole name has to match: one letter less or one more is not found and gives -1.
	EXPECT_EQ(GetSoundIndex("SoundTest.clic", false), -1);
	EXPECT_EQ(GetSoundIndex("SoundTest.clicks", false), -1);
}

TEST_F(SoundTest, ADuplicateNameKeepsItsFirstIndexAndIsReported)
{
	RegisterSoundName("SoundTest.bell", 7);
	// Capture begins after the first registration, so the single record expected below can only
	// come from the second one.
	CLogCapture log;
	// Differs in case only and still counts as a duplicate. The index 9 is dropped, and the
	// message quotes the name as given in this call.
	RegisterSoundName("SoundTest.BELL", 9);
	EXPECT_EQ(GetSoundIndex("SoundTest.bell", false), 7);
	ASSERT_EQ(log.GetRecords().size(), 1u);
	EXPECT_EQ(log.GetRecords()[0].category, LOG_MORVANDELL_ERROR);
	EXPECT_EQ(log.GetRecords()[0].text, CString("Duplicate sound: SoundTest.BELL"));
}

TEST_F(SoundTest, AMissingNameIsReportedOnlyWhenAsked)
{
	CLogCapture log;
	EXPECT_EQ(GetSoundIndex("SoundTest.missing", false), -1);
	EXPECT_TRUE(log.GetRecords().empty());
	EXPECT_EQ(GetSoundIndex("SoundTest.missing", true), -1);
	// Two failed lookups but one record: the first call passed false and stayed silent.
	ASSERT_EQ(log.GetRecords().size(), 1u);
	EXPECT_EQ(log.GetRecords()[0].category, LOG_MORVANDELL_ERROR);
	EXPECT_EQ(log.GetRecords()[0].text, CString("Sound SoundTest.missing not found."));
}

TEST_F(SoundTest, PlaysUseTheStoredVolume)
{
	CRecordingSound sound;
	EXPECT_EQ(sound.GetVolume(), 10000);
	sound.Play(3);
	// The level is read when a play starts: index 3 went out at 10000, and index 4 after this line
	// goes out at 4000.
	sound.SetMasterVolumePercent(4000);
	sound.PlayWithLoop(4, 1);
	ASSERT_EQ(sound.plays.size(), 2u);
	EXPECT_EQ(sound.plays[0].index, 3);
	EXPECT_EQ(sound.plays[0].loop, 0);
	EXPECT_EQ(sound.plays[0].level, 10000);
	// The caller of Play gives only an index; loop 0 and 128 for the fourth argument are filled in
	// by the base class.
	EXPECT_EQ(sound.plays[0].fourth, 128);
	EXPECT_EQ(sound.plays[1].loop, 1);
	EXPECT_EQ(sound.plays[1].level, 4000);
}

TEST_F(SoundTest, PlayIfIdleDoesNotRestartAPlayingSound)
{
	CRecordingSound sound;
	sound.playing.insert(2);
	// True means the sound was already playing and was left alone; false means it was idle and has
	// been started. The result is no sign of success.
	EXPECT_TRUE(sound.PlayIfIdle(2));
	EXPECT_TRUE(sound.plays.empty());
	EXPECT_FALSE(sound.PlayIfIdle(6));
	ASSERT_EQ(sound.plays.size(), 1u);
	EXPECT_EQ(sound.plays[0].index, 6);
}

TEST_F(SoundTest, NamedPlaysLookTheNameUp)
{
	RegisterSoundName("SoundTest.horn", 11);
	CRecordingSound sound;
	sound.PlayByName("SoundTest.Horn");
	// From here on index 11 counts as playing. That is why the three calls by name lead to just
	// two recorded plays: one of the two later calls leaves the running sound alone.
	sound.playing.insert(11);
	sound.PlayByName("SoundTest.horn");
	EXPECT_TRUE(sound.IsPlayingByName("SOUNDTEST.HORN"));
	sound.PlayNamed("SoundTest.horn");
	ASSERT_EQ(sound.plays.size(), 2u);
	EXPECT_EQ(sound.plays[0].index, 11);
	EXPECT_EQ(sound.plays[1].index, 11);

	CLogCapture log;
	sound.PlayByName("SoundTest.nothing");
	EXPECT_TRUE(log.Contains("Sound SoundTest.nothing not found."));
	// A name that is not found is reported but still played, as index -1, so every class derived
	// from CSound has to put up with -1 in PlayAt.
	EXPECT_EQ(sound.plays.back().index, -1);
}

TEST_F(SoundTest, RandomPlaysChooseAmongTheirIndices)
{
	CRecordingSound sound;
	std::set<int> heard5, heard2;
	// Enough rounds to hear every index: with an even choice, the chance that one of five never
	// comes up is about 5 x 0.8^300, less than 1e-28.
	for (int i = 0; i < 300; ++i)
	{
		sound.PlayRandom5(10, 11, 12, 13, 14);
		heard5.insert(sound.plays.back().index);
		sound.PlayRandom4(20, 21, 22, 23);
		EXPECT_GE(sound.plays.back().index, 20);
		EXPECT_LE(sound.plays.back().index, 23);
		sound.PlayRandom3(30, 31, 32);
		EXPECT_GE(sound.plays.back().index, 30);
		EXPECT_LE(sound.plays.back().index, 32);
		sound.PlayRandom2(40, 41);
		heard2.insert(sound.plays.back().index);
	}
	// Comparing whole sets checks two things at once: each index is reachable, and none outside
	// the arguments is played. The choices among three and four are checked for their range only.
	EXPECT_EQ(heard5, (std::set<int>{10, 11, 12, 13, 14}));
	EXPECT_EQ(heard2, (std::set<int>{40, 41}));
}

TEST_F(SoundTest, NullSoundDoesNothingButKeepsItsSwitch)
{
	CNullSound sound;
	EXPECT_FALSE(sound.Load(0, "sound/click.wav", true));
	EXPECT_FALSE(sound.IsPlaying(0));
	EXPECT_FALSE(sound.IsFading(0));
	EXPECT_FALSE(sound.PlayIfIdle(0));
	sound.SetMasterVolumePercent(10);
	// The new volume of 10 is ignored and the full 10000 stays. The enabled switch is the one
	// setting this object keeps.
	EXPECT_EQ(sound.GetVolume(), 10000);
	EXPECT_TRUE(sound.IsEnabled());
	sound.SetEnabled(false);
	EXPECT_FALSE(sound.IsEnabled());
}

TEST_F(SoundTest, TheProcessWideSoundIsReplacedAndReleased)
{
	// Starts from nothing installed, so the object that GetSound returns next is one it makes on
	// demand.
	ReleaseSound();
	CSound* first = GetSound();
	ASSERT_NE(dynamic_cast<CNullSound*>(first), nullptr);
	// The object made on demand is kept, so pointers from repeated calls agree until it is
	// replaced or released.
	EXPECT_EQ(GetSound(), first);
	EXPECT_EQ(first->GetVolume(), 10000);
	EXPECT_TRUE(first->IsEnabled());

	bool destroyed = false;
	auto* recording = new CRecordingSound;
	recording->destroyed = &destroyed;
	SetSound(recording);
	EXPECT_EQ(GetSound(), recording);
	// Installing the same object again must not delete it. Releasing the old one without comparing
	// would leave the process with a dangling pointer.
	SetSound(recording);
	EXPECT_FALSE(destroyed);
	ReleaseSound();
	EXPECT_TRUE(destroyed);
	EXPECT_NE(dynamic_cast<CNullSound*>(GetSound()), nullptr);
}

namespace
{
// Lets a test decide when a piece has ended and counts the moves to the next one instead of
// opening files. The using line makes SetMusicState callable from the tests.
class CRecordingMusic : public CNullMusic
{
public:
	bool PollEnded() override { return ended; }
	void PlayNext() override { ++nextCalls; }
	using CMusic::SetMusicState;

	bool ended = false;
	int nextCalls = 0;
};
} // namespace

TEST_F(SoundTest, NullMusicAnswersNothingPlays)
{
	CNullMusic music;
	EXPECT_FALSE(music.Open("music/a.ogg"));
	EXPECT_FALSE(music.Play());
	EXPECT_FALSE(music.Stop());
	EXPECT_FALSE(music.TogglePause());
	EXPECT_FALSE(music.SetVolumeLevel(0));
	EXPECT_FALSE(music.SetVolume(0.5f));
	EXPECT_EQ(music.GetVolumeLevel(), -10000);
	EXPECT_FALSE(music.SetBalance(100));
	EXPECT_EQ(music.GetBalance(), 0);
	EXPECT_FALSE(music.PollEnded());
	EXPECT_FALSE(music.IsPlaying());
	// These two return nothing; it is enough that they can be called without a playlist.
	music.PlayNext();
	music.PlayFirst();
}

TEST_F(SoundTest, ThePlaylistMovesOnWhenAPieceEndsOrNothingPlays)
{
	CRecordingMusic music;
	// The state belongs to the class and not to one player; constructing the player above has set
	// it to stopped.
	EXPECT_EQ(CMusic::GetMusicState(), MUSIC_STOPPED);
	// With the state at stopped, the playlist moves on even though no piece has reported its end.
	music.UpdatePlaylist();
	EXPECT_EQ(music.nextCalls, 1);

	music.SetMusicState(MUSIC_PLAYING);
	// Playing and not ended: the count stays at 1. Once ended is set, the same call raises it to
	// 2.
	music.UpdatePlaylist();
	EXPECT_EQ(music.nextCalls, 1);
	music.ended = true;
	music.UpdatePlaylist();
	EXPECT_EQ(music.nextCalls, 2);

	// A new player starts stopped.
	CNullMusic other;
	// The second player resets the state for the first one as well, since both share it.
	EXPECT_EQ(CMusic::GetMusicState(), MUSIC_STOPPED);
}

TEST_F(SoundTest, EveryPlayerSharesOnePlaylist)
{
	CFileList list;
	list.SetFolder("music/");
	list.AddFile("one.ogg");
	list.AddFile("two.ogg");
	// Moves off position 0, so that the check below can tell whether the position is copied along
	// with the files.
	list.Next();
	CNullMusic music;
	music.SetFileList(list);
	// Added after the list was handed over. The shared list still counts 2 files, so SetFileList
	// takes a copy.
	list.AddFile("three.ogg");

	const CFileList& shared = CMusic::GetSharedFileList();
	EXPECT_EQ(shared.GetCount(), 2);
	EXPECT_EQ(shared.GetPosition(), 1);
	EXPECT_EQ(shared.GetPath(0), CString("music/one.ogg"));
	// The shared list outlives the player, so it is emptied here to keep these files from later
	// tests.
	music.SetFileList(CFileList());
	EXPECT_TRUE(CMusic::GetSharedFileList().IsEmpty());
}

TEST_F(SoundTest, TheProcessWideMusicIsReplacedAndReleased)
{
	ReleaseMusic();
	CMusic* first = GetMusic();
	ASSERT_NE(dynamic_cast<CNullMusic*>(first), nullptr);
	EXPECT_EQ(GetMusic(), first);
	struct CWatchedMusic : CNullMusic
	{
		bool* destroyed = nullptr;
		// Writes without a null check, so the pointer must be set before anything can delete the
		// object.
		~CWatchedMusic() override { *destroyed = true; }
	};
	bool destroyed = false;
	auto* other = new CWatchedMusic;
	other->destroyed = &destroyed;
	SetMusic(other);
	EXPECT_EQ(GetMusic(), other);
	// As with the sound object, installing the current one again must leave it alive.
	SetMusic(other);
	EXPECT_FALSE(destroyed);
	ReleaseMusic();
	EXPECT_TRUE(destroyed);
	EXPECT_NE(dynamic_cast<CNullMusic*>(GetMusic()), nullptr);
}

TEST(SoundFileListTest, PositionsWrapAndPathsJoinTheFolder)
{
	CFileList list;
	EXPECT_TRUE(list.IsEmpty());
	// An empty list has no last entry, hence -1, while Next stays at 0 instead of dividing or
	// wrapping by a count of zero. The path at 0 is then empty.
	EXPECT_EQ(list.GoToLast(), -1);
	EXPECT_EQ(list.Next(), 0);
	EXPECT_TRUE(list.GetPath(0).IsEmpty());

	list.SetFolder("music\\");
	list.AddFile("a.ogg");
	list.AddFile("b.ogg");
	list.AddFile("c.ogg");
	// Back to position 0. With three files each Next adds one and wraps at the count, which gives
	// 1, 2, 0 and 1.
	list.Reset();
	std::vector<int> positions;
	for (int i = 0; i < 4; ++i)
		positions.push_back(list.Next());
	EXPECT_EQ(positions, (std::vector<int>{1, 2, 0, 1}));
	EXPECT_EQ(list.GoToLast(), 2);
	// Folder and file name are joined as they are, so the folder has to bring its own separator at
	// the end.
	EXPECT_EQ(list.GetPath(2), CString("music\\c.ogg"));
	// Index 3 is the first past the end. It, anything beyond and negative ones give an empty path
	// rather than a failure.
	EXPECT_TRUE(list.GetPath(3).IsEmpty());
	EXPECT_TRUE(list.GetPath(5).IsEmpty());
	EXPECT_TRUE(list.GetPath(-1).IsEmpty());

	const CFileList copy(list);
	// A copy carries the position as well as the folder and the files.
	EXPECT_EQ(copy.GetPosition(), 2);
	EXPECT_EQ(copy.GetPath(1), CString("music\\b.ogg"));
}

TEST(SoundFileListTest, ReadsFolderAndFilesAndSkipsOtherKeys)
{
	CFileList list;
	// Mixes what the reader must cope with: a quoted and an unquoted file name, an unknown key
	// with a nested block and one with a plain value. The nested block must be skipped whole, or
	// its closing brace would end the list before b.ogg.
	const std::string text = "list = { dir = \"music/\" file = \"a.ogg\" other = { x = 1 } file = b.ogg size = 3 }";
	CMemorySource source(text, false, "list.txt");
	CReader& reader = source.Reader();
	// Moves onto the "list" entry; ReadObject then reads the block belonging to it.
	ASSERT_TRUE(reader.ReadNext());
	reader.ReadObject(list);
	// Nothing may be left after the block, which shows that reading stopped at the outer closing
	// brace.
	EXPECT_FALSE(reader.ReadNext());
	EXPECT_TRUE(reader.IsOk()) << reader.GetErrorText();
	EXPECT_EQ(list.GetFolder(), CString("music/"));
	ASSERT_EQ(list.GetCount(), 2);
	EXPECT_EQ(list.GetPath(1), CString("music/b.ogg"));
}

namespace
{
// Reads a sound definition text with the sound object installed now.
void LoadDefinitions(const std::string& text)
{
	// The source name turns up in error messages together with the line number.
	CMemorySource source(text, false, "sound.sfx");
	GetSound()->LoadSounds(source.Reader());
}
} // namespace

TEST_F(SoundTest, DefinitionsLoadRegisterAndConfigureEachSound)
{
	auto* sound = new CRecordingSound;
	SetSound(sound);
	// Indices are handed out from one running counter for the process, so expectations are counted
	// from its present value.
	const int first = GetNextSoundIndex();
	// The registry lives as long as the process: names unique to this run.
	const std::string tag = "SoundTest.def" + std::to_string(first) + ".";
	CLogCapture log;
	LoadDefinitions(
		tag + "one = { file = \"sound/one.wav\" volume = 3 pitch = 22050 pan = -500 voicetype = \"single\" }\n" +
		tag + "two = { file = \"sound/two.wav\" voicetype = Single }\n" +
		tag + "bad = { file = \"sound/bad.wav\" colour = red }\n" +
		tag + "three = { file = \"sound/three.wav\" pan = 0 pitch = -1 }\n");

	// Three indices for four definitions: the unknown key "colour" makes "bad" fail as a whole, so
	// it gets no name, no index and no load. "three" therefore follows "two" directly, at first +
	// 2.
	EXPECT_EQ(GetNextSoundIndex(), first + 3);
	EXPECT_EQ(GetSoundIndex(CString(tag + "one"), false), first);
	EXPECT_EQ(GetSoundIndex(CString(tag + "TWO"), false), first + 1);
	EXPECT_EQ(GetSoundIndex(CString(tag + "bad"), false), -1);
	EXPECT_EQ(GetSoundIndex(CString(tag + "three"), false), first + 2);

	ASSERT_EQ(sound->loads.size(), 3u);
	EXPECT_EQ(sound->loads[0].index, first);
	EXPECT_EQ(sound->loads[0].file, CString("sound/one.wav"));
	EXPECT_FALSE(sound->loads[0].severalVoices);
	// Only the exact word "single" limits a sound to one voice; "Single" with a capital does not
	// count.
	EXPECT_TRUE(sound->loads[1].severalVoices);
	// The volume is always set, to 1 when the definition gives none.
	EXPECT_EQ(sound->volumes, (std::vector<std::pair<float, int>>{{3.0f, first}, {1.0f, first + 1}, {1.0f, first + 2}}));
	// "two" has no pitch and "three" has -1, and both lead to no SetFrequency call. In the same
	// way a pan of 0 is not passed on below.
	EXPECT_EQ(sound->frequencies, (std::vector<std::pair<int, int>>{{first, 22050}}));
	EXPECT_EQ(sound->pans, (std::vector<std::pair<int, int>>{{first, -500}}));

	const CString debug = log.GetAllText(LOG_KERNEL_DEBUG);
	// The number logged is one higher than the index: the sound at first is logged as first + 1,
	// and "three" at first + 2 as first + 3. The volume follows it.
	EXPECT_NE(debug.Find("Loaded sound sound/one.wav " + CString(first + 1) + " 3"), -1) << debug;
	EXPECT_NE(debug.Find("Loaded sound sound/three.wav " + CString(first + 3) + " 1"), -1) << debug;
}

TEST_F(SoundTest, DefinitionsWithSoundOffStillNameEverySound)
{
	// The do-nothing object then takes the definitions; its Load returns false each time, yet
	// names and indices must come out as usual.
	ReleaseSound();
	const int first = GetNextSoundIndex();
	const std::string tag = "SoundTest.off" + std::to_string(first) + ".";
	CLogCapture log;
	LoadDefinitions(
		tag + "one = { file = \"a.wav\" }\n" +
		tag + "two = { file = \"b.wav\" }\n" +
		tag + "one = { file = \"c.wav\" }\n");
	// The name keeps the index of its first definition, although a.wav and c.wav both use it.
	EXPECT_EQ(GetSoundIndex(CString(tag + "one"), false), first);
	EXPECT_EQ(GetSoundIndex(CString(tag + "two"), false), first + 1);
	// The duplicate still takes an index of its own, which no name leads to.
	EXPECT_EQ(GetNextSoundIndex(), first + 3);
	EXPECT_TRUE(log.Contains(CString("Duplicate sound: " + tag + "one")));
	// Nothing is loaded while sound is off, and nothing claims it was; nor is it the
	// files' fault.
	EXPECT_FALSE(log.Contains("Loaded sound"));
	// A load refused because sound is off is not logged under LOG_ERROR, unlike a failed load with
	// a working sound object. The duplicate above is reported in another category.
	EXPECT_TRUE(log.GetAllText(LOG_ERROR).IsEmpty()) << log.GetAllText(LOG_ERROR).GetCharPtr();
	GetSound()->PlayByName(CString(tag + "two"));
}

TEST_F(SoundTest, OnlyLoadedSoundsAreLoggedAsLoadedAndTheOthersNameFileAndLine)
{
	auto* sound = new CRecordingSound;
	SetSound(sound);
	const int first = GetNextSoundIndex();
	const std::string tag = "SoundTest.fail" + std::to_string(first) + ".";
	CLogCapture log;
	// The flag is read during Load, so the failing and the succeeding definitions need separate
	// calls to LoadDefinitions.
	sound->loadSucceeds = false;
	LoadDefinitions(tag + "empty = { file = \"\" }\n\n" + tag + "lost = {\n file = \"lost.wav\" }\n");
	sound->loadSucceeds = true;
	LoadDefinitions(tag + "good = { file = \"good.wav\" }\n");
	EXPECT_FALSE(log.Contains("Loaded sound lost.wav"));
	// Two blanks in a row are what an empty file name would leave in this message, so this catches
	// the sound "empty" being claimed as loaded.
	EXPECT_FALSE(log.Contains("Loaded sound  "));
	EXPECT_TRUE(log.Contains("Loaded sound good.wav"));
	const CString errors = log.GetAllText(LOG_ERROR);
	EXPECT_GE(errors.Find(CString("Error: sound '" + tag + "empty' names no file, file: sound.sfx line: 1")), 0)
		<< errors.GetCharPtr();
	EXPECT_GE(errors.Find(CString("Error: sound '" + tag + "lost' could not load lost.wav, file: sound.sfx line: 4")), 0)
		<< errors.GetCharPtr();
	// Every sound still takes its name and index.
	EXPECT_EQ(GetSoundIndex(CString(tag + "lost"), false), first + 1);
}
