#pragma once
// A unit's creation and deletion as the AI hears of them (messages/aisubscriber.h): the
// unit's own agent first, then the subscribers of the event of the unit's kind.

class CUnit;

// A unit was created: its own agent's AddUnit, then the typed event (6, 7 or 8), then
// for armies and navies event 0 or 3.
void RaiseAIUnitCreated(CUnit& unit);
// A unit is being deleted: its agent is cleared from it and gets RemoveUnit, then event
// 9, 10 or 11 reaches the subscribers. Raised too when a unit is about to pass to another
// country (CUnit::SetOwner), while it is still of the country it leaves, whose AI units
// forget it (their lists hold units of their own country only).
void RaiseAIUnitDeleted(CUnit& unit);

// The name the first callers used.
inline void NotifyAIOfNewUnit(CUnit& unit)
{
	RaiseAIUnitCreated(unit);
}
