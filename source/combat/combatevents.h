#pragma once
// The combat events of "combat_events.txt": named situations that befall a land combat
// for a few hours and shift it (a wider or narrower front, more or less damage for one
// side, a different combat movement speed). The database holds them by index, 1, 2, ...
// in file order, with the null combat event at index 0; a combat keeps one current
// event and reads its values.

#include "core/fixedpoint.h"
#include "core/string.h"
#include "files/persistent.h"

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
	// One line per non-zero value, for the combat view.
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
	static CCombatEventDataBase& GetInstance();

	// Replaces the events with those of the file.
	void Load(CReader& reader);
	// The number of events, the null combat event included.
	int GetCount() const { return static_cast<int>(m_Events.size()) + 1; }
	// The event at the index; the null combat event for an index out of range.
	const CCombatEvent& GetByIndex(int index) const;
	// The last event of that name in the file; the null combat event when none.
	const CCombatEvent& FindByName(const CString& name) const;

private:
	std::vector<std::unique_ptr<CCombatEvent>> m_Events;
};
