// A convoy's own rules: the escorts it wants, its efficiency and escort strength, when its
// route is open, what a raid costs it, the lists it stands in, and its save block with
// the province ids it reads checked.

#include "../../common/logcapture.h"
#include "../../common/memorysource.h"
#include "../../common/tempfolder.h"
#include "../gamestate/testworld.h"
#include "../map/areatesthelpers.h"

#include "country/country.h"
#include "country/convoy.h"
#include "files/keywords.h"
#include "files/writer.h"
#include "gamestate/currentgamestate.h"
#include "log/logstream.h"
#include "messages/message.h"
#include "messages/messagehandler.h"
#include "../diplomacy/statustesthelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace AreaTest;

namespace
{
// GER holds 1 to 3 and 7, ENG 6; 4 and 5 are sea between them.
class ConvoyRules : public ::testing::Test
{
protected:
	// The pairs are the neighbours: 1-2-3 is one stretch of land, 4-5 the sea, 6 and 7 lie on sea
	// 5. Province 1 has no pair with 4; its port, made below, ties it to that sea.
	ConvoyRules() : m_World(7, {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {5, 7}})
	{
		// One letter for a province, from 1 up: G for 1 to 3, nobody for 4 and 5, E for 6, G for
		// 7.
		m_World.Control("GGG..EG");
		m_World.Province(4).GetTemplate()->SetLand(false);
		m_World.Province(5).GetTemplate()->SetLand(false);
		for (const auto& [port, sea] : {std::pair{1, 4}, std::pair{3, 4}, std::pair{6, 5}, std::pair{7, 5}})
		{
			m_World.Province(port).CreatePort(sea);
			m_World.Province(port).GetTemplate()->SetPortSeaZone(sea);
		}
		// Called once control, sea and ports are set, so that the areas are built from the
		// finished map: 1 to 3 become one area of GER and 7 another.
		CAreaWorld::Build();
		Germany().SetCapitals(1);
		Germany().SetAtWar(false);
		// This is "today" for the tests: the age of a last attack is counted from it, and a raid
		// is dated with it.
		GetCurrentGameState()->SetCurrentDate(CKyvDate("1936.6.10"));
	}
	~ConvoyRules() override
	{
		// The list holds plain pointers, so the convoys are deleted here and the list emptied
		// after, before anything can follow a dangling entry. m_World is still alive in this body,
		// which matters because a convoy being deleted takes itself off the provinces and areas.
		for (CConvoy* convoy : Germany().GetConvoys())
			delete convoy;
		Germany().GetConvoys().RemoveAll();
		Germany().SetAtWar(false);
	}

	static CCountry& Germany() { return CountryOf('G'); }

	// A convoy of GER over the given path, its ends the path's ends.
	static CConvoy& Add(std::vector<int> path, bool supply, int transports = 1)
	{
		CConvoy* convoy = new CConvoy(TagOf('G'));
		// The path must not be empty: front() and back() of an empty vector are undefined. A test
		// that wants no path sets it afterwards.
		convoy->SetRoute(path.front(), path.back());
		convoy->SetPath(path);
		if (supply)
			convoy->SetSupplyGoods();
		else
			convoy->SetCarries(CGoodsPool::_METAL_, true);
		convoy->SetTransports(transports);
		// From here the country's list owns the convoy. It is not attached: provinces and areas do
		// not list it until a test calls Attach.
		Germany().GetConvoys().AddTail(convoy);
		return *convoy;
	}

	CAreaWorld m_World;
};
}  // namespace

