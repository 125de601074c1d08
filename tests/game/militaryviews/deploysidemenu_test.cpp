// The deployment side menu on the playing screen of the sample game (Germany, on the null
// device, with scripted clicks): units built through the production queue wait in the
// deployment queue, the menu lists them with a building, a unit is deployed into a target
// from the menu and stands there once the command ran; the target lists' rules, entries
// that vanish, an empty queue, and commands from a machine that does not play Germany.
#include "viewscene.h"

#include "commands/deploycommands.h"
#include "commands/productioncommands.h"
#include "country/construction.h"
#include "country/country.h"
#include "country/deployment.h"
#include "defs/playertext.h"
#include "files/keywords.h"
#include "gui/icon.h"
#include "gui/listbox.h"
#include "gui/textbox.h"
#include "gui/window.h"
#include "map/building.h"
#include "map/province.h"
#include "militaryviews/sidemenudeploy.h"
#include "militaryviews/unitpanelentry.h"
#include "panels/topbar.h"
#include "units/subunit.h"
#include "units/unit.h"
#include "units/unitbase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class DeploySideMenu : public MilitaryViews::CViewScene
{
protected:
	CSideMenuDeploy& Menu() { return *dynamic_cast<CSideMenuDeploy*>(Screen().GetSideMenu(5)); }
	std::vector<CStandardlistboxItem*> Rows()
	{
		std::vector<CStandardlistboxItem*> rows;
		if (CGuiListbox* list = Menu().GetList())
			for (CStandardlistboxItem* row : list->GetItems())
				rows.push_back(row);
		return rows;
	}
	static CString Text(CStandardlistboxItem* row, const char* name)
	{
		CInstantTextBox* box = row->GetRowWindow() != nullptr ? row->GetRowWindow()->GetInstantTextBox(CString(name))
		                                                      : nullptr;
		return box != nullptr ? box->GetText() : CString("(none)");
	}
	CString Title()
	{
		auto* window = dynamic_cast<TWindow*>(Menu().GetWindow());
		return window->GetInstantTextBox(CString(CSideMenuDeploy::TITLE_NAME))->GetText();
	}
	void ClickRow(CStandardlistboxItem* row)
	{
		ASSERT_NE(row, nullptr);
		ASSERT_TRUE(row->IsShown());
		TButton* button = row->GetRowWindow()->GetButton(CString("select"));
		ASSERT_NE(button, nullptr);
		// In the middle of the row, clear of the counter.
		const std::pair<float, float> corner = button->GetSprite()->GetScreenCorner();
		const std::pair<int16_t, int16_t> size = button->GetSprite()->GetSize();
		const std::pair<int, int> point{static_cast<int>(corner.first) + size.first / 2,
		                                static_cast<int>(corner.second) + size.second / 2};
		Fixture().Mouse().MoveTo(point.first, point.second);
		Fixture().RunFrames(1);
		Fixture().Click(point);
	}

	// A unit of these brigades ordered through the production queue as the player orders
	// it (one brigade as a single unit, several as a division) and finished at once: it
	// waits in the deployment queue.
	CDeployment& Build(const std::vector<const char*>& types)
	{
		const int before = Germany().GetDeploymentQueue().GetSize();
		if (types.size() == 1)
			Screen().PostCommand(std::make_unique<CConstructSingleUnitCommand>(
			    Germany().GetTag(), Type(types[0]), -1, 1, std::vector<int>(), CID()));
		else
		{
			std::vector<const CSubUnitDefinition*> definitions;
			for (const char* key : types)
				definitions.push_back(&Type(key));
			Screen().PostCommand(std::make_unique<CConstructUnitCommand>(Germany().GetTag(), definitions, -1, 1,
			                                                             false, CCountryTag(), CID()));
		}
		Fixture().RunFrames(2);
		CConstruction* construction = Germany().GetConstructions().GetTailData();
		EXPECT_TRUE(construction != nullptr && construction->IsMilitary());
		construction->SetProgress(construction->GetDuration());
		EXPECT_TRUE(construction->CompleteOne());
		Germany().RemoveConstruction(construction);
		delete construction;
		EXPECT_EQ(Germany().GetDeploymentQueue().GetSize(), before + 1);
		return *Germany().GetDeploymentQueue().GetTailData();
	}
	// A finished nuclear reactor waiting for its province.
	CDeployment& BuildReactor()
	{
		const CBuilding* reactor = CBuildingDataBase::GetInstance().FindBuilding("nuclear_reactor");
		EXPECT_NE(reactor, nullptr);
		auto* deployment = new CBuildingDeployment(Germany().GetTag());
		deployment->AssignNewId();
		deployment->SetBuilding(reactor);
		Germany().AddDeployment(deployment);
		return *deployment;
	}
	// The units the target list should hold for the new unit, in order: command levels 0
	// to 7, each in Germany's unit order, where the entry may be placed and lent to no one.
	std::vector<CUnit*> ExpectedTargets(const CDeployment& deployment)
	{
		std::vector<CUnit*> targets;
		for (int level = 0; level < 8; ++level)
			for (CUnit* unit : Germany().GetUnits())
				if (unit->GetCommandLevel() == level && unit->GetLocationProvince() != nullptr &&
				    deployment.CanDeployIn(*unit->GetLocationProvince()) && unit->GetExpeditionaryOwner().IsNull() &&
				    IsDeploymentTarget(*deployment.GetUnit(), *unit))
					targets.push_back(unit);
		return targets;
	}
	std::vector<CUnit*> ListedTargets()
	{
		std::vector<CUnit*> units;
		for (CStandardlistboxItem* row : Rows())
		{
			auto* target = dynamic_cast<CDeploymentTargetEntry*>(row);
			units.push_back(target != nullptr ? target->GetTarget() : nullptr);
		}
		return units;
	}
	// The first shown target row whose unit passes the test.
	template <class Test>
	CDeploymentTargetEntry* TargetRow(Test test)
	{
		for (CStandardlistboxItem* row : Rows())
			if (auto* target = dynamic_cast<CDeploymentTargetEntry*>(row);
			    target != nullptr && target->IsShown() && target->GetTarget() != nullptr && test(*target->GetTarget()))
				return target;
		return nullptr;
	}
	void OpenFromTopBar()
	{
		ClickOn(Screen().GetTopBar()->GetWindow()->GetButton(CString("button_viewdeploy")));
		Fixture().RunFrames(1);
	}
};
}  // namespace

