// The scripts' whole surface as the AI scripts meet it: the sample game of data/ started
// with Germany played here and every other country the computer's, and the surface
// script tests/game/lua/surface.lua run in the AI's Lua state. The script checks that the
// classes reached Lua in their registration order and runs the surface's cases, section
// by section; what it cannot make itself (units, spy levels, a goods pool ...) the test
// makes here and hands over in the global table SurfaceFixture.
//
// The script runs in two steps: its sections first, then the checks they left for after
// the session has carried out what they posted (SurfaceLater), since the scripts change
// the game only through commands.

#include "ai/aiintel.h"
#include "ai/aistrategy.h"
#include "ai/kyvai.h"
#include "country/country.h"
#include "country/countrytag.h"
#include "country/distributionsetting.h"
#include "defs/goodspool.h"
#include "effects/decision.h"
#include "gamestate/currentgamestate.h"
#include "gamestate/gamestart.h"
#include "ingame/kyvidler.h"
#include "log/logstream.h"
#include "lua/luainterface.h"
#include "map/building.h"
#include "map/province.h"
#include "map/provincebuilding.h"
#include "net/session.h"
#include "politics/spypresence.h"
#include "politics/strategicwarfare.h"
#include "scripting/luabinding.h"
#include "technology/subunitdefinitions.h"
#include "triggers/eventscope.h"
#include "units/subunit.h"
#include "units/unit.h"
#include "units/unitlist.h"

#include "../../common/logcapture.h"
#include "../../common/memorysource.h"
#include "../../common/tempfolder.h"
#include "../gamestate/samplegame.h"
#include "../ai/politicsfixtures.h"

#include <lua.hpp>
#include <luabind/luabind.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
const std::string SURFACE_SCRIPT = std::string(ZORV_FIXTURES) + "/../game/lua/surface.lua";

CCountry& CountryOf(const char* tag)
{
	CCountry* country = CCountryDataBase::GetInstance().FindTag(tag).GetCountry();
	if (country == nullptr)
		throw std::runtime_error(std::string("the sample game has no ") + tag);
	return *country;
}

// Runs the chunk in protected mode; the error text, empty when it ran through.
std::string RunProtected(lua_State* L, int loaded)
{
	if (loaded == 0 && lua_pcall(L, 0, 0, 0) == 0)
		return std::string();
	const char* message = lua_tostring(L, -1);
	std::string text = message != nullptr ? message : "(no message)";
	lua_pop(L, 1);
	return text;
}

