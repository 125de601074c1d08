/*
 * Turns the statements of a technology's block into a CTechnology and answers for its due years,
 * texts and effects. The constructor fills in null objects and zero modifiers, ReadToken
 * overwrites them one statement at a time, and the describing methods read the result. Names are
 * resolved to pointers on the spot, so the sub-unit types, buildings, categories and folders must
 * be loaded before. Links run both ways: a sub-unit type is given the technology as a component
 * and a building is given it as its enabling technology, so both have to be undone before a
 * technology is deleted.
 */
#include "technology/technology.h"

#include "defs/playertext.h"
#include "defs/settings.h"
#include "files/keywords.h"
#include "files/lexer.h"
#include "files/rangecheck.h"
#include "files/reader.h"
#include "files/token.h"
#include "log/logstream.h"
#include "map/building.h"
#include "technology/subunitdefinitions.h"
#include "technology/technologydatabase.h"
#include "text/localisedtext.h"

namespace
{
using PlayerText::Localise;
constexpr int MAX_DIFFICULTY = 100;
constexpr int MAX_YEAR = 9999;
// Bounds the term that GetYearOfLevel multiplies: at level 50 the bounds give 9999 + 48 * 100 =
// 14799, far inside an int.
constexpr int MAX_YEARS_PER_LEVEL = 100;

// Peeks without taking the token, so the caller still has to read the "}". The end of the file
// counts as an end too, which stops the loop on a block that is never closed.
bool AtBlockEnd(CReader& reader)
{
	const CToken& next = reader.PeekToken();
	return next.Is(TOKEN_CLOSE_BRACE) || next.Is(TOKEN_END_OF_FILE);
}

// A block of bare decimals into values from element 0; values beyond the array's size
// are read and dropped, missing ones stay 0.
void ReadModifierList(CReader& reader, std::vector<CFixedPoint>& values)
{
	if (!reader.EnterBlock())
		return;
	size_t position = 0;
	CLexer& lexer = reader.GetLexer();
	while (!AtBlockEnd(reader))
	{
		if (!lexer.ReadToken())
			break;
		const CToken& token = lexer.GetToken();
		if (position < values.size() && (token.Is(TOKEN_INT) || token.Is(TOKEN_FLOAT)))
			values[position] = token.GetFixedPoint();
		// A token that is no number still uses up its place, so the values after it keep their
		// sub-unit type: in { 0.1 x 0.3 } the 0.3 goes to element 2 and element 1 is left alone.
		++position;
	}
	// Takes the "}" that AtBlockEnd only peeked at; left there, it would end the block around this
	// one.
	lexer.ReadToken();
}

CString ReadWord(CReader& reader)
{
	CString value;
	reader.ReadString(value);
	return value;
}

// Leading and trailing newlines, tabs and blanks off.
CString Trim(const CString& text)
{
	const std::string& raw = text.GetStdString();
	const size_t first = raw.find_first_not_of("\n\t ");
	// Blank text has to leave here: substr throws when its start is npos.
	if (first == std::string::npos)
		return CString();
	const size_t last = raw.find_last_not_of("\n\t ");
	// Both ends are inclusive, hence the 1: for "\n ab\n" first is 2 and last is 3, which gives 2
	// characters.
	return CString(raw.substr(first, last - first + 1));
}

// The search goes on behind the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty, since an empty string is found at every
// position.
CString ReplaceAll(const CString& text, const std::string& from, const std::string& to)
{
	std::string raw = text.GetStdString();
	for (size_t at = raw.find(from); at != std::string::npos; at = raw.find(from, at + to.size()))
		raw.replace(at, from.size(), to);
	return CString(std::move(raw));
}

// One more than the number of newlines, so a closing newline counts as a further line: "a\nb\n"
// gives 3. Empty text gives 0.
int CountLines(const CString& text)
{
	const std::string& raw = text.GetStdString();
	if (raw.empty())
		return 0;
	int lines = 1;
	for (char c : raw)
		lines += c == '\n' ? 1 : 0;
	return lines;
}
// The keyword ids of the keys a technology takes itself, looked up once: the keyword
// table compares without regard to case, as the file keys are read.
struct SKeyIds
{
	int id;
	int difficulty;
	int start_year;
	int first_offset;
	int additional_offset;
	int can_upgrade;
	int change;
	int allow;
	int on_completion;
	int folder;
	int research_bonus_from;
	int activate_unit;
	int activate_building;
	int build_cost_ic_modifier;
	int build_cost_mp_modifier;
	int build_time_modifier;
};

// The ids are matched to the fields by position alone. All of them are ints, so an entry out of
// order would still compile and send a key to the wrong branch of ReadToken; a new key goes to the
// same place in both lists.
const SKeyIds& KeyIds()
{
	static const SKeyIds ids = {
		GetOrAddKeywordId("id"),
		GetOrAddKeywordId("difficulty"),
		GetOrAddKeywordId("start_year"),
		GetOrAddKeywordId("first_offset"),
		GetOrAddKeywordId("additional_offset"),
		GetOrAddKeywordId("can_upgrade"),
		GetOrAddKeywordId("change"),
		GetOrAddKeywordId("allow"),
		GetOrAddKeywordId("on_completion"),
		GetOrAddKeywordId("folder"),
		GetOrAddKeywordId("research_bonus_from"),
		GetOrAddKeywordId("activate_unit"),
		GetOrAddKeywordId("activate_building"),
		GetOrAddKeywordId("build_cost_ic_modifier"),
		GetOrAddKeywordId("build_cost_mp_modifier"),
		GetOrAddKeywordId("build_time_modifier"),
	};
	return ids;
}
}  // namespace

