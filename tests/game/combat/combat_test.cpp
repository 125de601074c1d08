// The combat object, its sides and the manager's history, case by case: who may fight
// whom, the width of the front, the lines, the dice of the first round, the modifiers,
// the combat-event countdown, the history's seven days, the texts of the reports, and
// saves that name what does not exist.

#include "landbattle.h"

#include "../defstesthelpers.h"
#include "../units/unittestkit.h"

#include "technology/combatevents.h"
#include "combat/combatmodifier.h"
#include "core/random.h"
#include "diplomacy/diplomacystatus.h"
#include "files/reader.h"
#include "map/provincetemplate.h"
#include "politics/strategicwarfare.h"
#include "triggers/onaction.h"
#include "../diplomacy/statustesthelpers.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

using namespace LandBattle;

namespace
{
// Reads the loaded value, so expectations built on it follow the sample data instead of repeating
// its numbers.
CFixedPoint Military(CDefines::EMilitary key)
{
	return CDefines::GetInstance()->GetMilitaryValue(key);
}

// An army of the country standing in the province, with full brigades of the sample game.
std::unique_ptr<CArmy> MakeArmy(const char* tag, int province, int brigades = 1)
{
	// The caller owns the army, and a combat only lists it, so the army must be kept while a
	// combat may still reach it. Setting the location matters: the combat width counts the
	// provinces attackers come from.
	auto army = std::make_unique<CArmy>();
	army->SetOwner(CCountryDataBase::GetInstance().FindTag(CString(tag)));
	army->SetLocation(province);
	UnitTestKit::AddFullSubUnits(*army, brigades);
	for (CSubUnit* subUnit : *army)
		subUnit->SetOrganisation(CFixedPoint(30));
	return army;
}

// The sample game with Germany and France at war, for the cases that need the map.
class CombatOnTheMap : public ::testing::Test
{
protected:
	// A failed assertion here keeps the test body from running, so the cases may rely on the map
	// and the wars being there.
	void SetUp() override
	{
		m_pFolder = std::make_unique<CTempFolder>("zorv-combat-cases");
		m_pGame = std::make_unique<SampleGame::CSampleGame>(SampleGame::CopyData(*m_pFolder));
		ASSERT_TRUE(SetUpBattle("GER"));
	}
	// The order matters: the armies go while the game state they refer to still exists, then the
	// game, then the folder with its data. Combats made inside a test body are already gone by
	// now.
	void TearDown() override
	{
		m_Armies.clear();
		m_pGame.reset();
		m_pFolder.reset();
	}
	// The army lives on the heap, so the returned reference stays good when the vector grows, and
	// a test can hold several armies at once.
	CArmy& Army(const char* tag, int province, int brigades = 1)
	{
		m_Armies.push_back(MakeArmy(tag, province, brigades));
		return *m_Armies.back();
	}

	// Declared in the order in which they depend on each other, so that plain destruction would
	// also release armies, game and folder in that sequence.
	std::unique_ptr<CTempFolder> m_pFolder;
	std::unique_ptr<SampleGame::CSampleGame> m_pGame;
	std::vector<std::unique_ptr<CArmy>> m_Armies;
};
}  // namespace

// Who fights whom ------------------------------------------------------------------------------------

TEST_F(CombatOnTheMap, ACombatIsValidOnlyBetweenEnemiesWithoutAnEnemyOnItsOwnSide)
{
	struct SCase
	{
		std::vector<const char*> attackers;
		std::vector<const char*> defenders;
		bool valid;
	};
	// Germany is at war with France and with the Soviet Union; Italy with nobody.
	const SCase cases[] = {
	    {{"GER"}, {"FRA"}, true},
	    {{"GER"}, {"FRA", "SOV"}, true},
	    {{}, {"FRA"}, false},
	    {{"GER"}, {}, false},
	    {{"GER"}, {"ITA"}, false},
	    {{"GER", "FRA"}, {"SOV"}, false},
	    {{"GER"}, {"FRA", "ITA"}, false},
	};
	// A new combat for each case; armies made for earlier cases stay in the fixture but are not
	// listed in it.
	for (const SCase& item : cases)
	{
		CLandCombat combat(ALSACE);
		combat.CreateCombatants();
		for (const char* tag : item.attackers)
			combat.GetAttacker().AddUnit(&Army(tag, BADEN));
		for (const char* tag : item.defenders)
			combat.GetDefender().AddUnit(&Army(tag, ALSACE));
		// Two different rules give false here. Germany against France and Italy fails because
		// Germany is not at war with Italy; Germany and France against the Soviet Union fails
		// because the two attackers are enemies of each other.
		EXPECT_EQ(combat.IsValid(), item.valid) << item.attackers.size() << " attackers, " << item.defenders.size()
		                                        << " defenders";
	}
}

TEST_F(CombatOnTheMap, AUnitJoinsOnlyTheSideOppositeTheOneThatMayEngageIt)
{
	CLandCombat combat(ALSACE);
	combat.CreateCombatants();
	combat.GetAttacker().AddUnit(&Army("GER", BADEN));
	combat.GetDefender().AddUnit(&Army("FRA", ALSACE));
	// A French army is engaged by the German side only: it defends.
	CArmy& french = Army("FRA", ALSACE);
	// JoinUnit picks the side itself, whereas the two AddUnit calls above name it.
	EXPECT_TRUE(combat.JoinUnit(&french));
	EXPECT_TRUE(combat.GetDefender().GetUnits().Contains(&french));
	// Neither side may engage an Italian army: Italy is at war with nobody.
	CArmy& italian = Army("ITA", ALSACE);
	EXPECT_FALSE(combat.JoinUnit(&italian));
	EXPECT_FALSE(combat.GetAttacker().GetUnits().Contains(&italian) || combat.GetDefender().GetUnits().Contains(&italian));
	// Units added on the sides are listed once, and so are their countries.
	combat.GetDefender().AddUnit(&french);
	// Two units: the first French army and the one that joined, although that one was added twice.
	// Both belong to France, hence one country.
	EXPECT_EQ(combat.GetDefender().GetUnits().GetSize(), 2);
	EXPECT_EQ(combat.GetDefender().GetCountryCount(), 1);
	combat.RemoveUnit(&french, true);
	// This army is on neither side, so the call also covers removing a unit that the combat does
	// not hold.
	combat.RemoveUnit(&italian, true);
}

