// Joining a faction (the member lists, the refusals and their log lines, the wars the new
// leader fights) and the diplomacy screen's texts: the relation summary lines in their
// colours and the faction drift explanation, against a test localisation.

#include "../../common/logcapture.h"
#include "../effects/missionhelpers.h"
#include "../defstesthelpers.h"
#include "countrytesthelpers.h"
#include "../politics/ideologyscope.h"

#include "../diplomacy/statustesthelpers.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/war.h"
#include "files/keywords.h"
#include "history/countryhistory.h"
#include "log/logstream.h"
#include "messages/messagetext.h"
#include "politics/faction.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace CountryTest;

namespace
{
// Every test starts with Italy alone in the axis, and so its leader, and with England and Germany
// in the allies in that order. Germany is the country that usually moves, and it stands last in
// its list.
class FactionJoin : public CountryFixture
{
protected:
	void SetUp() override
	{
		CountryFixture::SetUp();
		// The war list is a single shared object, so it is emptied before and after each test; a
		// war left over would draw in countries of the next one.
		CWarList::GetInstance().Clear();
		STestFaction axis;
		axis.m_Key = "axis";
		axis.m_Members = {Tag("ITA")};
		m_Axis = m_Environment.AddFaction(axis);
		STestFaction allies;
		allies.m_Key = "allies";
		allies.m_Members = {Tag("ENG"), Tag("GER")};
		m_Allies = m_Environment.AddFaction(allies);
		// Membership is recorded twice, in the faction's list and in the country itself.
		// JoinFaction compares with the country's own faction, so both have to agree before a test
		// starts.
		Country("GER").SetFaction(m_Allies);
	}
	void TearDown() override
	{
		CWarList::GetInstance().Clear();
		CountryFixture::TearDown();
	}
	static CCountryTag Tag(const char* tag) { return CCountryDataBase::GetInstance().FindTag(tag); }
	// Returns a copy of the list as it is now, so call it again after each change.
	std::vector<CCountryTag> Members(CFaction* faction) const { return m_Environment.FindFaction(faction)->m_Members; }

	CFaction* m_Axis = nullptr;
	CFaction* m_Allies = nullptr;
};
}  // namespace

TEST_F(FactionJoin, MovesTheCountryToTheEndOfTheNewFaction)
{
	CCountry& germany = Country("GER");
	germany.JoinFaction(m_Axis, true, false);
	EXPECT_EQ(germany.GetFaction(), m_Axis);
	EXPECT_EQ(Members(m_Allies), std::vector<CCountryTag>{Tag("ENG")});
	// A newcomer goes to the end, so Italy stays first and keeps the lead.
	EXPECT_EQ(Members(m_Axis), (std::vector<CCountryTag>{Tag("ITA"), Tag("GER")}));
	// The join is in the history, with its date.
	ASSERT_EQ(germany.GetHistory().GetCount(), 1);
	const CHistoryEntry* entry = germany.GetHistory().GetEntries().GetHeadData();
	// This check must stop the test when it fails, because the cast on the next line is valid only
	// for a faction join.
	ASSERT_EQ(entry->GetType(), GetOrAddKeywordId("join_faction"));
	EXPECT_EQ(static_cast<const CFactionJoin*>(entry)->GetFaction(), m_Axis);
	EXPECT_EQ(entry->GetDate(), m_Environment.m_Date);
}

TEST_F(FactionJoin, RefusalsChangeNothingAndSaySo)
{
	struct SCase
	{
		bool m_Null;  // else the faction the country is in
		const char* m_Line;
	};
	// Two joins are refused: to no faction at all, where the line has "0 faction" in place of a
	// key, and to the faction the country is already in.
	const SCase cases[] = {
		{true, "CCountry: GER failed to join faction 0 faction\n"},
		{false, "CCountry: GER failed to join faction allies\n"},
	};
	for (const SCase& test : cases)
	{
		// A new capture for each case, so the expected list holds this case's line alone.
		CCapturedLog log;
		Country("GER").JoinFaction(test.m_Null ? nullptr : m_Allies, true, true);
		EXPECT_EQ(log.Lines(LOG_ERROR), std::vector<std::string>{test.m_Line});
		EXPECT_EQ(Country("GER").GetFaction(), m_Allies);
		EXPECT_EQ(Members(m_Allies), (std::vector<CCountryTag>{Tag("ENG"), Tag("GER")})) << "still a member";
	}
}

