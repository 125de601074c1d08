// The military planner's force wishes, sea transport and airborne operations: the rules
// tables of the wishes, and the passes on the sample world with the war fixture laid over
// it (Italy at war with France; Rome, 21, is Italy's naval base and air base, Corsica, 12,
// France's island one sea zone away). The fixture's copy of the data adds the air types
// the wishes name where the sample data lacks them.

#include "../gamestate/samplegame.h"
#include "recordingidler.h"

#include "ai/aistrategy.h"
#include "ai/kyvai.h"
#include "aimilitary/aiunit.h"
#include "aimilitary/aiunitrequirementsrules.h"
#include "commands/ordercommands.h"
#include "commands/plancommands.h"
#include "commands/transportcommands.h"
#include "country/country.h"
#include "country/convoy.h"
#include "defs/directorysettings.h"
#include "files/keywords.h"
#include "map/ownerarea.h"
#include "map/province.h"
#include "technology/technologystatus.h"
#include "units/subunit.h"
#include "technology/subunitdefinitions.h"
#include "units/unit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace ForceWishRules;

TEST(AIUnitsForceWishRules, LandFactorGrowsBelowATwentiethNavalShare)
{
	struct SCase
	{
		int32_t share;
		float factor;
	};
	for (const SCase& c : {SCase{0, 1.5f}, SCase{100, 1.25f}, SCase{200, 1.0f}, SCase{600, 1.0f}})
		EXPECT_FLOAT_EQ(LandFactor(c.share), c.factor) << c.share;
}

TEST(AIUnitsForceWishRules, LandDivisionsSplitByTerrain)
{
	struct SCase
	{
		int total, mountain, plains, provinces;
		float bias;
		bool losing;
		int wantMountain, wantArmour, wantInfantry;
	};
	const SCase cases[] = {
		{20, 5, 0, 10, 0.25f, false, 5, 0, 15},   // half of the mountain share
		{20, 0, 10, 10, 0.25f, false, 0, 5, 10},  // every armour division takes a mobile one
		{20, 0, 10, 10, 0.25f, true, 0, 2, 16},   // losing money at war halves the armour
		{4, 10, 10, 10, 1.0f, false, 2, 4, 0},    // never below 0 infantry
		{20, 5, 5, 0, 0.25f, false, 0, 0, 0},     // nothing to count
	};
	for (const SCase& c : cases)
	{
		const SLandShares shares = SplitLandDivisions(c.total, c.mountain, c.plains, c.provinces, c.bias, c.losing);
		EXPECT_EQ(shares.m_Mountain, c.wantMountain) << c.total << " " << c.mountain << " " << c.plains;
		EXPECT_EQ(shares.m_Armour, c.wantArmour) << c.total << " " << c.mountain << " " << c.plains;
		EXPECT_EQ(shares.m_Infantry, c.wantInfantry) << c.total << " " << c.mountain << " " << c.plains;
	}
}

TEST(AIUnitsForceWishRules, AirborneNeedsFiftyICAndTransportsNeedAWholeUnitOfCapability)
{
	EXPECT_EQ(AirborneDivisions(0, 49), 0);
	EXPECT_EQ(AirborneDivisions(3, 49), 0);
	EXPECT_EQ(AirborneDivisions(0, 50), 1);
	EXPECT_EQ(AirborneDivisions(3, 120), 3);
	EXPECT_EQ(AirborneDivisions(1, 200), 5);

	// Rounded up for the ships of a weight, to the nearest for the planes of the airborne
	// armies; a capability below one whole unit gives no number at all.
	EXPECT_EQ(TransportsFor(12.0f, 10000, false), 2);
	EXPECT_EQ(TransportsFor(20.0f, 10000, false), 2);
	EXPECT_EQ(TransportsFor(12.0f, 10000, true), 1);
	EXPECT_EQ(TransportsFor(15.0f, 10000, true), 2);
	EXPECT_EQ(TransportsFor(12.0f, 999, false), -1);
	EXPECT_EQ(TransportsFor(12.0f, 0, true), -1);
}

TEST(AIUnitsForceWishRules, NavalThreatOfShipsAndClamping)
{
	// Two battleships and a destroyer of a watched enemy fleet: 0.32, which rounds to 0.
	float naval = 0.0f;
	for (int i = 0; i < 2; ++i)
		naval += ShipThreat(false, true, false, false, true).m_Naval;
	const SShipThreat destroyer = ShipThreat(false, false, false, false, true);
	naval += destroyer.m_Naval;
	EXPECT_NEAR(naval, 0.32f, 1e-6f);
	EXPECT_EQ(Round(naval), 0);
	EXPECT_EQ(destroyer.m_Wish, WISH_DESTROYER);
	// A heavy cruiser is a cruiser even with the capital flag; an enemy submarine adds no
	// threat; an enemy transport no escort; a transport of our side counts for nothing.
	EXPECT_EQ(ShipThreat(true, true, false, false, true).m_Wish, WISH_CRUISER);
	EXPECT_FLOAT_EQ(ShipThreat(true, true, false, false, false).m_Naval, -0.07f);
	EXPECT_FLOAT_EQ(ShipThreat(false, false, true, false, true).m_Naval, 0.0f);
	EXPECT_EQ(ShipThreat(false, false, false, true, true).m_Wish, WISH_NONE);
	EXPECT_FLOAT_EQ(ShipThreat(false, false, false, true, true).m_Naval, 0.02f);
	EXPECT_EQ(ShipThreat(false, false, false, true, false).m_Wish, WISH_NONE);
	EXPECT_FLOAT_EQ(ShipThreat(false, false, false, true, false).m_Naval, 0.0f);
	EXPECT_FLOAT_EQ(ShipThreat(false, false, true, false, false).m_Naval, -0.02f);

	std::vector<int32_t> wishes = {3, -1, 0, -7};
	ClampAtZero(wishes);
	EXPECT_EQ(wishes, (std::vector<int32_t>{3, 0, 0, 0}));
	EXPECT_EQ(Round(2.5f), 2);
	EXPECT_EQ(Round(3.5f), 4);
}

