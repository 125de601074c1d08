// The groups of classes the scripts see, in registration order: one line per group,
// SCRIPT_CLASSES(function), where function is `void function(lua_State* L)` defined in
// the group's own file. A group whose classes derive (in Lua) from another group's
// comes after it. Read by scripting/luabinding.h and scripting/luabinding.cpp only.
// No include guard: the file is read once per meaning of SCRIPT_CLASSES.

// CID, CArrayFloat, CArrayFix, CArrayFix64, CArrayInt, CList_CSubUnitConstructionEntry,
// CResourceValues, CGoodsValues.
SCRIPT_CLASSES(RegisterValueArrayScriptClasses)
// CAI, the country AI object the ministers' scripts get.
SCRIPT_CLASSES(RegisterCountryAIScriptClasses)
// CFixedPoint, CFixedPoint64, CString, CKyvDate, CCountryTag, CNullTag.
SCRIPT_CLASSES(RegisterValueScalarScriptClasses)
// CCountryDataBase, CCountry.
SCRIPT_CLASSES(RegisterCountryScriptClasses)
// CConstruction, CMilitaryConstruction, CBrigadeConstructionDefinition.
SCRIPT_CLASSES(RegisterConstructionScriptClasses)
// CVariables, CFlags, CLawGroup, CLaw, CIdeologyData, CGovernment, CModifier, CRule.
SCRIPT_CLASSES(RegisterDefinitionScriptClasses)
// CCountryTagList.
SCRIPT_CLASSES(RegisterTagListScriptClasses)
// CCountryList.
SCRIPT_CLASSES(RegisterCountryListScriptClasses)
// CAIStrategy.
SCRIPT_CLASSES(RegisterStrategyScriptClasses)
// CSubUnitDataBase, CSubUnitDefinition, CUnit, CContinent, CProvince.
SCRIPT_CLASSES(RegisterProvinceUnitScriptClasses)
// CDiplomacyStatus, CWar.
SCRIPT_CLASSES(RegisterRelationScriptClasses)
// CIdeologyGroup, CIdeology, CFaction, CAlignment.
SCRIPT_CLASSES(RegisterIdeologyScriptClasses)
// CGoodsPool, CCurrentGameState.
SCRIPT_CLASSES(RegisterGameStateScriptClasses)
// CTradeRoute and the diplomatic actions the "DiploScore_" functions are handed.
SCRIPT_CLASSES(RegisterDiplomacyScriptClasses)
// CAISubscriber, CAIAgent.
SCRIPT_CLASSES(RegisterAgentScriptClasses)
// The five ministers of the country AI.
SCRIPT_CLASSES(RegisterMinisterScriptClasses)
// CEventScope, CDecision, CSimpleRandom, CAIIntel, CUnitList, CDistributionSetting.
SCRIPT_CLASSES(RegisterScopeScriptClasses)
// CCommand and the commands the scripts build and post.
SCRIPT_CLASSES(RegisterCommandScriptClasses)
// CSubUnitConstructionEntry, CBuilding, CProvinceBuilding.
SCRIPT_CLASSES(RegisterBuildingScriptClasses)
// CConstructBuildingCommand.
SCRIPT_CLASSES(RegisterBuildingCommandScriptClasses)
// CBuildingDataBase, CStrategicWarfare.
SCRIPT_CLASSES(RegisterWarfareScriptClasses)
// CChangeSpyPriority, CChangeSpyMission.
SCRIPT_CLASSES(RegisterSpyCommandScriptClasses)
// SpyMission, CSpyPresence.
SCRIPT_CLASSES(RegisterSpyScriptClasses)
// The technology classes: categories, folders, components, technologies, the database.
SCRIPT_CLASSES(RegisterTechnologyScriptClasses)
// CStartResearchCommand.
SCRIPT_CLASSES(RegisterResearchCommandScriptClasses)
// CLawDataBase.
SCRIPT_CLASSES(RegisterLawDataBaseScriptClasses)
// CChangeLawCommand.
SCRIPT_CLASSES(RegisterLawCommandScriptClasses)
// CMinisterType, CGovernmentPosition, CGovernmentPositionDataBase, CMinisterTypeDataBase,
// CMinister.
SCRIPT_CLASSES(RegisterMinisterTypeScriptClasses)
// CChangeMinisterCommand, CLiberateCountryCommand, CCreateVassalCommand,
// CToggleMobilizationCommand, CConstructConvoyCommand.
SCRIPT_CLASSES(RegisterPoliticsCommandScriptClasses)
// CConvoy, CPeaceAction, CSendExpeditionaryForceAction, CLicenceTechnologyAction,
// CDebtAction.
SCRIPT_CLASSES(RegisterConvoyScriptClasses)
// CTheatre.
SCRIPT_CLASSES(RegisterTheatreScriptClasses)
