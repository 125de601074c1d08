// The groups of classes the scripts see, in registration order: one line per group,
// SCRIPT_CLASSES(function), where function is `void function(lua_State* L)` defined in
// the group's own file. A group whose classes derive (in Lua) from another group's
// comes after it. Read by ai/luabinding.h and ai/luabinding.cpp only.
// No include guard: the file is read once per meaning of SCRIPT_CLASSES.

// CID, CFixedPoint, CFixedPoint64, CString, CKyvDate, CCountryTag, CNullTag, the arrays,
// the lists, CGoodsValues, CResourceValues.
SCRIPT_CLASSES(RegisterValueTypeScriptClasses)
// CAI, the country AI object the ministers' scripts get.
SCRIPT_CLASSES(RegisterCountryAIScriptClasses)
// CCountryDataBase, CCountry, CDiplomacyStatus.
SCRIPT_CLASSES(RegisterCountryScriptClasses)
// CVariables, CFlags, CLawGroup, CLaw, CIdeologyData, CGovernment, CModifier, CRule.
SCRIPT_CLASSES(RegisterDefinitionScriptClasses)
// The diplomatic actions the "DiploScore_" functions are handed.
SCRIPT_CLASSES(RegisterDiplomacyScriptClasses)
// CAISubscriber, CAIAgent.
SCRIPT_CLASSES(RegisterAgentScriptClasses)
// The country AI ("CAI") and its five ministers, with the decisions and scopes they pass.
SCRIPT_CLASSES(RegisterMinisterScriptClasses)
SCRIPT_CLASSES(RegisterCommandScriptClasses)
SCRIPT_CLASSES(RegisterBuildingCommandScriptClasses)
SCRIPT_CLASSES(RegisterSpyCommandScriptClasses)
SCRIPT_CLASSES(RegisterResearchCommandScriptClasses)
SCRIPT_CLASSES(RegisterLawCommandScriptClasses)
SCRIPT_CLASSES(RegisterPoliticsCommandScriptClasses)
SCRIPT_CLASSES(RegisterConvoyScriptClasses)