// The game state, random numbers, goods, decisions, sliders, unit lists, intelligence,
// espionage, strategic warfare, buildings, construction entries, theatres and the
// strategy: what their section needs that a script cannot make.
class CStateFixtures
{
public:
	void SetUp(luabind::object& fixture)
	{
		// Two land units of France, one of a single sub-unit and one of three.
		const CSubUnitDefinition* land = nullptr;
		const CSubUnitDataBase& definitions = CSubUnitDataBase::GetInstance();
		for (int index = 0; index < definitions.GetCount() && land == nullptr; ++index)
			if (definitions.Get(index).IsLand())
				land = &definitions.Get(index);
		ASSERT_NE(land, nullptr) << "the sample data have a land sub-unit";
		for (int subUnits : {1, 3})
		{
			auto army = std::make_unique<CArmy>();
			army->SetOwner(CountryOf("FRA").GetTag());
			for (int count = 0; count < subUnits; ++count)
			{
				CSubUnit* subUnit = CSubUnit::CreateFor(*land).release();
				subUnit->SetDefinition(*land);
				subUnit->SetStrength(CFixedPoint(2));
				army->AddSubUnit(subUnit);
			}
			m_Units.AddTail(army.get());
			m_Armies.push_back(std::move(army));
		}
		fixture["units"] = &m_Units;
		// Handed over once its class reaches the scripts.
		if (luabind::type(luabind::globals(fixture.interpreter())["CSubUnitDefinition"]) != LUA_TNIL)
			fixture["landSubUnit"] = land;

		m_Pool.Set(CGoodsPool::_MONEY_, CFixedPoint::FromRaw(1500));
		fixture["pool"] = &m_Pool;

		// Convoy incidents summing to 3.5, alliance incidents to -2.5, as a save holds them.
		CMemorySource warfare("convoy = { 1936.1.1.0 = 2.000 1936.1.2.0 = 1.500 }\n"
		                      "alliance = { 1936.1.1.0 = -1.000 1936.1.3.0 = -1.500 }\n",
		                      false);
		m_Warfare.ReadBlock(warfare.Reader());
		m_Warfare.FinishRead();
		fixture["warfare"] = &m_Warfare;

		// France's spies: none in Italy, level 5 in England, 10 in the Soviet Union.
		CCountry& france = CountryOf("FRA");
		const struct
		{
			const char* m_Tag;
			int m_Level;
		} levels[] = {{"ITA", 0}, {"ENG", 5}, {"SOV", 10}};
		for (const auto& row : levels)
		{
			CSpyPresence* presence = france.GetSpyPresence(CountryOf(row.m_Tag).GetTag().GetIndex());
			ASSERT_NE(presence, nullptr) << row.m_Tag;
			presence->SetLevel(CFixedPoint(row.m_Level));
		}
		fixture["spies"] = france.GetSpyPresence(CountryOf("ENG").GetTag().GetIndex());

		fixture["strategy"] = &france.GetAIStrategy();
		// France's country AI, for the diplomacy and command cases.
		fixture["ai"] = france.GetAI();
		fixture["slider"] = france.GetLeadershipDistributionAt(0);
		fixture["sliderPercentage"] = france.GetLeadershipDistributionAt(0)->GetPercentage().Get();

		m_Scope._Country = france.GetTag();
		m_Scope._nProvince = 0;
		fixture["scope"] = &m_Scope;
		// The decisions of the sample data, read here when the start found no folder list
		// for them (and cleared again with the fixtures).
		CDecisionDataBase* decisions = GetDecisionDataBase();
		if (decisions->GetDiplomaticDecisions().empty() && decisions->GetPoliticalDecisions().empty())
		{
			decisions->LoadFile(CString("decisions/diplomatic.txt"));
			m_LoadedDecisions = true;
		}
		CDecision* decision = nullptr;
		if (decisions != nullptr && !decisions->GetDiplomaticDecisions().empty())
			decision = decisions->GetDiplomaticDecisions().front();
		else if (decisions != nullptr && !decisions->GetPoliticalDecisions().empty())
			decision = decisions->GetPoliticalDecisions().front();
		if (decision != nullptr)
		{
			fixture["decision"] = decision;
			fixture["decisionPotential"] = decision->IsPotential(m_Scope);
			fixture["decisionAllowed"] = decision->IsAllowed(m_Scope);
		}

		// A province building of France's capital.
		if (CProvince* capital = GetCurrentGameState()->GetProvince(france.GetCapital()))
			if (capital->GetBuildingCount() > 0)
			{
				const CProvinceBuilding* building = capital->GetBuilding(0);
				fixture["provinceBuilding"] = const_cast<CProvinceBuilding*>(building);
				fixture["provinceBuildingCurrent"] = building->GetCurrent().Get();
				fixture["provinceBuildingMax"] = building->GetMax().Get();
			}
	}

	void TearDown()
	{
		if (m_LoadedDecisions)
			GetDecisionDataBase()->Clear();
		m_Units.RemoveAll();
		for (auto army = m_Armies.rbegin(); army != m_Armies.rend(); ++army)
			army->reset();
	}

private:
	std::vector<std::unique_ptr<CArmy>> m_Armies;
	CUnitList m_Units;
	CGoodsPool m_Pool;
	CStrategicWarfare m_Warfare;
	CEventScope m_Scope{0};
	bool m_LoadedDecisions = false;
};

class LuaSurfaceScript : public ::testing::Test
{
protected:
	CTempFolder m_Folder;
};
}  // namespace

