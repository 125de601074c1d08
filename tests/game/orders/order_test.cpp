// Unit orders on a small world built in code: the kind table and the factory, stances
// and stop limits, the save form and its bad inputs, the set-order checks, the life of
// the move, support attack and strategic redeployment orders, and an order that
// replaces itself during its own call.

#include "../../common/logcapture.h"
#include "../../common/memorysource.h"
#include "../defstesthelpers.h"
#include "../map/areatesthelpers.h"
#include "../map/maptesthelpers.h"
#include "../units/unittestkit.h"

#include "combat/combat.h"
#include "defs/playertext.h"
#include "files/keywordtext.h"
#include "diplomacy/diplomacystatus.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "log/logstream.h"
#include "map/unitbaseprovince.h"
#include "orders/airmissions.h"
#include "orders/navalmissions.h"
#include "orders/order.h"
#include "technology/techstatistics.h"
#include "units/subunit.h"
#include "units/unit.h"
#include "../diplomacy/statustesthelpers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace AreaTest;

namespace
{
// Uses only the first letter of each argument and sets the relation in one direction, so the
// fixture calls it twice, with the letters swapped, to put both countries at war.
void OrderSetRelation(const char* from, const char* to, const std::string& flags)
{
	StatusTest::Set(TagOf(from[0]), TagOf(to[0]), flags);
}

// Provinces 1 to 6 in a chain, every step costing 1.000: 1 to 4 German, 5 and 6 French,
// Germany and France at war. 1 to 4 draw supply from 1; 5 and 6 from 6.
class COrderWorld
{
public:
	// Builds the world in a fixed order: countries, an empty game state, the map, then the state
	// filled with pointers to both. The provinces belong to m_pMap, and the state only refers to
	// them.
	explicit COrderWorld(const CTempFolder& folder)
	{
		UseSampleCountries();
		// Drops whatever state an earlier test may have left, so that nothing in it can refer to
		// the countries or provinces of another world.
		DestroyCurrentGameState();
		MapTest::SMapSpec spec;
		// The letters a to f, two cells each, become provinces 1 to 6, and each one touches only
		// its neighbours in the row. That is why the expected routes can be written as plain runs
		// of ids, such as 2, 3, 4.
		spec.rows = {".aabbccddeeff."};
		m_pMap = MapTest::LoadMap(MapTest::WriteMapFolder(folder, spec));
		std::vector<CProvince*> provinces;
		for (int id = 0; id < m_pMap->GetProvinceCount(); ++id)
		{
			CProvince* province = m_pMap->GetProvince(id);
			// Added before the check below, so that null entries and province 0 keep their slot
			// and an index in the list equals the province id.
			provinces.push_back(province);
			if (province == nullptr || id == 0)
				continue;
			province->SetMaxInfrastructure(CFixedPoint(1));
			// The template hands out its adjacencies as const, so the cast is needed to write
			// them. The raw 1000 is 1.000, and equal steps keep a route's cost dependent on its
			// length alone.
			for (SAdjacency& entry : const_cast<std::vector<SAdjacency>&>(province->GetTemplate()->GetAdjacencies()))
				entry.cost = 1000;
		}
		CCurrentGameState* state = GetCurrentGameState();
		state->SetCountries(CMapWorld::GetCountries());
		state->SetProvinces(provinces);
	}
	// Takes things down in the reverse of their dependence: the provinces let go of their units
	// first, then the area groups and the game state go, and the map that owns the provinces goes
	// last. Freeing the map earlier would leave the others with dangling province pointers.
	~COrderWorld()
	{
		for (int id = 1; id <= 6; ++id)
			Province(id).GetUnits().RemoveAll();
		ClearAlliedAreaGroups();
		ClearAccessAreaGroups();
		ClearOwnerAreas();
		DestroyCurrentGameState();
		m_pMap.reset();
		// Sets the sample countries up again, so the next test does not start from the relations
		// this world has set.
		UseSampleCountries();
	}
	CProvince& Province(int id) { return *m_pMap->GetProvince(id); }
	// The letter at position 0 goes to province 1, so "GGGGFF" gives 1 to 4 to G and 5 and 6 to F.
	// Owner and controller are set alike, and the text may have at most six letters because the
	// chain ends at 6.
	void Control(const std::string& letters)
	{
		for (size_t at = 0; at < letters.size(); ++at)
		{
			CProvince& province = Province(static_cast<int>(at) + 1);
			province.SetOwner(TagOf(letters[at]));
			province.SetController(TagOf(letters[at]));
		}
	}

private:
	std::unique_ptr<CMap> m_pMap;
};

// Gives each test its own world, a clock set to 1940.3.4 at 12 hours, and units owned by the
// fixture. Time does not run by itself: a test moves the clock with AddHours and lets a unit act
// with RunOrderHour, and the two are independent.
class Orders : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_pWorld = std::make_unique<COrderWorld>(m_Folder);
		m_pWorld->Control("GGGGFF");
		OrderSetRelation("G", "F", "war = yes");
		OrderSetRelation("F", "G", "war = yes");
		// Comes after control and relations are set, so that the areas are built from the final
		// owners and not from a map without any.
		CAreaWorld::Build();
		// Set by hand after the build, so that the tests start from known supply networks; the
		// redeployment test changes one of these values to cut a province off.
		for (int id = 1; id <= 6; ++id)
			m_pWorld->Province(id).SetSupplySource(id <= 4 ? 1 : 6);
		SetNow("1940.3.4.12");
	}
	void TearDown() override
	{
		// The units stand in provinces of the world, so they must go before it.
		m_Units.clear();
		m_pWorld.reset();
	}

	static void SetNow(const char* date) { GetCurrentGameState()->SetCurrentDate(CKyvDate(date)); }
	static void AddHours(int hours)
	{
		CKyvDate now = GetCurrentGameState()->GetCurrentDate();
		now.AddHours(hours);
		GetCurrentGameState()->SetCurrentDate(now);
	}

	// A division of one brigade of the owner standing in the province.
	CUnit& Division(int province, char owner = 'G')
	{
		// The fixture owns the division. The returned reference stays good when later calls make
		// the vector grow, because the vector holds pointers and the unit itself does not move.
		auto army = std::make_unique<CArmy>();
		army->SetOwner(TagOf(owner));
		army->AddTail(new CSubUnit);
		army->SetLocation(&m_pWorld->Province(province));
		m_Units.push_back(std::move(army));
		return *m_Units.back();
	}

	// Gives the order as the set-order command does, starting now.
	static COrder* Give(CUnit& unit, const char* type, int province)
	{
		// The other settings keep their defaults. With the start date equal to the current hour, a
		// move order lays its path already inside SetOrder, without waiting for an hourly step.
		SOrderSettings settings;
		settings.m_StartDate = GetCurrentGameState()->GetCurrentDate();
		settings.m_EndDate = settings.m_StartDate;
		COrder* order = CreateCommandedOrder(&unit, GetOrAddKeywordId(type), province, settings);
		unit.SetOrder(order);
		// The unit owns the order from here on. The pointer dangles as soon as the order ends or
		// is replaced, so a caller may compare or use it only while the order is known to live.
		return order;
	}

	// Copies the route as province ids in the order of travel. The province the unit stands in is
	// not part of it: from 1 to 3 it is 2, 3.
	static std::vector<int> PathOf(const CUnit& unit)
	{
		return std::vector<int>(unit.GetPath().begin(), unit.GetPath().end());
	}
	// A unit without orders still holds an order object, the null order, so the pointer is used
	// without a check and IsReal tells the two apart.
	static bool HasNullOrder(const CUnit& unit) { return !unit.GetOrder()->IsReal(); }

	// The order of these members matters: the folder is made before the world that loads from it,
	// and destruction in reverse frees units, then world, then folder.
	CTempFolder m_Folder{"orders-chain"};
	std::unique_ptr<COrderWorld> m_pWorld;
	std::vector<std::unique_ptr<CUnit>> m_Units;
};

