// Diplomatic actions of a country: the factory and its shared null action, the pending
// list, the options the diplomacy screen offers for each relation state, and when a
// non-aggression pact may be broken.

#include "countrytesthelpers.h"

#include "../defstesthelpers.h"

#include "defs/defines.h"
#include "defs/rule.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/diplomaticaction.h"
#include "files/keywords.h"
#include "../diplomacy/statustesthelpers.h"

#include <cmath>
#include <string>
#include <vector>

using namespace CountryTest;

namespace
{
// Sets one country's relation block toward another.
void Relate(CCountry& from, const CCountry& to, const std::string& block)
{
	StatusTest::Replace(*from.GetRelation(to.GetTag().GetIndex()), block);
}

// "keyword value" of every action, in list order; the list is emptied and its actions deleted.
std::string Describe(CList<CDiplomaticAction*>& actions)
{
	std::string text;
	for (CDiplomaticAction* action : actions)
	{
		text += (text.empty() ? "" : " ") + GetKeywordText(action->GetActionType()).GetStdString() + " " +
		        std::to_string(action->GetValue());
		DeleteDiplomaticAction(action);
	}
	actions.RemoveAll();
	return text;
}

// Counts the actions alive, to see that none is deleted twice or left behind.
class CCountedAction : public CDiplomaticAction
{
public:
	explicit CCountedAction(int& alive) : CDiplomaticAction(GetKeywordId("trade_action")), m_Alive(alive) { ++m_Alive; }
	~CCountedAction() override { --m_Alive; }

private:
	int& m_Alive;
};

// Sets the diplomacy defines by name; the others are 0.
void SetDiplomacyDefines(const std::vector<std::pair<std::string, std::string>>& values)
{
	std::string list;
	for (int position = 0; position < CDefines::GetGroupSize(CDefines::GROUP_DIPLOMACY); ++position)
	{
		std::string value = "0";
		for (const auto& [key, text] : values)
			if (key == CDefines::GetKeyName(CDefines::GROUP_DIPLOMACY, position))
				value = text;
		list += value + " ";
	}
	DefsTest::ReadFields(*CDefines::GetInstance(), "diplomacy = { " + list + "}");
}

// The countries of this fixture own no province unless a case gives them one, and a
// trade agreement needs both to own one.
class DiplomaticOptions : public CountryFixture
{
protected:
	void SetUp() override
	{
		CountryFixture::SetUp();
		for (const char* tag : {"GER", "FRA"})
		{
			CCountry& country = Country(tag);
			country.AccessStanding().SetNamedMajor(false);
			country.AccessEconomy().SetMaxIC(0);
			country.AccessModifierState().GetRules().SetValue(CRule::RULE_LIMITED_WAR, false);
			country.SetFaction(nullptr);
		}
	}
	void TearDown() override
	{
		for (const char* tag : {"GER", "FRA"})
			Country(tag).ClearPendingDiplomaticActions();
		CDefines::DestroyInstance();
		CountryFixture::TearDown();
	}
};
}  // namespace

TEST(DiplomaticActionFactory, EveryKindOfTheTableAndTheSharedNullAction)
{
	for (const char* keyword : {"declarewar", "allianceaction", "guaranteeaction", "milaccess", "offermilaccess", "callaction",
	                            "influence", "nap", "influence_leaders", "embargo_action", "faction_action", "trade_action",
	                            "send_expedition", "licence_technology", "debtaction_action", "peace_action",
	                            "share_technology"})
	{
		CDiplomaticAction* action = CreateDiplomaticAction(GetKeywordId(keyword));
		ASSERT_FALSE(IsNullDiplomaticAction(action)) << keyword;
		EXPECT_EQ(action->GetActionType(), GetKeywordId(keyword)) << keyword;
		// The kinds built for real answer for themselves: an alliance offer, a peace offer or a
		// call to arms between no countries is not valid and needs an answer; the others are
		// still the least kind.
		const std::string kind = keyword;
		const bool built = kind == "allianceaction" || kind == "peace_action" || kind == "callaction" ||
		                   kind == "faction_action" || kind == "milaccess" || kind == "offermilaccess" || kind == "nap" ||
		                   kind == "trade_action" || kind == "send_expedition" || kind == "licence_technology" ||
		                   kind == "debtaction_action";
		// Built too, and need no answer.
		const bool unanswered = kind == "declarewar" || kind == "influence" || kind == "influence_leaders" ||
		                        kind == "guaranteeaction" || kind == "embargo_action" || kind == "share_technology";
		EXPECT_EQ(action->IsValid(), !built && !unanswered) << keyword;
		EXPECT_EQ(action->NeedsAcceptance(), built) << keyword;
		EXPECT_STREQ(action->GetActor().GetTag(), "---") << keyword;
		EXPECT_STREQ(action->GetTarget().GetTag(), "---") << keyword;
		EXPECT_EQ(action->GetValue(), 1) << keyword;
		EXPECT_EQ(action->GetType(), 0) << keyword;
		DeleteDiplomaticAction(action);
	}
	CDiplomaticAction* limited = CreateDiplomaticAction(GetKeywordId("limited_war"));
	EXPECT_EQ(limited->GetActionType(), GetKeywordId("declarewar"));
	EXPECT_EQ(limited->GetValue(), 0);
	DeleteDiplomaticAction(limited);

	// Any other id gives the same shared object, which is invalid and never deleted.
	CDiplomaticAction* none = CreateDiplomaticAction(GetKeywordId("province"));
	EXPECT_EQ(none, CreateDiplomaticAction(0));
	EXPECT_EQ(none, &CNullDiplomaticAction::GetInstance());
	EXPECT_FALSE(none->IsValid());
	EXPECT_EQ(none->GetActionType(), 0);
	DeleteDiplomaticAction(none);
	EXPECT_FALSE(CNullDiplomaticAction::GetInstance().IsValid());
}

