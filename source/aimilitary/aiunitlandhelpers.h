#pragma once
// Small province and unit tests shared by the land routines of the military planner
// (aiunitland*.cpp): land neighbours, the relation tests by controller, and a few unit
// facts. Plain inline functions over the game objects; they allocate nothing.

#include "aimilitary/aiunit.h"
#include "units/objective.h"
#include "units/unitplan.h"
#include "core/fixedpoint.h"
#include "files/keywords.h"
#include "country/country.h"
#include "gamestate/currentgamestate.h"
#include "map/ownerarea.h"
#include "map/province.h"
#include "map/provinceland.h"
#include "map/provincetemplate.h"
#include "units/subunit.h"
#include "technology/subunitdefinitions.h"
#include "units/unit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace AIUnitLand
{
// Calls visit(neighbour, adjacency) for every neighbour across an adjacency other than the
// impassable kind; a visit answering true ends the walk, and the answer is whether one did.
template <class F>
bool ForEachNeighbour(const CProvince& province, F&& visit)
{
	const CProvinceTemplate* shape = province.GetTemplate();
	if (shape == nullptr)
		return false;
	// CProvince::FindById's choice of the game state or the map, made once for the walk.
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	if (state != nullptr && state->GetProvinceSlotCount() <= 0)
		state = nullptr;
	for (const SAdjacency& adjacency : shape->GetAdjacencies())
	{
		if (adjacency.type == ADJACENCY_IMPASSABLE)
			continue;
		CProvince* neighbour =
		    state != nullptr ? state->GetProvince(adjacency.province) : CProvince::FindById(adjacency.province);
		if (neighbour != nullptr && visit(*neighbour, adjacency))
			return true;
	}
	return false;
}

// The same walk over the neighbours that are land provinces.
template <class F>
bool ForEachLandNeighbour(const CProvince& province, F&& visit)
{
	return ForEachNeighbour(province, [&](CProvince& neighbour, const SAdjacency& adjacency) {
		return ProvinceLand::HasLandTemplate(neighbour) && visit(neighbour, adjacency);
	});
}

inline bool IsRealArea(const COwnerArea* area)
{
	return area != nullptr && area->IsValid();
}

inline int AreaSize(const CProvince& province)
{
	const COwnerArea* area = province.GetOwnerArea();
	return IsRealArea(area) ? area->GetProvinceCount() : 0;
}

// Held by a country at war with ours, or by the rebels (or we are the rebels).
inline bool IsEnemyHeld(const CCountry& us, const CProvince& province)
{
	// CCountry::IsEnemy answers false for its own tag: most neighbours share the controller.
	return province.HasController() && province.GetController().GetIndex() != us.GetTag().GetIndex() &&
	       us.IsEnemy(province.GetController());
}

// Held by ours or by a country ours is friendly to ("REB" never is).
inline bool IsFriendlyHeld(const CCountry& us, const CProvince& province)
{
	return province.HasController() && us.IsFriendlyTo(province.GetController());
}

inline bool IsOurs(const CCountry& us, const CProvince& province)
{
	return province.GetController() == us.GetTag() && province.HasController();
}

// The number of land armies standing in the province.
inline int CountArmies(const CProvince& province)
{
	int count = 0;
	for (const CUnit* unit : province.GetUnits())
		if (unit != nullptr && unit->IsArmy())
			++count;
	return count;
}

// A division: an army with no units below it.
inline bool IsDivision(const CUnit& unit)
{
	return unit.IsArmy() && unit.GetCommandLevel() == 4;
}

// The unit holds a sub-unit of the type with that key ("garrison_brigade" ...).
// HasSubUnitKey for a key of the built-in keyword list given with its id (KW_...), which
// spares the look-up of the key's id.
inline bool HasBuiltInSubUnitKey(const CUnit& unit, int id, const char* key)
{
	// The unit keeps whether it holds the types asked for every division each hour.
	if (const CUnit::ESubUnitKeyMark mark = CUnit::GetSubUnitKeyMark(id); mark != CUnit::KEY_MARK_NONE)
		return unit.HasSubUnitKeyMark(mark);
	for (const CSubUnit* subUnit : unit)
	{
		if (subUnit == nullptr)
			continue;
		const CSubUnitDefinition& definition = subUnit->GetDefinition();
		if (definition.GetKeywordId() == id && definition.GetKey() == key)
			return true;
	}
	return false;
}

// Whether the unit holds a sub-unit of any of the built-in keys given with their ids: one
// walk over the sub-units for what HasBuiltInSubUnitKey asks key by key.
struct SBuiltInSubUnitKey
{
	int id;
	const char* key;
};
inline bool HasAnyBuiltInSubUnitKey(const CUnit& unit, std::initializer_list<SBuiltInSubUnitKey> keys)
{
	for (const CSubUnit* subUnit : unit)
	{
		if (subUnit == nullptr)
			continue;
		const CSubUnitDefinition& definition = subUnit->GetDefinition();
		for (const SBuiltInSubUnitKey& wanted : keys)
			if (definition.GetKeywordId() == wanted.id && definition.GetKey() == wanted.key)
				return true;
	}
	return false;
}

inline bool HasSubUnitKey(const CUnit& unit, const char* key)
{
	// Every type carries its key's keyword id, and a built-in keyword's id never changes:
	// for a built-in key, a type of another id has another key, and its text (kept apart
	// from the type) needs no compare.
	const int id = LookupKeyword(key, std::strlen(key));
	const bool builtIn = id > 0 && id < FIRST_RUN_TIME_KEYWORD_ID;
	for (const CSubUnit* subUnit : unit)
	{
		if (subUnit == nullptr)
			continue;
		const CSubUnitDefinition& definition = subUnit->GetDefinition();
		if ((!builtIn || definition.GetKeywordId() == id) && definition.GetKey() == key)
			return true;
	}
	return false;
}

// Strength and organisation as fractions of their maxima, averaged over the sub-units.
inline void Ratios(const CUnit& unit, float& strength, float& organisation)
{
	unit.GetRatiosFloat(strength, organisation);
}

// Inserts into a list kept in descending order of key: behind every entry whose key is
// greater or equal, so entries of equal key keep the order they came in.
template <class T, class Key>
void InsertDescending(CList<T>& list, const T& value, Key key)
{
	const auto own = key(value);
	typename CList<T>::CNode* after = nullptr;
	for (typename CList<T>::CNode* node = list.GetHead(); node != nullptr; node = node->GetNext())
	{
		if (node->IsRemoved())
			continue;
		if (key(node->GetData()) < own)
			break;
		after = node;
	}
	list.InsertAfter(after, value);
}
// Inserts the position into a list kept in descending order of weight.
inline void InsertByWeight(CList<FrontPosition*>& list, FrontPosition* position)
{
	InsertDescending(list, position, [](FrontPosition* const& entry) { return entry->weight; });
}

// Orders items gathered first as inserting each in turn with InsertDescending would:
// descending weight, equal weights in the order gathered. That holds for weights that
// compare as a total order; with a NaN among them the items are left as they are and the
// answer is false, so that the caller replays the insertions.
template <class T, class Weight>
bool SortAsInsertedDescending(std::vector<T>& items, Weight weight)
{
	if (std::any_of(items.begin(), items.end(), [&](const T& item) { return std::isnan(weight(item)); }))
		return false;
	std::stable_sort(items.begin(), items.end(), [&](const T& a, const T& b) { return weight(a) > weight(b); });
	return true;
}

// What a naval base adds to an attack target: 5 x (whole levels of its largest size +
// 20), so any base at all is worth 100; nothing without one.
inline float NavalBaseTargetBonus(const CFixedPoint& maximumLevel)
{
	return maximumLevel.GetRaw() > 0 ? 5.0f * static_cast<float>(maximumLevel.GetRaw() / 1000 + 20) : 0.0f;
}

// The priority the HQ's plan gives the province among its objectives (0 when it has none).
inline int ObjectivePriority(const CUnit* hq, int provinceId)
{
	if (hq == nullptr)
		return 0;
	for (const CObjective& objective : hq->GetPlan().GetObjectives())
		if (objective.GetProvince() == provinceId)
			return objective.GetPriority();
	return 0;
}
}  // namespace AIUnitLand
