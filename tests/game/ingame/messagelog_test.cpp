// The playing screen's message log on the null device with the interface of data/: rows
// per wrapped line, the history of 200, the category boxes, the open and close buttons,
// the scroll position, and the setting window a right click opens.
#include "playingscreen.h"

#include "gui/button.h"
#include "gui/checkbox.h"
#include "gui/listbox.h"
#include "gui/textobject.h"
#include "gui/window.h"
#include "ingame/messagelog.h"
#include "ingame/messagesettingwindow.h"
#include "messages/message.h"
#include "messages/messagehandler.h"
#include "messages/messagetype.h"
#include "net/textbuffer.h"
#include "objects/object2d.h"

#include "../../common/tempfolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// A message that counts how often one of its copies acted.
class CCountingMessage : public CMessage
{
public:
	CCountingMessage(CMessageType* type, const CMessageTokens& values, int* executed)
	    : CMessage(type, values, CCountryTag(), 0, CCountryTag()), m_pExecuted(executed)
	{
	}
	CMessage* Clone() const override { return new CCountingMessage(*this); }
	void Execute() override { ++*m_pExecuted; }

private:
	int* m_pExecuted;
};

// A type of a long name: without a text for its key the log shows the key, which wraps.
CMessageType* LongType()
{
	static CMessageType* type = new CMessageType(CString(std::string(150, 'W').c_str()));
	return type;
}

class MessageLog : public ::testing::Test
{
protected:
	void SetUp() override
	{
		SGameLaunch launch = PlayingScreen::LaunchWithoutAI("GER");
		m_pFixture = std::make_unique<PlayingScreen::CFixture>(m_Folder, launch, true);
		ASSERT_TRUE(m_pFixture->Screen().IsStarted());
		ASSERT_NE(Screen().GetMessageLogList(), nullptr);
		m_pFixture->RunFrames(1);
	}
	CInGameIdler& Screen() { return m_pFixture->Screen(); }
	CGuiListbox& List() { return *Screen().GetMessageLogList(); }
	TWindow* LogWindow() { return dynamic_cast<TWindow*>(Screen().GetMessageLogWindow()); }
	static CMessageType* Type(const char* name) { return GetMessageHandler()->GetMessageType(name); }
	// A message of the type, its text made long by the named value.
	void Add(const char* type, const std::string& name = "x", int* executed = nullptr)
	{
		CMessageTokens values{{CString("NAME"), CString(name.c_str())}, {CString("PROV"), CString("Hamburg")}};
		if (executed != nullptr)
			Screen().AddMessage(new CCountingMessage(Type(type), values, executed));
		else
			Screen().AddMessage(new CMessage(Type(type), values, CCountryTag(), 0, CCountryTag()));
	}
	CMessageListboxItem* Row(int index)
	{
		int at = 0;
		for (CStandardlistboxItem* item : List().GetItems())
			if (at++ == index)
				return dynamic_cast<CMessageListboxItem*>(item);
		return nullptr;
	}
	void Check(const char* box, bool checked)
	{
		CCheckBox* gadget = LogWindow()->GetCheckBox(CString(box));
		ASSERT_NE(gadget, nullptr) << box;
		if (checked)
			gadget->SetChecked();
		else
			gadget->Uncheck();
	}
	int RowsOfType(const char* type)
	{
		int rows = 0;
		for (CStandardlistboxItem* item : List().GetItems())
			if (auto* row = dynamic_cast<CMessageListboxItem*>(item); row != nullptr && row->GetMessage()->GetType() == Type(type))
				++rows;
		return rows;
	}

	CTempFolder m_Folder;
	std::unique_ptr<PlayingScreen::CFixture> m_pFixture;
};
}  // namespace

TEST(MessageLogWrap, LinesBreakAtTheLastSpaceThatFitsAndAtTheTextsOwnLineEnds)
{
	// 16 pixels a character: 6 characters to a line of 100 pixels.
	const CFixedTextFormat metrics;
	std::vector<CString> lines;
	messagelog::WrapLines(CString("aaa bbb ccc"), metrics, 100, lines);
	EXPECT_EQ(lines, (std::vector<CString>{"aaa", "bbb", "ccc"}));
	// The lines of the next text replace those held.
	messagelog::WrapLines(CString("aa\nbb"), metrics, 1000, lines);
	EXPECT_EQ(lines, (std::vector<CString>{"aa", "bb"}));
	messagelog::WrapLines(CString("short"), metrics, 1000, lines);
	EXPECT_EQ(lines, (std::vector<CString>{"short"}));
}

