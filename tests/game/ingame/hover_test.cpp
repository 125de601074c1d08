// What the playing screen shows about what lies under the mouse, on the null device with
// the sample game of data/: the tooltip box of the idler base (the delayed sections, the
// placement inside the view, wrapping and hiding), the playing screen's tooltip records
// for gadgets and the map, and the cursor table of a selected army or fleet.
#include "playingscreen.h"

#include "country/country.h"
#include "country/countrytag.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/war.h"
#include "gamestate/currentgamestate.h"
#include "gamestate/musicmanager.h"
#include "gui/button.h"
#include "gui/textbox.h"
#include "gui/textobject.h"
#include "gui/window.h"
#include "map/port.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "sound/sound.h"
#include "units/unit.h"

#include "../../common/memorysource.h"
#include "../../common/tempfolder.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// A screen whose record of what lies under the mouse the test sets, on a clock it moves.
class CTooltipScreen : public CKyvIdler
{
public:
	explicit CTooltipScreen(CKyvGui* gui) : CKyvIdler(gui), m_Clock(&m_Time) { m_Clock.Start(); }
	STooltip GetHoverTooltip() const override { return m_Record; }
	CClock* GetClock() const override { return const_cast<CMonotonicClock*>(&m_Clock); }
	CCameraView* GetCameraView() const override { return const_cast<CCameraView*>(&m_View); }
	void At(double seconds) { m_Time.Advance(seconds - m_Clock.GetTime()); }

	STooltip m_Record;
	CManualTimeSource m_Time;
	CMonotonicClock m_Clock;
	CCameraView m_View;
};

class TooltipDisplay : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_pFixture = std::make_unique<PlayingScreen::CFixture>(m_Folder, PlayingScreen::LaunchWithoutAI(), true, true);
		ASSERT_TRUE(m_pFixture->Screen().IsStarted());
		m_pScreen = std::make_unique<CTooltipScreen>(m_pFixture->Gui());
		m_pScreen->SetInputDevices(&m_Mouse, nullptr);
		m_pScreen->Enter();
		ASSERT_NE(Box(), nullptr);
	}
	void TearDown() override
	{
		m_pScreen->Leave();
		m_pScreen.reset();
		m_pFixture.reset();
	}
	CInstantTextBox* Box() { return m_pScreen->GetTooltipBox(); }
	// One frame's tooltip step at that clock time, the mouse at (x, y).
	void Step(double seconds, int x, int y)
	{
		m_Mouse.MoveTo(x, y);
		m_pScreen->At(seconds);
		m_pScreen->UpdateTooltip();
	}
	std::pair<int, int> BoxCorner() const
	{
		const std::pair<int16_t, int16_t> position = m_pScreen->GetTooltipBox()->GetPosition();
		return {position.first, position.second};
	}
	std::pair<int, int> BoxSize() const
	{
		const std::pair<int16_t, int16_t> size = m_pScreen->GetTooltipBox()->GetTextObject()->GetSize();
		return {size.first, size.second};
	}

	CTempFolder m_Folder;
	std::unique_ptr<PlayingScreen::CFixture> m_pFixture;
	std::unique_ptr<CTooltipScreen> m_pScreen;
	PlayingScreen::CTestMouse m_Mouse;
};
}  // namespace

TEST_F(TooltipDisplay, TheFirstExtraJoinsAfterMoreThanASecondOfStillnessTheShortcutLineAlways)
{
	m_pScreen->m_Record.header = "Main";
	m_pScreen->m_Record.text = "First";
	m_pScreen->m_Record.key = "Second";
	const CString withoutFirst("Main\n--------------\nSecond");
	const CString withBoth("Main\n--------------\nFirst\n--------------\nSecond");
	struct SCase
	{
		double seconds;
		int x;
		const CString& shown;
	};
	// The mouse comes at 0.0 and stands still: at one second exactly still without the
	// first extra, after it with both. Moving one pixel at 1.7 takes the first extra away;
	// the move's time counts as the whole second 1, so it comes back at 2.5 already.
	const SCase cases[] = {{0.0, 100, withoutFirst}, {0.9, 100, withoutFirst}, {1.0, 100, withoutFirst},
	                       {1.1, 100, withBoth},     {1.7, 101, withoutFirst}, {2.0, 101, withoutFirst},
	                       {2.5, 101, withBoth}};
	for (const SCase& c : cases)
	{
		Step(c.seconds, c.x, 100);
		EXPECT_EQ(m_pScreen->GetShownTooltipText(), c.shown) << c.seconds;
		EXPECT_TRUE(Box()->IsShown()) << c.seconds;
		EXPECT_EQ(Box()->GetText(), c.shown) << "short lines are not wrapped";
	}
	// Without a main text the shortcut line still has its dashes; the box shows the text
	// trimmed of its leading line break.
	m_pScreen->m_Record.header = CString();
	m_pScreen->m_Record.text = CString();
	Step(3.0, 101, 100);
	EXPECT_EQ(Box()->GetText(), CString("Second"));
	// An empty record, or one of blanks alone, hides the box.
	m_pScreen->m_Record = STooltip();
	Step(3.1, 101, 100);
	EXPECT_FALSE(Box()->IsShown());
	m_pScreen->m_Record.header = " \t\n ";
	Step(3.2, 101, 100);
	EXPECT_FALSE(Box()->IsShown());
}

