// Owner, controller and cores of a province: who may take a province and when, what a
// capture costs, who an occupation hands it to, and the lists and history that follow.

#include "../modifier_test_helpers.h"
#include "areatesthelpers.h"
#include "defs/defines.h"
#include "defs/modifierdefinition.h"
#include "../../common/logcapture.h"
#include "map/building.h"
#include "map/port.h"
#include "map/provincebuilding.h"
#include "map/unitbaseprovince.h"
#include "units/unit.h"
#include "files/keywords.h"
#include "history/provincehistory.h"
#include "politics/occupationpolicy.h"
#include "rebels/rebelfaction.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

using namespace AreaTest;

namespace
{
// The sample buildings, so that provinces have buildings to damage.
void LoadSampleBuildings()
{
	// Binary mode hands the text over byte for byte, with no translation of line ends. A file that
	// does not open gives an empty string here rather than an error.
	std::ifstream in(std::string(ZORV_DATA) + "/common/buildings.txt", std::ios::binary);
	const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	CMemorySource source(text, false, "buildings.txt");
	CBuildingDataBase::GetInstance().Load(source.Reader());
}

// Military defines with the capture damage and its chance set, every other value 0.
void SetCaptureDamage(int damageRaw, int chancePercent)
{
	// The block read at the end carries bare values without keys, so position alone decides which
	// define a value belongs to. The loop therefore runs in the group's own key order and writes a
	// value for every key, 0 for those not asked for.
	std::string values;
	for (int at = 0; at < CDefines::GetGroupSize(CDefines::GROUP_MILITARY); ++at)
	{
		const std::string name = CDefines::GetKeyName(CDefines::GROUP_MILITARY, at);
		int raw = 0;
		// The keys are matched by name, so the two settings still land in the right place when the
		// group gains or reorders defines. Both end up as thousandths: the damage arrives that
		// way, and the chance in percent is multiplied up to it.
		if (name == "COMBAT_PUSHBACK_DAMAGE")
			raw = damageRaw;
		else if (name == "COMBAT_PUSHBACK_CHANCE_FOR_DAMAGE")
			raw = chancePercent * 1000;
		// Prints thousandths as a decimal number. Adding 1000 to the remainder and dropping the
		// first digit keeps the leading zeros: raw 1050 gives "1", then 50 + 1000 = "1050" cut to
		// "050", so "1.050". The raw value must not be negative.
		values += std::to_string(raw / 1000) + "." + std::to_string(raw % 1000 + 1000).substr(1) + " ";
	}
	DefsTest::ReadFields(*CDefines::GetInstance(), "military = { " + values + "}");
}

// Holds the world of the running test and, after each test, puts back the process-wide state that
// the tests change: defines, buildings, the infrastructure handler and the modifier definitions.
class Ownership : public ::testing::Test
{
protected:
	void TearDown() override
	{
		// Left to the member's destructor, the world would go after TearDown, when the defines and
		// buildings its provinces were set up with are already destroyed. Hence the reset comes
		// first.
		m_pWorld.reset();
		CDefines::DestroyInstance();
		CBuildingDataBase::DestroyInstance();
		CProvinceBuilding::SetInfrastructureHandler(nullptr);
		ModifierTest::ResetModifierDefinitions();
	}

	// Makes a fresh world and keeps it in the fixture. The links are fixed at 1-2-3-4, so a larger
	// count adds provinces without links. A second call destroys the world before it, and
	// references taken from that one must not be used again.
	CAreaWorld& World(int count = 4)
	{
		m_pWorld = std::make_unique<CAreaWorld>(count, std::vector<std::pair<int, int>>{{1, 2}, {2, 3}, {3, 4}});
		return *m_pWorld;
	}

	std::unique_ptr<CAreaWorld> m_pWorld;
};
} // namespace