// The width follows the attackers alone: no defender is added here, and the combat without
// attackers has width zero.
TEST_F(CombatOnTheMap, TheWidthGrowsWithEveryAttackDirectionButASecondParadropAddsNothing)
{
	const CFixedPoint base = Military(CDefines::BASE_COMBAT_WIDTH);
	const CFixedPoint more = Military(CDefines::ADDITIONAL_COMBAT_WIDTH);
	// Guards against a zero base, with which an attacked front could not be told from an empty
	// one.
	ASSERT_GT(base.GetRaw(), 0);
	CLandCombat combat(ALSACE);
	combat.CreateCombatants();
	EXPECT_EQ(combat.GetCombatWidth(), CFixedPoint());
	combat.GetAttacker().AddUnit(&Army("GER", BADEN));
	EXPECT_EQ(combat.GetCombatWidth(), base);
	// A second unit from the same province adds nothing, one from another a further width.
	combat.GetAttacker().AddUnit(&Army("GER", BADEN));
	combat.GetAttacker().AddUnit(&Army("GER", 15));
	// Three attackers but two provinces, Baden and 15: one base width and one additional width.
	EXPECT_EQ(combat.GetCombatWidth(), base + more);
	CArmy& dropped = Army("GER", 17);
	// The first paradrop counts as a further direction. The next one lands from province 18, which
	// no other attacker uses, and still adds nothing, because paradrops share one direction.
	dropped.SetWasParadropped(true);
	combat.GetAttacker().AddUnit(&dropped);
	EXPECT_EQ(combat.GetCombatWidth(), base + more + more);
	CArmy& second = Army("GER", 18);
	second.SetWasParadropped(true);
	combat.GetAttacker().AddUnit(&second);
	EXPECT_EQ(combat.GetCombatWidth(), base + more + more);
}

// Modifiers --------------------------------------------------------------------------------------------

TEST_F(CombatOnTheMap, AnAttackAcrossTheRiverIntoAFortAndAnEnvelopedDefenderGetTheirModifiers)
{
	// The modifier's type is stored as a fixed-point number in m_Value, so it is truncated to an
	// integer before it is compared with a BM_ constant.
	auto hasModifier = [](const CUnit& unit, int type) {
		for (const CUnit::SCombatModifier& modifier : unit.GetCombatModifiers())
			if (modifier.m_Value.GetTruncated() == type)
				return true;
		return false;
	};
	CLandCombat combat(ALSACE);
	combat.CreateCombatants();
	CArmy& fromBaden = Army("GER", BADEN);
	CArmy& defender = Army("FRA", ALSACE);
	combat.GetAttacker().AddUnit(&fromBaden);
	combat.GetDefender().AddUnit(&defender);
	// Each side works out the modifiers of its own units and needs the opposing side to do so,
	// hence the two mirrored calls.
	combat.GetAttacker().CalculateModifiers(combat.GetDefender());
	combat.GetDefender().CalculateModifiers(combat.GetAttacker());
	// The Rhine and the fort weigh on the attacker only; two directions envelop nobody.
	EXPECT_TRUE(hasModifier(fromBaden, BM_RIVER_PENALTY));
	EXPECT_TRUE(hasModifier(fromBaden, BM_FORT_MODIFIER));
	// The side keeps a flag for a modifier besides the entry on the unit, and both must be set.
	EXPECT_TRUE(combat.GetAttacker().GetModifierFlag(BM_RIVER_PENALTY));
	EXPECT_FALSE(hasModifier(defender, BM_RIVER_PENALTY));
	EXPECT_FALSE(hasModifier(defender, BM_FORT_MODIFIER));
	EXPECT_FALSE(hasModifier(defender, BM_ENVELOPMENT_PENALTY));
	// The factor starts from 1 and penalties pull it down, so anything below 1 shows that the net
	// effect hurts the attacker.
	EXPECT_LT(fromBaden.GetAttackMultiplier(), CFixedPoint(1));
	// Attackers standing in three provinces envelop the defender by one step.
	combat.GetAttacker().AddUnit(&Army("GER", 15));
	// With Baden and 15 this makes three provinces. Two are free of the penalty, so the third is
	// the first step and costs the define once.
	combat.GetAttacker().AddUnit(&Army("GER", 17));
	// Only the defender is worked out again, since only its modifiers are checked from here on.
	combat.GetDefender().CalculateModifiers(combat.GetAttacker());
	ASSERT_TRUE(hasModifier(defender, BM_ENVELOPMENT_PENALTY));
	for (const CUnit::SCombatModifier& modifier : defender.GetCombatModifiers())
		if (modifier.m_Value.GetTruncated() == BM_ENVELOPMENT_PENALTY)
		{
			EXPECT_EQ(modifier.m_Attack, -Military(CDefines::ENVELOPMENT_PENALTY));
		}
	// Each pass starts afresh: the modifiers of the hour before are gone.
	const size_t count = defender.GetCombatModifiers().size();
	combat.GetDefender().CalculateModifiers(combat.GetAttacker());
	EXPECT_EQ(defender.GetCombatModifiers().size(), count);
}

