// A country's convoy ships: the daily sharing of transports and escorts among its
// convoys.

#include "../../common/memorysource.h"
#include "../map/areatesthelpers.h"

#include "country/country.h"
#include "country/convoy.h"
#include "files/writer.h"
#include "gamestate/currentgamestate.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace AreaTest;

namespace
{
// GER holds 1 to 3 and ENG 6; 4 and 5 are sea between them.
class ConvoyShips : public ::testing::Test
{
protected:
	// The six provinces form a chain, so 1 to 3 join by land and the only way on to 6 is through 4
	// and 5. Holders and sea flags are set before Build.
	ConvoyShips() : m_World(6, {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}})
	{
		m_World.Control("GGG..E");
		m_World.Province(4).GetTemplate()->SetLand(false);
		m_World.Province(5).GetTemplate()->SetLand(false);
		CAreaWorld::Build();
		Germany().SetCapitals(1);
		// With both idle pools at zero, the ships a test counts are those its convoys bring plus
		// those it puts in the pools itself.
		Germany().GetShipping().SetIdleTransports(0);
		Germany().GetShipping().SetIdleEscorts(0);
		// Attack ages count back from this day: 1936.5.1 is 31 days ago and 1936.5.20 is 12.
		GetCurrentGameState()->SetCurrentDate(CKyvDate("1936.6.1"));
	}
	// The body of a destructor runs before the members go, so the convoys are deleted while
	// m_World still exists.
	~ConvoyShips() override { DeleteAll(Germany().GetConvoys()); }

	static CCountry& Germany() { return CountryOf('G'); }

	// A supply convoy of GER from 1 to 3 over the sea (a route of one province is cut).
	CConvoy& AddSupplyConvoy(int transports, int escorts, std::vector<int> path = {1, 4, 5, 3})
	{
		CConvoy* convoy = new CConvoy(TagOf('G'));
		// The ends come from the path, so {1} starts and ends at 1, and {1, 4, 5} ends in a sea
		// province.
		convoy->SetRoute(path.front(), path.back());
		convoy->SetPath(path);
		convoy->SetCarries(CGoodsPool::_SUPPLIES_, true);
		convoy->SetCarries(CGoodsPool::_FUEL_, true);
		convoy->SetTransports(transports);
		convoy->SetEscorts(escorts);
		// The country's list holds the only lasting pointer to the convoy. The returned reference
		// is good until DeleteAll runs.
		Germany().GetConvoys().AddTail(convoy);
		return *convoy;
	}

	// A resource convoy of GER from ENG's 6 home, worth the value given.
	CConvoy& AddResourceConvoy(int transports, int valueRaw)
	{
		CConvoy* convoy = new CConvoy(TagOf('G'));
		convoy->SetRoute(6, 1);
		convoy->SetPath({6, 5, 4, 1});
		convoy->SetCarries(CGoodsPool::_METAL_, true);
		convoy->SetTransports(transports);
		convoy->SetResourceValue(CFixedPoint::FromRaw(valueRaw));
		Germany().GetConvoys().AddTail(convoy);
		return *convoy;
	}

	// Idle plus assigned is the sum a distribution must leave alone, as it only moves ships
	// between the pool and the convoys.
	static int TotalTransports() { return Germany().GetIdleTransports() + Germany().GetAssignedTransports(); }
	static int TotalEscorts() { return Germany().GetIdleEscorts() + Germany().GetAssignedEscorts(); }

	static void DeleteAll(CList<CConvoy*>& convoys)
	{
		for (CConvoy* convoy : convoys)
			delete convoy;
		// Emptying the list leaves no dangling pointers, so a second call, as from the destructor,
		// finds nothing to delete.
		convoys.RemoveAll();
	}

	CAreaWorld m_World;
};
}  // namespace

TEST_F(ConvoyShips, ACutRouteGivesBackEveryShip)
{
	CConvoy& cut = AddSupplyConvoy(4, 3, {1});
	Germany().DistributeConvoyShips();
	EXPECT_EQ(cut.GetTransports(), 0);
	EXPECT_EQ(cut.GetEscorts(), 0);
	// The pool began at zero, so these four transports can only have come from the cut convoy.
	EXPECT_EQ(Germany().GetIdleTransports(), 4);
	EXPECT_EQ(Germany().GetIdleEscorts(), 3);
	EXPECT_EQ(Germany().GetTotalConvoyTransports(), 4);
	EXPECT_EQ(Germany().GetNeededConvoyTransports(), 0);
}

