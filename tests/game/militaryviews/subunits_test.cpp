// The block of a unit's sub-units on the playing screen of the sample game (null device):
// its rows in priority order with their figures, the counts of its header by kind, a
// fleet's stacking penalty, the brigade view a row opens (once), the upgrade button and
// the selection it opens, whose choice posts "upgrade_regiment" for the sub-unit; and the
// leaders' trait icons.
#include "viewscene.h"

#include "commands/upgradecommands.h"
#include "country/construction.h"
#include "country/country.h"
#include "defs/romannumerals.h"
#include "gamestate/currentgamestate.h"
#include "gui/button.h"
#include "gui/icon.h"
#include "gui/listbox.h"
#include "gui/overlappingbox.h"
#include "gui/textbox.h"
#include "gui/textobject.h"
#include "gui/window.h"
#include "objects/object2d.h"
#include "militaryviews/leaderpanel.h"
#include "militaryviews/oobbrowser.h"
#include "militaryviews/singleunitpanel.h"
#include "militaryviews/subunitentry.h"
#include "militaryviews/upgradeselection.h"
#include "technology/subunitdefinitions.h"
#include "technology/technologystatus.h"
#include "text/textdatabase.h"
#include "units/leader.h"
#include "units/subunit.h"
#include "units/traits.h"
#include "units/unit.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// The panel as the rows see it: which row opened or closed the selection.
class CRecordingPanel : public CUpgradeSelectionHost
{
public:
	void OpenUpgradeSelection(CSubUnitEntry* row) override
	{
		if (m_pOpen != nullptr && m_pOpen != row)
			m_pOpen->CloseUpgradeSelection();
		m_pOpen = row;
		m_Opened.push_back(row);
	}
	void CloseUpgradeSelection(CSubUnitEntry* row) override
	{
		if (row == m_pOpen)
			m_pOpen = nullptr;
	}
	CSubUnitEntry* m_pOpen = nullptr;
	std::vector<CSubUnitEntry*> m_Opened;
};

class SubUnits : public MilitaryViews::CViewScene
{
protected:
	// The block's and the selection's texts, before the screen starts.
	void SetUp() override
	{
		UseTexts("subunits.csv");
		MilitaryViews::CViewScene::SetUp();
	}
	void TearDown() override
	{
		MilitaryViews::CViewScene::TearDown();
		EndTexts();
	}
	static std::vector<CSubUnit*> Listed(const CWindowForSubUnitsEntry& block)
	{
		std::vector<CSubUnit*> listed;
		for (CStandardlistboxItem* item : block.GetList()->GetItems())
			listed.push_back(static_cast<CSubUnitEntry*>(item)->GetSubUnit());
		return listed;
	}
	static CString Text(const CStandardlistboxItem& row, const char* name)
	{
		if (const CInstantTextBox* box = row.GetRowWindow()->GetInstantTextBox(CString(name)))
			return box->GetText();
		const CTextBox* box = row.GetRowWindow()->GetTextBox(CString(name));
		return box != nullptr ? box->GetText() : CString("(none)");
	}
	static int Frame(const CStandardlistboxItem& row, const char* name)
	{
		const CIcon* icon = row.GetRowWindow()->GetIcon(CString(name));
		return icon != nullptr ? icon->GetId() : -1;
	}

	CRecordingPanel m_Panel;
};
}  // namespace

