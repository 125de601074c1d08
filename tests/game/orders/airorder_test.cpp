// Air missions on a small world built in code: the air order's save form and its bad
// inputs, readiness, the base hour (range, time of day, home and the end date), the area
// shapes, and the mission family's answers, validity, area rules, texts and own fields;
// the carrier, rebase, reserve and join missions, the paradrop, the supply transport and
// the nuclear strike.

#include "../../common/logcapture.h"
#include "../../common/memorysource.h"
#include "../../common/tempfolder.h"
#include "../defstesthelpers.h"
#include "../gamestate/testworld.h"
#include "../map/areatesthelpers.h"
#include "../map/maptesthelpers.h"
#include "../modifier_test_helpers.h"
#include "../units/unittestkit.h"

#include "combat/combat.h"
#include "core/random.h"
#include "diplomacy/diplomacystatus.h"
#include "files/keywords.h"
#include "files/keywordtext.h"
#include "files/reader.h"
#include "gamestate/currentgamestate.h"
#include "log/logstream.h"
#include "defs/modifierdefinition.h"
#include "map/building.h"
#include "map/provincebuilding.h"
#include "map/unitbaseprovince.h"
#include "messages/message.h"
#include "messages/messagehandler.h"
#include "orders/airmissions.h"
#include "text/localisedtext.h"
#include "text/textdatabase.h"
#include "units/subunit.h"
#include "technology/subunitdefinitions.h"
#include "units/unit.h"
#include "../diplomacy/statustesthelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace AreaTest;

namespace
{
// Only the bomber has a strategic attack and only the transport a transport capability, and the
// validity cases rest on that: fighters are refused for bombing, nuclear and supply missions. The
// carrier's size of 4 is the number of wings one ship takes in the carrier tests.
const char* const AIR_TYPES = "fighter = { type = air max_strength = 100 default_organisation = 50 range = 1000 }\n"
                              "bomber = { type = air max_strength = 100 default_organisation = 50 range = 1000 "
                              "strategic_attack = 5 }\n"
                              "cruiser = { type = naval max_strength = 100 range = 1000 }\n"
                              "transport = { type = air max_strength = 100 default_organisation = 50 range = 1000 "
                              "transport_capability = 40 }\n"
                              "carrier = { type = naval max_strength = 100 range = 1000 carrier_size = 4 }\n"
                              "infantry = { type = land max_strength = 3 default_organisation = 30 }\n";

// Each text has a word of its own, so a description shows which key was used and which variable
// was filled. Bombing puts its state in TYPE, while the convoy raid uses UNIT.
const char* const TEXTS = "#CODE;ENGLISH\n"
                          "STRAT_BOMB_SHORT_DESC;bomb: $TYPE$\n"
                          "AIR_CONVOY_SHORT_DESC;raid: $UNIT$\n"
                          "STRAT_BOMB_RETURNING;home\n"
                          "STRAT_BOMB_WAITING;waiting\n"
                          "STRAT_BOMB_ATTACKING;over $PROV$\n"
                          "CAG_DUTY_SHORT_DESC;cag: $TYPE$\n"
                          "CAG_FIGHTING;fighting\n"
                          "ORDER_AIR_REBASE_SHORT_DESC;rebase to $PROV$\n";

// Sets one direction only. A war between two countries takes two calls, one from each side.
void SetRelation(char from, char to, const std::string& flags)
{
	StatusTest::Set(TagOf(from), TagOf(to), flags);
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
		// The id registry is shared by the whole test program, so only the first test that needs
		// it sets it up.
		if (!IsIdRegistryInitialised())
			InitIdRegistry(0, 1);
		// The strikes' losses are drawn: each test starts the game random afresh, so
		// that what it sees does not hang on the tests run before it.
		SetGameRandomSeed(1);
		SeedGameRandom();
		UseSampleCountries();
		DestroyCurrentGameState();
		ModifierTest::ResetModifierDefinitions();
		CreateTextDatabase(CString(TEXTS), LANGUAGE_ENGLISH);
		CMemorySource buildings("air_base = { air_capacity = 1.0 onmap = yes }\n"
		                        "naval_base = { naval_capacity = 1.0 onmap = yes port = yes }\n",
		                        false, "buildings.txt");
		// The buildings are loaded before the map, so that its provinces can be asked for their
		// air and naval bases.
		CBuildingDataBase::GetInstance().Load(buildings.Reader());
		MapTest::SMapSpec spec;
		spec.rows = {".aabbWWXXcc.", ".aaLLbbXXcc."};
		spec.seaStarts = {Id('L'), Id('W'), Id('X')};
		// Ids 1 and 2 are a and b, so home_region is the German land. The region shape is tested
		// against it.
		spec.regions = "mediterranean_region = { }\nhome_region = { 1 2 }\n";
		m_pMap = MapTest::LoadMap(MapTest::WriteMapFolder(m_Folder, spec));
		ASSERT_TRUE(m_pMap && m_pMap->IsLoaded());
		// Each id gets an entry, empty ones and province 0 included, so that a position in the
		// list stays equal to the province id.
		std::vector<CProvince*> provinces;
		for (int id = 0; id < m_pMap->GetProvinceCount(); ++id)
		{
			CProvince* province = m_pMap->GetProvince(id);
			provinces.push_back(province);
			if (province == nullptr || id == 0)
				continue;
			// Every province gets the same infrastructure and every adjacency the same cost of
			// 1000, so routes do not depend on what the small map would work out for itself.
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
		// Neither side belongs to a faction, so who is at war follows from the two relations set
		// above alone.
		TagOf('G').GetCountry()->SetFaction(nullptr);
		TagOf('F').GetCountry()->SetFaction(nullptr);
		CAreaWorld::Build();
		GetSubUnitDataBase().Clear();
		CMemorySource types(AIR_TYPES, false, "units.txt");
		GetSubUnitDataBase().LoadFile(types.Reader(), CString("units.txt"));
		state->SetCurrentDate(CKyvDate("1940.3.4.12"));
		// The fixture's own base at a. It is given to the German units directly and does not
		// depend on the size of the province's air base, which tests raise with SetMax when they
		// need one.
		m_pBase = std::make_unique<CUnitBaseProvince>(&Province('a'));
	}
	// Takes each unit out of everything that points to it before it is deleted: its order, its
	// base, its country and its province. Only then do the base, the unit types, the game state
	// and the map go, in that order.
	void TearDown() override
	{
		for (const std::unique_ptr<CUnit>& unit : m_Units)
		{
			// The order goes first, while owner and base are still in place, because the end of an
			// order can act on them. A nuclear strike, for one, gives its bomb back to the
			// country.
			unit->SetOrder(nullptr);
			// Out of the base lists too (a reserve order joins its province's air base).
			unit->JoinBase(nullptr);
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
		// Released after the game state, which was given pointers to the map's provinces.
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
		// The list owns the unit through a pointer, so the reference returned here stays good when
		// later units make the list grow.
		m_Units.push_back(std::make_unique<CAir>());
		CAir& air = static_cast<CAir&>(*m_Units.back());
		air.SetOwner(TagOf(owner));
		// Missions that name another unit are saved and read back in these tests, and must find
		// that same unit again.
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
			// From here the air unit owns the wing.
			air.AddSubUnit(wing.release());
		}
		// Comes after the last wing, since the range and the attack values the missions ask for
		// are those of the whole unit.
		air.RecalculateCombinedDefinition();
		air.SetLocation(&Province(where));
		// A German unit has its base at a even when it is placed elsewhere, which lets a test
		// start it away from home. It is not entered in the base's unit list by this; BasedAir
		// does that.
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
		// The mission runs for 48 hours from now, so a test that moves the clock by 49 is past its
		// end.
		settings.m_EndDate.AddHours(48);
		// The settings carry no area, so the mission starts with an empty one, even though it has
		// a target province. Tests add the area afterwards.
		COrder* order = CreateCommandedOrder(&unit, GetOrAddKeywordId(type), Id(province), settings);
		// The unit owns the order from here and its former order is dropped. A reference returned
		// by an earlier call for the same unit must not be used after this.
		unit.SetOrder(order);
		Order* typed = dynamic_cast<Order*>(order);
		EXPECT_NE(typed, nullptr) << type;
		return *typed;
	}
	static void AddHours(int hours)
	{
		// Moves the clock only. No order runs; a test calls the hour itself when it wants one.
		CKyvDate now = GetCurrentGameState()->GetCurrentDate();
		now.AddHours(hours);
		GetCurrentGameState()->SetCurrentDate(now);
	}
	// The first date from now on (hour by hour) at which the province is (or is not) dark.
	static CKyvDate FindHour(const CProvince& province, bool night)
	{
		// Works on its own copy of the date and leaves the game's clock alone. One day of hours is
		// enough to meet both light and darkness.
		CKyvDate date = GetCurrentGameState()->GetCurrentDate();
		for (int hour = 0; hour < 24; ++hour, date.AddHours(1))
			if (province.IsNightAt(date) == night)
				return date;
		ADD_FAILURE() << "no such hour";
		return date;
	}
	// Keeps the order of the list, because the order in which an area is visited matters. Tests
	// that do not care sort the result.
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
	// Declared last and so destroyed first, before the base and the map the units refer to, should
	// a test end without the usual clearing.
	std::vector<std::unique_ptr<CUnit>> m_Units;
};
}  // namespace

// The order base ---------------------------------------------------------------------------------

