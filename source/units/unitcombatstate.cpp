#include "units/unitcombatstate.h"

#include "core/list.h"
#include "files/reader.h"
#include "files/writer.h"
#include "files/keywords.h"

void CUnitCombatState::ClearModifiers()
{
	m_Modifiers.clear();
	m_AttackMultiplier = CFixedPoint(1);
	m_DefenceMultiplier = CFixedPoint(1);
	m_DefendedHits = 0;
}

// The last round's modifiers stay on a unit after its battle, and the computer players
// weigh a new attack with its defence multiplier: a loaded game keeps them. Each list
// holds raw thousandths (value, attack and defence of each modifier; the attack and
// defence multipliers), written only when they differ from a unit that never fought.
void CUnitCombatState::WriteModifiers(CWriter& writer) const
{
	if (!m_Modifiers.empty())
	{
		std::vector<int> values;
		values.reserve(m_Modifiers.size() * 3);
		for (const SCombatModifier& modifier : m_Modifiers)
		{
			values.push_back(modifier.m_Value.GetRaw());
			values.push_back(modifier.m_Attack.GetRaw());
			values.push_back(modifier.m_Defence.GetRaw());
		}
		writer.WriteIntVector(GetOrAddKeywordId("combat_modifiers"), values);
	}
	if (m_AttackMultiplier.GetRaw() != 1000 || m_DefenceMultiplier.GetRaw() != 1000)
		writer.WriteIntVector(GetOrAddKeywordId("combat_multipliers"),
		                      {m_AttackMultiplier.GetRaw(), m_DefenceMultiplier.GetRaw()});
}

bool CUnitCombatState::ReadModifiers(CReader& reader, int key)
{
	static const int modifiersKey = GetOrAddKeywordId("combat_modifiers");
	static const int multipliersKey = GetOrAddKeywordId("combat_multipliers");
	const bool modifiers = reader.IsKey(key, modifiersKey, "combat_modifiers");
	if (!modifiers && !reader.IsKey(key, multipliersKey, "combat_multipliers"))
		return false;
	CList<int> values;
	if (!reader.ReadIntList(values))
		return true;
	std::vector<int> raw(values.begin(), values.end());
	if (modifiers)
	{
		m_Modifiers.clear();
		for (size_t at = 0; at + 2 < raw.size(); at += 3)
			m_Modifiers.push_back(SCombatModifier{CFixedPoint::FromRaw(raw[at]), CFixedPoint::FromRaw(raw[at + 1]),
			                                      CFixedPoint::FromRaw(raw[at + 2])});
	}
	else if (raw.size() == 2)
	{
		m_AttackMultiplier = CFixedPoint::FromRaw(raw[0]);
		m_DefenceMultiplier = CFixedPoint::FromRaw(raw[1]);
	}
	return true;
}
