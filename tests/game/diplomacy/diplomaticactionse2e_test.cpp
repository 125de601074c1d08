// The guarantee, pact, access, trade, embargo, expedition and licence actions end to
// end on the sample game: proposals posted as commands, answered by the computer, and
// what the game holds afterwards, saved and read back.
#include "actiontesthelpers.h"
#include "../../common/tempfolder.h"
#include "../country/countrytesthelpers.h"
#include "../gamestate/samplegame.h"

#include "commands/productioncommands.h"
#include "core/random.h"
#include "country/country.h"
#include "diplomaticactions/debtaction.h"
#include "diplomacy/diplomacy.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomaticactions/diplomaticactioncommand.h"
#include "diplomaticactions/diplomaticanswers.h"
#include "diplomaticactions/embargoaction.h"
#include "diplomaticactions/expeditionaction.h"
#include "diplomaticactions/guaranteeaction.h"
#include "diplomaticactions/licencetechnologyaction.h"
#include "diplomaticactions/militaryaccessaction.h"
#include "diplomaticactions/napaction.h"
#include "diplomacy/relation.h"
#include "diplomaticactions/tradeaction.h"
#include "diplomacy/traderoute.h"
#include "country/construction.h"
#include "country/convoy.h"
#include "defs/goodspool.h"
#include "lua/luainterface.h"
#include "statustesthelpers.h"
#include "technology/subunitdefinitions.h"
#include "units/unit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace ActionTest;
using SampleGame::CSampleGame;

namespace
{
// Looks the tag up afresh on each call, so it gives a usable answer only once the sample game has
// loaded its countries.
CCountryTag Tag(const char* text)
{
	return CCountryDataBase::GetInstance().FindTag(text);
}

// Precondition: the text names a country of the running game, since the pointer is dereferenced
// without a check.
CCountry& Country(const char* text)
{
	return *Tag(text).GetCountry();
}

// Direction matters: this is what the first country holds about the second. The reverse status is
// a separate object, so tests that expect a two-sided effect look at both.
CDiplomacyStatus& DiplomaticActionsE2EStatus(const char* from, const char* to)
{
	return *Country(from).GetRelation(Tag(to).GetIndex());
}

// Counts over the whole register, not over one pair of countries, so relations that the sample
// world starts with are included in the result.
int CountRelations(int kind)
{
	int count = 0;
	for (const CRelation* relation : CDiplomacy::GetActive()->GetRelations())
		if (relation->GetType() == kind)
			++count;
	return count;
}

// Each test gets a freshly started sample game with known influence. Proposals go in through Run
// or ProposeAndAnswer, the Lua scores set by Score decide what the computer answers, and the
// results are read from the statuses and the register.
class DiplomaticActionsE2E : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_pGame = std::make_unique<CSampleGame>(SampleGame::CopyData(m_Folder));
		ASSERT_TRUE(m_pGame->IsLoaded());
		ASSERT_TRUE(m_pGame->StartNew());
		// AddDiploInfluence takes a change, not a new total, so the difference to 50 is added. A
		// country that starts with 12 gets 38. The tests can then work out prices from exactly 50.
		for (const char* tag : {"GER", "USA", "SOV", "ITA", "ENG", "FRA"})
			Country(tag).AddDiploInfluence(CFixedPoint(50) - Country(tag).GetDiplomaticInfluence());
		m_pMessages = std::make_unique<CRecordedMessages>();
	}
	void TearDown() override
	{
		// The stubs are Lua globals and are cleared while the game still exists, so that a fixed
		// score set by one test cannot decide an answer in another.
		for (const char* function : {"DiploScore_NonAgression", "DiploScore_OfferTrade", "DiploScore_DemandMilitaryAccess",
		                             "DiploScore_SendExpeditionaryForce", "DiploScore_LicenceTechnology"})
			GetLuaState(0)->RunString((std::string(function) + " = nil").c_str());
		m_pMessages.reset();
		m_pGame.reset();
	}

	// Defines a Lua global that ignores its arguments and returns a constant: a score of 100 for
	// DiploScore_OfferTrade runs "function DiploScore_OfferTrade() return 100 end". It replaces a
	// function already there under that name. A failed assertion leaves only this helper, and the
	// calling test goes on.
	static void Score(const char* function, int score)
	{
		ASSERT_EQ(GetLuaState(0)->RunString(("function " + std::string(function) + "() return " + std::to_string(score) + " end").c_str()), 0);
	}
	// The command as every machine carries it out.
	static void Run(const CDiplomaticAction& action)
	{
		// Validity is asserted before Execute, so an action that is not allowed is reported with
		// its tooltip and never carried out.
		CDiplomaticActionCommand command(action);
		ASSERT_TRUE(command.IsValid()) << action.GetTooltip().GetStdString();
		command.Execute();
	}
	// The proposal made, then answered by the computer-run recipient.
	void ProposeAndAnswer(const CDiplomaticAction& action)
	{
		// The proposal has to be executed before the recipient is asked, because the answer is
		// given to what is already waiting there. The fixed seed makes runs repeatable, and the
		// expected count of 1 also shows that no other proposal was waiting. Callers read the
		// outcome only after the flush.
		Run(action);
		CSimpleRandom random;
		random.Seed(3);
		EXPECT_EQ(AnswerDiplomaticActions(*action.GetTarget().GetCountry(), random, m_Idler), 1);
		m_Idler.Flush();
	}
	// The diplomat of the last action is back, so that the next may go.
	static void DiplomatBack(const char* from, const char* to) { DiplomaticActionsE2EStatus(from, to).SetLastSendDiplomat(CKyvDate()); }
	// Turns the register into its save text, so that two registers can be compared as strings.
	static std::string Written(const CDiplomacy& diplomacy)
	{
		return WrittenText([&](CWriter& writer) { diplomacy.Write(writer); });
	}
	// Gives the first route of the pair, or null when there is none. It does not tell whether
	// there are more, so a test with several routes reads the list itself.
	static CTradeRoute* RouteBetween(const char* a, const char* b)
	{
		const auto& routes = DiplomaticActionsE2EStatus(a, b).GetTradeRoutes();
		return routes.empty() ? nullptr : routes.front();
	}

	// Declared before the game and therefore destroyed after it: the game is built on the copy of
	// the data made in this folder.
	CTempFolder m_Folder{"zorv-diplomatic-actions"};
	std::unique_ptr<CSampleGame> m_pGame;
	std::unique_ptr<CRecordedMessages> m_pMessages;
	CRecordingIdler m_Idler;
};
}  // namespace

