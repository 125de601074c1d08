#pragma once
// Effects on the scope country's state: its capital, national unity, resource pools,
// manpower, war exhaustion, neutrality and dissent, its government, its modifiers, an
// order of battle to load, and research invested in a technology (a technology's name
// as the key). They are read with their value kinds and act on the scope country (the
// placeholder country of the empty tag when the scope has none); the goods pool effects
// act on the scope province's maximum production instead when the scope has one.

#include "effects/blockeffects.h"
#include "effects/valueeffects.h"

class CTechnology;

class CCapitalEffect : public CIntEffect
{
public:
	int Execute(CEventScope& scope, int flag) const override;
	CString GetOwnText(const CEventScope& scope, CString prefix, int pass) const override;
};

class CNationalUnityEffect : public CIntEffect
{
public:
	int Execute(CEventScope& scope, int flag) const override;
	CString GetOwnText(const CEventScope& scope, CString prefix, int pass) const override;
};

class CSuppliesPoolEffect : public CIntEffect
{
public:
	int Execute(CEventScope& scope, int flag) const override;
	CString GetOwnText(const CEventScope& scope, CString prefix, int pass) const override;
};

class CMoneyPoolEffect : public CIntEffect
{
public:
	int Execute(CEventScope& scope, int flag) const override;
	CString GetOwnText(const CEventScope& scope, CString prefix, int pass) const override;
};

class COilPoolEffect : public CIntEffect
{
public:
	int Execute(CEventScope& scope, int flag) const override;
	CString GetOwnText(const CEventScope& scope, CString prefix, int pass) const override;
};

class CMetalPoolEffect : public CIntEffect
{
public:
	int Execute(CEventScope& scope, int flag) const override;
	CString GetOwnText(const CEventScope& scope, CString prefix, int pass) const override;
};

class CEnergyPoolEffect : public CIntEffect
{
public:
	int Execute(CEventScope& scope, int flag) const override;
	CString GetOwnText(const CEventScope& scope, CString prefix, int pass) const override;
};

class CRareMaterialsPoolEffect : public CIntEffect
{
public:
	int Execute(CEventScope& scope, int flag) const override;
	CString GetOwnText(const CEventScope& scope, CString prefix, int pass) const override;
};

class CManpowerEffect : public CValueEffect
{
public:
	int Execute(CEventScope& scope, int flag) const override;
	CString GetOwnText(const CEventScope& scope, CString prefix, int pass) const override;
};

class CWarexhaustionEffect : public CValueEffect
{
public:
	int Execute(CEventScope& scope, int flag) const override;
	CString GetOwnText(const CEventScope& scope, CString prefix, int pass) const override;
};

class CNeutralityEffect : public CValueEffect
{
public:
	int Execute(CEventScope& scope, int flag) const override;
	CString GetOwnText(const CEventScope& scope, CString prefix, int pass) const override;
};

class CDissentEffect : public CValueEffect
{
public:
	int Execute(CEventScope& scope, int flag) const override;
	CString GetOwnText(const CEventScope& scope, CString prefix, int pass) const override;
};

class CLoadOOBEffect : public CStringEffect
{
public:
	int Execute(CEventScope& scope, int flag) const override;
	CString GetOwnText(const CEventScope& scope, CString prefix, int pass) const override;
};

class CAddCountryModifierEffect : public CAddModifierEffect
{
public:
	int Execute(CEventScope& scope, int flag) const override;
	CString GetOwnText(const CEventScope& scope, CString prefix, int pass) const override;
};

class CRemoveCountryModifierEffect : public CRemoveModifierEffect
{
public:
	int Execute(CEventScope& scope, int flag) const override;
	CString GetOwnText(const CEventScope& scope, CString prefix, int pass) const override;
};

// A technology's name as the key: research invested in that technology.
class CTechnologyInvestmentEffect : public CIntEffect
{
public:
	explicit CTechnologyInvestmentEffect(const CTechnology* technology) : m_pTechnology(technology) {}
	const CTechnology* GetTechnology() const { return m_pTechnology; }
	int Execute(CEventScope& scope, int flag) const override;
	CString GetOwnText(const CEventScope& scope, CString prefix, int pass) const override;

protected:
	const CTechnology* m_pTechnology;
};
