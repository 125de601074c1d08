// The event window on the playing screen of the sample game: the window kind a scope
// gets, the option buttons (their names, the background's growth, the first second's
// guard, one answer an event), the four months' deadline and the texts' arguments.

#include "commands/eventcommands.h"
#include "country/country.h"
#include "country/countrytag.h"
#include "effects/eventtext.h"
#include "events/event.h"
#include "events/eventmanager.h"
#include "gamestate/currentgamestate.h"
#include "gui/button.h"
#include "gui/editbox.h"
#include "gui/textobject.h"
#include "gui/icon.h"
#include "gui/textbox.h"
#include "gui/window.h"
#include "ingame/eventwindow.h"
#include "map/province.h"
#include "objects/animatedsprite.h"
#include "objects/objecttype.h"
#include "text/csvtable.h"
#include "text/textdatabase.h"

#include "../../common/memorysource.h"
#include "../../common/tempfolder.h"
#include "playingscreen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// The events differ in what the tests need: 9901 has three options and a picture, 9902 one option
// and no picture, 9903 no option at all, and 9904 a picture name without a file. The flag an
// option sets shows afterwards which option ran.
const char* const EVENTS = "country_event = { id = 9901 is_triggered_only = yes title = \"T\" subtitle = \"S\"\n"
                           "  desc = \"D\" picture = \"parliament\"\n"
                           "  option = { name = \"A\" set_country_flag = chose_a }\n"
                           "  option = { name = \"B\" set_country_flag = chose_b }\n"
                           "  option = { name = \"C\" set_country_flag = chose_c } }\n"
                           "country_event = { id = 9902 is_triggered_only = yes title = \"T\" desc = \"D\"\n"
                           "  option = { name = \"A\" set_country_flag = chose_a } }\n"
                           "country_event = { id = 9903 is_triggered_only = yes title = \"T\" desc = \"D\" }\n"
                           "country_event = { id = 9904 is_triggered_only = yes title = \"T\" desc = \"D\"\n"
                           "  picture = \"nowhere\" option = { name = \"A\" } }\n";

class EventWindow : public ::testing::Test
{
protected:
	// Starts the sample game as Germany without AI and then adds the test events. If the screen
	// did not start, the fatal assertion ends the set-up and the test body is not run, so the
	// tests can use the screen without asking again.
	void SetUp() override
	{
		SGameLaunch launch;
		launch.m_NoAI = true;
		launch.m_Tag = CString("GER");
		m_pFixture = std::make_unique<PlayingScreen::CFixture>(m_Folder, launch, true);
		ASSERT_TRUE(m_pFixture->Screen().IsStarted());
		// The events are read from memory into the running game's manager; CEvent::Find in the
		// tests depends on this having happened.
		CMemorySource source(EVENTS, false, "events/windowtest.txt");
		GetEventManager().LoadFile(source.Reader(), CString("events/windowtest.txt"));
		m_pFixture->RunFrames(1);
	}
	CInGameIdler& Screen() { return m_pFixture->Screen(); }
	CCountryTag Germany() const { return CCountryDataBase::GetInstance().FindTag("GER"); }
	// The event fired for Germany, the local player's country, in a scope of the country
	// (province 0) or of the province: the window it opened.
	CEventWindow* Open(int event, int province = 0)
	{
		// The number 77 comes back as the third part of the option buttons' names, which the first
		// test compares.
		CEventScope scope(77);
		scope._Country = Germany();
		scope._nProvince = province;
		GetEventManager().FireEvent(*CEvent::Find(event), scope);
		// Searched from the end, so that the window listed last is taken if the same event has
		// more than one. Comparing the event as well passes over windows of other events.
		const std::vector<CUpdateable*> all = Screen().GetUpdateables();
		for (auto it = all.rbegin(); it != all.rend(); ++it)
			if (auto* window = dynamic_cast<CEventWindow*>(*it); window && &window->GetEvent() == CEvent::Find(event))
				return window;
		// Records the failure without leaving the function, since a fatal assertion cannot be used
		// where a value is returned. Callers therefore check the result for null before they use
		// it.
		ADD_FAILURE() << "no window for event " << event;
		return nullptr;
	}
	bool Flag(const char* name) { return Germany().GetCountry()->GetFlags().IsFlagSet(CString(name)); }
	// Compares addresses only and does not look into the object, so it can be asked about a window
	// that has already closed.
	bool IsOnScreen(const CUpdateable* updateable)
	{
		const std::vector<CUpdateable*> all = Screen().GetUpdateables();
		return std::find(all.begin(), all.end(), updateable) != all.end();
	}
	// Calls the button's observers directly, with no mouse position or hit test, so a test can
	// click a button wherever it lies, even one that is disabled.
	static void Click(TButton* button) { button->NotifyObservers(&CButtonObserver::OnButtonClick, static_cast<void*>(button)); }

