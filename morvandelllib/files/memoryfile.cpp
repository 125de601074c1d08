/*
 * Reads and writes a byte buffer owned by the caller, and packs whole buffers with bzip2. Writes
 * go to the end of the buffer and advance the position by their size, while reads take bytes at
 * the position, so one counter means bytes written or next offset depending on the mode. The
 * constructor settles whether text is wide, and ReadChar and WriteString follow that choice.
 * Compress and Decompress use no file state; they append to their target and leave it at its old
 * size on failure.
 */
#include "files/memoryfile.h"

#include "core/exception.h"

#include <bzlib.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace
{
constexpr int BZIP2_BLOCK_SIZE = 9;      // 900 kB blocks
// The effort libbz2 spends on very repetitive input before it turns to its slower fallback sort;
// 30 is the library's default.
constexpr int BZIP2_WORK_FACTOR = 30;

// bzip2 never makes data larger than 1% plus 600 bytes.
size_t CompressedBound(size_t size)
{
	// A source of 1000 bytes gets 1000 + 10 + 600 = 1610 bytes of room.
	return size + size / 100 + 600;
}
} // namespace

CMemoryFile::CMemoryFile(CBlob* buffer, bool writing, int type)
	: CFile(CString(), type, writing), m_Buffer(buffer)
{
	if (type == MODE_BINARY)
		m_Binary = true;
	if (type != MODE_WIDE)
		return;
	if (!m_Buffer)
		throw CFileException(__LINE__, __FILE__, "Could not open file Memfile");

	if (writing)
	{
		const uint8_t mark[2] = {0xFF, 0xFE};
		m_Buffer->Append(mark, sizeof(mark));
		// The position counts what this file wrote, so it is 2 even when the buffer already held
		// other bytes.
		m_Position = 2;
		m_Wide = true;
		return;
	}
	if (m_Buffer->GetSize() >= 2)
	{
		// Put together low byte first: FF FE gives 0xFEFF (little-endian), FE FF gives 0xFFFE
		// (big-endian).
		const uint16_t mark = static_cast<uint16_t>((*m_Buffer)[0] | ((*m_Buffer)[1] << 8));
		if (mark == 0xFEFF || mark == 0xFFFE)
		{
			m_Wide = true;
			m_BigEndian = mark == 0xFFFE;
			m_Position = 2;
			// Rewind returns here, so that the mark is not read as a character.
			m_ContentStart = 2;
		}
	}
}

CMemoryFile::~CMemoryFile() = default;

int CMemoryFile::ReadChar()
{
	int c;
	if (TakePushedBack(c))
		return c;
	if (m_Wide)
		return Remember(DecodeWide([this] { return NextByte(); }));
	return Remember(NextByte());
}

bool CMemoryFile::ReadAll(CBlob& target)
{
	if (!m_Buffer)
		return false;
	const int64_t size = static_cast<int64_t>(m_Buffer->GetSize());
	// Reading a byte at the end leaves the position one past it; with 10 bytes and position 11
	// this gives 10, an empty range.
	const int64_t from = std::min(m_Position, size);
	if (&target != m_Buffer)
		m_Buffer->CopyRange(static_cast<size_t>(from), static_cast<size_t>(size), target);
	else if (from > 0)
	{
		// The target is the buffer itself, so the remainder is built apart before it replaces the
		// content.
		CBlob rest;
		m_Buffer->CopyRange(static_cast<size_t>(from), static_cast<size_t>(size), rest);
		target = rest;
	}
	m_Position = from + (size - from);
	return true;
}

bool CMemoryFile::ReadData(void* destination, int n)
{
	// All or nothing: a read that asks for too much leaves the position alone, so the result tells
	// of it and IsOk does not.
	if (n < 0 || !HasLeft(static_cast<size_t>(n)))
		return false;
	if (n > 0)
		std::memcpy(destination, m_Buffer->GetData() + m_Position, static_cast<size_t>(n));
	m_Position += n;
	return true;
}

void CMemoryFile::ThrowWriteError()
{
	throw CFileException(__LINE__, __FILE__, "Error while writing data");
}

void CMemoryFile::Append(const void* data, size_t size, const char* error)
{
	if (!m_Buffer)
		throw CFileException(__LINE__, __FILE__, error);
	m_Buffer->Append(data, size);
	m_Position += static_cast<int64_t>(size);
}

void CMemoryFile::WriteString(const CString& text)
{
	// Checked here so that the message can carry the text; the empty message given to Append below
	// is then never used.
	if (!m_Buffer)
		throw CFileException(__LINE__, __FILE__, "Error while writing string: " + text);
	if (m_Wide)
		EncodeWide(text, [this](const uint8_t* bytes, size_t size) { Append(bytes, size, ""); });
	else
		Append(text.GetCharPtr(), static_cast<size_t>(text.GetLength()), "");
}

