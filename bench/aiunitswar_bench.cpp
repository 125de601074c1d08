// The military AI at war on the standard large world (10,000 provinces, 150 countries;
// see generatedgame.h), every country the computer's, the hours driven as the headless
// run drives them (the tick posted through the session, then the AI queue worked off).
//   - BM_AIUnitsAtWarGameHours: every country at war with a land neighbour. One step is
//     one game day after a warm-up day, seven steps. The step's time is the time of every
//     AI unit update (CAIUnit::Process, outermost samples of the profile tree) per game
//     hour; the counters give the µs per call of each of the movers' passes below
//     ("us/ProcessAirUnits", ...) and the commands the computer players post per hour.
//     The time splits into two groups read off the samples inside CAIUnit::Process: the
//     movers (front, garrison and reserve movement, the garrison posts, the command
//     structure, sea transport, the air pass and the air and theatre wishes, airborne
//     operations, withdrawals, army checks, expeditionary forces; MOVER_SAMPLES) and the
//     planner (everything else: plans, operations area, force lists, fronts, HQs, air
//     bases, odds and attacks, the naval pass), counted as the rest.
//   - BM_FrontMovementGrowth/N: the same war; after a day, N divisions more join the HQ
//     of the largest country's theatre, spread over its land, and two days sort them into
//     its AI unit's force lists. One step is one full update of that AI unit alone; its
//     time is the µs per ProcessFrontMovement call in it, whose third pass grows with the
//     divisions it scans.
//   - BM_GameYearGeneratedWorld: a whole game year of the world as it starts (its own
//     wars), every country the computer's: seconds per game year, with the AI's share
//     (every CKyvAI::Update and the strategy work outside it).

#include "ai/kyvai.h"
#include "aimilitary/aiunit.h"
#include "commands/clockcommands.h"
#include "files/blob.h"
#include "country/country.h"
#include "diplomacy/war.h"
#include "gamestate/currentgamestate.h"
#include "generatedgame.h"
#include "generatedunits.h"
#include "ingame/kyvidler.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "map/theatre.h"
#include "net/session.h"
#include "platform/profile.h"
#include "silentlog.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Counts what the computer players post, then hands it on to the session. With
// ZORV_BENCH_COMMAND_DIGEST set it also folds each command's bytes into a digest (32-bit
// FNV-1a, printed as the label): equal digests before and after a change of the AI's
// code show that it decided the same. The digest is taken inside the timed updates, so
// it is off for the figures.
class CDigestingIdler : public CKyvIdler
{
public:
	void PostCommand(std::unique_ptr<CCommand> command) override
	{
		++m_Posted;
		if (m_Digesting && command != nullptr)
		{
			m_Bytes.Clear();
			command->Serialise(m_Bytes);
			for (size_t at = 0; at < m_Bytes.GetSize(); ++at)
				m_Digest = (m_Digest ^ m_Bytes[at]) * 16777619u;
		}
		CKyvIdler::PostCommand(std::move(command));
	}
	int64_t m_Posted = 0;
	bool m_Digesting = std::getenv("ZORV_BENCH_COMMAND_DIGEST") != nullptr;
	uint32_t m_Digest = 2166136261u;

private:
	CBlob m_Bytes;
};

// Ticks and calls of a profile sample, summed over the tree at its outermost places.
struct SSampleTotal
{
	uint64_t ticks = 0;
	uint64_t calls = 0;
};

void AddSample(const CProfileEntry& entry, const char* name, SSampleTotal& total)
{
	if (std::strcmp(entry.name.GetCharPtr(), name) == 0)
	{
		total.ticks += entry.total;
		total.calls += entry.count;
		return;
	}
	for (const std::unique_ptr<CProfileEntry>& child : entry.children)
		AddSample(*child, name, total);
}

SSampleTotal ReadSample(const char* name)
{
	SSampleTotal total;
	AddSample(GetProfileRoot(), name, total);
	return total;
}

// The movers' samples; their outermost places inside CAIUnit::Process make the group.
constexpr const char* MOVER_SAMPLES[] = {
    "CAIUnit::ProcessFrontMovement()",      "CAIUnit::ProcessGarrisonMovement()",
    "CAIUnit::ProcessReserveMovement()",    "CAIUnit::RecalcGarrisonProvs()",
    "CAIUnit::UpdateHierarchy()",           "CAIUnit::ProcessTransportation()",
    "CAIUnit::ProcessAirUnits()",           "CAIUnit::CalcAirForceRequirements()",
    "CAIUnit::CalcTheatreForceRequirements()", "CAIUnit::ProcessAirborneOperations()",
    "CAIUnit::WithdrawFromLosingBattles()", "CAIUnit::CheckArmyMovements()",
    "CAIUnit::ProcessExpeditionaryForces()"};

