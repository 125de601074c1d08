#pragma once
// Observables: any class can keep a list of observers of one observer interface and
// tell them about its changes.
//
//     class COptionObservable : public CObservable<COptionObserver, COptionClassObservable>
//     {
//     protected:
//         void TellSelected() { NotifyObservers(&COptionObserver::OnSelected, this); }
//     };
//
// Observers may detach themselves (or others) while they are being told: the entry is
// only marked during a notification, skipped by the rest of it and freed afterwards.
// Observers attached during a notification are first told by the next one. An entry
// taken off is kept for the observable's next attachment, so that an observer taken off
// and attached again, as a reused row's button is, allocates nothing.
//
// Per pair of Observer and ClassObservable there is one process-wide class registry
// pointer (a ClassObservable, usually itself an observable of that pair that relays
// to class-wide observers) and a live count: the number of live observables of the
// pair plus the observers attached to the registry. When an observable dies and only
// the registry is left, the registry is deleted. ClassObservable must be a complete
// type wherever an observable of the pair is destroyed. Used on the main thread only.

#include <cstdint>
#include <type_traits>

template <class Observer, class ClassObservable>
class TObservable
{
public:
	virtual ~TObservable() = default;
	virtual void Attach(Observer* observer) = 0;
	virtual bool Detach(Observer* observer) = 0;
	virtual ClassObservable* GetClassObservable() = 0;
};

template <class Observer, class ClassObservable>
class CObservable : public TObservable<Observer, ClassObservable>
{
public:
	CObservable() { ++s_LiveCount; }
	~CObservable() override;
	CObservable(const CObservable&) = delete;
	CObservable& operator=(const CObservable&) = delete;

	// Appends the observer; an observer attached twice is told twice.
	void Attach(Observer* observer) override;

	// Removes the first attachment of the observer; false when it is not attached.
	bool Detach(Observer* observer) override;

	ClassObservable* GetClassObservable() override { return s_pClassObservable; }

	bool IsAttached(const Observer* observer) const;
	int GetObserverCount() const;
	bool IsNotifying() const { return m_NotifyDepth > 0; }

	// Calls the slot of every observer in attachment order with the arguments.
	template <class... Params, class... Args>
	void NotifyObservers(void (Observer::*slot)(Params...), Args&&... args)
	{
		ForEachObserver([&](Observer* observer) { (observer->*slot)(args...); });
	}

	// Calls call(observer) for every observer in attachment order.
	template <class Call>
	void ForEachObserver(Call&& call);

	// The registry of the pair; when it is itself an observable of the pair it is
	// marked as the registry. The previous registry, if any, is not deleted.
	static void SetClassObservable(ClassObservable* registry);
	static int32_t GetLiveCount() { return s_LiveCount; }

private:
	struct SEntry
	{
		Observer* observer;
		SEntry* previous;
		SEntry* next;
		bool removed;
	};

	// Ends a notification even when an observer throws.
	class CNotifyScope
	{
	public:
		explicit CNotifyScope(CObservable& observable) : m_Observable(observable) { ++m_Observable.m_NotifyDepth; }
		~CNotifyScope()
		{
			if (--m_Observable.m_NotifyDepth == 0)
				m_Observable.PurgeRemoved();
		}
		CNotifyScope(const CNotifyScope&) = delete;
		CNotifyScope& operator=(const CNotifyScope&) = delete;

	private:
		CObservable& m_Observable;
	};

	SEntry* FindLiveEntry(const Observer* observer) const;
	void Unlink(SEntry* entry);
	void PurgeRemoved();
	bool IsRegistry(const ClassObservable* registry) const;

	SEntry* m_pFirst = nullptr;
	SEntry* m_pLast = nullptr;
	SEntry* m_pSpare = nullptr;  // entries taken off, linked by next, for the next attachments
	int32_t m_Count = 0;
	int32_t m_NotifyDepth = 0;  // nested notifications; removals are deferred while > 0
	bool m_IsClassObservable = false;

	inline static ClassObservable* s_pClassObservable = nullptr;
	inline static int32_t s_LiveCount = 0;
};

