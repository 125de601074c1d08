#pragma once
// CCsvFile: reads and writes text files of fields separated by ';' and records ended by
// a line feed, one byte at a time through an engine file. It knows nothing of columns
// or headers: the caller reads the fields of a record in order and decides what each
// means.
//
// A carriage return is an ordinary byte and stays at the end of the last field of its
// record. Every byte, 0xFF included, is data; only the real end of the file ends
// reading. A field read at the end of the file answers false with the text read up to
// there, so a last record without a line feed can still be used by a caller that looks
// at the text.
//
// Nothing is thrown out of the class: the end of the file and failed writes are told
// by false results.

#include "core/string.h"

#include <cstdint>

class CFile;

class CCsvFile
{
public:
	static constexpr char SEPARATOR = ';';
	static constexpr char LINE_END = '\n';

	// Takes ownership of file.
	explicit CCsvFile(CFile* file);
	virtual ~CCsvFile();
	CCsvFile(const CCsvFile&) = delete;
	CCsvFile& operator=(const CCsvFile&) = delete;

	// One byte of the file; false at the end of the file.
	bool ReadChar(char& c);
	// Clears field and appends the bytes up to ';' or a line feed (neither is stored):
	// true. At the end of the file: false, with the bytes read so far in field.
	bool ReadField(CString& field);
	// The same into buffer of size bytes (size >= 1), ended by a zero byte. A longer
	// field is cut to size - 1 bytes; the rest of it is read and dropped, so that the
	// next read starts at the next field. Always true, also at the end of the file.
	bool ReadField(char* buffer, int size);
	// The leading decimal number of the next field, read as atoi reads it (an empty
	// field is 0). False, with value unchanged, when the field ended at the end of the
	// file.
	bool ReadInt(int& value);
	bool ReadShort(int16_t& value);
	bool ReadDouble(double& value);
	bool ReadFloat(float& value);
	// Reads past count separators (';' or line feed); false at the end of the file.
	bool SkipFields(int count);
	// Reads past count line feeds; false at the end of the file.
	bool SkipLines(int count);
	// The number of line feeds in the file. Rewinds before and after counting, so a
	// last record without a line feed is not counted.
	int CountLines();
	bool Rewind();
	bool Flush();

	// False when the file reports a failure.
	bool WriteText(const CString& text);
	bool WriteInt(int value);
	bool WriteSeparator();
	bool WriteLineEnd();

	// True when the last field read ended its record: at a line feed or at the end of
	// the file (also before anything was read).
	bool IsAtRecordStart() const { return m_AtRecordStart; }
	// The line the next field starts on, counting from 1.
	int GetLineNumber() const { return m_Line; }
	const CString& GetName() const;

private:
	// Reads one field; answers how it ended: SEPARATOR, LINE_END or 0 for the end of the
	// file. Each byte of the field is handed to store.
	template <typename TStore>
	char ReadFieldBytes(TStore&& store);

	CFile* m_File;
	int m_Line = 1;
	bool m_AtRecordStart = true;
	CString m_Field;  // kept between numeric reads so that warm reads allocate nothing
};
