// The chain of command of units: levels and their counter symbols, walks up and down the
// tree, where a unit may be attached, which leaders suit which units, how far the radio
// of a headquarters reaches and how its leader's bonus passes down, the links to the
// computer agents, the automatic choice of a leader and leaving the parent.
//
// Everything here is read from the tree when asked; only the two AI estimates are kept.

#include "units/unit.h"

#include "messages/aisubscriber.h"
#include "defs/defines.h"
#include "units/unitenvironment.h"
#include "map/ownerarea.h"
#include "map/province.h"
#include "map/selectable.h"
#include "map/theatre.h"
#include "units/subunit.h"
#include "technology/subunitdefinitions.h"
#include "units/traits.h"
#include "units/subunitlinks.h"
#include "technology/unitadjuster.h"

#include <algorithm>
#include <cstring>

namespace
{
const CFixedPoint ONE = CFixedPoint(1);
const CFixedPoint ZERO;


// The define giving the radio range of a headquarters per point of radio strength.
bool RadioRangeDefine(int level, CDefines::EMilitary& key)
{
	// Levels not listed leave key unset, so the caller must test the result before using it.
	switch (level)
	{
	case CUnit::LEVEL_THEATRE: key = CDefines::RADIO_THEATHRE_LEADER_DISTANCE; return true;
	case CUnit::LEVEL_ARMYGROUP: key = CDefines::RADIO_ARMYGROUP_LEADER_DISTANCE; return true;
	case CUnit::LEVEL_ARMY: key = CDefines::RADIO_ARMY_LEADER_DISTANCE; return true;
	case CUnit::LEVEL_CORPS: key = CDefines::RADIO_CORPS_LEADER_DISTANCE; return true;
	default: return false;
	}
}
}  // namespace

// Levels and walks ----------------------------------------------------------------------------

const char* CUnit::GetCommandLevelToken() const
{
	return GetCommandLevelText(m_CommandLevel);
}

int CUnit::GetEchelonSymbolIndex() const
{
	// A division with one sub-unit gets 0, and CanBeLedBy reads that 0 as a bar to a leader.
	switch (m_CommandLevel)
	{
	case LEVEL_THEATRE: return 5;
	case LEVEL_ARMYGROUP: return 4;
	case LEVEL_ARMY: return 3;
	case LEVEL_CORPS: return 2;
	case LEVEL_DIVISION: return GetSubUnitCount() > 1 ? 1 : 0;
	case LEVEL_NAVY: return 1;
	default: return 0;
	}
}

CUnit* CUnit::GetTopParent() const
{
	const CUnit* unit = this;
	while (unit->m_Parent != nullptr)
		unit = unit->m_Parent;
	return const_cast<CUnit*>(unit);
}

CUnit* CUnit::GetTheatreHQ() const
{
	for (const CUnit* unit = this; unit != nullptr; unit = unit->m_Parent)
		if (unit->m_CommandLevel == LEVEL_THEATRE)
			return const_cast<CUnit*>(unit);
	return nullptr;
}

CTheatre* CUnit::GetTheatre() const
{
	const CCountry* owner = m_Owner.GetCountry();
	if (owner == nullptr)
		return nullptr;
	// The theatre is matched by the id of the topmost unit. A null id is turned away first so that
	// it cannot match a theatre whose unit id is null too.
	const CID& top = GetTopParent()->GetId();
	if (top.IsNull())
		return nullptr;
	for (CTheatre* theatre : GetUnitEnvironment().GetTheatres(*owner))
		if (theatre != nullptr && theatre->GetUnitId() == top)
			return theatre;
	return nullptr;
}

CUnit* CUnit::GetArmyGroup() const
{
	for (const CUnit* unit = this; unit != nullptr; unit = unit->m_Parent)
		if (unit->m_CommandLevel == LEVEL_ARMYGROUP)
			return const_cast<CUnit*>(unit);
	return nullptr;
}

bool CUnit::IsHierarchyRoot() const
{
	if (m_Parent == nullptr)
		return true;
	// A fleet or air group right below a land unit starts a tree of its own, though it has a
	// parent.
	return !IsArmy() && m_Parent->IsArmy();
}

int CUnit::GetChildCountWithoutCarrierAir() const
{
	int count = 0;
	for (const CUnit* child : m_Chain.GetChildren())
		if (!(child->IsAir() && child->IsBasedOnCarrier()))
			++count;
	return count;
}

