// Convoy raids on a small world built in code: the raider's strength and detection, the
// escort's defence, the spotting dice, a convoy too strong for the raider, a raid fought
// against the convoy's ships present, and the raiding orders that call it every 12 hours.

#include "../../common/memorysource.h"
#include "../../common/tempfolder.h"
#include "../defstesthelpers.h"
#include "../gamestate/testworld.h"
#include "../map/areatesthelpers.h"
#include "unittestkit.h"

#include "combat/combat.h"
#include "combat/combatmanager.h"
#include "core/random.h"
#include "defs/defines.h"
#include "country/convoy.h"
#include "files/keywords.h"
#include "gamestate/currentgamestate.h"
#include "map/unitbaseprovince.h"
#include "messages/message.h"
#include "messages/messagehandler.h"
#include "orders/order.h"
#include "politics/strategicwarfare.h"
#include "technology/subunitdefinitions.h"
#include "units/subunit.h"
#include "units/unit.h"
#include "units/unitvaluesdetail.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace AreaTest;

namespace
{
// A fleet whose spotting the tests call on its own: a raid that spots a convoy fights it
// as well, and the fight's rounds draw from the game random too.
class CSpottingNavy : public CNavy
{
public:
	// Runs the two steps of a raid that come before the fight, so a call costs only the spotting
	// draws and leaves the convoy untouched.
	CConvoy* Spot() const
	{
		CFixedPoint attack;
		CFixedPoint detection;
		GetRaidValues(attack, detection);
		// SpotConvoy takes detection first, while GetRaidValues fills attack first. Both are
		// CFixedPoint, so a swapped pair would compile without a word.
		return SpotConvoy(detection, attack);
	}
};

// A detection of 60 is above every remainder of the spotting draw modulo 50, so "spotter",
// "gunner" and "tactical_bomber" find each convoy they roll for. The destroyer's 5 leaves it to
// chance. The attack values are small, so that a few escorts decide whether a raid is turned away.
const char* const RAID_TYPES =
    "destroyer = { type = naval max_strength = 100 convoy_attack = 4 surface_detection = 5 sea_defence = 2 }\n"
    "transport_ship = { type = naval transport = yes max_strength = 100 }\n"
    "spotter = { type = naval max_strength = 100 convoy_attack = 1 surface_detection = 60 }\n"
    "gunner = { type = naval max_strength = 100 sea_attack = 1 convoy_attack = 4 surface_detection = 60 "
    "distance = 0.5 }\n"
    "tactical_bomber = { type = air max_strength = 100 sea_attack = 2 convoy_attack = 9 surface_detection = 60 }\n";


// Provinces 1 (sea, where the raider stands) and 2; GER raids, ENG and ITA sail convoys.
class ConvoyRaids : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_pWorld = std::make_unique<CAreaWorld>(3, std::vector<std::pair<int, int>>{{1, 2}, {1, 3}});
		m_pWorld->Control(".GE");
		m_pWorld->Province(1).SetName(CString("North Sea"));
		m_pWorld->Province(2).SetName(CString("Kiel"));
		m_pWorld->Province(3).SetName(CString("Dover"));
		// Only GER and ENG are put at war. ITA stays at peace, which the eligibility test depends
		// on.
		CAreaWorld::Relate('G', 'E', "war");
		// The definitions are shared by the whole test program, so entries from other tests are
		// dropped before these are loaded.
		GetSubUnitDataBase().Clear();
		CMemorySource source(RAID_TYPES, false, "units.txt");
		GetSubUnitDataBase().LoadFile(source.Reader(), CString("units.txt"));
		// Only the convoy damage define is set; every other military define is 0.
		m_Defines.emplace(UnitTestKit::MilitaryValues{{CDefines::STRAT_CONVOY_DAMAGE, "0.100"}});
		GetCurrentGameState()->SetCurrentDate(CKyvDate("1940.3.4"));
		// The seed is set first and then applied. This also puts the draw count back to 0, so
		// tests may compare it with plain numbers such as 3.
		SetGameRandomSeed(11);
		SeedGameRandom();
	}
	void TearDown() override
	{
		// The province was handed plain pointers to the convoys, so they are taken off it before
		// the vector frees them. The units leave the map for the same reason.
		for (const std::unique_ptr<CConvoy>& convoy : m_Convoys)
			m_pWorld->Province(1).RemoveConvoy(convoy.get());
		for (const std::unique_ptr<CUnit>& unit : m_Units)
			unit->SetLocation(static_cast<CProvince*>(nullptr));
		// The units go before the definitions their sub-units were set up from are cleared, and
		// the world with its provinces goes last.
		m_Units.clear();
		m_Convoys.clear();
		m_Defines.reset();
		GetSubUnitDataBase().Clear();
		m_pWorld.reset();
	}

	template <class T>
	T& MakeRaider(const std::vector<const char*>& keys, char owner = 'G')
	{
		// m_Units owns the raider through a pointer, so the returned reference stays good when
		// later raiders make the vector grow.
		m_Units.push_back(std::make_unique<T>());
		T& unit = static_cast<T&>(*m_Units.back());
		unit.SetOwner(TagOf(owner));
		unit.SetName(CString("1st Raiders"));
		for (const char* key : keys)
		{
			const CSubUnitDefinition* type = GetSubUnitDataBase().FindByKey(CString(key));
			// An ASSERT cannot be used in a function that returns a value, and the pointer is
			// followed on the next line, so each key passed in must be one of RAID_TYPES.
			EXPECT_NE(type, nullptr) << key;
			std::unique_ptr<CSubUnit> subUnit = CSubUnit::CreateFor(*type);
			subUnit->SetDefinition(*type);
			// Full strength and organisation let the written attack values count unreduced, which
			// the numbers in the tests rely on.
			subUnit->SetStrength(CFixedPoint(100));
			subUnit->SetOrganisation(CFixedPoint(100));
			// release() hands the sub-unit over to the raider, which owns it from here on.
			unit.AddSubUnit(subUnit.release());
		}
		unit.SetLocation(&m_pWorld->Province(1));
		return unit;
	}

	// A convoy of the owner from Dover to Kiel through the North Sea, with a path of the
	// given length.
	CConvoy& MakeConvoy(char owner, int escorts, int transports, int pathLength = 2)
	{
		m_Convoys.push_back(std::make_unique<CConvoy>(TagOf(owner)));
		CConvoy& convoy = *m_Convoys.back();
		// Province 3 is Dover and 2 is Kiel, so the route runs from the first argument to the
		// second.
		convoy.SetRoute(3, 2);
		// The path just repeats province 1. Its length is what counts, as it divides the escorts'
		// defence.
		convoy.SetPath(std::vector<int>(static_cast<size_t>(pathLength), 1));
		convoy.SetEscorts(escorts);
		convoy.SetTransports(transports);
		// The province gets the address only, while m_Convoys keeps the convoy alive. A test that
		// frees convoys early has to clear the province first.
		m_pWorld->Province(1).AddConvoy(&convoy);
		return convoy;
	}

	static std::vector<SStrategicWarfareIncident> Record(char owner)
	{
		// The incidents are copied, so a list taken before a later raid does not change under the
		// test.
		std::vector<SStrategicWarfareIncident> incidents;
		for (const SStrategicWarfareIncident* incident : CountryOf(owner).GetStrategicWarfare().GetConvoyIncidents())
			incidents.push_back(*incident);
		return incidents;
	}
	// A reported amount as the victim records it: scaled by its industry.
	static int Scaled(char owner, int raw)
	{
		// Raw amounts are thousandths: -10 stands for -0.010 before the country's impact scale is
		// applied.
		return (CountryOf(owner).GetStrategicWarfare().GetImpactScale() * CFixedPoint::FromRaw(raw)).GetRaw();
	}

	std::unique_ptr<CAreaWorld> m_pWorld;
	// An optional lets a test replace the defines with emplace, which destroys the old set before
	// the new one is built.
	std::optional<UnitTestKit::CMilitaryDefines> m_Defines;
	std::vector<std::unique_ptr<CUnit>> m_Units;
	std::vector<std::unique_ptr<CConvoy>> m_Convoys;
};
} // namespace

