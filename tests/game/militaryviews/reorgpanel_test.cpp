// The reorganisation panel on the playing screen of the sample game (null device), with the
// game state checked after the posted commands ran: two divisions in Berlin opened by the
// multi-unit bar's reorganize button, a brigade moved across by its row's button and the
// emptied division disbanded when the panel closes; a new unit split off from the single
// unit panel opening the panel beside its unit; the panel closing when a unit leaves the
// province or is gone, and the moves the session refuses; the rows' bars; and the lists
// kept row by row, at most 128 rows appended a fill.
#include "viewscene.h"

#include "combat/combat.h"
#include "commands/transfercommands.h"
#include "commands/unitcommands.h"
#include "gui/button.h"
#include "gui/icon.h"
#include "gui/listbox.h"
#include "gui/textbox.h"
#include "gui/window.h"
#include "militaryviews/reorganisationpanel.h"
#include "militaryviews/singleunitbuttons.h"
#include "militaryviews/singleunitpanel.h"
#include "sound/sound.h"
#include "units/subunit.h"
#include "units/unit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
class ReorgPanel : public MilitaryViews::CViewScene
{
protected:
	CUnit& NewDivision(int brigades)
	{
		std::vector<const char*> types(static_cast<size_t>(brigades), "infantry_brigade");
		return MakeUnit<CArmy>(types);
	}
	CReorgPanel& Panel() { return Screen().GetReorgPanel(); }
	TButton* BarButton(const char* name)
	{
		auto* bar = dynamic_cast<TWindow*>(Screen().GetMultiUnitPanel());
		return bar != nullptr ? bar->GetButton(CString(name)) : nullptr;
	}
	bool IsPanelShown()
	{
		auto* window = dynamic_cast<CGuiObject*>(Panel().GetWindow());
		return window != nullptr && window->IsShown();
	}
	static std::vector<CReorgEntry*> Rows(CGuiListbox* list)
	{
		std::vector<CReorgEntry*> rows;
		if (list != nullptr)
			for (CGuiListbox::CItem* item : list->GetItems())
				rows.push_back(dynamic_cast<CReorgEntry*>(item));
		return rows;
	}
	static std::string Text(TWindow* window, const char* name)
	{
		const CInstantTextBox* box = window != nullptr ? window->GetInstantTextBox(CString(name)) : nullptr;
		return box != nullptr ? box->GetText().GetStdString() : "<none>";
	}
	// The two divisions alone selected, the reorganize button clicked.
	void OpenWith(CUnit& first, CUnit& second)
	{
		Fixture().SelectOnly({&first, &second});
		ASSERT_NE(BarButton("reorganizebutton"), nullptr);
		ASSERT_FALSE(BarButton("reorganizebutton")->IsDisabled());
		ClickOn(BarButton("reorganizebutton"));
		Fixture().RunFrames(1);
	}
	static bool Exists(const CID& id) { return FindObjectById(id) != nullptr; }
	// Another province than the unit's, where one of Germany's units stands.
	CProvince* ElsewhereThan(const CUnit& unit)
	{
		for (CUnit* other : Germany().GetUnits())
			if (other->GetLocation() != unit.GetLocation() && other->GetLocationProvince() != nullptr &&
			    other->IsArmy())
				return other->GetLocationProvince();
		return nullptr;
	}
};

