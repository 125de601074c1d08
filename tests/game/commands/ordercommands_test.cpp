// The transport, order, expedition, reinforcement, upgrade, pride, decision, event-option
// and cancel-mission commands on the sample game of data/: each command goes through its
// text form and the command factory before it is checked and carried out, as a command
// from another machine does.

#include "../gamestate/samplegame.h"
#include "../diplomacy/actiontesthelpers.h"
#include "../../common/logcapture.h"
#include "../../common/memorysource.h"

#include "aimilitary/aiunit.h"
#include "commands/decisioncommands.h"
#include "commands/eventcommands.h"
#include "commands/missioncommands.h"
#include "commands/ordercommands.h"
#include "commands/transportcommands.h"
#include "commands/upgradecommands.h"
#include "country/country.h"
#include "defs/defines.h"
#include "country/construction.h"
#include "country/deployment.h"
#include "effects/decision.h"
#include "events/event.h"
#include "events/eventmanager.h"
#include "ingame/kyvidler.h"
#include "defs/directorysettings.h"
#include "map/provincebuilding.h"
#include "map/provincetemplate.h"
#include "orders/order.h"
#include "rebels/rebellionmanager.h"
#include "technology/technologystatus.h"
#include "units/subunit.h"
#include "technology/subunitdefinitions.h"
#include "units/unit.h"
#include "units/unitreference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace
{
CCountryTag Tag(const char* text)
{
	return CCountryDataBase::GetInstance().FindTag(CString(text));
}

CCountry& Country(const char* text)
{
	return *Tag(text).GetCountry();
}

CUnit* FindUnit(const char* country, const char* name)
{
	for (CUnit* unit : Country(country).GetUnits())
		if (unit != nullptr && unit->GetName() == name)
			return unit;
	// Divisions below a corps are listed with their country too; look below the tops.
	for (CUnit* unit : Country(country).GetUnits())
		if (unit != nullptr)
			for (CUnit* child : unit->GetChildren())
				if (child->GetName() == name)
					return child;
	return nullptr;
}

CSubUnit* FindSubUnit(const CUnit& unit, const char* name)
{
	for (CSubUnit* subUnit : unit)
		if (subUnit != nullptr && subUnit->GetName() == name)
			return subUnit;
	return nullptr;
}

std::string TextOf(const CCommand& command)
{
	CBlob bytes;
	{
		CWriter writer(new CMemoryFile(&bytes, true, CFile::MODE_TEXT), true);
		writer.WriteKeyedObject(command.GetType(), command);
		writer.GetFile()->Flush();
	}
	return std::string(reinterpret_cast<const char*>(bytes.GetData()), bytes.GetSize());
}

// The command as a peer receives it: written, made by the factory and read back (and
// written again the same).
std::unique_ptr<CCommand> ThroughTheStream(const CCommand& command)
{
	const std::string text = TextOf(command);
	CMemorySource source(text);
	CCommandFactory factory;
	std::unique_ptr<CPersistent> read(source.Reader().ReadFactoryObject(factory));
	auto* copy = dynamic_cast<CCommand*>(read.get());
	if (copy == nullptr)
	{
		ADD_FAILURE() << "not read back: " << text;
		return nullptr;
	}
	EXPECT_EQ(TextOf(*copy), text);
	read.release();
	return std::unique_ptr<CCommand>(copy);
}

// Checked and, when valid, carried out after the trip through the stream; answers the
// check.
bool Received(const CCommand& command)
{
	std::unique_ptr<CCommand> received = ThroughTheStream(command);
	if (received == nullptr || !received->IsValid())
		return false;
	received->Execute();
	return true;
}

class OrderCommands : public ::testing::Test
{
protected:
	void SetUp() override
	{
		CDirectorySettings::Create();
		m_pGame = std::make_unique<SampleGame::CSampleGame>(SampleGame::CopyData(m_Folder));
		ASSERT_TRUE(m_pGame->IsLoaded());
		ASSERT_EQ(StartNewGame(CString("GER"), SampleGame::MACHINE), Tag("GER"));
	}
	void TearDown() override
	{
		m_pGame.reset();
		CDirectorySettings::DestroyInstance();
	}

	CTempFolder m_Folder{"zorv-ordercommands"};
	std::unique_ptr<SampleGame::CSampleGame> m_pGame;
};
}  // namespace

