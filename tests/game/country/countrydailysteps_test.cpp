// The country's daily steps around the economy: the provinces' supply demand, an exile's
// goods, the day's movable supplies, ministers taking office, the sliders' share-out,
// the relations that run out, spies, the revolt roll and the alignment drift; and the
// monthly nuclear production.

#include "../../common/memorysource.h"
#include "../map/areatesthelpers.h"
#include "countrytesthelpers.h"

#include "ai/aistrategy.h"
#include "core/random.h"
#include "country/countrymessages.h"
#include "country/provincebatch.h"
#include "defs/defines.h"
#include "defs/modifierdefinition.h"
#include "defs/modifierkinds.h"
#include "diplomacy/diplomacystatus.h"
#include "country/distributionsetting.h"
#include "defs/goodspool.h"
#include "files/keywords.h"
#include "gamestate/currentgamestate.h"
#include "messages/messagetype.h"
#include "politics/alignment.h"
#include "politics/ministers.h"
#include "rebels/rebelfaction.h"
#include "rebels/rebeltype.h"
#include "rebels/rebellionmanager.h"
#include "politics/spypresence.h"
#include "technology/technologystatus.h"
#include "units/unit.h"
#include "../diplomacy/statustesthelpers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using CountryTest::CDefineScope;
using CountryTest::CountryFixture;

namespace
{
// Records the messages posted, by type name.
class CRecordedMessages : public CCountryMessages
{
public:
	CRecordedMessages() { SetCountryMessages(this); }
	~CRecordedMessages() override { SetCountryMessages(nullptr); }
	CRecordedMessages(const CRecordedMessages&) = delete;
	CRecordedMessages& operator=(const CRecordedMessages&) = delete;

	CMessageType* GetMessageType(const CString& name) override
	{
		m_Types.push_back(std::make_unique<CMessageType>(name));
		return m_Types.back().get();
	}
	// Every message is recorded, whether a screen would show it or not.
	bool IsSeen(const CMessageType&) override { return true; }
	void PostMessage(CMessage message) override { m_Posted.push_back(message.GetType()->GetName().GetStdString()); }

	std::vector<std::string> m_Posted;
	std::vector<std::unique_ptr<CMessageType>> m_Types;
};

CFixedPoint Supplies(const CGoodsPool& pool)
{
	return pool.Get(CGoodsPool::_SUPPLIES_);
}
}  // namespace

// ---------------------------------------------------------------------------------------
// Pools: the supplies needed today, an exile's hand-over, the movable supplies

TEST(CountryDailyPools, ProvincesWithTroopsAddTheirSupplyTaxToTheSuppliesNeeded)
{
	using namespace AreaTest;
	CAreaWorld world(4, {{1, 2}, {2, 3}, {3, 4}});
	world.Control("GGFG");
	world.Province(3).SetController(TagOf('G'));  // occupied: the full tax
	CDefineScope tax(CDefines::GROUP_MILITARY, CDefines::SUPPLY_TAX, 2000);
	CUnit inOwnLand(KW_navy);
	CUnit inOccupied(KW_navy);
	world.Province(1).GetUnits().AddTail(&inOwnLand);
	world.Province(3).GetUnits().AddTail(&inOccupied);
	CCountry& germany = CountryOf('G');
	germany.Recalculate();
	ASSERT_EQ(germany.GetNumberOfControlledProvinces(), 4);

	germany.AddProvinceSupplyDemand();
	// Own province 1: half of 2.000; occupied province 3: 2.000; 2 and 4 hold no troops.
	EXPECT_EQ(Supplies(germany.GetGoodsPool(CCountry::POOL_NEEDED_TODAY)), CFixedPoint::FromRaw(3000));
	EXPECT_EQ(Supplies(germany.GetGoodsPool(CCountry::POOL_MOVABLE_SUPPLIES)), CFixedPoint()) << "only the day's need grows";
	world.Province(1).GetUnits().RemoveAll();
	world.Province(3).GetUnits().RemoveAll();
}

