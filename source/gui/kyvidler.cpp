/*
 * Runs a screen's per-frame work: the pause countdown advances first, then the input devices
 * update, then the owned windows, and a window whose Update answers false is deleted. A request
 * dialog stands in two lists, owned by m_Updateables and merely pointed to by m_Requests, so
 * closing one has to change both. Pause and autosave are small state machines that requests set
 * and later frames move on.
 */
#include "gui/kyvidler.h"

#include "country/countrytag.h"
#include "frontend/bookmark.h"

#include "messages/message.h"
#include "net/command.h"
#include "net/session.h"
#include "platform/input.h"
#include "platform/systeminterface.h"
#include "terrain/provincemanager.h"

#include <algorithm>

CUpdateable::~CUpdateable() = default;

CKyvIdler::CKyvIdler() = default;
CKyvIdler::~CKyvIdler()
{
	// The windows first: an event window takes its event off the shown list as it goes.
	m_Updateables.clear();
}

void CKyvIdler::Update()
{
	// The pause countdown runs in real time, frame by frame.
	const double now = GetClockTime();
	// The time starts at -1, so the first frame only records the clock and takes nothing off the
	// countdown.
	if (m_LastFrameTime >= 0.0)
		m_Pause.AddSeconds(now - m_LastFrameTime);
	m_LastFrameTime = now;
	if (m_pMouse)
		m_pMouse->Update();
	if (m_pKeyboard)
		m_pKeyboard->Update();
	// A window may add another while it updates, so the walk goes by index.
	for (size_t i = 0; i < m_Updateables.size();)
	{
		if (m_Updateables[i]->Update())
			++i;
		else
		{
			const CUpdateable* closed = m_Updateables[i].get();
			// The request holds a bare pointer, so it goes before the erase below deletes the
			// dialog. The index then stays put, because the next window moves into this slot.
			std::erase_if(m_Requests, [closed](const SRequest& request) { return request.m_pDialog == closed; });
			m_Updateables.erase(m_Updateables.begin() + static_cast<std::ptrdiff_t>(i));
		}
	}
}

void CKyvIdler::SetInputDevices(CMouse* mouse, CKeyboard* keyboard)
{
	m_pMouse = mouse;
	m_pKeyboard = keyboard;
}

void CKyvIdler::AddUpdateable(CUpdateable* updateable)
{
	if (updateable)
		m_Updateables.emplace_back(updateable);
}

bool CKyvIdler::IsEventShown(int eventNumber) const
{
	return std::find(m_ShownEvents.begin(), m_ShownEvents.end(), eventNumber) != m_ShownEvents.end();
}

void CKyvIdler::AddShownEvent(int eventNumber)
{
	if (!IsEventShown(eventNumber))
		m_ShownEvents.push_back(eventNumber);
}

void CKyvIdler::RemoveShownEvent(int eventNumber)
{
	std::erase(m_ShownEvents, eventNumber);
}

void CKyvIdler::PostCommand(CCommand* command)
{
	if (m_pSession)
		m_pSession->PostCommand(command);
	else
		delete command;
}

void CKyvIdler::AddRequestDialog(CUpdateable* dialog, int kind, const CCountryTag& from)
{
	if (!dialog)
		return;
	m_Requests.push_back({kind, from.GetIndex(), dialog});
	AddUpdateable(dialog);
}

void CKyvIdler::AddMessageToLog(CMessage* message)
{
	if (!message)
		return;
	m_MessageLog.emplace_back(message);
	while (static_cast<int>(m_MessageLog.size()) > MESSAGE_LOG_LIMIT)
		m_MessageLog.pop_front();
}

// A fresh pause starts at 30 seconds whatever countdown is passed. If A pauses, B's unforced
// request at countdown 12 changes nothing, while A's own resumes; at 0 anyone's does.
void CPauseState::Request(bool forced, const CString& name, int countdown)
{
	if (!m_Paused)
	{
		m_Pauser = name;
		m_Countdown = COUNTDOWN_SECONDS;
		m_Seconds = 0.0;
	}
	else if (countdown >= 0)
		m_Countdown = countdown;
	if (!m_Forced)
	{
		if (forced)
		{
			m_Forced = true;
			m_Paused = true;
		}
		else if (!m_Paused)
			m_Paused = true;
		else if (m_Countdown == 0 || name == m_Pauser)
			Resume();
		return;
	}
	// Under a forced pause only another forced request counts: it resumes the game and lifts the
	// flag.
	if (!forced)
		return;
	if (m_Paused)
	{
		Resume();
		m_Forced = false;
	}
	else
		m_Paused = true;
}

void CPauseState::Resume()
{
	m_Paused = false;
	m_Resumed = true;
}

void CPauseState::AddSeconds(double seconds)
{
	if (!m_Paused || m_Countdown <= 0 || seconds <= 0.0)
		return;
	m_Seconds += seconds;
	// The fraction carries over: two frames of 0.6 seconds take one second off and leave about
	// 0.2.
	while (m_Seconds >= 1.0 && m_Countdown > 0)
	{
		m_Seconds -= 1.0;
		--m_Countdown;
	}
}

bool CKyvIdler::TakeAutosaveStep(bool writesSaves)
{
	if (!m_AutosaveRequested)
		return false;
	if (!m_AutosaveArmed)
	{
		m_AutosaveArmed = true;
		return false;
	}
	// A machine that writes no saves stays armed here until the request is withdrawn.
	if (!writesSaves)
		return false;
	m_AutosaveRequested = false;
	m_AutosaveArmed = false;
	return true;
}

void CKyvIdler::SelectBookmark(const CBookmark& bookmark)
{
	m_SelectedBookmark = bookmark.GetName().GetStdString();
}

const std::vector<int>& CKyvIdler::GetTheatreEditList() const
{
	// Static, so the returned reference outlives the call.
	static const std::vector<int> none;
	return none;
}

CString CKyvIdler::GetStatisticsText() const
{
	return CString("  Quads rendered:      ") + CString(CProvinceManager::GetQuadsRendered());
}
