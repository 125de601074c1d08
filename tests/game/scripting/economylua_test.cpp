// The economy side of the computer's ministers: what the scripts read of a country's
// officers and its units' supply draw on the sample game of data/, and the choices of
// data/script/ai_country.lua's economy figures (AIEconomy) on tables of cases.

#include "country/country.h"
#include "country/countrytag.h"
#include "defs/goodspool.h"
#include "effects/activemission.h"
#include "gamestate/currentgamestate.h"
#include "map/province.h"
#include "scripting/luabinding.h"
#include "units/unit.h"

#include "../../common/tempfolder.h"
#include "../effects/missionhelpers.h"
#include "../gamestate/samplegame.h"

#include <lua.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A Lua state with the whole interface and the game's country script.
class CEconomyScript
{
public:
	CEconomyScript() : m_L(luaL_newstate())
	{
		luaL_openlibs(m_L);
		RegisterScriptInterface(m_L);
		const std::string path = (std::filesystem::path(ZORV_DATA) / "script/ai_country.lua").string();
		m_Loaded = Run("dofile('" + path + "')");
	}
	~CEconomyScript() { lua_close(m_L); }
	CEconomyScript(const CEconomyScript&) = delete;
	CEconomyScript& operator=(const CEconomyScript&) = delete;

	const std::string& Loaded() const { return m_Loaded; }
	// The chunk's error text, empty when it ran through.
	std::string Run(const std::string& chunk)
	{
		if (luaL_dostring(m_L, chunk.c_str()) == 0)
			return std::string();
		std::string message = lua_tostring(m_L, -1) != nullptr ? lua_tostring(m_L, -1) : "(no message)";
		lua_pop(m_L, 1);
		return message;
	}
	// The value of an expression as a number (NaN when it is none).
	double Number(const std::string& expression)
	{
		if (!Run("answer = " + expression).empty())
			return std::nan("");
		lua_getglobal(m_L, "answer");
		const double value = lua_isnumber(m_L, -1) != 0 ? lua_tonumber(m_L, -1) : std::nan("");
		lua_pop(m_L, 1);
		return value;
	}

private:
	lua_State* m_L;
	std::string m_Loaded;
};

// The sample game, loaded once for the suite and started as a new game.
class EconomyLua : public ::testing::Test
{
protected:
	struct SSample
	{
		SSample() : m_Game(SampleGame::CopyData(m_Folder))
		{
			m_Started = m_Game.IsLoaded() && !StartNewGame(CString("USA"), SampleGame::MACHINE).IsNull();
		}
		CTempFolder m_Folder;
		SampleGame::CSampleGame m_Game;
		bool m_Started = false;
	};
	static void SetUpTestSuite() { s_Sample = std::make_unique<SSample>(); }
	static void TearDownTestSuite() { s_Sample.reset(); }
	void SetUp() override { ASSERT_TRUE(s_Sample->m_Started); }

	static std::unique_ptr<SSample> s_Sample;
};
std::unique_ptr<EconomyLua::SSample> EconomyLua::s_Sample;
}  // namespace

// Germany's officers and their cap as the game holds them, and its units' full daily
// draw: the sum of what each unit asks for, which a unit short of supplies still asks.
TEST_F(EconomyLua, OfficersAndTheUnitsDrawAreTheCountrysOwn)
{
	CEconomyScript lua;
	ASSERT_EQ(lua.Loaded(), "");
	const CCountry& germany = *CCountryDataBase::GetInstance().FindTag(CString("GER")).GetCountry();
	ASSERT_GT(germany.GetOfficersNeeded(), 0);
	ASSERT_EQ(lua.Run("germany = CCountryDataBase.GetTag('GER'):GetCountry()"), "");
	EXPECT_DOUBLE_EQ(lua.Number("germany:GetOfficersFloat()"), germany.GetOfficers().Get());
	EXPECT_EQ(lua.Number("germany:GetOfficersNeeded()"), germany.GetOfficersNeeded());
	EXPECT_EQ(lua.Number("germany:GetMaxOfficerRatioFloat()"), 2.0);
	EXPECT_NEAR(lua.Number("germany:GetOfficerRatioFloat()"),
	            std::min(2.0, static_cast<double>(germany.GetOfficers().Get()) / germany.GetOfficersNeeded()), 0.001);

	double supplies = 0.0;
	double fuel = 0.0;
	germany.ForEachOwnUnit([&](const CUnit& unit) {
		CFixedPoint unitSupplies;
		CFixedPoint unitFuel;
		unit.GetConsumption(unitSupplies, unitFuel);
		supplies += unitSupplies.Get();
		fuel += unitFuel.Get();
	});
	ASSERT_GT(supplies, 1.0);
	EXPECT_NEAR(lua.Number("germany:GetUnitsDailyDrawFloat(CGoodsPool._SUPPLIES_)"), supplies, 0.01);
	EXPECT_NEAR(lua.Number("germany:GetUnitsDailyDrawFloat(CGoodsPool._FUEL_)"), fuel, 0.01);
	EXPECT_NE(lua.Run("germany:GetUnitsDailyDrawFloat(CGoodsPool._MONEY_)").find("no supplies or fuel"), std::string::npos);
	// One IC makes "IC_TO_SUPPLIES" (2 in data/) before technologies and modifiers.
	EXPECT_GE(lua.Number("germany:GetSuppliesPerICFloat()"), 2.0);
}

// The share of a country's own provinces that others control, in percent: none at the
// start; two of Germany's provinces under France's control count, their owner unchanged,
// and the figure is the one a walk over the owned provinces asking each controller gives.
TEST_F(EconomyLua, TheOccupiedShareIsTheOwnedProvincesOthersControl)
{
	CEconomyScript lua;
	ASSERT_EQ(lua.Loaded(), "");
	const CCountryTag germanyTag = CCountryDataBase::GetInstance().FindTag(CString("GER"));
	const CCountryTag france = CCountryDataBase::GetInstance().FindTag(CString("FRA"));
	CCountry& germany = *germanyTag.GetCountry();
	ASSERT_EQ(lua.Run("tag = CCountryDataBase.GetTag('GER')\n"
	                  "germany = tag:GetCountry()\n"
	                  "function Walked()\n"
	                  "  local owned, held = 0, 0\n"
	                  "  for id in germany:GetOwnedProvinces() do\n"
	                  "    owned = owned + 1\n"
	                  "    local province = CCurrentGameState.GetProvince(id)\n"
	                  "    if province ~= nil and province:GetController() ~= tag then held = held + 1 end\n"
	                  "  end\n"
	                  "  return owned > 0 and held * 100 / owned or 0\n"
	                  "end"),
	          "");
	const int owned = germany.GetOwnedProvinces().GetSize();
	ASSERT_GT(owned, 2);
	EXPECT_EQ(lua.Number("germany:GetOccupiedPercentFloat()"), 0.0);

	std::vector<CProvince*> taken;
	for (int id : germany.GetOwnedProvinces())
		if (taken.size() < 2)
			taken.push_back(CProvince::FindById(id));
	for (CProvince* province : taken)
		province->SetController(france);
	EXPECT_EQ(germany.GetOwnedProvinces().GetSize(), owned);
	EXPECT_DOUBLE_EQ(lua.Number("germany:GetOccupiedPercentFloat()"), 200.0 / owned);
	EXPECT_EQ(lua.Number("germany:GetOccupiedPercentFloat()"), lua.Number("Walked()"));
	for (CProvince* province : taken)
		province->SetController(germanyTag);
	EXPECT_EQ(lua.Number("germany:GetOccupiedPercentFloat()"), 0.0);
}

