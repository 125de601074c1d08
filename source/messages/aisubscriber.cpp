#include "messages/aisubscriber.h"

#include "core/installed.h"
#include "core/list.h"

namespace
{
// One event's subscribers in subscription order. A node whose subscriber is null has
// been unsubscribed and is unlinked by the next raise; while raises walk the list
// (they nest when a handler raises the same event) removals only mark nodes, and the
// outermost walk purges them when it ends.
struct SEventList
{
	CList<CAISubscriber*> nodes;
	int walks = 0;
};


SEventList* Lists()
{
	static SEventList lists[AI_EVENT_COUNT];
	return lists;
}

bool IsEventId(int event)
{
	return event >= 0 && event < AI_EVENT_COUNT;
}

// Takes a node out of the list: marked while the list is walked, else freed.
void DropNode(SEventList& list, CList<CAISubscriber*>::CNode* node)
{
	node->GetData() = nullptr;
	list.nodes.RemoveNode(node);
}

// Calls call(subscriber) for every subscriber of the event in order, unlinking the
// nodes of unsubscribed ones on the way. The next link is read after each call, so a
// subscriber appended by a handler is reached in the same raise.
template <class Call>
void Walk(int event, Call&& call)
{
	SEventList& list = Lists()[event];
	if (list.nodes.IsEmpty())
		return;
	if (list.walks++ == 0)
		list.nodes.Lock();
	for (CList<CAISubscriber*>::CNode* node = list.nodes.GetHead(); node != nullptr; node = node->GetNext())
	{
		if (node->IsRemoved())
			continue;
		if (CAISubscriber* subscriber = node->GetData())
			call(*subscriber);
		else
			list.nodes.RemoveNode(node);
	}
	if (--list.walks == 0)
		list.nodes.UnlockAndPurge();
}
}  // namespace

CAISubscriber::CAISubscriber(const CAISubscriber& other) : CReferenceObject(other), m_TickCountdown(other.m_TickCountdown)
{
}

CAISubscriber& CAISubscriber::operator=(const CAISubscriber& other)
{
	if (this != &other)
	{
		CReferenceObject::operator=(other);
		m_TickCountdown = other.m_TickCountdown;
	}
	return *this;
}

CAISubscriber::~CAISubscriber()
{
	UnsubscribeAll();
}

void CAISubscriber::Update()
{
	if (!WantTicks())
		return;
	if (m_TickCountdown-- == 1)
		Tick();
}

void CAISubscriber::Subscribe(int event)
{
	if (!IsEventId(event))
		return;
	Lists()[event].nodes.AddTail(this);
	m_Subscribed |= uint64_t(1) << event;
}

void CAISubscriber::Unsubscribe(int event)
{
	if (!IsEventId(event) || !IsSubscribed(event))
		return;
	SEventList& list = Lists()[event];
	bool more = false;
	bool found = false;
	for (CList<CAISubscriber*>::CNode* node = list.nodes.GetHead(); node != nullptr; node = node->GetNext())
	{
		if (node->IsRemoved() || node->GetData() != this)
			continue;
		if (found)
		{
			more = true;
			break;
		}
		// Only emptied: the next raise unlinks it.
		node->GetData() = nullptr;
		found = true;
	}
	if (!more)
		m_Subscribed &= ~(uint64_t(1) << event);
}

void CAISubscriber::UnsubscribeAll()
{
	for (int event = 0; m_Subscribed != 0 && event < AI_EVENT_COUNT; ++event)
	{
		if (!IsSubscribed(event))
			continue;
		SEventList& list = Lists()[event];
		for (CList<CAISubscriber*>::CNode* node = list.nodes.GetHead(); node != nullptr;)
		{
			CList<CAISubscriber*>::CNode* next = node->GetNext();
			if (!node->IsRemoved() && node->GetData() == this)
				DropNode(list, node);
			node = next;
		}
		m_Subscribed &= ~(uint64_t(1) << event);
	}
}

bool CAISubscriber::IsSubscribed(int event) const
{
	return IsEventId(event) && (m_Subscribed & (uint64_t(1) << event)) != 0;
}