TEST_F(Ownership, AnUnownedProvinceTakesAControllerOnlyDuringSetUp)
{
	CAreaWorld& world = World();
	world.Province(1).SetController(TagOf('G'));
	EXPECT_EQ(world.Province(1).GetOwner(), TagOf('G')) << "set-up: the controller owns it too";
	EXPECT_TRUE(CountryOf('G').GetOwnedProvinces().Contains(1));
	EXPECT_TRUE(CountryOf('G').GetControlledProvinces().Contains(1));

	GetCurrentGameState()->SetInGame(true);
	world.Province(2).SetController(TagOf('F'), CKyvDate(), true, false, true);
	EXPECT_TRUE(world.Province(2).GetController().IsNull()) << "in play nothing happens";
	EXPECT_TRUE(CountryOf('F').GetControlledProvinces().IsEmpty());
	// The flag lives in the shared game state, which TearDown does not touch, so it is put back by
	// hand. The checks above are EXPECT and not ASSERT, so a failing one still gets here.
	GetCurrentGameState()->SetInGame(false);
}

TEST_F(Ownership, TheRebelsControlButNeverOwn)
{
	CAreaWorld& world = World();
	world.Control("GGGG");
	world.Province(2).SetOwner(TagOf('R'));
	// The call with the rebel tag is ignored rather than clearing the owner: the province stays
	// with GER.
	EXPECT_EQ(world.Province(2).GetOwner(), TagOf('G'));
	world.Province(2).SetController(TagOf('R'));
	EXPECT_EQ(world.Province(2).GetController(), TagOf('R'));
	EXPECT_TRUE(CountryOf('R').GetControlledProvinces().Contains(2));
	EXPECT_FALSE(CountryOf('G').GetControlledProvinces().Contains(2));

	// A rebel faction holding the province drops it when the rebels lose control.
	auto* faction = new CRebelFaction();
	faction->OnSiegeWon(2);
	// SetController is given no faction, so the faction has to be known to the game state before
	// the province changes hands below.
	GetCurrentGameState()->AddRebelFaction(faction);
	world.Province(2).SetController(TagOf('G'));
	EXPECT_FALSE(faction->IsPresentIn(2));
}

TEST_F(Ownership, ACaptureByAnEnemyCostsBuildingsUnlessSpared)
{
	ModifierTest::ResetModifierDefinitions();
	LoadSampleBuildings();
	// Raw 1000 is one whole level, and a chance of 100 percent takes the luck out: an industry at
	// 3 must come out at exactly 2.
	SetCaptureDamage(1000, 100);
	struct SCase
	{
		const char* name;
		const char* relation;
		bool spare;
		int level;   // the industry's level after the capture, from 3
	};
	const SCase cases[] = {
		{"an enemy without spare damages every building", "war", false, 2},
		{"spared, nothing is damaged", "war", true, 3},
		{"no enemy, nothing is damaged", "alliance", false, 3},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		CAreaWorld& world = World();
		CAreaWorld::Relate('G', 'F', c.relation);
		world.Control("GGGG");
		CProvinceBuilding* industry = world.Province(2).GetBuilding(*CBuildingDataBase::GetInstance().FindBuilding("industry"));
		ASSERT_NE(industry, nullptr);
		industry->SetMax(CFixedPoint(3));
		industry->SetCurrent(CFixedPoint(3));
		world.Province(2).GetCurrentProducing().Set(CGoodsPool::_MONEY_, CFixedPoint(5));
		world.Province(2).GetCurrentProducing().Set(CGoodsPool::_SUPPLIES_, CFixedPoint(5));
		// The last argument is the one that spares the buildings; the other flags are the same in
		// all three cases.
		world.Province(2).SetController(TagOf('F'), CKyvDate("1936.2.1"), true, false, c.spare);
		EXPECT_EQ(industry->GetCurrent(), CFixedPoint(c.level));
		const bool lost = c.level < 3;
		// Damage also wipes the money being produced but leaves the supplies. Raw values are
		// thousandths, so the 5 set above reads 5000.
		EXPECT_EQ(world.Province(2).GetCurrentProducing().Get(CGoodsPool::_MONEY_).GetRaw(), lost ? 0 : 5000);
		EXPECT_EQ(world.Province(2).GetCurrentProducing().Get(CGoodsPool::_SUPPLIES_).GetRaw(), 5000);
		// The province is new in each case, so a count of 1 also shows that handing out the
		// controllers during set-up wrote no history.
		EXPECT_EQ(world.Province(2).GetHistory().GetCount(), 1) << "the capture is history";
	}
}