TEST_F(OrderCommands, ArmiesBoardAFleetUpToItsCapacityAndGoAshoreOnlyOnLand)
{
	CUnit* first = FindUnit("GER", "1. Infanterie-Division");
	CUnit* second = FindUnit("GER", "2. Infanterie-Division");
	CUnit* panzer = FindUnit("GER", "1. Panzer-Division");
	CUnit* fleet = FindUnit("GER", "Flottenverband Nordsee");
	ASSERT_TRUE(first && second && panzer && fleet);
	first->DetachFromParent();
	second->DetachFromParent();
	ASSERT_EQ(first->GetWholeTransportWeight() + second->GetWholeTransportWeight(), fleet->GetWholeTransportCapability())
		<< "two divisions fill the transport exactly";

	// The screen's selection: an army selected on this machine leaves it when it boards.
	struct CSelectionIdler : CKyvIdler
	{
		void ClearSelection() override { ++m_Cleared; }
		int m_Cleared = 0;
	} idler;
	GetCurrentGameState()->SetIdler(&idler);
	first->SetSelected(true);
	EXPECT_TRUE(Received(CLoadArmyCommand(first, fleet)));
	first->SetSelected(false);
	EXPECT_EQ(first->GetCarryingNavy(), fleet);
	EXPECT_TRUE(first->GetOrder() == nullptr || !first->GetOrder()->IsRealOrder()) << "boarding ends any order";
	EXPECT_TRUE(Received(CLoadArmyCommand(second, fleet))) << "exactly up to the capacity";
	GetCurrentGameState()->SetIdler(nullptr);
	EXPECT_EQ(idler.m_Cleared, 1) << "only the selected army's boarding clears the selection";
	EXPECT_FALSE(Received(CLoadArmyCommand(panzer, fleet))) << "no room left";
	EXPECT_EQ(fleet->AsNavy()->GetTransportedUnits().GetSize(), 2);
	// A fleet is no army, and a fleet cannot carry another fleet.
	EXPECT_FALSE(Received(CLoadArmyCommand(fleet, fleet)));
	EXPECT_FALSE(Received(CLoadArmyCommand(panzer, panzer)));

	EXPECT_TRUE(Received(CUnloadArmyCommand(first)));
	EXPECT_EQ(first->GetCarryingNavy(), nullptr);
	EXPECT_FALSE(Received(CUnloadArmyCommand(first))) << "no longer aboard";
	// At sea nobody goes ashore.
	CProvince* sea = nullptr;
	for (int id = 1; id < GetCurrentGameState()->GetProvinceSlotCount() && sea == nullptr; ++id)
		if (CProvince* province = GetCurrentGameState()->GetProvince(id); province && !province->GetTemplate()->IsLand())
			sea = province;
	ASSERT_NE(sea, nullptr);
	second->SetLocation(sea);
	EXPECT_FALSE(Received(CUnloadArmyCommand(second)));
}

TEST_F(OrderCommands, OnlyParatroopsReadyToJumpBoardATransportPlaneAtItsAirfield)
{
	CUnit* division = FindUnit("USA", "1st Infantry Division");
	CUnit* air = FindUnit("USA", "1st Transport Group");
	ASSERT_TRUE(division && air);
	ASSERT_TRUE(air->IsAtBase());
	// The infantry brigade cannot jump.
	EXPECT_FALSE(Received(CLoadOnPlaneCommand(division, air)));
	CSubUnit* infantry = FindSubUnit(*division, "16th Infantry Regiment");
	ASSERT_NE(infantry, nullptr);
	division->RemoveSubUnit(infantry);
	delete infantry;
	division->SetLocation(air->GetLocationProvince());
	CSubUnit* paratroops = FindSubUnit(*division, "501st Parachute Regiment");
	ASSERT_NE(paratroops, nullptr);
	// Officers for every place, so that the brigade's maximum organisation is its type's.
	CCountry& usa = Country("USA");
	usa.SetOfficers(CFixedPoint(usa.GetOfficersNeeded()));
	const CFixedPoint maximum = paratroops->GetMaxOrganisation();
	ASSERT_GT(maximum.GetRaw(), 0);
	const CFixedPoint ready = CFixedPoint::FromRaw(maximum.GetRaw() * 7 / 10);
	paratroops->SetOrganisation(ready - CFixedPoint::FromRaw(1));
	EXPECT_FALSE(Received(CLoadOnPlaneCommand(division, air))) << "below the organisation a jump needs";
	paratroops->SetOrganisation(ready);
	ASSERT_TRUE(Received(CLoadOnPlaneCommand(division, air)));
	EXPECT_EQ(division->GetCarryingAirUnit(), air);
	EXPECT_TRUE(Received(CUnloadFromPlaneCommand(division)));
	EXPECT_EQ(division->GetCarryingAirUnit(), nullptr);
	EXPECT_FALSE(Received(CUnloadFromPlaneCommand(division)));
}