TEST_F(MessageLog, AWrappedMessageGivesARowALineEachActingOnTheSameMessage)
{
	int executed = 0;
	Screen().AddMessage(new CCountingMessage(LongType(), CMessageTokens(), &executed));
	const int rows = List().GetItemCount();
	ASSERT_GE(rows, 3);
	for (int index = 0; index < rows; ++index)
	{
		CMessageListboxItem* row = Row(index);
		ASSERT_NE(row, nullptr);
		ASSERT_NE(row->GetButton(), nullptr);
		EXPECT_FALSE(row->GetButton()->GetText().IsEmpty());
		row->GetButton()->NotifyObservers(&CButtonObserver::OnButtonClick, static_cast<void*>(row->GetButton()));
	}
	EXPECT_EQ(executed, rows);
	// Every row holds a copy of its own: the history keeps the one taken in.
	EXPECT_NE(Row(0)->GetMessage(), Row(1)->GetMessage());
	EXPECT_EQ(Screen().GetMessageLog().size(), 1u);
	// A click on a button of no row does nothing.
	Screen().OnLogEntryClicked(nullptr);
	EXPECT_EQ(executed, rows);
	// An empty filter lists nothing.
	Screen().RebuildMessageLog(std::vector<int>(6, 0));
	EXPECT_EQ(List().GetItemCount(), 0);
}

TEST_F(MessageLog, TheHistoryKeeps200AndTheListAtMostItsRowLimitOneRowGoingPerMessage)
{
	Check("messagecat_combat", true);
	m_pFixture->RunFrames(1);
	// A hidden category enters the history all the same.
	Add("ATTACKTHEM");
	EXPECT_EQ(List().GetItemCount(), 0);
	const CMessage* first = Screen().GetMessageLog().front().get();
	for (int index = 1; index < CKyvIdler::MESSAGE_LOG_LIMIT; ++index)
		Add("UNITARRIVED_LAND");
	ASSERT_EQ(Screen().GetMessageLog().size(), 200u);
	EXPECT_EQ(Screen().GetMessageLog().front().get(), first);
	EXPECT_EQ(List().GetItemCount(), CInGameIdler::LOG_ROW_LIMIT);
	// The 201st drops the oldest, though it was never shown.
	Add("UNITARRIVED_LAND");
	EXPECT_EQ(Screen().GetMessageLog().size(), 200u);
	EXPECT_NE(Screen().GetMessageLog().front().get(), first);
	EXPECT_EQ(List().GetItemCount(), CInGameIdler::LOG_ROW_LIMIT);
	// A message of several lines leaves the list at its limit too: the oldest rows go.
	Screen().AddMessage(new CMessage(LongType(), CMessageTokens(), CCountryTag(), 0, CCountryTag()));
	EXPECT_EQ(List().GetItemCount(), CInGameIdler::LOG_ROW_LIMIT);
}

TEST_F(MessageLog, AFullListShowsANewMessageInItsOldestRowsWhichActOnlyOnTheNewMessage)
{
	int oldClicks = 0;
	for (int index = 0; index < CInGameIdler::LOG_ROW_LIMIT; ++index)
		Add("UNITARRIVED_LAND", "old", &oldClicks);
	ASSERT_EQ(List().GetItemCount(), CInGameIdler::LOG_ROW_LIMIT);
	ASSERT_NE(Row(0), nullptr);
	const CString oldText = Row(0)->GetButton()->GetText();
	int newClicks = 0;
	Screen().AddMessage(new CCountingMessage(LongType(), CMessageTokens(), &newClicks));
	EXPECT_EQ(List().GetItemCount(), CInGameIdler::LOG_ROW_LIMIT);
	// The new message's rows are the last, each with its line's text; the old clicks no more.
	CMessageListboxItem* last = Row(CInGameIdler::LOG_ROW_LIMIT - 1);
	ASSERT_NE(last, nullptr);
	EXPECT_EQ(last->GetMessage()->GetType(), LongType());
	EXPECT_NE(last->GetButton()->GetText(), oldText);
	int newRows = 0;
	for (int index = 0; index < List().GetItemCount(); ++index)
	{
		CMessageListboxItem* row = Row(index);
		if (row->GetMessage()->GetType() != LongType())
			continue;
		++newRows;
		row->GetButton()->NotifyObservers(&CButtonObserver::OnButtonClick, static_cast<void*>(row->GetButton()));
	}
	EXPECT_GE(newRows, 3);
	// One action a click: a row taken over carries the observer once, and its old message went.
	EXPECT_EQ(newClicks, newRows);
	EXPECT_EQ(oldClicks, 0);
}

