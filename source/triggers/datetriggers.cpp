/*
 * Tests dates, flags, variables, missions and relations between countries, and creates these
 * conditions by key. MakeDateFlagTrigger looks the key up in a table and returns a new object,
 * whose ReadValue or ReadToken takes in the script's text; Evaluate and GetToolTip then work from
 * those fields and the scope. Date, global flags, AI control and missions come from
 * GetTriggerEnvironment() at each call, so the environment must be in place before a condition is
 * tested, and for "active_mission" already when it is read. "this" and "from" are kept as flags
 * and resolved only against the scope at hand.
 */
#include "triggers/datetriggers.h"

#include "core/leadingint.h"
#include "country/country.h"
#include "defs/flags.h"
#include "defs/settings.h"
#include "diplomacy/diplomacystatus.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "map/province.h"
#include "triggers/leaflines.h"
#include "text/localisedtext.h"
#include "triggers/aigoals.h"
#include "triggers/eventscope.h"
#include "triggers/triggerenvironment.h"

#include <cstdio>
#include <cstring>

namespace
{
using LeafLines::PickKey;
// Switches the colour back after a yellow value and ends the line.
const char LINE_END[] = "\xA7W\n";

// Asked afresh at each call, so a condition object can be kept while the game's date moves on.
CKyvDate Now()
{
	return GetTriggerEnvironment().GetCurrentDate();
}

// The year of an hour count: whole days since year 0, then whole years of 365 days, each
// cut toward zero.
int YearOf(int32_t hours)
{
	// No leap days are counted. Day 729 since year 0 gives 729 / 365 = 1 and day 730 gives 2, so
	// any other code that turns hours into years must use the same 365 days to agree with this.
	const int32_t days = (hours - CGregorianDate::YEAR_ZERO) / 24;
	return days / 365;
}

CString TagText(const CCountryTag& tag)
{
	return CString(tag.GetTag());
}

CString DateTriggersFormat(CLocalisedText& text)
{
	return text.Format(CSettings::GetTextSettings());
}

const CProvince* Province(int32_t id)
{
	// Id 0 means no province and is never looked up. Callers have to handle null both for it and
	// for an id that FindProvince does not find.
	return id != 0 ? CTriggerEnvironment::FindProvince(id) : nullptr;
}

// The diplomatic status of a country toward another, or null.
const CDiplomacyStatus* DateTriggersStatusToward(const CCountryTag& from, const CCountryTag& toward)
{
	// The direction matters: this is the record kept by the first country about the second, and
	// swapping the arguments reads the other country's record.
	const CCountry* country = from.GetCountry();
	return country != nullptr ? country->GetRelation(toward.GetIndex()) : nullptr;
}

// The scope of the root country's mission in progress; null without one.
const CEventScope* RootMissionScope(const CEventScope& scope)
{
	const CCountry* country = scope.GetThisCountry().GetCountry();
	// GetActiveMission returns the mission and hands its scope back through this pointer. It
	// starts as null, so a scope that was not filled in reads as no mission for the two callers
	// below.
	const CEventScope* missionScope = nullptr;
	if (country == nullptr || GetTriggerEnvironment().GetActiveMission(*country, &missionScope) == nullptr)
		return nullptr;
	return missionScope;
}

// The target country of the root country's mission (the empty tag without a mission).
CCountryTag MissionTarget(const CEventScope& scope)
{
	const CEventScope* missionScope = RootMissionScope(scope);
	return missionScope != nullptr ? missionScope->_Country : CCountryTag();
}

// The target province of the root country's mission (0 without a mission).
int32_t MissionProvince(const CEventScope& scope)
{
	const CEventScope* missionScope = RootMissionScope(scope);
	return missionScope != nullptr ? missionScope->_nProvince : 0;
}

// The country pursues that mission now (compared by identity: a name that named no
// mission when the condition was read never holds).
bool IsMission(const CCountryTag& tag, const CMission* mission)
{
	const CCountry* country = tag.GetCountry();
	// The null test on the mission is needed: without it, a country with no mission in progress
	// would match a condition whose name was not found, null being equal to null.
	return mission != nullptr && country != nullptr &&
	       GetTriggerEnvironment().GetActiveMission(*country, nullptr) == mission;
}

// Reads "this", "from" or a tag into the flags and the tag.
void ReadWho(CToken value, bool& isThis, bool& isFrom, CCountryTag& tag)
{
	// Only one of the three outputs is written and the others keep their values. Users of the
	// result therefore test the flags before they look at the tag.
	if (value.Is(KW_this))
		isThis = true;
	else if (value.Is(KW_from))
		isFrom = true;
	else
		tag = CCountryDataBase::GetInstance().FindTag(value.GetString());
}

bool IsKey(CReader& reader, const char* text)
{
	return reader.GetKey().GetString() == text;
}
}  // namespace