// The flow: a lone brigade and a reactor wait; "button_viewdeploy" opens the menu
// with both (the building without counters, the brigade with its tooltip); choosing the
// brigade enters deployment mode and lists land units with room for it, headquarters
// first; choosing a division posts one "deploy_unit" and shows the queue again; once the
// command ran the brigade is one of the division's, where the division stands.
TEST_F(DeploySideMenu, ANewBrigadeIsDeployedFromTheMenuIntoTheDivisionChosen)
{
	CDeployment& brigade = Build({"infantry_brigade"});
	CDeployment& reactor = BuildReactor();
	const CString brigadeName = brigade.GetName();
	CSubUnit* newBrigade = brigade.GetUnit()->GetHeadData();
	OpenFromTopBar();
	ASSERT_TRUE(Menu().IsVisible());
	EXPECT_EQ(Title(), PlayerText::Localise("DEPLOY_UNITS"));
	std::vector<CStandardlistboxItem*> rows = Rows();
	ASSERT_EQ(rows.size(), 2u);
	EXPECT_EQ(Text(rows[0], "name"), brigadeName);
	EXPECT_EQ(Text(rows[1], "name"), reactor.GetName());
	EXPECT_TRUE(rows[0]->GetRowWindow()->GetIcon(CString("counter_size"))->IsShown());
	EXPECT_EQ(rows[0]->GetRowWindow()->GetIcon(CString("counter_size"))->GetId(),
	          brigade.GetUnit()->GetEchelonSymbolIndex() + 1);
	for (const char* counter : {"counter_type", "counter_size"})
		EXPECT_FALSE(rows[1]->GetRowWindow()->GetIcon(CString(counter))->IsShown()) << counter;
	// Only this menu's rows answer tooltips: a land unit's brigades, none for a building.
	const CGuiObject* brigadeButton = rows[0]->GetRowWindow()->GetButton(CString("select"));
	ASSERT_TRUE(Menu().OwnsGuiObject(brigadeButton));
	EXPECT_EQ(Menu().GetTooltip(brigadeButton).text,
	          CString("\xA3infantry_brigade ") + newBrigade->GetName() + CString("\n"));
	EXPECT_TRUE(Menu().GetTooltip(rows[1]->GetRowWindow()->GetButton(CString("select"))).text.IsEmpty());
	EXPECT_FALSE(Menu().OwnsGuiObject(Menu().GetWindow()));

	ClickRow(rows[0]);
	EXPECT_TRUE(Screen().IsInDeploymentMode());
	ASSERT_TRUE(Menu().IsTargetMode());
	EXPECT_EQ(Title(), PlayerText::Localise("DEPLOY_SEL_TARGET"));
	const std::vector<CUnit*> targets = ListedTargets();
	EXPECT_EQ(targets, ExpectedTargets(brigade));
	ASSERT_GE(targets.size(), 2u);
	for (size_t at = 0; at < targets.size(); ++at)
	{
		EXPECT_TRUE(targets[at]->IsArmy()) << at;
		EXPECT_LT(targets[at]->GetSubUnitCount(), Germany().GetMaxBrigadesPerDivision()) << at;
		if (at > 0)
		{
			EXPECT_LE(targets[at - 1]->GetCommandLevel(), targets[at]->GetCommandLevel()) << at;
		}
	}
	EXPECT_EQ(Text(Rows()[0], "location"), targets[0]->GetLocationProvince()->GetSelectableName());

	CDeploymentTargetEntry* row = TargetRow([](const CUnit& unit) { return unit.GetCommandLevel() == CUnit::LEVEL_DIVISION; });
	ASSERT_NE(row, nullptr);
	CUnit* division = row->GetTarget();
	const int brigades = division->GetSubUnitCount();
	const int where = division->GetLocation();
	const CID brigadeId = brigade.GetId();
	ClickRow(row);
	Fixture().RunFrames(2);
	ASSERT_EQ(CountPosted(CDeployUnitCommand::GetTypeId()), 1);
	const std::string& posted = Screen().m_Texts.back();
	EXPECT_NE(posted.find("country=\"GER\""), std::string::npos) << posted;
	EXPECT_NE(posted.find("location=" + std::to_string(where)), std::string::npos) << posted;
	EXPECT_NE(posted.find("id=" + std::to_string(division->GetId().GetId())), std::string::npos) << posted;

	// Deployed: the brigade is the division's, in the division's province.
	EXPECT_EQ(FindObjectById(brigadeId), nullptr);
	ASSERT_EQ(division->GetSubUnitCount(), brigades + 1);
	EXPECT_EQ(division->GetTailData(), newBrigade);
	EXPECT_EQ(division->GetLocation(), where);
	EXPECT_FALSE(Screen().IsInDeploymentMode());
	// The queue again, with the reactor alone.
	EXPECT_FALSE(Menu().IsTargetMode());
	EXPECT_EQ(Title(), PlayerText::Localise("DEPLOY_UNITS"));
	rows = Rows();
	ASSERT_EQ(rows.size(), 1u);
	EXPECT_EQ(Text(rows[0], "name"), reactor.GetName());

	// Choosing a building enters deployment mode and keeps the queue list.
	ClickRow(rows[0]);
	EXPECT_TRUE(Screen().IsInDeploymentMode());
	EXPECT_FALSE(Menu().IsTargetMode());
	EXPECT_EQ(Rows(), rows);
	// "close" closes the menu and ends the mode.
	ClickOn(dynamic_cast<TWindow*>(Menu().GetWindow())->GetButton(CString("close")));
	EXPECT_FALSE(Menu().IsVisible());
	EXPECT_FALSE(Screen().IsSideMenuOpen());
	EXPECT_FALSE(Screen().IsInDeploymentMode());
}