// A plain message shown in a full list's oldest row takes over that row's copy in place:
// the row's message is the new one in every value, and the message taken in is untouched.
TEST_F(MessageLog, AFullListsOldestRowTakesAPlainMessageIntoItsOwnCopy)
{
	for (int index = 0; index < CInGameIdler::LOG_ROW_LIMIT; ++index)
		Add("UNITARRIVED_LAND", "old");
	ASSERT_EQ(List().GetItemCount(), CInGameIdler::LOG_ROW_LIMIT);
	const CMessage* oldestCopy = Row(0)->GetMessage();
	CMessageTokens values{{CString("NAME"), CString("a much longer name than the old one had")},
	                      {CString("PROV"), CString("Berlin")},
	                      {CString("EXTRA"), CString("a third value")}};
	auto* message = new CMessage(Type("ATTACKTHEM"), values, CCountryTag(), 0, CCountryTag(), CString("text"));
	Screen().AddMessage(message);
	ASSERT_EQ(List().GetItemCount(), CInGameIdler::LOG_ROW_LIMIT);
	// The new message's first line is the first row of its type.
	CMessageListboxItem* last = nullptr;
	for (int index = 0; index < List().GetItemCount() && last == nullptr; ++index)
		if (Row(index)->GetMessage()->GetType() == Type("ATTACKTHEM"))
			last = Row(index);
	ASSERT_NE(last, nullptr);
	EXPECT_EQ(last->GetMessage(), oldestCopy) << "the oldest row's copy, used again";
	EXPECT_NE(last->GetMessage(), message);
	EXPECT_EQ(last->GetMessage()->GetType(), Type("ATTACKTHEM"));
	ASSERT_EQ(last->GetMessage()->GetValues().size(), 3u);
	for (size_t index = 0; index < values.size(); ++index)
	{
		EXPECT_EQ(last->GetMessage()->GetValues()[index].m_Key, values[index].m_Key);
		EXPECT_EQ(last->GetMessage()->GetValues()[index].m_Value, values[index].m_Value);
	}
	EXPECT_EQ(last->GetMessage()->GetText(), "text");
	EXPECT_EQ(last->GetMessage()->GetLogText(false), message->GetLogText(false));
	EXPECT_EQ(Screen().GetMessageLog().back().get(), message);
	EXPECT_EQ(message->GetValues().size(), 3u);
}

// A row taken over shows its new line whole, as a new row shows it: a long line in a row
// that held a short one, and a short line in a row that held a long one (the rows' texts
// keep their room from one line to the next).
TEST_F(MessageLog, RowsTakenOverShowTheirNewLinesWholeLongAfterShortAndShortAfterLong)
{
	// Types without a text for their keys: the log shows the key, so a long name of words
	// wraps to several lines.
	static CMessageType* const longType =
	    new CMessageType(CString("a division whose name runs on well past the width of one row of the log"));
	static CMessageType* const shortType = new CMessageType(CString("b"));
	const auto linesOf = [this](const CMessageType* type) {
		std::vector<std::string> lines;
		for (int index = 0; index < List().GetItemCount(); ++index)
		{
			CMessageListboxItem* row = Row(index);
			auto* button = dynamic_cast<CGuiButton*>(row->GetButton());
			if (row->GetMessage()->GetType() != type || button == nullptr)
				continue;
			lines.push_back(button->GetText().GetStdString());
			if (button->GetTextObject() != nullptr)
			{
				EXPECT_EQ(button->GetTextObject()->GetDrawnText(), button->GetText()) << "row " << index;
			}
		}
		return lines;
	};
	const auto joined = [](const std::vector<std::string>& lines) {
		std::string text;
		for (const std::string& line : lines)
			text += line + " ";
		return text;
	};
	const auto post = [this](CMessageType* type) {
		Screen().AddMessage(new CMessage(type, CMessageTokens(), CCountryTag(), 0, CCountryTag()));
	};
	const std::vector<int> everything(6, 1);
	for (int index = 0; index < CInGameIdler::LOG_ROW_LIMIT; ++index)
		post(shortType);
	// A long message in rows that held short lines.
	post(longType);
	const std::vector<std::string> taken = linesOf(longType);
	ASSERT_GE(taken.size(), 2u) << joined(taken);
	EXPECT_NE(joined(taken).find(longType->GetName().GetStdString()), std::string::npos) << joined(taken);
	Screen().RebuildMessageLog(everything);
	EXPECT_EQ(linesOf(longType), taken) << "as new rows show it";

	// A short message in rows that held long lines.
	for (int index = 0; index < CInGameIdler::LOG_ROW_LIMIT; ++index)
		post(longType);
	post(shortType);
	const std::vector<std::string> shortLines = linesOf(shortType);
	ASSERT_EQ(shortLines.size(), 1u);
	EXPECT_EQ(shortLines[0], std::string(Screen().GetMessageLog().back()->GetDateText().GetCharPtr()) + " b_LOG");
	Screen().RebuildMessageLog(everything);
	EXPECT_EQ(linesOf(shortType).back(), shortLines[0]) << "as a new row shows it";
}

