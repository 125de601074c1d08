// The single unit panel's command buttons on the playing screen of the sample game (null
// device), with the game state checked after the posted commands ran: which buttons a unit
// shows and may use, a new unit split off and attached below the unit's superior, the
// disband question whose Agree removes the unit, a new headquarters above a division, the
// attachment panel's candidates and its assign; and the block of the units a fleet
// carries, with an army landed again through its unload button.
#include "viewscene.h"

#include "commands/deploycommands.h"
#include "commands/hierarchycommands.h"
#include "commands/transportcommands.h"
#include "commands/unitcommands.h"
#include "defs/playertext.h"
#include "gui/button.h"
#include "gui/checkbox.h"
#include "gui/listbox.h"
#include "gui/textbox.h"
#include "gui/window.h"
#include "map/port.h"
#include "map/province.h"
#include "militaryviews/loadedunitentry.h"
#include "militaryviews/singleunitbuttons.h"
#include "militaryviews/singleunitpanel.h"
#include "militaryviews/unitattachmentpanel.h"
#include "units/unit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
class UnitButtons : public MilitaryViews::CViewScene
{
protected:
	// The buttons' texts, before the screen starts; Germany's theatre, one of its armies
	// and a corps of that army.
	void SetUp() override
	{
		UseTexts("unitbuttons.csv");
		MilitaryViews::CViewScene::SetUp();
		if (HasFatalFailure())
			return;
		m_pTheatre = GermanTheatre();
		ASSERT_NE(m_pTheatre, nullptr);
		for (CUnit* child : m_pTheatre->GetChildren())
			if (child->GetCommandLevel() == CUnit::LEVEL_ARMY && m_pArmy == nullptr)
				m_pArmy = child;
		ASSERT_NE(m_pArmy, nullptr);
		for (CUnit* child : m_pArmy->GetChildren())
			if (child->GetCommandLevel() == CUnit::LEVEL_CORPS && m_pCorps == nullptr)
				m_pCorps = child;
		ASSERT_NE(m_pCorps, nullptr);
	}
	void TearDown() override
	{
		MilitaryViews::CViewScene::TearDown();
		EndTexts();
	}
	// The unit alone selected, its panel shown.
	CSingleUnitPanel& ShowPanel(CUnit& unit)
	{
		Fixture().SelectOnly({&unit});
		Fixture().RunFrames(1);
		CSingleUnitPanel& panel = Screen().GetSingleUnitPanel();
		EXPECT_TRUE(panel.IsShown());
		EXPECT_EQ(panel.GetUnit(), &unit);
		return panel;
	}
	template <class TEntry>
	TEntry* FindEntry()
	{
		CGuiListbox* list = Screen().GetSingleUnitPanel().GetList();
		if (list != nullptr)
			for (CGuiListbox::CItem* item : list->GetItems())
				if (auto* entry = dynamic_cast<TEntry*>(item))
					return entry;
		return nullptr;
	}
	CSingleUnitButtons& Buttons()
	{
		CSingleUnitButtons* buttons = FindEntry<CSingleUnitButtons>();
		EXPECT_NE(buttons, nullptr);
		return *buttons;
	}
	TButton* Button(const char* name) { return Buttons().GetRowWindow()->GetButton(CString(name)); }
	// "shown", "enabled" or "hidden".
	std::string State(const char* name)
	{
		const TButton* button = Button(name);
		if (button == nullptr)
			return "missing";
		return !button->IsShown() ? "hidden" : button->IsDisabled() ? "disabled" : "enabled";
	}
	CUnit& NewDivision(int brigades)
	{
		std::vector<const char*> types(static_cast<size_t>(brigades), "infantry_brigade");
		return MakeUnit<CArmy>(types);
	}
	static CString Text(const char* key) { return PlayerText::Localise(key); }
	CString TooltipOf(const char* name)
	{
		STooltip tooltip;
		Buttons().GetTooltip(tooltip, Button(name));
		return tooltip.header;
	}

