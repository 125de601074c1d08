// The single unit panel's status, current order and stance rows on the playing screen of
// the sample game (null device): a German division's place, supply source, bars, speed,
// combat width and status icons with their tooltips, the location button's camera; the
// cancel button ending a real order or a march through the command stream (a retreat
// posts nothing); the stance rows of a headquarters with their lists, an air or naval
// stance and a land stance through the unit's agent carried out by the commands, and the
// rows' place in the panel.
#include "viewscene.h"

#include "ai/aiplanner.h"
#include "ai/kyvai.h"
#include "commands/ordercommands.h"
#include "commands/plancommands.h"
#include "commands/unitcommands.h"
#include "defs/playertext.h"
#include "files/keywords.h"
#include "gamestate/currentgamestate.h"
#include "gamestate/mapcamera.h"
#include "gui/icon.h"
#include "gui/listbox.h"
#include "gui/textbox.h"
#include "gui/window.h"
#include "map/province.h"
#include "militaryviews/currentordersentry.h"
#include "militaryviews/singleunitpanel.h"
#include "militaryviews/stanceentry.h"
#include "militaryviews/unitstatusentry.h"
#include "orders/order.h"
#include "technology/subunitdefinitions.h"
#include "text/kyvdate.h"
#include "text/textdatabase.h"
#include "units/order.h"
#include "units/unit.h"
#include "units/unitplan.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <typeinfo>

