#include "gui/kyvidler.h"

#include "country/countrytag.h"

#include "messages/message.h"
#include "net/command.h"
#include "net/session.h"
#include "platform/input.h"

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
