// A month of the sample world's wars, every country but the United States run by the
// computer (the German-Soviet war of data/, and the war fixture's Italian attack on France,
// whose Corsica lies across the sea): what the military AI makes of its front, garrison and
// reserve divisions, its sea transport, its air groups and its command structure, and the
// same month again with the same seed.
//
// The month is played once for the whole suite (it is the costly part); each test reads
// what the first run saw. The second run only has to post the same commands.
#include "../../common/memorysource.h"
#include "../../common/tempfolder.h"
#include "../gamestate/samplegame.h"

#include "ai/kyvai.h"
#include "aimilitary/aiunit.h"
#include "units/unitplan.h"
#include "commands/hierarchycommands.h"
#include "commands/ordercommands.h"
#include "commands/plancommands.h"
#include "commands/transportcommands.h"
#include "country/country.h"
#include "country/countrytag.h"
#include "files/keywords.h"
#include "gamestate/currentgamestate.h"
#include "gamestate/gamestart.h"
#include "ingame/kyvidler.h"
#include "map/province.h"
#include "map/provinceland.h"
#include "map/provincetemplate.h"
#include "net/command.h"
#include "orders/order.h"
#include "units/unit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
constexpr int DAYS = 30;

int DivisionChildren(const CUnit& unit)
{
	int divisions = 0;
	for (const CUnit* child : unit.GetChildren())
		if (child != nullptr && child->IsArmy() && child->GetCommandLevel() == CUnit::LEVEL_DIVISION)
			++divisions;
	return divisions;
}

// What the month showed, gathered while it ran.
struct SCampaign
{
	std::string log;
	std::string rerunLog;

	// Sea transport: plans given both an embarkation and a landing province, armies
	// ordered aboard, fleets ordered to carry or land them, armies seen aboard that
	// later stood ashore again.
	int transportPlans = 0;
	std::set<CID> loadedArmies;
	int loadCommands = 0;
	int fleetTransportOrders = 0;
	std::set<CID> armiesSeenAboard;
	std::set<CID> landedArmies;

	// Air groups ordered to attack the ground or to intercept.
	int airGroundAttack = 0;
	int airIntercept = 0;

	// Higher commands asked for, and those asked for a corps (or a division of one) with
	// more than four divisions under it.
	int createHigher = 0;
	int createHigherOverfullCorps = 0;
	// Corps with more than four divisions seen on any day.
	std::set<CID> overfullCorps;

	// Front positions: AI units (by their HQ's id) that wanted divisions somewhere, and
	// those on whose every position the wanted divisions stood on some day.
	std::set<CID> unitsWanting;
	std::set<CID> unitsReachingWanted;
	int frontPositionsWanting = 0;

	// Garrisons: the cap, the most garrison divisions seen in one garrison province, the
	// AI units with garrison provinces on the last day and those with a garrison standing.
	int divisionCap = 0;
	int mostInGarrisonProvince = 0;
	int garrisonProvinces = 0;
	std::set<CID> unitsWithGarrisonProvinces;
	std::set<CID> unitsWithGarrisonStanding;
};

SCampaign* g_pCampaign = nullptr;

// The screen of the host, on a local session: each command the computer posts goes into
// the log with its date, is looked at, then goes to the session for the next tick.
class CCampaignScreen : public CKyvIdler
{
public:
	explicit CCampaignScreen(SCampaign* seen) : m_pSeen(seen) {}

	void PostCommand(std::unique_ptr<CCommand> command) override
	{
		const CCurrentGameState* state = GetCurrentGameState();
		m_Log += state->GetCurrentDate().ToString().GetStdString() + " " +
		         WrittenText([&](CWriter& writer) { writer.WriteKeyedObject(command->GetType(), *command); });
		if (m_pSeen != nullptr)
			Inspect(*command);
		CKyvIdler::PostCommand(std::move(command));
	}

