#pragma once
// CProvinceCombat: the fighting in and around a province. The fights of the last week
// (for the air and naval map modes), the combats going on here and the one bombing, the
// units present in the order the map shows and fights them with the screen's cursor among
// the fighting ones, the convoys passing through, the day a convoy was last attacked here
// and whether enemy ships blockade the port. The province owns one; its own methods decide
// which list a unit belongs in and in what order the fighting units stand, and the convoys'
// order is kept where the convoys are known (economy/convoy.cpp). Nothing listed is owned.

#include "core/list.h"
#include "map/provincecombatrecord.h"
#include "text/kyvdate.h"

#include <cstddef>
#include <vector>

class CCombat;
class CConvoy;
class CUnit;

class CProvinceCombat
{
public:
	CProvinceCombat();

	// Back to a province without fighting: an empty record, no combat, bombing or unit
	// listed, the cursor at the first unit, no blockade, and the last convoy attack on the
	// date given. The convoys passing through stay: they leave as they move on.
	void Reset(const CKyvDate& today);

	CProvinceCombatRecord& GetRecord() { return m_Record; }
	const CProvinceCombatRecord& GetRecord() const { return m_Record; }

	CList<CCombat*>& GetCombats() { return m_Combats; }
	const CList<CCombat*>& GetCombats() const { return m_Combats; }
	// A combat joins the list once.
	void AddCombat(CCombat* combat)
	{
		if (!m_Combats.Contains(combat))
			m_Combats.AddTail(combat);
	}
	// A combat ends: it leaves the list, and the bombing slot when it held it, so that the
	// slot never names a freed combat.
	void RemoveCombat(CCombat* combat)
	{
		if (m_pBombing == combat)
			m_pBombing = nullptr;
		m_Combats.Remove(combat);
	}
	// The one bombing (null for none): the slot is set only while it is empty.
	CCombat* GetBombing() const { return m_pBombing; }
	bool HasBombing() const { return m_pBombing != nullptr; }
	void SetBombing(CCombat* bombing)
	{
		if (m_pBombing == nullptr)
			m_pBombing = bombing;
	}
	void ClearBombing() { m_pBombing = nullptr; }

	// The fighting units, in the order sort (the province's rules) puts them in after
	// each arrival, and the others in arrival order.
	const std::vector<CUnit*>& GetCombatUnits() const { return m_CombatUnits; }
	const std::vector<CUnit*>& GetOtherUnits() const { return m_OtherUnits; }
	template <class TSort>
	void AddCombatUnit(CUnit* unit, TSort&& sort)
	{
		m_CombatUnits.push_back(unit);
		sort(m_CombatUnits);
	}
	void AddOtherUnit(CUnit* unit) { m_OtherUnits.push_back(unit); }
	// The unit leaves whichever list holds it; the cursor keeps pointing at the unit it
	// pointed at.
	void RemoveUnit(const CUnit* unit);
	// The index of the fighting unit the screen shows next.
	int GetCombatUnitCursor() const { return m_CombatUnitCursor; }
	void SetCombatUnitCursor(int cursor) { m_CombatUnitCursor = cursor; }

	const std::vector<CConvoy*>& GetConvoys() const { return m_Convoys; }
	// For an insertion in the order the convoys keep.
	std::vector<CConvoy*>& AccessConvoys() { return m_Convoys; }
	// Nothing for a convoy not listed.
	void RemoveConvoy(const CConvoy* convoy);
	void ClearConvoys() { m_Convoys.clear(); }

	const CKyvDate& GetLastConvoyAttack() const { return m_LastConvoyAttack; }
	void SetLastConvoyAttack(const CKyvDate& date) { m_LastConvoyAttack = date; }
	bool IsBlockaded() const { return m_Blockaded; }
	void SetBlockaded(bool blockaded) { m_Blockaded = blockaded; }

private:
	// The fighting units' list holds this many without growing.
	static constexpr size_t COMBAT_UNITS_RESERVED = 4;

	CProvinceCombatRecord m_Record;
	// Read by every unit standing here each hour, looking for a combat to join.
	CList<CCombat*> m_Combats;
	CCombat* m_pBombing = nullptr;
	std::vector<CUnit*> m_CombatUnits;
	std::vector<CUnit*> m_OtherUnits;
	int m_CombatUnitCursor = 0;
	CKyvDate m_LastConvoyAttack;
	std::vector<CConvoy*> m_Convoys;
	bool m_Blockaded = false;
};
