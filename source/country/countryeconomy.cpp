// The country's goods and industrial capacity: where its stock lives, the day's flows
// read back by the screens and the AI, the IC computed from the controlled provinces,
// the day's resource gathering, a subject's surplus sent to its overlord, crude oil
// refined into fuel, and the tooltip that explains a goods category's daily change.

#include "country/country.h"

#include "country/gameprovince.h"
#include "defs/modifierdatabase.h"
#include "defs/modifierdefinition.h"
#include "defs/modifierkinds.h"
#include "defs/settings.h"
#include "diplomacy/diplomacystatus.h"
#include "country/convoy.h"
#include "country/distributionsetting.h"
#include "map/ownerarea.h"
#include "map/province.h"
#include "text/localisedtext.h"

#include <algorithm>

namespace
{
// The daily gathering and the transfer to an overlord both loop over this half-open range, so
// _GC_NUMOF_ itself is never used as an index.
constexpr int RESOURCE_FIRST = CGoodsPool::_MONEY_;
constexpr int RESOURCE_END = CGoodsPool::_GC_NUMOF_;
// A subject keeps this much of every resource; the rest goes to its overlord.
const CFixedPoint SUBJECT_KEEPS = CFixedPoint(2000);
// No refining once the fuel stock reaches this.
const CFixedPoint FUEL_CEILING = CFixedPoint(99000);

// The research figures the economy reads: the IC modifier, the refining bonus and the
// extra energy-to-oil conversion. Research does not add any of them yet.
enum ETechnologyFigure
{
	TECH_IC_MODIFIER,
	TECH_REFINING_BONUS,
	TECH_ENERGY_CONVERSION,
};

// Each caller adds the figure to a base of its own (1, a raw 1000 or the 0.1 conversion rate), so
// a zero leaves that base as it is.
CFixedPoint TechnologyFigure(const CCountry& country, ETechnologyFigure figure)
{
	(void)country;
	(void)figure;
	return CFixedPoint();
}

// The "ic" value of the static modifier "base_values": the IC every country has, and
// the measure of the free resources it gets each day.
CFixedPoint BaseValuesIC()
{
	const CStaticModifier* base = CStaticModifierDataBase::GetInstance().GetBaseValues();
	return base != nullptr ? base->GetValue(MODIFIER_IC) : CFixedPoint();
}

using CountryProvinces::ProvinceById;

// A real owner area (not the null one); null otherwise.
COwnerArea* AreaOf(const CProvince* province)
{
	// Both a missing province and an invalid area become null here, so callers need a single null
	// test before they compare areas by pointer.
	COwnerArea* area = province != nullptr ? province->GetOwnerArea() : nullptr;
	return area != nullptr && area->IsValid() ? area : nullptr;
}

// The province's own IC raised by its local bonus: 4 IC with a bonus of 0.25 gives 5. The result
// is not clamped, so callers must cope with zero and negative values.
CFixedPoint ProvinceIC(const CProvince& province)
{
	return province.GetLocalModifierValue(MODIFIER_IC) * (CFixedPoint(1) + province.GetLocalModifierValue(MODIFIER_LOCAL_IC));
}

// "§G+" for a number above 0, "§R" otherwise, then the number with two decimals and "§W".
CString SignedValue(const CFixedPoint& value, bool positiveWhenZero)
{
	// Zero counts as positive only when the caller asks for it. The tooltip asks for it on the
	// total line, so a day without change shows in green rather than red.
	const bool positive = value.GetRaw() > 0 || (positiveWhenZero && value.GetRaw() == 0);
	// A hex escape swallows every hex digit that follows it. It ends after A7 here because G and R
	// are not hex digits; a letter from A to F would need the literal to be split.
	CString text(positive ? "\xA7G+" : "\xA7R");
	text += CString(value, 2);
	text += "\xA7W";
	return text;
}
}  // namespace

// ---------------------------------------------------------------------------------------
// The day's flows

CFixedPoint CCountry::GetDailyIncome(int goods) const
{
	// The index goes straight into the pools, so an unknown goods index is answered with zero
	// before any pool is read.
	if (goods < 0 || goods >= CGoodsPool::_GC_NUMOF_)
		return CFixedPoint();
	CFixedPoint income = m_Economy.GetGoodsPools()[POOL_HOME].Get(goods) + m_Economy.GetGoodsPools()[POOL_TRADED_FOR].Get(goods) +
	                     m_Economy.GetGoodsPools()[POOL_FROM_SUBJECTS].Get(goods) + m_Economy.GetGoodsPools()[POOL_CONVERSION_OUTPUT].Get(goods) +
	                     m_Economy.GetGoodsPools()[POOL_DEBTS_RECEIVED].Get(goods) + m_Economy.GetGoodsPools()[POOL_BACK].Get(goods) +
	                     m_Economy.GetGoodsPools()[POOL_OTHER_INCOME].Get(goods);
	// Convoyed supplies and fuel are left out of the income. The tooltip hides the same two goods
	// on its convoy line, so the two places must change together.
	if (goods != CGoodsPool::_SUPPLIES_ && goods != CGoodsPool::_FUEL_)
		income += m_Economy.GetGoodsPools()[POOL_CONVOYED_IN].Get(goods);
	return income;
}