	std::string m_Log;

private:
	void Inspect(const CCommand& command)
	{
		static const int groundAttack = GetOrAddKeywordId("ground_attack");
		static const int airIntercept = GetOrAddKeywordId("air_intercept");
		static const int transport = GetOrAddKeywordId("transport");
		static const int invasion = GetOrAddKeywordId("invasion");
		if (const auto* plan = dynamic_cast<const CSetPlanTransportStateCommand*>(&command))
		{
			const CUnit* hq = plan->FindUnit();
			if (hq != nullptr && plan->GetEmbark() > 0 && plan->GetDebark() > 0)
			{
				++m_pSeen->transportPlans;
				m_PlanningShips.insert(hq->GetOwner().GetIndex());
			}
		}
		else if (const auto* load = dynamic_cast<const CLoadArmyCommand*>(&command))
		{
			// Only what follows a plan's sea operation counts: the country AI's own sea
			// invasions load armies too.
			const CUnit* army = load->FindUnit();
			if (army == nullptr || m_PlanningShips.count(army->GetOwner().GetIndex()) == 0)
				return;
			++m_pSeen->loadCommands;
			m_pSeen->loadedArmies.insert(army->GetId());
		}
		else if (const auto* order = dynamic_cast<const CSetOrderCommand*>(&command))
		{
			const CUnit* unit = order->FindUnit();
			if (unit == nullptr)
				return;
			// Ground attacks over a landing the country AI ordered are its invasion's support,
			// not the planner's air missions.
			if (unit->IsNavy() && order->GetOrderType() == invasion)
				m_InvasionTargets.insert(order->GetProvince());
			if (unit->IsAir() && order->GetOrderType() == groundAttack &&
			    m_InvasionTargets.count(order->GetProvince()) == 0)
				++m_pSeen->airGroundAttack;
			if (unit->IsAir() && order->GetOrderType() == airIntercept)
				++m_pSeen->airIntercept;
			if (unit->IsNavy() && (order->GetOrderType() == transport || order->GetOrderType() == invasion) &&
			    m_PlanningShips.count(unit->GetOwner().GetIndex()) != 0)
				++m_pSeen->fleetTransportOrders;
		}
		else if (const auto* higher = dynamic_cast<const CCreateHigherCommand*>(&command))
		{
			++m_pSeen->createHigher;
			const CUnit* unit = higher->FindUnit();
			const CUnit* corps = unit;
			if (corps != nullptr && corps->GetCommandLevel() != CUnit::LEVEL_CORPS)
				corps = corps->GetParent();
			if (corps != nullptr && corps->GetCommandLevel() == CUnit::LEVEL_CORPS && DivisionChildren(*corps) > 4)
				++m_pSeen->createHigherOverfullCorps;
		}
	}

	SCampaign* m_pSeen;
	// Countries whose plan has a sea operation, and the provinces of invasion orders.
	std::set<int> m_PlanningShips;
	std::set<int> m_InvasionTargets;
};

// Every AI unit of the country's tree, parents before children.
void CollectAIUnits(CAIAgent* agent, std::vector<CAIUnit*>& units)
{
	if (agent == nullptr || !agent->IsAIUnit())
		return;
	auto* unit = static_cast<CAIUnit*>(agent);
	units.push_back(unit);
	for (CAIAgent* child : unit->GetChildren())
		CollectAIUnits(child, units);
}

std::vector<CAIUnit*> AIUnitsOf(CCountry& country)
{
	std::vector<CAIUnit*> units;
	if (country.GetAI() != nullptr)
		for (CAIAgent* top : country.GetAI()->GetTopAgents())
			CollectAIUnits(top, units);
	return units;
}

const CID& UnitKey(const CAIUnit& unit)
{
	return unit.GetUnitId();
}

