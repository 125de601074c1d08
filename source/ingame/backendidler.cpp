/*
 * Runs the screen shown once a game has ended. Enter opens the window and has ShowStandings fill
 * three faction columns, gathering each faction's reached conditions and progress on the way;
 * ComputeOutcome turns those numbers into a level and a winner, and ComposeResult words them for
 * the player's side. Update then drives each frame: it hands the queued input to the GUI, acts on
 * a requested exit and draws. A faction is known throughout by its index in FACTIONS, which the
 * found factions, the standings and the winner share, so these must keep the same order.
 */
#include "ingame/backendidler.h"

#include "country/country.h"
#include "defs/playertext.h"
#include "defs/settings.h"
#include "gamestate/currentgamestate.h"
#include "gamestate/mapcamera.h"
#include "graphics/cameraview.h"
#include "application/kyvapplication.h"
#include "graphics/kyvgraphics.h"
#include "gui/button.h"
#include "ingame/frontend.h"
#include "gui/icon.h"
#include "gui/kyvgui.h"
#include "gui/listbox.h"
#include "gui/listboxitem.h"
#include "gui/textbox.h"
#include "gui/window.h"
#include "log/logstream.h"
#include "map/map.h"
#include "markers/shields.h"
#include "net/session.h"
#include "objects/objecttype.h"
#include "platform/clock.h"
#include "platform/systeminterface.h"
#include "politics/faction.h"
#include "politics/ideology.h"
#include "politics/victoryconditionmanager.h"
#include "sound/sound.h"
#include "text/localisedtext.h"

#include <algorithm>

namespace
{
using PlayerText::Localise;
constexpr const char* MEMBER_ROW = "backend_faction_member_entry";
constexpr const char* CONDITION_ROW = "end_vc_entry";

// A null window or a missing text box is passed over, so interface files may leave out a text
// without stopping the rest of the screen.
void SetText(TWindow* window, const CString& name, const CString& text)
{
	if (CInstantTextBox* box = window != nullptr ? window->GetInstantTextBox(name) : nullptr)
		box->SetText(text);
}

CIcon* FindIcon(TWindow* window, const CString& name)
{
	return window != nullptr ? window->GetIcon(name) : nullptr;
}

// A country's shield: an icon of a masked shield sprite shows the country's flag through
// its mask (any other picture stays as it is).
void ShowFlag(CIcon* icon, const CCountryTag& tag)
{
	if (icon == nullptr)
		return;
	// A null tag has no country index to show, so the shield keeps its picture; the icon is still
	// made visible below.
	if (auto* shield = dynamic_cast<CShieldObject*>(icon->GetSprite()); shield != nullptr && !tag.IsNull())
		shield->SetCountryIndex(tag.GetIndex());
	icon->Show();
}

// The faction's list box of that kind, made from the interface files and put into the
// window the first time (null when the files lack it); emptied.
CGuiListbox* TakeList(CKyvGui& gui, CFixedWindow& window, const CString& name)
{
	auto* list = dynamic_cast<CGuiListbox*>(window.GetGadget(name));
	if (list == nullptr)
	{
		list = dynamic_cast<CGuiListbox*>(gui.CreateListbox(name));
		if (list == nullptr)
			return nullptr;
		window.AddGadget(name, list);
	}
	// A list found in the window still holds the rows of an earlier filling; without this a second
	// ShowStandings would list members and conditions twice.
	list->DeleteAllItems();
	return list;
}

// The row of the list's type, or null (logged by the GUI) when the files lack the type.
CStandardlistboxItem* AddRow(CKyvGui& gui, CGuiListbox& list, const char* type)
{
	auto* row = new CStandardlistboxItem(&gui, nullptr, CString(type));
	if (row->GetRowWindow() == nullptr)
	{
		// The row has not been handed to the list yet, so it must be freed here. Callers may rely
		// on a returned row having a row window.
		delete row;
		return nullptr;
	}
	list.AddItem(row, false);
	return row;
}

// A gadget of the window by name, of whichever kind: a button, list, icon or text.
CGuiObject* FindGadget(const CFixedWindow& window, const CString& name)
{
	// The window looks up its gadgets by kind, so each kind is tried in turn and the first match
	// is taken; null means that none has the name.
	if (CGuiObject* gadget = window.GetGadget(name))
		return gadget;
	if (CIcon* icon = window.GetIcon(name))
		return icon;
	return window.GetInstantTextBox(name);
}

// A faction's column (all but its "_won" mark), where the window has its gadgets: shown
// for a faction of the data, hidden for one the data lack, whose column stays empty.
void ShowFactionColumn(CFixedWindow& window, const CString& tag, bool shown)
{
	// The "_won" mark is left out because ShowStandings hides it for every faction first and shows
	// it again for the winner alone.
	for (const char* suffix : {"_icon", "_label", "_members", "_goals", "_vc", "_vp", "_progress"})
		if (CGuiObject* gadget = FindGadget(window, tag + suffix))
		{
			if (shown)
				gadget->Show();
			else
				gadget->Hide();
		}
}

void ShowList(CGuiListbox* list)
{
	// TakeList gives null when the interface files lack the list, and callers may pass that on
	// unchecked.
	if (list == nullptr)
		return;
	list->Relayout();
	list->ShowAll();
	list->Show();
}

// Gives the middle part of the text keys "..._VICTORY" and "..._DEFEAT". Null means that no such
// pair is used: ComposeResult deals with the world order before asking, so there null comes to a
// stalemate.
const char* OutcomeWord(int level)
{
	switch (level)
	{
	case CBackEndIdler::OUTCOME_STRATEGIC: return "STRATEGIC";
	case CBackEndIdler::OUTCOME_OPERATIONAL: return "OPERATIONAL";
	case CBackEndIdler::OUTCOME_TACTICAL: return "TACTICAL";
	default: return nullptr;
	}
}
}  // namespace

