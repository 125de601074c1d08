#pragma once
// Helpers of the modifier tests: readers over text held in memory, text written into
// memory, a text database holding given keys, and the registry reset to its 86 types.

#include "defs/modifierdefinition.h"
#include "files/blob.h"
#include "files/lexer.h"
#include "files/memoryfile.h"
#include "files/reader.h"
#include "files/writer.h"
#include "text/textdatabase.h"

#include <functional>
#include <memory>
#include <string>

namespace ModifierTest
{
// A text reader over bytes in memory, named like a data file.
class CTextSource
{
public:
	explicit CTextSource(const std::string& text, const char* name = "test.txt") : m_Blob(text.data(), text.size())
	{
		CFile* file = new CMemoryFile(&m_Blob, false, CFile::MODE_TEXT);
		m_pReader = std::make_unique<CReader>(new CTextLexer(file, true), name, true);
	}

	CReader& Reader() { return *m_pReader; }

private:
	CBlob m_Blob;
	std::unique_ptr<CReader> m_pReader;
};

inline std::string WrittenText(const std::function<void(CWriter&)>& write)
{
	CBlob blob;
	{
		CMemoryFile file(&blob, true, CFile::MODE_TEXT);
		CWriter writer(&file, false);
		write(writer);
	}
	return std::string(reinterpret_cast<const char*>(blob.GetData()), blob.GetSize());
}

// Installs a text database built from CSV rows "KEY;English text" for the test's
// lifetime, and an empty one afterwards.
class CTextDatabaseScope
{
public:
	explicit CTextDatabaseScope(const std::string& rows)
	{
		CreateTextDatabase(CString(rows), LANGUAGE_ENGLISH);
	}
	~CTextDatabaseScope() { SetTextDatabase(new CTextDatabase()); }
	CTextDatabaseScope(const CTextDatabaseScope&) = delete;
	CTextDatabaseScope& operator=(const CTextDatabaseScope&) = delete;
};

// The registry with exactly the 86 built-in types (run-time types of earlier tests gone).
inline void ResetModifierDefinitions()
{
	CModifierDefinition::DeleteAll();
	CModifierDefinition::InitDefinitions();
}
}  // namespace ModifierTest
