// The texts of units and sub-units for the panels, lists and tooltips (unittexts.h).

#include "units/unittexts.h"

#include "core/fixedpoint.h"
#include "defs/modifierdefinition.h"
#include "defs/orderkinds.h"
#include "defs/settings.h"
#include "map/port.h"
#include "map/province.h"
#include "map/provincebuilding.h"
#include "map/provincetemplate.h"
#include "map/unitbaseprovince.h"
#include "technology/subunitdefinitions.h"
#include "technology/technology.h"
#include "text/localisedtext.h"
#include "units/leader.h"
#include "units/order.h"
#include "units/subunit.h"
#include "units/unit.h"
#include "units/unitdisplay.h"
#include "units/unitenvironment.h"

#include <algorithm>
#include <vector>

namespace
{
// The colour codes and icon markers of the interface's text renderer.
const char* const YELLOW = "\xA7Y";
const char* const WHITE = "\xA7W";
const char* const COUNTER_MARK = "\xA3";

CString Loc(const char* key)
{
	return CLocalisedText(CString(key)).Format(CSettings::GetTextSettings());
}

CString Loc(const char* key, const char* argument, const CString& value)
{
	CLocalisedText text{CString(key)};
	text.AddStringArgument(CString(argument), value);
	return text.Format(CSettings::GetTextSettings());
}

CString ProvinceName(int id)
{
	const CProvince* province = GetUnitEnvironment().GetProvince(id);
	return province != nullptr ? province->GetSelectableName() : CString();
}

bool IsSea(const CProvince& province)
{
	return province.GetTemplate() != nullptr && !province.GetTemplate()->IsLand();
}

// A share as a percentage with one decimal, cut: 0.473 gives "47.3".
CString Percent(const CFixedPoint& share)
{
	return CString(share * CFixedPoint(100), 1);
}

// Strength over the summed highest strength; the strength itself when that sum is 0.
CFixedPoint ShatterStrengthRatio(const CUnit& unit)
{
	const CFixedPoint highest = unit.GetHighestStrength();
	return highest.GetRaw() == 0 ? unit.GetStrength() : unit.GetStrength() / highest;
}

// What the component lines read for a level: the country's name of the level, or the
// level itself without a country.
CString ModelName(const CCountry* country, const CTechnology& technology, int level)
{
	return country != nullptr ? GetUnitEnvironment().GetModelName(*country, technology, level) : CString(level);
}

// "§W(+12.50%)" for a part of the next level reached, nothing without one.
CString ProgressPart(const CFixedPoint& progress)
{
	if (progress.GetRaw() <= 0)
		return CString();
	return CString(WHITE) + "(+" + CString(progress * CFixedPoint(100), 2) + "%)";
}

// The country a sub-unit's model and level names are of: the builder's, else the owner's.
const CCountry* ModelCountry(const CSubUnit& subUnit)
{
	return subUnit.GetBuilderOrOwner().GetCountry();
}

// One type's sub-units of a stack, for the map tooltip.
struct STypeGroup
{
	const CSubUnitDefinition* type;
	std::vector<const CSubUnit*> subUnits;
};

// "{10" for a sub-unit at full strength (99 % of its maximum or more, or without a
// maximum), else "{0" and the tenths digit of its strength ratio.
CString StrengthGlyph(const CSubUnit& subUnit)
{
	const CFixedPoint maximum = subUnit.GetMaxStrength();
	if (maximum.GetRaw() <= 0 || subUnit.GetStrength().GetRaw() * 100 >= maximum.GetRaw() * 99LL)
		return CString("{10");
	const int64_t tenths = std::clamp<int64_t>(subUnit.GetStrength().GetRaw() * 10 / maximum.GetRaw(), 0, 9);
	return CString("{0") + CString(static_cast<int>(tenths));
}
}  // namespace

// Command levels ---------------------------------------------------------------------------

namespace
{
struct SLevelKeys
{
	const char* name;
	const char* description;
};
constexpr SLevelKeys LEVEL_KEYS[] = {
    {"UNIT_THEATHRE_NAME", "UNIT_THEATHRE_DESC"}, {"UNIT_ARMYGROUP_NAME", "UNIT_ARMYGROUP_DESC"},
    {"UNIT_ARMY_NAME", "UNIT_ARMY_DESC"},         {"UNIT_CORP_NAME", "UNIT_CORP_DESC"},
    {"UNIT_DIVISION_NAME", "UNIT_DIVISION_DESC"}, {"UNIT_NAVY_NAME", "UNIT_NAVY_DESC"},
    {"UNIT_AIR_NAME", "UNIT_AIR_DESC"},
};

const SLevelKeys* LevelKeys(int level)
{
	return level >= 0 && level < static_cast<int>(std::size(LEVEL_KEYS)) ? &LEVEL_KEYS[level] : nullptr;
}
}  // namespace