// A land combat in the province with the unit in it (on the attacking side).
struct SLandCombat
{
	// Registers the combat with the province alone. A test that wants a unit to be fighting calls
	// AddCombat on that unit itself.
	SLandCombat(CProvince& province) : m_Province(province), m_Combat(CCombat::LAND, province.GetId())
	{
		province.AddCombat(&m_Combat);
	}
	// The province holds the address of m_Combat, so it must forget it before the member is
	// destroyed, which happens right after this body.
	~SLandCombat() { m_Province.RemoveCombat(&m_Combat); }
	CProvince& m_Province;
	CCombat m_Combat;
};
}  // namespace

TEST(OrderKinds, EveryKeywordHasItsIndexClassAndTexts)
{
	struct SCase
	{
		const char* keyword;
		int index;
		const char* name;
		const char* description;
	};
	// Each row's index is also its place in the table, 0 to 32. The texts do not follow from the
	// keyword: air_convoy_raid, for one, pairs ORDER_AIR_CONVOY_RAID with AIR_CONVOY_DESC, so they
	// have to be listed.
	const SCase cases[] = {
	    {"none", 0, "NO_ORDERS", "NO_ORDERS"},
	    {"support_attack", 1, "SUPPORT_ATTACK", "SUPPORT_ATTACK_DESC"},
	    {"strategic_redeployment", 2, "ORDER_STRATEGIC_REDEPLOYMENT", "ORDER_STRATEGIC_REDEPLOYMENT_DESC"},
	    {"move_order", 3, "MOVE_ORDER", "MOVE_ORDER_DESC"},
	    {"rebase", 4, "ORDER_REBASE", "ORDER_REBASE_DESC"},
	    {"reserves", 5, "ORDER_RESERVE", "ORDER_RESERVE_DESC"},
	    {"patrol", 6, "ORDER_PATROL", "ORDER_PATROL_DESC"},
	    {"intercept", 7, "ORDER_INTERCEPT", "ORDER_INTERCEPT_DESC"},
	    {"sortie", 8, "ORDER_SORTIE", "ORDER_SORTIE_DESC"},
	    {"convoy_escort", 9, "ORDER_CONVOY_ESCORT", "ORDER_CONVOY_ESCORT_DESC"},
	    {"convoy_raid", 10, "ORDER_CONVOY_RAID", "ORDER_CONVOY_RAID_DESC"},
	    {"air_convoy_raid", 11, "ORDER_AIR_CONVOY_RAID", "AIR_CONVOY_DESC"},
	    {"transport", 12, "ORDER_TRANSPORT", "ORDER_TRANSPORT_DESC"},
	    {"invasion", 13, "ORDER_INVADE", "ORDER_INVADE_DESC"},
	    {"strategic_bomb", 14, "STRAT_BOMB", "STRAT_BOMB_DESC"},
	    {"logistical_strike", 15, "LOG_BOMB", "LOG_BOMB_DESC"},
	    {"runway_cratering", 16, "AIRFIELD_BOMB", "AIRFIELD_BOMB_DESC"},
	    {"installation_strike", 17, "INSTALLATION_BOMB", "INSTALLATION_BOMB_DESC"},
	    {"ground_attack", 18, "GROUNDATTACK_BOMB", "GROUNDATTACK_BOMB_DESC"},
	    {"interdiction", 19, "INTERDICT_BOMB", "INTERDICT_BOMB_DESC"},
	    {"air_intercept", 20, "INTERCEPT", "INTERCEPT_DESC"},
	    {"carrier_protection", 21, "CAG_DUTY", "CAG_DUTY_DESC"},
	    {"paradrop_mission", 22, "PARADROP_MISSION", "PARADROP_MISSION_DESC"},
	    {"port_strike", 23, "PORTSTRIKE_BOMB", "PORTSTRIKE_BOMB_DESC"},
	    {"naval_strike", 24, "NAVALSTRIKE_BOMB", "NAVALSTRIKE_BOMB_DESC"},
	    {"rebase_to_carrier", 25, "REBASE_TO_CAG_MISSION", "REBASE_TO_CAG_MISSION_DESC"},
	    {"nuke_mission", 26, "NUKE_MISSION", "NUKE_MISSION_DESC"},
	    {"transport_supplies_mission", 27, "TRANS_SUP_MISSION", "TRANS_SUP_MISSION_DESC"},
	    {"rebase_air", 28, "ORDER_AIR_REBASE", "ORDER_AIR_REBASE_DESC"},
	    {"air_reserve", 29, "ORDER_AIR_RESERVE", "ORDER_AIR_RESERVE_DESC"},
	    {"air_superiority", 30, "AIRSUP", "AIRSUP_DESC"},
	    {"join_fleet", 31, "ORDER_JOIN_FLEET", "ORDER_JOIN_FLEET_DESC"},
	    {"join_air", 32, "ORDER_JOIN_AIR", "ORDER_JOIN_AIR_DESC"},
	};
	// Ties the table to the count of kinds, so a kind added without a row here fails at once
	// instead of going untested.
	ASSERT_EQ(std::size(cases), static_cast<size_t>(COrder::KIND_COUNT));
	// One army serves for the naval and air kinds too: the factory goes by the keyword and does
	// not refuse a kind that does not suit the unit.
	CArmy army;
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.keyword);
		EXPECT_EQ(GetOrderKindIndex(GetOrAddKeywordId(c.keyword)), c.index);
		EXPECT_STREQ(GetOrderKindKeyword(c.index), c.keyword);
		EXPECT_EQ(GetOrderKindName(c.index), PlayerText::Localise(c.name));
		EXPECT_EQ(GetOrderKindDescription(c.index), PlayerText::Localise(c.description));
		std::unique_ptr<COrder> order(CreateOrder(&army, GetOrAddKeywordId(c.keyword), 3));
		ASSERT_NE(order, nullptr);
		EXPECT_EQ(order->GetOrderType(), GetOrAddKeywordId(c.keyword));
		EXPECT_EQ(order->GetKindIndex(), c.index);
		// Only "none", index 0, counts as not real; HasNullOrder in the fixture rests on this.
		EXPECT_EQ(order->IsReal(), c.index != 0);
		EXPECT_EQ(order->GetUnit(), &army);
	}
	// The classes of the land kinds and of the raids.
	CArmy unit;
	// The temporary pointer lives until the end of the full expression, so get() is still valid
	// inside the cast. The cast also accepts derived classes, so these lines check the kind of
	// class and not the exact one.
	auto kindOf = [&](const char* keyword) { return std::unique_ptr<COrder>(CreateOrder(&unit, GetOrAddKeywordId(keyword), 0)); };
	EXPECT_NE(dynamic_cast<CNullOrder*>(kindOf("none").get()), nullptr);
	EXPECT_NE(dynamic_cast<CMoveOrder*>(kindOf("move_order").get()), nullptr);
	EXPECT_NE(dynamic_cast<CSupportAttackOrder*>(kindOf("support_attack").get()), nullptr);
	EXPECT_NE(dynamic_cast<CStrategicRedeploymentOrder*>(kindOf("strategic_redeployment").get()), nullptr);
	EXPECT_NE(dynamic_cast<CPatrolOrder*>(kindOf("patrol").get()), nullptr);
	EXPECT_NE(dynamic_cast<CAirConvoyRaid*>(kindOf("air_convoy_raid").get()), nullptr);
	EXPECT_NE(dynamic_cast<CAirPatrol*>(kindOf("air_superiority").get()), nullptr);
	EXPECT_NE(dynamic_cast<CNavalSortieOrder*>(kindOf("sortie").get()), nullptr);
	EXPECT_NE(dynamic_cast<CConvoyEscortOrder*>(kindOf("convoy_escort").get()), nullptr);
	EXPECT_NE(dynamic_cast<CNavalTransportOrder*>(kindOf("transport").get()), nullptr);
	EXPECT_NE(dynamic_cast<CNavalInvasionOrder*>(kindOf("invasion").get()), nullptr);

	// Any other keyword: index 33, no order, no texts.
	for (const char* other : {"move", "strategic_bombing", "interception", "province"})
	{
		SCOPED_TRACE(other);
		// KIND_COUNT, one past the last index, doubles as the answer for "not an order", so
		// callers must test for it before using the index on a table.
		EXPECT_EQ(GetOrderKindIndex(GetOrAddKeywordId(other)), COrder::KIND_COUNT);
		EXPECT_FALSE(IsOrderType(GetOrAddKeywordId(other)));
		EXPECT_EQ(CreateOrder(&unit, GetOrAddKeywordId(other), 3), nullptr);
	}
	// Keyword id 0 is treated like a keyword that names no order.
	EXPECT_EQ(GetOrderKindIndex(0), COrder::KIND_COUNT);
	// The values lie just below the table, just past it (33 is the first index without a row) and
	// far outside. Each lookup must answer with nothing instead of reading past the table.
	for (int outside : {-1, 33, 1000})
	{
		EXPECT_TRUE(GetOrderKindName(outside).IsEmpty()) << outside;
		EXPECT_TRUE(GetOrderKindDescription(outside).IsEmpty()) << outside;
		EXPECT_EQ(GetOrderKindKeyword(outside), nullptr) << outside;
	}
}

