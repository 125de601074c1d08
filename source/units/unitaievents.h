#pragma once
// A unit's creation and deletion as the AI hears of them (messages/aisubscriber.h): the
// unit's own agent first, then the subscribers of the event of the unit's kind. And what
// the unit code tells the military AI as units move.

class CArmy;
class CNavy;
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

// What the military AI does as units move (it installs its own, SetUnitMovementHooks;
// until it does, nothing), for the units an AI unit commands:
// - an army boarded a fleet: the fleet's AI unit (or its nearest superior's) may send the
//   convoy off;
// - an army entered a province: its AI unit may load it or recount its forces;
// - a fleet entered a province: its own AI unit gathers its transports, and the AI units
//   of every country at war with the fleet's owner watch a foreign troop convoy.
class CUnitMovementHooks
{
public:
	virtual ~CUnitMovementHooks() = default;

	virtual void ArmyBoarded(CArmy& army) { (void)army; }
	virtual void ArmyEntered(CArmy& army) { (void)army; }
	virtual void NavyEntered(CNavy& navy) { (void)navy; }
};

// The hooks in use (the default ones until the military AI installs its own; null puts
// the default ones back).
CUnitMovementHooks& GetUnitMovementHooks();
void SetUnitMovementHooks(CUnitMovementHooks* hooks);

// The calls the unit code and the transport commands make.
namespace MilitaryAICalls
{
inline void ArmyBoarded(CArmy& army)
{
	GetUnitMovementHooks().ArmyBoarded(army);
}
inline void ArmyEntered(CArmy& army)
{
	GetUnitMovementHooks().ArmyEntered(army);
}
inline void NavyEntered(CNavy& navy)
{
	GetUnitMovementHooks().NavyEntered(navy);
}
}  // namespace MilitaryAICalls