TEST_F(ConvoyRules, EscortsWantedFollowWarShortageSizeAndTheLastAttack)
{
	// The halves are whole-number divisions. For 11 of 11 attacked two days ago: 11 / 2 = 5, then
	// 5 + 1 + 4 + 5 = 15. With 10 of 10 the base is 5 + 1 = 6, and the attack adds 3 after 6 days,
	// 1 after 7 to 14 days and nothing after 15.
	struct SCase
	{
		bool war;
		int transports;
		int desired;
		const char* lastAttack;
		int escorts;
	};
	// Today is 1936.6.10.
	const SCase cases[] = {
	    {false, 11, 11, "1936.6.8", 0},  // at peace none
	    {true, 11, 11, "1936.6.8", 11 / 2 + 1 + 4 + 5},  // the worked example: 15
	    {true, 0, 0, "1.1.1", 1},
	    {true, 3, 5, "1.1.1", 3 / 2 + 1 + 3},  // short of transports
	    {true, 10, 10, "1936.6.4", 10 / 2 + 1 + 3},  // 6 days ago
	    {true, 10, 10, "1936.6.3", 10 / 2 + 1 + 1},  // 7 days ago
	    {true, 10, 10, "1936.5.27", 10 / 2 + 1 + 1},  // 14 days ago
	    {true, 10, 10, "1936.5.26", 10 / 2 + 1},  // 15 days ago
	};
	CConvoy& convoy = Add({1, 4, 5, 7}, true);
	// One convoy goes through the cases in turn, so the update must replace the earlier result: 15
	// in the second case is followed by 1 in the third.
	for (const SCase& c : cases)
	{
		Germany().SetAtWar(c.war);
		convoy.SetTransports(c.transports);
		convoy.SetDesired(c.desired, 0);
		convoy.SetLastAttack(CKyvDate(c.lastAttack));
		convoy.UpdateDesiredEscorts();
		EXPECT_EQ(convoy.GetDesiredEscorts(), c.escorts) << c.transports << " of " << c.desired << ", " << c.lastAttack;
	}
}

TEST_F(ConvoyRules, EfficiencyIsTransportsOverDesiredAndEscortStrengthSpreadsOverThePath)
{
	CConvoy& convoy = Add({1, 4, 5, 7}, true);
	struct SCase
	{
		int transports;
		int desired;
		// Thousandths: 1 of 3 gives 333, cut and not rounded up, and 6 of 4 gives 1500, so surplus
		// transports are not capped at 1000. With nothing desired the result is 1000, and no
		// division by zero takes place.
		int efficiencyRaw;
	};
	for (const SCase& c : {SCase{0, 0, 1000}, SCase{5, 0, 1000}, SCase{1, 2, 500}, SCase{1, 3, 333}, SCase{6, 4, 1500}})
	{
		convoy.SetTransports(c.transports);
		convoy.SetDesired(c.desired, 0);
		EXPECT_EQ(convoy.GetEfficiency().GetRaw(), c.efficiencyRaw) << c.transports << " / " << c.desired;
	}
	convoy.SetEscorts(2);
	// 10 / 4 = 2.500; the two end provinces count as part of the path.
	EXPECT_EQ(convoy.GetEscortStrength(), CFixedPoint(10) / CFixedPoint(4)) << "2 x 5.000 over four provinces";
	convoy.SetPath({});
	EXPECT_EQ(convoy.GetEscortStrength(), CFixedPoint(10)) << "no path: nothing to spread over";
}

TEST_F(ConvoyRules, TheRouteIsOpenOnlyBetweenHeldEndsInDifferentAreasOverPassableLand)
{
	// Provinces 1 and 7 are both held by GER but lie in different areas, with sea between them.
	CConvoy& supply = Add({1, 4, 5, 7}, true);
	EXPECT_TRUE(supply.IsRouteOpen());
	EXPECT_TRUE(supply.CanOperate());
	// The transports matter to CanOperate, which asks for more than the open route checked above.
	supply.SetTransports(0);
	EXPECT_FALSE(supply.CanOperate()) << "no transports";

	// Inside one area a supply convoy may run; a resource or trade convoy may not.
	CConvoy& inlandSupply = Add({1, 4, 3}, true);
	CConvoy& inlandResource = Add({1, 4, 3}, false);
	EXPECT_TRUE(inlandSupply.IsRouteOpen());
	EXPECT_FALSE(inlandResource.IsRouteOpen());
	// The trade flag outweighs the supply goods: the same convoy on the same route is now held to
	// the rule for different areas.
	inlandSupply.SetTrade(true);
	EXPECT_FALSE(inlandSupply.IsRouteOpen());

	// ENG's port: a supply convoy needs the owner's (or a subject's) ends; a trade convoy
	// only needs ends held by no enemy.
	CConvoy& toEngland = Add({1, 4, 5, 6}, false);
	// GER holds 1 but ENG holds 6, and the two are not at war yet, so the trade flag alone makes
	// the difference in the next check.
	EXPECT_FALSE(toEngland.IsRouteOpen());
	toEngland.SetTrade(true);
	EXPECT_TRUE(toEngland.IsRouteOpen());
	CAreaWorld::Relate('G', 'E', "war");
	EXPECT_TRUE(Germany().IsEnemy(TagOf('E')));
	EXPECT_FALSE(toEngland.IsRouteOpen()) << "an enemy holds the end";
	// Both countries hold a relation entry of their own, so the war is switched off on both sides.
	StatusTest::SetOn(*Germany().GetRelation(TagOf('E').GetIndex()), "war = no");
	StatusTest::SetOn(*CountryOf('E').GetRelation(TagOf('G').GetIndex()), "war = no");

	// A land province on the way that the owner's units may not enter blocks the path.
	CConvoy& overland = Add({1, 4, 6, 5, 7}, true);
	// Province 6 is the land between the ends. The expected value is taken from CanMoveInto, so
	// the test checks that the two agree and does not fix whether GER may enter ENG's land.
	EXPECT_TRUE(overland.IsPathBlocked() == !Germany().CanMoveInto(&m_World.Province(6)));
	// Here 4 and 5 between the ends are sea, so no land stands in the way.
	EXPECT_FALSE(Add({1, 4, 5, 7}, true).IsPathBlocked());
}