void CMemoryFile::WriteLong(int32_t value)
{
	// Lowest byte first on any host: 0x01020304 is stored as 04 03 02 01.
	const uint32_t bits = static_cast<uint32_t>(value);
	const uint8_t bytes[4] = {static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8),
	                          static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 24)};
	Append(bytes, sizeof(bytes), "Error while writing long");
}

void CMemoryFile::WriteByte(uint8_t value)
{
	Append(&value, 1, "Error while writing byte");
}

void CMemoryFile::WriteData(const void* source, int n)
{
	// Cast to size_t, a negative count would become a huge one.
	if (n < 0)
		ThrowWriteError();
	AppendData(source, static_cast<size_t>(n));
}

bool CMemoryFile::IsOk()
{
	return m_Buffer && m_Position <= static_cast<int64_t>(m_Buffer->GetSize());
}

bool CMemoryFile::Seek(int64_t)
{
	return false;
}

bool CMemoryFile::Rewind()
{
	// While writing, only the count restarts: the bytes stay in the buffer and later writes go
	// after them.
	m_Position = m_Writing ? 0 : m_ContentStart;
	ResetReadState(true);
	return true;
}

bool CMemoryFile::Flush()
{
	return false;
}

int64_t CMemoryFile::GetSize()
{
	return m_Buffer ? static_cast<int64_t>(m_Buffer->GetSize()) : 0;
}

bool CMemoryFile::Compress(const CBlob& source, CBlob& target)
{
	if (&source == &target)
	{
		// Resizing the target would change the source while it is still needed.
		const CBlob copy(source);
		return Compress(copy, target);
	}
	if (source.GetSize() > UINT_MAX)
		return false;

	const size_t original = target.GetSize();
	const size_t room = std::min(CompressedBound(source.GetSize()), WORK_AREA_SIZE);
	target.Resize(original + room);
	unsigned int written = static_cast<unsigned int>(room);
	// libbz2 takes a non-const source pointer but does not write through it.
	char* input = const_cast<char*>(reinterpret_cast<const char*>(source.GetData()));
	// libbz2 refuses a null source even when the length is 0, so an empty blob without storage is
	// given a byte to point at.
	char empty = 0;
	// On entry written holds the room, on return the size of the stream. A result that does not
	// fit the room makes the call fail.
	const int result = BZ2_bzBuffToBuffCompress(reinterpret_cast<char*>(target.GetData() + original), &written,
	                                            input ? input : &empty, static_cast<unsigned int>(source.GetSize()),
	                                            BZIP2_BLOCK_SIZE, 0, BZIP2_WORK_FACTOR);
	if (result != BZ_OK)
	{
		target.Resize(original);
		return false;
	}
	target.Resize(original + written);
	return true;
}

bool CMemoryFile::Decompress(const CBlob& source, CBlob& target)
{
	if (&source == &target)
	{
		const CBlob copy(source);
		return Decompress(copy, target);
	}
	if (source.IsEmpty() || source.GetSize() > UINT_MAX)
		return false;

	bz_stream stream;
	// Null allocator fields make libbz2 use malloc and free.
	std::memset(&stream, 0, sizeof(stream));
	if (BZ2_bzDecompressInit(&stream, 0, 0) != BZ_OK)
		return false;

	const size_t original = target.GetSize();
	size_t produced = 0;
	// Starts at four times the source, but at least 64 kB: 10000 bytes get 65536, 100000 bytes get
	// 400000.
	size_t room = std::min(WORK_AREA_SIZE, std::max<size_t>(size_t(1) << 16, source.GetSize() * 4));
	stream.next_in = const_cast<char*>(reinterpret_cast<const char*>(source.GetData()));
	stream.avail_in = static_cast<unsigned int>(source.GetSize());

	bool ok = false;
	for (;;)
	{
		// Resizing may move the storage, so the output pointer is worked out again in each round
		// from the bytes produced so far.
		target.Resize(original + room);
		stream.next_out = reinterpret_cast<char*>(target.GetData() + original + produced);
		stream.avail_out = static_cast<unsigned int>(room - produced);
		const int result = BZ2_bzDecompress(&stream);
		produced = room - stream.avail_out;
		if (result == BZ_STREAM_END)
		{
			ok = true;
			break;
		}
		if (result != BZ_OK)
			break;
		if (stream.avail_out > 0)
			break;   // all input used and the stream did not end: cut off
		if (room == WORK_AREA_SIZE)
		{
			// The work area is full; the stream is good only if nothing more comes out.
			char probe;
			// The end of the stream may not have been seen yet although all data is out. A result
			// of exactly 50000000 bytes passes; one more byte would land in the probe and fail.
			stream.next_out = &probe;
			stream.avail_out = 1;
			const int last = BZ2_bzDecompress(&stream);
			ok = last == BZ_STREAM_END && stream.avail_out == 1;
			break;
		}
		room = std::min(WORK_AREA_SIZE, room * 2);
	}
	BZ2_bzDecompressEnd(&stream);
	target.Resize(ok ? original + produced : original);
	return ok;
}