// The scenario: the first division's only brigade goes across with a click, the
// lists follow once the command ran (the right list keeps its two rows), and closing posts
// one "disband_unit", for the emptied division only, which then is gone.
TEST_F(ReorgPanel, ABrigadeMovesAcrossAndTheEmptiedDivisionIsDisbandedOnClosing)
{
	int click = -1;
	PlayingScreen::CRecordingSound* sound = PlayingScreen::CRecordingSound::Install(click);
	CUnit& first = NewDivision(1);
	CUnit& second = NewDivision(2);
	first.SetName(CString("Erste"));
	second.SetName(CString("Zweite"));
	OpenWith(first, second);
	ASSERT_TRUE(Panel().IsOpen());
	EXPECT_TRUE(IsPanelShown());
	EXPECT_EQ(Panel().GetFirstUnit(), &first);
	EXPECT_EQ(Text(Panel().GetWindow(), "unitname_1"), "Erste");
	EXPECT_EQ(Text(Panel().GetWindow(), "unitname_2"), "Zweite");
	std::vector<CReorgEntry*> left = Rows(Panel().GetLeftList());
	const std::vector<CReorgEntry*> right = Rows(Panel().GetRightList());
	ASSERT_EQ(left.size(), 1u);
	ASSERT_EQ(right.size(), 2u);
	CSubUnit* brigade = first.GetHeadData();
	EXPECT_EQ(left[0]->GetSubUnit(), brigade);
	EXPECT_EQ(left[0]->GetTarget(), &second);
	EXPECT_EQ(right[1]->GetSubUnit(), *std::next(second.begin()));
	EXPECT_EQ(right[1]->GetTarget(), &first);
	// The row: full bars; model level 1 without models.
	TWindow* row = left[0]->GetRowWindow();
	EXPECT_EQ(Text(row, "subunit_name"), "infantry_brigade");
	EXPECT_EQ(Text(row, "subunit_strength"), brigade->GetStrengthText().GetStdString());
	EXPECT_EQ(Text(row, "subunit_level"), "1");
	EXPECT_EQ(row->GetIcon(CString("str_bar"))->GetId(), 101);
	EXPECT_EQ(row->GetIcon(CString("counter_size"))->GetId(), 1);

	ClickOn(row->GetButton(CString("transferbutton")));
	ASSERT_EQ(CountPosted(CTransferSubUnitCommand::GetTypeId()), 1);
	EXPECT_EQ(std::count(sound->plays.begin(), sound->plays.end(), click), 1);
	Fixture().RunFrames(2);
	EXPECT_EQ(first.GetSubUnitCount(), 0);
	ASSERT_EQ(second.GetSubUnitCount(), 3);
	EXPECT_EQ(brigade->GetUnit(), &second);
	EXPECT_TRUE(Rows(Panel().GetLeftList()).empty());
	const std::vector<CReorgEntry*> after = Rows(Panel().GetRightList());
	ASSERT_EQ(after.size(), 3u);
	EXPECT_EQ(after[0], right[0]) << "a row whose sub-unit stayed is kept";
	EXPECT_EQ(after[1], right[1]);
	EXPECT_EQ(after[2]->GetSubUnit(), brigade);
	EXPECT_EQ(after[2]->GetTarget(), &first);

	const CID firstId = first.GetId();
	ClickOn(Panel().GetWindow()->GetButton(CString("closebutton")));
	EXPECT_FALSE(Panel().IsOpen());
	EXPECT_FALSE(IsPanelShown());
	ASSERT_EQ(CountPosted(CDisbandCommand::GetTypeId()), 1);
	EXPECT_NE(Screen().m_Texts.back().find(std::to_string(firstId.GetId())), std::string::npos) << Screen().m_Texts.back();
	Fixture().RunFrames(2);
	EXPECT_FALSE(Exists(firstId));
	EXPECT_EQ(second.GetSubUnitCount(), 3);
	SetSound(nullptr);
}

