#pragma once
// CModifierEntry: one modifier type and a value. A building type carries the one
// modifier that each of its levels gives its province ("ic = 1.0" in its block); a
// province building carries the same type with the value the province's modifier
// recalculation keeps. The empty entry uses the null definition "NONE" and value 0.

#include "core/fixedpoint.h"
#include "defs/modifierdefinition.h"

class CModifierEntry
{
public:
	CModifierEntry() : m_pDefinition(CModifierDefinition::GetNullDefinition()) {}
	CModifierEntry(const CModifierDefinition* definition, CFixedPoint value)
		: m_pDefinition(definition ? definition : CModifierDefinition::GetNullDefinition()), m_Value(value)
	{
	}
	virtual ~CModifierEntry() = default;
	CModifierEntry(const CModifierEntry&) = default;
	CModifierEntry& operator=(const CModifierEntry&) = default;

	const CModifierDefinition* GetModifierDefinition() const { return m_pDefinition; }
	// The index of the definition's type; 0 for the null definition, which is not a
	// registered type (check HasModifier first).
	int GetModifierType() const { return m_pDefinition->GetIndex(); }
	bool HasModifier() const { return m_pDefinition->IsValid(); }
	CFixedPoint GetModifierValue() const { return m_Value; }

	void SetModifier(const CModifierDefinition* definition, CFixedPoint value)
	{
		m_pDefinition = definition ? definition : CModifierDefinition::GetNullDefinition();
		m_Value = value;
	}
	void SetModifierValue(CFixedPoint value) { m_Value = value; }

private:
	const CModifierDefinition* m_pDefinition;
	CFixedPoint m_Value;
};
