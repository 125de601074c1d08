/*
 * Drives a seaborne landing as an hourly state machine that keeps no phase variable: what to do
 * next is read from where the units stand, what they carry and which orders they have. Tick first
 * asks whether the invasion should end, then Process settles the port, the armies, the air strikes
 * and the fleets in that order. The steps share the port and the pickup province, which is the
 * place where fleets and armies meet and may differ from the port for a while. Units are held with
 * their ids, so lists are purged of deleted units before their pointers are used.
 */
#include "ai/aiinvasion.h"

#include "ai/aiinvasionrules.h"
#include "ai/aisave.h"
#include "ai/kyvai.h"

#include "commands/ordercommands.h"
#include "commands/transfercommands.h"
#include "commands/transportcommands.h"
#include "core/id.h"
#include "files/keywords.h"
#include "country/country.h"
#include "gamestate/currentgamestate.h"
#include "map/ownerarea.h"
#include "map/pathfind.h"
#include "map/province.h"
#include "map/provinceland.h"
#include "map/provincetemplate.h"
#include "orders/order.h"
#include "units/subunit.h"
#include "technology/subunitdefinitions.h"
#include "units/unit.h"
#include "units/unitbase.h"

#include <algorithm>
#include <cmath>

namespace
{
using namespace InvasionRules;

// The unit's order is of the type with the keyword (false without an order).
bool HasOrderOfType(const CUnit& unit, const char* keyword)
{
	return unit.GetOrder() != nullptr && unit.IsOrderOfType(keyword);
}

bool CarriesUnits(const CUnit& fleet)
{
	const CNavy* navy = fleet.AsNavy();
	return navy != nullptr && !navy->GetTransportedUnits().IsEmpty();
}

// The range of naval distance within which the country's invasions sail: 1000 while its
// capital area faces an enemy, 2000 otherwise.
int InvasionRange(const CCountry& country)
{
	// A country without a capital area gets the longer range too.
	const COwnerArea* capital = country.GetCapitalArea();
	return capital != nullptr && IsAtFront(*capital) ? 1000 : 2000;
}

// Some naval base of the country's own areas can sail to the province and lies within
// the range of it.
bool IsServedFromOwnBase(const CCountry& country, const CProvince& province, int range)
{
	for (const COwnerArea* own : country.GetOwnerAreas())
		for (const CProvince* base : own->GetNavalBases())
			if (CanSailBetween(country, *base, province) && NavalDistance(*base, province) < range)
				return true;
	return false;
}

// The province the AI sends the unit to, else where the unit stands.
const CProvince* HeadingOf(const CKyvAI& ai, CUnit* unit)
{
	const CProvince* target = ai.GetUnitTarget(unit);
	return target != nullptr ? target : unit->GetLocationProvince();
}
} // namespace

CAIInvasion::CAIInvasion(CProvince* target, const CCountryTag& tag, CKyvAI* owner)
	: CAIAgent(tag), m_pTarget(target), m_pOwner(owner)
{
}

CAIInvasion::~CAIInvasion()
{
	for (CMembers* members : {&m_Armies, &m_AirGroups, &m_Fleets})
	{
		// The id lookup must come before the pointer is followed, since the unit may have been
		// deleted. The agent test leaves alone a unit that another agent has taken over in the
		// meantime.
		for (const SMember& member : *members)
			if (FindObjectById(member.m_Id) == member.m_pUnit && member.m_pUnit->GetAIAgent() == this)
				member.m_pUnit->SetAIAgent(nullptr);
		members->clear();
	}
}

CCountry* CAIInvasion::GetOwnerCountry() const
{
	return GetCountryTag().GetCountry();
}

bool CAIInvasion::Holds(const CMembers& members, const CUnit* unit)
{
	for (const SMember& member : members)
		if (member.m_pUnit == unit)
			return true;
	return false;
}

void CAIInvasion::Drop(CMembers& members, const CUnit* unit)
{
	members.erase(std::remove_if(members.begin(), members.end(),
	                             [unit](const SMember& member) { return member.m_pUnit == unit; }),
	              members.end());
}

// The result refers to the view that belongs to this kind of unit, and the next call for the same
// kind refills it. Don't keep it across a change of membership.
const std::vector<CUnit*>& CAIInvasion::Live(CMembers& members, std::vector<CUnit*>& view)
{
	members.erase(std::remove_if(members.begin(), members.end(),
	                             [](const SMember& member) { return FindObjectById(member.m_Id) != member.m_pUnit; }),
	              members.end());
	view.clear();
	for (const SMember& member : members)
		view.push_back(member.m_pUnit);
	return view;
}

