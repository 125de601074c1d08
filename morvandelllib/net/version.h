#pragma once
// CVersion: the version record of a build, compared between the machines of a session.
// It holds a name, an executable and a data number and a least number ("minValue").
// The data number is also the running checksum of the build's files: the application
// starts it at a fixed value, and AddFileChecksum and AddFolderChecksum chain each file
// into it (app/versionchecksum.h), so two installations with other data files have
// other versions and refuse to play together.
//
// This is the record as far as the engine foundation uses it; the session adds the
// comparison and the messages that carry it.

#include "core/string.h"
#include "files/persistent.h"

#include <cstdint>

class CVersion : public CPersistent
{
public:
	// The name and every number 0.
	explicit CVersion(const CString& name = CString());

	// "executable", "data", "name", then "minValue" only when positive.
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;

	const CString& GetName() const { return m_Name; }
	int GetMinValue() const { return m_MinValue; }
	int GetExecutable() const { return m_Executable; }
	int GetData() const { return m_Data; }
	void SetMinValue(int value) { m_MinValue = value; }
	void SetExecutable(int value) { m_Executable = value; }
	void SetData(int value) { m_Data = value; }

	// The checksum of one file; 0 when it cannot be read.
	static uint32_t GetFileChecksum(const CString& fileName);
	// Chains the file's checksum into the data number (a file that cannot be read leaves
	// it unchanged) and answers the file's checksum.
	uint32_t AddFileChecksum(const CString& fileName);
	// Chains every file that pattern names into the data number, in sorted order of
	// their names without regard to case. The pattern is a folder, a backslash or "/", and a
	// file name in which "*" stands for any run of characters and "?" for one ("*.*"
	// is every entry); names match without regard to case, and the folder is found as
	// data paths are. With recurse, the matching sub-folders are walked as well, each
	// with the pattern "*.*", except ".", ".." and ".svn" in any case. A pattern that
	// matches no file leaves the number as it was.
	void AddFolderChecksum(const CString& pattern, bool recurse);
	// The data number as the running checksum.
	uint32_t GetChecksum() const { return static_cast<uint32_t>(m_Data); }

	// The name, " (", four capital letters drawn from executable + data, ")".
	CString GetText() const;
	// Executable and data numbers and the name (case-sensitive) equal; the least number
	// is ignored.
	bool IsSameVersion(const CVersion& other) const;

private:
	int m_MinValue = 0;
	int m_Executable = 0;
	int m_Data = 0;
	CString m_Name;
};
