#pragma once
// Effects on the scope country's state: its capital, national unity, resource pools,
// manpower, war exhaustion, neutrality and dissent, its government, its modifiers, an
// order of battle to load, and research invested in a technology (a technology's name
// as the key). They are read with their value kinds; carrying them out joins with the
// country state effects, and until then running one changes nothing.

#include "effects/blockeffects.h"
#include "effects/valueeffects.h"

class CTechnology;

class CCapitalEffect : public CIntEffect
{
};

class CNationalUnityEffect : public CIntEffect
{
};

class CSuppliesPoolEffect : public CIntEffect
{
};

class CMoneyPoolEffect : public CIntEffect
{
};

class COilPoolEffect : public CIntEffect
{
};

class CMetalPoolEffect : public CIntEffect
{
};

class CEnergyPoolEffect : public CIntEffect
{
};

class CRareMaterialsPoolEffect : public CIntEffect
{
};

class CManpowerEffect : public CValueEffect
{
};

class CWarexhaustionEffect : public CValueEffect
{
};

class CNeutralityEffect : public CValueEffect
{
};

class CDissentEffect : public CValueEffect
{
};

class CLoadOOBEffect : public CStringEffect
{
};

class CAddCountryModifierEffect : public CAddModifierEffect
{
};

class CRemoveCountryModifierEffect : public CRemoveModifierEffect
{
};

// A technology's name as the key: research invested in that technology.
class CTechnologyInvestmentEffect : public CIntEffect
{
public:
	explicit CTechnologyInvestmentEffect(const CTechnology* technology) : m_pTechnology(technology) {}
	const CTechnology* GetTechnology() const { return m_pTechnology; }

protected:
	const CTechnology* m_pTechnology;
};
