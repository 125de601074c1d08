// The country AI keeps its agents and the unit hierarchy in order for the military AI:
// one agent per theatre of its strategy, agents for the local player's planned units,
// stray units attached to the right headquarters (or disbanded when nothing fits), and
// the parent headquarters of new units. The AI changes the hierarchy only by posting
// commands (PostCommand).

#include "ai/kyvai.h"

#include "ai/aiagent.h"
#include "ai/aiplanner.h"
#include "ai/aiscreenhooks.h"
#include "ai/aistrategy.h"
#include "commands/hierarchycommands.h"
#include "commands/ordercommands.h"
#include "commands/unitcommands.h"
#include "core/id.h"
#include "country/country.h"
#include "files/keywords.h"
#include "gamestate/currentgamestate.h"
#include "log/logstream.h"
#include "map/map.h"
#include "map/ownerarea.h"
#include "map/province.h"
#include "map/provinceland.h"
#include "map/provincetemplate.h"
#include "map/theatre.h"
#include "net/command.h"
#include "technology/subunitdefinitions.h"
#include "units/subunit.h"
#include "units/unit.h"

#include <algorithm>
#include <vector>

void CKyvAI::PostCommand(std::unique_ptr<CCommand> command)
{
	if (command == nullptr)
		return;
	CCurrentGameState* state = CCurrentGameState::GetInstance();
	CKyvIdler* idler = state != nullptr ? state->GetIdler() : nullptr;
	if (idler == nullptr)
		return;
	// The line is made only when the log takes AI lines: a silent log would drop it
	// anyway, and the date's text and the stream cost more than the posting itself.
	if (const CLogSink* sink = GetLogSink(); sink != nullptr && sink->IsWanted(LOG_AI))
	{
		// The hour's date text is made once: the AI posts thousands of commands a day.
		thread_local int64_t textHour = -1;
		thread_local CString dateText;
		const CKyvDate& date = state->GetCurrentDate();
		if (date.GetHourCount() != textHour)
		{
			dateText = date.ToString();
			textHour = date.GetHourCount();
		}
		auto line = LOG_STREAM(LOG_AI);
		line << dateText << " " << m_Tag.GetTag() << " posts "
		     << GetKeywordChars(command->GetType());
		if (const auto* order = dynamic_cast<const CSetOrderCommand*>(command.get()))
			line << " " << GetKeywordChars(order->GetOrderType());
		line << "\n";
	}
	GetAIScreenHooks().PostCommand(*idler, std::move(command));
}

