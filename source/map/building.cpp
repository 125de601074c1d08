/*
 * Reads building types from the buildings file and answers lookups by name and by index. Load
 * clears the database, makes one type per keyed top-level statement, lets ReadToken fill it from
 * its block, and turns names into pointers only after the last type is read. Completion categories
 * come in a separate step, through hooks that the technologies install. One shared database is
 * made on first use; it owns its types except the null building, a function static that outlives
 * every reload.
 */
#include "map/building.h"

#include "core/installed.h"
#include "defs/modifier.h"
#include "defs/playertext.h"
#include "defs/settings.h"
#include "defs/technologycategory.h"
#include "files/keywords.h"
#include "files/lexer.h"
#include "files/reader.h"
#include "files/rangecheck.h"
#include "log/logstream.h"
#include "text/localisedtext.h"

#include <cstdlib>

namespace
{
// Days of building: at most a century, which a fixed-point count of days holds.
constexpr int MAX_BUILD_DAYS = 36525;
// Made by GetInstance and set back to null by DestroyInstance, so a later GetInstance starts a
// fresh database.
CBuildingDataBase* s_pInstance = nullptr;

// The value is the word "yes" (any other value changes nothing).
bool IsYes(const CReader& reader)
{
	return reader.HasValue() && !reader.GetValue().Is(TOKEN_OPEN_BRACE) &&
	       reader.GetValue().GetString().EqualsNoCase("yes");
}

// Appends each name of a block of names, up to its "}" (consumed) or the end.
void ReadNameList(CReader& reader, CList<CString>& names)
{
	// Without a block the list stays as it was; a repeated key appends to the names already read.
	if (!reader.EnterBlock())
		return;
	CLexer& lexer = reader.GetLexer();
	for (;;)
	{
		const CToken& next = reader.PeekToken();
		if (next.Is(TOKEN_CLOSE_BRACE) || next.Is(TOKEN_END_OF_FILE))
			break;
		lexer.ReadToken();
		if (lexer.GetToken().Is(TOKEN_OPEN_BRACE))
		{
			// A nested block is no name; skip it whole.
			reader.ReportMalformed();
			// Counts braces so that inner blocks are passed over too: "{ a { b { c } } d }" yields
			// a and d. The end of the file also stops the loop, so an unclosed block cannot hang
			// it.
			int depth = 1;
			while (depth > 0 && lexer.ReadToken())
			{
				if (lexer.GetToken().Is(TOKEN_OPEN_BRACE))
					++depth;
				else if (lexer.GetToken().Is(TOKEN_CLOSE_BRACE))
					--depth;
				else if (lexer.GetToken().Is(TOKEN_END_OF_FILE))
					break;
			}
			continue;
		}
		names.AddTail(lexer.GetToken().GetString());
	}
	if (reader.PeekToken().Is(TOKEN_CLOSE_BRACE))
		lexer.ReadToken();
}

}  // namespace

CBuildingTechnologyHooks& GetBuildingTechnologyHooks()
{
	return TInstalled<CBuildingTechnologyHooks>::Get();
}

void SetBuildingTechnologyHooks(CBuildingTechnologyHooks* hooks)
{
	TInstalled<CBuildingTechnologyHooks>::Set(hooks);
}

// ---------------------------------------------------------------------------------------
// CBuilding

CBuilding::CBuilding(const CString& name, int index)
	: m_KeywordId(::GetKeywordId(name)),
	  m_Name(name),
	  m_DisplayName(PlayerText::Localise(name)),
	  m_Index(index),
	  m_pOnCompletionCategory(&CNullTechnologyCategory::GetInstance())
{
}

CBuilding::~CBuilding() = default;

