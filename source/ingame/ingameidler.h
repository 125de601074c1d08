#pragma once
// CInGameIdler: the playing screen. Its construction starts the game on the game-start
// routine (gamestate/gamestart.h) the headless run uses, with the session, the players
// and the computer players set up as that run sets them up; its entry step loads the
// in-game graphics, runs the new game's first hours and builds the screen's windows. Every
// frame it advances the game clock by the frame's time unless game time is frozen, gives
// the computer players their slice, takes the map's keys and draws the frame. Each step
// of the start writes its time to the timing log ("kyvidler" lines).
//
// Game time is frozen after the entry step: the pause key (or Pause, space) starts it.
// In a frame that sees the graphics device reset, and for nine frames after, no time
// is counted and all input is dropped.
//
// The map takes the input no window took (mapinput.cpp): a left click selects the unit
// under the mouse, a left drag selects the player's units in its box, Ctrl with a digit
// stores the selected units as a control group and the digit alone recalls it (twice:
// centres on it), a right click orders the selection into the province under the mouse,
// Escape clears the selection. The map camera scrolls with the arrow keys and the
// screen's edges and zooms with the wheel; Home centres on the capital, Alt+Enter
// switches between full screen and a window.

#include "graphics/graphics.h"
#include "graphics/linedrawer.h"
#include "gui/objectgroup.h"
#include "gui/observers.h"
#include "ingame/ingamechat.h"
#include "ingame/kyvidler.h"
#include "core/color.h"
#include "core/id.h"
#include "core/list.h"
#include "map/selectable.h"
#include "net/textbuffer.h"
#include "militaryviews/oobbrowser.h"
#include "militaryviews/reorganisationpanel.h"
#include "militaryviews/brigadeview.h"
#include "militaryviews/combatview.h"
#include "militaryviews/airordersview.h"
#include "militaryviews/sidemenu.h"
#include "militaryviews/singleunitpanel.h"
#include "militaryviews/unitpanelentry.h"
#include "panels/countryview.h"
#include "panels/provinceview.h"
#include "panels/topbar.h"
#include "platform/clock.h"
#include "platform/input.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CButton;
class TButton;
class CChatBuffer;
class CChatMessage;
class CCountryChatMessage;
class CCheckBox;
class CDeployment;
class CAlertManager;
class CProjectionObject;
class CBackEndIdler;
class CFrontEnd;
class CFrontManager;
class CGraphicalMap;
class CUnitGraphics;
class CUnitView;
class CLineHierarchy;
class CMessageSettingWindow;
class CMessageListboxItem;
class CEditBox;
class CCheckBox;
class CGuiListbox;
class CMessage;
class COutLiner;
class CMessageType;
class CMultiplayerHandler;
class CKyvGraphics;
class CKyvGui;
class CKyvApplication;
class C2dObject;
class CCameraView;
class CGuiObject;
class CInstantTextBox;
class CSession;
struct CSessionParameters;
class CStatisticsLedger;

// How a game on this machine starts: a new game of the country tag (empty: the first
// playable one), or the save at m_LoadPath; the seed of every generator; whether the
// computer plays the other countries.
struct SGameLaunch
{
	CString m_Tag;
	CString m_LoadPath;
	int m_Seed = 1;
	bool m_NoAI = false;
	// A new game started as a tutorial: the game state's tutorial flag is set before its
	// first hours run, which then skip the weather's settling.
	bool m_Tutorial = false;
	// A game over the network: the session's parameters (hosting or joining; not owned)
	// and how the session connects, taking the host's game state when it joins. Null: a
	// game alone. The host's computer players play every country no player plays; a
	// joining machine runs none of its own.
	const CSessionParameters* m_pNetwork = nullptr;
	std::function<bool(CSession&, const CSessionParameters&)> m_Connect;
};

