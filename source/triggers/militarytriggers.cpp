/*
 * Answers yes-or-no conditions about the military state of a country or province and writes the
 * tooltip line that describes each. Evaluate resolves the country or province from the scope, gets
 * a figure from a counting helper or a game getter, and compares it with the number stored in the
 * trigger. GetToolTip words that stored number, with the negated flag choosing between the two
 * texts. Macros generate the triggers that differ only in their figure and comparison. At the end
 * a table maps script keys to functions that create the matching trigger, and MakeMilitaryTrigger
 * searches it.
 */
#include "triggers/militarytriggers.h"

#include "country/country.h"
#include "defs/settings.h"
#include "map/province.h"
#include "politics/strategicwarfare.h"
#include "triggers/leaflines.h"
#include "technology/subunitdefinitions.h"
#include "text/localisedtext.h"
#include "triggers/aigoals.h"
#include "triggers/eventscope.h"
#include "triggers/triggerenvironment.h"
#include "units/subunit.h"
#include "units/unit.h"

#include <cstring>

namespace
{
using LeafLines::ScopeCountry;
using LeafLines::PickKey;
// The combat kinds of the game state's last-battle figures.
constexpr int LAND_BATTLE = 1;
// These numbers are passed both to the country's battles-fought counters and to the last-battle
// losses, so the two must keep the same numbering.
constexpr int NAVAL_BATTLE = 2;
constexpr int AIR_BATTLE = 3;


// Sub-units of the type in the country's units: a ship counts 1 whole, a brigade or a
// wing its current strength; types are matched by their database index.
CFixedPoint CountSubUnitsOfType(const CCountry& country, const CSubUnitDefinition& type)
{
	// The sum stays in fixed point so that partial strengths add up: two brigades at 0.8 and 0.7
	// give 1.5, while two ships give exactly 2. Callers decide whether to cut the fraction.
	CFixedPoint total;
	for (const CUnit* unit : const_cast<CCountry&>(country).GetUnits())
		total += unit->IsNavy() ? CFixedPoint(unit->GetCountOfType(type)) : unit->GetStrengthOfType(type);
	return total;
}

// Province id 0 stands for a scope without a province. The result is then null, and each caller
// turns that into a condition that does not hold.
const CProvince* ScopeProvince(const CEventScope& scope)
{
	if (scope._nProvince == 0)
		return nullptr;
	return CTriggerEnvironment::FindProvince(scope._nProvince);
}

// The value's whole part, the fraction cut off toward zero.
int32_t WholePart(const CFixedPoint& value)
{
	// The raw number counts thousandths, so 2999 gives 2 and -1500 gives -1. Integer division cuts
	// toward zero and does not round down.
	return value.GetRaw() / 1000;
}

// The key's text, then the value in yellow.
CString ValueLine(const char* key, const CString& value)
{
	// The bytes after the backslashes are colour codes within the text: Y starts the highlighted
	// value and W ends it before the line break.
	return CTrigger::Localise(key) + "\xA7Y" + value + "\xA7W\n";
}

// Counts land units with at least two sub-units. Land units of 1, 2 and 5 sub-units therefore give
// 2, as the single one is left out.
int CountDivisions(const CCountry& country)
{
	int count = 0;
	for (const CUnit* unit : const_cast<CCountry&>(country).GetUnits())
		if (unit->IsArmy() && unit->GetSubUnitCount() > 1)
			++count;
	return count;
}

// Land sub-units but headquarters; with no headquarters type every land sub-unit.
int CountBrigades(const CCountry& country)
{
	// An index of 0 means that the database has no headquarters type. The test below must check
	// for it first, so that no sub-unit is excluded in that case.
	const int headquarters = CSubUnitDataBase::GetInstance().GetWellKnown(CSubUnitDataBase::HQ_BRIGADE).GetIndex();
	int count = 0;
	for (const CUnit* unit : const_cast<CCountry&>(country).GetUnits())
	{
		// Ships and wings are passed over as whole units, so their sub-units never reach the
		// count.
		if (!unit->IsArmy())
			continue;
		for (const CSubUnit* subUnit : *unit)
			if (headquarters == 0 || subUnit->GetDefinition().GetIndex() != headquarters)
				++count;
	}
	return count;
}

// With navy true this counts ships, with false it counts air sub-units; land units are in neither
// figure. Each sub-unit counts as one whatever its strength, unlike in CountSubUnitsOfType.
int CountSubUnitsOf(const CCountry& country, bool navy)
{
	int count = 0;
	for (const CUnit* unit : const_cast<CCountry&>(country).GetUnits())
		if (navy ? unit->IsNavy() : unit->IsAir())
			count += unit->GetSubUnitCount();
	return count;
}

// Ships of the game's sunk-ship list sunk by a sub-unit the country owns (bySinker), or
// owned by the country.
int CountSunk(const CCountryTag& country, bool bySinker)
{
	int count = 0;
	for (const auto& ship : GetTriggerEnvironment().GetSunkShips())
	{
		if (!bySinker)
		{
			// Losses are counted by owner alone, so a ship whose sinker is unknown or is no
			// sub-unit still counts here.
			if (ship->GetOwner().GetIndex() == country.GetIndex())
				++count;
			continue;
		}
		// The sinker may be something other than a sub-unit, or absent. The cast gives null in
		// both cases, and the ship is then credited to nobody.
		const auto* sinker = dynamic_cast<const CSubUnit*>(ship->GetSunkBy());
		if (sinker != nullptr && sinker->GetOwner().GetIndex() == country.GetIndex())
			++count;
	}
	return count;
}

// The "C" line of the two unit-count triggers: the key with COUNTRY and VALUE, then the
// current count.
CString CountLine(const char* key, const CEventScope& scope, int32_t value, int current)
{
	// The tooltip must still be written when the tag has no country behind it. The bare tag then
	// fills COUNTRY, and the callers pass 0 as the current count.
	const CCountry* country = ScopeCountry(scope);
	CLocalisedText text{CString(key)};
	text.AddStringArgument(CString("COUNTRY"), country != nullptr ? country->GetTagString() : CString(scope._Country.GetTag()));
	text.AddStringArgument(CString("VALUE"), CString(value));
	CLocalisedText now{CString("CURRENT_NUMBER_OF_DIVISIONS")};
	now.AddStringArgument(CString("CURRENT"), CString(current));
	return text.Format(CSettings::GetTextSettings()) + now.Format(CSettings::GetTextSettings());
}

// The figures belong to the whole game and not to the scope's country, so the last-battle triggers
// give the same answer in every scope.
int LastLosses(int kind, bool winner)
{
	return GetTriggerEnvironment().GetLastBattleLosses(kind, winner);
}
}  // namespace

