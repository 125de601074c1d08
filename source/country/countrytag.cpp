#include "country/countrytag.h"

#include "country/country.h"
#include "defs/directorysettings.h"
#include "defs/playertext.h"
#include "defs/settings.h"
#include "diplomacy/diplomacystatus.h"
#include "core/exception.h"
#include "files/blob.h"
#include "files/keywords.h"
#include "files/memoryfile.h"
#include "files/opaqueblock.h"
#include "files/writer.h"
#include "files/lexer.h"
#include "files/reader.h"
#include "log/logstream.h"
#include "politics/faction.h"
#include "text/localisedtext.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <utility>

CString CCountryTag::GetName() const
{
	return CCountryDataBase::GetInstance().GetName(m_Index);
}

CString CCountryTag::GetAdjective() const
{
	return CCountryDataBase::GetInstance().GetAdjective(m_Index);
}

CCountry* CCountryTag::LookUpCountry(int32_t index)
{
	return CCountryDataBase::GetInstance().GetCountry(index);
}

CCountryTag FindCountryTag(const CString& text)
{
	return CCountryDataBase::GetInstance().FindTag(text);
}

int GetCountryTagCount()
{
	return CCountryDataBase::GetInstance().GetCount();
}

namespace
{
// The sample world's countries, registered until a country list is loaded.
const char* const SAMPLE_TAGS[] = {"GER", "ENG", "FRA", "ITA", "SOV", "USA", "REB"};

const char* const SPECIAL_TAGS[CCountryDataBase::SPECIAL_TAG_COUNT] = {
	"GER", "ENG", "SOV", "USA", "JAP", "FRA", "ITA", "CHI", "CHC", "CGX", "CSX", "KOR", "MEN", "SIK",
	"CXB", "CYN", "BEL", "LUX", "HOL", "POL", "ROM", "HUN", "BUL", "TUR", "YUG", "SLO", "CZE", "AUS",
	"MAN", "DEN", "FIN", "SWE", "NOR", "EST", "LAT", "LIT", "SCH", "SPA", "SPR", "ETH",
};

bool SameLetters(const char* a, const char* b)
{
	for (int i = 0; i < 3; ++i)
	{
		if (CString::LowerChar(a[i]) != CString::LowerChar(b[i]))
			return false;
		if (a[i] == '\0')
			return true;
	}
	return true;
}

void LogDatabaseError(const CString& text)
{
	MakeLogStream("countrydatabase", __LINE__, LOG_ERROR) << text << "\n";
}

// The opaque block's statements as text, closed by the "}" that ends a block.
std::string WriteOpaque(const COpaqueBlock& block)
{
	CBlob blob;
	{
		CMemoryFile file(&blob, true, CFile::MODE_TEXT);
		CWriter writer(&file, false);
		block.Write(writer);
		writer.WriteToken(TOKEN_CLOSE_BRACE);
	}
	return std::string(reinterpret_cast<const char*>(blob.GetData()), blob.GetSize());
}

// Joins a folder and a file name given in the list; a "\" in the name counts as "/".
CString JoinPath(const CString& folder, const CString& file)
{
	std::string name = file.GetStdString();
	for (char& c : name)
		if (c == '\\')
			c = '/';
	std::string path = folder.GetStdString();
	if (!path.empty() && path.back() != '/')
		path += '/';
	return CString(path + name);
}
}  // namespace

CCountryDataBase::CCountryDataBase()
{
	Clear();
	for (const char* tag : SAMPLE_TAGS)
		Register(tag);
	FinishCountryList();
}

CCountryDataBase::~CCountryDataBase()
{
	for (CCountry* country : m_Countries)
		delete country;
}

CCountryDataBase& CCountryDataBase::GetInstance()
{
	static CCountryDataBase instance;
	CCountryTag::s_pCountries = &instance.m_Countries;
	return instance;
}

int CCountryDataBase::GetBucket(const char* text)
{
	// Letters as unsigned bytes, so that no text gives a negative bucket.
	unsigned sum = 0;
	for (int i = 0; i < 3 && text[i] != '\0'; ++i)
		sum += static_cast<unsigned char>(CString::LowerChar(text[i]));
	return static_cast<int>(sum % BUCKET_COUNT);
}

void CCountryDataBase::Clear()
{
	for (CCountry* country : m_Countries)
		delete country;
	m_Countries.clear();
	m_Tags.clear();
	m_Names.clear();
	m_Adjectives.clear();
	m_FileNames.clear();
	for (auto& bucket : m_Buckets)
		bucket.clear();
	for (CCountryTag& special : m_SpecialTags)
		special = CCountryTag();

	m_Tags.emplace_back();
	m_Countries.push_back(new CCountry(CCountryTag()));
	m_Names.emplace_back("Null");
	m_Adjectives.emplace_back("Null");
	m_FileNames.emplace_back();
	const CCountryTag nullTag("XXX", 0);
	m_Buckets[GetBucket(nullTag.GetTag())].push_back(nullTag);
}

