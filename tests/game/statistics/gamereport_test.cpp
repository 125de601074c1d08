// The game report's war lines: a land battle counts in every war that set its countries
// against each other that year, also in a war whose pair another war took over and in one
// that ended earlier in the year, and a war between neighbours that ran three months of a
// year without any such battle shows that year as quiet, judged by the countries that were
// in the war in that year.
#include "../../common/memorysource.h"
#include "../country/countrytesthelpers.h"
#include "../map/areatesthelpers.h"

#include "country/country.h"
#include "diplomacy/war.h"
#include "files/keywords.h"
#include "gamestate/currentgamestate.h"
#include "statistics/gamereport.h"
#include "text/kyvdate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace AreaTest;

namespace
{
// GER owns 1-2, ENG 3-4, FRA 5-6, ITA 7-8, SOV 9-10, USA 11-12, linked in a chain, and
// ENG's 4 borders USA's 11.
class GameReportWars : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_World.Link(4, 11);
		m_World.Control("GGEEFFIISSUU");
		CWarList::GetInstance().Clear();
		m_Environment.m_Date = CKyvDate("1936.1.1.0");
		for (char letter : {'G', 'E', 'F', 'I', 'S', 'U'})
			CountryOf(letter).GetGameRecord().Mark(CountryOf(letter), 1936, m_Environment.m_Date.GetHourCount());
	}
	void TearDown() override
	{
		CWarList::GetInstance().Clear();
		for (char letter : {'G', 'E', 'F', 'I', 'S', 'U'})
			CountryOf(letter).GetGameRecord().Reset();
	}

	CWar* NewWar(const char* date, char attacker, char defender)
	{
		m_Environment.m_Date = CKyvDate(date);
		CWar* war = new CWar();
		war->SetName(CString(date));
		CWarList::GetInstance().GetActiveWars().push_back(war);
		war->AddAttacker(TagOf(attacker), true, false);
		war->AddDefender(TagOf(defender), true, false);
		return war;
	}
	static void Battles(int count, const char* one, const char* other)
	{
		std::vector<CCountryTag> ones;
		std::vector<CCountryTag> others;
		for (const char* letter = one; *letter != 0; ++letter)
			ones.push_back(TagOf(*letter));
		for (const char* letter = other; *letter != 0; ++letter)
			others.push_back(TagOf(*letter));
		for (int at = 0; at < count; ++at)
			CWarList::GetInstance().CountLandBattle(1936, ones, others);
	}
	// The report's war lines, from the count of wars on.
	std::string WarLines()
	{
		std::vector<CCountry*> countries;
		for (char letter : {'G', 'E', 'F', 'I', 'S', 'U'})
			countries.push_back(&CountryOf(letter));
		const std::string report = FormatGameReport(countries, m_Environment.m_Date).GetStdString();
		const size_t at = report.find("Wars between countries:");
		return at == std::string::npos ? report : report.substr(at);
	}

	CountryTest::CTestEnvironment m_Environment;
	CAreaWorld m_World{12, Chain(1, 12)};
};
}  // namespace

