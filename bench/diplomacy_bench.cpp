// The computer's scoring of a diplomatic proposal on the standard large world (10,000
// provinces, 150 countries; see generatedgame.h): one CallDiploScore of an alliance
// offer between two countries of the list, the script answering a number computed from
// its arguments. The budget is 20 us a call; the heap allocations per call are printed
// beside the time.

#include "stepmeasure.h"
#include "country/country.h"
#include "country/countrytag.h"
#include "diplomaticactions/allianceaction.h"
#include "diplomaticactions/callallyaction.h"
#include "diplomaticactions/declarewaraction.h"
#include "diplomacy/diplomacy.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/diplomaticaction.h"
#include "diplomacy/relation.h"
#include "diplomacy/war.h"
#include "diplomaticactions/diploscore.h"
#include "diplomaticactions/peaceaction.h"
#include "diplomaticactions/debtaction.h"
#include "diplomaticactions/embargoaction.h"
#include "diplomaticactions/expeditionaction.h"
#include "diplomaticactions/guaranteeaction.h"
#include "diplomaticactions/licencetechnologyaction.h"
#include "diplomaticactions/militaryaccessaction.h"
#include "diplomaticactions/napaction.h"
#include "diplomaticactions/tradeaction.h"
#include "files/keywords.h"
#include "gamestate/currentgamestate.h"
#include "generatedgame.h"
#include "lua/luainterface.h"
#include "map/map.h"
#include "map/province.h"
#include "politics/alignment.h"
#include "politics/faction.h"
#include "politics/ideology.h"
#include "silentlog.h"

#include <benchmark/benchmark.h>

#include <initializer_list>
#include <memory>
#include <vector>

namespace
{
// The countries that own provinces, rebels left out, in database order.
std::vector<CCountryTag> ExistingCountryTags()
{
	std::vector<CCountryTag> tags;
	const CCountryDataBase& database = CCountryDataBase::GetInstance();
	for (int index = 1; index < database.GetCount(); ++index)
		if (CCountry* country = database.GetCountry(index); country != nullptr && country->Exists() &&
		                                                   !country->GetTag().IsRebel())
			tags.push_back(country->GetTag());
	return tags;
}

void BM_CallDiploScore(benchmark::State& state)
{
	CSilentLog silent;
	{
		std::unique_ptr<CLoadedGame> started = StartGeneratedGame(state);
		if (!started)
			return;
		const std::vector<CCountryTag> tags = ExistingCountryTags();
		GetLuaState(0)->RunString("function DiploScore_Alliance(ai, actor, recipient, third, action) "
		                          "if actor:GetIndex() == recipient:GetIndex() then return 0 end return 40 + #third:GetTag() end");
		CDiplomaticAction* action = CreateDiplomaticAction(GetKeywordId("allianceaction"));
		size_t at = 0;
		int total = 0;
		MeasureSteps(state, 3, "allocs/call", [&]() {
			const CCountryTag& actor = tags[at % tags.size()];
			const CCountryTag& recipient = tags[(at + 1) % tags.size()];
			++at;
			total += CallDiploScore(recipient, "DiploScore_Alliance", actor, recipient, recipient, action);
		});
		benchmark::DoNotOptimize(total);
		DeleteDiplomaticAction(action);
		GetLuaState(0)->RunString("DiploScore_Alliance = nil");
		GetCurrentGameState()->SetWorld(nullptr);
	}
	DestroyCurrentGameState();
}
}  // namespace

BENCHMARK(BM_CallDiploScore)->Unit(benchmark::kMicrosecond);

namespace
{
// Turns the actions toward one country of the list after another (the first is the
// actor) and asks each whether it may be chosen and its tooltip: one step a target.
void MeasureChecksTowardEach(benchmark::State& state, const std::vector<CCountryTag>& tags,
                             const std::vector<CDiplomaticAction*>& actions)
{
	size_t at = 1;
	int selectable = 0;
	size_t length = 0;
	MeasureSteps(state, 3, "allocs/target", [&]() {
		const CCountryTag& target = tags[at];
		at = at + 1 < tags.size() ? at + 1 : 1;
		for (CDiplomaticAction* action : actions)
		{
			action->SetTarget(target);
			selectable += action->IsSelectable() ? 1 : 0;
			length += static_cast<size_t>(action->GetTooltip().GetLength());
		}
	});
	benchmark::DoNotOptimize(selectable);
	benchmark::DoNotOptimize(length);
}
}  // namespace

