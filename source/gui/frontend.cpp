#include "gui/frontend.h"

#include "gamestate/kyvapplication.h"
#include "messages/messagehandler.h"

CFrontEnd::CFrontEnd(CKyvApplication* application) : m_pApplication(application)
{
	GetMessageHandler()->DisablePopups();
}

void CFrontEnd::Update()
{
	if (m_pApplication)
	{
		m_pApplication->UpdateSessions();
		SetSession(m_pApplication->GetSession());
	}
	CKyvIdler::Update();
}