CFixedPoint CCountry::GetDailyExpense(int goods) const
{
	if (goods < 0 || goods >= CGoodsPool::_GC_NUMOF_)
		return CFixedPoint();
	// SendSurplusToOverlord stores what it sends as a negative amount, so subtracting that pool
	// raises the expense: 300 sent is held as -300 and adds 300 here.
	return m_Economy.GetGoodsPools()[POOL_TRADED_AWAY].Get(goods) + m_Economy.GetGoodsPools()[POOL_CONVOYED_OUT].Get(goods) +
	       m_Economy.GetGoodsPools()[POOL_CONVERSION_INPUT].Get(goods) + m_Economy.GetGoodsPools()[POOL_TO].Get(goods) +
	       m_Economy.GetGoodsPools()[POOL_USAGE].Get(goods) + m_Economy.GetGoodsPools()[POOL_DEBTS_PAID].Get(goods) -
	       m_Economy.GetGoodsPools()[POOL_TO_OVERLORD].Get(goods);
}

// The same pools as GetDailyExpense, but POOL_TO_OVERLORD enters with its stored negative sign.
// With a usage of 500 and 300 sent to the overlord, the need is 200 while the expense is 800.
CFixedPoint CCountry::GetDailyNeed(int goods) const
{
	if (goods < 0 || goods >= CGoodsPool::_GC_NUMOF_)
		return CFixedPoint();
	return m_Economy.GetGoodsPools()[POOL_CONVOYED_OUT].Get(goods) + m_Economy.GetGoodsPools()[POOL_TRADED_AWAY].Get(goods) +
	       m_Economy.GetGoodsPools()[POOL_DEBTS_PAID].Get(goods) + m_Economy.GetGoodsPools()[POOL_CONVERSION_INPUT].Get(goods) +
	       m_Economy.GetGoodsPools()[POOL_TO_OVERLORD].Get(goods) + m_Economy.GetGoodsPools()[POOL_USAGE].Get(goods) +
	       m_Economy.GetGoodsPools()[POOL_TO].Get(goods);
}

namespace
{
// Outflow counts as positive. Usage and POOL_TO weigh double, and what came back is taken off: a
// usage of 10, 5 in POOL_TO and 3 in POOL_BACK give 20 + 10 - 3 = 27.
CFixedPoint SupplyOrFuelBalance(const CGoodsPool* pools, int goods)
{
	return pools[CCountry::POOL_DEBTS_PAID].Get(goods) + pools[CCountry::POOL_TRADED_AWAY].Get(goods) +
	       pools[CCountry::POOL_TO_OVERLORD].Get(goods) + pools[CCountry::POOL_CONVOYED_OUT].Get(goods) +
	       pools[CCountry::POOL_CONVERSION_INPUT].Get(goods) + CFixedPoint(2) * pools[CCountry::POOL_USAGE].Get(goods) +
	       CFixedPoint(2) * pools[CCountry::POOL_TO].Get(goods) - pools[CCountry::POOL_BACK].Get(goods);
}
}  // namespace

CFixedPoint CCountry::GetDailySuppliesBalance() const
{
	return SupplyOrFuelBalance(m_Economy.GetGoodsPools(), CGoodsPool::_SUPPLIES_);
}

CFixedPoint CCountry::GetDailyFuelBalance() const
{
	return SupplyOrFuelBalance(m_Economy.GetGoodsPools(), CGoodsPool::_FUEL_);
}

// Crude oil gained per unit of energy. The raw 100 is 0.1, since raw values count thousandths, so
// 10 energy makes 1 crude oil.
CFixedPoint CCountry::GetEnergyToOilRate() const
{
	return TechnologyFigure(*this, TECH_ENERGY_CONVERSION) + CFixedPoint::FromRaw(100);
}

void CCountry::TrackDailyBalances()
{
	const CFixedPoint supplies = GetDailyBalance(CGoodsPool::_SUPPLIES_);
	const CFixedPoint money = GetDailyBalance(CGoodsPool::_MONEY_);
	m_Balances.Track(supplies, money);
}

// ---------------------------------------------------------------------------------------
// Industrial capacity

CFixedPoint CCountry::GetLostNational() const
{
	int owned = 0;
	int occupied = 0;
	for (int id : m_Territory.GetCoreProvinces())
	{
		const CProvince* province = ProvinceById(id);
		// Cores held by another owner count neither as owned nor as occupied, so the ratio covers
		// only land that is still the country's own.
		if (province == nullptr || province->GetOwner() != GetTag())
			continue;
		++owned;
		if (!(province->GetController() == GetTag()))
			++occupied;
	}
	if (owned == 0)
		return CFixedPoint();
	// The product is formed in 64 bits and divided last, which keeps the thousandths: 1 occupied
	// core out of 3 gives a raw 333, or 0.333. The test above keeps the divisor from being zero.
	return CFixedPoint::FromRaw(static_cast<int32_t>(static_cast<int64_t>(occupied) * 1000 / owned));
}