// CSubUnitTrigger -------------------------------------------------------------------------

int32_t CSubUnitTrigger::GetTarget(const CEventScope& scope) const
{
	// The target is either another country's count of the same type or the number from the script.
	// When both flags are set, the THIS country wins over the FROM country.
	if (_bThis || _bFrom)
	{
		const CCountryTag reference = _bThis ? scope.GetThisCountry() : scope._pThis->GetFromCountry();
		const CCountry* country = reference.GetCountry();
		// The reference country's strength is cut to a whole number, so a rival with 3.7 sets a
		// target of 3. A reference without a country sets a target of 0, which any country meets.
		return country != nullptr ? WholePart(CountSubUnitsOfType(*country, *_pSubUnitDefinition)) : 0;
	}
	return _nValue;
}

bool CSubUnitTrigger::Evaluate(CEventScope& scope) const
{
	const CCountry* country = ScopeCountry(scope);
	// Both sides are compared in thousandths, so the scope country's fraction counts: with a
	// target of 4, a strength of 3.999 fails and 4.000 holds. The product needs 64 bits because a
	// target above 2147483 times 1000 would overflow an int32_t.
	const int64_t needed = static_cast<int64_t>(GetTarget(scope)) * 1000;
	// A scope without a country counts as having none, so the condition then holds only for a
	// target of 0 or less.
	const int64_t count = country != nullptr ? CountSubUnitsOfType(*country, *_pSubUnitDefinition).GetRaw() : 0;
	return count >= needed;
}

CString CSubUnitTrigger::GetToolTip(CEventScope& scope, bool negated, int) const
{
	// When the trigger compares with another country, the line names that country's tag and not
	// its present count. The order of the tests matches GetTarget, so text and comparison refer to
	// the same country.
	CString target;
	if (_bThis)
		target = scope.GetThisCountry().GetTag();
	else if (_bFrom)
		target = scope._pThis->GetFromCountry().GetTag();
	else
		target = CString(_nValue);
	return Localise(PickKey(negated, "HAVE_MORE", "HAVE_LESS")) + " \xA7Y" + _pSubUnitDefinition->GetName() + "\xA7W " +
	       Localise("THAN") + "\xA7Y" + target + "\xA7W\n";
}

