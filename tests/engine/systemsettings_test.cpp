/*
 * Checks how settings are read from and written to a text file, how the machine is described in
 * the log, and how integer lists pass through the writer and the readers. The fixture gives a test
 * its own folder and installs an interface that asks the real file system. LoadText puts a text
 * there, loads it and leaves the file name set, so a later Save goes to the same place and
 * ReadWhole can fetch the result. Messages are collected by a CLogCapture, which has to exist
 * before the load that logs them.
 */
#include "app/systemsettings.h"
#include "files/blob.h"
#include "files/file.h"
#include "files/keywords.h"
#include "files/lexer.h"
#include "files/memoryfile.h"
#include "files/reader.h"
#include "files/writer.h"
#include "core/list.h"
#include "log/logsinks.h"
#include "platform/systeminterface.h"

#include "../common/memorysource.h"
#include "../common/tempfolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace
{
// The file tests that settings need, answered by this machine's file system.
class CFileSystemInterface : public CDefaultSystemInterface
{
public:
	// The default interface answers false even for paths that exist, so a file written by a test
	// would seem to be missing.
	bool FileExists(const CString& name) override { return fs::exists(name.GetStdString()); }
	void MakeFileWritable(const CString& name) override
	{
		// Adds the owner's write bit and keeps the other permissions. The error code overload is
		// used so that a failure, such as a missing file, does not throw.
		std::error_code ignored;
		fs::permissions(name.GetStdString(), fs::perms::owner_write, fs::perm_options::add, ignored);
	}
};

// Binary mode keeps the line ends as they are, which the exact comparisons need. A file that
// cannot be opened gives an empty text, not an error.
std::string ReadWhole(const fs::path& path)
{
	std::ifstream in(path, std::ios::binary);
	std::ostringstream content;
	content << in.rdbuf();
	return content.str();
}

void WriteWhole(const fs::path& path, const std::string& text)
{
	// The temporary stream closes at the end of the statement, so the text is in the file before
	// the next step reads it.
	std::ofstream(path, std::ios::binary) << text;
}

class SystemSettings : public ::testing::Test
{
protected:
	void SetUp() override { SetSystemInterface(&m_System); }

	CString PathOf(const char* name) const { return CString((m_Folder.GetPath() / name).string()); }

	// Loads the text as settings.txt into a fresh object.
	void LoadText(CSystemSettings& settings, const std::string& text)
	{
		WriteWhole(m_Folder.GetPath() / "settings.txt", text);
		settings.SetFileName(PathOf("settings.txt"));
		settings.Load();
	}

	CTempFolder m_Folder{"zorv-settings"};
	CFileSystemInterface m_System;  // uninstalls itself when destroyed
};

// Sets the memory alone; the other fields keep their initial values.
SMachineInfo MachineWithMemory(uint64_t bytes)
{
	SMachineInfo machine;
	machine.physicalMemoryBytes = bytes;
	return machine;
}
}  // namespace

