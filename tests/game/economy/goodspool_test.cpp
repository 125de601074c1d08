// CGoodsPool: amounts, splitting, clamping, names and the save block.

#include "defs/goodspool.h"

#include "../defstesthelpers.h"
#include "files/keywords.h"

#include <gtest/gtest.h>

#include <string>

using namespace DefsTest;

namespace
{
// Wraps thousandths, the unit most amounts in these tests are written in: Raw(2250) is saved as
// 2.250, and Raw(1), saved as 0.001, is the smallest step an amount can take.
CFixedPoint Raw(int raw)
{
	return CFixedPoint::FromRaw(raw);
}

// The writer and the file sit in an inner scope, so both are destroyed before the blob is read.
// The bytes are copied by their size and not as a C string, because the binary form may hold zero
// bytes.
std::string WritePool(const CGoodsPool& pool, bool binary = false)
{
	CBlob blob;
	{
		CMemoryFile file(&blob, true, binary ? CFile::MODE_BINARY : CFile::MODE_TEXT);
		CWriter writer(&file, false);
		writer.WriteKeyedObject(KW_pool, pool);
	}
	return std::string(reinterpret_cast<const char*>(blob.GetData()), blob.GetSize());
}

// Reads "pool = { ... }" into a fresh pool.
CGoodsPool ReadPool(const std::string& bytes, bool binary = false)
{
	CMemorySource source(bytes, binary);
	CGoodsPool pool;
	// ReadNext steps onto the pool key and ReadObject then reads the block behind it, so the two
	// calls must stay in this order.
	EXPECT_TRUE(source.Reader().ReadNext());
	source.Reader().ReadObject(pool);
	// EXPECT is used because the ASSERT macros need a function returning void. A failed read
	// therefore still returns whatever the pool holds, and the caller's own comparisons run on it.
	EXPECT_TRUE(source.Reader().IsOk()) << source.Reader().GetErrorText().GetCharPtr();
	return pool;
}
}  // namespace

TEST(GoodsPool, SaveFormOrderSkipsZeroAndRoundTrips)
{
	CGoodsPool pool;
	// The goods are set in another order than the one expected in the text, which shows that the
	// order of the keys comes from the writer. Money, metal and energy stay at zero and so have no
	// key.
	pool.Set(CGoodsPool::_RARE_MATERIALS_, Raw(1));
	pool.Set(CGoodsPool::_FUEL_, Raw(2250));
	pool.Set(CGoodsPool::_SUPPLIES_, Raw(-500));
	pool.Set(CGoodsPool::_CRUDE_OIL_, Raw(12000));
	const std::string text = WritePool(pool);
	EXPECT_EQ(text, "pool=\n{\nsupplies=-0.500\ncrude_oil=12.000\nfuel=2.250\nrare_materials=0.001\n}\n");
	EXPECT_EQ(ReadPool(text), pool);
	EXPECT_EQ(ReadPool(WritePool(pool, true), true), pool);

	const CGoodsPool empty;
	// An empty pool still writes its key and braces, so the reader finds a block to read.
	EXPECT_EQ(WritePool(empty), "pool=\n{\n}\n");
	EXPECT_TRUE(ReadPool(WritePool(empty)).IsEmpty());
}

TEST(GoodsPool, UnknownKeyIsIgnoredWithoutAReport)
{
	// One unknown key holds a number and one a whole block. The block has to be skipped up to its
	// closing brace, or metal after it would be lost. ReadPool also checks that the reader ends
	// without an error.
	const CGoodsPool pool = ReadPool("pool = { money = 3 coal = 4 extra = { a = 1 } metal = 1.5 }");
	EXPECT_EQ(pool.Get(CGoodsPool::_MONEY_), Raw(3000));
	EXPECT_EQ(pool.Get(CGoodsPool::_METAL_), Raw(1500));
	EXPECT_EQ(pool.Get(CGoodsPool::_SUPPLIES_), Raw(0));
}