const std::vector<CUnit*>& CAIInvasion::GetLiveArmies()
{
	return Live(m_Armies, m_ArmyView);
}

const std::vector<CUnit*>& CAIInvasion::GetLiveFleets()
{
	return Live(m_Fleets, m_FleetView);
}

const std::vector<CUnit*>& CAIInvasion::GetLiveAirGroups()
{
	return Live(m_AirGroups, m_AirView);
}

namespace
{
CList<CUnit*>* Fill(CList<CUnit*>& list, const std::vector<CUnit*>& units)
{
	list.RemoveAll();
	for (CUnit* unit : units)
		list.AddTail(unit);
	return &list;
}
} // namespace

CList<CUnit*>* CAIInvasion::GetArmies()
{
	return Fill(m_ArmyList, GetLiveArmies());
}

CList<CUnit*>* CAIInvasion::GetFleets()
{
	return Fill(m_FleetList, GetLiveFleets());
}

CList<CUnit*>* CAIInvasion::GetAirGroups()
{
	return Fill(m_AirList, GetLiveAirGroups());
}

int CAIInvasion::SumFleetCapability()
{
	int total = 0;
	for (const CUnit* fleet : GetLiveFleets())
		total += fleet->GetWholeTransportCapability();
	return total;
}

void CAIInvasion::SaveState(CAIPlannerState& state) const
{
	const auto province = [](const CProvince* at) { return at != nullptr ? at->GetId() : 0; };
	state.Put("target", {province(m_pTarget)});
	state.Put("port", {province(m_pPort)});
	state.Put("pickup", {m_PickupProvince});
	for (const auto& [name, members] : {std::pair{"armies", &m_Armies}, std::pair{"fleets", &m_Fleets},
	                                    std::pair{"air_groups", &m_AirGroups}})
	{
		// Ids are stored flat, type then number, so two armies make four values. RestoreState
		// reads them back in the same pairs.
		std::vector<int> ids;
		for (const SMember& member : *members)
			if (FindObjectById(member.m_Id) == member.m_pUnit)
				ids.insert(ids.end(), {member.m_Id.GetType(), member.m_Id.GetId()});
		state.Put(name, std::move(ids));
	}
	state.Put("countdown", {GetTickCountdown()});
	state.Put("state", {IsActive() ? 1 : 0, IsFinished() ? 1 : 0});
}

bool CAIInvasion::RestoreState(const CAIPlannerState& state)
{
	// A missing entry or a short list reads as 0, which the callers below take as no province, or
	// as a flag that is not set.
	const auto number = [&state](const char* name, size_t at) {
		const std::vector<int>* values = state.Get(name);
		return values != nullptr && values->size() > at ? (*values)[at] : 0;
	};
	m_pTarget = number("target", 0) > 0 ? CProvince::FindById(number("target", 0)) : nullptr;
	// Leaving here, before the unit lists are read, means that a failed restore has taken no units
	// from anyone.
	if (m_pTarget == nullptr)
		return false;
	m_pPort = number("port", 0) > 0 ? CProvince::FindById(number("port", 0)) : nullptr;
	m_PickupProvince = number("pickup", 0);
	for (const auto& [name, members] : {std::pair{"armies", &m_Armies}, std::pair{"fleets", &m_Fleets},
	                                    std::pair{"air_groups", &m_AirGroups}})
	{
		const std::vector<int>* ids = state.Get(name);
		// The bound on the second value of a pair skips a lone number at the end of a list.
		for (size_t at = 0; ids != nullptr && at + 1 < ids->size(); at += 2)
		{
			auto* unit = dynamic_cast<CUnit*>(FindObjectById(CID((*ids)[at], (*ids)[at + 1])));
			if (unit == nullptr || unit->GetOwner().GetIndex() != GetCountryTag().GetIndex() || Holds(*members, unit))
				continue;
			// Units are taken directly and not through AddUnit, which would reset the staging
			// province of an army by posting a command.
			TakeUnit(*unit);
			members->push_back(SMember{unit, unit->GetId()});
		}
	}
	if (number("state", 0) != 0)
		Activate();
	// This has to follow Activate, which sets the countdown to 1 and would otherwise overwrite the
	// saved value.
	SetTickCountdown(number("countdown", 0));
	if (number("state", 1) != 0)
		SetFinished();
	return true;
}

