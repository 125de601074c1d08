// Fleet missions on a small sea built in code: the naval order's save form and its bad
// priority, the repair rule, the way to the nearest port, and the life of the rebase,
// reserve and join-fleet missions.

#include "../../common/logcapture.h"
#include "../../common/memorysource.h"
#include "../../common/tempfolder.h"
#include "../defstesthelpers.h"
#include "../gamestate/testworld.h"
#include "../map/areatesthelpers.h"
#include "../map/maptesthelpers.h"
#include "../modifier_test_helpers.h"

#include "files/keywordtext.h"
#include "map/building.h"
#include "combat/combat.h"
#include "defs/settings.h"
#include "country/convoy.h"
#include "map/map.h"
#include "text/localisedtext.h"
#include "diplomacy/diplomacystatus.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "combat/combatmanager.h"
#include "core/id.h"
#include "core/random.h"
#include "gamestate/currentgamestate.h"
#include "log/logstream.h"
#include "map/provincebuilding.h"
#include "map/unitbaseprovince.h"
#include "messages/message.h"
#include "messages/messagehandler.h"
#include "orders/navalmissions.h"
#include "orders/navalorder.h"
#include "politics/faction.h"
#include "units/subunit.h"
#include "technology/subunitdefinitions.h"
#include "units/unit.h"
#include "../diplomacy/statustesthelpers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace AreaTest;

namespace
{
// Ships of every class; the spotters see a still fleet for sure (20000 / 2 in 10000)
// or by even chance (10000 / 2), a submarine (sub_detection / 2, / 2 again) never but
// for the least chance.
const char* const SHIP_TYPES =
    "cruiser = { type = naval max_strength = 100 range = 100000 }\n"
    "coaster = { type = naval max_strength = 100 range = 0 }\n"
    "battleship = { type = naval capital = yes max_strength = 100 range = 100000 }\n"
    "carrier = { type = naval carrier_size = 2 max_strength = 100 range = 100000 }\n"
    "submarine = { type = naval is_sub = yes max_strength = 100 range = 100000 }\n"
    "transport_ship = { type = naval transport = yes max_strength = 100 range = 100000 }\n"
    "spotter = { type = naval surface_detection = 20000 sub_detection = 4 max_strength = 100 range = 100000 }\n"
    "halfspotter = { type = naval surface_detection = 10000 max_strength = 100 range = 100000 }\n";

void NavalOrderSetRelation(char from, char to, const std::string& flags)
{
	// The sample countries answer to their first letter.
	StatusTest::Replace(*TagOf(from).GetCountry()->GetRelation(TagOf(to).GetIndex()), flags);
}

// Two sea zones W and X between ports: a (German) on W; b (German) and c (Italian) on X.
// Every port has a naval base.
class NavalOrders : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// Orders find units by id through the registry.
		if (!IsIdRegistryInitialised())
			InitIdRegistry(0, 1);
		UseSampleCountries();
		DestroyCurrentGameState();
		ModifierTest::ResetModifierDefinitions();
		CMemorySource buildings("naval_base = { naval_capacity = 1.0 onmap = yes port = yes }\n", false,
		                        "buildings.txt");
		CBuildingDataBase::GetInstance().Load(buildings.Reader());
		MapTest::SMapSpec spec;
		spec.rows = MapRows();
		spec.seaStarts = SeaZones();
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
		PlaceOwners();
		CAreaWorld::Build();
		GetSubUnitDataBase().Clear();
		CMemorySource types(UnitTypes(), false, "units.txt");
		GetSubUnitDataBase().LoadFile(types.Reader(), CString("units.txt"));
		state->SetCurrentDate(CKyvDate("1940.3.4.12"));
		// No faction to begin with (the sample countries have theirs).
		TagOf('G').GetCountry()->SetFaction(nullptr);
		TagOf('I').GetCountry()->SetFaction(nullptr);
		// Germany is played; Italy is the computer's.
		state->SetCountryController(TagOf('G'), 1);
	}
	void TearDown() override
	{
		for (const std::unique_ptr<CUnit>& unit : m_Units)
		{
			unit->JoinBase(nullptr);
			unit->GetOwner().GetCountry()->RemoveUnit(unit.get());
			unit->SetLocation(static_cast<CProvince*>(nullptr));
		}
		m_Units.clear();
		GetSubUnitDataBase().Clear();
		ClearAlliedAreaGroups();
		ClearAccessAreaGroups();
		ClearOwnerAreas();
		DestroyCurrentGameState();
		m_pMap.reset();
		CBuildingDataBase::DestroyInstance();
		ModifierTest::ResetModifierDefinitions();
		UseSampleCountries();
	}

	// The map, its sea zones, who holds what and the unit types: by default two sea zones
	// W and X between ports, a (German) on W, b (German) and c (Italian) on X, every port
	// with a naval base.
	virtual std::vector<std::string> MapRows() const { return {".aaWWXXbb.", ".aaWWXXcc."}; }
	virtual std::vector<int> SeaZones() const { return {MapTest::IdOf('W'), MapTest::IdOf('X')}; }
	virtual void PlaceOwners()
	{
		Port('a', 'W', 'G');
		Port('b', 'X', 'G');
		Port('c', 'X', 'I');
	}
	virtual std::string UnitTypes() const { return SHIP_TYPES; }

	CProvince& Province(char c) const { return *m_pMap->GetProvince(MapTest::IdOf(c)); }
	int Id(char c) const { return MapTest::IdOf(c); }

	void Port(char port, char sea, char owner)
	{
		m_pMap->GetTemplate(Id(port))->SetPortSeaZone(Id(sea));
		CProvince& province = Province(port);
		province.CreatePort(Id(sea));
		province.SetOwner(TagOf(owner));
		province.SetController(TagOf(owner));
		ASSERT_NE(province.GetNavalBase(), nullptr);
		province.GetNavalBase()->SetMax(CFixedPoint(2));
		province.GetNavalBase()->SetCurrent(CFixedPoint(2));
		TagOf(owner).GetCountry()->GetNavalBases().AddTail(Id(port));
	}

	// A fleet of the owner in the province, based in the base's port, with one ship of
	// the type per strength given (each of 100.000 at most).
	CNavy& Fleet(char where, char base, const std::vector<int>& strengths, char owner = 'G',
	             const char* type = "cruiser")
	{
		return Fleet(where, base, std::vector<const char*>(strengths.size(), type), strengths, owner);
	}
	// The same with a type per ship.
	CNavy& Fleet(char where, char base, const std::vector<const char*>& types, const std::vector<int>& strengths,
	             char owner = 'G')
	{
		m_Units.push_back(std::make_unique<CNavy>());
		CNavy& fleet = static_cast<CNavy&>(*m_Units.back());
		fleet.SetOwner(TagOf(owner));
		fleet.AssignNewId();
		// Listed with its country, where the game finds its units by id.
		TagOf(owner).GetCountry()->AddUnit(&fleet);
		for (size_t at = 0; at < strengths.size(); ++at)
		{
			const int strength = strengths[at];
			const CSubUnitDefinition* definition = GetSubUnitDataBase().FindByKey(CString(types[at]));
			EXPECT_NE(definition, nullptr) << types[at];
			std::unique_ptr<CSubUnit> ship = CSubUnit::CreateFor(*definition);
			ship->SetDefinition(*definition);
			ship->SetStrength(CFixedPoint(strength));
			fleet.AddSubUnit(ship.release());
		}
		fleet.RecalculateCombinedDefinition();
		fleet.SetLocation(&Province(where));
		fleet.JoinBase(Province(base).GetNavalBaseUnits());
		fleet.SetStartDate(GetCurrentGameState()->GetCurrentDate());
		return fleet;
	}

	static void AddHours(int hours)
	{
		CKyvDate now = GetCurrentGameState()->GetCurrentDate();
		now.AddHours(hours);
		GetCurrentGameState()->SetCurrentDate(now);
	}
	// The fleet arrives where it was going: it stands at the end of its path.
	void Arrive(CUnit& fleet)
	{
		ASSERT_FALSE(fleet.GetPath().IsEmpty());
		const int last = fleet.GetPath().GetTailData();
		fleet.GetPath().RemoveAll();
		fleet.SetLocation(CProvince::FindById(last));
	}
	std::vector<int> PathOf(const CUnit& unit) const
	{
		return std::vector<int>(unit.GetPath().begin(), unit.GetPath().end());
	}
	std::vector<int> Ids(const char* letters) const
	{
		std::vector<int> ids;
		for (const char* c = letters; *c; ++c)
			ids.push_back(Id(*c));
		return ids;
	}
	static COrder* Give(CUnit& unit, const char* type, int province)
	{
		SOrderSettings settings;
		settings.m_StartDate = GetCurrentGameState()->GetCurrentDate();
		settings.m_EndDate = settings.m_StartDate;
		COrder* order = CreateCommandedOrder(&unit, GetOrAddKeywordId(type), province, settings);
		unit.SetOrder(order);
		return order;
	}

	CTempFolder m_Folder{"naval-orders"};
	std::unique_ptr<CMap> m_pMap;
	std::vector<std::unique_ptr<CUnit>> m_Units;
};
}  // namespace

