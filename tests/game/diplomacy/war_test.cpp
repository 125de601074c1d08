// Wars: joining and leaving the sides and what that does to the pairs' statuses, the
// saved form and its damaged variants, the generated names, the dates the history
// gives, and the war score.
#include "../../common/logcapture.h"
#include "../../common/memorysource.h"
#include "../../common/tempfolder.h"
#include "actiontesthelpers.h"
#include "../country/countrytesthelpers.h"
#include "../map/areatesthelpers.h"

#include "country/country.h"
#include "country/countrymessages.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/war.h"
#include "files/keywords.h"
#include "gamestate/currentgamestate.h"
#include "diplomacy/warhistory.h"
#include "history/historymanager.h"
#include "log/logstream.h"
#include "messages/message.h"
#include "messages/messagetype.h"
#include "text/textdatabase.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace AreaTest;

namespace
{
// The take-over news as "TYPE TARGETLIST=... ACTOR=...".
std::string Describe(const CMessage& message)
{
	std::string line = message.GetType()->GetName().GetStdString();
	for (const SMessageToken& token : message.GetValues())
		if (token.m_Key == "TARGETLIST" || token.m_Key == "ACTOR")
			line += " " + token.m_Key.GetStdString() + "=" + token.m_Value.GetStdString();
	return line;
}

std::string ReadFile(const std::string& path)
{
	std::ifstream file(path, std::ios::binary);
	std::ostringstream bytes;
	bytes << file.rdbuf();
	return bytes.str();
}

// GER owns 1-2, ENG 3-4, FRA 5-6, ITA 7-8, USA 11-12; SOV owns nothing.
class Wars : public ::testing::Test
{
protected:
	void SetUp() override
	{
		CreateTextDatabase(CString("#CODE;ENGLISH\n"
		                           "NORMAL_WAR_NAME;$ORDER$War of $FIRST$ against $SECOND$\n"
		                           "AGRESSION_WAR_NAME;$ORDER$Aggression of $FIRST$\n"
		                           "ST;st\nND;nd\nRD;rd\nTH;th\n"),
		                   LANGUAGE_ENGLISH);
		m_World.Control("GGEEFFII..UU");
		m_Environment.m_Date = CKyvDate("1936.6.1.12");
		CWarList::GetInstance().Clear();
	}
	void TearDown() override
	{
		CWarList::GetInstance().Clear();
		SetTextDatabase(new CTextDatabase());
	}

	static CDiplomacyStatus& Status(char from, char to) { return *CountryOf(from).GetRelation(TagOf(to).GetIndex()); }
	static CWar* NewWar(const char* name)
	{
		CWar* war = new CWar();
		war->SetName(CString(name));
		CWarList::GetInstance().GetActiveWars().push_back(war);
		return war;
	}
	static std::string Sides(const CWar& war)
	{
		std::string text;
		for (const CCountryTag& tag : war.GetAttackers())
			text += tag.GetTag();
		text += " v ";
		for (const CCountryTag& tag : war.GetDefenders())
			text += tag.GetTag();
		return text;
	}
	// The game state's wars as a save writes them.
	static std::string WrittenWars()
	{
		return Written(false, [](CWriter& writer) {
			for (const CWar* war : CWarList::GetInstance().GetActiveWars())
				writer.WriteKeyedObject(KW_active_war, *war);
			for (const CWar* war : CWarList::GetInstance().GetPreviousWars())
				writer.WriteKeyedObject(KW_previous_war, *war);
		});
	}
	// Reads top-level statements into the game state, as a save's load does.
	static void ReadIntoState(const std::string& text)
	{
		CMemorySource source(text);
		CReader& reader = source.Reader();
		while (reader.ReadNext())
			GetCurrentGameState()->ReadToken(reader, reader.GetKey().GetId());
	}
	// Every status forgotten, as in a freshly started state.
	static void ForgetStatuses()
	{
		CWarList::GetInstance().Clear();
		for (char letter : {'G', 'E', 'F', 'I', 'S', 'U'})
			for (CDiplomacyStatus* status : CountryOf(letter).GetDiplomacy())
				if (status != nullptr)
					status->ClearAll();
	}

