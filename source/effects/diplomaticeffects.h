#pragma once
// Diplomatic effects between the scope country and a target country: war and peace,
// alliances, guarantees, military access, non-aggression pacts, casus belli, relation
// and threat; and the vassal effects: vassals, release and inheritance. S is the scope's
// country and T the target; "recalculating both" recalculates T, then S.

#include "effects/blockeffects.h"
#include "effects/valueeffects.h"

// The target of a country-target effect: "this" is the THIS scope's country (or the
// owner of its province), "from" the THIS scope's FROM country (or the owner of its FROM
// province), else the tag read.
CCountryTag CountryTargetOf(const CCountryTargetEffect& effect, const CEventScope& scope);

class CRelation;
// Ends a relation: unlinked from both statuses, out of the game's register, destroyed.
void EndEffectRelation(CRelation* relation);

class CWarEffect : public CCountryTargetEffect
{
public:
	int Execute(CEventScope& scope, int flag) const override;
	CString GetOwnText(const CEventScope& scope, CString prefix, int pass) const override;
};

class CCreateAllianceEffect : public CCountryTargetEffect
{
public:
	int Execute(CEventScope& scope, int flag) const override;
	CString GetOwnText(const CEventScope& scope, CString prefix, int pass) const override;
};

// "change_tag": the scope's country goes on under the tag the value names ("this",
// "from" or a tag), through the game state's change of tag.
class CChangeTagEffect : public CCountryTargetEffect
{
public:
	int Execute(CEventScope& scope, int flag) const override;
	CString GetOwnText(const CEventScope& scope, CString prefix, int pass) const override;
};

class CGuaranteeEffect : public CCountryTargetEffect
{
public:
	int Execute(CEventScope& scope, int flag) const override;
	CString GetOwnText(const CEventScope& scope, CString prefix, int pass) const override;
};

class CEndGuaranteeEffect : public CCountryTargetEffect
{
public:
	int Execute(CEventScope& scope, int flag) const override;
	CString GetOwnText(const CEventScope& scope, CString prefix, int pass) const override;
};

class CGrantMilitaryAccessEffect : public CCountryTargetEffect
{
public:
	int Execute(CEventScope& scope, int flag) const override;
	CString GetOwnText(const CEventScope& scope, CString prefix, int pass) const override;
};

class CRevokeMilitaryAccessEffect : public CCountryTargetEffect
{
public:
	int Execute(CEventScope& scope, int flag) const override;
	CString GetOwnText(const CEventScope& scope, CString prefix, int pass) const override;
};

class CStartNonAggressionEffect : public CCountryTargetEffect
{
public:
	int Execute(CEventScope& scope, int flag) const override;
	CString GetOwnText(const CEventScope& scope, CString prefix, int pass) const override;
};

class CEndNonAggressionEffect : public CCountryTargetEffect
{
public:
	int Execute(CEventScope& scope, int flag) const override;
	CString GetOwnText(const CEventScope& scope, CString prefix, int pass) const override;
};

class CLeaveAllianceEffect : public CCountryTargetEffect
{
public:
	int Execute(CEventScope& scope, int flag) const override;
	CString GetOwnText(const CEventScope& scope, CString prefix, int pass) const override;
};

class CEndWarEffect : public CCountryTargetEffect
{
public:
	int Execute(CEventScope& scope, int flag) const override;
	CString GetOwnText(const CEventScope& scope, CString prefix, int pass) const override;
};

class CCasusBelliEffect : public CDiplomaticEffect
{
public:
	int Execute(CEventScope& scope, int flag) const override;
	CString GetOwnText(const CEventScope& scope, CString prefix, int pass) const override;
};

class CReversedCasusBelliEffect : public CDiplomaticEffect
{
public:
	int Execute(CEventScope& scope, int flag) const override;
	CString GetOwnText(const CEventScope& scope, CString prefix, int pass) const override;
};

// The relation effects carried out ("relation", "threat") live with their block classes.

// Vassals, release and inheritance.

class CCreateVassalEffect : public CCountryTargetEffect
{
public:
	int Execute(CEventScope& scope, int flag) const override;
	CString GetOwnText(const CEventScope& scope, CString prefix, int pass) const override;
};

class CInheritEffect : public CDiplomaticEffect
{
public:
	int Execute(CEventScope& scope, int flag) const override;
	CString GetOwnText(const CEventScope& scope, CString prefix, int pass) const override;
};

class CSurrenderInheritEffect : public CDiplomaticEffect
{
public:
	int Execute(CEventScope& scope, int flag) const override;
	CString GetOwnText(const CEventScope& scope, CString prefix, int pass) const override;
};

class CReleaseEffect : public CDiplomaticEffect
{
public:
	int Execute(CEventScope& scope, int flag) const override;
	CString GetOwnText(const CEventScope& scope, CString prefix, int pass) const override;
};
