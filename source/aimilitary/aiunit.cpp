#include "aimilitary/aiunit.h"

#include "messages/aisubscriber.h"
#include "ai/kyvai.h"
#include "commands/plancommands.h"
#include "commands/planhooks.h"
#include "core/id.h"
#include "country/country.h"
#include "defs/valueholders.h"
#include "files/keywords.h"
#include "gamestate/currentgamestate.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "map/theatre.h"
#include "platform/profile.h"
#include "units/hourinputs.h"
#include "units/unit.h"
#include "units/unitaievents.h"

#include <algorithm>
#include <typeinfo>
#include <vector>

namespace
{
// The AI unit's event subscriptions, in the order they are taken and withdrawn.
constexpr int SUBSCRIBED_EVENTS[] = {AI_EVENT_ARMY_DELETED,    AI_EVENT_AIR_DELETED,  AI_EVENT_NAVY_DELETED,
                                     AI_EVENT_NAVY_CREATED,    AI_EVENT_ARMY_CREATED, AI_EVENT_AIR_CREATED,
                                     AI_EVENT_PROVINCE_CONTROLLER_CHANGED};

// The game date in hours at which the hour of day is counted from.
constexpr int64_t HOUR_ORIGIN = 43800000;

// The unit code tells the military AI of units moving through hooks that it installs while
// the program starts (a program without AI units links none of this and needs none).
[[maybe_unused]] const bool g_MovementHooksInstalled = (SetUnitMovementHooks(&CAIUnit::GetMovementHooks()), true);

// The planner of the unit when it is an AI unit and no unit above it has an AI agent; null
// otherwise.
CAIUnit* FindTopPlanner(const CUnit& unit)
{
	for (const CUnit* above = unit.GetParent(); above != nullptr; above = above->GetParent())
		if (above->GetAIAgent() != nullptr)
			return nullptr;
	CAIAgent* agent = unit.GetAIAgent();
	if (agent == nullptr || !agent->IsAIUnit())
		return nullptr;
	return static_cast<CAIUnit*>(agent);
}

// What the plan commands ask of the planner above a unit, installed with the movement hooks.
class CTopPlannerHooks : public CPlanHooks
{
public:
	void Replan(const CUnit& unit) override
	{
		if (CAIUnit* planner = FindTopPlanner(unit))
			planner->RebuildPlanning();
	}
	void RequestReplan(const CUnit& unit) override
	{
		if (CAIUnit* planner = FindTopPlanner(unit))
			planner->RequestPlanRebuild(unit.GetCommandLevel() == CUnit::LEVEL_THEATRE &&
			                            planner->GetTopUnit() != nullptr);
	}
};

CPlanHooks& TopPlannerHooks()
{
	// Never destroyed: a command may still run while the program's statics go at exit.
	static CTopPlannerHooks* hooks = new CTopPlannerHooks;
	return *hooks;
}

[[maybe_unused]] const bool g_PlanHooksInstalled = (SetPlanHooks(&TopPlannerHooks()), true);

// Every AI unit alive, so that a deleted owner area can be taken out of each one.
std::vector<CAIUnit*>& LiveUnits()
{
	static std::vector<CAIUnit*> units;
	return units;
}

int FindValue(const std::vector<std::pair<const COwnerArea*, int>>& table, const COwnerArea* key)
{
	for (const auto& [area, value] : table)
		if (area == key)
			return value;
	return 0;
}

void StoreValue(std::vector<std::pair<const COwnerArea*, int>>& table, const COwnerArea* key, int value)
{
	for (auto& entry : table)
		if (entry.first == key)
		{
			entry.second = value;
			return;
		}
	table.emplace_back(key, value);
}
// Some province the country owns is held by the rebels. The rebels' country lists the
// provinces they hold (a province changes hands only through its controller's setter, which
// keeps both controllers' lists, and a loaded game builds the lists from the provinces), a
// handful where the country may own hundreds: those are walked, each still asked for its
// holder and owner. Without a rebels' country, the country's own provinces are.
bool WalkForRebelHeldProvince(const CCountry& country)
{
	const CCountryTag rebels = CCountryDataBase::GetInstance().FindTag(CString("REB"));
	if (CCountry* rebelCountry = rebels.IsNull() ? nullptr : rebels.GetCountry())
	{
		const int owner = country.GetTag().GetIndex();
		for (int id : rebelCountry->GetControlledProvinces())
			if (const CProvince* province = CProvince::FindById(id))
				if (province->GetController().IsRebel() && province->GetOwner().GetIndex() == owner)
					return true;
		return false;
	}
	for (int id : country.GetOwnedProvinces())
		if (const CProvince* province = CProvince::FindById(id))
			if (province->GetController().IsRebel())
				return true;
	return false;
}

// The answer of the walk above, kept per country while the world's revision stays: every
// change of a province's owner or controller moves the revision, and every AI unit of the
// country asks the same question in the same hour.
struct SRebelHeldAnswer
{
	const CCountry* country = nullptr;
	uint64_t revision = 0;
	bool held = false;
};
thread_local std::vector<SRebelHeldAnswer> t_RebelHeld;

bool HasRebelHeldProvince(const CCountry& country)
{
	const int index = country.GetTag().GetIndex();
	if (index < 0)
		return WalkForRebelHeldProvince(country);
	if (static_cast<size_t>(index) >= t_RebelHeld.size())
		t_RebelHeld.resize(static_cast<size_t>(index) + 1);
	SRebelHeldAnswer& answer = t_RebelHeld[static_cast<size_t>(index)];
	const uint64_t revision = UnitHourInputs::GetRevision();
	if (answer.country != &country || answer.revision != revision)
	{
		answer.country = &country;
		answer.revision = revision;
		answer.held = WalkForRebelHeldProvince(country);
	}
	return answer.held;
}
}  // namespace