TEST_F(ConvoyRaids, RaidStrengthCountsConvoyAttackForFleetsAndSeaAttackForAirGroups)
{
	struct SCase
	{
		const char* name;
		bool air;
		int strength;
		int organisation;
		int attack;     // raw
		int detection;  // raw
	};
	// Attacks add up, 4 + 1 = 5.000, but detection is the best single ship's: 60, not 65. Strength
	// and organisation both scale the attack, 5 x 0.5 x 0.5 = 1.250, and leave detection as it is.
	const SCase cases[] = {
	    {"a full destroyer and a full spotter", false, 100, 100, 5000, 60000},
	    {"half strength and half organisation give a quarter", false, 50, 50, 1250, 60000},
	    {"an air group counts sea attack, not convoy attack", true, 100, 100, 2000, 60000},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		// The casts give both branches a common type. Only the chosen branch runs, so one raider
		// is made per case.
		CUnit& raider = c.air ? static_cast<CUnit&>(MakeRaider<CAir>({"tactical_bomber"}))
		                      : static_cast<CUnit&>(MakeRaider<CNavy>({"destroyer", "spotter"}));
		for (CSubUnit* subUnit : raider)
		{
			subUnit->SetStrength(CFixedPoint(c.strength));
			subUnit->SetOrganisation(CFixedPoint(c.organisation));
		}
		CFixedPoint attack;
		CFixedPoint detection;
		raider.GetRaidValues(attack, detection);
		EXPECT_EQ(attack.GetRaw(), c.attack);
		EXPECT_EQ(detection.GetRaw(), c.detection);
	}
}