	CountryTest::CTestEnvironment m_Environment;
	CAreaWorld m_World{12, {{1, 2}, {3, 4}, {5, 6}, {7, 8}, {11, 12}}};
	ActionTest::CRecordedMessages m_Messages;
};
}  // namespace

TEST_F(Wars, JoiningLinksEveryEnemyPairAndLeavingClearsItWithATruce)
{
	CWar* war = NewWar("W");
	war->AddAttacker(TagOf('G'), true, false);
	war->AddDefender(TagOf('E'), true, false);
	war->AddDefender(TagOf('F'), false, false);
	war->AddAttacker(TagOf('I'), false, false);
	war->AddAttacker(TagOf('I'), true, true);  // already there: nothing changes
	EXPECT_EQ(Sides(*war), "GERITA v ENGFRA");
	EXPECT_TRUE(m_Messages.m_Posted.empty());
	for (const auto& [a, b] : {std::pair{'G', 'E'}, {'G', 'F'}, {'I', 'E'}, {'I', 'F'}})
	{
		SCOPED_TRACE(std::string(1, a) + b);
		EXPECT_EQ(Status(a, b).GetWar(), war);
		EXPECT_EQ(Status(b, a).GetWar(), war);
		EXPECT_FALSE(Status(a, b).IsFightingWarTogether());
	}
	EXPECT_TRUE(Status('G', 'I').IsFightingWarTogether() && Status('I', 'G').IsFightingWarTogether());
	EXPECT_TRUE(Status('E', 'F').IsFightingWarTogether() && Status('F', 'E').IsFightingWarTogether());
	EXPECT_TRUE(CountryOf('G').IsAtWar() && CountryOf('F').IsAtWar());
	// Only the joins asked to be recorded date the war.
	EXPECT_EQ(war->GetHistory().GetCount(), 2);
	EXPECT_EQ(war->GetStartDate(), CKyvDate("1936.6.1.12"));

	// The second defender leaves, then the first: the war ends, its attackers stay.
	m_Environment.m_Date = CKyvDate("1936.9.1.0");
	war->RemoveDefender(TagOf('F'), true);
	war->RemoveDefender(TagOf('E'), true);
	EXPECT_FALSE(war->IsActive());
	EXPECT_EQ(Sides(*war), "GERITA v ");
	EXPECT_EQ(Status('G', 'E').GetWar(), nullptr);
	EXPECT_EQ(Status('F', 'I').GetWar(), nullptr);
	EXPECT_FALSE(Status('E', 'F').IsFightingWarTogether());
	// The attackers stay listed in the ended war but fight together no more.
	EXPECT_FALSE(Status('G', 'I').IsFightingWarTogether() || Status('I', 'G').IsFightingWarTogether());
	EXPECT_FALSE(CountryOf('G').IsFriendlyTo(TagOf('I')));
	EXPECT_FALSE(CountryOf('E').IsAtWar());
	// Every war leaves a truce of 100 days from the hour it ended.
	for (const auto& [a, b] : {std::pair{'G', 'E'}, {'E', 'G'}, {'I', 'F'}})
	{
		EXPECT_EQ(Status(a, b).GetLastWarDate(), CKyvDate("1936.9.1.0"));
		EXPECT_TRUE(Status(a, b).HasTruceAt(CKyvDate("1936.9.1.0")));
	}
	EXPECT_EQ(war->GetEndDate(), CKyvDate("1936.9.1.0"));

	// Leaving a side one is not on still clears that country's statuses with the enemy.
	CWar* other = NewWar("V");
	other->AddAttacker(TagOf('U'), false, false);
	other->AddDefender(TagOf('E'), false, false);
	other->RemoveAttacker(TagOf('I'), false);
	EXPECT_EQ(Status('U', 'E').GetWar(), other);
	other->RemoveAttacker(TagOf('U'), false);
	EXPECT_EQ(Status('U', 'E').GetWar(), nullptr);
}

