/*
 * Builds order objects from a type keyword and runs the three land orders hour by hour.
 * CreateOrder turns the keyword into an index of the kind table and the index into an object;
 * CreateCommandedOrder adds dates, stance and stop limit, and IsOrderAllowed judges an order
 * against its target. A running order is driven by Start and then by HourlyUpdate, whose false
 * result ends it. The land orders keep almost no state: they read the unit's position, movement
 * and combat afresh each hour and move it by a path search followed by StartMovement. Units reach
 * CreateOrder through a maker installed during static initialisation.
 */
#include "orders/order.h"

#include "core/random.h"
#include "country/country.h"
#include "defs/defines.h"
#include "defs/playertext.h"
#include "defs/settings.h"
#include "files/keywords.h"
#include "files/keywordtext.h"
#include "files/reader.h"
#include "files/writer.h"
#include "units/unitenvironment.h"
#include "log/logstream.h"
#include "map/pathfind.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "orders/airmissions.h"
#include "orders/navalmissions.h"
#include "orders/navalorder.h"
#include "text/localisedtext.h"
#include "units/unit.h"


namespace
{
using PlayerText::Localise;
// The order kinds are the kind table's (defs/orderkinds.h): one index per kind for both.
static_assert(COrder::KIND_COUNT == ORDER_KIND_COUNT);

// The values are indices into the kind table and must keep matching its rows. Indices without a
// name here, such as 11, take the default branch of CreateOrder and become air missions.
enum EKind
{
	KIND_NONE = 0,
	KIND_SUPPORT_ATTACK = 1,
	KIND_STRATEGIC_REDEPLOYMENT = 2,
	KIND_MOVE = 3,
	KIND_REBASE = 4,
	KIND_RESERVE = 5,
	KIND_PATROL = 6,
	KIND_INTERCEPT = 7,
	KIND_SORTIE = 8,
	KIND_CONVOY_ESCORT = 9,
	KIND_CONVOY_RAID = 10,
	KIND_TRANSPORT = 12,
	KIND_INVASION = 13,
	KIND_JOIN_FLEET = 31,
};

// The combat kind of a land combat (CCombat::LAND).
constexpr int ORDER_LAND_COMBAT = 1;

// The reverse of GetOrderKindIndex: the GetOrderType methods answer with keyword ids, not with the
// indices above.
int KindKeyword(int kind)
{
	return GetOrderKindKeywordId(kind);
}

// The target's name as the short descriptions give it.
CString ShortDescription(const char* key, const char* argument, const CProvince* target)
{
	CLocalisedText text{CString(key)};
	text.AddStringArgument(CString(argument), target != nullptr ? target->GetSelectableName() : CString());
	return text.Format(CSettings::GetTextSettings());
}

// The controller counts, not the owner, so a unit's own land under enemy control is enemy ground.
// A province without a controller is not.
bool IsEnemyController(const CUnit& unit, const CProvince& province)
{
	const CCountryTag& controller = province.GetController();
	const CCountry* country = controller.IsNull() ? nullptr : controller.GetCountry();
	return country != nullptr && country->IsEnemy(unit.GetOwner());
}

// False as well when the unit stands nowhere or its province has no template.
bool IsNeighbourOfLocation(const CUnit& unit, const CProvince& target)
{
	const CProvince* location = unit.GetLocationProvince();
	const CProvinceTemplate* from = location != nullptr ? location->GetTemplate() : nullptr;
	return from != nullptr && from->IsAdjacentTo(target.GetId());
}

// The owner's technology value of an order kind ("efficiency" or "reduction_modifier"):
// zero for a unit without an owner and for a kind outside the table.
CFixedPoint GetOwnerKindValue(const CUnit* unit, int kind, bool efficiency)
{
	const CCountry* owner = unit != nullptr && !unit->GetOwner().IsNull() ? unit->GetOwner().GetCountry() : nullptr;
	if (owner == nullptr || kind < 0 || kind >= COrder::KIND_COUNT)
		return CFixedPoint();
	return efficiency ? owner->GetOrderKindEfficiency(kind) : owner->GetOrderKindReductionModifier(kind);
}
}  // namespace

// Kinds -----------------------------------------------------------------------------------------

CString GetStanceName(int stance)
{
	switch (stance)
	{
	case COrder::STANCE_PASSIVE: return Localise("STAN_PASSIVE");
	case COrder::STANCE_DEFENSIVE: return Localise("STAN_DEFENSIVE");
	case COrder::STANCE_AGGRESSIVE: return Localise("STAN_AGRESSIVE");
	default: LOG_STREAM(LOG_ERROR) << "Getting name of non-existant stance\n"; return CString();
	}
}