namespace
{
// The handler of a unit event; null for an id that is not one.
void (CAISubscriber::*UnitHandler(int event))(CUnit&)
{
	switch (event)
	{
	case AI_EVENT_ARMY_ADDED: return &CAISubscriber::OnArmyAdded;
	case AI_EVENT_NAVY_ADDED: return &CAISubscriber::OnNavyAdded;
	case AI_EVENT_ARMY_CREATED: return &CAISubscriber::OnArmyCreated;
	case AI_EVENT_NAVY_CREATED: return &CAISubscriber::OnNavyCreated;
	case AI_EVENT_AIR_CREATED: return &CAISubscriber::OnAirCreated;
	case AI_EVENT_ARMY_DELETED: return &CAISubscriber::OnArmyDeleted;
	case AI_EVENT_NAVY_DELETED: return &CAISubscriber::OnNavyDeleted;
	case AI_EVENT_AIR_DELETED: return &CAISubscriber::OnAirDeleted;
	default: return nullptr;
	}
}
}  // namespace

void RaiseAIEvent(int event, CUnit& unit)
{
	void (CAISubscriber::*handler)(CUnit&) = UnitHandler(event);
	if (handler == nullptr)
		return;
	if (CAISubscriber* agent = GetAIEventHooks().GetUnitAgent(unit))
		(agent->*handler)(unit);
	Walk(event, [&](CAISubscriber& subscriber) { (subscriber.*handler)(unit); });
}

void RaiseAIEventToSubscribers(int event, CUnit& unit)
{
	if (void (CAISubscriber::*handler)(CUnit&) = UnitHandler(event))
		Walk(event, [&](CAISubscriber& subscriber) { (subscriber.*handler)(unit); });
}

void RaiseAIEvent(int event, CCountry& first, CCountry& second)
{
	if (event == AI_EVENT_WAR)
		Walk(event, [&](CAISubscriber& subscriber) { subscriber.OnWar(first, second); });
	else if (event == AI_EVENT_PEACE)
		Walk(event, [&](CAISubscriber& subscriber) { subscriber.OnPeace(first, second); });
}

void RaiseAIEvent(int event, const CCountryTag& previous, CProvince& province)
{
	if (event == AI_EVENT_PROVINCE_CONTROLLER_CHANGED)
		Walk(event, [&](CAISubscriber& subscriber) { subscriber.OnProvinceControllerChanged(previous, province); });
	else if (event == AI_EVENT_PROVINCE_OWNER_CHANGED)
		Walk(event, [&](CAISubscriber& subscriber) { subscriber.OnProvinceOwnerChanged(previous, province); });
}

void RaiseAIEvent(int event, CCountry& country, const CTechnology& technology)
{
	if (event == AI_EVENT_TECHNOLOGY_RESEARCHED)
		Walk(event, [&](CAISubscriber& subscriber) { subscriber.OnTechnologyResearched(country, technology); });
}

CAIEventHooks& GetAIEventHooks()
{
	return TInstalled<CAIEventHooks>::Get();
}

void SetAIEventHooks(CAIEventHooks* hooks)
{
	TInstalled<CAIEventHooks>::Set(hooks);
}

int GetAIEventListSize(int event)
{
	return IsEventId(event) ? Lists()[event].nodes.GetSize() : 0;
}

void ClearAIEventRegistry()
{
	// Every subscriber forgets its lists first, so its destructor walks none.
	for (int event = 0; event < AI_EVENT_COUNT; ++event)
	{
		SEventList& list = Lists()[event];
		list.nodes.Lock();
		for (CAISubscriber* subscriber : list.nodes)
			if (subscriber != nullptr)
				subscriber->UnsubscribeAll();
		list.nodes.UnlockAndPurge();
		list.nodes.RemoveAll();
		list.walks = 0;
	}
}

void RegisterAISubscriber(int event, CAISubscriber* subscriber)
{
	if (subscriber != nullptr)
		subscriber->Subscribe(event);
}

void UnregisterAISubscriber(int event, CAISubscriber* subscriber)
{
	if (subscriber != nullptr)
		subscriber->Unsubscribe(event);
}
