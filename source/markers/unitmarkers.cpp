#include "markers/unitmarkers.h"

#include "map/provincetemplate.h"
#include "units/unit.h"

#include <algorithm>

// CUnitMarkerStack ------------------------------------------------------------------------

void CUnitMarkerStack::AddCounter(const CUnit* unit)
{
	if (std::find(m_Counters.begin(), m_Counters.end(), unit) == m_Counters.end())
		m_Counters.push_back(unit);
	++m_Adds;
	// A stack hidden when its last counter left comes back with the next one.
	if (!m_Shown)
		Show();
}

bool CUnitMarkerStack::RemoveCounter(const CUnit* unit)
{
	const auto found = std::find(m_Counters.begin(), m_Counters.end(), unit);
	if (found == m_Counters.end())
		return false;
	m_Counters.erase(found);
	++m_Removes;
	return true;
}

void CUnitMarkerStack::Show()
{
	m_Shown = true;
	++m_Shows;
}

void CUnitMarkerStack::Hide()
{
	m_Shown = false;
	++m_Hides;
}

// Kinds --------------------------------------------------------------------------------

namespace
{
// An army aboard a fleet that is moving.
bool IsAboardMovingFleet(const CUnit& unit)
{
	return unit.IsArmy() && unit.GetCarryingNavy() != nullptr && unit.GetCarryingNavy()->IsMoving();
}

int CombatKind(const CUnit& unit)
{
	return unit.IsAttackerInLocalCombat() ? 2 : 3;
}
} // namespace

bool CUnitMarkers::GetsNoMarker(const CProvinceTemplate& where, const CUnit& unit)
{
	if ((unit.IsNavy() || (unit.IsArmy() && unit.IsCarriedByNavy())) && where.IsLand())
		return true;
	return unit.IsAir() && unit.IsAtBase();
}

int CUnitMarkers::GetAddKind(const CUnit& unit)
{
	if (unit.IsAir())
		return 4;
	if (unit.IsInCombat())
		return CombatKind(unit);
	if (unit.IsMoving() || IsAboardMovingFleet(unit))
		return 1;
	if (unit.IsArmy() && unit.IsCarriedByAir())
		return 4;
	return 0;
}

int CUnitMarkers::GetUpdateKind(const CUnit& unit)
{
	if (unit.IsInCombat())
		return CombatKind(unit);
	if (unit.IsMoving() || IsAboardMovingFleet(unit))
		return 1;
	return 0;
}

// Queries ------------------------------------------------------------------------------

int CUnitMarkers::GetKind(const CUnit* unit) const
{
	const auto found = m_Kinds.find(unit);
	return found == m_Kinds.end() ? -1 : found->second;
}

CShield3dObject* CUnitMarkers::GetShield(const CUnit* unit) const
{
	const auto found = m_Shields.find(unit);
	return found == m_Shields.end() ? nullptr : found->second.get();
}

CUnitMarkerStack* CUnitMarkers::GetStack(int kind) const
{
	return kind >= 0 && kind < KINDS ? m_Stacks[kind].get() : nullptr;
}

const CUnit* CUnitMarkers::GetSlotUnit(int kind, int slot) const
{
	return kind >= 0 && kind < KINDS && slot >= 0 && slot < SLOTS ? m_Slots[kind][slot].unit : nullptr;
}

// Helpers ------------------------------------------------------------------------------

CUnitMarkerStack& CUnitMarkers::MakeStack(int kind)
{
	if (!m_Stacks[kind])
		m_Stacks[kind] = std::make_unique<CUnitMarkerStack>(kind);   // stands at anchor `kind`
	return *m_Stacks[kind];
}

void CUnitMarkers::ShowCounter(int kind, const CUnit& unit)
{
	// Every unit carries its counter until the map figures are built by the graphics.
	CUnitMarkerStack& stack = *m_Stacks[kind];
	stack.AddCounter(&unit);
	stack.Layout();
	m_DisplayLevel = unit.GetVisibilityLevel();
	m_DisplayDirty = true;
	RefreshDisplay();
}

int CUnitMarkers::FindFreeSlot(int kind) const
{
	for (int slot = 0; slot < SLOTS; ++slot)
		if (m_Slots[kind][slot].unit == nullptr)
			return slot;
	return -1;
}

