#pragma once
// Effects on the scope province: revolts and rebels (a rebel type's name as the key),
// fog of war, manpower and revolt risk, buildings (a building's name as the key), its
// modifiers, its controller and its secession. Cores and the province name are read by
// the value kinds. A province id outside the map addresses province 0, with an error
// line.

#include "effects/blockeffects.h"
#include "effects/valueeffects.h"

class CProvince;

// The province of a script's id: ids outside the map give province 0 and an error line.
// Null only while the game state has no provinces at all.
CProvince* EffectProvince(int32_t id);

class CBuilding;
class CRebelType;

class CCreateRevoltEffect : public CIntEffect
{
public:
	int Execute(CEventScope& scope, int flag) const override;
	CString GetOwnText(const CEventScope& scope, CString prefix, int pass) const override;
};

class CRemoveFoWEffect : public CIntEffect
{
public:
	int Execute(CEventScope& scope, int flag) const override;
};

class CChangeManpowerEffect : public CValueEffect
{
public:
	int Execute(CEventScope& scope, int flag) const override;
	CString GetOwnText(const CEventScope& scope, CString prefix, int pass) const override;
};

class CRevoltRiskEffect : public CValueEffect
{
public:
	int Execute(CEventScope& scope, int flag) const override;
	CString GetOwnText(const CEventScope& scope, CString prefix, int pass) const override;
};

class CAddProvinceModifierEffect : public CAddModifierEffect
{
public:
	int Execute(CEventScope& scope, int flag) const override;
	CString GetOwnText(const CEventScope& scope, CString prefix, int pass) const override;
};

class CRemoveProvinceModifierEffect : public CRemoveModifierEffect
{
public:
	int Execute(CEventScope& scope, int flag) const override;
	CString GetOwnText(const CEventScope& scope, CString prefix, int pass) const override;
};

class CChangeControllerEffect : public CCountryTargetEffect
{
public:
	int Execute(CEventScope& scope, int flag) const override;
	CString GetOwnText(const CEventScope& scope, CString prefix, int pass) const override;
};

class CSecedeProvinceEffect : public CDiplomaticEffect
{
public:
	int Execute(CEventScope& scope, int flag) const override;
	CString GetOwnText(const CEventScope& scope, CString prefix, int pass) const override;
};

// A building's name as the key: that many levels of the building.
class CBuildingEffect : public CIntEffect
{
public:
	explicit CBuildingEffect(const CBuilding* building) : m_pBuilding(building) {}
	int Execute(CEventScope& scope, int flag) const override;
	CString GetOwnText(const CEventScope& scope, CString prefix, int pass) const override;
	const CBuilding* GetBuilding() const { return m_pBuilding; }

protected:
	const CBuilding* m_pBuilding;
};

// A rebel type's name as the key: rebels of that type rise in the province.
class CCreateRebelsEffect : public CIntEffect
{
public:
	explicit CCreateRebelsEffect(const CRebelType* type) : m_pType(type) {}
	int Execute(CEventScope& scope, int flag) const override;
	CString GetOwnText(const CEventScope& scope, CString prefix, int pass) const override;
	const CRebelType* GetRebelType() const { return m_pType; }

protected:
	const CRebelType* m_pType;
};
