#pragma once
// The search over owner areas: whether one area can be reached from another through
// bordering areas, and through which. The price of entering an area comes from a cost
// callback; a negative cost (or not a number) closes the area. There is no distance
// estimate: areas are expanded in order of the summed costs, and an area's route is fixed
// when it is first reached. The goal costs nothing to enter once reached through another
// area.
//
//     CSafeAreaCostCallback cost(tag);
//     CList<COwnerArea*> path;
//     if (FindAreaPath(start, goal, cost, path)) ... // path: first area after start .. goal

#include "core/list.h"
#include "defs/countrytag.h"

class COwnerArea;

class CAreaCostCallback
{
public:
	virtual ~CAreaCostCallback() = default;
	// 1.0 for every area.
	virtual float GetCost(const COwnerArea& area) const;
};

// 1.0 where the country may enter the area's first member, -1 otherwise (and for an
// empty area).
class CAccessAreaCostCallback : public CAreaCostCallback
{
public:
	explicit CAccessAreaCostCallback(const CCountryTag& tag) : m_Tag(tag) {}
	float GetCost(const COwnerArea& area) const override;

protected:
	CCountryTag m_Tag;
};

// As the access callback, and -1 for an area whose controller is an enemy.
class CSafeAreaCostCallback : public CAccessAreaCostCallback
{
public:
	explicit CSafeAreaCostCallback(const CCountryTag& tag) : CAccessAreaCostCallback(tag) {}
	float GetCost(const COwnerArea& area) const override;
};

// 1.0 where the country may enter; 0.0 for its own areas it may not enter, 2.0 for other
// owned areas; -1 for an empty area or one whose first member has no owner.
class CMilAccessAreaCostCallback : public CAccessAreaCostCallback
{
public:
	explicit CMilAccessAreaCostCallback(const CCountryTag& tag) : CAccessAreaCostCallback(tag) {}
	float GetCost(const COwnerArea& area) const override;
};

// True when the goal can be reached from the start; the path then holds the areas from
// the first after the start to the goal (untouched when start and goal are the same).
bool FindAreaPath(COwnerArea* start, COwnerArea* goal, const CAreaCostCallback& callback, CList<COwnerArea*>& path);
