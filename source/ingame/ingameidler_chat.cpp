// CInGameIdler's chat: the chat window with its player entries and recipient buttons,
// the line sent as a chat command, the lines shown in the menu bar's chat list and their
// expiry. Which machine shows a line, and in which form, is ingamechat.h's.

#include "ingame/ingameidler.h"

#include "country/country.h"
#include "defs/settings.h"
#include "diplomacy/diplomacystatus.h"
#include "gamestate/currentgamestate.h"
#include "gui/button.h"
#include "gui/checkbox.h"
#include "gui/editbox.h"
#include "gui/guiobject.h"
#include "gui/icon.h"
#include "gui/kyvgui.h"
#include "gui/listbox.h"
#include "gui/positiontype.h"
#include "gui/textbox.h"
#include "gui/textobject.h"
#include "gui/window.h"
#include "log/logstream.h"
#include "messages/messagehandler.h"
#include "net/chatbuffer.h"
#include "net/chatmessage.h"
#include "net/session.h"
#include "net/textbuffer.h"
#include "objects/object2d.h"

#include <algorithm>

namespace
{
// The colour codes of the text renderer around a row's shadow text.
const CString SHADOW_START("\xA7" "b");
// A hex escape takes in each hex digit after it, so "\xA7b" in one piece would read as a
// three-digit escape. Keep the code letter in a literal of its own.
const CString SHADOW_END("\xA7" "W");
// How far inside the row's width a chat line wraps, and the height the wrap may take.
constexpr int WRAP_MARGIN = 10;
// At the line height of 16 that CRowMetrics reports, 2000 is the height of 125 lines.
constexpr int WRAP_HEIGHT = 2000;
// How far above its shield a player's tooltip stands.
constexpr int SHIELD_TOOLTIP_RAISE = 40;

// Measures with a row's text gadget.
class CRowMetrics : public CTextMetrics
{
public:
	// The gadget is borrowed and may be null. It has to outlive the metrics, which in
	// OnChatMessage holds because the probe row is declared first and so destroyed last.
	explicit CRowMetrics(const CTextObject* text) : m_pText(text) {}
	CString GetName() const override { return "chat row"; }
	int GetLineHeight() const override { return 16; }
	int GetTextWidth(const char* text, int length) const override
	{
		// Without a gadget the widths come from the fixed format, so a message can still be
		// wrapped.
		if (m_pText == nullptr)
			return CFixedTextFormat().GetTextWidth(text, length);
		// A negative length cast to size_t would become a huge count, so it is raised to 0 and
		// measures an empty string.
		return m_pText->MeasureText(CString(std::string_view(text, static_cast<size_t>(std::max(length, 0)))));
	}

private:
	const CTextObject* m_pText;
};

// One row of the chat list: the first line of a message ("chat_entry", with the
// sender's shield) or a further one ("chat_entry_other").
class CChatRow : public CStandardlistboxItem
{
public:
	// A gadget that the window type lacks is skipped. With no row window at all the item still
	// keeps its line, because m_Line is set before the early return.
	CChatRow(CGui* gui, const char* type, const CString& line, const CString& tag)
	    : CStandardlistboxItem(gui, nullptr, CString(type)), m_Line(line)
	{
		TWindow* row = GetRowWindow();
		if (row == nullptr)
			return;
		if (CInstantTextBox* text = row->GetInstantTextBox(CString("text")))
			text->SetText(line);
		if (CInstantTextBox* shadow = row->GetInstantTextBox(CString("text_shadow")))
			shadow->SetText(SHADOW_START + line + SHADOW_END);
		// Continuation rows are built with an empty tag and so never reach Show here; neither does
		// the probe row that OnChatMessage measures with.
		if (CIcon* shield = row->GetIcon(CString("shield")); shield != nullptr && !tag.IsEmpty())
			shield->Show();
	}
	const CString& GetLine() const { return m_Line; }

private:
	// The line without the shadow's colour codes, kept for GetChatRowTexts.
	CString m_Line;
};

// A name that is missing, or that is not a position type, yields (0, 0). For a step this means
// that the entries of OpenChat all land on the same spot.
std::pair<int, int> ReadPosition(CGui& gui, const char* name)
{
	const auto* position = dynamic_cast<const CPositionType*>(gui.FindType(CString(name)));
	return position != nullptr ? position->GetPosition() : std::pair<int, int>{0, 0};
}
}  // namespace

