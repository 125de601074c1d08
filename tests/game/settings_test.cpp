/*
 * Checks how user settings and map rendering options are read from text, held in memory and
 * written back. Most tests load a text into a CSettings object through the fixture, which then
 * points the object at settings.txt in a temporary folder, so that Save writes there and the
 * result can be compared byte for byte. A second load and save of that file shows that writing and
 * reading agree. The counter scale is global, so the fixture records it before each test and puts
 * it back afterwards.
 */
#include "defs/maprenderingoptions.h"
#include "defs/settings.h"
#include "log/logsinks.h"
#include "platform/systeminterface.h"

#include "../common/tempfolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
const fs::path FIXTURES = fs::path(ZORV_FIXTURES) / "settings";

// Answers FileExists from the real disk, so that both the fixture folder and the temporary folder
// can be seen; everything else is inherited from the default interface.
class CFileSystemInterface : public CDefaultSystemInterface
{
public:
	bool FileExists(const CString& name) override { return fs::exists(name.GetStdString()); }
};

std::string ReadWhole(const fs::path& path)
{
	// Binary mode keeps line endings as they are on disk; with translation, two files that differ
	// only there could compare as equal.
	std::ifstream in(path, std::ios::binary);
	std::ostringstream content;
	// An empty or unopened file gives an empty string: inserting no characters merely sets the
	// fail bit of the string stream. Callers that need a real file must check for emptiness
	// themselves.
	content << in.rdbuf();
	return content.str();
}

// Copies the list into a vector so that it can be compared with a braced list of values and
// printed when a check fails.
std::vector<int> ListOf(const CList<int>& list)
{
	return std::vector<int>(list.begin(), list.end());
}

class Settings : public ::testing::Test
{
protected:
	void SetUp() override
	{
		SetSystemInterface(&m_System);
		m_CounterScale = CMapRenderingOptions::GetGlobalCounterScale();
	}
	// The counter scale is the whole game's: the settings read here leave it as it was.
	void TearDown() override
	{
		// Making an options object sets the global scale back to 1.0, so the recorded value has to
		// be applied after the construction, not before it.
		CMapRenderingOptions options;
		options.SetCounterScale(m_CounterScale);
	}
	float m_CounterScale = 1.0f;

	fs::path File() const { return m_Folder.GetPath() / "settings.txt"; }

	// A fresh settings object loaded from the text.
	void LoadText(CSettings& settings, const std::string& text)
	{
		// The stream is a temporary: it is destroyed at the end of this statement, which flushes
		// and closes the file before LoadFile opens it.
		std::ofstream(File(), std::ios::binary) << text;
		LoadFile(settings, File());
	}
	void LoadFile(CSettings& settings, const fs::path& path)
	{
		settings.SetFileName(CString(path.string()));
		settings.Load();
		// Load has finished with the given path. From here on Save goes to the temporary folder,
		// so a test can load a fixture and save without overwriting it.
		settings.SetFileName(CString(File().string()));
	}

	CTempFolder m_Folder{"zorv-usersettings"};
	CFileSystemInterface m_System;
};

// Expects the values the user keys have when the file gives none of them. Machine values such as
// the master volume are left out, so the check also holds after loading a file that sets only
// those.
void ExpectUserDefaults(const CSettings& settings)
{
	EXPECT_EQ(settings.GetAutosaveInterval(), AUTOSAVE_YEARLY);
	EXPECT_EQ(ListOf(settings.GetOutlinerList()), (std::vector<int>{10, 1, 2, 3}));
	EXPECT_TRUE(settings.GetSimpleMenu());
	EXPECT_EQ(settings.GetMessageCategories(), std::vector<int>(6, 0));
	EXPECT_EQ(settings.GetLastPlayer(), "");
	EXPECT_EQ(settings.GetLastHost(), "");
	EXPECT_EQ(settings.GetServerAddress(), CSettings::DEFAULT_SERVER_ADDRESS);
	EXPECT_EQ(settings.GetModName(), "");
	EXPECT_EQ(settings.GetMapRenderingOptions().GetDebugFlags(), 0u);
}
}  // namespace