namespace
{
// The helpers take a row or entry as an argument, so a test can build an entry of its own on a
// chosen unit and read it without going through the panel's list. Only StanceWindow and PanelRows
// look at the panel the screen shows.
class UnitEntries : public MilitaryViews::CViewScene
{
protected:
	// The rows' texts with their arguments, before the screen starts.
	void SetUp() override
	{
		std::string joined;
		// The files become one text, each followed by a newline so that the last line of one
		// cannot run into the first line of the next. A file that does not open adds just that
		// newline, and the trouble first shows as wrong texts in the tests.
		for (const char* file : {"unitstatus.csv", "unitpanels.csv", "units.csv", "ai_military.csv", "core.csv"})
		{
			std::ifstream csv(std::string(ZORV_DATA) + "/localisation/" + file, std::ios::binary);
			joined += std::string(std::istreambuf_iterator<char>(csv), {}) + "\n";
		}
		CreateTextDatabase(CString(joined.c_str()), LANGUAGE_ENGLISH);
		MilitaryViews::CViewScene::SetUp();
	}
	void TearDown() override
	{
		MilitaryViews::CViewScene::TearDown();
		// An empty database takes the place of the joined one once the screen is down, so the
		// texts of this fixture do not reach later tests.
		SetTextDatabase(new CTextDatabase());
	}
	// Germany's first army with sub-units below a headquarters, and its first fleet.
	static CUnit* FindUnit(bool army)
	{
		// The conditional asks for a superior only of an army; a fleet passes without one. The
		// sub-unit count must be above zero because the status test reads the division's first
		// sub-unit through GetHeadData. Null comes back when no unit fits, which the callers
		// assert against.
		for (CUnit* unit : Germany().GetUnits())
			if (unit->GetSubUnitCount() > 0 && (army ? unit->IsArmy() && unit->GetParent() != nullptr : unit->IsNavy()))
				return unit;
		return nullptr;
	}
	static CUnit* FindHeadquarters()
	{
		// The comparison takes corps and the levels numbered below it. Asking for a superior
		// leaves out a headquarters at the top of its chain.
		for (CUnit* unit : Germany().GetUnits())
			if (unit->IsArmy() && unit->GetCommandLevel() <= CUnit::LEVEL_CORPS && unit->GetParent() != nullptr)
				return unit;
		return nullptr;
	}
	static std::string Text(const CStandardlistboxItem& row, const char* name)
	{
		// A missing box gives "(none)" and not an empty string, so a check for an empty text, such
		// as the fleet's weight, fails when the box itself is absent.
		if (const CInstantTextBox* box = row.GetRowWindow()->GetInstantTextBox(CString(name)))
			return box->GetText().GetStdString();
		return "(none)";
	}
	static const CIcon& Icon(const CStandardlistboxItem& row, const char* name)
	{
		const CIcon* icon = row.GetRowWindow()->GetIcon(CString(name));
		// The name must be that of an icon in the row. ASSERT_NE cannot stand here, since it
		// returns void from a function that has to return a reference.
		EXPECT_NE(icon, nullptr) << name;
		return *icon;
	}
	static std::string Tooltip(const CUnitViewBaseEntry& entry, const char* gadget, bool second = false)
	{
		// Asks the entry directly, with no mouse involved. The name is tried as an icon, then as a
		// text box, then as a button, and the first match is used. With second set the result is
		// the tooltip's text, otherwise its header.
		STooltip tooltip;
		const TWindow* row = entry.GetRowWindow();
		const CGuiObject* object = row->GetIcon(CString(gadget));
		if (object == nullptr)
			object = row->GetInstantTextBox(CString(gadget));
		if (object == nullptr)
			object = row->GetButton(CString(gadget));
		entry.GetTooltip(tooltip, object);
		return (second ? tooltip.text : tooltip.header).GetStdString();
	}
	static std::string Localised(const char* key)
	{
		return PlayerText::Localise(key).GetStdString();
	}
	static std::string Today() { return GetCurrentGameState()->GetCurrentDate().ToDisplayString().GetStdString(); }
	CFixedWindow* StanceWindow()
	{
		// Looked up inside the panel's own window, so the panel must have been built. The result
		// is null when the gadget is absent or is not a fixed window.
		return dynamic_cast<CFixedWindow*>(
		    Screen().GetSingleUnitPanel().GetWindow()->GetWindow(CString("sup_stance_change_window")));
	}
	static std::vector<std::string> Lines(CFixedWindow& window)
	{
		// Reads the "stance" button of each row in list order. A window without a list gives an
		// empty result; the cast relies on the rows all being standard listbox items.
		std::vector<std::string> lines;
		if (auto* list = dynamic_cast<CGuiListbox*>(window.GetGadget(CString("list"))))
			for (CGuiListbox::CItem* item : list->GetItems())
				lines.push_back(static_cast<CStandardlistboxItem*>(item)->GetRowWindow()->GetButton(CString("stance"))->GetText().GetStdString());
		return lines;
	}
	// The row classes of the shown panel, in list order.
	std::vector<std::string> PanelRows()
	{
		// Rows of a class not named here are still entered, as "other", so positions match the
		// list and a search for neighbouring rows cannot skip over something between them. The
		// three stance rows share one class test and are told apart by GetKind.
		std::vector<std::string> rows;
		for (CGuiListbox::CItem* item : Screen().GetSingleUnitPanel().GetList()->GetItems())
		{
			if (dynamic_cast<CUnitStatusEntry*>(item) != nullptr)
				rows.push_back("status");
			else if (dynamic_cast<CCurrentOrdersEntry*>(item) != nullptr)
				rows.push_back("orders");
			else if (auto* stance = dynamic_cast<CStanceEntry*>(item))
				rows.push_back(stance->GetKind() == CStanceEntry::LAND ? "land" : stance->GetKind() == CStanceEntry::AIR ? "air" : "naval");
			else if (dynamic_cast<CCombatEntry*>(item) != nullptr)
				rows.push_back("combat");
			else
				rows.push_back("other");
		}
		return rows;
	}
};
}  // namespace

// The raw numbers are thousandths, so 2000 is a width of 2. The steps at 2000 and 8000 are checked
// from both sides; where frames 3 and 4 begin is left open.
TEST_F(UnitEntries, StatusSteps)
{
	// The combat width band by thousandths, combined arms by softness, whole percents cut.
	EXPECT_EQ(CUnitStatusEntry::GetCombatWidthFrame(CFixedPoint::FromRaw(0)), 1);
	EXPECT_EQ(CUnitStatusEntry::GetCombatWidthFrame(CFixedPoint::FromRaw(1999)), 1);
	EXPECT_EQ(CUnitStatusEntry::GetCombatWidthFrame(CFixedPoint::FromRaw(2000)), 2);
	EXPECT_EQ(CUnitStatusEntry::GetCombatWidthFrame(CFixedPoint::FromRaw(5999)), 3);
	EXPECT_EQ(CUnitStatusEntry::GetCombatWidthFrame(CFixedPoint::FromRaw(7999)), 4);
	EXPECT_EQ(CUnitStatusEntry::GetCombatWidthFrame(CFixedPoint::FromRaw(8000)), 5);
	// The band includes both of its ends: 330 and 670 count as combined arms, 329 and 671 do not.
	for (const auto& [softness, combined] : {std::pair{329, false}, {330, true}, {670, true}, {671, false}})
		EXPECT_EQ(CUnitStatusEntry::IsCombinedArms(CFixedPoint::FromRaw(softness)), combined) << softness;
	// 755 is 75.5 percent and gives 75, where rounding would give 76.
	EXPECT_EQ(CUnitStatusEntry::GetPercent(CFixedPoint::FromRaw(755)), 75);
	EXPECT_EQ(CUnitStatusEntry::GetPercent(CFixedPoint::FromRaw(1000)), 100);
	EXPECT_EQ(CUnitStatusEntry::GetPercent(CFixedPoint::FromRaw(0)), 0);
}

