// A table of one value per ideology: percentages, the sums of each source since the
// month began, the tooltip they give and the "data" list of the save.

#include "countrytesthelpers.h"

#include "../../common/allocationcounter.h"
#include "defs/playertext.h"
#include "files/keywords.h"
#include "politics/ideology.h"

using namespace CountryTest;

namespace
{
// A table holding the raw values at indices 1, 2, 3 ... (history column).
CIdeologyData TableOf(const std::vector<int>& raw)
{
	CIdeologyData data;
	for (size_t i = 0; i < raw.size(); ++i)
		data.SetValue(static_cast<int>(i) + 1, CFixedPoint::FromRaw(raw[i]), CIdeologyData::COLUMN_HISTORY);
	return data;
}
}  // namespace

TEST_F(CountryFixture, IdeologyDataNormalizesEachShareTruncatedToThousandths)
{
	const int count = CIdeologyDataBase::GetInstance().GetCount();
	ASSERT_GE(count, 5);
	const struct
	{
		std::vector<int> raw;
		std::vector<int> expected;
	} cases[] = {
		{{10000, 30000, 60000}, {10000, 30000, 60000}},
		{{1000, 1000, 1000}, {33300, 33300, 33300}},  // 99.900 in all, not 100
		{{0, 3000, 1000}, {0, 75000, 25000}},
		{{2000000000, 2000000000}, {50000, 50000}},  // the products need 64 bits
		{{0, 0, 0}, {0, 0, 0}},                      // a total of 0: unchanged
	};
	for (const auto& entry : cases)
	{
		CIdeologyData data = TableOf(entry.raw);
		data.Normalize();
		for (size_t i = 0; i < entry.expected.size(); ++i)
			EXPECT_EQ(data.GetValue(static_cast<int>(i) + 1).GetRaw(), entry.expected[i]) << i;
	}
	// The null ideology's entry is neither counted nor scaled.
	CIdeologyData data = TableOf({1000, 3000});
	data.SetValue(0, CFixedPoint(50), CIdeologyData::COLUMN_HISTORY);
	EXPECT_EQ(data.CalculateTotalSum(), CFixedPoint(4));
	data.Normalize();
	EXPECT_EQ(data.GetValue(0), CFixedPoint(50));
	EXPECT_EQ(data.GetValue(1), CFixedPoint(25));
	EXPECT_EQ(data.GetValue(count), CFixedPoint()) << "nothing beyond the database";
}

TEST_F(CountryFixture, IdeologyDataKnowsATableInPercentAlready)
{
	const struct
	{
		std::vector<int> raw;
		bool normalized;
	} cases[] = {
		{{33300, 33300, 33300}, true},   // what Normalize leaves of 1, 1, 1
		{{60000, 20000, 20000}, true},   // exactly 100
		{{33333, 33333, 33333}, false},  // no whole tenths
		{{60, 20, 20}, false},           // a country file's raw numbers
		{{60000, 20000, 20100}, false},  // above 100
	};
	for (const auto& entry : cases)
	{
		CIdeologyData data = TableOf(entry.raw);
		EXPECT_EQ(data.IsNormalized(), entry.normalized) << entry.raw[0] << " " << entry.raw[2];
		if (entry.normalized)
		{
			// Normalising such a table again changes nothing, so a loaded save stays.
			const CIdeologyData before = data;
			data.Normalize();
			for (int i = 1; i <= 3; ++i)
				EXPECT_EQ(data.GetValue(i), before.GetValue(i)) << i;
		}
	}
}

TEST_F(CountryFixture, IdeologyDataSumsEachSourceUntilTheColumnsAreCleared)
{
	CIdeologyData data;
	data.SetValue(1, CFixedPoint(12), CIdeologyData::COLUMN_EFFECTS);
	data.SetValue(1, CFixedPoint(15), CIdeologyData::COLUMN_EFFECTS);
	EXPECT_EQ(data.GetValue(1), CFixedPoint(15)) << "the value is the last one written";
	EXPECT_EQ(data.GetColumnSum(1, CIdeologyData::COLUMN_EFFECTS), CFixedPoint(27));
	EXPECT_EQ(data.CalculateTotalSum(), CFixedPoint(15));
	// A negative value is dropped: neither value nor sum moves.
	data.SetValue(1, CFixedPoint(-3), CIdeologyData::COLUMN_EFFECTS);
	EXPECT_EQ(data.GetValue(1), CFixedPoint(15));
	EXPECT_EQ(data.GetColumnSum(1, CIdeologyData::COLUMN_EFFECTS), CFixedPoint(27));
	data.SetValue(2, CFixedPoint(4), CIdeologyData::COLUMN_COUNT);  // no such column
	EXPECT_EQ(data.GetValue(2), CFixedPoint());
	data.ClearColumns();
	EXPECT_EQ(data.GetColumnSum(1, CIdeologyData::COLUMN_EFFECTS), CFixedPoint());
	EXPECT_EQ(data.GetValue(1), CFixedPoint(15)) << "clearing the sums keeps the values";
}

TEST_F(CountryFixture, IdeologyDataLargestTakesTheLowerIndexOnATie)
{
	const CIdeologyDataBase& ideologies = CIdeologyDataBase::GetInstance();
	EXPECT_EQ(TableOf({10000, 40000, 40000, 10000}).GetLargest(), ideologies.GetIdeology(2));
	EXPECT_EQ(TableOf({10000, 20000, 50000}).GetLargest(), ideologies.GetIdeology(3));
	EXPECT_EQ(TableOf({}).GetLargest(), ideologies.GetIdeology(1)) << "all 0: the first real ideology";
}