// The supply slider's IC for a draw: what leaves the stock (the draw itself, or the
// slider's own need when more: what the network sent out with what it lost on the way,
// and supplies traded away) plus what brings the stock back to its reserve (45 days of
// the draw, at least 100) over 20 days; a full stock is drawn down the same way.
TEST_F(EconomyLua, SupplyNeedForAGivenDraw)
{
	CEconomyScript lua;
	ASSERT_EQ(lua.Loaded(), "");
	ASSERT_EQ(lua.Number("AIEconomy.SUPPLY_RESERVE_DAYS"), 45);
	ASSERT_EQ(lua.Number("AIEconomy.SUPPLY_REFILL_DAYS"), 20);
	struct SCase
	{
		double m_Draw, m_Stock, m_PerIC, m_Need, m_IC;
		const char* m_What;
	};
	const SCase cases[] = {
	    {40, 0, 2, 0, (40 + 1800 / 20.0) / 2, "an empty stock: the draw and the refill"},
	    {40, 1800, 2, 0, 20, "a stock at its reserve: the draw alone"},
	    {40, 3600, 2, 0, 0, "twice the reserve: nothing until it is drawn down"},
	    {40, 2400, 2, 0, (40 - 600 / 20.0) / 2, "a third above the reserve: the draw less the surplus' part"},
	    {0, 0, 2, 0, 100 / 20.0 / 2, "no units: the floor of the reserve"},
	    {45, 2025, 2, 32.5, 32.5, "at the reserve, 65 sent for a draw of 45: what was sent, the loss on the way counted"},
	    {45, 1025, 2, 32.5, (65 + 1000 / 20.0) / 2, "1,000 below the reserve and 20 lost a day: the refill on top of the loss"},
	    {45, 1025, 2, 10, (45 + 1000 / 20.0) / 2, "less sent than drawn (depots nearer the front pay): the draw"},
	    {0, 100, 2, 3, 3, "no units, at the floor: supplies traded away"},
	    {0, 500, 2, 3, 0, "a stock above the reserve pays what is traded away too"},
	    {40, 0, 0, 1.5, 1.5, "no supplies per IC: the slider's need alone"},
	    {10, 0, 2.5, 0, (10 + 450 / 20.0) / 2.5, "technology makes more per IC"},
	};
	for (const SCase& entry : cases)
	{
		const std::string call = "AIEconomy.SupplyIC(" + std::to_string(entry.m_Draw) + ", " +
		                         std::to_string(entry.m_Stock) + ", " + std::to_string(entry.m_PerIC) + ", " +
		                         std::to_string(entry.m_Need) + ")";
		EXPECT_NEAR(lua.Number(call), entry.m_IC, 1e-6) << entry.m_What;
	}
}

// The IC of the five production sliders: consumer goods first, then supplies up to the
// units' draw, reinforcements, what refills the reserve (45 days' draw) over 20 days,
// upgrades at most a quarter of the IC and never production's floor (0.15 of it),
// production the rest; a stock above the reserve pays part of the draw, and production
// gets the IC it frees.
TEST_F(EconomyLua, InvestmentICForGivenNeedsAndStocks)
{
	CEconomyScript lua;
	ASSERT_EQ(lua.Loaded(), "");
	struct SCase
	{
		double m_IC, m_Consumer, m_Stock;
		double m_Shares[5];  // consumer, production, supply, reinforcement, upgrade
		const char* m_What;
	};
	// A draw of 60 supplies a day at 2 a day an IC (30 IC); reinforcements need 2 IC,
	// upgrades 20.
	const SCase cases[] = {
	    {40, 0, 2700, {0, 6, 30, 2, 2}, "the stock at its reserve: the draw, upgrades leave production its floor"},
	    {40, 0, 3700, {0, 23, 5, 2, 10}, "1,000 above the reserve: a twentieth of it a day comes off the draw"},
	    {40, 0, 40000, {0, 28, 0, 2, 10}, "a stock far above the reserve pays the whole draw"},
	    {40, 0, 0, {0, 0, 38, 2, 0}, "an empty stock: the draw, reinforcements, then the refill"},
	    {10, 12, 2700, {10, 0, 0, 0, 0}, "consumer goods first"},
	};
	for (const SCase& entry : cases)
		for (int index = 0; index < 5; ++index)
			EXPECT_NEAR(lua.Number("AIEconomy.InvestmentIC(" + std::to_string(entry.m_IC) + ", {consumer = " +
			                       std::to_string(entry.m_Consumer) + ", draw = 60, perIC = 2, stock = " +
			                       std::to_string(entry.m_Stock) +
			                       ", supply = 0, reinforcement = 2, upgrade = 20})[" + std::to_string(index + 1) + "]"),
			            entry.m_Shares[index], 1e-9)
			    << entry.m_What << ", slider " << index + 1;
}

// The building the production minister orders next: at war a fortification on the
// threatened front first, then the front's infrastructure, the port and industry; at
// peace industry first, then the port and infrastructure, never a fortification; a kind
// whose best place already stands at its wanted level gives way to the next.
TEST_F(EconomyLua, NextBuildingForAGivenStateAndPlaces)
{
	CEconomyScript lua;
	ASSERT_EQ(lua.Loaded(), "");
	ASSERT_EQ(lua.Run("all = {fort = {province = 1, level = 0}, infrastructure = {province = 2, level = 2}, "
	                  "port = {province = 3, level = 1}, industry = {province = 4, level = 5}} "
	                  "held = {fort = {province = 1, level = 3}, infrastructure = {province = 2, level = 6}, "
	                  "port = {province = 3, level = 1}, industry = {province = 4, level = 10}} "
	                  "frontOnly = {fort = {province = 1, level = 0}} "
	                  "function Next(places, war) local name, id = AIEconomy.NextBuilding(places, war) "
	                  "return name and (name .. ' ' .. id) or 'none' end"),
	          "");
	struct SCase
	{
		const char* m_Call;
		const char* m_Choice;
		const char* m_What;
	};
	const SCase cases[] = {
	    {"Next(all, true)", "fort 1", "at war: the front's fortification first"},
	    {"Next(all, false)", "industry 4", "at peace: industry first"},
	    {"Next(held, true)", "port 3", "fortification and infrastructure at their levels: the port"},
	    {"Next(held, false)", "port 3", "industry at its most: the port"},
	    {"Next(frontOnly, false)", "none", "no fortification at peace"},
	    {"Next({}, true)", "none", "nowhere to build"},
	};
	for (const SCase& entry : cases)
	{
		ASSERT_EQ(lua.Run(std::string("choice = ") + entry.m_Call), "") << entry.m_What;
		ASSERT_EQ(lua.Run("assert(choice == '" + std::string(entry.m_Choice) + "', choice)"), "") << entry.m_What;
	}
}

// Industry in parallel: new buildings while those queued ask less than the share of the
// production slider's IC (a third and more at peace, none at war), and new levels of
// industry only while the resources run them: for each of metal, energy and rare
// materials the daily balance and the stock spread over five years cover what the new IC
// burns (1, 2 and 0.5 a day each).
TEST_F(EconomyLua, IndustryWhileTheShareHasRoomAndTheResourcesRunIt)
{
	CEconomyScript lua;
	ASSERT_EQ(lua.Loaded(), "");
	ASSERT_EQ(lua.Run("function Room(ic, queued, war) return AIEconomy.BuildingRoom(ic, queued, war) end "
	                  "peace = AIEconomy.BUILDING_SHARE.peace war = AIEconomy.BUILDING_SHARE.war "
	                  "plenty = {metal = 10, energy = 20, rare = 5} none = {metal = 0, energy = 0, rare = 0} "
	                  "function Run(levels, balances, stocks) return AIEconomy.ResourcesRun(levels, balances, stocks) and 1 or 0 end"),
	          "");
	ASSERT_GE(lua.Number("peace"), 0.3);
	ASSERT_LT(lua.Number("war"), lua.Number("peace"));
	struct SCase
	{
		const char* m_Call;
		const char* m_Value;
		const char* m_What;
	};
	const SCase cases[] = {
	    {"Room(20, 0, false)", "20 * peace", "nothing queued at peace: the whole share"},
	    {"Room(20, 3, false)", "20 * peace - 3", "the buildings queued take their cost from it"},
	    {"Room(20, 0, true)", "20 * war", "at war: the war's share"},
	    {"Room(-5, 0, false)", "0", "no production IC: no room"},
	    {"Run(10, plenty, none)", "1", "a balance that runs ten levels"},
	    {"Run(11, plenty, none)", "0", "metal short for the eleventh"},
	    {"Run(1, {metal = 1, energy = 2, rare = 0.49}, none)", "0", "rare materials short"},
	    {"Run(1, {metal = 1, energy = 1, rare = 1}, none)", "0", "energy short: two a level"},
	    {"Run(1, {metal = -1, energy = 2, rare = 1}, {metal = 3650, energy = 0, rare = 0})", "1",
	     "a stock that pays two a day for five years covers a deficit"},
	    {"Run(1, {metal = -1, energy = 2, rare = 1}, {metal = 3500, energy = 0, rare = 0})", "0",
	     "a stock that runs out sooner does not"},
	    {"Run(1, {}, {})", "0", "no resources at all"},
	};
	for (const SCase& entry : cases)
		EXPECT_NEAR(lua.Number(entry.m_Call), lua.Number(entry.m_Value), 1e-9) << entry.m_What;
}

