/*
 * Runs the main menu screen: each Update advances the sessions, hands the queued input to the GUI
 * and then draws a frame. The first frame drawn on a usable device also builds the screen through
 * Enter, with the live map behind the menu or, when no map can be built, a background sprite.
 * ReleaseBackground undoes that setup for both Leave and the destructor, and clears m_Entered so
 * that a later frame builds everything anew.
 */
#include "ingame/frontend.h"

#include "application/kyvapplication.h"
#include "gamestate/mapcamera.h"
#include "graphics/cameraview.h"
#include "markers/graphicalmap.h"
#include "terrain/provincemanager.h"
#include "map/provincetemplate.h"
#include "terrain/provincegraphics.h"
#include "graphics/provinceobject.h"
#include "graphics/graphics.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/window.h"
#include "ingame/ingameidler.h"
#include "gui/windowtype.h"
#include "log/logstream.h"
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
	// Kept here as well as in the base, because RouteInput and DrawFrame read them directly.
	m_pMouse = mouse;
	m_pKeyboard = keyboard;
	CKyvIdler::SetInputDevices(mouse, keyboard);
}

void CFrontEnd::HandleInput(CInputEvent& event)
{
	// Only queued here; RouteInput delivers the whole batch once per Update.
	m_Events.AddTail(event);
}

void CFrontEnd::RouteInput()
{
	if (CGui* gui = GetCurrentGui())
		gui->HandleInput(m_pMouse, m_pKeyboard, m_Events);
	// Emptied even when there is no GUI, so that old events do not pile up or reach one made
	// later.
	m_Events.RemoveAll();
}

void CFrontEnd::ReleaseBackground()
{
	// The window and its gadgets belong to the GUI, which deletes them in its next
	// frame (or with itself).
	if (CGui::FindHolder(m_pMenu) != nullptr)
		m_pMenu->Remove();
	m_pMenu = nullptr;
	CGraphics* graphics = CGraphics::GetInstance();
	if (m_pBackground && graphics)
		graphics->RemoveObject(m_pBackground, false);
	m_pBackground = nullptr;
	m_pMapView.reset();
	if (m_pWaveClock)
		if (CGraphicalMap* map = GetGraphicalMap())
			map->GetProvinceManager().SetWaveClock(nullptr);
	// The province manager was given a raw pointer to this clock, so it is detached first, while
	// GetGraphicalMap can still return the map; the map pointer is cleared only afterwards.
	m_pWaveClock.reset();
	SetGraphicalMap(nullptr);
	m_Entered = false;
}

void CFrontEnd::OnExit()
{
	LOG_STREAM(LOG_SETUP) << "The player left the game from the main menu\n";
	if (m_pApplication)
		m_pApplication->PostQuit();
}

void CFrontEnd::OnSinglePlayer()
{
	if (m_pApplication == nullptr)
		return;
	LOG_STREAM(LOG_SETUP) << "A new game starts from the main menu\n";
	const SMenuGameOptions& options = m_pApplication->GetMenuGameOptions();
	SGameLaunch launch;
	launch.m_Seed = options.m_Seed;
	launch.m_NoAI = options.m_NoAI;
	CString error;
	// A null result means that no game screen was made: the reason is logged and the menu stays.
	if (CInGameIdler* screen = CInGameIdler::Launch(*m_pApplication, launch, options.m_FrameTime, error))
		screen->SetRunDays(options.m_Days);
	else
		LOG_STREAM(LOG_ERROR) << "The game could not start: " << error << "\n";
}

void CFrontEnd::OnMissingScreen(void* button)
{
	const auto* pressed = static_cast<TButton*>(button);
	LOG_STREAM(LOG_SETUP) << "The screen of the button \"" << (pressed ? pressed->GetTypeName() : CString())
	                      << "\" does not exist yet\n";
}

void CFrontEnd::Update()
{
	if (m_pApplication)
	{
		m_pApplication->UpdateSessions();
		// Asked for anew each frame, after the update, so the screen follows whatever session the
		// application now holds.
		SetSession(m_pApplication->GetSession());
	}
	CKyvIdler::Update();
	RouteInput();
	if (CGraphics* graphics = CGraphics::GetInstance())
		DrawFrame(*graphics);
}

