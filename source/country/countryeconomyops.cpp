// Country operations on the economy, politics and texts: debt payments, the IC the
// sliders leave unused, the dissent tooltip and the titles of the government and ruler.
#include "country/country.h"

#include "defs/modifierdefinition.h"
#include "defs/playertext.h"
#include "defs/settings.h"
#include "diplomacy/diplomacystatus.h"
#include "country/construction.h"
#include "country/distributionsetting.h"
#include "defs/goodspool.h"
#include "politics/government.h"
#include "text/localisedtext.h"

namespace
{
// The values are the indexes passed to GetProductionDistributionAt, so renumbering one would read
// another slider's setting. SLIDER_COUNT bounds the walk in GetAvailableIC and must stay one past
// the last slider.
enum EICSlider
{
	SLIDER_CONSUMER_GOODS = 0,
	SLIDER_PRODUCTION = 1,
	SLIDER_SUPPLY = 2,
	SLIDER_REINFORCEMENT = 3,
	SLIDER_UPGRADE = 4,
	SLIDER_COUNT = 5,
};

}  // namespace

// Debts ------------------------------------------------------------------------------------

void CCountry::PayDebts()
{
	const CCountryDataBase& countries = CCountryDataBase::GetInstance();
	for (int index = 0; index < countries.GetCount(); ++index)
	{
		// The same index names the creditor and this country's relation with it. Creditors are
		// paid in index order from one stock, so an earlier payment can leave too little for a
		// later one.
		CCountry* creditor = countries.GetCountry(index);
		CDiplomacyStatus* status = GetRelation(index);
		if (creditor == nullptr || creditor == this || status == nullptr)
			continue;
		CFixedPoint payment = status->GetDailyRepay();
		if (payment.GetRaw() < 1)
			continue;
		CGoodsPool& stock = GetPool();
		// The stock must exceed the payment: with 5.000 due and 5.000 in stock nothing is paid.
		// War or a short stock ends the daily payment, but the debt itself stays.
		if (m_Standing.IsAtWar() || !(payment < stock.Get(CGoodsPool::_MONEY_)))
		{
			status->ClearDailyRepay();
			continue;
		}
		// The debt shrinks by what is paid; once it is paid off the payment ends.
		if (status->GetDebt() < payment)
			payment = status->GetDebt();
		stock.Add(CGoodsPool::_MONEY_, -payment);
		creditor->GetPool().Add(CGoodsPool::_MONEY_, payment);
		// These two pools only record the transfer, as a positive amount on both sides; the money
		// itself has already moved between the stocks.
		m_Economy.GetGoodsPools()[POOL_DEBTS_PAID].Add(CGoodsPool::_MONEY_, payment);
		creditor->m_Economy.GetGoodsPools()[POOL_DEBTS_RECEIVED].Add(CGoodsPool::_MONEY_, payment);
		status->AddDebt(-payment);
		if (status->GetDebt().GetRaw() <= 0)
			status->ClearDailyRepay();
	}
}

// IC of the sliders --------------------------------------------------------------------------

CFixedPoint CCountry::GetUsedIC() const
{
	// This sum is the need of the production slider in GetFreeSliderIC. Without constructions it
	// is zero, and the whole share counts as free.
	CFixedPoint used;
	for (const CConstruction* construction : m_Production.GetConstructions())
		if (construction != nullptr)
			used += construction->GetCost();
	return used;
}

// The slider's part of the available IC less what it needs, never below zero. With 100 IC and a
// setting of 0.300 the share is 30; a need of 22.500 leaves 7.500, a need of 40 leaves 0. Consumer
// goods and supply always give zero.
CFixedPoint CCountry::GetFreeSliderIC(int slider) const
{
	if (slider != SLIDER_PRODUCTION && slider != SLIDER_REINFORCEMENT && slider != SLIDER_UPGRADE)
		return CFixedPoint();
	const CDistributionSetting* setting = GetProductionDistributionAt(slider);
	if (setting == nullptr)
		return CFixedPoint();
	const CFixedPoint share = CFixedPoint(m_Economy.GetAvailableIC()) * setting->GetValue().GetFixedPoint();
	// Reinforcement and upgrade: what their last runs asked for.
	CFixedPoint need = GetUsedIC();
	if (const auto* reinforcement = dynamic_cast<const CDistributeReinforcement*>(setting))
		need = reinforcement->GetICNeeded();
	else if (const auto* upgrade = dynamic_cast<const CDistributeUpgrade*>(setting))
		need = upgrade->GetICNeeded();
	const CFixedPoint free = share - need;
	return free < CFixedPoint() ? CFixedPoint() : free;
}

int CCountry::GetAvailableIC() const
{
	CFixedPoint total;
	for (int slider = 0; slider < SLIDER_COUNT; ++slider)
		total += GetFreeSliderIC(slider);
	// The fractions are cut once, after the sum: three sliders with 0.500 free each give raw 1500
	// and so 1, where cutting each first would give 0.
	return total.GetRaw() / 1000;
}

// Texts ----------------------------------------------------------------------------------------

CString CCountry::GetDissentTooltip() const
{
	CFixedPoint64 change;
	// The cast also gives null for a missing setting; the change then keeps its default value.
	if (const auto* goods = dynamic_cast<const CDistributeConsumerGoods*>(GetProductionDistributionAt(SLIDER_CONSUMER_GOODS)))
		change = goods->GetDissentChange(goods->GetValue(), CFixedPoint(m_Economy.GetAvailableIC()));
	// 0.001 with 15 fraction bits, rounded: raw 33.
	const CFixedPoint64 threshold = CFixedPoint64::FromRaw(33);
	// Only a change above raw 33 gets R; exactly 33 gets Y and anything lower gets G. The hex
	// escape ends before these letters because none is a hex digit; a letter from A to F would be
	// read as part of it.
	const char* colour = change > threshold ? "\xA7R" : change == threshold ? "\xA7Y" : "\xA7G";
	CLocalisedText line{CString("DISSENTV_IRO")};
	line.AddStringArgument("CHANGE", CString(colour) + CString(change, 2) + "\xA7W");
	CString text = line.Format(CSettings::GetTextSettings());

	const CFixedPoint modifier = m_Modifiers.GetGlobalModifier().GetValue(MODIFIER_DISSENT);
	// The line for the modifier needs a nonzero value, a known definition and a formatted text
	// longer than one character; otherwise it is left out, line break included.
	if (modifier.GetRaw() != 0)
		if (const CModifierDefinition* definition = CModifierDefinition::Get(MODIFIER_DISSENT))
			if (const CString value = CModifier::FormatTypeValue(*definition, modifier); value.GetLength() > 1)
				text += "\n" + PlayerText::Localise("DISSENTV_IRO2") + value;
	if (m_Politics.GetDissent().GetRaw() != 0)
		text += "\n" + PlayerText::Localise("DISSENTV_IRO3") + m_Modifiers.GetCopiedStaticModifier(1).GetDescription();
	return text;
}

CString CCountry::GetGovernmentTitle() const
{
	// A missing or invalid government gives an empty title, so callers need no check of their own.
	const CGovernment* government = m_Politics.GetGovernment();
	return government != nullptr && government->IsValid() ? government->GetDisplayName(IsSubject()) : CString();
}

CString CCountry::GetRulerTitle() const
{
	const CGovernment* government = m_Politics.GetGovernment();
	return government != nullptr && government->IsValid() ? government->GetRulerTitle(false, IsSubject()) : CString();
}
