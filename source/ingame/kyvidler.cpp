#include "ingame/kyvidler.h"
#include "platform/clock.h"

#include "country/country.h"
#include "country/countrytag.h"
#include "diplomaticactions/diplomaticanswers.h"
#include "gamestate/bookmark.h"
#include "gamestate/currentgamestate.h"
#include "gamestate/gamestart.h"
#include "application/kyvapplication.h"
#include "ingame/frontend.h"
#include "dialogs/kyvdialog.h"
#include "gui/kyvgui.h"
#include "graphics/cameraview.h"
#include "graphics/graphics.h"
#include "gui/textbox.h"
#include "gui/textobject.h"
#include "objects/object2d.h"
#include "ingame/idleraihooks.h"
#include "ingame/idlercommandhooks.h"
#include "ingame/idlerdiplomacyhooks.h"
#include "ingame/idlereffecthooks.h"
#include "ingame/idlereventhooks.h"
#include "ingame/idlergamehooks.h"
#include "ingame/idlermessagehooks.h"
#include "messages/message.h"
#include "messages/messagehandler.h"
#include "net/command.h"
#include "net/session.h"
#include "platform/input.h"
#include "platform/systeminterface.h"
#include "sound/sound.h"
#include "terrain/provincegraphics.h"
#include "terrain/provincemanager.h"
#include "graphics/kyvgraphics.h"
#include "graphics/textblock.h"
#include "markers/graphicalmap.h"
#include "objects/animatedmaptexttype.h"

#include <algorithm>


namespace
{
// What the commands tell the screen reaches the running game's screen from the start.
[[maybe_unused]] const bool g_CommandHooksInstalled = (SetCommandScreenHooks(&CIdlerCommandHooks::Get()), true);
[[maybe_unused]] const bool g_DiplomacyHooksInstalled = (SetDiplomacyScreenHooks(&CIdlerDiplomacyHooks::Get()), true);
// The computer players post their commands through the screen likewise.
[[maybe_unused]] const bool g_AIHooksInstalled = (SetAIScreenHooks(&CIdlerAIHooks::Get()), true);
// The application's start ends on the front end.
CIdler* MakeFrontEnd(CKyvApplication& application)
{
	return new CFrontEnd(&application);
}
[[maybe_unused]] const bool g_FrontEndMakerInstalled = (CKyvApplication::SetFrontEndMaker(&MakeFrontEnd), true);
// The 3D map finds the screen on show: the application's current screen when it is a game
// screen, else the game state's.
class CIdlerScreenFinder : public CTerrainScreenFinder
{
public:
	const CTerrainScreen* FindCurrentScreen() const override
	{
		if (CApplication* application = GetApplication())
			if (auto* screen = dynamic_cast<CKyvIdler*>(application->GetCurrentIdler()))
				return screen;
		return GetCurrentGameState()->GetIdler();
	}
};
[[maybe_unused]] const bool g_ScreenFinderInstalled = (SetTerrainScreenFinder(new CIdlerScreenFinder), true);
// A fired event's computer choice and window go through the screen likewise.
[[maybe_unused]] const bool g_EventHooksInstalled = (SetEventHooks(&CIdlerEventHooks::Get()), true);
// And what the effects send out: a decision taken, a unit's move back.
[[maybe_unused]] const bool g_EffectHooksInstalled = (SetEffectScreenHooks(&CIdlerEffectHooks::Get()), true);
// And the messages' pop-ups, log lines, map texts and pauses.
[[maybe_unused]] const bool g_MessageHooksInstalled = (SetMessageScreenHooks(&CIdlerMessageHooks::Get()), true);
// And what the game state asks of its screen and tells it as the hours pass.
[[maybe_unused]] const bool g_GameHooksInstalled = (SetGameScreenHooks(&CIdlerGameHooks::Get()), true);
// And the GUI manager a dialog of the screen opens its window in.
class CIdlerDialogHooks : public CDialogScreenHooks
{
public:
	CKyvGui* GetGui(CKyvIdler* screen) const override
	{
		return screen && screen->GetGui() ? screen->GetGui() : CDialogScreenHooks::GetGui(screen);
	}
};
CIdlerDialogHooks g_DialogHooks;
[[maybe_unused]] const bool g_DialogHooksInstalled = (SetDialogScreenHooks(&g_DialogHooks), true);
}  // namespace

