// The scripts' view of research: the technology database with its technologies,
// categories and folders, each technology's research bonuses, and a country's research
// state (levels, years, costs, which sub-unit and building types it may build).
//
// The definitions live as long as the loaded game and a country's research state as
// long as the country, so all of them cross as references. Nothing here changes the
// game: the technology minister's script starts research through the command its CAI
// posts. A lookup by key that finds nothing gives nil, except the folder index of an
// unknown key, which is a script error (there is no index to give); so is a sub-unit
// index outside the sub-unit table.

#include "core/fixedpoint.h"
#include "core/string.h"
#include "country/countrytag.h"
#include "map/building.h"
#include "scripting/luabinding.h"
#include "scripting/luaiterate.h"
#include "technology/subunitdefinitions.h"
#include "technology/technology.h"
#include "technology/technologydatabase.h"
#include "technology/technologystatus.h"

#include <lua.hpp>
#include <luabind/luabind.hpp>

#include <string>
#include <vector>

namespace
{
template <class T>
void PushReference(lua_State* L, T* object)
{
	if (object == nullptr)
		lua_pushnil(L);
	else
		luabind::object(L, object).push(L);
}

// The database ------------------------------------------------------------------------------------

CTechnology* GetTechnologyByKey(const char* key)
{
	return key != nullptr ? CTechnologyDataBase::GetInstance().FindTechnology(CString(key)) : nullptr;
}

int GetFolderIndex(const char* key)
{
	const CTechnologyFolder* folder =
	    key != nullptr ? CTechnologyDataBase::GetInstance().FindFolder(CString(key)) : nullptr;
	if (folder == nullptr)
		throw CScriptError(std::string("CTechnologyDataBase.GetFolderIndex: no technology folder ") +
		                   (key != nullptr ? key : "(nil)"));
	return folder->GetIndex();
}

// Every technology (or category) of the database in index order, the null one at index 0
// first.
luabind::object GetTechnologies(lua_State* L)
{
	const CTechnologyDataBase& database = CTechnologyDataBase::GetInstance();
	std::vector<CTechnology*> technologies;
	technologies.reserve(static_cast<size_t>(database.GetNumberOfTechnologies()));
	for (int index = 0; index < database.GetNumberOfTechnologies(); ++index)
		technologies.push_back(&database.GetTechnologyByIndex(index));
	static const char key = 0;
	return IterateKeptList(L, &key, technologies, [](lua_State* state, CTechnology* technology) { PushReference(state, technology); });
}

luabind::object GetCategories(lua_State* L)
{
	const CTechnologyDataBase& database = CTechnologyDataBase::GetInstance();
	std::vector<CTechnologyCategory*> categories;
	categories.reserve(static_cast<size_t>(database.GetNumberOfCategories()));
	for (int index = 0; index < database.GetNumberOfCategories(); ++index)
		categories.push_back(&database.GetCategoryByIndex(index));
	static const char key = 0;
	return IterateKeptList(L, &key, categories, [](lua_State* state, CTechnologyCategory* category) { PushReference(state, category); });
}

// Technologies -------------------------------------------------------------------------------------

bool IsTechnologyValid(const CTechnology& technology)
{
	return technology.IsValid();
}

CTechnologyFolder* GetTechnologyFolder(const CTechnology& technology)
{
	return const_cast<CTechnologyFolder*>(&technology.GetFolder());
}

CTechnologyCategory* GetOnCompletion(const CTechnology& technology)
{
	return const_cast<CTechnologyCategory*>(&technology.GetOnCompletion());
}

// The enabled sub-unit type; nil when the technology enables none.
CSubUnitDefinition* GetEnableUnit(const CTechnology& technology)
{
	const CSubUnitDefinition& type = technology.GetEnableUnit();
	return type.IsValid() ? const_cast<CSubUnitDefinition*>(&type) : nullptr;
}

// The technology's own entries (it lives as long as the game): references, read only.
luabind::object GetResearchBonus(lua_State* L, const CTechnology& technology)
{
	return IterateScriptList(L, technology.GetResearchBonus(), [](lua_State* state, const CResearchBonus& bonus) {
		luabind::object(state, &bonus).push(state);
	});
}

bool IsSameTechnology(const CTechnology& first, const CTechnology& second)
{
	return first.GetIndex() == second.GetIndex();
}

bool IsFolderValid(const CTechnologyFolder& folder)
{
	return folder.IsValid();
}

bool IsSameCategory(const CTechnologyCategory& first, const CTechnologyCategory& second)
{
	return first.GetIndex() == second.GetIndex();
}

// A country's research state -------------------------------------------------------------------------

int GetLevel(const CTechnologyStatus& status, const CTechnology& technology)
{
	return status.GetLevel(technology);
}

// The cost does not depend on the level asked for: the second argument is accepted and
// passed over.
CFixedPoint GetCost(const CTechnologyStatus& status, const CTechnology& technology, int)
{
	return status.GetCost(technology);
}

bool IsUnitAvailable(const CTechnologyStatus& status, const CSubUnitDefinition& type)
{
	return status.IsUnitAvailable(type.GetIndex(), type.IsInactive());
}

bool IsSubUnitAvailable(const CTechnologyStatus& status, int type)
{
	const int count = CSubUnitDataBase::GetInstance().GetCount();
	if (type < 0 || type >= count)
		throw CScriptError("CTechnologyStatus:IsSubUnitAvailable: index " + std::to_string(type) + " is outside 0.." +
		                   std::to_string(count - 1));
	return status.IsSubUnitAvailable(type);
}

bool IsBuildingAvailable(const CTechnologyStatus& status, const CBuilding& building)
{
	return status.IsBuildingAvailable(building.GetIndex());
}
}  // namespace