CBackEndIdler::CBackEndIdler(CKyvGui* gui, CKyvGraphics* graphics, CKyvApplication* application)
    : CKyvIdler(gui), m_pGraphics(graphics), m_pApplication(application)
{
	CMap* map = CMap::GetInstance();
	if (m_pGraphics != nullptr)
	{
		const std::pair<int, int> screen = m_pGraphics->GetResolution();
		// Without a map the camera gets a size of 0 by 0; it is still made, as long as there are
		// graphics.
		m_pMapCamera = std::make_unique<CMapCamera>(screen.first, screen.second, map != nullptr ? map->GetWidth() : 0,
		                                            map != nullptr ? map->GetHeight() : 0);
	}
	if (m_pApplication != nullptr)
		m_pApplication->IncrementDataChecksum();
	// The map and the game state keep a plain pointer to this screen from here on, which the
	// destructor has to take back.
	if (map != nullptr)
		map->SetIdler(this);
	if (CCurrentGameState* state = CCurrentGameState::GetInstance())
		state->SetIdler(this);
	m_pClock.reset(GetSystemInterface()->CreateClock());
	if (m_pClock != nullptr)
		m_pClock->Start();
}

CBackEndIdler::~CBackEndIdler()
{
	// Cleared only while it still names this screen: another screen may have registered itself
	// meanwhile, and its pointer must stay.
	if (CCurrentGameState* state = CCurrentGameState::GetInstance(); state != nullptr && state->GetIdler() == this)
		state->SetIdler(nullptr);
	if (CMap* map = CMap::GetInstance(); map != nullptr && map->GetIdler() == this)
		map->SetIdler(nullptr);
	// The window is used only if a GUI still holds it. The button lets go of the glue first, since
	// the glue is a member and ends with this screen.
	if (CGui::FindHolder(m_pWindow) != nullptr)
	{
		if (TButton* exit = m_pWindow->GetButton(EXIT_BUTTON))
			exit->Detach(&m_ExitGlue);
		m_pWindow->Remove();
	}
}