TEST_F(OrderCommands, TheStopValueComesFromTheCommandOrTheStance)
{
	CUnit* division = FindUnit("GER", "1. Panzer-Division");
	ASSERT_NE(division, nullptr);
	const CDefines& defines = *CDefines::GetInstance();
	const int none = GetOrAddKeywordId("none");
	const int target = division->GetLocation();
	struct SCase
	{
		int m_Stance;
		int m_Stop;     // raw; 0: not set, written without "stop"
		int m_Expected; // raw; -2: the order's own
	} cases[] = {
		{0, 0, defines.GetMilitaryValue(CDefines::AGGRESSIVE_ORGANISATION_LIMIT).GetRaw()},
		{1, 0, defines.GetMilitaryValue(CDefines::DEFENSIVE_ORGANISATION_LIMIT).GetRaw()},
		{2, 0, defines.GetMilitaryValue(CDefines::PASSIVE_ORGANISATION_LIMIT).GetRaw()},
		{2, 300, 300},
		{5, 0, -2},
	};
	for (const SCase& test : cases)
	{
		CSetOrderCommand command(division, none, target, CKyvDate(), CKyvDate(), CID());
		command.SetStance(test.m_Stance);
		command.SetStop(CFixedPoint::FromRaw(test.m_Stop));
		command.AddObjective(target);  // a land order takes no objectives
		const std::string text = TextOf(command);
		EXPECT_EQ(text.find("stop") != std::string::npos, test.m_Stop > 0) << text;
		ASSERT_TRUE(Received(command)) << text;
		ASSERT_NE(division->GetOrder(), nullptr);
		const std::unique_ptr<COrder> fresh(CreateOrder(division, none, target));
		const int own = fresh->GetStopLimit().GetRaw();
		EXPECT_EQ(division->GetOrder()->GetStopLimit().GetRaw(), test.m_Expected == -2 ? own : test.m_Expected)
			<< "stance " << test.m_Stance;
		EXPECT_EQ(division->GetOrder()->GetStance(), test.m_Stance);
	}

	// Refused: province 0, a province beyond the map, a word that is no order type, and a
	// fleet or air group without a base.
	EXPECT_FALSE(Received(CSetOrderCommand(division, none, 0, CKyvDate(), CKyvDate(), CID())));
	EXPECT_FALSE(Received(CSetOrderCommand(division, none, 1 << 20, CKyvDate(), CKyvDate(), CID())));
	EXPECT_FALSE(Received(CSetOrderCommand(division, GetOrAddKeywordId("infantry_brigade"), target, CKyvDate(), CKyvDate(), CID())));
	CUnit* fleet = FindUnit("GER", "Flottenverband Nordsee");
	ASSERT_NE(fleet, nullptr);
	EXPECT_TRUE(Received(CSetOrderCommand(fleet, none, fleet->GetLocation(), CKyvDate(), CKyvDate(), CID())));
	fleet->SetBase(nullptr);
	EXPECT_FALSE(Received(CSetOrderCommand(fleet, none, fleet->GetLocation(), CKyvDate(), CKyvDate(), CID())));
}

TEST_F(OrderCommands, AnExpeditionGoesAbroadWithItsDivisionsAndComesHomeWhenSentBack)
{
	CUnit* corps = FindUnit("GER", "I. Armeekorps");
	ASSERT_NE(corps, nullptr);
	ASSERT_EQ(corps->GetChildren().size(), 2u);
	const std::vector<CUnit*> divisions = corps->GetChildren();

	ASSERT_TRUE(Received(CSendExpeditionCommand(corps, Tag("ITA"))));
	EXPECT_EQ(corps->GetOwner(), Tag("ITA"));
	EXPECT_EQ(corps->GetExpeditionaryOwner(), Tag("GER"));
	EXPECT_EQ(corps->GetExpeditionaryDate(), CDefines::GetInstance()->GetEndDate());
	EXPECT_TRUE(Country("GER").GetLentUnits().Contains(corps));
	EXPECT_EQ(corps->GetChildren(), divisions) << "the divisions stay below the corps";
	for (CUnit* division : divisions)
	{
		EXPECT_EQ(division->GetOwner(), Tag("ITA"));
		EXPECT_EQ(division->GetExpeditionaryOwner(), Tag("GER"));
		EXPECT_TRUE(Country("ITA").GetUnits().Contains(division));
	}

	// Passed on to a third country: lent again, by its current holder, whose list of lent
	// units takes it from the first lender's.
	ASSERT_TRUE(Received(CSendExpeditionCommand(corps, Tag("FRA"))));
	EXPECT_EQ(corps->GetOwner(), Tag("FRA"));
	EXPECT_EQ(corps->GetExpeditionaryOwner(), Tag("ITA"));
	for (CUnit* unit : {corps, divisions.front(), divisions.back()})
	{
		EXPECT_TRUE(Country("ITA").GetLentUnits().Contains(unit)) << unit->GetName();
		EXPECT_FALSE(Country("GER").GetLentUnits().Contains(unit)) << unit->GetName();
	}

	// Back to the country that lent it last: home, no longer lent.
	ASSERT_TRUE(Received(CSendExpeditionCommand(corps, Tag("ITA"))));
	EXPECT_EQ(corps->GetOwner(), Tag("ITA"));
	EXPECT_TRUE(corps->GetExpeditionaryOwner().IsNull());
	EXPECT_FALSE(Country("ITA").GetLentUnits().Contains(corps));

	EXPECT_FALSE(Received(CSendExpeditionCommand(corps, CCountryTag()))) << "no country to send it to";
}