// Two countries fight together while any active war holds them on one side: leaving one
// of two shared wars keeps the bond, the end of the last one (by its enemies leaving, or
// by the war going to the ended ones) breaks it, and a loaded ended war makes none.
TEST_F(Wars, FightingTogetherLastsAsLongAsASharedActiveWar)
{
	CWar* first = NewWar("A");
	first->AddAttacker(TagOf('G'), false, false);
	first->AddAttacker(TagOf('I'), false, false);
	first->AddDefender(TagOf('E'), false, false);
	CWar* second = NewWar("B");
	second->AddDefender(TagOf('G'), false, false);
	second->AddDefender(TagOf('I'), false, false);
	second->AddAttacker(TagOf('S'), false, false);
	first->RemoveAttacker(TagOf('I'), false);
	EXPECT_TRUE(Status('G', 'I').IsFightingWarTogether() && Status('I', 'G').IsFightingWarTogether());
	second->RemoveAttacker(TagOf('S'), false);
	EXPECT_FALSE(Status('G', 'I').IsFightingWarTogether() || Status('I', 'G').IsFightingWarTogether());

	// A peace that ends a war moves it to the ended ones with both sides still listed.
	CWar* third = NewWar("C");
	third->AddAttacker(TagOf('F'), false, false);
	third->AddAttacker(TagOf('U'), false, false);
	third->AddDefender(TagOf('E'), false, false);
	third->AddDefender(TagOf('S'), false, false);
	ASSERT_TRUE(Status('F', 'U').IsFightingWarTogether());
	CWarList::GetInstance().EndWar(third);
	EXPECT_FALSE(Status('F', 'U').IsFightingWarTogether() || Status('E', 'S').IsFightingWarTogether());

	ForgetStatuses();
	ReadIntoState("previous_war=\n{\nname=\"Old\"\nattacker=\"GER\"\nattacker=\"ITA\"\ndefender=\"ENG\"\n}\n"
	              "active_war=\n{\nname=\"Stale\"\nattacker=\"FRA\"\nattacker=\"USA\"\n}\n");
	EXPECT_FALSE(Status('G', 'I').IsFightingWarTogether());
	EXPECT_FALSE(Status('F', 'U').IsFightingWarTogether());
}

TEST_F(Wars, LeadershipOfTheSides)
{
	CountryTest::STestFaction axis;
	axis.m_Members = {TagOf('I'), TagOf('G')};
	CFaction* faction = m_Environment.AddFaction(axis);
	struct SCase
	{
		const char* name;
		bool subjectLeader, factionLeader, takeOver;
		const char* sides;
	};
	const SCase cases[] = {
		{"an independent leader keeps the lead", false, false, true, "GERITA v ENG"},
		{"a subject leader hands it over", true, false, true, "ITAGER v ENG"},
		{"a subject leader keeps it unless asked", true, false, false, "GERITA v ENG"},
		{"a faction leader always leads", false, true, false, "ITAGER v ENG"},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		CWarList::GetInstance().Clear();
		CountryOf('G').AccessStanding().SetHasOverlord(c.subjectLeader);
		CountryOf('I').SetFaction(c.factionLeader ? faction : nullptr);
		CWar* war = NewWar("W");
		war->AddAttacker(TagOf('G'), false, false);
		war->AddDefender(TagOf('E'), false, false);
		war->AddAttacker(TagOf('I'), false, c.takeOver);
		EXPECT_EQ(Sides(*war), c.sides);
	}
	CountryOf('G').AccessStanding().SetHasOverlord(false);
	CountryOf('I').SetFaction(nullptr);

	// The defence: a player's independent country keeps it; an AI's is taken over.
	CWarList::GetInstance().Clear();
	CWar* war = NewWar("W");
	war->AddAttacker(TagOf('G'), false, false);
	war->AddDefender(TagOf('E'), false, false);
	war->AddDefender(TagOf('F'), false, true);
	EXPECT_EQ(Sides(*war), "GER v FRAENG");
	m_Environment.m_Player = TagOf('F');
	war->AddDefender(TagOf('U'), false, true);
	EXPECT_EQ(Sides(*war), "GER v FRAENGUSA");
	// The player whose lead is taken over hears of it, with the enemies listed.
	CountryOf('F').AccessStanding().SetHasOverlord(true);
	war->AddAttacker(TagOf('I'), false, false);
	war->AddDefender(TagOf('S'), false, true);
	CountryOf('F').AccessStanding().SetHasOverlord(false);
	EXPECT_EQ(Sides(*war), "GERITA v SOVFRAENGUSA");
	ASSERT_EQ(m_Messages.m_Messages.size(), 1u);
	EXPECT_EQ(Describe(m_Messages.m_Messages.front()), "ALLYTAKEOVER TARGETLIST=GER, ITA ACTOR=SOV");
}