CKyvIdler::CKyvIdler(CKyvGui* gui) : m_pGui(gui)
{
	// Room for a full queue with the refresh of everything in front of it twice over, and
	// for the history with the message that is about to push its oldest out.
	m_RefreshQueue.reserve(2 * (REFRESH_QUEUE_LIMIT + 1));
	m_MessageLog.reserve(MESSAGE_LOG_LIMIT + 1);
}

CKyvIdler::~CKyvIdler()
{
	// The windows first: an event window takes its event off the shown list as it goes.
	m_Updateables.clear();
}

void CKyvIdler::Update()
{
	// The pause countdown runs frame by frame, on the screen's clock where it has one (a
	// test run's fixed frame time), else in real time.
	CClock* clock = GetClock();
	const double now = clock != nullptr ? clock->GetTime() : GetClockTime();
	if (m_LastFrameTime >= 0.0 && m_LastFrameFromClock == (clock != nullptr))
		m_Pause.AddSeconds(now - m_LastFrameTime);
	m_LastFrameTime = now;
	m_LastFrameFromClock = clock != nullptr;
	if (m_pMouse)
		m_pMouse->Update();
	if (m_pKeyboard)
		m_pKeyboard->Update();
	// An object may add another while it updates, so the walk goes by index; the ones
	// that finished are deleted after the walk, in the same frame.
	const bool wasUpdating = m_Updating;
	m_Updating = true;
	for (size_t i = 0; i < m_Updateables.size(); ++i)
		if (!m_Updateables[i].removed && !m_Updateables[i].object->Update())
			m_Updateables[i].removed = true;
	m_Updating = wasUpdating;
	if (!m_Updating)
		UnlinkRemoved();

	// The proposals waiting at the local player's country are put to the player.
	if (const CCurrentGameState* state = CCurrentGameState::GetInstance())
		if (CCountry* country = state->GetLocalPlayer().GetTag().GetCountry())
			AskLocalRecipient(*this, *country);
}

void CKyvIdler::UnlinkRemoved()
{
	for (size_t i = 0; i < m_Updateables.size();)
	{
		if (!m_Updateables[i].removed)
		{
			++i;
			continue;
		}
		const CUpdateable* closed = m_Updateables[i].object.get();
		std::erase_if(m_Requests, [closed](const SRequest& request) { return request.m_pDialog == closed; });
		// Taken out of the list before it is deleted: its destructor may look at the list.
		std::unique_ptr<CUpdateable> object = std::move(m_Updateables[i].object);
		m_Updateables.erase(m_Updateables.begin() + static_cast<std::ptrdiff_t>(i));
		object.reset();
	}
}

void CKyvIdler::SetInputDevices(CMouse* mouse, CKeyboard* keyboard)
{
	m_pMouse = mouse;
	m_pKeyboard = keyboard;
}

void CKyvIdler::Enter()
{
	if (m_pGui == nullptr)
		return;
	m_pTooltipBox = dynamic_cast<CInstantTextBox*>(m_pGui->CreateInstantTextBox(CString("ToolTip")));
	m_ShownTooltipText = CString();
	if (m_pTooltipBox != nullptr)
	{
		m_pTooltipBox->SetText(CString());
		m_pTooltipBox->Hide();
		// The box is never what lies under the mouse: it would take the place of the gadget
		// it explains.
		if (CTextObject* text = m_pTooltipBox->GetTextObject())
		{
			text->SetSeeThrough(true);
			m_TooltipMaxWidth = text->GetBoxWidth();
			// The box behind the text, drawn before it under the same parent.
			RemoveTooltipBacking();
			CGraphics* graphics = m_pGui->GetGraphics();
			if (graphics != nullptr && graphics->HasSpriteType(CString(TOOLTIP_BACKING)))
				m_pTooltipBacking = graphics->CreateSprite(CString(TOOLTIP_BACKING),
				                                           dynamic_cast<C2dObject*>(text->GetParent()), false, CString());
			if (m_pTooltipBacking != nullptr)
			{
				m_pTooltipBacking->Hide();
				m_pTooltipBox->AttachTo(dynamic_cast<C2dObject*>(text->GetParent()));
			}
		}
	}
}

