#pragma once
// The map and unit questions that the country AI's sea invasions ask again and again:
// naval distances in whole units, naval base levels, whether an area or its access group
// faces an enemy, whether a country's fleets can sail between two places, and the
// ratios and lifts of units. Plain functions over the game's own queries; they change
// nothing and allocate nothing.

#include "core/fixedpoint.h"
#include "country/countrytag.h"

#include <vector>

class CAccessAreaGroup;
class CCountry;
class COwnerArea;
class CProvince;
class CUnit;
struct SInvasionTarget;

namespace InvasionRules
{
// The naval distance from one province to another in whole units (truncated).
int NavalDistance(const CProvince& from, const CProvince& to);
// The maximum level of the province's naval base building (0 without one).
CFixedPoint NavalBaseLevel(const CProvince& province);
// A sea province that is a lake: flagged so, or bordered by land alone.
bool IsLake(const CProvince& province);
// The id of the sea zone the province's port lies in; 0 without a port.
int PortSeaZone(const CProvince& province);
// A neighbouring area's controller is at war with the area's controller (or either is
// the rebels).
bool IsAtFront(const COwnerArea& area);
// One of the group's valid areas is at the front; false for no group.
bool IsAtFront(const CAccessAreaGroup* group);
// The country's fleets can travel between the two provinces: a land province stands for
// its port's sea zone, and the sea passages are checked for the country. False when
// either has no sea to stand for.
bool CanSailBetween(const CCountry& country, const CProvince& from, const CProvince& to);
// The areas are the same, or some naval base of the first can sail to one of the second.
bool CanSailBetweenAreas(const CCountry& country, const COwnerArea& from, const COwnerArea& to);
// The whole transport weight of one "infantry_brigade" (0 when the type is unknown).
int InfantryWeight();
// Four infantry brigades' worth of lift: the least a country needs to invade at all.
int MinLift();
// The whole transport capability of one "transport_ship" (at least 1).
int TransportShipCapability();
// The summed whole transport capabilities of the country's units.
int TotalTransportCapability(const CCountry& country);
// The mean over the unit's sub-units of strength over maximum strength and of
// organisation over maximum organisation; both 0 without sub-units. A sub-unit whose
// maximum is 0 has nothing to lose and counts as full.
void GetRatios(const CUnit& unit, float& strength, float& organisation);
// The tag names a country of the game and spells the text ("GER", "ENG" ...).
bool IsTag(const CCountryTag& tag, const char* text);
// The province id lies in the map's "black_sea_region" or "baltic_sea_region".
bool IsInClosedSeaRegion(int province);
// The owner area of the province; null for none or an invalid area.
COwnerArea* AreaOf(const CProvince* province);

// Invasion target records and fleet choices ----------------------------------------------
// Inserts the record after every record of a greater or equal score (equal scores keep
// the order they were found in).
void InsertTarget(std::vector<SInvasionTarget>& targets, const SInvasionTarget& target);
// Deletes the records farther than 500 and farther than twice the best distance.
void PruneFarTargets(std::vector<SInvasionTarget>& targets, int best);
// The bound r of a score's random part: round(score / 3), at least 10.
int JitterRange(float score);
// The score plus the remainder of the draw by JitterRange(score); the remainder keeps
// the draw's sign, so the part lies strictly between -r and r.
float AddJitter(float score, int draw);
// Every ship of the fleet has 0.75 of its strength and 0.8 of its organisation (a
// maximum of 0 counts as full).
bool IsFleetFit(const CUnit& fleet);
// What sending the fleet to a landing at the naval distance costs the planning: the
// distance plus 500; a fleet without transport ships is an escort, a hundred times dearer
// with a "submarine" aboard, then a third for a "carrier", else a half for a "battleship".
// transports becomes the number of its ships with the "transport" flag.
int FleetApproachCost(const CUnit& fleet, int distance, int& transports);
// How well an idle transport fleet serves a plan's embarkation port at the naval distance:
// 10 less a point per 400 units (at most 10), plus its whole capability.
float TransportOfferScore(float distance, int capability);
} // namespace InvasionRules
