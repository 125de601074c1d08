// The tooltip over a unit's counter on the playing screen (null device, the sample game
// of data/ as Germany): the stack's text from the unit first, the province's own lines
// once the mouse rests, and nothing of the unit once the mouse leaves its counter; a
// selected unit renamed; and the box behind every tooltip's text.
#include "playingscreen.h"

#include "country/country.h"
#include "gamestate/currentgamestate.h"
#include "gui/textbox.h"
#include "gui/textobject.h"
#include "objects/object2d.h"
#include "platform/clock.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "units/unit.h"

#include "../../common/tempfolder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace
{
// The sample game's German armoured division stands here.
constexpr int UNIT_TOOLTIP_ARMOUR_PROVINCE = 15;

class CounterTooltip : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_pFixture = std::make_unique<PlayingScreen::CFixture>(m_Folder, PlayingScreen::LaunchWithoutAI("GER"), true,
		                                                       true);
		ASSERT_TRUE(Screen().IsStarted());
		// The types every screen shares (the counters' among them), loaded as at start-up.
		m_pFixture->Graphics()->LoadTypes(LOAD_TYPE_NONE);
		const SPixel at = CProvince::FindById(UNIT_TOOLTIP_ARMOUR_PROVINCE)->GetTemplate()->GetCenter();
		Screen().GetCamera()->SetZoom(120.0f);
		Screen().GetCamera()->CenterOn(static_cast<float>(at.x), static_cast<float>(at.y));
		m_pFixture->RunFrames(2);
		for (CUnit* unit : CProvince::FindById(UNIT_TOOLTIP_ARMOUR_PROVINCE)->GetUnits())
			if (unit->IsArmy() && unit->GetSubUnitCount() > 0 && unit->GetOwner() == GetCurrentGameState()->GetPlayerTag())
				m_pArmour = unit;
		ASSERT_NE(m_pArmour, nullptr);
	}
	CInGameIdler& Screen() { return m_pFixture->Screen(); }
	// A screen point where the screen finds the unit's counter under the mouse, searched
	// around its province's centre.
	std::optional<std::pair<int, int>> OnCounter(const CUnit& unit)
	{
		const SPixel centre = unit.GetLocationProvince()->GetTemplate()->GetCenter();
		const std::optional<std::pair<int, int>> middle =
		    m_pFixture->ScreenPointOf(static_cast<float>(centre.x), static_cast<float>(centre.y));
		if (!middle)
			return std::nullopt;
		for (int y = middle->second - 120; y <= middle->second + 60; y += 6)
			for (int x = middle->first - 120; x <= middle->first + 120; x += 6)
			{
				m_pFixture->Mouse().MoveTo(x, y);
				m_pFixture->RunFrames(1);
				if (Screen().GetHoveredCounterUnit() == &unit)
					return std::make_pair(x, y);
			}
		return std::nullopt;
	}

	CTempFolder m_Folder;
	std::unique_ptr<PlayingScreen::CFixture> m_pFixture;
	CUnit* m_pArmour = nullptr;
};
}  // namespace

TEST_F(CounterTooltip, ACountersTooltipShowsItsStackThenItsProvince)
{
	const std::optional<std::pair<int, int>> at = OnCounter(*m_pArmour);
	ASSERT_TRUE(at.has_value()) << "no counter of the armour on the screen";
	m_pFixture->Mouse().MoveTo(at->first, at->second);
	m_pFixture->RunFrames(1);
	ASSERT_EQ(Screen().GetHoveredCounterUnit(), m_pArmour);
	const STooltip tooltip = Screen().GetHoverTooltip();
	const CString stack = m_pArmour->GetTooltip();
	EXPECT_EQ(stack.GetStdString().rfind("@GER ", 0), 0u) << stack.GetCharPtr();
	EXPECT_EQ(tooltip.header, stack.Trim());
	const std::string province = CProvince::FindById(UNIT_TOOLTIP_ARMOUR_PROVINCE)->GetSelectableName().GetStdString();
	// The counter stands above its province and may lie over a neighbour: the lines are
	// of the unit's own province.
	EXPECT_EQ(tooltip.text.GetStdString().rfind(province, 0), 0u) << tooltip.text.GetCharPtr();
	// The box shows the stack at once, the province after the mouse has rested.
	CInstantTextBox* box = Screen().GetTooltipBox();
	ASSERT_NE(box, nullptr);
	EXPECT_TRUE(box->IsShown());
	EXPECT_EQ(Screen().GetShownTooltipText(), stack.Trim());
	EXPECT_EQ(Screen().GetShownTooltipText().GetStdString().find(province), std::string::npos);
	m_pFixture->RunFrames(30);
	EXPECT_NE(Screen().GetShownTooltipText().GetStdString().find(province), std::string::npos)
	    << Screen().GetShownTooltipText().GetCharPtr();

	// Off the counter, over the province: the province's own tooltip again.
	for (int dx = 40; dx < 400; dx += 20)
	{
		m_pFixture->Mouse().MoveTo(at->first + dx, at->second);
		m_pFixture->RunFrames(1);
		if (Screen().GetHoveredCounterUnit() == nullptr && Screen().GetHoveredProvince() != nullptr)
			break;
	}
	ASSERT_EQ(Screen().GetHoveredCounterUnit(), nullptr);
	EXPECT_EQ(Screen().GetShownTooltipText().GetStdString().find(stack.Trim().GetStdString()), std::string::npos);
	EXPECT_EQ(Screen().GetHoverTooltip().header.GetStdString().rfind(
	              Screen().GetHoveredProvince()->GetSelectableName().GetStdString(), 0),
	          0u);
}

