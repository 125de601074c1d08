// Unit orders on the standard large world (10,000 provinces, 150 countries, generated
// once per run): 5,000 divisions of 3 brigades, half of them on move orders towards a
// province of their country seven places further down its list, half on support attack
// orders into a neighbouring province of their own where a land combat is fought. The
// paths are found before the measurement (the move orders at their start, the support
// attacks in the warm-up hour).
//   - one game hour of every unit's order (CUnit::RunOrderHour): budget 0.5 ms, and no
//     allocation after warm-up.
// And 2,000 air groups of 2 tactical bomber wings, based in a province of their country:
// half on air convoy raids, half on air superiority patrols over up to four sea provinces
// off their coastal base, all under way (paths found in the warm-up hours).
//   - one game hour of every air group's mission: budget 0.5 ms, no allocation after warm-up.
// The heap allocations and the game random draws per hour are printed beside the time.

#include "../tests/common/allocationcounter.h"
#include "combat/combat.h"
#include "core/random.h"
#include "country/country.h"
#include "defs/directorysettings.h"
#include "files/keywords.h"
#include "gamestate/currentgamestate.h"
#include "generatedgame.h"
#include "map/pathfind.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "map/unitbaseprovince.h"
#include "orders/airmissions.h"
#include "orders/order.h"
#include "silentlog.h"
#include "units/subunit.h"
#include "units/subunitdefinitions.h"
#include "units/unit.h"

#include "generatedunits.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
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

struct SOrderedArmies
{
	std::vector<CUnit*> m_Units;
	std::vector<std::unique_ptr<CCombat>> m_Combats;
	int m_Moving = 0;
	int m_Supporting = 0;

	~SOrderedArmies()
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
bool RaiseOrderedArmies(SOrderedArmies& armies)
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
			armies.m_Moving += unit->IsMoving() ? 1 : 0;
		}
		else if (CProvince* target = OwnNeighbour(*home))
		{
			if (!target->HasCombatOfType(CCombat::LAND))
			{
				armies.m_Combats.push_back(std::make_unique<CCombat>(CCombat::LAND, target->GetId()));
				target->AddCombat(armies.m_Combats.back().get());
			}
			unit->SetOrder(CreateCommandedOrder(unit, supportType, target->GetId(), settings));
			++armies.m_Supporting;
		}
	}
	return true;
}

void OrdersHour(const SOrderedArmies& armies)
{
	for (CUnit* unit : armies.m_Units)
		unit->RunOrderHour();
}

// The measured hour, by a name of its own so that an instruction count can be limited to
// it (valgrind --toggle-collect='*MeasuredOrdersHour*').
__attribute__((noinline)) void MeasuredOrdersHour(const SOrderedArmies& armies)
{
	OrdersHour(armies);
}

void BM_OrdersHourly(benchmark::State& state)
{
	CSilentLog silent;
	{
		std::unique_ptr<CLoadedGame> game = StartGeneratedGame(state);
		if (!game)
			return;
		SOrderedArmies armies;
		if (!RaiseOrderedArmies(armies))
		{
			state.SkipWithError("no \"infantry_brigade\" type or no country with land to raise divisions in");
			return;
		}
		// Warm-up: the support attacks find their paths in the first hour.
		for (int warmUp = 0; warmUp < 3; ++warmUp)
			OrdersHour(armies);
		uint64_t allocations = 0;
		int64_t draws = 0;
		int64_t hours = 0;
		for (auto _ : state)
		{
			const uint64_t before = GetAllocationCount();
			const int64_t drawsBefore = GetGameRandomCount();
			MeasuredOrdersHour(armies);
			allocations += GetAllocationCount() - before;
			draws += GetGameRandomCount() - drawsBefore;
			++hours;
		}
		int real = 0;
		int moving = 0;
		for (const CUnit* unit : armies.m_Units)
		{
			real += unit->GetOrder()->IsReal() ? 1 : 0;
			moving += unit->IsMoving() ? 1 : 0;
		}
		state.counters["units"] = static_cast<double>(armies.m_Units.size());
		state.counters["move"] = armies.m_Moving;
		state.counters["support"] = armies.m_Supporting;
		state.counters["real orders"] = real;
		state.counters["moving"] = moving;
		state.counters["allocs/h"] = hours ? static_cast<double>(allocations) / static_cast<double>(hours) : 0.0;
		state.counters["draws/h"] = hours ? static_cast<double>(draws) / static_cast<double>(hours) : 0.0;
	}
	GetCurrentGameState()->SetWorld(nullptr);
	DestroyCurrentGameState();
}
constexpr int AIR_UNIT_COUNT = 2000;
constexpr int WINGS_PER_AIR_UNIT = 2;
constexpr int AIR_AREA_SIZE = 4;

struct SAirGroups
{
	std::vector<CUnit*> m_Units;
	int m_Raids = 0;
	int m_Patrols = 0;
};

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