// A message whose leading values are shared (the player's kept values) goes into a full
// list's oldest rows sharing them, and its rows show both parts in order; when those rows
// are taken over again, by messages sharing another list and then by plain ones, each row
// shows its new message's values, none of the list it held before.
TEST_F(MessageLog, RowsTakenOverShowTheirNewMessagesSharedValuesOrNone)
{
	for (int index = 0; index < CInGameIdler::LOG_ROW_LIMIT; ++index)
		Add("UNITARRIVED_LAND", "old");
	const auto shared = [](const char* country) {
		return std::make_shared<const CMessageTokens>(
		    CMessageTokens{{CString("COUNTRY"), CString(country)}, {CString("TITLE"), CString("Chancellor")}});
	};
	const auto post = [this](const std::shared_ptr<const CMessageTokens>& values) {
		auto* message = new CMessage(Type("ATTACKTHEM"), CMessageTokens{{CString("NAME"), CString("a division")}},
		                             CCountryTag(), 0, CCountryTag());
		message->ShareValues(values);
		Screen().AddMessage(message);
		return message;
	};
	const auto keysOf = [](const CMessage& message) {
		std::string keys;
		for (const SMessageToken& token : message.GetValues())
			keys += std::string(token.m_Key.GetCharPtr()) + "=" + token.m_Value.GetCharPtr() + " ";
		return keys;
	};
	const std::shared_ptr<const CMessageTokens> first = shared("GER");
	CMessage* posted = post(first);
	int shown = 0;
	for (int index = 0; index < List().GetItemCount(); ++index)
		if (const CMessage* copy = Row(index)->GetMessage(); copy->GetType() == Type("ATTACKTHEM"))
		{
			++shown;
			EXPECT_EQ(copy->GetSharedValues(), first) << "shared, not copied";
			EXPECT_EQ(keysOf(*copy), "COUNTRY=GER TITLE=Chancellor NAME=a division ");
			EXPECT_EQ(const_cast<CMessage*>(copy)->GetLogText(false), posted->GetLogText(false));
		}
	ASSERT_GT(shown, 0);

	// Every row taken over by messages sharing another list.
	const std::shared_ptr<const CMessageTokens> second = shared("FRA");
	for (int index = 0; index < CInGameIdler::LOG_ROW_LIMIT; ++index)
		post(second);
	for (int index = 0; index < List().GetItemCount(); ++index)
	{
		EXPECT_EQ(Row(index)->GetMessage()->GetSharedValues(), second) << index;
		EXPECT_EQ(keysOf(*Row(index)->GetMessage()), "COUNTRY=FRA TITLE=Chancellor NAME=a division ") << index;
	}
	// And by plain messages.
	for (int index = 0; index < CInGameIdler::LOG_ROW_LIMIT; ++index)
		Add("ATTACKTHEM", "plain");
	for (int index = 0; index < List().GetItemCount(); ++index)
	{
		EXPECT_EQ(Row(index)->GetMessage()->GetSharedValues(), nullptr) << index;
		EXPECT_EQ(keysOf(*Row(index)->GetMessage()), "NAME=plain PROV=Hamburg ") << index;
	}
}