// CTechnologyCategory, CTechnologyStatus, CResearchBonus, CTechnologyFolder, CTechnology,
// CNullTechnology, CTechnologyDataBase.
void RegisterTechnologyScriptClasses(lua_State* L)
{
	using luabind::class_;
	using luabind::def;
	luabind::module(L)[(
		class_<CTechnologyCategory>("CTechnologyCategory")
			.def("GetKey", &CTechnologyCategory::GetKey)
			.def("GetIndex", &CTechnologyCategory::GetIndex)
			.def("__eq", &IsSameCategory),
		class_<CTechnologyStatus>("CTechnologyStatus")
			.def("GetLevel", &GetLevel)
			.def("CanResearch", &CTechnologyStatus::CanResearch)
			.def("GetYear", &CTechnologyStatus::GetYear)
			.def("GetEffectiveYear", &CTechnologyStatus::GetEffectiveYear)
			.def("GetCost", &GetCost)
			.def("IsUnitAvailable", &IsUnitAvailable)
			.def("IsSubUnitAvailable", &IsSubUnitAvailable)
			.def("IsBuildingAvailable", &IsBuildingAvailable)
			.def("GetIcModifier", &CTechnologyStatus::GetIcModifier),
		class_<CResearchBonus>("CResearchBonus")
			.def_readonly("_pCategory", &CResearchBonus::_pCategory)
			.def_readonly("_vWeight", &CResearchBonus::_vWeight),
		class_<CTechnologyFolder>("CTechnologyFolder")
			.def("GetKey", &CTechnologyFolder::GetKey)
			.def("GetIndex", &CTechnologyFolder::GetIndex)
			.def("IsValid", &IsFolderValid),
		class_<CTechnology>("CTechnology")
			.def("GetKey", &CTechnology::GetKey)
			.def("GetIndex", &CTechnology::GetIndex)
			.def("IsValid", &IsTechnologyValid)
			.def("GetFolder", &GetTechnologyFolder)
			.def("GetDifficulty", &CTechnology::GetDifficulty)
			.def("IsOneLevelOnly", &CTechnology::IsOneLevelOnly)
			.def("CanUpgrade", &CTechnology::CanUpgrade)
			.def("GetEnableUnit", &GetEnableUnit)
			.def("GetOnCompletion", &GetOnCompletion)
			.def("GetResearchBonus", &GetResearchBonus)
			.def("CanResearch", &CTechnology::CanResearch)
			.def("__eq", &IsSameTechnology),
		class_<CNullTechnology, CTechnology>("CNullTechnology"),
		class_<CTechnologyDataBase>("CTechnologyDataBase")
			.scope[(def("GetTechnology", &GetTechnologyByKey), def("GetFolderIndex", &GetFolderIndex),
		            def("GetTechnologies", &GetTechnologies), def("GetCategories", &GetCategories))])];
}