TEST(CountryDailyPools, AnExilesGoodsGoToItsSeatAndCountAsReceivedByItsHolder)
{
	using namespace AreaTest;
	CAreaWorld world(2, {{1, 2}});
	world.Control("GF");
	CCountry& france = CountryOf('F');
	CCountry& germany = CountryOf('G');
	france.AccessStanding().SetGovernmentInExile(true);
	france.AccessTerritory().SetActingCapital(1);
	france.GetGoodsPool(CCountry::POOL_POOL).Set(CGoodsPool::_SUPPLIES_, CFixedPoint(5));
	france.GetGoodsPool(CCountry::POOL_POOL).Set(CGoodsPool::_FUEL_, CFixedPoint(2));
	france.GetGoodsPool(CCountry::POOL_POOL).Set(CGoodsPool::_MONEY_, CFixedPoint(7));
	world.Province(1).GetPool().Set(CGoodsPool::_SUPPLIES_, CFixedPoint(1));

	france.HandExileGoodsToSeat();
	EXPECT_EQ(Supplies(world.Province(1).GetPool()), CFixedPoint(6));
	EXPECT_EQ(world.Province(1).GetPool().Get(CGoodsPool::_FUEL_), CFixedPoint(2));
	EXPECT_EQ(Supplies(germany.GetGoodsPool(CCountry::POOL_RECEIVED)), CFixedPoint(5));
	EXPECT_EQ(germany.GetGoodsPool(CCountry::POOL_RECEIVED).Get(CGoodsPool::_FUEL_), CFixedPoint(2));
	EXPECT_EQ(Supplies(france.GetGoodsPool(CCountry::POOL_POOL)), CFixedPoint());
	EXPECT_EQ(france.GetGoodsPool(CCountry::POOL_POOL).Get(CGoodsPool::_MONEY_), CFixedPoint(7)) << "money stays";
	// The goods received count in the holder's income of the day.
	EXPECT_EQ(germany.GetDailyIncome(CGoodsPool::_FUEL_), CFixedPoint(2));
	france.AccessStanding().SetGovernmentInExile(false);
}

TEST(CountryDailyPools, MovableSuppliesAreCutToTheSeatsThroughput)
{
	using namespace AreaTest;
	CAreaWorld world(1, {});
	world.Control("G");
	world.Province(1).SetCapital(true);  // a capital passes 99999.000 a day
	CCountry& germany = CountryOf('G');
	germany.AccessTerritory().SetActingCapital(1);
	ASSERT_EQ(world.Province(1).GetSupplyThroughput(), CFixedPoint::FromRaw(99999000));
	for (const auto& [before, after] : {std::pair{CFixedPoint::FromRaw(5000), CFixedPoint::FromRaw(5000)}, std::pair{CFixedPoint::FromRaw(120000000), CFixedPoint::FromRaw(99999000)}})
	{
		germany.GetGoodsPool(CCountry::POOL_MOVABLE_SUPPLIES).Set(CGoodsPool::_SUPPLIES_, before);
		germany.GetGoodsPool(CCountry::POOL_MOVABLE_SUPPLIES).Set(CGoodsPool::_FUEL_, before);
		germany.CutMovableSuppliesToThroughput();
		EXPECT_EQ(Supplies(germany.GetGoodsPool(CCountry::POOL_MOVABLE_SUPPLIES)), after);
		EXPECT_EQ(germany.GetGoodsPool(CCountry::POOL_MOVABLE_SUPPLIES).Get(CGoodsPool::_FUEL_), before) << "supplies only";
	}
}

// The units book their needs into the pools the daily step reads: the unit pools are
// the movable supplies and the goods needed today, and none of them is saved.
TEST(CountryDailyPools, TheUnitsPoolsAreTheDailyPoolsAfterTheStock)
{
	EXPECT_EQ(CCountry::POOL_UNIT_NEED, CCountry::POOL_MOVABLE_SUPPLIES);
	EXPECT_EQ(CCountry::POOL_UNIT_CAPITAL_NEED, CCountry::POOL_NEEDED_TODAY);
	EXPECT_EQ(CCountry::POOL_OTHER_INCOME, CCountry::POOL_RECEIVED);
	EXPECT_EQ(CCountry::POOL_RECEIVED, CCountry::GOODS_POOL_COUNT - 1);
}

// ---------------------------------------------------------------------------------------
// Ministers, sliders, the strategy, nuclear production

