// The scripts' view of relations between countries: the tag lists that know their
// enemies (CCountryList), the diplomatic status one country holds toward another and the
// war between two countries. Neither a status nor a war crosses as an address: a load
// makes every status anew, and a war ends at any update. A script holds a handle that
// finds the object again by the two countries' tags on every use (scripting/provincelua.h): a
// war answers nil from GetWar when there is none; a method of a status whose country is
// gone, or of a war that has ended meanwhile, raises a Lua error.

#include "country/country.h"
#include "country/countrytaglist.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/traderoute.h"
#include "diplomacy/war.h"
#include "scripting/luaiterate.h"
#include "scripting/luavaluetypes.h"
#include "scripting/provincelua.h"
#include "text/kyvdate.h"

#include <lua.hpp>
#include <luabind/luabind.hpp>

#include <string>
#include <vector>

CDiplomacyStatus* CScriptDiplomacyStatus::Get() const
{
	// A country holds a status toward every index, the empty tag's too.
	if (m_Holder.GetIndex() <= 0 || m_Target.GetIndex() < 0)
		return nullptr;
	const CCountry* holder = m_Holder.GetCountry();
	return holder != nullptr ? holder->GetRelation(m_Target.GetIndex()) : nullptr;
}

CDiplomacyStatus& CScriptDiplomacyStatus::Require() const
{
	if (CDiplomacyStatus* status = Get())
		return *status;
	throw CScriptError(std::string("the status of ") + m_Holder.GetTag() + " toward " + m_Target.GetTag() +
	                   " is gone");
}

void PushScriptStatus(lua_State* L, const CCountryTag& holder, const CCountryTag& target)
{
	const CScriptDiplomacyStatus handle(holder, target);
	if (handle.Get() == nullptr)
		lua_pushnil(L);
	else
		luabind::object(L, handle).push(L);
}

CWar* CScriptWar::Get() const
{
	if (m_Target.GetIndex() <= 0)
		return nullptr;
	const CDiplomacyStatus* status = CScriptDiplomacyStatus(m_Holder, m_Target).Get();
	return status != nullptr ? status->GetWar() : nullptr;
}

CWar& CScriptWar::Require() const
{
	if (CWar* war = Get())
		return *war;
	throw CScriptError(std::string("the war between ") + m_Holder.GetTag() + " and " + m_Target.GetTag() +
	                   " is over");
}

namespace
{
// Tag lists ---------------------------------------------------------------------------------

bool IsEnemyOfList(const CCountryList& list, const CCountryTag& tag)
{
	return list.IsEnemy(tag);
}

// Diplomatic statuses -----------------------------------------------------------------------

// A yes-or-no question to the status the handle finds.
template <bool (CDiplomacyStatus::*Question)() const>
bool Ask(const CScriptDiplomacyStatus& status)
{
	return (status.Require().*Question)();
}

// The values as copies: the status can change them after the call.
CFixedPoint GetValue(const CScriptDiplomacyStatus& status)
{
	return status.Require().GetValue();
}

CFixedPoint GetThreat(const CScriptDiplomacyStatus& status)
{
	return status.Require().GetThreat();
}

// The date of the last war between the two ("1.1.1" when they never fought): the truce
// counts from it, and a script may keep a longer peace of its own from it.
CKyvDate GetLastWarDate(const CScriptDiplomacyStatus& status)
{
	return status.Require().GetLastWarDate();
}

float GetFloatValue(const CScriptDiplomacyStatus& status)
{
	return status.Require().GetValue().Get();
}

CCountryTag GetTarget(const CScriptDiplomacyStatus& status)
{
	status.Require();
	return status.GetTarget();
}

luabind::object GetWar(lua_State* L, const CScriptDiplomacyStatus& status)
{
	if (status.Require().GetWar() == nullptr)
		return luabind::object();
	return luabind::object(L, CScriptWar(status.GetHolder(), status.GetTarget()));
}

luabind::object GetTradeRoutes(lua_State* L, const CScriptDiplomacyStatus& status)
{
	return IterateScriptList(L, status.Require().GetTradeRoutes(), &PushScriptReference<CTradeRoute>);
}

// Wars --------------------------------------------------------------------------------------

bool IsLimited(const CScriptWar& war)
{
	return war.Require().IsLimited();
}

// The sides as lists of their own: the war's change later does not reach them.
CCountryList GetAttackers(const CScriptWar& war)
{
	return CCountryList(war.Require().GetAttackers());
}

CCountryList GetDefenders(const CScriptWar& war)
{
	return CCountryList(war.Require().GetDefenders());
}

bool IsPartOfWar(const CScriptWar& war, const CCountryTag& tag)
{
	return war.Require().IsPartOfWar(tag);
}

CKyvDate GetStartDate(const CScriptWar& war)
{
	return war.Require().GetStartDate();
}

int GetCurrentRunningTimeInMonths(const CScriptWar& war)
{
	return war.Require().GetCurrentRunningTimeInMonths();
}

// The last hour the war saw action: its declaration, a combat between the sides ("1.1.1"
// before any).
CKyvDate GetLastActionDate(const CScriptWar& war)
{
	return war.Require().GetLastActionDate();
}
}  // namespace