TEST_F(SystemSettings, MissingFileKeepsTheDefaultsAndStillLogsTheMachine)
{
	CSystemSettings settings;
	// Nothing has written this file, so Load must manage without it and leave the values from the
	// constructor.
	settings.SetFileName(PathOf("settings.txt"));
	CLogCapture capture;
	settings.Load();

	EXPECT_EQ(settings.GetMasterVolume(), 100.0f);
	EXPECT_EQ(settings.GetSoundFxVolume(), 100.0f);
	EXPECT_EQ(settings.GetMusicVolume(), 100.0f);
	EXPECT_EQ(settings.GetAmbientVolume(), 50.0f);
	EXPECT_EQ(settings.GetScrollSpeed(), 50.0f);
	EXPECT_EQ(settings.GetCameraRotationSpeed(), 50.0f);
	EXPECT_EQ(settings.GetZoomSpeed(), 50.0f);
	EXPECT_EQ(settings.GetMouseSpeed(), 50.0f);
	EXPECT_EQ(settings.GetGuiSettings().GetLanguage(), 1);
	EXPECT_EQ(settings.GetGuiSettings().GetGrammar(), (SGrammar{1, 0, 0, 0}));
	EXPECT_EQ(settings.GetGraphicsSettings().GetSize(), std::make_pair(1024, 768));
	EXPECT_TRUE(settings.GetGraphicsSettings().IsFullScreen());

	// In the order in which the lines are logged: record i must begin with prefix i.
	const char* const prefixes[] = {"System memory:   ", "CPU speed:       ", "Number of processors: ", "CPU type: ",
	                                 "OS: "};
	const std::vector<SLogRecord> records = capture.GetRecords();
	// Ends the test on a wrong count, as the loop would otherwise index past the prefixes.
	ASSERT_EQ(records.size(), std::size(prefixes));
	for (size_t i = 0; i < records.size(); ++i)
	{
		EXPECT_EQ(records[i].category, LOG_KERNEL_RELEASE);
		EXPECT_NE(records[i].file.Find("systemsettings.cpp"), -1) << records[i].file;
		EXPECT_EQ(records[i].text.Find(prefixes[i]), 0) << records[i].text;
		EXPECT_EQ(records[i].text.GetAt(records[i].text.GetLength() - 1), '\n');
	}
	EXPECT_NE(records[0].text.Find("MB\n"), -1);
	EXPECT_NE(records[4].text.Find("    Build: "), -1);
}

TEST_F(SystemSettings, MachineDescriptionRoundsMemoryUpAndNamesTheProcessor)
{
	// A 64-bit type, so that the products below do not overflow: 64 GB needs more than 32 bits.
	constexpr uint64_t MB = 1024 * 1024;
	// Memory is rounded up to a multiple of 16 MB. 1000 MB is 62.5 steps, so it becomes 63 * 16 =
	// 1008; one byte below 1024 MB gives 1024, and one byte above gives 1040.
	const struct
	{
		uint64_t bytes;
		const char* line;
	} memory[] = {
		{1000 * MB, "System memory:   1008MB"},
		{1024 * MB, "System memory:   1024MB"},
		{1024 * MB - 1, "System memory:   1024MB"},
		{1024 * MB + 1, "System memory:   1040MB"},
		{0, "System memory:   0MB"},
		{64ull * 1024 * MB, "System memory:   65536MB"},  // beyond 4 GB
	};
	for (const auto& c : memory)
		EXPECT_EQ(DescribeMachine(MachineWithMemory(c.bytes))[0], c.line);

	// A name outside the known ones, or an empty one, gives "Unknown" rather than dropping the
	// line, so the processor type stays at index 3.
	const struct
	{
		const char* machine;
		const char* line;
	} processors[] = {
		{"x86_64", "CPU type: x64"}, {"i686", "CPU type: x86"},    {"i386", "CPU type: x86"},
		{"ia64", "CPU type: Intel Itanium"}, {"aarch64", "CPU type: Unknown"}, {"", "CPU type: Unknown"},
	};
	for (const auto& c : processors)
	{
		SMachineInfo machine;
		machine.architecture = c.machine;
		EXPECT_EQ(DescribeMachine(machine)[3], c.line) << c.machine;
	}

	SMachineInfo machine;
	machine.cpuMHz = 2394;
	machine.processorCount = 8;
	machine.osKnown = true;
	machine.osName = "Linux";
	machine.osRelease = "6.1.0-18-amd64";
	machine.osBuild = 1;
	const std::vector<CString> lines = DescribeMachine(machine);
	ASSERT_EQ(lines.size(), 5u);
	EXPECT_EQ(lines[1], "CPU speed:       2394MHz");
	EXPECT_EQ(lines[2], "Number of processors: 8");
	EXPECT_EQ(lines[4], "OS: Linux 6.1.0-18-amd64    Build: 1");

	// The system line comes last, so leaving it out does not move the other four.
	machine.osKnown = false;
	EXPECT_EQ(DescribeMachine(machine).size(), 4u);
}

