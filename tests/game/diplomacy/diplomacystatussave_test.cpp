// The date a diplomat under way arrives is part of a country's status toward another,
// and so of the save: written, read back into a fresh status and written again, it
// gives the same date and the same text; a status that never sent one has none.

#include "../../common/memorysource.h"

#include "diplomacy/diplomacystatus.h"
#include "files/keywords.h"
#include "files/token.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
std::string WriteStatus(const CDiplomacyStatus& status)
{
	return WrittenText([&](CWriter& writer) { writer.WriteObject(status); });
}

TEST(DiplomacyStatusSave, TheDiplomatsDateUnderWayComesBackFromTheSave)
{
	CDiplomacyStatus sent{CCountryTag()};
	sent.SetLastSendDiplomat(CKyvDate("1936.1.8.5"));
	const std::string text = WriteStatus(sent);
	EXPECT_NE(text.find("last_send_diplomat"), std::string::npos) << text;

	CDiplomacyStatus read{CCountryTag()};
	CMemorySource source(text);
	source.Reader().ReadNext();
	read.ReadBlock(source.Reader());
	EXPECT_EQ(read.GetLastSendDiplomat(), CKyvDate("1936.1.8.5"));
	EXPECT_EQ(WriteStatus(read), text);

	CDiplomacyStatus never{CCountryTag()};
	EXPECT_EQ(WriteStatus(never).find("last_send_diplomat"), std::string::npos);
	EXPECT_EQ(never.GetLastSendDiplomat(), CKyvDate());
}
}  // namespace

namespace
{
// The threat's text follows the value however often it changes, in the place its first
// write gave it: each step is checked against a block that writes every change at once.
TEST(DiplomacyStatusSave, TheThreatIsWrittenAsTheLastChangeLeftItInItsPlace)
{
	CDiplomacyStatus status{CCountryTag()};
	COpaqueBlock eager;
	auto setEager = [&eager](const char* key, const CFixedPoint& amount) {
		CToken value;
		value.SetFixedPoint(amount);
		eager.SetStatement(GetKeywordId(key), value);
	};
	auto check = [&](const char* step) {
		EXPECT_EQ(WriteStatus(status), WrittenText([&](CWriter& writer) { writer.WriteObject(eager); })) << step;
	};
	status.SetThreat(CFixedPoint(5));
	setEager("threat", CFixedPoint(5));
	check("first threat");
	status.SetValue(CFixedPoint(20));
	setEager("value", CFixedPoint(20));
	status.SetThreat(CFixedPoint::FromRaw(7500));
	status.AddThreat(2250);
	setEager("threat", CFixedPoint::FromRaw(9750));
	check("threat changed twice after the value");
	EXPECT_EQ(status.GetThreat().GetRaw(), 9750);
	const CDiplomacyStatus copy = status;
	EXPECT_TRUE(copy == status);
	EXPECT_EQ(WriteStatus(copy), WriteStatus(status));

	// Kept as the start, changed, then reset: the kept threat comes back.
	status.AddThreat(-1000000);
	EXPECT_EQ(status.GetThreat().GetRaw(), 0);
	status.KeepAsStart();
	setEager("threat", CFixedPoint());
	status.SetThreat(CFixedPoint(99));
	EXPECT_NE(status.FindValue(GetKeywordId("threat")), nullptr);
	EXPECT_EQ(std::string(status.FindValue(GetKeywordId("threat"))->m_Text.GetStdString()), "99.000");
	status.Reset();
	EXPECT_EQ(status.GetThreat().GetRaw(), 0);
	check("reset to the kept start");
	status.SetThreat(CFixedPoint(3));
	setEager("threat", CFixedPoint(3));
	check("after the reset");

	// A block read from a save keeps the statement where the save had it.
	CDiplomacyStatus read{CCountryTag()};
	CMemorySource source("{ value = 1.000 threat = 2.000 war = no }");
	source.Reader().ReadNext();
	read.ReadBlock(source.Reader());
	read.SetThreat(CFixedPoint(4));
	read.SetThreat(CFixedPoint(6));
	const std::string text = WriteStatus(read);
	ASSERT_NE(text.find("6.000"), std::string::npos) << text;
	EXPECT_LT(text.find("value"), text.find("threat")) << text;
	EXPECT_LT(text.find("threat"), text.find("6.000")) << text;
	EXPECT_LT(text.find("6.000"), text.find("war")) << text;
	EXPECT_EQ(text.find("2.000"), std::string::npos) << text;

	// Cleared: no statement until the next change appends it.
	read.ClearAll();
	EXPECT_EQ(WriteStatus(read).find("threat"), std::string::npos);
	read.SetThreat(CFixedPoint(1));
	EXPECT_NE(WriteStatus(read).find("1.000"), std::string::npos) << WriteStatus(read);
}
}  // namespace
