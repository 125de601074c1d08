#include "net/version.h"

#include "app/versionchecksum.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"

#include <vector>

CVersion::CVersion(const CString& name) : m_Name(name)
{
}

void CVersion::Write(CWriter& writer) const
{
	writer.WriteInt(KW_executable, m_Executable);
	writer.WriteInt(KW_data, m_Data);
	writer.WriteString(KW_name, m_Name);
	if (m_MinValue > 0)
		writer.WriteInt(KW_minvalue, m_MinValue);
}

void CVersion::ReadToken(CReader& reader, int key)
{
	switch (key)
	{
	case KW_minvalue: reader.ReadInt(m_MinValue); break;
	case KW_executable: reader.ReadInt(m_Executable); break;
	case KW_data: reader.ReadInt(m_Data); break;
	case KW_name: reader.ReadString(m_Name); break;
	default: CPersistent::ReadToken(reader, key); break;
	}
}

uint32_t CVersion::GetFileChecksum(const CString& fileName)
{
	return ::GetFileChecksum(fileName);
}

uint32_t CVersion::AddFileChecksum(const CString& fileName)
{
	uint32_t checksum = 0;
	if (ComputeFileChecksum(fileName, checksum))
		m_Data = static_cast<int>(ChainFileChecksum(static_cast<uint32_t>(m_Data), checksum));
	return checksum;
}

void CVersion::AddFolderChecksum(const CString& pattern, bool recurse)
{
	std::vector<CString> files;
	ListChecksumFiles(pattern, recurse, files);
	for (const CString& file : files)
		AddFileChecksum(file);
}

CString CVersion::GetText() const
{
	const int32_t sum = static_cast<int32_t>(static_cast<uint32_t>(m_Executable) + static_cast<uint32_t>(m_Data));
	char letters[5] = {};
	for (int k = 0; k < 4; ++k)
	{
		int remainder = (sum >> (4 * k)) % 26;
		if (remainder < 0)
			remainder = -remainder;
		letters[k] = static_cast<char>('A' + remainder);
	}
	CString text = m_Name;
	text += " (";
	text += letters;
	text += ")";
	return text;
}

bool CVersion::IsSameVersion(const CVersion& other) const
{
	return m_Executable == other.m_Executable && m_Data == other.m_Data && m_Name == other.m_Name;
}