TEST_F(SystemSettings, ProcessorClockAndKernelBuildAreReadFromTheSystemTexts)
{
	// The first clock line wins and its fraction is cut off: 2394.454 gives 2394, and the second
	// processor's 1200 is ignored. The model name also mentions a CPU and a speed, but must not be
	// taken for the clock.
	const CString cpuInfo = "processor\t: 0\n"
	                        "vendor_id\t: GenuineIntel\n"
	                        "model name\t: Some CPU @ 2.40GHz\n"
	                        "cpu MHz\t\t: 2394.454\n"
	                        "processor\t: 1\n"
	                        "cpu MHz\t\t: 1200.000\n";
	EXPECT_EQ(ParseCpuInfoMHz(cpuInfo), 2394);
	// A missing line, a value that is no number and an empty text all give 0.
	EXPECT_EQ(ParseCpuInfoMHz("processor\t: 0\nBogoMIPS\t: 50.00\n"), 0);
	EXPECT_EQ(ParseCpuInfoMHz("cpu MHz\t\t: unknown\n"), 0);
	EXPECT_EQ(ParseCpuInfoMHz(""), 0);
	EXPECT_EQ(ParseCpuInfoMHz("cpu MHz: 800"), 800);  // no newline at the end

	// The build is the run of digits right after the #, so "#42~22.04.1" gives 42 and the later
	// version numbers play no part. Without a # or without digits it is 0.
	EXPECT_EQ(ParseKernelBuild("#1 SMP PREEMPT_DYNAMIC Debian 6.1.76-1 (2024-02-01)"), 1);
	EXPECT_EQ(ParseKernelBuild("#42~22.04.1-Ubuntu SMP"), 42);
	EXPECT_EQ(ParseKernelBuild("SMP"), 0);
	EXPECT_EQ(ParseKernelBuild("#"), 0);
}

TEST_F(SystemSettings, ReadsEveryKeyAndIgnoresUnknownOnesSilently)
{
	CSystemSettings settings;
	CLogCapture capture;
	// The unknown block holds a master_volume of its own, which must be skipped with the block and
	// not taken for the setting. MOUSE_SPEED in capitals shows that keys match in either case.
	LoadText(settings,
	         "# a comment\n"
	         "gui = { language = l_finnish }\n"
	         "unknown_block = { master_volume = 7 nested = { a = b } }\n"
	         "graphics = { size = { x = 1280 y = 1024 } fullScreen = no }\n"
	         "master_volume = -1\n"
	         "sound_fx_volume = 80.5\n"
	         "music_volume = 0\n"
	         "ambient_volume = 25\n"
	         "scroll_speed = 3\n"
	         "camera_rotation_speed = 12.25\n"
	         "zoom_speed = 0.5\n"
	         "MOUSE_SPEED = 75\n"
	         "what_is_this = 12\n");

	EXPECT_EQ(settings.GetGuiSettings().GetLanguage(), 13);
	EXPECT_EQ(settings.GetGraphicsSettings().GetSize(), std::make_pair(1280, 1024));
	EXPECT_FALSE(settings.GetGraphicsSettings().IsFullScreen());
	EXPECT_EQ(settings.GetMasterVolume(), -1.0f);  // not clamped on reading
	EXPECT_EQ(settings.GetSoundFxVolume(), 80.5f);
	EXPECT_EQ(settings.GetMusicVolume(), 0.0f);
	EXPECT_EQ(settings.GetAmbientVolume(), 25.0f);
	// Reading stores the value as it stands, while SetScrollSpeed would raise 3 to 5.
	EXPECT_EQ(settings.GetScrollSpeed(), 3.0f);
	EXPECT_EQ(settings.GetCameraRotationSpeed(), 12.25f);
	EXPECT_EQ(settings.GetZoomSpeed(), 0.5f);
	EXPECT_EQ(settings.GetMouseSpeed(), 75.0f);
	EXPECT_EQ(capture.GetAllText(LOG_MORVANDELL_ERROR), "");
}

