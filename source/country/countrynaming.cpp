// Names of the country's new units and formations, the set of names its units hold, and
// the country's names of technology models and levels.
//
// A division first takes the next free name of its type's list ("unit_names" of the
// country file), searched from the type's cursor; everything else, and a division whose
// list is used up, gets the first free numbered name ("1st Infantry Division"), made
// from the localisation key of its command level. The first theatre command of a
// theatre is named after the theatre's most important province. A unit that comes from
// another country and bears a name one of the country's units holds takes a new one. The cursors are saved
// with the country ("unit_name_counters"), so that a machine that joins by loading a
// save names new divisions as the host does.

#include "country/country.h"
#include "country/countryhooks.h"

#include "core/id.h"
#include "core/random.h"
#include "defs/playertext.h"
#include "log/logstream.h"
#include "units/subunit.h"
#include "units/unit.h"
#include "defs/modifierdefinition.h"
#include "country/construction.h"
#include "defs/settings.h"
#include "map/province.h"
#include "map/provincebuilding.h"
#include "technology/technologydatabase.h"
#include "text/localisedtext.h"
#include "technology/subunitdefinitions.h"
#include "units/theatreprovinces.h"

#include <cstdint>
#include <map>
#include <set>
#include <memory>

namespace
{
constexpr int DIVISION_LEVEL = 4;
constexpr int THEATRE_LEVEL = 0;

const char* LevelKey(int level)
{
	static const char* const keys[] = {"THEATRE_NAME", "ARMYGROUP_NAME", "ARMY_NAME", "CORPS_NAME",
	                                   "DIVISION_NAME", "NAVY_NAME", "AIR_NAME"};
	return level >= 0 && level <= 6 ? keys[level] : "DIVISION_NAME";
}

const char* OrdinalSuffixKey(int number)
{
	if (number == 11 || number == 12 || number == 13)
		return "TH";
	switch (number % 10)
	{
	case 1: return "ST";
	case 2: return "ND";
	case 3: return "RD";
	default: return "TH";
	}
}

// The text of a key, or nothing when no localisation file defines it (an undefined key
// shows itself).
bool TryText(const CString& key, CString& text)
{
	text = PlayerText::Localise(key);
	return text != key;
}

const CProvince* ProvinceAt(int id)
{
	if (id <= 0 || id >= CProvince::GetGameProvinceSlotCount())
		return nullptr;
	return CProvince::FindGameProvince(id);
}

// The name of the theatre's most important province: points first, then a naval base,
// then IC; the first of equal scores. Empty when the theatre is unknown or has none.
CString TheatreProvinceName(const CProvince& location)
{
	const auto* theatre = dynamic_cast<const CTheatreProvinces*>(FindObjectById(location.GetTheatre()));
	if (theatre == nullptr)
		return CString();
	const CProvince* best = nullptr;
	int64_t bestScore = 0;
	for (int id : theatre->GetTheatreProvinceIds())
	{
		const CProvince* province = ProvinceAt(id);
		if (province == nullptr)
			continue;
		int64_t score = int64_t{province->GetPoints()} * 10000;
		if (const CProvinceBuilding* navalBase = province->GetNavalBase(); navalBase && navalBase->GetMax() > CFixedPoint())
			score += 5000;
		score += province->GetLocalModifierValue(MODIFIER_IC).GetRaw();
		if (best == nullptr || score > bestScore)
		{
			best = province;
			bestScore = score;
		}
	}
	return best != nullptr ? best->GetSelectableName() : CString();
}
}  // namespace

// The next name of the type's list that no unit of the country holds, from the type's
// cursor on and round to the start; the cursor is left on the name given (or on the last
// one tried). Null when the list is empty or every name is taken.
const CString* CCountry::FindFreeListedName(int index)
{
	const CList<CString>& names = m_Military.GetUnitNames()[static_cast<size_t>(index)];
	const int count = names.GetSize();
	if (count == 0)
		return nullptr;
	int& cursor = m_Military.GetUnitNameCounters()[static_cast<size_t>(index)];
	int position = cursor >= 0 && cursor < count ? cursor : 0;
	CList<CString>::CNode* node = names.GetHead();
	for (int skip = 0; skip < position; ++skip)
		node = node->GetNext();
	for (int tried = 0; tried < count; ++tried)
	{
		cursor = position;
		if (!IsNameUsed(node->GetData()))
			return &node->GetData();
		++position;
		node = node->GetNext();
		if (position == count)
		{
			position = 0;
			node = names.GetHead();
		}
	}
	return nullptr;
}

