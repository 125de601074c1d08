#include "combat/combat.h"

#include "units/unit.h"

#include <algorithm>

bool CCombatant::HasCountry(const CCountryTag& tag) const
{
	return std::find(m_Countries.begin(), m_Countries.end(), tag) != m_Countries.end();
}

void CCombatant::AddCountry(const CCountryTag& tag)
{
	if (!tag.IsNull() && !HasCountry(tag))
		m_Countries.push_back(tag);
}

void CCombatant::AddUnit(CUnit* unit)
{
	if (unit == nullptr || m_Units.Contains(unit))
		return;
	m_Units.AddTail(unit);
	AddCountry(unit->GetOwner());
}

bool CCombatant::RemoveUnit(CUnit* unit)
{
	CList<CUnit*>::CNode* node = m_Units.Find(unit);
	if (node == nullptr)
		return false;
	m_Units.RemoveNode(node);
	return true;
}

void CCombat::AddUnit(CUnit* unit, bool attacker)
{
	if (unit == nullptr)
		return;
	(attacker ? m_Attacker : m_Defender).AddUnit(unit);
	unit->AddCombat(this);
}

void CCombat::RemoveUnit(CUnit* unit, bool keepMoving)
{
	if (unit == nullptr)
		return;
	const bool wasAttacker = m_Attacker.RemoveUnit(unit);
	const bool wasDefender = m_Defender.RemoveUnit(unit);
	if ((wasAttacker && m_Attacker.GetUnits().IsEmpty()) || (wasDefender && m_Defender.GetUnits().IsEmpty()))
		m_Ended = true;
	unit->RemoveCombat(this);
	if (!keepMoving)
		unit->SetMovementProgress(CFixedPoint());
}
