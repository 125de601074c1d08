/*
 * Splits the bytes of a file it owns into fields and records, and writes text back through the
 * same file. Text, numeric and skipping field reads run through ReadFieldBytes, which takes its
 * bytes from ReadChar, where lines are counted. Numeric reads build on each other and share
 * m_Field as scratch text.
 */
#include "files/csvfile.h"

#include "core/exception.h"
#include "files/file.h"

#include <cstdlib>

CCsvFile::CCsvFile(CFile* file) : m_File(file) {}

CCsvFile::~CCsvFile()
{
	delete m_File;
}

const CString& CCsvFile::GetName() const
{
	return m_File->GetName();
}

bool CCsvFile::ReadChar(char& c)
{
	const int value = m_File->ReadChar();
	// Compared as int before the cast: where char is signed, byte 0xFF would become -1 and look
	// like END.
	if (value == CFile::END)
		return false;
	c = static_cast<char>(value);
	if (c == LINE_END)
		++m_Line;
	return true;
}

template <typename TStore>
char CCsvFile::ReadFieldBytes(TStore&& store)
{
	char c = 0;
	while (ReadChar(c))
	{
		if (c == SEPARATOR || c == LINE_END)
		{
			m_AtRecordStart = c == LINE_END;
			return c;
		}
		store(c);
	}
	// The 0 answered here cannot be confused with a zero byte in the data, which goes to store
	// like any other byte.
	m_AtRecordStart = true;
	return 0;
}

bool CCsvFile::ReadField(CString& field)
{
	field.Assign(nullptr, 0);
	return ReadFieldBytes([&field](char c) { field += c; }) != 0;
}

bool CCsvFile::ReadField(char* buffer, int size)
{
	int length = 0;
	ReadFieldBytes([&](char c) {
		// With size 5 the field "abcdefg" leaves "abcd" and the zero byte; "efg" is still
		// consumed.
		if (length < size - 1)
			buffer[length++] = c;
	});
	if (size > 0)
		buffer[length] = 0;
	return true;
}

bool CCsvFile::ReadInt(int& value)
{
	if (!ReadField(m_Field))
		return false;
	value = std::atoi(m_Field.GetCharPtr());
	return true;
}

bool CCsvFile::ReadShort(int16_t& value)
{
	int number = 0;
	if (!ReadInt(number))
		return false;
	value = static_cast<int16_t>(number);
	return true;
}

bool CCsvFile::ReadDouble(double& value)
{
	if (!ReadField(m_Field))
		return false;
	value = std::atof(m_Field.GetCharPtr());
	return true;
}

bool CCsvFile::ReadFloat(float& value)
{
	double number = 0;
	if (!ReadDouble(number))
		return false;
	value = static_cast<float>(number);
	return true;
}

bool CCsvFile::SkipFields(int count)
{
	// Line feeds count too, so skipping 2 in "a;b\nc" stops at "c", in the next record.
	for (int i = 0; i < count; ++i)
		if (ReadFieldBytes([](char) {}) == 0)
			return false;
	return true;
}

bool CCsvFile::SkipLines(int count)
{
	char c = 0;
	for (int i = 0; i < count; ++i)
	{
		do
		{
			if (!ReadChar(c))
			{
				m_AtRecordStart = true;
				return false;
			}
		} while (c != LINE_END);
	}
	m_AtRecordStart = true;
	return true;
}

int CCsvFile::CountLines()
{
	Rewind();
	int lines = 0;
	// Reads m_File directly, past the line counting of ReadChar; "a\nb" gives 1.
	for (int c = m_File->ReadChar(); c != CFile::END; c = m_File->ReadChar())
		if (c == LINE_END)
			++lines;
	Rewind();
	return lines;
}

bool CCsvFile::Rewind()
{
	m_Line = 1;
	m_AtRecordStart = true;
	return m_File->Rewind();
}

bool CCsvFile::Flush()
{
	return m_File->Flush();
}

bool CCsvFile::WriteText(const CString& text)
{
	try
	{
		m_File->WriteString(text);
	}
	catch (const CFileException&)
	{
		return false;
	}
	return true;
}

bool CCsvFile::WriteInt(int value)
{
	return WriteText(CString(value));
}

bool CCsvFile::WriteSeparator()
{
	return WriteText(CString(SEPARATOR));
}

bool CCsvFile::WriteLineEnd()
{
	return WriteText(CString(LINE_END));
}
