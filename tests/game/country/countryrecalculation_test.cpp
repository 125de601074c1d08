// The country recalculation: neighbours and borders, relation lists, threats, ports and
// occupation.

#include "../units/unittestkit.h"
#include "countrytesthelpers.h"
#include "../units/unitneeds.h"

#include "../../common/keywordtable.h"

#include "ai/aistrategy.h"
#include "diplomacy/diplomacystatus.h"
#include "country/construction.h"
#include "map/building.h"
#include "politics/spypresence.h"
#include "orders/order.h"
#include "units/unit.h"
#include "../diplomacy/statustesthelpers.h"

#include <map>

using namespace CountryTest;

namespace
{
std::vector<std::string> Tags(const CList<CCountryTag>& list)
{
	std::vector<std::string> tags;
	for (const CCountryTag& tag : list)
		tags.emplace_back(tag.GetTag());
	return tags;
}

void SetRelation(CCountry& country, const char* target, const std::string& block)
{
	StatusTest::Set(country, target, block);
}

// Gives a country its provinces of the environment, as the map would.
void Own(CCountry& country, std::initializer_list<int> provinces)
{
	for (int id : provinces)
	{
		country.GetOwnedProvinces().AddTail(id);
		country.GetControlledProvinces().AddTail(id);
		country.GetCoreProvinces().AddTail(id);
	}
}
}  // namespace

class CountryRecalculation : public CountryFixture
{
protected:
	// GER (1) holds 1 to 3; FRA (3) holds 10 and 11, ITA (4) holds 20, SOV (5) holds 30.
	// GER borders FRA three times (1-10, 2-10, 3-11) and ITA once (3-20); 2 also borders
	// SOV's 30, which ENG (2) occupies.
	void SetUp() override
	{
		CountryFixture::SetUp();
		m_Environment.AddProvince(1, 1, {10, 2});
		m_Environment.AddProvince(2, 1, {10, 30, 1});
		m_Environment.AddProvince(3, 1, {11, 20});
		m_Environment.AddProvince(10, 3, {1, 2});
		m_Environment.AddProvince(11, 3, {3});
		m_Environment.AddProvince(20, 4, {3});
		m_Environment.AddProvince(30, 5, {2}).m_Controller = 2;
		Own(Country("GER"), {1, 2, 3});
		Own(Country("FRA"), {10, 11});
		Own(Country("ITA"), {20});
		Own(Country("SOV"), {30});
		Own(Country("ENG"), {});
		Country("ENG").GetOwnedProvinces().AddTail(99);  // ENG exists, with a province off the map
	}
	void TearDown() override
	{
		// Units belong to the test, not to the countries.
		for (int index = 0; index < CCountryDataBase::GetInstance().GetCount(); ++index)
		{
			CCountry* country = CCountryDataBase::GetInstance().GetCountry(index);
			country->GetUnits().RemoveAll();
			country->GetLentUnits().RemoveAll();
		}
		CountryFixture::TearDown();
	}

	// A division of `subUnits` full sub-units that the lender lent to the holder, as the
	// hand-over leaves it.
	CUnit& LendTo(CCountry& holder, CCountry& lender, int subUnits)
	{
		m_Units.push_back(std::make_unique<CUnit>(GetKeywordId("division")));
		CUnit& unit = *m_Units.back();
		if (subUnits > 0)
			UnitTestKit::AddFullSubUnits(unit, subUnits);
		unit.SetOwner(holder.GetTag());
		unit.SetExpeditionaryOwner(lender.GetTag());
		lender.GetLentUnits().AddTail(&unit);
		holder.GetUnits().AddTail(&unit);
		return unit;
	}

	CUnit& MakeUnit(CCountry& owner, const char* keyword, std::vector<int> combats = {})
	{
		m_Units.push_back(std::make_unique<CUnit>(GetKeywordId(keyword)));
		CUnit& unit = *m_Units.back();
		for (int combat : combats)
		{
			std::unique_ptr<CCombat>& made = m_Combats[combat];
			if (made == nullptr)
				made = std::make_unique<CCombat>(CCombat::LAND, m_CombatLocations[combat]);
			unit.AddCombat(made.get());
		}
		owner.GetUnits().AddTail(&unit);
		return unit;
	}

