#pragma once
// CEffectScreenHooks: what the effects and the decisions send out through the playing
// screen: a decision taken goes to every machine as the decision command, and a unit
// handed to another country that stood among others walks back to the province it left.
// The screen installs them (SetEffectScreenHooks); without a screen nothing is sent.

class CDecision;
class CEventScope;
class CUnit;

class CEffectScreenHooks
{
public:
	virtual ~CEffectScreenHooks() = default;

	// Posts the decision command for the decision in a copy of the scope, through the
	// screen's session.
	virtual void PostDecision(const CDecision& decision, const CEventScope& scope)
	{
		(void)decision;
		(void)scope;
	}
	// The host posts the unit's move back into the province (the session runs it on every
	// machine).
	virtual void PostMoveBack(CUnit& unit, int province)
	{
		(void)unit;
		(void)province;
	}
};

// The hooks in use (the default ones until the screen installs its own; null puts the
// default ones back).
CEffectScreenHooks& GetEffectScreenHooks();
void SetEffectScreenHooks(CEffectScreenHooks* hooks);