TEST_F(Wars, AStatusTakenOverByAnotherWarStaysWithIt)
{
	CCapturedLog log;
	CWar* first = NewWar("First");
	first->AddAttacker(TagOf('I'), false, false);
	first->AddDefender(TagOf('E'), false, false);
	CWar* second = NewWar("Second");
	second->AddAttacker(TagOf('G'), false, false);
	second->AddDefender(TagOf('E'), false, false);
	second->AddAttacker(TagOf('I'), false, false);
	EXPECT_TRUE(log.Has(LOG_ERROR, "Illegal AddAttacker:  ITA is already at war with ENG in First when attempted to be added to Second"));
	EXPECT_EQ(Status('I', 'E').GetWar(), second);
	// The first war's only pair now fights in the second: nothing is left to fight or end
	// the first, so it ends.
	EXPECT_FALSE(first->HoldsAPairAtWar());
	EXPECT_NE(first->GetEndHour(), 0);
	EXPECT_EQ(second->GetEndHour(), 0);
	EXPECT_EQ(CWarList::GetInstance().GetActiveWars(), std::vector<CWar*>({second}));
	EXPECT_EQ(CWarList::GetInstance().GetPreviousWars(), std::vector<CWar*>({first}));

	first->RemoveDefender(TagOf('E'), false);
	EXPECT_TRUE(log.Has(LOG_ERROR, "Illegal RemoveDefender:  ENG is not at war with ITA in First"));
	EXPECT_EQ(Status('I', 'E').GetWar(), second);
	EXPECT_EQ(Status('E', 'I').GetWar(), second);
	EXPECT_TRUE(CountryOf('I').IsAtWar());

	// A war deleted while countries still fight in it leaves no status pointing at it.
	delete second;
	EXPECT_EQ(Status('G', 'E').GetWar(), nullptr);
	EXPECT_EQ(Status('I', 'E').GetWar(), nullptr);
	EXPECT_TRUE(CWarList::GetInstance().GetActiveWars().empty());
}

TEST_F(Wars, AWarKeepsGoingWhileOneOfItsPairsIsNotTakenOver)
{
	CCapturedLog log;
	CWar* first = NewWar("First");
	first->AddAttacker(TagOf('I'), false, false);
	first->AddDefender(TagOf('E'), false, false);
	first->AddDefender(TagOf('F'), false, false);
	CWar* second = NewWar("Second");
	second->AddAttacker(TagOf('G'), false, false);
	second->AddDefender(TagOf('E'), false, false);
	second->AddAttacker(TagOf('I'), false, false);
	EXPECT_EQ(Status('I', 'E').GetWar(), second);
	EXPECT_EQ(Status('I', 'F').GetWar(), first);
	EXPECT_TRUE(first->HoldsAPairAtWar());
	EXPECT_EQ(CWarList::GetInstance().GetActiveWars(), std::vector<CWar*>({first, second}));
}

