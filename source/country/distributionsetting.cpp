/*
 * Turns each slider's part of the day's IC or leadership into its effect: money and dissent, paid
 * production, supplies, refilled and upgraded units, officers, influence, spies and research. Each
 * Apply first calls Begin with the day's total and then works from the share or value the base
 * class gives. Tooltips take a percentage as argument, so they can describe a setting that has not
 * been applied, and mix it with figures left by the last Apply, such as the IC used or the
 * upgrades pending. Most amounts are CFixedPoint, in thousandths; shares and totals use the wider
 * CFixedPoint64, which Wide converts to.
 */
#include "country/distributionsetting.h"

#include "defs/definevalues.h"
#include "defs/playertext.h"
#include "messages/aisubscriber.h"
#include "country/country.h"
#include "country/countrytag.h"
#include "country/countryenvironment.h"
#include "country/countryhooks.h"
#include "defs/defines.h"
#include "defs/modifier.h"
#include "defs/modifierdefinition.h"
#include "defs/goodspool.h"
#include "map/ownerarea.h"
#include "map/province.h"
#include "country/countrymessages.h"
#include "politics/spypresence.h"
#include "defs/settings.h"
#include "sound/sound.h"
#include "technology/technology.h"
#include "technology/technologydatabase.h"
#include "technology/technologystatus.h"
#include "text/localisedtext.h"
#include "units/subunit.h"
#include "technology/subunitdefinitions.h"
#include "units/subunitlinks.h"
#include "units/unit.h"
#include "units/unitbase.h"

#include <algorithm>
#include <cstdint>

namespace
{
using DefineValues::EconomyDefine;
// The raw form of 1.0 in CFixedPoint64, for comparing with GetRaw; a CFixedPoint has 1000 for the
// same value.
constexpr int64_t ONE = CFixedPoint64::SCALE;
// 99999.000 as a 15-bit value: the most supplies a day can make.
constexpr int64_t SUPPLIES_CEILING = int64_t{99999} << CFixedPoint64::FRACTION_BITS;

// Widening before a multiplication or division keeps the finer fraction and the larger range
// through the whole formula; callers narrow the result only at the end.
CFixedPoint64 Wide(const CFixedPoint& value)
{
	return CFixedPoint64(value);
}

CFixedPoint GlobalModifier(const CCountry& country, int modifier)
{
	return country.GetGlobalModifier().GetValue(modifier);
}

// The modifier set's short text of a modifier of the country ("" without one).
CString ModifierText(const CCountry& country, int modifier)
{
	// Callers test the length of the result to decide whether the line appears at all, so a
	// modifier of 0 has to give an empty text, not a "0%" line.
	const CModifierDefinition* definition = CModifierDefinition::Get(modifier);
	const CFixedPoint value = GlobalModifier(country, modifier);
	if (definition == nullptr || value.GetRaw() == 0)
		return CString();
	return CModifier::FormatTypeValue(*definition, value);
}

// p x 100 with 2 decimals, as the tooltips show percentages.
CString Percent(const CFixedPoint64& value)
{
	// A share of 0.25 gives "25.00". No percent sign is added; callers that need one append it.
	return CString(CFixedPoint64::FromRaw(value.GetRaw() * 100), 2);
}

// (T x p) / need x 100 when the need is above 0, else T x p x 100.
CString Funding(const CFixedPoint64& share, const CFixedPoint64& need)
{
	// With a share of 30 IC and a need of 40 this gives "75.00". The test also prevents a division
	// by 0.
	return Percent(need.GetRaw() > 0 ? share / need : share);
}

bool DistributionSettingIsLocalPlayer(const CCountry& country)
{
	return GetCountryEnvironment().GetLocalPlayerTag() == country.GetTag();
}
}  // namespace

// Base --------------------------------------------------------------------------------------

CString CDistributionSetting::GetName() const
{
	return PlayerText::Localise(GetNameKey());
}

void CDistributionSetting::WriteName(CString& out) const
{
	CLocalisedText(GetNameKey()).FormatInto(CSettings::GetTextSettings(), out);
}

CString CDistributionSetting::FormatNeedText() const
{
	return PlayerText::Localise("SLIDER_NEED") + CString(GetNeeded(), 2);
}

CString CDistributionSetting::FormatICNeedColour(const CFixedPoint64& percentage) const
{
	const CFixedPoint64 total = m_pCountry != nullptr ? CFixedPoint64(m_pCountry->GetIC()) : CFixedPoint64();
	// Both sides are cut from thousandths to hundredths, the precision of the need's text. A share
	// of 12.344 against a need of 12.349 compares as 1234 with 1234 and is not marked short, since
	// the player could not see the difference.
	const int32_t share = CFixedPoint(Share(total, percentage)).GetRaw() / 10;
	const int32_t need = CFixedPoint(GetNeeded()).GetRaw() / 10;
	return CString(share < need ? "\xA7R" : "\xA7W");
}

// Consumer goods ----------------------------------------------------------------------------

CFixedPoint CDistributeConsumerGoods::GetMoneyIncome() const
{
	const CCountry* country = GetCountry();
	if (country == nullptr)
		return CFixedPoint();
	// The income comes from base IC and does not depend on the slider. A negative base IC counts
	// as 0, so the country cannot lose money here. With 20 base IC and a modifier of 0.1, the
	// result is 20 x IC_TO_MONEY x 1.1.
	const CFixedPoint base(std::max(country->GetBaseIC(), 0));
	return base * EconomyDefine(CDefines::IC_TO_MONEY) * (CFixedPoint(1) + GlobalModifier(*country, MODIFIER_GLOBAL_MONEY));
}

CFixedPoint64 CDistributeConsumerGoods::GetDissentChange(const CFixedPoint64& share, const CFixedPoint&) const
{
	const CCountry* country = GetCountry();
	if (country == nullptr)
		return -share;
	return Wide(country->GetConsumerGoodsNeed()) + Wide(GlobalModifier(*country, MODIFIER_DISSENT)) - share;
}

CFixedPoint CDistributeConsumerGoods::GetDemandShare() const
{
	const CCountry* country = GetCountry();
	if (country == nullptr)
		return CFixedPoint();
	// The share at which GetDissentChange comes to 0. Modifiers can push the sum below 0, but a
	// slider cannot need less than nothing.
	return std::max(CFixedPoint(), country->GetConsumerGoodsNeed() + GlobalModifier(*country, MODIFIER_DISSENT));
}