// Three divisions more for the war fixture's II Corpo d'Armata, which then leads five.
constexpr const char* EXTRA_CORPS_DIVISIONS =
	"\tdivision = {\n"
	"\t\tname = \"6a Divisione di Fanteria\"\n"
	"\t\tlocation = 19\n"
	"\t\tregiment = { type = infantry_brigade name = \"11o Reggimento Fanteria\" }\n"
	"\t\tregiment = { type = infantry_brigade name = \"12o Reggimento Fanteria\" }\n"
	"\t}\n"
	"\tdivision = {\n"
	"\t\tname = \"7a Divisione di Fanteria\"\n"
	"\t\tlocation = 19\n"
	"\t\tregiment = { type = infantry_brigade name = \"13o Reggimento Fanteria\" }\n"
	"\t\tregiment = { type = infantry_brigade name = \"14o Reggimento Fanteria\" }\n"
	"\t}\n"
	"\tdivision = {\n"
	"\t\tname = \"8a Divisione Alpina\"\n"
	"\t\tlocation = 19\n"
	"\t\tregiment = { type = bergsjaeger_brigade name = \"15o Reggimento Alpini\" }\n"
	"\t\tregiment = { type = infantry_brigade name = \"16o Reggimento Fanteria\" }\n"
	"\t}\n";

