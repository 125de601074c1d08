// The guarantee, non-aggression pact, military access, embargo, trade, debt, licence
// and expeditionary-force actions on a small world: for each, the states that decide
// whether the player may choose it and the first reason its tooltip gives; the pact's
// force-balance stages; what each does when carried out; and the text of a goods list.
#include "actiontesthelpers.h"
#include "../country/countrytesthelpers.h"
#include "../map/areatesthelpers.h"

#include "commands/productioncommands.h"
#include "core/id.h"
#include "country/country.h"
#include "diplomaticactions/debtaction.h"
#include "diplomacy/diplomacy.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomaticactions/diplomaticactioncommand.h"
#include "diplomaticactions/embargoaction.h"
#include "diplomaticactions/expeditionaction.h"
#include "diplomaticactions/guaranteeaction.h"
#include "diplomaticactions/licencetechnologyaction.h"
#include "diplomaticactions/militaryaccessaction.h"
#include "diplomaticactions/napaction.h"
#include "diplomacy/relation.h"
#include "diplomaticactions/tradeaction.h"
#include "diplomacy/traderoute.h"
#include "defs/goodspool.h"
#include "files/keywords.h"
#include "gamestate/currentgamestate.h"
#include "statustesthelpers.h"
#include "technology/subunitdefinitions.h"
#include "text/textdatabase.h"
#include "units/subunit.h"
#include "units/unit.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace AreaTest;
using namespace ActionTest;

