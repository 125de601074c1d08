/*
 * Carries out and describes the scripted effects between two countries: wars, pacts, guarantees,
 * access, casus belli, vassals, releases, annexations, threat and opinion. An effect first
 * resolves its target from THIS, FROM or a fixed tag, then looks at the scope country's status
 * toward it and does nothing if the wanted state already holds. Relation objects are made and
 * ended through shared helpers that keep the register and both countries' statuses in step, after
 * which both countries are usually recalculated. The GetOwnText methods mostly repeat the same
 * tests, so they must be asked before the effect runs: afterwards the line would be empty.
 */
#include "effects/diplomaticeffects.h"

#include "country/country.h"
#include "country/countryenvironment.h"
#include "diplomaticactions/allianceaction.h"
#include "diplomaticactions/declarewaraction.h"
#include "diplomacy/diplomacy.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/relation.h"
#include "diplomacy/war.h"
#include "effects/effecttext.h"
#include "triggers/eventscope.h"
#include "triggers/triggerenvironment.h"
#include "map/province.h"
#include "politics/faction.h"
#include "politics/government.h"
#include "rebels/rebelfaction.h"
#include "rebels/rebellionmanager.h"
#include "core/id.h"
#include "units/unitenvironment.h"
#include "effects/effectenvironment.h"

#include <cstdlib>

namespace
{
// An id that names no province gives the empty tag, which callers treat as no country.
CCountryTag OwnerOfProvince(int32_t id)
{
	const CProvince* province = CTriggerEnvironment::FindProvince(id);
	return province ? province->GetOwner() : CCountryTag();
}

// The country-target rule, shared by the target effects and "relation".
CCountryTag ResolveTarget(bool isThis, bool isFrom, const CCountryTag& tag, const CEventScope& scope)
{
	// THIS and FROM are read from the root scope, not from the current one, which may have moved
	// on to another country or province. The root link is followed without a test, so it must be
	// set.
	const CEventScope& root = *scope._pThis;
	// Index 0 is the empty tag. A root that has only a province therefore stands for the owner of
	// that province.
	if (isThis)
		return root._Country.GetIndex() != 0 ? root._Country : OwnerOfProvince(root._nProvince);
	if (isFrom)
		return root._FromCountry.GetIndex() != 0 ? root._FromCountry : OwnerOfProvince(root._nFromProvince);
	return tag;
}

// Statuses have a direction: this is the one the first country keeps toward the second. It is null
// when the first tag names no country, and callers test for that.
CDiplomacyStatus* StatusBetween(const CCountryTag& from, const CCountryTag& to)
{
	const CCountry* country = from.GetCountry();
	return country ? country->GetRelation(to.GetIndex()) : nullptr;
}

// T, then S.
void RecalculateBoth(const CCountryTag& s, const CCountryTag& t)
{
	if (CCountry* target = t.GetCountry())
		target->Recalculate();
	if (CCountry* scope = s.GetCountry())
		scope->Recalculate();
}

// A new relation between S and T dated today: added to the register, then linked into
// both statuses. Without a register (a world with no game) it is linked and dropped
// again, so that nothing points at it.
void AddNewRelation(CRelation* relation, const CCountryTag& first, const CCountryTag& second)
{
	// The parties and the date must be set before Apply, since linking needs to know which two
	// countries the relation joins.
	relation->Set(first, second, GetCountryEnvironment().GetCurrentDate());
	CDiplomacy* diplomacy = CDiplomacy::GetActive();
	if (diplomacy != nullptr)
		diplomacy->AddRelation(relation);
	relation->Apply();
	if (diplomacy == nullptr)
	{
		// The relation was never registered, so this takes back the links and frees it here. The
		// caller must not keep the pointer in either case.
		relation->Remove();
		relation->Unlink();
		delete relation;
	}
}
}  // namespace

// The removal of a relation: unlinked from both statuses, out of the register, destroyed.
void EndEffectRelation(CRelation* relation)
{
	// Null is accepted so that callers can pass a status's link straight in, whether or not the
	// relation exists.
	if (relation == nullptr)
		return;
	// The links and the register entry have to go before the delete, or they would point at freed
	// memory. After this call the caller's pointer is dead as well.
	relation->Remove();
	relation->Unlink();
	if (CDiplomacy* diplomacy = CDiplomacy::GetActive())
		diplomacy->RemoveRelation(relation);
	delete relation;
}