TEST_F(FactionJoin, AnInvalidFactionTakesTheCountryOut)
{
	CCapturedLog log;
	// The null faction is a real object and differs from a null pointer: joining it means leaving,
	// with no error logged, while nullptr is refused and the country stays where it is.
	Country("GER").JoinFaction(m_Environment.GetNullFaction(), true, true);
	EXPECT_FALSE(m_Environment.IsValidFaction(Country("GER").GetFaction()));
	EXPECT_EQ(Members(m_Allies), std::vector<CCountryTag>{Tag("ENG")});
	EXPECT_TRUE(log.Lines(LOG_ERROR).empty());
}

TEST_F(FactionJoin, JoinsTheLeadersWarsButNotALimitedOneItAttacks)
{
	CWarList& wars = CWarList::GetInstance();
	// The first tag attacks, the second defends, and the last argument makes the war limited.
	// Italy, the leader, attacks in the first war, defends in the second and has no part in the
	// third.
	CWar* limited = wars.StartWar(Tag("ITA"), Tag("FRA"), CKyvDate("1935.1.1"), true);
	CWar* defended = wars.StartWar(Tag("SOV"), Tag("ITA"), CKyvDate("1935.1.1"), false);
	CWar* foreign = wars.StartWar(Tag("USA"), Tag("ENG"), CKyvDate("1935.1.1"), false);
	// The wars have to exist before this call, since joining goes through those the leader is in
	// at that moment.
	Country("GER").JoinFaction(m_Axis, false, true);
	EXPECT_FALSE(limited->IsMember(Tag("GER")));
	// Germany comes in on the leader's side: Italy defends here, so Germany does too.
	EXPECT_TRUE(defended->IsDefender(Tag("GER")));
	EXPECT_FALSE(foreign->IsMember(Tag("GER")));
	// The relations of both sides now hold the war.
	EXPECT_EQ(Country("GER").GetRelation(Tag("SOV").GetIndex())->GetWar(), defended);
	EXPECT_TRUE(Country("SOV").GetRelation(Tag("GER").GetIndex())->HasWar());
}

// A party that joins or leaves a war, and the other side, know at once whether they are
// at war and with whom: the party is mobilised, the relation dated; a computer-run country
// at peace again stands down. The war object made again at a start tells nobody.
TEST_F(FactionJoin, JoiningAndLeavingAWarUpdateTheWarStatusOfBothSides)
{
	CCountry& germany = Country("GER");
	CCountry& soviets = Country("SOV");
	CCountry& italy = Country("ITA");
	CWar* war = CWarList::GetInstance().StartWar(Tag("SOV"), Tag("ITA"), CKyvDate("1935.1.1"), false);
	EXPECT_FALSE(soviets.IsAtWar()) << "a war made from the relations tells no country";
	// StartWar only builds the war, and the country learns of it through this call. With true it
	// is treated as a start, so the relation gets no war date.
	soviets.UpdateWarStatus(true);
	EXPECT_TRUE(soviets.IsAtWar());
	EXPECT_TRUE(soviets.IsMobilized());
	EXPECT_EQ(soviets.GetRelation(Tag("ITA").GetIndex())->GetLastWarDate(), CKyvDate()) << "the start dates nothing";

	// Set before Germany enters, because the relation is dated with the current day and not with
	// the war's start in 1935.
	m_Environment.m_Date = CKyvDate("1936.2.3");
	// Unlike StartWar, this tells the party and its enemies at once, so no UpdateWarStatus is
	// needed.
	war->AddDefender(Tag("GER"), false, false);
	EXPECT_TRUE(germany.IsAtWar());
	EXPECT_TRUE(germany.IsMobilized());
	EXPECT_EQ(germany.GetCurrentAtWarWith().GetSize(), 1);
	EXPECT_EQ(germany.GetCurrentAtWarWith().GetHeadData(), Tag("SOV"));
	// Italy from the start and now Germany.
	EXPECT_EQ(soviets.GetCurrentAtWarWith().GetSize(), 2) << "the other side sees its new enemy";
	EXPECT_EQ(germany.GetRelation(Tag("SOV").GetIndex())->GetLastWarDate(), CKyvDate("1936.2.3"));

	// The war goes on without Germany: its only enemy is gone and it stands down, while the Soviet
	// Union still has Italy to fight.
	war->RemoveDefender(Tag("GER"), false);
	EXPECT_FALSE(germany.IsAtWar());
	EXPECT_FALSE(germany.IsMobilized()) << "a computer-run country at peace stands down";
	EXPECT_EQ(soviets.GetCurrentAtWarWith().GetSize(), 1);
	EXPECT_EQ(soviets.GetCurrentAtWarWith().GetHeadData(), Tag("ITA"));
	// Italy has been a defender from the beginning, but nothing here has updated its status.
	// Changes on its own side do not reach it, so its flag still says peace.
	EXPECT_FALSE(italy.IsAtWar()) << "a party on Germany's own side is not told";
}

