#pragma once
// SDiplomacyDigest: the few values of one country's diplomatic status toward another that
// the game reads most often, kept apart from the status (diplomacy/diplomacystatus.h) so
// that the map's searches read them without the diplomacy.

#include <climits>
#include <cstdint>

// The values of a status that sweeps over every country read or change many times a day:
// the threat, and whether the two are allies, fight a war together, are at war (kept with
// the war link) or the owner has military access through the target. A country keeps those
// of all its statuses side by side in one small array (a status points at its place there;
// one of its own keeps them inside), so a sweep touches a few cache lines, not each status.
struct SDiplomacyDigest
{
	enum : uint8_t
	{
		ALLIANCE = 1,
		WAR_TOGETHER = 2,
		MILITARY_ACCESS = 4,
		AT_WAR = 8,
	};
	int32_t threat = 0;  // raw fixed point, never negative
	uint8_t bonds = 0;   // the flags above

	// The threat changed by delta raw, saturating at the largest value and stopping at 0.
	void AddThreat(int64_t delta)
	{
		int64_t raw = static_cast<int64_t>(threat) + delta;
		if (raw < 0)
			raw = 0;
		if (raw > INT32_MAX)
			raw = INT32_MAX;
		threat = static_cast<int32_t>(raw);
	}
	bool IsFriendlyBond() const { return (bonds & (ALLIANCE | WAR_TOGETHER)) != 0; }
	bool HasMilitaryAccess() const { return (bonds & MILITARY_ACCESS) != 0; }
	bool HasWar() const { return (bonds & AT_WAR) != 0; }
};
