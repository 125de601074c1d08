#include "sound/filelist.h"

#include "files/keywords.h"
#include "files/reader.h"

namespace
{
// "dir" is no built-in keyword: it gets its id when first asked for, which must happen
// before a lexer meets the word, or the lexer reads it as a plain string.
int GetDirKeyword()
{
	static const int id = GetKeywordId("dir");
	return id;
}
} // namespace

CFileList::CFileList()
{
	GetDirKeyword();
}

void CFileList::ReadToken(CReader& reader, int key)
{
	if (key == GetDirKeyword())
	{
		reader.ReadString(m_Folder);
	}
	else if (key == KW_file)
	{
		CString name;
		if (reader.ReadString(name))
			m_Files.push_back(name);
	}
	else
	{
		reader.SkipBlock();
	}
}

int CFileList::GoToLast()
{
	m_Position = GetCount() - 1;
	return m_Position;
}

int CFileList::Next()
{
	++m_Position;
	if (m_Position >= GetCount())
		m_Position = 0;
	return m_Position;
}

CString CFileList::GetPath(int index) const
{
	if (index < 0 || index >= GetCount())
		return CString();
	return m_Folder + m_Files[static_cast<size_t>(index)];
}
