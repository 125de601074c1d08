#pragma once
// CCsvTable: a localisation table cut down to two text columns, the key column and one
// chosen column. The text is cut into lines at "\n" and each line into fields at ";";
// nothing is quoted or trimmed, and a "\r" before the "\n" stays in the line's last field.
// Rows can be appended, written back as text ("key;text\n" each), found by a cell and
// sorted with the comment rows (keys starting with "#") kept at the top.

#include "core/string.h"

#include <vector>

class CCsvTable
{
public:
	// Every line of the text gives one row: its field 0 and its field number `column`
	// (the empty text when the line has fewer fields). The last line needs no "\n".
	CCsvTable(const CString& text, int column);
	CCsvTable() = default;

	// Replaces the rows with those of the text, as the constructor reads them.
	void Parse(const CString& text, int column);
	// Every row as its two cells joined by ";" and ended by "\n".
	CString ToText() const;

	// The cell's text; the empty text for a column above 1 or a row outside the table.
	const CString& GetCell(int column, int row) const;
	int GetRowCount() const { return static_cast<int>(m_Rows.size()); }
	// 2 with at least one row, else 0.
	int GetColumnCount() const { return m_Rows.empty() ? 0 : 2; }
	// The row's two cells (empty texts for a row outside the table).
	std::vector<CString> GetRow(int row) const;
	// Appends the row's first cell as the key and its second (the empty text when there
	// is none) as the text; cells after the second are ignored, and an empty row adds
	// nothing.
	void AppendRow(const std::vector<CString>& row);
	// The first row whose cell in the column equals the text, or -1.
	int FindRow(int column, const CString& text) const;
	// Whether row a comes before row b: cell by cell, by byte order.
	static bool IsRowBefore(const std::vector<CString>& a, const std::vector<CString>& b);
	// The rows from the top whose key starts with "#" stay where they are, in their
	// order; the rest follow them sorted by IsRowBefore.
	void Sort();
	bool operator==(const CCsvTable& other) const;
	bool operator!=(const CCsvTable& other) const { return !(*this == other); }

private:
	struct SRow
	{
		CString key;
		CString value;
		bool operator==(const SRow& other) const { return key == other.key && value == other.value; }
	};

	void AddLine(const std::string& text, size_t begin, size_t end, int column);

	std::vector<SRow> m_Rows;
};
