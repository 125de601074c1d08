#pragma once
// COnActionTable: the on-actions, named lists of events that the game fires when
// something happens ("on_encirclement" when a province is cut off from supply). Until
// the event subsystem exists no list holds an event, so firing one starts nothing; the
// table counts the firings by name, which is what tests and the debug output see.
//
//     CEventScope scope(GetRandomInteger());
//     scope._nProvince = id;
//     GetOnActionTable().FireAction("on_encirclement", scope);

#include "core/string.h"

#include <map>
#include <string>

class CEventScope;

class COnActionTable
{
public:
	// Fires the first event of the named list that can happen in the scope (none yet).
	void FireAction(const CString& name, CEventScope& scope);
	// How often the named on-action was fired since the last Clear.
	int GetFiredCount(const CString& name) const;
	void Clear() { m_Fired.clear(); }

private:
	std::map<std::string, int> m_Fired;
};

// The one table of the game.
COnActionTable& GetOnActionTable();