TEST_F(FactionJoin, APuppetOfACountryAtPeaceStaysOutOfTheWars)
{
	CWar* war = CWarList::GetInstance().StartWar(Tag("SOV"), Tag("ITA"), CKyvDate("1935.1.1"), false);
	CCountry& usa = Country("USA");
	// France is in no war, and its puppet may not enter one ahead of it. The faction itself is
	// still joined, so only the wars are held back.
	usa.SetOverlord(Tag("FRA"));
	usa.JoinFaction(m_Axis, false, true);
	EXPECT_FALSE(war->IsMember(Tag("USA")));
	EXPECT_EQ(usa.GetFaction(), m_Axis);
}

TEST_F(FactionJoin, RemovingACountryFromAWarItIsNotInIsReported)
{
	CWar* war = CWarList::GetInstance().StartWar(Tag("SOV"), Tag("ITA"), CKyvDate("1935.1.1"), false);
	CCapturedLog log;
	// The call is reported and changes nothing. The line names the country and the attacker it was
	// supposed to be fighting, and Italy remains the only defender.
	war->RemoveDefender(Tag("USA"), false);
	EXPECT_EQ(log.Lines(LOG_ERROR), std::vector<std::string>{"Illegal RemoveDefender:  USA is not at war with SOV in \n"});
	EXPECT_EQ(war->GetDefenders(), std::vector<CCountryTag>{Tag("ITA")});
}

