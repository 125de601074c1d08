// The brigade view on the playing screen of the sample game, on the null device: the rows a
// regiment, a ship and a wing show, the adjusters' value texts, one view a sub-unit, the
// rename posted when the view closes (the sub-unit renamed only once the command has run),
// nothing posted for an emptied name, a view whose sub-unit is deleted ending quietly, and a
// ship's list of the ships it sank and its question whether it becomes the pride of the fleet,
// also for the ships sunk in a saved game.
#include "viewscene.h"

#include "commands/unitcommands.h"
#include "commands/upgradecommands.h"
#include "country/country.h"
#include "defs/playertext.h"
#include "gui/editbox.h"
#include "gui/window.h"
#include "militaryviews/brigadeview.h"
#include "technology/subunitdefinitions.h"
#include "units/subunit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
class BrigadeView : public MilitaryViews::CViewScene
{
protected:
	// A German sub-unit of the kind, with the unit that holds it.
	CSubUnit* FindSubUnit(bool (CSubUnit::*kind)() const, CUnit** holder = nullptr)
	{
		for (CUnit* unit : GetCurrentGameState()->GetPlayerTag().GetCountry()->GetUnits())
			for (CSubUnit* subUnit : *unit)
				if ((subUnit->*kind)())
				{
					if (holder != nullptr)
						*holder = unit;
					return subUnit;
				}
		return nullptr;
	}
	CBrigadeView* FindView(const CSubUnit& subUnit)
	{
		for (CUpdateable* updateable : Screen().GetUpdateables())
			if (auto* view = dynamic_cast<CBrigadeView*>(updateable); view != nullptr && view->GetSubUnitId() == subUnit.GetId())
				return view;
		return nullptr;
	}
	// The rows' labels up to the first spacer.
	static std::vector<std::string> StatisticLabels(const CBrigadeView& view)
	{
		std::vector<std::string> labels;
		for (const CBrigadeStatsEntry* row : view.GetRows())
		{
			if (row->GetLabel().IsEmpty() && row->GetValue().IsEmpty())
				break;
			labels.push_back(row->GetLabel().GetStdString());
		}
		return labels;
	}
	static std::vector<std::string> Labels(std::initializer_list<const char*> keys)
	{
		std::vector<std::string> labels;
		for (const char* key : keys)
			labels.push_back(PlayerText::Localise(key).GetStdString());
		return labels;
	}
	// Frames until the view of the sub-unit is gone (at most a few).
	void RunUntilClosed(const CSubUnit* subUnit, const CID& id)
	{
		for (int frame = 0; frame < 5; ++frame)
		{
			bool open = false;
			for (CUpdateable* updateable : Screen().GetUpdateables())
				if (auto* view = dynamic_cast<CBrigadeView*>(updateable); view != nullptr && view->GetSubUnitId() == id)
					open = true;
			if (!open)
				return;
			Fixture().RunFrames(1);
		}
		(void)subUnit;
		FAIL() << "the view did not close";
	}
};
}  // namespace

TEST(BrigadeViewTexts, AdjusterValuesArePercentagesWithTheirSign)
{
	EXPECT_EQ(CBrigadeView::FormatAdjusterValue(CFixedPoint::FromRaw(250), true), CString("+25.00%"));
	EXPECT_EQ(CBrigadeView::FormatAdjusterValue(CFixedPoint::FromRaw(-100), true), CString("-10.00%"));
	EXPECT_EQ(CBrigadeView::FormatAdjusterValue(CFixedPoint::FromRaw(250), false), CString("+0.25%"));
}

