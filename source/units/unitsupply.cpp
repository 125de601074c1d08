// Supply and fuel of a unit: the daily needs, the daily draw from the province network
// or the national pool, the stock a unit carries into a province it enters, the combats
// it belongs to, and the two tests that decide whether it may step into a province now
// and whether it may be ordered there.
//
// Every value is fixed point (value x 1000); products and quotients are CFixedPoint's,
// truncated toward zero; a quotient by 0 is raw -1.

#include "core/fixedvalues.h"
#include "defs/defines.h"
#include "defs/definevalues.h"
#include "defs/modifierdefinition.h"
#include "defs/goodspool.h"
#include "files/keywords.h"
#include "map/provinceland.h"
#include "units/unitenvironment.h"
#include "map/pathfind.h"
#include "map/port.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "map/weather.h"
#include "technology/subunitdefinitions.h"
#include "units/subunit.h"
#include "units/subunitlinks.h"
#include "units/traits.h"
#include "units/unit.h"
#include "units/unitbase.h"
#include "units/unitvaluesdetail.h"
#include "units/order.h"

#include <cstring>

namespace
{
using DefineValues::MilitaryDefine;
using FixedValues::ZERO;
using FixedValues::ONE;
const CFixedPoint HUNDREDTH = CFixedPoint::FromRaw(10);
const CFixedPoint ARMY_GROUP_SKILL_SAVING = CFixedPoint::FromRaw(50);

// The arcade setting of the game: supplies and fuel come straight from the national pool.
bool IsSimplifiedSupply()
{
	return GetUnitEnvironment().IsArcade();
}

int StrategicRedeploymentKeyword()
{
	static const int keyword = GetKeywordId(CString("strategic_redeployment"));
	return keyword;
}

int RebaseKeyword()
{
	static const int keyword = GetKeywordId(CString("rebase"));
	return keyword;
}
}  // namespace

// Needs ---------------------------------------------------------------------------------

bool CUnit::IsOrderOfType(int keyword) const
{
	return m_HasRealOrder && m_pOrder->GetOrderType() == keyword;
}

bool CUnit::IsOrderOfType(const char* keyword) const
{
	// The lexers' lookup allocates nothing; a text that is no keyword names no order.
	if (!m_HasRealOrder || keyword == nullptr)
		return false;
	const int id = LookupKeyword(keyword, std::strlen(keyword));
	return id != 0 && m_pOrder->GetOrderType() == id;
}

CFixedPoint CUnit::GetConsumptionFactor() const
{
	CFixedPoint factor = ONE;
	if (const CCountry* owner = GetOwner().GetCountry())
		factor += GetUnitEnvironment().GetGlobalModifier(*owner).GetValue(MODIFIER_SUPPLY_CONSUMPTION);
	const CUnit* armyGroup = this;
	while (armyGroup != nullptr && armyGroup->GetCommandLevel() != LEVEL_ARMYGROUP)
		armyGroup = armyGroup->GetParent();
	if (armyGroup != nullptr && m_pLocation != nullptr)
	{
		const CLeader* leader = armyGroup->GetLeader();
		const int skill = leader != nullptr && leader->IsValid() ? leader->GetSkill() : 0;
		// Without skill the saving is nothing whatever the link: the walk up the chain
		// of command for it is spared (most army groups have no leader).
		if (skill != 0)
			factor -= CFixedPoint(skill) * ARMY_GROUP_SKILL_SAVING * GetUnitHQLinkFactor(*this, LEVEL_ARMYGROUP);
	}
	factor += GetLeaderModifier(TRAIT_SUPPLY_CONSUMPTION);
	return factor < ZERO ? ZERO : factor;
}

namespace
{
// The supplies and the fuel the unit's sub-units use a day at the consumption factor, both
// worked out in one walk over the sub-units (the daily draw needs both every day).
void SumConsumption(const CUnit& unit, const CFixedPoint& factor, CFixedPoint& supplies, CFixedPoint& fuel)
{
	supplies = ZERO;
	fuel = ZERO;
	if (unit.HasNoSubUnits())
		return;
	const bool byStrength = !unit.IsNavy();
	const bool redeploying = unit.IsArmy() && unit.IsOrderOfType(StrategicRedeploymentKeyword());
	for (const CSubUnit* subUnit : unit)
	{
		if (subUnit == nullptr)
			continue;
		const CSubUnitDefinition& type = subUnit->GetDefinition();
		const CFixedPoint scale = factor + HUNDREDTH * CFixedPoint(subUnit->GetLevelSum());
		CFixedPoint term = type.GetSupplyConsumption() * scale;
		if (byStrength)
			term = term * (subUnit->GetStrength() / type.GetMaxStrength());
		supplies += term;
		fuel += type.GetFuelConsumption() * scale;
	}
	// Strategic redeployment moves an army by rail: less supplies, no fuel.
	if (redeploying)
	{
		supplies = supplies * MilitaryDefine(CDefines::STRAT_REDEP_SUPPLY_MOD);
		fuel = ZERO;
	}
}
}  // namespace

