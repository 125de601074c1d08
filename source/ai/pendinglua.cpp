// Groups of the script interface (ai/luabindinglist.h) whose classes are not registered
// yet: each registers nothing, so the list keeps its order while the groups are written.
// A group's function leaves this file when its own file defines it; the file goes when
// it is empty.

#include "ai/luabinding.h"

// Commands, diplomatic actions and convoys.
void RegisterCommandScriptClasses(lua_State*) {}
void RegisterBuildingCommandScriptClasses(lua_State*) {}
void RegisterSpyCommandScriptClasses(lua_State*) {}
void RegisterResearchCommandScriptClasses(lua_State*) {}
void RegisterLawCommandScriptClasses(lua_State*) {}
void RegisterPoliticsCommandScriptClasses(lua_State*) {}
void RegisterConvoyScriptClasses(lua_State*) {}

// Ideologies, factions, technologies, laws and minister types.
void RegisterIdeologyScriptClasses(lua_State*) {}
void RegisterTechnologyScriptClasses(lua_State*) {}
void RegisterLawDataBaseScriptClasses(lua_State*) {}
void RegisterMinisterTypeScriptClasses(lua_State*) {}
