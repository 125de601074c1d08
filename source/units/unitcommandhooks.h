#pragma once
// CUnitCommandHooks: the commands a unit makes for itself, to be posted to the screen or the
// session (a player's right click on the map, a fleet that sails out of a port it may no
// longer use, an empty fleet disbanded). The commands folder installs its own hooks while the
// program starts (SetUnitCommandHooks); until it does, a unit makes no command.

#include "core/list.h"
#include "net/command.h"

#include <memory>

class CUnit;

class CUnitCommandHooks
{
public:
	virtual ~CUnitCommandHooks() = default;

	// The unit moves to the province; clear drops the path it had, where false adds the
	// province to the path's end.
	virtual std::unique_ptr<CCommand> MakeMove(const CUnit& unit, int province, bool clear) const
	{
		(void)unit, (void)province, (void)clear;
		return nullptr;
	}
	// The unit stops where it stands.
	virtual std::unique_ptr<CCommand> MakeCancelMovement(const CUnit& unit) const
	{
		(void)unit;
		return nullptr;
	}
	// The headquarters' plan objective on the province goes, or comes when there is none.
	virtual std::unique_ptr<CCommand> MakeTogglePlanObjective(const CUnit& unit, int province) const
	{
		(void)unit, (void)province;
		return nullptr;
	}
	// The headquarters' plan axis becomes the path, of which the added part is new.
	virtual std::unique_ptr<CCommand> MakeSetPlanAxis(const CUnit& unit, const CList<int>& axis,
	                                                  const CList<int>& added) const
	{
		(void)unit, (void)axis, (void)added;
		return nullptr;
	}
	// The unit leaves the game.
	virtual std::unique_ptr<CCommand> MakeDisband(const CUnit& unit) const
	{
		(void)unit;
		return nullptr;
	}
};

// The hooks in use (the default ones until the commands install their own; null puts the
// default ones back).
CUnitCommandHooks& GetUnitCommandHooks();
void SetUnitCommandHooks(CUnitCommandHooks* hooks);
