// The rows of the selected units on the playing screen (null device, the sample game of
// data/): two selected units get two rows on the multi-unit bar, the leader panel opened
// from a row lists the free leaders that suit the unit and assigns one through the
// command stream, a row's deselect button drops its unit in the next frame, and a unit
// deleted while its row is open takes its row with it; a superior's row and the block of
// the units attached below.
#include "viewscene.h"

#include "commands/leadercommands.h"
#include "commands/unitcommands.h"
#include "country/country.h"
#include "defs/playertext.h"
#include "gamestate/currentgamestate.h"
#include "gui/button.h"
#include "gui/editbox.h"
#include "gui/icon.h"
#include "gui/listbox.h"
#include "gui/positiontype.h"
#include "gui/textbox.h"
#include "gui/textobject.h"
#include "gui/window.h"
#include "militaryviews/childunitentry.h"
#include "militaryviews/leaderpanel.h"
#include "militaryviews/parentunitentry.h"
#include "militaryviews/unitview.h"
#include "objects/object2d.h"
#include "units/leader.h"
#include "units/unit.h"

#include "../../common/tempfolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
// The fixture gathers the German armies that have no superior, so the two units the tests pick by
// index are never attached one below the other.
class UnitRows : public MilitaryViews::CViewScene
{
protected:
	void SetUp() override
	{
		MilitaryViews::CViewScene::SetUp();
		// A fatal assertion in the base SetUp only returns from that function. Without this check
		// the loop below would go on with a scene that was not fully built.
		if (HasFatalFailure())
			return;
		for (CUnit* unit : Germany().GetUnits())
			if (unit->IsArmy() && unit->GetParent() == nullptr)
				m_Armies.push_back(unit);
		// The tests index m_Armies[0] and m_Armies[1] without checking. A fatal failure here makes
		// the framework skip the test body.
		ASSERT_GE(m_Armies.size(), 2u);
	}
	// A click of the mouse in the middle of the button, where the player sees it.
	void Click(TButton* button)
	{
		// The assertions in this helper end only Click, not the calling test. After a failed click
		// the test runs on, and later expectations may fail as a consequence.
		ASSERT_NE(button, nullptr);
		ASSERT_TRUE(button->IsShown()) << button->GetName();
		const C2dObject* sprite = button->GetSprite();
		ASSERT_NE(sprite, nullptr);
		// The pair is used as the sprite's upper left corner, whatever the getter is called, so
		// half the size is added to reach the middle. A corner of (100, 40) and a size of 30 by 20
		// give a click at (115, 50).
		const std::pair<float, float> corner = sprite->GetCenter();
		const std::pair<int16_t, int16_t> size = sprite->GetSize();
		m_pFixture->Click({static_cast<int>(corner.first) + size.first / 2,
		                   static_cast<int>(corner.second) + size.second / 2});
	}
	static std::pair<int, int> Position(CKyvGui* gui, const char* name)
	{
		// A name that is not found, or that belongs to another kind of type, gives (0, 0) instead
		// of a failure, because the cast of either yields null.
		const auto* type = dynamic_cast<const CPositionType*>(gui->FindType(CString(name)));
		return type != nullptr ? type->GetPosition() : std::pair<int, int>{0, 0};
	}
	static CString Text(TWindow& window, const char* name)
	{
		// A missing box gives "(none)", so a comparison with an expected text fails with something
		// readable instead of dereferencing null.
		const CInstantTextBox* box = window.GetInstantTextBox(CString(name));
		return box != nullptr ? box->GetText() : CString("(none)");
	}

	// Borrowed pointers in the order of Germany().GetUnits(); the fixture never deletes them.
	std::vector<CUnit*> m_Armies;
};
}  // namespace

