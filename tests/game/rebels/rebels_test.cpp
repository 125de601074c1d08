// Rebels: rebel types and their choice, rebel factions with their save block, revolts,
// the daily movement, the monthly outcomes and the rebellion service, on a small world
// of six provinces in a row (1-2-3-4-5-6) with the sample countries.

#include "../../common/logcapture.h"
#include "../../common/memorysource.h"
#include "../country/countrytesthelpers.h"
#include "../map/areatesthelpers.h"

#include "core/random.h"
#include "diplomacy/war.h"
#include "history/provincehistory.h"
#include "rebels/rebelfaction.h"
#include "rebels/rebellionmanager.h"
#include "rebels/rebeltype.h"
#include "triggers/eventscope.h"
#include "triggers/trigger.h"
#include "units/subunit.h"
#include "technology/subunitdefinitions.h"
#include "units/unit.h"
#include "../history/historytext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace AreaTest;

namespace
{
// Takes rebel types from a string as if it were the file rebel_types.txt. The text holds whole
// types, key = { ... }, and may refer to militia_brigade, which SetUp has loaded by then.
void LoadTypes(const std::string& text)
{
	CMemorySource source(text, false, "rebel_types.txt");
	CRebelTypeDataBase::GetInstance().Load(source.Reader());
}

// A seed whose first draw satisfies the test.
template <typename F>
int SeedWhere(F&& test)
{
	// Tries seeds 1 to 99999 and gives the first whose opening draw passes, or -1 if none does, so
	// the caller must check the result. The mask clears the sign bit: the test gets a number from
	// 0 up, and a remainder such as r % 100 cannot be negative.
	for (int seed = 1; seed < 100000; ++seed)
	{
		CSimpleRandom replay;
		replay.Seed(seed);
		if (test(replay.GetInteger() & 0x7fffffff))
			return seed;
	}
	return -1;
}

// Shared ground of the tests: one land unit, no rebel types, a fixed date and a fixed random seed.
// A test adds the types it needs with LoadTypes or Type and reads the factions back from the game
// state.
class Rebels : public ::testing::Test
{
protected:
	// Units are found by their ids.
	static bool Registry()
	{
		// The registry outlives a single test while the fixture is built anew for each one, so it
		// is set up only when it is not there yet.
		if (!IsIdRegistryInitialised())
			InitIdRegistry(0, 1);
		// The value carries no news; it lets the call stand in the constructor's initialiser list,
		// ahead of the world.
		return true;
	}
	Rebels() : m_Registry(Registry()), m_World(6, {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}}) {}

	// Puts the global databases, the date and the random numbers into a known state. The units
	// come before the rebel types, because a type looks up its unit by name when it is made.
	void SetUp() override
	{
		CMemorySource units("militia_brigade = { type = land max_strength = 3 default_organisation = 20 }\n", false,
		                    "infantry.txt");
		CSubUnitDataBase::GetInstance().Clear();
		CSubUnitDataBase::GetInstance().LoadFile(units.Reader(), CString("infantry.txt"));
		CRebelTypeDataBase::GetInstance().Clear();
		m_Environment.m_Running = true;
		// One letter a province: France (F) gets 1 to 4, Germany (G) gets 5 and 6. Italy (I) and
		// the USA (U) get none, which makes them the dead countries that a rising can set free.
		m_World.Control("FFFFGG");
		CAreaWorld::Build();
		// The tests count holding times back from this day: a province taken on 1936.3.1 has been
		// held for 10 months.
		GetCurrentGameState()->SetCurrentDate(CKyvDate("1937.1.1"));
		// Setting the seed and starting the generator are two steps. After the second the count of
		// draws begins at zero again, which the independence test relies on.
		SetGameRandomSeed(11);
		SeedGameRandom();
	}
	void TearDown() override
	{
		// The world goes with the game state: the factions let go of it first.
		for (const std::unique_ptr<CRebelFaction>& faction : Factions())
			faction->Abandon();
		// Types go before units, since a type keeps a pointer to its unit definition.
		CRebelTypeDataBase::GetInstance().Clear();
		CSubUnitDataBase::GetInstance().Clear();
	}

	static const std::vector<std::unique_ptr<CRebelFaction>>& Factions()
	{
		return GetCurrentGameState()->GetRebelFactions();
	}
	// Makes a type in code instead of from text, with militia_brigade as its unit. With area =
	// true a rising founds a faction of its own; with false it is a nation type, whose risings in
	// one country share a faction.
	CRebelType* Type(const char* key, bool area = true)
	{
		CRebelType* type = CRebelTypeDataBase::GetInstance().AddType(CString(key));
		type->SetArea(area);
		type->SetUnit(CSubUnitDataBase::GetInstance().Find("militia_brigade"));
		return type;
	}
	CProvince& Province(int id) { return m_World.Province(id); }
	// The cast gives null when the id belongs to something other than a unit, for example to the
	// faction itself, so check the result before using it.
	static CUnit* UnitOf(const CID& id) { return dynamic_cast<CUnit*>(FindObjectById(id)); }