TEST_F(NavalOrders, TheFactoryMakesTheNavalMissions)
{
	CNavy& fleet = Fleet('W', 'a', {100});
	auto make = [&](const char* type) { return std::unique_ptr<COrder>(CreateOrder(&fleet, GetOrAddKeywordId(type), Id('b'))); };
	EXPECT_NE(dynamic_cast<CRebaseOrder*>(make("rebase").get()), nullptr);
	EXPECT_NE(dynamic_cast<CReserveOrder*>(make("reserves").get()), nullptr);
	EXPECT_NE(dynamic_cast<CJoinFleetOrder*>(make("join_fleet").get()), nullptr);
	for (const char* type : {"rebase", "reserves", "join_fleet"})
	{
		SCOPED_TRACE(type);
		std::unique_ptr<COrder> order = make(type);
		EXPECT_TRUE(order->IsNavalOrder());
		EXPECT_FALSE(order->IsActiveMission());
		EXPECT_TRUE(order->GetDescription().IsEmpty());
		EXPECT_EQ(order->GetOrderType(), GetOrAddKeywordId(type));
	}
	// The kind's name, " :", the target's name.
	std::unique_ptr<COrder> rebase = make("rebase");
	EXPECT_EQ(rebase->GetShortDescription(), rebase->GetName() + " :" + Province('b').GetSelectableName());
}

TEST_F(NavalOrders, TheSaveFormKeepsPriorityReturnFlagAndCountsOnce)
{
	CNavy& fleet = Fleet('W', 'a', {100});
	CReserveOrder order(&fleet, &Province('a'));
	order.SetPriority(3);
	order.SetCounts(2, 5, 7);
	order.ReturnToBase();
	const std::string written = DefsTest::WrittenFields(order);
	auto count = [&](const std::string& key) {
		int found = 0;
		for (size_t at = written.find(key + "="); at != std::string::npos; at = written.find(key + "=", at + 1))
			++found;
		return found;
	};
	EXPECT_EQ(count("priority"), 1) << written;
	EXPECT_EQ(count("return_to_base"), 1);
	EXPECT_LT(written.find("stop"), written.find("capital"));
	EXPECT_LT(written.find("capital"), written.find("sub_unit"));
	EXPECT_LT(written.find("sub_unit"), written.find("other"));

	CReserveOrder back(&fleet, nullptr);
	DefsTest::ReadFields(back, written + "}");
	EXPECT_EQ(back.GetPriority(), 3);
	EXPECT_TRUE(back.IsReturningToBase()) << "a fleet saved on its way home is still on its way home";
	EXPECT_EQ(back.GetCapitalCount(), 2);
	EXPECT_EQ(back.GetSubUnitCount(), 5);
	EXPECT_EQ(back.GetOtherCount(), 7);
	EXPECT_EQ(back.GetTargetProvince(), &Province('a'));
	EXPECT_EQ(DefsTest::WrittenFields(back), written);
}

TEST_F(NavalOrders, APriorityOutsideZeroToThreeIsLoggedAndDropped)
{
	CNavy& fleet = Fleet('W', 'a', {100});
	for (const char* bad : {"4", "-1"})
	{
		SCOPED_TRACE(bad);
		CCapturedLog log;
		CRebaseOrder order(&fleet, nullptr);
		order.SetPriority(2);
		CMemorySource source(std::string("priority = ") + bad + "\ntime = 5\n}", false, "fleet.sav");
		order.ReadBlock(source.Reader());
		EXPECT_EQ(order.GetPriority(), 2);
		EXPECT_EQ(order.GetTime(), 5) << "reading goes on";
		EXPECT_EQ(log.Count(LOG_ERROR, std::string("Naval order priority ") + bad + " out of range in fleet.sav:1"),
		          1);
	}
}

TEST_F(NavalOrders, RepairIsNeededWhenDamagedShipsAreAtLeastAsManyAsSoundOnes)
{
	struct SCase
	{
		const char* name;
		char owner;
		int stance;
		std::vector<int> strengths;
		bool needs;
	};
	const std::vector<SCase> cases = {
	    {"aggressive, two of four at 55% loss", 'G', COrder::STANCE_AGGRESSIVE, {45, 45, 100, 100}, true},
	    {"aggressive, one of four at 55% loss", 'G', COrder::STANCE_AGGRESSIVE, {45, 100, 100, 100}, false},
	    {"aggressive, exactly half lost is sound", 'G', COrder::STANCE_AGGRESSIVE, {50, 50, 100}, false},
	    {"defensive, a quarter and a bit lost", 'G', COrder::STANCE_DEFENSIVE, {74, 100}, true},
	    {"defensive, a quarter lost is sound", 'G', COrder::STANCE_DEFENSIVE, {75, 100}, false},
	    {"passive, 11% lost", 'G', COrder::STANCE_PASSIVE, {89, 100}, true},
	    {"passive, 10% lost is sound", 'G', COrder::STANCE_PASSIVE, {90, 100}, false},
	    {"a fleet without ships", 'G', COrder::STANCE_DEFENSIVE, {}, true},
	    {"a computer's fleet never", 'I', COrder::STANCE_AGGRESSIVE, {10, 10, 10}, false},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		CNavy& fleet = Fleet('X', c.owner == 'G' ? 'b' : 'c', c.strengths, c.owner);
		CReserveOrder order(&fleet, &Province('b'));
		order.SetStance(c.stance);
		EXPECT_EQ(order.NeedsRepair(), c.needs);
	}
}

TEST_F(NavalOrders, AFleetAtSeaSailsToTheNearestBaseOfItsCountryOrFaction)
{
	// From W the German base a is nearest; b lies beyond X.
	CNavy& fleet = Fleet('W', 'b', {100});
	CReserveOrder order(&fleet, &Province('b'));
	order.GoToNearestPort();
	EXPECT_EQ(PathOf(fleet), Ids("a"));

	// In X the German b beats a.
	fleet.GetPath().RemoveAll();
	fleet.SetLocation(&Province('X'));
	order.GoToNearestPort();
	EXPECT_EQ(PathOf(fleet), Ids("b"));

	// A moving fleet, or one standing in a port, is left alone.
	fleet.GetPath().RemoveAll();
	fleet.SetLocation(&Province('a'));
	order.GoToNearestPort();
	EXPECT_TRUE(fleet.GetPath().IsEmpty());

	// An Italian fleet in W without a faction knows only its own c; in a faction with
	// Germany it takes a, the nearest of every member's bases.
	CNavy& italian = Fleet('W', 'c', {100}, 'I');
	CReserveOrder italianOrder(&italian, &Province('c'));
	italianOrder.GoToNearestPort();
	EXPECT_EQ(PathOf(italian), Ids("Xc"));
	italian.GetPath().RemoveAll();
	CFaction faction(CString("axis"));
	faction.AddMember(TagOf('I'));
	faction.AddMember(TagOf('G'));
	TagOf('I').GetCountry()->SetFaction(&faction);
	// Italy may use German ports.
	NavalOrderSetRelation('I', 'G', "military_access = yes");
	CAreaWorld::Build();
	ASSERT_TRUE(italian.CanEnterProvince(&Province('a')));
	italianOrder.GoToNearestPort();
	TagOf('I').GetCountry()->SetFaction(nullptr);
	EXPECT_EQ(PathOf(italian), Ids("a"));
}

TEST_F(NavalOrders, ARebaseTakesTheNewBaseAtOnceAndEndsOnArrival)
{
	CNavy& fleet = Fleet('a', 'a', {100}, 'G', "coaster");
	// Out of range is allowed for a rebase; the port must have a naval base and a friend
	// holding it.
	CRebaseOrder probe(&fleet, &Province('b'));
	EXPECT_TRUE(probe.IsTargetInRange());
	EXPECT_TRUE(probe.IsTargetValid());
	CRebaseOrder toItaly(&fleet, &Province('c'));
	EXPECT_FALSE(toItaly.IsTargetValid()) << "Italy is no friend of Germany";
	Province('b').GetNavalBase()->SetCurrent(CFixedPoint());
	EXPECT_FALSE(probe.IsTargetValid()) << "a port whose naval base is at level 0";
	Province('b').GetNavalBase()->SetCurrent(CFixedPoint(2));

	COrder* order = Give(fleet, "rebase", Id('b'));
	EXPECT_EQ(PathOf(fleet), Ids("WXb")) << "the plain route from the start";
	AddHours(1);
	EXPECT_TRUE(order->HourlyUpdate());
	EXPECT_EQ(fleet.GetUnitBase(), Province('b').GetNavalBaseUnits()) << "the new base is taken at once";
	EXPECT_TRUE(Province('b').GetNavalBaseUnits()->GetUnits().Contains(&fleet));
	EXPECT_FALSE(Province('a').GetNavalBaseUnits()->GetUnits().Contains(&fleet));
	Arrive(fleet);
	EXPECT_FALSE(order->HourlyUpdate()) << "standing in the target ends the rebase";

	// A fleet whose path was stopped after the start ends its rebase too; one without a
	// base ends at once.
	CNavy& other = Fleet('a', 'a', {100});
	COrder* stopped = Give(other, "rebase", Id('b'));
	other.GetPath().RemoveAll();
	AddHours(1);
	EXPECT_FALSE(stopped->HourlyUpdate());
	CNavy& baseless = Fleet('a', 'a', {100});
	COrder* lost = Give(baseless, "rebase", Id('b'));
	baseless.JoinBase(nullptr);
	EXPECT_FALSE(lost->HourlyUpdate());
}

TEST_F(NavalOrders, AReserveWaitsInItsOwnPortAndEndsWhenTheFleetMoves)
{
	// Out of range or in a foreign port: refused.
	CNavy& coaster = Fleet('a', 'a', {100}, 'G', "coaster");
	EXPECT_FALSE(CReserveOrder(&coaster, &Province('b')).IsTargetValid()) << "out of range";
	CNavy& fleet = Fleet('W', 'a', {100});
	EXPECT_FALSE(CReserveOrder(&fleet, &Province('c')).IsTargetValid()) << "an Italian port";
	EXPECT_TRUE(CReserveOrder(&fleet, &Province('b')).IsTargetValid());

	// From W to the reserve at b: the base moves to b, and the fleet goes home there.
	COrder* order = Give(fleet, "reserves", Id('b'));
	EXPECT_EQ(fleet.GetUnitBase(), Province('b').GetNavalBaseUnits());
	EXPECT_TRUE(order->IsReturningToBase());
	EXPECT_EQ(PathOf(fleet), Ids("Xb"));
	EXPECT_TRUE(order->HourlyUpdate()) << "on the way home";
	Arrive(fleet);
	EXPECT_TRUE(order->HourlyUpdate()) << "standing still in the port";
	EXPECT_FALSE(order->IsReturningToBase()) << "arriving clears the return flag";
	EXPECT_TRUE(order->HourlyUpdate());

	// Moving with the flag clear ends the reserve.
	fleet.GetPath().AddTail(Id('X'));
	EXPECT_FALSE(order->HourlyUpdate());
}

