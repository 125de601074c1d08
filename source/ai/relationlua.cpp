// The scripts' view of relations between countries: the tag lists that know their
// enemies (CCountryList), the diplomatic status one country holds toward another and the
// war between two countries. Statuses live as long as the loaded game and cross as
// references; a war ends at any update, so a script holds a handle that finds it again
// as the war between the same two countries (ai/provincelua.h): nil from GetWar when
// there is none, and a Lua error from a method of a war that has ended meanwhile.

#include "ai/luaiterate.h"
#include "ai/luavaluetypes.h"
#include "ai/provincelua.h"
#include "country/country.h"
#include "country/countrytaglist.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/war.h"
#include "economy/traderoute.h"
#include "text/kyvdate.h"

#include <lua.hpp>
#include <luabind/luabind.hpp>

#include <string>
#include <vector>

CWar* CScriptWar::Get() const
{
	if (m_Holder.GetIndex() <= 0 || m_Target.GetIndex() <= 0)
		return nullptr;
	const CCountry* holder = m_Holder.GetCountry();
	const CDiplomacyStatus* status = holder != nullptr ? holder->GetRelation(m_Target.GetIndex()) : nullptr;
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

// A status's threat, as a copy (the status can change it after the call).
CFixedPoint GetThreat(const CDiplomacyStatus& status)
{
	return status.GetThreat();
}

float GetFloatValue(const CDiplomacyStatus& status)
{
	return status.GetValue().Get();
}

CCountryTag GetTarget(const CDiplomacyStatus& status)
{
	return status.GetTarget();
}

// The country holding the status: the participant of its war whose status toward the
// target it is.
CCountryTag FindHolder(const CDiplomacyStatus& status, const CWar& war)
{
	const int target = status.GetTarget().GetIndex();
	for (const std::vector<CCountryTag>* side : {&war.GetAttackers(), &war.GetDefenders()})
		for (const CCountryTag& tag : *side)
		{
			const CCountry* country = tag.GetIndex() > 0 ? tag.GetCountry() : nullptr;
			if (country != nullptr && country->GetRelation(target) == &status)
				return tag;
		}
	return CCountryTag();
}

luabind::object GetWar(lua_State* L, const CDiplomacyStatus& status)
{
	const CWar* war = status.GetWar();
	if (war == nullptr)
		return luabind::object();
	const CCountryTag holder = FindHolder(status, *war);
	if (holder.GetIndex() <= 0)
		return luabind::object();
	return luabind::object(L, CScriptWar(holder, status.GetTarget()));
}

luabind::object GetTradeRoutes(lua_State* L, const CDiplomacyStatus& status)
{
	return IterateScriptList(L, status.GetTradeRoutes(), &PushScriptReference<CTradeRoute>);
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
		class_<CDiplomacyStatus>("CDiplomacyStatus")
			.def("GetValue", &CDiplomacyStatus::GetValue)
			.def("GetFloatValue", &GetFloatValue)
			.def("GetTarget", &GetTarget)
			.def("HasAlliance", &CDiplomacyStatus::HasAlliance)
			.def("IsGuaranting", &CDiplomacyStatus::IsGuaranting)
			.def("IsGuaranteed", &CDiplomacyStatus::IsGuaranteed)
			.def("HasNap", &CDiplomacyStatus::HasNap)
			.def("HasEmbargo", &CDiplomacyStatus::HasEmbargo)
			.def("IsBeingInfluenced", &CDiplomacyStatus::IsBeingInfluenced)
			.def("GetThreat", &GetThreat)
			.def("HasMilitaryAccess", &CDiplomacyStatus::HasMilitaryAccess)
			.def("IsFightingWarTogether", &CDiplomacyStatus::IsFightingWarTogether)
			.def("HasWar", &CDiplomacyStatus::HasWar)
			.def("GetWar", &GetWar)
			.def("HasTruce", &CDiplomacyStatus::HasTruce)
			.def("AllowDebts", &CDiplomacyStatus::AllowDebts)
			.def("HasFriendlyAgreement", &CDiplomacyStatus::HasFriendlyAgreement)
			.def("HasAnyAgreement", &CDiplomacyStatus::HasAnyAgreement)
			.def("HasHostileAgreement", &CDiplomacyStatus::HasHostileAgreement)
			.def("GetTradeRoutes", &GetTradeRoutes),
		class_<CScriptWar>("CWar")
			.def("IsLimited", &IsLimited)
			.def("GetAttackers", &GetAttackers)
			.def("GetDefenders", &GetDefenders)
			.def("IsPartOfWar", &IsPartOfWar)
			.def("GetStartDate", &GetStartDate)
			.def("GetCurrentRunningTimeInMonths", &GetCurrentRunningTimeInMonths))];
}