// Returns the part of the owned provinces' IC that the country still controls: 1 when it holds all
// of it, 0 when it holds none or when the total is not positive.
CFixedPoint CCountry::GetLostIC() const
{
	const int64_t factor = 1000 + TechnologyFigure(*this, TECH_IC_MODIFIER).GetRaw();
	int64_t all = 0;
	int64_t controlled = 0;
	for (int id : m_Territory.GetOwnedProvinces())
	{
		const CProvince* province = ProvinceById(id);
		if (province == nullptr)
			continue;
		// Raw values and the factor both count in thousandths, so one division by 1000 brings the
		// product back to scale. The 64-bit type leaves room for the product before that division.
		const int64_t ic = static_cast<int64_t>(ProvinceIC(*province).GetRaw()) * factor / 1000;
		all += ic;
		if (province->GetController() == GetTag())
			controlled += ic;
	}
	if (all <= 0)
		return CFixedPoint();
	const int64_t share = controlled * 1000 / all;
	// Negative province values can push the share out of range. With 8 IC controlled and -2 IC in
	// an occupied province, the total is 6 and the share 1.333, which is cut to 1.
	return CFixedPoint::FromRaw(static_cast<int32_t>(share < 0 ? 0 : (share > 1000 ? 1000 : share)));
}

namespace
{
// The controlled provinces' IC sum (whole), the IC it gives, and the owned cores' part in
// the acting capital's area.
struct SICSum
{
	// Truncated to a whole number before the global modifier is applied, and stored as the base
	// IC.
	int m_Work = 0;
	int m_IC = 0;
	// Keeps its fraction and leaves out both the global modifier and the base values.
	// RefineCrudeOil divides by it to get each province's share of the fuel.
	CFixedPoint m_Connected;
};

// Works the figures out without storing anything, so CalculateIC can save them and
// AreICFiguresCurrent can compare against them using the same arithmetic.
SICSum SumIC(const CCountry& country, const CList<int>& controlled, const CModifier& global)
{
	SICSum result;
	const COwnerArea* capitalArea = AreaOf(country.GetActingCapitalLocation());
	CFixedPoint sum = BaseValuesIC();
	for (int id : controlled)
	{
		const CProvince* province = ProvinceById(id);
		if (province == nullptr)
			continue;
		const CFixedPoint value = ProvinceIC(*province);
		// The null test on the capital's area matters: without it, a province with no area would
		// match a country with no capital area, since both pointers would be null.
		if (province->GetOwner() == country.GetTag() && capitalArea != nullptr &&
		    province->GetOwnerArea() == capitalArea && province->IsCore(country.GetTag()))
			result.m_Connected += value;
		// Negative provinces do not lower the country's sum, while the connected figure above
		// takes each value with its sign.
		if (value.GetRaw() > 0)
			sum += value;
	}
	result.m_Work = sum.GetTruncated();
	const CFixedPoint factor =
	    CFixedPoint(1) + global.GetValue(MODIFIER_GLOBAL_IC) + TechnologyFigure(country, TECH_IC_MODIFIER);
	// Truncation happens twice, so fractions are lost before the factor is applied: 12.9 becomes
	// 12, and with a factor of 1.25 the IC is 15, not 16. The result is never below 1.
	result.m_IC = std::max((CFixedPoint(result.m_Work) * factor).GetTruncated(), 1);
	return result;
}
}  // namespace

// One IC needs 1 metal, 2 energy and half a unit of rare materials, so 20 IC needs 20, 40 and 10.
// GetResourcesForIC and ConsumeResourcesForIC use the same ratios and must change along with
// these.
void CCountry::SetResourceNeed(int ic)
{
	CGoodsPool& need = m_Economy.GetGoodsPools()[POOL_RESOURCE_NEED];
	need.Set(CGoodsPool::_METAL_, CFixedPoint(ic));
	need.Set(CGoodsPool::_ENERGY_, CFixedPoint(ic) * CFixedPoint(2));
	need.Set(CGoodsPool::_RARE_MATERIALS_, CFixedPoint(ic) * CFixedPoint::FromRaw(500));
}

