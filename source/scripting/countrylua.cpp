// The scripts' view of countries: the country database's tag lookup, the country itself
// with its province lists, relations, resources and politics, and the
// the objects it hands out (its strategy, units, provinces, constructions, ministers,
// technologies, factions, sliders and pools). Countries live as long as the loaded game,
// so they cross as references; units and constructions cross as handles
// (scripting/provincelua.h). Every entry reads the game;
// none changes it (the scripts change the game through the commands their CAI posts).
// Lists cross as snapshot iterators: a loop walks the list as it was when it started.

#include "ai/aistrategy.h"
#include "country/country.h"
#include "country/countrytag.h"
#include "defs/flags.h"
#include "defs/modifier.h"
#include "defs/rule.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/traderoute.h"
#include "effects/activemission.h"
#include "gamestate/currentgamestate.h"
#include "country/construction.h"
#include "country/convoy.h"
#include "country/distributionsetting.h"
#include "defs/goodspool.h"
#include "map/building.h"
#include "map/province.h"
#include "politics/alignment.h"
#include "politics/faction.h"
#include "politics/government.h"
#include "politics/ideology.h"
#include "politics/laws.h"
#include "politics/ministers.h"
#include "politics/spypresence.h"
#include "politics/strategicwarfare.h"
#include "scripting/luaiterate.h"
#include "scripting/luavaluetypes.h"
#include "scripting/provincelua.h"
#include "technology/subunitdefinitions.h"
#include "technology/technology.h"
#include "technology/technologydatabase.h"
#include "technology/technologystatus.h"
#include "units/unit.h"

#include <lua.hpp>
#include <luabind/luabind.hpp>

#include <string>
#include <vector>