CCountryTag CountryTargetOf(const CCountryTargetEffect& effect, const CEventScope& scope)
{
	return ResolveTarget(effect.IsThis(), effect.IsFrom(), effect.GetTag(), scope);
}

int CWarEffect::Execute(CEventScope& scope, int) const
{
	const CCountryTag s = scope._Country;
	const CCountryTag t = CountryTargetOf(*this, scope);
	const CCountry* country = s.GetCountry();
	// A scope without a country cannot declare war, and a pair already at war is left alone so
	// that no second declaration is made.
	if (country == nullptr || country->IsEnemy(t))
		return 0;
	// The war is declared by the ordinary diplomatic action, built on the stack and executed on
	// the spot, so the effect needs no war-making code of its own.
	CDeclareWarAction action(s, t);
	action.SetDate(GetCountryEnvironment().GetCurrentDate());
	action.SetValue(0);
	action.Execute();
	return 0;
}

int CEndWarEffect::Execute(CEventScope& scope, int) const
{
	const CCountryTag s = scope._Country;
	const CCountryTag t = CountryTargetOf(*this, scope);
	const CDiplomacyStatus* status = StatusBetween(s, t);
	CWar* war = status ? status->GetWar() : nullptr;
	CCountry* target = t.GetCountry();
	if (war == nullptr || target == nullptr)
		return 0;
	// It is the target that leaves the war; the scope country is not removed here. The target's
	// side has to be asked first because each side has its own removal.
	if (war->IsAttacker(t))
		war->RemoveAttacker(t, true);
	else
		war->RemoveDefender(t, true);
	// A copy: recalculating a vassal may rebuild the overlord's list.
	const CList<CCountryTag> vassals = target->GetVassals();
	// The target's vassals leave the same war with it, on whichever side they stand. A vassal on
	// neither side is not removed from anything but is still recalculated and told of the change.
	for (const CCountryTag& vassalTag : vassals)
	{
		if (war->IsAttacker(vassalTag))
			war->RemoveAttacker(vassalTag, true);
		else if (war->IsDefender(vassalTag))
			war->RemoveDefender(vassalTag, true);
		if (CCountry* vassal = vassalTag.GetCountry())
		{
			vassal->Recalculate();
			vassal->OnWarSituationChanged();
		}
	}
	// Both countries are recalculated before either is told that its war situation changed, so the
	// notices come after the figures are renewed.
	RecalculateBoth(s, t);
	if (CCountry* country = s.GetCountry())
		country->OnWarSituationChanged();
	target->OnWarSituationChanged();
	return 0;
}

int CCreateAllianceEffect::Execute(CEventScope& scope, int) const
{
	CAllianceAction action(scope._Country, CountryTargetOf(*this, scope));
	action.SetDate(GetCountryEnvironment().GetCurrentDate());
	// The action is executed as an acceptance rather than as an offer, so no answer from the
	// target is waited for.
	action.SetType(CDiplomaticAction::ACCEPT);
	action.Execute();
	return 0;
}

int CChangeTagEffect::Execute(CEventScope& scope, int) const
{
	// The switch is left to the effect environment; this code only supplies the old tag and the
	// resolved new one.
	GetEffectEnvironment().ChangeTag(scope._Country, CountryTargetOf(*this, scope));
	return 0;
}

int CLeaveAllianceEffect::Execute(CEventScope& scope, int) const
{
	const CCountryTag s = scope._Country;
	const CCountryTag t = CountryTargetOf(*this, scope);
	CDiplomacyStatus* status = StatusBetween(s, t);
	if (status == nullptr || status->GetAlliance() == nullptr)
		return 0;
	// The alliance is one object linked into both statuses, so ending it from the scope's side
	// ends it for the target too.
	EndEffectRelation(status->GetAlliance());
	RecalculateBoth(s, t);
	return 0;
}

int CGuaranteeEffect::Execute(CEventScope& scope, int) const
{
	const CCountryTag s = scope._Country;
	const CCountryTag t = CountryTargetOf(*this, scope);
	const CDiplomacyStatus* status = StatusBetween(s, t);
	// A guarantee has a direction: only the scope country's own guarantee of the target counts
	// here. One the target gives to the scope country does not stop this effect.
	if (status == nullptr || status->IsGuaranting())
		return 0;
	AddNewRelation(new CGuarantee(), s, t);
	RecalculateBoth(s, t);
	return 0;
}