// A regiment shows the land rows, a ship the naval ones and a wing the air ones, each after
// the rows every sub-unit has; then a spacer, the adjusters, a spacer, the models' header
// and one row a component of its model.
TEST_F(BrigadeView, EachKindShowsItsSectionsRowsThenAdjustersAndModel)
{
	const std::vector<std::string> common = Labels({"UNIT_STATS", "BV_STRENGTH", "BV_EXPERIENCE"});
	const std::vector<std::string> shared =
	    Labels({"DEFAULT_ORG", "DEFAULT_MORALE", "RADIO_STRENGTH", "MAXIMUM_SPEED", "SUPPLY_CONSUMPTION", "FUEL_CONSUMPTION"});
	const auto joined = [&](std::vector<std::string> first, const std::vector<std::string>& last) {
		first.insert(first.end(), last.begin(), last.end());
		return first;
	};
	struct SCase
	{
		bool (CSubUnit::*kind)() const;
		std::vector<std::string> labels;
	};
	const SCase cases[] = {
	    {&CSubUnit::IsRegiment,
	     joined(joined(joined(common, Labels({"MAX_STRENGTH"})), shared),
	            Labels({"TRANSPORT_WEIGHT", "DEFENSIVENESS", "TOUGHNESS", "SOFTNESS", "AIR_DEFENCE", "SUPPRESSION",
	                    "SOFT_ATTACK", "HARD_ATTACK", "AIR_ATTACK", "COMBAT_WIDTH"}))},
	    {&CSubUnit::IsShip,
	     joined(joined(common, shared),
	            Labels({"RANGE", "DISTANCE", "SURFACE_DETECTION", "AIR_DETECTION", "SUB_DETECTION", "VISIBILITY",
	                    "SEA_DEFENCE", "AIR_DEFENCE", "AIR_ATTACK", "CONVOY_ATTACK", "SEA_ATTACK", "SUB_ATTACK",
	                    "SHORE_BOMBARDMENT", "HULL", "POSITIONING", "TRANSPORT_CAPABILITY", "CARRIER_CAPACITY"}))},
	    {&CSubUnit::IsWing,
	     joined(joined(common, shared),
	            Labels({"SURFACE_DEFENCE", "AIR_DEFENCE", "STRATEGIC_ATTACK", "SOFT_ATTACK", "HARD_ATTACK",
	                    "TRANSPORT_CAPABILITY", "AIR_ATTACK", "SEA_ATTACK"}))},
	};
	for (const SCase& test : cases)
	{
		CSubUnit* subUnit = FindSubUnit(test.kind);
		ASSERT_NE(subUnit, nullptr);
		ASSERT_TRUE(Screen().OpenBrigadeView(subUnit));
		// A second open for the same sub-unit opens nothing.
		EXPECT_FALSE(Screen().OpenBrigadeView(subUnit));
		Fixture().RunFrames(1);
		CBrigadeView* view = FindView(*subUnit);
		ASSERT_NE(view, nullptr);
		EXPECT_EQ(StatisticLabels(*view), test.labels);
		const std::vector<CBrigadeStatsEntry*>& rows = view->GetRows();
		const size_t components = subUnit->GetComponents().size();
		ASSERT_GE(rows.size(), test.labels.size() + 3 + components);
		// The models' header after the second spacer, then the model rows to the end.
		const CBrigadeStatsEntry* header = rows[rows.size() - components - 1];
		EXPECT_EQ(header->GetLabel(), PlayerText::Localise("UNIT_MODELS"));
		const CBrigadeStatsEntry* spacer = rows[rows.size() - components - 2];
		EXPECT_TRUE(spacer->GetLabel().IsEmpty() && spacer->GetValue().IsEmpty());
		// Every adjuster row between the spacers names a non-zero value.
		for (size_t index = test.labels.size() + 1; index + components + 2 < rows.size(); ++index)
		{
			EXPECT_FALSE(rows[index]->GetLabel().IsEmpty());
			EXPECT_EQ(rows[index]->GetValue().GetStdString().back(), '%') << rows[index]->GetLabel().GetStdString();
		}
		// The experience row carries one decimal of the sub-unit's experience.
		EXPECT_EQ(rows[2]->GetValue(), CString(subUnit->GetExperience(), 1));
		// The ship buttons only for a ship; a regiment and a wing have them hidden.
		CFixedWindow* window = view->GetWindow();
		ASSERT_NE(window, nullptr);
		if (subUnit->IsShip())
			EXPECT_TRUE(window->GetButton(CString("sunk"))->IsDisabled());  // the sample has sunk nothing
		else
		{
			EXPECT_FALSE(window->GetButton(CString("sunk"))->IsShown());
			EXPECT_FALSE(window->GetButton(CString("make_pride"))->IsShown());
		}
		const CID id = subUnit->GetId();
		ClickOn(window->GetButton(CString("close")));
		RunUntilClosed(subUnit, id);
	}
	// Nothing was renamed.
	EXPECT_EQ(CountPosted(CRenameSubUnitCommand::GetTypeId()), 0);
}