TEST_F(DiplomaticOptions, EachRelationStateGivesItsOrderedOptions)
{
	CCountry& germany = Country("GER");
	CCountry& france = Country("FRA");
	struct SCase
	{
		const char* m_What;
		std::string m_Germany;  // GER's relation toward FRA
		std::string m_France;   // FRA's relation toward GER
		const char* m_Expected;
	};
	const SCase cases[] = {
		{"at peace", "", "",
		 "declarewar 1 allianceaction 1 nap 1 guaranteeaction 1 milaccess 1 offermilaccess 1 influence_leaders 1 "
		 "embargo_action 1 licence_technology 1 debtaction_action 1"},
		{"at war", "war = yes war_leader = yes", "war = yes war_leader = yes",
		 "peace_action 1 allianceaction 1 nap 1 guaranteeaction 1 milaccess 1 offermilaccess 1 embargo_action 1"},
		{"at war, no side led by either", "war = yes", "war = yes",
		 "allianceaction 1 nap 1 guaranteeaction 1 milaccess 1 offermilaccess 1 embargo_action 1"},
		{"allied", "alliance = yes", "alliance = yes",
		 "send_expedition 1 allianceaction 0 nap 1 guaranteeaction 1 milaccess 1 offermilaccess 1 influence_leaders 1 "
		 "embargo_action 1 licence_technology 1 debtaction_action 1"},
		{"embargo imposed by the target", "embargoed = yes", "embargo = yes",
		 "declarewar 1 allianceaction 1 nap 1 guaranteeaction 1 milaccess 1 offermilaccess 1 influence_leaders 1 "
		 "licence_technology 1 debtaction_action 1"},
		{"embargo imposed on the target", "embargo = yes", "embargoed = yes",
		 "declarewar 1 allianceaction 1 nap 1 guaranteeaction 1 milaccess 1 offermilaccess 1 influence_leaders 1 "
		 "embargo_action 0 licence_technology 1 debtaction_action 1"},
		{"pact, guarantee, access both ways, debts, influencing", "nap = yes guaranteeing = yes military_access = yes influencing = yes",
		 "military_access = yes allow_debts = yes influenced = yes",
		 "declarewar 1 allianceaction 1 nap 0 milaccess 0 offermilaccess 0 influence_leaders 0 embargo_action 1 "
		 "licence_technology 1 debtaction_action 0"},
	};
	CList<CDiplomaticAction*> actions;
	for (const SCase& entry : cases)
	{
		Relate(germany, france, "");
		Relate(france, germany, "");
		StatusTest::Set(germany.GetTag(), france.GetTag(), entry.m_Germany);
		StatusTest::Set(france.GetTag(), germany.GetTag(), entry.m_France);
		germany.GetPossibleDiplomaticActions(actions, france.GetTag());
		EXPECT_EQ(Describe(actions), entry.m_Expected) << entry.m_What;
		for (const CDiplomaticAction* action : actions)
			EXPECT_EQ(action->GetActor(), germany.GetTag());
	}
	Relate(germany, france, "");
	Relate(france, germany, "");
}

