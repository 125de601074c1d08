// Country and diplomatic histories: what a file reads back as it was written, what the
// entries do forwards and exactly undo backwards, and the reports for bad input.
#include "../../common/logcapture.h"
#include "../../common/memorysource.h"
#include "../country/countrytesthelpers.h"
#include "../map/areatesthelpers.h"

#include "country/country.h"
#include "diplomacy/diplomacy.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/relation.h"
#include "gamestate/currentgamestate.h"
#include "history/countryhistory.h"
#include "diplomacy/diplomatichistory.h"
#include "log/logstream.h"

#include <gtest/gtest.h>

#include <string>

using namespace AreaTest;

namespace
{
class CountryHistoryTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_World.Control("GGEEFF");
		m_Diplomacy.Clear();
		m_pPrevious = CDiplomacy::GetActive();
		CDiplomacy::SetActive(&m_Diplomacy);
	}
	void TearDown() override
	{
		m_Diplomacy.Clear();
		// The game state that a later test starts from keeps its own diplomacy active.
		CDiplomacy::SetActive(m_pPrevious);
	}

	template <typename THistory>
	static void Read(THistory& history, const std::string& text, const char* name = "history/countries/ENG.txt")
	{
		CMemorySource source(text, false, name);
		history.ReadBlock(source.Reader());
	}
	static std::string Written(const CPersistent& history)
	{
		return WrittenText([&](CWriter& writer) { history.Write(writer); });
	}
	// Reads the text, writes it, reads that back and writes again: both writes agree.
	template <typename THistory, typename TMake>
	static std::string RoundTrip(const std::string& text, TMake make)
	{
		THistory first = make();
		Read(first, text);
		const std::string written = Written(first);
		THistory second = make();
		Read(second, written + "}");
		EXPECT_EQ(second.GetCount(), first.GetCount());
		EXPECT_EQ(Written(second), written);
		return written;
	}

	CountryTest::CTestEnvironment m_Environment;
	CAreaWorld m_World{6, {{1, 2}, {3, 4}, {5, 6}}};
	CDiplomacy m_Diplomacy;
	CDiplomacy* m_pPrevious = nullptr;
};

const char* const COUNTRY_FILE =
	"capital = 3\n"
	"neutrality = 60\n"
	"set_country_flag = \"early\"\n"
	"1936.3.7 = { set_country_flag = \"rhineland\" neutrality = 40 dissent = 1.5 }\n"
	"1935.1.1 = { decision = rearmament historical_friend = FRA historical_friend = XXX }\n"
	"1937.1.1 = { national_unity = 0.5 nukes = 2 officers = 1500 officers_ratio = 1.2 threat = 4 }\n"
	"1937.1.1 = { alignment = { x = 5 y = -5 } clr_country_flag = \"early\" set_global_flag = \"g\" }\n"
	"1938.1.1 = { remove_decision = rearmament clr_global_flag = \"g\" capital = 4 }\n";
}  // namespace

// Written and read back, a country history writes the same text: undated entries bare,
// each dated one in a block of its own, in date order whatever the file's order.
TEST_F(CountryHistoryTest, ACountryFileReadsBackAsWritten)
{
	CCountry* england = &CountryOf('E');
	const std::string written = RoundTrip<CCountryHistory>(COUNTRY_FILE, [england] { return CCountryHistory(england); });
	EXPECT_EQ(written.find("capital=3"), 0u) << written;
	EXPECT_LT(written.find("1935.1.1.0"), written.find("1936.3.7.0")) << written;
	EXPECT_NE(written.find("historical_friend=\"FRA\""), std::string::npos) << written;
	EXPECT_NE(written.find("alignment"), std::string::npos) << written;
	EXPECT_NE(written.find("national_unity=0.500"), std::string::npos) << written;
}