int CEndGuaranteeEffect::Execute(CEventScope& scope, int) const
{
	const CCountryTag s = scope._Country;
	const CCountryTag t = CountryTargetOf(*this, scope);
	CDiplomacyStatus* status = StatusBetween(s, t);
	if (status == nullptr || !status->IsGuaranting())
		return 0;
	EndEffectRelation(status->GetGuarantee());
	RecalculateBoth(s, t);
	return 0;
}

int CGrantMilitaryAccessEffect::Execute(CEventScope& scope, int) const
{
	const CCountryTag s = scope._Country;
	const CCountryTag t = CountryTargetOf(*this, scope);
	CDiplomacyStatus* status = StatusBetween(s, t);
	if (status == nullptr || status->HasMilitaryAccess())
		return 0;
	// Access is a flag on the scope country's status toward the target, not a relation object, so
	// there is nothing to register or date. Granting, revoking and their texts all use this same
	// direction.
	status->SetMilitaryAccess(true);
	RecalculateBoth(s, t);
	return 0;
}

int CRevokeMilitaryAccessEffect::Execute(CEventScope& scope, int) const
{
	const CCountryTag s = scope._Country;
	const CCountryTag t = CountryTargetOf(*this, scope);
	CDiplomacyStatus* status = StatusBetween(s, t);
	if (status == nullptr || !status->HasMilitaryAccess())
		return 0;
	status->SetMilitaryAccess(false);
	RecalculateBoth(s, t);
	return 0;
}

int CStartNonAggressionEffect::Execute(CEventScope& scope, int) const
{
	const CCountryTag s = scope._Country;
	const CCountryTag t = CountryTargetOf(*this, scope);
	const CDiplomacyStatus* status = StatusBetween(s, t);
	if (status == nullptr || status->HasNap())
		return 0;
	// The pact carries today's date and joins both statuses, so the test above also stops a second
	// pact when the effect runs again.
	AddNewRelation(new CNap(), s, t);
	RecalculateBoth(s, t);
	return 0;
}

int CEndNonAggressionEffect::Execute(CEventScope& scope, int) const
{
	const CCountryTag s = scope._Country;
	const CCountryTag t = CountryTargetOf(*this, scope);
	CDiplomacyStatus* status = StatusBetween(s, t);
	if (status == nullptr || !status->HasNap())
		return 0;
	EndEffectRelation(status->GetNap());
	RecalculateBoth(s, t);
	return 0;
}

// The gaining country holds a casus belli against the other. A casus belli the pair has
// already is renewed from today rather than doubled.
void GrantCasusBelli(const CCountryTag& gainer, const CCountryTag& other)
{
	// The target can resolve to the scope country itself, for example when THIS is the country in
	// scope; a casus belli against oneself is refused.
	if (gainer.GetIndex() == other.GetIndex())
		return;
	CDiplomacyStatus* status = StatusBetween(gainer, other);
	if (status == nullptr)
		return;
	// Both ends are compared, so a casus belli that runs the other way between the pair is not
	// mistaken for this one.
	for (CCasusBelli* held : status->GetCasusBelliList())
		if (held->GetFirst() == gainer && held->GetSecond() == other)
		{
			// The held relation is already registered and linked, so a new date is enough; adding
			// it again would enter it twice.
			held->Set(gainer, other, GetCountryEnvironment().GetCurrentDate());
			return;
		}
	AddNewRelation(new CCasusBelli(), gainer, other);
}

int CCasusBelliEffect::Execute(CEventScope& scope, int) const
{
	GrantCasusBelli(scope._Country, TargetOf(scope));
	return 0;
}

int CReversedCasusBelliEffect::Execute(CEventScope& scope, int) const
{
	// Same grant with the parties swapped: the target gains the casus belli against the scope
	// country.
	GrantCasusBelli(TargetOf(scope), scope._Country);
	return 0;
}

int CRelationEffect::Execute(CEventScope& scope, int) const
{
	const CCountryTag s = scope._Country;
	const CCountryTag t = ResolveTarget(IsThis(), IsFrom(), m_Tag, scope);
	// The value is changed on the target's side, with the scope country as the other party. Both
	// must exist, or nothing happens.
	if (CCountry* target = t.GetCountry())
		if (s.GetCountry() != nullptr)
			target->AddRelationValue(s, m_Value);
	return 0;
}

