/*
 * Concludes a non-aggression pact between two countries or cancels it. For value 1 Execute goes by
 * the type: the proposal pays, a refusal costs relations and an acceptance creates the CNap
 * object. For value 0 it ends that object at once and applies the price of breaking it. A pact is
 * held by time and then by a balance of forces: GetTooltip first checks the months in which it
 * cannot be broken, then asks GetFailingBalanceStage about the stages that follow. Influence is
 * checked before a proposal or a cancellation but not before an answer.
 */
#include "diplomaticactions/napaction.h"

#include "diplomaticactions/actionnews.h"
#include "diplomacy/diplomacy.h"
#include "diplomaticactions/diplomacyscreenhooks.h"
#include "diplomaticactions/diplomaticanswers.h"
#include "diplomaticactions/diploscore.h"
#include "diplomaticactions/factionactionhelpers.h"
#include "diplomacy/relation.h"
#include "files/keywords.h"
#include "map/province.h"

#include <cstdint>

using namespace FactionActions;

namespace
{
int WholeMonths(CDefines::EDiplomacy key)
{
	// Raw values count thousandths, so the division drops any fraction: a define of 6.500 gives 6
	// months.
	return Define(key).GetRaw() / 1000;
}

// The start of the pact plus a number of months.
CKyvDate MonthsAfter(const CKyvDate& start, int months)
{
	CKyvDate date = start;
	date.AddMonths(months);
	return date;
}

// A percentage of a fixed-point share: the product by 100, up to three decimals.
CString Percent(const CFixedPoint& share)
{
	// A share of 0.125 has raw 125; times 100 that is 12500, shown as 12.5 percent.
	return FormatFixed(CFixedPoint::FromRaw(static_cast<int32_t>(int64_t{share.GetRaw()} * 100)), 3, true);
}
}  // namespace

CFixedPoint CNapAction::GetProposalCost() const
{
	return GetValue() != 0 ? Define(CDefines::NAP_JOIN_INFLUENCE_COST) : CFixedPoint();
}

bool CNapAction::IsValid() const
{
	const CCountry* actor = CountryOf(GetActor());
	const CCountry* recipient = CountryOf(GetTarget());
	if (actor == nullptr || recipient == nullptr || GetActor().GetIndex() == GetTarget().GetIndex())
		return false;
	const CDiplomacyStatus* status = actor->GetRelation(GetTarget().GetIndex());
	if (status == nullptr)
		return false;
	if (GetValue() != 0)
	{
		// These bars hold for the answer as well as for the proposal, so an alliance or a war that
		// comes about in between makes the acceptance invalid.
		if (status->HasAlliance() || status->HasWar() || actor->IsSubject() || IsOthersSubject(*recipient, GetActor()))
			return false;
		// Influence is tested only for the proposal, because Execute takes the cost at that
		// moment. With a cost of 5 and 6 in hand, 1 is left when the answer comes, and testing
		// again would turn down an acceptance already paid for.
		return GetType() != PROPOSE || !(actor->GetDiplomaticInfluence() < Define(CDefines::NAP_JOIN_INFLUENCE_COST));
	}
	return status->HasNap() && !status->HasWar() &&
	       !(actor->GetDiplomaticInfluence() < Define(CDefines::LEAVE_NAP_INFLUENCE_COST));
}

bool CNapAction::IsSelectable() const
{
	const CCountry* actor = CountryOf(GetActor());
	if (actor == nullptr || GetActor().GetIndex() == GetTarget().GetIndex() || actor->HasDiplomatEnroute(GetTarget()))
		return false;
	if (!IsValid())
		return false;
	// The rule on when a pact may be broken is asked here only; IsValid does not include it.
	return GetValue() != 0 || actor->CanBreakNAPWith(GetTarget());
}

