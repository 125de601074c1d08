// The scripts' view of a country's rules and summed modifiers, its government and laws,
// its party values per ideology, and the flags and variables events set on it. Every
// class here is a definition or a part of a country that lives as long as the loaded
// game, so they cross as plain references (the country methods that hand them out say
// which). Nothing here changes the game, except that reading a variable a country does
// not have yet gives it that variable at 0 (a variable at 0 is not written to a save, so
// the machines' saves stay equal whichever of them ran the script).

#include "core/fixedpoint.h"
#include "core/string.h"
#include "country/countrytag.h"
#include "defs/flags.h"
#include "defs/modifier.h"
#include "defs/modifierdefinition.h"
#include "defs/rule.h"
#include "politics/government.h"
#include "politics/ideology.h"
#include "politics/laws.h"
#include "scripting/luabinding.h"

#include <lua.hpp>
#include <luabind/luabind.hpp>
#include <luabind/operator.hpp>

#include <string>

namespace
{
// The number of modifier types the game knows (the Lua constants name the first 82;
// the types after them answer too).
bool IsModifierType(int type)
{
	return type >= 0 && type < CModifierDefinition::GetCount();
}

CFixedPoint GetModifierValue(const CModifier& modifier, int type)
{
	if (!IsModifierType(type))
		throw CScriptError("CModifier:GetValue: no modifier type " + std::to_string(type));
	return modifier.GetValue(type);
}

bool GetRuleValue(const CRule& rule, int type)
{
	if (type < 0 || type >= CRule::RULE_COUNT)
		throw CScriptError("CRule:GetValue: no rule type " + std::to_string(type));
	return rule.GetValue(type);
}

bool IsGovernmentValid(const CGovernment& government)
{
	return government.IsValid();
}

// One government is another when their names have the same keyword id.
bool IsSameGovernment(const CGovernment& first, const CGovernment& second)
{
	return first.GetKeywordId() == second.GetKeywordId();
}

CFixedPoint GetIdeologyValue(const CIdeologyData& data, const CIdeology& ideology)
{
	return data.GetValue(ideology);
}

bool IsLawValid(const CLaw& law)
{
	return law.IsValid();
}

CLawGroup* GetLawGroup(const CLaw& law)
{
	return law.GetGroup();
}

// A law group found through a law is always a real one to the scripts.
bool IsLawGroupValid(const CLawGroup&)
{
	return true;
}

// Scripts name flags with plain strings.
bool IsFlagSet(const CFlags& flags, const char* name)
{
	return name != nullptr && flags.IsFlagSet(CString(name));
}
}  // namespace

void RegisterDefinitionScriptClasses(lua_State* L)
{
	using luabind::class_;
	using luabind::value;
	// The modifier constants, one per named type in type order, from the definitions'
	// own table of names rather than spelt out a second time here.
	luabind::value_vector modifierTypes;
	for (int type = 0; GetModifierLuaConstantName(type) != nullptr; ++type)
		modifierTypes, value(GetModifierLuaConstantName(type), type);
	luabind::module(L)[(
		class_<CVariables>("CVariables")
			.def("GetVariable", &CVariables::GetVariable),
		class_<CFlags>("CFlags")
			.def("IsFlagSet", &IsFlagSet),
		class_<CLawGroup>("CLawGroup")
			.def("IsValid", &IsLawGroupValid)
			.def("GetIndex", &CLawGroup::GetIndex)
			.def("GetKey", &CLawGroup::GetKey),
		class_<CLaw>("CLaw")
			.def("IsValid", &IsLawValid)
			.def("GetKey", &CLaw::GetKey)
			.def("GetIndex", &CLaw::GetIndex)
			.def("ValidFor", &CLaw::ValidFor)
			.def("GetGroup", &GetLawGroup),
		class_<CIdeologyData>("CIdeologyData")
			.def("GetValue", &GetIdeologyValue)
			.def("CalculateTotalSum", &CIdeologyData::CalculateTotalSum),
		class_<CGovernment>("CGovernment")
			.def("IsValid", &IsGovernmentValid)
			.def("__eq", &IsSameGovernment),
		class_<CModifier>("CModifier")
			.def("GetValue", &GetModifierValue)
			.enum_("ModifierType")[modifierTypes],
		class_<CRule>("CRule")
			.def("GetValue", &GetRuleValue)
			.enum_("RuleType")[(value("_RULE_NONE_", CRule::RULE_NONE),
		                        value("_RULE_LIMITED_WAR_", CRule::RULE_LIMITED_WAR),
		                        value("_RULE_ALLIANCE_GUARANTEE_", CRule::RULE_ALLIANCE_GUARANTEE),
		                        value("_RULE_FREE_RESOURCE_GIFTS_", CRule::RULE_FREE_RESOURCE_GIFTS))])];
}
