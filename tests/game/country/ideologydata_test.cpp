// Ideology values: normalisation to 100 and the block form.

#include "countrytesthelpers.h"

#include "../../common/allocationcounter.h"
#include "politics/ideology.h"

using namespace CountryTest;

TEST(IdeologyData, NormalizeScalesToOneHundred)
{
	const struct
	{
		std::vector<int> raw;
		std::vector<int> expected;
	} cases[] = {
		{{1000, 1000, 1000}, {33334, 33333, 33333}},
		{{60000, 20000, 20000}, {60000, 20000, 20000}},
		{{0, 3000, 1000}, {0, 75000, 25000}},
		{{2000000000, 2000000000}, {50000, 50000}},  // the sum needs 64 bits
		{{0, 0}, {0, 0}},                            // nothing to share out: unchanged
		{{-5000, 2000}, {-5000, 2000}},              // a total below 0: unchanged
	};
	for (const auto& entry : cases)
	{
		CIdeologyData data;
		for (size_t i = 0; i < entry.raw.size(); ++i)
			data.SetValue(static_cast<int>(i), CFixedPoint::FromRaw(entry.raw[i]));
		data.Normalize();
		for (size_t i = 0; i < entry.expected.size(); ++i)
			EXPECT_EQ(data.GetValue(static_cast<int>(i)).GetRaw(), entry.expected[i]) << i;
	}
	CIdeologyData data;
	EXPECT_EQ(data.GetValue(-1), CFixedPoint());
	data.SetValue(-1, CFixedPoint(5));  // ignored
	EXPECT_EQ(data.GetValue(-1), CFixedPoint());
}

TEST_F(CountryFixture, IdeologyBlockReadsKnownNamesAndReportsOthers)
{
	CIdeologyData data;
	CMemorySource source("leninist = 12.5 nobody = 3 stalinist = 87.5 }");
	data.ReadBlock(source.Reader());
	const CIdeology* leninist = CIdeologyDataBase::GetInstance().Find("leninist");
	ASSERT_NE(leninist, nullptr);
	EXPECT_EQ(data.GetValue(leninist->GetIndex()), CFixedPoint::FromRaw(12500));
	EXPECT_EQ(WrittenText([&](CWriter& writer) { writer.WriteKeyedObject(KW_data, data); }),
	          "data=\n{\nleninist=12.500\nstalinist=87.500\n}\n");
}

// The monthly drift reaches a country's ideologies one by one: the first value set takes
// room for every ideology of the database, so the later ones allocate nothing, while the
// table still counts only up to the highest ideology set (the normalisation's tolerance
// depends on that count).
TEST_F(CountryFixture, IdeologyTablesTakeRoomForEveryIdeologyAtOnce)
{
	const int count = CIdeologyDataBase::GetInstance().GetCount();
	ASSERT_GE(count, 4);
	CIdeologyData data;
	data.SetValue(1, CFixedPoint::FromRaw(1000), 0);
	data.SetLastChange(1, CFixedPoint::FromRaw(10));
	const uint64_t before = GetThreadAllocationCount();
	for (int ideology = 2; ideology < count; ++ideology)
	{
		data.SetValue(ideology, CFixedPoint::FromRaw(1000), 4);
		data.SetLastChange(ideology, CFixedPoint::FromRaw(10));
	}
	EXPECT_EQ(GetThreadAllocationCount() - before, 0u);
	// A table of three entries (0, 1, 2) leaves a sum up to 3 short of 100.000 alone as
	// truncation; 4 short is rescaled. Room taken ahead does not widen that tolerance.
	CIdeologyData shares;
	shares.SetValue(1, CFixedPoint::FromRaw(49998));
	shares.SetValue(2, CFixedPoint::FromRaw(49998));
	shares.Normalize();
	EXPECT_EQ(shares.GetValue(1).GetRaw(), 50000);
	EXPECT_EQ(shares.GetValue(2).GetRaw(), 50000);
	EXPECT_EQ(data.GetColumnSum(count - 1, 4).GetRaw(), 1000);
	EXPECT_EQ(data.GetColumnSum(count, 4).GetRaw(), 0) << "nothing beyond the database";
}