	// Members are initialised in the order they are declared here, so the registry is ready before
	// the world is built. Keep it first.
	bool m_Registry;
	CAreaWorld m_World;
	CountryTest::CTestEnvironment m_Environment;
};
}  // namespace

// Types ---------------------------------------------------------------------------------

TEST_F(Rebels, TypesReadTheirKeysWithDefaultsAndReportUnknownOnes)
{
	// The capture has to exist before the load, or the messages checked at the end are missed.
	CLogCapture log;
	LoadTypes("first = { area = nation defection = none independence = yes defect_delay = 4 resilient = yes colour = red }\n"
	          "second = { area = province defection = anything smart = yes reinforcing = yes auto_convert = yes "
	          "unit = militia_brigade ideology = no_such_ideology spawn_chance = { days = 3 } }\n"
	          "first = { independence = none }\n");
	CRebelTypeDataBase& types = CRebelTypeDataBase::GetInstance();
	ASSERT_EQ(types.GetCount(), 3) << "a key given twice gives two types";
	const CRebelType& first = *types.GetType(0);
	// The word province sets the area flag and nation clears it.
	EXPECT_FALSE(first.IsArea());
	// The value none switches defection off, while an arbitrary word such as anything in the
	// second type switches it on; it need not be yes.
	EXPECT_FALSE(first.HasDefection());
	EXPECT_TRUE(first.HasIndependence());
	EXPECT_EQ(first.GetDefectDelay(), 4);
	EXPECT_TRUE(first.IsResilient());
	// A type without a unit key points to the shared null definition, not to a null pointer.
	EXPECT_EQ(first.GetUnit(), &GetNullSubUnitDefinition());
	const CRebelType& second = *types.GetType(1);
	EXPECT_TRUE(second.IsArea());
	EXPECT_TRUE(second.HasDefection());
	EXPECT_TRUE(second.IsSmart() && second.IsReinforcing() && second.IsAutoConvert());
	EXPECT_EQ(second.GetUnit(), CSubUnitDataBase::GetInstance().Find("militia_brigade"));
	EXPECT_FALSE(second.GetIdeology()->IsValid()) << "an unknown ideology keeps the default";
	EXPECT_EQ(types.Find("first"), types.GetType(2)) << "the later of two";
	EXPECT_EQ(types.GetType(2)->GetNameKey(), CString("first_name"));
	EXPECT_EQ(types.GetType(1)->GetArmyKey(), CString("second_army"));
	const std::string setup = log.GetAllText(LOG_SETUP).GetStdString();
	// The numbers in the setup log start at 0 and follow the order in the text, so the repeated
	// key shows up as both #0 and #2.
	EXPECT_NE(setup.find("Rebel Type #0 tag = first\n"), std::string::npos) << setup;
	EXPECT_NE(setup.find("Rebel Type #2 tag = first\n"), std::string::npos) << setup;
	const std::string errors = log.GetAllText().GetStdString();
	EXPECT_NE(errors.find("Unexpected token: colour"), std::string::npos) << "unknown keys are reported: " << errors;
}

TEST_F(Rebels, TheFirstTypeOfTheHighestSpawnWeightIsChosenWhereItApplies)
{
	// The days value serves as the weight: 0 rules a type out, and early and late tie at 2, where
	// the first one read must win. That needs a strict comparison, as a later equal weight may not
	// replace the earlier one.
	LoadTypes("never = { spawn_chance = { days = 0 } }\n"
	          "freedom = { independence = yes spawn_chance = { days = 9 } }\n"
	          "early = { spawn_chance = { days = 2 } }\n"
	          "late = { spawn_chance = { days = 2 } }\n");
	CRebelTypeDataBase& types = CRebelTypeDataBase::GetInstance();
	EXPECT_EQ(types.SelectRebelType(Province(2)), types.Find("early")) << "no dead country: freedom is skipped";
	// ITA owns nothing; a core on the province makes freedom possible and heaviest.
	Province(2).AddCore(TagOf('I'));
	// Italy can now be freed here, so freedom counts with its 9 and beats the 2 of early.
	EXPECT_EQ(types.SelectRebelType(Province(2)), types.Find("freedom"));

	// This load must replace the four types from before. If it added to them, freedom would still
	// be chosen instead of nothing.
	LoadTypes("none = { spawn_chance = { days = 0 } }\n");
	EXPECT_EQ(CRebelTypeDataBase::GetInstance().SelectRebelType(Province(2)), nullptr);
}

