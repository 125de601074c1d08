// The texts of units and sub-units on the sample game of data/, as Germany: the command
// levels' names, what a division is doing in one line, its plan's objectives, the
// shattering tooltip and the organisation regain figure, the map tooltip of a stack at
// every intel level, and a brigade's and a ship's info text, tooltip and component lines.

#include "../../common/memorysource.h"
#include "../gamestate/samplegame.h"
#include "../gamestate/samplegermany.h"
#include "unittestkit.h"
#include "combat/combat.h"
#include "country/country.h"
#include "country/countrytag.h"
#include "country/historicalmodel.h"
#include "defs/settings.h"
#include "map/province.h"
#include "technology/subunitdefinitions.h"
#include "technology/technology.h"
#include "text/localisedtext.h"
#include "text/textdatabase.h"
#include "units/leader.h"
#include "units/objective.h"
#include "units/subunit.h"
#include "units/unit.h"
#include "units/unittexts.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace
{
constexpr int BERLIN = 14;

const char* const DIVISIONS = R"(
division = {
	name = "Textdivision"
	location = 14
	regiment = { type = infantry_brigade name = "1. Regiment" builder = GER strength = 3.000 highest = 3.000
	             organisation = 25.500 experience = 4.250 infantry_weapons = { 2 0 } infantry_support = { 1 0 } }
	regiment = { type = infantry_brigade name = "2. Regiment" builder = GER strength = 1.650 highest = 3.000
	             infantry_weapons = { 3 0.250 } infantry_support = { 1 0 } }
}
division = {
	name = "Panzertext"
	location = 14
	regiment = { type = armor_brigade name = "3. Panzer" builder = GER }
}
}
)";

using SampleGame::Germany;

CString Loc(const char* key)
{
	return CLocalisedText(CString(key)).Format(CSettings::GetTextSettings());
}

std::string Name(int province)
{
	return CProvince::FindById(province)->GetSelectableName().GetStdString();
}

// A land neighbour of Berlin.
int Neighbour()
{
	for (const SAdjacency& step : CProvince::FindById(BERLIN)->GetTemplate()->GetAdjacencies())
		if (const CProvince* next = CProvince::FindById(step.province);
		    next != nullptr && next->GetTemplate() != nullptr && next->GetTemplate()->IsLand())
			return step.province;
	return 0;
}

class UnitTextsInGame : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		// The texts of units and orders and the plain words, in English.
		std::string texts;
		for (const char* file : {"/localisation/unittexts.csv", "/localisation/orders.csv", "/localisation/core.csv"})
		{
			std::ifstream csv(std::string(ZORV_DATA) + file, std::ios::binary);
			texts.append(std::istreambuf_iterator<char>(csv), std::istreambuf_iterator<char>());
		}
		CreateTextDatabase(CString(texts.c_str()), LANGUAGE_ENGLISH);
		s_pFolder = new CTempFolder("zorv-unit-texts");
		s_pGame = new SampleGame::CSampleGame(SampleGame::CopyData(*s_pFolder));
		if (StartNewGame(CString("GER"), SampleGame::MACHINE).IsNull())
			return;
		CMemorySource block(DIVISIONS);
		Germany().ReadBlock(block.Reader());
	}
	static void TearDownTestSuite()
	{
		delete s_pGame;
		delete s_pFolder;
		s_pGame = nullptr;
		s_pFolder = nullptr;
		SetTextDatabase(new CTextDatabase());
	}
	void SetUp() override
	{
		m_pDivision = SampleGame::FindGermanUnit("Textdivision");
		m_pArmour = SampleGame::FindGermanUnit("Panzertext");
		ASSERT_NE(m_pDivision, nullptr);
		ASSERT_NE(m_pArmour, nullptr);
		ASSERT_EQ(m_pDivision->GetSubUnitCount(), 2);
	}
	CSubUnit& Brigade(int index)
	{
		CList<CSubUnit*>::CNode* node = m_pDivision->GetHead();
		for (int i = 0; i < index; ++i)
			node = node->GetNext();
		return *node->GetData();
	}

	static CTempFolder* s_pFolder;
	static SampleGame::CSampleGame* s_pGame;
	CUnit* m_pDivision = nullptr;
	CUnit* m_pArmour = nullptr;
};
CTempFolder* UnitTextsInGame::s_pFolder = nullptr;
SampleGame::CSampleGame* UnitTextsInGame::s_pGame = nullptr;
}  // namespace