CAIUnit::CAIUnit(const CCountryTag& country, CKyvAI* ai) : CAIPlanner(country), m_pAI(ai)
{
	LiveUnits().push_back(this);
}

CAIUnit::~CAIUnit()
{
	std::vector<CAIUnit*>& live = LiveUnits();
	live.erase(std::find(live.begin(), live.end(), this));
	if (CUnit* unit = GetUnit())
		DetachUnit(unit);
	for (int event : SUBSCRIBED_EVENTS)
		if (IsSubscribed(event))
			Unsubscribe(event);
	DeleteAll(m_GarrisonProvinces);
	DeleteAll(m_OpsAreaWeights);
	DeleteAll(m_FrontPositions);
	for (CList<CProvinceFloat*>& list : m_AirBaseCandidates)
		DeleteAll(list);
	m_OpsAreaWeightByProvince.clear();
	m_FrontPositionByProvince.clear();
	m_ObjectiveProximity.clear();
}

// The agent interface ------------------------------------------------------------------

void CAIUnit::Tick()
{
	m_PendingUnitRequests.RemoveAll();
	Process();
	SetTickCountdown(1);
}

void CAIUnit::Activate()
{
	CAIAgent::Activate();
	for (int event : SUBSCRIBED_EVENTS)
		if (!IsSubscribed(event))
			Subscribe(event);
	SetTickCountdown(1);
}

bool CAIUnit::AddUnit(CUnit& unit)
{
	return AttachUnit(&unit);
}

void CAIUnit::RemoveUnit(CUnit& unit)
{
	DetachUnit(&unit);
}

void CAIUnit::OnArmyUnloaded(CUnit& army, CProvince& province)
{
	(void)army;
	(void)province;
	m_ForceRecalcForceLists = true;
	m_Replan = true;
}

void CAIUnit::RemoveFromForces(const CUnit* unit)
{
	if (unit == nullptr)
		return;
	ForgetUnit(const_cast<CUnit*>(unit));
	const CID id = unit->GetId();
	m_FleetIds.Remove(id);
	m_MobileDivisions.Remove(id);
}