TEST_F(Settings, FixtureWithEveryKeyLoadsAndSavesToTheSameBytes)
{
	const std::string fixture = ReadWhole(FIXTURES / "settings.txt");
	// ReadWhole gives an empty string for a file it cannot open, so this stops the test before a
	// missing fixture is compared with anything.
	ASSERT_FALSE(fixture.empty());

	CSettings settings;
	// The capture has to exist before the load, or errors logged during reading would be missed.
	CLogCapture capture;
	LoadFile(settings, FIXTURES / "settings.txt");
	EXPECT_EQ(capture.GetAllText(LOG_MORVANDELL_ERROR), "");

	EXPECT_EQ(settings.GetGuiSettings().GetLanguage(), 3);
	EXPECT_EQ(settings.GetGraphicsSettings().GetSize(), std::make_pair(1600, 900));
	EXPECT_FALSE(settings.GetGraphicsSettings().IsFullScreen());
	EXPECT_EQ(settings.GetMasterVolume(), 90.0f);
	EXPECT_EQ(settings.GetSoundFxVolume(), 80.0f);
	EXPECT_EQ(settings.GetMusicVolume(), 45.5f);
	EXPECT_EQ(settings.GetAmbientVolume(), 20.0f);
	EXPECT_EQ(settings.GetScrollSpeed(), 30.0f);
	EXPECT_EQ(settings.GetCameraRotationSpeed(), 60.0f);
	EXPECT_EQ(settings.GetZoomSpeed(), 2.5f);
	EXPECT_EQ(settings.GetMouseSpeed(), 40.0f);

	const CMapRenderingOptions& map = settings.GetMapRenderingOptions();
	EXPECT_FALSE(map.GetRenderTrees());
	EXPECT_FALSE(map.GetOnMap());
	EXPECT_TRUE(map.GetSimpleWater());
	EXPECT_TRUE(map.GetAlwaysCounters());
	EXPECT_EQ(map.GetCounterDistance(), 250.0f);
	EXPECT_FALSE(map.GetWaves());
	EXPECT_EQ(map.GetCounterScale(), 1.5f);
	// Reading the block changes the game-wide scale as well as the object's own value, which is
	// why the fixture has to restore it.
	EXPECT_EQ(CMapRenderingOptions::GetGlobalCounterScale(), 1.5f);
	EXPECT_FALSE(map.GetRenderHierarchy());
	EXPECT_TRUE(map.GetShowUnitNames());
	// Bit 0x1 belongs to the trees and bit 0x40 to the on-map flag. Both are off in the fixture,
	// so 0x41 is taken out of 0xffff and 0xffbe remains.
	EXPECT_EQ(map.GetLayerMask(), 0xffffu & ~0x41u);
	EXPECT_EQ(map.GetDebugFlags(), CMapRenderingOptions::DEBUG_INFO);

	// Bytes above 0x7F and inner quotes must come through unchanged. Each hex escape ends at the
	// first character that is not a hex digit, here the r and the Y, so the text needs no
	// splitting.
	EXPECT_EQ(settings.GetLastPlayer(), "J\xF6rg \"Panzer\" \xA7YMeyer");
	EXPECT_EQ(settings.GetLastHost(), "192.0.2.20");
	EXPECT_EQ(settings.GetServerAddress(), "lobby.zorv.test");
	EXPECT_EQ(settings.GetAutosaveInterval(), AUTOSAVE_MONTHLY);
	EXPECT_FALSE(settings.GetSimpleMenu());
	EXPECT_EQ(settings.GetMessageCategories(), (std::vector<int>{1, 0, 1, 0, 0, 1}));
	EXPECT_EQ(ListOf(settings.GetOutlinerList()), (std::vector<int>{3, 7, 10}));
	const CHostingSettings& hosting = settings.GetHostingSettings();
	EXPECT_EQ(hosting.GetConnectionsPerAddress(), 2);
	EXPECT_EQ(hosting.GetRequestWaitSeconds(), 20);
	EXPECT_EQ(hosting.GetPeerTimeoutSeconds(), 6);
	EXPECT_EQ(hosting.GetTransferIdWaitSeconds(), 3);

	settings.Save();
	// The fixture is already in the writer's own form, so any change to key order, spacing or
	// number format in the writer also requires a new fixture.
	EXPECT_EQ(ReadWhole(File()), fixture);
}

