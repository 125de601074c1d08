// The country's operations on single sub-units and on its forces as a whole: moving a
// sub-unit to another unit, checking a division template, the pride of the fleet, the
// current model of a type, counts of its forces, naval superiority, whether a landing
// may succeed, the manpower its units still need, the screen controller and the request
// for a new leader.

#include "country/country.h"

#include "country/countryhooks.h"
#include "defs/defines.h"
#include "defs/definevalues.h"
#include "defs/modifierdefinition.h"
#include "country/deployment.h"
#include "map/ownerarea.h"
#include "map/province.h"
#include "net/session.h"
#include "technology/subunitdefinitions.h"
#include "technology/technologydatabase.h"
#include "technology/technologystatus.h"
#include "units/subunit.h"
#include "units/unit.h"
#include "units/unitbase.h"
#include "units/unitenvironment.h"
#include "units/unitlist.h"

#include <algorithm>
#include <memory>

namespace
{
using DefineValues::MilitaryDefine;
// Command levels below this are headquarters (theatre, army group, army, corps).
constexpr int DIVISION_COMMAND_LEVEL = 4;

// (max_strength - strength) / max_strength of the sub-unit's own definition; -0.001 for
// a definition without strength.
CFixedPoint MissingShare(const CSubUnit& subUnit)
{
	const CFixedPoint maximum = subUnit.GetDefinition().GetMaxStrength();
	return (maximum - subUnit.GetStrength()) / maximum;
}

bool KindFits(const CSubUnit& subUnit, const CUnit& target)
{
	if (subUnit.IsRegiment())
		return target.IsArmy();
	if (subUnit.IsWing())
		return target.IsAir();
	if (subUnit.IsShip())
		return target.IsNavy();
	return false;
}

// Land sub-units of a landing's three sides.
struct SInvasionForces
{
	int defenders = 0;
	int others = 0;
	int own = 0;
};

// Sorts the armies of one province into the sides of a landing against the area's
// controller; rebels count only inside the area itself.
void CountInvasionForces(const CProvince& province, const CCountryTag& self, const CCountryTag& controller,
                         bool countRebels, SInvasionForces& forces)
{
	const CCountry* defender = controller.GetCountry();
	for (const CUnit* unit : province.GetUnits())
	{
		if (!unit->IsArmy())
			continue;
		const CCountryTag& owner = unit->GetOwner();
		const int count = unit->GetSubUnitCount();
		if (owner.GetIndex() == self.GetIndex())
			forces.own += count;
		else if (owner.IsRebel())
		{
			// No rebel faction sides with a country yet: rebels defend.
			if (countRebels)
				forces.defenders += count;
		}
		else if (owner.GetIndex() == controller.GetIndex())
			forces.defenders += count;
		else if (const CCountry* country = owner.GetCountry())
		{
			if (defender != nullptr && defender->CalculateIsAllied(owner) && country->IsEnemy(self))
				forces.defenders += count;
			else if (country->IsEnemy(controller))
				forces.others += count;
		}
	}
}
}  // namespace

void CCountry::SetIdler(CKyvIdler* idler)
{
	m_Identity.SetIdler(idler);
	// Only a screen that draws the map owns the units' graphics.
	CGraphicsOwner* graphics = GetUnitEnvironment().GetScreenGraphics(idler);
	for (CUnit* unit : m_Military.GetUnits())
		unit->SetGraphicsOwner(graphics);
	for (CDeployment* entry : m_Military.GetDeploymentQueue())
	{
		entry->SetIdler(idler);
		entry->SetGraphicsOwner(graphics);
	}
}