namespace
{
// The test localisation of the diplomacy texts.
const char* const COUNTRY_FACTIONS_TEXTS = "#CODE;ENGLISH;;;;;;;;;;;;\n"
                          "AND;and;;;;;;;;;;;;\n"
                          "GER;Germany;;;;;;;;;;;;\n"
                          "ENG;England;;;;;;;;;;;;\n"
                          "FRA;France;;;;;;;;;;;;\n"
                          "ITA;Italy;;;;;;;;;;;;\n"
                          "SOV;Soviet Union;;;;;;;;;;;;\n"
                          "USA;America;;;;;;;;;;;;\n"
                          "axis;Axis;;;;;;;;;;;;\n"
                          "allies;Allies;;;;;;;;;;;;\n"
                          "ATWARWITH;At war with $LIST$;;;;;;;;;;;;\n"
                          "TRUCEWITH;Truce with $LIST$;;;;;;;;;;;;\n"
                          "FACTION_MEMBER_OF;$NAME$ is in the $FACTION$;;;;;;;;;;;;\n"
                          "NAPWITH;Pact with $LIST$;;;;;;;;;;;;\n"
                          "ALLIEDWITH;Allied with $LIST$;;;;;;;;;;;;\n"
                          "CD_ISEMBARGOED;Embargoed by $LIST$;;;;;;;;;;;;\n"
                          "CD_ISEMBARGOING;Embargoing $LIST$;;;;;;;;;;;;\n"
                          "CD_HASACCESS;Access through $LIST$;;;;;;;;;;;;\n"
                          "CD_GIVESACCESS;Gives access to $LIST$;;;;;;;;;;;;\n"
                          "ON_MISSION;On mission ;;;;;;;;;;;;\n"
                          "FACTION_DRIFT_INSTANT;$VAL$ to $FACTION$;;;;;;;;;;;;\n"
                          "FACTION_DRIFT_TOP_INSTANT;$NAME$ drifts $VAL$ to $FACTION$;;;;;;;;;;;;\n"
                          "FACTION_DRIFT_RELATIONS;Relations $VAL$;;;;;;;;;;;;\n"
                          "FACTION_DRIFT_IDEOLOGY;Ideology $VAL$;;;;;;;;;;;;\n"
                          "FACTION_DRIFT_REVANCH_NEW;Revanchism $VAL$ ($COUNTRY$ against $FACTION$);;;;;;;;;;;;\n"
                          "FACTION_DRIFT_THREAT;Threat $VAL$;;;;;;;;;;;;\n"
                          "FACTION_DRIFT_INFLUENCE;Influence $VAL$;;;;;;;;;;;;\n"
                          "DIP_ALIGNED_DRIFT;$NAME$ is aligned with the $FACTION$;;;;;;;;;;;;\n";

// Adds texts, provinces and an empty faction list to the two factions of the base. Summary lines
// use the environment's factions, while the drift tests fill CFactionList themselves, in the order
// they need.
class DiplomacyTexts : public FactionJoin
{
protected:
	void SetUp() override
	{
		FactionJoin::SetUp();
		CreateTextDatabase(CString(COUNTRY_FACTIONS_TEXTS), LANGUAGE_ENGLISH);
		// Every country of the fixture is on the map for these texts.
		for (const char* tag : {"GER", "ENG", "FRA", "ITA", "SOV", "USA"})
			Country(tag).GetOwnedProvinces().AddTail(1);
		// Emptied so that a test alone decides which factions pull and in what order they stand.
		CFactionList::GetInstance().Clear();
	}
	void TearDown() override
	{
		CFactionList::GetInstance().Clear();
		FactionJoin::TearDown();
	}
	static void Relate(const char* from, const char* to, const std::string& fields)
	{
		// Sets one direction only and replaces the whole status, so a war already recorded in it
		// would be lost. Use it where no war has been started between the two.
		StatusTest::Replace(*Country(from).GetRelation(Tag(to).GetIndex()), fields);
	}
	// The same, keeping what the status holds (the wars among it).
	static void Add(const char* from, const char* to, const std::string& fields) { StatusTest::Set(Tag(from), Tag(to), fields); }
};
}  // namespace

TEST_F(DiplomacyTexts, NoTiesGiveNoLines)
{
	// Membership of a faction gives a line of its own, so the country has to be in none for the
	// list to be empty.
	Country("USA").SetFaction(m_Environment.GetNullFaction());
	EXPECT_TRUE(Country("USA").GetRelationSummaryLines().empty());
	EXPECT_EQ(Country("USA").GetRelationSummaryText(), CString());
}