TEST_F(CombatOnTheMap, ADefenderCutOffFromEveryFriendIsEncircledAndTheAttackerNever)
{
	// An optional keeps "no such modifier" apart from a modifier whose value is zero.
	const auto penaltyOf = [](const CUnit& unit) -> std::optional<CFixedPoint> {
		for (const CUnit::SCombatModifier& modifier : unit.GetCombatModifiers())
			if (modifier.m_Value.GetTruncated() == BM_ENCIRCLEMENT_PENALTY)
				return modifier.m_Attack;
		return std::nullopt;
	};
	CLandCombat combat(ALSACE);
	combat.CreateCombatants();
	CArmy& attacker = Army("GER", BADEN);
	CArmy& defender = Army("FRA", ALSACE);
	combat.GetAttacker().AddUnit(&attacker);
	combat.GetDefender().AddUnit(&defender);
	// Repeats the hourly calculation for both sides, so that a change of control or alliance made
	// between two calls shows in the modifiers.
	const auto pass = [&combat] {
		combat.GetAttacker().CalculateModifiers(combat.GetDefender());
		combat.GetDefender().CalculateModifiers(combat.GetAttacker());
	};

	// Every land neighbour of Alsace passes to Germany: the French area of Alsace alone
	// borders German land only.
	const CCountryTag germany = Country("GER").GetTag();
	const CCountryTag italy = Country("ITA").GetTag();
	std::vector<int> neighbours;
	// The ids are collected before any control changes. An adjacency may name a province that does
	// not exist or is no land, and those are left out.
	for (const SAdjacency& adjacency : Province(ALSACE).GetTemplate()->GetAdjacencies())
		if (const CProvince* other = GetCurrentGameState()->GetProvince(adjacency.province);
		    other != nullptr && other->GetTemplate()->IsLand())
			neighbours.push_back(adjacency.province);
	// At least two are needed: one goes to Italy later, and the others must stay German so that
	// the ring is broken by that one province alone.
	ASSERT_GE(neighbours.size(), 2u);
	for (int id : neighbours)
		Province(id).SetController(germany, CKyvDate(), false, true, true);
	// Checks the map's own answer first, so that a failure below points at the combat's modifiers
	// and not at the encirclement search.
	ASSERT_TRUE(Province(ALSACE).IsEncircledFor(Country("FRA").GetTag()));
	pass();
	ASSERT_TRUE(penaltyOf(defender).has_value());
	EXPECT_EQ(*penaltyOf(defender), -Military(CDefines::ENCIRCLED_PENALTY));
	EXPECT_FALSE(penaltyOf(attacker).has_value()) << "only the defending side is encircled";

	// One neighbour held by an ally of France breaks the ring.
	Province(neighbours.front()).SetController(italy, CKyvDate(), false, true, true);
	pass();
	EXPECT_TRUE(penaltyOf(defender).has_value()) << "Italy is no friend of France yet";
	// Each country keeps its own relation to the other, so the alliance is written on both.
	StatusTest::Replace(*Country("FRA").GetRelation(italy.GetIndex()), "alliance = yes");
	StatusTest::Replace(*Country("ITA").GetRelation(Country("FRA").GetTag().GetIndex()), "alliance = yes");
	pass();
	EXPECT_FALSE(penaltyOf(defender).has_value());
}

// Strategic warfare points -------------------------------------------------------------------------------

TEST_F(CombatOnTheMap, AtMidnightACountryFightingInItsCapitalAreaRecordsItsOwnAndItsSupportersUnits)
{
	CCountry& france = Country("FRA");
	ASSERT_NE(france.GetCapitalArea(), nullptr);
	ASSERT_EQ(Province(ALSACE).GetOwnerArea(), france.GetCapitalArea()) << "Alsace lies in France's capital area";
	// The record is made at midnight. The test relies on the game standing at hour 0 and plays no
	// hour before the fights.
	ASSERT_EQ(GetCurrentGameState()->GetCurrentDate().GetHourOfDay(), 0);
	const CFixedPoint alone = Military(CDefines::STRAT_NO_ALLIES_HELP_PENALTY);
	const CFixedPoint helped = Military(CDefines::STRAT_ALLIES_HELP);
	// With a zero define, an entry of no worth would pass for a correct one.
	ASSERT_NE(alone, CFixedPoint());
	ASSERT_NE(helped, CFixedPoint());
	struct SCase
	{
		const char* name;
		std::vector<const char*> supporters;
		std::vector<std::pair<const char*, int>> defenders;   // country, brigades
		std::vector<CFixedPoint> france;                     // France's entries, in order
	};
	const SCase cases[] = {
	    {"no supporter: nothing counts", {}, {{"FRA", 2}}, {}},
	    {"alone with a supporter far away", {"ENG"}, {{"FRA", 2}}, {alone * CFixedPoint(2)}},
	    {"a supporter's units help, others add nothing",
	     {"ENG"},
	     {{"FRA", 1}, {"ENG", 3}, {"ITA", 2}},
	     {alone, helped * CFixedPoint(3)}},
	};
	// In the last case France's single brigade gives one times the penalty, England's three give
	// three times the help, and Italy's two give no entry, because Italy is not a supporter. In
	// the second case France's two brigades make one entry of twice the penalty.
	for (const SCase& item : cases)
	{
		SCOPED_TRACE(item.name);
		// The records live on the countries, not on the combat, so entries of the case before must
		// be cleared.
		france.GetStrategicWarfare().Clear();
		Country("GER").GetStrategicWarfare().Clear();
		// Removing changes the list, so the head is taken again until nothing is left.
		while (!france.GetSupporters().IsEmpty())
			france.RemoveSupporter(france.GetSupporters().GetHeadData());
		for (const char* tag : item.supporters)
			france.AddSupporter(Country(tag).GetTag());
		CLandCombat combat(ALSACE);
		combat.CreateCombatants();
		combat.GetAttacker().AddUnit(&Army("GER", BADEN));
		for (const auto& [tag, brigades] : item.defenders)
			combat.GetDefender().AddUnit(&Army(tag, ALSACE, brigades));
		// Fight is called directly for both sides, which leaves out the rest of the hourly update,
		// such as its dice.
		combat.GetDefender().Fight(combat.GetAttacker());
		combat.GetAttacker().Fight(combat.GetDefender());
		std::vector<CFixedPoint> recorded;
		// Reported amounts are scaled by France's industry (0.1 at the least).
		const CFixedPoint scale = france.GetStrategicWarfare().GetImpactScale();
		for (const SStrategicWarfareIncident* entry : france.GetStrategicWarfare().GetAlliesIncidents())
		{
			EXPECT_EQ(entry->m_Date, GetCurrentGameState()->GetCurrentDate());
			recorded.push_back(entry->m_Amount);
		}
		std::vector<CFixedPoint> expected;
		for (const CFixedPoint& amount : item.france)
			expected.push_back(scale * amount);
		// Comparing whole vectors also checks the number of entries and their order.
		EXPECT_EQ(recorded, expected);
		EXPECT_TRUE(Country("GER").GetStrategicWarfare().GetAlliesIncidents().IsEmpty()) << "the attackers count nowhere";
	}
}