TEST_F(NavalOrders, AJoiningFleetFollowsItsFleetAndMergesWhereBothStand)
{
	CNavy& flagship = Fleet('b', 'b', {100});
	CNavy& joiner = Fleet('a', 'a', {100, 80});
	{
		CJoinFleetOrder marked(&joiner, nullptr, &flagship);
		EXPECT_TRUE(flagship.IsBeingJoined());
	}
	EXPECT_FALSE(flagship.IsBeingJoined()) << "the order unmarks the fleet when it goes";

	// Made by the factory, the order takes its target identity at the start.
	SOrderSettings settings;
	settings.m_Target = flagship.GetId();
	settings.m_StartDate = GetCurrentGameState()->GetCurrentDate();
	COrder* order = CreateCommandedOrder(&joiner, GetOrAddKeywordId("join_fleet"), 0, settings);
	joiner.SetOrder(order);
	auto* join = dynamic_cast<CJoinFleetOrder*>(order);
	ASSERT_NE(join, nullptr);
	EXPECT_EQ(join->GetFleetToJoin(), flagship.GetId());
	EXPECT_EQ(order->GetTargetProvince(), &Province('b'));
	EXPECT_EQ(PathOf(joiner), Ids("WXb"));
	EXPECT_FALSE(order->GetShortDescription().IsEmpty());

	// The flagship sails on to X: the daily step heads there; a path that ends there
	// already is kept as it is.
	flagship.SetLocation(&Province('X'));
	joiner.GetPath().RemoveAll();
	joiner.SetLocation(&Province('W'));
	joiner.GetPath().AddTail(Id('a'));
	joiner.GetPath().AddTail(Id('X'));
	order->DailyUpdate();
	EXPECT_EQ(PathOf(joiner), Ids("aX")) << "no new search while the path ends at the flagship";
	joiner.GetPath().RemoveAll();
	order->DailyUpdate();
	EXPECT_EQ(PathOf(joiner), Ids("X"));
	EXPECT_TRUE(order->HourlyUpdate()) << "apart: the order goes on";

	// Together: the flagship takes the ships, the joiner is queued for deletion.
	Arrive(joiner);
	EXPECT_FALSE(order->HourlyUpdate());
	EXPECT_EQ(flagship.GetSubUnitCount(), 3);
	EXPECT_TRUE(joiner.HasNoSubUnits());
	const auto& pending = GetCurrentGameState()->GetPendingDeletions();
	EXPECT_NE(std::find(pending.begin(), pending.end(), joiner.GetId()), pending.end());
}

TEST_F(NavalOrders, AJoinFleetOrderWhoseFleetIsGoneSendsItsFleetHome)
{
	CNavy& joiner = Fleet('X', 'a', {100});
	CJoinFleetOrder order(&joiner, &Province('b'));
	DefsTest::ReadFields(order, "join_fleet = { id = 999 type = 41 } }");
	EXPECT_EQ(order.GetFleetToJoin(), CID(41, 999));
	EXPECT_TRUE(order.GetShortDescription().IsEmpty());
	EXPECT_FALSE(order.HourlyUpdate());
	EXPECT_TRUE(order.IsReturningToBase());
	EXPECT_EQ(PathOf(joiner), Ids("Wa"));
	// Back in its base's province with the flag set: the flag goes and the order ends.
	Arrive(joiner);
	EXPECT_FALSE(order.HourlyUpdate());
	EXPECT_FALSE(order.IsReturningToBase());
}

namespace
{
// The engagement test of two fleets in W, Germany (played) against Italy (the
// computer's), at war.
class NavalEngagement : public NavalOrders
{
protected:
	void SetUp() override
	{
		NavalOrders::SetUp();
		NavalOrderSetRelation('G', 'I', "war = yes");
		NavalOrderSetRelation('I', 'G', "war = yes");
		CProvince::SetFogOfWar(true);
		SetGameRandomSeed(17);
		SeedGameRandom();
	}
	void TearDown() override
	{
		CProvince::SetFogOfWar(true);
		NavalOrders::TearDown();
	}
	static void Order(CUnit& fleet, const char* type, int stance = COrder::STANCE_DEFENSIVE)
	{
		COrder* order = CreateOrder(&fleet, GetOrAddKeywordId(type), 0);
		order->SetStance(stance);
		fleet.RestoreOrder(order);
	}
	// How many of the tries engage.
	static int Engagements(const CUnit& fleet, const CUnit& other, int tries)
	{
		int engaged = 0;
		for (int i = 0; i < tries; ++i)
			engaged += CCombatManager::WillEngage(fleet, other) ? 1 : 0;
		return engaged;
	}
};
}  // namespace

TEST_F(NavalEngagement, ShipsPauseOrdersAndClassesDecideBeforeTheRoll)
{
	struct SCase
	{
		const char* name;
		char owner;
		std::vector<const char*> own;
		const char* order;
		int stance;
		int pause;
		std::vector<const char*> other;
		bool engages;
	};
	const std::vector<SCase> cases = {
	    {"a spotter finds a fleet standing still", 'G', {"spotter"}, "none", 1, 0, {"cruiser"}, true},
	    {"nothing to find", 'G', {"spotter"}, "none", 1, 0, {}, false},
	    {"no ships to look with", 'G', {}, "none", 1, 0, {"cruiser"}, false},
	    {"the pause after a combat", 'G', {"spotter"}, "none", 1, 5, {"cruiser"}, false},
	    {"a convoy raider seeks no fleet", 'G', {"spotter"}, "convoy_raid", 0, 0, {"cruiser"}, false},
	    {"a player's fleet on a rebase does", 'G', {"spotter"}, "rebase", 1, 0, {"cruiser"}, true},
	    {"the computer's fleet on a rebase does not", 'I', {"spotter"}, "rebase", 1, 0, {"cruiser"}, false},
	    {"nor without an order", 'I', {"spotter"}, "none", 1, 0, {"cruiser"}, false},
	    {"the computer's reserve does", 'I', {"spotter"}, "reserves", 1, 0, {"cruiser"}, true},
	    {"three submarines against two other ships", 'G', {"submarine", "submarine", "submarine", "spotter"}, "none", 1,
	     0, {"cruiser", "cruiser"}, false},
	    {"six submarines against two other ships", 'G',
	     {"submarine", "submarine", "submarine", "submarine", "submarine", "submarine", "spotter"}, "none", 1, 0,
	     {"cruiser", "cruiser"}, true},
	    {"a cautious patrol of one capital ship shuns two carriers", 'G', {"battleship", "spotter"}, "patrol", 1, 0,
	     {"carrier", "carrier"}, false},
	    {"an aggressive one does not", 'G', {"battleship", "spotter"}, "patrol", 0, 0, {"carrier", "carrier"}, true},
	    {"two capital ships are enough", 'G', {"battleship", "battleship", "spotter"}, "patrol", 1, 0,
	     {"carrier", "carrier"}, true},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		const char enemy = c.owner == 'G' ? 'I' : 'G';
		CNavy& fleet = Fleet('W', c.owner == 'G' ? 'a' : 'c', c.own, std::vector<int>(c.own.size(), 100), c.owner);
		CNavy& other = Fleet('W', enemy == 'G' ? 'a' : 'c', c.other, std::vector<int>(c.other.size(), 100), enemy);
		Order(fleet, c.order, c.stance);
		fleet.SetEngagementPause(c.pause);
		EXPECT_EQ(CCombatManager::WillEngage(fleet, other), c.engages);
	}
}

TEST_F(NavalEngagement, TheDetectionRollWeighsMovementTheTrackFlagAndSubmarines)
{
	CNavy& looker = Fleet('W', 'a', {"halfspotter"}, {100});
	CNavy& other = Fleet('W', 'c', {"cruiser"}, {100}, 'I');
	Order(looker, "none");
	// 10000 / 2: an even chance for a fleet standing still.
	const int still = Engagements(looker, other, 400);
	EXPECT_GT(still, 150);
	EXPECT_LT(still, 250);
	// Moving: 10000 / 3.
	other.GetPath().AddTail(Id('X'));
	const int moving = Engagements(looker, other, 400);
	EXPECT_GT(moving, 90);
	EXPECT_LT(moving, 180);
	other.GetPath().RemoveAll();
	// A shadowed fleet doubles the chance: certain.
	other.SetTracked(true);
	EXPECT_EQ(Engagements(looker, other, 50), 50);
	other.SetTracked(false);

	// A submarine is sought with half the sub detection: the least chance, 1 in 10000.
	CNavy& spotter = Fleet('W', 'a', {"spotter"}, {100});
	Order(spotter, "none");
	CNavy& submarine = Fleet('W', 'c', {"submarine"}, {100}, 'I');
	EXPECT_LE(Engagements(spotter, submarine, 400), 1);
	EXPECT_EQ(Engagements(spotter, other, 50), 50) << "the same spotter finds a surface ship for sure";
}