bool CUnit::IsDescendant(const CUnit* unit) const
{
	if (unit == nullptr)
		return false;
	for (const CUnit* above = unit->m_Parent; above != nullptr; above = above->m_Parent)
		if (above == this)
			return true;
	return false;
}

bool CUnit::CanAttachTo(const CUnit* parent) const
{
	if (parent == nullptr)
		return false;
	// Higher headquarters have smaller level values, so a parent needs a strictly smaller one,
	// which also keeps a unit from being attached to itself or to an equal.
	if (parent->m_CommandLevel >= m_CommandLevel)
		return false;
	if (!IsArmy())
		return parent->m_CommandLevel < LEVEL_DIVISION;
	if (parent->m_CommandLevel == LEVEL_THEATRE)
		return true;
	int armies = 0;
	for (const CUnit* child : parent->m_Chain.GetChildren())
		if (child->IsArmy())
			++armies;
	// Four land children leave room for a fifth; five refuse another. Fleets and air groups are
	// not counted, and a theatre has no limit.
	return armies <= 4;
}

void CUnit::CollectUnits(CList<CUnit*>& units)
{
	units.AddTail(this);
	for (CUnit* child : m_Chain.GetChildren())
		child->CollectUnits(units);
}

void CUnit::CollectSubUnits(CList<CSubUnit*>& subUnits) const
{
	// The cast picks the unit's own list of sub-units, which CUnit is itself by inheritance.
	for (CSubUnit* subUnit : static_cast<const CList<CSubUnit*>&>(*this))
		subUnits.AddTail(subUnit);
	for (const CUnit* child : m_Chain.GetChildren())
		child->CollectSubUnits(subUnits);
}

int CUnit::CountUnits(bool landOnly, bool withHQ, const COwnerArea* area, bool skipStrength) const
{
	bool inArea = area == nullptr || !area->IsValid();
	if (!inArea && m_pLocation != nullptr)
		inArea = m_pLocation->GetOwnerArea() == area;
	const bool counts = inArea && (IsArmy() || !landOnly) && (m_CommandLevel >= LEVEL_DIVISION || withHQ) &&
	                    (skipStrength || GetStrengthRatio() > CFixedPoint::FromRaw(500));
	int count = counts ? 1 : 0;
	// Area, strength and withHQ are tested for this unit alone. Below it landOnly still applies,
	// headquarters are left out, and units count wherever they stand and however weak they are.
	for (const CUnit* child : m_Chain.GetChildren())
		count += child->CountUnits(landOnly, false, nullptr, true);
	return count;
}

void CUnit::SelectSameKindDescendants()
{
	CSelectionList* selection = CSelectionList::GetCurrent();
	for (CUnit* child : m_Chain.GetChildren())
	{
		// A child of the other kind is skipped together with everything below it. One already
		// selected is not added again, but its branch is still walked.
		if (child->IsArmy() != IsArmy())
			continue;
		if (selection != nullptr && !child->IsSelected())
			selection->Add(child);
		child->SelectSameKindDescendants();
	}
}

// Computer agents ----------------------------------------------------------------------------

CAIAgent* CUnit::FindAIAgent() const
{
	for (const CUnit* unit = this; unit != nullptr; unit = unit->m_Parent)
		if (CAIAgent* agent = unit->m_AIState.GetAgent(); agent != nullptr)
			return agent;
	return nullptr;
}

bool CUnit::GetTopAIAgent(CAIAgent*& agent) const
{
	// Each agent found higher up replaces the one before, so the topmost wins, where FindAIAgent
	// stops at the nearest. With none in the chain, agent is set to null.
	agent = m_AIState.GetAgent();
	for (const CUnit* above = m_Parent; above != nullptr; above = above->m_Parent)
		if (CAIAgent* own = above->m_AIState.GetAgent(); own != nullptr)
			agent = own;
	return agent != nullptr;
}

bool CUnit::GetCachedAIEstimate(int slot, float& value) const
{
	// A sleeping unit's estimates are gone once it has slept through an hour.
	if (slot < 0 || slot > 1 || !m_CachedAIEstimates[slot].m_Valid || GetMissedTurns() > 0)
		return false;
	value = m_CachedAIEstimates[slot].m_Value;
	return true;
}

void CUnit::SetCachedAIEstimate(int slot, float value)
{
	if (slot < 0 || slot > 1)
		return;
	// Catches up before storing, because GetCachedAIEstimate refuses an estimate while the unit
	// has missed turns.
	CatchUpMissedTurns();
	m_CachedAIEstimates[slot].m_Value = value;
	m_CachedAIEstimates[slot].m_Valid = true;
}

