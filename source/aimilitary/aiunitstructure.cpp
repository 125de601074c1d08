// The military planner's chain of command: enough HQs at every level below its HQ (spare
// HQs of the country's other planners are borrowed, else new higher HQs are ordered),
// garrisons and fleets straight under the HQ, and every division, corps and army below
// the nearest HQ of the next level with room. Everything goes out as attach and
// create-higher commands; the counts of one run count each posted command at once.

#include "aimilitary/aiunit.h"

#include "ai/kyvai.h"
#include "aimilitary/aiunitnavalhelpers.h"
#include "commands/hierarchycommands.h"
#include "country/country.h"
#include "platform/profile.h"

#include <algorithm>

using namespace AIUnitNaval;

namespace
{
// Parent links above the unit.
int ChainDepth(const CUnit& unit)
{
	int depth = 0;
	for (const CUnit* parent = unit.GetParent(); parent != nullptr; parent = parent->GetParent())
		++depth;
	return depth;
}

bool Holds(const std::vector<CUnit*>& units, const CUnit* unit)
{
	return std::find(units.begin(), units.end(), unit) != units.end();
}
}  // namespace

int CAIUnit::GetAttachedCount(const CUnit& unit) const
{
	for (const auto& [id, count] : m_AttachedCounts)
		if (id == unit.GetId())
			return count;
	return 0;
}

void CAIUnit::AddAttachedCount(const CUnit& unit, int delta)
{
	for (auto& entry : m_AttachedCounts)
		if (entry.first == unit.GetId())
		{
			entry.second += delta;
			return;
		}
	m_AttachedCounts.emplace_back(unit.GetId(), delta);
}

bool CAIUnit::IsGarrisonUnit(const CUnit& unit)
{
	const CSubUnit* first = unit.GetSubUnitCount() > 0 ? unit.GetHeadData() : nullptr;
	if (first == nullptr)
		return false;
	const CSubUnitDefinition& garrison =
	    CSubUnitDataBase::GetInstance().GetWellKnown(CSubUnitDataBase::GARRISON_BRIGADE);
	return garrison.IsValid() && first->GetDefinition().GetKey() == garrison.GetKey();
}

bool CAIUnit::UpdateHierarchy()
{
	CProfileSample profile("CAIUnit::UpdateHierarchy()");
	CUnit* hq = GetUnit();
	if (hq == nullptr || GetTopUnit() == nullptr)
		return false;
	const bool reorg = IsComputerRun() || hq->GetPlan().IsHQReorgAllowed();
	// The promises of the last run have been carried out or refused by now.
	for (CArmy* army : m_Armies)
		if (army != nullptr)
			army->SetPendingSubHQs(0);
	hq->SetPendingSubHQs(0);
	if (reorg)
		EnsureCommandStructure();

	m_HierarchyDivisions.RemoveAll();
	m_HierarchyCorps.RemoveAll();
	m_HierarchyArmies.RemoveAll();
	m_HierarchyArmyGroups.RemoveAll();
	std::vector<CUnit*>& garrisons = m_HierarchyGarrisons;
	garrisons.clear();
	// Every count starts again at 0.
	m_AttachedCounts.clear();
	for (CArmy* army : m_Armies)
	{
		if (army == nullptr)
			continue;
		if (army == hq || army->IsCarriedByFleet() || IsCommittedToOperation(army))
			continue;
		switch (army->GetCommandLevel())
		{
		case CUnit::LEVEL_THEATRE:
			// A theatre command goes below nothing.
			break;
		case 1:
			m_HierarchyArmyGroups.AddTail(army);
			break;
		case 2:
			m_HierarchyArmies.AddTail(army);
			break;
		case 3:
			m_HierarchyCorps.AddTail(army);
			break;
		default:
			if (IsGarrisonUnit(*army))
				garrisons.push_back(army);
			else
				m_HierarchyDivisions.AddTail(army);
			break;
		}
	}

	bool posted = false;
	if (reorg)
	{
		for (CUnit* garrison : garrisons)
		{
			CUnit* parent = garrison->GetParent();
			if (parent == hq)
				continue;
			if (parent != nullptr)
				AddAttachedCount(*parent, -1);
			AddAttachedCount(*hq, 1);
			Post(std::make_unique<CAttachUnitCommand>(garrison, hq));
			posted = true;
		}
		for (CNavy* fleet : m_Navies)
			if (fleet != nullptr && fleet->GetParent() != hq)
			{
				Post(std::make_unique<CAttachUnitCommand>(fleet, hq));
				posted = true;
			}
	}
	garrisons.clear();

	if (ReassignToHQs(m_HierarchyDivisions, m_HierarchyCorps))
		posted = true;
	if (ReassignToHQs(m_HierarchyCorps, m_HierarchyArmies))
		posted = true;
	if (ReassignToHQs(m_HierarchyArmies, m_HierarchyArmyGroups))
		posted = true;
	return posted;
}