// Returns 0 when no limit is broken or there is no pact, otherwise the number, 1 to 3, of the
// first running stage whose limit the balance falls short of. The out values are written only in
// that second case, and either pointer may be null.
int CNapAction::GetFailingBalanceStage(CFixedPoint* limit, CFixedPoint* balance) const
{
	const CCountry* actor = CountryOf(GetActor());
	const CDiplomacyStatus* status = actor != nullptr ? actor->GetRelation(GetTarget().GetIndex()) : nullptr;
	if (status == nullptr || !status->HasNap())
		return 0;
	int32_t ratio = status->GetPactBalance().GetRaw();
	// The pact stores one ratio for both parties, so the second party reads it inverted: raw 500
	// (0.500) becomes 1000000 / 500 = 2000 (2.000). A zero cannot be inverted and becomes raw -1,
	// which is below any limit that is not negative.
	if (status->IsNapSecondParty())
		ratio = ratio == 0 ? -1 : static_cast<int32_t>(1000000 / ratio);
	const CKyvDate today = GetCountryEnvironment().GetCurrentDate();
	const int unbreakable = WholeMonths(CDefines::NAP_UNBREAKABLE_MONTHS);
	const int rule = WholeMonths(CDefines::NAP_FORCE_BALANCE_RULE_MONTHS);
	const CDefines::EDiplomacy limits[3] = {CDefines::NAP_BREAK_FORCE_BALANCE_1, CDefines::NAP_BREAK_FORCE_BALANCE_2,
	                                        CDefines::NAP_BREAK_FORCE_BALANCE_3};
	for (int stage = 0; stage < 3; ++stage)
	{
		// A stage counts until its end date, and on that date it is over. With 6 unbreakable
		// months and 3 for each stage, the ends fall at 9, 12 and 15 months. At month 10 the first
		// stage is skipped and the second and third are both tested; from month 15 on no limit is
		// left. The start of a stage is not tested, so in month 1 all three apply.
		if (!(today < MonthsAfter(status->GetNapStartDate(), unbreakable + (stage + 1) * rule)))
			continue;
		const CFixedPoint stageLimit = Define(limits[stage]);
		// A balance equal to the limit passes.
		if (ratio < stageLimit.GetRaw())
		{
			if (limit != nullptr)
				*limit = stageLimit;
			if (balance != nullptr)
				*balance = CFixedPoint::FromRaw(ratio);
			return stage + 1;
		}
	}
	return 0;
}

CString CNapAction::GetTooltip() const
{
	const CCountry* actor = CountryOf(GetActor());
	if (actor == nullptr || CountryOf(GetTarget()) == nullptr || GetActor().GetIndex() == GetTarget().GetIndex())
		return Localise("ACT_NO_SELF");
	if (actor->HasDiplomatEnroute(GetTarget()))
		return EnrouteText(*actor, GetTarget());
	const CDiplomacyStatus* status = actor->GetRelation(GetTarget().GetIndex());
	if (status != nullptr && status->HasWar())
		return Localise("WEWAR");
	// Comes before the split by value, so a subject gets this text for a cancellation too.
	if (actor->IsSubject())
		return Localise("SUBJECT");
	if (GetValue() != 0)
	{
		if (actor->GetDiplomaticInfluence() < Define(CDefines::NAP_JOIN_INFLUENCE_COST))
			return NoInfluenceText(CDefines::NAP_JOIN_INFLUENCE_COST, 0);
		return Localise("NAPEDESC");
	}
	if (actor->GetDiplomaticInfluence() < Define(CDefines::LEAVE_NAP_INFLUENCE_COST))
		return NoInfluenceText(CDefines::LEAVE_NAP_INFLUENCE_COST, 0);
	// Without a pact there is nothing to cancel: the description of the cancellation.
	if (status == nullptr || !status->HasNap())
		return Localise("CANCELNAPDESC");
	const int unbreakable = WholeMonths(CDefines::NAP_UNBREAKABLE_MONTHS);
	// Must come before the balance test: GetFailingBalanceStage does not know the unbreakable
	// period and would report a weak balance in these months as the reason.
	if (GetCountryEnvironment().GetCurrentDate() < MonthsAfter(status->GetNapStartDate(), unbreakable))
	{
		CLocalisedText text{CString("CANCELNAP_TOO_SOON_DESC")};
		text.AddStringArgument(CString("MONTHS"), CString(std::to_string(unbreakable).c_str()));
		return Localise(text);
	}
	CFixedPoint limit;
	CFixedPoint balance;
	if (GetFailingBalanceStage(&limit, &balance) != 0)
	{
		CLocalisedText text{CString("CANCELNAP_TOO_LOW_BALANCE")};
		text.AddStringArgument(CString("LIMIT_PERC"), Percent(limit));
		text.AddStringArgument(CString("CURR_PERC"), Percent(balance));
		return Localise(text);
	}
	return Localise("CANCELNAPDESC");
}