// The leadership: the officers take what brings them to the cap (twice the need) over
// the refill days, at most half of it, none at the cap or above; the others share the
// rest by their weights, research the bulk and raised to fill one more slot where its
// points fall just short of a half.
TEST_F(EconomyLua, LeadershipGoesToResearchAndOfficersStopAtTheCap)
{
	CEconomyScript lua;
	ASSERT_EQ(lua.Loaded(), "");
	ASSERT_EQ(lua.Number("AIEconomy.OFFICERS_PER_LEADERSHIP"), 100);
	ASSERT_EQ(lua.Number("AIEconomy.OFFICER_REFILL_DAYS"), 10);
	ASSERT_EQ(lua.Number("AIEconomy.OFFICERS_MOST"), 0.5);
	struct SOfficerCase
	{
		const char* m_Call;
		double m_Share;
		const char* m_What;
	};
	const SOfficerCase officers[] = {
	    {"AIEconomy.OfficerShare(0, 1000, 2, 10)", 0.2, "2000 short: 2 points a day for ten days"},
	    {"AIEconomy.OfficerShare(1900, 1000, 2, 10)", 0.01, "100 short of the cap"},
	    {"AIEconomy.OfficerShare(2000, 1000, 2, 10)", 0, "at the cap"},
	    {"AIEconomy.OfficerShare(5000, 1000, 2, 10)", 0, "far above the cap"},
	    {"AIEconomy.OfficerShare(0, 10000, 2, 10)", 0.5, "a large gap: at most half"},
	    {"AIEconomy.OfficerShare(0, 0, 2, 10)", 0, "no need"},
	    {"AIEconomy.OfficerShare(0, 1000, 2, 0)", 0, "no leadership"},
	};
	for (const SOfficerCase& entry : officers)
		EXPECT_NEAR(lua.Number(entry.m_Call), entry.m_Share, 1e-9) << entry.m_What;

	// Officers beyond a tenth above the cap times the need of the units and of those
	// queued call for a division (France with its army gone: 1,219 officers, a need of
	// 410, the cap 2); the units queued take their share of the surplus.
	ASSERT_EQ(lua.Number("AIEconomy.OFFICER_SURPLUS"), 0.1);
	struct SSurplusCase
	{
		const char* m_Call;
		bool m_Wanted;
		const char* m_What;
	};
	const SSurplusCase surplus[] = {
	    {"AIEconomy.OfficersWantDivision(1219, 410, 2, 0)", true, "the army gone, nothing queued"},
	    {"AIEconomy.OfficersWantDivision(1219, 410, 2, 100)", true, "one brigade queued: still a surplus"},
	    {"AIEconomy.OfficersWantDivision(1219, 410, 2, 200)", false, "a division of two brigades queued leads it"},
	    {"AIEconomy.OfficersWantDivision(2200, 1000, 2, 0)", false, "a tenth above the cap: no surplus yet"},
	    {"AIEconomy.OfficersWantDivision(2201, 1000, 2, 0)", true, "just beyond a tenth above the cap"},
	    {"AIEconomy.OfficersWantDivision(2000, 1000, 2, 0)", false, "at the cap"},
	    {"AIEconomy.OfficersWantDivision(500, 0, 2, 0)", true, "officers and no unit at all"},
	    {"AIEconomy.OfficersWantDivision(0, 0, 2, 0)", false, "neither officers nor units"},
	    {"AIEconomy.OfficersWantDivision(5000, 1000, 0, 0)", false, "no cap"},
	    // Militia where the slider cannot pay the cheapest division's daily cost.
	    {"AIEconomy.SurplusTakesMilitia(8, 3.2, 2.5, 0)", true, "France on 5 IC, its army gone: infantry at 8 a day, 2.5 paid"},
	    {"AIEconomy.SurplusTakesMilitia(8, 3.2, 2.5, 1)", false, "a division left: the army is rebuilt with infantry"},
	    {"AIEconomy.SurplusTakesMilitia(8, 3.2, 8, 0)", false, "the slider pays the infantry in full"},
	    {"AIEconomy.SurplusTakesMilitia(8, nil, 2.5, 0)", false, "no militia allowed"},
	    {"AIEconomy.SurplusTakesMilitia(nil, 3.2, 20, 0)", true, "no regular division allowed"},
	    {"AIEconomy.SurplusTakesMilitia(3, 3.2, 2, 0)", false, "militia no cheaper"},
	};
	for (const SSurplusCase& entry : surplus)
	{
		ASSERT_EQ(lua.Run(std::string("wanted = ") + entry.m_Call), "") << entry.m_What;
		EXPECT_EQ(lua.Number("wanted and 1 or 0"), entry.m_Wanted ? 1 : 0) << entry.m_What;
	}

	// The officers a queued unit leads for the surplus: all of them where the slider pays
	// its daily cost in full, and for the surplus's militia; else the share paid today
	// after the constructions ahead of it (France: divisions at 8 IC a day on 2.5 IC).
	struct SLedCase
	{
		const char* m_Call;
		double m_Led;
		const char* m_What;
	};
	const SLedCase led[] = {
	    {"AIEconomy.QueuedOfficersLed(200, 5, 30, 20, false)", 200, "paid in full: done in its build time in turn"},
	    {"AIEconomy.QueuedOfficersLed(200, 8, 0, 2.5, false)", 62.5, "at the head, paid 2.5 of 8"},
	    {"AIEconomy.QueuedOfficersLed(200, 8, 2, 2.5, false)", 12.5, "behind 2 IC of others: 0.5 of 8"},
	    {"AIEconomy.QueuedOfficersLed(200, 8, 8, 2.5, false)", 0, "behind a division the slider cannot pay"},
	    {"AIEconomy.QueuedOfficersLed(100, 3.2, 8, 2.5, true)", 100, "the surplus's militia, first in turn"},
	    {"AIEconomy.QueuedOfficersLed(100, 0, 0, 0, false)", 100, "nothing to pay"},
	};
	for (const SLedCase& entry : led)
		EXPECT_NEAR(lua.Number(entry.m_Call), entry.m_Led, 1e-9) << entry.m_What;

	// Diplomacy 2 while the influence lies below its reserve (30), 0.5 above; espionage 0.5
	// at peace, 1 at war; research as the script sets it; the officers' weight is 0 (they
	// take their share first).
	struct SWeightCase
	{
		bool m_War;
		double m_Influence;
		double m_Diplomacy, m_Espionage;
	};
	const SWeightCase weights[] = {{false, 0, 2, 0.5}, {false, 29.9, 2, 0.5}, {true, 30, 0.5, 1}, {true, 100, 0.5, 1}};
	ASSERT_EQ(lua.Number("AIEconomy.INFLUENCE_RESERVE"), 30);
	const double research = lua.Number("AIEconomy.LEADERSHIP_RESEARCH");
	EXPECT_GT(research, 2 + 1) << "research takes the bulk";
	for (const SWeightCase& entry : weights)
	{
		const std::string call = std::string("AIEconomy.LeadershipWeights(") + (entry.m_War ? "true" : "false") + ", " +
		                         std::to_string(entry.m_Influence) + ")";
		EXPECT_EQ(lua.Number(call + "[1]"), 0);
		EXPECT_EQ(lua.Number(call + "[2]"), entry.m_Diplomacy) << "influence " << entry.m_Influence;
		EXPECT_EQ(lua.Number(call + "[3]"), entry.m_Espionage);
		EXPECT_EQ(lua.Number(call + "[4]"), research);
	}

	// Weights 0, 1, 0.25, 4: without officers research takes 4 / 5.25 of the leadership.
	const auto share = [&lua](const std::string& leadership, const std::string& officerShare, int index) {
		return lua.Number("AIEconomy.LeadershipShares({0, 1, 0.25, 4}, " + leadership + ", " + officerShare + ")[" +
		                  std::to_string(index) + "]");
	};
	EXPECT_NEAR(share("3", "0", 4) * 3, 2.51, 1e-9) << "2.29 points are raised to a hair above 2.5: three slots";
	EXPECT_NEAR(share("3", "0", 2) + share("3", "0", 3), 0.49 / 3, 1e-9) << "the others share the rest";
	EXPECT_NEAR(share("2", "0", 4) * 2, 1.5238, 1e-3) << "1.52 points stand: two slots already";
	// Research's first point comes before diplomacy and espionage, not before the officers.
	ASSERT_EQ(lua.Number("AIEconomy.RESEARCH_FIRST_POINTS"), 1);
	EXPECT_NEAR(share("1", "0", 4), 1, 1e-9) << "0.76 points raised to the whole first point";
	EXPECT_NEAR(share("1", "0", 2) + share("1", "0", 3), 0, 1e-9) << "nothing left for the others";
	EXPECT_NEAR(share("1.2", "0", 4) * 1.2, 1, 1e-9) << "0.91 points raised to 1";
	EXPECT_NEAR(share("1.2", "0", 2) / share("1.2", "0", 3), 4, 1e-9) << "the others share the rest by weight";
	EXPECT_NEAR(share("1", "0.3", 1), 0.3, 1e-9) << "the officers keep their share";
	EXPECT_NEAR(share("1", "0.3", 4), 0.7, 1e-9) << "research takes all the rest";
	EXPECT_NEAR(share("1", "1", 4), 0, 1e-9) << "officers that take everything leave research nothing";
	EXPECT_NEAR(share("10", "0.4", 1), 0.4, 1e-9) << "the officers' share first";
	EXPECT_NEAR(share("10", "0.4", 4), 0.6 * 4 / 5.25, 1e-9) << "4.57 points stand";
	EXPECT_NEAR(share("5", "0.2", 4) * 5, 3.51, 1e-9) << "3.05 points of the rest raised to 3.51";
	EXPECT_NEAR(share("5", "0.2", 1), 0.2, 1e-9) << "the raise takes nothing from the officers";
	for (const char* leadership : {"1", "3", "5", "10"})
		EXPECT_NEAR(share(leadership, "0.3", 1) + share(leadership, "0.3", 2) + share(leadership, "0.3", 3) +
		                share(leadership, "0.3", 4),
		            1, 1e-9)
		    << leadership;
	EXPECT_TRUE(std::isnan(lua.Number("AIEconomy.LeadershipShares({0, 0, 0, 0}, 5, 0.3)"))) << "nothing else wanted: nil";
}

