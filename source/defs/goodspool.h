#pragma once
// CGoodsPool: the one container of goods in the game, a fixed row of seven amounts, one
// per goods category. Countries, provinces, convoys and trade hold pools and move
// amounts between them; the pool only stores, adds, clears, splits, saves and names
// the amounts, and what an amount means is up to the pool's owner.
//
// Amounts are CFixedPoint (value x 1000) and may become negative; only ClampAll
// bounds them. Save form: a block of "key=amount" statements in the order supplies,
// money, crude_oil, fuel, metal, energy, rare_materials, zero amounts left out.

#include "core/fixedpoint.h"
#include "core/string.h"
#include "files/persistent.h"

class CGoodsPool : public CPersistent
{
public:
	enum EGoodsCategory : int
	{
		_SUPPLIES_ = 0,
		_FUEL_ = 1,
		_MONEY_ = 2,
		_CRUDE_OIL_ = 3,
		_METAL_ = 4,
		_ENERGY_ = 5,
		_RARE_MATERIALS_ = 6,
		_GC_NUMOF_ = 7,
	};

	// All seven amounts zero.
	CGoodsPool();
	// From seven amounts in category order.
	explicit CGoodsPool(const CFixedPoint (&amounts)[_GC_NUMOF_]);
	CGoodsPool(const CGoodsPool&) = default;
	CGoodsPool& operator=(const CGoodsPool&) = default;
	~CGoodsPool() override;

	// Set, Add and Get take a category 0 to 6; the index is not checked (callers pass
	// the constants above).
	void Set(int category, const CFixedPoint& amount) { m_Amounts[category] = amount; }
	void Add(int category, const CFixedPoint& amount) { m_Amounts[category] += amount; }
	CFixedPoint Get(int category) const { return m_Amounts[category]; }
	// The amount / 1000 as a float.
	float GetFloat(int category) const { return m_Amounts[category].Get(); }

	// All seven amounts to zero.
	void Clear();
	// The five trade goods (money to rare materials) to zero; supplies and fuel stay.
	void ClearTradeGoods();
	// Every amount into 0 ... maximum.
	void ClampAll(const CFixedPoint& maximum);
	// True when any of the five trade goods is non-zero.
	bool HasTradeGoods() const;
	// True when any amount is non-zero.
	bool HasAny() const;
	// True when every amount is zero (the opposite of HasAny).
	bool IsEmpty() const { return !HasAny(); }

	// Takes amount x fraction / 1000 (64-bit product, truncated toward zero) of each trade
	// good out of this pool and returns it as a new pool; supplies and fuel stay here
	// and are zero in the result. fraction 1.000 takes all trade goods.
	CGoodsPool SplitOff(const CFixedPoint& fraction);

	// Adds every amount of other to this pool.
	CGoodsPool& operator+=(const CGoodsPool& other);
	friend bool operator==(const CGoodsPool& a, const CGoodsPool& b);

	// The category whose short name ("supplies", "fuel", "money", "oil", "metal",
	// "energy", "raremat") equals the text exactly; 0 (supplies) when none does.
	static int GetCategoryByName(const CString& name);
	// The short name of a category ("" outside 0 to 6).
	static CString GetShortName(int category);
	// The save keyword id of a category, or 0 outside 0 to 6.
	static int GetSaveKeyword(int category);
	// The localisation key of a category ("SUPPLIES_IRO" ...), "" outside 0 to 6.
	static CString GetDisplayKey(int category);
	// True for the trade goods (2 to 6).
	static bool IsResourceGoodsCategory(int category) { return category >= _MONEY_ && category < _GC_NUMOF_; }

	// For every non-zero amount in category order: display name, ": ", the amount with
	// one decimal (further digits cut off) and a line break. Empty pool: "".
	CString ToString() const;

	void Write(CWriter& writer) const override;
	// A save key sets its amount; any other key is ignored without a report.
	void ReadToken(CReader& reader, int key) override;

private:
	CFixedPoint m_Amounts[_GC_NUMOF_];
};

// The localised display name of a goods category (current text settings).
CString GetGoodsCategoryName(int category);