	// Declared before the fixture that is built on it, so it is destroyed after it: members go in
	// reverse order.
	CTempFolder m_Folder;
	std::unique_ptr<PlayingScreen::CFixture> m_pFixture;
};
} // namespace

TEST_F(EventWindow, TheScopesProvinceChoosesTheWindowAndItsButtons)
{
	CEventWindow* country = Open(9901);
	ASSERT_NE(country, nullptr);
	ASSERT_NE(country->GetWindow(), nullptr);
	EXPECT_EQ(country->GetWindowName(), CString("EventWindow"));
	EXPECT_EQ(country->GetWindow()->GetTypeName(), CString("EventWindow"));
	ASSERT_EQ(country->GetButtons().size(), 3u);
	EXPECT_EQ(country->GetButtons()[0]->GetType()->GetName(), CString("EventOptionButton"));
	// The name is put together from the event, the option's index counted from 0, the scope's
	// number and the province: option B of 9901 in scope 77 without a province gives 9901_1_77_0,
	// followed here by "---".
	EXPECT_EQ(country->GetButtons()[1]->GetName(), CString("9901_1_77_0_---"));
	EXPECT_EQ(country->GetWindow()->GetInstantTextBox("Subtitle")->GetText(), CString("S"));
	// What is drawn: each button's text object shows its option, the description's first
	// row the text.
	for (size_t index = 0; index < 3; ++index)
	{
		auto* button = dynamic_cast<CGuiButton*>(country->GetButtons()[index]);
		ASSERT_NE(button, nullptr);
		ASSERT_NE(button->GetTextObject(), nullptr) << index;
		// The options are named A, B and C in order, so the index gives the expected letter: 'A' +
		// 2 is "C".
		EXPECT_EQ(button->GetTextObject()->GetDrawnText(), CString(std::string(1, static_cast<char>('A' + index)).c_str()));
	}
	CEditBox* description = country->GetWindow()->GetEditBox("Description");
	ASSERT_NE(description, nullptr);
	EXPECT_EQ(description->GetRow(0)->GetDrawnText(), CString("D"));
	EXPECT_TRUE(description->IsLocked());
	EXPECT_TRUE(country->OwnsGuiObject(country->GetButtons()[2]));
	// One step apart, from the start position.
	EXPECT_EQ(country->GetButtons()[1]->GetPosition().second - country->GetButtons()[0]->GetPosition().second, 30);
	// Three options grow the background one step.
	EXPECT_EQ(country->GetWindow()->GetSize().second, 330 + 30);

	// A province other than 0 in the scope is what selects the other window and button types; the
	// event itself says nothing about them.
	CEventWindow* province = Open(9902, 5);
	ASSERT_NE(province, nullptr);
	ASSERT_NE(province->GetWindow(), nullptr);
	EXPECT_EQ(province->GetWindowName(), CString("Event_Province_Window"));
	ASSERT_EQ(province->GetButtons().size(), 1u);
	EXPECT_EQ(province->GetButtons()[0]->GetType()->GetName(), CString("EventPOptionButton"));
	EXPECT_EQ(province->GetButtons()[0]->GetName(), CString("9902_0_77_5_---"));
	// One option: the window keeps its type's size.
	EXPECT_EQ(province->GetWindow()->GetSize().second, 300);
}

