#pragma once
// The rows of the playing screen's message log. Each message's log text (its date and its
// "_LOG" text) is word-wrapped to the width of the row's button; every wrapped line
// becomes a row of its own that keeps its own copy of the message, so that a click on any
// line of a message acts on that message. Appending follows the reader: a list scrolled to
// its end follows the new rows, one scrolled up stays where it is.

#include "core/string.h"
#include "gui/listboxitem.h"

#include <memory>
#include <utility>
#include <vector>

class CButtonObserver;
class CGui;
class CGuiListbox;
class CMessage;
class CStandardlistboxItem;
class CTextMetrics;
class TButton;

// One line of a message in the log: the row window "logtext" whose button
// "messagelogbutton" shows the line.
class CMessageListboxItem : public CStandardlistboxItem
{
public:
	static constexpr const char* ROW_TYPE = "logtext";
	static constexpr const char* BUTTON = "messagelogbutton";

	// The row owns the copy of the message.
	CMessageListboxItem(CGui* gui, std::unique_ptr<CMessage> message);
	~CMessageListboxItem() override;
	CMessage* GetMessage() const { return m_pMessage.get(); }
	// A row used again for another message (the old copy goes).
	void SetMessage(std::unique_ptr<CMessage> message) { m_pMessage = std::move(message); }
	// The row's button (null when the row type lacks it).
	TButton* GetButton() const;

private:
	std::unique_ptr<CMessage> m_pMessage;
};

namespace messagelog
{
// The room a line leaves beside the button's edges, and the height the wrapping may use.
constexpr int WRAP_MARGIN = 10;
constexpr int WRAP_HEIGHT = 2000;

// The lines of a text wrapped to the width by the project's word-wrap rule, each line
// without its line end (the text's own line ends start new lines). They replace what
// lines held, each in the room of the line it replaces.
void WrapLines(const CString& text, const CTextMetrics& metrics, int width, std::vector<CString>& lines);
// The same lines written over the first ones lines holds, the lines after them left with
// their room; answers the number of lines of the text.
size_t WrapLinesOver(const CString& text, const CTextMetrics& metrics, int width, std::vector<CString>& lines);

// The index of the list's first shown row (-1 when the list has no scroll bar).
int GetScrollPosition(const CGuiListbox& list);
// Shows the list from that row on (nothing for -1 or less), or from the row that puts its
// last row at the bottom. Both take effect at the list's next layout.
void SetScrollPosition(CGuiListbox& list, int position);
void ScrollToEnd(CGuiListbox& list);

// Takes the list's oldest row out (null for an empty list), the observer taken off its
// button; a reader of older rows keeps the rows in view, one who saw the last row stays
// at the end. The caller owns the row.
CStandardlistboxItem* TakeOldestRow(CGuiListbox& list, CButtonObserver* observer);

// Appends the rows of one message to the list, each with its own copy of the message and
// the observer on its button; changed is set when a row was added. Returns the rows added.
// While the list holds rowLimit rows or more (none: -1), each new line first takes the
// oldest row out and is shown by it, so that a full log makes no new rows.
int AddMessageLogRows(CGuiListbox& list, const CMessage& message, CGui* gui, CButtonObserver* observer,
                      bool& changed, int rowLimit = -1);
}  // namespace messagelog
