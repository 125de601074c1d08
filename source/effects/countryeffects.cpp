#include "effects/countryeffects.h"

#include "country/country.h"
#include "country/countryenvironment.h"
#include "defs/defines.h"
#include "defs/modifierdefinition.h"
#include "defs/modifierkinds.h"
#include "defs/goodspool.h"
#include "effects/effecttext.h"
#include "log/logstream.h"
#include "map/province.h"
#include "politics/government.h"
#include "rebels/rebelfaction.h"
#include "technology/technology.h"
#include "technology/technologystatus.h"
#include "triggers/eventscope.h"
#include "triggers/triggerenvironment.h"

#include <algorithm>
#include <cstdint>

namespace
{
// old + change in thousandths, held within the 32-bit range and at least 0.
CFixedPoint AddClampedAtZero(const CFixedPoint& old, int32_t change)
{
	const int64_t sum = int64_t{old.GetRaw()} + change;
	return CFixedPoint::FromRaw(static_cast<int32_t>(std::clamp<int64_t>(sum, 0, INT32_MAX)));
}

// The goods categories of the pool effects.
enum EGoodsCategory
{
	GOODS_SUPPLIES = 0,
	GOODS_MONEY = 2,
	GOODS_CRUDE_OIL = 3,
	GOODS_METAL = 4,
	GOODS_ENERGY = 5,
	GOODS_RARE_MATERIALS = 6,
};

// The amount goes to the scope province's maximum production when the scope has a
// province, else to the scope country's pool. Pools may go below 0.
void AddToPool(const CEventScope& scope, int category, int32_t amount)
{
	const CFixedPoint value = CFixedPoint::FromRaw(amount);
	if (scope._nProvince != 0)
	{
		CProvince* province = CTriggerEnvironment::FindProvince(scope._nProvince);
		// A province id that names no province falls to province 0.
		if (province == nullptr)
			province = CTriggerEnvironment::FindProvince(0);
		if (province != nullptr)
			province->GetMaxProducing().Add(category, value);
		return;
	}
	ScopeCountryOf(scope).GetPool().Add(category, value);
}

// A file name below the units folder: no parent folder, no folder at all.
bool IsPlainFileName(const CString& name)
{
	const char* text = name.GetCharPtr();
	for (const char* c = text; *c != '\0'; ++c)
		if (*c == '/' || *c == '\\' || (c[0] == '.' && c[1] == '.'))
			return false;
	return true;
}
}  // namespace

int CManpowerEffect::Execute(CEventScope& scope, int) const
{
	ScopeCountryOf(scope).ChangeManpower(m_Value);
	return 0;
}

int CWarexhaustionEffect::Execute(CEventScope& scope, int) const
{
	ScopeCountryOf(scope).AddWarExhaustion(m_Value);
	return 0;
}

int CCapitalEffect::Execute(CEventScope& scope, int) const
{
	CCountry& country = ScopeCountryOf(scope);
	const int province = m_nValue / 1000;
	// A negative id names no province, like one beyond the province table: both capitals
	// become 0 (the setters check both ends), and the data error is named.
	if (province < 0)
		MakeLogStream(__FILE__, __LINE__, LOG_ERROR)
			<< "Effect capital = " << province << " of " << country.GetTagString()
			<< " names no province; the capital is cleared\n";
	country.SetCapital(province, true);
	country.SetActingCapital(province);
	return 0;
}

int CNationalUnityEffect::Execute(CEventScope& scope, int) const
{
	if (m_nValue != 0)
		ScopeCountryOf(scope).AddNationalUnity(CFixedPoint::FromRaw(m_nValue));
	return 0;
}

int CNeutralityEffect::Execute(CEventScope& scope, int) const
{
	if (m_Value.GetRaw() != 0)
		ScopeCountryOf(scope).AddNeutrality(m_Value, true);
	return 0;
}

int CDissentEffect::Execute(CEventScope& scope, int) const
{
	if (m_Value.GetRaw() == 0)
		return 0;
	CCountry& country = ScopeCountryOf(scope);
	country.SetDissent(AddClampedAtZero(country.GetDissent(), m_Value.GetRaw()));
	return 0;
}

int CGovernmentEffect::Execute(CEventScope& scope, int) const
{
	const CGovernment* government = m_pGovernment;
	if (m_bRebel)
	{
		// The government the rebels of the scope stand for; none without them.
		const auto* rebels = dynamic_cast<const CRebelFaction*>(FindObjectById(scope._RebelFaction));
		government = rebels != nullptr ? rebels->GetGovernment() : nullptr;
	}
	if (government == nullptr)
		return 0;
	CCountry& country = ScopeCountryOf(scope);
	// The definitions are shared and never changed through the country.
	country.SetGovernment(const_cast<CGovernment*>(government), true);
	country.AssignMinisters(true, false);
	return 0;
}