TEST_F(UnitTextsInGame, CommandLevelsHaveTheirNamesAndDescriptions)
{
	const char* const names[] = {"Theatre", "Army Group", "Army", "Corps", "Division", "Fleet", "Air Group"};
	for (int level = 0; level < 7; ++level)
	{
		EXPECT_EQ(GetCommandLevelName(level).GetStdString(), names[level]);
		EXPECT_FALSE(GetCommandLevelDescription(level).IsEmpty());
		EXPECT_NE(GetCommandLevelDescription(level), GetCommandLevelName(level));
	}
	for (int level : {-1, 7, 12})
	{
		EXPECT_EQ(GetCommandLevelName(level), Loc("NONE"));
		EXPECT_EQ(GetCommandLevelDescription(level), Loc("NONE"));
	}
}

TEST_F(UnitTextsInGame, TheOrderLineTakesTheFirstStateThatHolds)
{
	CUnit& unit = *m_pDivision;
	const int next = Neighbour();
	ASSERT_NE(next, 0);
	CCombat fight(CCombat::LAND, BERLIN);
	struct SCase
	{
		bool path;
		bool retreating;
		bool combat;
		int supplies;  // raw ratio
		std::string text;
	};
	const std::string to = Name(next);
	const std::string none = Loc("NO_ORDERS").GetStdString();
	const SCase cases[] = {
	    {false, false, false, 1000, none},
	    {true, false, false, 1000, "Moving to " + to},
	    {true, true, false, 1000, "Retreating to " + to},
	    {true, true, true, 1000, "Retreating to " + to},
	    {true, false, true, 1000, "Attacking " + to},
	    {false, false, true, 1000, "Defending " + Name(BERLIN)},
	    {false, false, false, 0, "Out of supplies"},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.text);
		CList<int> path;
		if (c.path)
			path.AddTail(next);
		unit.AddMovement(path, true);
		unit.SetRetreating(c.retreating);
		if (c.combat)
			unit.AddCombat(&fight);
		unit.SetSuppliesRatio(CFixedPoint::FromRaw(c.supplies));
		EXPECT_EQ(unit.GetOrderInfoText().GetStdString(), c.text);
		unit.RemoveCombat(&fight);
		unit.CancelMovement(false);
		unit.SetRetreating(false);
	}
	unit.SetSuppliesRatio(CFixedPoint(1));
	// Out of fuel before out of supplies; a brigade without a fuel need is never short of it.
	m_pArmour->SetFuelRatio(CFixedPoint());
	m_pArmour->SetSuppliesRatio(CFixedPoint());
	EXPECT_EQ(m_pArmour->GetOrderInfoText().GetStdString(), "Out of fuel");
	m_pArmour->SetFuelRatio(CFixedPoint(1));
	m_pArmour->SetSuppliesRatio(CFixedPoint(1));
	unit.SetFuelRatio(CFixedPoint());
	EXPECT_EQ(unit.GetOrderInfoText().GetStdString(), none);
	unit.SetFuelRatio(CFixedPoint(1));
	// Below the strength it needs to push on (half of its best, for an army of no country
	// and no leader), an army recovers; at full strength and without supplies it has no
	// orders when its brigades need none.
	CArmy worn;
	UnitTestKit::AddSubUnit(worn, CFixedPoint(1), CFixedPoint(3), CFixedPoint(3));
	EXPECT_EQ(worn.GetOrderInfoText().GetStdString(), "Recovering its strength");
	CArmy fed;
	UnitTestKit::AddSubUnit(fed, CFixedPoint(3), CFixedPoint(3));
	fed.SetSuppliesRatio(CFixedPoint());
	EXPECT_EQ(fed.GetOrderInfoText().GetStdString(), none);
	// A fleet or an air group without an order has none, whatever its state.
	CNavy fleet;
	fleet.SetRetreating(true);
	fleet.SetSuppliesRatio(CFixedPoint());
	EXPECT_EQ(fleet.GetOrderInfoText().GetStdString(), none);
}

