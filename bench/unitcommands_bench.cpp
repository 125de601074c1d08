// The unit and leader commands on the generated world: microseconds per command from
// post to execution (the command made, written in the stream's binary form, made again
// by the registry from its type, read, checked and carried out), one figure per family,
// with moves that search no path; and microseconds per move with each of the three path
// finders, for routes of 20 to 60 provinces through countries that give military access.

#include "commands/hierarchycommands.h"
#include "commands/leadercommands.h"
#include "commands/transfercommands.h"
#include "commands/unitcommands.h"
#include "country/country.h"
#include "files/blob.h"
#include "generatedgame.h"
#include "generatedunits.h"
#include "diplomacy/diplomacystatus.h"
#include "map/pathfind.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "net/command.h"
#include "silentlog.h"
#include "units/leader.h"
#include "units/subunit.h"
#include "units/unit.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace
{
// The command as it arrives from another machine: serialised, made again by the
// registry, read; then checked and, when valid, carried out.
bool RoundTrip(const CCommand& command)
{
	CBlob bytes;
	command.Serialise(bytes);
	std::unique_ptr<CCommand> read(ReadCommandFromBlob(bytes, CString("bench")));
	if (read == nullptr || !read->IsValid())
		return false;
	read->Execute();
	return true;
}

// The first country with enough land, with a corps over two divisions of two brigades
// each, all in its first land province.
struct SForces
{
	CCountry* country = nullptr;
	std::vector<CProvince*> land;
	CUnit* corps = nullptr;
	CUnit* first = nullptr;
	CUnit* second = nullptr;
	CLeader* general = nullptr;
};

SForces RaiseForces()
{
	SForces forces;
	const CSubUnitDefinition* brigade = FindBrigadeType();
	if (brigade == nullptr)
		return forces;
	for (CCountry* country : GetCurrentGameState()->GetCountries())
	{
		if (country == nullptr || country->GetTag().IsRebel())
			continue;
		std::vector<CProvince*> land = LandProvincesOf(*country);
		if (land.size() < 40)
			continue;
		forces.country = country;
		forces.land = land;
		break;
	}
	if (forces.country == nullptr)
		return forces;
	CCountry& country = *forces.country;
	forces.corps = RaiseUnit<CArmy>(country, *brigade, 1);
	forces.corps->SetCommandLevel(CUnit::LEVEL_CORPS);
	forces.first = RaiseUnit<CArmy>(country, *brigade, 2);
	forces.second = RaiseUnit<CArmy>(country, *brigade, 2);
	for (CUnit* unit : {forces.corps, forces.first, forces.second})
	{
		unit->SetName(CString("bench unit"));
		unit->SetLocation(forces.land[0]);
	}
	forces.first->AttachTo(forces.corps);
	auto* general = new CLeader();
	general->AssignLeaderId();
	general->SetCountry(country.GetTag());
	general->SetType(CLeader::TYPE_LAND);
	general->SetRank(2);
	general->SetName(CString("Bench General"));
	country.AddToAllLeaders(general);
	country.AddLeader(general, false);
	forces.general = general;
	return forces;
}

// Runs the rounds of a family: every round posts each of the commands the maker gives.
void MeasureFamily(benchmark::State& state, const std::function<std::vector<std::unique_ptr<CCommand>>(SForces&)>& make)
{
	CSilentLog silent;
	{
		std::unique_ptr<CLoadedGame> game = StartGeneratedGame(state);
		if (!game)
			return;
		SForces forces = RaiseForces();
		if (forces.country == nullptr)
		{
			state.SkipWithError("no country with 40 land provinces, or no brigade type");
			return;
		}
		int64_t commands = 0;
		int64_t refused = 0;
		for (auto _ : state)
		{
			for (const std::unique_ptr<CCommand>& command : make(forces))
			{
				if (!RoundTrip(*command))
					++refused;
				++commands;
			}
		}
		state.counters["us/command"] = benchmark::Counter(static_cast<double>(commands) / 1e6,
		                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
		state.counters["refused"] = static_cast<double>(refused);
	}
	GetCurrentGameState()->SetWorld(nullptr);
	DestroyCurrentGameState();
}

std::vector<std::unique_ptr<CCommand>> Commands(std::initializer_list<CCommand*> commands)
{
	std::vector<std::unique_ptr<CCommand>> list;
	for (CCommand* command : commands)
		list.emplace_back(command);
	return list;
}

void BM_UnitCommandsMove(benchmark::State& state)
{
	// A move to where the unit stands finds the empty path at once: the command's own work.
	MeasureFamily(state, [](SForces& forces) {
		return Commands({new CMoveCommand(forces.second, forces.second->GetLocation(), true),
		                 new CCancelMovementCommand(forces.second)});
	});
}

void BM_UnitCommandsHierarchy(benchmark::State& state)
{
	MeasureFamily(state, [](SForces& forces) {
		return Commands({new CAttachUnitCommand(forces.second, forces.corps), new CDetachUnitCommand(forces.second),
		                 new CSetCommandLevel(forces.second, CUnit::LEVEL_CORPS),
		                 new CSetCommandLevel(forces.second, CUnit::LEVEL_DIVISION)});
	});
}

void BM_UnitCommandsTransfer(benchmark::State& state)
{
	// A brigade there and back again.
	MeasureFamily(state, [](SForces& forces) {
		CSubUnit* moving = forces.second->GetTailData();
		std::vector<std::unique_ptr<CCommand>> list;
		list.emplace_back(new CTransferSubUnitCommand(forces.first->GetId().GetType(), forces.first->GetId().GetId(),
		                                              moving, false));
		list.emplace_back(new CTransferSubUnitCommand(forces.second->GetId().GetType(), forces.second->GetId().GetId(),
		                                              moving, false));
		return list;
	});
}

void BM_UnitCommandsRename(benchmark::State& state)
{
	MeasureFamily(state, [](SForces& forces) {
		return Commands({new CRenameUnitCommand(forces.second, CString("bench unit")),
		                 new CRenameSubUnitCommand(forces.second->GetHeadData(), CString("bench brigade"))});
	});
}

void BM_UnitCommandsLeaders(benchmark::State& state)
{
	MeasureFamily(state, [](SForces& forces) {
		return Commands({new CAssignLeaderCommand(forces.corps, forces.general, true),
		                 new CAssignLeaderCommand(forces.corps, nullptr, true),
		                 new CPromoteLeaderCommand(forces.general, false), new CPromoteLeaderCommand(forces.general, true),
		                 new CToggleAutoAssignLeadersCommand(forces.country->GetTag())});
	});
}

// Moves along the longest routes the generated world's countries hold, with the finder
// the flags choose.
constexpr int MIN_ROUTE = 20;
void MeasureMoves(benchmark::State& state, bool safe, bool avoid)
{
	CSilentLog silent;
	{
		std::unique_ptr<CLoadedGame> game = StartGeneratedGame(state);
		if (!game)
			return;
		SForces forces = RaiseForces();
		if (forces.country == nullptr)
		{
			state.SkipWithError("no country with 40 land provinces, or no brigade type");
			return;
		}
		// Long searches: an army in the first land province of a country that has military
		// access through every other country (an army may enter no other country's land
		// without it), and goals anywhere on the map whose plain route is 20 to 60
		// provinces long, the routes of a war across several countries.
		struct SMove
		{
			CUnit* unit;
			int goal;
		};
		std::vector<SMove> goals;
		CList<int> path;
		CPathFind finder;
		const CSubUnitDefinition* brigade = FindBrigadeType();
		std::vector<CProvince*> world;
		for (CCountry* country : GetCurrentGameState()->GetCountries())
			if (country != nullptr && !country->GetTag().IsRebel())
				for (CProvince* province : LandProvincesOf(*country))
					world.push_back(province);
		int longest = 0;
		int movers = 0;
		for (CCountry* country : GetCurrentGameState()->GetCountries())
		{
			if (country == nullptr || country->GetTag().IsRebel() || goals.size() >= 16 || movers >= 4)
				continue;
			const std::vector<CProvince*> land = LandProvincesOf(*country);
			if (land.size() < 20)
				continue;
			++movers;
			for (CCountry* other : GetCurrentGameState()->GetCountries())
				if (other != nullptr && other != country)
				{
					if (CDiplomacyStatus* status = country->GetRelation(other->GetTag().GetIndex()))
						status->SetMilitaryAccess(true);
					if (CDiplomacyStatus* status = other->GetRelation(country->GetTag().GetIndex()))
						status->SetMilitaryAccess(true);
				}
			CUnit* army = RaiseUnit<CArmy>(*country, *brigade, 2);
			army->SetLocation(land[0]);
			int taken = 0;
			// Every 37th land province of the map: goals spread over it, found in a few
			// hundred searches.
			for (size_t i = static_cast<size_t>(country->GetTag().GetIndex()) % 37; i < world.size() && taken < 4; i += 37)
			{
				path.RemoveAll();
				if (!finder.FindPath(army, land[0], world[i], path))
					continue;
				longest = std::max(longest, path.GetSize());
				if (path.GetSize() >= MIN_ROUTE && path.GetSize() <= 60)
				{
					goals.push_back({army, world[i]->GetId()});
					++taken;
				}
			}
		}
		state.counters["longest route"] = static_cast<double>(longest);
		if (goals.empty())
		{
			state.SkipWithError("no route of 20 to 60 provinces");
			return;
		}
		int64_t moves = 0;
		int64_t steps = 0;
		for (auto _ : state)
			for (const SMove& entry : goals)
			{
				CMoveCommand move(entry.unit, entry.goal, true, safe, avoid);
				CBlob bytes;
				move.Serialise(bytes);
				std::unique_ptr<CCommand> read(ReadCommandFromBlob(bytes, CString("bench")));
				if (read->IsValid())
					read->Execute();
				steps += entry.unit->GetPath().GetSize();
				++moves;
			}
		state.counters["us/move"] =
			benchmark::Counter(static_cast<double>(moves) / 1e6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
		state.counters["goals"] = static_cast<double>(goals.size());
		state.counters["mean steps"] = moves > 0 ? static_cast<double>(steps) / static_cast<double>(moves) : 0.0;
	}
	GetCurrentGameState()->SetWorld(nullptr);
	DestroyCurrentGameState();
}

void BM_MoveCommandPathFind(benchmark::State& state)
{
	MeasureMoves(state, false, false);
}
void BM_MoveCommandSafePathFind(benchmark::State& state)
{
	MeasureMoves(state, true, false);
}
void BM_MoveCommandVerySafePathFind(benchmark::State& state)
{
	MeasureMoves(state, false, true);
}
}  // namespace

BENCHMARK(BM_UnitCommandsMove)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UnitCommandsHierarchy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UnitCommandsTransfer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UnitCommandsRename)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UnitCommandsLeaders)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MoveCommandPathFind)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MoveCommandSafePathFind)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MoveCommandVerySafePathFind)->Unit(benchmark::kMicrosecond);
