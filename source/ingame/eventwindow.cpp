#include "ingame/eventwindow.h"

#include "commands/eventcommands.h"
#include "effects/eventtext.h"
#include "events/event.h"
#include "gamestate/currentgamestate.h"
#include "graphics/graphics.h"
#include "gui/button.h"
#include "gui/editbox.h"
#include "gui/gui.h"
#include "gui/icon.h"
#include "gui/kyvgui.h"
#include "gui/positiontype.h"
#include "gui/textbox.h"
#include "gui/window.h"
#include "ingame/kyvidler.h"
#include "objects/object2d.h"
#include "platform/clock.h"
#include "sound/sound.h"

#include <algorithm>
#include <utility>

namespace
{
constexpr int ANSWER_MONTHS = 4;

// What the window of a country event and of a province event are made of.
struct SWindowKind
{
	const char* m_Window;
	const char* m_Start;
	const char* m_Offset;
	const char* m_Button;
	// The sprite type the event's picture is drawn through.
	const char* m_Picture;
};
constexpr SWindowKind COUNTRY_KIND{"EventWindow", "event_option_start", "event_option_offset", "EventOptionButton",
                                   "GFX_event_no_image"};
constexpr SWindowKind PROVINCE_KIND{"Event_Province_Window", "event_province_option_start",
                                    "event_province_option_offset", "EventPOptionButton", "GFX_prov_event_no_image"};

const SWindowKind& KindOf(const CEventScope& scope)
{
	return scope._nProvince > 0 ? PROVINCE_KIND : COUNTRY_KIND;
}

std::pair<int, int> EventWindowNamedPosition(const CGui& gui, const char* name)
{
	const auto* type = dynamic_cast<const CPositionType*>(gui.FindType(name));
	return type ? std::pair<int, int>(type->GetX(), type->GetY()) : std::pair<int, int>(0, 0);
}
}  // namespace

CEventWindow::CEventWindow(const CEvent& event, CEventScope scope)
	: m_pScreen(GetCurrentGameState() != nullptr ? GetCurrentGameState()->GetIdler() : nullptr), m_Event(event),
	  m_EventNumber(event.GetNumber()), m_Scope(scope)
{
	m_OpenedAt = ReadClock();
	// The window outlives the scope it was given: its copy is its own THIS.
	m_Scope._pThis = &m_Scope;
	const CCountryTag none;
	m_Title = FormatEventText(m_Scope, event.GetTitle(), none);
	if (!event.GetSubtitle().IsEmpty())
		m_Subtitle = FormatEventText(m_Scope, event.GetSubtitle(), none);
	m_Description = FormatEventText(m_Scope, event.GetDesc(), none);
	const CString immediate = event.GetEffectText(m_Scope, -1);
	if (immediate.GetLength() > 1)
		m_Description = m_Description + "\n\n\xA7W" + immediate;
	for (const CEventOption* option : event.GetOptions())
		m_OptionTexts.push_back(FormatEventText(m_Scope, option->GetName(), none));
	m_Deadline = GetCurrentGameState() != nullptr ? GetCurrentGameState()->GetCurrentDate() : CKyvDate();
	m_Deadline.AddMonths(ANSWER_MONTHS);
	if (m_pScreen != nullptr && m_pScreen->GetGui() != nullptr)
		BuildWindow(*m_pScreen->GetGui());
	if (m_pScreen != nullptr)
		m_pScreen->AddShownEvent(event.GetNumber());
}

