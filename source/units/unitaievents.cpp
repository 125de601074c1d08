/*
 * Tells the installed AI hooks of a unit's creation or deletion first, then raises the events of
 * its kind, tested in the order army, navy, air; a unit that is none of these raises no typed
 * event. The movement hooks stand apart, in one TInstalled slot that the getter and the setter
 * share.
 */
#include "units/unitaievents.h"

#include "core/installed.h"
#include "messages/aisubscriber.h"
#include "units/unit.h"

void RaiseAIUnitCreated(CUnit& unit)
{
	GetAIEventHooks().OnUnitCreated(unit);
	// The unit's own agent was told by OnUnitCreated: the typed events reach the subscribers.
	auto tellSubscribers = [&](int event) { RaiseAIEventToSubscribers(event, unit); };
	if (unit.IsArmy())
	{
		tellSubscribers(AI_EVENT_ARMY_CREATED);
		tellSubscribers(AI_EVENT_ARMY_ADDED);
	}
	else if (unit.IsNavy())
	{
		tellSubscribers(AI_EVENT_NAVY_CREATED);
		tellSubscribers(AI_EVENT_NAVY_ADDED);
	}
	else if (unit.IsAir())
		tellSubscribers(AI_EVENT_AIR_CREATED);
}

void RaiseAIUnitDeleted(CUnit& unit)
{
	GetAIEventHooks().OnUnitDeleted(unit);
	if (unit.IsArmy())
		RaiseAIEvent(AI_EVENT_ARMY_DELETED, unit);
	else if (unit.IsNavy())
		RaiseAIEvent(AI_EVENT_NAVY_DELETED, unit);
	else if (unit.IsAir())
		RaiseAIEvent(AI_EVENT_AIR_DELETED, unit);
}

CUnitMovementHooks& GetUnitMovementHooks()
{
	return TInstalled<CUnitMovementHooks>::Get();
}

void SetUnitMovementHooks(CUnitMovementHooks* hooks)
{
	TInstalled<CUnitMovementHooks>::Set(hooks);
}