// A division of three brigades lists the units it may be attached to, highest command
// first; deployed below a corps it stands in the corps' province, attached to it.
TEST_F(DeploySideMenu, ANewDivisionIsDeployedBelowTheCorpsChosen)
{
	CDeployment& deployment = Build({"infantry_brigade", "infantry_brigade", "infantry_brigade"});
	CUnit* division = deployment.GetUnit();
	ASSERT_EQ(division->GetSubUnitCount(), 3);
	Screen().ToggleSideMenu(5);
	Fixture().RunFrames(1);
	ClickRow(Rows().at(0));
	const std::vector<CUnit*> targets = ListedTargets();
	EXPECT_EQ(targets, ExpectedTargets(deployment));
	ASSERT_FALSE(targets.empty());
	for (CUnit* target : targets)
		EXPECT_TRUE(division->CanAttachTo(target)) << target->GetName().GetStdString();
	CDeploymentTargetEntry* row = TargetRow([](const CUnit& unit) { return unit.GetCommandLevel() == CUnit::LEVEL_CORPS; });
	ASSERT_NE(row, nullptr);
	CUnit* corps = row->GetTarget();
	ClickRow(row);
	Fixture().RunFrames(2);
	EXPECT_EQ(CountPosted(CDeployUnitCommand::GetTypeId()), 1);
	EXPECT_TRUE(Germany().GetDeploymentQueue().IsEmpty());
	EXPECT_EQ(division->GetParent(), corps);
	EXPECT_EQ(division->GetLocation(), corps->GetLocation());
	EXPECT_TRUE(Germany().GetUnits().Contains(division));
	// The queue is empty now: the menu closes by itself.
	EXPECT_FALSE(Menu().IsVisible());
	EXPECT_FALSE(Screen().IsSideMenuOpen());
}

