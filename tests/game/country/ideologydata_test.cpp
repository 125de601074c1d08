// Ideology values: normalisation to 100 and the block form.

#include "countrytesthelpers.h"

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
