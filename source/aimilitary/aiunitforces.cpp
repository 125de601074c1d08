// The AI unit's force lists: every unit of the country this AI unit commands, sorted
// into armies, HQs, front and reserve divisions, airborne armies, navies, transport
// fleets, air units and air transports; and the reserve kept at the size the plan's
// power balance and stance ask for.
#include "aimilitary/aiunit.h"

#include "ai/aistrategy.h"
#include "ai/kyvai.h"
#include "combat/combat.h"
#include "commands/ordercommands.h"
#include "country/country.h"
#include "files/keywords.h"
#include "map/areagroup.h"
#include "map/ownerarea.h"
#include "map/province.h"
#include "map/provincebuilding.h"
#include "map/provincetemplate.h"
#include "map/theatre.h"
#include "orders/order.h"
#include "platform/profile.h"
#include "technology/subunitdefinitions.h"
#include "units/subunit.h"
#include "units/unit.h"
#include "units/unitbase.h"

#include <algorithm>
#include <vector>

namespace
{
// Composition categories of CUnit::ClassifyComposition.
constexpr int CATEGORY_ARMOUR = 3;
constexpr int CATEGORY_FAST = 4;
constexpr int CATEGORY_AIRBORNE = 8;

int OrderTypeOf(const CUnit& unit)
{
	const COrder* order = unit.GetOrder();
	return order != nullptr ? order->GetOrderType() : 0;
}

// The owner area that holds most of the theatre's provinces (the first of equal counts).
const COwnerArea* MainAreaOf(const CTheatre& theatre)
{
	std::vector<std::pair<const COwnerArea*, int>> counts;
	for (const CProvince* province : theatre.GetAllProvinces())
	{
		const COwnerArea* area = province != nullptr ? province->GetOwnerArea() : nullptr;
		if (area == nullptr)
			continue;
		auto found = std::find_if(counts.begin(), counts.end(), [area](const auto& entry) { return entry.first == area; });
		if (found == counts.end())
			counts.emplace_back(area, 1);
		else
			++found->second;
	}
	const COwnerArea* best = nullptr;
	int most = 0;
	for (const auto& [area, count] : counts)
		if (count > most)
		{
			best = area;
			most = count;
		}
	return best;
}

float StrengthRatio(const CUnit& unit)
{
	return unit.GetStrengthRatio().Get();
}

float OrganisationRatio(const CUnit& unit)
{
	return unit.GetOrganisationRatio().Get();
}

float RangeOf(const CUnit& unit)
{
	const CSubUnitDefinition* combined = unit.GetCombinedDefinition();
	return combined != nullptr ? combined->GetRange().Get() : 0.0f;
}

// The per-province count of reserves taken in one run (province id -> count).
class CReserveCounts
{
public:
	void Add(int province, int delta)
	{
		for (auto& entry : m_Counts)
			if (entry.first == province)
			{
				entry.second += delta;
				return;
			}
		m_Counts.emplace_back(province, delta);
	}
	int Get(int province) const
	{
		for (const auto& entry : m_Counts)
			if (entry.first == province)
				return entry.second;
		return 0;
	}

private:
	std::vector<std::pair<int, int>> m_Counts;
};
// How much a front division is worth pulling back: worn strength and organisation, a
// pending attack delay, airborne and already-marked divisions first; by the stance,
// armour and fast divisions kept at (or sent from) the front, militia sent back first and
// mountain troops kept.
float PullBackScore(const CArmy& division, int32_t stance)
{
	const int category = division.ClassifyComposition();
	float score = 5.0f * ((1.0f - StrengthRatio(division)) + (1.0f - OrganisationRatio(division)));
	if (division.GetAttackDelay() > 0)
		score += 1.0f;
	if (category == CATEGORY_AIRBORNE)
		score += 0.9f;
	if (division.IsReserveMarked())
		score += 0.2f;
	if (stance == 3 || stance == 4)
	{
		if (category == CATEGORY_ARMOUR)
			score -= 2.0f;
		else if (category == CATEGORY_FAST)
			score -= 1.5f;
		// A division can stand with no regiment left (its last one destroyed or taken
		// away); it has no first regiment to weigh.
		if (const CSubUnit* first = division.HasSubUnits() ? division.GetHeadData() : nullptr)
		{
			const CSubUnitDataBase& types = GetSubUnitDataBase();
			if (&first->GetDefinition() == &types.GetWellKnown(CSubUnitDataBase::MILITIA_BRIGADE))
				score += 2.0f;
			else if (&first->GetDefinition() == &types.GetWellKnown(CSubUnitDataBase::BERGSJAEGER_BRIGADE))
				score -= 2.0f;
		}
	}
	else if (category == CATEGORY_FAST)
		score += 2.0f;
	else if (category == CATEGORY_ARMOUR)
		score += 1.0f;
	return score;
}
}  // namespace

