#pragma once
// Routes over the province graph. Two families give a route as a list of province ids,
// from the first province after the start to the goal (the start itself is not in it):
//
// - CPathFind and its subclasses: the route of one unit. The caller makes the finder it
//   needs on the stack and calls FindPath; the four virtual operations decide the price
//   of a step (GetMoveCost), whether a search may be made at all (IsValidEndpoint),
//   whether a step is allowed (CanPass) and where the search ends (IsGoal).
//
//       CSafePathFind finder;
//       CList<int> path;
//       if (finder.FindPath(unit, start, goal, path)) ...
//
// - FindCountryPath, FindCountryLandPath and FindConvoyPath: routes for a country (the
//   computer players) and for convoys between two ports.
//
// The graph is the province templates' adjacency lists, visited in template order; an
// impassable entry is never used. Costs are fixed point (thousandths). Every machine of
// a multiplayer game runs the same searches, so the visiting order and the tie rules
// below decide which of several equally good routes is found:
// - FindPath keeps its open list sorted by estimate, and of equal estimates the province
//   queued last is expanded first;
// - the country searches use CDynamicHeap, where an element pushed earlier stays above
//   one pushed later with the same estimate (see dynamicheap.h for the whole rule).
// In both, a province is closed the first time a permitted step reaches it: a cheaper
// route found later is never taken, and a step with a negative cost closes the province
// without queueing it.
//
// The searches share scratch arrays sized by the map's province count (resized when the
// count changes); FindPath's open list is a heap with room reserved for every province,
// so FindPath allocates nothing after its first call (the route list is the caller's). They are not
// reentrant: a virtual operation or a rule may not start another search (asserted; a
// release build refuses the inner search).

#include "core/fixedpoint.h"
#include "core/list.h"
#include "defs/countrytag.h"

class CMap;
class CProvince;
class CProvinceTemplate;
class CUnit;
struct SAdjacency;

// One reached province of a search.
struct CProvincePathNode
{
	CProvince* province = nullptr;
	int estimate = 0;   // fixed point: cost so far plus the distance estimate to the goal
	int cost = 0;       // fixed point: the summed step costs from the start
	CProvincePathNode* parent = nullptr;   // null at the start

	int GetHeapKey() const { return estimate; }
	// Adds the province ids of this node and its parents at the head of the list, so
	// that the list reads from the start to this node.
	void BuildPath(CList<int>& path) const;
};

// The distance estimate from one province to another: 1.25 (fixed point) per map pixel
// between the two templates' centres, the horizontal distance taken the short way round
// the wrapping map.
int GetPathDistanceEstimate(const CMap& map, const CProvinceTemplate& from, const CProvinceTemplate& goal);

// Whether an enemy fleet holds the water that a sea crossing (an ADJACENCY_SEA entry
// with a through province) goes over: a navy of an enemy of the unit's country, not
// retreating, with at least one sub-unit. False for every other entry and for no unit.
bool IsSeaCrossingBlocked(CUnit* unit, const SAdjacency& adjacency);

class CPathFind
{
public:
	CPathFind() = default;
	virtual ~CPathFind() = default;

	// Searches a route for the unit from start to goal; true when one was found, its ids
	// appended to the path (which the caller passes empty). Start equal to goal gives
	// true with nothing added. False, with the path untouched, for a null argument, a
	// refused endpoint, no route, or a search started inside another one.
	bool FindPath(CUnit* unit, CProvince* start, CProvince* goal, CList<int>& path);

	// The cost of stepping along the adjacency entry of the template stepped from: the
	// entry's cost, raised when the neighbour's controller is an enemy of the unit's
	// country (twice with intel 2 or more and a unit there, 1.1 times otherwise).
	virtual void GetMoveCost(CFixedPoint& cost, const CProvinceTemplate& from, int adjacency, const CMap& map,
	                         CUnit* unit);
	// Whether a search may be made: the unit may enter the goal, and a navy may pass the
	// goal's strait from the start.
	virtual bool IsValidEndpoint(CUnit* unit, CProvince* start, CProvince* goal);
	// Whether the search may step from one province to its neighbour along the entry.
	virtual bool CanPass(CUnit* unit, CProvince* goal, CProvince* from, CProvince* to, const SAdjacency& adjacency);
	virtual bool IsGoal(CUnit* unit, CProvince* goal, CProvince* province);
};

// Refuses steps into provinces where an enemy stronger than the unit stands (except the
// goal).
class CSafePathFind : public CPathFind
{
public:
	bool CanPass(CUnit* unit, CProvince* goal, CProvince* from, CProvince* to, const SAdjacency& adjacency) override;
};

// Keeps an army out of enemy-controlled provinces and land combats (except the goal),
// and a fleet or an air unit away from stronger enemy fleets.
class CVerySafePathFind : public CPathFind
{
public:
	bool CanPass(CUnit* unit, CProvince* goal, CProvince* from, CProvince* to, const SAdjacency& adjacency) override;
};

// Makes sea zones next to enemy bases dearer: three times next to an enemy naval base,
// three times next to an enemy air base.
class CSafeNavalPathFind : public CPathFind
{
public:
	void GetMoveCost(CFixedPoint& cost, const CProvinceTemplate& from, int adjacency, const CMap& map,
	                 CUnit* unit) override;
};

// The route a plan would take, without relations, strength or supply: armies over land,
// fleets and air units wherever the unit may go.
class CPlannedPathFind : public CPathFind
{
public:
	bool IsValidEndpoint(CUnit* unit, CProvince* start, CProvince* goal) override;
	bool CanPass(CUnit* unit, CProvince* goal, CProvince* from, CProvince* to, const SAdjacency& adjacency) override;
};

// A route the country's units may walk (CCountry::CanMoveInto of every province on it);
// none while the country is at war with the goal's owner, unless start is the goal.
bool FindCountryPath(const CCountryTag& country, CProvince* start, CProvince* goal, CList<int>& path);
// The same over land: a sea zone may end the route but is never passed through.
bool FindCountryLandPath(const CCountryTag& country, CProvince* start, CProvince* goal, CList<int>& path);
// A convoy's route between two ports: over sea zones that are not lakes and not passages
// blocked for the start's controller, ending in the goal; waters next to a convoy
// attacked in the last five days cost five times as much.
bool FindConvoyPath(CProvince* start, CProvince* goal, CList<int>& path);
