// The ledger's series: samples make and extend a country's series, lookups fall back to
// the first series (and to empty rows in an empty collection), and a collection reads
// back to the bytes it was written from.

#include "../../common/memorysource.h"
#include "files/keywords.h"
#include "files/memoryfile.h"
#include "files/writer.h"
#include "statistics/graphstatistics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Writes the collection as text under one outer key, so that two collections can be compared by
// their saved bytes.
std::string Write(const CGraphStatistics& statistics)
{
	CBlob blob;
	{
		// The inner scope ends the writer and the file before the blob is read below, so nothing
		// their destructors do can come after the copy.
		CMemoryFile file(&blob, true, CFile::MODE_TEXT);
		CWriter writer(&file, false);
		writer.WriteKeyedObject(GetKeywordId(CString("nation_size_statistics")), statistics);
	}
	return std::string(reinterpret_cast<const char*>(blob.GetData()), blob.GetSize());
}

// Steps onto the outer key without checking its name, then fills the collection from the block. A
// failed ASSERT_TRUE leaves only this helper; the calling test goes on.
void Read(CGraphStatistics& statistics, const std::string& text)
{
	CMemorySource source(text);
	ASSERT_TRUE(source.Reader().ReadNext());
	source.Reader().ReadObject(statistics);
}
}  // namespace

TEST(GraphStatistics, SamplesMakeAndExtendTheFirstSeriesOfAName)
{
	CGraphStatistics statistics;
	EXPECT_FALSE(statistics.HasItems());
	EXPECT_TRUE(statistics.GetYValues(CString("GER")).empty()) << "an empty collection gives an empty row";
	EXPECT_TRUE(statistics.GetXValues(CString("GER")).empty());
	for (int year = 1937; year <= 1939; ++year)
	{
		// GER gets 10, 11 and 12 for 1937 to 1939. LUX is sampled in between with zeros, which
		// must be kept as values like others.
		statistics.AddSample(CString("GER"), 10 + year - 1937, year);
		statistics.AddSample(CString("LUX"), 0, year);
	}
	ASSERT_EQ(statistics.GetItems().size(), 2u);
	EXPECT_EQ(statistics.GetXValues(CString("GER")), (std::vector<int>{1937, 1938, 1939}));
	EXPECT_EQ(statistics.GetYValues(CString("GER")), (std::vector<int>{10, 11, 12}));
	EXPECT_EQ(statistics.GetYValues(CString("LUX")), (std::vector<int>{0, 0, 0}));
	// A name without a series gives the rows of the first series.
	EXPECT_EQ(statistics.GetYValues(CString("ITA")), (std::vector<int>{10, 11, 12}));
}

TEST(GraphStatistics, ACollectionReadsBackAsWrittenAndKeepsRepeatedNames)
{
	CGraphStatistics statistics;
	statistics.AddItem(SGraphStatisticsItem(CString("GER"), {5, 6}, {1936, 1937}));
	statistics.AddItem(SGraphStatisticsItem(CString("GER"), {9}, {1940}));
	// Added last, so no later series can put a ledger_data_y after the name "Empty" in the search
	// below.
	statistics.AddItem(SGraphStatisticsItem());
	const std::string text = Write(statistics);
	EXPECT_NE(text.find("name=\"Empty\""), std::string::npos) << text;
	EXPECT_EQ(text.find("ledger_data_y", text.find("Empty")), std::string::npos) << "empty rows are left out";

	CGraphStatistics read;
	Read(read, text);
	EXPECT_EQ(Write(read), text);
	ASSERT_EQ(read.GetItems().size(), 3u);
	EXPECT_EQ(read.GetYValues(CString("GER")), (std::vector<int>{5, 6}));
	// With two GER series the sample extends the first, ending in 1937, though the second already
	// reaches 1940.
	read.AddSample(CString("GER"), 7, 1938);
	EXPECT_EQ(read.GetItems()[0].m_X, (std::vector<int>{1936, 1937, 1938}));
	EXPECT_EQ(read.GetItems()[1].m_X, (std::vector<int>{1940}));
	EXPECT_TRUE(read.GetItems()[2].m_Y.empty());
}

TEST(GraphStatistics, OtherKeysAreIgnored)
{
	CGraphStatistics read;
	// Unknown keys stand inside a series, beside it as a block and beside it as a plain value. The
	// ledger_data nested in extra must be skipped with its block: counting it would make two
	// items.
	Read(read, "s = {\n ledger_data = { ledger_data_y = { 3 } ledger_data_x = { 1936 } colour = { 1 2 } name = \"FRA\" }\n"
	           " extra = { ledger_data = { name = \"X\" } }\n odd = 4\n}\n");
	ASSERT_EQ(read.GetItems().size(), 1u);
	EXPECT_EQ(read.GetItems()[0].m_Name, CString("FRA"));
	EXPECT_EQ(read.GetItems()[0].m_Y, std::vector<int>{3});
	EXPECT_EQ(read.GetItems()[0].m_X, std::vector<int>{1936});
}