// Calendar -------------------------------------------------------------------------------

bool CYearTrigger::Evaluate(CEventScope&) const
{
	// Holds from the start of the given year onwards, not just during it. The year comes from
	// YearOf, as in the "date" tooltip, so both count years alike.
	return _nValue <= YearOf(Now().GetHourCount());
}

CString CYearTrigger::GetToolTip(CEventScope&, bool negated, int) const
{
	return Localise(PickKey(negated, "THE_YEAR_IS_AFTER", "THE_YEAR_IS_BEFORE")) + "\xA7Y" + CString(_nValue) + LINE_END;
}

bool CMonthTrigger::Evaluate(CEventScope&) const
{
	// Months count from 0, and the condition holds from the given month to the end of the year: 6
	// holds from July to December and fails again in January.
	return Now().GetMonthOfYear() >= _nValue;
}

CString CMonthTrigger::GetToolTip(CEventScope&, bool negated, int) const
{
	// A month outside the year shows its number.
	CString name;
	// Only 0 to 11 may reach SetMonth, which is applied to a local copy of the date just to obtain
	// the month's name.
	if (_nValue >= 0 && _nValue < 12)
	{
		CKyvDate date = Now();
		date.SetMonth(_nValue);
		CLocalisedText text = date.GetMonthName(false);
		name = DateTriggersFormat(text);
	}
	else
		name = CString(_nValue);
	return Localise(PickKey(negated, "THE_MONTH_IS_AFTER", "THE_MONTH_IS_BEFORE")) + "\xA7Y" + name + LINE_END;
}

bool CDateReachedTrigger::Evaluate(CEventScope&) const
{
	// Compares hour counts, so the condition turns true at the exact hour of the date and stays
	// true from then on.
	return Now().GetHourCount() >= _Date.GetHourCount();
}

CString CDateReachedTrigger::GetToolTip(CEventScope&, bool negated, int) const
{
	CLocalisedText month = _Date.GetMonthName(false);
	const CString monthName = DateTriggersFormat(month);
	char text[160];
	// Days count from 0 inside the date, hence the + 1: the first of a month is stored as 0.
	// snprintf cuts a long month name to fit the buffer and still ends the text with a null
	// character.
	std::snprintf(text, sizeof(text), "%d %s, %d", _Date.GetDayOfMonth() + 1, monthName.GetCharPtr(),
	              YearOf(_Date.GetHourCount()));
	CLocalisedText line{CString(PickKey(negated, "THE_DATE_IS_AFTER", "THE_DATE_IS_BEFORE"))};
	line.AddStringArgument(CString("DATE"), CString(text));
	return DateTriggersFormat(line);
}

// Flags and variables --------------------------------------------------------------------

void CHasGlobalFlagTrigger::ReadValue(CToken value)
{
	_Flag = value.GetString();
}

bool CHasGlobalFlagTrigger::Evaluate(CEventScope&) const
{
	return GetTriggerEnvironment().GetGlobalFlags().IsFlagSet(_Flag);
}

CString CHasGlobalFlagTrigger::GetToolTip(CEventScope&, bool negated, int) const
{
	return Localise(PickKey(negated, "HAVE_GLOBAL_FLAG", "HAVE_NOT_GLOBAL_FLAG")) + "'\xA7Y" + _Flag + "\xA7W'\n";
}

// Takes one key of the block per call, so "which" and "value" may come in either order. A known
// key without a value goes to SkipBlock just like an unknown one.
void CVariableTrigger::ReadToken(CReader& reader, int)
{
	if (IsKey(reader, "which") && reader.HasValue())
		_Variable = reader.GetValue().GetString();
	else if (IsKey(reader, "value") && reader.HasValue())
		_vValue = reader.GetValue().GetFixedPoint();
	else
		reader.SkipBlock();
}