TEST_F(ConvoyRaids, EscortDefenceIsFiveAnEscortSpreadOverThePath)
{
	struct SCase
	{
		int escorts;
		int pathLength;
		int defence;  // raw
	};
	// Defence is escorts x 5 / path length: 10 x 5 / 20 = 2.5 and 7 x 5 / 2 = 17.5. A path of
	// length 0 counts as 1, so 3 escorts give 15.0 instead of a division by zero.
	const SCase cases[] = {{10, 20, 2500}, {3, 0, 15000}, {0, 5, 0}, {7, 2, 17500}};
	for (const SCase& c : cases)
	{
		CConvoy convoy(TagOf('E'));
		convoy.SetEscorts(c.escorts);
		convoy.SetPath(std::vector<int>(static_cast<size_t>(c.pathLength), 1));
		EXPECT_EQ(CUnit::GetEscortDefence(convoy).GetRaw(), c.defence) << c.escorts << " escorts, path " << c.pathLength;
	}
}

TEST_F(ConvoyRaids, OnlyEnemyConvoysWithTransportsAreRolledFor)
{
	CSpottingNavy& raider = MakeRaider<CSpottingNavy>({"spotter"});
	MakeConvoy('G', 0, 4);   // its own
	MakeConvoy('I', 0, 4);   // ITA is at peace with GER
	MakeConvoy('E', 3, 0);   // no transports
	// The draw count shows more than the result does: a convoy that was rolled for and missed
	// would also return false, but it would move the count.
	const int64_t before = GetGameRandomCount();
	EXPECT_FALSE(raider.RaidConvoys());
	EXPECT_EQ(GetGameRandomCount(), before) << "no convoy was eligible, so nothing was drawn";
	EXPECT_TRUE(Record('G').empty());
	EXPECT_TRUE(Record('I').empty());

	CConvoy& enemy = MakeConvoy('E', 0, 4);
	// The three convoys from before are still in the province, so the single draw also proves that
	// they are passed over.
	EXPECT_EQ(raider.Spot(), &enemy);
	EXPECT_EQ(GetGameRandomCount(), before + 1) << "one draw for the one enemy convoy";
	EXPECT_TRUE(raider.RaidConvoys());

	// The rebels are everybody's enemy, at war or not.
	m_pWorld->Province(1).ClearConvoys();
	// Clearing the province does not free the earlier convoys; m_Convoys still owns them. The
	// rebels now sail alone, so the next draw can only be theirs.
	CConvoy& rebels = MakeConvoy('R', 0, 4);
	const int64_t spotting = GetGameRandomCount();
	EXPECT_EQ(raider.Spot(), &rebels);
	EXPECT_EQ(GetGameRandomCount(), spotting + 1);
	EXPECT_TRUE(raider.RaidConvoys());
	EXPECT_EQ(Record('R').size(), 1u);
}