// A hosting value outside its range is reported with the file and line and clamped; the
// values beside it are read as they stand.
TEST_F(Settings, HostingValuesOutOfRangeAreClampedAndReported)
{
	CSettings settings;
	CLogCapture capture;
	LoadText(settings, "hosting = {\n connections_per_address = 0\n request_wait = 7\n peer_timeout = 100000\n"
	                   " transfer_id_wait = -3\n}\n");
	const CHostingSettings& hosting = settings.GetHostingSettings();
	// Values below the range rise to its lower end: 0 becomes 1 here, and the -3 of the last key
	// becomes 1 too.
	EXPECT_EQ(hosting.GetConnectionsPerAddress(), 1);
	EXPECT_EQ(hosting.GetRequestWaitSeconds(), 7);
	EXPECT_EQ(hosting.GetPeerTimeoutSeconds(), CHostingSettings::MAX_WAIT_SECONDS);
	EXPECT_EQ(hosting.GetTransferIdWaitSeconds(), 1);
	const CString errors = capture.GetAllText(LOG_ERROR);
	// The upper limit depends on the key: 4095 for connections, 600 for the peer timeout. Find
	// gives -1 when the text is absent.
	EXPECT_NE(errors.Find("connections_per_address = 0 is outside 1 to 4095: 1 is used"), -1) << errors;
	EXPECT_NE(errors.Find("peer_timeout = 100000 is outside 1 to 600: 600 is used"), -1) << errors;
	EXPECT_NE(errors.Find("line: 4"), -1) << errors;
	// The 7 lies within the range, so its key must not appear among the errors.
	EXPECT_EQ(errors.Find("request_wait"), -1) << errors;
}

TEST_F(Settings, HandWrittenFileSavesInTheWritersForm)
{
	// The same values as the fixture, written the way players edit the file: other
	// order, other spacing, camel-case keys, comments, quirks and an unknown block.
	CSettings settings;
	LoadFile(settings, FIXTURES / "handwritten.txt");
	settings.Save();
	// Equal bytes show that saving imposes the writer's order, spacing and key spelling, and that
	// the unknown block and the comments are not carried over.
	EXPECT_EQ(ReadWhole(File()), ReadWhole(FIXTURES / "settings.txt"));
}

TEST_F(Settings, MissingOrEmptyFileGivesTheDefaultsAndTheyRoundTrip)
{
	CSettings missing;
	// No file of this name is created, so the load finds nothing and the object keeps its
	// defaults.
	LoadFile(missing, m_Folder.GetPath() / "absent.txt");
	ExpectUserDefaults(missing);

	CSettings machineOnly;
	LoadText(machineOnly, "master_volume = 20\n");
	ExpectUserDefaults(machineOnly);
	EXPECT_EQ(machineOnly.GetMasterVolume(), 20.0f);

	missing.Save();
	const std::string first = ReadWhole(File());
	CSettings reread;
	LoadFile(reread, File());
	ExpectUserDefaults(reread);
	reread.Save();
	// Saved defaults, read and saved again, must give the same bytes; otherwise the file would
	// change at each start without the player touching a setting.
	EXPECT_EQ(ReadWhole(File()), first);
	// Machine keys come first, user keys after them, in their order.
	const size_t machineEnd = first.find("ambient_volume=");
	// If ambient_volume= were not found, this would be npos, and the first EXPECT_GT below would
	// fail because no offset is greater.
	size_t previous = machineEnd;
	// The list stands in the expected order of writing. Each key must be found further on than the
	// one before it, so a new user key belongs here at its place in the file.
	for (const char* key : {"maprenderingoptions=", "lastplayer=", "lasthost=", "serveradress=", "autosave=\"YEARLY\"",
	                        "simple=yes", "categories=", "outliner=", "hosting="})
	{
		const size_t at = first.find(key);
		ASSERT_NE(at, std::string::npos) << key;
		EXPECT_GT(at, previous) << key;
		previous = at;
	}
}