int CTechnologyInvestmentEffect::Execute(CEventScope& scope, int) const
{
	if (m_pTechnology != nullptr)
		ScopeCountryOf(scope).GetTechnologyStatus().AdvanceResearch(*m_pTechnology, CFixedPoint::FromRaw(m_nValue));
	return 0;
}

int CSuppliesPoolEffect::Execute(CEventScope& scope, int) const
{
	AddToPool(scope, GOODS_SUPPLIES, m_nValue);
	return 0;
}

int CMoneyPoolEffect::Execute(CEventScope& scope, int) const
{
	AddToPool(scope, GOODS_MONEY, m_nValue);
	return 0;
}

int COilPoolEffect::Execute(CEventScope& scope, int) const
{
	AddToPool(scope, GOODS_CRUDE_OIL, m_nValue);
	return 0;
}

int CMetalPoolEffect::Execute(CEventScope& scope, int) const
{
	AddToPool(scope, GOODS_METAL, m_nValue);
	return 0;
}

int CEnergyPoolEffect::Execute(CEventScope& scope, int) const
{
	AddToPool(scope, GOODS_ENERGY, m_nValue);
	return 0;
}

int CRareMaterialsPoolEffect::Execute(CEventScope& scope, int) const
{
	AddToPool(scope, GOODS_RARE_MATERIALS, m_nValue);
	return 0;
}

int CAddCountryModifierEffect::Execute(CEventScope& scope, int) const
{
	if (m_pModifier == nullptr)
		return 0;
	CCountry& country = ScopeCountryOf(scope);
	if (country.HasStaticModifier(m_pModifier))
		return 0;
	// A negative duration dates the expiry in year 1: the modifier never expires.
	country.AddTimedModifier(m_pModifier->GetKey(), m_nDuration);
	country.UpdateManpowerGain();
	return 0;
}

int CRemoveCountryModifierEffect::Execute(CEventScope& scope, int) const
{
	if (m_pModifier != nullptr)
		ScopeCountryOf(scope).RemoveTimedModifier(m_pModifier);
	return 0;
}

int CLoadOOBEffect::Execute(CEventScope& scope, int) const
{
	CCountry& country = ScopeCountryOf(scope);
	// The name comes from a data file: it may only name a file of the units folder.
	if (!IsPlainFileName(m_Text))
	{
		MakeLogStream(__FILE__, __LINE__, LOG_ERROR)
			<< "Error: load_oob = '" << m_Text << "' of " << country.GetTagString()
			<< " is not a plain file name of the units folder; it is not read\n";
		return 0;
	}
	country.SetOOBFile(m_Text);
	country.LoadOOB();
	return 0;
}

// Descriptions ----------------------------------------------------------------------------

using namespace EffectText;

namespace
{
// The pool effects' line: a province key with the province's name in a scope with a
// province, else a country key. The value is not negated; 0 takes the remove key.
CString PoolText(const CEventScope& scope, const char* name, int32_t value)
{
	const bool add = value > 0;
	const bool province = scope._nProvince != 0;
	CLocalisedText text(CString(add ? "ADD_" : "REMOVE_") + (province ? "PROVINCE_" : "") + name + "_EFFECT");
	text.AddIntArgument("VALUE", value / 1000);
	if (province)
		text.AddStringArgument("PROVINCE", ScopeProvinceName(scope));
	return Format(text);
}
}  // namespace

CString CManpowerEffect::GetOwnText(const CEventScope&, CString, int) const
{
	const bool remove = m_Value.GetRaw() < 0;
	CLocalisedText text(CString(remove ? "REMOVE_MANPOWER_EFFECT" : "ADD_MANPOWER_EFFECT"));
	const CFixedPoint shown = remove ? CFixedPoint::FromRaw(-m_Value.GetRaw()) : m_Value;
	text.AddStringArgument("VALUE", Coloured(remove ? RED : GREEN, CString(shown, 1)));
	return Format(text);
}

CString CWarexhaustionEffect::GetOwnText(const CEventScope& scope, CString, int) const
{
	return GetValueText(scope, CString("WAREXHAUSTION_EFFECT"));
}

CString CCapitalEffect::GetOwnText(const CEventScope& scope, CString, int) const
{
	const int province = GetWholeValue();
	// The stored capital, not the acting one: moving it back is no change.
	if (province == ScopeCountryOf(scope).GetCapitalId())
		return CString();
	CLocalisedText text(CString("CAPITAL_CHANGE"));
	text.AddTextArgument("NEW", CLocalisedText(Yellow(ProvinceName(province))));
	return Format(text);
}

CString CNationalUnityEffect::GetOwnText(const CEventScope& scope, CString, int) const
{
	// Scaled as its execution scales it: by the country's national unity modifier.
	const int64_t modifier = ScopeCountryOf(scope).GetGlobalModifier().GetValue(MODIFIER_NATIONAL_UNITY_EFFECT).GetRaw();
	const int64_t scaled = int64_t{m_nValue} * (1000 + modifier) / 1000;
	CLocalisedText text(CString(scaled > 0 ? "ADD_UNITY_EFFECT" : "REMOVE_UNITY_EFFECT"));
	text.AddIntArgument("VALUE", static_cast<int>(scaled / 1000));
	return Format(text);
}