void CAIInvasion::Activate()
{
	CAIAgent::Activate();
	SetTickCountdown(1);
}

void CAIInvasion::Deactivate()
{
	CAIAgent::Deactivate();
}

bool CAIInvasion::AddUnit(CUnit& unit)
{
	CMembers* members = nullptr;
	if (unit.IsAir())
		members = &m_AirGroups;
	else if (unit.IsArmy())
		members = &m_Armies;
	else if (unit.IsNavy())
		members = &m_Fleets;
	// A unit that is refused keeps its present agent and staging province, because both are
	// changed only after this test.
	if (members == nullptr || Holds(*members, &unit))
		return false;
	// A new member of the armies starts without a staging province of its own.
	if (unit.IsArmy())
		SetStaging(unit, 0);
	TakeUnit(unit);
	members->push_back(SMember{&unit, unit.GetId()});
	return true;
}

void CAIInvasion::RemoveUnit(CUnit& unit)
{
	Drop(m_AirGroups, &unit);
	Drop(m_Armies, &unit);
	Drop(m_Fleets, &unit);
	// A unit that already answers to another agent is dropped from the lists but stays with that
	// agent.
	if (unit.GetAIAgent() == this)
		unit.SetAIAgent(nullptr);
}

void CAIInvasion::OnArmyUnloaded(CUnit& army, CProvince& province)
{
	if (m_pPort == nullptr || province.GetOwnerArea() != m_pPort->GetOwnerArea())
		m_pOwner->AttachToNearestTheatre(&army, &province);
}

void CAIInvasion::Tick()
{
	if (IsFinished())
		return;
	if (ShouldEnd())
	{
		SetFinished();
		return;
	}
	Process();
	// The countdown is set again after each step, so that the next hour ticks too; a step that
	// finished the invasion leaves it alone.
	if (!IsFinished())
		SetTickCountdown(1);
}

void CAIInvasion::Process()
{
	const CCountry* country = GetOwnerCountry();
	if (country == nullptr || m_pTarget == nullptr)
	{
		SetFinished();
		return;
	}
	// A port is kept from hour to hour and chosen anew only when there is none or its controller
	// is no longer friendly.
	if (m_pPort == nullptr || !country->IsFriend(m_pPort->GetController(), true))
		ChooseEmbarkationPort();
	// The test is repeated because the choice leaves the old port in place when it finds no better
	// one. A lost port without a replacement therefore ends the invasion.
	if (m_pPort != nullptr && country->IsFriend(m_pPort->GetController(), true))
	{
		// The armies go first because they may move the pickup province, which the fleets then
		// sail to. Air support acts on a landing order that the fleet already has, while
		// EmbarkAndSail gives new ones afterwards.
		GatherArmies();
		ScheduleAirSupport();
		EmbarkAndSail();
	}
	else
		SetFinished();
}

