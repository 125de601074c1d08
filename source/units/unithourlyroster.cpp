// The hourly walk over a country's units that passes sleeping units by (see
// CUnitHourlyRoster in unithourlywalk.h), and the units' side of sleeping: catching up
// on the quiet hours slept through, and waking.

#include "map/province.h"
#include "units/unit.h"
#include "units/unithourlywalk.h"

namespace
{
// How many awake places ahead each memory request works: the node and the unit's quiet
// fields first, then what a moving unit reads through them, then its next province,
// then the province types of both ends of its step.
constexpr size_t FIELDS_AHEAD = 12;
constexpr size_t MOVE_AHEAD = 6;
constexpr size_t NEXT_AHEAD = 3;
constexpr size_t TEMPLATES_AHEAD = 1;
}  // namespace

// The unit's side ----------------------------------------------------------------------------

uint32_t CUnit::GetMissedTurns() const
{
	return m_Asleep ? m_pRoster->TurnsAt(m_RosterSlot) - m_SleepTurns : 0;
}

void CUnit::CatchUpMissedTurns()
{
	const uint32_t missed = GetMissedTurns();
	if (missed == 0)
		return;
	// What RunQuietHour does each hour, for all the hours at once.
	m_RecentBombingHours -= static_cast<int>(missed);
	m_RecentAirCombatHours -= static_cast<int>(missed);
	InvalidateCachedAIEstimates();
	m_SleepTurns += missed;
}

void CUnit::WakeFromSleep()
{
	CatchUpMissedTurns();
	m_Asleep = false;
	m_pRoster->MarkAwake(m_RosterSlot);
}

// The roster -----------------------------------------------------------------------------------

CUnitHourlyRoster::~CUnitHourlyRoster()
{
	Reset();
	if (m_pPrevWalked != nullptr)
		m_pPrevWalked->m_pNextWalked = nullptr;
	if (m_pNextWalked != nullptr)
		m_pNextWalked->m_pPrevWalked = nullptr;
	if (s_pLastWalked == this)
		s_pLastWalked = nullptr;
}

void CUnitHourlyRoster::LinkAfterLastWalked()
{
	CUnitHourlyRoster* last = s_pLastWalked;
	s_pLastWalked = this;
	if (last == this || last == nullptr || last->m_pNextWalked == this)
		return;
	if (last->m_pNextWalked != nullptr)
		last->m_pNextWalked->m_pPrevWalked = nullptr;
	if (m_pPrevWalked != nullptr)
		m_pPrevWalked->m_pNextWalked = nullptr;
	last->m_pNextWalked = this;
	m_pPrevWalked = last;
}

void CUnitHourlyRoster::PrefetchFollowing() const
{
	const CUnitHourlyRoster* next = m_pNextWalked;
	if (next == nullptr)
		return;
	// Its order of awake places is the one its last walk started with.
	for (size_t order = 0; order < FIELDS_AHEAD && order < next->m_Order.size(); ++order)
		if (static_cast<size_t>(next->m_Order[order]) < next->m_Units.size())
			next->Prefetch(order, 0);
}

void CUnitHourlyRoster::Reset()
{
	for (CUnit* unit : m_Units)
		if (unit != nullptr)
		{
			unit->CatchUpMissedTurns();
			unit->m_Asleep = false;
			unit->m_pRoster = nullptr;
			unit->m_RosterSlot = -1;
		}
	// Clearing keeps the capacity: building the order again allocates nothing.
	m_Nodes.clear();
	m_Units.clear();
	m_Awake.clear();
	m_Sleepers = 0;
	m_Valid = false;
	m_pList = nullptr;
	m_Dirty = true;
}

void CUnitHourlyRoster::Forget(int slot)
{
	CUnit* unit = m_Units[static_cast<size_t>(slot)];
	if (unit == nullptr)
		return;
	if (unit->m_Asleep)
		unit->WakeFromSleep();
	unit->m_pRoster = nullptr;
	unit->m_RosterSlot = -1;
	// The place stays awake: a walk over it reads the unit from the list's node.
	m_Units[static_cast<size_t>(slot)] = nullptr;
}

