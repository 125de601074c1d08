#pragma once
// The order kinds: the land orders (move, support attack, strategic redeployment) are built
// here; the naval order base and its missions in orders/navalorder.h; the air order base
// and the air missions in orders/airorder.h and orders/airmissions.h; the patrol, convoy
// raid, interception, sortie, convoy escort, transport and invasion in
// orders/navalmissions.h. CreateOrder makes an order from its type keyword. The base of
// the family, COrder, and the null order are the units' (units/order.h).

#include "core/fixedpoint.h"
#include "core/id.h"
#include "core/list.h"
#include "core/string.h"
#include "text/kyvdate.h"
#include "units/order.h"

#include <vector>

class CCountryTag;
class CProvince;
class CUnit;

// Takes the unit to the target province by the plain route, starting at the unit's
// start date; ends when the unit stands in the target or has stopped after the start.
class CMoveOrder : public COrder
{
public:
	using COrder::COrder;
	// A fleet only within its range from its base.
	bool IsTargetInRange() const override;
	// An army out of combat, to a neighbouring province; another unit within its range;
	// then whether the unit may enter the target.
	bool IsTargetValid() const override;
	void Start() override;
	bool HourlyUpdate() override;
	CString GetShortDescription() const override;
	int GetOrderType() const override;
	// Searches the plain route to the target and starts it; nothing without a route.
	void PerformActualMove();
};

// Sends the unit into a neighbouring enemy province while a land combat is fought there,
// and ends when the unit's own fighting is over. Approaching (combat flag clear) or
// fighting (set).
class CSupportAttackOrder : public COrder
{
public:
	using COrder::COrder;
	// The base fields, then "combat" when the flag is set.
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	// An enemy-held neighbour, the unit out of combat.
	bool IsTargetValid() const override;
	// A moving unit stops (keeping this order).
	void Start() override;
	bool HourlyUpdate() override;
	CString GetShortDescription() const override;
	int GetOrderType() const override;
	bool IsInCombat() const { return m_Combat; }

private:
	bool m_Combat = false;
};

// Moves the unit behind its own lines by the very safe route; ends on arrival, on
// entering combat, or when no very safe route is left.
class CStrategicRedeploymentOrder : public COrder
{
public:
	using COrder::COrder;
	// Not to enemy-held ground, not while in combat, only within the unit's supply network.
	bool IsTargetValid() const override;
	void Start() override;
	bool HourlyUpdate() override;
	CString GetShortDescription() const override;
	int GetOrderType() const override;
	// True while the order goes on: waiting for the start date, under way to the target,
	// or a new very safe route found and started.
	bool PerformActualMove();
};

// "STAN_AGRESSIVE", "STAN_DEFENSIVE" or "STAN_PASSIVE", localised; another stance logs
// "Getting name of non-existant stance" on the error channel and gives the empty text.
CString GetStanceName(int stance);
// Whether the keyword id names an order kind.
bool IsOrderType(int keyword);
// A new order of that type for the unit and the target province id (0: none): the
// class of the kind table, the null order (without a province) for "none", null for a
// keyword that names no kind.
COrder* CreateOrder(CUnit* unit, int keyword, int province);

// What a set-order command gives an order besides its type and target province.
struct SOrderSettings
{
	CID m_Target;
	std::vector<int> m_Area;
	int m_Stance = COrder::STANCE_DEFENSIVE;
	CKyvDate m_StartDate;
	CKyvDate m_EndDate;
	int m_Time = 2;
	// Above zero: used as it is; otherwise the stance's organisation limit.
	CFixedPoint m_StopLimit;
};
// The stop limit an order gets: the commanded limit when above zero, else the define
// "AGGRESSIVE_ORGANISATION_LIMIT", "DEFENSIVE_ORGANISATION_LIMIT" or
// "PASSIVE_ORGANISATION_LIMIT" of the stance, else (another stance) -1.0.
CFixedPoint GetStopLimitFor(int stance, const CFixedPoint& commanded);
// Makes an order as the set-order command does: sets the unit's start and end dates,
// creates the order and gives it the settings; the caller hands it to CUnit::SetOrder.
// Null for a keyword of no kind (the unit's dates are then left as they were).
COrder* CreateCommandedOrder(CUnit* unit, int keyword, int province, const SOrderSettings& settings);
// The checks a set-order command makes before it gives the order: the sender's country
// owns the unit, a fleet or air group has a base, the province id names a province of
// the map, and the order is valid for its target (COrder::IsTargetValid).
bool IsOrderAllowed(const CCountryTag& sender, const CUnit& unit, int province, const COrder& order);