TEST_F(CombatOnTheMap, ASideWhoseLastUnitLeftBeforeAMidnightRoundLosesTheCombatThen)
{
	ASSERT_EQ(GetCurrentGameState()->GetCurrentDate().GetHourOfDay(), 0);
	// Keeps the sample game's own actions from running when the combat ends.
	GetOnActionTable().Clear();
	for (const bool attackerLeaves : {false, true})
	{
		SCOPED_TRACE(attackerLeaves ? "the attacker's unit left" : "the defender's unit left");
		CLandCombat combat(ALSACE);
		combat.CreateCombatants();
		CArmy& german = Army("GER", BADEN, 2);
		CArmy& french = Army("FRA", ALSACE, 2);
		combat.AddAttacker(&german);
		combat.AddDefender(&french);
		// The side stays in place with an empty unit list; the combat must notice this by itself
		// in the next round.
		combat.RemoveUnit(attackerLeaves ? static_cast<CUnit*>(&german) : &french, false);
		bool over = false;
		EXPECT_NO_THROW(over = combat.HourlyUpdate());
		EXPECT_TRUE(over) << "the empty side is beaten in that round";
		EXPECT_TRUE(combat.HasEnded());
		// The armies live on in the fixture until TearDown, so the combat lets go of the remaining
		// one before it is destroyed.
		combat.Dissolve();
	}
}

// Wars that change -------------------------------------------------------------------------------------------

namespace
{
// Location 11 must be the same province as ALSACE, where the French division stands. As in other
// unit blocks of the tests, the last brace closes the block that ReadBlock reads.
const char* const GERMANS_IN_ALSACE = R"(
division = {
	name = "Grenzwacht Elsass"
	location = 11
	regiment = { type = infantry_brigade name = "Grenz-Regiment 1" }
}
}
)";

int LandCombatsIn(int province)
{
	int count = 0;
	// The manager's list can hold null entries, so the pointer is tested first. The conditional
	// applies to the whole chain of tests: an entry adds 1 when it passes all three, otherwise 0.
	for (const CCombat* combat : GetCombatManager()->GetCombats())
		count += combat != nullptr && combat->GetLocation() == province && combat->GetKind() == CCombat::LAND ? 1 : 0;
	return count;
}
}  // namespace

TEST(CombatWars, AWarDeclaredInPlayStartsTheCombatWhereEnemiesStandAndPeaceEndsIt)
{
	// Builds its own game instead of using the fixture, because the fixture's battle setup already
	// has Germany and France at war.
	CTempFolder folder("zorv-combat-wars");
	SampleGame::CSampleGame game(SampleGame::CopyData(folder));
	ASSERT_FALSE(StartNewGame(CString("GER"), SampleGame::MACHINE).IsNull());
	const CCountryTag germany = Country("GER").GetTag();
	const CCountryTag france = Country("FRA").GetTag();
	ASSERT_EQ(CWarList::GetInstance().FindWarBetween(germany, france), nullptr);
	CMemorySource german(GERMANS_IN_ALSACE);
	Country("GER").ReadBlock(german.Reader());
	CMemorySource french(FRENCH_DIVISION);
	Country("FRA").ReadBlock(french.Reader());
	CUnit* guard = FindUnit("GER", "Grenzwacht Elsass");
	CUnit* division = FindUnit("FRA", DEFENDER_NAME);
	ASSERT_NE(guard, nullptr);
	ASSERT_NE(division, nullptr);
	// The divisions already share the province, so the combats below come from the wars and not
	// from movement.
	ASSERT_EQ(LandCombatsIn(ALSACE), 0) << "no war, no combat";

	// A war whose relations exist but that nobody declared in play, and the call of a
	// game's start (or a load) over it, start nothing: a save brings its own combats.
	CWar* war = CWarList::GetInstance().StartWar(germany, CCountryTag(), GetCurrentGameState()->GetCurrentDate(), false);
	ASSERT_NE(war, nullptr);
	CWar* silent = CWarList::GetInstance().StartWar(germany, france, GetCurrentGameState()->GetCurrentDate(), false);
	Country("GER").UpdateWarStatus(true);
	Country("FRA").UpdateWarStatus(true);
	EXPECT_EQ(LandCombatsIn(ALSACE), 0) << "the start's call";
	// That war is over again before France is called in by the declaration below.
	silent->RemoveDefender(france, false);
	CWarList::GetInstance().EndWar(silent);
	EXPECT_EQ(LandCombatsIn(ALSACE), 0);

	// Declared in play: both countries update their wars, and the two divisions fight.
	war->AddDefender(france, false, false);
	ASSERT_TRUE(Country("GER").GetRelation(france.GetIndex())->HasWar());
	EXPECT_EQ(LandCombatsIn(ALSACE), 1);
	EXPECT_TRUE(guard->IsInCombatAt(&Province(ALSACE)));
	EXPECT_TRUE(division->IsInCombatAt(&Province(ALSACE)));
	// The combat is known in three places: the manager's list, the units and the province. The
	// checks cover all three, here and again after the peace.
	EXPECT_EQ(Province(ALSACE).GetCombats().GetSize(), 1);

	// Peace: the combat between former enemies is removed, the units are free again.
	war->RemoveDefender(france, false);
	EXPECT_FALSE(Country("GER").GetRelation(france.GetIndex())->HasWar());
	EXPECT_EQ(LandCombatsIn(ALSACE), 0);
	EXPECT_FALSE(guard->IsInCombat());
	EXPECT_FALSE(division->IsInCombat());
	EXPECT_TRUE(Province(ALSACE).GetCombats().IsEmpty());
}

TEST(CombatModifiers, ModifiersMultiplyTheFactorsOneAfterTheOther)
{
	// The army is not added to a side: AddModifier changes the unit it is given and sets the flag
	// on the side it is called on.
	CArmy army;
	CLandCombat combat;
	combat.CreateCombatants();
	CCombatant& side = combat.GetAttacker();
	// Raw values count thousandths, so 500 adds one half: both factors go from 1 to 1.5.
	side.AddModifier(army, BM_TERRAIN, CFixedPoint::FromRaw(500), CFixedPoint::FromRaw(500));
	// The attack becomes 1.5 x (1 - 0.5) = 0.75. The defence is multiplied by 1 + 0 and stays at
	// 1.5.
	side.AddModifier(army, BM_NIGHT_MODIFIER, CFixedPoint::FromRaw(-500), CFixedPoint());
	// 1.5 x 0.5, not 1.5 - 0.5.
	EXPECT_EQ(army.GetAttackMultiplier(), CFixedPoint::FromRaw(750));
	EXPECT_EQ(army.GetDefenceMultiplier(), CFixedPoint::FromRaw(1500));
	EXPECT_TRUE(side.GetModifierFlag(BM_TERRAIN));
	EXPECT_TRUE(side.GetModifierFlag(BM_NIGHT_MODIFIER));
	EXPECT_FALSE(side.GetModifierFlag(BM_LEADER_BONUS));
	// The last two rows lie outside the known types, one beyond the end and one below zero, and
	// must give "none" instead of reading past a table.
	const std::pair<int, const char*> keys[] = {
	    {BM_DISSENT, "BM_DISSENT"}, {BM_TERRAIN, "BM_TERRAIN"}, {BM_SURPRISE_PENALTY, "BM_SURPRISE_PENALTY"},
	    {BM_SURPRISE_BONUS, "BM_SURPRISE_BONUS"}, {29, "none"}, {-1, "none"}};
	for (const auto& [type, key] : keys)
		EXPECT_STREQ(CCombatModifier::GetKeyOf(type), key) << type;
}