TEST_F(Rebels, IndependenceGoesToTheDeadCountryWithTheStrongestClaim)
{
	// Claims are added up for each dead country and the highest sum wins. A core outweighs a
	// neighbouring capital by far, 201000 against 1000, and a sum of zero gives no country.
	CRebelType* type = Type("freedom");
	type->SetIndependence(true);
	CCountry& italy = CountryOf('I');
	CCountry& usa = CountryOf('U');
	struct SCase
	{
		const char* name;
		bool italyCore;
		int italyCapital;
		int usaCapital;
		char expected;
	} const cases[] = {
	    {"core and capital here (501000) beat a capital next door (1000)", true, 2, 3, 'I'},
	    {"a core alone (201000) beats a capital next door", true, 5, 1, 'I'},
	    {"a capital next door is enough", false, 6, 3, 'U'},
	    {"equal claims: the first in database order", false, 1, 3, 'I'},
	    {"a capital two provinces away is none", false, 4, 6, '.'},
	};
	// The world is shared by the cases, so each one sets up both capitals and the cores afresh.
	for (const SCase& item : cases)
	{
		SCOPED_TRACE(item.name);
		// Takes the head of the list until it is empty; without this the core added in the first
		// case would still favour Italy in the third.
		while (!Province(2).GetCores().IsEmpty())
			Province(2).RemoveCore(Province(2).GetCores().GetHeadData());
		if (item.italyCore)
			Province(2).AddCore(TagOf('I'));
		italy.SetCapital(item.italyCapital);
		usa.SetCapital(item.usaCapital);
		// The dot stands for no country. In the fourth case both capitals, 1 and 3, touch province
		// 2, so the claims are equal and Italy comes first.
		EXPECT_EQ(type->GetIndependenceTag(&Province(2)).GetIndex(), TagOf(item.expected).GetIndex());
	}
	EXPECT_TRUE(type->GetIndependenceTag(nullptr).IsNull());
	type->SetIndependence(false);
	EXPECT_TRUE(type->GetIndependenceTag(&Province(2)).IsNull()) << "a type without independence fights for none";
}

// Factions ------------------------------------------------------------------------------

TEST_F(Rebels, ArmyNamesTakeTheOrdinalOfTheirNumber)
{
	const std::pair<int, const char*> cases[] = {{1, "ST"},   {2, "ND"},   {3, "RD"},   {4, "TH"},  {11, "TH"},
	                                             {12, "TH"},  {13, "TH"},  {21, "ST"},  {22, "ND"}, {23, "RD"},
	                                             {101, "ST"}, {111, "ST"}, {112, "ND"}, {113, "RD"}};
	// The key is a plain character pointer, so the text is compared and not the address.
	for (const auto& [number, key] : cases)
		EXPECT_STREQ(CRebelFaction::GetOrdinalKey(number), key) << number;
}

TEST_F(Rebels, ARevoltRaisesOneClampedArmyWithConsecutiveIdsAndTakesTheProvince)
{
	CRebelType* type = Type("reactionaries", false);
	// Faction, army and regiments draw their ids from this one counter in the order they are made.
	// From 5 the faction gets 5, the army 6 and the four regiments 7 to 10, which leaves 11 for
	// the next object.
	SetRebelFactionCounter(5);
	const int64_t before = GetGameRandomCount();
	const CID first = CRebellionManager::GetInstance().SpawnRebels(Province(2), type, 7);
	ASSERT_EQ(Factions().size(), 1u);
	CRebelFaction& faction = *Factions().front();
	EXPECT_EQ(faction.GetId(), CID(39, 5));
	EXPECT_EQ(first, CID(39, 6));
	CUnit* army = UnitOf(first);
	ASSERT_NE(army, nullptr);
	EXPECT_EQ(army->GetSubUnitCount(), 4) << "7 is clamped to 4";
	EXPECT_EQ(army->GetOwner(), TagOf('R'));
	EXPECT_EQ(army->GetLocation(), 2);
	EXPECT_EQ(army->GetName(), CString("1ST reactionaries_army")) << "the keys show themselves without texts";
	EXPECT_EQ(GetRebelFactionCounter(), 11) << "the faction, the army, four regiments";
	// The army belongs to the rebels, but the faction belongs to the country it rose in, and that
	// country is also its first target.
	EXPECT_EQ(faction.GetCountry(), TagOf('F'));
	EXPECT_EQ(faction.GetTargets().GetHeadData(), TagOf('F'));
	EXPECT_EQ(Province(2).GetController(), TagOf('R'));
	EXPECT_EQ(faction.GetProvinces().GetSize(), 1) << "the fall of the province is a siege won";
	EXPECT_EQ(Province(2).GetRevoltRiskValue(), CFixedPoint());
	// No component technologies: the only draw is that of the siege won.
	EXPECT_EQ(GetGameRandomCount() - before, 1);

	// The nation type's faction of the owner takes the next rising, named second.
	const CID second = CRebellionManager::GetInstance().SpawnRebels(Province(3), type, -3);
	ASSERT_EQ(Factions().size(), 1u);
	// No new faction is made, so the army itself takes number 11. A second faction would have
	// pushed it to 12.
	EXPECT_EQ(second, CID(39, 11));
	ASSERT_NE(UnitOf(second), nullptr);
	EXPECT_EQ(UnitOf(second)->GetSubUnitCount(), 1) << "-3 raises 1";
	EXPECT_EQ(UnitOf(second)->GetName(), CString("2ND reactionaries_army"));
	EXPECT_EQ(faction.GetArmies().GetSize(), 2);

	// Without a type the manager returns a null id and founds no faction, as the last count
	// confirms.
	EXPECT_TRUE(CRebellionManager::GetInstance().SpawnRebels(Province(4), nullptr, 2).IsNull());
	// The lower limit of 1 applies on the way through SpawnRebels, where -3 became 1. Revolt
	// called directly takes the size as it is, and 0 gives a null id.
	EXPECT_EQ(faction.Revolt(Province(4), 0), CID()) << "size 0 raises nothing";
	EXPECT_EQ(Factions().size(), 1u);
}

