/*
 * Two country commands are handled here: one makes an empty army, navy or air unit under an id the
 * command brings, the other takes an entry out of the country's deployment queue and places it.
 * Write and ReadToken carry them as keyed values, and the keys of both come from one shared set.
 * They hold ids and province numbers rather than pointers, so IsValid and Execute look the objects
 * up anew. Execute repeats the lookups it depends on and returns without a change when one fails.
 */
#include "commands/deploycommands.h"
#include "commands/commandscreenhooks.h"


#include "country/country.h"
#include "country/deployment.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"
#include "gamestate/currentgamestate.h"
#include "map/province.h"
#include "net/session.h"
#include "technology/subunitdefinitions.h"
#include "units/unit.h"
#include "units/unitaievents.h"
#include "units/unitbase.h"

namespace
{
// Both commands share these ids, so that writing and reading compare plain numbers instead of
// searching for the words each time.
struct SKeys
{
	int m_Province = GetOrAddKeywordId("province");
	int m_Base = GetOrAddKeywordId("base");
	int m_Id = GetOrAddKeywordId("id");
	int m_Type = GetOrAddKeywordId("type");
	int m_ClientOnly = GetOrAddKeywordId("client_only");
	int m_Target = GetOrAddKeywordId("target");
	int m_Location = GetOrAddKeywordId("location");
	int m_Yes = GetOrAddKeywordId("yes");
};

const SKeys& Keys()
{
	// Built on the first call and not at program start, so the keyword table is not touched before
	// a command is first written or read.
	static const SKeys keys;
	return keys;
}

// Whether this machine plays in a networked game (as host or client).
bool IsNetworkedSession()
{
	return GetCommandScreenHooks().IsMultiplayer();
}
}  // namespace

// Create ----------------------------------------------------------------------------------------

CCreateUnitCommand::CCreateUnitCommand() : TCommand(CCountryTag())
{
}

CCreateUnitCommand::CCreateUnitCommand(const CCountryTag& country, const CID& id, int province, int type,
                                       bool clientOnly, int base)
	: TCommand(country), m_Province(province), m_Base(base), m_Id(id), m_Type(type),
	  m_ClientOnly(clientOnly)
{
}

void CCreateUnitCommand::Write(CWriter& writer) const
{
	const SKeys& keys = Keys();
	CCountryCommand::Write(writer);
	writer.WriteInt(keys.m_Province, m_Province);
	writer.WriteId(keys.m_Id, m_Id);
	writer.WriteInt(keys.m_Type, m_Type);
	// Written only when set; without the key the reading side keeps the member's default, false.
	if (m_ClientOnly)
		writer.WriteBool(keys.m_ClientOnly, true);
	writer.WriteInt(keys.m_Base, m_Base);
}

void CCreateUnitCommand::ReadToken(CReader& reader, int key)
{
	const SKeys& keys = Keys();
	if (key == keys.m_Province)
		reader.ReadInt(m_Province);
	else if (key == keys.m_Base)
		reader.ReadInt(m_Base);
	else if (key == keys.m_Id)
		reader.ReadId(m_Id);
	else if (key == keys.m_Type)
		reader.ReadInt(m_Type);
	else if (key == keys.m_ClientOnly)
	{
		bool clientOnly = false;
		reader.ReadBool(clientOnly);
		m_ClientOnly = clientOnly;
	}
	else
		CCountryCommand::ReadToken(reader, key);
}

bool CCreateUnitCommand::IsValid() const
{
	// The number is tested for range before it is looked up, and a number in range must still lead
	// to a province. Province 0 is refused along with the negative ones.
	if (m_Type < ARMY || m_Type > AIR || m_Province <= 0 || !IsProvinceIdInRange(m_Province) ||
	    CProvince::FindById(m_Province) == nullptr)
		return false;
	// Any negative base means none, so only 0 and above are tested. Whether the province has a
	// base of the right kind is not asked here: Execute then leaves the unit without one.
	if (m_Base >= 0 && !IsProvinceIdInRange(m_Base))
		return false;
	// A second unit under a taken id would shadow the first in every lookup.
	if (m_Id.IsNull() || FindObjectById(m_Id) != nullptr)
		return false;
	return IsCountryValid();
}

