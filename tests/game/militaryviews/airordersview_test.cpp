// The air orders view on the playing screen of the sample game, Germany at war with France,
// on the null device: the default mission for kinds of wing and targets, what accept posts
// (and the order each wing then has), the target area's tools and sliders, the time of day,
// the settings kept from one air view to the next, and the map mode while the view is open.
#include "viewscene.h"

#include "../../common/allocationcounter.h"

#include "commands/ordercommands.h"
#include "defs/playertext.h"
#include "diplomacy/war.h"
#include "defs/defines.h"
#include "files/keywords.h"
#include "gui/icon.h"
#include "gui/radiobuttongroup.h"
#include "gui/scrollbar.h"
#include "gui/textbox.h"
#include "gui/window.h"
#include "map/building.h"
#include "map/provincebuilding.h"
#include "map/provincetemplate.h"
#include "markers/graphicalmap.h"
#include "militaryviews/airordersview.h"
#include "orders/airmissions.h"
#include "orders/airorder.h"
#include "technology/subunitdefinitions.h"
#include "terrain/provincegraphics.h"
#include "terrain/provincemanager.h"
#include "text/localisedtext.h"
#include "units/subunit.h"
#include "units/unitbase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
constexpr int AIR_ORDERS_VIEW_ALSACE = 11;
constexpr int PARIS = 6;
constexpr int BERLIN = 14;

class AirOrdersView : public MilitaryViews::CViewScene
{
protected:
	void SetUp() override
	{
		CViewScene::SetUp();
		if (HasFatalFailure())
			return;
		CWarList::GetInstance().StartWar(Tag("GER"), Tag("FRA"), GetCurrentGameState()->GetCurrentDate(), false);
		ASSERT_TRUE(Germany().IsEnemy(Tag("FRA")));
	}

	static CCountryTag Tag(const char* text) { return CCountryDataBase::GetInstance().FindTag(CString(text)); }
	static CProvince& Province(int id) { return *CProvince::FindById(id); }

	// A German air group at Berlin, based there, one wing per type.
	CAir& Group(const std::vector<const char*>& types)
	{
		CAir* group = new CAir();
		group->SetOwner(Tag("GER"));
		group->AssignNewId();
		Germany().AddUnit(group);
		for (const char* type : types)
		{
			const CSubUnitDefinition* definition = CSubUnitDataBase::GetInstance().FindByKey(CString(type));
			EXPECT_NE(definition, nullptr) << type;
			std::unique_ptr<CSubUnit> wing = CSubUnit::CreateFor(*definition);
			wing->SetDefinition(*definition);
			wing->AssignNewId();
			wing->SetStrength(wing->GetMaxStrength());
			wing->SetOrganisation(wing->GetMaxOrganisation());
			group->AddSubUnit(wing.release());
		}
		group->RecalculateCombinedDefinition();
		group->SetLocation(&Province(BERLIN));
		group->ReadBase(BERLIN);
		return *group;
	}

	// A German fleet of one carrier in the sea zone, and a group of two carrier wings based
	// on it, which fills its deck.
	CAir& CarrierGroup(CProvince& sea)
	{
		const CSubUnitDefinition* carrier = CSubUnitDataBase::GetInstance().FindByKey(CString("carrier"));
		EXPECT_NE(carrier, nullptr);
		CNavy* fleet = new CNavy();
		fleet->SetOwner(Tag("GER"));
		fleet->AssignNewId();
		Germany().AddUnit(fleet);
		std::unique_ptr<CSubUnit> ship = CSubUnit::CreateFor(*carrier);
		ship->SetDefinition(*carrier);
		ship->AssignNewId();
		fleet->AddSubUnit(ship.release());
		fleet->RecalculateCombinedDefinition();
		fleet->SetLocation(&sea);
		CAir& group = Group({"cag", "cag"});
		CShip* deck = fleet->FindCarrierShipFor(group);
		EXPECT_NE(deck, nullptr);
		if (deck != nullptr)
			group.JoinBase(&deck->GetCarrierBase());
		group.AttachTo(fleet);
		group.SetLocation(&sea);
		return group;
	}