TEST_F(Ownership, AnOccupationGoesToTheOverlordOrBackToTheOwner)
{
	struct SCase
	{
		const char* name;
		void (*relations)();
		const char* controllers;   // of 1..4; province 3 is occupied by ITA
		char owner3;
		char result;
	};
	const SCase cases[] = {
		{"a subject at war through its overlord takes it for the overlord",
		 [] {
			 // The subject comes first and its overlord second: ITA is the vassal of GER. Both are
			 // at war with FRA, which controls province 3, so the province ITA occupies ends up
			 // with GER.
			 CAreaWorld::MakeVassal('I', 'G');
			 CAreaWorld::Relate('G', 'F', "war");
			 CAreaWorld::Relate('I', 'F', "war");
		 },
		 "GFFF", 'F', 'G'},
		{"an ally of a liberated owner hands it back",
		 [] {
			 CAreaWorld::Relate('I', 'F', "war");
			 CAreaWorld::Relate('I', 'E', "alliance");
		 },
		 "EFFF", 'E', 'E'},
		{"no enemy of the controller: nothing changes", [] {}, "FFFF", 'F', 'F'},
		// A cycle of overlords stops after a bounded walk.
		{"a cycle of overlords ends",
		 [] {
			 CAreaWorld::MakeVassal('I', 'G');
			 CAreaWorld::MakeVassal('G', 'I');
			 CAreaWorld::Relate('I', 'F', "war");
			 CAreaWorld::Relate('G', 'F', "war");
		 },
		 "SFFF", 'F', 'I'},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		CAreaWorld& world = World();
		c.relations();
		world.Control(c.controllers);
		// Control during set-up also makes the controller the owner, so a different owner has to
		// be set after it. In the second case province 3 starts as FRA's in both respects and
		// becomes ENG's property here.
		world.Province(3).SetOwner(TagOf(c.owner3));
		world.Province(3).Occupy(TagOf('I'));
		EXPECT_EQ(std::string(world.Province(3).GetController().GetTag()), std::string(TagOf(c.result).GetTag()));
	}
}

TEST_F(Ownership, CoresAreListedOnceAndAMissingOneIsReported)
{
	CAreaWorld& world = World();
	CProvince& province = world.Province(1);
	// The answered node is the core's place in the list. Adding the same tag again must answer
	// that very node, not a second one.
	CList<CCountryTag>::CNode* first = province.AddCore(TagOf('G'), true);
	EXPECT_EQ(province.AddCore(TagOf('G'), true), first);
	EXPECT_EQ(province.GetCores().GetSize(), 1);
	EXPECT_EQ(province.GetHistory().GetCount(), 1) << "no second history entry";
	EXPECT_TRUE(province.IsCore(TagOf('G')));
	EXPECT_EQ(CountryOf('G').GetCoreProvinces().GetSize(), 1);

	CCapturedLog log;
	province.RemoveCore(TagOf('F'), true);
	EXPECT_TRUE(log.Has(LOG_ERROR, "Failed to remove prov 1 as core for FRA, it hasnt got it!"));
	province.RemoveCore(TagOf('G'), true);
	EXPECT_FALSE(province.IsCore(TagOf('G')));
	EXPECT_TRUE(CountryOf('G').GetCoreProvinces().IsEmpty());
	// One entry for the core added and one for the core removed; the failed removal for FRA leaves
	// none.
	EXPECT_EQ(province.GetHistory().GetCount(), 2);
}