bool CCountry::AreICFiguresCurrent() const
{
	// A load works out no IC for the rebels or a country without land: it keeps none.
	if (!Exists() || GetTag().IsRebel())
		return m_Economy.GetAvailableIC() == 0 && m_Economy.GetMaxIC() == 0 && m_Economy.GetBaseIC() == 0 && m_Economy.GetConnectedIC().GetRaw() == 0 &&
		       m_Economy.GetICShortfall().GetRaw() == 0;
	// Compares the stored figures with a fresh sum and changes nothing. Available IC must equal
	// the maximum and the shortfall must be zero, so figures cut by a lack of resources do not
	// count as current.
	const SICSum sum = SumIC(*this, m_Territory.GetControlledProvinces(), m_Modifiers.GetGlobalModifier());
	return m_Economy.GetBaseIC() == sum.m_Work && m_Economy.GetMaxIC() == sum.m_IC && m_Economy.GetAvailableIC() == sum.m_IC &&
	       m_Economy.GetConnectedIC() == sum.m_Connected && m_Economy.GetICShortfall().GetRaw() == 0;
}

// Rebuilds the IC figures from the controlled provinces. With limitByResources it also turns spare
// energy into crude oil, which changes the stock, and then cuts the available IC to what the stock
// can run.
void CCountry::CalculateIC(bool limitByResources)
{
	// RefineCrudeOil books into the same two conversion pools, so it has to run after this method
	// or its entries for the day are wiped. Clearing first also keeps an earlier conversion out of
	// the flows read below.
	m_Economy.GetGoodsPools()[POOL_CONVERSION_INPUT].Clear();
	m_Economy.GetGoodsPools()[POOL_CONVERSION_OUTPUT].Clear();
	m_Economy.GetGoodsPools()[POOL_RESOURCE_NEED].Clear();
	m_Economy.SetAvailableIC(0);
	m_Economy.SetMaxIC(0);
	m_Economy.SetBaseIC(0);
	m_Economy.SetConnectedIC(CFixedPoint());
	m_Economy.SetICShortfall(CFixedPoint());

	const SICSum sum = SumIC(*this, m_Territory.GetControlledProvinces(), m_Modifiers.GetGlobalModifier());
	m_Economy.SetBaseIC(sum.m_Work);
	m_Economy.SetConnectedIC(sum.m_Connected);
	const int ic = sum.m_IC;
	m_Economy.SetAvailableIC(ic);
	m_Economy.SetMaxIC(ic);

	CGoodsPool& stock = GetPool();
	if (limitByResources)
	{
		// Synthetic crude oil from the energy the IC does not need.
		const CFixedPoint surplus = stock.Get(CGoodsPool::_ENERGY_) - CFixedPoint(2) * CFixedPoint(ic);
		if (surplus.GetRaw() > 0)
		{
			const CFixedPoint rate = GetEnergyToOilRate();
			const CFixedPoint netEnergy = GetDailyBalance(CGoodsPool::_ENERGY_);
			const CFixedPoint netCrude = GetDailyBalance(CGoodsPool::_CRUDE_OIL_);
			// Solves for the energy x that leaves twice as much energy as crude oil, with the
			// day's net flows counted in: energy - x = 2 * (crude + x * rate). With 1000 energy,
			// 200 crude, no net flow and a rate of 0.1, x is 600 / 1.2 = 500, leaving 500 energy
			// and 250 crude.
			const CFixedPoint convertible = (stock.Get(CGoodsPool::_ENERGY_) + netEnergy -
			                                 CFixedPoint(2) * stock.Get(CGoodsPool::_CRUDE_OIL_) - CFixedPoint(2) * netCrude) /
			                                (CFixedPoint(1) + CFixedPoint(2) * rate);
			// The test on the rate also protects the division by it in the cap below.
			if (convertible.GetRaw() > 0 && rate.GetRaw() > 0)
			{
				// The daily limit grows with industry above 20 IC. At a rate of 0.1 and 60 IC it
				// is 10 * 3 = 30 energy, which makes 3 crude oil; at 20 IC or less it stays at 10
				// energy.
				const CFixedPoint cap =
				    std::max(CFixedPoint(1) / rate, CFixedPoint(1)) * std::max(CFixedPoint(1), CFixedPoint(ic) / CFixedPoint(20));
				CFixedPoint energy = std::min(convertible, cap);
				energy = std::min(energy, surplus);
				const CFixedPoint crude = energy * rate;
				// A very small amount of energy can yield crude oil that rounds to zero: 0.004
				// energy at a rate of 0.1 is below one thousandth. Nothing is booked then, so no
				// energy is spent without a return.
				if (energy.GetRaw() > 0 && crude.GetRaw() > 0)
				{
					stock.Add(CGoodsPool::_CRUDE_OIL_, crude);
					stock.Add(CGoodsPool::_ENERGY_, -energy);
					m_Economy.GetGoodsPools()[POOL_CONVERSION_INPUT].Add(CGoodsPool::_ENERGY_, energy);
					m_Economy.GetGoodsPools()[POOL_CONVERSION_OUTPUT].Add(CGoodsPool::_CRUDE_OIL_, crude);
				}
			}
		}
	}

	// Set from the full IC before any cut, so the recorded need still tells what the whole
	// industry would use when resources run short.
	SetResourceNeed(ic);

	if (limitByResources)
	{
		// Read after the conversion, because that has just changed the energy stock. With 30 IC
		// and 24.7 metal as the scarcest resource, 24 IC can run.
		const int runnable = GetResourcesForIC().GetTruncated();
		if (m_Economy.GetAvailableIC() > runnable)
		{
			// The shortfall has to be stored first, since it is worked out from the uncut
			// available IC: 24 - 30 = -6. The maximum IC keeps the uncut 30.
			m_Economy.SetICShortfall(CFixedPoint(runnable - m_Economy.GetAvailableIC()));
			m_Economy.SetAvailableIC(runnable);
		}
	}
}

