/*
 * Checks a table in memory that keeps two cells of each line: the first field as key in column 0
 * and one field, chosen by number, as text in column 1. Parsing, lookup, sorting and writing are
 * compared through whole lists of rows, so a lost, added or moved row fails as well as a wrong
 * cell.
 */
#include "text/csvtable.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
using Rows = std::vector<std::pair<std::string, std::string>>;

// GetCell takes the column first, then the row.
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
	// Counted from 0, so 1 takes the field after the key and 0 takes the key itself again.
	int column;
	Rows expected;
};
} // namespace

TEST(CsvTable, CutsLinesAndFields)
{
	// Only a semicolon or a line feed cuts. In "k;v\r\nk2;v2;w\r\n" the first text is the last
	// field of its line and keeps its carriage return, while "v2" has "w" behind it and stays
	// without one. An empty line between others makes a row; the end of the text after a last line
	// feed does not.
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
	// The literal is split after \xBD because a hex escape takes in every hex digit that follows,
	// and the F and E of the next word are such digits.
	CCsvTable table("K\xE4Y;\xA7GZ\xFCrich\xBD" "FEMININE", 1);
	EXPECT_EQ(table.GetCell(0, 0), "K\xE4Y");
	EXPECT_EQ(table.GetCell(1, 0), "\xA7GZ\xFCrich\xBD" "FEMININE");
}

TEST(PeripheryCsvTable, ParseTakesTheNumberedFieldAndToTextWritesKeyAndText)
{
	CCsvTable table;
	EXPECT_EQ(table.GetColumnCount(), 0);
	table.Parse("A;x;y;\nB;z;w;", 2);
	EXPECT_EQ(ReadRows(table), (Rows{{"A", "y"}, {"B", "w"}}));
	EXPECT_EQ(table.GetColumnCount(), 2);
	// A second parse replaces the rows.
	table.Parse("A;x", 1);
	EXPECT_EQ(ReadRows(table), (Rows{{"A", "x"}}));
	// Keys A and B with the single text 1: the short row writes an empty text.
	CCsvTable written;
	written.AppendRow({"A", "1"});
	written.AppendRow({"B"});
	// The empty row leaves no line in the text, and the third cell of the next row is dropped.
	written.AppendRow({});
	written.AppendRow({"C", "3", "ignored"});
	EXPECT_EQ(written.ToText(), "A;1\nB;\nC;3\n");
	EXPECT_EQ(written.GetRow(1), (std::vector<CString>{"B", ""}));
	EXPECT_EQ(written.GetRow(7), (std::vector<CString>{"", ""}));
	// What ToText writes parses back to the same table.
	EXPECT_EQ(CCsvTable(written.ToText(), 1), written);
	EXPECT_NE(CCsvTable("A;1\nB;2\n", 1), written);
}

TEST(PeripheryCsvTable, RowsAreFoundByACellAndSortedBelowTheCommentsAtTheTop)
{
	CCsvTable table("#comment;first\n#second;x\nzeta;1\nalpha;2\n#late;3\nalpha;1\nBeta;4\n", 1);
	// The first match counts: "alpha" stands in rows 3 and 5. Column 2 does not exist, so its
	// cells read as empty and the search for an empty text further down matches row 0.
	EXPECT_EQ(table.FindRow(0, "alpha"), 3);
	EXPECT_EQ(table.FindRow(1, "1"), 2);
	EXPECT_EQ(table.FindRow(0, "missing"), -1);
	EXPECT_EQ(table.FindRow(2, ""), 0);
	// Only the unbroken run of "#" rows at the top is held in place. Sorting all rows would put
	// "#late" between "#comment" and "#second"; here it is sorted with the rows below them.
	table.Sort();
	// Byte order: "#" before upper case before lower case; equal keys by their texts.
	EXPECT_EQ(ReadRows(table), (Rows{{"#comment", "first"},
	                                 {"#second", "x"},
	                                 {"#late", "3"},
	                                 {"Beta", "4"},
	                                 {"alpha", "1"},
	                                 {"alpha", "2"},
	                                 {"zeta", "1"}}));
	// The order is strict, as a sort needs: a row is not before its equal. When one row is the
	// beginning of the other, the shorter comes first.
	EXPECT_TRUE(CCsvTable::IsRowBefore({"a", "b"}, {"a", "c"}));
	EXPECT_FALSE(CCsvTable::IsRowBefore({"a", "c"}, {"a", "c"}));
	EXPECT_TRUE(CCsvTable::IsRowBefore({"a"}, {"a", ""}));
	// An empty table sorts to itself.
	CCsvTable empty;
	empty.Sort();
	EXPECT_EQ(empty.GetRowCount(), 0);
}
