// A country's status toward another in the save: the keys in their fixed order, each
// only when it says something (the value and the threat always), read back into a
// fresh status to the same values and the same text; every other key of an older save
// or a country file is passed over without a word.

#include "../../common/memorysource.h"

#include "diplomacy/diplomacystatus.h"
#include "diplomacy/relation.h"
#include "files/reader.h"
#include "politics/occupationpolicy.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
std::string WriteStatus(const CDiplomacyStatus& status)
{
	return WrittenText([&](CWriter& writer) { writer.WriteObject(status); });
}

// Reads "{ ... }" into the status; answers whether the reader saw no error.
bool ReadStatus(CDiplomacyStatus& status, const std::string& text)
{
	CMemorySource source(text);
	source.Reader().ReadNext();
	status.ReadBlock(source.Reader());
	return source.Reader().IsOk();
}

TEST(DiplomacyStatusSave, TheKeysComeInTheirOrderAndOnlyWhenTheySaySomething)
{
	CDiplomacyStatus blank{CCountryTag()};
	EXPECT_EQ(WriteStatus(blank), "\n{\nvalue=0.000\nthreat=0.000\n}\n") << "value and threat always, nothing else";

	CDiplomacyStatus full{CCountryTag()};
	// Set in another order than the save's (the daily repayment kept from a save).
	ASSERT_TRUE(ReadStatus(full, "{ dailyrepay = 0.014 }"));
	full.SetCasusBelliFlag(true);
	full.AddDebt(CFixedPoint::FromRaw(10500));
	full.SetAllowDebts(true);
	full.SetLastWarDate(CKyvDate("1935.6.1.0"));
	full.SetLastSendDiplomat(CKyvDate("1936.1.8.5"));
	full.SetMilitaryAccess(true);
	full.SetThreat(CFixedPoint::FromRaw(4500));
	full.SetValue(CFixedPoint::FromRaw(-12345));
	const std::string text = WriteStatus(full);
	EXPECT_EQ(text, "\n{\nvalue=-12.345\nthreat=4.500\nmilitary_access=yes\nlast_send_diplomat=\"1936.1.8.5\"\n"
	                "last_war=\"1935.6.1.0\"\ndebtaction_action=yes\ndebt=10.500\ndailyrepay=0.014\n"
	                "casus_belli_flag=yes\n}\n");

	// Read into a fresh status: the same values, the same bytes.
	CDiplomacyStatus read{CCountryTag()};
	ASSERT_TRUE(ReadStatus(read, text));
	EXPECT_TRUE(read == full);
	EXPECT_EQ(read.GetValue().GetRaw(), -12345) << "the value keeps its decimals";
	EXPECT_EQ(read.GetLastSendDiplomat(), CKyvDate("1936.1.8.5"));
	EXPECT_TRUE(read.GetCasusBelliFlag());
	EXPECT_TRUE(read.HasCasusBelli());
	EXPECT_EQ(WriteStatus(read), text);

	// Dates of the year 1 are no dates; ending the debt leaves no debt keys.
	full.SetLastWarDate(CKyvDate("1.6.1.0"));
	full.AddDebt(CFixedPoint::FromRaw(-10500));
	full.ClearDailyRepay();
	full.SetAllowDebts(false);
	EXPECT_EQ(WriteStatus(full).find("last_war"), std::string::npos);
	EXPECT_EQ(WriteStatus(full).find("debt"), std::string::npos);
	EXPECT_EQ(WriteStatus(full).find("dailyrepay"), std::string::npos);
}