// Three agreements are made, checked from both sides, written out and read back, and then the pact
// alone is aged until it ends.
TEST_F(DiplomaticActionsE2E, APactAGuaranteeAndAccessSurviveTheSave)
{
	Score("DiploScore_NonAgression", 100);
	Score("DiploScore_DemandMilitaryAccess", 100);
	ASSERT_TRUE(DiplomaticActionsE2EStatus("GER", "SOV").HasWar()) << "the sample's war";
	// The war between the two rules a pact out, which is why the pact below is made with France.
	EXPECT_FALSE(CNapAction(Tag("GER"), Tag("SOV")).IsValid());
	ProposeAndAnswer(CNapAction(Tag("GER"), Tag("FRA")));
	Run(CGuaranteeAction(Tag("GER"), Tag("ITA")));
	// The guarantee has just sent a diplomat to Italy. The date is cleared so that the access
	// request to the same country can follow at once.
	DiplomatBack("GER", "ITA");
	ProposeAndAnswer(CMilitaryAccessAction(Tag("GER"), Tag("ITA")));

	EXPECT_TRUE(DiplomaticActionsE2EStatus("GER", "FRA").HasNap());
	EXPECT_TRUE(DiplomaticActionsE2EStatus("FRA", "GER").HasNap());
	// The country that was asked is the second party, not the one that proposed.
	EXPECT_TRUE(DiplomaticActionsE2EStatus("FRA", "GER").IsNapSecondParty());
	EXPECT_FALSE(DiplomaticActionsE2EStatus("GER", "FRA").GetPactBalance() < CFixedPoint()) << "the border counted";
	EXPECT_TRUE(DiplomaticActionsE2EStatus("GER", "ITA").IsGuaranting());
	EXPECT_TRUE(DiplomaticActionsE2EStatus("ITA", "GER").IsGuaranteed());
	EXPECT_TRUE(DiplomaticActionsE2EStatus("GER", "ITA").HasMilitaryAccess());
	// Access runs one way: Germany may enter Italy, and Italy gains nothing in return.
	EXPECT_FALSE(DiplomaticActionsE2EStatus("ITA", "GER").HasMilitaryAccess());
	// 50 - 30 leaves 20. A price taken again when the answer arrives would push the result below
	// that.
	EXPECT_EQ(Country("GER").GetDiplomaticInfluence(), CFixedPoint(50) - CFixedPoint(30))
		<< "each of the three paid its price once";
	// One relation serves both countries, so a pact seen from two sides still counts as 1.
	EXPECT_EQ(CountRelations(CNap::GetTypeId()), 1);
	EXPECT_EQ(CountRelations(CGuarantee::GetTypeId()), 1);

	// The register's block reads back into the same text.
	const std::string written = Written(*CDiplomacy::GetActive());
	EXPECT_NE(written.find("nap="), std::string::npos) << written;
	{
		// The copy lives in its own scope because it links itself to the same countries while it
		// exists. It must be gone before the game's own relations are applied again below.
		// Comparing texts catches a value that is written but not read back.
		CDiplomacy loaded;
		CMemorySource source(written, false, "save.eug");
		loaded.ReadBlock(source.Reader());
		EXPECT_EQ(Written(loaded), written);
	}
	// The copy linked itself in and out again: the game's own relations link back.
	for (CRelation* relation : CDiplomacy::GetActive()->GetRelations())
		relation->Apply();

	// The pact runs out NAP_EXPIRY_MONTHS after it began, and the status's daily check
	// ends it.
	CRelation* nap = CDiplomacy::GetActive()->FindRelation(CNap::GetTypeId(), Tag("GER"), Tag("FRA"), false);
	ASSERT_NE(nap, nullptr);
	// Both sides point at the same relation object, so ending it from one side must clear the
	// other as well.
	EXPECT_EQ(static_cast<CRelation*>(DiplomaticActionsE2EStatus("FRA", "GER").GetNap()), nap);
	CKyvDate expiry = nap->GetStartDate();
	// Raw values are thousandths: a define of 12 would be stored as 12000, and the division gives
	// 12 months.
	expiry.AddMonths(CDefines::GetInstance()->GetDiplomacyValue(CDefines::NAP_EXPIRY_MONTHS).GetRaw() / 1000);
	// The limit is exclusive. At exactly the expiry date the pact still stands, and one hour later
	// the same check ends it.
	DiplomaticActionsE2EStatus("FRA", "GER").DailyCheck(Country("FRA"), expiry);
	EXPECT_TRUE(DiplomaticActionsE2EStatus("GER", "FRA").HasNap()) << "on the day itself it holds";
	expiry.AddHours(1);
	// Only France's status is checked, yet the pact must vanish for Germany and from the register
	// too.
	DiplomaticActionsE2EStatus("FRA", "GER").DailyCheck(Country("FRA"), expiry);
	EXPECT_FALSE(DiplomaticActionsE2EStatus("GER", "FRA").HasNap());
	EXPECT_FALSE(DiplomaticActionsE2EStatus("FRA", "GER").HasNap());
	EXPECT_EQ(CountRelations(CNap::GetTypeId()), 0);
}

