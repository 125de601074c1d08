// The commands the AI scripts build and hand to their AI's Post, as the scripts see them:
// CCommand (IsValid) and one class per command the scripts may make, each constructed
// from its arguments and owned by the script (Post sends a copy). Six groups of the
// script interface (scripting/luabindinglist.h): the unit-construction, flag and slider
// commands with SubUnitList; the building command; the espionage commands; the research
// command; the law command; the politics and convoy commands.
//
// Two constructors refuse what would make no command:
// - the leadership and investment commands with no weight above 0 (their shares would
//   be 0 / 0): a Lua error, no command;
// - the regiment upgrade without a sub-unit (nil; the scripts have no sub-unit class): a
//   Lua error, no command.

#include "scripting/luabinding.h"

#include "commands/espionagecommands.h"
#include "commands/flagcommands.h"
#include "commands/governmentcommands.h"
#include "commands/productioncommands.h"
#include "commands/researchcommands.h"
#include "commands/upgradecommands.h"
#include "commands/vassalcommands.h"
#include "country/countrytag.h"
#include "core/fixedpoint.h"
#include "core/id.h"
#include "core/string.h"
#include "map/building.h"
#include "net/command.h"
#include "politics/laws.h"
#include "politics/ministers.h"
#include "technology/technology.h"
#include "units/subunit.h"
#include "technology/subunitdefinitions.h"

#include <lua.hpp>
#include <luabind/adopt_policy.hpp>
#include <luabind/luabind.hpp>

#include <boost/mpl/vector.hpp>

#include <memory>
#include <string>
#include <vector>

// The sub-unit definitions a unit-construction command is built of, in insertion order
// (the same definition may stand more than once).
struct SubUnitList
{
	std::vector<const CSubUnitDefinition*> m_Definitions;
};

namespace
{
using luabind::adopt;
using luabind::class_;
using luabind::constructor;
using luabind::def;
using luabind::result;

// Builds the T of the arguments into the Lua object being constructed, as a registered
// constructor does; for the constructors below that check their arguments first and
// raise a Lua error instead of making a command.
template <class T, class... A>
void ConstructInto(const luabind::argument& self, A... arguments)
{
	using Signature = boost::mpl::vector<void, const luabind::argument&, A...>;
	luabind::detail::construct<T, std::unique_ptr<T>, Signature>()(self, arguments...);
}

bool AnyWeightAboveZero(std::initializer_list<float> weights)
{
	for (const float weight : weights)
		if (weight > 0.0f)
			return true;
	return false;
}

void InitLeadership(const luabind::argument& self, const CCountryTag& country, float officers, float diplomacy,
                    float espionage, float research)
{
	if (!AnyWeightAboveZero({officers, diplomacy, espionage, research}))
		throw CScriptError("CChangeLeadershipCommand: no weight is above 0");
	ConstructInto<CChangeLeadershipCommand, const CCountryTag&, float, float, float, float>(
		self, country, officers, diplomacy, espionage, research);
}

void InitInvestment(const luabind::argument& self, const CCountryTag& country, float consumer, float production,
                    float supply, float reinforcement, float upgrade)
{
	if (!AnyWeightAboveZero({consumer, production, supply, reinforcement, upgrade}))
		throw CScriptError("CChangeInvestmentCommand: no weight is above 0");
	ConstructInto<CChangeInvestmentCommand, const CCountryTag&, float, float, float, float, float>(
		self, country, consumer, production, supply, reinforcement, upgrade);
}

// The command reads the sub-unit's id and name at once: nil is refused.
void InitUpgradeRegiment(const luabind::argument& self, const CSubUnit* subUnit, int target)
{
	if (subUnit == nullptr)
		throw CScriptError("CUpgradeRegimentCommand needs a sub-unit");
	ConstructInto<CUpgradeRegimentCommand, const CSubUnit*, int>(self, subUnit, target);
}

void InitConstructUnit(const luabind::argument& self, const CCountryTag& country, const SubUnitList& list,
                       int province, int amount, bool reserve, const CCountryTag& builder, const CID& target)
{
	ConstructInto<CConstructUnitCommand, const CCountryTag&, const std::vector<const CSubUnitDefinition*>&, int, int,
	              bool, const CCountryTag&, const CID&>(self, country, list.m_Definitions, province, amount, reserve,
	                                                   builder, target);
}

// The flag and variable names come as plain strings.
void InitSetFlag(const luabind::argument& self, const CCountryTag& country, const char* name, bool value)
{
	ConstructInto<CSetFlagCommand, const CCountryTag&, const CString&, bool>(self, country, CString(name), value);
}

void InitSetVariable(const luabind::argument& self, const CCountryTag& country, const char* name,
                     const CFixedPoint& value)
{
	ConstructInto<CSetVariableCommand, const CCountryTag&, const CString&, const CFixedPoint&>(self, country,
	                                                                                          CString(name), value);
}

// A copy of the same class and content, owned by the script; the text changes nothing.
CCommand* CloneCommand(const CCommand& command, const char* text)
{
	return command.Clone(CString(text)).release();
}

int GetListSize(const SubUnitList& list) { return static_cast<int>(list.m_Definitions.size()); }
bool IsListEmpty(const SubUnitList& list) { return list.m_Definitions.empty(); }
void AppendToList(SubUnitList& list, const CSubUnitDefinition* definition)
{
	if (definition == nullptr)
		throw CScriptError("SubUnitList.Append needs a sub-unit definition");
	list.m_Definitions.push_back(definition);
}
void RemoveAllFromList(SubUnitList& list) { list.m_Definitions.clear(); }
}  // namespace