TEST_F(CountryFixture, MinisterDatesAreReadOnceAndTheDaysNewMinistersTakeOffice)
{
	CCountry& england = Country("ENG");
	CMinister* minister = CMinister::Find(2001);
	ASSERT_NE(minister, nullptr);
	EXPECT_EQ(minister->GetStartDate().GetHourCount(), CKyvDate("1930.1.1").GetHourCount());
	EXPECT_EQ(minister->GetDeathDate().GetHourCount(), CKyvDate::GetFarFuture().GetHourCount());
	EXPECT_EQ(minister->GetName(), CString("Arthur Pembroke"));

	england.GetPolitics().GetPossibleMinisters().RemoveAll();
	england.AddMinistersStartingOn(CKyvDate("1929.12.31"));
	EXPECT_EQ(england.GetPolitics().GetPossibleMinisters().GetSize(), 0);
	CKyvDate firstDay("1930.1.1");
	firstDay.AddHours(13);  // any hour of the day
	england.AddMinistersStartingOn(firstDay);
	const int started = england.GetPolitics().GetPossibleMinisters().GetSize();
	EXPECT_GE(started, 5);
	EXPECT_TRUE(england.GetPolitics().GetPossibleMinisters().Contains(minister));
	england.AddMinistersStartingOn(firstDay);
	EXPECT_EQ(england.GetPolitics().GetPossibleMinisters().GetSize(), started) << "a minister takes office once";
}

TEST_F(CountryFixture, SlidersShareOutTheDaysICAndLeadership)
{
	CCountry& germany = Country("GER");
	germany.AccessEconomy().SetAvailableIC(40);
	germany.AccessEconomy().SetTotalLeadership(CFixedPoint::FromRaw(2500));
	CDistributionSetting& production = *germany.GetEconomy().GetProductionDistribution()[1];
	CDistributionSetting& research = *germany.GetEconomy().GetLeadershipDistribution()[3];
	production.SetValue(CFixedPoint64::FromRaw(CFixedPoint64::SCALE / 4));
	research.SetValue(CFixedPoint64::FromRaw(CFixedPoint64::SCALE / 2));
	germany.ApplyDistributionSliders();
	EXPECT_EQ(production.GetDailyTotal().GetRaw(), 40 * CFixedPoint64::SCALE);
	EXPECT_EQ(production.GetDailyShare().GetRaw(), 10 * CFixedPoint64::SCALE);
	EXPECT_EQ(research.GetDailyTotal().GetRaw(), int64_t{2500} * 32768 / 1000);
	EXPECT_EQ(research.GetDailyShare().GetRaw(), int64_t{2500} * 32768 / 1000 / 2);
	for (CDistributionSetting* slider : germany.GetEconomy().GetProductionDistribution())
		EXPECT_EQ(slider->GetDailyTotal().GetRaw(), 40 * CFixedPoint64::SCALE) << "every production slider runs";
}

TEST(AIStrategyFlags, AStrategyAskedForAFreshLookIsEvaluatedUnlessBlocked)
{
	CAIStrategy strategy;
	EXPECT_FALSE(strategy.IsEvaluated()) << "a new strategy waits for its first evaluation";
	strategy.Recalculate(CKyvDate("1936.1.2"));
	EXPECT_FALSE(strategy.IsEvaluated()) << "the strategy of no country is never recalculated";
	strategy.SetInitialized(true);
	EXPECT_TRUE(strategy.IsEvaluated());
	strategy.RequestRecalculation();
	EXPECT_FALSE(strategy.IsEvaluated());
	EXPECT_EQ(strategy.GetRecalculationRequests(), 1);
	strategy.SetBlocked(true);
	EXPECT_TRUE(strategy.IsBlocked());
	strategy.Reset();
	EXPECT_FALSE(strategy.IsBlocked());
	EXPECT_FALSE(strategy.IsEvaluated());
}

TEST_F(CountryFixture, TheMonthAddsTheTechnologysNuclearProduction)
{
	CCountry& germany = Country("GER");
	germany.AccessMilitary().SetNukes(CFixedPoint::FromRaw(1500));
	germany.GetTechnologyStatus().AccessProductionModifiers().nuclear_production = CFixedPoint::FromRaw(250);
	germany.MonthlyUpdate();
	germany.MonthlyUpdate();
	EXPECT_EQ(germany.GetNukes(), CFixedPoint::FromRaw(2000));
}

// ---------------------------------------------------------------------------------------
// Relations