TEST_F(ConvoyRaids, WithDetectionFiveAConvoyIsSpottedWhenTheDrawModuloFiftyIsBelowFive)
{
	// The destroyer is used for its detection of 5; with any of the other raiders every roll would
	// succeed.
	CSpottingNavy& raider = MakeRaider<CSpottingNavy>({"destroyer"});
	MakeConvoy('E', 0, 4);
	constexpr int RAIDS = 200;
	SetGameRandomSeed(5);
	SeedGameRandom();
	std::vector<bool> expected;
	// The expected results are worked out first from the same seed. The mask drops the sign bit,
	// so the remainder lies between 0 and 49, and 5 of these 50 values count as spotted.
	for (int at = 0; at < RAIDS; ++at)
		expected.push_back((GetRandomInteger(0, 0) & 0x7fffffff) % 50 < 5);
	// Seeding again returns the generator to the same start, so raid n meets draw n. This works
	// because a single eligible convoy costs exactly one draw per call.
	SetGameRandomSeed(5);
	SeedGameRandom();
	int spotted = 0;
	for (int at = 0; at < RAIDS; ++at)
	{
		const bool raided = raider.Spot() != nullptr;
		EXPECT_EQ(raided, expected[static_cast<size_t>(at)]) << "raid " << at;
		spotted += raided ? 1 : 0;
	}
	// The count is 200 and not 400, since seeding again also restarted it.
	EXPECT_EQ(GetGameRandomCount(), RAIDS);
	EXPECT_GT(spotted, 0);
	// About 20 of the 200 raids should spot, so the limit of 50 leaves ample room while still
	// catching a wrong modulus.
	EXPECT_LT(spotted, RAIDS / 4) << "about a tenth of the draws spot";
}

TEST_F(ConvoyRaids, AWeakEscortReplacesAnEarlierTargetAndAStrongOneIsTakenOnlyFirst)
{
	// Attack 1 against: 10 escorts on a path of 2 (25.0), then 0 escorts (0), then 4 (10.0).
	CSpottingNavy& raider = MakeRaider<CSpottingNavy>({"spotter"});
	CConvoy& strong = MakeConvoy('E', 10, 3);
	CConvoy& weak = MakeConvoy('E', 0, 2);
	MakeConvoy('E', 4, 5);
	// The strong convoy becomes the target because there is none yet. The weak one replaces it, as
	// its defence of 0 is not above the attack of 1. The third, at 10.0, is above it and cannot
	// push out a target already held.
	EXPECT_EQ(raider.Spot(), &weak);
	// All three convoys are rolled for; finding a beatable target does not end the search.
	EXPECT_EQ(GetGameRandomCount(), 3);
	EXPECT_TRUE(raider.RaidConvoys());
	EXPECT_EQ(m_pWorld->Province(1).GetLastConvoyAttack(), CKyvDate("1940.3.4"));
	ASSERT_EQ(Record('E').size(), 1u) << "one raid, one entry";

	// The strong convoy alone: it is the target, and it turns the raider away.
	m_pWorld->Province(1).ClearConvoys();
	// The strong convoy was only taken off the province, not freed, so the reference is still good
	// and it can sail again.
	m_pWorld->Province(1).AddConvoy(&strong);
	EXPECT_FALSE(raider.RaidConvoys());
	ASSERT_EQ(Record('E').size(), 2u);
	// A raid that is turned away goes into the victim's record with a negative amount: 0.100 / 10
	// is 0.010, or 10 raw.
	EXPECT_EQ(Record('E')[1].m_Amount.GetRaw(), Scaled('E', -10)) << "minus a tenth of the base damage 0.100";
	EXPECT_EQ(Record('E')[1].m_Date, CKyvDate("1940.3.4"));
	// The province lets go of the convoys before the vector frees them; the other way round it
	// would hold dangling pointers. TearDown then finds no convoys left to remove.
	m_pWorld->Province(1).ClearConvoys();
	m_Convoys.clear();
}