// The pointers start at null objects and not at nullptr, so the getters can dereference them
// without a test even if the block names no category, folder, unit or building.
CTechnology::CTechnology(const CString& key, int index)
	: m_Key(key),
	  m_Name(Localise(key)),
	  m_KeywordId(GetOrAddKeywordId(key)),
	  m_Index(index),
	  m_pAllow(MakeAllow()),
	  m_pOnCompletion(&CNullTechnologyCategory::GetInstance()),
	  m_pFolder(&CNullTechnologyFolder::GetInstance()),
	  m_pEnabledUnit(&GetNullSubUnitDefinition()),
	  m_pEnabledBuilding(CNullBuilding::GetInstance())
{
	// ReadModifierList never grows these vectors. A technology made before the sub-unit types are
	// loaded would have no elements and drop its modifier lists.
	const size_t types = static_cast<size_t>(GetSubUnitDataBase().GetCount());
	m_ICModifiers.resize(types);
	m_ManpowerModifiers.resize(types);
	m_TimeModifiers.resize(types);
}

// Defined here, where CSubUnitDefinition is complete: the header only declares it, and the
// unique_ptrs of the changes need the full type to delete it.
CTechnology::~CTechnology() = default;

void CTechnology::ForgetEnabledUnit()
{
	m_pEnabledUnit = &GetNullSubUnitDefinition();
}

void CTechnology::ForgetEnabledBuilding()
{
	m_pEnabledBuilding = CNullBuilding::GetInstance();
}

CString CTechnology::GetShortName() const
{
	return Localise(m_Key + "_short");
}

// Levels of 1 and below share the start year. With first_offset 1938 and additional_offset 2,
// level 2 gives 1938 + 0 * 2 = 1938 and level 4 gives 1938 + 2 * 2 = 1942.
int CTechnology::GetYearOfLevel(int level) const
{
	if (level <= 1)
		return m_StartYear;
	return m_FirstOffset + (level - 2) * m_AdditionalOffset;
}

// The new definition is a separate object with the key and index of the type, so reading a change
// into it leaves the type itself untouched. The returned reference survives later additions,
// because the vector holds pointers and growing it does not move the definitions. A type named
// twice gets two entries.
CSubUnitDefinition& CTechnology::AddSubUnitChange(CSubUnitDefinition& type)
{
	type.AddComponent(this);
	m_SubUnitChanges.push_back(std::make_unique<CSubUnitDefinition>(type.GetKey(), type.GetIndex()));
	m_SubUnitChanges.back()->SetChange(true);
	return *m_SubUnitChanges.back();
}

