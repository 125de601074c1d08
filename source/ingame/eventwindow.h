#pragma once
// CEventWindow: the pop-up in which the local player answers an event of the country
// they lead. It keeps the event and its own copy of the scope (its own THIS), shows the
// title, subtitle, description and one text per option, and posts the choice as the
// command "select_event_option" through the screen's session; it never changes the
// game itself. Unanswered for four months of game time, it chooses the first option.
//
//     idler->AddUpdateable(new CEventWindow(event, scope));   the screen owns it
//     window->ChooseOption(1);                                 the player's click
//
// While the window is open its event is on the screen's list of shown events, so that
// firing the event again opens no second window. Its texts are the event's with the
// scope's values (gamestate/eventtext.h).

#include "core/string.h"
#include "ingame/kyvidler.h"
#include "text/kyvdate.h"
#include "triggers/eventscope.h"

#include <vector>

class CEvent;

class CEventWindow : public CUpdateable
{
public:
	// The event's texts in the scope; the screen is the game state's current one.
	CEventWindow(const CEvent& event, CEventScope scope);
	~CEventWindow() override;
	CEventWindow(const CEventWindow&) = delete;
	CEventWindow& operator=(const CEventWindow&) = delete;

	// False once an option has been chosen, or after posting the first option when the
	// game date has passed the deadline.
	bool Update() override;
	CString GetWindowName() const override;

	// The player's choice of the option with that index (ignored once one was chosen or
	// for an index the event does not have).
	void ChooseOption(int index);

	const CEvent& GetEvent() const { return m_Event; }
	const CEventScope& GetScope() const { return m_Scope; }
	bool IsOpen() const { return m_Open; }
	const CKyvDate& GetDeadline() const { return m_Deadline; }
	const CString& GetTitleText() const { return m_Title; }
	const CString& GetSubtitleText() const { return m_Subtitle; }
	const CString& GetDescriptionText() const { return m_Description; }
	const std::vector<CString>& GetOptionTexts() const { return m_OptionTexts; }

private:
	void Post(int index);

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
	bool m_Open = true;
};
