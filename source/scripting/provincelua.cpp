// The scripts' view of provinces, continents, units and the sub-unit definitions of the
// unit database. Provinces, continents and definitions live as long as the loaded game
// and cross as references; units can go at any update and cross as handles (see
// scripting/provincelua.h). Every entry reads the game; none changes it.

#include "country/country.h"
#include "country/construction.h"
#include "map/building.h"
#include "map/province.h"
#include "map/provincebuilding.h"
#include "map/region.h"
#include "scripting/luaiterate.h"
#include "scripting/luavaluetypes.h"
#include "scripting/provincelua.h"
#include "technology/subunitdefinitions.h"
#include "units/unit.h"

#include <lua.hpp>
#include <luabind/luabind.hpp>
#include <luabind/operator.hpp>

#include <string>

namespace
{
// Gives the unit lists below the callback shape that IterateScriptList expects. A null entry in a
// list becomes nil rather than a handle.
void PushUnitElement(lua_State* L, const CUnit* unit)
{
	PushScriptUnit(L, unit);
}

// Units ---------------------------------------------------------------------------------

CString GetUnitName(const CScriptUnit& unit)
{
	// The handle is resolved again on this call, because the unit may have gone since the script
	// received it. The name returns by value, so the result does not depend on the unit's
	// lifetime.
	return unit.Require().GetName();
}

bool IsUnitMoving(const CScriptUnit& unit)
{
	return unit.Require().IsMoving();
}

luabind::object GetUnitChildren(lua_State* L, const CScriptUnit& unit)
{
	// Children cross as handles of their own, so a script that keeps one past an update does not
	// hold a raw unit pointer.
	return IterateScriptList(L, unit.Require().GetChildren(), &PushUnitElement);
}

// Provinces -----------------------------------------------------------------------------

luabind::object GetProvinceUnits(lua_State* L, const CProvince& province)
{
	return IterateScriptList(L, province.GetUnits(), &PushUnitElement);
}

int GetNumberOfUnits(const CProvince& province)
{
	// Counts the entries of the list that GetProvinceUnits walks, without building an iterator.
	return province.GetUnits().GetSize();
}

CProvinceBuilding* GetProvinceBuilding(const CProvince& province, const CBuilding& building)
{
	// A null result reaches Lua as nil.
	return province.GetBuilding(building);
}

// The size of the owner's first construction of the building in this province.
int GetCurrentConstructionLevel(const CProvince& province, const CBuilding& building)
{
	// Index 0 is the empty tag, so an unowned province stops here before any country is looked up.
	const CCountry* owner = province.GetOwner().GetIndex() > 0 ? province.GetOwner().GetCountry() : nullptr;
	if (owner == nullptr)
		return 0;
	// The first match in list order decides and sizes are not added up: with two entries of this
	// building here, sized 2 and then 3, the result is 2, not 5.
	for (const CConstruction* construction : owner->GetConstructionsConst())
	{
		// The null test has to come first, and IsBuilding has to hold before the cast below, which
		// does no check of its own.
		if (construction == nullptr || !construction->IsBuilding() || construction->GetProvinceId() != province.GetId())
			continue;
		// Building definitions are compared by address, so the caller must pass the game's own
		// object and not a copy.
		if (static_cast<const CBuildingConstruction*>(construction)->GetBuilding() == &building)
			return construction->GetSize();
	}
	// Zero therefore means either no owner or no matching construction; a script cannot tell the
	// two apart.
	return 0;
}

// The owner and the controller cross as the state's kept value of the tag (a copy, as
// every tag handed to a script), not a new value each call.
luabind::object TagObject(lua_State* L, const CCountryTag& tag)
{
	PushScriptValue(L, tag);
	// The object takes its own reference to the value on top of the stack, so it must be made
	// before the pop. After the pop the stack is as high as it was on entry.
	luabind::object value(luabind::from_stack(L, -1));
	lua_pop(L, 1);
	return value;
}

luabind::object GetProvinceOwner(lua_State* L, const CProvince& province)
{
	return TagObject(L, province.GetOwner());
}

luabind::object GetProvinceController(lua_State* L, const CProvince& province)
{
	return TagObject(L, province.GetController());
}

int GetIntelLevel(const CProvince& province, const CCountryTag& tag)
{
	return province.GetIntelLevel(tag.GetIndex());
}

// Continents ----------------------------------------------------------------------------

bool IsSameContinent(const CContinent& first, const CContinent& second)
{
	// Comparing tags makes two Lua values that refer to the same continent equal under ==.
	return first.GetTag() == second.GetTag();
}

// Sub-unit definitions ------------------------------------------------------------------

luabind::object GetSubUnitList(lua_State* L)
{
	const CSubUnitDataBase& database = GetSubUnitDataBase();
	// All definitions lie on the Lua stack at once before the iterator takes them, so room is
	// reserved first; the extra 4 slots leave space for building the iterator.
	if (lua_checkstack(L, database.GetCount() + 4) == 0)
		throw CScriptError("a list too long for the script's stack");
	int count = 0;
	// Starting at 1 leaves out the null definition. With 5 entries in the database, indexes 1 to 4
	// are pushed and count ends at 4; with one entry or none, nothing is pushed and the iterator
	// is empty.
	for (int index = 1; index < database.GetCount(); ++index, ++count)
		luabind::object(L, &database.GetDefinitionByIndex(index)).push(L);
	// The count must equal the number of values just pushed, since it tells the iterator how much
	// of the stack belongs to it.
	PushSnapshotIterator(L, count);
	luabind::object iterator(luabind::from_stack(L, -1));
	lua_pop(L, 1);
	return iterator;
}

int GetNumberOfSubUnits()
{
	// Matches the number of definitions GetSubUnitList yields, so valid indexes for
	// GetSubUnitByIndex run up to and including this number.
	return GetScriptSubUnitCount();
}

CSubUnitDefinition* GetSubUnit(const char* key)
{
	// Tested before the key is turned into a CString; the script gets nil for a null key.
	if (key == nullptr)
		return nullptr;
	return GetSubUnitDataBase().FindByKey(CString(key));
}

// Index 0 is the null definition; an index outside the database is a script error.
CSubUnitDefinition* GetSubUnitByIndex(int index)
{
	const CSubUnitDataBase& database = GetSubUnitDataBase();
	// With 5 entries, 0 to 4 pass, while -1 and 5 raise the error, whose text names the allowed
	// range.
	if (index < 0 || index >= database.GetCount())
		throw CScriptError("CSubUnitDataBase.GetSubUnitByIndex: no sub-unit " + std::to_string(index) + " (0.." +
		                   std::to_string(database.GetCount() - 1) + ")");
	return &database.GetDefinitionByIndex(index);
}

bool IsDefinitionValid(const CSubUnitDefinition& definition)
{
	return definition.IsValid();
}

CString GetDefinitionName(const CSubUnitDefinition& definition)
{
	return definition.GetName();
}
}  // namespace