TEST_F(NavalEngagement, AFleetThatIsSeenAnywayIsFoundWithoutARoll)
{
	CNavy& blind = Fleet('W', 'a', {"cruiser"}, {100});
	Order(blind, "none");
	CNavy& other = Fleet('W', 'c', {"cruiser"}, {100}, 'I');
	const int64_t draws = GetGameRandomCount();
	EXPECT_LE(Engagements(blind, other, 100), 1) << "no detection: the least chance";
	EXPECT_EQ(GetGameRandomCount() - draws, 100);

	Province('W').SetIntelLevel(TagOf('G').GetIndex(), 9);
	EXPECT_EQ(Engagements(blind, other, 20), 20) << "full vision of the province";
	Province('W').SetIntelLevel(TagOf('G').GetIndex(), 8);
	CProvince::SetFogOfWar(false);
	EXPECT_EQ(Engagements(blind, other, 20), 20) << "no fog of war";
	CProvince::SetFogOfWar(true);
	CArmy army;
	army.GetPath().AddTail(Id('a'));
	other.GetTransportedUnits().AddTail(&army);
	EXPECT_EQ(Engagements(blind, other, 20), 20) << "a carried army on the move";
	other.GetTransportedUnits().RemoveAll();
	EXPECT_EQ(GetGameRandomCount() - draws, 100) << "none of these drew";
}

TEST_F(NavalEngagement, TheEnemyFleetToAttackIsTheStrongestFoundAtWar)
{
	CNavy& hunter = Fleet('W', 'a', {"spotter", "cruiser"}, {100, 100});
	Order(hunter, "none");
	Fleet('W', 'c', {"cruiser"}, {60}, 'I');
	CNavy& strongest = Fleet('W', 'c', {"cruiser", "cruiser"}, {90, 90}, 'I');
	Fleet('W', 'c', {"cruiser", "cruiser"}, {50, 50}, 'I');
	Fleet('W', 'a', {"cruiser", "cruiser", "cruiser"}, {100, 100, 100}, 'G');
	CReserveOrder order(&hunter, &Province('a'));
	EXPECT_EQ(order.FindEnemyFleet(&Province('W')), &strongest) << "the German fleet is no enemy";
	EXPECT_EQ(order.FindEnemyFleet(&Province('X')), nullptr) << "nobody in X";
	EXPECT_EQ(order.FindEnemyFleet(&Province('a')), nullptr) << "a land province";
	// The same strength twice: the first one found.
	CNavy& twin = Fleet('X', 'c', {"cruiser"}, {70}, 'I');
	Fleet('X', 'c', {"cruiser"}, {70}, 'I');
	EXPECT_EQ(order.FindEnemyFleet(&Province('X')), &twin);
}

// The sweeping and hunting missions ------------------------------------------------------------

namespace
{
// The missions' fleets: Germany (played) against Italy, at war, in the two-zone sea.
class NavalMissions : public NavalEngagement
{
protected:
	void TearDown() override
	{
		GetCurrentGameState()->SetPlayerTag(CCountryTag());
		GetCurrentGameState()->SetIdler(nullptr);
		NavalEngagement::TearDown();
	}
	// Records the messages posted from here on; "PATROLTRACK" is a known type.
	CRecordingIdler& RecordMessages()
	{
		const std::string types = m_Folder.WriteFile("types.txt", "PATROLTRACK = { log = yes }\n").string();
		GetMessageHandler()->LoadMessageTypes(CString(types.c_str()),
		                                      CString((m_Folder.GetPath() / "none.txt").string().c_str()));
		GetCurrentGameState()->SetIdler(&m_Idler);
		GetCurrentGameState()->SetPlayerTag(TagOf('G'));
		return m_Idler;
	}
	size_t Tracks() const
	{
		size_t count = 0;
		for (const auto& message : m_Idler.GetMessageLog())
			count += message->GetType()->GetName() == CString("PATROLTRACK") ? 1 : 0;
		return count;
	}
	// The sea neighbours of W in adjacency order, and how many neighbours W has.
	std::vector<int> SeaNeighbours(char zone, int& count) const
	{
		std::vector<int> ids;
		const auto& adjacencies = Province(zone).GetTemplate()->GetAdjacencies();
		count = static_cast<int>(adjacencies.size());
		for (const SAdjacency& adjacency : adjacencies)
		{
			const CProvince* neighbour = CProvince::FindById(adjacency.province);
			ids.push_back(neighbour != nullptr && !neighbour->GetTemplate()->IsLand() ? adjacency.province : 0);
		}
		return ids;
	}

	CRecordingIdler m_Idler;
};
}  // namespace

TEST_F(NavalMissions, TheFactoryMakesThePatrolRaidInterceptionAndSortie)
{
	CNavy& fleet = Fleet('W', 'a', {100});
	auto make = [&](const char* type) { return std::unique_ptr<COrder>(CreateOrder(&fleet, GetOrAddKeywordId(type), Id('X'))); };
	EXPECT_NE(dynamic_cast<CPatrolOrder*>(make("patrol").get()), nullptr);
	EXPECT_NE(dynamic_cast<CConvoyRaid*>(make("convoy_raid").get()), nullptr);
	EXPECT_NE(dynamic_cast<CNavalInterceptOrder*>(make("intercept").get()), nullptr);
	EXPECT_NE(dynamic_cast<CNavalSortieOrder*>(make("sortie").get()), nullptr);
	struct SCase
	{
		const char* type;
		bool active;
	};
	for (const SCase c : {SCase{"patrol", true}, SCase{"convoy_raid", true}, SCase{"intercept", true},
	                      SCase{"sortie", false}})
	{
		SCOPED_TRACE(c.type);
		std::unique_ptr<COrder> order = make(c.type);
		EXPECT_TRUE(order->IsNavalOrder());
		EXPECT_EQ(order->IsActiveMission(), c.active);
		EXPECT_EQ(order->GetOrderType(), GetOrAddKeywordId(c.type));
		// A sea zone within range is a target, a port is not.
		EXPECT_TRUE(order->IsTargetValid());
		std::unique_ptr<COrder> toPort(CreateOrder(&fleet, GetOrAddKeywordId(c.type), Id('b')));
		EXPECT_FALSE(toPort->IsTargetValid());
	}
}

TEST_F(NavalMissions, TheSweepVisitsEveryNeighbourInTurnThenGoesBackToTheTarget)
{
	int count = 0;
	const std::vector<int> neighbours = SeaNeighbours('W', count);
	ASSERT_GE(count, 2);
	for (const char* type : {"patrol", "convoy_raid"})
	{
		SCOPED_TRACE(type);
		CNavy& fleet = Fleet('W', 'a', {100});
		Give(fleet, type, Id('W'));
		COrder* order = fleet.GetOrder();
		// Start took the first step already: neighbour 0.
		for (int round = 0; round < 2; ++round)
		{
			for (int at = 0; at < count; ++at)
			{
				SCOPED_TRACE(at);
				if (round > 0 || at > 0)
				{
					EXPECT_TRUE(order->HourlyUpdate());
				}
				if (neighbours[static_cast<size_t>(at)] == 0)
				{
					EXPECT_FALSE(fleet.IsMoving()) << "a land neighbour costs an idle hour";
					continue;
				}
				ASSERT_TRUE(fleet.IsMoving());
				EXPECT_EQ(fleet.GetPath().GetTailData(), neighbours[static_cast<size_t>(at)]);
				// Under way the fleet is left alone.
				const std::vector<int> path = PathOf(fleet);
				EXPECT_TRUE(order->HourlyUpdate());
				EXPECT_EQ(PathOf(fleet), path);
				Arrive(fleet);
			}
			// All visited: back to the target, and the sweep starts over.
			EXPECT_TRUE(order->HourlyUpdate());
			ASSERT_TRUE(fleet.IsMoving());
			EXPECT_EQ(fleet.GetPath().GetTailData(), Id('W'));
			Arrive(fleet);
		}
	}
}

TEST_F(NavalMissions, ConvoysAreRaidedInTheFirstIdleHourThenEveryTwelveIdleHours)
{
	for (const char* type : {"patrol", "convoy_raid"})
	{
		SCOPED_TRACE(type);
		CNavy& fleet = Fleet('X', 'b', {100});
		Give(fleet, type, Id('X'));
		auto countdown = [&] {
			const COrder* order = fleet.GetOrder();
			if (const auto* patrol = dynamic_cast<const CPatrolOrder*>(order))
				return patrol->GetConvoyCountdown();
			return dynamic_cast<const CConvoyRaid*>(order)->GetConvoyCountdown();
		};
		EXPECT_EQ(countdown(), 0);
		EXPECT_TRUE(fleet.GetOrder()->HourlyUpdate());
		EXPECT_EQ(countdown(), 12) << "the first idle hour raids";
		for (int hour = 1; hour <= 11; ++hour)
			EXPECT_TRUE(fleet.GetOrder()->HourlyUpdate());
		EXPECT_EQ(countdown(), 1);
		// On the way home the count stands still.
		fleet.GetOrder()->ReturnToBase();
		for (int hour = 0; hour < 5; ++hour)
			fleet.GetOrder()->HourlyUpdate();
		EXPECT_EQ(countdown(), 1);
		// Home again: the flag goes, and the next idle hour raids.
		fleet.GetPath().RemoveAll();
		fleet.SetLocation(&Province('b'));
		EXPECT_TRUE(fleet.GetOrder()->HourlyUpdate());
		EXPECT_FALSE(fleet.GetOrder()->IsReturningToBase()) << "a mission home again does not stay idle";
		EXPECT_EQ(countdown(), 12);
	}
}

