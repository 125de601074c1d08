/*
 * Checks how the files that a folder pattern picks are chained, one after another, into a
 * version's data number. ListChecksumFiles turns the pattern into a sorted list, and
 * AddFolderChecksum must give the same number as chaining the checksums of those files by hand.
 * Tests that only read use the shared fixture, while tests that write work on a CFixtureCopy, so
 * the fixture stays as it is for the others. Most numbers are compared with each other, which only
 * means something when both versions began from the same value.
 */
#include "app/versionchecksum.h"
#include "net/version.h"

#include "../common/tempfolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

const std::string kFixture = std::string(ZORV_FIXTURES) + "/checksum";

// The file names (relative to root) that a pattern lists.
std::vector<std::string> Listed(const std::string& root, const std::string& pattern, bool recurse)
{
	std::vector<CString> files;
	ListChecksumFiles(CString(root + "/" + pattern), recurse, files);
	std::vector<std::string> names;
	// The names keep the order of the list, so callers check the sorting too; generic_string gives
	// forward slashes whatever separator the pattern used.
	for (const CString& file : files)
		names.push_back(fs::relative(fs::path(file.GetStdString()), root).generic_string());
	return names;
}

// A copy of the checksum fixture that a test may change.
class CFixtureCopy : public CTempFolder
{
public:
	CFixtureCopy() : CTempFolder("zorv-checksum-folder")
	{
		// The fixture's contents land directly in the temporary folder, so paths below Root()
		// match those below kFixture.
		fs::copy(kFixture, GetPath(), fs::copy_options::recursive);
	}
	std::string Root() const { return GetPath().string(); }
	// The data number after chaining the game's two rule patterns, from start value 667.
	int BaseNumber() const
	{
		CVersion version("Zorv");
		version.SetData(667);
		// Without recursion this takes only the files directly in common, so countries needs its
		// own call, and history stays out of the number.
		version.AddFolderChecksum(CString(Root() + "/common\\*.txt"), false);
		version.AddFolderChecksum(CString(Root() + "/common\\countries\\*.txt"), false);
		return version.GetData();
	}
};
}  // namespace

TEST(VersionFolder, WildcardsMatchWithoutRegardToCase)
{
	struct SCase
	{
		const char* name;
		const char* pattern;
		bool matches;
	};
	// "*.*" also takes a name without a dot, as on Windows. "?" stands for exactly one character:
	// in "a.txt" it would use up the dot and leave "txt" against ".txt". A pattern must cover the
	// whole name, so "a.txt.bak" fails "*.txt".
	const SCase cases[] = {
		{"alpha.txt", "*.txt", true},  {"Beta.TXT", "*.txt", true},   {"notes.csv", "*.txt", false},
		{"README", "*.*", true},       {"a.txt.bak", "*.txt", false}, {"ab.txt", "a?.txt", true},
		{"a.txt", "a?.txt", false},    {"x.txt", "*x*.t*", true},     {"", "*", true},
		{"abc", "a*b*c*d", false},
	};
	for (const SCase& test : cases)
		EXPECT_EQ(MatchesFilePattern(test.name, test.pattern), test.matches) << test.name << " " << test.pattern;
}

TEST(VersionFolder, ListsMatchingFilesInSortedOrder)
{
	// A plain byte order would put "Beta.TXT" first, since capitals sort before small letters; the
	// expected order ignores case.
	EXPECT_EQ(Listed(kFixture, "common\\*.txt", false), (std::vector<std::string>{"common/alpha.txt", "common/Beta.TXT"}));
	EXPECT_EQ(Listed(kFixture, "COMMON/countries/*.txt", false),
	          (std::vector<std::string>{"common/countries/germany.txt"}));
	// Walking the folder: sub-folders in their sorted place, ".SVN" left out.
	EXPECT_EQ(Listed(kFixture, "common\\*.*", true),
	          (std::vector<std::string>{"common/alpha.txt", "common/Beta.TXT", "common/countries/germany.txt",
	                                    "common/history/start.txt", "common/notes.csv"}));
	EXPECT_TRUE(Listed(kFixture, "common\\*.lua", true).empty());
	EXPECT_TRUE(Listed(kFixture, "nowhere\\*.txt", false).empty());
}

