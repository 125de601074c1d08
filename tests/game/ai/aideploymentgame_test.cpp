// The country AI places the finished units of France's deployment queue in the sample
// game: brigades join the armies with room for them, ships the fleets that take them,
// one carrier air group a run goes to a free carrier, anything else to the capital.
#include "../../common/tempfolder.h"
#include "../gamestate/samplegame.h"

#include "ai/aideployment.h"
#include "ai/kyvai.h"
#include "commands/deploycommands.h"
#include "country/country.h"
#include "country/deployment.h"
#include "files/keywords.h"
#include "gamestate/currentgamestate.h"
#include "gamestate/gamestart.h"
#include "defs/modifierdefinition.h"
#include "map/ownerarea.h"
#include "map/province.h"
#include "net/command.h"
#include "units/subunit.h"
#include "technology/subunitdefinitions.h"
#include "units/unit.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
constexpr int NORD = 5;
constexpr int PARIS = 6;
constexpr int BRITTANY = 7;
constexpr int BORDEAUX = 8;

class AIDeploymentGame : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_pGame = std::make_unique<SampleGame::CSampleGame>(SampleGame::CopyData(m_Folder));
		ASSERT_TRUE(m_pGame->IsLoaded());
		ASSERT_FALSE(StartNewGame(CString("GER"), SampleGame::MACHINE).IsNull());
		const COwnerArea* home = Owner().GetCapitalArea();
		ASSERT_NE(home, nullptr);
		for (int id : {NORD, PARIS, BRITTANY, BORDEAUX})
			ASSERT_EQ(CProvince::FindById(id)->GetOwnerArea(), home) << id;
		ASSERT_TRUE(CProvince::FindById(NORD)->HasNavalBase());
	}
	void TearDown() override { m_pGame.reset(); }

	// The country whose units are placed (France unless a test says otherwise).
	CCountry& Owner() const { return *CCountryDataBase::GetInstance().FindTag(m_Tag).GetCountry(); }
	static const CSubUnitDefinition& Type(const char* key)
	{
		return *CSubUnitDataBase::GetInstance().Find(CString(key));
	}
	static void AddSubUnits(CUnit& unit, const char* type, int count)
	{
		for (int i = 0; i < count; ++i)
		{
			CSubUnit* subUnit = CSubUnit::CreateFor(Type(type)).release();
			subUnit->SetDefinition(Type(type));
			unit.AddSubUnit(subUnit);
		}
	}
	// A unit of France on the map.
	CUnit& AddUnit(const char* keyword, int province, const char* type, int count)
	{
		CUnit* unit = CUnit::CreateForKeyword(GetOrAddKeywordId(keyword));
		unit->AssignNewId();
		Owner().AddUnit(unit);
		AddSubUnits(*unit, type, count);
		unit->SetLocation(CProvince::FindById(province));
		return *unit;
	}
	// A finished unit in France's deployment queue.
	CDeployment& Queue(const char* keyword, const char* type, int count)
	{
		auto* entry = new CUnitDeployment(Owner().GetTag());
		CUnit* unit = CUnit::CreateForKeyword(GetOrAddKeywordId(keyword));
		unit->AssignNewId();
		AddSubUnits(*unit, type, count);
		entry->SetUnit(unit);
		entry->AssignNewId();
		Owner().AddDeployment(entry);
		return *entry;
	}
	// Every unit France starts with leaves the map, so that only the test's units host.
	void ClearUnits()
	{
		std::vector<CUnit*> units;
		for (CUnit* unit : Owner().GetUnits())
			units.push_back(unit);
		for (CUnit* unit : units)
			GetCurrentGameState()->DeleteUnitChecked(unit, true);
	}
	// The deploy commands of one run, in posting order.
	std::vector<const CDeployUnitCommand*> Place()
	{
		m_Posted.clear();
		PlaceNewUnitsOf(Owner(), false, [this](std::unique_ptr<CCommand> command) { m_Posted.push_back(std::move(command)); });
		std::vector<const CDeployUnitCommand*> deploys;
		for (const std::unique_ptr<CCommand>& command : m_Posted)
		{
			const auto* deploy = dynamic_cast<const CDeployUnitCommand*>(command.get());
			EXPECT_NE(deploy, nullptr) << "a computer country posts deploy commands only";
			if (deploy != nullptr)
				deploys.push_back(deploy);
		}
		return deploys;
	}

	CTempFolder m_Folder;
	std::unique_ptr<SampleGame::CSampleGame> m_pGame;
	std::vector<std::unique_ptr<CCommand>> m_Posted;
	const char* m_Tag = "FRA";
};