namespace
{
constexpr int AI_UNIT_TRANSPORT_ROME = 21;
constexpr int CAIUnitTransportORSICA = 12;

// The air types the wishes name that the sample data may lack, made from the tactical
// bomber's block.
void AddMissingAirTypes(const std::filesystem::path& game)
{
	const std::filesystem::path file = game / "units" / "aircraft.txt";
	std::ifstream in(file);
	const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	in.close();
	const size_t start = text.find("tactical_bomber = {");
	ASSERT_NE(start, std::string::npos);
	const size_t end = text.find("\n}", start);
	const std::string body = text.substr(start + std::string("tactical_bomber").size(), end + 2 - start -
	                                                                                          std::string("tactical_bomber").size());
	{
		// Ships of the sample data have no land combat values, which the planner's fleet
		// strength is made of: give every ship some defensiveness.
		const std::filesystem::path ships = game / "units" / "ships.txt";
		std::ifstream shipsIn(ships);
		std::string shipText((std::istreambuf_iterator<char>(shipsIn)), std::istreambuf_iterator<char>());
		shipsIn.close();
		for (size_t at = shipText.find("\tsea_defence = "); at != std::string::npos;
		     at = shipText.find("\tsea_defence = ", at + 40))
			shipText.insert(at, "\tdefensiveness = 2\n");
		std::ofstream(ships) << shipText;
	}
	std::ofstream out(file, std::ios::app);
	for (const char* key : {"cas", "naval_bomber", "multi_role"})
		if (text.find(std::string("\n") + key + " = {") == std::string::npos)
			out << "\n" << key << body << "\n";
}

// The sample world's Gibraltar passage is the Western Mediterranean (47), the only sea
// of Rome and of Corsica, held by French Bordeaux (8): at war with France no Italian
// fleet could leave port. The copy gives the passage to London (3), at peace with both.
void OpenTheWesternMediterranean(const std::filesystem::path& game)
{
	const std::filesystem::path file = game / "common" / "defines.lua";
	std::ifstream in(file);
	std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	in.close();
	const size_t at = text.find("GIBRALTAR_BLOCKER = 8,");
	ASSERT_NE(at, std::string::npos);
	text.replace(at, std::string("GIBRALTAR_BLOCKER = 8,").size(), "GIBRALTAR_BLOCKER = 3,");
	std::ofstream(file) << text;
}

// A planner whose theatre's summed area need the test sets.
class CTestPlanner : public CAIUnit
{
public:
	using CAIUnit::CAIUnit;
	void SetTotalAreaNeed(int need) { m_TheirPower = need; }
	void SetEnemyNavalPower(float power) { m_EnemyNavalPower = power; }
};

class AIUnitsTransportGame : public ::testing::Test
{
protected:
	void SetUp() override
	{
		CDirectorySettings::Create();
		const std::filesystem::path game = SampleGame::CopyData(m_Folder);
		std::filesystem::copy(std::filesystem::path(ZORV_FIXTURES) / "aiwar" / "history", game / "history",
		                      std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
		AddMissingAirTypes(game);
		OpenTheWesternMediterranean(game);
		m_pGame = std::make_unique<SampleGame::CSampleGame>(game);
		ASSERT_TRUE(m_pGame->IsLoaded());
		ASSERT_EQ(StartNewGame(CString("GER"), SampleGame::MACHINE), Tag("GER"));
		ASSERT_TRUE(Italy().IsEnemy(Tag("FRA")));
		m_pAI = std::make_unique<CKyvAI>(Tag("ITA"));
		GetCurrentGameState()->SetIdler(m_pScreen.get());
		m_pPlanner = std::make_unique<CTestPlanner>(Tag("ITA"), m_pAI.get());
		m_pPlanner->SetTheatreId(Province(AI_UNIT_TRANSPORT_ROME).GetTheatre());
		m_pHQ = FindUnit("ITA", "II Corpo d'Armata");
		ASSERT_NE(m_pHQ, nullptr);
		ASSERT_TRUE(m_pPlanner->AttachUnit(m_pHQ));
		m_pScreen->Flush();
		m_pScreen->Clear();
	}
	void TearDown() override
	{
		if (m_pPlanner != nullptr)
		{
			m_pPlanner->GetLandArmies().RemoveAll();
			m_pPlanner->GetAirborneArmies().RemoveAll();
		}
		m_pPlanner.reset();
		m_Made.clear();
		GetCurrentGameState()->SetIdler(nullptr);
		m_pAI.reset();
		m_pScreen.reset();
		m_pGame.reset();
		CDirectorySettings::DestroyInstance();
	}

	static CCountryTag Tag(const char* text) { return CCountryDataBase::GetInstance().FindTag(CString(text)); }
	static CCountry& Italy() { return *Tag("ITA").GetCountry(); }
	static CProvince& Province(int id) { return *CProvince::FindById(id); }
	static int Type(const char* key)
	{
		const CSubUnitDefinition* definition = CSubUnitDataBase::GetInstance().FindByKey(CString(key));
		return definition != nullptr ? definition->GetIndex() : -1;
	}
	static void SetAvailable(const char* key, bool available)
	{
		ASSERT_GE(Type(key), 0) << key;
		Italy().GetTechnologyStatus().SetUnitAvailable(Type(key), available);
	}

	static CUnit* FindUnit(const char* country, const char* name)
	{
		for (CUnit* unit : Tag(country).GetCountry()->GetUnits())
			if (unit != nullptr && unit->GetName() == name)
				return unit;
		return nullptr;
	}

	// A unit made by the test (not registered with a country) with one full sub-unit per
	// type named.
	template <class T>
	T& Make(const char* owner, int where, const std::vector<const char*>& types)
	{
		auto unit = std::make_unique<T>();
		unit->SetOwner(Tag(owner));
		unit->AssignNewId();
		for (const char* type : types)
		{
			const CSubUnitDefinition* definition = CSubUnitDataBase::GetInstance().FindByKey(CString(type));
			EXPECT_NE(definition, nullptr) << type;
			std::unique_ptr<CSubUnit> part = CSubUnit::CreateFor(*definition);
			part->SetDefinition(*definition);
			part->AssignNewId();
			part->SetStrength(part->GetMaxStrength());
			part->SetOrganisation(part->GetMaxOrganisation());
			unit->AddSubUnit(part.release());
		}
		unit->RecalculateCombinedDefinition();
		unit->SetLocation(&Province(where));
		T& made = *unit;
		m_Made.emplace_back(std::move(unit));
		return made;
	}

	// Armies of infantry for the planner, holding the number of brigades between them.
	void GiveBrigades(int brigades)
	{
		m_pPlanner->GetLandArmies().RemoveAll();
		while (brigades > 0)
		{
			const int here = std::min(brigades, 10);
			std::vector<const char*> types(static_cast<size_t>(here), "infantry_brigade");
			m_pPlanner->GetLandArmies().AddTail(&Make<CArmy>("ITA", AI_UNIT_TRANSPORT_ROME, types));
			brigades -= here;
		}
	}

	// The wishes of the last plan-forces command posted (empty when none was posted).
	std::vector<int32_t> PostedForces() const
	{
		for (auto command = m_pScreen->Posted().rbegin(); command != m_pScreen->Posted().rend(); ++command)
			if (const auto* forces = dynamic_cast<const CSetPlanForcesCommand*>(command->get()))
				return forces->GetForces();
		return {};
	}
	static int32_t Wish(const std::vector<int32_t>& wishes, const char* key)
	{
		const int type = Type(key);
		return type >= 0 && static_cast<size_t>(type) < wishes.size() ? wishes[static_cast<size_t>(type)] : -100;
	}
	// The orders of that type posted so far, as (unit, province).
	std::vector<std::pair<const CUnit*, int>> Orders(const char* type) const
	{
		std::vector<std::pair<const CUnit*, int>> orders;
		for (const std::unique_ptr<CCommand>& command : m_pScreen->Posted())
			if (const auto* order = dynamic_cast<const CSetOrderCommand*>(command.get()))
				if (order->GetOrderType() == GetKeywordId(CString(type)))
					orders.emplace_back(order->FindUnit(), order->GetProvince());
		return orders;
	}
	int CountPosted(const std::string& keyword) const
	{
		const std::vector<std::string> keywords = m_pScreen->Keywords();
		return static_cast<int>(std::count(keywords.begin(), keywords.end(), keyword));
	}

	CTempFolder m_Folder{"zorv-aiunitstransport"};
	std::unique_ptr<SampleGame::CSampleGame> m_pGame;
	std::unique_ptr<CKyvAI> m_pAI;
	std::unique_ptr<AITest::CRecordingIdler> m_pScreen = std::make_unique<AITest::CRecordingIdler>();
	std::unique_ptr<CTestPlanner> m_pPlanner;
	CUnit* m_pHQ = nullptr;
	std::vector<std::unique_ptr<CUnit>> m_Made;
};
} // namespace

TEST_F(AIUnitsTransportGame, AirWishesOfAComputerTheatre)
{
	for (const char* key : {"tactical_bomber", "cas", "interceptor", "multi_role", "naval_bomber"})
		SetAvailable(key, true);
	SetAvailable("strategic_bomber", false);
	m_pPlanner->SetTotalAreaNeed(0);
	m_pPlanner->SetExtraDivisions(0);
	GiveBrigades(120);

	// 120 sub-units: 3 tactical bombers and 3 interceptors; half the close support (1.5)
	// in multi-role fighters, rounded to even.
	m_pPlanner->CalcAirForceRequirements();
	std::vector<int32_t> wishes = PostedForces();
	ASSERT_EQ(wishes.size(), static_cast<size_t>(CSubUnitDataBase::GetInstance().GetCount()));
	EXPECT_EQ(Wish(wishes, "tactical_bomber"), 3);
	EXPECT_EQ(Wish(wishes, "cas"), 0);
	EXPECT_EQ(Wish(wishes, "interceptor"), 3);
	EXPECT_EQ(Wish(wishes, "multi_role"), 2);
	EXPECT_EQ(Wish(wishes, "infantry_brigade"), 0);
	// Once the plan holds them (as a theatre HQ's plan keeps them), the same wishes post
	// nothing.
	m_pHQ->GetPlan().SetMin(wishes);
	m_pScreen->Clear();
	m_pPlanner->CalcAirForceRequirements();
	EXPECT_TRUE(m_pScreen->Posted().empty());

	// Without tactical bombers the close support goes to CAS; the extra need counts too:
	// 3 x 10 + 10 divisions and 120 brigades give 4.
	SetAvailable("tactical_bomber", false);
	m_pPlanner->SetTotalAreaNeed(10);
	m_pPlanner->SetExtraDivisions(10);
	m_pPlanner->CalcAirForceRequirements();
	wishes = PostedForces();
	EXPECT_EQ(Wish(wishes, "tactical_bomber"), 0);
	EXPECT_EQ(Wish(wishes, "cas"), 4);
	EXPECT_EQ(Wish(wishes, "interceptor"), 4);
}

TEST_F(AIUnitsTransportGame, NavalBomberWishesFollowTheWatchedFleetsAndNeverGoBelowZero)
{
	for (const char* key : {"naval_bomber", "multi_role"})
		SetAvailable(key, true);
	m_pPlanner->SetTotalAreaNeed(0);
	GiveBrigades(0);
	CNavy& enemy = Make<CNavy>("FRA", CAIUnitTransportORSICA, {"battleship", "battleship", "destroyer", "destroyer", "destroyer",
	                                            "destroyer", "destroyer", "destroyer", "destroyer", "destroyer",
	                                            "destroyer", "destroyer", "destroyer", "destroyer", "destroyer",
	                                            "destroyer", "destroyer", "destroyer", "destroyer", "destroyer",
	                                            "destroyer", "destroyer", "destroyer", "destroyer", "destroyer",
	                                            "destroyer", "destroyer", "destroyer", "destroyer", "destroyer"});
	// 0.30 + 28 x 0.02 = 0.86: one naval bomber; the fleet's sea zone is a naval target.
	CID gone;
	{
		CNavy& lost = Make<CNavy>("FRA", CAIUnitTransportORSICA, {"battleship"});
		gone = lost.GetId();
		m_Made.pop_back();
	}
	m_pPlanner->GetFleetWatchList().AddTail(gone);
	m_pPlanner->GetFleetWatchList().AddTail(enemy.GetId());
	m_pPlanner->CalcAirForceRequirements();
	EXPECT_EQ(Wish(PostedForces(), "naval_bomber"), 1);
	ASSERT_EQ(m_pPlanner->GetNavalTargets().GetSize(), 1);
	EXPECT_EQ(m_pPlanner->GetNavalTargets().GetHeadData(), &Province(CAIUnitTransportORSICA));

	// Our side's fleets outweigh the watched one: the wish is 0, not negative.
	m_pScreen->Flush();
	m_pPlanner->GetFleetWatchList().RemoveAll();
	CNavy& ours = Make<CNavy>("ITA", AI_UNIT_TRANSPORT_ROME, {"battleship", "battleship", "battleship"});
	m_pPlanner->GetAlliedFleetList().AddTail(ours.GetId());
	m_pPlanner->CalcAirForceRequirements();
	const std::vector<int32_t> wishes = PostedForces();
	ASSERT_FALSE(wishes.empty());
	for (int32_t wish : wishes)
		EXPECT_GE(wish, 0);
	EXPECT_EQ(Wish(wishes, "naval_bomber"), 0);
	EXPECT_TRUE(m_pPlanner->GetNavalTargets().IsEmpty());
}

TEST_F(AIUnitsTransportGame, TransportPlaneWishesNeedAWholeUnitOfCapability)
{
	SetAvailable("transport_plane", true);
	m_pPlanner->SetTotalAreaNeed(0);
	GiveBrigades(0);
	// Two airborne armies of 3 paratrooper brigades each: 36 units of weight over planes
	// of 10 give 4 (3.6 to the nearest).
	for (int i = 0; i < 2; ++i)
		m_pPlanner->GetAirborneArmies().AddTail(&Make<CArmy>(
		    "ITA", AI_UNIT_TRANSPORT_ROME, {"paratrooper_brigade", "paratrooper_brigade", "paratrooper_brigade"}));
	m_pPlanner->CalcAirForceRequirements();
	EXPECT_EQ(Wish(PostedForces(), "transport_plane"), 4);

	// A plane that carries less than one unit would divide by zero: no plane is wished for.
	m_pScreen->Flush();
	CSubUnitDefinition* plane = CSubUnitDataBase::GetInstance().FindByKey(CString("transport_plane"));
	const CFixedPoint capability = plane->GetTransportCapability();
	plane->SetTransportCapability(CFixedPoint::FromRaw(999));
	m_pPlanner->CalcAirForceRequirements();
	plane->SetTransportCapability(capability);
	EXPECT_EQ(Wish(PostedForces(), "transport_plane"), 0);
}

TEST_F(AIUnitsTransportGame, ForceWishesOfAHumanTheatrePostTheForcesAndPowersOnce)
{
	m_pPlanner->SetExtraDivisions(4);
	m_pPlanner->SetExtraTransports(2);
	m_pPlanner->CalcTheatreForceRequirements();
	const std::vector<int32_t> wishes = PostedForces();
	ASSERT_FALSE(wishes.empty());
	for (int32_t wish : wishes)
		EXPECT_GE(wish, 0);
	// The four extra divisions are at least in the land wishes, the two extra transports
	// in the transport ships.
	int land = 0;
	for (const char* key : {"infantry_brigade", "bergsjaeger_brigade", "motorized_brigade", "mechanized_brigade",
	                        "armor_brigade", "light_armor_brigade"})
		land += std::max(0, Wish(wishes, key));
	EXPECT_GE(land, 4);
	EXPECT_GE(Wish(wishes, "transport_ship"), 2);
	ASSERT_EQ(CountPosted("set_plan_attributes_command"), 1);
	m_pHQ->GetPlan().SetMin(wishes);
	m_pScreen->Clear();
	m_pPlanner->CalcTheatreForceRequirements();
	EXPECT_TRUE(m_pScreen->Posted().empty());
}

TEST_F(AIUnitsTransportGame, AnEnemyIslandObjectiveWantsShipsForTheDivisionsItsAreaNeeds)
{
	// Corsica, held by France, lies over the sea: an objective there without an invasion
	// value of its own is weighed by the strategy's value of its area (the divisions it
	// needs), which asks for more transport ships than the plan without it; with an
	// invasion value the objective's own value counts.
	const COwnerArea* corsica = Province(CAIUnitTransportORSICA).GetOwnerArea();
	ASSERT_NE(corsica, nullptr);
	const int value = Italy().GetAIStrategy().GetAreaValue(corsica);
	EXPECT_GE(value, 1);
	EXPECT_EQ(Italy().GetAIStrategy().GetAreaValue(nullptr), 0);
	auto ships = [&](int invasion) {
		m_pHQ->GetPlan().GetObjectives().RemoveAll();
		if (invasion >= 0)
			m_pHQ->GetPlan().GetObjectives().AddTail(CObjective(CAIUnitTransportORSICA, 10, false, invasion));
		m_pHQ->GetPlan().SetMin({});
		m_pScreen->Clear();
		m_pPlanner->CalcTheatreForceRequirements();
		return Wish(PostedForces(), "transport_ship");
	};
	const int without = ships(-1);
	const int byArea = ships(0);
	EXPECT_GT(byArea, without) << "area value " << value;
	EXPECT_EQ(ships(value), byArea) << "an invasion value of as many divisions asks the same";
	EXPECT_GT(ships(value + 20), byArea);
}

TEST_F(AIUnitsTransportGame, ASeaOperationLoadsTheDivisionsOfRomeAndSendsTheirFleetToCorsica)
{
	// A planner without a theatre whose corps commands the two divisions and the convoy of
	// Rome, with France's Corsica as its objective. The sample Italy has no officer corps:
	// the test gives it one, so that its armies have organisation and may fight ashore.
	Italy().SetOfficers(CFixedPoint(100000));
	Italy().SetOfficersNeeded(1);
	m_pPlanner.reset();
	m_pScreen->Flush();
	for (const char* name : {"1a Divisione di Fanteria", "2a Divisione di Fanteria", "Convoglio del Tirreno"})
	{
		CUnit* unit = FindUnit("ITA", name);
		ASSERT_NE(unit, nullptr) << name;
		unit->AttachTo(m_pHQ);
	}
	m_pHQ->GetPlan().GetObjectives().AddTail(CObjective(CAIUnitTransportORSICA, 100, false, 0));
	m_pPlanner = std::make_unique<CTestPlanner>(Tag("ITA"), m_pAI.get());
	ASSERT_TRUE(m_pPlanner->AttachUnit(m_pHQ));
	m_pScreen->Flush();
	ASSERT_FALSE(m_pPlanner->GetTransportFleets().IsEmpty());

	CCurrentGameState* state = GetCurrentGameState();
	bool planned = false;
	bool loaded = false;
	bool sailed = false;
	for (int hour = 0; hour < 4 * 24 && !sailed; ++hour)
	{
		state->ExecuteTick(state->GetTickSeed(), state->GetTickDrawCount());
		m_pPlanner->RecalcForceLists();
		m_pPlanner->ProcessTransportation(true);
		for (const std::unique_ptr<CCommand>& command : m_pScreen->Posted())
		{
			if (const auto* ports = dynamic_cast<const CSetPlanTransportStateCommand*>(command.get()))
				planned = planned || (ports->GetEmbark() == AI_UNIT_TRANSPORT_ROME && ports->GetDebark() > 0 &&
				                      Province(ports->GetDebark()).GetOwnerArea() == Province(CAIUnitTransportORSICA).GetOwnerArea());
			loaded = loaded || (planned && dynamic_cast<const CLoadArmyCommand*>(command.get()) != nullptr);
			if (const auto* order = dynamic_cast<const CSetOrderCommand*>(command.get()))
				sailed = sailed || (loaded && (order->GetOrderType() == GetKeywordId(CString("transport")) ||
				                               order->GetOrderType() == GetKeywordId(CString("invasion"))));
		}
		m_pScreen->Flush();
	}
	EXPECT_TRUE(planned);
	EXPECT_TRUE(loaded);
	EXPECT_TRUE(sailed);
	// Both divisions of Rome are aboard, bound for the island.
	for (const char* name : {"1a Divisione di Fanteria", "2a Divisione di Fanteria"})
	{
		const CArmy* division = FindUnit("ITA", name)->AsArmy();
		EXPECT_TRUE(division->IsCarriedByNavy()) << name;
		EXPECT_EQ(Province(division->GetTarget()).GetOwnerArea(), Province(CAIUnitTransportORSICA).GetOwnerArea()) << name;
	}

	// The fleet sails on to the island's landing zone and puts the divisions ashore.
	const auto ashore = [this](const char* name) {
		const CArmy* division = FindUnit("ITA", name)->AsArmy();
		return !division->IsCarriedByNavy() && division->GetLocationProvince() != nullptr &&
		       division->GetLocationProvince()->GetOwnerArea() == Province(CAIUnitTransportORSICA).GetOwnerArea();
	};
	bool landed = false;
	for (int hour = 0; hour < 10 * 24 && !landed; ++hour)
	{
		state->ExecuteTick(state->GetTickSeed(), state->GetTickDrawCount());
		m_pPlanner->RecalcForceLists();
		m_pPlanner->ProcessTransportation(true);
		m_pScreen->Flush();
		landed = ashore("1a Divisione di Fanteria") || ashore("2a Divisione di Fanteria");
	}
	EXPECT_TRUE(landed);
}

TEST_F(AIUnitsTransportGame, ALoadedFleetWaitsForNearArmiesThenLandsUnlessThePlanPrepares)
{
	CNavy* convoy = FindUnit("ITA", "Convoglio del Tirreno")->AsNavy();
	CArmy* first = FindUnit("ITA", "1a Divisione di Fanteria")->AsArmy();
	CArmy* second = FindUnit("ITA", "2a Divisione di Fanteria")->AsArmy();
	ASSERT_TRUE(convoy != nullptr && first != nullptr && second != nullptr);
	m_pPlanner->GetTransportFleets().RemoveAll();
	m_pPlanner->GetTransportFleets().AddTail(convoy);
	m_pPlanner->GetNavies().assign({convoy});
	m_pPlanner->GetLandArmies().RemoveAll();
	m_pPlanner->GetLandArmies().AddTail(first);
	m_pPlanner->GetLandArmies().AddTail(second);
	m_pHQ->GetPlan().SetEmbark(AI_UNIT_TRANSPORT_ROME);
	m_pHQ->GetPlan().SetDebark(CAIUnitTransportORSICA);
	m_pHQ->GetPlan().SetNavalStance(1);
	first->SetTarget(CAIUnitTransportORSICA);
	second->SetTarget(CAIUnitTransportORSICA);
	CLoadArmyCommand load(first, convoy);
	ASSERT_TRUE(load.IsValid());
	load.Execute();
	ASSERT_TRUE(first->IsCarriedByNavy());

	// A second division bound for Corsica still stands in Rome: the landing waits for it.
	m_pPlanner->SetEnemyNavalPower(0.0f);
	EXPECT_FALSE(m_pPlanner->DispatchLoadedNavy(convoy));
	EXPECT_TRUE(m_pScreen->Posted().empty());

	// Everything bound there is aboard: the convoy lands on the hostile island (an
	// "invasion"), unless the plan's naval stance is prepare.
	second->SetTarget(0);
	m_pPlanner->SetEnemyNavalPower(0.0f);
	EXPECT_TRUE(m_pPlanner->DispatchLoadedNavy(convoy));
	ASSERT_EQ(Orders("invasion").size(), 1u);
	EXPECT_EQ(Orders("invasion").front(), (std::pair<const CUnit*, int>(convoy, CAIUnitTransportORSICA)));
	EXPECT_NE(m_pPlanner->GetInvasionTargets().Find(&Province(CAIUnitTransportORSICA)), nullptr);
	m_pScreen->Clear();

	m_pHQ->GetPlan().SetNavalStance(0);
	EXPECT_FALSE(m_pPlanner->DispatchLoadedNavy(convoy));
	EXPECT_TRUE(m_pScreen->Posted().empty());
}

TEST_F(AIUnitsTransportGame, GermanAndItalianNavalBasesAreWorthMoreUpToLevelSeven)
{
	// The worth that a naval base adds to a province, by level, relative to level 1 (40
	// for Germany and Italy: 10 x level + 30 up to 7, then 90 + (10 x level - 70) / 5).
	CProvince& hamburg = Province(13);
	ASSERT_NE(hamburg.GetNavalBase(), nullptr);
	hamburg.GetNavalBase()->SetMax(CFixedPoint(10));
	CAIUnit germany(Tag("GER"), nullptr);
	CAIUnit france(Tag("FRA"), nullptr);
	const auto worth = [&](CAIUnit& planner, int level) {
		hamburg.GetNavalBase()->SetCurrent(CFixedPoint(level));
		return planner.GetProvinceWorth(&hamburg, false);
	};
	const float germanNone = worth(germany, 0);
	const float germanOne = worth(germany, 1) - germanNone;
	ASSERT_GT(germanOne, 0.0f);
	struct SCase
	{
		int level;
		float german;
	};
	for (const SCase& c : {SCase{2, 50.0f}, SCase{7, 100.0f}, SCase{8, 92.0f}, SCase{10, 96.0f}})
		EXPECT_FLOAT_EQ((worth(germany, c.level) - germanNone) / germanOne * 40.0f, c.german) << c.level;
	// Any other country counts the level itself.
	const float frenchNone = worth(france, 0);
	const float frenchOne = worth(france, 1) - frenchNone;
	EXPECT_FLOAT_EQ((worth(france, 8) - frenchNone) / frenchOne, 8.0f);
}

TEST_F(AIUnitsTransportGame, AreaNeeds)
{
	COwnerArea* corsica = Province(CAIUnitTransportORSICA).GetOwnerArea();
	COwnerArea* italy = Province(AI_UNIT_TRANSPORT_ROME).GetOwnerArea();
	int power = 0;
	CList<const COwnerArea*> visited;
	// An enemy's area wants what the strategy's defence priority gives it.
	EXPECT_EQ(m_pPlanner->GetAreaNeed(corsica, power, visited, false),
	          Italy().GetAIStrategy().GetAreaDefencePriority(corsica));
	EXPECT_EQ(m_pPlanner->GetAreaNeed(nullptr, power, visited, false), 0);
	// Our own area wants at least one division, and one more for an objective of the
	// plan inside the theatre.
	visited.RemoveAll();
	power = 0;
	const int plain = m_pPlanner->GetAreaNeed(italy, power, visited, false);
	EXPECT_GE(plain, 1);
	m_pHQ->GetPlan().GetObjectives().AddTail(CObjective(AI_UNIT_TRANSPORT_ROME, 100, false, 0));
	visited.RemoveAll();
	power = 0;
	EXPECT_EQ(m_pPlanner->GetAreaNeed(italy, power, visited, false), plain + 1);
}

TEST_F(AIUnitsTransportGame, AnOperationWithOnePortOnlyIsDroppedAndTheForcesSettleOutsideTheFullHour)
{
	m_pHQ->GetPlan().SetEmbark(AI_UNIT_TRANSPORT_ROME);
	m_pHQ->GetPlan().SetDebark(0);
	m_pPlanner->ProcessTransportation(true);
	const auto& posted = m_pScreen->Posted();
	const auto reset = std::find_if(posted.begin(), posted.end(), [](const std::unique_ptr<CCommand>& command) {
		const auto* ports = dynamic_cast<const CSetPlanTransportStateCommand*>(command.get());
		return ports != nullptr && ports->GetEmbark() == 0 && ports->GetDebark() == 0;
	});
	EXPECT_NE(reset, posted.end());
	EXPECT_FALSE(m_pPlanner->HaveForcesChanged());
	// Outside the full-update hour, with the forces unchanged, a computer player's pass
	// does nothing.
	m_pScreen->Clear();
	EXPECT_FALSE(m_pPlanner->ProcessTransportation(false));
	EXPECT_TRUE(m_pScreen->Posted().empty());
}

TEST_F(AIUnitsTransportGame, AirborneArmiesStageAtTheNearestBaseAndDropOnlyOnEnemyTargets)
{
	// One transport plane at Rome and three airborne armies: one target is paired, and the
	// passes stage every army at its base.
	CAir& plane = Make<CAir>("ITA", AI_UNIT_TRANSPORT_ROME, {"transport_plane"});
	plane.ReadBase(AI_UNIT_TRANSPORT_ROME);
	ASSERT_EQ(plane.GetBase(), AI_UNIT_TRANSPORT_ROME);
	std::vector<CArmy*> paratroopers;
	for (int i = 0; i < 3; ++i)
	{
		paratroopers.push_back(&Make<CArmy>("ITA", AI_UNIT_TRANSPORT_ROME, {"paratrooper_brigade"}));
		m_pPlanner->GetAirborneArmies().AddTail(paratroopers.back());
	}
	m_pPlanner->GetAirTransports().AddTail(&plane);

	// Venice is Italy's own: the armies are staged for it but nobody jumps.
	m_pAI->GetAirborneTargets() = {20, CAIUnitTransportORSICA};
	m_pPlanner->ProcessAirborneOperations();
	const int venueBase = paratroopers.front()->GetStagingProvince();
	ASSERT_GT(venueBase, 0);
	for (const CArmy* army : paratroopers)
		EXPECT_EQ(army->GetStagingProvince(), venueBase);
	EXPECT_TRUE(Orders("paradrop_mission").empty());
	EXPECT_EQ(CountPosted("load_on_plane"), 0);

	// Corsica is France's: the plane at Rome takes one army there.
	m_pScreen->Clear();
	m_pAI->GetAirborneTargets() = {CAIUnitTransportORSICA};
	EXPECT_TRUE(m_pPlanner->ProcessAirborneOperations());
	for (const CArmy* army : paratroopers)
		EXPECT_EQ(army->GetStagingProvince(), AI_UNIT_TRANSPORT_ROME);
	EXPECT_EQ(CountPosted("load_on_plane"), 1);
	ASSERT_EQ(Orders("paradrop_mission").size(), 1u);
	EXPECT_EQ(Orders("paradrop_mission").front(), (std::pair<const CUnit*, int>(&plane, CAIUnitTransportORSICA)));

	// Out of the planes' range no target is paired and nothing is ordered.
	m_pScreen->Clear();
	CSubUnitDefinition* type = CSubUnitDataBase::GetInstance().FindByKey(CString("transport_plane"));
	const CFixedPoint range = type->GetRange();
	type->SetRange(CFixedPoint::FromRaw(1));
	plane.RecalculateCombinedDefinition();
	const bool ordered = m_pPlanner->ProcessAirborneOperations();
	type->SetRange(range);
	EXPECT_FALSE(ordered);
	EXPECT_TRUE(m_pScreen->Posted().empty());
}

TEST_F(AIUnitsTransportGame, TheFullNavalPassPatrolsOnlyWhenStrongerThanTheEnemyNearItsBases)
{
	// France's fleets near Italy's bases against four Italian destroyers at Rome, then
	// against one: the stronger squadron patrols from its base, the single ship stays. The
	// patrol sweeps the sea: the zones are the waters off Rome (the Western Mediterranean,
	// 47) and around the French fleets, and the patrol's target is one of them.
	struct SCase
	{
		int destroyers;
		bool patrols;
	};
	for (const SCase& c : {SCase{4, true}, SCase{1, false}})
	{
		m_pScreen->Clear();
		CNavy& squadron = Make<CNavy>("ITA", AI_UNIT_TRANSPORT_ROME, std::vector<const char*>(static_cast<size_t>(c.destroyers), "destroyer"));
		squadron.ReadBase(AI_UNIT_TRANSPORT_ROME);
		Italy().AddUnit(&squadron);
		m_pPlanner->GetNavies().assign({&squadron});
		m_pHQ->GetPlan().SetNavalStance(2);
		m_pPlanner->ProcessNavalUnits(true);
		Italy().GetUnits().Remove(&squadron);
		EXPECT_GT(m_pPlanner->GetEnemyNavalPower(), 0.0f) << c.destroyers;
		EXPECT_EQ(m_pPlanner->GetOurNavalPower() * 1.5f >= m_pPlanner->GetEnemyNavalPower(), c.patrols) << c.destroyers;
		const auto patrols = Orders("patrol");
		ASSERT_EQ(patrols.size(), c.patrols ? 1u : 0u) << c.destroyers;
		if (c.patrols)
		{
			std::vector<int> zones;
			for (const CProvince* zone : m_pPlanner->GetPatrolZones())
			{
				ASSERT_NE(zone, nullptr);
				EXPECT_FALSE(zone->GetTemplate()->IsLand()) << zone->GetId();
				zones.push_back(zone->GetId());
			}
			EXPECT_EQ(zones.front(), 47);
			EXPECT_EQ(patrols.front().first, &squadron);
			EXPECT_NE(std::find(zones.begin(), zones.end(), patrols.front().second), zones.end())
			    << patrols.front().second;
		}
		EXPECT_TRUE(Orders("intercept").empty()) << c.destroyers;
	}
}

TEST_F(AIUnitsTransportGame, TheFullNavalPassInterceptsAnInvasionFleetAtSea)
{
	// A French transport with an army aboard off Rome is met by the Italian destroyers,
	// however strong France's other fleets are.
	CNavy& squadron = Make<CNavy>("ITA", AI_UNIT_TRANSPORT_ROME, {"destroyer", "destroyer", "destroyer", "destroyer"});
	squadron.ReadBase(AI_UNIT_TRANSPORT_ROME);
	Italy().AddUnit(&squadron);
	m_pPlanner->GetNavies().assign({&squadron});
	m_pHQ->GetPlan().SetNavalStance(2);
	CCountry& france = *Tag("FRA").GetCountry();
	CNavy& transport = Make<CNavy>("FRA", 47, {"transport_ship"});
	CArmy& landing = Make<CArmy>("FRA", 47, {"infantry_brigade"});
	CLoadArmyCommand(&landing, &transport).Execute();
	france.AddUnit(&transport);
	m_pPlanner->ProcessNavalUnits(true);
	france.GetUnits().Remove(&transport);
	Italy().GetUnits().Remove(&squadron);
	ASSERT_TRUE(landing.IsCarriedByNavy());
	const auto intercepts = Orders("intercept");
	ASSERT_EQ(intercepts.size(), 1u);
	EXPECT_EQ(intercepts.front(), (std::pair<const CUnit*, int>(&squadron, 47)));
	EXPECT_TRUE(Orders("patrol").empty());
}

TEST_F(AIUnitsTransportGame, SubmarinesRaidAWatchedEnemyConvoyLaneInRange)
{
	// A French convoy from Bordeaux through the Bay of Biscay, the North Atlantic and the
	// Western Mediterranean to Provence; Italian submarines at Rome raid a lane in their
	// range, weighted by the distance from the middle of the route (Biscay weighs 0).
	CNavy& submarines = Make<CNavy>("ITA", AI_UNIT_TRANSPORT_ROME, {"submarine", "submarine"});
	submarines.ReadBase(AI_UNIT_TRANSPORT_ROME);
	Italy().AddUnit(&submarines);
	m_pPlanner->GetNavies().assign({&submarines});
	m_pHQ->GetPlan().SetNavalStance(2);
	CConvoy convoy(Tag("FRA"));
	convoy.AssignNewId();
	convoy.SetRoute(8, 10);
	convoy.SetPath({8, 50, 42, 47, 10});
	m_pPlanner->GetConvoyWatchList().AddTail(convoy.GetId());
	m_pPlanner->ProcessNavalUnits(true);
	Italy().GetUnits().Remove(&submarines);
	const auto raids = Orders("convoy_raid");
	ASSERT_EQ(raids.size(), 1u);
	EXPECT_EQ(raids.front().first, &submarines);
	EXPECT_TRUE(raids.front().second == 42 || raids.front().second == 47) << raids.front().second;
	EXPECT_TRUE(submarines.IsInRange(raids.front().second, GetKeywordId(CString("convoy_raid"))));
}