bool IsMoverSample(const CProfileEntry& entry)
{
	for (const char* name : MOVER_SAMPLES)
		if (std::strcmp(entry.name.GetCharPtr(), name) == 0)
			return true;
	return false;
}

uint64_t MoverTicks(const CProfileEntry& entry, bool insideProcess)
{
	if (insideProcess && IsMoverSample(entry))
		return entry.total;
	insideProcess = insideProcess || std::strcmp(entry.name.GetCharPtr(), "CAIUnit::Process()") == 0;
	uint64_t ticks = 0;
	for (const std::unique_ptr<CProfileEntry>& child : entry.children)
		ticks += MoverTicks(*child, insideProcess);
	return ticks;
}

double Milliseconds(uint64_t ticks)
{
	return static_cast<double>(ticks) * 1000.0 / static_cast<double>(GetProfileFrequency());
}

// µs per call of the sample between two reads; 0 when it never ran.
double MicrosPerCall(const SSampleTotal& before, const SSampleTotal& after)
{
	const uint64_t calls = after.calls - before.calls;
	return calls ? Milliseconds(after.ticks - before.ticks) * 1000.0 / static_cast<double>(calls) : 0.0;
}

// One game day as the headless run plays it.
void RunDay(CSession& session, CCurrentGameState& current)
{
	for (int hour = 0; hour < 24; ++hour)
	{
		session.PostCommand(std::make_unique<CHourlyTickCommand>(current.GetTickSeed(), current.GetTickDrawCount()));
		session.Update();
		while (current.GetAIQueueLength() > 0)
			current.RunAIQueue();
	}
}

// Every country with land is at war with its first land neighbour that is not at war
// yet, or, when every neighbour is, with the first one.
int StartWarsWithNeighbours(CCurrentGameState& current)
{
	int wars = 0;
	for (CCountry* country : current.GetCountries())
	{
		if (country == nullptr || country->GetTag().IsNull() || country->GetTag().IsRebel() || country->IsAtWar())
			continue;
		CCountry* free = nullptr;
		CCountry* any = nullptr;
		for (CProvince* province : LandProvincesOf(*country))
			for (const SAdjacency& adjacency : province->GetTemplate()->GetAdjacencies())
			{
				const CProvince* neighbour = CProvince::FindById(adjacency.province);
				if (adjacency.type == ADJACENCY_IMPASSABLE || neighbour == nullptr ||
				    neighbour->GetTemplate() == nullptr || !neighbour->GetTemplate()->IsLand() ||
				    neighbour->GetController().IsNull() || neighbour->GetController() == country->GetTag() ||
				    neighbour->GetController().IsRebel())
					continue;
				CCountry* other = neighbour->GetController().GetCountry();
				if (other == nullptr)
					continue;
				any = any != nullptr ? any : other;
				if (free == nullptr && !other->IsAtWar())
					free = other;
			}
		CCountry* enemy = free != nullptr ? free : any;
		if (enemy == nullptr || country->IsEnemy(enemy->GetTag()))
			continue;
		CWarList::GetInstance().StartWar(country->GetTag(), enemy->GetTag(), current.GetCurrentDate(), false);
		country->SetAtWar(true);
		enemy->SetAtWar(true);
		++wars;
	}
	return wars;
}

int CountriesAtWar(const CCurrentGameState& current)
{
	int atWar = 0;
	for (const CCountry* country : current.GetCountries())
		atWar += country != nullptr && !country->GetTag().IsNull() && country->IsAtWar() ? 1 : 0;
	return atWar;
}