	CUnit* m_pTheatre = nullptr;
	CUnit* m_pArmy = nullptr;
	CUnit* m_pCorps = nullptr;
};

// Which buttons a unit shows and may use: the create button of its level, enabled only with
// a free level between the unit and its superior; attach for a unit at the top of its chain,
// detach below a superior; no level or load buttons for a fleet; the split button only for
// a division of more than two brigades with its leader (one without), one object selected.
TEST_F(UnitButtons, TheButtonsFollowTheUnitsPlaceInTheChainOfCommand)
{
	CUnit& division = NewDivision(3);
	division.AttachTo(m_pCorps);
	ShowPanel(division);
	EXPECT_EQ(State("create_corps"), "disabled");
	for (const char* other : {"create_army", "create_armygroup", "create_theatre", "edit_theatre"})
		EXPECT_EQ(State(other), "hidden") << other;
	EXPECT_EQ(State("attach_button"), "hidden");
	EXPECT_EQ(State("detach_button"), "enabled");
	EXPECT_EQ(State("newunitbutton"), "enabled");
	EXPECT_EQ(State("disbandbutton"), "enabled");
	EXPECT_EQ(State("unload_button"), "hidden");
	EXPECT_EQ(State("load_button"), "disabled");  // Berlin has no naval base
	EXPECT_EQ(TooltipOf("load_button"), Text("UW_LOAD_NO_FLEET_FOUND"));
	EXPECT_EQ(TooltipOf("detach_button"), Text("UW_DETACH"));

	// Directly below the army, a corps fits between them.
	division.AttachTo(m_pArmy);
	Fixture().RunFrames(1);
	EXPECT_EQ(State("create_corps"), "enabled");

	// At the top: attach, enabled since Germany has headquarters that take a division.
	division.AttachTo(nullptr);
	Fixture().RunFrames(1);
	EXPECT_EQ(State("attach_button"), "enabled");
	EXPECT_EQ(State("detach_button"), "hidden");
	EXPECT_EQ(TooltipOf("attach_button"), Text("UW_ATTACH"));

	// Two objects selected: no split.
	CUnit& other = NewDivision(1);
	Fixture().SelectOnly({&division, &other});
	{
		CSingleUnitButtons buttons(&Screen(), &division);
		EXPECT_TRUE(buttons.GetRowWindow()->GetButton(CString("newunitbutton"))->IsDisabled());
	}

	// One brigade: no split.
	ShowPanel(other);
	EXPECT_EQ(State("newunitbutton"), "disabled");

	// A fleet: none of the level or load buttons.
	CUnit* fleet = nullptr;
	for (CUnit* unit : Germany().GetUnits())
		if (unit->IsNavy() && fleet == nullptr)
			fleet = unit;
	ASSERT_NE(fleet, nullptr);
	ShowPanel(*fleet);
	for (const char* name : {"create_corps", "create_army", "create_armygroup", "create_theatre", "edit_theatre",
	                         "load_button", "unload_button", "load_plane_button", "unload_plane_button"})
		EXPECT_EQ(State(name), "hidden") << name;
	EXPECT_NE(FindEntry<CWindowForLoadedUnitsEntry>(), nullptr);
}