// Forwards every entry applies its change; backwards to the first date the country is
// as it was, also where the forward change was cut (neutrality at 0) or found a flag set.
TEST_F(CountryHistoryTest, ExecutingForwardAndBackRestoresTheCountryExactly)
{
	CCountry& england = CountryOf('E');
	england.SetNeutrality(CFixedPoint(10));
	england.GetFlags().SetFlag("rhineland");
	england.SetNationalUnity(CFixedPoint(50));
	CCountryHistory history(&england);
	Read(history, std::string(COUNTRY_FILE) + "1939.1.1 = { neutrality = -20 }\n");

	history.ExecuteRange(CKyvDate("-1.1.1"), CKyvDate("1936.12.31"));
	EXPECT_EQ(england.GetCapitalId(), 3);
	EXPECT_EQ(england.GetNeutrality(), CFixedPoint(40));
	EXPECT_TRUE(england.GetFlags().IsFlagSet("early"));
	EXPECT_EQ(england.GetDissent().GetRaw(), 1500);
	ASSERT_EQ(england.GetHistoricalFriends().GetSize(), 2);
	EXPECT_EQ(england.GetHistoricalFriends().GetHeadData(), TagOf('F'));
	EXPECT_TRUE(england.GetHistoricalFriends().GetTailData().IsNull()) << "XXX is the empty tag";

	history.ExecuteRange(CKyvDate("1936.12.31"), CKyvDate("1940.1.1"));
	EXPECT_EQ(england.GetCapitalId(), 4);
	EXPECT_EQ(england.GetNationalUnity(), CFixedPoint(1)) << "bounded below by 1";
	EXPECT_EQ(england.GetNeutrality(), CFixedPoint()) << "cut at 0";
	EXPECT_FALSE(england.GetFlags().IsFlagSet("early"));
	EXPECT_EQ(england.GetHistoryOfficersRatio().GetRaw(), 1200);
	EXPECT_EQ(england.GetStartingThreat(), CFixedPoint(4));
	EXPECT_EQ(england.GetAlignmentCord().x, CFixedPoint(5));

	history.ExecuteRange(CKyvDate("1940.1.1"), CKyvDate("-1.1.1"));
	EXPECT_EQ(england.GetNeutrality(), CFixedPoint(10)) << "the exact value the first entry found";
	EXPECT_TRUE(england.GetFlags().IsFlagSet("rhineland")) << "it was set before the entry ran";
	EXPECT_FALSE(england.GetFlags().IsFlagSet("early"));
	EXPECT_EQ(england.GetNationalUnity(), CFixedPoint(50));
	EXPECT_EQ(england.GetHistoricalFriends().GetSize(), 0);
	EXPECT_EQ(england.GetDissent(), CFixedPoint());
	EXPECT_EQ(england.GetCapitalId(), 0);
}

// Bad input: an unknown key is reported with file and line and its block skipped whole;
// names that resolve to nothing are reported and still make their entry.
TEST_F(CountryHistoryTest, BadStatementsAreReportedAndSkippedWhole)
{
	CCapturedLog log;
	CCountryHistory history(&CountryOf('E'));
	Read(history,
	     "bogus = { capital = 2 set_country_flag = \"inner\" }\n"
	     "capital = 3\n"
	     "government = no_such_government\n"
	     "join_faction = nowhere\n"
	     "historical_friend = QQQ\n"
	     "historical_friend = XXX\n");
	std::string text;
	for (const auto& line : log.Lines())
		text += line.m_Text;
	for (const std::string& line :
	     {std::string("Unknown History Command ==>'bogus'<==  for Countryhistory/countries/ENG.txt line: 1\n"),
	      std::string("Unknown government no_such_government in ENG\n"), std::string("Unknown faction nowhere for ENG\n"),
	      std::string("Unknown country tag for QQQ historical friend change for ENG\n")})
		EXPECT_NE(text.find(line), std::string::npos) << line << "--- logged:\n" << text;
	EXPECT_EQ(text.find("XXX"), std::string::npos) << text;
	// The block's statements made no entries: capital, government, faction, two friends.
	EXPECT_EQ(history.GetCount(), 5);
	EXPECT_EQ(history.GetFirstCapital(), 3);
}

