#pragma once
// Effects that keep the scripts' own state: named flags of the scope's country, of the
// scope's province and of the whole game, and named variables of the scope's country.
//
//     set_country_flag = war_plans_drawn       clr_province_flag = fortified
//     set_variable = { which = war_score value = 12.5 }
//     change_variable = { which = war_score value = -2 }
//
// The flag effects do not ask whether the scope has a country or a province: without
// one, a country flag lands on the placeholder country of the empty tag and a province
// flag on province 0. The variable effects do nothing without a scope country.

#include "core/fixedpoint.h"
#include "effects/scripteffect.h"

class CFlags;

// A flag name, its text as it stands.
class CFlagEffect : public CScriptEffect
{
public:
	void ReadValue(CToken value) override;
	const CString& GetFlag() const { return m_Flag; }

protected:
	// The flag set of the scope's country, its province (null in a game without
	// provinces), or the game.
	static CFlags& CountryFlagsOf(const CEventScope& scope);
	static CFlags* ProvinceFlagsOf(const CEventScope& scope);
	static CFlags& GlobalFlags();

	CString m_Flag;
};

class CSetCountryFlagEffect : public CFlagEffect
{
public:
	int Execute(CEventScope& scope, int flag) const override;
};

class CClrCountryFlagEffect : public CFlagEffect
{
public:
	int Execute(CEventScope& scope, int flag) const override;
};

class CSetProvinceFlagEffect : public CFlagEffect
{
public:
	int Execute(CEventScope& scope, int flag) const override;
};

class CClrProvinceFlagEffect : public CFlagEffect
{
public:
	int Execute(CEventScope& scope, int flag) const override;
};

class CSetGlobalFlagEffect : public CFlagEffect
{
public:
	int Execute(CEventScope& scope, int flag) const override;
};

class CClrGlobalFlagEffect : public CFlagEffect
{
public:
	int Execute(CEventScope& scope, int flag) const override;
};

// A block of "which" (the variable's name) and "value"; any other key is skipped with
// its value.
class CVariableEffect : public CScriptEffect
{
public:
	void ReadToken(CReader& reader, int key) override;
	const CString& GetVariable() const { return m_Variable; }
	const CFixedPoint& GetValue() const { return m_Value; }

protected:
	CString m_Variable;
	CFixedPoint m_Value;
};

// The scope country's variable becomes the value (created when absent).
class CSetVariableEffect : public CVariableEffect
{
public:
	int Execute(CEventScope& scope, int flag) const override;
};

// The value is added to the scope country's variable (an absent one counts as 0).
class CChangeVariableEffect : public CVariableEffect
{
public:
	int Execute(CEventScope& scope, int flag) const override;
};