TEST(OrderKinds, StanceNamesAndTheErrorForAnyOtherStance)
{
	CCapturedLog log;
	EXPECT_EQ(GetStanceName(0), PlayerText::Localise("STAN_AGRESSIVE"));
	EXPECT_EQ(GetStanceName(1), PlayerText::Localise("STAN_DEFENSIVE"));
	EXPECT_EQ(GetStanceName(2), PlayerText::Localise("STAN_PASSIVE"));
	EXPECT_EQ(log.Count(LOG_ERROR, "Getting name of non-existant stance"), 0);
	// The earlier count of 0 shows that the valid stances log nothing, so the 3 below comes from
	// these three calls, one error each.
	for (int stance : {-1, 3, 42})
		EXPECT_TRUE(GetStanceName(stance).IsEmpty()) << stance;
	EXPECT_EQ(log.Count(LOG_ERROR, "Getting name of non-existant stance"), 3);
}

TEST(OrderKinds, TheStopLimitComesFromTheCommandOrElseFromTheStance)
{
	// The three limits differ, so a result shows which stance it came from: 0.3 is raw 300, 0.5 is
	// 500 and 0.7 is 700.
	UnitTestKit::CMilitaryDefines defines({{CDefines::AGGRESSIVE_ORGANISATION_LIMIT, "0.3"},
	                                       {CDefines::DEFENSIVE_ORGANISATION_LIMIT, "0.5"},
	                                       {CDefines::PASSIVE_ORGANISATION_LIMIT, "0.7"}});
	struct SCase
	{
		int stance;
		int commanded;  // raw
		int limit;      // raw
	};
	// A commanded limit above zero wins even over a higher stance limit: stance 2 with 250 gives
	// 250, not 700. Raw 1 is already enough, while 0 and -100 fall back to the stance, so stance 1
	// with -100 gives 500. Without a command, a stance outside 0 to 2 gives -1000, that is -1.000.
	const SCase cases[] = {
	    {0, 0, 300},    {1, 0, 500},     {2, 0, 700},   {3, 0, -1000},  {-1, 0, -1000},
	    {2, 250, 250},  {3, 900, 900},   {1, -100, 500}, {0, 1, 1},
	};
	CArmy army;
	for (const SCase& c : cases)
	{
		SCOPED_TRACE("stance " + std::to_string(c.stance) + " commanded " + std::to_string(c.commanded));
		EXPECT_EQ(GetStopLimitFor(c.stance, CFixedPoint::FromRaw(c.commanded)).GetRaw(), c.limit);
		SOrderSettings settings;
		settings.m_Stance = c.stance;
		settings.m_StopLimit = CFixedPoint::FromRaw(c.commanded);
		// The same limit is checked on a created order, so the factory must apply the rule and not
		// copy the commanded value as it stands.
		std::unique_ptr<COrder> order(CreateCommandedOrder(&army, GetOrAddKeywordId("move_order"), 0, settings));
		ASSERT_NE(order, nullptr);
		EXPECT_EQ(order->GetStopLimit().GetRaw(), c.limit);
		EXPECT_EQ(order->GetStance(), c.stance);
	}
}