bool CCountry::CanTransferSubUnit(const CSubUnit& subUnit, const CUnit& target, bool sameProvince) const
{
	if (target.IsInCombat())
		return false;
	const CSubUnitDefinition& type = subUnit.GetDefinition();
	if (!type.IsBuildable() || !KindFits(subUnit, target))
		return false;
	if (target.IsCarrierAirGroup() && !type.IsCag())
		return false;
	if (type.IsCag())
		if (const CUnitBase* base = target.GetUnitBase(); base != nullptr && base->IsCarrier())
		{
			// The carrier's deck holds carrier_size / 1000 planes in all.
			const auto& carrier = static_cast<const CUnitBaseCarrier&>(*base);
			int planes = target.GetSubUnitCount();
			for (const CUnit* based : base->GetUnits())
				if (based->IsAir())
					planes += based->GetSubUnitCount();
			if (planes >= carrier.GetShip().GetDefinition().GetCarrierSize().GetRaw() / 1000)
				return false;
		}
	if (const CUnit* from = subUnit.GetUnit())
	{
		if (from->GetCommandLevel() < DIVISION_COMMAND_LEVEL && !from->HasNoSubUnits() && from->GetHeadData() == &subUnit)
			return false;
		if (target.GetSubUnitCount() > 0 && from->IsCarrierAirGroup() != target.IsCarrierAirGroup())
			return false;
		if (!from->GetExpeditionaryOwner().IsNull() || !target.GetExpeditionaryOwner().IsNull())
			return false;
		if (from->IsInCombat())
			return false;
		if (sameProvince && from->GetLocation() != target.GetLocation())
			return false;
	}
	return !target.IsArmy() || target.GetSubUnitCount() < GetMaxBrigadesPerDivision();
}

bool CCountry::IsValidDivisionTemplate(const std::vector<const CSubUnitDefinition*>& types) const
{
	const int count = static_cast<int>(types.size());
	if (count < 2 || count > GetMaxBrigadesPerDivision())
		return false;
	for (const CSubUnitDefinition* type : types)
		if (type == nullptr || !type->IsBuildable() || !m_Technology.GetStatus().IsUnitAvailable(type->GetIndex(), type->IsInactive()))
			return false;
	return true;
}

CSubUnit* CCountry::GetPrideShip() const
{
	for (const CUnit* unit : m_Military.GetUnits())
		if (unit->IsNavy())
			for (CSubUnit* ship : *unit)
				if (ship->IsPride())
					return ship;
	return nullptr;
}

CFixedPoint CCountry::GetPrideRedesignationDissent(const CSubUnit* oldShip, const CSubUnit* newShip)
{
	if (oldShip == nullptr || newShip == nullptr)
		return CFixedPoint();
	int64_t raw = MilitaryDefine(CDefines::PRIDE_BASE_REDESIGNATION_DISSENT).GetRaw();
	// A ship with more upgrades makes a better pride and costs less dissent.
	const int64_t better = newShip->GetLevelSum() - oldShip->GetLevelSum();
	if (better > 0)
		raw = raw * 1000 / (better * 1000 + 1000);
	if (oldShip->GetDefinition().GetHull() < newShip->GetDefinition().GetHull())
		raw = raw * 1000 / 2000;
	return CFixedPoint::FromRaw(static_cast<int32_t>(raw));
}

void CCountry::BuildCurrentModel(const CSubUnitDefinition& type, CSubUnitDefinition& output) const
{
	const std::unique_ptr<CSubUnit> model = CSubUnit::CreateFor(type);
	model->SetDefinition(type);
	for (CSubUnit::SComponent& component : model->GetComponents())
		if (component.m_pTechnology != nullptr)
			component.m_Level = m_Technology.GetStatus().GetLevel(component.m_pTechnology->GetIndex());
	model->UpdateDefinition(true);
	output.CopyFrom(model->GetDefinition());
}

int CCountry::CountRegimentsInclQueued() const
{
	int count = 0;
	for (const CUnit* unit : m_Military.GetUnits())
		if (unit->IsArmy())
			count += unit->GetSubUnitCount();
	return count;
}

int CCountry::CountWarShipsInclQueued() const
{
	int count = 0;
	for (const CUnit* unit : m_Military.GetUnits())
		if (unit->IsNavy())
			count += unit->GetWarshipCount();
	return count;
}

