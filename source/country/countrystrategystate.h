#pragma once
// CCountryStrategyState: the computer player a country has and the strategies it plays
// by: the AI that runs the country (null when it has none), the strategy of the
// country's data, the one events and decisions give it, the working strategy the daily
// and hourly steps ask, and whether scripts fixed it. The strategies are made through
// the country AI's hooks, so a program without the computer player holds the base.

#include "country/countrystrategy.h"
#include "country/countrytag.h"

#include <memory>

class CKyvAI;

class CCountryStrategyState
{
public:
	explicit CCountryStrategyState(const CCountryTag& tag)
	    : m_HardStrategy(GetCountryAIHooks().CreateStrategy(tag)), m_EventStrategy(GetCountryAIHooks().CreateStrategy(tag)),
	      m_Strategy(GetCountryAIHooks().CreateStrategy(tag))
	{
	}

	// Back to a new game: no theatres, no computer player, and the working and event
	// strategies empty; the strategy of the country's data stays.
	void Reset();

	// The country's AI; null when it has none.
	CKyvAI* GetAI() const { return m_AI; }
	bool HasAI() const { return m_AI != nullptr; }
	void SetAI(CKyvAI* ai) { m_AI = ai; }

	// The strategy of the country's data ("ai_hard_strategy"), the one events and
	// decisions gave ("ai_event_strategy") and the working one ("ai"); each is always there.
	CCountryStrategy& GetHardStrategy() { return *m_HardStrategy; }
	const CCountryStrategy& GetHardStrategy() const { return *m_HardStrategy; }
	CCountryStrategy& GetEventStrategy() { return *m_EventStrategy; }
	const CCountryStrategy& GetEventStrategy() const { return *m_EventStrategy; }
	CCountryStrategy& GetStrategy() { return *m_Strategy; }
	const CCountryStrategy& GetStrategy() const { return *m_Strategy; }

	// Scripts fixed the working strategy ("fixed_ai_strategy").
	bool IsFixedStrategy() const { return m_FixedStrategy; }
	void SetFixedStrategy(bool fixed) { m_FixedStrategy = fixed; }

private:
	CKyvAI* m_AI = nullptr;
	std::unique_ptr<CCountryStrategy> m_HardStrategy;
	std::unique_ptr<CCountryStrategy> m_EventStrategy;
	std::unique_ptr<CCountryStrategy> m_Strategy;
	bool m_FixedStrategy = false;
};
