/*
 * Keeps, for one province, which units are marked, under which kind, and with which counter and
 * shield, and stands and shows the shields on the map. Add, Remove and Update share three records
 * that have to agree: the unit's kind, the kind's counter stack and the kind's slots of shields.
 * Each of them changes the stack first or the slots first as its case needs, places the shields
 * again where slots were filled, and ends in a refresh that shows or hides them. Anchors are to be
 * computed before the first Add, since a shield is made and placed with the map and anchors known
 * at that moment. Units are held by plain pointers and read again later, so a unit has to be
 * removed before it is destroyed.
 */
#include "markers/unitmarkers.h"

#include "graphics/countertype.h"
#include "graphics/kyvgraphics.h"
#include "graphics/provinceobject.h"
#include "map/provincetemplate.h"
#include "markers/graphicalmap.h"
#include "markers/zorvavatar.h"
#include "units/unit.h"

#include <algorithm>

// CUnitMarkerStack ------------------------------------------------------------------------

void CUnitMarkerStack::AddCounter(const CUnit* unit)
{
	if (std::find(m_Counters.begin(), m_Counters.end(), unit) == m_Counters.end())
		m_Counters.push_back(unit);
	// Counts the call even when the unit was already in the list, so adds minus removes need not
	// equal the number of counters held.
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

int CUnitMarkerStack::HitTest(float x, float y, const CCameraView& view) const
{
	// A unit without a figure, or with neither counter visible, is passed over. Only scores above
	// 1 and below 100000 count as hits, and an equal score keeps the earlier unit: scores 5, 3, 3
	// give index 1.
	int hit = -1;
	float best = 0.0f;
	for (size_t i = 0; i < m_Counters.size(); ++i)
	{
		const CZorvAvatar* avatar = m_Counters[i]->GetAvatar();
		if (avatar == nullptr)
			continue;
		const CCounterObject* counter = avatar->GetFarCounter();
		if (counter == nullptr || !counter->IsVisible())
			counter = avatar->GetCloseCounter();
		if (counter == nullptr || !counter->IsVisible())
			continue;
		const float score = counter->HitTestInView(x, y, view);
		if (score > 1.0f && score < 100000.0f && (hit < 0 || score < best))
		{
			hit = static_cast<int>(i);
			best = score;
		}
	}
	return hit;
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
	// An army carried by a fleet shares the fleet's case: while its location is a land province it
	// gets no marker of its own.
	if ((unit.IsNavy() || (unit.IsArmy() && unit.IsCarriedByNavy())) && where.IsLand())
		return true;
	return unit.IsAir() && unit.IsAtBase();
}

int CUnitMarkers::GetAddKind(const CUnit& unit)
{
	// The order decides: an air unit is kind 4 even in combat, while an army carried by air is
	// kind 4 only when it neither fights nor moves.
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
	// Kind 4 is never given here, so a unit added as 4 leaves that kind at its first update: an
	// air unit attacking in local combat goes to 2, one neither fighting nor moving goes to 0.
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
	return found == m_Shields.end() ? nullptr : found->second;
}

CUnitMarkerStack* CUnitMarkers::GetStack(int kind) const
{
	// The range test lets a caller pass the -1 of GetKind straight in and get null back.
	return kind >= 0 && kind < KINDS ? m_Stacks[kind].get() : nullptr;
}

const CUnit* CUnitMarkers::GetSlotUnit(int kind, int slot) const
{
	return kind >= 0 && kind < KINDS && slot >= 0 && slot < SLOTS ? m_Slots[kind][slot].unit : nullptr;
}

// Helpers ------------------------------------------------------------------------------

CUnitMarkerStack& CUnitMarkers::MakeStack(int kind)
{
	// An existing stack is kept, with its counts, even after it has emptied and been hidden; only
	// ReleaseDisplay drops it.
	if (!m_Stacks[kind])
		m_Stacks[kind] = std::make_unique<CUnitMarkerStack>(kind);   // stands at anchor `kind`
	return *m_Stacks[kind];
}

void CUnitMarkers::ShowCounter(int kind, const CUnit& unit)
{
	// Every unit carries its counter until the map figures are built by the graphics.
	CUnitMarkerStack& stack = *m_Stacks[kind];
	// The stack must exist by now, so both callers run MakeStack first.
	stack.AddCounter(&unit);
	stack.Layout();
	// The level belongs to the whole province, not to the kind: the unit shown last sets it for
	// the shields of all kinds.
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

int CUnitMarkers::FindSlot(int kind, const CUnit* unit) const
{
	// The null test keeps a null unit from matching a free slot, whose unit is null too.
	for (int slot = 0; kind >= 0 && kind < KINDS && slot < SLOTS; ++slot)
		if (m_Slots[kind][slot].unit == unit && unit != nullptr)
			return slot;
	return -1;
}

CShield3dObject* CUnitMarkers::MakeShield(const CProvinceTemplate& where, const CUnit& unit)
{
	// Without a map the shield is made with null graphics and joins no group, so it stays the
	// markers' own to delete.
	CKyvGraphics* graphics = m_pMap != nullptr ? m_pMap->GetGraphics() : nullptr;
	auto* shield = new CShield3dObject(graphics, true, SHIELD_WIDTH, SHIELD_HEIGHT);
	shield->SetCountry(unit.GetOwner());
	if (m_pMap != nullptr)
	{
		// Hidden until the display shows its kind.
		shield->Hide();
		m_pMap->GetGroup(SHIELD_GROUP).AddChild(shield);
		m_pMap->AttachToProvince(where.GetId(), shield, false);
	}
	return shield;
}

void CUnitMarkers::DeleteShield(const CUnit* unit)
{
	const auto found = m_Shields.find(unit);
	if (found == m_Shields.end())
		return;
	CShield3dObject* shield = found->second;
	// Only the record by unit is dropped here. The slot still points at the shield, so callers
	// clear it as well, or PlaceModels and RefreshDisplay would use a deleted object.
	m_Shields.erase(found);
	++m_ShieldsDeleted;
	shield->Hide();
	if (m_pMap == nullptr)
	{
		delete shield;
		return;
	}
	// Out of the province's object tree and the group (and this frame's queue), then
	// deleted by the graphics.
	shield->Detach();
	m_pMap->GetGroup(SHIELD_GROUP).RemoveChild(shield);
	if (CKyvGraphics* graphics = m_pMap->GetGraphics())
		graphics->DeleteObject(shield, nullptr);
	else
		delete shield;
	m_pMap->SetForceUpdate();
}

void CUnitMarkers::PlaceModels(int kind)
{
	++m_Placements[kind];
	// 1. The first five free slots take the next unit up to slot 5; slot 6 keeps its own.
	SSlot* slots = m_Slots[kind];
	// Units keep their order while they move down: with slots 0, 2 and 5 taken, 2 moves to 1 and
	// then 5 moves to 2. The last slot, index 6, is neither moved nor used to fill a gap.
	for (int slot = 0; slot < 5; ++slot)
		if (slots[slot].unit == nullptr)
			for (int next = slot + 1; next <= 5; ++next)
				if (slots[next].unit != nullptr)
				{
					slots[slot] = slots[next];
					slots[next] = SSlot();
					break;
				}
	if (m_pMap == nullptr)
		return;
	// 2. Each shield over the kind's anchor, fanned out and one step lower than the one
	// before it.
	static constexpr float OFFSETS[SLOTS][3] = {{0.0f, 0.0f, 1.0f},   {0.3f, -0.1f, 1.0f}, {-0.3f, -0.2f, 1.0f},
	                                            {0.6f, -0.3f, 1.0f},  {-0.6f, -0.4f, 1.0f}, {0.9f, -0.5f, 1.0f},
	                                            {-0.9f, -0.5f, 1.0f}};
	const CVector3& anchor = m_Anchors[kind];
	for (int slot = 0; slot < SLOTS; ++slot)
	{
		if (slots[slot].unit == nullptr || slots[slot].shield == nullptr)
			continue;
		// The lift adds to the slot's own offset: an army in slot 1 stands 5.5 - 0.1 = 5.4 over
		// the anchor, another unit there 2.4.
		const float lift = slots[slot].unit->IsArmy() ? ARMY_SHIELD_HEIGHT : OTHER_SHIELD_HEIGHT;
		slots[slot].shield->SetTranslation(CVector3{m_Origin.x + anchor.x + OFFSETS[slot][0],
		                                            m_Origin.y + anchor.y + OFFSETS[slot][1] + lift,
		                                            m_Origin.z + anchor.z + OFFSETS[slot][2]});
		m_pMap->AttachToProvince(m_ProvinceId, slots[slot].shield, false);
	}
}

void CUnitMarkers::RefreshDisplay()
{
	// Counts every call, also those that find nothing dirty and leave the shields alone.
	++m_Refreshes;
	if (!m_DisplayDirty)
		return;
	m_DisplayDirty = false;
	for (int kind = 0; kind < KINDS; ++kind)
	{
		const CUnitMarkerStack* stack = m_Stacks[kind].get();
		if (stack == nullptr)
			continue;
		// One counter is the unit's own figure: the shields show from two on.
		const bool shown = m_pMap != nullptr && stack->GetCounters().size() >= 2 && m_DisplayLevel >= SHOWN_LEVEL;
		for (const SSlot& slot : m_Slots[kind])
			if (slot.shield != nullptr)
			{
				if (shown)
					slot.shield->Show();
				else
					slot.shield->Hide();
			}
	}
}

void CUnitMarkers::ComputeDisplayAnchors(CGraphicalMap* map, const CProvinceTemplate& where)
{
	m_pMap = map;
	m_ProvinceId = where.GetId();
	const SPixel reference = where.GetReferencePosition();
	const SPixel unit = where.GetUnitPosition();
	// The map's y becomes the world's z. With the reference at (100, 200) and the unit point at
	// (104, 197), dx is 4 and dz is -3, so anchor 1 lies at (6.5, -2) and anchor 2 at (1.6, -5.4).
	const float dx = static_cast<float>(unit.x - reference.x);
	const float dz = static_cast<float>(unit.y - reference.y);
	m_Anchors[0] = CVector3{dx, 0.0f, dz};
	m_Anchors[1] = CVector3{dx + 2.5f, 0.0f, dz + 1.0f};
	m_Anchors[2] = CVector3{dx - 2.4f, 0.0f, dz - 2.4f};
	m_Anchors[3] = CVector3{dx + 2.4f, 0.0f, dz + 2.4f};
	m_Origin = CVector3{};
	const CProvinceGraphics* record = map != nullptr ? map->GetProvinceObject(where.GetId()) : nullptr;
	if (record != nullptr && record->GetMapObject() != nullptr)
	{
		// Shields hang on the province's map object, so their places are measured from it: a
		// reference at (100, 200) and an object at (90, 180) give an origin of (10, 0, 20).
		// Without an object the origin stays zero.
		const std::pair<int, int> object = record->GetMapObject()->GetMapPosition();
		m_Origin = CVector3{static_cast<float>(reference.x - object.first), 0.0f,
		                    static_cast<float>(reference.y - object.second)};
	}
	// On land each anchor stands on the terrain at its own place.
	if (map != nullptr && where.IsLand())
		for (int kind = 0; kind < 4; ++kind)
			m_Anchors[kind].y =
			    map->GetProvinceManager().GetTerrainHeight(static_cast<float>(reference.x) + m_Anchors[kind].x,
			                                               static_cast<float>(reference.y) + m_Anchors[kind].z) +
			    0.5f;
	// Copied after the terrain heights are set, so that kind 4 gets the height of the unit point
	// too. Shields already standing keep their old places until PlaceModels runs for their kind.
	m_Anchors[4] = m_Anchors[0];
}

void CUnitMarkers::SetDisplayLevel(int level)
{
	if (level == m_DisplayLevel)
		return;
	m_DisplayLevel = level;
	m_DisplayDirty = true;
	RefreshDisplay();
}

void CUnitMarkers::ReleaseDisplay()
{
	// Each call erases the entry it is given, which ends the loop. The map is forgotten only at
	// the end, because DeleteShield reads it to choose between taking the shield out of the group
	// and deleting it directly.
	while (!m_Shields.empty())
		DeleteShield(m_Shields.begin()->first);
	for (auto& kind : m_Slots)
		for (SSlot& slot : kind)
			slot = SSlot();
	m_Kinds.clear();
	for (auto& stack : m_Stacks)
		stack.reset();
	m_pMap = nullptr;
}

CUnitMarkers::~CUnitMarkers()
{
	// Without a map the shields are the markers' own; a map's group deletes its children.
	if (m_pMap == nullptr)
		for (auto& [unit, shield] : m_Shields)
			delete shield;
}

// Operations ---------------------------------------------------------------------------

void CUnitMarkers::Add(const CProvinceTemplate& where, const CUnit& unit)
{
	// 1, 2.
	if (GetsNoMarker(where, unit))
		return;
	// Seven units of a kind can have shields; an eighth still gets its kind and its counter, and
	// so counts towards the two that make shields show.
	const int kind = GetAddKind(unit);
	m_Kinds[&unit] = kind;
	// 3. A shield in the first free slot of the kind; none when all seven are taken.
	const int slot = FindFreeSlot(kind);
	if (slot >= 0 && !GetShield(&unit))
	{
		CShield3dObject* shield = MakeShield(where, unit);
		m_Slots[kind][slot] = {&unit, shield};
		m_Shields[&unit] = shield;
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
	// The recorded kind is used, not one worked out anew, because the unit may have started or
	// stopped moving or fighting since; its counter and slot are still under the old kind.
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
		DeleteShield(&unit);
	}
	// 4.
	m_Kinds.erase(&unit);
	// The kind's other shields hide when only one unit is left.
	m_DisplayDirty = true;
	RefreshDisplay();
}

void CUnitMarkers::Update(const CProvinceTemplate& where, const CUnit& unit)
{
	// 1, 2.
	if (GetsNoMarker(where, unit))
		return;
	// A unit without a marker is left alone: only Add makes one.
	const int old = GetKind(&unit);
	if (old < 0)
		return;
	const int kind = GetUpdateKind(unit);
	m_Kinds[&unit] = kind;
	// 3.
	if (CUnitMarkerStack* stack = m_Stacks[old].get())
	{
		// This runs even when the kind stays the same, so the unit goes to the end of its stack's
		// list, and a stack it had to itself is hidden and then shown again by AddCounter.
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
		// A unit that found no free slot when it was added has no shield and skips this step, so
		// an update does not give it one.
		shield->SetState(unit.IsRetreating() ? 2 : 1);
		ClearSlotOf(old, shield);
		// Its old slot was cleared first, so a unit that keeps its kind always finds a place. One
		// that enters a kind with all seven taken loses its shield and keeps its counter.
		const int slot = FindFreeSlot(kind);
		if (slot >= 0)
		{
			m_Slots[kind][slot] = {&unit, shield};
			PlaceModels(kind);
			PlaceModels(old);
		}
		else
			DeleteShield(&unit);
		// ShowCounter refreshed while the shield still lay in a slot of the old kind. Marking the
		// display dirty again makes the shield follow the unit count of its new kind.
		m_DisplayDirty = true;
		RefreshDisplay();
	}
}

// The province template's markers -------------------------------------------------------

void CUnitMarkersDeleter::operator()(CUnitMarkers* markers) const
{
	// Deleting here, where the class is fully defined, runs its destructor, while a holder of the
	// pointer needs only a forward declaration.
	delete markers;
}

std::unique_ptr<CUnitMarkers, CUnitMarkersDeleter> CProvinceTemplate::MakeUnitMarkers()
{
	return std::unique_ptr<CUnitMarkers, CUnitMarkersDeleter>(new CUnitMarkers);
}

void CProvinceTemplate::AddUnitMarker(const CUnit& unit)
{
	// The template passes itself as the place, so that the markers can ask whether it is land and
	// which province to hang the shield on. The markers are used without a null test and must have
	// been made before.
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

void CProvinceTemplate::ComputeDisplayAnchors(CGraphicalMap* map)
{
	m_pUnitMarkers->ComputeDisplayAnchors(map, *this);
}

void CProvinceTemplate::SetDisplayLevel(int level)
{
	m_pUnitMarkers->SetDisplayLevel(level);
}

void CProvinceTemplate::ReleaseDisplay()
{
	m_pUnitMarkers->ReleaseDisplay();
}
