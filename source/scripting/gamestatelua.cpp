// The game's state as the AI scripts see it: the current game state's queries, a random
// generator a script owns, goods pools, the decisions and event scopes handed to the
// foreign minister, the production and leadership sliders, unit lists and the
// intelligence estimate. Every entry reads the game; none changes it.
//
// Indexes from scripts are checked: a goods category outside 0 .. 6 or a province id
// outside the game state's province table raises a Lua error and reads nothing.

#include "ai/aiintel.h"
#include "core/fixedpoint.h"
#include "core/random.h"
#include "country/country.h"
#include "country/countrytag.h"
#include "defs/flags.h"
#include "country/distributionsetting.h"
#include "defs/goodspool.h"
#include "effects/decision.h"
#include "gamestate/currentgamestate.h"
#include "map/province.h"
#include "politics/faction.h"
#include "scripting/luabinding.h"
#include "scripting/luaiterate.h"
#include "scripting/luavaluetypes.h"
#include "scripting/provincelua.h"
#include "technology/subunitdefinitions.h"
#include "triggers/eventscope.h"
#include "units/unitlist.h"

#include <lua.hpp>
#include <luabind/luabind.hpp>

#include <cmath>
#include <cstdint>
#include <string>

namespace
{
// The game state ---------------------------------------------------------------------------

CCurrentGameState* GetGameStateInstance()
{
	// May be null when there is no game state, which luabind hands to the script as nil.
	return CCurrentGameState::GetInstance();
}

bool IsGlobalFlagSet(const char* name)
{
	// A null name answers false before the game state is asked for or a CString is built from it.
	return name != nullptr && GetCurrentGameState()->GetGlobalFlags().IsFlagSet(CString(name));
}

CCountryTag GetPlayer()
{
	return GetCurrentGameState()->GetPlayerTag();
}

// An id outside the table is a script error; a slot of the table without a province
// gives nil.
luabind::object GetStateProvince(lua_State* L, int id)
{
	const CCurrentGameState* state = GetCurrentGameState();
	// The slot count itself is already outside: with 100 slots the ids 0 to 99 pass, while 100 and
	// -1 raise the error, which then names the range 0..99.
	if (id < 0 || id >= state->GetProvinceSlotCount())
		throw CScriptError("CCurrentGameState.GetProvince: province id " + std::to_string(id) + " is outside 0.." +
		                   std::to_string(state->GetProvinceSlotCount() - 1));
	// PushScriptProvince leaves its result on the Lua stack, but a bound function has to return a
	// luabind object. The object takes its own reference to the value, so the pop that follows
	// balances the stack without losing the province, and a nil for an empty slot travels the same
	// way.
	PushScriptProvince(L, state->GetProvince(id));
	luabind::object province(luabind::from_stack(L, -1));
	lua_pop(L, 1);
	return province;
}

int GetAIRand()
{
	return GetCurrentGameState()->GetAIRand();
}

CFaction* GetFaction(const char* name)
{
	// FindFaction returns a reference, so its address is never null and the script gets a faction
	// object and not nil, whatever name it passed. A null name is looked up as an empty one.
	return &GetCurrentGameState()->FindFaction(CString(name != nullptr ? name : ""));
}

luabind::object GetFactions(lua_State* L)
{
	// The callback decides how each element reaches the script: as a reference to the game's own
	// faction, not a copy. It uses the state it is given and captures nothing.
	return IterateScriptList(L, GetCurrentGameState()->GetFactionList(),
	                         [](lua_State* state, CFaction* faction) { PushScriptReference(state, faction); });
}

luabind::object GetCountries(lua_State* L)
{
	// Works as GetFactions does, with each country pushed as a reference to the game's own object.
	return IterateScriptList(L, GetCurrentGameState()->GetCountries(),
	                         [](lua_State* state, CCountry* country) { PushScriptReference(state, country); });
}

const CKyvDate& GetCurrentDate()
{
	return GetCurrentGameState()->GetCurrentDate();
}

// Random numbers ---------------------------------------------------------------------------

// The seed is a 32-bit word: the number truncated toward zero and taken modulo 2^32.
void SeedRandom(CSimpleRandom& random, double seed)
{
	// Infinities and NaN have to be stopped here: fmod of an infinity is NaN, and converting NaN
	// to an integer is undefined.
	if (!std::isfinite(seed))
		throw CScriptError("CSimpleRandom:Seed: the seed is not a number");
	// fmod keeps the sign of the seed, so the result lies strictly between -2^32 and 2^32.
	// 4294967301.7 becomes 5, and -1.5 becomes -1.
	const double whole = std::trunc(std::fmod(seed, 4294967296.0));
	// Negative remainders are moved up by 2^32 to give the word from 0 to 4294967295: -1 becomes
	// 4294967295, while 5 stays 5. Using int64_t leaves room for the upper half of that range,
	// which an int could not hold.
	const int64_t word = static_cast<int64_t>(whole < 0 ? whole + 4294967296.0 : whole);
	// The casts keep the 32 bits and only change how they are read, so the word 4294967295 reaches
	// Seed as -1. Seeds that differ by a multiple of 2^32 therefore start the same sequence.
	random.Seed(static_cast<int>(static_cast<uint32_t>(word)));
}

// The generator is taken by non-const reference because a draw moves it on. The three draw
// functions work on the one object the script holds, so the order in which a script mixes them
// matters for repeating a sequence.
int DrawInteger(CSimpleRandom& random)
{
	return random.GetInteger();
}

float DrawNumber(CSimpleRandom& random)
{
	return random.GetNumber();
}

CFixedPoint DrawFixedPoint(CSimpleRandom& random)
{
	return random.GetFixedPoint();
}

// Goods pools ------------------------------------------------------------------------------

int CheckedCategory(int category, const char* function)
{
	// The upper bound is exclusive, since _GC_NUMOF_ is a count. Scripts can read that constant as
	// CGoodsPool._GC_NUMOF_, so a loop over the categories has to stop one below it.
	if (category < 0 || category >= CGoodsPool::_GC_NUMOF_)
		throw CScriptError(std::string("CGoodsPool:") + function + ": goods category " + std::to_string(category) +
		                   " is outside 0.." + std::to_string(CGoodsPool::_GC_NUMOF_ - 1));
	// Returned as it came, so that the check can wrap the index inside the call that uses it.
	return category;
}

CFixedPoint GetGoods(const CGoodsPool& pool, int category)
{
	return pool.Get(CheckedCategory(category, "Get"));
}

float GetGoodsFloat(const CGoodsPool& pool, int category)
{
	// Gives the amount as a plain Lua number, where Get gives a CFixedPoint object; both check the
	// category alike.
	return pool.GetFloat(CheckedCategory(category, "GetFloat"));
}

// Decisions and sliders --------------------------------------------------------------------

const CString& GetDecisionKey(const CDecision& decision)
{
	return decision.GetKey();
}

// The decision's "ai_will_do" in the scope, and whether the computer takes it today (a
// draw from the game state's AI random source for a weight between 0 and 1).
float GetDecisionAIWeight(const CDecision& decision, const CEventScope& scope)
{
	// The weight comes back as a fixed-point value, and Get() turns it into the plain number a
	// script can compare or multiply.
	return decision.GetAIWeight(scope).Get();
}

bool IsDecisionTakenByAI(const CDecision& decision, const CEventScope& scope)
{
	// The draw comes from the game state's generator and not from a CSimpleRandom of the script,
	// so seeding the script's own generator has no effect on this answer.
	return decision.IsTakenByAI(scope, GetCurrentGameState()->GetAIRandom());
}

bool IsDecisionPotential(const CDecision& decision, const CEventScope& scope)
{
	// This and IsDecisionAllowed are separate questions put to the decision in the same scope;
	// neither wrapper asks the other one, so a script that needs both has to call both.
	return decision.IsPotential(scope);
}

bool IsDecisionAllowed(const CDecision& decision, const CEventScope& scope)
{
	return decision.IsAllowed(scope);
}

CFixedPoint64 GetSliderNeeded(const CDistributionSetting& slider)
{
	// Sliders answer in CFixedPoint64, unlike the goods pools, whose Get gives a CFixedPoint.
	return slider.GetNeeded();
}

CFixedPoint64 GetSliderPercentage(const CDistributionSetting& slider)
{
	return slider.GetPercentage();
}

int CountOfType(const CUnitList& units, const CSubUnitDefinition& definition)
{
	// Counts the units of one given type, which the script names by passing the definition object
	// and not its key.
	return units.GetCount(definition);
}
}  // namespace