	std::map<int, int> m_CombatLocations;  // combat number -> province
	std::map<int, std::unique_ptr<CCombat>> m_Combats;
	std::vector<std::unique_ptr<CUnit>> m_Units;
};

TEST_F(CountryRecalculation, NeighboursAndBorderShares)
{
	CCountry& germany = Country("GER");
	germany.Recalculate();
	EXPECT_EQ(Tags(germany.GetNeighbours()), (std::vector<std::string>{"FRA", "ITA"}));
	EXPECT_TRUE(germany.IsNeighbour(3));
	EXPECT_TRUE(germany.IsNeighbour(4));
	EXPECT_FALSE(germany.IsNeighbour(5));  // behind a province ENG occupies
	EXPECT_FALSE(germany.IsNeighbour(2));
	EXPECT_EQ(germany.GetBorderLength(3), 750);
	EXPECT_EQ(germany.GetBorderLength(4), 250);
	EXPECT_EQ(germany.GetBorderLength(5), 0);

	// Twice gives the same, not twice the counts.
	germany.Recalculate();
	EXPECT_EQ(germany.GetNeighbours().GetSize(), 2);
	EXPECT_EQ(germany.GetBorderLength(3), 750);
}

TEST_F(CountryRecalculation, RelationListsAndTheHighestThreat)
{
	CCountry& germany = Country("GER");
	SetRelation(germany, "ITA", "alliance = yes war_together = yes threat = 90");
	SetRelation(germany, "FRA", "threat = 20.000");
	SetRelation(germany, "SOV", "threat = 20.000 guarantee = yes");
	SetRelation(germany, "ENG", "overlord = yes");
	Country("FRA").GetSpyPresence(1)->SetLevel(CFixedPoint(2));
	germany.Recalculate();
	EXPECT_EQ(Tags(germany.GetAllies()), std::vector<std::string>{"ITA"});
	EXPECT_EQ(germany.GetNumOfAllies(), 1);
	EXPECT_EQ(Tags(germany.GetStanding().GetWarPartners()), (std::vector<std::string>{"GER", "ITA"}));
	// Who fights beside it supports it in strategic warfare; a supporter set before
	// that fights with nobody is gone.
	EXPECT_EQ(Tags(germany.GetSupporters()), std::vector<std::string>{"ITA"});
	EXPECT_TRUE(germany.IsSupporter(CCountryDataBase::GetInstance().FindTag("ITA")));
	germany.AddSupporter(CCountryDataBase::GetInstance().FindTag("USA"));
	germany.Recalculate();
	EXPECT_EQ(Tags(germany.GetSupporters()), std::vector<std::string>{"ITA"});
	EXPECT_EQ(Tags(germany.GetStanding().GetGuarantors()), std::vector<std::string>{"SOV"});
	EXPECT_EQ(Tags(germany.GetVassals()), std::vector<std::string>{"ENG"});
	EXPECT_EQ(Tags(germany.GetFriends()), (std::vector<std::string>{"ENG", "ITA"}));
	EXPECT_EQ(Tags(germany.GetSpyingOnUs()), std::vector<std::string>{"FRA"});
	// FRA and SOV threaten equally: the first by index wins; friends never threaten.
	EXPECT_STREQ(germany.GetHighestThreat().GetTag(), "FRA");

	SetRelation(germany, "FRA", "alliance = yes");
	SetRelation(germany, "SOV", "alliance = yes");
	germany.Recalculate();
	EXPECT_TRUE(germany.GetHighestThreat().IsNull());
}

TEST_F(CountryRecalculation, NullAndRebelCountriesAreLeftAlone)
{
	m_Environment.m_Running = true;
	for (const char* tag : {"REB", "XXX"})
	{
		CCountry& country = *CCountryDataBase::GetInstance().FindTag(tag).GetCountry();
		country.AccessStanding().GetNeighbours().AddTail(Country("GER").GetTag());
		country.AccessTerritory().SetPortCount(5);
		EXPECT_EQ(country.Recalculate(), 0);
		EXPECT_EQ(country.GetNeighbours().GetSize(), 1) << tag;
		EXPECT_EQ(country.GetTerritory().GetPortCount(), 5) << tag;
		country.AccessStanding().GetNeighbours().RemoveAll();
	}
	EXPECT_TRUE(m_Environment.m_Changed.empty());
}

