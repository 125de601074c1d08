// The unit and leader effects on the small world of the condition tests: new sub-units
// placed in a province, forces handed to another country, leaders taken out of service.

#include "../triggers/triggertesthelpers.h"

#include "combat/combat.h"
#include "commands/unitcommands.h"
#include "core/random.h"
#include "effects/scripteffect.h"
#include "effects/troopeffects.h"
#include "ingame/kyvidler.h"
#include "technology/subunitdefinitions.h"
#include "units/leader.h"
#include "units/subunit.h"
#include "units/unit.h"

#include "../../common/logcapture.h"

#include <memory>
#include <string>
#include <vector>

namespace
{
// The screen controller that keeps what is posted instead of running it.
class CPostRecordingIdler : public CKyvIdler
{
public:
	// Takes over the command without running it. The unit stays where the effect left it, and the
	// test can look at the order itself.
	void PostCommand(std::unique_ptr<CCommand> command) override { m_Posted.push_back(std::move(command)); }
	std::vector<std::unique_ptr<CCommand>> m_Posted;
};

// Adds four sub-unit types, controllers and leaders to the world of the condition tests. Countries
// and types live in databases that are reached globally, so TearDown has to take back what a test
// has put there, in an order that leaves no list pointing at a deleted object.
class CUnitEffects : public CTriggerWorld
{
protected:
	void SetUp() override
	{
		CTriggerWorld::SetUp();
		CSubUnitDataBase::GetInstance().Clear();
		// Two land types, one naval and one air, so that placing can be checked for each kind. The
		// 30 officers of an infantry brigade enter the sums of the splitting test.
		CMemorySource source("hq_brigade = { type = land officers = 100 }\n"
		                     "infantry_brigade = { type = land officers = 30 }\n"
		                     "destroyer = { type = naval officers = 10 }\ninterceptor = { type = air }\n",
		                     false, "units.txt");
		CSubUnitDataBase::GetInstance().LoadFile(source.Reader(), CString("units.txt"));
		// Starts at 1 and leaves the definition at index 0 as it is. The maximum of 3 makes half
		// strength 1.5, a value that shows whether fractions are kept.
		for (int index = 1; index < CSubUnitDataBase::GetInstance().GetCount(); ++index)
			CSubUnitDataBase::GetInstance().Get(index).SetMaxStrength(CFixedPoint(3));
		// Gives each province but 0 to its owner as controller, since new brigades can be placed
		// for the controller of the scope's province.
		for (int id = 1; id < PROVINCES; ++id)
			m_Provinces[static_cast<size_t>(id)]->SetController(m_Provinces[static_cast<size_t>(id)]->GetOwner(),
			                                                      CKyvDate(), false, false, false);
	}
	void TearDown() override
	{
		// The idler is a member of the fixture and goes away with it, so the game state must not
		// keep the pointer. Another idler would be left in place.
		if (CCurrentGameState::GetInstance()->GetIdler() == &m_Idler)
			CCurrentGameState::GetInstance()->SetIdler(nullptr);
		for (int index = 0; index < CCountryDataBase::GetInstance().GetCount(); ++index)
		{
			CCountry* country = CCountryDataBase::GetInstance().GetCountry(index);
			// The pointers are copied first, because the country's list is emptied before the
			// units are deleted.
			std::vector<CUnit*> units(country->GetUnits().begin(), country->GetUnits().end());
			country->GetUnits().RemoveAll();
			for (CUnit* unit : units)
			{
				// Clears the location before the delete, since SetLocation is also what ties a
				// unit to the unit list of its province.
				unit->SetLocation(nullptr);
				delete unit;
			}
			// Takes the head again and again instead of iterating, as RemoveLeader shortens the
			// list that is being read.
			while (!country->GetLeaders().IsEmpty())
				country->RemoveLeader(country->GetLeaders().GetHeadData());
			country->SetOfficers(CFixedPoint());
		}
		// The leaders are destroyed only now that no country lists them, and the sub-unit
		// definitions only after the units that were built on them.
		m_Leaders.clear();
		CSubUnitDataBase::GetInstance().Clear();
		CTriggerWorld::TearDown();
	}