TEST_F(ConvoyRaids, TheFiveRoundsAreFoughtShipAgainstShipAndSinkTransports)
{
	// The naval fire's dice and damage; every shot hits (the defines of SetUp go first).
	m_Defines.emplace(UnitTestKit::MilitaryValues{
	    {CDefines::STRAT_CONVOY_DAMAGE, "0.100"},
	    {CDefines::NAVAL_COMBAT_ORG_DICE_SIZE, "6"},
	    {CDefines::NAVAL_COMBAT_STR_DICE_SIZE, "6"},
	    {CDefines::NAVAL_COMBAT_STR_DAMAGE_MODIFIER, "30"},
	    {CDefines::NAVAL_COMBAT_ORG_DAMAGE_MODIFIER, "5"}});
	// Four gunners bring a convoy attack of 16 against no escorts, so the raid is certain to reach
	// the fight.
	CNavy& raider = MakeRaider<CNavy>({"gunner", "gunner", "gunner", "gunner"});
	CConvoy& convoy = MakeConvoy('E', 0, 4, 1);
	EXPECT_TRUE(raider.RaidConvoys());
	EXPECT_LT(convoy.GetTransports(), 4) << "the raiders sank transports";
	ASSERT_EQ(Record('E').size(), 1u);
	// Sunk ships give a positive amount, in contrast to the negative one for a raider that was
	// turned away.
	EXPECT_GT(Record('E')[0].m_Amount, CFixedPoint());
	// Nothing of the raid stands: no combat, the raiders all there, no sunk ship kept.
	EXPECT_FALSE(raider.IsInAnyCombat());
	EXPECT_EQ(raider.GetSubUnitCount(), 4);
	EXPECT_TRUE(GetCurrentGameState()->GetSunkShips().empty());
	// The battle is remembered for the week as a convoy battle of the raider against the convoy owner.
	const std::vector<CCombatHistoryEntry>& history = GetCombatManager()->GetHistory().GetEntries();
	// The size is asserted because the lines below index the first entry.
	ASSERT_EQ(history.size(), 1u);
	EXPECT_TRUE(history[0].IsConvoy());
	EXPECT_EQ(history[0].GetKind(), CCombat::NAVAL);
	EXPECT_EQ(history[0].GetAttacker(), TagOf('G'));
	EXPECT_EQ(history[0].GetDefender(), TagOf('E'));
}

TEST_F(ConvoyRaids, AnAirGroupAttacksWithFiveTimesItsSeaAttack)
{
	// Sea attack 2 gives 10 against the escort: 2 escorts on a path of 1 (10.0) are not
	// above it, 3 escorts (15.0) are.
	struct SCase
	{
		int escorts;
		bool raided;
	};
	// The comparison is strict: a defence of 10.0 equals the attack and the raid goes on, while
	// 15.0 stops it.
	for (const SCase c : {SCase{2, true}, SCase{3, false}})
	{
		CAir& raider = MakeRaider<CAir>({"tactical_bomber"});
		// A bombing it takes part in already survives the raid's naval bombing.
		CCombat bombing(CCombat::NAVAL, 1, true);
		// The raider keeps a pointer to this local combat, so it has to be reset before the loop
		// body ends and the combat is gone.
		raider.SetBombing(&bombing);
		CConvoy& convoy = MakeConvoy('E', c.escorts, 1, 1);
		EXPECT_EQ(raider.RaidConvoys(), c.raided) << c.escorts << " escorts";
		EXPECT_EQ(raider.GetBombing(), &bombing);
		EXPECT_FALSE(raider.IsInAnyCombat());
		raider.SetBombing(nullptr);
		// Without this the next raider would also meet the previous convoy and could pick that one
		// instead.
		m_pWorld->Province(1).RemoveConvoy(&convoy);
	}
}