TEST_F(CountryRecalculation, PortsVictoryPointsAndOccupation)
{
	CCountry& germany = Country("GER");
	germany.SetActingCapital(1);
	for (int id : {1, 2, 3})
	{
		SCountryProvince& province = m_Environment.m_Provinces[id];
		province.m_OwnerArea = id == 3 ? 2 : 1;
		province.m_Continent = 1;
		province.m_VictoryPoints = id;
		province.m_LocalIC = CFixedPoint(id);
		province.m_Port = id != 1;
		province.m_NavalBase = 1;
		province.m_Manpower = CFixedPoint(8);
	}
	m_Environment.m_Provinces[3].m_Controller = 3;  // FRA occupies 3
	germany.GetControlledProvinces().Remove(3);
	germany.Recalculate();
	EXPECT_EQ(germany.GetTerritory().GetPortCount(), 2);
	EXPECT_EQ(germany.GetNumOfPorts(), 1);  // only 2 lies in the capital's area
	// 2: 8.000 halved; 3 (another area): 8.000 / 4, halved.
	EXPECT_EQ(germany.GetTerritory().GetPortManpower(), 4000 + 1000);
	EXPECT_EQ(germany.GetTerritory().GetVictoryPointSums()[1], 6000);
	EXPECT_EQ(germany.GetTerritory().GetVictoryPointSums()[0], 3000);
	EXPECT_EQ(germany.GetTerritory().GetOccupationRatios()[0], 500);  // 3 of 6 industrial weight held
	EXPECT_EQ(germany.GetTerritory().GetOccupationRatios()[1], 333);  // 1 of 3 cores occupied
	EXPECT_EQ(germany.GetTerritory().GetNavalBases().GetSize(), 2);
}

TEST_F(CountryRecalculation, CombatAndMissionCounters)
{
	// Combats: 1 in FRA's province 10 (at war with GER), 2 in FRA's 11, 3 at home in 1,
	// 4 in ITA's 20 (no war), 5 in a province the rebels hold.
	CCountry& germany = Country("GER");
	m_CombatLocations = {{1, 10}, {2, 11}, {3, 1}, {4, 20}, {5, 30}};
	m_Environment.m_Provinces[30].m_Controller = CCountryDataBase::GetInstance().FindTag("REB").GetIndex();
	SetRelation(Country("FRA"), "GER", "war = yes");

	struct SCase
	{
		const char* name;
		std::vector<std::vector<int>> armies;  // the combats of each army
		int hostile;
		int home;
	};
	const SCase cases[] = {
	    {"one army in two enemy combats", {{1, 2}}, 2, 0},
	    {"two armies in one combat", {{1}, {1}}, 1, 0},
	    {"home, neutral and enemy", {{3}, {4}, {2}}, 1, 2},
	    {"rebel-held province", {{5}}, 1, 0},
	    {"no combat", {{}}, 0, 0},
	};
	for (const SCase& test : cases)
	{
		germany.GetUnits().RemoveAll();
		for (const std::vector<int>& combats : test.armies)
			MakeUnit(germany, "division", combats);
		germany.Recalculate();
		EXPECT_EQ(germany.GetTotalOffensives(), test.hostile) << test.name;
		EXPECT_EQ(germany.GetTotalDefensives(), test.home) << test.name;
		EXPECT_EQ(germany.GetTotalSeaBattles(), 0) << test.name;
	}

	// Navies count when in combat; air units count by their mission, not by combat.
	germany.GetUnits().RemoveAll();
	MakeUnit(germany, "navy", {1});
	MakeUnit(germany, "navy");
	// The mission comes from the unit's order.
	auto give = [](CUnit& unit, const char* type) {
		unit.SetOrder(CreateOrder(&unit, GetOrAddKeywordId(type), 0));
		return unit.GetMission();
	};
	EXPECT_EQ(give(MakeUnit(germany, "air", {1}), "ground_attack"), EUnitMission::GROUND_ATTACK);
	EXPECT_EQ(give(MakeUnit(germany, "air"), "port_strike"), EUnitMission::PORT_STRIKE);
	EXPECT_EQ(give(MakeUnit(germany, "air", {1}), "air_superiority"), EUnitMission::OTHER);
	EXPECT_EQ(MakeUnit(germany, "air").GetMission(), EUnitMission::NONE);
	germany.Recalculate();
	EXPECT_EQ(germany.GetTotalSeaBattles(), 1);
	EXPECT_EQ(germany.GetTotalWeBomb(), 2);
	EXPECT_EQ(germany.GetTotalOffensives(), 0);
}