int CThreatEffect::Execute(CEventScope& scope, int) const
{
	CCountry* country = scope._Country.GetCountry();
	if (country == nullptr)
		return 0;
	if (m_bAll)
	{
		// Size and direction are passed apart. A value of -2500 becomes an amount of 2.5 and a
		// sign of -1; 0 takes the sign +1 with an amount of 0.
		const CFixedPoint amount = CFixedPoint::FromRaw(std::abs(m_nValue));
		const CFixedPoint sign = CFixedPoint::FromRaw(m_nValue >= 0 ? 1000 : -1000);
		country->SpreadThreat(amount, sign, country->GetActingCapitalLocation());
		return 0;
	}
	// The status read is the named country's toward the scope country, the reverse of most effects
	// here: the threat is recorded with the one who feels it.
	if (CDiplomacyStatus* status = StatusBetween(m_Tag, scope._Country))
		status->AddThreat(m_nValue);
	return 0;
}

namespace
{
// The parts of making V a vassal of S that both vassal effects share.
void AddVassalRelation(const CCountryTag& s, const CCountryTag& v)
{
	// The overlord is the first party and the vassal the second; swapping them would turn the
	// relation round.
	auto* vassal = new CVassal();
	vassal->Set(s, v, GetCountryEnvironment().GetCurrentDate());
	CDiplomacy* diplomacy = CDiplomacy::GetActive();
	if (diplomacy != nullptr)
		diplomacy->AddRelation(vassal);
	vassal->Apply();
	// With no register the relation is taken apart again at once, and the pointer is dead
	// afterwards.
	if (diplomacy == nullptr)
		EndEffectRelation(vassal);
}

void FollowOverlord(CCountry& overlord, CCountry& vassal)
{
	// The alignment is copied in any case, the faction only when the overlord has a valid one.
	// Otherwise the vassal's membership is left as it is.
	vassal.SetAlignmentPosition(overlord.GetAlignmentCord());
	if (CFaction* faction = overlord.GetFaction(); faction != nullptr && faction->IsValid())
		vassal.JoinFaction(faction, false, true);
}

void TakeOverlordsGovernment(CCountry& overlord, CCountry& vassal)
{
	// The raw value is in thousandths, so this adds 500 to the overlord's relation with the
	// vassal.
	overlord.AddRelationValue(vassal.GetTag(), CFixedPoint::FromRaw(500000));
	// The vassal points at the same government definition as its overlord, not at a copy.
	// Ministers are assigned only after the change of government.
	vassal.SetGovernment(const_cast<CGovernment*>(overlord.GetGovernment()), true);
	vassal.AssignMinisters(true, false);
	vassal.Recalculate();
	overlord.Recalculate();
}

// Every tie V has with C ends: its relation objects, access, guarantee links and debts.
void DissolveTies(const CCountryTag& v, const CCountryTag& c)
{
	// Shared relations can be ended from either status, but influence, guarantees, access and
	// debts have a direction and must be looked up on both sides.
	CDiplomacyStatus* ours = StatusBetween(v, c);
	CDiplomacyStatus* theirs = StatusBetween(c, v);
	if (ours == nullptr)
		return;
	// Each ending unlinks the relation from both statuses, so the links are read anew.
	EndEffectRelation(ours->GetAlliance());
	EndEffectRelation(ours->GetVassalRelation());
	EndEffectRelation(ours->GetNap());
	EndEffectRelation(ours->GetEmbargo());
	if (theirs != nullptr)
		EndEffectRelation(theirs->GetInfluence());
	EndEffectRelation(ours->GetInfluence());
	// A guarantee either way ends as a relation, not only as a link.
	EndEffectRelation(ours->GetGuarantee());
	if (theirs != nullptr)
		EndEffectRelation(theirs->GetGuarantee());
	// These are plain flags kept in each status separately, so clearing one side would leave the
	// other standing.
	for (CDiplomacyStatus* status : {ours, theirs})
	{
		if (status == nullptr)
			continue;
		if (status->HasMilitaryAccess())
			status->SetMilitaryAccess(false);
		if (status->AllowDebts())
			status->SetAllowDebts(false);
	}
}

bool ListHolds(const CList<CCountryTag>& list, const CCountryTag& tag)
{
	for (const CCountryTag& entry : list)
		if (entry == tag)
			return true;
	return false;
}
}  // namespace