TEST_F(SubUnits, ExperienceRoundsATenthHalfToEvenAndCombatWidthCountsInSteps)
{
	const struct
	{
		int thousandths;
		bool pride;
		int frame;
	} experience[] = {{0, false, 1},     {999, false, 1},   {1000, false, 2},   {14900, false, 3},
	                  {15000, false, 4}, {25000, false, 4}, {85000, false, 10}, {85100, false, 11},
	                  {99000, false, 11}, {5000, true, 4}};
	for (const auto& test : experience)
	{
		std::unique_ptr<CSubUnit> ship = CSubUnit::CreateFor(Type("destroyer"));
		ship->SetDefinition(Type("destroyer"));
		ship->SetPride(test.pride);
		ship->SetExperience(CFixedPoint::FromRaw(test.thousandths));
		EXPECT_EQ(CSubUnitEntry::GetExperienceFrame(*ship), test.frame) << test.thousandths << (test.pride ? " pride" : "");
	}
	const std::pair<int, int> widths[] = {{0, 1}, {1999, 1}, {2000, 2}, {3999, 2}, {4000, 3},
	                                      {6000, 4}, {7999, 4}, {8000, 5}, {20000, 5}};
	for (const auto& [thousandths, frame] : widths)
		EXPECT_EQ(CSubUnitEntry::GetCombatWidthFrame(CFixedPoint::FromRaw(thousandths)), frame) << thousandths;
}

TEST_F(SubUnits, TheBlockListsHighestPriorityFirstWithEachRowsFigures)
{
	CUnit& division = MakeUnit<CArmy>({"infantry_brigade", "armor_brigade", "militia_brigade", "infantry_brigade"});
	std::vector<CSubUnit*> subs(division.begin(), division.end());
	// The second brigade halved in strength, the first without organisation.
	subs[1]->SetStrength(CFixedPoint::FromRaw(subs[1]->GetDefinition().GetMaxStrength().GetRaw() / 2));
	subs[0]->SetOrganisation(CFixedPoint());
	subs[3]->SetReserve(true);

	CWindowForSubUnitsEntry block(&Screen(), &division, &m_Panel);
	ASSERT_NE(block.GetList(), nullptr);
	// Armour (20) first, the two infantry brigades (10) in the division's order, militia (4).
	EXPECT_EQ(Listed(block), (std::vector<CSubUnit*>{subs[1], subs[0], subs[3], subs[2]}));
	EXPECT_EQ(Text(block, "header"), CString("4 brigades"));
	EXPECT_EQ(Text(block, "positioning"), CString());

	const auto& armour = *static_cast<CSubUnitEntry*>(block.GetList()->GetItems().GetHeadData());
	EXPECT_EQ(Text(armour, "subunit_name"), CString("armor_brigade"));
	EXPECT_EQ(Text(armour, "subunit_type"), Type("armor_brigade").GetName());
	EXPECT_EQ(Text(armour, "subunit_amount"), subs[1]->GetStrengthText());
	EXPECT_EQ(Text(armour, "subunit_level"), IntToRoman(CSubUnitEntry::GetModelLevel(*subs[1])));
	EXPECT_GE(CSubUnitEntry::GetModelLevel(*subs[1]), 1);
	// Bars: frame n + 1 shows n percent.
	EXPECT_EQ(Frame(armour, "str_bar"), 51);
	const auto& infantry = *static_cast<CSubUnitEntry*>(*std::next(block.GetList()->GetItems().begin()));
	EXPECT_EQ(Frame(infantry, "org_bar"), 1);
	EXPECT_EQ(Frame(infantry, "str_bar"), 101);
	// Combat width 1 of a brigade: the first step of the strip.
	EXPECT_EQ(Frame(armour, "unit_cw_strip"), 1);

	// A row's tooltip answers through the block; the strip's names the combat width.
	CGuiObject* strip = armour.GetRowWindow()->GetIcon(CString("unit_cw_strip"));
	EXPECT_TRUE(block.OwnsGuiObject(strip));
	STooltip tooltip;
	block.GetTooltip(tooltip, strip);
	EXPECT_NE(std::string(tooltip.header.GetCharPtr()).find(": \xA7Y" "1.0\xA7W"), std::string::npos) << tooltip.header.GetCharPtr();

	// A new brigade fills the block again and asks the panel for a relayout, once.
	EXPECT_FALSE(block.NeedsRelayout());
	std::unique_ptr<CSubUnit> more = CSubUnit::CreateFor(Type("heavy_armor_brigade"));
	more->SetDefinition(Type("heavy_armor_brigade"));
	more->AssignNewId();
	division.AddSubUnit(more.release());
	block.Refresh();
	EXPECT_TRUE(block.NeedsRelayout());
	EXPECT_EQ(block.GetList()->GetItemCount(), 5);
	EXPECT_EQ(Text(block, "header"), CString("5 brigades"));
	block.Refresh();
	EXPECT_FALSE(block.NeedsRelayout());

	// One brigade reads in the noun's own singular (the localisation's "BRIGADE").
	CWindowForSubUnitsEntry alone(&Screen(), &MakeUnit<CArmy>({"infantry_brigade"}), &m_Panel);
	EXPECT_EQ(Text(alone, "header"), CString("1 brigade"));
}