TEST(GoodsPool, SplitOffMovesTradeGoodsOnlyAndTruncates)
{
	CGoodsPool pool;
	pool.Set(CGoodsPool::_MONEY_, Raw(3000));
	pool.Set(CGoodsPool::_SUPPLIES_, Raw(1000));
	pool.Set(CGoodsPool::_METAL_, Raw(1));
	pool.Set(CGoodsPool::_ENERGY_, Raw(-3));
	// A large amount whose product with the fraction needs 64 bits.
	pool.Set(CGoodsPool::_RARE_MATERIALS_, Raw(2000000000));

	// The fraction is in thousandths too, so 500 moves half. What is moved and what stays add up
	// to the old amount: for energy, -3 x 500 / 1000 is cut to -1 and -2 stays.
	const CGoodsPool part = pool.SplitOff(Raw(500));
	EXPECT_EQ(part.Get(CGoodsPool::_MONEY_), Raw(1500));
	EXPECT_EQ(pool.Get(CGoodsPool::_MONEY_), Raw(1500));
	EXPECT_EQ(part.Get(CGoodsPool::_SUPPLIES_), Raw(0));
	EXPECT_EQ(pool.Get(CGoodsPool::_SUPPLIES_), Raw(1000));
	EXPECT_EQ(part.Get(CGoodsPool::_METAL_), Raw(0));   // 1 x 500 / 1000 truncates to 0
	EXPECT_EQ(pool.Get(CGoodsPool::_METAL_), Raw(1));
	EXPECT_EQ(part.Get(CGoodsPool::_ENERGY_), Raw(-1)); // toward zero, not down
	EXPECT_EQ(pool.Get(CGoodsPool::_ENERGY_), Raw(-2));
	// 2000000000 x 500 is 10^12, far above the 32-bit limit of about 2.1 x 10^9.
	EXPECT_EQ(part.Get(CGoodsPool::_RARE_MATERIALS_), Raw(1000000000));
	EXPECT_EQ(pool.Get(CGoodsPool::_RARE_MATERIALS_), Raw(1000000000));
}

TEST(GoodsPool, ClearsClampAndTests)
{
	CGoodsPool pool;
	EXPECT_FALSE(pool.HasAny());
	pool.Add(CGoodsPool::_FUEL_, Raw(1000));
	// Add does not stop at zero: 1000 - 4000 leaves -3000. HasAny counts such a debt as something
	// held, while fuel, not being a trade good, leaves HasTradeGoods false.
	pool.Add(CGoodsPool::_FUEL_, Raw(-4000));
	EXPECT_EQ(pool.Get(CGoodsPool::_FUEL_), Raw(-3000));
	EXPECT_TRUE(pool.HasAny());
	EXPECT_FALSE(pool.HasTradeGoods());
	pool.Set(CGoodsPool::_MONEY_, Raw(150000000));
	EXPECT_TRUE(pool.HasTradeGoods());

	// The clamp works at both ends: fuel at -3.000 rises to 0 and money at 150000.000 drops to
	// 99999.
	pool.ClampAll(CFixedPoint(99999));
	EXPECT_EQ(pool.Get(CGoodsPool::_FUEL_), Raw(0));
	EXPECT_EQ(pool.Get(CGoodsPool::_MONEY_), CFixedPoint(99999));

	pool.Set(CGoodsPool::_SUPPLIES_, Raw(7));
	pool.ClearTradeGoods();
	EXPECT_FALSE(pool.HasTradeGoods());
	EXPECT_EQ(pool.Get(CGoodsPool::_SUPPLIES_), Raw(7));
	pool.Clear();
	EXPECT_TRUE(pool.IsEmpty());

	CGoodsPool sum;
	sum.Set(CGoodsPool::_METAL_, Raw(5));
	CGoodsPool other;
	other.Set(CGoodsPool::_METAL_, Raw(6));
	other.Set(CGoodsPool::_FUEL_, Raw(1));
	sum += other;
	EXPECT_EQ(sum.Get(CGoodsPool::_METAL_), Raw(11));
	EXPECT_EQ(sum.Get(CGoodsPool::_FUEL_), Raw(1));
}

TEST(GoodsPool, NamesAndText)
{
	// Category 0 is both the answer for supplies and the answer for a name that is not found, so a
	// caller cannot tell the two apart. The save keys crude_oil and rare_materials are not names
	// here; oil and raremat are. Case matters, as Oil shows.
	const struct
	{
		const char* name;
		int category;
	} cases[] = {
		{"supplies", 0}, {"fuel", 1}, {"money", 2}, {"oil", 3}, {"metal", 4}, {"energy", 5}, {"raremat", 6},
		{"crude_oil", 0}, {"rare_materials", 0}, {"Oil", 0}, {"", 0},
	};
	for (const auto& entry : cases)
		EXPECT_EQ(CGoodsPool::GetCategoryByName(entry.name), entry.category) << entry.name;

	CGoodsPool pool;
	EXPECT_EQ(pool.ToString(), "");
	pool.Set(CGoodsPool::_FUEL_, Raw(2250));
	// No localisation is loaded in the tests, so the display key shows itself.
	EXPECT_EQ(pool.ToString(), "FUEL_IRO: 2.2\n");
	pool.Set(CGoodsPool::_SUPPLIES_, Raw(-1500));
	// Supplies come first although they were set last, so the text follows the order of the goods.
	// Goods at zero get no line, and a negative amount keeps its sign.
	EXPECT_EQ(pool.ToString(), "SUPPLIES_IRO: -1.5\nFUEL_IRO: 2.2\n");
	EXPECT_TRUE(CGoodsPool::IsResourceGoodsCategory(2));
	EXPECT_FALSE(CGoodsPool::IsResourceGoodsCategory(1));
	EXPECT_TRUE(CGoodsPool::IsResourceGoodsCategory(6));
	EXPECT_FALSE(CGoodsPool::IsResourceGoodsCategory(7));
}