TEST(DiplomacyStatusDaily, APactEndsOnlyOnceItsMonthsHaveRunOut)
{
	CDefineScope months(CDefines::GROUP_DIPLOMACY, CDefines::NAP_EXPIRY_MONTHS, 24000);
	CNap nap;
	nap.Set(CCountryTag(), CCountryTag(), CKyvDate("1936.3.5"));
	EXPECT_FALSE(nap.HasExpired(CKyvDate("1938.3.5"))) << "exactly 24 months: still on";
	EXPECT_TRUE(nap.HasExpired(CKyvDate("1938.3.6")));
}

TEST_F(CountryFixture, RelationsEndPactsOnBothSidesAndAlliancesInsideAFaction)
{
	CRecordedMessages messages;
	CDefineScope months(CDefines::GROUP_DIPLOMACY, CDefines::NAP_EXPIRY_MONTHS, 12000);
	CCountry& germany = Country("GER");
	CCountry& italy = Country("ITA");
	CCountry& france = Country("FRA");
	for (CCountry* country : {&germany, &italy, &france})
		if (country->AccessTerritory().GetOwnedProvinces().IsEmpty())
			country->AccessTerritory().GetOwnedProvinces().AddTail(900 + country->GetTag().GetIndex());
	auto read = [](CCountry& from, const CCountry& to, const char* block) { StatusTest::Set(from.GetTag(), to.GetTag(), block); };
	read(germany, france, "since = 1934.1.1 nap = yes");
	read(germany, italy, "alliance = yes");
	CFaction* axis = m_Environment.AddFaction({germany.GetTag(), italy.GetTag()});
	germany.SetFaction(axis);
	italy.SetFaction(axis);
	m_Environment.m_Player = france.GetTag();

	germany.UpdateRelationsDaily();
	EXPECT_FALSE(germany.GetRelation(france.GetTag().GetIndex())->HasNap());
	EXPECT_FALSE(france.GetRelation(germany.GetTag().GetIndex())->HasNap()) << "the other side of the pact ends too";
	EXPECT_FALSE(germany.GetRelation(italy.GetTag().GetIndex())->HasAlliance());
	EXPECT_FALSE(italy.GetRelation(germany.GetTag().GetIndex())->HasAlliance());
	EXPECT_EQ(messages.m_Posted, std::vector<std::string>{"MILALLBANOTHER"});
	italy.UpdateRelationsDaily();
	EXPECT_EQ(messages.m_Posted.size(), 1u) << "the alliance ends once";

	// Outside a shared faction an alliance stands.
	read(germany, france, "alliance = yes");
	germany.UpdateRelationsDaily();
	EXPECT_TRUE(germany.GetRelation(france.GetTag().GetIndex())->HasAlliance());
	germany.SetFaction(nullptr);
	italy.SetFaction(nullptr);
}

// ---------------------------------------------------------------------------------------
// Spies

TEST_F(CountryFixture, SweepsCatchForeignSpiesWithTheGamesDraws)
{
	CRecordedMessages messages;
	CCountry& germany = Country("GER");
	CCountry& france = Country("FRA");
	CCountry& italy = Country("ITA");
	for (CCountry* country : {&germany, &france, &italy})
		if (country->AccessTerritory().GetOwnedProvinces().IsEmpty())
			country->AccessTerritory().GetOwnedProvinces().AddTail(900 + country->GetTag().GetIndex());
	CDefineScope chance(CDefines::GROUP_COUNTRY, CDefines::SPY_DETECTION_CHANCE, 1000);
	m_Environment.m_Player = germany.GetTag();
	const int home = germany.GetTag().GetIndex();
	CSpyPresence& sweep = *germany.GetSpyPresence(home);
	sweep.SetMission(SPYMISSION_COUNTER_ESPIONAGE);
	sweep.SetLevel(CFixedPoint(5));  // a chance of 5.000: the first draw always passes
	CSpyPresence& french = *france.GetSpyPresence(home);
	french.SetLevel(CFixedPoint(3));
	french.SetMission(7);
	CSpyPresence& weak = *italy.GetSpyPresence(home);
	weak.SetLevel(CFixedPoint::FromRaw(900));  // below 1: never looked at
	germany.SetSpiesCaught(0);

	// Replay the draws the sweep makes: a fixed point, then an integer, per candidate.
	// The seed is picked so that the case of a catch (one in ten) is the one shown.
	int seed = 1;
	bool caught = false;
	for (; seed < 200 && !caught; ++seed)
	{
		CSimpleRandom replay;
		replay.Seed(seed);
		replay.GetFixedPoint();
		caught = (replay.GetInteger() & 0x7fffffff) % 100 < 10;
	}
	ASSERT_TRUE(caught);
	SetGameRandomSeed(seed - 1);
	SeedGameRandom();
	const int64_t drawsBefore = GetGameRandomCount();
	germany.UpdateSpyPresences();
	EXPECT_EQ(french.GetLevel(), caught ? CFixedPoint(2) : CFixedPoint(3));
	EXPECT_EQ(germany.GetSpiesCaught(), caught ? 1 : 0);
	EXPECT_EQ(weak.GetLevel(), CFixedPoint::FromRaw(900));
	EXPECT_EQ(messages.m_Posted, caught ? std::vector<std::string>{"SPIESFOUNDUS"} : std::vector<std::string>{});
	EXPECT_EQ(GetGameRandomCount() - drawsBefore, 2) << "one candidate, two draws";
	// Caught to level 2, the French spies are swept again the next day.
	germany.UpdateSpyPresences();
	EXPECT_GE(GetGameRandomCount() - drawsBefore, 3);
}

