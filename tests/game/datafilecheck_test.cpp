/*
 * Writes small files to a temporary folder and checks that the blank test and the reporting
 * function agree on them, with an error logged just for a file of white space and comments. A lone
 * brace or letter already counts as content.
 */
#include "defs/datafilecheck.h"

#include "log/logsinks.h"

#include "../common/tempfolder.h"

#include <gtest/gtest.h>

TEST(DataFileCheck, OnlyBlanksAndCommentsCountAsNoDefinitions)
{
	CTempFolder folder("zorv-datafiles");
	const struct
	{
		const char* content;
		bool blank;
	} cases[] = {
		{"", true},
		{"\n\r\n\t  \n", true},
		{"# a comment\n  # another = { }\n", true},
		{"# a comment\nkey = 1\n", false},
		{"x", false},
		{"  }", false},
	};
	int index = 0;
	for (const auto& entry : cases)
	{
		const CString path(folder.WriteFile("file" + std::to_string(index++) + ".txt", entry.content).string().c_str());
		EXPECT_EQ(IsBlankDataFile(path), entry.blank) << entry.content;
		// A fresh capture per file keeps earlier messages out of the exact comparison.
		CLogCapture log;
		EXPECT_EQ(ReportBlankDataFile(path), entry.blank) << entry.content;
		EXPECT_EQ(log.GetAllText(LOG_ERROR),
		          entry.blank ? "Error: \"The file holds no definitions, near line: 1\" in file: \"" + path + "\".\n"
		                      : CString())
			<< entry.content;
	}
	// A file that cannot be read is reported by its reader, not here.
	EXPECT_FALSE(IsBlankDataFile(CString(folder / "none.txt")));
}
