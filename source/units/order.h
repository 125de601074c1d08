#pragma once
// Unit orders: every unit carries exactly one current order, which carries its task out
// hour by hour. COrder is the base of the family; the null order stands for no order. The
// kinds themselves (the land orders, the naval and air missions) are the orders folder's
// (orders/order.h), which makes an order of any kind from its type keyword; a unit makes
// one through MakeOrder.
//
// The order kinds are numbered 0 to 32 (GetOrderKindIndex); the index picks the kind's
// localised name and description and indexes the per-kind technology values of the
// owner (GetEfficiency, GetReductionModifier). A keyword that names no kind gives 33.
//
// A unit writes a real order as a block under the order's type keyword, the base fields
// first and then the kind's own:
//
//     move_order = { province = 12 stance = 1 start_date = "1936.1.1.0" ... stop = 0.400 }
//
// Lifetime: the unit owns its order (CUnit::SetOrder replaces and frees the old one). An
// order may replace itself during its own call (CUnit::CancelMovement with a new null
// order); the unit then keeps the old order until the call has returned, and the order
// touches none of its own fields after the replacing call.

#include "core/fixedpoint.h"
#include "core/id.h"
#include "core/list.h"
#include "core/string.h"
#include "defs/orderkinds.h"
#include "files/persistent.h"
#include "text/kyvdate.h"

class CProvince;
class CUnit;

class COrder : public CPersistent
{
public:
	// Kinds 0 to 32; GetOrderKindIndex gives KIND_COUNT for a keyword of no kind.
	static constexpr int KIND_COUNT = 33;
	enum EStance
	{
		STANCE_AGGRESSIVE = 0,
		STANCE_DEFENSIVE = 1,
		STANCE_PASSIVE = 2,
	};

	// For the unit (not owned; the unit owns the order) and the target province (null for
	// none). Stance defensive, stop limit -1.0, both dates today, time 2.
	COrder(CUnit* unit, CProvince* province);
	~COrder() override;
	COrder(const COrder&) = delete;
	COrder& operator=(const COrder&) = delete;

	// The virtual operations, in their slot order.
	// Save form: "province", "target", "stance", "start_date", "death_date",
	// "return_to_base", "time", "priority", "stop"; a kind writes its own fields after.
	void Write(CWriter& writer) const override;
	// One key of the save form; a "province" that names no province of the map is logged
	// with the file and line and dropped (no target province). Other keys go to the base
	// reader, which reports them as unexpected.
	void ReadToken(CReader& reader, int key) override;
	virtual CString GetName() const;
	virtual CString GetDescription() const;
	// Whether the target lies within the unit's reach (true in the base).
	virtual bool IsTargetInRange() const { return true; }
	virtual bool IsNuclear() const { return false; }
	// The area provinces do not matter in the base: IsTargetValid.
	virtual bool CanExecute(const CList<int>& area) const;
	// Whether the order may be given to its unit for its target.
	virtual bool IsTargetValid() const = 0;
	// Once, when the unit receives the order.
	virtual void Start() = 0;
	// One game hour of the order; false when the order has finished.
	virtual bool HourlyUpdate() = 0;
	// A short localised text that names the target.
	virtual CString GetShortDescription() const = 0;
	// The type keyword id.
	virtual int GetOrderType() const = 0;
	virtual bool IsMissionTarget(const CProvince* province) const;
	virtual int GetPriority() const { return 0; }
	// 0 aggressive, 1 defensive, 2 passive.
	virtual int GetStance() const { return m_Stance; }
	virtual bool IsActiveMission() const { return false; }
	virtual bool IsNavalOrder() const { return false; }
	virtual bool HasTargetArea() const { return false; }
	// Once a game day for a real order.
	virtual void DailyUpdate() {}
	// False for the null order only.
	virtual bool IsReal() const { return true; }
	virtual bool IsReadyForMission() const { return false; }
	virtual bool IsBombingMission() const { return false; }
	virtual bool AttacksNavalUnits() const { return false; }
	virtual bool AttacksLandUnits() const { return false; }
	virtual bool AttacksAirUnits() const { return false; }
	virtual bool TargetsBuilding(int building) const;
	virtual bool TargetsGoodsStock(int goods) const;
	virtual bool TargetsResourceProduction(int goods) const;
	virtual bool IsGroundAttack() const { return false; }
	virtual bool IsInterception() const { return false; }