// Binding ---------------------------------------------------------------------------------

CUnit* CAIUnit::GetUnit() const
{
	// The pointer is kept only while the unit is in the game: a deleted HQ detaches
	// itself (RemoveUnit), and the id check catches a unit that left by another way.
	if (m_ProcessUnitKnown)
		return m_ProcessUnit;
	if (m_UnitId.IsNull())
		return nullptr;
	CReferenceObject* object = FindObjectById(m_UnitId);
	if (object == nullptr)
		return nullptr;
	// The same object of the same most derived type as when attached: the same unit.
	if (object == m_pUnitObject && m_pUnitType != nullptr && typeid(*object) == *m_pUnitType)
		return m_pUnit;
	return dynamic_cast<CUnit*>(object);
}

CAIUnit* CAIUnit::GetParentUnit() const
{
	CAIAgent* parent = GetParent();
	return parent != nullptr && parent->IsAIUnit() ? static_cast<CAIUnit*>(parent) : nullptr;
}

CTheatre* CAIUnit::GetTopUnit() const
{
	const CAIAgent* root = this;
	while (root->GetParent() != nullptr)
		root = root->GetParent();
	if (!root->IsAIUnit())
		return nullptr;
	return static_cast<const CAIUnit*>(root)->GetTheatre();
}

CUnit* CAIUnit::GetTopHQ() const
{
	const CAIUnit* top = this;
	while (CAIUnit* parent = top->GetParentUnit())
		top = parent;
	return top->GetUnit();
}

CTheatre* CAIUnit::GetTheatre() const
{
	if (m_TheatreId.IsNull())
		return nullptr;
	CReferenceObject* object = FindObjectById(m_TheatreId);
	// A theatre is of the class itself: its exact type spares the cast its walk.
	if (object != nullptr && typeid(*object) == typeid(CTheatre))
		return static_cast<CTheatre*>(object);
	return dynamic_cast<CTheatre*>(object);
}

const CID& CAIUnit::GetRootTheatreId() const
{
	const CAIUnit* top = this;
	while (CAIUnit* parent = top->GetParentUnit())
		top = parent;
	return top->m_TheatreId;
}

bool CAIUnit::IsTheatreAI() const
{
	const CUnit* unit = GetUnit();
	return (unit == nullptr || unit->GetCommandLevel() == CUnit::LEVEL_THEATRE) && !m_TheatreId.IsNull();
}

void CAIUnit::Post(std::unique_ptr<CCommand> command) const
{
	if (m_pAI != nullptr)
		m_pAI->PostCommand(std::move(command));
}

bool CAIUnit::AttachUnit(CUnit* unit)
{
	if (unit == nullptr || !m_UnitId.IsNull())
		return false;
	TakeUnit(*unit);
	m_ProcessUnitKnown = false;
	m_UnitId = unit->GetId();
	m_pUnit = unit;
	m_pUnitObject = unit;
	m_pUnitType = &typeid(*unit);
	UpdateUnitOpsArea(GetTheatre());
	Post(std::make_unique<CActivateUnitPlanCommand>(unit, true, unit->GetPlan().IsHQReorgAllowed()));
	RecalcForceLists();
	UpdatePlanPower();
	return true;
}

void CAIUnit::ReleaseArmy(CArmy* army, int value)
{
	if (army == nullptr)
		return;
	if (CNavy* fleet = army->GetCarryingFleet())
		if (fleet->GetChildren().size() <= 1 && fleet->GetBase() > 0 && m_pAI != nullptr)
			m_pAI->IssueOrder(GetOrAddKeywordId("none"), fleet, fleet->GetBase(), this);
	army->SetReserveMark(false);
	army->SetGarrisonMark(false);
	if (m_pAI != nullptr)
		m_pAI->AttachToNearestTheatre(army, CProvince::FindById(army->GetLocation()));
	(void)value;
	m_ForcesChanged = true;
}

// The driver --------------------------------------------------------------------------------