namespace
{
// Every tooltip key answers itself; a few show their arguments.
const char* const KEYS[] = {
	"ACT_NO_SELF", "ENROUTE", "WEWAR", "SUBJECT", "ISATWAR", "GUARANTDESC", "HASGUARANT", "THEYGUARANT",
	"DIP_TO_NEUTR", "DIP_TO_NEUTR_THREAT", "NAPEDESC", "CANCELNAPDESC", "CANCELNAP_TOO_SOON_DESC", "MILACCDESC",
	"CANCELMILACCDESC", "CANCELMILACCDESC_NOPES_TROOPS", "OFFERMILACCDESC", "REVOKEMILACCTITLE", "EMBARGODESC",
	"CANCELEMBARGODESC", "TRADEDESC", "TRADENO_PORTS", "CANCELTRADEDESC", "CDIP_EMBARGO", "ALLOWDEBTDESC",
	"REVOKEDEBTDESC", "BUYLICENCEDESC", "SELLLICENCEDESC", "SENDEXPEDDESC", "RESENDEXPEDDESC", "RETRIEVEEXPEDDESC",
	"AND", "TRADE_NOTHING"};

// Builds the semicolon table that CreateTextDatabase reads: a header line, then a key and its
// English text. A key that answers itself lets a test compare a tooltip with the key's name. The
// two rows with $ arguments show which cost or percentage was filled in, as in "DIP_NO_INFL 10.00"
// or "LOW 150 120".
std::string Texts()
{
	std::string text = "#CODE;ENGLISH\n";
	for (const char* key : KEYS)
		text += std::string(key) + ";" + key + "\n";
	text += "DIP_NO_INFL;DIP_NO_INFL $INF$\n";
	text += "CANCELNAP_TOO_LOW_BALANCE;LOW $LIMIT_PERC$ $CURR_PERC$\n";
	text += "MONEY_NAME;money\nMETAL_NAME;metal\n";
	return text;
}

// Fixed-point values count in thousandths, so Raw(9999) is 9.999, just under a cost of 10, and
// Raw(40001) is 40.001, just over a limit of 40.
CFixedPoint Raw(int raw)
{
	return CFixedPoint::FromRaw(raw);
}

// Reaches the value through the country's relative call: from 50 held, a target of 9.999 adds
// -40.001. The caller need not know what the country held before.
void SetInfluence(char letter, const CFixedPoint& value)
{
	CCountry& country = CountryOf(letter);
	country.AddDiploInfluence(value - country.GetDiplomaticInfluence());
}

// GER holds 1 and 2, ENG 3 and 4 (2 borders 3), FRA 5 and 6.
class DiplomaticActionsMore : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// The tests read several of these numbers back from the tooltips: debt costs 10 to allow
		// and 20 to revoke, a pact costs 5 to leave, and the force balances 1.5, 1 and 0.5 come
		// back as 150, 100 and 50 percent.
		SetDiplomacyDefines({
			{CDefines::GUARANTEE_INFLUENCE_COST, "10"}, {CDefines::GUARANTEE_NEUTRALITY_LIMIT, "40"},
			{CDefines::REVOKE_GUARANTEE_INFLUENCE_COST, "5"}, {CDefines::REVOKE_GUARANTEE_RELATION_CHANGE, "-10"},
			{CDefines::MILACCESS_INFLUENCE_COST, "10"}, {CDefines::MILACC_ACCEPT_RELATION_CHANGE, "10"},
			{CDefines::MILACC_DECLINE_RELATION_CHANGE, "-10"}, {CDefines::MILACC_CANCEL_RELATION_CHANGE, "-5"},
			{CDefines::NAP_JOIN_INFLUENCE_COST, "10"}, {CDefines::LEAVE_NAP_INFLUENCE_COST, "5"},
			{CDefines::NAP_RELATION_CHANGE, "10"}, {CDefines::NAP_REJECT_RELATION_CHANGE, "-10"},
			{CDefines::LEAVE_NAP_RELATION_CHANGE, "-20"}, {CDefines::NAP_UNBREAKABLE_MONTHS, "12"},
			{CDefines::NAP_FORCE_BALANCE_RULE_MONTHS, "6"}, {CDefines::NAP_BREAK_FORCE_BALANCE_1, "1.5"},
			{CDefines::NAP_BREAK_FORCE_BALANCE_2, "1"}, {CDefines::NAP_BREAK_FORCE_BALANCE_3, "0.5"},
			{CDefines::NAP_EXPIRY_MONTHS, "24"}, {CDefines::EMBARGO_INFLUENCE_COST, "10"},
			{CDefines::EMBARGO_NETRALITY, "40"}, {CDefines::EMBARGO_RELATION_CHANGE, "-10"},
			{CDefines::TRADE_INFLUENCE_COST, "10"}, {CDefines::TRADE_CANCEL_INFLUENCE_COST, "5"},
			{CDefines::TRADE_RELATION_CHANGES, "2"}, {CDefines::TRADE_CANCEL_RELATION_COST, "10"},
			{CDefines::ALLOW_DEBT_INFLUENCE_COST, "10"}, {CDefines::REVOKE_DEBT_INFLUENCE_COST, "20"},
			{CDefines::YEARS_TO_REPAY_DEBT, "5"}, {CDefines::EXPEDITION_INFLUENCE_COST, "10"},
			{CDefines::EXPEDITION_RETURN_TIME, "10.9"}, {CDefines::LICENCE_INFLUENCE_COST, "10"},
		});
		CreateTextDatabase(CString(Texts().c_str()), LANGUAGE_ENGLISH);
		// Units are found by their ids.
		InitIdRegistry(0, 1);
		// Letter n of the string is the owner of province n.
		m_World.Control("GGEEFF");
		CAreaWorld::Build();
		CountryOf('G').SetCapitals(1);
		CountryOf('E').SetCapitals(3);
		CountryOf('F').SetCapitals(5);
		m_Environment.m_Date = CKyvDate("1938.6.1.0");
		// Has to be read before the first Reset, which writes it back into the three countries,
		// and before a test hands out a faction of its own.
		m_NoFaction = CountryOf('G').GetFaction();
		Reset();
	}
	void TearDown() override
	{
		// Units go first, while the provinces they stand in can still be looked up by id.
		DeleteUnits();
		for (char letter : {'G', 'E', 'F'})
			CountryOf(letter).SetFaction(m_NoFaction);
		CDefines::DestroyInstance();
		// An empty database takes the place of the test's texts, so keys that answer themselves do
		// not reach later tests.
		SetTextDatabase(new CTextDatabase());
	}

	// Frees the units of the three countries. Reset runs it before each case and TearDown runs it
	// once more, so a unit made by AddUnit needs no delete in the test itself.
	static void DeleteUnits()
	{
		for (char letter : {'G', 'E', 'F'})
		{
			for (CUnit* unit : CountryOf(letter).GetUnits())
			{
				// RemoveUnit, not the list's Remove: the province also sorts its units into
				// combat and other units, which must not keep a deleted one.
				if (CProvince* at = CProvince::FindById(unit->GetLocation()))
					at->RemoveUnit(unit, false);
				delete unit;
			}
			// Emptied after the walk, because taking entries out inside the loop would change the
			// list being walked.
			CountryOf(letter).GetUnits().RemoveAll();
		}
	}
	// Every case starts from two countries at peace with nothing between them, 50
	// influence each, neutrality 10, no units.
	void Reset()
	{
		DeleteUnits();
		// Undoes a case that handed a province to another controller, as the military access test
		// does with province 1.
		for (int id = 1; id <= 6; ++id)
			m_World.Province(id).SetController(m_World.Province(id).GetOwner());
		// A status is kept for each direction, so three countries give six of them to clear.
		for (char a : {'G', 'E', 'F'})
			for (char b : {'G', 'E', 'F'})
				if (a != b)
					Status(a, b).ClearAll();
		for (char letter : {'G', 'E', 'F'})
		{
			CCountry& country = CountryOf(letter);
			// 50 covers the dearest influence cost set above, 20, and neutrality 10 lies under the
			// limits of 40, so a refusal comes from what the case itself sets up.
			SetInfluence(letter, CFixedPoint(50));
			country.SetNeutrality(CFixedPoint(10));
			country.SetHighestThreat(CCountryTag());
			country.AccessStanding().SetHasOverlord(false);
			country.AccessStanding().SetOverlord(CCountryTag());
			country.SetGovernmentInExile(false);
			country.SetFaction(m_NoFaction);
			country.AccessModifierState().GetRules().SetValue(CRule::RULE_ALLIANCE_GUARANTEE, false);
		}
		if (CDiplomacy* diplomacy = CDiplomacy::GetActive())
			diplomacy->Clear();
	}
	static CDiplomacyStatus& Status(char from, char to) { return *CountryOf(from).GetRelation(TagOf(to).GetIndex()); }
	// Sets the flag in one direction. A relation with two sides takes two calls: a guarantee given
	// by GER is "guaranteeing" from G to E and "guarantee" from E to G.
	static void Set(char from, char to, const char* key) { StatusTest::Set(TagOf(from), TagOf(to), std::string(key) + " = yes"); }
	// A pact from the date; second: the first country is the pact's second party.
	static CNap* Pact(const CKyvDate& start, bool second, const CFixedPoint& balance)
	{
		// The balance is stored from the first party's side. With second set, GER is the other
		// party and reads the reciprocal: 0.5 stored counts as 2 for it.
		CNap* nap = StatusTest::Make<CNap>(TagOf(second ? 'E' : 'G'), TagOf(second ? 'G' : 'E'), start);
		nap->SetBalance(balance);
		return nap;
	}
	// Both countries get the same faction pointer; the next Reset puts m_NoFaction back.
	void SameFaction()
	{
		CFaction* faction = m_Environment.AddFaction({TagOf('G'), TagOf('E')});
		CountryOf('G').SetFaction(faction);
		CountryOf('E').SetFaction(faction);
	}
	void Enroute() { CountryOf('G').SendDiplomat(TagOf('E').GetIndex(), m_Environment.m_Date); }
	// The country keeps the raw pointer and DeleteUnits frees it, so a test must not delete it. No
	// id is given here: a test whose action looks the unit up has to assign one itself.
	static CUnit* AddUnit(char owner, int province, const char* level = "division")
	{
		CUnit* unit = new CUnit(GetOrAddKeywordId(CString(level)));
		unit->SetLocation(province);
		CountryOf(owner).AddUnit(unit);
		return unit;
	}

	struct SCase
	{
		const char* m_Name;
		// Null leaves the reset state as it is.
		std::function<void()> m_State;
		bool m_Selectable;
		const char* m_Tooltip;
	};
	// Each case from the reset state: whether the action is selectable and its tooltip.
	void CheckCases(const std::function<std::unique_ptr<CDiplomaticAction>(const SCase&)>& make,
	                const std::vector<SCase>& cases)
	{
		// The order matters: Reset wipes the previous case, the state function sets up this one,
		// and then the action is made and questioned. The factory receives the case so that it can
		// choose the countries by its name, as the guarantee test does for "self".
		for (const SCase& c : cases)
		{
			SCOPED_TRACE(c.m_Name);
			Reset();
			if (c.m_State)
				c.m_State();
			const std::unique_ptr<CDiplomaticAction> action = make(c);
			EXPECT_EQ(action->IsSelectable(), c.m_Selectable);
			// The whole text is compared, arguments included. A refused action that shows its
			// plain description is one that gives no reason.
			EXPECT_EQ(action->GetTooltip().GetStdString(), c.m_Tooltip);
		}
	}

	CountryTest::CTestEnvironment m_Environment;
	// The pairs are borders. Provinces 5 and 6 touch nothing but each other, so FRA has no border
	// with GER or ENG; the balance test uses this for a pact without a front.
	CAreaWorld m_World{6, {{1, 2}, {2, 3}, {3, 4}, {5, 6}}};
	CRecordedMessages m_Messages;
	CFaction* m_NoFaction = nullptr;
};