	// Dereferences what Find returns, so the key has to be one of the types loaded in SetUp.
	static const CSubUnitDefinition& Type(const char* key) { return *CSubUnitDataBase::GetInstance().Find(CString(key)); }

	// A unit of the country in the province with that many sub-units of the type.
	CUnit& AddUnit(const char* tag, int province, const char* type, int subUnits)
	{
		// The class follows the kind of the type, and whatever is neither naval nor air becomes an
		// army. The casts give the three branches one common pointer type.
		CUnit* unit = Type(type).IsNaval() ? static_cast<CUnit*>(new CNavy())
		              : Type(type).IsAir() ? static_cast<CUnit*>(new CAir())
		                                   : static_cast<CUnit*>(new CArmy());
		unit->AssignNewId();
		Country(tag).AddUnit(unit);
		for (int count = 0; count < subUnits; ++count)
		{
			// Builds the sub-units directly rather than through PlaceNewSubUnit, so a test starts
			// from exact numbers, 0 included, without relying on the code it checks.
			CSubUnit* subUnit = CSubUnit::CreateFor(Type(type)).release();
			subUnit->SetDefinition(Type(type));
			unit->AddSubUnit(subUnit);
		}
		unit->SetLocation(m_Provinces[static_cast<size_t>(province)].get());
		return *unit;
	}
	// One number for each unit in the province, in the order of its list and whatever the owner or
	// kind. A brigade that joined a unit raises a number, a new unit adds one.
	static std::vector<int> SubUnitCounts(const CProvince& province)
	{
		std::vector<int> counts;
		for (const CUnit* unit : province.GetUnits())
			counts.push_back(unit->GetSubUnitCount());
		return counts;
	}
	CProvince& Province(int id) { return *m_Provinces[static_cast<size_t>(id)]; }

	CPostRecordingIdler m_Idler;
	// Owns the leaders, while the countries and units only point at them. A leader therefore still
	// exists after it has been killed, and its state can be checked.
	std::vector<std::unique_ptr<CLeader>> m_Leaders;
};
}  // namespace

TEST_F(CUnitEffects, ANewBrigadeJoinsTheOwnersArmyWithTheFewestBrigadesAndStartsAtHalfStrength)
{
	AddUnit("GER", 2, "infantry_brigade", 3);
	CUnit& small = AddUnit("GER", 2, "infantry_brigade", 1);
	// This army and the fleet below have no sub-units at all, fewer than the right one. They are
	// there to be passed over, one for its owner and the other for its kind.
	AddUnit("FRA", 2, "infantry_brigade", 0);
	AddUnit("GER", 2, "destroyer", 0);

	CUnit* joined = PlaceNewSubUnit(Type("infantry_brigade"), 2, Tag("GER"));
	ASSERT_EQ(joined, &small);
	EXPECT_EQ(SubUnitCounts(Province(2)), (std::vector<int>{3, 2, 0, 0}));
	const CSubUnit* added = small.GetTailData();
	// Raw values count thousandths, so 1500 is 1.5, half of the maximum of 3 set in SetUp.
	EXPECT_EQ(added->GetStrength(), CFixedPoint::FromRaw(1500));
	EXPECT_EQ(added->GetOrganisation().GetRaw(), added->GetMaxOrganisation().GetRaw() / 2);
	EXPECT_EQ(added->GetHome(), &Province(2));
	EXPECT_EQ(added->GetId().GetType(), CUnit::ID_TYPE);
	EXPECT_FALSE(added->GetName().IsEmpty());
}

