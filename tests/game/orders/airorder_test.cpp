// Air missions on a small world built in code: the air order's save form and its bad
// inputs, readiness, the base hour (range, time of day, home and the end date), the area
// shapes, and the mission family's answers, validity, area rules, texts and own fields.

#include "../../common/logcapture.h"
#include "../../common/memorysource.h"
#include "../../common/tempfolder.h"
#include "../defstesthelpers.h"
#include "../map/areatesthelpers.h"
#include "../map/maptesthelpers.h"
#include "../modifier_test_helpers.h"
#include "../units/unittestkit.h"

#include "combat/combat.h"
#include "diplomacy/diplomacystatus.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "gamestate/currentgamestate.h"
#include "log/logstream.h"
#include "defs/modifierdefinition.h"
#include "map/building.h"
#include "map/provincebuilding.h"
#include "map/unitbaseprovince.h"
#include "orders/airmissions.h"
#include "text/localisedtext.h"
#include "text/textdatabase.h"
#include "units/subunit.h"
#include "units/subunitdefinitions.h"
#include "units/unit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace AreaTest;

namespace
{
int Kw(const char* text)
{
	return GetOrAddKeywordId(text);
}

const char* const AIR_TYPES = "fighter = { type = air max_strength = 100 default_organisation = 50 range = 1000 }\n"
                              "bomber = { type = air max_strength = 100 default_organisation = 50 range = 1000 "
                              "strategic_attack = 5 }\n"
                              "cruiser = { type = naval max_strength = 100 range = 1000 }\n";

const char* const TEXTS = "#CODE;ENGLISH\n"
                          "STRAT_BOMB_SHORT_DESC;bomb: $TYPE$\n"
                          "AIR_CONVOY_SHORT_DESC;raid: $UNIT$\n"
                          "STRAT_BOMB_RETURNING;home\n"
                          "STRAT_BOMB_WAITING;waiting\n"
                          "STRAT_BOMB_ATTACKING;over $PROV$\n"
                          "CAG_DUTY_SHORT_DESC;cag: $TYPE$\n"
                          "CAG_FIGHTING;fighting\n"
                          "ORDER_AIR_REBASE_SHORT_DESC;rebase to $PROV$\n";

void SetRelation(char from, char to, const std::string& flags)
{
	CMemorySource source(std::string(1, to) + " = { " + flags + " }\n", false, "relations.txt");
	CReader& reader = source.Reader();
	ASSERT_TRUE(reader.ReadNext());
	CDiplomacyStatus* relation = TagOf(from).GetCountry()->GetRelation(TagOf(to).GetIndex());
	ASSERT_NE(relation, nullptr);
	reader.ReadObject(*relation);
}

// German land a and b, a lake L between them, the seas W and X, French land c beyond;
// Germany and France at war. An air base on a.
//
//     . a a b b W W X X c c .
//     . a a L L b b X X c c .
class AirOrders : public ::testing::Test
{
protected:
	void SetUp() override
	{
		if (!IsIdRegistryInitialised())
			InitIdRegistry(0, 1);
		UseSampleCountries();
		DestroyCurrentGameState();
		ModifierTest::ResetModifierDefinitions();
		CreateTextDatabase(CString(TEXTS), LANGUAGE_ENGLISH);
		CMemorySource buildings("air_base = { air_capacity = 1.0 onmap = yes }\n"
		                        "naval_base = { naval_capacity = 1.0 onmap = yes port = yes }\n",
		                        false, "buildings.txt");
		CBuildingDataBase::GetInstance().Load(buildings.Reader());
		MapTest::SMapSpec spec;
		spec.rows = {".aabbWWXXcc.", ".aaLLbbXXcc."};
		spec.seaStarts = {Id('L'), Id('W'), Id('X')};
		spec.regions = "mediterranean_region = { }\nhome_region = { 1 2 }\n";
		m_pMap = MapTest::LoadMap(MapTest::WriteMapFolder(m_Folder, spec));
		ASSERT_TRUE(m_pMap && m_pMap->IsLoaded());
		std::vector<CProvince*> provinces;
		for (int id = 0; id < m_pMap->GetProvinceCount(); ++id)
		{
			CProvince* province = m_pMap->GetProvince(id);
			provinces.push_back(province);
			if (province == nullptr || id == 0)
				continue;
			province->SetMaxInfrastructure(CFixedPoint(1));
			for (SAdjacency& entry : const_cast<std::vector<SAdjacency>&>(province->GetTemplate()->GetAdjacencies()))
				entry.cost = 1000;
		}
		CCurrentGameState* state = GetCurrentGameState();
		state->SetCountries(CMapWorld::GetCountries());
		state->SetProvinces(provinces);
		for (char land : {'a', 'b'})
			Control(land, 'G');
		Control('c', 'F');
		SetRelation('G', 'F', "war = yes");
		SetRelation('F', 'G', "war = yes");
		TagOf('G').GetCountry()->SetFaction(nullptr);
		TagOf('F').GetCountry()->SetFaction(nullptr);
		CAreaWorld::Build();
		GetSubUnitDataBase().Clear();
		CMemorySource types(AIR_TYPES, false, "units.txt");
		GetSubUnitDataBase().LoadFile(types.Reader(), CString("units.txt"));
		state->SetCurrentDate(CKyvDate("1940.3.4.12"));
		m_pBase = std::make_unique<CUnitBaseProvince>(&Province('a'));
	}
	void TearDown() override
	{
		for (const std::unique_ptr<CUnit>& unit : m_Units)
		{
			unit->SetOrder(nullptr);
			unit->SetBase(nullptr);
			unit->GetOwner().GetCountry()->RemoveUnit(unit.get());
			unit->SetLocation(static_cast<CProvince*>(nullptr));
		}
		m_Units.clear();
		m_pBase.reset();
		GetSubUnitDataBase().Clear();
		ClearAlliedAreaGroups();
		ClearAccessAreaGroups();
		ClearOwnerAreas();
		DestroyCurrentGameState();
		m_pMap.reset();
		CBuildingDataBase::DestroyInstance();
		ModifierTest::ResetModifierDefinitions();
		SetTextDatabase(new CTextDatabase());
		UseSampleCountries();
	}

	static int Id(char c) { return MapTest::IdOf(c); }
	CProvince& Province(char c) const { return *m_pMap->GetProvince(Id(c)); }
	void Control(char province, char owner)
	{
		Province(province).SetOwner(TagOf(owner));
		Province(province).SetController(TagOf(owner));
	}

