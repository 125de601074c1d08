#pragma once
// The AI's subscribers to game events, and the event registry: the interface through
// which the game's floors below the AI tell it what happened, which the AI implements.
//
// The game raises a small set of AI events (units created and deleted, a province
// changing controller or owner, wars starting and ending, a technology researched). A
// subscriber subscribes to an event id and receives every raise of it through one of the
// virtual handlers below, in subscription order. Events about a unit go first to the
// unit's own AI agent, then to the subscribers.
//
// The registry keeps one list per event id (0 to AI_EVENT_COUNT - 1). Unsubscribing
// only empties the subscriber's node; the node is unlinked by the next raise of that
// event, and while a raise walks a list (a handler may raise again, subscribe or
// unsubscribe) removals are only marked. A subscriber that is destroyed leaves every
// list it is still in, so no list ever points at a dead subscriber.
//
// A subscriber also counts updates down to its next periodic tick: an owner arms the
// countdown with n to get the first Tick on the n-th Update; a Tick that sets it to 1
// again ticks on every following update, and a countdown of 0 never ticks.

#include "core/id.h"

#include <cstdint>

class CCountry;
class CCountryTag;
class COwnerArea;
class CProvince;
class CTechnology;
class CUnit;

// The event ids the game raises (the other ids below AI_EVENT_COUNT exist and may be
// subscribed to, but nothing raises them).
constexpr int AI_EVENT_ARMY_ADDED = 0;      // a land unit was created (after AI_EVENT_ARMY_CREATED)
constexpr int AI_EVENT_NAVY_ADDED = 3;      // a naval unit was created (after AI_EVENT_NAVY_CREATED)
constexpr int AI_EVENT_ARMY_CREATED = 6;    // a land unit was created
constexpr int AI_EVENT_NAVY_CREATED = 7;    // a naval unit was created
constexpr int AI_EVENT_AIR_CREATED = 8;     // an air unit was created
constexpr int AI_EVENT_ARMY_DELETED = 9;    // a land unit is deleted from the game
constexpr int AI_EVENT_NAVY_DELETED = 10;   // a naval unit is deleted
constexpr int AI_EVENT_AIR_DELETED = 11;    // an air unit is deleted
constexpr int AI_EVENT_PEACE = 19;          // a country left a war: (leaver, each enemy)
constexpr int AI_EVENT_WAR = 20;            // a country joined a war: (joiner, each enemy)
constexpr int AI_EVENT_PROVINCE_CONTROLLER_CHANGED = 22;  // (previous controller, province)
constexpr int AI_EVENT_PROVINCE_OWNER_CHANGED = 23;       // (previous owner, province)
constexpr int AI_EVENT_TECHNOLOGY_RESEARCHED = 33;        // (country, technology)
constexpr int AI_EVENT_COUNT = 34;

// The names the first callers knew these events by.
constexpr int AI_EVENT_ARMY = AI_EVENT_ARMY_ADDED;
constexpr int AI_EVENT_NAVY = AI_EVENT_NAVY_ADDED;
constexpr int AI_EVENT_WAR_ENDED = AI_EVENT_PEACE;
constexpr int AI_EVENT_WAR_STARTED = AI_EVENT_WAR;

class CAISubscriber : public CReferenceObject
{
public:
	CAISubscriber() = default;
	// A copy is not subscribed to anything.
	CAISubscriber(const CAISubscriber& other);
	CAISubscriber& operator=(const CAISubscriber& other);
	// Leaves every event list it is still in.
	~CAISubscriber() override;

	// Whether Update counts down and ticks (true here; an agent answers its active flag).
	virtual bool WantTicks() const { return true; }
	// The countdown step: when ticks are wanted, counts down and calls Tick when the
	// countdown was 1 before the step.
	virtual void Update();
	// The periodic work; nothing here.
	virtual void Tick() {}

	int GetTickCountdown() const { return m_TickCountdown; }
	void SetTickCountdown(int updates) { m_TickCountdown = updates; }

	// Appends this subscriber to the event's list (no duplicate check: subscribing twice
	// gives two calls per raise). An id outside 0..AI_EVENT_COUNT - 1 is ignored.
	void Subscribe(int event);
	// Empties the first node of the event's list that holds this subscriber; nothing
	// when there is none.
	void Unsubscribe(int event);
	// Leaves every list.
	void UnsubscribeAll();
	bool IsSubscribed(int event) const;