void CSubUnitTrigger::AddAIGoals(CAIGoals& strategy, CEventScope& scope, bool negated, int) const
{
	// The goal carries the full target and not the shortfall: with 2 brigades against a target of
	// 5, it passes 5.
	const int32_t target = GetTarget(scope);
	// No goal is added when the condition is negated, since building more would work against it,
	// when the strategy belongs to another country than the scope, or when the condition already
	// holds.
	if (negated || strategy.GetCountryTag().GetIndex() != scope._Country.GetIndex() || Evaluate(scope))
		return;
	strategy.AddSubUnit(*_pSubUnitDefinition, target);
}

// Province properties ---------------------------------------------------------------------

bool CUnitInBattleTrigger::Evaluate(CEventScope& scope) const
{
	const CProvince* province = ScopeProvince(scope);
	if (province == nullptr)
		return false;
	// Only units of the province's own owner count. A foreign unit fighting in the province does
	// not make the condition hold by itself.
	for (const CUnit* unit : province->GetUnits())
		if (unit->GetOwner().GetIndex() == province->GetOwner().GetIndex() && unit->IsInCombat())
			return true;
	return false;
}

CString CUnitInBattleTrigger::GetToolTip(CEventScope&, bool negated, int) const
{
	return Localise(PickKey(negated, "HAVE_UNITS_IN_BATTLE", "HAVE_NO_UNITS_IN_BATTLE")) + "\n";
}

bool CUnitHasLeaderTrigger::Evaluate(CEventScope& scope) const
{
	const CProvince* province = ScopeProvince(scope);
	if (province == nullptr)
		return false;
	// Here the owner of the unit plays no part, unlike in CUnitInBattleTrigger: a led unit of any
	// country in the province is enough.
	for (const CUnit* unit : province->GetUnits())
		if (unit->GetLeader() != nullptr)
			return true;
	return false;
}

CString CUnitHasLeaderTrigger::GetToolTip(CEventScope&, bool negated, int) const
{
	return Localise(PickKey(negated, "HAVE_A_UNITS_WITH_A_LEADER", "HAVE_NO_UNITS_WITH_A_LEADER")) + "\n";
}

// Whole-number figures --------------------------------------------------------------------

bool CAmountOfDivisionsTrigger::Evaluate(CEventScope& scope) const
{
	const CCountry* country = ScopeCountry(scope);
	// A missing country counts as 0 divisions and is still compared, so a value of 0 or less holds
	// even then.
	return (country != nullptr ? CountDivisions(*country) : 0) >= _nValue;
}

CString CAmountOfDivisionsTrigger::GetToolTip(CEventScope& scope, bool negated, int) const
{
	const CCountry* country = ScopeCountry(scope);
	// The tooltip counts again with the same helper as Evaluate, so the current number it shows
	// follows the rule that decides the condition.
	return CountLine(PickKey(negated, "AMOUNT_OF_DIVISIONS_IS_ATLEAST_TRIGGER", "AMOUNT_OF_DIVISIONS_IS_NOT_TRIGGER"), scope,
	                 _nValue, country != nullptr ? CountDivisions(*country) : 0);
}

bool CAmountOfBrigadesTrigger::Evaluate(CEventScope& scope) const
{
	const CCountry* country = ScopeCountry(scope);
	// Sub-units are counted one by one here, so a lone brigade that CountDivisions leaves out
	// still adds 1.
	return (country != nullptr ? CountBrigades(*country) : 0) >= _nValue;
}

CString CAmountOfBrigadesTrigger::GetToolTip(CEventScope& scope, bool negated, int) const
{
	const CCountry* country = ScopeCountry(scope);
	return CountLine(PickKey(negated, "AMOUNT_OF_BRIGADES_IS_ATLEAST_TRIGGER", "AMOUNT_OF_BRIGADES_IS_NOT_TRIGGER"), scope,
	                 _nValue, country != nullptr ? CountBrigades(*country) : 0);
}

