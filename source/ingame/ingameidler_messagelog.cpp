// CInGameIdler's message log: the messages the message handler logs are kept (the newest
// 200, whatever their category) and those of the shown categories listed as rows of
// "messagelog" in "messagelog_window", at most LOG_ROW_LIMIT rows. The window's six
// category boxes hide a category while checked; a click on a row acts on its message, a
// right click opens the setting window of the message's type. "closebutton" and the menu
// bar's "OPENbutton" hide and show the log, at most once a frame.

#include "ingame/ingameidler.h"

#include "defs/settings.h"
#include "gui/button.h"
#include "gui/checkbox.h"
#include "gui/kyvgui.h"
#include "gui/listbox.h"
#include "gui/window.h"
#include "ingame/messagelog.h"
#include "messages/message.h"
#include "messages/messagetype.h"
#include "platform/input.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace
{
// The category boxes of the log's window, in the order of the categories.
constexpr const char* LOG_CATEGORY_BOXES[CSettings::MESSAGE_CATEGORY_COUNT] = {
    "messagecat_combat", "messagecat_diplomacy", "messagecat_units",
    "messagecat_provinces", "messagecat_events", "messagecat_others"};

void InGameIdlerMessageLogSetShown(CGuiObject* object, bool shown)
{
	if (object == nullptr)
		return;
	if (shown)
		object->Show();
	else
		object->Hide();
}
}  // namespace

CGuiListbox* CInGameIdler::GetMessageLogList() const
{
	auto* window = dynamic_cast<TWindow*>(m_pMessageLogWindow);
	return window != nullptr ? dynamic_cast<CGuiListbox*>(window->GetGadget(CString("messagelog"))) : nullptr;
}

CGuiObject* CInGameIdler::GetMessageLogOpenButton() const
{
	auto* bar = dynamic_cast<TWindow*>(m_pMenuBar);
	return bar != nullptr ? bar->GetButton(CString("OPENbutton")) : nullptr;
}

void CInGameIdler::ClearMessageLogRows()
{
	m_InterfaceBuilt = false;
	if (CGuiListbox* list = GetMessageLogList())
		list->DeleteAllItems();
}

void CInGameIdler::AddMessageToLog(CMessage* message)
{
	AddMessage(message);
}

bool CInGameIdler::AddMessage(CMessage* message)
{
	if (message == nullptr)
		return true;
	// 1. Before the screen's windows exist there is nowhere to list it.
	if (!m_InterfaceBuilt)
	{
		delete message;
		return true;
	}
	// 2. Listed when its category is shown; 3. kept in the history either way.
	const int category = message->GetType() != nullptr ? message->GetType()->GetCategory() : 5;
	CGuiListbox* list = GetMessageLogList();
	if (list != nullptr && category >= 0 && static_cast<size_t>(category) < m_MessageCategories.size() &&
	    m_MessageCategories[static_cast<size_t>(category)] == 1)
		messagelog::AddMessageLogRows(*list, *message, GetGui(), &m_LogEntryGlue, m_LogChanged, LOG_ROW_LIMIT);
	CKyvIdler::AddMessageToLog(message);
	// 5. The log's window and its open button: one of the two shows.
	const bool shown = IsMessageLogShown();
	InGameIdlerMessageLogSetShown(GetMessageLogOpenButton(), !shown);
	InGameIdlerMessageLogSetShown(m_pMessageLogWindow, shown);
	TrimMessageLog();
	return true;
}

void CInGameIdler::TrimMessageLog()
{
	CGuiListbox* list = GetMessageLogList();
	if (list == nullptr)
		return;
	// The oldest rows go until the list is back at its limit: a message of several lines
	// adds several rows, so that taking one row a message would let the list grow without end.
	while (list->GetItemCount() > LOG_ROW_LIMIT)
	{
		delete messagelog::TakeOldestRow(*list, &m_LogEntryGlue);
		m_LogChanged = true;
	}
}