// CCommand and the production, flag and slider commands, with SubUnitList.
void RegisterCommandScriptClasses(lua_State* L)
{
	luabind::module(L)[(
		class_<CCommand>("CCommand").def("IsValid", &CCommand::IsValid),
		class_<CConstructSingleUnitCommand, CCommand>("CConstructSingleUnitCommand").def("Clone", &CloneCommand,
	                                                                                     adopt(result)),
		class_<CConstructUnitCommand, CCommand>("CConstructUnitCommand")
			.def("__init", &InitConstructUnit)
			.def("Clone", &CloneCommand, adopt(result)),
		class_<CCancelUnitConstructionCommand, CCommand>("CCancelUnitConstructionCommand")
			.def(constructor<const CCountryTag&, const CID&>())
			.def("Clone", &CloneCommand, adopt(result)),
		class_<CChangePriorityCommand, CCommand>("CChangePriorityCommand")
			.def(constructor<const CCountryTag&, const CID&, int>())
			.def("Clone", &CloneCommand, adopt(result)),
		class_<CUpgradeRegimentCommand, CCommand>("CUpgradeRegimentCommand")
			.def("__init", &InitUpgradeRegiment)
			.def("Clone", &CloneCommand, adopt(result)),
		class_<SubUnitList>("SubUnitList")
			.def(constructor<>())
			.def("GetSize", &GetListSize)
			.def("IsEmpty", &IsListEmpty)
			.scope[(def("Append", &AppendToList), def("RemoveAll", &RemoveAllFromList))],
		class_<CSetFlagCommand, CCommand>("CSetFlagCommand")
			.def("__init", &InitSetFlag)
			.def("Clone", &CloneCommand, adopt(result)),
		class_<CSetVariableCommand, CCommand>("CSetVariableCommand")
			.def("__init", &InitSetVariable)
			.def("Clone", &CloneCommand, adopt(result)),
		class_<CChangeInvestmentCommand, CCommand>("CChangeInvestmentCommand").def("__init", &InitInvestment),
		class_<CChangeLeadershipCommand, CCommand>("CChangeLeadershipCommand").def("__init", &InitLeadership))];
}

void RegisterBuildingCommandScriptClasses(lua_State* L)
{
	luabind::module(L)[class_<CConstructBuildingCommand, CCommand>("CConstructBuildingCommand")
	                       .def(constructor<const CCountryTag&, const CBuilding*, int, int>())];
}

void RegisterSpyCommandScriptClasses(lua_State* L)
{
	luabind::module(L)[(class_<CChangeSpyPriority, CCommand>("CChangeSpyPriority")
	                        .def(constructor<const CCountryTag&, const CCountryTag&, int>()),
	                    class_<CChangeSpyMission, CCommand>("CChangeSpyMission")
	                        .def(constructor<const CCountryTag&, const CCountryTag&, int>()))];
}

void RegisterResearchCommandScriptClasses(lua_State* L)
{
	luabind::module(L)[class_<CStartResearchCommand, CCommand>("CStartResearchCommand")
	                       .def(constructor<const CCountryTag&, const CTechnology*>())];
}

void RegisterLawCommandScriptClasses(lua_State* L)
{
	luabind::module(L)[class_<CChangeLawCommand, CCommand>("CChangeLawCommand")
	                       .def(constructor<const CCountryTag&, CLaw*, CLawGroup*>())];
}

void RegisterPoliticsCommandScriptClasses(lua_State* L)
{
	luabind::module(L)[(
		class_<CChangeMinisterCommand, CCommand>("CChangeMinisterCommand")
			.def(constructor<const CCountryTag&, CMinister*, CGovernmentPosition*>()),
		class_<CLiberateCountryCommand, CCommand>("CLiberateCountryCommand")
			.def(constructor<const CCountryTag&, const CCountryTag&>()),
		class_<CCreateVassalCommand, CCommand>("CCreateVassalCommand")
			.def(constructor<const CCountryTag&, const CCountryTag&>()),
		class_<CToggleMobilizationCommand, CCommand>("CToggleMobilizationCommand")
			.def(constructor<const CCountryTag&, bool>()),
		class_<CConstructConvoyCommand, CCommand>("CConstructConvoyCommand")
			.def(constructor<const CCountryTag&, bool, int>()))];
}