// The buffer and both observers are made once and survive a ReleaseChat; the window is made anew
// by each call. ReleaseChat has to run before a second call, or OpenChat would reuse entry windows
// that were added to the previous chat window.
void CInGameIdler::BindChat()
{
	CKyvGui* gui = GetGui();
	if (gui == nullptr)
		return;
	if (!m_pChatBuffer)
	{
		m_pChatBuffer = std::make_unique<CChatBuffer>(nullptr, CString(), GAME_CHAT_BUFFER_ID);
		m_pChatBuffer->SetVisibleLines(CHAT_ROW_LIMIT);
		m_pChatObserver = std::make_unique<CChatMessageCall>([this](const CChatMessage& message) { OnChatMessage(message); });
		m_pChatLineObserver = std::make_unique<CChatLineEnterCall>([this] { SendChatMessage(); });
		// Attached inside the one-time block, so binding again does not attach the same observer
		// twice. The line observer is attached further down instead, because its edit box belongs
		// to the new window.
		m_pChatBuffer->Attach(m_pChatObserver.get());
	}
	m_pChatWindow = gui->CreateWindow(CString("chat_window"));
	auto* window = dynamic_cast<TWindow*>(m_pChatWindow);
	if (window == nullptr)
		return;
	// The window stays hidden until OpenChat, which fills in the entries before showing it.
	m_pChatWindow->Hide();
	const std::pair<const char*, CButtonObserverGlue<CInGameIdler>*> buttons[] = {{"closebutton", &m_ChatCloseGlue},
	                                                                              {"allies", &m_ChatAlliesGlue},
	                                                                              {"enemies", &m_ChatEnemiesGlue},
	                                                                              {"all", &m_ChatAllGlue},
	                                                                              {"none", &m_ChatNoneGlue}};
	for (const auto& [name, glue] : buttons)
		if (TButton* button = window->GetButton(CString(name)))
			button->Attach(glue);
	if (CEditBox* line = window->GetEditBox(CString("chat_message")))
		line->Attach(m_pChatLineObserver.get());
}

void CInGameIdler::ReleaseChat()
{
	if (auto* window = dynamic_cast<TWindow*>(m_pChatWindow); window != nullptr && CGui::FindHolder(m_pChatWindow))
		if (CEditBox* line = window->GetEditBox(CString("chat_message")))
			line->Detach(m_pChatLineObserver.get());
	// Both lists hold plain pointers to windows that were added to the chat window, so they are
	// emptied before it is released. m_ChatExcluded holds machine ids and is kept, which lets the
	// next window restore the same exclusions.
	m_ChatEntries.clear();
	m_ChatEntryWindows.clear();
	CGui::Release(m_pChatWindow);
}

bool CInGameIdler::IsChatShown() const
{
	return m_pChatWindow != nullptr && m_pChatWindow->IsShown();
}

// Null when the entry has no window or its window has no "shield" box. Callers that read the
// recipients count such an entry as addressed.
CCheckBox* CInGameIdler::GetChatShield(const SChatEntry& entry) const
{
	auto* window = dynamic_cast<TWindow*>(entry.m_pWindow);
	return window != nullptr ? window->GetCheckBox(CString("shield")) : nullptr;
}