	// A German air group at a, based there, with one wing per type given (strength 100,
	// organisation 50).
	CAir& Air(const std::vector<const char*>& types, char where = 'a', char owner = 'G')
	{
		m_Units.push_back(std::make_unique<CAir>());
		CAir& air = static_cast<CAir&>(*m_Units.back());
		air.SetOwner(TagOf(owner));
		air.AssignNewId();
		TagOf(owner).GetCountry()->AddUnit(&air);
		for (const char* type : types)
		{
			const CSubUnitDefinition* definition = GetSubUnitDataBase().FindByKey(CString(type));
			EXPECT_NE(definition, nullptr) << type;
			std::unique_ptr<CSubUnit> wing = CSubUnit::CreateFor(*definition);
			wing->SetDefinition(*definition);
			wing->SetStrength(CFixedPoint(100));
			wing->SetOrganisation(CFixedPoint(50));
			air.AddSubUnit(wing.release());
		}
		air.RecalculateCombinedDefinition();
		air.SetLocation(&Province(where));
		if (owner == 'G')
			air.SetBase(m_pBase.get());
		return air;
	}
	template <class Order>
	Order& Give(CUnit& unit, const char* type, char province)
	{
		SOrderSettings settings;
		settings.m_StartDate = GetCurrentGameState()->GetCurrentDate();
		settings.m_EndDate = settings.m_StartDate;
		settings.m_EndDate.AddHours(48);
		COrder* order = CreateCommandedOrder(&unit, Kw(type), Id(province), settings);
		unit.SetOrder(order);
		Order* typed = dynamic_cast<Order*>(order);
		EXPECT_NE(typed, nullptr) << type;
		return *typed;
	}
	static void AddHours(int hours)
	{
		CKyvDate now = GetCurrentGameState()->GetCurrentDate();
		now.AddHours(hours);
		GetCurrentGameState()->SetCurrentDate(now);
	}
	// The first date from now on (hour by hour) at which the province is (or is not) dark.
	static CKyvDate FindHour(const CProvince& province, bool night)
	{
		CKyvDate date = GetCurrentGameState()->GetCurrentDate();
		for (int hour = 0; hour < 24; ++hour, date.AddHours(1))
			if (province.IsNightAt(date) == night)
				return date;
		ADD_FAILURE() << "no such hour";
		return date;
	}
	std::vector<int> Ids(const CList<CProvince*>& provinces) const
	{
		std::vector<int> ids;
		for (const CProvince* province : provinces)
			ids.push_back(province->GetId());
		return ids;
	}

	CTempFolder m_Folder{"air-orders"};
	std::unique_ptr<CMap> m_pMap;
	std::unique_ptr<CUnitBaseProvince> m_pBase;
	std::vector<std::unique_ptr<CUnit>> m_Units;
};
}  // namespace

// The order base ---------------------------------------------------------------------------------

TEST_F(AirOrders, TheSaveKeepsAreaAndCompositionAndDropsTheCurrentTargetAndShape)
{
	CAir& air = Air({"fighter", "fighter", "bomber"});
	CStrategicBombOrder order(&air, &Province('c'));
	EXPECT_EQ(order.GetWantedComposition()[GetSubUnitDataBase().FindByKey(CString("fighter"))->GetIndex()], 2);
	order.SetAreaKind(CAirOrder::AREA_CIRCLE);
	order.SetAreaRadius(3.0f);
	order.SetCurrentTarget(&Province('c'));
	order.SetPriority(2);
	CAirOrder& base = order;
	base.SetSecondTarget(nullptr, false);
	std::vector<int> area = Ids(order.GetTargetProvinces());
	ASSERT_FALSE(area.empty());
	// Toggling a province of the area takes it out again.
	base.SetSecondTarget(&Province('b'), true);
	base.SetSecondTarget(&Province('b'), true);
	area = Ids(order.GetTargetProvinces());

	const std::string written = DefsTest::WrittenFields(order);
	EXPECT_NE(written.find("fighter=2.000"), std::string::npos) << written;
	EXPECT_NE(written.find("bomber=1.000"), std::string::npos) << written;
	EXPECT_EQ(written.find("cruiser"), std::string::npos) << "only the air types are written";
	EXPECT_LT(written.find("stop"), written.find("provinces"));

	for (bool binary : {false, true})
	{
		SCOPED_TRACE(binary ? "binary" : "text");
		CAir& other = Air({"bomber"});
		CStrategicBombOrder back(&other, nullptr);
		DefsTest::ReadFields(back, DefsTest::WrittenFields(order, binary) + (binary ? "" : "}"), binary);
		EXPECT_EQ(Ids(back.GetTargetProvinces()), area);
		EXPECT_EQ(back.GetWantedComposition(), order.GetWantedComposition());
		EXPECT_EQ(back.GetTargetProvince(), &Province('c'));
		EXPECT_EQ(back.GetPriority(), 0) << "an air mission answers priority 0 whatever it saved";
		// Not saved: they start again empty.
		EXPECT_EQ(back.GetCurrentTarget(), nullptr);
		EXPECT_EQ(back.GetAreaKind(), CAirOrder::AREA_POINT);
		EXPECT_EQ(back.GetAreaRadius(), CAirOrder::DEFAULT_RADIUS);
		EXPECT_EQ(DefsTest::WrittenFields(back), written) << "read and written again: the same bytes";
	}
}

TEST_F(AirOrders, BadProvinceIdsAndUnknownKeysAreLoggedAndReadingGoesOn)
{
	CAir& air = Air({"fighter"});
	CCapturedLog log;
	CAirPatrol order(&air, nullptr);
	CMemorySource source("provinces = 2\nprovinces = 9999\nprovinces = -4\nmystery = 5\n"
	                     "fighter = 3.700\ntime = 1\n}",
	                     false, "air.sav");
	order.ReadBlock(source.Reader());
	EXPECT_EQ(Ids(order.GetTargetProvinces()), (std::vector<int>{2}));
	EXPECT_EQ(log.Count(LOG_ERROR, "Unknown order province 9999 in air.sav:2"), 1);
	EXPECT_EQ(log.Count(LOG_ERROR, "Unknown order province -4 in air.sav:3"), 1);
	EXPECT_EQ(log.Count(LOG_MORVANDELL_ERROR, "Unexpected token: mystery"), 1) << "the base reader's report";
	EXPECT_EQ(order.GetWantedComposition()[GetSubUnitDataBase().FindByKey(CString("fighter"))->GetIndex()], 3)
	    << "whole wings";
	EXPECT_EQ(order.GetTime(), 1) << "reading goes on";
}

TEST_F(AirOrders, MissingWingsAreTheWantedCountsLessThePresentOnes)
{
	CAir& air = Air({"fighter", "bomber"});
	CAirPatrol order(&air, &Province('a'));
	const int fighter = GetSubUnitDataBase().FindByKey(CString("fighter"))->GetIndex();
	const int bomber = GetSubUnitDataBase().FindByKey(CString("bomber"))->GetIndex();
	DefsTest::ReadFields(order, "fighter = 3.000 bomber = 0.000 }");
	const std::vector<int> missing = order.GetMissingWings();
	EXPECT_EQ(missing[static_cast<size_t>(fighter)], 2);
	EXPECT_EQ(missing[static_cast<size_t>(bomber)], -1);
}

