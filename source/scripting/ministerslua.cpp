// The ministers as the AI scripts see them: each minister class with the operations its
// script may call (the decisions and event scopes the foreign minister passes along are
// registered with the scopes). None has a constructor in Lua: the scripts get their
// objects from the game.

#include "ai/aiministers.h"

#include "ai/foreignminister.h"
#include "ai/kyvai.h"
#include "diplomacy/diplomaticaction.h"
#include "effects/decision.h"
#include "scripting/diplomacylua.h"
#include "scripting/luabinding.h"
#include "scripting/luaiterate.h"
#include "technology/technology.h"
#include "triggers/eventscope.h"

#include <lua.hpp>
#include <luabind/luabind.hpp>
#include <luabind/object.hpp>

namespace
{
// The minister's country AI, as the same kept reference for the same AI every time (one
// key for every kind of minister: the AI is the same object whichever minister asks).
const char OWNER_KEY = 0;

template <class Minister>
luabind::object OwnerOf(lua_State* L, const Minister& minister)
{
	return KeptScriptReference(L, &OWNER_KEY, minister.GetCountryTag().GetIndex(), minister.GetOwnerAI());
}

// The research minister's weights by technology and by folder, as the same kept
// references every day while the minister lives.
luabind::object GetTechModifers(lua_State* L, CAITechMinister& minister)
{
	static const char key = 0;
	return KeptScriptReference(L, &key, minister.GetCountryTag().GetIndex(), &minister.GetTechModifers());
}

luabind::object GetFolderModifers(lua_State* L, CAITechMinister& minister)
{
	static const char key = 0;
	return KeptScriptReference(L, &key, minister.GetCountryTag().GetIndex(), &minister.GetFolderModifers());
}

// The minister handed to its script, kept under the key of its kind by its country: its
// script gets the same value every day while the minister lives.
template <class T>
void PushReference(lua_State* L, const void* key, T* object)
{
	RegisterMinisterClasses(L);
	PushKeptScriptReference(L, key, object != nullptr ? object->GetCountryTag().GetIndex() : 0, object);
}
}  // namespace

void RegisterMinisterClasses(lua_State* L)
{
	if (!HasScriptInterface(L))
		RegisterScriptInterface(L);
}

// One group of the script interface (scripting/luabindinglist.h), after the agents.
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
			.def("GetTechModifers", &GetTechModifers)
			.def("GetFolderModifers", &GetFolderModifers),
		class_<CAIPoliticsMinister, CAIAgent>("CAIPoliticsMinister")
			.def("GetOwnerAI", &OwnerOf<CAIPoliticsMinister>)
			.def("IsCapitalSafeToLiberate", &CAIPoliticsMinister::IsCapitalSafeToLiberate)
			.def("ExecutePoliticalDecisions", &CAIPoliticsMinister::ExecutePoliticalDecisions)
	)];
}

void PushMinister(lua_State* L, CAIForeignMinister* minister)
{
	static const char key = 0;
	PushReference(L, &key, minister);
}

void PushMinister(lua_State* L, CAIEspionageMinister* minister)
{
	static const char key = 0;
	PushReference(L, &key, minister);
}

void PushMinister(lua_State* L, CAIProductionMinister* minister)
{
	static const char key = 0;
	PushReference(L, &key, minister);
}

void PushMinister(lua_State* L, CAITechMinister* minister)
{
	static const char key = 0;
	PushReference(L, &key, minister);
}

void PushMinister(lua_State* L, CAIPoliticsMinister* minister)
{
	static const char key = 0;
	PushReference(L, &key, minister);
}

void PushTag(lua_State* L, const CCountryTag& tag)
{
	PushCountryTag(L, tag);
}

void PushDecision(lua_State* L, const CDecision* decision)
{
	RegisterMinisterClasses(L);
	if (decision == nullptr)
		lua_pushnil(L);
	else
		luabind::object(L, const_cast<CDecision*>(decision)).push(L);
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
