/*
 * Turns technology files into registry entries: LoadFile adds an entry for a top-level block and
 * feeds the block's statements to ReadStatement until the closing brace. The helpers share one
 * convention: AtBlockEnd merely peeks, so whoever loops over a block must take its "}" afterwards,
 * or the enclosing loop would take it for its own end. Names of categories, folders and sub-unit
 * types are resolved while reading, so their databases have to be filled before the technologies
 * are loaded.
 */
#include "technology/technologylist.h"

#include "files/lexer.h"
#include "files/reader.h"
#include "files/token.h"
#include "log/logstream.h"
#include "technology/technologydatabase.h"
#include "technology/technologystatus.h"
#include "units/subunitdefinitions.h"

namespace
{
// Takes the "{" of the current statement's block; false (the value skipped) for a value
// that is no block.
bool EnterBlock(CReader& reader)
{
	return reader.EnterBlock();
}

// True when the next token closes the block or ends the file.
bool AtBlockEnd(CReader& reader)
{
	const CToken& next = reader.PeekToken();
	return next.Is(TOKEN_CLOSE_BRACE) || next.Is(TOKEN_END_OF_FILE);
}

// The statements of a condition block, each nested block counting once; the block's
// "}" is consumed.
int CountConditions(CReader& reader)
{
	if (!EnterBlock(reader))
		return 0;
	int count = 0;
	// For { a = 1 b = { c = 1 d = 2 } } the count is 2: SkipBlock passes over the value of b
	// whole, so its inner statements are not met here.
	while (!AtBlockEnd(reader) && reader.ReadNext())
	{
		++count;
		reader.SkipBlock();
	}
	reader.GetLexer().ReadToken();
	return count;
}

// A block of bare decimals into values from element 0; values beyond the array's size
// are read and dropped.
void ReadModifierList(CReader& reader, std::vector<CFixedPoint>& values)
{
	if (!EnterBlock(reader))
		return;
	size_t position = 0;
	while (!AtBlockEnd(reader))
	{
		CLexer& lexer = reader.GetLexer();
		if (!lexer.ReadToken())
			break;
		const CToken& token = lexer.GetToken();
		if (position < values.size() && (token.Is(TOKEN_INT) || token.Is(TOKEN_FLOAT)))
			values[position] = token.GetFixedPoint();
		// A token that is no number advances the position too, so the values after it keep their
		// sub-unit type: in { 0.1 x 0.3 } the 0.3 still goes to element 2.
		++position;
	}
	reader.GetLexer().ReadToken();
}

CString ReadWord(CReader& reader)
{
	CString value;
	reader.ReadString(value);
	return value;
}
}  // namespace

// The modifier arrays take their size from the sub-unit types known at this moment. In an entry
// made before the types are loaded they would be empty, and ReadModifierList would drop the
// values.
CTechnologyEntry::CTechnologyEntry(const CString& key, int index) : CNamedDefinition(key, index)
{
	const size_t types = static_cast<size_t>(GetSubUnitDataBase().GetCount());
	m_ICModifiers.resize(types);
	m_ManpowerModifiers.resize(types);
	m_TimeModifiers.resize(types);
}

// Defined here because the header only forward-declares CSubUnitDefinition, and destroying the
// unique_ptr records needs the complete type.
CTechnologyEntry::~CTechnologyEntry() = default;

int CTechnologyEntry::GetYearOfLevel(int level) const
{
	if (level <= 1)
		return m_StartYear;
	// With first offset 1938 and additional offset 2, level 4 gives 1938 + (4 - 2) * 2 = 1942.
	return m_FirstOffset + (level - 2) * m_AdditionalOffset;
}

CSubUnitDefinition& CTechnologyEntry::AddSubUnitChange(CSubUnitDefinition& type)
{
	type.AddComponent(this);
	// The record is a fresh definition, so statistics read into it do not go into the type itself.
	// Held by pointer, it keeps its address when the vector grows, and the returned reference
	// stays valid. A second call for one type appends a second record.
	m_SubUnitChanges.push_back(std::make_unique<CSubUnitDefinition>(type.GetKey(), type.GetIndex()));
	return *m_SubUnitChanges.back();
}

bool CTechnologyEntry::AffectsSubUnit(int typeIndex) const
{
	for (const auto& change : m_SubUnitChanges)
		if (change->GetIndex() == typeIndex)
			return true;
	return false;
}