// In the tests below value 1 enters into something and value 0 ends it or turns it round, such as
// a licence sale instead of a request. The result is returned as the base class, so that
// CheckCases can serve different action types.
template <class T>
std::unique_ptr<CDiplomaticAction> DiplomaticActionsMoreMake(int value, char actor = 'G', char recipient = 'E')
{
	auto action = std::make_unique<T>(TagOf(actor), TagOf(recipient));
	action->SetValue(value);
	return action;
}
}  // namespace

TEST_F(DiplomaticActionsMore, GuaranteeStates)
{
	auto make = [](const SCase& c) { return DiplomaticActionsMoreMake<CGuaranteeAction>(1, 'G', std::string(c.m_Name) == "self" ? 'G' : 'E'); };
	// The first reason wins: war together with a diplomat under way gives "ENROUTE", war alone
	// "WEWAR". Both limits are inclusive: influence 10 pays a cost of 10 and 9.999 does not,
	// neutrality 40 passes and 40.001 fails.
	CheckCases(make, {
		{"nothing between them", nullptr, true, "GUARANTDESC"},
		{"influence just below the cost", [] { SetInfluence('G', Raw(9999)); }, false, "DIP_NO_INFL 10.00"},
		{"influence exactly the cost", [] { SetInfluence('G', CFixedPoint(10)); }, true, "GUARANTDESC"},
		{"neutrality at the limit", [] { CountryOf('G').SetNeutrality(CFixedPoint(40)); }, true, "GUARANTDESC"},
		{"neutrality 0.001 above", [] { CountryOf('G').SetNeutrality(Raw(40001)); }, false, "DIP_TO_NEUTR"},
		{"the actor guarantees", [] { Set('G', 'E', "guaranteeing"); Set('E', 'G', "guarantee"); }, false, "HASGUARANT"},
		{"the recipient guarantees", [] { Set('G', 'E', "guarantee"); Set('E', 'G', "guaranteeing"); }, false, "THEYGUARANT"},
		{"at war", [] { CAreaWorld::Relate('G', 'E', "war"); }, false, "WEWAR"},
		{"a diplomat under way comes first", [this] { CAreaWorld::Relate('G', 'E', "war"); Enroute(); }, false, "ENROUTE"},
		{"self", nullptr, false, "GUARANTDESC"},
	});
	// Validity is asked apart from selection. "guarantee" in GER's status means that ENG is the
	// one guaranteeing, and this flag is enough to make GER's action invalid.
	Reset();
	Set('G', 'E', "guarantee");
	EXPECT_FALSE(CGuaranteeAction(TagOf('G'), TagOf('E')).IsValid()) << "a guarantee the other way";
}

