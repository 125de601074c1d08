// Intel levels on a small world built in code: a chain of land provinces 1-5 held by
// Germany (1, 2), France (3, 4) and Italy (5), and a sea zone 6 between 5 and 1.

#include "../map/areatesthelpers.h"
#include "../../common/memorysource.h"

#include "core/id.h"
#include "country/countryenvironment.h"
#include "defs/defines.h"
#include "lua/luainterface.h"
#include "map/provincetemplate.h"
#include "orders/navalmissions.h"
#include "technology/techstatistics.h"
#include "units/unit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace AreaTest;

namespace
{
constexpr int SEA = 6;

class IntelLevels : public ::testing::Test
{
protected:
	void SetUp() override
	{
		if (!IsIdRegistryInitialised())
			InitIdRegistry(0, 1);
		CProvince::SetFogOfWar(true);
		m_pWorld = std::make_unique<CAreaWorld>(6, std::vector<std::pair<int, int>>{
		                                              {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, SEA}, {SEA, 1}});
		m_pWorld->Control("GGFFI");
		m_pWorld->Province(SEA).GetTemplate()->SetLand(false);
		m_pState = GetCurrentGameState();
		for (char letter : std::string("GEFIS"))
		{
			CCountry& country = CountryOf(letter);
			country.SetFaction(GetCountryEnvironment().GetNullFaction());
			country.AccessStanding().GetFriends().RemoveAll();
			while (!country.GetRadarProvinces().IsEmpty())
				country.RemoveRadarProvince(country.GetRadarProvinces().GetHeadData());
			country.AccessTechStatistics().SetListeningStation(false);
			country.AccessTechStatistics().SetStatistic(TECH_DECRYPTION, CFixedPoint());
			country.AccessTechStatistics().SetStatistic(TECH_ENCRYPTION, CFixedPoint());
		}
	}
	void TearDown() override
	{
		for (const std::unique_ptr<CUnit>& unit : m_Units)
		{
			unit->GetOwner().GetCountry()->RemoveUnit(unit.get());
			unit->SetLocation(static_cast<CProvince*>(nullptr));
		}
		m_Units.clear();
		CProvince::SetFogOfWar(true);
		m_pWorld.reset();
		CDefines::DestroyInstance();
		GetLuaState(0)->RunString("defines = nil");
	}

	template <class TUnit> TUnit& Place(char owner, int province)
	{
		m_Units.push_back(std::make_unique<TUnit>());
		auto& unit = static_cast<TUnit&>(*m_Units.back());
		unit.SetOwner(TagOf(owner));
		unit.AssignNewId();
		CountryOf(owner).AddUnit(&unit);
		unit.SetLocation(&m_pWorld->Province(province));
		return unit;
	}

	int Level(int province, char country) { return m_pWorld->Province(province).GetIntelLevel(TagOf(country).GetIndex()); }

	// Every level back to nothing, for the end-of-tick update on its own.
	void ClearLevels()
	{
		for (int id = 1; id <= SEA; ++id)
			m_pWorld->Province(id).FillIntel(CCountryDataBase::GetInstance().GetCount(), 0);
	}

