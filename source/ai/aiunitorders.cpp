// How the country AI moves and orders its units: every move, strategic redeployment,
// order and stop is a command posted through the session, as a player's would be. The
// AI also notes in each unit the province it sent the unit to (its AI target), so that
// it knows where its units are heading before the posted commands have run.

#include "ai/kyvai.h"

#include "ai/aiagent.h"
#include "commands/ordercommands.h"
#include "commands/unitcommands.h"
#include "country/country.h"
#include "files/keywords.h"
#include "gamestate/currentgamestate.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "orders/order.h"
#include "technology/subunitdefinitions.h"
#include "units/unit.h"

namespace
{
int CurrentOrderType(const CUnit& unit)
{
	static const int none = GetOrAddKeywordId("none");
	const COrder* order = unit.GetOrder();
	return order != nullptr ? order->GetOrderType() : none;
}

bool HasRealOrder(const CUnit& unit)
{
	const COrder* order = unit.GetOrder();
	return order != nullptr && order->IsRealOrder();
}

// The factor of the redeployment threshold: trips of at least speed x factor / 4 map
// units go by strategic redeployment.
constexpr int REDEPLOY_FACTOR_AT_WAR = 200;
constexpr int REDEPLOY_FACTOR_AT_PEACE = 600;
}  // namespace

void CKyvAI::UpdateUnitTargets()
{
	CCountry* country = GetCountry();
	if (country == nullptr)
		return;
	// Nothing to match while no unit of the country has changed its path or target and
	// the list holds the same units: most hours, for most countries.
	const CList<CUnit*>& units = country->GetUnits();
	const int owner = country->GetTag().GetIndex();
	if (SUnitListStamp::Of(country, units, CUnit::GetTargetInputChanges(owner)) == m_TargetsMatched)
		return;
	country->ForEachOwnUnit([](CUnit& unit) {
		// Written only when it changes: most units keep their target from hour to hour, and
		// an unchanged unit's memory then stays clean.
		const CList<int>& path = unit.GetPath();
		const int target = path.IsEmpty() ? 0 : path.GetTailData();
		if (unit.GetAITargetProvince() != target)
			unit.SetAITargetProvince(target);
	});
	// Taken after the walk: its own changes of targets are matched already.
	m_TargetsMatched = SUnitListStamp::Of(country, units, CUnit::GetTargetInputChanges(owner));
}

CProvince* CKyvAI::GetUnitDestination(const CUnit* unit) const
{
	if (unit == nullptr)
		return nullptr;
	if (unit->GetAITargetProvince() != 0)
		return CProvince::FindById(unit->GetAITargetProvince());
	if (HasRealOrder(*unit))
		return unit->GetOrder()->GetTargetProvince();
	return nullptr;
}

CProvince* CKyvAI::GetUnitTarget(const CUnit* unit) const
{
	static const int supportAttack = GetOrAddKeywordId("support_attack");
	if (unit == nullptr || CurrentOrderType(*unit) == supportAttack)
		return nullptr;
	return GetUnitDestination(unit);
}

bool CKyvAI::HasOwnMoveTarget(const CUnit* unit) const
{
	static const int supportAttack = GetOrAddKeywordId("support_attack");
	static const int carrierProtection = GetOrAddKeywordId("carrier_protection");
	if (unit == nullptr)
		return false;
	if (unit->GetAITargetProvince() != 0)
		return true;
	const int type = CurrentOrderType(*unit);
	if (type == supportAttack || type == carrierProtection)
		return false;
	return HasRealOrder(*unit);
}