TEST_F(AirOrders, ReadinessNeedsTheStartDateAndTheStanceLimits)
{
	UnitTestKit::CMilitaryDefines defines({{CDefines::AGGRESSIVE_STRENGTH_LIMIT, "0.5"},
	                                       {CDefines::DEFENSIVE_STRENGTH_LIMIT, "0.8"},
	                                       {CDefines::PASSIVE_STRENGTH_LIMIT, "0.9"},
	                                       {CDefines::AGGRESSIVE_ORGANISATION_LIMIT, "0.5"},
	                                       {CDefines::DEFENSIVE_ORGANISATION_LIMIT, "0.6"},
	                                       {CDefines::PASSIVE_ORGANISATION_LIMIT, "0.7"}});
	struct SCase
	{
		const char* name;
		int stance;
		int strength;      // raw, each of two wings of 100.000
		int organisation;  // raw, each wing, of a default 50.000
		int startHours;    // from now
		bool ready;
	};
	const SCase cases[] = {
	    {"aggressive at the strength limit", 0, 50000, 50000, 0, true},
	    {"aggressive 0.001 below", 0, 49900, 50000, 0, false},
	    {"defensive needs 0.8", 1, 79999, 50000, 0, false},
	    {"defensive at 0.8", 1, 80000, 50000, 0, true},
	    {"passive needs 0.9", 2, 89000, 50000, 0, false},
	    {"organisation at the aggressive limit", 0, 100000, 25000, 0, true},
	    {"organisation below the defensive limit", 1, 100000, 29999, 0, false},
	    {"not before the start date", 0, 100000, 50000, 1, false},
	    {"the start date reached", 0, 100000, 50000, 0, true},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		CAir& air = Air({"fighter", "fighter"});
		for (CSubUnit* wing : air)
		{
			wing->SetStrength(CFixedPoint::FromRaw(c.strength));
			wing->SetOrganisation(CFixedPoint::FromRaw(c.organisation));
		}
		CAirPatrol order(&air, &Province('a'));
		order.SetStance(c.stance);
		CKyvDate start = GetCurrentGameState()->GetCurrentDate();
		start.AddHours(c.startHours);
		order.SetStartDate(start);
		EXPECT_EQ(order.IsReadyForMission(), c.ready);
	}
}

TEST_F(AirOrders, TheBaseHourEndsWithoutBaseBeyondRangeAndHomeAfterTheEndDate)
{
	// No base: finished.
	CAir& lost = Air({"fighter"});
	CAirPatrol& noBase = Give<CAirPatrol>(lost, "air_superiority", 'a');
	lost.SetBase(nullptr);
	EXPECT_FALSE(noBase.HourlyUpdate());

	// Beyond range (range 1 against a distance of several): sent home and finished.
	CAir& far = Air({"fighter"}, 'c');
	far.GetCombinedDefinition()->SetRange(CFixedPoint(1));
	CAirPatrol tooFar(&far, &Province('a'));
	tooFar.SetTime(CAirOrder::TIME_ANY);
	EXPECT_FALSE(tooFar.HourlyUpdate());
	EXPECT_TRUE(tooFar.IsReturningToBase());
	EXPECT_FALSE(far.GetPath().IsEmpty()) << "on its way home";
	far.CancelMovement(false);

	// Returning and home: the flag is cleared; true up to the end date, false after it.
	CAir& air = Air({"fighter"});
	CAirPatrol& patrol = Give<CAirPatrol>(air, "air_superiority", 'a');
	patrol.SetTime(CAirOrder::TIME_ANY);
	air.SetLocation(&Province('b'));
	patrol.ReturnToBase();
	air.GetPath().RemoveAll();
	EXPECT_TRUE(patrol.HourlyUpdate()) << "away and returning: goes on";
	EXPECT_FALSE(air.GetPath().IsEmpty()) << "a stopped unit gets a new path home";
	air.GetPath().RemoveAll();
	air.SetLocation(&Province('a'));
	EXPECT_TRUE(patrol.HourlyUpdate());
	EXPECT_FALSE(patrol.IsReturningToBase()) << "the return flag is cleared at home";
	AddHours(49);
	patrol.ReturnToBase();
	EXPECT_FALSE(patrol.HourlyUpdate()) << "home after the end date: finished";
}

TEST_F(AirOrders, TheTimeOfDaySendsAFlyingUnitHomeAndStopsOneAtItsBase)
{
	CAir& air = Air({"fighter"});
	CAirPatrol& patrol = Give<CAirPatrol>(air, "air_superiority", 'a');
	GetCurrentGameState()->SetCurrentDate(FindHour(Province('b'), true));
	patrol.SetTime(CAirOrder::TIME_NIGHT);
	air.SetLocation(&Province('b'));
	EXPECT_TRUE(patrol.ApplyTimeOfDay(&air, CAirOrder::TIME_NIGHT, &Province('b')));
	EXPECT_TRUE(patrol.ApplyTimeOfDay(&air, CAirOrder::TIME_ANY, &Province('b')));
	EXPECT_FALSE(patrol.IsReturningToBase());
	// A day mission over b at night: home.
	EXPECT_FALSE(patrol.ApplyTimeOfDay(&air, CAirOrder::TIME_DAY, &Province('b')));
	EXPECT_TRUE(patrol.IsReturningToBase());
	// At its base it only stops moving, and the order stays.
	GetCurrentGameState()->SetCurrentDate(FindHour(Province('a'), true));
	CAir& home = Air({"fighter"});
	CAirPatrol& waiting = Give<CAirPatrol>(home, "air_superiority", 'a');
	CList<int> path;
	path.AddTail(Id('b'));
	home.AddMovement(path, true);
	ASSERT_TRUE(home.IsMoving());
	EXPECT_FALSE(waiting.ApplyTimeOfDay(&home, CAirOrder::TIME_DAY, &Province('a')));
	EXPECT_FALSE(home.IsMoving());
	EXPECT_FALSE(waiting.IsReturningToBase());
	EXPECT_EQ(home.GetOrder(), &waiting);
}

TEST(AirArea, TheSectorTestReducesAnglesAndWrapsAroundDirectionZero)
{
	const float third = 1.0471975803375244f;
	struct SCase
	{
		float bearing;
		float direction;
		bool inside;
	};
	const SCase cases[] = {
	    {1.0473f, 1.5708f, true},  {2.0943f, 1.5708f, true},  {1.5708f, 1.5708f, true},
	    {1.0f, 1.5708f, false},    {2.2f, 1.5708f, false},    {1.5708f + 6.2831855f, 1.5708f, true},
	    {5.7596f, 0.0f, true},     {6.2f, 0.0f, true},        {0.0f, 0.0f, true},
	    {0.5235f, 0.0f, true},     {0.6f, 0.0f, false},       {5.7f, 0.0f, false},
	    {-0.3f, 0.0f, true},       {3.1416f, 0.0f, false},
	};
	for (const SCase& c : cases)
		EXPECT_EQ(IsBearingInSector(c.bearing, c.direction, third * 0.5f), c.inside)
		    << c.bearing << " in the sector of " << c.direction;
}

