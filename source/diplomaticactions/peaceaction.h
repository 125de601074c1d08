#pragma once
// CPeaceAction: the offer of peace from a country at war to one of the other side. Peace
// is made between the leaders of the two sides: the first country of its side's list, or
// the leader of its faction. The offer needs the recipient's answer; a refused one only
// brings news. An accepted one has fixed terms: every occupied province with a core of
// the occupying side changes hands to that side, every other occupation ends, and the
// participants leave the war (both sides whole when each has several countries; else the
// single country of a side, so that a side of several facing one enemy stays listed in a
// war with no enemy left, which goes to the ended wars).
//
// The tooltip is asked only of countries at war; without a war between the two it says
// "PEACE_NOT_LEADER" (there are no sides to lead).

#include "diplomacy/diplomaticaction.h"

#include <vector>

class CProvince;
class CWar;

// One country's share of a peace: the provinces it hands over, in its list order, each
// with its receiver stored as the province's peace recipient.
struct SCededProvinces
{
	CCountryTag m_Country;
	std::vector<CProvince*> m_Provinces;
};

class CPeaceAction : public TDiplomaticAction<CPeaceAction, "peace_action">
{
public:
	using TDiplomaticAction::TDiplomaticAction;

	void Execute() override;
	CString GetTooltip() const override;
	// Empty while the value is 0; else "PEACENEWDESC" with the terms.
	CString GetDescription() const override;
	// The provinces that change hands, the attackers' losses first, one line per losing
	// country and receiver; "PEACENEWWITHE" when nothing does.
	CString GetTermsText() const;
	// The two are at war.
	bool IsValid() const override;
	bool IsSelectable() const override;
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

// The provinces the countries of one side of the war (the attackers when attackers is
// true) cede to the enemy's side, one entry per country that cedes any; every receiver is
// appended to recipients once. The other tag is not used.
std::vector<SCededProvinces> CollectCededProvinces(const CWar& war, bool attackers, const CCountryTag& enemy,
                                                   const CCountryTag& other, std::vector<CCountryTag>& recipients);
// Whether the AI may count on taking the province, its owner's capital, in a peace: a
// country of one province only when it is a subject; never while the owner keeps another
// naval port or a neighbouring province.
bool IsCapitalCedable(const CProvince& province);
