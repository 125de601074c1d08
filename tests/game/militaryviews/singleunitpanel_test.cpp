// The single unit panel's rows on the playing screen of the sample game (null device): the
// kinds of row, in order, for a division at the top of its chain, a corps under an army
// under a theatre, an army handed to the player's computer player (its stances and its
// plan's figures), and a fleet carrying a division and, on its carrier, an air group; and
// the panel built again on the next frame once the shown division is attached below a corps.
// (A division in battle, whose rows end with the battle's, is in battlesave_test.cpp.)
#include "viewscene.h"

#include "ai/kyvai.h"
#include "commands/hierarchycommands.h"
#include "gui/listbox.h"
#include "map/province.h"
#include "militaryviews/automationentry.h"
#include "militaryviews/childunitentry.h"
#include "militaryviews/currentordersentry.h"
#include "militaryviews/loadedunitentry.h"
#include "militaryviews/parentunitentry.h"
#include "militaryviews/singleunitbuttons.h"
#include "militaryviews/singleunitpanel.h"
#include "militaryviews/stanceentry.h"
#include "militaryviews/subunitentry.h"
#include "militaryviews/unitstatusentry.h"
#include "militaryviews/unitview.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int HAMBURG = 13;

// The kind of a panel row, by its class.
std::string KindOf(CStandardlistboxItem* item)
{
	if (dynamic_cast<CParentUnitEntry*>(item) != nullptr)
		return "parent";
	if (dynamic_cast<CUnitView*>(item) != nullptr)
		return "unit";
	if (dynamic_cast<CUnitStatusEntry*>(item) != nullptr)
		return "status";
	if (dynamic_cast<CCurrentOrdersEntry*>(item) != nullptr)
		return "orders";
	if (dynamic_cast<CObjectivesEntry*>(item) != nullptr)
		return "objectives";
	if (dynamic_cast<CUnitStanceEntry*>(item) != nullptr)
		return "land stance";
	if (dynamic_cast<CUnitAirStanceEntry*>(item) != nullptr)
		return "air stance";
	if (dynamic_cast<CUnitNavalStanceEntry*>(item) != nullptr)
		return "naval stance";
	if (dynamic_cast<CPowerRatioEntry*>(item) != nullptr)
		return "power ratio";
	if (dynamic_cast<CDesiredAssetsEntry*>(item) != nullptr)
		return "desired assets";
	if (dynamic_cast<CSingleUnitButtons*>(item) != nullptr)
		return "buttons";
	if (dynamic_cast<CWindowForSubUnitsEntry*>(item) != nullptr)
		return "sub-units";
	if (dynamic_cast<CWindowForChildUnitsEntry*>(item) != nullptr)
		return "children";
	if (dynamic_cast<CWindowForLoadedUnitsEntry*>(item) != nullptr)
		return "loaded";
	if (dynamic_cast<CCombatEntry*>(item) != nullptr)
		return "combat";
	return "?";
}

std::string Join(const std::vector<std::string>& kinds)
{
	std::string text;
	for (const std::string& kind : kinds)
		text += (text.empty() ? "" : ", ") + kind;
	return text;
}

class SingleUnitPanel : public MilitaryViews::CViewScene
{
protected:
	void TearDown() override
	{
		if (m_pAI != nullptr)
			Germany().SetAI(nullptr);
		MilitaryViews::CViewScene::TearDown();
		m_pAI.reset();
	}

	CSingleUnitPanel& Panel() { return Screen().GetSingleUnitPanel(); }
	// The unit alone selected; the kinds of its panel's rows, in order.
	std::string Rows(CUnit& unit)
	{
		Fixture().SelectOnly({&unit});
		EXPECT_TRUE(Panel().IsShown());
		EXPECT_EQ(Panel().GetUnit(), &unit);
		return ShownRows();
	}
	std::string ShownRows()
	{
		std::vector<std::string> kinds;
		for (CStandardlistboxItem* item : Panel().GetList()->GetItems())
			kinds.push_back(KindOf(item));
		return Join(kinds);
	}
	static CUnit& GermanUnit(const char* name)
	{
		for (CUnit* unit : Germany().GetUnits())
			if (unit->GetName().GetStdString() == name)
				return *unit;
		ADD_FAILURE() << "no German unit " << name;
		return *Germany().GetUnits().GetHeadData();
	}
	template <class T>
	T* Entry()
	{
		for (CStandardlistboxItem* item : Panel().GetList()->GetItems())
			if (auto* entry = dynamic_cast<T*>(item))
				return entry;
		return nullptr;
	}

	std::unique_ptr<CKyvAI> m_pAI;
};
}  // namespace