void CDistributeConsumerGoods::Apply(const CFixedPoint64& total)
{
	Begin(total);
	CCountry* country = GetCountry();
	if (country == nullptr)
		return;
	const CFixedPoint money = GetMoneyIncome();
	// The income is booked twice on purpose: in the home goods pool, where the day's flows are
	// kept apart by source, and in the country's pool, where it can be spent.
	country->GetGoodsPool(CCountry::POOL_HOME).Add(CGoodsPool::_MONEY_, money);
	country->GetPool().Add(CGoodsPool::_MONEY_, money);
	country->ConsumeResourcesForIC(CFixedPoint(GetDailyShare()));
	// Dissent follows the slider's percentage, not the IC behind it, so a small and a large
	// country with the same need and percentage change alike.
	const CFixedPoint change(GetDissentChange(GetPercentage()));
	country->SetDissent(country->GetDissent() + change);
}

CFixedPoint64 CDistributeConsumerGoods::GetNeeded() const
{
	const CCountry* country = GetCountry();
	if (country == nullptr)
		return CFixedPoint64();
	// Uses the country's current IC, not the total of the last Apply: 100 IC and a demand of 0.27
	// need 27 IC.
	return Share(CFixedPoint64(country->GetIC()), Wide(GetDemandShare()));
}

CString CDistributeConsumerGoods::GetTooltip(const CFixedPoint64& percentage) const
{
	const CCountry* country = GetCountry();
	if (country == nullptr)
		return CString();
	const SGrammar settings = CSettings::GetTextSettings();
	CLocalisedText need{CString("DCG_TOTAL_NEED")};
	need.AddStringArgument("PERC", Percent(Wide(GetDemandShare())));
	CString text = need.Format(settings);
	CLocalisedText troops{CString("DCG_TROOPS_GOODS")};
	// The troops' part of the demand: the demand beyond the war or peace modifier.
	const CFixedPoint base =
	    GlobalModifier(*country, country->IsAtWar() ? MODIFIER_WAR_CONSUMER_GOODS_DEMAND : MODIFIER_PEACE_CONSUMER_GOODS_DEMAND);
	// With a need of 0.30 and a war modifier of 0.25 the troops account for 5.00. The floor covers
	// a need that other effects have brought below the modifier.
	troops.AddStringArgument("IC", Percent(Wide(std::max(CFixedPoint(), country->GetConsumerGoodsNeed() - base))));
	troops.AddIntArgument("TROOPS", country->GetMilitary().GetBrigadeCount().GetTruncated());
	text += "\n" + troops.Format(settings);
	const CString demand =
	    ModifierText(*country, country->IsAtWar() ? MODIFIER_WAR_CONSUMER_GOODS_DEMAND : MODIFIER_PEACE_CONSUMER_GOODS_DEMAND);
	if (demand.GetLength() > 0)
		text += "\n" + demand;
	const CFixedPoint64 change = GetDissentChange(percentage);
	if (change.GetRaw() != 0)
	{
		CLocalisedText dissent{CString("DCG_DISSENT")};
		// A fall brings its own minus sign and gets the G colour; a rise gets the R colour and a
		// plus sign added by hand. A change of exactly 0 shows no line.
		dissent.AddStringArgument("VAL", CString(change.GetRaw() <= 0 ? "\xA7G" : "\xA7R+") + CString(change, 2) + "\xA7W");
		text += "\n" + dissent.Format(settings) + " ";
	}
	return text;
}

const CString& CDistributeConsumerGoods::GetNameKey() const
{
	// The key is returned by reference, so it must outlive the call; the static is built once and
	// shared by all sliders of this kind. The other GetNameKey methods do the same.
	static const CString key("DISTRIBUTE_CONSUMER_GOODS");
	return key;
}

// Production --------------------------------------------------------------------------------

void CDistributeProduction::Apply(const CFixedPoint64& total)
{
	Begin(total);
	// Cleared first, so that a setting without a country reports no IC used instead of the figure
	// of an earlier day.
	m_Used = CFixedPoint64();
	// The share pays the queue from its head; what the fundings took is the IC used.
	if (CCountry* country = GetCountry())
		m_Used = country->AdvanceProductionQueue(GetDailyShare());
	// Runs after the queue has been advanced, so the need shown is the one the day's payments
	// leave behind.
	UpdateNeed();
}

void CDistributeProduction::UpdateNeed()
{
	const CCountry* country = GetCountry();
	m_Need = country != nullptr ? Wide(country->GetUsedIC()) : CFixedPoint64();
}

CString CDistributeProduction::GetTooltip(const CFixedPoint64& percentage) const
{
	const CCountry* country = GetCountry();
	// The funding shown follows the percentage asked for and the current IC, while the IC used and
	// the need are those last stored by Apply and UpdateNeed.
	const CFixedPoint64 share = Share(CFixedPoint64(country != nullptr ? country->GetIC() : 0), percentage);
	CLocalisedText text{CString("DCG_PRODUCTION")};
	text.AddStringArgument("VAL", Funding(share, m_Need));
	text.AddStringArgument("USE", CString(m_Used, 2));
	text.AddStringArgument("NEED", CString(m_Need, 2));
	return text.Format(CSettings::GetTextSettings());
}

const CString& CDistributeProduction::GetNameKey() const
{
	static const CString key("DISTRIBUTE_PRODUCTION");
	return key;
}

// Supply ------------------------------------------------------------------------------------

CFixedPoint64 CDistributeSupply::GetSuppliesPerIC() const
{
	const CCountry* country = GetCountry();
	if (country == nullptr)
		return CFixedPoint64();
	const CFixedPoint technology = country->GetTechStatistics().GetStatistic(TECH_IC_TO_SUPPLIES);
	// The bonuses are added together before they multiply the base rate: 0.2 from technology and
	// 0.1 from modifiers give a factor of 1.3, not 1.32. GetSuppliesProduced builds the same
	// factor, and the two must stay alike or the need and the output would disagree.
	const CFixedPoint64 factor = CFixedPoint64(1) + Wide(technology) + Wide(GlobalModifier(*country, MODIFIER_GLOBAL_SUPPLIES));
	return Wide(EconomyDefine(CDefines::IC_TO_SUPPLIES)) * factor;
}