// The history's oldest message, dropped by a full history, serves again for a new one:
// made over, it holds only what the new message says (none of the shared values, text,
// object or data it held), and posted it is the history's newest with its own row.
TEST_F(MessageLog, AMessageTheHistoryDroppedServesAgainShowingOnlyItsNewValues)
{
	const auto shared = std::make_shared<const CMessageTokens>(CMessageTokens{{CString("COUNTRY"), CString("GER")}});
	const auto data = std::make_shared<const CIdeologyValues>(CIdeologyValues{0.0f, 1.0f});
	for (int index = 0; index <= CKyvIdler::MESSAGE_LOG_LIMIT; ++index)
	{
		auto* message = new CMessage(Type("ATTACKTHEM"), CMessageTokens{{CString("NAME"), CString("an old division")}},
		                             CCountryTag(), 0, CCountryTag(), CString("old text"), CID(7, 1), data);
		message->ShareValues(shared);
		Screen().AddMessage(message);
	}
	ASSERT_EQ(Screen().GetMessageLog().size(), 200u);
	CMessageHandler& handler = *GetMessageHandler();
	std::unique_ptr<CMessage> made = handler.TakeMessage();
	ASSERT_NE(made, nullptr);
	CMessageTokens& values = made->Remake(Type("UNITARRIVED_LAND"), CCountryTag(), 0, CCountryTag(), 1);
	ASSERT_EQ(values.size(), 1u);
	values[0].m_Key = CString("NAME");
	values[0].m_Value = CString("new");
	const CMessage fresh(Type("UNITARRIVED_LAND"), CMessageTokens{{CString("NAME"), CString("new")}}, CCountryTag(), 0,
	                     CCountryTag());
	EXPECT_EQ(made->GetType(), Type("UNITARRIVED_LAND"));
	EXPECT_EQ(made->GetSharedValues(), nullptr);
	ASSERT_EQ(made->GetValues().size(), 1u);
	EXPECT_EQ(made->GetValues()[0].m_Value, "new");
	EXPECT_TRUE(made->GetText().IsEmpty());
	EXPECT_EQ(made->GetData(), nullptr);
	EXPECT_EQ(made->GetObjectId(), CID());
	EXPECT_EQ(made->GetDateText(), fresh.GetDateText());
	CMessage copy(fresh);
	EXPECT_EQ(made->GetLogText(false), copy.GetLogText(false));
	const CMessage* posted = made.get();
	handler.PostMade(std::move(made));
	EXPECT_EQ(Screen().GetMessageLog().back().get(), posted);
	CMessageListboxItem* last = Row(List().GetItemCount() - 1);
	ASSERT_NE(last, nullptr);
	EXPECT_EQ(last->GetMessage()->GetType(), Type("UNITARRIVED_LAND"));
	EXPECT_EQ(last->GetMessage()->GetValues().size(), 1u);
}

TEST_F(MessageLog, ACheckedCategoryBoxHidesItsRowsAndUncheckedBringsBackTheOldestOfThem)
{
	for (int index = 0; index < 150; ++index)
		Add(index % 3 == 0 ? "ATTACKTHEM" : "UNITARRIVED_LAND");
	m_pFixture->RunFrames(1);
	EXPECT_GT(RowsOfType("ATTACKTHEM"), 0);
	Check("messagecat_combat", true);
	m_pFixture->RunFrames(1);
	EXPECT_EQ(RowsOfType("ATTACKTHEM"), 0);
	EXPECT_EQ(Screen().GetMessageCategories()[0], 0);
	// Back: at most 101 messages from the oldest, the combat ones among them.
	Check("messagecat_combat", false);
	m_pFixture->RunFrames(1);
	EXPECT_EQ(List().GetItemCount(), CInGameIdler::LOG_ROW_LIMIT + 1);
	EXPECT_EQ(Row(0)->GetMessage()->GetType(), Type("ATTACKTHEM"));
	EXPECT_EQ(RowsOfType("ATTACKTHEM"), 34);
}