TEST_F(EventWindow, AClickCountsAfterTheFirstSecondAndOnlyOnce)
{
	CEventWindow* window = Open(9901);
	ASSERT_NE(window, nullptr);
	ASSERT_EQ(window->GetButtons().size(), 3u);
	// Ten frames make half a second, so the guard still holds: the button is disabled and the
	// click below must leave the window open.
	m_pFixture->RunFrames(10);  // 0.5 s
	EXPECT_TRUE(window->GetButtons()[1]->IsDisabled());
	Click(window->GetButtons()[1]);
	EXPECT_TRUE(window->IsOpen());
	m_pFixture->RunFrames(10);  // 1.0 s
	EXPECT_FALSE(window->GetButtons()[1]->IsDisabled());
	// Counted just before the two clicks, so that the comparison below sees only what they post.
	const int before = m_pFixture->Screen().CountPosted(CSelectEventOptionCommand::GetTypeId());
	Click(window->GetButtons()[1]);
	// No frame runs between the two clicks, so the buttons are still there for the second. The
	// first has already closed the window, and this one must post nothing.
	Click(window->GetButtons()[2]);
	EXPECT_FALSE(window->IsOpen());
	// The posted command has to be carried out and the window taken off the screen before the
	// flags and the list are looked at.
	m_pFixture->RunFrames(3);
	EXPECT_EQ(m_pFixture->Screen().CountPosted(CSelectEventOptionCommand::GetTypeId()), before + 1);
	EXPECT_FALSE(IsOnScreen(window));
	// The option ran; the other did not.
	EXPECT_TRUE(Flag("chose_b"));
	EXPECT_FALSE(Flag("chose_c"));
	EXPECT_FALSE(Screen().IsEventShown(9901));
}

TEST_F(EventWindow, UnansweredForFourMonthsItChoosesTheFirstOptionOnce)
{
	CCurrentGameState* state = GetCurrentGameState();
	struct SCase
	{
		int m_Event;
		// 9902 has an option to choose and posts one command; 9903 has none, so its window must
		// close without posting.
		int m_Posts;  // at the hour after the deadline
	};
	for (const SCase& c : {SCase{9902, 1}, SCase{9903, 0}})
	{
		CEventWindow* window = Open(c.m_Event);
		ASSERT_NE(window, nullptr);
		// Read right after opening, before a frame can move the date, and anew for each case,
		// because the case before has left the date months later.
		CKyvDate deadline = state->GetCurrentDate();
		deadline.AddMonths(4);
		EXPECT_EQ(window->GetDeadline().GetHourCount(), deadline.GetHourCount()) << c.m_Event;
		const int before = m_pFixture->Screen().CountPosted(CSelectEventOptionCommand::GetTypeId());
		// Still open at the deadline itself.
		state->SetCurrentDate(deadline);
		m_pFixture->RunFrames(1);
		EXPECT_TRUE(IsOnScreen(window)) << c.m_Event;
		// One hour past the deadline is the first hour at which the window may give up; at the
		// deadline hour itself it was still open.
		state->SetCurrentDate(CKyvDate(deadline.GetHourCount() + 1));
		// A click in the frame the deadline passes: still one answer.
		if (!window->GetButtons().empty())
			window->ChooseOption(0);
		m_pFixture->RunFrames(3);
		EXPECT_FALSE(IsOnScreen(window)) << c.m_Event;
		// For 9902 the choice made by hand posts the one command, and the passed deadline must not
		// add a second: before + 1. For 9903 the choice is skipped and the count stays at before.
		EXPECT_EQ(m_pFixture->Screen().CountPosted(CSelectEventOptionCommand::GetTypeId()), before + c.m_Posts) << c.m_Event;
	}
	EXPECT_TRUE(Flag("chose_a"));
}