TEST_F(AIDeploymentGame, BrigadesJoinArmiesWithRoomAndTheRestGoesToTheCapital)
{
	ClearUnits();
	CUnit& two = AddUnit("division", BRITTANY, "infantry_brigade", 2);
	CUnit& three = AddUnit("division", BORDEAUX, "infantry_brigade", 3);
	AddUnit("division", BORDEAUX, "infantry_brigade", 4);
	const CDeployment& police1 = Queue("division", "police_brigade", 1);
	const CDeployment& police2 = Queue("division", "police_brigade", 1);
	const CDeployment& infantry1 = Queue("division", "infantry_brigade", 1);
	const CDeployment& infantry2 = Queue("division", "infantry_brigade", 1);
	const CDeployment& division = Queue("division", "infantry_brigade", 2);

	const std::vector<const CDeployUnitCommand*> deploys = Place();
	ASSERT_EQ(deploys.size(), 5u);
	// The first support brigade joins the smaller army; the second may not join an army
	// that has one (counting the one sent in this run) and goes to the army of three
	// line brigades; the four-brigade army takes nothing.
	EXPECT_EQ(deploys[0]->GetDeploymentId(), police1.GetId());
	EXPECT_EQ(deploys[0]->GetTargetId(), two.GetId());
	EXPECT_EQ(deploys[0]->GetLocation(), BRITTANY);
	EXPECT_EQ(deploys[1]->GetDeploymentId(), police2.GetId());
	EXPECT_EQ(deploys[1]->GetTargetId(), three.GetId());
	// A line brigade joins the army of two line and one support brigade, never a fourth
	// line brigade to the army of three.
	EXPECT_EQ(deploys[2]->GetDeploymentId(), infantry1.GetId());
	EXPECT_EQ(deploys[2]->GetTargetId(), two.GetId());
	// Every army is full now: the second line brigade, and the division of two, are
	// placed in the best province of the capital's area. The sample's inland provinces
	// have a coastal fort level of -10 (the "non_coastal" modifier), so inland Paris
	// scores 10 - 20 and is no place at all; the coastal ones score 0 and the first of
	// them in the area's order is taken.
	ASSERT_LT(CProvince::FindById(PARIS)->GetCoastalFortLevel(), 0);
	int firstCoastal = 0;
	for (const CProvince* province : Owner().GetCapitalArea()->GetProvinces())
		if (firstCoastal == 0 && province->GetCoastalFortLevel() >= 0 && province->GetFortLevel() == 0)
			firstCoastal = province->GetId();
	for (size_t at : {3u, 4u})
	{
		EXPECT_EQ(deploys[at]->GetDeploymentId(), at == 3u ? infantry2.GetId() : division.GetId());
		EXPECT_TRUE(deploys[at]->GetTargetId().IsNull());
		EXPECT_EQ(deploys[at]->GetLocation(), firstCoastal);
	}
}

TEST_F(AIDeploymentGame, ADivisionIsPlacedAtACoastalCapital)
{
	// Rome is coastal: 10 better than the other coastal provinces of Italy's mainland.
	m_Tag = "ITA";
	const CDeployment& division = Queue("division", "infantry_brigade", 2);
	const std::vector<const CDeployUnitCommand*> deploys = Place();
	ASSERT_EQ(deploys.size(), 1u);
	EXPECT_EQ(deploys[0]->GetDeploymentId(), division.GetId());
	EXPECT_TRUE(deploys[0]->GetTargetId().IsNull());
	EXPECT_EQ(deploys[0]->GetLocation(), Owner().GetCapital());
	EXPECT_EQ(deploys[0]->GetLocation(), 21);
}

TEST_F(AIDeploymentGame, ACapitalAreaWhollyInlandStillTakesADivision)
{
	// Every province of France's area gets the coastal fort level of an inland one: no
	// score reaches -1 any more, and the best of them, the capital, takes the division.
	const CModifierDefinition* coastalFort = CModifierDefinition::Get(MODIFIER_COASTAL_FORT_LEVEL);
	for (CProvince* province : Owner().GetCapitalArea()->GetProvinces())
		if (province->GetCoastalFortLevel() >= 0)
			province->GetLocalModifier().AddValue(CFixedPoint(-10), coastalFort);
	ASSERT_EQ(Owner().GetCapital(), PARIS);
	const CDeployment& division = Queue("division", "infantry_brigade", 2);
	const std::vector<const CDeployUnitCommand*> deploys = Place();
	ASSERT_EQ(deploys.size(), 1u);
	EXPECT_EQ(deploys[0]->GetDeploymentId(), division.GetId());
	EXPECT_EQ(deploys[0]->GetLocation(), PARIS);
}

