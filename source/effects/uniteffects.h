#pragma once
// Effects on units: new sub-units of a type in the scope's province (a sub-unit type's
// name as the key):
//
//     infantry_brigade = 3        hq_brigade = current        militia_brigade = this
//
// The value is a count (× 1000), or one of the words "this", "from" and "current".

#include "effects/valueeffects.h"

class CSubUnitDefinition;

class CAddSubUnitEffect : public CIntEffect
{
public:
	explicit CAddSubUnitEffect(const CSubUnitDefinition* type) : m_pType(type) {}
	void ReadValue(CToken value) override;
	const CSubUnitDefinition* GetSubUnitType() const { return m_pType; }
	bool IsCurrent() const { return m_bCurrent; }

protected:
	const CSubUnitDefinition* m_pType;
	bool m_bCurrent = false;
};