CFixedPoint CCountry::GetResourcesForIC()
{
	const CGoodsPool& stock = GetPool();
	// The scarcest resource decides. With 24 metal, 40 energy and 15 rare materials the candidates
	// are 24, 20 and 30, so 20 IC can run.
	const CFixedPoint runnable =
	    std::min({stock.Get(CGoodsPool::_METAL_), stock.Get(CGoodsPool::_ENERGY_) / CFixedPoint(2),
	              stock.Get(CGoodsPool::_RARE_MATERIALS_) * CFixedPoint(2)});
	return runnable.GetRaw() < 0 ? CFixedPoint() : runnable;
}

bool CCountry::HasResourcesForIC(const CFixedPoint& amount)
{
	return GetResourcesForIC() >= amount;
}

// Books the usage and takes the same amounts from the stock: 10 IC costs 10 metal, 20 energy and 5
// rare materials. The stock is not checked here; HasResourcesForIC answers that question
// beforehand. Usage adds up over several calls.
void CCountry::ConsumeResourcesForIC(const CFixedPoint& amount)
{
	const CFixedPoint energy = amount * CFixedPoint(2);
	const CFixedPoint rare = amount / CFixedPoint(2);
	CGoodsPool& usage = m_Economy.GetGoodsPools()[POOL_USAGE];
	usage.Add(CGoodsPool::_METAL_, amount);
	usage.Add(CGoodsPool::_ENERGY_, energy);
	usage.Add(CGoodsPool::_RARE_MATERIALS_, rare);
	CGoodsPool& stock = GetPool();
	stock.Add(CGoodsPool::_METAL_, -amount);
	stock.Add(CGoodsPool::_ENERGY_, -energy);
	stock.Add(CGoodsPool::_RARE_MATERIALS_, -rare);
}

// The share of IC that consumer goods demand. War uses its modifier alone, while peace adds a part
// that grows with the army's size relative to industry and shrinks as the greatest threat nears
// the country's neutrality.
CFixedPoint CCountry::GetConsumerGoodsNeed() const
{
	CFixedPoint need = m_Modifiers.GetGlobalModifier().GetValue(m_Standing.IsAtWar() ? MODIFIER_WAR_CONSUMER_GOODS_DEMAND : MODIFIER_PEACE_CONSUMER_GOODS_DEMAND);
	// The test for zero IC protects the division by the available IC below.
	if (!m_Standing.IsAtWar() && m_Economy.GetAvailableIC() != 0)
	{
		// The threat toward this country of the country that threatens it most.
		CFixedPoint threat;
		if (const CDiplomacyStatus* status = GetRelation(m_Standing.GetHighestThreat().GetIndex()); status != nullptr && !m_Standing.GetHighestThreat().IsNull())
			threat = status->GetThreat();
		// A neutrality of 90 against a threat of 10 gives 0.8. A threat at or above the neutrality
		// gives 0, which removes the addition for brigades altogether.
		const CFixedPoint calm = std::clamp((m_Politics.GetNeutrality() - threat) / CFixedPoint(100), CFixedPoint(), CFixedPoint(1));
		// brigade_count holds the land brigades as a fixed-point number.
		const CFixedPoint brigades = m_Military.GetBrigadeCount() / CFixedPoint(m_Economy.GetAvailableIC());
		// With 60 brigades, 120 IC and a calm of 0.8, the addition is 0.25 * 0.5 * 0.8 = 0.1.
		need += CFixedPoint::FromRaw(250) * brigades * calm;
	}
	// Demand stays between 1% and 99%, whatever the modifiers add up to.
	return std::clamp(need, CFixedPoint::FromRaw(10), CFixedPoint::FromRaw(990));
}

// ---------------------------------------------------------------------------------------
// The day's resources

