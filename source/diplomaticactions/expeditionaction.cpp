/*
 * Lends a unit and everything below it to another country, or sets the date on which a lent unit
 * goes home. A value other than 0 means a loan and 0 a return; the claim matters for a return
 * only. A loan passes through Execute twice, first as a proposal that costs influence, then as the
 * answer, and an acceptance moves the units. A return is done in one pass, whatever the type of
 * the action. The unit is looked up through its reference at each use, and the lookup can give
 * null.
 */
#include "diplomaticactions/expeditionaction.h"

#include "diplomaticactions/actionnews.h"
#include "diplomaticactions/diplomacyscreenhooks.h"
#include "diplomaticactions/diplomaticanswers.h"
#include "diplomaticactions/diploscore.h"
#include "diplomaticactions/factionactionhelpers.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"
#include "units/unit.h"

#include <vector>

using namespace FactionActions;

namespace
{
// The unit and, one after the other, the units below it pass from the lender to the
// holder; each remembers the lender and keeps its place below its parent.
void HandOver(CUnit& unit, CCountry& lender, CCountry& holder, CUnit* parent)
{
	// Detached first, while the unit still belongs to the lender, so that no link to its old
	// parent survives the change of country.
	unit.DetachFromParent();
	unit.SetExpeditionaryOwner(lender.GetTag());
	lender.AddToSecondUnitList(&unit);
	lender.RemoveUnit(&unit);
	holder.ReceiveUnit(&unit);
	// Parents move before their children, so the parent already belongs to the holder here. The
	// topmost unit comes with a null parent and stays unattached.
	if (parent != nullptr)
		unit.AttachAcrossOwners(parent);
	// A copy is needed: each recursive call detaches a child from this unit, which would change
	// the list during the walk.
	const std::vector<CUnit*> children = unit.GetChildren();
	for (CUnit* child : children)
		if (child != nullptr)
			HandOver(*child, lender, holder, &unit);
}
}  // namespace

CString CSendExpeditionaryForceAction::GetCommandKey() const
{
	if (GetValue() != 0)
		return Localise("SENDEXPED");
	return Localise(m_Claim == SEND ? "RESENDEXPED" : "RETRIEVEEXPED");
}

CFixedPoint CSendExpeditionaryForceAction::GetProposalCost() const
{
	return GetValue() != 0 ? Define(CDefines::EXPEDITION_INFLUENCE_COST) : CFixedPoint();
}

// Example: A has lent a unit to B, so its owner is B and its expeditionary owner A. A passes with
// TAKE and B as the target; B passes with SEND and A as the target.
bool CSendExpeditionaryForceAction::IsOwnedAsClaimed(const CUnit& unit) const
{
	// The expeditionary owner must be null, so a borrowed unit cannot be lent on to a third
	// country.
	if (GetValue() != 0)
		return unit.GetOwner().GetIndex() == GetActor().GetIndex() && unit.GetExpeditionaryOwner().IsNull();
	if (m_Claim == TAKE)
		return unit.GetOwner().GetIndex() == GetTarget().GetIndex() &&
		       unit.GetExpeditionaryOwner().GetIndex() == GetActor().GetIndex() && !unit.GetExpeditionaryOwner().IsNull();
	if (m_Claim == SEND)
		return unit.GetOwner().GetIndex() == GetActor().GetIndex() &&
		       unit.GetExpeditionaryOwner().GetIndex() == GetTarget().GetIndex() && !unit.GetExpeditionaryOwner().IsNull();
	// A claim other than TAKE or SEND, which a read action may carry, matches no unit.
	return false;
}

bool CSendExpeditionaryForceAction::IsValid() const
{
	const CCountry* actor = CountryOf(GetActor());
	const CCountry* recipient = CountryOf(GetTarget());
	if (actor == nullptr || recipient == nullptr || GetActor().GetIndex() == GetTarget().GetIndex())
		return false;
	if (GetValue() != 0)
	{
		const CDiplomacyStatus* status = actor->GetRelation(GetTarget().GetIndex());
		if (actor->GetFaction() != recipient->GetFaction() && (status == nullptr || !status->HasAlliance()))
			return false;
	}
	const CUnit* unit = m_Unit.Get();
	// A command level of 0 marks the theatre headquarters, which never moves.
	return unit != nullptr && unit->GetCommandLevel() != 0 && IsOwnedAsClaimed(*unit);
}

