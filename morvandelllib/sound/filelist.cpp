#include "sound/filelist.h"

#include "files/keywords.h"
#include "files/reader.h"

namespace
{
// "dir" is no built-in keyword: it gets a run-time id when first met. The id is looked up
// each time rather than kept, so it stays right when the run-time keywords are reset.
int GetDirKeyword()
{
	return GetKeywordId("dir");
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
