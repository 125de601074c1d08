// The scripts' view of politics: the ideology groups with their poles and factions, the
// ideologies, the factions with their members and progress, a country's alignment; the
// law database; the government positions, the minister personalities with their two
// databases, and the ministers themselves.
//
// Every class here is a definition or a part of a country or faction that lives as long
// as the loaded game, so they cross as references. Nothing here changes the game (the
// politics minister's script changes laws and cabinets through the commands its CAI
// posts). The databases' lookups by index are range-checked: an index outside the table
// is a script error, never a read out of range; a lookup by key that finds nothing gives
// nil. Lists cross as snapshot iterators in index order, the null entry of a database
// (index 0, key "noMinisterType", "noGovernmentPosition", "noLaw", "noLawgroup") first,
// as the index order has it.

#include "core/fixedpoint.h"
#include "core/string.h"
#include "country/countrytag.h"
#include "politics/alignment.h"
#include "politics/faction.h"
#include "politics/ideology.h"
#include "politics/laws.h"
#include "politics/ministers.h"
#include "scripting/luabinding.h"
#include "scripting/luaiterate.h"
#include "scripting/luavaluetypes.h"
#include "technology/technologydatabase.h"

#include <lua.hpp>
#include <luabind/luabind.hpp>

#include <string>
#include <vector>

namespace
{
// A Lua iterator over references to the objects of the list, in list order: a database's
// list, whose references the state keeps under the key (IterateKeptList).
template <class T>
luabind::object IterateReferences(lua_State* L, const void* key, const std::vector<T*>& list)
{
	return IterateKeptList(L, key, list, [](lua_State* state, T* object) {
		if (object == nullptr)
			lua_pushnil(state);
		else
			luabind::object(state, object).push(state);
	});
}

// An index a script hands to a lookup: inside 0 .. count - 1, else a script error that
// names the lookup.
int CheckIndex(int index, int count, const char* lookup)
{
	if (index < 0 || index >= count)
		throw CScriptError(std::string(lookup) + ": index " + std::to_string(index) + " is outside 0.." +
		                   std::to_string(count - 1));
	return index;
}

// Ideology groups, ideologies, factions, alignment ---------------------------------------------

const CString& GetGroupKey(const CIdeologyGroup& group)
{
	return group.GetKey();
}

// The pole crosses as a table { x = CFixedPoint, y = CFixedPoint } (the scripts have no
// point class): copies, so the table stays valid whatever the game does.
luabind::object GetGroupPosition(lua_State* L, const CIdeologyGroup& group)
{
	luabind::object point = luabind::newtable(L);
	point["x"] = group.GetPositionX();
	point["y"] = group.GetPositionY();
	return point;
}

CFaction* GetGroupFaction(const CIdeologyGroup& group)
{
	return group.GetFaction();
}

bool IsSameGroup(const CIdeologyGroup& first, const CIdeologyGroup& second)
{
	return first.GetIndex() == second.GetIndex();
}

const CString& GetIdeologyKey(const CIdeology& ideology)
{
	return ideology.GetKey();
}

CIdeologyGroup* GetIdeologyGroup(const CIdeology& ideology)
{
	return &ideology.GetGroup();
}

bool IsFactionValid(const CFaction& faction)
{
	return faction.IsValid();
}

CIdeologyGroup* GetFactionGroup(const CFaction& faction)
{
	return &faction.GetIdeologyGroup();
}

luabind::object GetFactionMembers(lua_State* L, const CFaction& faction)
{
	return IterateScriptList(L, faction.GetMembers(),
	                      [](lua_State* state, const CCountryTag& member) { PushScriptValue(state, member); });
}

// Two factions are one when their tags have the same keyword id (the null faction's is -1).
bool IsSameFaction(const CFaction& first, const CFaction& second)
{
	return first.GetTagId() == second.GetTagId();
}

// Laws -------------------------------------------------------------------------------------------

int GetNumberOfLaws()
{
	return CLawDataBase::GetInstance().GetNumberOfLaws();
}

int GetNumberOfLawGroups()
{
	return CLawDataBase::GetInstance().GetNumberOfLawGroups();
}

CLaw* GetLawByIndex(int index)
{
	const CLawDataBase& laws = CLawDataBase::GetInstance();
	return laws.GetLaw(CheckIndex(index, laws.GetNumberOfLaws(), "CLawDataBase.GetLaw"));
}

CLawGroup* GetLawGroupByIndex(int index)
{
	const CLawDataBase& laws = CLawDataBase::GetInstance();
	return laws.GetLawGroup(CheckIndex(index, laws.GetNumberOfLawGroups(), "CLawDataBase.GetLawGroup"));
}

luabind::object GetLawList(lua_State* L)
{
	static const char key = 0;
	return IterateReferences(L, &key, CLawDataBase::GetInstance().GetLawList());
}

luabind::object GetLawGroups(lua_State* L)
{
	static const char key = 0;
	return IterateReferences(L, &key, CLawDataBase::GetInstance().GetGroups());
}

// Government positions and minister personalities ------------------------------------------------

int GetNumberOfGovernmentPositions()
{
	return CGovernmentPositionDataBase::GetInstance().GetCount();
}

CGovernmentPosition* GetGovernmentPositionByIndex(int index)
{
	const CGovernmentPositionDataBase& positions = CGovernmentPositionDataBase::GetInstance();
	return &positions.Get(
	    CheckIndex(index, positions.GetCount(), "CGovernmentPositionDataBase.GetGovernmentPositionByIndex"));
}

CGovernmentPosition* GetGovernmentPositionByKey(const char* key)
{
	return key != nullptr ? CGovernmentPositionDataBase::GetInstance().Find(CString(key)) : nullptr;
}

luabind::object GetGovernmentPositionList(lua_State* L)
{
	static const char key = 0;
	return IterateReferences(L, &key, CGovernmentPositionDataBase::GetInstance().GetGovernmentPositionList());
}

int GetNumberOfMinisterTypes()
{
	return CMinisterTypeDataBase::GetInstance().GetCount();
}

CMinisterType* GetMinisterTypeByKey(const char* key)
{
	return key != nullptr ? CMinisterTypeDataBase::GetInstance().Find(CString(key)) : nullptr;
}

luabind::object GetMinisterTypeList(lua_State* L)
{
	static const char key = 0;
	return IterateReferences(L, &key, CMinisterTypeDataBase::GetInstance().GetMinisterTypeList());
}

// The decay of a technology category, by the category's index in the technology database.
CFixedPoint GetMinisterTypeDecay(const CMinisterType& type, int category)
{
	const int categories = CTechnologyDataBase::GetInstance().GetNumberOfCategories();
	return type.GetDecay(CheckIndex(category, categories, "CMinisterType:GetDecay"));
}

// Ministers ---------------------------------------------------------------------------------------

bool IsMinisterValid(const CMinister& minister)
{
	return minister.IsValid();
}

CMinisterType* GetMinisterPersonality(const CMinister& minister, const CGovernmentPosition& position)
{
	return const_cast<CMinisterType*>(&minister.GetPersonality(position));
}

bool CanMinisterTakePosition(const CMinister& minister, const CGovernmentPosition& position)
{
	return minister.CanTakePosition(position);
}

CIdeology* GetMinisterIdeology(const CMinister& minister)
{
	return minister.GetIdeology();
}

bool IsSameMinister(const CMinister& first, const CMinister& second)
{
	return first.GetId() == second.GetId();
}
}  // namespace