CString GetCommandLevelName(int level)
{
	const SLevelKeys* keys = LevelKeys(level);
	return Loc(keys != nullptr ? keys->name : "NONE");
}

CString GetCommandLevelDescription(int level)
{
	const SLevelKeys* keys = LevelKeys(level);
	return Loc(keys != nullptr ? keys->description : "NONE");
}

// Order information ------------------------------------------------------------------------

CString CUnit::GetOrderInfoText() const
{
	const COrder* order = GetOrder();
	if (order != nullptr && order->IsReal())
		return order->GetShortDescription();
	const CString noOrders = GetOrderKindName(0);
	if (!IsArmy())
		return noOrders;
	const bool moving = !GetPath().IsEmpty();
	if (IsRetreating() && moving)
		return Loc("RETREAT_TO_OI", "WHERE", ProvinceName(GetPathHead()));
	if (IsInCombat())
	{
		if (!moving)
			return Loc("DEFENDING_OI", "WHERE", ProvinceName(GetLocation()));
		return Loc("ATTACKING_TO_OI", "WHERE", ProvinceName(GetPathHead()));
	}
	if (moving)
		return Loc("MOVE_ORDER_D", "WHERE", ProvinceName(GetPathHead()));
	// A zero summed highest strength gives the ratio -0.001: always recovering.
	if (GetEntryStrengthRatio() < GetRequiredStrengthRatio())
		return Loc("RECOVERING_OI");
	if (GetFuelRatio().GetRaw() == 0 && GetFuelConsumption().GetRaw() > 0)
		return Loc("NEED_FUEL_OI");
	if (GetSuppliesRatio().GetRaw() == 0 && GetSupplyConsumption().GetRaw() > 0)
		return Loc("NEED_SUPPLIES_OI");
	return noOrders;
}

// The plan --------------------------------------------------------------------------------

CString CUnit::GetPlanProvinceNames() const
{
	CString names;
	if (!GetPlan().IsActive())
		return names;
	for (const CObjective& objective : GetPlan().GetObjectives())
	{
		if (!names.IsEmpty())
			names += ", ";
		names += ProvinceName(objective.GetProvince());
	}
	return names;
}

namespace
{
// What makes an objective worth naming: its victory points above all, then its industry,
// its air and naval bases, and being its controller's capital (in thousandths).
int64_t ObjectiveScore(const CProvince& province)
{
	int64_t score = static_cast<int64_t>(province.GetPoints()) * 20000 * 1000;
	score += province.GetLocalModifierValue(MODIFIER_IC).GetRaw();
	if (province.HasAirBase())
		score += 1000 * 1000;
	if (province.HasNavalBase())
		score += 1000 * 1000;
	const CCountry* controller = province.GetController().GetCountry();
	if (controller != nullptr && GetUnitEnvironment().GetCapital(*controller) == province.GetId())
		score += 10000 * 1000;
	return score;
}
}  // namespace

CString CUnit::GetPlanObjectiveText() const
{
	if (!GetPlan().IsActive())
		return CString();
	const CList<CObjective>& objectives = GetPlan().GetObjectives();
	const int count = objectives.GetSize();
	if (count == 0)
		return CString();
	if (count <= 3)
	{
		CString text;
		int index = 0;
		for (const CObjective& objective : objectives)
		{
			if (index > 0)
				text += index == count - 1 ? " & " : ", ";
			text += ProvinceName(objective.GetProvince());
			++index;
		}
		return text;
	}
	const CProvince* best = nullptr;
	int64_t bestScore = 0;
	for (const CObjective& objective : objectives)
	{
		const CProvince* province = GetUnitEnvironment().GetProvince(objective.GetProvince());
		if (province == nullptr)
			continue;
		const int64_t score = ObjectiveScore(*province);
		if (best == nullptr || score > bestScore)
		{
			best = province;
			bestScore = score;
		}
	}
	return Loc("OBJ_AND_MORE", "NAME", best != nullptr ? best->GetSelectableName() : CString());
}