TEST_F(AirOrders, TheAreaKindsCollectTheirProvinces)
{
	CAir& air = Air({"fighter"});
	CAirPatrol order(&air, &Province('a'));
	// Point: the centre.
	order.SetAreaType(CAirOrder::AREA_POINT);
	order.SetSecondTarget(nullptr, false);
	EXPECT_EQ(Ids(order.GetTargetProvinces()), (std::vector<int>{Id('a')}));
	// The centre itself as second target changes nothing.
	order.SetSecondTarget(&Province('a'), false);
	EXPECT_EQ(Ids(order.GetTargetProvinces()), (std::vector<int>{Id('a')}));
	// Line: empty; toggling fills it.
	order.SetAreaType(CAirOrder::AREA_LINE);
	order.SetSecondTarget(nullptr, false);
	EXPECT_TRUE(order.GetTargetProvinces().IsEmpty());
	order.SetSecondTarget(&Province('b'), true);
	order.SetSecondTarget(&Province('c'), true);
	EXPECT_EQ(Ids(order.GetTargetProvinces()), (std::vector<int>{Id('b'), Id('c')}));
	order.SetSecondTarget(&Province('b'), true);
	EXPECT_EQ(Ids(order.GetTargetProvinces()), (std::vector<int>{Id('c')}));
	// Region: every province of the centre's region.
	order.SetAreaType(CAirOrder::AREA_REGION);
	order.SetSecondTarget(nullptr, false);
	EXPECT_EQ(Ids(order.GetTargetProvinces()), (std::vector<int>{Id('a'), Id('b')}));
	// Circle of radius 0: the centre alone.
	order.SetAreaType(CAirOrder::AREA_CIRCLE);
	order.SetAreaRadius(0.0f);
	EXPECT_EQ(Ids(order.GetTargetProvinces()), (std::vector<int>{Id('a')}));
	// A wide circle reaches everything connected, once each.
	order.SetAreaRadius(100.0f);
	std::vector<int> all = Ids(order.GetTargetProvinces());
	std::sort(all.begin(), all.end());
	EXPECT_EQ(all, (std::vector<int>{Id('a'), Id('b'), Id('c'), Id('L'), Id('W'), Id('X')}));
	// The second target sets radius and direction: the distance to it.
	order.SetSecondTarget(&Province('b'), false);
	EXPECT_EQ(order.GetAreaRadius(), static_cast<float>(Province('a').GetDistanceTo(Province('b'))));
	EXPECT_TRUE(order.GetTargetProvinces().Contains(&Province('b')));
	EXPECT_FALSE(order.GetTargetProvinces().Contains(&Province('c')));
	// The radius is capped at the unit's range.
	air.GetCombinedDefinition()->SetRange(CFixedPoint(1));
	order.SetSecondTarget(&Province('c'), false);
	EXPECT_EQ(order.GetAreaRadius(), 1.0f);
}

TEST_F(AirOrders, ASectorHoldsTheProvincesInItsDirectionOnly)
{
	CAir& air = Air({"fighter"});
	CAirPatrol order(&air, &Province('b'));
	order.SetAreaType(CAirOrder::AREA_SECTOR);
	order.SetAreaRadius(100.0f);
	// Towards c (east of b) the sector finds c; turned the other way, not.
	order.SetAreaDirection(GetAreaBearing(Province('b'), Province('c')));
	EXPECT_TRUE(order.GetTargetProvinces().Contains(&Province('c')));
	EXPECT_TRUE(order.GetTargetProvinces().Contains(&Province('b')));
	order.SetAreaDirection(GetAreaBearing(Province('b'), Province('a')));
	EXPECT_FALSE(order.GetTargetProvinces().Contains(&Province('c')));
	EXPECT_TRUE(order.GetTargetProvinces().Contains(&Province('a')));
	// The width closes around the direction: a full turn takes everything again.
	order.SetAreaWidth(6.2831855f);
	EXPECT_TRUE(order.GetTargetProvinces().Contains(&Province('c')));
}

// The missions -----------------------------------------------------------------------------------

TEST_F(AirOrders, TheFactoryMakesEveryMissionWithItsAnswers)
{
	struct SCase
	{
		const char* keyword;
		const char* answers;  // active, area, bombing, naval, land, air, ground, interception, point only
	};
	const SCase cases[] = {
	    {"strategic_bomb", "YYY......"},      {"logistical_strike", "YYY......"},
	    {"runway_cratering", "YYY..Y..."},     {"installation_strike", "YYY..Y..."},
	    {"port_strike", "YYYY....."},          {"interdiction", "YY..Y...."},
	    {"ground_attack", "YY..Y.Y.."},        {"naval_strike", "YYYY.Y..."},
	    {"air_convoy_raid", "YY......."},      {"air_intercept", "YY...Y.Y."},
	    {"air_superiority", "YY.....Y."},      {"carrier_protection", ".Y.Y....Y"},
	    {"rebase_to_carrier", ".Y......Y"},    {"rebase_air", ".Y......Y"},
	    {"air_reserve", "........."},          {"join_air", "........."},
	    {"paradrop_mission", ".Y......Y"},     {"transport_supplies_mission", "YY......."},
	    {"nuke_mission", ".Y......Y"},
	};
	ASSERT_EQ(std::size(cases), static_cast<size_t>(EAirMission::COUNT));
	CAir& air = Air({"fighter"});
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.keyword);
		std::unique_ptr<COrder> order(CreateOrder(&air, Kw(c.keyword), Id('c')));
		CAirMission* mission = dynamic_cast<CAirMission*>(order.get());
		ASSERT_NE(mission, nullptr);
		EXPECT_STREQ(GetAirMissionKeyword(mission->GetMission()), c.keyword);
		EXPECT_EQ(order->GetOrderType(), Kw(c.keyword));
		const std::string answers = std::string(order->IsActiveMission() ? "Y" : ".") +
		                            (order->HasTargetArea() ? "Y" : ".") + (order->IsBombingMission() ? "Y" : ".") +
		                            (order->AttacksNavalUnits() ? "Y" : ".") + (order->AttacksLandUnits() ? "Y" : ".") +
		                            (order->AttacksAirUnits() ? "Y" : ".") + (order->IsGroundAttack() ? "Y" : ".") +
		                            (order->IsInterception() ? "Y" : ".") +
		                            (mission->IsAreaKindAllowed(CAirOrder::AREA_CIRCLE) ? "." : "Y");
		EXPECT_EQ(answers, c.answers);
		EXPECT_TRUE(mission->IsAreaKindAllowed(CAirOrder::AREA_POINT));
		EXPECT_EQ(order->GetPriority(), 0);
		EXPECT_FALSE(order->IsNavalOrder());
		EXPECT_FALSE(order->IsNuclear()) << "no bomb carried yet";
	}
	EXPECT_NE(dynamic_cast<CStrategicBombOrder*>(std::unique_ptr<COrder>(CreateOrder(&air, Kw("strategic_bomb"), 0)).get()),
	          nullptr);
	EXPECT_NE(dynamic_cast<CAirConvoyRaid*>(std::unique_ptr<COrder>(CreateOrder(&air, Kw("air_convoy_raid"), 0)).get()),
	          nullptr);
	EXPECT_NE(dynamic_cast<CNukeMission*>(std::unique_ptr<COrder>(CreateOrder(&air, Kw("nuke_mission"), 0)).get()),
	          nullptr);
}