	std::unique_ptr<CAreaWorld> m_pWorld;
	CCurrentGameState* m_pState = nullptr;
	std::vector<std::unique_ptr<CUnit>> m_Units;
};

TEST_F(IntelLevels, WithoutTheFogOfWarEveryCountrySeesEverything)
{
	CountryOf('I').AccessTechStatistics().SetListeningStation(true);
	CProvince::SetFogOfWar(false);
	m_pState->RecalculateIntel();
	const int countries = CCountryDataBase::GetInstance().GetCount();
	for (int id = 1; id <= SEA; ++id)
	{
		EXPECT_EQ(m_pWorld->Province(id).GetDisplayedIntel(), 9) << id;
		for (int index = 0; index < countries; ++index)
			EXPECT_EQ(m_pWorld->Province(id).GetIntelLevel(index), 9) << id << " " << index;
	}
}

TEST_F(IntelLevels, TheControllerAndItsSharersSeeTheirLandAndTheBorderingLand)
{
	CountryOf('G').AccessStanding().GetFriends().AddTail(TagOf('E'));
	m_pState->SetPlayerTag(TagOf('E'));
	m_pState->RecalculateIntel();
	// Province, country, level.
	const struct
	{
		int province;
		char country;
		int level;
	} cases[] = {
	    {1, 'G', 9}, {2, 'G', 9}, {2, 'E', 9}, {3, 'G', 3}, {3, 'E', 3}, {4, 'G', 0}, {SEA, 'G', 0},
	    {3, 'F', 9}, {2, 'F', 3}, {5, 'F', 3}, {3, 'I', 0}, {4, 'I', 3}, {1, 'S', 0},
	};
	for (const auto& check : cases)
		EXPECT_EQ(Level(check.province, check.country), check.level) << check.province << " " << check.country;
	// England, the player, shares with itself only: the map shows it what it raises as
	// Germany's sharer (the border, 3), not what Germany or France see.
	const int shown[] = {3, 3, 3, 0, 0, 0};
	for (int id = 1; id <= SEA; ++id)
		EXPECT_EQ(m_pWorld->Province(id).GetDisplayedIntel(), shown[id - 1]) << id;
}

TEST_F(IntelLevels, ForeignUnitsSeeWhereTheyStand)
{
	Place<CArmy>('G', 4);
	const CNavy& italian = Place<CNavy>('I', SEA);
	m_pState->RecalculateIntel();
	EXPECT_EQ(Level(4, 'G'), 9) << "an army on land";
	EXPECT_EQ(Level(SEA, 'I'), 2) << "a fleet at sea without combat or patrol";
	EXPECT_EQ(Level(SEA, 'G'), 0);

	// A patrol sees everything of the sea it stands in while it shadows a fleet there (as
	// a save gives it back); sweeping its zone without one it sees what any fleet sees.
	CNavy& patrol = Place<CNavy>('G', SEA);
	auto* order = new CPatrolOrder(&patrol, &m_pWorld->Province(SEA));
	patrol.RestoreOrder(order);
	m_pState->RecalculateIntel();
	EXPECT_EQ(Level(SEA, 'G'), 2) << "a patrol that shadows nothing";
	CMemorySource shadowed("provinces = { id = " + std::to_string(italian.GetId().id) +
	                       " type = " + std::to_string(italian.GetId().type) + " }\n}\n");
	order->ReadBlock(shadowed.Reader());
	ASSERT_EQ(order->GetShadowedFleet(), &italian);
	m_pState->RecalculateIntel();
	EXPECT_EQ(Level(SEA, 'G'), 9) << "a patrol shadowing a fleet";
	EXPECT_EQ(Level(SEA, 'I'), 2) << "the shadowed fleet sees no more than before";
}

TEST_F(IntelLevels, DecryptionAgainstEncryptionSetsTheLevelOfTheNeighbours)
{
	// A German army in French province 3 listens into French province 4.
	Place<CArmy>('G', 3);
	const struct
	{
		double decryption;
		double encryption;
		bool full;
		int level;
	} cases[] = {
	    {3.0, 2.5, true, 8},   {3.0, 2.5, false, 4}, {2.6, 2.5, true, 4},    {2.5, 2.5, true, 3},
	    {2.5, 2.5, false, 3},  {2.0, 2.5, true, 2},  {2.0, 2.5, false, 2},  {60.0, 0.0, true, 255},
	};
	for (const auto& check : cases)
	{
		CountryOf('G').AccessTechStatistics().SetStatistic(TECH_DECRYPTION, CFixedPoint(check.decryption));
		CountryOf('F').AccessTechStatistics().SetStatistic(TECH_ENCRYPTION, CFixedPoint(check.encryption));
		if (check.full)
			m_pState->RecalculateIntel();
		else
		{
			ClearLevels();
			m_pState->UpdateIntel({3});
		}
		EXPECT_EQ(Level(4, 'G'), check.level) << check.decryption << " " << check.encryption << " " << check.full;
		EXPECT_EQ(Level(3, 'G'), 9);
	}
}

TEST_F(IntelLevels, ListeningCountriesHearThroughRadarProvincesWithARadarLevel)
{
	ASSERT_EQ(GetLuaState(0)->RunString(
	              "defines = { start_date = '1936.1.1.1', end_date = '1948.12.31.23', land_combat = 'land',"
	              " naval_combat = 'naval', air_combat = 'air', bombing = 'bomb', base_militia = 'militia',"
	              " country = {}, economy = {}, military = { RADAR_RANGE = 150 }, diplomacy = {}, alignment = {},"
	              " map = {}, weather = {}, goods_cost = {} }"),
	          0);
	CDefines::DestroyInstance();
	CDefines::GetInstance()->ReadFromLua();
	CCountry& italy = CountryOf('I');
	italy.AccessTechStatistics().SetListeningStation(true);
	italy.AddRadarProvince(5);
	// Decryption 1.0 against none in the empty sea zone: margin 10, so level 12 inside the
	// inner range (the zone lies at distance 0 without a map); nothing at radar level 0.
	italy.AccessTechStatistics().SetStatistic(TECH_DECRYPTION, CFixedPoint(1));
	const struct
	{
		int radar;
		int level;
	} cases[] = {{0, 0}, {-1000, 0}, {1000, 12}};
	for (const auto& check : cases)
	{
		m_pWorld->Province(5).SetRadarLevel(check.radar);
		m_pState->RecalculateIntel();
		EXPECT_EQ(Level(SEA, 'I'), check.level) << check.radar;
	}
	// A country that does not listen hears nothing.
	italy.AccessTechStatistics().SetListeningStation(false);
	m_pState->RecalculateIntel();
	EXPECT_EQ(Level(SEA, 'I'), 0);
}

TEST_F(IntelLevels, TheRefreshListTakesProvinceIdsAndPutsTheFullRecomputationFirst)
{
	m_pState->QueueIntelRefresh(0);
	m_pState->QueueIntelRefresh(-2);
	EXPECT_TRUE(m_pState->GetIntelRefresh().empty());
	m_pState->QueueIntelRefresh(3);
	m_pState->QueueIntelRefresh(-1);
	m_pState->QueueIntelRefresh(2);
	m_pState->QueueIntelRefresh(-1);
	EXPECT_EQ(m_pState->GetIntelRefresh(), (std::vector<int>{-1, 3, 2}));

	// The tick's update on that list recomputes everything: province 4's level for
	// Germany, raised by hand, falls back to nothing.
	m_pState->RecalculateIntel();
	m_pWorld->Province(4).SetIntelLevel(TagOf('G').GetIndex(), 7);
	m_pState->UpdateIntel(m_pState->GetIntelRefresh());
	EXPECT_EQ(Level(4, 'G'), 0);
	EXPECT_EQ(Level(3, 'G'), 3);
	// Without -1 first only the listed provinces raise levels, and nothing is taken back.
	ClearLevels();
	m_pWorld->Province(4).SetIntelLevel(TagOf('G').GetIndex(), 7);
	m_pState->UpdateIntel({2, -5, 5});
	EXPECT_EQ(Level(4, 'G'), 7);
	EXPECT_EQ(Level(3, 'G'), 3) << "province 2's border";
	EXPECT_EQ(Level(4, 'I'), 0) << "province 5 comes after the negative entry";
}

TEST_F(IntelLevels, TheTickUpdatesTheListedProvincesAndEmptiesTheList)
{
	m_pState->SetCurrentDate(CKyvDate("1936.1.1.3"));
	ClearLevels();
	CArmy& army = Place<CArmy>('G', 4);
	EXPECT_EQ(m_pState->GetIntelRefresh(), (std::vector<int>{4})) << "the army's new province";
	m_pState->StoreRandomState();
	m_pState->ExecuteTick(m_pState->GetTickSeed(), m_pState->GetTickDrawCount());
	EXPECT_EQ(Level(4, 'G'), 9);
	EXPECT_EQ(Level(3, 'G'), 3) << "the army listens next door (no decryption, no encryption)";
	EXPECT_EQ(Level(1, 'G'), 0) << "only the listed province";
	EXPECT_TRUE(m_pState->GetIntelRefresh().empty());
	// -1 makes the next tick recompute everything.
	m_pState->QueueIntelRefresh(-1);
	m_pState->StoreRandomState();
	m_pState->ExecuteTick(m_pState->GetTickSeed(), m_pState->GetTickDrawCount());
	EXPECT_EQ(Level(1, 'G'), 9);
	EXPECT_EQ(army.GetVisibilityLevel(), 0) << "no player";
	EXPECT_TRUE(m_pState->GetIntelRefresh().empty());
}

TEST_F(IntelLevels, AUnitIsSeenFullyByItsOwnAndSharingCountriesElseAsItsProvince)
{
	m_pState->SetPlayerTag(TagOf('F'));
	CArmy& german = Place<CArmy>('G', 4);
	CArmy& italian = Place<CArmy>('I', 5);
	m_pState->RecalculateIntel();
	m_pState->UpdateUnitIntel();
	EXPECT_EQ(german.GetVisibilityLevel(), 9) << "France controls province 4";
	EXPECT_EQ(italian.GetVisibilityLevel(), 3) << "province 5 borders France";
	// A walk keeps the last owner's shared-intel answer: over owners in any order it answers
	// what each unit's own update does.
	CArmy& french = Place<CArmy>('F', 5);
	CUnit::SVisibilityWalk walk;
	for (CArmy* unit : {&german, &italian, &italian, &french, &german, &italian})
	{
		const int walked = unit->UpdateVisibility(walk);
		EXPECT_EQ(walked, unit->UpdateVisibility()) << unit->GetOwner().GetTag();
	}
	EXPECT_EQ(french.UpdateVisibility(walk), 9) << "France's own army";
	// After the units' hourly walk the update reads each country's units from the walk's
	// array of its list, and reaches every one of them.
	CArmy& second = Place<CArmy>('G', 2);
	for (char owner : {'G', 'I', 'F'})
		CountryOf(owner).RunUnitsHourly();
	ASSERT_NE(CountryOf('G').GetMilitary().GetUnitsRoster().GetUnitsIfCurrent(CountryOf('G').GetUnits()), nullptr);
	for (CArmy* unit : {&german, &second, &italian, &french})
		unit->SetIntelLevel(0);
	m_pState->UpdateUnitIntel();
	EXPECT_EQ(german.GetVisibilityLevel(), 9);
	EXPECT_EQ(second.GetVisibilityLevel(), 3) << "province 2 borders France";
	EXPECT_EQ(italian.GetVisibilityLevel(), 3);
	EXPECT_EQ(french.GetVisibilityLevel(), 9);
	// Two countries in the null faction share nothing for it.
	EXPECT_EQ(CountryOf('I').GetFaction(), CountryOf('F').GetFaction());
	StatusTest::Replace(*CountryOf('I').GetRelation(TagOf('F').GetIndex()), "alliance = yes");
	m_pState->UpdateUnitIntel();
	EXPECT_EQ(italian.GetVisibilityLevel(), 9) << "an ally";
}

// The tick's walk is left out while nothing a unit's level reads has changed: each change
// below must still reach the units in the next tick.
TEST_F(IntelLevels, TheTickShowsEveryChangeOfWhatAUnitIsSeenAs)
{
	m_pState->SetCurrentDate(CKyvDate("1936.1.1.3"));
	m_pState->SetPlayerTag(TagOf('F'));
	CArmy& german = Place<CArmy>('G', 1);
	CArmy& italian = Place<CArmy>('I', 5);
	m_pState->RecalculateIntel();
	const auto tick = [this] {
		m_pState->StoreRandomState();
		m_pState->ExecuteTick(m_pState->GetTickSeed(), m_pState->GetTickDrawCount());
	};
	tick();
	tick();
	EXPECT_EQ(german.GetVisibilityLevel(), 0) << "France sees nothing of province 1";
	EXPECT_EQ(italian.GetVisibilityLevel(), 3) << "province 5 borders France";

	const int france = TagOf('F').GetIndex();
	m_pWorld->Province(1).SetIntelLevel(france, 5);
	tick();
	EXPECT_EQ(german.GetVisibilityLevel(), 5) << "the player's level of the province, set";
	m_pWorld->Province(1).RaiseIntelLevel(france, 7);
	tick();
	EXPECT_EQ(german.GetVisibilityLevel(), 7) << "raised";
	m_pWorld->Province(1).FillIntel(CCountryDataBase::GetInstance().GetCount(), 2);
	tick();
	EXPECT_EQ(german.GetVisibilityLevel(), 2) << "filled";

	StatusTest::Replace(*CountryOf('G').GetRelation(france), "alliance = yes");
	tick();
	EXPECT_EQ(german.GetVisibilityLevel(), 9) << "Germany shares with France";

	CountryOf('I').RemoveUnit(&italian);
	italian.SetOwner(TagOf('G'));
	CountryOf('G').AddUnit(&italian);
	tick();
	EXPECT_EQ(italian.GetVisibilityLevel(), 9) << "a German army now";

	german.SetIntelLevel(0);
	tick();
	EXPECT_EQ(german.GetVisibilityLevel(), 9) << "a level set from outside";

	m_pWorld->Province(1).SetIntelLevel(TagOf('I').GetIndex(), 4);
	m_pState->SetPlayerTag(TagOf('I'));
	tick();
	EXPECT_EQ(german.GetVisibilityLevel(), 4) << "Italy's view";
	m_pState->SetPlayerTag(CCountryTag());
	tick();
	EXPECT_EQ(german.GetVisibilityLevel(), 2) << "no player: the level of the empty tag";
	m_pWorld->Province(1).SetIntelLevel(0, 6);
	tick();
	EXPECT_EQ(german.GetVisibilityLevel(), 6);
}
}  // namespace