TEST_F(UnitRows, TwoSelectedUnitsGetTwoRowsOnTheBarWithLeaderStrengthAndOrders)
{
	m_pFixture->SelectOnly({m_Armies[0]});
	// A row is built even for a single selected unit and merely stays hidden, so the tests can
	// count rows and visibility separately.
	ASSERT_EQ(Screen().GetUnitRows().size(), 1u);
	EXPECT_FALSE(Screen().GetUnitRows()[0]->IsShown()) << "one unit: the single unit panel's";
	m_pFixture->SelectOnly({m_Armies[0], m_Armies[1]});
	const auto& rows = Screen().GetUnitRows();
	ASSERT_EQ(rows.size(), 2u);
	const std::pair<int, int> start = Position(m_pFixture->Gui(), "unitlist_start");
	const std::pair<int, int> offset = Position(m_pFixture->Gui(), "unitlist_offset");
	const std::pair<int16_t, int16_t> bar = Screen().GetMultiUnitPanel()->GetPosition();
	for (size_t i = 0; i < 2; ++i)
	{
		CUnitView& row = *rows[i];
		EXPECT_EQ(row.GetUnit(), m_Armies[i]) << "selection order";
		ASSERT_NE(row.GetRowWindow(), nullptr);
		EXPECT_TRUE(row.IsShown());
		const int k = static_cast<int>(i);
		// Row k lies at bar + start + k * offset. With the bar at (10, 20), a start of (5, 30) and
		// an offset of (0, 40), row 1 is expected at (15, 90).
		EXPECT_EQ(row.GetPosition(), (std::pair<int16_t, int16_t>{static_cast<int16_t>(bar.first + start.first + k * offset.first),
		                                                          static_cast<int16_t>(bar.second + start.second + k * offset.second)}));
		TWindow& window = *row.GetRowWindow();
		TButton* only = window.GetButton(CString("only_unit_from_selection_button"));
		ASSERT_NE(only, nullptr);
		EXPECT_TRUE(only->IsShown());
		EXPECT_FALSE(only->IsDisabled());
		EXPECT_EQ(window.GetEditBox(CString("unitname"))->GetText(), m_Armies[i]->GetName());
		EXPECT_TRUE(window.GetEditBox(CString("unitname"))->IsLocked()) << "a selection row is not editable";
		const CLeader* leader = m_Armies[i]->GetLeader();
		// The name is searched for inside the text rather than compared, because a leader of
		// insufficient rank is shown with a colour code in front of his name.
		if (m_Armies[i]->HasLeader())
			EXPECT_NE(std::string(Text(window, "unitleader").GetCharPtr()).find(leader->GetName().GetCharPtr()),
			          std::string::npos);
		else
			EXPECT_EQ(Text(window, "unitleader"), PlayerText::Localise("NO_LEADER"));
		EXPECT_FALSE(Text(window, "unitstrength").IsEmpty());
		// The icon's id is one above the activity frame: frame 3 is shown by id 4.
		EXPECT_EQ(window.GetIcon(CString("unit_activity"))->GetId() - 1, CUnitView::GetActivityFrame(*m_Armies[i]));
	}
	// The tooltip routine asks the rows first.
	TButton* deselect = rows[1]->GetRowWindow()->GetButton(CString("remove_unit_from_selection_button"));
	EXPECT_EQ(Screen().GetTooltip(deselect).header, PlayerText::Localise("DESELECT_UNIT"));
	EXPECT_EQ(Screen().GetTooltip(deselect).text, PlayerText::Localise("DESELECT_UNIT_DRO"));
}