// A new unit split off from the single unit panel joins the selection, and the panel opens
// with the shown division and the new one; closing it with the new unit still empty
// disbands that one alone. Closing with both holding sub-units posts nothing.
TEST_F(ReorgPanel, ASplitOpensThePanelAndClosingDisbandsOnlyAnEmptyUnit)
{
	CUnit& division = NewDivision(3);
	Fixture().SelectOnly({&division});
	Fixture().RunFrames(1);
	CSingleUnitButtons* buttons = nullptr;
	for (CGuiListbox::CItem* item : Screen().GetSingleUnitPanel().GetList()->GetItems())
		if (auto* entry = dynamic_cast<CSingleUnitButtons*>(item))
			buttons = entry;
	ASSERT_NE(buttons, nullptr);
	ClickOn(buttons->GetRowWindow()->GetButton(CString("newunitbutton")));
	Fixture().RunFrames(3);
	ASSERT_TRUE(Panel().IsOpen());
	EXPECT_EQ(Panel().GetFirstUnit(), &division);
	CUnit* created = Panel().GetSecondUnit();
	ASSERT_NE(created, nullptr);
	EXPECT_NE(created, &division);
	EXPECT_EQ(created->GetSubUnitCount(), 0);
	EXPECT_EQ(Rows(Panel().GetLeftList()).size(), 3u);
	EXPECT_TRUE(Rows(Panel().GetRightList()).empty());

	// One brigade across, then closed: both hold sub-units, nothing is disbanded.
	ClickOn(Rows(Panel().GetLeftList())[2]->GetRowWindow()->GetButton(CString("transferbutton")));
	Fixture().RunFrames(2);
	ASSERT_EQ(created->GetSubUnitCount(), 1);
	EXPECT_EQ(Rows(Panel().GetRightList()).size(), 1u);
	Screen().UpdateUnitPanel();
	EXPECT_EQ(CountPosted(CDisbandCommand::GetTypeId()), 0);

	// Opened again, the brigade sent back, closed: the new unit goes.
	Screen().RefreshUnitPanel();
	Fixture().RunFrames(1);
	ClickOn(Rows(Panel().GetRightList())[0]->GetRowWindow()->GetButton(CString("transferbutton")));
	Fixture().RunFrames(2);
	ASSERT_EQ(created->GetSubUnitCount(), 0);
	const CID createdId = created->GetId();
	ClickOn(Panel().GetWindow()->GetButton(CString("closebutton")));
	EXPECT_EQ(CountPosted(CDisbandCommand::GetTypeId()), 1);
	Fixture().RunFrames(2);
	EXPECT_FALSE(Exists(createdId));
	EXPECT_EQ(division.GetSubUnitCount(), 3);
}

// What the panel and the session refuse: the button stays disabled for divisions in two
// provinces or in battle; a division that leaves the other's province closes the panel in
// the next frame without the close button; a move into a division in battle is refused
// when the command runs; a row whose target is gone posts nothing.
TEST_F(ReorgPanel, LeavingTheProvinceClosesThePanelAndTheSessionRefusesMovesInBattle)
{
	CUnit& first = NewDivision(2);
	CUnit& second = NewDivision(1);
	CProvince* elsewhere = ElsewhereThan(first);
	ASSERT_NE(elsewhere, nullptr);
	CProvince* berlin = first.GetLocationProvince();

	// Apart: no reorganising.
	second.SetLocation(elsewhere);
	Fixture().SelectOnly({&first, &second});
	EXPECT_TRUE(BarButton("reorganizebutton")->IsDisabled());
	second.SetLocation(berlin);
	// In battle: no reorganising.
	std::unique_ptr<CCombat> battle(CCombat::CreateOfKind(CCombat::LAND));
	second.AddCombat(battle.get());
	Fixture().RunFrames(1);
	EXPECT_TRUE(BarButton("reorganizebutton")->IsDisabled());
	second.RemoveCombat(battle.get());

	// Open; the target division then joins a battle: the move is posted and refused.
	OpenWith(first, second);
	ASSERT_TRUE(Panel().IsOpen());
	second.AddCombat(battle.get());
	ClickOn(Rows(Panel().GetLeftList())[0]->GetRowWindow()->GetButton(CString("transferbutton")));
	EXPECT_EQ(CountPosted(CTransferSubUnitCommand::GetTypeId()), 1);
	Fixture().RunFrames(2);
	EXPECT_EQ(first.GetSubUnitCount(), 2);
	EXPECT_EQ(second.GetSubUnitCount(), 1);
	second.RemoveCombat(battle.get());

	// The second division marches off: the next frame closes the panel, nothing posted.
	const size_t posted = Screen().m_Posted.size();
	second.SetLocation(elsewhere);
	Fixture().RunFrames(1);
	EXPECT_FALSE(Panel().IsOpen());
	EXPECT_FALSE(IsPanelShown());
	EXPECT_EQ(Screen().m_Posted.size(), posted);

	// Back together and open again; the second division is disbanded under the panel: the
	// next frame closes it, and a row aimed at the gone division posts nothing.
	second.SetLocation(berlin);
	OpenWith(first, second);
	ASSERT_TRUE(Panel().IsOpen());
	CReorgEntry* row = Rows(Panel().GetLeftList())[0];
	Screen().PostCommand(std::make_unique<CDisbandCommand>(&second));
	Fixture().RunFrames(2);
	EXPECT_FALSE(Panel().IsOpen());
	EXPECT_EQ(Panel().GetSecondUnit(), nullptr);
	const size_t before = Screen().m_Posted.size();
	row->Transfer();
	EXPECT_EQ(Screen().m_Posted.size(), before);
	EXPECT_EQ(first.GetSubUnitCount(), 2);
}