void CUnitHourlyRoster::Rebuild(CList<CUnit*>& units)
{
	Reset();
	for (const CNode* node = units.GetHead(); node != nullptr; node = node->GetNext())
	{
		if (node->IsRemoved())
			continue;
		const int slot = static_cast<int>(m_Nodes.size());
		CUnit* unit = node->GetData();
		m_Nodes.push_back(node);
		m_Units.push_back(unit);
		m_Awake.push_back(1);
		if (unit == nullptr)
			continue;
		// A unit has one place in one roster (the last list that took it).
		if (unit->m_pRoster != nullptr)
			unit->m_pRoster->Forget(unit->m_RosterSlot);
		unit->m_pRoster = this;
		unit->m_RosterSlot = slot;
		unit->m_SleepTurns = m_Walks;
	}
	m_pList = &units;
	m_ListChanges = units.GetLinkChanges();
	m_ListCount = units.GetSize();
	m_Valid = true;
}

void CUnitHourlyRoster::WakeAll()
{
	if (m_Sleepers == 0)
		return;
	for (size_t slot = 0; slot < m_Awake.size(); ++slot)
		if (m_Awake[slot] == 0)
			m_Units[slot]->WakeFromSleep();
}

void CUnitHourlyRoster::WakeInChangedProvinces()
{
	if (m_Sleepers == 0)
		return;
	for (size_t slot = 0; slot < m_Awake.size(); ++slot)
		if (m_Awake[slot] == 0)
		{
			CUnit* unit = m_Units[slot];
			const CProvince* location = unit->m_pLocation;
			if (location != nullptr && location->GetUnitInputsRevision() > unit->m_QuietRevision)
				unit->WakeFromSleep();
		}
}

void CUnitHourlyRoster::Recheck()
{
	const uint64_t revision = UnitHourInputs::GetRevision();
	const SUnitQuietOwnerValues values = CUnit::GetQuietOwnerValues(m_pOwner);
	if (UnitHourInputs::GetWorldWideRevision() > m_SleepRevision || !(values == m_SleepOwner))
	{
		WakeAll();
		m_SleepRevision = revision;
		m_SleepOwner = values;
	}
	else if (revision != m_SleepRevision)
	{
		// Only single provinces changed: those standing in one of them wake.
		WakeInChangedProvinces();
		m_SleepRevision = revision;
	}
	m_Dirty = false;
}

void CUnitHourlyRoster::Step(CUnit& unit)
{
	// A unit asleep in another roster (one list took it from another during the walk)
	// catches up first.
	unit.Wake();
	// As CUnit::WalkHourlyUpdate, with the owner's values the roster keeps.
	if (!unit.m_HasOwnHourlyStep && unit.HasQuietOwnState())
	{
		bool quiet = false;
		if (unit.m_QuietOwner.m_pCountry == m_pOwner)
		{
			if (m_Dirty)
				Recheck();
			quiet = unit.m_QuietOwner == m_SleepOwner;
		}
		else
			quiet = CUnit::GetQuietOwnerValues(unit.m_QuietOwner.m_pCountry) == unit.m_QuietOwner;
		if (quiet)
		{
			unit.RunQuietHour();
			return;
		}
	}
	// A full step may change anything the sleepers' test reads beyond themselves.
	m_Dirty = true;
	unit.HourlyUpdate();
}

void CUnitHourlyRoster::CheckSleeper(int slot)
{
	const CNode* node = m_Nodes[static_cast<size_t>(slot)];
	CUnit* unit = m_Units[static_cast<size_t>(slot)];
	// A unit taken out of the list is passed by as the list's own walk passes it by.
	if (node->IsRemoved())
		return;
	const bool quiet = node->GetData() == unit && CUnit::s_QuietHoursEnabled && !unit->m_HasOwnHourlyStep &&
	                   unit->HasQuietOwnState() &&
	                   CUnit::GetQuietOwnerValues(unit->m_QuietOwner.m_pCountry) == unit->m_QuietOwner;
	if (quiet)
		return;
	++s_CheckFailures;
	unit->WakeFromSleep();
}

void CUnitHourlyRoster::Prefetch(size_t order, int stage) const
{
	if (order >= m_Order.size())
		return;
	const size_t slot = static_cast<size_t>(m_Order[order]);
	const CUnit* unit = m_Units[slot];
	switch (stage)
	{
	case 0:
		__builtin_prefetch(m_Nodes[slot]);
		if (unit != nullptr)
			CUnit::PrefetchHourlyFieldsAt(unit);
		break;
	case 1:
		if (unit != nullptr)
			unit->PrefetchHourlyMove();
		break;
	case 2:
		if (unit != nullptr)
			unit->PrefetchHourlyNextProvince();
		break;
	default:
		if (unit != nullptr)
			unit->PrefetchHourlyTemplates();
		break;
	}
}