TEST_F(UnitTextsInGame, PlanObjectivesAreListedOrSummedUpByTheMostValuable)
{
	CUnit& unit = *m_pDivision;
	EXPECT_TRUE(unit.GetPlanProvinceNames().IsEmpty());
	EXPECT_TRUE(unit.GetPlanObjectiveText().IsEmpty());
	// Berlin (the capital, with its points) among four others.
	const int ids[] = {2, 3, BERLIN, 5, 6};
	auto objectives = [&](int count) {
		CList<CObjective> list;
		for (int i = 0; i < count; ++i)
			list.AddTail(CObjective(ids[i], 1, false, 0));
		CUnitPlan plan;
		plan.SetActive(true);
		plan.SetObjectives(list);
		unit.SetPlan(plan);
	};
	objectives(1);
	EXPECT_EQ(unit.GetPlanObjectiveText().GetStdString(), Name(2));
	objectives(2);
	EXPECT_EQ(unit.GetPlanObjectiveText().GetStdString(), Name(2) + " & " + Name(3));
	EXPECT_EQ(unit.GetPlanProvinceNames().GetStdString(), Name(2) + ", " + Name(3));
	objectives(3);
	EXPECT_EQ(unit.GetPlanObjectiveText().GetStdString(), Name(2) + ", " + Name(3) + " & " + Name(BERLIN));
	// Of four or more, the one with the most victory points; the first of equals.
	const int points = CProvince::FindById(5)->GetPoints();
	CProvince::FindById(5)->SetPoints(points + 1000);
	objectives(5);
	EXPECT_EQ(unit.GetPlanObjectiveText().GetStdString(), Name(5) + " and more");
	CProvince::FindById(5)->SetPoints(points);
	EXPECT_EQ(unit.GetPlanProvinceNames().GetStdString(),
	          Name(2) + ", " + Name(3) + ", " + Name(BERLIN) + ", " + Name(5) + ", " + Name(6));
	CUnitPlan inactive;
	unit.SetPlan(inactive);
	EXPECT_TRUE(unit.GetPlanObjectiveText().IsEmpty());
}

TEST_F(UnitTextsInGame, TheShatterTooltipGivesThePartsOfTheRequiredStrength)
{
	CUnit& unit = *m_pDivision;
	// 4.650 of 6.000 is 77.5 %; the experience (4.250 and 0, averaged) takes 0.6 %.
	const std::string text = unit.GetShatterTooltip().GetStdString();
	EXPECT_NE(text.find("Strength: 77.5% of its best."), std::string::npos) << text;
	const CFixedPoint officers = CFixedPoint(1) - CFixedPoint::FromRaw(500) * unit.GetHomeOfficerRatio();
	const CFixedPoint officer = officers > CFixedPoint::FromRaw(500) ? CFixedPoint::FromRaw(500) : officers;
	EXPECT_NE(text.find(CString(officer * CFixedPoint(100), 1).GetStdString() + "% for its officers, less 0.6%"),
	          std::string::npos)
	    << text;
	EXPECT_NE(text.find("only above " + CString(unit.GetRequiredStrengthRatio() * CFixedPoint(100), 1).GetStdString()),
	          std::string::npos)
	    << text;
	// Without a leader: no skill, no name.
	EXPECT_NE(text.find("0.0% for its commander ."), std::string::npos) << text;
	CLeader leader;
	leader.SetName(CString("Hoepner"));
	leader.SetSkill(3);
	unit.SetLeader(&leader);
	const std::string led = unit.GetShatterTooltip().GetStdString();
	unit.SetLeader(nullptr);
	EXPECT_NE(led.find("3.0% for its commander Hoepner."), std::string::npos) << led;
}

TEST_F(UnitTextsInGame, TheRegainFigureIsSignedAndEmptyInCombat)
{
	CUnit& unit = *m_pDivision;
	const std::string regain = unit.GetOrganisationRegainText().GetStdString();
	ASSERT_GE(regain.size(), 6u);
	EXPECT_EQ(regain[0], '+');
	EXPECT_EQ(regain.substr(regain.size() - 4, 1), ".");
	EXPECT_NE(regain, "+0.000") << "a supplied division in Berlin regains organisation";
	unit.SetSuppliesRatio(CFixedPoint());
	EXPECT_EQ(unit.GetOrganisationRegainText().GetStdString(), "+0.000");
	unit.SetSuppliesRatio(CFixedPoint(1));
	CCombat fight(CCombat::LAND, BERLIN);
	unit.AddCombat(&fight);
	EXPECT_TRUE(unit.GetOrganisationRegainText().IsEmpty());
	unit.RemoveCombat(&fight);
}