TEST_F(ConvoyRaids, TheTooStrongMessageReachesOnlyTheLocalPlayerAboutItsOwnRaider)
{
	CTempFolder folder("zorv-convoy-raid");
	const std::string types = folder.WriteFile("types.txt", "CONVOY_TOO_STRONG = { log = yes }\n").string();
	// The second path names a file that was never written, so the message type can come only from
	// types.txt.
	GetMessageHandler()->LoadMessageTypes(CString(types.c_str()), CString((folder.GetPath() / "none.txt").string().c_str()));
	CRecordingIdler idler;
	// The game state now points at a local object. It is taken out again at the end of the test,
	// before the idler is destroyed.
	GetCurrentGameState()->SetIdler(&idler);
	CNavy& raider = MakeRaider<CNavy>({"spotter"});
	// 10 escorts on a path of 2 defend with 25.0 against an attack of 1, so each raid below is
	// turned away and leaves the convoy whole for the next.
	MakeConvoy('E', 10, 2);

	struct SCase
	{
		const char* name;
		const char* player;
		// The size of the log after the case, counted over all cases so far, because the idler is
		// not emptied in between. The case that adds a message therefore comes last.
		size_t messages;
	};
	const SCase cases[] = {{"no player", nullptr, 0}, {"the player is the convoy's owner", "ENG", 0},
	                       {"the player raids", "GER", 1}};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		// An empty tag stands for a game without a local player.
		GetCurrentGameState()->SetPlayerTag(c.player != nullptr ? CCountryDataBase::GetInstance().FindTag(c.player)
		                                                        : CCountryTag());
		EXPECT_FALSE(raider.RaidConvoys());
		EXPECT_EQ(idler.GetMessageLog().size(), c.messages);
	}
	ASSERT_EQ(idler.GetMessageLog().size(), 1u);
	const CMessage& message = *idler.GetMessageLog().back();
	EXPECT_EQ(message.GetType()->GetName(), CString("CONVOY_TOO_STRONG"));
	auto value = [&](const char* key) {
		for (const SMessageToken& token : message.GetValues())
			if (token.m_Key == key)
				return token.m_Value.GetStdString();
		return std::string("<none>");
	};
	EXPECT_EQ(value("PROV"), "North Sea");
	EXPECT_EQ(value("LOCATION"), "North Sea");
	// The convoy is named after the two ends of its route, provinces 3 and 2, not after the sea
	// where it was met.
	EXPECT_EQ(value("CONVOY"), "Dover - Kiel");
	EXPECT_EQ(value("EVIL"), "ENG");
	EXPECT_EQ(value("UNIT"), "1st Raiders");
	EXPECT_EQ(message.GetActorTag(), TagOf('G'));
	EXPECT_EQ(message.GetTargetTag(), TagOf('E'));
	EXPECT_EQ(Record('E').size(), 3u) << "every turned-away raid is recorded, seen or not";
	// The game state is shared between tests, so the player and the idler are put back.
	GetCurrentGameState()->SetPlayerTag(CCountryTag());
	GetCurrentGameState()->SetIdler(nullptr);
}

TEST_F(ConvoyRaids, TheTemporaryConvoyFleetLeavesNothingBehind)
{
	CNavy& raider = MakeRaider<CNavy>({"destroyer", "spotter"});
	// The long path is what lets the raid through: on the default path of 2 the same escorts would
	// defend with 25.0.
	CConvoy& convoy = MakeConvoy('E', 10, 2, 20);
	CCountry& england = CountryOf('E');
	// A known pool shows whether creating or removing the temporary ships costs the convoy owner
	// officers.
	england.SetOfficerPool(CFixedPoint(30));
	// These counts are taken after the raider and the convoy exist, so any difference later comes
	// from the raid itself.
	const int unitsBefore = england.GetUnits().GetSize();
	const size_t sunkBefore = GetCurrentGameState()->GetSunkShips().size();
	const int counterBefore = GetSubUnitCounter();
	const size_t provinceUnits = static_cast<size_t>(m_pWorld->Province(1).GetUnits().GetSize());

	EXPECT_TRUE(raider.RaidConvoys()) << "an escort of 10 x 5 / 20 = 2.5 is not above the attack 5";
	EXPECT_EQ(england.GetUnits().GetSize(), unitsBefore);
	EXPECT_EQ(GetCurrentGameState()->GetSunkShips().size(), sunkBefore) << "no phantom sunk ships";
	EXPECT_EQ(england.GetOfficerPool().GetRaw(), 30000) << "the convoy owner keeps its officers";
	EXPECT_EQ(GetSubUnitCounter(), counterBefore) << "the temporary ships take no ids";
	EXPECT_EQ(static_cast<size_t>(m_pWorld->Province(1).GetUnits().GetSize()), provinceUnits);
	EXPECT_FALSE(raider.IsInAnyCombat()) << "the raid's combat is gone";
	// SetUp leaves the naval damage defines at 0, so the rounds sink nothing and the convoy must
	// come out with every ship.
	EXPECT_EQ(convoy.GetEscorts(), 10);
	EXPECT_EQ(convoy.GetTransports(), 2);
	ASSERT_EQ(Record('E').size(), 1u);
	// A raid that was fought without sinking anything still makes an entry, with an amount of 0.
	EXPECT_EQ(Record('E')[0].m_Amount.GetRaw(), 0) << "no ship was lost";
}