bool CUnit::IsViewerUnit() const
{
	// The screen that owns the unit's graphics shows the local player's view.
	if (m_Display.GetGraphicsOwner() == nullptr)
		return false;
	return !m_Owner.IsNull() && GetUnitEnvironment().GetPlayerTag() == m_Owner;
}

// Leaders ------------------------------------------------------------------------------------

bool CUnit::HasLeader() const
{
	// SetLeader stores a null leader object in place of a null pointer, so the pointer alone does
	// not prove that there is a leader.
	return m_pLeader != nullptr && m_pLeader->IsValid();
}

bool CUnit::IsLeaderTypeSuitable(const CLeader& leader, bool onlyFree) const
{
	if (!leader.IsValid() || leader.GetRank() == 0)
		return false;
	if (IsArmy() ? !leader.IsLand() : IsNavy() ? !leader.IsSea() : IsAir() ? !leader.IsAir() : true)
		return false;
	return !onlyFree || leader.GetUnit() == nullptr || leader.GetUnit() == this;
}

bool CUnit::CanBeLedBy(const CLeader& leader, bool onlyFree) const
{
	if (!IsLeaderTypeSuitable(leader, onlyFree))
		return false;
	if (!IsArmy())
		return true;
	// Land units need the exact rank here, while IsLeaderRankSufficient accepts one rank lower
	// from corps upwards: a corps takes rank 2 but is content with 1.
	switch (m_CommandLevel)
	{
	case LEVEL_DIVISION: return leader.GetRank() == 1 && GetEchelonSymbolIndex() != 0;
	case LEVEL_CORPS: return leader.GetRank() == 2;
	case LEVEL_ARMY: return leader.GetRank() == 3;
	case LEVEL_ARMYGROUP:
	case LEVEL_THEATRE: return leader.GetRank() == 4;
	default: return false;
	}
}

bool CUnit::IsLeaderRankSufficient() const
{
	const int rank = m_pLeader != nullptr ? m_pLeader->GetRank() : 0;
	switch (m_CommandLevel)
	{
	case LEVEL_THEATRE:
	case LEVEL_ARMYGROUP: return rank >= 3;
	case LEVEL_ARMY: return rank >= 2;
	case LEVEL_CORPS: return rank >= 1;
	case LEVEL_DIVISION:
	case LEVEL_NONE: return true;
	case LEVEL_NAVY:
	case LEVEL_AIR: return m_pLeader != nullptr && IsLeaderCommandLimitSufficient(*m_pLeader);
	default: return false;
	}
}

bool CUnit::IsLeaderCommandLimitSufficient(const CLeader& leader) const
{
	if (IsArmy())
		return true;
	return leader.GetCommandLimit(*this) >= GetSubUnitCount();
}

CFixedPoint CUnit::GetLeaderModifier(int effect) const
{
	CFixedPoint result;
	if (m_Parent != nullptr)
	{
		const CFixedPoint passed = m_Parent->GetLeaderModifier(effect);
		if (passed != ZERO)
		{
			// A negative link is raised to 0, or a distant headquarters would turn its leader's
			// bonus into a penalty.
			CFixedPoint link = GetLinkFactor(*m_Parent);
			if (link < ZERO)
				link = ZERO;
			// Each level down halves what is passed. With full links and no other traits, 0.4 at a
			// theatre becomes 0.2 one level below and 0.1 two levels below.
			result += passed * link / CFixedPoint(2);
		}
	}
	if (HasLeader())
		result += m_pLeader->GetTraitTotal(effect);
	return result;
}

CFixedPoint CUnit::GetRadioRange() const
{
	CDefines::EMilitary key;
	const CDefines* defines = CDefines::GetInstance();
	if (defines == nullptr || !RadioRangeDefine(m_CommandLevel, key))
		return ZERO;
	return GetRadioStrength() * defines->GetMilitaryValue(key);
}

