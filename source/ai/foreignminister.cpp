/*
 * Runs a country's daily diplomacy. Once a day, at its hour, the minister answers pending
 * requests, calls the script's tick, posts the best proposal it holds and then works through the
 * strategy's war targets. The order matters: a proposal made during the script's tick can still go
 * out in the same tick. Propose keeps one action with its score until PostProposal sends it. The
 * war target kept by ProposeWar is separate state, which DeclareWars does not read.
 */
#include "ai/foreignminister.h"

#include "ai/aistrategy.h"
#include "ai/kyvai.h"
#include "defs/valueholders.h"
#include "country/country.h"
#include "country/countryenvironment.h"
#include "log/logstream.h"
#include "diplomaticactions/declarewaraction.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/diplomaticaction.h"
#include "diplomaticactions/diplomaticactioncommand.h"
#include "diplomaticactions/diplomaticanswers.h"
#include "diplomaticactions/militaryaccessaction.h"
#include "effects/decision.h"
#include "triggers/eventscope.h"
#include "gamestate/currentgamestate.h"
#include "lua/luainterface.h"
#include "map/province.h"
#include "platform/profile.h"

#include <cmath>

namespace
{
const char* const TICK_FUNCTION = "ForeignMinister_Tick";
const char* const EVALUATE_FUNCTION = "ForeignMinister_EvaluateDecision";
const char* const ON_WAR_FUNCTION = "ForeignMinister_OnWar";
// The index of "_RULE_LIMITED_WAR_" among the rules.
constexpr int RULE_LIMITED_WAR = 1;

CKyvIdler* Idler()
{
	CCurrentGameState* state = CCurrentGameState::GetInstance();
	return state != nullptr ? state->GetIdler() : nullptr;
}
}  // namespace

CAIForeignMinister::CAIForeignMinister(CKyvAI* ai) : CAIMinister(ai, MINISTER_HOUR_FOREIGN) {}

CAIForeignMinister::~CAIForeignMinister() = default;

void CAIForeignMinister::PushSelf(lua_State* L)
{
	PushMinister(L, this);
}

void CAIForeignMinister::Activate()
{
	CAIAgent::Activate();
	for (int event : MINISTER_EVENTS)
		Subscribe(event);
	ArmCountdown(3);
}

// Undoes Activate in reverse: the same list of events is unsubscribed before the base class
// deactivates, so an event added to the list is covered on both sides.
void CAIForeignMinister::Deactivate()
{
	for (int event : MINISTER_EVENTS)
		Unsubscribe(event);
	CAIAgent::Deactivate();
}

void CAIForeignMinister::Tick()
{
	// Set before any of the returns below, so that the skipped first tick and the hours that are
	// not the minister's still arm the next tick.
	SetTickCountdown(1);
	// The first tick after construction only clears the flag: the minister starts
	// its daily work at its hour after that.
	if (m_SkipNextTick)
	{
		m_SkipNextTick = false;
		return;
	}
	if (!IsMyHour())
		return;
	// Sampled at its hour only: the other hours do nothing but the tests above.
	CProfileSample sample("CAIForeignMinister");
	AnswerRequests();
	CallScript(TICK_FUNCTION, [](lua_State*) { return 0; });
	PostProposal();
	DeclareWars();
}

void CAIForeignMinister::OnWar(CCountry& first, CCountry& second)
{
	// The war is found through the relation between the two countries. Without a relation the
	// script is still called, with a null war as its third argument.
	const CDiplomacyStatus* status = first.GetRelation(second.GetTag().GetIndex());
	CWar* war = status != nullptr ? status->GetWar() : nullptr;
	const CCountryTag a = first.GetTag();
	const CCountryTag b = second.GetTag();
	CallScript(ON_WAR_FUNCTION, [&](lua_State* L) {
		PushTag(L, a);
		PushTag(L, b);
		PushWar(L, war);
		return 3;
	});
}

void CAIForeignMinister::Propose(const CDiplomaticAction& action, float score)
{
	// On equal scores the earlier proposal stays. The action is cloned because the caller keeps
	// its own, while this one must last until it is posted.
	if (score <= m_ProposalScore)
		return;
	m_pProposal = action.Clone();
	m_ProposalScore = score;
}

void CAIForeignMinister::ProposeWar(const CCountryTag& tag, float score)
{
	// A new target must beat the held one by more than the margin, so small swings in score do not
	// make the choice flip. This also holds for the same tag: a slight rise leaves its stored
	// score as it was.
	if (score > m_WarTargetScore + WAR_TARGET_MARGIN)
	{
		m_WarTarget = tag;
		m_WarTargetScore = score;
	}
}

void CAIForeignMinister::ClearWarProposal()
{
	m_WarTarget = CCountryTag();
	m_WarTargetScore = 0.0f;
}