TEST_F(UnitEntries, TheStatusRowShowsTheDivisionsStateWithItsTooltipsAndCentresTheMap)
{
	CUnit* division = FindUnit(true);
	ASSERT_NE(division, nullptr);
	CProvince* location = division->GetLocationProvince();
	ASSERT_NE(location, nullptr);
	// These values go in before the entry is built, because the test never refreshes it. They are
	// chosen to show the cutting: 0.755 supplies, 0.5 fuel, a dig-in of 1.5 and a delay of half an
	// hour.
	division->SetSuppliesRatio(CFixedPoint::FromRaw(755));
	division->SetFuelRatio(CFixedPoint::FromRaw(500));
	division->SetDigIn(CFixedPoint::FromRaw(1500));
	division->SetAttackDelayHours(CFixedPoint::FromRaw(500));
	CUnitStatusEntry entry(&Screen(), division);

	EXPECT_EQ(Text(entry, "unitlocation"), location->GetSelectableName().GetStdString());
	const std::string attrition = Text(entry, "unitattrition");
	EXPECT_EQ(attrition, CString(location->GetAttrition(*division->GetHeadData()), 0).GetStdString() + "%");
	// rfind with position 0 can match only at the start, so this is a test for a prefix. The find
	// calls compared with 0 further down serve the same end.
	EXPECT_EQ(Text(entry, "unitbase").rfind(Localised("SUPPLIED_FROM"), 0), 0u) << Text(entry, "unitbase");
	// The frame is the whole percent plus one: 0.755 gives 75 and frame 76, and the fuel's 0.5
	// gives 50 and frame 51.
	EXPECT_EQ(Icon(entry, "supply_status").GetId(), 76) << "75 percent: frame 76";
	EXPECT_EQ(Icon(entry, "fuel_status").GetId(), 51);
	EXPECT_TRUE(Icon(entry, "unit_cw_strip").IsShown());
	// The expected frame comes from the function whose steps StatusSteps checks, so this holds for
	// whatever width the found division has.
	EXPECT_EQ(Icon(entry, "unit_cw_strip").GetId(),
	          CUnitStatusEntry::GetCombatWidthFrame(division->GetCombinedDefinition()->GetCombatWidth()));
	EXPECT_TRUE(Icon(entry, "unitstatus_dugin").IsShown());
	EXPECT_TRUE(Icon(entry, "unitstatus_delay").IsShown()) << "half an hour of delay shows";
	EXPECT_EQ(Icon(entry, "unitstatus_moving").IsShown(), division->IsMoving());
	EXPECT_TRUE(Icon(entry, "unitstatus_distance").IsShown());
	EXPECT_EQ(Icon(entry, "unitstatus_distance").GetId(), division->IsOutOfHQRange() ? 2 : 1);
	EXPECT_EQ(Text(entry, "unit_weight"), std::to_string(division->GetTransportWeight().GetTruncated()));
	CFixedPoint modifier;
	division->GetSpeedModifier(modifier);
	// Both factors are in thousandths, so their product is divided by 1000 once to get back to
	// thousandths and once more below for whole units. A speed of 6.5 with a modifier of 0.9 is
	// 6500 * 900 / 1000 = 5850, shown as 5. The widening comes before the multiplication so that
	// the product is formed in 64 bits.
	const int64_t speed =
	    static_cast<int64_t>(division->GetCombinedDefinition()->GetMaximumSpeed().GetRaw()) * modifier.GetRaw() / 1000;
	EXPECT_EQ(Text(entry, "speed"), std::to_string(speed / 1000) + Localised("KPH"));

	// The tooltips, worked out when asked.
	EXPECT_EQ(Tooltip(entry, "supply_status").find("Supplies: 75%"), 0u) << Tooltip(entry, "supply_status");
	EXPECT_EQ(Tooltip(entry, "fuel_status").find("Fuel: 50%"), 0u) << Tooltip(entry, "fuel_status");
	EXPECT_EQ(Tooltip(entry, "unitstatus_delay"), "Regrouping for 0 hours") << "HOURS cut to whole hours";
	// No refresh follows the change: the tooltip reads the unit at the time of the call. 36500 is
	// 36.5 hours and is cut to 36.
	division->SetAttackDelayHours(CFixedPoint::FromRaw(36500));
	EXPECT_EQ(Tooltip(entry, "unitstatus_delay"), "Regrouping for 36 hours");
	division->SetAttackDelayHours(CFixedPoint::FromRaw(1000));
	EXPECT_EQ(Tooltip(entry, "unitstatus_delay"), "Regrouping for 1 hour") << "the count's own form of the noun";
	// The dig-in of 1.5 is cut to 1. The maximum is left out of the comparison, so the test does
	// not depend on its value.
	EXPECT_EQ(Tooltip(entry, "unitstatus_dugin").find("Dug in: 1 of at most "), 0u) << Tooltip(entry, "unitstatus_dugin");
	EXPECT_EQ(Tooltip(entry, "unitbase"), Localised("UW_SUPPLIES_FROM"));
	EXPECT_EQ(Tooltip(entry, "unitbase", true), Text(entry, "unitbase"));
	// A \xa7 escape swallows every hex digit that follows it. It ends correctly here because Y and
	// W are not hex digits; before a letter from A to F the literal would have to be split.
	EXPECT_EQ(Tooltip(entry, "unit_cw_strip"),
	          Localised("UNIT_COMBAT_WIDTH") + ": \xa7Y" + CString(division->GetCombinedDefinition()->GetCombatWidth(), 1).GetStdString() +
	              "\xa7W\n");
	const std::string speedTip = Tooltip(entry, "speed");
	EXPECT_EQ(speedTip.rfind(Localised("UW_SPEED") + "\n", 0), 0u);
	EXPECT_NE(speedTip.find(" " + division->GetHeadData()->GetName().GetStdString() + " - "), std::string::npos) << speedTip;
	// The range tooltip: a division has no radio line of its own, one line a headquarters up.
	const std::string range = Tooltip(entry, "unitstatus_distance");
	int levels = 0;
	for (const CUnit* hq = division->GetParent(); hq != nullptr; hq = hq->GetParent())
	{
		++levels;
		EXPECT_NE(range.find(" to " + hq->GetName().GetStdString() + " ("), std::string::npos) << range;
	}
	// Counts line ends: one for each headquarters above the division and one more when it is out
	// of range. With three headquarters above, that is three newlines in range and four out of it.
	EXPECT_EQ(static_cast<int>(std::count(range.begin(), range.end(), '\n')), levels + (division->IsOutOfHQRange() ? 1 : 0));
	EXPECT_EQ(range.find("by radio"), std::string::npos);
	EXPECT_TRUE(Tooltip(entry, "unitstatus_moving").empty()) << "standing still";
	EXPECT_EQ(Tooltip(entry, "unitlocation"), Localised("UW_LOC_IRO"));
	EXPECT_TRUE(Tooltip(entry, "unit_status_bg").empty());

	// The location button: the camera on the division's province.
	Screen().GetCamera()->CenterOn(1000.0f, 1000.0f);
	const std::pair<float, float> away = Screen().GetCamera()->GetPosition();
	entry.OnLocationClicked();
	const std::pair<float, float> there = Screen().GetCamera()->GetPosition();
	EXPECT_NE(there, away);
	// The camera goes back to the same starting point before the expected position is taken, so
	// both moves begin alike and the positions can be compared exactly.
	Screen().GetCamera()->CenterOn(1000.0f, 1000.0f);
	Screen().CenterOnProvince(location);
	EXPECT_EQ(Screen().GetCamera()->GetPosition(), there);
	// Moving the camera is a matter of the view alone, so no command may have gone out up to here.
	EXPECT_TRUE(Screen().m_Posted.empty());

	// A headquarters has its radio line; a fleet has no band, range icon or weight, and
	// names its base with its range.
	CUnitStatusEntry hq(&Screen(), FindHeadquarters());
	EXPECT_NE(Tooltip(hq, "unitstatus_distance").find("by radio"), std::string::npos) << Tooltip(hq, "unitstatus_distance");
	CUnit* fleet = FindUnit(false);
	ASSERT_NE(fleet, nullptr);
	CUnitStatusEntry naval(&Screen(), fleet);
	EXPECT_FALSE(Icon(naval, "unit_cw_strip").IsShown());
	EXPECT_FALSE(Icon(naval, "unitstatus_distance").IsShown());
	EXPECT_EQ(Text(naval, "unit_weight"), "");
	const std::string base = Text(naval, "unitbase");
	// A base of 0 means the fleet has none, and the row then ends in question marks. Otherwise the
	// range follows the province name in brackets, with no space before them.
	if (fleet->GetBase() != 0)
		EXPECT_EQ(base, Localised("SUPPLIED_FROM") + " " + CProvince::FindById(fleet->GetBase())->GetSelectableName().GetStdString() +
		                    "(" + CString(fleet->GetCombinedDefinition()->GetRange(), 0).GetStdString() + "km)");
	else
		EXPECT_EQ(base, Localised("SUPPLIED_FROM") + " ???");
	EXPECT_EQ(Tooltip(naval, "unitbase"), Localised("UW_BASED_FROM"));
}