TEST_F(Ownership, OwnerAndControllerTogetherMoveTheCountriesLists)
{
	CAreaWorld& world = World();
	world.Control("GGFF");
	// The province already has an owner, so unlike an unowned one in set-up it changes its
	// controller alone.
	world.Province(3).SetController(TagOf('G'));
	EXPECT_EQ(world.Province(3).GetOwner(), TagOf('F'));
	world.Province(3).SetOwnerAndController(TagOf('G'), CKyvDate("1936.3.1"), true, true, true);
	EXPECT_TRUE(CountryOf('G').GetOwnedProvinces().Contains(3));
	EXPECT_FALSE(CountryOf('F').GetOwnedProvinces().Contains(3));
	EXPECT_EQ(CountryOf('F').GetControlledProvinces().GetSize(), 1);
	EXPECT_EQ(world.Province(3).GetNationalism(),
	          CDefines::GetInstance()->GetCountryValue(CDefines::YEARS_OF_NATIONALISM));
	// keep lists: only the field changes.
	world.Province(4).SetOwner(TagOf('G'), CKyvDate(), false, true);
	EXPECT_EQ(world.Province(4).GetOwner(), TagOf('G'));
	EXPECT_TRUE(CountryOf('F').GetOwnedProvinces().Contains(4));
	EXPECT_FALSE(CountryOf('G').GetOwnedProvinces().Contains(4));
}

// A capture hands the radar cover of a province with radar to the new controller at once
// and takes it from the old one; a province without radar joins nobody's list.
TEST_F(Ownership, ACaptureMovesTheRadarCoverToTheNewControllerAtOnce)
{
	// The definitions must exist before the radar modifier is looked up by its number below.
	CModifierDefinition::InitDefinitions();
	CAreaWorld& world = World();
	world.Control("GGFF");
	world.Province(3).GetLocalModifier().AddValue(CFixedPoint(2), CModifierDefinition::Get(MODIFIER_RADAR_LEVEL));
	// The modifier is put on the province directly, so FRA's list is filled by hand to give the
	// capture something to take away.
	CountryOf('F').AddRadarProvince(3);
	world.Province(3).SetController(TagOf('G'), CKyvDate("1936.3.1"), true, false, true);
	EXPECT_TRUE(CountryOf('G').GetRadarProvinces().Contains(3));
	EXPECT_FALSE(CountryOf('F').GetRadarProvinces().Contains(3));
	world.Province(4).SetController(TagOf('G'), CKyvDate("1936.3.1"), true, false, true);
	EXPECT_FALSE(CountryOf('G').GetRadarProvinces().Contains(4)) << "no radar, no cover";
	CountryOf('G').RemoveRadarProvince(3);
}

// The harbour of a province steps through the local player's fleets first, then the
// others; its unit bases start empty and are no carriers.
TEST(Port, AClickStepsThroughOwnFleetsFirst)
{
	UseSampleCountries();
	CUnit fleets[3] = {CUnit(KW_navy), CUnit(KW_navy), CUnit(KW_navy)};
	CUnit* const a = &fleets[0];
	CUnit* const c = &fleets[1];
	CUnit* const b = &fleets[2];
	a->SetOwner(TagOf('G'));
	b->SetOwner(TagOf('G'));
	c->SetOwner(TagOf('F'));
	const int local = TagOf('G').GetIndex();
	CPort port(44);
	EXPECT_EQ(port.GetSeaZone(), 44);
	EXPECT_FALSE(port.IsSelectable());
	// An empty harbour answers null, so callers must check before using the fleet.
	EXPECT_EQ(port.Rotate(local), nullptr);
	port.AddUnit(a);
	port.AddUnit(c);
	port.AddUnit(b);
	EXPECT_TRUE(port.IsSelectable());
	// The fleets stand as a, c, b, and GER owns a and b. The first call passes over FRA's c,
	// answers b and moves it to the head, leaving b, a, c; the next call answers a.
	EXPECT_EQ(port.Rotate(local), b);
	EXPECT_EQ(std::vector<CUnit*>(port.GetUnits().begin(), port.GetUnits().end()), (std::vector<CUnit*>{b, a, c}));
	EXPECT_EQ(port.Rotate(local), a);

	// A fleet leaving while the harbour is walked is only marked until the walk ends.
	port.GetUnits().Lock();
	port.RemoveUnit(a);
	// Until the purge the size still counts the marked fleet, while Contains already denies it, so
	// the two disagree during a walk.
	EXPECT_EQ(port.GetUnits().GetSize(), 3);
	EXPECT_FALSE(port.GetUnits().Contains(a));
	port.GetUnits().UnlockAndPurge();
	EXPECT_EQ(port.GetUnits().GetSize(), 2);
}

