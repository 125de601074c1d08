#pragma once
// CCountryWarRecord: what a country's war looks like in numbers: the combats its units
// are in now (counted again by every recalculation of the country), the battles it
// has fought with a winner, by kind, which saves keep, and its strategic warfare (the
// incidents at sea, with its allies and under bombing that move national unity).

#include "politics/strategicwarfare.h"

class CCountryWarRecord
{
public:
	// Back to a new game: no combats, no battles fought and no strategic warfare.
	void Reset()
	{
		ClearCombatCounts();
		ClearBattlesFought();
		m_StrategicWarfare.Clear();
	}

	// Fleets in combat; army combats in provinces held by an enemy (or where the rebels
	// take part); other army combats; air units on strike missions.
	int GetNaviesInCombat() const { return m_NaviesInCombat; }
	int GetHostileGroundCombats() const { return m_HostileGroundCombats; }
	int GetHomeGroundCombats() const { return m_HomeGroundCombats; }
	int GetAirStrikeMissions() const { return m_AirStrikeMissions; }
	void CountNavyInCombat() { ++m_NaviesInCombat; }
	void CountHostileGroundCombat() { ++m_HostileGroundCombats; }
	void CountHomeGroundCombat() { ++m_HomeGroundCombats; }
	void CountAirStrikeMission() { ++m_AirStrikeMissions; }
	void ClearCombatCounts() { m_NaviesInCombat = m_HostileGroundCombats = m_HomeGroundCombats = m_AirStrikeMissions = 0; }
	void SetCombatCounts(int navies, int hostileGround, int homeGround, int airStrikes)
	{
		m_NaviesInCombat = navies, m_HostileGroundCombats = hostileGround;
		m_HomeGroundCombats = homeGround, m_AirStrikeMissions = airStrikes;
	}

	// Battles fought with a winner, by combat kind (1 land, 2 naval, 3 air; 0 for any
	// other kind, which adding ignores).
	int GetBattlesFought(int kind) const
	{
		return kind == 1 ? m_LandBattlesFought : kind == 2 ? m_NavalBattlesFought : kind == 3 ? m_AirBattlesFought : 0;
	}
	void AddBattleFought(int kind) { SetBattlesFought(kind, GetBattlesFought(kind) + 1); }
	void SetBattlesFought(int kind, int count)
	{
		if (kind == 1)
			m_LandBattlesFought = count;
		else if (kind == 2)
			m_NavalBattlesFought = count;
		else if (kind == 3)
			m_AirBattlesFought = count;
	}
	void ClearBattlesFought() { m_LandBattlesFought = m_AirBattlesFought = m_NavalBattlesFought = 0; }

	// The strategic warfare's incidents and impacts (its owner is set by the country).
	CStrategicWarfare& GetStrategicWarfare() { return m_StrategicWarfare; }
	const CStrategicWarfare& GetStrategicWarfare() const { return m_StrategicWarfare; }

private:
	int m_NaviesInCombat = 0;
	int m_HostileGroundCombats = 0;
	int m_HomeGroundCombats = 0;
	int m_AirStrikeMissions = 0;
	int m_LandBattlesFought = 0;
	int m_AirBattlesFought = 0;
	int m_NavalBattlesFought = 0;
	CStrategicWarfare m_StrategicWarfare;
};