// CIdeologyGroup, CIdeology, CFaction, CAlignment.
void RegisterIdeologyScriptClasses(lua_State* L)
{
	using luabind::class_;
	luabind::module(L)[(
		class_<CIdeologyGroup>("CIdeologyGroup")
			.def("GetKey", &GetGroupKey)
			.def("GetPosition", &GetGroupPosition)
			.def("GetFaction", &GetGroupFaction)
			.def("__eq", &IsSameGroup),
		class_<CIdeology>("CIdeology")
			.def("GetKey", &GetIdeologyKey)
			.def("GetGroup", &GetIdeologyGroup),
		class_<CFaction>("CFaction")
			.def("IsValid", &IsFactionValid)
			.def("GetTag", &CFaction::GetTag)
			.def("GetIdeologyGroup", &GetFactionGroup)
			.def("GetMembers", &GetFactionMembers)
			.def("GetNumberOfMembers", &CFaction::GetNumberOfMembers)
			.def("GetFactionLeader", &CFaction::GetFactionLeader)
			.def("GetProgress", &CFaction::GetProgress)
			.def("GetNormalizedProgress", &CFaction::GetNormalizedProgress)
			.def("__eq", &IsSameFaction),
		class_<CAlignment>("CAlignment")
			.def("GetDistanceFrom", &CAlignment::GetDistanceFrom)
			.def("GetLastDrift", &CAlignment::GetLastDrift))];
}

// CLawDataBase: statics only.
void RegisterLawDataBaseScriptClasses(lua_State* L)
{
	using luabind::class_;
	using luabind::def;
	luabind::module(L)[class_<CLawDataBase>("CLawDataBase")
	                       .scope[(def("GetNumberOfLaws", &GetNumberOfLaws),
	                               def("GetNumberOfLawGroups", &GetNumberOfLawGroups),
	                               def("GetLaw", &GetLawByIndex), def("GetLawGroup", &GetLawGroupByIndex),
	                               def("GetLawList", &GetLawList), def("GetGroups", &GetLawGroups))]];
}

// CMinisterType, CGovernmentPosition, CGovernmentPositionDataBase, CMinisterTypeDataBase,
// CMinister.
void RegisterMinisterTypeScriptClasses(lua_State* L)
{
	using luabind::class_;
	using luabind::def;
	luabind::module(L)[(
		class_<CMinisterType>("CMinisterType")
			.def("GetKey", &CMinisterType::GetKey)
			.def("GetIndex", &CMinisterType::GetIndex)
			.def("GetDecay", &GetMinisterTypeDecay),
		class_<CGovernmentPosition>("CGovernmentPosition")
			.def("GetKey", &CGovernmentPosition::GetKey)
			.def("GetIndex", &CGovernmentPosition::GetIndex)
			.def("IsChangeable", &CGovernmentPosition::IsChangeable),
		class_<CGovernmentPositionDataBase>("CGovernmentPositionDataBase")
			.scope[(def("GetNumberOfGovernmentPositions", &GetNumberOfGovernmentPositions),
		            def("GetGovernmentPositionByIndex", &GetGovernmentPositionByIndex),
		            def("GetGovernmentPosition", &GetGovernmentPositionByKey),
		            def("GetGovernmentPositionList", &GetGovernmentPositionList))],
		class_<CMinisterTypeDataBase>("CMinisterTypeDataBase")
			.scope[(def("GetNumberOfMinisterTypes", &GetNumberOfMinisterTypes),
		            def("GetMinisterType", &GetMinisterTypeByKey),
		            def("GetMinisterTypeList", &GetMinisterTypeList))],
		class_<CMinister>("CMinister")
			.def("IsValid", &IsMinisterValid)
			.def("GetPersonality", &GetMinisterPersonality)
			.def("CanTakePosition", &CanMinisterTakePosition)
			.def("GetIdeology", &GetMinisterIdeology)
			.def("__eq", &IsSameMinister))];
}