bool CVariableTrigger::Evaluate(CEventScope& scope) const
{
	CCountry* country = scope._Country.GetCountry();
	if (scope._Country.GetIndex() == 0 || country == nullptr)
		return false;
	// Looked up without creating: a missing variable reads as 0.
	const CVariable* variable = country->GetVariables().Find(_Variable);
	// A variable that was never set counts as 0, so the condition holds for it when the value
	// asked for is 0 or below and fails for 0.001.
	const CFixedPoint value = variable != nullptr ? variable->value : CFixedPoint();
	return value.GetRaw() >= _vValue.GetRaw();
}

CString CVariableTrigger::GetToolTip(CEventScope&, bool negated, int) const
{
	return Localise("VARIABLE") + _Variable + Localise(PickKey(negated, "IS_GREATER_THAN", "IS_EQUAL_OR_LESS_THAN")) +
	       "\xA7Y" + CString(_vValue, 2) + LINE_END;
}

// Control, existence and fog of war -------------------------------------------------------

bool CIsAiTrigger::Evaluate(CEventScope& scope) const
{
	return GetTriggerEnvironment().IsAIControlled(scope._Country.GetIndex()) == _bValue;
}

CString CIsAiTrigger::GetToolTip(CEventScope&, bool negated, int) const
{
	// The two flags cancel out: "ai = no" under a negation has negated true and _bValue false,
	// which differ, so the line says IS_AI. When they are equal, the negative wording is right.
	return Localise(negated == _bValue ? "IS_NOT_AI" : "IS_AI") + "\n";
}

void CExistsTrigger::ReadValue(CToken value)
{
	// "yes" and "no" are tried first; only a text that is neither is looked up as a country tag. A
	// country tagged like one of those words could not be named here.
	bool yes = false;
	if (value.GetBool(yes))
		_bValue = yes;
	else
		_Tag = CCountryDataBase::GetInstance().FindTag(value.GetString());
}

bool CExistsTrigger::Evaluate(CEventScope& scope) const
{
	// A named country is tested by itself and _bValue plays no part. Without a tag the scope
	// country is tested, and "no" holds when it does not exist.
	if (!_Tag.IsNull())
	{
		const CCountry* country = _Tag.GetCountry();
		return country != nullptr && country->Exists();
	}
	const CCountry* country = scope._Country.GetCountry();
	return (country != nullptr && country->Exists()) == _bValue;
}

CString CExistsTrigger::GetToolTip(CEventScope& scope, bool negated, int) const
{
	// A tag counts as "yes", in line with Evaluate: a negated "exists = GER" has both sides true
	// and gets the wording for a country that does not exist.
	const bool yes = _bValue || !_Tag.IsNull();
	const CCountryTag& tested = _Tag.IsNull() ? scope._Country : _Tag;
	return "\xA7Y" + TagText(tested) + "\xA7W" + Localise(negated == yes ? "DOSNT_EXISTS" : "EXISTS") + "\n";
}

void CExistsTrigger::AddAIGoals(CAIGoals& strategy, CEventScope& scope, bool negated, int weight) const
{
	// A goal arises only from a negated condition on a named country that still exists: the aim is
	// then to make it disappear. Once it is gone, or when the scope country is meant, nothing is
	// added.
	if (negated && !_Tag.IsNull() && Evaluate(scope))
		strategy.AddAntagonize(_Tag, weight);
}

bool CFoWRemovedTrigger::Evaluate(CEventScope& scope) const
{
	CCountryTag seen = scope._Country;
	// In a province scope the province's owner takes the place of the scope country. If the
	// province is not found, the scope country stays the one tested.
	if (scope._nProvince != 0)
		if (const CProvince* province = Province(scope._nProvince))
			seen = province->GetOwner();
	const CCountry* country = seen.GetCountry();
	// The viewer is the root scope's country, not the current one. Without a country to look at,
	// the fog counts as not removed, so "remove_fow = no" holds.
	const bool removed = country != nullptr && country->IsFogOfWarRemoved(scope.GetThisCountry().GetIndex());
	return removed == _bValue;
}