TEST_F(ConvoyRaids, ShipsLostCountTransportsAndEscortsApartAndASmallTransportLossIsNone)
{
	struct SCase
	{
		const char* name;
		int destroyerStrength;
		int transportStrength;
		int escortsLost;     // raw
		int transportsLost;  // raw
		bool takesLosses;
		int escortsLeft;
		int transportsLeft;
	};
	// 50 points of lost strength make one ship: 10 lost points give 0.2 transports, 20 give 0.4
	// and 75 give 1.5. For transports 0.2 drops to 0 while 0.4 is raised to a whole one.
	const SCase cases[] = {
	    {"nothing lost", 100, 100, 0, 0, false, 4, 6},
	    {"0.2 transports count as no loss", 100, 90, 0, 200, false, 4, 6},
	    {"0.4 transports count as one", 100, 80, 0, 1000, true, 4, 5},
	    {"one escort and 1.5 transports", 50, 25, 1000, 1500, true, 3, 4},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		CNavy& fleet = MakeRaider<CNavy>({"destroyer", "transport_ship"});
		// Head and tail follow the order of the keys above: the destroyer is the escort and the
		// transport ship comes last.
		fleet.GetHeadData()->SetStrength(CFixedPoint(c.destroyerStrength));
		fleet.GetTailData()->SetStrength(CFixedPoint(c.transportStrength));
		CFixedPoint escortLoss;
		CFixedPoint transportLoss;
		bool hadEscorts = false;
		CUnit::GetConvoyFleetLosses(fleet, escortLoss, transportLoss, hadEscorts);
		// The destroyer counts as an escort by being in the fleet, even in the cases where it lost
		// no strength.
		EXPECT_TRUE(hadEscorts);
		EXPECT_EQ(escortLoss.GetRaw(), (100 - c.destroyerStrength) * 1000);
		EXPECT_EQ(transportLoss.GetRaw(), (100 - c.transportStrength) * 1000);
		const CFixedPoint escortsLost = ConvoyRaid::GetEscortsLost(escortLoss);
		const CFixedPoint transportsLost = ConvoyRaid::GetTransportsLost(transportLoss);
		EXPECT_EQ(escortsLost.GetRaw(), c.escortsLost);
		EXPECT_EQ(transportsLost.GetRaw(), c.transportsLost);
		// Losses are taken when either kind reaches a whole ship; one alone is enough, as the
		// third case shows with transports only.
		EXPECT_EQ(escortsLost >= CFixedPoint(1) || transportsLost >= CFixedPoint(1), c.takesLosses);

		CConvoy convoy(TagOf('E'));
		convoy.SetEscorts(4);
		convoy.SetTransports(6);
		// Fractions are rounded half to even, so 1.5 lost transports become 2 and 6 - 2 leaves 4.
		if (c.takesLosses)
			convoy.TakeLosses(UnitValues::RoundHalfToEven(escortsLost), UnitValues::RoundHalfToEven(transportsLost),
			                  TagOf('G'), &m_pWorld->Province(1));
		EXPECT_EQ(convoy.GetEscorts(), c.escortsLeft);
		EXPECT_EQ(convoy.GetTransports(), c.transportsLeft);
	}
}