int CAIUnit::GetHourOfDay(int64_t dateHours)
{
	const int64_t hour = (dateHours - HOUR_ORIGIN) % 24;
	return static_cast<int>(hour < 0 ? hour + 24 : hour);
}

int CAIUnit::GetHourOffset(int countryIndex, int offset)
{
	const int hour = (countryIndex + offset) % 24;
	return hour < 0 ? hour + 24 : hour;
}

void CAIUnit::Process()
{
	CProfileSample sample("CAIUnit::Process()");
	CCurrentGameState* state = CCurrentGameState::GetInstance();
	if (state == nullptr)
		return;
	// The HQ is looked up once for the whole update (see m_ProcessUnit).
	struct SKnownUnit
	{
		CAIUnit& agent;
		explicit SKnownUnit(CAIUnit& owner) : agent(owner)
		{
			agent.m_ProcessUnit = agent.GetUnit();
			agent.m_ProcessUnitKnown = true;
		}
		~SKnownUnit()
		{
			agent.m_ProcessUnitKnown = false;
			agent.m_ProcessUnit = nullptr;
		}
	} knownUnit(*this);
	const CKyvDate& date = state->GetCurrentDate();
	const int hour = GetHourOfDay(date.GetHourCount());
	const int index = GetCountryTag().GetIndex();
	const int h0 = GetHourOffset(index, 0);
	const int h3 = GetHourOffset(index, 3);
	const int h6 = GetHourOffset(index, 6);
	const int h9 = GetHourOffset(index, 9);
	const int dayOfYear = date.GetDayOfYear();
	const int dayOfMonth = date.GetDayOfMonth();
	m_RandomSeed = static_cast<uint32_t>(state->GetTickSeed()) * 2654435761u ^ static_cast<uint32_t>(date.GetHourCount()) ^
	               (static_cast<uint32_t>(index) << 24);
	m_RandomSeeded = false;

	// A player's change of the plan since the last update: the operation is planned
	// again, then (for a theatre) its operations area taken again in step 1.
	if (m_PlanRebuildRequested)
	{
		m_PlanRebuildRequested = false;
		RebuildPlanning();
	}
	// 1.
	if (m_RefreshOpsArea || (hour == 1 && dayOfYear % 7 == 0))
		UpdateUnitOpsArea(GetTopUnit());
	// 2.
	if (hour == h0 || !m_StanceSet)
		RecalcPlanAxis();
	// 3. The HQ's plan objectives are what the passes read.
	CopyPlanObjectives();
	// 4.
	UpdateHQ(hour == h0 && dayOfYear % 3 == 0);
	// 5.
	if (hour == h3)
		UpdateHierarchy();
	// 6.
	if (GetUnit() == nullptr)
		return;
	// 7.
	if (hour == h9)
		RecalcTheatreAreas();
	const bool fullUpdate = hour == h6 || m_ForceFullUpdate;
	// 8.
	// The stored coverage is read only by the country AI's stance choice, later in the same
	// hour's update: every hour until the stances settle, and at its daily hour. Other
	// hours keep the last value and skip the walk over the positions' neighbours.
	if (m_pAI == nullptr || !m_pAI->AreStancesSettled() || date.GetHourOfDay() == m_pAI->GetHour16())
		m_FrontCoverage = GetFrontCoverage();
	if (m_ForceRecalcForceLists || hour == h9)
		RecalcForceLists();
	UpdateThreatenedProvinces();
	// 9. The calls below into the movement, air, transport and command-structure routines
	// that carry no profile sample of their own get one here, so that the profile tells
	// their time apart from the planner's own.
	if (fullUpdate)
	{
		CProfileSample expeditions("CAIUnit::ProcessExpeditionaryForces()");
		ProcessExpeditionaryForces();
	}
	if (GetUnit() != nullptr && (fullUpdate || !m_AirBasesComputed))
		RecalcAirBases();
	// 10.
	const bool computerOnly = m_pAI == nullptr || m_pAI->IsComputerOnly();
	if (!m_WeeklyGarrison || !m_ThreatenedProvinces.IsEmpty() || (fullUpdate && (dayOfMonth % 7 == 0 || !computerOnly)))
		RecalcGarrisonProvs();
	if (fullUpdate && IsTheatreAI())
	{
		if (state->IsAIControlled(index))
		{
			CProfileSample requirements("CAIUnit::CalcAirForceRequirements()");
			CalcAirForceRequirements();
		}
		else
		{
			CProfileSample requirements("CAIUnit::CalcTheatreForceRequirements()");
			CalcTheatreForceRequirements();
		}
	}
	// 11.
	const CCountry* country = GetCountry();
	const bool atWar = country != nullptr && country->IsAtWar();
	// The walk over the owned provinces only where its answer decides.
	if (fullUpdate || (hour % 3 == 0 && (atWar || (country != nullptr && HasRebelHeldProvince(*country)))))
	{
		ProcessMovement(fullUpdate);
		{
			CProfileSample withdrawals("CAIUnit::WithdrawFromLosingBattles()");
			WithdrawFromLosingBattles();
		}
		if (!m_AirTransports.IsEmpty())
		{
			CProfileSample airborne("CAIUnit::ProcessAirborneOperations()");
			ProcessAirborneOperations();
		}
		CProfileSample checks("CAIUnit::CheckArmyMovements()");
		CheckArmyMovements();
	}
	// 12.
	if (fullUpdate)
		ProcessSubHQMovement();
	// 13. Only while this AI unit commands the HQ.
	auto commands = [this]() {
		const CUnit* hq = GetUnit();
		return hq != nullptr && hq->FindAIAgent() == this;
	};
	if (commands())
		ProcessTransportation(hour == h6);
	if (commands())
		ProcessAirUnits(fullUpdate);
	if (commands())
		ProcessNavalUnits(fullUpdate || m_NavalAlert);
	// 14.
	MoveHQToTarget();
	// 15.
	if (fullUpdate || (atWar && hour % 3 == 0))
		ProcessAttacks(fullUpdate);
}