TEST_F(CountryRecalculation, DailyUsageFollowsTheGameplayOption)
{
	CCountry& germany = Country("GER");
	UnitNeeds::AddNeedingSubUnit(MakeUnit(germany, "army"), "2", "1");
	UnitNeeds::AddNeedingSubUnit(MakeUnit(germany, "navy"), "-0.5", "3");  // negatives add nothing
	m_Units.push_back(std::make_unique<CUnit>(GetKeywordId("army")));
	UnitNeeds::AddNeedingSubUnit(*m_Units.back(), "1", "0");
	germany.GetLentUnits().AddTail(m_Units.back().get());
	CGoodsPool& usage = germany.GetGoodsPool(CCountry::POOL_USAGE);
	usage.Set(2, CFixedPoint(7));

	germany.Recalculate();  // option off: untouched
	EXPECT_EQ(usage.Get(0), CFixedPoint());
	EXPECT_EQ(usage.Get(2), CFixedPoint(7));

	m_Environment.m_Options[1] = 1;
	germany.Recalculate();
	EXPECT_EQ(usage.Get(0), CFixedPoint(3));
	EXPECT_EQ(usage.Get(1), CFixedPoint(4));
	EXPECT_EQ(usage.Get(2), CFixedPoint());  // cleared first
	germany.Recalculate();
	EXPECT_EQ(usage.Get(0), CFixedPoint(3));  // not summed twice
}

TEST_F(CountryRecalculation, CoreBuildingLevelsAndConstructions)
{
	CBuildingDataBase& buildings = CBuildingDataBase::GetInstance();
	{
		CReader reader(std::make_unique<CTextLexer>(CString(FixtureCommon() + "/buildings.txt")), "buildings.txt");
		buildings.Load(reader);
	}
	const int industry = buildings.FindBuilding("industry")->GetIndex();
	const int fort = buildings.FindBuilding("land_fort")->GetIndex();
	CCountry& germany = Country("GER");
	m_Environment.m_Provinces[1].m_Cores = {1};
	m_Environment.m_Provinces[1].m_Buildings = {{industry, 2000}, {fort, 1000}};
	m_Environment.m_Provinces[2].m_Cores = {1};
	m_Environment.m_Provinces[2].m_Buildings = {{industry, 3000}};
	m_Environment.m_Provinces[3].m_Buildings = {{industry, 5000}};  // owned, not a core
	auto build = [&](const std::string& block) {
		auto* construction = new CBuildingConstruction();
		CMemorySource source(block + "\n}");
		construction->ReadBlock(source.Reader());
		germany.GetConstructions().AddTail(construction);
	};
	build("location = 1 building = industry");
	build("location = 3 building = industry");  // not a core: not counted
	build("building = land_fort");                // no province: counted
	build("location = 1 building = no_such_building");
	germany.GetConstructions().AddTail(new CMilitaryConstruction());

	germany.Recalculate();
	ASSERT_EQ(static_cast<int>(germany.GetCoreBuildingLevels().size()), buildings.GetCount());
	EXPECT_EQ(germany.GetCoreBuildingLevels()[static_cast<size_t>(industry)], 2000 + 3000 + 1000);
	EXPECT_EQ(germany.GetCoreBuildingLevels()[static_cast<size_t>(fort)], 1000 + 1000);
	germany.Recalculate();
	EXPECT_EQ(germany.GetCoreBuildingLevels()[static_cast<size_t>(industry)], 6000);
}