// After the ideologies and factions: the game state hands those out.
void RegisterGameStateScriptClasses(lua_State* L)
{
	using luabind::class_;
	using luabind::def;
	using luabind::value;
	// The functions in the scope of CCurrentGameState are static: scripts call them with a dot,
	// and apart from GetInstance each one fetches the current state for itself, so no instance is
	// needed. Where an adapter takes a lua_State*, luabind fills it in; a script writes
	// CCurrentGameState.GetProvince(id) with the id alone.
	luabind::module(L)[(
		class_<CGoodsPool>("CGoodsPool")
			.enum_("constants")[(value("_SUPPLIES_", CGoodsPool::_SUPPLIES_), value("_FUEL_", CGoodsPool::_FUEL_),
		                         value("_MONEY_", CGoodsPool::_MONEY_), value("_CRUDE_OIL_", CGoodsPool::_CRUDE_OIL_),
		                         value("_METAL_", CGoodsPool::_METAL_), value("_ENERGY_", CGoodsPool::_ENERGY_),
		                         value("_RARE_MATERIALS_", CGoodsPool::_RARE_MATERIALS_),
		                         value("_GC_NUMOF_", CGoodsPool::_GC_NUMOF_))]
			.def("Get", &GetGoods)
			.def("GetFloat", &GetGoodsFloat),
		class_<CCurrentGameState>("CCurrentGameState")
			.scope[(def("GetInstance", &GetGameStateInstance), def("IsGlobalFlagSet", &IsGlobalFlagSet),
		            def("GetPlayer", &GetPlayer), def("GetProvince", &GetStateProvince), def("GetAIRand", &GetAIRand),
		            def("GetFaction", &GetFaction), def("GetFactions", &GetFactions),
		            def("GetCountries", &GetCountries), def("GetCurrentDate", &GetCurrentDate))])];
}

