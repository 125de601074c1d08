#pragma once
// Diplomatic effects between the scope country and a target country: war and peace,
// alliances, guarantees, military access, non-aggression pacts, casus belli, relation
// and threat; and the vassal effects: vassals, release and inheritance. Carrying them
// out joins with the diplomatic and vassal effects; until then running one changes
// nothing.

#include "effects/blockeffects.h"
#include "effects/valueeffects.h"

class CWarEffect : public CCountryTargetEffect
{
};

class CCreateAllianceEffect : public CCountryTargetEffect
{
};

class CGuaranteeEffect : public CCountryTargetEffect
{
};

class CEndGuaranteeEffect : public CCountryTargetEffect
{
};

class CGrantMilitaryAccessEffect : public CCountryTargetEffect
{
};

class CRevokeMilitaryAccessEffect : public CCountryTargetEffect
{
};

class CStartNonAggressionEffect : public CCountryTargetEffect
{
};

class CEndNonAggressionEffect : public CCountryTargetEffect
{
};

class CLeaveAllianceEffect : public CCountryTargetEffect
{
};

class CEndWarEffect : public CCountryTargetEffect
{
};

class CCasusBelliEffect : public CDiplomaticEffect
{
};

class CReversedCasusBelliEffect : public CDiplomaticEffect
{
};

// Vassals, release and inheritance.

class CCreateVassalEffect : public CCountryTargetEffect
{
};

class CInheritEffect : public CDiplomaticEffect
{
};

class CSurrenderInheritEffect : public CDiplomaticEffect
{
};

class CReleaseEffect : public CDiplomaticEffect
{
};
