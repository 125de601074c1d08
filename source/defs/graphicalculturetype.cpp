/*
 * Loads the culture type names into a list that owns the types, and hashes each name into a bucket
 * chain for lookup by name. A type's index is its position in that list, with the null type
 * entered first at 0. The file loader remembers path, modification time and size, so a repeated
 * request for an unchanged file returns without reading it.
 */
#include "defs/graphicalculturetype.h"

#include "defs/datafilecheck.h"
#include "defs/settings.h"
#include "files/lexer.h"
#include "files/reader.h"
#include "files/token.h"
#include "text/localisedtext.h"

#include <filesystem>
#include <system_error>

namespace
{
std::unique_ptr<CGraphicalCultureTypeDatabase>& Instance()
{
	static std::unique_ptr<CGraphicalCultureTypeDatabase> instance;
	return instance;
}

// The file's modification time and size, or -1 when it cannot be asked.
void Stamp(const CString& path, int64_t& time, int64_t& size)
{
	std::error_code error;
	const auto written = std::filesystem::last_write_time(path.GetStdString(), error);
	time = error ? -1 : static_cast<int64_t>(written.time_since_epoch().count());
	const auto bytes = std::filesystem::file_size(path.GetStdString(), error);
	size = error ? -1 : static_cast<int64_t>(bytes);
}

// Skips the value after "=": a block up to its matching "}", or one token.
void SkipValue(CLexer& lexer)
{
	lexer.Peek();
	if (!lexer.GetToken().Is(TOKEN_OPEN_BRACE))
	{
		// A closing brace or the end of the file is not a value, so it is left for the caller's
		// loop to handle.
		if (!lexer.GetToken().Is(TOKEN_END_OF_FILE) && !lexer.GetToken().Is(TOKEN_CLOSE_BRACE))
			lexer.ReadToken();
		return;
	}
	lexer.ReadToken();
	lexer.SkipToBlockClose();
}
}  // namespace

CString CGraphicalCultureType::GetLocalisedName() const
{
	return CLocalisedText(GetName()).Format(CSettings::GetTextSettings());
}

CGraphicalCultureTypeDatabase& CGraphicalCultureTypeDatabase::GetInstance()
{
	std::unique_ptr<CGraphicalCultureTypeDatabase>& instance = Instance();
	if (!instance)
		instance.reset(new CGraphicalCultureTypeDatabase());
	return *instance;
}

void CGraphicalCultureTypeDatabase::DestroyInstance()
{
	// Every type dies with the database, so pointers and references obtained earlier become
	// invalid; the next GetInstance builds an empty database.
	Instance().reset();
}

uint32_t CGraphicalCultureTypeDatabase::Hash(const CString& name)
{
	uint32_t hash = 0;
	const std::string& text = name.GetStdString();
	// Each character is added before the multiplication, modulo 2^32: "ab" gives 97 * 61 = 5917,
	// then (5917 + 98) * 61 = 366915, which is bucket 17.
	for (const char c : text)
		hash = (hash + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)))) * 61u;
	return hash;
}

void CGraphicalCultureTypeDatabase::Clear()
{
	m_Buckets.fill(nullptr);
	m_Count = 0;
	m_Types.clear();
	m_LoadedPath = CString();
	m_LoadedTime = 0;
	m_LoadedSize = -1;
}

void CGraphicalCultureTypeDatabase::Enter(std::unique_ptr<CGraphicalCultureType> type)
{
	// The new type goes to the front of its chain, which is why a lookup meets the last of several
	// equal names first. Chains hold plain pointers; m_Types keeps the ownership.
	CGraphicalCultureType*& head = m_Buckets[static_cast<size_t>(GetBucket(type->GetName()))];
	type->m_pNextInBucket = head;
	head = type.get();
	++m_Count;
	m_Types.push_back(std::move(type));
}

void CGraphicalCultureTypeDatabase::Load(CReader& reader)
{
	Clear();
	Enter(std::make_unique<CNullGraphicalCultureType>());
	CLexer& lexer = reader.GetLexer();
	while (lexer.ReadToken())
	{
		const CToken& token = lexer.GetToken();
		if (token.Is(TOKEN_END_OF_FILE))
			break;
		// Stray punctuation names nothing.
		if (token.Is(TOKEN_EQUALS) || token.Is(TOKEN_OPEN_BRACE) || token.Is(TOKEN_CLOSE_BRACE))
			continue;
		// The text is copied before the Peek below, since token refers to the lexer's current
		// token.
		const CString name = token.GetString();
		if (name.IsEmpty())
			continue;
		// The count before insertion is the new type's index: the null type makes it 1 for the
		// first name.
		Enter(std::make_unique<CGraphicalCultureType>(name, GetCount()));
		lexer.Peek();
		if (lexer.GetToken().Is(TOKEN_EQUALS))
		{
			lexer.ReadToken();
			SkipValue(lexer);
		}
	}
}

void CGraphicalCultureTypeDatabase::LoadFile(const CString& path)
{
	int64_t time = 0;
	int64_t size = -1;
	Stamp(path, time, size);
	// A size of -1 means the file could not be examined, and that never counts as unchanged.
	if (!m_Types.empty() && path == m_LoadedPath && time == m_LoadedTime && size == m_LoadedSize && size >= 0)
		return;
	ReportBlankDataFile(path);
	// A file that cannot be opened throws its CFileException on: no country can be read
	// without it, so the start ends.
	CReader reader(std::make_unique<CTextLexer>(path), path);
	Load(reader);
	// Recorded only after Load, whose Clear resets these fields. The stamp was taken before
	// reading, so a file changed in the meantime is read again on the next request.
	m_LoadedPath = path;
	m_LoadedTime = time;
	m_LoadedSize = size;
}

CGraphicalCultureType* CGraphicalCultureTypeDatabase::Find(const CString& name) const
{
	for (CGraphicalCultureType* type = m_Buckets[static_cast<size_t>(GetBucket(name))]; type != nullptr; type = type->m_pNextInBucket)
		if (type->GetName() == name)
			return type;
	return nullptr;
}

CGraphicalCultureType* CGraphicalCultureTypeDatabase::GetType(int index) const
{
	return index >= 0 && index < GetCount() ? m_Types[static_cast<size_t>(index)].get() : nullptr;
}