// The lines ------------------------------------------------------------------------------------------------

namespace
{
// A land type of the combat width, with the attack values the front ranking reads.
const CSubUnitDefinition& WidthType(int width)
{
	// Types are made once for a width and kept for the whole run, because sub-units refer to their
	// definition. Holding them by pointer keeps earlier references good when the vector grows.
	static std::vector<std::unique_ptr<CSubUnitDefinition>> types;
	for (const auto& type : types)
		if (type->GetCombatWidth() == CFixedPoint(width))
			return *type;
	// The width is part of the name, so two types never share one. The text starts inside the
	// type's block and therefore ends with its closing brace.
	types.push_back(UnitTestKit::MakeType(("kit_width_" + std::to_string(width)).c_str(),
	                                      "type = land max_strength = 3 default_organisation = 30 combat_width = " +
	                                          std::to_string(width) + " soft_attack = 2 defensiveness = 2 }"));
	return *types.back();
}

// The strength is given in thousandths: 3000 is the full strength of 3 of these types. The army
// has no owner and no location set, which is enough for forming lines.
std::unique_ptr<CArmy> WidthArmy(int width, int strengthRaw)
{
	auto army = std::make_unique<CArmy>();
	// Ownership passes from the smart pointer to the army in AddSubUnit below.
	CSubUnit* subUnit = CSubUnit::CreateFor(WidthType(width)).release();
	subUnit->SetDefinition(WidthType(width));
	subUnit->SetStrength(CFixedPoint::FromRaw(strengthRaw));
	// Without organisation a unit cannot fight and would stay out of the front.
	subUnit->SetOrganisation(CFixedPoint(30));
	army->AddSubUnit(subUnit);
	return army;
}
}  // namespace

// The rule is that a unit goes in while the free width before it is not negative. With width 4,
// the widths 3 and 3 both fit: 4 - 3 = 1 is left before the second. After a single 5 the free
// width is -1, so the 1 behind it waits.
TEST(CombatLines, TheFrontTakesRankedUnitsWhileWidthIsLeftBeforeEachAndTheRestWait)
{
	// Replaces the define for this test. The one attacker comes from one direction, so the width
	// is exactly this base.
	UnitTestKit::CMilitaryDefines defines({{CDefines::BASE_COMBAT_WIDTH, "4"}});
	struct SCase
	{
		std::vector<int> widths;  // in ranking order: strengths fall along the list
		size_t front;
	};
	const SCase cases[] = {
	    {{2, 2, 3}, 3},     // free is 0 before the third: it still goes in
	    {{2, 2, 3, 1}, 3},  // then free is below 0: the last waits
	    {{3, 3}, 2},
	    {{4, 1}, 2},
	    {{5, 1}, 1},
	};
	for (const SCase& item : cases)
	{
		// The armies outlive the combat that lists them.
		std::vector<std::unique_ptr<CArmy>> armies;
		CLandCombat combat;
		combat.CreateCombatants();
		// The attacker takes index 0 of the armies, which is why the order check below reads index
		// + 1 for the defenders.
		armies.push_back(WidthArmy(1, 3000));
		combat.GetAttacker().AddUnit(armies.back().get());
		int strength = 3000;
		for (int width : item.widths)
		{
			armies.push_back(WidthArmy(width, strength));
			// Each defender is 0.1 weaker than the one before, so the ranking by strength gives
			// the order of the list. Equal strengths would leave the expected order open.
			strength -= 100;
			combat.GetDefender().AddUnit(armies.back().get());
		}
		auto& defender = static_cast<CLandCombatant&>(combat.GetDefender());
		defender.SetupLines(combat.GetAttacker());
		EXPECT_EQ(defender.GetFront().size(), item.front) << item.widths.size() << " units";
		// A unit must be in exactly one of the two lists, so their sizes add up to the units on
		// the side.
		EXPECT_EQ(defender.GetFront().size() + defender.GetReserves().size(), item.widths.size());
		// The front keeps the ranking order.
		for (size_t index = 0; index < defender.GetFront().size(); ++index)
			EXPECT_EQ(defender.GetFront()[index], armies[index + 1].get());
		// A second setup changes nothing.
		defender.SetupLines(combat.GetAttacker());
		EXPECT_EQ(defender.GetFront().size(), item.front);
	}
}

TEST(CombatLines, ASideThatCannotFightHasAnEmptyFrontAndIsBrokenAndWavering)
{
	auto army = WidthArmy(1, 3000);
	CLandCombat combat;
	combat.CreateCombatants();
	// Strength stays at 3; taking away the organisation alone is enough to keep the unit out of
	// the front.
	for (CSubUnit* subUnit : *army)
		subUnit->SetOrganisation(CFixedPoint());
	combat.GetDefender().AddUnit(army.get());
	auto& side = static_cast<CLandCombatant&>(combat.GetDefender());
	side.SetupLines(combat.GetAttacker());
	EXPECT_TRUE(side.GetFront().empty());
	// The unit is not lost: it waits in the reserves while the side already counts as defeated.
	EXPECT_EQ(side.GetReserves().size(), 1u);
	EXPECT_TRUE(side.IsBroken());
	EXPECT_TRUE(side.IsWavering());
	EXPECT_TRUE(side.IsDefeated());
	// A side without units cannot engage, has no organisation and is beaten.
	CLandCombat empty;
	empty.CreateCombatants();
	EXPECT_FALSE(empty.GetAttacker().CanEngage(*army));
	EXPECT_EQ(empty.GetAttacker().GetAverageOrganisation(), CFixedPoint());
	EXPECT_TRUE(empty.GetAttacker().IsDefeated());
}