bool IsOrderType(int keyword)
{
	// An unknown keyword gets an index at or above KIND_COUNT, so this one bound is the whole
	// test.
	return GetOrderKindIndex(keyword) < COrder::KIND_COUNT;
}

COrder* CreateOrder(CUnit* unit, int keyword, int province)
{
	const int kind = GetOrderKindIndex(keyword);
	if (kind >= COrder::KIND_COUNT)
		return nullptr;
	// The order is built even when the target is null, which is why the land orders' validity
	// tests check for it themselves.
	CProvince* target = province > 0 ? CProvince::FindById(province) : nullptr;
	switch (kind)
	{
	case KIND_NONE: return new CNullOrder(unit);
	case KIND_SUPPORT_ATTACK: return new CSupportAttackOrder(unit, target);
	case KIND_STRATEGIC_REDEPLOYMENT: return new CStrategicRedeploymentOrder(unit, target);
	case KIND_MOVE: return new CMoveOrder(unit, target);
	case KIND_REBASE: return new CRebaseOrder(unit, target);
	case KIND_RESERVE: return new CReserveOrder(unit, target);
	case KIND_JOIN_FLEET: return new CJoinFleetOrder(unit, target);
	case KIND_PATROL: return new CPatrolOrder(unit, target);
	case KIND_CONVOY_RAID: return new CConvoyRaid(unit, target);
	case KIND_INTERCEPT: return new CNavalInterceptOrder(unit, target);
	case KIND_SORTIE: return new CNavalSortieOrder(unit, target);
	case KIND_CONVOY_ESCORT: return new CConvoyEscortOrder(unit, target);
	case KIND_TRANSPORT: return new CNavalTransportOrder(unit, target);
	case KIND_INVASION: return new CNavalInvasionOrder(unit, target);
	default: break;
	}
	// Every other kind is an air mission.
	return CreateAirMission(GetAirMissionOfType(keyword), unit, target);
}

// The units make their orders through this maker.
[[maybe_unused]] const bool g_OrderMakerInstalled = (SetOrderMaker(&CreateOrder), true);

// The set-order command's part --------------------------------------------------------------------

CFixedPoint GetStopLimitFor(int stance, const CFixedPoint& commanded)
{
	// A commanded limit of 0.3 is returned whatever the stance. With 0 or a negative limit the
	// stance decides, and a known stance gives zero while no defines are loaded.
	if (commanded > CFixedPoint())
		return commanded;
	const CDefines* defines = CDefines::GetInstance();
	switch (stance)
	{
	case COrder::STANCE_AGGRESSIVE:
		return defines != nullptr ? defines->GetMilitaryValue(CDefines::AGGRESSIVE_ORGANISATION_LIMIT) : CFixedPoint();
	case COrder::STANCE_DEFENSIVE:
		return defines != nullptr ? defines->GetMilitaryValue(CDefines::DEFENSIVE_ORGANISATION_LIMIT) : CFixedPoint();
	case COrder::STANCE_PASSIVE:
		return defines != nullptr ? defines->GetMilitaryValue(CDefines::PASSIVE_ORGANISATION_LIMIT) : CFixedPoint();
	default: return CFixedPoint::FromRaw(-1000);
	}
}

COrder* CreateCommandedOrder(CUnit* unit, int keyword, int province, const SOrderSettings& settings)
{
	COrder* order = CreateOrder(unit, keyword, province);
	if (order == nullptr)
		return nullptr;
	if (unit != nullptr)
	{
		// The dates go to the unit as well as to the order further down, because the land orders
		// time their start by GetUnitStartDate.
		unit->SetStartDate(settings.m_StartDate);
		unit->SetEndDate(settings.m_EndDate);
	}
	// This has to come before the escort's search below, which depends on the convoy commanded.
	order->SetTarget(settings.m_Target);
	// A convoy escort finds the stretch of the commanded convoy's route it guards, as the
	// orders view's escort does when it is made for the convoy.
	if (CConvoyEscortOrder* escort = dynamic_cast<CConvoyEscortOrder*>(order))
		escort->FindEscortStretch();
	// An air mission with a target area takes the commanded provinces it accepts.
	if (CAirOrder* air = dynamic_cast<CAirOrder*>(order); air != nullptr && air->HasTargetArea())
		for (int id : settings.m_Area)
			air->AddAreaProvince(CProvince::FindById(id));
	order->SetStance(settings.m_Stance);
	order->SetStartDate(settings.m_StartDate);
	order->SetEndDate(settings.m_EndDate);
	order->SetTime(settings.m_Time);
	order->SetStopLimit(GetStopLimitFor(settings.m_Stance, settings.m_StopLimit));
	return order;
}