void CBackEndIdler::MakeCameraView()
{
	// Made at most once. Without graphics, or with a width or height of zero, there is no view and
	// Update draws only the 2D part; the check on the height also keeps the aspect ratio below
	// from dividing by zero.
	if (m_pCameraView != nullptr || m_pGraphics == nullptr)
		return;
	const std::pair<int, int> screen = m_pGraphics->GetResolution();
	if (screen.first <= 0 || screen.second <= 0)
		return;
	// The screen keeps the view itself, as the front end keeps its own: the graphics may
	// go before the screen when the program ends.
	m_pCameraView = std::make_unique<CCameraView>(
	    std::pair<uint16_t, uint16_t>{0, 0},
	    std::pair<uint16_t, uint16_t>{static_cast<uint16_t>(screen.first), static_cast<uint16_t>(screen.second)},
	    CVector3{0.0f, 0.0f, VIEW_EYE_Z}, CVector3{0.0f, 0.0f, 0.0f}, CVector3{0.0f, 0.0f, 1.0f}, false,
	    VIEW_FIELD_OF_VIEW, static_cast<float>(screen.first) / static_cast<float>(screen.second), VIEW_NEAR_PLANE,
	    VIEW_FAR_PLANE, true);
	m_pCameraView->GetCamera().Show();
	m_pCameraView->AddObject(&m_ObjectGroup);
}

void CBackEndIdler::SetInputDevices(CMouse* mouse, CKeyboard* keyboard)
{
	m_pMouse = mouse;
	m_pKeyboard = keyboard;
	CKyvIdler::SetInputDevices(mouse, keyboard);
}

// Only queues the event. RouteInput passes the whole batch to the GUI at a fixed point of Update,
// so button handlers run there and not while events are still arriving.
void CBackEndIdler::HandleInput(CInputEvent& event)
{
	m_Events.AddTail(event);
}

void CBackEndIdler::RouteInput()
{
	if (CKyvGui* gui = GetGui())
		gui->HandleInput(m_pMouse, m_pKeyboard, m_Events);
	// Emptied even when there is no GUI, so that events neither pile up nor reach the GUI a second
	// time.
	m_Events.RemoveAll();
}

void CBackEndIdler::Enter()
{
	CKyvIdler::Enter();
	MakeCameraView();
	if (m_pGraphics != nullptr)
		m_pGraphics->LoadTypes(LOAD_TYPE_BACKEND);
	CKyvGui* gui = GetGui();
	// A window that is already there is used again. If none can be made, Enter stops below, and
	// with it the standings, the logged result and the tune.
	if (m_pWindow == nullptr && gui != nullptr)
		m_pWindow = dynamic_cast<CFixedWindow*>(gui->CreateWindow(CString(WINDOW)));
	if (m_pWindow == nullptr)
		return;
	m_pWindow->Show();
	if (TButton* exit = m_pWindow->GetButton(EXIT_BUTTON))
		exit->Attach(&m_ExitGlue);
	ShowStandings(FindFactions());
	if (auto* window = dynamic_cast<TWindow*>(m_pWindow))
		window->BringToFront();
}

// Keeps the order of FACTIONS. A faction that is missing or not valid becomes null, so callers
// need to test for null only.
std::array<const CFaction*, 3> CBackEndIdler::FindFactions()
{
	std::array<const CFaction*, 3> factions{};
	for (size_t index = 0; index < FACTIONS.size(); ++index)
	{
		const CFaction* found = CIdeologyDataBase::GetInstance().FindFactionByTag(CString(FACTIONS[index]));
		factions[index] = found != nullptr && found->IsValid() ? found : nullptr;
	}
	return factions;
}