TEST_F(DiplomaticActionsMore, MilitaryAccessStates)
{
	// A factory of factories: request(1) asks for access and request(0) gives it up. The value is
	// captured by copy because the inner lambda outlives the call that makes it.
	auto request = [](int value) { return [value](const SCase&) { return DiplomaticActionsMoreMake<CMilitaryAccessAction>(value); }; };
	CheckCases(request(1), {
		{"nothing between them", nullptr, true, "MILACCDESC"},
		{"one faction", [this] { SameFaction(); }, false, "MILACCDESC"},
		{"influence exactly the cost", [] { SetInfluence('G', CFixedPoint(10)); }, true, "MILACCDESC"},
		{"influence below the cost", [] { SetInfluence('G', Raw(9999)); }, false, "DIP_NO_INFL 10.00"},
		{"at war", [] { CAreaWorld::Relate('G', 'E', "war"); }, false, "ISATWAR"},
		{"access held already", [] { Set('G', 'E', "military_access"); }, false, "MILACCDESC"},
	});
	// Ownership of the province decides, not control: a division in ENG's province 3 blocks the
	// cancellation, while one in GER's own province 1 under ENG's control does not.
	CheckCases(request(0), {
		{"no access to give up", nullptr, false, "MILACCDESC"},
		{"access, no troops", [] { Set('G', 'E', "military_access"); }, true, "CANCELMILACCDESC"},
		{"troops in a province the recipient owns",
		 [] { Set('G', 'E', "military_access"); AddUnit('G', 3); }, false, "CANCELMILACCDESC_NOPES_TROOPS"},
		{"troops where the recipient only controls",
		 [this] { Set('G', 'E', "military_access"); m_World.Province(1).SetController(TagOf('E')); AddUnit('G', 1); },
		 true, "CANCELMILACCDESC"},
	});
	// An offer turns the roles round: the flag is read from ENG toward GER, since ENG would be the
	// holder of the access. A common faction blocks the request above but not the offer.
	auto offer = [](int value) { return [value](const SCase&) { return DiplomaticActionsMoreMake<COfferMilitaryAccessAction>(value); }; };
	CheckCases(offer(1), {
		{"an offer", nullptr, true, "OFFERMILACCDESC"},
		{"one faction offers too", [this] { SameFaction(); }, true, "OFFERMILACCDESC"},
		{"they hold access already", [] { Set('E', 'G', "military_access"); }, false, "OFFERMILACCDESC"},
		{"influence below the cost", [] { SetInfluence('G', Raw(9999)); }, false, "DIP_NO_INFL 10.00"},
	});
	// The tooltip is the same with or without access to revoke; the difference shows in the
	// selection.
	CheckCases(offer(0), {
		{"a revoke", [] { Set('E', 'G', "military_access"); }, true, "REVOKEMILACCTITLE"},
		{"nothing to revoke", nullptr, false, "REVOKEMILACCTITLE"},
	});
}

TEST_F(DiplomaticActionsMore, DebtStates)
{
	auto debt = [](int value) { return [value](const SCase&) { return DiplomaticActionsMoreMake<CDebtAction>(value); }; };
	// Selection needs the dearer of the two debt costs, while the tooltip compares with the cost
	// of allowing. With costs of 10 and 20, an influence of 15 is refused but still shows
	// "ALLOWDEBTDESC", and 9.999 shows "DIP_NO_INFL 10".
	CheckCases(debt(1), {
		{"an offer", [] { SetInfluence('G', CFixedPoint(20)); }, true, "ALLOWDEBTDESC"},
		{"enough for its own cost, not for the larger", [] { SetInfluence('G', CFixedPoint(15)); }, false, "ALLOWDEBTDESC"},
		{"the actor is a subject", [] { CAreaWorld::MakeVassal('G', 'F'); }, false, "ALLOWDEBTDESC"},
		{"the recipient is the actor's subject", [] { CAreaWorld::MakeVassal('E', 'G'); }, true, "ALLOWDEBTDESC"},
		{"the recipient is another's subject", [] { CAreaWorld::MakeVassal('E', 'F'); }, false, "ALLOWDEBTDESC"},
		{"in exile", [] { CountryOf('E').SetGovernmentInExile(true); }, false, "ALLOWDEBTDESC"},
		{"allowed already", [] { Set('G', 'E', "allow_debts"); }, false, "ALLOWDEBTDESC"},
		{"at war", [] { CAreaWorld::Relate('G', 'E', "war"); }, false, "WEWAR"},
		{"influence below the cost", [] { SetInfluence('G', Raw(9999)); }, false, "DIP_NO_INFL 10"},
	});
	// A revoke looks at ENG's flag toward GER. GER's flag toward ENG, which stops a second offer
	// above, leaves nothing to revoke.
	CheckCases(debt(0), {
		{"a revoke", [] { Set('E', 'G', "allow_debts"); }, true, "REVOKEDEBTDESC"},
		{"nothing to revoke", [] { Set('G', 'E', "allow_debts"); }, false, "REVOKEDEBTDESC"},
		{"influence below the revoke's cost", [] { Set('E', 'G', "allow_debts"); SetInfluence('G', CFixedPoint(15)); },
		 false, "DIP_NO_INFL 20"},
	});
}