TEST_F(NavalMissions, ARaidEndsAtItsEndDateAndWithEqualDatesNever)
{
	CNavy& fleet = Fleet('X', 'b', {100});
	Give(fleet, "convoy_raid", Id('X'));
	for (int hour = 0; hour < 48; ++hour)
	{
		AddHours(1);
		EXPECT_TRUE(fleet.GetOrder()->HourlyUpdate());
	}
	CKyvDate end = GetCurrentGameState()->GetCurrentDate();
	end.AddHours(2);
	fleet.GetOrder()->SetEndDate(end);
	EXPECT_TRUE(fleet.GetOrder()->HourlyUpdate());
	AddHours(1);
	EXPECT_TRUE(fleet.GetOrder()->HourlyUpdate());
	AddHours(1);
	EXPECT_FALSE(fleet.GetOrder()->HourlyUpdate()) << "finished at its end date";
	// Without a base every mission ends.
	CNavy& other = Fleet('X', 'b', {100});
	Give(other, "patrol", Id('X'));
	other.JoinBase(nullptr);
	EXPECT_FALSE(other.GetOrder()->HourlyUpdate());
}

TEST_F(NavalMissions, APatrolShadowsTheFirstEnemyFleetItMayEngageAndReportsItOnce)
{
	RecordMessages();
	CNavy& patrol = Fleet('W', 'a', {"spotter"}, {100});
	patrol.SetName(CString("1st Patrol"));
	Give(patrol, "patrol", Id('W'));
	auto* order = dynamic_cast<CPatrolOrder*>(patrol.GetOrder());
	ASSERT_NE(order, nullptr);
	EXPECT_EQ(order->GetShadowedFleet(), nullptr);
	// An own fleet, then a submarine it cannot see, then the Italian cruisers.
	Fleet('W', 'a', {"cruiser"}, {100});
	Fleet('W', 'c', {"submarine"}, {100}, 'I');
	CNavy& enemy = Fleet('W', 'c', {"cruiser"}, {100}, 'I');
	enemy.SetName(CString("Squadra"));
	patrol.GetPath().RemoveAll();
	for (int hour = 0; hour < 3; ++hour)
	{
		EXPECT_TRUE(order->FindShadowTarget());
		EXPECT_EQ(order->GetShadowedFleet(), &enemy);
		EXPECT_TRUE(enemy.IsTracked());
	}
	EXPECT_EQ(Tracks(), 1u) << "reported once while shadowed hour after hour";
	const CMessage& message = *m_Idler.GetMessageLog().back();
	auto value = [&](const char* key) {
		for (const SMessageToken& token : message.GetValues())
			if (token.m_Key == key)
				return token.m_Value.GetStdString();
		return std::string("<none>");
	};
	EXPECT_EQ(value("OUR_FLEET"), "1st Patrol");
	EXPECT_EQ(value("OTHERS"), "Squadra");
	EXPECT_EQ(value("OTHER"), std::string(TagOf('I').GetTag()));
	EXPECT_EQ(value("PROV"), Province('W').GetSelectableName().GetStdString());
	EXPECT_EQ(message.GetActorTag(), TagOf('G'));
	EXPECT_EQ(message.GetTargetTag(), TagOf('I'));
	EXPECT_NE(order->GetShortDescription(), CString());

	// Lost for an hour, found again: reported again.
	enemy.SetLocation(&Province('X'));
	EXPECT_FALSE(order->FindShadowTarget());
	EXPECT_FALSE(enemy.IsTracked()) << "a fleet no longer shadowed is not tracked";
	enemy.SetLocation(&Province('W'));
	EXPECT_TRUE(order->FindShadowTarget());
	EXPECT_EQ(Tracks(), 2u);

	// Friends are never shadowed: an agreement, or one faction.
	struct SCase
	{
		const char* name;
		const char* relation;
		bool faction;
	};
	for (const SCase c : {SCase{"military access", "war = yes military_access = yes", false},
	                      SCase{"one faction", "war = yes", true}})
	{
		SCOPED_TRACE(c.name);
		NavalOrderSetRelation('G', 'I', c.relation);
		CFaction faction(CString("axis"));
		if (c.faction)
		{
			TagOf('G').GetCountry()->SetFaction(&faction);
			TagOf('I').GetCountry()->SetFaction(&faction);
		}
		EXPECT_FALSE(order->FindShadowTarget());
		EXPECT_FALSE(enemy.IsTracked());
		TagOf('G').GetCountry()->SetFaction(nullptr);
		TagOf('I').GetCountry()->SetFaction(nullptr);
		NavalOrderSetRelation('G', 'I', "war = yes");
	}
	// The patrol order going away leaves no fleet tracked.
	EXPECT_TRUE(order->FindShadowTarget());
	patrol.SetOrder(CreateOrder(&patrol, GetOrAddKeywordId("none"), 0));
	EXPECT_FALSE(enemy.IsTracked());
}

TEST_F(NavalMissions, APatrolFollowsAMovingShadowedFleetToItsDestination)
{
	CNavy& patrol = Fleet('W', 'a', {"spotter"}, {100});
	Give(patrol, "patrol", Id('W'));
	auto* order = dynamic_cast<CPatrolOrder*>(patrol.GetOrder());
	patrol.GetPath().RemoveAll();
	CNavy& enemy = Fleet('W', 'c', {"cruiser"}, {100}, 'I');
	ASSERT_TRUE(order->FindShadowTarget());
	// Standing still, the shadowed fleet is not followed (nor is the sweep taken up).
	EXPECT_TRUE(order->HourlyUpdate());
	EXPECT_FALSE(patrol.IsMoving());
	enemy.GetPath().AddTail(Id('X'));
	ASSERT_TRUE(order->HourlyUpdate());
	ASSERT_TRUE(patrol.IsMoving());
	EXPECT_EQ(patrol.GetPath().GetTailData(), Id('X'));
	enemy.GetPath().RemoveAll();
}

TEST_F(NavalMissions, ASavedPatrolOrRaidGoesOnWithItsShadowedFleetSweepAndCountdown)
{
	// A loaded mission sails on as the straight game's: the shadowed fleet, the next
	// neighbour of the sweep and the hours to the next convoy raid are all saved.
	CNavy& patrol = Fleet('W', 'a', {"spotter"}, {100});
	Give(patrol, "patrol", Id('W'));
	auto* order = dynamic_cast<CPatrolOrder*>(patrol.GetOrder());
	CNavy& enemy = Fleet('W', 'c', {"cruiser"}, {100}, 'I');
	patrol.GetPath().RemoveAll();
	EXPECT_TRUE(order->HourlyUpdate());
	ASSERT_EQ(order->GetShadowedFleet(), &enemy);
	ASSERT_EQ(order->GetConvoyCountdown(), 12);
	const std::string written = DefsTest::WrittenFields(*order);
	EXPECT_NE(written.find("provinces"), std::string::npos) << written;

	CPatrolOrder back(&patrol, nullptr);
	DefsTest::ReadFields(back, written + "}");
	EXPECT_EQ(back.GetShadowedFleet(), &enemy);
	EXPECT_EQ(back.GetTargetProvince(), &Province('W'));
	EXPECT_EQ(back.GetConvoyCountdown(), 12);
	EXPECT_EQ(back.GetSweepIndex(), order->GetSweepIndex());
	EXPECT_EQ(DefsTest::WrittenFields(back), written);

	// Without a shadowed fleet the null identity is written; a sweep under way and a
	// countdown come back as they were, and a fresh order writes neither.
	CPatrolOrder searching(&patrol, &Province('W'));
	const std::string fresh = DefsTest::WrittenFields(searching);
	EXPECT_NE(fresh.find("provinces"), std::string::npos);
	EXPECT_EQ(fresh.find("sweep"), std::string::npos) << fresh;
	EXPECT_EQ(fresh.find("attack"), std::string::npos) << fresh;
	DefsTest::ReadFields(searching, "sweep = 3 attack = 5 }");
	CPatrolOrder resumed(&patrol, nullptr);
	DefsTest::ReadFields(resumed, DefsTest::WrittenFields(searching) + "}");
	EXPECT_EQ(resumed.GetSweepIndex(), 3);
	EXPECT_EQ(resumed.GetConvoyCountdown(), 5);

	// The raid keeps its countdown ("attack", a whole number) and its sweep.
	CConvoyRaid raid(&patrol, &Province('W'));
	DefsTest::ReadFields(raid, "attack = 7 sweep = 2 }");
	EXPECT_EQ(raid.GetConvoyCountdown(), 7);
	EXPECT_EQ(raid.GetSweepIndex(), 2);
	CConvoyRaid again(&patrol, nullptr);
	DefsTest::ReadFields(again, DefsTest::WrittenFields(raid) + "}");
	EXPECT_EQ(again.GetConvoyCountdown(), 7);
	EXPECT_EQ(again.GetSweepIndex(), 2);
}

TEST_F(NavalMissions, AnInterceptionWaitsInPortPursuesWithinRangeAndComesHomeToSearchAgain)
{
	CNavy& hunter = Fleet('X', 'a', {"spotter"}, {100});
	Give(hunter, "intercept", Id('X'));
	auto* order = dynamic_cast<CNavalInterceptOrder*>(hunter.GetOrder());
	ASSERT_NE(order, nullptr);
	EXPECT_TRUE(order->IsReturningToBase()) << "away from port at the start: sent home first";
	EXPECT_EQ(PathOf(hunter), Ids("Wa"));
	Arrive(hunter);
	EXPECT_TRUE(order->HourlyUpdate());
	EXPECT_FALSE(order->IsReturningToBase()) << "home again, the flag goes";
	// An enemy next to the target: pursued.
	CNavy& enemy = Fleet('W', 'c', {"cruiser"}, {100}, 'I');
	EXPECT_TRUE(order->HourlyUpdate());
	EXPECT_EQ(order->GetPursuedFleet(), &enemy);
	ASSERT_TRUE(hunter.IsMoving());
	EXPECT_EQ(hunter.GetPath().GetTailData(), Id('W'));
	EXPECT_NE(DefsTest::WrittenFields(*order).find("provinces"), std::string::npos);
	// The enemy goes into port: the pursuit ends and the fleet turns home.
	Arrive(hunter);
	enemy.SetLocation(&Province('c'));
	EXPECT_TRUE(order->HourlyUpdate());
	EXPECT_TRUE(order->IsReturningToBase());
	Arrive(hunter);
	EXPECT_TRUE(order->HourlyUpdate());
	EXPECT_FALSE(order->IsReturningToBase()) << "an interception home again searches anew";
	// A pursued fleet that is gone is not saved.
	CNavalInterceptOrder empty(&hunter, &Province('X'));
	EXPECT_EQ(DefsTest::WrittenFields(empty).find("provinces"), std::string::npos);
}