TEST_F(UnitEntries, CancelEndsARealOrderOrAMarchThroughTheCommandsAndARetreatPostsNothing)
{
	// A division marching with a real order, then marching without one.
	CUnit* division = nullptr;
	CProvince* target = nullptr;
	// Ids are tried from 1 upwards and the first valid pair is kept; the inner loop has no break,
	// hence its own test for null. The CMoveOrder is a temporary that only answers whether the
	// target is valid, and nothing is ordered by it.
	for (int id = 1; id < GetCurrentGameState()->GetProvinceSlotCount() && division == nullptr; ++id)
		if (CProvince* province = CProvince::FindById(id))
			for (CUnit* unit : Germany().GetUnits())
				if (division == nullptr && unit->IsArmy() && unit->GetSubUnitCount() > 0 && CMoveOrder(unit, province).IsTargetValid())
				{
					division = unit;
					target = province;
				}
	ASSERT_NE(division, nullptr);
	// Taken before any frame runs and compared later with the dates in the cancel command, so the
	// test relies on the single frame between them leaving the game's date alone.
	const CKyvDate today = GetCurrentGameState()->GetCurrentDate();
	Screen().PostCommand(std::make_unique<CSetOrderCommand>(division, FindKeywordId(CString("move_order")), target->GetId(),
	                                                        today, CKyvDate(), CID()));
	Fixture().RunFrames(1);
	// The posted command takes effect during the frame, not when it is posted, so the order can be
	// expected only now.
	ASSERT_TRUE(division->GetOrder() != nullptr && division->GetOrder()->IsReal());

	CCurrentOrdersEntry entry(&Screen(), division);
	EXPECT_EQ(Text(entry, "orders"), division->GetOrderInfoText().GetStdString());
	EXPECT_EQ(Tooltip(entry, "cancel_order_button"), Localised("CANCEL_CURRENT_ORDER"));
	EXPECT_EQ(Tooltip(entry, "orders"), division->GetOrder()->GetDescription().GetStdString());
	// Emptied so that the size check below counts just what the cancel click posts.
	Screen().m_Texts.clear();
	entry.OnCancelClicked();
	ASSERT_EQ(Screen().m_Texts.size(), 1u);
	const std::string& cancel = Screen().m_Texts.back();
	EXPECT_NE(cancel.find("which=none"), std::string::npos) << cancel;
	// The newline belongs to the search: without it, province=1 would also match province=10 or
	// any longer id starting with 1.
	EXPECT_NE(cancel.find("province=1\n"), std::string::npos) << cancel;
	EXPECT_NE(cancel.find("start_date=\"" + today.ToString().GetStdString() + "\""), std::string::npos) << cancel;
	EXPECT_NE(cancel.find("death_date=\"" + today.ToString().GetStdString() + "\""), std::string::npos) << cancel;
	Fixture().RunFrames(1);
	// Either outcome passes: no order object at all, or one that is not real.
	EXPECT_FALSE(division->GetOrder() != nullptr && division->GetOrder()->IsReal()) << "the order is gone once it ran";
	entry.Refresh();
	EXPECT_EQ(Text(entry, "orders"), division->GetOrderInfoText().GetStdString());

	// A march without an order: the movement is cancelled.
	Screen().PostCommand(std::make_unique<CMoveCommand>(division, target->GetId(), true));
	Fixture().RunFrames(1);
	ASSERT_TRUE(division->IsMoving());
	// A real order would be ended in place of the movement, as in the first half of the test, so
	// its absence is made sure of before the click.
	ASSERT_FALSE(division->GetOrder() != nullptr && division->GetOrder()->IsReal());
	// The count runs over everything posted since the test began, so the check compares it with
	// the value before the click.
	const int cancels = CountPosted(CCancelMovementCommand::GetTypeId());
	entry.OnCancelClicked();
	EXPECT_EQ(CountPosted(CCancelMovementCommand::GetTypeId()), cancels + 1);
	Fixture().RunFrames(1);
	EXPECT_FALSE(division->IsMoving());

	// Standing still, or retreating: nothing to cancel.
	const size_t posted = Screen().m_Posted.size();
	entry.OnCancelClicked();
	EXPECT_EQ(Screen().m_Posted.size(), posted);
	// The division is set marching again so that the retreat is the only reason left for getting
	// no command; a unit standing still would give none anyway.
	Screen().PostCommand(std::make_unique<CMoveCommand>(division, target->GetId(), true));
	Fixture().RunFrames(1);
	division->SetRetreating(true);
	EXPECT_EQ(CCurrentOrdersEntry::MakeCancelCommand(*division), nullptr);
	division->SetRetreating(false);
}