// The three battles-fought counters and the six last-battle figures share their shape:
// a figure, its comparison and the line with the integer value.
#define ZORV_INT_FIGURE(Name, Figure, Compare, Held, Opposite)                       \
	bool Name::Evaluate(CEventScope& scope) const                                    \
	{                                                                                \
		const CCountry* country = ScopeCountry(scope);                               \
		(void)country;                                                               \
		return (Figure)Compare _nValue;                                              \
	}                                                                                \
	CString Name::GetToolTip(CEventScope&, bool negated, int) const                  \
	{                                                                                \
		return ValueLine(PickKey(negated, Held, Opposite), CString(_nValue));        \
	}

// The battle counters use >= and the losses use >. With a value of 100, the hundredth battle
// satisfies the first kind, but losses of 100 fail the second and 101 are needed. A missing
// country reads as 0 battles fought; the loss figures do not use the country at all.
ZORV_INT_FIGURE(CLandBattlesFoughtTrigger, country != nullptr ? country->GetBattlesFought(LAND_BATTLE) : 0, >=,
                "LAND_BATTLES_FOUGHT_MORE", "LAND_BATTLES_FOUGHT_LESS")
ZORV_INT_FIGURE(CAirBattlesFoughtTrigger, country != nullptr ? country->GetBattlesFought(AIR_BATTLE) : 0, >=,
                "AIR_BATTLES_FOUGHT_MORE", "AIR_BATTLES_FOUGHT_LESS")
ZORV_INT_FIGURE(CNavalBattlesFoughtTrigger, country != nullptr ? country->GetBattlesFought(NAVAL_BATTLE) : 0, >=,
                "NAVAL_BATTLES_FOUGHT_MORE", "NAVAL_BATTLES_FOUGHT_LESS")
ZORV_INT_FIGURE(CLastBattleWinnerLossesTrigger, LastLosses(LAND_BATTLE, true), >, "LAST_BATTLE_WINNER_LOSSES_MORE",
                "LAST_BATTLE_WINNER_LOSSES_LESS")
ZORV_INT_FIGURE(CLastBattleLoserLossesTrigger, LastLosses(LAND_BATTLE, false), >, "LAST_BATTLE_LOSER_LOSSES_MORE",
                "LAST_BATTLE_LOSER_LOSSES_LESS")
ZORV_INT_FIGURE(CLastAirBattleWinnerLossesTrigger, LastLosses(AIR_BATTLE, true), >, "LAST_AIR_BATTLE_WINNER_LOSSES_MORE",
                "LAST_AIR_BATTLE_WINNER_LOSSES_LESS")
ZORV_INT_FIGURE(CLastAirBattleLoserLossesTrigger, LastLosses(AIR_BATTLE, false), >, "LAST_AIR_BATTLE_LOSER_LOSSES_MORE",
                "LAST_AIR_BATTLE_LOSER_LOSSES_LESS")
ZORV_INT_FIGURE(CLastNavalBattleWinnerLossesTrigger, LastLosses(NAVAL_BATTLE, true), >,
                "LAST_NAVAL_BATTLE_WINNER_LOSSES_MORE", "LAST_NAVAL_BATTLE_WINNER_LOSSES_LESS")
ZORV_INT_FIGURE(CLastNavalBattleLoserLossesTrigger, LastLosses(NAVAL_BATTLE, false), >,
                "LAST_NAVAL_BATTLE_LOSER_LOSSES_MORE", "LAST_NAVAL_BATTLE_LOSER_LOSSES_LESS")

#undef ZORV_INT_FIGURE

bool COutOfSupplyDaysTrigger::Evaluate(CEventScope& scope) const
{
	const CProvince* province = ScopeProvince(scope);
	// The comparison is strict, so a value of 5 first holds on day 6. Without a province the
	// result is false even for a negative value.
	return province != nullptr && province->GetOutOfSupplyDays() > _nValue;
}

CString COutOfSupplyDaysTrigger::GetToolTip(CEventScope&, bool negated, int) const
{
	// This line is put together by hand because the unit word follows the number, which ValueLine
	// has no place for.
	return Localise(PickKey(negated, "OUT_OF_SUPPLY_DAYS_MORE", "OUT_OF_SUPPLY_DAYS_LESS")) + "\xA7Y" + CString(_nValue) +
	       "\xA7W " + Localise("DAYS") + "\n";
}