bool IsOrderAllowed(const CCountryTag& sender, const CUnit& unit, int province, const COrder& order)
{
	// The null test comes first so that a sender without a country can never match a unit without
	// an owner.
	if (sender.IsNull() || !(unit.GetOwner() == sender))
		return false;
	// A fleet or an air group acts from a base.
	if (!unit.IsArmy() && unit.GetUnitBase() == nullptr)
		return false;
	const CProvince* target = province > 0 ? CProvince::FindById(province) : nullptr;
	// The order must have been built for this very province. An order without a target province
	// fails here too, before its own validity test is asked.
	if (target == nullptr || order.GetTargetProvince() != target)
		return false;
	return order.IsTargetValid();
}

// COrder -----------------------------------------------------------------------------------------

// COrder -----------------------------------------------------------------------------------------

// The owner's technology values of the order's kind are worked out with the kinds.
CFixedPoint COrder::GetEfficiency() const
{
	return GetOwnerKindValue(m_pUnit, GetKindIndex(), true);
}

CFixedPoint COrder::GetReductionModifier() const
{
	return GetOwnerKindValue(m_pUnit, GetKindIndex(), false);
}

// CMoveOrder -------------------------------------------------------------------------------------

int CMoveOrder::GetOrderType() const
{
	return KindKeyword(KIND_MOVE);
}

bool CMoveOrder::IsTargetInRange() const
{
	// Only fleets are measured here. IsTargetValid applies the range to every unit that is not an
	// army, so air units are measured there.
	const CUnit* unit = GetUnit();
	if (unit == nullptr || !unit->IsNavy())
		return true;
	return unit->IsInRange(GetProvince(), GetOrderType());
}

bool CMoveOrder::IsTargetValid() const
{
	const CUnit* unit = GetUnit();
	CProvince* target = GetTargetProvince();
	if (unit == nullptr || target == nullptr)
		return false;
	if (unit->IsArmy())
	{
		if (unit->IsInCombat() || !IsNeighbourOfLocation(*unit, *target))
			return false;
	}
	else if (!unit->IsInRange(target->GetId(), GetOrderType()))
		return false;
	return unit->CanEnterProvince(target);
}

// With a start at hour 100, an order started at hour 100 or 105 searches its route at once. One
// started at hour 98 does nothing here, and HourlyUpdate launches the move at hour 100.
void CMoveOrder::Start()
{
	if (Now().GetHourCount() >= GetUnitStartDate().GetHourCount())
		PerformActualMove();
}

void CMoveOrder::PerformActualMove()
{
	CUnit* unit = GetUnit();
	CPathFind finder;
	CList<int> path;
	// Without a route the unit is not set moving. If it stands still, the first HourlyUpdate after
	// the start hour finds it so and ends the order.
	if (finder.FindPath(unit, unit->GetLocationProvince(), GetTargetProvince(), path))
		StartMovement("Add movement from CMoveOrder::PerformActualMove() for ", path);
}

bool CMoveOrder::HourlyUpdate()
{
	CUnit* unit = GetUnit();
	// Arrival is tested before the dates, so an order to the province the unit already stands in
	// ends without waiting for its start.
	if (unit->GetLocationProvince() == GetTargetProvince())
		return false;
	const int now = Now().GetHourCount();
	const int start = GetUnitStartDate().GetHourCount();
	if (now < start)
		return true;
	// The move is launched only in the exact start hour. Later hours never search again, so a unit
	// that stops short of the target ends the order.
	if (now == start)
	{
		PerformActualMove();
		return true;
	}
	return unit->IsMoving();
}

CString CMoveOrder::GetShortDescription() const
{
	return ShortDescription("MOVE_ORDER_D", "WHERE", GetTargetProvince());
}

// CSupportAttackOrder ----------------------------------------------------------------------------

int CSupportAttackOrder::GetOrderType() const
{
	return KindKeyword(KIND_SUPPORT_ATTACK);
}

void CSupportAttackOrder::Write(CWriter& writer) const
{
	COrder::Write(writer);
	// The key is left out while the flag is clear; on loading, its absence leaves the flag at its
	// default of false.
	if (m_Combat)
		writer.WriteBool(GetOrAddKeywordId("combat"), true);
}

void CSupportAttackOrder::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "combat"))
		reader.ReadBool(m_Combat);
	else
		COrder::ReadToken(reader, key);
}

bool CSupportAttackOrder::IsTargetValid() const
{
	// A battle in the target is not required here: HourlyUpdate waits until one is fought there.
	const CUnit* unit = GetUnit();
	const CProvince* target = GetTargetProvince();
	return unit != nullptr && target != nullptr && IsEnemyController(*unit, *target) && !unit->IsInCombat() &&
	       IsNeighbourOfLocation(*unit, *target);
}

void CSupportAttackOrder::Start()
{
	// False keeps this order in place; true, as HourlyUpdate uses it after the fighting, makes the
	// unit replace it.
	if (GetUnit()->IsMoving())
		GetUnit()->CancelMovement(false);
}

