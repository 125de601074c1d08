// Unit orders on the standard large world (10,000 provinces, 150 countries, generated
// once per run): 5,000 divisions of 3 brigades, half of them on move orders towards a
// province of their country seven places further down its list, half on support attack
// orders into a neighbouring province of their own where a land combat is fought. The
// paths are found before the measurement (the move orders at their start, the support
// attacks in the warm-up hour).
//   - one game hour of every unit's order (CUnit::RunOrderHour): budget 0.5 ms, and no
//     allocation after warm-up.
// And 2,000 fleets and air groups on missions, each based in a coastal province of its
// country (which gets a port with a naval base where it has none):
//   - 1,000 fleets of 2 destroyers, in turn on patrols, convoy raids and interceptions of
//     the sea zone their port opens on and escorts of a convoy from their port out over
//     that zone and the sea zones near it;
//   - 1,000 air groups of 2 tactical bomber wings, half on air convoy raids, half on air
//     superiority patrols over up to four sea provinces off their base;
//   all under way or waiting (paths found in the warm-up hours).
//   - one game hour of every fleet's and air group's mission: budget 0.5 ms, no
//     allocation after warm-up.
// The heap allocations and the game random draws per hour are printed beside the time.

#include "../tests/common/allocationcounter.h"
#include "combat/combat.h"
#include "core/random.h"
#include "country/country.h"
#include "country/convoy.h"
#include "defs/directorysettings.h"
#include "files/keywords.h"
#include "gamestate/currentgamestate.h"
#include "generatedgame.h"
#include "map/map.h"
#include "map/pathfind.h"
#include "map/province.h"
#include "map/provincebuilding.h"
#include "map/port.h"
#include "map/provincetemplate.h"
#include "map/unitbaseprovince.h"
#include "orders/airmissions.h"
#include "orders/navalmissions.h"
#include "orders/order.h"
#include "silentlog.h"
#include "units/subunit.h"
#include "technology/subunitdefinitions.h"
#include "units/unit.h"

#include "generatedunits.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

constexpr int UNIT_COUNT = 5000;
constexpr int SUB_UNITS_PER_UNIT = 3;
// A move order heads for the province this many places further down the country's list.
constexpr int TARGET_OFFSET = 7;

// A land neighbour of the province that the same country controls; null when none.
CProvince* OwnNeighbour(const CProvince& province)
{
	for (const SAdjacency& entry : province.GetTemplate()->GetAdjacencies())
	{
		CProvince* neighbour = CProvince::FindById(entry.province);
		if (neighbour != nullptr && neighbour != &province && neighbour->GetTemplate() != nullptr &&
		    neighbour->GetTemplate()->IsLand() && neighbour->GetController() == province.GetController())
			return neighbour;
	}
	return nullptr;
}

// The units of one benchmark, with what the bench made for their orders: land combats
// for the support attacks, convoys for the escorts; and the counts it prints.
struct SOrderedUnits
{
	std::vector<CUnit*> m_Units;
	std::vector<std::unique_ptr<CCombat>> m_Combats;
	std::vector<std::unique_ptr<CConvoy>> m_Convoys;
	std::map<std::string, int> m_Counts;

	~SOrderedUnits()
	{
		for (const std::unique_ptr<CCombat>& combat : m_Combats)
			if (CProvince* province = CProvince::FindById(combat->GetLocation()))
				province->RemoveCombat(combat.get());
	}
};

CUnit* RaiseDivision(CCountry& country, CProvince& home, const CSubUnitDefinition& brigade)
{
	auto* unit = new CArmy();
	unit->AssignNewId();
	country.AddUnit(unit);
	for (int at = 0; at < SUB_UNITS_PER_UNIT; ++at)
	{
		std::unique_ptr<CSubUnit> subUnit = CSubUnit::CreateFor(brigade);
		subUnit->SetDefinition(brigade);
		subUnit->AssignNewId();
		unit->AddSubUnit(subUnit.release());
	}
	unit->SetLocation(&home);
	return unit;
}

