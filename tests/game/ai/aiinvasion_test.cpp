// The country AI's sea invasions: the rules tables of the target search and the fleet
// choice, and the search, the landing choice and the invasion agent on the sample world
// with the war fixture laid over it (Italy at war with France, whose Corsica is an
// undefended island with a port one sea zone from Rome).

#include "../gamestate/samplegame.h"
#include "../../common/memorysource.h"

#include "ai/aiinvasion.h"
#include "ai/aiinvasionrules.h"
#include "ai/aisave.h"
#include "ai/kyvai.h"
#include "commands/ordercommands.h"
#include "files/keywords.h"
#include "ingame/kyvidler.h"
#include "aimilitary/aiunit.h"
#include "country/country.h"
#include "defs/directorysettings.h"
#include "diplomacy/war.h"
#include "map/ownerarea.h"
#include "map/province.h"
#include "units/subunit.h"
#include "technology/subunitdefinitions.h"
#include "units/unit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace InvasionRules;

namespace
{
constexpr int ROME = 21;
constexpr int CORSICA = 12;
constexpr int PROVENCE = 10;

std::vector<int> Distances(const std::vector<SInvasionTarget>& targets)
{
	std::vector<int> distances;
	for (const SInvasionTarget& target : targets)
		distances.push_back(target.m_Distance);
	return distances;
}
} // namespace

TEST(InvasionRulesTables, PruningKeepsWhatIsNearOrWithinTwiceTheBest)
{
	struct SCase
	{
		int best;
		std::vector<int> distances;
		std::vector<int> kept;
	};
	const SCase cases[] = {
		{200, {200, 450, 600}, {200, 450}},   // 450 is not above 500; 600 is above 400 and 500
		{400, {400, 600, 801}, {400, 600}},   // 600 is within twice 400; 801 is not
		{0, {0, 500, 501}, {0, 500}},         // a second-stage record (0) never goes
	};
	for (const SCase& test : cases)
	{
		std::vector<SInvasionTarget> targets;
		for (int distance : test.distances)
			targets.push_back(SInvasionTarget{nullptr, 1, distance});
		PruneFarTargets(targets, test.best);
		EXPECT_EQ(Distances(targets), test.kept) << "best " << test.best;
	}
}

TEST(InvasionRulesTables, RecordsGoHighestFirstAndEqualScoresKeepTheirOrder)
{
	std::vector<SInvasionTarget> targets;
	const int scores[] = {5, 9, 5, 12, 9, 5};
	for (int index = 0; index < 6; ++index)
		InsertTarget(targets, SInvasionTarget{nullptr, scores[index], index});
	// The distance field carries the order of insertion.
	EXPECT_EQ(Distances(targets), (std::vector<int>{3, 1, 4, 0, 2, 5}));
}

TEST(InvasionRulesTables, TheRandomPartIsSymmetricAndBoundedByTheRange)
{
	EXPECT_EQ(JitterRange(1.0f), 10);
	EXPECT_EQ(JitterRange(61.0f), 20);
	EXPECT_EQ(JitterRange(100001.0f), 33334);
	// An area scored 1 ends between -8 and 10, whatever the sign of the draw.
	float lowest = 1.0f;
	float highest = 1.0f;
	CSimpleRandom random;
	random.Seed(11);
	for (int draw = 0; draw < 2000; ++draw)
	{
		const float score = AddJitter(1.0f, random.GetInteger());
		lowest = std::min(lowest, score);
		highest = std::max(highest, score);
	}
	EXPECT_EQ(lowest, -8.0f);
	EXPECT_EQ(highest, 10.0f);
	EXPECT_EQ(AddJitter(1.0f, -10), 1.0f);
	EXPECT_EQ(AddJitter(1.0f, -19), -8.0f);
}

TEST(InvasionRulesTables, IdleTransportsAreOfferedByNearnessAndCapability)
{
	// Capability 3 at naval distance 4000 scores 3; capability 2 at 800 scores 10.
	EXPECT_FLOAT_EQ(TransportOfferScore(4000.0f, 3), 3.0f);
	EXPECT_FLOAT_EQ(TransportOfferScore(800.0f, 2), 10.0f);
	EXPECT_FLOAT_EQ(TransportOfferScore(0.0f, 0), 10.0f);
	EXPECT_FLOAT_EQ(TransportOfferScore(1000000.0f, 40), 40.0f);
}

