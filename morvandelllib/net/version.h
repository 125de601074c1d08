#pragma once
// CVersion: the version record of a build, compared between the machines of a session.
// It holds a name, an executable and a data number, a least number ("minValue") and a
// running checksum over the files of the build (executable and data files), to which
// AddFileChecksum chains each file in turn (app/versionchecksum.h).
//
// This is the record as far as the engine foundation uses it; the session adds the
// comparison and the messages that carry it.

#include "core/string.h"
#include "files/persistent.h"

#include <cstdint>

class CVersion : public CPersistent
{
public:
	// The name, every number 0 and the running checksum 0.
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
	// Chains the file's checksum into the running checksum (a file that cannot be read
	// leaves it unchanged) and answers the file's checksum.
	uint32_t AddFileChecksum(const CString& fileName);
	uint32_t GetChecksum() const { return m_Checksum; }

	// The name, " (", four capital letters drawn from executable + data, ")".
	CString GetText() const;
	// Both checksums and the name (case-sensitive) equal; the least number is ignored.
	bool IsSameVersion(const CVersion& other) const;

private:
	int m_MinValue = 0;
	int m_Executable = 0;
	int m_Data = 0;
	CString m_Name;
	uint32_t m_Checksum = 0;
};