// Who a new air or naval unit may join (the list's own rules, place and lender apart).
TEST_F(DeploySideMenu, AirAndNavalUnitsJoinOnlyTheirKindAndCarrierGroupsNoFullCarrier)
{
	CNavy& fleet = MakeUnit<CNavy>({"carrier"});
	auto* carrier = dynamic_cast<CShip*>(fleet.GetHeadData());
	ASSERT_NE(carrier, nullptr);
	ASSERT_EQ(carrier->GetDefinition().GetCarrierSize().GetRaw() / 1000, 2);
	CAir& embarked = MakeUnit<CAir>({"cag"});
	embarked.JoinBase(&carrier->GetCarrierBase());
	CAir& fighters = MakeUnit<CAir>({"interceptor"});
	CAir& empty = MakeUnit<CAir>({});
	CAir& newCag = MakeUnit<CAir>({"cag"});
	CAir& newFighters = MakeUnit<CAir>({"interceptor"});
	CNavy& newFleet = MakeUnit<CNavy>({"destroyer"});
	CArmy& army = MakeUnit<CArmy>({"infantry_brigade", "infantry_brigade"});
	const struct
	{
		const CUnit& m_Unit;
		const CUnit& m_Target;
		bool m_Joins;
		const char* m_Case;
	} cases[] = {
	    {newCag, embarked, true, "a carrier group onto a carrier with room"},
	    {newCag, fighters, true, "a carrier group to fighters"},
	    {newFighters, fighters, true, "fighters to fighters"},
	    {newFighters, embarked, false, "fighters never to a carrier group"},
	    {newFighters, empty, true, "fighters to an air unit without wings"},
	    {newFighters, fleet, false, "air to a fleet"},
	    {newFleet, fleet, true, "a fleet to a fleet"},
	    {newFleet, fighters, false, "a fleet to air"},
	    {newFleet, army, false, "a fleet to an army"},
	};
	for (const auto& c : cases)
		EXPECT_EQ(IsDeploymentTarget(c.m_Unit, c.m_Target), c.m_Joins) << c.m_Case;
	// A second wing fills the carrier: no new carrier group joins the group on it.
	CAir& second = MakeUnit<CAir>({"cag"});
	second.JoinBase(&carrier->GetCarrierBase());
	EXPECT_FALSE(IsDeploymentTarget(newCag, embarked));
	EXPECT_TRUE(IsDeploymentTarget(newCag, fighters));
}

