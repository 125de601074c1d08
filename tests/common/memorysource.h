#pragma once
// Token streams in memory: a reader over text or binary bytes held by the test, and the
// bytes a writer writes, so that tests read and write without files on disc.

#include "files/blob.h"
#include "files/lexer.h"
#include "files/memoryfile.h"
#include "files/reader.h"
#include "files/writer.h"

#include <functional>
#include <memory>
#include <string>

inline CBlob BlobOf(const std::string& bytes)
{
	return CBlob(bytes.data(), bytes.size());
}

inline std::string BytesOf(const CBlob& blob)
{
	return std::string(reinterpret_cast<const char*>(blob.GetData()), blob.GetSize());
}

// A reader over text or binary bytes, named like a data file. The reader owns its lexer
// and the lexer its memory file; the bytes live in the source object.
class CMemorySource
{
public:
	explicit CMemorySource(const std::string& bytes, bool binary = false, const char* name = "test.txt")
		: m_Blob(BlobOf(bytes))
	{
		auto file = std::make_unique<CMemoryFile>(&m_Blob, false, binary ? CFile::MODE_BINARY : CFile::MODE_TEXT);
		std::unique_ptr<CLexer> lexer;
		if (binary)
			lexer = std::make_unique<CBinaryLexer>(std::move(file));
		else
			lexer = std::make_unique<CTextLexer>(std::move(file));
		m_pReader = std::make_unique<CReader>(std::move(lexer), name);
	}
	CMemorySource(const CBlob& bytes, bool binary, const char* name = "test.bin")
		: CMemorySource(BytesOf(bytes), binary, name)
	{
	}
	// The format comes before the name: a name in its place would be taken as "binary".
	CMemorySource(const std::string&, const char*) = delete;
	CMemorySource(const CMemorySource&) = delete;
	CMemorySource& operator=(const CMemorySource&) = delete;

	CReader& Reader() { return *m_pReader; }

private:
	CBlob m_Blob;
	std::unique_ptr<CReader> m_pReader;
};

// The bytes the function writes, in text or binary form.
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