void CBackEndIdler::ShowStandings(const std::array<const CFaction*, 3>& factions)
{
	if (m_pWindow == nullptr)
		return;
	CFixedWindow& window = *m_pWindow;
	CCurrentGameState* state = CCurrentGameState::GetInstance();
	CKyvGui* gui = GetGui();
	if (state == nullptr || gui == nullptr)
		return;
	const CCountryTag playerTag = state->GetPlayerTag();
	const CCountry* player = playerTag.GetCountry();
	// An invalid faction is turned into null below, so that "no faction" has a single form; the
	// result text and the choice of tune both compare this pointer.
	const CFaction* playerFaction = player != nullptr ? player->GetFaction() : nullptr;
	if (playerFaction != nullptr && !playerFaction->IsValid())
		playerFaction = nullptr;

	ShowFlag(FindIcon(&window, "player_shield"), playerTag);
	if (CIcon* right = FindIcon(&window, "player_shield_right"))
		ShowFlag(right, playerTag);
	SetText(&window, "country_value", playerTag.GetName());

	CVictoryConditionManager* victory =
	    state->HasVictoryConditionManager() ? &state->GetVictoryConditionManager() : nullptr;
	std::array<SStanding, 3> standings{};
	int total = 0;
	for (size_t index = 0; index < FACTIONS.size(); ++index)
	{
		const CString tag(FACTIONS[index]);
		if (CIcon* won = FindIcon(&window, tag + "_won"))
			won->Hide();
		SStanding& standing = standings[index];
		if (factions[index] == nullptr)
		{
			// Data without this faction: it has no column and takes no part in the
			// outcome (the null faction has no gadgets of its own to fill).
			standing.present = false;
			ShowFactionColumn(window, tag, false);
			LOG_STREAM(LOG_GAME) << "The end-of-game screen skips the faction " << tag << ": the data have none\n";
			continue;
		}
		const CFaction& faction = *factions[index];
		ShowFactionColumn(window, tag, true);
		if (CIcon* icon = FindIcon(&window, tag + "_icon"))
			icon->SetId(faction.GetIcon());
		SetText(&window, tag + "_label", faction.GetLocalisedName());

		if (CGuiListbox* members = TakeList(*gui, window, tag + "_members"))
		{
			for (const CCountryTag& member : faction.GetMembers())
				if (CStandardlistboxItem* row = AddRow(*gui, *members, MEMBER_ROW))
				{
					ShowFlag(row->GetRowWindow()->GetIcon(CString("flag")), member);
					SetText(row->GetRowWindow(), "name", member.GetName());
				}
			ShowList(members);
		}

		const CVictoryConditionManager::ConditionList* conditions =
		    victory != nullptr ? victory->FindConditions(&faction) : nullptr;
		int count = 0;
		CGuiListbox* goals = TakeList(*gui, window, tag + "_goals");
		if (conditions != nullptr)
			for (const CVictoryCondition* condition : *conditions)
			{
				// Counted before the row is made: a missing list or row type costs only the
				// display and never changes the totals or the outcome.
				++count;
				if (condition->IsFulfilled())
					++standing.reached;
				CStandardlistboxItem* row = goals != nullptr ? AddRow(*gui, *goals, CONDITION_ROW) : nullptr;
				if (row == nullptr)
					continue;
				TWindow* entry = row->GetRowWindow();
				SetText(entry, "name", CLocalisedText(condition->GetName()).Format(CSettings::GetTextSettings()));
				if (condition->IsFulfilled())
					SetText(entry, "date", condition->GetDate().ToShortDisplayString(false, false));
				// Frame 2 marks a fulfilled condition, frame 1 an open one.
				if (CIcon* background = entry->GetIcon(CString("background")))
					background->SetId(condition->IsFulfilled() ? 2 : 1);
			}
		ShowList(goals);

		CLocalisedText reached(CString("END_VICTORY_CONDITIONS"));
		reached.AddStringArgument(CString("NUM"), CString(standing.reached));
		reached.AddStringArgument(CString("TOTAL"), CString(count));
		SetText(&window, tag + "_vc", reached.Format(CSettings::GetTextSettings()));
		// The division drops the fraction, so a progress of 12.9 counts as 12 in the points text,
		// in the shares and in the outcome alike.
		standing.progress = faction.GetProgress().GetRaw() / CFixedPoint::SCALE;
		CLocalisedText points(CString("END_VICTORY_POINTS"));
		points.AddStringArgument(CString("NUM"), CString(standing.progress));
		SetText(&window, tag + "_vp", points.Format(CSettings::GetTextSettings()));
		total += standing.progress;
	}
	// Each faction's share of the whole progress, in whole percent (the frames count
	// from 1).
	for (size_t index = 0; index < FACTIONS.size(); ++index)
		if (CIcon* bar = standings[index].present ? FindIcon(&window, CString(FACTIONS[index]) + "_progress") : nullptr)
		{
			// Progress of 45, 30 and 15 makes a total of 90 and shares of 50, 33 and 16, shown by
			// frames 51, 34 and 17. When nobody has progress, the total of 0 is not divided by and
			// each bar gets frame 1. The clamp keeps the frame within 1 to 101.
			const int share = total != 0 ? standings[index].progress * 100 / total : standings[index].progress * 100;
			bar->SetId(std::clamp(share, 0, 100) + 1);
		}

	// Without a manager nothing was counted as reached, so no faction can lead in conditions and
	// progress alone decides, whatever the number needed.
	const int needed = victory != nullptr ? victory->GetNumberToWin() : 0;
	m_Outcome = ComputeOutcome(standings, needed);
	m_Result = ComposeResult(m_Outcome, factions, playerFaction);
	SetText(&window, "result", m_Result);
	if (m_Outcome.winner >= 0)
		if (CIcon* won = FindIcon(&window, CString(FACTIONS[static_cast<size_t>(m_Outcome.winner)]) + "_won"))
			won->Show();
	LOG_STREAM(LOG_GAME) << "The game ended for " << playerTag.GetTag() << ": " << m_Result << "\n";

	// The player's side won (with no winner, a player of no faction counts as one): the
	// victory tune; else the defeat tune.
	m_Tune = CString();
	if (CSettings::GetInstance().GetMasterVolume() > 0.0f)
	{
		const CFaction* winner =
		    m_Outcome.winner >= 0 ? factions[static_cast<size_t>(m_Outcome.winner)] : nullptr;
		m_Tune = CString(winner == playerFaction ? VICTORY_TUNE : DEFEAT_TUNE);
		// m_Tune names the chosen tune even when there is no music object or the file does not
		// open; it stays empty only when the master volume is zero.
		if (CMusic* music = GetMusic(); music != nullptr && music->Open(m_Tune))
			music->Play();
	}
}