// The lender's military planner holds the corps and its divisions between two recounts of
// its forces; lent, they leave its lists at once (it had gone on ordering them, and read a
// division freed once its holder lost it). Its other armies stay.
TEST_F(OrderCommands, AnExpeditionLeavesTheLendersPlannerAtOnce)
{
	CUnit* corps = FindUnit("GER", "I. Armeekorps");
	ASSERT_NE(corps, nullptr);
	std::vector<CUnit*> sent = corps->GetChildren();
	sent.push_back(corps);
	CUnit* stays = nullptr;
	for (CUnit* unit : Country("GER").GetUnits())
		if (unit != nullptr && unit->IsArmy() && std::find(sent.begin(), sent.end(), unit) == sent.end())
			stays = unit;
	ASSERT_NE(stays, nullptr);

	CAIUnit planner(Tag("GER"), nullptr);
	planner.Activate();
	for (CUnit* unit : sent)
		planner.GetLandArmies().AddTail(unit->AsArmy());
	planner.GetLandArmies().AddTail(stays->AsArmy());
	ASSERT_TRUE(Received(CSendExpeditionCommand(corps, Tag("ITA"))));
	for (CUnit* unit : sent)
		EXPECT_EQ(planner.GetLandArmies().Find(unit->AsArmy()), nullptr) << unit->GetName();
	EXPECT_NE(planner.GetLandArmies().Find(stays->AsArmy()), nullptr);
}

// A unit in the deployment queue belongs to its entry until it is placed: a command that
// names it (a peer's, or one that resolves a shared id to it) is refused, where sending it
// abroad had listed it with a country while the entry still held it, and both deleted it.
TEST_F(OrderCommands, AUnitWaitingForDeploymentTakesNoCommandUntilItIsPlaced)
{
	CArmy* waiting = new CArmy();
	waiting->SetOwner(Tag("GER"));
	waiting->AssignNewId();
	waiting->SetName("Reserve-Division");
	auto* deployment = new CUnitDeployment(Tag("GER"));
	deployment->AssignNewId();
	deployment->SetUnit(waiting);
	Country("GER").AddDeployment(deployment);
	const CUnitReference reference(waiting);
	EXPECT_EQ(reference.Get(), nullptr);
	EXPECT_FALSE(Received(CSendExpeditionCommand(waiting, Tag("ITA"))));
	EXPECT_EQ(waiting->GetOwner(), Tag("GER"));
	EXPECT_FALSE(Country("ITA").GetUnits().Contains(waiting));
	EXPECT_FALSE(Country("GER").GetUnits().Contains(waiting));
	EXPECT_EQ(deployment->GetUnit(), waiting);

	// Placed, it is its owner's unit like any other.
	CProvince* capital = Country("GER").GetActingCapitalLocation();
	ASSERT_NE(capital, nullptr);
	deployment->Deploy(*capital);
	EXPECT_EQ(deployment->GetUnit(), nullptr);
	EXPECT_TRUE(Country("GER").GetUnits().Contains(waiting));
	EXPECT_EQ(reference.Get(), waiting);
	EXPECT_TRUE(Received(CSendExpeditionCommand(waiting, Tag("ITA"))));
	EXPECT_TRUE(Country("ITA").GetUnits().Contains(waiting));
}

TEST_F(OrderCommands, TogglesFlipTheirFlagAndTheAIParametersGoToArmiesOnly)
{
	CUnit* division = FindUnit("GER", "1. Panzer-Division");
	CUnit* fleet = FindUnit("GER", "Flottenverband Nordsee");
	ASSERT_TRUE(division && fleet);
	const bool reinforce = division->CanReinforce();
	const bool upgrade = division->CanUpgrade();
	const bool prioritized = division->IsPrioritized();
	for (int pass = 1; pass <= 2; ++pass)
	{
		ASSERT_TRUE(Received(CToggleReinforceCommand(division)));
		ASSERT_TRUE(Received(CToggleUpgradeCommand(division)));
		ASSERT_TRUE(Received(CTogglePrioritizeCommand(division)));
		const bool flipped = pass == 1;
		EXPECT_EQ(division->CanReinforce(), reinforce != flipped);
		EXPECT_EQ(division->CanUpgrade(), upgrade != flipped);
		EXPECT_EQ(division->IsPrioritized(), prioritized != flipped);
	}

	ASSERT_TRUE(Received(CSetAIParamCommand(division, 15, 14)));
	EXPECT_EQ(division->AsArmy()->GetTarget(), 15);
	EXPECT_EQ(division->AsArmy()->GetStagingProvince(), 14);
	EXPECT_TRUE(Received(CSetAIParamCommand(fleet, 15, 14))) << "valid, and changes nothing";

	EXPECT_TRUE(Received(CReinforceCommand({division, fleet})));
	EXPECT_FALSE(Received(CReinforceCommand(std::vector<const CUnit*>{})));
	EXPECT_FALSE(Received(CReinforceCommand({division, nullptr})));
}