void CKyvIdler::RemoveTooltipBacking()
{
	if (m_pTooltipBacking == nullptr)
		return;
	if (CGraphics* graphics = m_pGui != nullptr ? m_pGui->GetGraphics() : nullptr)
		graphics->RemoveObject(m_pTooltipBacking, false);
	m_pTooltipBacking = nullptr;
}

void CKyvIdler::PlaceTooltipBacking()
{
	if (m_pTooltipBacking == nullptr)
		return;
	const CTextObject* text = m_pTooltipBox != nullptr ? m_pTooltipBox->GetTextObject() : nullptr;
	if (text == nullptr || !m_pTooltipBox->IsShown())
	{
		m_pTooltipBacking->Hide();
		return;
	}
	const std::pair<int16_t, int16_t> size = text->GetSize();
	if (auto* sized = dynamic_cast<C2dSizedObject*>(m_pTooltipBacking))
		sized->SetDrawnSize(size.first, size.second);
	m_pTooltipBacking->SetSize(static_cast<float>(size.first), static_cast<float>(size.second));
	m_pTooltipBacking->SetPosition(text->GetX(), text->GetY());
	m_pTooltipBacking->Show();
}

void CKyvIdler::Leave()
{
	if (m_pTooltipBox != nullptr)
		m_pTooltipBox->Hide();
	RemoveTooltipBacking();
	m_Requests.clear();
	m_Updateables.clear();
}

CScreenServices& CScreenServices::Get()
{
	static CScreenServices services;
	return services;
}

CString CKyvIdler::WrapTooltipText(const CTextObject& box, const CString& text, int width, int heightLimit)
{
	return WrapTextToWidth(box, text, width, heightLimit);
}