	// The groups selected, then the view for the first over the province.
	CAirOrdersView* Open(const std::vector<CUnit*>& units, int province)
	{
		Screen().CloseOrdersPanel();
		Screen().ClearSelection();
		for (CUnit* unit : units)
			Screen().GetSelection().Add(unit);
		Screen().OpenOrdersPanel(units.front(), &Province(province), COrdersView::AIR);
		Fixture().RunFrames(1);
		return dynamic_cast<CAirOrdersView*>(Screen().GetOrdersView());
	}
	static CString Selected(const CAirOrdersView& view)
	{
		const COrdersView::SEntry* entry = view.GetSelectedEntry();
		return entry != nullptr ? entry->m_Name : CString("(none)");
	}
	std::vector<std::string> SetOrders() const
	{
		std::vector<std::string> texts;
		for (size_t index = 0; index < Fixture().Screen().m_Posted.size(); ++index)
			if (m_pFixture->Screen().m_Posted[index] == CSetOrderCommand::GetTypeId())
				texts.push_back(m_pFixture->Screen().m_Texts[index]);
		return texts;
	}
	PlayingScreen::CFixture& Fixture() const { return *m_pFixture; }
	static std::string Field(const char* key, const CKyvDate& date)
	{
		return std::string(key) + "=\"" + date.ToString().GetStdString() + "\"";
	}
	static void SetBuilding(int province, const char* name, int level)
	{
		const CBuilding* type = CBuildingDataBase::GetInstance().FindBuilding(CString(name));
		ASSERT_NE(type, nullptr) << name;
		CProvinceBuilding* building = Province(province).GetBuilding(*type);
		ASSERT_NE(building, nullptr) << name;
		building->SetMax(CFixedPoint(level));
		building->SetCurrent(CFixedPoint(level));
	}
};
}  // namespace

// The default mission by the kind of wing and the target: fighters over enemy ground
// without an air base take air superiority, over their own air base they rebase; strategic
// bombers crater an enemy runway, else strike an installation, else bomb industry; a
// transport carrying a division drops it over enemy ground; a current ground attack is kept
// whatever the wings.
TEST_F(AirOrdersView, AirMissionDefaults)
{
	CAir& fighters = Group({"interceptor", "interceptor"});
	CAir& bombers = Group({"strategic_bomber"});
	CAir& tactical = Group({"tactical_bomber", "interceptor"});
	CAir& transport = Group({"transport_plane"});
	CArmy* division = nullptr;
	for (CUnit* unit : Germany().GetUnits())
		if (unit->IsArmy() && unit->GetSubUnitCount() > 0 && division == nullptr)
			division = unit->AsArmy();
	ASSERT_NE(division, nullptr);
	transport.LoadUnit(division);
	ASSERT_TRUE(transport.HasTransportedUnits());

	struct SCase
	{
		const char* what;
		CUnit* unit;
		int province;
		const char* radar;
		const char* expected;
	};
	const SCase cases[] = {
	    {"fighters over enemy land without air base", &fighters, AIR_ORDERS_VIEW_ALSACE, nullptr, "air_superiority"},
	    {"fighters over their own air base", &fighters, BERLIN, nullptr, "rebase_air"},
	    {"strategic bombers over an enemy air base", &bombers, PARIS, nullptr, "runway_cratering"},
	    {"strategic bombers over a radar station", &bombers, AIR_ORDERS_VIEW_ALSACE, "radar_station", "installation_strike"},
	    {"strategic bombers over industry", &bombers, AIR_ORDERS_VIEW_ALSACE, nullptr, "strategic_bomb"},
	    {"a transport carrying a division", &transport, AIR_ORDERS_VIEW_ALSACE, nullptr, "paradrop_mission"},
	};
	for (const SCase& test : cases)
	{
		SetBuilding(AIR_ORDERS_VIEW_ALSACE, "radar_station", test.radar != nullptr ? 1 : 0);
		CAirOrdersView* view = Open({test.unit}, test.province);
		ASSERT_NE(view, nullptr) << test.what;
		EXPECT_EQ(Selected(*view), CString(test.expected)) << test.what;
	}

	// Fighters and tactical bombers in equal numbers: no fighter rule; the current order
	// wins over the wings once it is valid here.
	CAirOrdersView* view = Open({&tactical}, AIR_ORDERS_VIEW_ALSACE);
	ASSERT_NE(view, nullptr);
	EXPECT_EQ(CAirOrdersView::ClassifyWings(tactical).m_Fighters, 1);
	EXPECT_EQ(CAirOrdersView::ClassifyWings(tactical).m_Tactical, 1);
	EXPECT_EQ(Selected(*view), CString("ground_attack"));
	tactical.SetOrder(CreateAirMission(EAirMission::INTERDICTION, &tactical, &Province(AIR_ORDERS_VIEW_ALSACE)));
	view = Open({&tactical}, AIR_ORDERS_VIEW_ALSACE);
	ASSERT_NE(view, nullptr);
	EXPECT_TRUE(view->IsPreselectionFound());
	EXPECT_EQ(Selected(*view), CString("interdiction"));

	const CAirOrdersView::SWingClasses wings = CAirOrdersView::ClassifyWings(bombers);
	EXPECT_EQ(wings.m_Strategic, 1);
	EXPECT_EQ(wings.m_Fighters + wings.m_Tactical, 0);
}