void RegisterCountryListScriptClasses(lua_State* L)
{
	using luabind::class_;
	luabind::module(L)[class_<CCountryList, CList<CCountryTag>>("CCountryList").def("IsEnemy", &IsEnemyOfList)];
}

void RegisterRelationScriptClasses(lua_State* L)
{
	using luabind::class_;
	luabind::module(L)[(
		class_<CScriptDiplomacyStatus>("CDiplomacyStatus")
			.def("GetValue", &GetValue)
			.def("GetFloatValue", &GetFloatValue)
			.def("GetTarget", &GetTarget)
			.def("HasAlliance", &Ask<&CDiplomacyStatus::HasAlliance>)
			.def("IsGuaranting", &Ask<&CDiplomacyStatus::IsGuaranting>)
			.def("IsGuaranteed", &Ask<&CDiplomacyStatus::IsGuaranteed>)
			.def("HasNap", &Ask<&CDiplomacyStatus::HasNap>)
			.def("HasEmbargo", &Ask<&CDiplomacyStatus::HasEmbargo>)
			.def("IsBeingInfluenced", &Ask<&CDiplomacyStatus::IsBeingInfluenced>)
			.def("GetThreat", &GetThreat)
			.def("HasMilitaryAccess", &Ask<&CDiplomacyStatus::HasMilitaryAccess>)
			.def("IsFightingWarTogether", &Ask<&CDiplomacyStatus::IsFightingWarTogether>)
			.def("HasWar", &Ask<&CDiplomacyStatus::HasWar>)
			.def("GetWar", &GetWar)
			.def("HasTruce", &Ask<&CDiplomacyStatus::HasTruce>)
			.def("GetLastWarDate", &GetLastWarDate)
			.def("AllowDebts", &Ask<&CDiplomacyStatus::AllowDebts>)
			.def("HasFriendlyAgreement", &Ask<&CDiplomacyStatus::HasFriendlyAgreement>)
			.def("HasAnyAgreement", &Ask<&CDiplomacyStatus::HasAnyAgreement>)
			.def("HasHostileAgreement", &Ask<&CDiplomacyStatus::HasHostileAgreement>)
			.def("GetTradeRoutes", &GetTradeRoutes),
		class_<CScriptWar>("CWar")
			.def("IsLimited", &IsLimited)
			.def("GetAttackers", &GetAttackers)
			.def("GetDefenders", &GetDefenders)
			.def("IsPartOfWar", &IsPartOfWar)
			.def("GetStartDate", &GetStartDate)
			.def("GetCurrentRunningTimeInMonths", &GetCurrentRunningTimeInMonths)
			.def("GetLastActionDate", &GetLastActionDate))];
}
