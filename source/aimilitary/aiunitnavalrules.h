#pragma once
// The rules the naval pass of a military planner decides by, apart from the game objects
// they are read from: which ship leaves an over-full fleet, which two fleets may sail as
// one, when a fleet pulls out of a battle or needs a dock, how convoy lanes are weighted
// for raiders, how bases are scored, how much power an interception gathers, how patrol
// sweeps are grouped, and the transport queries' small measures (stacking cap, landing
// suitability, escort cost, waiting for late armies). The planner's passes (aiunitnaval.cpp,
// aiunitnavalports.cpp, aiunitnavaltransport.cpp) read the game and apply these.

#include <cstdint>
#include <functional>
#include <vector>

class CSubUnitDefinition;

namespace NavalRules
{
// Ship classes, in the order a ship is classed: the first that fits wins.
enum EShipClass
{
	SHIP_SUBMARINE = 0,
	SHIP_TRANSPORT = 1,
	SHIP_ESCORT = 2,
	SHIP_CARRIER = 3,
	SHIP_CAPITAL = 4,
	SHIP_CLASS_COUNT = 5,
};

// A capital ship ("capital"), else a transport ("transport"), else a submarine ("is_sub"),
// else a carrier ("carrier_size" above 0), else an escort.
EShipClass ClassOf(const CSubUnitDefinition& definition);

// Ships of a fleet per class.
struct SShipCounts
{
	int m_Count[SHIP_CLASS_COUNT] = {0, 0, 0, 0, 0};
	int& operator[](int shipClass) { return m_Count[shipClass]; }
	int operator[](int shipClass) const { return m_Count[shipClass]; }
	// Every ship that is not a submarine.
	int Surface() const { return m_Count[1] + m_Count[2] + m_Count[3] + m_Count[4]; }
	int Total() const { return Surface() + m_Count[0]; }
	SShipCounts operator+(const SShipCounts& other) const;
};

// Limits of the reorganisation: a fleet keeps at most this many of a class before it
// splits one off; fleets below the join size look for a partner.
constexpr int SPLIT_CAPITALS = 4;
constexpr int SPLIT_TRANSPORTS = 4;
constexpr int SPLIT_SUBMARINES = 3;
constexpr int SPLIT_ESCORTS = 4;
constexpr int JOIN_BELOW_SHIPS = 6;

// Whether a ship of the class leaves a fleet with these counts (the counts of the walk so
// far: each split ship lowers its class's count). embarking: the plan names an embark
// province. nonSubmarines: the surface ships counted before the walk.
bool ShouldSplitShip(EShipClass shipClass, const SShipCounts& counts, int nonSubmarines, bool embarking);

// Whether fleet F may join fleet H. sameFirstRange: the first ships of both fleets have
// the same range. Reachability is the caller's.
bool MayJoin(const SShipCounts& fleet, const SShipCounts& partner, bool sameFirstRange);

// A fleet pulls out of a combat that allows it (every kind does, a naval one only after
// more than 3 hours) when its share of the sides' strength is below a half. Each side
// counts at least 1; defender: the fleet is on the defending side.
constexpr int NAVAL_WITHDRAW_AFTER_HOURS = 3;
bool CombatAllowsWithdrawal(bool naval, int durationHours);
float FleetShare(int64_t attackerStrength, int64_t defenderStrength, bool defender);
bool ShouldWithdraw(float share);

// A ship's strength or organisation as a share of its maximum (raw thousandths); a
// maximum below one whole point counts as full, so that a tiny maximum never divides by
// zero.
float Ratio(int32_t value, int32_t maximum);
// Judging a ship at its base: damaged (a transport below 0.5 strength, another ship below
// 0.9) and, for a warship, low on organisation (below 0.9).
bool IsShipDamaged(bool transport, float strengthRatio);
bool IsShipLowOnOrganisation(bool transport, float organisationRatio);
// A ship that sends its fleet to the dock: a transport below 0.5 strength, another ship
// below 0.75 strength or 0.5 organisation.
bool IsShipWeak(bool transport, float strengthRatio, float organisationRatio);

// The repair-base distance: naval distance / 1000 (whole), three quarters of it (whole) for
// the fleet's own base.
int RepairBaseDistance(int32_t navalDistanceRaw, bool currentBase);

// Convoy lanes -----------------------------------------------------------------------
// Provinces of the original world's Suez passage that no raider is sent to. An id the map
// does not have (any other world) means the rule never applies.
constexpr int NEVER_RAIDED_FIRST = 10535;
constexpr int NEVER_RAIDED_LAST = 10538;
bool IsNeverRaided(int provinceId);
// The raid weight of the 1-based position in a lane of the length: |position - length / 2|
// times the convoy's desired transports; the lane's ends are never raided (weight -1).
int LaneWeight(int position, int length, int desiredTransports);
// The index of the first weight whose running sum exceeds draw (0 <= draw < total); -1
// for an empty list.
int PickWeighted(const std::vector<int>& weights, int draw);
// Raid base: value = score x 10, minus 20 per ship over the base's capacity, x1.5 at the
// fleet's own base.
float RaidBaseValue(int score, int over, bool currentBase);
// Home base: map distance + 10, plus 2000 per ship over capacity, x0.75 at the own base.
float HomeBaseCost(int distance, int over, bool currentBase);
// A base tolerates 2 ships over its naval base level before its fleets look for another.
constexpr int HOME_BASE_TOLERANCE = 2;
constexpr int RAID_HOURS = 504;
constexpr int PATROL_HOURS = 168;
constexpr int PATROL_ZONES = 5;

// Interception ------------------------------------------------------------------------
// The superiority the pass wants before it engages fleets that carry nothing: 2 under the
// defensive naval stance, else 1.5.
float SuperiorityFactor(bool defensiveStance);
bool ShouldEngage(float enemyPower, float ourPower, float factor, bool carriesUnits);
// The power that must be gathered against an enemy fleet of the value, and the most that
// is gathered.
float RequiredPower(float value, bool carriesUnits);
float GatherLimit(float value);

// Patrols: the sweeps, each a drawn zone and up to 4 zones nearest to it (distance below
// 100000, strictly), until the zones run out. draw(n) answers 0..n-1; distance(a, b) the
// naval distance / 1000 between zones.
std::vector<std::vector<int>> GroupPatrolZones(std::vector<int> zones, const std::function<int(int)>& draw,
                                               const std::function<float(int, int)>& distance);

// Transport -----------------------------------------------------------------------------
// Divisions one province takes: 0.5 over the negated stacking penalty (raw thousandths),
// rounded half to even; 20 without a penalty.
int ProvinceDivisionCap(int32_t stackingPenaltyRaw);

// Landing suitability of a unit, from its sub-units.
struct SAmphibiousPart
{
	// 100 marines, 50 infantry, 1 police, garrison, militia and HQ; -1 for any other type,
	// which scores by its transport weight and amphibious attack.
	int m_TypeScore = -1;
	float m_TransportWeight = 0.0f;
	float m_AmphibiousAttack = 0.0f;
	float m_StrengthRatio = 1.0f;
};
int AmphibiousTypeScore(const char* key);
float AmphibiousScore(const std::vector<SAmphibiousPart>& parts);

// Escort choice: naval distance / 1000, divided by (air units on the carriers + 1) when
// there are any, then by (carriers, battlecruisers and battleships + 1).
float EscortCost(float distance, int carrierAirUnits, int heavyShips);

// How long an army needs to reach the embark province: distance / speed; a unit that cannot
// move (speed 0) never arrives.
constexpr float NEVER_ARRIVES = 100000000.0f;
float ArrivalTime(float distance, float speed);
// A loaded convoy waits for armies still to board that could fit and arrive within 50.
constexpr float WAIT_FOR_ARRIVAL = 50.0f;
} // namespace NavalRules
