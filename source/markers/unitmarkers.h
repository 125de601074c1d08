#pragma once
// The unit markers of one province: every unit standing there is shown by a shield
// model in one of seven slots of its marker kind, and by its counter in the counter
// stack of that kind. Kinds: 0 standing, 1 moving (or aboard a moving fleet), 2
// attacking in the local combat, 3 in any other combat, 4 an air unit or an army
// carried by air (only when the marker is added). Ships in port, their cargo and air
// units at their base get no marker.
//
// The shields are framed 3D shields (graphics/shield3d.h) of 1.0 x 0.7 in the unit's
// country. Once the markers are given a graphical map (ComputeDisplayAnchors, which the
// units' graphics do before they add the first marker), each shield is drawn: a child of
// the map's shield group (G12) hung on the province's map object, standing over the
// anchor of its kind, one above the other, while its kind holds two or more units that
// the player can make out. Without a map the shields keep their country and state and
// draw nothing. The counter stacks here keep which units' counters each kind holds and
// count every add, remove, show and hide; the plates themselves are drawn by the
// province's counter stack of the units' graphics (CUnitGraphics), and HitTest answers
// which of a stack's counters lies under a screen point.
//
//     markers.ComputeDisplayAnchors(map, provinceTemplate);   // once a map is there
//     markers.Add(provinceTemplate, unit);     // a unit enters the province
//     markers.Update(provinceTemplate, unit);  // it starts or stops moving or fighting
//     markers.Remove(provinceTemplate, unit);  // it leaves
//     markers.ReleaseDisplay();                // before the map goes

#include "country/countrytag.h"
#include "graphics/mathtypes.h"
#include "graphics/shield3d.h"

#include <map>
#include <memory>
#include <vector>

class CCameraView;
class CGraphicalMap;
class CProvinceTemplate;
class CUnit;

// The units of one marker kind standing at one anchor of a province, as the province
// shows them. It keeps the units themselves until the markers make counter objects
// (CCounterObject) for them and hand those to the map's counter stacks (CCounterStack).
class CUnitMarkerStack
{
public:
	explicit CUnitMarkerStack(int anchor) : m_Anchor(anchor) {}

	void AddCounter(const CUnit* unit);
	// False when the stack does not hold the unit's counter.
	bool RemoveCounter(const CUnit* unit);
	void Layout() { ++m_Layouts; }
	void Show();
	void Hide();

	bool IsEmpty() const { return m_Counters.empty(); }
	bool IsShown() const { return m_Shown; }
	// The index of the counter under the screen point of the view (each unit's counter
	// shown on the map: its far counter, else its close one; the lowest hit score wins,
	// as in the map's pick), -1 when none is.
	int HitTest(float x, float y, const CCameraView& view) const;
	int GetAnchor() const { return m_Anchor; }
	const std::vector<const CUnit*>& GetCounters() const { return m_Counters; }
	int GetAdds() const { return m_Adds; }
	int GetRemoves() const { return m_Removes; }
	int GetShows() const { return m_Shows; }
	int GetHides() const { return m_Hides; }
	int GetLayouts() const { return m_Layouts; }

private:
	std::vector<const CUnit*> m_Counters;
	int m_Anchor;
	bool m_Shown = true;
	int m_Adds = 0;
	int m_Removes = 0;
	int m_Shows = 0;
	int m_Hides = 0;
	int m_Layouts = 0;
};

class CUnitMarkers
{
public:
	static constexpr int KINDS = 5;
	static constexpr int SLOTS = 7;
	// The size of a unit's shield.
	static constexpr float SHIELD_WIDTH = 1.0f;
	static constexpr float SHIELD_HEIGHT = 0.7f;

	// The shield group of the graphical map.
	static constexpr int SHIELD_GROUP = 12;
	// The lowest level of how well the player sees the units at which shields show.
	static constexpr int SHOWN_LEVEL = 2;
	// The height over its anchor at which a unit's shield stands: armies over their
	// figures, the others lower.
	static constexpr float ARMY_SHIELD_HEIGHT = 5.5f;
	static constexpr float OTHER_SHIELD_HEIGHT = 2.5f;