int CAIUnit::CalcReserveTarget(bool bordersEnemy, bool theatreHQ, int frontDivisions, int opsAreaProvinces,
                               int32_t stance)
{
	if (!bordersEnemy || (frontDivisions <= 10 && theatreHQ))
		return -2;
	int reserve = 0;
	// f > 1.5 x p, in whole numbers: 2f > 3p.
	if (2 * frontDivisions > 3 * opsAreaProvinces)
	{
		const int divisor = stance == 1 || stance == 4 ? 10 : stance == 3 ? 7 : 5;
		reserve = frontDivisions / divisor;
	}
	if (opsAreaProvinces > frontDivisions - reserve)
		reserve = frontDivisions - opsAreaProvinces;
	return reserve;
}

float CAIUnit::CalcReserveThreshold(const CFixedPoint& powerRatio)
{
	// Compared in thousandths so that the bounds are exact.
	const int32_t ratio = powerRatio.GetRaw();
	if (ratio > 2000)
		return 0.7f;
	if (ratio > 1500)
		return 0.6f;
	if (ratio < 250)
		return 0.2f;
	if (ratio < 500)
		return 0.3f;
	if (ratio < 750)
		return 0.4f;
	return 0.5f;
}

// What the force lists' steps share: the keywords, the plan's settings read once, and the
// reserves taken per province in this run.
struct CAIUnit::SForcePass
{
	CCountry& country;
	int invasion;
	int supportAttack;
	// Whether the previous run found air transports (airborne divisions then stay off the
	// reserve, kept for an air drop).
	bool hadAirTransports;
	float threshold;
	int32_t stance;
	bool theatreHQ;
	const CTheatre* topTheatre;
	// The owner area most of the theatre lies in (a theatre HQ's reserve comes from there).
	const COwnerArea* mainArea;
	const COwnerArea* capitalArea;
	const CProvince* hqProvince;
	CReserveCounts reserveCounts{};
};

void CAIUnit::RecalcForceLists()
{
	CProfileSample sample("CAIUnit::RecalcForceLists()");
	CCountry* country = GetCountry();
	CUnit* hq = GetUnit();
	static const int invasion = GetOrAddKeywordId("invasion");
	static const int supportAttack = GetOrAddKeywordId("support_attack");

	const bool hadAirTransports = !m_AirTransports.IsEmpty();
	ClearForceLists();
	if (country == nullptr)
	{
		m_ForceRecalcForceLists = false;
		return;
	}

	const CFixedPoint powerRatio = hq != nullptr ? hq->GetPlan().GetPowerRatio() : CFixedPoint();
	const bool theatreHQ = hq != nullptr && hq->GetCommandLevel() == CUnit::LEVEL_THEATRE;
	const CTheatre* topTheatre = GetTopUnit();
	SForcePass pass{*country,
	                invasion,
	                supportAttack,
	                hadAirTransports,
	                CalcReserveThreshold(powerRatio),
	                hq != nullptr ? hq->GetPlan().GetStance() : 2,
	                theatreHQ,
	                topTheatre,
	                theatreHQ && topTheatre != nullptr ? MainAreaOf(*topTheatre) : nullptr,
	                country->GetCapitalArea(),
	                hq != nullptr ? CProvince::FindById(hq->GetLocation()) : nullptr};

	// The walk changes no unit list (its commands are carried out by the session later).
	country->ForEachOwnUnit([&](CUnit& unit) { SortIntoForceLists(pass, unit); });

	const int reserveTarget = CalcReserveTarget(m_BordersEnemy, theatreHQ, m_FrontDivisions.GetSize(),
	                                            m_OpsAreaProvinces.GetSize(), pass.stance);
	ReturnRestedReserves(pass, reserveTarget);
	PullBackFrontDivisions(pass, reserveTarget);
	m_ForceRecalcForceLists = false;
}

