#pragma once
// CBackEndIdler: the end-of-game screen, which a player also watches from once the
// player's country owns no province any more (the playing screen switches to it). Its
// window "back_end" shows the player's country, the three factions "allies", "axis" and
// "comintern" with their members, the victory conditions each has chosen (the reached
// ones with their dates), each faction's share of the total progress, and one line that
// names the outcome: a world order, a strategic, operational or tactical victory or
// defeat, or a stalemate. A victory or a defeat tune plays when the master volume is on.
// Its button "Exit" puts the game back to a fresh start and returns to the front end.
//
// Every frame it runs the application's sessions, hands the frame's input to the GUI
// and draws a frame cleared to FRAME_CLEAR_COLOR, the screen's 3D scene (its object
// group, seen through its own camera view over the whole screen, made at the first
// entry) and the 2D tree over it (nothing while the device is lost). Like every screen
// that can show the map it keeps a map camera of its own, and a clock.

#include "core/list.h"
#include "core/string.h"
#include "gui/objectgroup.h"
#include "gui/observers.h"
#include "ingame/kyvidler.h"
#include "platform/input.h"

#include <array>
#include <cstdint>
#include <memory>

class CCountry;
class CFaction;
class CFixedWindow;
class CCameraView;
class CClock;
class CKyvApplication;
class CKyvGraphics;
class CMapCamera;

class CBackEndIdler : public CKyvIdler
{
public:
	static constexpr uint32_t FRAME_CLEAR_COLOR = 0xFF808080u;
	static constexpr const char* WINDOW = "back_end";
	static constexpr const char* EXIT_BUTTON = "Exit";
	static constexpr const char* VICTORY_TUNE = "music\\victorymarchtolvo.mp3";
	static constexpr const char* DEFEAT_TUNE = "music\\diesiraeintro.mp3";
	// The factions in the order the screen shows them.
	static constexpr std::array<const char*, 3> FACTIONS = {"allies", "axis", "comintern"};
	// The screen's camera view: a perspective over the whole screen, looking from the
	// eye at the origin with z up.
	static constexpr float VIEW_FIELD_OF_VIEW = 0.785f;
	static constexpr float VIEW_NEAR_PLANE = 8.0f;
	static constexpr float VIEW_FAR_PLANE = 250.0f;
	static constexpr float VIEW_EYE_Z = -3.0f;

	// None of them is owned; each may be null. The screen becomes the game state's and
	// the map's screen.
	CBackEndIdler(CKyvGui* gui, CKyvGraphics* graphics, CKyvApplication* application);
	~CBackEndIdler() override;

	void Enter() override;
	void Leave() override {}
	void Update() override;
	void SetInputDevices(CMouse* mouse, CKeyboard* keyboard) override;
	// Keeps the event for the GUI's pass of the next update.
	void HandleInput(CInputEvent& event) override;
	CKyvGraphics* GetGraphics() const override { return m_pGraphics; }
	CKyvApplication* GetApplication() const override { return m_pApplication; }
	// The camera view the first entry made (the screen's own); null before, or without
	// graphics.
	CCameraView* GetCameraView() const override { return m_pCameraView.get(); }
	// The root of the screen's 3D objects, drawn through the camera view.
	CObjectGroup& GetObjectGroup() { return m_ObjectGroup; }
	// The screen's own map camera (null without graphics) and clock, started when the
	// screen is made.
	CMapCamera* GetCamera() const override { return m_pMapCamera.get(); }
	CClock* GetClock() const override { return m_pClock.get(); }
	// The session goes to the application, which owns it; without one (tests) the screen
	// keeps the session it was given by a reset.
	void SetSession(CSession* session) override;
	int GetDrawnFrames() const { return m_DrawnFrames; }

	// How a game ended. Each faction brings its reached victory conditions and its
	// progress (whole points); needed is the number of conditions that wins. A faction
	// the data lack is not present: it counts as nothing reached and no progress, and
	// cannot win.
	struct SStanding
	{
		int reached = 0;
		int progress = 0;
		bool present = true;
	};
	enum EOutcome
	{
		OUTCOME_WORLD_ORDER = 0,
		OUTCOME_STRATEGIC = 1,
		OUTCOME_OPERATIONAL = 2,
		OUTCOME_TACTICAL = 3,
		OUTCOME_STALEMATE = 4,
	};
	struct SOutcome
	{
		int level = OUTCOME_STALEMATE;
		// The index of the winning faction; -1 at a stalemate.
		int winner = -1;
	};
	// A faction ahead of both others in reached conditions and with at least the needed
	// number wins at level 0 (a world order) when its progress passes the other two
	// together, else at level 1; otherwise a faction ahead of both in progress reaches
	// level 2 when its progress passes the other two together, else level 3 when it is
	// also ahead in conditions. The lowest level reached is the outcome.
	static SOutcome ComputeOutcome(const std::array<SStanding, 3>& standings, int needed);
	// The outcome line: with a world order the winner's ideology group's name before
	// the text; the player's own faction's win is a victory, another faction's a defeat
	// (seen from no faction: the winner's name and the victory text).
	static CString ComposeResult(const SOutcome& outcome, const std::array<const CFaction*, 3>& factions,
	                             const CFaction* playerFaction);

	// The factions "allies", "axis" and "comintern" of the data, in that order; null for
	// one the data lack.
	static std::array<const CFaction*, 3> FindFactions();
	// Fills the window (once entered) with these factions and the outcome: a null faction
	// is skipped, its gadgets hidden, and takes no part in the outcome.
	void ShowStandings(const std::array<const CFaction*, 3>& factions);

	// What the last entry showed (null window before the entry, or when the interface
	// files lack it).
	CFixedWindow* GetWindow() const { return m_pWindow; }
	const SOutcome& GetOutcome() const { return m_Outcome; }
	const CString& GetResultText() const { return m_Result; }
	// The tune the entry chose (empty with the master volume off).
	const CString& GetTune() const { return m_Tune; }

	// The click of "Exit": at the end of the frame's input the game is put back to a
	// fresh start, the GUI's windows go and the front end takes over.
	void OnExit();
	bool IsExitRequested() const { return m_ExitRequested; }

protected:
	// The window goes with the others.
	void CloseAllWindows() override;

private:
	// The way every screen leaves a game for the main menu (ReturnToFrontEnd).
	void LeaveForFrontEnd();
	void RouteInput();
	// The first entry's camera view over the whole screen, with the object group in it.
	void MakeCameraView();

	CKyvGraphics* m_pGraphics;
	CKyvApplication* m_pApplication;
	std::unique_ptr<CSession> m_pOwnSession;
	CMouse* m_pMouse = nullptr;
	CKeyboard* m_pKeyboard = nullptr;
	CList<CInputEvent> m_Events;
	CObjectGroup m_ObjectGroup;
	std::unique_ptr<CCameraView> m_pCameraView;
	std::unique_ptr<CMapCamera> m_pMapCamera;
	std::unique_ptr<CClock> m_pClock;
	CFixedWindow* m_pWindow = nullptr;
	SOutcome m_Outcome;
	CString m_Result;
	CString m_Tune;
	int m_DrawnFrames = 0;
	bool m_ExitRequested = false;
	CButtonObserverGlue<CBackEndIdler> m_ExitGlue{this, &CBackEndIdler::OnExit};
};