TEST_F(DiplomaticActionsE2E, ARefusedAccessRequestGivesBackWhatItTook)
{
	// A score of 0 makes the computer refuse.
	Score("DiploScore_DemandMilitaryAccess", 0);
	// 4 influence: the request takes 4 of its price of 10, and the refusal gives back 4.
	Country("GER").AddDiploInfluence(CFixedPoint(4) - Country("GER").GetDiplomaticInfluence());
	CMilitaryAccessAction request(Tag("GER"), Tag("SOV"));
	Run(request);
	EXPECT_EQ(Country("GER").GetDiplomaticInfluence(), CFixedPoint());
	CSimpleRandom random;
	EXPECT_EQ(AnswerDiplomaticActions(Country("SOV"), random, m_Idler), 1);
	m_Idler.Flush();
	// The refund equals what was really taken. Giving back the full price would leave Germany with
	// 10 instead of 4.
	EXPECT_EQ(Country("GER").GetDiplomaticInfluence(), CFixedPoint(4));
	EXPECT_FALSE(DiplomaticActionsE2EStatus("GER", "SOV").HasMilitaryAccess());
	// An answer with no proposal behind it is refused: no second refund.
	CMilitaryAccessAction forged(request);
	// The copy of the request becomes a refusal after the real one has been used up. It is
	// executed directly because Run would stop at its validity check.
	forged.SetType(CDiplomaticAction::DECLINE);
	CDiplomaticActionCommand(forged).Execute();
	EXPECT_EQ(Country("GER").GetDiplomaticInfluence(), CFixedPoint(4));
}