TEST_F(ConvoyShips, SurplusTransportsReturnAndTheShortConvoyIsServedFirst)
{
	// The ends of a supply convoy held by nobody: no route either.
	CConvoy& unheld = AddSupplyConvoy(2, 0, {1, 4, 5});
	CConvoy& surplus = AddSupplyConvoy(3, 0);
	Germany().DistributeConvoyShips();
	EXPECT_EQ(unheld.GetTransports(), 0);
	EXPECT_EQ(surplus.GetDesiredTransports(), 1);
	EXPECT_EQ(surplus.GetTransports(), 1);
	// The unheld convoy returns 2 and the surplus one 3 - 1 = 2, which makes 4.
	EXPECT_EQ(Germany().GetIdleTransports(), 4);
	EXPECT_EQ(Germany().GetConvoyTransportCount(), 5 + 1) << "assigned at the start plus desired";
}

TEST_F(ConvoyShips, LowConvoysGiveUpTheirTransportsFromTheBackWhenSupplyIsShort)
{
	// ENG must hold 6 for GER's resource convoys: make ENG GER's subject.
	CAreaWorld::MakeVassal('E', 'G');
	CConvoy& supply = AddSupplyConvoy(0, 0);
	CConvoy& first = AddResourceConvoy(1, 500);
	CConvoy& last = AddResourceConvoy(1, 800);
	// Without output at 6 the resource convoys would have nothing to carry and would give up their
	// transports for that reason instead.
	m_World.Province(6).GetCurrentProducing().Set(CGoodsPool::_METAL_, CFixedPoint(4));
	Germany().DistributeConvoyShips();
	EXPECT_EQ(supply.GetTransports(), 1) << "supply first";
	EXPECT_EQ(first.GetTransports(), 1);
	// Two transports exist for three convoys. The supply convoy takes one from the last resource
	// convoy, although that one is worth more (800 against 500).
	EXPECT_EQ(last.GetTransports(), 0) << "the back of the low list gave its transport up";
	EXPECT_EQ(Germany().GetIdleTransports(), 0);
	// The fixture's destructor body deals only with convoys, so the test clears the tie itself,
	// both flag and tag.
	CountryOf('E').AccessStanding().SetHasOverlord(false);
	CountryOf('E').AccessStanding().SetOverlord(CCountryTag());
}

TEST_F(ConvoyShips, ResourceConvoysWithNothingToCarryStandIdle)
{
	CAreaWorld::MakeVassal('E', 'G');
	// The value is far above the 500 and 800 of the low convoys, so what idles this one is the
	// lack of output at 6.
	CConvoy& empty = AddResourceConvoy(2, 200000);
	Germany().DistributeConvoyShips();
	EXPECT_EQ(empty.GetTransports(), 0);
	EXPECT_EQ(Germany().GetIdleTransports(), 2);
	CountryOf('E').AccessStanding().SetHasOverlord(false);
	CountryOf('E').AccessStanding().SetOverlord(CCountryTag());
}

TEST_F(ConvoyShips, AResourceConvoyInsideOneAreaHasNoRoute)
{
	// Output at 3 gives the convoy a cargo, which leaves the route as the reason it gets no ships.
	m_World.Province(3).GetCurrentProducing().Set(CGoodsPool::_METAL_, CFixedPoint(4));
	CConvoy& inland = AddResourceConvoy(2, 200000);
	inland.SetRoute(3, 1);
	inland.SetPath({3, 4, 1});
	// Provinces 3 and 1 are joined by land through 2, and a path by sea does not open the route.
	// Supply convoys between the same two ends do get a transport.
	EXPECT_FALSE(inland.IsRouteOpen());
	Germany().DistributeConvoyShips();
	EXPECT_EQ(inland.GetTransports(), 0);
	EXPECT_EQ(Germany().GetIdleTransports(), 2);
}

