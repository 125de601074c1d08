#pragma once
// Helpers of the token-format tests: readers over text or bytes held in memory,
// writers into memory, and a log sink that keeps what was logged.

#include "files/blob.h"
#include "files/lexer.h"
#include "files/memoryfile.h"
#include "files/reader.h"
#include "files/writer.h"
#include "log/logstream.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace TokenFormatTest
{
inline CBlob BlobOf(const std::string& bytes)
{
	return CBlob(bytes.data(), bytes.size());
}

inline std::string BytesOf(const CBlob& blob)
{
	return std::string(reinterpret_cast<const char*>(blob.GetData()), blob.GetSize());
}

// A reader over text or binary bytes in memory. The reader owns its lexer and the
// lexer its memory file; the bytes live in the source object.
class CMemorySource
{
public:
	CMemorySource(const std::string& bytes, bool binary, const char* name = "test.txt")
		: m_Blob(BlobOf(bytes))
	{
		CFile* file = new CMemoryFile(&m_Blob, false, binary ? CFile::MODE_BINARY : CFile::MODE_TEXT);
		CLexer* lexer = binary ? static_cast<CLexer*>(new CBinaryLexer(file, true))
		                       : static_cast<CLexer*>(new CTextLexer(file, true));
		m_pReader = std::make_unique<CReader>(lexer, name, true);
	}
	CMemorySource(const CBlob& bytes, bool binary, const char* name = "test.bin")
		: CMemorySource(BytesOf(bytes), binary, name)
	{
	}

	CReader& Reader() { return *m_pReader; }

private:
	CBlob m_Blob;
	std::unique_ptr<CReader> m_pReader;
};

inline std::string Written(bool binary, const std::function<void(CWriter&)>& write)
{
	CBlob blob;
	{
		CMemoryFile file(&blob, true, binary ? CFile::MODE_BINARY : CFile::MODE_TEXT);
		CWriter writer(&file, false);
		write(writer);
	}
	return BytesOf(blob);
}

inline std::string WrittenText(const std::function<void(CWriter&)>& write)
{
	return Written(false, write);
}

inline std::string WrittenBinary(const std::function<void(CWriter&)>& write)
{
	return Written(true, write);
}

// Little-endian bytes of a binary record, for expected streams.
inline std::string Id(int id)
{
	return std::string{static_cast<char>(id & 0xFF), static_cast<char>((id >> 8) & 0xFF)};
}
inline std::string Int32(uint32_t value)
{
	std::string bytes;
	for (int i = 0; i < 4; ++i)
		bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
	return bytes;
}
inline std::string Int64(uint64_t value)
{
	std::string bytes;
	for (int i = 0; i < 8; ++i)
		bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
	return bytes;
}
inline std::string Counted(int id, const std::string& text)
{
	return Id(id) + Id(static_cast<int>(text.size())) + text;
}

// Keeps every logged text with its category while it is installed.
class CLogCapture
{
public:
	struct SLine
	{
		uint32_t m_Category;
		std::string m_Text;
	};

	CLogCapture() : m_pSink(new CSink(m_Lines)) { m_pSaved = ExchangeLogSink(m_pSink); }
	~CLogCapture() { delete ExchangeLogSink(m_pSaved); }
	CLogCapture(const CLogCapture&) = delete;
	CLogCapture& operator=(const CLogCapture&) = delete;

	const std::vector<SLine>& Lines() const { return m_Lines; }

private:
	class CSink : public CLogSink
	{
	public:
		explicit CSink(std::vector<SLine>& lines) : m_Lines(lines) {}
		void Write(uint32_t category, const CString&, int32_t, const CString& text) override
		{
			m_Lines.push_back({category, text.GetStdString()});
		}

	private:
		std::vector<SLine>& m_Lines;
	};

	std::vector<SLine> m_Lines;
	CSink* m_pSink;
	CLogSink* m_pSaved;
};
}  // namespace TokenFormatTest