TEST_F(GameReportWars, ABattleCountsInEveryWarThatSetItsCountriesAgainstEachOther)
{
	// Italy attacks England and France; Germany attacks England, and Italy joins it: that
	// war takes over the pair Italy-England, while the first keeps Italy-France.
	CWar* italian = NewWar("1936.2.1.0", 'I', 'E');
	italian->AddDefender(TagOf('F'), true, false);
	CWar* german = NewWar("1936.2.1.0", 'G', 'E');
	german->AddAttacker(TagOf('I'), true, false);
	ASSERT_EQ(CountryOf('I').GetRelation(TagOf('E').GetIndex())->GetWar(), german);
	// The United States against England; its only pair is taken over on 1 May, when the
	// United States join Germany's war, and it ends there.
	CWar* american = NewWar("1936.1.10.0", 'U', 'E');
	m_Environment.m_Date = CKyvDate("1936.5.1.0");
	german->AddAttacker(TagOf('U'), true, false);
	ASSERT_NE(american->GetEndHour(), 0);
	// The Soviet Union against Italy: nobody fights it.
	NewWar("1936.4.1.0", 'S', 'I');

	m_Environment.m_Date = CKyvDate("1936.6.1.0");
	Battles(2, "I", "E");   // Italy's war and Germany's
	Battles(1, "E", "GI");  // the same two, once (a battle on either side counts alike)
	Battles(2, "G", "E");   // Germany's war only: Germany is no side of Italy's
	Battles(1, "U", "E");   // Germany's war and the ended American one, in its year
	m_Environment.m_Date = CKyvDate("1936.12.1.0");

	EXPECT_EQ(WarLines(),
	          "Wars between countries: 4; between land neighbours: 4, of which 1 ran a quiet year (three months or more"
	          " of a game year without a land battle)\n"
	          "attackers    defenders        began       ended  border  land battles by year  quiet years\n"
	          "USA                ENG  1936.1.10.0  1936.5.1.0     yes                1936:1  -\n"
	          "ITA            ENG+FRA   1936.2.1.0           -     yes                1936:3  -\n"
	          "GER+ITA+USA        ENG   1936.2.1.0           -     yes                1936:6  -\n"
	          "SOV                ITA   1936.4.1.0           -     yes                1936:0  1936\n");
}

TEST_F(GameReportWars, AYearIsJudgedByTheCountriesThatWereInTheWarInIt)
{
	// Italy against the Soviet Union and the United States: only the Soviet Union borders
	// Italy, and it leaves in 1936. France against England and Germany: only England
	// borders France, and Germany leaves. Nobody fights in 1937.
	CWar* italian = NewWar("1936.2.1.0", 'I', 'S');
	italian->AddDefender(TagOf('U'), true, false);
	CWar* french = NewWar("1936.2.1.0", 'F', 'E');
	french->AddDefender(TagOf('G'), true, false);
	m_Environment.m_Date = CKyvDate("1936.6.1.0");
	Battles(1, "I", "S");
	Battles(1, "F", "E");
	italian->RemoveDefender(TagOf('S'), true);
	french->RemoveDefender(TagOf('G'), true);
	m_Environment.m_Date = CKyvDate("1937.6.1.0");

	// 1937 leaves Italy with no neighbour to fight, France with England.
	const std::string expected =
		"Wars between countries: 2; between land neighbours: 2, of which 1 ran a quiet year (three months or more"
		" of a game year without a land battle)\n"
		"attackers  defenders       began  ended  border  land battles by year  quiet years\n"
		"ITA          SOV+USA  1936.2.1.0      -     yes         1936:1 1937:0  -\n"
		"FRA          ENG+GER  1936.2.1.0      -     yes         1936:1 1937:0  1937\n";
	EXPECT_EQ(WarLines(), expected);

	// A save gives the same lines; a war of an older save, without the members' hours,
	// keeps every country that fought in for the whole war.
	const std::string saved = Written(false, [](CWriter& writer) {
		for (const CWar* war : CWarList::GetInstance().GetActiveWars())
			writer.WriteKeyedObject(KW_active_war, *war);
	});
	ASSERT_NE(saved.find("member_hours"), std::string::npos);
	std::string older = saved;
	for (size_t at = older.find("member_hours"); at != std::string::npos; at = older.find("member_hours"))
		older.erase(at, older.find('\n', at) + 1 - at);
	for (const bool fromOlder : {false, true})
	{
		const std::string& text = fromOlder ? older : saved;
		CWarList::GetInstance().Clear();
		CMemorySource source(text);
		CReader& reader = source.Reader();
		while (reader.ReadNext())
			GetCurrentGameState()->ReadToken(reader, reader.GetKey().GetId());
		std::string lines = expected;
		if (fromOlder)
			lines = "Wars between countries: 2; between land neighbours: 2, of which 2 ran a quiet year (three months or"
			        " more of a game year without a land battle)\n"
			        "attackers  defenders       began  ended  border  land battles by year  quiet years\n"
			        "ITA          SOV+USA  1936.2.1.0      -     yes         1936:1 1937:0  1937\n"
			        "FRA          ENG+GER  1936.2.1.0      -     yes         1936:1 1937:0  1937\n";
		EXPECT_EQ(WarLines(), lines) << text;
	}
}
