#pragma once
// Unit orders, as far as units need them until the orders themselves are built: an
// order knows its type keyword and the unit it was given to, and keeps its block as
// read, so that a save carries it unchanged. The null order stands for no order.
//
// A unit writes its order as a block under the order's type keyword:
//
//     patrol = { stance = 1 target = 1234 }

#include "files/opaqueblock.h"

class CUnit;

class COrder : public COpaqueBlock
{
public:
	COrder(CUnit* unit, int keyword, int province) : m_pUnit(unit), m_Keyword(keyword), m_Province(province) {}
	~COrder() override;
	COrder(const COrder&) = delete;
	COrder& operator=(const COrder&) = delete;

	CUnit* GetUnit() const { return m_pUnit; }
	// The order-type keyword id ("none" for the null order).
	int GetOrderType() const { return m_Keyword; }
	// The province the order was given for; 0 for none.
	int GetProvince() const { return m_Province; }
	// False for the null order only.
	virtual bool IsRealOrder() const { return true; }
	// Called once when the order is given to its unit.
	virtual void Start() {}
	// One hour of the order; false when the order has ended.
	virtual bool HourlyUpdate() { return true; }
	virtual void DailyUpdate() {}
	// The air interception order; the range of air orders; attacks on bases; attacks on
	// ports; the order's target province. None of them until the orders exist.
	virtual bool IsInterception() const { return false; }
	virtual bool IsInRange() const { return false; }
	virtual bool AttacksBase() const { return false; }
	virtual bool AttacksPort() const { return false; }
	virtual bool IsTarget(int) const { return false; }
	// 0, 1 or 2; read by patrol orders ("stance" of the block, 0 without one).
	int GetStance() const;

private:
	CUnit* m_pUnit;
	int m_Keyword;
	int m_Province;
};

// No order.
class CNullOrder : public COrder
{
public:
	explicit CNullOrder(CUnit* unit);
	bool IsRealOrder() const override { return false; }
};

// The convoy raid order of a fleet: every 12 hours on station (no path left to walk) the
// unit raids the enemy convoys passing through its location, and the count starts again.
// The hours still to go are kept in the order's block ("raid_hours"), so that a save
// carries them and a loaded game raids in the same hour.
class CConvoyRaid : public COrder
{
public:
	static constexpr int RAID_INTERVAL_HOURS = 12;
	using COrder::COrder;
	bool HourlyUpdate() override;
	// 1 to 12: the hours until the next raid.
	int GetHoursToRaid() const;
};

// The air convoy raid of an air group, and the patrol of a fleet: they raid the same way.
class CAirConvoyRaid : public CConvoyRaid
{
public:
	using CConvoyRaid::CConvoyRaid;
};
class CPatrolOrder : public CConvoyRaid
{
public:
	using CConvoyRaid::CConvoyRaid;
};

// The keyword ids of the order types, "none" included.
bool IsOrderType(int keyword);
// A new order of that type for the unit: the null order for "none", the raiding orders
// for "convoy_raid", "air_convoy_raid" and "patrol", a general order that keeps its block
// for every other order type, null when the keyword is no order type.
COrder* CreateOrder(CUnit* unit, int keyword, int province);
