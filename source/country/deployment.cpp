/*
 * Fills, saves and places the entries of a deployment queue. A save keyword picks the kind of
 * entry, whose ReadToken takes its own keyword and leaves the rest to CReferenceObject. Placing
 * runs through DeployById, which finds the entry by id, checks owner, queue and province, calls
 * Deploy, then unqueues and deletes the entry. A unit entry owns its unit until Deploy or
 * ReleaseUnit clears the pointer, while a building entry only points at a building type.
 */
#include "country/deployment.h"

#include "country/country.h"
#include "country/countryenvironment.h"
#include "defs/defines.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "files/token.h"
#include "files/writer.h"
#include "log/logstream.h"
#include "map/building.h"
#include "map/ownerarea.h"
#include "map/province.h"
#include "map/provincebuilding.h"
#include "map/unitbaseprovince.h"
#include "messages/message.h"
#include "messages/messagehandler.h"
#include "technology/subunitdefinitions.h"
#include "units/subunit.h"
#include "units/unit.h"
#include "units/unitaievents.h"
#include "units/unitenvironment.h"

#include <cstdlib>

namespace
{
// The null test keeps an entry without an owner from matching a local player tag that is null as
// well.
bool IsLocalPlayer(const CCountryTag& tag)
{
	return !tag.IsNull() && GetCountryEnvironment().GetLocalPlayerTag() == tag;
}

// Without a message handler the message is dropped, so deploying works the same with no one to
// tell. GoToLocation is handed over as the action that goes with the message.
void Post(const char* type, const CMessageTokens& values, const CCountryTag& actor, int province,
          const CCountryTag& target)
{
	CMessageHandler* handler = GetMessageHandler();
	if (handler == nullptr)
		return;
	handler->PostMessage(CMessage(handler->GetMessageType(CString(type)), values, actor, province, target), handler,
	                     &CMessageHandler::GoToLocation);
}

// The keywords a unit's block in a deployment is saved under.
const CSubUnit* FirstSubUnit(const CUnit& unit)
{
	return unit.GetSubUnitCount() > 0 ? unit.GetHeadData() : nullptr;
}

// These keywords mark the one block that CUnitDeployment reads itself; a unit kind left out here
// would go to the base class instead of becoming a unit.
bool IsUnitKeyword(CReader& reader, int key)
{
	for (const char* text : {"theatre", "armygroup", "army", "corps", "division", "navy", "air"})
		if (reader.IsKey(key, text))
			return true;
	return false;
}
}  // namespace

// Base --------------------------------------------------------------------------------------

void CDeployment::FinishRead()
{
	// Setting the id to its own value is done for the registration that comes with it, which lets
	// DeployById find a loaded entry. A null id is left unregistered.
	if (!GetId().IsNull())
		SetId(GetId());
}

// The caller owns the new entry, which is still empty: its unit or building comes from ReadToken
// or a setter.
CDeployment* CDeployment::Create(int keyword, const CCountryTag& owner)
{
	if (keyword == GetOrAddKeywordId("unit_deployment"))
		return new CUnitDeployment(owner);
	if (keyword == GetOrAddKeywordId("building_deployment"))
		return new CBuildingDeployment(owner);
	return nullptr;
}

bool CDeployment::DeployById(const CID& id, const CCountryTag& sender, int province)
{
	// The id may belong to another kind of object, for which the cast gives null, just as for an
	// id that is gone.
	auto* deployment = dynamic_cast<CDeployment*>(FindObjectById(id));
	if (deployment == nullptr || id.IsNull())
		return false;
	CCountry* owner = deployment->GetOwner().GetCountry();
	// The entry must belong to the sender and still be queued, so a command for another country's
	// entry or for one already taken out does nothing.
	if (owner == nullptr || deployment->GetOwner() != sender || !owner->GetDeploymentQueue().Contains(deployment))
		return false;
	CProvince* target = CProvince::FindById(province);
	if (target == nullptr || !deployment->CanDeployIn(*target))
		return false;
	// Deploy has to come before the delete, because it clears the unit pointer and the destructor
	// would otherwise destroy the unit just placed. Its early returns cannot happen here: the
	// owner was found above and CanDeployIn refuses an entry without a unit or building.
	deployment->Deploy(*target);
	owner->RemoveDeployment(deployment);
	delete deployment;
	return true;
}

// Units -------------------------------------------------------------------------------------

CUnitDeployment::~CUnitDeployment()
{
	delete m_pUnit;
}

int CUnitDeployment::GetType() const
{
	return GetOrAddKeywordId("unit_deployment");
}

void CUnitDeployment::Write(CWriter& writer) const
{
	CReferenceObject::Write(writer);
	// The unit goes under the keyword of its own kind, one of those IsUnitKeyword must know for
	// the entry to load again.
	if (m_pUnit != nullptr)
		writer.WriteKeyedObject(m_pUnit->GetKeyword(), *m_pUnit);
}