TEST_F(ConvoyRules, LossesAreCutToTheShipsAndDateTheAttack)
{
	CConvoy& convoy = Add({1, 4, 5, 7}, true, 3);
	convoy.SetEscorts(2);
	// The escorts lost come first, then the transports: 5 of 2 escorts leaves 0, and 1 of 3
	// transports leaves 2.
	convoy.TakeLosses(5, 1, TagOf('E'), &m_World.Province(4));
	EXPECT_EQ(convoy.GetEscorts(), 0);
	EXPECT_EQ(convoy.GetTransports(), 2);
	EXPECT_EQ(convoy.GetLastAttack().ToString().GetStdString(), "1936.6.10.0");
	// -4 is treated as no loss, and 9 of the 2 transports left gives 0, not -7. The province may
	// be null.
	convoy.TakeLosses(-4, 9, TagOf('E'), nullptr);
	EXPECT_EQ(convoy.GetEscorts(), 0) << "a negative loss adds no ship";
	EXPECT_EQ(convoy.GetTransports(), 0);
}

TEST_F(ConvoyRules, ARaidIsToldToTheLocalPlayerOnEitherSide)
{
	CTempFolder folder("zorv-convoy-losses");
	const std::string types =
	    folder.WriteFile("types.txt", "CONVOY_ATTACK_ON_US = { log = yes }\nWE_ATTACK_CONVOY = { log = yes }\n").string();
	GetMessageHandler()->LoadMessageTypes(CString(types.c_str()), CString((folder.GetPath() / "none.txt").string().c_str()));
	CRecordingIdler idler;
	GetCurrentGameState()->SetIdler(&idler);
	// Twenty of both kinds is enough for four raids of 1 escort and 2 transports, so no loss is
	// cut short and the numbers in the messages stay 1 and 2.
	CConvoy& convoy = Add({1, 4, 5, 7}, true, 20);
	convoy.SetEscorts(20);
	struct SCase
	{
		const char* player;
		const char* type;  // null: no message
	};
	const SCase cases[] = {{"GER", "CONVOY_ATTACK_ON_US"}, {"ENG", "WE_ATTACK_CONVOY"}, {"FRA", nullptr}, {nullptr, nullptr}};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.player != nullptr ? c.player : "no player");
		// A default tag stands for no local player.
		GetCurrentGameState()->SetPlayerTag(c.player != nullptr ? CCountryDataBase::GetInstance().FindTag(c.player) : CCountryTag());
		// The log keeps growing over the cases, so the check is on the growth: one more message,
		// or none.
		const size_t before = idler.GetMessageLog().size();
		convoy.TakeLosses(1, 2, TagOf('E'), &m_World.Province(4));
		ASSERT_EQ(idler.GetMessageLog().size(), before + (c.type != nullptr ? 1u : 0u));
		if (c.type == nullptr)
			continue;
		const CMessage& message = *idler.GetMessageLog().back();
		EXPECT_EQ(message.GetType()->GetName(), CString(c.type));
		auto value = [&](const char* key) {
			for (const SMessageToken& token : message.GetValues())
				if (token.m_Key == key)
					return token.m_Value.GetStdString();
			// A missing key gives this text and not an empty string, so a failed comparison shows
			// that the key was absent.
			return std::string("<none>");
		};
		EXPECT_EQ(value("TRANSPORTS"), "2");
		EXPECT_EQ(value("ESCORTS"), "1");
		// EVIL names the attacker, while the actor checked below is the convoy's owner; the same
		// holds whichever side the player is on.
		EXPECT_EQ(value("EVIL"), "ENG");
		EXPECT_EQ(message.GetActorTag(), TagOf('G'));
	}
	// 20 - 8 = 12: the ships are lost in the two cases without a message as well.
	EXPECT_EQ(convoy.GetTransports(), 20 - 4 * 2);
	GetCurrentGameState()->SetPlayerTag(CCountryTag());
	// The idler is a local of this test; the game state would otherwise keep a pointer to it after
	// it is gone.
	GetCurrentGameState()->SetIdler(nullptr);
}

