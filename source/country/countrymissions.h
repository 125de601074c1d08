#pragma once
// CCountryMissions: the mission a country pursues and what it remembers of the missions
// before: the mission in progress (always there; inactive when there is none), the date
// one was last cancelled, the key of the one cancelled last, of the last one, and the
// mission text picked or cancelled last. A cancelled mission is not chosen again for
// some years (countrymissions.cpp).

#include "core/string.h"
#include "country/countrymission.h"
#include "text/kyvdate.h"

#include <memory>
#include <utility>

class CCountryMissions
{
public:
	explicit CCountryMissions(std::unique_ptr<CCountryMission> active) : m_Active(std::move(active)) {}

	// Back to a new game: no mission in progress, cancelled or last, and no date.
	void Reset();

	// The mission in progress.
	CCountryMission& GetActive() { return *m_Active; }
	const CCountryMission& GetActive() const { return *m_Active; }

	// The date of the last cancelled mission.
	const CKyvDate& GetLastCancel() const { return m_LastCancel; }
	void SetLastCancel(const CKyvDate& date) { m_LastCancel = date; }
	// The key of the mission cancelled last; empty for none.
	const CString& GetCancelled() const { return m_Cancelled; }
	void SetCancelled(const CString& key) { m_Cancelled = key; }
	// The key of the last mission.
	const CString& GetLast() const { return m_Last; }
	void SetLast(const CString& key) { m_Last = key; }
	// The mission text picked or cancelled last.
	const CString& GetCurrent() const { return m_Current; }
	void SetCurrent(const CString& key) { m_Current = key; }

private:
	std::unique_ptr<CCountryMission> m_Active;
	CKyvDate m_LastCancel;
	CString m_Cancelled;
	CString m_Last;
	CString m_Current;
};