// Rates each faction against the other two and keeps the smallest level value. Every level above a
// stalemate asks for a strict lead, so ties earn nothing. Two factions can still qualify, one
// leading in conditions and another in progress; the order of the level values then settles it.
CBackEndIdler::SOutcome CBackEndIdler::ComputeOutcome(const std::array<SStanding, 3>& standings, int needed)
{
	SOutcome outcome;
	for (int index = 0; index < 3; ++index)
	{
		const SStanding& self = standings[static_cast<size_t>(index)];
		if (!self.present)
			continue;
		// The two rivals are found by wrapping round: for index 2 they are 0 and 1. An absent
		// faction is not rated itself but still serves as a rival.
		const SStanding& a = standings[static_cast<size_t>((index + 1) % 3)];
		const SStanding& b = standings[static_cast<size_t>((index + 2) % 3)];
		const bool aheadInConditions = self.reached > a.reached && self.reached > b.reached;
		const bool overBoth = self.progress > a.progress + b.progress;
		int level = OUTCOME_STALEMATE;
		// Say the factions reached 3, 1 and 0 conditions with progress 40, 30 and 20. If 3 are
		// needed, the first gets the strategic level, as 40 is not above 30 + 20; with progress 60
		// it gets the world order. If 5 are needed, the same numbers give the tactical level at 40
		// and the operational one at 60.
		if (self.reached >= needed && aheadInConditions)
			level = overBoth ? OUTCOME_WORLD_ORDER : OUTCOME_STRATEGIC;
		else if (self.progress > a.progress && self.progress > b.progress)
			level = overBoth ? OUTCOME_OPERATIONAL : aheadInConditions ? OUTCOME_TACTICAL : OUTCOME_STALEMATE;
		if (level < outcome.level)
			outcome = SOutcome{level, index};
	}
	return outcome;
}