TEST_F(MessageLog, CloseAndOpenInOneFrameToggleOnceAndTheOpenButtonShowsWhileTheLogIsShut)
{
	TButton* close = LogWindow()->GetButton(CString("closebutton"));
	auto* bar = dynamic_cast<TWindow*>(Screen().GetMenuBar());
	TButton* open = bar->GetButton(CString("OPENbutton"));
	ASSERT_NE(close, nullptr);
	ASSERT_NE(open, nullptr);
	EXPECT_FALSE(Screen().IsMessageLogShown());
	open->NotifyObservers(&CButtonObserver::OnClick);
	close->NotifyObservers(&CButtonObserver::OnClick);
	EXPECT_TRUE(Screen().IsMessageLogShown());
	EXPECT_TRUE(Screen().IsMessageLogOpen());
	EXPECT_FALSE(open->IsShown());
	m_pFixture->RunFrames(1);
	close->NotifyObservers(&CButtonObserver::OnClick);
	EXPECT_FALSE(Screen().IsMessageLogShown());
	EXPECT_FALSE(Screen().IsMessageLogOpen());
	EXPECT_TRUE(open->IsShown());
	// A new message keeps the pair as it is.
	Add("UNITARRIVED_LAND");
	EXPECT_FALSE(Screen().IsMessageLogShown());
	EXPECT_TRUE(open->IsShown());
}

TEST_F(MessageLog, TheOpenLogLeavesTheMinimapUncovered)
{
	Screen().ToggleMessageLog();
	m_pFixture->RunFrames(1);
	ASSERT_TRUE(Screen().IsMessageLogShown());
	const auto [x, y] = Screen().GetMessageLogWindow()->GetPosition();
	const auto [width, height] = LogWindow()->GetSize();
	// The minimap's box as drawn: its picture's top-left corner on the screen and its size.
	auto* box = dynamic_cast<TButton*>(Screen().GetMinimapBox());
	const C2dObject* picture = box != nullptr ? box->GetSprite() : nullptr;
	ASSERT_NE(picture, nullptr);
	const std::pair<float, float> corner = picture->GetCenter();
	const std::pair<int16_t, int16_t> size = picture->GetSize();
	ASSERT_GT(size.first, 0);
	// Both in the lower right corner, the log wholly above the box.
	EXPECT_GT(x + width, static_cast<int>(corner.first));
	EXPECT_LE(y + height, static_cast<int>(corner.second)) << y << " " << height << " " << corner.second;
	EXPECT_LE(x + width, PlayingScreen::CFixture::SCREEN_WIDTH);
}

TEST_F(MessageLog, AViewScrolledUpStaysAndOneAtTheEndFollowsNewRows)
{
	Screen().ToggleMessageLog();
	for (int index = 0; index < 40; ++index)
		Add("UNITARRIVED_LAND");
	m_pFixture->RunFrames(1);
	const int perPage = List().GetRowsPerPage();
	ASSERT_GT(perPage, 0);
	ASSERT_LT(perPage, 40);
	EXPECT_EQ(messagelog::GetScrollPosition(List()), 40 - perPage);
	messagelog::SetScrollPosition(List(), 5);
	Add("UNITARRIVED_LAND");
	EXPECT_EQ(messagelog::GetScrollPosition(List()), 5);
	messagelog::SetScrollPosition(List(), List().GetItemCount() - perPage);
	Add("UNITARRIVED_LAND");
	EXPECT_EQ(messagelog::GetScrollPosition(List()), List().GetItemCount() - perPage);
}

TEST_F(MessageLog, ARightClickOpensTheTypesSettingWindowWhollyOnTheScreen)
{
	Add("UNITARRIVED_LAND");
	CMessageListboxItem* row = Row(0);
	ASSERT_NE(row, nullptr);
	Screen().SetInputDevices(&m_pFixture->Mouse(), &m_pFixture->Keyboard());
	m_pFixture->Mouse().MoveTo(PlayingScreen::CFixture::SCREEN_WIDTH - 2, PlayingScreen::CFixture::SCREEN_HEIGHT - 2);
	row->GetButton()->NotifyObservers(&CButtonObserver::OnButtonRightClick, static_cast<void*>(row->GetButton()));
	CMessageSettingWindow* window = nullptr;
	for (CUpdateable* updateable : Screen().GetUpdateables())
		if (auto* setting = dynamic_cast<CMessageSettingWindow*>(updateable))
			window = setting;
	ASSERT_NE(window, nullptr);
	auto* frame = dynamic_cast<TWindow*>(window->GetWindow());
	ASSERT_NE(frame, nullptr);
	const auto [x, y] = window->GetWindow()->GetPosition();
	const auto [width, height] = frame->GetSize();
	EXPECT_LE(x + width, PlayingScreen::CFixture::SCREEN_WIDTH);
	EXPECT_LE(y + height, PlayingScreen::CFixture::SCREEN_HEIGHT);
}
