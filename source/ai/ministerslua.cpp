// The ministers as the AI scripts see them: each minister class with the operations its
// script may call, the country AI ("CAI") they hand out, and the decisions and event
// scopes the foreign minister passes along. None has a constructor in Lua: the scripts
// get their objects from the game.

#include "ai/aiministers.h"

#include "ai/foreignminister.h"
#include "ai/kyvai.h"
#include "diplomacy/diplomacylua.h"
#include "diplomacy/diplomaticaction.h"
#include "effects/decision.h"
#include "effects/eventscope.h"
#include "technology/technology.h"

#include <lua.hpp>
#include <luabind/luabind.hpp>
#include <luabind/object.hpp>

namespace
{
// The registry key that marks a state that knows the classes.
const char* const BOUND_KEY = "zorv.ministers.bound";

const char* DecisionKey(const CDecision& decision)
{
	return decision.GetKey().GetCharPtr();
}

CCountryTag ScopeCountry(const CEventScope& scope)
{
	return scope._Country;
}

// The modifier arrays cross as plain tables of numbers.
luabind::object ToTable(lua_State* L, const std::vector<float>& values)
{
	luabind::object table = luabind::newtable(L);
	for (size_t index = 0; index < values.size(); ++index)
		table[static_cast<int>(index)] = values[index];
	return table;
}

luabind::object TechModifiers(lua_State* L, CAITechMinister& minister)
{
	return ToTable(L, minister.GetTechModifers());
}

luabind::object FolderModifiers(lua_State* L, CAITechMinister& minister)
{
	return ToTable(L, minister.GetFolderModifers());
}

template <class Minister>
CKyvAI* OwnerOf(const Minister& minister)
{
	return minister.GetOwnerAI();
}

template <class T>
void PushReference(lua_State* L, T* object)
{
	RegisterMinisterClasses(L);
	if (object == nullptr)
	{
		lua_pushnil(L);
		return;
	}
	luabind::object(L, object).push(L);
}
}  // namespace

void RegisterMinisterClasses(lua_State* L)
{
	lua_getfield(L, LUA_REGISTRYINDEX, BOUND_KEY);
	const bool bound = lua_toboolean(L, -1) != 0;
	lua_pop(L, 1);
	if (bound)
		return;
	// The tags and diplomatic actions the foreign minister takes.
	BindDiplomacyClasses(L);
	using luabind::class_;
	luabind::module(L)[(
		class_<CDecision>("CDecision").def("GetKey", &DecisionKey),
		class_<CEventScope>("CEventScope").def("GetCountry", &ScopeCountry),
		// "CAI" itself is registered once, with the scripts' interface (aiscriptlua.cpp).
		class_<CAIForeignMinister>("CAIForeignMinister")
			.def("Propose", &CAIForeignMinister::Propose)
			.def("ProposeWar", &CAIForeignMinister::ProposeWar)
			.def("ExecuteDiploDecisions", &CAIForeignMinister::ExecuteDiploDecisions)
			.def("GetOwnerAI", &OwnerOf<CAIForeignMinister>)
			.def("PercOccupied", &CAIForeignMinister::PercOccupied)
			.def("ClearWarProposal", &CAIForeignMinister::ClearWarProposal)
			.def("GetProposedWarTarget", &CAIForeignMinister::GetProposedWarTarget)
			.def("GetCountryTag", &CAIForeignMinister::GetCountryTag),
		class_<CAIProductionMinister>("CAIProductionMinister")
			.def("GetOwnerAI", &OwnerOf<CAIProductionMinister>)
			.def("CountTransportsUnderConstruction", &CAIProductionMinister::CountTransportsUnderConstruction)
			.def("CountEscortsUnderConstruction", &CAIProductionMinister::CountEscortsUnderConstruction)
			.def("CountTotalDesiredEscorts", &CAIProductionMinister::CountTotalDesiredEscorts)
			.def("GetDesperation", &CAIProductionMinister::GetDesperation)
			.def("PrioritizeBuildQueue", &CAIProductionMinister::PrioritizeBuildQueue)
			.def("GetCountryTag", &CAIProductionMinister::GetCountryTag),
		class_<CAIEspionageMinister>("CAIEspionageMinister")
			.def("IsAligningToFaction", &CAIEspionageMinister::IsAligningToFaction)
			.def("GetOwnerAI", &OwnerOf<CAIEspionageMinister>)
			.def("GetCountryTag", &CAIEspionageMinister::GetCountryTag),
		class_<CAITechMinister>("CAITechMinister")
			.def("GetOwnerAI", &OwnerOf<CAITechMinister>)
			.def("CanResearch", &CAITechMinister::CanResearch)
			.def("GetTechModifers", &TechModifiers)
			.def("GetFolderModifers", &FolderModifiers)
			.def("GetCountryTag", &CAITechMinister::GetCountryTag),
		class_<CAIPoliticsMinister>("CAIPoliticsMinister")
			.def("GetOwnerAI", &OwnerOf<CAIPoliticsMinister>)
			.def("IsCapitalSafeToLiberate", &CAIPoliticsMinister::IsCapitalSafeToLiberate)
			.def("GetCountryTag", &CAIPoliticsMinister::GetCountryTag)
	)];
	lua_pushboolean(L, 1);
	lua_setfield(L, LUA_REGISTRYINDEX, BOUND_KEY);
}

void PushMinister(lua_State* L, CAIForeignMinister* minister)
{
	PushReference(L, minister);
}

void PushMinister(lua_State* L, CAIEspionageMinister* minister)
{
	PushReference(L, minister);
}

void PushMinister(lua_State* L, CAIProductionMinister* minister)
{
	PushReference(L, minister);
}

void PushMinister(lua_State* L, CAITechMinister* minister)
{
	PushReference(L, minister);
}

void PushMinister(lua_State* L, CAIPoliticsMinister* minister)
{
	PushReference(L, minister);
}

void PushTag(lua_State* L, const CCountryTag& tag)
{
	PushCountryTag(L, tag);
}

void PushDecision(lua_State* L, const CDecision* decision)
{
	PushReference(L, const_cast<CDecision*>(decision));
}

void PushScope(lua_State* L, const CEventScope& scope)
{
	RegisterMinisterClasses(L);
	luabind::object(L, scope).push(L);
}

void PushWar(lua_State* L, CWar* war)
{
	// Wars have no class of their own for the scripts yet: the script learns only
	// whether the two are at war.
	lua_pushboolean(L, war != nullptr);
}