// A name too long for its box ends in "..." within the box, which ends before the row's
// amount and buttons; a short name shows whole, and a rename shows at the next refresh.
TEST_F(SubUnits, ALongNameEndsInAnEllipsisBeforeTheRowsButtons)
{
	CUnit& division = MakeUnit<CArmy>({"infantry_brigade"});
	CSubUnit* brigade = *division.begin();
	brigade->SetName(CString("11. Panzerjaeger-Abteilung"));
	CWindowForSubUnitsEntry block(&Screen(), &division, &m_Panel);
	auto& row = *static_cast<CSubUnitEntry*>(block.GetList()->GetItems().GetHeadData());
	const CInstantTextBox* box = row.GetRowWindow()->GetInstantTextBox(CString("subunit_name"));
	ASSERT_NE(box, nullptr);
	ASSERT_NE(box->GetTextObject(), nullptr);
	const CGuiObject* select = row.GetRowWindow()->GetButton(CString("select"));
	const CGuiObject* amount = row.GetRowWindow()->GetInstantTextBox(CString("subunit_amount"));
	ASSERT_NE(select, nullptr);
	ASSERT_NE(amount, nullptr);
	const int right = box->GetPosition().first + box->GetTextObject()->GetBoxWidth();
	EXPECT_LE(right, amount->GetPosition().first);
	EXPECT_LE(right, select->GetPosition().first);

	const std::string shown = Text(row, "subunit_name").GetStdString();
	EXPECT_LE(box->GetTextObject()->MeasureText(CString(shown.c_str())), box->GetTextObject()->GetBoxWidth()) << shown;
	ASSERT_GE(shown.size(), 4u) << shown;
	EXPECT_EQ(shown.substr(shown.size() - 3), "...");
	EXPECT_EQ(std::string("11. Panzerjaeger-Abteilung").compare(0, shown.size() - 3, shown, 0, shown.size() - 3), 0) << shown;

	brigade->SetName(CString("12. Pionier"));
	row.Refresh();
	EXPECT_EQ(Text(row, "subunit_name"), CString("12. Pionier"));
}