	// The same as IsReal (the unit code's name for it).
	bool IsRealOrder() const { return IsReal(); }

	// Settings, as the set-order command gives them before the order goes to its unit.
	void SetStance(int stance) { m_Stance = stance; }
	void SetStartDate(const CKyvDate& date) { m_StartDate = date; }
	void SetEndDate(const CKyvDate& date) { m_EndDate = date; }
	void SetTime(int time) { m_Time = time; }
	void SetStopLimit(const CFixedPoint& limit) { m_StopLimit = limit; }
	void SetTarget(const CID& target) { m_Target = target; }
	void SetPriority(int priority) { m_Priority = priority; }
	// The unit the order is for (an orders view tests one order against every selected unit).
	void SetUnit(CUnit* unit) { m_pUnit = unit; }

	CUnit* GetUnit() const { return m_pUnit; }
	CProvince* GetTargetProvince() const { return m_pProvince; }
	// The target province's id; 0 for none.
	int GetProvince() const;
	const CID& GetTarget() const { return m_Target; }
	bool IsReturningToBase() const { return m_ReturnToBase; }
	const CFixedPoint& GetStopLimit() const { return m_StopLimit; }
	const CKyvDate& GetStartDate() const { return m_StartDate; }
	const CKyvDate& GetEndDate() const { return m_EndDate; }
	int GetTime() const { return m_Time; }
	// The order's kind index (GetOrderKindIndex of its type).
	int GetKindIndex() const;

	// The owner's technology values "efficiency" (the mission efficiency of the combat
	// calculations) and "reduction_modifier" for this order's kind; zero without an owner.
	CFixedPoint GetEfficiency() const;
	CFixedPoint GetReductionModifier() const;

	// Sets the return flag; a unit with a base that stands elsewhere is sent there along
	// the plain route (found or not).
	void ReturnToBase();

protected:
	// Whole hours of the current game date, and of the unit's start date.
	static CKyvDate Now();
	const CKyvDate& GetUnitStartDate() const;
	// The movement log line (with random tracing on), then CUnit::AddMovement(path, true).
	void StartMovement(const char* source, const CList<int>& path);
	// Reading the province id of a save: the province, or null (logged) for an id that
	// names none.
	static CProvince* ReadProvince(CReader& reader);
	void SetTargetProvince(CProvince* province) { m_pProvince = province; }
	// The priority as set (the naval orders answer it), and clearing the return flag (the
	// missions that arrive at their base's province).
	int GetPriorityField() const { return m_Priority; }
	void ClearReturnToBase() { m_ReturnToBase = false; }

private:
	CUnit* m_pUnit;
	CProvince* m_pProvince;
	CID m_Target;
	bool m_ReturnToBase = false;
	int m_Priority = 0;
	int m_Stance = STANCE_DEFENSIVE;
	// The kind index of the type it was last worked out for (combat asks every hour).
	mutable int m_KindType = -1;
	mutable int m_KindIndex = 0;
	CFixedPoint m_StopLimit = CFixedPoint::FromRaw(-1000);
	CKyvDate m_StartDate;
	CKyvDate m_EndDate;
	int m_Time = 2;
};

// No order: valid everywhere, never saved; it sends a straying air group home.
class CNullOrder : public COrder
{
public:
	// The null order has no target province, whatever the caller had.
	explicit CNullOrder(CUnit* unit);
	CString GetDescription() const override { return CString(); }
	bool IsTargetValid() const override { return true; }
	void Start() override {}
	// An air group that stands still away from its base, outside every combat and
	// bombing, starts home when a route exists. Always true.
	bool HourlyUpdate() override;
	CString GetShortDescription() const override;
	int GetOrderType() const override;
	bool IsReal() const override { return false; }
};

// A new order of that type for the unit and the target province id (0: none), made by the
// orders folder's CreateOrder, which it installs while the program starts (SetOrderMaker);
// null for a keyword that names no kind, and null for every keyword until the maker is in.
COrder* MakeOrder(CUnit* unit, int keyword, int province);
using TOrderMaker = COrder* (*)(CUnit* unit, int keyword, int province);
void SetOrderMaker(TOrderMaker maker);
