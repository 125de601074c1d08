// The unit order commands on the generated world, each the whole way a command from
// another machine goes: posted (made), written to the wire's binary form, made again by
// the command factory and read, checked and carried out. One iteration runs one round of
// the family's commands, which leaves the game as it found it (a load and its unload, a
// flag toggled twice); the counter "us/command" is the figure the budget holds (20 µs).

#include "silentlog.h"
#include "generatedunits.h"
#include "generatedgame.h"


#include "commands/decisioncommands.h"
#include "commands/eventcommands.h"
#include "commands/ordercommands.h"
#include "commands/transportcommands.h"
#include "commands/upgradecommands.h"
#include "country/country.h"
#include "effects/decision.h"
#include "events/event.h"
#include "events/eventmanager.h"
#include "gamestate/currentgamestate.h"
#include "files/blob.h"
#include "files/keywords.h"
#include "net/command.h"
#include "units/subunit.h"
#include "technology/subunitdefinitions.h"
#include "units/unit.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <vector>

namespace
{
// A division of two infantry brigades and a fleet of a transport and a battleship raised
// for the first country that holds land (the generated world starts without units), both in
// one of its land provinces; null members when the types or the land are missing.
struct SForces
{
	CCountry* m_pCountry = nullptr;
	CUnit* m_pArmy = nullptr;
	CUnit* m_pFleet = nullptr;
	CSubUnit* m_pPrideShip = nullptr;
};

SForces RaiseForces()
{
	SForces forces;
	const CSubUnitDefinition* infantry = FindBrigadeType();
	const CSubUnitDefinition* transport = GetSubUnitDataBase().FindByKey(CString("transport_ship"));
	const CSubUnitDefinition* battleship = GetSubUnitDataBase().FindByKey(CString("battleship"));
	if (infantry == nullptr || transport == nullptr || battleship == nullptr)
		return forces;
	for (CCountry* country : GetCurrentGameState()->GetCountries())
	{
		const std::vector<CProvince*> land = country != nullptr ? LandProvincesOf(*country) : std::vector<CProvince*>();
		if (land.empty())
			continue;
		forces.m_pCountry = country;
		forces.m_pArmy = RaiseUnit<CArmy>(*country, *infantry, 2);
		forces.m_pFleet = RaiseUnit<CNavy>(*country, *transport, 1);
		std::unique_ptr<CSubUnit> ship = CSubUnit::CreateFor(*battleship);
		ship->SetDefinition(*battleship);
		ship->AssignNewId();
		forces.m_pPrideShip = ship.get();
		forces.m_pFleet->AddSubUnit(ship.release());
		for (CUnit* unit : {forces.m_pArmy, forces.m_pFleet})
		{
			RestoreSubUnits({unit});
			unit->RecalculateCombinedDefinition();
			unit->SetLocation(land.front());
		}
		return forces;
	}
	return forces;
}

// The round trip of one command; false when it was refused.
bool RoundTrip(const CCommand& posted, CBlob& bytes)
{
	bytes.Clear();
	posted.Serialise(bytes);
	std::unique_ptr<CCommand> received(ReadCommandFromBlob(bytes, CString("bench")));
	if (received == nullptr || !received->IsValid())
		return false;
	received->Execute();
	return true;
}

// Runs the family's round (the commands the maker gives, in order) per iteration.
void MeasureFamily(benchmark::State& state, const char* missing,
                   const std::function<bool(std::vector<std::unique_ptr<CCommand>>&)>& make)
{
	CSilentLog silent;
	{
		std::unique_ptr<CLoadedGame> game = StartGeneratedGame(state);
		if (!game)
			return;
		std::vector<std::unique_ptr<CCommand>> round;
		if (!make(round) || round.empty())
		{
			state.SkipWithError(missing);
			return;
		}
		CBlob bytes;
		for (const std::unique_ptr<CCommand>& command : round)
			if (!RoundTrip(*command, bytes))
			{
				state.SkipWithError("a command of the round was refused");
				return;
			}
		int64_t commands = 0;
		for (auto _ : state)
			for (const std::unique_ptr<CCommand>& command : round)
			{
				RoundTrip(*command, bytes);
				++commands;
			}
		state.counters["us/command"] =
			benchmark::Counter(static_cast<double>(commands) * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
	}
	GetCurrentGameState()->SetWorld(nullptr);
	DestroyCurrentGameState();
}

void BM_TransportCommands(benchmark::State& state)
{
	MeasureFamily(state, "no army with a fleet that can carry it", [](std::vector<std::unique_ptr<CCommand>>& round) {
		const SForces forces = RaiseForces();
		CUnit* division = forces.m_pArmy;
		CUnit* fleet = forces.m_pFleet;
		if (division == nullptr || fleet == nullptr)
			return false;
		round.emplace_back(new CLoadArmyCommand(division, fleet));
		round.emplace_back(new CUnloadArmyCommand(division));
		return true;
	});
}

void BM_OrderCommands(benchmark::State& state)
{
	MeasureFamily(state, "no army", [](std::vector<std::unique_ptr<CCommand>>& round) {
		CUnit* division = RaiseForces().m_pArmy;
		if (division == nullptr)
			return false;
		round.emplace_back(new CSetOrderCommand(division, GetOrAddKeywordId("none"), division->GetLocation(), CKyvDate(),
		                                        CKyvDate(), CID()));
		round.emplace_back(new CSetAIParamCommand(division, division->GetLocation(), division->GetLocation()));
		return true;
	});
}

void BM_UpgradeAndPrideCommands(benchmark::State& state)
{
	MeasureFamily(state, "no army or ship that may be the pride", [](std::vector<std::unique_ptr<CCommand>>& round) {
		const SForces forces = RaiseForces();
		CUnit* division = forces.m_pArmy;
		CSubUnit* battleship = forces.m_pPrideShip;
		if (division == nullptr || battleship == nullptr)
			return false;
		round.emplace_back(new CToggleReinforceCommand(division));
		round.emplace_back(new CToggleReinforceCommand(division));
		round.emplace_back(new CReinforceCommand({division}));
		round.emplace_back(new CMakePrideCommand(battleship));
		return true;
	});
}

void BM_DecisionCommand(benchmark::State& state)
{
	MeasureFamily(state, "no decision database", [](std::vector<std::unique_ptr<CCommand>>& round) {
		// A decision without conditions or effect: what is measured is the command's own
		// work (lookup, checks, news, recalculation, history entry).
		GetDecisionDataBase()->AddPolitical(CString("bench_decision"));
		CEventScope scope(11);
		const CCountry* country = RaiseForces().m_pCountry;
		if (country == nullptr)
			return false;
		scope._Country = country->GetTag();
		round.emplace_back(new CExecuteDecisionCommand(scope, CString("bench_decision")));
		return true;
	});
}

void BM_EventOptionCommand(benchmark::State& state)
{
	MeasureFamily(state, "no event with options", [](std::vector<std::unique_ptr<CCommand>>& round) {
		// One event of two options, loaded beside the world.
		const std::filesystem::path folder = GetGeneratedGame().root / "ordercommands_events";
		std::filesystem::create_directories(folder);
		std::ofstream(folder / "bench.txt") << "country_event = { id = 9001 title = \"EVT_BENCH_NAME\" desc = \"EVT_BENCH_DESC\"\n"
		                                       "  option = { name = \"EVT_BENCH_OPT\" } option = { name = \"EVT_BENCH_OPT\" } }\n";
		GetEventManager().Load(CString(folder.string().c_str()), CString(), 0);
		const CEvent* event = CEvent::Find(9001);
		const CCountry* country = RaiseForces().m_pCountry;
		if (event == nullptr || country == nullptr)
			return false;
		CEventScope scope(13);
		scope._Country = country->GetTag();
		round.emplace_back(new CSelectEventOptionCommand(*event, scope, 0));
		return true;
	});
}
}  // namespace

BENCHMARK(BM_TransportCommands)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OrderCommands)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UpgradeAndPrideCommands)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecisionCommand)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EventOptionCommand)->Unit(benchmark::kMicrosecond);
