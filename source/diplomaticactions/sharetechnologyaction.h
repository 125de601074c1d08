#pragma once
// CShareTechnologyAction: the actor lets the target use its own level in one
// theoretical field of knowledge (value yes), or withdraws every such share from the
// target (value no). The target is not asked. A proposal costs SHARE_TECH_INFLUENCE_COST;
// the sharing itself is kept by the countries (CCountry::GrantTechnologyShare and
// RevokeTechnologySharesTo), and the sharer's daily walk (ValidateTechnologyShares) ends
// a share once CanKeepSharingTechnology fails. Written after the base fields, once a
// field is set:
//
//     share_technology = { ... value = yes last_command_date = "1937.1.1.0" technology = 3 }
//
// "technology" is the field's index in the technology database; an index outside it
// reads as no field, and an action without one is invalid and does nothing.

#include "country/technologysharing.h"
#include "diplomacy/diplomaticaction.h"

class CCountry;
class CTechnologyCategory;

class CShareTechnologyAction : public TDiplomaticAction<CShareTechnologyAction, "share_technology">
{
public:
	using TDiplomaticAction::TDiplomaticAction;

	void Execute() override;
	CString GetTooltip() const override;
	// What a cancellation ends: "CANCEL_SHARE_TECH_INFO" naming the first field shared
	// with the target, or "CANCEL_SHARE_TECH_INFO_NO"; empty for a proposal.
	CString GetDescription() const override;
	bool IsValid() const override;
	bool IsSelectable() const override;
	int GetAIAcceptance() const override { return 0; }
	bool NeedsAcceptance() const override { return false; }
	CString GetCommandKey() const override { return CString(GetValue() != 0 ? "SHARE_TECH" : "CANCEL_SHARE_TECH"); }
	CFixedPoint GetProposalCost() const override;

	const CTechnologyCategory* GetCategory() const { return m_pCategory; }
	void SetCategory(const CTechnologyCategory* category) { m_pCategory = category; }

	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;


private:
	const CTechnologyCategory* m_pCategory = nullptr;
};