TEST_F(DiplomaticActionsMore, NapStates)
{
	auto nap = [](int value) { return [value](const SCase&) { return DiplomaticActionsMoreMake<CNapAction>(value); }; };
	// War is named before the subject status: a subject at war reads "WEWAR", a subject at peace
	// "SUBJECT". An alliance, or a recipient that is another's subject, refuses without a reason.
	CheckCases(nap(1), {
		{"a proposal", nullptr, true, "NAPEDESC"},
		{"allied", [] { CAreaWorld::Relate('G', 'E', "alliance"); }, false, "NAPEDESC"},
		{"the actor is a subject", [] { CAreaWorld::MakeVassal('G', 'F'); }, false, "SUBJECT"},
		{"a subject at war hears of the war", [] { CAreaWorld::MakeVassal('G', 'F'); CAreaWorld::Relate('G', 'E', "war"); },
		 false, "WEWAR"},
		{"the recipient is another's subject", [] { CAreaWorld::MakeVassal('E', 'F'); }, false, "NAPEDESC"},
		{"influence below the cost", [] { SetInfluence('G', Raw(9999)); }, false, "DIP_NO_INFL 10"},
		{"a diplomat under way", [this] { Enroute(); }, false, "ENROUTE"},
	});
	// Both pacts start today and so lie inside the 12 unbreakable months. Missing influence is
	// named first: with 4 against a cost of 5, the second case says nothing of the pact's age.
	CheckCases(nap(0), {
		{"a pact of today", [this] { Pact(m_Environment.m_Date, false, CFixedPoint(2)); },
		 false, "CANCELNAP_TOO_SOON_DESC"},
		{"no influence to leave",
		 [this] { Pact(m_Environment.m_Date, false, CFixedPoint(2)); SetInfluence('G', CFixedPoint(4)); },
		 false, "DIP_NO_INFL 5"},
	});
}

TEST_F(DiplomaticActionsMore, NapForceBalanceStages)
{
	// The pact began on 1936.1.1: unbreakable for 12 months, then three stages of 6.
	struct SStage
	{
		const char* m_Date;
		int m_Balance;  // raw, as stored
		bool m_Second;  // the actor is the pact's second party
		int m_Rule;     // NAP_FORCE_BALANCE_RULE_MONTHS
		bool m_Breakable;
		const char* m_Tooltip;
	};
	// The pact is closed until 1937.1.1. Then the actor's balance must reach 1.5 until 1937.7.1, 1
	// until 1938.1.1 and 0.5 until 1938.7.1, after which even 0.1 will do. A stored 1200 is 1.2:
	// too low in the first stage, hence "LOW 150 120", and enough in the second. Reaching the
	// limit exactly passes, as 1500 shows.
	const SStage stages[] = {
		{"1936.12.31.23", 5000, false, 6, false, "CANCELNAP_TOO_SOON_DESC"},
		{"1937.1.1.0", 1200, false, 6, false, "LOW 150 120"},
		{"1937.1.1.0", 1500, false, 6, true, "CANCELNAPDESC"},
		{"1937.7.1.0", 1200, false, 6, true, "CANCELNAPDESC"},
		{"1937.7.1.0", 800, false, 6, false, "LOW 100 80"},
		{"1938.1.1.0", 400, false, 6, false, "LOW 50 40"},
		{"1938.7.1.0", 100, false, 6, true, "CANCELNAPDESC"},
		// The actor as second party: the reciprocal of the stored balance, -0.001 for 0.
		{"1937.1.1.0", 500, true, 6, true, "CANCELNAPDESC"},
		{"1937.1.1.0", 1000, true, 6, false, "LOW 150 100"},
		{"1938.1.1.0", 0, true, 6, false, "LOW 50 -0.1"},
		// With no stage months, only the unbreakable months count.
		{"1937.1.1.0", 0, true, 0, true, "CANCELNAPDESC"},
		{"1937.1.1.0", 100, false, 0, true, "CANCELNAPDESC"},
		{"1936.12.1.0", 5000, false, 0, false, "CANCELNAP_TOO_SOON_DESC"},
	};
	for (const SStage& s : stages)
	{
		SCOPED_TRACE(std::string(s.m_Date) + " balance " + std::to_string(s.m_Balance) + " rule " + std::to_string(s.m_Rule));
		// The define is given in thousandths like the other raw values, so 6 months become 6000.
		CountryTest::CDefineScope rule(CDefines::GROUP_DIPLOMACY, CDefines::NAP_FORCE_BALANCE_RULE_MONTHS, s.m_Rule * 1000);
		// Reset clears statuses and diplomacy, so the pact has to be made after it. The action
		// below runs from GER to ENG in each row; m_Second changes the order of the parties in the
		// pact alone.
		Reset();
		m_Environment.m_Date = CKyvDate(s.m_Date);
		Pact(CKyvDate("1936.1.1.0"), s.m_Second, Raw(s.m_Balance));
		// Filled in a lambda because SetValue needs a non-const action, while the checks below run
		// on a const one.
		const CNapAction cancel = [] {
			CNapAction action(TagOf('G'), TagOf('E'));
			action.SetValue(0);
			return action;
		}();
		EXPECT_EQ(cancel.IsSelectable(), s.m_Breakable);
		// The country's own answer must agree with the action's at each stage, or the screen and
		// the rule would part.
		EXPECT_EQ(CountryOf('G').CanBreakNAPWith(TagOf('E')), s.m_Breakable);
		EXPECT_EQ(cancel.GetTooltip().GetStdString(), s.m_Tooltip);
	}
}

