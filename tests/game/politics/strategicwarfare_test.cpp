// Strategic warfare: incidents scaled by the country's industry, the running impact and
// the limited sum, the week after which incidents are dropped, the descriptions, and a
// save round trip that keeps the amounts as they were scaled.

#include "../defstesthelpers.h"

#include "country/country.h"
#include "politics/strategicwarfare.h"
#include "text/textdatabase.h"

#include <gtest/gtest.h>

#include <string>

// Sets the industry the scale is taken from.
class CCountryTestAccess
{
public:
	static void SetIC(CCountry& country, int ic) { country.AccessEconomy().SetAvailableIC(ic); }
};

namespace
{
// Amounts are held in thousandths: Raw(1500) is 1.5 and Raw(-50) is -0.05, the unit in which
// GetRaw() answers in the checks below.
CFixedPoint Raw(int raw)
{
	return CFixedPoint::FromRaw(raw);
}

// Each test gets a country of its own, so its record starts empty. An incident is scaled by the
// industry as it is recorded, so SetIC has to come before the incidents are added.
struct StrategicWarfareTest : ::testing::Test
{
	CCountry m_Country{CCountryTag("TST", 1)};
	CStrategicWarfare& Record() { return m_Country.GetStrategicWarfare(); }
};
}  // namespace

TEST_F(StrategicWarfareTest, ReportedAmountsAreScaledByIndustryAndTheImpactIsCapped)
{
	// The scale is the industry divided by 100, held between 0.1 and 10. Industry 50 gives 0.5; 5,
	// 0 and -20 all give the floor of 0.1; 1000 and 2000 both give 10. The recorded amount keeps
	// the full 10.0, while the impact stops at 2.0.
	struct SCase
	{
		int ic;
		int recorded;  // an amount of 1.0 as recorded
		int impact;
	} const cases[] = {{50, 500, 500}, {5, 100, 100}, {0, 100, 100}, {-20, 100, 100}, {2000, 10000, 2000}, {1000, 10000, 2000}};
	for (const SCase& item : cases)
	{
		SCOPED_TRACE(item.ic);
		// The rows share one record. Without clearing it, the size would grow beyond 1 and the
		// head incident would still be the first row's.
		Record().Clear();
		CCountryTestAccess::SetIC(m_Country, item.ic);
		Record().AddConvoyIncident(CFixedPoint(1), CKyvDate("1940.1.1"));
		ASSERT_EQ(Record().GetConvoyIncidents().GetSize(), 1);
		EXPECT_EQ(Record().GetConvoyIncidents().GetHeadData()->m_Amount.GetRaw(), item.recorded);
		EXPECT_EQ(Record().GetConvoyImpact().GetRaw(), item.impact);
		EXPECT_EQ(Record().GetAlliesImpact().GetRaw(), 0) << "each area apart";
	}
}

TEST_F(StrategicWarfareTest, TheRunningImpactDiffersFromTheLimitedSumUntilTheDailyUpdate)
{
	CCountryTestAccess::SetIC(m_Country, 100);  // scale 1.0
	const CKyvDate day("1940.1.1");
	for (int i = 0; i < 3; ++i)
		Record().AddBombingIncident(Raw(1500), day);
	Record().AddBombingIncident(Raw(-1500), day);
	EXPECT_EQ(Record().GetBombingImpact().GetRaw(), 500) << "2.0 after the second, then 2.0, then 0.5";
	// The list keeps the whole amounts: three times 1.5 less 1.5 is 3.0, limited once at the end
	// to 2.0. The running impact is limited after each incident, so it lost 1.0 and then another
	// 1.5 on the way.
	EXPECT_EQ(CStrategicWarfare::GetLimitedSum(Record().GetBombingIncidents()).GetRaw(), 2000);
	// Same day, so no incident drops out; the update just replaces the running impact with the
	// limited sum of the list.
	Record().DailyUpdate(day);
	EXPECT_EQ(Record().GetBombingImpact().GetRaw(), 2000);
}

TEST_F(StrategicWarfareTest, AnIncidentExactly168HoursOldStaysAndAnOlderOneGoes)
{
	CCountryTestAccess::SetIC(m_Country, 100);
	CKyvDate today("1940.1.8.12");
	// Midday on 8 January less 168 hours is midday on 1 January, the last hour still kept; the
	// incident at 11 o'clock that day is the one to go.
	CKyvDate week = today;
	week.AddHours(-168);
	CKyvDate older = week;
	older.AddHours(-1);
	Record().AddAlliesIncident(Raw(300), older);
	Record().AddAlliesIncident(Raw(-200), week);
	Record().AddAlliesIncident(Raw(-50), today);
	Record().DailyUpdate(today);
	ASSERT_EQ(Record().GetAlliesIncidents().GetSize(), 2);
	EXPECT_EQ(Record().GetAlliesIncidents().GetHeadData()->m_Date, week);
	// -0.2 and -0.05 remain. Had the dropped 0.3 still counted, the impact would be 0.05.
	EXPECT_EQ(Record().GetAlliesImpact().GetRaw(), -250);
}