// The unit behind a gadget of the selection's panels: the row's unit, else the single unit
// panel's; a gadget of the bar itself or of no panel has none.
TEST_F(UnitRows, TheUnitOfAPanelGadgetIsTheUnitOfTheRowOrSingleUnitPanelHoldingIt)
{
	m_pFixture->SelectOnly({m_Armies[0]});
	CFixedWindow* single = Screen().GetSingleUnitPanel().GetWindow();
	ASSERT_NE(single, nullptr);
	ASSERT_TRUE(Screen().GetSingleUnitPanel().IsShown());
	// The panel's window itself counts as one of its gadgets, not only the controls inside it.
	EXPECT_EQ(Screen().FindUnitOfPanelGadget(single), m_Armies[0]);
	// The row of the one unit is hidden: its gadgets are nobody's.
	TWindow* hidden = Screen().GetUnitRows()[0]->GetRowWindow();
	ASSERT_NE(hidden, nullptr);
	EXPECT_EQ(Screen().FindUnitOfPanelGadget(hidden->GetButton(CString("leader_button"))), nullptr);

	m_pFixture->SelectOnly({m_Armies[0], m_Armies[1]});
	const auto& rows = Screen().GetUnitRows();
	ASSERT_EQ(rows.size(), 2u);
	for (size_t i = 0; i < 2; ++i)
	{
		TWindow& window = *rows[i]->GetRowWindow();
		EXPECT_EQ(Screen().FindUnitOfPanelGadget(window.GetButton(CString("leader_button"))), m_Armies[i]);
		EXPECT_EQ(Screen().FindUnitOfPanelGadget(window.GetInstantTextBox(CString("unitstrength"))), m_Armies[i]);
	}
	// The cast gives access to GetButton, which is needed to fetch a gadget that belongs to the
	// bar and to no single row.
	auto* bar = dynamic_cast<TWindow*>(Screen().GetMultiUnitPanel());
	ASSERT_NE(bar, nullptr);
	EXPECT_EQ(Screen().FindUnitOfPanelGadget(bar->GetButton(CString("mergebutton"))), nullptr);
	EXPECT_EQ(Screen().FindUnitOfPanelGadget(nullptr), nullptr);
}

TEST_F(UnitRows, BarsAreWholePercentsOfTheMaximumRaisedToTheCurrent)
{
	// 0/0 must give 0 without dividing, 999/1000 is cut down to 99 rather than rounded, and
	// 1500/1000 counts as 1500/1500. In the last case current * 100 is 200000000000, which does
	// not fit in 32 bits, so the product needs a wider type.
	const struct
	{
		int current, maximum, frame;
	} cases[] = {{0, 0, 0}, {500, 1000, 50}, {999, 1000, 99}, {1500, 1000, 100}, {1, 3, 33}, {2000000000, 2000000000, 100}};
	for (const auto& bar : cases)
		EXPECT_EQ(CUnitView::GetBarFrame(bar.current, bar.maximum), bar.frame) << bar.current << "/" << bar.maximum;
}