// The unit mix for a front and the sea: the army takes the most (half of it infantry by
// cost, four fifths at war), a naval base gives the navy a tenth each (at most 0.35,
// halved at war), air bases the air force a fifth (0.15 at war); a kind the technologies do not allow gives its part to its
// branch's others, and with the army left out (its upkeep at its most) ships and aircraft
// share all of it; the next order goes to the kind furthest below its share of what the
// country has and, while the queue holds anything, of the queue.
TEST_F(EconomyLua, UnitMixForAGivenFrontAndSea)
{
	CEconomyScript lua;
	ASSERT_EQ(lua.Loaded(), "");
	constexpr int kinds = 10;
	ASSERT_EQ(lua.Number("#AIEconomy.UNIT_KINDS"), kinds);
	ASSERT_EQ(lua.Number("AIEconomy.AIR_PART.peace"), 0.2) << "the game's own script builds aircraft";
	ASSERT_EQ(lua.Number("AIEconomy.AIR_PART.war"), 0.15);
	ASSERT_EQ(lua.Run("all = {true, true, true, true, true, true, true, true, true, true} "
	                  "noArmour = {true, true, false, true, true, true, true, true, true, true} "
	                  "noBattleship = {true, true, true, true, true, true, false, true, true, true} "
	                  "seaAndAir = {false, false, false, true, true, true, true, true, true, true} "
	                  "landOnly = {true, false, false, false, false, false, false, false, false, false}"),
	          "");
	struct SCase
	{
		const char* m_Call;
		double m_Shares[kinds];
		const char* m_What;
	};
	// Kinds: infantry, motorised, armour, destroyer, submarine, transport, battleship,
	// interceptor, tactical bomber, close air support. The navy's part goes to its ships by
	// 0.7, 0.3, 0.15 and 0.2 of their sum (1.15 without battleships), the air force's to
	// its groups by 0.6, 0.4 and 0.3 of theirs.
	constexpr double ships = 1.35;
	constexpr double small = 1.15;
	constexpr double fighters = 0.2 * 0.6 / 1.3;
	constexpr double bombers = 0.2 * 0.4 / 1.3;
	constexpr double support = 0.2 * 0.3 / 1.3;
	// The army's part (1 less the navy's and the air force's) shared 0.5, 0.25, 0.25 at
	// peace and 0.8, 0.1, 0.1 at war.
	constexpr double army = 1 - 0.2 - 0.2;
	const SCase cases[] = {
	    {"AIEconomy.UnitMix(1, 0, 0, all)", {0.5, 0.25, 0.25, 0, 0, 0, 0, 0, 0, 0}, "no bases: the army alone"},
	    {"AIEconomy.UnitMix(1, 2, 1, all)",
	     {army * 0.5, army * 0.25, army * 0.25, 0.2 * 0.7 / ships, 0.2 * 0.3 / ships, 0.2 * 0.15 / ships, 0.2 * 0.2 / ships,
	      fighters, bombers, support},
	     "two naval bases, an air base"},
	    {"AIEconomy.UnitMix(2, 2, 1, all)",
	     {0.75 * 0.8, 0.75 * 0.1, 0.75 * 0.1, 0.1 * 0.7 / ships, 0.1 * 0.3 / ships, 0.1 * 0.15 / ships, 0.1 * 0.2 / ships,
	      fighters * 0.75, bombers * 0.75, support * 0.75},
	     "at war: half the navy's part, less for the air force, and the army's mostly infantry"},
	    {"AIEconomy.UnitMix(1, 9, 0, all)",
	     {0.65 * 0.5, 0.65 * 0.25, 0.65 * 0.25, 0.35 * 0.7 / ships, 0.35 * 0.3 / ships, 0.35 * 0.15 / ships,
	      0.35 * 0.2 / ships, 0, 0, 0},
	     "many bases: at most 0.35"},
	    {"AIEconomy.UnitMix(1, 0, 0, noArmour)", {0.5 / 0.75, 0.25 / 0.75, 0, 0, 0, 0, 0, 0, 0, 0},
	     "no armour: its part to the others"},
	    {"AIEconomy.UnitMix(1, 2, 1, noBattleship)",
	     {army * 0.5, army * 0.25, army * 0.25, 0.2 * 0.7 / small, 0.2 * 0.3 / small, 0.2 * 0.15 / small, 0, fighters,
	      bombers, support},
	     "a small country: no battleships, the navy's part to the other ships"},
	    {"AIEconomy.UnitMix(1, 2, 1, seaAndAir)",
	     {0, 0, 0, 0.2 * 0.7 / ships / 0.4, 0.2 * 0.3 / ships / 0.4, 0.2 * 0.15 / ships / 0.4,
	      0.2 * 0.2 / ships / 0.4, fighters / 0.4, bombers / 0.4, support / 0.4},
	     "no more divisions: ships and aircraft take it all"},
	    {"AIEconomy.UnitMix(1, 2, 1, landOnly)", {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "only infantry allowed: all of it"},
	    // A navy short of its rival's takes at least 0.3 at peace, 0.2 at war.
	    {"AIEconomy.UnitMix(1, 2, 1, all, true)",
	     {0.5 * 0.5, 0.5 * 0.25, 0.5 * 0.25, 0.3 * 0.7 / ships, 0.3 * 0.3 / ships, 0.3 * 0.15 / ships, 0.3 * 0.2 / ships,
	      fighters, bombers, support},
	     "short of the rival's navy: 0.3 for the navy"},
	    {"AIEconomy.UnitMix(2, 2, 1, all, true)",
	     {0.65 * 0.8, 0.65 * 0.1, 0.65 * 0.1, 0.2 * 0.7 / ships, 0.2 * 0.3 / ships, 0.2 * 0.15 / ships, 0.2 * 0.2 / ships,
	      fighters * 0.75, bombers * 0.75, support * 0.75},
	     "short of the enemy's navy at war: 0.2, where the bases give 0.1"},
	    {"AIEconomy.UnitMix(1, 9, 0, all, true)",
	     {0.65 * 0.5, 0.65 * 0.25, 0.65 * 0.25, 0.35 * 0.7 / ships, 0.35 * 0.3 / ships, 0.35 * 0.15 / ships,
	      0.35 * 0.2 / ships, 0, 0, 0},
	     "the bases' part above the rival's floor stands"},
	    {"AIEconomy.UnitMix(1, 0, 0, all, true)", {0.5, 0.25, 0.25, 0, 0, 0, 0, 0, 0, 0},
	     "short, but no naval base to build at: the army alone"},
	};
	for (const SCase& entry : cases)
		for (int index = 0; index < kinds; ++index)
			EXPECT_NEAR(lua.Number(std::string(entry.m_Call) + "[" + std::to_string(index + 1) + "]"),
			            entry.m_Shares[index], 1e-9)
			    << entry.m_What << ", kind " << index + 1;

	// Short of the rival's navy: fewer warships (built and queued) than the most of one
	// enemy (at peace, of one land neighbour).
	EXPECT_TRUE(lua.Number("AIEconomy.NavyShort(3, 4) and 1 or 0") == 1) << "one warship fewer";
	EXPECT_TRUE(lua.Number("AIEconomy.NavyShort(4, 4) and 1 or 0") == 0) << "a match";
	EXPECT_TRUE(lua.Number("AIEconomy.NavyShort(0, 0) and 1 or 0") == 0) << "no rival at sea";

	ASSERT_EQ(lua.Run("mix = AIEconomy.UnitMix(1, 2, 1, all)"), "");
	EXPECT_EQ(lua.Number("AIEconomy.NextUnitKind(mix, {})"), 1) << "nothing yet: the largest share";
	EXPECT_EQ(lua.Number("AIEconomy.NextUnitKind(mix, {100, 0, 0, 0, 0, 0, 0, 0, 0, 0})"), 2)
	    << "infantry alone: the motorised lie furthest below (the first of two equal parts)";
	EXPECT_EQ(lua.Number("AIEconomy.NextUnitKind(mix, {30, 15, 15, 0, 4, 2, 3, 9, 6, 5})"), 4) << "no destroyers yet";
	EXPECT_EQ(lua.Number("AIEconomy.NextUnitKind(mix, {30, 15, 15, 10, 4, 2, 3, 0, 6, 5})"), 8) << "no interceptors yet";
	EXPECT_EQ(lua.Number("AIEconomy.NextUnitKind(mix, {30, 15, 15, 10, 4, 0, 3, 9, 6, 5})"), 6) << "no transports yet";
	EXPECT_EQ(lua.Number("AIEconomy.NextUnitKind(AIEconomy.UnitMix(1, 0, 0, landOnly), {0, 50, 50})"), 1)
	    << "kinds not wanted are never chosen";
	EXPECT_TRUE(std::isnan(lua.Number("AIEconomy.NextUnitKind({0, 0}, {})"))) << "nothing wanted: nil";

	// An army at the mix: the queue decides, so that a year's few orders follow the mix.
	ASSERT_EQ(lua.Run("atMix = {30, 15, 15, 10.37, 4.44, 2.22, 2.96, 9.23, 6.15, 4.62}"), "");
	EXPECT_EQ(lua.Number("AIEconomy.NextUnitKind(mix, atMix, {5})"), 2)
	    << "an infantry division queued: motorised next, not a second one";
	EXPECT_EQ(lua.Number("AIEconomy.NextUnitKind(mix, atMix, {5, 8})"), 3) << "infantry and motorised queued: armour";
	EXPECT_EQ(lua.Number("AIEconomy.NextUnitKind(mix, atMix, {10, 8, 11})"), 4)
	    << "divisions queued: the navy's largest part";
	EXPECT_EQ(lua.Number("AIEconomy.NextUnitKind(mix, atMix, {10, 8, 11, 4})"), 8)
	    << "divisions and a destroyer queued: the air force's largest part";
	EXPECT_EQ(lua.Number("AIEconomy.NextUnitKind(mix, atMix, {0, 0, 0, 0, 0, 0, 0, 5})"), 1)
	    << "an interceptor queued: the infantry again";
	EXPECT_EQ(lua.Number("AIEconomy.NextUnitKind(mix, {30, 15, 15, 0, 4, 2, 3, 9, 6, 5}, {10, 8, 11})"), 4)
	    << "no destroyers yet and divisions queued: a destroyer";
	EXPECT_EQ(lua.Number("AIEconomy.NextUnitKind(mix, {100, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 11})"), 2)
	    << "infantry alone and armour queued: motorised";
}

// The units of each kind in a count of sub-units by type: a division counts once by its
// first type, and the brigades of a type that another kind's units hold are not counted
// as units of the kind led by that type (an armoured division's motorised brigade).
TEST_F(EconomyLua, UnitsCountedByTheirKindsFirstType)
{
	CEconomyScript lua;
	ASSERT_EQ(lua.Loaded(), "");
	// Kinds: infantry (two of type 1), motorised (two of type 2), armour (type 3 and a
	// type 2), a ship (type 4), and a kind left out.
	ASSERT_EQ(lua.Run("types = {{1, 1}, {2, 2}, {3, 2}, {4}, nil} "
	                  "function Counting(list) return function(type) return list[type] or 0 end end"),
	          "");
	struct SCase
	{
		const char* m_Counts;
		double m_Units[5];
		const char* m_What;
	};
	const SCase cases[] = {
	    {"{6, 5, 1, 2}", {3, 2, 1, 2, 0}, "an armoured division's motorised brigade is its own"},
	    {"{0, 1, 1, 0}", {0, 0, 1, 0, 0}, "armour alone: no motorised division"},
	    {"{1, 0, 2, 0}", {0.5, 0, 2, 0, 0}, "armour short of its motorised brigades: never below none"},
	    {"{}", {0, 0, 0, 0, 0}, "nothing"},
	};
	for (const SCase& entry : cases)
	{
		ASSERT_EQ(lua.Run(std::string("units = AIEconomy.UnitCounts(types, Counting(") + entry.m_Counts + "), 5)"), "")
		    << entry.m_What;
		for (int index = 0; index < 5; ++index)
			EXPECT_NEAR(lua.Number("units[" + std::to_string(index + 1) + "]"), entry.m_Units[index], 1e-9)
			    << entry.m_What << ", kind " << index + 1;
	}
}

// The trade choices for a shortage and a surplus: a buyer asks for its daily deficit and
// what brings its stock back to 60 days of its use over 30 days (20 a deal at most, none
// while the stock above the reserve pays the deficit); a seller spares what its surplus
// pays or what its stock pays for 180 days; a buyer's money pays what its balance pays or
// for 90 days; a trade action needs the influence it costs, and the reserve with it while
// a declaration of war is to come. Supplies are spared only from a stock above 15 days of
// the units' draw, and the deals that send them end below 5 days of it.
TEST_F(EconomyLua, TradeChoicesForAGivenShortageAndSurplus)
{
	CEconomyScript lua;
	ASSERT_EQ(lua.Loaded(), "");
	ASSERT_EQ(lua.Number("AITrade.RESERVE_DAYS"), 60);
	ASSERT_EQ(lua.Number("AITrade.REFILL_DAYS"), 30);
	ASSERT_EQ(lua.Number("AITrade.MAXIMUM_DEAL"), 20);
	struct SNeed
	{
		double m_Balance, m_Stock, m_Use, m_Need;
		const char* m_What;
	};
	const SNeed needs[] = {
	    {-5, 0, 10, 20, "an empty stock: the deficit and the refill, held at the most of a deal"},
	    {-5, 600, 10, 5, "a stock at its reserve: the deficit alone"},
	    {-3.2, 590, 10, 4, "a little below the reserve: the deficit and the refill's part, rounded up"},
	    {-0.3, 600, 10, 1, "a small deficit: one unit"},
	    {-5, 1200, 10, 0, "a stock above the reserve pays the deficit"},
	    {2, 0, 3, 4, "a surplus below the reserve: the refill less the surplus"},
	    {0, 0, 0, 0, "no use and no deficit: nothing"},
	    {-2, 0, -1, 2, "no use counted: the deficit alone"},
	};
	for (const SNeed& entry : needs)
	{
		const std::string call = "AITrade.Need(" + std::to_string(entry.m_Balance) + ", " +
		                         std::to_string(entry.m_Stock) + ", " + std::to_string(entry.m_Use) + ")";
		EXPECT_EQ(lua.Number(call), entry.m_Need) << entry.m_What;
	}
	struct SCheck
	{
		const char* m_Call;
		bool m_Yes;
		const char* m_What;
	};
	const SCheck checks[] = {
	    {"AITrade.CanSpare(25, 0, 20)", true, "a surplus that pays the amount"},
	    {"AITrade.CanSpare(5, 0, 20)", false, "a smaller surplus and no stock"},
	    {"AITrade.CanSpare(5, 2700, 20)", true, "a stock that pays the rest for 180 days"},
	    {"AITrade.CanSpare(5, 2699, 20)", false, "a stock just short of it"},
	    {"AITrade.CanSpare(-5, 4500, 20)", true, "a deficit of its own, a stock that pays both"},
	    {"AITrade.CanSpare(-3, 100, 0)", false, "a deficit its stock does not pay: nothing to spare"},
	    {"AITrade.CanSpare(0, 0, 0)", true, "nothing asked of a balance at nought"},
	    {"AITrade.CanPay(6, 0, 5)", true, "the money's balance pays the price"},
	    {"AITrade.CanPay(2, 270, 5)", true, "the money pays the rest for 90 days"},
	    {"AITrade.CanPay(2, 269, 5)", false, "the money falls short of it"},
	    {"AITrade.CanPay(-1, 0, 0.5)", false, "a falling balance and no money"},
	    {"AITrade.MayAct(10, false)", true, "the influence pays the offer"},
	    {"AITrade.MayAct(9.9, false)", false, "the influence falls short of the offer"},
	    {"AITrade.MayAct(39.9, true)", false, "a declaration to come keeps the reserve"},
	    {"AITrade.MayAct(40, true)", true, "the offer and the reserve"},
	    {"AITrade.CanSpareSupplies(30, 0, 10, 20)", false, "supplies: a surplus, but an empty stock its units draw on"},
	    {"AITrade.CanSpareSupplies(30, 149, 10, 20)", false, "supplies: a stock just short of 15 days' draw"},
	    {"AITrade.CanSpareSupplies(30, 150, 10, 20)", true, "supplies: 15 days' draw in stock and a surplus"},
	    {"AITrade.CanSpareSupplies(5, 150, 10, 20)", false, "supplies: 15 days' draw, a smaller surplus"},
	    {"AITrade.CanSpareSupplies(5, 2850, 10, 20)", true, "supplies: the stock beyond 15 days pays 180 days"},
	    {"AITrade.CanSpareSupplies(30, 0, 0, 20)", true, "supplies: no units, the surplus pays"},
	    {"AITrade.SuppliesToFree(0, 10) == 8", true, "supplies: an empty stock frees 15 days' draw over 20 days"},
	    {"AITrade.SuppliesToFree(49, 10) == 6", true, "supplies: just under 5 days' draw, rounded up"},
	    {"AITrade.SuppliesToFree(50, 10) == 0", true, "supplies: 5 days' draw keeps the deals"},
	    {"AITrade.SuppliesToFree(0, 0) == 0", true, "supplies: no units, nothing to free"},
	};
	for (const SCheck& entry : checks)
		EXPECT_EQ(lua.Number(std::string(entry.m_Call) + " and 1 or 0"), entry.m_Yes ? 1 : 0)
		    << entry.m_Call << ": " << entry.m_What;
}

// The recipient's answer to a trade offer, on a small stand-in of a country (its daily
// balances, its stocks and its relation to the actor): it gives only goods it can spare,
// pays only while its money pays, and takes a paid offer readily, an unpaid one less so.
TEST_F(EconomyLua, ATradeOfferIsTakenOnlyWhenTheRecipientSparesTheGoodsAndPays)
{
	CEconomyScript lua;
	ASSERT_EQ(lua.Loaded(), "");
	ASSERT_EQ(lua.Run(R"(
		-- A country with the goods' daily balances and stocks given, at peace with the actor,
		-- its relation 0.
		function Offer(balances, stocks, sent, received)
			local status = { HasEmbargo = function() return false end, HasWar = function() return false end,
				GetFloatValue = function() return 0 end }
			local country = {
				GetRelation = function() return status end,
				GetDailyBalanceFloat = function(_, goods) return balances[goods] or 0 end,
				GetPool = function() return { GetFloat = function(_, goods) return stocks[goods] or 0 end } end,
				GetUnitsDailyDrawFloat = function() return 10 end,
			}
			local function Values(list)
				local values = { vMoney = 0, vFuel = 0, vCrudeOil = 0, vMetal = 0, vEnergy = 0, vRareMaterials = 0,
					vSupplies = 0 }
				for key, amount in pairs(list) do values[key] = amount end
				return values
			end
			return DiploScore_OfferTrade(nil, {}, { GetCountry = function() return country end }, {}, nil,
				Values(sent), Values(received))
		end
		E, M, S = CGoodsPool._ENERGY_, CGoodsPool._MONEY_, CGoodsPool._SUPPLIES_
	)"),
	          "");
	struct SCase
	{
		const char* m_Call;
		double m_Score;
		const char* m_What;
	};
	const SCase cases[] = {
	    {"Offer({[E] = 25}, {}, {vMoney = 10}, {vEnergy = 20})", 70, "a surplus that pays the energy, paid for"},
	    {"Offer({[E] = 5}, {[E] = 2700}, {vMoney = 10}, {vEnergy = 20})", 70, "a stock that pays the rest for 180 days"},
	    {"Offer({[E] = 5}, {[E] = 100}, {vMoney = 10}, {vEnergy = 20})", 0, "neither surplus nor stock spares it"},
	    {"Offer({[E] = -3}, {[E] = 9000}, {vMoney = 10}, {vEnergy = 20})", 70, "a deficit of its own, a large stock"},
	    {"Offer({[M] = 6}, {}, {vEnergy = 20}, {vMoney = 5})", 30, "buying: its money's balance pays"},
	    {"Offer({[M] = 2}, {[M] = 269}, {vEnergy = 20}, {vMoney = 5})", 0, "buying: its money falls short"},
	    {"Offer({}, {}, {}, {})", 70, "an empty offer asks nothing"},
	    {"Offer({[S] = 25}, {[S] = 100}, {vMoney = 10}, {vSupplies = 20})", 0,
	     "a supplies surplus, but a stock below what its units draw in 15 days"},
	    {"Offer({[S] = 25}, {[S] = 150}, {vMoney = 10}, {vSupplies = 20})", 70, "supplies from 15 days' draw in stock"},
	};
	for (const SCase& entry : cases)
		EXPECT_EQ(lua.Number(entry.m_Call), entry.m_Score) << entry.m_Call << ": " << entry.m_What;
}

// Past its technologies, a kind is wanted when the country's IC reaches the kind's least
// (battleships 150, transports and bomber groups 40, close air support 25, interceptors
// none; bomber groups 25 while the upkeep stands beyond the divisions' share) and, for a
// division, while the units' upkeep stays within its share of the IC (0.6 at peace, 0.75
// at war, or the kind's own upkeepMost); ships and aircraft whatever the upkeep.
TEST_F(EconomyLua, KindsWantedByTheIndustryAndTheUpkeep)
{
	CEconomyScript lua;
	ASSERT_EQ(lua.Loaded(), "");
	ASSERT_EQ(lua.Run("infantry, motorised, armour, destroyer, battleship, interceptor, bomber = "
	                  "AIEconomy.UNIT_KINDS[1], AIEconomy.UNIT_KINDS[2], AIEconomy.UNIT_KINDS[3], "
	                  "AIEconomy.UNIT_KINDS[4], AIEconomy.UNIT_KINDS[7], AIEconomy.UNIT_KINDS[8], "
	                  "AIEconomy.UNIT_KINDS[9]; support, transport = AIEconomy.UNIT_KINDS[10], AIEconomy.UNIT_KINDS[6]; "
	                  "ownShare = {branch = 'land', upkeepMost = {peace = 0.7, war = 0.85}}"),
	          "");
	ASSERT_EQ(lua.Number("battleship.leastIC"), 150);
	struct SCase
	{
		const char* m_Call;
		bool m_Wanted;
		const char* m_What;
	};
	const SCase cases[] = {
	    {"AIEconomy.KindWanted(battleship, 149, 0, false)", false, "a battleship for a country of 149 IC"},
	    {"AIEconomy.KindWanted(battleship, 150, 0, false)", true, "a battleship at the least IC"},
	    {"AIEconomy.KindWanted(bomber, 39, 0, true)", false, "a bomber group for a country of 39 IC"},
	    {"AIEconomy.KindWanted(bomber, 40, 40, true)", true, "a bomber group at 40 IC, whatever the upkeep"},
	    {"AIEconomy.KindWanted(interceptor, 10, 10, false)", true, "interceptors at any IC and upkeep"},
	    {"AIEconomy.KindWanted(support, 24, 0, false)", false, "close air support for a country of 24 IC"},
	    {"AIEconomy.KindWanted(support, 25, 25, false)", true, "close air support from 25 IC"},
	    {"AIEconomy.KindWanted(infantry, 40, 24, false)", true, "upkeep at 0.6 of the IC at peace"},
	    {"AIEconomy.KindWanted(infantry, 40, 24.5, false)", false, "upkeep above 0.6 at peace"},
	    {"AIEconomy.KindWanted(infantry, 40, 24.5, true)", true, "the same upkeep at war"},
	    {"AIEconomy.KindWanted(infantry, 40, 30.5, true)", false, "upkeep above 0.75 at war"},
	    {"AIEconomy.KindWanted(infantry, 0, 0, false)", true, "no IC and no upkeep"},
	    {"AIEconomy.KindWanted(armour, 40, 24.5, false)", false, "armour above 0.6 at peace, as infantry"},
	    {"AIEconomy.KindWanted(ownShare, 40, 28, false)", true, "a kind's own upkeep share: 0.7 at peace"},
	    {"AIEconomy.KindWanted(ownShare, 40, 28.5, false)", false, "above its own share at peace"},
	    {"AIEconomy.KindWanted(ownShare, 40, 34, true)", true, "its own 0.85 at war"},
	    {"AIEconomy.KindWanted(ownShare, 40, 34.5, true)", false, "above its own share at war"},
	    {"AIEconomy.KindWanted(destroyer, 40, 40, false)", true, "ships whatever the upkeep"},
	    // Beyond the upkeep share no division is ordered, and a bomber group takes the place
	    // of none: from 25 IC, as close air support.
	    {"AIEconomy.KindWanted(bomber, 30, 18, false)", false, "bombers at 30 IC within the upkeep share"},
	    {"AIEconomy.KindWanted(bomber, 30, 18.5, false)", true, "bombers at 30 IC beyond the upkeep share"},
	    {"AIEconomy.KindWanted(bomber, 30, 22.5, true)", false, "within the share at war"},
	    {"AIEconomy.KindWanted(bomber, 30, 23, true)", true, "beyond the share at war"},
	    {"AIEconomy.KindWanted(bomber, 24, 24, false)", false, "bombers below 25 IC, whatever the upkeep"},
	    {"AIEconomy.KindWanted(infantry, 30, 18.5, false)", false, "while bombers are wanted there, divisions are not"},
	    {"AIEconomy.KindWanted(transport, 30, 30, false)", false, "a transport keeps its 40 IC beyond the share"},
	};
	for (const SCase& entry : cases)
	{
		ASSERT_EQ(lua.Run(std::string("wanted = ") + entry.m_Call), "") << entry.m_What;
		EXPECT_EQ(lua.Number("wanted and 1 or 0"), entry.m_Wanted ? 1 : 0) << entry.m_What;
	}
}

// The upkeep counts the divisions queued as drawing what those deployed draw each; beyond
// the upkeep share the army still gets the land kind it lacks most by its mix.
TEST_F(EconomyLua, UpkeepCountsTheQueuedDivisionsAndTheArmyGetsWhatItLacksMost)
{
	CEconomyScript lua;
	ASSERT_EQ(lua.Loaded(), "");
	struct SUpkeep
	{
		double m_Reinforcement, m_Draw, m_Deployed, m_Queued, m_Upkeep;
		const char* m_What;
	};
	const SUpkeep upkeeps[] = {
	    {1, 10, 10, 0, 11, "nothing queued: today's upkeep"},
	    {1, 10, 10, 5, 16, "five queued to ten deployed: half as much draw again"},
	    {0, 0, 0, 4, 0, "no division yet: nothing to scale"},
	    {-1, 6, 3, 3, 12, "no negative reinforcement"},
	};
	for (const SUpkeep& entry : upkeeps)
		EXPECT_NEAR(lua.Number("AIEconomy.Upkeep(" + std::to_string(entry.m_Reinforcement) + ", " +
		                       std::to_string(entry.m_Draw) + ", " + std::to_string(entry.m_Deployed) + ", " +
		                       std::to_string(entry.m_Queued) + ")"),
		            entry.m_Upkeep, 1e-9)
		    << entry.m_What;
	// The kinds: infantry, motorised, armour (land), a destroyer, an interceptor.
	ASSERT_EQ(lua.Run("kinds = {{branch = 'land'}, {branch = 'land'}, {branch = 'land'}, {branch = 'naval'}, "
	                  "{branch = 'air'}} mix = {0.4, 0.2, 0.2, 0.1, 0.1}"),
	          "");
	struct SLacking
	{
		const char* m_Have;
		double m_Kind;
		const char* m_What;
	};
	const SLacking cases[] = {
	    {"{90, 0, 0, 0, 10}", 2, "all infantry: motorised first (the first of two equal gaps)"},
	    {"{60, 20, 0, 10, 10}", 3, "no armour: armour"},
	    {"{20, 30, 30, 0, 20}", 1, "short of infantry: infantry"},
	    {"{40, 20, 20, 0, 0}", 2, "every kind above its share: the least above, still a division"},
	};
	for (const SLacking& entry : cases)
		EXPECT_EQ(lua.Number(std::string("AIEconomy.LackingKind(mix, ") + entry.m_Have + ", kinds)"), entry.m_Kind)
		    << entry.m_What;
}

// The upgrades' IC: what they need, at most a quarter of the IC, and never what production
// keeps of what consumer goods, supplies and reinforcements left: its floor of 0.15 of the
// IC, and two thirds of what is left.
TEST_F(EconomyLua, UpgradesLeaveProductionItsFloor)
{
	CEconomyScript lua;
	ASSERT_EQ(lua.Loaded(), "");
	ASSERT_EQ(lua.Number("AIEconomy.PRODUCTION_FLOOR"), 0.15);
	ASSERT_EQ(lua.Number("AIEconomy.PRODUCTION_SHARE_OF_LEFT"), 0.67);
	struct SCase
	{
		double m_Need, m_IC, m_Left, m_Upgrade;
		const char* m_What;
	};
	const SCase cases[] = {
	    {5, 40, 30, 5, "a small need: all of it"},
	    {70, 40, 40, 10, "a large need: a quarter of the IC"},
	    {70, 40, 8, 2, "the army's upkeep took the most: the rest above the floor"},
	    {70, 40, 24, 24 * 0.33, "production keeps two thirds of what is left"},
	    {70, 40, 6, 0, "less left than the floor: nothing"},
	    {0, 40, 30, 0, "nothing to upgrade"},
	};
	for (const SCase& entry : cases)
		EXPECT_NEAR(lua.Number("AIEconomy.UpgradeIC(" + std::to_string(entry.m_Need) + ", " + std::to_string(entry.m_IC) +
		                       ", " + std::to_string(entry.m_Left) + ")"),
		            entry.m_Upgrade, 1e-9)
		    << entry.m_What;
}

// The country's daily slider and trade steps hand the script the country's AI object (the
// scripts' "CAI", which answers for its country and posts its commands), not a bare
// pointer that a script can do nothing with.
TEST_F(EconomyLua, TheSliderAndTradeStepsHandTheScriptTheCountrysAI)
{
	CLuaState& lua = *GetLuaState(0);
	ASSERT_EQ(lua.RunString("TestedSliders, TestedTrade = BalanceProductionSliders, ForeignMinister_ManageTrade\n"
	                        "seen = {}\n"
	                        "function BalanceProductionSliders(ai, tag, level)\n"
	                        "  seen.sliders = ai ~= nil and ai:GetCountryTag():GetTag() .. ' ' .. tag .. ' ' .. level or 'nil'\n"
	                        "end\n"
	                        "function ForeignMinister_ManageTrade(ai, tag)\n"
	                        "  seen.trade = ai ~= nil and ai:GetCountry():Exists() and ai:GetCountryTag():GetTag() .. ' ' .. tag or 'nil'\n"
	                        "end\n"),
	          0);
	CCountry& germany = *CCountryDataBase::GetInstance().FindTag(CString("GER")).GetCountry();
	if (germany.GetAI() == nullptr)
		GetCurrentGameState()->StartAI();
	ASSERT_NE(germany.GetAI(), nullptr);
	germany.RunProductionSliderScript();
	germany.ManageTrade();
	auto seen = [&lua](const char* key) {
		const std::string chunk = std::string("answer = tostring(seen.") + key + ")";
		lua.RunString(chunk.c_str());
		lua_getglobal(lua.GetState(), "answer");
		const std::string value = lua_tostring(lua.GetState(), -1) != nullptr ? lua_tostring(lua.GetState(), -1) : "";
		lua_pop(lua.GetState(), 1);
		return value;
	};
	EXPECT_EQ(seen("sliders"), "GER GER 0");
	EXPECT_EQ(seen("trade"), "GER GER");
	lua.RunString("BalanceProductionSliders, ForeignMinister_ManageTrade = TestedSliders, TestedTrade\n"
	              "TestedSliders, TestedTrade, seen, answer = nil, nil, nil, nil");
}

// A mission is given up after 180 days without success, never when there is none; a
// claim whose province's owner the country is at war with is kept while that war lasts.
TEST_F(EconomyLua, AMissionPursuedTooLongIsGivenUp)
{
	CEconomyScript lua;
	ASSERT_EQ(lua.Loaded(), "");
	ASSERT_EQ(lua.Number("AIMissions.PATIENCE_DAYS"), 180);
	struct SCase
	{
		const char* name;
		int days;
		bool fighting;
		bool givesUp;
	};
	const SCase cases[] = {
		{"claim_the_border", 179, false, false}, {"claim_the_border", 180, false, true},
		{"claim_the_border", 180, true, false},  {"claim_the_border", 2000, true, false},
		{"claim_the_border", 2000, false, true}, {"", 4000, false, false},
		{"", 4000, true, false},
	};
	for (const SCase& row : cases)
	{
		const std::string call = std::string("AIMissions.GivesUp('") + row.name + "', " + std::to_string(row.days) +
		                         ", " + (row.fighting ? "true" : "false") + ") and 1 or 0";
		EXPECT_EQ(lua.Number(call.c_str()), row.givesUp ? 1 : 0) << call;
	}
}

// The scripts read the active mission (its name, empty for none, and the date it was
// taken), and the country's AI gives it up (posts the command only while one is active).
TEST_F(EconomyLua, TheScriptsReadTheActiveMissionAndTheAIGivesItUp)
{
	CLuaState& lua = *GetLuaState(0);
	CCountry& germany = *CCountryDataBase::GetInstance().FindTag(CString("GER")).GetCountry();
	if (germany.GetAI() == nullptr)
		GetCurrentGameState()->StartAI();
	ASSERT_NE(germany.GetAI(), nullptr);
	auto text = [&lua](const char* expression) {
		lua.RunString(CString("answer = tostring(") + expression + ")");
		lua_getglobal(lua.GetState(), "answer");
		const std::string value = lua_tostring(lua.GetState(), -1) != nullptr ? lua_tostring(lua.GetState(), -1) : "";
		lua_pop(lua.GetState(), 1);
		return value;
	};
	// The AI object as the daily slider step hands it over.
	ASSERT_EQ(lua.RunString("germany = CCountryDataBase.GetTag('GER'):GetCountry()\n"
	                        "TestedSliders = BalanceProductionSliders\n"
	                        "function BalanceProductionSliders(ai, tag, level) germanAI = ai end"),
	          0);
	germany.RunProductionSliderScript();
	lua.RunString("BalanceProductionSliders, TestedSliders = TestedSliders, nil");
	germany.GetActiveMission().Reset();
	EXPECT_EQ(text("germany:GetActiveMissionName()"), "");
	EXPECT_EQ(text("germany:GetActiveMissionProvince()"), "0");
	EXPECT_EQ(text("germanAI:PostCancelMission()"), "false") << "no mission to give up";

	ASSERT_EQ(MissionTest::LoadMissionText("aim = { type = country }"), 1);
	MissionTest::GiveMission(germany, "aim");
	ASSERT_TRUE(germany.GetActiveMission().IsActive());
	EXPECT_EQ(text("germany:GetActiveMissionName()"), "aim");
	EXPECT_EQ(text("germany:GetActiveMissionStartDate():GetTotalDays()"),
	          std::to_string(germany.GetActiveMission().GetStartDate().GetTotalDays()));
	EXPECT_EQ(text("germany:GetActiveMissionProvince()"), "0") << "a mission of the country itself";
	EXPECT_EQ(text("germanAI:PostCancelMission()"), "true");
	germany.GetActiveMission().Reset();
	// A mission on a province: the scripts read the province it aims at.
	ASSERT_EQ(MissionTest::LoadMissionText("claim = { type = neighbor_provinces }", "missions/claim.txt"), 1);
	MissionTest::GiveMission(germany, "claim", 11);
	ASSERT_TRUE(germany.GetActiveMission().IsActive());
	EXPECT_EQ(text("germany:GetActiveMissionProvince()"), "11");
	germany.GetActiveMission().Reset();
	EXPECT_EQ(text("germany:GetActiveMissionProvince()"), "0") << "given up";
	GetMissionDataBase().Reset();
	lua.RunString("germany, germanAI, answer = nil, nil, nil");
}

// The research choice: the cheapest next level first (its cost times one more for every
// year it lies ahead), the units' weight only between levels of the same points, then
// the list's order.
TEST_F(EconomyLua, ResearchTakesTheCheapestLevelFirst)
{
	CEconomyScript lua;
	ASSERT_EQ(lua.Loaded(), "");
	struct SCase
	{
		const char* m_Candidates;
		double m_Chosen;  // NaN: none
		const char* m_What;
	};
	const SCase cases[] = {
	    {"{cost = 187.5, ahead = 0, weight = 0.9}, {cost = 162.5, ahead = 0, weight = 0}", 2,
	     "a dear hull the fleet weighs loses to a cheap level the units do not weigh"},
	    {"{cost = 162.5, ahead = 1, weight = 0}, {cost = 240, ahead = 0, weight = 0}", 2,
	     "a level a year ahead costs twice: 325 against 240"},
	    {"{cost = 175, ahead = -3, weight = 0}, {cost = 162.5, ahead = 0, weight = 0}", 2,
	     "a level behind its year costs no less than its cost"},
	    {"{cost = 175, ahead = 0, weight = 0.1}, {cost = 175, ahead = 0, weight = 0.4}", 2, "equal points: the units' weight"},
	    {"{cost = 175, ahead = 0, weight = 0}, {cost = 175, ahead = 0, weight = 0}", 1, "equal in all: the first"},
	    {"{cost = 175, ahead = 0}", 1, "no weight given counts as 0"},
	    {"", std::nan(""), "nothing to research: none"},
	};
	for (const SCase& entry : cases)
	{
		const double chosen = lua.Number("AITech.Choose({" + std::string(entry.m_Candidates) + "})");
		if (std::isnan(entry.m_Chosen))
			EXPECT_TRUE(std::isnan(chosen)) << entry.m_What;
		else
			EXPECT_EQ(chosen, entry.m_Chosen) << entry.m_What;
	}
}
