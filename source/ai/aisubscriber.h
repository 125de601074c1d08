#pragma once
// The AI's subscribers to game events. A subscriber registers for an event number and is
// told when the event happens; what it does with it is the AI's business.

#include <vector>

class CCountry;
class CTechnology;
class CUnit;

// A country gained a level of a technology that has more levels.
constexpr int AI_EVENT_TECHNOLOGY_RESEARCHED = 33;
// A country stopped being at war with another, or started to be (first, second).
constexpr int AI_EVENT_WAR_ENDED = 19;
constexpr int AI_EVENT_WAR_STARTED = 20;
// A unit was made for a country: first the list of its kind (army 6, navy 7, air unit 8),
// then an army also goes to list 0 and a navy to list 3.
constexpr int AI_EVENT_ARMY = 0;
constexpr int AI_EVENT_NAVY = 3;
constexpr int AI_EVENT_ARMY_CREATED = 6;
constexpr int AI_EVENT_NAVY_CREATED = 7;
constexpr int AI_EVENT_AIR_CREATED = 8;

class CAISubscriber
{
public:
	virtual ~CAISubscriber() = default;
	virtual void OnTechnologyResearched(CCountry& country, const CTechnology& technology) = 0;
	// The war events; a subscriber that does not act on them keeps these.
	virtual void OnWarStarted(CCountry& first, CCountry& second);
	virtual void OnWarEnded(CCountry& first, CCountry& second);
	// A unit event (the lists above); a subscriber that does not act on them keeps this.
	virtual void OnUnit(int event, CUnit& unit);
};

// Registers a subscriber for an event (not owned; unregister before deleting it).
void RegisterAISubscriber(int event, CAISubscriber* subscriber);
void UnregisterAISubscriber(int event, CAISubscriber* subscriber);
// Tells every subscriber of the event, in registration order.
void NotifyAISubscribers(int event, CCountry& country, const CTechnology& technology);
// The war events (AI_EVENT_WAR_STARTED, AI_EVENT_WAR_ENDED) for a pair of countries.
void NotifyAISubscribers(int event, CCountry& first, CCountry& second);
// A unit event for the unit.
void NotifyAISubscribers(int event, CUnit& unit);
// Every list a newly made unit goes to, in order (see AI_EVENT_ARMY_CREATED).
void NotifyAIOfNewUnit(CUnit& unit);
