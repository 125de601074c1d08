// The military planner's own passes at war on the standard large world (10,000 provinces,
// 150 countries; see generatedgame.h): front, garrison and reserve movement, the air
// pass, sea transport and the command structure, each measured on its own.
//   - BM_AIUnitOpsAtWar/0: every country at war with the owner of the first foreign land
//     next to its capital's area, every country the computer's; a warm-up day, then one
//     step is one game day, five steps. The step's time is the time of every AI unit
//     update (CAIUnit::Process) per game hour; the counters give the µs per call of each
//     pass and the commands posted per hour.
//   - BM_AIUnitOpsAtWar/1: the same days, with every posted command written out and
//     folded into one check value ("command log hash"): two builds that make the same
//     decisions print the same value (the writing costs time: read no time from it).

#include "aimilitary/aiunit.h"
#include "commands/clockcommands.h"
#include "country/country.h"
#include "diplomacy/war.h"
#include "files/blob.h"
#include "gamestate/currentgamestate.h"
#include "generatedgame.h"
#include "generatedunits.h"
#include "gui/kyvidler.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "net/command.h"
#include "net/session.h"
#include "platform/profile.h"
#include "silentlog.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>

namespace
{
// Counts what the computer players post, folds it into the check value when asked, and
// hands it on to the session.
class CLoggingIdler : public CKyvIdler
{
public:
	explicit CLoggingIdler(bool hash) : m_Hash(hash) {}
	void PostCommand(CCommand* command) override
	{
		++m_Posted;
		if (m_Hash && command != nullptr)
		{
			m_Blob.Resize(0);
			command->Serialise(m_Blob);
			for (size_t at = 0; at < m_Blob.GetSize(); ++at)
				m_Value = (m_Value ^ m_Blob[at]) * 1099511628211ull;
		}
		CKyvIdler::PostCommand(command);
	}
	int64_t m_Posted = 0;
	// FNV-1a over the bytes of every command in order.
	uint64_t m_Value = 1469598103934665603ull;

private:
	bool m_Hash;
	CBlob m_Blob;
};

struct SPassTotal
{
	uint64_t ticks = 0;
	uint64_t calls = 0;
};

void SumPass(const CProfileEntry& entry, const char* name, SPassTotal& total)
{
	if (std::strcmp(entry.name.GetCharPtr(), name) == 0)
	{
		total.ticks += entry.total;
		total.calls += entry.count;
		return;
	}
	for (const std::unique_ptr<CProfileEntry>& child : entry.children)
		SumPass(*child, name, total);
}

SPassTotal PassTotal(const char* name)
{
	SPassTotal total;
	SumPass(GetProfileRoot(), name, total);
	return total;
}

double TicksToMicros(uint64_t ticks)
{
	return static_cast<double>(ticks) * 1e6 / static_cast<double>(GetProfileFrequency());
}

void PlayDay(CSession& session, CCurrentGameState& current)
{
	for (int hour = 0; hour < 24; ++hour)
	{
		session.PostCommand(new CHourlyTickCommand(current.GetTickSeed(), current.GetTickDrawCount()));
		session.Update();
		while (current.GetAIQueueLength() > 0)
			current.RunAIQueue();
	}
}

// The owner of the first land province of another country next to the country's
// capital's area, in the order of the area's provinces and their adjacencies.
CCountry* NeighbourOfCapitalArea(CCountry& country)
{
	for (CProvince* province : LandProvincesOf(country))
		for (const SAdjacency& adjacency : province->GetTemplate()->GetAdjacencies())
		{
			const CProvince* other = CProvince::FindById(adjacency.province);
			if (adjacency.type == ADJACENCY_IMPASSABLE || other == nullptr || other->GetTemplate() == nullptr ||
			    !other->GetTemplate()->IsLand() || other->GetOwner().IsNull() || other->GetOwner().IsRebel() ||
			    other->GetOwner() == country.GetTag())
				continue;
			return other->GetOwner().GetCountry();
		}
	return nullptr;
}

int DeclareWars(CCurrentGameState& current)
{
	int wars = 0;
	for (CCountry* country : current.GetCountries())
	{
		if (country == nullptr || country->GetTag().IsNull() || country->GetTag().IsRebel())
			continue;
		CCountry* enemy = NeighbourOfCapitalArea(*country);
		if (enemy == nullptr || country->IsEnemy(enemy->GetTag()))
			continue;
		CWarList::GetInstance().StartWar(country->GetTag(), enemy->GetTag(), current.GetCurrentDate(), false);
		country->SetAtWar(true);
		enemy->SetAtWar(true);
		++wars;
	}
	return wars;
}

constexpr const char* PASSES[][2] = {
    {"CAIUnit::ProcessFrontMovement()", "us/front"},
    {"CAIUnit::ProcessGarrisonMovement()", "us/garrison"},
    {"CAIUnit::ProcessReserveMovement()", "us/reserve"},
    {"CAIUnit::RecalcGarrisonProvs()", "us/garrison posts"},
    {"CAIUnit::ProcessAirUnits()", "us/air"},
    {"CAIUnit::ProcessTransportation()", "us/transport"},
    {"CAIUnit::UpdateHierarchy()", "us/hierarchy"},
};
constexpr size_t PASS_COUNT = sizeof(PASSES) / sizeof(PASSES[0]);

void BM_AIUnitOpsAtWar(benchmark::State& state)
{
	CSilentLog silent;
	std::unique_ptr<CLoadedGame> started = StartGeneratedGame(state);
	if (!started)
		return;
	CCurrentGameState& current = *GetCurrentGameState();
	{
		const int wars = DeclareWars(current);
		CSessionParameters parameters;
		parameters.m_SessionName = "AIUnitOpsBench";
		parameters.m_Mode = SESSION_MODE_LOCAL;
		CSession session(parameters);
		CLoggingIdler idler(state.range(0) != 0);
		idler.SetSession(&session);
		current.SetIdler(&idler);
		current.ClearControllers();
		current.StartAI();
		PlayDay(session, current);

		const char* process = "CAIUnit::Process()";
		SPassTotal start[PASS_COUNT];
		for (size_t pass = 0; pass < PASS_COUNT; ++pass)
			start[pass] = PassTotal(PASSES[pass][0]);
		const SPassTotal processStart = PassTotal(process);
		const int64_t postedStart = idler.m_Posted;
		SPassTotal last = processStart;
		int64_t days = 0;
		for (auto _ : state)
		{
			PlayDay(session, current);
			const SPassTotal now = PassTotal(process);
			state.SetIterationTime(TicksToMicros(now.ticks - last.ticks) / 1e6 / 24.0);
			last = now;
			++days;
		}
		const double hours = static_cast<double>(days) * 24.0;
		state.counters["wars started"] = wars;
		state.counters["aiunit_ms/hour"] = hours > 0 ? TicksToMicros(last.ticks - processStart.ticks) / 1000.0 / hours : 0.0;
		for (size_t pass = 0; pass < PASS_COUNT; ++pass)
		{
			const SPassTotal end = PassTotal(PASSES[pass][0]);
			const uint64_t calls = end.calls - start[pass].calls;
			state.counters[PASSES[pass][1]] =
			    calls ? TicksToMicros(end.ticks - start[pass].ticks) / static_cast<double>(calls) : 0.0;
		}
		state.counters["commands/hour"] = hours > 0 ? static_cast<double>(idler.m_Posted - postedStart) / hours : 0.0;
		if (state.range(0) != 0)
			// Folded to 48 bits: a counter is a double, exact up to 53.
			state.counters["command log hash"] = static_cast<double>(idler.m_Value & 0xffffffffffffull);
		current.SetIdler(nullptr);
	}
	current.SetWorld(nullptr);
	DestroyCurrentGameState();
}
BENCHMARK(BM_AIUnitOpsAtWar)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
}  // namespace