// Also usable while the chat is already open: the entries are then rebuilt from the current
// players and the typed line is left alone.
void CInGameIdler::OpenChat()
{
	CKyvGui* gui = GetGui();
	auto* window = dynamic_cast<TWindow*>(m_pChatWindow);
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	if (!IsMultiplayer() || gui == nullptr || window == nullptr || state == nullptr)
		return;
	// 1. The log gives way; whether it was open is kept for the closing.
	if (!IsChatShown())
		m_ChatHidLog = m_pMessageLogWindow != nullptr && m_pMessageLogWindow->IsShown();
	// The flag above is read only while the chat is not shown. On a repeated call the log is
	// already hidden, and reading it again would forget that it had been open.
	if (m_pMessageLogWindow != nullptr)
		m_pMessageLogWindow->Hide();
	// 2.-3. The entries are made again; windows made before are reused by player.
	const std::pair<int, int> start = ReadPosition(*gui, "chat_shield_start");
	const std::pair<int, int> step = ReadPosition(*gui, "chat_shield_offset");
	const std::pair<int, int> longStep = ReadPosition(*gui, "chat_shield_offset_long");
	m_ChatEntries.clear();
	const std::vector<CHuman>& players = state->GetPlayers();
	// The comparison is strict: exactly CHAT_SHORT_ENTRIES_ABOVE players still get long entries.
	const bool shortEntries = static_cast<int>(players.size()) > CHAT_SHORT_ENTRIES_ABOVE;
	std::pair<int, int> p = start;
	for (const CHuman& player : players)
	{
		SChatEntry entry;
		entry.m_Name = player.GetName();
		entry.m_Machine = player.GetMachineId();
		entry.m_Country = player.GetTag();
		entry.m_Short = shortEntries;
		// 4. The entry of the player, "player_" and its machine (short ones "_short" after).
		const auto made = std::find_if(m_ChatEntryWindows.begin(), m_ChatEntryWindows.end(), [&](const SChatEntry& old) {
			// A machine can own two windows, one of each form, once the number of players has
			// crossed the limit. Matching the machine alone could return the wrong form.
			return old.m_Machine == entry.m_Machine && old.m_Short == entry.m_Short;
		});
		if (made != m_ChatEntryWindows.end())
			entry.m_pWindow = made->m_pWindow;
		else
		{
			// If the window can't be made, the player is left out of m_ChatEntries. The position
			// has not moved yet, so no gap appears in the column.
			entry.m_pWindow = gui->CreateWindow(CString(shortEntries ? "short_player_entry" : "player_entry"));
			if (entry.m_pWindow == nullptr)
				continue;
			// Machine 3 gives "player_3" or "player_3_short", so the two forms never share a
			// gadget name.
			window->AddGadget(CString("player_") + CString(entry.m_Machine) + (shortEntries ? "_short" : ""),
			                  entry.m_pWindow);
			if (CCheckBox* shield = GetChatShield(entry))
				shield->Attach(&m_ChatShieldGlue);
			if (auto* row = dynamic_cast<TWindow*>(entry.m_pWindow); row != nullptr && !shortEntries)
				if (TButton* name = row->GetButton(CString("name")))
					name->Attach(&m_ChatNameGlue);
			// Later calls take just the window from this stored copy. Its name and country are
			// those of the first making and may be out of date, while the fresh entry carries the
			// current ones.
			m_ChatEntryWindows.push_back(entry);
		}
		auto* row = dynamic_cast<TWindow*>(entry.m_pWindow);
		if (CCheckBox* shield = GetChatShield(entry))
		{
			// A checked shield means that the player is left out. Since reused windows keep their
			// old state, the shield is set both ways from m_ChatExcluded.
			const bool excluded =
			    std::find(m_ChatExcluded.begin(), m_ChatExcluded.end(), entry.m_Machine) != m_ChatExcluded.end();
			if (excluded)
				shield->SetChecked();
			else
				shield->Uncheck();
		}
		if (!shortEntries)
			if (TButton* name = row->GetButton(CString("name")))
				name->SetText(entry.m_Name);
		// Whose shield it is: the country's tag beside it.
		if (CInstantTextBox* country = row->GetInstantTextBox(CString("country")))
			country->SetText(entry.m_Country.IsNull() ? CString() : CString(entry.m_Country.GetTag()));
		row->SetPosition(p.first, p.second);
		entry.m_pWindow->Show();
		// With a start of (10, 20) and a step of (0, 30), the third entry stands at (10, 80).
		p.first += shortEntries ? step.first : longStep.first;
		p.second += shortEntries ? step.second : longStep.second;
		m_ChatEntries.push_back(entry);
	}
	// 5. The input line takes the keys; 6. the strike-outs follow the shields, and the
	// entries of players no longer listed stay hidden (showing the window shows them all).
	m_pChatWindow->Show();
	for (const SChatEntry& made : m_ChatEntryWindows)
		if (std::none_of(m_ChatEntries.begin(), m_ChatEntries.end(),
		                 [&](const SChatEntry& entry) { return entry.m_pWindow == made.m_pWindow; }))
			made.m_pWindow->Hide();
	window->BringToFront();
	if (CEditBox* line = window->GetEditBox(CString("chat_message")))
		gui->SetFocus(line);
	// This also rebuilds m_ChatExcluded from the listed entries, so a machine that is no longer
	// listed loses its exclusion. It has to follow the loop above, which still reads the old list.
	SyncChatRecipients();
}