// Gives the countries their ordered divisions, in turn, until there are UNIT_COUNT.
bool RaiseOrderedArmies(SOrderedUnits& armies)
{
	const CSubUnitDefinition* brigade = FindBrigadeType();
	if (brigade == nullptr)
		return false;
	std::vector<CCountry*> countries;
	std::vector<std::vector<CProvince*>> lands;
	for (CCountry* country : GetCurrentGameState()->GetCountries())
		if (country != nullptr && !country->GetTag().IsRebel())
			if (std::vector<CProvince*> land = LandProvincesOf(*country); land.size() > TARGET_OFFSET)
			{
				countries.push_back(country);
				lands.push_back(std::move(land));
			}
	if (countries.empty())
		return false;
	SOrderSettings settings;
	settings.m_StartDate = GetCurrentGameState()->GetCurrentDate();
	settings.m_StartDate.AddHours(-1);
	settings.m_EndDate = settings.m_StartDate;
	const int moveType = GetOrAddKeywordId("move_order");
	const int supportType = GetOrAddKeywordId("support_attack");
	for (int n = 0; static_cast<int>(armies.m_Units.size()) < UNIT_COUNT; ++n)
	{
		const size_t at = static_cast<size_t>(n) % countries.size();
		const std::vector<CProvince*>& land = lands[at];
		const size_t round = static_cast<size_t>(n) / countries.size();
		CProvince* home = land[round % land.size()];
		CUnit* unit = RaiseDivision(*countries[at], *home, *brigade);
		armies.m_Units.push_back(unit);
		if (n % 2 == 0)
		{
			CProvince* target = land[(round + TARGET_OFFSET) % land.size()];
			unit->SetOrder(CreateCommandedOrder(unit, moveType, target->GetId(), settings));
			armies.m_Counts["move"] += unit->IsMoving() ? 1 : 0;
		}
		else if (CProvince* target = OwnNeighbour(*home))
		{
			if (!target->HasCombatOfType(CCombat::LAND))
			{
				armies.m_Combats.push_back(std::make_unique<CCombat>(CCombat::LAND, target->GetId()));
				target->AddCombat(armies.m_Combats.back().get());
			}
			unit->SetOrder(CreateCommandedOrder(unit, supportType, target->GetId(), settings));
			++armies.m_Counts["support"];
		}
	}
	return true;
}

constexpr int FLEET_COUNT = 1000;
constexpr int SHIPS_PER_FLEET = 2;
constexpr int AIR_UNIT_COUNT = 1000;
constexpr int WINGS_PER_AIR_UNIT = 2;
constexpr int AIR_AREA_SIZE = 4;
// The bench's convoys take ids from here on, above those of the world's own.
constexpr int FIRST_CONVOY_ID = 900000;

bool IsSea(const CProvince* province)
{
	return province != nullptr && province->GetTemplate() != nullptr && !province->GetTemplate()->IsLand();
}

// Up to AIR_AREA_SIZE sea provinces near a coastal province: its sea neighbours and
// theirs, in adjacency order.
std::vector<int> SeaAreaNear(const CProvince& coast)
{
	std::vector<int> area;
	for (size_t at = 0; at <= area.size() && area.size() < AIR_AREA_SIZE; ++at)
	{
		const CProvince* from = at == 0 ? &coast : CProvince::FindById(area[at - 1]);
		for (const SAdjacency& entry : from->GetTemplate()->GetAdjacencies())
		{
			const CProvince* neighbour = CProvince::FindById(entry.province);
			if (IsSea(neighbour) && std::find(area.begin(), area.end(), entry.province) == area.end() &&
			    area.size() < AIR_AREA_SIZE)
				area.push_back(entry.province);
		}
		if (area.empty())
			break;
	}
	return area;
}

// The coastal provinces of every country, each with the sea area off it; the countries
// without a coast are left out.
struct SCoasts
{
	std::vector<CCountry*> m_Countries;
	std::vector<std::vector<std::pair<CProvince*, std::vector<int>>>> m_Coasts;

	SCoasts()
	{
		for (CCountry* country : GetCurrentGameState()->GetCountries())
		{
			if (country == nullptr || country->GetTag().IsRebel())
				continue;
			std::vector<std::pair<CProvince*, std::vector<int>>> own;
			for (CProvince* province : LandProvincesOf(*country))
				if (std::vector<int> area = SeaAreaNear(*province); !area.empty())
					own.emplace_back(province, std::move(area));
			if (!own.empty())
			{
				m_Countries.push_back(country);
				m_Coasts.push_back(std::move(own));
			}
		}
	}
	// The n-th coast in turn over the countries.
	CCountry& CountryFor(int n) const { return *m_Countries[static_cast<size_t>(n) % m_Countries.size()]; }
	const std::pair<CProvince*, std::vector<int>>& CoastFor(int n) const
	{
		const auto& own = m_Coasts[static_cast<size_t>(n) % m_Countries.size()];
		return own[static_cast<size_t>(n) / m_Countries.size() % own.size()];
	}
};

