#pragma once
// Helpers of the definitions tests: a reader over text or bytes in memory, and the
// text or bytes an object writes.

#include "files/blob.h"
#include "files/lexer.h"
#include "files/memoryfile.h"
#include "files/persistent.h"
#include "files/reader.h"
#include "files/writer.h"

#include <functional>
#include <memory>
#include <string>

namespace DefsTest
{
// A reader over bytes held by the source; the reader owns its lexer and the lexer its
// memory file.
class CMemoryReader
{
public:
	explicit CMemoryReader(const std::string& bytes, bool binary = false, const char* name = "test.txt")
		: m_Blob(bytes.data(), bytes.size())
	{
		CFile* file = new CMemoryFile(&m_Blob, false, binary ? CFile::MODE_BINARY : CFile::MODE_TEXT);
		CLexer* lexer = binary ? static_cast<CLexer*>(new CBinaryLexer(file, true))
		                       : static_cast<CLexer*>(new CTextLexer(file, true));
		m_pReader = std::make_unique<CReader>(lexer, name, true);
	}
	CMemoryReader(const CMemoryReader&) = delete;
	CMemoryReader& operator=(const CMemoryReader&) = delete;

	CReader& Get() { return *m_pReader; }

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
	return std::string(reinterpret_cast<const char*>(blob.GetData()), blob.GetSize());
}

// The statements an object writes (its Write, without braces).
inline std::string WrittenFields(const CPersistent& object, bool binary = false)
{
	return Written(binary, [&](CWriter& writer) { object.Write(writer); });
}

// Reads the bytes as the statements of one block into the object.
inline void ReadFields(CPersistent& object, const std::string& bytes, bool binary = false)
{
	CMemoryReader reader(bytes, binary);
	object.ReadBlock(reader.Get());
}
}  // namespace DefsTest