// Follows one sale from the offer to the route and its convoy, then cancels it and checks that
// both countries have let go of the route.
TEST_F(DiplomaticActionsE2E, AnAcceptedTradeSailsAConvoyAndACancellationEndsIt)
{
	Score("DiploScore_OfferTrade", 100);
	CCountry& germany = Country("GER");
	CCountry& usa = Country("USA");
	ASSERT_TRUE(germany.NeedConvoyToTradeWith(Tag("USA")));
	CTradeAction offer(Tag("GER"), Tag("USA"));
	// A positive amount means that the first country sells: Germany gives 10 metal, and the
	// route's other direction holds the money that the USA pays.
	offer.SetTrading(CFixedPoint(10), CGoodsPool::_METAL_);
	ASSERT_TRUE(CFixedPoint() < offer.GetRoute().GetTradeTo().Get(CGoodsPool::_MONEY_)) << "USA pays for the metal";
	ASSERT_EQ(offer.GetRoute().GetConvoyResponsible(), Tag("USA"));
	ASSERT_TRUE(offer.IsConvoyPossible());
	// Taken before the trade, because the USA may already have convoys and only the increase of
	// one matters.
	const int convoys = usa.GetConvoys().GetSize();

	ProposeAndAnswer(offer);

	CTradeRoute* route = RouteBetween("GER", "USA");
	ASSERT_NE(route, nullptr);
	EXPECT_EQ(RouteBetween("USA", "GER"), route);
	EXPECT_EQ(route->GetStartDate(), offer.GetDate());
	ASSERT_EQ(usa.GetConvoys().GetSize(), convoys + 1) << "the paying side provides the convoy";
	// Relies on a new convoy being added at the end of the list.
	CConvoy* convoy = usa.GetConvoys().GetTailData();
	EXPECT_EQ(route->GetConvoy(), convoy);
	EXPECT_TRUE(convoy->IsTrade());
	CCountryTag provider;
	CProvince* start = nullptr;
	CProvince* end = nullptr;
	// The three variables are filled in by the call and hold a result only when it returns true,
	// hence the assertion before they are used.
	ASSERT_TRUE(offer.FindConvoyEnds(provider, start, end));
	EXPECT_EQ(convoy->GetStartProvinceId(), start->GetId());
	EXPECT_EQ(convoy->GetEndProvinceId(), end->GetId());
	// The convoy starts at its provider, the USA, although the metal travels the other way. One
	// convoy carries the goods of both directions.
	EXPECT_EQ(start->GetOwner(), Tag("USA"));
	EXPECT_EQ(end->GetOwner(), Tag("GER"));
	EXPECT_TRUE(convoy->Carries(CGoodsPool::_METAL_));
	EXPECT_TRUE(convoy->Carries(CGoodsPool::_MONEY_));
	EXPECT_FALSE(convoy->Carries(CGoodsPool::_ENERGY_));
	// 50 less the price of 10. The recipient's acceptance charges Germany nothing more.
	EXPECT_EQ(germany.GetDiplomaticInfluence(), CFixedPoint(40));

	// The cancellation names the same route; it costs nothing and ends it.
	CTradeAction cancel(offer);
	// A value of 0 turns the action from making the trade into ending it.
	cancel.SetValue(0);
	cancel.SetType(CDiplomaticAction::PROPOSE);
	// Run alone is enough here: the route ends when the command is executed, without an answer
	// from the USA.
	Run(cancel);
	EXPECT_EQ(RouteBetween("GER", "USA"), nullptr);
	EXPECT_EQ(RouteBetween("USA", "GER"), nullptr);
	EXPECT_EQ(CountRelations(CTradeRoute::GetTypeId()), 1) << "the sample world's route of ENG and FRA is left";
	EXPECT_EQ(germany.GetDiplomaticInfluence(), CFixedPoint(40));
}