void CCountry::CollectDailyResources()
{
	CGoodsPool& home = m_Economy.GetGoodsPools()[POOL_HOME];
	CGoodsPool& produced = m_Economy.GetGoodsPools()[POOL_TOTAL_PRODUCED];
	// Both pools hold a single day's figures, so they are emptied before anything is added.
	// POOL_TOTAL_PRODUCED counts province output only, while POOL_HOME also takes the free
	// resources.
	home.Clear();
	produced.Clear();
	CGoodsPool& stock = GetPool();

	// Free base resources.
	const CFixedPoint base = BaseValuesIC();
	// In the order of freeGoods below: a base of 6 gives 12 energy, 6 metal and 3 rare materials.
	const CFixedPoint freeAmounts[3] = {base * CFixedPoint(2), base, base / CFixedPoint(2)};
	const int freeGoods[3] = {CGoodsPool::_ENERGY_, CGoodsPool::_METAL_, CGoodsPool::_RARE_MATERIALS_};
	for (int i = 0; i < 3; ++i)
	{
		home.Add(freeGoods[i], freeAmounts[i]);
		stock.Add(freeGoods[i], freeAmounts[i]);
	}

	const COwnerArea* capitalArea = AreaOf(GetActingCapitalLocation());
	for (int id : m_Territory.GetControlledProvinces())
	{
		CProvince* province = ProvinceById(id);
		if (province == nullptr)
			continue;
		// A province counts as connected when it lies in the capital's area, or when its supply
		// source does. Without a valid capital area no province is connected.
		bool connected = capitalArea != nullptr && province->GetOwnerArea() == capitalArea;
		if (!connected && capitalArea != nullptr && province->GetSupplySourceId() != 0)
			if (const CProvince* source = ProvinceById(province->GetSupplySourceId()))
				connected = source->GetOwnerArea() == capitalArea;
		// Connected output reaches the stock at once and counts as home income. Output from
		// elsewhere is only recorded as produced and stays on the map, so it is not in today's
		// home income.
		if (connected)
		{
			for (int goods = RESOURCE_FIRST; goods < RESOURCE_END; ++goods)
			{
				const CFixedPoint amount = province->GetProduction(goods);
				stock.Add(goods, amount);
				home.Add(goods, amount);
				produced.Add(goods, amount);
			}
			continue;
		}
		CGoodsPool& local = province->GetPool();
		for (int goods = RESOURCE_FIRST; goods < RESOURCE_END; ++goods)
		{
			const CFixedPoint amount = province->GetProduction(goods);
			local.Add(goods, amount);
			produced.Add(goods, amount);
		}
		// The goods wait in the port their area ships from: the start of the area's first
		// resource convoy of this country, else the area's first naval base.
		int port = 0;
		// A province without a valid area keeps port at 0, and its goods stay where they were
		// made.
		if (const COwnerArea* area = AreaOf(province))
		{
			for (const CConvoy* convoy : area->GetOutgoingConvoys())
				if (convoy != nullptr && !convoy->IsSupplyConvoy() && convoy->GetOwner() == GetTag() && convoy->GetStartProvinceId() > 0)
				{
					port = convoy->GetStartProvinceId();
					break;
				}
			if (port == 0)
				port = area->GetNavalBaseProvinceId();
		}
		// Goods also stay in place when the province is itself the port, which avoids moving a
		// pool into itself.
		if (port != 0 && port != id)
			if (CProvince* destination = ProvinceById(port))
				destination->GetPool() += local.SplitOff(CFixedPoint(1));
	}

	// The overlord's part leaves the stock before debts are paid, so PayDebts works with what
	// remains.
	if (IsSubject())
		SendSurplusToOverlord();
	PayDebts();
}

void CCountry::SendSurplusToOverlord()
{
	CGoodsPool& sent = m_Economy.GetGoodsPools()[POOL_TO_OVERLORD];
	// Cleared ahead of the early returns below, so a day on which nothing can be sent does not
	// repeat the previous amount as an expense.
	sent.Clear();
	CCountry* overlord = m_Standing.GetOverlord().GetCountry();
	// Nothing is sent by a government in exile, or while the acting capital differs from the real
	// one.
	if (!IsSubject() || overlord == nullptr || overlord == this || !overlord->Exists() || m_Standing.IsGovernmentInExile() ||
	    m_Territory.GetActingCapital() != m_Territory.GetCapital())
		return;
	const COwnerArea* ownArea = AreaOf(GetActingCapitalLocation());
	if (ownArea == nullptr)
		return;
	const COwnerArea* overlordCapitalArea = AreaOf(overlord->GetActingCapitalLocation());
	bool found = false;
	int port = 0;
	// Looks for a neighbouring area under the overlord's control. The overlord's capital area ends
	// the search and sends goods straight to its stock; otherwise the last matching neighbour
	// supplies the port.
	for (const SAreaNeighbour* neighbour : ownArea->GetNeighbours())
	{
		if (neighbour == nullptr || neighbour->area == nullptr || !neighbour->area->IsValid() ||
		    !(neighbour->area->GetControllerTag() == m_Standing.GetOverlord()))
			continue;
		found = true;
		if (neighbour->area == overlordCapitalArea)
		{
			port = 0;
			break;
		}
		port = neighbour->area->GetNavalBaseProvinceId();
	}
	if (!found)
		return;
	CProvince* portProvince = port != 0 ? ProvinceById(port) : nullptr;
	CGoodsPool& stock = GetPool();
	// Port 0 means either a direct link to the overlord's capital area or a neighbour without a
	// naval base. In both cases the goods go into the overlord's own pool.
	CGoodsPool& destination = portProvince != nullptr ? portProvince->GetPool() : overlord->GetPool();
	for (int goods = RESOURCE_FIRST; goods < RESOURCE_END; ++goods)
	{
		const CFixedPoint amount = stock.Get(goods);
		if (amount <= SUBJECT_KEEPS)
			continue;
		// A stock of 2500 sends 500 and keeps 2000; a stock of exactly 2000 sends nothing.
		const CFixedPoint surplus = amount - SUBJECT_KEEPS;
		// Stored as a negative amount. GetDailyExpense and the tooltip both rely on that sign.
		sent.Add(goods, -surplus);
		stock.Add(goods, -surplus);
		// Added rather than set, so deliveries from several subjects sum up. The income is booked
		// even when the goods themselves land in a port.
		overlord->m_Economy.GetGoodsPools()[POOL_FROM_SUBJECTS].Add(goods, surplus);
		destination.Add(goods, surplus);
	}
}