// Decimal values --------------------------------------------------------------------------

// Counts against the whole part of the value ("W" lines) and impacts against the value in
// thousandths ("D" lines, one decimal).
#define ZORV_COUNT_FIGURE(Name, Figure, Held, Opposite)                                          \
	bool Name::Evaluate(CEventScope& scope) const                                                \
	{                                                                                            \
		CCountry* country = ScopeCountry(scope);                                                 \
		return country != nullptr && (Figure) >= WholePart(_vValue);                             \
	}                                                                                            \
	CString Name::GetToolTip(CEventScope&, bool negated, int) const                              \
	{                                                                                            \
		return ValueLine(PickKey(negated, Held, Opposite), CString(static_cast<int>(WholePart(_vValue)))); \
	}
// Impacts keep their fraction: a value of 0.25 is compared as 250, so an impact of 249 thousandths
// fails. The tooltip prints one decimal and can therefore show less detail than the comparison
// uses. Impact is the name of a getter, pasted in as a member call.
#define ZORV_IMPACT_FIGURE(Name, Impact, Held, Opposite)                                         \
	bool Name::Evaluate(CEventScope& scope) const                                                \
	{                                                                                            \
		CCountry* country = ScopeCountry(scope);                                                 \
		return country != nullptr && country->GetStrategicWarfare().Impact().GetRaw() >= _vValue.GetRaw(); \
	}                                                                                            \
	CString Name::GetToolTip(CEventScope&, bool negated, int) const                              \
	{                                                                                            \
		return ValueLine(PickKey(negated, Held, Opposite), CString(_vValue, 1));                 \
	}

// Each figure is an expression pasted into Evaluate, so it can use the local names country and
// scope. It stands behind the null test, which lets it dereference country; a missing country
// makes the condition false even for a value of 0, unlike the integer figures above. The value
// loses its fraction in both comparison and tooltip, so 3.9 ships means 3.
ZORV_COUNT_FIGURE(CTotalAmountOfShipsTrigger, CountSubUnitsOf(*country, true), "TOTAL_NUM_OF_SHIPS_MORE",
                  "TOTAL_NUM_OF_SHIPS_LESS")
ZORV_COUNT_FIGURE(CTotalAmountOfPlanesTrigger, CountSubUnitsOf(*country, false), "TOTAL_NUM_OF_PLANES_MORE",
                  "TOTAL_NUM_OF_PLANES_LESS")
ZORV_COUNT_FIGURE(CNumOfConvoysTrigger, country->GetConvoys().GetSize(), "TOTAL_NUM_OF_CONVOYS_MORE",
                  "TOTAL_NUM_OF_CONVOYS_LESS")
ZORV_COUNT_FIGURE(CTotalSunkByUsTrigger, CountSunk(scope._Country, true), "TOTAL_SUNK_BY_US_MORE", "TOTAL_SUNK_BY_US_LESS")
ZORV_COUNT_FIGURE(CTotalOfOursSunkTrigger, CountSunk(scope._Country, false), "TOTAL_LOST_SHIPS_MORE",
                  "TOTAL_LOST_SHIPS_LESS")
ZORV_COUNT_FIGURE(CTotalSeaBattlesTrigger, country->GetTotalSeaBattles(), "TOTAL_SEA_BATTLES_MORE", "TOTAL_SEA_BATTLES_LESS")
ZORV_COUNT_FIGURE(CTotalOffensivesTrigger, country->GetTotalOffensives(), "TOTAL_LAND_OFFENSIVES_MORE",
                  "TOTAL_LAND_OFFENSIVES_LESS")
ZORV_COUNT_FIGURE(CTotalWeBombTrigger, country->GetTotalWeBomb(), "TOTAL_BOMBINGS_MORE", "TOTAL_BOMBINGS_LESS")
ZORV_COUNT_FIGURE(CTotalDefensivesTrigger, country->GetTotalDefensives(), "TOTAL_LAND_DEFENSE_BATTLES_MORE",
                  "TOTAL_LAND_DEFENSE_BATTLES_LESS")