TEST_F(CountryRecalculation, FactionMembersJoinTheAlliesAfterTheTreatyAllies)
{
	CCountry& germany = Country("GER");
	CFaction* axis = m_Environment.AddFaction(std::vector<CCountryTag>{Country("SOV").GetTag(), Country("GER").GetTag(), Country("ITA").GetTag()});
	germany.SetFaction(axis);
	Country("SOV").SetFaction(axis);
	Country("ITA").SetFaction(axis);
	SetRelation(germany, "ITA", "alliance = yes");
	SetRelation(germany, "FRA", "alliance = yes");
	SetRelation(germany, "SOV", "threat = 50");
	germany.Recalculate();
	EXPECT_EQ(Tags(germany.GetAllies()), (std::vector<std::string>{"FRA", "ITA", "SOV"}));
	EXPECT_EQ(germany.GetNumOfAllies(), 3);
	// A member of the same faction is a friend, never a threat.
	EXPECT_EQ(Tags(germany.GetFriends()), (std::vector<std::string>{"FRA", "ITA", "SOV"}));
	EXPECT_STREQ(germany.GetHighestThreat().GetTag(), "ENG");  // no relation, threat 0

	// Without a valid faction nothing is added.
	germany.SetFaction(nullptr);
	germany.Recalculate();
	EXPECT_EQ(Tags(germany.GetAllies()), (std::vector<std::string>{"FRA", "ITA"}));
	EXPECT_STREQ(germany.GetHighestThreat().GetTag(), "SOV");
}

TEST_F(CountryRecalculation, StrategyFreshnessPactsCoresAndNotification)
{
	CCountry& germany = Country("GER");
	m_Environment.m_Running = true;
	m_Environment.m_Date = CKyvDate("1936.1.1");
	germany.Recalculate();  // never evaluated: stamped now
	EXPECT_EQ(germany.GetAIStrategy().GetLastEvaluation(), m_Environment.m_Date);
	germany.GetStrategy().SetTheatresOutdated(false);

	m_Environment.m_Date = CKyvDate("1936.1.10");  // 9 days on
	germany.Recalculate();
	EXPECT_EQ(germany.GetAIStrategy().GetLastEvaluation(), CKyvDate("1936.1.1"));
	EXPECT_FALSE(germany.GetAIStrategy().AreTheatresOutdated());
	m_Environment.m_Date = CKyvDate("1936.1.11");  // the 10th day
	germany.Recalculate();
	EXPECT_EQ(germany.GetAIStrategy().GetLastEvaluation(), CKyvDate("1936.1.11"));
	EXPECT_TRUE(germany.GetAIStrategy().AreTheatresOutdated());
	EXPECT_EQ(m_Environment.m_Changed, (std::vector<std::string>{"GER", "GER", "GER"}));

	// A pact's balance: first computed at once, then only on every 7th day of the year.
	SetRelation(germany, "FRA", "nap = yes");
	const CDiplomacyStatus& pact = *germany.GetRelation(3);
	m_Environment.m_Date = CKyvDate("1936.1.2");  // day 1 of the year
	germany.Recalculate();
	EXPECT_EQ(pact.GetPactBalanceComputations(), 1);
	germany.Recalculate();
	EXPECT_EQ(pact.GetPactBalanceComputations(), 1);
	m_Environment.m_Date = CKyvDate("1936.1.8");  // day 7
	germany.Recalculate();
	EXPECT_EQ(pact.GetPactBalanceComputations(), 2);
	m_Environment.m_Running = false;  // outside a game: every time
	germany.Recalculate();
	germany.Recalculate();
	EXPECT_EQ(pact.GetPactBalanceComputations(), 4);
	EXPECT_EQ(m_Environment.m_Changed.size(), 6u);  // no notification outside a game

	// FRA owns one of GER's cores; ITA owns none.
	germany.GetCoreProvinces().AddTail(10);
	germany.Recalculate();
	EXPECT_TRUE(germany.GetRelation(3)->HoldsCores());
	EXPECT_FALSE(germany.GetRelation(4)->HoldsCores());
	germany.GetCoreProvinces().Remove(10);
	germany.Recalculate();
	EXPECT_FALSE(germany.GetRelation(3)->HoldsCores());
}