// Drops an unsent line but keeps the entries and their shields, so GetChatRecipients still answers
// with the last choice after closing.
void CInGameIdler::CloseChat()
{
	if (m_pChatWindow == nullptr)
		return;
	auto* window = dynamic_cast<TWindow*>(m_pChatWindow);
	if (CEditBox* line = window != nullptr ? window->GetEditBox(CString("chat_message")) : nullptr)
	{
		line->SetText(CString());
		// The focus is given up only if the chat line holds it; another gadget's focus is left as
		// it is.
		if (CKyvGui* gui = GetGui(); gui != nullptr && gui->GetFocus() == line)
			gui->SetFocus(nullptr);
	}
	m_pChatWindow->Hide();
	// The log comes back when it was open before the chat.
	if (m_ChatHidLog && m_pMessageLogWindow != nullptr)
		m_pMessageLogWindow->Show();
	// Cleared so that a second call does not bring back a log closed in the meantime.
	m_ChatHidLog = false;
}

// The shields are the source, and both m_ChatExcluded and the strike-outs are derived from them.
// Code that changes a shield calls this afterwards.
void CInGameIdler::SyncChatRecipients()
{
	m_ChatExcluded.clear();
	for (const SChatEntry& entry : m_ChatEntries)
	{
		CCheckBox* shield = GetChatShield(entry);
		const bool excluded = shield != nullptr && shield->IsChecked();
		if (excluded)
			m_ChatExcluded.push_back(entry.m_Machine);
		if (auto* row = dynamic_cast<TWindow*>(entry.m_pWindow))
			if (CIcon* strikeout = row->GetIcon(CString("minishield_strikeout")))
			{
				if (excluded)
					strikeout->Show();
				else
					strikeout->Hide();
			}
	}
}

// Takes a predicate that is true for the players to address, and unchecks exactly their shields.
// Syncing waits until all shields are set, so the exclusions are rebuilt once from the final
// state.
template <class TAddressed>
void CInGameIdler::SetChatRecipients(TAddressed addressed)
{
	for (const SChatEntry& entry : m_ChatEntries)
		if (CCheckBox* shield = GetChatShield(entry))
		{
			if (addressed(entry))
				shield->Uncheck();
			else
				shield->SetChecked();
		}
	SyncChatRecipients();
}

// Addresses the player's own country, its alliance partners and the members of its faction.
// Without an own country nobody matches, and all shields end up checked.
void CInGameIdler::OnChatAllies()
{
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	const CCountry* own = state != nullptr ? state->GetPlayerTag().GetCountry() : nullptr;
	SetChatRecipients([own](const SChatEntry& entry) {
		const CCountryTag& tag = entry.m_Country;
		if (own == nullptr || tag.IsNull())
			return false;
		if (tag == own->GetTag())
			return true;
		const CDiplomacyStatus* relation = own->GetRelation(tag.GetIndex());
		if (relation != nullptr && relation->HasAlliance())
			return true;
		const CCountry* other = tag.GetCountry();
		// The own faction must exist: two countries without one would otherwise compare equal,
		// null to null, and count as allies.
		return own->GetFaction() != nullptr && other != nullptr && other->GetFaction() == own->GetFaction();
	});
}

void CInGameIdler::OnChatEnemies()
{
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	const CCountry* own = state != nullptr ? state->GetPlayerTag().GetCountry() : nullptr;
	SetChatRecipients([own](const SChatEntry& entry) {
		const CCountryTag& tag = entry.m_Country;
		if (own == nullptr || tag.IsNull())
			return false;
		// The own country stays addressed, so players sharing it see the line too. The tag REB is
		// left out even when IsEnemy holds for it.
		return tag == own->GetTag() || (own->IsEnemy(tag) && tag.GetTag() != CString("REB"));
	});
}

void CInGameIdler::OnChatAll()
{
	SetChatRecipients([](const SChatEntry&) { return true; });
}

void CInGameIdler::OnChatNone()
{
	SetChatRecipients([](const SChatEntry&) { return false; });
}

// Finds the entry by the address of its name button and flips that one shield. Short entries never
// attach this handler.
void CInGameIdler::OnChatPlayerNameClicked(void* button)
{
	for (const SChatEntry& entry : m_ChatEntries)
	{
		auto* row = dynamic_cast<TWindow*>(entry.m_pWindow);
		CCheckBox* shield = GetChatShield(entry);
		if (row == nullptr || shield == nullptr || static_cast<void*>(row->GetButton(CString("name"))) != button)
			continue;
		if (shield->IsChecked())
			shield->Uncheck();
		else
			shield->SetChecked();
		SyncChatRecipients();
		return;
	}
}

