// When a unit reaches the next province of its path, whether it has broken off long
// enough to leave a combat, and putting armies ashore from fleets and down from air
// groups (one at a time, all at once, or dropped as paratroops).

#include "units/unit.h"

#include "units/unitenvironment.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "units/traits.h"

namespace
{
// Hours a unit breaks off before it may leave its combat, before its leader's bonus.
constexpr int DISENGAGE_HOURS = 5;
}  // namespace

CKyvDate CUnit::GetArrivalDate() const
{
	CFixedPoint cost;
	GetNextStepCost(cost);
	CFixedPoint speed;
	GetSpeed(speed);
	const int64_t remaining = int64_t{cost.GetRaw()} - m_Movement.GetProgress().GetRaw();
	int64_t hours = 0;
	// A unit that does not move at all arrives after its attack delay only.
	if (speed.GetRaw() > 0 && remaining > 0)
		hours = (remaining + speed.GetRaw() - 1) / speed.GetRaw();
	CKyvDate date = GetUnitEnvironment().GetCurrentDate();
	date.AddHours(static_cast<int>(hours) + GetAttackDelay());
	return date < m_EndDate ? m_EndDate : date;
}

bool CUnit::IsDisengageReady() const
{
	// The leader's "disengage_timer" bonus lengthens the five hours (0.5: 7 hours).
	const CFixedPoint hours = CFixedPoint(DISENGAGE_HOURS) * (CFixedPoint(1) + GetLeaderModifier(TRAIT_DISENGAGE_TIMER));
	return m_Combat.GetDisengage() >= hours.GetTruncated();
}

// Fleets -------------------------------------------------------------------------------------

void CNavy::LoadUnit(CArmy* army)
{
	if (army == nullptr)
		return;
	army->SetCarryingNavy(this);
	if (!GetTransportedUnits().Contains(army))
		GetTransportedUnits().AddTail(army);
}

void CNavy::UnloadUnit(CArmy* army, bool arrival)
{
	if (army == nullptr)
		return;
	army->SetCarryingNavy(nullptr);
	// Drawing the supply stock on arrival comes with the daily supply.
	(void)arrival;
	GetTransportedUnits().Remove(army);
	if (CProvince* location = army->GetLocationProvince())
		GetUnitEnvironment().UnitArrived(*army, *location);
}

void CNavy::UnloadAll()
{
	GetTransportedUnits().Lock();
	for (CUnit* unit : GetTransportedUnits())
		if (CArmy* army = unit != nullptr ? unit->AsArmy() : nullptr)
		{
			UnloadUnit(army, true);
			army->SetLocation(GetLocationProvince());
		}
	GetTransportedUnits().UnlockAndPurge();
}

// Air groups ----------------------------------------------------------------------------------

void CAir::LoadUnit(CArmy* army)
{
	if (army == nullptr)
		return;
	army->SetCarryingAir(this);
	army->SetTarget(0);
	GetCarriedUnits().AddTail(army);
}

void CAir::UnloadUnit(CArmy* army, bool stock)
{
	if (army == nullptr)
		return;
	army->SetCarryingAir(nullptr);
	army->SetTarget(0);
	GetCarriedUnits().Remove(army);
	// Airborne supply days come with the daily supply.
	(void)stock;
	if (CProvince* location = army->GetLocationProvince())
		GetUnitEnvironment().UnitArrived(*army, *location);
}

void CAir::DropCarriedUnits()
{
	const CProvince* location = GetLocationProvince();
	const CCountry* owner = GetOwner().GetCountry();
	const bool enemy = location != nullptr && owner != nullptr && !location->GetController().IsNull() &&
	                   GetUnitEnvironment().IsEnemy(*owner, location->GetController());
	GetCarriedUnits().Lock();
	for (CUnit* unit : GetCarriedUnits())
		if (CArmy* army = unit != nullptr ? unit->AsArmy() : nullptr)
		{
			// Troops dropped onto enemy ground count as paradropped and wait the
			// paratroops' attack delay before they may attack.
			army->SetWasParadropped(enemy);
			if (enemy)
				army->SetAttackDelay();
			UnloadUnit(army, true);
		}
	GetCarriedUnits().UnlockAndPurge();
}