void CUnitDeployment::ReadToken(CReader& reader, int key)
{
	if (!IsUnitKeyword(reader, key))
	{
		CReferenceObject::ReadToken(reader, key);
		return;
	}
	CUnit* unit = CUnit::CreateForKeyword(key);
	// The owner is set before the block is read, so the unit already has its country while its
	// contents load.
	unit->SetOwner(GetOwner());
	reader.ReadObject(*unit);
	// SetUnit only overwrites the pointer, so a unit from an earlier block of the same entry is
	// deleted first; the last block wins.
	delete m_pUnit;
	SetUnit(unit);
}

// The unit held before is not deleted here. A caller that replaces one must delete or release it
// first.
void CUnitDeployment::SetUnit(CUnit* unit)
{
	m_pUnit = unit;
	if (unit != nullptr)
		unit->SetAwaitingDeployment(true);
}

// Clearing the pointer keeps the destructor from deleting the unit that the caller now owns. Null
// comes back when there was none.
CUnit* CUnitDeployment::ReleaseUnit()
{
	CUnit* unit = m_pUnit;
	m_pUnit = nullptr;
	if (unit != nullptr)
		unit->SetAwaitingDeployment(false);
	return unit;
}

CString CUnitDeployment::GetName() const
{
	if (m_pUnit == nullptr)
		return CString();
	if (m_pUnit->GetSubUnitCount() == 1)
		return FirstSubUnit(*m_pUnit)->GetName();
	return m_pUnit->GetName();
}

void CUnitDeployment::SetGraphicsOwner(CGraphicsOwner* graphics)
{
	// The screen draws the waiting unit too.
	if (m_pUnit != nullptr)
		m_pUnit->SetGraphicsOwner(graphics);
}

bool CUnitDeployment::CanDeployIn(const CProvince& province) const
{
	if (m_pUnit == nullptr)
		return false;
	if (m_pUnit->IsNavy() && !province.HasNavalBase())
		return false;
	if (m_pUnit->IsAir() && !province.HasAirBase())
		return false;
	// Areas are compared by pointer, so a capital without an area must be refused first; otherwise
	// it would match a province that has none either. A country without an acting capital can
	// place no units.
	const CCountry* owner = GetOwner().GetCountry();
	const CProvince* capital = owner != nullptr ? owner->GetActingCapitalLocation() : nullptr;
	return capital != nullptr && capital->GetOwnerArea() != nullptr && capital->GetOwnerArea() == province.GetOwnerArea();
}

void CUnitDeployment::Deploy(CProvince& province)
{
	CUnit* unit = m_pUnit;
	CCountry* owner = GetOwner().GetCountry();
	if (unit == nullptr || owner == nullptr)
		return;
	// 1. The owner takes the unit where it is placed.
	unit->SetAwaitingDeployment(false);
	owner->AddUnit(unit);
	unit->SetLocation(province.GetId());
	// 2. The local player hears of it.
	if (IsLocalPlayer(GetOwner()))
	{
		CMessageTokens values;
		values.push_back({CString("UNIT"), unit->GetName()});
		values.push_back({CString("LOCATION"), province.GetSelectableName()});
		Post("UNITDEPLOYED", values, GetOwner(), province.GetId(), CCountryTag());
	}
	// 3. Its base: a fleet the naval base, a carrier air group the last free carrier of
	// the owner's fleets there (else the air base), any other air group the air base.
	if (unit->IsNavy())
		unit->JoinBase(province.GetNavalBaseUnits());
	else if (unit->IsAir())
	{
		// Stays null when no carrier is free, and the group then goes to the air base. Free means
		// a carrier size above 0 and no unit on its deck. The first sub-unit alone decides whether
		// the group counts as a carrier group.
		CUnitBase* base = nullptr;
		const CSubUnit* first = FirstSubUnit(*unit);
		if (first != nullptr && first->GetDefinition().IsCag())
			for (CUnit* fleet : province.GetUnits())
			{
				if (fleet == nullptr || !fleet->IsNavy() || fleet->GetOwner() != GetOwner())
					continue;
				for (CSubUnit* ship : *fleet)
					if (auto* carrier = dynamic_cast<CShip*>(ship);
					    carrier != nullptr && carrier->GetDefinition().GetCarrierSize().GetRaw() > 0 &&
					    carrier->GetCarrierBase().GetUnits().IsEmpty())
						base = &carrier->GetCarrierBase();
			}
		unit->JoinBase(base != nullptr ? base : province.GetAirBaseUnits());
	}
	// 4. New units start unorganised.
	for (CSubUnit* subUnit : *unit)
		if (subUnit != nullptr)
			subUnit->SetOrganisation(CFixedPoint());
	// 5. Its figure on the map.
	unit->SetDirty();
	unit->SetLocation(province.GetId());
	// 6.
	if (owner->IsAutoAssigningLeaders())
		unit->AutoAssignLeader();
	// 7. A regular unit raised in peace alarms the others.
	const CSubUnit* first = FirstSubUnit(*unit);
	// Reserves, units raised during a war and empty units cause no threat.
	if (first != nullptr && !first->IsReserve() && !owner->IsAtWar())
		owner->SpreadThreat(
		    CDefines::GetInstance()->GetDiplomacyValue(CDefines::REGULAR_CONSTRUCTION_THREAT_IMPACT), CFixedPoint(1),
		    owner->GetActingCapitalLocation());
	// 8. It arrives in the province.
	GetUnitEnvironment().UnitArrived(*unit, province);
	// 9. The computer player's agents learn of it.
	RaiseAIUnitCreated(*unit);
	// 10. The unit is the owner's now.
	m_pUnit = nullptr;
}