TEST_F(DiplomaticActionsMore, EmbargoStates)
{
	auto embargo = [](int value) { return [value](const SCase&) { return DiplomaticActionsMoreMake<CEmbargoAction>(value); }; };
	// Too much neutrality answers with a different key here than in the guarantee. One faction, an
	// alliance and a subject of the actor's own refuse with the plain description.
	CheckCases(embargo(1), {
		{"an embargo", nullptr, true, "EMBARGODESC"},
		{"one faction", [this] { SameFaction(); }, false, "EMBARGODESC"},
		{"free neutrality at the limit", [] { CountryOf('G').SetNeutrality(CFixedPoint(40)); }, true, "EMBARGODESC"},
		{"free neutrality above", [] { CountryOf('G').SetNeutrality(Raw(40001)); }, false, "DIP_TO_NEUTR_THREAT"},
		{"the recipient is the actor's subject", [] { CAreaWorld::MakeVassal('E', 'G'); }, false, "EMBARGODESC"},
		{"influence below the cost", [] { SetInfluence('G', Raw(9999)); }, false, "DIP_NO_INFL 10"},
		{"allied", [] { CAreaWorld::Relate('G', 'E', "alliance"); }, false, "EMBARGODESC"},
	});
	// An embargo is a pair of flags: "embargo" on the side that imposes it, "embargoed" on the
	// other. Lifting needs "embargo" in GER's status toward ENG, so GER cannot end what ENG
	// imposed.
	CheckCases(embargo(0), {
		{"lifting one's own", [] { Set('G', 'E', "embargo"); Set('E', 'G', "embargoed"); }, true, "CANCELEMBARGODESC"},
		{"lifting theirs", [] { Set('G', 'E', "embargoed"); Set('E', 'G', "embargo"); }, false, "CANCELEMBARGODESC"},
	});
	Reset();
	CAreaWorld::MakeVassal('E', 'F');
	EXPECT_FALSE(CEmbargoAction(TagOf('G'), TagOf('E')).IsValid()) << "another's subject";
	Reset();
	EXPECT_FALSE(DiplomaticActionsMoreMake<CEmbargoAction>(0)->IsValid()) << "lifting an embargo that does not exist";
}

TEST_F(DiplomaticActionsMore, TradeStates)
{
	auto trade = [](int value) { return [value](const SCase&) { return DiplomaticActionsMoreMake<CTradeAction>(value); }; };
	// Provinces 2 and 3 touch, so the ports reason does not come up. An embargo imposed by ENG is
	// named, whereas an alliance refuses with the plain description.
	CheckCases(trade(1), {
		{"neighbours need no convoy", nullptr, true, "TRADEDESC"},
		{"an embargo of the recipient", [] { Set('E', 'G', "embargo"); Set('G', 'E', "embargoed"); }, false, "CDIP_EMBARGO"},
		{"allied: refused without a word", [] { CAreaWorld::Relate('G', 'E', "alliance"); }, false, "TRADEDESC"},
		{"influence below the cost", [] { SetInfluence('G', Raw(9999)); }, false, "DIP_NO_INFL 10"},
	});
	// For a cancellation the tooltip and the selection part ways: with a diplomat under way, or
	// with 1 influence against a cost of 5, the reason is shown and the action can be chosen all
	// the same.
	CheckCases(trade(0), {
		{"a cancellation while a diplomat is under way", [this] { Enroute(); }, true, "ENROUTE"},
		{"a cancellation", [] { SetInfluence('G', CFixedPoint(1)); }, true, "DIP_NO_INFL 5"},
	});
	Reset();
	// The route belongs to the action and can be filled after construction. Money of -5 on one
	// side is enough to spoil it, while the same pair of countries with an untouched route is
	// valid.
	CTradeAction negative(TagOf('G'), TagOf('E'));
	negative.GetRoute().GetTradeTo().Set(CGoodsPool::_MONEY_, CFixedPoint(-5));
	EXPECT_FALSE(negative.IsValid()) << "a negative amount";
	EXPECT_TRUE(CTradeAction(TagOf('G'), TagOf('E')).IsValid());
}

