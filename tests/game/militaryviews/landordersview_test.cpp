// The land orders view on the playing screen of the sample game, on the null device: the
// entries for three German armies (with a fleet among the selection), the default choice,
// the arrive-together box and the date widget, and what accept posts, written as the
// commands' token text and then carried out by the screen's own session. Entry names parse
// back into order types without growing the keyword table.
#include "viewscene.h"

#include "../../common/allocationcounter.h"

#include "commands/ordercommands.h"
#include "country/country.h"
#include "files/keywords.h"
#include "graphics/graphics.h"
#include "graphics/nullbackend.h"
#include "gui/textbox.h"
#include "gui/window.h"
#include "militaryviews/landordersview.h"
#include "graphics/texturehandler.h"
#include "orders/order.h"
#include "technology/subunitdefinitions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace
{
// An order whose type keyword names no order kind.
class CStrayOrder : public COrder
{
public:
	using COrder::COrder;
	bool IsTargetValid() const override { return true; }
	void Start() override {}
	bool HourlyUpdate() override { return false; }
	CString GetShortDescription() const override { return CString(); }
	int GetOrderType() const override { return FindKeywordId(CString("province")); }
};

class LandOrdersView : public MilitaryViews::CViewScene
{
protected:
	void SetUp() override
	{
		CViewScene::SetUp();
		if (HasFatalFailure())
			return;
		CLandOrdersView::SetSync(false);
		// A land province that three German armies may move to, and a German fleet.
		const CCountry* germany = GetCurrentGameState()->GetPlayerTag().GetCountry();
		for (CUnit* unit : germany->GetUnits())
			if (unit->IsNavy() && unit->GetSubUnitCount() > 0 && m_pFleet == nullptr)
				m_pFleet = unit;
		for (int id = 1; id < GetCurrentGameState()->GetProvinceSlotCount() && m_Armies.size() < 3; ++id)
		{
			CProvince* province = CProvince::FindById(id);
			if (province == nullptr || province->GetTemplate() == nullptr || !province->GetTemplate()->IsLand())
				continue;
			m_Armies.clear();
			for (CUnit* unit : germany->GetUnits())
				if (unit->IsArmy() && unit->GetSubUnitCount() > 0 && m_Armies.size() < 3 &&
				    CMoveOrder(unit, province).IsTargetValid())
					m_Armies.push_back(unit);
			m_pTarget = province;
		}
		ASSERT_EQ(m_Armies.size(), 3u);
		ASSERT_NE(m_pFleet, nullptr);
	}
	void TearDown() override
	{
		CViewScene::TearDown();
		CLandOrdersView::SetSync(false);
	}

	// The three armies with the fleet second, then the view for the first army. The screen
	// selects one kind at a time: the fleet joins the list past that rule, as the views must
	// expect any selection.
	CLandOrdersView* Open()
	{
		Screen().ClearSelection();
		Screen().AddToSelection(m_Armies[0]);
		Screen().GetSelection().Add(m_pFleet);
		Screen().AddToSelection(m_Armies[1]);
		Screen().AddToSelection(m_Armies[2]);
		EXPECT_EQ(Screen().GetSelectionCount(), 4);
		Screen().OpenOrdersPanel(m_Armies[0], m_pTarget, COrdersView::LAND);
		Fixture().RunFrames(1);
		return dynamic_cast<CLandOrdersView*>(Screen().GetOrdersView());
	}
	// The token texts of the posted set-order commands.
	std::vector<std::string> SetOrders() const
	{
		std::vector<std::string> texts;
		const std::vector<int>& types = m_pFixture->Screen().m_Posted;
		for (size_t index = 0; index < types.size(); ++index)
			if (types[index] == CSetOrderCommand::GetTypeId())
				texts.push_back(m_pFixture->Screen().m_Texts[index]);
		return texts;
	}
	static std::string Field(const char* key, const CKyvDate& date)
	{
		return std::string(key) + "=\"" + date.ToString().GetStdString() + "\"";
	}
	static std::string UnitField(const CUnit& unit)
	{
		return "unit=\n{\n\tid=" + std::to_string(unit.GetId().GetId()) + "\n\ttype=" + std::to_string(unit.GetId().GetType()) +
		       "\n}";
	}
	static CKyvDate Today() { return GetCurrentGameState()->GetCurrentDate(); }

	std::vector<CUnit*> m_Armies;
	CUnit* m_pFleet = nullptr;
	CProvince* m_pTarget = nullptr;
};
}  // namespace

