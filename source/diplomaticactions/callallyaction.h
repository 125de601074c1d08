#pragma once
// CCallAllyAction: the leader of a side calls the recipient into its war against a third
// country ("versus"). An accepted call puts the recipient on the caller's side, ending
// its alliance, guarantee and military access with the opposing country; a refused one
// gives the caller a casus belli against the recipient, lowers the recipient's relation
// and dissolves an alliance between the two. While a call waits for its answer, the war
// marks the recipient as called and no second call is made to it.
//
// A call with value 0 (made by a declaration of a limited war) costs the caller
// CALLALLY_INFLUENCE_COST when proposed and is accepted by a human recipient at once; one
// with value 1 costs nothing and asks the recipient.

#include "diplomacy/diplomaticaction.h"

class CCountry;
class CWar;

class CCallAllyAction : public TDiplomaticAction<CCallAllyAction, "callaction">
{
public:
	using TDiplomaticAction::TDiplomaticAction;
	// A call dated today.
	CCallAllyAction(const CCountryTag& actor, const CCountryTag& recipient, const CCountryTag& versus);

	void Execute() override;
	CString GetTooltip() const override;
	CString GetDescription() const override;
	bool IsValid() const override;
	bool IsSelectable() const override;
	int GetAIAcceptance() const override;
	bool NeedsAcceptance() const override { return GetType() == PROPOSE; }
	void AskRecipient(CKyvIdler& idler) override;
	CString GetCommandKey() const override { return CString("CALL"); }
	CFixedPoint GetProposalCost() const override;

	// The opposing country, written after the base fields as "versus"; the empty tag
	// when none.
	const CCountryTag& GetVersus() const { return m_Versus; }
	void SetVersus(const CCountryTag& versus) override { m_Versus = versus; }
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;

	// The request kind of a call to arms shown to the local player.
	static constexpr int REQUEST_KIND = 6;

private:
	// The war between the caller and the opposing country; null for none.
	CWar* GetWar() const;
	// After an accepted call, under the recipient's "allience_wide_guarantee" rule: every
	// member of its faction not among the war's defenders joins the recipient's side at
	// once, as an accepted call of the recipient's that passes the validity test.
	void BringInFactionMates(CCountry& recipient, const CWar& war) const;

	CCountryTag m_Versus;
};