void RegisterScopeScriptClasses(lua_State* L)
{
	using luabind::class_;
	using luabind::constructor;
	using luabind::value;
	using CSlider = CDistributionSetting;
	// CEventScope exposes its two fields for writing, so a script can point a scope it holds at
	// another country or province before passing it to the CDecision methods. CSimpleRandom and
	// CAIIntel have constructors, so scripts create and own them; the other classes here have
	// none, and scripts only receive such objects. CSlider is just a local alias: scripts see the
	// class as "CDistributionSetting". The names in quotes, unusual spellings included, are what
	// scripts call and must stay as they are.
	luabind::module(L)[(
		class_<CEventScope>("CEventScope")
			.def_readwrite("_Country", &CEventScope::_Country)
			.def_readwrite("_nProvince", &CEventScope::_nProvince),
		class_<CDecision>("CDecision")
			.def("GetKey", &GetDecisionKey)
			.def("IsPotential", &IsDecisionPotential)
			.def("IsAllowed", &IsDecisionAllowed)
			.def("GetAIWeight", &GetDecisionAIWeight)
			.def("IsTakenByAI", &IsDecisionTakenByAI),
		class_<CSimpleRandom>("CSimpleRandom")
			.def(constructor<>())
			.def("Seed", &SeedRandom)
			.def("GetInteger", &DrawInteger)
			.def("GetNumber", &DrawNumber)
			.def("GetFixedPoint", &DrawFixedPoint),
		class_<CAIIntel>("CAIIntel")
			.def(constructor<const CCountryTag&, const CCountryTag&>())
			.def("GetFactor", &CAIIntel::GetFactor)
			.def("GetTheirFactor", &CAIIntel::GetTheirFactor)
			.def("GetUncertaintyFactor", &CAIIntel::GetUncertaintyFactor)
			.def("HasNoIntel", &CAIIntel::HasNoIntel)
			.def("CalculateTheirPercievedMilitaryStrengh", &CAIIntel::CalculateTheirPercievedMilitaryStrengh)
			.def("CalculateOurMilitaryStrength", &CAIIntel::CalculateOurMilitaryStrength),
		class_<CUnitList>("CUnitList")
			.def("GetTotalStrength", &CUnitList::GetTotalStrength)
			.def("GetTotalAmountOfDivisions", &CUnitList::GetTotalAmountOfDivisions)
			.def("GetTotalAmountOfArmies", &CUnitList::GetTotalAmountOfArmies)
			.def("GetTotalAmountOfFightingArmies", &CUnitList::GetTotalAmountOfFightingArmies)
			.def("GetTotalNumOfRegiments", &CUnitList::GetTotalNumOfRegiments)
			.def("GetTotalNumOfPlanes", &CUnitList::GetTotalNumOfPlanes)
			.def("GetTotalNumOfShips", &CUnitList::GetTotalNumOfShips)
			.def("GetTotalNumOfWarShips", &CUnitList::GetTotalNumOfWarShips)
			.def("GetTotalNumOfTransports", &CUnitList::GetTotalNumOfTransports)
			.def("GetCount", &CountOfType),
		class_<CSlider>("CDistributionSetting")
			.enum_("constants")[(value("_PRODUCTION_CONSUMER_", CSlider::_PRODUCTION_CONSUMER_),
		                         value("_PRODUCTION_PRODUCTION_", CSlider::_PRODUCTION_PRODUCTION_),
		                         value("_PRODUCTION_SUPPLY_", CSlider::_PRODUCTION_SUPPLY_),
		                         value("_PRODUCTION_REINFORCEMENT_", CSlider::_PRODUCTION_REINFORCEMENT_),
		                         value("_PRODUCTION_UPGRADE_", CSlider::_PRODUCTION_UPGRADE_),
		                         value("_PRODUCTION_numof_", CSlider::_PRODUCTION_numof_),
		                         value("_LEADERSHIP_NCO_", CSlider::_LEADERSHIP_NCO_),
		                         value("_LEADERSHIP_DIPLOMACY_", CSlider::_LEADERSHIP_DIPLOMACY_),
		                         value("_LEADERSHIP_ESPIONAGE_", CSlider::_LEADERSHIP_ESPIONAGE_),
		                         value("_LEADERSHIP_RESEARCH_", CSlider::_LEADERSHIP_RESEARCH_),
		                         value("_LEADERSHIP_numof_", CSlider::_LEADERSHIP_numof_))]
			.def("GetNeeded", &GetSliderNeeded)
			.def("GetPercentage", &GetSliderPercentage))];
}