CString CCountry::GenerateUnitName(const CSubUnitDefinition& type, int level, const CProvince* location)
{
	const int index = type.GetIndex();
	// 1. A division takes the next free name of its list, from the cursor on.
	if (level == DIVISION_LEVEL && index >= 0 && index < static_cast<int>(m_Military.GetUnitNames().size()))
	{
		if (const CString* name = FindFreeListedName(index))
			return *name;
	}
	// 2. The first free numbered name. A text that ignores the number is the same for
	// every number: the search gives up as the sub-unit names' does, with the last text.
	const CString levelKey(LevelKey(level));
	constexpr int maxTries = 10000;
	CString last;
	for (int number = 1; number <= maxTries; ++number)
	{
		CLocalisedText text(levelKey);
		text.AddStringArgument("NUM", CString(number));
		text.AddTextArgument("ORDER", CLocalisedText(CString(OrdinalSuffixKey(number))));
		text.AddTextArgument("TYPE", CLocalisedText(type.GetKey() + "_short"));
		CString name = text.Format(CSettings::GetTextSettings());
		if (level == THEATRE_LEVEL && location != nullptr && number == 1)
		{
			const CString province = TheatreProvinceName(*location);
			if (!province.IsEmpty())
			{
				CLocalisedText named("NAMED_THEATHRE");
				named.AddStringArgument("PROV", province);
				name = named.Format(CSettings::GetTextSettings());
			}
		}
		if (!IsNameUsed(name))
			return name;
		last = name;
	}
	return last;
}

// Sub-unit names ----------------------------------------------------------------------------

namespace
{
// A numbered name search gives up after this many numbers (a text that ignores the
// number is the same for every number) and keeps the last text.
constexpr int MAX_NUMBERED_NAME_TRIES = 10000;

// Whether a regiment of the rebel faction bears the name.
bool IsRebelNameUsed(const CRebelFaction& rebels, const CString& name)
{
	return GetCountryRebelHooks().IsRebelNameUsed(rebels, name);
}
}  // namespace

CString CCountry::GenerateSubUnitName(const CSubUnitDefinition& type, const CProvince* home, const CRebelFaction* rebels,
                                      int unused)
{
	(void)unused;
	const int index = type.GetIndex();
	const bool land = type.IsRegiment();
	// 1. Ships and air groups take the next free name of their list, from the cursor on;
	// the cursor stays on the name given.
	if (!land && index >= 0 && index < static_cast<int>(m_Military.GetUnitNames().size()))
	{
		if (const CString* name = FindFreeListedName(index))
			return *name;
	}
	// 2. The first free numbered name.
	const CString key(land ? "REGIMENT_NAME" : "SUBUNIT_NAME");
	const CLocalisedText typeText(type.GetKey() + "_short");
	CString name;
	for (int number = 1; number <= MAX_NUMBERED_NAME_TRIES; ++number)
	{
		CLocalisedText text(key);
		text.AddTextArgument("NUM", CLocalisedText(CString(number)));
		text.AddTextArgument("ORDER", CLocalisedText(CString(OrdinalSuffixKey(number))));
		if (land && home != nullptr)
			text.AddStringArgument("HOME", home->GetSelectableName());
		text.AddTextArgument("TYPE", typeText);
		name = text.Format(CSettings::GetTextSettings());
		// A text that failed to localise is the name as it stands.
		if (name == key || name.IsEmpty() || name == "aa")
			return name;
		if (IsRandomLogEnabled())
			LOG_STREAM(LOG_RANDOM) << "no failed localisation\n";
		const bool used = rebels != nullptr ? IsRebelNameUsed(*rebels, name) : IsNameUsed(name);
		if (!used)
			return name;
		if (IsRandomLogEnabled())
			LOG_STREAM(LOG_RANDOM) << name.GetStdString() << "Used\n";
	}
	return name;
}

void CCountry::ReceiveUnit(CUnit* unit)
{
	if (unit == nullptr)
		return;
	AddUnit(unit);
	const CString name = unit->GetName();
	if (name.IsEmpty())
		return;
	// Shared with one of the country's units, or with a division in its production queue,
	// which deploys later under the name it holds now.
	bool shared = false;
	for (const CUnit* other : m_Military.GetUnits())
		if (other != nullptr && other != unit && other->GetName() == name)
		{
			shared = true;
			break;
		}
	for (const CConstruction* construction : m_Production.GetConstructions())
	{
		if (shared)
			break;
		const auto* military = dynamic_cast<const CMilitaryConstruction*>(construction);
		shared = military != nullptr && military->GetOwnName() == name;
	}
	if (!shared)
		return;
	// The name the other unit holds stays in use: renaming drops every entry of the old
	// name, so it is entered once more for that unit.
	const CString fresh = GetUnitName(*unit, unit->GetLocationProvince());
	if (fresh.IsEmpty() || fresh == name)
		return;
	unit->SetName(fresh);
	AddNameEntry(name);
}

void CCountry::AddNameEntry(const CString& name)
{
	m_Military.GetUsedNames().insert(name.GetStdString());
}

void CCountry::RemoveNameEntry(const CString& name)
{
	m_Military.GetUsedNames().erase(name.GetStdString());
}