TEST_F(Settings, ServerAddressNeverComesFromTheFileAsLocalhost)
{
	// A refused address leaves the value held before it: the default when nothing came earlier, or
	// lobby.a.test in the third case, where localhost follows a valid line.
	const struct
	{
		const char* text;
		const char* expected;
	} cases[] = {
		{"serveradress = \"localhost\"\n", CSettings::DEFAULT_SERVER_ADDRESS},
		{"serveradress = localhost\n", CSettings::DEFAULT_SERVER_ADDRESS},
		{"serveradress = \"lobby.a.test\"\nserveradress = \"localhost\"\n", "lobby.a.test"},
		{"serveradress = \"LOCALHOST\"\n", "LOCALHOST"},  // only the exact text is refused
		{"serveradress = \"127.0.0.2\"\n", "127.0.0.2"},
	};
	for (const auto& c : cases)
	{
		CSettings settings;
		LoadText(settings, c.text);
		EXPECT_EQ(settings.GetServerAddress(), c.expected) << c.text;
	}
}

TEST_F(Settings, AutosaveWordsAreExactAndEmptyOrUnknownWordsKeepTheInterval)
{
	// The position of a word is its interval value, so the order here must match the AUTOSAVE_
	// constants: NEVER is 0 and FIVE_YEAR is 5.
	const char* const words[] = {"NEVER", "WEEKLY", "MONTHLY", "HALFYEAR", "YEARLY", "FIVE_YEAR"};
	for (int interval = 0; interval < 6; ++interval)
	{
		EXPECT_EQ(ParseAutosaveInterval(words[interval]), interval);
		EXPECT_EQ(AutosaveIntervalToText(interval), words[interval]);
	}
	// Values just outside 0 to 5 give an empty text, and words that are not known give -1 in the
	// other direction.
	EXPECT_EQ(AutosaveIntervalToText(-1), "");
	EXPECT_EQ(AutosaveIntervalToText(6), "");
	EXPECT_EQ(ParseAutosaveInterval("yearly"), -1);
	EXPECT_EQ(ParseAutosaveInterval(""), -1);

	// An empty or unknown word changes nothing: WEEKLY followed by an empty word stays WEEKLY, and
	// "sometimes" on its own leaves the default, YEARLY.
	const struct
	{
		const char* text;
		int expected;
	} cases[] = {
		{"autosave = \"FIVE_YEAR\"\n", AUTOSAVE_FIVE_YEAR},
		{"autosave = NEVER\n", AUTOSAVE_NEVER},
		{"autosave = WEEKLY\nautosave = \"\"\n", AUTOSAVE_WEEKLY},
		{"autosave = HALFYEAR\nautosave = yearly\n", AUTOSAVE_HALFYEAR},
		{"autosave = \"sometimes\"\n", AUTOSAVE_YEARLY},
	};
	for (const auto& c : cases)
	{
		CSettings settings;
		LoadText(settings, c.text);
		EXPECT_EQ(settings.GetAutosaveInterval(), c.expected) << c.text;
	}
}