CFixedPoint CUnit::GetSupplyConsumption(bool plain) const
{
	CFixedPoint supplies;
	CFixedPoint fuel;
	GetConsumption(supplies, fuel, plain);
	return supplies;
}

void CUnit::GetConsumption(CFixedPoint& supplies, CFixedPoint& fuel, bool plain) const
{
	SumConsumption(*this, plain || HasNoSubUnits() ? ONE : GetConsumptionFactor(), supplies, fuel);
}

CFixedPoint CUnit::GetFuelConsumption(bool plain) const
{
	CFixedPoint supplies;
	CFixedPoint fuel;
	GetConsumption(supplies, fuel, plain);
	return fuel;
}

// The daily draw ----------------------------------------------------------------------------

bool CUnit::IsFleetAwayFromBase() const
{
	if (!IsNavy())
		return false;
	return m_pBase == nullptr || m_pBase->GetProvince() != m_pLocation;
}

CProvince* CUnit::GetSupplyingProvince() const
{
	// An army aboard a fleet or an air group draws where its carrier is based.
	if (const CArmy* army = AsArmy())
	{
		const CUnit* carrier = army->GetCarryingFleet();
		if (carrier == nullptr)
			carrier = army->GetCarryingAir();
		if (carrier != nullptr && carrier->GetUnitBase() != nullptr)
			if (CProvince* province = carrier->GetUnitBase()->GetProvince())
				return province;
	}
	if (m_pBase != nullptr)
	{
		// An air group on a carrier draws where the carrier's fleet is based.
		if (m_pBase->IsCarrier())
		{
			const CUnit* fleet = static_cast<const CUnitBaseCarrier*>(m_pBase)->GetShip().GetUnit();
			if (fleet != nullptr && fleet->GetUnitBase() != nullptr)
				if (CProvince* province = fleet->GetUnitBase()->GetProvince())
					return province;
		}
		if (CProvince* province = m_pBase->GetProvince())
			return province;
	}
	if (m_pLocation != nullptr)
		return m_pLocation;
	const CCountry* home = GetHomeCountry();
	return home != nullptr ? GetUnitEnvironment().GetActingCapitalLocation(*home) : nullptr;
}

namespace
{
// One kind of goods drawn through the network for a unit of the home country from the
// province source, through the hub (source's supply source) held by hubController. Books
// the need in the need pools of source and hub and in the statistics records, and moves
// the goods; with take false (fuel of a unit that stands still) only the ratio is worked
// out. Answers the share of the need met.
CFixedPoint DrawThroughNetwork(int goods, const CFixedPoint& need, CCountry& home, CProvince& source, CProvince& hub,
                               CCountry* hubController, bool foreign, int location, bool take)
{
	if (need.GetRaw() <= 0)
		return ONE;
	const CUnitEnvironment& environment = GetUnitEnvironment();
	CCountry* controller = source.GetController().GetCountry();
	const bool atCapital = controller != nullptr && environment.GetCapital(*controller) == location;
	CFixedPoint asked = need;
	if (take)
	{
		// What the front draws is known where it is drawn and at the network's source,
		// whose need the automatic supply convoys cover.
		source.GetNeed().Add(goods, need);
		if (&hub != &source)
			hub.GetNeed().Add(goods, need);
		if (atCapital)
			environment.GetSupplyPool(*controller, EUnitSupplyPool::UNIT_CAPITAL_NEED).Add(goods, need);
		if (foreign && hubController != nullptr)
		{
			// The home country pays the hub's controller for what the unit takes there.
			environment.GetSupplyPool(home, EUnitSupplyPool::TRADED_AWAY).Add(goods, need);
			CGoodsPool& homePool = environment.GetPool(home);
			CFixedPoint transfer = homePool.Get(goods);
			if (transfer > need)
				transfer = need;
			if (transfer < ZERO)
				transfer = ZERO;
			homePool.Add(goods, -transfer);
			environment.GetPool(*hubController).Add(goods, transfer);
			environment.GetSupplyPool(*hubController, EUnitSupplyPool::TRADED_FOR).Add(goods, transfer);
			asked = transfer;
		}
		else if (controller != nullptr)
			environment.GetSupplyPool(*controller, EUnitSupplyPool::UNIT_NEED).Add(goods, need);
	}
	const CFixedPoint stock = source.GetPool().Get(goods);
	const CFixedPoint share = UnitValues::AvailableShare(asked, stock, source.GetDemand().Get(goods));
	CFixedPoint ratio;
	CFixedPoint drawn;
	if (asked <= share)
	{
		ratio = ONE;
		drawn = asked;
	}
	else if (share.GetRaw() <= 0)
		ratio = ZERO;  // a share below 0 would put goods into the stock: nothing is taken
	else
	{
		ratio = share / asked;
		drawn = share;
	}
	if (take)
	{
		if (atCapital)
			environment.GetSupplyPool(*controller, EUnitSupplyPool::UNIT_CAPITAL_DRAWN).Add(goods, drawn);
		source.GetPool().Add(goods, -drawn);
	}
	return ratio;
}

// One kind of goods straight from the home country's pool (the arcade setting).
CFixedPoint DrawFromNationalPool(int goods, const CFixedPoint& need, CCountry& home)
{
	if (need.GetRaw() <= 0)
		return ONE;
	const CUnitEnvironment& environment = GetUnitEnvironment();
	CGoodsPool& pool = environment.GetPool(home);
	CFixedPoint drawn = pool.Get(goods);
	if (drawn > need)
		drawn = need;
	if (drawn < ZERO)
		drawn = ZERO;
	environment.GetSupplyPool(home, EUnitSupplyPool::UNIT_NEED).Add(goods, need);
	pool.Add(goods, -drawn);
	return drawn / need;
}
}  // namespace

