// The country AI's sea invasion search and planning on the standard large world (10,000
// provinces, 150 countries; see generatedgame.h), for a large naval power: the country
// with the most naval bases, at war with the ten coastal countries with the most naval
// bases after it, and given four fleets of transports at its capital's naval base. One
// step of BM_FindInvasionTargets is the daily search (with the rejected areas forgotten
// first, so that every step searches every enemy area); one step of BM_CreateInvasions
// is the daily planning over the search's records, its new invasions dismantled again
// again after the step.

#include "stepmeasure.h"
#include "ai/aiinvasion.h"
#include "ai/kyvai.h"
#include "country/country.h"
#include "diplomacy/war.h"
#include "gamestate/currentgamestate.h"
#include "generatedgame.h"
#include "map/ownerarea.h"
#include "map/province.h"
#include "silentlog.h"
#include "units/subunit.h"
#include "technology/subunitdefinitions.h"
#include "units/unit.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace
{
int CountNavalBases(const CCountry& country)
{
	int count = 0;
	for (const COwnerArea* area : country.GetOwnerAreas())
		count += area->GetNavalBases().GetSize();
	return count;
}

// A fleet of the country at the province with the ships named, at full strength.
void AddFleet(CCountry& country, CProvince& where, const std::vector<const char*>& types)
{
	CNavy* fleet = new CNavy();
	fleet->SetOwner(country.GetTag());
	fleet->AssignNewId();
	country.AddUnit(fleet);
	for (const char* type : types)
	{
		const CSubUnitDefinition* definition = CSubUnitDataBase::GetInstance().FindByKey(CString(type));
		if (definition == nullptr)
			continue;
		std::unique_ptr<CSubUnit> ship = CSubUnit::CreateFor(*definition);
		ship->SetDefinition(*definition);
		ship->AssignNewId();
		ship->SetStrength(ship->GetMaxStrength());
		ship->SetOrganisation(ship->GetMaxOrganisation());
		fleet->AddSubUnit(ship.release());
	}
	fleet->RecalculateCombinedDefinition();
	fleet->SetLocation(&where);
}

// The naval power at war with its ten nearest rivals in naval bases, and its AI; null
// when the world has no such country.
std::unique_ptr<CKyvAI> SetUpNavalPower(benchmark::State& state)
{
	std::vector<std::pair<int, CCountry*>> coastal;
	const CCountryDataBase& database = CCountryDataBase::GetInstance();
	for (int index = 1; index < database.GetCount(); ++index)
		if (CCountry* country = database.GetCountry(index);
		    country != nullptr && country->Exists() && !country->GetTag().IsRebel() && CountNavalBases(*country) > 0)
			coastal.emplace_back(CountNavalBases(*country), country);
	std::stable_sort(coastal.begin(), coastal.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
	if (coastal.size() < 11)
	{
		state.SkipWithError("fewer than eleven coastal countries");
		return nullptr;
	}
	CCountry& power = *coastal[0].second;
	CWarList::GetInstance().Clear();
	CWar* war = new CWar();
	CWarList::GetInstance().GetActiveWars().push_back(war);
	war->AddAttacker(power.GetTag(), false, false);
	for (size_t at = 1; at <= 10; ++at)
		war->AddDefender(coastal[at].second->GetTag(), false, false);
	CProvince* harbour = nullptr;
	if (const COwnerArea* capital = power.GetCapitalArea(); capital != nullptr && !capital->LacksNavalBase())
		harbour = capital->GetNavalBases().GetHeadData();
	if (harbour == nullptr)
		harbour = power.GetOwnerAreas().GetHeadData()->GetNavalBases().GetHeadData();
	for (int fleet = 0; fleet < 4; ++fleet)
		AddFleet(power, *harbour, {"transport_ship", "transport_ship", "destroyer"});
	state.counters["enemy areas"] = 0;
	int areas = 0;
	for (size_t at = 1; at <= 10; ++at)
		areas += coastal[at].second->GetOwnerAreas().GetSize();
	state.counters["enemy areas"] = areas;
	state.counters["own naval bases"] = coastal[0].first;
	return std::make_unique<CKyvAI>(power.GetTag());
}

void BM_FindInvasionTargets(benchmark::State& state)
{
	CSilentLog silent;
	{
		std::unique_ptr<CLoadedGame> started = StartGeneratedGame(state);
		if (!started)
			return;
		std::unique_ptr<CKyvAI> ai = SetUpNavalPower(state);
		if (!ai)
			return;
		MeasureSteps(state, 3, "allocs/step", [&]() {
			ai->GetRejectedInvasionAreas().clear();
			ai->FindInvasionTargets(nullptr);
		});
		state.counters["records"] = static_cast<double>(ai->GetInvasionTargets().size());
		state.counters["rejected"] = static_cast<double>(ai->GetRejectedInvasionAreas().size());
		ai.reset();
		CWarList::GetInstance().Clear();
		GetCurrentGameState()->SetWorld(nullptr);
	}
}
BENCHMARK(BM_FindInvasionTargets)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_CreateInvasions(benchmark::State& state)
{
	CSilentLog silent;
	{
		std::unique_ptr<CLoadedGame> started = StartGeneratedGame(state);
		if (!started)
			return;
		std::unique_ptr<CKyvAI> ai = SetUpNavalPower(state);
		if (!ai)
			return;
		ai->FindInvasionTargets(nullptr);
		const std::vector<COwnerArea*> kept;
		size_t created = 0;
		MeasureSteps(state, 3, "allocs/step", [&]() {
			ai->CreateInvasions(kept, nullptr);
			created += ai->GetInvasions().size();
			// The new invasions go again, their units free for the next step.
			for (CAIInvasion* invasion : ai->GetInvasions())
				delete invasion;
			ai->GetInvasions().clear();
		});
		state.counters["records"] = static_cast<double>(ai->GetInvasionTargets().size());
		state.counters["invasions/step"] = static_cast<double>(created) / static_cast<double>(state.iterations() + 3);
		ai.reset();
		CWarList::GetInstance().Clear();
		GetCurrentGameState()->SetWorld(nullptr);
	}
}
BENCHMARK(BM_CreateInvasions)->Unit(benchmark::kMillisecond)->Iterations(20);
} // namespace
