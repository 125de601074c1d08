/*
 * Keeps seven fixed-point goods amounts in one array indexed by category, and one constant table
 * gives each index its save keyword, short name and display key. The bulk operations walk the
 * array, and those for trade goods start at money, so they rely on supplies and fuel having the
 * two lowest indices. Saving follows an order of its own, while loading finds the category by
 * keyword, so statements may come in any order.
 */
#include "defs/goodspool.h"

#include "defs/settings.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"
#include "text/localisedtext.h"

#include <algorithm>
#include <cstdint>

namespace
{
// The short name and the save keyword are separate vocabularies: crude oil is "oil" by short name
// but crude_oil in a save.
struct SCategoryInfo
{
	int m_SaveKeyword;
	const char* m_ShortName;
	const char* m_DisplayKey;
};

// Rows are found by position, so they must stay in the order of the category constants; a swapped
// pair would save and show one good as the other.
constexpr SCategoryInfo CATEGORIES[CGoodsPool::_GC_NUMOF_] = {
	{KW_supplies, "supplies", "SUPPLIES_IRO"},
	{KW_fuel, "fuel", "FUEL_IRO"},
	{KW_money, "money", "MONEY_IRO"},
	{KW_crude_oil, "oil", "CRUDE_OIL_IRO"},
	{KW_metal, "metal", "METAL_IRO"},
	{KW_energy, "energy", "ENERGY_IRO"},
	{KW_rare_materials, "raremat", "RAREMAT_IRO"},
};

// The order in which a pool is written.
constexpr int WRITE_ORDER[CGoodsPool::_GC_NUMOF_] = {
	CGoodsPool::_SUPPLIES_, CGoodsPool::_MONEY_, CGoodsPool::_CRUDE_OIL_, CGoodsPool::_FUEL_,
	CGoodsPool::_METAL_, CGoodsPool::_ENERGY_, CGoodsPool::_RARE_MATERIALS_,
};

bool IsCategory(int category)
{
	return category >= 0 && category < CGoodsPool::_GC_NUMOF_;
}
}  // namespace

CGoodsPool::CGoodsPool() = default;

CGoodsPool::CGoodsPool(const CFixedPoint (&amounts)[_GC_NUMOF_])
{
	std::copy(std::begin(amounts), std::end(amounts), std::begin(m_Amounts));
}

CGoodsPool::~CGoodsPool() = default;

void CGoodsPool::Clear()
{
	for (CFixedPoint& amount : m_Amounts)
		amount = CFixedPoint();
}

void CGoodsPool::ClearTradeGoods()
{
	for (int category = _MONEY_; category < _GC_NUMOF_; ++category)
		m_Amounts[category] = CFixedPoint();
}

void CGoodsPool::ClampAll(const CFixedPoint& maximum)
{
	for (CFixedPoint& amount : m_Amounts)
	{
		// Amounts between 0 and maximum stay as they are: with a maximum of 10.000, -1.500 becomes
		// 0, 12.000 becomes 10.000 and 4.000 is kept.
		if (amount.GetRaw() < 0)
			amount = CFixedPoint();
		else if (amount > maximum)
			amount = maximum;
	}
}

bool CGoodsPool::HasTradeGoods() const
{
	for (int category = _MONEY_; category < _GC_NUMOF_; ++category)
		if (m_Amounts[category].GetRaw() != 0)
			return true;
	return false;
}

bool CGoodsPool::HasAny() const
{
	for (const CFixedPoint& amount : m_Amounts)
		if (amount.GetRaw() != 0)
			return true;
	return false;
}

CGoodsPool CGoodsPool::SplitOff(const CFixedPoint& fraction)
{
	CGoodsPool part;
	for (int category = _MONEY_; category < _GC_NUMOF_; ++category)
	{
		// The 64-bit product cannot overflow; the quotient truncates toward zero.
		const int64_t moved = int64_t{m_Amounts[category].GetRaw()} * fraction.GetRaw() / CFixedPoint::SCALE;
		const CFixedPoint amount = CFixedPoint::FromRaw(static_cast<int32_t>(moved));
		part.m_Amounts[category] = amount;
		// Subtracting the rounded amount itself keeps the total exact: raw 2500 at fraction 0.333
		// moves 832 (832.5 cut off) and leaves 1668.
		m_Amounts[category] -= amount;
	}
	return part;
}

CGoodsPool& CGoodsPool::operator+=(const CGoodsPool& other)
{
	for (int category = 0; category < _GC_NUMOF_; ++category)
		m_Amounts[category] += other.m_Amounts[category];
	return *this;
}

bool operator==(const CGoodsPool& a, const CGoodsPool& b)
{
	return std::equal(std::begin(a.m_Amounts), std::end(a.m_Amounts), std::begin(b.m_Amounts));
}

int CGoodsPool::GetCategoryByName(const CString& name)
{
	for (int category = 0; category < _GC_NUMOF_; ++category)
		if (name.GetStdString() == CATEGORIES[category].m_ShortName)
			return category;
	// An unknown name gives the same answer as "supplies", so a caller cannot tell the two apart
	// from the result.
	return _SUPPLIES_;
}

CString CGoodsPool::GetShortName(int category)
{
	return IsCategory(category) ? CString(CATEGORIES[category].m_ShortName) : CString();
}

int CGoodsPool::GetSaveKeyword(int category)
{
	return IsCategory(category) ? CATEGORIES[category].m_SaveKeyword : 0;
}

CString CGoodsPool::GetDisplayKey(int category)
{
	return IsCategory(category) ? CString(CATEGORIES[category].m_DisplayKey) : CString();
}

CString CGoodsPool::ToString() const
{
	CString text;
	for (int category = 0; category < _GC_NUMOF_; ++category)
	{
		if (m_Amounts[category].GetRaw() == 0)
			continue;
		text += GetGoodsCategoryName(category);
		text += ": ";
		text += CString(m_Amounts[category], 1);
		text += "\n";
	}
	return text;
}

void CGoodsPool::Write(CWriter& writer) const
{
	// Zero amounts leave no statement, and reading does not reset the others, so a pool must be
	// empty before a load if it is to match the saved one.
	for (int category : WRITE_ORDER)
		if (m_Amounts[category].GetRaw() != 0)
			writer.WriteFixedPoint(CATEGORIES[category].m_SaveKeyword, m_Amounts[category]);
}

void CGoodsPool::ReadToken(CReader& reader, int key)
{
	for (int category = 0; category < _GC_NUMOF_; ++category)
	{
		if (CATEGORIES[category].m_SaveKeyword == key)
		{
			reader.ReadFixedPoint(m_Amounts[category]);
			return;
		}
	}
	// Other keys are left alone without a report: pools are embedded in many blocks
	// that may grow new statements.
	reader.SkipBlock();
}

CString GetGoodsCategoryName(int category)
{
	// The table is indexed directly below, so a category outside 0 to 6 has to leave here with an
	// empty name.
	if (!IsCategory(category))
		return CString();
	return CLocalisedText(CString(CATEGORIES[category].m_DisplayKey)).Format(CSettings::GetTextSettings());
}
