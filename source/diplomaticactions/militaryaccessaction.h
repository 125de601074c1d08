#pragma once
// Military access, the right of one country's units to stand in another's provinces.
//
// CMilitaryAccessAction: the actor asks the recipient for access through the recipient's
// territory (value 1) or gives up the access it holds there (value 0). A request costs
// MILACCESS_INFLUENCE_COST when it is made and needs the recipient's answer; accepted,
// the actor gains access and the relation changes by MILACC_ACCEPT_RELATION_CHANGE;
// refused, the relation changes by MILACC_DECLINE_RELATION_CHANGE (unless the computer
// plays both) and the actor gets back what the request took from it, as the record of
// the waiting proposals keeps it. Giving up changes the relation by
// MILACC_CANCEL_RELATION_CHANGE and may not be done while a unit of the actor stands in a
// province the recipient owns. Two members of one faction neither ask nor give up.
//
// COfferMilitaryAccessAction: the actor offers the recipient access through the actor's
// territory (value 1) or revokes it (value 0). An offer costs nothing and needs the
// answer; accepted, the recipient gains access and the relation rises by 10; revoking
// takes access away both ways and lowers the relation by 20 (unless the computer plays
// both).

#include "diplomacy/diplomaticaction.h"

class CMilitaryAccessAction : public TDiplomaticAction<CMilitaryAccessAction, "milaccess">
{
public:
	using TDiplomaticAction::TDiplomaticAction;

	void Execute() override;
	CString GetTooltip() const override;
	CString GetDescription() const override;
	bool IsValid() const override;
	bool IsSelectable() const override;
	int GetAIAcceptance() const override;
	bool NeedsAcceptance() const override { return GetType() == PROPOSE && GetValue() != 0; }
	void AskRecipient(CKyvIdler& idler) override;
	CString GetCommandKey() const override { return CString(GetValue() != 0 ? "MILACC" : "CANCELMILACC"); }
	CFixedPoint GetProposalCost() const override;

	// Some unit of the actor stands in a province the recipient owns.
	bool HasTroopsInRecipient() const;

	static constexpr int REQUEST_KIND = 4;
};

class COfferMilitaryAccessAction : public TDiplomaticAction<COfferMilitaryAccessAction, "offermilaccess">
{
public:
	using TDiplomaticAction::TDiplomaticAction;

	void Execute() override;
	CString GetTooltip() const override;
	CString GetDescription() const override;
	bool IsValid() const override;
	bool IsSelectable() const override;
	int GetAIAcceptance() const override;
	bool NeedsAcceptance() const override { return GetType() == PROPOSE && GetValue() != 0; }
	void AskRecipient(CKyvIdler& idler) override;
	CString GetCommandKey() const override { return CString(GetValue() != 0 ? "OFFERMILACC" : "REVOKEMILACC"); }

	static constexpr int REQUEST_KIND = 5;
};
