#pragma once
// CFile: the engine's one file interface. Lexers read from it and writers write to it,
// so the same code works over a file on disc (CDiscFile, CBufferedDiscFile) and over a
// byte buffer in memory (CMemoryFile).
//
// Characters are read one at a time with ReadChar, which answers a byte 0..255 or
// END (-1) at the end of the data, so the data byte 0xFF is never taken for the end.
// Lines are counted as characters are read: a newline is counted when the character
// after it is asked for, and one character can be pushed back to be read again.
//
// Wide text files (mode 2) hold UTF-16 little-endian text behind the mark FF FE. The
// game's text is Windows-1252 bytes; writing maps each byte to its real code point, and
// reading maps the code points back (code points outside the code page become '?').
//
// Failures to open or write throw CFileException; reading never throws at the end of
// the data, it answers END or false.

#include "core/string.h"
#include "files/blob.h"

#include <cstdint>
#include <cstdio>

class CFile
{
public:
	static constexpr int MODE_BINARY = 0;
	static constexpr int MODE_TEXT = 1;
	static constexpr int MODE_WIDE = 2;

	// What ReadChar answers at the end of the data.
	static constexpr int END = -1;

	virtual ~CFile();

	// The next character (0..255), or END.
	virtual int ReadChar() = 0;
	// Reads from the read position to the end of the data into buffer, replacing its
	// content.
	virtual bool ReadAll(CBlob& buffer) = 0;
	// Reads exactly n bytes; false (and nothing usable) when fewer remain.
	virtual bool ReadData(void* destination, int n) = 0;
	// Reads the rest of the file as text; carriage returns before newlines are dropped.
	virtual bool ReadText(CString& text);
	virtual void WriteString(const CString& text) = 0;
	// Four bytes, low byte first.
	virtual void WriteLong(int32_t value) = 0;
	virtual void WriteByte(uint8_t value) = 0;
	virtual void WriteData(const void* source, int n) = 0;
	// True while there is more to read (or the file can still be written).
	virtual bool IsOk() = 0;
	virtual bool Seek(int64_t offset);
	virtual bool Rewind();
	virtual bool Flush();
	virtual int64_t GetSize() = 0;
	virtual FILE* GetHandle();

	bool IsBinary() const { return m_Binary; }
	bool IsWide() const { return m_Wide; }
	bool IsWriting() const { return m_Writing; }
	int GetMode() const { return m_Mode; }
	const CString& GetName() const { return m_Name; }
	int GetLineNumber() const { return m_Line; }

	// The next ReadChar answers the last character again. Only one character can be
	// pushed back; a pushed-back newline is not counted twice.
	void PushBack()
	{
		m_PushedBack = true;
		if (m_LastChar == '\n')
			--m_Line;
	}

	// Windows-1252 byte to its UTF-16 code point, and back ('?' when the code point is
	// not in the code page). The five bytes the code page leaves undefined map to the
	// control code points of the same value, as Windows maps them.
	static uint16_t CodePageToWide(uint8_t byte);
	static uint8_t WideToCodePage(uint32_t codePoint);

	// Maps the Windows separator to the one of this system: "a\b.txt" -> "a/b.txt".
	static CString MakeNativePath(const CString& path);

protected:
	CFile(const CString& name, int mode, bool writing);
	CFile(const CFile&) = delete;
	CFile& operator=(const CFile&) = delete;

	// Steps common to every ReadChar: counts the newline just passed and, when a
	// character was pushed back, answers it in c and returns true.
	bool TakePushedBack(int& c)
	{
		if (m_LastChar == '\n')
			++m_Line;
		if (!m_PushedBack)
			return false;
		m_PushedBack = false;
		c = m_LastChar;
		return true;
	}
	// Steps common to every ReadData: hands a pushed-back character to the block being
	// read (advancing bytes and wanted). False when the pushed-back character was the end.
	bool TakePushedBackByte(uint8_t*& bytes, size_t& wanted)
	{
		if (!m_PushedBack || wanted == 0)
			return true;
		m_PushedBack = false;
		if (m_LastChar == END)
			return false;
		*bytes++ = static_cast<uint8_t>(m_LastChar);
		--wanted;
		return true;
	}
	int Remember(int c)
	{
		m_LastChar = c;
		return c;
	}
	// Forgets the read state after a seek: no pushed-back character, line 1 at the start.
	void ResetReadState(bool atStart);

	// Decodes one character of wide text from a source of bytes (a callable answering
	// the next byte or END). Surrogate pairs, which are never in the code page, read as
	// one '?'. A lone trailing byte ends the data.
	template <typename NextByte>
	int DecodeWide(NextByte nextByte)
	{
		const int unit = ReadUnit(nextByte);
		if (unit < 0)
			return END;
		if (unit >= 0xD800 && unit <= 0xDBFF)
		{
			const int low = ReadUnit(nextByte);
			return low < 0 ? END : '?';
		}
		return WideToCodePage(static_cast<uint32_t>(unit));
	}

	// Writes text as UTF-16 little-endian units through a byte sink
	// (a callable taking a pointer and a length), in chunks on the stack.
	template <typename PutBytes>
	static void EncodeWide(const CString& text, PutBytes putBytes)
	{
		uint8_t chunk[512];
		size_t used = 0;
		for (int i = 0; i < text.GetLength(); ++i)
		{
			const uint16_t unit = CodePageToWide(static_cast<uint8_t>(text.GetAt(i)));
			chunk[used++] = static_cast<uint8_t>(unit & 0xFF);
			chunk[used++] = static_cast<uint8_t>(unit >> 8);
			if (used == sizeof(chunk))
			{
				putBytes(chunk, used);
				used = 0;
			}
		}
		if (used > 0)
			putBytes(chunk, used);
	}

	int m_Mode;
	int m_Line = 1;
	bool m_Wide = false;          // characters are 16-bit units
	bool m_BigEndian = false;     // wide content read behind the mark FE FF
	int m_LastChar = 0;
	bool m_PushedBack = false;
	bool m_Writing;
	bool m_WideMode;              // opened in mode 2
	bool m_Binary = false;
	CString m_Name;

private:
	template <typename NextByte>
	int ReadUnit(NextByte& nextByte)
	{
		const int first = nextByte();
		if (first < 0)
			return END;
		const int second = nextByte();
		if (second < 0)
			return END;
		return m_BigEndian ? (first << 8) | second : (second << 8) | first;
	}
};