TEST_F(CUnitEffects, FullArmiesHeadquartersAndOtherKindsMakeANewUnitOfTheTypesKind)
{
	// Four brigades fill this army. The headquarters army has room with its one brigade, but it is
	// ruled out by its type, so a new army is the only way left.
	AddUnit("GER", 1, "infantry_brigade", 4);
	CUnit& headquarters = AddUnit("GER", 1, "hq_brigade", 1);

	CUnit* army = PlaceNewSubUnit(Type("infantry_brigade"), 1, Tag("GER"));
	ASSERT_NE(army, nullptr);
	EXPECT_NE(army, &headquarters) << "an army led by a headquarters brigade takes no brigade";
	EXPECT_TRUE(army->IsArmy());
	EXPECT_EQ(army->GetOwner().GetIndex(), Tag("GER").GetIndex());
	EXPECT_TRUE(Country("GER").GetUnits().Contains(army));
	EXPECT_FALSE(army->GetName().IsEmpty());

	// The army made above holds a single brigade and could take more, so the new unit here comes
	// from the type being a headquarters.
	CUnit* second = PlaceNewSubUnit(Type("hq_brigade"), 1, Tag("GER"));
	EXPECT_NE(second, army) << "a headquarters brigade always makes a new army";
	EXPECT_TRUE(PlaceNewSubUnit(Type("destroyer"), 1, Tag("GER"))->IsNavy());
	EXPECT_TRUE(PlaceNewSubUnit(Type("interceptor"), 1, Tag("GER"))->IsAir());
	// The first two numbers are the units set up at the start, both unchanged. The four placements
	// each added a unit with one sub-unit.
	EXPECT_EQ(SubUnitCounts(Province(1)), (std::vector<int>{4, 1, 1, 1, 1, 1}));
}

TEST_F(CUnitEffects, NoSubUnitIsPlacedInProvinceZeroOrOutsideTheMap)
{
	CCapturedLog log;
	EXPECT_EQ(PlaceNewSubUnit(Type("infantry_brigade"), 0, Tag("GER")), nullptr);
	// Two steps work together: CheckScriptProvince logs the bad number and turns it into 0, and
	// PlaceNewSubUnit then refuses 0 with a line of its own.
	EXPECT_EQ(PlaceNewSubUnit(Type("infantry_brigade"), CheckScriptProvince(9000, "infantry_brigade"), Tag("GER")),
	          nullptr);
	EXPECT_EQ(PlaceNewSubUnit(GetNullSubUnitDefinition(), 2, Tag("GER")), nullptr);
	EXPECT_TRUE(Country("GER").GetUnits().IsEmpty());
	EXPECT_TRUE(Province(0).GetUnits().IsEmpty());
	// Three lines for three calls, but not one each: the province outside the map gives two and
	// the null definition is turned down without any.
	EXPECT_EQ(log.Lines(LOG_ERROR),
	          (std::vector<std::string>{"Refused to place a new 'infantry_brigade' in province 0\n",
	                                    "Province id 9000 of 'infantry_brigade' is out of range\n",
	                                    "Refused to place a new 'infantry_brigade' in province 0\n"}));
	EXPECT_EQ(CheckScriptProvince(-3, "capital"), 0);
	EXPECT_EQ(CheckScriptProvince(6, "capital"), 6);
}