TEST_F(EventWindow, TextsTakeTheCountryFromTheControllerAndTheOwnerFromTheOwner)
{
	CProvince* province = nullptr;
	// Takes the first province with an owner among the ids 1 to 199, so the test does not depend
	// on a certain id of the sample map.
	for (int id = 1; id < 200 && province == nullptr; ++id)
		if (CProvince* candidate = CProvince::FindGameProvince(id); candidate != nullptr && !candidate->GetOwner().IsNull())
			province = candidate;
	ASSERT_NE(province, nullptr);
	SetTextDatabase(new CTextDatabase(CCsvTable("WHO;$COUNTRY$ $OWNERNAME$;x\n", 1), 1));
	// The scope gets a province but no country, and the tag passed to FormatEventText is empty
	// too, so both names have to come from the province.
	CEventScope scope(3);
	scope._nProvince = province->GetId();
	const CString text = FormatEventText(scope, CString("WHO"), CCountryTag());
	EXPECT_EQ(text, CString(province->GetController().GetTag()) + " " + CString(province->GetOwner().GetTag()));

	// The last battles' losses, plain, and the last pride sunk (none recorded: empty).
	SetTextDatabase(new CTextDatabase(
	    CCsvTable("LOSSES;$LAND_WINNER_LOSSES$/$LAND_LOSER_LOSSES$ $NAVAL_LOSER_LOSSES$ $AIR_WINNER_LOSSES$ [$PRIDE_SUNK$]"
	              "[$PRIDE_SINKER$];x\n",
	              1),
	    1));
	// The first number selects the kind of battle, then come the winner's and the loser's losses:
	// 1 fills the land figures 120/4500, 2 the naval ones, of which the text shows the loser's 7.
	// No air battle is set, so its figure reads 0.
	GetCurrentGameState()->SetLastBattle(1, 120, 4500);
	GetCurrentGameState()->SetLastBattle(2, 3, 7);
	EXPECT_EQ(FormatEventText(CEventScope(1), CString("LOSSES"), CCountryTag()), CString("120/4500 7 0 [][]"));
}

TEST_F(EventWindow, ThePictureIsTheEventsOwnOrTheStandByPicture)
{
	struct SCase
	{
		int m_Event;
		int m_Province;
		// The stand-by type follows the window kind, not the picture: both country cases expect
		// the same type, the province case its own.
		const char* m_SpriteType;
		bool m_Named;   // the event names a picture
		bool m_Loaded;  // ... and its file is there (data/gfx/pictures/events/parliament.tga)
	};
	const SCase cases[] = {
	    {9901, 0, "GFX_event_no_image", true, true},
	    {9904, 0, "GFX_event_no_image", true, false},
	    {9902, 5, "GFX_prov_event_no_image", false, false},
	};
	for (const SCase& c : cases)
	{
		CEventWindow* window = Open(c.m_Event, c.m_Province);
		ASSERT_NE(window, nullptr);
		ASSERT_NE(window->GetWindow(), nullptr);
		CIcon* icon = window->GetWindow()->GetIcon(CString("event_images"));
		ASSERT_NE(icon, nullptr) << c.m_Event;
		ASSERT_NE(icon->GetSprite(), nullptr) << c.m_Event;
		EXPECT_TRUE(icon->GetSprite()->IsVisible()) << c.m_Event;
		ASSERT_NE(icon->GetSprite()->GetType(), nullptr) << c.m_Event;
		EXPECT_EQ(icon->GetSprite()->GetType()->GetName(), CString(c.m_SpriteType)) << c.m_Event;
		auto* picture = dynamic_cast<CAnimatedSprite*>(icon->GetSprite());
		// An event that names a picture gets a CAnimatedSprite, one without gets some other
		// sprite, so the cast tells the two apart.
		EXPECT_EQ(picture != nullptr, c.m_Named) << c.m_Event;
		if (picture == nullptr)
			continue;
		// The path is built from the event's picture name and is set even if no such file exists:
		// 9904 gives gfx\pictures\events\nowhere.tga, and only the texture is missing.
		EXPECT_EQ(picture->GetTextureFile(), CString("gfx\\pictures\\events\\") + CEvent::Find(c.m_Event)->GetPicture() + ".tga");
		// Without its file the sprite type draws its own texture.
		EXPECT_EQ(picture->GetTexture() != nullptr, c.m_Loaded) << c.m_Event;
	}
}