TEST_F(TooltipDisplay, TheBoxStandsAtTheRecordAboveItWhenAskedAndStaysInsideTheView)
{
	m_pScreen->m_Record.header = "Berlin\nthe capital";
	m_pScreen->m_Record.x = 200;
	m_pScreen->m_Record.y = 300;
	Step(0.0, 10, 10);
	const std::pair<int, int> size = BoxSize();
	ASSERT_GT(size.first, 0);
	ASSERT_GT(size.second, 0);
	EXPECT_EQ(BoxCorner(), std::make_pair(200, 300));
	// Above the anchor.
	m_pScreen->m_Record.below = false;
	Step(0.1, 10, 10);
	EXPECT_EQ(BoxCorner(), std::make_pair(200, 300 - size.second));
	// Near the lower right corner the box is moved back inside the 1024 x 768 view.
	m_pScreen->m_Record.below = true;
	m_pScreen->m_Record.x = 1010;
	m_pScreen->m_Record.y = 760;
	Step(0.2, 10, 10);
	EXPECT_EQ(BoxCorner(), std::make_pair(1024 - size.first, 768 - size.second));
}

TEST_F(TooltipDisplay, ALongTextIsWrappedToTheBoxWidth)
{
	CTextObject* text = Box()->GetTextObject();
	const int width = text->GetBoxWidth() - 3 * text->GetBorder().first;
	std::string words;
	for (int i = 0; i < 60; ++i)
		words += "word" + std::to_string(i) + " ";
	m_pScreen->m_Record.header = words.c_str();
	Step(0.0, 10, 10);
	const std::vector<CString> lines = Box()->GetText().Split('\n');
	ASSERT_GT(lines.size(), 3u);
	for (const CString& line : lines)
	{
		EXPECT_LE(text->MeasureText(line), width) << line.GetCharPtr();
		EXPECT_FALSE(line.IsEmpty());
	}
	// The box is as tall as its lines and no wider than the type allows.
	EXPECT_LE(BoxSize().first, text->GetBoxWidth());
	// A word wider than the box stands alone on its line; the height limit drops lines.
	EXPECT_EQ(CKyvIdler::WrapTooltipText(*text, CString("a verylongwordthatdoesnotfit b"), 40, 2000),
	          CString("a\nverylongwordthatdoesnotfit\nb"));
	EXPECT_EQ(CKyvIdler::WrapTooltipText(*text, CString("one\ntwo\nthree"), 400, 2 * 16), CString("one\ntwo"));
}

namespace
{
// The playing screen on the map of data/, with the interface files or without.
template <bool WITH_INTERFACE>
class CPlayingScreenTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_pFixture = std::make_unique<PlayingScreen::CFixture>(m_Folder, PlayingScreen::LaunchWithoutAI(),
		                                                       WITH_INTERFACE, true);
		ASSERT_TRUE(Screen().IsStarted());
		Screen().GetCamera()->SetZoom(120.0f);
		m_pFixture->RunFrames(2);
	}
	CInGameIdler& Screen() { return m_pFixture->Screen(); }
	CTempFolder m_Folder;
	std::unique_ptr<PlayingScreen::CFixture> m_pFixture;
};
using TooltipDisplayScreen = CPlayingScreenTest<true>;
}  // namespace