// The four flags read through IsYes only ever turn on: "port = yes" followed by "port = no" leaves
// the port flag set. The type's own keys are tested before modifier keywords, so they win where a
// word is both. An unknown key has its value skipped, so that reading resumes at the next key.
void CBuilding::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "capital"))
		m_Capital = m_Capital || IsYes(reader);
	else if (reader.IsKey(key, "port"))
		m_Port = m_Port || IsYes(reader);
	else if (reader.IsKey(key, "onmap"))
		m_OnMap = m_OnMap || IsYes(reader);
	else if (reader.IsKey(key, "visibility"))
		m_Visibility = m_Visibility || IsYes(reader);
	else if (reader.IsKey(key, "confirm"))
		reader.ReadBool(m_Confirm);
	else if (reader.IsKey(key, "orientation"))
		reader.ReadBool(m_Orientation);
	else if (reader.IsKey(key, "cost"))
		reader.ReadFixedPoint(m_Cost);
	else if (reader.IsKey(key, "time"))
	{
		// A value that fails to read is not clamped; one that reads is held to 0 .. 36525 days.
		if (reader.ReadInt(m_Time))
			m_Time = ClampToRange(reader, m_Time, 0, MAX_BUILD_DAYS);
	}
	else if (reader.IsKey(key, "max_level"))
	{
		reader.ReadInt(m_MaxLevel);
		// A negative highest level would leave no valid level at all.
		if (m_MaxLevel < 0)
			m_MaxLevel = 0;
	}
	else if (reader.IsKey(key, "completion_size"))
		reader.ReadFixedPoint(m_CompletionSize);
	else if (reader.IsKey(key, "on_completion"))
		reader.ReadString(m_OnCompletion);
	else if (reader.IsKey(key, "prerequisites"))
		ReadNameList(reader, m_PrerequisiteNames);
	else if (reader.IsKey(key, "not_if_x_exists"))
		ReadNameList(reader, m_NotIfNames);
	else if (const CModifierDefinition* definition =
	             CModifierDefinition::FindByKeyword(::GetKeywordId(reader.GetKey().GetString())))
	{
		CFixedPoint value;
		reader.ReadFixedPoint(value);
		SetModifier(definition, value);
	}
	else
		reader.SkipBlock();
}

CString CBuilding::GetShortName() const
{
	return PlayerText::Localise(m_Name + "_short");
}

CString CBuilding::GetDescription() const
{
	if (!HasModifier())
		return CString();
	CModifier modifier;
	modifier.AddValue(GetModifierValue(), GetModifierDefinition());
	return modifier.GetDescription();
}

void CBuilding::ResolveLists(const CBuildingDataBase& database)
{
	// Both lists follow the same rules and differ only in the message tails. A name listed twice
	// gives two entries.
	auto resolve = [&](CList<CString>& names, CList<CBuilding*>& types, const char* unknownTail, const char* selfTail) {
		for (const CString& name : names)
		{
			CBuilding* found = database.FindBuilding(name);
			if (!found)
				LOG_STREAM(LOG_ERROR) << "Unknown building '" << name << unknownTail;
			else if (found == this)
				LOG_STREAM(LOG_ERROR) << "Building '" << name << selfTail;
			else
				types.AddTail(found);
		}
		// With the names gone, a second call adds nothing twice.
		names.RemoveAll();
	};
	resolve(m_PrerequisiteNames, m_Prerequisites, "' referred to in prerequisited list.",
	        "' defined as its own prerequisit.");
	resolve(m_NotIfNames, m_NotIf, "' referred to in not-if list.", "' defined as its own not-if.");
}

// ---------------------------------------------------------------------------------------
// CNullBuilding

CNullBuilding::CNullBuilding() : CBuilding("nobuilding", 0)
{
}

CNullBuilding::~CNullBuilding() = default;

CNullBuilding* CNullBuilding::GetInstance()
{
	static CNullBuilding s_Instance;
	return &s_Instance;
}

// ---------------------------------------------------------------------------------------
// CBuildingDataBase

CBuildingDataBase& CBuildingDataBase::GetInstance()
{
	if (!s_pInstance)
		s_pInstance = new CBuildingDataBase();
	return *s_pInstance;
}

void CBuildingDataBase::DestroyInstance()
{
	// The destructor runs Clear, which calls the technology hooks while the pointer still names
	// this database.
	delete s_pInstance;
	s_pInstance = nullptr;
}