void CUnitMarkers::ClearSlotOf(int kind, const CShield3dObject* shield)
{
	for (SSlot& slot : m_Slots[kind])
		if (slot.shield == shield)
		{
			slot = SSlot();
			return;
		}
}

void CUnitMarkers::DeleteShield(const CUnit* unit)
{
	if (m_Shields.erase(unit) > 0)
		++m_ShieldsDeleted;
}

// Operations ---------------------------------------------------------------------------

void CUnitMarkers::Add(const CProvinceTemplate& where, const CUnit& unit)
{
	// 1, 2.
	if (GetsNoMarker(where, unit))
		return;
	const int kind = GetAddKind(unit);
	m_Kinds[&unit] = kind;
	// 3. A shield in the first free slot of the kind; none when all seven are taken.
	const int slot = FindFreeSlot(kind);
	if (slot >= 0 && !GetShield(&unit))
	{
		auto shield = std::make_unique<CShield3dObject>(nullptr, true, SHIELD_WIDTH, SHIELD_HEIGHT);
		shield->SetCountry(unit.GetOwner());
		m_Slots[kind][slot] = {&unit, shield.get()};
		m_Shields[&unit] = std::move(shield);
		++m_ShieldsMade;
		PlaceModels(kind);
	}
	// 4, 5.
	MakeStack(kind);
	ShowCounter(kind, unit);
}

void CUnitMarkers::Remove(const CProvinceTemplate& where, const CUnit& unit)
{
	// 1.
	if (unit.IsNavy() && where.IsLand())
		return;
	const int kind = GetKind(&unit);
	if (kind < 0)
		return;
	// 2.
	if (CUnitMarkerStack* stack = m_Stacks[kind].get())
	{
		stack->RemoveCounter(&unit);
		if (stack->IsEmpty())
			stack->Hide();
	}
	// 3. The gap in the slots closes with the next placement of the kind.
	if (CShield3dObject* shield = GetShield(&unit))
	{
		ClearSlotOf(kind, shield);
		shield->Hide();
		DeleteShield(&unit);
	}
	// 4.
	m_Kinds.erase(&unit);
}

void CUnitMarkers::Update(const CProvinceTemplate& where, const CUnit& unit)
{
	// 1, 2.
	if (GetsNoMarker(where, unit))
		return;
	const int old = GetKind(&unit);
	if (old < 0)
		return;
	const int kind = GetUpdateKind(unit);
	m_Kinds[&unit] = kind;
	// 3.
	if (CUnitMarkerStack* stack = m_Stacks[old].get())
	{
		stack->RemoveCounter(&unit);
		if (stack->IsEmpty())
			stack->Hide();
	}
	// 4. The counter goes into stack k whether the stack is new or not, so that a unit
	// moving into a new kind keeps its counter.
	MakeStack(kind);
	ShowCounter(kind, unit);
	// 5.
	if (CShield3dObject* shield = GetShield(&unit))
	{
		shield->SetState(unit.IsRetreating() ? 2 : 1);
		ClearSlotOf(old, shield);
		const int slot = FindFreeSlot(kind);
		if (slot >= 0)
		{
			m_Slots[kind][slot] = {&unit, shield};
			PlaceModels(kind);
			PlaceModels(old);
		}
		else
			DeleteShield(&unit);
	}
}

// The province template's markers -------------------------------------------------------

void CUnitMarkersDeleter::operator()(CUnitMarkers* markers) const
{
	delete markers;
}

std::unique_ptr<CUnitMarkers, CUnitMarkersDeleter> CProvinceTemplate::MakeUnitMarkers()
{
	return std::unique_ptr<CUnitMarkers, CUnitMarkersDeleter>(new CUnitMarkers);
}

void CProvinceTemplate::AddUnitMarker(const CUnit& unit)
{
	m_pUnitMarkers->Add(*this, unit);
}

void CProvinceTemplate::RemoveUnitMarker(const CUnit& unit)
{
	m_pUnitMarkers->Remove(*this, unit);
}

void CProvinceTemplate::UpdateUnitMarker(const CUnit& unit)
{
	m_pUnitMarkers->Update(*this, unit);
}