TEST_F(NavalMissions, ASortieSailsItsWaypointsAndHomeAndEndsAtTheLast)
{
	CNavy& fleet = Fleet('a', 'a', {100});
	fleet.SetLocation(&Province('W'));
	Give(fleet, "sortie", Id('X'));
	auto* order = dynamic_cast<CNavalSortieOrder*>(fleet.GetOrder());
	ASSERT_NE(order, nullptr);
	EXPECT_EQ(order->GetStartProvince(), &Province('a'));
	EXPECT_EQ(order->GetCurrentWaypoint(), &Province('X'));
	// One path: to X, then back to the base's port (X is no port).
	ASSERT_TRUE(fleet.IsMoving());
	EXPECT_EQ(PathOf(fleet).front(), Id('X'));
	EXPECT_EQ(PathOf(fleet).back(), Id('a'));
	fleet.GetPath().RemoveAll();
	fleet.SetLocation(&Province('X'));
	EXPECT_FALSE(order->HourlyUpdate()) << "finished at the last waypoint";
	EXPECT_TRUE(order->IsReturningToBase());

	// Saved and read back; province ids that name nothing are logged and dropped.
	CNavalSortieOrder saved(&fleet, &Province('X'));
	saved.AddWaypoint(&Province('W'));
	const std::string written = DefsTest::WrittenFields(saved);
	CNavalSortieOrder back(&fleet, nullptr);
	DefsTest::ReadFields(back, written + "}");
	EXPECT_EQ(back.GetWaypoints(), saved.GetWaypoints());
	EXPECT_EQ(back.GetStartProvince(), saved.GetStartProvince());
	EXPECT_EQ(back.GetCurrentWaypoint(), saved.GetCurrentWaypoint());
	EXPECT_EQ(DefsTest::WrittenFields(back), written);
	{
		CCapturedLog log;
		CNavalSortieOrder bad(&fleet, nullptr);
		CMemorySource source("start = 99999\nprovinces = 99999\nprovinces = " + std::to_string(Id('X')) +
		                         "\ncurrent = -4\n}",
		                     false, "fleet.sav");
		bad.ReadBlock(source.Reader());
		EXPECT_EQ(bad.GetWaypoints(), std::vector<CProvince*>{&Province('X')});
		EXPECT_EQ(bad.GetStartProvince(), nullptr);
		EXPECT_EQ(bad.GetCurrentWaypoint(), nullptr);
		EXPECT_EQ(log.Count(LOG_ERROR, "Unknown naval mission province 99999 in fleet.sav:1"), 1);
		EXPECT_EQ(log.Count(LOG_ERROR, "Unknown naval mission province 99999 in fleet.sav:2"), 1);
		EXPECT_EQ(log.Count(LOG_ERROR, "Unknown naval mission province -4 in fleet.sav:4"), 1);
	}
	// A sortie saved without waypoints ends at once.
	CNavy& other = Fleet('W', 'a', {100});
	CNavalSortieOrder none(&other, nullptr);
	DefsTest::ReadFields(none, "start = " + std::to_string(Id('a')) + " }");
	EXPECT_TRUE(none.GetWaypoints().empty());
	none.Start();
	EXPECT_FALSE(none.HourlyUpdate());
}

TEST_F(NavalOrders, AFleetDeletedFromTheGameLeavesItsBase)
{
	// Not one of the fixture's units: the game state deletes it.
	CNavy* fleet = new CNavy();
	fleet->SetOwner(TagOf('G'));
	fleet->AssignNewId();
	TagOf('G').GetCountry()->AddUnit(fleet);
	fleet->SetLocation(&Province('a'));
	CUnitBaseProvince* base = Province('a').GetNavalBaseUnits();
	fleet->JoinBase(base);
	ASSERT_TRUE(base->GetUnits().Contains(fleet));
	GetCurrentGameState()->DeleteUnitChecked(fleet, false);
	EXPECT_FALSE(base->GetUnits().Contains(fleet)) << "a fleet sunk to the last ship leaves no pointer in its port";
	EXPECT_FALSE(Province('a').GetUnits().Contains(fleet));
}

// Convoy escort, transport and invasion ---------------------------------------------------------

namespace
{
// A longer sea with a coast below it, Germany (played) against Italy, at war:
//
//     row 0, 1:  a a W W X X X Y Y Z Z b b      a: German port on W (the base)
//     row 2:     d d f f u t v k k Z Z c c      b: German port on Z, c: Italian port on Z
//     row 3:     d d f f u t v k k . . c c
//
// f is German; d, u, t, v, k are Italian. t touches the sea only at X, and so do its
// neighbours u and v; d touches no sea at all. The escort ship reaches W and X from a but
// not Y or Z.
class NavalLandings : public NavalMissions
{
protected:
	std::vector<std::string> MapRows() const override
	{
		return {"aaWWXXXYYZZbb", "aaWWXXXYYZZbb", "ddffutvkkZZcc", "ddffutvkk..cc"};
	}
	std::vector<int> SeaZones() const override { return Ids("WXYZ"); }
	void PlaceOwners() override
	{
		Port('a', 'W', 'G');
		Port('b', 'Z', 'G');
		Port('c', 'Z', 'I');
		for (char land : std::string("dutvk"))
			Hold(land, 'I');
		Hold('f', 'G');
	}
	std::string UnitTypes() const override
	{
		const CMap& map = *m_pMap;
		const int64_t toX = map.GetNavalDistance(Id('a'), Id('X')).GetRaw();
		const int64_t toY = map.GetNavalDistance(Id('a'), Id('Y')).GetRaw();
		EXPECT_LT(toX, toY);
		const CFixedPoint range = CFixedPoint::FromRaw((toX + toY) / 2);
		return SHIP_TYPES + std::string("escort_ship = { type = naval max_strength = 100 range = ") +
		       CString(range).GetCharPtr() +
		       " }\n"
		       "infantry = { type = land max_strength = 100 default_organisation = 30 combat_width = 1 }\n";
	}
	void TearDown() override
	{
		// The armies leave their fleets before any unit goes.
		for (const std::unique_ptr<CUnit>& unit : m_Units)
			if (CNavy* fleet = unit->AsNavy())
				while (!fleet->GetTransportedUnits().IsEmpty())
					fleet->UnloadUnit(fleet->GetTransportedUnits().GetHeadData()->AsArmy(), false);
		NavalMissions::TearDown();
	}

	void Hold(char land, char owner)
	{
		Province(land).SetOwner(TagOf(owner));
		Province(land).SetController(TagOf(owner));
	}
	// An army of the owner in the province, of `brigades` infantry brigades at the given
	// strength (organisation 30, full at the start).
	CArmy& Army(CProvince& where, int brigades, char owner = 'G', int strength = 100)
	{
		m_Units.push_back(std::make_unique<CArmy>());
		CArmy& army = static_cast<CArmy&>(*m_Units.back());
		army.SetOwner(TagOf(owner));
		army.AssignNewId();
		TagOf(owner).GetCountry()->AddUnit(&army);
		const CSubUnitDefinition* infantry = GetSubUnitDataBase().FindByKey(CString("infantry"));
		EXPECT_NE(infantry, nullptr);
		for (int at = 0; at < brigades; ++at)
		{
			std::unique_ptr<CSubUnit> brigade = CSubUnit::CreateFor(*infantry);
			brigade->SetDefinition(*infantry);
			brigade->SetStrength(CFixedPoint(strength));
			brigade->SetHighest(CFixedPoint(100));
			brigade->SetOrganisation(CFixedPoint(strength > 0 ? 30 : 0));
			army.AddSubUnit(brigade.release());
		}
		army.RecalculateCombinedDefinition();
		army.SetLocation(&where);
		return army;
	}
	CArmy& Aboard(CNavy& fleet, int brigades, int strength = 100)
	{
		CArmy& army = Army(*fleet.GetLocationProvince(), brigades, 'G', strength);
		fleet.LoadUnit(&army);
		return army;
	}
	// The army reaches the end of its path and goes ashore there.
	void Land(CNavy& fleet, CArmy& army)
	{
		ASSERT_FALSE(army.GetPath().IsEmpty());
		CProvince* destination = CProvince::FindById(army.GetPath().GetTailData());
		army.GetPath().RemoveAll();
		fleet.UnloadUnit(&army, false);
		army.SetLocation(destination);
	}
	std::unique_ptr<CConvoy> Convoy(const char* path, int id = 7)
	{
		auto convoy = std::make_unique<CConvoy>(TagOf('G'));
		convoy->SetReferenceId(id);
		const std::vector<int> ids = Ids(path);
		convoy->SetRoute(ids.front(), ids.back());
		convoy->SetPath(ids);
		return convoy;
	}
	CConvoyEscortOrder* Escort(CNavy& fleet, const CConvoy& convoy)
	{
		auto* order = new CConvoyEscortOrder(&fleet, &Province('W'), &convoy);
		fleet.SetOrder(order);
		return order;
	}
};
}  // namespace