// A carrier's group over its carrier's sea zone is offered the carrier's protection first,
// then air superiority and interception, the rebase to a carrier and the sea strikes, and
// protects its carrier (its deck full, no carrier there has room for a rebase).
TEST_F(AirOrdersView, ACarrierGroupOverItsCarrierProtectsIt)
{
	CProvince* sea = nullptr;
	const CProvinceTemplate* hamburg = Province(13).GetTemplate();
	ASSERT_NE(hamburg, nullptr);
	for (const SAdjacency& adjacency : hamburg->GetAdjacencies())
		if (CProvince* next = CProvince::FindById(adjacency.province);
		    sea == nullptr && next != nullptr && next->GetTemplate() != nullptr && !next->GetTemplate()->IsLand())
			sea = next;
	ASSERT_NE(sea, nullptr);
	CAir& group = CarrierGroup(*sea);
	ASSERT_TRUE(group.IsCarrierAirGroup());
	ASSERT_NE(group.GetUnitBase(), nullptr);
	ASSERT_TRUE(group.GetUnitBase()->IsCarrier());
	CAirOrdersView* view = Open({&group}, sea->GetId());
	ASSERT_NE(view, nullptr);
	std::vector<std::string> offered;
	for (const COrdersView::SEntry& entry : view->GetEntries())
		offered.push_back(entry.m_Name.GetStdString());
	const std::vector<std::string> expected = {"carrier_protection", "air_superiority", "air_intercept",
	                                           "rebase_to_carrier", "naval_strike", "air_convoy_raid"};
	EXPECT_EQ(offered, expected);
	EXPECT_EQ(Selected(*view), CString("carrier_protection"));
}

