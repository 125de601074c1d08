#pragma once
// CFileList: music files in one folder with a current position. One process-wide
// instance is the playlist that CMusic::PlayNext and CMusic::PlayFirst walk.
//
//     filelist = { dir = "music/" file = "one.ogg" file = "two.ogg" }
//
// The folder text ends with its own separator: a path is the folder followed directly
// by the file name.

#include "core/string.h"
#include "files/persistent.h"

#include <vector>

class CFileList : public CPersistent
{
public:
	CFileList();
	CFileList(const CFileList& other) = default;
	CFileList& operator=(const CFileList& other) = default;

	// "dir" sets the folder, "file" appends a file name; other keys are skipped
	// without a report.
	void ReadToken(CReader& reader, int key) override;

	bool IsEmpty() const { return m_Files.empty(); }
	int GetCount() const { return static_cast<int>(m_Files.size()); }
	int GetPosition() const { return m_Position; }
	const CString& GetFolder() const { return m_Folder; }
	void SetFolder(const CString& folder) { m_Folder = folder; }
	void AddFile(const CString& name) { m_Files.push_back(name); }

	// Position 0.
	void Reset() { m_Position = 0; }
	// Position at the last file (-1 when empty); answers it.
	int GoToLast();
	// The next position, back to 0 after the last file; answers it.
	int Next();
	// The folder followed by file index; "" when there is no such file.
	CString GetPath(int index) const;

private:
	std::vector<CString> m_Files;
	CString m_Folder;
	int m_Position = 0;
};