// The rows by the unit's place in its chain: a headquarters lists its superiors first (the
// top-most first), plans with its objectives and lists the units below it.
TEST_F(SingleUnitPanel, TheRowsFollowTheUnitsPlaceInItsChain)
{
	struct SCase
	{
		const char* unit;
		const char* rows;
	};
	const SCase cases[] = {
	    {"1. Panzer-Division", "unit, status, orders, buttons, sub-units"},
	    {"XX. Armeekorps", "parent, parent, unit, status, orders, objectives, buttons, sub-units, children"},
	    {"8. Armee", "parent, unit, status, orders, objectives, buttons, sub-units, children"},
	};
	for (const SCase& entry : cases)
	{
		SCOPED_TRACE(entry.unit);
		CUnit& unit = GermanUnit(entry.unit);
		EXPECT_EQ(Rows(unit), entry.rows);
		// The superiors' rows: the top-most first, the immediate superior last.
		std::vector<CID> parents;
		for (CStandardlistboxItem* item : Panel().GetList()->GetItems())
			if (auto* parent = dynamic_cast<CParentUnitEntry*>(item))
				parents.push_back(parent->GetReference().m_Id);
		std::vector<CID> chain;
		for (const CUnit* superior = unit.GetParent(); superior != nullptr; superior = superior->GetParent())
			chain.insert(chain.begin(), superior->GetId());
		EXPECT_EQ(parents, chain);
	}
}

// An army handed to the player's own computer player gets its three stance rows and its
// plan's two figures after the objectives.
TEST_F(SingleUnitPanel, AnAutomatedArmyAddsItsStancesAndItsPlansFigures)
{
	m_pAI = std::make_unique<CKyvAI>(Germany().GetTag());
	m_pAI->SetComputerControlled(false);
	Germany().SetAI(m_pAI.get());
	CUnit& army = GermanUnit("8. Armee");
	Rows(army);
	auto* objectives = Entry<CObjectivesEntry>();
	ASSERT_NE(objectives, nullptr);
	ClickOn(objectives->GetRowWindow()->GetCheckBox(CString("automate_checkbox")));
	Fixture().RunFrames(2);
	ASSERT_NE(army.GetAIAgent(), nullptr);
	EXPECT_EQ(ShownRows(), "parent, unit, status, orders, objectives, land stance, air stance, naval stance, "
	                       "power ratio, desired assets, buttons, sub-units, children");
}

// A fleet in Hamburg with a division aboard and an air group on its carrier: its rows end
// with the loaded block, whose rows list the division first and then the air group.
TEST_F(SingleUnitPanel, AFleetEndsWithWhatItCarriesTheDivisionBeforeTheCarriersAirGroup)
{
	CProvince* hamburg = CProvince::FindById(HAMBURG);
	ASSERT_NE(hamburg, nullptr);
	auto& fleet = MakeUnit<CNavy>({"carrier", "transport_ship"});
	fleet.SetLocation(hamburg);
	auto& air = MakeUnit<CAir>({"cag"});
	air.SetLocation(hamburg);
	auto* carrier = dynamic_cast<CShip*>(*fleet.begin());
	ASSERT_NE(carrier, nullptr);
	ASSERT_TRUE(carrier->GetDefinition().IsCarrier());
	air.JoinBase(&carrier->GetCarrierBase());
	auto& division = MakeUnit<CArmy>({"infantry_brigade"});
	division.SetLocation(hamburg);
	fleet.LoadUnit(&division);
	ASSERT_TRUE(division.IsCarriedByNavy());

	EXPECT_EQ(Rows(fleet), "unit, status, orders, buttons, sub-units, loaded");
	auto* block = Entry<CWindowForLoadedUnitsEntry>();
	ASSERT_NE(block, nullptr);
	std::vector<CID> carried;
	for (CStandardlistboxItem* item : block->GetList()->GetItems())
		if (auto* row = dynamic_cast<CLoadedUnitEntry*>(item))
			carried.push_back(row->GetReference().m_Id);
	EXPECT_EQ(carried, (std::vector<CID>{division.GetId(), air.GetId()}));
}

// "attach_unit" run for the shown division at the top of its chain: the next frame builds
// the panel again, with the new superiors' rows on top.
TEST_F(SingleUnitPanel, AttachingTheShownDivisionBuildsThePanelAgainOnTheNextFrame)
{
	CUnit& division = GermanUnit("1. Panzer-Division");
	CUnit& corps = GermanUnit("I. Armeekorps");
	ASSERT_EQ(Rows(division), "unit, status, orders, buttons, sub-units");
	Screen().PostCommand(std::make_unique<CAttachUnitCommand>(&division, &corps));
	Fixture().RunFrames(2);
	ASSERT_EQ(division.GetParent(), &corps);
	EXPECT_EQ(Panel().GetUnit(), &division);
	EXPECT_EQ(ShownRows(), "parent, unit, status, orders, buttons, sub-units");
}