TEST_F(UnitTextsInGame, TheMapTooltipShowsAsMuchOfTheStackAsTheIntelLevel)
{
	CUnit& unit = *m_pDivision;
	// Everything that stands in Berlin beside the two divisions read.
	std::string flags;
	std::vector<std::string> tags;
	for (const CUnit* other : CProvince::FindById(BERLIN)->GetUnits())
		if (std::find(tags.begin(), tags.end(), other->GetOwner().GetTag()) == tags.end())
		{
			tags.push_back(other->GetOwner().GetTag());
			flags += "@" + tags.back() + " ";
		}
	ASSERT_EQ(flags, "@GER ");
	int infantry = 0;
	int armour = 0;
	for (const CUnit* other : CProvince::FindById(BERLIN)->GetUnits())
		for (const CSubUnit* subUnit : *other)
		{
			infantry += subUnit->GetDefinition().GetKey() == CString("infantry_brigade");
			armour += subUnit->GetDefinition().GetKey() == CString("armor_brigade");
		}
	ASSERT_GE(infantry, 2);
	ASSERT_GE(armour, 1);
	auto at = [&](int level) {
		unit.SetIntelLevel(level);
		return unit.GetTooltip().GetStdString();
	};
	EXPECT_EQ(at(2), flags + "?\n? \xA3unknown");
	// 3 to 5: the types worth knowing (priority 6 or more) by their key, the rest unknown.
	const std::string seen3 = at(3);
	EXPECT_EQ(seen3.rfind(flags + "?\n", 0), 0u) << seen3;
	EXPECT_NE(seen3.find("? \xA3infantry_brigade\n"), std::string::npos) << seen3;
	EXPECT_NE(seen3.find("? \xA3" "armor_brigade\n"), std::string::npos) << seen3;
	// 6 and 7: the counts.
	const std::string count = (infantry >= 10 ? " " : "") + std::to_string(infantry) + " \xA3infantry_brigade\n";
	EXPECT_NE(at(7).find(count), std::string::npos) << at(7);
	// 8 and 9: a glyph per brigade; the worn one (1.650 of 3.000) shows "{05".
	const std::string full = at(9);
	EXPECT_NE(full.find(std::to_string(infantry) + " \xA3infantry_brigade "), std::string::npos) << full;
	EXPECT_NE(full.find("{05"), std::string::npos) << full;
	EXPECT_NE(full.find("{10"), std::string::npos) << full;
	EXPECT_EQ(full.find("{1 0"), std::string::npos);
	// The shown leader is the best of the stack's: one of the highest rank and skill
	// takes the place of Berlin's own; at level 4 it stays unknown.
	CLeader leader;
	leader.SetName(CString("Hoepner"));
	leader.SetRank(100);
	leader.SetSkill(CLeader::MAX_SKILL);
	m_pArmour->SetLeader(&leader);
	EXPECT_EQ(at(5).rfind(flags + "Hoepner\n", 0), 0u) << at(5);
	EXPECT_EQ(at(4).rfind(flags + "?\n", 0), 0u);
	m_pArmour->SetLeader(nullptr);
	EXPECT_EQ(at(5).find("Hoepner"), std::string::npos);
	unit.SetIntelLevel(9);
}