// A new name typed into "subunit_name" goes out as one rename when the view closes; the
// sub-unit takes it only once the command has run. An emptied name posts nothing.
TEST_F(BrigadeView, ANewNameIsPostedOnCloseAndTakenOnlyWhenTheCommandRuns)
{
	CSubUnit* subUnit = FindSubUnit(&CSubUnit::IsRegiment);
	ASSERT_NE(subUnit, nullptr);
	const CString old = subUnit->GetName();
	const CID id = subUnit->GetId();
	ASSERT_TRUE(Screen().OpenBrigadeView(subUnit));
	Fixture().RunFrames(1);
	CBrigadeView* view = FindView(*subUnit);
	ASSERT_NE(view, nullptr);
	CEditBox* name = view->GetWindow()->GetEditBox(CString("subunit_name"));
	ASSERT_NE(name, nullptr);
	EXPECT_EQ(name->GetText(), old);
	name->SetText(CString("  Sturmregiment Nord "));
	ClickOn(view->GetWindow()->GetButton(CString("close")));
	RunUntilClosed(subUnit, id);
	ASSERT_EQ(CountPosted(CRenameSubUnitCommand::GetTypeId()), 1);
	const std::string& text = Screen().m_Texts.back();
	EXPECT_NE(text.find("Sturmregiment Nord\""), std::string::npos) << text;
	EXPECT_EQ(text.find("\"  Sturmregiment"), std::string::npos) << text;
	// Posted, not yet run: the sub-unit keeps its name until the session carries it out.
	EXPECT_EQ(subUnit->GetName(), old);
	Fixture().RunFrames(1);
	EXPECT_EQ(subUnit->GetName(), CString("Sturmregiment Nord"));

	// An emptied name posts nothing.
	ASSERT_TRUE(Screen().OpenBrigadeView(subUnit));
	Fixture().RunFrames(1);
	view = FindView(*subUnit);
	ASSERT_NE(view, nullptr);
	view->GetWindow()->GetEditBox(CString("subunit_name"))->SetText(CString("   "));
	ClickOn(view->GetWindow()->GetButton(CString("close")));
	RunUntilClosed(subUnit, id);
	EXPECT_EQ(CountPosted(CRenameSubUnitCommand::GetTypeId()), 1);
}

// The sub-unit's unit deleted while its view is shown: the view ends at its next update and
// posts nothing, whatever was typed.
TEST_F(BrigadeView, AViewWhoseSubUnitIsDeletedEndsAndPostsNothing)
{
	CUnit* unit = nullptr;
	CSubUnit* subUnit = FindSubUnit(&CSubUnit::IsRegiment, &unit);
	ASSERT_NE(subUnit, nullptr);
	const CID id = subUnit->GetId();
	ASSERT_TRUE(Screen().OpenBrigadeView(subUnit));
	Fixture().RunFrames(1);
	CBrigadeView* view = FindView(*subUnit);
	ASSERT_NE(view, nullptr);
	view->GetWindow()->GetEditBox(CString("subunit_name"))->SetText(CString("Neuer Name"));
	GetCurrentGameState()->DeleteUnitChecked(unit, false);
	Fixture().RunFrames(2);
	const std::vector<CID> open = Screen().GetOpenBrigadeViews();
	EXPECT_EQ(std::find(open.begin(), open.end(), id), open.end());
	EXPECT_EQ(CountPosted(CRenameSubUnitCommand::GetTypeId()), 0);
}