int CCreateVassalEffect::Execute(CEventScope& scope, int) const
{
	const CCountryTag s = scope._Country;
	const CCountryTag v = CountryTargetOf(*this, scope);
	CCountry* overlord = s.GetCountry();
	CCountry* vassal = v.GetCountry();
	// Nothing is done for a missing country, for a country made its own vassal, for one that is a
	// vassal of the scope already, or for one without land.
	if (overlord == nullptr || vassal == nullptr || v == s || ListHolds(overlord->GetVassals(), v) ||
	    vassal->GetOwnedProvinces().IsEmpty())
		return 0;
	// A copy: the hand-overs change the owned list.
	const CList<int> owned = vassal->GetOwnedProvinces();
	// Provinces that are cores of the overlord pass to it first. One held by a third country is
	// skipped: if the overlord has a core there but an occupier controls it, the new vassal keeps
	// the ownership.
	for (int id : owned)
	{
		CProvince* province = CTriggerEnvironment::FindProvince(id);
		if (province == nullptr || !province->IsCore(s))
			continue;
		if (province->GetController() == v || province->GetController() == s)
			province->SetOwnerAndController(s, GetCountryEnvironment().GetCurrentDate(), false, false, false);
	}
	// The old faction is left before the wars and ties are dissolved; the overlord's faction is
	// joined further down, in FollowOverlord.
	vassal->LeaveFaction(false);
	// A copy is walked, because taking a country out of a war may change the list of active wars.
	const std::vector<CWar*> wars = CWarList::GetInstance().GetActiveWars();
	for (CWar* war : wars)
	{
		if (war->IsAttacker(v))
			war->RemoveAttacker(v, true);
		else if (war->IsDefender(v))
			war->RemoveDefender(v, true);
	}
	CCountryDataBase& countries = CCountryDataBase::GetInstance();
	// The overlord is among these countries, so old ties with it end too. This loop must stay
	// before AddVassalRelation: run after it, DissolveTies would end the new vassal relation at
	// once.
	for (int index = 0; index < countries.GetCount(); ++index)
		if (const CCountry* other = countries.GetCountry(index))
			DissolveTies(v, other->GetTag());
	FollowOverlord(*overlord, *vassal);
	AddVassalRelation(s, v);
	TakeOverlordsGovernment(*overlord, *vassal);
	// The war notices come last, when wars, faction, relation and government are all in their
	// final state.
	overlord->OnWarSituationChanged();
	vassal->OnWarSituationChanged();
	return 0;
}

int CReleaseVassalEffect::Execute(CEventScope& scope, int) const
{
	const CCountryTag s = scope._Country;
	CCountry* overlord = s.GetCountry();
	if (overlord == nullptr)
		return 0;
	// The target is settled in one of three ways: THIS or FROM, a random pick from the possible
	// vassals, or the named tag. Only then are the checks made, so they hold for all three.
	CCountryTag v;
	if (m_bThis || m_bFrom)
		v = ResolveTarget(m_bThis, m_bFrom, m_Tag, scope);
	else
	{
		const CList<CCountryTag>& possible = overlord->UpdatePossibleVassals();
		v = m_Tag;
		if (m_bRandom)
		{
			v = CCountryTag();
			const int count = possible.GetSize();
			if (count > 0)
			{
				// Taking the draw as unsigned keeps the pick in range when it is negative. A draw
				// of -1 becomes 4294967295, which with 3 entries gives 0, where a signed remainder
				// would give -1 and match no entry.
				const int pick = static_cast<int>(static_cast<unsigned>(scope._Random.GetNext()) % static_cast<unsigned>(count));
				// The list is walked with a counter up to the picked position. With an empty list
				// the tag stays empty and the effect ends at the check below.
				int at = 0;
				for (const CCountryTag& entry : possible)
					if (at++ == pick)
						v = entry;
			}
		}
	}
	if (v.IsRebel())
	{
		// For the rebel tag, the faction in the scope gets its independence from the scope country
		// and the effect ends there; no vassal relation is made. Without such a faction nothing
		// happens.
		if (auto* faction = dynamic_cast<CRebelFaction*>(FindObjectById(scope._RebelFaction)))
			faction->GrantIndependence(s);
		return 0;
	}
	CCountry* vassal = v.GetCountry();
	// The list is brought up to date again, so a THIS, FROM or named target must also be a
	// possible vassal at this moment.
	if (vassal == nullptr || v.IsNull() || !ListHolds(overlord->UpdatePossibleVassals(), v))
		return 0;
	std::vector<int> released;
	// The new country gets those of its cores that the scope country both owns and controls. The
	// overlord's capital is held back even if it is such a core.
	for (int id : vassal->GetCoreProvinces())
	{
		const CProvince* province = CTriggerEnvironment::FindProvince(id);
		if (province != nullptr && id != overlord->GetCapital() && province->GetOwner() == s &&
		    province->GetController() == s)
			released.push_back(id);
	}
	// A country that got no land is not made a vassal.
	if (!CRebellionManager::GetInstance().GrantIndependence(v, released))
		return 0;
	// The relation is added only after independence succeeded, so the new vassal already has land
	// when it takes over the overlord's faction and government.
	AddVassalRelation(s, v);
	FollowOverlord(*overlord, *vassal);
	TakeOverlordsGovernment(*overlord, *vassal);
	return 0;
}