TEST_F(AirOrders, ValidityFollowsTheTargetKindTheEnemyAndTheUnitsStatistics)
{
	CAir& fighters = Air({"fighter"});
	CAir& bombers = Air({"bomber"});
	struct SCase
	{
		const char* keyword;
		CAir* unit;
		char province;
		bool valid;
	};
	const SCase cases[] = {
	    {"strategic_bomb", &bombers, 'c', true},
	    {"strategic_bomb", &fighters, 'c', false},  // no strategic attack
	    {"strategic_bomb", &bombers, 'b', false},   // own ground
	    {"runway_cratering", &bombers, 'c', true},
	    {"nuke_mission", &bombers, 'c', true},
	    {"nuke_mission", &fighters, 'c', false},
	    {"interdiction", &fighters, 'c', true},
	    {"ground_attack", &fighters, 'b', false},
	    {"ground_attack", &fighters, 'X', false},  // sea
	    {"port_strike", &fighters, 'b', true},
	    {"port_strike", &fighters, 'W', false},
	    {"paradrop_mission", &fighters, 'c', true},
	    {"naval_strike", &fighters, 'W', true},
	    {"naval_strike", &fighters, 'c', false},
	    {"air_convoy_raid", &fighters, 'X', true},
	    {"air_superiority", &fighters, 'c', true},
	    {"carrier_protection", &fighters, 'c', true},
	    {"join_air", &fighters, 'c', true},
	    {"transport_supplies_mission", &fighters, 'b', false},  // no transport capability
	    {"rebase_air", &fighters, 'c', false},                   // at war, no air base
	    {"rebase_to_carrier", &fighters, 'W', false},            // no carrier there
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(std::string(c.keyword) + " on " + c.province);
		std::unique_ptr<COrder> order(CreateOrder(c.unit, Kw(c.keyword), Id(c.province)));
		ASSERT_NE(order, nullptr);
		EXPECT_EQ(order->IsTargetValid(), c.valid);
	}
}

TEST_F(AirOrders, RebaseNeedsAFriendlyAirBaseAndAReserveOneOutOfCombat)
{
	CAir& air = Air({"fighter"});
	std::unique_ptr<COrder> rebase(CreateOrder(&air, Kw("rebase_air"), Id('b')));
	std::unique_ptr<COrder> reserve(CreateOrder(&air, Kw("air_reserve"), Id('b')));
	EXPECT_FALSE(rebase->IsTargetValid()) << "no air base at b";
	EXPECT_FALSE(reserve->IsTargetValid());
	ASSERT_NE(Province('b').GetAirBase(), nullptr);
	Province('b').GetAirBase()->SetMax(CFixedPoint(1));
	EXPECT_TRUE(rebase->IsTargetValid());
	EXPECT_TRUE(reserve->IsTargetValid());
}

TEST_F(AirOrders, TheAreaRulesLeaveOutLakesAndNeedTargetsForRunwaysAndPorts)
{
	CAir& bombers = Air({"bomber"});
	// A naval strike area drawn over the lake leaves the lake out.
	CNavalStrikeOrder strike(&bombers, &Province('W'));
	EXPECT_TRUE(Province('L').IsEnclosedSea());
	EXPECT_FALSE(Province('W').IsEnclosedSea());
	EXPECT_FALSE(Province('a').IsEnclosedSea());
	for (char province : {'L', 'W', 'X', 'c'})
		strike.AddTargetProvince(&Province(province));
	strike.AddTargetProvince(&Province('W'));
	EXPECT_EQ(Ids(strike.GetTargetProvinces()), (std::vector<int>{Id('W'), Id('X')}));
	// Strategic bombing: provinces at war, or sea.
	CStrategicBombOrder bomb(&bombers, &Province('c'));
	for (char province : {'a', 'c', 'X'})
		bomb.AddTargetProvince(&Province(province));
	EXPECT_EQ(Ids(bomb.GetTargetProvinces()), (std::vector<int>{Id('c'), Id('X')}));
	// Runway cratering needs an enemy air base in the area, port strike an enemy naval base.
	CBombRunwayOrder runway(&bombers, &Province('c'));
	CPortStrikeOrder port(&bombers, &Province('c'));
	CList<int> area;
	area.AddTail(Id('b'));
	area.AddTail(Id('c'));
	EXPECT_FALSE(runway.CanExecute(area));
	EXPECT_FALSE(port.CanExecute(area));
	ASSERT_NE(Province('c').GetAirBase(), nullptr);
	Province('c').GetAirBase()->SetMax(CFixedPoint(1));
	EXPECT_TRUE(runway.CanExecute(area));
	EXPECT_FALSE(port.CanExecute(area));
	// The commanded area goes through the same rules.
	SOrderSettings settings;
	settings.m_Area = {Id('a'), Id('c'), Id('X'), Id('c')};
	std::unique_ptr<COrder> commanded(CreateCommandedOrder(&bombers, Kw("strategic_bomb"), Id('c'), settings));
	EXPECT_EQ(Ids(dynamic_cast<CAirOrder&>(*commanded).GetTargetProvinces()), (std::vector<int>{Id('c'), Id('X')}));
}

TEST_F(AirOrders, TheBombingMissionsNameTheirBuildingsGoodsAndResources)
{
	CAir& bombers = Air({"bomber"});
	auto targets = [&](const char* keyword) {
		std::unique_ptr<COrder> order(CreateOrder(&bombers, Kw(keyword), Id('c')));
		std::string out;
		out += order->TargetsBuilding(CBuildingDataBase::GetInstance().GetAirBase()->GetIndex()) ? "A" : ".";
		out += order->TargetsBuilding(CBuildingDataBase::GetInstance().GetNavalBase()->GetIndex()) ? "N" : ".";
		for (int goods = 0; goods < 7; ++goods)
			out += order->TargetsGoodsStock(goods) ? "s" : order->TargetsResourceProduction(goods) ? "p" : ".";
		return out;
	};
	EXPECT_EQ(targets("strategic_bomb"), ".....pppp");
	EXPECT_EQ(targets("logistical_strike"), "..ss.....");
	EXPECT_EQ(targets("runway_cratering"), "A........");
	EXPECT_EQ(targets("port_strike"), ".N.......");
	EXPECT_EQ(targets("naval_strike"), ".........");
	EXPECT_EQ(targets("interdiction"), ".........");
}