// The bars: 100 times the value over the larger of the maximum and the value, truncated;
// nothing to divide by gives 0.
TEST_F(ReorgPanel, TheBarsAreTheValueInPercentOfTheLargerOfMaximumAndValue)
{
	struct SCase
	{
		int value;
		int maximum;
		int percent;
	} const cases[] = {{0, 0, 0}, {0, 1000, 0}, {500, 1000, 50}, {999, 1000, 99}, {1500, 1000, 100}, {300, 0, 100}};
	for (const SCase& c : cases)
		EXPECT_EQ(CReorgEntry::GetBarPercent(CFixedPoint::FromRaw(c.value), CFixedPoint::FromRaw(c.maximum)), c.percent)
		    << c.value << "/" << c.maximum;
	// A half-organised brigade's row.
	CUnit& first = NewDivision(1);
	CUnit& second = NewDivision(1);
	CSubUnit* brigade = first.GetHeadData();
	brigade->SetOrganisation(CFixedPoint::FromRaw(brigade->GetDefinition().GetDefaultOrganisation().GetRaw() / 2));
	Panel().SetUnits(&first, &second);
	Panel().Fill();
	const std::vector<CReorgEntry*> rows = Rows(Panel().GetLeftList());
	ASSERT_EQ(rows.size(), 1u);
	EXPECT_EQ(rows[0]->GetRowWindow()->GetIcon(CString("org_bar"))->GetId(), 51);
	Screen().UpdateUnitPanel();
}

// A division of 130 sub-units: the first fill appends 128 rows, the next update's count check
// fills again and the list holds all 130. Filling again with the sub-units unchanged keeps
// every row and the scroll position.
TEST_F(ReorgPanel, AFillAppendsAtMost128RowsAndARefillKeepsRowsAndScrolling)
{
	CUnit& big = NewDivision(130);
	CUnit& small = NewDivision(1);
	Panel().SetUnits(&big, &small);
	Panel().Fill();
	EXPECT_EQ(Panel().GetLeftList()->GetItemCount(), CReorgPanel::MAX_APPENDED);
	EXPECT_TRUE(Panel().Update());
	ASSERT_EQ(Panel().GetLeftList()->GetItemCount(), 130);
	const std::vector<CReorgEntry*> rows = Rows(Panel().GetLeftList());
	auto sub = big.begin();
	for (size_t k = 0; k < rows.size(); ++k, ++sub)
		ASSERT_EQ(rows[k]->GetSubUnit(), *sub) << k;

	Panel().GetLeftList()->SetScrollRow(7);
	ASSERT_EQ(Panel().GetLeftList()->GetScrollRow(), 7);
	Panel().SetUnits(&big, &small);
	EXPECT_TRUE(Panel().Update());
	EXPECT_EQ(Rows(Panel().GetLeftList()), rows);
	EXPECT_EQ(Panel().GetLeftList()->GetScrollRow(), 7);
	Screen().UpdateUnitPanel();
	EXPECT_EQ(CountPosted(CDisbandCommand::GetTypeId()), 0);
}
}  // namespace