std::string ReadText(const std::filesystem::path& file)
{
	std::ifstream in(file);
	return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The file with `text` put in place of `from` (replace) or after it (insert); the file
// stays as it is when `from` is not found, and the checks that need the change say so.
void EditText(const std::filesystem::path& file, const std::string& from, const std::string& text, bool replace)
{
	std::string content = ReadText(file);
	const size_t at = content.find(from);
	if (at == std::string::npos)
		return;
	if (replace)
		content.replace(at, from.size(), text);
	else
		content.insert(at + from.size(), text);
	std::ofstream(file) << content;
}

// A copy of data/ with the war fixture laid over it (Italy attacks France, whose Corsica
// is an island across the sea from Rome), beside the sample world's German-Soviet war:
// - the Western Mediterranean's passage is handed to London, at peace with both, so that
//   the sea between Rome and Corsica stays open;
// - the war's Italy and France are given officer corps: without one a country's units have
//   no organisation, France's division would stay in reserve rather than hold its front,
//   no army could go ashore, and Corsica, once the country AI's invasion has taken it, is
//   the Italian land across the sea between which and the mainland the plan ships armies;
// - the II Corpo d'Armata leads five divisions, and Venice yields manpower (a country at
//   war starts with none), enough for the headquarters regiment of a higher command
//   within the month.
std::filesystem::path WarCopy(const CTempFolder& folder)
{
	const std::filesystem::path game = SampleGame::CopyData(folder);
	std::filesystem::copy(std::filesystem::path(ZORV_FIXTURES) / "aiwar" / "history", game / "history",
	                      std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
	EditText(game / "common" / "defines.lua", "GIBRALTAR_BLOCKER = 8,", "GIBRALTAR_BLOCKER = 3,", true);
	std::ofstream(game / "history" / "countries" / "ITA.txt", std::ios::app) << "\n1935.6.1 = { officers = 2000 }\n";
	std::ofstream(game / "history" / "countries" / "FRA.txt", std::ios::app) << "\n1935.6.1 = { officers = 2000 }\n";
	std::ofstream(game / "history" / "provinces" / "20 - Venice.txt", std::ios::app) << "\nmanpower = 24\n";
	EditText(game / "history" / "units" / "italy.txt", "name = \"II Corpo d'Armata\"\n\tlocation = 19\n",
	         EXTRA_CORPS_DIVISIONS, false);
	return game;
}

class CCampaignRun
{
public:
	explicit CCampaignRun(SCampaign* seen) : m_pSeen(seen)
	{
		m_pGame = std::make_unique<SampleGame::CSampleGame>(WarCopy(m_Folder));
		if (!m_pGame->IsLoaded() || StartNewGame(CString("USA"), SampleGame::MACHINE).IsNull())
		{
			m_pGame.reset();
			return;
		}
		CSessionParameters parameters;
		parameters.m_SessionName = "AISampleCampaign";
		parameters.m_Mode = SESSION_MODE_LOCAL;
		m_pSession = std::make_unique<CSession>(parameters);
		m_pScreen = std::make_unique<CCampaignScreen>(seen);
		m_pScreen->SetSession(m_pSession.get());
		GetCurrentGameState()->SetIdler(m_pScreen.get());
		GetCurrentGameState()->StartAI();
	}
	~CCampaignRun()
	{
		if (m_pGame != nullptr)
			GetCurrentGameState()->SetIdler(nullptr);
		// The screen goes first: its event windows point into the game's events.
		m_pScreen.reset();
		m_pGame.reset();
		m_pSession.reset();
	}
	bool IsStarted() const { return m_pGame != nullptr; }

	// The hours as the host's clock runs them: a tick through the session, then the
	// computer players it queued; at each day's end a look at the armies.
	void Play(int days)
	{
		CCurrentGameState* state = GetCurrentGameState();
		for (int day = 0; day < days; ++day)
		{
			for (int hour = 0; hour < 24; ++hour)
			{
				m_pSession->PostCommand(
				    std::make_unique<CHourlyTickCommand>(state->GetTickSeed(), state->GetTickDrawCount()));
				m_pSession->Update();
				while (state->GetAIQueueLength() > 0)
					state->RunAIQueue();
				if (m_pSeen != nullptr)
					WatchLoadedArmies();
			}
			if (m_pSeen != nullptr)
				LookAtArmies(day + 1 == days);
		}
	}
	const std::string& GetLog() const { return m_pScreen->m_Log; }

private:
	void WatchLoadedArmies()
	{
		for (const CID& id : m_pSeen->loadedArmies)
		{
			const CUnit* army = dynamic_cast<const CUnit*>(FindObjectById(id));
			if (army == nullptr)
				continue;
			if (army->IsCarriedByNavy())
				m_pSeen->armiesSeenAboard.insert(id);
			else if (m_pSeen->armiesSeenAboard.count(id) != 0 && ProvinceLand::HasLandTemplate(CProvince::FindById(army->GetLocation())))
				m_pSeen->landedArmies.insert(id);
		}
	}

	void LookAtArmies(bool lastDay)
	{
		for (const char* tag : {"GER", "SOV", "ITA", "FRA"})
		{
			CCountry& country = *CCountryDataBase::GetInstance().FindTag(tag).GetCountry();
			for (CUnit* unit : country.GetUnits())
				if (unit != nullptr && unit->IsArmy() && unit->GetCommandLevel() == CUnit::LEVEL_CORPS &&
				    DivisionChildren(*unit) > 4)
					m_pSeen->overfullCorps.insert(unit->GetId());
			for (CAIUnit* ai : AIUnitsOf(country))
			{
				if (std::getenv("AI_SAMPLE_CAMPAIGN_DIAG") != nullptr)
					Describe(tag, *ai);
				LookAtFront(*ai);
				LookAtGarrisons(*ai, lastDay);
			}
		}
	}

	// The positions the movement fills: the front positions when the plan withdraws, else
	// the ops-area weights.
	static CList<FrontPosition*>& MovementPositions(CAIUnit& ai)
	{
		const CUnit* hq = ai.GetUnit();
		const bool withdraw = hq != nullptr && hq->GetPlan().GetStance() == CUnitPlan::STANCE_WITHDRAW;
		return withdraw ? ai.GetFrontPositions() : ai.GetOpsAreaWeights();
	}

	static int DivisionsStanding(CAIUnit& ai, const CProvince& province)
	{
		int standing = 0;
		for (CArmy* army : ai.GetDivisions())
			if (army != nullptr && !army->IsCarriedByNavy() && army->GetLocation() == province.GetId())
				++standing;
		return standing;
	}

	// One line a day for each AI unit, for reading a run: its movement positions (province,
	// wanted, standing), garrison posts, divisions (id, place, F front, R reserve, G
	// garrison, then strength, organisation and supplies ratios), air
	// groups, fleets and the air stance.
	static void Describe(const char* tag, CAIUnit& ai)
	{
		std::cerr << tag << " hq=" << ai.GetUnitId().GetId() << " positions:";
		for (FrontPosition* position : MovementPositions(ai))
			std::cerr << " " << position->province->GetId() << "/" << position->wanted << "/"
			          << DivisionsStanding(ai, *position->province);
		std::cerr << " garrisons:";
		for (FrontPosition* post : ai.GetGarrisonProvinces())
			std::cerr << " " << post->province->GetId();
		std::cerr << " divisions:";
		for (CArmy* army : ai.GetDivisions())
			std::cerr << " " << army->GetId().GetId() << "@" << army->GetLocation()
			          << (ai.GetFrontDivisions().Contains(army) ? "F" : "")
			          << (ai.GetReserveDivisions().Contains(army) ? "R" : "")
			          << (army->IsGarrisonMarked() ? "G" : "") << ":" << army->GetStrengthRatio().Get() << ":"
			          << army->GetOrganisationRatio().Get() << ":s" << army->GetSuppliesRatio().Get();
		std::cerr << " air:";
		for (CAir* group : ai.GetAirUnits())
			std::cerr << " " << group->GetId().GetId() << "@" << group->GetLocation() << ">" << group->GetAITargetProvince() << ":" << (group->GetOrder() != nullptr ? GetKeywordText(group->GetOrder()->GetOrderType()) : "-") << ":" << group->GetSubUnitCount() << ":" << (group->IsInCombat() ? "C" : "");
		std::cerr << " air=" << ai.GetAirUnits().GetSize() << " fleets=" << ai.GetNavies().size()
		          << " air_stance=" << (ai.GetUnit() != nullptr ? ai.GetUnit()->GetPlan().GetAirStance() : -1) << "\n";
	}

	void LookAtFront(CAIUnit& ai)
	{
		bool wanting = false;
		bool reached = true;
		std::set<int> positions;
		for (FrontPosition* position : MovementPositions(ai))
		{
			if (position == nullptr || position->province == nullptr || position->wanted <= 0)
				continue;
			wanting = true;
			positions.insert(position->province->GetId());
			++m_pSeen->frontPositionsWanting;
			reached = reached && DivisionsStanding(ai, *position->province) >= position->wanted;
		}
		if (!wanting)
			return;
		// A front with fewer divisions than its positions want is filled too when every
		// division away from the positions rests (below a third of its organisation): the
		// supplied divisions fight, and the worn ones wait in the reserve until rested.
		bool allSent = true;
		for (CArmy* army : ai.GetDivisions())
			if (army != nullptr && !army->IsCarriedByNavy() && positions.count(army->GetLocation()) == 0 &&
			    army->GetOrganisationRatio().Get() >= 1.0f / 3.0f)
				allSent = false;
		reached = reached || allSent;
		m_pSeen->unitsWanting.insert(UnitKey(ai));
		if (reached)
			m_pSeen->unitsReachingWanted.insert(UnitKey(ai));
	}

	// The garrison posts that are no position of the movement: the divisions standing in
	// them are the garrisons.
	void LookAtGarrisons(CAIUnit& ai, bool lastDay)
	{
		if (ai.GetGarrisonProvinces().IsEmpty())
			return;
		m_pSeen->divisionCap = ai.GetProvinceDivisionCap();
		bool standing = false;
		for (FrontPosition* post : ai.GetGarrisonProvinces())
		{
			if (post == nullptr || post->province == nullptr)
				continue;
			bool position = false;
			for (FrontPosition* other : MovementPositions(ai))
				position = position || (other != nullptr && other->province == post->province && other->wanted > 0);
			if (position)
				continue;
			const int here = DivisionsStanding(ai, *post->province);
			m_pSeen->mostInGarrisonProvince = std::max(m_pSeen->mostInGarrisonProvince, here);
			standing = standing || here > 0;
			if (lastDay)
				++m_pSeen->garrisonProvinces;
		}
		if (!lastDay)
			return;
		m_pSeen->unitsWithGarrisonProvinces.insert(UnitKey(ai));
		if (standing)
			m_pSeen->unitsWithGarrisonStanding.insert(UnitKey(ai));
	}

	CTempFolder m_Folder;
	SCampaign* m_pSeen;
	std::unique_ptr<SampleGame::CSampleGame> m_pGame;
	std::unique_ptr<CSession> m_pSession;
	std::unique_ptr<CCampaignScreen> m_pScreen;
};

class AISampleCampaign : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		g_pCampaign = new SCampaign;
		{
			CCampaignRun run(g_pCampaign);
			if (!run.IsStarted())
				return;
			CCountry& germany = *CCountryDataBase::GetInstance().FindTag("GER").GetCountry();
			if (!germany.IsEnemy(CCountryDataBase::GetInstance().FindTag("SOV")) ||
			    !GetCurrentGameState()->IsAIControlled(germany.GetTag().GetIndex()))
				return;
			run.Play(DAYS);
			g_pCampaign->log = run.GetLog();
		}
		if (const char* path = std::getenv("AI_SAMPLE_CAMPAIGN_LOG"))
			std::ofstream(path) << g_pCampaign->log;
		CCampaignRun again(nullptr);
		if (again.IsStarted())
		{
			again.Play(DAYS);
			g_pCampaign->rerunLog = again.GetLog();
		}
	}
	static void TearDownTestSuite()
	{
		delete g_pCampaign;
		g_pCampaign = nullptr;
	}
	void SetUp() override { ASSERT_FALSE(Seen().log.empty()) << "the sample war did not run"; }
	static const SCampaign& Seen() { return *g_pCampaign; }
};