TEST_F(AirOrders, TheShortDescriptionsShowTheMissionsState)
{
	CAir& air = Air({"bomber"});
	CStrategicBombOrder bomb(&air, &Province('c'));
	EXPECT_EQ(bomb.GetShortDescription(), CString("bomb: waiting"));
	bomb.SetCurrentTarget(&Province('c'));
	EXPECT_EQ(bomb.GetShortDescription(), CString("bomb: over ") + Province('c').GetSelectableName());
	bomb.ReturnToBase();
	EXPECT_EQ(bomb.GetShortDescription(), CString("bomb: home"));
	// The air convoy raid passes its state as "UNIT".
	CAirConvoyRaid raid(&air, &Province('X'));
	EXPECT_EQ(raid.GetShortDescription(), CString("raid: waiting"));
	// A carrier group flying home reads returning even in combat; otherwise fighting.
	CCarrierProtection cover(&air, &Province('a'));
	CCombat combat(CCombat::AIR, Id('a'));
	air.AddCombat(&combat);
	EXPECT_EQ(cover.GetShortDescription(), CString("cag: fighting"));
	cover.ReturnToBase();
	EXPECT_EQ(cover.GetShortDescription(), CString("cag: home"));
	air.RemoveCombat(&combat);
	// The rebase names its province.
	CRebaseAirOrder rebase(&air, &Province('b'));
	EXPECT_EQ(rebase.GetShortDescription(), CString("rebase to ") + Province('b').GetSelectableName());
}

TEST_F(AirOrders, TheMissionsOwnFieldsAreSavedAndReadBack)
{
	CAir& air = Air({"bomber"});
	CNukeMission nuke(&air, &Province('c'));
	nuke.SetNukes(1);
	EXPECT_TRUE(nuke.IsNuclear());
	CNukeMission nukeBack(&air, nullptr);
	DefsTest::ReadFields(nukeBack, DefsTest::WrittenFields(nuke) + "}");
	EXPECT_EQ(nukeBack.GetNukes(), 1);
	EXPECT_TRUE(nukeBack.IsNuclear());

	CTransportSuppliesOrder supply(&air, &Province('b'));
	supply.SetLoad(CFixedPoint::FromRaw(12000), CFixedPoint::FromRaw(3500));
	const std::string written = DefsTest::WrittenFields(supply);
	EXPECT_LT(written.find("bomber"), written.find("supplies"));
	EXPECT_LT(written.find("supplies"), written.find("fuel"));
	CTransportSuppliesOrder supplyBack(&air, nullptr);
	DefsTest::ReadFields(supplyBack, written + "}");
	EXPECT_EQ(supplyBack.GetSupplies().GetRaw(), 12000);
	EXPECT_EQ(supplyBack.GetFuel().GetRaw(), 3500);

	CAir& other = Air({"fighter"});
	CJoinAirOrder join(&air, &Province('a'), &other);
	EXPECT_EQ(join.GetUnitToJoin(), &other);
	CJoinAirOrder joinBack(&air, nullptr);
	DefsTest::ReadFields(joinBack, DefsTest::WrittenFields(join) + "}");
	EXPECT_EQ(joinBack.GetUnitToJoin(), &other);

	CRebaseToCarrierMission toCarrier(&air, &Province('W'));
	toCarrier.SetCarrier(&other);
	CRebaseToCarrierMission toCarrierBack(&air, nullptr);
	DefsTest::ReadFields(toCarrierBack, DefsTest::WrittenFields(toCarrier) + "}");
	EXPECT_EQ(toCarrierBack.GetCarrier().Get(), &other);
	EXPECT_EQ(DefsTest::WrittenFields(toCarrierBack), DefsTest::WrittenFields(toCarrier));
}

TEST_F(AirOrders, ALoadedUnitKeepsItsMissionAndCountsItsStrikes)
{
	CAir& air = Air({"bomber"});
	CStrategicBombOrder& bomb = Give<CStrategicBombOrder>(air, "strategic_bomb", 'c');
	EXPECT_EQ(air.GetMission(), EUnitMission::STRATEGIC_BOMBING);
	EXPECT_TRUE(air.IsOnStrikeMission());
	EXPECT_EQ(Ids(bomb.GetTargetProvinces()), std::vector<int>{});
	Give<CAirPatrol>(air, "air_superiority", 'a');
	EXPECT_EQ(air.GetMission(), EUnitMission::OTHER);
	EXPECT_FALSE(air.IsOnStrikeMission());
}

// The strike and bombing missions' hour ----------------------------------------------------------

TEST_F(AirOrders, TheBombingChoiceKeepsTheFirstOfEqualScoresAndDividesByTheAntiAir)
{
	CAir& air = Air({"bomber"});
	CStrategicBombOrder& bomb = Give<CStrategicBombOrder>(air, "strategic_bomb", 'c');
	for (char province : {'X', 'c'})
		bomb.AddTargetProvince(&Province(province));
	// Every province scores 0: the first qualifying one.
	EXPECT_EQ(bomb.PickTarget(), &Province('X'));
	// Industry at c: c wins; halved by an anti-air value of 2.000 it still wins, and the
	// score shows the halving.
	const CModifierDefinition* ic = CModifierDefinition::FindByKeyword(Kw("ic"));
	const CModifierDefinition* antiAir = CModifierDefinition::FindByKeyword(Kw("local_anti_air"));
	ASSERT_NE(ic, nullptr);
	ASSERT_NE(antiAir, nullptr);
	Province('c').GetLocalModifier().AddValue(CFixedPoint(6), ic);
	EXPECT_EQ(bomb.GetBombingScore(Province('c')).GetRaw(), 6000);
	EXPECT_EQ(bomb.PickTarget(), &Province('c'));
	Province('c').GetLocalModifier().AddValue(CFixedPoint(2), antiAir);
	EXPECT_EQ(bomb.GetBombingScore(Province('c')).GetRaw(), 3000) << "an anti-air value of 2.000 halves it";
}

TEST_F(AirOrders, AGroundAttackHoldsBackWhereMoreThanTenFriendlyWingsFight)
{
	// Two wings of its own; the country's groups over c already fight with 9 or 7 wings.
	struct SCase
	{
		int fighting;
		bool heldBack;
	};
	for (const SCase& c : {SCase{9, true}, SCase{7, false}})
	{
		SCOPED_TRACE(c.fighting);
		for (int id = 1; id < m_pMap->GetProvinceCount(); ++id)
			if (CProvince* province = m_pMap->GetProvince(id))
				province->SetIntelLevel(TagOf('G').GetIndex(), 9);
		CAir& air = Air({"fighter", "fighter"});
		CGroundAttackOrder order(&air, &Province('c'));
		CAir& others = Air(std::vector<const char*>(static_cast<size_t>(c.fighting), "fighter"), 'c');
		CCombat combat(CCombat::AIR, Id('c'));
		others.AddCombat(&combat);
		const CFixedPoint score = order.GetStrikeScore(Province('c'));
		if (c.heldBack)
			EXPECT_EQ(score.GetRaw(), -10000);
		else
			EXPECT_GE(score.GetRaw(), 0);
		others.RemoveCombat(&combat);
		others.SetLocation(static_cast<CProvince*>(nullptr));
	}
}

