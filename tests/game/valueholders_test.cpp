#include "defs/valueholders.h"

#include "ai/wartargetvalue.h"
#include "defstesthelpers.h"
#include "samplecountries.h"
#include "effects/decision.h"
#include "gamestate/currentgamestate.h"
#include "log/logsinks.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using DefsTest::ReadFields;
using DefsTest::WrittenFields;

namespace
{
CCountryTag Tag(const char* letters)
{
	return CCountryDataBase::GetInstance().FindTag(letters);
}

// One holder of each kind with values that exercise its form, and a maker of an empty one.
struct SHolderCase
{
	const char* name;
	std::function<std::unique_ptr<CPersistent>()> filled;
	std::function<std::unique_ptr<CPersistent>()> empty;
};

std::vector<SHolderCase> HolderCases(CDecision* decision)
{
	return {
		{"CIDValue", [] { return std::make_unique<CIDValue>(CID(4713, 99), -7); },
		 [] { return std::make_unique<CIDValue>(); }},
		{"CProvinceValue", [] { return std::make_unique<CProvinceValue>(1234, -5); },
		 [] { return std::make_unique<CProvinceValue>(); }},
		{"CProvinceFloat", [] { return std::make_unique<CProvinceFloat>(42, -1234.375f); },
		 [] { return std::make_unique<CProvinceFloat>(); }},
		{"CStringIntInt", [] { return std::make_unique<CStringIntInt>("a \"quoted\" key", 7, 250); },
		 [] { return std::make_unique<CStringIntInt>(); }},
		{"CCountryValue", [] { return std::make_unique<CCountryValue>(Tag("GER"), 12); },
		 [] { return std::make_unique<CCountryValue>(); }},
		{"CCountryWarTargetValue",
		 [decision] { return std::make_unique<CCountryWarTargetValue>(Tag("FRA"), 2.5f, decision, true); },
		 [] { return std::make_unique<CCountryWarTargetValue>(); }},
		{"CCountryDate", [] { return std::make_unique<CCountryDate>(Tag("ENG"), CKyvDate("1939.9.1.13")); },
		 [] { return std::make_unique<CCountryDate>(CKyvDate()); }},
	};
}

class ValueHolders : public testing::Test
{
protected:
	void SetUp() override { UseSampleCountries(); }
	void TearDown() override
	{
		GetDecisionDataBase()->Clear();
		DestroyCurrentGameState();
	}
};
}  // namespace

TEST_F(ValueHolders, WriteReadWriteGivesIdenticalBytes)
{
	CDecision* decision = GetDecisionDataBase()->AddDiplomatic("take_the_corridor");
	for (const SHolderCase& holder : HolderCases(decision))
	{
		for (bool binary : {false, true})
		{
			const std::string first = WrittenFields(*holder.filled(), binary);
			std::unique_ptr<CPersistent> read = holder.empty();
			CLogCapture log;
			ReadFields(*read, first, binary);
			EXPECT_EQ(log.GetAllText(), CString()) << holder.name;
			EXPECT_EQ(WrittenFields(*read, binary), first) << holder.name << (binary ? " binary" : " text");
			EXPECT_NE(WrittenFields(*holder.empty(), binary), first) << holder.name;  // the fields did travel
		}
	}
}

TEST_F(ValueHolders, TextForms)
{
	EXPECT_EQ(WrittenFields(CIDValue(CID(3, 17), 3)), "id=\n{\nid=17\ntype=3\n}\nvalue=3.000\n");
	EXPECT_EQ(WrittenFields(CProvinceValue(1234, 5)), "id=1234\nvalue=5\n");
	EXPECT_EQ(WrittenFields(CStringIntInt("k", 1, 2)), "key=\"k\"\nid=1\nvalue=2\n");
	EXPECT_EQ(WrittenFields(CCountryValue(Tag("GER"), 5)), "id=\"GER\"\nvalue=5\n");
	EXPECT_EQ(WrittenFields(CCountryDate(Tag("ENG"), CKyvDate("1936.1.1"))), "id=\"ENG\"\ndate=\"1936.1.1.0\"\n");
	// Without decision and not limited: two lines only.
	const CCountryWarTargetValue plain(Tag("FRA"), 1.5f, nullptr, false);
	const std::string written = WrittenFields(plain);
	EXPECT_EQ(written, "id=\"FRA\"\nvalue=1.500000\n");
	CCountryWarTargetValue read;
	ReadFields(read, written);
	EXPECT_EQ(read.GetCountry(), Tag("FRA"));
	EXPECT_EQ(read.GetValue(), 1.5f);
	EXPECT_EQ(read.GetDecision(), nullptr);
	EXPECT_FALSE(read.IsLimited());
}

TEST_F(ValueHolders, UnknownCountriesAndDecisionsReadAsNoneWithoutAReport)
{
	CLogCapture log;
	CCountryValue value(Tag("GER"), 1);
	ReadFields(value, "id = QQQ value = 4");
	EXPECT_TRUE(value.GetCountry().IsNull());
	EXPECT_STREQ(value.GetCountry().GetTag(), "---");
	EXPECT_EQ(value.GetValue(), 4);

	CCountryWarTargetValue target;
	ReadFields(target, "id = ita decision = no_such_decision value = 0.5");
	EXPECT_EQ(target.GetCountry(), Tag("ITA"));  // tags compare without regard to case
	EXPECT_EQ(target.GetDecision(), nullptr);
	EXPECT_EQ(log.GetAllText(), CString());

	// A political decision is found when no diplomatic one has the name; names are exact.
	CDecision* political = GetDecisionDataBase()->AddPolitical("Annex");
	ReadFields(target, "decision = Annex");
	EXPECT_EQ(target.GetDecision(), political);
	ReadFields(target, "decision = annex");
	EXPECT_EQ(target.GetDecision(), nullptr);
}

TEST_F(ValueHolders, KeysInAnyOrderAndUnexpectedOnes)
{
	CStringIntInt holder;
	ReadFields(holder, "value = 3 id = 2 key = \"some key\"");
	EXPECT_EQ(WrittenFields(holder), WrittenFields(CStringIntInt("some key", 2, 3)));

	CLogCapture log;
	CProvinceValue province;
	ReadFields(province, "id = 5 extra = { value = 99 } value = 6");
	EXPECT_EQ(province.GetProvinceId(), 5);
	EXPECT_EQ(province.GetValue(), 6);  // the unknown block was skipped whole
	EXPECT_TRUE(log.Contains("Unexpected token: extra"));

	CProvinceValue malformed(1, 2);
	ReadFields(malformed, "value = lots");
	EXPECT_EQ(malformed.GetValue(), 2);
	EXPECT_TRUE(log.Contains("Malformed token: lots"));
}

// The date comes from whoever makes the holder; making one never creates a game state.
TEST_F(ValueHolders, ACountryDateStartsAtTheDateItIsGiven)
{
	DestroyCurrentGameState();
	const CCountryDate date(CKyvDate("1941.6.22.4"));
	EXPECT_EQ(date.GetDate().ToString(), CString("1941.6.22.4"));
	EXPECT_TRUE(date.GetCountry().IsNull());
	EXPECT_EQ(CCurrentGameState::GetInstance(), nullptr);
}