TEST_F(SystemSettings, LanguageKeywordsMapBothWays)
{
	// The order carries the numbers: the entry at index i belongs to language i + 1, so the list
	// cannot be sorted or have an entry put in the middle.
	const char* const keywords[] = {"l_english", "l_french",    "l_german", "l_polish",  "l_spanish",
	                                "l_italian", "l_swedish",   "l_czech",  "l_hungarian", "l_dutch",
	                                "l_portugese", "l_russian", "l_finnish"};
	for (int language = 1; language <= 13; ++language)
	{
		EXPECT_EQ(CGuiSettings::GetLanguageKeyword(language), keywords[language - 1]);
		EXPECT_EQ(CGuiSettings::FindLanguage(keywords[language - 1]), language);

		// Each one survives a write and a read.
		CSystemSettings written;
		written.GetGuiSettings().SetLanguage(language);
		written.SetFileName(PathOf("settings.txt"));
		written.Save();
		CSystemSettings read;
		// Starts from a language other than the default, so a read that changed nothing would fail
		// for all languages but 5 itself.
		read.GetGuiSettings().SetLanguage(5);
		read.SetFileName(PathOf("settings.txt"));
		read.Load();
		EXPECT_EQ(read.GetGuiSettings().GetLanguage(), language) << keywords[language - 1];
	}
	// Numbers just outside 1 to 13 have an empty keyword. In the other direction an unknown
	// keyword gives 0, which is no language, and case is ignored.
	EXPECT_EQ(CGuiSettings::GetLanguageKeyword(0), "");
	EXPECT_EQ(CGuiSettings::GetLanguageKeyword(14), "");
	EXPECT_EQ(CGuiSettings::FindLanguage("L_FRENCH"), 2);
	EXPECT_EQ(CGuiSettings::FindLanguage("l_klingon"), 0);
}

TEST_F(SystemSettings, UnknownLanguageKeepsTheCurrentOneAndAnUnnamedOneIsNotWritten)
{
	CSystemSettings settings;
	// The second block is read over the first. Its keyword is unknown, so language 3 from the
	// first block stays.
	LoadText(settings, "gui = { language = l_german }\ngui = { language = l_klingon }\n");
	EXPECT_EQ(settings.GetGuiSettings().GetLanguage(), 3);

	// The setter accepts a number that has no keyword. Save then leaves the language line out, but
	// still writes the gui block with nothing in it.
	settings.GetGuiSettings().SetLanguage(99);
	settings.Save();
	const std::string text = ReadWhole(m_Folder.GetPath() / "settings.txt");
	EXPECT_EQ(text.find("language"), std::string::npos) << text;
	// A match at position 0, with the search limited to that position, means the text starts with
	// the empty block.
	EXPECT_EQ(text.rfind("gui=\n{\n}\n", 0), 0u) << text;
}

TEST_F(SystemSettings, SpeedSettersKeepTheirMinimum)
{
	CSystemSettings settings;
	// Scroll speed is raised to at least 5 and zoom speed to at least 1: 3 gives 5 and 3, while
	// -40 gives 5 and 1. Values at or above the minimum pass unchanged, as 60 does.
	const struct
	{
		float given;
		float scroll;
		float zoom;
	} cases[] = {
		{3.0f, 5.0f, 3.0f}, {0.5f, 5.0f, 1.0f}, {2.0f, 5.0f, 2.0f},
		{5.0f, 5.0f, 5.0f}, {1.0f, 5.0f, 1.0f}, {-40.0f, 5.0f, 1.0f}, {60.0f, 60.0f, 60.0f},
	};
	for (const auto& c : cases)
	{
		settings.SetScrollSpeed(c.given);
		settings.SetZoomSpeed(c.given);
		EXPECT_EQ(settings.GetScrollSpeed(), c.scroll) << c.given;
		EXPECT_EQ(settings.GetZoomSpeed(), c.zoom) << c.given;
	}
}