TEST(OrdersView, EntryNamesParseBackIntoTypeAndTargetWithoutAddingKeywords)
{
	const int escort = FindKeywordId(CString("convoy_escort"));
	ASSERT_NE(escort, 12);
	struct SCase
	{
		const char* name;
		int type;
		CID target;
	};
	const SCase cases[] = {
	    {"convoy_escort*12*345", escort, CID(12, 345)},
	    {"convoy_escort*0*345", escort, CID()},
	    {"CONVOY_ESCORT", escort, CID()},
	    {"move_order", FindKeywordId(CString("move_order")), CID()},
	    {"no_order_of_this_name*3*4", 12, CID(3, 4)},
	    {"", 12, CID()},
	};
	for (const SCase& test : cases)
	{
		CID target(9, 9);
		EXPECT_EQ(COrdersView::ParseOrderName(CString(test.name), target), test.type) << test.name;
		EXPECT_EQ(target, test.target) << test.name;
	}
	// The lookup never grew the table: the unknown text is still no keyword.
	EXPECT_EQ(FindKeywordId(CString("no_order_of_this_name")), 12);
	// Names made with a target read back to it; the land form never carries one.
	CID target;
	EXPECT_EQ(COrdersView::ParseOrderName(COrdersView::MakeEntryName(escort, CID(7, 81), true), target), escort);
	EXPECT_EQ(target, CID(7, 81));
	EXPECT_EQ(COrdersView::MakeEntryName(escort, CID(7, 81), false), CString("convoy_escort"));
}