	// The handlers, empty here. Unit events pass the unit, war events the two countries.
	virtual void OnArmyAdded(CUnit& army) { (void)army; }
	virtual void OnNavyAdded(CUnit& navy) { (void)navy; }
	virtual void OnArmyCreated(CUnit& army) { (void)army; }
	virtual void OnNavyCreated(CUnit& navy) { (void)navy; }
	virtual void OnAirCreated(CUnit& air) { (void)air; }
	virtual void OnArmyDeleted(CUnit& army) { (void)army; }
	virtual void OnNavyDeleted(CUnit& navy) { (void)navy; }
	virtual void OnAirDeleted(CUnit& air) { (void)air; }
	virtual void OnProvinceControllerChanged(const CCountryTag& previous, CProvince& province)
	{
		(void)previous;
		(void)province;
	}
	virtual void OnProvinceOwnerChanged(const CCountryTag& previous, CProvince& province)
	{
		(void)previous;
		(void)province;
	}
	virtual void OnPeace(CCountry& first, CCountry& second)
	{
		(void)first;
		(void)second;
	}
	virtual void OnWar(CCountry& first, CCountry& second)
	{
		(void)first;
		(void)second;
	}
	virtual void OnTechnologyResearched(CCountry& country, const CTechnology& technology)
	{
		(void)country;
		(void)technology;
	}

private:
	int32_t m_TickCountdown = 0;
	// The events whose lists may hold this subscriber (bit n for event n).
	uint64_t m_Subscribed = 0;
};

// Raising. Each calls the handler of the event on every subscriber of its list, in
// subscription order; an id that does not fit the argument shape calls nobody.
// Unit events: the unit's own AI agent first, then the subscribers. (A unit's creation
// and deletion are raised by RaiseAIUnitCreated and RaiseAIUnitDeleted, units/unitaievents.h.)
void RaiseAIEvent(int event, CUnit& unit);
// The same without the unit's agent: the subscribers only.
void RaiseAIEventToSubscribers(int event, CUnit& unit);
// AI_EVENT_WAR, AI_EVENT_PEACE.
void RaiseAIEvent(int event, CCountry& first, CCountry& second);
// AI_EVENT_PROVINCE_CONTROLLER_CHANGED, AI_EVENT_PROVINCE_OWNER_CHANGED.
void RaiseAIEvent(int event, const CCountryTag& previous, CProvince& province);
// AI_EVENT_TECHNOLOGY_RESEARCHED.
void RaiseAIEvent(int event, CCountry& country, const CTechnology& technology);

// What the AI does itself when the game raises these events, before or beside the
// subscribers: the agent that controls a unit hears of that unit's events first, takes
// the unit when it is created and lets it go when it is deleted, and every AI and AI
// unit forgets an owner area that is deleted. The AI installs its own implementation
// (SetAIEventHooks); until it does, no unit has an agent and nothing keeps an area.
class CAIEventHooks
{
public:
	virtual ~CAIEventHooks() = default;

	// The subscriber that controls the unit (its AI agent), or null.
	virtual CAISubscriber* GetUnitAgent(CUnit& unit)
	{
		(void)unit;
		return nullptr;
	}
	// A unit was created: its agent takes it.
	virtual void OnUnitCreated(CUnit& unit) { (void)unit; }
	// A unit is being deleted: its agent is cleared from it and lets it go.
	virtual void OnUnitDeleted(CUnit& unit) { (void)unit; }
	// An owner area is about to be deleted (null: every area is).
	virtual void OnOwnerAreaDeleted(const COwnerArea* area) { (void)area; }
	// A unit is about to leave its parent: the AI unit that commands it (its own agent or
	// the nearest above) recounts its forces without it.
	virtual void OnUnitLeavingParent(CUnit& unit) { (void)unit; }
	// A unit has left its parent: an AI unit of its own is released by the country's AI
	// and the unit no longer names it.
	virtual void OnUnitLeftParent(CUnit& unit) { (void)unit; }
};

// The hooks in use (the default ones until the AI installs its own; null puts the
// default ones back).
CAIEventHooks& GetAIEventHooks();
void SetAIEventHooks(CAIEventHooks* hooks);

// An owner area is about to be deleted (null: every area is, the map's areas are
// cleared): every AI and every AI unit drops what it keeps of it, so that no list holds
// the area once it is gone.
inline void RaiseAIOwnerAreaDeleted(const COwnerArea* area)
{
	GetAIEventHooks().OnOwnerAreaDeleted(area);
}

// The number of live nodes of an event's list (unsubscribed nodes not yet unlinked
// included); 0 for an unknown id.
int GetAIEventListSize(int event);
// Empties every list (a new game).
void ClearAIEventRegistry();

// The names the first callers used; they forward to the functions above.
void RegisterAISubscriber(int event, CAISubscriber* subscriber);
void UnregisterAISubscriber(int event, CAISubscriber* subscriber);
inline void NotifyAISubscribers(int event, CCountry& country, const CTechnology& technology)
{
	RaiseAIEvent(event, country, technology);
}
inline void NotifyAISubscribers(int event, CCountry& first, CCountry& second)
{
	RaiseAIEvent(event, first, second);
}
inline void NotifyAISubscribers(int event, CUnit& unit)
{
	RaiseAIEvent(event, unit);
}