bool RaiseAirGroups(SAirGroups& groups)
{
	FindBrigadeType();  // loads the types of data/ when the world has none
	const CSubUnitDefinition* bomber = GetSubUnitDataBase().FindByKey(CString("tactical_bomber"));
	if (bomber == nullptr)
		return false;
	// The coastal provinces of every country, each with its sea area.
	std::vector<CCountry*> countries;
	std::vector<std::vector<std::pair<CProvince*, std::vector<int>>>> coasts;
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
			countries.push_back(country);
			coasts.push_back(std::move(own));
		}
	}
	if (countries.empty())
		return false;
	const int raidType = GetOrAddKeywordId("air_convoy_raid");
	const int patrolType = GetOrAddKeywordId("air_superiority");
	for (int n = 0; static_cast<int>(groups.m_Units.size()) < AIR_UNIT_COUNT; ++n)
	{
		const size_t at = static_cast<size_t>(n) % countries.size();
		const size_t round = static_cast<size_t>(n) / countries.size();
		const auto& [home, area] = coasts[at][round % coasts[at].size()];
		auto* unit = new CAir();
		unit->AssignNewId();
		countries[at]->AddUnit(unit);
		for (int wing = 0; wing < WINGS_PER_AIR_UNIT; ++wing)
		{
			std::unique_ptr<CSubUnit> subUnit = CSubUnit::CreateFor(*bomber);
			subUnit->SetDefinition(*bomber);
			subUnit->AssignNewId();
			// Full strength and organisation: ready to fly.
			subUnit->SetStrength(bomber->GetMaxStrength());
			subUnit->SetOrganisation(bomber->GetDefaultOrganisation());
			unit->AddSubUnit(subUnit.release());
		}
		unit->RecalculateCombinedDefinition();
		unit->SetLocation(home);
		unit->JoinBase(home->GetAirBaseUnits());
		SOrderSettings settings;
		settings.m_StartDate = GetCurrentGameState()->GetCurrentDate();
		settings.m_EndDate = settings.m_StartDate;
		settings.m_EndDate.AddHours(24 * 365);
		settings.m_Stance = COrder::STANCE_PASSIVE;
		settings.m_Area = area;
		const bool raid = n % 2 == 0;
		unit->SetOrder(CreateCommandedOrder(unit, raid ? raidType : patrolType, home->GetId(), settings));
		(raid ? groups.m_Raids : groups.m_Patrols) += 1;
		groups.m_Units.push_back(unit);
	}
	return true;
}

void AirOrdersHour(const SAirGroups& groups)
{
	for (CUnit* unit : groups.m_Units)
		unit->RunOrderHour();
}

// The measured hour, by a name of its own (valgrind --toggle-collect='*MeasuredAirOrdersHour*').
__attribute__((noinline)) void MeasuredAirOrdersHour(const SAirGroups& groups)
{
	AirOrdersHour(groups);
}

void BM_AirOrdersHourly(benchmark::State& state)
{
	CSilentLog silent;
	{
		std::unique_ptr<CLoadedGame> game = StartGeneratedGame(state);
		if (!game)
			return;
		SAirGroups groups;
		if (!RaiseAirGroups(groups))
		{
			state.SkipWithError("no \"tactical_bomber\" type or no country with land to base air groups in");
			return;
		}
		// Warm-up: the raids choose their targets and find their paths.
		for (int warmUp = 0; warmUp < 3; ++warmUp)
			AirOrdersHour(groups);
		uint64_t allocations = 0;
		int64_t draws = 0;
		int64_t hours = 0;
		for (auto _ : state)
		{
			const uint64_t before = GetAllocationCount();
			const int64_t drawsBefore = GetGameRandomCount();
			MeasuredAirOrdersHour(groups);
			allocations += GetAllocationCount() - before;
			draws += GetGameRandomCount() - drawsBefore;
			++hours;
		}
		int real = 0;
		int moving = 0;
		for (const CUnit* unit : groups.m_Units)
		{
			real += unit->GetOrder()->IsReal() ? 1 : 0;
			moving += unit->IsMoving() ? 1 : 0;
		}
		state.counters["units"] = static_cast<double>(groups.m_Units.size());
		state.counters["raids"] = groups.m_Raids;
		state.counters["patrols"] = groups.m_Patrols;
		state.counters["real orders"] = real;
		state.counters["moving"] = moving;
		state.counters["allocs/h"] = hours ? static_cast<double>(allocations) / static_cast<double>(hours) : 0.0;
		state.counters["draws/h"] = hours ? static_cast<double>(draws) / static_cast<double>(hours) : 0.0;
	}
	GetCurrentGameState()->SetWorld(nullptr);
	DestroyCurrentGameState();
}
}  // namespace

BENCHMARK(BM_OrdersHourly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AirOrdersHourly)->Unit(benchmark::kMicrosecond);