TEST_F(Orders, TheCommandedOrderCarriesTheSettingsAndTheUnitItsDates)
{
	CUnit& unit = Division(2);
	SOrderSettings settings;
	settings.m_Target = CID(41, 77);
	settings.m_Stance = 2;
	settings.m_StartDate = CKyvDate("1940.3.5.6");
	settings.m_EndDate = CKyvDate("1940.3.9.0");
	settings.m_Time = 5;
	// Creating the order already writes the dates to the unit, though SetOrder is not called. The
	// order therefore still belongs to the test and not to the unit.
	std::unique_ptr<COrder> order(CreateCommandedOrder(&unit, GetOrAddKeywordId("move_order"), 3, settings));
	ASSERT_NE(order, nullptr);
	EXPECT_EQ(order->GetTargetProvince(), &m_pWorld->Province(3));
	EXPECT_EQ(order->GetTarget(), CID(41, 77));
	EXPECT_EQ(order->GetStartDate(), CKyvDate("1940.3.5.6"));
	EXPECT_EQ(order->GetEndDate(), CKyvDate("1940.3.9.0"));
	EXPECT_EQ(order->GetTime(), 5);
	EXPECT_EQ(unit.GetStartDate(), CKyvDate("1940.3.5.6"));
	EXPECT_EQ(unit.GetEndDate(), CKyvDate("1940.3.9.0"));

	// An order kind that does not exist leaves the unit as it was.
	const CKyvDate before = unit.GetStartDate();
	// Changed to a date the unit does not have, so that a write made before the keyword is checked
	// would show up below.
	settings.m_StartDate = CKyvDate("1941.1.1");
	EXPECT_EQ(CreateCommandedOrder(&unit, GetOrAddKeywordId("no_such_order"), 3, settings), nullptr);
	EXPECT_EQ(unit.GetStartDate(), before);

	// "none" never has a target province, whatever it is given.
	std::unique_ptr<COrder> none(CreateOrder(&unit, GetOrAddKeywordId("none"), 3));
	EXPECT_EQ(none->GetTargetProvince(), nullptr);
	EXPECT_EQ(none->GetProvince(), 0);
	order.reset();
	none.reset();
	unit.SetOrder(nullptr);
}