// Rebels' armies and their brigades have ids of the rebels' own type. A command for one
// must name it on the other machines too, and not the unit or brigade that has the same
// number in the ordinary type.
TEST_F(OrderCommands, CommandsNameARebelArmyAndItsBrigadeByTheirWholeIds)
{
	CUnit* twin = FindUnit("GER", "1. Infanterie-Division");
	CUnit* air = FindUnit("USA", "1st Transport Group");
	ASSERT_TRUE(twin && air && twin->begin() != twin->end());
	CSubUnit* twinBrigade = *twin->begin();
	auto* rebels = new CArmy();
	rebels->SetId(CID(CRebellionManager::REBEL_ID_TYPE, twin->GetId().GetId()));
	rebels->SetName("1st Irredentist Brigade");
	Country("GER").AddUnit(rebels);
	rebels->SetOwner(Tag("GER"));
	auto* brigade = new CRegiment();
	brigade->SetId(CID(CRebellionManager::REBEL_ID_TYPE, twinBrigade->GetId().GetId()));
	brigade->SetDefinition(twinBrigade->GetDefinition());
	rebels->AddSubUnit(brigade);
	rebels->SetLocation(twin->GetLocationProvince());
	ASSERT_NE(rebels->GetId(), twin->GetId());

	const int province = twin->GetLocationProvince()->GetId();
	const CKyvDate today = GetCurrentGameState()->GetCurrentDate();
	const struct
	{
		const char* name;
		std::unique_ptr<CCommand> command;
	} cases[] = {
	    {"set_order", std::make_unique<CSetOrderCommand>(rebels, GetOrAddKeywordId("move"), province, today, today,
	                                                     CID())},
	    {"set_ai_param_command", std::make_unique<CSetAIParamCommand>(rebels, province, province)},
	    {"send_expedition_command", std::make_unique<CSendExpeditionCommand>(rebels, Tag("ITA"))},
	    {"load_on_plane", std::make_unique<CLoadOnPlaneCommand>(rebels, air)},
	};
	for (const auto& c : cases)
	{
		std::unique_ptr<CCommand> received = ThroughTheStream(*c.command);
		ASSERT_NE(received, nullptr) << c.name;
		const auto* unitCommand = dynamic_cast<const CUnitCommand*>(received.get());
		ASSERT_NE(unitCommand, nullptr) << c.name;
		EXPECT_EQ(unitCommand->FindUnit(), rebels) << c.name << ":\n" << TextOf(*received);
	}
	std::unique_ptr<CCommand> reinforce = ThroughTheStream(CReinforceCommand({rebels}));
	ASSERT_NE(reinforce, nullptr);
	const auto& ids = static_cast<const CReinforceCommand&>(*reinforce).GetUnitIds();
	ASSERT_EQ(ids.size(), 1u);
	EXPECT_EQ(ids[0], rebels->GetId());
	EXPECT_TRUE(reinforce->IsValid());
	std::unique_ptr<CCommand> upgrade = ThroughTheStream(CUpgradeRegimentCommand(brigade, 0));
	ASSERT_NE(upgrade, nullptr);
	EXPECT_EQ(static_cast<const CUpgradeRegimentCommand&>(*upgrade).FindSubUnit(), brigade) << TextOf(*upgrade);
}