bool CTechnology::AffectsSubUnit(int typeIndex) const
{
	for (const auto& change : m_SubUnitChanges)
		if (change->GetIndex() == typeIndex)
			return true;
	return false;
}

// The technology's own keys are tried first, then the keys of the sub-unit types, and the rest
// goes to CTechStatistics. A sub-unit type whose key equals one of the own keys is therefore never
// reached here.
void CTechnology::ReadToken(CReader& reader, int key)
{
	// The keys are keywords from here on, whatever the lexer knew when it met them.
	const SKeyIds& ids = KeyIds();
	const CToken& token = reader.GetKey();
	const int keyword = LookupKeyword(token.GetText(), static_cast<size_t>(token.GetLength()));
	// Taken before the value is read, so that the messages below give the line of the key.
	const int line = reader.GetLineNumber();
	const CTechnologyDataBase& database = CTechnologyDataBase::GetInstance();
	if (keyword == ids.id)
	{
		int id = 0;
		// A mismatch is only logged: m_Index stays the load position, by which the database finds
		// the technology.
		if (reader.ReadInt(id) && id != m_Index)
			LOG_STREAM(LOG_ERROR) << "Mismatch in technology id's " << m_Key << " " << id << " " << m_Index
			                      << reader.GetLocation() << "\n";
	}
	// The difficulty multiplies the cost; the years and the years between levels are
	// multiplied by the level: each within what a calendar and a research cost hold.
	else if (keyword == ids.difficulty)
	{
		if (reader.ReadInt(m_Difficulty))
			m_Difficulty = ClampToRange(reader, m_Difficulty, 0, MAX_DIFFICULTY);
	}
	else if (keyword == ids.start_year)
	{
		if (reader.ReadInt(m_StartYear))
			m_StartYear = ClampToRange(reader, m_StartYear, 0, MAX_YEAR);
	}
	else if (keyword == ids.first_offset)
	{
		if (reader.ReadInt(m_FirstOffset))
			m_FirstOffset = ClampToRange(reader, m_FirstOffset, 0, MAX_YEAR);
	}
	else if (keyword == ids.additional_offset)
	{
		if (reader.ReadInt(m_AdditionalOffset))
			m_AdditionalOffset = ClampToRange(reader, m_AdditionalOffset, 0, MAX_YEARS_PER_LEVEL);
	}
	else if (keyword == ids.can_upgrade)
		m_CanUpgrade = ReadWord(reader) == "yes";
	else if (keyword == ids.change)
		m_Change = ReadWord(reader) == "yes";
	else if (keyword == ids.allow)
		ReadAllow(reader);
	else if (keyword == ids.on_completion)
	{
		const CString value = ReadWord(reader);
		// An unknown name leaves the category set before, at first the null category.
		if (const CTechnologyCategory* category = database.FindCategory(value))
			m_pOnCompletion = category;
		else
			LOG_STREAM(LOG_ERROR) << "Unkown on_completion '" << value << "' in " << reader.GetFileName() << ":" << line
			                      << "\n";
	}
	else if (keyword == ids.folder)
	{
		const CString value = ReadWord(reader);
		if (const CTechnologyFolder* folder = database.FindFolder(value))
			m_pFolder = folder;
		else
			LOG_STREAM(LOG_ERROR) << "Unkown folder '" << value << "' in " << reader.GetFileName() << ":" << line << "\n";
	}
	else if (keyword == ids.research_bonus_from)
	{
		if (!reader.EnterBlock())
			return;
		while (reader.ReadNextInBlock())
		{
			const CString category = reader.GetKey().GetString();
			CResearchBonus bonus;
			bonus._pCategory = database.FindCategory(category);
			// Read before the category is tested, so that an unknown category's weight is used up
			// as well and the loop goes on at the next key.
			reader.ReadFixedPoint(bonus._vWeight);
			if (bonus._pCategory != nullptr)
				m_ResearchBonus.push_back(bonus);
			else
				LOG_STREAM(LOG_ERROR) << "Unkown research_bonus_from '" << category << "' in " << reader.GetFileName()
				                      << ":" << reader.GetLineNumber() << "\n";
		}
	}
	else if (keyword == ids.activate_unit)
	{
		// A type that does not exist is passed over without a word.
		if (const CSubUnitDefinition* type = GetSubUnitDataBase().FindByKey(ReadWord(reader)))
			m_pEnabledUnit = type;
	}
	else if (keyword == ids.activate_building)
	{
		if (CBuilding* building = CBuildingDataBase::GetInstance().FindBuilding(ReadWord(reader)))
		{
			// The building is linked back to this technology. ForgetEnabledBuilding clears this
			// side of the link, the database's ClearTechnologies the other.
			m_pEnabledBuilding = building;
			building->SetEnablingTechnology(this);
		}
	}
	else if (keyword == ids.build_cost_ic_modifier)
		ReadModifierList(reader, m_ICModifiers);
	else if (keyword == ids.build_cost_mp_modifier)
		ReadModifierList(reader, m_ManpowerModifiers);
	else if (keyword == ids.build_time_modifier)
		ReadModifierList(reader, m_TimeModifiers);
	else if (CSubUnitDefinition* type = GetSubUnitDataBase().FindByKey(token.GetString()))
		reader.ReadObject(AddSubUnitChange(*type));
	else
		CTechStatistics::ReadToken(reader, key);
}