// Accept with two groups and an army selected: one set-order per group, both with the area's
// provinces as objectives, the view's stance and time of day, and (continuous) today to the
// defines' end date; carried out, each group flies the mission over that area.
TEST_F(AirOrdersView, AcceptGivesEverySelectedGroupTheMissionOverTheArea)
{
	CAir& first = Group({"strategic_bomber"});
	CAir& second = Group({"strategic_bomber"});
	CUnit* army = nullptr;
	for (CUnit* unit : Germany().GetUnits())
		if (unit->IsArmy() && army == nullptr)
			army = unit;
	ASSERT_NE(army, nullptr);
	CAirOrdersView* view = Open({&first, army, &second}, AIR_ORDERS_VIEW_ALSACE);
	ASSERT_NE(view, nullptr);
	ASSERT_EQ(Selected(*view), CString("strategic_bomb"));
	CFixedWindow* window = view->GetWindow();
	ASSERT_NE(window, nullptr);
	// The map shows the air missions while the view is open.
	EXPECT_EQ(Screen().GetMapMode(), CGraphicalMap::AIR_MAP_MODE);

	// The circle tool with a range: the area grows past the target province.
	ClickOn(window->GetIcon(CString("circle_target_button")));
	EXPECT_EQ(view->GetAreaType(), CAirOrdersView::AREA_CIRCLE);
	CScrollbar* range = window->GetScrollbar(CString("range_slider"));
	ASSERT_NE(range, nullptr);
	range->SetValue(0.2f, true);
	Fixture().RunFrames(1);
	ASSERT_NE(view->GetPreviewMission(), nullptr);
	std::vector<int> area;
	for (const CProvince* province : view->GetPreviewMission()->GetTargetProvinces())
		area.push_back(province->GetId());
	ASSERT_GT(area.size(), 1u);
	EXPECT_FALSE(window->GetButton(CString("accept"))->IsDisabled());
	// Carried out, the order keeps the provinces of the area that the mission may strike.
	std::vector<int> strikable;
	for (int id : area)
		if (view->GetPreviewMission()->CanTargetProvince(Province(id)))
			strikable.push_back(id);
	ASSERT_FALSE(strikable.empty());
	EXPECT_EQ(strikable.front(), AIR_ORDERS_VIEW_ALSACE);
	// The area is marked on the map: every province of it coloured, the enemy target in the
	// colour of a province the mission may strike, which no province outside the area has.
	CProvinceManager& provinces = Screen().GetGraphicalMap()->GetProvinceManager();
	const uint32_t marked = provinces.GetProvinceObject(AIR_ORDERS_VIEW_ALSACE)->GetColor1();
	for (int id : area)
		EXPECT_NE(provinces.GetProvinceObject(id)->GetColor1(), 0u) << id;
	for (int id = 1; provinces.GetProvinceObject(id) != nullptr; ++id)
	{
		if (std::find(area.begin(), area.end(), id) == area.end())
		{
			EXPECT_NE(provinces.GetProvinceObject(id)->GetColor1(), marked) << id;
		}
	}

	// A steady frame allocates nothing.
	view->Update();
	const uint64_t before = GetThreadAllocationCount();
	view->Update();
	EXPECT_EQ(GetThreadAllocationCount(), before);

	// Night only, stance passive.
	ClickOn(window->GetCheckBox(CString("night_checkbox")));
	Fixture().RunFrames(1);
	EXPECT_EQ(view->GetTimeOfDay(), CAirOrdersView::TIME_NIGHT);
	EXPECT_FALSE(window->GetCheckBox(CString("both_checkbox"))->IsChecked());
	ClickOn(window->GetButton(CString("decrease_stance_button")));
	EXPECT_EQ(view->GetStance(), 2);

	const CKyvDate today = GetCurrentGameState()->GetCurrentDate();
	ClickOn(window->GetButton(CString("accept")));
	Fixture().RunFrames(1);
	EXPECT_EQ(Screen().GetOrdersView(), nullptr);
	EXPECT_NE(Screen().GetMapMode(), CGraphicalMap::AIR_MAP_MODE);
	const std::vector<std::string> orders = SetOrders();
	ASSERT_EQ(orders.size(), 2u);
	std::string objectives;
	for (int id : area)
		objectives += "objectives=" + std::to_string(id) + "\n";
	for (const std::string& text : orders)
	{
		EXPECT_NE(text.find("which=strategic_bomb"), std::string::npos) << text;
		EXPECT_NE(text.find(objectives), std::string::npos) << text;
		EXPECT_NE(text.find("stance=2"), std::string::npos) << text;
		EXPECT_NE(text.find("time=1"), std::string::npos) << text;
		EXPECT_NE(text.find(Field("activation_date", today)), std::string::npos) << text;
		EXPECT_NE(text.find(Field("end_date", CDefines::GetInstance()->GetEndDate())), std::string::npos) << text;
	}
	const int bomb = FindKeywordId(CString("strategic_bomb"));
	for (CAir* group : {&first, &second})
	{
		const auto* order = dynamic_cast<const CAirOrder*>(group->GetOrder());
		ASSERT_NE(order, nullptr);
		EXPECT_EQ(order->GetOrderType(), bomb);
		std::vector<int> held;
		for (const CProvince* province : order->GetTargetProvinces())
			held.push_back(province->GetId());
		EXPECT_EQ(held, strikable);
	}
}

// With the continuous box unchecked the date widgets are enabled and give the command its
// dates; a plain click with the point tool moves the target and keeps the mission, Shift
// adds the province to the area instead.
TEST_F(AirOrdersView, DatesAndMapClicks)
{
	CAir& bombers = Group({"strategic_bomber"});
	CAirOrdersView* view = Open({&bombers}, AIR_ORDERS_VIEW_ALSACE);
	ASSERT_NE(view, nullptr);
	CFixedWindow* window = view->GetWindow();
	ASSERT_FALSE(view->GetStartWidget()->IsEnabled());
	ClickOn(window->GetCheckBox(CString("continous_checkbox")));
	Fixture().RunFrames(1);
	EXPECT_TRUE(view->GetStartWidget()->IsEnabled());
	EXPECT_TRUE(view->GetEndWidget()->IsEnabled());
	CKyvDate end = GetCurrentGameState()->GetCurrentDate();
	end.AddMonths(1);
	EXPECT_EQ(view->GetEndWidget()->GetDate(), end);

	view->OnProvinceClicked(&Province(PARIS), true);
	ASSERT_NE(view->GetPreviewMission(), nullptr);
	EXPECT_EQ(view->GetPreviewMission()->GetTargetProvinces().GetSize(), 2);
	EXPECT_EQ(view->GetProvinceId(), AIR_ORDERS_VIEW_ALSACE);
	view->OnProvinceClicked(&Province(PARIS), false);
	EXPECT_EQ(view->GetProvinceId(), PARIS);
	EXPECT_EQ(Selected(*view), CString("strategic_bomb"));
	EXPECT_EQ(window->GetInstantTextBox(CString("title"))->GetText(), Province(AIR_ORDERS_VIEW_ALSACE).GetSelectableName());

	ClickOn(window->GetButton(CString("accept")));
	Fixture().RunFrames(1);
	const std::vector<std::string> orders = SetOrders();
	ASSERT_EQ(orders.size(), 1u);
	EXPECT_NE(orders[0].find("province=" + std::to_string(PARIS)), std::string::npos) << orders[0];
	EXPECT_NE(orders[0].find(Field("activation_date", GetCurrentGameState()->GetCurrentDate())), std::string::npos)
	    << orders[0];
	EXPECT_NE(orders[0].find(Field("end_date", end)), std::string::npos) << orders[0];
}