// A diplomacy file gives one entry per start and one per end; the relation enters the
// game's diplomacy between them, forwards and backwards; written and read back it
// writes the same, the ending entry with "cancel=yes".
TEST_F(CountryHistoryTest, DiplomacyFilesBeginAndEndRelations)
{
	const char* const file =
		"alliance = { first = GER second = ENG start_date = 1936.5.1 end_date = 1938.1.1 }\n"
		"treaty = { first = GER second = FRA inner = { x = 1 } }\n"
		"nap = { first = GER second = FRA start_date = 1937.1.1 our_power = 3 their_power = 2 balance = 1.5 }\n"
		"guarantee = { first = ENG second = FRA }\n";
	CDiplomaticHistory history;
	{
		CMemorySource source(file, false, "history/diplomacy/a.txt");
		history.ReadDiplomacyFile(source.Reader());
	}
	ASSERT_EQ(history.GetCount(), 4);
	const CDiplomaticHistoryEntry* first = static_cast<const CDiplomaticHistoryEntry*>(history.GetEntries().GetHeadData());
	EXPECT_EQ(first->GetType(), CGuarantee::GetTypeId()) << "undated, so first";

	const auto has = [this](int kind, char a, char b) {
		return m_Diplomacy.FindRelation(kind, TagOf(a), TagOf(b), false) != nullptr;
	};
	history.ExecuteRange(CKyvDate("-1.1.1"), CKyvDate("1937.6.1"));
	EXPECT_TRUE(has(CAlliance::GetTypeId(), 'G', 'E'));
	EXPECT_TRUE(CountryOf('G').GetRelation(TagOf('E').GetIndex())->HasAlliance());
	EXPECT_TRUE(has(CNap::GetTypeId(), 'G', 'F'));
	EXPECT_TRUE(has(CGuarantee::GetTypeId(), 'E', 'F'));
	history.ExecuteRange(CKyvDate("1937.6.1"), CKyvDate("1939.1.1"));
	EXPECT_FALSE(has(CAlliance::GetTypeId(), 'G', 'E'));
	EXPECT_FALSE(CountryOf('G').GetRelation(TagOf('E').GetIndex())->HasAlliance());
	history.ExecuteRange(CKyvDate("1939.1.1"), CKyvDate("1937.6.1"));
	EXPECT_TRUE(has(CAlliance::GetTypeId(), 'G', 'E'));
	history.ExecuteRange(CKyvDate("1937.6.1"), CKyvDate("-1.1.1"));
	EXPECT_EQ(m_Diplomacy.GetRelations().GetSize(), 0);

	// The game ends a relation on its own: the history's ending finds nothing to end.
	history.ExecuteRange(CKyvDate("-1.1.1"), CKyvDate("1937.6.1"));
	m_Diplomacy.EndRelation(m_Diplomacy.FindRelation(CAlliance::GetTypeId(), TagOf('G'), TagOf('E'), false));
	history.ExecuteRange(CKyvDate("1937.6.1"), CKyvDate("1939.1.1"));
	EXPECT_EQ(m_Diplomacy.GetRelations().GetSize(), 2);
	history.ExecuteRange(CKyvDate("1939.1.1"), CKyvDate("-1.1.1"));

	const std::string written = Written(history);
	EXPECT_NE(written.find("cancel=yes"), std::string::npos) << written;
	EXPECT_NE(written.find("balance=1.500"), std::string::npos) << written;
	CDiplomaticHistory again;
	Read(again, written + "}", "save.eug");
	EXPECT_EQ(again.GetCount(), 4);
	EXPECT_EQ(Written(again), written);

	CCapturedLog log;
	CDiplomaticHistory saved;
	Read(saved, "1936.1.1 = { treaty = { first = GER } }\n}", "save.eug");
	EXPECT_EQ(saved.GetCount(), 0);
	ASSERT_FALSE(log.Lines().empty());
	EXPECT_EQ(log.Lines().front().m_Text, "Unknown History Command ==>'treaty'<==  for diplomacy: save.eug\n");
}