void CAIUnit::ClearForceLists()
{
	m_Divisions.RemoveAll();
	m_FrontDivisions.RemoveAll();
	m_HQArmies.RemoveAll();
	m_ReserveDivisions.RemoveAll();
	m_AirborneArmies.RemoveAll();
	m_Armies.RemoveAll();
	m_AirUnits.RemoveAll();
	m_AirWalkStale = true;
	m_AirTransports.RemoveAll();
	m_Navies.clear();
	m_TransportFleets.RemoveAll();
	m_DivisionsAbroad = 0;
	m_InvasionTargets.RemoveAll();
}

// Ours: the unit's AI agent (its own or the nearest parent's) is this AI unit; or carrier
// air whose carrier sails in a fleet of ours.
bool CAIUnit::IsOurForce(const CUnit& unit) const
{
	if (unit.FindAIAgent() == this)
		return true;
	if (!unit.IsAir() || unit.GetSubUnitCount() == 0 || !unit.IsBasedOnCarrier())
		return false;
	const CSubUnit* first = unit.GetHeadData();
	if (first == nullptr || !first->GetDefinition().IsCag())
		return false;
	const CUnitBase* base = unit.GetUnitBase();
	const CUnit* fleet = base != nullptr ? static_cast<const CUnitBaseCarrier*>(base)->GetShip().GetUnit() : nullptr;
	return fleet != nullptr && fleet->FindAIAgent() == this;
}

// One unit of the country: its loading mark is cleared and an invasion fleet's target
// noted; a unit of ours goes into the list of its kind.
void CAIUnit::SortIntoForceLists(SForcePass& pass, CUnit& unit)
{
	unit.SetLoadingMark(false);
	if (unit.IsNavy() && OrderTypeOf(unit) == pass.invasion && unit.GetOrder()->GetTargetProvince() != nullptr)
		m_InvasionTargets.AddTail(unit.GetOrder()->GetTargetProvince());
	// A unit of another country is never ours, whatever agent it names.
	if (!(unit.GetOwner().GetIndex() == GetCountryTag().GetIndex()) || !IsOurForce(unit))
		return;
	if (unit.IsArmy())
		ListArmy(pass, static_cast<CArmy&>(unit));
	else if (unit.IsNavy())
	{
		CNavy* navy = static_cast<CNavy*>(&unit);
		m_Navies.push_back(navy);
		if (unit.GetTransportCapability() > CFixedPoint() && (!navy->GetTransportedUnits().IsEmpty() || !NeedsRepair(&unit)))
			m_TransportFleets.AddTail(navy);
	}
	else if (unit.IsAir())
	{
		// Longest range first; equal ranges keep their arrival order.
		CAir* air = static_cast<CAir*>(&unit);
		const float range = RangeOf(unit);
		CList<CAir*>::CNode* after = nullptr;
		for (CList<CAir*>::CNode* node = m_AirUnits.GetHead(); node != nullptr; node = node->GetNext())
			if (!node->IsRemoved() && RangeOf(*node->GetData()) >= range)
				after = node;
		m_AirUnits.InsertAfter(after, air);
		m_AirWalkStale = true;
		if (unit.GetTransportCapability() > CFixedPoint())
			m_AirTransports.AddTail(air);
	}
}