CFixedPoint CUnit::GetLinkFactor(const CUnit& headquarters) const
{
	// A parent at division level or below needs no radio, and a headquarters without a location
	// counts as in reach. A unit without a location has no link at all.
	if (headquarters.m_CommandLevel >= LEVEL_DIVISION || headquarters.m_pLocation == nullptr)
		return ONE;
	if (m_pLocation == nullptr)
		return ZERO;
	const CFixedPoint range = headquarters.GetRadioRange();
	const CFixedPoint distance(m_pLocation->GetDistanceTo(*headquarters.m_pLocation));
	// With a range of 200 and a distance of 250, beyond is 50 and the factor -0.2; with a range of
	// 0 it is -1. So the factor drops from 1 to just under 0 at the edge and grows worse with
	// distance.
	const CFixedPoint beyond = distance - range;
	if (beyond <= ZERO)
		return ONE;
	// This holds for a negative range alone. Together with the test before it, it keeps a zero
	// distance from reaching the division.
	if (beyond > distance)
		return ZERO;
	// Out of range the link is a negative factor: the unit panel shows it in red, and
	// what it scales passes nothing down (GetLeaderModifier) or becomes a penalty.
	return -(beyond / distance);
}

CFixedPoint CUnit::GetHQLinkFactor(int level) const
{
	if (m_CommandLevel == level)
		return ONE;
	// The sizes of the links multiply; one link out of range on the way makes the whole
	// chain a penalty, so that two bad links never turn into a bonus.
	CFixedPoint product = ONE;
	bool outOfRange = false;
	// Links above the asked level do not count: the walk stops below a parent with a smaller level
	// value. Links of -0.5 and -0.4 multiply as 0.5 and 0.4 to 0.2 and return as -0.2.
	for (const CUnit* unit = this; unit->m_Parent != nullptr && unit->m_Parent->m_CommandLevel >= level;
	     unit = unit->m_Parent)
	{
		const CFixedPoint link = unit->GetLinkFactor(*unit->m_Parent);
		if (link < ZERO)
		{
			outOfRange = true;
			product = product * -link;
		}
		else
			product = product * link;
	}
	return outOfRange ? -product : product;
}

bool CUnit::IsOutOfHQRange() const
{
	for (const CUnit* unit = this; unit->m_Parent != nullptr; unit = unit->m_Parent)
		if (unit->GetLinkFactor(*unit->m_Parent) < ONE)
			return true;
	return false;
}

// Leader assignment ---------------------------------------------------------------------------

void CUnit::SetLeader(CLeader* leader)
{
	MarkHourInputsChangedBelow();
	if (leader == nullptr)
		leader = GetNullLeader();
	if (leader == m_pLeader)
		return;
	CLeader* previous = m_pLeader;
	// The previous leader is released only while the link back still points here; one who already
	// points to another unit keeps that link.
	if (previous != nullptr && previous->IsValid() && previous->GetUnit() == this)
		previous->SetUnit(nullptr);
	if (leader->IsValid())
	{
		// A leader commands one unit: the unit it led so far is left without one.
		if (CUnit* former = leader->GetUnit(); former != nullptr && former != this)
		{
			former->m_pLeader = GetNullLeader();
			former->ForgetArmyTermBelow();
			former->SetDirty();
			former->UpdateCounter();
		}
		leader->SetUnit(this);
	}
	m_pLeader = leader;
	// What a leader gives reaches the units below through GetLeaderModifier, so the change
	// concerns the whole branch.
	ForgetArmyTermBelow();
	SetDirty();
	UpdateCounter();
}

