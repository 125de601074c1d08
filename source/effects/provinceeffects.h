#pragma once
// Effects on the scope province: revolts and rebels (a rebel type's name as the key),
// fog of war, manpower and revolt risk, buildings (a building's name as the key), its
// modifiers, its controller and its secession. Cores and the province name are read by
// the value kinds. Carrying them out joins with the province effects; until then
// running one changes nothing.

#include "effects/blockeffects.h"
#include "effects/valueeffects.h"

class CBuilding;
class CRebelType;

class CCreateRevoltEffect : public CIntEffect
{
};

class CRemoveFoWEffect : public CIntEffect
{
};

class CChangeManpowerEffect : public CValueEffect
{
};

class CRevoltRiskEffect : public CValueEffect
{
};

class CAddProvinceModifierEffect : public CAddModifierEffect
{
};

class CRemoveProvinceModifierEffect : public CRemoveModifierEffect
{
};

class CChangeControllerEffect : public CCountryTargetEffect
{
};

class CSecedeProvinceEffect : public CDiplomaticEffect
{
};

// A building's name as the key: that many levels of the building.
class CBuildingEffect : public CIntEffect
{
public:
	explicit CBuildingEffect(const CBuilding* building) : m_pBuilding(building) {}
	const CBuilding* GetBuilding() const { return m_pBuilding; }

protected:
	const CBuilding* m_pBuilding;
};

// A rebel type's name as the key: rebels of that type rise in the province.
class CCreateRebelsEffect : public CIntEffect
{
public:
	explicit CCreateRebelsEffect(const CRebelType* type) : m_pType(type) {}
	const CRebelType* GetRebelType() const { return m_pType; }

protected:
	const CRebelType* m_pType;
};