// The checks run from missing units, through the state of the armies and the lift of the fleets,
// to access to the provinces and the health of the transports. The first that applies decides, so
// their order matters.
bool CAIInvasion::ShouldEnd()
{
	const CCountry* country = GetOwnerCountry();
	if (country == nullptr || m_pTarget == nullptr)
		return true;
	const std::vector<CUnit*>& fleets = GetLiveFleets();
	const std::vector<CUnit*>& armies = GetLiveArmies();
	if (fleets.empty() || armies.empty())
		return true;
	CUnit* first = fleets.front();
	const CProvince* orderTarget = first->GetOrder() != nullptr ? first->GetOrder()->GetTargetProvince() : nullptr;
	// True for a single loaded fleet with an invasion order whose target province has regiments
	// that count against our tag. Only then does a worn army call the landing off.
	const bool opposed = fleets.size() == 1 && HasOrderOfType(*first, "invasion") && CarriesUnits(*first) &&
	                     orderTarget != nullptr && orderTarget->GetUnits().GetTotalRegimentsWhere(country->GetTag()) > 0;
	int minWeight = 100000;
	size_t done = 0;
	for (CUnit* army : armies)
	{
		minWeight = std::min(minWeight, army->GetWholeTransportWeight());
		if (IsArmyDone(*army))
			++done;
		if (opposed)
		{
			float strength = 0.0f;
			float organisation = 0.0f;
			GetRatios(*army, strength, organisation);
			// One weak army is enough: a strength ratio of 0.32 ends the invasion even when the
			// organisation is full.
			if (!army->HasCombatReadySubUnit() || strength < 0.33f || organisation < 0.33f)
				return true;
		}
	}
	if (done == armies.size())
		return true;
	// The fleets need room for the lightest army only, since the rest can follow on later trips.
	// With armies of 25 and 30, a capability of 24 ends the invasion and 25 lets it go on.
	if (SumFleetCapability() < minWeight)
		return true;
	if (!country->CanMoveInto(m_pTarget))
		return true;
	// A pickup province of 0 means that none has been chosen yet, so there is nothing to test.
	if (m_PickupProvince > 0 && !country->CanMoveInto(CProvince::FindById(m_PickupProvince)))
		return true;
	// A fleet already at sea beside the target carries on, whatever its transports have suffered;
	// the check of the ships below is not reached.
	const CProvince* location = first->GetLocationProvince();
	if (location != nullptr && !ProvinceLand::IsLandUnlessSea(*location) && location->GetTemplate() != nullptr &&
	    location->GetTemplate()->IsAdjacentTo(m_pTarget->GetId()))
		return false;
	if (fleets.size() != 1 || !HasOrderOfType(*first, "invasion"))
		return false;
	for (const CSubUnit* ship : *first)
	{
		const float maxStrength = ship->GetMaxStrength().Get();
		// One transport below a third of its full strength is enough, for example 32 out of 100.
		// Escorts don't count.
		if (ship->GetDefinition().IsTransport() && maxStrength > 0.0f && ship->GetStrength().Get() < 0.33f * maxStrength)
			return true;
	}
	return false;
}

// An army is done when it stands in the target's area, or at the front in an area from which an
// enemy area leads on to the target's. The second case lets an army that can fight its way there
// by land leave the invasion.
bool CAIInvasion::IsArmyDone(const CUnit& army) const
{
	const CProvince* location = army.GetLocationProvince();
	if (location == nullptr || m_pTarget == nullptr)
		return false;
	const COwnerArea* targetArea = m_pTarget->GetOwnerArea();
	const COwnerArea* area = location->GetOwnerArea();
	if (location == m_pTarget || (area != nullptr && area->IsValid() && area == targetArea))
		return true;
	if (!location->IsFrontProvince(false))
		return false;
	// Armies in the port's area, and below in the capital's, are still waiting to embark or
	// guarding home, so a front there doesn't count as arrival.
	if (m_pPort != nullptr && area == m_pPort->GetOwnerArea())
		return false;
	const CCountry* country = GetOwnerCountry();
	if (country == nullptr || area == country->GetCapitalArea())
		return false;
	if (area == nullptr || !area->IsValid())
		return false;
	// Looks two steps ahead: from the army's area to an enemy neighbour, and from that neighbour
	// to the target's area.
	for (const SAreaNeighbour* entry : area->GetNeighbours())
		if (country->IsEnemy(entry->area->GetControllerTag()) && entry->area->FindNeighbour(targetArea) != nullptr)
			return true;
	return false;
}