// A rising in a province that other rebels hold is against its owner, not against the
// rebels: such a faction would count every country its friend and give the province back
// to its owner, which the rebels holding it would take again, every hour.
TEST_F(Rebels, ARisingInAProvinceTheRebelsHoldIsAgainstItsOwner)
{
	CRebelType* type = Type("partisans");
	CRebellionManager::GetInstance().SpawnRebels(Province(2), type, 1);
	ASSERT_EQ(Province(2).GetController(), TagOf('R'));
	// The owner is still France while the controller is now the rebels. The target has to come
	// from the owner, or this second faction would aim at the rebels.
	CRebellionManager::GetInstance().SpawnRebels(Province(2), type, 1);
	ASSERT_EQ(Factions().size(), 2u) << "an area type raises a faction of its own";
	const CRebelFaction& second = *Factions().back();
	ASSERT_EQ(second.GetTargets().GetSize(), 1);
	EXPECT_EQ(second.GetTargets().GetHeadData(), TagOf('F'));
	EXPECT_FALSE(second.IsEnemyOfAllTargets(TagOf('F'))) << "the owner is not on its side";
	EXPECT_EQ(Province(2).GetController(), TagOf('R'));
}

TEST_F(Rebels, ASiegeWonListsTheProvinceEvenTwiceAndARemovalTakesOneEntry)
{
	CRebelType* type = Type("reactionaries");
	CMemorySource effect("siege_won_effect = { set_province_flag = taken_by_rebels }");
	// Reads one more key into a type that already exists. No siege trigger is given, so the effect
	// has nothing to wait for.
	type->ReadBlock(effect.Reader());
	Factions();
	auto* faction = new CRebelFaction(TagOf('F'), &Province(1), type);
	// The game state holds its factions in unique pointers, so it owns the object from here on;
	// the plain pointer is only for looking at it.
	GetCurrentGameState()->AddRebelFaction(faction);
	faction->OnSiegeWon(3);
	EXPECT_TRUE(Province(3).GetFlags().IsFlagSet("taken_by_rebels")) << "an empty trigger holds";
	// Cleared so that the flag seen after the second siege can only come from a second run of the
	// effect.
	Province(3).GetFlags().ClearFlag("taken_by_rebels");
	faction->OnSiegeWon(3);
	EXPECT_TRUE(Province(3).GetFlags().IsFlagSet("taken_by_rebels")) << "the effect runs at every siege";
	EXPECT_EQ(faction->GetProvinces().GetSize(), 2);
	// The list holds 3 twice and loses one entry, so the faction still counts as present there.
	faction->RemoveProvince(3);
	EXPECT_TRUE(faction->IsPresentIn(3));
	// The daily update prunes what the rebels do not control.
	faction->DailyUpdate();
	// OnSiegeWon only lists the province and leaves its controller alone. Province 3 stayed French
	// all along, so the update drops the remaining entry.
	EXPECT_TRUE(faction->GetProvinces().IsEmpty());
	EXPECT_TRUE(faction->IsFinished()) << "no units, no provinces";
}