TEST_F(ConvoyRules, AConvoyLeavesEveryListItStoodInWhenItGoes)
{
	CConvoy& convoy = Add({1, 4, 5, 7}, true);
	convoy.Attach();
	for (int id : {1, 4, 5, 7})
		EXPECT_EQ(m_World.Province(id).GetConvoys().size(), 1u) << id;
	COwnerArea* home = m_World.Province(1).GetOwnerArea();
	COwnerArea* overseas = m_World.Province(7).GetOwnerArea();
	// If both ends lay in one area, the checks on outgoing and incoming lists below could not tell
	// start from end.
	ASSERT_NE(home, overseas);
	EXPECT_EQ(home->GetOutgoingConvoys().size(), 1u);
	EXPECT_EQ(overseas->GetIncomingConvoys().size(), 1u);
	convoy.Attach();
	EXPECT_EQ(m_World.Province(4).GetConvoys().size(), 1u) << "attached twice, listed once";

	// A list that still holds the convoy after its path changed is emptied as well.
	overseas->AddOutgoingConvoy(&convoy);
	// Taken off the owner's list first, since the fixture's destructor deletes what is still in it
	// and would delete this convoy a second time.
	Germany().GetConvoys().Remove(&convoy);
	delete &convoy;
	for (int id : {1, 4, 5, 7})
		EXPECT_TRUE(m_World.Province(id).GetConvoys().empty()) << id;
	EXPECT_TRUE(home->GetOutgoingConvoys().empty());
	EXPECT_TRUE(overseas->GetIncomingConvoys().empty());
	EXPECT_TRUE(overseas->GetOutgoingConvoys().empty());
}

// Areas rebuilt in play list the convoys of their provinces, as a load lists them.
TEST_F(ConvoyRules, AreasRebuiltInPlayListTheConvoysThatStartAndEndInThem)
{
	// Added as first, second but attached as second, first. The lists are expected in the owner's
	// order, so a list that simply kept the order of attaching would fail.
	CConvoy& first = Add({3, 4, 5, 7}, false);
	CConvoy& second = Add({1, 4, 5, 7}, true);
	second.Attach();
	first.Attach();   // registered out of the owner's order
	struct SCase
	{
		int province;
		char controller;
		const char* what;
	};
	// ENG cuts 3 off from 1 (a new area for 3), takes 7 (an area of its own) and gives it
	// back (a new area again), then 3 rejoins 1's area across 2.
	for (const SCase& step : {SCase{2, 'E', "split"}, SCase{7, 'E', "taken"}, SCase{7, 'G', "retaken"},
	                          SCase{2, 'G', "merged"}})
	{
		m_World.Province(step.province).SetController(TagOf(step.controller), CKyvDate(), false, true, true);
		// Looked up again in every step, because a change of controller can replace an area and
		// leave an older pointer stale.
		const COwnerArea* start3 = m_World.Province(3).GetOwnerArea();
		const COwnerArea* start1 = m_World.Province(1).GetOwnerArea();
		const COwnerArea* end = m_World.Province(7).GetOwnerArea();
		std::vector<const CConvoy*> from3(start3->GetOutgoingConvoys().begin(), start3->GetOutgoingConvoys().end());
		std::vector<const CConvoy*> from1(start1->GetOutgoingConvoys().begin(), start1->GetOutgoingConvoys().end());
		std::vector<const CConvoy*> into7(end->GetIncomingConvoys().begin(), end->GetIncomingConvoys().end());
		// True in the "merged" step, when GER has 2 back and 1 to 3 are joined again; in the three
		// steps before, ENG's hold on 2 keeps 1 and 3 apart.
		if (start1 == start3)
			EXPECT_EQ(from1, (std::vector<const CConvoy*>{&first, &second})) << step.what;
		else
		{
			EXPECT_EQ(from3, std::vector<const CConvoy*>{&first}) << step.what;
			EXPECT_EQ(from1, std::vector<const CConvoy*>{&second}) << step.what;
		}
		// Covers the "taken" step too: the area of 7 is ENG's then and still lists both of GER's
		// convoys as incoming.
		ASSERT_TRUE(end->IsValid()) << step.what;
		EXPECT_EQ(into7, (std::vector<const CConvoy*>{&first, &second})) << step.what;
	}
	// A new route keeps a convoy's place in its ends' lists.
	first.RecalculatePath();
	const COwnerArea* home = m_World.Province(1).GetOwnerArea();
	EXPECT_EQ(std::vector<const CConvoy*>(home->GetOutgoingConvoys().begin(), home->GetOutgoingConvoys().end()),
	          (std::vector<const CConvoy*>{&first, &second}));
}

