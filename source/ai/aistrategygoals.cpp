// The goal lists of CAIStrategy: what the conditions of missions and victory
// conditions ask the computer player to pursue.

#include "ai/aistrategy.h"

#include "gamestate/currentgamestate.h"
#include "map/province.h"
#include "units/subunitdefinitions.h"

#include <algorithm>

namespace
{
using SGoal = CAIStrategy::SGoal;

SGoal* FindGoal(std::vector<SGoal>& goals, int32_t key)
{
	for (SGoal& goal : goals)
		if (goal.m_Key == key)
			return &goal;
	return nullptr;
}

int32_t GoalValue(const std::vector<SGoal>& goals, int32_t key)
{
	for (const SGoal& goal : goals)
		if (goal.m_Key == key)
			return goal.m_Value;
	return 0;
}

// Highest value first; equal values keep their order.
void SortGoals(std::vector<SGoal>& goals)
{
	std::stable_sort(goals.begin(), goals.end(), [](const SGoal& a, const SGoal& b) { return a.m_Value > b.m_Value; });
}

void DropBelowOne(std::vector<SGoal>& goals)
{
	goals.erase(std::remove_if(goals.begin(), goals.end(), [](const SGoal& goal) { return goal.m_Value < 1; }),
	            goals.end());
}

// Saturating, so that repeated weights never wrap.
int32_t AddWeight(int32_t value, int32_t weight)
{
	const int64_t sum = int64_t{value} + weight;
	return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

// The country lists: a new entry only for a positive weight, entries below 1 dropped,
// the lowest dropped while the list is longer than its bound.
void AddCountryGoal(std::vector<SGoal>& goals, int32_t country, int32_t weight, size_t bound)
{
	if (SGoal* goal = FindGoal(goals, country))
		goal->m_Value = AddWeight(goal->m_Value, weight);
	else if (weight > 0)
		goals.push_back({country, weight});
	else
		return;
	DropBelowOne(goals);
	SortGoals(goals);
	while (goals.size() > bound)
		goals.pop_back();
}
}  // namespace

void CAIStrategy::AddProvinceGoal(int32_t province, int32_t weight)
{
	if (const CProvince* found = GetCurrentGameState()->GetProvince(province))
		if (found->GetOwner().GetIndex() == m_Tag.GetIndex() && m_Tag.GetIndex() != 0)
			return;
	if (SGoal* goal = FindGoal(m_ProvinceGoals, province))
		goal->m_Value = AddWeight(goal->m_Value, weight);
	else
		m_ProvinceGoals.push_back({province, weight});
	SortGoals(m_ProvinceGoals);
	DropBelowOne(m_ProvinceGoals);
	const size_t bound = m_Militarist ? MAX_PROVINCE_GOALS_MILITARIST : MAX_PROVINCE_GOALS;
	if (m_ProvinceGoals.size() > bound)
		m_ProvinceGoals.resize(bound);
}

int32_t CAIStrategy::GetProvinceGoal(int32_t province) const
{
	return GoalValue(m_ProvinceGoals, province);
}

void CAIStrategy::AddAntagonize(const CCountryTag& country, int32_t weight)
{
	if (weight == 0 || country.GetIndex() == m_Tag.GetIndex())
		return;
	AddCountryGoal(m_Antagonize, country.GetIndex(), weight, MAX_ANTAGONIZE);
}

void CAIStrategy::AddBefriend(const CCountryTag& country, int32_t weight)
{
	if (weight == 0 || country.GetIndex() == m_Tag.GetIndex())
		return;
	const size_t bound = m_Personality == PERSONALITY_DIPLOMAT ? MAX_BEFRIEND_DIPLOMAT : MAX_BEFRIEND;
	AddCountryGoal(m_Befriend, country.GetIndex(), weight, bound);
}

int32_t CAIStrategy::GetAntagonism(const CCountryTag& country) const
{
	return GoalValue(m_Antagonize, country.GetIndex());
}

int32_t CAIStrategy::GetFriendship(const CCountryTag& country) const
{
	return GoalValue(m_Befriend, country.GetIndex());
}

void CAIStrategy::AddVassal(const CCountryTag& country, int32_t weight)
{
	if (SGoal* goal = FindGoal(m_Vassals, country.GetIndex()))
		goal->m_Value = AddWeight(goal->m_Value, weight);
	else
		m_Vassals.push_back({country.GetIndex(), weight});
	SortGoals(m_Vassals);
	if (m_Vassals.size() > static_cast<size_t>(MAX_VASSALS))
		m_Vassals.resize(MAX_VASSALS);
}

int32_t CAIStrategy::GetVassalValue(const CCountryTag& country) const
{
	return GoalValue(m_Vassals, country.GetIndex());
}

void CAIStrategy::AddBuildingValue(const CString& building, int32_t province, int32_t weight)
{
	if (weight == 0)
		return;
	SBuildingGoal* found = nullptr;
	for (SBuildingGoal& goal : m_BuildingGoals)
		if (goal.m_Province == province && goal.m_Building == building)
			found = &goal;
	if (found)
		found->m_Value = AddWeight(found->m_Value, weight);
	else
		m_BuildingGoals.push_back({building, province, weight});
	std::stable_sort(m_BuildingGoals.begin(), m_BuildingGoals.end(),
	                 [](const SBuildingGoal& a, const SBuildingGoal& b) { return a.m_Value > b.m_Value; });
	m_BuildingGoals.erase(std::remove_if(m_BuildingGoals.begin(), m_BuildingGoals.end(),
	                                     [](const SBuildingGoal& goal) { return goal.m_Value < 1; }),
	                      m_BuildingGoals.end());
}

int32_t CAIStrategy::GetBuildingValue(const CString& building, int32_t province) const
{
	for (const SBuildingGoal& goal : m_BuildingGoals)
		if (goal.m_Province == province && goal.m_Building == building)
			return goal.m_Value;
	return 0;
}

void CAIStrategy::AddSubUnit(const CSubUnitDefinition& subUnit, int32_t count)
{
	const int index = subUnit.GetIndex();
	if (index < 0)
		return;
	if (m_WantedSubUnits.size() <= static_cast<size_t>(index))
		m_WantedSubUnits.resize(static_cast<size_t>(index) + 1, 0);
	m_WantedSubUnits[static_cast<size_t>(index)] = AddWeight(m_WantedSubUnits[static_cast<size_t>(index)], count);
}

int32_t CAIStrategy::GetWantedSubUnits(int32_t typeIndex) const
{
	if (typeIndex < 0 || static_cast<size_t>(typeIndex) >= m_WantedSubUnits.size())
		return 0;
	return m_WantedSubUnits[static_cast<size_t>(typeIndex)];
}

void CAIStrategy::ClearGoals()
{
	m_ProvinceGoals.clear();
	m_Antagonize.clear();
	m_Befriend.clear();
	m_Vassals.clear();
	m_BuildingGoals.clear();
	m_WantedSubUnits.clear();
}