TEST_F(NavalLandings, TheFactoryMakesTheEscortTransportAndInvasion)
{
	CNavy& fleet = Fleet('a', 'a', {"cruiser"}, {100});
	struct SCase
	{
		const char* type;
		int province;
	};
	for (const SCase c : {SCase{"convoy_escort", Id('W')}, SCase{"transport", Id('b')}, SCase{"invasion", Id('t')}})
	{
		SCOPED_TRACE(c.type);
		std::unique_ptr<COrder> order(CreateOrder(&fleet, GetOrAddKeywordId(c.type), c.province));
		EXPECT_TRUE(order->IsNavalOrder());
		EXPECT_TRUE(order->IsActiveMission());
		EXPECT_EQ(order->GetOrderType(), GetOrAddKeywordId(c.type));
		EXPECT_EQ(order->GetTargetProvince(), CProvince::FindById(c.province));
	}
	const std::unique_ptr<COrder> escortOrder(CreateOrder(&fleet, GetOrAddKeywordId("convoy_escort"), 0));
	EXPECT_NE(dynamic_cast<CConvoyEscortOrder*>(escortOrder.get()), nullptr);
	// Targets: the transport needs a port with a naval base where the fleet may be; the
	// invasion a land province and armies aboard.
	CNavalTransportOrder toFriend(&fleet, &Province('b'));
	CNavalTransportOrder toEnemy(&fleet, &Province('c'));
	CNavalTransportOrder toSea(&fleet, &Province('Z'));
	EXPECT_TRUE(toFriend.IsTargetValid());
	EXPECT_FALSE(toEnemy.IsTargetValid());
	EXPECT_FALSE(toSea.IsTargetValid());
	CNavalInvasionOrder invasion(&fleet, &Province('t'));
	EXPECT_FALSE(invasion.IsTargetValid()) << "nothing aboard";
	Aboard(fleet, 1);
	EXPECT_TRUE(invasion.IsTargetValid());
	CNavalInvasionOrder atSea(&fleet, &Province('X'));
	EXPECT_FALSE(atSea.IsTargetValid());
	// The escort ship does not reach b.
	CNavy& escort = Fleet('a', 'a', {"escort_ship"}, {100});
	CNavalTransportOrder outOfRange(&escort, &Province('b'));
	EXPECT_FALSE(outOfRange.IsTargetValid());
}

TEST_F(NavalLandings, AnEscortShuttlesAlongTheFirstStretchOfTheRouteWithinRange)
{
	std::unique_ptr<CConvoy> convoy = Convoy("aWXYZb");
	CNavy& fleet = Fleet('a', 'a', {"escort_ship"}, {100});
	CConvoyEscortOrder* order = Escort(fleet, *convoy);
	EXPECT_EQ(order->GetFirstEnd(), &Province('W'));
	EXPECT_EQ(order->GetSecondEnd(), &Province('X'));
	EXPECT_EQ(order->GetTarget(), convoy->GetId());
	EXPECT_TRUE(order->IsTargetValid());
	// The start heads for the first end.
	EXPECT_EQ(PathOf(fleet), Ids("W"));
	EXPECT_EQ(order->GetDestination(), Id('W'));
	Arrive(fleet);
	// The first arrival costs an hour: the turn names the first end again.
	EXPECT_TRUE(order->HourlyUpdate());
	EXPECT_TRUE(order->GetDirection());
	EXPECT_FALSE(fleet.IsMoving());
	// From then on the fleet turns in the hour it arrives.
	for (const char* leg : {"X", "W", "X"})
	{
		SCOPED_TRACE(leg);
		EXPECT_TRUE(order->HourlyUpdate());
		EXPECT_EQ(PathOf(fleet), Ids(leg));
		EXPECT_EQ(order->GetDestination(), Id(*leg));
		EXPECT_TRUE(order->HourlyUpdate()) << "under way nothing changes";
		EXPECT_EQ(PathOf(fleet), Ids(leg));
		Arrive(fleet);
	}
	// Its name and description tell the convoy's ends.
	const CString start = Province('a').GetSelectableName();
	const CString end = Province('b').GetSelectableName();
	CLocalisedText name{CString("ORDER_CONVOY_ESCORT_NTYPE")};
	name.AddStringArgument(CString("START"), start);
	name.AddStringArgument(CString("END"), end);
	EXPECT_EQ(order->GetName(), name.Format(CSettings::GetTextSettings()));
	// Sent home, it does nothing else until it stands in its base's province; there the
	// flag goes and the fleet takes up its escort again.
	order->ReturnToBase();
	EXPECT_EQ(PathOf(fleet), Ids("Wa"));
	EXPECT_TRUE(order->HourlyUpdate());
	EXPECT_EQ(PathOf(fleet), Ids("Wa"));
	Arrive(fleet);
	EXPECT_TRUE(order->HourlyUpdate());
	EXPECT_FALSE(order->IsReturningToBase());
	ASSERT_TRUE(fleet.IsMoving());
	EXPECT_EQ(fleet.GetPath().GetTailData(), order->GetDestination());
	// The escort ends with its convoy.
	convoy.reset();
	EXPECT_FALSE(order->HourlyUpdate());
	EXPECT_EQ(order->GetName(), GetOrderKindName(GetOrderKindIndex(GetOrAddKeywordId("convoy_escort"))));
}

TEST_F(NavalLandings, OnlyTheFirstStretchWithinRangeIsEscortedAndARouteOutOfRangeGivesNone)
{
	CNavy& fleet = Fleet('a', 'a', {"escort_ship"}, {100});
	{
		// W, then out of range, then X again: the stretch is W alone, and the fleet stays
		// there turning every hour.
		std::unique_ptr<CConvoy> convoy = Convoy("aWYXb");
		CConvoyEscortOrder* order = Escort(fleet, *convoy);
		EXPECT_EQ(order->GetFirstEnd(), &Province('W'));
		EXPECT_EQ(order->GetSecondEnd(), &Province('W'));
		Arrive(fleet);
		for (int hour = 0; hour < 3; ++hour)
		{
			const bool direction = order->GetDirection();
			EXPECT_TRUE(order->HourlyUpdate());
			EXPECT_NE(order->GetDirection(), direction);
			EXPECT_FALSE(fleet.IsMoving());
		}
		fleet.SetOrder(nullptr);
	}
	// A route that never comes within range: no ends, an invalid order, and an escort
	// already running (made for the convoy's identity) ends in its next hour.
	std::unique_ptr<CConvoy> far = Convoy("cZc", 8);
	CConvoyEscortOrder invalid(&fleet, &Province('Z'), far.get());
	EXPECT_EQ(invalid.GetFirstEnd(), nullptr);
	EXPECT_FALSE(invalid.IsTargetValid());
	COrder* running = Give(fleet, "convoy_escort", Id('Z'));
	running->SetTarget(far->GetId());
	EXPECT_FALSE(running->HourlyUpdate());
	// Commanded for a convoy's identity, the escort finds its ends before it is checked.
	std::unique_ptr<CConvoy> near = Convoy("aWXYZb", 9);
	SOrderSettings settings;
	settings.m_Target = near->GetId();
	std::unique_ptr<COrder> commanded(CreateCommandedOrder(&fleet, GetOrAddKeywordId("convoy_escort"), Id('W'), settings));
	EXPECT_TRUE(commanded->IsTargetValid());
	EXPECT_EQ(dynamic_cast<CConvoyEscortOrder*>(commanded.get())->GetSecondEnd(), &Province('X'));
	// Without any convoy at all it ends as well.
	COrder* orphan = Give(fleet, "convoy_escort", Id('W'));
	EXPECT_FALSE(orphan->HourlyUpdate());
}

TEST_F(NavalLandings, ASavedEscortKeepsItsTargetDestinationAndDirectionAndFindsItsEndsAgain)
{
	std::unique_ptr<CConvoy> convoy = Convoy("aWXYZb");
	CNavy& fleet = Fleet('a', 'a', {"escort_ship"}, {100});
	CConvoyEscortOrder* order = Escort(fleet, *convoy);
	Arrive(fleet);
	EXPECT_TRUE(order->HourlyUpdate());
	EXPECT_TRUE(order->HourlyUpdate());
	ASSERT_EQ(order->GetDestination(), Id('X'));
	const std::string written = DefsTest::WrittenFields(*order);
	// The target's "province" comes first, the destination's after the naval fields.
	const size_t target = written.find("province=" + std::to_string(Id('W')));
	const size_t destination = written.find("province=" + std::to_string(Id('X')));
	ASSERT_NE(target, std::string::npos) << written;
	ASSERT_NE(destination, std::string::npos) << written;
	EXPECT_LT(target, written.find("other"));
	EXPECT_GT(destination, written.find("other"));

	CConvoyEscortOrder back(&fleet, nullptr);
	DefsTest::ReadFields(back, written + "}");
	EXPECT_EQ(back.GetTargetProvince(), &Province('W'));
	EXPECT_EQ(back.GetDestination(), Id('X'));
	EXPECT_FALSE(back.GetDirection());
	EXPECT_EQ(back.GetConvoyId(), convoy->GetId());
	EXPECT_EQ(back.GetFirstEnd(), nullptr) << "the ends are not saved";
	EXPECT_EQ(DefsTest::WrittenFields(back), written);
	// The first hour finds the ends from the base the fleet has then.
	EXPECT_TRUE(back.HourlyUpdate());
	EXPECT_EQ(back.GetFirstEnd(), &Province('W'));
	EXPECT_EQ(back.GetSecondEnd(), &Province('X'));

	// A destination that names no province is logged with the file and line and dropped.
	CCapturedLog log;
	CConvoyEscortOrder bad(&fleet, nullptr);
	CMemorySource source("province = 2\nother = 0\nprovince = 999\ndirection = yes\n}", false, "fleet.sav");
	bad.ReadBlock(source.Reader());
	EXPECT_EQ(bad.GetTargetProvince(), &Province('b'));
	EXPECT_EQ(bad.GetDestination(), -1);
	EXPECT_TRUE(bad.GetDirection());
	EXPECT_EQ(log.Count(LOG_ERROR, "Unknown naval mission province 999 in fleet.sav:3"), 1);
}