CString CNapAction::GetDescription() const
{
	CLocalisedText cost{CString("DIP_INFLUENCECOST")};
	if (GetValue() != 0)
	{
		CLocalisedText text{CString("NAPNEWDESC")};
		text.AddStringArgument(CString("COUNTRY"), GetTarget().GetName());
		cost.AddStringArgument(CString("COST"), FormatFixed(Define(CDefines::NAP_JOIN_INFLUENCE_COST), 2));
		return Localise(text) + "\n" + Localise(cost);
	}
	CLocalisedText text{CString("BREAKNAPNEWDESC")};
	text.AddStringArgument(CString("COUNTRY"), GetTarget().GetName());
	CLocalisedText threat{CString("DIP_THREAT")};
	threat.AddStringArgument(CString("AMOUNT"), FormatFixed(Define(CDefines::LEAVE_NAP_THREAT_COST), 2));
	const CCountry* recipient = CountryOf(GetTarget());
	const CProvince* capital = recipient != nullptr ? recipient->GetCapitalLocation() : nullptr;
	// The argument is added even when no capital is found, so the threat line is built either way.
	threat.AddStringArgument(CString("PROV"), capital != nullptr ? capital->GetSelectableName() : CString());
	cost.AddStringArgument(CString("COST"), FormatFixed(Define(CDefines::LEAVE_NAP_INFLUENCE_COST), 2));
	return Localise(text) + "\n" + Localise(threat) + "\n" + Localise(cost);
}

int CNapAction::GetAIAcceptance() const
{
	return CallDiploScore(GetTarget(), "DiploScore_NonAgression", GetActor(), GetTarget(), GetTarget());
}

void CNapAction::AskRecipient(CKyvIdler& idler)
{
	AskPlayerToAnswerProposal(idler, *this, REQUEST_KIND);
}

void CNapAction::Execute()
{
	CCountry* actor = CountryOf(GetActor());
	CCountry* recipient = CountryOf(GetTarget());
	if (actor == nullptr || recipient == nullptr)
		return;
	CMessageTokens values = MakeActionNewsTokens(*this);
	// The title belongs to the local player's country, not to a party of the pact, and is left out
	// when there is no such country.
	if (const CCountry* local = CountryOf(GetCountryEnvironment().GetLocalPlayerTag()))
		values.push_back({CString("MONARCHTITLE"), local->GetGovernmentName()});
	CDiplomacy* diplomacy = CDiplomacy::GetActive();
	if (GetValue() != 0)
	{
		if (GetType() == PROPOSE)
		{
			// A proposal only pays; the news waits for the answer.
			actor->AddDiploInfluence(-Define(CDefines::NAP_JOIN_INFLUENCE_COST));
			return;
		}
		if (GetType() == DECLINE)
		{
			// Unlike a refused request for military access, a refused pact returns no influence
			// here.
			actor->AddRelationValue(GetTarget(), Define(CDefines::NAP_REJECT_RELATION_CHANGE));
			PostPartiesNews(*this, values, "THEYREJECTNAP", "WEREJECTNAP", "OTHERREJECTNAP", "diplomaticfailure");
			return;
		}
		if (GetType() != ACCEPT)
			return;
		auto* nap = new CNap();
		// The parties and the date have to be set before the balance is worked out and the pact
		// applied. The active diplomacy then keeps the object; without one nobody would hold it,
		// so it is deleted here.
		nap->Set(GetActor(), GetTarget(), GetDate());
		nap->UpdateBalance();
		nap->Apply();
		if (diplomacy != nullptr)
			diplomacy->AddRelation(nap);
		else
			delete nap;
		actor->AddRelationValue(GetTarget(), Define(CDefines::NAP_RELATION_CHANGE));
		PostPartiesNews(*this, values, "WENAP", "THEYNAP", "OTHERNAP", "diplomaticsuccess");
		// Comes last, so both countries are worked out again with the pact and the new relation in
		// place.
		actor->Recalculate();
		recipient->Recalculate();
		return;
	}
	// The cancellation: the pact object ends.
	if (CRelation* nap = diplomacy != nullptr ? diplomacy->FindRelation(CNap::GetTypeId(), GetActor(), GetTarget(), true) : nullptr)
		diplomacy->EndRelation(nap);
	// The threat starts from the recipient's capital. This and the two changes below do not depend
	// on whether a pact object was found above; the test that a pact exists is made in IsValid.
	recipient->SpreadThreatFrom(Define(CDefines::LEAVE_NAP_THREAT_COST), CFixedPoint(1), recipient->GetCapitalLocation());
	actor->AddRelationValue(GetTarget(), Define(CDefines::LEAVE_NAP_RELATION_CHANGE));
	actor->AddDiploInfluence(-Define(CDefines::LEAVE_NAP_INFLUENCE_COST));
	PostPartiesNews(*this, values, "WECANCELNAP", "THEYCANCELNAP", "OTHERCANCELNAP");
	actor->Recalculate();
	recipient->Recalculate();
}
