// Key tables: the first row a key matches reads it, a row of a keyword id takes that id
// alone, a row of a text takes the text in any case, and a key no row matches is left to
// the caller with nothing read.

#include "files/keytable.h"
#include "files/keywords.h"
#include "files/persistent.h"
#include "tokenformat_helpers.h"

#include <gtest/gtest.h>

#include <vector>

using namespace TokenFormatTest;

namespace
{
class CKeyed : public CPersistent
{
public:
	void ReadToken(CReader& reader, int key) override
	{
		using Keys = TKeyTable<CKeyed>;
		static constexpr Keys::Row rows[] = {
		    {KW_name, Keys::Value<&CKeyed::m_Name>},
		    {"keyTableWidth", Keys::IntInRange<&CKeyed::m_Width, 0, 100>},
		    // The first of two rows of one key reads it.
		    {"keyTableScale", Keys::Value<&CKeyed::m_Scale>},
		    {"keyTableScale", Keys::Value<&CKeyed::m_Other>},
		    {"keyTablePoint", Keys::Point<&CKeyed::m_X, &CKeyed::m_Y, -5, 5>},
		    {"keyTableFlag", Keys::Value<&CKeyed::m_Flag>},
		    {"keyTableList", Keys::Value<&CKeyed::m_List>},
		};
		if (!Keys::Read(reader, key, *this, rows))
		{
			m_Unmatched.push_back(CString(reader.GetKey().GetView()));
			reader.SkipBlock();
		}
	}

	CString m_Name;
	int m_Width = -1;
	float m_Scale = 0.0f;
	float m_Other = 0.0f;
	int m_X = 0;
	int m_Y = 0;
	bool m_Flag = false;
	std::vector<float> m_List;
	std::vector<CString> m_Unmatched;
};
}  // namespace

TEST(KeyTable, RowsReadTheirKeysInTheirOrder)
{
	CMemorySource source("name = \"first\" KEYTABLEWIDTH = 250 keyTableScale = 1.5 keyTablePoint = { x = 9 y = -2 } "
	                     "keytableflag = yes keyTableList = { 1 2.5 } other = 3");
	CCapturedLog log;
	CKeyed keyed;
	keyed.ReadBlock(source.Reader());

	EXPECT_EQ(keyed.m_Name, CString("first"));
	EXPECT_EQ(keyed.m_Width, 100);   // clamped, and reported as out of range
	EXPECT_EQ(keyed.m_Scale, 1.5f);
	EXPECT_EQ(keyed.m_Other, 0.0f);
	EXPECT_EQ(keyed.m_X, 5);
	EXPECT_EQ(keyed.m_Y, -2);
	EXPECT_TRUE(keyed.m_Flag);
	EXPECT_EQ(keyed.m_List, (std::vector<float>{1.0f, 2.5f}));
	ASSERT_EQ(keyed.m_Unmatched.size(), 1u);
	EXPECT_EQ(keyed.m_Unmatched[0], CString("other"));
}

TEST(KeyTable, AnIdRowTakesItsIdAlone)
{
	// "NAME" is the built-in keyword in another case: its id is the keyword's, which the
	// id row takes; a text that only looks like it in part is no match.
	CMemorySource source("NAME = \"upper\" names = \"no\"");
	CKeyed keyed;
	keyed.ReadBlock(source.Reader());

	EXPECT_EQ(keyed.m_Name, CString("upper"));
	ASSERT_EQ(keyed.m_Unmatched.size(), 1u);
	EXPECT_EQ(keyed.m_Unmatched[0], CString("names"));
}

TEST(KeyTable, AMalformedValueLeavesTheFieldAsItWas)
{
	CMemorySource source("keyTableWidth = { 1 } keyTableScale = abc");
	CCapturedLog log;
	CKeyed keyed;
	keyed.ReadBlock(source.Reader());

	EXPECT_EQ(keyed.m_Width, -1);
	EXPECT_EQ(keyed.m_Scale, 0.0f);
	EXPECT_TRUE(keyed.m_Unmatched.empty());
}