CString CFoWRemovedTrigger::GetToolTip(CEventScope&, bool negated, int) const
{
	return Localise(negated == _bValue ? "FOW_IS_NOT_LIFTED" : "FOW_IS_LIFTED") + "\n";
}

// Missions -------------------------------------------------------------------------------

bool CIsMissionCountryTrigger::Evaluate(CEventScope& scope) const
{
	// Without a mission the target is the empty tag, so "is_mission_country = no" holds for a real
	// country.
	return (MissionTarget(scope).GetIndex() == scope._Country.GetIndex()) == _bValue;
}

CString CIsMissionCountryTrigger::GetToolTip(CEventScope& scope, bool negated, int) const
{
	return "\xA7Y" + TagText(scope._Country) + "\xA7W " +
	       Localise(negated == _bValue ? "IS_NOT_MISSION_TARGET" : "IS_MISSION_TARGET") + " \xA7Y" +
	       TagText(scope._pThis->_Country) + LINE_END;
}

bool CIsMissionProvinceTrigger::Evaluate(CEventScope& scope) const
{
	return (MissionProvince(scope) == scope._nProvince) == _bValue;
}

CString CIsMissionProvinceTrigger::GetToolTip(CEventScope& scope, bool negated, int) const
{
	const CProvince* province = Province(scope._nProvince);
	const CString name = province != nullptr ? province->GetSelectableName() : CString(scope._nProvince);
	return "\xA7Y" + name + "\xA7W " + Localise(negated == _bValue ? "IS_NOT_MISSION_TARGET" : "IS_MISSION_TARGET") +
	       " \xA7Y" + TagText(scope._pThis->_Country) + LINE_END;
}

void CActiveMissionTrigger::ReadValue(CToken value)
{
	_MissionName = value.GetString();
	// Resolved once, while the script is read, so the missions have to be known by then. The name
	// is kept too, because the tooltip falls back on it when no mission was found.
	_pMission = GetTriggerEnvironment().FindMission(_MissionName);
}

bool CActiveMissionTrigger::Evaluate(CEventScope& scope) const
{
	return IsMission(scope._Country, _pMission);
}

CString CActiveMissionTrigger::GetToolTip(CEventScope& scope, bool negated, int) const
{
	const CString name = _pMission != nullptr ? GetTriggerEnvironment().GetMissionName(*_pMission) : _MissionName;
	return "\xA7Y" + name + "_title\xA7W " + Localise(PickKey(negated, "IS_MISSION_OF", "IS_NOT_MISSION_OF")) + " \xA7Y" +
	       TagText(scope._Country) + LINE_END;
}

void CLastMissionTrigger::ReadValue(CToken value)
{
	_MissionName = value.GetString();
}

bool CLastMissionTrigger::Evaluate(CEventScope& scope) const
{
	const CCountry* country = scope._Country.GetCountry();
	// Compares names, not identity, so unlike "active_mission" this needs no mission lookup when
	// the script is read.
	return country != nullptr && country->GetLastMissionName() == _MissionName;
}

CString CLastMissionTrigger::GetToolTip(CEventScope&, bool negated, int) const
{
	return Localise(PickKey(negated, "PREVIOUS_MISSION_WAS", "PREVIOUS_MISSION_WASNT")) + "'\xA7Y" + _MissionName +
	       "\xA7W'\n";
}

// Relations ------------------------------------------------------------------------------

void CRelationTrigger::ReadToken(CReader& reader, int)
{
	if (IsKey(reader, "who") && reader.HasValue())
		ReadWho(reader.GetValue(), _bThis, _bFrom, _Tag);
	else if (IsKey(reader, "value") && reader.HasValue())
		_nValue = LeadingInt32(reader.GetValue().GetText());
	else
		reader.SkipBlock();
}

CCountryTag CRelationTrigger::GetOther(const CEventScope& scope) const
{
	const CEventScope& root = *scope._pThis;
	// A root scope may stand for a province alone; its controller, not its owner, then speaks for
	// "this". The same fallback serves "from" below, with the from province. The empty tag comes
	// back when neither leads to a country.
	if (_bThis)
	{
		if (!root._Country.IsNull())
			return root._Country;
		const CProvince* province = Province(root._nProvince);
		return province != nullptr ? province->GetController() : CCountryTag();
	}
	if (_bFrom)
	{
		if (!root._FromCountry.IsNull())
			return root._FromCountry;
		const CProvince* province = Province(root._nFromProvince);
		return province != nullptr ? province->GetController() : CCountryTag();
	}
	return _Tag;
}