void CCreateUnitCommand::Execute()
{
	// Tested here and not in IsValid, so a client-only command is still valid in a networked game
	// and merely has no effect.
	if (m_ClientOnly && IsNetworkedSession())
		return;
	CCountry* country = GetCountry();
	CProvince* province = m_Province > 0 && IsProvinceIdInRange(m_Province) ? CProvince::FindById(m_Province) : nullptr;
	if (country == nullptr || province == nullptr || m_Type < ARMY || m_Type > AIR)
		return;
	CUnit* unit = nullptr;
	// The sub-unit whose definition goes to the name generator: infantry brigade for an army,
	// destroyer for a navy, interceptor for an air unit.
	CSubUnitDataBase::EWellKnown naming = CSubUnitDataBase::INFANTRY_BRIGADE;
	if (m_Type == ARMY)
		unit = new CArmy();
	else if (m_Type == NAVY)
	{
		unit = new CNavy();
		naming = CSubUnitDataBase::DESTROYER;
	}
	else
	{
		unit = new CAir();
		naming = CSubUnitDataBase::INTERCEPTOR;
	}
	// Worked out once because the unit and the name generator must get the same level. A type of
	// 1, for example, gives LEVEL_NAVY to both.
	const int level = m_Type == ARMY ? CUnit::LEVEL_DIVISION : (m_Type == NAVY ? CUnit::LEVEL_NAVY : CUnit::LEVEL_AIR);
	unit->SetCommandLevel(level);
	unit->SetId(m_Id);
	unit->SetOwner(m_Country);
	unit->SetName(country->GenerateUnitName(GetSubUnitDataBase().GetWellKnown(naming), level, province));
	// By now the unit has its level, id, owner and name, so whoever meets it in the country's list
	// can identify it; the location follows.
	country->AddUnit(unit);
	unit->SetLocation(province);
	unit->SetDirty();
	// An army ignores the base.
	if (m_Base >= 0 && m_Type != ARMY)
		if (CProvince* baseProvince = CProvince::FindById(m_Base))
		{
			// The casts give both branches the one type CUnitBase*. A null result is no error: the
			// unit stays in its province without a base.
			CUnitBase* base = m_Type == NAVY ? static_cast<CUnitBase*>(baseProvince->GetNavalBaseUnits())
			                                 : static_cast<CUnitBase*>(baseProvince->GetAirBaseUnits());
			if (base != nullptr)
				unit->JoinBase(base);
		}
	// The computer players hear of the new unit.
	NotifyAIOfNewUnit(*unit);
}

// Deploy ----------------------------------------------------------------------------------------

CDeployUnitCommand::CDeployUnitCommand() : TCommand(CCountryTag())
{
}

CDeployUnitCommand::CDeployUnitCommand(const CCountryTag& country, const CID& deployment, const CID& target,
                                       int location)
	: TCommand(country), m_Deployment(deployment), m_Target(target), m_Location(location)
{
}

void CDeployUnitCommand::Write(CWriter& writer) const
{
	const SKeys& keys = Keys();
	CCountryCommand::Write(writer);
	writer.WriteId(keys.m_Id, m_Deployment);
	writer.WriteId(keys.m_Target, m_Target);
	writer.WriteInt(keys.m_Location, m_Location);
}

void CDeployUnitCommand::ReadToken(CReader& reader, int key)
{
	const SKeys& keys = Keys();
	if (key == keys.m_Id)
		reader.ReadId(m_Deployment);
	else if (key == keys.m_Target)
		reader.ReadId(m_Target);
	else if (key == keys.m_Location)
		reader.ReadInt(m_Location);
	else
		CCountryCommand::ReadToken(reader, key);
}

// Gives the entry only while it can still be deployed: the id must lead to a deployment, the
// country must own it, and it must be in the country's queue at this moment. An object that exists
// but has left the queue gives null.
CDeployment* CDeployUnitCommand::FindDeployment() const
{
	if (m_Deployment.IsNull())
		return nullptr;
	auto* deployment = dynamic_cast<CDeployment*>(FindObjectById(m_Deployment));
	CCountry* country = GetCountry();
	if (deployment == nullptr || country == nullptr || !(deployment->GetOwner() == m_Country))
		return nullptr;
	return country->GetDeploymentQueue().Contains(deployment) ? deployment : nullptr;
}

// Null has two meanings: no target was named, or the named id leads to no unit. Callers treat both
// as a placement in the location, so with location 7 a target that is gone sends the entry to
// province 7.
CUnit* CDeployUnitCommand::FindTarget() const
{
	return m_Target.IsNull() ? nullptr : dynamic_cast<CUnit*>(FindObjectById(m_Target));
}

bool CDeployUnitCommand::IsValid() const
{
	// The location must be in range even with a target, although Execute then does not use it.
	if (FindDeployment() == nullptr || !IsProvinceIdInRange(m_Location))
		return false;
	const CUnit* target = FindTarget();
	// Province 0 stands for no province: nothing is placed there.
	if (target == nullptr && m_Location == 0)
		return false;
	if (target != nullptr && !(target->GetOwner() == m_Country))
		return false;
	return IsCountryValid();
}

void CDeployUnitCommand::Execute()
{
	CDeployment* deployment = FindDeployment();
	CCountry* country = GetCountry();
	if (deployment == nullptr || country == nullptr)
		return;
	CUnit* target = FindTarget();
	if (target == nullptr)
	{
		if (IsProvinceIdInRange(m_Location))
			CDeployment::DeployById(m_Deployment, m_Country, m_Location);
		return;
	}
	// The owner is compared again, so that Execute does not rest on an earlier IsValid.
	if (!(target->GetOwner() == m_Country))
		return;
	// A building waits for a placement in a province.
	if (deployment->GetType() == GetOrAddKeywordId("unit_deployment"))
		country->DeployFromQueue(deployment, target, false);
}

void RegisterDeployCommandPrototypes()
{
	RegisterCommandPrototype(new CCreateUnitCommand());
	RegisterCommandPrototype(new CDeployUnitCommand());
}