TEST_F(AIDeploymentGame, ShipsJoinFleetsThatTakeThemAndOneCarrierAirGroupARun)
{
	ClearUnits();
	AddUnit("navy", NORD, "destroyer", 2);
	AddUnit("navy", NORD, "transport_ship", 1);
	CUnit& submarines = AddUnit("navy", NORD, "submarine", 2);
	CUnit& mixed = AddUnit("navy", NORD, "submarine", 1);
	AddSubUnits(mixed, "destroyer", 1);
	CUnit& carriers = AddUnit("navy", NORD, "carrier", 1);
	const CDeployment& destroyer = Queue("navy", "destroyer", 1);
	const CDeployment& submarine = Queue("navy", "submarine", 1);
	const CDeployment& air1 = Queue("air", "cag", 1);
	Queue("air", "cag", 1);

	const std::vector<const CDeployUnitCommand*> deploys = Place();
	ASSERT_EQ(deploys.size(), 3u);
	// The transport fleet of one ship comes first but never takes a warship without
	// transport capability; the carrier's fleet, as small, does.
	EXPECT_EQ(deploys[0]->GetDeploymentId(), destroyer.GetId());
	EXPECT_EQ(deploys[0]->GetTargetId(), carriers.GetId());
	// A submarine joins a fleet of submarines only.
	EXPECT_EQ(deploys[1]->GetDeploymentId(), submarine.GetId());
	EXPECT_EQ(deploys[1]->GetTargetId(), submarines.GetId());
	// The carrier air group goes to the carrier's fleet, placed at its location; the
	// second waits for a later run.
	EXPECT_EQ(deploys[2]->GetDeploymentId(), air1.GetId());
	EXPECT_TRUE(deploys[2]->GetTargetId().IsNull());
	EXPECT_EQ(deploys[2]->GetLocation(), carriers.GetLocation());
}
// A finished unit made to join a headquarters takes the place below it that the AI's
// choosers give: a lone brigade the headquarters with room for it (the corps of one
// brigade, not the army of three); without the choosers (a player's placement) it
// joins the headquarters named.
TEST_F(AIDeploymentGame, AUnitMadeToJoinAHeadquartersGoesWhereTheChoosersPlaceIt)
{
	ClearUnits();
	for (const bool automatic : {true, false})
	{
		CUnit& army = AddUnit("army", PARIS, "infantry_brigade", 3);
		CUnit& corps = AddUnit("corps", PARIS, "infantry_brigade", 1);
		corps.AttachTo(&army);
		CDeployment& brigade = Queue("division", "infantry_brigade", 1);

		Owner().DeployFromQueue(&brigade, &army, automatic);

		SCOPED_TRACE(automatic ? "made to join" : "placed by the player");
		EXPECT_TRUE(Owner().GetDeploymentQueue().IsEmpty());
		EXPECT_EQ(corps.GetSubUnitCount(), automatic ? 2 : 1);
		EXPECT_EQ(army.GetSubUnitCount(), automatic ? 3 : 4);
	}
}
// The production script's counts: a sub-unit deployed counts once whether it stands on
// the map or waits in the deployment queue.
TEST_F(AIDeploymentGame, DeployedCountsTakeTheWaitingUnitsToo)
{
	ClearUnits();
	AddUnit("division", PARIS, "infantry_brigade", 2);
	AddUnit("navy", NORD, "destroyer", 1);
	Queue("division", "infantry_brigade", 1);
	Queue("division", "police_brigade", 1);
	CKyvAI ai(Owner().GetTag());
	EXPECT_FALSE(ai.HasFilledProdQueue());

	ai.CountSubUnits();

	ASSERT_TRUE(ai.HasFilledProdQueue());
	const std::vector<int>& deployed = ai.GetDeployedSubUnitCounts();
	ASSERT_EQ(deployed.size(), static_cast<size_t>(CSubUnitDataBase::GetInstance().GetCount()));
	EXPECT_EQ(deployed[static_cast<size_t>(Type("infantry_brigade").GetIndex())], 3);
	EXPECT_EQ(deployed[static_cast<size_t>(Type("police_brigade").GetIndex())], 1);
	EXPECT_EQ(deployed[static_cast<size_t>(Type("destroyer").GetIndex())], 1);
	EXPECT_EQ(deployed[static_cast<size_t>(Type("submarine").GetIndex())], 0);
	for (int need : ai.GetTheatreSubUnitNeedCounts())
		EXPECT_EQ(need, 0) << "no theatre agents yet";
}
}  // namespace
