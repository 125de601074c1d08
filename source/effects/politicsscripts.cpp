// The politics' script blocks: made, read and destroyed here, and run in the scopes the
// laws, occupation policies, victory conditions and rebels evaluate them in. The scripts
// stand above the politics, which hold the blocks by owned pointer (politics/politicsscripts.h).

#include "politics/politicsscripts.h"

#include "effects/scripteffect.h"
#include "files/reader.h"
#include "map/province.h"
#include "politics/occupationpolicy.h"
#include "politics/politicsenvironment.h"
#include "rebels/rebelfaction.h"
#include "rebels/rebeltype.h"
#include "politics/victoryconditionmanager.h"
#include "triggers/eventscope.h"
#include "triggers/meantimetohappen.h"
#include "triggers/trigger.h"

// The deleters are defined where the block classes are complete, since delete on a class that is
// merely declared would not run its destructor properly.
void CPoliticsScriptDeleter::operator()(CAndTrigger* block) const
{
	delete block;
}

void CPoliticsScriptDeleter::operator()(CMeanTimeToHappen* block) const
{
	delete block;
}

void CPoliticsScriptDeleter::operator()(CScriptEffect* block) const
{
	delete block;
}

TPoliticsScript<CAndTrigger> MakePoliticsCondition()
{
	return TPoliticsScript<CAndTrigger>(new CAndTrigger);
}

TPoliticsScript<CMeanTimeToHappen> MakePoliticsMeanTime()
{
	return TPoliticsScript<CMeanTimeToHappen>(new CMeanTimeToHappen);
}

TPoliticsScript<CScriptEffect> MakePoliticsEffect()
{
	return TPoliticsScript<CScriptEffect>(new CScriptEffect);
}

void ReadPoliticsScript(CReader& reader, CAndTrigger& block)
{
	reader.ReadObject(block);
}

void ReadPoliticsScript(CReader& reader, CMeanTimeToHappen& block)
{
	reader.ReadObject(block);
}

void ReadPoliticsScript(CReader& reader, CScriptEffect& block)
{
	reader.ReadObject(block);
}

// The scope is built afresh with a fixed seed of 0 and carries just the country, so nothing a
// condition does to it lasts beyond the call.
bool HoldsForCountry(const CAndTrigger& condition, const CCountryTag& country)
{
	CEventScope scope(0);
	scope._Country = country;
	return condition.Evaluate(scope);
}

// Occupation policies ----------------------------------------------------------------------------

bool COccupationPolicy::IsAllowed(CEventScope& scope) const
{
	return m_pAllow->Evaluate(scope);
}

// Victory conditions -----------------------------------------------------------------------------

void CVictoryConditionManager::EvaluateChosenConditions(const CKyvDate& today)
{
	// One count per faction; m_Chosen is read with the same index, so it must have an entry for
	// each faction.
	m_Counts.resize(m_Factions.size());
	CEventScope scope(0);
	for (size_t i = 0; i < m_Factions.size(); ++i)
	{
		m_Counts[i] = 0;
		for (CVictoryCondition* condition : m_Chosen[i])
		{
			const bool holds = condition->GetTrigger().Evaluate(scope);
			if (holds)
			{
				++m_Counts[i];
				// The date is set on the change from unfulfilled to fulfilled, so the old state
				// must be read before SetFulfilled overwrites it. A condition that holds on days 1
				// to 3, fails on day 4 and holds again on day 5 keeps day 1 at first and then
				// takes day 5.
				if (!condition->IsFulfilled())
					condition->SetDate(today);
			}
			condition->SetFulfilled(holds);
		}
	}
}

// Rebels -----------------------------------------------------------------------------------------

CString CRebelType::GetSiegeWonDescription(const CEventScope& scope) const
{
	return m_pSiegeWonEffect->GetDescription(scope);
}

bool CRebelType::RunSiegeWon(int32_t seed, int province, const CID& faction,
                             const std::function<void(const CEventScope&)>& announce) const
{
	CEventScope scope(seed);
	scope._nProvince = province;
	scope._RebelFaction = faction;
	// A failed trigger ends the run before anything is announced. The announcement comes ahead of
	// the effect, so its text describes the state the effect has yet to change.
	if (!m_pSiegeWonTrigger->Evaluate(scope))
		return false;
	announce(scope);
	m_pSiegeWonEffect->Execute(scope);
	return true;
}

void CRebelType::WeighMoveTargets(int32_t seed,
                                  const std::function<void(const std::function<CFixedPoint(int)>&)>& pick) const
{
	CEventScope scope(seed);
	// The weigher refers to the local scope, so pick must use it during the call and not keep it.
	// It rewrites the one scope for each province asked about.
	pick([&](int province) {
		scope._nProvince = province;
		return m_pMovementEvaluation->GetMeanTime(scope);
	});
}

CRebelType* CRebelTypeDataBase::SelectRebelType(const CProvince& province) const
{
	// Rebels already in control pass on their faction's type; if no faction is found, the choice
	// falls through to the weights below.
	if (province.GetController().IsRebel())
		if (const CRebelFaction* faction = GetPoliticsEnvironment().FindRebelFactionInProvince(province.GetId()))
			return faction->GetType();
	CEventScope scope(0);
	scope._Country = province.GetOwner();
	scope._nProvince = province.GetId();
	CRebelType* result = nullptr;
	CFixedPoint best;
	for (const std::unique_ptr<CRebelType>& type : m_Types)
	{
		if (type->HasIndependence() && type->GetIndependenceTag(&province).IsNull())
			continue;
		const CFixedPoint weight = type->GetSpawnChance().GetMeanTime(scope);
		// The comparison is strict and starts from zero: weights 0, 3 and 3 select the second
		// type, and if none is above zero the result is null.
		if (weight > best)
		{
			best = weight;
			result = type.get();
		}
	}
	return result;
}

void CRebelFaction::ExecuteDemands(CEventScope& scope)
{
	if (!AffectsCountry(scope._Country))
		return;
	// The type's effect is conditional, but the faction's own demands are enforced either way,
	// after it.
	if (m_pType != nullptr && m_pType->GetCanEnforceTrigger().Evaluate(scope))
		m_pType->GetDemandsEnforcedEffect().Execute(scope);
	EnforceDemands(scope._Country);
}