TEST_F(Rebels, TargetsDecideFriendsAndValidProvinces)
{
	CRebelType* nation = Type("reactionaries", false);
	// This faction lives on the stack and is never handed to the game state; the constructor alone
	// gives it France as its target.
	CRebelFaction faction(TagOf('F'), &Province(1), nation);
	EXPECT_FALSE(faction.IsEnemyOfAllTargets(TagOf('F')));
	EXPECT_TRUE(faction.IsEnemyOfAllTargets(TagOf('R'))) << "every country is an enemy of the rebels";
	EXPECT_FALSE(faction.IsEnemyOfAllTargets(TagOf('G'))) << "Germany is at peace with France";
	EXPECT_TRUE(faction.IsValidProvince(Province(2)));
	EXPECT_FALSE(faction.IsValidProvince(Province(5))) << "a nation type stays in its country";
	// France is a target already, so this call adds nothing. Only the rebels are new, which makes
	// two.
	faction.AddTarget(TagOf('F'));
	faction.AddTarget(TagOf('R'));
	EXPECT_EQ(faction.GetTargets().GetSize(), 2) << "targets are unique";
	EXPECT_TRUE(faction.AffectsCountry(TagOf('F')));
	EXPECT_FALSE(faction.AffectsCountry(TagOf('G')));

	CRebelFaction none;
	// With an empty list no target can speak against the country, so the answer is true. Valid
	// provinces work the other way round: without a target there are none.
	EXPECT_TRUE(none.IsEnemyOfAllTargets(TagOf('G'))) << "no targets: everyone is a friend";
	EXPECT_FALSE(none.IsValidProvince(Province(2)));
}

TEST_F(Rebels, AFactionIsSavedAndReadBackByteForByteAndAnUnknownTypeIsDropped)
{
	CRebelType* type = Type("irredentists");
	type->SetDefection(true);
	CRebellionManager::GetInstance().SpawnRebels(Province(2), type, 2);
	ASSERT_EQ(Factions().size(), 1u);
	const std::string written = DefsTest::WrittenFields(*Factions().front());
	EXPECT_NE(written.find("type=\"irredentists\""), std::string::npos) << written;
	EXPECT_NE(written.find("provinces="), std::string::npos) << written;

	CRebelFaction read;
	// The written fields come without the closing brace of their block, so the reader needs one
	// added.
	DefsTest::ReadFields(read, written + " }");
	EXPECT_EQ(read.GetType(), type);
	EXPECT_EQ(read.GetArmies().GetSize(), 1);
	EXPECT_EQ(read.GetHomeProvince(), &Province(2));
	// Writing the copy again is the strictest check: a field lost, changed or put in another order
	// while reading would show here.
	EXPECT_EQ(DefsTest::WrittenFields(read), written);
	// The copy lists the same army as the faction in the game state, so it lets go of it before it
	// is destroyed.
	read.Abandon();

	// A faction saved with the rebels themselves as its target rises against its country.
	std::string againstRebels = written;
	// The 12 is the length of target="FRA" with its quotes. Should the save format change so that
	// the text is not found, replace throws and the test fails here.
	againstRebels.replace(againstRebels.find("target=\"FRA\""), 12, "target=\"REB\"");
	CRebelFaction repaired;
	DefsTest::ReadFields(repaired, againstRebels + " }");
	ASSERT_EQ(repaired.GetTargets().GetSize(), 1);
	EXPECT_EQ(repaired.GetTargets().GetHeadData(), TagOf('F'));
	repaired.Abandon();

	// A saved faction of a type the game does not know cannot work: it is dropped.
	CLogCapture log;
	std::string unknown = written;
	unknown.replace(unknown.find("irredentists"), 12, "no_such_type");
	// The first brace closes the faction and the second the game state's own block. Reading
	// through the game state matters, because that is where an unknown type is refused; the one
	// faction left is the one from before.
	DefsTest::ReadFields(*GetCurrentGameState(), "rebel_faction = {" + unknown + "} }");
	EXPECT_EQ(Factions().size(), 1u);
	EXPECT_NE(log.GetAllText(LOG_ERROR).GetStdString().find("no_such_type"), std::string::npos);
	EXPECT_EQ(UnitOf(Factions().front()->GetArmies().GetHeadData())->GetLocation(), 2) << "its units are not touched";
}

// Movement ------------------------------------------------------------------------------

