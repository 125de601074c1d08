#pragma once
// CMemoryFile: the CFile over a byte buffer in memory. Commands are written into one
// before they are sent and read back from the received bytes; saves that arrive over
// the network are read from one. The buffer belongs to the caller: the file appends to
// its end when writing and reads from it by position, and never frees it.
//
// Compress and Decompress turn a whole buffer into a plain bzip2 stream and back, for
// sending saves between machines.

#include "files/file.h"

#include <typeinfo>

class CMemoryFile : public CFile
{
public:
	// The largest result either compression operation produces.
	static constexpr size_t WORK_AREA_SIZE = 50000000;

	// type is CFile::MODE_BINARY, MODE_TEXT or MODE_WIDE. A wide file being written
	// starts with the mark FF FE; one being read is wide when its buffer starts with a
	// byte-order mark and plain text otherwise. A wide file needs a buffer and throws
	// CFileException "Could not open file Memfile" without one; a text or binary file
	// without one reads nothing and throws when written to.
	CMemoryFile(CBlob* buffer, bool writing, int type);
	~CMemoryFile() override;

	int ReadChar() override;
	bool ReadAll(CBlob& target) override;
	bool ReadData(void* destination, int n) override;
	void WriteString(const CString& text) override;
	void WriteLong(int32_t value) override;
	void WriteByte(uint8_t value) override;
	void WriteData(const void* source, int n) override;
	// A buffer exists and no read has gone past its end.
	bool IsOk() override;
	bool Seek(int64_t offset) override;
	bool Rewind() override;
	bool Flush() override;
	int64_t GetSize() override;

	// The file as a memory file when it is one and of no class derived from it (whose
	// reads and writes may differ), else null: cheaper than a dynamic cast.
	static CMemoryFile* GetExactly(CFile* file)
	{
		return file != nullptr && typeid(*file) == typeid(CMemoryFile) ? static_cast<CMemoryFile*>(file) : nullptr;
	}
	// WriteData without the virtual call, for writers that write many small records.
	void AppendData(const void* data, size_t size)
	{
		if (m_Buffer == nullptr)
			ThrowWriteError();
		m_Buffer->Append(data, size);
		m_Position += static_cast<int64_t>(size);
	}

	// AppendData in place: room for size bytes at the end, to be written and then ended
	// where the writing stopped (EndAppend).
	uint8_t* ReserveAppend(size_t size)
	{
		if (m_Buffer == nullptr)
			ThrowWriteError();
		return m_Buffer->ReserveAtEnd(size);
	}
	void EndAppend(const uint8_t* end)
	{
		const size_t before = m_Buffer->GetSize();
		m_Buffer->EndAt(end);
		m_Position += static_cast<int64_t>(m_Buffer->GetSize() - before);
	}

	// The next byte to read; while writing, the number of bytes written.
	int64_t GetPosition() const { return m_Position; }
	// The next n bytes (n > 0) in the buffer itself, the position moved past them; null,
	// with the position unchanged, where ReadData would answer false. The binary lexer
	// reads its records in place this way, without a copy or a virtual call.
	const uint8_t* TakeData(size_t n)
	{
		if (!HasLeft(n))
			return nullptr;
		const auto position = static_cast<size_t>(m_Position);
		m_Position += static_cast<int64_t>(n);
		return m_Buffer->GetData() + position;
	}
	CBlob* GetBuffer() const { return m_Buffer; }

	// Compresses the whole source with bzip2 (900 kB blocks) and appends the stream to
	// target. False, with target unchanged, when compression fails or the result would
	// exceed WORK_AREA_SIZE.
	static bool Compress(const CBlob& source, CBlob& target);
	// Decompresses one whole bzip2 stream from source and appends the result to target.
	// False, with target unchanged, on data that is not a complete bzip2 stream or a
	// result above WORK_AREA_SIZE.
	static bool Decompress(const CBlob& source, CBlob& target);

private:
	// A buffer with n bytes or more from the position on: what a read of n bytes needs.
	bool HasLeft(size_t n) const
	{
		if (m_Buffer == nullptr || m_Position < 0)
			return false;
		const size_t size = m_Buffer->GetSize();
		const auto position = static_cast<size_t>(m_Position);
		return position <= size && size - position >= n;
	}
	int NextByte()
	{
		const int64_t size = m_Buffer ? static_cast<int64_t>(m_Buffer->GetSize()) : 0;
		if (m_Position >= size)
		{
			// The position still advances once, so that IsOk turns false.
			if (m_Position == size)
				++m_Position;
			return END;
		}
		return m_Buffer->GetData()[m_Position++];
	}
	void Append(const void* data, size_t size, const char* error);
	// CFileException "Error while writing data".
	[[noreturn]] static void ThrowWriteError();

	CBlob* m_Buffer;
	int64_t m_Position = 0;
	int64_t m_ContentStart = 0;
};