// Imposes an embargo over existing trade, checks who may lift it, and lifts it again.
TEST_F(DiplomaticActionsE2E, AnEmbargoEndsEveryTradeRouteAndLiftingTakesTheThreatBack)
{
	// Two routes, so that an embargo that ended only the first would be noticed. They are built by
	// hand, which skips the offer, its price and its answer.
	for (int amount : {3, 4})
	{
		auto* route = new CTradeRoute(Tag("GER"), Tag("USA"));
		route->GetTradeFrom().Set(CGoodsPool::_METAL_, CFixedPoint(amount));
		route->GetTradeTo().Set(CGoodsPool::_MONEY_, CFixedPoint(amount));
		route->Set(Tag("GER"), Tag("USA"), CKyvDate("1936.1.1"));
		// The route is handed to the register first and then linked to the two countries. The test
		// does not delete it afterwards.
		CDiplomacy::GetActive()->AddRelation(route);
		route->Apply();
	}
	ASSERT_EQ(DiplomaticActionsE2EStatus("GER", "USA").GetTradeRoutes().size(), 2u);
	Country("GER").SetNeutrality(CFixedPoint());
	// Kept from before the embargo, for the rise checked now and for the exact return checked at
	// the end.
	const CFixedPoint threat = DiplomaticActionsE2EStatus("GER", "USA").GetThreat();
	CEmbargoAction embargo(Tag("GER"), Tag("USA"));
	ASSERT_TRUE(embargo.IsSelectable()) << embargo.GetTooltip().GetStdString();
	Run(embargo);
	EXPECT_TRUE(DiplomaticActionsE2EStatus("GER", "USA").IsEmbargoFirstParty());
	EXPECT_LT(threat, DiplomaticActionsE2EStatus("GER", "USA").GetThreat()) << "the embargo spreads threat from the recipient";
	EXPECT_TRUE(DiplomaticActionsE2EStatus("USA", "GER").HasEmbargo());
	EXPECT_TRUE(DiplomaticActionsE2EStatus("GER", "USA").GetTradeRoutes().empty());
	EXPECT_TRUE(DiplomaticActionsE2EStatus("USA", "GER").GetTradeRoutes().empty());
	EXPECT_EQ(CountRelations(CTradeRoute::GetTypeId()), 1) << "the sample world's route of ENG and FRA is left";
	EXPECT_EQ(CountRelations(CEmbargo::GetTypeId()), 1);
	EXPECT_FALSE(CTradeAction(Tag("GER"), Tag("USA")).IsSelectable()) << "no trade under an embargo";

	CEmbargoAction lift(Tag("GER"), Tag("USA"));
	lift.SetValue(0);
	// The same lifting with the countries swapped. The embargo is visible from both sides, but the
	// right to end it belongs to one.
	CEmbargoAction theirs(Tag("USA"), Tag("GER"));
	theirs.SetValue(0);
	EXPECT_FALSE(theirs.IsValid()) << "only the country that imposed it lifts it";
	// Imposing the embargo used the diplomat, and lifting it is another action towards the same
	// country.
	DiplomatBack("GER", "USA");
	Run(lift);
	EXPECT_FALSE(DiplomaticActionsE2EStatus("GER", "USA").HasEmbargo());
	EXPECT_FALSE(DiplomaticActionsE2EStatus("USA", "GER").HasEmbargo());
	EXPECT_EQ(CountRelations(CEmbargo::GetTypeId()), 0);
	// Tested for equality, so lifting must remove exactly the amount that was added, with no
	// rounding left over.
	EXPECT_EQ(DiplomaticActionsE2EStatus("GER", "USA").GetThreat(), threat) << "the threat spread and taken back";
}