void CAIUnit::SetStance(int32_t stance)
{
	m_StanceSet = true;
	m_Ready = true;
	m_Stance = stance;
	CUnit* unit = GetUnit();
	if (unit == nullptr)
		return;
	Post(std::make_unique<CSetPlanAttributesCommand>(unit, true, stance, CSetPlanAttributesCommand::KEEP_SEA_AIR_STANCE,
	                                   CSetPlanAttributesCommand::KEEP_SEA_AIR_STANCE,
	                                   CSetPlanAttributesCommand::KeepPower(), CSetPlanAttributesCommand::KeepPower()));
	for (CAIAgent* child : GetChildren())
		if (child != nullptr && child->IsAIUnit())
			static_cast<CAIUnit*>(child)->SetStance(stance);
	RecalcPlanAxis();
	if (stance == 0)
		BuildFrontPositions(m_OpsAreaProvinces);
	RecalcOpsAreaWeights();
	for (CArmy* division : m_ReserveDivisions)
	{
		division->SetReserveMark(false);
		m_ForceRecalcForceLists = true;
	}
	m_ReserveDivisions.RemoveAll();
}

bool CAIUnit::MoveHQToTarget()
{
	if (IsTheatreAI() && GetParent() != nullptr)
		return false;
	// Every test below only reads; the cheap ones come first, the walk over the HQ's
	// sub-units (ClassifyComposition) once the HQ would move at all.
	CUnit* hq = GetUnit();
	if (hq == nullptr || m_pHQTargetProvince == nullptr)
		return false;
	if (hq->IsRetreating() || hq->IsInCombat())
		return false;
	const CProvince* destination = m_pAI != nullptr ? m_pAI->GetUnitDestination(hq) : nullptr;
	const int at = destination != nullptr ? destination->GetId() : hq->GetLocation();
	if (at == m_pHQTargetProvince->GetId())
		return false;
	if (hq->ClassifyComposition() != 0)
		return false;
	if (IsCommittedToOperation(hq))
		return false;
	if (!hq->CanMoveTo(m_pHQTargetProvince, true, true))
		return false;
	if (m_pAI == nullptr)
		return false;
	m_pAI->MoveUnit(hq, m_pHQTargetProvince->GetId(), CKyvAI::MOVE_PLAIN, this);
	return true;
}

