#include "diplomaticactions/diplomaticactioncommand.h"

#include "country/country.h"
#include "country/countryenvironment.h"
#include "diplomaticactions/declarewaraction.h"
#include "diplomacy/diplomacy.h"
#include "diplomacy/diplomacyenvironment.h"
#include "diplomacy/diplomaticaction.h"
#include "diplomaticactions/factionactionhelpers.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"
#include "log/logstream.h"

namespace
{
using FactionActions::CountryOf;
// The recipient's stored proposal that the answer answers leaves its list.
void DropAnsweredProposal(CCountry& recipient, const CDiplomaticAction& answer)
{
	CList<CDiplomaticAction*>& list = recipient.GetPendingDiplomaticActions();
	for (CList<CDiplomaticAction*>::CNode* node = list.GetHead(); node != nullptr; node = node->GetNext())
	{
		CDiplomaticAction* stored = node->GetData();
		if (!node->IsRemoved() && stored != nullptr && stored != &answer && answer.Answers(*stored))
		{
			list.RemoveNode(node);
			DeleteDiplomaticAction(stored);
			return;
		}
	}
}

void Refuse(const CDiplomaticAction& action, const char* why)
{
	LOG_STREAM(LOG_ERROR) << "Diplomatic action " << GetKeywordText(action.GetActionType()) << " of "
	                      << action.GetActor().GetTag() << " to " << action.GetTarget().GetTag() << " refused: " << why
	                      << "\n";
}
}  // namespace

std::unique_ptr<CDiplomaticActionCommand> CDiplomaticAction::CreateCommand()
{
	SetLastCommandDate(GetCountryEnvironment().GetCurrentDate());
	return std::make_unique<CDiplomaticActionCommand>(*this);
}

bool ExpectsRecordedProposal(const CDiplomaticAction& action)
{
	if (action.GetType() == CDiplomaticAction::PROPOSE)
		return action.NeedsAcceptance();
	const std::unique_ptr<CDiplomaticAction> proposal = action.Clone();
	if (IsNullDiplomaticAction(proposal.get()))
		return false;
	proposal->SetType(CDiplomaticAction::PROPOSE);
	return proposal->NeedsAcceptance();
}

CDiplomaticActionCommand::CDiplomaticActionCommand() : TCommand(false, 0, 0)
{
}

CDiplomaticActionCommand::CDiplomaticActionCommand(const CDiplomaticAction& action) : TCommand(false, 0, 0)
{
	if (!IsNullDiplomaticAction(&action))
		m_pAction = action.Clone();
}

CDiplomaticActionCommand::CDiplomaticActionCommand(const CDiplomaticActionCommand& other)
	: TCommand(other), m_pAction(other.m_pAction ? other.m_pAction->Clone() : nullptr)
{
}

CDiplomaticActionCommand::~CDiplomaticActionCommand() = default;

void CDiplomaticActionCommand::Write(CWriter& writer) const
{
	CCommand::Write(writer);
	if (m_pAction)
		writer.WriteKeyedObject(m_pAction->GetKeyword(), *m_pAction);
}

void CDiplomaticActionCommand::ReadToken(CReader& reader, int key)
{
	// Only while nothing is held: a second action block is not read over the first.
	if (!m_pAction)
	{
		CDiplomaticAction* action = CreateDiplomaticAction(key);
		if (!IsNullDiplomaticAction(action))
		{
			m_pAction.reset(action);
			reader.ReadObject(*m_pAction);
			return;
		}
	}
	CCommand::ReadToken(reader, key);
}

bool CDiplomaticActionCommand::IsValid() const
{
	if (!m_pAction)
		return false;
	if (m_pAction->GetType() == CDiplomaticAction::PROPOSE && m_pAction->UsesDiplomat())
		if (const CCountry* actor = CountryOf(m_pAction->GetActor()))
			if (actor->HasDiplomatEnroute(m_pAction->GetTarget()))
				return false;
	return m_pAction->IsValid();
}

bool CDiplomaticActionCommand::IsSentByController(const CCountryTag& country) const
{
	const int sender = GetSenderMachine();
	if (sender < 0)
		return true;
	return GetDiplomacyEnvironment().IsSentByController(country, sender);
}

void CDiplomaticActionCommand::Execute()
{
	if (!m_pAction)
		return;
	CDiplomaticAction& action = *m_pAction;
	const bool proposal = action.GetType() == CDiplomaticAction::PROPOSE;
	// An answer comes from the recipient; anything else (a proposal, or a one-sided step
	// such as sending an expeditionary force home) from the actor.
	const bool answer = action.GetType() == CDiplomaticAction::ACCEPT || action.GetType() == CDiplomaticAction::DECLINE;
	if (!IsSentByController(answer ? action.GetTarget() : action.GetActor()))
	{
		Refuse(action, answer ? "the sender does not play the recipient" : "the sender does not play the actor");
		return;
	}
	if (!action.IsValid())
		return;
	// A player's declaration of war must be one the player could choose: a command made
	// up on a player's machine gets no further than the screen would let it.
	if (proposal && action.GetActionType() == CDeclareWarAction::GetTypeId() &&
	    GetDiplomacyEnvironment().IsPlayedByHuman(action.GetActor()) && !action.IsSelectable())
	{
		Refuse(action, "the player may not choose it");
		return;
	}
	CCountry* actor = CountryOf(action.GetActor());
	CCountry* recipient = CountryOf(action.GetTarget());
	CDiplomacy* diplomacy = CDiplomacy::GetActive();
	if (!proposal && ExpectsRecordedProposal(action))
	{
		CFixedPoint paid;
		if (diplomacy == nullptr || !diplomacy->GetProposals().TakeAnswered(action, &paid))
		{
			Refuse(action, "it answers no proposal that was made");
			return;
		}
		// What the proposal cost, for a kind that refunds it.
		action.SetPaidInfluence(paid);
	}
	if (proposal && action.UsesDiplomat() && action.GetActionType() != GetOrAddKeywordId("callaction") && actor != nullptr)
		actor->SendDiplomat(action.GetTarget().GetIndex(), action.GetDate());

	const CFixedPoint before = actor != nullptr ? actor->GetDiplomaticInfluence() : CFixedPoint();
	action.Execute();

	if (proposal)
	{
		// The record keeps what the proposal took from the actor: its cost, as far as the
		// actor had the influence (a payment stops at 0).
		CFixedPoint paid = action.GetProposalCost();
		if (actor != nullptr && before < paid)
			paid = before < CFixedPoint() ? CFixedPoint() : before;
		if (diplomacy != nullptr && action.NeedsAcceptance())
			diplomacy->GetProposals().Add(action, paid);
		if (recipient != nullptr)
			recipient->QueueDiplomaticAction(action.Clone());
	}
	else if (answer)
	{
		if (recipient != nullptr)
			DropAnsweredProposal(*recipient, action);
		if (actor != nullptr)
			actor->QueueDiplomaticAction(action.Clone());
		if (actor != nullptr)
			actor->Recalculate();
		if (recipient != nullptr)
			recipient->Recalculate();
	}
}

void RegisterDiplomaticActionCommandPrototype()
{
	RegisterCommandPrototype(new CDiplomaticActionCommand());
}