// Lends a unit to an ally, asks for it back, and plays on until it returns.
TEST_F(DiplomaticActionsE2E, AnExpeditionIsHandedOverAndComesBackAfterWholeDays)
{
	Score("DiploScore_SendExpeditionaryForce", 100);
	CCountry& germany = Country("GER");
	CCountry& italy = Country("ITA");
	// The two countries are made allies before the loan is proposed.
	StatusTest::Set(germany.GetTag(), italy.GetTag(), "alliance = yes");
	CUnit* force = nullptr;
	// Picks a unit with a command level from 1 to 4 that stands alone, with neither parent nor
	// children. There is no break, so the last match is used.
	for (CUnit* unit : germany.GetUnits())
		if (unit != nullptr && unit->GetCommandLevel() != 0 && unit->GetCommandLevel() < 5 && !unit->GetId().IsNull() &&
		    unit->GetParent() == nullptr && unit->GetChildren().empty())
			force = unit;
	ASSERT_NE(force, nullptr);
	CSendExpeditionaryForceAction loan(Tag("GER"), Tag("ITA"));
	loan.SetUnit(force);
	ProposeAndAnswer(loan);
	// After the loan the holder is the owner, and the lender is remembered as the expeditionary
	// owner. The unit also moves from one country's list to the other's.
	EXPECT_EQ(force->GetOwner(), Tag("ITA"));
	EXPECT_EQ(force->GetExpeditionaryOwner(), Tag("GER"));
	EXPECT_TRUE(italy.GetUnits().Contains(force));
	EXPECT_FALSE(germany.GetUnits().Contains(force));
	for (const CUnit* child : force->GetChildren())
	{
		EXPECT_EQ(child->GetOwner(), Tag("ITA"));
		EXPECT_EQ(child->GetExpeditionaryOwner(), Tag("GER"));
	}

	// The diplomacy screen offers to take it back while no return is set.
	auto offersReturn = [&] {
		// The options belong to the caller, so the loop runs to the end and deletes each one even
		// after a match has been found.
		CList<CDiplomaticAction*> options;
		germany.GetPossibleDiplomaticActions(options, Tag("ITA"));
		bool found = false;
		for (CDiplomaticAction* option : options)
		{
			// Value 0 with the claim TAKE marks taking a unit back, which sets it apart from an
			// offer to lend one.
			found = found || (option->GetActionType() == CSendExpeditionaryForceAction::GetTypeId() && option->GetValue() == 0 &&
			                  option->GetClaimType() == CSendExpeditionaryForceAction::TAKE);
			DeleteDiplomaticAction(option);
		}
		return found;
	};
	EXPECT_TRUE(offersReturn());
	// Taking it back: due in 10 whole days of EXPEDITION_RETURN_TIME 10.9.
	CountryTest::CDefineScope days(CDefines::GROUP_DIPLOMACY, CDefines::EXPEDITION_RETURN_TIME, 10900);
	CSendExpeditionaryForceAction back(Tag("GER"), Tag("ITA"));
	back.SetValue(0);
	back.SetClaimType(CSendExpeditionaryForceAction::TAKE);
	back.SetUnit(force);
	back.SetType(3);  // as the screen offers it: no diplomat, no answer
	// Read before the command runs, as the starting point from which the return date is measured.
	const CKyvDate now = GetCurrentGameState()->GetCurrentDate();
	Run(back);
	// 10.9 days are cut to 10, and 10 * 24 is 240 hours. Rounding up to 11 would give 264.
	EXPECT_EQ(force->GetExpeditionaryDate().GetHourCount() - now.GetHourCount(), 240);
	EXPECT_EQ(force->GetOwner(), Tag("ITA")) << "it stays until the day comes";
	EXPECT_FALSE(offersReturn()) << "a return is set";
	// Eleven days carry the game past the ten-day date, so the return must have taken place by
	// then.
	m_pGame->PlayDays(11);
	EXPECT_EQ(force->GetOwner(), Tag("GER")) << "home once the day has passed";
	// A null lender marks a unit that is no longer on loan.
	EXPECT_TRUE(force->GetExpeditionaryOwner().IsNull());
}

// A lent force stays its lender's in the officers' count: while a mate of the lender's
// faction holds it, its officers are needed by the lender (whose pool loses them when it is
// destroyed), not by the holder; lent outside a faction it counts for neither.
TEST_F(DiplomaticActionsE2E, ALentForceCountsForItsLendersOfficersWhileAFactionMateHoldsIt)
{
	Score("DiploScore_SendExpeditionaryForce", 100);
	CCountry& germany = Country("GER");
	CCountry& italy = Country("ITA");
	ASSERT_NE(germany.GetFaction(), nullptr);
	StatusTest::Set(germany.GetTag(), italy.GetTag(), "alliance = yes");
	// Alliance and faction are separate: the officers' count depends on the shared faction, so
	// Italy has to join as well.
	italy.JoinFaction(germany.GetFaction());
	CUnit* force = nullptr;
	// The unit must need officers, since with a need of 0 the counts would be the same whoever was
	// charged.
	for (CUnit* unit : germany.GetUnits())
		if (unit != nullptr && unit->IsArmy() && unit->GetParent() == nullptr && unit->GetChildren().empty() &&
		    unit->GetOfficersNeeded() > CFixedPoint())
			force = unit;
	ASSERT_NE(force, nullptr);
	// The stored needs change only through a recount, so both countries are recounted before the
	// loan, after it and after Italy leaves the faction.
	germany.RecountUnits();
	italy.RecountUnits();
	const int germanNeed = germany.GetOfficersNeeded();
	const int italianNeed = italy.GetOfficersNeeded();
	// Brings the need from thousandths to whole officers, the unit of the country totals: a raw
	// 100000 becomes 100.
	const int forceNeed = force->GetOfficersNeeded().GetRaw() / 1000;
	ASSERT_GT(forceNeed, 0);
	CSendExpeditionaryForceAction loan(Tag("GER"), Tag("ITA"));
	loan.SetUnit(force);
	ProposeAndAnswer(loan);
	ASSERT_EQ(force->GetExpeditionaryOwner(), Tag("GER"));
	ASSERT_TRUE(italy.GetUnits().Contains(force));
	germany.RecountUnits();
	italy.RecountUnits();
	EXPECT_EQ(germany.GetOfficersNeeded(), germanNeed) << "the lender still needs the force's officers";
	EXPECT_EQ(italy.GetOfficersNeeded(), italianNeed) << "the holder does not";
	// The count worked out on the spot must agree with the stored one.
	EXPECT_EQ(germany.CountOfficersNeeded(), germanNeed);
	EXPECT_EQ(italy.CountOfficersNeeded(), italianNeed);

	// A null faction takes Italy out, while the loan itself goes on.
	italy.JoinFaction(nullptr);
	germany.RecountUnits();
	italy.RecountUnits();
	// With a German need of 500 and a force needing 100, Germany would drop to 400 while Italy's
	// figure stayed the same.
	EXPECT_EQ(germany.GetOfficersNeeded(), germanNeed - forceNeed) << "held outside the faction";
	EXPECT_EQ(italy.GetOfficersNeeded(), italianNeed);
}

