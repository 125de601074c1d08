#pragma once
// CTriggeredModifier: a named modifier of "triggered_modifiers.txt" that applies to a
// country while its potential and trigger conditions hold. The countries' daily update
// asks every one of them.
//
// CTriggeredModifierDataBase: the modifiers of "triggered_modifiers.txt", loaded once at
// start-up and owned; a file reads as the static modifiers' do (defs/modifierdatabase.h).

#include "core/string.h"
#include "defs/modifierdatabase.h"
#include "defs/modifierkinds.h"
#include "triggers/trigger.h"

#include <vector>

class CCountryTag;
class CReader;

class CTriggeredModifier : public CStaticModifier
{
public:
	explicit CTriggeredModifier(const CString& name);

	// "potential" and "trigger" read their condition blocks; every other key is a
	// modifier statement.
	void ReadToken(CReader& reader, int key) override;

	// True when the potential holds for the country and then the trigger holds (the
	// trigger is not evaluated when the potential fails).
	bool IsActive(const CCountryTag& country) const;
	// Whether the potential holds for the country.
	bool IsPotential(const CCountryTag& country) const;

	const CAndTrigger& GetPotential() const { return m_Potential; }
	const CAndTrigger& GetTrigger() const { return m_Trigger; }

private:
	CAndTrigger m_Potential;
	CAndTrigger m_Trigger;
};


class CTriggeredModifierDataBase
{
public:
	static CTriggeredModifierDataBase& GetInstance();
	~CTriggeredModifierDataBase();
	CTriggeredModifierDataBase(const CTriggeredModifierDataBase&) = delete;
	CTriggeredModifierDataBase& operator=(const CTriggeredModifierDataBase&) = delete;

	// Replaces the content with the modifiers of the file and logs them to "Setup".
	void Load(CReader& reader);

	CTriggeredModifier* GetModifier(const CString& name) const { return m_Index.Find(name); }
	// Every modifier in file order.
	const std::vector<CTriggeredModifier*>& GetModifiers() const { return m_Modifiers; }

	void Clear();

private:
	CTriggeredModifierDataBase();

	CModifierNameIndex<CTriggeredModifier> m_Index;
	std::vector<CTriggeredModifier*> m_Modifiers;  // owned
};