TEST_F(UnitRows, TheLeaderPanelListsFreeSuitableLeadersAndAssignsOneThroughTheCommandStream)
{
	// Every leader of the sample game commands a unit: one of them is freed first, through
	// the command stream, for a leaderless unit he may lead.
	CUnit* unit = nullptr;
	CLeader* chosen = nullptr;
	// Neither loop breaks off. The test for a null unit keeps the first matching pair and lets the
	// remaining passes do nothing. The leader must hold a unit at this point, since the command
	// below is addressed to that unit.
	for (CUnit* candidate : Germany().GetUnits())
		for (CLeader* leader : Germany().GetLeaders())
			if (unit == nullptr && !candidate->HasLeader() && leader->GetRank() > 0 && leader->GetUnit() != nullptr &&
			    candidate->CanBeLedBy(*leader, false))
			{
				unit = candidate;
				chosen = leader;
			}
	ASSERT_NE(unit, nullptr) << "the sample game has a leaderless unit that a leader may take";
	// Assigning the null leader to his present unit is what frees the chosen one. The command
	// takes effect only when the session runs it, hence the frames before the check.
	Screen().PostCommand(std::make_unique<CAssignLeaderCommand>(chosen->GetUnit(), GetNullLeader(), false));
	m_pFixture->RunFrames(2);
	ASSERT_EQ(chosen->GetUnit(), nullptr);
	ASSERT_TRUE(unit->CanBeLedBy(*chosen, true));
	CUnit* other = nullptr;
	// A second unit is needed because the row of a lone selected unit is hidden, and Click refuses
	// a button that is not shown.
	for (CUnit* candidate : Germany().GetUnits())
		if (other == nullptr && candidate != unit && candidate->IsArmy() == unit->IsArmy())
			other = candidate;
	ASSERT_NE(other, nullptr);
	m_pFixture->SelectOnly({other, unit});
	// This row pointer is used again after the frames below, so the test relies on the row staying
	// in place while the selection is unchanged.
	CUnitView* row = Screen().FindUnitRow(unit);
	ASSERT_NE(row, nullptr);
	Click(row->GetRowWindow()->GetButton(CString("leader_button")));
	CLeaderAssignmentPanel* panel = row->GetLeaderPanel();
	ASSERT_NE(panel, nullptr);
	ASSERT_TRUE(panel->IsWindowShown());
	EXPECT_EQ(panel->GetWindow()->GetTypeName(), CString("leader_selection_panel"));

	// Only the free leaders of a rank above 0 that suit the unit, each once.
	std::vector<CLeader*> listed;
	// The cast is unchecked: it holds because this list contains nothing but leader entries.
	for (CStandardlistboxItem* item : panel->GetLeaderList()->GetItems())
		listed.push_back(static_cast<CLeaderAssignmentEntry*>(item)->GetLeader());
	std::vector<CLeader*> expected;
	for (CLeader* leader : Germany().GetLeaders())
		if (leader->GetRank() > 0 && unit->IsLeaderTypeSuitable(*leader, true))
			expected.push_back(leader);
	ASSERT_FALSE(listed.empty());
	// The panel's order depends on its sort key, so both lists are sorted by address and compared
	// as sets. A leader listed twice would still show up, as the lengths would then differ.
	std::vector<CLeader*> sortedListed = listed;
	std::sort(sortedListed.begin(), sortedListed.end());
	std::sort(expected.begin(), expected.end());
	EXPECT_EQ(sortedListed, expected);
	for (const CLeader* leader : listed)
		EXPECT_TRUE(leader->GetUnit() == nullptr || leader->GetUnit() == unit) << leader->GetName();

	// The chosen leader's row assigns him: one command, the panel hidden and gone at the
	// row's next refresh.
	CLeaderAssignmentEntry* entry = nullptr;
	for (CStandardlistboxItem* item : panel->GetLeaderList()->GetItems())
		if (static_cast<CLeaderAssignmentEntry*>(item)->GetLeader() == chosen)
			entry = static_cast<CLeaderAssignmentEntry*>(item);
	ASSERT_NE(entry, nullptr);
	// The count is taken as a difference, because freeing the leader has already posted one
	// command of this type.
	const int before = m_pFixture->Screen().CountPosted(CAssignLeaderCommand().GetType());
	Click(entry->GetRowWindow()->GetButton(CString("leader_button")));
	// The command is posted during the click itself, before any frame runs; the assignment follows
	// only in the frames after it.
	EXPECT_EQ(m_pFixture->Screen().CountPosted(CAssignLeaderCommand().GetType()), before + 1);
	m_pFixture->RunFrames(2);
	EXPECT_EQ(row->GetLeaderPanel(), nullptr);
	EXPECT_EQ(unit->GetLeader(), chosen) << "carried out through the session";
	// A leader whose rank is too low for the unit has the code "\xA7R" before his name. The hex
	// escape ends at the R, which is no hex digit.
	EXPECT_EQ(Text(*row->GetRowWindow(), "unitleader"),
	          unit->IsLeaderRankSufficient() ? chosen->GetName() : CString("\xA7R") + chosen->GetName());
}

