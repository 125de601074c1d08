#pragma once
// The combat events of "combat_events.txt": named situations that befall a land combat
// for a few hours and shift it (a wider or narrower front, more or less damage for one
// side, a different combat movement speed). The database holds them by index, 1, 2, ...
// in file order, with the null combat event at index 0, and by name in 511 buckets; a
// combat keeps one current event and reads its values. Technologies raise a country's
// chance of an event by naming it.
//
//     ambush = { is_attacker = no defender = 0.25 attacker = -0.1 }
//     narrow_front = { combat_width = -2 movement_speed = -0.2 }

#include "core/fixedpoint.h"
#include "core/string.h"
#include "files/persistent.h"
#include "technology/keyindex.h"

#include <memory>
#include <vector>

class CReader;

class CCombatEvent : public CPersistent
{
public:
	CCombatEvent(const CString& name, int index);
	~CCombatEvent() override = default;

	void ReadToken(CReader& reader, int key) override;
	// The localised name.
	virtual const CString& GetName() const { return m_LocalisedName; }
	// False only for the null combat event.
	virtual bool IsValid() const { return true; }

	// The key of the event's block in the file.
	const CString& GetKey() const { return m_Name; }
	// The keyword id of the key; a combat saves its event under it.
	int GetKeywordId() const { return m_KeywordId; }
	int GetIndex() const { return m_Index; }
	// Rolled for and shown on the attacker when true, the defender when false.
	bool FavoursAttacker() const { return m_FavoursAttacker; }
	CFixedPoint GetCombatWidth() const { return m_CombatWidth; }
	CFixedPoint GetAttackerModifier() const { return m_Attacker; }
	CFixedPoint GetDefenderModifier() const { return m_Defender; }
	CFixedPoint GetMovementSpeed() const { return m_MovementSpeed; }
	// One line per non-zero value, for the combat view: the width as a whole number,
	// the others as whole percentages, green with "+" above 0, red otherwise.
	CString GetTooltip() const;

protected:
	CString m_Name;
	CString m_LocalisedName;
	int m_KeywordId = 0;
	int m_Index = 0;
	bool m_FavoursAttacker = false;
	CFixedPoint m_CombatWidth;
	CFixedPoint m_Attacker;
	CFixedPoint m_Defender;
	CFixedPoint m_MovementSpeed;
};

// The event of a combat that has none in effect: index 0, every value 0.
class CNullCombatEvent : public CCombatEvent
{
public:
	CNullCombatEvent();
	bool IsValid() const override { return false; }
};

const CCombatEvent& GetNullCombatEvent();

class CCombatEventDataBase
{
public:
	// The database, made empty (the null combat event only) on first use.
	static CCombatEventDataBase& GetInstance();
	// Deletes the database and its events.
	static void Destroy();

	// Replaces the events with those of the file, then logs one line per event:
	// "CombatEvent #<index> tag = <key> name = <localised name>".
	void Load(CReader& reader);
	// The number of events, the null combat event included.
	int GetCount() const { return static_cast<int>(m_Events.size()); }
	// The event at the index; the null combat event for an index out of range.
	const CCombatEvent& GetByIndex(int index) const;
	// The last event of that name in the file; the null combat event when none.
	const CCombatEvent& FindByName(const CString& name) const;
	// Drops the events (the null combat event stays at index 0).
	void Clear();

private:
	CCombatEventDataBase();
	~CCombatEventDataBase();

	CKeyIndex<const CCombatEvent> m_Index;
	// Element 0 is the null combat event, which nobody owns; the others are owned.
	std::vector<const CCombatEvent*> m_Events;
	std::vector<std::unique_ptr<CCombatEvent>> m_Owned;
};