TEST_F(LuaSurfaceScript, TheSampleGameRunsTheSurfaceScript)
{
	CCapturedLog log;
	SampleGame::CSampleGame game(SampleGame::CopyData(m_Folder));
	ASSERT_TRUE(game.IsLoaded());
	ASSERT_FALSE(StartNewGame(CString("GER"), SampleGame::MACHINE).IsNull());
	CCurrentGameState* state = GetCurrentGameState();
	CSessionParameters parameters;
	parameters.m_SessionName = "LuaSurface";
	parameters.m_Mode = SESSION_MODE_LOCAL;
	CSession session(parameters);
	CKyvIdler idler;
	idler.SetSession(&session);
	state->SetIdler(&idler);
	state->StartAI();

	RegisterScriptInterface(0);
	lua_State* L = GetLuaState(0)->GetState();
	ASSERT_NE(L, nullptr);
	luabind::object globals = luabind::globals(L);
	luabind::object order = luabind::newtable(L);
	int position = 1;
	for (const std::string& name : GetScriptClassOrder(L))
		order[position++] = name;
	globals["SurfaceClassOrder"] = order;
	luabind::object fixture = luabind::newtable(L);
	CStateFixtures stateFixtures;
	stateFixtures.SetUp(fixture);
	CPoliticsFixtures politicsFixtures;
	politicsFixtures.SetUp(L, fixture);
	globals["SurfaceFixture"] = fixture;

	EXPECT_EQ(RunProtected(L, luaL_loadfile(L, SURFACE_SCRIPT.c_str())), "") << SURFACE_SCRIPT;
	EXPECT_EQ(RunProtected(L, luaL_loadstring(L, "SurfaceRunSections()")), "");
	// What the sections posted, carried out by the session as every machine would, then
	// the checks they left for after it; a few rounds for checks that post again.
	for (int round = 0; round < 4; ++round)
	{
		session.Update();
		EXPECT_EQ(RunProtected(L, luaL_loadstring(L, "SurfaceMore = SurfaceRunLater()")), "");
		if (luabind::type(globals["SurfaceMore"]) != LUA_TBOOLEAN || !luabind::object_cast<bool>(globals["SurfaceMore"]))
			break;
	}

	ASSERT_EQ(luabind::type(globals["SurfaceChecks"]), LUA_TNUMBER) << "the script did not load";
	EXPECT_GT(luabind::object_cast<int>(globals["SurfaceChecks"]), 0) << "the script checked nothing";
	luabind::object failures = globals["SurfaceFailures"];
	for (luabind::iterator failure(failures), end; failure != end; ++failure)
		ADD_FAILURE() << luabind::object_cast<std::string>(*failure);
	luabind::object notes = globals["SurfaceNotes"];
	for (luabind::iterator note(notes), end; note != end; ++note)
		std::cout << "[ surface  ] " << luabind::object_cast<std::string>(*note) << '\n';

	globals["SurfaceFixture"] = luabind::nil;
	stateFixtures.TearDown();
	politicsFixtures.TearDown();
	state->SetIdler(nullptr);
}

// The uncertainty of an intelligence estimate by its factor.
TEST(LuaSurfaceIntel, TheUncertaintyFallsWithTheFactorWithinItsBounds)
{
	const struct
	{
		float m_Factor;
		float m_Uncertainty;
	} rows[] = {{0.0f, 1.0f}, {0.5f, 0.7f}, {1.0f, 0.2f}, {1.5f, 0.2f}, {-0.5f, 1.0f}, {0.9f, 0.3f}};
	for (const auto& row : rows)
		EXPECT_NEAR(CAIIntel::UncertaintyOf(row.m_Factor), row.m_Uncertainty, 1e-6f) << row.m_Factor;
}

// The perceived strength of another country's forces: every unit counts in full where our
// intel is full, and the estimate draws only from the AI's own generator, never the
// game's counted random.
TEST_F(LuaSurfaceScript, ThePerceivedStrengthDrawsFromTheAIGenerator)
{
	SampleGame::CSampleGame game(SampleGame::CopyData(m_Folder));
	ASSERT_TRUE(game.StartNew());
	CCurrentGameState* state = GetCurrentGameState();
	CCountry& france = CountryOf("FRA");
	CCountry& soviets = CountryOf("SOV");
	ASSERT_FALSE(soviets.GetUnits().IsEmpty()) << "the sample Soviet Union has units";
	france.GetSpyPresence(soviets.GetTag().GetIndex())->SetLevel(CFixedPoint(4));
	CFixedPoint total;
	for (const CUnit* unit : soviets.GetUnits())
		total += unit->GetStrength();

	const int64_t gameDraws = GetGameRandomCount();
	state->GetAIRandom().Seed(11);
	CAIIntel intel(france.GetTag(), soviets.GetTag());
	EXPECT_FALSE(intel.HasNoIntel());
	const float first = intel.CalculateTheirPercievedMilitaryStrengh();
	state->GetAIRandom().Seed(11);
	EXPECT_EQ(intel.CalculateTheirPercievedMilitaryStrengh(), first) << "the same draws give the same estimate";
	EXPECT_GE(first, 0.0f);
	EXPECT_EQ(GetGameRandomCount(), gameDraws) << "no draw of the game's random";

	// One draw per unit and one for the error: the generator is that far along.
	CSimpleRandom expected;
	expected.Seed(11);
	for (int draw = 0; draw <= soviets.GetUnits().GetSize(); ++draw)
		expected.GetInteger();
	EXPECT_EQ(state->GetAIRandom().GetInteger(), expected.GetInteger());

	for (int id = 1; id < state->GetProvinceSlotCount(); ++id)
		if (CProvince* province = state->GetProvince(id))
			province->SetIntelLevel(france.GetTag().GetIndex(), 2);
	EXPECT_EQ(intel.CalculateTheirPercievedMilitaryStrengh(), total.Get()) << "full intel sees every unit as it is";
	EXPECT_EQ(CAIIntel(soviets.GetTag(), france.GetTag()).CalculateOurMilitaryStrength(), total.Get());
	EXPECT_EQ(GetGameRandomCount(), gameDraws);
}