namespace
{
// A command level below every real one: the start of a best-score search.
constexpr int NO_SCORE = -100000;
constexpr int FAR_AWAY = 10000000;

CUnit* FindUnit(const CID& id)
{
	return id.IsNull() ? nullptr : dynamic_cast<CUnit*>(FindObjectById(id));
}

CTheatre* FindTheatre(const CID& id)
{
	return id.IsNull() ? nullptr : dynamic_cast<CTheatre*>(FindObjectById(id));
}

// The theatre whose identity the province carries; null when none.
CTheatre* TheatreOfProvince(const CProvince* province)
{
	return province != nullptr ? FindTheatre(province->GetTheatre()) : nullptr;
}

// The theatre of the strategy whose headquarters is the unit's top parent; null when none.
CTheatre* TheatreOfUnit(const CAIStrategy& strategy, const CUnit& unit)
{
	const CID& top = unit.GetTopParent()->GetId();
	if (top.IsNull())
		return nullptr;
	for (CTheatre* theatre : strategy.GetTheatres())
		if (theatre != nullptr && theatre->GetUnitId() == top)
			return theatre;
	return nullptr;
}

CUnit* HeadquartersOf(const CTheatre* theatre)
{
	return theatre != nullptr ? FindUnit(theatre->GetUnitId()) : nullptr;
}

// The units of the list from the first one picks answers for on (removed entries left
// out); none when it answers for none. Most hours that is so, and nothing is copied.
template <typename Picks>
std::vector<CUnit*> UnitsFromFirst(const CList<CUnit*>& units, const Picks& picks)
{
	const CList<CUnit*>::CNode* first = units.GetHead();
	for (; first != nullptr; first = first->GetNext())
		if (!first->IsRemoved() && first->GetData() != nullptr && picks(*first->GetData()))
			break;
	std::vector<CUnit*> rest;
	for (const CList<CUnit*>::CNode* node = first; node != nullptr; node = node->GetNext())
		if (!node->IsRemoved() && node->GetData() != nullptr)
			rest.push_back(node->GetData());
	return rest;
}

CAIPlanner* AsAIUnit(CAIAgent* agent)
{
	return agent != nullptr && agent->IsAIUnit() ? static_cast<CAIPlanner*>(agent) : nullptr;
}

bool IsTheatreAgent(const CAIPlanner& agent)
{
	const CUnit* headquarters = agent.GetUnit();
	return (headquarters == nullptr || headquarters->GetCommandLevel() == CUnit::LEVEL_THEATRE) &&
	       !agent.GetTheatreId().IsNull();
}

bool Controls(const CProvince* province, const CCountryTag& tag)
{
	return province != nullptr && province->GetController().GetIndex() == tag.GetIndex();
}

// No player plays the country.
bool IsComputerCountry(int index)
{
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	return state == nullptr || state->IsAIControlled(index);
}

// The units of the country in list order, copied: posted commands change the list only
// when the session carries them out, but the walk is safe either way.
std::vector<CUnit*> UnitsOf(CCountry& country)
{
	std::vector<CUnit*> units;
	units.reserve(static_cast<size_t>(country.GetUnits().GetSize()));
	for (CUnit* unit : country.GetUnits())
		if (unit != nullptr)
			units.push_back(unit);
	return units;
}

// The unit and every unit below it, each before its children.
void CollectTree(CUnit* root, std::vector<CUnit*>& units)
{
	units.push_back(root);
	for (CUnit* child : root->GetChildren())
		if (child != nullptr)
			CollectTree(child, units);
}

// How well a candidate's wanted sub-units fit the unit: for every type the unit holds,
// the smaller of what is wanted and what it holds; 0 unless the candidate's plan wants
// one count per sub-unit type.
int WantedTerm(const CUnit& candidate, const CUnit& unit)
{
	const std::vector<int>& wanted = candidate.GetMissingForces();
	const int types = CSubUnitDataBase::GetInstance().GetCount();
	if (types <= 0 || static_cast<int>(wanted.size()) != types)
		return 0;
	std::vector<int> counts;
	unit.CountSubUnitsByType(counts);
	int term = 0;
	for (int type = 0; type < types && type < static_cast<int>(counts.size()); ++type)
		if (counts[static_cast<size_t>(type)] > 0)
			term += std::min(wanted[static_cast<size_t>(type)], counts[static_cast<size_t>(type)]);
	return term;
}

// The unit holds an air wing that flies from carriers.
bool HoldsCarrierAirGroup(const CUnit& unit)
{
	if (!unit.IsAir())
		return false;
	for (const CSubUnit* wing : unit)
		if (wing != nullptr && wing->GetDefinition().IsCag())
			return true;
	return false;
}
}  // namespace

CTheatre* CKyvAI::GetRootTheatre(const CAIAgent* agent)
{
	if (agent == nullptr)
		return nullptr;
	while (agent->GetParent() != nullptr)
		agent = agent->GetParent();
	return agent->IsAIUnit() ? FindTheatre(static_cast<const CAIPlanner*>(agent)->GetTheatreId()) : nullptr;
}

// The agents live on the machine that runs the computer player only, so they take no
// run-time id: the machine's id counter is saved, and the machines' saves must agree.
void CKyvAI::EnsureTheatreAgents()
{
	CCountry* country = GetCountry();
	if (country == nullptr)
		return;
	for (CTheatre* theatre : country->GetAIStrategy().GetTheatres())
	{
		if (theatre == nullptr)
			continue;
		bool covered = false;
		for (CAIAgent* entry : m_TopAgents)
		if (const CAIPlanner* agent = AsAIUnit(entry))
			if (GetRootTheatre(agent) == theatre)
				covered = true;
		if (covered)
			continue;
		CAIPlanner* agent = GetAIPlannerMaker().MakePlanner(m_Tag, this);
		if (agent == nullptr)
			return;
		m_TopAgents.push_back(agent);
		agent->SetTheatreId(theatre->GetId());
		agent->SetRootTheatreId(theatre->GetId());
		agent->Activate();
		if (CUnit* headquarters = HeadquartersOf(theatre))
		{
			agent->AddUnit(*headquarters);
		}
	}
}

