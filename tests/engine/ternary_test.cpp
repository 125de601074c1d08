#include "core/ternary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
struct SRecord
{
	std::string name;
};

// Exposes the shape of the tree, so tests can check where keys ended up.
class CInspectableTernary : public CTernary<SRecord*>
{
public:
	char RootCharacter() const { return m_Root != nullptr ? static_cast<char>(m_Root->m_Character) : '\0'; }
	bool IsEmpty() const { return m_Root == nullptr; }
	int Depth() const { return Depth(m_Root); }

	// Characters of the first level (the low/high tree of first characters), in
	// pre-order: the order in which they were first inserted shows through it.
	std::string FirstLevelPreOrder() const
	{
		std::string out;
		PreOrder(m_Root, out);
		return out;
	}

private:
	static int Depth(const SNode* node)
	{
		if (node == nullptr)
			return 0;
		return 1 + std::max({Depth(node->m_Low), Depth(node->m_High), Depth(node->m_Equal)});
	}
	static void PreOrder(const SNode* node, std::string& out)
	{
		if (node == nullptr)
			return;
		out += static_cast<char>(node->m_Character);
		PreOrder(node->m_Low, out);
		PreOrder(node->m_High, out);
	}
};
}  // namespace

TEST(Ternary, FindIgnoresCaseOfAsciiLettersAndKeepsTheRecord)
{
	SRecord record{"Province"};
	CTernary<SRecord*> tree;
	tree.Insert(CString("province"), &record);

	for (const char* key : {"province", "PROVINCE", "ProVince"})
		EXPECT_EQ(tree.FindText(key), &record) << key;
	EXPECT_EQ(tree.Find(CString("PROVINCE")), &record);
	EXPECT_EQ(tree.Find(CString("PROVINCE"))->name, "Province");
}

TEST(Ternary, OnlyAsciiLettersAreFolded)
{
	// 0xC4 and 0xE4 are the cp1252 capital and small a-umlaut: different keys here.
	SRecord upper{"upper"}, lower{"lower"};
	CTernary<SRecord*> tree;
	tree.Insert(CString("\xC4x"), &upper);
	tree.Insert(CString("\xE4x"), &lower);
	EXPECT_EQ(tree.FindText("\xC4x"), &upper);
	EXPECT_EQ(tree.FindText("\xE4X"), &lower);
	EXPECT_EQ(tree.FindText("\xC4X"), &upper);
}

TEST(Ternary, PrefixesAreSeparateKeys)
{
	SRecord shortKey{"ger"}, longKey{"german"};
	CTernary<SRecord*> tree;
	tree.Insert(CString("german"), &longKey);
	tree.Insert(CString("ger"), &shortKey);

	EXPECT_EQ(tree.FindText("ger"), &shortKey);
	EXPECT_EQ(tree.FindText("german"), &longKey);
	EXPECT_EQ(tree.FindText("germ"), nullptr);
	EXPECT_EQ(tree.FindText("ge"), nullptr);
	EXPECT_EQ(tree.FindText("germans"), nullptr);
	EXPECT_EQ(tree.FindText("fra"), nullptr);
	EXPECT_EQ(tree.FindText(""), nullptr);
}

TEST(Ternary, SecondInsertOfAKeyReplacesTheValue)
{
	SRecord first{"first"}, second{"second"};
	CTernary<SRecord*> tree;
	tree.Insert(CString("key"), &first);
	tree.Insert(CString("KEY"), &second);
	EXPECT_EQ(tree.FindText("key"), &second);
}

TEST(Ternary, EmptyKeyIsIgnored)
{
	SRecord record;
	CInspectableTernary tree;
	tree.Insert(CString(""), &record);
	EXPECT_TRUE(tree.IsEmpty());
	EXPECT_EQ(tree.FindText(""), nullptr);
}

TEST(Ternary, HighBytesSortBelowAscii)
{
	// Inserted first, 'a' is the root; a signed 0xE9 is negative and must go low.
	SRecord a{"a"}, accented{"e-acute"};
	CInspectableTernary tree;
	tree.Insert(CString("a"), &a);
	tree.Insert(CString("\xE9"), &accented);
	EXPECT_EQ(tree.FirstLevelPreOrder(), std::string("a\xE9"));
	EXPECT_EQ(tree.FindText("\xE9"), &accented);
	EXPECT_EQ(tree.FindText("a"), &a);
}