CString CNeutralityEffect::GetOwnText(const CEventScope& scope, CString, int) const
{
	CLocalisedText text(CString(m_Value.GetRaw() < 0 ? "REMOVE_NEUTRALITY_EFFECT" : "ADD_NEUTRALITY_EFFECT"));
	text.AddStringArgument("COUNTRY", TagText(scope._Country));
	text.AddStringArgument("VALUE", CString(m_Value));
	return Format(text);
}

CString CDissentEffect::GetOwnText(const CEventScope&, CString, int) const
{
	const bool remove = m_Value.GetRaw() < 0;
	CLocalisedText text(CString(remove ? "REMOVE_DISSENT_EFFECT" : "ADD_DISSENT_EFFECT"));
	text.AddStringArgument("VALUE", CString(remove ? CFixedPoint::FromRaw(-m_Value.GetRaw()) : m_Value));
	return Format(text);
}

CString CSuppliesPoolEffect::GetOwnText(const CEventScope& scope, CString, int) const
{
	return PoolText(scope, "SUPPLIES", m_nValue);
}

CString CMoneyPoolEffect::GetOwnText(const CEventScope& scope, CString, int) const
{
	return PoolText(scope, "MONEY", m_nValue);
}

CString COilPoolEffect::GetOwnText(const CEventScope& scope, CString, int) const
{
	return PoolText(scope, "CRUDE_OIL", m_nValue);
}

CString CMetalPoolEffect::GetOwnText(const CEventScope& scope, CString, int) const
{
	return PoolText(scope, "METAL", m_nValue);
}

CString CEnergyPoolEffect::GetOwnText(const CEventScope& scope, CString, int) const
{
	return PoolText(scope, "ENERGY", m_nValue);
}

CString CRareMaterialsPoolEffect::GetOwnText(const CEventScope& scope, CString, int) const
{
	return PoolText(scope, "RARE_MATERIALS", m_nValue);
}

CString CLoadOOBEffect::GetOwnText(const CEventScope&, CString, int) const
{
	// The file name is its own localisation key: a mod words each order of battle.
	return Localise(m_Text);
}

CString CGovernmentEffect::GetOwnText(const CEventScope& scope, CString, int) const
{
	const CGovernment* government = m_pGovernment;
	if (m_bRebel)
	{
		const auto* rebels = dynamic_cast<const CRebelFaction*>(FindObjectById(scope._RebelFaction));
		government = rebels != nullptr ? rebels->GetGovernment() : nullptr;
	}
	if (government == nullptr || government == ScopeCountryOf(scope).GetGovernment())
		return CString();
	CLocalisedText text(CString("GOV_CHANGE"));
	text.AddTextArgument("GOV", CLocalisedText(Yellow(government->GetName())));
	return Format(text);
}

CString CTechnologyInvestmentEffect::GetOwnText(const CEventScope&, CString, int) const
{
	CLocalisedText text(CString("TECH_INVEST"));
	text.AddTextArgument("TECH", CLocalisedText(m_pTechnology != nullptr ? m_pTechnology->GetName() : CString()));
	text.AddTextArgument("DIRECTION", DirectionOfValue(m_nValue));
	text.AddStringArgument("VALUE", Coloured(ColourOf(m_nValue), CString(CFixedPoint::FromRaw(m_nValue))));
	return Format(text);
}

CString CAddCountryModifierEffect::GetOwnText(const CEventScope& scope, CString, int) const
{
	if (m_pModifier == nullptr || ScopeCountryOf(scope).HasStaticModifier(m_pModifier))
		return CString();
	// Days from today, or the end of the game for a modifier without a duration.
	const CKyvDate expiry = m_nDuration > 0
		? CKyvDate(CCountry::GetToday().GetHourCount() + m_nDuration * 24)
		: CDefines::GetInstance()->GetEndDate();
	CLocalisedText text(CString("MODIFIER_ADDED"));
	text.AddStringArgument("WHERE", TagText(scope._Country));
	text.AddTextArgument("WHAT", CLocalisedText(m_pModifier->GetName()));
	text.AddStringArgument("DATE", expiry.ToDisplayString());
	text.AddTextArgument("EFFECT", CLocalisedText(m_pModifier->GetDescription()));
	return Format(text);
}

CString CRemoveCountryModifierEffect::GetOwnText(const CEventScope& scope, CString, int) const
{
	if (m_pModifier == nullptr || !ScopeCountryOf(scope).HasStaticModifier(m_pModifier))
		return CString();
	CLocalisedText text(CString("MODIFIER_REMOVED"));
	text.AddStringArgument("WHERE", TagText(scope._Country));
	text.AddTextArgument("WHAT", CLocalisedText(m_pModifier->GetName()));
	return Format(text);
}
