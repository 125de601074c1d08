// The ministers as the AI scripts see them: each minister class with the operations its
// script may call (the decisions and event scopes the foreign minister passes along are
// registered with the scopes). None has a constructor in Lua: the scripts get their
// objects from the game.

#include "ai/aiministers.h"

#include "ai/foreignminister.h"
#include "ai/kyvai.h"
#include "ai/luabinding.h"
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
	if (!HasScriptInterface(L))
		RegisterScriptInterface(L);
}

// One group of the script interface (ai/luabindinglist.h), after the agents.
void RegisterMinisterScriptClasses(lua_State* L)
{
	using luabind::class_;
	luabind::module(L)[(
		class_<CAIForeignMinister, CAIAgent>("CAIForeignMinister")
			.def("Propose", &CAIForeignMinister::Propose)
			.def("ProposeWar", &CAIForeignMinister::ProposeWar)
			.def("ExecuteDiploDecisions", &CAIForeignMinister::ExecuteDiploDecisions)
			.def("GetOwnerAI", &OwnerOf<CAIForeignMinister>)
			.def("PercOccupied", &CAIForeignMinister::PercOccupied)
			.def("ClearWarProposal", &CAIForeignMinister::ClearWarProposal)
			.def("GetProposedWarTarget", &CAIForeignMinister::GetProposedWarTarget),
		class_<CAIProductionMinister, CAIAgent>("CAIProductionMinister")
			.def("GetOwnerAI", &OwnerOf<CAIProductionMinister>)
			.def("CountTransportsUnderConstruction", &CAIProductionMinister::CountTransportsUnderConstruction)
			.def("CountEscortsUnderConstruction", &CAIProductionMinister::CountEscortsUnderConstruction)
			.def("CountTotalDesiredEscorts", &CAIProductionMinister::CountTotalDesiredEscorts)
			.def("GetDesperation", &CAIProductionMinister::GetDesperation)
			.def("PrioritizeBuildQueue", &CAIProductionMinister::PrioritizeBuildQueue),
		class_<CAIEspionageMinister, CAIAgent>("CAIEspionageMinister")
			.def("IsAligningToFaction", &CAIEspionageMinister::IsAligningToFaction)
			.def("GetOwnerAI", &OwnerOf<CAIEspionageMinister>),
		class_<CAITechMinister, CAIAgent>("CAITechMinister")
			.def("GetOwnerAI", &OwnerOf<CAITechMinister>)
			.def("CanResearch", &CAITechMinister::CanResearch)
			.def("GetTechModifers", &CAITechMinister::GetTechModifers)
			.def("GetFolderModifers", &CAITechMinister::GetFolderModifers),
		class_<CAIPoliticsMinister, CAIAgent>("CAIPoliticsMinister")
			.def("GetOwnerAI", &OwnerOf<CAIPoliticsMinister>)
			.def("IsCapitalSafeToLiberate", &CAIPoliticsMinister::IsCapitalSafeToLiberate)
	)];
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