// A port with a naval base on the first sea zone of the area, where the coast has none
// (every province of the world has its naval base building, at level 0 without a port).
void MakePort(CCountry& country, CProvince& coast, int seaZone)
{
	if (coast.GetPort() == nullptr)
	{
		CProvinceTemplate* provinceTemplate = CMap::GetInstance()->GetTemplate(coast.GetId());
		if (!provinceTemplate->HasPortSeaZone())
			provinceTemplate->SetPortSeaZone(seaZone);
		coast.CreatePort(provinceTemplate->GetPortSeaZone());
	}
	if (CProvinceBuilding* base = coast.GetNavalBase(); base != nullptr && !(base->GetCurrent() > CFixedPoint()))
	{
		base->SetMax(CFixedPoint(2));
		base->SetCurrent(CFixedPoint(2));
		country.GetNavalBases().AddTail(coast.GetId());
	}
}

SOrderSettings MissionSettings(const std::vector<int>& area)
{
	SOrderSettings settings;
	settings.m_StartDate = GetCurrentGameState()->GetCurrentDate();
	settings.m_EndDate = settings.m_StartDate;
	settings.m_EndDate.AddHours(24 * 365);
	settings.m_Stance = COrder::STANCE_PASSIVE;
	settings.m_Area = area;
	return settings;
}

bool RaiseFleets(const SCoasts& coasts, SOrderedUnits& fleets)
{
	const CSubUnitDefinition* destroyer = GetSubUnitDataBase().FindByKey(CString("destroyer"));
	if (destroyer == nullptr)
		return false;
	const int kinds[] = {GetOrAddKeywordId("patrol"), GetOrAddKeywordId("convoy_raid"), GetOrAddKeywordId("intercept"),
	                     GetOrAddKeywordId("convoy_escort")};
	const char* names[] = {"patrols", "raids", "interceptions", "escorts"};
	const CMap& map = *CMap::GetInstance();
	// A coast whose sea zone lies beyond a destroyer's range from the port (the odd lake of
	// the generated world) is passed over.
	for (int n = 0, at = 0; n < FLEET_COUNT && at < 100 * FLEET_COUNT; ++at)
	{
		CCountry& country = coasts.CountryFor(at);
		const auto& [home, area] = coasts.CoastFor(at);
		MakePort(country, *home, area.front());
		CUnitBase* base = home->GetNavalBaseUnits();
		// The missions are about the sea zone the port opens on.
		CProvince* sea = CProvince::FindById(home->GetPort()->GetSeaZone());
		if (base == nullptr || !IsSea(sea) || !(map.GetNavalDistance(home->GetId(), sea->GetId()) < destroyer->GetRange()))
			continue;
		CUnit* unit = RaiseUnit<CNavy>(country, *destroyer, SHIPS_PER_FLEET);
		RestoreSubUnits({unit});
		unit->RecalculateCombinedDefinition();
		unit->SetLocation(home);
		unit->JoinBase(base);
		const int kind = n % 4;
		if (kinds[kind] == GetOrAddKeywordId("convoy_escort"))
		{
			// A convoy of the fleet's country from its port out over the area.
			auto convoy = std::make_unique<CConvoy>(country.GetTag());
			convoy->SetReferenceId(FIRST_CONVOY_ID + n);
			std::vector<int> path{home->GetId(), sea->GetId()};
			for (int id : area)
				if (id != sea->GetId())
					path.push_back(id);
			convoy->SetRoute(path.front(), path.back());
			convoy->SetPath(path);
			auto* order = new CConvoyEscortOrder(unit, sea, convoy.get());
			order->SetStance(COrder::STANCE_PASSIVE);
			unit->SetOrder(order);
			fleets.m_Convoys.push_back(std::move(convoy));
		}
		else
			unit->SetOrder(CreateCommandedOrder(unit, kinds[kind], sea->GetId(), MissionSettings(area)));
		++fleets.m_Counts[names[kind]];
		fleets.m_Units.push_back(unit);
		++n;
	}
	return static_cast<int>(fleets.m_Units.size()) == FLEET_COUNT;
}

