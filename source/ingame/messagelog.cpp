#include "ingame/messagelog.h"

#include "gui/button.h"
#include "gui/listbox.h"
#include "gui/scrollbar.h"
#include "gui/textobject.h"
#include "gui/window.h"
#include "messages/message.h"
#include "net/textbuffer.h"

#include <algorithm>

namespace
{
constexpr int ONE = 1000;  // a list's scroll bar counts rows in thousandths

// The widths of the button's font.
class CButtonMetrics : public CTextMetrics
{
public:
	explicit CButtonMetrics(const CTextObject* text) : m_pText(text) {}
	CString GetName() const override { return "message log row"; }
	int GetLineHeight() const override { return 16; }
	int GetTextWidth(const char* text, int length) const override
	{
		if (length <= 0)
			return 0;
		if (m_pText == nullptr)
			return CFixedTextFormat::CHARACTER_SIZE * length;
		// The piece measured in kept room: wrapping measures many pieces of every message.
		thread_local CString piece;
		piece.Assign(text, length);
		return m_pText->MeasureText(piece);
	}

private:
	const CTextObject* m_pText;
};
}  // namespace

CMessageListboxItem::CMessageListboxItem(CGui* gui, std::unique_ptr<CMessage> message)
    : CStandardlistboxItem(gui, nullptr, CString(ROW_TYPE)), m_pMessage(std::move(message))
{
}

CMessageListboxItem::~CMessageListboxItem() = default;

TButton* CMessageListboxItem::GetButton() const
{
	// Made once: the log looks its rows' buttons up for every line and click.
	static const CString name(BUTTON);
	TWindow* row = GetRowWindow();
	return row != nullptr ? row->GetButton(name) : nullptr;
}