CBuildingDataBase::CBuildingDataBase()
{
	Clear();
}

CBuildingDataBase::~CBuildingDataBase()
{
	Clear();
}

// Add and FindBuilding must pick buckets by this same rule, or a stored type would not be found.
size_t CBuildingDataBase::BucketOf(const CString& name)
{
	return name.GetHash() % BUCKET_COUNT;
}

void CBuildingDataBase::Clear()
{
	// A technology read against these types would point at freed memory.
	GetBuildingTechnologyHooks().ForgetBuildings();
	// The null building is not allocated with new, so it must be skipped here.
	for (CBuilding* building : m_Buildings)
		if (building != CNullBuilding::GetInstance())
			delete building;
	m_Buildings.clear();
	for (std::vector<CBuilding*>& bucket : m_Buckets)
		bucket.clear();
	// Goes in before any loaded type, which keeps it at index 0 and gives the first loaded type
	// index 1.
	CBuilding* null = CNullBuilding::GetInstance();
	Add(null);
	m_pAirBase = null;
	m_pNavalBase = null;
	m_pAntiAir = null;
}

void CBuildingDataBase::Add(CBuilding* building)
{
	m_Buckets[BucketOf(building->GetKey())].push_back(building);
	m_Buildings.push_back(building);
}

void CBuildingDataBase::Load(CReader& reader)
{
	// The types of an earlier load go: nothing may keep pointers to them across a
	// reload of the database.
	Clear();

	while (reader.ReadNext())
	{
		// A block without a key (a stray "{") names no building type: it is reported and
		// skipped whole, like any statement the database does not know.
		if (reader.GetKey().Is(TOKEN_OPEN_BRACE))
		{
			reader.ReportUnexpected();
			continue;
		}
		// The count before Add is the slot Add will fill, so a type's index matches its place in
		// m_Buildings: with the null building and two types present, the next gets 3.
		CBuilding* building = new CBuilding(reader.GetKey().GetString(), GetCount());
		Add(building);
		reader.ReadObject(*building);
		if (!building->HasModifier())
			continue;
		// Tested after the whole block is read, so the modifier that was set last decides. If two
		// types give naval capacity, the later one becomes the naval base.
		switch (building->GetModifierType())
		{
		case MODIFIER_AIR_CAPACITY:
			m_pAirBase = building;
			break;
		case MODIFIER_NAVAL_CAPACITY:
			m_pNavalBase = building;
			break;
		case MODIFIER_LOCAL_ANTI_AIR:
			m_pAntiAir = building;
			break;
		default:
			break;
		}
	}

	// Waits for the whole file, so a type may name a prerequisite defined further down.
	for (CBuilding* building : m_Buildings)
		building->ResolveLists(*this);

	for (const CBuilding* building : m_Buildings)
		LOG_STREAM(LOG_SETUP) << "Building #" << building->GetIndex() << " tag = " << building->GetKey()
		                      << " name = " << building->GetName();
}

void CBuildingDataBase::ResolveCompletionCategories()
{
	const CBuildingTechnologyHooks& technologies = GetBuildingTechnologyHooks();
	// A type without a match keeps the null category object set by its constructor.
	for (CBuilding* building : m_Buildings)
		if (CTechnologyCategory* category = technologies.FindCategory(building->GetOnCompletion()))
			building->SetOnCompletionCategory(category);
}

CBuilding* CBuildingDataBase::FindBuilding(const CString& name) const
{
	const std::vector<CBuilding*>& bucket = m_Buckets[BucketOf(name)];
	// Searches newest first, so a name defined twice gives the later type; the earlier one stays
	// reachable by index.
	for (auto it = bucket.rbegin(); it != bucket.rend(); ++it)
		if ((*it)->GetKey() == name)
			return *it;
	return nullptr;
}

CBuilding* CBuildingDataBase::GetBuildingAt(int index) const
{
	// The negative test must come before the cast, which would turn -1 into a huge index.
	if (index < 0 || index >= GetCount())
		return nullptr;
	return m_Buildings[static_cast<size_t>(index)];
}