bool CUnitHourlyRoster::TryWalk(CList<CUnit*>& units, const CCountry& owner)
{
	if (units.IsLocked() || !CUnit::s_QuietHoursEnabled)
	{
		Reset();
		return false;
	}
	if (!m_Valid || m_pList != &units || m_ListChanges != units.GetLinkChanges() || m_ListCount != units.GetSize())
		Rebuild(units);
	if (m_pOwner != &owner)
	{
		WakeAll();
		m_pOwner = &owner;
		m_Dirty = true;
	}
	++m_Walks;
	m_Walking = true;
	m_Next = 0;
	if (m_Sleepers > 0)
		Recheck();
	else
		m_Dirty = true;
	units.Lock();
	const uint16_t changes = units.GetLinkChanges();
	const size_t count = m_Nodes.size();
	// The awake places, for the memory requests ahead.
	m_Order.clear();
	for (size_t slot = 0; slot < count; ++slot)
		if (m_Awake[slot] != 0)
			m_Order.push_back(static_cast<int>(slot));
	for (size_t order = 0; order < FIELDS_AHEAD; ++order)
		Prefetch(order, 0);
	for (size_t order = 0; order < MOVE_AHEAD; ++order)
		Prefetch(order, 1);
	for (size_t order = 0; order < NEXT_AHEAD; ++order)
		Prefetch(order, 2);
	for (size_t order = 0; order < TEMPLATES_AHEAD; ++order)
		Prefetch(order, 3);
	LinkAfterLastWalked();
	PrefetchFollowing();
	size_t ahead = 0;
	bool changed = false;
	size_t slot = 0;
	for (; slot < count; ++slot)
	{
		m_Next = static_cast<int>(slot);
		if (m_Awake[slot] == 0)
		{
			// The sleeper's hour is quiet unless what it saw beyond itself has changed.
			if (m_Dirty)
				Recheck();
			if (s_Checking && m_Awake[slot] == 0)
				CheckSleeper(static_cast<int>(slot));
			if (m_Awake[slot] == 0)
				continue;
		}
		while (ahead < m_Order.size() && static_cast<size_t>(m_Order[ahead]) <= slot)
			++ahead;
		Prefetch(ahead + FIELDS_AHEAD - 1, 0);
		Prefetch(ahead + MOVE_AHEAD - 1, 1);
		Prefetch(ahead + NEXT_AHEAD - 1, 2);
		Prefetch(ahead + TEMPLATES_AHEAD - 1, 3);
		const CNode* node = m_Nodes[slot];
		if (node->IsRemoved())
			continue;
		CUnit* unit = node->GetData();
		if (unit == nullptr)
			continue;
		Step(*unit);
		m_Next = static_cast<int>(slot) + 1;
		if (units.GetLinkChanges() != changes)
		{
			changed = true;
			break;
		}
		// A unit whose hour was quiet sleeps from now on, while what it saw holds.
		// One settled below its maximum stays awake: it compares its province's
		// infrastructure each hour, which changes without waking it.
		if (m_Units[slot] == unit && !unit->m_HasOwnHourlyStep && unit->m_QuietOwner.m_pCountry == m_pOwner &&
		    !unit->m_SettledStill && unit->HasQuietOwnState())
		{
			if (m_Dirty)
				Recheck();
			if (unit->m_QuietOwner == m_SleepOwner && m_SleepRevision == UnitHourInputs::GetRevision())
			{
				unit->m_Asleep = true;
				unit->m_SleepTurns = TurnsAt(static_cast<int>(slot));
				m_Awake[slot] = 0;
				++m_Sleepers;
			}
		}
	}
	if (changed)
	{
		// The list changed under the walk (a unit added or removed): the places after
		// this one take their turns from the list itself, each unit awake, and the next
		// walk builds the order again.
		WakeAll();
		m_Valid = false;
		for (const CNode* node = m_Nodes[slot]->GetNext(); node != nullptr; node = node->GetNext())
			if (!node->IsRemoved() && node->GetData() != nullptr)
				Step(*node->GetData());
	}
	m_Walking = false;
	m_Next = static_cast<int>(count);
	units.UnlockAndPurge();
	return true;
}