// A slider moves the area only past 5 % of its new value; a value of 0 is handed on when the
// stored one is not 0 (and changes nothing when both are).
TEST_F(AirOrdersView, SliderChangesBelowFivePercentMoveNothing)
{
	CAir& bombers = Group({"strategic_bomber"});
	CAirOrdersView* view = Open({&bombers}, AIR_ORDERS_VIEW_ALSACE);
	ASSERT_NE(view, nullptr);
	CFixedWindow* window = view->GetWindow();
	ClickOn(window->GetIcon(CString("circle_target_button")));
	CScrollbar* range = window->GetScrollbar(CString("range_slider"));
	const float unitRange = static_cast<float>(bombers.GetCombinedDefinition()->GetRange().GetRaw()) / 1000.0f;
	struct SStep
	{
		float slider;
		float expected;
	};
	const SStep steps[] = {{0.50f, 0.50f}, {0.52f, 0.50f}, {0.53f, 0.53f}, {0.0f, 0.0f}, {0.0f, 0.0f}};
	for (const SStep& step : steps)
	{
		range->SetValue(step.slider, true);
		Fixture().RunFrames(1);
		EXPECT_NEAR(view->GetRange(), step.expected * unitRange, 0.01f) << step.slider;
		EXPECT_NEAR(view->GetPreviewMission()->GetAreaRadius(), std::min(step.expected * unitRange, unitRange), 0.01f)
		    << step.slider;
	}
	CLocalisedText text("ORDER_RANGE_VAL");
	text.AddStringArgument("VAL", CString("0"));
	EXPECT_EQ(window->GetInstantTextBox(CString("range_value"))->GetText(), PlayerText::Localise(text));
}

// The group gone while its view is open: accept posts nothing, and the view goes.
TEST_F(AirOrdersView, AcceptForAGroupThatIsGonePostsNothing)
{
	CAir& bombers = Group({"strategic_bomber"});
	CAirOrdersView* view = Open({&bombers}, AIR_ORDERS_VIEW_ALSACE);
	ASSERT_NE(view, nullptr);
	TButton* accept = view->GetWindow()->GetButton(CString("accept"));
	ASSERT_FALSE(accept->IsDisabled());
	GetCurrentGameState()->DeleteUnitChecked(&bombers, false);
	ClickOn(accept);
	Fixture().RunFrames(2);
	EXPECT_TRUE(SetOrders().empty());
	EXPECT_EQ(Screen().GetOrdersView(), nullptr);
}

