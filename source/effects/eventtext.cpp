/*
 * Gathers the named arguments of an event text from the scope and the game state, then formats the
 * key with them. Country, FROM and province arguments are added only when the scope leads to such
 * an object, while the battle, pride and year arguments are added every time. The scope's province
 * is looked up first because it also supplies a country when the scope has none.
 */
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
	// Id 0 stands for no province here, so it is not looked up.
	return scope._nProvince != 0 ? CTriggerEnvironment::FindProvince(scope._nProvince) : nullptr;
}

// The battle kinds (1 land, 2 naval, 3 air) and the names of their losses.
struct SBattleArguments
{
	int m_Kind;
	const char* m_Loser;
	const char* m_Winner;
};
constexpr SBattleArguments BATTLE_ARGUMENTS[] = {
    {1, "LAND_LOSER_LOSSES", "LAND_WINNER_LOSSES"},
    {2, "NAVAL_LOSER_LOSSES", "NAVAL_WINNER_LOSSES"},
    {3, "AIR_LOSER_LOSSES", "AIR_WINNER_LOSSES"},
};

void AddLocalised(CLocalisedText& text, const char* name, const CString& key)
{
	// The value is itself treated as a key and localised in turn; text that is already finished
	// goes through AddStringArgument instead.
	text.AddTextArgument(CString(name), CLocalisedText(key));
}
}  // namespace

CString FormatEventText(CEventScope scope, const CString& key, const CCountryTag& owner)
{
	CLocalisedText text(key);
	const CProvince* province = ScopeProvince(scope);
	CCountryTag country = scope._Country;
	// A scope with only a province speaks for the country that controls it, so "COUNTRY" can
	// differ from "OWNERNAME" when owner and controller are not the same.
	if (country.IsNull() && province != nullptr)
		country = province->GetController();

	// A scope without a THIS link acts as its own THIS.
	const CEventScope* origin = scope._pThis != nullptr ? scope._pThis : &scope;
	if (!origin->_Country.IsNull())
		AddLocalised(text, "THISCOUNTRY", CString(origin->_Country.GetTag()));
	if (!scope._FromCountry.IsNull())
	{
		AddLocalised(text, "FROMCOUNTRY", CString(scope._FromCountry.GetTag()));
		text.AddStringArgument(CString("FROMCOUNTRY_ADJ"), scope._FromCountry.GetAdjective());
	}
	// The tag is tested before it is resolved, and the result is tested again, so a tag without a
	// country object adds none of these arguments.
	if (const CCountry* found = country.IsNull() ? nullptr : country.GetCountry())
	{
		AddLocalised(text, "COUNTRY", found->GetTagString());
		AddLocalised(text, "COUNTRYNAME", found->GetTagString());
		AddLocalised(text, "MONARCHTITLE", found->GetRulerTitle());
		text.AddStringArgument(CString("COUNTRY_ADJ"), country.GetAdjective());
		if (const CProvince* capital = found->GetCapitalLocation())
			AddLocalised(text, "CAPITAL", capital->GetSelectableName());
	}
	// The last battles' losses and the last pride sunk, as the game state records them.
	const CTriggerEnvironment& environment = GetTriggerEnvironment();
	// Each row asks twice with its kind: row 2 fills "NAVAL_LOSER_LOSSES" from (2, false) and
	// "NAVAL_WINNER_LOSSES" from (2, true).
	for (const SBattleArguments& battle : BATTLE_ARGUMENTS)
	{
		text.AddStringArgument(CString(battle.m_Loser), CString(environment.GetLastBattleLosses(battle.m_Kind, false)));
		text.AddStringArgument(CString(battle.m_Winner), CString(environment.GetLastBattleLosses(battle.m_Kind, true)));
	}
	text.AddStringArgument(CString("PRIDE_SUNK"), environment.GetPrideName(false));
	text.AddStringArgument(CString("PRIDE_SINKER"), environment.GetPrideName(true));
	AddLocalised(text, "YEAR", CString(environment.GetCurrentDate().GetYear()));
	if (scope._nProvince != 0 && province != nullptr)
	{
		AddLocalised(text, "PROVINCENAME", province->GetSelectableName());
		const CList<CRegion*>& regions = province->GetRegions();
		// Only the first region of the province is named; with no region the argument is still
		// added, as empty text.
		if (!regions.IsEmpty() && regions.GetHeadData() != nullptr)
			AddLocalised(text, "REGIONNAME", regions.GetHeadData()->GetName());
		else
			text.AddStringArgument(CString("REGIONNAME"), CString());
		text.AddStringArgument(CString("CONTINENTNAME"),
		                       province->GetContinent() != nullptr ? province->GetContinent()->GetName() : CString());
		// A tag given by the caller takes precedence over the province's present owner.
		const CCountryTag named = owner.IsNull() ? province->GetOwner() : owner;
		AddLocalised(text, "OWNERNAME", CString(named.GetTag()));
	}
	return text.Format(CSettings::GetTextSettings());
}