TEST_F(CountryRecalculation, SubUnitsOfOwnAndLentUnits)
{
	CCountry& germany = Country("GER");
	CCountry& italy = Country("ITA");
	CUnit& corps = MakeUnit(germany, "corps");
	UnitTestKit::AddFullSubUnitsOfKind(corps, 3, CSubUnitDefinition::KIND_LAND);
	UnitTestKit::AddFullSubUnitsOfKind(corps, 1, CSubUnitDefinition::KIND_NAVAL);
	CUnit& navy = MakeUnit(germany, "navy");
	UnitTestKit::AddFullSubUnits(navy, 2);
	// GER lends a division to ITA and one to FRA (each in its holder's list, remembering
	// its lender, and in the lender's list of loans); ITA lends one to GER.
	LendTo(italy, germany, 3);
	LendTo(Country("FRA"), germany, 5);
	LendTo(germany, italy, 2);

	germany.Recalculate();
	EXPECT_EQ(germany.GetMilitary().GetSubUnitTally(), 6) << "outside a faction its loan to ITA does not count";
	CFaction* axis = m_Environment.AddFaction(std::vector<CCountryTag>{germany.GetTag(), italy.GetTag()});
	germany.SetFaction(axis);
	germany.Recalculate();
	EXPECT_EQ(germany.GetMilitary().GetSubUnitTally(), 9);
	EXPECT_EQ(germany.GetMilitary().GetBrigadeCount(), CFixedPoint(6));

	// The counts follow the units from one recount to the next: sub-units joining a
	// unit, a unit leaving the list, a new unit in its place.
	UnitTestKit::AddFullSubUnitsOfKind(corps, 2, CSubUnitDefinition::KIND_LAND);
	germany.RecountUnits();
	EXPECT_EQ(germany.GetMilitary().GetSubUnitTally(), 11);
	germany.GetUnits().Remove(&navy);
	germany.RecountUnits();
	EXPECT_EQ(germany.GetMilitary().GetSubUnitTally(), 9);
	UnitTestKit::AddFullSubUnitsOfKind(MakeUnit(germany, "infantry"), 2, CSubUnitDefinition::KIND_LAND);
	germany.RecountUnits();
	EXPECT_EQ(germany.GetMilitary().GetSubUnitTally(), 11);
	EXPECT_EQ(germany.GetMilitary().GetBrigadeCount(), CFixedPoint(10));
	// After the units' hourly walk the count reads the walk's own array of the list, and
	// follows the units just the same.
	germany.RunUnitsHourly();
	ASSERT_NE(germany.GetMilitary().GetUnitsRoster().GetUnitsIfCurrent(germany.GetUnits()), nullptr);
	germany.RecountUnits();
	EXPECT_EQ(germany.GetMilitary().GetSubUnitTally(), 11);
	UnitTestKit::AddFullSubUnitsOfKind(corps, 1, CSubUnitDefinition::KIND_LAND);
	germany.RecountUnits();
	EXPECT_EQ(germany.GetMilitary().GetSubUnitTally(), 12);
	EXPECT_EQ(germany.GetMilitary().GetBrigadeCount(), CFixedPoint(11));
	germany.GetUnits().Remove(&corps);
	EXPECT_EQ(germany.GetMilitary().GetUnitsRoster().GetUnitsIfCurrent(germany.GetUnits()), nullptr);
	germany.RecountUnits();
	EXPECT_EQ(germany.GetMilitary().GetSubUnitTally(), 5);
	EXPECT_EQ(germany.GetMilitary().GetBrigadeCount(), CFixedPoint(5));
	// One unit for another in the list, which keeps its length.
	germany.GetUnits().AddTail(&corps);
	germany.RecountUnits();
	const int withCorps = germany.GetMilitary().GetSubUnitTally();
	germany.GetUnits().Remove(&corps);
	germany.GetUnits().AddTail(&navy);
	germany.RecountUnits();
	EXPECT_EQ(germany.GetMilitary().GetSubUnitTally(), withCorps - corps.GetSubUnitCount() + navy.GetSubUnitCount());
}

