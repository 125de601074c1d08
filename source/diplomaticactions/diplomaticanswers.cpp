#include "diplomaticactions/diplomaticanswers.h"

#include "core/random.h"
#include "country/country.h"
#include "country/countryenvironment.h"
#include "diplomacy/diplomacy.h"
#include "diplomacy/diplomacyenvironment.h"
#include "diplomaticactions/diplomacyscreenhooks.h"
#include "diplomacy/diplomaticaction.h"
#include "diplomaticactions/diplomaticactioncommand.h"
#include "files/keywords.h"
#include "units/unitenvironment.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace
{
// A whole number from 0 to 99.
int Draw(CSimpleRandom& random)
{
	return static_cast<int>(static_cast<uint32_t>(random.GetInteger()) % 100u);
}
}  // namespace

int AnswerDiplomaticActions(CCountry& country, CSimpleRandom& random, CKyvIdler& idler, int onlyKind)
{
	const int trade = GetOrAddKeywordId("trade_action");
	const CDiplomacy* diplomacy = CDiplomacy::GetActive();
	bool tradeAccepted = false;
	int posted = 0;
	// Proposals whose answer time ended (they waited for a player, and the computer has
	// taken the country since) can no longer be answered: every machine would refuse the
	// answer. They leave the list unanswered, without a draw, once the walk is done.
	std::vector<CDiplomaticAction*> expired;
	for (CDiplomaticAction* action : country.GetPendingDiplomaticActions())
	{
		if (action == nullptr || action->IsHandled() || action->GetType() != CDiplomaticAction::PROPOSE ||
		    !action->NeedsAcceptance() || (onlyKind != 0 && action->GetActionType() != onlyKind))
			continue;
		if (diplomacy != nullptr && !diplomacy->GetProposals().IsWaiting(*action))
		{
			expired.push_back(action);
			continue;
		}
		const bool accept = Draw(random) < action->GetAIAcceptance();
		const bool isTrade = action->GetActionType() == trade;
		// Only one trade agreement a pass: a later one the computer would take waits.
		if (accept && isTrade && tradeAccepted)
			continue;
		tradeAccepted = tradeAccepted || (accept && isTrade);
		std::unique_ptr<CDiplomaticAction> answer(action->Clone());
		answer->SetType(accept ? CDiplomaticAction::ACCEPT : CDiplomaticAction::DECLINE);
		GetDiplomacyScreenHooks().PostCommand(idler, answer->CreateCommand());
		action->SetHandled();
		++posted;
	}
	for (CDiplomaticAction* action : expired)
	{
		country.GetPendingDiplomaticActions().Remove(action);
		DeleteDiplomaticAction(action);
	}
	return posted;
}

void AskLocalRecipient(CKyvIdler& idler, CCountry& country)
{
	const CDiplomacyEnvironment& environment = GetDiplomacyEnvironment();
	if (!GetUnitEnvironment().HasGame())
		return;
	if (!(environment.GetLocalPlayerCountry() == country.GetTag()) || environment.IsLocalDiplomacyAutomated())
		return;
	const int trade = GetOrAddKeywordId("trade_action");
	for (CDiplomaticAction* action : country.GetPendingDiplomaticActions())
	{
		if (action == nullptr || action->IsHandled())
			continue;
		if (action->GetActionType() == trade && environment.IsLocalTradeAutomated())
			continue;
		action->AskRecipient(idler);
		action->SetHandled();
	}
}