TEST_F(Wars, SavedWarsLoadBackAndSaveTheSameBytes)
{
	const std::string fixture = ReadFile(std::string(ZORV_FIXTURES) + "/saves/wars.txt");
	ASSERT_FALSE(fixture.empty());
	for (int pass = 0; pass < 2; ++pass)
	{
		SCOPED_TRACE(pass == 0 ? "from the fixture" : "from its own save");
		const std::string text = pass == 0 ? fixture : WrittenWars();
		ForgetStatuses();
		ReadIntoState(text);
		ASSERT_EQ(CWarList::GetInstance().GetActiveWars().size(), 1u);
		ASSERT_EQ(CWarList::GetInstance().GetPreviousWars().size(), 1u);
		const CWar& active = *CWarList::GetInstance().GetActiveWars().front();
		const CWar& previous = *CWarList::GetInstance().GetPreviousWars().front();
		EXPECT_EQ(active.GetName(), CString("The Channel War"));
		EXPECT_EQ(Sides(active), "GERITA v ENGFRA");
		EXPECT_EQ(active.GetLastActionDate(), CKyvDate("1936.5.1.12"));
		EXPECT_FALSE(active.IsLimited() || active.IsRevolutionary());
		EXPECT_EQ(Sides(previous), "SOV v ");
		EXPECT_TRUE(previous.IsLimited() && previous.IsRevolutionary());
		// The links are made again: statuses, fighting together, the at-war state.
		EXPECT_TRUE(Status('G', 'F').HasWar() && Status('F', 'I').HasWar());
		EXPECT_EQ(Status('E', 'I').GetWar(), &active);
		EXPECT_TRUE(Status('G', 'I').IsFightingWarTogether() && Status('F', 'E').IsFightingWarTogether());
		EXPECT_FALSE(Status('G', 'E').IsFightingWarTogether());
		EXPECT_TRUE(CountryOf('I').IsAtWar() && CountryOf('E').IsAtWar());
		EXPECT_FALSE(CountryOf('S').IsAtWar() || CountryOf('U').IsAtWar());
		// Loading dates no last war: a game saved again right away is the same save.
		EXPECT_EQ(Status('G', 'E').GetLastWarDate(), CKyvDate());
		EXPECT_EQ(WrittenWars(), fixture);
	}
}

TEST_F(Wars, DamagedWarBlocksReadWhatTheyCan)
{
	CCapturedLog log;
	ReadIntoState("active_war = { name = \"Broken\" attacker = \"GER\" attacker = \"XYZ\"\n"
	              "  odd = { attacker = \"USA\" nested = { x = 1 } } plain = 5\n"
	              "  defender = \"QQQ\" defender = \"GER\" defender = \"ENG\" attacker = \"ENG\" }\n"
	              "previous_war = { name = \"Short\" attacker = \"ITA\" }\n");
	std::vector<std::string> errors;
	for (const std::string& line : log.Lines(LOG_ERROR))
		if (line.find(" war -") != std::string::npos)
			errors.push_back(line);
	const std::vector<std::string> expected = {
		"Unknown country tag for attacker XYZ in war - Broken\n",
		"Unknown statement odd in war -Broken\n",
		"Unknown statement plain in war -Broken\n",
		"Unknown country tag for defender QQQ in war - Broken\n",
		"Country GER is already an attacker in war - Broken: not added as defender\n",
		"Country ENG is already a defender in war - Broken: not added as attacker\n",
	};
	EXPECT_EQ(errors, expected);
	ASSERT_EQ(CWarList::GetInstance().GetActiveWars().size(), 1u);
	EXPECT_EQ(Sides(*CWarList::GetInstance().GetActiveWars().front()), "GER v ENG");
	EXPECT_FALSE(Status('G', 'G').HasWar());
	ASSERT_EQ(CWarList::GetInstance().GetPreviousWars().size(), 1u);
	EXPECT_EQ(CWarList::GetInstance().GetPreviousWars().front()->GetName(), CString("Short"));

	// A save cut short inside a war keeps what came before the cut.
	ForgetStatuses();
	ReadIntoState("active_war = { name = \"Cut\" attacker = \"FRA\" defender = ");
	ASSERT_EQ(CWarList::GetInstance().GetActiveWars().size(), 1u);
	EXPECT_EQ(Sides(*CWarList::GetInstance().GetActiveWars().front()), "FRA v ");
}