TEST_F(Orders, TheSetOrderChecksSenderProvinceAndTarget)
{
	CUnit& unit = Division(3);
	SOrderSettings settings;
	struct SCase
	{
		const char* name;
		char sender;
		const char* type;
		int province;
		bool allowed;
	};
	// The unit stands in 3, so 2 and 4 are its neighbours. Province 4 fails for support because it
	// is German, and 6 fails for redeployment because it is French and draws supply from 6 instead
	// of 1.
	const SCase cases[] = {
	    {"own unit to a neighbour", 'G', "move_order", 2, true},
	    {"another country's unit", 'F', "move_order", 2, false},
	    {"no sender", '.', "move_order", 2, false},
	    {"a province not on the map", 'G', "move_order", 99, false},
	    {"no province", 'G', "move_order", 0, false},
	    {"a province two steps away", 'G', "move_order", 1, false},
	    {"support into the enemy neighbour", 'G', "support_attack", 5, false},  // 3 does not border 5
	    {"support into the own neighbour", 'G', "support_attack", 4, false},
	    {"redeployment in the own network", 'G', "strategic_redeployment", 1, true},
	    {"redeployment to enemy ground", 'G', "strategic_redeployment", 6, false},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		std::unique_ptr<COrder> order(CreateCommandedOrder(&unit, GetOrAddKeywordId(c.type), c.province, settings));
		// The factory returns an order even for province 99 or 0; judging it is left to
		// IsOrderAllowed, so a caller must not take a non-null order as permission.
		ASSERT_NE(order, nullptr);
		EXPECT_EQ(IsOrderAllowed(TagOf(c.sender), unit, c.province, *order), c.allowed);
	}
	// A fleet or air group needs a base.
	CAir air;
	air.SetOwner(TagOf('G'));
	air.SetLocation(&m_pWorld->Province(3));
	std::unique_ptr<COrder> rebase(CreateCommandedOrder(&air, GetOrAddKeywordId("carrier_protection"), 2, settings));
	EXPECT_FALSE(IsOrderAllowed(TagOf('G'), air, 2, *rebase));
	CUnitBaseProvince base(&m_pWorld->Province(2));
	air.SetBase(&base);
	// The same order object is now allowed, so the base is looked up when the check runs and not
	// stored when the order is created.
	EXPECT_TRUE(IsOrderAllowed(TagOf('G'), air, 2, *rebase));
	// The base is declared after the air group and so is destroyed first; the group must let go of
	// it, and of its province, before both end.
	air.SetBase(nullptr);
	air.SetLocation(nullptr);
	// From 4 the French neighbour may be supported.
	CUnit& border = Division(4);
	std::unique_ptr<COrder> support(CreateCommandedOrder(&border, GetOrAddKeywordId("support_attack"), 5, settings));
	EXPECT_TRUE(IsOrderAllowed(TagOf('G'), border, 5, *support));
}

TEST_F(Orders, OrdersRoundTripThroughTheSaveForm)
{
	CUnit& unit = Division(2);
	SOrderSettings settings;
	settings.m_Target = CID(41, 9);
	settings.m_Stance = 0;
	settings.m_StartDate = CKyvDate("1940.3.5.6");
	settings.m_EndDate = CKyvDate("1940.4.1.0");
	settings.m_Time = 7;
	// Given as a command, so the saved limit is 350 and not the limit of stance 0. A reader that
	// worked the limit out again from the stance would be noticed.
	settings.m_StopLimit = CFixedPoint::FromRaw(350);
	for (const char* type : {"move_order", "support_attack", "strategic_redeployment"})
	{
		SCOPED_TRACE(type);
		std::unique_ptr<COrder> order(CreateCommandedOrder(&unit, GetOrAddKeywordId(type), 3, settings));
		ASSERT_NE(order, nullptr);
		// Holds the fields without the closing brace of their block, which is why the tests add
		// one before reading the text back.
		const std::string written = DefsTest::WrittenFields(*order);
		for (const char* key : {"province", "target", "stance", "start_date", "death_date", "return_to_base", "time",
		                        "priority", "stop"})
			EXPECT_NE(written.find(key), std::string::npos) << key;
		EXPECT_LT(written.find("province"), written.find("stance"));
		EXPECT_LT(written.find("death_date"), written.find("stop"));
		// The combat flag appears only when it is set; the support attack in this loop has not
		// reached its fight.
		EXPECT_EQ(written.find("combat"), std::string::npos);

		// Created with province 0 and no settings, so whatever the checks below find must have
		// come from the text.
		std::unique_ptr<COrder> again(CreateOrder(&unit, GetOrAddKeywordId(type), 0));
		CMemorySource source(written + "}", false);
		again->ReadBlock(source.Reader());
		EXPECT_TRUE(source.Reader().IsOk()) << source.Reader().GetErrorText().GetStdString();
		EXPECT_EQ(again->GetTargetProvince(), &m_pWorld->Province(3));
		EXPECT_EQ(again->GetTarget(), CID(41, 9));
		EXPECT_EQ(again->GetStance(), 0);
		EXPECT_EQ(again->GetStartDate(), CKyvDate("1940.3.5.6"));
		EXPECT_EQ(again->GetEndDate(), CKyvDate("1940.4.1.0"));
		EXPECT_EQ(again->GetTime(), 7);
		EXPECT_EQ(again->GetStopLimit().GetRaw(), 350);
		// Writing the order that was read must give the same text again, which also covers fields
		// without a check of their own, such as priority.
		EXPECT_EQ(DefsTest::WrittenFields(*again), written);
	}

	// A support attack in its fighting state keeps it.
	CSupportAttackOrder fighting(&unit, &m_pWorld->Province(3));
	DefsTest::ReadFields(fighting, "combat = yes }");
	EXPECT_TRUE(fighting.IsInCombat());
	const std::string written = DefsTest::WrittenFields(fighting);
	EXPECT_NE(written.find("combat"), std::string::npos);
	// Starts without a target and outside combat, so the fighting state can only come from the
	// saved text.
	CSupportAttackOrder back(&unit, nullptr);
	DefsTest::ReadFields(back, written + "}");
	EXPECT_TRUE(back.IsInCombat());

	// No target identity read: none written.
	CMoveOrder plain(&unit, nullptr);
	DefsTest::ReadFields(plain, "province = 3 stance = 1 }");
	EXPECT_TRUE(plain.GetTarget().IsNull());
	EXPECT_EQ(DefsTest::WrittenFields(plain).find("target"), std::string::npos);
}

