#pragma once
// The AI's subscribers to game events. A subscriber registers for an event number and is
// told when the event happens; what it does with it is the AI's business.

#include <vector>

class CCountry;
class CTechnology;

// A country gained a level of a technology that has more levels.
constexpr int AI_EVENT_TECHNOLOGY_RESEARCHED = 33;

class CAISubscriber
{
public:
	virtual ~CAISubscriber() = default;
	virtual void OnTechnologyResearched(CCountry& country, const CTechnology& technology) = 0;
};

// Registers a subscriber for an event (not owned; unregister before deleting it).
void RegisterAISubscriber(int event, CAISubscriber* subscriber);
void UnregisterAISubscriber(int event, CAISubscriber* subscriber);
// Tells every subscriber of the event, in registration order.
void NotifyAISubscribers(int event, CCountry& country, const CTechnology& technology);