void CKyvIdler::UpdateTooltip()
{
	if (m_pTooltipBox == nullptr)
		return;
	CScreenServices& services = CScreenServices::Get();
	CClock* clock = GetClock();
	const double now = clock != nullptr ? clock->GetTime() : 0.0;
	// 1. The mouse moved: the delayed sections wait again.
	if (m_pMouse != nullptr)
	{
		const SScreenPoint point = m_pMouse->GetPosition();
		const float x = static_cast<float>(point.x);
		const float y = static_cast<float>(point.y);
		if (x != services.m_TooltipMouseX || y != services.m_TooltipMouseY)
			services.m_TooltipMoveTime = static_cast<int>(now);
		services.m_TooltipMouseX = x;
		services.m_TooltipMouseY = y;
	}
	// 2.-4. The record of what lies under the mouse; its first extra after a second of
	// stillness, its second extra (the shortcut line) always.
	const STooltip tooltip = GetHoverTooltip();
	CString text = tooltip.header;
	if (now - services.m_TooltipMoveTime > 1.0 && !tooltip.text.IsEmpty())
	{
		text += TOOLTIP_SEPARATOR;
		text += '\n';
		text += tooltip.text;
	}
	if (!tooltip.key.IsEmpty())
	{
		if (!text.IsEmpty())
			text += TOOLTIP_SEPARATOR;
		text += '\n';
		text += tooltip.key;
	}
	CTextObject* box = m_pTooltipBox->GetTextObject();
	// 5. A new text is trimmed, wrapped into the box's width and shown; none hides the box.
	if (text != m_ShownTooltipText)
	{
		m_ShownTooltipText = text;
		const CString trimmed = text.Trim();
		if (trimmed.IsEmpty() || box == nullptr)
			m_pTooltipBox->Hide();
		else
		{
			const std::pair<int, int> border = box->GetBorder();
			const CString wrapped =
			    WrapTooltipText(*box, trimmed, m_TooltipMaxWidth - 3 * border.first, TOOLTIP_HEIGHT_LIMIT);
			int widest = 0;
			int lines = 0;
			for (const CString& line : wrapped.Split('\n'))
			{
				widest = std::max(widest, box->MeasureText(line));
				++lines;
			}
			// The lines' height, those with inline icons (a unit's counter symbol) as high
			// as their icons.
			const CBitmapFont* font = box->GetFont();
			const int textHeight =
			    font != nullptr && font->GetLineHeight() > 0 ? font->GetTextHeight(wrapped) : lines * 16;
			box->SetBoxSize(std::min(m_TooltipMaxWidth, widest + 2 * border.first + 1),
			                textHeight + 2 * border.second);
			m_pTooltipBox->SetText(wrapped);
			m_pTooltipBox->Show();
			// Over every window opened since, the backing just below the text.
			auto* parent = dynamic_cast<C2dObject*>(box->GetParent());
			if (m_pTooltipBacking != nullptr && parent != nullptr)
			{
				m_pTooltipBacking->Detach();
				m_pTooltipBacking->AttachToParent(parent);
			}
			m_pTooltipBox->AttachTo(parent);
		}
	}
	if (box == nullptr || !m_pTooltipBox->IsShown())
	{
		PlaceTooltipBacking();
		return;
	}
	// 6. At the record's position, above it unless the record says below, kept inside the
	// view.
	const std::pair<int16_t, int16_t> size = box->GetSize();
	int x = tooltip.x;
	int y = tooltip.y;
	if (!tooltip.below)
		y -= size.second;
	int viewWidth = 0;
	int viewHeight = 0;
	GetTooltipViewSize(viewWidth, viewHeight);
	if (viewWidth > 0 && x + size.first > viewWidth)
		x = viewWidth - size.first;
	if (viewHeight > 0 && y + size.second > viewHeight)
		y = viewHeight - size.second;
	m_pTooltipBox->SetScreenPosition(x, y);
	PlaceTooltipBacking();
}

void CKyvIdler::GetTooltipViewSize(int& width, int& height) const
{
	width = 0;
	height = 0;
	if (const CCameraView* view = GetCameraView())
	{
		width = view->GetViewportWidth();
		height = view->GetViewportHeight();
	}
}

void CKyvIdler::AddUpdateable(CUpdateable* updateable)
{
	if (updateable)
		m_Updateables.push_back({std::unique_ptr<CUpdateable>(updateable), false});
}

void CKyvIdler::RemoveUpdateable(CUpdateable* updateable)
{
	for (SUpdateableNode& node : m_Updateables)
		if (node.object.get() == updateable)
			node.removed = true;
	if (!m_Updating)
		UnlinkRemoved();
}

std::vector<CUpdateable*> CKyvIdler::GetUpdateables() const
{
	std::vector<CUpdateable*> live;
	for (const SUpdateableNode& node : m_Updateables)
		if (!node.removed)
			live.push_back(node.object.get());
	return live;
}

int CKyvIdler::GetUpdateableCount() const
{
	return static_cast<int>(std::count_if(m_Updateables.begin(), m_Updateables.end(),
	                                      [](const SUpdateableNode& node) { return !node.removed; }));
}

void CKyvIdler::InvalidateViews(int mask, int id)
{
	m_DirtyFlags |= mask;
	if (id == -1)
		m_RefreshQueue.insert(m_RefreshQueue.begin(), -1);
	else if (id > 0)
	{
		if (static_cast<int>(m_RefreshQueue.size()) < REFRESH_QUEUE_LIMIT)
			m_RefreshQueue.push_back(id);
		else
			m_RefreshQueue.assign(1, -1);
	}
}

std::pair<CString, int> CKyvIdler::GetPlayerTag() const
{
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	if (state == nullptr)
		return {CString(), -1};
	const CCountryTag tag = state->GetLocalPlayer().GetTag();
	return {CString(tag.GetTag()), tag.GetIndex()};
}

