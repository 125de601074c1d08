// The country searches over provinces: routes the units of a country may walk, over
// land and sea or over land only. FindConvoyPath is with the unit rules
// (pathfindrules.cpp).

#include "map/pathfind.h"

#include "country/country.h"
#include "defs/diplomacydigest.h"
#include "map/pathfindsearch.h"
#include "map/provinceland.h"

namespace
{
bool HasWarWith(const CCountry& country, const CCountryTag& toward)
{
	const SDiplomacyDigest* digest = country.GetRelationDigest(toward.GetIndex());
	return digest && digest->HasWar();
}

using ProvinceLand::IsLandUnlessSea;
}  // namespace

bool FindCountryPath(const CCountryTag& tag, CProvince* start, CProvince* goal, CList<int>& path)
{
	using namespace PathFindSearch;
	CCountry* country = tag.GetCountry();
	const CMap* map = CMap::GetInstance();
	if (!country || !start || !goal || !map)
		return false;
	CSearchGuard guard;
	if (!guard.Entered() || !country->CanMoveInto(goal))
		return false;
	// While the country is at war with the goal's owner no neighbour is admitted.
	const bool atWarWithGoalOwner = HasWarWith(*country, goal->GetOwner());
	SScratch& scratch = GetScratch();
	Prepare(*map, scratch.reached);
	return RunHeapSearch(
		*map, start, goal, scratch.reached, path,
		[country, atWarWithGoalOwner](const CProvince&, CProvince& neighbour)
		{ return !atWarWithGoalOwner && country->CanMoveInto(&neighbour); },
		[](const CProvince&, int cost) { return cost; });
}

bool FindCountryLandPath(const CCountryTag& tag, CProvince* start, CProvince* goal, CList<int>& path)
{
	using namespace PathFindSearch;
	CCountry* country = tag.GetCountry();
	const CMap* map = CMap::GetInstance();
	if (!country || !start || !goal || !map)
		return false;
	CSearchGuard guard;
	if (!guard.Entered() || !country->CanMoveInto(goal))
		return false;
	SScratch& scratch = GetScratch();
	Prepare(*map, scratch.reached);
	return RunHeapSearch(
		*map, start, goal, scratch.reached, path,
		[country](const CProvince& expanded, CProvince& neighbour)
		{ return IsLandUnlessSea(expanded) && country->CanMoveInto(&neighbour); },
		[](const CProvince&, int cost) { return cost; });
}