TEST_F(Wars, GeneratedNamesAreUniqueWithOrdinals)
{
	std::vector<CWar*> wars;
	for (int n = 1; n <= 111; ++n)
	{
		CWar* war = NewWar("");
		war->AddAttacker(TagOf('G'), false, false);
		war->AddDefender(TagOf('F'), false, false);
		war->GenerateName(true);
		wars.push_back(war);
	}
	const std::string base = std::string("War of ") + TagOf('G').GetName().GetCharPtr() + " against " +
	                         TagOf('F').GetName().GetCharPtr();
	EXPECT_EQ(wars[0]->GetName().GetStdString(), base);
	for (const auto& [n, order] : {std::pair{2, "2nd "}, {3, "3rd "}, {4, "4th "}, {11, "11th "}, {12, "12th "},
	                               {13, "13th "}, {21, "21st "}, {22, "22nd "}, {111, "111th "}})
		EXPECT_EQ(wars[static_cast<size_t>(n - 1)]->GetName().GetStdString(), order + base) << n;

	// A previous war's name counts too; the aggression key names only the attacker.
	CWarList::GetInstance().EndWar(wars[0]);
	CWar* war = NewWar("");
	war->AddAttacker(TagOf('I'), false, false);
	war->AddDefender(TagOf('E'), false, false);
	war->SetName(CString("Aggression of ") + TagOf('I').GetName());
	CWar* next = NewWar("");
	next->AddAttacker(TagOf('I'), false, false);
	next->AddDefender(TagOf('U'), false, false);
	next->GenerateName(false);
	EXPECT_EQ(next->GetName(), CString("2nd Aggression of ") + TagOf('I').GetName());
}

TEST_F(Wars, DatesComeFromTheRealEntriesOfTheHistory)
{
	CWar* war = NewWar("W");
	EXPECT_EQ(war->GetStartDate(), CKyvDate());
	EXPECT_EQ(war->GetCurrentRunningTimeInMonths(), 0);
	CMemorySource source("history = { add_attacker = \"GER\" 1.6.1 = { add_defender = \"FRA\" }\n"
	                     "  1940.1.1 = { name = \"Later\" } 1939.3.5 = { add_attacker = \"ITA\" rem_defender = \"FRA\" }\n"
	                     "  1936.8.1 = { limited_war = yes } 1936.6.1 = { odd = { x = 1 } } }");
	ASSERT_TRUE(source.Reader().ReadNext());
	war->ReadToken(source.Reader(), source.Reader().GetKey().GetId());
	// Only placeholders so far would say "1.1.1"; the real entries sort by date.
	EXPECT_EQ(war->GetStartDate(), CKyvDate("1936.8.1"));
	EXPECT_EQ(war->GetEndDate(), CKyvDate("1940.1.1"));
	EXPECT_EQ(war->GetHistory().GetCount(), 6);
	m_Environment.m_Date = CKyvDate("1937.2.10");
	EXPECT_EQ(war->GetCurrentRunningTimeInMonths(), 6);

	// Running the history to the start date builds the sides; the future is dropped.
	war->GetHistory().ExecuteRange(CKyvDate::GetHistoryStart(), CKyvDate("1939.6.1"));
	EXPECT_EQ(Sides(*war), "GERITA v ");
	EXPECT_TRUE(war->IsLimited());
	m_Environment.m_Date = CKyvDate("1939.6.1");
	war->DiscardFutureHistory();
	EXPECT_EQ(war->GetHistory().GetCount(), 5);
	EXPECT_EQ(war->GetEndDate(), CKyvDate("1939.3.5"));
	// Undone back to the first date, the war is as it began.
	war->GetHistory().ExecuteRange(CKyvDate("1939.6.1"), CKyvDate::GetHistoryStart());
	EXPECT_EQ(Sides(*war), " v ");
	EXPECT_FALSE(war->IsLimited());
}