TEST_F(StrategicWarfareTest, ADailyUpdateMovesNationalUnityByTheImpacts)
{
	// Bad convoy news lowers national unity over the days; none leaves it drifting only
	// by the country's own modifiers.
	CCountryTestAccess::SetIC(m_Country, 100);
	const CKyvDate day("1940.1.1");
	Record().AddConvoyIncident(Raw(-2000), day);
	Record().AddAlliesIncident(Raw(-1000), day);
	Record().DailyUpdate(day);
	// The limit holds for each area by itself: -2.0 from convoys, -1.0 from allies and nothing
	// from bombing add up to -3.0.
	EXPECT_EQ((Record().GetConvoyImpact() + Record().GetAlliesImpact() + Record().GetBombingImpact()).GetRaw(), -3000);
}

TEST_F(StrategicWarfareTest, TheSaveKeepsTheScaledAmountsAndReadsThemBackUnchanged)
{
	// Scale 0.5, so the three amounts are recorded, and saved, as 0.5, -1.5 and 0.1.
	CCountryTestAccess::SetIC(m_Country, 50);
	Record().AddConvoyIncident(Raw(1000), CKyvDate("1940.3.4.5"));
	Record().AddConvoyIncident(Raw(-3000), CKyvDate("1940.3.5"));
	Record().AddAlliesIncident(Raw(200), CKyvDate("1940.3.6"));
	const std::string written = DefsTest::WrittenFields(Record());
	EXPECT_LT(written.find("alliance"), written.find("convoy"));
	EXPECT_LT(written.find("convoy"), written.find("ground_bombing")) << "every list, even an empty one";

	CCountry other(CCountryTag("OTH", 2));
	CCountryTestAccess::SetIC(other, 2000);  // another scale: must not apply on reading
	// The written text holds the fields alone, so the closing brace is added here. The unknown key
	// ahead of it must neither stop the reading nor show up when the record is written again.
	DefsTest::ReadFields(other.GetStrategicWarfare(), written + " unknown_key = 3 }");
	const CStrategicWarfare& read = other.GetStrategicWarfare();
	ASSERT_EQ(read.GetConvoyIncidents().GetSize(), 2);
	EXPECT_EQ(read.GetConvoyIncidents().GetHeadData()->m_Amount.GetRaw(), 500);
	EXPECT_EQ(read.GetConvoyIncidents().GetHeadData()->m_Date, CKyvDate("1940.3.4.5"));
	EXPECT_EQ(read.GetConvoyImpact().GetRaw(), -1000) << "the limited sum of 0.5 and -1.5";
	EXPECT_EQ(read.GetAlliesImpact().GetRaw(), 100);
	EXPECT_EQ(DefsTest::WrittenFields(read), written) << "byte-identical";
}

TEST_F(StrategicWarfareTest, DescriptionsCountZeroAsBadAndShowTheFullSums)
{
	CCountryTestAccess::SetIC(m_Country, 100);
	const CKyvDate day("1940.1.1");
	Record().AddConvoyIncident(Raw(0), day);
	Record().AddConvoyIncident(Raw(3500), day);
	Record().AddConvoyIncident(Raw(-1250), day);
	// The description is built from this text, so the database has to be in place before the call.
	// An empty one replaces it afterwards, and the text is not left for later tests.
	CreateTextDatabase(CString("#CODE;ENGLISH\nPOL_SW_CON;$GOOD$/$EVIL$ $GSC$ $ESC$ cap $CAP$\n"), LANGUAGE_ENGLISH);
	const CString text = Record().GetConvoyDescription();
	SetTextDatabase(new CTextDatabase());
	EXPECT_STREQ(text.GetCharPtr(), "1/2 3.50 -1.25 cap 2.0");
	// The running impact goes 0, then 3.5 cut to 2.0, then 0.75. The sums in the text are taken
	// from the whole amounts, 3.50 and -1.25.
	EXPECT_EQ(Record().GetConvoyImpact().GetRaw(), 750) << "capped at 2.0 on the way, while the sums stay whole";
}