// What vanishes, and the empty queue: opening with nothing waiting closes every menu in
// the first frame; a chosen entry gone before its targets are built returns to the queue
// in the same frame; a target that no longer takes the entry has the list built again;
// lent units are never listed; a target chosen after its entry went posts nothing.
TEST_F(DeploySideMenu, EmptyQueuesVanishedEntriesAndTargetsThatNoLongerFit)
{
	Screen().ToggleSideMenu(5);
	EXPECT_TRUE(Menu().IsVisible());
	Fixture().RunFrames(1);
	EXPECT_FALSE(Menu().IsVisible());
	EXPECT_FALSE(Screen().IsSideMenuOpen());

	CDeployment& first = Build({"infantry_brigade"});
	CDeployment& second = Build({"infantry_brigade"});
	Screen().ToggleSideMenu(5);
	Fixture().RunFrames(1);
	ASSERT_EQ(Rows().size(), 2u);
	// The first chosen, then placed elsewhere before the next frame builds its targets.
	dynamic_cast<CDeploymentEntry*>(Rows()[0])->Select();
	ASSERT_TRUE(Menu().IsTargetMode());
	const CID firstId = first.GetId();
	ASSERT_TRUE(CDeployment::DeployById(firstId, Germany().GetTag(), Germany().GetCapital()));
	Menu().Update();
	EXPECT_FALSE(Menu().IsTargetMode());
	ASSERT_EQ(Rows().size(), 1u);
	EXPECT_EQ(dynamic_cast<CDeploymentEntry*>(Rows()[0])->GetDeployment(), &second);

	// The second's targets: a division lent to Germany is not among them.
	CUnit* lent = nullptr;
	for (CUnit* unit : Germany().GetUnits())
		if (unit->GetCommandLevel() == CUnit::LEVEL_DIVISION && lent == nullptr)
			lent = unit;
	ASSERT_NE(lent, nullptr);
	lent->SetExpeditionaryOwner(CCountryDataBase::GetInstance().FindTag("ITA"));
	dynamic_cast<CDeploymentEntry*>(Rows()[0])->Select();
	Fixture().RunFrames(1);
	std::vector<CUnit*> targets = ListedTargets();
	ASSERT_FALSE(targets.empty());
	EXPECT_EQ(std::find(targets.begin(), targets.end(), lent), targets.end());
	lent->SetExpeditionaryOwner(CCountryTag());
	// A listed target moved out of the capital's area: its row's check builds the list
	// afresh, without it.
	CUnit* moved = targets.back();
	const int home = moved->GetLocation();
	int abroad = 0;
	for (int id = 1; abroad == 0 && CProvince::FindById(id) != nullptr; ++id)
		if (CProvince::FindById(id)->GetTemplate()->IsLand() && !second.CanDeployIn(*CProvince::FindById(id)))
			abroad = id;
	ASSERT_GT(abroad, 0);
	moved->SetLocation(abroad);
	Fixture().RunFrames(2);
	EXPECT_TRUE(Menu().IsTargetMode());
	targets = ListedTargets();
	EXPECT_EQ(std::find(targets.begin(), targets.end(), moved), targets.end());
	EXPECT_EQ(targets, ExpectedTargets(second));
	moved->SetLocation(home);
	// The entry placed elsewhere by the time a target is chosen: nothing posted, target
	// mode over.
	CDeploymentTargetEntry* row = TargetRow([](const CUnit&) { return true; });
	ASSERT_NE(row, nullptr);
	ASSERT_TRUE(CDeployment::DeployById(second.GetId(), Germany().GetTag(), Germany().GetCapital()));
	row->Select();
	EXPECT_EQ(CountPosted(CDeployUnitCommand::GetTypeId()), 0);
	EXPECT_FALSE(Menu().IsTargetMode());
}