TEST_F(AirOrders, ABomberFliesOutFromItsBaseAndIsSentHomeWhenItHasBombed)
{
	CAir& air = Air({"bomber"});
	CStrategicBombOrder& bomb = Give<CStrategicBombOrder>(air, "strategic_bomb", 'c');
	bomb.AddTargetProvince(&Province('c'));
	bomb.SetTime(CAirOrder::TIME_ANY);
	// Given with no area yet, it found nothing and stands at home with the return flag,
	// which its first hour clears.
	EXPECT_TRUE(bomb.IsReturningToBase());
	air.RunOrderHour();
	EXPECT_FALSE(bomb.IsReturningToBase());
	EXPECT_EQ(bomb.GetCurrentTarget(), nullptr);
	air.RunOrderHour();
	EXPECT_EQ(bomb.GetCurrentTarget(), &Province('c')) << "ready at its base: a target is chosen";
	EXPECT_FALSE(air.IsMoving()) << "the choice ends the hour";
	air.RunOrderHour();
	ASSERT_TRUE(air.IsMoving()) << "then it flies out";
	EXPECT_EQ(air.GetPath().GetTailData(), Id('c'));
	// Over the target, just having bombed: home.
	air.GetPath().RemoveAll();
	air.SetLocation(&Province('c'));
	air.SetRecentBombingHours(2);
	air.RunOrderHour();
	EXPECT_TRUE(bomb.IsReturningToBase());
	EXPECT_EQ(air.GetPath().GetTailData(), Id('a'));
}

TEST_F(AirOrders, AnAirConvoyRaidAttacksOnItsFirstHourOverTheTargetAndThenEveryTwelve)
{
	CAir& air = Air({"fighter"}, 'X');
	CAirConvoyRaid& raid = Give<CAirConvoyRaid>(air, "air_convoy_raid", 'X');
	raid.SetTime(CAirOrder::TIME_ANY);
	raid.SetCurrentTarget(&Province('X'));
	std::vector<int> attacks;
	for (int hour = 1; hour <= 25; ++hour)
	{
		air.RunOrderHour();
		if (raid.GetHoursToAttack() == CAirConvoyRaid::ATTACK_INTERVAL_HOURS)
			attacks.push_back(hour);
		air.GetPath().RemoveAll();
		air.SetLocation(&Province('X'));
		if (raid.IsReturningToBase() || raid.GetCurrentTarget() != &Province('X'))
		{
			// Keep it on station: the strike may move on when nothing is there to hit.
			DefsTest::ReadFields(raid, "return_to_base = no }");
			raid.SetCurrentTarget(&Province('X'));
		}
	}
	EXPECT_EQ(attacks, (std::vector<int>{1, 13, 25}));
	// Not saved: a loaded raid attacks on its first hour again.
	CAirConvoyRaid back(&air, nullptr);
	DefsTest::ReadFields(back, DefsTest::WrittenFields(raid) + "}");
	EXPECT_EQ(back.GetHoursToAttack(), 0);
}

TEST_F(AirOrders, StrikeMissionsRotateOrChooseByTheirCooldown)
{
	for (int id = 1; id < m_pMap->GetProvinceCount(); ++id)
		if (CProvince* province = m_pMap->GetProvince(id))
			province->SetIntelLevel(TagOf('G').GetIndex(), 9);
	CAir& air = Air({"fighter"});
	CNavalStrikeOrder strike(&air, &Province('W'));
	strike.AddTargetProvince(&Province('W'));
	strike.AddTargetProvince(&Province('X'));
	// French ships at X.
	m_Units.push_back(std::make_unique<CNavy>());
	CNavy& fleet = static_cast<CNavy&>(*m_Units.back());
	fleet.SetOwner(TagOf('F'));
	TagOf('F').GetCountry()->AddUnit(&fleet);
	const CSubUnitDefinition* cruiser = GetSubUnitDataBase().FindByKey(CString("cruiser"));
	std::unique_ptr<CSubUnit> ship = CSubUnit::CreateFor(*cruiser);
	ship->SetDefinition(*cruiser);
	fleet.AddSubUnit(ship.release());
	fleet.SetLocation(&Province('X'));
	EXPECT_EQ(strike.GetStrikeScore(Province('X')).GetRaw(), 1000);
	// No cooldown: the naval strike moves on in its rotation; having just struck it takes
	// the best province.
	strike.SetCurrentTarget(&Province('X'));
	EXPECT_EQ(strike.PickTarget(), &Province('W')) << "the rotation wraps to the first";
	air.SetRecentBombingHours(2);
	EXPECT_EQ(strike.PickTarget(), nullptr) << "the best scores above 0 only: X is the current target";
	strike.SetCurrentTarget(&Province('W'));
	EXPECT_EQ(strike.PickTarget(), &Province('X'));
	// Interdiction does the opposite.
	CAirInterdictionOrder interdiction(&air, &Province('c'));
	interdiction.AddTargetProvince(&Province('b'));  // not at war: left out
	interdiction.AddTargetProvince(&Province('c'));
	interdiction.AddTargetProvince(&Province('X'));
	EXPECT_EQ(Ids(interdiction.GetTargetProvinces()), (std::vector<int>{Id('c'), Id('X')}));
	interdiction.SetCurrentTarget(&Province('c'));
	EXPECT_EQ(interdiction.PickTarget(), &Province('X')) << "just struck: the next in the rotation";
	air.SetRecentBombingHours(0);
	EXPECT_EQ(interdiction.PickTarget(), nullptr) << "no army to hit anywhere";
}

// Interception and air superiority ---------------------------------------------------------------

namespace
{
// A French air group under orders at c, heading along the path of the letters.
CAir& Raider(AirOrders& test, CAir& air, const char* path)
{
	air.SetOrder(CreateOrder(&air, Kw("air_reserve"), MapTest::IdOf('c')));
	air.GetPath().RemoveAll();
	for (const char* c = path; *c; ++c)
		air.GetPath().AddTail(MapTest::IdOf(*c));
	(void)test;
	return air;
}
}  // namespace

