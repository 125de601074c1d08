// The single unit panel's automation rows on the playing screen of the sample game (null
// device), with Germany's own computer player serving the player's automation: the box
// hands a headquarters to a local agent, which sets up the plan through commands, and
// takes it back; the rows a headquarters gets by its automation; the box's state and
// tooltip for the units below; the reorganisation box's command; the power bars and the
// wanted brigades.
#include "viewscene.h"

#include "ai/kyvai.h"
#include "aimilitary/aiunit.h"
#include "commands/plancommands.h"
#include "defs/playertext.h"
#include "gui/checkbox.h"
#include "gui/icon.h"
#include "gui/listbox.h"
#include "gui/textbox.h"
#include "gui/window.h"
#include "militaryviews/automationentry.h"
#include "militaryviews/singleunitpanel.h"
#include "technology/subunitdefinitions.h"
#include "units/unit.h"
#include "units/unitplan.h"

#include <string>
#include <algorithm>
#include <typeinfo>
#include <vector>

namespace
{
class Automation : public MilitaryViews::CViewScene
{
protected:
	void SetUp() override
	{
		UseTexts("unitplans.csv");
		MilitaryViews::CViewScene::SetUp();
		if (HasFatalFailure())
			return;
		// The player's own country AI, which a computer-less start does not make.
		m_pAI = std::make_unique<CKyvAI>(Germany().GetTag());
		m_pAI->SetComputerControlled(false);
		Germany().SetAI(m_pAI.get());
		// An army with a superior and a corps below it.
		for (CUnit* unit : Germany().GetUnits())
			if (unit->GetCommandLevel() == CUnit::LEVEL_ARMY && unit->GetParent() != nullptr && m_pArmy == nullptr)
				for (CUnit* child : unit->GetChildren())
					if (child->GetCommandLevel() == CUnit::LEVEL_CORPS)
					{
						m_pArmy = unit;
						m_pCorps = child;
						break;
					}
		ASSERT_NE(m_pArmy, nullptr);
		// The sample army's history hands it to the computer with an active plan: here it
		// starts in the player's hands.
		m_pArmy->GetPlan().SetActive(false);
	}
	void TearDown() override
	{
		if (m_pAI != nullptr)
			Germany().SetAI(nullptr);
		m_pAI.reset();
		MilitaryViews::CViewScene::TearDown();
		EndTexts();
	}

	CSingleUnitPanel& Panel() { return Screen().GetSingleUnitPanel(); }
	// The unit alone selected, and its panel's entry of the type (null when none).
	template <class T>
	T* Entry()
	{
		if (Panel().GetList() == nullptr)
			return nullptr;
		for (CStandardlistboxItem* item : Panel().GetList()->GetItems())
			if (auto* entry = dynamic_cast<T*>(item))
				return entry;
		return nullptr;
	}
	void Show(CUnit* unit)
	{
		Fixture().SelectOnly({unit});
		Fixture().RunFrames(1);
		ASSERT_TRUE(Panel().IsShown());
		ASSERT_EQ(Panel().GetUnit(), unit);
	}
	CCheckBox* Box(const char* name)
	{
		auto* entry = Entry<CObjectivesEntry>();
		return entry != nullptr ? entry->GetRowWindow()->GetCheckBox(CString(name)) : nullptr;
	}
	CString Text(CUnitViewBaseEntry& entry, const char* name)
	{
		CInstantTextBox* box = entry.GetRowWindow()->GetInstantTextBox(CString(name));
		return box != nullptr ? box->GetText() : CString("(no box)");
	}
	STooltip Tooltip(CUnitViewBaseEntry& entry, const char* gadget)
	{
		STooltip tooltip;
		TWindow* row = entry.GetRowWindow();
		const CString name(gadget);
		CGuiObject* object = row->GetCheckBox(name);
		if (object == nullptr)
			object = row->GetIcon(name);
		if (object == nullptr)
			object = row->GetInstantTextBox(name);
		EXPECT_NE(object, nullptr) << gadget;
		entry.GetTooltip(tooltip, object);
		return tooltip;
	}
	// A command's token text names a plan command or the AI's marks on a unit.
	static bool IsPlanCommand(const std::string& text)
	{
		for (const char* type : {"activate_unit_plan_command", "set_plan_", "unit_plan_command", "set_ai_param"})
			if (text.rfind(type, 0) == 0)
				return true;
		return false;
	}
	static int Frame(CUnitViewBaseEntry& entry, const char* icon)
	{
		return entry.GetRowWindow()->GetIcon(CString(icon))->GetId();
	}