void CCountry::RefineCrudeOil()
{
	CGoodsPool& stock = GetPool();
	const CFixedPoint fuel = stock.Get(CGoodsPool::_FUEL_);
	if (fuel >= FUEL_CEILING)
		return;
	// Crude oil income includes the synthetic oil booked by CalculateIC, so the threshold depends
	// on that having run.
	const CFixedPoint yearOfCrude = CFixedPoint(365) * GetDailyIncome(CGoodsPool::_CRUDE_OIL_);
	// Refining pauses only when both tests hold. With a daily crude income of 10 the threshold is
	// 3650: at 4000 fuel it stops with 1500 crude in stock but goes on with 2500, which is above
	// half the fuel.
	if (fuel > yearOfCrude && stock.Get(CGoodsPool::_CRUDE_OIL_) < fuel / CFixedPoint(2))
		return;
	// Half the available IC in whole units, so 25 IC refines at most 12 crude oil, and never more
	// than the stock holds.
	const CFixedPoint refined = std::min(CFixedPoint(m_Economy.GetAvailableIC() / 2), stock.Get(CGoodsPool::_CRUDE_OIL_));
	stock.Add(CGoodsPool::_CRUDE_OIL_, -refined);
	m_Economy.GetGoodsPools()[POOL_CONVERSION_INPUT].Add(CGoodsPool::_CRUDE_OIL_, refined);
	const CFixedPoint output = refined * (CFixedPoint(1) + TechnologyFigure(*this, TECH_REFINING_BONUS));
	m_Economy.GetGoodsPools()[POOL_CONVERSION_OUTPUT].Add(CGoodsPool::_FUEL_, output);

	// The fuel goes out over the industrial core provinces of the capital's area, by their IC.
	CFixedPoint remainder = output;
	CProvince* capital = GetActingCapitalLocation();
	const COwnerArea* area = AreaOf(capital);
	// The connected IC is the divisor below, so it must be above zero and come from an earlier
	// CalculateIC. When this test fails, the whole output goes to the stock.
	if (m_Economy.GetConnectedIC().GetRaw() > 0 && area != nullptr)
		for (CProvince* province : area->GetProvinces())
		{
			if (province == nullptr || !(province->GetOwner() == GetTag()) || !province->IsCore(GetTag()))
				continue;
			const CFixedPoint ic = province->GetLocalModifierValue(MODIFIER_IC);
			if (ic.GetRaw() <= 0)
				continue;
			// A province with 5 of 20 connected IC gets a quarter, so 3 of 12 fuel. The limit of 1
			// stops a single province from receiving more than the whole output.
			const CFixedPoint share = std::min(ic * (CFixedPoint(1) + province->GetLocalModifierValue(MODIFIER_LOCAL_IC)) / m_Economy.GetConnectedIC(),
			                                   CFixedPoint(1));
			const CFixedPoint part = output * share;
			province->GetPool().Add(CGoodsPool::_FUEL_, part);
			province->GetCurrentProducing().Set(CGoodsPool::_FUEL_, part);
			// Fuel that lands in the capital's own province is not booked in POOL_TO; parts sent
			// to other provinces are.
			if (province != capital)
				m_Economy.GetGoodsPools()[POOL_TO].Add(CGoodsPool::_FUEL_, part);
			remainder -= part;
		}
	// Picks up what rounding and skipped provinces left over. If the parts together reach or
	// exceed the output, nothing is added.
	if (remainder.GetRaw() > 0)
		stock.Add(CGoodsPool::_FUEL_, remainder);
}

// ---------------------------------------------------------------------------------------
// The goods tooltip