// A province lists its convoys by owner and id, however they were made or rerouted.
TEST_F(ConvoyRules, AProvinceListsItsConvoysByOwnerAndIdWhateverTheOrderTheyCame)
{
	CConvoy& later = Add({1, 4, 5, 7}, true);
	// Set before Attach, since the id decides the place in the province's list. The order of
	// attaching is 9, 2, 5, which is neither rising nor falling.
	later.SetReferenceId(9);
	CConvoy& earlier = Add({3, 4, 5, 7}, false);
	earlier.SetReferenceId(5);
	// Not added to a country's list, so the fixture will not delete it; the test does so at its
	// end.
	auto* english = new CConvoy(TagOf('E'));
	english->SetReferenceId(2);
	english->SetRoute(6, 3);
	english->SetPath({6, 5, 4, 3});
	later.Attach();
	english->Attach();
	earlier.Attach();
	// Owners come first, by tag index, then ids. Both orders of the two tags are allowed for; if
	// GER comes first, ENG's convoy stands last in spite of its lower id 2.
	const std::vector<CConvoy*> ordered = TagOf('E').GetIndex() < TagOf('G').GetIndex()
	                                          ? std::vector<CConvoy*>{english, &earlier, &later}
	                                          : std::vector<CConvoy*>{&earlier, &later, english};
	EXPECT_EQ(m_World.Province(4).GetConvoys(), ordered);
	// Taken off its provinces and put back, as a new route over the same waters does.
	earlier.Detach();
	earlier.Attach();
	EXPECT_EQ(m_World.Province(4).GetConvoys(), ordered);
	delete english;
}

// Save block ---------------------------------------------------------------------------------

namespace
{
std::string BlockOf(const CConvoy& convoy)
{
	return WrittenText([&](CWriter& writer) { writer.WriteKeyedObject(GetKeywordId("convoy"), convoy); });
}

// The inside of a written "convoy = { ... }" block, as the owner's reader hands it on.
std::string Inside(const std::string& block)
{
	// The closing brace stays in the text: it is what ends the block for ReadBlock.
	return block.substr(block.find('{') + 1);
}
}  // namespace