// For tag ABC, key tank_engines and level 2 the order is ABC_tank_engines_2_desc,
// tank_engines_2_desc, tank_engines_desc.
CString CTechnology::GetDescription(const CCountryTag& country, int level) const
{
	const CString levelText(level);
	const CString keys[] = {CString(country.GetTag()) + "_" + m_Key + "_" + levelText + "_desc",
	                        m_Key + "_" + levelText + "_desc"};
	for (const CString& key : keys)
	{
		const CString text = Localise(key);
		// A result equal to the key is taken to mean that there is no such text, and the next key
		// is tried.
		if (text != key)
			return text;
	}
	return Localise(m_Key + "_desc");
}

CString CTechnology::GetEffectsDescription(int levels, const CSubUnitDefinition* type) const
{
	CString text;
	// Decided before a negative number is replaced: -1 is shown as a single level with the enabled
	// types, while -3 leaves them out yet shows the effects of one level.
	const bool severalLevels = levels < -1 || levels > 1;
	if (levels < 0)
		levels = 1;
	if (!severalLevels)
	{
		if (m_pEnabledUnit->IsValid())
			text += Localise("ENABLE_UNIT_TECH") + " \xA7Y" + m_pEnabledUnit->GetName() + "\xA7W\n";
		if (m_pEnabledBuilding->IsValid())
			text += Localise("ENABLE_BUILDING_TECH") + " \xA7Y" + m_pEnabledBuilding->GetName() + "\xA7W\n";
	}
	for (const auto& change : m_SubUnitChanges)
	{
		if (type != nullptr && change->GetKey() != type->GetKey())
			continue;
		// Scaled on a copy, since the stored change holds the values of one level and would
		// otherwise grow with each call.
		CSubUnitDefinition scaled(change->GetKey(), change->GetIndex());
		scaled.CopyFrom(*change);
		scaled.Scale(CFixedPoint(levels));
		const CString stats = scaled.GetTooltipText(CString(), true);
		if (type != nullptr)
		{
			// Two lines that end in a newline count as 3, so a blank line sets off a block of two
			// or more lines, provided that there is text before it.
			if (CountLines(stats) >= 3 && text.GetLength() >= 2)
				text += "\n";
			text += stats;
			continue;
		}
		const CSubUnitDefinition* definition = GetSubUnitDataBase().FindByKey(change->GetKey());
		const CString shortName = definition != nullptr ? definition->GetShortName() : change->GetKey();
		// Trimmed first, so that the name and the first value share a line; "a, b" then becomes "a
		// \nb".
		text += shortName + ": " + ReplaceAll(Trim(stats), ", ", " \n") + "\n";
	}
	return text + GetEffectsText(levels);
}

// Runs the full constructor, so its getters return valid references like those of a real
// technology.
CNullTechnology::CNullTechnology() : CTechnology("notech", 0)
{
}
