#include "files/discfile.h"

#include "core/exception.h"

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <strings.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{
constexpr uint8_t WIDE_MARK[2] = {0xFF, 0xFE};   // UTF-16 little-endian

bool Exists(const std::string& path)
{
	struct stat info;
	return ::stat(path.c_str(), &info) == 0;
}

bool IsFolder(const std::string& path)
{
	struct stat info;
	return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool EqualsAsciiNoCase(const char* a, const std::string& b)
{
	return ::strcasecmp(a, b.c_str()) == 0;
}

// The entry of folder that matches name without regard to case; empty when none does.
std::string FindEntryNoCase(const std::string& folder, const std::string& name)
{
	DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
	if (!dir)
		return std::string();
	std::vector<std::string> matches;
	while (const dirent* entry = ::readdir(dir))
	{
		if (EqualsAsciiNoCase(entry->d_name, name))
			matches.emplace_back(entry->d_name);
	}
	::closedir(dir);
	if (matches.empty())
		return std::string();
	return *std::min_element(matches.begin(), matches.end());
}

// Opens a file to read: the name as it stands, else the file whose name differs from it
// only in case (the name is set to it). A folder is no file: nullptr then, as when
// nothing can be opened. The folder test asks the open handle, so that a file costs
// one look-up of its path where a test of the name before and after opening took three;
// the size it finds is stored where size points.
FILE* OpenToRead(CString& fileName, const std::string& how, int64_t* size = nullptr)
{
	FILE* handle = ::fopen(fileName.GetCharPtr(), how.c_str());
	if (!handle)
	{
		const CString found = CDiscFile::FindPathNoCase(fileName);
		if (found.IsEmpty())
			return nullptr;
		fileName = found;
		handle = ::fopen(fileName.GetCharPtr(), how.c_str());
		if (!handle)
			return nullptr;
	}
	struct stat info;
	if (::fstat(::fileno(handle), &info) != 0 || S_ISDIR(info.st_mode))
	{
		::fclose(handle);
		return nullptr;
	}
	if (size)
		*size = static_cast<int64_t>(info.st_size);
	return handle;
}

int64_t SizeOf(FILE* handle)
{
	struct stat info;
	if (!handle || ::fstat(::fileno(handle), &info) != 0)
		return 0;
	return static_cast<int64_t>(info.st_size);
}
} // namespace

// ---------------------------------------------------------------------------------------
// CDiscFile

CDiscFile::CDiscFile(const CString& name, int mode, bool writing, const CString& extraMode)
	: CFile(name, mode, writing)
{
	Open(extraMode);
}

CDiscFile::CDiscFile(const CString& name, bool writing) : CFile(name, MODE_TEXT, writing)
{
	Open(CString());
}

CDiscFile::~CDiscFile()
{
	if (m_Handle)
		::fclose(m_Handle);
}

void CDiscFile::Open(const CString& extraMode)
{
	m_FileName = MakeNativePath(m_Name);
	if (m_Mode == MODE_BINARY)
		m_Binary = true;

	if (m_Writing)
	{
		CreateFolders(m_FileName);
		std::string how;
		if (m_Mode == MODE_WIDE)
			how = "wb";
		else
			how = (m_Mode == MODE_BINARY ? "wb" : "w") + extraMode.GetStdString();
		m_Handle = ::fopen(m_FileName.GetCharPtr(), how.c_str());
	}
	else
		m_Handle = OpenToRead(m_FileName, "rb" + extraMode.GetStdString());
	if (!m_Handle)
		throw CFileException(__LINE__, __FILE__, "Could not open file: " + m_Name);

	if (m_Mode == MODE_WIDE)
	{
		if (m_Writing)
		{
			Put(WIDE_MARK, sizeof(WIDE_MARK), "Error while writing data");
			m_Wide = true;
		}
		else
		{
			SkipWideMark();
		}
	}
}

// A wide file being read starts with its byte-order mark; without one it is read as
// plain text.
void CDiscFile::SkipWideMark()
{
	uint8_t mark[2];
	const size_t got = ::fread(mark, 1, 2, m_Handle);
	if (got == 2 && ((mark[0] == 0xFF && mark[1] == 0xFE) || (mark[0] == 0xFE && mark[1] == 0xFF)))
	{
		m_Wide = true;
		m_BigEndian = mark[0] == 0xFE;
		m_ContentStart = 2;
		return;
	}
	::rewind(m_Handle);
}

int CDiscFile::ReadByte()
{
	const int c = ::getc_unlocked(m_Handle);
	return c == EOF ? END : c;
}

int CDiscFile::ReadChar()
{
	int c;
	if (TakePushedBack(c))
		return c;
	if (m_Wide && !m_Writing)
		return Remember(DecodeWide([this] { return ReadByte(); }));
	return Remember(ReadByte());
}

bool CDiscFile::ReadAll(CBlob& buffer)
{
	const int64_t size = GetSize();
	const long position = ::ftell(m_Handle);
	const int64_t left = position < 0 ? size : std::max<int64_t>(0, size - position);
	buffer.Resize(static_cast<size_t>(left));
	const size_t got = left > 0 ? ::fread(buffer.GetData(), 1, static_cast<size_t>(left), m_Handle) : 0;
	buffer.Resize(got);
	return !::ferror(m_Handle);
}

bool CDiscFile::ReadData(void* destination, int n)
{
	if (n < 0)
		return false;
	auto* bytes = static_cast<uint8_t*>(destination);
	size_t wanted = static_cast<size_t>(n);
	if (!TakePushedBackByte(bytes, wanted))
		return false;
	const size_t got = ::fread(bytes, 1, wanted, m_Handle);
	if (got == wanted)
		return true;
	if (::ferror(m_Handle))
		throw CFileException(__LINE__, __FILE__, "Error reading datafile");
	return false;
}

void CDiscFile::ThrowWriteError(const char* error) const
{
	throw CFileException(__LINE__, __FILE__, error);
}

void CDiscFile::Put(const void* data, size_t size, const char* error)
{
	if (size > 0 && ::fwrite(data, 1, size, m_Handle) != size)
		ThrowWriteError(error);
}

void CDiscFile::WriteString(const CString& text)
{
	bool failed = false;
	if (m_Wide)
	{
		EncodeWide(text, [&](const uint8_t* bytes, size_t size) {
			failed = failed || ::fwrite(bytes, 1, size, m_Handle) != size;
		});
	}
	else
	{
		const size_t size = static_cast<size_t>(text.GetLength());
		failed = size > 0 && ::fwrite(text.GetCharPtr(), 1, size, m_Handle) != size;
	}
	if (failed)
		throw CFileException(__LINE__, __FILE__, "Error while writing string: " + text);
}

void CDiscFile::WriteLong(int32_t value)
{
	const uint32_t bits = static_cast<uint32_t>(value);
	const uint8_t bytes[4] = {static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8),
	                          static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 24)};
	Put(bytes, sizeof(bytes), "Error while writing long");
}