TEST_F(Rebels, AnIdleUnitPicksTheBestValidProvinceOfItsAreaAndTheNeighbouringOnes)
{
	// As a nation type it may roam the whole of France, provinces 1 to 4, but not 5 and 6. That is
	// where the four evaluations come from.
	CRebelType* type = Type("reactionaries", false);
	const CID id = CRebellionManager::GetInstance().SpawnRebels(Province(1), type, 2);
	CUnit* army = UnitOf(id);
	ASSERT_NE(army, nullptr);
	ASSERT_EQ(Province(1).GetController(), TagOf('R'));
	CRebelFaction& faction = *Factions().front();
	const int64_t before = GetGameRandomCount();
	const int64_t evaluations = CRebelFaction::GetMovementEvaluations();
	// France's land next door is the best: an adjacent province weighs twice a far one,
	// the unit's own province counts as far, and Germany's land is not the nation's.
	EXPECT_EQ(faction.PickMoveTarget(*army), &Province(2));
	EXPECT_EQ(GetGameRandomCount() - before, 1) << "one draw for the unit's scope";
	EXPECT_EQ(CRebelFaction::GetMovementEvaluations() - evaluations, 4) << "its own province, then 2, 3 and 4";

	// A weak unit of a reinforcing, smart type waits, without a draw.
	type->SetReinforcing(true);
	type->SetSmart(true);
	// Raw values are thousandths: 650 is 0.65 and 660 is 0.66, so the limit lies above the first
	// and not above the second.
	for (CSubUnit* regiment : *army)
		regiment->SetStrength(CFixedPoint::FromRaw(650));
	EXPECT_EQ(faction.PickMoveTarget(*army), nullptr);
	// The check for weak units must stay ahead of the draw. A draw made for a waiting unit would
	// shift the random numbers that follow.
	EXPECT_EQ(GetGameRandomCount() - before, 1);
	for (CSubUnit* regiment : *army)
		regiment->SetStrength(CFixedPoint::FromRaw(660));
	EXPECT_EQ(faction.PickMoveTarget(*army), &Province(2)) << "0.66 a regiment is enough";
	EXPECT_EQ(GetGameRandomCount() - before, 2);
}

TEST_F(Rebels, ANationFactionEndsWhenItsCountryIsGoneAndFriendsGetTheirProvincesBack)
{
	CRebelType* type = Type("reactionaries", false);
	auto* faction = new CRebelFaction(TagOf('F'), &Province(1), type);
	GetCurrentGameState()->AddRebelFaction(faction);
	// Germany at war with France: a province of Germany's the rebels hold goes back.
	CAreaWorld::Relate('G', 'F', "war");
	// Only the controller changes and Germany stays the owner. Being at war with France, the one
	// target, Germany counts as a friend and gets the province back at the daily update.
	Province(5).SetController(TagOf('R'));
	faction->OnSiegeWon(5);
	faction->DailyUpdate();
	EXPECT_EQ(Province(5).GetController(), TagOf('G'));
	EXPECT_FALSE(faction->GetProvinces().Contains(5));

	// Italy, given as the country, owns nothing from the start, yet the faction lives on. What
	// counts is France, the owner of the province given with it.
	CRebelFaction gone(TagOf('I'), &Province(1), type);
	Province(4).SetController(TagOf('R'));
	// A faction with neither units nor provinces is finished anyway. Holding province 4 keeps this
	// one going, so that the first check can tell something.
	gone.OnSiegeWon(4);
	gone.DailyUpdate();
	EXPECT_FALSE(gone.IsFinished()) << "France still exists";
	for (int id = 1; id <= 4; ++id)
		Province(id).SetOwner(TagOf('G'));
	gone.DailyUpdate();
	EXPECT_TRUE(gone.IsFinished()) << "France owns nothing any more";
	gone.Abandon();
}

// Outcomes ------------------------------------------------------------------------------

TEST_F(Rebels, TheRebelControlDateIsTheFirstControllerEntryOfTheRebels)
{
	// Without an entry of that controller the answer is the earliest date, 1.1.1, and not an
	// error.
	EXPECT_EQ(GetControllerDate(Province(3), TagOf('R')), CKyvDate("1.1.1"));
	AddStatement(Province(3).GetHistory(), CKyvDate("1936.5.1"), "controller", "REB");
	AddStatement(Province(3).GetHistory(), CKyvDate("1936.7.1"), "controller", "FRA");
	AddStatement(Province(3).GetHistory(), CKyvDate("1936.9.1"), "controller", "REB");
	// The French entry in between does not start the time anew, so a province that was lost and
	// retaken counts from 1936.5.1 and not from 1936.9.1.
	EXPECT_EQ(GetControllerDate(Province(3), TagOf('R')), CKyvDate("1936.5.1")) << "taken, lost and taken again";
}