TEST_F(DiplomaticOptions, FactionSubjectMajorAndLimitedWarRule)
{
	CCountry& germany = Country("GER");
	CCountry& france = Country("FRA");
	Relate(germany, france, "");
	Relate(france, germany, "");
	CList<CDiplomaticAction*> actions;

	// Two members of one faction, this country its leader.
	CFaction* axis = m_Environment.AddFaction({germany.GetTag(), france.GetTag()});
	germany.SetFaction(axis);
	france.SetFaction(axis);
	germany.GetPossibleDiplomaticActions(actions, france.GetTag());
	EXPECT_EQ(Describe(actions), "send_expedition 1 nap 1 guaranteeaction 1 embargo_action 1 licence_technology 1 "
	                             "debtaction_action 1");
	// The leader invites a country outside every faction; that country may ask to join.
	france.SetFaction(nullptr);
	germany.GetPossibleDiplomaticActions(actions, france.GetTag());
	EXPECT_EQ(Describe(actions), "declarewar 1 allianceaction 1 nap 1 guaranteeaction 1 milaccess 1 offermilaccess 1 faction_action 0 "
	                             "embargo_action 1 licence_technology 1 debtaction_action 1");
	france.GetPossibleDiplomaticActions(actions, germany.GetTag());
	EXPECT_EQ(Describe(actions), "declarewar 1 allianceaction 1 nap 1 guaranteeaction 1 milaccess 1 offermilaccess 1 faction_action 1 "
	                             "influence_leaders 1 embargo_action 1 licence_technology 1 debtaction_action 1");
	germany.SetFaction(nullptr);

	// A subject: no alliance of its own, no debts, no influencing of leaders.
	germany.SetOverlord(france.GetTag());
	germany.GetPossibleDiplomaticActions(actions, france.GetTag());
	EXPECT_EQ(Describe(actions), "declarewar 1 nap 1 guaranteeaction 1 milaccess 1 offermilaccess 1 embargo_action 1 "
	                             "licence_technology 1");
	germany.SetOverlord(CCountryTag());

	// The limited-war rule adds the limited declaration (a declaration of war with value 0);
	// a major power outside every faction has nobody to influence for.
	germany.AccessStanding().SetNamedMajor(true);
	germany.AccessModifierState().GetRules().SetValue(CRule::RULE_LIMITED_WAR, true);
	germany.GetPossibleDiplomaticActions(actions, france.GetTag());
	EXPECT_EQ(Describe(actions), "declarewar 1 declarewar 0 allianceaction 1 nap 1 guaranteeaction 1 milaccess 1 "
	                             "offermilaccess 1 influence_leaders 1 embargo_action 1 licence_technology 1 "
	                             "debtaction_action 1");
	// The major power leading a faction may influence a country outside (both with land).
	germany.SetFaction(m_Environment.AddFaction({germany.GetTag()}));
	germany.GetOwnedProvinces().AddTail(1);
	france.GetOwnedProvinces().AddTail(2);
	germany.GetPossibleDiplomaticActions(actions, france.GetTag());
	EXPECT_EQ(Describe(actions), "declarewar 1 declarewar 0 allianceaction 1 nap 1 guaranteeaction 1 milaccess 1 "
	                             "offermilaccess 1 faction_action 0 embargo_action 1 licence_technology 1 "
	                             "debtaction_action 1 influence 1 trade_action 1");
	germany.SetFaction(nullptr);
	germany.GetOwnedProvinces().RemoveAll();
	france.GetOwnedProvinces().RemoveAll();
}

TEST_F(DiplomaticOptions, APactBreaksOnlyAfterItsMonthsAndForceBalance)
{
	// U = 12 months unbreakable, F = 6 months per force-balance step.
	SetDiplomacyDefines({{"NAP_UNBREAKABLE_MONTHS", "12"},
	                     {"NAP_FORCE_BALANCE_RULE_MONTHS", "6"},
	                     {"NAP_BREAK_FORCE_BALANCE_1", "1.5"},
	                     {"NAP_BREAK_FORCE_BALANCE_2", "3"},
	                     {"NAP_BREAK_FORCE_BALANCE_3", "4.5"}});
	CCountry& germany = Country("GER");
	const CCountryTag france = Country("FRA").GetTag();
	struct SCase
	{
		const char* m_Today;
		const char* m_Balance;
		bool m_Second;
		bool m_Breakable;
	};
	const SCase cases[] = {
		{"1936.12.31", "9", false, false},  // before U
		{"1937.1.1", "1.2", false, false},  // U, below B1
		{"1937.1.1", "2", false, false},    // U, below B2 while U + 2F is ahead
		{"1937.1.1", "5", false, true},     // U, above every balance
		{"1937.7.1", "2", false, false},    // U + F, below B2
		{"1938.1.1", "4", false, false},    // U + 2F, below B3
		{"1938.7.1", "0.5", false, true},   // U + 3F: whatever the balance
		{"1937.1.1", "0.2", true, true},    // the second party: 1 / 0.2 = 5
		{"1937.1.1", "5", true, false},     // the second party: 1 / 5 = 0.2
	};
	for (const SCase& entry : cases)
	{
		Relate(germany, Country("FRA"), "");
		// GER the pact's first party, or its second.
		CNap* nap = StatusTest::Make<CNap>(entry.m_Second ? france : germany.GetTag(), entry.m_Second ? germany.GetTag() : france,
		                                   CKyvDate("1936.1.1"));
		nap->SetBalance(CFixedPoint::FromRaw(static_cast<int32_t>(std::lround(std::stod(entry.m_Balance) * 1000))));
		m_Environment.m_Date = CKyvDate(entry.m_Today);
		EXPECT_EQ(germany.CanBreakNAPWith(france), entry.m_Breakable) << entry.m_Today << " " << entry.m_Balance;
	}
	Relate(germany, Country("FRA"), "");
	EXPECT_FALSE(germany.CanBreakNAPWith(france)) << "no pact";
}