void CDiscFile::WriteByte(uint8_t value)
{
	Put(&value, 1, "Error while writing byte");
}

void CDiscFile::WriteData(const void* source, int n)
{
	if (n < 0)
		ThrowWriteError("Error while writing data");
	Put(source, static_cast<size_t>(n), "Error while writing data");
}

bool CDiscFile::IsOk()
{
	return m_Handle && !::feof(m_Handle) && !::ferror(m_Handle);
}

bool CDiscFile::Seek(int64_t offset)
{
	if (offset < 0 || ::fseeko(m_Handle, static_cast<off_t>(offset), SEEK_SET) != 0)
		return false;
	ResetReadState(offset <= m_ContentStart);
	return true;
}

bool CDiscFile::Rewind()
{
	::clearerr(m_Handle);
	if (::fseeko(m_Handle, static_cast<off_t>(m_Writing ? 0 : m_ContentStart), SEEK_SET) != 0)
		return false;
	ResetReadState(true);
	return true;
}

bool CDiscFile::Flush()
{
	return ::fflush(m_Handle) == 0;
}

int64_t CDiscFile::GetSize()
{
	if (m_Writing)
		::fflush(m_Handle);
	return SizeOf(m_Handle);
}

FILE* CDiscFile::GetHandle()
{
	return m_Handle;
}