TEST_F(ConvoyRules, TheBlockHoldsEveryFieldInOrderAndReadsBackIdentically)
{
	CConvoy& convoy = Add({1, 4, 5, 7}, true, 3);
	convoy.SetEscorts(2);
	convoy.SetReferenceId(17);
	convoy.SetLastAttack(CKyvDate("1936.5.2"));
	convoy.SetCreationDate(CKyvDate("1936.1.1"));
	convoy.GetCargo().Set(CGoodsPool::_SUPPLIES_, CFixedPoint::FromRaw(4500));
	const std::string written = BlockOf(convoy);
	const char* keys[] = {"id=", "start=", "end=", "escorts=", "convoys=", "path=", "last_attack=", "start_date=", "daily=",
	                      "trade=", "ship="};
	// The search for a key starts where the one before was found, so a key written out of order is
	// not found and the test stops there.
	size_t at = 0;
	for (const char* key : keys)
	{
		const size_t found = written.find(key, at);
		ASSERT_NE(found, std::string::npos) << key << " after " << at << " in " << written;
		at = found;
	}

	CMemorySource source(Inside(written), false, "convoy.txt");
	CConvoy reread(TagOf('G'));
	reread.ReadBlock(source.Reader());
	EXPECT_EQ(reread.GetReferenceId(), 17);
	EXPECT_EQ(reread.GetPath(), (std::vector<int>{1, 4, 5, 7}));
	EXPECT_EQ(reread.GetTransports(), 3);
	EXPECT_EQ(reread.GetEscorts(), 2);
	EXPECT_TRUE(reread.IsSupplyConvoy());
	// The 4.500 supplies put in through GetCargo before writing are read back through GetDaily.
	EXPECT_EQ(reread.GetDaily().Get(CGoodsPool::_SUPPLIES_).GetRaw(), 4500);
	// Comparing the whole text also covers the fields without a check of their own, such as the
	// two dates.
	EXPECT_EQ(BlockOf(reread), written);
}

TEST_F(ConvoyRules, ProvinceIdsThatNameNoProvinceAreLoggedWithFileAndLineAndDropped)
{
	CCapturedLog log;
	// The world has provinces 1 to 7, so 99 and -3 name none; the path stands on the third line,
	// which is the line the log must give. The first value of "ship" stands for supplies.
	const std::string text = "start = 1\nend = 7\npath = { 1 4 99 5 -3 7 }\nship = { 1 0 0 0 0 0 0 1 1 }\n}";
	CMemorySource source(text, false, "convoy.txt");
	CConvoy convoy(TagOf('G'));
	convoy.ReadBlock(source.Reader());
	EXPECT_EQ(convoy.GetPath(), (std::vector<int>{1, 4, 5, 7}));
	EXPECT_TRUE(convoy.HasValidEnds());
	EXPECT_TRUE(convoy.Carries(CGoodsPool::_SUPPLIES_));
	EXPECT_FALSE(convoy.Carries(CGoodsPool::_RARE_MATERIALS_)) << "values after the seventh are ignored";
	EXPECT_EQ(log.Count(LOG_ERROR, "names no province: 99 in convoy.txt:3"), 1);
	EXPECT_EQ(log.Count(LOG_ERROR, "names no province: -3 in convoy.txt:3"), 1);

	CMemorySource badEnd("start = 1\nend = 4000\n}", false, "convoy.txt");
	CConvoy cut(TagOf('G'));
	cut.ReadBlock(badEnd.Reader());
	// An end that names no province becomes 0, and with one end missing HasValidEnds is false
	// although the start is good.
	EXPECT_EQ(cut.GetEndProvinceId(), 0);
	EXPECT_FALSE(cut.HasValidEnds());
	EXPECT_EQ(log.Count(LOG_ERROR, "end names no province: 4000 in convoy.txt:2"), 1);
}

TEST_F(ConvoyRules, TheOwnerDropsAConvoyWithoutEndsAndListsTheOthersInTheirProvinces)
{
	CCapturedLog log;
	const std::string text = "convoy = { start = 1 end = 7 convoys = 2 path = { 1 4 5 7 } ship = { 1 1 0 0 0 0 0 } }\n"
	                         "convoy = { start = 1 end = 555 convoys = 3 }\n";
	// Goes through the country's own reader, so dropping, storing again and listing are done by
	// the load: the test makes no call to Attach.
	DefsTest::ReadFields(Germany(), text);
	ASSERT_EQ(Germany().GetConvoys().GetSize(), 1);
	const CConvoy* kept = Germany().GetConvoys().GetHead()->GetData();
	EXPECT_EQ(kept->GetTransports(), 2);
	EXPECT_EQ(kept->GetDesiredTransports(), 1) << "stored again on loading, so that its efficiency is the saved game's";
	// 2 transports over 1 desired.
	EXPECT_EQ(kept->GetEfficiency(), CFixedPoint(2));
	EXPECT_EQ(m_World.Province(5).GetConvoys().size(), 1u);
	EXPECT_TRUE(log.Has(LOG_ERROR, "without a start or an end dropped"));
}
