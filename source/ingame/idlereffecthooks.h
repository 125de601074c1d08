#pragma once
// CIdlerEffectHooks: what the effects send out through the playing screen
// (CEffectScreenHooks, effects/effectscreenhooks.h): the decision command goes through the
// screen's session, a unit's move back through the host's screen. Each call reaches the
// screen that the running game holds at that moment (the game state's idler); without one
// nothing is sent.

#include "effects/effectscreenhooks.h"

class CIdlerEffectHooks : public CEffectScreenHooks
{
public:
	void PostDecision(const CDecision& decision, const CEventScope& scope) override;
	void PostMoveBack(CUnit& unit, int province) override;

	// The one instance, which the playing screen installs.
	static CIdlerEffectHooks& Get();
};