TEST_F(UnitEntries, StanceRowsListTheStancesAndTheChoiceRunsThroughTheCommands)
{
	CUnit* hq = FindHeadquarters();
	ASSERT_NE(hq, nullptr);
	hq->GetPlan().SetActive(true);
	// Three different values, so that a row reading or writing the wrong stance would show up in
	// the checks below.
	hq->GetPlan().SetStance(2);
	hq->GetPlan().SetAirStance(1);
	hq->GetPlan().SetNavalStance(0);
	// The panel makes the rows only for an automated headquarters: Germany's AI takes it.
	CKyvAI ai(Germany().GetTag());
	CAIPlanner* agent = ai.CreateAgentForUnit(hq);
	ASSERT_NE(agent, nullptr);
	ASSERT_EQ(hq->GetAIAgent(), agent);
	// The selection comes after the agent is in place, because the panel decides on its stance
	// rows when it builds its list.
	Fixture().SelectOnly({hq});
	ASSERT_TRUE(Screen().GetSingleUnitPanel().IsShown());
	const std::vector<std::string> rows = PanelRows();
	// The status and order rows after the unit's own, the stance rows after its objectives.
	const std::vector<std::string> status = {"status", "orders"};
	const std::vector<std::string> stances = {"land", "air", "naval"};
	const auto statusAt = std::search(rows.begin(), rows.end(), status.begin(), status.end());
	const auto stancesAt = std::search(rows.begin(), rows.end(), stances.begin(), stances.end());
	EXPECT_NE(stancesAt, rows.end());
	// This also covers a missing status pair: statusAt would then be the end of the rows and could
	// not lie before stancesAt.
	EXPECT_LT(statusAt, stancesAt);
	CFixedWindow* window = StanceWindow();
	ASSERT_NE(window, nullptr);
	EXPECT_FALSE(window->IsShown());

	// The three entries are the test's own, but they are given the panel's real stance window, so
	// opening a list from one of them fills the window they share.
	CUnitStanceEntry land(&Screen(), hq, window);
	CUnitAirStanceEntry air(&Screen(), hq, window);
	CUnitNavalStanceEntry naval(&Screen(), hq, window);
	EXPECT_EQ(land.GetRowWindow()->GetButton(CString("stance"))->GetText(), GetLandStanceName(2));
	EXPECT_EQ(air.GetRowWindow()->GetButton(CString("stance"))->GetText(), GetAirStanceName(1));
	EXPECT_EQ(naval.GetRowWindow()->GetButton(CString("stance"))->GetText(), GetNavalStanceName(0));
	EXPECT_EQ(Tooltip(land, "stance"), GetLandStanceDescription(2).GetStdString());
	EXPECT_FALSE(land.GetRowWindow()->GetButton(CString("stance"))->IsDisabled());

	// The lists: five land stances, three of the air; the shared window follows the last.
	land.OnStanceClicked();
	EXPECT_TRUE(window->IsShown());
	EXPECT_EQ(Lines(*window), (std::vector<std::string>{"Withdraw", "Prepare", "Defend", "Attack", "Blitz"}));
	air.OnStanceClicked();
	EXPECT_EQ(Lines(*window), (std::vector<std::string>{"Prepare", "Defend", "Attack"}));
	// Each row keeps its own open flag. The land row still counts as open although the window now
	// holds the air stances.
	EXPECT_TRUE(land.IsListOpen());
	EXPECT_TRUE(air.IsListOpen());

	// An air stance: one plan command keeping the land and naval stances and both powers.
	Screen().m_Texts.clear();
	auto* list = dynamic_cast<CGuiListbox*>(window->GetGadget(CString("list")));
	ASSERT_NE(list, nullptr);
	// The last line of the air list is the third, "Attack", with value 2, while the plan still
	// holds 1.
	static_cast<CStanceChangeEntry*>(list->GetItems().GetTailData())->OnClicked();
	EXPECT_FALSE(window->IsShown());
	EXPECT_FALSE(air.IsListOpen());
	ASSERT_EQ(Screen().m_Texts.size(), 1u);
	const std::string& text = Screen().m_Texts.back();
	EXPECT_NE(text.find("active=yes"), std::string::npos) << text;
	// The 5 and the 3 leave a stance as it is. Land stances run from 0 to 4, so 5 names none of
	// them, and after the frame the plan still has land stance 2 and naval stance 0. Only the air
	// value is a real choice.
	EXPECT_NE(text.find("stance=5\nair_stance=2\nnaval_stance=3\n"), std::string::npos) << text;
	EXPECT_EQ(air.GetRowWindow()->GetButton(CString("stance"))->GetText(), GetAirStanceName(1)) << "until it ran";
	Fixture().RunFrames(1);
	EXPECT_EQ(hq->GetPlan().GetAirStance(), 2);
	EXPECT_EQ(hq->GetPlan().GetStance(), 2);
	EXPECT_EQ(hq->GetPlan().GetNavalStance(), 0);
	// The label follows the plan and not the click: it changes once the command has run and the
	// row is refreshed.
	air.Refresh();
	EXPECT_EQ(air.GetRowWindow()->GetButton(CString("stance"))->GetText(), GetAirStanceName(2));

	// A naval stance, then a land stance through the headquarters' agent.
	naval.SetStance(2);
	Fixture().RunFrames(1);
	EXPECT_EQ(hq->GetPlan().GetNavalStance(), 2);
	EXPECT_EQ(hq->GetPlan().GetAirStance(), 2);
	const int plans = CountPosted(CSetPlanAttributesCommand::GetTypeId());
	// Opened first so that the window has something to close when the stance is set.
	land.OnStanceClicked();
	land.SetStance(4);
	EXPECT_FALSE(window->IsShown());
	// Only a lower bound, because the land stance goes through the agent and the number of plan
	// commands it leads to is not fixed here.
	EXPECT_GE(CountPosted(CSetPlanAttributesCommand::GetTypeId()), plans + 1);
	Fixture().RunFrames(1);
	EXPECT_EQ(hq->GetPlan().GetStance(), 4);
	EXPECT_EQ(hq->GetPlan().GetNavalStance(), 2);

	// A headquarters below an automated one follows it: its button is disabled. A land
	// stance for a unit without an agent posts nothing.
	CUnit* below = nullptr;
	for (CUnit* child : hq->GetChildren())
		if (below == nullptr && child->IsArmy())
			below = child;
	ASSERT_NE(below, nullptr);
	CUnitStanceEntry follower(&Screen(), below, window);
	EXPECT_TRUE(follower.GetRowWindow()->GetButton(CString("stance"))->IsDisabled());
	const size_t posted = Screen().m_Posted.size();
	// Called directly, since the disabled button offers no way to a click.
	follower.SetStance(0);
	EXPECT_EQ(Screen().m_Posted.size(), posted);
	// One past the last land stance, one past the last air stance and one below zero: values
	// outside the range give an empty string.
	EXPECT_EQ(CStanceEntry::GetValueName(CStanceEntry::LAND, 5), CString());
	EXPECT_EQ(CStanceEntry::GetValueName(CStanceEntry::AIR, 3), CString());
	EXPECT_EQ(CStanceEntry::GetValueDescription(CStanceEntry::NAVAL, -1), CString());
	// The headquarters outlives the local ai, so the agent is taken off it, and the unit's link
	// checked, before ai goes out of scope.
	ai.RemoveAgent(agent);
	EXPECT_EQ(hq->GetAIAgent(), nullptr);
}
