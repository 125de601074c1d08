#pragma once
// CUnitCombatState: what a unit keeps of its battles beyond the hourly fields (the
// bombing, the combats, dig-in, the attack delay, the recent-combat counters and the
// retreat, which the quiet hour reads, stay with the unit): the current round's
// modifiers and the attack and defence multipliers they make, the hits taken as
// defended in the round, and a fleet's breaking off (the hours it has counted, the
// province it sails for, whether it is disengaging).

#include "core/fixedpoint.h"

#include <vector>

class CReader;
class CWriter;

class CUnitCombatState
{
public:
	// One entry of the current combat round's modifiers.
	struct SCombatModifier
	{
		CFixedPoint m_Value;
		CFixedPoint m_Attack;
		CFixedPoint m_Defence;
	};

	const std::vector<SCombatModifier>& GetModifiers() const { return m_Modifiers; }
	CFixedPoint GetAttackMultiplier() const { return m_AttackMultiplier; }
	CFixedPoint GetDefenceMultiplier() const { return m_DefenceMultiplier; }
	// Adds a modifier and multiplies its attack and defence into the multipliers.
	void AddModifier(const CFixedPoint& value, const CFixedPoint& attack, const CFixedPoint& defence)
	{
		m_Modifiers.push_back(SCombatModifier{value, attack, defence});
		m_AttackMultiplier = m_AttackMultiplier * (CFixedPoint::FromRaw(1000) + attack);
		m_DefenceMultiplier = m_DefenceMultiplier * (CFixedPoint::FromRaw(1000) + defence);
	}
	// A new round: no modifiers, both multipliers 1, no defended hits.
	void ClearModifiers();
	// Empties the modifier list alone.
	void DropModifiers() { m_Modifiers.clear(); }
	// The modifiers and multipliers in a save: written when a battle left any; the reader
	// takes the key and is true when it was one of them.
	void WriteModifiers(CWriter& writer) const;
	bool ReadModifiers(CReader& reader, int key);

	int GetDefendedHits() const { return m_DefendedHits; }
	void AddDefendedHit() { ++m_DefendedHits; }
	void ResetDefendedHits() { m_DefendedHits = 0; }

	bool IsDisengaging() const { return m_Disengaging; }
	void SetDisengaging(bool disengaging) { m_Disengaging = disengaging; }
	int GetDisengage() const { return m_Disengage; }
	void SetDisengage(int disengage) { m_Disengage = disengage; }
	int GetPossibleRetreat() const { return m_PossibleRetreat; }
	void SetPossibleRetreat(int retreat) { m_PossibleRetreat = retreat; }

private:
	std::vector<SCombatModifier> m_Modifiers;
	CFixedPoint m_AttackMultiplier = CFixedPoint::FromRaw(1000);
	CFixedPoint m_DefenceMultiplier = CFixedPoint::FromRaw(1000);
	int m_DefendedHits = 0;
	int m_Disengage = 0;
	int m_PossibleRetreat = 0;
	bool m_Disengaging = false;
};