// No score is stubbed here, so the acceptance values come from the sample's own scripts, and
// nothing is proposed.
TEST_F(DiplomaticActionsE2E, TheSampleScriptsScoreEveryKind)
{
	// data/script/ai_country.lua weighs each kind on the recipient's view of the actor: a
	// chance from 0 to 100 at peace, rising with the relation; a trade by what the
	// recipient gets in money against what it gives.
	const auto scores = [&]() {
		return std::vector<int>{CNapAction(Tag("GER"), Tag("FRA")).GetAIAcceptance(),
		                        CMilitaryAccessAction(Tag("GER"), Tag("FRA")).GetAIAcceptance(),
		                        COfferMilitaryAccessAction(Tag("GER"), Tag("FRA")).GetAIAcceptance(),
		                        CLicenceTechnologyAction(Tag("GER"), Tag("FRA")).GetAIAcceptance(),
		                        CDebtAction(Tag("GER"), Tag("FRA")).GetAIAcceptance()};
	};
	// France is the one asked, so its view of Germany is the one to vary, not Germany's view of
	// France.
	CDiplomacyStatus& view = *Tag("FRA").GetCountry()->GetRelation(Tag("GER").GetIndex());
	const CFixedPoint relation = view.GetValue();
	view.SetValue(CFixedPoint(-100));
	const std::vector<int> cold = scores();
	view.SetValue(CFixedPoint(100));
	const std::vector<int> warm = scores();
	// The original relation is put back before the remaining checks, so they do not run on the
	// extreme value.
	view.SetValue(relation);
	for (size_t kind = 0; kind < cold.size(); ++kind)
	{
		// Cold at least 0, warm at most 100 and warm above cold together keep both values within 0
		// to 100.
		EXPECT_GE(cold[kind], 0) << kind;
		EXPECT_LE(warm[kind], 100) << kind;
		EXPECT_GT(warm[kind], cold[kind]) << kind << " is taken more readily by a friend";
	}
	EXPECT_EQ(CSendExpeditionaryForceAction(Tag("GER"), Tag("FRA")).GetAIAcceptance(), 75) << "at peace";
	CTradeAction sale(Tag("GER"), Tag("USA"));
	sale.SetTrading(CFixedPoint(10), CGoodsPool::_METAL_);
	CTradeAction purchase(Tag("GER"), Tag("USA"));
	// A negative amount reverses the trade: Germany buys 10 metal and pays, which the USA should
	// like better by more than 30 points.
	purchase.SetTrading(CFixedPoint(-10), CGoodsPool::_METAL_);
	EXPECT_GT(purchase.GetAIAcceptance(), sale.GetAIAcceptance() + 30) << "GER pays, rather than USA";
	EXPECT_EQ(CTradeAction(Tag("GER"), Tag("GER")).GetAIAcceptance(), 100);
}

