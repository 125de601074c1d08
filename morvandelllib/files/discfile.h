#pragma once
// Files on disc. CDiscFile reads and writes in binary, text or wide-text mode;
// CBufferedDiscFile is the read-only source of the text lexers, reading ahead in blocks
// of 20480 bytes so that a character costs a few instructions.
//
// File names may use "/" or "\" as separators. A file opened for reading that does not
// exist under its exact name is looked up without regard to case, folder by folder, as
// data written for case-insensitive file systems expects.

#include "files/file.h"

class CDiscFile : public CFile
{
public:
	// Opens name for reading or writing in the given mode (CFile::MODE_...); extraMode
	// is appended to the stdio mode text. Writing creates the missing folders first.
	CDiscFile(const CString& name, int mode, bool writing, const CString& extraMode = CString());
	// Opens name in text mode for that direction.
	CDiscFile(const CString& name, bool writing);
	~CDiscFile() override;

	int ReadChar() override;
	bool ReadAll(CBlob& buffer) override;
	bool ReadData(void* destination, int n) override;
	void WriteString(const CString& text) override;
	void WriteLong(int32_t value) override;
	void WriteByte(uint8_t value) override;
	void WriteData(const void* source, int n) override;
	bool IsOk() override;
	bool Seek(int64_t offset) override;
	bool Rewind() override;
	bool Flush() override;
	int64_t GetSize() override;
	FILE* GetHandle() override;

	// Creates, from the outermost in, every folder named by path before its last
	// separator ("/" or "\"); folders that exist are left alone. True when the folder
	// of the path exists afterwards.
	static bool CreateFolders(const CString& path);

	// The path of an existing file or folder: path itself when it exists, else the
	// entry that matches each of its parts without regard to case (the first in sorted
	// order when several match). Empty when there is none.
	static CString FindPathNoCase(const CString& path);

private:
	void Open(const CString& extraMode);
	int ReadByte();
	void Put(const void* data, size_t size, const char* error);
	[[noreturn]] void ThrowWriteError(const char* error) const;
	void SkipWideMark();

	FILE* m_Handle = nullptr;
	CString m_FileName;             // the name as opened on this system
	int64_t m_ContentStart = 0;     // behind the mark of a wide file
};

class CBufferedDiscFile : public CFile
{
public:
	static constexpr int BUFFER_SIZE = 20480;

	// Opens name for reading ("rb" followed by extraMode). The mode is remembered; a
	// wide file (mode 2) that starts with a byte-order mark is read back as code-page
	// text, any other file byte for byte.
	CBufferedDiscFile(const CString& name, int mode, const CString& extraMode = CString());
	// Text mode; the flag has no effect on reading.
	CBufferedDiscFile(const CString& name, bool flag);
	~CBufferedDiscFile() override;

	int ReadChar() override;
	bool ReadAll(CBlob& buffer) override;
	bool ReadData(void* destination, int n) override;
	// A read-only source: writing does nothing.
	void WriteString(const CString& text) override;
	void WriteLong(int32_t value) override;
	void WriteByte(uint8_t value) override;
	void WriteData(const void* source, int n) override;
	// False once a read has met the end of the file, or after a read error.
	bool IsOk() override;
	bool Seek(int64_t offset) override;
	bool Rewind() override;
	bool Flush() override;
	int64_t GetSize() override;

private:
	void Open(const CString& extraMode);
	bool Fill();
	int NextByte()
	{
		if (m_Index >= m_Valid && !Fill())
			return END;
		return m_Buffer[m_Index++];
	}

	// Reads up to count bytes from the handle, no more than the size the file had when it
	// was opened while bytes of that size are left (see m_Size).
	size_t ReadFromHandle(void* destination, size_t count);

	FILE* m_Handle = nullptr;
	// The file's size when it was opened, and how far the handle has read. A read asks
	// for no more than the bytes left of that size, so that a file read to its size takes
	// no further read to find its end (every history file of a large world is one short
	// read); once the size is reached, reads ask for whole blocks again.
	int64_t m_Size = 0;
	int64_t m_HandlePosition = 0;
	int m_Valid = 0;
	int m_Index = BUFFER_SIZE;
	bool m_StreamEnded = false;      // the last block read was short
	bool m_MetEnd = false;           // a read answered END
	int64_t m_ContentStart = 0;
	uint8_t m_Buffer[BUFFER_SIZE];
};