TEST_F(TooltipDisplayScreen, TheMapsTooltipStandsAboveTheMinimapAndATopBarFigureBelowItsGadget)
{
	// Over the map: the move tooltip of the province under the mouse, above the minimap.
	m_pFixture->Mouse().MoveTo(512, 384);
	m_pFixture->RunFrames(2);
	ASSERT_NE(Screen().GetHoveredProvince(), nullptr);
	CInstantTextBox* box = Screen().GetTooltipBox();
	ASSERT_NE(box, nullptr);
	EXPECT_TRUE(box->IsShown());
	const STooltip map = Screen().GetHoverTooltip();
	ASSERT_FALSE(map.header.IsEmpty());
	EXPECT_EQ(box->GetText().Split('\n').front(), map.header.Trim().Split('\n').front()) << box->GetText().GetCharPtr();
	EXPECT_FALSE(map.below);
	EXPECT_GT(map.x, 512);
	EXPECT_GT(map.y, 600);

	// The top bar's IC figure: its record, 64 pixels below the gadget's corner.
	auto* bar = dynamic_cast<TWindow*>(Screen().GetTopBar()->GetWindow());
	ASSERT_NE(bar, nullptr);
	CGuiObject* figure = bar->GetInstantTextBox(CString("ic_number"));
	ASSERT_NE(figure, nullptr);
	STooltip record;
	Screen().GetTopBar()->GetTooltip(record, figure);
	ASSERT_FALSE(record.IsEmpty());
	const STooltip anchored = Screen().GetTooltip(figure);
	EXPECT_EQ(anchored.header, record.header);
	EXPECT_TRUE(anchored.below);
	const auto* text = dynamic_cast<CTextGadget*>(figure);
	const auto* drawn = dynamic_cast<CDrawnButton*>(figure);
	const C2dObject* graphic = text != nullptr ? static_cast<const C2dObject*>(text->GetTextObject())
	                                           : drawn != nullptr ? drawn->GetSprite() : nullptr;
	ASSERT_NE(graphic, nullptr);
	// The figure's box stands where the hit test finds it, at the top of the screen.
	const std::pair<float, float> corner = graphic->GetScreenCorner();
	EXPECT_LT(corner.second, 64.0f);
	EXPECT_NE(graphic->HitTest2d(corner.first + 1.0f, corner.second + 1.0f), 0);
	EXPECT_EQ(anchored.x, static_cast<int>(corner.first));
	EXPECT_EQ(anchored.y, static_cast<int>(corner.second) + CInGameIdler::TOOLTIP_GADGET_GAP);

	// A map-mode button shows its own timed tooltip: the screen adds none.
	auto* menubar = dynamic_cast<TWindow*>(Screen().GetMenuBar());
	ASSERT_NE(menubar, nullptr);
	EXPECT_TRUE(Screen().GetTooltip(menubar->GetButton(CString("mapmode_2"))).IsEmpty());
}

namespace
{
class Cursor : public CPlayingScreenTest<false>
{
protected:
	static CCountry& Country(const char* tag) { return *CCountryDataBase::GetInstance().FindTag(tag).GetCountry(); }
	// The first land province of a country where no unit stands.
	static CProvince* LandOf(const char* tag)
	{
		const CCountryTag owner = CCountryDataBase::GetInstance().FindTag(tag);
		for (int id = 1; id < 2000; ++id)
			if (CProvince* province = CProvince::FindById(id); province != nullptr && province->GetOwner() == owner &&
			                                                  province->GetTemplate() != nullptr &&
			                                                  province->GetTemplate()->IsLand() &&
			                                                  province->GetUnits().IsEmpty())
				return province;
		return nullptr;
	}
	// The cursor with the mouse over the middle of the province, the camera on it.
	int CursorOver(const CProvince& province)
	{
		const SPixel centre = province.GetTemplate()->GetCenter();
		Screen().GetCamera()->CenterOn(static_cast<float>(centre.x), static_cast<float>(centre.y));
		m_pFixture->RunFrames(1);
		const std::optional<std::pair<int, int>> at =
		    m_pFixture->ScreenPointOf(static_cast<float>(centre.x) + 0.5f, static_cast<float>(centre.y) + 0.5f);
		EXPECT_TRUE(at.has_value());
		m_pFixture->Mouse().MoveTo(at->first, at->second);
		m_pFixture->RunFrames(1);
		EXPECT_EQ(Screen().GetHoveredProvince(), &province);
		return Screen().GetCursor();
	}
	CUnit* FirstUnit(const char* tag, bool navy)
	{
		for (CUnit* unit : Country(tag).GetUnits())
			if (unit->IsNavy() == navy && unit->IsArmy() != navy && unit->GetParent() == nullptr)
				return unit;
		return nullptr;
	}
};
}  // namespace

