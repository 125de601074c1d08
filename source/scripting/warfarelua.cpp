// Espionage, strategic warfare, buildings and the entries of the requested production
// queue as the AI scripts see them. Every entry reads the game; none changes it. Spy
// presences, strategic warfare, building types and province buildings live as long as
// the loaded game and cross as references.

#include "ai/aiscript.h"
#include "core/fixedpoint.h"
#include "country/countrytag.h"
#include "map/building.h"
#include "map/provincebuilding.h"
#include "politics/spypresence.h"
#include "politics/strategicwarfare.h"
#include "scripting/luabinding.h"
#include "technology/subunitdefinitions.h"

#include <lua.hpp>
#include <luabind/luabind.hpp>

#include <string>

namespace
{
// The holder of the spy-mission constants: no methods, no constructor.
struct SSpyMissionConstants
{
};

CFixedPoint GetSpyLevel(const CSpyPresence& presence)
{
	return presence.GetLevel();
}

int GetSpyMission(const CSpyPresence& presence)
{
	return presence.GetMission();
}

CKyvDate GetLastMissionChange(const CSpyPresence& presence)
{
	return presence.GetLastMissionChangeDate();
}

// Whether a country's spies may run the mission in the target country. The values past
// the last mission are allowed, as the scripts' checks have always had it; a negative
// value is no mission and is refused.
bool ScriptMissionAllowed(int mission, const CCountryTag& country, const CCountryTag& target)
{
	if (mission >= SPYMISSION_MAX)
		return true;
	if (mission < 0)
		return false;
	return CSpyPresence::MissionAllowed(mission, country, target);
}

CFixedPoint GetConvoyImpact(const CStrategicWarfare& warfare)
{
	return warfare.GetConvoyImpact();
}

CFixedPoint GetAlliesImpact(const CStrategicWarfare& warfare)
{
	return warfare.GetAlliesImpact();
}

CFixedPoint GetBombingImpact(const CStrategicWarfare& warfare)
{
	return warfare.GetBombingImpact();
}

// The building of that exact key, nil when none has it (the database's null building is
// never handed out).
CBuilding* GetBuildingByKey(const char* key)
{
	if (key == nullptr)
		return nullptr;
	CBuilding* building = CBuildingDataBase::GetInstance().FindBuilding(CString(key));
	return building != nullptr && building->IsValid() ? building : nullptr;
}

// An index outside the building array is a script error.
CBuilding* GetBuildingFromIndex(int index)
{
	const CBuildingDataBase& database = CBuildingDataBase::GetInstance();
	CBuilding* building = database.GetBuildingAt(index);
	if (building == nullptr)
		throw CScriptError("CBuildingDataBase.GetBuildingFromIndex: building index " + std::to_string(index) +
		                   " is outside 0.." + std::to_string(database.GetCount() - 1));
	return building;
}

CString GetBuildingName(const CBuilding& building)
{
	return building.GetName();
}

int GetBuildingIndex(const CBuilding& building)
{
	return building.GetIndex();
}

CFixedPoint GetCurrentLevel(const CProvinceBuilding& building)
{
	return building.GetCurrent();
}

CFixedPoint GetMaxLevel(const CProvinceBuilding& building)
{
	return building.GetMax();
}

}  // namespace

// After the construction and sub-unit classes: the entries name sub-unit definitions.
void RegisterBuildingScriptClasses(lua_State* L)
{
	using luabind::class_;
	using luabind::constructor;
	luabind::module(L)[(
		class_<CSubUnitConstructionEntry>("CSubUnitConstructionEntry")
			.def(constructor<const CSubUnitDefinition*, int32_t, int32_t>())
			.def_readonly("pUnit", &CSubUnitConstructionEntry::pUnit)
			.def_readonly("nPrio", &CSubUnitConstructionEntry::nPrio)
			.def_readonly("nSequence", &CSubUnitConstructionEntry::nSequence),
		class_<CBuilding>("CBuilding").def("GetName", &GetBuildingName).def("GetIndex", &GetBuildingIndex),
		class_<CProvinceBuilding>("CProvinceBuilding")
			.def("GetCurrent", &GetCurrentLevel)
			.def("GetMax", &GetMaxLevel))];
}

void RegisterWarfareScriptClasses(lua_State* L)
{
	using luabind::class_;
	using luabind::def;
	luabind::module(L)[(
		class_<CBuildingDataBase>("CBuildingDataBase")
			.scope[(def("GetBuilding", &GetBuildingByKey), def("GetBuildingFromIndex", &GetBuildingFromIndex))],
		class_<CStrategicWarfare>("CStrategicWarfare")
			.def("GetConvoyImpact", &GetConvoyImpact)
			.def("GetAlliesImpact", &GetAlliesImpact)
			.def("GetBombingImpact", &GetBombingImpact))];
}

void RegisterSpyScriptClasses(lua_State* L)
{
	using luabind::class_;
	using luabind::def;
	using luabind::value;
	luabind::module(L)[(
		class_<SSpyMissionConstants>("SpyMission")
			.enum_("constants")[(
				value("SPYMISSION_NONE", SPYMISSION_NONE),
				value("SPYMISSION_COUNTER_ESPIONAGE", SPYMISSION_COUNTER_ESPIONAGE),
				value("SPYMISSION_MILITARY", SPYMISSION_MILITARY), value("SPYMISSION_TECH", SPYMISSION_TECH),
				value("SPYMISSION_POLITICAL", SPYMISSION_POLITICAL),
				value("SPYMISSION_BOOST_RULING_PARTY", SPYMISSION_BOOST_RULING_PARTY),
				value("SPYMISSION_BOOST_OUR_PARTY", SPYMISSION_BOOST_OUR_PARTY),
				value("SPYMISSION_LOWER_NATIONAL_UNITY", SPYMISSION_LOWER_NATIONAL_UNITY),
				value("SPYMISSION_SUPPORT_RESISTANCE", SPYMISSION_SUPPORT_RESISTANCE),
				value("SPYMISSION_DISRUPT_RESEARCH", SPYMISSION_DISRUPT_RESEARCH),
				value("SPYMISSION_DISRUPT_PRODUCTION", SPYMISSION_DISRUPT_PRODUCTION),
				value("SPYMISSION_LOWER_NEUTRALITY", SPYMISSION_LOWER_NEUTRALITY),
				value("SPYMISSION_INCREASE_THREAT", SPYMISSION_INCREASE_THREAT),
				value("SPYMISSION_RAISE_NATIONAL_UNITY", SPYMISSION_RAISE_NATIONAL_UNITY),
				value("SPYMISSION_MAX", SPYMISSION_MAX))],
		class_<CSpyPresence>("CSpyPresence")
			.enum_("constants")[(value("MAX_SPY_LEVEL", CSpyPresence::MAX_SPY_LEVEL),
		                         value("MAX_SPY_PRIORITY", CSpyPresence::MAX_SPY_PRIORITY))]
			.def("GetLevel", &GetSpyLevel)
			.def("GetPriority", &CSpyPresence::GetPriority)
			.def("GetMission", &GetSpyMission)
			.def("GetLastMissionChangeDate", &GetLastMissionChange)
			.scope[def("MissionAllowed", &ScriptMissionAllowed)])];
}