namespace
{
// The diplomacy screen's questions of every action class built so far toward one
// country: whether it may be chosen and why (the alliance offer and its break, the peace
// offer, the call to arms, the declarations of a full and a limited war), from the
// first country of the list toward every other. Budget 50 us for one target.
void BM_ActionChecksTowardOneCountry(benchmark::State& state)
{
	CSilentLog silent;
	{
		std::unique_ptr<CLoadedGame> started = StartGeneratedGame(state);
		if (!started)
			return;
		const std::vector<CCountryTag> tags = ExistingCountryTags();
		CAllianceAction offer(tags.front(), tags[1]);
		CAllianceAction cancel(tags.front(), tags[1]);
		cancel.SetValue(0);
		CPeaceAction peace(tags.front(), tags[1]);
		CCallAllyAction call(tags.front(), tags[1], tags[2]);
		CDeclareWarAction war(tags.front(), tags[1]);
		CDeclareWarAction limitedWar(tags.front(), tags[1]);
		limitedWar.SetValue(0);
		MeasureChecksTowardEach(state, tags, {&offer, &cancel, &peace, &call, &war, &limitedWar});
		GetCurrentGameState()->SetWorld(nullptr);
	}
	DestroyCurrentGameState();
}
}  // namespace

BENCHMARK(BM_ActionChecksTowardOneCountry)->Unit(benchmark::kMicrosecond);

namespace
{
// The factions' progress of one game hour on the same world: every listed faction starts
// at 0 and every province with points adds them to the faction of its controller (each
// province is given 1 point, so that all 10,000 take part), as the game state's hour and
// the provinces' walk do it. Budget 0.1 ms an hour, no allocation.
void BM_FactionProgressHour(benchmark::State& state)
{
	CSilentLog silent;
	{
		std::unique_ptr<CLoadedGame> started = StartGeneratedGame(state);
		if (!started)
			return;
		const CMap* map = CMap::GetInstance();
		std::vector<CProvince*> provinces;
		for (int id = 1; map != nullptr && id < map->GetProvinceCount(); ++id)
			if (CProvince* province = map->GetProvince(id))
			{
				province->SetPoints(1);
				provinces.push_back(province);
			}
		const CFactionList& factions = CFactionList::GetInstance();
		MeasureSteps(state, 1, "allocs/hour", [&]() {
			// What the game state's hour does for the factions: every progress back to 0,
			// then the provinces' points of the hour (the first part of their walk).
			CFactionList::GetInstance().StartHour();
			if (map != nullptr)
				map->AddProvincePointsOfHour();
		});
		CFixedPoint total;
		for (int index = 0; index < factions.GetCount(); ++index)
			total += factions.GetFaction(index)->GetProgress();
		state.counters["factions"] = factions.GetCount();
		state.counters["provinces"] = static_cast<double>(provinces.size());
		state.counters["points/hour"] = factions.GetTotalPoints().GetTruncated();
		benchmark::DoNotOptimize(total);
		GetCurrentGameState()->SetWorld(nullptr);
	}
	DestroyCurrentGameState();
}
}  // namespace
BENCHMARK(BM_FactionProgressHour)->Unit(benchmark::kMicrosecond);