// Priority, stance, tool and mission are kept from one air view to the next; the first of a
// game starts at 0, 0 and the point tool. The steppers wrap round.
TEST_F(AirOrdersView, SettingsAreKeptFromOneViewToTheNext)
{
	CAir& bombers = Group({"strategic_bomber"});
	CAirOrdersView* view = Open({&bombers}, AIR_ORDERS_VIEW_ALSACE);
	ASSERT_NE(view, nullptr);
	EXPECT_EQ(view->GetPriority(), 0);
	EXPECT_EQ(view->GetStance(), 0);
	EXPECT_EQ(view->GetAreaType(), CAirOrdersView::AREA_POINT);
	CFixedWindow* window = view->GetWindow();
	EXPECT_EQ(window->GetIcon(CString("point_target_button"))->GetId(), 2);
	ClickOn(window->GetButton(CString("decrease_priority_button")));
	EXPECT_EQ(view->GetPriority(), 4);
	ClickOn(window->GetButton(CString("increase_priority_button")));
	ClickOn(window->GetButton(CString("increase_priority_button")));
	ClickOn(window->GetButton(CString("increase_priority_button")));
	ClickOn(window->GetButton(CString("increase_priority_button")));
	EXPECT_EQ(view->GetPriority(), 3);
	ClickOn(window->GetButton(CString("decrease_stance_button")));
	EXPECT_EQ(view->GetStance(), 2);
	ClickOn(window->GetIcon(CString("cone_target_button")));
	view->SelectEntry(CString("logistical_strike"));
	view->OnMissionSelected();
	ClickOn(window->GetButton(CString("cancel")));
	Fixture().RunFrames(1);
	EXPECT_EQ(Screen().GetOrdersView(), nullptr);
	EXPECT_TRUE(SetOrders().empty());
	EXPECT_EQ(Screen().GetOrdersPanelResult().m_MissionType, FindKeywordId(CString("logistical_strike")));
	// A panel that keeps no result (the land view) leaves the kept one as it is; a kind that
	// is no panel's opens nothing.
	Screen().OpenOrdersPanel(&bombers, &Province(AIR_ORDERS_VIEW_ALSACE), COrdersView::LAND);
	ASSERT_NE(Screen().GetOrdersView(), nullptr);
	EXPECT_EQ(Screen().GetOrdersView()->GetState(), COrdersView::PLAIN);
	Screen().CloseOrdersPanel();
	EXPECT_EQ(Screen().GetOrdersPanelResult().m_MissionType, FindKeywordId(CString("logistical_strike")));
	Screen().OpenOrdersPanel(&bombers, &Province(AIR_ORDERS_VIEW_ALSACE), 7);
	EXPECT_EQ(Screen().GetOrdersView(), nullptr);

	view = Open({&bombers}, AIR_ORDERS_VIEW_ALSACE);
	ASSERT_NE(view, nullptr);
	window = view->GetWindow();
	EXPECT_EQ(view->GetPriority(), 3);
	EXPECT_EQ(window->GetInstantTextBox(CString("priority_value"))->GetText(), CString("3"));
	EXPECT_EQ(view->GetStance(), 2);
	EXPECT_EQ(window->GetInstantTextBox(CString("stance_value"))->GetText(), GetStanceName(2));
	EXPECT_EQ(view->GetAreaType(), CAirOrdersView::AREA_CONE);
	EXPECT_EQ(window->GetIcon(CString("cone_target_button"))->GetId(), 2);
	EXPECT_EQ(window->GetIcon(CString("point_target_button"))->GetId(), 1);
	for (const char* name : {"range_slider", "angle_slider", "width_slider"})
		EXPECT_FALSE(window->GetScrollbar(CString(name))->GetSliderButton()->IsDisabled()) << name;
	// The construction's own default (strategic bombing here) wins over the kept mission.
	EXPECT_EQ(Selected(*view), CString("strategic_bomb"));
}

// Nothing to fly: accept stays disabled with "OV_NO_VALID_ORDER" and posts nothing; the
// tool buttons and the continuous box explain themselves.
TEST_F(AirOrdersView, NoMissionLeavesAcceptDisabledWithItsReason)
{
	CAir& fighters = Group({"interceptor"});
	CAirOrdersView* view = Open({&fighters}, AIR_ORDERS_VIEW_ALSACE);
	ASSERT_NE(view, nullptr);
	view->SelectEntry(CString("no_such_mission"));
	view->OnMissionSelected();
	Fixture().RunFrames(1);
	CFixedWindow* window = view->GetWindow();
	TButton* accept = window->GetButton(CString("accept"));
	ASSERT_TRUE(accept->IsDisabled());
	EXPECT_EQ(view->GetTooltip(accept).text, PlayerText::Localise("OV_NO_VALID_ORDER"));
	EXPECT_EQ(view->GetTooltip(window->GetIcon(CString("cone_target_button"))).text, PlayerText::Localise("AirOrdersBtn_Conic"));
	EXPECT_EQ(view->GetTooltip(window->GetCheckBox(CString("continous_checkbox"))).text, PlayerText::Localise("OV_CONT"));
	EXPECT_EQ(view->GetTooltip(window->GetButton(CString("increase_priority_button"))).text, PlayerText::Localise("OV_PRIO"));
	ClickOn(accept);
	Fixture().RunFrames(1);
	EXPECT_TRUE(SetOrders().empty());
}
