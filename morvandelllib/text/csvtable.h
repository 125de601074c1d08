#pragma once
// CCsvTable: a localisation table cut down to two text columns, the key column and one
// chosen column. The text is cut into lines at "\n" and each line into fields at ";";
// nothing is quoted or trimmed, and a "\r" before the "\n" stays in the line's last field.

#include "core/string.h"

#include <vector>

class CCsvTable
{
public:
	// Every line of the text gives one row: its field 0 and its field number `column`
	// (the empty text when the line has fewer fields). The last line needs no "\n".
	CCsvTable(const CString& text, int column);

	// The cell's text; the empty text for a column above 1 or a row outside the table.
	const CString& GetCell(int column, int row) const;
	int GetRowCount() const { return static_cast<int>(m_Rows.size()); }

private:
	struct SRow
	{
		CString key;
		CString value;
	};

	void AddLine(const std::string& text, size_t begin, size_t end, int column);

	std::vector<SRow> m_Rows;
};