TEST_F(ConvoyShips, EscortsGoOnlyToConvoysAttackedLatelyAndSurplusEscortsReturn)
{
	Germany().SetAtWar(true);
	Germany().GetShipping().SetIdleTransports(4);
	Germany().GetShipping().SetIdleEscorts(20);
	CConvoy& attacked = AddSupplyConvoy(1, 0);
	attacked.SetLastAttack(CKyvDate("1936.5.1"));
	CConvoy& quiet = AddSupplyConvoy(1, 9);
	quiet.SetLastAttack(CKyvDate("1935.6.1"));
	Germany().DistributeConvoyShips();
	// One transport each of one desired: 1 / 2 + 1 = 1 escort, +1 for an attack 31 days ago
	// is not within 15 days: no more.
	EXPECT_EQ(attacked.GetDesiredEscorts(), 1);
	EXPECT_EQ(attacked.GetEscorts(), 1);
	EXPECT_EQ(quiet.GetEscorts(), 1) << "surplus escorts are taken back";
	// The pool gives 1 to the attacked convoy and gets 8 of 9 back from the quiet one: 20 - 1 + 8
	// = 27.
	EXPECT_EQ(Germany().GetIdleEscorts(), 20 + 9 - 2);

	// At peace no convoy wants escorts: every escort comes back.
	Germany().SetAtWar(false);
	Germany().DistributeConvoyShips();
	EXPECT_EQ(attacked.GetEscorts(), 0);
	EXPECT_EQ(quiet.GetEscorts(), 0);
	EXPECT_EQ(Germany().GetIdleEscorts(), 29);
	Germany().SetAtWar(false);
}

TEST_F(ConvoyShips, NoDistributionChangesTheSumsOfShips)
{
	CAreaWorld::MakeVassal('E', 'G');
	m_World.Province(6).GetCurrentProducing().Set(CGoodsPool::_METAL_, CFixedPoint(4));
	// The seed is fixed and the numbers are cut down with % alone, so each run plays the same 200
	// rounds and a failing round can be repeated.
	std::mt19937 random(20240611);
	for (int round = 0; round < 200; ++round)
	{
		DeleteAll(Germany().GetConvoys());
		Germany().SetAtWar(random() % 2 == 0);
		Germany().GetShipping().SetIdleTransports(static_cast<int>(random() % 6));
		Germany().GetShipping().SetIdleEscorts(static_cast<int>(random() % 6));
		// Zero is possible, so a country without convoys is covered too.
		const int convoys = static_cast<int>(random() % 6);
		for (int index = 0; index < convoys; ++index)
		{
			const int kind = static_cast<int>(random() % 3);
			const int transports = static_cast<int>(random() % 5);
			const int escorts = static_cast<int>(random() % 5);
			CConvoy& convoy = kind == 0   ? AddSupplyConvoy(transports, escorts)
			                  : kind == 1 ? AddSupplyConvoy(transports, escorts, {1})
			                              : AddResourceConvoy(transports, static_cast<int>(random() % 150000));
			// AddResourceConvoy takes no escorts, so they are set here; for a supply convoy this
			// repeats the same number.
			convoy.SetEscorts(escorts);
			convoy.SetLastAttack(CKyvDate(random() % 2 == 0 ? "1936.5.20" : "1935.1.1"));
		}
		// The sums are taken after the convoys are built, since their ships are added to the
		// country rather than drawn from its pool.
		const int transports = TotalTransports();
		const int escorts = TotalEscorts();
		Germany().DistributeConvoyShips();
		ASSERT_EQ(TotalTransports(), transports) << "round " << round;
		ASSERT_EQ(TotalEscorts(), escorts) << "round " << round;
		// Equal sums alone would miss an overdrawn pool: idle at -1 with one transport too many on
		// a convoy still adds up.
		ASSERT_GE(Germany().GetIdleTransports(), 0) << "round " << round;
		ASSERT_GE(Germany().GetIdleEscorts(), 0) << "round " << round;
	}
	Germany().SetAtWar(false);
	CountryOf('E').AccessStanding().SetHasOverlord(false);
	CountryOf('E').AccessStanding().SetOverlord(CCountryTag());
}