CFixedPoint64 CDistributeSupply::GetSuppliesProduced(const CFixedPoint64& percentage, const CFixedPoint64& total) const
{
	// Every product shifted back at once, in 64 bits; a day's supplies never pass
	// 99999.000 either way, whatever the IC.
	const CFixedPoint technology =
	    GetCountry() != nullptr ? GetCountry()->GetTechStatistics().GetStatistic(TECH_IC_TO_SUPPLIES) : CFixedPoint();
	const CFixedPoint64 factor = CFixedPoint64(1) + Wide(technology) +
	                             Wide(GetCountry() != nullptr ? GlobalModifier(*GetCountry(), MODIFIER_GLOBAL_SUPPLIES) : CFixedPoint());
	// Each product of two scaled values carries the scale twice, so it is shifted back before the
	// next factor. The 128-bit intermediate keeps a large total from overflowing before the clamp
	// can act.
	__int128 value = (static_cast<__int128>(total.GetRaw()) * percentage.GetRaw()) >> CFixedPoint64::FRACTION_BITS;
	value = (value * Wide(EconomyDefine(CDefines::IC_TO_SUPPLIES)).GetRaw()) >> CFixedPoint64::FRACTION_BITS;
	value = (value * factor.GetRaw()) >> CFixedPoint64::FRACTION_BITS;
	// The clamp also makes the later conversion to CFixedPoint fit: 99999.000 is 99,999,000
	// thousandths, well inside 32 bits.
	value = std::clamp<__int128>(value, -SUPPLIES_CEILING, SUPPLIES_CEILING);
	return CFixedPoint64::FromRaw(static_cast<int64_t>(value));
}

void CDistributeSupply::Apply(const CFixedPoint64& total)
{
	Begin(total);
	CCountry* country = GetCountry();
	if (country == nullptr)
		return;
	const CFixedPoint supplies(GetSuppliesProduced(GetPercentage(), total));
	country->GetGoodsPool(CCountry::POOL_HOME).Add(CGoodsPool::_SUPPLIES_, supplies);
	// Starts as the whole output; each province's part is taken off, and what is left goes to the
	// country's pool, so the parts together with the rest make up the supplies produced.
	CFixedPoint remainder = supplies;
	const CFixedPoint home = country->GetConnectedIC();
	CProvince* capital = country->GetActingCapitalLocation();
	const COwnerArea* area = capital != nullptr ? capital->GetOwnerArea() : nullptr;
	// Supplies are spread over the provinces only when gameplay option 1 is not above 0 and the
	// capital lies in a valid area. Connected IC must be above 0 because it divides below. In any
	// other case the whole output goes to the country's pool.
	if (GetCountryEnvironment().GetGameplayOption(1) <= 0 && home.GetRaw() > 0 && area != nullptr && area->IsValid())
		for (CProvince* province : area->GetProvinces())
		{
			// Only provinces in the capital's area that the country both owns and has as a core
			// take part.
			if (province == nullptr || !(province->GetOwner() == country->GetTag()) || !province->IsCore(country->GetTag()))
				continue;
			const CFixedPoint ic = province->GetLocalModifierValue(MODIFIER_IC);
			if (ic.GetRaw() <= 0)
				continue;
			// A province with 5 IC and a local modifier of 0.2 counts as 6; out of 60 connected IC
			// that is a share of 0.1, so 50 supplies put 5 there. The cap keeps one province from
			// getting more than the day's whole output.
			const CFixedPoint share =
			    std::min(CFixedPoint(1), ic * (CFixedPoint(1) + province->GetLocalModifierValue(MODIFIER_LOCAL_IC)) / home);
			const CFixedPoint part = supplies * share;
			province->GetPool().Add(CGoodsPool::_SUPPLIES_, part);
			province->GetCurrentProducing().Set(CGoodsPool::_SUPPLIES_, part);
			// The part made in the capital province is not booked as a transfer, since it is
			// already where the others have to go.
			if (province != capital)
				country->GetGoodsPool(CCountry::POOL_TO).Add(CGoodsPool::_SUPPLIES_, part);
			remainder -= part;
		}
	// Takes the output of skipped provinces and what rounding leaves over.
	if (remainder.GetRaw() > 0)
		country->GetPool().Add(CGoodsPool::_SUPPLIES_, remainder);
	country->ConsumeResourcesForIC(CFixedPoint(GetDailyShare()));
}

CFixedPoint64 CDistributeSupply::GetNeeded() const
{
	const CCountry* country = GetCountry();
	if (country == nullptr)
		return CFixedPoint64();
	// Adds up what leaves or is used during the day and takes off what comes in from others. When
	// incoming supplies cover it, the slider needs no IC.
	auto supplies = [country](int pool) { return country->GetGoodsPool(pool).Get(CGoodsPool::_SUPPLIES_); };
	// Handed-over goods are held as negative amounts.
	const CFixedPoint rest = supplies(CCountry::POOL_TRADED_AWAY) - supplies(CCountry::POOL_TO_OVERLORD) +
	                         supplies(CCountry::POOL_USAGE) - supplies(CCountry::POOL_TRADED_FOR) - supplies(CCountry::POOL_RECEIVED);
	if (rest.GetRaw() <= 0)
		return CFixedPoint64();
	// The need is output turned round: 30 supplies at 5 per IC need 6 IC. A rate of 0 or less,
	// possible with strong negative modifiers, would make the division meaningless, so the need is
	// then 0.
	const CFixedPoint64 perIC = GetSuppliesPerIC();
	if (perIC.GetRaw() <= 0)
		return CFixedPoint64();
	return std::max(CFixedPoint64(), Wide(rest) / perIC);
}

CString CDistributeSupply::GetTooltip(const CFixedPoint64& percentage) const
{
	const CCountry* country = GetCountry();
	if (country == nullptr)
		return CString();
	// Calls the same calculation as Apply, clamp included, so the figure shown matches what the
	// day would yield at this percentage and the current IC.
	const CFixedPoint64 supplies = GetSuppliesProduced(percentage, CFixedPoint64(country->GetIC()));
	CLocalisedText line{CString("DCG_SUPPLIES")};
	line.AddStringArgument("VAL", CString(supplies.GetRaw() <= 0 ? "\xA7R" : "\xA7G+") + CString(supplies, 2) + "\xA7W");
	line.AddStringArgument("IC", Percent(percentage));
	CString text = line.Format(CSettings::GetTextSettings());
	const CString modifier = ModifierText(*country, MODIFIER_GLOBAL_SUPPLIES);
	if (modifier.GetLength() > 0)
		text += "\n" + modifier;
	const CFixedPoint technology = country->GetTechStatistics().GetStatistic(TECH_IC_TO_SUPPLIES);
	if (technology.GetRaw() != 0)
		text += "\n" + PlayerText::Localise("FROM_TECHNOLOGY") + ": \xA7G+" + Percent(Wide(technology)) + "%\xA7W\n";
	return text;
}