TEST_F(SystemSettings, SmallResolutionIsRaisedWithAMessage)
{
	CSystemSettings settings;
	CLogCapture capture;
	LoadText(settings, "graphics = { size = { x = 800 y = 600 } }\n");
	EXPECT_EQ(settings.GetGraphicsSettings().GetSize(), std::make_pair(1024, 768));
	// Width and height are checked one after the other and have a message each. The wording is
	// compared exactly, spelling included.
	EXPECT_EQ(capture.GetAllText(LOG_MORVANDELL_ERROR),
	          "Resolution width to low. Setting it to 1024.\nResolution height to low. Setting it to 768.\n");
}

TEST_F(SystemSettings, SavesEngineKeysInOrderAndSavesAgainIdentically)
{
	CSystemSettings settings;
	settings.SetFileName(PathOf("settings.txt"));
	settings.GetGuiSettings().SetLanguage(2);
	settings.GetGraphicsSettings().SetSize(1920, 1080);
	settings.GetGraphicsSettings().SetFullScreen(false);
	settings.SetMasterVolume(-1.0f);
	// Six decimals are written, and this value and the 0.1 below come back from them as the same
	// float, which the second save relies on.
	settings.SetSoundFxVolume(33.333332f);
	settings.SetMusicVolume(0.0f);
	settings.SetAmbientVolume(12.5f);
	settings.SetScrollSpeed(20.0f);
	settings.SetCameraRotationSpeed(0.1f);
	settings.SetZoomSpeed(7.0f);
	settings.SetMouseSpeed(99.0f);
	settings.Save();

	const std::string first = ReadWhole(m_Folder.GetPath() / "settings.txt");
	// The whole file is compared, so the key order, the tabs inside size and the blank line after
	// it are all fixed. Graphics keys that the test did not set, such as refreshrate, are written
	// with their defaults.
	EXPECT_EQ(first, "gui=\n"
	                 "{\n"
	                 "language=l_french\n"
	                 "}\n"
	                 "graphics=\n"
	                 "{\n"
	                 "size=\n"
	                 "{\n"
	                 "\tx=1920\n"
	                 "\ty=1080\n"
	                 "}\n"
	                 "\n"
	                 "refreshrate=60\n"
	                 "fullscreen=no\n"
	                 "shadows=no\n"
	                 "shadowsize=2048\n"
	                 "multi_sampling=0\n"
	                 "anisotropic_filtering=0\n"
	                 "gamma=50.000000\n"
	                 "}\n"
	                 "sound_fx_volume=33.333332\n"
	                 "music_volume=0.000000\n"
	                 "scroll_speed=20.000000\n"
	                 "camera_rotation_speed=0.100000\n"
	                 "zoom_speed=7.000000\n"
	                 "mouse_speed=99.000000\n"
	                 "master_volume=-1.000000\n"
	                 "ambient_volume=12.500000\n");
	// Save writes to this temporary name first, and must not leave it behind once it has
	// succeeded.
	EXPECT_FALSE(fs::exists(m_Folder.GetPath() / "settings.txt.tmp"));

	CSystemSettings reread;
	reread.SetFileName(PathOf("settings.txt"));
	reread.Load();
	EXPECT_EQ(reread.GetCameraRotationSpeed(), 0.1f);
	EXPECT_EQ(reread.GetGraphicsSettings().GetSize(), std::make_pair(1920, 1080));
	// Saving what was just read must give the same bytes, so no setting is lost or changed on the
	// way through the file.
	reread.Save();
	EXPECT_EQ(ReadWhole(m_Folder.GetPath() / "settings.txt"), first);
}