// Three armies and a fleet: the move is chosen, the arrive-together box shows with it, the
// date widget's "day_up" moves the start a day, and accept posts one move for each army in
// selection order (none for the fleet) from that date; the screen carries them out.
TEST_F(LandOrdersView, AcceptPostsOneMoveForEachArmyInSelectionOrder)
{
	CLandOrdersView* view = Open();
	ASSERT_NE(view, nullptr);
	CFixedWindow* window = view->GetWindow();
	ASSERT_NE(window, nullptr);
	EXPECT_TRUE(view->IsShown());
	EXPECT_EQ(window->GetInstantTextBox(CString("title"))->GetText(), m_pTarget->GetSelectableName());
	ASSERT_EQ(view->GetEntries().size(), 3u);
	EXPECT_EQ(view->GetEntries()[0].m_Name, CString("move_order"));
	EXPECT_EQ(view->GetEntries()[1].m_Name, CString("support_attack"));
	EXPECT_EQ(view->GetEntries()[2].m_Name, CString("strategic_redeployment"));
	EXPECT_FALSE(view->GetEntries()[0].m_pBox->IsDisabled());
	ASSERT_TRUE(view->IsMoveOrderSelected());
	EXPECT_TRUE(view->GetEntries()[0].m_pBox->IsChecked());
	EXPECT_TRUE(window->GetCheckBox(CString("sync_checkbox"))->IsShown());
	EXPECT_TRUE(window->GetInstantTextBox(CString("sync_title"))->IsShown());
	EXPECT_FALSE(window->GetButton(CString("accept"))->IsDisabled());

	// Another entry hides the box; the move brings it back.
	view->SelectEntry(CString("support_attack"));
	Fixture().RunFrames(1);
	EXPECT_FALSE(window->GetCheckBox(CString("sync_checkbox"))->IsShown());
	EXPECT_FALSE(window->GetInstantTextBox(CString("sync_title"))->IsShown());
	view->SelectEntry(CString("move_order"));
	Fixture().RunFrames(1);
	EXPECT_TRUE(window->GetCheckBox(CString("sync_checkbox"))->IsShown());

	// The widget starts today; "day_up" adds a day.
	ASSERT_NE(view->GetDateWidget(), nullptr);
	EXPECT_EQ(view->GetDateWidget()->GetDate(), Today());
	auto* dates = dynamic_cast<CFixedWindow*>(window->GetGadget(CString("start_widget")));
	ASSERT_NE(dates, nullptr);
	ClickOn(dates->GetButton(CString("day_up")));
	CKyvDate start = Today();
	start.AddHours(24);
	EXPECT_EQ(view->GetDateWidget()->GetDate(), start);

	ClickOn(window->GetButton(CString("accept")));
	Fixture().RunFrames(1);
	EXPECT_EQ(Screen().GetOrdersView(), nullptr);
	const std::vector<std::string> orders = SetOrders();
	ASSERT_EQ(orders.size(), 3u);
	for (size_t index = 0; index < orders.size(); ++index)
	{
		const std::string& text = orders[index];
		EXPECT_NE(text.find(UnitField(*m_Armies[index])), std::string::npos) << text;
		EXPECT_NE(text.find("which=move_order"), std::string::npos) << text;
		EXPECT_NE(text.find(Field("start_date", start)), std::string::npos) << text;
		EXPECT_NE(text.find(Field("death_date", CKyvDate())), std::string::npos) << text;
		EXPECT_NE(text.find("stance=1"), std::string::npos) << text;
		EXPECT_NE(text.find("province=" + std::to_string(m_pTarget->GetId())), std::string::npos) << text;
	}
	const int move = FindKeywordId(CString("move_order"));
	for (CUnit* army : m_Armies)
	{
		ASSERT_NE(army->GetOrder(), nullptr);
		EXPECT_EQ(army->GetOrder()->GetOrderType(), move);
	}
	EXPECT_NE(m_pFleet->GetOrder() != nullptr ? m_pFleet->GetOrder()->GetOrderType() : 0, move);
}

