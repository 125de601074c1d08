// The computed strategy's theatres on small worlds built in code: theatres around the
// fronts, islands merged away, the identity of old theatres kept by a rebuild, the
// fixed seed provinces of the two countries that have them, the weights, and the upkeep
// as provinces change hands.

#include "../map/areatesthelpers.h"

#include "ai/aihardcoded.h"
#include "ai/aistrategy.h"
#include "map/areaborder.h"
#include "map/theatre.h"
#include "core/id.h"
#include "files/keywords.h"
#include "units/unit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

using namespace AreaTest;

namespace
{
std::string Letters(char letter, int count)
{
	return std::string(static_cast<size_t>(count), letter);
}

CAIStrategy& StrategyOf(char letter)
{
	return CountryOf(letter).GetAIStrategy();
}

std::vector<int> SizesOf(const CTheatreList& theatres)
{
	std::vector<int> sizes;
	for (const CTheatre* theatre : theatres)
		sizes.push_back(theatre->GetAllProvinces().GetSize());
	return sizes;
}

int32_t PrioritySum(const CTheatreList& theatres)
{
	int32_t sum = 0;
	for (const CTheatre* theatre : theatres)
		sum += theatre->GetPriority().GetRaw();
	return sum;
}

// Every controlled province of the country names one of its theatres, and the theatre
// holds it.
void ExpectStamped(CAreaWorld& world, char letter)
{
	const CCountryTag tag = TagOf(letter);
	for (int id = 1; id <= world.GetCount(); ++id)
	{
		CProvince& province = world.Province(id);
		if (province.GetController().GetIndex() != tag.GetIndex())
			continue;
		auto* theatre = dynamic_cast<CTheatre*>(FindObjectById(province.GetTheatre()));
		ASSERT_NE(theatre, nullptr) << "province " << id;
		EXPECT_TRUE(StrategyOf(letter).GetTheatres().Contains(theatre)) << "province " << id;
		EXPECT_TRUE(theatre->GetAllProvinces().Contains(&province)) << "province " << id;
	}
}

// The fixed seed provinces at the full map's ids (beyond these small maps) for the test
// and put back afterwards; the id registry runs, so that theatres and units are found
// by id as in a game.
class CSeedProvinces
{
public:
	CSeedProvinces() : m_Registry(IsIdRegistryInitialised())
	{
		AIHardCoded::Provinces() = AIHardCoded::SProvinces();
		if (!m_Registry)
			InitIdRegistry(0, 1);
	}
	~CSeedProvinces()
	{
		AIHardCoded::Provinces() = AIHardCoded::SProvinces();
		if (!m_Registry)
			ShutdownIdRegistry();
	}
	CSeedProvinces(const CSeedProvinces&) = delete;
	CSeedProvinces& operator=(const CSeedProvinces&) = delete;

private:
	bool m_Registry;
};

// Two German areas of 40 provinces each: 1..40 with FRA 41..50 behind it, and 60..99
// with ITA 100..109 behind it, both at war with GER.
std::vector<std::pair<int, int>> TwoFrontLinks()
{
	std::vector<std::pair<int, int>> links = Chain(1, 50);
	for (const auto& link : Chain(60, 109))
		links.push_back(link);
	return links;
}
std::string TwoFrontControl()
{
	return Letters('G', 40) + Letters('F', 10) + Letters('.', 9) + Letters('G', 40) + Letters('I', 10);
}
}  // namespace

TEST(AITheatres, AFrontAgainstAStrongEnemyMakesATheatreAndAnIslandIsMergedIntoIt)
{
	// GER 1..40 in a chain, FRA 41..50 behind it, at war; a GER island 51 of its own.
	std::vector<std::pair<int, int>> links = Chain(1, 50);
	CAreaWorld world(51, links);
	world.Control(Letters('G', 40) + Letters('F', 10) + "G");
	CAreaWorld::Relate('G', 'F', "war");
	CAreaWorld::Build();
	CSeedProvinces seeds;
	const int counter = GetTheatreCounter();

	CAIStrategy& strategy = StrategyOf('G');
	strategy.CalcTheatres(true);
	const CTheatreList& theatres = strategy.GetTheatres();
	// The island made a theatre of its own, which was too small to stay.
	ASSERT_EQ(theatres.GetSize(), 1);
	const CTheatre* theatre = theatres.GetHeadData();
	EXPECT_EQ(theatre->GetAllProvinces().GetSize(), 41);
	EXPECT_TRUE(theatre->IsHot());
	ASSERT_EQ(theatre->GetFronts().GetSize(), 1);
	EXPECT_EQ(theatre->GetFronts().GetHeadData()->GetLocalEnemy().GetIndex(), TagOf('F').GetIndex());
	EXPECT_EQ(theatre->GetPriority(), CFixedPoint(1));
	EXPECT_FALSE(strategy.AreTheatresOutdated());
	// Ids from the game's theatre counter: the front's theatre first, then the island's.
	EXPECT_EQ(theatre->GetId(), CID(45, counter));
	EXPECT_EQ(GetTheatreCounter(), counter + 2);
	ExpectStamped(world, 'G');
}

