#pragma once
// What the effects ask of the countries' computer strategies: an "add_ai_strategy" block
// is read into a strategy of its own and merged into the country's event strategy, a
// fixed strategy stops scoring, and the missions read a country's rivals and threats.
// The AI installs its own hooks (SetEffectAIHooks) with the strategies, which every
// country owns; until it does, a strategy block is skipped and nothing is changed.

#include "defs/countrytag.h"

#include <memory>
#include <vector>

class CCountry;
class CPersistent;

class CEffectAIHooks
{
public:
	virtual ~CEffectAIHooks() = default;

	// A strategy of its own for an effect to read its block into; null without the AI.
	virtual std::unique_ptr<CPersistent> MakeStrategy() const { return nullptr; }
	// The strategy read by the effect goes into the country's event strategy, and the
	// country's strategy is worked out again for today.
	virtual void AddEventStrategy(CCountry& country, const CPersistent& strategy)
	{
		(void)country;
		(void)strategy;
	}
	// A fixed strategy keeps its personality and stops scoring.
	virtual void SetStrategyStatic(CCountry& country, bool isStatic)
	{
		(void)country;
		(void)isStatic;
	}
	// The countries the country's strategy holds as rivals, and as threats, in its order.
	virtual void GetRivals(const CCountry& country, std::vector<CCountryTag>& rivals) const
	{
		(void)country;
		rivals.clear();
	}
	virtual void GetThreats(const CCountry& country, std::vector<CCountryTag>& threats) const
	{
		(void)country;
		threats.clear();
	}
};

// The hooks in use (the default ones until the AI installs its own; null puts the default
// ones back).
CEffectAIHooks& GetEffectAIHooks();
void SetEffectAIHooks(CEffectAIHooks* hooks);
