#include "text/csvtable.h"

namespace
{
const CString EMPTY_TEXT;
}

CCsvTable::CCsvTable(const CString& text, int column)
{
	const std::string& bytes = text.GetStdString();
	size_t begin = 0;
	while (begin < bytes.size())
	{
		size_t end = bytes.find('\n', begin);
		if (end == std::string::npos)
			end = bytes.size();
		AddLine(bytes, begin, end, column);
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