// The officers a country needs: every sub-unit's "officers", brigades, ships and wings
// alike, of its own units and of the units it lent to faction members (not of those lent
// to it, which their lender counts); counted again when
// a sub-unit joins or leaves, a unit leaves, or a sub-unit changes its type.
TEST_F(CountryRecalculation, OfficersNeededSumTheSubUnitsTypes)
{
	CSubUnitDefinition brigade(CString("officered_brigade"), 9100);
	brigade.SetKind(CSubUnitDefinition::KIND_LAND);
	brigade.SetOfficers(CFixedPoint(100));
	CSubUnitDefinition armour(CString("officered_armour"), 9101);
	armour.SetKind(CSubUnitDefinition::KIND_LAND);
	armour.SetOfficers(CFixedPoint(120));
	CSubUnitDefinition ship(CString("officered_ship"), 9102);
	ship.SetKind(CSubUnitDefinition::KIND_NAVAL);
	ship.SetOfficers(CFixedPoint(40));
	const auto add = [](CUnit& unit, const CSubUnitDefinition& type) {
		CSubUnit* subUnit = CSubUnit::CreateFor(type).release();
		subUnit->SetDefinition(type);
		unit.AddSubUnit(subUnit);
		return subUnit;
	};
	CCountry& germany = Country("GER");
	CCountry& italy = Country("ITA");
	CUnit& corps = MakeUnit(germany, "corps");
	CSubUnit* first = add(corps, brigade);
	add(corps, brigade);
	CUnit& navy = MakeUnit(germany, "navy");
	add(navy, ship);
	add(LendTo(italy, germany, 0), brigade);
	add(LendTo(germany, italy, 0), armour);

	germany.RecountUnits();
	EXPECT_EQ(germany.GetOfficersNeeded(), 240)
	    << "two brigades and a ship; its loan to ITA only within a faction, ITA's loan to it never";
	germany.SetFaction(m_Environment.AddFaction(std::vector<CCountryTag>{germany.GetTag(), italy.GetTag()}));
	germany.RecountUnits();
	EXPECT_EQ(germany.GetOfficersNeeded(), 340);
	first->ChangeDefinition(armour);
	germany.RecountUnits();
	EXPECT_EQ(germany.GetOfficersNeeded(), 360) << "a brigade's new type";
	germany.GetUnits().Remove(&navy);
	germany.RecountUnits();
	EXPECT_EQ(germany.GetOfficersNeeded(), 320);
	germany.SetOfficers(CFixedPoint(480));
	EXPECT_EQ(germany.GetOfficerRatio(), CFixedPoint(1.5));
	germany.SetOfficers(CFixedPoint(5000));
	EXPECT_EQ(germany.GetOfficerRatio(), CFixedPoint(2)) << "at most the cap";
	germany.SetOfficers(CFixedPoint());
}

// The derived lists are rebuilt in place day after day: they grow and shrink with the
// relations, and a list that is being walked keeps its old entries only marked.
TEST_F(CountryRecalculation, DerivedListsFollowTheRelationsFromOneRecalculationToTheNext)
{
	CCountry& germany = Country("GER");
	SetRelation(germany, "ITA", "alliance = yes");
	germany.Recalculate();
	ASSERT_EQ(Tags(germany.GetAllies()), std::vector<std::string>{"ITA"});

	SetRelation(germany, "FRA", "alliance = yes");
	SetRelation(germany, "SOV", "alliance = yes");
	germany.Recalculate();
	EXPECT_EQ(Tags(germany.GetAllies()), (std::vector<std::string>{"FRA", "ITA", "SOV"}));
	EXPECT_EQ(Tags(germany.GetFriends()), (std::vector<std::string>{"FRA", "ITA", "SOV"}));

	SetRelation(germany, "FRA", "alliance = no");
	SetRelation(germany, "ITA", "alliance = no");
	germany.Recalculate();
	EXPECT_EQ(Tags(germany.GetAllies()), std::vector<std::string>{"SOV"});
	EXPECT_EQ(germany.GetAllies().GetSize(), 1);
	EXPECT_EQ(germany.GetNumOfAllies(), 1);

	// A walk of the allies is under way: the old node stays linked but marked, and the
	// walk's purge leaves the new list alone.
	CList<CCountryTag>& allies = germany.AccessStanding().GetAllies();
	SetRelation(germany, "ITA", "alliance = yes");
	allies.Lock();
	germany.Recalculate();
	EXPECT_EQ(Tags(allies), (std::vector<std::string>{"ITA", "SOV"}));
	EXPECT_EQ(allies.GetSize(), 3);
	allies.UnlockAndPurge();
	EXPECT_EQ(Tags(allies), (std::vector<std::string>{"ITA", "SOV"}));
	EXPECT_EQ(allies.GetSize(), 2);
}