void CKyvAI::CreatePlanAgents()
{
	CCountry* country = GetCountry();
	if (country == nullptr)
		return;
	for (CUnit* unit : UnitsOf(*country))
	{
		if (!unit->GetPlan().IsActive() || unit->GetAIAgent() != nullptr)
			continue;
		CUnit* top = unit;
		while (top->GetParent() != nullptr && top->GetParent()->GetPlan().IsActive())
			top = top->GetParent();
		CAIPlanner* agent = GetAIPlannerMaker().MakePlanner(m_Tag, this);
		if (agent == nullptr)
			return;
		if (unit->GetCommandLevel() == CUnit::LEVEL_THEATRE)
			if (const CTheatre* theatre = TheatreOfUnit(country->GetAIStrategy(), *unit))
			{
				agent->SetTheatreId(theatre->GetId());
				agent->SetRootTheatreId(theatre->GetId());
			}
		agent->Activate();
		m_TopAgents.push_back(agent);
		agent->AddUnit(*top);
		agent->AdoptPlayerPlan();
		// The plan is taken up again from the headquarters unit at the agent's update.
		agent->SetReplan(true);
	}
}

CAIPlanner* CKyvAI::CreateAgentForUnit(CUnit* unit)
{
	if (unit == nullptr)
		return nullptr;
	CAIPlanner* agent = GetAIPlannerMaker().MakePlanner(m_Tag, this);
	if (agent == nullptr)
		return nullptr;
	if (unit->GetCommandLevel() == CUnit::LEVEL_THEATRE)
		if (const CCountry* country = GetCountry())
			if (const CTheatre* theatre = TheatreOfUnit(country->GetAIStrategy(), *unit))
			{
				agent->SetTheatreId(theatre->GetId());
				agent->SetRootTheatreId(theatre->GetId());
			}
	m_TopAgents.push_back(agent);
	agent->Activate();
	agent->AddUnit(*unit);
	return agent;
}

void CKyvAI::RemoveAgent(CAIAgent* agent)
{
	if (agent == nullptr)
		return;
	if (CAIAgent* parent = agent->GetParent())
	{
		parent->DeleteChild(agent);
		return;
	}
	if (agent->GetCountryTag().GetIndex() != m_Tag.GetIndex())
		return;
	if (agent->IsAIUnit())
	{
		auto found = std::find(m_TopAgents.begin(), m_TopAgents.end(), agent);
		if (found != m_TopAgents.end())
		{
			m_TopAgents.erase(found);
			delete agent;
		}
	}
	// A sea invasion of the invasion list is its own list's to delete (the invasion agents).
}

void CKyvAI::RemoveAgentsUnder(const CUnit* unit)
{
	if (unit == nullptr)
		return;
	std::vector<CAIPlanner*> below;
	for (CAIAgent* entry : m_TopAgents)
		if (CAIPlanner* agent = AsAIUnit(entry))
	{
		const CUnit* headquarters = agent->GetUnit();
		if (headquarters == nullptr || headquarters == unit)
			continue;
		if (unit->IsDescendant(headquarters) && std::find(below.begin(), below.end(), agent) == below.end())
			below.push_back(agent);
	}
	for (CAIPlanner* agent : below)
		RemoveAgent(agent);
}