TEST(AITheatres, AWeakNeighbourMakesNoTheatreOfItsOwnButItsBorderIsStillAFront)
{
	// GER 1..29 against ITA 30..36: 7 of theirs against 29 of ours is below a quarter,
	// so the area is one theatre; against 28 of ours it is a quarter and makes one. The
	// German seed provinces tell the two apart: a seed only comes while fewer than two
	// theatres stand, the second only beside exactly one.
	for (const int ours : {29, 28})
	{
		SCOPED_TRACE(ours);
		CAreaWorld world(ours + 7, Chain(1, ours + 7));
		world.Control(Letters('G', ours) + Letters('I', 7));
		CAreaWorld::Relate('G', 'I', "war");
		CAreaWorld::Build();
		CSeedProvinces seeds;
		AIHardCoded::Provinces().m_GermanTheatreFirst = 1;
		AIHardCoded::Provinces().m_GermanTheatreSecond = 2;

		CAIStrategy& strategy = StrategyOf('G');
		strategy.CalcTheatres(true);
		// Everything below 30 provinces merges in the end: one theatre, with the front.
		ASSERT_EQ(strategy.GetTheatres().GetSize(), 1);
		const CTheatre* theatre = strategy.GetTheatres().GetHeadData();
		EXPECT_EQ(theatre->GetAllProvinces().GetSize(), ours);
		ASSERT_FALSE(theatre->GetFronts().IsEmpty());
		EXPECT_TRUE(theatre->IsHot());
		// Province 2 was seeded only when no front theatre stood: it is then a key province.
		EXPECT_EQ(theatre->GetKeyProvinces().Contains(&world.Province(2)), ours == 29);
		EXPECT_TRUE(theatre->GetKeyProvinces().Contains(&world.Province(1)));
		ExpectStamped(world, 'G');
	}
}

TEST(AITheatres, SeedProvincesOutsideTheMapOrTheAreaDoNotApply)
{
	CAreaWorld world(40, Chain(1, 40));
	world.Control(Letters('G', 40));
	CAreaWorld::Build();
	CSeedProvinces seeds;
	// The full map's ids lie beyond this table; one more id points at nothing at all.
	AIHardCoded::Provinces().m_GermanTheatreSecond = -1;
	StrategyOf('G').CalcTheatres(true);
	ASSERT_EQ(StrategyOf('G').GetTheatres().GetSize(), 1);
	EXPECT_TRUE(StrategyOf('G').GetTheatres().GetHeadData()->GetKeyProvinces().IsEmpty());
	EXPECT_EQ(StrategyOf('G').GetTheatres().GetHeadData()->GetAllProvinces().GetSize(), 40);
}