// A ship that sank two others: "sunk" is enabled and lists them in the order they went
// down; "make_pride" asks first, and only agreeing posts "make_pride", which makes the ship
// the pride of the fleet once it has run (the button is then disabled).
TEST_F(BrigadeView, TheShipsItSankAreListedAndAgreeingMakesItThePride)
{
	CUnit* fleet = nullptr;
	CSubUnit* ship = FindSubUnit(&CSubUnit::IsShip, &fleet);
	ASSERT_NE(ship, nullptr);
	// Two ships of other countries go down, sunk by this one.
	std::vector<CID> sunk;
	for (int index = 0; index < CCountryDataBase::GetInstance().GetCount() && sunk.size() < 2; ++index)
	{
		CCountry* country = CCountryDataBase::GetInstance().GetCountry(index);
		if (country == nullptr || country->GetTag() == ship->GetOwner())
			continue;
		for (CUnit* unit : country->GetUnits())
			if (unit->IsNavy() && unit->GetSubUnitCount() > 0 && sunk.size() < 2)
			{
				CSubUnit* victim = unit->GetHeadData();
				unit->RemoveSubUnit(victim);
				victim->SetSunkBy(ship);
				sunk.push_back(victim->GetId());
				GetCurrentGameState()->DisposeSubUnit(victim);
			}
	}
	ASSERT_EQ(sunk.size(), 2u);
	ship->GetDefinition().SetCanBePride(true);
	ASSERT_FALSE(ship->IsPride());

	ASSERT_TRUE(Screen().OpenBrigadeView(ship));
	Fixture().RunFrames(1);
	CBrigadeView* view = FindView(*ship);
	ASSERT_NE(view, nullptr);
	TButton* sunkButton = view->GetWindow()->GetButton(CString("sunk"));
	TButton* prideButton = view->GetWindow()->GetButton(CString("make_pride"));
	EXPECT_FALSE(sunkButton->IsDisabled());
	EXPECT_FALSE(prideButton->IsDisabled());
	ClickOn(sunkButton);
	const CSunkenShipsView* list = nullptr;
	for (CUpdateable* updateable : Screen().GetUpdateables())
		if (const auto* found = dynamic_cast<const CSunkenShipsView*>(updateable))
			list = found;
	ASSERT_NE(list, nullptr);
	EXPECT_EQ(list->GetListed(), sunk);

	const auto question = [&]() -> CConfirmMakePride* {
		for (CUpdateable* updateable : Screen().GetUpdateables())
			if (auto* found = dynamic_cast<CConfirmMakePride*>(updateable); found != nullptr && !found->IsFinished())
				return found;
		return nullptr;
	};
	ClickOn(prideButton);
	CConfirmMakePride* dialog = question();
	ASSERT_NE(dialog, nullptr);
	EXPECT_EQ(dialog->GetTitle(), PlayerText::Localise("CONFIRM_MAKE_PRIDE_TITLE"));
	// No pride yet: the experience and the sunk effects alone (the test's texts are their keys).
	EXPECT_EQ(CConfirmMakePride::GetEffectsText(*ship),
	          PlayerText::Localise("MAKE_PRIDE_EXP_EFFECT") + PlayerText::Localise("MAKE_PRIDE_SUNK_EFFECT"));
	dialog->OnDecline();
	Fixture().RunFrames(1);
	EXPECT_EQ(CountPosted(CMakePrideCommand::GetTypeId()), 0);

	ClickOn(prideButton);
	dialog = question();
	ASSERT_NE(dialog, nullptr);
	dialog->OnAgree();
	Fixture().RunFrames(2);
	EXPECT_EQ(CountPosted(CMakePrideCommand::GetTypeId()), 1);
	EXPECT_TRUE(ship->IsPride());
	EXPECT_TRUE(prideButton->IsDisabled());
	// Another ship of the country would replace it: the previous pride's effect follows.
	for (CUnit* unit : GetCurrentGameState()->GetPlayerTag().GetCountry()->GetUnits())
		for (CSubUnit* other : *unit)
			if (other->IsShip() && other != ship)
			{
				const std::string effects = CConfirmMakePride::GetEffectsText(*other).GetStdString();
				EXPECT_NE(effects.find(PlayerText::Localise("MAKE_PRIDE_PREVIOUS_EFFECT").GetStdString()), std::string::npos) << effects;
				return;
			}
}