TEST(DiplomacyStatusSave, ReadingClampsTheValueAndPassesOverEveryOtherKeySilently)
{
	struct SCase
	{
		const char* block;
		int value;
		bool access;
		bool debts;
		bool casusBelli;
	};
	const SCase cases[] = {
	    {"{ value = -300 }", -200000, false, false, false},
	    {"{ value = 250.5 military_access = no }", 200000, false, false, false},
	    {"{ value = 20.500 military_access = yes }", 20500, true, false, false},
	    // The older keys of the two flags.
	    {"{ allow_debts = yes casus_belli = yes }", 0, false, true, true},
	    // An older save's relation flags, trade routes and truce: none is the status's.
	    {"{ value = 5 war = yes alliance = yes nap_start = \"1936.1.1\" trade_route = { from = { metal = 2 } } "
	     "truce = yes occupation_policy = no_such_policy }",
	     5000, false, false, false},
	};
	for (const SCase& test : cases)
	{
		CDiplomacyStatus status{CCountryTag()};
		EXPECT_TRUE(ReadStatus(status, test.block)) << "no message: " << test.block;
		EXPECT_EQ(status.GetValue().GetRaw(), test.value) << test.block;
		EXPECT_EQ(status.HasMilitaryAccess(), test.access) << test.block;
		EXPECT_EQ(status.AllowDebts(), test.debts) << test.block;
		EXPECT_EQ(status.GetCasusBelliFlag(), test.casusBelli) << test.block;
		EXPECT_FALSE(status.HasWar()) << test.block;
		EXPECT_FALSE(status.HasAlliance()) << test.block;
		EXPECT_FALSE(status.HasTruceAt(CKyvDate("1936.1.2"))) << test.block;
		EXPECT_TRUE(status.GetTradeRoutes().empty()) << test.block;
		EXPECT_FALSE(status.GetOccupationPolicy()->IsValid()) << "an unknown policy leaves the null one";
	}
}

TEST(DiplomacyStatusSave, TheThreatNeverGoesBelowZeroAndSaturatesAtTheTop)
{
	CDiplomacyStatus status{CCountryTag()};
	status.SetThreat(CFixedPoint::FromRaw(7500));
	status.AddThreat(2250);
	EXPECT_EQ(status.GetThreat().GetRaw(), 9750);
	status.AddThreat(-1000000);
	EXPECT_EQ(status.GetThreat().GetRaw(), 0);
	status.SetThreat(CFixedPoint::FromRaw(-5));
	EXPECT_EQ(status.GetThreat().GetRaw(), 0);
	status.SetThreat(CFixedPoint::FromRaw(INT32_MAX - 10));
	status.AddThreat(1000);
	EXPECT_EQ(status.GetThreat().GetRaw(), INT32_MAX);

	// A reset status writes as a new one.
	status.SetValue(CFixedPoint(20));
	status.SetMilitaryAccess(true);
	status.Reset();
	EXPECT_EQ(WriteStatus(status), WriteStatus(CDiplomacyStatus{CCountryTag()}));
}
// A country keeps its statuses' threat and bonds in an array of its own: a status made
// on such an entry reads, writes, copies and resets them there, exactly as a status
// that keeps them itself.
TEST(DiplomacyStatusSave, AStatusKeepsItsThreatAndBondsInTheEntryItWasGiven)
{
	SDiplomacyDigest entry;
	entry.threat = 777;
	entry.bonds = 0xff;
	CDiplomacyStatus status(CCountryTag(), &entry);
	EXPECT_EQ(status.GetDigest(), &entry);
	EXPECT_EQ(entry.threat, 0) << "a new status starts the entry afresh";
	EXPECT_EQ(entry.bonds, 0);

	ASSERT_TRUE(ReadStatus(status, "{ threat = 4.500 military_access = yes }"));
	EXPECT_EQ(entry.threat, 4500);
	EXPECT_TRUE(entry.HasMilitaryAccess());
	status.SetFightingWarTogether(true);
	EXPECT_TRUE(entry.IsFriendlyBond());
	CAlliance alliance;
	status.SetAlliance(&alliance);
	EXPECT_TRUE(status.HasAlliance());
	status.SetFightingWarTogether(false);
	EXPECT_TRUE(entry.IsFriendlyBond()) << "the alliance still binds them";
	status.Unlink(&alliance);
	EXPECT_FALSE(status.HasAlliance());
	EXPECT_FALSE(entry.IsFriendlyBond());
	entry.AddThreat(500);
	EXPECT_EQ(status.GetThreat().GetRaw(), 5000);

	// Copied into a status that keeps its own: the same values and the same text.
	CDiplomacyStatus copy{CCountryTag()};
	copy.CopyValuesFrom(status);
	EXPECT_TRUE(copy == status);
	EXPECT_EQ(WriteStatus(copy), WriteStatus(status));
	EXPECT_NE(copy.GetDigest(), &entry);

	status.SetFightingWarTogether(true);
	status.Reset();
	EXPECT_EQ(entry.threat, 0);
	EXPECT_EQ(entry.bonds, 0);
	EXPECT_EQ(copy.GetThreat().GetRaw(), 5000) << "the copy keeps its own";
	EXPECT_TRUE(copy.HasMilitaryAccess());
}
}  // namespace