void CKyvAI::SyncTheatreAgent(CTheatre* theatre, bool remove)
{
	if (theatre == nullptr)
		return;
	// A snapshot: a released agent leaves the list on the way.
	std::vector<CAIPlanner*> agents;
	for (CAIAgent* entry : m_TopAgents)
		if (CAIPlanner* agent = AsAIUnit(entry))
			agents.push_back(agent);
	const CCountry* country = GetCountry();
	bool matched = false;
	for (CAIPlanner* agent : agents)
	{
		// 1. An agent whose headquarters stands in the theatre follows it.
		if (!remove && country != nullptr)
			if (const CUnit* headquarters = agent->GetUnit())
				if (TheatreOfUnit(country->GetAIStrategy(), *headquarters) == theatre && agent->GetTheatreId() != theatre->GetId())
				{
					agent->SetTheatreId(theatre->GetId());
					agent->SetRootTheatreId(theatre->GetId());
				}
		// 2. The theatre's own agent.
		if (GetRootTheatre(agent) == theatre && IsTheatreAgent(*agent))
		{
			matched = true;
			if (remove)
			{
				agent->Release();
				RemoveAgent(agent);
			}
			else
				agent->SetReinitialise(true);
			break;
		}
		// 3.
		if (!m_ComputerControlled)
			agent->SetReplan(true);
	}
	// Where a human plays, every agent takes up its player's plan again on the changed
	// theatre. Taking up a plan can remove the agents below it, so each is looked for in
	// the list before it is asked.
	if (!m_ComputerControlled && !remove)
		for (CAIPlanner* agent : agents)
			if (std::find(m_TopAgents.begin(), m_TopAgents.end(), agent) != m_TopAgents.end())
				agent->AdoptPlayerPlan();
	// A theatre that is being dropped gets no new agent: it would be bound to an id that
	// is about to name nothing.
	if (matched || !m_ComputerControlled || remove)
		return;
	CAIPlanner* agent = GetAIPlannerMaker().MakePlanner(m_Tag, this);
	if (agent == nullptr)
		return;
	agent->SetTheatreId(theatre->GetId());
	agent->SetRootTheatreId(theatre->GetId());
	agent->SetReinitialise(true);
	agent->Activate();
	m_TopAgents.push_back(agent);
}

void CKyvAI::MarkAgentsOfTheatres(const CCountryTag& tag)
{
	const CCountry* other = CCountryDataBase::GetInstance().GetCountry(tag.GetIndex());
	if (other == nullptr)
		return;
	for (CAIAgent* entry : m_TopAgents)
		if (CAIPlanner* agent = AsAIUnit(entry))
	{
		const CUnit* headquarters = agent->GetUnit();
		const CTheatre* mine = GetRootTheatre(agent);
		if (headquarters == nullptr || headquarters->GetCommandLevel() != CUnit::LEVEL_THEATRE || mine == nullptr)
			continue;
		for (const CTheatre* theirs : other->GetAIStrategy().GetTheatres())
		{
			if (theirs == nullptr)
				continue;
			bool linked = mine->IsConnectedTo(*theirs);
			if (!linked)
				if (CUnit* theirHQ = HeadquartersOf(theirs))
					linked = theirHQ->CanMoveTo(headquarters->GetLocationProvince(), false, false);
			if (linked)
				agent->SetReinitialise(true);
		}
	}
}

bool CKyvAI::DisbandStrayTheatreHQs()
{
	CCountry* country = GetCountry();
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	if (country == nullptr)
		return false;
	const auto astray = [&](const CUnit& unit) {
		return unit.GetCommandLevel() == CUnit::LEVEL_THEATRE && TheatreOfUnit(country->GetAIStrategy(), unit) == nullptr;
	};
	// Most hours no theatre headquarters is astray. The list's theatre headquarters are
	// kept while the list holds the same units and no unit's command level changed, so
	// that the test reads those few and not every unit of the country.
	const CList<CUnit*>& units = country->GetUnits();
	const SUnitListStamp stamp = SUnitListStamp::Of(country, units, CUnit::GetCommandLevelChanges());
	if (!(stamp == m_TheatreLevelStamp))
	{
		m_TheatreLevelUnits.clear();
		country->ForEachOwnUnit(
		    [this](CUnit& unit) {
			    if (unit.GetCommandLevel() == CUnit::LEVEL_THEATRE)
				    m_TheatreLevelUnits.push_back(&unit);
		    },
		    [](const CUnit* unit) { unit->PrefetchCommandLevel(); });
		m_TheatreLevelStamp = stamp;
	}
	if (std::none_of(m_TheatreLevelUnits.begin(), m_TheatreLevelUnits.end(),
	                 [&](const CUnit* unit) { return astray(*unit); }))
		return false;
	// One walk of the list from the first one astray on makes the copy that the
	// removals below walk.
	const std::vector<CUnit*> rest = UnitsFromFirst(units, astray);
	if (rest.empty())
		return false;
	const bool humanInGame = !IsComputerCountry(m_Tag.GetIndex()) && state != nullptr && state->IsInGame();
	bool stop = false;
	for (CUnit* unit : rest)
	{
		if (!astray(*unit))
			continue;
		// 1.
		if (CAIAgent* agent = unit->GetAIAgent())
		{
			RemoveAgent(agent);
			if (unit->HasChildren())
				stop = true;
		}
		// 2.
		if (!humanInGame)
			PostCommand(std::make_unique<CDisbandCommand>(unit));
	}
	return stop;
}

