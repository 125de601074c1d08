#pragma once
// The sweeping and hunting fleet missions, all CNavalOrder:
//
// - CPatrolOrder ("patrol") sweeps the target sea zone and its neighbours, shadows an
//   enemy fleet met in its own province (setting that fleet's track flag, which doubles
//   the combat manager's chance of detecting it) and raids passing convoys every 12 idle
//   hours.
// - CConvoyRaid ("convoy_raid") sweeps the same way only to raid convoys, and ends at
//   the order's end date (never when both dates are equal).
// - CNavalInterceptOrder ("intercept") waits in its home port, sails out against an enemy
//   fleet found in or next to the target zone, pursues it within range and comes home.
// - CNavalSortieOrder ("sortie") sails a route of waypoints and turns against the
//   strongest enemy fleet found next to its way.
//
// The sweep index and the patrol's convoy countdown are not saved: a loaded patrol starts
// its sweep over and raids in its first idle hour. Every game machine must therefore go
// on from the same state (all from memory, or all from the transferred save).
//
// A mission that was sent home (return flag set) clears the flag in the hour in which the
// fleet stands in its base's province, as the simple missions do, so that it never stays
// idle for good.

#include "orders/navalorder.h"
#include "units/unitreference.h"

#include <vector>

class CUnit;

class CPatrolOrder : public CNavalOrder
{
public:
	// Idle hours between two convoy raids.
	static constexpr int RAID_INTERVAL_HOURS = 12;

	using CNavalOrder::CNavalOrder;
	// Clears the shadowed fleet's track flag when that fleet still exists.
	~CPatrolOrder() override;

	// The naval fields, then "provinces": the id block of the shadowed fleet (the null
	// identity when there is none).
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	// Out of combat, to a sea zone within range.
	bool IsTargetValid() const override;
	void Start() override { Patrol(); }
	bool HourlyUpdate() override;
	// "ORDER_PATROL_S" with ACTION "PATROL_SHADOW" while shadowing, else "PATROL_SEARCH".
	CString GetShortDescription() const override;
	int GetOrderType() const override;
	bool IsActiveMission() const override { return true; }

	// Follows a moving shadowed fleet, or sweeps without one; then looks for a fleet to
	// shadow in the own province.
	void Patrol();
	// Drops the shadowed fleet (clearing its track flag) and shadows the first fleet of
	// the own province that passes every test; posts "PATROLTRACK" to the local player
	// about a newly shadowed fleet. True when a fleet is shadowed afterwards.
	bool FindShadowTarget();

	// The shadowed fleet, or null.
	CUnit* GetShadowedFleet() const { return m_Shadowed.Get(); }
	int GetSweepIndex() const { return m_SweepIndex; }
	int GetConvoyCountdown() const { return m_ConvoyCountdown; }

private:
	CUnitReference m_Shadowed;
	int m_SweepIndex = 0;
	int m_ConvoyCountdown = 0;
};

class CConvoyRaid : public CNavalOrder
{
public:
	// Idle hours between two convoy raids.
	static constexpr int RAID_INTERVAL_HOURS = 12;

	using CNavalOrder::CNavalOrder;

	// The naval fields, then "attack": the hours to the next raid.
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	// Out of combat, to a sea zone within range.
	bool IsTargetValid() const override;
	void Start() override { Sweep(); }
	bool HourlyUpdate() override;
	int GetOrderType() const override;
	bool IsActiveMission() const override { return true; }

	// Walks the target's neighbours one by one, each once the fleet has stopped, then
	// back to the target; a fleet at its base or away sails to the target.
	void Sweep();

	int GetSweepIndex() const { return m_SweepIndex; }
	int GetConvoyCountdown() const { return m_ConvoyCountdown; }

private:
	int m_SweepIndex = 0;
	int m_ConvoyCountdown = 0;
};

class CNavalInterceptOrder : public CNavalOrder
{
public:
	using CNavalOrder::CNavalOrder;

	// The naval fields, then "provinces" (the id block of the pursued fleet) while that
	// fleet exists.
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	// Out of combat, to a sea zone within range.
	bool IsTargetValid() const override;
	// A fleet away from its base's province is sent home first.
	void Start() override;
	// Always true, except without a base.
	bool HourlyUpdate() override;
	// "ORDER_INTERCEPT_S" with STATE "INTERCEPT_ATTACK" while pursuing, else
	// "INTERCEPT_RETURN" while returning, else "INTERCEPT_WAITING".
	CString GetShortDescription() const override;
	int GetOrderType() const override;
	bool IsActiveMission() const override { return true; }

	// The pursued fleet, or null.
	CUnit* GetPursuedFleet() const { return m_Pursued.Get(); }

private:
	CUnitReference m_Pursued;
};

class CNavalSortieOrder : public CNavalOrder
{
public:
	// The target province is the first waypoint; the start is the base's province (the
	// location without a base).
	CNavalSortieOrder(CUnit* unit, CProvince* province);

	// The naval fields, then "start", one "provinces" line per waypoint and "current".
	void Write(CWriter& writer) const override;
	// An id that names no province of the map is logged with the file and line and
	// dropped (a dropped waypoint is not added).
	void ReadToken(CReader& reader, int key) override;
	// Out of combat, to a sea zone within range.
	bool IsTargetValid() const override;
	void Start() override { FollowRoute(); }
	// False once the last waypoint is reached, and at once for a route without waypoints.
	bool HourlyUpdate() override;
	int GetOrderType() const override;

	// Appends the province (null: none) and plans the route anew.
	void AddWaypoint(CProvince* province);
	// Plans the whole route from the current waypoint on as one path, with a way home
	// when the last waypoint is no port.
	void FollowRoute();

	const std::vector<CProvince*>& GetWaypoints() const { return m_Waypoints; }
	CProvince* GetCurrentWaypoint() const { return m_pCurrent; }
	CProvince* GetStartProvince() const { return m_pStart; }

private:
	// The index of the current waypoint in the list; -1 for none.
	int CurrentIndex() const;

	CProvince* m_pStart = nullptr;
	std::vector<CProvince*> m_Waypoints;
	CProvince* m_pCurrent = nullptr;
};