namespace messagelog
{
void WrapLines(const CString& text, const CTextMetrics& metrics, int width, std::vector<CString>& lines)
{
	lines.resize(WrapLinesOver(text, metrics, width, lines));
}

size_t WrapLinesOver(const CString& text, const CTextMetrics& metrics, int width, std::vector<CString>& lines)
{
	// The buffer and its lines are kept from one text to the next (the log wraps every
	// message), their strings in their room.
	thread_local CTextBuffer buffer;
	thread_local std::vector<CTextLine> wrapped;
	buffer.SetFont(&metrics);
	buffer.SetBoxSize(std::max(width, 1), WRAP_HEIGHT);
	const size_t count = buffer.WrapTextOver(text, wrapped);
	// The metrics are the caller's: the kept buffer does not hold on to them.
	buffer.SetFont(nullptr);
	for (size_t index = 0; index < count; ++index)
	{
		const CTextLine& line = wrapped[index];
		if (index < lines.size())
			lines[index].Assign(line.text.GetCharPtr(), line.GetVisibleLength());
		else
			lines.emplace_back(line.text.GetCharPtr(), line.GetVisibleLength());
	}
	return count;
}

int GetScrollPosition(const CGuiListbox& list)
{
	const CScrollbar* bar = list.GetScrollbar();
	return bar != nullptr ? bar->GetStoredValue() / ONE : -1;
}

void SetScrollPosition(CGuiListbox& list, int position)
{
	// Stored untold: the list lays its rows out once, when the frame refreshes it.
	if (CScrollbar* bar = list.GetScrollbar(); bar != nullptr && position > -1)
		bar->SetThousandths(std::min(position * ONE, bar->GetMaxThousandths()), false);
}

void ScrollToEnd(CGuiListbox& list)
{
	if (CScrollbar* bar = list.GetScrollbar())
		bar->SetThousandths(bar->GetMaxThousandths(), false);
}

CStandardlistboxItem* TakeOldestRow(CGuiListbox& list, CButtonObserver* observer)
{
	if (list.GetItems().IsEmpty())
		return nullptr;
	CStandardlistboxItem* first = list.GetItems().GetHeadData();
	if (auto* row = dynamic_cast<CMessageListboxItem*>(first))
		if (TButton* button = row->GetButton(); button != nullptr && observer != nullptr)
			button->Detach(observer);
	const int position = GetScrollPosition(list);
	list.RemoveItem(first, false);
	const int shown = std::min(list.GetRowsPerPage(), list.GetItemCount());
	if (shown + position == list.GetItemCount())
		ScrollToEnd(list);
	else
		SetScrollPosition(list, position - 1);
	return first;
}

namespace
{
// A new row's button texts (the button's own and its text object's) take the room of the
// longest line the row can show, a character for each pixel of the wrapping's width, so
// that a row taken over by later messages never grows them: a text keeps the room of the
// longest it held, and the blank line is cleared when the row is given its line.
void GiveRowLineRoom(CMessageListboxItem& row)
{
	TButton* button = row.GetButton();
	const int room = row.GetSize().first - WRAP_MARGIN;
	if (button == nullptr || room <= 0)
		return;
	thread_local CString blank;
	if (blank.GetLength() != room)
		blank = CString(std::string(static_cast<size_t>(room), ' '));
	button->SetText(blank);
	button->SetText(CString());
}

// A row for the next line of the message: the oldest row of a full list, else a new one.
CMessageListboxItem* MakeRow(CGuiListbox& list, const CMessage& message, CGui* gui, CButtonObserver* observer,
                             int rowLimit)
{
	if (rowLimit >= 0 && list.GetItemCount() >= rowLimit)
	{
		CStandardlistboxItem* oldest = TakeOldestRow(list, observer);
		if (auto* row = dynamic_cast<CMessageListboxItem*>(oldest))
		{
			// The row's old copy takes the message in place where both are plain messages.
			if (row->GetMessage() == nullptr || !message.CopyInto(*row->GetMessage()))
				row->SetMessage(std::unique_ptr<CMessage>(message.Clone()));
			return row;
		}
		delete oldest;
	}
	auto* row = new CMessageListboxItem(gui, std::unique_ptr<CMessage>(message.Clone()));
	GiveRowLineRoom(*row);
	return row;
}
}  // namespace

int AddMessageLogRows(CGuiListbox& list, const CMessage& message, CGui* gui, CButtonObserver* observer,
                      bool& changed, int rowLimit)
{
	// The first row tells the button's width and font; the text is the message's log text.
	CMessageListboxItem* first = MakeRow(list, message, gui, observer, rowLimit);
	// Kept from one message to the next.
	thread_local CString text;
	first->GetMessage()->GetLogText(false, text);
	// The lines keep their room too: only the first count are this message's.
	thread_local std::vector<CString> lines;
	size_t count = 0;
	{
		auto* button = dynamic_cast<CGuiButton*>(first->GetButton());
		if (button != nullptr)
			button->SetText(CString());
		// The button spans its row.
		const CTextObject* font = button != nullptr ? button->GetTextObject() : nullptr;
		const int width = first->GetSize().first - WRAP_MARGIN;
		count = WrapLinesOver(text, CButtonMetrics(font), width, lines);
	}
	if (count == 0)
	{
		delete first;
		return 0;
	}
	int added = 0;
	for (size_t index = 0; index < count; ++index)
	{
		const CString& line = lines[index];
		CMessageListboxItem* row = added == 0 ? first : MakeRow(list, message, gui, observer, rowLimit);
		if (TButton* button = row->GetButton())
		{
			button->SetText(line);
			if (observer != nullptr)
				button->Attach(observer);
		}
		const int before = GetScrollPosition(list);
		list.AddItem(row, false);
		changed = true;
		++added;
		// A reader of older rows keeps the view; one who saw the last row follows.
		const int count = list.GetItemCount();
		const int shown = std::min(list.GetRowsPerPage(), count);
		if (shown < count && before + shown < count - 1)
			SetScrollPosition(list, before);
		else
			ScrollToEnd(list);
	}
	return added;
}
}  // namespace messagelog
