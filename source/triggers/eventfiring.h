#pragma once
// CEventFiring: how the game's lists and effects fire an event by its number (the
// on-action lists, the effects that fire an event): whether the event exists and its
// trigger holds, firing it, and its title. The events folder installs it
// (SetEventFiring, events/eventmanager.cpp); until it does, no event exists.

#include "core/string.h"

#include <cstdint>

class CEventScope;

class CEventFiring
{
public:
	virtual ~CEventFiring() = default;

	// Whether the event of the number exists and its trigger holds in the scope.
	virtual bool Holds(int32_t number, CEventScope& scope) const
	{
		(void)number;
		(void)scope;
		return false;
	}
	// Fires the event of the number in the scope; nothing when there is none.
	virtual void Fire(int32_t number, const CEventScope& scope)
	{
		(void)number;
		(void)scope;
	}
	// The title key of the event of the number; false when there is none.
	virtual bool FindTitle(int32_t number, CString& title) const
	{
		(void)number;
		(void)title;
		return false;
	}
};

// The firing in use (the default one until the events folder installs its own; null
// puts the default one back).
CEventFiring& GetEventFiring();
void SetEventFiring(CEventFiring* firing);