TEST_F(SubUnits, FleetsCountTheirShipsByKindAndShowTheirStackingPenalty)
{
	CUnit& fleet = MakeUnit<CNavy>(
	    {"battleship", "carrier", "destroyer", "destroyer", "destroyer", "transport_ship", "submarine"});
	CWindowForSubUnitsEntry block(&Screen(), &fleet, &m_Panel);
	// The carrier is a capital ship; the transport and the submarine are the others.
	EXPECT_EQ(Text(block, "header"), CString("Capital: 2, escorts: 3, other: 2"));
	EXPECT_EQ(Text(block, "positioning"), CString("\xA7G" "0%\xA7W"));
	// Ships have no combat width strip, even once the row is shown.
	const auto& first = *static_cast<CSubUnitEntry*>(block.GetList()->GetItems().GetHeadData());
	block.Show();
	block.GetList()->Relayout();
	EXPECT_FALSE(first.GetRowWindow()->GetIcon(CString("unit_cw_strip"))->IsShown());
	// Carrying nothing, the fleet's rows get twice the block's room.
	const int label = block.GetRowWindow()->GetIcon(CString("bg_label_brigade"))->GetGraphicSize().second;
	const int room = block.CUnitViewBaseEntry::GetSize().second - label;
	const int rowHeight = first.GetSize().second;
	EXPECT_EQ(block.GetSize().second, label + std::min(7 * rowHeight, 2 * room));

	// 31 battleships of 4 hull: 4 above the limit of 120, at 0.25 each.
	std::vector<const char*> battleships(31, "battleship");
	CUnit& crowded = MakeUnit<CNavy>(battleships);
	EXPECT_EQ(CWindowForSubUnitsEntry::GetPositioningText(crowded), CString("\xA7r" "100%\xA7W"));
	// The air: fighters and bombers.
	CUnit& air = MakeUnit<CAir>({"interceptor", "tactical_bomber", "cas", "cag"});
	CWindowForSubUnitsEntry wings(&Screen(), &air, &m_Panel);
	EXPECT_EQ(Text(wings, "header"), CString("Fighters: 2, bombers: 2"));
	CWindowForSubUnitsEntry fighter(&Screen(), &MakeUnit<CAir>({"interceptor"}), &m_Panel);
	EXPECT_EQ(Text(fighter, "header"), CString("Fighters: 1, bombers: 0"));
}

TEST_F(SubUnits, SelectOpensTheBrigadeViewOnceAndAPressMakesItTheBrowsersSubUnit)
{
	CUnit& division = MakeUnit<CArmy>({"infantry_brigade", "armor_brigade"});
	CWindowForSubUnitsEntry block(&Screen(), &division, &m_Panel);
	auto& row = *static_cast<CSubUnitEntry*>(block.GetList()->GetItems().GetHeadData());
	CSubUnit* armour = row.GetSubUnit();
	ASSERT_NE(armour, nullptr);
	row.OnSelectPressed();
	EXPECT_EQ(Screen().GetOOBBrowser().GetCurrentSubUnitId(), armour->GetId());
	row.Select();
	row.Select();
	const std::vector<CID> open = Screen().GetOpenBrigadeViews();
	EXPECT_EQ(std::count(open.begin(), open.end(), armour->GetId()), 1);

	// Once the sub-unit is gone its row does nothing and has no tooltip.
	division.RemoveSubUnit(armour);
	delete armour;
	EXPECT_EQ(row.GetSubUnit(), nullptr);
	row.Select();
	row.Refresh();
	STooltip tooltip;
	row.GetTooltip(tooltip, row.GetRowWindow()->GetIcon(CString("str_bar")));
	EXPECT_TRUE(tooltip.header.IsEmpty());
	EXPECT_EQ(Text(row, "subunit_name"), CString("armor_brigade"));
}