TEST(AITheatres, ARebuildOnTheSameBordersKeepsEveryTheatresIdAndHeadquarters)
{
	CAreaWorld world(109, TwoFrontLinks());
	world.Control(TwoFrontControl());
	CAreaWorld::Relate('G', 'F', "war");
	CAreaWorld::Relate('G', 'I', "war");
	CAreaWorld::Build();
	CSeedProvinces seeds;

	CAIStrategy& strategy = StrategyOf('G');
	strategy.CalcTheatres(true);
	const CTheatreList& theatres = strategy.GetTheatres();
	ASSERT_EQ(theatres.GetSize(), 2) << "two areas of 40: neither is merged";
	const std::vector<int> sizes = SizesOf(theatres);
	EXPECT_EQ(sizes, (std::vector<int>{40, 40}));
	EXPECT_LE(std::abs(PrioritySum(theatres) - 1000), 2);
	ExpectStamped(world, 'G');

	const CID first = theatres.GetHeadData()->GetId();
	const CID second = theatres.GetTailData()->GetId();
	theatres.GetHeadData()->SetUnitId(CID(41, 123456));
	const int counter = GetTheatreCounter();
	strategy.CalcTheatres(true);
	ASSERT_EQ(theatres.GetSize(), 2);
	EXPECT_EQ(theatres.GetHeadData()->GetId(), first);
	EXPECT_EQ(theatres.GetTailData()->GetId(), second);
	EXPECT_EQ(theatres.GetHeadData()->GetUnitId(), CID(41, 123456)) << "the old theatre keeps its headquarters";
	EXPECT_EQ(SizesOf(theatres), sizes);
	EXPECT_EQ(GetTheatreCounter(), counter + 2) << "the new ones took ids and were dropped";
	ExpectStamped(world, 'G');
}

TEST(AITheatres, AFrontWeighsWithTheEnemysIndustryAndTheCapitalAtWar)
{
	CAreaWorld world(109, TwoFrontLinks());
	world.Control(TwoFrontControl());
	CAreaWorld::Relate('G', 'F', "war");
	CAreaWorld::Relate('G', 'I', "war");
	CAreaWorld::Build();
	CSeedProvinces seeds;
	CountryOf('F').AccessEconomy().SetAvailableIC(40);
	CountryOf('I').AccessEconomy().SetAvailableIC(10);
	CountryOf('G').AccessTerritory().SetActingCapital(0);

	CAIStrategy& strategy = StrategyOf('G');
	strategy.CalcTheatres(true);
	const CTheatreList& theatres = strategy.GetTheatres();
	ASSERT_EQ(theatres.GetSize(), 2);
	const CTheatre* french = nullptr;
	const CTheatre* italian = nullptr;
	for (const CTheatre* theatre : theatres)
		(theatre->GetAllProvinces().Contains(&world.Province(1)) ? french : italian) = theatre;
	ASSERT_TRUE(french != nullptr && italian != nullptr);
	// Weights (40 + 40 / 30) x 1.5 and (10 + 1) x 1.5, as shares of their sum.
	const CFixedPoint frenchWeight = CFixedPoint(41) * CFixedPoint::FromRaw(1500);
	const CFixedPoint italianWeight = CFixedPoint(11) * CFixedPoint::FromRaw(1500);
	EXPECT_EQ(french->GetPriority(), frenchWeight / (frenchWeight + italianWeight));
	EXPECT_EQ(italian->GetPriority(), italianWeight / (frenchWeight + italianWeight));

	// With the capital in the Italian theatre's area: (11 + 10) x 2 against 41 x 1.5.
	CountryOf('G').AccessTerritory().SetActingCapital(80);
	strategy.UpdateTheatreWeights(true);
	const CFixedPoint capitalWeight = CFixedPoint(21) * CFixedPoint(2);
	EXPECT_EQ(italian->GetPriority(), capitalWeight / (frenchWeight + capitalWeight));
	EXPECT_LE(std::abs(PrioritySum(theatres) - 1000), 2);

	// An hour that is not the full one keeps a weight already given.
	const CFixedPoint before = italian->GetPriority();
	CountryOf('G').AccessTerritory().SetActingCapital(0);
	strategy.UpdateTheatreWeights(false);
	EXPECT_EQ(italian->GetPriority(), before);
}

TEST(AITheatres, TheUpkeepDropsLostProvincesAndPlacesGainedOnesBesideTheirNeighbours)
{
	CAreaWorld world(50, Chain(1, 50));
	world.Control(Letters('G', 40) + Letters('F', 10));
	CAreaWorld::Relate('G', 'F', "war");
	CAreaWorld::Build();
	CSeedProvinces seeds;
	CAIStrategy& strategy = StrategyOf('G');
	strategy.CalcTheatres(true);
	ASSERT_EQ(strategy.GetTheatres().GetSize(), 1);
	CTheatre* theatre = strategy.GetTheatres().GetHeadData();

	// GER takes 41 and loses 1.
	world.Province(41).SetController(TagOf('G'));
	world.Province(1).SetController(TagOf('F'));
	CountryOf('G').GetControlledProvinces().Remove(1);
	CountryOf('G').GetControlledProvinces().AddTail(41);
	CAreaWorld::Build();
	strategy.UpdateTheatres(true);
	ASSERT_EQ(strategy.GetTheatres().GetSize(), 1);
	EXPECT_TRUE(theatre->GetAllProvinces().Contains(&world.Province(41)));
	EXPECT_FALSE(theatre->GetAllProvinces().Contains(&world.Province(1)));
	EXPECT_EQ(world.Province(41).GetTheatre(), theatre->GetId());
	EXPECT_FALSE(strategy.AreTheatresOutdated());
}

