#pragma once
// What the strategy command changes of a country's computed strategy, through hooks that
// the country AI installs while the program starts (SetStrategyHooks); until it does, no
// country has a strategy to change and the hooks do nothing.

class CCountry;
class CCountryTag;
class CDecision;
class CSubUnitDefinition;

class CStrategyHooks
{
public:
	virtual ~CStrategyHooks() = default;

	// A war planned against the target with its score, limited or not, tied to the
	// decision (or to none).
	virtual void PrepareWar(CCountry& country, const CCountryTag& target, float value, CDecision* decision,
	                        bool limited)
	{
		(void)country;
		(void)target;
		(void)value;
		(void)decision;
		(void)limited;
	}
	// The war planned against the target is dropped.
	virtual void CancelWar(CCountry& country, const CCountryTag& target)
	{
		(void)country;
		(void)target;
	}
	// The wanted count of the sub-unit type grows by count (a negative count takes away).
	virtual void AddSubUnit(CCountry& country, const CSubUnitDefinition& subUnit, int count)
	{
		(void)country;
		(void)subUnit;
		(void)count;
	}
};

// The hooks in use (the default ones until the country AI installs its own; null puts the
// default ones back).
CStrategyHooks& GetStrategyHooks();
void SetStrategyHooks(CStrategyHooks* hooks);
