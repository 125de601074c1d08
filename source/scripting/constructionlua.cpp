// The scripts' view of a country's constructions in progress: the production queue's
// entries, the military ones with the brigades they build. Entries leave the queue when
// they complete or are cancelled, so scripts hold handles that find them again in their
// country's list (scripting/provincelua.h); a method of a construction that is gone raises a Lua
// error, and asking for the military side of another kind gives nil.

#include "country/country.h"
#include "country/construction.h"
#include "map/building.h"
#include "scripting/provincelua.h"
#include "technology/subunitdefinitions.h"

#include <lua.hpp>
#include <luabind/luabind.hpp>

#include <string>

// Handles ---------------------------------------------------------------------------------

CScriptConstruction::CScriptConstruction(const CConstruction* construction)
{
	// A null pointer records nothing, and Get() reads a null m_pAddress as a handle to no
	// construction.
	if (construction == nullptr)
		return;
	m_Country = construction->GetCountryTag();
	m_Id = construction->GetId();
	// The address is kept for comparison only. Get() never reads through it, because the
	// construction may have been destroyed since.
	m_pAddress = construction;
}

// Searches the owner's queue afresh on each call, so the result holds only until the queue next
// changes and should not be stored.
CConstruction* CScriptConstruction::Get() const
{
	if (m_pAddress == nullptr || m_Country.GetIndex() <= 0)
		return nullptr;
	CCountry* country = m_Country.GetCountry();
	if (country == nullptr)
		return nullptr;
	// The id is read from the queue's live entry, after the address has matched. It is needed
	// because a freed address can be reused: if the handle holds id 12 and a new entry with id 15
	// sits at the same address, the address matches, the id does not, and the result is null.
	for (CConstruction* construction : country->GetConstructions())
		if (construction == m_pAddress && construction->GetId() == m_Id)
			return construction;
	return nullptr;
}

// For methods that need a live construction: the null from Get() becomes a script error, so
// callers can use the reference unchecked.
CConstruction& CScriptConstruction::Require() const
{
	if (CConstruction* construction = Get())
		return *construction;
	throw CScriptError("the construction no longer exists");
}

CScriptMilitaryConstruction::CScriptMilitaryConstruction(const CMilitaryConstruction* construction)
    : CScriptConstruction(construction)
{
}

// Null has two causes here, an entry that has left the queue or one that is not military.
CMilitaryConstruction* CScriptMilitaryConstruction::GetMilitary() const
{
	CConstruction* construction = Get();
	return construction != nullptr ? construction->GetMilitary() : nullptr;
}

CMilitaryConstruction& CScriptMilitaryConstruction::RequireMilitary() const
{
	if (CMilitaryConstruction* construction = GetMilitary())
		return *construction;
	throw CScriptError("the construction no longer exists");
}

CScriptBrigade::CScriptBrigade(const CMilitaryConstruction* construction, int position)
    : m_Construction(construction), m_Position(position)
{
	// With three brigades, positions 0 to 2 record an address. Position 3, a negative one or a
	// null construction records none, and Get() then returns null.
	if (construction != nullptr && position >= 0 && position < static_cast<int>(construction->GetBrigades().size()))
		m_pAddress = construction->GetBrigades()[static_cast<size_t>(position)];
}

// Resolves the construction first and the slot second, so a brigade handle never outlives its
// construction's place in the queue.
const CBrigadeConstructionDefinition* CScriptBrigade::Get() const
{
	const CMilitaryConstruction* construction = m_Construction.GetMilitary();
	if (construction == nullptr || m_pAddress == nullptr)
		return nullptr;
	const auto& brigades = construction->GetBrigades();
	// The range is tested again because the list may be shorter than when the handle was made.
	if (m_Position < 0 || m_Position >= static_cast<int>(brigades.size()))
		return nullptr;
	const CBrigadeConstructionDefinition* brigade = brigades[static_cast<size_t>(m_Position)];
	// If the list has shifted, the slot holds a different brigade. The comparison then gives null
	// instead of passing off the neighbour as the original.
	return brigade == m_pAddress ? brigade : nullptr;
}

const CBrigadeConstructionDefinition& CScriptBrigade::Require() const
{
	if (const CBrigadeConstructionDefinition* brigade = Get())
		return *brigade;
	throw CScriptError("the brigade's construction no longer exists");
}

// Leaves exactly one value on the Lua stack in either case, as a list's element callback must.
void PushScriptConstruction(lua_State* L, const CConstruction* construction)
{
	if (construction == nullptr)
		lua_pushnil(L);
	else
		luabind::object(L, CScriptConstruction(construction)).push(L);
}