// With the box checked and the move chosen the widget jumps to the latest arrival (the fleet
// counted), and every army's command runs from no date to that arrival; an attack delay of
// 36.500 adds 36 whole hours, which is all a unit without a route to the target adds. A unit
// without speed has no arrival.
TEST_F(LandOrdersView, ArriveTogetherTimesEveryArmyToTheLatestArrival)
{
	CLandOrdersView* view = Open();
	ASSERT_NE(view, nullptr);
	CFixedWindow* window = view->GetWindow();
	ClickOn(window->GetCheckBox(CString("sync_checkbox")));
	EXPECT_TRUE(CLandOrdersView::IsSyncOn());

	CKyvDate latest;
	for (CUnit* unit : {m_Armies[0], m_pFleet, m_Armies[1], m_Armies[2]})
	{
		const int hours = view->GetTravelHours(*unit);
		if (hours < 0)
			continue;
		CKyvDate arrival = Today();
		arrival.AddHours(hours + static_cast<int>(unit->GetAttackDelayHours().GetRaw() / 1000));
		latest = std::max(latest, arrival);
	}
	ASSERT_GT(latest, Today());
	EXPECT_EQ(view->GetLatestArrival(), latest);
	EXPECT_EQ(view->GetDateWidget()->GetDate(), latest);
	// The arrival is worked out again only when the hour or the selection changes: the
	// view's update allocates nothing in a steady frame.
	view->Update();
	const uint64_t before = GetThreadAllocationCount();
	view->Update();
	view->Update();
	EXPECT_EQ(GetThreadAllocationCount(), before);

	ClickOn(window->GetButton(CString("accept")));
	Fixture().RunFrames(1);
	const std::vector<std::string> orders = SetOrders();
	ASSERT_EQ(orders.size(), 3u);
	for (const std::string& text : orders)
	{
		EXPECT_NE(text.find(Field("start_date", CKyvDate())), std::string::npos) << text;
		EXPECT_NE(text.find(Field("death_date", latest)), std::string::npos) << text;
	}
	// Carried out, every army keeps to that arrival.
	for (CUnit* army : m_Armies)
		EXPECT_EQ(army->GetArrivalDate(), latest) << army->GetName();
	// The flag outlives the view: the next one opens with the box checked.
	view = Open();
	ASSERT_NE(view, nullptr);
	EXPECT_TRUE(view->GetWindow()->GetCheckBox(CString("sync_checkbox"))->IsChecked());

	// One army alone: its attack delay of 36.500 hours adds 36 to its arrival.
	Screen().CloseOrdersPanel();
	Screen().ClearSelection();
	Screen().AddToSelection(m_Armies[1]);
	Screen().OpenOrdersPanel(m_Armies[1], m_pTarget, COrdersView::LAND);
	view = dynamic_cast<CLandOrdersView*>(Screen().GetOrdersView());
	ASSERT_NE(view, nullptr);
	m_Armies[1]->SetAttackDelayHours(CFixedPoint());
	const CKyvDate plain = view->GetLatestArrival();
	m_Armies[1]->SetAttackDelayHours(CFixedPoint::FromRaw(36500));
	CKyvDate delayed = plain;
	delayed.AddHours(36);
	EXPECT_EQ(view->GetLatestArrival(), delayed);

	// A target it has no route to: the attack delay alone.
	CProvince* location = CProvince::FindById(m_Armies[1]->GetLocation());
	CProvince* unreachable = nullptr;
	for (int id = 1; id < GetCurrentGameState()->GetProvinceSlotCount() && unreachable == nullptr; ++id)
		if (CProvince* province = CProvince::FindById(id); province != nullptr && province != location &&
		                                                   province->GetTemplate() != nullptr &&
		                                                   m_Armies[1]->GetPathLength(location, province) == 0)
			unreachable = province;
	ASSERT_NE(unreachable, nullptr);
	Screen().CloseOrdersPanel();
	Screen().OpenOrdersPanel(m_Armies[1], unreachable, COrdersView::LAND);
	view = dynamic_cast<CLandOrdersView*>(Screen().GetOrdersView());
	ASSERT_NE(view, nullptr);
	EXPECT_EQ(view->GetTravelHours(*m_Armies[1]), 0);
	CKyvDate delayOnly = Today();
	delayOnly.AddHours(36);
	EXPECT_EQ(view->GetLatestArrival(), delayOnly);

	// Without speed it has no arrival at all.
	CSubUnitDefinition* definition = m_Armies[1]->GetCombinedDefinition();
	ASSERT_NE(definition, nullptr);
	definition->SetMaximumSpeed(CFixedPoint());
	EXPECT_EQ(view->GetTravelHours(*m_Armies[1]), -1);
	EXPECT_EQ(view->GetLatestArrival(), CKyvDate());
}

// Cancel posts nothing and the view is gone after the frame; so is an entry of no order
// kind on accept, and accept once the unit it was opened for has gone.
TEST_F(LandOrdersView, CancelAnUnknownEntryAndAVanishedUnitPostNothing)
{
	CLandOrdersView* view = Open();
	ASSERT_NE(view, nullptr);
	ClickOn(view->GetWindow()->GetButton(CString("cancel")));
	Fixture().RunFrames(1);
	EXPECT_EQ(Screen().GetOrdersView(), nullptr);
	EXPECT_TRUE(SetOrders().empty());

	view = Open();
	ASSERT_NE(view, nullptr);
	EXPECT_TRUE(view->AddOrder(new CStrayOrder(m_Armies[0], m_pTarget)));
	ASSERT_EQ(view->GetEntries().size(), 4u);
	EXPECT_EQ(view->GetEntries().back().m_Name, CString("province"));
	view->SelectEntry(view->GetEntries().back().m_Name);
	Fixture().RunFrames(1);
	ASSERT_EQ(view->GetSelectedEntry(), &view->GetEntries().back());
	ClickOn(view->GetWindow()->GetButton(CString("accept")));
	Fixture().RunFrames(1);
	EXPECT_EQ(Screen().GetOrdersView(), nullptr);
	EXPECT_TRUE(SetOrders().empty());

	// The unit's deletion takes it out of the selection, which closes the view at once.
	view = Open();
	ASSERT_NE(view, nullptr);
	GetCurrentGameState()->DeleteUnitChecked(m_Armies[0], false);
	m_Armies.erase(m_Armies.begin());
	EXPECT_EQ(Screen().GetOrdersView(), nullptr);
	Fixture().RunFrames(1);
	EXPECT_TRUE(SetOrders().empty());
}