int CReleaseEffect::Execute(CEventScope& scope, int) const
{
	const CCountryTag s = scope._Country;
	const CCountryTag t = TargetOf(scope);
	const CCountry* nation = t.GetCountry();
	if (nation == nullptr || t.IsNull())
		return 0;
	std::vector<int> released;
	// Here ownership alone decides. Unlike the vassal release, neither the controller nor the
	// scope country's capital is looked at.
	for (int id : nation->GetCoreProvinces())
	{
		const CProvince* province = CTriggerEnvironment::FindProvince(id);
		if (province != nullptr && province->GetOwner() == s)
			released.push_back(id);
	}
	// With no province to hand over, the rebellion manager is not called at all.
	if (!released.empty())
		CRebellionManager::GetInstance().GrantIndependence(t, released);
	return 0;
}

int CInheritEffect::Execute(CEventScope& scope, int) const
{
	if (CCountry* country = scope._Country.GetCountry())
		country->Annex(TargetOf(scope), false);
	return 0;
}

int CSurrenderInheritEffect::Execute(CEventScope& scope, int) const
{
	// The same annexation as the plain inherit effect; the flag is the only difference.
	if (CCountry* country = scope._Country.GetCountry())
		country->Annex(TargetOf(scope), true);
	return 0;
}

// Descriptions -------------------------------------------------------------------------

namespace
{
using namespace EffectText;

// "<KEY>" with "WHO" as a text of the yellow tag.
CString WhoText(const char* key, const CCountryTag& target)
{
	// The braces matter: with round brackets this line would declare a function taking a parameter
	// named key, not a text object.
	CLocalisedText text{CString(key)};
	text.AddTextArgument("WHO", CLocalisedText(YellowTag(target)));
	return Format(text);
}

// "<KEY>" with "COUNTRY" and "TARGET_COUNTRY", the two bare tags.
CString PairText(const char* key, const CEventScope& scope, const CCountryTag& target)
{
	CLocalisedText text{CString(key)};
	text.AddStringArgument("COUNTRY", TagText(scope._Country));
	text.AddStringArgument("TARGET_COUNTRY", TagText(target));
	return Format(text);
}

// The pair's line, or nothing when the scope country has no status toward the target or
// the status already is as the effect would leave it.
template <class TTest>
CString StatusText(const char* key, const CEventScope& scope, const CCountryTag& target, TTest alreadyDone)
{
	// The test is passed in as a function on the status, so each effect supplies only its own
	// "already so" condition. It is called only with an existing status.
	const CDiplomacyStatus* status = StatusBetween(scope._Country, target);
	if (status == nullptr || alreadyDone(*status))
		return CString();
	return PairText(key, scope, target);
}
}  // namespace

CString CCasusBelliEffect::GetOwnText(const CEventScope& scope, CString, int) const
{
	return WhoText("GAIN_CB", TargetOf(scope));
}