bool CSupportAttackOrder::HourlyUpdate()
{
	CUnit* unit = GetUnit();
	if (Now().GetHourCount() < GetUnitStartDate().GetHourCount())
		return true;
	// The flag is still clear in the first hour of fighting, so the attack delay is set once per
	// order and not renewed every hour of the battle.
	if (unit->IsInCombat())
	{
		if (!m_Combat)
			unit->SetAttackDelay();
		m_Combat = true;
		return true;
	}
	// Out of combat with the flag set means the unit has fought and is done, which separates this
	// case from a unit still waiting to join.
	if (m_Combat)
	{
		// The unit replaces this order by a null one; nothing of the order is touched
		// after the call (the unit frees it once this call has returned).
		unit->CancelMovement(true);
		return false;
	}
	// While the delay lasts the order goes on, but the unit is neither sent forward nor stopped.
	if (unit->GetAttackDelay() > 0)
		return true;
	CProvince* target = GetTargetProvince();
	// Without a target (a save's id that named no province) there is nothing to support.
	if (target == nullptr)
		return false;
	if (target->HasCombatOfType(ORDER_LAND_COMBAT))
	{
		// A path is searched only for a unit standing still; one already on its way keeps its
		// path.
		if (!unit->IsMoving())
		{
			CPathFind finder;
			CList<int> path;
			finder.FindPath(unit, unit->GetLocationProvince(), target, path);
			StartMovement("Add movement from CSupportAttackOrder::HourlyUpdate() for ", path);
		}
		return true;
	}
	// The battle ended before the unit joined it. The unit halts but keeps the order, and sets out
	// again if another land combat begins in the target.
	if (unit->IsMoving())
		unit->CancelMovement(false);
	return true;
}

CString CSupportAttackOrder::GetShortDescription() const
{
	return ShortDescription("SUPPORT_ATTACK_D", "WHERE", GetTargetProvince());
}

// CStrategicRedeploymentOrder ----------------------------------------------------------------------

int CStrategicRedeploymentOrder::GetOrderType() const
{
	return KindKeyword(KIND_STRATEGIC_REDEPLOYMENT);
}

bool CStrategicRedeploymentOrder::IsTargetValid() const
{
	const CUnit* unit = GetUnit();
	const CProvince* target = GetTargetProvince();
	const CProvince* location = unit != nullptr ? unit->GetLocationProvince() : nullptr;
	// The location is null whenever the unit is, so testing it first makes the later uses of the
	// unit valid.
	if (location == nullptr || target == nullptr || IsEnemyController(*unit, *target) || unit->IsInCombat())
		return false;
	// Both supplied through the same network (an unsupplied province is in none).
	const int source = location->GetSupplySource();
	// Zero stands for no supply source. Without the first test, two unsupplied provinces would
	// compare equal and pass as one network.
	return source != 0 && source == target->GetSupplySource();
}

void CStrategicRedeploymentOrder::Start()
{
	// Without a very safe route the order ends at its first hourly step.
	PerformActualMove();
}

bool CStrategicRedeploymentOrder::PerformActualMove()
{
	CUnit* unit = GetUnit();
	if (Now().GetHourCount() < GetUnitStartDate().GetHourCount())
		return true;
	// A unit whose path already ends in the target keeps it, while one heading elsewhere is routed
	// anew. This matters for Start, since HourlyUpdate calls this method only for a unit that
	// stands still.
	if (unit->IsMoving() && unit->GetPath().GetTailData() == GetProvince())
		return true;
	CVerySafePathFind finder;
	CList<int> path;
	// HourlyUpdate passes this false on as its own answer, which ends the order.
	if (!finder.FindPath(unit, unit->GetLocationProvince(), GetTargetProvince(), path))
		return false;
	StartMovement("Add movement from CStrategicRedeploymentOrder::PerformActualMove() for ", path);
	return true;
}

bool CStrategicRedeploymentOrder::HourlyUpdate()
{
	CUnit* unit = GetUnit();
	if (unit->GetLocationProvince() == GetTargetProvince())
		return false;
	// A redeploying unit arrives with a fresh attack delay.
	unit->SetAttackDelay();
	// The delay has been renewed above by now, so a unit drawn into combat on the way has it as
	// well, not only one that arrives.
	if (unit->IsInCombat())
		return false;
	if (unit->IsMoving())
		return true;
	// A halted unit is not given up at once: before the start date it waits, and afterwards a new
	// route is searched from where it stands.
	return PerformActualMove();
}

CString CStrategicRedeploymentOrder::GetShortDescription() const
{
	return ShortDescription("STRAT_REDEP_D", "UNIT", GetTargetProvince());
}