// The split button posts one "create_unit" for an army at the unit's place without a base;
// a second click while it waits is ignored. Once the new unit exists the next refresh
// selects it and posts "attach_unit" below the shown unit's superior, which then takes it.
TEST_F(UnitButtons, ANewUnitIsCreatedSelectedAndAttachedBelowTheSuperior)
{
	CUnit& division = NewDivision(3);
	division.AttachTo(m_pCorps);
	ShowPanel(division);
	ASSERT_EQ(State("newunitbutton"), "enabled");
	const std::vector<CUnit*> before(Germany().GetUnits().begin(), Germany().GetUnits().end());
	ClickOn(Button("newunitbutton"));
	ClickOn(Button("newunitbutton"));
	ASSERT_EQ(CountPosted(CCreateUnitCommand::GetTypeId()), 1);
	const auto posted = std::find_if(Screen().m_Texts.begin(), Screen().m_Texts.end(),
	                                 [](const std::string& text) { return text.rfind("create_unit", 0) == 0; });
	ASSERT_NE(posted, Screen().m_Texts.end());
	EXPECT_NE(posted->find("type=0"), std::string::npos) << *posted;
	EXPECT_NE(posted->find("base=-1"), std::string::npos) << *posted;

	Fixture().RunFrames(2);
	CUnit* created = nullptr;
	for (CUnit* unit : Germany().GetUnits())
		if (std::find(before.begin(), before.end(), unit) == before.end())
			created = unit;
	ASSERT_NE(created, nullptr);
	EXPECT_TRUE(Screen().IsSelected(created));
	EXPECT_EQ(CountPosted(CAttachUnitCommand::GetTypeId()), 1);
	EXPECT_EQ(created->GetParent(), m_pCorps);
	EXPECT_EQ(created->GetLocation(), division.GetLocation());
}

// "disbandbutton" asks first ("DefaultConfirm", titled "CONFIRM_DISBAND_TITLE", the unit's
// name in the text); declining posts nothing; Agree posts one "disband_unit" and the unit
// is gone once it ran. A question for a unit that is gone ends by itself.
TEST_F(UnitButtons, DisbandAsksFirstAndAgreeRemovesTheUnit)
{
	CUnit& division = NewDivision(2);
	division.SetName(CString("Division Probe"));
	const CID id = division.GetId();
	ShowPanel(division);
	const auto question = [&]() -> CConfirmDisband* {
		for (CUpdateable* updateable : Screen().GetUpdateables())
			if (auto* found = dynamic_cast<CConfirmDisband*>(updateable))
				return found;
		return nullptr;
	};
	ClickOn(Button("disbandbutton"));
	CConfirmDisband* dialog = question();
	ASSERT_NE(dialog, nullptr);
	EXPECT_EQ(dialog->GetTitle(), CString("Disband the unit?"));
	EXPECT_EQ(dialog->GetDescription(), CString("Do you really want to disband Division Probe?"));
	ASSERT_NE(dialog->GetWindow(), nullptr);
	ClickOn(dialog->GetWindow()->GetButton(CString("DeclineButton")));
	Fixture().RunFrames(1);
	EXPECT_EQ(question(), nullptr);
	EXPECT_EQ(CountPosted(CDisbandCommand::GetTypeId()), 0);

	ClickOn(Button("disbandbutton"));
	dialog = question();
	ASSERT_NE(dialog, nullptr);
	ClickOn(dialog->GetAgreeButton());
	Fixture().RunFrames(2);
	EXPECT_EQ(CountPosted(CDisbandCommand::GetTypeId()), 1);
	EXPECT_EQ(FindObjectById(id), nullptr);
	EXPECT_EQ(question(), nullptr);
	EXPECT_FALSE(Screen().GetSingleUnitPanel().IsShown());

	// The unit gone while its question stands: the question goes, nothing posted.
	CUnit& second = NewDivision(2);
	ShowPanel(second);
	ClickOn(Button("disbandbutton"));
	ASSERT_NE(question(), nullptr);
	Screen().PostCommand(std::make_unique<CDisbandCommand>(&second));
	Fixture().RunFrames(2);
	EXPECT_EQ(question(), nullptr);
	EXPECT_EQ(CountPosted(CDisbandCommand::GetTypeId()), 2);
}