void PushScriptProvince(lua_State* L, CProvince* province)
{
	// The address of this static identifies provinces among the kept references; its value is not
	// used. The province id then tells one province from another.
	static const char key = 0;
	PushKeptScriptReference(L, &key, province != nullptr ? province->GetId() : 0, province);
}

void PushScriptUnit(lua_State* L, const CUnit* unit)
{
	// A new handle is made on each call, unlike the kept reference used for provinces, because a
	// unit may disappear while the script still holds its value.
	if (unit == nullptr)
		lua_pushnil(L);
	else
		luabind::object(L, CScriptUnit(unit)).push(L);
}

int GetScriptSubUnitCount()
{
	// The null definition is not counted. An empty database would give -1, which is raised to 0.
	const int count = GetSubUnitDataBase().GetCount() - 1;
	return count > 0 ? count : 0;
}

void RegisterProvinceUnitScriptClasses(lua_State* L)
{
	using luabind::class_;
	// The inner parentheses make the commas join the class definitions into one scope, the single
	// argument the brackets take. CScriptUnit appears to scripts as CUnit, so they work with the
	// handle under the unit's name. The database functions sit in its scope and are called on the
	// class, without an instance.
	luabind::module(L)[(
		class_<CSubUnitDataBase>("CSubUnitDataBase")
			.scope[(luabind::def("GetSubUnitList", &GetSubUnitList),
		            luabind::def("GetNumberOfSubUnits", &GetNumberOfSubUnits),
		            luabind::def("GetSubUnit", &GetSubUnit),
		            luabind::def("GetSubUnitByIndex", &GetSubUnitByIndex))],
		class_<CSubUnitDefinition>("CSubUnitDefinition")
			.def("GetName", &GetDefinitionName)
			.def("GetKey", &CSubUnitDefinition::GetKey)
			.def("IsShip", &CSubUnitDefinition::IsShip)
			.def("IsRegiment", &CSubUnitDefinition::IsRegiment)
			.def("IsCag", &CSubUnitDefinition::IsCag)
			.def("IsBuildable", &CSubUnitDefinition::IsBuildable)
			.def("IsTransport", &CSubUnitDefinition::IsTransport)
			.def("IsCapitalShip", &CSubUnitDefinition::IsCapitalShip)
			.def("IsSub", &CSubUnitDefinition::IsSub)
			.def("CanParadrop", &CSubUnitDefinition::CanParadrop)
			.def("IsBomber", &CSubUnitDefinition::IsBomber)
			.def("IsCarrier", &CSubUnitDefinition::IsCarrier)
			.def("IsValid", &IsDefinitionValid)
			.def("GetIndex", &CSubUnitDefinition::GetIndex)
			.def("IsSecondRank", &CSubUnitDefinition::IsSecondRank)
			.def("GetCompletionSize", &CSubUnitDefinition::GetCompletionSize)
			.def("GetBuildCostIC", &CSubUnitDefinition::GetBuildCostIC)
			.def("GetBuildCostMP", &CSubUnitDefinition::GetBuildCostMP)
			.def("GetOfficers", &CSubUnitDefinition::GetOfficers)
			.def("GetBuildTime", &CSubUnitDefinition::GetBuildTime)
			.def("GetDefaultStrength", &CSubUnitDefinition::GetDefaultStrength)
			.def("GetCombatWidth", &CSubUnitDefinition::GetCombatWidth)
			.def("GetDefensivness", &CSubUnitDefinition::GetDefensivness)
			.def("GetToughness", &CSubUnitDefinition::GetToughness)
			.def("GetSoftness", &CSubUnitDefinition::GetSoftness),
		class_<CScriptUnit>("CUnit")
			.def("GetName", &GetUnitName)
			.def("IsMoving", &IsUnitMoving)
			.def("GetChildren", &GetUnitChildren),
		class_<CContinent>("CContinent")
			.def("GetName", &CContinent::GetName)
			.def("GetTag", &CContinent::GetTag)
			.def("__eq", &IsSameContinent),
		class_<CProvince>("CProvince")
			.def("GetProvinceID", &CProvince::GetProvinceID)
			.def("GetUnits", &GetProvinceUnits)
			.def("GetNumberOfUnits", &GetNumberOfUnits)
			.def("GetContinent", &CProvince::GetContinent)
			.def("GetInfrastructure", &CProvince::GetInfrastructure)
			.def("GetMaxInfrastructure", &CProvince::GetMaxInfrastructure)
			.def("GetBuilding", &GetProvinceBuilding)
			.def("HasBuilding", &CProvince::HasBuilding)
			.def("GetCurrentConstructionLevel", &GetCurrentConstructionLevel)
			.def("IsFrontProvince", &CProvince::IsFrontProvince)
			.def("HasAdjacentEnemyOrCB", &CProvince::HasAdjacentEnemyOrCB)
			.def("GetController", &GetProvinceController)
			.def("GetOwner", &GetProvinceOwner)
			.def("GetIntelLevel", &GetIntelLevel)
			.def("GetFortLevel", &CProvince::GetFortLevel)
			.def("GetCoastalFortLevel", &CProvince::GetCoastalFortLevel))];
}
