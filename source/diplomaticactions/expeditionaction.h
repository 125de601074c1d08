#pragma once
// CSendExpeditionaryForceAction: the actor lends one of its units, with the units below
// it, to the recipient as an expeditionary force (value 1), or sends a force home
// (value 0). A loan costs EXPEDITION_INFLUENCE_COST and needs the answer; accepted, the
// unit and the units below it pass to the recipient and remember the actor as the
// country they come from. A return needs no answer: the unit gets a return date
// EXPEDITION_RETURN_TIME whole days ahead, and its holder's daily update sends it home
// then. The claim tells which way a return goes: TAKE, the actor takes back its unit
// from the recipient; SEND, the actor sends back the recipient's unit. A theatre
// headquarters never moves. Written after the base fields:
//
//     send_expedition = { ... unit = { id = 12 type = 41 } action = 1 }
//
// The unit comes from the sender's command: a loan is valid only for a unit of the
// actor's own, a TAKE only for the actor's unit lent to the recipient, a SEND only for
// the recipient's unit lent to the actor.

#include "diplomacy/diplomaticaction.h"
#include "units/unitreference.h"

class CUnit;

class CSendExpeditionaryForceAction : public TDiplomaticAction<CSendExpeditionaryForceAction, "send_expedition">
{
public:
	// The claims of a return.
	static constexpr int TAKE = 0;
	static constexpr int SEND = 1;

	using TDiplomaticAction::TDiplomaticAction;

	void Execute() override;
	CString GetTooltip() const override;
	bool IsValid() const override;
	bool IsSelectable() const override;
	int GetAIAcceptance() const override;
	bool NeedsAcceptance() const override { return GetValue() != 0; }
	void AskRecipient(CKyvIdler& idler) override;
	// The localised "SENDEXPED", "RESENDEXPED" (SEND) or "RETRIEVEEXPED" (TAKE).
	CString GetCommandKey() const override;
	CFixedPoint GetProposalCost() const override;

	int GetClaimType() const override { return m_Claim; }
	void SetClaimType(int claim) override { m_Claim = claim; }
	const CUnitReference& GetUnit() const { return m_Unit; }
	CUnitReference& GetUnit() { return m_Unit; }
	void SetUnit(const CUnit* unit) { m_Unit.Set(unit); }

	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;

	static constexpr int REQUEST_KIND = 9;

private:
	// The unit may go the way the action says.
	bool IsOwnedAsClaimed(const CUnit& unit) const;

	int m_Claim = SEND;
	CUnitReference m_Unit;
};