TEST_F(Settings, OutlinerAndCategoryBlocks)
{
	// The two blocks treat repetition differently. A later outliner block replaces the list, so 5
	// and then 6 7 gives 6 7. A categories block overwrites the six slots from the front and keeps
	// the rest: six nines and then a single 1 gives 1 9 9 9 9 9, and values past the sixth are
	// dropped.
	const struct
	{
		const char* text;
		std::vector<int> outliner;
		std::vector<int> categories;
	} cases[] = {
		{"outliner = { }\n", {}, {0, 0, 0, 0, 0, 0}},
		{"outliner = { 5 }\noutliner = { 6 7 }\n", {6, 7}, {0, 0, 0, 0, 0, 0}},
		{"categories = { 4 5 6 }\n", {10, 1, 2, 3}, {4, 5, 6, 0, 0, 0}},
		{"categories = { 1 2 3 4 5 6 7 8 }\n", {10, 1, 2, 3}, {1, 2, 3, 4, 5, 6}},
		{"categories = { 9 9 9 9 9 9 }\ncategories = { 1 }\n", {10, 1, 2, 3}, {1, 9, 9, 9, 9, 9}},
		{"outliner = { 1 x 2 }\nsimple = no\n", {1, 2}, {0, 0, 0, 0, 0, 0}},
	};
	for (const auto& c : cases)
	{
		CSettings settings;
		LoadText(settings, c.text);
		EXPECT_EQ(ListOf(settings.GetOutlinerList()), c.outliner) << c.text;
		EXPECT_EQ(settings.GetMessageCategories(), c.categories) << c.text;
	}

	// A malformed value in a block does not end the reading of the file.
	CSettings malformed;
	LoadText(malformed, "outliner = { 1 x 2 }\nsimple = no\n");
	// The menu is simple by default, so false can only come from the line after the malformed
	// block.
	EXPECT_FALSE(malformed.GetSimpleMenu());
}

TEST_F(Settings, EmptyOutlinerIsNotWrittenAndComesBackAsTheDefault)
{
	CSettings settings;
	LoadText(settings, "outliner = { }\n");
	ASSERT_TRUE(settings.GetOutlinerList().IsEmpty());
	settings.Save();
	// An empty list leaves no trace in the file, so the next load cannot tell it from a list that
	// was never set and fills in the default again.
	EXPECT_EQ(ReadWhole(File()).find("outliner"), std::string::npos);

	CSettings next;
	LoadFile(next, File());
	EXPECT_EQ(ListOf(next.GetOutlinerList()), (std::vector<int>{10, 1, 2, 3}));
}

TEST_F(Settings, PlayerTypedTextsSurviveSavingAndLoading)
{
	// These texts hold characters that could be taken for the file's own syntax, among them a
	// quote right before the closing one, as well as outer spaces and an empty text.
	const char* const names[] = {
		"Kurt \"Panzer\" Meyer", "\"", "\"\"", "a = { b }", "semi;colon # hash", "end with quote\"", "\xA7Rred\xA7W",
		"  spaces  ", "",
	};
	for (const char* name : names)
	{
		CSettings settings;
		// Nothing is loaded into this object, so the file name must be set by hand before Save.
		settings.SetFileName(CString(File().string()));
		settings.SetLastPlayer(name);
		settings.SetLastHost(name);
		settings.Save();
		const std::string first = ReadWhole(File());

		CSettings reread;
		LoadFile(reread, File());
		EXPECT_EQ(reread.GetLastPlayer(), name);
		EXPECT_EQ(reread.GetLastHost(), name);
		EXPECT_EQ(reread.GetSimpleMenu(), true) << "a later key was swallowed after " << name;
		reread.Save();
		// A second round must not change the file, which would happen if quotes gained another
		// layer of escaping with each save.
		EXPECT_EQ(ReadWhole(File()), first) << name;
	}
}

TEST_F(Settings, InstanceIsOneObjectAndGivesTheTextSettings)
{
	CSettings& instance = CSettings::GetInstance();
	EXPECT_EQ(&instance, &CSettings::GetInstance());
	// The instance is shared by the whole process, so the language is remembered here and put back
	// at the end for the tests that follow.
	const int before = instance.GetGuiSettings().GetLanguage();
	instance.GetGuiSettings().SetLanguage(12);
	EXPECT_EQ(CSettings::GetTextSettings(), (SGrammar{12, 0, 0, 0}));
	instance.GetGuiSettings().SetLanguage(before);
}

TEST_F(Settings, MapOptionsDefaultsAndTheirWrittenBlock)
{
	CMapRenderingOptions options;
	EXPECT_EQ(options.GetEffectiveLayerMask(), 0xffffu);
	EXPECT_EQ(options.GetDisplayMode(), 0);
	EXPECT_FALSE(options.GetMapModeFlag());
	EXPECT_FALSE(options.GetUnitNamesChanged());
	EXPECT_EQ(CMapRenderingOptions::GetGlobalCounterScale(), 1.0f);

	options.SetAllowedLayerMask(0xff9a);
	options.SetRenderTrees(false);
	// The allowed mask limits the result. 0xff9a already lacks bit 0, the trees' bit, so the
	// expected value is 0xff9a itself.
	EXPECT_EQ(options.GetEffectiveLayerMask(), 0xff9au & ~1u);
}

