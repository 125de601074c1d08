// The strategic warfare record: the entries of allied help in land combat are kept beside
// the convoy entries, saved once each and read back in order.

#include "../defstesthelpers.h"

#include "politics/strategicwarfare.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
CFixedPoint Raw(int64_t raw)
{
	return CFixedPoint::FromRaw(raw);
}
}  // namespace

TEST(StrategicWarfare, AlliesHelpIsKeptApartFromConvoyLossesAndSavedOnce)
{
	CStrategicWarfare record;
	DefsTest::ReadFields(record, "allies_impact = 0.100 convoy_loss = { date = \"1939.9.3.0\" damage = 0.025 } "
	                             "allies_help = { date = \"1939.9.4.0\" impact = -0.010 } }");
	ASSERT_EQ(record.GetEntries().size(), 1u);
	ASSERT_EQ(record.GetAlliesEntries().size(), 1u);
	EXPECT_EQ(record.GetAlliesEntries()[0].m_Date, CKyvDate("1939.9.4"));
	EXPECT_EQ(record.GetAlliesEntries()[0].m_Damage.GetRaw(), -10);
	EXPECT_EQ(record.GetAlliesImpact().GetRaw(), 100);

	record.AddAlliesImpact(CKyvDate("1940.3.4"), Raw(30));
	record.AddAlliesImpact(CKyvDate("1940.3.5"), Raw(-20));
	EXPECT_EQ(record.GetEntries().size(), 1u) << "no convoy entry from the allies' help";
	const std::string written = DefsTest::WrittenFields(record);

	CStrategicWarfare again;
	DefsTest::ReadFields(again, written + " }");
	ASSERT_EQ(again.GetAlliesEntries().size(), 3u);
	const std::pair<const char*, int> expected[] = {{"1939.9.4", -10}, {"1940.3.4", 30}, {"1940.3.5", -20}};
	for (size_t at = 0; at < 3; ++at)
	{
		EXPECT_EQ(again.GetAlliesEntries()[at].m_Date, CKyvDate(expected[at].first)) << at;
		EXPECT_EQ(again.GetAlliesEntries()[at].m_Damage.GetRaw(), expected[at].second) << at;
	}
	EXPECT_EQ(again.GetEntries().size(), 1u);
	// Written once more: the same bytes, no entry twice.
	const std::string second = DefsTest::WrittenFields(again);
	CStrategicWarfare third;
	DefsTest::ReadFields(third, second + " }");
	EXPECT_EQ(DefsTest::WrittenFields(third), second);
	EXPECT_EQ(third.GetAlliesEntries().size(), 3u);
	third.Reset();
	EXPECT_TRUE(third.GetAlliesEntries().empty());
	EXPECT_TRUE(third.GetEntries().empty());
}

TEST(StrategicWarfare, ARecordWithoutAlliesHelpWritesNone)
{
	CStrategicWarfare record;
	record.AddEntry(CKyvDate("1940.3.4"), Raw(-10));
	const std::string written = DefsTest::WrittenFields(record);
	EXPECT_EQ(written.find("allies_help"), std::string::npos) << written;
	EXPECT_NE(written.find("convoy_loss"), std::string::npos) << written;
}