TEST_F(AISampleCampaign, FrontDivisionsReachTheWantedNumberOnEveryPosition)
{
	const SCampaign& seen = Seen();
	ASSERT_FALSE(seen.unitsWanting.empty()) << "no front position wanted divisions";
	for (const CID& id : seen.unitsWanting)
		EXPECT_EQ(seen.unitsReachingWanted.count(id), 1u) << "AI unit of HQ " << id.GetId() << " never filled its front";
}

TEST_F(AISampleCampaign, GarrisonsStandInGarrisonProvincesWithinTheStackingCap)
{
	const SCampaign& seen = Seen();
	ASSERT_FALSE(seen.unitsWithGarrisonProvinces.empty()) << "no garrison provinces chosen";
	EXPECT_GT(seen.divisionCap, 0);
	EXPECT_LE(seen.mostInGarrisonProvince, seen.divisionCap) << "more garrison divisions than the cap";
	EXPECT_FALSE(seen.unitsWithGarrisonStanding.empty()) << "no garrison division stands in its province";
}

TEST_F(AISampleCampaign, OneSeaOperationEmbarksSailsAndLands)
{
	const SCampaign& seen = Seen();
	EXPECT_GE(seen.transportPlans, 1) << "no plan with an embarkation and a landing province";
	EXPECT_GE(seen.loadCommands, 1) << "no army ordered aboard";
	EXPECT_GE(seen.fleetTransportOrders, 1) << "no fleet ordered to transport or invade";
	EXPECT_FALSE(seen.armiesSeenAboard.empty()) << "no army went aboard";
	EXPECT_FALSE(seen.landedArmies.empty()) << "no army landed";
}

TEST_F(AISampleCampaign, AirGroupsFlyGroundAttackOrInterception)
{
	const SCampaign& seen = Seen();
	EXPECT_GE(seen.airGroundAttack + seen.airIntercept, 1) << "ground attack " << seen.airGroundAttack
	                                                       << ", interception " << seen.airIntercept;
}

TEST_F(AISampleCampaign, ACorpsOfMoreThanFourDivisionsGetsAHigherCommand)
{
	const SCampaign& seen = Seen();
	ASSERT_FALSE(seen.overfullCorps.empty()) << "the sample world has no corps of more than four divisions";
	EXPECT_GE(seen.createHigherOverfullCorps, 1) << "higher commands asked for: " << seen.createHigher;
}

TEST_F(AISampleCampaign, TheSameSeedPostsTheSameCommands)
{
	const SCampaign& seen = Seen();
	ASSERT_FALSE(seen.rerunLog.empty());
	EXPECT_TRUE(seen.rerunLog == seen.log) << "the second month posts other commands";
}
}  // namespace
