#include "effects/eventtext.h"

#include "country/country.h"
#include "defs/settings.h"
#include "map/province.h"
#include "map/region.h"
#include "text/localisedtext.h"
#include "triggers/triggerenvironment.h"

namespace
{
const CProvince* ScopeProvince(const CEventScope& scope)
{
	return scope._nProvince != 0 ? CTriggerEnvironment::FindProvince(scope._nProvince) : nullptr;
}

void AddLocalised(CLocalisedText& text, const char* name, const CString& key)
{
	text.AddTextArgument(CString(name), CLocalisedText(key));
}
}  // namespace

CString FormatEventText(CEventScope scope, const CString& key, const CCountryTag& owner)
{
	CLocalisedText text(key);
	const CProvince* province = ScopeProvince(scope);
	CCountryTag country = scope._Country;
	if (country.IsNull() && province != nullptr)
		country = province->GetController();

	const CEventScope* origin = scope._pThis != nullptr ? scope._pThis : &scope;
	if (!origin->_Country.IsNull())
		AddLocalised(text, "THISCOUNTRY", CString(origin->_Country.GetTag()));
	if (!scope._FromCountry.IsNull())
	{
		AddLocalised(text, "FROMCOUNTRY", CString(scope._FromCountry.GetTag()));
		text.AddStringArgument(CString("FROMCOUNTRY_ADJ"), scope._FromCountry.GetAdjective());
	}
	if (const CCountry* found = country.IsNull() ? nullptr : country.GetCountry())
	{
		AddLocalised(text, "COUNTRY", found->GetTagString());
		AddLocalised(text, "COUNTRYNAME", found->GetTagString());
		AddLocalised(text, "MONARCHTITLE", found->GetRulerTitle());
		text.AddStringArgument(CString("COUNTRY_ADJ"), country.GetAdjective());
		if (const CProvince* capital = found->GetCapitalLocation())
			AddLocalised(text, "CAPITAL", capital->GetSelectableName());
	}
	AddLocalised(text, "YEAR", CString(GetTriggerEnvironment().GetCurrentDate().GetYear()));
	if (scope._nProvince != 0 && province != nullptr)
	{
		AddLocalised(text, "PROVINCENAME", province->GetSelectableName());
		const CList<CRegion*>& regions = province->GetRegions();
		if (!regions.IsEmpty() && regions.GetHeadData() != nullptr)
			AddLocalised(text, "REGIONNAME", regions.GetHeadData()->GetName());
		else
			text.AddStringArgument(CString("REGIONNAME"), CString());
		text.AddStringArgument(CString("CONTINENTNAME"),
		                       province->GetContinent() != nullptr ? province->GetContinent()->GetName() : CString());
		const CCountryTag named = owner.IsNull() ? province->GetOwner() : owner;
		AddLocalised(text, "OWNERNAME", CString(named.GetTag()));
	}
	return text.Format(CSettings::GetTextSettings());
}