STooltip CKyvIdler::GetChartTooltip(CGuiObject* gadget, CMessage* message, CWindow* window) const
{
	(void)gadget;
	(void)message;
	(void)window;
	return STooltip();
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

void CKyvIdler::PostCommand(std::unique_ptr<CCommand> command)
{
	if (m_pSession)
		m_pSession->PostCommand(std::move(command));
}

void CKyvIdler::ShowInfoDialog(const CString& title, const CString& description)
{
	auto* dialog = new CKyvDialog(this, "DefaultInfoDialog");
	dialog->SetTitle(title);
	dialog->SetDescription(description);
	AddUpdateable(dialog);
}

void CKyvIdler::QueueMessagePopup(CUpdateable* popup, int kind, int from)
{
	if (!popup)
		return;
	m_Requests.push_back({kind, from, popup});
	AddUpdateable(popup);
}

void CKyvIdler::AddMessageToLog(CMessage* message)
{
	if (!message)
		return;
	m_MessageLog.emplace_back(message);
	// The oldest goes back to the handler, to serve for a new message.
	if (static_cast<int>(m_MessageLog.size()) > MESSAGE_LOG_LIMIT)
	{
		const auto excess = m_MessageLog.size() - static_cast<size_t>(MESSAGE_LOG_LIMIT);
		for (size_t index = 0; index < excess; ++index)
			GetMessageHandler()->GiveBack(std::move(m_MessageLog[index]));
		m_MessageLog.erase(m_MessageLog.begin(), m_MessageLog.begin() + static_cast<std::ptrdiff_t>(excess));
	}
}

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

CString CKyvIdler::GetStatisticsText() const
{
	return CString("  Quads rendered:      ") + CString(CProvinceManager::GetQuadsRendered());
}

void CKyvIdler::ResetSession()
{
	if (CSession* session = GetSession())
	{
		session->Disconnect(SESSION_CLOSE_WAIT);
		session->Update();
	}
	SetSession(CKyvApplication::CreateOfflineSession());
}

void CKyvIdler::CloseAllWindows()
{
	if (CKyvGui* gui = GetGui())
		gui->CloseAllWindows();
	ForgetTooltipBox();
}

std::unique_ptr<CFrontEnd> CKyvIdler::ReturnToFrontEnd(CKyvApplication* application)
{
	// The game's session, alone or not, ends with it: the main menu runs on an offline
	// one, as when the program started.
	ResetSession();
	if (CMusic* music = GetMusic())
		music->Stop();
	// The busy cursor while the game state is made ready for a new game.
	if (CMouse* mouse = GetMouse())
		mouse->SetCursor(1);
	LeaveGame();
	PrepareNewGame(true);
	if (CMouse* mouse = GetMouse())
		mouse->SetCursor(0);
	CloseAllWindows();
	auto frontEnd = std::make_unique<CFrontEnd>(application);
	if (application == nullptr)
		return frontEnd;
	application->SwitchIdler(frontEnd.release());
	return nullptr;
}

void CKyvIdler::ShowMapText(int provinceId, const CString& text)
{
	CGraphicalMap* map = GetGraphicalMap();
	CProvinceGraphics* record = map ? map->GetProvinceObject(provinceId) : nullptr;
	CKyvGraphics* graphics = map ? map->GetGraphics() : nullptr;
	const auto* type =
	    graphics ? dynamic_cast<const CAnimatedMapTextType*>(graphics->FindObjectType(MESSAGE_MAP_TEXT)) : nullptr;
	if (!record || !type)
		return;
	// The type's text block with the message's text.
	const CTextBlock& block = type->GetTextBlock();
	const CTextBlock own(block.GetFont(), block.GetX(), block.GetY(), block.GetWidth(), block.GetHeight(), text,
	                     block.GetColorValue(), block.GetFormat());
	map->ShowMapText(*record, CString(MESSAGE_MAP_TEXT), own, true);
}