TEST_F(AirOrders, TheSaveKeepsAreaCompositionAndCurrentTargetAndDropsTheShape)
{
	CAir& air = Air({"fighter", "fighter", "bomber"});
	CStrategicBombOrder order(&air, &Province('c'));
	// The wanted composition is taken from the unit when the order is made: two fighters and one
	// bomber here.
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
	// The order of the fields belongs to the save form: the dates of the order base come before
	// the area.
	EXPECT_LT(written.find("stop"), written.find("provinces"));

	for (bool binary : {false, true})
	{
		SCOPED_TRACE(binary ? "binary" : "text");
		// A unit with a single bomber would want just that. The two fighters expected below can
		// therefore only come from the save.
		CAir& other = Air({"bomber"});
		CStrategicBombOrder back(&other, nullptr);
		// The text form comes without its closing brace, which the reader needs to find the end of
		// the block. The binary form is read as it was written.
		DefsTest::ReadFields(back, DefsTest::WrittenFields(order, binary) + (binary ? "" : "}"), binary);
		EXPECT_EQ(Ids(back.GetTargetProvinces()), area);
		EXPECT_EQ(back.GetWantedComposition(), order.GetWantedComposition());
		EXPECT_EQ(back.GetTargetProvince(), &Province('c'));
		EXPECT_EQ(back.GetPriority(), 0) << "an air mission answers priority 0 whatever it saved";
		EXPECT_EQ(back.GetCurrentTarget(), &Province('c')) << "the next hour goes on from it";
		// Not saved: the shape starts again as a point.
		EXPECT_EQ(back.GetAreaKind(), CAirOrder::AREA_POINT);
		EXPECT_EQ(back.GetAreaRadius(), CAirOrder::DEFAULT_RADIUS);
		// Compared with the text form in both rounds, so a binary save must lead to the same text
		// as well.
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
	// The bad ids are left out and the good one before them stays.
	EXPECT_EQ(Ids(order.GetTargetProvinces()), (std::vector<int>{2}));
	EXPECT_EQ(log.Count(LOG_ERROR, "Unknown order province 9999 in air.sav:2"), 1);
	EXPECT_EQ(log.Count(LOG_ERROR, "Unknown order province -4 in air.sav:3"), 1);
	EXPECT_EQ(log.Count(LOG_MORVANDELL_ERROR, "Unexpected token: mystery"), 1) << "the base reader's report";
	// The fraction is cut off and not rounded: 3.700 wings are 3.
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
	// Three fighters are wanted and one is there, so two are missing.
	EXPECT_EQ(missing[static_cast<size_t>(fighter)], 2);
	// A surplus is a negative count: none wanted, one present, 0 - 1 = -1. Whoever uses these
	// numbers must skip the negative ones.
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
	// The limits compare shares of the maximum, and the limit itself is enough. Aggressive
	// strength: 50.000 of 100.000 is 0.5 and ready, 49.900 is not. Defensive organisation: 29.999
	// of 50.000 is just under 0.6 and is refused. One case for the start date has full values, so
	// only the date can hold it back.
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
		// With startHours 1 the start lies an hour ahead of the clock. With 0 it is the present
		// hour, which counts as reached.
		CKyvDate start = GetCurrentGameState()->GetCurrentDate();
		start.AddHours(c.startHours);
		order.SetStartDate(start);
		EXPECT_EQ(order.IsReadyForMission(), c.ready);
	}
}

// The hour answers true while the order goes on and false when it is finished. The cases below go
// through the reasons for false one by one.
TEST_F(AirOrders, TheBaseHourEndsWithoutBaseBeyondRangeAndHomeAfterTheEndDate)
{
	// No base: finished.
	CAir& lost = Air({"fighter"});
	CAirPatrol& noBase = Give<CAirPatrol>(lost, "air_superiority", 'a');
	// Taken away after the order was given, so it is the hour itself that notices the missing
	// base.
	lost.SetBase(nullptr);
	EXPECT_FALSE(noBase.HourlyUpdate());

	// Beyond range (range 1 against a distance of several): sent home and finished.
	CAir& far = Air({"fighter"}, 'c');
	// Set on the combined values directly, without touching the wings. The unit stands at c and
	// its target is a, which is further than 1.
	far.GetCombinedDefinition()->SetRange(CFixedPoint(1));
	CAirPatrol tooFar(&far, &Province('a'));
	// Any hour will do, so that the time of day cannot be the reason for the answer.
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
	// Stands for a unit that was stopped on its way. The flag is still set but there is no path
	// left.
	air.GetPath().RemoveAll();
	EXPECT_TRUE(patrol.HourlyUpdate()) << "away and returning: goes on";
	EXPECT_FALSE(air.GetPath().IsEmpty()) << "a stopped unit gets a new path home";
	// Removing the path and setting the location puts the unit at home without moving it hour by
	// hour.
	air.GetPath().RemoveAll();
	air.SetLocation(&Province('a'));
	EXPECT_TRUE(patrol.HourlyUpdate());
	EXPECT_FALSE(patrol.IsReturningToBase()) << "the return flag is cleared at home";
	// The mission was given 48 hours, so 49 hours later its end date has passed.
	AddHours(49);
	patrol.ReturnToBase();
	EXPECT_FALSE(patrol.HourlyUpdate()) << "home after the end date: finished";
}

// ApplyTimeOfDay answers whether the unit may go on at this hour over the given province. A
// refusal has two effects: away from its base the unit turns home, at its base it merely stops.
TEST_F(AirOrders, TheTimeOfDaySendsAFlyingUnitHomeAndStopsOneAtItsBase)
{
	CAir& air = Air({"fighter"});
	CAirPatrol& patrol = Give<CAirPatrol>(air, "air_superiority", 'a');
	// From here on it is night over b, so a night mission and one for any time may go on there,
	// and a day mission may not.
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
	// The unit needs a movement under way, or there would be nothing to see it stop.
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
	// A third of a half turn, 60 degrees in radians. The sector test takes half the width, so a
	// sector reaches 30 degrees, about 0.5236, to either side.
	const float third = 1.0471975803375244f;
	struct SCase
	{
		float bearing;
		float direction;
		bool inside;
	};
	// Around 1.5708 the sector runs from 1.0472 to 2.0944, so 1.0473 and 2.0943 lie just inside.
	// Around 0 it must join both ends of the circle: 5.7596 is 0.5236 short of a full turn and
	// inside, 5.7 is 0.583 short and outside. A full turn too many and a negative bearing are
	// brought into range first.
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
	// Changing the kind does not by itself gather the provinces in this test; the call without a
	// second target does that from the centre.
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
	// Provinces are added at the end, so the list shows the order in which they were toggled.
	EXPECT_EQ(Ids(order.GetTargetProvinces()), (std::vector<int>{Id('b'), Id('c')}));
	order.SetSecondTarget(&Province('b'), true);
	EXPECT_EQ(Ids(order.GetTargetProvinces()), (std::vector<int>{Id('c')}));
	// Region: every province of the centre's region.
	order.SetAreaType(CAirOrder::AREA_REGION);
	order.SetSecondTarget(nullptr, false);
	EXPECT_EQ(Ids(order.GetTargetProvinces()), (std::vector<int>{Id('a'), Id('b')}));
	// Circle of radius 0: the centre alone.
	order.SetAreaType(CAirOrder::AREA_CIRCLE);
	// No second target is set after this: the area follows the new radius at once.
	order.SetAreaRadius(0.0f);
	EXPECT_EQ(Ids(order.GetTargetProvinces()), (std::vector<int>{Id('a')}));
	// A wide circle reaches everything connected, once each.
	order.SetAreaRadius(100.0f);
	// Sorted because the wanted list is in id order, while the circle gathers its provinces in an
	// order of its own. A province entered twice would still show, as the lists would differ in
	// length.
	std::vector<int> all = Ids(order.GetTargetProvinces());
	std::sort(all.begin(), all.end());
	EXPECT_EQ(all, (std::vector<int>{Id('a'), Id('b'), Id('c'), Id('L'), Id('W'), Id('X')}));
	// The second target sets radius and direction: the distance to it.
	order.SetSecondTarget(&Province('b'), false);
	// The circle reaches exactly as far as b, so a province on the rim belongs to it, while c lies
	// beyond.
	EXPECT_EQ(order.GetAreaRadius(), static_cast<float>(Province('a').GetDistanceTo(Province('b'))));
	EXPECT_TRUE(order.GetTargetProvinces().Contains(&Province('b')));
	EXPECT_FALSE(order.GetTargetProvinces().Contains(&Province('c')));
	// The radius is capped at the unit's range.
	air.GetCombinedDefinition()->SetRange(CFixedPoint(1));
	// The distance to c is far above the range of 1 just set, so the radius becomes 1 and not that
	// distance.
	order.SetSecondTarget(&Province('c'), false);
	EXPECT_EQ(order.GetAreaRadius(), 1.0f);
}