CString CReversedCasusBelliEffect::GetOwnText(const CEventScope& scope, CString, int) const
{
	CLocalisedText text{CString("REV_GAIN_CB")};
	// ACTIVE is the country that gains the casus belli, which in the reversed effect is the
	// target; the scope country is the PASSIVE one.
	text.AddTextArgument("ACTIVE", CLocalisedText(YellowTag(TargetOf(scope))));
	text.AddTextArgument("PASSIVE", CLocalisedText(YellowTag(scope._Country)));
	return Format(text);
}

CString CInheritEffect::GetOwnText(const CEventScope& scope, CString, int) const
{
	return WhoText("INHERIT", TargetOf(scope));
}

CString CSurrenderInheritEffect::GetOwnText(const CEventScope& scope, CString, int) const
{
	return WhoText("SURRENDER_INHERIT", TargetOf(scope));
}

CString CReleaseEffect::GetOwnText(const CEventScope& scope, CString, int) const
{
	const CCountryTag target = TargetOf(scope);
	const CCountry* nation = target.GetCountry();
	// A country that already owns provinces gets no line.
	if (nation != nullptr && nation->GetNumberOfOwnedProvinces() > 0)
		return CString();
	return WhoText("RELEASE", target);
}

CString CWarEffect::GetOwnText(const CEventScope& scope, CString, int) const
{
	const CCountryTag target = CountryTargetOf(*this, scope);
	const CCountry* country = scope._Country.GetCountry();
	if (country == nullptr || country->IsEnemy(target))
		return CString();
	CLocalisedText text{CString("WAR_EFFECT")};
	text.AddStringArgument("WHO", YellowTag(target));
	return Format(text);
}

CString CCreateAllianceEffect::GetOwnText(const CEventScope& scope, CString, int) const
{
	const CCountryTag target = CountryTargetOf(*this, scope);
	const CDiplomacyStatus* status = StatusBetween(scope._Country, target);
	// The same tests as StatusText, written out because this text takes the single argument WHO
	// instead of the pair of tags.
	if (status == nullptr || status->GetAlliance() != nullptr)
		return CString();
	CLocalisedText text{CString("ALLIANCE_EFFECT")};
	text.AddStringArgument("WHO", YellowTag(target));
	return Format(text);
}

CString CChangeTagEffect::GetOwnText(const CEventScope&, CString, int) const
{
	// The country that goes on under another tag stays the same country: nothing to list.
	return CString();
}

CString CLeaveAllianceEffect::GetOwnText(const CEventScope& scope, CString, int) const
{
	return StatusText("LEAVE_ALLIANCE_EFFECT", scope, CountryTargetOf(*this, scope),
	                  [](const CDiplomacyStatus& status) { return status.GetAlliance() == nullptr; });
}

CString CGuaranteeEffect::GetOwnText(const CEventScope& scope, CString, int) const
{
	return StatusText("START_GUARANTEE_EFFECT", scope, CountryTargetOf(*this, scope),
	                  [](const CDiplomacyStatus& status) { return status.IsGuaranting(); });
}

CString CEndGuaranteeEffect::GetOwnText(const CEventScope& scope, CString, int) const
{
	return StatusText("END_GUARANTEE_EFFECT", scope, CountryTargetOf(*this, scope),
	                  [](const CDiplomacyStatus& status) { return !status.IsGuaranting(); });
}

CString CGrantMilitaryAccessEffect::GetOwnText(const CEventScope& scope, CString, int) const
{
	return StatusText("GRANT_MILITARY_ACCESS_EFFECT", scope, CountryTargetOf(*this, scope),
	                  [](const CDiplomacyStatus& status) { return status.HasMilitaryAccess(); });
}

CString CRevokeMilitaryAccessEffect::GetOwnText(const CEventScope& scope, CString, int) const
{
	return StatusText("REVOKE_MILITARY_ACCESS_EFFECT", scope, CountryTargetOf(*this, scope),
	                  [](const CDiplomacyStatus& status) { return !status.HasMilitaryAccess(); });
}

CString CStartNonAggressionEffect::GetOwnText(const CEventScope& scope, CString, int) const
{
	return StatusText("START_NON_AGGRESSION_PACT_EFFECT", scope, CountryTargetOf(*this, scope),
	                  [](const CDiplomacyStatus& status) { return status.HasNap(); });
}

CString CEndNonAggressionEffect::GetOwnText(const CEventScope& scope, CString, int) const
{
	return StatusText("END_NON_AGGRESSION_PACT_EFFECT", scope, CountryTargetOf(*this, scope),
	                  [](const CDiplomacyStatus& status) { return !status.HasNap(); });
}