// A militia brigade in the capital may become an infantry brigade: its row shows the
// upgrade button, whose click opens the selection on that row (another row's click moves it
// there); the selection offers the type and a cancel row; choosing the type posts
// "upgrade_regiment", after which the brigade leaves the division for the production queue
// as an infantry brigade. A type the country may no longer build posts nothing; cancel
// posts nothing; either way the selection closes.
TEST_F(SubUnits, AnUpgradeChoicePostsTheCommandWhichRefitsTheBrigadeAsTheNewType)
{
	const CSubUnitDefinition& infantry = Type("infantry_brigade");
	Germany().GetTechnologyStatus().SetUnitAvailable(infantry.GetIndex(), true);
	CUnit& division = MakeUnit<CArmy>({"militia_brigade", "militia_brigade", "armor_brigade"});
	CWindowForSubUnitsEntry block(&Screen(), &division, &m_Panel);
	block.Show();
	block.GetList()->Relayout();
	block.Refresh();
	std::vector<CSubUnitEntry*> rows;
	for (CStandardlistboxItem* item : block.GetList()->GetItems())
		rows.push_back(static_cast<CSubUnitEntry*>(item));
	ASSERT_EQ(rows.size(), 3u);
	// Armour first: nothing to upgrade to.
	auto upgradeButton = [](const CSubUnitEntry* row) {
		return dynamic_cast<CGuiButton*>(row->GetRowWindow()->GetButton(CString("upgrade_button")));
	};
	EXPECT_FALSE(upgradeButton(rows[0])->IsShown());
	ASSERT_TRUE(upgradeButton(rows[1])->IsShown());
	EXPECT_TRUE(upgradeButton(rows[2])->IsShown());
	// Its tooltip names the types it may become.
	STooltip tooltip;
	rows[1]->GetTooltip(tooltip, upgradeButton(rows[1]));
	EXPECT_NE(std::string(tooltip.header.GetCharPtr()).find(infantry.GetName().GetCharPtr()), std::string::npos);

	rows[1]->OnUpgradeClicked();
	EXPECT_EQ(m_Panel.m_pOpen, rows[1]);
	EXPECT_EQ(upgradeButton(rows[1])->GetFixedFrame(), 2);
	rows[2]->OnUpgradeClicked();
	EXPECT_EQ(m_Panel.m_pOpen, rows[2]);
	EXPECT_NE(upgradeButton(rows[1])->GetFixedFrame(), 2);
	EXPECT_EQ(upgradeButton(rows[2])->GetFixedFrame(), 2);

	CSubUnit* militia = rows[2]->GetSubUnit();
	ASSERT_NE(militia, nullptr);
	const CID militiaId = militia->GetId();
	const std::vector<int> targets = CSelectUpgradeEntry::GetBuildableTargets(*militia);
	ASSERT_NE(std::find(targets.begin(), targets.end(), infantry.GetIndex()), targets.end());

	const int upgrade = CUpgradeRegimentCommand::GetTypeId();
	// Cancel: nothing posted, the selection closed.
	CSelectUpgradeEntry cancel(&Screen(), CSelectUpgradeEntry::CANCEL, rows[2]);
	EXPECT_EQ(cancel.GetRowWindow()->GetButton(CString("target"))->GetText(), CString("Cancel"));
	cancel.Select();
	EXPECT_EQ(m_Panel.m_pOpen, nullptr);
	EXPECT_NE(upgradeButton(rows[2])->GetFixedFrame(), 2);
	// A type the country may no longer build: nothing.
	rows[2]->OnUpgradeClicked();
	CSelectUpgradeEntry choice(&Screen(), infantry.GetIndex(), rows[2]);
	EXPECT_EQ(choice.GetRowWindow()->GetButton(CString("target"))->GetText(), infantry.GetName());
	Germany().GetTechnologyStatus().SetUnitAvailable(infantry.GetIndex(), false);
	choice.Select();
	EXPECT_EQ(CountPosted(upgrade), 0);
	EXPECT_EQ(m_Panel.m_pOpen, nullptr);

	// The choice: posted, and carried out in the next frame.
	Germany().GetTechnologyStatus().SetUnitAvailable(infantry.GetIndex(), true);
	rows[2]->OnUpgradeClicked();
	const int queued = Germany().GetConstructions().GetSize();
	choice.Select();
	ASSERT_EQ(CountPosted(upgrade), 1);
	EXPECT_EQ(m_Panel.m_pOpen, nullptr);
	EXPECT_NE(Screen().m_Texts.back().find("target=" + std::to_string(infantry.GetIndex())), std::string::npos)
	    << Screen().m_Texts.back();
	EXPECT_EQ(FindObjectById(militiaId), militia);
	Fixture().RunFrames(1);
	EXPECT_EQ(FindObjectById(militiaId), nullptr);
	EXPECT_EQ(division.GetSubUnitCount(), 2);
	ASSERT_EQ(Germany().GetConstructions().GetSize(), queued + 1);
	const CMilitaryConstruction* refit = Germany().GetConstructions().GetTailData()->GetMilitary();
	ASSERT_NE(refit, nullptr);
	EXPECT_EQ(refit->GetTarget(), division.GetId());
	ASSERT_EQ(refit->GetBrigades().size(), 1u);
	EXPECT_EQ(refit->GetBrigades().front()->GetType().GetKey(), CString("infantry_brigade"));
	// The block follows: two rows, and the choice of a gone sub-unit posts nothing.
	block.Refresh();
	EXPECT_EQ(block.GetList()->GetItemCount(), 2);
}