TEST_F(AirOrders, ASectorHoldsTheProvincesInItsDirectionOnly)
{
	CAir& air = Air({"fighter"});
	// The centre is b because it has a on one side and c on the other, so turning the sector
	// around must swap them.
	CAirPatrol order(&air, &Province('b'));
	order.SetAreaType(CAirOrder::AREA_SECTOR);
	order.SetAreaRadius(100.0f);
	// Towards c (east of b) the sector finds c; turned the other way, not.
	order.SetAreaDirection(GetAreaBearing(Province('b'), Province('c')));
	EXPECT_TRUE(order.GetTargetProvinces().Contains(&Province('c')));
	// The centre belongs to its sector whatever the direction, having no bearing from itself.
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
	// One letter per question, in the order given above. Runway cratering, YYY..Y..., is active,
	// has an area, bombs and attacks air units, but neither ships nor troops, and it may be given
	// a circle.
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
	// A mission added to the enumeration must get a row here, or the test stops before the loop.
	ASSERT_EQ(std::size(cases), static_cast<size_t>(EAirMission::COUNT));
	CAir& air = Air({"fighter"});
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.keyword);
		// The order is made for the unit but not given to it, so it is owned and deleted here, and
		// one unit serves all cases.
		std::unique_ptr<COrder> order(CreateOrder(&air, GetOrAddKeywordId(c.keyword), Id('c')));
		CAirMission* mission = dynamic_cast<CAirMission*>(order.get());
		ASSERT_NE(mission, nullptr);
		EXPECT_STREQ(GetAirMissionKeyword(mission->GetMission()), c.keyword);
		EXPECT_EQ(order->GetOrderType(), GetOrAddKeywordId(c.keyword));
		// Joined into one string so that a failure shows all the answers at once. The last letter
		// is turned round: Y means that a circle is refused and only a point is left.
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
	// The names above show only the mission's number. These three check that the factory also
	// makes the right class for it. Only the class is asked, so province 0 will do as target.
	EXPECT_NE(dynamic_cast<CStrategicBombOrder*>(std::unique_ptr<COrder>(CreateOrder(&air, GetOrAddKeywordId("strategic_bomb"), 0)).get()),
	          nullptr);
	EXPECT_NE(dynamic_cast<CAirConvoyRaid*>(std::unique_ptr<COrder>(CreateOrder(&air, GetOrAddKeywordId("air_convoy_raid"), 0)).get()),
	          nullptr);
	EXPECT_NE(dynamic_cast<CNukeMission*>(std::unique_ptr<COrder>(CreateOrder(&air, GetOrAddKeywordId("nuke_mission"), 0)).get()),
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
	// Each refusal has one reason of its own. A port strike on German b is valid, because at this
	// stage it is only refused the sea; that an enemy naval base is needed is a matter for
	// CanExecute. A naval strike is the reverse and takes sea only.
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
		// The same mission occurs with several provinces, so the trace names both.
		SCOPED_TRACE(std::string(c.keyword) + " on " + c.province);
		std::unique_ptr<COrder> order(CreateOrder(c.unit, GetOrAddKeywordId(c.keyword), Id(c.province)));
		ASSERT_NE(order, nullptr);
		EXPECT_EQ(order->IsTargetValid(), c.valid);
	}
}

TEST_F(AirOrders, RebaseNeedsAFriendlyAirBaseAndAReserveOneOutOfCombat)
{
	CAir& air = Air({"fighter"});
	// Both orders are made before there is a base. The second round of answers shows that validity
	// is worked out at each call and not kept from the start.
	std::unique_ptr<COrder> rebase(CreateOrder(&air, GetOrAddKeywordId("rebase_air"), Id('b')));
	std::unique_ptr<COrder> reserve(CreateOrder(&air, GetOrAddKeywordId("air_reserve"), Id('b')));
	EXPECT_FALSE(rebase->IsTargetValid()) << "no air base at b";
	EXPECT_FALSE(reserve->IsTargetValid());
	// The province has its air base entry from the beginning, but with a maximum of 0 it does not
	// count as a base.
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
	// L touches only a and b, so land shuts it in. W is joined to X and so is not a lake.
	EXPECT_TRUE(Province('L').IsEnclosedSea());
	EXPECT_FALSE(Province('W').IsEnclosedSea());
	EXPECT_FALSE(Province('a').IsEnclosedSea());
	for (char province : {'L', 'W', 'X', 'c'})
		strike.AddTargetProvince(&Province(province));
	// W is in the area already. Adding it again leaves a single entry, and the lake L and the land
	// c have been refused, so W and X remain.
	strike.AddTargetProvince(&Province('W'));
	EXPECT_EQ(Ids(strike.GetTargetProvinces()), (std::vector<int>{Id('W'), Id('X')}));
	// Strategic bombing: provinces at war, or sea.
	CStrategicBombOrder bomb(&bombers, &Province('c'));
	for (char province : {'a', 'c', 'X'})
		bomb.AddTargetProvince(&Province(province));
	// a is German and is left out. c is at war and X is sea, so both stay.
	EXPECT_EQ(Ids(bomb.GetTargetProvinces()), (std::vector<int>{Id('c'), Id('X')}));
	// Runway cratering needs an enemy air base in the area, port strike an enemy naval base.
	CBombRunwayOrder runway(&bombers, &Province('c'));
	CPortStrikeOrder port(&bombers, &Province('c'));
	// The area holds one German and one French province, so what is found must be found at c.
	CList<int> area;
	area.AddTail(Id('b'));
	area.AddTail(Id('c'));
	EXPECT_FALSE(runway.CanExecute(area));
	EXPECT_FALSE(port.CanExecute(area));
	ASSERT_NE(Province('c').GetAirBase(), nullptr);
	Province('c').GetAirBase()->SetMax(CFixedPoint(1));
	// Raising the air base satisfies the runway mission only. The port strike still finds no naval
	// base, which shows that the two ask for different buildings.
	EXPECT_TRUE(runway.CanExecute(area));
	EXPECT_FALSE(port.CanExecute(area));
	// The commanded area goes through the same rules.
	SOrderSettings settings;
	// Own ground and a repeated province on purpose: a is refused and the second c is dropped,
	// just as when they are added one at a time.
	settings.m_Area = {Id('a'), Id('c'), Id('X'), Id('c')};
	std::unique_ptr<COrder> commanded(CreateCommandedOrder(&bombers, GetOrAddKeywordId("strategic_bomb"), Id('c'), settings));
	EXPECT_EQ(Ids(dynamic_cast<CAirOrder&>(*commanded).GetTargetProvinces()), (std::vector<int>{Id('c'), Id('X')}));
}