// The commands that put a unit on the map act only for the machine that plays the
// country: stamped as sent by another machine they are refused and change nothing.
TEST_F(DeploySideMenu, CommandsFromAMachineThatDoesNotPlayGermanyAreRefused)
{
	CDeployment& deployment = Build({"infantry_brigade"});
	CUnit* target = nullptr;
	for (CUnit* unit : Germany().GetUnits())
		if (unit->GetCommandLevel() == CUnit::LEVEL_DIVISION && target == nullptr)
			target = unit;
	ASSERT_NE(target, nullptr);
	const int brigades = target->GetSubUnitCount();
	const int units = Germany().GetUnits().GetSize();

	auto deploy = std::make_unique<CDeployUnitCommand>(Germany().GetTag(), deployment.GetId(), target->GetId(),
	                                                   target->GetLocation());
	EXPECT_TRUE(deploy->IsValid());
	deploy->SetSenderMachine(7);
	EXPECT_FALSE(deploy->IsValid());
	auto create = std::make_unique<CCreateUnitCommand>(Germany().GetTag(), MakeNewId(), Germany().GetCapital(),
	                                                   CCreateUnitCommand::ARMY, false, -1);
	EXPECT_TRUE(create->IsValid());
	create->SetSenderMachine(7);
	EXPECT_FALSE(create->IsValid());
	Screen().PostCommand(std::move(deploy));
	Screen().PostCommand(std::move(create));
	Fixture().RunFrames(2);
	EXPECT_TRUE(Germany().GetDeploymentQueue().Contains(&deployment));
	EXPECT_EQ(target->GetSubUnitCount(), brigades);
	EXPECT_EQ(Germany().GetUnits().GetSize(), units);
}

// The deployable-units alert opens the menu in place of a country panel, and the screen
// takes the tooltip of a row from it.
TEST_F(DeploySideMenu, TheAlertOpensTheMenuAndTheScreenShowsItsRowsTooltips)
{
	CDeployment& deployment = Build({"infantry_brigade"});
	Screen().ShowCountryView(1);
	ASSERT_TRUE(Screen().IsCountryViewOpen());
	Screen().ShowAlert(CString("alert_deployable_units"));
	Fixture().RunFrames(1);
	EXPECT_FALSE(Screen().IsCountryViewOpen());
	ASSERT_TRUE(Menu().IsVisible());
	EXPECT_EQ(Screen().GetOpenSideMenu(), 5);
	ASSERT_EQ(Rows().size(), 1u);
	CGuiObject* button = Rows()[0]->GetRowWindow()->GetButton(CString("select"));
	const CString expected =
	    CString("\xA3infantry_brigade ") + deployment.GetUnit()->GetHeadData()->GetName() + CString("\n");
	EXPECT_EQ(Screen().GetTooltip(button).text, expected);
	// Another menu's rows give none.
	Screen().ToggleSideMenu(1);
	Fixture().RunFrames(1);
	EXPECT_FALSE(Menu().IsVisible());
	EXPECT_TRUE(Screen().GetTooltip(button).text.IsEmpty());
}

// An interface reload while the menu is open: shown again with the queue listed afresh,
// and its new "close" button works.
TEST_F(DeploySideMenu, AReloadKeepsTheMenuOpenWithItsQueueAndItsCloseButton)
{
	Build({"infantry_brigade"});
	Screen().ToggleSideMenu(5);
	Fixture().RunFrames(1);
	ASSERT_EQ(Rows().size(), 1u);
	const CString name = Text(Rows()[0], "name");
	ASSERT_TRUE(Menu().Reload());
	Fixture().RunFrames(1);
	ASSERT_TRUE(Menu().IsVisible());
	ASSERT_EQ(Rows().size(), 1u);
	EXPECT_EQ(Text(Rows()[0], "name"), name);
	ClickOn(dynamic_cast<TWindow*>(Menu().GetWindow())->GetButton(CString("close")));
	EXPECT_FALSE(Menu().IsVisible());
	EXPECT_FALSE(Screen().IsSideMenuOpen());
}