CString CCountry::GetGoodsChangeTooltip(int goods) const
{
	if (goods < 0 || goods >= CGoodsPool::_GC_NUMOF_)
		return CString();
	const SGrammar settings = CSettings::GetTextSettings();
	CString text;
	// Appends one localised line to the text, so the order of the calls below is the order on
	// screen. Outflows are passed negated, which makes SignedValue colour them red.
	auto line = [&](const char* key, const CFixedPoint& value, bool positiveWhenZero = false) {
		CLocalisedText entry{CString(key)};
		entry.AddStringArgument(CString("VAL"), SignedValue(value, positiveWhenZero));
		text += entry.Format(settings);
	};
	auto amount = [&](int pool) { return m_Economy.GetGoodsPools()[pool].Get(goods); };

	line("RES_CHANGE", GetDailyBalance(goods), true);
	if (amount(POOL_HOME).GetRaw() > 0)
		line("RES_PROD", amount(POOL_HOME));
	if (goods != CGoodsPool::_SUPPLIES_ && goods != CGoodsPool::_FUEL_ && amount(POOL_CONVOYED_IN).GetRaw() > 0)
		line("RES_CONVOYED_IN", amount(POOL_CONVOYED_IN));
	if (amount(POOL_TRADED_FOR).GetRaw() > 0)
		line("RES_TRADED_FOR", amount(POOL_TRADED_FOR));
	if (amount(POOL_DEBTS_RECEIVED).GetRaw() > 0)
		line("RES_INC_DEBT", amount(POOL_DEBTS_RECEIVED));
	if (amount(POOL_FROM_SUBJECTS).GetRaw() > 0)
		line("RES_FROM_PUPPETS", amount(POOL_FROM_SUBJECTS));
	// Conversion can take a good in and also give it out: crude oil is made from energy and
	// refined into fuel. Both directions share one text key and differ only in sign.
	if (amount(POOL_CONVERSION_INPUT).GetRaw() != 0)
		line("RES_CONVERTED", -amount(POOL_CONVERSION_INPUT));
	if (amount(POOL_CONVERSION_OUTPUT).GetRaw() != 0)
		line("RES_CONVERTED", amount(POOL_CONVERSION_OUTPUT));
	if (amount(POOL_TRADED_AWAY).GetRaw() > 0)
		line("RES_TRADED_AWAY", -amount(POOL_TRADED_AWAY));
	if (amount(POOL_DEBTS_PAID).GetRaw() > 0)
		line("RES_REPAID_AWAY", -amount(POOL_DEBTS_PAID));
	if (amount(POOL_CONVOYED_OUT).GetRaw() > 0)
		line("RES_CONVOYED_OUT", -amount(POOL_CONVOYED_OUT));
	// Shown in green as the amount sent, as the production screen always has.
	if (amount(POOL_TO_OVERLORD).GetRaw() < 0)
		line("RES_SENT_TO_MASTER", -amount(POOL_TO_OVERLORD));
	if (amount(POOL_TO).GetRaw() > 0)
		line("RES_INTO_NET", -amount(POOL_TO));
	if (amount(POOL_USAGE).GetRaw() > 0)
		line("RES_USED", -amount(POOL_USAGE));
	if (amount(POOL_BACK).GetRaw() > 0)
		line("RES_SHIPPED_BACK", amount(POOL_BACK));
	return text;
}

CFixedPoint CCountry::GetICPart(int slider) const
{
	if (slider < 0 || slider > 4)
		return CFixedPoint();
	const CDistributionSetting* setting = GetProductionDistributionAt(slider);
	if (setting == nullptr)
		return CFixedPoint();
	// The slider's value is a fraction of the available IC, so 40 IC at 0.25 gives 10. The product
	// is formed in the wider type before it is narrowed.
	const CFixedPoint64 part = CFixedPoint64(m_Economy.GetAvailableIC()) * setting->GetValue();
	return part.GetFixedPoint();
}

float CCountry::AICalculateExpense(int goods) const
{
	CFixedPoint need;
	if (goods == CGoodsPool::_METAL_ || goods == CGoodsPool::_ENERGY_ || goods == CGoodsPool::_RARE_MATERIALS_)
	{
		const CFixedPoint factor =
		    CFixedPoint(1) + TechnologyFigure(*this, TECH_IC_MODIFIER) + m_Modifiers.GetGlobalModifier().GetValue(MODIFIER_GLOBAL_IC);
		need = CFixedPoint(m_Economy.GetMaxIC()) * factor;
		if (goods == CGoodsPool::_ENERGY_)
			need = need * CFixedPoint(2);
		else if (goods == CGoodsPool::_RARE_MATERIALS_)
			need = need / CFixedPoint(2);
	}
	// For goods other than metal, energy and rare materials the estimate stays zero, so the day's
	// expense decides and the result is never negative. Dividing the raw value by 1000 gives whole
	// units: 12500 becomes 12.5.
	return static_cast<float>(std::max(need, GetDailyExpense(goods)).GetRaw()) / 1000.0f;
}

bool CCountry::HasExtraManpowerLeft() const
{
	// The comparison is strict: manpower that exactly covers the units' needs leaves nothing
	// extra.
	return m_Economy.GetManpower() > GetUnitManpowerNeeds();
}