void CEventWindow::BuildWindow(CKyvGui& gui)
{
	const SWindowKind& kind = KindOf(m_Scope);
	m_pWindow = dynamic_cast<CFixedWindow*>(gui.CreateWindow(kind.m_Window));
	if (m_pWindow == nullptr)
		return;
	m_pGui = &gui;
	if (CInstantTextBox* title = m_pWindow->GetInstantTextBox("Title"))
		title->SetText(m_Title);
	if (!m_Subtitle.IsEmpty())
		if (CInstantTextBox* subtitle = m_pWindow->GetInstantTextBox("Subtitle"))
			subtitle->SetText(m_Subtitle);
	if (CEditBox* description = m_pWindow->GetEditBox("Description"))
	{
		// Read, not typed into: its first lines in view, given to its rows at once (an edit
		// box's rows follow its text only as keys edit it).
		description->Lock();
		description->SetText(m_Description);
		description->MoveToTextStart();
		description->RefreshText();
	}
	else if (CInstantTextBox* text = m_pWindow->GetInstantTextBox("Description"))
		text->SetText(m_Description);

	std::pair<int, int> at = EventWindowNamedPosition(gui, kind.m_Start);
	const std::pair<int, int> step = EventWindowNamedPosition(gui, kind.m_Offset);
	for (int index = 0; index < static_cast<int>(m_OptionTexts.size()); ++index)
	{
		auto* button = dynamic_cast<TButton*>(gui.CreateButton(kind.m_Button));
		if (button == nullptr)
			break;
		button->SetText(m_OptionTexts[static_cast<size_t>(index)]);
		button->SetScreenPosition(at.first, at.second);
		m_pWindow->AddGadget(CString("event_option") + CString(index), button);
		button->SetName(GetOptionButtonName(m_Event, index, m_Scope));
		button->Attach(&m_Observer);
		m_Buttons.push_back(button);
		at.first += step.first;
		at.second += step.second;
	}
	// The background in the window's size, with room for the buttons past the second.
	const int options = static_cast<int>(m_OptionTexts.size());
	const int height = m_pWindow->GetHeight() + (options > 2 ? (options - 2) * step.second : 0);
	if (CSpriteButton* background = m_pWindow->GetBackground())
	{
		background->SetFrame(m_pWindow->GetWidth(), height);
		if (auto* box = dynamic_cast<C2dSizedObject*>(background->GetSprite()))
			box->SetDrawnSize(m_pWindow->GetWidth(), height);
	}
	// The event's picture, drawn through the window kind's picture type, which shows its
	// own stand-by texture when the file cannot be loaded (and for an event without one).
	CIcon* picture = m_Event.GetPicture().IsEmpty() ? nullptr : m_pWindow->GetIcon(CString("event_images"));
	if (CGraphics* graphics = gui.GetGraphics(); picture != nullptr && picture->GetSprite() != nullptr && graphics != nullptr)
	{
		auto* parent = dynamic_cast<C2dObject*>(picture->GetSprite()->GetParent());
		picture->ReplaceSprite(graphics->CreateTexturedSprite(CString(kind.m_Picture), GetPictureFile(m_Event), parent));
	}
	m_pWindow->Show();
	if (CSound* sound = GetSound())
		if (const int message = GetSoundIndex(CString("message"), true); message >= 0)
			sound->PlayIfIdle(message);
}

CEventWindow::~CEventWindow()
{
	if (m_pScreen != nullptr)
		m_pScreen->RemoveShownEvent(m_EventNumber);
	// The window and its buttons belong to the GUI, which deletes them at its next frame.
	if (m_pWindow != nullptr && CGui::IsAlive(m_pGui) && m_pGui->IsLiveObject(m_pWindow))
	{
		for (TButton* button : m_Buttons)
			button->Detach(&m_Observer);
		m_pWindow->Remove();
	}
}

CString CEventWindow::GetOptionButtonName(const CEvent& event, int option, const CEventScope& scope)
{
	return CString(event.GetNumber()) + "_" + CString(option) + "_" + CString(scope._nSeed) + "_" +
	       CString(scope._nProvince) + "_" + CString(scope._FromCountry.GetTag());
}

CString CEventWindow::GetPictureFile(const CEvent& event)
{
	return CString("gfx\\pictures\\events\\") + event.GetPicture() + ".tga";
}

CString CEventWindow::GetWindowName() const
{
	return CString(KindOf(m_Scope).m_Window);
}

bool CEventWindow::OwnsGuiObject(const CGuiObject* object) const
{
	return m_pWindow != nullptr && object != nullptr && m_pWindow->Contains(object);
}

double CEventWindow::ReadClock() const
{
	CClock* clock = m_pScreen != nullptr ? m_pScreen->GetClock() : nullptr;
	return clock != nullptr ? clock->GetTime() : 0.0;
}

bool CEventWindow::Update()
{
	// Chosen: done; the deadline no longer counts (one answer an event).
	if (!m_Open)
		return false;
	const bool guarded = ReadClock() - m_OpenedAt < CLICK_GUARD_SECONDS;
	for (TButton* button : m_Buttons)
	{
		if (guarded && !button->IsDisabled())
			button->Disable();
		else if (!guarded && button->IsDisabled())
			button->Enable();
	}
	if (GetCurrentGameState() != nullptr &&
	    GetCurrentGameState()->GetCurrentDate().GetHourCount() > m_Deadline.GetHourCount())
	{
		// An event without options has nothing to choose: it closes unanswered.
		if (m_Event.GetOptionCount() > 0)
			Post(0);
		m_Open = false;
		return false;
	}
	return true;
}

void CEventWindow::ChooseOption(int index)
{
	if (!m_Open || index < 0 || index >= m_Event.GetOptionCount())
		return;
	Post(index);
}

void CEventWindow::OnOptionClicked(void* button)
{
	if (!m_Open)
		return;
	const auto found = std::find(m_Buttons.begin(), m_Buttons.end(), static_cast<TButton*>(button));
	if (found == m_Buttons.end() || (*found)->IsDisabled())
		return;
	ChooseOption(static_cast<int>(found - m_Buttons.begin()));
}

void CEventWindow::Post(int index)
{
	m_Open = false;
	auto command = std::make_unique<CSelectEventOptionCommand>(m_Event, m_Scope, index);
	if (m_pScreen != nullptr)
		m_pScreen->PostCommand(std::move(command));
}