bool CSendExpeditionaryForceAction::IsSelectable() const
{
	const CCountry* actor = CountryOf(GetActor());
	if (actor == nullptr || CountryOf(GetTarget()) == nullptr || GetActor().GetIndex() == GetTarget().GetIndex() ||
	    actor->HasDiplomatEnroute(GetTarget()))
		return false;
	if (GetValue() != 0 && actor->GetDiplomaticInfluence() < Define(CDefines::EXPEDITION_INFLUENCE_COST))
		return false;
	// No unit chosen yet is accepted here, so the action can be offered before the choice; IsValid
	// insists on a unit.
	const CUnit* unit = m_Unit.Get();
	return unit == nullptr || unit->GetCommandLevel() != 0;
}

CString CSendExpeditionaryForceAction::GetTooltip() const
{
	const CCountry* actor = CountryOf(GetActor());
	if (actor == nullptr || CountryOf(GetTarget()) == nullptr || GetActor().GetIndex() == GetTarget().GetIndex())
		return Localise("ACT_NO_SELF");
	if (GetValue() != 0 && actor->HasDiplomatEnroute(GetTarget()))
		return EnrouteText(*actor, GetTarget());
	if (GetValue() != 0 && actor->GetDiplomaticInfluence() < Define(CDefines::EXPEDITION_INFLUENCE_COST))
		return NoInfluenceText(CDefines::EXPEDITION_INFLUENCE_COST, 0);
	if (GetValue() != 0)
		return Localise("SENDEXPEDDESC");
	return Localise(m_Claim == SEND ? "RESENDEXPEDDESC" : "RETRIEVEEXPEDDESC");
}

int CSendExpeditionaryForceAction::GetAIAcceptance() const
{
	// The recipient is both the scoring country and the third one. This form passes no action, so
	// the yes-men switch has no effect on loans.
	return CallDiploScore(GetTarget(), "DiploScore_SendExpeditionaryForce", GetActor(), GetTarget(), GetTarget());
}

void CSendExpeditionaryForceAction::AskRecipient(CKyvIdler& idler)
{
	AskPlayerToAnswerProposal(idler, *this, REQUEST_KIND);
}

void CSendExpeditionaryForceAction::Execute()
{
	CUnit* unit = m_Unit.Get();
	CCountry* actor = CountryOf(GetActor());
	CCountry* recipient = CountryOf(GetTarget());
	if (unit == nullptr || actor == nullptr || recipient == nullptr)
		return;
	CMessageTokens values = MakeActionNewsTokens(*this);
	values.push_back({CString("RECPIENT"), CString(GetTarget().GetTag())});
	values.push_back({CString("UNIT"), unit->GetName()});
	if (GetValue() == 0)
	{
		// The return: due back in whole days; the holder's daily update sends it home.
		CKyvDate back = GetCountryEnvironment().GetCurrentDate();
		// The raw value counts thousandths, and the division drops the fraction before the hours
		// are formed: 30.5 days is 30500, gives 30 and then 720 hours.
		back.AddHours(Define(CDefines::EXPEDITION_RETURN_TIME).GetRaw() / 1000 * 24);
		unit->SetExpeditionaryDate(back);
		return;
	}
	if (GetType() == PROPOSE)
	{
		// The price is paid when the proposal is made, and the DECLINE branch below gives nothing
		// back.
		actor->AddDiploInfluence(-Define(CDefines::EXPEDITION_INFLUENCE_COST));
		return;
	}
	if (GetType() == DECLINE)
	{
		PostPartiesNews(*this, values, "OUREXPDEC", nullptr, nullptr, "diplomaticfailure");
		return;
	}
	if (GetType() != ACCEPT)
		return;
	// The hand-over: the unit leaves its place in the lender's chain of command; the units
	// below it follow.
	HandOver(*unit, *actor, *recipient, nullptr);
	PostPartiesNews(*this, values, "OUREXPACC", "EXPOTHER", "EXPOTHER", "diplomaticsuccess");
}

void CSendExpeditionaryForceAction::Write(CWriter& writer) const
{
	CDiplomaticAction::Write(writer);
	writer.WriteKeyedObject(GetOrAddKeywordId("unit"), m_Unit);
	writer.WriteInt(GetOrAddKeywordId("action"), m_Claim);
}

// The two keys of this class are matched by their text and all others go to the base. Without an
// "action" entry the claim keeps its starting value, SEND.
void CSendExpeditionaryForceAction::ReadToken(CReader& reader, int key)
{
	const CString name = reader.GetKey().GetString();
	if (name == "unit")
		ReadUnitReference(reader, m_Unit);
	else if (name == "action")
		reader.ReadInt(m_Claim);
	else
		CDiplomaticAction::ReadToken(reader, key);
}