bool CAIUnit::SplitOpsAreaAmongSubHQs()
{
	CUnit* hq = GetUnit();
	if (hq == nullptr || IsTheatreAI() || m_OpsAreaProvinces.IsEmpty())
		return false;
	std::vector<CUnit*> subHQs;
	int64_t totalWeight = 0;
	for (CUnit* child : hq->GetChildren())
		if (child != nullptr && child->IsArmy() && child->GetCommandLevel() > CUnit::LEVEL_THEATRE &&
		    child->GetCommandLevel() < CUnit::LEVEL_DIVISION)
		{
			subHQs.push_back(child);
			totalWeight += std::max(CUnitPlan::GetUnitWeight(*child), 1);
		}
	if (subHQs.empty())
		return false;
	// The area in the order of a walk over its own adjacencies, so that consecutive
	// provinces touch and each share cut from the sequence holds together.
	std::vector<CProvince*> order;
	std::vector<CProvince*> pending;
	for (CProvince* start : m_OpsAreaProvinces)
	{
		if (std::find(order.begin(), order.end(), start) != order.end())
			continue;
		pending.assign(1, start);
		order.push_back(start);
		for (size_t at = 0; at < pending.size(); ++at)
		{
			const CProvince* province = pending[at];
			if (province->GetTemplate() == nullptr)
				continue;
			for (const SAdjacency& adjacency : province->GetTemplate()->GetAdjacencies())
			{
				if (adjacency.type == ADJACENCY_IMPASSABLE)
					continue;
				CProvince* neighbour = CProvince::FindById(adjacency.province);
				if (neighbour == nullptr || !m_OpsAreaProvinces.Contains(neighbour) ||
				    std::find(order.begin(), order.end(), neighbour) != order.end())
					continue;
				order.push_back(neighbour);
				pending.push_back(neighbour);
			}
		}
	}
	bool posted = false;
	int64_t weightSoFar = 0;
	size_t from = 0;
	const int64_t count = static_cast<int64_t>(order.size());
	for (size_t index = 0; index < subHQs.size(); ++index)
	{
		weightSoFar += std::max(CUnitPlan::GetUnitWeight(*subHQs[index]), 1);
		const size_t to = index + 1 == subHQs.size() ? order.size() : static_cast<size_t>(count * weightSoFar / totalWeight);
		CList<int> share;
		for (size_t at = from; at < to; ++at)
			share.AddTail(order[at]->GetId());
		from = to;
		std::vector<int> current;
		for (const CProvince* province : subHQs[index]->GetPlan().GetOpsArea())
			current.push_back(province->GetId());
		if (std::equal(current.begin(), current.end(), share.begin(), share.end()))
			continue;
		Post(std::make_unique<CSetPlanOpsAreaCommand>(subHQs[index], share, false));
		posted = true;
	}
	return posted;
}

// The country AI's view -------------------------------------------------------------------

void CAIUnit::ForgetArea(const COwnerArea* area)
{
	const auto gone = [area](const COwnerArea* kept) { return area == nullptr || kept == area; };
	if (area == nullptr)
		m_TheatreAreas.RemoveAll();
	else
		while (m_TheatreAreas.Remove(const_cast<COwnerArea*>(area)))
		{
		}
	const auto goneEntry = [&gone](const auto& entry) { return gone(entry.first); };
	m_AreaNeeds.erase(std::remove_if(m_AreaNeeds.begin(), m_AreaNeeds.end(), goneEntry), m_AreaNeeds.end());
	m_AreaDivisions.erase(std::remove_if(m_AreaDivisions.begin(), m_AreaDivisions.end(), goneEntry), m_AreaDivisions.end());
	m_TransportAreas.erase(std::remove_if(m_TransportAreas.begin(), m_TransportAreas.end(),
	                                      [&gone](const STransportArea& entry) { return gone(entry.area); }),
	                       m_TransportAreas.end());
	if (m_CapitalBordersArea != nullptr && gone(m_CapitalBordersArea))
		m_CapitalBordersArea = nullptr;
}

