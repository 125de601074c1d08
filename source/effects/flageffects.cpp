/*
 * Carries out the effects that set or clear named flags and those that set or change a country's
 * variables. Reading stores the name and value in the effect, and Execute later applies them to
 * the state the scope leads to without altering the effect. The flag effects find their flag set
 * through the shared lookups of CFlagEffect; the variable effects share VariableCountryOf and do
 * nothing when it finds no country.
 */
#include "effects/flageffects.h"

#include "country/country.h"
#include "defs/flags.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "map/province.h"
#include "triggers/eventscope.h"
#include "triggers/triggerenvironment.h"

// Flags ----------------------------------------------------------------------------------

void CFlagEffect::ReadValue(CToken value)
{
	m_Flag = value.GetString();
}

CFlags& CFlagEffect::CountryFlagsOf(const CEventScope& scope)
{
	return ScopeCountryOf(scope).GetFlags();
}

CFlags* CFlagEffect::ProvinceFlagsOf(const CEventScope& scope)
{
	CProvince* province = CTriggerEnvironment::FindProvince(scope._nProvince);
	// A province id that names no province falls to province 0 (none in a game
	// without provinces).
	if (province == nullptr)
		province = CTriggerEnvironment::FindProvince(0);
	return province != nullptr ? &province->GetFlags() : nullptr;
}

CFlags& CFlagEffect::GlobalFlags()
{
	return GetTriggerEnvironment().GetGlobalFlags();
}

int CSetCountryFlagEffect::Execute(CEventScope& scope, int) const
{
	CountryFlagsOf(scope).SetFlag(m_Flag);
	return 0;
}

int CClrCountryFlagEffect::Execute(CEventScope& scope, int) const
{
	CountryFlagsOf(scope).ClearFlag(m_Flag);
	return 0;
}

int CSetProvinceFlagEffect::Execute(CEventScope& scope, int) const
{
	// Null comes back only when neither the scope's province nor province 0 exists; the effect
	// then does nothing.
	if (CFlags* flags = ProvinceFlagsOf(scope))
		flags->SetFlag(m_Flag);
	return 0;
}

int CClrProvinceFlagEffect::Execute(CEventScope& scope, int) const
{
	if (CFlags* flags = ProvinceFlagsOf(scope))
		flags->ClearFlag(m_Flag);
	return 0;
}

int CSetGlobalFlagEffect::Execute(CEventScope&, int) const
{
	GlobalFlags().SetFlag(m_Flag);
	return 0;
}

int CClrGlobalFlagEffect::Execute(CEventScope&, int) const
{
	GlobalFlags().ClearFlag(m_Flag);
	return 0;
}

// Variables ------------------------------------------------------------------------------

void CVariableEffect::ReadToken(CReader& reader, int key)
{
	// Each call handles one key, so name and value may come in either order, and a repeated key
	// replaces what was read before.
	if (key == KW_which)
		m_Variable = reader.GetValue().GetString();
	else if (key == KW_value)
		m_Value = reader.GetValue().GetFixedPoint();
	reader.SkipBlock();
}

namespace
{
CCountry* VariableCountryOf(const CEventScope& scope)
{
	// Country index 0 means the scope has no country, which callers receive as null.
	return scope._Country.GetIndex() != 0 ? scope._Country.GetCountry() : nullptr;
}
}  // namespace

int CSetVariableEffect::Execute(CEventScope& scope, int) const
{
	if (CCountry* country = VariableCountryOf(scope))
		country->GetVariables().SetVariable(m_Variable, m_Value);
	return 0;
}

int CChangeVariableEffect::Execute(CEventScope& scope, int) const
{
	if (CCountry* country = VariableCountryOf(scope))
	{
		// Held by reference so that the sum is written back to the country itself: a stored 5 with
		// an m_Value of -2 becomes 3.
		CVariables& variables = country->GetVariables();
		variables.SetVariable(m_Variable, variables.GetVariable(m_Variable) + m_Value);
	}
	return 0;
}
