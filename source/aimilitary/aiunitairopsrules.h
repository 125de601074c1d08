#pragma once
// The rules a military planner runs its air groups by, apart from the game objects: the
// readiness thresholds of the air stance, which wing leaves a mixed group, which two
// groups may fly as one, what a crowded air base costs, the reach of a group and the
// role a group's make-up gives it. Plain functions over counts and raw fixed-point
// values; they allocate nothing.

#include <array>
#include <cstddef>
#include <cstdint>

namespace AirOpsRules
{
// The wing kinds the rules tell apart; every other wing type is OTHER.
enum EWing : int
{
	TACTICAL_BOMBER,
	CAS,
	CAG,
	STRATEGIC_BOMBER,
	NAVAL_BOMBER,
	INTERCEPTOR,
	MULTI_ROLE,
	TRANSPORT_PLANE,
	OTHER,
	WING_KIND_COUNT
};

// A group's wings by kind.
struct SWingCounts
{
	std::array<int, WING_KIND_COUNT> count{};

	int& operator[](EWing kind) { return count[static_cast<std::size_t>(kind)]; }
	int operator[](EWing kind) const { return count[static_cast<std::size_t>(kind)]; }
	int Total() const;
	// Tactical, naval and transport planes: the bombers that never mix.
	int Bombers() const { return (*this)[TACTICAL_BOMBER] + (*this)[NAVAL_BOMBER] + (*this)[TRANSPORT_PLANE]; }
	SWingCounts operator+(const SWingCounts& other) const;
};

// The readiness limits, ratios of a wing's value to its maximum.
struct SAirThresholds
{
	float weak = 0.0f;
	float lowOrganisation = 0.0f;
	float critical = 0.0f;
};
// 0.75 / 0.75 / 0.5 under the attacking air stance, 0.85 / 0.85 / 0.7 under any other;
// halved for a group with a carrier air group or an interceptor.
SAirThresholds ThresholdsFor(bool attackStance, bool halved);

// A group whose aggregate strategic attack (thousandths) is above 50 is a strategic
// bomber; one of at least 1 may bomb strategically as a tactical group.
constexpr int32_t STRATEGIC_BOMBER_ATTACK = 50000;
constexpr int32_t STRATEGIC_CAPABLE_ATTACK = 1000;
inline bool IsStrategicBomber(int32_t strategicAttackRaw)
{
	return strategicAttackRaw > STRATEGIC_BOMBER_ATTACK;
}

// Whether the wing of the kind leaves its group, judged against the group's current
// counts. nonFighter: the group had a wing that is neither an interceptor nor a
// multi-role fighter when the walk began; ownStrategicAttackRaw: the wing's own type's.
bool ShouldSplitWing(EWing kind, const SWingCounts& counts, bool nonFighter, int32_t ownStrategicAttackRaw);
// Whether two groups of these counts may join into one.
bool MayJoin(const SWingCounts& first, const SWingCounts& second);

// The cost of an air base for a group, crowding included: the cost times the load over
// the base's level when the load exceeds it. A base of level 0 (no base, or bombed down)
// takes no group: usable is set false and the cost is not changed.
float CrowdedBaseCost(float cost, int load, int32_t levelRaw, bool& usable);

// Whether a province the given whole map distance away lies within a range in
// thousandths (distance x 1000 not above the range), and the same from the squared
// distance whose floor root the map distance is.
inline bool IsInRange(int distance, int32_t rangeRaw)
{
	return static_cast<int64_t>(distance) * 1000 <= rangeRaw;
}
bool IsInRangeSquared(int64_t squaredDistance, int32_t rangeRaw);

// The mission roles of an idle group.
enum ERole : int
{
	ROLE_NONE = -1,
	ROLE_GROUND,
	ROLE_INTERCEPTION,
	ROLE_STRATEGIC,
	ROLE_NAVAL,
	ROLE_COUNT
};
// The role of a group by its make-up and aggregate values (thousandths); a tactical group
// that takes the naval role uses one of the naval quota.
ERole ChooseRole(const SWingCounts& counts, int32_t seaAttackRaw, int32_t strategicAttackRaw, bool hasOpsArea,
                 bool atWar, int& navalQuota);

// Mission limits.
constexpr int32_t INVASION_WEATHER_LIMIT = 400;
constexpr int32_t WEATHER_LIMIT = 330;
constexpr int32_t LOGISTICS_POWER_RATIO = 750;
constexpr int32_t LOGISTICS_MIN_INFRASTRUCTURE = 200;
constexpr int MIN_DAYLIGHT_HOURS = 3;
constexpr int MAX_GROUND_ATTACKERS = 2;
constexpr int INTERCEPT_HOURS = 120;
constexpr int STRIKE_HOURS = 24;
constexpr int NAVAL_QUOTA_PER_THREAT = 4;
} // namespace AirOpsRules