void BM_AIUnitsAtWarGameHours(benchmark::State& state)
{
	CSilentLog silent;
	std::unique_ptr<CLoadedGame> started = StartGeneratedGame(state);
	if (!started)
		return;
	CCurrentGameState& current = *GetCurrentGameState();
	{
		const int wars = StartWarsWithNeighbours(current);
		CSessionParameters parameters;
		parameters.m_SessionName = "AIUnitsWarBench";
		parameters.m_Mode = SESSION_MODE_LOCAL;
		CSession session(parameters);
		CDigestingIdler idler;
		idler.SetSession(&session);
		current.SetIdler(&idler);
		current.ClearControllers();
		current.StartAI();
		RunDay(session, current);

		const char* process = "CAIUnit::Process()";
		constexpr size_t MOVERS = sizeof(MOVER_SAMPLES) / sizeof(MOVER_SAMPLES[0]);
		SSampleTotal moverStart[MOVERS];
		for (size_t mover = 0; mover < MOVERS; ++mover)
			moverStart[mover] = ReadSample(MOVER_SAMPLES[mover]);
		const SSampleTotal processStart = ReadSample(process);
		const int64_t postedStart = idler.m_Posted;
		const uint64_t moversStart = MoverTicks(GetProfileRoot(), false);
		SSampleTotal last = processStart;
		int64_t days = 0;
		for (auto _ : state)
		{
			RunDay(session, current);
			const SSampleTotal now = ReadSample(process);
			state.SetIterationTime(Milliseconds(now.ticks - last.ticks) / 1000.0 / 24.0);
			last = now;
			++days;
		}
		const double hours = static_cast<double>(days) * 24.0;
		const SSampleTotal processEnd = ReadSample(process);
		state.counters["wars started"] = wars;
		state.counters["countries at war"] = CountriesAtWar(current);
		state.counters["days"] = static_cast<double>(days);
		state.counters["aiunit_ms/hour"] = hours > 0 ? Milliseconds(processEnd.ticks - processStart.ticks) / hours : 0.0;
		const double moversMs = Milliseconds(MoverTicks(GetProfileRoot(), false) - moversStart);
		state.counters["movers_ms/hour"] = hours > 0 ? moversMs / hours : 0.0;
		state.counters["planner_ms/hour"] =
		    hours > 0 ? (Milliseconds(processEnd.ticks - processStart.ticks) - moversMs) / hours : 0.0;
		state.counters["aiunit_updates/hour"] =
		    hours > 0 ? static_cast<double>(processEnd.calls - processStart.calls) / hours : 0.0;
		// "us/ProcessAirUnits" for "CAIUnit::ProcessAirUnits()", and so on.
		for (size_t mover = 0; mover < MOVERS; ++mover)
		{
			std::string name = MOVER_SAMPLES[mover];
			name = "us/" + name.substr(std::strlen("CAIUnit::"), name.size() - std::strlen("CAIUnit::") - 2);
			state.counters[name] = MicrosPerCall(moverStart[mover], ReadSample(MOVER_SAMPLES[mover]));
		}
		if (idler.m_Digesting)
		{
			char digest[32];
			std::snprintf(digest, sizeof digest, "commands %08x", idler.m_Digest);
			state.SetLabel(digest);
		}
		state.counters["commands/hour"] =
		    hours > 0 ? static_cast<double>(idler.m_Posted - postedStart) / hours : 0.0;
		current.SetIdler(nullptr);
	}
	current.SetWorld(nullptr);
	DestroyCurrentGameState();
}
BENCHMARK(BM_AIUnitsAtWarGameHours)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);

// The AI unit of the country's first theatre that has one, after the hours so far.
CAIUnit* TheatreAIUnit(CCountry& country)
{
	if (country.GetAI() == nullptr)
		return nullptr;
	for (CAIAgent* agent : country.GetAI()->GetTopAgents())
		if (agent != nullptr && agent->IsAIUnit() && static_cast<CAIUnit*>(agent)->GetUnit() != nullptr)
			return static_cast<CAIUnit*>(agent);
	return nullptr;
}