// Scores naval bases by their distance to the target, weighted for danger, size and ownership, and
// takes the lowest. When no base qualifies, the port and the pickup province stay as they were.
void CAIInvasion::ChooseEmbarkationPort()
{
	CCountry* country = GetOwnerCountry();
	if (country == nullptr || m_pTarget == nullptr)
		return;
	const CCountryTag self = country->GetTag();
	std::vector<const COwnerArea*> armyAreas;
	int totalWeight = 0;
	const std::vector<CUnit*>& armies = GetLiveArmies();
	for (CUnit* army : armies)
	{
		totalWeight += army->GetWholeTransportWeight();
		// Armies aboard ship still count towards the weight but tie the choice to no area.
		if (army->IsCarriedByNavy())
			continue;
		const COwnerArea* area = AreaOf(army->GetLocationProvince());
		if (area != nullptr && std::find(armyAreas.begin(), armyAreas.end(), area) == armyAreas.end())
			armyAreas.push_back(area);
	}
	// With at most five armies that fit aboard in one trip, it pays to sail from where they are,
	// so areas without any of them cost three times as much below.
	const bool ample = armies.size() <= 5 && SumFleetCapability() >= totalWeight;
	const int range = InvasionRange(*country);
	const COwnerArea* targetArea = m_pTarget->GetOwnerArea();
	const COwnerArea* capitalArea = country->GetCapitalArea();
	int best = 1000000;

	auto consider = [&](const COwnerArea& area) {
		if (&area == targetArea)
			return;
		float m = 1.0f;
		if (IsAtFront(area))
		{
			const CCountry* controller = area.GetControllerTag().GetCountry();
			// An area at the front costs four times as much, or twice when it is the capital area
			// of its controller.
			m = controller != nullptr && controller->GetCapitalArea() == &area ? 2.0f : 4.0f;
		}
		const bool own = area.GetControllerTag() == self;
		for (CProvince* base : area.GetNavalBases())
		{
			if (!CanSailBetween(*country, *base, *m_pTarget))
				continue;
			int distance = NavalDistance(*base, *m_pTarget);
			// Distances under 1000 count as 1000, so among near bases the other factors decide.
			// With a range of 1000, this leaves distance no say at all.
			if (distance < 1000)
				distance = 1000;
			else if (distance > range)
				continue;
			float f = base->IsFrontProvince(false) ? 10.0f : 1.0f;
			// A bigger base is cheaper: level 0 gives 1.5 and level 10 gives 0.5. An own base of
			// level 10 in the capital area, away from the front and 1200 from the target, scores
			// 0.5 * 0.7 * 0.75 * 1200 = 315, or 945 when the tripling applies.
			f *= 1.5f - static_cast<float>(NavalBaseLevel(*base).GetTruncated()) / 10.0f;
			if (own)
			{
				f *= 0.7f;
				if (&area == capitalArea)
					f *= 0.75f;
			}
			int score = static_cast<int>(std::lround(f * m * static_cast<float>(distance)));
			if (ample && std::find(armyAreas.begin(), armyAreas.end(), &area) == armyAreas.end())
				score *= 3;
			// On equal scores the earlier base stays. The test also spares the costly search of
			// IsServedFromOwnBase for bases that can't win.
			if (score >= best)
				continue;
			// Own bases are accepted outright, and so is the capital area of the country tagged
			// ENG. Other foreign bases must be within reach of one of our own, or the fleets could
			// not get there.
			bool accepted = own;
			if (!accepted && IsTag(area.GetControllerTag(), "ENG"))
			{
				const CCountry* england = area.GetControllerTag().GetCountry();
				accepted = england != nullptr && england->GetCapitalArea() == &area;
			}
			if (!accepted)
				accepted = IsServedFromOwnBase(*country, *base, range);
			if (accepted)
			{
				m_pPort = base;
				best = score;
				m_PickupProvince = base->GetId();
			}
		}
	};
	// Own areas come first, so that a partner's base has to score strictly better to replace one
	// of ours.
	for (const COwnerArea* area : country->GetOwnerAreas())
		consider(*area);
	for (const CCountryTag& partnerTag : country->GetWarPartners())
		if (partnerTag != self && partnerTag.GetCountry() != nullptr)
			for (const COwnerArea* area : partnerTag.GetCountry()->GetOwnerAreas())
				consider(*area);
}

void CAIInvasion::SetStaging(CUnit& army, int province)
{
	// The army's current target is passed along with the new staging province, because the command
	// sets both.
	const CArmy* land = army.AsArmy();
	// The staging province is part of the game: it changes by command, and only when it
	// differs, so that an army waiting in place costs no command an hour.
	if (land != nullptr && land->GetStagingProvince() != province)
		m_pOwner->PostCommand(std::make_unique<CSetAIParamCommand>(&army, land->GetTarget(), province));
}