namespace
{
// The country of a tag; a script error for a tag that names none (the null tag's slot
// holds no real country).
const CCountry& CountryOf(const CCountryTag& tag, const char* function)
{
	const CCountry* country = tag.GetIndex() > 0 ? tag.GetCountry() : nullptr;
	if (country == nullptr)
		throw CScriptError(std::string("CCountry:") + function + ": no country " + tag.GetTag());
	return *country;
}

luabind::object IterateTags(lua_State* L, const CList<CCountryTag>& tags)
{
	return IterateScriptList(L, tags, [](lua_State* state, const CCountryTag& tag) { PushScriptValue(state, tag); });
}

luabind::object IterateProvinceIds(lua_State* L, const CList<int>& ids)
{
	return IterateScriptList(L, ids, [](lua_State* state, int id) { lua_pushinteger(state, id); });
}

// The country's lists: tags and province ids.
luabind::object GetOwnedProvinces(lua_State* L, CCountry& country)
{
	return IterateProvinceIds(L, country.GetOwnedProvinces());
}

luabind::object GetControlledProvinces(lua_State* L, CCountry& country)
{
	return IterateProvinceIds(L, country.GetControlledProvinces());
}

luabind::object GetCoreProvinces(lua_State* L, CCountry& country)
{
	return IterateProvinceIds(L, country.GetCoreProvinces());
}

luabind::object GetNeighbours(lua_State* L, const CCountry& country)
{
	return IterateTags(L, country.GetNeighbours());
}

luabind::object GetCurrentAtWarWith(lua_State* L, const CCountry& country)
{
	return IterateTags(L, country.GetCurrentAtWarWith());
}

luabind::object GetSpyingOnUs(lua_State* L, const CCountry& country)
{
	return IterateTags(L, country.GetSpyingOnUs());
}

luabind::object GetAllies(lua_State* L, const CCountry& country)
{
	return IterateTags(L, country.GetAllies());
}

luabind::object GetVassals(lua_State* L, const CCountry& country)
{
	return IterateTags(L, country.GetVassals());
}

// One status per country index; the missing ones end the loop as a null element does.
luabind::object GetDiplomacy(lua_State* L, const CCountry& country)
{
	const CCountryTag holder = country.GetTag();
	return IterateScriptList(L, country.GetDiplomacy(), [&holder](lua_State* state, const CDiplomacyStatus* status) {
		if (status == nullptr)
			lua_pushnil(state);
		else
			PushScriptStatus(state, holder, status->GetTarget());
	});
}

// The entries that take a tag where the country keeps a table by index.
bool IsNeighbour(const CCountry& country, const CCountryTag& tag)
{
	return tag.GetIndex() > 0 && country.IsNeighbour(tag.GetIndex());
}

// A handle that finds the status again by the two tags (nil when there is none).
luabind::object GetRelation(lua_State* L, const CCountry& country, const CCountryTag& tag)
{
	PushScriptStatus(L, country.GetTag(), tag);
	luabind::object value(luabind::from_stack(L, -1));
	lua_pop(L, 1);
	return value;
}

CFixedPoint GetDiplomaticDistance(const CCountry& country, const CCountryTag& tag)
{
	return country.GetDiplomaticDistance(CountryOf(tag, "GetDiplomaticDistance"));
}

bool GetAreActingCapitalsOnSameContinent(const CCountry& country, const CCountry& other)
{
	return country.GetAreActingCapitalsOnSameContinent(other);
}

CRule* GetRules(CCountry& country)
{
	return const_cast<CRule*>(&country.GetRules());
}

CModifier* GetGlobalModifier(CCountry& country)
{
	return const_cast<CModifier*>(&country.GetGlobalModifier());
}

CGovernment* GetGovernment(const CCountry& country)
{
	return const_cast<CGovernment*>(country.GetGovernment());
}

// The law in force, as the same kept reference for the same law every time (laws are
// the database's records).
luabind::object GetLaw(lua_State* L, const CCountry& country, const CLawGroup& group)
{
	static const char key = 0;
	CLaw* law = const_cast<CLaw*>(country.GetLaw(group.GetIndex()));
	return KeptScriptReference(L, &key, law != nullptr ? law->GetIndex() : 0, law);
}

CFlags* GetFlags(CCountry& country)
{
	return &country.GetFlags();
}

CVariables* GetVariables(CCountry& country)
{
	return &country.GetVariables();
}

CIdeologyData* GetPopularity(CCountry& country)
{
	return &country.AccessIdeologyPopularity();
}

CIdeologyData* GetOrganization(CCountry& country)
{
	return &country.AccessIdeologyOrganization();
}

CCountryTag GetCountryTag(const CCountry& country)
{
	return country.GetTag();
}

CCountryTag GetOverlord(const CCountry& country)
{
	return country.GetOverlord();
}

CCountryTag GetHighestThreat(const CCountry& country)
{
	return country.GetHighestThreat();
}

// The goods categories are the pool's seven.
int GoodsOf(int goods, const char* function)
{
	if (goods < 0 || goods >= 7)
		throw CScriptError(std::string("CCountry:") + function + ": no goods category " + std::to_string(goods));
	return goods;
}

CFixedPoint GetDailyNeed(const CCountry& country, int goods)
{
	return country.GetDailyNeed(GoodsOf(goods, "GetDailyNeed"));
}

CFixedPoint GetDailyExpense(const CCountry& country, int goods)
{
	return country.GetDailyExpense(GoodsOf(goods, "GetDailyExpense"));
}

CFixedPoint GetDailyIncome(const CCountry& country, int goods)
{
	return country.GetDailyIncome(GoodsOf(goods, "GetDailyIncome"));
}

CFixedPoint GetDailyBalance(const CCountry& country, int goods)
{
	return country.GetDailyBalance(GoodsOf(goods, "GetDailyBalance"));
}

CFixedPoint GetICPart(const CCountry& country, int category)
{
	if (category < 0 || category >= 5)
		throw CScriptError("CCountry:GetICPart: no production category " + std::to_string(category));
	return country.GetICPart(category);
}

// The tag of the first three letters; the null tag when no country bears them. Letters
// outside ASCII cannot be a tag's.
CCountryTag GetTagOfText(const char* text)
{
	if (text == nullptr)
		return CCountryTag();
	std::string letters(text);
	if (letters.size() > 3)
		letters.resize(3);
	for (const char letter : letters)
		if (static_cast<unsigned char>(letter) >= 0x80)
			throw CScriptError("CCountryDataBase.GetTag: a tag is three ASCII letters");
	return CCountryDataBase::GetInstance().FindTag(CString(letters.c_str()));
}

// The objects the country hands out ------------------------------------------------------

CAIStrategy* GetStrategy(CCountry& country)
{
	return &country.GetAIStrategy();
}

CUnitList* GetUnits(CCountry& country)
{
	return &country.GetUnitList();
}

void PushUnit(lua_State* L, const CUnit* unit)
{
	PushScriptUnit(L, unit);
}

luabind::object GetUnitsIterator(lua_State* L, const CCountry& country)
{
	return IterateScriptList(L, country.GetUnits(), &PushUnit);
}

// The point crosses as a table {x = CFixedPoint, y = CFixedPoint}: its class is no
// script class of its own.
luabind::object GetAlignmentCord(lua_State* L, const CCountry& country)
{
	const CAlignment::SPoint& point = country.GetAlignmentCord();
	luabind::object table = luabind::newtable(L);
	table["x"] = point.x;
	table["y"] = point.y;
	return table;
}

CAlignment* GetAlignment(CCountry& country)
{
	return &country.GetAlignment();
}

CFaction* GetFaction(const CCountry& country)
{
	CFaction* faction = country.GetFaction();
	return faction != nullptr ? faction : &GetNullFaction();
}

CDistributionSetting* GetProductionDistributionAt(const CCountry& country, int index)
{
	const CDistributionSetting* setting = country.GetProductionDistributionAt(index);
	if (setting == nullptr)
		throw CScriptError("CCountry:GetProductionDistributionAt: no production category " + std::to_string(index));
	return const_cast<CDistributionSetting*>(setting);
}

CDistributionSetting* GetLeadershipDistributionAt(const CCountry& country, int index)
{
	const CDistributionSetting* setting = country.GetLeadershipDistributionAt(index);
	if (setting == nullptr)
		throw CScriptError("CCountry:GetLeadershipDistributionAt: no leadership category " + std::to_string(index));
	return const_cast<CDistributionSetting*>(setting);
}

// The figures the scripts read every day as plain numbers, the same as the wrapped
// values' Get() (a float widened): GetDailyBalance(goods):Get(), GetOfficerRatio():Get(),
// GetProductionDistributionAt(index):GetNeeded():Get() and the sliders' GetPercentage():Get().
// A wrapped value costs the script an object for the collector; a number costs nothing.
float GetDailyBalanceFloat(const CCountry& country, int goods)
{
	return country.GetDailyBalance(GoodsOf(goods, "GetDailyBalanceFloat")).Get();
}

float GetOfficerRatioFloat(const CCountry& country)
{
	return country.GetOfficerRatio().Get();
}

// The officers in stock, the officers the brigades need, and the most of the ratio
// between them that counts (officers beyond it add nothing to the units).
float GetOfficersFloat(const CCountry& country)
{
	return country.GetOfficers().Get();
}

int GetOfficersNeeded(const CCountry& country)
{
	return country.GetOfficersNeeded();
}

float GetMaxOfficerRatioFloat(const CCountry&)
{
	return static_cast<float>(CCountry::MAX_OFFICER_RATIO);
}

// The share, in percent, of the country's own provinces that others control: every
// owned province counts, one a slot of the state holds with another controller is held.
// The same figure as a script's count over GetOwnedProvinces, made without a value per
// province (the foreign minister asks it of every country at war and its enemies daily).
double GetOccupiedPercentFloat(const CCountry& country)
{
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	const CCountryTag& tag = country.GetTag();
	int owned = 0;
	int held = 0;
	for (int id : country.GetOwnedProvinces())
	{
		++owned;
		const CProvince* province = state != nullptr ? state->GetProvince(id) : nullptr;
		if (province != nullptr && !(province->GetController() == tag))
			++held;
	}
	return owned > 0 ? static_cast<double>(held) * 100.0 / static_cast<double>(owned) : 0.0;
}

// What the country's own units draw a day at their strength, of supplies or of fuel (fuel
// as if every unit moved), the full draw whatever the stock holds: the sum the daily draw
// asks of the network.
float GetUnitsDailyDrawFloat(const CCountry& country, int goods)
{
	if (goods != CGoodsPool::_SUPPLIES_ && goods != CGoodsPool::_FUEL_)
		throw CScriptError("CCountry:GetUnitsDailyDrawFloat: goods " + std::to_string(goods) + " is no supplies or fuel");
	int64_t total = 0;
	country.ForEachOwnUnit([&total, goods](const CUnit& unit) {
		CFixedPoint supplies;
		CFixedPoint fuel;
		unit.GetConsumption(supplies, fuel);
		total += (goods == CGoodsPool::_SUPPLIES_ ? supplies : fuel).GetRaw();
	});
	return static_cast<float>(static_cast<double>(total) / 1000.0);
}

// The supplies one IC on the supply slider makes a day (technology and modifiers
// counted).
float GetSuppliesPerICFloat(const CCountry& country)
{
	const auto* supply = dynamic_cast<const CDistributeSupply*>(
	    country.GetProductionDistributionAt(CDistributionSetting::_PRODUCTION_SUPPLY_));
	if (supply == nullptr)
		return 0.0f;
	return supply->GetSuppliesProduced(CFixedPoint64(1), CFixedPoint64(1)).Get();
}

float GetProductionNeededFloat(const CCountry& country, int index)
{
	const CDistributionSetting* setting = country.GetProductionDistributionAt(index);
	if (setting == nullptr)
		throw CScriptError("CCountry:GetProductionNeededFloat: no production category " + std::to_string(index));
	const CFixedPoint64 needed = setting->GetNeeded();
	return needed.Get();
}

float GetProductionShareFloat(const CCountry& country, int index)
{
	const CDistributionSetting* setting = country.GetProductionDistributionAt(index);
	if (setting == nullptr)
		throw CScriptError("CCountry:GetProductionShareFloat: no production category " + std::to_string(index));
	const CFixedPoint64 share = setting->GetPercentage();
	return share.Get();
}

float GetLeadershipShareFloat(const CCountry& country, int index)
{
	const CDistributionSetting* setting = country.GetLeadershipDistributionAt(index);
	if (setting == nullptr)
		throw CScriptError("CCountry:GetLeadershipShareFloat: no leadership category " + std::to_string(index));
	const CFixedPoint64 share = setting->GetPercentage();
	return share.Get();
}

CGoodsPool* GetPool(CCountry& country)
{
	return &country.GetPool();
}

CStrategicWarfare* GetStrategicWarfare(CCountry& country)
{
	return &country.GetStrategicWarfare();
}

void PushProvinceOfId(lua_State* L, int id)
{
	PushScriptProvince(L, CProvince::FindById(id));
}

luabind::object GetNavalBases(lua_State* L, CCountry& country)
{
	return IterateScriptList(L, country.GetNavalBases(), &PushProvinceOfId);
}

luabind::object GetAirBases(lua_State* L, CCountry& country)
{
	return IterateScriptList(L, country.GetAirBases(), &PushProvinceOfId);
}

CSpyPresence* GetSpyPresence(const CCountry& country, const CCountryTag& tag)
{
	return country.GetSpyPresence(tag.GetIndex());
}

CIdeology* GetRulingIdeology(const CCountry& country)
{
	return const_cast<CIdeology*>(country.GetRulingIdeology());
}

CFixedPoint GetAbility(const CCountry& country, const CTechnologyCategory& category)
{
	return country.GetAbility(category.GetIndex());
}

CTechnologyStatus* GetTechnologyStatus(CCountry& country)
{
	return &country.GetTechnologyStatus();
}

// Total leadership times the research slider, the product cut to thousandths, rounded to
// the nearest whole number.
int GetAllowedResearchSlots(const CCountry& country)
{
	const CDistributionSetting* research = country.GetLeadershipDistributionAt(3);
	if (research == nullptr)
		return 0;
	const CFixedPoint share = CDistributionSetting::Share(CFixedPoint64(country.GetTotalLeadership()), research->GetValue())
	                              .GetFixedPoint();
	return share.GetRounded();
}

int GetNumberOfCurrentResearch(const CCountry& country)
{
	return country.GetResearch().GetSize();
}

CLaw* GetLawFromIndex(const CCountry& country, int index)
{
	const int groups = CLawDataBase::GetInstance().GetNumberOfLawGroups();
	if (index < 0 || index >= groups)
		throw CScriptError("CCountry:GetLawFromIndex: no law group " + std::to_string(index) + " (0.." +
		                   std::to_string(groups - 1) + ")");
	return const_cast<CLaw*>(country.GetLaw(index));
}

// The candidate lists are refilled by the next call; the loop walks its own copy.
luabind::object GetPossibleLiberations(lua_State* L, CCountry& country)
{
	const CList<CCountryTag> snapshot(country.GetPossibleLiberations());
	return IterateTags(L, snapshot);
}

luabind::object GetPossiblePuppets(lua_State* L, CCountry& country)
{
	const CList<CCountryTag> snapshot(country.UpdatePossibleVassals());
	return IterateTags(L, snapshot);
}

luabind::object GetConvoys(lua_State* L, CCountry& country)
{
	// A convoy crosses by its id (Lua "CConvoy"): a convoy sunk meanwhile is a Lua error.
	return IterateScriptList(L, country.GetConvoys(), [](lua_State* state, CConvoy* convoy) {
		if (convoy == nullptr)
			lua_pushnil(state);
		else
			luabind::object(state, TScriptHandle<CConvoy>(convoy)).push(state);
	});
}

int GetTotalNeededTransports(const CCountry& country)
{
	return country.GetConvoyTransportCount();
}

int GetTransports(const CCountry& country)
{
	return country.GetIdleTransports();
}

int GetTotalNeededConvoyTransports(const CCountry& country)
{
	return country.GetNeededConvoyTransports();
}

int GetEscorts(const CCountry& country)
{
	return country.GetIdleEscorts();
}

// The goods statistics pools.
template <int Pool>
CGoodsPool* GetStatisticsPool(CCountry& country)
{
	return &country.GetGoodsPool(Pool);
}

CMinister* GetMinister(const CCountry& country, const CGovernmentPosition& position)
{
	return const_cast<CMinister*>(country.GetMinister(position.GetIndex()));
}

luabind::object GetCurrentResearch(lua_State* L, const CCountry& country)
{
	const CTechnologyDataBase& technologies = CTechnologyDataBase::GetInstance();
	return IterateScriptList(L, country.GetResearch(), [&technologies](lua_State* state, int index) {
		if (index < 0 || index >= technologies.GetNumberOfTechnologies())
			lua_pushnil(state);
		else
			luabind::object(state, &technologies.GetTechnologyByIndex(index)).push(state);
	});
}

luabind::object GetConstructions(lua_State* L, const CCountry& country)
{
	return IterateScriptList(L, country.GetConstructionsConst(),
	                      [](lua_State* state, const CConstruction* construction) { PushScriptConstruction(state, construction); });
}

luabind::object GetPossibleMinisters(lua_State* L, const CCountry& country)
{
	return IterateScriptList(L, country.GetPossibleMinisters(), &PushScriptReference<CMinister>);
}

luabind::object GetHistoricalMinisters(lua_State* L, const CCountry& country)
{
	return IterateScriptList(L, country.GetHistoricalMinisters(), &PushScriptReference<CMinister>);
}

luabind::object GetMinisters(lua_State* L, const CCountry& country)
{
	return IterateScriptList(L, country.GetMinisters(), &PushScriptReference<CMinister>);
}

float AICalculateExpense(const CCountry& country, int goods)
{
	return country.AICalculateExpense(GoodsOf(goods, "AICalculateExpense"));
}

// The routes are refilled by the next call; the loop walks its own copy.
luabind::object AIGetTradeRoutes(lua_State* L, CCountry& country)
{
	const std::vector<CTradeRoute*> snapshot(country.AIGetTradeRoutes());
	return IterateScriptList(L, snapshot, &PushScriptReference<CTradeRoute>);
}

// The active mission's name (empty for none) and the date it was taken: what the country
// AI weighs when it gives up a mission it has pursued too long.
std::string GetActiveMissionName(const CCountry& country)
{
	const CActiveMission& mission = country.GetActiveMission();
	return mission.IsActive() ? std::string(mission.GetName().GetCharPtr()) : std::string();
}
CKyvDate GetActiveMissionStartDate(const CCountry& country)
{
	return country.GetActiveMission().GetStartDate();
}
// The province the active mission aims at: 0 without a mission or for a mission whose
// target is a country. The foreign minister fights for it when the mission is a claim.
int GetActiveMissionProvince(const CCountry& country)
{
	const CActiveMission& mission = country.GetActiveMission();
	return mission.IsActive() ? mission.GetScope()._nProvince : 0;
}
}  // namespace