// An army of ours: a support attack out of combat is called off, airborne armies are listed
// (their drop cancelled when the staging province lost its air base), and a division not
// committed to an operation goes to the reserve or the front.
void CAIUnit::ListArmy(SForcePass& pass, CArmy& army)
{
	CUnit* unit = &army;
	if (OrderTypeOf(army) == pass.supportAttack && !army.IsEngagedInCombat(false) && m_pAI != nullptr)
		m_pAI->CancelMovement(unit);
	m_Armies.AddTail(&army);
	// The composition class, taken once (a walk over its sub-units, which nothing below
	// changes).
	const int category = army.ClassifyComposition();
	if (category == CATEGORY_AIRBORNE)
	{
		m_AirborneArmies.AddTail(&army);
		const CProvince* staging = army.GetStagingProvince() > 0 ? CProvince::FindById(army.GetStagingProvince()) : nullptr;
		const CProvinceBuilding* airBase = staging != nullptr ? staging->GetAirBase() : nullptr;
		if (staging != nullptr && (airBase == nullptr || airBase->GetCurrent().GetRaw() < 1000))
			Post(std::make_unique<CSetAIParamCommand>(unit, army.GetTarget(), 0));
	}
	if (IsCommittedToOperation(unit))
	{
		army.SetReserveMark(false);
		return;
	}
	if (army.GetCommandLevel() != CUnit::LEVEL_DIVISION)
	{
		m_HQArmies.AddTail(&army);
		return;
	}
	if (pass.hadAirTransports && category == CATEGORY_AIRBORNE)
	{
		army.SetReserveMark(false);
		return;
	}
	// Only a division in the theatre's main area may be in a theatre HQ's reserve.
	bool eligible = true;
	bool marked = army.IsReserveMarked();
	const CProvince* location = CProvince::FindById(army.GetLocation());
	if (pass.theatreHQ && pass.topTheatre != nullptr && (location == nullptr || location->GetOwnerArea() != pass.mainArea))
	{
		eligible = false;
		army.SetReserveMark(false);
		marked = false;
	}
	bool reserve = marked;
	if (!marked && m_BordersEnemy && eligible)
		reserve = category == CATEGORY_AIRBORNE || StrengthRatio(army) < pass.threshold || OrganisationRatio(army) < 0.3f;
	if (reserve)
	{
		pass.reserveCounts.Add(army.GetLocation(), 1);
		army.SetReserveMark(true);
		m_ReserveDivisions.AddTail(&army);
	}
	else
		m_FrontDivisions.AddTail(&army);
	m_Divisions.AddTail(&army);
	CountDivisionAbroad(pass, army, location);
}

// A division bound for (or standing in) a friendly country's province, or an enemy one
// while the HQ stands with a friend, reachable over land from the capital's area, counts
// as abroad.
void CAIUnit::CountDivisionAbroad(const SForcePass& pass, CArmy& army, const CProvince* location)
{
	const CProvince* destination = m_pAI != nullptr ? m_pAI->GetUnitTarget(&army) : nullptr;
	if (destination == nullptr)
		destination = location;
	const COwnerArea* area = destination != nullptr ? destination->GetOwnerArea() : nullptr;
	const COwnerArea* capitalArea = pass.capitalArea;
	if (area == nullptr || !area->IsValid() || capitalArea == nullptr || !capitalArea->IsValid() ||
	    area->GetAccessGroup() == nullptr ||
	    !area->GetAccessGroup()->GetAreas().Contains(const_cast<COwnerArea*>(capitalArea)))
		return;
	const CCountry& country = pass.country;
	const CProvince* hqProvince = pass.hqProvince;
	const CCountryTag& controller = destination->GetController();
	const bool friendly = !(controller.GetIndex() == GetCountryTag().GetIndex()) && country.IsFriendlyTo(controller);
	const bool hostileWithFriendlyHQ = country.IsEnemy(controller) && hqProvince != nullptr &&
	                                   !(hqProvince->GetController().GetIndex() == GetCountryTag().GetIndex()) &&
	                                   country.IsFriendlyTo(hqProvince->GetController());
	if (friendly || hostileWithFriendlyHQ)
		++m_DivisionsAbroad;
}