void CFrontEnd::Enter(CGraphics& graphics)
{
	// Set before the work, so a menu window that cannot be made is not tried again every frame.
	m_Entered = true;
	// The front end's types replace those of the game screen.
	graphics.UnloadTypes(LOAD_TYPE_INGAME);
	graphics.LoadTypes(LOAD_TYPE_FRONTEND);
	const int width = graphics.GetResolution().first;
	const int height = graphics.GetResolution().second;
	EnterMap(graphics);
	// The map takes the background's place.
	if (!m_pMapView)
		m_pBackground = graphics.CreateSprite(BACKGROUND_SPRITE, nullptr, false, CString());
	if (m_pBackground)
	{
		// Scaled evenly until it covers the screen; what passes the bottom or the right
		// edge is cut off.
		const std::pair<int16_t, int16_t> size = m_pBackground->GetSize();
		// The size check keeps a zero out of the divisions. The larger ratio wins: a 1024x768
		// sprite on a 1920x1080 screen gets max(1.875, 1.40625) = 1.875.
		if (size.first > 0 && size.second > 0)
			m_pBackground->SetScale(std::max(static_cast<float>(width) / size.first,
			                                 static_cast<float>(height) / size.second));
		// Read again because the position needs the scaled height: 768 becomes 1440 in that
		// example, giving y = 1080 - 1440 = -360.
		const std::pair<int16_t, int16_t> scaled = m_pBackground->GetSize();
		// Its bottom-left corner at the screen's: the top-left at y = height - h.
		m_pBackground->SetScreenPosition({0, height - scaled.second});
	}
	// The main menu from the interface files, in the middle of the screen.
	CGui* gui = GetCurrentGui();
	m_pMenu = gui ? dynamic_cast<CFixedWindow*>(gui->CreateWindow(MENU_WINDOW)) : nullptr;
	if (!m_pMenu)
		return;
	m_pMenu->Show();
	for (const CString& name : m_pMenu->GetWindowType()->GetNames(CWindowType::LIST_GUI_BUTTON))
		if (TButton* button = m_pMenu->GetButton(name))
		{
			// A button with any other name only logs its type name when pressed, so a new menu
			// entry needs its own branch here.
			if (name == EXIT_BUTTON)
				button->Attach(&m_ExitGlue);
			else if (name == SINGLE_BUTTON)
				button->Attach(&m_SingleGlue);
			else
				button->Attach(&m_MissingGlue);
		}
}

void CFrontEnd::DrawFrame(CGraphics& graphics)
{
	// A lost device skips the whole frame, Enter included, so no sprites or windows are created on
	// it.
	if (!graphics.HandleLostDevice())
		return;
	if (!m_Entered)
		Enter(graphics);
	graphics.BeginScene(false);
	graphics.GetDevice()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, FRAME_CLEAR_COLOR,
	                            1.0f, 0);
	// The map goes first so that the menu's 2D objects lie over it.
	DrawMap(graphics);
	graphics.Render2d(false);
	graphics.Render2dOverlay(false);
	graphics.EndScene();
	graphics.Present();
	graphics.UpdateTimedObjects();
	if (m_pMouse)
	{
		const SScreenPoint point = m_pMouse->GetPosition();
		graphics.HitTest(static_cast<float>(point.x), static_cast<float>(point.y));
		PickAt(static_cast<float>(point.x), static_cast<float>(point.y));
	}
	else
		graphics.HitTest(-1.0f, -1.0f);
}

void CFrontEnd::EnterMap(CGraphics& graphics)
{
	// On failure m_pMapView stays null, which Enter takes as the sign to create the background
	// sprite, and DrawMap and PickAt as nothing to do.
	if (!m_pApplication || !m_pApplication->BuildGraphicalMap())
		return;
	CGraphicalMap* map = m_pApplication->GetGraphicalMap();
	CMapCamera* camera = m_pApplication->GetMapView();
	const int width = graphics.GetResolution().first;
	const int height = graphics.GetResolution().second;
	m_pMapView = std::make_unique<CCameraView>(static_cast<uint32_t>(width), static_cast<uint32_t>(height));
	m_pMapView->CopyCamera(*camera);
	m_pMapView->UpdateFrustum();
	SetGraphicalMap(map);
	map->SetCamera(camera);
	map->RefreshCapitalsAndDepots();
	map->SetCameraView(m_pMapView.get());
	m_pApplication->ApplyMapMode();
	StartWaveClock(*map);
}

void CFrontEnd::StartWaveClock(CGraphicalMap& map)
{
	m_WaveStep = m_pApplication->GetMenuGameOptions().m_FrameTime;
	// Without a positive frame time no clock is made and the province manager keeps the one it
	// has.
	if (m_WaveStep <= 0.0)
		return;
	// The clock reads m_WaveTime, which moves only when DrawMap advances it: with a step of 0.05,
	// 20 frames add 1.0 however long they took to draw.
	m_pWaveClock = std::make_unique<CMonotonicClock>(&m_WaveTime);
	m_pWaveClock->Start();
	map.GetProvinceManager().SetWaveClock(m_pWaveClock.get());
}

void CFrontEnd::DrawMap(CGraphics& graphics)
{
	CGraphicalMap* map = GetGraphicalMap();
	CMapCamera* camera = m_pApplication ? m_pApplication->GetMapView() : nullptr;
	if (!map || !camera || !m_pMapView)
		return;
	(void)graphics;
	if (m_pWaveClock)
		m_WaveTime.Advance(m_WaveStep);
	// The view looks through the map camera, which the map draws relative to.
	m_pMapView->CopyCamera(*camera);
	// Follows the copy, since the frustum has to match the camera position of this frame.
	m_pMapView->UpdateFrustum();
	map->Update(*camera, *m_pMapView);
	map->DrawTerrain(*camera, *m_pMapView);
	map->DrawMarkers(*camera, *m_pMapView);
}

void CFrontEnd::PickAt(float x, float y)
{
	CGraphicalMap* map = GetGraphicalMap();
	if (!map || !m_pMapView)
		return;
	const CProvinceGraphics* record = map->PickProvince(x, y, *m_pMapView);
	// 0 stands for no province under the mouse.
	const int picked = record && record->GetTemplate() ? record->GetTemplate()->GetId() : 0;
	// Logged only on a change: picks of 12, 12 and 0 after a 0 write two lines, not three.
	if (picked != m_PickedProvince)
		LOG_STREAM(LOG_SETUP) << "Province under the mouse: " << picked << "\n";
	m_PickedProvince = picked;
}