void CAIInvasion::GatherArmies()
{
	const CCountry* country = GetOwnerCountry();
	if (country == nullptr || m_pPort == nullptr)
		return;
	std::vector<CUnit*> dropped;
	// These two record whether the armies on land are all heading for a place already agreed, and
	// which staging province other than the port was seen last.
	int lastStaging = 0;
	bool settled = true;
	const int portId = m_pPort->GetId();
	for (CUnit* army : GetLiveArmies())
	{
		const CProvince* location = army->GetLocationProvince();
		// Armies aboard or at sea are left to the fleets.
		if (army->IsCarriedByNavy() || location == nullptr || !ProvinceLand::IsLandUnlessSea(*location))
			continue;
		if (IsArmyDone(*army) || army->GetOwner() != country->GetTag())
		{
			dropped.push_back(army);
			continue;
		}
		const CProvince* heading = HeadingOf(*m_pOwner, army);
		const CArmy* land = army->AsArmy();
		if (heading == m_pPort)
		{
			SetStaging(*army, portId);
			continue;
		}
		// The army is already on its way to its staging province, or waiting there, so it gets no
		// new move.
		if (land != nullptr && heading != nullptr && heading->GetId() == land->GetStagingProvince())
		{
			lastStaging = heading->GetId();
			continue;
		}
		settled = false;
		CVerySafePathFind finder;
		// The route itself is not used; the search only tells whether the port can be reached by
		// land.
		m_Path.RemoveAll();
		if (finder.FindPath(army, army->GetLocationProvince(), m_pPort, m_Path))
		{
			m_pOwner->MoveUnit(army, portId, CKyvAI::MOVE_CAREFUL, this);
			SetStaging(*army, portId);
			continue;
		}
		// No way over land: the naval base nearest to the port by sea in the army's own
		// area, else in a friendly neighbouring one.
		const CProvince* found = nullptr;
		int nearest = 1000000;
		auto search = [&](const COwnerArea& area) {
			for (const CProvince* base : area.GetNavalBases())
			{
				const int distance = NavalDistance(*base, *m_pPort);
				if (distance < nearest && CanSailBetween(*country, *m_pPort, *base))
				{
					found = base;
					nearest = distance;
				}
			}
		};
		const COwnerArea* own = AreaOf(location);
		if (own != nullptr)
		{
			// Neighbouring areas are searched only when the army's own area has no base that can
			// be sailed to from the port.
			search(*own);
			if (found == nullptr)
				for (const SAreaNeighbour* entry : own->GetNeighbours())
					if (country->IsFriend(entry->area->GetControllerTag(), true))
						search(*entry->area);
		}
		if (found != nullptr)
		{
			// Only the first army that can't reach the port moves the pickup province; the fleets
			// serve one such place at a time. Others wait at their own bases until it is their
			// turn.
			if (m_PickupProvince == portId)
				m_PickupProvince = found->GetId();
			m_pOwner->MoveUnit(army, found->GetId(), CKyvAI::MOVE_CAREFUL, this);
			SetStaging(*army, found->GetId());
		}
	}
	// Once the pickup is back at the port and no army needs new directions, the fleets are sent to
	// fetch an army still staged elsewhere.
	if (settled && m_PickupProvince == portId && lastStaging > 0)
		m_PickupProvince = lastStaging;
	for (CUnit* army : dropped)
		RemoveUnit(*army);
}

void CAIInvasion::ScheduleAirSupport()
{
	const CCountry* country = GetOwnerCountry();
	const std::vector<CUnit*>& fleets = GetLiveFleets();
	if (country == nullptr || m_pTarget == nullptr || fleets.size() != 1)
		return;
	CUnit* fleet = fleets.front();
	if (!HasOrderOfType(*fleet, "invasion") || !country->IsEnemy(m_pTarget->GetController()))
		return;
	const CProvince* location = fleet->GetLocationProvince();
	if (location == nullptr)
		return;
	const CKyvDate now = GetCurrentGameState()->GetCurrentDate();
	const int hour = (now.GetHourCount() - 43800000) % 24;
	// The remainder keeps the sign of its dividend, so a negative hour is shifted by a day: -5
	// becomes 19. With sunset at 19 and the hour at 15, four hours are left, enough for the
	// minimum of three.
	const int hoursLeft = location->GetSunsetHour() - (hour < 0 ? hour + 24 : hour);
	if (hoursLeft < 3 || m_pTarget->GetUnits().GetTotalRegimentsWhere(country->GetTag()) < 1)
		return;
	const CKyvDate end(now.GetHourCount() + hoursLeft);

	CUnit* chosen[3] = {nullptr, nullptr, nullptr};
	int count = 0;
	// Each pass picks the best aircraft not yet chosen, by strength plus organisation, and the
	// search stops early when none is left.
	while (count < 3)
	{
		CUnit* best = nullptr;
		float bestValue = 0.0f;
		for (const CSubUnit* subUnit : *fleet)
		{
			if (!subUnit->GetDefinition().IsCarrier())
				continue;
			const CShip* ship = dynamic_cast<const CShip*>(subUnit);
			if (ship == nullptr)
				continue;
			for (CUnit* air : ship->GetCarrierBase().GetUnits())
			{
				if (air == nullptr || std::find(chosen, chosen + count, air) != chosen + count)
					continue;
				// Aircraft must be with the fleet and idle: not bombing, moving or fighting.
				if (air->GetLocationProvince() != location || air->GetBombing() != nullptr || air->IsMoving() ||
				    air->IsInCombat())
					continue;
				float strength = 0.0f;
				float organisation = 0.0f;
				GetRatios(*air, strength, organisation);
				if (organisation < 0.5f || strength < 0.33f)
					continue;
				const float value = strength + organisation;
				if (best == nullptr || value > bestValue)
				{
					best = air;
					bestValue = value;
				}
			}
		}
		if (best == nullptr)
			break;
		chosen[count++] = best;
	}
	const std::vector<int> targets{m_pTarget->GetId()};
	// The strikes start at once and end at sunset, when the hours left run out.
	for (int index = 0; index < count; ++index)
		m_pOwner->SetOrder({.type = GetOrAddKeywordId("ground_attack"),
		                    .unit = chosen[index],
		                    .province = m_pTarget->GetId(),
		                    .provinces = targets,
		                    .start = now,
		                    .end = end});
}