bool CAIUnit::EnsureCommandStructure()
{
	CUnit* hq = GetUnit();
	CCountry* country = GetCountry();
	if (hq == nullptr || country == nullptr)
		return false;
	const CSubUnitDefinition& hqType = CSubUnitDataBase::GetInstance().GetWellKnown(CSubUnitDataBase::HQ_BRIGADE);
	if (country->GetManpower() < hqType.GetBuildCostManpower())
		return false;

	int count[5] = {0, 0, 0, 0, 0};
	for (const CArmy* army : m_Armies)
		if (army != nullptr && !IsGarrisonUnit(*army))
		{
			const int level = army->GetCommandLevel();
			if (level >= 0 && level <= 4)
				++count[level];
		}

	const bool computerOnly = IsComputerRun();
	const CProvince* hqLocation = LocationOf(hq);
	// The HQs borrowed and the units given a new HQ in this run: one borrowed HQ is
	// attached once, whichever level's pass sees it again before the command has run.
	std::vector<CUnit*>& taken = m_HierarchyTaken;
	taken.clear();
	bool ordered = false;
	for (int level = 4; level >= 2; --level)
	{
		const int need = count[level] / 4 + 1;
		while (count[level - 1] < need)
		{
			if (computerOnly && m_pAI != nullptr && hqLocation != nullptr)
			{
				for (CAIAgent* agent : m_pAI->GetTopAgents())
				{
					if (count[level - 1] >= need)
						break;
					auto* other = static_cast<CAIUnit*>(CKyvAI::AsPlanner(agent));
					if (other == nullptr || other == this)
						continue;
					for (CArmy* spare : other->m_HQArmies)
					{
						if (count[level - 1] >= need)
							break;
						if (spare == nullptr || spare == hq || spare->GetCommandLevel() != level - 1 ||
						    spare->HasChildren() || other->GetAttachedCount(*spare) >= 1 || Holds(taken, spare))
							continue;
						const CProvince* at = LocationOf(spare);
						if (at == nullptr || !IsRealArea(at->GetOwnerArea()) ||
						    !country->CanReachOverLand(at, hqLocation, 0, true))
							continue;
						++count[level - 1];
						taken.push_back(spare);
						Post(std::make_unique<CAttachUnitCommand>(spare, hq));
					}
				}
				if (count[level - 1] >= need)
					break;
			}
			CArmy* chosen = nullptr;
			int fewest = 0;
			for (CArmy* army : m_Armies)
			{
				if (army == nullptr || army->GetCommandLevel() != level || IsGarrisonUnit(*army) || Holds(taken, army) ||
				    !ProvinceLand::HasLandTemplate(LocationOf(army)))
					continue;
				const int depth = ChainDepth(*army);
				if (chosen == nullptr || depth < fewest)
				{
					chosen = army;
					fewest = depth;
				}
			}
			if (chosen == nullptr)
				break;
			Post(std::make_unique<CCreateHigherCommand>(chosen));
			++count[level - 1];
			taken.push_back(chosen);
			ordered = true;
		}
	}
	taken.clear();
	return ordered;
}