bool CKyvAI::AttachStrayUnits()
{
	CCountry* country = GetCountry();
	if (country == nullptr)
		return false;
	const CAIStrategy& strategy = country->GetAIStrategy();
	// 1. Agents whose theatre has its headquarters now take it.
	for (CAIAgent* entry : m_TopAgents)
		if (CAIPlanner* agent = AsAIUnit(entry))
		if (agent->GetUnit() == nullptr)
			if (CUnit* headquarters = HeadquartersOf(GetRootTheatre(agent)))
			{
				agent->AddUnit(*headquarters);
			}
	// 2. Not before the military AI has its plans ready.
	for (CAIAgent* entry : m_TopAgents)
		if (const CAIPlanner* agent = AsAIUnit(entry))
		if (!agent->IsReady())
			return false;
	// 3. Units of another owner are passed over: the change of owner keeps the country's
	// list, not the AI. Most hours every unit has its place: the units up to the first one
	// that has not are passed over without the copy of the list that the commands below
	// need, reading only the fields that tell (the parent and the command level first).
	const auto needsWork = [&](const CUnit& unit) {
		const int level = unit.GetCommandLevel();
		if (level != CUnit::LEVEL_THEATRE && unit.GetParent() != nullptr)
			return false;
		if (unit.GetOwner().GetIndex() != m_Tag.GetIndex())
			return false;
		if (level == CUnit::LEVEL_THEATRE)
			return TheatreOfUnit(strategy, unit) == nullptr;
		return unit.GetAIAgent() == nullptr;
	};
	// Whether any unit needs work, found over the country's units with their memory asked
	// for a few units ahead (the list's own walk waits on every node and every unit).
	bool anyNeedsWork = false;
	country->ForEachOwnUnit([&](const CUnit& unit) { anyNeedsWork = anyNeedsWork || needsWork(unit); },
	                        [](const CUnit* unit) { unit->PrefetchCommandLevel(); });
	if (!anyNeedsWork)
		return false;
	const std::vector<CUnit*> rest = UnitsFromFirst(country->GetUnits(), needsWork);
	if (rest.empty())
		return false;
	const bool computer = IsComputerCountry(m_Tag.GetIndex());
	for (CUnit* unit : rest)
	{
		if (unit->GetOwner().GetIndex() != m_Tag.GetIndex())
			continue;
		const int level = unit->GetCommandLevel();
		if (level == CUnit::LEVEL_THEATRE)
		{
			if (TheatreOfUnit(strategy, *unit) != nullptr)
				continue;
			if (CAIAgent* agent = unit->GetAIAgent())
				RemoveAgent(agent);
			if (computer)
				PostCommand(std::make_unique<CDisbandCommand>(unit));
			continue;
		}
		if (unit->GetAIAgent() != nullptr || unit->GetParent() != nullptr)
			continue;
		const CTheatre* theatre = TheatreOfProvince(unit->GetLocationProvince());
		CUnit* headquarters = HeadquartersOf(theatre);
		if (theatre != nullptr && theatre->GetCountry().GetIndex() == m_Tag.GetIndex() && headquarters != nullptr &&
		    headquarters->GetOwner().GetIndex() == m_Tag.GetIndex())
		{
			if (headquarters->GetCommandLevel() < level)
				PostCommand(std::make_unique<CAttachUnitCommand>(unit, headquarters));
			else if (computer)
				PostCommand(std::make_unique<CDisbandCommand>(unit));
			continue;
		}
		// No theatre of the country here: the nearest theatre headquarters, however far.
		CUnit* nearest = nullptr;
		int best = FAR_AWAY;
		const CProvince* location = unit->GetLocationProvince();
		for (CAIAgent* entry : m_TopAgents)
		if (const CAIPlanner* agent = AsAIUnit(entry))
		{
			CUnit* candidate = agent->GetUnit();
			const CProvince* there = candidate != nullptr ? candidate->GetLocationProvince() : nullptr;
			if (there == nullptr || location == nullptr)
				continue;
			const int distance = location->GetDistanceTo(*there);
			if (distance < best)
			{
				best = distance;
				nearest = candidate;
			}
		}
		if (nearest != nullptr)
			PostCommand(std::make_unique<CAttachUnitCommand>(unit, nearest));
	}
	return false;
}

