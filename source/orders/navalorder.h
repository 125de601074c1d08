#pragma once
// Fleet missions. Every naval mission derives from CNavalOrder: the fleet sails out from
// its base (CUnitBase), breaks off for repairs when badly damaged, and goes home with
// COrder::ReturnToBase. A mission ends in the hour in which its fleet has no base.
//
// Built here: the base with its shared operations, and the three simple missions
// (rebase, reserve, join fleet). The return flag of COrder is cleared by the missions
// below in the hour in which the fleet stands in its base's province.
//
// Save form: the COrder fields ("priority" and "return_to_base" once each), then
// "capital", "sub_unit" and "other", then a mission's own keys.

#include "orders/order.h"

#include <optional>

class CPathFind;

class CNavalOrder : public COrder
{
public:
	// Repair thresholds of NeedsRepair: the share of strength a ship may have lost
	// (thousandths), by stance.
	static constexpr int REPAIR_THRESHOLD_AGGRESSIVE = 500;
	static constexpr int REPAIR_THRESHOLD_PASSIVE = 100;
	static constexpr int REPAIR_THRESHOLD_OTHER = 250;
	// A naval distance at or above this (raw) is no way at all.
	static constexpr int64_t NO_NAVAL_ROUTE_RAW = 999999000;

	CNavalOrder(CUnit* unit, CProvince* province);

	// The COrder fields, then "capital", "sub_unit" and "other".
	void Write(CWriter& writer) const override;
	// "capital", "sub_unit", "other" and "priority" here (a priority outside 0 to 3 is
	// logged with file and line and dropped); every other key to COrder.
	void ReadToken(CReader& reader, int key) override;
	// The empty text for every naval mission.
	CString GetDescription() const override { return CString(); }
	// The naval distance from the fleet's base province to the target within its range.
	bool IsTargetInRange() const override;
	// The kind's name, " :", the target province's name.
	CString GetShortDescription() const override;
	int GetPriority() const override { return GetPriorityField(); }
	bool IsNavalOrder() const override { return true; }

	// Sails to the province along the path the finder gives (CSafeNavalPathFind without
	// one): nothing when the fleet stands there already or may not enter it; a path that
	// cannot be found stops the fleet.
	void SailTo(CProvince* province);
	void SailTo(CProvince* province, CPathFind& finder);
	// Whether the fleet should break off for repairs: damaged ships at least as many as
	// sound ones (a fleet without ships too); never for a country no player controls.
	bool NeedsRepair() const;
	// A fleet out of combat, standing still in a sea zone, sails to the nearest naval
	// base of its country (or of its faction's members) by naval distance.
	void GoToNearestPort();
	// That nearest naval base from where the fleet stands, among those a sea route
	// reaches (the first one on a tie), or null.
	static CProvince* FindNearestPort(const CUnit& fleet);
	// The enemy unit this fleet should attack in the sea province, or null: among the
	// units of countries at war with the fleet's, those the combat manager lets it engage
	// (a random detection roll each) and whose combat value does not exceed its own, the
	// strongest (the first one on a tie).
	CUnit* FindEnemyFleet(CProvince* province) const;

	// The three numbers kept with the mission.
	void SetCounts(int capital, int subUnit, int other)
	{
		m_Capital = capital;
		m_SubUnit = subUnit;
		m_Other = other;
	}
	int GetCapitalCount() const { return m_Capital; }
	int GetSubUnitCount() const { return m_SubUnit; }
	int GetOtherCount() const { return m_Other; }

protected:
	// The first two steps of most missions' hours: the hour's answer when they decide it
	// (false for a fleet without a base, whose mission ends; true for a fleet in combat,
	// which does nothing more this hour), else none.
	std::optional<bool> DecideByBaseAndCombat() const;
	// The fleet stands in its base's province.
	bool IsInBaseProvince() const;
	// The fleet stands in the target province.
	bool IsAtTarget() const;

private:
	int m_Capital = 0;
	int m_SubUnit = 0;
	int m_Other = 0;
};

// The fleet takes the target port as its new home and sails there by the plain route.
class CRebaseOrder : public CNavalOrder
{
public:
	using CNavalOrder::CNavalOrder;
	// Out of combat, to a port with a naval base the fleet may enter, held by a friend.
	bool IsTargetValid() const override;
	// Rebasing ignores the range.
	bool IsTargetInRange() const override { return true; }
	void Start() override;
	bool HourlyUpdate() override;
	int GetOrderType() const override;
	void MoveToTarget();
};

// The fleet waits in one of its own ports.
class CReserveOrder : public CNavalOrder
{
public:
	using CNavalOrder::CNavalOrder;
	// Out of combat, to an own port with a naval base within range.
	bool IsTargetValid() const override;
	void Start() override;
	bool HourlyUpdate() override;
	int GetOrderType() const override;
};

// The fleet sails to another fleet and merges into it.
class CJoinFleetOrder : public CNavalOrder
{
public:
	// As the factory makes it: the fleet to join is not known yet (Start takes the
	// order's target identity).
	CJoinFleetOrder(CUnit* unit, CProvince* province);
	// To join that fleet, which is marked as being joined.
	CJoinFleetOrder(CUnit* unit, CProvince* province, CUnit* fleet);
	// Unmarks the fleet to join when it still exists.
	~CJoinFleetOrder() override;

	// The naval fields, then "join_fleet" (the id block of the fleet to join).
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	bool IsTargetValid() const override { return IsTargetInRange(); }
	void Start() override;
	bool HourlyUpdate() override;
	void DailyUpdate() override;
	// "ORDER_JOIN_FLEET_S" with NAME the other fleet's; empty when it is gone.
	CString GetShortDescription() const override;
	int GetOrderType() const override;

	// Heads for where the fleet to join stands, searching a new path only when the own
	// path does not end there already.
	void FollowFleet();
	const CID& GetFleetToJoin() const { return m_JoinFleet; }
	// The fleet to join, or null when it is gone.
	CUnit* FindFleetToJoin() const;

private:
	CID m_JoinFleet;
};