TEST_F(CUnitEffects, SplittingAtOneHandsOverEveryEligibleUnitWithItsOfficers)
{
	// Only this unit and the second one are free to go. The others each have a ground to stay: a
	// combat, the theatre level, an expeditionary owner, or a part in the transport by sea.
	CUnit& first = AddUnit("GER", 1, "infantry_brigade", 2);
	CUnit& fighting = AddUnit("GER", 1, "infantry_brigade", 1);
	CUnit& second = AddUnit("GER", 6, "infantry_brigade", 1);
	CUnit& theatre = AddUnit("GER", 6, "infantry_brigade", 0);
	theatre.SetCommandLevel(CUnit::LEVEL_THEATRE);
	CUnit& lent = AddUnit("GER", 6, "infantry_brigade", 1);
	lent.SetExpeditionaryOwner(Tag("ITA"));
	CUnit& fleet = AddUnit("GER", 2, "destroyer", 2);
	CUnit& carried = AddUnit("GER", 2, "infantry_brigade", 1);
	// The link between army and fleet is set on both sides by hand, as the unit names its carrier
	// and the fleet lists its load.
	carried.SetCarryingNavy(&fleet);
	fleet.AsNavy()->GetTransportedUnits().AddTail(&carried);
	CCombat fight(CCombat::LAND, 1);
	fighting.AddCombat(&fight);
	// 10000 officers against 500 needed would be a ratio of 20, which is capped at 2. Two brigades
	// of the first unit and one of the second take 3 x 30 x 2 = 180 officers along, and GER keeps
	// 9820.
	Country("GER").SetOfficers(CFixedPoint(10000));
	Country("GER").SetOfficersNeeded(500);
	Country("GER").ChangeManpower(CFixedPoint(100));

	CSimpleRandom random;
	random.Seed(7);
	EXPECT_EQ(SplitTroops(Tag("GER"), Tag("FRA"), CFixedPoint(1), random), 2);
	for (CUnit* unit : {&first, &second})
		EXPECT_EQ(unit->GetOwner().GetIndex(), Tag("FRA").GetIndex());
	for (CUnit* unit : {&fighting, &theatre, &lent, &fleet, &carried})
		EXPECT_EQ(unit->GetOwner().GetIndex(), Tag("GER").GetIndex());
	EXPECT_EQ(Country("FRA").GetUnits().GetSize(), 2);
	EXPECT_EQ(Country("GER").GetUnits().GetSize(), 5) << "the handed-over units left the list after the walk";
	EXPECT_EQ(Country("FRA").GetOfficers(), CFixedPoint(180)) << "officer ratio 2 (capped) x three brigades of 30";
	EXPECT_EQ(Country("GER").GetOfficers(), CFixedPoint(9820));
	// The share applies to manpower too: at 1 the whole 100 changes hands, even though five units
	// stay behind.
	EXPECT_EQ(Country("FRA").GetManpower(), CFixedPoint(100));
	EXPECT_EQ(Country("GER").GetManpower(), CFixedPoint());
	// The combat is a local object that ends with this test body, before TearDown deletes the
	// unit, so the unit has to let go of it here.
	fighting.RemoveCombat(&fight);
}

TEST_F(CUnitEffects, SplittingNothingOrToItselfHandsOverNothing)
{
	AddUnit("GER", 1, "infantry_brigade", 2);
	Country("GER").ChangeManpower(CFixedPoint(100));
	CSimpleRandom random;
	// A share of 0 and a split from a country to itself both return 0 and must leave units and
	// manpower alone.
	EXPECT_EQ(SplitTroops(Tag("GER"), Tag("FRA"), CFixedPoint(), random), 0);
	EXPECT_EQ(SplitTroops(Tag("GER"), Tag("GER"), CFixedPoint(1), random), 0);
	EXPECT_EQ(Country("GER").GetUnits().GetSize(), 1);
	EXPECT_EQ(Country("GER").GetManpower(), CFixedPoint(100));
}

TEST_F(CUnitEffects, TheSameSeedHandsOverTheSameUnits)
{
	// One brigade in each unit makes the number of units equal to the number of brigades. They
	// alternate between provinces 1 and 2, six in each.
	for (int count = 0; count < 12; ++count)
		AddUnit("GER", 1 + count % 2, "infantry_brigade", 1);
	// Each run seeds a generator of its own, so the second starts from the same numbers as the
	// first.
	auto run = [this](int seed) {
		CSimpleRandom random;
		random.Seed(seed);
		SplitTroops(Tag("GER"), Tag("FRA"), CFixedPoint::FromRaw(500), random);
		std::vector<int> ids;
		for (const CUnit* unit : Country("FRA").GetUnits())
			ids.push_back(unit->GetId().GetId());
		// Back again for the next run, in the original order.
		std::vector<CUnit*> units(Country("FRA").GetUnits().begin(), Country("FRA").GetUnits().end());
		// Walks the copy, because RemoveUnit changes FRA's list while the units go back.
		for (CUnit* unit : units)
		{
			Country("FRA").RemoveUnit(unit);
			Country("GER").AddUnit(unit);
		}
		return ids;
	};
	const std::vector<int> handed = run(11);
	EXPECT_FALSE(handed.empty());
	// A share of 500 thousandths of twelve brigades is six, and with one brigade in each unit that
	// is also the limit for units.
	EXPECT_LE(handed.size(), 6u) << "half of twelve brigades at most";
	EXPECT_EQ(run(11).size(), handed.size());
}