TEST_F(DiplomaticActionsMore, LicenceStates)
{
	auto licence = [](int value) { return [value](const SCase&) { return DiplomaticActionsMoreMake<CLicenceTechnologyAction>(value); }; };
	CheckCases(licence(1), {
		{"a request", nullptr, true, "BUYLICENCEDESC"},
		{"at war, without a word", [] { CAreaWorld::Relate('G', 'E', "war"); }, false, "BUYLICENCEDESC"},
		{"influence below the cost", [] { SetInfluence('G', Raw(9999)); }, false, "DIP_NO_INFL 10"},
	});
	// At zero influence the sale can still be chosen, whereas the request above is refused at
	// 9.999.
	CheckCases(licence(0), {{"a sale costs nothing", [] { SetInfluence('G', CFixedPoint()); }, true, "SELLLICENCEDESC"}});
	// The fields come from other machines: each must lie in its range.
	const CSubUnitDefinition* design = &GetSubUnitDataBase().GetDefinitionByIndex(0);
	struct SFields
	{
		bool m_Design;
		int m_Serial;
		int m_Parallel;
		int m_Money;  // raw
		bool m_Valid;
	};
	// The first row is the base, and the next four change one field each: no design, serial 100,
	// parallel -1, money -0.001. Zero is allowed in the three number fields. In the last row
	// 2000000000 still fits an int and means 2,000,000 money, so the refusal does not come from a
	// wrapped input.
	const SFields fields[] = {{true, 3, 2, 2500, true},     {false, 3, 2, 2500, false}, {true, 100, 2, 2500, false},
	                          {true, 3, -1, 2500, false},   {true, 3, 2, -1, false},    {true, 0, 0, 0, true},
	                          {true, 99, 99, 2000000000, false}};
	for (const SFields& f : fields)
	{
		CLicenceTechnologyAction action(TagOf('G'), TagOf('E'));
		action.SetSubunit(f.m_Design ? design : nullptr);
		action.SetSerial(f.m_Serial);
		action.SetParallel(f.m_Parallel);
		action.SetMoney(Raw(f.m_Money));
		EXPECT_EQ(action.IsValid(), f.m_Valid && design->IsValid())
			<< f.m_Serial << " x " << f.m_Parallel << " at " << f.m_Money;
	}
}

TEST_F(DiplomaticActionsMore, ExpeditionStates)
{
	// The claim type separates the two meanings of value 0: with SEND a borrowed unit goes back to
	// its owner, with TAKE an own unit is fetched home. Value 1 with SEND lends a unit out.
	auto expedition = [](int value, int claim) {
		return [value, claim](const SCase&) {
			auto action = DiplomaticActionsMoreMake<CSendExpeditionaryForceAction>(value);
			action->SetClaimType(claim);
			return action;
		};
	};
	CheckCases(expedition(1, CSendExpeditionaryForceAction::SEND), {
		{"a unit to be chosen", nullptr, true, "SENDEXPEDDESC"},
		{"influence below the cost", [] { SetInfluence('G', Raw(9999)); }, false, "DIP_NO_INFL 10"},
	});
	// A diplomat under way stops the return, yet the tooltip keeps the plain description and does
	// not name him.
	CheckCases(expedition(0, CSendExpeditionaryForceAction::SEND),
	           {{"a return while a diplomat is under way", [this] { Enroute(); }, false, "RESENDEXPEDDESC"}});
	CheckCases(expedition(0, CSendExpeditionaryForceAction::TAKE), {{"taking back", nullptr, true, "RETRIEVEEXPEDDESC"}});

	// Whose unit may go which way.
	struct SOwner
	{
		const char* m_Name;
		int m_Value;
		int m_Claim;
		// The country that holds the unit now; m_LentBy is the one it is on loan from.
		char m_Owner;
		char m_LentBy;  // '.' for none
		const char* m_Level;
		bool m_Valid;
	};
	// Lending needs a unit of GER's own that is not a theatre. Taking back needs one held by ENG
	// and lent by GER, sending back one held by GER and lent by ENG; a unit on loan from FRA
	// cannot be handed to ENG.
	const SOwner owners[] = {
		{"lending an own division", 1, CSendExpeditionaryForceAction::SEND, 'G', '.', "division", true},
		{"lending a theatre", 1, CSendExpeditionaryForceAction::SEND, 'G', '.', "theatre", false},
		{"lending the recipient's unit", 1, CSendExpeditionaryForceAction::SEND, 'E', '.', "division", false},
		{"lending a third country's unit", 1, CSendExpeditionaryForceAction::SEND, 'F', '.', "division", false},
		{"taking back the own unit lent", 0, CSendExpeditionaryForceAction::TAKE, 'E', 'G', "division", true},
		{"taking the recipient's own unit", 0, CSendExpeditionaryForceAction::TAKE, 'E', '.', "division", false},
		{"sending back the recipient's unit", 0, CSendExpeditionaryForceAction::SEND, 'G', 'E', "division", true},
		{"sending back a third country's unit", 0, CSendExpeditionaryForceAction::SEND, 'G', 'F', "division", false},
	};
	for (const SOwner& o : owners)
	{
		SCOPED_TRACE(o.m_Name);
		Reset();
		CUnit* unit = AddUnit(o.m_Owner, 1, o.m_Level);
		// The unit is looked up by id, so the id has to exist before SetUnit is called.
		unit->AssignNewId();
		if (o.m_LentBy != '.')
			unit->SetExpeditionaryOwner(TagOf(o.m_LentBy));
		CSendExpeditionaryForceAction action(TagOf('G'), TagOf('E'));
		action.SetValue(o.m_Value);
		action.SetClaimType(o.m_Claim);
		action.SetUnit(unit);
		EXPECT_EQ(action.IsValid(), o.m_Valid);
	}
	// Reset leaves GER and ENG with the same m_NoFaction, under which the loan in the table is
	// valid. ENG therefore gets a faction of its own here, and the loan then hangs on the
	// alliance.
	Reset();
	m_Environment.AddFaction({TagOf('F')});
	CountryOf('E').SetFaction(m_Environment.AddFaction({TagOf('E')}));
	CUnit* unit = AddUnit('G', 1);
	unit->AssignNewId();
	CSendExpeditionaryForceAction loan(TagOf('G'), TagOf('E'));
	loan.SetUnit(unit);
	EXPECT_FALSE(loan.IsValid()) << "other factions and no alliance";
	// The same action object is asked again: IsValid follows the present relation, not one kept
	// from construction.
	CAreaWorld::Relate('G', 'E', "alliance");
	EXPECT_TRUE(loan.IsValid()) << "allies";
}