TEST_F(Cursor, ASelectedArmyShowsWhatAMoveWouldBe)
{
	CProvince* own = LandOf("GER");
	CProvince* french = LandOf("FRA");
	CProvince* italian = LandOf("ITA");
	CProvince* neutral = LandOf("ENG");
	ASSERT_TRUE(own && french && italian && neutral);
	// Nothing selected: the plain cursor anywhere.
	EXPECT_EQ(CursorOver(*french), CInGameIdler::CURSOR_NORMAL);

	CUnit* army = FirstUnit("GER", false);
	ASSERT_NE(army, nullptr);
	Screen().AddToSelection(army);
	CWarList::GetInstance().StartWar(Country("GER").GetTag(), Country("FRA").GetTag(),
	                                 GetCurrentGameState()->GetCurrentDate(), false);
	Country("GER").GetRelation(Country("ITA").GetTag().GetIndex())->SetMilitaryAccess(true);
	struct SCase
	{
		CProvince* province;
		int cursor;
	};
	const SCase cases[] = {{own, CInGameIdler::CURSOR_FRIENDLY_MOVE},
	                       {french, CInGameIdler::CURSOR_ATTACK_MOVE},
	                       {italian, CInGameIdler::CURSOR_FRIENDLY_MOVE},
	                       {neutral, CInGameIdler::CURSOR_NO_MOVE}};
	for (const SCase& c : cases)
		EXPECT_EQ(CursorOver(*c.province), c.cursor) << c.province->GetSelectableName().GetCharPtr();
	// The mouse on the player's own army: the selected cursor.
	CProvince* home = CProvince::FindById(army->GetLocation());
	ASSERT_NE(home, nullptr);
	EXPECT_EQ(CursorOver(*home), CInGameIdler::CURSOR_SELECTED);

	// The sea where a German fleet lies that can carry the army: embark; without the
	// fleet, no move.
	CUnit* fleet = FirstUnit("GER", true);
	ASSERT_NE(fleet, nullptr);
	const CProvince* port = CProvince::FindById(fleet->GetLocation());
	ASSERT_TRUE(port != nullptr && port->GetPort() != nullptr);
	CProvince* sea = CProvince::FindById(port->GetPort()->GetSeaZone());
	ASSERT_NE(sea, nullptr);
	EXPECT_EQ(CursorOver(*sea), CInGameIdler::CURSOR_NO_MOVE);
	fleet->SetLocation(sea);
	ASSERT_TRUE(fleet->CanTransport(dynamic_cast<CArmy*>(army)));
	EXPECT_EQ(CursorOver(*sea), CInGameIdler::CURSOR_EMBARK);

	// A drag of a few map pixels on the map: the drag-select cursor, whatever is selected.
	m_pFixture->Button(MOUSE_ACTION_PRESS, MOUSE_BUTTON_LEFT);
	m_pFixture->RunFrames(1);
	EXPECT_FALSE(Screen().IsDragging()) << "pressed, not moved";
	const SScreenPoint at = m_pFixture->Mouse().GetPosition();
	m_pFixture->Mouse().MoveTo(at.x + 80, at.y + 80);
	m_pFixture->RunFrames(1);
	EXPECT_TRUE(Screen().IsDragging());
	EXPECT_EQ(Screen().GetCursor(), CInGameIdler::CURSOR_DRAG_SELECT);
	EXPECT_EQ(m_pFixture->Mouse().GetCursor(), CInGameIdler::CURSOR_DRAG_SELECT);
}

namespace
{
// Records the songs the screen opens and starts.
class CSongRecorder : public CNullMusic
{
public:
	explicit CSongRecorder(std::vector<std::string>& opened) : m_Opened(opened) {}
	bool Open(const CString& file) override
	{
		m_Opened.push_back(file.GetStdString());
		return true;
	}

private:
	std::vector<std::string>& m_Opened;
};
using NextSong = CPlayingScreenTest<false>;
}  // namespace

TEST_F(NextSong, PlaysASongOfTheListForThePlayersCountryAndNothingWhenTheListIsEmpty)
{
	std::vector<std::string> opened;
	SetMusic(new CSongRecorder(opened));
	CMusicManager::ReleaseInstance();
	EXPECT_EQ(Screen().GetNextSong().GetStdString(), "");
	EXPECT_TRUE(opened.empty());

	CMemorySource source("song = { name = \"march.wav\" chance = { factor = 1 } }\n", false, "songs.txt");
	CMusicManager::GetInstance()->Load(source.Reader());
	EXPECT_EQ(Screen().GetNextSong().GetStdString(), "music\\march.wav");
	EXPECT_EQ(opened, std::vector<std::string>{"music\\march.wav"});
	CMusicManager::ReleaseInstance();
	ReleaseMusic();
}