namespace
{
// The names of the units of the list and of their sub-units, as reading them enters
// them: a unit's twice (its name read, then the list taking the unit and the name it
// brings), a sub-unit's once; then those of the military constructions and their
// brigades, once each.
std::map<std::string, int> CountUnitNames(const CList<CUnit*>& units, const CList<CConstruction*>& constructions)
{
	std::map<std::string, int> counts;
	for (const CConstruction* construction : constructions)
		if (const auto* military = dynamic_cast<const CMilitaryConstruction*>(construction))
		{
			if (!military->GetOwnName().IsEmpty())
				++counts[military->GetOwnName().GetStdString()];
			for (const CBrigadeConstructionDefinition* brigade : military->GetBrigades())
				if (brigade != nullptr && !brigade->GetName().IsEmpty())
					++counts[brigade->GetName().GetStdString()];
		}
	for (const CUnit* unit : units)
	{
		if (unit == nullptr)
			continue;
		if (!unit->GetName().IsEmpty())
			counts[unit->GetName().GetStdString()] += 2;
		for (const CSubUnit* subUnit : *unit)
			if (subUnit != nullptr && !subUnit->GetName().IsEmpty())
				++counts[subUnit->GetName().GetStdString()];
	}
	return counts;
}
}  // namespace

void CCountry::DiffUsedNames(std::vector<std::string>& inUse, std::vector<std::string>& released) const
{
	inUse.clear();
	released.clear();
	const std::map<std::string, int> units = CountUnitNames(m_Military.GetUnits(), m_Production.GetConstructions());
	std::set<std::string> used(m_Military.GetUsedNames().begin(), m_Military.GetUsedNames().end());
	for (const std::string& name : used)
		if (units.count(name) == 0)
			inUse.push_back(name);
	for (const auto& [name, count] : units)
		if (used.count(name) == 0)
			released.push_back(name);
}

void CCountry::ApplySavedUsedNames()
{
	std::vector<std::string> inUse;
	std::vector<std::string> released;
	inUse.swap(m_Military.GetSavedNamesInUse());
	released.swap(m_Military.GetSavedNamesReleased());
	m_Military.GetUsedNames().clear();
	for (const auto& [name, count] : CountUnitNames(m_Military.GetUnits(), m_Production.GetConstructions()))
		for (int copy = 0; copy < count; ++copy)
			m_Military.GetUsedNames().insert(name);
	for (const std::string& name : inUse)
		if (m_Military.GetUsedNames().count(name) == 0)
			m_Military.GetUsedNames().insert(name);
	for (const std::string& name : released)
		m_Military.GetUsedNames().erase(name);
}

bool CCountry::IsNameUsed(const CString& name) const
{
	return m_Military.GetUsedNames().find(name.GetStdString()) != m_Military.GetUsedNames().end();
}

int CCountry::GetUnitNameCounter(int subUnitType) const
{
	if (subUnitType < 0 || subUnitType >= static_cast<int>(m_Military.GetUnitNameCounters().size()))
		return 0;
	return m_Military.GetUnitNameCounters()[static_cast<size_t>(subUnitType)];
}

void CCountry::SetUnitNameCounter(int subUnitType, int position)
{
	if (subUnitType < 0 || subUnitType >= static_cast<int>(m_Military.GetUnitNameCounters().size()))
		return;
	// A cursor always stands inside its list (or at 0 for an empty one).
	const int count = m_Military.GetUnitNames()[static_cast<size_t>(subUnitType)].GetSize();
	m_Military.GetUnitNameCounters()[static_cast<size_t>(subUnitType)] = position >= 0 && position < count ? position : 0;
}

// Model and level names ------------------------------------------------------------------------

CString CCountry::GetModelName(const CTechnology& technology, int level) const
{
	if (level == 0 && technology.HasAllow())
		return PlayerText::Localise("NO");
	CString text;
	if (TryText(CString(GetTag().GetTag()) + "_" + technology.GetKey() + "_" + CString(level), text))
		return text;
	if (TryText(technology.GetKey() + "_" + CString(level), text))
		return text;
	if (level != 0)
	{
		int year = technology.GetStartYear();
		if (level > 1 && technology.GetAdditionalOffset() != 0)
			year = technology.GetFirstOffset() + technology.GetAdditionalOffset() * (level - 2);
		return PlayerText::Localise("MODEL_TAG") + " " + CString(year);
	}
	return PlayerText::Localise(technology.GetAdditionalOffset() != 0 ? "Default" : "NO");
}

CString CCountry::GetTechnologyLevelName(const CTechnology& technology, int level) const
{
	CString text;
	if (TryText(CString(GetTag().GetTag()) + "_" + technology.GetKey() + "_" + CString(level), text))
		return text;
	if (TryText(technology.GetKey() + "_" + CString(level), text))
		return text;
	if (technology.GetAdditionalOffset() != 0)
		return PlayerText::Localise(technology.GetKey()) + ": " + CString(level);
	return PlayerText::Localise(technology.GetKey());
}

CString CCountry::GetTechnologyName(const CTechnology& technology, int level) const
{
	CString text;
	if (TryText(CString(GetTag().GetTag()) + "_" + technology.GetKey() + "_" + CString(level), text))
		return text;
	if (TryText(technology.GetKey() + "_" + CString(level), text))
		return text;
	return PlayerText::Localise(technology.GetKey());
}