TEST(AITheatres, ACountryOverrunAndFreedAgainHasItsTheatresRebuiltFromTheLandItHolds)
{
	CAreaWorld world(50, Chain(1, 50));
	world.Control(Letters('G', 40) + Letters('F', 10));
	CAreaWorld::Relate('G', 'F', "war");
	CAreaWorld::Build();
	CSeedProvinces seeds;
	CAIStrategy& strategy = StrategyOf('G');
	strategy.CalcTheatres(true);
	ASSERT_EQ(strategy.GetTheatres().GetSize(), 1);
	GetCurrentGameState()->SetInGame(true);
	CList<int>& held = CountryOf('G').GetControlledProvinces();
	auto handOver = [&](char letter) {
		held.RemoveAll();
		for (int id = 1; id <= 40; ++id)
		{
			world.Province(id).SetController(TagOf(letter));
			if (letter == 'G')
				held.AddTail(id);
		}
		CAreaWorld::Build();
	};

	// Overrun: the theatre loses every province and stays, empty, until a rebuild.
	handOver('F');
	strategy.UpdateTheatres(true);
	ASSERT_EQ(SizesOf(strategy.GetTheatres()), (std::vector<int>{0}));
	// A recalculation while it holds nothing keeps it so.
	strategy.CalcTheatres(false);
	EXPECT_EQ(SizesOf(strategy.GetTheatres()), (std::vector<int>{0}));

	// Freed: no province can join an empty theatre, so the next recalculation builds the
	// theatres again and every province held has one.
	handOver('G');
	strategy.CalcTheatres(false);
	EXPECT_EQ(SizesOf(strategy.GetTheatres()), (std::vector<int>{40}));
	ExpectStamped(world, 'G');
}

TEST(AITheatres, ATheatreNoNewOneResemblesGoesWithItsHeadquarters)
{
	CAreaWorld world(109, TwoFrontLinks());
	world.Control(TwoFrontControl());
	CAreaWorld::Relate('G', 'F', "war");
	CAreaWorld::Relate('G', 'I', "war");
	CAreaWorld::Build();
	CSeedProvinces seeds;
	CAIStrategy& strategy = StrategyOf('G');
	strategy.CalcTheatres(true);
	const CTheatreList& theatres = strategy.GetTheatres();
	ASSERT_EQ(theatres.GetSize(), 2);

	// The second area passes to ITA: its theatre has no successor and its headquarters
	// is sent away with it.
	CTheatre* gone = nullptr;
	for (CTheatre* theatre : theatres)
		if (theatre->GetAllProvinces().Contains(&world.Province(60)))
			gone = theatre;
	ASSERT_NE(gone, nullptr);
	const CID goneId = gone->GetId();
	CUnit headquarters(GetOrAddKeywordId("army"));
	headquarters.SetId(CID(41, 654321));
	headquarters.SetOwner(TagOf('G'));
	headquarters.SetCommandLevel(CUnit::LEVEL_THEATRE);
	gone->SetUnitId(headquarters.GetId());
	for (int id = 60; id <= 99; ++id)
		world.Province(id).SetController(TagOf('I'));
	CAreaWorld::Build();
	strategy.CalcTheatres(true);
	ASSERT_EQ(theatres.GetSize(), 1);
	EXPECT_NE(theatres.GetHeadData()->GetId(), goneId);
	EXPECT_EQ(FindObjectById(goneId), nullptr) << "the theatre is destroyed";
	const std::deque<CID>& deletions = GetCurrentGameState()->GetPendingDeletions();
	EXPECT_NE(std::find(deletions.begin(), deletions.end(), headquarters.GetId()), deletions.end());
}
