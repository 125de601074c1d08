#pragma once
// CCountryModifiers: what shapes a country's figures beside its own values: the national
// modifier (every source's values summed by modifier type), the rules it plays by, the
// modifiers that end at a date, the triggered modifiers active for it, and the copies of
// the static modifiers that the sum scales by the country's own values.
//
// The timed modifiers are owned by the country, which deletes them.

#include "core/list.h"
#include "core/string.h"
#include "defs/modifier.h"
#include "defs/modifierkinds.h"
#include "defs/rule.h"

class CCountryModifiers
{
public:
	// Back to a new game: no national modifier, rules, triggered or timed modifiers (the
	// timed ones deleted).
	void Reset();

	// The national modifier values summed by modifier type.
	CModifier& GetGlobalModifier() { return m_GlobalModifier; }
	const CModifier& GetGlobalModifier() const { return m_GlobalModifier; }
	// The country's rules.
	CRule& GetRules() { return m_Rules; }
	const CRule& GetRules() const { return m_Rules; }

	// Modifiers that end at a date, in the order added.
	CList<CTimedModifier*>& GetTimedModifiers() { return m_TimedModifiers; }
	const CList<CTimedModifier*>& GetTimedModifiers() const { return m_TimedModifiers; }
	// Takes out every timed modifier of a static modifier and deletes it, unless a walk
	// holds the list, which then only marks the node.
	void RemoveTimedModifier(const CStaticModifier* modifier);
	// A timed modifier of the static modifier is held, and one that has not expired by now.
	bool HasTimedModifier(const CStaticModifier* modifier) const;
	bool HasActiveTimedModifier(const CStaticModifier* modifier, const CKyvDate& now) const;

	// The triggered modifiers active for the country.
	CList<CModifier*>& GetTriggeredModifiers() { return m_TriggeredModifiers; }
	const CList<CModifier*>& GetTriggeredModifiers() const { return m_TriggeredModifiers; }

	// The copies of the static modifiers "war_exhaustion" (0), "dissent" (1) and
	// "neutrality" (2), scaled by the country's values as the last recalculation added them.
	static constexpr int COPIED_STATIC_MODIFIERS = 3;
	CStaticModifier& GetCopiedStaticModifier(int slot) { return m_CopiedStaticModifiers[slot]; }
	const CStaticModifier& GetCopiedStaticModifier(int slot) const { return m_CopiedStaticModifiers[slot]; }

	// The national modifier came from a save's "modifier_sum" and waits for the start.
	bool IsSumRead() const { return m_SumRead; }
	void SetSumRead(bool read) { m_SumRead = read; }

private:
	CModifier m_GlobalModifier;
	CRule m_Rules;
	CList<CTimedModifier*> m_TimedModifiers;
	CList<CModifier*> m_TriggeredModifiers;
	CStaticModifier m_CopiedStaticModifiers[COPIED_STATIC_MODIFIERS]{CStaticModifier(CString("war_exhaustion")), CStaticModifier(CString("dissent")),
	                                                    CStaticModifier(CString("neutrality"))};
	bool m_SumRead = false;
};