// The sort key and direction are static, so they outlast a panel and may arrive here changed by an
// earlier test. The test therefore brings them to a known state for each key.
TEST_F(UnitRows, TheLeaderListIsSortedStablyWithTheIdLastAndItsDirectionTurnsOnTheSameKey)
{
	m_pFixture->SelectOnly({m_Armies[0], m_Armies[1]});
	CUnitView& row = *Screen().GetUnitRows()[0];
	row.OnLeaderClicked();
	CLeaderAssignmentPanel& panel = *row.GetLeaderPanel();
	// Reads the ids from the rows as they stand at the moment of the call, so it can be used
	// before and after each re-sort.
	const auto ids = [&panel]() {
		std::vector<CID> order;
		for (CStandardlistboxItem* item : panel.GetLeaderList()->GetItems())
			order.push_back(static_cast<CLeaderAssignmentEntry*>(item)->GetLeaderId());
		return order;
	};
	// The name key comes last on purpose: the check of the second panel further down expects it to
	// be the key still in force.
	for (int key : {CLeaderAssignmentPanel::SORT_SKILL, CLeaderAssignmentPanel::SORT_RANK,
	                CLeaderAssignmentPanel::SORT_TRAITS, CLeaderAssignmentPanel::SORT_NAME})
	{
		// SortBy on the current key turns the direction, so it is called only for a different key,
		// and once more if the order is then reversed. Either way the pass starts in the forward
		// direction.
		if (CLeaderAssignmentPanel::GetSortKey() != key)
			panel.SortBy(key);
		if (CLeaderAssignmentPanel::IsSortReversed())
			panel.SortBy(key);
		const std::vector<CLeader*> leaders = panel.CollectLeaders();
		for (size_t i = 1; i < leaders.size(); ++i)
		{
			const CLeader& a = *leaders[i - 1];
			const CLeader& b = *leaders[i];
			// The value is zero or more when the pair is in order, and all four keys rise. Skills
			// 2 then 4 give 2 and pass; 4 then 2 give -2 and fail. Traits are compared by their
			// number, names alphabetically.
			const int first = key == CLeaderAssignmentPanel::SORT_SKILL ? b.GetSkill() - a.GetSkill()
			                  : key == CLeaderAssignmentPanel::SORT_RANK ? b.GetRank() - a.GetRank()
			                  : key == CLeaderAssignmentPanel::SORT_TRAITS
			                      ? b.GetTraits().GetSize() - a.GetTraits().GetSize()
			                      : (a.GetName() < b.GetName() ? 1 : a.GetName() == b.GetName() ? 0 : -1);
			EXPECT_GE(first, 0) << "key " << key;
			if (first == 0)
			{
				EXPECT_LT(a.GetId(), b.GetId()) << "ties go by the id";
			}
		}
		// The rows follow the order, reused.
		std::vector<CID> wanted;
		// The ids are read through the CReferenceObject base, to be compared with what the rows
		// return from GetLeaderId.
		for (const CLeader* leader : leaders)
			wanted.push_back(static_cast<const CReferenceObject*>(leader)->GetId());
		EXPECT_EQ(ids(), wanted);
		const std::vector<CID> forward = ids();
		panel.SortBy(key);
		EXPECT_TRUE(CLeaderAssignmentPanel::IsSortReversed());
		// The reversed list must be the exact mirror of the forward one, ties included: equal
		// leaders with ids 5 and 8 stand as 8, 5 when reversed.
		std::vector<CID> backward = ids();
		std::reverse(backward.begin(), backward.end());
		EXPECT_EQ(backward, forward);
	}
	// A second panel keeps the key and the direction.
	const bool reversed = CLeaderAssignmentPanel::IsSortReversed();
	// From here the panel is fetched from the row again; the earlier reference belongs to the
	// first panel and is no longer used.
	row.OnLeaderClicked();
	EXPECT_EQ(CLeaderAssignmentPanel::GetSortKey(), CLeaderAssignmentPanel::SORT_NAME);
	EXPECT_EQ(CLeaderAssignmentPanel::IsSortReversed(), reversed);
	// The loop ended in the reversed direction, so one more call on the same key turns it forward
	// again and leaves the static state that way for later tests.
	row.GetLeaderPanel()->SortBy(CLeaderAssignmentPanel::SORT_NAME);
}