bool CAIInvasion::CanFirstFleetApproach(const CProvince& province) const
{
	// The first fleet still in the game (a fleet merged into another is gone).
	const CUnit* fleet = nullptr;
	// The method is const and so can't purge the list as GetLiveFleets does; it skips deleted
	// fleets by their ids instead.
	for (const SMember& member : m_Fleets)
		if (FindObjectById(member.m_Id) == member.m_pUnit)
		{
			fleet = member.m_pUnit;
			break;
		}
	if (fleet == nullptr || province.GetTemplate() == nullptr)
		return false;
	for (const SAdjacency& adjacency : province.GetTemplate()->GetAdjacencies())
	{
		const CProvince* neighbour = CProvince::FindById(adjacency.province);
		if (neighbour != nullptr && !ProvinceLand::IsLandUnlessSea(*neighbour) && fleet->CanEnterProvince(neighbour))
			return true;
	}
	return false;
}

// Works through the stages in turn: stray orders, gathering, merging, loading, sailing. It returns
// as soon as one stage has to wait for its commands, and the next hour takes it up from there.
void CAIInvasion::EmbarkAndSail()
{
	CCountry* country = GetOwnerCountry();
	if (country == nullptr || m_pPort == nullptr || m_pTarget == nullptr)
		return;
	const std::vector<CUnit*>& fleets = GetLiveFleets();
	for (CUnit* fleet : fleets)
	{
		if (!CarriesUnits(*fleet))
		{
			// An empty fleet must lose its old order before it can be sent to the pickup province
			// below.
			if (fleet->GetOrder() != nullptr && fleet->GetOrder()->IsReal())
				m_pOwner->IssueOrder(GetOrAddKeywordId("none"), fleet, m_PickupProvince, this);
			continue;
		}
		// A loaded fleet that is neither under way nor at the pickup province brings its armies
		// there, provided that at least one of them has no move of its own.
		if (m_pOwner->HasOwnMoveTarget(fleet) || fleet->GetLocation() == m_PickupProvince)
			continue;
		for (const CUnit* carried : fleet->AsNavy()->GetTransportedUnits())
			if (carried->IsArmy() && !m_pOwner->HasOwnMoveTarget(const_cast<CUnit*>(carried)))
			{
				m_pOwner->IssueOrder(GetOrAddKeywordId("transport"), fleet, m_PickupProvince, this);
				break;
			}
	}

	m_Merge.RemoveAll();
	for (CUnit* fleet : fleets)
	{
		if (CarriesUnits(*fleet) || fleet->IsEngagedInCombat(false) || fleet->IsRetreating())
			continue;
		const CProvince* heading = HeadingOf(*m_pOwner, fleet);
		// Fleets not yet bound for the pickup province are sent there, while those that have
		// arrived and have no other target are gathered for merging.
		if (heading == nullptr || heading->GetId() != m_PickupProvince)
			m_pOwner->MoveUnit(fleet, m_PickupProvince, CKyvAI::MOVE_PLAIN, this);
		else if (heading == fleet->GetLocationProvince())
			m_Merge.AddTail(fleet);
	}
	if (m_Merge.GetSize() > 1 && country->CanMergeUnits(m_Merge))
	{
		m_pOwner->PostCommand(std::make_unique<CMergeCommand>(m_Merge));
		m_Merge.RemoveAll();
		// Loading waits for a later hour, when the merged fleet is found as the only one.
		return;
	}
	m_Merge.RemoveAll();

	// Loading and sailing need a single fleet, so fleets still on their way hold everything up.
	if (fleets.size() != 1)
		return;
	CUnit* fleet = fleets.front();
	if (fleet->GetLocation() != m_PickupProvince || m_pOwner->HasOwnMoveTarget(fleet))
		return;
	const int capability = fleet->GetWholeTransportCapability();
	int loaded = 0;
	for (const CUnit* carried : fleet->AsNavy()->GetTransportedUnits())
		loaded += carried->GetWholeTransportWeight();
	int waiting = 0;
	int smallest = 100000;
	const COwnerArea* targetArea = m_pTarget->GetOwnerArea();
	for (CUnit* army : GetLiveArmies())
	{
		if (army->IsCarriedByNavy())
			continue;
		const CProvince* heading = HeadingOf(*m_pOwner, army);
		// Armies bound for another place are not waited for, nor are those whose meeting place is
		// already in the target's area.
		if (heading == nullptr || heading->GetId() != m_PickupProvince || heading->GetOwnerArea() == targetArea)
			continue;
		const int weight = army->GetWholeTransportWeight();
		if (army->GetLocationProvince() != heading)
		{
			waiting += weight;
			smallest = std::min(smallest, weight);
		}
		else if (fleet->CanTransport(army->AsArmy()))
		{
			m_pOwner->PostCommand(std::make_unique<CLoadArmyCommand>(army, fleet));
			// The loading is only posted here, so the weight is added by hand to keep the room
			// left correct for the test below.
			loaded += weight;
		}
	}
	// The fleet waits while an army on its way still fits. With a capability of 100 and 60 loaded,
	// an army of 30 is waited for, but one of 50 is not.
	if (waiting >= 1 && capability - loaded >= smallest)
		return;
	// Armies fetched from another base are first brought to the port, which then becomes the
	// pickup province again. The crossing itself starts from the port at a later hour.
	if (m_PickupProvince != m_pPort->GetId())
	{
		m_pOwner->IssueOrder(GetOrAddKeywordId("transport"), fleet, m_pPort->GetId(), this);
		m_PickupProvince = m_pPort->GetId();
		return;
	}
	COwnerArea* area = m_pTarget->GetOwnerArea();
	if (country->IsEnemy(m_pTarget->GetController()))
	{
		CProvince* landing = area != nullptr && area->IsValid() ? m_pOwner->ChooseLandingProvince(*area, this, m_pPort)
		                                                        : nullptr;
		if (landing == nullptr)
		{
			// The target stays as it was, so that the review still finds the area.
			if (area != nullptr && area->IsValid())
				m_pOwner->RejectInvasionArea(area);
			SetFinished();
			return;
		}
		// The target follows the province chosen for the landing, so that ShouldEnd and the air
		// support look at the right place from now on.
		m_pTarget = landing;
		m_pOwner->IssueOrder(GetOrAddKeywordId("invasion"), fleet, landing->GetId(), this);
		return;
	}
	// A friendly area of four or more provinces, or a target without a valid area, gets a plain
	// transport with no test for crowding.
	if (area == nullptr || !area->IsValid() || area->GetProvinceCount() >= 4)
	{
		m_pOwner->IssueOrder(GetOrAddKeywordId("transport"), fleet, m_pTarget->GetId(), this);
		return;
	}
	int friendlyArmies = 0;
	for (const CProvince* province : area->GetProvinces())
		for (const CUnit* unit : province->GetUnits())
			if (unit->IsArmy() && !country->IsEnemy(unit->GetOwner()))
				++friendlyArmies;
	// A small area is crowded above ten friendly armies per province, so with three provinces the
	// 31st tips it. The fleet then lands near the target if a place is found, and otherwise falls
	// through to the transport.
	if (friendlyArmies > 10 * area->GetProvinceCount())
		if (const CProvince* near = m_pOwner->FindLandingNear(*m_pTarget); near != nullptr)
		{
			m_pOwner->IssueOrder(GetOrAddKeywordId("invasion"), fleet, near->GetId(), this);
			return;
		}
	m_pOwner->IssueOrder(GetOrAddKeywordId("transport"), fleet, m_pTarget->GetId(), this);
}