// A leader's traits in the leader panel: one icon a trait, of the sprite type "icon_" + its
// key where the graphics have one; a trait without one keeps the row's default icon.
TEST_F(SubUnits, TraitEntriesShowTheTraitsIcons)
{
	// A unit of the sample led by a leader with traits.
	CUnit* unit = nullptr;
	for (CUnit* candidate : Germany().GetUnits())
		if (candidate->HasLeader() && candidate->GetLeader() != nullptr && candidate->GetLeader()->GetTraits().GetSize() > 0)
		{
			unit = candidate;
			break;
		}
	ASSERT_NE(unit, nullptr);
	const CLeader* leader = unit->GetLeader();
	const CTrait& trait = *leader->GetTraits().GetHeadData();
	CTraitEntry entry(&Screen(), trait);
	const auto* icon = dynamic_cast<const CIcon*>(entry.GetRowWindow()->GetIcon(CString("trait_icon")));
	ASSERT_NE(icon, nullptr);
	EXPECT_EQ(icon->GetSpriteTypeName(), CString("icon_") + trait.GetKey());
	EXPECT_EQ(entry.GetRow()->GetTypeName(), trait.GetKey());
	// No sprite type of the name: the icon of the interface file stays, at its scale.
	CTrait unknown(CString("no_such_trait_here"), 999);
	CTraitEntry plain(&Screen(), unknown);
	const CIcon* fallback = plain.GetRowWindow()->GetIcon(CString("trait_icon"));
	EXPECT_TRUE(fallback->GetSpriteTypeName().IsEmpty());
	EXPECT_EQ(fallback->GetSprite()->GetScale(), icon->GetSprite()->GetScale());

	// The leader panel of his unit shows them as its leader's traits.
	CLeaderAssignmentPanel panel(unit, &Screen());
	COverlappingElementsBox* box =
	    panel.GetWindow()->GetOverlappingBox(CString("selected_leader_traits"));
	ASSERT_NE(box, nullptr);
	EXPECT_EQ(box->GetCount(), static_cast<int>(leader->GetTraits().GetSize()));
}