// "create_corps" on a division directly below an army posts "create_higher": a new corps
// stands between them, at the division's place, with the division attached below it.
TEST_F(UnitButtons, CreateHigherMakesAHeadquartersAndAttachesTheUnit)
{
	CUnit& division = NewDivision(2);
	division.AttachTo(m_pArmy);
	ShowPanel(division);
	ASSERT_EQ(State("create_corps"), "enabled");
	EXPECT_EQ(TooltipOf("create_corps"), Text("UW_CREATE_CORPS"));
	ClickOn(Button("create_corps"));
	EXPECT_EQ(CountPosted(CCreateHigherCommand::GetTypeId()), 1);
	Fixture().RunFrames(2);
	CUnit* corps = division.GetParent();
	ASSERT_NE(corps, nullptr);
	EXPECT_NE(corps, m_pArmy);
	EXPECT_EQ(corps->GetCommandLevel(), CUnit::LEVEL_CORPS);
	EXPECT_EQ(corps->GetParent(), m_pArmy);
	EXPECT_EQ(corps->GetLocation(), division.GetLocation());
	// The panel was rebuilt for the new superior; the division now has no free level above.
	EXPECT_EQ(State("create_corps"), "disabled");
}

// The attach button opens the attachment panel: every German headquarters that takes the
// division, lower levels first and the farthest first within a level, each with its place
// and distance; "assign" on a row posts "attach_unit" and hides the panel, and the
// division stands below that headquarters once it ran.
TEST_F(UnitButtons, TheAttachmentPanelListsTheHeadquartersAndAttachesTheUnit)
{
	CUnit& division = NewDivision(2);
	ShowPanel(division);
	ClickOn(Button("attach_button"));
	CUnitAttachmentPanel* panel = Buttons().GetAttachmentPanel();
	ASSERT_NE(panel, nullptr);
	EXPECT_TRUE(panel->IsShown());
	const std::vector<CUnit*> candidates = CUnitAttachmentPanel::CollectCandidates(division);
	ASSERT_FALSE(candidates.empty());
	ASSERT_EQ(panel->GetList()->GetItemCount(), static_cast<int>(candidates.size()));
	for (size_t index = 0; index < candidates.size(); ++index)
	{
		EXPECT_TRUE(division.CanAttachTo(candidates[index]));
		if (index > 0)
		{
			EXPECT_LE(candidates[index - 1]->GetCommandLevel(), candidates[index]->GetCommandLevel());
		}
	}
	for (CUnit* unit : Germany().GetUnits())
		if (unit != &division && division.CanAttachTo(unit))
		{
			EXPECT_NE(std::find(candidates.begin(), candidates.end(), unit), candidates.end()) << unit->GetName();
		}
	EXPECT_TRUE(std::find(candidates.begin(), candidates.end(), m_pTheatre) != candidates.end());

	auto* first = dynamic_cast<CUnitAttachmentEntry*>(panel->GetList()->GetItems().GetHeadData());
	ASSERT_NE(first, nullptr);
	CUnit* target = candidates.front();
	EXPECT_EQ(first->GetCandidateId(), target->GetId());
	EXPECT_EQ(first->GetRowWindow()->GetInstantTextBox(CString("location"))->GetText(),
	          CUnitAttachmentEntry::LocationText(*target, division));
	const std::string location = CUnitAttachmentEntry::LocationText(*target, division).GetStdString();
	const int distance = target->GetLocationProvince()->GetDistanceTo(*division.GetLocationProvince());
	EXPECT_EQ(location, target->GetLocationProvince()->GetSelectableName().GetStdString() + " (" +
	                        std::to_string(distance) + "km)");

	ClickOn(first->GetRowWindow()->GetButton(CString("assign")));
	EXPECT_FALSE(panel->IsShown());
	EXPECT_EQ(CountPosted(CAttachUnitCommand::GetTypeId()), 1);
	Fixture().RunFrames(2);
	EXPECT_EQ(division.GetParent(), target);
	// Below a superior now: the panel was rebuilt with detach in place of attach.
	EXPECT_EQ(State("attach_button"), "hidden");
	EXPECT_EQ(State("detach_button"), "enabled");
}