TEST_F(DiplomaticOptions, PendingActionsAreSharedWithoutDoubleDelete)
{
	CCountry& germany = Country("GER");
	int alive = 0;
	auto* kept = new CCountedAction(alive);
	auto* dropped = new CCountedAction(alive);
	auto* added = new CCountedAction(alive);
	germany.ClearPendingDiplomaticActions();
	germany.QueueDiplomaticAction(std::unique_ptr<CDiplomaticAction>(kept));
	germany.QueueDiplomaticAction(std::unique_ptr<CDiplomaticAction>(dropped));
	germany.QueueDiplomaticAction(CNullDiplomaticAction::GetInstance().Clone());
	EXPECT_EQ(germany.GetPendingDiplomaticActions().GetSize(), 2) << "the null action is never kept";

	CList<CDiplomaticAction*> replacement;
	replacement.AddTail(added);
	replacement.AddTail(kept);
	germany.ReplacePendingDiplomaticActions(replacement);
	EXPECT_EQ(alive, 2) << "only the action the new list lacks is deleted";
	ASSERT_EQ(germany.GetPendingDiplomaticActions().GetSize(), 2);
	EXPECT_EQ(germany.GetPendingDiplomaticActions().GetHeadData(), added);
	EXPECT_EQ(germany.GetPendingDiplomaticActions().GetTailData(), kept);

	CList<CDiplomaticAction*> empty;
	germany.ReplacePendingDiplomaticActions(empty);
	EXPECT_EQ(alive, 0);
	EXPECT_TRUE(germany.GetPendingDiplomaticActions().IsEmpty());
	germany.ClearPendingDiplomaticActions();
	EXPECT_TRUE(germany.GetPendingDiplomaticActions().IsEmpty());
}

TEST_F(DiplomaticOptions, PendingListQueriesAndHumanCountriesKeepTheirActions)
{
	CCountry& germany = Country("GER");
	const CCountryTag france = Country("FRA").GetTag();
	// Another machine's human player: its actions are kept as well, so that every machine
	// holds the same lists.
	m_Environment.m_Player = Country("ENG").GetTag();
	m_Environment.m_Date = CKyvDate("1938.3.12");
	CDiplomaticAction* trade = CreateDiplomaticAction(GetKeywordId("trade_action"));
	ASSERT_FALSE(IsNullDiplomaticAction(trade));
	trade->SetType(2);
	germany.QueueDiplomaticAction(std::unique_ptr<CDiplomaticAction>(trade));
	EXPECT_EQ(germany.GetPendingDiplomaticActions().GetSize(), 1);
	EXPECT_EQ(trade->GetLastCommandDate(), CKyvDate("1938.3.12"));
	EXPECT_FALSE(germany.HasIncomingTradeOffer()) << "already posted";
	germany.QueueDiplomaticAction(std::unique_ptr<CDiplomaticAction>(
	    Country("FRA").CreateDiplomaticActionTo(GetKeywordId("trade_action"), germany.GetTag(), 1)));
	EXPECT_TRUE(germany.HasIncomingTradeOffer());
	EXPECT_FALSE(germany.HasPendingPeaceOfferFrom(france.GetIndex()));
	germany.QueueDiplomaticAction(std::unique_ptr<CDiplomaticAction>(
	    Country("FRA").CreateDiplomaticActionTo(GetKeywordId("peace_action"), germany.GetTag(), 1)));
	EXPECT_TRUE(germany.HasPendingPeaceOfferFrom(france.GetIndex()));

	// The pending list goes into the save and comes back the same.
	const std::string saved = WriteCountry(germany);
	germany.ClearPendingDiplomaticActions();
	ReadCountries(saved);
	EXPECT_EQ(germany.GetPendingDiplomaticActions().GetSize(), 3);
	EXPECT_EQ(WriteCountry(germany), saved);
	EXPECT_TRUE(germany.HasPendingPeaceOfferFrom(france.GetIndex()));
}