// A branch has to use up the whole value of its statement, so that the caller's loop finds the
// next key or the brace. The fixed keywords are tried before the sub-unit types, so a type with
// such a key would not be reached. The yes/no flags become false for a word other than "yes".
void CTechnologyEntry::ReadStatement(CReader& reader)
{
	const int key = reader.GetKey().GetId();
	const int line = reader.GetLineNumber();
	if (reader.IsKey(key, "id"))
	{
		// A different id is reported and otherwise ignored; the index from load order stands.
		int id = 0;
		if (reader.ReadInt(id) && id != GetIndex())
			LOG_STREAM(LOG_ERROR) << "Mismatch in technology id's " << GetKey() << " " << id << " " << GetIndex()
			                      << reader.GetLocation() << "\n";
	}
	else if (reader.IsKey(key, "difficulty"))
		reader.ReadInt(m_Difficulty);
	else if (reader.IsKey(key, "start_year"))
		reader.ReadInt(m_StartYear);
	else if (reader.IsKey(key, "first_offset"))
		reader.ReadInt(m_FirstOffset);
	else if (reader.IsKey(key, "additional_offset"))
		reader.ReadInt(m_AdditionalOffset);
	else if (reader.IsKey(key, "can_upgrade"))
		m_CanUpgrade = ReadWord(reader) == "yes";
	else if (reader.IsKey(key, "change"))
		m_Change = ReadWord(reader) == "yes";
	else if (reader.IsKey(key, "allow"))
		m_AllowConditions = CountConditions(reader);
	else if (reader.IsKey(key, "on_completion"))
	{
		const CString value = ReadWord(reader);
		if (const CTechnologyCategoryEntry* category = CTechnologyCategoryList::GetInstance().Find(value))
			m_Category = category->GetIndex();
		else
			LOG_STREAM(LOG_ERROR) << "Unkown on_completion '" << value << "' in " << reader.GetFileName() << ":" << line
			                      << "\n";
	}
	else if (reader.IsKey(key, "folder"))
	{
		const CString value = ReadWord(reader);
		if (const CTechnologyFolder* folder = CTechnologyDataBase::GetInstance().FindFolder(value))
			m_Folder = folder->GetIndex();
		else
			LOG_STREAM(LOG_ERROR) << "Unkown folder '" << value << "' in " << reader.GetFileName() << ":" << line << "\n";
	}
	else if (reader.IsKey(key, "research_bonus_from"))
	{
		// The research bonuses are research's; the categories are checked here.
		if (!EnterBlock(reader))
			return;
		while (!AtBlockEnd(reader) && reader.ReadNext())
		{
			const CString category = reader.GetKey().GetString();
			if (CTechnologyCategoryList::GetInstance().Find(category) == nullptr)
				LOG_STREAM(LOG_ERROR) << "Unkown research_bonus_from '" << category << "' in " << reader.GetFileName()
				                      << ":" << reader.GetLineNumber() << "\n";
			reader.SkipBlock();
		}
		reader.GetLexer().ReadToken();
	}
	else if (reader.IsKey(key, "activate_unit"))
	{
		if (const CSubUnitDefinition* type = GetSubUnitDataBase().FindByKey(ReadWord(reader)))
			m_EnabledUnit = type->GetIndex();
	}
	else if (reader.IsKey(key, "build_cost_ic_modifier"))
		ReadModifierList(reader, m_ICModifiers);
	else if (reader.IsKey(key, "build_cost_mp_modifier"))
		ReadModifierList(reader, m_ManpowerModifiers);
	else if (reader.IsKey(key, "build_time_modifier"))
		ReadModifierList(reader, m_TimeModifiers);
	else if (CSubUnitDefinition* type = GetSubUnitDataBase().FindByKey(reader.GetKey().GetString()))
		reader.ReadObject(AddSubUnitChange(*type));
	else
		// The technology's effects on the country ("activate_building" among them) are
		// research's and building's; until then they are passed over.
		reader.SkipBlock();
}

CTechnologyList& CTechnologyList::GetInstance()
{
	static CTechnologyList instance;
	return instance;
}

int CTechnologyList::LoadFile(CReader& reader, const CString& path)
{
	int count = 0;
	while (!AtBlockEnd(reader) && reader.ReadNext())
	{
		CTechnologyEntry& technology = m_Registry.Add(reader.GetKey().GetString());
		++count;
		// A name without a block still counts and keeps its index, with the entry's default
		// values.
		if (!EnterBlock(reader))
			continue;
		while (!AtBlockEnd(reader) && reader.ReadNext())
			technology.ReadStatement(reader);
		reader.GetLexer().ReadToken();
	}
	LOG_STREAM(LOG_SETUP) << "TECHNOLOGIES loaded " << path << "' #" << count << "\n";
	return count;
}