// Rested reserves go back to the front, the fittest first, while the reserve is more than
// two above its target.
void CAIUnit::ReturnRestedReserves(SForcePass& pass, int reserveTarget)
{
	while (m_ReserveDivisions.GetSize() > reserveTarget + 2)
	{
		CArmy* best = nullptr;
		float bestScore = 0.0f;
		for (CArmy* division : m_ReserveDivisions)
		{
			const float strength = StrengthRatio(*division);
			const float organisation = OrganisationRatio(*division);
			if (strength < 0.33f || organisation < 0.75f)
				continue;
			const float score = strength + organisation + (division->ClassifyComposition() == CATEGORY_AIRBORNE ? 1.0f : 0.0f);
			if (best == nullptr || score > bestScore)
			{
				best = division;
				bestScore = score;
			}
		}
		if (best == nullptr)
			break;
		m_ReserveDivisions.Remove(best);
		best->SetReserveMark(false);
		pass.reserveCounts.Add(best->GetLocation(), -1);
		m_FrontDivisions.AddTail(best);
	}
}

// The weakest and least needed front divisions are pulled back until the reserve reaches
// its target.
void CAIUnit::PullBackFrontDivisions(SForcePass& pass, int reserveTarget)
{
	while (m_ReserveDivisions.GetSize() < reserveTarget)
	{
		CArmy* best = nullptr;
		float bestScore = -100000.0f;
		for (CArmy* division : m_FrontDivisions)
		{
			const CProvince* at = m_pAI != nullptr ? m_pAI->GetUnitTarget(division) : nullptr;
			if (at == nullptr)
				at = CProvince::FindById(division->GetLocation());
			if (at == nullptr)
				continue;
			if (pass.theatreHQ && pass.topTheatre != nullptr && at->GetOwnerArea() != pass.mainArea)
				continue;
			bool enemyNext = false;
			if (!MayLeaveFront(pass.country, *at, enemyNext))
				continue;
			float score = PullBackScore(*division, pass.stance);
			if (enemyNext)
				score -= static_cast<float>(pass.reserveCounts.Get(at->GetId()));
			if (score > bestScore)
			{
				best = division;
				bestScore = score;
			}
		}
		if (best == nullptr)
			break;
		m_FrontDivisions.Remove(best);
		m_ReserveDivisions.AddTail(best);
		best->SetReserveMark(true);
		pass.reserveCounts.Add(best->GetLocation(), 1);
	}
}

// Whether a division at (or bound for) the province may leave the front: not beside a
// country we prepare a war with, and beside an enemy only with another division there and
// no land battle. Sets enemyNext when an enemy borders the province.
bool CAIUnit::MayLeaveFront(const CCountry& country, const CProvince& at, bool& enemyNext) const
{
	const CCountryTag& ourTag = GetCountryTag();
	const CAIStrategy& strategy = country.GetAIStrategy();
	bool preparingNext = false;
	if (at.GetTemplate() != nullptr)
		for (const SAdjacency& adjacency : at.GetTemplate()->GetAdjacencies())
		{
			if (adjacency.type == ADJACENCY_IMPASSABLE)
				continue;
			const CProvince* neighbour = CProvince::FindById(adjacency.province);
			if (neighbour == nullptr || neighbour->GetOwnerArea() == nullptr || !neighbour->GetOwnerArea()->IsValid())
				continue;
			const CCountryTag& controller = neighbour->GetController();
			if (controller.IsNull() || controller.GetIndex() == ourTag.GetIndex())
				continue;
			if (country.IsEnemy(controller))
				enemyNext = true;
			else if (strategy.IsPreparingWarWith(controller))
				preparingNext = true;
		}
	if (preparingNext)
		return false;
	if (!enemyNext)
		return true;
	bool landCombat = false;
	for (const CCombat* combat : at.GetCombats())
		if (combat != nullptr && combat->GetKind() == 1)
			landCombat = true;
	int divisionsThere = 0;
	for (const CUnit* there : at.GetUnits())
		if (there != nullptr && there->IsArmy() && there->GetCommandLevel() == CUnit::LEVEL_DIVISION)
			++divisionsThere;
	return !landCombat && divisionsThere >= 2;
}