CProvince* CKyvAI::GetHomeProvince(const CUnit* unit) const
{
	if (unit == nullptr)
		return nullptr;
	const CCountry* country = GetCountry();
	if (country == nullptr)
		return nullptr;
	auto ownLandDestination = [this](const CUnit& fleet) -> CProvince* {
		const CList<int>& path = fleet.GetPath();
		if (path.IsEmpty())
			return nullptr;
		CProvince* destination = CProvince::FindById(path.GetTailData());
		return ProvinceLand::HasLandTemplate(destination) && Controls(destination, m_Tag) ? destination : nullptr;
	};
	// 1. An army aboard a fleet: where the fleet lands it, else the fleet's base.
	if (const CUnit* fleet = unit->GetCarryingNavy())
	{
		if (CProvince* destination = ownLandDestination(*fleet))
			return destination;
		if (fleet->GetBase() > 0)
			return CProvince::FindById(fleet->GetBase());
	}
	// 2. A fleet with armies aboard: where it lands them.
	if (unit->IsNavy() && unit->HasChildren())
		if (CProvince* destination = ownLandDestination(*unit))
			return destination;
	// 3.
	if (unit->GetBase() > 0)
		return CProvince::FindById(unit->GetBase());
	// 4. Where it is headed, or where it stands.
	CProvince* location = unit->GetLocationProvince();
	// Where it is headed: the province the AI last sent it to, else the end of its path.
	CProvince* target = unit->GetAITargetProvince() > 0 ? CProvince::FindById(unit->GetAITargetProvince()) : nullptr;
	if (target == nullptr && !unit->GetPath().IsEmpty())
		target = CProvince::FindById(unit->GetPath().GetTailData());
	if (target != nullptr && !Controls(target, m_Tag) && Controls(location, m_Tag))
		target = location;
	if (target == nullptr)
		target = location;
	if (target == nullptr)
		return nullptr;
	if (Controls(target, m_Tag))
		return target;
	// 5. Abroad: the theatre that covers the friendly area, else the nearest headquarters.
	const COwnerArea* area = target->GetOwnerArea();
	CProvince* nearest = nullptr;
	int best = FAR_AWAY;
	for (const CTheatre* theatre : country->GetAIStrategy().GetTheatres())
	{
		const CUnit* headquarters = HeadquartersOf(theatre);
		CProvince* there = headquarters != nullptr ? headquarters->GetLocationProvince() : nullptr;
		if (there == nullptr)
			continue;
		if (area != nullptr && area->IsValid() && country->IsFriendlyTo(target->GetController()) &&
		    (area->GetControllerTag().GetIndex() == theatre->GetCountry().GetIndex() ||
		     theatre->GetAreas().Contains(const_cast<COwnerArea*>(area))))
			return there;
		const int distance = target->GetDistanceTo(*there);
		if (distance < best)
		{
			best = distance;
			nearest = there;
		}
	}
	return nearest != nullptr ? nearest : target;
}