TEST(Port, SelectingAnEmptyHarbourSelectsNothing)
{
	CPort port(3);
	CSelectionList selection;
	selection.Add(&port);
	// The harbour is put in the selection first, and with no fleet to offer it must take itself
	// out again.
	port.OnSelect(selection);
	EXPECT_TRUE(selection.IsEmpty());
	EXPECT_FALSE(port.IsSelected());
	EXPECT_EQ(port.GetSelectableName().GetStdString(), "port");
	EXPECT_EQ(port.GetSelectableType(), SELECTABLE_PORT);
}

TEST(UnitBase, ANewProvinceHasTwoEmptyBasesThatAreNoCarriers)
{
	CProvince province(5, CString("Base"));
	for (CUnitBaseProvince* base : {province.GetAirBaseUnits(), province.GetNavalBaseUnits()})
	{
		ASSERT_NE(base, nullptr);
		EXPECT_TRUE(base->GetUnits().IsEmpty());
		EXPECT_EQ(base->GetCount(), 0);
		EXPECT_FALSE(base->IsCarrier());
		EXPECT_EQ(base->GetProvince(), &province);
		EXPECT_EQ(base->GetSelectableType(), SELECTABLE_UNIT_BASE);
		EXPECT_TRUE(base->GetSelectableName().IsEmpty());
	}
	// The loop would pass just as well if both getters answered the same base, so this checks that
	// there are two.
	EXPECT_NE(province.GetAirBaseUnits(), province.GetNavalBaseUnits());
}

// A new occupier's relation toward the old controller takes "civil_war" where its
// condition holds (the rebels), else the first policy of the file; a chosen one stays.
TEST_F(Ownership, ACaptureGivesTheRelationAnOccupationPolicy)
{
	std::ifstream in(std::string(ZORV_DATA) + "/common/occupation_policies.txt", std::ios::binary);
	const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	CMemorySource source(text, false, "occupation_policies.txt");
	// The policies must be loaded before a province changes hands, because the capture itself
	// picks one.
	COccupationPolicyDataBase::GetInstance().Load(source.Reader());

	CAreaWorld& world = World();
	world.Control("GGFF");
	world.Province(3).SetController(TagOf('G'));
	// The policy sits on the new controller's relation toward the old one, found by the old
	// controller's index.
	const COccupationPolicy* policy = CountryOf('G').GetRelation(TagOf('F').GetIndex())->GetOccupationPolicy();
	ASSERT_NE(policy, nullptr);
	EXPECT_EQ(policy->GetKey().GetStdString(), "military_government");
	// Province 4 is still FRA's, so this capture sets the rebels' relation toward FRA; province 3
	// by now belongs to GER's control.
	world.Province(4).SetController(TagOf('R'));
	policy = CountryOf('R').GetRelation(TagOf('F').GetIndex())->GetOccupationPolicy();
	ASSERT_NE(policy, nullptr);
	EXPECT_EQ(policy->GetKey().GetStdString(), "civil_war");
	// TearDown does not empty this database, so the test does it itself to keep the policies from
	// the tests that follow.
	COccupationPolicyDataBase::GetInstance().Clear();
}