bool CRelationTrigger::Evaluate(CEventScope& scope) const
{
	const CDiplomacyStatus* status = DateTriggersStatusToward(scope._Country, GetOther(scope));
	// Without a status between the two the relation counts as 0, which satisfies a value of 0 or
	// below. The raw value is in thousandths, so "value = -50" is compared as -50000 and a
	// relation of -49.5 (raw -49500) holds. The product is 64-bit because a large written value
	// times 1000 would overflow 32.
	const int64_t value = status != nullptr ? status->GetValue().GetRaw() : 0;
	return value >= static_cast<int64_t>(_nValue) * 1000;
}

CString CRelationTrigger::GetToolTip(CEventScope& scope, bool negated, int) const
{
	return "\xA7Y" + TagText(scope._Country) + "\xA7W " +
	       Localise(PickKey(negated, "HAVE_DIPLOMATIC_RELATION", "HAVE_LESS_DIPLOMATIC_RELATION")) + " \xA7Y" +
	       CString(_nValue) + "\xA7W " + Localise(PickKey(negated, "WITHG", "WITHL")) + " \xA7Y" +
	       TagText(GetOther(scope)) + LINE_END;
}

void CRelationTrigger::AddAIGoals(CAIGoals& strategy, CEventScope& scope, bool negated, int weight) const
{
	const CCountryTag other = GetOther(scope);
	const int own = strategy.GetCountryTag().GetIndex();
	CCountryTag target;
	// The relation concerns the computer player only if its country is one of the two sides; the
	// target is the opposite side. For GER's strategy with scope ITA and "who = GER" the target is
	// ITA. With two foreign countries no goal is added.
	if (other.GetIndex() == own)
		target = scope._Country;
	else if (scope._Country.GetIndex() == own)
		target = other;
	else
		return;
	if (negated)
		strategy.AddAntagonize(target, weight);
	else
		strategy.AddBefriend(target, weight);
}

void CNeighbourTrigger::ReadValue(CToken value)
{
	ReadWho(value, _bThis, _bFrom, _Tag);
}

bool CNeighbourTrigger::Evaluate(CEventScope& scope) const
{
	// Unlike GetOther of the relation condition, "this" and "from" stand for the root's countries
	// alone here, with no fallback to a province's controller; an empty tag makes the condition
	// fail.
	const CCountryTag& other = _bThis ? scope._pThis->_Country : _bFrom ? scope._pThis->_FromCountry : _Tag;
	const CCountry* country = other.GetCountry();
	return other.GetIndex() != 0 && country != nullptr && country->IsNeighbour(scope._Country.GetIndex());
}

CString CNeighbourTrigger::GetToolTip(CEventScope&, bool negated, int) const
{
	return Localise(PickKey(negated, "IS_NEIGHBOUR_WITH", "IS_NOT_NEIGHBOUR_WITH")) + "\xA7Y" + TagText(_Tag) + LINE_END;
}

void CThreatTrigger::ReadToken(CReader& reader, int)
{
	// The tag goes through the base class, so "this" and "from" are kept the way GetTag expects
	// when it resolves them against the scope.
	if (IsKey(reader, "which") && reader.HasValue())
		CTagTrigger::ReadValue(reader.GetValue());
	else if (IsKey(reader, "value") && reader.HasValue())
		_nValue = LeadingInt32(reader.GetValue().GetText());
	else
		reader.SkipBlock();
}

bool CThreatTrigger::Evaluate(CEventScope& scope) const
{
	const CDiplomacyStatus* status = DateTriggersStatusToward(scope._Country, GetTag(scope));
	const int64_t threat = status != nullptr ? status->GetThreat().GetRaw() : 0;
	// Threat is in thousandths and the written value is a whole number: "value = 25" becomes
	// 25000, so a threat of 24.999 still fails. With no status the threat is 0.
	return threat >= static_cast<int64_t>(_nValue) * 1000;
}