TEST_F(UnitRows, TheDeselectButtonLeavesOneUnitAfterTheNextFrameAndOnlyThisKeepsOne)
{
	m_pFixture->SelectOnly({m_Armies[0], m_Armies[1]});
	Click(Screen().GetUnitRows()[1]->GetRowWindow()->GetButton(CString("remove_unit_from_selection_button")));
	// The button only queues the change. The selection, and with it the list of rows, is read
	// after the frame that carries it out.
	m_pFixture->RunFrames(1);
	EXPECT_EQ(Screen().GetSelectionCount(), 1);
	EXPECT_TRUE(Screen().IsSelected(m_Armies[0]));
	ASSERT_EQ(Screen().GetUnitRows().size(), 1u);
	EXPECT_EQ(Screen().GetUnitRows()[0]->GetUnit(), m_Armies[0]);

	// Keeping only the second of three.
	ASSERT_GE(m_Armies.size(), 2u);
	m_pFixture->SelectOnly({m_Armies[0], m_Armies[1]});
	// The handler is called directly instead of through a click, which allows the check that the
	// selection still holds both units before the frame.
	Screen().GetUnitRows()[1]->OnOnlyThisUnitClicked();
	EXPECT_EQ(Screen().GetSelectionCount(), 2) << "queued for the next frame";
	m_pFixture->RunFrames(1);
	EXPECT_EQ(Screen().GetSelectionCount(), 1);
	EXPECT_TRUE(Screen().IsSelected(m_Armies[1]));
	m_pFixture->RunFrames(1);
	// One unit alone: its button hidden and disabled.
	TButton* only = Screen().GetUnitRows()[0]->GetRowWindow()->GetButton(CString("only_unit_from_selection_button"));
	EXPECT_TRUE(only->IsDisabled());
}

// The leader panel is opened first, so the deletion has to take down a row that has a panel of its
// own. The row pointer must not be used after the deletion.
TEST_F(UnitRows, AUnitDeletedWhileItsRowIsOpenTakesItsRowWithIt)
{
	m_pFixture->SelectOnly({m_Armies[0], m_Armies[1]});
	CUnitView* row = Screen().FindUnitRow(m_Armies[1]);
	ASSERT_NE(row, nullptr);
	row->OnLeaderClicked();
	GetCurrentGameState()->DeleteUnitChecked(m_Armies[1], false);
	EXPECT_EQ(Screen().FindUnitRow(m_Armies[1]), nullptr) << "gone with the unit, before it";
	EXPECT_EQ(Screen().GetSelectionCount(), 1);
	// The screen runs on without the unit, which would bring out a row or panel that still
	// referred to it.
	m_pFixture->RunFrames(2);
	ASSERT_EQ(Screen().GetUnitRows().size(), 1u);
	EXPECT_EQ(Screen().GetUnitRows()[0]->GetUnit(), m_Armies[0]);
}

TEST_F(UnitRows, AnEditableRowPostsTheTypedNameOnlyAndTheUnitTakesItWhenTheCommandRuns)
{
	CUnit* unit = m_Armies[0];
	const CString old = unit->GetName();
	const struct
	{
		const char* typed;
		bool editable;
		bool posted;
	} cases[] = {{"  Kampfgruppe Nord  ", true, true}, {"   ", true, false}, {"Kampfgruppe Nord", false, false}};
	// No frame runs inside the loop, so a posted rename stays pending and every case is compared
	// with the same old name. Blank input posts nothing, and neither does a row that is not
	// editable.
	for (const auto& test : cases)
	{
		const int before = m_pFixture->Screen().CountPosted(CRenameUnitCommand().GetType());
		{
			// The row lives only in this inner block. It is destroyed before the commands are
			// counted, so a name posted as the row closes is included.
			CUnitView row(unit, &Screen(), test.editable);
			CEditBox* box = row.GetRowWindow()->GetEditBox(CString("unitname"));
			box->SetText(CString(test.typed));
		}
		EXPECT_EQ(m_pFixture->Screen().CountPosted(CRenameUnitCommand().GetType()), before + (test.posted ? 1 : 0)) << test.typed;
		EXPECT_EQ(unit->GetName(), old) << "never renamed before the command runs";
	}
	// The unchanged name posts nothing.
	{
		const int before = m_pFixture->Screen().CountPosted(CRenameUnitCommand().GetType());
		CUnitView row(unit, &Screen(), true);
		// The unit still bears its old name here, as the rename from the first case has not run
		// yet. The box and the unit agree, and the update has nothing to post.
		row.Update();
		EXPECT_EQ(m_pFixture->Screen().CountPosted(CRenameUnitCommand().GetType()), before);
	}
	m_pFixture->RunFrames(2);
	// The typed name had two spaces on either side; the unit receives it without them.
	EXPECT_EQ(unit->GetName(), CString("Kampfgruppe Nord"));
}