bool CDiscFile::CreateFolders(const CString& path)
{
	const std::string native = MakeNativePath(path).GetStdString();
	const size_t last = native.rfind('/');
	if (last == std::string::npos)
		return true;
	// Each separator ends one folder; empty parts (a leading "/", "a//b") make nothing.
	for (size_t end = native.find('/', 1); end != std::string::npos && end <= last; end = native.find('/', end + 1))
	{
		if (native[end - 1] == '/')
			continue;
		const std::string folder = native.substr(0, end);
		if (::mkdir(folder.c_str(), 0777) != 0 && !IsFolder(folder))
			return false;
	}
	return last == 0 || IsFolder(native.substr(0, last));
}

CString CDiscFile::FindPathNoCase(const CString& path)
{
	const std::string native = MakeNativePath(path).GetStdString();
	if (native.empty())
		return CString();
	if (Exists(native))
		return CString(native);

	std::string resolved = native[0] == '/' ? "/" : "";
	size_t start = 0;
	while (start <= native.size())
	{
		size_t end = native.find('/', start);
		if (end == std::string::npos)
			end = native.size();
		const std::string part = native.substr(start, end - start);
		start = end + 1;
		if (part.empty())
			continue;
		std::string next = resolved + part;
		if (part != "." && part != ".." && !Exists(next))
		{
			const std::string entry = FindEntryNoCase(resolved, part);
			if (entry.empty())
				return CString();
			next = resolved + entry;
		}
		resolved = next;
		if (end < native.size())
			resolved += '/';
	}
	return CString(resolved);
}

// ---------------------------------------------------------------------------------------
// CBufferedDiscFile

CBufferedDiscFile::CBufferedDiscFile(const CString& name, int mode, const CString& extraMode)
	: CFile(name, mode, false)
{
	Open(extraMode);
}

CBufferedDiscFile::CBufferedDiscFile(const CString& name, bool) : CFile(name, MODE_TEXT, false)
{
	Open(CString());
}

CBufferedDiscFile::~CBufferedDiscFile()
{
	if (m_Handle)
		::fclose(m_Handle);
}

void CBufferedDiscFile::Open(const CString& extraMode)
{
	CString fileName = MakeNativePath(m_Name);
	m_Handle = OpenToRead(fileName, "rb" + extraMode.GetStdString(), &m_Size);
	if (!m_Handle)
		throw CFileException(__LINE__, __FILE__, "Could not open file: " + m_Name);
	// The file keeps its own buffer and reads whole blocks: the stream's buffer would
	// only add a copy, an allocation and a look at the file's block size.
	::setvbuf(m_Handle, nullptr, _IONBF, 0);
	if (m_Mode == MODE_BINARY)
		m_Binary = true;
	if (m_Mode == MODE_WIDE && Fill() && m_Valid >= 2)
	{
		const bool little = m_Buffer[0] == 0xFF && m_Buffer[1] == 0xFE;
		const bool big = m_Buffer[0] == 0xFE && m_Buffer[1] == 0xFF;
		if (little || big)
		{
			m_Wide = true;
			m_BigEndian = big;
			m_Index = 2;
			m_ContentStart = 2;
		}
	}
}

size_t CBufferedDiscFile::ReadFromHandle(void* destination, size_t count)
{
	const int64_t left = m_Size - m_HandlePosition;
	const size_t asked = left > 0 && static_cast<uint64_t>(left) < count ? static_cast<size_t>(left) : count;
	const size_t got = ::fread(destination, 1, asked, m_Handle);
	m_HandlePosition += static_cast<int64_t>(got);
	// A read cut to the bytes left that got them all has not met the end; the next read
	// asks for the whole count and finds out.
	if (got < asked)
		m_StreamEnded = true;
	return got;
}

