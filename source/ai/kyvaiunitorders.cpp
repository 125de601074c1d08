// The country AI's unit operations: every move, order and stop the AI gives a unit is
// built as the matching command and posted through the session, and the province the
// unit is sent to is recorded in the unit (its AI target), so that the AI knows where
// its units are heading before the posted commands have run.

#include "ai/kyvai.h"

#include "commands/ordercommands.h"
#include "commands/unitcommands.h"
#include "country/country.h"
#include "files/keywords.h"
#include "gamestate/currentgamestate.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "orders/order.h"
#include "units/subunitdefinitions.h"
#include "units/unit.h"

#include "ai/aiagent.h"
#include "aimilitary/aiunit.h"

// Answers where a unit is heading and turns AI decisions into posted commands. MoveUnit filters
// out needless or impossible moves, then either posts a move command or goes through IssueOrder
// and SetOrder for a strategic redeployment. Both routes record the AI target at once, and the
// query methods read it before looking at the unit's order, so repeated calls can see decisions
// whose commands are still waiting.
CProvince* CKyvAI::GetUnitDestination(const CUnit* unit) const
{
	if (unit == nullptr)
		return nullptr;
	if (unit->GetAITargetProvince() > 0)
		return CProvince::FindById(unit->GetAITargetProvince());
	const COrder* order = unit->GetOrder();
	return order != nullptr && order->IsReal() ? order->GetTargetProvince() : nullptr;
}

CProvince* CKyvAI::GetUnitTarget(const CUnit* unit) const
{
	if (unit == nullptr || unit->IsOrderOfType("support_attack"))
		return nullptr;
	return GetUnitDestination(unit);
}

// A recorded target counts even under a support or carrier protection order; without one, those
// two orders don't count as the unit's own movement.
bool CKyvAI::HasOwnMoveTarget(const CUnit* unit) const
{
	if (unit == nullptr)
		return false;
	if (unit->GetAITargetProvince() > 0)
		return true;
	if (unit->IsOrderOfType("support_attack") || unit->IsOrderOfType("carrier_protection"))
		return false;
	return unit->GetOrder() != nullptr && unit->GetOrder()->IsReal();
}

bool CKyvAI::ShouldRedeployStrategically(const CUnit* unit, int provinceId) const
{
	const CProvince* location = unit != nullptr ? unit->GetLocationProvince() : nullptr;
	const CProvince* destination = CProvince::FindById(provinceId);
	if (location == nullptr || destination == nullptr || location->GetTemplate() == nullptr ||
	    !location->GetTemplate()->IsLand() || unit->IsInCombat() || destination == location ||
	    location->GetTemplate()->IsAdjacentTo(provinceId))
		return false;
	// The speed loses its fraction first. With speed 5, the limit at war is 5 * 200 = 1000, so
	// distance 250 qualifies and 249 (996) does not; in peace the limit is distance 750.
	const int speed = unit->GetCombined().GetMaximumSpeed().GetTruncated();
	const CCountry* country = GetCountry();
	const int factor = country != nullptr && country->IsAtWar() ? 200 : 600;
	// At war a unit redeploys for trips of 50 times its speed and more, at peace of 150.
	return speed == 0 || location->GetDistanceTo(*destination) * 4 >= speed * factor;
}

void CKyvAI::MoveUnit(CUnit* unit, int provinceId, int hold, bool safe, bool avoid, CAIAgent* agent)
{
	CProvince* province = CProvince::FindById(provinceId);
	if (unit == nullptr || province == nullptr || unit->IsRetreating() || !unit->CanEnterProvince(province))
		return;
	if (hold > 0)
	{
		// A positive hold only records the destination; no command is posted.
		unit->SetAITargetProvince(provinceId);
		return;
	}
	if (provinceId == unit->GetLocation())
	{
		if (HasOwnMoveTarget(unit))
			CancelMovement(unit);
		return;
	}
	// Repeating the current destination posts nothing, unless the unit is engaged in combat. A
	// supporting unit has a null target here, so it never matches.
	if (GetUnitTarget(unit) == province && !unit->IsEngagedInCombat(false))
		return;
	if (safe && ShouldRedeployStrategically(unit, provinceId))
	{
		IssueOrder(GetOrAddKeywordId("strategic_redeployment"), unit, provinceId, agent);
		return;
	}
	PostCommand(new CMoveCommand(unit, provinceId, true, safe, avoid));
	unit->SetAITargetProvince(provinceId);
}

void CKyvAI::CancelMovement(CUnit* unit)
{
	if (unit == nullptr)
		return;
	if (!unit->IsOrderOfType("none"))
		IssueOrder(GetOrAddKeywordId("none"), unit, unit->GetLocation(), nullptr);
	// This must follow IssueOrder, since SetOrder records the unit's own location as its target.
	// Zero means no recorded target.
	unit->SetAITargetProvince(0);
	PostCommand(new CCancelMovementCommand(unit));
}

void CKyvAI::SetOrder(int orderType, CUnit* unit, int target, const std::vector<int>& provinces,
                      const CKyvDate& start, const CKyvDate& end, const CID& targetId)
{
	if (unit == nullptr)
		return;
	// Runs before the retreat check, so an invasion order makes the top-level unit agents replan
	// even when the unit itself gets no command.
	if (orderType == GetOrAddKeywordId("invasion"))
		for (CAIAgent* agent : m_TopAgents)
			if (agent != nullptr && agent->IsAIUnit())
				static_cast<CAIUnit*>(agent)->SetReplan(true);
	if (unit->IsRetreating())
		return;
	auto* command = new CSetOrderCommand(unit, orderType, target, start, start, targetId);
	command->SetOrderStart(start);
	command->SetOrderEnd(end);
	for (int province : provinces)
		command->AddObjective(province);
	PostCommand(command);
	// A recorded target would make HasOwnMoveTarget true for a supporting unit, so its previous
	// value is left alone.
	if (orderType != GetOrAddKeywordId("support_attack"))
		unit->SetAITargetProvince(target);
}

// The order starts and ends now, with the target as its sole objective.
void CKyvAI::IssueOrder(int orderType, CUnit* unit, int target, CAIAgent* agent)
{
	(void)agent;
	const CKyvDate now = GetCurrentGameState()->GetCurrentDate();
	SetOrder(orderType, unit, target, std::vector<int>{target}, now, now, CID());
}