void CAIUnit::ForgetAreaInEveryUnit(const COwnerArea* area)
{
	for (CAIUnit* unit : LiveUnits())
		unit->ForgetArea(area);
}

int CAIUnit::GetAreaNeed(const COwnerArea* area) const
{
	return FindValue(m_AreaNeeds, area);
}

void CAIUnit::SetAreaNeed(const COwnerArea* area, int need)
{
	StoreValue(m_AreaNeeds, area, need);
}

int CAIUnit::CountDivisionsForArea(const COwnerArea* area) const
{
	return FindValue(m_AreaDivisions, area);
}

void CAIUnit::SetDivisionsForArea(const COwnerArea* area, int count)
{
	StoreValue(m_AreaDivisions, area, count);
}

void CAIUnit::ClearTargets()
{
	m_ConvoyLoad = 0;
	m_ConvoyWatchList.RemoveAll();
	m_FleetWatchList.RemoveAll();
	m_AlliedFleetList.RemoveAll();
	m_StrategicTargets.RemoveAll();
	m_ConvoyBattles.RemoveAll();
}

void CAIUnit::SetNeededLift(int32_t lift, CProvince* port)
{
	m_TransportWeightNeeded = lift;
	m_pTransportBase = lift >= 1 ? port : nullptr;
}

// Owned records -----------------------------------------------------------------------------

void CAIUnit::DeleteAll(CList<FrontPosition*>& list)
{
	list.RemoveAndDeleteAll();
}

void CAIUnit::DeleteAll(CList<CProvinceFloat*>& list)
{
	list.RemoveAndDeleteAll();
}

void CAIUnit::IndexFrontPositions()
{
	m_FrontPositionByProvince.clear();
	for (FrontPosition* position : m_FrontPositions)
		if (position->province != nullptr)
			m_FrontPositionByProvince.emplace(position->province->GetId(), position);
}

void CAIUnit::IndexOpsAreaWeights()
{
	m_OpsAreaWeightByProvince.clear();
	for (FrontPosition* position : m_OpsAreaWeights)
		if (position->province != nullptr)
			m_OpsAreaWeightByProvince.emplace(position->province->GetId(), position);
}

FrontPosition* CAIUnit::FindFrontPosition(const CProvince* province) const
{
	if (province == nullptr)
		return nullptr;
	auto found = m_FrontPositionByProvince.find(province->GetId());
	return found != m_FrontPositionByProvince.end() ? found->second : nullptr;
}

FrontPosition* CAIUnit::FindOpsAreaWeight(const CProvince* province) const
{
	if (province == nullptr)
		return nullptr;
	auto found = m_OpsAreaWeightByProvince.find(province->GetId());
	return found != m_OpsAreaWeightByProvince.end() ? found->second : nullptr;
}

namespace
{
// The country AI makes its planners through the maker the military AI installs.
class CAIUnitMaker : public CAIPlannerMaker
{
public:
	CAIPlanner* MakePlanner(const CCountryTag& country, CKyvAI* ai) const override { return new CAIUnit(country, ai); }
	void ForgetAreaInEveryPlanner(const COwnerArea* area) const override { CAIUnit::ForgetAreaInEveryUnit(area); }
};
[[maybe_unused]] const bool g_PlannerMakerInstalled = (SetAIPlannerMaker(new CAIUnitMaker), true);
}  // namespace

// Nothing below the military AI calls this file by name: the game library's users ask the
// linker for this symbol (source/CMakeLists.txt), so that every binary keeps the maker.
extern "C" const char zorv_aimilitary_hooks = 0;