class CInGameIdler : public CKyvIdler,
                     public COOBBrowserHost,
                     public CLostDeviceInterface,
                     public CTopBarHost,
                     public CProvinceViewHost,
                     public CAirOrdersViewHost,
                     public CSingleUnitPanelHost,
                     public CBrigadeViewHost,
                     public CCombatViewHost
{
public:
	// The frames that count no time after a device reset, the frame of the reset included.
	static constexpr int RESET_FRAMES = 10;
	// A left drag over at least this many map pixels selects with a box, not a click;
	// the box takes units this far beyond its sides.
	static constexpr int DRAG_DISTANCE = 2;
	static constexpr int CONTROL_GROUPS = 10;
	// The game date in hours at which the minimap overlay shows frame 0.
	static constexpr int OVERLAY_HOUR_BASE = 43800000;

	// Starts the game. The graphics, the GUI and the application are not owned; each may
	// be null (the tests' screen without a window). Without an application the idler keeps
	// the session itself. IsStarted tells whether the game could start, GetStartError why not.
	CInGameIdler(CKyvGraphics* graphics, CKyvGui* gui, CKyvApplication* application, bool multiplayer,
	             const SGameLaunch& launch);
	~CInGameIdler() override;

	// The playing screen of a game on this machine, made the application's next screen;
	// null, with the reason in error, when the game cannot start. frameTime: see
	// SetFixedFrameTime.
	static CInGameIdler* Launch(CKyvApplication& application, const SGameLaunch& launch, double frameTime,
	                            CString& error);

	bool IsStarted() const { return m_Started; }

	// The music files of the folder the screen plays when the music list picks no song:
	// every ".mp3", ".ogg" and ".wav" file but the intro, title and victory tracks (their
	// names compared exactly, letter case included), each as "music\" and its name,
	// sorted by name. A missing folder gives none, without a message.
	static std::vector<CString> ListMusicFiles(const CString& folder);
	// The interface file the ledger's windows are read from.
	static constexpr const char* LEDGER_GUI_FILE = "interface\\ledger.gui";
	// The intro, title and victory tracks; the end-of-game screen's victory tune
	// ("victorymarchtolvo.mp3") is left out as the older victory track's name is.
	static constexpr const char* EXCLUDED_MUSIC[4] = {"diesiraeintro.mp3", "titletheme_zorv.mp3",
	                                                  "victorymarchverdi.mp3", "victorymarchtolvo.mp3"};
	// The playlist the constructor collected from "music".
	const std::vector<CString>& GetMusicPlaylist() const { return m_MusicPlaylist; }
	const CString& GetStartError() const { return m_StartError; }
	// The units' graphics owner: their figures and counters on this screen's map.
	CUnitGraphics& GetUnitGraphics() const { return *m_pUnitGraphics; }

	// The map a screen without an application draws (benchmarks, tests), seen by the
	// camera; neither is owned. Set before the entry step.
	void SetMap(CGraphicalMap* map, CMapCamera* camera)
	{
		m_pOwnMap = map;
		m_pOwnCamera = camera;
	}

	// Every frame from then on counts this many seconds of the idler's clock, whatever
	// the real time (0: real time). For test runs; set before the entry step.
	void SetFixedFrameTime(double seconds) { m_FixedFrameTime = seconds; }
	// The game runs this many days from the date it is entered on, then the program ends
	// with the hour's computer players done and their commands carried out, where a
	// headless run of as many days ends (-1: no end). For test runs; set before the entry
	// step.
	void SetRunDays(int days) { m_RunDays = days; }

	// CIdler.
	void Enter() override;
	void Leave() override;
	void Update() override;
	// Keeps the event for this frame's input pass.
	void HandleInput(CInputEvent& event) override;

	// The interface's in-game forms.
	CSession* GetSession() const override;
	void SetSession(CSession* session) override;
	CKyvGraphics* GetGraphics() const override { return m_pGraphics; }
	CKyvApplication* GetApplication() const override { return m_pApplication; }
	CClock* GetClock() const override { return m_pClock.get(); }
	// The application's map camera (the screen's own without an application; null
	// without graphics).
	CMapCamera* GetCamera() const override;
	CCameraView* GetCameraView() const override { return m_pMapView.get(); }
	// The screen's own 3D objects on the map (labels and markers it makes itself, beside
	// the graphical map's): every drawn frame draws them through the map's view after the
	// map's markers, their world transforms follow the group's on every frame, drawn or
	// not, and they live as long as the screen.
	CObjectGroup& GetObjectGroup() { return m_Objects3d; }
	// A new object of the named object type, shown, in the screen's group (owned by it);
	// null, logged by the graphics, for an unknown type or without graphics.
	CGraphicalObject* CreateMapObject(const CString& typeName);
	void CenterOnProvince(CProvince* province) override;
	bool OnNewHour() override;
	// The air and naval modes' icons follow the day's combats.
	bool OnNewDay() override;
	bool OnNewMonth() override { return true; }
	bool OnNewYear() override { return true; }
	bool IsGameRunning() const override { return true; }
	// The players are all in once the in-game lobby has finished; without a lobby (a
	// game started from the front end has none) nobody is waited for.
	bool IsLobbyReady() const override { return true; }
	void StartGameTime() override
	{
		m_GameTimeFrozen = false;
		m_GameTimeStarted = true;
	}
	bool HasGameTimeStarted() const override { return m_GameTimeStarted; }
	bool IsGameTimeFrozen() const override { return m_GameTimeFrozen; }
	// A pause request of the command stream (CPauseGame, on every machine): judged against
	// whether game time stands still now. A plain request freezes running time, or starts
	// frozen time unless another player paused less than 30 seconds ago by the host's
	// countdown; a forced request freezes time, or lifts a forced pause; a plain request
	// never lifts a forced pause.
	void SetPauseText(bool forced, const CString& name, int countdown = -1) override;
	int GetMapMode() const override { return m_MapMode; }
	// A unit joining the selection gets its row in the next frame's UpdateUnitPanels; one
	// leaving it (Deselect, ClearSelection) loses its row at once, so that a row never
	// outlives the selection of its unit.
	void AddToSelection(CSelectable* object) override;
	void Deselect(CSelectable* object) override;
	void ClearSelection() override;
	// The selection's queues, applied by ApplySelectionQueues in the next frame: first
	// every queued object still selected leaves the selection, then every object of the
	// select queue joins it. A null object queues every object selected now; a unit
	// queued is looked up again by its id, so that one gone meanwhile is passed over.
	void QueueDeselect(CSelectable* object) override;
	void StoreSelection(CSelectable* object) override;
	void ApplySelectionQueues();
	bool IsArmySelected() const override;
	// While the left button is down on the map: what lies under the mouse, which the
	// release would pick (null otherwise).
	CSelectable* GetPendingPick() const override;
	bool IsSelected(const CSelectable* object) const override;
	int GetSelectionCount() const override { return m_Selection.GetSize(); }
	CUnit* GetSelectedUnit() const override;
	bool HasSelectedUnit() const override;
	CSelectionList& GetSelection() { return m_Selection; }
	void* GetClickedObject() const override { return m_pClickedObject; }

	// The mouse cursors by their slot (the application loads their files in this order).
	enum ECursor
	{
		CURSOR_NORMAL = 0,
		CURSOR_BUSY = 1,
		CURSOR_CANT_MOVE = 2,
		CURSOR_DRAG_SELECT = 3,
		CURSOR_SELECTED = 4,
		CURSOR_NO_MOVE = 5,
		CURSOR_FRIENDLY_MOVE = 6,
		CURSOR_ATTACK_MOVE = 7,
		CURSOR_EMBARK = 8,
		CURSOR_EXPLORATION = 9,
		CURSOR_DEPLOY_VALID = 10,
		CURSOR_DEPLOY_NOT_VALID = 11,
		CURSOR_OBJECTIVE = 12
	};
	// A left drag on the map that has gone DRAG_DISTANCE map pixels or more (straight
	// distance) from where the button went down.
	bool IsDragging() const;
	// Every frame, after the map's input: the cursor tells what a click would do. A drag
	// selects; with nothing selected (or the button held) the plain cursor, or whether a
	// waiting deployment may go to the province under the mouse; with units selected, over
	// a gadget or the player's own unit the selected cursor, with the lead unit under a
	// computer player's command the objective cursor, else the move into the province
	// under the mouse: friendly, attack, embark or no move (fleets by the sea's passages and
	// usable ports, armies at sea only ashore at a port, the rest by the diplomacy between
	// the player and the province's owner and controller).
	void UpdateCursor();
	// The cursor the last UpdateCursor chose.
	int GetCursor() const { return m_Cursor; }
	// The per-frame interface steps. RefreshInterface: the session carries out the commands
	// received, the updateables run, the top bar and the outliner refresh, and the first
	// paused frame writes the timing line "Timer check for " + date + " at " + the real
	// seconds the game ran since it was last unpaused + " seconds.". UpdateOpenWindows:
	// the gadget of the last Shift right click is forgotten. UpdatePanelState: the alert
	// icons, then the open country panel's frame, or without one the unit panels.
	void RefreshInterface();
	void UpdateOpenWindows();
	void UpdatePanelState();
	// The orders panels (ingameidler_orders.cpp): kind 0 naval, 1 air, 2 land, for the
	// unit and the target province; any other kind opens nothing. Nothing when the open
	// panel is of that kind already; else the open one closes and the new one opens. The
	// open panel runs every frame and closes once it is done, when the selection changes
	// and when the screen is left. A panel in the state that keeps a result (the air view)
	// leaves it here when it closes (16 bytes: the air view's settings, at first {0, 0, 0,
	// "none"}) and the next such panel is given it when it opens.
	void OpenOrdersPanel(CUnit* unit, CProvince* province, int kind);
	void CloseOrdersPanel();
	COrdersView* GetOrdersView() const { return m_pOrdersView.get(); }
	const SAirOrderSettings& GetOrdersPanelResult() const { return m_OrdersPanelResult; }
	// The air view's map: the air-mission map mode, the preview's area on the map (the
	// targets of the mission being set up) and the map recoloured.
	void SetMapMode15() override;
	void ShowAirMissionArea(const CUnit& unit, const CAirOrder& mission) override;
	void RefreshViewsTextures(bool flag) override;
	// The combat view (ingameidler_combatview.cpp). ShowCombatView with a combat opens its
	// view in front (the open one closes first when it shows another combat; the same
	// combat keeps its view); with null it closes the open one. SelectCombat is what a
	// click on a battle on the map does: the combat becomes the whole map selection and
	// its view opens. The open view runs every frame (in UpdateOpenWindows) while its
	// combat exists and stays selected; it closes when the battle is over, after its
	// close button (which also clears the selection), once its combat leaves the
	// selection, and when the screen is left.
	void ShowCombatView(CCombat* combat) override;
	void* GetCombatView() const override { return m_pCombatView.get(); }
	CCombatView* GetOpenCombatView() const { return m_pCombatView.get(); }
	void SelectCombat(CCombat* combat);
	// The battle a left click on the map opens: the battle the map's pick found, else the
	// first combat fought in the province under the mouse when the pick found nothing there
	// but the province (no counter, base or building); null otherwise, and with Shift held.
	CCombat* FindClickedCombat() const;
	void UpdateCombatView();
	// The open view's combat still exists and is still selected.
	bool IsCombatViewLive() const;
	// The brigade view of the sub-unit (ingameidler_brigadeview.cpp): made and handed to
	// the updateables unless one of them is open for it already; true when a new one opened.
	bool OpenBrigadeView(CSubUnit* subUnit) override;
	// The open country panel's figures out of date (CCountryView::Invalidate).
	void RequestCountryViewRefresh() override;
	void AddUpdateable(CUpdateable* updateable) override { CKyvIdler::AddUpdateable(updateable); }
	CKyvIdler* GetDialogScreen() override { return this; }
	// The sub-units whose brigade view is open, in the updateables' order.
	std::vector<CID> GetOpenBrigadeViews() const;
	// A right click's mark of the named projection type on the province, where the unit
	// would stand in it; it fades out by itself. Leaving the screen deletes those left.
	void ShowOrderMark(const CUnit& unit, const CProvince& province, const CString& type);
	void RemoveOrderMarks();
	// Whether the screen's keyboard has Ctrl held.
	bool IsCtrlKeyDown() const override;
	// The map's projections (the marks under units) and the selected counters' pulse follow
	// the screen's clock while it is entered (its own frames' time with a fixed frame time),
	// the engine clock otherwise.
	void SetProjectionClock(CClock* clock);
	// Closes the open country panel and the game menu.
	void CloseCountryViewAndMenu() override;
	// The ledger on its last page in place of the province and country panels, the top bar
	// and the pause texts above it.
	void ShowLedger();
	// The multi-unit bar ("multi_unitpanel"), every frame after the map's input: shown while
	// two or more units are selected, its "desc" the count and the kind of the first
	// ("ARMIES", "NAVIES", "AIRWINGS"); "mergebutton" enabled when the player's country may
	// merge them and no computer player commands one of them or a unit above it,
	// "reorganizebutton" when exactly two are selected and may be reorganized,
	// "load_multiunit" shown for armies and enabled when FindTransportForSelection finds a
	// fleet. Its buttons: merge (one command for the selection, with a click), load (one
	// command an army), reorganize (the reorganisation panel for the two selected units)
	// and "close_multiunit", which clears the selection.
	// It lays the unit panels out again when their count changed since the last frame (a
	// unit joined or left the selection), and keeps the chat list out of their way: at
	// x = CHAT_LIST_BESIDE_PANELS while any is open, back where it was made when none is.
	void UpdateUnitPanels();
	// The places of the open unit panels, one a selected unit, when two or more are open (one
	// alone is the single-unit panel's): "unitlist_start", then "unitlist_offset" further
	// each, moved right by the army side menu's width while a side menu is shown. The
	// panels' own windows come with the military views; until then the places are kept
	// (GetUnitPanelPlaces) for them.
	// The rows (CUnitView, militaryviews/unitview.h) stand at these places, moved by the
	// multi-unit bar's position, shown and brought up to date; one alone is hidden, and so
	// are those that would reach down to the bar's buttons.
	void LayoutUnitPanels();
	const std::vector<std::pair<int, int>>& GetUnitPanelPlaces() const { return m_UnitPanelPlaces; }
	// The rows of the selected units, in selection order (made and deleted by the frame's
	// UpdateUnitPanels as units join and leave the selection); the row of a unit (null
	// for none).
	const std::vector<std::unique_ptr<CUnitView>>& GetUnitRows() const { return m_UnitRows; }
	CUnitView* FindUnitRow(const CUnit* unit) const;
	// The rows follow the selected units: rows of units gone from it go, new units get
	// theirs, in selection order; true when anything changed.
	bool SyncUnitRows();
	// The unit whose panel holds the gadget: the last shown row that owns it, else the
	// single unit panel's unit while that panel is shown and owns it; null when none.
	CUnit* FindUnitOfPanelGadget(const CGuiObject* gadget) const;
	// The tooltip of that panel, the row's or the single unit panel's (empty when none
	// holds the gadget): the first source of the screen's tooltips.
	STooltip GetUnitPanelTooltip(const CGuiObject* gadget) const;
	static constexpr int CHAT_LIST_BESIDE_PANELS = 350;
	// The first fleet in the port of the land province where every selected army stands
	// (at least two, none fighting, a naval base of level 1 or more) that can carry them
	// beside what it carries already; null otherwise.
	CUnit* FindTransportForSelection() const;
	void OnMergeSelection();
	void OnLoadSelection();
	void OnReorganize();
	// The reorganisation panel: with exactly two units selected it takes the first and the
	// second and is filled and shown (the reorganize button does the same); its closing
	// (its close button, or a frame in which its units no longer stand together), which
	// disbands a unit left without sub-units.
	void RefreshUnitPanel() override;
	void UpdateUnitPanel() override;
	CReorgPanel& GetReorgPanel() { return m_ReorgPanel; }
	void OnCloseUnits();
	// The first control group (0 to 9) that holds the unit; -1 for none.
	int FindUnitGroup(const CUnit* unit) const override;

	// A province opened by the game (a message, the tutorial): its panel shows it, an open
	// ledger closes in the next frame and the views' background goes; none, or one without
	// an id, does nothing. By id likewise, and the camera centred on a province by id.
	void SelectProvince(CProvince* province) override;
	void SelectProvinceByIndex(int provinceId) override;
	void CenterOnProvinceByIndex(int provinceId) override;
	// Ids other screens remember on this one: marked, tested, the first equal one unmarked.
	bool HasMarkedId(int id) const override;
	void MarkId(int id) override { m_MarkedIds.push_back(id); }
	void UnmarkId(int id) override;
	// Picks the next song for the local player's country from the music list and starts it
	// (while the device is usable); the song's path, "" when the list has none to give.
	CString GetNextSong() override;

	// The tooltip record of what lies under the mouse: a gadget's (GetTooltip, with the
	// button's shortcut on the last line when the record has none), else the move tooltip
	// of the province under the mouse above the minimap, else an empty one there.
	STooltip GetHoverTooltip() const override;
	// The tooltip of one gadget: the first updateable that owns it, else the top bar, the
	// province panel, the outliner, then the open ledger or country panel (GetViewTooltip);
	// a gadget that shows its own timed tooltip gets none. The record is anchored
	// TOOLTIP_GADGET_GAP pixels below the gadget's corner, or above it when that corner lies
	// in the view's lowest fifth.
	STooltip GetTooltip(CGuiObject* gadget) const override;
	// The first updateable that owns the gadget gives the tooltip (none: an empty record).
	STooltip GetUpdateableTooltip(const CGuiObject* gadget) const;
	// The open ledger's tooltip for the gadget, else the shown country panel's.
	STooltip GetViewTooltip(CGuiObject* gadget) const;
	static constexpr int TOOLTIP_GADGET_GAP = 64;
	static constexpr double LOW_ANCHOR_SHARE = 0.8;
	// Where a map tooltip stands: left of and above the minimap's centre.
	static constexpr int MAP_TOOLTIP_LEFT = 50;
	static constexpr int EMPTY_TOOLTIP_LEFT = 60;
	static constexpr int MAP_TOOLTIP_UP = 20;

	// The map's side of the frame's input, after the windows took theirs: selection by
	// click and box, orders, the map keys.
	void HandleMapInput();
	// Ctrl held with units selected: the group of the digit becomes the selected units.
	// Otherwise the group's units that still exist are selected; the same digit again
	// centres the camera on the first of them.
	void RecallControlGroup(int digit);
	// The units of a control group (by id, those that no longer exist included).
	const std::vector<CID>& GetControlGroup(int digit) const { return m_ControlGroups[digit]; }
	int GetLastControlGroup() const { return m_LastControlGroup; }
	// What the last map pass found under the mouse (none: null).
	CSelectable* GetHoveredSelectable() const { return m_pHoveredSelectable; }
	CProvince* GetHoveredProvince() const { return m_pHoveredProvince; }
	// The unit whose counter lies under the mouse, null for none.
	CUnit* GetHoveredCounterUnit() const;
	// Between a left press on the map and its release.
	bool IsDragStarted() const { return m_Dragging; }
	// While a left drag is on, every drawn frame shows its box on the map plane, from the
	// map point where the button went down to the one under the mouse, a line 2 pixels
	// wide over the map: white, or in theatre editing the edited theatre's colour, the
	// box then painting the provinces it covers for the theatre.
	void DrawDragBox();
	// The box's corners on the screen as the last frame drew them (5: closed; 0 when no
	// box was drawn).
	int GetDrawnDragBoxCorners(const CLineDrawer::SPoint*& corners) const
	{
		corners = m_DragBoxCorners;
		return m_DrawnDragBoxCorners;
	}
	// The colour the last drawn box had (packed ARGB).
	uint32_t GetDrawnDragBoxColor() const { return m_DragBoxColor; }
	static constexpr float DRAG_BOX_WIDTH = 2.0f;
	// Theatre painting: the mouse must go more than this many whole map units (in x or
	// in y) from where the brush last painted before it paints again; a province's unit
	// position this many units outside the box still counts as inside.
	static constexpr int PAINT_THRESHOLD = 2;
	static constexpr int PAINT_TOLERANCE = 2;
	// Full screen becomes a window and back, at the same resolution.
	void ToggleFullScreen();
	// A left click on a province that accepts the entry of the player's deployment queue
	// places it there (a command) and ends the mode; null ends it.
	void SetDeploymentMapMode(CDeployment* deployment) override;
	bool IsInDeploymentMode() const { return !m_Deployment.IsNull(); }
	// The game menu ("menu" on its main panel "menu_panel"): opened, it pauses a game
	// alone and clears the selection; closed, it resumes what it paused. Closing from a
	// sub-panel goes back to the main panel first. Its buttons: "menu_close_button"
	// closes it, "menu_quit_button" asks to quit, "menu_resign_button" to resign and
	// MENU_FRONT_END_BUTTON to go back to the main menu (see CheckLeaveGame).
	static constexpr const char* MENU_FRONT_END_BUTTON = "menu_mainmenu_button";
	void ToggleGameMenu() override;
	void CloseGameMenu();
	bool IsGameMenuShown() const;
	// The menu bar ("menubar"): "mapmode_1" to "mapmode_16" choose the map modes of
	// GetMapModeOfButton (the chosen one stays down; a click sounds only when the mode
	// changes), "map_zoom_in" and "map_zoom_out" step the camera, "menubar_goals_button"
	// and "menubar_modifiers_button" show one of their two windows or hide it, and
	// "OPENbutton" (with the log's "closebutton") shows or hides the message log.
	static constexpr int MAP_MODE_BUTTON_COUNT = 16;
	// The mode of button 1-16 (-1 for another number), and the button of a mode (0: none).
	static int GetMapModeOfButton(int button);
	static int GetButtonOfMapMode(int mode);
	// Switches to mode m (a mode with a button; others are ignored).
	void OnMapModeButton(int mode);
	// The one way the mode number changes (a button, the stack, theatre editing): leaves
	// the air or naval mode (their icons hidden) or enters one (shown), then stores the
	// mode in the idler and in the map. It does not colour the map.
	void SetMapMode(int mode);
	// Button n shows pressed, every other map-mode button normal.
	void SetMapModeButtons(int button);
	int GetMapModeButtonState(int button) const;
	// How often a map-mode button or command switched the mode (applied it again included).
	int GetMapModeSwitchCount() const { return m_MapModeSwitches; }
	// The stack of modes waiting under a passing mode (theatre editing): push keeps the
	// current mode, pop switches back to the last kept one (nothing on an empty stack).
	void PushMapMode() override;
	void PopMapMode() override;
	int GetMapModeStackSize() const { return static_cast<int>(m_MapModeStack.size()); }
	// Asks for the mode to be applied again on the next frame (modes 1, 2, 4 to 9 and
	// theatre editing; the others ignore it).
	static constexpr int MAP_MODE_SLOTS = 20;
	void RequestMapModeRefresh(int mode);
	// Every frame: the requests of the current mode, then the game's changes since the
	// last frame (the dirty flags and the refresh queue) colour the map again.
	void UpdateMapModeRefresh();
	void ZoomMapIn();
	void ZoomMapOut();
	void ToggleGotoBox();
	void ToggleGoals();
	void ToggleModifiers();
	bool IsGoalsShown() const;
	bool IsModifiersShown() const;
	// The message log (ingameidler_messagelog.cpp): "closebutton" and "OPENbutton" hide
	// and show it, at most once a frame; the open flag says whether the player left it
	// open (the chat hides the window without changing it).
	void ToggleMessageLog();
	bool IsMessageLogShown() const;
	bool IsMessageLogOpen() const { return m_LogOpen; }
	// The rows the log lists at most; beyond them a new line takes the oldest row over.
	static constexpr int LOG_ROW_LIMIT = 100;
	// A message of the message handler, owned from here on: kept in the history (the
	// newest MESSAGE_LOG_LIMIT) and listed when its category is shown; discarded before
	// the screen's windows exist.
	bool AddMessage(CMessage* message) override;
	void AddMessageToLog(CMessage* message) override;
	// The oldest rows go while the list holds more than LOG_ROW_LIMIT.
	void TrimMessageLog();
	// The list again from the history, oldest first: the messages whose entry in the
	// filter is 1, up to LOG_ROW_LIMIT + 1 of them.
	void RebuildMessageLog(const std::vector<int>& filter);
	// Every frame: a checked category box hides its category, an unchecked one shows it;
	// a change rebuilds the list.
	void UpdateMessageLogFilter();
	// A row's button: its message acts (left click) or the setting window of its type
	// opens at the mouse (right click).
	void OnLogEntryClicked(void* button);
	void OnLogEntryRightClicked(void* button);
	CGuiListbox* GetMessageLogList() const;
	// The game menu's "menu_options_button" (the in-game settings: logged until they exist)
	// and its save panel: "menu_save_button" opens "menu_save", whose "cancel" goes back to
	// the main panel and whose "save" calls SaveFromMenu.
	void OpenOptions();
	void OpenSavePanel();
	bool IsSavePanelShown() const;
	void SaveFromMenu();
	// Saving (ingameidler_saving.cpp). The save window: the menu shown on its page
	// "menu_save", "games" listing the saves of the save folder oldest first (a click on
	// one copies its name into "game_name"), "game_name" proposing the tag and the date.
	void OpenSaveWindow();
	void OnSaveEntryClicked(void* button);
	// "save" and Enter in "game_name": the typed name completed by ".zorv" and written in
	// the save folder, after the question in "DefaultConfirm" when a save of that name is
	// there; an empty name does nothing, one holding "/", "\" or ".." is refused.
	void OnSaveClicked();
	// Writes the game to the path and goes back to the menu's main page; a failure is
	// logged ("Failed to write save file File exception: ...") and the old file kept.
	void WriteSaveGame(const CString& path);
	// Once a game day (a new day): whether the settings' interval asks for an autosave
	// (never in a tutorial); in a network game the host asks every machine by a command.
	void CheckAutosaveDue();
	// Every frame: a request shows the "AUTOSAVING" notice for a frame, then the host
	// turns the autosaves over (autosave, oldautosave, olderautosave) and writes the new one.
	void UpdateAutosave();
	// The saves the screen wrote or tried to write.
	int GetSavesWritten() const { return m_SavesWritten; }
	CGuiListbox* GetSaveList() const;
	CEditBox* GetSaveNameBox() const;
	// The tutorial's interface commands ("close_all", the five views, "ledger",
	// "message_log", "units", "province", "zoom", "mapmode", "exclusive"); others are
	// ignored.
	void OpenView(const CString& command, const CString& first, const CString& second, int number) override;
	// A click on an alert icon: the view that belongs to the alert's key (the diplomacy,
	// industry, technology or politics view, the ledger, or the province of the first
	// foreign-held province with the player's troops).
	void ShowAlert(const CString& alert) override;
	bool IsCameraExclusive() const { return m_ExclusiveCamera; }
	// Theatre editing (map mode 17) for a theatre's headquarters; with none, its end,
	// which posts the provinces picked meanwhile as the theatre's change. Alt held over
	// the selected headquarters starts it, releasing Alt ends it; a box dragged meanwhile
	// picks the player's provinces in it for the theatre.
	void ShowTheatreMapMode(CUnit* unit);
	// The single unit buttons' theatre editing: the same switch.
	void SetTheatreEditing(CUnit* unit) override { ShowTheatreMapMode(unit); }
	const std::vector<int>& GetTheatreEditList() const override { return m_TheatreEditList; }
	bool IsTheatreEditInProgress() const { return m_TheatreEditInProgress; }
	static constexpr int THEATRE_EDIT_MAP_MODE = 17;
	// What theatre editing asks of the map rendering options (the map-mode flag off).
	static constexpr uint32_t THEATRE_EDIT_LAYER_MASK = 0xffbe;
	static constexpr int THEATRE_EDIT_DISPLAY_MODE = 2;

	// The keys of the clock: pause or resume game time; one speed up or down (through
	// the speed commands, so that every machine runs at the same speed; a network game's
	// client changes nothing), with a click.
	void TogglePause() override;
	void IncreaseSpeed() override;
	void DecreaseSpeed() override;
	bool IsPaused() const override { return m_GameTimeFrozen; }
	// A network game's speed is the host's to change.
	bool MayChangeSpeed() const override;

	// CLostDeviceInterface.
	void OnLostDevice() override;
	void OnResetDevice() override;

	// The picture requests served (screenshot, map look): the next drawn frames show
	// their notices.
	void SetScreenshotTaken() { m_ScreenshotTaken = true; }
	void SetMapSaved() { m_MapSaved = true; }

	// The windows of the screen made on entering (null when the interface files lack
	// them): the menu bar, shown, with the chat list; the game menu, the multi-unit panel
	// and the right-click menu, hidden; the diplomatic message icons; the minimap's box,
	// picture and hour overlay, shown, and the views' background, hidden.
	CGuiObject* GetMenuBar() const { return m_pMenuBar; }
	CKyvGui* GetGui() const override { return CKyvIdler::GetGui(); }

	// The five country panels, made hidden on entering in the order of their automation
	// settings (diplomacy, production, technology, politics, espionage); none without a
	// GUI manager. At most one is open: ShowCountryView closes the open one when it is the
	// index given, else opens that one and closes any other; an index outside the five
	// does nothing.
	// Opening a panel hides the minimap and shows the views' background behind it;
	// closing it brings the minimap back. Either way the top bar is raised above.
	void ShowCountryView(int index) override;
	int GetCountryViewIndex() const override { return m_CountryViewIndex; }
	bool IsCountryViewOpen() const override;
	bool IsCountryViewVisible(int index) const override
	{
		const CCountryView* view = GetCountryView(index);
		return view != nullptr && view->IsVisible();
	}
	void CloseCountryViews();
	// The views' background ("bg_main_menus") behind an opened country panel or the
	// ledger: its picture scaled up to cover the view (never shrunk) and shown, the menu
	// bar and the chat list raised above it.
	void LayoutBackground();
	CGuiObject* GetViewBackground() const { return m_pViewBackground; }
	// The top bar across the screen, made on entering (none without a GUI manager).
	CTopBar* GetTopBar() const override { return m_pTopBar.get(); }
	// The top bar's statistics button: closes any open country panel, then opens the
	// ledger on its last page or closes it; the top bar stays on top.
	void ToggleStatistics() override;
	// The map side menus (their windows come with the menus themselves): the one open
	// (-1: none). Opening one clears the selection; the open one again closes it.
	// The six side menus (militaryviews/sidemenu.h), made hidden on entering in the order
	// of their indices (provinces, armies, navies, air forces, combats, deployment). A
	// menu's button closes the open menu and the views' background; the open menu's own
	// button stops there, another clears the selection and shows and refreshes its menu.
	void ToggleSideMenu(int index) override;
	// The side menus' country: the player's.
	CCountry* GetPlayerCountry() const override;
	// The order-of-battle browser's: the open country panel and the side menus closed;
	// the screen's height.
	void CloseCountryViewsAndMenus() override;
	int GetScreenHeight() const override;
	// The browser closed, or shown and focused on the single unit panel's unit.
	void ToggleOrderOfBattle() override;
	// The single unit panel's plan display: the map's objectives and axes of the unit.
	void ShowUnitPlan(const CUnit* unit) override { ShowMapObjectives(unit); }
	// A battle row's click: the battle found again by province, kind and bombing flag after
	// the next frame's queued deselections, then selected as a map click selects it.
	void QueueCombatSelection(int location, int kind, bool bombing) override;
	// The single unit panel's left edge: the browser's width while it is shown, else the
	// open side menu's.
	void PlaceSingleUnitPanel();
	int GetOpenSideMenu() const override { return m_OpenSideMenu; }
	bool IsSideMenuOpen() const { return m_OpenSideMenu >= 0; }
	void CloseSideMenus() override;
	// Each shown menu is shown and filled again (new headquarters).
	void RefreshSideMenus();
	CSideMenu* GetSideMenu(int index) const
	{
		return index >= 0 && static_cast<size_t>(index) < m_SideMenus.size()
		           ? m_SideMenus[static_cast<size_t>(index)].get()
		           : nullptr;
	}
	CCountryView* GetCountryView(int index) const
	{
		return index >= 0 && static_cast<size_t>(index) < m_CountryViews.size()
		           ? m_CountryViews[static_cast<size_t>(index)].get()
		           : nullptr;
	}
	// The province panel, made hidden on entering (none without a GUI manager). A
	// selection that takes a province in shows it with the first selected province (the
	// short form for several); one without a province hides it. While it is shown, every
	// frame refreshes what changes with time, after the frame's input.
	void ShowProvince(CProvince* province);
	void HideProvinceView();
	void CloseProvinceView() override { HideProvinceView(); }
	void RefreshProvinceView() override;
	void* GetProvinceView() const override { return m_pProvinceView.get(); }
	CProvinceView* GetProvincePanel() const { return m_pProvinceView.get(); }
	// CProvinceViewHost.
	void PostCommand(std::unique_ptr<CCommand> command) override;
	const CList<CSelectable*>& GetSelectionList() const override { return m_Selection; }
	// The outliner, made with the screen's windows (hidden, or open when the user
	// settings say so) and updated every frame while shown. The top bar's outliner button
	// calls ToggleOutLiner.
	COutLiner* GetOutLiner() const { return m_pOutLiner.get(); }
	void ToggleOutLiner() override;
	bool IsOutLinerShown() const override;
	CGuiObject* GetChatList() const { return m_pChatList; }
	CGuiObject* GetGameMenu() const { return m_pGameMenu; }
	CGuiObject* GetMultiUnitPanel() const { return m_pMultiUnitPanel; }
	CGuiObject* GetDiploMessageIcons() const { return m_pDiploMessageIcons; }
	CGuiObject* GetRightClickMenu() const { return m_pRightClickMenu; }
	// The message log's window, made hidden with its six category boxes.
	CGuiObject* GetMessageLogWindow() const { return m_pMessageLogWindow; }
	// The message log's category switches (combat, diplomacy, units, provinces, events,
	// others), copied from the user settings on entering, six even when the settings hold
	// fewer (the rest 0); each box of "messagelog_window" is checked when its switch is
	// not 0.
	const std::vector<int>& GetMessageCategories() const { return m_MessageCategories; }
	// The right-click menu's entries in its list box "options": for a gadget Shift and
	// the right button were pressed over, a reload entry of the file the gadget was read
	// from; for a right-clicked province the unit types the province offers to raise
	// (none: no province offers any through the menu); with an entry, a close entry
	// last. Under two rows the menu hides. Placed by the mouse, kept on the screen.
	void BuildRightClickMenu();
	bool IsRightClickMenuShown() const;
	// Each frame every entry refreshes itself; a clicked one hides the menu.
	void UpdateRightClickMenu();
	CGuiObject* GetMinimapOverlay() const { return m_pMinimapOverlay; }
	CGuiObject* GetMinimapBox() const { return m_pMinimapBox; }
	// Leaving the game, checked at the end of every frame and done once: a local country
	// that owns no province (rebels aside) or the resign request sends the player to the
	// observer screen (CBackEndIdler); the request back to the front end resets the game
	// state for a new game and goes to the main menu (CFrontEnd) in the same window; the
	// quit request ends the program. Leaving a network game first replaces its session by
	// an offline one, and so does going back to the main menu (the game's own session ends
	// with it). The observer screen and the main menu close every window of the GUI
	// manager. Without an application the next screen is kept here (GetObserverScreen,
	// GetFrontEndScreen) instead of being switched to.
	void RequestQuit() override { m_QuitRequested = true; }
	void RequestResign() override { m_ResignRequested = true; }
	void RequestFrontEnd() { m_FrontEndRequested = true; }
	void CheckLeaveGame();
	bool IsLostRequested() const { return m_LostRequested; }
	bool HasLeftGame() const { return m_LeftGame; }
	CBackEndIdler* GetObserverScreen() const { return m_pObserverScreen.get(); }
	CFrontEnd* GetFrontEndScreen() const { return m_pFrontEndScreen.get(); }

	// The setting window of one message type, opened at a screen point (its top 150
	// pixels above it, kept on the screen) and handed to the updateables, which keep it
	// until its OK or Cancel; null without the window type.
	CMessageSettingWindow* OpenMessageSettingWindow(CMessageType* type, int x, int y);
	// The game menu's message settings, the panel "menu_message_settings" opened by the
	// menu's "menu_message_button" in place of its main panel: its list "settings" holds
	// a row "message_entry" for every message type, its "text" the type's settings title,
	// whose button "message" opens that type's setting window beside the menu (one at a
	// time: another row's closes it). The panel's "close" saves the settings and goes back to
	// the main panel; "reset" deletes the player's settings file and reads the shipped
	// types again.
	void OpenMessageSettings();
	void FillMessageSettings() override;
	// The list with the types of one category (ALL_MESSAGE_CATEGORIES: every type). The
	// panel's seven category boxes are radio-like: checking one unchecks the others and
	// lists its category; unchecking the last checked one lists every type.
	static constexpr int ALL_MESSAGE_CATEGORIES = 6;
	void FillMessageSettingsList(int category);
	void OnMessageCategoryChecked(CCheckBox* box);
	void OnMessageCategoryUnchecked(CCheckBox* box);
	void CloseMessageSettingsPanel();
	void ResetMessageSettings();
	bool IsMessageSettingsShown() const;
	// The setting window opened from the list (null: none).
	CMessageSettingWindow* GetOpenSettingWindow() const { return m_pOpenSettingWindow.get(); }
	static constexpr const char* MESSAGE_TYPES_FILE = "interface/messagetypes.txt";
	static constexpr const char* MESSAGE_ENTRY_ROW = "message_entry";

	// The map's line drawers, made on entering: the fronts of the selected units' plans,
	// drawn after the map every frame, and the chain of command of the selected army,
	// updated every frame while the hierarchy switch is on and drawn while the camera is
	// above the counter distance (or counters are always shown) and below HIERARCHY_ZOOM.
	CFrontManager* GetFrontManager() const { return m_pFrontManager.get(); }
	CLineHierarchy* GetLineHierarchy() const { return m_pLineHierarchy.get(); }
	void* GetFrontLines() const override { return m_pFrontManager.get(); }
	static constexpr float HIERARCHY_ZOOM = 500.0f;
	// The alert icons' row, made with the screen and updated every frame.
	CAlertManager* GetAlertManager() const { return m_pAlertManager.get(); }

	// The pause label ("PauseText") and the pause text box of a network game
	// ("PauseText_2"), hidden on entering.
	CInstantTextBox* GetPauseText(int index) const { return index == 0 ? m_pPauseText : m_pPauseText2; }
	// Every frame: while game time is frozen the label shows "PAUSE_RESUME" above the
	// other windows, and in a network game the box names the player who paused and the
	// seconds of the countdown (written again when the countdown changes); while the
	// game runs both are hidden.
	void UpdatePauseTexts();

	// The chat of a network game ("chat_window"; ingameidler_chat.cpp). Tab opens and
	// closes it; opening hides the message log and lists every player of the game with
	// the shield of the player's country ("player_entry" rows with the name, or
	// "short_player_entry" rows for more than 4 players); a checked shield leaves that
	// player out. "allies", "enemies", "all" and "none" choose the recipients at once. The
	// line of "chat_message" goes on Enter as a chat command to every machine (a blank
	// line is not sent); each machine shows the lines for its player in the menu bar's
	// "chat_list" ("name(TAG): text", "name(TAG)*: text" for a private line, long lines
	// wrapped into "chat_entry" and "chat_entry_other" rows), posts them as "CHATMESSAGE"
	// game messages and drops the oldest row 11 seconds after the list last changed.
	// Which players receive is this machine's choice, kept by machine between openings.
	void OpenChat();
	void CloseChat();
	bool IsChatShown() const;
	void OnChatAllies();
	void OnChatEnemies();
	void OnChatAll();
	void OnChatNone();
	void OnChatPlayerNameClicked(void* button);
	void SyncChatRecipients();
	void SendChatMessage();
	void OnChatMessage(const CChatMessage& message);
	// The tooltip of a chat shield: the player's name and "(TAG)", 40 pixels above the
	// shield; none for another gadget.
	STooltip GetChatShieldTooltip(CGuiObject* hovered) const;
	CChatBuffer* GetChatBuffer() const { return m_pChatBuffer.get(); }
	CGuiObject* GetChatWindow() const { return m_pChatWindow; }
	// A line of the local player to everybody, through the chat buffer (the multiplayer
	// handler's notice of players who left).
	void PostChatLineToAll(const CString& text);
	// A network game starts (on entering it, or when the in-game lobby hands over): the
	// multiplayer handler is made once and answers the session from then on.
	void StartMultiplayerGame() override;
	CMultiplayerHandler* GetMultiplayerHandler() const { return m_pMultiplayerHandler.get(); }
	// The texts of the chat list's rows, oldest first.
	std::vector<CString> GetChatRowTexts() const;
	// The machines of the chat window's entries, in the players' order, and whether each
	// receives the next line.
	std::vector<std::pair<int, bool>> GetChatRecipients() const;
	static constexpr int CHAT_ROW_LIMIT = 10;
	static constexpr int CHAT_SHORT_ENTRIES_ABOVE = 4;

	// The notices the last drawn frame showed.
	enum ENotice
	{
		NOTICE_AUTOSAVING = 0x1,
		NOTICE_SCREENSHOT = 0x2,
		NOTICE_MAP_SAVED = 0x4
	};
	// The drawn frames a screenshot or map-saved notice lasts.
	static constexpr int NOTICE_FRAMES = 15;
	int GetDrawnNotices() const { return m_DrawnNotices; }
	// The clock the drawing's phases are timed with for the DEBUG INFO panel: real time,
	// made on entering, so that the panel shows what a frame takes even while the game's
	// clock reads a fixed frame time (the game's clock and so the game are not touched).
	// Tests time them on a source of their own, or on the game's clock.
	void SetPhaseTimeSource(CClockTimeSource* source);
	void TimePhasesOnGameClock() { m_pPhaseClock.reset(); }
	// The clock the computer players' slice of each frame is measured on: real time,
	// made on entering. With a fixed frame time there is none and every queued player
	// runs in the frame, so that scripted runs repeat frame for frame (the hourly tick
	// waits for the queue either way). Tests measure the slice on a source of their own.
	void SetAISliceTimeSource(CClockTimeSource* source);

	// The panels the frame keeps in step with the open unit panels: the single-unit
	// panel is hidden and the order-of-battle browser closed unless exactly one is open.
	CSingleUnitPanel& GetSingleUnitPanel() { return m_SingleUnitPanel; }
	COOBBrowser& GetOOBBrowser() override { return m_OOBBrowser; }

	// The statistics ledger: opened on a page (-1: the last one), pausing a running game
	// alone; a second open request, or a close request, closes it in the next frame,
	// which resumes the game its opening paused.
	void OpenLedger(int page);
	bool IsLedgerOpen() const override { return m_pLedger != nullptr; }
	CStatisticsLedger* GetLedger() const { return m_pLedger.get(); }
	// Keeps the page as the last ledger page and asks the next frame to close the ledger.
	void RequestLedgerClose(int page);
	bool IsLedgerCloseRequested() const { return m_LedgerCloseRequest; }
	int GetLastLedgerPage() const { return m_LastLedgerPage; }
	// The developer panels' texts as the last frame composed them (empty while off).
	const CString& GetDebugInfoText() const { return m_DebugInfoText; }
	const CString& GetProfilingText() const { return m_ProfilingText; }

	// What the frame loop measured and decided.
	double GetFrameSeconds() const { return m_FrameSeconds; }
	bool IsDeviceUsable() const { return m_DeviceUsable; }
	bool IsInputGateOpen() const { return m_DeviceUsable && CScreenServices::Get().m_DeviceResetFrames == 0; }
	int GetOverlayFrame() const { return m_OverlayFrame; }
	int GetPendingInputCount() const { return m_InputEvents.GetSize(); }
	// The input events the last frame's input pass handed on (the map and the GUI).
	int GetHandledInputCount() const { return m_HandledInput; }

private:
	void StartGame(const SGameLaunch& launch, bool multiplayer);
	// The last shown unit row that owns the gadget (null for none); whether the shown single
	// unit panel owns it.
	const CUnitView* FindUnitRowOfGadget(const CGuiObject* gadget) const;
	bool IsSingleUnitPanelGadget(const CGuiObject* gadget) const;
	void LogTiming(const char* text);
	void DrawLoadingText(const char* key, bool nextPicture);
	void RecoverFromDeviceLoss();
	void ProcessInput();
	// One event of the map pass; false when the pass ends with it.
	bool HandleMapEvent(CInputEvent& event);
	void HandleMapKey(CInputEvent& event);
	void PickUnderMouse();
	// The map pixel under the mouse; false off the map.
	bool PickMapPoint(int& x, int& y) const;
	// What a click under the mouse selects (CGraphicalMap::PickSelectable) with the
	// selection given (null: none); null off the map.
	CSelectable* PickSelectableUnderMouse(const CSelectionList* selection);
	// The left button's release on the map; false when the map pass ends with it.
	bool OnLeftRelease();
	void SelectInBox(int x1, int y1, int x2, int y2);
	void SelectClicked();
	// Starts and ends theatre editing by the Alt key and the selection.
	void WatchTheatreEdit();
	// The edited theatre with the picked provinces, as a command; false without one.
	bool PostTheatreEdit();
	// The box's colour in theatre editing: the map's colour of the selected unit's theatre
	// by its place in the player's theatres, dark red beyond the map's colours.
	CColor EditedTheatreColour() const;
	// The box as a brush, the mouse at the map point: the player's provinces whose unit
	// position it covers join the edit list in the brush's colour; those it no longer
	// covers leave it and get their own theatre's colour back (grey without one).
	void PaintTheatreBox(int x, int y, const CColor& base);
	static inline const CColor UNLISTED_THEATRE_COLOUR{0.8f, 0.0f, 0.0f, 1.0f};
	static inline const CColor DROPPED_PROVINCE_COLOUR{0.5f, 0.5f, 0.5f, 1.0f};
	// The open unit panels: the selected units (no panels of their own yet).
	std::vector<CUnit*> GetOpenUnitPanels() const;
	// The first of them, or null: what the per-frame steps ask, without a list.
	CUnit* GetFirstOpenUnitPanel() const;
	void UpdateCamera();
	void RenderFrame();
	void CloseRequestedLedger();
	// The fronts of the selected units: pruned, and built for a newly selected one.
	void UpdateFrontLines();
	// The debug panel's text of this frame, after the phase times entered the histories.
	void ComposeDebugInfo();
	void ComposeProfiling();
	void DrawNotices();
	void EnterMap();
	// The map's provinces no longer name this screen as the one that shows them.
	void ForgetMapIdler();
	// The windows of the screen: made and placed on entering, taken off on leaving.
	void BuildInterface();
	void ReleaseInterface();
	// The message log's category switches from the user settings, onto its boxes.
	void ApplyMessageCategories();
	// The minimap overlay shows the hour of the day.
	void ShowOverlayFrame();
	// Centres the map on the local player's capital.
	void CenterOnCapital();
	// "click", unless it is playing already.
	void PlayClickOnce();
	void WritePauseTimerLine();
	// The shown pause texts are drawn above every window.
	void RaisePauseTexts();
	int ChooseCursor() const;
	void BindMultiUnitBar();
	// The selected units that have unit panels, into the vector (its storage kept).
	void CollectOpenUnitPanels(std::vector<CUnit*>& units) const;
	int ChooseMoveCursor(const CProvince& target, const CUnit* lead) const;
	// The screen pixel at the middle of the minimap ({0, 0} without one).
	std::pair<int, int> MinimapCentre() const;
	// Moves the right-click menu to the mouse, to its left or above it where it would
	// leave the screen.
	void PlaceRightClickMenu();
	void HideRightClickMenu();

	CKyvGraphics* m_pGraphics;
	CKyvApplication* m_pApplication;
	std::vector<CString> m_MusicPlaylist;
	std::unique_ptr<CSession> m_pOwnSession;
	// Goes before the session it listens to.
	std::unique_ptr<CMultiplayerHandler> m_pMultiplayerHandler;
	bool m_Started = false;
	CString m_StartError;

	// The stage clock of the timed steps and the reading of the last one.
	std::unique_ptr<CClock> m_pStageClock;
	double m_LastTimingPoint = 0.0;
	// The idler's clock for the whole game; with a fixed frame time it reads a manual source.
	CManualTimeSource m_ManualTime;
	std::unique_ptr<CClock> m_pClock;
	std::unique_ptr<CClock> m_pPhaseClock;
	std::unique_ptr<CClock> m_pAISliceClock;
	CSingleUnitPanel m_SingleUnitPanel{this};
	COOBBrowser m_OOBBrowser{this};
	CReorgPanel m_ReorgPanel{this, [this] { UpdateUnitPanel(); }};
	std::unique_ptr<CStatisticsLedger> m_pLedger;
	bool m_LedgerCloseRequest = false;
	int m_LastLedgerPage = 0;
	double m_FixedFrameTime = 0.0;
	int m_RunDays = -1;
	// The hour count the game stops at (-1: none).
	int m_EndHour = -1;
	double m_LastFrameTime = -1.0;
	double m_FrameSeconds = 0.0;
	double m_LastClockReading = 0.0;

	bool m_GameTimeFrozen = false;
	bool m_GameTimeStarted = false;
	bool m_DeviceUsable = true;
	// The device was reset since the last frame.
	bool m_ResetReported = false;
	int m_MapMode = 0;
	int m_OverlayFrame = 0;
	CSelectionList m_Selection;
	std::unique_ptr<CCameraView> m_pMapView;
	CObjectGroup m_Objects3d;
	CList<CInputEvent> m_InputEvents;
	int m_HandledInput = 0;
	CGuiObject* m_pMenuBar = nullptr;
	std::vector<std::unique_ptr<CCountryView>> m_CountryViews;
	int m_CountryViewIndex = -1;
	std::unique_ptr<CProvinceView> m_pProvinceView;
	// The selection the province panel was last shown for: its first province and count.
	CProvince* m_pPanelProvince = nullptr;
	int m_PanelSelectionCount = 0;
	// Shows or hides the province panel when the selection changed; refreshes it.
	void UpdateProvinceView();
	std::unique_ptr<CTopBar> m_pTopBar;
	int m_OpenSideMenu = -1;
	std::vector<std::unique_ptr<CSideMenu>> m_SideMenus;
	// Hides, raises and shows the top bar, so that it stays above a panel just opened.
	void RaiseTopBar();
	std::unique_ptr<COutLiner> m_pOutLiner;
	CGuiObject* m_pChatList = nullptr;
	// The chat: its buffer (registered under the game's chat buffer id), the window, one
	// entry a player in the players' order, the entry windows made so far (kept for reuse:
	// a window's gadgets stay until it goes), the machines left out, and when the chat
	// list last changed.
	struct SChatEntry
	{
		CString m_Name;
		int m_Machine = -1;
		CCountryTag m_Country;
		CGuiObject* m_pWindow = nullptr;
		bool m_Short = false;
	};
	std::unique_ptr<CChatBuffer> m_pChatBuffer;
	std::unique_ptr<CChatMessageCall> m_pChatObserver;
	std::unique_ptr<CChatLineEnterCall> m_pChatLineObserver;
	CGuiObject* m_pChatWindow = nullptr;
	std::vector<SChatEntry> m_ChatEntries;
	std::vector<SChatEntry> m_ChatEntryWindows;
	std::vector<int> m_ChatExcluded;
	CChatListExpiry m_ChatExpiry;
	// The chat hid the message log when it opened: closing shows it again.
	bool m_ChatHidLog = false;
	void BindChat();
	void ReleaseChat();
	// Posts the message from the local player (name, country) with the text.
	void PostChatMessage(std::unique_ptr<CCountryChatMessage> message, const CString& text);
	void UpdateChatList();
	CCheckBox* GetChatShield(const SChatEntry& entry) const;
	// Sets the shield of every entry by whether addressed(entry) holds.
	template <class TAddressed>
	void SetChatRecipients(TAddressed addressed);
	CButtonObserverGlue<CInGameIdler> m_ChatCloseGlue{this, &CInGameIdler::CloseChat};
	CButtonObserverGlue<CInGameIdler> m_ChatAlliesGlue{this, &CInGameIdler::OnChatAllies};
	CButtonObserverGlue<CInGameIdler> m_ChatEnemiesGlue{this, &CInGameIdler::OnChatEnemies};
	CButtonObserverGlue<CInGameIdler> m_ChatAllGlue{this, &CInGameIdler::OnChatAll};
	CButtonObserverGlue<CInGameIdler> m_ChatNoneGlue{this, &CInGameIdler::OnChatNone};
	CButtonObserverGlue<CInGameIdler> m_ChatNameGlue{this, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
	                                                 &CInGameIdler::OnChatPlayerNameClicked};
	CCheckBoxObserverGlue<CInGameIdler> m_ChatShieldGlue{this, nullptr, &CInGameIdler::SyncChatRecipients,
	                                                     &CInGameIdler::SyncChatRecipients};
	CGuiObject* m_pGameMenu = nullptr;
	CGuiObject* m_pMultiUnitPanel = nullptr;
	// Where the interface put the multi-unit bar: it moves right of an open side menu.
	std::pair<int16_t, int16_t> m_MultiUnitBarHome{0, 0};
	CGuiObject* m_pDiploMessageIcons = nullptr;
	CGuiObject* m_pRightClickMenu = nullptr;
	CGuiObject* m_pMessageLogWindow = nullptr;
	std::vector<int> m_MessageCategories;
	// The message log's state: the windows exist, rows were added since the last frame's
	// layout, the player has it open, it was toggled in this frame.
	bool m_InterfaceBuilt = false;
	bool m_LogChanged = false;
	bool m_LogOpen = false;
	bool m_LogToggleGuard = false;
	CButtonObserverGlue<CInGameIdler> m_LogEntryGlue{this,    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
	                                                 &CInGameIdler::OnLogEntryClicked, &CInGameIdler::OnLogEntryRightClicked};
	CGuiObject* GetMessageLogOpenButton() const;
	CMessageListboxItem* FindLogRow(const void* button) const;
	// The save window's list and name box, bound on entering; the list's rows go with the
	// windows.
	void BindSaveWindow();
	void ClearSaveList();
	// The save at the path through the one save writer, with the busy cursor meanwhile;
	// false (logged) when it could not be written.
	bool WriteSaveFile(const CString& path);
	class CSaveNameObserver : public CTextBufferObserver
	{
	public:
		explicit CSaveNameObserver(CInGameIdler* screen) : m_pScreen(screen) {}
		void OnTextChanged(CTextBuffer&) override {}
		void OnEnter(CTextBuffer&) override;

	private:
		CInGameIdler* m_pScreen;
	};
	CSaveNameObserver m_SaveNameObserver{this};
	CButtonObserverGlue<CInGameIdler> m_SaveEntryGlue{this,    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
	                                                  &CInGameIdler::OnSaveEntryClicked};
	int m_SavesWritten = 0;
	// The frame's part of the log: the filter from the boxes, then the rows laid out again
	// when they changed.
	void RefreshMessageLog();
	// The rows go (they own their copies of the messages) and no message is listed until
	// the windows are built again.
	void ClearMessageLogRows();
	// What the right-click menu was opened for: a province, or the gadget whose file the
	// menu offers to reload.
	CProvince* m_pRightClickProvince = nullptr;
	CGuiObject* m_pReloadTarget = nullptr;
	CGuiObject* m_pViewBackground = nullptr;
	CGuiObject* m_pMinimapBox = nullptr;
	CGuiObject* m_pMinimapPicture = nullptr;
	CGuiObject* m_pMinimapOverlay = nullptr;
	CInstantTextBox* m_pPauseText = nullptr;
	CInstantTextBox* m_pPauseText2 = nullptr;
	// The countdown the pause text box shows (-1: the box is hidden).
	int m_ShownPauseCountdown = -1;
	CGraphicalMap* m_pOwnMap = nullptr;
	CMapCamera* m_pOwnCamera = nullptr;
	bool m_ScreenshotTaken = false;
	bool m_MapSaved = false;
	int m_DrawnNotices = 0;
	CString m_DebugInfoText;
	CString m_ProfilingText;
	bool m_QuitRequested = false;
	bool m_LostRequested = false;
	bool m_ResignRequested = false;
	bool m_FrontEndRequested = false;
	bool m_LeftGame = false;
	// The game state was reset for the main menu: the leaving date was logged before.
	bool m_GameReset = false;
	std::unique_ptr<CBackEndIdler> m_pObserverScreen;
	std::unique_ptr<CFrontEnd> m_pFrontEndScreen;
	void BindMessageSettings();
	// A row's "message" button: the setting window of the row's type.
	void OnMessageSettingClicked(void* button);
	// Forgets the list's setting window once its OK or Cancel finished it.
	void UpdateMessageSettings();
	std::unique_ptr<CMessageSettingWindow> m_pOpenSettingWindow;
	CButtonObserverGlue<CInGameIdler> m_MenuMessagesGlue{this, &CInGameIdler::OpenMessageSettings};
	CButtonObserverGlue<CInGameIdler> m_SettingsCloseGlue{this, &CInGameIdler::CloseMessageSettingsPanel};
	CButtonObserverGlue<CInGameIdler> m_SettingsResetGlue{this, &CInGameIdler::ResetMessageSettings};
	void OnMessageCategoryChanged(void* box);
	CCheckBoxObserverGlue<CInGameIdler> m_SettingCategoryGlue{this,    nullptr, nullptr, nullptr, nullptr, nullptr,
	                                                          &CInGameIdler::OnMessageCategoryChanged};
	CButtonObserverGlue<CInGameIdler> m_SettingRowGlue{this, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
	                                                   &CInGameIdler::OnMessageSettingClicked};
	// Every window of the GUI manager closes, the screen's own with them.
	void CloseAllWindows() override;
	// The game menu's buttons.
	void BindGameMenu();
	CButtonObserverGlue<CInGameIdler> m_MenuCloseGlue{this, &CInGameIdler::CloseGameMenu};
	CButtonObserverGlue<CInGameIdler> m_MenuQuitGlue{this, &CInGameIdler::RequestQuit};
	CButtonObserverGlue<CInGameIdler> m_MenuResignGlue{this, &CInGameIdler::RequestResign};
	CButtonObserverGlue<CInGameIdler> m_MenuFrontEndGlue{this, &CInGameIdler::RequestFrontEnd};
	// The menu bar's buttons and windows.
	void BindMenuBar();
	void ReleaseMenuBar();
	void OnMapModeButtonClicked(void* button);
	int m_MapModeSwitches = 0;
	std::vector<int> m_MapModeStack;
	std::array<CButton*, MAP_MODE_BUTTON_COUNT> m_MapModeButtons{};
	std::array<int, MAP_MODE_SLOTS> m_MapModeRefresh{};
	// The refresh queue's ids handed to the map (kept for its capacity).
	std::vector<int> m_RefreshIds;
	bool m_ExclusiveCamera = false;
	CGuiObject* m_pGoalsWindow = nullptr;
	CGuiObject* m_pModifiersWindow = nullptr;
	CButtonObserverGlue<CInGameIdler> m_MapModeGlue{this, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
	                                                &CInGameIdler::OnMapModeButtonClicked};
	CButtonObserverGlue<CInGameIdler> m_ZoomInGlue{this, &CInGameIdler::ZoomMapIn};
	CButtonObserverGlue<CInGameIdler> m_ZoomOutGlue{this, &CInGameIdler::ZoomMapOut};
	CButtonObserverGlue<CInGameIdler> m_GotoGlue{this, &CInGameIdler::ToggleGotoBox};
	CButtonObserverGlue<CInGameIdler> m_GoalsGlue{this, &CInGameIdler::ToggleGoals};
	CButtonObserverGlue<CInGameIdler> m_ModifiersGlue{this, &CInGameIdler::ToggleModifiers};
	CButtonObserverGlue<CInGameIdler> m_MessageLogGlue{this, &CInGameIdler::ToggleMessageLog};
	CButtonObserverGlue<CInGameIdler> m_MenuOptionsGlue{this, &CInGameIdler::OpenOptions};
	CButtonObserverGlue<CInGameIdler> m_MenuSaveGlue{this, &CInGameIdler::OpenSavePanel};
	CButtonObserverGlue<CInGameIdler> m_SaveCancelGlue{this, &CInGameIdler::ToggleGameMenu};
	CButtonObserverGlue<CInGameIdler> m_SaveGlue{this, &CInGameIdler::SaveFromMenu};
	std::unique_ptr<CFrontManager> m_pFrontManager;
	std::unique_ptr<CLineHierarchy> m_pLineHierarchy;
	// Whether this screen set the hierarchy lines' renderer up (without an application).
	bool m_OwnsHierarchyRenderer = false;
	std::unique_ptr<CAlertManager> m_pAlertManager;
	std::unique_ptr<CUnitGraphics> m_pUnitGraphics;
	std::unique_ptr<COrdersView> m_pOrdersView;
	SAirOrderSettings m_OrdersPanelResult;
	std::unique_ptr<CCombatView> m_pCombatView;
	// The line object of the drag box (made with the graphics).
	std::unique_ptr<CLineDrawer> m_pLineDrawer;
	CLineDrawer::SPoint m_DragBoxCorners[5] = {};
	int m_DrawnDragBoxCorners = 0;
	uint32_t m_DragBoxColor = 0;

	int m_Cursor = CURSOR_NORMAL;
	std::vector<int> m_MarkedIds;
	// The multi-unit bar: the units of the frame's panels, the list its buttons judge and
	// what its title shows (count -1: hidden).
	std::vector<CUnit*> m_PanelUnits;
	std::vector<std::pair<int, int>> m_UnitPanelPlaces;
	std::vector<std::unique_ptr<CUnitView>> m_UnitRows;
	// Deletes the rows: quietly (their units may be gone: leaving the screen) or as the
	// selection drops them.
	void DropUnitRows(bool quiet);
	void DropUnitRow(const CUnit* unit);
	struct SQueuedSelectable
	{
		CSelectable* m_pObject = nullptr;
		CID m_Id;  // a unit's id (null for other objects)
	};
	std::vector<SQueuedSelectable> m_DeselectQueue;
	std::vector<SQueuedSelectable> m_SelectQueue;
	struct SQueuedCombat
	{
		int m_Location = 0;
		int m_Kind = 0;
		bool m_Bombing = false;
	};
	std::vector<SQueuedCombat> m_CombatQueue;
	static SQueuedSelectable MakeQueued(CSelectable* object);
	static CSelectable* ResolveQueued(const SQueuedSelectable& queued);
	int m_LaidOutPanelCount = 0;
	// Where the chat list was made, and whether it stands beside the unit panels.
	std::pair<int16_t, int16_t> m_ChatListHome{0, 0};
	bool m_ChatListBesidePanels = false;
	CList<CUnit*> m_UnitBarList;
	int m_ShownUnitBarCount = -1;
	const CUnit* m_ShownUnitBarFirst = nullptr;
	TButton* m_pMergeButton = nullptr;
	TButton* m_pReorganizeButton = nullptr;
	TButton* m_pLoadButton = nullptr;
	CInstantTextBox* m_pUnitBarTitle = nullptr;
	CButtonObserverGlue<CInGameIdler> m_MergeGlue{this, &CInGameIdler::OnMergeSelection};
	CButtonObserverGlue<CInGameIdler> m_ReorganizeGlue{this, &CInGameIdler::OnReorganize};
	CButtonObserverGlue<CInGameIdler> m_LoadGlue{this, &CInGameIdler::OnLoadSelection};
	CButtonObserverGlue<CInGameIdler> m_CloseUnitsGlue{this, &CInGameIdler::OnCloseUnits};
	// The localised "SHORTCUT" text, made at its first use.
	mutable CString m_ShortcutText;
	// The map input's state.
	CSelectable* m_pHoveredSelectable = nullptr;
	CProvince* m_pHoveredProvince = nullptr;
	// The id of the unit whose counter lies under the mouse (none: the null id): its
	// stack's tooltip shows. Kept by id, so that a unit lost since is not read.
	CID m_HoveredCounter;
	CSelectable* m_pClickedObject = nullptr;
	bool m_Dragging = false;
	bool m_ButtonDownOnMap = false;
	int m_DragStartX = 0;
	int m_DragStartY = 0;
	int m_LastControlGroup = -1;
	std::vector<CID> m_ControlGroups[CONTROL_GROUPS];
	// The camera's scroll lock while the device is lost.
	bool m_CameraLockSaved = false;
	// The deployment waiting for its province (null id: none).
	CID m_Deployment;
	// Whether game time was frozen when the game menu opened.
	bool m_PausedByMenu = false;
	// Theatre editing: the headquarters, the picked provinces, whether Alt started it
	// and the map mode to go back to.
	CID m_TheatreUnit;
	std::vector<int> m_TheatreEditList;
	bool m_TheatreEditInProgress = false;
	// Where the theatre brush last painted (kept from one drag to the next).
	int m_LastPaintX = 0;
	int m_LastPaintY = 0;
};