int CAIForeignMinister::PercOccupied(const CCountryTag& tag) const
{
	const CCountry* country = tag.IsNull() ? nullptr : tag.GetCountry();
	if (country == nullptr || country->GetNumberOfOwnedProvinces() == 0)
		return 0;
	int occupied = 0;
	int total = 0;
	for (int id : country->GetOwnedProvinces())
	{
		const CProvince* province = CProvince::FindById(id);
		if (province == nullptr)
			continue;
		++total;
		// Counts provinces the country still owns but another controls. With 3 of 8 the result is
		// 37.5, which lround makes 38.
		if (province->GetOwner().GetIndex() == tag.GetIndex() && province->GetController().GetIndex() != tag.GetIndex())
			++occupied;
	}
	return total == 0 ? 0 : static_cast<int>(std::lround(100.0 * occupied / total));
}

void CAIForeignMinister::ExecuteDiploDecisions()
{
	TakeDecisionsScriptWants(GetDecisionDataBase()->GetDiplomaticDecisions(), EVALUATE_FUNCTION);
}

void CAIForeignMinister::AnswerRequests()
{
	CCurrentGameState* state = CCurrentGameState::GetInstance();
	CCountry* country = m_pAI != nullptr ? m_pAI->GetCountry() : nullptr;
	CKyvIdler* idler = Idler();
	if (state == nullptr || country == nullptr || idler == nullptr || country->GetPendingDiplomaticActions().IsEmpty())
		return;
	AnswerDiplomaticActions(*country, state->GetAIRandom(), *idler);
}

void CAIForeignMinister::PostProposal()
{
	// A proposal at or below the threshold is kept, not dropped, so a later one still has to beat
	// its score.
	if (m_pProposal == nullptr || m_ProposalScore <= PROPOSAL_THRESHOLD)
		return;
	GetOwnerAI()->PostCommand(m_pProposal->CreateCommand());
	m_pProposal.reset();
	// Back below zero, so that after a post even a proposal scored 0 can be taken up again.
	m_ProposalScore = -1.0f;
}

void CAIForeignMinister::DeclareWars()
{
	CCountry* country = m_pAI != nullptr ? m_pAI->GetCountry() : nullptr;
	if (country == nullptr)
		return;
	CAIStrategy& strategy = country->GetAIStrategy();
	const CCountryTag self = country->GetTag();
	bool borderingNotReady = false;
	bool readyNeighbour = false;
	for (const CCountryWarTargetValue* target : strategy.GetWarTargets())
	{
		if (target == nullptr)
			continue;
		const CCountryTag tag = target->GetCountry();
		const CDiplomacyStatus* status = country->GetRelation(tag.GetIndex());
		if (status != nullptr && status->HasMilitaryAccess())
		{
			// Troops standing in the target's land come out before the war.
			CMilitaryAccessAction cancel(self, tag);
			cancel.SetValue(0);
			GetOwnerAI()->PostCommand(cancel.CreateCommand());
			// All declarations wait for a later day, including those on other targets, and one
			// cancellation at most is posted in a tick.
			return;
		}
		if (country->IsNeighbour(tag.GetIndex()))
		{
			if (strategy.IsReadyForWarWith(tag.GetIndex()))
			{
				// One ready neighbour outweighs those that are not: if the first bordering target
				// is not ready and the second is, both flags are set and the declarations go
				// ahead. With the first alone, the method returns below.
				readyNeighbour = true;
				break;
			}
			borderingNotReady = true;
		}
	}
	// A bordering target that is not ready holds every declaration back.
	if (!readyNeighbour && borderingNotReady)
		return;
	const bool limitedRule = country->GetRules().GetValue(RULE_LIMITED_WAR);
	for (const CCountryWarTargetValue* target : strategy.GetWarTargets())
	{
		if (target == nullptr)
			continue;
		const CCountryTag tag = target->GetCountry();
		if (!strategy.IsReadyForWarWith(tag.GetIndex()))
			continue;
		// A target tied to a decision goes to war only through that decision. If it cannot be
		// taken now, the target is passed over and no plain declaration replaces it.
		if (const CDecision* decision = target->GetDecision())
		{
			const CEventScope scope = CountryScope(self);
			if (decision->IsPotential(scope) && decision->IsAllowed(scope))
				TakeDecision(decision, scope);
			continue;
		}
		CDeclareWarAction declaration(self, tag);
		if (target->IsLimited() || limitedRule)
			declaration.SetValue(0);
		// The loop goes on after a post, so several wars can be declared in the same tick.
		if (declaration.IsValid())
		{
			// Why: the target's value is the goal the strategy holds against it times the odds.
			LOG_STREAM(LOG_AI) << GetCountryEnvironment().GetCurrentDate().ToString() << " " << self.GetTag()
			                   << " declares war on " << tag.GetTag() << " (target value " << target->GetValue()
			                   << ")\n";
			GetOwnerAI()->PostCommand(declaration.CreateCommand());
		}
	}
}