// The sweep's walk takes the generator's words itself and hands a candidate to the plain
// draws only near the end of the generator's block or for a friend at home: from every
// start around a block's end, the levels, the catches and the draws are those the rules
// give drawn one by one.
TEST_F(CountryFixture, ASweepDrawsAsThePlainRulesFromAnyPlaceInTheGeneratorsBlock)
{
	CRecordedMessages messages;
	CCountry& germany = Country("GER");
	const CCountryDataBase& database = CCountryDataBase::GetInstance();
	for (int index = 0; index < database.GetCount(); ++index)
		if (CCountry* country = database.GetCountry(index); country != nullptr && country->AccessTerritory().GetOwnedProvinces().IsEmpty())
			country->AccessTerritory().GetOwnedProvinces().AddTail(900 + index);
	// Chances of 0.500 against spies with a mission and 0.250 against those without.
	CDefineScope chance(CDefines::GROUP_COUNTRY, CDefines::SPY_DETECTION_CHANCE, 100);
	CDefineScope noMission(CDefines::GROUP_COUNTRY, CDefines::NO_MISSION_SPY_DETECTION_MULTIPLIER, 500);
	ASSERT_EQ(germany.GetGlobalModifier().GetValue(MODIFIER_COUNTER_ESPIONAGE).GetRaw(), 0);
	ASSERT_EQ(germany.GetGlobalModifier().GetValue(MODIFIER_ESPIONAGE_BONUS).GetRaw(), 0);
	m_Environment.m_Player = germany.GetTag();
	const int home = germany.GetTag().GetIndex();
	for (CSpyPresence* abroad : germany.GetSpyPresences())
		abroad->SetLevel(CFixedPoint());
	CSpyPresence& sweep = *germany.GetSpyPresence(home);
	sweep.SetMission(SPYMISSION_COUNTER_ESPIONAGE);
	sweep.SetLevel(CFixedPoint(5));

	std::vector<CCountry*> others;
	for (int index = 0; index < database.GetCount(); ++index)
		if (CCountry* country = database.GetCountry(index); country != nullptr && country != &germany && country->Exists())
			others.push_back(country);
	ASSERT_GE(others.size(), 5u);
	const int missions[] = {SPYMISSION_NONE, SPYMISSION_LOWER_NATIONAL_UNITY, SPYMISSION_MILITARY};
	int caughtInAll = 0;
	for (const int seed : {3, 77})
		for (const int64_t start : {0, 1, 616, 617, 618, 619, 620, 621, 622, 623, 624, 1245, 1246, 1247, 1248})
		{
			SCOPED_TRACE(std::to_string(seed) + " " + std::to_string(start));
			std::vector<int32_t> expected;
			for (size_t at = 0; at < others.size(); ++at)
			{
				CSpyPresence& spies = *others[at]->GetSpyPresence(home);
				spies.SetMission(missions[(at + static_cast<size_t>(start)) % 3]);
				spies.SetLevel(CFixedPoint(static_cast<int>((at + static_cast<size_t>(start)) % 3)));
				expected.push_back(spies.GetLevel().GetRaw());
			}
			germany.SetSpiesCaught(0);

			// The rules drawn one by one from the same place.
			CSimpleRandom replay;
			replay.Seed(seed);
			replay.Skip(static_cast<uint64_t>(start));
			int64_t draws = 0;
			int caught = 0;
			for (size_t at = 0; at < others.size(); ++at)
			{
				const CSpyPresence& spies = *others[at]->GetSpyPresence(home);
				if (spies.GetLevel() < CFixedPoint(1))
					continue;
				const bool friendly = germany.IsFriend(others[at]->GetTag(), true);
				if (friendly && !spies.IsHostile())
					continue;
				const int64_t against = (friendly ? 1500 : 500) / (spies.GetMission() == SPYMISSION_NONE ? 2 : 1);
				int32_t first = replay.GetFixedPoint().GetRaw();
				++draws;
				if (first < 0)
					first += 1000;
				if (first >= against)
					continue;
				++draws;
				if ((replay.GetInteger() & 0x7fffffff) % 100 >= 10)
					continue;
				expected[at] -= 1000;
				++caught;
			}

			SetGameRandomSeed(seed);
			SetGameRandomCount(start);
			RestoreGameRandom();
			germany.UpdateSpyPresences();
			for (size_t at = 0; at < others.size(); ++at)
				EXPECT_EQ(others[at]->GetSpyPresence(home)->GetLevel().GetRaw(), expected[at]) << others[at]->GetTag().GetTag();
			EXPECT_EQ(germany.GetSpiesCaught(), caught);
			EXPECT_EQ(GetGameRandomCount(), start + draws);
			// The game random goes on where the rules left it.
			EXPECT_EQ(GetRandomInteger(0, 0), replay.GetInteger());
			caughtInAll += caught;
		}
	EXPECT_GT(caughtInAll, 0) << "some sweep caught spies";
	EXPECT_EQ(messages.m_Posted.size(), static_cast<size_t>(caughtInAll)) << "each catch told the player";
}