void BM_FrontMovementGrowth(benchmark::State& state)
{
	CSilentLog silent;
	std::unique_ptr<CLoadedGame> started = StartGeneratedGame(state);
	if (!started)
		return;
	CCurrentGameState& current = *GetCurrentGameState();
	CCountry* country = LargestCountryWithTheatre(current);
	const CSubUnitDefinition* brigade = FindBrigadeType();
	if (country == nullptr || brigade == nullptr)
	{
		state.SkipWithError("no country with a theatre, or no brigade type");
		return;
	}
	{
		StartWarsWithNeighbours(current);
		CSessionParameters parameters;
		parameters.m_SessionName = "FrontMovementBench";
		parameters.m_Mode = SESSION_MODE_LOCAL;
		CSession session(parameters);
		CKyvIdler idler;
		idler.SetSession(&session);
		current.SetIdler(&idler);
		current.ClearControllers();
		current.StartAI();
		// A day for the theatres, their HQs and AI units; then the divisions join the
		// theatre's HQ, spread over the country's land, and two days sort them into the
		// force lists and move them.
		RunDay(session, current);
		CAIUnit* agent = TheatreAIUnit(*country);
		if (agent == nullptr)
		{
			state.SkipWithError("the largest country has no theatre AI unit after a day");
			current.SetIdler(nullptr);
			current.SetWorld(nullptr);
			DestroyCurrentGameState();
			return;
		}
		std::vector<CProvince*> land = LandProvincesOf(*country);
		const int divisions = static_cast<int>(state.range(0));
		for (int division = 0; division < divisions; ++division)
		{
			CArmy* unit = RaiseUnit<CArmy>(*country, *brigade, 2);
			unit->SetCommandLevel(CUnit::LEVEL_DIVISION);
			unit->SetLocation(land[static_cast<size_t>(division) % land.size()]);
			unit->RecalculateCombinedDefinition();
			unit->AttachTo(agent->GetUnit());
		}
		RunDay(session, current);
		RunDay(session, current);
		const char* front = "CAIUnit::ProcessFrontMovement()";
		SSampleTotal last = ReadSample(front);
		const SSampleTotal first = last;
		// The AI unit alone, at full updates as at its heavy hour, without the other
		// countries' calls of the same pass.
		for (auto _ : state)
		{
			agent->SetForceFullUpdate(true);
			agent->Process();
			const SSampleTotal now = ReadSample(front);
			const uint64_t calls = now.calls - last.calls;
			state.SetIterationTime(calls ? Milliseconds(now.ticks - last.ticks) / 1000.0 / static_cast<double>(calls)
			                             : 0.0);
			last = now;
		}
		agent = TheatreAIUnit(*country);
		state.counters["divisions added"] = divisions;
		state.counters["AI unit divisions"] = agent != nullptr ? agent->GetDivisions().GetSize() : 0;
		state.counters["front divisions"] = agent != nullptr ? agent->GetFrontDivisions().GetSize() : 0;
		state.counters["ops-area positions"] = agent != nullptr ? agent->GetOpsAreaWeights().GetSize() : 0;
		state.counters["calls"] = static_cast<double>(last.calls - first.calls);
		state.counters["us/ProcessFrontMovement"] = MicrosPerCall(first, last);
		current.SetIdler(nullptr);
	}
	current.SetWorld(nullptr);
	DestroyCurrentGameState();
}
BENCHMARK(BM_FrontMovementGrowth)
    ->Arg(50)
    ->Arg(200)
    ->Arg(800)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->Iterations(20);

// The AI's time in the tree: every CKyvAI::Update whole, and the strategy work that the
// countries' own hourly and daily updates do outside one, at its outermost sample.
uint64_t AITicks(const CProfileEntry& entry)
{
	static constexpr const char* STRATEGY[] = {"CAIStrategy::Recalculate()", "CAIStrategy::CalcTheatres()",
	                                           "CAIStrategy::UpdateTheatreWeights()"};
	bool counted = std::strcmp(entry.name.GetCharPtr(), "CKyvAI::Update") == 0;
	for (const char* name : STRATEGY)
		counted = counted || std::strcmp(entry.name.GetCharPtr(), name) == 0;
	if (counted)
		return entry.total;
	uint64_t ticks = 0;
	for (const std::unique_ptr<CProfileEntry>& child : entry.children)
		ticks += AITicks(*child);
	return ticks;
}

void BM_GameYearGeneratedWorld(benchmark::State& state)
{
	CSilentLog silent;
	std::unique_ptr<CLoadedGame> started = StartGeneratedGame(state);
	if (!started)
		return;
	CCurrentGameState& current = *GetCurrentGameState();
	{
		CSessionParameters parameters;
		parameters.m_SessionName = "GameYearBench";
		parameters.m_Mode = SESSION_MODE_LOCAL;
		CSession session(parameters);
		CKyvIdler idler;
		idler.SetSession(&session);
		current.SetIdler(&idler);
		current.ClearControllers();
		current.StartAI();
		auto aiTicks = []() { return AITicks(GetProfileRoot()); };
		const uint64_t aiStart = aiTicks();
		double seconds = 0.0;
		for (auto _ : state)
		{
			const auto start = std::chrono::steady_clock::now();
			RunDay(session, current);
			const auto end = std::chrono::steady_clock::now();
			const double day = std::chrono::duration<double>(end - start).count();
			seconds += day;
			state.SetIterationTime(day);
		}
		const double aiSeconds = Milliseconds(aiTicks() - aiStart) / 1000.0;
		const double days = static_cast<double>(state.iterations());
		state.counters["s/game year"] = days > 0 ? seconds * 365.0 / days : 0.0;
		state.counters["AI s/game year"] = days > 0 ? aiSeconds * 365.0 / days : 0.0;
		state.counters["AI share"] = seconds > 0 ? aiSeconds / seconds : 0.0;
		current.SetIdler(nullptr);
	}
	current.SetWorld(nullptr);
	DestroyCurrentGameState();
}
BENCHMARK(BM_GameYearGeneratedWorld)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(365);
}  // namespace
