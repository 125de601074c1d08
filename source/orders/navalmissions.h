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
// - CConvoyEscortOrder ("convoy_escort") shuttles up and down the first stretch of a
//   convoy's route that lies within the fleet's range from its base.
// - CNavalTransportOrder ("transport") carries the fleet's armies from its base to a
//   friendly port, unloads them there and comes back for more.
// - CNavalInvasionOrder ("invasion") carries them to the sea zone next to an enemy coast
//   province, lands them there (spreading the landing over the neighbouring enemy coast
//   once the target receives enough troops) and covers them until the fight is over.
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

class CConvoy;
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
	// identity when there is none); then, while they are not 0, "sweep" (the neighbour
	// the sweep goes to next) and "attack" (the hours to the next convoy raid), so that a
	// loaded patrol sails on as it would have.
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

	// The naval fields, then "attack": the hours to the next raid; then "sweep" (the
	// neighbour the sweep goes to next) while it is not 0.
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

// Guards a convoy: of the convoy's route (its start, then the sea route to its end) the
// first run of sea zones within the fleet's range from its base is the escorted stretch,
// and the fleet sails from one end of it to the other for as long as the convoy exists.
// The ends are not saved: the first hour after a load finds them again from the base the
// fleet has then.
class CConvoyEscortOrder : public CNavalOrder
{
public:
	// As the factory makes it: no convoy (Start takes the order's target identity).
	CConvoyEscortOrder(CUnit* unit, CProvince* province);
	// For the convoy, whose identity becomes the order's target; the ends are found at once.
	CConvoyEscortOrder(CUnit* unit, CProvince* province, const CConvoy* convoy);

	// The naval fields, then "province" (the end the fleet heads for, -1 for none),
	// "direction" and "convoy" (the convoy's id block). On reading, a "province" before
	// the naval fields' "other" line is the order's target, one after it the destination
	// (an id that names no province is logged with the file and line and dropped).
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	// "ORDER_CONVOY_ESCORT_NTYPE" with START and END the names of the convoy's ends; the
	// kind's name without the convoy.
	CString GetName() const override;
	// "ORDER_CONVOY_ESCORT_S", with START and END when the convoy is found.
	CString GetShortDescription() const override;
	// The first end exists, the fleet is in no combat and the target is a sea zone.
	bool IsTargetValid() const override;
	void Start() override;
	// False without a base, once the convoy is gone, and when no stretch of its route
	// lies within range; a fleet sent home clears the flag in its base's province and
	// does nothing else while it is set. A fleet standing still away from its
	// destination (back from repairs or from home) sails there again.
	bool HourlyUpdate() override;
	int GetOrderType() const override;
	bool IsActiveMission() const override { return true; }

	// The ends from the convoy's route and the fleet's range from its base's province;
	// an end that is not found keeps its previous value.
	void FindEscortStretch();
	// Flips the direction and sails to the end it now names (true: the first end).
	void TurnAround();
	// The escorted convoy: the one the reference names, else the one of the order's
	// target identity; null when neither exists.
	CConvoy* FindConvoy() const;

	const CID& GetConvoyId() const { return m_Convoy; }
	CProvince* GetFirstEnd() const { return m_pFirstEnd; }
	CProvince* GetSecondEnd() const { return m_pSecondEnd; }
	int GetDestination() const { return m_Destination; }
	bool GetDirection() const { return m_Direction; }

private:
	// FindConvoy, taking the target identity into the reference when the reference
	// leads nowhere.
	CConvoy* ResolveConvoy();
	// "START" and "END" of the convoy's ends added to the text.
	CString FormatWithEnds(const char* key, const CConvoy& convoy) const;

	CID m_Convoy;
	int m_Destination = -1;
	bool m_Direction = false;
	CProvince* m_pFirstEnd = nullptr;
	CProvince* m_pSecondEnd = nullptr;
	// While reading: the naval fields' last line has been read, so a "province" now is
	// the destination.
	bool m_ReadPastNavalFields = false;
};

// Carries the fleet's armies from its base to the target port and unloads them there,
// then sails home and out again whenever armies are aboard in the base. It never ends by
// itself, only when the fleet has no base.
class CNavalTransportOrder : public CNavalOrder
{
public:
	using CNavalOrder::CNavalOrder;
	// Out of combat, to a port with a naval base within range where the fleet may be.
	bool IsTargetValid() const override;
	void Start() override {}
	bool HourlyUpdate() override;
	int GetOrderType() const override;
	bool IsActiveMission() const override { return true; }
};

// Carries the fleet's armies to the landing zone, the sea zone next to the target land
// province that lies nearest to it, and lands them: every idle carried army goes ashore
// in the target, or, once the armies sent there outnumber its defenders by more than 6
// brigades and twice over, on the neighbouring enemy coast in turn. The fleet then waits
// offshore while the target is fought over or an army retreats towards it, and goes
// home. Finished at its base, and at once when a carried army cannot fight or may not
// land, when the fleet stands empty elsewhere than the landing zone, or when the war
// with the target's controller is over.
class CNavalInvasionOrder : public CNavalOrder
{
public:
	using CNavalOrder::CNavalOrder;
	// The naval fields, then "transport" (the landing zone's id) when there is one; an id
	// that names no province of the map is logged with the file and line and dropped.
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	// A fleet out of combat carrying armies, to a land province within range that the
	// first carried army may be in.
	bool IsTargetValid() const override;
	// Chooses the landing zone; without one the fleet waits with its armies aboard.
	void Start() override;
	bool HourlyUpdate() override;
	int GetOrderType() const override;
	bool IsActiveMission() const override { return true; }

	// The sea neighbour of the target the fleet may enter with the least naval distance
	// from the target (the first one on a tie), or null.
	CProvince* ChooseLandingZone() const;
	CProvince* GetLandingZone() const { return m_pLandingZone; }

private:
	// One hour of landing: false when a carried army cannot fight or may not enter the
	// target (the fleet is sent home and the invasion ends).
	bool Land();

	CProvince* m_pLandingZone = nullptr;
	// The spread candidates of the landing hour (kept to reuse their room).
	std::vector<CProvince*> m_Candidates;
};