// The candidates' order with the non-strict insertion: for a division, lower levels first
// and, within a level, the farthest first; a fleet is offered headquarters, higher first.
TEST_F(UnitButtons, TheAttachmentCandidatesAreOrderedByLevelThenDistance)
{
	CUnit& division = NewDivision(1);
	const std::vector<CUnit*> forDivision = CUnitAttachmentPanel::CollectCandidates(division);
	for (size_t index = 1; index < forDivision.size(); ++index)
	{
		const CUnit& before = *forDivision[index - 1];
		const CUnit& after = *forDivision[index];
		if (before.GetCommandLevel() == after.GetCommandLevel())
		{
			EXPECT_GE(before.GetLocationProvince()->GetDistanceTo(*division.GetLocationProvince()),
			          after.GetLocationProvince()->GetDistanceTo(*division.GetLocationProvince()));
		}
	}
	CUnit& fleet = MakeUnit<CNavy>({});
	const std::vector<CUnit*> forFleet = CUnitAttachmentPanel::CollectCandidates(fleet);
	ASSERT_FALSE(forFleet.empty());
	for (const CUnit* candidate : forFleet)
		EXPECT_LE(candidate->GetCommandLevel(), CUnit::LEVEL_CORPS) << candidate->GetName();
	EXPECT_GE(forFleet.front()->GetCommandLevel(), forFleet.back()->GetCommandLevel());
}

// A fleet in port with an army aboard: its block heads with the free and the whole
// capacity and lists the army; the army's own panel shows "unload_button", whose click
// posts "unload_unit", and the army stands ashore once it ran.
TEST_F(UnitButtons, AFleetListsTheArmyItCarriesAndTheArmyLandsThroughItsButton)
{
	CUnit* fleet = nullptr;
	for (CUnit* unit : Germany().GetUnits())
		if (unit->IsNavy() && unit->GetWholeTransportCapability() > 0 && fleet == nullptr)
			fleet = unit;
	ASSERT_NE(fleet, nullptr);
	CProvince* port = fleet->GetLocationProvince();
	ASSERT_TRUE(port != nullptr && port->GetPort() != nullptr);
	CUnit& army = NewDivision(1);
	army.SetLocation(port);
	ShowPanel(army);
	CUnit* found = CSingleUnitButtons::FindTransportFleet(army);
	ASSERT_NE(found, nullptr);
	EXPECT_EQ(State("load_button"), "enabled");
	ClickOn(Button("load_button"));
	EXPECT_EQ(CountPosted(CLoadArmyCommand::GetTypeId()), 1);
	Fixture().RunFrames(2);
	ASSERT_TRUE(army.IsCarriedByNavy());
	CUnit* carrier = army.GetCarryingNavy();

	ShowPanel(*carrier);
	CWindowForLoadedUnitsEntry* block = FindEntry<CWindowForLoadedUnitsEntry>();
	ASSERT_NE(block, nullptr);
	ASSERT_GE(block->GetList()->GetItemCount(), 1);
	auto* row = dynamic_cast<CLoadedUnitEntry*>(block->GetList()->GetItems().GetHeadData());
	ASSERT_NE(row, nullptr);
	EXPECT_EQ(row->GetReference().m_Id, army.GetId());
	const int capability = carrier->GetWholeTransportCapability();
	const int free = capability - army.GetWholeTransportWeight();
	EXPECT_EQ(CWindowForLoadedUnitsEntry::CapacityText(*carrier),
	          CString((std::to_string(free) + " (" + std::to_string(capability) + ")").c_str()));
	EXPECT_EQ(block->GetRowWindow()->GetInstantTextBox(CString("header"))->GetText(),
	          CString(("Load capacity: " + std::to_string(free) + " (" + std::to_string(capability) + ")").c_str()));
	EXPECT_FALSE(block->GetRowWindow()->GetButton(CString("select_land"))->IsDisabled());

	ShowPanel(army);
	EXPECT_EQ(State("unload_button"), "enabled");
	EXPECT_EQ(State("load_button"), "hidden");
	EXPECT_EQ(State("disbandbutton"), "disabled");
	EXPECT_EQ(State("load_plane_button"), "hidden");
	ClickOn(Button("unload_button"));
	EXPECT_EQ(CountPosted(CUnloadArmyCommand::GetTypeId()), 1);
	Fixture().RunFrames(2);
	EXPECT_FALSE(army.IsCarriedByNavy());
}
}  // namespace