namespace
{
// Constructions ---------------------------------------------------------------------------

bool IsMilitary(const CScriptConstruction& construction)
{
	return construction.Require().IsMilitary();
}

luabind::object GetMilitary(lua_State* L, const CScriptConstruction& construction)
{
	// Require() throws for a construction that is gone, so nil here means only that a live one is
	// not military.
	CMilitaryConstruction* military = construction.Require().GetMilitary();
	if (military == nullptr)
		return luabind::object();
	return luabind::object(L, CScriptMilitaryConstruction(military));
}

bool IsConvoy(const CScriptConstruction& construction)
{
	return construction.Require().IsConvoy();
}

bool IsBuilding(const CScriptConstruction& construction)
{
	return construction.Require().IsBuilding();
}

CFixedPoint GetCost(const CScriptConstruction& construction)
{
	return construction.Require().GetCost();
}

int GetSize(const CScriptConstruction& construction)
{
	return construction.Require().GetSize();
}

// The construction's id, which the priority and cancel commands name.
CID GetConstructionID(const CScriptConstruction& construction)
{
	return construction.Require().GetId();
}

// The province a construction builds in, 0 for one without (units, convoys).
int GetProvinceID(const CScriptConstruction& construction)
{
	return construction.Require().GetProvinceId();
}

// The building type of a building construction, nil for the other kinds.
luabind::object GetBuilding(lua_State* L, const CScriptConstruction& construction)
{
	const CConstruction& queued = construction.Require();
	if (!queued.IsBuilding())
		return luabind::object();
	// The static_cast is unchecked, so the IsBuilding() test must stay ahead of it.
	const CBuilding* building = static_cast<const CBuildingConstruction&>(queued).GetBuilding();
	if (building == nullptr)
		return luabind::object();
	return luabind::object(L, const_cast<CBuilding*>(building));
}

// Military constructions ------------------------------------------------------------------

bool IsLand(const CScriptMilitaryConstruction& construction)
{
	return construction.RequireMilitary().IsLand();
}

bool IsAir(const CScriptMilitaryConstruction& construction)
{
	return construction.RequireMilitary().IsAir();
}

bool IsNaval(const CScriptMilitaryConstruction& construction)
{
	return construction.RequireMilitary().IsNaval();
}

luabind::object GetBrigades(lua_State* L, const CScriptMilitaryConstruction& handle)
{
	const CMilitaryConstruction& construction = handle.RequireMilitary();
	const int count = static_cast<int>(construction.GetBrigades().size());
	// All handles lie on the stack at once, so room is reserved first: six brigades ask for ten
	// slots, four of them spare for the work in between.
	if (lua_checkstack(L, count + 4) == 0)
		throw CScriptError("a list too long for the script's stack");
	for (int position = 0; position < count; ++position)
		luabind::object(L, CScriptBrigade(&construction, position)).push(L);
	PushSnapshotIterator(L, count);
	// The object keeps its own reference to the iterator, so popping the stack's copy does not
	// lose it.
	luabind::object iterator(luabind::from_stack(L, -1));
	lua_pop(L, 1);
	return iterator;
}

// Brigades --------------------------------------------------------------------------------

CSubUnitDefinition* GetBrigadeType(const CScriptBrigade& brigade)
{
	return const_cast<CSubUnitDefinition*>(&brigade.Require().GetType());
}
}  // namespace

void RegisterConstructionScriptClasses(lua_State* L)
{
	using luabind::class_;
	// The military class names CScriptConstruction as its base, so scripts can also call GetCost
	// or GetID on it. The base has to be registered before it.
	luabind::module(L)[(
		class_<CScriptConstruction>("CConstruction")
			.def("IsMilitary", &IsMilitary)
			.def("GetMilitary", &GetMilitary)
			.def("IsConvoy", &IsConvoy)
			.def("IsBuilding", &IsBuilding)
			.def("GetCost", &GetCost)
			.def("GetSize", &GetSize)
			.def("GetID", &GetConstructionID)
			.def("GetProvinceID", &GetProvinceID)
			.def("GetBuilding", &GetBuilding),
		class_<CScriptMilitaryConstruction, CScriptConstruction>("CMilitaryConstruction")
			.def("IsLand", &IsLand)
			.def("IsAir", &IsAir)
			.def("IsNaval", &IsNaval)
			.def("GetBrigades", &GetBrigades),
		class_<CScriptBrigade>("CBrigadeConstructionDefinition").def("GetType", &GetBrigadeType))];
}
