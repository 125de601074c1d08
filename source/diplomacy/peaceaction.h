#pragma once
// CPeaceAction: the offer of peace from a country at war to one of the other side. Peace
// is made between the leaders of the two sides: the first country of its side's list, or
// the leader of its faction. The offer needs the recipient's answer; an accepted offer
// ends the war between the two sides (every attacker's and defender's war toward the
// other side ends, and the war goes to the ended wars); a refused one only brings news.
//
// The tooltip is asked only of countries at war; without a war between the two it says
// "PEACE_NOT_LEADER" (there are no sides to lead).

#include "diplomacy/diplomaticaction.h"

class CWar;

class CPeaceAction : public CDiplomaticAction
{
public:
	// An offer from the actor to the recipient, dated today.
	CPeaceAction();
	CPeaceAction(const CCountryTag& actor, const CCountryTag& recipient);
	CPeaceAction(const CPeaceAction&) = default;

	static int GetTypeId();

	void Execute() override;
	CString GetTooltip() const override;
	CString GetDescription() const override;
	// The two are at war.
	bool IsValid() const override;
	bool IsSelectable() const override;
	CDiplomaticAction* Clone() const override { return new CPeaceAction(*this); }
	int GetAIAcceptance() const override;
	bool NeedsAcceptance() const override { return true; }
	void AskRecipient(CKyvIdler& idler) override;
	CString GetCommandKey() const override { return CString("PEACE"); }

	// The request kind of a peace offer shown to the local player.
	static constexpr int REQUEST_KIND = 1;

	// The war between the two countries; null when they are not at war.
	static CWar* FindWar(const CCountryTag& a, const CCountryTag& b);
	// The country is the first of its side's list (the defenders' when it is no attacker).
	static bool LeadsSide(const CWar& war, const CCountryTag& country);
};