const CString& CDistributeSupply::GetNameKey() const
{
	static const CString key("DISTRIBUTE_SUPPLY");
	return key;
}

// Reinforcement and upgrade -------------------------------------------------------------------

namespace
{
const CFixedPoint FIXED_ONE = CFixedPoint(1);

// Takes a unit into a slider's order: a prioritised unit goes to the front (so the last
// one taken comes first), any other to the back. The vector keeps its room between days.
void TakeInOrder(std::vector<CUnit*>& order, CUnit* unit)
{
	// Taking A, B, C and D in turn, with B and D prioritised, gives D, B, A, C. The order matters
	// because the budget is spent from the front and units at the back may get nothing.
	if (unit->IsPrioritized())
		order.insert(order.begin(), unit);
	else
		order.push_back(unit);
}

// The base rate of a unit's refill: 1.0 for an army or a unit without a base; for a fleet
// or an air unit at a base, the base's capacity (naval base capacity, or the air base's
// current level) over the sub-units of every unit there, within 0.25 and 1.0.
CFixedPoint ReinforcementBaseRate(const CUnit& unit)
{
	if (unit.IsArmy())
		return FIXED_ONE;
	const CUnitBase* base = unit.GetUnitBase();
	const CProvince* province = base != nullptr ? base->GetProvince() : nullptr;
	if (province == nullptr)
		return FIXED_ONE;
	// An empty base would divide by 0, so the unit refills at the full rate.
	const int subUnits = base->GetUnits().GetTotalSubUnitCount();
	if (subUnits <= 0)
		return FIXED_ONE;
	const CFixedPoint capacity = unit.IsNavy() ? province->GetNavalBaseCapacity() : GetAirBaseSize(*province);
	// A capacity of 5 for 10 sub-units gives 0.5. A capacity of 1 for 20 would give 0.05 and is
	// raised to 0.25, so a crowded base slows the refill but never stops it.
	const CFixedPoint rate = std::min(FIXED_ONE, capacity / CFixedPoint(subUnits));
	return std::max(rate, CFixedPoint::FromRaw(250));
}
}  // namespace

void CDistributeReinforcement::Apply(const CFixedPoint64& total)
{
	Begin(total);
	// The needs and the manpower used are totals of one day and start again before the country
	// test, so nothing stale remains without a country.
	m_ICNeeded = CFixedPoint();
	m_ManpowerNeeded = CFixedPoint();
	m_ManpowerUsed = CFixedPoint();
	CCountry* country = GetCountry();
	if (country == nullptr)
		return;
	CFixedPoint budget(GetDailyShare());

	m_Order.clear();
	// The country's own units that have an expeditionary owner are left out, and the lent list is
	// added after them. Because of TakeInOrder, prioritised lent units therefore come before
	// prioritised own ones, while ordinary lent units come last.
	for (CUnit* unit : country->GetUnits())
		if (unit != nullptr && unit->GetExpeditionaryOwner().IsNull() && unit->CanReinforce())
			TakeInOrder(m_Order, unit);
	for (CUnit* unit : country->GetLentUnits())
		if (unit != nullptr && unit->CanReinforce())
			TakeInOrder(m_Order, unit);

	// These three depend on the country alone and are read once before the loop; only the base and
	// supply ratios differ from unit to unit.
	const CFixedPoint repair = FIXED_ONE + GlobalModifier(*country, MODIFIER_UNIT_REPAIR);
	const CFixedPoint bonus = country->CalculateReinforcementMultiplier();
	const CFixedPoint startExperience = GlobalModifier(*country, MODIFIER_UNIT_START_EXPERIENCE);
	for (CUnit* unit : m_Order)
	{
		// All factors multiply, so a unit with a supply ratio of 0 gains nothing, whatever its
		// base or the country's bonuses.
		const CFixedPoint multiplier = bonus * repair * ReinforcementBaseRate(*unit) * GetUnitSuppliesRatio(*unit);
		for (CSubUnit* subUnit : *unit)
		{
			if (subUnit == nullptr || !subUnit->CanReinforce())
				continue;
			const CSubUnitDefinition& type = subUnit->GetDefinition();
			const CFixedPoint maximum = subUnit->GetMaxStrength();
			const CFixedPoint typeMaximum = type.GetMaxStrength();
			const CFixedPoint strength = subUnit->GetStrength();
			// Both maxima are divisors below.
			if (maximum.GetRaw() <= 0 || typeMaximum.GetRaw() <= 0)
				continue;
			const CFixedPoint missing = (maximum - strength) / maximum;
			if (missing.GetRaw() <= 0)
				continue;
			// The type's manpower cost is scaled to the sub-unit's own maximum: a type costing 3
			// with a maximum of 30 costs 1.5 for a sub-unit whose maximum is 15.
			const CFixedPoint fullManpower = type.GetBuildCostManpower() * (maximum / typeMaximum);
			const CFixedPoint manpowerNeeded = missing * fullManpower;
			// One sixtieth of the type's maximum per day at a multiplier of 1: a maximum of 30
			// gains 0.5 a day.
			CFixedPoint gain = typeMaximum / CFixedPoint(30) * CFixedPoint::FromRaw(500) * multiplier;
			const CFixedPoint dayManpower = gain * fullManpower / maximum;
			// This value divides the manpower stock below, so it must be above 0.
			if (dayManpower.GetRaw() <= 0)
				continue;
			// The share of the day's refill that the manpower in stock pays for.
			const CFixedPoint manpower = country->GetManpower();
			// Stays 0 when there is no manpower, which makes the gain, the manpower used and the
			// IC cost 0 as well.
			CFixedPoint paid;
			if (manpower.GetRaw() > 0)
			{
				paid = manpower / dayManpower;
				// Two positive amounts can give a negative quotient only by overflow, from a large
				// stock over a very small cost; that means there is plenty, so the refill counts
				// as fully paid.
				if (paid.GetRaw() < 0)
					paid = FIXED_ONE;
				paid = std::min(paid, FIXED_ONE);
			}
			gain = gain * paid;
			CFixedPoint manpowerUsed = dayManpower * paid;
			// A day's refill costs a twentieth of the type's build cost, with the build cost taken
			// as at least 1: a cost of 8 gives 0.4 IC.
			CFixedPoint ic = std::max(type.GetBuildCostIC(), FIXED_ONE) * paid * CFixedPoint::FromRaw(50);
			// The last step is cut to what is missing. With 0.2 missing and a gain of 0.5, the cut
			// is 0.4 and only that part of the manpower and IC is charged. Setting the gain to the
			// exact difference makes the strength land on the maximum without a rounding gap.
			if (strength + gain >= maximum && gain.GetRaw() > 0)
			{
				const CFixedPoint cut = (maximum - strength) / gain;
				manpowerUsed = manpowerUsed * cut;
				ic = ic * cut;
				gain = maximum - strength;
			}
			// Only a budget already used up stops the refill, so the last sub-unit paid for gets
			// its full step even if that takes the budget below 0. Later sub-units get nothing but
			// still run through the loop for the need.
			if (budget.GetRaw() > 0)
			{
				country->ConsumeResourcesForIC(ic * paid);
				subUnit->SetStrength(strength + gain);
				// Recruits thin out experience: if a tenth of the maximum is new, nine tenths of
				// the old experience stay and a tenth of the starting experience is added, so 20
				// becomes 18 when recruits start at 0.
				const CFixedPoint fresh = gain / maximum;
				subUnit->SetExperience(subUnit->GetExperience() * (FIXED_ONE - fresh) + startExperience * fresh);
				country->ChangeManpower(-manpowerUsed);
				budget -= ic;
				m_ManpowerUsed += manpowerUsed;
			}
			// Counted outside the budget test, so the need covers units that the slider could not
			// pay for. The IC is a day's cost, while the manpower is what full strength would
			// take.
			m_ICNeeded += ic;
			m_ManpowerNeeded += manpowerNeeded;
		}
	}
}