TEST_F(SystemSettings, SaveReplacesAReadOnlyFileAndAFailedSaveKeepsTheOldOne)
{
	const fs::path file = m_Folder.GetPath() / "settings.txt";
	WriteWhole(file, "master_volume=10\n");
	// Replaces all permission bits, so that nobody may write to the file when Save is called.
	fs::permissions(file, fs::perms::owner_read | fs::perms::group_read, fs::perm_options::replace);

	CSystemSettings settings;
	settings.SetFileName(PathOf("settings.txt"));
	settings.SetMasterVolume(55.0f);
	settings.Save();
	EXPECT_NE(ReadWhole(file).find("master_volume=55.000000\n"), std::string::npos);

	// The temporary file cannot be made: the save throws and the file stays as it was.
	const std::string before = ReadWhole(file);
	// A folder that already has the temporary file's name makes opening that file fail, whatever
	// rights the user running the test has.
	fs::create_directory(m_Folder.GetPath() / "settings.txt.tmp");
	settings.SetMasterVolume(1.0f);
	EXPECT_THROW(settings.Save(), CFileException);
	// The old settings survive because the temporary file has to be made before the old one is
	// touched.
	EXPECT_EQ(ReadWhole(file), before);
}

TEST_F(SystemSettings, UnknownBlocksDoNotSwallowTheKeysAfterThem)
{
	// Read through a memory file, as any reader of the format would.
	CSystemSettings settings;
	// The unknown block contains a known key and a nested block, so it must be skipped to its
	// matching bracket: zoom_speed ends as 9, not 1. In the gui block the unknown colour list is
	// skipped in the same way, and the language after it is still read.
	const std::string text = "later_feature = { zoom_speed = 1 { } }\nzoom_speed = 9\ngui = { colour = { 1 2 } language = l_dutch }\n";
	CMemorySource source(text, false, "UNNAMED_SESSION");
	CReader& reader = source.Reader();
	CLogCapture capture;
	// Reads straight from the reader, with no file name set. The end of the input ends this
	// outermost block.
	settings.ReadBlock(reader);
	EXPECT_EQ(settings.GetZoomSpeed(), 9.0f);
	EXPECT_EQ(settings.GetGuiSettings().GetLanguage(), 10);
	// The gui block reports its own unknown key, as every engine object does.
	EXPECT_NE(capture.GetAllText(LOG_MORVANDELL_ERROR).Find("colour"), -1);
}

