#pragma once
// CEventWindow: the pop-up in which the local player answers an event of the country
// they lead. It keeps the event and its own copy of the scope (its own THIS), shows the
// picture, title, subtitle, description and one button per option, and posts the choice
// as the command "select_event_option" through the screen's session; it never changes the
// game itself. Unanswered for four months of game time, it chooses the first option (an
// event without options then closes without a choice).
//
//     idler->AddUpdateable(new CEventWindow(event, scope));   the screen owns it
//
// A country event opens the window "EventWindow", a province event (a scope with a
// province) "Event_Province_Window"; their option buttons are made from "EventOptionButton"
// or "EventPOptionButton" and stand from "event_option_start" (or
// "event_province_option_start") one "event_option_offset" (or
// "event_province_option_offset") apart, as children "event_option0", "event_option1" ...
// Each button is named by the option it answers: event id, option index, the scope's
// seed, province and from-country ("301_1_77_0_---"), which the screen's tooltip reads.
// More than two options stretch the window's background one step a button. The icon
// "event_images" shows the event's picture from "gfx\pictures\events\" through the sprite
// type "GFX_event_no_image" (a province event: "GFX_prov_event_no_image"), whose own
// texture stands in when the event has no picture or its file cannot be loaded. For the
// first second the buttons take no clicks. Without a GUI (a screen that draws nothing)
// the window keeps its texts and answers through ChooseOption alone; a window type or
// gadget missing from the interface files is skipped.
//
// While the window is open its event is on the screen's list of shown events, so that
// firing the event again opens no second window. Its texts are the event's with the
// scope's values (effects/eventtext.h).

#include "core/string.h"
#include "dialogs/updateable.h"
#include "gui/observers.h"
#include "text/kyvdate.h"
#include "triggers/eventscope.h"

#include <vector>

class CGui;
class CEvent;
class CFixedWindow;
class CKyvGui;
class CKyvIdler;
class TButton;

class CEventWindow : public CUpdateable
{
public:
	// The seconds after opening in which the option buttons take no clicks.
	static constexpr double CLICK_GUARD_SECONDS = 1.0;

	// The event's texts in the scope; the screen is the game state's current one.
	CEventWindow(const CEvent& event, CEventScope scope);
	~CEventWindow() override;
	CEventWindow(const CEventWindow&) = delete;
	CEventWindow& operator=(const CEventWindow&) = delete;

	// False once an option has been chosen, or after the deadline (posting the first
	// option when the event has one). The buttons are disabled in the first second.
	bool Update() override;
	bool OwnsGuiObject(const CGuiObject* object) const override;
	CString GetWindowName() const override;

	// The player's choice of the option with that index (ignored once one was chosen or
	// for an index the event does not have).
	void ChooseOption(int index);
	// An option button's click: the option of that button.
	void OnOptionClicked(void* button);

	// The name of an option's button.
	static CString GetOptionButtonName(const CEvent& event, int option, const CEventScope& scope);
	// The texture file of the event's picture ("gfx\pictures\events\" + picture + ".tga").
	static CString GetPictureFile(const CEvent& event);

	const CEvent& GetEvent() const { return m_Event; }
	const CEventScope& GetScope() const { return m_Scope; }
	bool IsOpen() const { return m_Open; }
	const CKyvDate& GetDeadline() const { return m_Deadline; }
	const CString& GetTitleText() const { return m_Title; }
	const CString& GetSubtitleText() const { return m_Subtitle; }
	const CString& GetDescriptionText() const { return m_Description; }
	const std::vector<CString>& GetOptionTexts() const { return m_OptionTexts; }
	// The window (null without a GUI or without its window type) and its option buttons.
	CFixedWindow* GetWindow() const { return m_pWindow; }
	const std::vector<TButton*>& GetButtons() const { return m_Buttons; }

private:
	void BuildWindow(CKyvGui& gui);
	void Post(int index);
	double ReadClock() const;

	CKyvIdler* m_pScreen;
	const CEvent& m_Event;
	// Kept apart from the event: a window can be closed after the game's events are gone.
	int m_EventNumber;
	CEventScope m_Scope;
	CKyvDate m_Deadline;
	CString m_Title;
	CString m_Subtitle;
	CString m_Description;
	std::vector<CString> m_OptionTexts;
	CFixedWindow* m_pWindow = nullptr;
	// The GUI the window was made in: its liveness is checked there, never through the window.
	CGui* m_pGui = nullptr;
	std::vector<TButton*> m_Buttons;
	CButtonObserverGlue<CEventWindow> m_Observer{this,    nullptr, nullptr, nullptr, nullptr, nullptr,
	                                             nullptr, &CEventWindow::OnOptionClicked};
	double m_OpenedAt = 0.0;
	bool m_Open = true;
};