TEST(GoodsText, AmountsNamesAndTheLastSeparator)
{
	// No fixture stands behind this test, so it makes its own text database and replaces it at the
	// end.
	CreateTextDatabase(CString(Texts().c_str()), LANGUAGE_ENGLISH);
	// The names are looked up rather than written out, so the expected strings hold whatever text
	// a category resolves to; Texts has no row for supplies, for one.
	const std::string money = GetGoodsCategoryName(CGoodsPool::_MONEY_).GetStdString();
	const std::string metal = GetGoodsCategoryName(CGoodsPool::_METAL_).GetStdString();
	CGoodsPool goods;
	goods.Set(CGoodsPool::_MONEY_, Raw(2500));
	goods.Set(CGoodsPool::_METAL_, CFixedPoint(1));
	EXPECT_EQ(GetTradeGoodsText(goods).GetStdString(),
	          "\xA7Y" "2.50 " + money + "\xA7W  AND\xA7Y" "1.00 " + metal + "\xA7W ");
	// A negative amount is printed but counts for no separator.
	goods.Set(CGoodsPool::_SUPPLIES_, CFixedPoint(-3));
	const std::string supplies = GetGoodsCategoryName(CGoodsPool::_SUPPLIES_).GetStdString();
	// The order is not that of the Set calls: supplies, set last, are printed first. Two positive
	// amounts give one "AND"; it now follows the supplies, which leaves a mere space between money
	// and metal.
	EXPECT_EQ(GetTradeGoodsText(goods).GetStdString(), "\xA7Y-3.00 " + supplies + "\xA7W  AND\xA7Y" "2.50 " + money +
	                                                      "\xA7W \xA7Y" "1.00 " + metal + "\xA7W ");
	EXPECT_EQ(GetTradeGoodsText(CGoodsPool()).GetStdString(), "TRADE_NOTHING");
	// The three-way list: commas, then the "AND".
	CGoodsPool three;
	for (int category : {CGoodsPool::_FUEL_, CGoodsPool::_METAL_, CGoodsPool::_ENERGY_})
		three.Set(category, CFixedPoint(2));
	const std::string text = GetTradeGoodsText(three).GetStdString();
	// The first closing mark must be the one with the comma: if the comma came after a later
	// entry, the two positions would differ. They cannot both be npos, because the next check
	// finds a longer text that contains the second pattern.
	EXPECT_EQ(text.find("\xA7W , "), text.find("\xA7W "));
	EXPECT_NE(text.find("\xA7W  AND\xA7Y"), std::string::npos) << text;
	EXPECT_EQ(GetGoodsCategoryKey(3).GetStdString(), "oil");
	EXPECT_EQ(GetGoodsCategoryKey(8).GetStdString(), "ic");
	EXPECT_FALSE(IsResourceGoodsCategory(0));
	EXPECT_FALSE(IsResourceGoodsCategory(1));
	EXPECT_TRUE(IsResourceGoodsCategory(6));
	SetTextDatabase(new CTextDatabase());
}

TEST_F(DiplomaticActionsMore, APactCountsTheBorderForItsBalance)
{
	// ENG holds 3 divisions of 2 brigades in province 3, next to GER's province 2, where
	// GER holds 4 single-brigade divisions; GER's province 1 borders nobody.
	auto division = [](char owner, int province, int brigades) {
		CUnit* unit = AddUnit(owner, province);
		for (int at = 0; at < brigades; ++at)
			unit->AddSubUnit(new CSubUnit());
	};
	for (int at = 0; at < 3; ++at)
		division('E', 3, 2);
	for (int at = 0; at < 4; ++at)
		division('G', 2, 1);
	// Five brigades away from the border: if they counted, GER's power would be 9 instead of 4.
	division('G', 1, 5);
	CNap nap;
	nap.Set(TagOf('G'), TagOf('E'), m_Environment.m_Date);
	nap.UpdateBalance();
	// Power counts brigades, not divisions: 4 x 1 against 3 x 2, where divisions would give 4
	// against 3.
	EXPECT_EQ(nap.GetOurPower(), 4);
	EXPECT_EQ(nap.GetTheirPower(), 6);
	// 4 / 6 is cut off after three places, so the raw value is 666 and not 667.
	EXPECT_EQ(nap.GetBalance(), Raw(666));
	CNap none;
	none.Set(TagOf('G'), TagOf('F'), m_Environment.m_Date);
	none.UpdateBalance();
	// This is 1000 whole, not raw 1000, which would be 1. It lies far above the highest limit of
	// 1.5, so no stage holds back the first party of such a pact.
	EXPECT_EQ(none.GetBalance(), CFixedPoint(1000)) << "no common border";
	EXPECT_EQ(none.GetOurPower(), 0);
}
