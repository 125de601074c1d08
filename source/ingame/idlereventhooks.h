#pragma once
// CIdlerEventHooks: what a fired event asks above the game (CEventHooks,
// events/eventenvironment.h) as the playing screen answers it: the computer player's
// choice goes out through the screen's session, and the local player's event opens its
// window on the screen. Each call reaches the screen that the running game holds at that
// moment (the game state's idler); without one the choice is dropped and no window opens.

#include "events/eventenvironment.h"

class CIdlerEventHooks : public CEventHooks
{
public:
	void PostAIChoice(const CEvent& event, const CEventScope& scope, int option) override;
	void ShowEventWindow(const CEvent& event, const CEventScope& scope) override;

	// The one instance, which the playing screen installs.
	static CIdlerEventHooks& Get();
};