TEST_F(ConvoyRaids, AConvoyLosesNoMoreShipsThanItHasAndRemembersTheDay)
{
	CConvoy convoy(TagOf('E'));
	convoy.SetEscorts(1);
	convoy.SetTransports(2);
	// Both losses exceed what the convoy has (3 of 1 and 5 of 2), and the counts stop at 0 instead
	// of going negative.
	convoy.TakeLosses(3, 5, TagOf('G'), &m_pWorld->Province(1));
	EXPECT_EQ(convoy.GetEscorts(), 0);
	EXPECT_EQ(convoy.GetTransports(), 0);
	EXPECT_EQ(convoy.GetLastAttack(), CKyvDate("1940.3.4"));
	convoy.SetEscorts(2);
	// The loss is negative and the attack has no province, and the escorts must still read 2
	// afterwards.
	convoy.TakeLosses(-1, 0, TagOf('G'), nullptr);
	EXPECT_EQ(convoy.GetEscorts(), 2) << "a negative loss adds no ships";
}

TEST_F(ConvoyRaids, TheRaidingOrdersRaidInTheFirstIdleHourThenEveryTwelve)
{
	CNavy& raider = MakeRaider<CNavy>({"spotter"});
	// Based in Kiel, a port on the North Sea.
	m_pWorld->Province(2).GetTemplate()->SetPortSeaZone(1);
	// The port must be created first, as the base the raider joins comes with it.
	m_pWorld->Province(2).CreatePort(1);
	ASSERT_NE(m_pWorld->Province(2).GetNavalBaseUnits(), nullptr);
	raider.JoinBase(m_pWorld->Province(2).GetNavalBaseUnits());
	// With the naval damage defines at 0 the convoy keeps its transports, so it can be raided
	// again and again by both orders.
	MakeConvoy('E', 0, 3);
	// (The air convoy raid attacks over its current target: the air order tests.)
	for (const char* keyword : {"convoy_raid", "patrol"})
	{
		SCOPED_TRACE(keyword);
		raider.SetOrder(CreateOrder(&raider, GetOrAddKeywordId(keyword), 1));
		COrder* order = raider.GetOrder();
		ASSERT_TRUE(order->IsReal());
		// The record grows over both orders, so each step compares with a count taken just before
		// it.
		size_t raids = Record('E').size();
		EXPECT_TRUE(order->HourlyUpdate());
		EXPECT_EQ(Record('E').size(), raids + 1) << "the first idle hour raids the one enemy convoy";
		// Draws are compared instead of records because they also reveal a raid that looked for
		// convoys and found none.
		const int64_t before = GetGameRandomCount();
		// Hours 2 to 12 are the 11 silent updates. With raids in hours 1 and 13 the interval is 12
		// hours.
		for (int hour = 2; hour <= 12; ++hour)
			EXPECT_TRUE(order->HourlyUpdate());
		EXPECT_EQ(GetGameRandomCount(), before) << "no raid in the next 11 hours";
		raids = Record('E').size();
		EXPECT_TRUE(order->HourlyUpdate());
		EXPECT_GT(GetGameRandomCount(), before) << "the 13th hour raids again";
		EXPECT_EQ(Record('E').size(), raids + 1) << "the raid is recorded";
	}
	// The countdown goes with a save ("attack"): the patrol's while it runs, the raid's always.
	EXPECT_NE(DefsTest::WrittenFields(*raider.GetOrder()).find("attack"), std::string::npos);
	raider.SetOrder(CreateOrder(&raider, GetOrAddKeywordId("convoy_raid"), 1));
	EXPECT_NE(DefsTest::WrittenFields(*raider.GetOrder()).find("attack"), std::string::npos);

	// Through the unit's hourly step.
	raider.SetOrder(CreateOrder(&raider, GetOrAddKeywordId("convoy_raid"), 1));
	// The order was set anew just above, so it is again in its first idle hour and one hourly step
	// of the unit must bring a raid.
	const size_t raids = Record('E').size();
	raider.HourlyUpdate();
	EXPECT_EQ(Record('E').size(), raids + 1);
	EXPECT_EQ(m_pWorld->Province(1).GetLastConvoyAttack(), CKyvDate("1940.3.4"));
	// Order and base are given up while the port still exists, before TearDown frees the raider
	// and the world.
	raider.SetOrder(CreateOrder(&raider, GetOrAddKeywordId("none"), 0));
	raider.JoinBase(nullptr);
}