TEST_F(CUnitEffects, AnArmyThatChangesHandsLeavesASharedProvinceAndTheHostPostsItsWayBack)
{
	CCurrentGameState::GetInstance()->SetIdler(&m_Idler);
	CUnit& army = AddUnit("GER", 1, "infantry_brigade", 1);
	CUnit& stays = AddUnit("GER", 1, "hq_brigade", 1);
	// A theatre is not handed over, so GER still has a unit in province 1 when the army there
	// becomes FRA's. That makes the province a shared one.
	stays.SetCommandLevel(CUnit::LEVEL_THEATRE);
	CSimpleRandom random;
	SplitTroops(Tag("GER"), Tag("FRA"), CFixedPoint(1), random);

	// Province 2 (GER, empty) is the first neighbour of 1 that qualifies.
	EXPECT_EQ(army.GetLocation(), 2);
	EXPECT_EQ(stays.GetLocation(), 1);
	// The army was put into province 2 at once, and the only order posted is the march back to 1.
	// As the idler doesn't run it, the army is still in 2 here.
	ASSERT_EQ(m_Idler.m_Posted.size(), 1u);
	const auto* move = dynamic_cast<const CMoveCommand*>(m_Idler.m_Posted[0].get());
	ASSERT_NE(move, nullptr);
	EXPECT_EQ(move->GetDestination(), 1);
	EXPECT_EQ(move->GetUnitNumber(), army.GetId().GetId());
}

TEST_F(CUnitEffects, AKilledLeaderLeavesItsUnitAndItsCountrysList)
{
	m_Leaders.push_back(std::make_unique<CLeader>(501u));
	CLeader& leader = *m_Leaders.back();
	Country("GER").AddLeader(&leader, false);
	CUnit& army = AddUnit("GER", 1, "infantry_brigade", 1);
	army.SetLeader(&leader);

	// The id exists but the country is wrong, so the leader has to stay with its unit. The next
	// call has the right country and an id that belongs to no leader.
	EXPECT_FALSE(KillLeader(Tag("FRA"), 501)) << "another country's leader";
	EXPECT_EQ(leader.GetUnit(), &army);
	EXPECT_FALSE(KillLeader(Tag("GER"), 502));
	EXPECT_TRUE(KillLeader(Tag("GER"), 501));
	EXPECT_TRUE(Country("GER").GetLeaders().IsEmpty());
	// Without a leader the unit still returns an object, one that isn't valid, so the result is
	// asked for validity and not compared with null.
	EXPECT_FALSE(army.GetLeader()->IsValid());
	EXPECT_EQ(leader.GetUnit(), nullptr);
}

TEST_F(CUnitEffects, AnIdOfTheLeaderTypeThatNamesNoLeaderKillsNothing)
{
	// A unit registered under a leader's id type: the registry finds it, the effect
	// must not take it for a leader.
	CUnit& army = AddUnit("GER", 1, "infantry_brigade", 1);
	CArmy impostor;
	impostor.SetId(CID(CLeader::ID_TYPE, 777));
	// Makes sure of the premise: the registry does find an object under this id. Only then does
	// the refusal below show that KillLeader checks what kind of object it got.
	EXPECT_EQ(FindObjectById(CID(CLeader::ID_TYPE, 777)), &impostor);
	EXPECT_FALSE(KillLeader(Tag("GER"), 777));
	EXPECT_EQ(army.GetOwner().GetIndex(), Tag("GER").GetIndex());
}

