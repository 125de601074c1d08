/*
 * Parse cuts the text into lines and AddLine reduces each to a key and one value, so later calls
 * know just columns 0 and 1, whatever column was chosen. Lookups go through GetCell, which answers
 * out-of-range requests with a shared empty text.
 */
#include "text/csvtable.h"

#include <algorithm>

namespace
{
// GetCell returns a reference, so its empty answer needs an object that outlives the call.
const CString EMPTY_TEXT;
}

CCsvTable::CCsvTable(const CString& text, int column)
{
	Parse(text, column);
}

void CCsvTable::Parse(const CString& text, int column)
{
	m_Rows.clear();
	const std::string& bytes = text.GetStdString();
	size_t begin = 0;
	while (begin < bytes.size())
	{
		size_t end = bytes.find('\n', begin);
		if (end == std::string::npos)
			end = bytes.size();
		AddLine(bytes, begin, end, column);
		// Steps over the newline. "a;b\n" therefore gives one row, while an empty line in the
		// middle gives a row with two empty cells.
		begin = end + 1;
	}
}

void CCsvTable::AddLine(const std::string& text, size_t begin, size_t end, int column)
{
	std::string_view line = std::string_view(text).substr(begin, end - begin);
	SRow row;
	int field = 0;
	size_t fieldBegin = 0;
	for (;;)
	{
		size_t fieldEnd = line.find(';', fieldBegin);
		if (fieldEnd == std::string_view::npos)
			fieldEnd = line.size();
		std::string_view cell = line.substr(fieldBegin, fieldEnd - fieldBegin);
		if (field == 0)
			row.key = CString(cell);
		// Not an else: with column 0 the same cell becomes both key and value. For "k;x;y" and
		// column 2 the row is "k" and "y".
		if (field == column)
		{
			row.value = CString(cell);
			break;
		}
		if (fieldEnd == line.size())
			break;
		fieldBegin = fieldEnd + 1;
		++field;
	}
	m_Rows.push_back(std::move(row));
}

const CString& CCsvTable::GetCell(int column, int row) const
{
	if (row < 0 || row >= GetRowCount())
		return EMPTY_TEXT;
	const SRow& cells = m_Rows[static_cast<size_t>(row)];
	switch (column)
	{
	case 0: return cells.key;
	case 1: return cells.value;
	default: return EMPTY_TEXT;
	}
}

CString CCsvTable::ToText() const
{
	std::string text;
	for (const SRow& row : m_Rows)
	{
		// Cells are written unescaped. Parsing the result with column 1 restores the rows as long
		// as no cell holds ";" or a newline.
		text += row.key.GetStdString();
		text += ';';
		text += row.value.GetStdString();
		text += '\n';
	}
	return CString(std::move(text));
}

std::vector<CString> CCsvTable::GetRow(int row) const
{
	return {GetCell(0, row), GetCell(1, row)};
}

void CCsvTable::AppendRow(const std::vector<CString>& row)
{
	if (row.empty())
		return;
	m_Rows.push_back(SRow{row[0], row.size() > 1 ? row[1] : CString()});
}

int CCsvTable::FindRow(int column, const CString& text) const
{
	for (int row = 0; row < GetRowCount(); ++row)
		if (GetCell(column, row) == text)
			return row;
	// A column above 1 compares as empty text, so searching it for "" finds row 0 of a filled
	// table.
	return -1;
}

bool CCsvTable::IsRowBefore(const std::vector<CString>& a, const std::vector<CString>& b)
{
	return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
	                                    [](const CString& x, const CString& y) {
		                                    return x.GetStdString() < y.GetStdString();
	                                    });
}

void CCsvTable::Sort()
{
	// Finds the first row that is not a comment. Comment rows below it are sorted among the
	// others.
	const auto comments = std::find_if(m_Rows.begin(), m_Rows.end(), [](const SRow& row) {
		return row.key.GetStdString().empty() || row.key.GetStdString()[0] != '#';
	});
	std::sort(comments, m_Rows.end(), [](const SRow& a, const SRow& b) {
		return a.key.GetStdString() != b.key.GetStdString() ? a.key.GetStdString() < b.key.GetStdString()
		                                                    : a.value.GetStdString() < b.value.GetStdString();
	});
}

bool CCsvTable::operator==(const CCsvTable& other) const
{
	return m_Rows == other.m_Rows;
}
