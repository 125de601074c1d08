#pragma once
// CProvinceModifiers: what shapes a province's figures beside its own values: the local
// modifier (every source's values summed by modifier type, as the last recalculation left
// it), the static modifiers that apply here until a date, and whether the sum came from a
// save and waits for the game's start. The province owns one; its own methods add the sum
// up from the buildings, the rules and its values.
//
// The timed modifiers are owned here and deleted with the part.

#include "core/fixedpoint.h"
#include "core/list.h"
#include "defs/modifier.h"

class CKyvDate;
class CStaticModifier;
class CTimedModifier;

class CProvinceModifiers
{
public:
	CProvinceModifiers() = default;
	~CProvinceModifiers();
	CProvinceModifiers(const CProvinceModifiers&) = delete;
	CProvinceModifiers& operator=(const CProvinceModifiers&) = delete;

	CModifier& GetLocal() { return m_Local; }
	const CModifier& GetLocal() const { return m_Local; }
	// The local value of a modifier type; 0 for a type the sum does not hold.
	CFixedPoint GetLocalValue(int type) const
	{
		return type >= 0 && type < m_Local.GetValueCount() ? m_Local.GetValue(type) : CFixedPoint();
	}
	// Asks for the local modifier's record, then (once that has arrived) its values.
	void PrefetchLocal() const { __builtin_prefetch(&m_Local); }
	void PrefetchLocalValues() const { m_Local.PrefetchValues(); }

	// The timed modifiers in the order added.
	CList<CTimedModifier*>& GetTimed() { return m_Timed; }
	const CList<CTimedModifier*>& GetTimed() const { return m_Timed; }
	// Takes ownership.
	void AddTimed(CTimedModifier* modifier) { m_Timed.AddTail(modifier); }
	// Deletes every timed modifier.
	void ClearTimed();
	// Takes out every timed modifier of the static modifier and deletes it, unless a walk
	// holds the list, which then only marks the node.
	void RemoveTimed(const CStaticModifier* modifier);
	// One of the timed modifiers applies exactly that static modifier.
	bool HasTimed(const CStaticModifier* modifier) const;
	// Takes out the timed modifiers expired by the date, as RemoveTimed does.
	void RemoveExpired(const CKyvDate& today);

	// The local modifier came from the save's "modifier_sum" and waits for the start.
	bool IsSumRead() const { return m_SumRead; }
	void SetSumRead(bool read) { m_SumRead = read; }

private:
	// First: the countries' daily walks over their provinces read the local values.
	CModifier m_Local;
	CList<CTimedModifier*> m_Timed;
	bool m_SumRead = false;
};