TEST_F(Settings, MapOptionsTreesAndOnMapFollowTheLayerMask)
{
	CMapRenderingOptions options;
	// Toggling flips the given bits: 0xffff becomes 0xfffe and the second call brings it back. The
	// trees flag must move together with bit 0.
	options.ToggleLayers(1);
	EXPECT_FALSE(options.GetRenderTrees());
	EXPECT_EQ(options.GetLayerMask(), 0xfffeu);
	options.ToggleLayers(1);
	EXPECT_TRUE(options.GetRenderTrees());
	EXPECT_EQ(options.GetLayerMask(), 0xffffu);
	options.ToggleLayers(0x300);  // other layers leave the trees alone
	EXPECT_TRUE(options.GetRenderTrees());
	EXPECT_EQ(options.GetLayerMask(), 0xfcffu);

	options.SetOnMap(false);
	// The on-map flag is bit 0x40, so 0xfcff becomes 0xfcbf, while the two layers toggled off
	// above stay off.
	EXPECT_EQ(options.GetLayerMask(), 0xfcbfu);
	options.SetOnMap(true);
	EXPECT_EQ(options.GetLayerMask(), 0xfcffu);
}

TEST_F(Settings, ReadingTheOptionsRebuildsTheMaskBitsFromTheFlags)
{
	CSettings settings;
	CMapRenderingOptions& options = settings.GetMapRenderingOptions();
	// Starting from an empty mask shows that reading sets the bits of both flags, 0x1 and 0x40,
	// and adds no others.
	options.SetLayerMask(0x0);
	LoadText(settings, "mapRenderingOptions = { renderTrees = yes onmap = yes }\n");
	EXPECT_EQ(options.GetLayerMask(), 0x41u);

	options.SetLayerMask(0xffff);
	LoadText(settings, "mapRenderingOptions = { renderTrees = no unknown_switch = { 1 } }\n");
	// Only bit 0 is cleared. The on-map flag is not named in this text and is still on from the
	// load before, so 0x40 stays set. The unknown switch and its nested block are skipped.
	EXPECT_EQ(options.GetLayerMask(), 0xfffeu);
	EXPECT_FALSE(options.GetRenderTrees());
}

TEST_F(Settings, MapOptionsUnitNamesChangeOnlyOnADifferentValue)
{
	CMapRenderingOptions options;
	options.SetShowUnitNames(false);
	// Names are hidden by default, so setting false again is no change and the flag stays down.
	EXPECT_FALSE(options.GetUnitNamesChanged());
	options.SetShowUnitNames(true);
	EXPECT_TRUE(options.GetUnitNamesChanged());
	// The flag stays up until it is lowered from outside; setting the same value afterwards must
	// not raise it again.
	options.SetUnitNamesChanged(false);
	options.SetShowUnitNames(true);
	EXPECT_FALSE(options.GetUnitNamesChanged());
}

TEST_F(Settings, MapOptionsOverlayDisplayModesAndCounterScale)
{
	CMapRenderingOptions options;
	// The loop also covers -1 and the modes around the overlay ones, since 17 lies between two of
	// them and is not an overlay mode itself.
	for (int mode = -1; mode <= 21; ++mode)
	{
		options.SetDisplayMode(mode);
		EXPECT_EQ(options.IsOverlayDisplayMode(), mode == 16 || mode == 18 || mode == 19) << mode;
	}

	options.SetCounterScale(1.75f);
	EXPECT_EQ(CMapRenderingOptions::GetGlobalCounterScale(), 1.75f);
	CMapRenderingOptions another;  // a new options object starts the scale afresh
	EXPECT_EQ(CMapRenderingOptions::GetGlobalCounterScale(), 1.0f);
}