TEST_F(AirOrders, TheBombingMissionsNameTheirBuildingsGoodsAndResources)
{
	CAir& bombers = Air({"bomber"});
	// Gives nine characters: the air base, the naval base, then goods 0 to 6, each with s for its
	// stock, p for its production or a dot. A logistical strike, ..ss....., goes for the stocks of
	// goods 0 and 1; strategic bombing, .....pppp, for the production of goods 3 to 6.
	auto targets = [&](const char* keyword) {
		std::unique_ptr<COrder> order(CreateOrder(&bombers, GetOrAddKeywordId(keyword), Id('c')));
		std::string out;
		out += order->TargetsBuilding(CBuildingDataBase::GetInstance().GetAirBase()->GetIndex()) ? "A" : ".";
		out += order->TargetsBuilding(CBuildingDataBase::GetInstance().GetNavalBase()->GetIndex()) ? "N" : ".";
		// The stock is asked first, so a good that was both would show as s.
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
	// The current target decides between waiting and attacking. The target province given when the
	// order was made is not enough.
	bomb.SetCurrentTarget(&Province('c'));
	EXPECT_EQ(bomb.GetShortDescription(), CString("bomb: over ") + Province('c').GetSelectableName());
	// The current target is still set here, so returning comes before attacking.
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
	// The combat is a local object, and the unit must let go of it before the test ends.
	air.RemoveCombat(&combat);
	// The rebase names its province.
	CRebaseAirOrder rebase(&air, &Province('b'));
	EXPECT_EQ(rebase.GetShortDescription(), CString("rebase to ") + Province('b').GetSelectableName());
}

TEST_F(AirOrders, TheMissionsOwnFieldsAreSavedAndReadBack)
{
	CAir& air = Air({"bomber"});
	CNukeMission nuke(&air, &Province('c'));
	// Whether the mission is nuclear follows from the bombs it carries. Here the count is set
	// directly, without drawing on the country's stock.
	nuke.SetNukes(1);
	EXPECT_TRUE(nuke.IsNuclear());
	CNukeMission nukeBack(&air, nullptr);
	DefsTest::ReadFields(nukeBack, DefsTest::WrittenFields(nuke) + "}");
	EXPECT_EQ(nukeBack.GetNukes(), 1);
	EXPECT_TRUE(nukeBack.IsNuclear());

	CTransportSuppliesOrder supply(&air, &Province('b'));
	supply.SetLoad(CFixedPoint::FromRaw(12000), CFixedPoint::FromRaw(3500));
	const std::string written = DefsTest::WrittenFields(supply);
	// The load is written after the composition, and supplies come before fuel.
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
	// The save can only name the other unit, so getting the same object back shows that it was
	// looked up on reading.
	EXPECT_EQ(joinBack.GetUnitToJoin(), &other);

	CRebaseToCarrierMission toCarrier(&air, &Province('W'));
	// An air unit stands in as the carrier. Only the saved reference matters here, and nothing is
	// flown.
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
	// The unit's own mission value follows from the order it is given; the test sets nothing on
	// the unit.
	EXPECT_EQ(air.GetMission(), EUnitMission::STRATEGIC_BOMBING);
	EXPECT_TRUE(air.IsOnStrikeMission());
	// Although c is its target, the area is empty: the command carried none, and the target
	// province does not enter the list by itself.
	EXPECT_EQ(Ids(bomb.GetTargetProvinces()), std::vector<int>{});
	// Replaces the bombing order, and bomb must not be used after this line.
	Give<CAirPatrol>(air, "air_superiority", 'a');
	EXPECT_EQ(air.GetMission(), EUnitMission::OTHER);
	EXPECT_FALSE(air.IsOnStrikeMission());
}

// The strike and bombing missions' hour ----------------------------------------------------------

TEST_F(AirOrders, TheBombingChoiceKeepsTheFirstOfEqualScoresAndDividesByTheAntiAir)
{
	CAir& air = Air({"bomber"});
	CStrategicBombOrder& bomb = Give<CStrategicBombOrder>(air, "strategic_bomb", 'c');
	// X comes before c in the area, so with equal scores it is X that must be chosen.
	for (char province : {'X', 'c'})
		bomb.AddTargetProvince(&Province(province));
	// Every province scores 0: the first qualifying one.
	EXPECT_EQ(bomb.PickTarget(), &Province('X'));
	// Industry at c: c wins; halved by an anti-air value of 2.000 it still wins, and the
	// score shows the halving.
	const CModifierDefinition* ic = CModifierDefinition::FindByKeyword(GetOrAddKeywordId("ic"));
	const CModifierDefinition* antiAir = CModifierDefinition::FindByKeyword(GetOrAddKeywordId("local_anti_air"));
	ASSERT_NE(ic, nullptr);
	ASSERT_NE(antiAir, nullptr);
	Province('c').GetLocalModifier().AddValue(CFixedPoint(6), ic);
	// Industry of 6 with no anti-air value scores 6.000 undivided.
	EXPECT_EQ(bomb.GetBombingScore(Province('c')).GetRaw(), 6000);
	EXPECT_EQ(bomb.PickTarget(), &Province('c'));
	// Now 6 / 2 = 3.000 is left.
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
	// The unit's own two wings count as well: 2 + 9 = 11 is more than ten and holds the attack
	// back, 2 + 7 = 9 does not.
	for (const SCase& c : {SCase{9, true}, SCase{7, false}})
	{
		SCOPED_TRACE(c.fighting);
		// Germany gets full sight of the map, so the score cannot turn on what it is unable to
		// see.
		for (int id = 1; id < m_pMap->GetProvinceCount(); ++id)
			if (CProvince* province = m_pMap->GetProvince(id))
				province->SetIntelLevel(TagOf('G').GetIndex(), 9);
		CAir& air = Air({"fighter", "fighter"});
		CGroundAttackOrder order(&air, &Province('c'));
		CAir& others = Air(std::vector<const char*>(static_cast<size_t>(c.fighting), "fighter"), 'c');
		CCombat combat(CCombat::AIR, Id('c'));
		// Only wings that are fighting count, so the group at c is entered in a combat there.
		others.AddCombat(&combat);
		const CFixedPoint score = order.GetStrikeScore(Province('c'));
		if (c.heldBack)
			EXPECT_EQ(score.GetRaw(), -10000);
		else
			EXPECT_GE(score.GetRaw(), 0);
		// The combat ends with this round of the loop, so the group leaves it first. It then
		// leaves the map too, or its wings would still stand over c in the next case.
		others.RemoveCombat(&combat);
		others.SetLocation(static_cast<CProvince*>(nullptr));
	}
}

TEST_F(AirOrders, ABomberFliesOutFromItsBaseAndIsSentHomeWhenItHasBombed)
{
	CAir& air = Air({"bomber"});
	CStrategicBombOrder& bomb = Give<CStrategicBombOrder>(air, "strategic_bomb", 'c');
	// Added after the order was given, so the first hours below start from an order that had
	// nothing to do.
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
	// One step an hour: clearing the flag, choosing a target and setting off each take an hour of
	// their own.
	EXPECT_FALSE(air.IsMoving()) << "the choice ends the hour";
	air.RunOrderHour();
	ASSERT_TRUE(air.IsMoving()) << "then it flies out";
	// The last entry of the path is where the unit is going.
	EXPECT_EQ(air.GetPath().GetTailData(), Id('c'));
	// Over the target, just having bombed: home.
	air.GetPath().RemoveAll();
	air.SetLocation(&Province('c'));
	// Hours left over from a bombing mark the unit as having just struck, and that is what sends
	// it home.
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
	// The raid stands over its target from the start, so the first hour can already be an attack.
	raid.SetCurrentTarget(&Province('X'));
	std::vector<int> attacks;
	for (int hour = 1; hour <= 25; ++hour)
	{
		air.RunOrderHour();
		// The attack sets the countdown to the full interval, so only in an hour that attacked
		// does it stand there afterwards. Counting down twelve hours from hour 1 gives 13, and
		// from there 25.
		if (raid.GetHoursToAttack() == CAirConvoyRaid::ATTACK_INTERVAL_HOURS)
			attacks.push_back(hour);
		// Whatever way the hour sent the unit, it is put back over X, so that each hour begins on
		// station.
		air.GetPath().RemoveAll();
		air.SetLocation(&Province('X'));
		// The flag is cleared by reading that one field, which leaves the countdown under test as
		// it was.
		if (raid.IsReturningToBase() || raid.GetCurrentTarget() != &Province('X'))
		{
			// Keep it on station: the strike may move on when nothing is there to hit.
			DefsTest::ReadFields(raid, "return_to_base = no }");
			raid.SetCurrentTarget(&Province('X'));
		}
	}
	EXPECT_EQ(attacks, (std::vector<int>{1, 13, 25}));
	// A loaded raid waits the hours the saved one had left.
	ASSERT_NE(raid.GetHoursToAttack(), 0);
	// A fresh raid attacks in its first hour. The loaded one must not, so the countdown set by the
	// attack in hour 25 has to come back from the save.
	CAirConvoyRaid back(&air, nullptr);
	DefsTest::ReadFields(back, DefsTest::WrittenFields(raid) + "}");
	EXPECT_EQ(back.GetHoursToAttack(), raid.GetHoursToAttack());
}

TEST_F(AirOrders, StrikeMissionsRotateOrChooseByTheirCooldown)
{
	for (int id = 1; id < m_pMap->GetProvinceCount(); ++id)
		if (CProvince* province = m_pMap->GetProvince(id))
			province->SetIntelLevel(TagOf('G').GetIndex(), 9);
	CAir& air = Air({"fighter"});
	CNavalStrikeOrder strike(&air, &Province('W'));
	// The rotation follows this order: W first, X last.
	strike.AddTargetProvince(&Province('W'));
	strike.AddTargetProvince(&Province('X'));
	// French ships at X.
	m_Units.push_back(std::make_unique<CNavy>());
	// A single cruiser, the only target on the map. It makes X score 1.000 and leaves W at
	// nothing.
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
	// With these hours left the naval strike stops rotating and looks for the best score. W has no
	// ships and X is where it is already, so there is nothing to choose.
	air.SetRecentBombingHours(2);
	EXPECT_EQ(strike.PickTarget(), nullptr) << "the best scores above 0 only: X is the current target";
	strike.SetCurrentTarget(&Province('W'));
	// The hours are unchanged, but now X is not the current target, and its score of 1.000 wins.
	EXPECT_EQ(strike.PickTarget(), &Province('X'));
	// Interdiction does the opposite.
	CAirInterdictionOrder interdiction(&air, &Province('c'));
	interdiction.AddTargetProvince(&Province('b'));  // not at war: left out
	interdiction.AddTargetProvince(&Province('c'));
	interdiction.AddTargetProvince(&Province('X'));
	EXPECT_EQ(Ids(interdiction.GetTargetProvinces()), (std::vector<int>{Id('c'), Id('X')}));
	// For interdiction the two ways are swapped: with hours left it rotates from c to X, without
	// them it looks for the best score.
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
	// An interception meets units that are under orders. The reserve order serves that purpose,
	// and the test lays the path itself.
	air.SetOrder(CreateOrder(&air, GetOrAddKeywordId("air_reserve"), MapTest::IdOf('c')));
	air.GetPath().RemoveAll();
	// Each letter is one step, so the length of the text is the number of hops. An empty text
	// leaves the unit standing where it is.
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
	// The area is a alone. The zone around it is separate and must be built after the area is
	// complete.
	order.AddTargetProvince(&Province('a'));
	order.BuildZone();
	std::vector<int> zone;
	for (const CProvince* province : order.GetZone())
		zone.push_back(province->GetId());
	std::sort(zone.begin(), zone.end());
	// Counted in steps from a: L and b are one away, W and X two, c three. The zone takes in two
	// steps.
	EXPECT_EQ(zone, (std::vector<int>{Id('a'), Id('b'), Id('L'), Id('W'), Id('X')})) << "c is three steps away";

	// An enemy entering a on the third step of its path is met there; on the fourth it is
	// not seen.
	CAirInterceptOrder& watch = order;
	// From X the path W, b, a reaches the area on its third step.
	CAir& enemy = Raider(*this, Air({"fighter"}, 'X', 'F'), "Wba");
	EXPECT_EQ(watch.FindTarget(), &enemy);
	EXPECT_EQ(watch.GetInterceptionProvince(), &Province('a'));
	// The detour over L makes a the fourth step, one more than the search looks ahead, although
	// the enemy is inside the zone as before.
	Raider(*this, enemy, "WbLa");
	EXPECT_EQ(watch.FindTarget(), nullptr) << "the fourth step is too far ahead";
	// The raider stays at X without a path, so it no longer heads for the area and cannot be found
	// in the next searches.
	enemy.GetPath().RemoveAll();
	// Beyond the zone nothing is seen, even heading for the area.
	Raider(*this, Air({"fighter", "fighter"}, 'c', 'F'), "Xba");
	// This group is the stronger one and would reach a on its third step. It is passed over only
	// because c lies outside the zone.
	EXPECT_EQ(watch.FindTarget(), nullptr);

	// Two enemies of equal strength over the area: the first found is kept.
	CAir& first = Raider(*this, Air({"fighter"}, 'a', 'F'), "");
	Raider(*this, Air({"fighter"}, 'a', 'F'), "");
	// Equal strength does not replace an enemy already found, so the order of the units decides.
	EXPECT_EQ(watch.FindTarget(), &first);
	EXPECT_EQ(watch.GetInterceptionProvince(), nullptr) << "over the area: no interception province";
	// A stronger one wins.
	CAir& strong = Raider(*this, Air({"fighter", "fighter"}, 'a', 'F'), "");
	EXPECT_EQ(watch.FindTarget(), &strong);
	// Not at war: not an enemy.
	SetRelation('F', 'G', "war = no");
	// Only the French side of the relation was changed; the German side still says war. That one
	// side is enough for the search to drop them.
	EXPECT_EQ(watch.FindTarget(), nullptr);
}

TEST_F(AirOrders, AnInterceptionWhoseEnemyLeavesTheZoneTurnsHomeAndForgetsIt)
{
	CAir& air = Air({"fighter"});
	CAirInterceptOrder order(&air, &Province('a'));
	order.SetTime(CAirOrder::TIME_ANY);
	CKyvDate end = GetCurrentGameState()->GetCurrentDate();
	end.AddHours(48);
	// The order is made directly and not through Give, so it gets its end date here. Without one
	// it might count as over.
	order.SetEndDate(end);
	order.AddTargetProvince(&Province('a'));
	order.BuildZone();
	// c is three steps from a and outside the zone, so this enemy has left it from the start.
	CAir& enemy = Raider(*this, Air({"fighter"}, 'c', 'F'), "");
	order.SetEnemy(&enemy);
	order.Perform();
	EXPECT_TRUE(order.GetEnemy().IsNull());
	EXPECT_TRUE(order.IsReturningToBase());
	// A loaded interception rebuilds its zone from its area and goes on after the enemy it
	// chased, towards the province where it meant to meet it.
	for (int id = 1; id < m_pMap->GetProvinceCount(); ++id)
		if (CProvince* province = m_pMap->GetProvince(id))
			province->SetIntelLevel(TagOf('G').GetIndex(), 9);
	CAir& incoming = Raider(*this, Air({"fighter"}, 'X', 'F'), "Wba");
	ASSERT_EQ(order.FindTarget(), &incoming);
	// The search found the enemy and the place to meet it, but the chase begins only when the
	// enemy is set. Both are then in the save.
	order.SetEnemy(&incoming);
	CAirInterceptOrder back(&air, nullptr);
	DefsTest::ReadFields(back, DefsTest::WrittenFields(order) + "}");
	// The zone is compared by its size after loading, with one of its outer provinces checked by
	// name.
	EXPECT_EQ(back.GetZone().size(), order.GetZone().size());
	EXPECT_TRUE(back.IsInZone(&Province('X')));
	EXPECT_EQ(back.GetEnemy().Get(), &incoming);
	EXPECT_EQ(back.GetInterceptionProvince(), &Province('a'));
	// Without an enemy or an interception province neither is written.
	CAirInterceptOrder idle(&air, &Province('a'));
	const std::string idleFields = DefsTest::WrittenFields(idle);
	EXPECT_EQ(idleFields.find("enemy"), std::string::npos) << idleFields;
	EXPECT_EQ(idleFields.find("interception"), std::string::npos) << idleFields;
}

TEST_F(AirOrders, APatrolVisitsItsAreaInListOrderAndStartsAgain)
{
	CAir& air = Air({"fighter"});
	CAirPatrol patrol(&air, &Province('a'));
	patrol.SetTime(CAirOrder::TIME_ANY);
	CKyvDate end = GetCurrentGameState()->GetCurrentDate();
	end.AddHours(48);
	patrol.SetEndDate(end);
	// The order of adding is the order of the patrol, and it follows neither the ids nor the
	// distances.
	for (char province : {'b', 'X', 'c'})
		patrol.AddTargetProvince(&Province(province));
	std::vector<int> visited;
	for (int hour = 0; hour < 4; ++hour)
	{
		// Each round is one leg: the patrol picks its next point and sets off, and the unit is put
		// there by hand. The fourth round has passed the end of the list and is back at b.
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
	// A loaded patrol goes on round its area from the point it had reached.
	CAirPatrol back(&air, nullptr);
	// The fourth leg led to b, so that is the point to go on from. With it kept, X would come next
	// and the round would not begin anew.
	DefsTest::ReadFields(back, DefsTest::WrittenFields(patrol) + "}");
	EXPECT_EQ(back.GetLastPatrolProvince(), &Province('b'));
	EXPECT_EQ(back.GetCurrentTarget(), &Province('b'));
	// An empty area has no patrol point.
	CAirPatrol idle(&air, &Province('a'));
	idle.SetTime(CAirOrder::TIME_ANY);
	idle.SetEndDate(end);
	// Brought back to its base, so that standing still can only come from the empty area.
	air.SetLocation(&Province('a'));
	idle.Perform();
	EXPECT_EQ(idle.GetCurrentTarget(), nullptr);
	EXPECT_FALSE(air.IsMoving());
}

TEST_F(AirOrders, AUnitSavedMidFlightLoadsItsMissionWithItsCurrentTarget)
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

	// Writing the unit writes its order with it, under the mission's keyword, and that tells the
	// reader which class to make.
	const std::string written = DefsTest::WrittenFields(bomber);
	EXPECT_NE(written.find("strategic_bomb"), std::string::npos);
	// A local unit that neither the fixture nor a country knows. Only reading gives it an owner, a
	// place and an order.
	CAir loaded;
	DefsTest::ReadFields(loaded, written + "}");
	auto* back = dynamic_cast<CStrategicBombOrder*>(loaded.GetOrder());
	ASSERT_NE(back, nullptr);
	EXPECT_EQ(Ids(back->GetTargetProvinces()), Ids(bomb.GetTargetProvinces()));
	EXPECT_EQ(back->GetCurrentTarget(), bomb.GetCurrentTarget()) << "the flight goes on to the same target";
	EXPECT_EQ(loaded.GetMission(), EUnitMission::STRATEGIC_BOMBING);
	EXPECT_EQ(DefsTest::WrittenFields(*back), DefsTest::WrittenFields(bomb)) << "the same bytes again";
	// The unit ends with this test while the map lives on, so it has to leave its order and its
	// province first.
	loaded.SetOrder(nullptr);
	loaded.SetLocation(static_cast<CProvince*>(nullptr));
}

// Carriers, rebasing, the reserve and joining -----------------------------------------------------

namespace
{
// Adds carriers, divisions and messages to the air world. These link units to one another, which
// the plain fixture does not have to undo.
class AirSupportMissions : public AirOrders
{
protected:
	// The links between units are undone before the base fixture deletes them: places below a
	// fleet, units carried by air, and the units the game made. All this needs the game state,
	// which the base fixture destroys.
	void TearDown() override
	{
		for (const std::unique_ptr<CUnit>& unit : m_Units)
			unit->DetachFromParent();
		// These units were made by the game and are not in the fixture's list, so nothing else
		// here deletes them.
		for (CUnit* unit : m_GameUnits)
			GetCurrentGameState()->DeleteUnitChecked(unit, false);
		m_GameUnits.clear();
		for (const std::unique_ptr<CUnit>& unit : m_Units)
		{
			if (CAir* air = unit->AsAir())
				air->GetCarriedUnits().RemoveAll();
			unit->SetCarryingAir(nullptr);
		}
		GetCurrentGameState()->SetPlayerTag(CCountryTag());
		// The idler is a member of the test and must not stay registered after it.
		GetCurrentGameState()->SetIdler(nullptr);
		AirOrders::TearDown();
	}
	// A German fleet at the sea province with one carrier ship per entry (carrier_size
	// 4.000), each with that many wings based on it already.
	CNavy& CarrierFleet(char where, const std::vector<int>& basedWings)
	{
		m_Units.push_back(std::make_unique<CNavy>());
		CNavy& fleet = static_cast<CNavy&>(*m_Units.back());
		fleet.SetOwner(TagOf('G'));
		fleet.AssignNewId();
		TagOf('G').GetCountry()->AddUnit(&fleet);
		const CSubUnitDefinition* carrier = GetSubUnitDataBase().FindByKey(CString("carrier"));
		for (int wings : basedWings)
		{
			std::unique_ptr<CSubUnit> ship = CSubUnit::CreateFor(*carrier);
			ship->SetDefinition(*carrier);
			ship->SetStrength(CFixedPoint(100));
			// Noted before the fleet takes the ship over. The ship itself stays in place, so its
			// base can still be joined afterwards.
			CShip* placed = static_cast<CShip*>(ship.get());
			fleet.AddSubUnit(ship.release());
			if (wings > 0)
			{
				CAir& based = Air(std::vector<const char*>(static_cast<size_t>(wings), "fighter"), where);
				// The unit came with the base at a. It gives that up first and then joins the
				// ship's list, which is what uses up the ship's room.
				based.SetBase(nullptr);
				based.JoinBase(&placed->GetCarrierBase());
			}
		}
		fleet.RecalculateCombinedDefinition();
		fleet.SetLocation(&Province(where));
		return fleet;
	}
	// A German division of two infantry brigades at full strength.
	CArmy& Division(char where, char owner = 'G')
	{
		m_Units.push_back(std::make_unique<CArmy>());
		CArmy& army = static_cast<CArmy&>(*m_Units.back());
		army.SetOwner(TagOf(owner));
		army.AssignNewId();
		TagOf(owner).GetCountry()->AddUnit(&army);
		const CSubUnitDefinition* infantry = GetSubUnitDataBase().FindByKey(CString("infantry"));
		for (int brigade = 0; brigade < 2; ++brigade)
		{
			std::unique_ptr<CSubUnit> regiment = CSubUnit::CreateFor(*infantry);
			regiment->SetDefinition(*infantry);
			// The full strength of the infantry type above, so the division starts without losses.
			regiment->SetStrength(CFixedPoint(3));
			regiment->SetOrganisation(regiment->GetMaxOrganisation());
			army.AddSubUnit(regiment.release());
		}
		army.RecalculateCombinedDefinition();
		army.SetLocation(&Province(where));
		return army;
	}
	// An air unit based in the list of the fixture's base at a (the base's unit list is
	// what the reserve walks).
	CAir& BasedAir(const std::vector<const char*>& types)
	{
		CAir& air = Air(types);
		air.SetBase(nullptr);
		air.JoinBase(m_pBase.get());
		return air;
	}
	// The messages posted from here on are kept, with Germany the local player.
	void RecordMessages(char player = 'G')
	{
		// Only these four types are defined, each with its log switched on, so a posted message
		// can be read from the idler's list.
		const std::string types = m_Folder
		                              .WriteFile("types.txt", "REINFORCE_AIR = { log = yes }\nNUKE_ON_US = { log = yes }\n"
		                                                      "WE_NUKE = { log = yes }\nNUKE_ON_OTHER = { log = yes }\n")
		                              .string();
		GetMessageHandler()->LoadMessageTypes(CString(types.c_str()),
		                                      CString((m_Folder.GetPath() / "none.txt").string().c_str()));
		GetCurrentGameState()->SetIdler(&m_Idler);
		GetCurrentGameState()->SetPlayerTag(TagOf(player));
	}
	std::vector<std::string> MessageTypes() const
	{
		std::vector<std::string> types;
		for (const auto& message : m_Idler.GetMessageLog())
			types.push_back(message->GetType()->GetName().GetStdString());
		return types;
	}
	static std::string Value(const CMessage& message, const char* key)
	{
		for (const auto& [name, value] : message.GetValues())
			if (name == CString(key))
				return value.GetStdString();
		// Differs from an empty text, so a value that is missing cannot be mistaken for one that
		// is there but empty.
		return "(none)";
	}
	static int Index(const char* type) { return GetSubUnitDataBase().FindByKey(CString(type))->GetIndex(); }
	// Units the game made (a reinforcement): the game removes them.
	std::vector<CUnit*> m_GameUnits;
	CRecordingIdler m_Idler;
};
}  // namespace

TEST_F(AirSupportMissions, ARebaseToACarrierTakesTheFirstShipWithRoomForTheWholeUnit)
{
	// A carrier of 4 wings holding three does not take a unit of two; the second one does.
	CNavy& fleet = CarrierFleet('W', {3, 0});
	// The last ship of the fleet, the one without wings. The first has 3 + 2 = 5 against a size of
	// 4 and is passed over.
	CShip* second = static_cast<CShip*>(fleet.GetTail()->GetData());
	CAir& air = Air({"fighter", "fighter"});
	EXPECT_EQ(Province('W').FindCarrier(air), &fleet);
	CRebaseToCarrierMission& rebase = Give<CRebaseToCarrierMission>(air, "rebase_to_carrier", 'W');
	EXPECT_EQ(rebase.GetCarrier().Get(), &fleet);
	// Giving the order is enough to assign the ship: the unit has its new base before its first
	// hour.
	EXPECT_EQ(air.GetUnitBase(), &second->GetCarrierBase());
	EXPECT_EQ(air.GetParent(), &fleet) << "below the fleet";
	ASSERT_TRUE(air.IsMoving());
	EXPECT_EQ(air.GetPath().GetTailData(), Id('W'));
	air.RunOrderHour();
	EXPECT_EQ(air.GetOrder(), &rebase) << "under way";
	// On the carrier: the mission is over.
	air.GetPath().RemoveAll();
	air.SetLocation(&Province('W'));
	ASSERT_TRUE(air.IsAtBase());
	EXPECT_FALSE(rebase.HourlyUpdate());

	// No ship with room for three wings: no carrier, and the mission ends in its first hour.
	CAir& big = Air({"fighter", "fighter", "fighter"});
	// The first ship still has its three wings and the second now has two, so neither has room for
	// three more: 3 + 3 and 2 + 3 are both above 4.
	EXPECT_EQ(Province('W').FindCarrier(big), nullptr);
	CRebaseToCarrierMission& none = Give<CRebaseToCarrierMission>(big, "rebase_to_carrier", 'W');
	EXPECT_TRUE(none.GetCarrier().IsNull());
	EXPECT_FALSE(none.HourlyUpdate());
}

TEST_F(AirSupportMissions, CarrierProtectionFollowsTheCarrierAndARebaseLeavesTheFleet)
{
	CNavy& fleet = CarrierFleet('W', {0});
	CAir& air = Air({"fighter"}, 'W');
	// The unit is already at W, so it is on its carrier as soon as the order assigns it a ship.
	Give<CRebaseToCarrierMission>(air, "rebase_to_carrier", 'W');
	ASSERT_TRUE(air.IsBasedOnCarrier());
	ASSERT_EQ(air.GetParent(), &fleet);
	// The carrier sails on: carrier protection takes its province and sends the unit there.
	CCarrierProtection& cover = Give<CCarrierProtection>(air, "carrier_protection", 'W');
	// Only the fleet moves. The air unit stays at W, away from its base without having flown
	// anywhere.
	fleet.SetLocation(&Province('X'));
	EXPECT_TRUE(cover.HourlyUpdate());
	EXPECT_EQ(cover.GetTargetProvince(), &Province('X'));
	EXPECT_TRUE(cover.IsReturningToBase());
	ASSERT_TRUE(air.IsMoving());
	EXPECT_EQ(air.GetPath().GetTailData(), Id('X'));
	// The mission's target has moved along with the carrier, so X now counts as the place to be.
	EXPECT_TRUE(cover.IsMissionTarget(&Province('X')));
	air.GetPath().RemoveAll();
	air.SetLocation(&Province('X'));
	EXPECT_TRUE(cover.HourlyUpdate());
	EXPECT_FALSE(cover.IsReturningToBase()) << "back with the carrier";

	// A rebase to an air base leaves the fleet in its first hour and takes the new base.
	Province('b').GetAirBase()->SetMax(CFixedPoint(1));
	// The unit sets off when the order is given, but it stays below the fleet until the first hour
	// runs, and only then changes its base.
	CRebaseAirOrder& rebase = Give<CRebaseAirOrder>(air, "rebase_air", 'b');
	EXPECT_TRUE(air.IsMoving()) << "it set off at once";
	EXPECT_TRUE(rebase.HourlyUpdate());
	EXPECT_EQ(air.GetParent(), nullptr);
	EXPECT_EQ(air.GetUnitBase(), Province('b').GetAirBaseUnits());
	air.GetPath().RemoveAll();
	air.SetLocation(&Province('b'));
	EXPECT_FALSE(rebase.HourlyUpdate()) << "arrived";
}

TEST_F(AirSupportMissions, AReserveSendsTheMissingWingsItHasAsANewUnitThatJoins)
{
	// Comes first, since a message posted before the types are loaded and the player is set would
	// not be found in the list.
	RecordMessages();
	// The reserve at a holds two fighters; the unit based there wants two fighters and a
	// bomber and has one fighter.
	CAir& reserve = BasedAir({"fighter", "fighter"});
	reserve.SetName(CString("Reserve Group"));
	Give<CAirReserveOrder>(reserve, "air_reserve", 'a');
	CAir& lacking = BasedAir({"fighter"});
	lacking.SetName(CString("Front Group"));
	CAirPatrol& patrol = Give<CAirPatrol>(lacking, "air_superiority", 'a');
	// Reading replaces the wanted counts. The unit has one fighter, so 2 - 1 = 1 fighter and 1 - 0
	// = 1 bomber are missing.
	DefsTest::ReadFields(patrol, "fighter = 2.000 bomber = 1.000 }");

	// The reserve works once a day. It goes through the units in its base's list, so both were
	// made with BasedAir.
	reserve.GetOrder()->DailyUpdate();
	ASSERT_EQ(reserve.GetSubUnitCount(), 1) << "one fighter only: the reserve has no bomber";
	EXPECT_TRUE(lacking.IsBeingJoined());
	CUnit* sent = nullptr;
	// The new unit is the one in the base's list that is neither of the two known ones.
	for (CUnit* unit : m_pBase->GetUnits())
		if (unit != &reserve && unit != &lacking)
			sent = unit;
	ASSERT_NE(sent, nullptr) << "the new unit waits at the reserve's base";
	// Noted at once, before the remaining checks, so that it is removed even if one of them ends
	// the test.
	m_GameUnits.push_back(sent);
	EXPECT_EQ(sent->GetOwner(), reserve.GetOwner()) << "the reserve's owner gives the wings";
	EXPECT_EQ(sent->GetLocationProvince(), &Province('a'));
	ASSERT_EQ(sent->GetSubUnitCount(), 1);
	EXPECT_EQ(sent->GetHeadData()->GetDefinition().GetIndex(), Index("fighter"));
	auto* join = dynamic_cast<CJoinAirOrder*>(sent->GetOrder());
	ASSERT_NE(join, nullptr);
	EXPECT_EQ(join->GetUnitToJoin(), &lacking);
	ASSERT_EQ(MessageTypes(), std::vector<std::string>{"REINFORCE_AIR"});
	const CMessage& message = *m_Idler.GetMessageLog().front();
	EXPECT_EQ(Value(message, "RESERVE"), "Reserve Group");
	EXPECT_EQ(Value(message, "TARGET"), "Front Group");
	EXPECT_EQ(Value(message, "NUM"), "2") << "the reserve's wanted composition";

	// A unit that a join is under way towards is not reinforced again.
	reserve.GetOrder()->DailyUpdate();
	// One fighter and the bomber are still on the wanted list, but the mark on the unit holds the
	// reserve back until the join is over.
	EXPECT_EQ(reserve.GetSubUnitCount(), 1);

	// In one province the new unit is merged into the lacking one and leaves the game.
	sent->RunOrderHour();
	// The one fighter it had and the one that was sent.
	EXPECT_EQ(lacking.GetSubUnitCount(), 2);
	EXPECT_EQ(sent->GetSubUnitCount(), 0);
	// The merged unit is only put on the list of units to delete. The pointer is still good here,
	// and the fixture deletes the unit at the end.
	const auto& pending = GetCurrentGameState()->GetPendingDeletions();
	EXPECT_NE(std::find(pending.begin(), pending.end(), sent->GetId()), pending.end());
	EXPECT_FALSE(lacking.IsBeingJoined()) << "the join order is over";
}

TEST_F(AirSupportMissions, AJoinFollowsItsTargetToTheBaseItRebasesTo)
{
	CAir& target = Air({"fighter"});
	// The rebase needs a base to go to, and at the start b has only an entry with a maximum of 0.
	Province('b').GetAirBase()->SetMax(CFixedPoint(1));
	Give<CRebaseAirOrder>(target, "rebase_air", 'b');
	CAir& joiner = Air({"fighter"}, 'c');
	// The order names a, where the target stands now. The join looks at the target's own rebase
	// and heads for b.
	joiner.SetOrder(new CJoinAirOrder(&joiner, &Province('a'), &target));
	auto* join = dynamic_cast<CJoinAirOrder*>(joiner.GetOrder());
	ASSERT_NE(join, nullptr);
	EXPECT_EQ(join->GetTargetProvince(), &Province('b'));
	ASSERT_TRUE(joiner.IsMoving());
	EXPECT_EQ(joiner.GetPath().GetTailData(), Id('b'));
	// The save keeps the unit to join but not its mark: a loaded join marks it again in
	// its first hour.
	const std::string written = DefsTest::WrittenFields(*join);
	// Dropping the order also takes the mark off the target, so the loaded order has to set it
	// again itself.
	joiner.SetOrder(nullptr);
	ASSERT_FALSE(target.IsBeingJoined());
	auto* loaded = new CJoinAirOrder(&joiner, nullptr);
	DefsTest::ReadFields(*loaded, written + "}");
	joiner.RestoreOrder(loaded);
	// An order's hour ends at once for a unit without a base, so the base is set before the loaded
	// order runs.
	joiner.SetBase(m_pBase.get());
	EXPECT_TRUE(loaded->HourlyUpdate());
	EXPECT_TRUE(target.IsBeingJoined());
	join = loaded;
	// The target gone: the join ends.
	target.SetOrder(nullptr);
	// The unit lets its sub-unit go without deleting it.
	std::unique_ptr<CSubUnit> removed(target.GetHeadData());
	// The wing belongs to the pointer above from here on, and the target is left as a unit without
	// wings.
	target.RemoveSubUnit(removed.get());
	EXPECT_FALSE(join->HourlyUpdate()) << "an empty unit cannot be joined";
}

// Paradrop and supply transport -------------------------------------------------------------------

TEST_F(AirSupportMissions, AParadropWaitsForOrganisedTroopsAndDropsThemOverItsTarget)
{
	// The limits are set here, so that the shares in the cases can be set against a known 0.5.
	UnitTestKit::CMilitaryDefines defines({{CDefines::PARATROOP_MISSION_ORG_REQ, "0.5"},
	                                       {CDefines::PARATROOP_MISSION_DELAY, "24"},
	                                       {CDefines::UNIT_ATTACK_DELAY, "12"}});
	CAir& air = Air({"transport"});
	CArmy& troops = Division('a');
	air.LoadUnit(&troops);
	struct SCase
	{
		const char* name;
		char target;
		int organisationPercent;
		int attackDelayHours;
		bool takesOff;
	};
	// The first two cases stand on either side of the organisation limit: 0.4 waits and 0.5 is
	// enough. The last two have full organisation and the same delay, so the only difference is
	// whose ground the target is.
	const SCase cases[] = {
	    {"40% organisation", 'c', 40, 0, false},
	    {"50% organisation", 'c', 50, 0, true},
	    {"an enemy target and an attack delay", 'c', 100, 5, false},
	    {"a friendly target ignores the delay", 'b', 100, 5, true},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		// Percent to thousandths: 40 x 10 = 400, a share of 0.400 of the brigade's maximum.
		for (CSubUnit* brigade : troops)
			brigade->SetOrganisation(brigade->GetMaxOrganisation() * CFixedPoint::FromRaw(c.organisationPercent * 10));
		troops.SetAttackDelayHours(CFixedPoint(c.attackDelayHours));
		// Ends the flight begun by the case before, which would otherwise make the next one look
		// as if it had taken off.
		air.CancelMovement(false);
		CParadropMission& drop = Give<CParadropMission>(air, "paradrop_mission", c.target);
		EXPECT_EQ(air.IsMoving(), c.takesOff);
		// A mission that may not take off yet is not over. It stays and asks again each hour.
		EXPECT_TRUE(drop.HourlyUpdate());
		EXPECT_EQ(air.IsMoving(), c.takesOff) << "the next hour too";
	}
	// Over the enemy target: the troops are dropped as paratroops and the unit turns home.
	air.CancelMovement(false);
	// Given anew because the last case was aimed at b.
	CParadropMission& drop = Give<CParadropMission>(air, "paradrop_mission", 'c');
	air.GetPath().RemoveAll();
	air.SetLocation(&Province('c'));
	// Over enemy ground the delay left from the last case would count against the drop.
	troops.SetAttackDelayHours(CFixedPoint());
	EXPECT_TRUE(drop.HourlyUpdate());
	EXPECT_FALSE(air.HasTransportedUnits());
	EXPECT_FALSE(troops.IsCarriedByAir());
	EXPECT_TRUE(troops.WasParadropped());
	EXPECT_GE(troops.GetAttackDelay(), 12) << "the paratroops' delay";
	EXPECT_TRUE(drop.IsReturningToBase());
	// Home with nothing aboard: over.
	air.GetPath().RemoveAll();
	air.SetLocation(&Province('a'));
	// The mission lasts until the empty aircraft are home, so the drop itself does not end it.
	EXPECT_FALSE(drop.HourlyUpdate());
}

TEST_F(AirSupportMissions, ASupplyTransportLoadsWhatItsTargetLacksAndUnloadsThere)
{
	UnitTestKit::CMilitaryDefines defines({{CDefines::AIR_SUPPLY_FACTOR, "0.5"}});
	CAir& air = Air({"transport"});
	CTransportSuppliesOrder& supply = Give<CTransportSuppliesOrder>(air, "transport_supplies_mission", 'b');
	supply.SetTime(CAirOrder::TIME_ANY);
	// a comes before b in the area. Were the shortage ignored, the first choice below would be a.
	for (char province : {'a', 'b'})
		supply.AddTargetProvince(&Province(province));
	// b draws 30 supplies it does not get; the base at a holds 12; capacity 40 x 0.5 = 20.
	Province('b').GetDrawnPool().Set(0, CFixedPoint(30));
	Province('a').GetPool().Set(0, CFixedPoint(12));
	Province('a').GetPool().Set(1, CFixedPoint(50));
	// Starts from nothing, so that what is drawn afterwards is the load planned by this mission
	// alone.
	Province('a').GetDrawnPool().Clear();
	EXPECT_EQ(supply.PickTarget(), &Province('b')) << "the province with a shortage";
	supply.SetCurrentTarget(&Province('b'));
	ASSERT_TRUE(air.IsAtBase());
	// Given with no area, it was sent home at its start: this hour loads and clears the
	// return flag, the next one flies.
	EXPECT_TRUE(supply.HourlyUpdate());
	// b lacks 30 and the unit can carry 20, so 20 are planned. The base has only 12, and 12 are
	// loaded.
	EXPECT_EQ(supply.GetSupplies().GetRaw(), 12000) << "lowered to the base's pool";
	// The base has 50 fuel to give, so it is the target's need that decides, not the supply at
	// hand.
	EXPECT_EQ(supply.GetFuel().GetRaw(), 0) << "no fuel is lacking";
	// The full plan of 20 is entered as drawn, not the 12 that were loaded.
	EXPECT_EQ(Province('a').GetDrawnPool().Get(0).GetRaw(), 20000) << "raised by the planned load";
	EXPECT_EQ(Province('a').GetPool().Get(0).GetRaw(), 0);
	EXPECT_TRUE(supply.HourlyUpdate());
	EXPECT_EQ(Province('a').GetDrawnPool().Get(0).GetRaw(), 20000) << "what is loaded is not drawn again";
	ASSERT_TRUE(air.IsMoving()) << "loaded: it flies out";
	EXPECT_EQ(air.GetPath().GetTailData(), Id('b'));
	// Unloaded on its first hour in the target.
	air.GetPath().RemoveAll();
	air.SetLocation(&Province('b'));
	// Measured as a difference, since only what the unit brings is of interest and not what b held
	// before.
	const CFixedPoint before = Province('b').GetPool().Get(0);
	supply.HourlyUpdate();
	EXPECT_EQ((Province('b').GetPool().Get(0) - before).GetRaw(), 12000);
	EXPECT_EQ(supply.GetSupplies().GetRaw(), 0);

	// No shortage anywhere: the first acceptable province, and the unit waits at base
	// with its target set and nothing loaded.
	Province('b').GetDrawnPool().Clear();
	// Without a shortage both provinces are equal, and the first in the area is taken.
	EXPECT_EQ(supply.PickTarget(), &Province('a'));
	air.GetPath().RemoveAll();
	air.SetLocation(&Province('a'));
	supply.SetCurrentTarget(&Province('b'));
	// Having nothing to load does not end the mission. It stays at its base and looks again in the
	// next hour.
	EXPECT_TRUE(supply.HourlyUpdate());
	EXPECT_EQ(supply.GetCurrentTarget(), &Province('b'));
	EXPECT_EQ(supply.GetSupplies().GetRaw(), 0);
	EXPECT_FALSE(air.IsMoving());
}

// Nuclear strike ---------------------------------------------------------------------------------

TEST_F(AirSupportMissions, TheStockArmsTheStrikeAndACancelledStrikeGivesTheBombBack)
{
	CCountry& germany = *TagOf('G').GetCountry();
	CAir& air = Air({"bomber"});
	// Adds the difference to whatever the country starts with, so the stock is exactly 0.999.
	germany.AddNukes(CFixedPoint::FromRaw(999) - germany.GetNukes());
	CNukeMission& unarmed = Give<CNukeMission>(air, "nuke_mission", 'c');
	EXPECT_FALSE(unarmed.IsNuclear()) << "0.999 is no bomb";
	EXPECT_EQ(germany.GetNukes().GetRaw(), 999);
	// Without a bomb the mission is given all the same, but it ends in its first hour.
	EXPECT_FALSE(unarmed.HourlyUpdate());

	// This thousandth makes the stock one whole bomb.
	germany.AddNukes(CFixedPoint::FromRaw(1));
	CNukeMission& armed = Give<CNukeMission>(air, "nuke_mission", 'c');
	EXPECT_TRUE(armed.IsNuclear());
	// The bomb leaves the stock when the order is given and not when it strikes. Until then the
	// mission carries it, so it must come back if the strike does not happen.
	EXPECT_EQ(germany.GetNukes().GetRaw(), 0);
	EXPECT_TRUE(air.IsMoving()) << "it flies to the target";
	EXPECT_TRUE(armed.HourlyUpdate());
	// Cancelled before the strike: the bomb goes back.
	air.SetOrder(nullptr);
	EXPECT_EQ(germany.GetNukes().GetRaw(), 1000);

	// The target changes hands to a country that is no enemy: the mission ends, the bomb
	// goes back.
	CNukeMission& again = Give<CNukeMission>(air, "nuke_mission", 'c');
	EXPECT_EQ(germany.GetNukes().GetRaw(), 0);
	Control('c', 'G');
	// The hour only says that the mission is finished. The bomb is still with it at this point.
	EXPECT_FALSE(again.HourlyUpdate());
	// Run through the unit, the finished order is taken off it, and this returns the bomb. The
	// reference again must not be used any more.
	air.RunOrderHour();
	EXPECT_EQ(germany.GetNukes().GetRaw(), 1000);
}

TEST_F(AirSupportMissions, TheStrikeWeighsCoresAndTheCapital)
{
	CCountry& france = *TagOf('F').GetCountry();
	const CModifierDefinition* ic = CModifierDefinition::FindByKeyword(GetOrAddKeywordId("ic"));
	ASSERT_NE(ic, nullptr);
	// Half a point of industry, small enough to be told apart from the base weight of 1.000. As
	// long as c is not a core it adds nothing.
	Province('c').GetLocalModifier().AddValue(CFixedPoint::FromRaw(500), ic);
	EXPECT_EQ(CNukeMission::GetStrikeWeight(Province('c'), france).GetRaw(), 1000) << "not a core";
	Province('c').AddCore(TagOf('F'));
	// On a core the industry is added to the base weight: 1000 + 500.
	EXPECT_EQ(CNukeMission::GetStrikeWeight(Province('c'), france).GetRaw(), 1500);
	france.SetActingCapital(Id('c'));
	EXPECT_EQ(CNukeMission::GetStrikeWeight(Province('c'), france).GetRaw(), 3000) << "(1000 + 500) x 2";
}

TEST_F(AirSupportMissions, TheStrikeWrecksTheProvinceAndLeavesNoArmyAboveAThird)
{
	UnitTestKit::CMilitaryDefines defines({{CDefines::UNIT_ATTACK_DELAY, "12"}});
	{
		// NUKE_UNITY_IMPACT 4.000, the other country values 0.
		std::string values;
		// The group is read as a list in which the position names the value, so one number is
		// written for each position up to the end of the group.
		for (int position = 0; position < CDefines::GetGroupSize(CDefines::GROUP_COUNTRY); ++position)
			values += position == CDefines::NUKE_UNITY_IMPACT ? "4 " : "0 ";
		CMemorySource source("country = { " + values + "}", false);
		CDefines::GetInstance()->ReadBlock(source.Reader());
	}
	RecordMessages();
	CCountry& germany = *TagOf('G').GetCountry();
	CCountry& france = *TagOf('F').GetCountry();
	// Both capitals are placed at a, so that c does not count double.
	germany.SetActingCapital(Id('a'));
	france.SetActingCapital(Id('a'));
	Province('c').AddCore(TagOf('F'));
	Province('c').GetAirBase()->SetMax(CFixedPoint(2));
	Province('c').GetAirBase()->SetCurrent(CFixedPoint(2));
	Province('c').GetPool().Set(0, CFixedPoint(40));
	// Brought to exactly 50, which leaves room for the whole loss of unity.
	france.AddNationalUnity(CFixedPoint(50) - france.GetNationalUnity());
	const CFixedPoint unityBefore = france.GetNationalUnity();
	// Armies at c, a French air unit at its base there and one passing over.
	CArmy& first = Division('c', 'F');
	// A German division in the same province: the strike makes no difference between friend and
	// enemy.
	CArmy& second = Division('c', 'G');
	CAir& atBase = Air({"fighter"}, 'c', 'F');
	atBase.JoinBase(Province('c').GetAirBaseUnits());
	CAir& passing = Air({"fighter"}, 'c', 'F');
	// Stands at c but has its base at a, and that is what makes it a unit in flight and not one on
	// the ground.
	passing.JoinBase(Province('a').GetAirBaseUnits());

	CAir& bomber = Air({"bomber"}, 'c');
	// Exactly one bomb, so that an empty stock afterwards means it was used and not returned.
	germany.AddNukes(CFixedPoint(1) - germany.GetNukes());
	CNukeMission& nuke = Give<CNukeMission>(bomber, "nuke_mission", 'c');
	// The bomber is over its target already and must not be on its way anywhere when its hour
	// runs.
	bomber.GetPath().RemoveAll();
	ASSERT_TRUE(nuke.IsNuclear());
	EXPECT_FALSE(nuke.HourlyUpdate()) << "over the target: it strikes and ends";
	EXPECT_FALSE(nuke.IsNuclear());
	EXPECT_EQ(germany.GetNukes().GetRaw(), 0) << "the bomb is spent";

	// A core, not the capital, without industry: weight 1.000.
	const CFixedPoint impact = CFixedPoint(4);
	// Impact 4 x weight 1.000 = 4.000 points of unity.
	EXPECT_EQ((unityBefore - france.GetNationalUnity()).GetRaw(), impact.GetRaw());
	EXPECT_EQ(Province('c').GetAirBase()->GetCurrent().GetRaw(), 0) << "every building wrecked";
	EXPECT_EQ(Province('c').GetPool().Get(0).GetRaw(), 0);
	for (CArmy* army : {&first, &second})
		for (const CSubUnit* brigade : *army)
		{
			// Multiplied out instead of divided, so no rounding enters. Of a brigade's full 3000
			// at most 990 may be left.
			EXPECT_LE(brigade->GetStrength().GetRaw() * 100, brigade->GetMaxStrength().GetRaw() * 33);
			EXPECT_EQ(brigade->GetOrganisation().GetRaw(), 0);
		}
	ASSERT_EQ(atBase.GetSubUnitCount(), 1);
	// The same third for the wing: at most 33.000 of its 100.000.
	EXPECT_LE(atBase.GetHeadData()->GetStrength().GetRaw(), 33000) << "an air unit at its base is hit";
	EXPECT_EQ(passing.GetHeadData()->GetStrength().GetRaw(), 100000) << "one in flight is not";
	EXPECT_EQ(bomber.GetHeadData()->GetStrength().GetRaw(), 100000) << "nor the bomber";

	// The player's country is the striker, so it gets one message, in the striker's wording.
	ASSERT_EQ(MessageTypes(), std::vector<std::string>{"WE_NUKE"});
	const CMessage& message = *m_Idler.GetMessageLog().front();
	EXPECT_EQ(Value(message, "EVIL"), "GER");
	EXPECT_EQ(Value(message, "TARGET"), "FRA");
	EXPECT_EQ(Value(message, "IMPACT"), std::string(CString(impact, 1).GetStdString()));
}

TEST_F(AirSupportMissions, TheStrikeIsReportedToTheVictimTheStrikerAndTheOthers)
{
	struct SCase
	{
		char player;
		const char* type;
	};
	CAir& bomber = Air({"bomber"}, 'c');
	// Italy has no part in the strike and stands for the rest of the world. Each round changes
	// only whose screen the message is for.
	for (const SCase& c : {SCase{'G', "WE_NUKE"}, SCase{'F', "NUKE_ON_US"}, SCase{'I', "NUKE_ON_OTHER"}})
	{
		SCOPED_TRACE(c.type);
		RecordMessages(c.player);
		// The list is not emptied between the rounds, so each one counts from its own start and
		// reads the last entry.
		const size_t before = m_Idler.GetMessageLog().size();
		CNukeMission nuke(&bomber, &Province('c'));
		// Called directly, without an order on the unit, a bomb or an hour, since only the report
		// is under test.
		nuke.Strike(Province('c'));
		ASSERT_EQ(m_Idler.GetMessageLog().size(), before + 1);
		const CMessage& message = *m_Idler.GetMessageLog().back();
		EXPECT_EQ(message.GetType()->GetName().GetStdString(), c.type);
		EXPECT_EQ(Value(message, "PROV"), Province('c').GetSelectableName().GetStdString());
		// The title is that of the government receiving the message, whichever side it is on.
		EXPECT_EQ(Value(message, "TITLE"), TagOf(c.player).GetCountry()->GetGovernmentName().GetStdString());
	}
}