TEST_F(Wars, WarScore)
{
	CWar* war = NewWar("W");
	war->AddAttacker(TagOf('G'), false, false);
	war->AddAttacker(TagOf('I'), false, false);
	war->AddDefender(TagOf('E'), false, false);
	war->AddDefender(TagOf('F'), false, false);
	const CCountryTag g = TagOf('G'), i = TagOf('I'), e = TagOf('E'), f = TagOf('F');
	auto hold = [this](int province, char controller) { m_World.Province(province).SetController(TagOf(controller)); };
	auto reset = [&]() {
		for (int id = 1; id <= 8; ++id)
			m_World.Province(id).SetController(m_World.Province(id).GetOwner());
	};

	EXPECT_EQ(war->GetWarScore(g, e), 0) << "nothing held";
	// The leaders count their sides, measured against the side's total (4 provinces).
	hold(3, 'G');
	EXPECT_EQ(war->GetWarScore(g, e), 25);
	EXPECT_EQ(war->GetWarScore(e, g), -25) << "the defender first negates it";
	// A participant that leads no side counts alone, against its own total.
	hold(5, 'I');
	EXPECT_EQ(war->GetWarScore(i, f), 50);
	EXPECT_EQ(war->GetWarScore(f, i), -50);
	EXPECT_EQ(war->GetWarScore(g, e), 50);
	// England holds nothing of its own but still holds Germany's 1: not beaten.
	reset();
	hold(3, 'G');
	hold(4, 'G');
	hold(1, 'E');
	EXPECT_EQ(war->GetWarScore(g, e), 25);
	// Wholly occupied: England owns provinces and controls none.
	reset();
	hold(3, 'G');
	hold(4, 'I');
	EXPECT_EQ(war->GetWarScore(g, e), 100);
	EXPECT_EQ(war->GetWarScore(e, g), -100);
	EXPECT_EQ(war->GetWarScore(e, i), -25) << "ITA leads no side: only ENG's 4 is its own";

	// One against one: gains beyond 99 are cut only at the end.
	CWarList::GetInstance().Clear();
	reset();
	CWar* duel = NewWar("D");
	duel->AddAttacker(g, false, false);
	duel->AddDefender(e, false, false);
	hold(1, 'E');
	hold(2, 'E');
	hold(3, 'G');
	EXPECT_EQ(duel->GetWarScore(g, e), -50) << "-100 + 50, not -99 + 50";
	reset();
	hold(3, 'G');
	hold(4, 'G');
	hold(5, 'E');  // France is no party: England still controls a province
	EXPECT_EQ(duel->GetWarScore(g, e), 99);
	EXPECT_EQ(duel->GetWarScore(e, g), -99);

	// A party that owns and controls nothing is beaten from the start.
	reset();
	CWar* empty = NewWar("E");
	empty->AddAttacker(TagOf('S'), false, false);
	empty->AddDefender(g, false, false);
	EXPECT_EQ(empty->GetWarScore(TagOf('S'), g), -100);
	EXPECT_EQ(empty->GetWarScore(g, TagOf('S')), 100);
	// No score for an empty side or for two countries outside the war.
	EXPECT_EQ(empty->GetWarScore(e, f), 0);
	empty->RemoveDefender(g, false);
	EXPECT_EQ(empty->GetWarScore(TagOf('S'), g), 0);
}