	CUnitMarkers() = default;
	~CUnitMarkers();
	CUnitMarkers(const CUnitMarkers&) = delete;
	CUnitMarkers& operator=(const CUnitMarkers&) = delete;

	void Add(const CProvinceTemplate& where, const CUnit& unit);
	void Remove(const CProvinceTemplate& where, const CUnit& unit);
	void Update(const CProvinceTemplate& where, const CUnit& unit);

	// Keeps the map and computes the five anchors of the province (relative to its
	// reference position): 0 the unit point, 1 beside it, 2 and 3 before and behind it, 4
	// on it; on land each stands 0.5 over the terrain. A null map draws no shields.
	void ComputeDisplayAnchors(CGraphicalMap* map, const CProvinceTemplate& where);
	CGraphicalMap* GetDisplayMap() const { return m_pMap; }
	CVector3 GetDisplayAnchor(int kind) const { return m_Anchors[kind]; }
	// The level of how well the player sees the units here; a change refreshes the display.
	void SetDisplayLevel(int level);
	// Deletes every shield, empties the kinds, the slots and the stacks and forgets the map.
	void ReleaseDisplay();

	// The recorded kind of the unit; -1 without a marker.
	int GetKind(const CUnit* unit) const;
	CShield3dObject* GetShield(const CUnit* unit) const;
	// The counter stack of a kind; null until a unit of that kind arrived.
	CUnitMarkerStack* GetStack(int kind) const;
	// The unit in a slot of a kind; null for a free slot.
	const CUnit* GetSlotUnit(int kind, int slot) const;
	// The kind's slot that holds the unit, -1 for none.
	int FindSlot(int kind, const CUnit* unit) const;
	int GetDisplayLevel() const { return m_DisplayLevel; }
	bool IsDisplayDirty() const { return m_DisplayDirty; }
	void SetDisplayDirty(bool dirty) { m_DisplayDirty = dirty; }
	// How often the shields of a kind were placed, and the display refreshed.
	int GetPlacements(int kind) const { return m_Placements[kind]; }
	int GetRefreshes() const { return m_Refreshes; }
	// Shields made and handed back for deletion, over the markers' life.
	int GetShieldsMade() const { return m_ShieldsMade; }
	int GetShieldsDeleted() const { return m_ShieldsDeleted; }

	// The kind a unit takes when its marker is added, and when it is updated.
	static int GetAddKind(const CUnit& unit);
	static int GetUpdateKind(const CUnit& unit);
	// Ships in a land province with their cargo, and air units at their base.
	static bool GetsNoMarker(const CProvinceTemplate& where, const CUnit& unit);

private:
	struct SSlot
	{
		const CUnit* unit = nullptr;
		CShield3dObject* shield = nullptr;
	};

	// The stack of the kind, made (and placed at its anchor) when missing.
	CUnitMarkerStack& MakeStack(int kind);
	void ShowCounter(int kind, const CUnit& unit);
	int FindFreeSlot(int kind) const;
	void ClearSlotOf(int kind, const CShield3dObject* shield);
	// Closes the gaps in the kind's first six slots and stands each shield at its place.
	void PlaceModels(int kind);
	// Shows each kind's shields while its stack holds two units or more and the player
	// makes them out, hides them otherwise (only when the display is dirty).
	void RefreshDisplay();
	CShield3dObject* MakeShield(const CProvinceTemplate& where, const CUnit& unit);
	void DeleteShield(const CUnit* unit);

	std::unique_ptr<CUnitMarkerStack> m_Stacks[KINDS];
	std::map<const CUnit*, int> m_Kinds;
	// With a map the shields are children of its shield group, else the markers' own.
	std::map<const CUnit*, CShield3dObject*> m_Shields;
	SSlot m_Slots[KINDS][SLOTS];
	CGraphicalMap* m_pMap = nullptr;
	int m_ProvinceId = 0;
	// The anchors relative to the reference position, and that position relative to the
	// province's map object, on which the shields hang.
	CVector3 m_Anchors[KINDS] = {};
	CVector3 m_Origin = {};
	int m_DisplayLevel = 0;
	bool m_DisplayDirty = false;
	int m_Placements[KINDS] = {};
	int m_Refreshes = 0;
	int m_ShieldsMade = 0;
	int m_ShieldsDeleted = 0;
};