void RegisterCountryScriptClasses(lua_State* L)
{
	using luabind::class_;
	luabind::module(L)[(
		class_<CCountryDataBase>("CCountryDataBase")
			.scope[luabind::def("GetTag", &GetTagOfText)],
		class_<CCountry>("CCountry")
			.def("Exists", &CCountry::Exists)
			.def("GetCountryTag", &GetCountryTag)
			.def("GetOwnedProvinces", &GetOwnedProvinces)
			.def("GetControlledProvinces", &GetControlledProvinces)
			.def("GetCoreProvinces", &GetCoreProvinces)
			.def("GetDissent", &CCountry::GetDissent)
			.def("GetNationalUnity", &CCountry::GetNationalUnity)
			.def("GetDailyNeed", &GetDailyNeed)
			.def("GetDailyExpense", &GetDailyExpense)
			.def("GetDailyIncome", &GetDailyIncome)
			.def("GetDailyBalance", &GetDailyBalance)
			.def("GetDailyBalanceFloat", &GetDailyBalanceFloat)
			.def("GetOfficerRatio", &CCountry::GetOfficerRatio)
			.def("GetOfficerRatioFloat", &GetOfficerRatioFloat)
			.def("GetOfficersFloat", &GetOfficersFloat)
			.def("GetOfficersNeeded", &GetOfficersNeeded)
			.def("GetMaxOfficerRatioFloat", &GetMaxOfficerRatioFloat)
			.def("GetUnitsDailyDrawFloat", &GetUnitsDailyDrawFloat)
			.def("GetOccupiedPercentFloat", &GetOccupiedPercentFloat)
			.def("GetSuppliesPerICFloat", &GetSuppliesPerICFloat)
			.def("GetActiveMissionName", &GetActiveMissionName)
			.def("GetActiveMissionStartDate", &GetActiveMissionStartDate)
			.def("GetActiveMissionProvince", &GetActiveMissionProvince)
			.def("GetDiplomaticInfluence", &CCountry::GetDiplomaticInfluence)
			.def("IsNeighbour", &IsNeighbour)
			.def("GetNeighbours", &GetNeighbours)
			.def("GetCurrentAtWarWith", &GetCurrentAtWarWith)
			.def("GetSpyingOnUs", &GetSpyingOnUs)
			.def("IsAtWar", &CCountry::IsAtWar)
			.def("IsEnemy", &CCountry::IsEnemy)
			.def("IsFriend", &CCountry::IsFriend)
			.def("GetManpower", &CCountry::GetManpower)
			.def("GetDiplomaticDistance", &GetDiplomaticDistance)
			.def("GetNumOfAllies", &CCountry::GetNumOfAllies)
			.def("GetAllies", &GetAllies)
			.def("GetCapital", &CCountry::GetCapital)
			.def("GetRules", &GetRules)
			.def("GetNumberOfControlledProvinces", &CCountry::GetNumberOfControlledProvinces)
			.def("GetNumberOfOwnedProvinces", &CCountry::GetNumberOfOwnedProvinces)
			.def("HasDiplomatEnroute", &CCountry::HasDiplomatEnroute)
			.def("GetRelation", &GetRelation)
			.def("HasFaction", &CCountry::HasFaction)
			.def("IsFactionLeader", &CCountry::IsFactionLeader)
			.def("GetGovernment", &GetGovernment)
			.def("IsMajor", &CCountry::IsMajor)
			.def("HasConstruction", &CCountry::HasConstruction)
			.def("GetTotalIC", &CCountry::GetTotalIC)
			.def("CalculateIsAllied", &CCountry::CalculateIsAllied)
			.def("GetAvailableIC", &CCountry::GetAvailableIC)
			.def("GetUsedIC", &CCountry::GetUsedIC)
			.def("GetICPart", &GetICPart)
			.def("GetNumberOfFreeSpies", &CCountry::GetNumberOfFreeSpies)
			.def("AccessIdeologyPopularity", &GetPopularity)
			.def("AccessIdeologyOrganization", &GetOrganization)
			.def("IsGovernmentInExile", &CCountry::IsGovernmentInExile)
			.def("GetSurrenderLevel", &CCountry::GetSurrenderLevel)
			.def("GetGlobalModifier", &GetGlobalModifier)
			.def("GetLaw", &GetLaw)
			.def("IsMobilized", &CCountry::IsMobilized)
			.def("CanBreakNAPWith", &CCountry::CanBreakNAPWith)
			.def("GetTotalLeadership", &CCountry::GetTotalLeadership)
			.def("NeedConvoyToTradeWith", &CCountry::NeedConvoyToTradeWith)
			.def("GetMaxNeutralityForWarWith", &CCountry::GetMaxNeutralityForWarWith)
			.def("GetNumOfPorts", &CCountry::GetNumOfPorts)
			.def("GetNumOfAirfields", &CCountry::GetNumOfAirfields)
			.def("GetDiplomacy", &GetDiplomacy)
			.def("GetOverlord", &GetOverlord)
			.def("GetVassals", &GetVassals)
			.def("GetMaxIC", &CCountry::GetMaxIC)
			.def("GetNeutrality", &CCountry::GetNeutrality)
			.def("GetEffectiveNeutrality", &CCountry::GetEffectiveNeutrality)
			.def("GetHighestThreat", &GetHighestThreat)
			.def("IsSubject", &CCountry::IsSubject)
			.def("IsPuppet", &CCountry::IsPuppet)
			.def("CalcDesperation", &CCountry::CalcDesperation)
			.def("CalculateReinforcementMultiplier", &CCountry::CalculateReinforcementMultiplier)
			.def("CalculateNumberOfActiveInfluences", &CCountry::CalculateNumberOfActiveInfluences)
			.def("GetFlags", &GetFlags)
			.def("GetVariables", &GetVariables)
			.def("HasIncomingTradeOffer", &CCountry::HasIncomingTradeOffer)
			.def("GetAreActingCapitalsOnSameContinent", &GetAreActingCapitalsOnSameContinent)
			.def("GetStrategy", &GetStrategy)
			.def("GetUnits", &GetUnits)
			.def("GetUnitsIterator", &GetUnitsIterator)
			.def("GetAlignmentCord", &GetAlignmentCord)
			.def("GetAlignment", &GetAlignment)
			.def("GetActingCapitalLocation", &CCountry::GetActingCapitalLocation)
			.def("GetCapitalLocation", &CCountry::GetCapitalLocation)
			.def("GetFaction", &GetFaction)
			.def("GetProductionDistributionAt", &GetProductionDistributionAt)
			.def("GetLeadershipDistributionAt", &GetLeadershipDistributionAt)
			.def("GetProductionNeededFloat", &GetProductionNeededFloat)
			.def("GetProductionShareFloat", &GetProductionShareFloat)
			.def("GetLeadershipShareFloat", &GetLeadershipShareFloat)
			.def("GetPool", &GetPool)
			.def("GetBuildCostMP", &CCountry::GetBuildCostMP)
			.def("GetBuildCostIC", &CCountry::GetBuildCostIC)
			.def("GetBuildTime", &CCountry::GetBuildTime)
			.def("GetBuildCost", &CCountry::GetBuildCost)
			.def("IsBuildingAllowed", &CCountry::IsBuildingAllowed)
			.def("GetStrategicWarfare", &GetStrategicWarfare)
			.def("GetNavalBases", &GetNavalBases)
			.def("GetAirBases", &GetAirBases)
			.def("GetSpyPresence", &GetSpyPresence)
			.def("GetRulingIdeology", &GetRulingIdeology)
			.def("GetAbility", &GetAbility)
			.def("GetTechnologyStatus", &GetTechnologyStatus)
			.def("GetAllowedResearchSlots", &GetAllowedResearchSlots)
			.def("GetNumberOfCurrentResearch", &GetNumberOfCurrentResearch)
			.def("GetLawFromIndex", &GetLawFromIndex)
			.def("MayLiberateCountries", &CCountry::MayLiberateCountries)
			.def("GetPossibleLiberations", &GetPossibleLiberations)
			.def("CanCreatePuppet", &CCountry::CanCreatePuppet)
			.def("GetPossiblePuppets", &GetPossiblePuppets)
			.def("GetConvoyBuildCost", &CCountry::GetConvoyBuildCost)
			.def("GetConvoyBuildTime", &CCountry::GetConvoyBuildTime)
			.def("GetEscortBuildCost", &CCountry::GetEscortBuildCost)
			.def("GetEscortBuildTime", &CCountry::GetEscortBuildTime)
			.def("GetConvoys", &GetConvoys)
			.def("GetTotalNeededTransports", &GetTotalNeededTransports)
			.def("GetTransports", &GetTransports)
			.def("GetTotalConvoyTransports", &CCountry::GetTotalConvoyTransports)
			.def("GetTotalNeededConvoyTransports", &GetTotalNeededConvoyTransports)
			.def("GetEscorts", &GetEscorts)
			.def("GetSupplyBalanceAverage", &CCountry::GetSupplyBalanceAverage)
			.def("GetMoneyBalanceAverage", &CCountry::GetMoneyBalanceAverage)
			.def("IsNeighbourToFactionHostile", &CCountry::IsNeighbourToFactionHostile)
			.def("HasNeighborInFaction", &CCountry::HasNeighborInFaction)
			.def("HasExtraManpowerLeft", &CCountry::HasExtraManpowerLeft)
			.def("GetTotalProduced", &GetStatisticsPool<CCountry::POOL_TOTAL_PRODUCED>)
			.def("GetHomeProduced", &GetStatisticsPool<CCountry::POOL_HOME>)
			.def("GetConvoyedIn", &GetStatisticsPool<CCountry::POOL_CONVOYED_IN>)
			.def("GetConvoyedOut", &GetStatisticsPool<CCountry::POOL_CONVOYED_OUT>)
			.def("GetTradedAway", &GetStatisticsPool<CCountry::POOL_TRADED_AWAY>)
			.def("GetTradedFor", &GetStatisticsPool<CCountry::POOL_TRADED_FOR>)
			.def("GetTradedAwaySansAlliedSupply", &GetStatisticsPool<CCountry::POOL_TRADED_AWAY_SANS_ALLIED>)
			.def("GetTradedForSansAlliedSupply", &GetStatisticsPool<CCountry::POOL_TRADED_FOR_SANS_ALLIED>)
			.def("GetMinister", &GetMinister)
			.def("GetTotalCoreBuildingLevels", &CCountry::GetTotalCoreBuildingLevels)
			.def("GetCurrentResearch", &GetCurrentResearch)
			.def("GetConstructions", &GetConstructions)
			.def("GetPossibleMinisters", &GetPossibleMinisters)
			.def("GetHistoricalMinisters", &GetHistoricalMinisters)
			.def("GetMinisters", &GetMinisters)
			.def("AICalculateExpense", &AICalculateExpense)
			.def("AIGetTradeRoutes", &AIGetTradeRoutes))];
}