void CUnit::DrawDailySupplies()
{
	CCountry* home = GetHomeCountry();
	if (home == nullptr)
		return;
	CFixedPoint supplyNeed;
	CFixedPoint fuelNeed;
	if (!HasNoSubUnits())
		SumConsumption(*this, GetConsumptionFactor(), supplyNeed, fuelNeed);
	const bool moving = !m_Path.IsEmpty() || IsFleetAwayFromBase();
	if (IsSimplifiedSupply())
	{
		m_SuppliesRatio = DrawFromNationalPool(CGoodsPool::_SUPPLIES_, supplyNeed, *home);
		if (moving)
			m_FuelRatio = DrawFromNationalPool(CGoodsPool::_FUEL_, fuelNeed, *home);
		return;
	}
	CProvince* source = GetSupplyingProvince();
	CProvince* hub = source != nullptr ? CProvince::FindById(source->GetSupplySource()) : nullptr;
	if (IsNavy() && IsOrderOfType(RebaseKeyword()))
		source = hub = GetUnitEnvironment().GetActingCapitalLocation(*home);
	const CCountry* owner = GetOwner().GetCountry();
	const CUnitEnvironment& environment = GetUnitEnvironment();
	if (source == nullptr || hub == nullptr || owner == nullptr ||
	    !environment.IsFriend(*owner, hub->GetController(), true))
	{
		m_SuppliesRatio = ZERO;
		m_FuelRatio = ZERO;
		return;
	}
	CCountry* hubController = hub->GetController().GetCountry();
	const bool foreign =
	    hubController != home && environment.IsFriend(*home, hub->GetController(), true) &&
	    !environment.IsGovernmentInExile(*home);
	const int location = m_pLocation != nullptr ? m_pLocation->GetId() : 0;
	m_SuppliesRatio = DrawThroughNetwork(CGoodsPool::_SUPPLIES_, supplyNeed, *home, *source, *hub, hubController,
	                                     foreign, location, true);
	m_FuelRatio = DrawThroughNetwork(CGoodsPool::_FUEL_, fuelNeed, *home, *source, *hub, hubController, foreign,
	                                 location, moving);
}

void CUnit::TakeSupplyStock(CProvince* province, bool airborne)
{
	if (province == nullptr)
		return;
	CGoodsPool* source = nullptr;
	if (ProvinceLand::HasLandTemplate(m_Movement.GetPrevious()))
		source = &m_Movement.GetPrevious()->GetPool();
	else if (CCountry* owner = GetOwner().GetCountry())
		source = &GetUnitEnvironment().GetPool(*owner);
	if (source == nullptr || source == &province->GetPool())
		return;
	int days = MilitaryDefine(airborne ? CDefines::PARASUPPLYPOOL_DAYS : CDefines::SUPPLYPOOL_DAYS).GetTruncated();
	if (days < 1)
		days = 1;
	CFixedPoint supplies;
	CFixedPoint fuel;
	GetConsumption(supplies, fuel);
	const CFixedPoint amounts[2] = {CFixedPoint(days) * supplies, CFixedPoint(days) * fuel};
	const int goods[2] = {CGoodsPool::_SUPPLIES_, CGoodsPool::_FUEL_};
	for (int at = 0; at < 2; ++at)
	{
		CFixedPoint amount = amounts[at];
		if (amount > source->Get(goods[at]))
			amount = source->Get(goods[at]);
		if (amount.GetRaw() <= 0)
			continue;
		province->GetPool().Add(goods[at], amount);
		source->Add(goods[at], -amount);
	}
}