CCountryTag CCountryDataBase::FindTag(const CString& text) const
{
	const char* letters = text.GetCharPtr();
	for (const CCountryTag& tag : m_Buckets[GetBucket(letters)])
		if (SameLetters(tag.GetTag(), letters))
			return tag;
	return CCountryTag();
}

CCountryTag CCountryDataBase::GetTag(int index) const
{
	if (index < 0 || index >= GetCount())
		return CCountryTag();
	return m_Tags[static_cast<size_t>(index)];
}

CString CCountryDataBase::GetName(int index) const
{
	return index >= 0 && index < GetCount() ? m_Names[static_cast<size_t>(index)] : CString();
}

CString CCountryDataBase::GetAdjective(int index) const
{
	return index >= 0 && index < GetCount() ? m_Adjectives[static_cast<size_t>(index)] : CString();
}

CString CCountryDataBase::GetCountryFileName(int index) const
{
	return index >= 0 && index < GetCount() ? m_FileNames[static_cast<size_t>(index)] : CString();
}

CCountryTag CCountryDataBase::GetSpecialTag(int slot) const
{
	return slot >= 0 && slot < SPECIAL_TAG_COUNT ? m_SpecialTags[slot] : CCountryTag();
}

int CCountryDataBase::Register(const char* text)
{
	const int index = GetCount();
	const CCountryTag tag(text, index);
	for (int slot = 0; slot < SPECIAL_TAG_COUNT; ++slot)
		if (std::strcmp(tag.GetTag(), SPECIAL_TAGS[slot]) == 0)
			m_SpecialTags[slot] = tag;
	m_Tags.push_back(tag);
	m_Countries.push_back(new CCountry(tag));
	m_Buckets[GetBucket(tag.GetTag())].push_back(tag);
	m_Names.push_back(PlayerText::Localise(tag.GetTag()));
	m_Adjectives.push_back(PlayerText::Localise(CString(tag.GetTag()) + "_ADJ"));
	m_FileNames.emplace_back();
	return index;
}

CCountryTag CCountryDataBase::AddTag(const char* text)
{
	const CCountryTag existing = FindTag(text);
	if (existing.GetIndex() != 0)
		return existing;
	return m_Tags[static_cast<size_t>(Register(text))];
}

void CCountryDataBase::FinishCountryList()
{
	for (CCountry* country : m_Countries)
		country->BuildCountryTables(m_Tags);
}