TEST_F(CountryFixture, IdeologyDataTooltipShowsTheFactorAndWhatEventsAndSpiesWrote)
{
	const CIdeology& first = CIdeologyDataBase::GetInstance().Get(1);
	CIdeologyData data;
	EXPECT_EQ(data.GetTooltip(first).GetStdString(), "");
	data.SetFactor(1, CFixedPoint::FromRaw(-500));
	EXPECT_EQ(data.GetTooltip(first).GetStdString(), PlayerText::Localise("POL_PARTY_POP_FACTORS").GetStdString() + "\xA7R-0.5\xA7W\n");
	data.SetFactor(1, CFixedPoint::FromRaw(1250));
	data.SetValue(1, CFixedPoint(12), CIdeologyData::COLUMN_EFFECTS);
	data.SetValue(1, CFixedPoint::FromRaw(2500), CIdeologyData::COLUMN_SPIES);
	data.SetValue(1, CFixedPoint(40), CIdeologyData::COLUMN_MONTHLY);  // not shown
	EXPECT_EQ(data.GetTooltip(first).GetStdString(),
	          PlayerText::Localise("POL_PARTY_POP_FACTORS").GetStdString() + "\xA7G+1.25\xA7W\n" + PlayerText::Localise("POL_EVENTS").GetStdString() +
	              "\xA7G" + "12+\n" + PlayerText::Localise("POL_SPIES").GetStdString() + "\xA7G" + "2.5+\n");
}

TEST_F(CountryFixture, IdeologyDataSavesItsValuesAsOneDataList)
{
	const int count = CIdeologyDataBase::GetInstance().GetCount();
	CIdeologyData data = TableOf({12500, 0, 87500});
	data.SetFactor(1, CFixedPoint(3));
	const std::string written = WrittenText([&](CWriter& writer) { writer.WriteKeyedObject(GetKeywordId("popularity"), data); });
	std::string expected = "popularity=\n{\ndata=\n{\n\t0.000 12.500 0.000 87.500 ";
	for (int i = 4; i < count; ++i)
		expected += "0.000 ";
	EXPECT_EQ(written, expected + "\n}\n}\n");

	// Read back into a table whose other values stay: only the values travel.
	CIdeologyData read;
	CMemorySource source(written.substr(written.find("{") + 1));
	read.ReadBlock(source.Reader());
	for (int i = 0; i < count; ++i)
		EXPECT_EQ(read.GetValue(i), data.GetValue(i)) << i;
	EXPECT_EQ(read.GetFactor(1), CFixedPoint());
	EXPECT_EQ(WrittenText([&](CWriter& writer) { writer.WriteKeyedObject(GetKeywordId("popularity"), read); }), written);

	// A longer list drops the extra entries, a shorter one leaves the rest as they were.
	std::string longer = "data = { 0 1 2 3";
	for (int i = 4; i < count + 3; ++i)
		longer += " 9";
	CIdeologyData other = TableOf({0, 0, 0, 44000});
	CMemorySource shortList("data = { 0 5 6 } }");
	other.ReadBlock(shortList.Reader());
	EXPECT_EQ(other.GetValue(2), CFixedPoint(6));
	EXPECT_EQ(other.GetValue(4), CFixedPoint(44));
	CMemorySource longList(longer + " } }");
	other.ReadBlock(longList.Reader());
	EXPECT_EQ(other.GetValue(3), CFixedPoint(3));
	EXPECT_EQ(other.GetValue(count - 1), CFixedPoint(9));
}

TEST_F(CountryFixture, IdeologyBlockReadsKnownNamesAndReportsOthers)
{
	CIdeologyData data;
	CMemorySource source("leninist = 12.5 nobody = 3 stalinist = 87.5 }");
	data.ReadBlock(source.Reader());
	const CIdeology* leninist = CIdeologyDataBase::GetInstance().Find("leninist");
	ASSERT_NE(leninist, nullptr);
	EXPECT_EQ(data.GetValue(*leninist), CFixedPoint::FromRaw(12500));
	EXPECT_EQ(data.GetColumnSum(leninist->GetIndex(), CIdeologyData::COLUMN_HISTORY), CFixedPoint::FromRaw(12500));
	EXPECT_EQ(data.CalculateTotalSum(), CFixedPoint(100));
}

// The monthly update writes every ideology of a country: the table is sized once, when
// it is made, and writing allocates nothing.
TEST_F(CountryFixture, IdeologyTablesAllocateNothingAfterTheyAreMade)
{
	const int count = CIdeologyDataBase::GetInstance().GetCount();
	CIdeologyData data;
	const uint64_t before = GetThreadAllocationCount();
	for (int ideology = 1; ideology < count; ++ideology)
	{
		data.SetValue(ideology, CFixedPoint::FromRaw(1000), CIdeologyData::COLUMN_MONTHLY);
		data.SetFactor(ideology, CFixedPoint::FromRaw(10));
	}
	data.Normalize();
	data.ClearColumns();
	EXPECT_EQ(GetThreadAllocationCount() - before, 0u);
	EXPECT_EQ(data.GetValue(count - 1).GetRaw(), 1000 * 1000 / ((count - 1) * 1000) * 100);
}