template <class Observer, class ClassObservable>
CObservable<Observer, ClassObservable>::~CObservable()
{
	--s_LiveCount;
	if (m_IsClassObservable)
	{
		// The registry itself is going: its observers no longer count, and it must be
		// forgotten rather than deleted a second time.
		s_LiveCount -= GetObserverCount();
		if (IsRegistry(s_pClassObservable))
			s_pClassObservable = nullptr;
	}
	else if (s_pClassObservable && s_LiveCount == 1)
	{
		ClassObservable* registry = s_pClassObservable;
		s_pClassObservable = nullptr;
		if constexpr (std::is_convertible_v<ClassObservable*, Observer*>)
		{
			if (SEntry* entry = FindLiveEntry(registry))
				Unlink(entry);
		}
		delete registry;
	}
	auto free = [](SEntry* list) {
		while (list)
		{
			SEntry* next = list->next;
			delete list;
			list = next;
		}
	};
	free(m_pFirst);
	free(m_pSpare);
}

template <class Observer, class ClassObservable>
void CObservable<Observer, ClassObservable>::Attach(Observer* observer)
{
	if (m_IsClassObservable)
		++s_LiveCount;
	SEntry* entry = m_pSpare;
	if (entry)
	{
		m_pSpare = entry->next;
		*entry = SEntry{observer, m_pLast, nullptr, false};
	}
	else
		entry = new SEntry{observer, m_pLast, nullptr, false};
	if (m_pLast)
		m_pLast->next = entry;
	else
		m_pFirst = entry;
	m_pLast = entry;
	++m_Count;
}

template <class Observer, class ClassObservable>
bool CObservable<Observer, ClassObservable>::Detach(Observer* observer)
{
	SEntry* entry = FindLiveEntry(observer);
	if (!entry)
		return false;
	if (m_IsClassObservable)
		--s_LiveCount;
	if (m_NotifyDepth > 0)
		entry->removed = true;
	else
		Unlink(entry);
	return true;
}

template <class Observer, class ClassObservable>
bool CObservable<Observer, ClassObservable>::IsAttached(const Observer* observer) const
{
	return FindLiveEntry(observer) != nullptr;
}

template <class Observer, class ClassObservable>
int CObservable<Observer, ClassObservable>::GetObserverCount() const
{
	int count = 0;
	for (const SEntry* entry = m_pFirst; entry; entry = entry->next)
		if (!entry->removed)
			++count;
	return count;
}

template <class Observer, class ClassObservable>
template <class Call>
void CObservable<Observer, ClassObservable>::ForEachObserver(Call&& call)
{
	if (!m_pFirst)
		return;
	// Entries appended during the walk lie beyond this one and wait for the next walk.
	SEntry* const last = m_pLast;
	CNotifyScope scope(*this);
	for (SEntry* entry = m_pFirst; entry; entry = entry->next)
	{
		if (!entry->removed)
			call(entry->observer);
		if (entry == last)
			break;
	}
}

template <class Observer, class ClassObservable>
void CObservable<Observer, ClassObservable>::SetClassObservable(ClassObservable* registry)
{
	s_pClassObservable = registry;
	if constexpr (std::is_base_of_v<CObservable, ClassObservable>)
	{
		if (registry)
			static_cast<CObservable*>(registry)->m_IsClassObservable = true;
	}
}

template <class Observer, class ClassObservable>
typename CObservable<Observer, ClassObservable>::SEntry*
CObservable<Observer, ClassObservable>::FindLiveEntry(const Observer* observer) const
{
	for (SEntry* entry = m_pFirst; entry; entry = entry->next)
		if (!entry->removed && entry->observer == observer)
			return entry;
	return nullptr;
}

template <class Observer, class ClassObservable>
void CObservable<Observer, ClassObservable>::Unlink(SEntry* entry)
{
	if (entry->previous)
		entry->previous->next = entry->next;
	else
		m_pFirst = entry->next;
	if (entry->next)
		entry->next->previous = entry->previous;
	else
		m_pLast = entry->previous;
	entry->next = m_pSpare;
	m_pSpare = entry;
	--m_Count;
}

template <class Observer, class ClassObservable>
void CObservable<Observer, ClassObservable>::PurgeRemoved()
{
	SEntry* entry = m_pFirst;
	while (entry)
	{
		SEntry* next = entry->next;
		if (entry->removed)
			Unlink(entry);
		entry = next;
	}
}

template <class Observer, class ClassObservable>
bool CObservable<Observer, ClassObservable>::IsRegistry(const ClassObservable* registry) const
{
	if constexpr (std::is_base_of_v<CObservable, ClassObservable>)
		return registry && static_cast<const CObservable*>(registry) == this;
	else
		return false;
}