TEST_F(OrderCommands, AnUpgradeCreditsTheOldTypeAndQueuesTheNewOneForTheSameUnit)
{
	CUnit* division = FindUnit("GER", "1. Panzer-Division");
	ASSERT_NE(division, nullptr);
	CCountry& germany = Country("GER");
	const CSubUnitDataBase& types = CSubUnitDataBase::GetInstance();
	const CSubUnitDefinition* mountain = types.Find(CString("bergsjaeger_brigade"));
	ASSERT_NE(mountain, nullptr);
	germany.GetTechnologyStatus().SetUnitAvailable(mountain->GetIndex(), true);
	const CFixedPoint upgradeCost = CDefines::GetInstance()->GetMilitaryValue(CDefines::UNIT_UPGRADE_COST);

	// Strength over the type's maximum, and the factor that scales the credit.
	struct SCase
	{
		int m_StrengthPercent;
		int m_Factor;  // raw
	} cases[] = {{50, 1000}, {100, 1000}, {150, 1500}};
	for (const SCase& test : cases)
	{
		CSubUnit* brigade = FindSubUnit(*division, "1. Schuetzen-Regiment");
		ASSERT_NE(brigade, nullptr);
		const CFixedPoint maximum = brigade->GetDefinition().GetMaxStrength();
		// SetStrength clamps at the maximum: a brigade above it is made by lowering the
		// maximum of its own definition below its strength.
		if (test.m_StrengthPercent > 100)
		{
			brigade->SetStrength(maximum);
			brigade->GetDefinition().SetMaxStrength(CFixedPoint::FromRaw(maximum.GetRaw() * 100 / test.m_StrengthPercent));
		}
		else
			brigade->SetStrength(CFixedPoint::FromRaw(maximum.GetRaw() * test.m_StrengthPercent / 100));
		EXPECT_EQ(CUpgradeRegimentCommand::GetCreditFactor(*brigade).GetRaw(), test.m_Factor) << test.m_StrengthPercent;
		brigade->SetStrength(maximum);
		brigade->GetDefinition().SetMaxStrength(maximum);
	}

	CSubUnit* brigade = FindSubUnit(*division, "1. Schuetzen-Regiment");
	const CID brigadeId = brigade->GetId();
	const CSubUnitDefinition& old = brigade->GetDefinition();
	const CFixedPoint creditIC = upgradeCost * old.GetBuildCostIC();
	const CFixedPoint manpower = germany.GetManpower() + old.GetBuildCostManpower() - germany.GetBuildCostMP(*mountain, false);
	const CFixedPoint expectedCost = germany.GetBuildCostIC(*mountain, 0, false) - creditIC;
	const int queued = germany.GetConstructions().GetSize();
	const int subUnits = division->GetSubUnitCount();

	// Refused: a type index beyond the database, a type the country cannot build, and a
	// country whose manpower with the credit cannot pay.
	EXPECT_FALSE(Received(CUpgradeRegimentCommand(brigade, types.GetCount())));
	EXPECT_FALSE(Received(CUpgradeRegimentCommand(brigade, -1)));
	germany.GetTechnologyStatus().SetUnitAvailable(mountain->GetIndex(), false);
	EXPECT_FALSE(Received(CUpgradeRegimentCommand(brigade, mountain->GetIndex())));
	germany.GetTechnologyStatus().SetUnitAvailable(mountain->GetIndex(), true);
	const CFixedPoint pool = germany.GetManpower();
	germany.ChangeManpower(CFixedPoint() - pool);
	if (old.GetBuildCostManpower() < germany.GetBuildCostMP(*mountain, false))
	{
		EXPECT_FALSE(Received(CUpgradeRegimentCommand(brigade, mountain->GetIndex()))) << "manpower out of nothing";
	}
	germany.ChangeManpower(pool);

	// The same order again, made while the brigade still exists (it is deleted by the
	// upgrade, and the command names it by id only).
	const CUpgradeRegimentCommand again(brigade, mountain->GetIndex());
	ASSERT_TRUE(Received(CUpgradeRegimentCommand(brigade, mountain->GetIndex())));
	EXPECT_EQ(division->GetSubUnitCount(), subUnits - 1);
	EXPECT_EQ(dynamic_cast<CSubUnit*>(FindObjectById(brigadeId)), nullptr) << "the old brigade left the game";
	ASSERT_EQ(germany.GetConstructions().GetSize(), queued + 1);
	CMilitaryConstruction* construction = germany.GetConstructions().GetTailData()->GetMilitary();
	ASSERT_NE(construction, nullptr);
	EXPECT_EQ(construction->GetTarget(), division->GetId());
	EXPECT_EQ(construction->GetSize(), 1);
	ASSERT_EQ(construction->GetBrigades().size(), 1u);
	EXPECT_EQ(&construction->GetBrigades().front()->GetType(), mountain);
	EXPECT_EQ(construction->GetBrigades().front()->GetName(), "1. Schuetzen-Regiment");
	EXPECT_EQ(construction->GetManpower(), germany.GetBuildCostMP(*mountain, false));
	EXPECT_EQ(construction->GetCost().GetRaw(), expectedCost.GetRaw() > 0 ? expectedCost.GetRaw() : 0);
	EXPECT_EQ(germany.GetManpower().GetRaw(), manpower.GetRaw() > 0 ? manpower.GetRaw() : 0);
	EXPECT_FALSE(Received(again)) << "the brigade is gone";

	// Built, the new brigade joins the division at once and its own unit is deleted: the
	// item's end reads nothing of that unit any more (it named the next item from it).
	EXPECT_TRUE(construction->CompleteOne());
	EXPECT_EQ(division->GetSubUnitCount(), subUnits);
	const CSubUnit* built = FindSubUnit(*division, "1. Schuetzen-Regiment");
	ASSERT_NE(built, nullptr);
	EXPECT_EQ(built->GetDefinition().GetKey(), mountain->GetKey());
}

TEST_F(OrderCommands, ACreditAboveTheNewCostBuildsForNothing)
{
	CUnit* fleet = FindUnit("GER", "Flottenverband Nordsee");
	ASSERT_NE(fleet, nullptr);
	CSubUnit* battleship = FindSubUnit(*fleet, "Hochmeister");
	const CSubUnitDefinition* destroyer = CSubUnitDataBase::GetInstance().Find(CString("destroyer"));
	ASSERT_TRUE(battleship && destroyer);
	ASSERT_TRUE(CUpgradeRegimentCommand::CanUpgradeSubUnit(*battleship)) << "in port at home";
	ASSERT_TRUE(Received(CUpgradeRegimentCommand(battleship, destroyer->GetIndex())));
	const CConstruction* construction = Country("GER").GetConstructions().GetTailData();
	EXPECT_EQ(construction->GetCost().GetRaw(), 0) << "a battleship's credit pays for a destroyer";
	EXPECT_EQ(construction->GetDuration().GetRaw(), 0);
}