void CCountryDataBase::Load(CReader& reader, const CString& folderOverride)
{
	Clear();
	// The factions are the ideology groups' and those the new country files name.
	CFactionList::GetInstance().ClearForNewCountries();

	// Without directory settings (tools, tests) country files are looked for beside the
	// list itself.
	CString folder(std::filesystem::path(reader.GetFileName().GetStdString()).parent_path().string());
	CString modFolder;
	int mode = FOLDER_MODE_GAME;
	const CDirectorySettings* settings = CDirectorySettings::GetInstance();
	if (!folderOverride.IsEmpty())
		folder = folderOverride;
	else if (settings != nullptr)
	{
		folder = settings->GetFolder(FOLDER_COMMON);
		modFolder = settings->GetModFolder(FOLDER_COMMON);
		mode = settings->GetFolderMode(FOLDER_COMMON);
		if (mode == FOLDER_MODE_REPLACE)
			folder = modFolder;
	}

	// Where each country's block comes from: its file, or its block inline in the list.
	struct SSource
	{
		int m_Index = 0;
		CString m_File;
		std::unique_ptr<COpaqueBlock> m_pInline;
		int m_Line = 0;
	};
	std::vector<SSource> sources;
	for (;;)
	{
		const CToken& next = reader.PeekToken();
		if (next.Is(TOKEN_CLOSE_BRACE) || next.Is(TOKEN_END_OF_FILE))
			break;
		if (!reader.ReadNext())
			break;
		const CString key = reader.GetKey().GetString();
		if (key.GetLength() != 3)
		{
			reader.SkipBlock();
			continue;
		}
		if (FindTag(key).GetIndex() != 0)
		{
			LogDatabaseError(CString("Duplicate Country Tag - ") + key);
			reader.SkipBlock();
			continue;
		}
		const int index = Register(key.GetCharPtr());
		SSource source;
		source.m_Index = index;
		if (reader.GetValue().Is(TOKEN_OPEN_BRACE))
		{
			source.m_Line = reader.GetLineNumber();
			source.m_pInline = std::make_unique<COpaqueBlock>();
			reader.ReadObject(*source.m_pInline);
		}
		else if (!reader.ReadString(source.m_File))
			continue;
		sources.push_back(std::move(source));
	}

	// Every country gets its tables toward every other country before any block is
	// read, so that a block may hold its relation toward any country of the list,
	// earlier or later.
	FinishCountryList();

	for (const SSource& source : sources)
	{
		CCountry& country = *m_Countries[static_cast<size_t>(source.m_Index)];
		if (source.m_pInline)
		{
			// The inline block again, at its own line of the list, so that messages
			// name the list and the right line.
			const std::string text = std::string(static_cast<size_t>(std::max(source.m_Line - 1, 0)), '\n') +
			                         WriteOpaque(*source.m_pInline);
			CBlob blob(text.data(), text.size());
			CReader inlineReader(std::make_unique<CTextLexer>(std::make_unique<CMemoryFile>(&blob, false, CFile::MODE_TEXT)),
			                     reader.GetFileName());
			country.ReadBlock(inlineReader);
			continue;
		}
		CString path = JoinPath(folder, source.m_File);
		if (mode == FOLDER_MODE_EXTEND)
		{
			path = JoinPath(modFolder, source.m_File);
			if (!std::filesystem::exists(path.GetStdString()))
				path = JoinPath(folder, source.m_File);
		}
		// A country file that cannot be opened is reported; the country keeps its
		// defaults and the list goes on.
		try
		{
			CReader fileReader(std::make_unique<CTextLexer>(path), "UNNAMED_SESSION");
			country.ReadBlock(fileReader);
			m_FileNames[static_cast<size_t>(source.m_Index)] = path;
		}
		catch (const CFileException& exception)
		{
			LogDatabaseError(CString("Cannot open country file ") + path + " for " + country.GetTagString() + ": " +
			                 exception.GetMessage());
		}
	}

	// The countries the factions' definitions name join them, in the definitions' order.
	CFactionList::GetInstance().JoinDefinedMembers();
	// What the files gave is what every new game starts with.
	for (CCountry* country : m_Countries)
		country->KeepAsStart();
	CFactionList::GetInstance().KeepStartingMembers();

	for (int index = 2; index < GetCount(); ++index)
		if (!m_Countries[static_cast<size_t>(index)]->HasColor())
			LogDatabaseError(CString(m_Tags[static_cast<size_t>(index)].GetTag()) + " has no color defined. ");
}

namespace
{
// A country's block of the colour list: "color1", "color2", "color3" in this order.
class CColorEntry : public CPersistent
{
public:
	explicit CColorEntry(CCountry& country) : m_Country(country) {}
	void ReadToken(CReader& reader, int key) override
	{
		static const char* const KEYS[] = {"color1", "color2", "color3"};
		// "color3" is no built-in keyword, so the key's text counts too.
		if (m_Next < 3 && reader.IsKey(key, KEYS[m_Next]))
		{
			CColor color;
			reader.ReadObject(color);
			m_Country.SetColor(m_Next, color);
			++m_Next;
			return;
		}
		CPersistent::ReadToken(reader, key);
	}

private:
	CCountry& m_Country;
	int m_Next = 0;
};
}  // namespace

void CCountryDataBase::LoadColors(CReader& reader)
{
	for (;;)
	{
		const CToken& next = reader.PeekToken();
		if (next.Is(TOKEN_CLOSE_BRACE) || next.Is(TOKEN_END_OF_FILE))
			break;
		if (!reader.ReadNext())
			break;
		CCountry* country = GetCountry(FindTag(reader.GetKey().GetString()).GetIndex());
		CColorEntry entry(*country);
		reader.ReadObject(entry);
	}
}

void CCountryDataBase::SwapCountries(int a, int b)
{
	if (a < 0 || b < 0 || a >= GetCount() || b >= GetCount())
		return;
	std::swap(m_Countries[static_cast<size_t>(a)], m_Countries[static_cast<size_t>(b)]);
	std::swap(m_Names[static_cast<size_t>(a)], m_Names[static_cast<size_t>(b)]);
	std::swap(m_Adjectives[static_cast<size_t>(a)], m_Adjectives[static_cast<size_t>(b)]);
	std::swap(m_FileNames[static_cast<size_t>(a)], m_FileNames[static_cast<size_t>(b)]);
}

bool ContainsEnemyOf(const std::vector<CCountryTag>& tags, const CCountry& country)
{
	for (const CCountryTag& tag : tags)
	{
		if (tag.GetIndex() == country.GetTag().GetIndex())
			continue;
		if (tag.IsRebel() || country.GetTag().IsRebel())
			return true;
		const CDiplomacyStatus* relation = country.GetRelation(tag.GetIndex());
		if (relation != nullptr && relation->HasWar())
			return true;
	}
	return false;
}