TEST(VersionFolder, ChainsEachFileIntoTheDataNumber)
{
	CVersion version("Zorv");
	version.SetData(667);
	version.AddFolderChecksum(CString(kFixture + "/common\\*.txt"), false);

	uint32_t expected = 667;
	// The names stand in listing order, because chaining them the other way round would give
	// another number.
	for (const char* name : {"alpha.txt", "Beta.TXT"})
		expected = ChainFileChecksum(expected, GetFileChecksum(CString(kFixture + "/common/" + name)));
	EXPECT_EQ(version.GetChecksum(), expected);
	EXPECT_EQ(version.GetData(), static_cast<int>(expected));

	CVersion other("Zorv");
	other.SetData(667);
	// Both versions have the same name, so only the data number can tell them apart, in the
	// comparison and in the text.
	EXPECT_FALSE(version.IsSameVersion(other));
	EXPECT_NE(version.GetText(), other.GetText());
}

TEST(VersionFolder, NoMatchLeavesTheNumber)
{
	CVersion version("Zorv");
	version.SetData(667);
	// First a folder that exists but has no match, then one that does not exist; both must leave
	// the start value alone.
	version.AddFolderChecksum(CString(kFixture + "/common\\*.lua"), true);
	version.AddFolderChecksum(CString(kFixture + "/missing\\*.txt"), false);
	EXPECT_EQ(version.GetData(), 667);
}

TEST(VersionFolder, SkipsSvnFoldersWhenWalking)
{
	CFixtureCopy copy;
	CVersion before("Zorv");
	before.AddFolderChecksum(CString(copy.Root() + "/common\\*.*"), true);
	// Both files would match "*.*" in a walk, so only skipping the folder, in either spelling,
	// keeps the number equal.
	copy.WriteFile("common/.SVN/entries.txt", "revision = 8\n");
	copy.WriteFile("common/.svn/other.txt", "x\n");
	CVersion after("Zorv");
	after.AddFolderChecksum(CString(copy.Root() + "/common\\*.*"), true);
	EXPECT_EQ(after.GetData(), before.GetData());
	// A file in an ordinary sub-folder counts.
	copy.WriteFile("common/history/start.txt", "start = 1937\n");
	CVersion changed("Zorv");
	changed.AddFolderChecksum(CString(copy.Root() + "/common\\*.*"), true);
	EXPECT_NE(changed.GetData(), before.GetData());
}

TEST(VersionFolder, OneChangedByteOrTwoSwappedFilesChangeTheNumber)
{
	CFixtureCopy copy;
	const int base = copy.BaseNumber();
	EXPECT_EQ(copy.BaseNumber(), base) << "the number depends on the files only";

	const std::string alpha = copy.ReadFile("common/alpha.txt");
	const std::string beta = copy.ReadFile("common/Beta.TXT");
	// The swap leaves the same two contents in the folder, so only their order in the chain
	// differs; a plain sum would miss it.
	copy.WriteFile("common/alpha.txt", beta);
	copy.WriteFile("common/Beta.TXT", alpha);
	EXPECT_NE(copy.BaseNumber(), base);

	copy.WriteFile("common/alpha.txt", alpha);
	copy.WriteFile("common/Beta.TXT", beta);
	// Proves that the restored files give the old number again, so the next difference comes from
	// the one changed byte alone.
	ASSERT_EQ(copy.BaseNumber(), base);
	std::string changed = alpha;
	changed[0] = 'b';
	copy.WriteFile("common/alpha.txt", changed);
	EXPECT_NE(copy.BaseNumber(), base);

	// A file that is not a rule file does not count.
	copy.WriteFile("common/alpha.txt", alpha);
	copy.WriteFile("common/notes.csv", "changed\n");
	EXPECT_EQ(copy.BaseNumber(), base);
}

TEST(VersionFolder, ModFolderAddsItsOwnFiles)
{
	CFixtureCopy copy;
	const int base = copy.BaseNumber();
	const CString mod = CString(copy.Root() + "/mod/testmod/common");

	CVersion withMod("Zorv");
	// Starting from the game's number continues its chain, as if the mod's patterns were added to
	// the same version.
	withMod.SetData(base);
	withMod.AddFolderChecksum(mod + "\\*.txt", false);
	const int afterMod = withMod.GetData();
	EXPECT_NE(afterMod, base);
	withMod.AddFolderChecksum(mod + "\\countries\\*.txt", false);
	EXPECT_NE(withMod.GetData(), afterMod);

	// The mod's files alone are another number than the game's alone.
	CVersion modOnly("Zorv");
	modOnly.SetData(667);
	modOnly.AddFolderChecksum(mod + "\\*.txt", false);
	modOnly.AddFolderChecksum(mod + "\\countries\\*.txt", false);
	EXPECT_NE(modOnly.GetData(), base);
}