TEST_F(OrderCommands, ANewPrideOfTheFleetCostsDissentByHowMuchBetterItIs)
{
	CUnit* fleet = FindUnit("GER", "Flottenverband Nordsee");
	ASSERT_NE(fleet, nullptr);
	CSubUnit* battleship = FindSubUnit(*fleet, "Hochmeister");
	CSubUnit* destroyer = FindSubUnit(*fleet, "Z 1 Falkenhorst");
	ASSERT_TRUE(battleship && destroyer);
	CCountry& germany = Country("GER");
	const CFixedPoint base = CDefines::GetInstance()->GetMilitaryValue(CDefines::PRIDE_BASE_REDESIGNATION_DISSENT);
	EXPECT_FALSE(Received(CMakePrideCommand(destroyer))) << "a destroyer cannot be the pride";
	destroyer->GetDefinition().SetCanBePride(true);

	const CFixedPoint start = germany.GetDissent();
	ASSERT_TRUE(Received(CMakePrideCommand(destroyer)));
	EXPECT_EQ(germany.GetDissent(), start) << "the first pride costs nothing";
	EXPECT_TRUE(destroyer->IsPride());

	// A bigger hull halves the dissent; a smaller one pays it whole.
	ASSERT_TRUE(Received(CMakePrideCommand(battleship)));
	EXPECT_EQ((germany.GetDissent() - start).GetRaw(), base.GetRaw() / 2);
	EXPECT_TRUE(battleship->IsPride());
	EXPECT_FALSE(destroyer->IsPride());
	const CFixedPoint before = germany.GetDissent();
	ASSERT_TRUE(Received(CMakePrideCommand(destroyer)));
	EXPECT_EQ((germany.GetDissent() - before).GetRaw(), base.GetRaw());
	EXPECT_EQ(germany.GetPrideShip(), destroyer);
}

TEST_F(OrderCommands, TheDecisionNewsDependsOnTheLocalPlayerAndTheProvince)
{
	const int province = FindUnit("GER", "1. Panzer-Division")->GetLocation();
	struct SCase
	{
		const char* m_Country;  // "" for none
		bool m_Province;
		const char* m_Player;   // "" for none
		const char* m_Type;
	} cases[] = {
		{"GER", false, "GER", "DECISIONUS"},
		{"GER", true, "GER", "PROVDECISIONUS"},
		{"FRA", false, "GER", "DECISIONOTHER"},
		{"FRA", true, "GER", "PROVDECISIONOTHER"},
		{"", true, "GER", "PROVDECISIONOTHER"},
		{"", true, "", "PROVDECISIONUS"},
		{"", false, "", "DECISIONUS"},
	};
	CCurrentGameState* state = GetCurrentGameState();
	for (const SCase& test : cases)
	{
		state->ClearControllers();
		if (*test.m_Player)
			state->SetCountryController(Tag(test.m_Player), 1);
		CEventScope scope(1);
		scope._Country = *test.m_Country ? Tag(test.m_Country) : CCountryTag();
		scope._nProvince = test.m_Province ? province : 0;
		EXPECT_STREQ(CExecuteDecisionCommand::GetMessageTypeName(scope), test.m_Type)
			<< test.m_Country << " " << test.m_Province << " " << test.m_Player;
	}
}

TEST_F(OrderCommands, ADecisionTellsOfItselfBeforeItsEffectAndIsRecordedInTheHistory)
{
	ActionTest::CRecordedMessages messages;
	CCountry& germany = Country("GER");
	ASSERT_FALSE(germany.GetFlags().IsFlagSet("four_year_plan_started"));
	CEventScope scope(5);
	scope._Country = Tag("GER");
	scope._nProvince = FindUnit("GER", "1. Panzer-Division")->GetLocation();
	ASSERT_TRUE(Received(CExecuteDecisionCommand(scope, CString("four_year_plan"))));
	EXPECT_TRUE(germany.GetFlags().IsFlagSet("four_year_plan_started"));
	ASSERT_EQ(messages.m_Posted, std::vector<std::string>{"PROVDECISIONUS"});
	const CMessage& news = messages.m_Messages.front();
	EXPECT_EQ(news.GetActorTag(), Tag("GER"));
	std::vector<std::string> keys;
	for (const SMessageToken& token : news.GetValues())
		keys.push_back(token.m_Key.GetStdString());
	ASSERT_GE(keys.size(), 4u);
	EXPECT_EQ(std::vector<std::string>(keys.end() - 4, keys.end()),
	          (std::vector<std::string>{"COUNTRY", "EVENT", "DESC", "PROVINCENAME"}));
	EXPECT_EQ(news.GetValues()[keys.size() - 4].m_Value, "GER");
	// Taken once: the potential no longer holds.
	EXPECT_FALSE(Received(CExecuteDecisionCommand(scope, CString("four_year_plan"))));
	// Refused: an unknown decision, a province beyond the map.
	EXPECT_FALSE(Received(CExecuteDecisionCommand(scope, CString("no_such_decision"))));
	germany.GetFlags().ClearFlag("four_year_plan_started");
	scope._nProvince = 1 << 20;
	EXPECT_FALSE(Received(CExecuteDecisionCommand(scope, CString("four_year_plan"))));
}

TEST_F(OrderCommands, AnEventOptionOutsideTheEventsOptionsIsRefused)
{
	const CEvent* event = nullptr;
	for (int id : {3001, 1011})
		if ((event = CEvent::Find(id)) != nullptr && event->GetOptionCount() == 2)
			break;
	ASSERT_NE(event, nullptr);
	CEventScope scope(9);
	scope._Country = Tag("GER");
	GetEventManager().FireEvent(*event, scope);
	for (int option : {-1, 2, 1000})
		EXPECT_FALSE(Received(CSelectEventOptionCommand(*event, scope, option))) << option;
	EXPECT_TRUE(Received(CSelectEventOptionCommand(*event, scope, 1)));
	// A scope of a province alone: the news names the province's owner as its country.
	CEventScope provinceScope(9);
	provinceScope._nProvince = FindUnit("GER", "1. Panzer-Division")->GetLocation();
	EXPECT_EQ(GetEventCountry(provinceScope), Tag("GER"));
}