// A war file: side changes naming no country are reported with the war's name and kept
// with the empty tag, which executing passes over; every entry also joins the shared
// listing, which forgets the entries a war destroys.
TEST_F(Wars, WarFilesReportUnknownTagsAndNeverSeatThePlaceholder)
{
	CTempFolder folder;
	const std::filesystem::path wars = std::filesystem::path(folder.GetPath()) / "Wars";
	std::filesystem::create_directories(wars);
	std::ofstream(wars / "winter.txt") << "name = \"Winter War\"\n"
	                                      "1939.11.30 = { add_attacker = SOV add_defender = ZZZ add_attacker = QQQ }\n"
	                                      "1940.3.13 = { rem_defender = YYY rem_attacker = WWW limited_war = yes "
	                                      "odd = { add_attacker = GER } }\n";
	std::ofstream(wars / "border.txt") << "1938.7.29 = { add_attacker = GER add_defender = FRA }\n";
	CHistoryManager::SFolders folders;
	folders.base = CString(folder.GetPath().c_str());

	CWarHistory shared(nullptr);
	CWarHistory::SetShared(&shared);
	CCapturedLog log;
	std::vector<CWar*> loaded = LoadWarFiles(folders);
	ASSERT_EQ(loaded.size(), 2u);
	EXPECT_TRUE(log.Has(LOG_SETUP, "History loaded for #" + (wars / "winter.txt").string() + " entries = 7"));
	EXPECT_TRUE(log.Has(LOG_SETUP, "History loaded for #" + (wars / "border.txt").string() + " entries = 2"));
	// The war's current name is that of the moment of reading: none yet.
	for (const char* line : {"Unknown countrytag for ZZZ add_defender in \n", "Unknown countrytag for QQQ add_attacker in \n",
	                         "Unknown countrytag for YYY rem_defender in \n", "Unknown countrytag for WWW rem_attacker in \n"})
		EXPECT_NE(log.GetAllText(LOG_ERROR).GetStdString().find(line), std::string::npos) << line;
	EXPECT_EQ(shared.GetCount(), 9);
	CWar* winter = loaded[1];
	EXPECT_EQ(winter->GetStartDate(), CKyvDate("1939.11.30"));

	// Forward: the placeholder joins neither side, so the war has no defender.
	shared.ExecuteRange(CKyvDate::GetHistoryStart(), CKyvDate("1940.1.1"));
	EXPECT_EQ(winter->GetName(), CString("Winter War"));
	EXPECT_EQ(Sides(*winter), "SOV v ");
	EXPECT_FALSE(winter->IsActive());
	EXPECT_EQ(Sides(*loaded[0]), "GER v FRA");
	shared.ExecuteRange(CKyvDate("1940.1.1"), CKyvDate("1941.1.1"));
	EXPECT_TRUE(winter->IsLimited());
	shared.ExecuteRange(CKyvDate("1941.1.1"), CKyvDate::GetHistoryStart());
	EXPECT_EQ(Sides(*winter), " v ");
	EXPECT_EQ(Sides(*loaded[0]), " v ");
	EXPECT_FALSE(winter->IsLimited());
	EXPECT_EQ(winter->GetName(), CString());

	// Dropping a war's future takes those entries out of the listing too; so does the
	// war's end.
	m_Environment.m_Date = CKyvDate("1940.1.1");
	winter->DiscardFutureHistory();
	EXPECT_EQ(winter->GetHistory().GetCount(), 4);
	EXPECT_EQ(shared.GetCount(), 6);
	delete loaded[0];
	EXPECT_EQ(shared.GetCount(), 4);
	delete winter;
	EXPECT_TRUE(shared.IsEmpty());
	CWarHistory::SetShared(nullptr);
}