CString CDistributeReinforcement::GetTooltip(const CFixedPoint64& percentage) const
{
	const CCountry* country = GetCountry();
	const CFixedPoint64 share = Share(CFixedPoint64(country != nullptr ? country->GetIC() : 0), percentage);
	CLocalisedText text{CString("DCG_REINFORCE")};
	text.AddStringArgument("VAL", Funding(share, GetNeeded()));
	CString tooltip = text.Format(CSettings::GetTextSettings());
	// The bonus line appears only above 1.0; a multiplier at or below that is left out.
	if (country != nullptr)
		if (const CFixedPoint bonus = country->CalculateReinforcementMultiplier(); bonus > FIXED_ONE)
		{
			CLocalisedText line{CString("DCG_REINFORCE_BONUS")};
			line.AddStringArgument("VAL", CString(bonus, 1));
			tooltip += " " + line.Format(CSettings::GetTextSettings());
		}
	return tooltip;
}

const CString& CDistributeReinforcement::GetNameKey() const
{
	static const CString key("DISTRIBUTE_REINFORCE");
	return key;
}

void CDistributeUpgrade::Apply(const CFixedPoint64& total)
{
	Begin(total);
	// The tooltip shows these figures until the next Apply, so they are cleared before any early
	// return.
	m_Pending = 0;
	m_ICNeeded = CFixedPoint();
	CCountry* country = GetCountry();
	if (country == nullptr)
		return;
	CFixedPoint budget(GetDailyShare());
	CFixedPoint used;

	m_Order.clear();
	// Lent units are taken first here, the reverse of the reinforcement order: ordinary lent units
	// come before ordinary own ones, but prioritised own units end up at the very front.
	for (CUnit* unit : country->GetLentUnits())
		if (unit != nullptr && unit->CanUpgrade())
			TakeInOrder(m_Order, unit);
	for (CUnit* unit : country->GetUnits())
		if (unit != nullptr && unit->GetExpeditionaryOwner().IsNull() && unit->CanUpgrade())
			TakeInOrder(m_Order, unit);

	for (CUnit* unit : m_Order)
	{
		bool unitGrew = false;
		for (CSubUnit* subUnit : *unit)
		{
			if (subUnit == nullptr)
				continue;
			bool pending = false;
			bool grew = false;
			const CSubUnitDefinition& type = subUnit->GetDefinition();
			const int components = static_cast<int>(subUnit->GetComponents().size());
			for (CSubUnit::SComponent& component : subUnit->GetComponents())
			{
				const CTechnology* technology = component.m_pTechnology;
				if (technology == nullptr || !technology->CanUpgrade())
					continue;
				// A component is behind when the country knows a higher level of its technology.
				// Components already level, or whose technology does not allow upgrades, cost
				// nothing and are not pending.
				const int level = country->GetTechnologyLevel(technology);
				if (level <= component.m_Level)
					continue;
				pending = true;
				const int days = country->GetBuildTime(type, subUnit->GetLevelSum());
				// Progress runs to 1.0, so a build time of 100 days gives 0.02 a day and takes 50
				// days per level. The test avoids a division by 0 for a build time of 0.
				CFixedPoint rate = days > 0 ? CFixedPoint(2) / CFixedPoint(days) : CFixedPoint(2);
				// Build times above 2000 days would round to 0 and never advance; one thousandth a
				// day is the least.
				rate = std::max(rate, CFixedPoint::FromRaw(1));
				// Half the component's part of the build cost, divided by the number of levels it
				// is behind: a cost of 8 over 4 components gives 1 IC a day for one level behind
				// and 0.5 for two.
				CFixedPoint cost = country->GetBuildCostIC(type, subUnit->GetLevelSum(), subUnit->IsReserve()) / CFixedPoint(components) *
				                   CFixedPoint::FromRaw(500) / CFixedPoint(level - component.m_Level);
				cost = std::max(cost, CFixedPoint());
				// A technology that is no change of equipment is free and full progress is made at
				// once, so the component gains a level each day until it has caught up, even with
				// an empty budget.
				if (!technology->IsChange())
				{
					cost = CFixedPoint();
					rate = FIXED_ONE;
				}
				CFixedPoint spent = cost;
				if (cost > budget)
				{
					spent = budget;
					rate = rate * CFixedPoint(2) * budget;
				}
				// With the budget at 0 a component that costs IC gets a rate of 0: it makes no
				// progress and spends nothing, but its cost still counts in the need below.
				if (rate.GetRaw() > 0)
				{
					component.m_Progress += rate;
					if (component.m_Progress >= FIXED_ONE)
					{
						// Progress starts again from 0 and any excess is dropped, so a component
						// gains at most one level a day.
						component.m_Progress = CFixedPoint();
						++component.m_Level;
						grew = true;
						if (technology->IsChange() && !(unit->GetExpeditionaryOwner() == country->GetTag()))
							subUnit->SetBuilder(subUnit->GetOwner());
					}
					used += spent;
					budget -= spent;
				}
				m_ICNeeded += cost;
			}
			// Counts sub-units, not components: one with three outdated components adds 1 to the
			// number in the tooltip.
			if (pending)
				++m_Pending;
			// The definition is rebuilt once after all components have been handled, and the
			// unit's combined definition once after all its sub-units, since it draws on theirs.
			if (grew)
			{
				subUnit->UpdateDefinition(false);
				unitGrew = true;
			}
		}
		if (unitGrew)
			unit->RecalculateCombinedDefinition();
	}
	// Resources are charged in one step for what was really spent, not for the whole share, so an
	// unused part of the slider costs none.
	country->ConsumeResourcesForIC(used);
}