// Shattering and organisation --------------------------------------------------------------

CString CUnit::GetShatterTooltip() const
{
	CFixedPoint officer = CFixedPoint(1) - CFixedPoint::FromRaw(500) * GetHomeOfficerRatio();
	if (officer > CFixedPoint::FromRaw(500))
		officer = CFixedPoint::FromRaw(500);
	const CLeader* leader = GetLeader();
	const bool led = leader != nullptr && leader->IsValid();
	CLocalisedText text(CString("SHATTER_TOOLTIP"));
	text.AddStringArgument(CString("STRENGTH"), Percent(ShatterStrengthRatio(*this)));
	text.AddStringArgument(CString("THRESHOLD"), Percent(GetRequiredStrengthRatio()));
	text.AddStringArgument(CString("OFFICER"), Percent(officer));
	text.AddStringArgument(CString("EXP"), Percent(CFixedPoint::FromRaw(3) * GetAverageExperience()));
	text.AddStringArgument(CString("LEADER"), Percent(led ? CFixedPoint::FromRaw(10) * CFixedPoint(leader->GetSkill())
	                                                      : CFixedPoint()));
	text.AddStringArgument(CString("NAME"), led ? leader->GetName() : CString());
	return text.Format(CSettings::GetTextSettings());
}

CString CUnit::GetOrganisationRegainText() const
{
	if (IsInCombat())
		return CString();
	if (const CArmy* army = AsArmy())
		if (const CNavy* fleet = army->GetCarryingFleet())
			if (const CProvince* at = fleet->GetLocationProvince(); at != nullptr && IsSea(*at))
				return CString();
	// The hour's rate (supplies, roads, officers, room at the base, the owner's modifier),
	// which answers -1 for a unit without supplies: it regains nothing then.
	CFixedPoint rate = GetSuppliesRatio().GetRaw() == 0 ? CFixedPoint() : GetOrganisationRegainRate();
	const CSubUnitDefinition* combined = GetCombinedDefinition();
	rate = rate * (combined != nullptr ? combined->GetDefaultMorale() : CFixedPoint()) * CFixedPoint::FromRaw(200);
	return CString("+") + CString(rate, 3);
}

// The map tooltip ----------------------------------------------------------------------------

CString CUnit::GetTooltip() const
{
	const CProvince* location = GetLocationProvince();
	if (location == nullptr)
		return CString();
	const bool sea = IsSea(*location);
	// The units standing with this one: a fleet in a land province lies in its port, an
	// air group at its base is among the base's units.
	const CUnitList* units = &location->GetUnits();
	if (IsNavy() && !sea && location->GetPort() != nullptr)
		units = &location->GetPort()->GetUnits();
	else if (IsAir() && GetUnitBase() != nullptr && GetUnitBase()->GetProvince() == location)
		units = &GetUnitBase()->GetUnits();
	std::vector<const CUnit*> stack;
	for (const CUnit* unit : *units)
	{
		if (unit == nullptr || (sea && unit->IsArmy()) || (!sea && IsArmy() && unit->IsNavy()))
			continue;
		stack.push_back(unit);
	}
	CString text;
	std::vector<CCountryTag> countries;
	const CLeader* shown = nullptr;
	for (const CUnit* unit : stack)
	{
		if (std::find(countries.begin(), countries.end(), unit->GetOwner()) == countries.end())
		{
			countries.push_back(unit->GetOwner());
			text += CString("@") + unit->GetOwner().GetTag() + " ";
		}
		const CLeader* leader = unit->GetLeader();
		if (leader == nullptr || !leader->IsValid())
			continue;
		if (shown == nullptr || (leader->GetRank() >= shown->GetRank() && leader->GetSkill() > shown->GetSkill()))
			shown = leader;
	}
	const int level = GetVisibilityLevel();
	if (!stack.empty())
		text += level >= 5 ? (shown != nullptr ? shown->GetName() : CString()) + "\n" : CString("?\n");
	if (level < 3)
		return text + "? " + COUNTER_MARK + "unknown";
	// The sub-units by type, in the order of the type database.
	std::vector<STypeGroup> groups;
	for (const CUnit* unit : stack)
		for (const CSubUnit* subUnit : *unit)
		{
			if (subUnit == nullptr)
				continue;
			const CSubUnitDefinition* type = &subUnit->GetDefinition();
			auto group = std::find_if(groups.begin(), groups.end(), [type](const STypeGroup& entry) {
				return entry.type->GetIndex() == type->GetIndex() && entry.type->GetKey() == type->GetKey();
			});
			if (group == groups.end())
				group = groups.insert(groups.end(), STypeGroup{type, {}});
			group->subUnits.push_back(subUnit);
		}
	std::stable_sort(groups.begin(), groups.end(), [](const STypeGroup& first, const STypeGroup& second) {
		return first.type->GetIndex() < second.type->GetIndex();
	});
	for (const STypeGroup& group : groups)
	{
		const CString& key = group.type->GetKey();
		const int count = static_cast<int>(group.subUnits.size());
		if (level <= 5)
			text += CString("? ") + COUNTER_MARK + (group.type->GetPriority() >= 6 ? key : CString("unknown")) + "\n";
		else if (level <= 7)
			text += CString(count >= 10 ? " " : "") + CString(count) + " " + COUNTER_MARK + key + "\n";
		else
		{
			text += CString(count) + " " + COUNTER_MARK + key + " ";
			for (int i = 0; i < count; ++i)
			{
				text += StrengthGlyph(*group.subUnits[static_cast<size_t>(i)]);
				if (i % 5 == 4)
					text += " ";
			}
			text += "\n";
		}
	}
	return text;
}