// Pairs each listed machine with whether it is addressed. The result is empty until OpenChat has
// built the entries.
std::vector<std::pair<int, bool>> CInGameIdler::GetChatRecipients() const
{
	std::vector<std::pair<int, bool>> recipients;
	for (const SChatEntry& entry : m_ChatEntries)
	{
		const CCheckBox* shield = GetChatShield(entry);
		recipients.emplace_back(entry.m_Machine, shield == nullptr || !shield->IsChecked());
	}
	return recipients;
}

void CInGameIdler::SendChatMessage()
{
	auto* window = dynamic_cast<TWindow*>(m_pChatWindow);
	CEditBox* line = window != nullptr ? window->GetEditBox(CString("chat_message")) : nullptr;
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	CSession* session = GetSession();
	if (line == nullptr || state == nullptr || session == nullptr || !m_pChatBuffer)
		return;
	// 1. A blank line is not sent.
	const CString typed = line->GetText();
	// Trim works on a copy, so blanks around a real message are sent as typed. A line of nothing
	// but blanks stays in the box.
	if (CString(typed).Trim().IsEmpty())
		return;
	// 2.-3. The recipients: the players whose shield is not checked; all of them make a
	// line to all.
	auto message = std::make_unique<CCountryChatMessage>();
	int recipients = 0;
	for (const SChatEntry& entry : m_ChatEntries)
		if (const CCheckBox* shield = GetChatShield(entry); shield == nullptr || !shield->IsChecked())
		{
			message->AddRecipient(entry.m_Name);
			++recipients;
		}
	// 4. The sender's name goes as typed here; every machine shows the name the host
	// knows for the sending machine.
	message->SetToAllUsers(recipients >= static_cast<int>(m_ChatEntries.size()));
	PostChatMessage(std::move(message), typed);
	// 5. The line is emptied.
	line->SetText(CString());
}

// Fills in the sender from the local player; the caller sets the recipients beforehand. If the
// state, session or buffer is missing, the message is destroyed unsent.
void CInGameIdler::PostChatMessage(std::unique_ptr<CCountryChatMessage> message, const CString& text)
{
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	CSession* session = GetSession();
	if (state == nullptr || session == nullptr || !m_pChatBuffer)
		return;
	const CHuman& local = state->GetLocalPlayer();
	message->SetUser(local.GetName());
	message->SetMessageText(text);
	message->SetIdentity(local.GetTag().GetIndex());
	message->SetCountryName(local.GetTag().IsNull() ? CString() : CString(local.GetTag().GetTag()));
	// release() gives up the message to the command, so it must not be touched after this. The
	// buffer is lent as a plain pointer and stays owned by the screen.
	PostCommand(std::make_unique<CChatMessageCommand>(message.release(), m_pChatBuffer.get(),
	                                                  session->GetAddressText()));
}

// Needs neither the chat window nor its entries, and unlike SendChatMessage it does not turn away
// a blank text.
void CInGameIdler::PostChatLineToAll(const CString& text)
{
	auto message = std::make_unique<CCountryChatMessage>();
	message->SetToAllUsers(true);
	PostChatMessage(std::move(message), text);
}