CString CDistributeUpgrade::GetTooltip(const CFixedPoint64& percentage) const
{
	const CCountry* country = GetCountry();
	const CFixedPoint64 share = Share(CFixedPoint64(country != nullptr ? country->GetIC() : 0), percentage);
	CLocalisedText text{CString("DCG_UPGRADE")};
	text.AddIntArgument("UNITS", m_Pending);
	text.AddStringArgument("IC", CString(GetNeeded(), 2));
	CString tooltip = text.Format(CSettings::GetTextSettings()) + " ";
	// The funding figure is shown only when the share falls short of the need; otherwise the
	// tooltip ends with the OK text.
	if (share < GetNeeded())
	{
		CLocalisedText funded{CString("DCG_UPGRADE_BAD")};
		funded.AddStringArgument("VAL", Funding(share, GetNeeded()));
		return tooltip + funded.Format(CSettings::GetTextSettings());
	}
	return tooltip + PlayerText::Localise("DCG_UPGRADE_OK");
}

const CString& CDistributeUpgrade::GetNameKey() const
{
	static const CString key("DISTRIBUTE_UPGRADE");
	return key;
}

// Officers ----------------------------------------------------------------------------------

CFixedPoint CDistributeNCO::GetDailyOfficers(const CFixedPoint64& percentage) const
{
	const CCountry* country = GetCountry();
	if (country == nullptr)
		return CFixedPoint();
	// Multiplies the whole yield: a recruitment modifier of 0.25 makes every point of leadership
	// give a quarter more officers.
	const CFixedPoint64 recruitment = CFixedPoint64(1) + Wide(GlobalModifier(*country, MODIFIER_OFFICER_RECRUITMENT));
	return CFixedPoint(Share(GetDailyTotal(), percentage) * Wide(EconomyDefine(CDefines::LEADERSHIP_TO_OFFICERS)) * recruitment);
}

namespace
{
// Whether a player sets the country's sliders: a country a human plays (the controllers
// of the game, the same on every machine). The computer's production minister sets the
// others' and gives the officers nothing at the cap.
bool IsPlayerSetSliders(const CCountry& country)
{
	return GetCountryGameHooks().IsHumanPlayed(country.GetTag());
}
}  // namespace

void CDistributeNCO::Apply(const CFixedPoint64& total)
{
	Begin(total);
	CCountry* country = GetCountry();
	if (country == nullptr)
		return;
	// The sum is made on 64-bit raw values, because officers close to the 32-bit limit plus a
	// day's training could overflow.
	const int64_t officers = country->GetOfficers().GetRaw();
	int64_t trained = officers + int64_t{GetDailyOfficers(GetValue()).GetRaw()};
	// Officers beyond the cap (MAX_OFFICER_RATIO times the need) lead nothing, so a
	// player's slider trains up to it and no further: a player who leaves the slider where
	// the new game put it (a quarter of the leadership) or sets it higher would otherwise
	// pile up officers all game. Officers above the cap already (a history's corps, those
	// of units lost) stay for the units to come.
	if (IsPlayerSetSliders(*country))
	{
		// The factor 1000 turns the cap into thousandths like the other two values. With a cap of
		// 1000 officers, 990 plus 25 stops at 1000, while 1200 stays at 1200: the inner max keeps
		// the limit from cutting officers the country already has.
		const int64_t cap = int64_t{country->GetOfficersNeeded()} * CCountry::MAX_OFFICER_RATIO * 1000;
		trained = std::min(trained, std::max(officers, cap));
	}
	// Clamping before the cast keeps the value in the 32-bit raw range and prevents a negative
	// number of officers.
	country->SetOfficers(CFixedPoint::FromRaw(static_cast<int32_t>(std::clamp<int64_t>(trained, 0, INT32_MAX))));
}

CString CDistributeNCO::GetTooltip(const CFixedPoint64& percentage) const
{
	CLocalisedText line{CString("DCG_OFFICERS")};
	line.AddStringArgument("VAL", CString(GetDailyOfficers(percentage), 1));
	CString text = line.Format(CSettings::GetTextSettings());
	if (GetCountry() != nullptr)
		if (const CString modifier = ModifierText(*GetCountry(), MODIFIER_OFFICER_RECRUITMENT); modifier.GetLength() > 2)
			text += "\n" + modifier;
	return text;
}

const CString& CDistributeNCO::GetNameKey() const
{
	static const CString key("DISTRIBUTE_NCO");
	return key;
}

// Diplomacy ---------------------------------------------------------------------------------

CFixedPoint CDistributeDiplomacy::GetDailyInfluence(const CFixedPoint64& percentage) const
{
	return CFixedPoint(Share(GetDailyTotal(), percentage) * Wide(EconomyDefine(CDefines::LEADERSHIP_TO_DIPLOMACY)));
}

void CDistributeDiplomacy::Apply(const CFixedPoint64& total)
{
	// Adds only the day's gain; upkeep is not taken off here, but GetNeeded and the tooltip
	// compare against it.
	Begin(total);
	if (CCountry* country = GetCountry())
		country->AddDiploInfluence(GetDailyInfluence(GetPercentage()));
}

CFixedPoint64 CDistributeDiplomacy::GetNeeded() const
{
	const CCountry* country = GetCountry();
	if (country == nullptr)
		return CFixedPoint64();
	// GetDailyInfluence turned round: an upkeep of 3 at 2 points of influence per leadership needs
	// 1.5 leadership.
	return Wide(country->GetInfluenceUpkeep() / EconomyDefine(CDefines::LEADERSHIP_TO_DIPLOMACY));
}