TEST_F(NavalLandings, ATransportShuttlesArmiesFromItsBaseToTheTargetPort)
{
	CNavy& fleet = Fleet('a', 'a', {"cruiser"}, {100});
	COrder* order = Give(fleet, "transport", Id('b'));
	// Empty in its base it waits.
	EXPECT_TRUE(order->HourlyUpdate());
	EXPECT_FALSE(fleet.IsMoving());
	CArmy& army = Aboard(fleet, 2);
	EXPECT_TRUE(order->HourlyUpdate());
	ASSERT_TRUE(fleet.IsMoving());
	EXPECT_EQ(fleet.GetPath().GetTailData(), Id('b'));
	// In the target port the armies go ashore; the next idle hour turns home.
	Arrive(fleet);
	EXPECT_TRUE(order->HourlyUpdate());
	EXPECT_TRUE(fleet.GetTransportedUnits().IsEmpty());
	EXPECT_EQ(army.GetLocationProvince(), &Province('b'));
	EXPECT_EQ(army.GetCarryingFleet(), nullptr);
	EXPECT_TRUE(order->HourlyUpdate());
	EXPECT_TRUE(order->IsReturningToBase()) << "arrived empty: home at once";
	ASSERT_TRUE(fleet.IsMoving());
	EXPECT_EQ(fleet.GetPath().GetTailData(), Id('a'));
	EXPECT_TRUE(order->HourlyUpdate());
	Arrive(fleet);
	EXPECT_TRUE(order->HourlyUpdate());
	EXPECT_FALSE(order->IsReturningToBase()) << "home again the flag goes";

	// A target that becomes inaccessible while the fleet is at sea turns it home.
	Aboard(fleet, 1);
	EXPECT_TRUE(order->HourlyUpdate());
	Arrive(fleet);
	fleet.SetLocation(&Province('Z'));
	Hold('b', 'I');
	EXPECT_TRUE(order->HourlyUpdate());
	EXPECT_TRUE(order->IsReturningToBase());
	EXPECT_EQ(fleet.GetPath().GetTailData(), Id('a'));
	// Without a base the transport ends.
	fleet.JoinBase(nullptr);
	EXPECT_FALSE(order->HourlyUpdate());
}

TEST_F(NavalLandings, AnInvasionLandsOnTheTargetThenSpreadsOverTheNeighbouringEnemyCoast)
{
	struct SCase
	{
		const char* name;
		bool candidatesHeld;   // u and v hold Italian brigades
		std::vector<char> destinations;
	};
	// t is defended by 2 brigades: three armies of 3 brigades give 9 (> 8 and > 4), and
	// the rest go to u and v in turn, in the order of t's neighbours; with both held every
	// army goes to t.
	char first = 0;
	for (const SAdjacency& adjacency : Province('t').GetTemplate()->GetAdjacencies())
		if (first == 0 && (adjacency.province == Id('u') || adjacency.province == Id('v')))
			first = adjacency.province == Id('u') ? 'u' : 'v';
	const char second = first == 'u' ? 'v' : 'u';
	const std::vector<SCase> cases = {
	    {"spread over u and v", false, {'t', 't', 't', first, second, first}},
	    {"no spread candidate", true, {'t', 't', 't', 't', 't', 't'}},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		Army(Province('t'), 2, 'I');
		if (c.candidatesHeld)
		{
			Army(Province('u'), 1, 'I');
			Army(Province('v'), 1, 'I');
		}
		CNavy& fleet = Fleet('a', 'a', {"cruiser"}, {100});
		std::vector<CArmy*> armies;
		for (size_t at = 0; at < c.destinations.size(); ++at)
			armies.push_back(&Aboard(fleet, 3));
		auto* order = dynamic_cast<CNavalInvasionOrder*>(Give(fleet, "invasion", Id('t')));
		ASSERT_NE(order, nullptr);
		EXPECT_TRUE(order->IsTargetValid());
		EXPECT_EQ(order->GetLandingZone(), &Province('X'));
		// To the landing zone first.
		EXPECT_TRUE(order->HourlyUpdate());
		ASSERT_TRUE(fleet.IsMoving());
		EXPECT_EQ(fleet.GetPath().GetTailData(), Id('X'));
		Arrive(fleet);
		EXPECT_TRUE(order->HourlyUpdate());
		for (size_t at = 0; at < armies.size(); ++at)
		{
			SCOPED_TRACE(at);
			ASSERT_FALSE(armies[at]->GetPath().IsEmpty());
			EXPECT_EQ(armies[at]->GetPath().GetTailData(), Id(c.destinations[at]));
		}
		// An hour later the armies under way are left alone.
		EXPECT_TRUE(order->HourlyUpdate());
		EXPECT_EQ(armies.back()->GetPath().GetTailData(), Id(c.destinations.back()));
		TearDown();
		SetUp();
	}
}

TEST_F(NavalLandings, AnInvasionCoversItsArmiesWhileTheyFightAndThenGoesHome)
{
	CNavy& fleet = Fleet('X', 'a', {"cruiser"}, {100});
	CArmy& army = Aboard(fleet, 2);
	auto* order = dynamic_cast<CNavalInvasionOrder*>(Give(fleet, "invasion", Id('t')));
	ASSERT_NE(order, nullptr);
	EXPECT_TRUE(order->HourlyUpdate());
	Land(fleet, army);
	ASSERT_EQ(army.GetLocationProvince(), &Province('t'));
	// Offshore while the battle lasts.
	CCombat combat(CCombat::LAND, Id('t'));
	Province('t').AddCombat(&combat);
	EXPECT_TRUE(order->HourlyUpdate());
	EXPECT_FALSE(order->IsReturningToBase());
	Province('t').RemoveCombat(&combat);
	// And while an army falls back towards the fleet.
	army.SetRetreating(true);
	army.GetPath().AddTail(Id('X'));
	EXPECT_TRUE(order->HourlyUpdate());
	EXPECT_FALSE(order->IsReturningToBase());
	army.GetPath().RemoveAll();
	army.SetRetreating(false);
	// Then home, finished on reaching the base.
	EXPECT_TRUE(order->HourlyUpdate());
	EXPECT_TRUE(order->IsReturningToBase());
	EXPECT_EQ(fleet.GetPath().GetTailData(), Id('a'));
	EXPECT_TRUE(order->HourlyUpdate());
	Arrive(fleet);
	EXPECT_FALSE(order->HourlyUpdate());
	EXPECT_FALSE(order->IsReturningToBase());

	// The war over: the empty fleet in the landing zone ends at once and goes home.
	fleet.SetLocation(&Province('X'));
	COrder* again = Give(fleet, "invasion", Id('t'));
	NavalOrderSetRelation('G', 'I', "war = no");
	NavalOrderSetRelation('I', 'G', "war = no");
	EXPECT_FALSE(again->HourlyUpdate());
	EXPECT_TRUE(again->IsReturningToBase());
}

TEST_F(NavalLandings, AnInvasionEndsWhenAnArmyCannotFightAndWaitsWithoutALandingZone)
{
	CNavy& fleet = Fleet('X', 'a', {"cruiser"}, {100});
	CArmy& fit = Aboard(fleet, 3);
	CArmy& broken = Aboard(fleet, 1, 0);
	auto* order = dynamic_cast<CNavalInvasionOrder*>(Give(fleet, "invasion", Id('t')));
	ASSERT_NE(order, nullptr);
	EXPECT_FALSE(order->HourlyUpdate()) << "an army that cannot fight ends the landing";
	EXPECT_TRUE(order->IsReturningToBase());
	EXPECT_EQ(fit.GetPath().GetTailData(), Id('t')) << "the army sent before stays on its way";
	EXPECT_TRUE(broken.GetPath().IsEmpty());

	// d touches no sea: no landing zone, and the fleet waits with its armies aboard.
	fit.GetPath().RemoveAll();
	fleet.UnloadUnit(&broken, false);
	fleet.GetPath().RemoveAll();
	auto* blind = dynamic_cast<CNavalInvasionOrder*>(Give(fleet, "invasion", Id('d')));
	ASSERT_NE(blind, nullptr);
	EXPECT_EQ(blind->GetLandingZone(), nullptr);
	for (int hour = 0; hour < 3; ++hour)
		EXPECT_TRUE(blind->HourlyUpdate());
	EXPECT_FALSE(fleet.IsMoving());
	EXPECT_FALSE(fleet.GetTransportedUnits().IsEmpty());

	// A landing zone read from a save is checked against the map.
	CCapturedLog log;
	CNavalInvasionOrder read(&fleet, nullptr);
	CMemorySource source("transport = 999\n}", false, "fleet.sav");
	read.ReadBlock(source.Reader());
	EXPECT_EQ(read.GetLandingZone(), nullptr);
	EXPECT_EQ(log.Count(LOG_ERROR, "Unknown naval mission province 999 in fleet.sav:1"), 1);
	CNavalInvasionOrder saved(&fleet, &Province('t'));
	saved.Start();
	CNavalInvasionOrder loaded(&fleet, nullptr);
	DefsTest::ReadFields(loaded, DefsTest::WrittenFields(saved) + "}");
	EXPECT_EQ(loaded.GetLandingZone(), &Province('X'));
}