// The sunk ships and the pride of the fleet go through a save: loaded again, the ship's view
// has "sunk" enabled and lists both ships, and "make_pride" is disabled for the pride.
TEST_F(BrigadeView, TheSunkShipsAndThePrideComeBackFromASave)
{
	CUnit* fleet = nullptr;
	CSubUnit* ship = FindSubUnit(&CSubUnit::IsShip, &fleet);
	ASSERT_NE(ship, nullptr);
	const CString name = ship->GetName();
	std::vector<CString> victims;
	for (int index = 0; index < CCountryDataBase::GetInstance().GetCount() && victims.size() < 2; ++index)
	{
		CCountry* country = CCountryDataBase::GetInstance().GetCountry(index);
		if (country == nullptr || country->GetTag() == ship->GetOwner())
			continue;
		for (CUnit* unit : country->GetUnits())
			if (unit->IsNavy() && unit->GetSubUnitCount() > 0 && victims.size() < 2)
			{
				CSubUnit* victim = unit->GetHeadData();
				unit->RemoveSubUnit(victim);
				victim->SetSunkBy(ship);
				victims.push_back(victim->GetName());
				GetCurrentGameState()->DisposeSubUnit(victim);
			}
	}
	ASSERT_EQ(victims.size(), 2u);
	ship->GetDefinition().SetCanBePride(true);
	Screen().PostCommand(std::make_unique<CMakePrideCommand>(ship));
	Fixture().RunFrames(1);
	ASSERT_TRUE(ship->IsPride());
	const std::string path = (m_Folder.GetPath() / "sunk_ships.zorv").string();
	Screen().WriteSaveGame(CString(path.c_str()));
	ASSERT_TRUE(std::filesystem::exists(path));

	// The save's game on a screen of its own.
	m_pFixture.reset();
	CTempFolder other;
	SGameLaunch launch = PlayingScreen::LaunchWithoutAI("GER");
	launch.m_LoadPath = CString(path.c_str());
	m_pFixture = std::make_unique<PlayingScreen::CFixture>(other, launch, true, true);
	ASSERT_TRUE(Screen().IsStarted());
	Fixture().RunFrames(1);
	CSubUnit* loaded = nullptr;
	for (CUnit* unit : GetCurrentGameState()->GetPlayerTag().GetCountry()->GetUnits())
		for (CSubUnit* subUnit : *unit)
			if (subUnit->IsShip() && subUnit->GetName() == name)
				loaded = subUnit;
	ASSERT_NE(loaded, nullptr);
	EXPECT_TRUE(loaded->IsPride());
	ASSERT_TRUE(Screen().OpenBrigadeView(loaded));
	Fixture().RunFrames(1);
	CBrigadeView* view = FindView(*loaded);
	ASSERT_NE(view, nullptr);
	EXPECT_FALSE(view->GetWindow()->GetButton(CString("sunk"))->IsDisabled());
	if (loaded->GetDefinition().CanBePride())
	{
		EXPECT_TRUE(view->GetWindow()->GetButton(CString("make_pride"))->IsDisabled());
	}
	ClickOn(view->GetWindow()->GetButton(CString("sunk")));
	const CSunkenShipsView* list = nullptr;
	for (CUpdateable* updateable : Screen().GetUpdateables())
		if (const auto* found = dynamic_cast<const CSunkenShipsView*>(updateable))
			list = found;
	ASSERT_NE(list, nullptr);
	std::vector<CString> listed;
	for (const CID& id : list->GetListed())
		if (const auto* sunk = dynamic_cast<const CSubUnit*>(FindObjectById(id)))
			listed.push_back(sunk->GetName());
	EXPECT_EQ(listed, victims);
}

// A save of a game in which ships went down: tests/fixtures/saves/sunk_ships.sav, written by
// "zorv --headless --data data --days 10 --seed 7 --play USA --save sunk_ships.sav". In its
// first days the Soviet battleship "Marat", the pride of its fleet, sank the German
// destroyer "Z 1 Falkenhorst". Played as the Soviet Union, the battleship's view has "sunk"
// enabled and lists the destroyer, and "make_pride" disabled.
TEST_F(BrigadeView, TheShipsSunkInASavedGameAreListedForTheShipThatSankThem)
{
	m_pFixture.reset();
	CTempFolder other;
	SGameLaunch launch = PlayingScreen::LaunchWithoutAI("SOV");
	const std::string save = (std::filesystem::path(ZORV_FIXTURES) / "saves" / "sunk_ships.sav").string();
	launch.m_LoadPath = CString(save.c_str());
	m_pFixture = std::make_unique<PlayingScreen::CFixture>(other, launch, true, true);
	ASSERT_TRUE(Screen().IsStarted());
	Fixture().RunFrames(1);
	CSubUnit* marat = nullptr;
	for (CUnit* unit : GetCurrentGameState()->GetPlayerTag().GetCountry()->GetUnits())
		for (CSubUnit* subUnit : *unit)
			if (subUnit->IsShip() && subUnit->GetName() == CString("Marat"))
				marat = subUnit;
	ASSERT_NE(marat, nullptr);
	EXPECT_TRUE(marat->IsPride());
	ASSERT_TRUE(Screen().OpenBrigadeView(marat));
	Fixture().RunFrames(1);
	CBrigadeView* view = FindView(*marat);
	ASSERT_NE(view, nullptr);
	TButton* sunk = view->GetWindow()->GetButton(CString("sunk"));
	ASSERT_NE(sunk, nullptr);
	EXPECT_FALSE(sunk->IsDisabled());
	if (marat->GetDefinition().CanBePride())
	{
		EXPECT_TRUE(view->GetWindow()->GetButton(CString("make_pride"))->IsDisabled());
	}
	ClickOn(sunk);
	const CSunkenShipsView* list = nullptr;
	for (CUpdateable* updateable : Screen().GetUpdateables())
		if (const auto* found = dynamic_cast<const CSunkenShipsView*>(updateable))
			list = found;
	ASSERT_NE(list, nullptr);
	std::vector<CString> listed;
	for (const CID& id : list->GetListed())
		if (const auto* ship = dynamic_cast<const CSubUnit*>(FindObjectById(id)))
			listed.push_back(ship->GetName());
	EXPECT_EQ(listed, std::vector<CString>{CString("Z 1 Falkenhorst")});
}