int64_t CUnit::ScoreLeader(const CLeader& leader) const
{
	// Skill gives 1000 points a level plus 1000, while a fitting trait adds 5000 to 50000. Skill 3
	// with a river trait that fits makes 4000 + 20000 = 24000 and beats plain skill 9 at 10000.
	int64_t score = (static_cast<int64_t>(leader.GetSkill()) + 1) * 1000;
	// A fleet or air group too large for the leader cuts the skill part to a hundredth, 4000 to
	// 40. Traits are added afterwards at full weight, so such a leader can still win with one that
	// fits.
	if (!IsArmy() && leader.GetCommandLimit(*this) < GetSubUnitCount())
		score = score * 1000 / 100000;
	const CSubUnitDefinition& combined = GetCombined();
	const CFixedPoint softness = combined.GetSoftness();
	const CFixedPoint speed = combined.GetMaximumSpeed();
	const bool fastOrSoft = speed > CFixedPoint(4) || softness > CFixedPoint::FromRaw(250);
	const CSubUnitDefinition* first = GetFirstSubUnitDefinition();
	for (const CTrait* trait : leader.GetTraits())
	{
		if (trait == nullptr)
			continue;
		switch (trait->GetEffectType())
		{
		case TRAIT_COMBINED_ARMS_BONUS:
			if (softness >= CFixedPoint::FromRaw(330) && softness <= CFixedPoint::FromRaw(670))
				score += 50000;
			break;
		case TRAIT_PARADROP_MISSION:
			if (combined.CanParadrop())
				score += 50000;
			break;
		case TRAIT_RIVER_ATTACK:
			if (combined.GetRiverAdjuster().GetAttack() > ZERO)
				score += 20000;
			break;
		case TRAIT_FORT_ATTACK:
			if (combined.GetFortAdjuster().GetAttack() > ZERO)
				score += 20000;
			break;
		case TRAIT_AMPH_ATTACK:
			if (combined.GetAmphibiousAdjuster().GetAttack() > ZERO)
				score += 20000;
			break;
		case TRAIT_SUBMARINE_ATTACK:
			if (first != nullptr && first->IsSub())
				score += 20000;
			break;
		case TRAIT_DEFENCE_MODIFIER:
			if (speed < CFixedPoint(3))
				score += 10000;
			break;
		case TRAIT_OFFENCE_MODIFIER:
		case TRAIT_COMBAT_MOVE_SPEED:
			if (fastOrSoft)
				score += 10000;
			break;
		case TRAIT_TACTICAL_ATTACK:
			if (combined.GetSoftAttack() + combined.GetHardAttack() > combined.GetAirAttack())
				score += 10000;
			break;
		case TRAIT_STRATEGIC_ATTACK:
			if (combined.GetStrategicAttack() > combined.GetAirAttack())
				score += 10000;
			break;
		case TRAIT_NAVAL_ATTACK:
			if (combined.GetSeaAttack() > combined.GetAirAttack())
				score += 10000;
			break;
		case TRAIT_DEFENDER_SOFTNESS:
			if (combined.GetSoftAttack() > combined.GetHardAttack())
				score += 5000;
			break;
		default: break;
		}
	}
	return score;
}

void CUnit::AutoAssignLeader()
{
	const CCountry* owner = m_Owner.IsNull() ? nullptr : m_Owner.GetCountry();
	if (owner == nullptr)
		return;
	CLeader* best = nullptr;
	int64_t bestScore = 0;
	for (CLeader* leader : GetUnitEnvironment().GetLeaders(*owner))
	{
		// Leaders in post are passed over, this unit's own among them, so the current leader is
		// not weighed and gives way to the best free one found.
		if (leader == nullptr || leader->GetUnit() != nullptr || !CanBeLedBy(*leader, true))
			continue;
		const int64_t score = ScoreLeader(*leader);
		// On equal scores the leader met first in the country's list stays.
		if (best == nullptr || score > bestScore)
		{
			best = leader;
			bestScore = score;
		}
	}
	if (best != nullptr)
		SetLeader(best);
}

// Leaving the parent --------------------------------------------------------------------------

void CUnit::DetachFromParent()
{
	MarkHourInputsChangedBelow();
	// Only the link: a unit being destroyed or moved between lists leaves its agents alone.
	if (m_Parent == nullptr)
		return;
	// RemoveChild needs the unit to be in the parent's list, so the list and the parent pointer
	// must change together.
	m_Parent->m_Chain.RemoveChild(this);
	m_Parent = nullptr;
	ForgetArmyTermBelow();
}

void CUnit::DetachFromParent(bool tellAI)
{
	MarkHourInputsChangedBelow();
	// tellAI governs this call alone, made while the parent can still be reached; the call after
	// the cut is made in either case.
	if (tellAI)
		GetAIEventHooks().OnUnitLeavingParent(*this);
	DetachFromParent();
	GetAIEventHooks().OnUnitLeftParent(*this);
}

// What sub-unit values and losses read of the command links ------------------------------------

CFixedPoint GetUnitHQLinkFactor(const CUnit& unit, int level)
{
	return unit.GetHQLinkFactor(level);
}

CFixedPoint GetUnitLeaderModifier(const CUnit& unit, const char* effect)
{
	if (effect == nullptr)
		return CFixedPoint();
	// Compared in place: the rules ask this every hour for every sub-unit.
	for (int type = 0; type < TRAIT_EFFECT_COUNT; ++type)
		if (std::strcmp(CTrait::GetEffectKeyword(type), effect) == 0)
			return unit.GetLeaderModifier(type);
	// An unknown keyword gives 0, the same answer as an effect no leader in the chain has.
	return CFixedPoint();
}