TEST_F(SystemSettings, IntegerListsWriteNothingWhenEmptyAndReadBackInBothForms)
{
	for (const int mode : {CFile::MODE_TEXT, CFile::MODE_BINARY})
	{
		// Outlives the writer, whose inner scope ends before the bytes are read back.
		CBlob blob;
		{
			CWriter writer(new CMemoryFile(&blob, true, mode), true);
			CList<int> list;
			// Both lists are empty here, and not even their keys are written: in the text below
			// each key appears once, from the later calls.
			writer.WriteIntList(KW_outliner, list);
			writer.WriteIntVector(KW_categories, std::vector<int>());
			// The smallest int, written as a subtraction because 2147483648 does not fit an int
			// before the minus sign is applied.
			list.AddTail(-2147483647 - 1);
			list.AddTail(0);
			list.AddTail(42);
			writer.WriteIntList(KW_outliner, list);
			writer.WriteIntVector(KW_categories, {7, -1});
		}
		if (mode == CFile::MODE_TEXT)
		{
			// The size is passed on because the blob's bytes are not taken to end with a null.
			EXPECT_EQ(std::string(reinterpret_cast<const char*>(blob.GetData()), blob.GetSize()),
			          "outliner=\n{\n-2147483648 0 42 }\ncategories=\n{\n7 -1 }\n");
		}

		if (mode == CFile::MODE_BINARY)
		{
			// A binary stream needs the binary lexer.
			CReader binary(std::make_unique<CBinaryLexer>(std::make_unique<CMemoryFile>(&blob, false, mode)),
			               "UNNAMED_SESSION");
			CList<int> first;
			CList<int> second;
			// ReadNext moves to the next key; ReadIntList then reads the value that belongs to it,
			// so the two calls must alternate.
			ASSERT_TRUE(binary.ReadNext());
			EXPECT_EQ(binary.GetKey().GetId(), KW_outliner);
			EXPECT_TRUE(binary.ReadIntList(first));
			ASSERT_TRUE(binary.ReadNext());
			EXPECT_EQ(binary.GetKey().GetId(), KW_categories);
			EXPECT_TRUE(binary.ReadIntList(second));
			EXPECT_EQ(std::vector<int>(first.begin(), first.end()), (std::vector<int>{-2147483647 - 1, 0, 42}));
			EXPECT_EQ(std::vector<int>(second.begin(), second.end()), (std::vector<int>{7, -1}));
			continue;
		}
		CReader reader(std::make_unique<CTextLexer>(std::make_unique<CMemoryFile>(&blob, false, mode)),
		               "UNNAMED_SESSION");
		CList<int> first;
		first.AddTail(99);  // reading appends
		// Starts empty, so it ends with just the two numbers of the second block.
		CList<int> second;
		ASSERT_TRUE(reader.ReadNext());
		EXPECT_TRUE(reader.ReadIntList(first));
		ASSERT_TRUE(reader.ReadNext());
		EXPECT_TRUE(reader.ReadIntList(second));
		EXPECT_EQ(std::vector<int>(first.begin(), first.end()), (std::vector<int>{99, -2147483647 - 1, 0, 42}));
		EXPECT_EQ(std::vector<int>(second.begin(), second.end()), (std::vector<int>{7, -1}));
		// Nothing is left over, which shows that both lists were read up to and including their
		// closing brackets.
		EXPECT_FALSE(reader.ReadNext());
	}
}

TEST_F(SystemSettings, IntegerListReaderKeepsTheBlockStructure)
{
	// The first block mixes numbers with a word and a nested block, the second value is plain, and
	// the last block is never closed.
	const std::string text = "a = { 1 x { 2 3 } 4 }\nb = 5\nc = { 6\n";
	CMemorySource source(text, false, "UNNAMED_SESSION");
	CReader& reader = source.Reader();
	CList<int> list;
	ASSERT_TRUE(reader.ReadNext());
	EXPECT_FALSE(reader.ReadIntList(list));  // "x" and the nested block are malformed
	// The numbers around the malformed parts are kept although the call returned false. The 2 and
	// 3 of the nested block are not taken into the list.
	EXPECT_EQ(std::vector<int>(list.begin(), list.end()), (std::vector<int>{1, 4}));
	ASSERT_TRUE(reader.ReadNext());
	// Reaching b shows that the reader left the malformed block at its own closing bracket, not at
	// the nested one.
	EXPECT_EQ(reader.GetKey().GetString(), "b");
	int b = 0;
	EXPECT_TRUE(reader.ReadInt(b));
	EXPECT_EQ(b, 5);
	ASSERT_TRUE(reader.ReadNext());
	// Reading appends, so 1 and 4 would otherwise still be in the list.
	list.RemoveAll();
	// Clears what the malformed block left behind, so that the next result speaks for c alone.
	reader.ClearErrors();
	EXPECT_TRUE(reader.ReadIntList(list));  // the end of the input closes the block
	EXPECT_EQ(std::vector<int>(list.begin(), list.end()), (std::vector<int>{6}));

	// A value that is no block is malformed and reads nothing.
	const std::string scalar = "a = 3\n";
	CMemorySource scalarSource(scalar, false, "x");
	CReader& scalarReader = scalarSource.Reader();
	ASSERT_TRUE(scalarReader.ReadNext());
	EXPECT_FALSE(scalarReader.ReadIntList(list));
	// The one entry is the 6 from the previous read: the failed call neither added to the list nor
	// emptied it.
	EXPECT_EQ(list.GetSize(), 1);
}