// Movement permission ---------------------------------------------------------------------------

bool CUnit::CanEnterProvince(const CProvince* province) const
{
	if (province == nullptr || !IsProvinceAccessible(*province))
		return false;
	const bool army = IsArmy();
	// An army at sea lands only on a shore of its sea province.
	if (army && m_pLocation != nullptr && !ProvinceLand::HasLandTemplate(m_pLocation) && ProvinceLand::HasLandTemplate(province) &&
	    !m_pLocation->GetTemplate()->IsAdjacentTo(province->GetId()))
		return false;
	const bool inCombat = IsInCombat();
	if (inCombat && !CanStepInto(province))
		return false;
	const CCountry* owner = GetOwner().GetCountry();
	const bool enemyGround = owner != nullptr && !province->GetController().IsNull() &&
	                         GetUnitEnvironment().IsEnemy(*owner, province->GetController());
	if (army && enemyGround)
	{
		if (GetEntryStrengthRatio() < GetRequiredStrengthRatio())
			return false;
		const CArmy* self = AsArmy();
		if (self->GetCarryingFleet() == nullptr && m_SuppliesRatio.GetRaw() == 0 &&
		    GetSupplyConsumption(false).GetRaw() > 0)
			return false;
		if (GetFuelConsumption(false).GetRaw() > 0 && m_FuelRatio.GetRaw() == 0)
			return false;
	}
	if (inCombat && !m_Path.IsEmpty() && HasCombatIn(m_Path.GetHeadData()))
		return false;
	if (const CNavy* fleet = AsNavy())
	{
		const CProvince* from = m_pLocation;
		if (from != nullptr && ProvinceLand::HasLandTemplate(from) && from->GetPort() != nullptr)
			from = CProvince::FindById(from->GetPort()->GetSeaZone());
		if (from != nullptr && !from->IsStraitPassable(GetOwner(), *province))
			return false;
		for (const CUnit* carried : fleet->GetTransportedUnits())
			if (carried != nullptr && !carried->GetPath().IsEmpty())
				return false;
	}
	return true;
}

bool CAir::CanEnterProvince(const CProvince* province) const
{
	if (province == nullptr || province->GetWeather().GetCloudCoverage() >= CFixedPoint::FromRaw(800))
		return false;
	return CUnit::CanEnterProvince(province);
}

bool CUnit::CanMoveTo(CProvince* province, bool safePath, bool noEnemyGround)
{
	if (province == nullptr)
		return false;
	if (province == m_pLocation)
		return true;
	if (IsRetreating())
		return false;
	if (IsInCombat() && !CanDisengage())
		return false;
	if (HasNoSubUnits() || !CanEnterProvince(province))
		return false;
	if (IsArmy())
	{
		const CCountry* owner = GetOwner().GetCountry();
		if (IsInCombat() && HasEnemyArmyIn(*province))
			return false;
		if (noEnemyGround && owner != nullptr && !province->GetController().IsNull() &&
		    GetUnitEnvironment().IsEnemy(*owner, province->GetController()))
			return false;
		if (m_Movement.GetUnreachableDestination() != 0 && province->GetOwnerArea() != nullptr)
		{
			const CUnitEnvironment& environment = GetUnitEnvironment();
			const CProvince* unreachable = environment.GetProvince(m_Movement.GetUnreachableDestination());
			if (unreachable != nullptr && unreachable->GetOwnerArea() == province->GetOwnerArea() &&
			    environment.GetCurrentDate().GetTotalDays() - m_Movement.GetUnreachableDate().GetTotalDays() < 2)
				return false;
		}
		return CanReachByLand(GetOwner(), m_pLocation, province, noEnemyGround ? 1 : 0, safePath, IsTrespassing());
	}
	if (IsNavy())
	{
		// The route itself is not kept: only whether one exists.
		static CList<int> route;
		route.RemoveAll();
		bool found = false;
		if (safePath)
		{
			CSafePathFind finder;
			found = finder.FindPath(this, m_pLocation, province, route);
		}
		else
		{
			CPathFind finder;
			found = finder.FindPath(this, m_pLocation, province, route);
		}
		route.RemoveAll();
		return found;
	}
	return true;
}