// Runs through the observer that BindChat attaches to the buffer. The log, the game message and
// the expiry are served even when there is no chat list.
void CInGameIdler::OnChatMessage(const CChatMessage& message)
{
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	CSession* session = GetSession();
	CKyvGui* gui = GetGui();
	if (state == nullptr || session == nullptr)
		return;
	// 1.-2. Lines addressed to others are dropped; the display form of the rest.
	const CString shown = GetChatLineForMachine(message, state->GetPlayers(), session->GetMachineId());
	if (shown.IsEmpty())
		return;
	LOG_STREAM(LOG_GAME) << "Chat: " << shown << "\n";
	auto* list = dynamic_cast<CGuiListbox*>(m_pChatList);
	const auto* country = dynamic_cast<const CCountryChatMessage*>(&message);
	const CString tag = country != nullptr ? country->GetCountryName() : CString();
	if (list != nullptr && gui != nullptr)
	{
		// 3. Wrapped in the font of a row's text to its width less a margin.
		CChatRow probe(gui, "chat_entry", CString(), CString());
		// The probe is never added to the list. It exists to lend its width and text gadget to the
		// wrapping, and goes away at the end of this block.
		TWindow* row = probe.GetRowWindow();
		CInstantTextBox* text = row != nullptr ? row->GetInstantTextBox(CString("text")) : nullptr;
		const int width = row != nullptr ? row->GetSize().first - WRAP_MARGIN : 0;
		CRowMetrics metrics(text != nullptr ? text->GetTextObject() : nullptr);
		CTextBuffer wrapper(nullptr, &metrics);
		// A row 200 wide wraps at 190. A missing row gives 0 and one narrower than the margin a
		// negative width, so the box is kept at 1 or more.
		wrapper.SetBoxSize(std::max(width, 1), WRAP_HEIGHT);
		wrapper.SetText(shown);
		const std::string wrapped = wrapper.GetWrappedText().GetStdString();
		// 4. The first line with the shield, the others without.
		size_t begin = 0;
		bool first = true;
		// The <= lets the last part through: "ab\ncd" gives "ab" with begin moving to 3, then "cd"
		// with begin moving to 6, past the size of 5. Empty text still makes one empty row.
		while (begin <= wrapped.size())
		{
			const size_t end = std::min(wrapped.find('\n', begin), wrapped.size());
			const CString part(std::string_view(wrapped).substr(begin, end - begin));
			list->AddItem(new CChatRow(gui, first ? "chat_entry" : "chat_entry_other", part, first ? tag : CString()),
			              false);
			first = false;
			begin = end + 1;
		}
		// Done once after the loop, when all rows of the message are in the list, and before the
		// scrolling that depends on them.
		list->Relayout();
		list->ShowAll();
		// 6. The list shows its newest rows.
		list->ScrollToEnd();
	}
	// 5. A game message of the line, as the player's message settings route it.
	if (CMessageHandler* handler = GetMessageHandler())
	{
		CMessageType* type = handler->GetMessageType("CHATMESSAGE");
		if (handler->IsSeen(*type))
			handler->PostMessage(CMessage(type, {{CString("TEXT"), shown}}, state->GetPlayerTag(), 0,
			                              CCountryTag("---", 0)));
	}
	// Restarts from the time of this message; without a clock the time counts as 0.
	m_ChatExpiry.Changed(m_pClock != nullptr ? m_pClock->GetTime() : 0.0);
}

// Removes at most one row per call, so a backlog of expired rows shrinks over several calls.
void CInGameIdler::UpdateChatList()
{
	auto* list = dynamic_cast<CGuiListbox*>(m_pChatList);
	if (list == nullptr || m_pClock == nullptr)
		return;
	const double now = m_pClock->GetTime();
	if (!m_ChatExpiry.TakeExpired(list->GetItemCount(), now))
		return;
	CStandardlistboxItem* oldest = list->GetItems().GetHeadData();
	// The row leaves the list before it is deleted, so the list never holds a pointer to a freed
	// item.
	list->RemoveItem(oldest, true);
	delete oldest;
}

// Gives one string per row, so a message wrapped into three rows appears as three strings, in list
// order.
std::vector<CString> CInGameIdler::GetChatRowTexts() const
{
	std::vector<CString> texts;
	auto* list = dynamic_cast<CGuiListbox*>(m_pChatList);
	if (list == nullptr)
		return texts;
	for (CStandardlistboxItem* item : list->GetItems())
		if (const auto* row = dynamic_cast<const CChatRow*>(item))
			texts.push_back(row->GetLine());
	return texts;
}

STooltip CInGameIdler::GetChatShieldTooltip(CGuiObject* hovered) const
{
	STooltip tooltip;
	// Needed for more than speed: an entry without a shield yields null as well, and would match a
	// null hovered object below.
	if (hovered == nullptr)
		return tooltip;
	for (const SChatEntry& entry : m_ChatEntries)
		if (CCheckBox* shield = GetChatShield(entry); static_cast<CGuiObject*>(shield) == hovered)
		{
			tooltip.text = entry.m_Name + "(" + CString(entry.m_Country.GetTag()) + ")";
			const C2dObject* sprite = shield->GetSprite();
			const std::pair<float, float> at = sprite != nullptr ? sprite->GetCenter() : std::pair<float, float>{0, 0};
			tooltip.x = static_cast<int16_t>(at.first);
			// A shield centred at height 100 puts the tooltip at 60. The cast drops any fraction.
			tooltip.y = static_cast<int16_t>(at.second - SHIELD_TOOLTIP_RAISE);
			return tooltip;
		}
	return tooltip;
}