bool CKyvAI::ShouldRedeployStrategically(const CUnit* unit, int provinceId) const
{
	if (unit == nullptr)
		return false;
	const CProvince* location = unit->GetLocationProvince();
	if (location == nullptr || location->GetTemplate() == nullptr || !location->GetTemplate()->IsLand() ||
	    unit->IsInCombat() || provinceId == location->GetId() || location->GetTemplate()->IsAdjacentTo(provinceId))
		return false;
	const CSubUnitDefinition* combined = unit->GetCombinedDefinition();
	const int speed = combined != nullptr ? combined->GetMaximumSpeed().GetRaw() / 1000 : 0;
	const int distance = location->GetDistanceToId(provinceId);
	const CCountry* country = GetCountry();
	const int factor = country != nullptr && country->IsAtWar() ? REDEPLOY_FACTOR_AT_WAR : REDEPLOY_FACTOR_AT_PEACE;
	// distance >= speed x 0.25 x factor, in whole numbers.
	return speed == 0 || 4LL * distance >= static_cast<long long>(speed) * factor;
}

void CKyvAI::MoveUnit(CUnit* unit, int provinceId, unsigned flags, CAIAgent* agent)
{
	const bool safe = (flags & MOVE_SAFE) != 0;
	const bool avoid = (flags & MOVE_AVOID) != 0;
	if (unit == nullptr || unit->IsRetreating())
		return;
	CProvince* province = CProvince::FindById(provinceId);
	if (province == nullptr || !unit->CanEnterProvince(province))
		return;
	if ((flags & MOVE_HOLD) != 0)
	{
		unit->SetAITargetProvince(provinceId);
		return;
	}
	if (provinceId == unit->GetLocation())
	{
		if (HasOwnMoveTarget(unit))
			CancelMovement(unit);
		return;
	}
	// A unit already heading there is left alone, unless a combat holds it up.
	if (GetUnitTarget(unit) == province && !unit->IsEngagedInCombat(false))
		return;
	if (safe && ShouldRedeployStrategically(unit, provinceId))
	{
		IssueOrder(GetOrAddKeywordId("strategic_redeployment"), unit, provinceId, agent);
		return;
	}
	PostCommand(std::make_unique<CMoveCommand>(unit, provinceId, true, safe, avoid));
	unit->SetAITargetProvince(provinceId);
}

void CKyvAI::CancelMovement(CUnit* unit)
{
	static const int none = GetOrAddKeywordId("none");
	if (unit == nullptr)
		return;
	if (CurrentOrderType(*unit) != none)
		IssueOrder(none, unit, unit->GetLocation(), nullptr);
	unit->SetAITargetProvince(0);
	PostCommand(std::make_unique<CCancelMovementCommand>(unit));
}

void CKyvAI::SetOrder(const SOrderRequest& order)
{
	const int orderType = order.type;
	CUnit* unit = order.unit;
	const int target = order.province;
	const CKyvDate& start = order.start;
	static const int invasion = GetOrAddKeywordId("invasion");
	static const int supportAttack = GetOrAddKeywordId("support_attack");
	// An invasion changes what every theatre has to plan with, whether or not this
	// unit can take it: every top agent plans again.
	if (orderType == invasion)
		for (CAIAgent* agent : m_TopAgents)
			if (agent != nullptr)
				agent->MarkForRecalculation();
	if (unit == nullptr || unit->IsRetreating())
		return;
	auto command = std::make_unique<CSetOrderCommand>(unit, orderType, target, start, start, order.target);
	command->SetOrderStart(start);
	command->SetOrderEnd(order.end);
	for (int province : order.provinces)
		command->AddObjective(province);
	PostCommand(std::move(command));
	if (orderType != supportAttack)
		unit->SetAITargetProvince(target);
}

void CKyvAI::IssueOrder(int orderType, CUnit* unit, int target, CAIAgent* agent)
{
	(void)agent;
	CCurrentGameState* state = CCurrentGameState::GetInstance();
	const CKyvDate today = state != nullptr ? state->GetCurrentDate() : CKyvDate();
	const int regions[] = {target};
	SetOrder({.type = orderType, .unit = unit, .province = target, .provinces = regions, .start = today, .end = today});
}