bool RaiseAirGroups(const SCoasts& coasts, SOrderedUnits& groups)
{
	const CSubUnitDefinition* bomber = GetSubUnitDataBase().FindByKey(CString("tactical_bomber"));
	if (bomber == nullptr)
		return false;
	const int raidType = GetOrAddKeywordId("air_convoy_raid");
	const int patrolType = GetOrAddKeywordId("air_superiority");
	for (int n = 0; n < AIR_UNIT_COUNT; ++n)
	{
		const auto& [home, area] = coasts.CoastFor(n);
		CUnit* unit = RaiseUnit<CAir>(coasts.CountryFor(n), *bomber, WINGS_PER_AIR_UNIT);
		// Full strength and organisation: ready to fly.
		RestoreSubUnits({unit});
		unit->RecalculateCombinedDefinition();
		unit->SetLocation(home);
		unit->JoinBase(home->GetAirBaseUnits());
		const bool raid = n % 2 == 0;
		unit->SetOrder(CreateCommandedOrder(unit, raid ? raidType : patrolType, home->GetId(), MissionSettings(area)));
		++groups.m_Counts[raid ? "air raids" : "air patrols"];
		groups.m_Units.push_back(unit);
	}
	return true;
}

bool RaiseFleetsAndAirGroups(SOrderedUnits& units)
{
	FindBrigadeType();  // loads the types of data/ when the world has none
	const SCoasts coasts;
	if (coasts.m_Countries.empty())
		return false;
	return RaiseFleets(coasts, units) && RaiseAirGroups(coasts, units);
}

void OrdersHour(const std::vector<CUnit*>& units)
{
	for (CUnit* unit : units)
		unit->RunOrderHour();
}

// The measured hour, by a name of its own so that an instruction count can be limited to
// it (valgrind --toggle-collect='*MeasuredOrdersHour*').
__attribute__((noinline)) void MeasuredOrdersHour(const std::vector<CUnit*>& units)
{
	OrdersHour(units);
}

// Starts the generated game, raises the units (`missing` is the reason to skip when that
// fails), gives them three warm-up hours, in which the orders find their paths, and
// measures one hour of their orders per iteration.
template <class TRaise>
void MeasureOrderHours(benchmark::State& state, const char* missing, TRaise raise)
{
	CSilentLog silent;
	{
		std::unique_ptr<CLoadedGame> game = StartGeneratedGame(state);
		if (!game)
			return;
		SOrderedUnits units;
		if (!raise(units))
		{
			state.SkipWithError(missing);
			return;
		}
		for (int warmUp = 0; warmUp < 24; ++warmUp)
			OrdersHour(units.m_Units);
		uint64_t allocations = 0;
		int64_t draws = 0;
		int64_t hours = 0;
		for (auto _ : state)
		{
			const uint64_t before = GetAllocationCount();
			const int64_t drawsBefore = GetGameRandomCount();
			MeasuredOrdersHour(units.m_Units);
			allocations += GetAllocationCount() - before;
			draws += GetGameRandomCount() - drawsBefore;
			++hours;
		}
		int real = 0;
		int moving = 0;
		for (const CUnit* unit : units.m_Units)
		{
			real += unit->GetOrder()->IsReal() ? 1 : 0;
			moving += unit->IsMoving() ? 1 : 0;
		}
		state.counters["units"] = static_cast<double>(units.m_Units.size());
		for (const auto& [name, count] : units.m_Counts)
			state.counters[name] = count;
		state.counters["real orders"] = real;
		state.counters["moving"] = moving;
		state.counters["allocs/h"] = hours ? static_cast<double>(allocations) / static_cast<double>(hours) : 0.0;
		state.counters["draws/h"] = hours ? static_cast<double>(draws) / static_cast<double>(hours) : 0.0;
	}
	GetCurrentGameState()->SetWorld(nullptr);
	DestroyCurrentGameState();
}

void BM_OrdersHourly(benchmark::State& state)
{
	MeasureOrderHours(state, "no \"infantry_brigade\" type or no country with land to raise divisions in",
	                  RaiseOrderedArmies);
}

void BM_FleetAndAirOrdersHourly(benchmark::State& state)
{
	MeasureOrderHours(state, "no \"destroyer\" or \"tactical_bomber\" type or no country with a coast",
	                  RaiseFleetsAndAirGroups);
}
}  // namespace

BENCHMARK(BM_OrdersHourly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FleetAndAirOrdersHourly)->Unit(benchmark::kMicrosecond);