TEST_F(Orders, BadSaveValuesAreDroppedWithTheirFileAndLine)
{
	CUnit& unit = Division(2);
	CCapturedLog log;
	// Starts with the valid target 3, so a null target afterwards shows that a bad id clears the
	// field and does not leave the old value.
	CMoveOrder order(&unit, &m_pWorld->Province(3));
	// The bad province is on the second line of the text, hence "orders.sav:2" in the expected
	// message. The unknown key has a block as its value, and that whole block must be skipped for
	// the time after it to be read.
	CMemorySource source("stance = 2\nprovince = 4000\nbogus = { 1 2 }\ntime = 9\n}", false, "orders.sav");
	order.ReadBlock(source.Reader());
	EXPECT_EQ(order.GetTargetProvince(), nullptr) << "an id off the map leaves no target province";
	EXPECT_EQ(order.GetStance(), 2);
	EXPECT_EQ(order.GetTime(), 9) << "reading goes on after both";
	EXPECT_EQ(log.Count(LOG_ERROR, "Unknown order province 4000 in orders.sav:2"), 1);
	EXPECT_EQ(log.Count(LOG_MORVANDELL_ERROR, "Unexpected token: bogus"), 1) << "an unknown key: the reader's report";
	for (const char* bad : {"province = -3 }", "province = 0 }"})
	{
		CMoveOrder other(&unit, &m_pWorld->Province(3));
		DefsTest::ReadFields(other, bad);
		EXPECT_EQ(other.GetTargetProvince(), nullptr) << bad;
	}
	// Such orders end at their first hour instead of lingering.
	unit.SetAttackDelayHours(CFixedPoint());
	for (const char* type : {"move_order", "support_attack", "strategic_redeployment"})
	{
		SCOPED_TRACE(type);
		COrder* lost = CreateOrder(&unit, GetOrAddKeywordId(type), 0);
		DefsTest::ReadFields(*lost, "province = 4000 }");
		// The unit takes the order over, so the test does not delete it. A single hourly step must
		// be enough to replace it by the null order.
		unit.RestoreOrder(lost);
		unit.RunOrderHour();
		EXPECT_TRUE(HasNullOrder(unit));
	}
}

TEST_F(Orders, AUnitSavesItsRealOrderOnlyAndKeepsItsNullOrderForUnknownBlocks)
{
	CUnit& unit = Division(2);
	EXPECT_EQ(DefsTest::WrittenFields(unit).find("none"), std::string::npos) << "the null order is not saved";
	Give(unit, "move_order", 3);
	const std::string written = DefsTest::WrittenFields(unit);
	EXPECT_NE(written.find("move_order"), std::string::npos);

	// An unknown order keyword: the block is skipped and the null order stays.
	CArmy loaded;
	// The first brace closes the order's block and the second the unit's. Skipping must stop at
	// the first one, or the unit would lose its own end.
	DefsTest::ReadFields(loaded, "move_around = { province = 3 stance = 1 } }");
	EXPECT_TRUE(HasNullOrder(loaded));
	// A known one: the order of that kind with its fields.
	CArmy known;
	DefsTest::ReadFields(known, "support_attack = { province = 4 stance = 2 combat = yes } }");
	auto* support = dynamic_cast<CSupportAttackOrder*>(known.GetOrder());
	ASSERT_NE(support, nullptr);
	EXPECT_EQ(support->GetProvince(), 4);
	EXPECT_EQ(support->GetStance(), 2);
	EXPECT_TRUE(support->IsInCombat());
	unit.SetOrder(nullptr);
}

TEST_F(Orders, ALoadedOrderGoesOnWhereItStood)
{
	// A move order under way and a support attack on its way in: loading them starts
	// neither again (no new route, no stop), and the order saves the same bytes again.
	CUnit& mover = Division(1);
	Give(mover, "move_order", 4);
	CUnit& supporter = Division(4);
	supporter.SetAttackDelayHours(CFixedPoint());
	Give(supporter, "support_attack", 5);
	{
		// The combat lasts only for this block, just long enough for the supporter to set out. No
		// hourly step follows, so its route to 5 still stands when it is saved.
		SLandCombat there(m_pWorld->Province(5));
		supporter.RunOrderHour();
	}
	ASSERT_EQ(PathOf(supporter), std::vector<int>{5});
	// Leaves 3, 4 where a search from province 1 would give 2, 3, 4, so a loaded order that looked
	// for its route again would fail the comparison.
	mover.GetPath().RemoveHead();  // a route other than the one a new search would find
	mover.SetMovementProgress(CFixedPoint::FromRaw(600));
	for (CUnit* unit : {&mover, &supporter})
	{
		const std::string written = DefsTest::WrittenFields(*unit);
		CArmy loaded;
		DefsTest::ReadFields(loaded, written + "}");
		EXPECT_EQ(PathOf(loaded), PathOf(*unit));
		EXPECT_EQ(loaded.GetMovementProgress(), unit->GetMovementProgress());
		EXPECT_EQ(loaded.GetOrder()->GetOrderType(), unit->GetOrder()->GetOrderType());
		EXPECT_EQ(DefsTest::WrittenFields(*loaded.GetOrder()), DefsTest::WrittenFields(*unit->GetOrder()));
		// The loaded army is local to the loop, so it leaves its province before it is destroyed.
		loaded.SetLocation(nullptr);
	}
}

TEST_F(Orders, AMoveOrderWalksFromItsStartDateAndEndsAtTheTarget)
{
	CUnit& unit = Division(1);
	// To its own location: done in the first hourly step.
	Give(unit, "move_order", 1);
	unit.RunOrderHour();
	EXPECT_TRUE(HasNullOrder(unit));

	// Started two hours from now: no path before that hour, the path exactly then.
	SOrderSettings settings;
	// The clock stands at 12 hours, so the order starts at 14: the step at 13 must leave the path
	// empty, and the one at 14 must fill it.
	settings.m_StartDate = GetCurrentGameState()->GetCurrentDate();
	settings.m_StartDate.AddHours(2);
	unit.SetOrder(CreateCommandedOrder(&unit, GetOrAddKeywordId("move_order"), 3, settings));
	EXPECT_TRUE(PathOf(unit).empty()) << "nothing starts before the start date";
	AddHours(1);
	unit.RunOrderHour();
	EXPECT_TRUE(PathOf(unit).empty());
	EXPECT_TRUE(unit.GetOrder()->IsReal());
	AddHours(1);
	unit.RunOrderHour();
	EXPECT_EQ(PathOf(unit), (std::vector<int>{2, 3}));
	// Under way it goes on; on arrival it ends.
	AddHours(1);
	unit.RunOrderHour();
	EXPECT_TRUE(unit.GetOrder()->IsReal());
	// Passing true would drop the order as well, as CReplacingOrder relies on further down. With
	// false the order is left for the hourly step to end on finding the unit at its target.
	unit.CancelMovement(false);
	unit.SetLocation(&m_pWorld->Province(3));
	unit.RunOrderHour();
	EXPECT_TRUE(HasNullOrder(unit));

	// Stopped elsewhere after the start: it ends as well.
	Give(unit, "move_order", 1);
	EXPECT_EQ(PathOf(unit), (std::vector<int>{2, 1})) << "started at once: the start date is now";
	unit.CancelMovement(false);
	// The start date is now in the past, and the unit stands in 3 without a path. That combination
	// means it was stopped on the way, whereas a path still empty before the start date only means
	// waiting.
	AddHours(1);
	unit.RunOrderHour();
	EXPECT_TRUE(HasNullOrder(unit));
}