// Sub-unit texts ------------------------------------------------------------------------------

CString CSubUnit::GetInfoText() const
{
	if (IsWing())
		return CString();
	CString text = GetName() + "\n" + Loc("REGIMENT_SIZE", "SIZE", GetStrengthText()) +
	               Loc("CURRENT_MORALE", "SIZE", CString(GetOrganisation(), 2));
	if (IsRegiment())
		return text + GetDefinition().GetTooltipText(CString(), false);
	return text + Loc("CATEGORY", "TYPE", GetDefinition().GetName());
}

CString CSubUnit::GetTooltip() const
{
	CString text;
	// 1. The historical model, "+*" when the levels only come closest to it.
	CString model;
	bool exact = false;
	if (const CCountry* country = ModelCountry(*this);
	    country != nullptr && GetUnitEnvironment().FindHistoricalModel(*country, *this, model, exact))
		text += CString("(") + YELLOW + model + (exact ? "" : "+*") + WHITE + ")\n";
	// 2. The pride of the fleet.
	if (IsPride())
		text += Loc("PRIDE_OF_FLEET") + "\n";
	// 3. Strength against its maximum (no reserve cut).
	text += Loc("SUBTT_STRENGTH") + ": " + YELLOW + GetStrengthText() + WHITE + "/";
	if (IsRegiment())
		text += FormatAbbreviatedNumber(GetMaxStrength()) + "\n";
	else
		text += CString(GetMaxStrength(), 0) + "%\n";
	// 4. Organisation, 5. experience (the pride's bonus in it).
	text += Loc("SUBTT_ORG") + ": " + YELLOW + CString(GetOrganisation()) + WHITE + "/" + CString(GetMaxOrganisation()) +
	        WHITE + "\n";
	text += Loc("SUBTT_EXP") + ": " + YELLOW + CString(GetExperience(), 3) + WHITE + "%\n";
	// 6. The components.
	return text + GetComponentsText();
}

CString CSubUnit::GetComponentsText() const
{
	const CCountry* country = ModelCountry(*this);
	CString text;
	for (const SComponent& component : GetComponents())
	{
		if (component.m_pTechnology == nullptr)
			continue;
		const CTechnology& technology = *component.m_pTechnology;
		// A technology with model years names its level; one without says whether it is had.
		const CString level = technology.GetAdditionalOffset() != 0 ? ModelName(country, technology, component.m_Level)
		                      : component.m_Level >= 1               ? Loc("YES")
		                                                             : Loc("NO");
		text += technology.GetName() + " : " + YELLOW + level + ProgressPart(component.m_Progress) + WHITE + "\n";
	}
	return text;
}

std::vector<CString> CSubUnit::GetComponentLines() const
{
	const CCountry* country = ModelCountry(*this);
	std::vector<CString> lines;
	for (const SComponent& component : GetComponents())
		if (component.m_pTechnology != nullptr)
			lines.push_back(component.m_pTechnology->GetName() + " : " + YELLOW +
			                ModelName(country, *component.m_pTechnology, component.m_Level) +
			                ProgressPart(component.m_Progress) + WHITE);
	return lines;
}