CString CThreatTrigger::GetToolTip(CEventScope& scope, bool negated, int) const
{
	CLocalisedText text{CString(PickKey(negated, "THREAT_IS_ATLEAST_WITH_TRIGGER", "THREAT_IS_NOT_TRIGGER"))};
	text.AddStringArgument(CString("COUNTRY"), TagText(scope._Country));
	text.AddStringArgument(CString("TARGET_COUNTRY"), TagText(GetTag(scope)));
	text.AddStringArgument(CString("VALUE"), CString(_nValue));
	return DateTriggersFormat(text);
}

bool CIsThreatendTrigger::Evaluate(CEventScope& scope) const
{
	const CCountry* country = scope._Country.GetCountry();
	if (country == nullptr)
		return false;
	// One neighbour at or above the value is enough and ends the search. A neighbour without a
	// status is passed over rather than counted as 0, so a country with no neighbours never meets
	// the condition, even for a value of 0. Here _vValue is already in thousandths and needs no
	// factor.
	for (const CCountryTag& neighbour : country->GetNeighbours())
		if (const CDiplomacyStatus* status = DateTriggersStatusToward(scope._Country, neighbour))
			if (status->GetThreat().GetRaw() >= _vValue.GetRaw())
				return true;
	return false;
}

CString CIsThreatendTrigger::GetToolTip(CEventScope& scope, bool negated, int) const
{
	const CCountry* country = scope._Country.GetCountry();
	CLocalisedText text{CString(PickKey(negated, "IS_THREATEND_TRIGGER", "IS_NOT_THREATEND_TRIGGER"))};
	text.AddStringArgument(CString("COUNTRY"), country != nullptr ? country->GetTagString() : TagText(scope._Country));
	text.AddStringArgument(CString("VALUE"), CString(_vValue));
	return DateTriggersFormat(text);
}

// The factory's entry ----------------------------------------------------------------------

namespace
{
// Gives each class a plain function of one common type, so that the table can hold it as a
// pointer. The object is made with new and belongs to whoever receives it.
template <class TTrigger>
CTrigger* MakeLeaf()
{
	return new TTrigger;
}

struct SDateFlagKey
{
	const char* m_Text;
	CTrigger* (*m_Make)();
	bool m_Block;
};

// The entries with true are the classes that read their keys through ReadToken; the flag has to
// change along with the class, since it tells the caller which form to read.
constexpr SDateFlagKey DATE_FLAG_KEYS[] = {
	{"active_mission", &MakeLeaf<CActiveMissionTrigger>, false},
	{"ai", &MakeLeaf<CIsAiTrigger>, false},
	{"check_variable", &MakeLeaf<CVariableTrigger>, true},
	{"date", &MakeLeaf<CDateReachedTrigger>, false},
	{"exists", &MakeLeaf<CExistsTrigger>, false},
	{"has_global_flag", &MakeLeaf<CHasGlobalFlagTrigger>, false},
	{"is_mission_country", &MakeLeaf<CIsMissionCountryTrigger>, false},
	{"is_mission_province", &MakeLeaf<CIsMissionProvinceTrigger>, false},
	{"is_threatend", &MakeLeaf<CIsThreatendTrigger>, false},
	{"last_mission", &MakeLeaf<CLastMissionTrigger>, false},
	{"month", &MakeLeaf<CMonthTrigger>, false},
	{"neighbour", &MakeLeaf<CNeighbourTrigger>, false},
	{"relation", &MakeLeaf<CRelationTrigger>, true},
	{"remove_fow", &MakeLeaf<CFoWRemovedTrigger>, false},
	{"threat", &MakeLeaf<CThreatTrigger>, true},
	{"year", &MakeLeaf<CYearTrigger>, false},
};
}  // namespace

CTrigger* MakeDateFlagTrigger(const char* key, bool& block)
{
	for (const SDateFlagKey& entry : DATE_FLAG_KEYS)
		if (std::strcmp(entry.m_Text, key) == 0)
		{
			// Written only on a match. For an unknown key the function returns null and leaves the
			// caller's flag as it was, so the result must be tested first. The comparison is
			// case-sensitive: "Year" does not find "year".
			block = entry.m_Block;
			return entry.m_Make();
		}
	return nullptr;
}