namespace
{
// A screen whose record of what lies under the mouse the test sets, on a clock it moves.
class CRecordScreen : public CKyvIdler
{
public:
	explicit CRecordScreen(CKyvGui* gui) : CKyvIdler(gui), m_Clock(&m_Time) { m_Clock.Start(); }
	STooltip GetHoverTooltip() const override { return m_Record; }
	CClock* GetClock() const override { return const_cast<CMonotonicClock*>(&m_Clock); }

	STooltip m_Record;
	CManualTimeSource m_Time;
	CMonotonicClock m_Clock;
};

class TooltipBacking : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_pFixture = std::make_unique<PlayingScreen::CFixture>(m_Folder, PlayingScreen::LaunchWithoutAI(), true, true);
		ASSERT_TRUE(m_pFixture->Screen().IsStarted());
		// The interface's shared sprites, the backing's type among them.
		m_pFixture->Graphics()->ReadDefinitionFile(CString("interface/core.gfx"));
		ASSERT_TRUE(m_pFixture->Graphics()->HasSpriteType(CString(CKyvIdler::TOOLTIP_BACKING)));
		m_pScreen = std::make_unique<CRecordScreen>(m_pFixture->Gui());
		m_pScreen->Enter();
		ASSERT_NE(m_pScreen->GetTooltipBox(), nullptr);
	}
	void TearDown() override
	{
		m_pScreen->Leave();
		m_pScreen.reset();
		m_pFixture.reset();
	}

	CTempFolder m_Folder;
	std::unique_ptr<PlayingScreen::CFixture> m_pFixture;
	std::unique_ptr<CRecordScreen> m_pScreen;
};
}  // namespace

TEST_F(TooltipBacking, TheTextStandsOnABoxOfItsSizeThatGoesWithIt)
{
	C2dObject* backing = m_pScreen->GetTooltipBacking();
	ASSERT_NE(backing, nullptr);
	EXPECT_FALSE(backing->IsVisible());
	CTextObject* text = m_pScreen->GetTooltipBox()->GetTextObject();
	struct SCase
	{
		const char* header;
		int x;
		int y;
	};
	const SCase cases[] = {{"Berlin", 100, 120}, {"A longer line\nand a second one", 300, 40}, {"x", 10, 700}};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.header);
		m_pScreen->m_Record.header = CString(c.header);
		m_pScreen->m_Record.x = static_cast<int16_t>(c.x);
		m_pScreen->m_Record.y = static_cast<int16_t>(c.y);
		m_pScreen->UpdateTooltip();
		ASSERT_TRUE(m_pScreen->GetTooltipBox()->IsShown());
		EXPECT_TRUE(backing->IsVisible());
		// At the text's place, of its size, drawn just before it.
		EXPECT_EQ(backing->GetX(), text->GetX());
		EXPECT_EQ(backing->GetY(), text->GetY());
		EXPECT_EQ(backing->GetSize(), text->GetSize());
		EXPECT_EQ(text->GetPrevious(), backing);
		EXPECT_EQ(backing->GetParent(), text->GetParent());
	}
	// No text: neither shows.
	m_pScreen->m_Record = STooltip();
	m_pScreen->UpdateTooltip();
	EXPECT_FALSE(m_pScreen->GetTooltipBox()->IsShown());
	EXPECT_FALSE(backing->IsVisible());
	// The screen's end gives the box back.
	m_pScreen->Leave();
	EXPECT_EQ(m_pScreen->GetTooltipBacking(), nullptr);
}

// A selected unit that is renamed is selected again: it leaves the selection and joins it
// at its end, with the rename flag raised meanwhile and lowered after.
TEST_F(CounterTooltip, ARenamedSelectedUnitIsSelectedAgain)
{
	CUnit* other = nullptr;
	for (CUnit* unit : GetCurrentGameState()->GetPlayerTag().GetCountry()->GetUnits())
		if (unit != m_pArmour && unit->IsArmy() && unit->GetSubUnitCount() > 0)
			other = unit;
	ASSERT_NE(other, nullptr);
	Screen().AddToSelection(m_pArmour);
	Screen().AddToSelection(other);
	ASSERT_EQ(Screen().GetSelectionCount(), 2);
	ASSERT_EQ(Screen().GetSelection().GetHeadData(), m_pArmour);
	m_pArmour->SetName(CString("Panzer-Lehr"));
	EXPECT_EQ(Screen().GetSelectionCount(), 2);
	EXPECT_EQ(Screen().GetSelection().GetHeadData(), other);
	EXPECT_EQ(Screen().GetSelection().GetTailData(), m_pArmour);
	EXPECT_TRUE(m_pArmour->IsSelected());
	EXPECT_FALSE(m_pArmour->IsRenaming());
	// A unit not selected stays so.
	Screen().Deselect(other);
	other->SetName(CString("Ersatz"));
	EXPECT_FALSE(other->IsSelected());
	EXPECT_EQ(Screen().GetSelectionCount(), 1);
}
