#pragma once
// CCombat: a fight going on in a province, as far as the map and the units ask about it
// until the combat subsystem fights rounds: its kind (1 land, 2 naval, 3 air), whether it
// is a bombing, the province it is fought in, its two sides (each with its units and its
// countries), the "movement_speed" of its combat event, and taking a unit out of it.

#include "core/fixedpoint.h"
#include "core/list.h"
#include "country/countrytag.h"

#include <vector>

class CUnit;

// One side of a combat: its units, in the order they joined, and its countries, once each.
class CCombatant
{
public:
	CList<CUnit*>& GetUnits() { return m_Units; }
	const CList<CUnit*>& GetUnits() const { return m_Units; }
	const std::vector<CCountryTag>& GetCountries() const { return m_Countries; }
	int GetCountryCount() const { return static_cast<int>(m_Countries.size()); }
	bool HasCountry(const CCountryTag& tag) const;
	// The unit joins the side (once), and its owner's tag the countries.
	void AddUnit(CUnit* unit);
	void AddCountry(const CCountryTag& tag);
	// False when the unit was not on this side.
	bool RemoveUnit(CUnit* unit);

private:
	CList<CUnit*> m_Units;
	std::vector<CCountryTag> m_Countries;
};

class CCombat
{
public:
	enum EKind
	{
		LAND = 1,
		NAVAL = 2,
		AIR = 3,
	};

	explicit CCombat(int kind, int location = 0, bool bombing = false)
	    : m_Kind(kind), m_Location(location), m_Bombing(bombing)
	{
	}
	virtual ~CCombat() = default;
	CCombat(const CCombat&) = delete;
	CCombat& operator=(const CCombat&) = delete;
	int GetKind() const { return m_Kind; }
	bool IsBombing() const { return m_Bombing; }
	// The province id the combat is fought in (0: none known).
	int GetLocation() const { return m_Location; }
	void SetLocation(int province) { m_Location = province; }

	CCombatant& GetAttacker() { return m_Attacker; }
	const CCombatant& GetAttacker() const { return m_Attacker; }
	CCombatant& GetDefender() { return m_Defender; }
	const CCombatant& GetDefender() const { return m_Defender; }
	bool IsAttacker(const CCountryTag& tag) const { return m_Attacker.HasCountry(tag); }
	bool IsDefender(const CCountryTag& tag) const { return m_Defender.HasCountry(tag); }

	// The combat event's "movement_speed" (0 without an event).
	CFixedPoint GetMovementSpeed() const { return m_MovementSpeed; }
	void SetMovementSpeed(const CFixedPoint& speed) { m_MovementSpeed = speed; }

	// The unit joins a side and lists the combat among its own.
	void AddUnit(CUnit* unit, bool attacker);
	// Takes the unit out of both sides and out of the unit's combats; a side left without
	// units ends the combat. keepMoving: the unit's move goes on (without it the unit's
	// progress towards its next province is dropped).
	void RemoveUnit(CUnit* unit, bool keepMoving);
	// A side has lost its last unit; the combat manager drops an ended combat.
	bool HasEnded() const { return m_Ended; }

private:
	int m_Kind;
	int m_Location;
	bool m_Bombing;
	bool m_Ended = false;
	CCombatant m_Attacker;
	CCombatant m_Defender;
	CFixedPoint m_MovementSpeed;
};