CString CDistributeDiplomacy::GetNeedColour(const CFixedPoint64& percentage) const
{
	const CCountry* country = GetCountry();
	if (country == nullptr)
		return CString();
	// Compares influence with upkeep directly, without going through GetNeeded, so the rounding of
	// that division cannot change the colour at the edge.
	return CString(GetDailyInfluence(percentage) >= country->GetInfluenceUpkeep() ? "\xA7W" : "\xA7R");
}

CString CDistributeDiplomacy::GetTooltip(const CFixedPoint64& percentage) const
{
	CLocalisedText text{CString("DCG_DIPLOMACY")};
	text.AddStringArgument("VAL", CString(GetDailyInfluence(percentage), 2));
	text.AddStringArgument("UPKEEP", CString(GetCountry() != nullptr ? GetCountry()->GetInfluenceUpkeep() : CFixedPoint(), 2));
	return text.Format(CSettings::GetTextSettings());
}

const CString& CDistributeDiplomacy::GetNameKey() const
{
	static const CString key("DISTRIBUTE_DIPLOMACY");
	return key;
}

// Espionage ---------------------------------------------------------------------------------

void CDistributeEspionage::Apply(const CFixedPoint64& total)
{
	Begin(total);
	CCountry* country = GetCountry();
	if (country == nullptr)
		return;
	const CDefines* defines = CDefines::GetInstance();
	// Without defines the maximum is 0. No presence is then below it, so new spies gather in the
	// country's stock and none are placed.
	const int maximum = defines != nullptr ? defines->GetCountryValue(CDefines::MAX_NUMBER_OF_SPIES).GetRaw() / 1000 : 0;
	// Whole spies at which a record counts one priority lower: max x 0.7 + 0.01, cut.
	const int threshold = (CFixedPoint(maximum) * CFixedPoint::FromRaw(700) + CFixedPoint::FromRaw(10)).GetTruncated();
	CCountryEspionage& espionage = country->AccessEspionage();
	// The stock keeps fractions, so a small slider builds up a whole spy over several days; only
	// whole ones are placed below.
	espionage.SetSpies(espionage.GetSpies() + CFixedPoint(GetDailyShare()) * EconomyDefine(CDefines::LEADERSHIP_TO_SPIES));

	const std::vector<CSpyPresence*>& presences = country->GetSpyPresences();
	const int last = static_cast<int>(presences.size()) - 1;
	// With a maximum of 10 the threshold is 7, so a presence of priority 2 at level 7 counts as 1.
	// One of priority 1 drops to 0 and gets no more spies, because the placing loop stops at 1.
	auto effectivePriority = [threshold](const CSpyPresence& presence) {
		int priority = presence.GetPriority();
		if (presence.GetLevel().GetRaw() >= threshold * 1000)
			--priority;
		return std::clamp(priority, 0, 3);
	};
	m_Counts.fill(0);
	// A presence's index is also its country's index, which the placing loop relies on to find the
	// target. Index 0 is passed over, and the cursors restart at 1 for the same reason.
	for (int index = 1; index <= last; ++index)
		if (const CSpyPresence* presence = presences[static_cast<size_t>(index)];
		    presence != nullptr && presence->GetLevel().GetTruncated() < maximum)
			++m_Counts[static_cast<size_t>(effectivePriority(*presence))];

	const CCountryDataBase& countries = CCountryDataBase::GetInstance();
	// Higher priorities go first and can use up the stock, so lower ones get spies only from what
	// is left.
	for (int priority = 3; priority >= 1; --priority)
	{
		const int count = m_Counts[static_cast<size_t>(priority)];
		if (espionage.GetSpies().GetTruncated() < 1 || count == 0)
			continue;
		// 7 spies for 3 presences give 2 each and leave 1. With fewer spies than presences each
		// gets 1 until the stock runs out, which the test inside the loop catches.
		const int share = std::max(1, espionage.GetSpies().GetTruncated() / count);
		// Remembers where this priority's last placement ended, so with too few spies for everyone
		// the next day goes on with the following countries instead of serving the same first ones
		// again.
		int& cursor = m_Cursors[static_cast<size_t>(priority - 1)];
		bool placed = false;
		for (int index = cursor; index <= last; ++index)
		{
			CSpyPresence* presence = presences[static_cast<size_t>(index)];
			const CCountry* target = countries.GetCountry(index);
			if (presence == nullptr || target == nullptr || !target->Exists() || effectivePriority(*presence) != priority ||
			    presence->GetLevel().GetTruncated() >= maximum)
				continue;
			if (espionage.GetSpies().GetTruncated() < 1)
				break;
			// A presence near the maximum takes only the room it has left: at level 9 of 10 it
			// gets 1 even if the share is 2.
			const int add = std::min(maximum - presence->GetLevel().GetTruncated(), share);
			if (add <= 0)
				continue;
			cursor = index + 1;
			presence->AddLevel(CFixedPoint(add));
			espionage.SetSpies(espionage.GetSpies() - CFixedPoint(add));
			// The target's modifiers depend on the spies in it, so they are worked out again at
			// once.
			countries.GetCountry(index)->RecalculateModifiers();
			placed = true;
		}
		// The walk does not wrap round within a day. When nothing was placed or the end was
		// passed, the next day starts from the first country.
		if (!placed || cursor > last)
			cursor = 1;
	}
}

CString CDistributeEspionage::GetTooltip(const CFixedPoint64& percentage) const
{
	CLocalisedText text{CString("DCG_ESPIONAGE")};
	const CFixedPoint64 spies = Share(GetDailyTotal(), percentage) * Wide(EconomyDefine(CDefines::LEADERSHIP_TO_SPIES));
	text.AddStringArgument("VAL", CString(spies, 2));
	return text.Format(CSettings::GetTextSettings());
}

const CString& CDistributeEspionage::GetNameKey() const
{
	static const CString key("DISTRIBUTE_ESPIONAGE");
	return key;
}

// Research ----------------------------------------------------------------------------------