TEST_F(Rebels, TheDefectionWalkStopsAtTheFirstProvinceStillWaiting)
{
	CRebelType* type = Type("irredentists");
	type->SetDefection(true);
	// The delay is in months: on 1937.1.1 the 10 months of A and the 20 of C are enough, the 2 of
	// B are not.
	type->SetDefectDelay(6);
	auto* faction = new CRebelFaction(TagOf('F'), &Province(1), type);
	GetCurrentGameState()->AddRebelFaction(faction);
	// A held 10 months, B 2 months, C 20 months; each has a German core.
	const std::pair<int, const char*> held[] = {{2, "1936.3.1"}, {3, "1936.11.1"}, {4, "1935.5.1"}};
	for (const auto& [id, date] : held)
	{
		Province(id).AddCore(TagOf('G'));
		Province(id).SetController(TagOf('R'));
		AddStatement(Province(id).GetHistory(), CKyvDate(date), "controller", "REB");
		// The order of these calls is the order of the walk: 2, then 3, then 4. With C listed
		// before B, C would go over as well.
		faction->OnSiegeWon(id);
	}
	// The German core decides the country; Germany is alive and may still receive the province,
	// unlike with independence.
	EXPECT_EQ(faction->GetDefectionTag(Province(2)), TagOf('G'));
	faction->MonthlyUpdate();
	EXPECT_EQ(Province(2).GetOwner(), TagOf('G'));
	EXPECT_EQ(Province(2).GetController(), TagOf('G'));
	EXPECT_EQ(Province(3).GetOwner(), TagOf('F')) << "B waits";
	EXPECT_EQ(Province(4).GetOwner(), TagOf('F')) << "C waits behind B although its time has come";
	type->SetDefection(false);
	// The core is still there, but the type is asked first, so no country comes out.
	EXPECT_TRUE(faction->GetDefectionTag(Province(3)).IsNull());
}

TEST_F(Rebels, IndependenceComesWithAChanceOf15In100OnceTheDelayIsOver)
{
	CRebelType* type = Type("separatists");
	type->SetIndependence(true);
	type->SetDefectDelay(0);
	// Italy's capital is put far from province 2, so its claim there rests on the core alone.
	CountryOf('I').SetCapital(6);
	Province(2).AddCore(TagOf('I'));
	Province(3).AddCore(TagOf('I'));
	struct SCase
	{
		const char* name;
		bool grant;
	} const cases[] = {{"a remainder of 15 or more: nothing", false}, {"below 15: independence", true}};
	// The refusal has to come first: once independence is granted, Italy owns provinces and is no
	// dead country any more.
	for (const SCase& item : cases)
	{
		SCOPED_TRACE(item.name);
		auto* faction = new CRebelFaction(TagOf('F'), &Province(2), type);
		GetCurrentGameState()->AddRebelFaction(faction);
		ASSERT_EQ(faction->GetTag(), TagOf('I'));
		for (int id : {2, 3})
		{
			Province(id).SetController(TagOf('R'));
			faction->OnSiegeWon(id);
		}
		// Searches for a seed that forces the outcome wanted. A first draw of 214, for example,
		// leaves 14 and grants independence, while 215 leaves 15 and does not.
		const int seed = SeedWhere([&item](int r) { return (r % 100 < 15) == item.grant; });
		ASSERT_GT(seed, 0);
		// Seeded only now, since a siege won makes a draw too. The monthly update then gets the
		// very draw the seed was picked for, and the count starts from zero.
		SetGameRandomSeed(seed);
		SeedGameRandom();
		faction->MonthlyUpdate();
		EXPECT_EQ(GetGameRandomCount(), 1) << "one draw";
		EXPECT_EQ(faction->IsFinished(), item.grant);
		EXPECT_EQ(Province(2).GetOwner(), item.grant ? TagOf('I') : TagOf('F'));
		if (item.grant)
		{
			EXPECT_EQ(Province(3).GetOwner(), TagOf('I'));
			// A new war is added at the end of the list, so the last one is the war of
			// independence.
			const std::vector<CWar*>& wars = CWarList::GetInstance().GetActiveWars();
			ASSERT_FALSE(wars.empty());
			EXPECT_TRUE(wars.back()->IsAttacker(TagOf('I')));
			EXPECT_TRUE(wars.back()->IsDefender(TagOf('F')));
			// The independence war has its name, as a declared one has.
			EXPECT_FALSE(wars.back()->GetName().IsEmpty());
		}
		// The faction stays in the game state's list, so it lets go of the provinces before the
		// next case uses them. TearDown abandons it once more; a second call must do no harm.
		faction->Abandon();
	}
}

