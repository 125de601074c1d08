#pragma once
// CEvent: a scripted event as far as conditions and on-actions need it until the events
// files are read: an id registered as type 40 and the event's own condition block, an
// AND of triggers, with its mean time to happen for the daily check.

#include "core/id.h"
#include "triggers/meantimetohappen.h"
#include "triggers/trigger.h"

class CEventScope;

class CEvent : public CReferenceObject
{
public:
	static constexpr int32_t ID_TYPE = 40;

	// Registered under (40, id).
	explicit CEvent(int32_t id);
	~CEvent() override;

	// Whether the event's trigger holds in the scope.
	bool CheckTrigger(CEventScope& scope) const { return m_Trigger.Evaluate(scope); }

	CAndTrigger& GetTrigger() { return m_Trigger; }
	const CAndTrigger& GetTrigger() const { return m_Trigger; }
	CMeanTimeToHappen& GetMeanTimeToHappen() { return m_MeanTimeToHappen; }
	const CMeanTimeToHappen& GetMeanTimeToHappen() const { return m_MeanTimeToHappen; }

	// The event registered under (40, id), or null.
	static CEvent* Find(int32_t id);

private:
	CAndTrigger m_Trigger;
	CMeanTimeToHappen m_MeanTimeToHappen;
};