void CKyvAI::AttachUnitsToHierarchy(bool local)
{
	CCountry* country = GetCountry();
	// A country a human plays keeps the chain of command its player gave it: the AI of
	// the player's own country does not move the player's units about.
	if (country == nullptr || !IsComputerCountry(m_Tag.GetIndex()))
		return;
	const CAIStrategy& strategy = country->GetAIStrategy();
	auto ownTheatreOf = [&](const CProvince* province) -> const CTheatre* {
		const CTheatre* theatre = TheatreOfProvince(province);
		return theatre != nullptr && theatre->GetCountry().GetIndex() == m_Tag.GetIndex() ? theatre : nullptr;
	};
	std::vector<CUnit*> collected;
	auto collect = [&collected](CUnit* unit) {
		if (std::find(collected.begin(), collected.end(), unit) == collected.end())
			collected.push_back(unit);
	};
	for (CUnit* unit : UnitsOf(*country))
	{
		// 1.
		if (unit->GetCommandLevel() <= CUnit::LEVEL_THEATRE)
			continue;
		const CTheatre* theatre = ownTheatreOf(GetHomeProvince(unit));
		if (theatre == nullptr)
			continue;
		if (local)
		{
			const CUnit* headquarters = HeadquartersOf(theatre);
			const CAIAgent* agent = unit->FindAIAgent();
			if (headquarters != nullptr && headquarters->GetAIAgent() != nullptr && agent != nullptr && agent->IsAIUnit())
			{
				const CUnit* planned = static_cast<const CAIPlanner*>(agent)->GetUnit();
				if (planned != nullptr && planned->GetCommandLevel() != CUnit::LEVEL_THEATRE)
					continue;
			}
		}
		// 2. The highest unit of the chain that still belongs to the theatre.
		CUnit* current = unit;
		if (current->GetParent() == nullptr)
		{
			collect(current);
			continue;
		}
		while (current->GetParent() != nullptr && current->GetCommandLevel() > CUnit::LEVEL_THEATRE)
		{
			CUnit* parent = current->GetParent();
			if (ownTheatreOf(GetHomeProvince(parent)) != theatre)
			{
				collect(current);
				break;
			}
			current = parent;
		}
	}
	// 3.
	for (CUnit* unit : collected)
	{
		if (HoldsCarrierAirGroup(*unit))
			continue;
		CUnit* headquarters = HeadquartersOf(ownTheatreOf(GetHomeProvince(unit)));
		if (headquarters == nullptr || headquarters == unit)
			continue;
		if (unit->GetParent() != nullptr)
			PostCommand(std::make_unique<CDetachUnitCommand>(unit));
		PostCommand(std::make_unique<CAttachUnitCommand>(unit, headquarters));
	}
	(void)strategy;
}

void CKyvAI::AttachToNearestTheatre(const CUnit* unit, const CProvince* province)
{
	if (unit == nullptr || province == nullptr || province->GetOwnerArea() == nullptr ||
	    !province->GetOwnerArea()->IsValid() || !m_ComputerControlled)
		return;
	CUnit* target = FindUnit(unit->GetId());
	const CCountry* country = GetCountry();
	if (target == nullptr || country == nullptr || target->GetCommandLevel() == CUnit::LEVEL_THEATRE)
		return;
	auto ownTheatre = [this](const CTheatre* theatre) {
		return theatre != nullptr && theatre->GetCountry().GetIndex() == m_Tag.GetIndex() ? theatre : nullptr;
	};
	const CTheatre* found = nullptr;
	bool nearest = false;
	const CCountryTag& controller = province->GetController();
	// 1. to 3.
	if (controller.GetIndex() == m_Tag.GetIndex())
	{
		found = ownTheatre(TheatreOfProvince(province));
		nearest = found == nullptr;
	}
	else
	{
		const COwnerArea* area = nullptr;
		if (country->IsFriendlyTo(controller))
			area = province->GetOwnerArea();
		else if (country->IsEnemy(controller))
		{
			if (const CProvinceTemplate* provinceTemplate = province->GetTemplate())
				for (const SAdjacency& adjacency : provinceTemplate->GetAdjacencies())
				{
					if (adjacency.type == ADJACENCY_IMPASSABLE)
						continue;
					const CProvince* neighbour = CProvince::FindById(adjacency.province);
					if (!ProvinceLand::HasLandTemplate(neighbour))
						continue;
					if (Controls(neighbour, m_Tag))
						if (const CTheatre* theatre = ownTheatre(TheatreOfProvince(neighbour)))
						{
							found = theatre;
							break;
						}
					if (country->IsFriendlyTo(neighbour->GetController()))
						area = neighbour->GetOwnerArea();
				}
		}
		if (found == nullptr && area != nullptr)
		{
			for (CAIAgent* entry : m_TopAgents)
		if (const CAIPlanner* agent = AsAIUnit(entry))
				if (agent->GetAreas().Contains(const_cast<COwnerArea*>(area)))
				{
					found = agent->GetTheatre();
					break;
				}
		}
		nearest = found == nullptr;
	}
	// 4. The own theatre with the naval base nearest by sea.
	if (nearest)
	{
		const CMap* map = CMap::GetInstance();
		int64_t best = FAR_AWAY;
		for (const COwnerArea* area : country->GetOwnerAreas())
			if (area != nullptr && map != nullptr)
				for (const CProvince* base : area->GetNavalBases())
				{
					if (base == nullptr || base->GetOwnerArea() == nullptr || !base->GetOwnerArea()->IsValid())
						continue;
					const int64_t distance = map->GetNavalDistance(base->GetId(), province->GetId()).GetRaw() / 1000;
					const CTheatre* theatre = ownTheatre(TheatreOfProvince(base));
					if (distance < best && theatre != nullptr)
					{
						best = distance;
						found = theatre;
					}
				}
		// 5.
		if (found == nullptr)
			found = ownTheatre(TheatreOfProvince(country->GetActingCapitalLocation()));
	}
	CUnit* headquarters = HeadquartersOf(found);
	if (headquarters != nullptr && TheatreOfUnit(country->GetAIStrategy(), *target) != found)
		PostCommand(std::make_unique<CAttachUnitCommand>(target, headquarters));
}