namespace
{
// One alignment step of every country on the same world, as the daily update runs it
// every ALIGNMENT_INTERVAL days: a member of a faction takes its leader's place, every
// other country sums the pulls of the ideology groups and moves. Each group's faction is
// given a member when the world gave it none, so that every pull takes part; the
// provinces' points are summed by one game hour beforehand, not by the step. Budget
// 0.3 ms for all countries, no allocation.
void BM_AlignmentUpdateAllCountries(benchmark::State& state)
{
	CSilentLog silent;
	{
		std::unique_ptr<CLoadedGame> started = StartGeneratedGame(state);
		if (!started)
			return;
		std::vector<CCountry*> countries;
		const CCountryDataBase& database = CCountryDataBase::GetInstance();
		for (int index = 1; index < database.GetCount(); ++index)
			if (CCountry* country = database.GetCountry(index); country != nullptr && country->Exists() &&
			                                                   !country->GetTag().IsRebel())
				countries.push_back(country);
		size_t next = 0;
		for (const CIdeologyGroup* group : CIdeologyDataBase::GetInstance().GetGroups())
			if (CFaction* faction = group->GetOwnFaction(); faction != nullptr && faction->GetNumberOfMembers() == 0 &&
			                                                next < countries.size())
				countries[next++]->JoinFaction(faction, false, false);
		const CMap* map = CMap::GetInstance();
		CFactionList::GetInstance().StartHour();
		int points = 0;
		for (int id = 1; map != nullptr && id < map->GetProvinceCount(); ++id)
			if (CProvince* province = map->GetProvince(id))
				points += province->AddHourlyPoints();
		CFactionList::GetInstance().AddProvincePoints(points);
		int inFactions = 0;
		for (const CCountry* country : countries)
			inFactions += country->HasFaction() ? 1 : 0;
		MeasureSteps(state, 2, "allocs/update", [&]() {
			for (CCountry* country : countries)
				country->GetAlignment().Update(*country);
		});
		CFixedPoint sum;
		for (const CCountry* country : countries)
			sum += country->GetAlignment().GetPosition().x;
		benchmark::DoNotOptimize(sum);
		state.counters["countries"] = static_cast<double>(countries.size());
		state.counters["in factions"] = inFactions;
		GetCurrentGameState()->SetWorld(nullptr);
	}
	DestroyCurrentGameState();
}
}  // namespace
BENCHMARK(BM_AlignmentUpdateAllCountries)->Unit(benchmark::kMicrosecond);

namespace
{
// The same questions of the guarantee, pact, access request and offer, embargo, trade,
// debt, licence and expeditionary-force actions, each proposed and cancelled, toward one
// country after another. Budget 100 us for one target.
void BM_MoreActionChecksTowardOneCountry(benchmark::State& state)
{
	CSilentLog silent;
	{
		std::unique_ptr<CLoadedGame> started = StartGeneratedGame(state);
		if (!started)
			return;
		const std::vector<CCountryTag> tags = ExistingCountryTags();
		std::vector<std::unique_ptr<CDiplomaticAction>> actions;
		for (int value : {1, 0})
		{
			actions.push_back(std::make_unique<CGuaranteeAction>(tags.front(), tags[1]));
			actions.push_back(std::make_unique<CNapAction>(tags.front(), tags[1]));
			actions.push_back(std::make_unique<CMilitaryAccessAction>(tags.front(), tags[1]));
			actions.push_back(std::make_unique<COfferMilitaryAccessAction>(tags.front(), tags[1]));
			actions.push_back(std::make_unique<CEmbargoAction>(tags.front(), tags[1]));
			actions.push_back(std::make_unique<CTradeAction>(tags.front(), tags[1]));
			actions.push_back(std::make_unique<CDebtAction>(tags.front(), tags[1]));
			actions.push_back(std::make_unique<CLicenceTechnologyAction>(tags.front(), tags[1]));
			actions.push_back(std::make_unique<CSendExpeditionaryForceAction>(tags.front(), tags[1]));
			for (size_t at = actions.size() - 9; at < actions.size(); ++at)
				actions[at]->SetValue(value);
		}
		std::vector<CDiplomaticAction*> pointers;
		for (const std::unique_ptr<CDiplomaticAction>& action : actions)
			pointers.push_back(action.get());
		MeasureChecksTowardEach(state, tags, pointers);
		GetCurrentGameState()->SetWorld(nullptr);
	}
	DestroyCurrentGameState();
}
}  // namespace

BENCHMARK(BM_MoreActionChecksTowardOneCountry)->Unit(benchmark::kMicrosecond);

