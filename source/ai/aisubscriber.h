#pragma once
// The AI's subscribers to game events. A subscriber registers for an event number and is
// told when the event happens; what it does with it is the AI's business.

#include <vector>

class CCountry;
class CTechnology;

// A country gained a level of a technology that has more levels.
constexpr int AI_EVENT_TECHNOLOGY_RESEARCHED = 33;
// A country stopped being at war with another, or started to be (first, second).
constexpr int AI_EVENT_WAR_ENDED = 19;
constexpr int AI_EVENT_WAR_STARTED = 20;

class CAISubscriber
{
public:
	virtual ~CAISubscriber() = default;
	virtual void OnTechnologyResearched(CCountry& country, const CTechnology& technology) = 0;
	// The war events; a subscriber that does not act on them keeps these.
	virtual void OnWarStarted(CCountry& first, CCountry& second);
	virtual void OnWarEnded(CCountry& first, CCountry& second);
};

// Registers a subscriber for an event (not owned; unregister before deleting it).
void RegisterAISubscriber(int event, CAISubscriber* subscriber);
void UnregisterAISubscriber(int event, CAISubscriber* subscriber);
// Tells every subscriber of the event, in registration order.
void NotifyAISubscribers(int event, CCountry& country, const CTechnology& technology);
// The war events (AI_EVENT_WAR_STARTED, AI_EVENT_WAR_ENDED) for a pair of countries.
void NotifyAISubscribers(int event, CCountry& first, CCountry& second);