namespace
{
// The division orders that a licence from Italy queued: built to the seller's design.
std::vector<CMilitaryConstruction*> LicenceOrders(CCountry& buyer)
{
	const CCountryTag seller = CCountryDataBase::GetInstance().FindTag(CString("ITA"));
	std::vector<CMilitaryConstruction*> orders;
	// Constructions of other kinds give a null military pointer and are passed over. The pointers
	// returned still belong to the buyer.
	for (CConstruction* construction : buyer.GetConstructions())
		if (CMilitaryConstruction* military = construction->GetMilitary())
			if (military->GetBuilderTag() == seller)
				orders.push_back(military);
	return orders;
}

void ClearLicenceOrders(CCountry& buyer)
{
	// Walks over the collected list rather than the buyer's own, which changes with each removal.
	// An order is taken out before it is deleted, so that the buyer never keeps a pointer to freed
	// memory.
	for (CMilitaryConstruction* order : LicenceOrders(buyer))
	{
		buyer.RemoveConstruction(order);
		delete order;
	}
}
}  // namespace

// The same licence is asked for three times: with enough money, without it but with credit in
// wartime, and without either.
TEST_F(DiplomaticActionsE2E, ALicencePaysTheSellerOrRunsUpADebtInWartime)
{
	Score("DiploScore_LicenceTechnology", 100);
	const CSubUnitDefinition* design = GetSubUnitDataBase().FindByKey(CString("infantry_brigade"));
	ASSERT_NE(design, nullptr);
	auto request = [&] {
		CLicenceTechnologyAction action(Tag("GER"), Tag("ITA"));
		action.SetSubunit(design);
		action.SetSerial(3);
		action.SetParallel(2);
		// Raw 2500 is 2.5 for each unit. Three in series times two in parallel makes 6 units, so
		// the whole licence costs 15.
		action.SetMoney(CFixedPoint::FromRaw(2500));
		return action;
	};
	CCountry& germany = Country("GER");
	CCountry& italy = Country("ITA");
	germany.GetPool().Set(CGoodsPool::_MONEY_, CFixedPoint(100));
	italy.GetPool().Set(CGoodsPool::_MONEY_, CFixedPoint(10));
	ProposeAndAnswer(request());
	// The 15 moves from buyer to seller: 100 becomes 85, and 10 becomes 25.
	EXPECT_EQ(germany.GetPool().Get(CGoodsPool::_MONEY_), CFixedPoint(85));
	EXPECT_EQ(italy.GetPool().Get(CGoodsPool::_MONEY_), CFixedPoint(25));
	const std::vector<CMilitaryConstruction*> lines = LicenceOrders(germany);
	ASSERT_EQ(lines.size(), 2u) << "one line for each of the two in parallel";
	for (const CMilitaryConstruction* line : lines)
	{
		EXPECT_EQ(line->GetCountryTag(), Tag("GER"));
		// The serial number becomes the length of a line and the parallel number the count of
		// lines: 2 lines of 3.
		EXPECT_EQ(line->GetSize(), 3);
		EXPECT_EQ(line->GetBuilderTag(), Tag("ITA"));
		ASSERT_EQ(line->GetBrigades().size(), 1u);
		EXPECT_EQ(&line->GetBrigades().front()->GetType(), design);
	}

	// Without the money, at war and with debts allowed: owed, not paid.
	ClearLicenceOrders(germany);
	// 1 is far below the price of 15, so payment is impossible and only a debt can carry the
	// licence.
	germany.GetPool().Set(CGoodsPool::_MONEY_, CFixedPoint(1));
	germany.AccessStanding().SetAtWar(true);
	DiplomaticActionsE2EStatus("GER", "ITA").SetAllowDebts(true);
	const CFixedPoint debt = DiplomaticActionsE2EStatus("GER", "ITA").GetDebt();
	DiplomatBack("GER", "ITA");
	ProposeAndAnswer(request());
	// The full 15 is owed. The 1 in the pool is not used as a part payment.
	EXPECT_EQ(DiplomaticActionsE2EStatus("GER", "ITA").GetDebt(), debt + CFixedPoint(15));
	EXPECT_EQ(germany.GetPool().Get(CGoodsPool::_MONEY_), CFixedPoint(1));
	EXPECT_EQ(LicenceOrders(germany).size(), 2u);

	// Neither money nor debts: the acceptance turns into a refusal; nothing is built.
	ClearLicenceOrders(germany);
	// Debts stay allowed from the step before, so peace alone is what closes the way to credit.
	germany.AccessStanding().SetAtWar(false);
	DiplomatBack("GER", "ITA");
	// The request still counts as answered, although the score of 100 would accept it, so only the
	// empty order list and the untouched money show the refusal.
	ProposeAndAnswer(request());
	EXPECT_TRUE(LicenceOrders(germany).empty());
	EXPECT_EQ(germany.GetPool().Get(CGoodsPool::_MONEY_), CFixedPoint(1));
}