CString CEndWarEffect::GetOwnText(const CEventScope& scope, CString, int) const
{
	return StatusText("END_WAR_EFFECT", scope, CountryTargetOf(*this, scope),
	                  [](const CDiplomacyStatus& status) { return status.GetWar() == nullptr; });
}

CString CCreateVassalEffect::GetOwnText(const CEventScope& scope, CString, int) const
{
	const CCountryTag target = CountryTargetOf(*this, scope);
	const CCountry* overlord = scope._Country.GetCountry();
	const CCountry* vassal = target.GetCountry();
	// Once the effect has run, the target is in the overlord's vassal list and this gives no line,
	// so the text has to be made beforehand.
	if (overlord == nullptr || vassal == nullptr || ListHolds(overlord->GetVassals(), target) ||
	    vassal->GetNumberOfOwnedProvinces() == 0)
		return CString();
	return PairText("CREATE_VASSAL_EFFECT", scope, target);
}

CString CReleaseVassalEffect::GetOwnText(const CEventScope& scope, CString, int) const
{
	CCountryTag target = m_Tag;
	if (m_bThis || m_bFrom)
		target = ResolveTarget(m_bThis, m_bFrom, m_Tag, scope);
	else if (m_bRandom)
	{
		// The draw that carrying the effect out makes, so that the text names the same country.
		target = CCountryTag();
		CCountry* overlord = scope._Country.GetCountry();
		const CList<CCountryTag>* possible = overlord ? &overlord->UpdatePossibleVassals() : nullptr;
		if (possible != nullptr && possible->GetSize() > 0)
		{
			// The draw moves on the generator of the caller's scope although the scope is const
			// here. Text and execution pick the same country only when both start from the same
			// generator state and the same list of possible vassals.
			auto& random = const_cast<CEventScope&>(scope)._Random;
			const int pick = static_cast<int>(static_cast<unsigned>(random.GetNext()) % static_cast<unsigned>(possible->GetSize()));
			int at = 0;
			for (const CCountryTag& entry : *possible)
				if (at++ == pick)
					target = entry;
		}
	}
	// The rebel tag would not tell the player who is released, so the faction's own tag is shown
	// instead. Without a faction in the scope the tag stays as it was.
	if (target.IsRebel())
		if (const auto* faction = dynamic_cast<CRebelFaction*>(FindObjectById(scope._RebelFaction)))
			target = faction->GetTag();
	if (target.IsNull())
		return CString();
	CLocalisedText text{CString("RELEASE_VASSAL_EFFECT")};
	text.AddStringArgument("TARGET", YellowTag(target));
	return Format(text);
}

CString CThreatEffect::GetOwnText(const CEventScope& scope, CString, int) const
{
	// A value of 0 takes the remove key. The number is shown with its own sign, so a loss reads as
	// a negative value.
	CLocalisedText text{CString(m_nValue < 1 ? "REMOVE_THREAT_EFFECT" : "ADD_THREAT_EFFECT")};
	text.AddStringArgument("COUNTRY", TagText(scope._Country));
	text.AddStringArgument("TARGET_COUNTRY", m_bAll ? CString("ALL") : TagText(m_Tag));
	text.AddStringArgument("VALUE", CString(CFixedPoint::FromRaw(m_nValue)));
	return Format(text);
}

CString CRelationEffect::GetOwnText(const CEventScope& scope, CString, int) const
{
	const CCountryTag target = ResolveTarget(IsThis(), IsFrom(), m_Tag, scope);
	// When the scope country is the player's own, the short text is used, which is given no ACTIVE
	// argument.
	const bool local = GetUnitEnvironment().GetPlayerTag().GetIndex() == scope._Country.GetIndex();
	CLocalisedText text{CString(local ? "RELATION_CHANGE_SHORT" : "RELATION_CHANGE")};
	text.AddTextArgument("PASSIVE", CLocalisedText(TagText(target)));
	if (!local)
		text.AddTextArgument("ACTIVE", CLocalisedText(TagText(scope._Country)));
	// The white code at the end closes the colour, so whatever follows the number is not tinted by
	// it.
	text.AddStringArgument("MUCH", CString(ColourOf(m_Value.GetRaw())) + CString(m_Value, 0) + WHITE);
	return Format(text);
}
