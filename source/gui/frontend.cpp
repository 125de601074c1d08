#include "gui/frontend.h"

#include "gamestate/kyvapplication.h"
#include "graphics/graphics.h"
#include "gui/gui.h"
#include "messages/messagehandler.h"
#include "objects/object2d.h"
#include "platform/input.h"

CFrontEnd::CFrontEnd(CKyvApplication* application) : m_pApplication(application)
{
	GetMessageHandler()->DisablePopups();
}

CFrontEnd::~CFrontEnd()
{
	ReleaseBackground();
}

void CFrontEnd::Leave()
{
	ReleaseBackground();
	CKyvIdler::Leave();
}

void CFrontEnd::SetInputDevices(CMouse* mouse, CKeyboard* keyboard)
{
	m_pMouse = mouse;
	m_pKeyboard = keyboard;
	CKyvIdler::SetInputDevices(mouse, keyboard);
}

void CFrontEnd::HandleInput(CInputEvent& event)
{
	m_Events.AddTail(event);
}

void CFrontEnd::RouteInput()
{
	if (CGui* gui = GetCurrentGui())
		gui->HandleInput(m_pMouse, m_pKeyboard, m_Events);
	m_Events.RemoveAll();
}

void CFrontEnd::ReleaseBackground()
{
	if (m_pBackground && CGraphics::GetInstance())
		CGraphics::GetInstance()->RemoveObject(m_pBackground, false);
	m_pBackground = nullptr;
	m_Entered = false;
}

void CFrontEnd::Update()
{
	if (m_pApplication)
	{
		m_pApplication->UpdateSessions();
		SetSession(m_pApplication->GetSession());
	}
	CKyvIdler::Update();
	RouteInput();
	if (CGraphics* graphics = CGraphics::GetInstance())
		DrawFrame(*graphics);
}

void CFrontEnd::Enter(CGraphics& graphics)
{
	m_Entered = true;
	// The front end's types replace those of the game screen.
	graphics.UnloadTypes(LOAD_TYPE_INGAME);
	graphics.LoadTypes(LOAD_TYPE_FRONTEND);
	m_pBackground = graphics.CreateSprite(BACKGROUND_SPRITE, nullptr, false, CString());
	if (m_pBackground)
	{
		// Stretched over the screen, whatever the picture's size.
		m_pBackground->SetPosition(0.0f, 0.0f);
		m_pBackground->SetSize(static_cast<float>(graphics.GetResolution().first),
		                       static_cast<float>(graphics.GetResolution().second));
	}
}

void CFrontEnd::DrawFrame(CGraphics& graphics)
{
	if (!graphics.HandleLostDevice())
		return;
	if (!m_Entered)
		Enter(graphics);
	graphics.BeginScene(false);
	graphics.GetDevice()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, FRAME_CLEAR_COLOR,
	                            1.0f, 0);
	graphics.Render2d(false);
	graphics.Render2dOverlay(false);
	graphics.EndScene();
	graphics.Present();
	graphics.UpdateTimedObjects();
	if (m_pMouse)
	{
		const SScreenPoint point = m_pMouse->GetPosition();
		graphics.HitTest(static_cast<float>(point.x), static_cast<float>(point.y));
	}
	else
		graphics.HitTest(-1.0f, -1.0f);
}
