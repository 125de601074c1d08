#pragma once
// CFrontEnd: the screen the game opens with (main menu, game setup, lobby). Until those
// screens exist it runs the application's sessions, polls the input devices, and
// draws every frame through the graphics object in the frame order of every screen:
// the lost-device check, a scene cleared to FRAME_CLEAR_COLOR, the 2D tree and the
// overlay, end and present; then it advances the timed objects and runs the hit test
// at the mouse. Its pictures are sprites of the 2D tree (FRONTEND types: the front end
// loads those types when it is entered): the background BACKGROUND_SPRITE scaled to
// cover the screen and, over it, the window MENU_WINDOW of the interface files (its
// box, texts, buttons, check box and edit box). Its button EXIT_BUTTON ends the game,
// SINGLE_BUTTON starts a new game on the playing screen; the other buttons log that their screen does not exist yet. Messages are not shown
// while it runs.
//
// The input events of a frame are collected as they come and handed, at the start of
// the next update, to the current GUI manager, which routes them to the object under
// the mouse or with the focus; the events no object took are dropped with the frame.
//
// With an application whose map is loaded, entering the front end builds the 3D map
// (once; the loading screens show) and every frame draws it behind the main menu in
// place of the background picture: the political map of the start date, seen by the
// application's map camera over the map's middle (or where settings.txt's
// "debug_map_camera" puts it), with the province under the mouse picked.

#include "core/list.h"
#include "ingame/kyvidler.h"
#include "gui/observers.h"
#include "platform/clock.h"
#include "platform/input.h"

#include <cstdint>
#include <memory>

class C2dObject;
class CCameraView;
class CGraphicalMap;
class CGraphics;
class CFixedWindow;
class CKyvApplication;

class CFrontEnd : public CKyvIdler
{
public:
	static constexpr uint32_t FRAME_CLEAR_COLOR = 0xFF203040u;
	static constexpr const char* BACKGROUND_SPRITE = "GFX_frontend_background";
	static constexpr const char* MENU_WINDOW = "mainmenu_panel";
	static constexpr const char* EXIT_BUTTON = "Exit";
	// Starts a new game of the first playable country on the playing screen.
	static constexpr const char* SINGLE_BUTTON = "mainmenu_single";

	// The application is not owned; null runs no sessions.
	explicit CFrontEnd(CKyvApplication* application = nullptr);
	~CFrontEnd() override;
	void Update() override;
	void Leave() override;
	void SetInputDevices(CMouse* mouse, CKeyboard* keyboard) override;
	// Keeps the event for the GUI's pass of the next update.
	void HandleInput(CInputEvent& event) override;
	int GetPendingEventCount() const { return m_Events.GetSize(); }

	// One frame on the graphics object (nothing while its device is lost).
	void DrawFrame(CGraphics& graphics);
	C2dObject* GetBackground() const { return m_pBackground; }
	// The main menu window (null until entered, or when no interface file defines it).
	CFixedWindow* GetMenu() const { return m_pMenu; }
	// The map's view (null without a map) and the province under the mouse (0: none).
	CCameraView* GetMapView() const { return m_pMapView.get(); }
	int GetPickedProvince() const { return m_PickedProvince; }
	// The front end's map shows every province known.
	bool IsFogShownClear() const override { return true; }

private:
	void Enter(CGraphics& graphics);
	void ReleaseBackground();
	void OnExit();
	void OnSinglePlayer();
	void OnMissingScreen(void* button);

	CKyvApplication* m_pApplication;
	// Hands the frame's events to the current GUI manager and forgets them.
	void RouteInput();

	CMouse* m_pMouse = nullptr;
	CKeyboard* m_pKeyboard = nullptr;
	CList<CInputEvent> m_Events;
	C2dObject* m_pBackground = nullptr;
	CFixedWindow* m_pMenu = nullptr;
	std::unique_ptr<CCameraView> m_pMapView;
	int m_PickedProvince = 0;
	void EnterMap(CGraphics& graphics);
	void DrawMap(CGraphics& graphics);
	// On a fixed frame time (the test runs' "--frame-time") the map's waves move by the
	// front end's frames, so that a frame shows the same waves on every run.
	void StartWaveClock(CGraphicalMap& map);
	CManualTimeSource m_WaveTime;
	std::unique_ptr<CClock> m_pWaveClock;
	double m_WaveStep = 0.0;
	void PickAt(float x, float y);
	CButtonObserverGlue<CFrontEnd> m_ExitGlue{this, &CFrontEnd::OnExit};
	CButtonObserverGlue<CFrontEnd> m_SingleGlue{this, &CFrontEnd::OnSinglePlayer};
	CButtonObserverGlue<CFrontEnd> m_MissingGlue{this, nullptr, nullptr, nullptr, nullptr,
	                                             nullptr, nullptr, &CFrontEnd::OnMissingScreen};
	bool m_Entered = false;
};