void CInGameIdler::RebuildMessageLog(const std::vector<int>& filter)
{
	CGuiListbox* list = GetMessageLogList();
	if (list == nullptr)
		return;
	const int position = messagelog::GetScrollPosition(*list);
	list->DeleteAllItems();
	int listed = 0;
	for (const std::unique_ptr<CMessage>& message : GetMessageLog())
	{
		const int category = message->GetType() != nullptr ? message->GetType()->GetCategory() : 5;
		if (category < 0 || static_cast<size_t>(category) >= filter.size())
			continue;
		if (filter[static_cast<size_t>(category)] != 1)
			continue;
		messagelog::AddMessageLogRows(*list, *message, GetGui(), &m_LogEntryGlue, m_LogChanged);
		// At most one message beyond the row limit: the oldest of the shown ones.
		if (++listed > LOG_ROW_LIMIT)
			break;
	}
	m_LogChanged = true;
	const int count = list->GetItemCount();
	const int shown = std::min(list->GetRowsPerPage(), count);
	if (shown < count && position + shown < count - 1)
		messagelog::SetScrollPosition(*list, position);
	else
		messagelog::ScrollToEnd(*list);
}

void CInGameIdler::UpdateMessageLogFilter()
{
	auto* window = dynamic_cast<TWindow*>(m_pMessageLogWindow);
	if (window == nullptr || m_MessageCategories.size() < static_cast<size_t>(CSettings::MESSAGE_CATEGORY_COUNT))
		return;
	// The boxes' names are made once: the filter is read every frame, which then makes no
	// string of its own.
	static const std::vector<CString> names(std::begin(LOG_CATEGORY_BOXES), std::end(LOG_CATEGORY_BOXES));
	bool changed = false;
	for (int index = 0; index < CSettings::MESSAGE_CATEGORY_COUNT; ++index)
	{
		const CCheckBox* box = window->GetCheckBox(names[static_cast<size_t>(index)]);
		if (box == nullptr)
			continue;
		int& entry = m_MessageCategories[static_cast<size_t>(index)];
		// A checked box hides its category.
		if (box->IsChecked() && entry == 1)
		{
			entry = 0;
			changed = true;
		}
		else if (!box->IsChecked() && entry == 0)
		{
			entry = 1;
			changed = true;
		}
	}
	if (changed)
		RebuildMessageLog(m_MessageCategories);
}

void CInGameIdler::RefreshMessageLog()
{
	UpdateMessageLogFilter();
	if (!m_LogChanged)
		return;
	m_LogChanged = false;
	if (CGuiListbox* list = GetMessageLogList())
		list->Relayout();
}

bool CInGameIdler::IsMessageLogShown() const
{
	return m_pMessageLogWindow != nullptr && m_pMessageLogWindow->IsShown();
}

void CInGameIdler::ToggleMessageLog()
{
	if (m_LogToggleGuard || m_pMessageLogWindow == nullptr)
		return;
	if (IsMessageLogShown())
	{
		m_pMessageLogWindow->Hide();
		InGameIdlerMessageLogSetShown(GetMessageLogOpenButton(), true);
		m_LogOpen = false;
	}
	else
	{
		m_LogOpen = true;
		m_pMessageLogWindow->Show();
		if (auto* window = dynamic_cast<TWindow*>(m_pMessageLogWindow))
			window->BringToFront();
		InGameIdlerMessageLogSetShown(GetMessageLogOpenButton(), false);
		// Rows made while the window was hidden take their places now.
		if (CGuiListbox* list = GetMessageLogList())
			list->Relayout();
	}
	m_LogToggleGuard = true;
}

CMessageListboxItem* CInGameIdler::FindLogRow(const void* button) const
{
	CGuiListbox* list = GetMessageLogList();
	if (list == nullptr || button == nullptr)
		return nullptr;
	for (CStandardlistboxItem* item : list->GetItems())
		if (auto* row = dynamic_cast<CMessageListboxItem*>(item); row != nullptr && row->GetButton() == button)
			return row;
	return nullptr;
}

void CInGameIdler::OnLogEntryClicked(void* button)
{
	if (CMessageListboxItem* row = FindLogRow(button))
		if (CMessage* message = row->GetMessage())
			message->Execute();
}

void CInGameIdler::OnLogEntryRightClicked(void* button)
{
	CMessageListboxItem* row = FindLogRow(button);
	if (row == nullptr || row->GetMessage() == nullptr || row->GetMessage()->GetType() == nullptr)
		return;
	SScreenPoint at{0, 0};
	if (CMouse* mouse = GetMouse())
		at = mouse->GetPosition();
	OpenMessageSettingWindow(row->GetMessage()->GetType(), at.x, at.y);
}
