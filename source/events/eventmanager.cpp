#include "events/eventmanager.h"

#include "core/random.h"
#include "country/country.h"
#include "events/event.h"
#include "gamestate/currentgamestate.h"

CEventManager& CEventManager::GetInstance()
{
	static CEventManager manager;
	return manager;
}

void CEventManager::FireEvent(const CEvent& event, const CEventScope& scope)
{
	m_Fired.push_back(SFiredEvent{event.GetId().GetId(), scope});
	// The record keeps its scope longer than the caller's: it is its own THIS.
	m_Fired.back().m_Scope._pThis = &m_Fired.back().m_Scope;
}

void CEventManager::DailyUpdate()
{
	++m_DailyRuns;
	if (m_Events.empty())
		return;
	CEventScope scope(GetRandomInteger(0, 0));
	for (CCountry* country : GetCurrentGameState()->GetCountries())
	{
		if (!country || !country->Exists())
			continue;
		for (const CEvent* event : m_Events)
		{
			scope._Country = country->GetTag();
			scope._nProvince = 0;
			if (!event->CheckTrigger(scope))
				continue;
			const float chance = event->GetMeanTimeToHappen().GetHappenChance(scope, 1);
			if (GetRandomNumber(0, 0) < chance)
				FireEvent(*event, scope);
		}
	}
}
