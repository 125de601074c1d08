/*
 * Checks the text rules for save names on plain strings and dates: what a typed name becomes,
 * which are turned down, where saves go, what is proposed and how files are listed. MakeFileName
 * returns its verdict and hands the name back through its second argument, so both are checked.
 */
#include "ingame/savegame.h"

#include "defs/countrytag.h"
#include "text/kyvdate.h"

#include <gtest/gtest.h>

TEST(SavingNames, TypedNameIsTrimmedAndCompletedByTheExtension)
{
	struct SCase
	{
		const char* m_Typed;
		const char* m_FileName;
	};
	// The ending is matched with case, so "berlin.ZORV" gains a second one; ".zorv" alone counts
	// as a bare name and becomes ".zorv.zorv".
	const SCase cases[] = {
	    {"berlin", "berlin.zorv"},
	    {"  berlin  ", "berlin.zorv"},
	    {"\t berlin\n", "berlin.zorv"},
	    {"berlin.zorv", "berlin.zorv"},
	    {"berlin.ZORV", "berlin.ZORV.zorv"},
	    {".zorv", ".zorv.zorv"},
	    {"berlin.zorv.bak", "berlin.zorv.bak.zorv"},
	    {"GER1936_01_01_00", "GER1936_01_01_00.zorv"},
	    {"a.b", "a.b.zorv"},
	};
	for (const SCase& entry : cases)
	{
		CString fileName("unchanged");
		EXPECT_EQ(savegame::MakeFileName(CString(entry.m_Typed), fileName), savegame::ENameCheck::ACCEPTED)
		    << entry.m_Typed;
		EXPECT_EQ(fileName, CString(entry.m_FileName)) << entry.m_Typed;
	}
}

TEST(SavingNames, EmptyNamesAndNamesReachingOutsideTheFolderAreRefused)
{
	struct SCase
	{
		const char* m_Typed;
		savegame::ENameCheck m_Check;
	};
	// Trimming comes before the empty check. Two adjacent dots refuse a name even in its middle,
	// as in "berlin..zorv", and so does either kind of slash.
	const SCase cases[] = {
	    {"", savegame::ENameCheck::EMPTY},
	    {"  \t\n ", savegame::ENameCheck::EMPTY},
	    {"../berlin", savegame::ENameCheck::OUTSIDE_FOLDER},
	    {"..", savegame::ENameCheck::OUTSIDE_FOLDER},
	    {"berlin..zorv", savegame::ENameCheck::OUTSIDE_FOLDER},
	    {"sub/berlin", savegame::ENameCheck::OUTSIDE_FOLDER},
	    {"/tmp/berlin", savegame::ENameCheck::OUTSIDE_FOLDER},
	    {"sub\\berlin", savegame::ENameCheck::OUTSIDE_FOLDER},
	    {"  ..\\..\\settings.txt ", savegame::ENameCheck::OUTSIDE_FOLDER},
	};
	for (const SCase& entry : cases)
	{
		// A refusal must leave the caller's string untouched.
		CString fileName("unchanged");
		EXPECT_EQ(savegame::MakeFileName(CString(entry.m_Typed), fileName), entry.m_Check) << entry.m_Typed;
		EXPECT_EQ(fileName, CString("unchanged")) << entry.m_Typed;
	}
}

TEST(SavingNames, FolderDependsOnTheMod)
{
	// Both results end in a slash, so a file name can be appended directly.
	EXPECT_EQ(savegame::GetSaveDirectory(CString()), CString("save games/"));
	EXPECT_EQ(savegame::GetSaveDirectory(CString("mymod")), CString("mod/mymod/save games/"));
}

TEST(SavingNames, DefaultNameIsTagAndDate)
{
	const CKyvDate start("1936.1.1");
	EXPECT_EQ(savegame::MakeDefaultName(CCountryTag("GER", 5), start, false), CString("GER1936_01_01_00"));
	EXPECT_EQ(savegame::MakeDefaultName(CCountryTag("GER", 5), start, true), CString("mp_GER1936_01_01_00"));
	// A space in the tag turns into an underscore.
	EXPECT_EQ(savegame::MakeDefaultName(CCountryTag("A B", 6), CKyvDate("1940.11.23"), false),
	          CString("A_B1940_11_23_00"));
}

TEST(SavingNames, ListShowsFilesEndingInTheExtensionCutAtItsFirstOccurrence)
{
	EXPECT_TRUE(savegame::IsListedFile(CString("a.zorv")));
	// The ending is tested without its dot, but the cut below needs ".zorv", so "dzorv" is listed
	// whole.
	EXPECT_TRUE(savegame::IsListedFile(CString("dzorv")));
	EXPECT_FALSE(savegame::IsListedFile(CString("b.txt")));
	EXPECT_FALSE(savegame::IsListedFile(CString("orv")));
	EXPECT_EQ(savegame::GetListedName(CString("a.zorv")), CString("a"));
	EXPECT_EQ(savegame::GetListedName(CString("x.zorv.zorv")), CString("x"));
	EXPECT_EQ(savegame::GetListedName(CString("dzorv")), CString("dzorv"));
}