TEST_F(UnitTextsInGame, ABrigadesTooltipNamesItsModelAndItsLevels)
{
	const CSubUnitDefinition* type = CSubUnitDataBase::GetInstance().FindByKey(CString("infantry_brigade"));
	ASSERT_NE(type, nullptr);
	const CHistoricalModelList* models = CHistoricalModelBook::GetInstance().GetList(Germany().GetTag(), type->GetIndex());
	ASSERT_NE(models, nullptr);
	// Weapons 2 and support 1 are model 2 exactly; weapons 3 with support 1 only comes
	// closest to a model.
	const std::string exact = models->GetModel(2)->GetDisplayName().GetStdString();
	const std::string tooltip = Brigade(0).GetTooltip().GetStdString();
	EXPECT_EQ(tooltip.rfind("(\xA7Y" + exact + "\xA7W)\n", 0), 0u) << tooltip;
	const CHistoricalModel* closest = models->FindClosestModel(Brigade(1));
	ASSERT_NE(closest, nullptr);
	const std::string worn = Brigade(1).GetTooltip().GetStdString();
	EXPECT_EQ(worn.rfind("(\xA7Y" + closest->GetDisplayName().GetStdString() + "+*\xA7W)\n", 0), 0u) << worn;
	// Strength in men against the type's, organisation and experience trimmed and cut.
	EXPECT_NE(tooltip.find("Strength: \xA7Y" "300\xA7W/300\n"), std::string::npos) << tooltip;
	EXPECT_NE(worn.find("Strength: \xA7Y" "165\xA7W/300\n"), std::string::npos) << worn;
	EXPECT_NE(tooltip.find("Organisation: \xA7Y" "25.5\xA7W/" + CString(Brigade(0).GetMaxOrganisation()).GetStdString() +
	                       "\xA7W\n"),
	          std::string::npos)
	    << tooltip;
	EXPECT_NE(tooltip.find("Experience: \xA7Y" "4.250\xA7W%\n"), std::string::npos) << tooltip;
	// The component lines: each technology's name for the level, the progress after it.
	const CTechnology& weapons = *Brigade(1).GetComponents()[0].m_pTechnology;
	const std::string weaponsLine = weapons.GetName().GetStdString() + " : \xA7Y" +
	                                Germany().GetModelName(weapons, 3).GetStdString() + "\xA7W(+25.00%)\xA7W";
	EXPECT_NE(worn.find(weaponsLine + "\n"), std::string::npos) << worn;
	const std::vector<CString> lines = Brigade(1).GetComponentLines();
	ASSERT_EQ(lines.size(), 2u);
	EXPECT_EQ(lines[0].GetStdString(), weaponsLine);
	EXPECT_EQ(worn.substr(worn.size() - Brigade(1).GetComponentsText().GetLength()),
	          Brigade(1).GetComponentsText().GetStdString());
	// A technology without model years says whether the level is had.
	CTechnology kitchens(CString("field_kitchens"), 901);
	CSubUnit::SComponent saved = Brigade(1).GetComponents()[1];
	Brigade(1).GetComponents()[1] = {&kitchens, 0, CFixedPoint()};
	EXPECT_NE(Brigade(1).GetComponentsText().GetStdString().find("field_kitchens : \xA7Y" + Loc("NO").GetStdString() +
	                                                              "\xA7W\n"),
	          std::string::npos);
	Brigade(1).GetComponents()[1] = {&kitchens, 1, CFixedPoint()};
	EXPECT_NE(Brigade(1).GetComponentsText().GetStdString().find("field_kitchens : \xA7Y" + Loc("YES").GetStdString()),
	          std::string::npos);
	// The lines name the level whatever the technology.
	EXPECT_EQ(Brigade(1).GetComponentLines()[1].GetStdString(),
	          "field_kitchens : \xA7Y" + Germany().GetModelName(kitchens, 1).GetStdString() + "\xA7W");
	Brigade(1).GetComponents()[1] = saved;
}

TEST_F(UnitTextsInGame, InfoTextsOfABrigadeAShipAndAWing)
{
	const std::string info = Brigade(1).GetInfoText().GetStdString();
	EXPECT_EQ(info.rfind("2. Regiment\nSize: 165\nOrganisation: ", 0), 0u) << info;
	EXPECT_NE(info.find(Brigade(1).GetDefinition().GetTooltipText(CString(), false).GetStdString()), std::string::npos);
	// A ship of a type whose full strength is 100.0.
	const CSubUnitDefinition* destroyer = &UnitTestKit::SampleType(CSubUnitDefinition::KIND_NAVAL, CFixedPoint(100));
	std::unique_ptr<CSubUnit> ship = CSubUnit::CreateFor(*destroyer);
	ship->SetDefinition(*destroyer);
	ship->SetName(CString("Z 1"));
	ship->SetStrength(CFixedPoint::FromRaw(85500));
	ship->SetOrganisation(CFixedPoint::FromRaw(12345));
	EXPECT_EQ(ship->GetInfoText().GetStdString(),
	          "Z 1\nSize: 85%\nOrganisation: 12.34\nCategory: " + destroyer->GetName().GetStdString() + "\n");
	ship->SetPride(true);
	ship->SetOwner(Germany().GetTag());
	const std::string proud = ship->GetTooltip().GetStdString();
	// Germany keeps no models of the ship's type: no model line.
	EXPECT_EQ(proud.rfind("Pride of the fleet\n", 0), 0u) << proud;
	EXPECT_NE(proud.find("Strength: \xA7Y" "85%\xA7W/" + CString(ship->GetMaxStrength(), 0).GetStdString() + "%\n"),
	          std::string::npos)
	    << proud;
	// The pride's ten points of experience count.
	EXPECT_NE(proud.find("Experience: \xA7Y" "10.000\xA7W%"), std::string::npos) << proud;
	const CSubUnitDefinition* fighter = nullptr;
	for (int index = 1; index < CSubUnitDataBase::GetInstance().GetCount() && fighter == nullptr; ++index)
		if (CSubUnitDataBase::GetInstance().Get(index).IsAir())
			fighter = &CSubUnitDataBase::GetInstance().Get(index);
	ASSERT_NE(fighter, nullptr);
	std::unique_ptr<CSubUnit> wing = CSubUnit::CreateFor(*fighter);
	wing->SetDefinition(*fighter);
	EXPECT_TRUE(wing->GetInfoText().IsEmpty());
}