namespace
{
// The screen controller whose posted commands wait until Flush carries them out in order,
// as the session would between two ticks.
class CInvasionScreen : public CKyvIdler
{
public:
	void PostCommand(std::unique_ptr<CCommand> command) override { m_Posted.push_back(std::move(command)); }
	void Flush()
	{
		std::vector<std::unique_ptr<CCommand>> posted;
		posted.swap(m_Posted);
		for (const std::unique_ptr<CCommand>& command : posted)
		{
			m_Keywords.emplace_back(GetKeywordChars(command->GetType()));
			if (const auto* order = dynamic_cast<const CSetOrderCommand*>(command.get()))
				m_Keywords.back() += std::string(" ") + GetKeywordChars(order->GetOrderType());
			if (command->IsValid())
				command->Execute();
		}
	}
	bool Posted(const std::string& keyword) const
	{
		return std::find(m_Keywords.begin(), m_Keywords.end(), keyword) != m_Keywords.end();
	}

private:
	std::vector<std::unique_ptr<CCommand>> m_Posted;
	std::vector<std::string> m_Keywords;
};

// The sample game of data/ with the war fixture's history laid over it, started with
// Germany as the local player, so that Italy and France are the computer's.
class SeaInvasions : public ::testing::Test
{
protected:
	void SetUp() override
	{
		CDirectorySettings::Create();
		const std::filesystem::path game = SampleGame::CopyData(m_Folder);
		std::filesystem::copy(std::filesystem::path(ZORV_FIXTURES) / "aiwar" / "history", game / "history",
		                      std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
		m_pGame = std::make_unique<SampleGame::CSampleGame>(game);
		ASSERT_TRUE(m_pGame->IsLoaded());
		ASSERT_EQ(StartNewGame(CString("GER"), SampleGame::MACHINE), Tag("GER"));
		ASSERT_TRUE(Italy().IsEnemy(Tag("FRA")));
		m_pAI = std::make_unique<CKyvAI>(Tag("ITA"));
		GetCurrentGameState()->SetIdler(m_pScreen.get());
	}
	void TearDown() override
	{
		GetCurrentGameState()->SetIdler(nullptr);
		m_pAI.reset();
		// The screen's event windows hold the game's events: they go before the game.
		m_pScreen.reset();
		m_pGame.reset();
		CDirectorySettings::DestroyInstance();
	}

	static CCountryTag Tag(const char* text) { return CCountryDataBase::GetInstance().FindTag(CString(text)); }
	static CCountry& Italy() { return *Tag("ITA").GetCountry(); }
	static CProvince& Province(int id) { return *CProvince::FindById(id); }
	static COwnerArea& AreaOf(int id) { return *Province(id).GetOwnerArea(); }

	CUnit* FindUnit(const char* country, const char* name)
	{
		for (CUnit* unit : Tag(country).GetCountry()->GetUnits())
			if (unit != nullptr && unit->GetName() == name)
				return unit;
		return nullptr;
	}

	// A fleet of the country in the province with one full ship per type named (the
	// first ship at the strength share given).
	CUnit& Fleet(const char* country, int where, const std::vector<const char*>& types, float firstShare = 1.0f)
	{
		CNavy* fleet = new CNavy();
		fleet->SetOwner(Tag(country));
		fleet->AssignNewId();
		Tag(country).GetCountry()->AddUnit(fleet);
		for (const char* type : types)
		{
			const CSubUnitDefinition* definition = CSubUnitDataBase::GetInstance().FindByKey(CString(type));
			EXPECT_NE(definition, nullptr) << type;
			std::unique_ptr<CSubUnit> ship = CSubUnit::CreateFor(*definition);
			ship->SetDefinition(*definition);
			ship->AssignNewId();
			ship->SetStrength(ship->GetMaxStrength());
			ship->SetOrganisation(ship->GetMaxOrganisation());
			fleet->AddSubUnit(ship.release());
		}
		if (!fleet->HasNoSubUnits())
		{
			CSubUnit* first = fleet->GetHeadData();
			first->SetStrength(CFixedPoint::FromRaw(static_cast<int32_t>(first->GetMaxStrength().GetRaw() * firstShare)));
		}
		fleet->RecalculateCombinedDefinition();
		fleet->SetLocation(&Province(where));
		return *fleet;
	}

	const SInvasionTarget* FindTarget(const COwnerArea& area) const
	{
		for (const SInvasionTarget& target : m_pAI->GetInvasionTargets())
			if (target.m_pArea == &area)
				return &target;
		return nullptr;
	}

	CTempFolder m_Folder{"zorv-seainvasions"};
	std::unique_ptr<SampleGame::CSampleGame> m_pGame;
	std::unique_ptr<CKyvAI> m_pAI;
	std::unique_ptr<CInvasionScreen> m_pScreen = std::make_unique<CInvasionScreen>();
};
} // namespace

TEST_F(SeaInvasions, TheIslandIsTheTargetAndTheLandFrontIsRejected)
{
	m_pAI->FindInvasionTargets(nullptr);
	const SInvasionTarget* corsica = FindTarget(AreaOf(CORSICA));
	ASSERT_NE(corsica, nullptr);
	// An island of one province with a naval base of level 1: 1 x 10 + 50 + 1, and a
	// random part below 20 either way.
	EXPECT_GT(corsica->m_Score, 61 - 20);
	EXPECT_LT(corsica->m_Score, 61 + 20);
	EXPECT_EQ(corsica->m_Distance, AreaOf(CORSICA).GetNavalBaseDistanceTo(*Italy().GetCapitalArea()));
	// Mainland France, without a usable naval base, is no target.
	EXPECT_EQ(FindTarget(AreaOf(PROVENCE)), nullptr);
	EXPECT_FALSE(m_pAI->IsRejectedInvasionArea(&AreaOf(CORSICA)));
	// A rejected area is passed over until the list is emptied.
	m_pAI->RejectInvasionArea(&AreaOf(CORSICA));
	m_pAI->RejectInvasionArea(&AreaOf(CORSICA));
	const std::vector<COwnerArea*>& rejected = m_pAI->GetRejectedInvasionAreas();
	EXPECT_EQ(std::count(rejected.begin(), rejected.end(), &AreaOf(CORSICA)), 1);
	m_pAI->FindInvasionTargets(nullptr);
	EXPECT_EQ(FindTarget(AreaOf(CORSICA)), nullptr);
	m_pAI->GetRejectedInvasionAreas().clear();
	m_pAI->FindInvasionTargets(nullptr);
	EXPECT_NE(FindTarget(AreaOf(CORSICA)), nullptr);
}

TEST_F(SeaInvasions, WithoutLiftForFourBrigadesThereIsNoTarget)
{
	CUnit* convoy = FindUnit("ITA", "Convoglio del Tirreno");
	ASSERT_NE(convoy, nullptr);
	GetCurrentGameState()->DeleteUnitChecked(convoy, false);
	ASSERT_LT(TotalTransportCapability(Italy()), MinLift());
	m_pAI->FindInvasionTargets(nullptr);
	EXPECT_TRUE(m_pAI->GetInvasionTargets().empty());
}

TEST_F(SeaInvasions, TheLandingIsTheIslandsPortAndTheDefenceCountsTheHostileBrigades)
{
	EXPECT_EQ(m_pAI->ChooseLandingProvince(AreaOf(CORSICA), nullptr, nullptr), &Province(CORSICA));
	// Sailing from the area's own naval base: the nearest base lies at distance 0, and
	// the landing is still found (no division by zero).
	EXPECT_EQ(m_pAI->ChooseLandingProvince(AreaOf(CORSICA), nullptr, &Province(CORSICA)), &Province(CORSICA));
	const float before = m_pAI->EstimateDefence(Province(CORSICA));
	EXPECT_LE(before, 5.0f);
	EXPECT_EQ(m_pAI->ChooseLandingProvince(AreaOf(CORSICA), nullptr, &Province(ROME)), &Province(CORSICA));

	// A French division of full brigades in Corsica counts one per brigade, times the
	// coastal forts' share; an Italian one counts nothing.
	CUnit* french = nullptr;
	for (CUnit* unit : Tag("FRA").GetCountry()->GetUnits())
		if (unit != nullptr && unit->IsArmy() && unit->GetSubUnitCount() > 0)
		{
			french = unit;
			break;
		}
	ASSERT_NE(french, nullptr);
	for (CSubUnit* brigade : *french)
		brigade->SetStrength(brigade->GetMaxStrength());
	french->SetLocation(&Province(CORSICA));
	const float forts = static_cast<float>(Province(CORSICA).GetCoastalFortLevel()) / 5.0f + 1.0f;
	EXPECT_FLOAT_EQ(m_pAI->EstimateDefence(Province(CORSICA)),
	                before + static_cast<float>(french->GetSubUnitCount()) * forts);
	EXPECT_EQ(CKyvAI(Tag("FRA")).EstimateDefence(Province(CORSICA)), 0.0f);
}

TEST_F(SeaInvasions, FleetsAreUsedOnlyWholeAndEscortsCostByTheirShips)
{
	int transports = -1;
	CUnit& carrierGroup = Fleet("ITA", ROME, {"submarine", "carrier"});
	EXPECT_EQ(FleetApproachCost(carrierGroup, 100, transports), 20000);
	EXPECT_EQ(transports, 0);
	EXPECT_EQ(FleetApproachCost(Fleet("ITA", ROME, {"battleship", "destroyer"}), 100, transports), 300);
	EXPECT_EQ(FleetApproachCost(Fleet("ITA", ROME, {"destroyer"}), 100, transports), 600);
	EXPECT_EQ(FleetApproachCost(Fleet("ITA", ROME, {"transport_ship", "submarine"}), 100, transports), 600);
	EXPECT_EQ(transports, 1);

	EXPECT_TRUE(IsFleetFit(Fleet("ITA", ROME, {"destroyer", "battleship"}, 0.75f)));
	EXPECT_FALSE(IsFleetFit(Fleet("ITA", ROME, {"destroyer", "battleship"}, 0.74f)));
}

TEST_F(SeaInvasions, AnInvasionLetsItsUnitsGoAndForgetsUnitsThatLeaveTheGame)
{
	CUnit* division = FindUnit("ITA", "2a Divisione di Fanteria");
	CUnit* convoy = FindUnit("ITA", "Convoglio del Tirreno");
	ASSERT_NE(division, nullptr);
	ASSERT_NE(convoy, nullptr);
	auto invasion = std::make_unique<CAIInvasion>(&Province(CORSICA), Tag("ITA"), m_pAI.get());
	EXPECT_TRUE(invasion->AddUnit(*division));
	EXPECT_FALSE(invasion->AddUnit(*division));
	EXPECT_TRUE(invasion->AddUnit(*convoy));
	EXPECT_EQ(division->GetAIAgent(), invasion.get());
	EXPECT_EQ(invasion->GetLiveArmies(), std::vector<CUnit*>{division});
	EXPECT_EQ(invasion->GetLiveFleets(), std::vector<CUnit*>{convoy});
	EXPECT_FALSE(invasion->ShouldEnd());

	// Release through a parent does nothing to an invasion.
	invasion->Release();
	EXPECT_EQ(invasion->GetLiveFleets().size(), 1u);

	// The division leaves the game: the invasion drops it and is over.
	GetCurrentGameState()->DeleteUnitChecked(division, false);
	EXPECT_TRUE(invasion->GetLiveArmies().empty());
	EXPECT_TRUE(invasion->ShouldEnd());
	invasion.reset();
	EXPECT_EQ(convoy->GetAIAgent(), nullptr);
}
namespace
{
// The plan agent of the corps commands the divisions and fleets of Rome (the theatre
// planning that would build this hierarchy is not part of the tests).
void GiveRomeToAPlanner(CKyvAI& ai, const std::function<CUnit*(const char*)>& find)
{
	CUnit* corps = find("II Corpo d'Armata");
	ASSERT_NE(corps, nullptr);
	for (const char* name : {"1a Divisione di Fanteria", "2a Divisione di Fanteria", "Squadra del Tirreno",
	                         "Convoglio del Tirreno"})
	{
		CUnit* unit = find(name);
		ASSERT_NE(unit, nullptr) << name;
		unit->AttachTo(corps);
	}
	auto* plan = new CAIUnit(ai.GetTag(), &ai);
	plan->AddUnit(*corps);
	corps->SetAIAgent(plan);
	ai.GetTopAgents().push_back(plan);
}
}  // namespace

TEST_F(SeaInvasions, ThePlanningSendsTheMarinesAndTheFleetsGatherAndLoadInRome)
{
	GiveRomeToAPlanner(*m_pAI, [this](const char* name) { return FindUnit("ITA", name); });
	CUnit* marines = FindUnit("ITA", "1a Divisione di Fanteria");
	ASSERT_NE(marines, nullptr);
	CCurrentGameState* state = GetCurrentGameState();
	bool invaded = false;
	for (int hour = 0; hour < 2 * 24; ++hour)
	{
		state->ExecuteTick(state->GetTickSeed(), state->GetTickDrawCount());
		while (state->GetAIQueueLength() > 0)
			state->RunAIQueue();
		m_pAI->Update();
		for (CAIInvasion* invasion : m_pAI->GetInvasions())
		{
			invaded = invaded || invasion->GetTargetProvince() == &Province(CORSICA);
		}
		m_pScreen->Flush();
	}
	// The marines (the one division free to go) are sent to Corsica; the two fleets of
	// Rome are merged and the marines go aboard.
	EXPECT_TRUE(invaded);
	EXPECT_TRUE(m_pScreen->Posted("merge_units"));
	EXPECT_TRUE(m_pScreen->Posted("load_unit"));
	EXPECT_TRUE(marines->IsCarriedByNavy());
}

// A save holds the invasions and their targets: a fresh computer player of the country
// takes them up with their target, port, pickup, phase and units, and saves them alike.
TEST_F(SeaInvasions, ASavedInvasionGoesOnInAFreshComputerPlayer)
{
	GiveRomeToAPlanner(*m_pAI, [this](const char* name) { return FindUnit("ITA", name); });
	CCurrentGameState* state = GetCurrentGameState();
	for (int hour = 0; hour < 24 && m_pAI->GetInvasions().empty(); ++hour)
	{
		state->ExecuteTick(state->GetTickSeed(), state->GetTickDrawCount());
		while (state->GetAIQueueLength() > 0)
			state->RunAIQueue();
		m_pAI->Update();
		m_pScreen->Flush();
	}
	ASSERT_FALSE(m_pAI->GetInvasions().empty());
	ASSERT_FALSE(m_pAI->GetInvasionTargets().empty());
	CKyvAIState saved;
	m_pAI->SaveState(saved);
	ASSERT_EQ(saved.m_Invasions.size(), m_pAI->GetInvasions().size());
	EXPECT_EQ(saved.m_InvasionTargets.size(), 3 * m_pAI->GetInvasionTargets().size());

	CAIInvasion& before = *m_pAI->GetInvasions().front();
	const std::vector<CUnit*> armies = before.GetLiveArmies();
	const std::vector<CUnit*> fleets = before.GetLiveFleets();
	ASSERT_FALSE(armies.empty());
	CKyvAI restored(Tag("ITA"));
	restored.RestoreState(saved);
	restored.RestorePlanners();
	ASSERT_EQ(restored.GetInvasions().size(), m_pAI->GetInvasions().size());
	CAIInvasion& after = *restored.GetInvasions().front();
	EXPECT_EQ(after.GetTargetProvince(), before.GetTargetProvince());
	EXPECT_EQ(after.GetEmbarkationPort(), before.GetEmbarkationPort());
	EXPECT_EQ(after.GetPickupProvince(), before.GetPickupProvince());
	EXPECT_EQ(after.GetLiveArmies(), armies);
	EXPECT_EQ(after.GetLiveFleets(), fleets);
	EXPECT_EQ(after.IsActive(), before.IsActive());
	EXPECT_EQ(after.GetTickCountdown(), before.GetTickCountdown());
	for (const CUnit* army : after.GetLiveArmies())
		EXPECT_EQ(army->GetAIAgent(), &after) << "taken back";
	ASSERT_EQ(restored.GetInvasionTargets().size(), m_pAI->GetInvasionTargets().size());
	EXPECT_EQ(restored.GetInvasionTargets().front().m_pArea, m_pAI->GetInvasionTargets().front().m_pArea);
	CKyvAIState again;
	restored.SaveState(again);
	EXPECT_EQ(WrittenText([&](CWriter& writer) { writer.WriteKeyedObject(GetOrAddKeywordId("country"), again); }),
	          WrittenText([&](CWriter& writer) { writer.WriteKeyedObject(GetOrAddKeywordId("country"), saved); }));

	// A state whose target province is gone is no invasion.
	CAIPlannerState lost = saved.m_Invasions.front();
	lost.Put("target", {0});
	CAIInvasion none(nullptr, Tag("ITA"), &restored);
	EXPECT_FALSE(none.RestoreState(lost));
}