bool CBufferedDiscFile::Fill()
{
	if (m_StreamEnded)
		return false;
	const size_t got = ReadFromHandle(m_Buffer, BUFFER_SIZE);
	m_Valid = static_cast<int>(got);
	m_Index = 0;
	return got > 0;
}

int CBufferedDiscFile::ReadChar()
{
	int c;
	if (TakePushedBack(c))
		return c;
	if (m_Index < m_Valid && !m_Wide)
		return Remember(m_Buffer[m_Index++]);
	c = m_Wide ? DecodeWide([this] { return NextByte(); }) : NextByte();
	if (c == END)
		m_MetEnd = true;
	return Remember(c);
}

bool CBufferedDiscFile::ReadAll(CBlob& buffer)
{
	buffer.Clear();
	if (m_PushedBack)
	{
		m_PushedBack = false;
		if (m_LastChar != END)
			buffer.AppendByte(static_cast<uint8_t>(m_LastChar));
	}
	if (m_Index < m_Valid)
		buffer.Append(m_Buffer + m_Index, static_cast<size_t>(m_Valid - m_Index));
	m_Index = m_Valid;
	while (Fill())
	{
		buffer.Append(m_Buffer, static_cast<size_t>(m_Valid));
		m_Index = m_Valid;
	}
	m_MetEnd = true;
	return !::ferror(m_Handle);
}

bool CBufferedDiscFile::ReadData(void* destination, int n)
{
	if (n < 0)
		return false;
	auto* bytes = static_cast<uint8_t*>(destination);
	size_t wanted = static_cast<size_t>(n);
	if (!TakePushedBackByte(bytes, wanted))
		return false;
	while (wanted > 0)
	{
		// With the buffer empty, a read of a whole buffer or more goes straight to the
		// destination: the text lexer reads its windows in chunks larger than the buffer,
		// and passing them through it copied every byte of a save once more.
		if (m_Index >= m_Valid && wanted >= static_cast<size_t>(BUFFER_SIZE) && !m_StreamEnded)
		{
			const size_t got = ReadFromHandle(bytes, wanted);
			bytes += got;
			wanted -= got;
			continue;
		}
		if (m_Index >= m_Valid && !Fill())
		{
			m_MetEnd = true;
			if (::ferror(m_Handle))
				throw CFileException(__LINE__, __FILE__, "Error reading datafile");
			return false;
		}
		const size_t take = std::min(wanted, static_cast<size_t>(m_Valid - m_Index));
		std::memcpy(bytes, m_Buffer + m_Index, take);
		m_Index += static_cast<int>(take);
		bytes += take;
		wanted -= take;
	}
	return true;
}

void CBufferedDiscFile::WriteString(const CString&)
{
}

void CBufferedDiscFile::WriteLong(int32_t)
{
}

void CBufferedDiscFile::WriteByte(uint8_t)
{
}

void CBufferedDiscFile::WriteData(const void*, int)
{
}

bool CBufferedDiscFile::IsOk()
{
	return !m_MetEnd && !::ferror(m_Handle);
}

bool CBufferedDiscFile::Seek(int64_t offset)
{
	if (offset < 0 || ::fseeko(m_Handle, static_cast<off_t>(offset), SEEK_SET) != 0)
		return false;
	m_HandlePosition = offset;
	m_Valid = 0;
	m_Index = BUFFER_SIZE;
	m_StreamEnded = false;
	m_MetEnd = false;
	ResetReadState(offset <= m_ContentStart);
	return true;
}

bool CBufferedDiscFile::Rewind()
{
	::clearerr(m_Handle);
	return Seek(m_ContentStart);
}

bool CBufferedDiscFile::Flush()
{
	return true;
}

int64_t CBufferedDiscFile::GetSize()
{
	// The size found when the file was opened: the file is only read.
	return m_Size;
}