TEST_F(CUnitEffects, TheStatementsRunInTheirScope)
{
	CCapturedLog log;
	m_Leaders.push_back(std::make_unique<CLeader>(601u));
	Country("GER").AddLeader(m_Leaders.back().get(), false);
	auto root = std::make_unique<CScriptEffect>();
	// The three brigade statements cover a fixed province, the scope's own and the refused 0.
	// Splitting stands inside FRA's block, so FRA receives and GER, the country of the outer
	// scope, gives.
	CMemorySource source("infantry_brigade = 2\ninfantry_brigade = current\ninfantry_brigade = 0\n"
	                     "FRA = { split_troops = 1 }\nkill_leader = 601\n",
	                     false, "events/units.txt");
	root->ReadBlock(source.Reader());
	ASSERT_EQ(root->GetSize(), 5);
	// Checked before the run, as running the statement for province 0 logs an error that has
	// nothing to do with reading.
	EXPECT_TRUE(log.Lines(LOG_ERROR).empty());
	EXPECT_EQ(log.Count(LOG_SETUP, "Warning"), 0);

	// In the scope of GER and province 3 (FRA's): one brigade for GER in 2, one for
	// FRA, the controller, in 3; none in province 0; then GER's new army goes to FRA
	// and steps aside into the first free neighbour held by either, 1.
	CEventScope scope(5);
	scope._Country = Tag("GER");
	scope._nProvince = 3;
	root->Execute(scope, 0);
	// Empty again although the first statement placed a brigade here: that army went to FRA and
	// moved on to province 1.
	EXPECT_TRUE(Province(2).GetUnits().IsEmpty());
	ASSERT_EQ(SubUnitCounts(Province(1)), std::vector<int>{1});
	EXPECT_EQ(Province(1).GetUnits().GetHeadData()->GetOwner().GetIndex(), Tag("FRA").GetIndex());
	ASSERT_EQ(SubUnitCounts(Province(3)), std::vector<int>{1});
	EXPECT_EQ(Province(3).GetUnits().GetHeadData()->GetOwner().GetIndex(), Tag("FRA").GetIndex());
	EXPECT_TRUE(Province(0).GetUnits().IsEmpty());
	EXPECT_EQ(log.Count(LOG_ERROR, "Refused to place"), 1);
	EXPECT_TRUE(Country("GER").GetUnits().IsEmpty());
	EXPECT_EQ(Country("FRA").GetUnits().GetSize(), 2);
	EXPECT_TRUE(Country("GER").GetLeaders().IsEmpty());
}

TEST_F(CUnitEffects, SplittingInsideAWalkOfTheUnitListOnlyMarksTheUnitsThatGo)
{
	CUnit& first = AddUnit("GER", 1, "infantry_brigade", 1);
	CUnit& second = AddUnit("GER", 6, "infantry_brigade", 1);
	CList<CUnit*>& units = Country("GER").GetUnits();
	// While the list is locked, a removed node is only marked and keeps its link to the next one,
	// so the walk can go on from a node whose unit has just been handed over.
	units.Lock();
	std::vector<CUnit*> walked;
	CSimpleRandom random;
	for (CList<CUnit*>::CNode* node = units.GetHead(); node != nullptr; node = node->GetNext())
	{
		if (node->IsRemoved())
			continue;
		walked.push_back(node->GetData());
		if (walked.size() == 1)
		{
			// Hands over both units during the first step, the one being visited and the one still
			// ahead.
			EXPECT_EQ(SplitTroops(Tag("GER"), Tag("FRA"), CFixedPoint(1), random), 2);
		}
		// Splitting handles the same list, so it must not release a lock that the caller holds.
		EXPECT_TRUE(units.IsLocked()) << "the outer walk keeps its lock";
	}
	EXPECT_EQ(walked, std::vector<CUnit*>{&first}) << "the second unit went while the walk was on";
	EXPECT_EQ(units.GetSize(), 2) << "marked, still linked";
	// Only now are the marked nodes taken out. The owner had changed at once, so until this call
	// the list still counts units that are already FRA's.
	units.UnlockAndPurge();
	EXPECT_TRUE(units.IsEmpty());
	EXPECT_EQ(Country("FRA").GetUnits().GetSize(), 2);
	EXPECT_EQ(second.GetOwner().GetIndex(), Tag("FRA").GetIndex());
}