// A unit that joins or leaves the selection closes the open view, as does clearing it:
// the view's orders were for the units selected when it opened.
TEST_F(LandOrdersView, ASelectionChangeClosesTheView)
{
	const std::function<void()> changes[] = {
	    [&] { Screen().Deselect(m_Armies[1]); },
	    [&] { Screen().ClearSelection(); },
	    [&] {
		    // Opened again without the third army, which then joins.
		    Screen().Deselect(m_Armies[2]);
		    Screen().OpenOrdersPanel(m_Armies[0], m_pTarget, COrdersView::LAND);
		    Fixture().RunFrames(1);
		    ASSERT_NE(Screen().GetOrdersView(), nullptr);
		    Screen().AddToSelection(m_Armies[2]);
	    }};
	for (const std::function<void()>& change : changes)
	{
		Open();
		ASSERT_NE(Screen().GetOrdersView(), nullptr);
		change();
		EXPECT_EQ(Screen().GetOrdersView(), nullptr);
		Fixture().RunFrames(1);
		EXPECT_EQ(Screen().GetOrdersView(), nullptr);
	}
	EXPECT_TRUE(SetOrders().empty());
}

// A province none of the orders may go to: every entry stays listed, disabled, none is
// chosen and "accept" is disabled.
TEST_F(LandOrdersView, AProvinceNoOrderMayGoToLeavesAcceptDisabled)
{
	CProvince* far = nullptr;
	for (int id = 1; id < GetCurrentGameState()->GetProvinceSlotCount() && far == nullptr; ++id)
		if (CProvince* province = CProvince::FindById(id);
		    province != nullptr && province->GetTemplate() != nullptr && province->GetTemplate()->IsLand() &&
		    !CMoveOrder(m_Armies[0], province).IsTargetValid() &&
		    !CSupportAttackOrder(m_Armies[0], province).IsTargetValid() &&
		    !CStrategicRedeploymentOrder(m_Armies[0], province).IsTargetValid())
			far = province;
	ASSERT_NE(far, nullptr);
	Screen().ClearSelection();
	Screen().AddToSelection(m_Armies[0]);
	Screen().OpenOrdersPanel(m_Armies[0], far, COrdersView::LAND);
	Fixture().RunFrames(1);
	auto* view = dynamic_cast<CLandOrdersView*>(Screen().GetOrdersView());
	ASSERT_NE(view, nullptr);
	ASSERT_EQ(view->GetEntries().size(), 3u);
	for (const COrdersView::SEntry& entry : view->GetEntries())
	{
		EXPECT_TRUE(entry.m_pBox->IsDisabled()) << entry.m_Name;
		EXPECT_FALSE(entry.m_pBox->IsChecked()) << entry.m_Name;
	}
	EXPECT_EQ(view->GetSelectedEntry(), nullptr);
	EXPECT_TRUE(view->GetWindow()->GetButton(CString("accept"))->IsDisabled());
	EXPECT_FALSE(view->GetWindow()->GetCheckBox(CString("sync_checkbox"))->IsShown());
}