TEST_F(UnitRows, ASuperiorsRowSelectsItAloneInTheNextFrame)
{
	CUnit* child = nullptr;
	for (CUnit* unit : Germany().GetUnits())
		if (child == nullptr && unit->IsArmy() && unit->GetParent() != nullptr)
			child = unit;
	ASSERT_NE(child, nullptr);
	CUnit* superior = child->GetParent();
	// Three units are selected beforehand, so a count of one afterwards shows that the superior
	// replaced the selection and was not added to it.
	m_pFixture->SelectOnly({m_Armies[0], m_Armies[1], child});
	CParentUnitEntry entry(&Screen(), superior);
	EXPECT_EQ(entry.GetRowWindow()->GetButton(CString("unit"))->GetText(), superior->GetName());
	STooltip tooltip;
	// The tooltip has a header even when no particular gadget is given.
	entry.GetTooltip(tooltip, nullptr);
	EXPECT_FALSE(tooltip.header.IsEmpty());
	entry.Select();
	m_pFixture->RunFrames(1);
	EXPECT_EQ(Screen().GetSelectionCount(), 1);
	EXPECT_TRUE(Screen().IsSelected(superior));
}

TEST_F(UnitRows, TheBlockOfAttachedUnitsListsThemByLevelCountsThemAndSelectsTheCommand)
{
	// The headquarters of the sample game with the most units attached directly below.
	CUnit* top = nullptr;
	// The strict comparison keeps the first unit found when several have the same number of
	// children.
	for (CUnit* unit : Germany().GetUnits())
		if (unit->IsArmy() && (top == nullptr || unit->GetChildren().size() > top->GetChildren().size()))
			top = unit;
	ASSERT_NE(top, nullptr);
	ASSERT_GE(top->GetChildren().size(), 2u);
	CWindowForChildUnitsEntry block(&Screen(), top);
	ASSERT_NE(block.GetList(), nullptr);
	// Ascending command level, equal levels in the children's order.
	std::vector<CUnit*> expected(top->GetChildren().begin(), top->GetChildren().end());
	// The sort must be stable for equal levels to keep the children's order: levels 3, 2, 3 become
	// 2, then the first 3, then the second 3.
	std::stable_sort(expected.begin(), expected.end(),
	                 [](const CUnit* a, const CUnit* b) { return a->GetCommandLevel() < b->GetCommandLevel(); });
	std::vector<CUnit*> listed;
	for (CStandardlistboxItem* item : block.GetList()->GetItems())
		listed.push_back(static_cast<CChildUnitEntry*>(item)->GetReference().m_pUnit);
	EXPECT_EQ(listed, expected);
	// The header counts them by echelon, in the order army groups, armies, corps, divisions.
	int counts[4] = {0, 0, 0, 0};
	// Level 1 counts in slot 0 and level 4 in slot 3. A child of another level still has its row
	// in the list but is left out of the header.
	for (const CUnit* child : expected)
		if (child->GetCommandLevel() >= 1 && child->GetCommandLevel() <= 4)
			++counts[child->GetCommandLevel() - 1];
	CString header;
	const char* keys[4] = {"NUM_GROUPS", "NUM_ARMIES", "NUM_CORPS", "NUM_DIVISONS"};
	// Empty echelons are skipped, and the comma is added only once something precedes it. Counts
	// of 0, 1, 2, 0 give the armies' part, a comma and the corps' part.
	for (int part = 0; part < 4; ++part)
		if (counts[part] > 0)
			header += CString(header.IsEmpty() ? "" : ", ") + CString(std::to_string(counts[part]).c_str()) + " " +
			          PlayerText::Localise(keys[part]);
	EXPECT_EQ(Text(*block.GetRowWindow(), "header"), header);
	// The block is as high as its label and rows, within its window.
	const int label = block.GetRowWindow()->GetIcon(CString("children_label_bg"))->GetGraphicSize().second;
	// The height of the first row stands for all of them. The list cannot be empty here, since at
	// least two children were required above.
	const int rowHeight = block.GetList()->GetItems().GetHeadData()->GetSize().second;
	// The qualified call takes the base class's size, the full window, instead of the block's own.
	// With a label of 20, four rows of 30 and a window of 100, the rows are cut from 120 to 80 and
	// the block is 100 high.
	EXPECT_EQ(block.GetSize().second,
	          label + std::min<int>(static_cast<int>(expected.size()) * rowHeight,
	                                block.CUnitViewBaseEntry::GetSize().second - label));
	// A row's tooltip answers for its gadgets through the block.
	CChildUnitEntry& first = *static_cast<CChildUnitEntry*>(block.GetList()->GetItems().GetHeadData());
	CGuiObject* bar = first.GetRowWindow()->GetIcon(CString("str_bar"));
	EXPECT_TRUE(block.OwnsGuiObject(bar));
	STooltip tooltip;
	block.GetTooltip(tooltip, bar);
	EXPECT_FALSE(tooltip.header.IsEmpty());

	// A long name ends in "..." within its box, before the row's button.
	CUnit* named = first.GetReference().m_pUnit;
	// The name is set directly on the unit, without a command, and put back afterwards. The row is
	// refreshed after each change so that it picks up the name.
	const CString oldName = named->GetName();
	named->SetName(CString("Panzergrenadier-Division Gross"));
	first.Refresh();
	const CInstantTextBox* nameBox = first.GetRowWindow()->GetInstantTextBox(CString("name"));
	ASSERT_NE(nameBox, nullptr);
	ASSERT_NE(nameBox->GetTextObject(), nullptr);
	const CString shownName = nameBox->GetText();
	EXPECT_LE(nameBox->GetTextObject()->MeasureText(shownName), nameBox->GetTextObject()->GetBoxWidth())
	    << shownName.GetStdString();
	// At least one character must remain before the three dots. The check also keeps the
	// subtraction below from wrapping round for a short text.
	ASSERT_GE(shownName.GetLength(), 4);
	EXPECT_EQ(shownName.GetStdString().substr(static_cast<size_t>(shownName.GetLength()) - 3), "...")
	    << shownName.GetStdString();
	named->SetName(CString("Kurz"));
	first.Refresh();
	EXPECT_EQ(Text(*first.GetRowWindow(), "name").GetStdString().substr(0, 4), "Kurz");
	named->SetName(oldName);
	first.Refresh();

	// "select_all_childunits" keeps the selection and adds the whole command of armies.
	m_pFixture->SelectOnly({m_Armies[0]});
	// This selection takes effect at once, unlike a row's Select, so it is checked without running
	// a frame.
	block.OnSelectAllClicked();
	std::vector<CUnit*> below;
	// Walks the command with a stack of its own, a copy of the children, so removing entries
	// leaves the unit's list alone. A unit that is no army is dropped together with everything
	// attached below it.
	for (std::vector<CUnit*> pending = top->GetChildren(); !pending.empty();)
	{
		CUnit* next = pending.back();
		pending.pop_back();
		if (!next->IsArmy())
			continue;
		below.push_back(next);
		pending.insert(pending.end(), next->GetChildren().begin(), next->GetChildren().end());
	}
	for (const CUnit* unit : below)
		EXPECT_TRUE(Screen().IsSelected(unit)) << unit->GetName();
	// The check makes an exception for the case where the unit selected beforehand is the
	// headquarters of the block itself.
	EXPECT_TRUE(Screen().IsSelected(m_Armies[0]) || m_Armies[0] == top);

	// A row's select: that unit alone from the next frame.
	CUnit* shown = first.GetReference().m_pUnit;
	first.Select();
	m_pFixture->RunFrames(1);
	EXPECT_EQ(Screen().GetSelectionCount(), 1);
	EXPECT_TRUE(Screen().IsSelected(shown));

	// A detached unit leaves the block at its next refresh.
	shown->DetachFromParent();
	// The list keeps its old rows until this call. The detached unit was the one in the first row,
	// so the reference to that row must not be used afterwards.
	block.Refresh();
	EXPECT_EQ(block.GetList()->GetItemCount(), static_cast<int>(expected.size()) - 1);
}
