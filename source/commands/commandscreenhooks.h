#pragma once
// What the commands tell the playing screen as they change the game, and the little they
// ask of it. A command never includes a panel: it calls these hooks, which the playing
// screen installs (ingame/idlercommandhooks.h) and which reach the screen of the running
// game, if there is one. Until a screen installs them (the tools, the commands' own tests)
// the default ones answer as a program without a screen: nothing is refreshed or shown.

class CID;
class CString;

class CCommandScreenHooks
{
public:
	virtual ~CCommandScreenHooks() = default;

	// The order-of-battle browser refreshes the unit's entry at its next update.
	virtual void RefreshUnit(const CID& unit, const CString& name)
	{
		(void)unit;
		(void)name;
	}
	// While the in-game screen is active, its browser moves the unit's entry under the
	// unit's current parent at its next update.
	virtual void QueueHierarchyChange(const CID& unit, const CString& name)
	{
		(void)unit;
		(void)name;
	}
};

// The hooks in use (the default ones until the screen installs its own; null puts the
// default ones back).
CCommandScreenHooks& GetCommandScreenHooks();
void SetCommandScreenHooks(CCommandScreenHooks* hooks);
