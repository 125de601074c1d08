#include "text/csvtable.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
using Rows = std::vector<std::pair<std::string, std::string>>;

Rows ReadRows(const CCsvTable& table)
{
	Rows rows;
	for (int row = 0; row < table.GetRowCount(); ++row)
		rows.emplace_back(table.GetCell(0, row).GetString(), table.GetCell(1, row).GetString());
	return rows;
}

struct SCsvCase
{
	const char* name;
	const char* text;
	int column;
	Rows expected;
};
} // namespace

TEST(CsvTable, CutsLinesAndFields)
{
	const SCsvCase cases[] = {
	    {"second field", "a;b;c\nd;e;f", 1, {{"a", "b"}, {"d", "e"}}},
	    {"third field", "a;b;c\nd;e;f", 2, {{"a", "c"}, {"d", "f"}}},
	    {"line too short", "a;b;c\nd", 2, {{"a", "c"}, {"d", ""}}},
	    {"key column twice", "a;b", 0, {{"a", "a"}}},
	    {"no separator", "whole line", 1, {{"whole line", ""}}},
	    {"carriage return stays in the last field", "k;v\r\nk2;v2;w\r\n", 1, {{"k", "v\r"}, {"k2", "v2"}}},
	    {"carriage return in a last key", "alone\r\n", 0, {{"alone\r", "alone\r"}}},
	    {"empty fields", ";;x\n;\n", 2, {{"", "x"}, {"", ""}}},
	    {"empty line in the middle", "a;1\n\nb;2", 1, {{"a", "1"}, {"", ""}, {"b", "2"}}},
	    {"nothing quoted or trimmed", " \"a;b\" ; c ", 1, {{" \"a", "b\" "}}},
	    {"trailing newline adds no row", "a;1\n", 1, {{"a", "1"}}},
	    {"empty text", "", 1, {}},
	};
	for (const SCsvCase& c : cases)
		EXPECT_EQ(ReadRows(CCsvTable(c.text, c.column)), c.expected) << c.name;
}

TEST(CsvTable, CellsOutsideTheTableAreEmpty)
{
	CCsvTable table("a;b\nc;d", 1);
	ASSERT_EQ(table.GetRowCount(), 2);
	EXPECT_EQ(table.GetCell(1, 1), "d");
	EXPECT_EQ(table.GetCell(2, 0), "");
	EXPECT_EQ(table.GetCell(-1, 0), "");
	EXPECT_EQ(table.GetCell(0, 2), "");
	EXPECT_EQ(table.GetCell(0, -1), "");
}

TEST(CsvTable, HighBytesPassThrough)
{
	CCsvTable table("K\xE4Y;\xA7GZ\xFCrich\xBD" "FEMININE", 1);
	EXPECT_EQ(table.GetCell(0, 0), "K\xE4Y");
	EXPECT_EQ(table.GetCell(1, 0), "\xA7GZ\xFCrich\xBD" "FEMININE");
}