TEST_F(Orders, ASupportAttackApproachesFightsAndEndsWithANullOrder)
{
	CUnit& unit = Division(4);
	unit.SetAttackDelayHours(CFixedPoint());
	Give(unit, "support_attack", 5);
	// Kept to show by identity that the same order lives through waiting, approach and fight. It
	// may not be used after the last step, which frees the order.
	auto* order = dynamic_cast<CSupportAttackOrder*>(unit.GetOrder());
	ASSERT_NE(order, nullptr);

	// No land combat in the target: the unit waits where it stands.
	unit.RunOrderHour();
	EXPECT_TRUE(PathOf(unit).empty());
	{
		// A combat there: the unit heads for it.
		SLandCombat there(m_pWorld->Province(5));
		unit.RunOrderHour();
		EXPECT_EQ(PathOf(unit), std::vector<int>{5});
	}
	// The combat ends before the unit arrives: it stops and waits.
	unit.RunOrderHour();
	EXPECT_TRUE(PathOf(unit).empty());
	EXPECT_EQ(unit.GetOrder(), order);
	EXPECT_FALSE(order->IsInCombat());

	// In combat: the attack delay is set once and the order goes on.
	CCombat fight(CCombat::LAND, 5);
	unit.AddCombat(&fight);
	unit.RunOrderHour();
	EXPECT_TRUE(order->IsInCombat());
	const CFixedPoint delay = unit.GetAttackDelayHours();
	EXPECT_GT(delay.GetRaw(), 0);
	// A marker value: if the next hour set the delay again, the 1 would be overwritten.
	unit.SetAttackDelayHours(CFixedPoint(1));
	unit.RunOrderHour();
	EXPECT_EQ(unit.GetAttackDelayHours(), CFixedPoint(1)) << "only the first hour in combat resets it";
	EXPECT_EQ(unit.GetOrder(), order);

	// Out of combat again: the order replaces itself by a null order and ends; the unit
	// keeps its place.
	unit.RemoveCombat(&fight);
	unit.RunOrderHour();
	EXPECT_TRUE(HasNullOrder(unit));
	EXPECT_EQ(unit.GetLocationProvince(), &m_pWorld->Province(4));
}

TEST_F(Orders, ASupportAttackIsRefusedToAUnitAlreadyFighting)
{
	CUnit& unit = Division(4);
	CCombat elsewhere(CCombat::LAND, 3);
	unit.AddCombat(&elsewhere);
	std::unique_ptr<COrder> order(CreateOrder(&unit, GetOrAddKeywordId("support_attack"), 5));
	// The unit's combat is in province 3, not in the target 5: fighting anywhere rules a support
	// attack out. The same order is valid once that combat is removed, so the answer is worked out
	// at each call.
	EXPECT_FALSE(order->IsTargetValid());
	unit.RemoveCombat(&elsewhere);
	EXPECT_TRUE(order->IsTargetValid());
	std::unique_ptr<COrder> notEnemy(CreateOrder(&unit, GetOrAddKeywordId("support_attack"), 3));
	EXPECT_FALSE(notEnemy->IsTargetValid());
}

TEST_F(Orders, AStrategicRedeploymentStaysInItsNetworkAndEndsOnCombatOrArrival)
{
	CUnit& unit = Division(1);
	// Cut off from the unit's supply network: invalid.
	m_pWorld->Province(3).SetSupplySource(2);
	EXPECT_FALSE(std::unique_ptr<COrder>(CreateOrder(&unit, GetOrAddKeywordId("strategic_redeployment"), 3))->IsTargetValid());
	m_pWorld->Province(3).SetSupplySource(1);
	EXPECT_TRUE(std::unique_ptr<COrder>(CreateOrder(&unit, GetOrAddKeywordId("strategic_redeployment"), 3))->IsTargetValid());

	Give(unit, "strategic_redeployment", 4);
	EXPECT_EQ(PathOf(unit), (std::vector<int>{2, 3, 4}));
	unit.RunOrderHour();
	EXPECT_TRUE(unit.GetOrder()->IsReal());
	EXPECT_GT(unit.GetAttackDelayHours().GetRaw(), 0) << "a fresh attack delay every hour";
	// Entering a combat ends it in that hour.
	CCombat fight(CCombat::LAND, 1);
	// The combat is in the unit's own province, and the unit still has its route to 4. Being in
	// combat is therefore enough to end a redeployment, whereas a support attack goes on through
	// its fight.
	unit.AddCombat(&fight);
	unit.RunOrderHour();
	EXPECT_TRUE(HasNullOrder(unit));
	unit.RemoveCombat(&fight);

	// Standing still with no very safe route left (the way leads through a land combat):
	// it ends when it next needs a route.
	Give(unit, "strategic_redeployment", 4);
	unit.CancelMovement(false);
	// In a chain, province 2 is the only way from 1 to 4, so one combat there closes the route.
	// The path was cancelled first because the order looks for a route only when the unit has
	// none.
	SLandCombat blocking(m_pWorld->Province(2));
	unit.RunOrderHour();
	EXPECT_TRUE(HasNullOrder(unit));
}