// ---------------------------------------------------------------------------------------
// The revolt roll

// Each province of a valid area draws once; only a draw below its weight (the risk
// times 20 of 10000 chances for a player) draws a second time, and one in 365 of those
// rises: the risk goes back to 0 and a faction of the chosen type holds the province.
// The daily province walks gather a batch of ids before visiting them: across batch
// boundaries the visits keep list order (repeats included), each with its own id, and ids
// that name no province of the game state are skipped.
TEST(ProvinceBatchWalk, VisitsInListOrderAcrossBatchesAndSkipsUnknownIds)
{
	using namespace AreaTest;
	CAreaWorld world(40, {});
	CList<int> ids;
	std::vector<int> expected;
	for (int step = 0; step < 45; ++step)
	{
		const int id = (step * 7) % 40 + 1;  // 1 .. 40, scrambled, some twice
		ids.AddTail(id);
		expected.push_back(id);
		if (step % 10 == 3)
			for (int unknown : {0, -3, 41, 5000})
				ids.AddTail(unknown);
	}
	std::vector<int> visited;
	ForEachProvinceBatched(ids, [&](CProvince& province, int id) {
		EXPECT_EQ(province.GetId(), id);
		EXPECT_EQ(&province, GetCurrentGameState()->GetProvince(id));
		visited.push_back(id);
	});
	EXPECT_EQ(visited, expected);

	// Nodes only marked removed (the list is locked) are not visited, and an empty list
	// visits nothing.
	ids.Lock();
	ids.RemoveHead();
	expected.erase(expected.begin());
	visited.clear();
	ForEachProvinceBatched(ids, [&](CProvince&, int id) { visited.push_back(id); });
	EXPECT_EQ(visited, expected);
	ids.UnlockAndPurge();
	int visits = 0;
	ForEachProvinceBatched(CList<int>(), [&](CProvince&, int) { ++visits; });
	EXPECT_EQ(visits, 0);
}

