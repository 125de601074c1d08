/*
 * Keeps one process-wide list of event number and subscriber pairs and passes events on to the
 * subscribers whose number matches. The overloads of NotifyAISubscribers choose the callback from
 * the argument types and the number. They walk the live list, so a callback must not register or
 * unregister anyone.
 */
#include "ai/aisubscriber.h"

#include "units/unit.h"

#include <algorithm>
#include <utility>

namespace
{
std::vector<std::pair<int, CAISubscriber*>>& Subscribers()
{
	// Built on the first call, so registration works even during static initialisation elsewhere.
	static std::vector<std::pair<int, CAISubscriber*>> subscribers;
	return subscribers;
}
}  // namespace

void RegisterAISubscriber(int event, CAISubscriber* subscriber)
{
	if (subscriber != nullptr)
		Subscribers().emplace_back(event, subscriber);
}

void UnregisterAISubscriber(int event, CAISubscriber* subscriber)
{
	auto& subscribers = Subscribers();
	// Removes every equal pair: a subscriber registered twice for an event is called twice, and
	// one call here ends both.
	subscribers.erase(std::remove(subscribers.begin(), subscribers.end(), std::make_pair(event, subscriber)), subscribers.end());
}

void NotifyAISubscribers(int event, CCountry& country, const CTechnology& technology)
{
	for (const auto& [registered, subscriber] : Subscribers())
		if (registered == event && event == AI_EVENT_TECHNOLOGY_RESEARCHED)
			subscriber->OnTechnologyResearched(country, technology);
}

void CAISubscriber::OnWarStarted(CCountry&, CCountry&) {}

void CAISubscriber::OnWarEnded(CCountry&, CCountry&) {}

void NotifyAISubscribers(int event, CCountry& first, CCountry& second)
{
	for (const auto& [registered, subscriber] : Subscribers())
	{
		if (registered != event)
			continue;
		if (event == AI_EVENT_WAR_STARTED)
			subscriber->OnWarStarted(first, second);
		else if (event == AI_EVENT_WAR_ENDED)
			subscriber->OnWarEnded(first, second);
	}
}

void CAISubscriber::OnUnit(int, CUnit&) {}

void NotifyAISubscribers(int event, CUnit& unit)
{
	for (const auto& [registered, subscriber] : Subscribers())
		if (registered == event)
			subscriber->OnUnit(event, unit);
}

// The kinds are exclusive, tested army first; a unit of no kind notifies nobody.
void NotifyAIOfNewUnit(CUnit& unit)
{
	if (unit.IsArmy())
	{
		NotifyAISubscribers(AI_EVENT_ARMY_CREATED, unit);
		NotifyAISubscribers(AI_EVENT_ARMY, unit);
	}
	else if (unit.IsNavy())
	{
		NotifyAISubscribers(AI_EVENT_NAVY_CREATED, unit);
		NotifyAISubscribers(AI_EVENT_NAVY, unit);
	}
	else if (unit.IsAir())
		NotifyAISubscribers(AI_EVENT_AIR_CREATED, unit);
}