// The round -------------------------------------------------------------------------------------------------

TEST(CombatLines, AUnitOfTheSnapshotIsOnTheSideUntilItLeavesWhateverJoinsMeanwhile)
{
	// The armies outlive the combat that lists them.
	std::vector<std::unique_ptr<CArmy>> armies;
	CLandCombat combat;
	combat.CreateCombatants();
	CCombatant& side = combat.GetDefender();
	for (int count = 0; count < 3; ++count)
	{
		armies.push_back(WidthArmy(1, 3000));
		side.AddUnit(armies.back().get());
	}
	// The snapshot is a copy of the list, so a round can walk it while units join or leave the
	// side, and ask StillHas before it uses an entry.
	const std::vector<CUnit*> snapshot = side.TakeSnapshot();
	ASSERT_EQ(snapshot.size(), 3u);
	for (const CUnit* unit : snapshot)
		EXPECT_TRUE(side.StillHas(unit));
	side.RemoveUnit(snapshot[1]);
	armies.push_back(WidthArmy(1, 3000));
	// The side has three units again, so comparing its size with the snapshot would not reveal
	// that one has left.
	side.AddUnit(armies.back().get());
	EXPECT_TRUE(side.StillHas(snapshot[0]));
	EXPECT_FALSE(side.StillHas(snapshot[1]));
	EXPECT_TRUE(side.StillHas(snapshot[2]));
	// The first unit leaves last: only it is gone of those the snapshot holds.
	side.RemoveUnit(snapshot[0]);
	EXPECT_FALSE(side.StillHas(snapshot[0]));
	EXPECT_TRUE(side.StillHas(snapshot[2]));
}

// Fire -----------------------------------------------------------------------------------------

TEST(CombatFire, TheHitTestWithItsChancesWorkedOutOnceDrawsAndAnswersAsTheOneThatAsksForThem)
{
	// The two chances differ, so a shot tested against the wrong one can change the answers.
	UnitTestKit::CMilitaryDefines defines(
	    {{CDefines::BASE_CHANCE_TO_AVOID_HIT, "40"}, {CDefines::CHANCE_TO_AVOID_HIT_AT_NO_DEF, "70"}});
	// From no capacity at all, through a fraction and a mixed number, to a whole one, so that the
	// moment when it runs out falls on different shots.
	for (const double capacity : {0.0, 0.5, 2.3, 5.0})
	{
		// Twelve shots at one army: it fends hits off while its capacity lasts, then not.
		auto asking = WidthArmy(1, 3000);
		auto told = WidthArmy(1, 3000);
		SetGameRandomSeed(7);
		SeedGameRandom();
		// Taken after seeding. The later check against the same start works because seeding again
		// sets the count back.
		const int64_t first = GetGameRandomCount();
		std::vector<bool> expected;
		for (int shot = 0; shot < 12; ++shot)
			expected.push_back(asking->TakesHit(CFixedPoint(capacity)));
		const int64_t draws = GetGameRandomCount() - first;
		SetGameRandomSeed(7);
		SeedGameRandom();
		// Both chances are read once, before the shots, and handed to each call instead of being
		// looked up again.
		const CUnit::SHitAvoidance avoidance = told->GetHitAvoidance();
		EXPECT_EQ(avoidance.m_Defended, CFixedPoint(40));
		EXPECT_EQ(avoidance.m_Undefended, CFixedPoint(70));
		std::vector<bool> answers;
		for (int shot = 0; shot < 12; ++shot)
			answers.push_back(told->TakesHit(CFixedPoint(capacity), avoidance));
		EXPECT_EQ(answers, expected) << capacity;
		EXPECT_EQ(GetGameRandomCount() - first, draws) << capacity;
		// Twelve shots make 24 draws: two for each shot at any capacity, so the random sequence
		// does not depend on how many hits were fended off.
		EXPECT_EQ(draws, 24) << capacity;
	}
}

// The test draws four numbers itself, seeds again, and expects the combat to use the same ones: 0
// and 1 for the first roll, 2 and 3 for the second, which stays.
TEST(CombatRound, TheFirstRoundRollsEachSideTwiceAndKeepsTheSecondRoll)
{
	SetGameRandomSeed(99);
	SeedGameRandom();
	int expected[4];
	// The mask clears the sign bit, so the remainder is 0 to 9 and never negative.
	for (int& draw : expected)
		draw = (GetRandomInteger(0, 0) & 0x7fffffff) % 10;
	SetGameRandomSeed(99);
	SeedGameRandom();
	const int64_t before = GetGameRandomCount();
	// A combat of a kind without an event roll, between two empty sides: the attacker
	// loses at once.
	CCombat combat(CCombat::NAVAL);
	EXPECT_TRUE(combat.HourlyUpdate());
	// Exact only because a naval combat rolls no event; one further draw in the round would shift
	// what follows.
	EXPECT_EQ(GetGameRandomCount() - before, 4);
	EXPECT_EQ(combat.GetAttacker().GetDice(), expected[2]);
	EXPECT_EQ(combat.GetDefender().GetDice(), expected[3]);
	EXPECT_EQ(combat.GetDay(), 0);
	EXPECT_EQ(combat.GetDuration(), 1);
	EXPECT_TRUE(combat.HasEnded());
}

TEST_F(CombatOnTheMap, WhenBothSidesWouldBreakOnlyTheAttackerLoses)
{
	// Drops what the game loaded, so the counts below belong to this combat alone.
	GetOnActionTable().Clear();
	CLandCombat combat(ALSACE);
	combat.CreateCombatants();
	// Armies without brigades have no strength: both sides are beaten.
	auto german = std::make_unique<CArmy>();
	german->SetOwner(CCountryDataBase::GetInstance().FindTag(CString("GER")));
	german->SetLocation(BADEN);
	auto french = std::make_unique<CArmy>();
	french->SetOwner(CCountryDataBase::GetInstance().FindTag(CString("FRA")));
	french->SetLocation(ALSACE);
	combat.AddAttacker(german.get());
	combat.AddDefender(french.get());
	// Both sides meet the condition of defeat, but the combat has one loser: the attacker's defeat
	// decides, and the defender wins.
	EXPECT_TRUE(combat.HourlyUpdate());
	EXPECT_TRUE(combat.HasEnded());
	// One action for the winner and one for the loser; a count of 2 would mean that both sides had
	// been beaten.
	EXPECT_EQ(GetOnActionTable().GetFiredCount(CString("on_battle_won")), 1);
	EXPECT_EQ(GetOnActionTable().GetFiredCount(CString("on_battle_lost")), 1);
	// The attacker retreated; the defender stays on its side.
	EXPECT_TRUE(combat.GetAttacker().GetUnits().IsEmpty());
	EXPECT_FALSE(german->IsInCombat());
	EXPECT_TRUE(combat.GetDefender().GetUnits().Contains(french.get()));
	// A second end changes nothing.
	combat.End(false);
	EXPECT_EQ(GetOnActionTable().GetFiredCount(CString("on_battle_won")), 1);
	// Must come before the end of the test: the armies are declared after the combat, so they are
	// destroyed first, and the French one is still listed.
	combat.Dissolve();
}