// On the null back end the open view draws its entries' and its arrive-together boxes and its
// two buttons in the frame; once cancelled, none of them is drawn.
TEST_F(LandOrdersView, TheOpenViewIsDrawnAndGoneAfterCancel)
{
	// The texture loaded from the picture file of that name.
	const auto texture = [&](const char* file) -> CTexture* {
		const CTextureHandler& handler = Fixture().Graphics()->GetTextureHandler();
		for (int index = 0; index < CTextureHandler::SLOT_COUNT; ++index)
			if (CTexture* loaded = handler.GetTexture(index);
			    loaded != nullptr && handler.GetTextureName(index).GetStdString().find(file) != std::string::npos)
				return loaded;
		return nullptr;
	};
	const auto count = [&](CTexture* picture) {
		int draws = 0;
		// Pictures are drawn through the interface's effect, which takes them as a parameter.
		for (const SNullDraw& draw : Fixture().Backend().GetDrawLog())
			draws += std::count_if(draw.effectTextures.begin(), draw.effectTextures.end(),
			                       [picture](const auto& parameter) { return parameter.second == picture; }) > 0
			             ? 1
			             : 0;
		return draws;
	};
	CLandOrdersView* view = Open();
	ASSERT_NE(view, nullptr);
	Fixture().Backend().EnableDrawLog(true);
	Fixture().Backend().ClearDrawLog();
	Fixture().RunFrames(1);
	CTexture* check = texture("orders_check.tga");
	CTexture* button = texture("orders_button.tga");
	ASSERT_NE(check, nullptr);
	ASSERT_NE(button, nullptr);
	EXPECT_EQ(count(check), 4);  // three entries and the arrive-together box
	EXPECT_EQ(count(button), 2);  // accept and cancel
	ClickOn(view->GetWindow()->GetButton(CString("cancel")));
	Fixture().RunFrames(1);
	Fixture().Backend().ClearDrawLog();
	Fixture().RunFrames(1);
	EXPECT_EQ(count(check), 0);
	EXPECT_EQ(count(button), 0);
}

// While the view is shown a left click on a province of the map is the view's: the selection
// stays as it was (the land view ignores the province); once it is closed the click selects
// again.
TEST_F(LandOrdersView, AMapClickGoesToTheShownView)
{
	CLandOrdersView* view = Open();
	ASSERT_NE(view, nullptr);
	ASSERT_TRUE(view->IsShown());
	std::optional<std::pair<int, int>> point;
	for (int id = 1; id < GetCurrentGameState()->GetProvinceSlotCount() && !point; ++id)
		if (const CProvince* province = CProvince::FindById(id);
		    province != nullptr && province->GetTemplate() != nullptr && province->GetTemplate()->IsLand())
			// Clear of the view, the unit bar on the left, the top bar, the minimap and the
			// menu bar.
			if (const std::optional<std::pair<int, int>> at = Fixture().InteriorPointOf(id);
			    at && ((at->first > 720 && at->first < 1000 && at->second > 130 && at->second < 680) ||
			           (at->first > 280 && at->first < 860 && at->second > 500 && at->second < 720)))
				point = at;
	ASSERT_TRUE(point.has_value());
	const int selected = Screen().GetSelectionCount();
	ASSERT_EQ(selected, 4);
	Fixture().Click(*point);
	EXPECT_EQ(Screen().GetSelectionCount(), selected);
	Screen().CloseOrdersPanel();
	Fixture().Click(*point);
	EXPECT_NE(Screen().GetSelectionCount(), selected);
}

// A click on an alert icon closes the open orders view and drops the selection, except for
// the alerts about the selected units' supply and troops, which keep it.
TEST_F(LandOrdersView, AnAlertClickClosesTheViewAndClearsTheSelectionUnlessItConcernsTheUnits)
{
	ASSERT_NE(Open(), nullptr);
	Screen().ShowAlert(CString("alert_bad_supply"));
	EXPECT_EQ(Screen().GetOrdersView(), nullptr);
	EXPECT_EQ(Screen().GetSelectionCount(), 4);
	ASSERT_NE(Open(), nullptr);
	Screen().ShowAlert(CString("alert_wasted_ic"));
	EXPECT_EQ(Screen().GetOrdersView(), nullptr);
	EXPECT_EQ(Screen().GetSelectionCount(), 0);
}
