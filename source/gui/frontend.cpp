/*
 * Runs the opening screen one Update at a time: sessions first, then the base idler, then the
 * input gathered since the last update, and last a drawn frame. The sprites are made by Enter on
 * the first frame that has a usable device, not in the constructor. ReleaseBackground drops them
 * on Leave and on destruction and clears m_Entered, so a later frame builds them again.
 */
#include "gui/frontend.h"

#include "gamestate/kyvapplication.h"
#include "graphics/graphics.h"
#include "gui/gui.h"
#include "messages/messagehandler.h"
#include "objects/object2d.h"
#include "platform/input.h"

#include <algorithm>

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
	// Kept here as well as in the base, because RouteInput and DrawFrame read them.
	m_pMouse = mouse;
	m_pKeyboard = keyboard;
	CKyvIdler::SetInputDevices(mouse, keyboard);
}

void CFrontEnd::HandleInput(CInputEvent& event)
{
	// Only queued here; RouteInput passes the events on in order of arrival during the next
	// Update.
	m_Events.AddTail(event);
}

void CFrontEnd::RouteInput()
{
	if (CGui* gui = GetCurrentGui())
		gui->HandleInput(m_pMouse, m_pKeyboard, m_Events);
	// Emptied even without a GUI, so that old events are not replayed to one that appears later.
	m_Events.RemoveAll();
}

void CFrontEnd::ReleaseBackground()
{
	CGraphics* graphics = CGraphics::GetInstance();
	for (C2dObject*& button : m_pButtons)
	{
		// Without a graphics object the pointers are just dropped. Nulling them makes a second
		// call harmless, as when Leave is followed by the destructor.
		if (button && graphics)
			graphics->RemoveObject(button, false);
		button = nullptr;
	}
	for (C2dObject** picture : {&m_pBox, &m_pBackground})
	{
		if (*picture && graphics)
			graphics->RemoveObject(*picture, false);
		*picture = nullptr;
	}
	m_Entered = false;
}

void CFrontEnd::Update()
{
	if (m_pApplication)
	{
		m_pApplication->UpdateSessions();
		// Fetched again after UpdateSessions, so the base update works with the application's
		// current session.
		SetSession(m_pApplication->GetSession());
	}
	CKyvIdler::Update();
	RouteInput();
	if (CGraphics* graphics = CGraphics::GetInstance())
		DrawFrame(*graphics);
}

void CFrontEnd::Enter(CGraphics& graphics)
{
	// Set at the start, so a sprite that cannot be created is not tried again on each frame.
	m_Entered = true;
	// The front end's types replace those of the game screen.
	graphics.UnloadTypes(LOAD_TYPE_INGAME);
	// The types must be loaded before the CreateSprite calls below, which ask for sprites by name.
	graphics.LoadTypes(LOAD_TYPE_FRONTEND);
	const int width = graphics.GetResolution().first;
	const int height = graphics.GetResolution().second;
	m_pBackground = graphics.CreateSprite(BACKGROUND_SPRITE, nullptr, false, CString());
	if (m_pBackground)
	{
		// Scaled evenly until it covers the screen; what passes the bottom or the right
		// edge is cut off.
		const std::pair<int16_t, int16_t> size = m_pBackground->GetSize();
		// The larger ratio wins. A 1024x768 picture on a 1280x720 screen gives 1.25 and 0.9375, so
		// 1.25 makes it 1280x960. The test keeps zero sizes out of the divisions.
		if (size.first > 0 && size.second > 0)
			m_pBackground->SetScale(std::max(static_cast<float>(width) / size.first,
			                                 static_cast<float>(height) / size.second));
		const std::pair<int16_t, int16_t> scaled = m_pBackground->GetSize();
		// Its bottom-left corner at the screen's: the top-left at y = height - h.
		m_pBackground->SetScreenPosition({0, height - scaled.second});
	}
	m_pBox = graphics.CreateSprite(BOX_SPRITE, nullptr, false, CString());
	// Stands in for a missing box sprite: a centred area of 320x160, so the buttons still get a
	// place.
	int boxLeft = width / 2 - 160;
	int boxTop = height / 2 - 80;
	if (m_pBox)
	{
		const std::pair<int16_t, int16_t> box = m_pBox->GetSize();
		boxLeft = (width - box.first) / 2;
		boxTop = (height - box.second) / 2;
		m_pBox->SetScreenPosition({boxLeft, boxTop});
	}
	// The four states of the button, left to right: up, down, over, disable.
	for (int i = 0; i < BUTTON_COUNT; ++i)
	{
		C2dObject* button = graphics.CreateSprite(BUTTON_SPRITE, nullptr, false, CString());
		m_pButtons[i] = button;
		if (!button)
			continue;
		// States count from 1, so button 0 shows state 1. Buttons 100 wide would start at 16 and
		// 124 from the box's left edge.
		button->SetState(i + 1);
		const std::pair<int16_t, int16_t> size = button->GetSize();
		button->SetScreenPosition({boxLeft + 16 + i * (size.first + 8), boxTop + 48});
	}
}

void CFrontEnd::DrawFrame(CGraphics& graphics)
{
	// Returning before Enter means no sprites are created while the device is lost; timed objects
	// and hit testing wait too.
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