TEST(CombatEventRoll, TheThresholdIsTheWholePartOfOnePlusTheTechnologyValue)
{
	// Values are in thousandths: 2500 gives 1 + 2.5 = 3.5, cut to 3, and -500 gives 0.5, cut to 0.
	// For -1500 the sum is -0.5 and the result is still 0, not -1.
	const std::pair<int, int> cases[] = {{0, 1}, {2500, 3}, {-500, 0}, {-1000, 0}, {-1500, 0}};
	for (const auto& [raw, threshold] : cases)
		EXPECT_EQ(CCombat::GetCombatEventThreshold(CFixedPoint::FromRaw(raw)), threshold) << raw;
}

TEST(CombatEventRoll, AnEventRunsForTheDurationAfterItsRoundAndOnlyThenIsRolledAgain)
{
	UnitTestKit::CMilitaryDefines defines({{CDefines::COMBAT_EVENT_DURATION, "4"}});
	// Two events, which gives the upper bound of two draws further down.
	CMemorySource file("ambush = { defender = 0.25 } flank = { is_attacker = yes attacker = 0.5 }");
	CCombatEventDataBase::GetInstance().Load(file.Reader());
	const CCombatEvent& ambush = CCombatEventDataBase::GetInstance().FindByName(CString("ambush"));
	ASSERT_TRUE(ambush.IsValid());
	CLandCombat combat;
	combat.CreateCombatants();
	// Chosen in round 10: in effect in rounds 10 to 14 without a draw; round 15 rolls.
	combat.SetCombatEvent(ambush, 4);
	for (int round = 11; round <= 14; ++round)
	{
		const int64_t before = GetGameRandomCount();
		combat.RollCombatEvent();
		// Compares addresses: the combat must refer to the very entry of the database, not to a
		// copy.
		EXPECT_EQ(&combat.GetCombatEvent(), &ambush) << round;
		EXPECT_EQ(GetGameRandomCount(), before) << round;
	}
	const int64_t before = GetGameRandomCount();
	combat.RollCombatEvent();
	// One draw per event until one is chosen, and at most one per event.
	EXPECT_GE(GetGameRandomCount() - before, 1);
	EXPECT_LE(GetGameRandomCount() - before, 2);
	// Naval combats never roll.
	CCombat naval(CCombat::NAVAL);
	const int64_t navalBefore = GetGameRandomCount();
	naval.RollCombatEvent();
	EXPECT_EQ(GetGameRandomCount(), navalBefore);
	EXPECT_FALSE(naval.GetCombatEvent().IsValid());
	// The database is shared by the whole test program, so it is emptied for the tests that
	// follow.
	CMemorySource none("");
	CCombatEventDataBase::GetInstance().Load(none.Reader());
}

// History ---------------------------------------------------------------------------------------------------

TEST(CombatHistory, AnEntryIsDroppedOnceTheHourIsPastItsSevenDaysOrWhenItIsDatedLater)
{
	CCurrentGameState* state = GetCurrentGameState();
	// The clock is global; it is put back at the end so that later tests do not start in 1936.
	const CKyvDate saved = state->GetCurrentDate();
	CCombatHistory history;
	CCombat combat(CCombat::LAND, 11);
	const CKyvDate start("1936.3.1.0");
	state->SetCurrentDate(start);
	history.AddEntry(combat);
	ASSERT_EQ(history.GetEntries().size(), 1u);
	// Seven days are 168 hours. At exactly 168 the entry stays, and one hour more drops it.
	const std::pair<int, size_t> cases[] = {{0, 1}, {167, 1}, {168, 1}, {169, 0}};
	for (const auto& [hours, left] : cases)
	{
		// Pruning removes entries, so each case works on a copy and the original keeps its entry
		// for the next one.
		CCombatHistory copy = history;
		CKyvDate now = start;
		now.AddHours(hours);
		state->SetCurrentDate(now);
		copy.Prune();
		EXPECT_EQ(copy.GetEntries().size(), left) << hours;
	}
	// An entry made later than now (a save's clock went back) goes at the next pruning.
	CKyvDate earlier = start;
	// A single hour before the entry's date is enough to have it dropped.
	earlier.AddHours(-1);
	state->SetCurrentDate(earlier);
	history.Prune();
	EXPECT_TRUE(history.IsEmpty());
	state->SetCurrentDate(saved);
}

// Texts ------------------------------------------------------------------------------------------------------

TEST(CombatTexts, TheShortUnitListEndsWithAndMoreAfterItsLastEntryAndCutsLongNames)
{
	// One below the limit of 6, the limit itself and one above.
	for (int count : {5, 6, 7})
	{
		std::vector<std::unique_ptr<CArmy>> armies;
		// The list holds bare pointers; the vector beside it owns the armies and is declared
		// first, so it outlives the list.
		CList<CUnit*> units;
		for (int index = 0; index < count; ++index)
		{
			armies.push_back(std::make_unique<CArmy>());
			armies.back()->SetName(CString(("Division number " + std::to_string(index) + " of the line").c_str()));
			units.AddTail(armies.back().get());
		}
		CCombat combat(CCombat::LAND);
		const std::string text = combat.GetUnitListText(units, 6).GetStdString();
		// Five units give five line ends, one after each entry. With six the sixth is followed by
		// AND_MORE instead of a line end, so the count stays at five.
		const size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
		// The size is tested first, because size() - 8 on a shorter text would wrap round to a
		// huge unsigned position.
		const bool andMore = text.size() >= 8 && text.compare(text.size() - 8, 8, "AND_MORE") == 0;
		// Six entries or more: the list stops after the sixth with "AND_MORE", whether or
		// not a seventh follows.
		EXPECT_EQ(andMore, count >= 6) << count;
		EXPECT_EQ(lines, count >= 6 ? 5u : static_cast<size_t>(count)) << count;
		// The name is kept up to "of", its first 20 characters, and is cut before the end of
		// "the", which would be 24.
		EXPECT_NE(text.find("Division number 0 of"), std::string::npos);
		EXPECT_EQ(text.find("Division number 0 of the"), std::string::npos);
	}
}