TEST_F(DiplomacyTexts, LinesComeInTheirOrderInAlternatingColours)
{
	CWarList& wars = CWarList::GetInstance();
	// Started first but listed second: the order follows the countries and not the dates.
	wars.StartWar(Tag("GER"), Tag("SOV"), CKyvDate("1935.1.1"), false);
	CWar* second = wars.StartWar(Tag("FRA"), Tag("GER"), CKyvDate("1935.1.1"), false);
	// A second enemy in the same war shares its line, joined with "and", while the other war keeps
	// a line of its own.
	second->AddAttacker(Tag("USA"), false, false);
	// Add and not Relate, because some of these statuses already hold a war that must survive.
	// This status gives two lines, one for the alliance and one for the embargo.
	Add("GER", "ITA", "alliance = yes embargo = yes");
	Add("GER", "ENG", "embargoed = yes nap = yes");
	Add("GER", "FRA", "military_access = yes");
	// Access is stored with the country that enjoys it. Italy's status towards Germany gives the
	// line "Gives access to Italy", and Germany's own towards France gives "Access through
	// France".
	Add("ITA", "GER", "military_access = yes");
	MissionTest::LoadMissionText("take_paris = { }");
	MissionTest::GiveMission(Country("GER"), "take_paris");
	// The wars in the order of the countries that fight them (France before the Soviet Union).
	const std::vector<std::string> expected = {
		"At war with France and United States",
		"At war with Soviet Union",
		"Germany is in the Allies",
		"Pact with England",
		"Allied with Italy",
		"Embargoed by England",
		"Embargoing Italy",
		"Gives access to Italy",
		"Access through France",
		"On mission 'take_paris'",
	};
	// The list carries no colours; they are added when the lines are joined into one text.
	std::vector<std::string> lines;
	for (const CString& line : Country("GER").GetRelationSummaryLines())
		lines.push_back(line.GetStdString());
	EXPECT_EQ(lines, expected);
	const std::string text = Country("GER").GetRelationSummaryText().GetStdString();
	// White and yellow take turns by line, beginning with white, whatever the line says. The tenth
	// and last line is therefore yellow.
	const std::string start = "\xA7WAt war with France and United States\n\xA7YAt war with Soviet Union\n\xA7WGermany";
	const std::string end = "\n\xA7YOn mission 'take_paris'\n";
	EXPECT_EQ(text.substr(0, start.size()), start);
	// On a shorter text the subtraction below would wrap round, so the test has to stop here
	// first.
	ASSERT_GE(text.size(), end.size());
	EXPECT_EQ(text.substr(text.size() - end.size()), end);
	// The missions are shared by the whole process, so the one loaded above is taken out again.
	GetMissionDataBase().Clear();
}

TEST_F(DiplomacyTexts, CountriesWithoutProvincesAreLeftOut)
{
	Relate("GER", "ITA", "alliance = yes");
	Relate("GER", "USA", "alliance = yes");
	// Set-up gave each country province 1; without it America counts as off the map, although the
	// alliance in Germany's status remains.
	Country("USA").GetOwnedProvinces().RemoveAll();
	std::vector<CString> lines = Country("GER").GetRelationSummaryLines();
	// The faction line and one alliance. The check stops the test before the second entry is read.
	ASSERT_EQ(lines.size(), 2u);
	EXPECT_EQ(lines[1], CString("Allied with Italy"));
}

TEST_F(DiplomacyTexts, DriftOfAFactionMemberOnlyNamesItsFaction)
{
	// A member has no drift to work out, so there is neither a position nor a list of causes. The
	// text uses the tag GER where the summary lines say Germany.
	const STooltip drift = Country("GER").GetDriftTooltip();
	EXPECT_EQ(drift.header, CString("GER is aligned with the Allies"));
	EXPECT_EQ(drift.text, CString());
}