void CDistributeResearch::Apply(const CFixedPoint64& total)
{
	Begin(total);
	CCountry* country = GetCountry();
	if (country == nullptr)
		return;
	CTechnologyStatus& status = country->GetTechnologyStatus();
	const CTechnologyDataBase& technologies = CTechnologyDataBase::GetInstance();
	const bool local = DistributionSettingIsLocalPlayer(*country);
	CFixedPoint64 points = GetDailyShare();
	m_Repeat.clear();
	// The next node is fetched before the body runs, because finishing a technology removes the
	// current entry from the list. Entries already marked as removed are skipped.
	for (CList<int>::CNode* node = country->AccessResearch().GetHead(); node != nullptr;)
	{
		CList<int>::CNode* next = node->GetNext();
		if (node->IsRemoved())
		{
			node = next;
			continue;
		}
		if (points.GetRaw() <= 0)
			break;
		const int index = node->GetData();
		// A technology takes at most 1 point a day: 2.5 points over four entries give 1, 1, 0.5
		// and nothing. The list order thus decides which research is left without leadership.
		const CFixedPoint64 amount = std::min(points, CFixedPoint64(1));
		points -= amount;
		const CTechnology& technology = technologies.GetTechnologyByIndex(index);
		if (local)
		{
			// Records what cannot be researched before this step, so the message can name what its
			// completion unlocks. It is rebuilt for each entry because an earlier completion on
			// the same day may have unlocked something too. Only the local player sees the
			// message, so the scan is skipped for other countries.
			m_Blocked.clear();
			for (int other = 0; other < technologies.GetNumberOfTechnologies(); ++other)
			{
				const CTechnology& candidate = technologies.GetTechnologyByIndex(other);
				// A one-level technology already known is not waiting to be unlocked and stays out
				// of the list.
				const bool done = candidate.IsOneLevelOnly() && status.GetLevel(other) > 0;
				if (!done && !candidate.CanResearch(country->GetTag()))
					m_Blocked.push_back(other);
			}
		}
		if (status.AdvanceResearch(technology, CFixedPoint(amount)))
		{
			const CTechnologyCategory& category = technology.GetOnCompletion();
			if (category.IsValid())
				country->AddAbility(category.GetIndex(), CFixedPoint(1));
			if (local)
			{
				if (CSound* sound = GetSound())
					if (const int discovered = GetSoundIndex(CString("tech_discovered"), false); discovered >= 0)
						sound->PlayIfIdle(discovered);
				PostResearchMessage(technology, m_Blocked);
			}
			country->RemoveResearch(index);
			// Put back only after the walk, since an entry appended now would be reached again in
			// the same loop and could take a second point that day.
			if (!technology.IsOneLevelOnly())
				m_Repeat.push_back(index);
		}
		node = next;
	}
	for (const int index : m_Repeat)
	{
		const CTechnology& technology = technologies.GetTechnologyByIndex(index);
		// The test is repeated with the new level, because a further level may have conditions
		// that are not met yet; the technology then stays off the list.
		if (technology.CanResearch(country->GetTag()))
			country->AddResearch(index);
		NotifyAISubscribers(AI_EVENT_TECHNOLOGY_RESEARCHED, *country, technology);
	}
}

void CDistributeResearch::PostResearchMessage(const CTechnology& technology, const std::vector<int>& blocked) const
{
	const CCountry* country = GetCountry();
	if (country == nullptr)
		return;
	CCountryMessages& messages = GetCountryMessages();
	const CTechnologyDataBase& technologies = CTechnologyDataBase::GetInstance();
	// Read after the research has advanced, so the effects described are those of the level just
	// reached.
	const int level = country->GetTechnologyLevel(&technology);
	CString effect = technology.GetEffectsDescription(level);
	for (const int index : blocked)
	{
		const CTechnology& enabled = technologies.GetTechnologyByIndex(index);
		// Blocked before the step and open now means that this completion unlocked it; those still
		// blocked are left out.
		if (enabled.CanResearch(country->GetTag()))
			effect += "\n" + PlayerText::Localise("ENABLE_TECH") + ": \xA7Y" + enabled.GetName() + "\xA7W (" + enabled.GetFolder().GetName() + ")";
	}
	if (technology.GetOnCompletion().IsValid())
		effect += "\n" + technology.GetOnCompletion().GetName() + ": \xA7Y+1\xA7W";
	// The first colour reset of the text becomes the effect colour.
	const std::string plain = effect.GetStdString();
	// The replacement is written as two string literals because b is a hex digit and would
	// otherwise be read as part of the escape. The colour code is two bytes long, hence the + 2.
	if (const size_t first = plain.find("\xA7W"); first != std::string::npos)
		effect = CString((plain.substr(0, first) + "\xA7" "b" + plain.substr(first + 2)).c_str());
	// The message always has an effect to show, even for a technology that changes nothing
	// visible.
	if (effect.GetLength() == 0)
		effect = PlayerText::Localise("none");
	CMessageTokens tokens;
	tokens.push_back({CString("LEVEL"), CString(level)});
	tokens.push_back({CString("TYPE"), technology.GetName()});
	tokens.push_back({CString("TITLE"), country->GetGovernmentName()});
	tokens.push_back({CString("EFFECT"), effect});
	const char* type = technology.IsOneLevelOnly() ? "TECH_ONCE" : "TECH_REPEAT";
	messages.PostMessage(CMessage(messages.GetMessageType(CString(type)), tokens, country->GetTag(), 0, CCountryTag()));
}

CFixedPoint64 CDistributeResearch::GetNeeded() const
{
	const CCountry* country = GetCountry();
	// One point of leadership for each technology in the list, which matches the most that Apply
	// gives one entry in a day.
	return CFixedPoint64(country != nullptr ? country->GetResearch().GetSize() : 0);
}

CString CDistributeResearch::GetTooltip(const CFixedPoint64& percentage) const
{
	const CFixedPoint64 speed = Share(GetDailyTotal(), percentage);
	const int count = GetCountry() != nullptr ? GetCountry()->GetResearch().GetSize() : 0;
	// An average: 3 points over 4 technologies show 75.00% each and get the R colour, though Apply
	// fills the entries in order. An empty list shows 100% and avoids a division by 0.
	const CFixedPoint64 each = count > 0 ? CFixedPoint64::FromRaw(speed.GetRaw() / count) : CFixedPoint64(1);
	CLocalisedText text{CString("DCG_RESEARCH")};
	text.AddStringArgument("SPEED", CString(speed, 2));
	text.AddIntArgument("COUNT", count);
	text.AddStringArgument("PERCENT", CString(each.GetRaw() < ONE ? "\xA7R" : "\xA7G") + Percent(each) + "%\xA7W");
	return text.Format(CSettings::GetTextSettings());
}

const CString& CDistributeResearch::GetNameKey() const
{
	static const CString key("DISTRIBUTE_RESEARCH");
	return key;
}