	std::unique_ptr<CKyvAI> m_pAI;
	CUnit* m_pArmy = nullptr;
	CUnit* m_pCorps = nullptr;
};

// The box hands the army to a new top agent of the local AI, which activates the plan
// and gives it the stance of a country at peace, all through commands; the panel then
// shows the plan's rows and the map the army's plan. The corps below shows the box ticked
// and locked. Unticking removes the agent; its command switches the plan off.
TEST_F(Automation, TheBoxHandsTheArmyToALocalAgentAndTakesItBack)
{
	ASSERT_FALSE(m_pArmy->GetPlan().IsActive());
	Show(m_pArmy);
	ASSERT_NE(Box("automate_checkbox"), nullptr);
	EXPECT_FALSE(Box("automate_checkbox")->IsChecked());
	EXPECT_FALSE(Box("automate_checkbox")->IsDisabled());
	EXPECT_FALSE(Box("reorg_hq_checkbox")->IsShown());
	EXPECT_EQ(Entry<CPowerRatioEntry>(), nullptr);
	EXPECT_EQ(Text(*Entry<CObjectivesEntry>(), "objectives"), CString("No objectives"));
	ASSERT_FALSE(Screen().m_ShownPlans.empty());
	EXPECT_EQ(Screen().m_ShownPlans.back(), nullptr) << "the panel of a player's army clears the plan display";

	const size_t posted = Screen().m_Posted.size();
	ClickOn(Box("automate_checkbox"));
	Fixture().RunFrames(2);
	ASSERT_NE(m_pArmy->GetAIAgent(), nullptr);
	auto* agent = dynamic_cast<CAIUnit*>(m_pArmy->GetAIAgent());
	ASSERT_NE(agent, nullptr);
	EXPECT_EQ(agent->GetUnit(), m_pArmy);
	EXPECT_EQ(std::count(m_pAI->GetTopAgents().begin(), m_pAI->GetTopAgents().end(), agent), 1);
	// Everything reached the game as the agent's plan commands, through the screen's session.
	ASSERT_GT(Screen().m_Texts.size(), posted);
	for (size_t at = posted; at < Screen().m_Texts.size(); ++at)
		EXPECT_TRUE(IsPlanCommand(Screen().m_Texts[at])) << Screen().m_Texts[at];
	ASSERT_FALSE(agent->IsAtWar());
	EXPECT_TRUE(m_pArmy->GetPlan().IsActive());
	EXPECT_EQ(m_pArmy->GetPlan().GetStance(), CUnitPlan::STANCE_PREPARE);
	EXPECT_TRUE(agent->IsStanceSet());
	EXPECT_EQ(Screen().m_ShownPlans.back(), m_pArmy);

	// Rebuilt: the plan's rows follow the objectives row.
	ASSERT_NE(Entry<CPowerRatioEntry>(), nullptr);
	ASSERT_NE(Entry<CDesiredAssetsEntry>(), nullptr);
	std::vector<CStandardlistboxItem*> items(Panel().GetList()->GetItems().begin(), Panel().GetList()->GetItems().end());
	const auto at = [&](CStandardlistboxItem* item) { return std::find(items.begin(), items.end(), item) - items.begin(); };
	EXPECT_LT(at(Entry<CObjectivesEntry>()), at(Entry<CPowerRatioEntry>()));
	EXPECT_EQ(at(Entry<CPowerRatioEntry>()) + 1, at(Entry<CDesiredAssetsEntry>()));
	// Every row is in view, each under the one before it (the rows differ in height).
	int bottom = -1;
	for (CStandardlistboxItem* item : items)
	{
		EXPECT_TRUE(item->IsShown()) << typeid(*item).name();
		EXPECT_GE(item->GetPosition().second, bottom) << typeid(*item).name();
		bottom = item->GetPosition().second + item->GetSize().second;
	}
	EXPECT_TRUE(Box("automate_checkbox")->IsChecked());
	EXPECT_TRUE(Box("reorg_hq_checkbox")->IsShown());
	EXPECT_EQ(Tooltip(*Entry<CObjectivesEntry>(), "automate_checkbox").header, CString("The computer commands this unit."));

	// The corps below: ticked, locked, and so named.
	Show(m_pCorps);
	ASSERT_NE(Box("automate_checkbox"), nullptr);
	EXPECT_TRUE(Box("automate_checkbox")->IsChecked());
	EXPECT_TRUE(Box("automate_checkbox")->IsDisabled());
	EXPECT_NE(Entry<CPowerRatioEntry>(), nullptr) << "an automated corps shows its plan's figures";
	EXPECT_EQ(Tooltip(*Entry<CObjectivesEntry>(), "automate_checkbox").header, CString("The computer commands this unit."));
	EXPECT_EQ(Tooltip(*Entry<CObjectivesEntry>(), "automate_checkbox").text,
	          CString("Tick to let the computer plan for this headquarters and every unit below it, untick to take it back."));

	// Taken back on the army.
	Show(m_pArmy);
	ClickOn(Box("automate_checkbox"));
	Fixture().RunFrames(2);
	EXPECT_EQ(m_pArmy->GetAIAgent(), nullptr);
	EXPECT_TRUE(m_pAI->GetTopAgents().empty());
	EXPECT_FALSE(m_pArmy->GetPlan().IsActive());
	EXPECT_EQ(Screen().m_ShownPlans.back(), nullptr);
	EXPECT_EQ(Entry<CPowerRatioEntry>(), nullptr);
	EXPECT_FALSE(Box("automate_checkbox")->IsChecked());
	for (size_t at = posted; at < Screen().m_Texts.size(); ++at)
		EXPECT_TRUE(IsPlanCommand(Screen().m_Texts[at])) << Screen().m_Texts[at];
}

// A plan the player had set up keeps its stance when the agent takes it over.
TEST_F(Automation, TheNewAgentKeepsTheStanceOfThePlayersActivePlan)
{
	m_pArmy->GetPlan().SetActive(true);
	m_pArmy->GetPlan().SetStance(CUnitPlan::STANCE_ATTACK);
	Show(m_pArmy);
	ClickOn(Box("automate_checkbox"));
	Fixture().RunFrames(2);
	ASSERT_NE(m_pArmy->GetAIAgent(), nullptr);
	EXPECT_TRUE(m_pArmy->GetPlan().IsActive());
	EXPECT_EQ(m_pArmy->GetPlan().GetStance(), CUnitPlan::STANCE_ATTACK);
}

// Without an AI object the box changes nothing and shows the truth again at the next
// refresh; a division gets no automation row.
TEST_F(Automation, WithoutAnAIObjectOrForTheWrongUnitNothingChanges)
{
	Germany().SetAI(nullptr);
	Show(m_pArmy);
	ClickOn(Box("automate_checkbox"));
	Fixture().RunFrames(1);
	EXPECT_EQ(m_pArmy->GetAIAgent(), nullptr);
	EXPECT_FALSE(Box("automate_checkbox")->IsChecked());
	EXPECT_EQ(Entry<CPowerRatioEntry>(), nullptr);
	Germany().SetAI(m_pAI.get());

	CUnit* division = nullptr;
	for (CUnit* unit : m_pCorps->GetChildren())
		if (unit->GetCommandLevel() == CUnit::LEVEL_DIVISION)
			division = unit;
	ASSERT_NE(division, nullptr);
	Show(division);
	EXPECT_EQ(Entry<CObjectivesEntry>(), nullptr);
	EXPECT_FALSE(CObjectivesEntry::CanAutomate(*division));
}

// The reorganisation box posts the plan's activation with the flag turned over; once it
// has run, the box shows it.
TEST_F(Automation, TheReorganisationBoxPostsTheFlagTurnedOver)
{
	Show(m_pArmy);
	ClickOn(Box("automate_checkbox"));
	Fixture().RunFrames(2);
	ASSERT_TRUE(Box("reorg_hq_checkbox")->IsShown());
	ASSERT_FALSE(m_pArmy->GetPlan().IsHQReorgAllowed());
	const int type = CActivateUnitPlanCommand::GetTypeId();
	const int before = CountPosted(type);
	ClickOn(Box("reorg_hq_checkbox"));
	ASSERT_EQ(CountPosted(type), before + 1);
	EXPECT_NE(Screen().m_Texts.back().find("active=yes"), std::string::npos) << Screen().m_Texts.back();
	EXPECT_NE(Screen().m_Texts.back().find("allow_hq_reorg=yes"), std::string::npos) << Screen().m_Texts.back();
	Fixture().RunFrames(2);
	EXPECT_TRUE(m_pArmy->GetPlan().IsHQReorgAllowed());
	EXPECT_TRUE(Box("reorg_hq_checkbox")->IsChecked());
	EXPECT_EQ(Tooltip(*Entry<CObjectivesEntry>(), "reorg_hq_checkbox").header,
	          CString("The computer may reorganise the headquarters below this one."));
}

// The bars scale the stronger power to 100; below 0.100 both show their whole parts.
TEST_F(Automation, ThePowerBarsAndTheWantedBrigades)
{
	struct SCase
	{
		int64_t our, their;
		int ourBar, theirBar;
	};
	for (const SCase& c : {SCase{3000, 1500, 100, 50}, SCase{50, 20, 0, 0}, SCase{0, 0, 0, 0}, SCase{1500, 6000, 25, 100},
	                       SCase{5000000, 2500000, 100, 50}})
		EXPECT_EQ(CPowerRatioEntry::GetBarValues(c.our, c.their), std::make_pair(c.ourBar, c.theirBar))
		    << c.our << " " << c.their;

	m_pArmy->GetPlan().SetOurPower(CFixedPoint::FromRaw(3000));
	m_pArmy->GetPlan().SetTheirPower(CFixedPoint::FromRaw(1500));
	const int types = CSubUnitDataBase::GetInstance().GetCount();
	ASSERT_GE(types, 5);
	std::vector<int32_t> wants(static_cast<size_t>(types), 0);
	wants[1] = 2;
	wants[3] = 1;
	wants[4] = 3;
	m_pArmy->GetPlan().SetMin(wants);
	CPowerRatioEntry power(&Screen(), m_pArmy);
	EXPECT_EQ(Frame(power, "our_power_value"), 101);
	EXPECT_EQ(Frame(power, "enemy_power_value"), 51);
	EXPECT_EQ(Tooltip(power, "our_power_value").header, CString("Our power: 3.0"));
	EXPECT_EQ(Tooltip(power, "enemy_power_value").header, CString("Enemy power: 1.5"));

	CDesiredAssetsEntry desired(&Screen(), m_pArmy);
	desired.Refresh();
	const CSubUnitDataBase& db = CSubUnitDataBase::GetInstance();
	const auto item = [&](int count, int index) {
		return CString(std::to_string(count).c_str()) + " \xa7W\xa3" + db.Get(index).GetKey() + "\xa7" "b";
	};
	EXPECT_EQ(Text(desired, "desired"), CString("We need: ") + item(2, 1) + ", " + item(1, 3) + ", " + item(3, 4));
	EXPECT_EQ(Tooltip(desired, "desired").header,
	          CString("The brigades the plan still wants:\n2 ") + db.Get(1).GetName() + "\n1 " + db.Get(3).GetName() +
	              "\n3 " + db.Get(4).GetName() + "\n");
	// A vector of the wrong length wants nothing.
	wants.pop_back();
	m_pArmy->GetPlan().SetMin(wants);
	desired.Refresh();
	EXPECT_EQ(Text(desired, "desired"), CString("We need ") + PlayerText::Localise("TRADE_NOTHING"));
	EXPECT_EQ(Tooltip(desired, "desired").header, CString("The brigades the plan still wants:\n"));
}
}  // namespace
