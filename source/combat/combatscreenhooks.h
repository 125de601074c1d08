#pragma once
// CCombatScreenHooks: what a battle shows on the map of this machine's screen. The hourly
// round asks for the status markers of a land battle the local player fights in, and a
// battle that ends or is deleted takes its markers away. The graphical map installs its
// own hooks (markers/combatmarkers.h) while it exists; until then the default ones answer
// as a program without a map (the headless run): nothing is made, so the game state
// never depends on a screen.

class CCombat;

class CCombatScreenHooks
{
public:
	virtual ~CCombatScreenHooks() = default;

	// The combat's two markers show the state (0 the local player's side clearly ahead,
	// 1 even, 2 clearly behind) and the attacker's share in percent; they are made on
	// the first call (CCombat::SetMapObject).
	virtual void ShowStatusMarkers(CCombat& combat, int state, int percent)
	{
		(void)combat;
		(void)state;
		(void)percent;
	}
	// The markers this map made leave it and are deleted; the combat then holds none.
	virtual void RemoveMarkers(CCombat& combat) { (void)combat; }
};

// The hooks in use (the default ones until a map installs its own; null puts the default
// ones back).
CCombatScreenHooks& GetCombatScreenHooks();
void SetCombatScreenHooks(CCombatScreenHooks* hooks);