TEST(RebellionCheck, AProvinceRisesOnlyWhenBothDrawsPass)
{
	using namespace AreaTest;
	CAreaWorld world(2, {{1, 2}});
	world.Control("GG");
	CAreaWorld::Build();
	CountryTest::CTestEnvironment environment;
	environment.m_Running = true;
	environment.m_Player = TagOf('G');
	CCountry& germany = CountryOf('G');
	germany.Recalculate();
	ASSERT_EQ(germany.GetOwnedProvinces().GetSize(), 2);
	CRebelTypeDataBase::GetInstance().Clear();
	CRebelType* type = CRebelTypeDataBase::GetInstance().AddType(CString("test_rebels"));
	if (CModifierDefinition::GetCount() == 0)
		CModifierDefinition::InitDefinitions();
	// Weight 1000 of 10000 from the local risk; the stored risk is what a rising resets.
	world.Province(1).GetLocalModifier().AddValue(CFixedPoint(50), CModifierDefinition::Get(MODIFIER_LOCAL_REVOLT_RISK));
	world.Province(1).SetRevoltRisk(CFixedPoint(50));
	ASSERT_EQ(world.Province(1).GetRevoltRisk(), CFixedPoint(50));
	const int weight = 1000;
	ASSERT_EQ(world.Province(2).GetRevoltRisk(), CFixedPoint()) << "province 2 draws once and never rises";

	// The seeds where province 1 rises and where it only passes the first draw.
	auto outcome = [&](int seed) {
		CSimpleRandom replay;
		replay.Seed(seed);
		int draws = 1;
		bool rises = false;
		if ((replay.GetInteger() & 0x7fffffff) % 10000 < weight)
		{
			++draws;
			rises = (replay.GetInteger() & 0x7fffffff) % 365 == 0;
		}
		return std::pair{rises, draws};
	};
	int risingSeed = -1;
	int quietSeed = -1;
	for (int seed = 1; seed < 100000 && (risingSeed < 0 || quietSeed < 0); ++seed)
	{
		const auto [rises, draws] = outcome(seed);
		if (rises && risingSeed < 0)
			risingSeed = seed;
		if (!rises && draws == 2 && quietSeed < 0)
			quietSeed = seed;
	}
	ASSERT_GT(risingSeed, 0);
	ASSERT_GT(quietSeed, 0);

	SetGameRandomSeed(quietSeed);
	SeedGameRandom();
	int64_t before = GetGameRandomCount();
	CRebellionManager::GetInstance().CheckCountryRevolts(germany);
	EXPECT_EQ(GetGameRandomCount() - before, 3) << "two draws for province 1, one for province 2";
	EXPECT_TRUE(GetCurrentGameState()->GetRebelFactions().empty());
	EXPECT_EQ(world.Province(1).GetRevoltRiskValue(), CFixedPoint(50));

	SetGameRandomSeed(risingSeed);
	SeedGameRandom();
	CRebellionManager::GetInstance().CheckCountryRevolts(germany);
	ASSERT_EQ(GetCurrentGameState()->GetRebelFactions().size(), 1u);
	const CRebelFaction& faction = *GetCurrentGameState()->GetRebelFactions().front();
	EXPECT_EQ(faction.GetType(), type);
	EXPECT_TRUE(faction.IsPresentIn(1));
	EXPECT_EQ(world.Province(1).GetRevoltRiskValue(), CFixedPoint());

	// Not while the game is stopped, and never for the rebels.
	environment.m_Running = false;
	before = GetGameRandomCount();
	CRebellionManager::GetInstance().CheckCountryRevolts(germany);
	EXPECT_EQ(GetGameRandomCount(), before);
	CRebelTypeDataBase::GetInstance().Clear();
}

// ---------------------------------------------------------------------------------------
// The alignment drift

TEST_F(CountryFixture, AlignmentFollowerTakesItsLeadersPositionAndTheLeaderStays)
{
	CCountry& germany = Country("GER");
	CCountry& italy = Country("ITA");
	germany.GetAlignment().SetPosition({CFixedPoint(30), CFixedPoint(20)});
	italy.GetAlignment().SetPosition({CFixedPoint(-5), CFixedPoint(7)});
	CFaction* const axis = m_Environment.AddFaction({germany.GetTag(), italy.GetTag()});
	germany.SetFaction(axis);
	italy.SetFaction(axis);

	italy.GetAlignment().Update(italy);
	germany.GetAlignment().Update(germany);
	EXPECT_EQ(italy.GetAlignment().GetPosition().x, CFixedPoint(30));
	EXPECT_EQ(italy.GetAlignment().GetPosition().y, CFixedPoint(20));
	EXPECT_EQ(germany.GetAlignment().GetPosition().x, CFixedPoint(30)) << "the leader does not move";
	EXPECT_EQ(germany.GetAlignment().GetPosition().y, CFixedPoint(20));
	germany.SetFaction(nullptr);
	italy.SetFaction(nullptr);
}