TEST(Ternary, BulkInsertIsInvisibleUntilEndAndThenBalanced)
{
	std::vector<SRecord> records(7);
	const std::string letters = "abcdefg";
	CInspectableTernary tree;
	tree.BeginBulkInsert();
	// Out of order on purpose: the pending list sorts them.
	for (char letter : std::string("gfedcba"))
	{
		records[letter - 'a'].name = std::string(1, letter);
		tree.Insert(CString(records[letter - 'a'].name.c_str()), &records[letter - 'a']);
	}
	EXPECT_EQ(tree.FindText("d"), nullptr);
	EXPECT_TRUE(tree.IsEmpty());

	tree.EndBulkInsert();
	// Insertion order 3, 1, 5, 0, 2, 4, 6 of the sorted batch.
	EXPECT_EQ(tree.FirstLevelPreOrder(), "dbacfeg");
	EXPECT_EQ(tree.Depth(), 3);
	for (size_t i = 0; i < letters.size(); ++i)
		EXPECT_EQ(tree.FindText(letters.substr(i, 1).c_str()), &records[i]);

	// After the batch, inserts go straight into the tree again.
	SRecord late{"late"};
	tree.Insert(CString("h"), &late);
	EXPECT_EQ(tree.FindText("H"), &late);
}

TEST(Ternary, BulkInsertOfTwoPutsTheSecondFirst)
{
	SRecord a{"a"}, b{"b"};
	CInspectableTernary tree;
	tree.BeginBulkInsert();
	tree.Insert(CString("a"), &a);
	tree.Insert(CString("b"), &b);
	tree.EndBulkInsert();
	EXPECT_EQ(tree.FirstLevelPreOrder(), "ba");
}

TEST(Ternary, LargeSortedBatchBuildsAShallowTree)
{
	const std::string alphabet = "0123456789abcdefghijklmnopqrstuvwxyz";  // ascending bytes
	const int count = 2000;
	std::vector<SRecord> records(count);
	CInspectableTernary bulk, plain;
	bulk.BeginBulkInsert();
	for (int i = 0; i < count; ++i)
	{
		records[i].name = {alphabet[i / 1296], alphabet[i / 36 % 36], alphabet[i % 36]};
		bulk.Insert(CString(records[i].name.c_str()), &records[i]);
		plain.Insert(CString(records[i].name.c_str()), &records[i]);
	}
	bulk.EndBulkInsert();
	for (int i = 0; i < count; ++i)
	{
		ASSERT_EQ(bulk.FindText(records[i].name.c_str()), &records[i]) << records[i].name;
		ASSERT_EQ(plain.FindText(records[i].name.c_str()), &records[i]) << records[i].name;
	}
	EXPECT_LE(bulk.Depth(), 20);
	EXPECT_GE(plain.Depth(), 70);
}

TEST(Ternary, EndBulkInsertWithNothingPendingChangesNothing)
{
	SRecord record{"x"};
	CInspectableTernary tree;
	tree.Insert(CString("x"), &record);
	tree.BeginBulkInsert();
	tree.EndBulkInsert();
	EXPECT_EQ(tree.FirstLevelPreOrder(), "x");
	EXPECT_EQ(tree.FindText("x"), &record);
}

TEST(Ternary, RemoveAllEmptiesTreeAndPendingList)
{
	SRecord a{"a"}, b{"b"};
	CInspectableTernary tree;
	tree.Insert(CString("alpha"), &a);
	tree.BeginBulkInsert();
	tree.Insert(CString("beta"), &b);
	tree.RemoveAll();
	EXPECT_TRUE(tree.IsEmpty());
	EXPECT_EQ(tree.FindText("alpha"), nullptr);
	tree.EndBulkInsert();
	EXPECT_EQ(tree.FindText("beta"), nullptr);
	EXPECT_EQ(a.name, "a");  // values are not the tree's to free
}

TEST(Ternary, VeryLongKeyIsFreedWithoutDeepRecursion)
{
	SRecord record;
	auto tree = std::make_unique<CInspectableTernary>();
	// Keys of growing length share one equal-chain a million nodes deep.
	std::string key;
	key.assign(1000000, 'k');
	tree->Insert(CString(key.c_str()), &record);
	EXPECT_EQ(tree->FindText(key.c_str()), &record);
	tree.reset();  // a recursive free would overflow the stack here
}