void CKyvAI::ForgetArea(const COwnerArea* area)
{
	const auto gone = [area](const COwnerArea* kept) { return area == nullptr || kept == area; };
	m_Areas.erase(std::remove_if(m_Areas.begin(), m_Areas.end(), gone), m_Areas.end());
	m_RejectedInvasionAreas.erase(std::remove_if(m_RejectedInvasionAreas.begin(), m_RejectedInvasionAreas.end(), gone),
	                              m_RejectedInvasionAreas.end());
	m_InvasionTargets.erase(std::remove_if(m_InvasionTargets.begin(), m_InvasionTargets.end(),
	                                       [&gone](const SInvasionTarget& target) { return gone(target.m_pArea); }),
	                        m_InvasionTargets.end());
}

void CKyvAI::ForgetAreaInEveryAI(const COwnerArea* area)
{
	// Every AI unit, also those no AI's tree reaches (detached, not yet placed).
	GetAIPlannerMaker().ForgetAreaInEveryPlanner(area);
	if (const CCurrentGameState* state = CCurrentGameState::GetInstance())
		for (const std::unique_ptr<CKyvAI>& ai : state->GetAIs())
			if (ai)
				ai->ForgetArea(area);
}

CUnit* CKyvAI::ChooseParentHQ(CUnit* root, const CUnit* unit)
{
	if (root == nullptr || unit == nullptr || !unit->IsArmy())
		return root;
	std::vector<CUnit*> candidates;
	CollectTree(root, candidates);
	CUnit* best = nullptr;
	int bestScore = NO_SCORE;
	const int level = unit->GetCommandLevel();
	for (CUnit* candidate : candidates)
	{
		const int candidateLevel = candidate->GetCommandLevel();
		if (candidateLevel >= CUnit::LEVEL_DIVISION || candidateLevel >= level)
			continue;
		int score = 3;
		if (candidateLevel == level - 1)
			for (const CUnit* child : candidate->GetChildren())
				if (child != nullptr && child->GetCommandLevel() == level)
					--score;
		score += WantedTerm(*candidate, *unit);
		if (score > bestScore)
		{
			bestScore = score;
			best = candidate;
		}
	}
	return best != nullptr ? best : root;
}

CUnit* CKyvAI::ChooseBrigadeHost(CUnit* root, const CUnit* unit)
{
	if (root == nullptr || unit == nullptr)
		return nullptr;
	std::vector<CUnit*> candidates;
	CollectTree(root, candidates);
	auto kind = [](const CUnit& u) { return u.IsArmy() ? 0 : u.IsNavy() ? 1 : u.IsAir() ? 2 : 3; };
	CUnit* best = nullptr;
	int bestScore = 0;
	for (CUnit* candidate : candidates)
	{
		if (candidate->GetCommandLevel() >= unit->GetCommandLevel() || kind(*candidate) != kind(*unit))
			continue;
		int score = candidate->IsArmy() ? 4 - candidate->GetSubUnitCount() - unit->GetSubUnitCount() : 0;
		score += WantedTerm(*candidate, *unit);
		if (score > bestScore)
		{
			bestScore = score;
			best = candidate;
		}
	}
	return best;
}