ZORV_IMPACT_FIGURE(CStratConvoyImpactTrigger, GetConvoyImpact, "TOTAL_CONVOY_IMPACT_MORE", "TOTAL_CONVOY_IMPACT_LESS")
ZORV_IMPACT_FIGURE(CStratAlliesImpactTrigger, GetAlliesImpact, "TOTAL_ALLIED_IMPACT_MORE", "TOTAL_ALLIED_IMPACT_LESS")
ZORV_IMPACT_FIGURE(CStatBombImpactTrigger, GetBombingImpact, "TOTAL_BOMB_IMPACT_MORE", "TOTAL_BOMB_IMPACT_LESS")

#undef ZORV_COUNT_FIGURE
#undef ZORV_IMPACT_FIGURE

// The factory's entry ----------------------------------------------------------------------

namespace
{
// Gives every trigger type a maker with one common signature, so that a plain function pointer in
// the table can stand for the type. The object is allocated with new and nothing here keeps it, so
// it passes to the caller.
template <class TTrigger>
CTrigger* MakeLeaf()
{
	return new TTrigger;
}

// Pairs a script key with the function that makes its trigger.
struct SMilitaryKey
{
	const char* m_Text;
	CTrigger* (*m_Make)();
};

// A new trigger needs a row here to be reachable by its key. The search does not depend on the
// alphabetical order, but a repeated key would always find its first row. Sub-unit type names are
// not listed, as CSubUnitTrigger needs a definition that these makers cannot supply.
constexpr SMilitaryKey MILITARY_KEYS[] = {
	{"air_battles_fought", &MakeLeaf<CAirBattlesFoughtTrigger>},
	{"land_battles_fought", &MakeLeaf<CLandBattlesFoughtTrigger>},
	{"last_air_battle_loser_losses", &MakeLeaf<CLastAirBattleLoserLossesTrigger>},
	{"last_air_battle_winner_losses", &MakeLeaf<CLastAirBattleWinnerLossesTrigger>},
	{"last_battle_loser_losses", &MakeLeaf<CLastBattleLoserLossesTrigger>},
	{"last_battle_winner_losses", &MakeLeaf<CLastBattleWinnerLossesTrigger>},
	{"last_naval_battle_loser_losses", &MakeLeaf<CLastNavalBattleLoserLossesTrigger>},
	{"last_naval_battle_winner_losses", &MakeLeaf<CLastNavalBattleWinnerLossesTrigger>},
	{"naval_battles_fought", &MakeLeaf<CNavalBattlesFoughtTrigger>},
	{"num_of_convoys", &MakeLeaf<CNumOfConvoysTrigger>},
	{"out_of_supply_days", &MakeLeaf<COutOfSupplyDaysTrigger>},
	{"strat_allies_impact", &MakeLeaf<CStratAlliesImpactTrigger>},
	{"strat_bomb_impact", &MakeLeaf<CStatBombImpactTrigger>},
	{"strat_convoy_impact", &MakeLeaf<CStratConvoyImpactTrigger>},
	{"total_amount_of_brigades", &MakeLeaf<CAmountOfBrigadesTrigger>},
	{"total_amount_of_divisions", &MakeLeaf<CAmountOfDivisionsTrigger>},
	{"total_amount_of_planes", &MakeLeaf<CTotalAmountOfPlanesTrigger>},
	{"total_amount_of_ships", &MakeLeaf<CTotalAmountOfShipsTrigger>},
	{"total_defensives", &MakeLeaf<CTotalDefensivesTrigger>},
	{"total_of_ours_sunk", &MakeLeaf<CTotalOfOursSunkTrigger>},
	{"total_offensives", &MakeLeaf<CTotalOffensivesTrigger>},
	{"total_sea_battles", &MakeLeaf<CTotalSeaBattlesTrigger>},
	{"total_sunk_by_us", &MakeLeaf<CTotalSunkByUsTrigger>},
	{"total_we_bomb", &MakeLeaf<CTotalWeBombTrigger>},
	{"unit_has_leader", &MakeLeaf<CUnitHasLeaderTrigger>},
	{"unit_in_battle", &MakeLeaf<CUnitInBattleTrigger>},
};
}  // namespace

CTrigger* MakeMilitaryTrigger(const char* key)
{
	// The keys are compared exactly, so case counts. Each call makes a new object, and a key that
	// matches no row allocates nothing.
	for (const SMilitaryKey& entry : MILITARY_KEYS)
		if (std::strcmp(entry.m_Text, key) == 0)
			return entry.m_Make();
	return nullptr;
}