TEST_F(DiplomacyTexts, DriftListsTheStrongestPullFirstAndDropsFarComponents)
{
	// The axis pole lies 300 away (its pushes drop out), the allies' pole beside USA.
	PoliticsTest::CIdeologyScope ideologies(
		"fascism = { position = { x = 300 y = 0 } faction = { tag = axis } fascistic = { } }\n"
		"democracy = { position = { x = 10 y = 10 } faction = { tag = allies } liberal = { } }\n"
		"communism = { position = { x = 0 y = 0 } faction = { tag = comintern } leninist = { } }\n");
	using CountryTest::CDefineScope;
	// Values are in thousandths, so 1000 is a weight of 1.000 and 1500 is 1.500. Proximity and
	// repulsion are set to 0, which leaves relations, ideology and threat as the causes that can
	// appear.
	const CDefineScope relations(CDefines::GROUP_ALIGNMENT, CDefines::RELATION_WEIGHT, 1000);
	const CDefineScope ideology(CDefines::GROUP_ALIGNMENT, CDefines::IDEOLOGY_WEIGHT, 1500);
	const CDefineScope proximity(CDefines::GROUP_ALIGNMENT, CDefines::PROXIMITY_WEIGHT, 0);
	const CDefineScope threat(CDefines::GROUP_ALIGNMENT, CDefines::THREAT_WEIGHT, 1000);
	const CDefineScope repulsion(CDefines::GROUP_ALIGNMENT, CDefines::REPULSION_WEIGHT, 0);
	const CDefineScope large(CDefines::GROUP_ALIGNMENT, CDefines::LARGE_COUNTRY_IC, 150000);
	CCountry& usa = Country("USA");
	usa.SetFaction(m_Environment.GetNullFaction());
	usa.GetAlignment().SetPosition({});
	// Liberal belongs to the democracy group, whose faction is the allies, so the full 1.50 of
	// ideology goes to them and the axis gets none.
	usa.GetPolitics().SetRulingIdeology(CIdeologyDataBase::GetInstance().Find(CString("liberal")));
	// Equal to the LARGE_COUNTRY_IC of 150.000 set above.
	usa.AccessEconomy().SetAvailableIC(150);
	// Relations and threat are held towards countries, so each faction needs a member here; these
	// match the two statuses set below.
	PoliticsTest::CIdeologyScope::Faction("axis").AddMember(Tag("ITA"));
	PoliticsTest::CIdeologyScope::Faction("allies").AddMember(Tag("ENG"));
	Relate("USA", "ITA", "value = -0.250 threat = 0.500");  // the threat is far away
	Relate("USA", "ENG", "threat = 0.250");

	const STooltip drift = usa.GetDriftTooltip();
	// Allies: 1.50 - 0.25 = 1.25 along (0.700, 0.700) (1 / 14.142 = 0.070 a unit);
	// axis: -0.25 along (0.900, 0) (1 / 300 = 0.003 a unit); the sum (0.650, 0.875) shows
	// rounded.
	EXPECT_EQ(drift.header.GetStdString(), "(+0.65 / +0.88)\nUSA drifts 1.25 to Allies\n-0.25 to Axis\n");
	// The threat line shows the size, 0.25, which the 1.25 in the header has already had taken
	// off. For the axis only the relations are listed: its threat of 0.500 is dropped at a
	// distance of 300.
	EXPECT_EQ(drift.text.GetStdString(), "(Allies)\nIdeology 1.50\nThreat 0.25\n(Axis)\nRelations -0.25\n");
	EXPECT_EQ(usa.GetAlignment().GetPosition().x, CFixedPoint()) << "the tooltip moves nothing";
	// The ideology belongs to the database that the scope above loaded for this test, so the
	// country must not keep pointing at it.
	usa.GetPolitics().SetRulingIdeology(nullptr);
}

TEST_F(DiplomacyTexts, EqualPullsKeepTheFactionOrder)
{
	Country("USA").SetFaction(m_Environment.GetNullFaction());
	CFactionList& factions = CFactionList::GetInstance();
	// The order of these two calls is what the test checks. With both pulls at 0 the sort by
	// strength has nothing to decide, and the axis has to stay in front.
	factions.FindOrAdd("axis")->AddMember(Tag("ITA"));
	factions.FindOrAdd("allies")->AddMember(Tag("ENG"));
	const STooltip drift = Country("USA").GetDriftTooltip();
	// A zero is printed without the plus sign that positive positions get.
	EXPECT_EQ(drift.header.GetStdString(), "(0.00 / 0.00)\nUSA drifts 0.00 to Axis\n0.00 to Allies\n");
	// Each faction keeps its heading even when no cause contributes, so the lines between are
	// simply missing.
	EXPECT_EQ(drift.text.GetStdString(), "(Axis)\n(Allies)\n");
}
