#pragma once
// What a unit list's hourly walk remembers from one hour to the next: the addresses of
// the list's nodes and of their units, in the order the last walk met them. The next
// walk reads them ahead of its own position to ask for that memory early, without
// following the list's links from node to node (each link is a load that must arrive
// before the next one can start). The addresses are hints only: nothing is read through
// them, so a unit added, removed or deleted since the last walk costs at most a wasted
// request, never a wrong step.
//
// The roster below goes further for a country's own list: units whose hours are quiet
// sleep, and the walk passes them by without reading them at all.

#include "core/list.h"

#include <cstdint>
#include <vector>

class CCountry;
class CUnit;

struct SUnitWalkEntry
{
	const void* m_pNode = nullptr;
	const void* m_pUnit = nullptr;
};

using CUnitHourlyWalkMemory = std::vector<SUnitWalkEntry>;

// The owner's values that a unit's quiet hour depends on (organisation and dig-in read
// them), as a full step saw them.
struct SUnitQuietOwnerValues
{
	const CCountry* m_pCountry = nullptr;
	int32_t m_OfficerRatio = 0;
	int32_t m_OrganisationRegain = 0;
	int32_t m_LandOrganisation = 0;
	int32_t m_NavalOrganisation = 0;
	int32_t m_AirOrganisation = 0;
	int32_t m_ReservesPenalty = 0;
	bool m_AtWar = false;
	bool m_Mobilized = false;
	bool operator==(const SUnitQuietOwnerValues&) const = default;
};

// A country's hourly walk over its units that never touches a sleeping unit.
//
// A unit sleeps when its last hour was a quiet one and nothing its quiet test reads has
// changed since: its next hour would be quiet too, and a quiet hour only counts down two
// counters and drops the AI estimates, which the unit does lazily (it remembers the turn
// it fell asleep in and works out what it missed when it is read or woken). The roster
// keeps the list's order in arrays (nodes, units, an awake flag per place) and walks the
// flags; only awake units are read. What wakes a sleeper:
// - every change of the unit's own fields that its quiet test reads (the unit's setters
//   call Wake);
// - a new world revision (UnitHourInputs) or a change of the owner's quiet values: both
//   are compared at the start of the walk and again, after any full step ran, before
//   the walk passes the next sleeper; a difference wakes all of the country's sleepers;
// - a change of the list's links: the roster is built anew, everyone awake.
// A woken unit runs its ordinary hourly step at its place, which tests the quiet hour
// itself, so the result is the same whether it slept or not.
class CUnitHourlyRoster
{
public:
	CUnitHourlyRoster() = default;
	~CUnitHourlyRoster();
	CUnitHourlyRoster(const CUnitHourlyRoster&) = delete;
	CUnitHourlyRoster& operator=(const CUnitHourlyRoster&) = delete;

	// One hour of the list's units, in list order, as the country runs them: the list
	// is locked for the walk and purged after it. False, with every unit awake and
	// nothing run, when the roster cannot walk: the list is locked already (a walk over
	// it is under way) or quiet hours are switched off; the caller walks the plain way.
	bool TryWalk(CList<CUnit*>& units, const CCountry& owner);
	// Wakes every sleeper and forgets the order (the next walk builds it again).
	void Reset();
	// The list's units in list order, from the roster's own array, while the roster
	// was built from the list as it stands now (the same list, links and count); null
	// otherwise. A null entry stands for a unit the roster gave up to another roster:
	// the caller then reads the list. Walks over the array wait on no list node.
	const std::vector<CUnit*>* GetUnitsIfCurrent(const CList<CUnit*>& units) const
	{
		if (!m_Valid || m_pList != &units || m_ListChanges != units.GetLinkChanges() || m_ListCount != units.GetSize())
			return nullptr;
		return &m_Units;
	}

	int GetSleeperCount() const { return m_Sleepers; }

	// The checking mode (tests): every walk also tests every sleeper at its place and
	// counts the sleepers whose hour would not have been quiet. Such a unit is woken and
	// runs its full step, so the run goes on as it would have.
	static void SetChecking(bool checking) { s_Checking = checking; }
	static bool IsChecking() { return s_Checking; }
	static int GetCheckFailures() { return s_CheckFailures; }
	static void ResetCheckFailures() { s_CheckFailures = 0; }

private:
	friend class CUnit;
	using CNode = CListNode<CUnit*>;

	// The turns a unit at the place has had: the walks started, less the current walk
	// while it has not reached the place yet.
	uint32_t TurnsAt(int slot) const { return m_Walks - (m_Walking && slot >= m_Next ? 1u : 0u); }
	void MarkAwake(int slot)
	{
		m_Awake[static_cast<size_t>(slot)] = 1;
		--m_Sleepers;
	}
	// A unit leaves the roster (deleted, or taken into another roster).
	void Forget(int slot);
	void Rebuild(CList<CUnit*>& units);
	void WakeAll();
	// Compares the world-wide revision and the owner's values with what the sleepers saw,
	// where a difference wakes them all; a change of single provinces since wakes those
	// standing in them.
	void Recheck();
	// One unit's hour, quiet or full.
	void Step(CUnit& unit);
	void CheckSleeper(int slot);
	// Wakes the sleepers whose province changed since they were found quiet.
	void WakeInChangedProvinces();
	// Asks for the nodes and quiet fields of the first awake units of the roster that
	// walked after this one last hour, while this walk runs: the countries walk in the
	// same order every hour, with few awake units each, and a walk that asked for its
	// own first units only when it starts would wait for them at every country. Hints
	// only: nothing read through them changes a step.
	void PrefetchFollowing() const;
	// Notes that this roster walks after the one that walked last.
	void LinkAfterLastWalked();
	void Prefetch(size_t order, int stage) const;

	std::vector<const CNode*> m_Nodes;
	std::vector<CUnit*> m_Units;
	std::vector<uint8_t> m_Awake;
	// The awake places at the start of the walk, for the memory requests ahead.
	std::vector<int> m_Order;
	int m_Sleepers = 0;
	const CList<CUnit*>* m_pList = nullptr;
	uint16_t m_ListChanges = 0;
	int m_ListCount = 0;
	bool m_Valid = false;
	uint32_t m_Walks = 0;
	int m_Next = 0;
	bool m_Walking = false;
	const CCountry* m_pOwner = nullptr;
	// What the sleepers saw, and whether anything but quiet hours ran since it was
	// compared.
	uint64_t m_SleepRevision = 0;
	SUnitQuietOwnerValues m_SleepOwner;
	bool m_Dirty = true;
	// The rosters that walked before and after this one last hour; links go both ways.
	CUnitHourlyRoster* m_pPrevWalked = nullptr;
	CUnitHourlyRoster* m_pNextWalked = nullptr;
	inline static CUnitHourlyRoster* s_pLastWalked = nullptr;
	inline static bool s_Checking = false;
	inline static int s_CheckFailures = 0;
};