int CCountry::CountTransportsInclQueued() const
{
	int count = 0;
	for (const CUnit* unit : m_Military.GetUnits())
		if (unit->IsNavy())
			count += unit->GetTransportShipCount();
	return count;
}

bool CCountry::HasNavalSuperiority() const
{
	if (m_Standing.GetAtWarWith().IsEmpty())
		return true;
	int enemyShips = 0;
	for (const CCountryTag& enemy : m_Standing.GetAtWarWith())
		if (const CCountry* country = enemy.GetCountry())
			for (const CUnit* unit : country->m_Military.GetUnits())
				if (unit->IsNavy())
					enemyShips += unit->GetWarshipCount();
	if (enemyShips < 3)
		return true;
	int ownShips = 0;
	for (const CUnit* unit : m_Military.GetUnits())
		if (unit->IsNavy())
			ownShips += unit->GetWarshipCount();
	return ownShips != 0 && static_cast<double>(enemyShips) / ownShips < 0.9;
}

bool CCountry::CanInvadeArea(const COwnerArea* area, int ownForce) const
{
	if (area == nullptr || area->GetProvinceCount() == 0 || area->LacksNavalBase())
		return false;
	const CCountryTag controller = area->GetControllerTag();
	if (controller.GetIndex() == GetTag().GetIndex())
		return true;

	SInvasionForces forces;
	for (const CProvince* province : area->GetProvinces())
		CountInvasionForces(*province, GetTag(), controller, true, forces);
	for (const SAreaNeighbour* neighbour : area->GetNeighbours())
		if (neighbour->area != nullptr && !neighbour->area->GetControllerTag().IsNull())
			for (const CProvince* province : neighbour->area->GetProvinces())
				CountInvasionForces(*province, GetTag(), controller, false, forces);

	if (ownForce < 0)
	{
		ownForce = -forces.own;
		for (const CUnit* unit : m_Military.GetUnits())
			if (unit->IsArmy())
				ownForce += unit->GetSubUnitCount();
	}
	const int attackers = ownForce + forces.own + forces.others;
	if (attackers == 0)
		return false;
	const CFixedPoint limit = CFixedPoint::FromRaw(controller.IsRebel() ? 1100 : 750);
	if (!(CFixedPoint(forces.defenders) / CFixedPoint(attackers) < limit))
		return false;
	int capability = 0;
	for (const CUnit* unit : m_Military.GetUnits())
		capability += unit->GetWholeTransportCapability();
	const int needed = (forces.defenders - forces.own - forces.others) / std::min(area->GetProvinceCount(), 4);
	return capability >= needed;
}

CFixedPoint CCountry::GetUnitManpowerNeeds() const
{
	CFixedPoint need;
	const CFixedPoint quarter = CFixedPoint::FromRaw(250);
	for (const CUnit* unit : m_Military.GetUnits())
		if (unit->CanReinforce())
			for (const CSubUnit* subUnit : *unit)
				need += subUnit->GetDefinition().GetBuildCostManpower() * (MissingShare(*subUnit) + quarter);
	return need;
}

CFixedPoint CCountry::GetReserveReinforcementNeed() const
{
	CFixedPoint need;
	for (const CUnit* unit : m_Military.GetUnits())
		for (const CSubUnit* subUnit : *unit)
			if (subUnit->IsReserve())
				need += subUnit->GetDefinition().GetBuildCostManpower() * MissingShare(*subUnit);
	return need;
}

void CCountry::PostCreateLeaderCommand(int type)
{
	// The session runs it on every machine; without a screen or session there is none to
	// post to, and the leader is not made.
	CSession* session = GetUnitEnvironment().GetScreenSession(m_Identity.GetIdler());
	if (session != nullptr)
		GetCountryCommandHooks().PostCreateLeader(*session, GetTag(), type);
}
