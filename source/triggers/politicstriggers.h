#pragma once
// Conditions on a country's politics: its government and exile, its ruling ideology and
// that ideology's group, organisation and popularity, ministers and who holds a seat of
// the cabinet, the laws in force, its leaders, flags and static modifiers, and how far it
// has researched a technology:
//
//     government = national_socialism
//     head_of_state = 1001            the minister with id 1001 is the head of state
//     fascistic = { organisation = 20 popularity = 30 }   either threshold is reached
//     press_laws = propaganda_press   the law of that group in force
//     infantry_theory = 2             the technology researched to level 2 or more
//
// Four of them are made by name: a government position, an ideology, a technology or a
// law group written as the key. Names are looked up once when read (ministers at every
// evaluation, so that one made later is found); unknown laws and modifiers are reported
// then. They read the scope country and change nothing; none gives the computer player a
// goal.

#include "triggers/trigger.h"

class CGovernment;
class CGovernmentPosition;
class CIdeology;
class CIdeologyGroup;
class CLaw;
class CLawGroup;
class CStaticModifier;
class CTechnology;

#define ZORV_POLITICS_TRIGGER_BODY                                                    \
public:                                                                               \
	bool Evaluate(CEventScope& scope) const override;                                 \
	CString GetToolTip(CEventScope& scope, bool negated, int depth) const override;

class CGovernmentTrigger : public CTrigger
{
	ZORV_POLITICS_TRIGGER_BODY
	void ReadValue(CToken value) override;
	const CGovernment* _pGovernment = nullptr;
};

class CIsGovernmentInExileTrigger : public CBoolTrigger
{
	ZORV_POLITICS_TRIGGER_BODY
};

class CIdeologyGroupTrigger : public CTrigger
{
	ZORV_POLITICS_TRIGGER_BODY
	void ReadValue(CToken value) override;
	const CIdeologyGroup* _pGroup = nullptr;
};

// The ideology is looked up once, from the text the node keeps.
class CIsIdeologyEqualTrigger : public CStringTrigger
{
	ZORV_POLITICS_TRIGGER_BODY
	void ReadValue(CToken value) override;
	const CIdeology* _pIdeology = nullptr;
};

// Ignores the scope: the minister of the id is alive on the game date (both bounds
// inclusive).
class CIsMinisterAliveTrigger : public CIntTrigger
{
	ZORV_POLITICS_TRIGGER_BODY
};

// A position's key: the minister of the id holds that seat in the scope country.
class CGovernmentPositionTrigger : public CIntTrigger
{
	ZORV_POLITICS_TRIGGER_BODY
	explicit CGovernmentPositionTrigger(const CGovernmentPosition& position) : _pPosition(&position) {}
	const CGovernmentPosition* _pPosition;
};

// Of the ruling ideology; a country without one satisfies neither.
class CRulingOrganisationTrigger : public CValueTrigger
{
	ZORV_POLITICS_TRIGGER_BODY
};

class CRulingPopularityTrigger : public CValueTrigger
{
	ZORV_POLITICS_TRIGGER_BODY
};

// An ideology's key with a block: holds when the organisation reaches its threshold or
// the popularity reaches its own (a threshold not given is 0). The thresholds are whole
// numbers: "12.5" reads as 12.
class CAllOrganisationPopularityTrigger : public CTrigger
{
	ZORV_POLITICS_TRIGGER_BODY
	explicit CAllOrganisationPopularityTrigger(const CIdeology& ideology) : _pIdeology(&ideology) {}
	void ReadToken(CReader& reader, int key) override;
	const CIdeology* _pIdeology;
	CFixedPoint _vOrganisation;
	CFixedPoint _vPopularity;
};

// A law group's key: the law of that group in force is the one named. An unknown law is
// reported and kept as the null law.
class CLawTrigger : public CTrigger
{
	ZORV_POLITICS_TRIGGER_BODY
	explicit CLawTrigger(const CLawGroup& group);
	void ReadValue(CToken value) override;
	const CLawGroup* _pGroup;
	const CLaw* _pLaw;
};

// A leader of that exact name (case-sensitive) serves the country.
class CHasLeaderTrigger : public CStringTrigger
{
	ZORV_POLITICS_TRIGGER_BODY
};

class CHasCountryFlagTrigger : public CTrigger
{
	ZORV_POLITICS_TRIGGER_BODY
	void ReadValue(CToken value) override;
	CString _Flag;
};

// An unknown modifier is reported, never holds and shows its raw name.
class CHasCountryModifierTrigger : public CTrigger
{
	ZORV_POLITICS_TRIGGER_BODY
	void ReadValue(CToken value) override;
	CString _Name;
	const CStaticModifier* _pModifier = nullptr;
};

// A technology's key: researched to at least the level.
class CTechnologyTrigger : public CIntTrigger
{
	ZORV_POLITICS_TRIGGER_BODY
	explicit CTechnologyTrigger(const CTechnology& technology) : _pTechnology(&technology) {}
	const CTechnology* _pTechnology;
};

#undef ZORV_POLITICS_TRIGGER_BODY