namespace
{
// An order that gives its unit a new order during its own call and then still touches
// itself, as the support attack's last hour does. What it saw is written outside it.
class CReplacingOrder : public CMoveOrder
{
public:
	// The flags belong to the test and must outlive the order, since the destructor writes through
	// one of them. The null target does not matter, as both update methods are overridden.
	CReplacingOrder(CUnit* unit, bool* freed, bool* freedDuringCall)
	    : CMoveOrder(unit, nullptr), m_pFreed(freed), m_pFreedDuringCall(freedDuringCall)
	{
	}
	~CReplacingOrder() override { *m_pFreed = true; }
	bool HourlyUpdate() override
	{
		// Replaces the order whose method is running. The lines after it use members of this
		// object, so the unit has to keep it alive until the call returns.
		GetUnit()->SetOrder(nullptr);
		++m_Calls;
		*m_pFreedDuringCall = *m_pFreed;
		return false;
	}
	void DailyUpdate() override
	{
		// The second way an order can replace itself: cancelling the movement with true also drops
		// the order, here from inside the daily call.
		GetUnit()->CancelMovement(true);
		++m_Calls;
		*m_pFreedDuringCall = *m_pFreed;
	}

private:
	bool* m_pFreed;
	bool* m_pFreedDuringCall;
	int m_Calls = 0;
};
}  // namespace

TEST_F(Orders, AnOrderThatReplacesItselfIsFreedOnlyAfterItsCall)
{
	CUnit& unit = Division(2);
	for (bool daily : {false, true})
	{
		SCOPED_TRACE(daily ? "daily" : "hourly");
		bool freed = false;
		// Starts as true, so the check below also fails if the update is not called at all.
		bool freedDuringCall = true;
		unit.SetOrder(new CReplacingOrder(&unit, &freed, &freedDuringCall));
		if (daily)
			unit.DailyUpdate();
		else
			unit.RunOrderHour();
		EXPECT_FALSE(freedDuringCall) << "the replaced order lives until its call returns";
		EXPECT_TRUE(freed) << "and is freed then";
		EXPECT_TRUE(HasNullOrder(unit));
	}
	// Replaced outside any call: freed at once.
	bool freed = false;
	bool unused = false;
	unit.SetOrder(new CReplacingOrder(&unit, &freed, &unused));
	// No call of the order is running, so there is nothing to wait for and the destructor has run
	// by the time SetOrder returns.
	unit.SetOrder(nullptr);
	EXPECT_TRUE(freed);
}

TEST_F(Orders, TheNullOrderSendsAStrayingAirGroupHome)
{
	// Declared before the air group, so it outlives the group that points to it.
	CUnitBaseProvince base(&m_pWorld->Province(1));
	CAir air;
	air.SetOwner(TagOf('G'));
	air.AddTail(new CSubUnit);
	air.SetBase(&base);
	air.SetLocation(&m_pWorld->Province(3));
	ASSERT_TRUE(HasNullOrder(air));
	// The group stands in 3 and its base is in 1, so the null order lays the path 2, 1. It does so
	// without being replaced by a real order, which the check after the path confirms.
	air.RunOrderHour();
	EXPECT_EQ(PathOf(air), (std::vector<int>{2, 1}));
	EXPECT_TRUE(HasNullOrder(air));

	// At its base, or without one, it stays.
	air.CancelMovement(false);
	air.SetLocation(&m_pWorld->Province(1));
	air.RunOrderHour();
	EXPECT_TRUE(PathOf(air).empty());
	air.SetLocation(&m_pWorld->Province(3));
	air.SetBase(nullptr);
	air.RunOrderHour();
	EXPECT_TRUE(PathOf(air).empty());
	// An army never.
	CUnit& army = Division(3);
	// The army gets a base too, and stands away from it, so what keeps it in place is its kind and
	// not the lack of a base.
	army.SetBase(&base);
	army.RunOrderHour();
	EXPECT_TRUE(PathOf(army).empty());
	// The fixture frees the army only in TearDown, after this local base is gone, so the pointer
	// must be cleared here.
	army.SetBase(nullptr);
	air.SetLocation(nullptr);
}

TEST_F(Orders, TheOrderReadsItsOwnersTechnologyValuesOfItsKind)
{
	CUnit& unit = Division(2);
	CCountry& germany = CountryOf('G');
	CTechStatistics& statistics = germany.AccessTechStatistics();
	// The statistics are changed through a reference into the country itself, so a copy is kept
	// and put back at the end. The checks in between do not leave the test on failure, so the last
	// line is reached.
	const CTechStatistics saved = statistics;
	const int support = GetOrderKindIndex(GetOrAddKeywordId("support_attack"));
	const int move = GetOrderKindIndex(GetOrAddKeywordId("move_order"));
	// The values differ by kind, so a mix-up of indices would show: the support attack must read
	// 100 and -250, the move 7 and a reduction of 0, which is not set here.
	statistics.SetOrderKindEfficiency(support, CFixedPoint::FromRaw(100));
	statistics.SetOrderKindReductionModifier(support, CFixedPoint::FromRaw(-250));
	statistics.SetOrderKindEfficiency(move, CFixedPoint::FromRaw(7));
	std::unique_ptr<COrder> order(CreateOrder(&unit, GetOrAddKeywordId("support_attack"), 3));
	EXPECT_EQ(order->GetEfficiency().GetRaw(), 100);
	EXPECT_EQ(order->GetReductionModifier().GetRaw(), -250);
	// Another kind reads its own values.
	std::unique_ptr<COrder> moving(CreateOrder(&unit, GetOrAddKeywordId("move_order"), 3));
	EXPECT_EQ(moving->GetEfficiency().GetRaw(), 7);
	EXPECT_EQ(moving->GetReductionModifier().GetRaw(), 0);
	// An army without an owner has no statistics to read, and its order must answer 0 and not the
	// 100 set for Germany.
	CArmy stateless;
	std::unique_ptr<COrder> unowned(CreateOrder(&stateless, GetOrAddKeywordId("support_attack"), 3));
	EXPECT_EQ(unowned->GetEfficiency().GetRaw(), 0);
	statistics = saved;
}