TEST(CombatTexts, TheColouredValueAndTheStatusStateFollowTheirBands)
{
	struct SValue
	{
		int value;
		int factor;
		const char* text;
	};
	// The factor tells whether more is good: the colour is G when value and factor have the same
	// sign and R when they differ. So -0.25 with a positive factor is red, and so is +1.50 with a
	// negative one. Zero is Y and carries no sign.
	const SValue values[] = {{0, -1000, "WE: \xA7Y" "0.00\xA7W%"},
	                         {1500, 1000, "WE: \xA7G+1.50\xA7W%"},
	                         {1500, -1000, "WE: \xA7R+1.50\xA7W%"},
	                         {-250, 1000, "WE: \xA7R-0.25\xA7W%"}};
	for (const SValue& item : values)
		EXPECT_EQ(CCombat::FormatColouredValue(CString("WE"), CFixedPoint::FromRaw(item.value),
		                                       CFixedPoint::FromRaw(item.factor))
		              .GetStdString(),
		          item.text);
	struct SState
	{
		int share;
		bool localDefends;
		int state;
	};
	// The borders are 0.66 and 0.33, and a share must lie above one to get the lower state: 661
	// gives 0, 660 gives 1, 330 gives 2. For a local defender the state is mirrored as 2 minus
	// that, so 661 gives 2 and 500 stays 1.
	const SState states[] = {{661, false, 0}, {660, false, 1}, {331, false, 1}, {330, false, 2},
	                         {661, true, 2},  {660, true, 1},  {330, true, 0},  {500, true, 1}};
	for (const SState& item : states)
		EXPECT_EQ(CCombat::GetStatusState(CFixedPoint::FromRaw(item.share), item.localDefends), item.state)
		    << item.share << " " << item.localDefends;
}

// The province alone must not lead to markers: the display asks the screen hooks, and both slots
// stay null.
TEST(CombatTexts, WithoutAMapTheStatusDisplayMakesNoMarkers)
{
	// The headless run: the default screen hooks make nothing.
	CCombat combat(CCombat::LAND, 1);
	combat.UpdateStatusDisplay();
	EXPECT_EQ(combat.GetMapObject(0), nullptr);
	EXPECT_EQ(combat.GetMapObject(1), nullptr);
}

// Saves naming what does not exist --------------------------------------------------------------------------

TEST_F(CombatOnTheMap, ASavedCombatWithABadLocationIsDroppedAndItsUnitsAreLetGo)
{
	CUnit* attacker = FindUnit("GER", ATTACKER_NAME);
	ASSERT_NE(attacker, nullptr);
	// The unit is a real one of the running game, so dropping the combat must also leave that unit
	// without a link to it.
	const std::string block = "land_combat = { location = 9999 day = 3 duration = 4 attacker = { unit = { id = " +
	                          std::to_string(attacker->GetId().id) + " type = 41 } } }";
	CMemorySource source(block);
	CReader& reader = source.Reader();
	// ReadNext moves to the next key and ReadToken takes over from there, as when the manager's
	// part of a save is read.
	while (reader.ReadNext())
		GetCombatManager()->ReadToken(reader, reader.GetKey().GetId());
	EXPECT_TRUE(GetCombatManager()->GetCombats().IsEmpty());
	EXPECT_FALSE(attacker->IsInCombat());
}

// Loading must pass over what it does not know without losing its place: the defender and the
// counter come after the unknown parts.
TEST_F(CombatOnTheMap, ASavedCombatNamingAMissingEventOrUnknownKeysLoadsWithTheNullEvent)
{
	CUnit* attacker = FindUnit("GER", ATTACKER_NAME);
	CUnit* defender = FindUnit("FRA", DEFENDER_NAME);
	ASSERT_NE(attacker, nullptr);
	ASSERT_NE(defender, nullptr);
	// The unknown keys come in two shapes, a nested block and a plain value. The size list has 21
	// numbers.
	const std::string block = "land_combat = { location = 11 day = 3 duration = 4 strange = { deep = { 1 } } "
	                          "attacker = { unit = { id = " + std::to_string(attacker->GetId().id) +
	                          " type = 41 } odd = 7 size = { 1.000 2.000 3.000 4.000 5.000 6.000 7.000 8.000 9.000 "
	                          "10.000 11.000 12.000 13.000 14.000 15.000 16.000 17.000 18.000 19.000 20.000 21.000 } } "
	                          "defender = { unit = { id = " + std::to_string(defender->GetId().id) +
	                          " type = 41 } } combat_event = no_such_event counter = 5 }";
	CMemorySource source(block);
	CReader& reader = source.Reader();
	while (reader.ReadNext())
		GetCombatManager()->ReadToken(reader, reader.GetKey().GetId());
	EXPECT_TRUE(reader.IsOk()) << reader.GetErrorText();
	const CCombat* combat = AlsaceCombat();
	ASSERT_NE(combat, nullptr);
	// A missing event leaves the null event, an object that can be asked and answers that it is
	// not valid, so callers need no pointer test.
	EXPECT_FALSE(combat->GetCombatEvent().IsValid());
	EXPECT_EQ(combat->GetDuration(), 4);
	EXPECT_TRUE(attacker->IsInCombatAt(&Province(ALSACE)));
	// The cast only satisfies the list's element type; the combat is not changed through it.
	EXPECT_TRUE(Province(ALSACE).GetCombats().Contains(const_cast<CCombat*>(combat)));
	// The lines were formed afresh: nothing was saved of them.
	EXPECT_EQ(static_cast<const CLandCombatant&>(combat->GetAttacker()).GetFront().size(), 1u);
	// Clearing must also undo the links that loading set on the units and the province. The combat
	// pointer is not used after this.
	GetCombatManager()->Clear();
	EXPECT_FALSE(attacker->IsInCombat());
	EXPECT_TRUE(Province(ALSACE).GetCombats().IsEmpty());
}