TEST_F(Rebels, ReleasingACountryRefusesTagsThatNameNoCountry)
{
	CRebellionManager& manager = CRebellionManager::GetInstance();
	const std::vector<int> provinces{2};
	// In turn: a null tag, the rebels, a tag whose index has no country behind it, and a real
	// country with no provinces to take. A refusal must come before anything is handed over, hence
	// the check of the owner after them.
	EXPECT_FALSE(manager.GrantIndependence(CCountryTag(), provinces));
	EXPECT_FALSE(manager.GrantIndependence(TagOf('R'), provinces));
	EXPECT_FALSE(manager.GrantIndependence(CCountryTag("ZZZ", 999), provinces));
	EXPECT_FALSE(manager.GrantIndependence(TagOf('I'), {}));
	EXPECT_EQ(Province(2).GetOwner(), TagOf('F'));
	EXPECT_TRUE(manager.GrantIndependence(TagOf('I'), provinces));
	EXPECT_EQ(Province(2).GetOwner(), TagOf('I'));
	// Province 2 had no Italian core before, so the release itself adds it.
	EXPECT_TRUE(Province(2).IsCore(TagOf('I')));
}

// A released country that holds its capital governs from it: the first province handed
// over took the seat while the country held nothing, and the capital follows later in
// the list.
TEST_F(Rebels, AReleasedCountryGovernsFromItsCapitalOnceItHoldsIt)
{
	CCountry& italy = CountryOf('I');
	italy.SetCapital(6);
	// The order matters: 2 comes first and becomes the seat for the moment, then 6 arrives and the
	// seat has to move there. The provinces may come from different owners, here France and
	// Germany.
	EXPECT_TRUE(CRebellionManager::GetInstance().GrantIndependence(TagOf('I'), {2, 6}));
	EXPECT_EQ(Province(6).GetOwner(), TagOf('I'));
	EXPECT_EQ(italy.GetCapitalId(), 6);
	EXPECT_EQ(italy.GetCapital(), 6) << "the seat of government";
}

TEST_F(Rebels, DemandsOfAFactionAreMetOnlyWhereItMatters)
{
	CRebelType* type = Type("reactionaries", false);
	CMemorySource effect("demands_enforced_effect = { set_country_flag = gave_in }");
	type->ReadBlock(effect.Reader());
	CRebellionManager::GetInstance().SpawnRebels(Province(2), type, 1);
	CRebelFaction& faction = *Factions().front();
	CEventScope elsewhere(0);
	elsewhere._Country = TagOf('G');
	// The faction's only target is France, so for Germany the call ends before the effect, and the
	// army stays.
	faction.ExecuteDemands(elsewhere);
	EXPECT_FALSE(TagOf('G').GetCountry()->GetFlags().IsFlagSet("gave_in")) << "not even the trigger";
	EXPECT_EQ(faction.GetArmies().GetSize(), 1);
	CEventScope france(0);
	france._Country = TagOf('F');
	// For a target the effect runs, the armies are disbanded and the province returns to its
	// owner. With no units and no provinces left the faction is finished.
	faction.ExecuteDemands(france);
	EXPECT_TRUE(TagOf('F').GetCountry()->GetFlags().IsFlagSet("gave_in"));
	EXPECT_TRUE(faction.GetArmies().IsEmpty());
	EXPECT_EQ(Province(2).GetController(), TagOf('F'));
	EXPECT_TRUE(faction.IsFinished());
}

// "is_core = REB" asks the scope's rebel faction for its country: a defecting faction's
// province goes to the country of its core, so the condition holds there; a faction whose
// type neither defects nor seeks independence, or no faction at all, never holds.
TEST_F(Rebels, IsCoreOfTheRebelsAsksTheScopesFactionForItsCountry)
{
	CRebelType* type = Type("irredentists");
	type->SetDefection(true);
	Province(2).AddCore(TagOf('G'));
	CRebellionManager::GetInstance().SpawnRebels(Province(2), type, 2);
	ASSERT_EQ(Factions().size(), 1u);
	CRebelFaction* faction = Factions().front().get();
	ASSERT_EQ(faction->GetDefectionTag(Province(2)), TagOf('G'));

	CAndTrigger condition;
	// The text has no closing brace; the block ends where the text ends.
	CMemorySource source("is_core = REB", false, "test.txt");
	condition.ReadBlock(source.Reader());
	CEventScope scope(0);
	scope._Country = TagOf('F');
	scope._nProvince = 2;
	EXPECT_FALSE(condition.Evaluate(scope)) << "no faction in the scope";
	// The scope carries the faction's id and not a pointer, so the trigger has to look the faction
	// up each time it is evaluated.
	scope._RebelFaction = faction->GetId();
	EXPECT_TRUE(condition.Evaluate(scope));
	// The type is asked at each evaluation, so the same condition and scope change their answer at
	// once, although the German core is still there.
	type->SetDefection(false);
	EXPECT_FALSE(condition.Evaluate(scope)) << "neither defection nor independence";
}