// The written forms of tests/fixtures/commands: each good one reads back to the same text,
// and is valid on the first day of the sample game unless it needs an earlier command (an
// army aboard, a mission given); every bad one is refused.
TEST_F(OrderCommands, TheWrittenFormsReadBackAndTheBadOnesAreRefused)
{
	// The firing the good event option answers (the bad ones name other firings).
	CEventScope fired(5);
	fired._Country = Tag("GER");
	GetEventManager().FireEvent(*CEvent::Find(3001), fired);
	const char* types[] = {"load_unit", "unload_unit", "load_on_plane", "unload_from_plane", "set_order",
	                       "set_ai_param_command", "send_expedition_command", "toggle_reinforce", "toggle_upgrade",
	                       "toggle_prioritize", "reinforce", "upgrade_regiment", "make_pride",
	                       "execute_decision_command", "select_event_option", "cancel_mission_command"};
	const std::set<std::string> needEarlierCommands = {"unload_unit", "unload_from_plane", "cancel_mission_command"};
	auto readAll = [](const std::string& path) {
		std::ifstream file(path, std::ios::binary);
		std::stringstream text;
		text << file.rdbuf();
		std::vector<std::unique_ptr<CCommand>> commands;
		CMemorySource source(text.str());
		CCommandFactory factory;
		while (source.Reader().PeekToken().GetId() != TOKEN_END_OF_FILE)
		{
			std::unique_ptr<CPersistent> read(source.Reader().ReadFactoryObject(factory));
			auto* command = dynamic_cast<CCommand*>(read.get());
			if (command == nullptr)
				break;
			read.release();
			commands.emplace_back(command);
		}
		return std::make_pair(text.str(), std::move(commands));
	};
	for (const char* type : types)
	{
		const std::string folder = std::string(ZORV_FIXTURES) + "/commands/";
		auto [text, good] = readAll(folder + type + ".txt");
		ASSERT_EQ(good.size(), 1u) << type;
		EXPECT_EQ(GetKeywordText(good.front()->GetType()), type);
		EXPECT_EQ(TextOf(*good.front()), text) << "written as Write writes it";
		EXPECT_EQ(good.front()->IsValid(), needEarlierCommands.count(type) == 0) << type;
		auto [badText, bad] = readAll(folder + "bad/" + type + ".txt");
		const size_t reasons = static_cast<size_t>(std::count(badText.begin(), badText.end(), '#'));
		EXPECT_EQ(bad.size(), reasons) << type << ": one refused command after each reason";
		for (const std::unique_ptr<CCommand>& command : bad)
			EXPECT_FALSE(command->IsValid()) << type << "\n" << TextOf(*command);
	}
}

// A command a host stamped as sent by a machine that does not play the country is refused;
// the host may act for the countries no player plays.
TEST_F(OrderCommands, OnlyThePlayerOfTheCountryOrTheHostForTheComputerMaySend)
{
	CUnit* panzer = FindUnit("GER", "1. Panzer-Division");
	CUnit* fleet = FindUnit("GER", "Flottenverband Nordsee");
	CUnit* airborne = FindUnit("USA", "82nd Airborne Division");
	CUnit* air = FindUnit("USA", "1st Transport Group");
	ASSERT_TRUE(panzer && fleet && airborne && air);
	const int host = GetCurrentGameState()->GetHostMachineId();
	const int stranger = host + 7;
	CEventScope scope(3);
	scope._Country = Tag("GER");
	GetEventManager().FireEvent(*CEvent::Find(3001), scope);
	std::vector<std::unique_ptr<CCommand>> germany;
	germany.emplace_back(new CLoadArmyCommand(panzer, fleet));
	germany.emplace_back(new CSetAIParamCommand(panzer, 15, 14));
	germany.emplace_back(new CToggleReinforceCommand(panzer));
	germany.emplace_back(new CReinforceCommand({panzer}));
	germany.emplace_back(new CMakePrideCommand(FindSubUnit(*fleet, "Hochmeister")));
	germany.emplace_back(new CExecuteDecisionCommand(scope, CString("four_year_plan")));
	germany.emplace_back(new CSelectEventOptionCommand(*CEvent::Find(3001), scope, 0));
	for (const std::unique_ptr<CCommand>& command : germany)
	{
		const std::string type = GetKeywordText(command->GetType()).GetStdString();
		EXPECT_TRUE(command->IsValid()) << type << " made here";
		command->SetSenderMachine(stranger);
		EXPECT_FALSE(command->IsValid()) << type << " from a machine without the country";
	}
	// The computer's United States: the host may act for them, a stranger may not.
	CLoadOnPlaneCommand jump(airborne, air);
	jump.SetSenderMachine(host);
	EXPECT_TRUE(jump.IsValid());
	jump.SetSenderMachine(stranger);
	EXPECT_FALSE(jump.IsValid());
}