// The world order and the stalemate read the same for every player. Otherwise the side matters:
// for a strategic win, the winner's own player gets the STRATEGIC_VICTORY text, a player without a
// faction gets the same text after the winner's name, and a player of another faction gets
// STRATEGIC_DEFEAT.
CString CBackEndIdler::ComposeResult(const SOutcome& outcome, const std::array<const CFaction*, 3>& factions,
                                     const CFaction* playerFaction)
{
	const CFaction* winner = outcome.winner >= 0 ? factions[static_cast<size_t>(outcome.winner)] : nullptr;
	if (outcome.level == OUTCOME_WORLD_ORDER)
	{
		const CString prefix = winner != nullptr ? winner->GetIdeologyGroup().GetName() + " " : CString();
		return prefix + Localise("WORLD_ORDER");
	}
	const char* word = OutcomeWord(outcome.level);
	if (word == nullptr)
		return Localise("STALEMATE");
	const CString victory = Localise((CString(word) + "_VICTORY").GetStdString().c_str());
	if (winner != nullptr && winner == playerFaction)
		return victory;
	if (playerFaction == nullptr)
		return (winner != nullptr ? winner->GetLocalisedName() + " " : CString()) + victory;
	return Localise((CString(word) + "_DEFEAT").GetStdString().c_str());
}

// The session goes to the application if there is one; else this screen owns it. Setting the
// session already owned must do nothing, because resetting the pointer to its own object would
// delete it and keep the dead address.
void CBackEndIdler::SetSession(CSession* session)
{
	if (m_pApplication != nullptr)
		m_pApplication->SetSession(session);
	else if (session != m_pOwnSession.get())
		m_pOwnSession.reset(session);
	CKyvIdler::SetSession(session);
}

void CBackEndIdler::Update()
{
	if (m_pApplication != nullptr)
		m_pApplication->UpdateSessions();
	CKyvIdler::Update();
	RouteInput();
	// Left only after RouteInput has returned, when no button handler is running any more. The
	// rest of Update still uses this screen's members, so it has to outlive this call.
	if (m_ExitRequested)
		LeaveForFrontEnd();
	// A device that is not ready skips the drawing and the frame count only; input and the exit
	// have already been handled above.
	if (m_pGraphics == nullptr || !m_pGraphics->HandleLostDevice())
		return;
	m_pGraphics->BeginScene(false);
	m_pGraphics->GetDevice()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL,
	                                FRAME_CLEAR_COLOR, 1.0f, 0);
	// The 3D views: the screen's scene through its camera.
	if (m_pCameraView != nullptr)
	{
		// The group's world transforms must be up to date before its scenes are rendered.
		m_ObjectGroup.Update();
		m_ObjectGroup.UpdateWorldTransforms();
		// The graphics' current view is put back, so that it never names this screen's.
		CCameraView* current = m_pGraphics->GetCurrentCameraView();
		for (CScene* scene : m_pCameraView->GetScenes())
			m_pGraphics->RenderScene(*m_pCameraView, *scene);
		m_pGraphics->SetCurrentCameraView(current);
	}
	// Drawn after the 3D scenes, so that the window lies over them.
	m_pGraphics->Render2d(false);
	m_pGraphics->Render2dOverlay(false);
	m_pGraphics->EndScene();
	m_pGraphics->Present();
	m_pGraphics->UpdateTimedObjects();
	if (m_pMouse != nullptr)
	{
		const SScreenPoint point = m_pMouse->GetPosition();
		m_pGraphics->HitTest(static_cast<float>(point.x), static_cast<float>(point.y));
	}
	++m_DrawnFrames;
}

void CBackEndIdler::OnExit()
{
	// The button's own dispatch is still running: the windows go after it.
	m_ExitRequested = true;
}

void CBackEndIdler::LeaveForFrontEnd()
{
	// Cleared first, so that one request leads to one return to the main menu even if Update runs
	// again.
	m_ExitRequested = false;
	LOG_STREAM(LOG_GAME) << "The player leaves the ended game for the main menu\n";
	ReturnToFrontEnd(m_pApplication);
}

void CBackEndIdler::CloseAllWindows()
{
	// The window outlives the screen until the next input pass: its button forgets the
	// screen now.
	if (m_pWindow != nullptr)
		if (TButton* exit = m_pWindow->GetButton(EXIT_BUTTON))
			exit->Detach(&m_ExitGlue);
	// Forgotten before the base class closes the windows, so that nothing here reaches for it
	// afterwards; ShowStandings returns at once on null, and a later Enter makes a new window.
	m_pWindow = nullptr;
	CKyvIdler::CloseAllWindows();
}