TEST_F(AirOrders, AnInterceptionWatchesAZoneAroundItsAreaAndMeetsWhatEntersWithinThreeSteps)
{
	for (int id = 1; id < m_pMap->GetProvinceCount(); ++id)
		if (CProvince* province = m_pMap->GetProvince(id))
			province->SetIntelLevel(TagOf('G').GetIndex(), 9);
	CAir& air = Air({"fighter"});
	CAirInterceptOrder order(&air, &Province('a'));
	order.AddTargetProvince(&Province('a'));
	order.BuildZone();
	std::vector<int> zone;
	for (const CProvince* province : order.GetZone())
		zone.push_back(province->GetId());
	std::sort(zone.begin(), zone.end());
	EXPECT_EQ(zone, (std::vector<int>{Id('a'), Id('b'), Id('L'), Id('W'), Id('X')})) << "c is three steps away";

	// An enemy entering a on the third step of its path is met there; on the fourth it is
	// not seen.
	CAirInterceptOrder& watch = order;
	CAir& enemy = Raider(*this, Air({"fighter"}, 'X', 'F'), "Wba");
	EXPECT_EQ(watch.FindTarget(), &enemy);
	EXPECT_EQ(watch.GetInterceptionProvince(), &Province('a'));
	Raider(*this, enemy, "WbLa");
	EXPECT_EQ(watch.FindTarget(), nullptr) << "the fourth step is too far ahead";
	enemy.GetPath().RemoveAll();
	// Beyond the zone nothing is seen, even heading for the area.
	Raider(*this, Air({"fighter", "fighter"}, 'c', 'F'), "Xba");
	EXPECT_EQ(watch.FindTarget(), nullptr);

	// Two enemies of equal strength over the area: the first found is kept.
	CAir& first = Raider(*this, Air({"fighter"}, 'a', 'F'), "");
	Raider(*this, Air({"fighter"}, 'a', 'F'), "");
	EXPECT_EQ(watch.FindTarget(), &first);
	EXPECT_EQ(watch.GetInterceptionProvince(), nullptr) << "over the area: no interception province";
	// A stronger one wins.
	CAir& strong = Raider(*this, Air({"fighter", "fighter"}, 'a', 'F'), "");
	EXPECT_EQ(watch.FindTarget(), &strong);
	// Not at war: not an enemy.
	SetRelation('F', 'G', "war = no");
	EXPECT_EQ(watch.FindTarget(), nullptr);
}

TEST_F(AirOrders, AnInterceptionWhoseEnemyLeavesTheZoneTurnsHomeAndForgetsIt)
{
	CAir& air = Air({"fighter"});
	CAirInterceptOrder order(&air, &Province('a'));
	order.SetTime(CAirOrder::TIME_ANY);
	CKyvDate end = GetCurrentGameState()->GetCurrentDate();
	end.AddHours(48);
	order.SetEndDate(end);
	order.AddTargetProvince(&Province('a'));
	order.BuildZone();
	CAir& enemy = Raider(*this, Air({"fighter"}, 'c', 'F'), "");
	order.SetEnemy(&enemy);
	order.Perform();
	EXPECT_TRUE(order.GetEnemy().IsNull());
	EXPECT_TRUE(order.IsReturningToBase());
	// A loaded interception rebuilds its zone from its area; the enemy is not saved.
	order.SetEnemy(&enemy);
	CAirInterceptOrder back(&air, nullptr);
	DefsTest::ReadFields(back, DefsTest::WrittenFields(order) + "}");
	EXPECT_EQ(back.GetZone().size(), order.GetZone().size());
	EXPECT_TRUE(back.IsInZone(&Province('X')));
	EXPECT_TRUE(back.GetEnemy().IsNull());
	EXPECT_EQ(back.GetInterceptionProvince(), nullptr);
}

TEST_F(AirOrders, APatrolVisitsItsAreaInListOrderAndStartsAgain)
{
	CAir& air = Air({"fighter"});
	CAirPatrol patrol(&air, &Province('a'));
	patrol.SetTime(CAirOrder::TIME_ANY);
	CKyvDate end = GetCurrentGameState()->GetCurrentDate();
	end.AddHours(48);
	patrol.SetEndDate(end);
	for (char province : {'b', 'X', 'c'})
		patrol.AddTargetProvince(&Province(province));
	std::vector<int> visited;
	for (int hour = 0; hour < 4; ++hour)
	{
		patrol.Perform();
		ASSERT_NE(patrol.GetCurrentTarget(), nullptr);
		visited.push_back(patrol.GetCurrentTarget()->GetId());
		EXPECT_EQ(patrol.GetLastPatrolProvince(), patrol.GetCurrentTarget());
		ASSERT_TRUE(air.IsMoving()) << hour;
		EXPECT_EQ(air.GetPath().GetTailData(), patrol.GetCurrentTarget()->GetId());
		// Arrives.
		air.GetPath().RemoveAll();
		air.SetLocation(patrol.GetCurrentTarget());
	}
	EXPECT_EQ(visited, (std::vector<int>{Id('b'), Id('X'), Id('c'), Id('b')}));
	// An empty area has no patrol point.
	CAirPatrol idle(&air, &Province('a'));
	idle.SetTime(CAirOrder::TIME_ANY);
	idle.SetEndDate(end);
	air.SetLocation(&Province('a'));
	idle.Perform();
	EXPECT_EQ(idle.GetCurrentTarget(), nullptr);
	EXPECT_FALSE(air.IsMoving());
}

TEST_F(AirOrders, AUnitSavedMidFlightLoadsItsMissionWithoutItsUnsavedState)
{
	// A bomber under way to its target.
	CAir& bomber = Air({"bomber", "bomber"});
	CStrategicBombOrder& bomb = Give<CStrategicBombOrder>(bomber, "strategic_bomb", 'c');
	bomb.AddTargetProvince(&Province('c'));
	bomb.AddTargetProvince(&Province('X'));
	bomb.SetTime(CAirOrder::TIME_ANY);
	// Home flag cleared, target chosen, off.
	for (int hour = 0; hour < 3; ++hour)
		bomber.RunOrderHour();
	ASSERT_NE(bomb.GetCurrentTarget(), nullptr);
	ASSERT_TRUE(bomber.IsMoving());

	const std::string written = DefsTest::WrittenFields(bomber);
	EXPECT_NE(written.find("strategic_bomb"), std::string::npos);
	CAir loaded;
	DefsTest::ReadFields(loaded, written + "}");
	auto* back = dynamic_cast<CStrategicBombOrder*>(loaded.GetOrder());
	ASSERT_NE(back, nullptr);
	EXPECT_EQ(Ids(back->GetTargetProvinces()), Ids(bomb.GetTargetProvinces()));
	EXPECT_EQ(back->GetCurrentTarget(), nullptr) << "the current target is not saved";
	EXPECT_EQ(loaded.GetMission(), EUnitMission::STRATEGIC_BOMBING);
	EXPECT_EQ(DefsTest::WrittenFields(*back), DefsTest::WrittenFields(bomb)) << "the same bytes again";
	loaded.SetOrder(nullptr);
	loaded.SetLocation(static_cast<CProvince*>(nullptr));
}