// On the screen: one selected division shows its sub-units in the single unit panel. A
// click on a row's "select" opens that sub-unit's brigade view; a click on the militia's
// upgrade button opens the panel's selection with its corner on the button, and a click
// on the type there posts the upgrade, after which the panel lists one row less. Deleting
// the unit while its panel is shown does no harm.
TEST_F(SubUnits, ThePanelOfOneSelectedUnitShowsItsSubUnitsAndTheirClicksWork)
{
	const CSubUnitDefinition& infantry = Type("infantry_brigade");
	Germany().GetTechnologyStatus().SetUnitAvailable(infantry.GetIndex(), true);
	CUnit& division = MakeUnit<CArmy>({"armor_brigade", "militia_brigade"});
	Fixture().SelectOnly({&division});
	Fixture().RunFrames(1);
	CSingleUnitPanel& panel = Screen().GetSingleUnitPanel();
	ASSERT_TRUE(panel.IsShown());
	ASSERT_NE(panel.GetList(), nullptr);
	CWindowForSubUnitsEntry* block = nullptr;
	for (CStandardlistboxItem* item : panel.GetList()->GetItems())
		if (auto* found = dynamic_cast<CWindowForSubUnitsEntry*>(item))
			block = found;
	ASSERT_NE(block, nullptr);
	ASSERT_EQ(block->GetList()->GetItemCount(), 2);
	auto* armour = static_cast<CSubUnitEntry*>(block->GetList()->GetItems().GetHeadData());
	auto* militia = static_cast<CSubUnitEntry*>(block->GetList()->GetItems().GetTailData());
	EXPECT_TRUE(armour->GetRowWindow()->GetButton(CString("select"))->IsShown());
	// The selection is hidden until a row opens it.
	ASSERT_NE(panel.GetUpgradeWindow(), nullptr);
	EXPECT_FALSE(panel.GetUpgradeWindow()->IsShown());

	const CID armourId = armour->GetSubUnitId();
	ClickOn(armour->GetRowWindow()->GetButton(CString("select")));
	std::vector<CID> open = Screen().GetOpenBrigadeViews();
	EXPECT_EQ(std::count(open.begin(), open.end(), armourId), 1);

	TButton* upgrade = militia->GetRowWindow()->GetButton(CString("upgrade_button"));
	ASSERT_TRUE(upgrade->IsShown());
	EXPECT_FALSE(armour->GetRowWindow()->GetButton(CString("upgrade_button"))->IsShown());
	ClickOn(upgrade);
	ASSERT_EQ(panel.GetUpgradeEntry(), militia);
	CFixedWindow* selection = panel.GetUpgradeWindow();
	ASSERT_TRUE(selection->IsShown());
	const std::pair<float, float> button = upgrade->GetSprite()->GetScreenCorner();
	const std::pair<float, float> corner = selection->GetRoot()->GetScreenCorner();
	EXPECT_NEAR(corner.first, button.first, 1.0f);
	EXPECT_NEAR(corner.second, button.second, 1.0f);
	auto* choices = dynamic_cast<CGuiListbox*>(selection->GetGadget(CString("list")));
	ASSERT_NE(choices, nullptr);
	// Garrison, militia and infantry may follow a militia brigade as far as the country may
	// build them; the cancel row last.
	std::vector<int> offered;
	for (CStandardlistboxItem* item : choices->GetItems())
		offered.push_back(static_cast<CSelectUpgradeEntry*>(item)->GetTargetType());
	ASSERT_FALSE(offered.empty());
	EXPECT_EQ(offered.back(), CSelectUpgradeEntry::CANCEL);
	EXPECT_NE(std::find(offered.begin(), offered.end(), infantry.GetIndex()), offered.end());
	// The list is as high as its rows and the box holds it with the same margin below as
	// above, whatever height the window was drawn for.
	const int rowHeight = choices->GetItems().GetHeadData()->GetSize().second + choices->GetSpacing();
	EXPECT_EQ(choices->GetSize().second, static_cast<int>(offered.size()) * rowHeight);
	ASSERT_NE(selection->GetBackground(), nullptr);
	EXPECT_EQ(selection->GetBackground()->GetGraphicSize().second,
	          choices->GetSize().second + 2 * choices->GetPosition().second);
	CSelectUpgradeEntry* choice = nullptr;
	for (CStandardlistboxItem* item : choices->GetItems())
		if (static_cast<CSelectUpgradeEntry*>(item)->GetTargetType() == infantry.GetIndex())
			choice = static_cast<CSelectUpgradeEntry*>(item);
	ClickOn(choice->GetRowWindow()->GetButton(CString("target")));
	EXPECT_EQ(CountPosted(CUpgradeRegimentCommand::GetTypeId()), 1);
	EXPECT_EQ(panel.GetUpgradeEntry(), nullptr);
	EXPECT_FALSE(selection->IsShown());
	Fixture().RunFrames(2);
	EXPECT_EQ(division.GetSubUnitCount(), 1);
	block = nullptr;
	for (CStandardlistboxItem* item : panel.GetList()->GetItems())
		if (auto* found = dynamic_cast<CWindowForSubUnitsEntry*>(item))
			block = found;
	ASSERT_NE(block, nullptr);
	EXPECT_EQ(block->GetList()->GetItemCount(), 1);

	// The unit goes while its panel is shown: the selection and the panel let it go.
	GetCurrentGameState()->DeleteUnitChecked(&division, false);
	Fixture().RunFrames(2);
	EXPECT_FALSE(panel.IsShown() && panel.GetUnit() == &division);
}