namespace
{
// A declaration of war between the leaders of two alliances of 20 countries each on the
// standard large world: the war begins, the pair's agreements end, and the 38 allies are
// called to arms (each call a command of its own). Between declarations the war is taken
// apart again outside the timing. Budget 5 ms a declaration.
void BM_DeclareWarBetweenAlliances(benchmark::State& state)
{
	CSilentLog silent;
	{
		std::unique_ptr<CLoadedGame> started = StartGeneratedGame(state);
		if (!started)
			return;
		std::vector<CCountryTag> tags = ExistingCountryTags();
		// Forty countries at peace with everybody and without ties, the first two the leaders.
		std::erase_if(tags, [](const CCountryTag& tag) {
			const CCountry* country = tag.GetCountry();
			if (country->IsAtWar() || country->IsSubject())
				return true;
			for (const CDiplomacyStatus* status : country->GetDiplomacy())
				if (status != nullptr && (status->HasAlliance() || status->IsGuaranteed() || status->HasVassalRelation()))
					return true;
			return false;
		});
		if (tags.size() < 40)
		{
			state.SkipWithError("the generated world has fewer than 40 free countries");
			return;
		}
		tags.resize(40);
		const CCountryTag actor = tags[0];
		const CCountryTag target = tags[1];
		CDiplomacy& diplomacy = GetCurrentGameState()->GetDiplomacy();
		for (size_t at = 2; at < tags.size(); ++at)
		{
			auto* alliance = new CAlliance();
			alliance->Set(at % 2 == 0 ? actor : target, tags[at], GetCurrentGameState()->GetCurrentDate());
			diplomacy.AddRelation(alliance);
			alliance->Apply();
		}
		CDeclareWarAction declaration(actor, target);
		size_t members = 0;
		for (auto _ : state)
		{
			CCountry* attacker = actor.GetCountry();
			attacker->AddDiploInfluence(CFixedPoint(100));
			declaration.Execute();
			state.PauseTiming();
			CWar* war = CWarList::GetInstance().FindWarBetween(actor, target);
			if (war == nullptr)
			{
				state.SkipWithError("no war was started");
				break;
			}
			members += war->GetAttackers().size() + war->GetDefenders().size();
			for (const CCountryTag& defender : std::vector<CCountryTag>(war->GetDefenders()))
				war->RemoveDefender(defender, false);
			for (const CCountryTag& attacker : std::vector<CCountryTag>(war->GetAttackers()))
				war->RemoveAttacker(attacker, false);
			CWarList::GetInstance().EndWar(war);
			for (const CCountryTag& tag : tags)
			{
				tag.GetCountry()->ClearPendingDiplomaticActions();
				for (const CCountryTag& other : {actor, target})
					if (CDiplomacyStatus* status = tag.GetCountry()->GetRelation(other.GetIndex()))
						status->SetLastWarDate(CKyvDate());
			}
			state.ResumeTiming();
		}
		benchmark::DoNotOptimize(members);
		GetCurrentGameState()->SetWorld(nullptr);
	}
	DestroyCurrentGameState();
}
}  // namespace

BENCHMARK(BM_DeclareWarBetweenAlliances)->Unit(benchmark::kMillisecond)->Iterations(20);

namespace
{
// The computer's daily trade step prices an offer for every country that could sell: a
// trade action buying 10 metal a day from the seller, its money and whether the seller
// would be asked at all, from the first country of the list toward every other (one step
// a seller). Budget 5 us a seller.
void BM_TradeOfferPrice(benchmark::State& state)
{
	CSilentLog silent;
	{
		std::unique_ptr<CLoadedGame> started = StartGeneratedGame(state);
		if (!started)
			return;
		const std::vector<CCountryTag> tags = ExistingCountryTags();
		const CCountryTag& buyer = tags.front();
		size_t at = 1;
		int64_t price = 0;
		int asked = 0;
		MeasureSteps(state, 3, "allocs/seller", [&]() {
			const CCountryTag& seller = tags[at];
			at = at + 1 < tags.size() ? at + 1 : 1;
			CTradeAction action(buyer, seller);
			action.SetTrading(CFixedPoint(-10), CGoodsPool::_METAL_);
			price += action.GetTrading(CGoodsPool::_MONEY_, buyer).GetRaw();
			asked += action.MayBeAccepted() ? 1 : 0;
		});
		benchmark::DoNotOptimize(price);
		benchmark::DoNotOptimize(asked);
		GetCurrentGameState()->SetWorld(nullptr);
	}
	DestroyCurrentGameState();
}
}  // namespace

BENCHMARK(BM_TradeOfferPrice)->Unit(benchmark::kMicrosecond);