// Buildings ---------------------------------------------------------------------------------

int CBuildingDeployment::GetType() const
{
	return GetOrAddKeywordId("building_deployment");
}

void CBuildingDeployment::Write(CWriter& writer) const
{
	CReferenceObject::Write(writer);
	if (m_pBuilding != nullptr)
		writer.WriteInt(GetOrAddKeywordId("building"), m_pBuilding->GetIndex());
}

void CBuildingDeployment::ReadToken(CReader& reader, int key)
{
	if (!reader.IsKey(key, "building"))
	{
		CReferenceObject::ReadToken(reader, key);
		return;
	}
	int index = 0;
	if (!reader.ReadInt(index))
		return;
	// Index 0 and below are never looked up. A bad index is logged and leaves the building as it
	// was, so the entry loads but cannot be placed if it had none.
	const CBuilding* building = index > 0 ? CBuildingDataBase::GetInstance().GetBuildingAt(index) : nullptr;
	if (building != nullptr && building->IsValid())
		m_pBuilding = building;
	else
		LOG_STREAM(LOG_ERROR) << "Error: building '" << index << "' names nothing; dropped" << reader.GetLocation()
		                      << "\n";
}

CString CBuildingDeployment::GetName() const
{
	return m_pBuilding != nullptr ? m_pBuilding->GetName() : CString();
}

bool CBuildingDeployment::CanDeployIn(const CProvince& province) const
{
	if (m_pBuilding == nullptr)
		return false;
	if (m_pBuilding->RequiresPort() && !province.HasPort())
		return false;
	const CCountry* owner = GetOwner().GetCountry();
	if (owner == nullptr || !owner->IsBuildingAllowed(*m_pBuilding, province))
		return false;
	// The controller counts here, not the province's owner: a country may build in land it
	// occupies but not in its own land under occupation.
	if (province.GetController() != GetOwner())
		return false;
	const CBuildingDataBase& buildings = CBuildingDataBase::GetInstance();
	// Only the two kinds of base are held to one placement; other buildings can be placed again to
	// gain another level.
	if (m_pBuilding == buildings.GetNavalBase() && province.HasNavalBase())
		return false;
	if (m_pBuilding == buildings.GetAirBase() && province.HasAirBase())
		return false;
	return true;
}

void CBuildingDeployment::Deploy(CProvince& province)
{
	if (m_pBuilding == nullptr)
		return;
	// Taken before the level changes, so that the same test afterwards shows whether this
	// placement made the province a working port. Only that change makes the area recalculate its
	// bases.
	const bool wasPort = !province.GetOwner().IsNull() && province.HasPort() && province.GetNavalBaseLevel() > 0;
	const CProvinceBuilding* entry = province.GetBuilding(*m_pBuilding);
	// Counts from the building's maximum, not its current level, so damage does not eat the new
	// level: a maximum of 3 becomes 4 even if the building is damaged, and a province without the
	// building gets 1.
	const CFixedPoint level = (entry != nullptr ? entry->GetMax() : CFixedPoint()) + CFixedPoint(1);
	province.SetBuildingLevel(*m_pBuilding, level, true);
	const bool isPort = !province.GetOwner().IsNull() && province.HasPort() && province.GetNavalBaseLevel() > 0;
	if (!wasPort && isPort)
		if (COwnerArea* area = province.GetOwnerArea())
			area->RecalcBases();
	// The news goes to the province's controller, who is the deploying country by CanDeployIn; the
	// province's owner is named as the target.
	if (IsLocalPlayer(province.GetController()))
	{
		CMessageTokens values;
		values.push_back({CString("NAME"), m_pBuilding->GetName()});
		values.push_back({CString("PROV"), province.GetSelectableName()});
		Post("BUILDING_DONE", values, province.GetController(), province.GetId(), province.GetOwner());
	}
}
