#pragma once
// CGraphicalMap: the 3D world map as one object. It owns the province manager (the
// terrain) and the 21 object groups G0 to G20 that every marker, counter, arrow, light
// and effect on the map is placed in, draws the groups after the terrain in an order
// set by the zoom and the map rendering options, and is the door through which the
// game and the screens reach the map: map modes, province records, picking, objects
// attached to provinces.
//
//     CGraphicalMap map(graphics);            // builds the world (the loading screens show)
//     map.SetCamera(&camera);
//     map.SetDefaultMapMode(); map.RefreshViewsTextures(true);
//     every frame: map.Update(camera, view); then inside the scene map.DrawTerrain(...),
//     map.DrawMarkers(...)
//
// One exists at a time: the last constructed is the current one (GetCurrent) until it
// is destroyed.

#include "gui/objectgroup.h"
#include "markers/combatmarkers.h"
#include "markers/countrynames.h"
#include "terrain/mapmarkerhost.h"
#include "terrain/provincegraphics.h"
#include "terrain/provincemanager.h"

#include <vector>

class CAnimatedMapText;
class CBitmapFont;
class CCounterObject;
class CTextBlock;
class CCameraView;
class CKyvGraphics;
class CMap;
class CMapCamera;
class CProvince;
class CProvinceGraphics;
class C3dObject;
class CSelectable;
class CSelectionList;
class CUnit;
struct SMapQuad;

class CGraphicalMap final : public CMapMarkerHost
{
public:
	static constexpr int GROUP_COUNT = 21;
	static constexpr const char* LOADING_FONT = "Loading_Font";

	// Builds the world (see CProvinceManager::CreateWorld) on the current map.
	explicit CGraphicalMap(CKyvGraphics* graphics);
	~CGraphicalMap() override;
	CGraphicalMap(const CGraphicalMap&) = delete;
	CGraphicalMap& operator=(const CGraphicalMap&) = delete;

	// The last graphical map constructed, null once it is destroyed.
	static CGraphicalMap* GetCurrent();

	// Per frame -------------------------------------------------------------------------
	void Update(CMapCamera& camera, CCameraView& view);
	void RenderShadows(CMapCamera& camera, CCameraView& view);
	void DrawTerrain(CMapCamera& camera, CCameraView& view);
	void DrawMarkers(CMapCamera& camera, CCameraView& view);
	void ClearDrawQueues() override;

	// Queries and forwarding ------------------------------------------------------------------
	void SetCamera(CMapCamera* camera) { m_pCamera = camera; }
	CMapCamera* GetCamera() const { return m_pCamera; }
	void SetCameraView(CCameraView* view) { m_pCameraView = view; }
	CCameraView* GetCameraView() const { return m_pCameraView; }
	void SetHighlightedProvince(int id) { m_HighlightedProvince = id; }
	int GetHighlightedProvince() const { return m_HighlightedProvince; }
	CProvinceGraphics* GetProvinceObject(int id) const { return m_ProvinceManager.GetProvinceObject(id); }
	// Nothing for an id without a record.
	void AttachToProvince(int id, C3dObject* object, bool raise);
	void AttachToProvinceRecord(CProvinceGraphics& record, C3dObject* object, bool raise) override;
	// The record of the province under the screen point, or null.
	CProvinceGraphics* PickProvince(float x, float y, CCameraView& view);
	// What a click at the screen point selects, through the stored camera view: what the
	// province under the point answers (PickInProvince), else what its neighbours answer
	// in the order of its adjacency list (provinceId then names the neighbour), else the
	// province itself; null off the map. provinceId is the province under the point (0
	// off the map).
	CSelectable* PickSelectable(float x, float y, const CSelectionList& selection, int& provinceId);
	// What the point hits among the record's objects, the highest hit score winning: the
	// large air base marker (the air base's units), the large naval base marker (the
	// port), a unit's counter, a building marker (the port, the air base's units or the
	// building), a combat's marker. Near the ground (zoom below the counter distance) only
	// the top unit of the stack answers, unless it lies at its base or rides in another
	// unit; no unit answers while the viewer's intel of the top one is below 2. A click
	// on the counter of the one selected unit answers the next unit of its stack (of its
	// country, not at its base, wrapping past the end), so repeated clicks walk through
	// the stack. Null when nothing is hit.
	CSelectable* PickInProvince(CProvinceGraphics& record, float x, float y, const CSelectionList& selection);
	void RefreshChangedProvinces(int flags, const std::vector<int>& ids);
	void RefreshViewsTextures(bool fogOfWar) { m_ProvinceManager.RefreshViewsTextures(fogOfWar); }
	SMapQuad* FindVisibleQuadOfProvince(int id) { return m_ProvinceManager.FindVisibleQuadOfProvince(id); }
	void DrawProvinceTriangles(int id) { m_ProvinceManager.DrawProvinceTriangles(id); }
	int GetMapWidth() const { return m_MapWidth; }
	int GetMapHeight() const { return m_MapHeight; }
	float GetWaterLevelAt(float x, float z) const;
	float GetAverageWaterLevel(float x, float z) const;
	float GetWaterLevelAtPoint(float x, float z) const;
	bool GetForceUpdate() const { return m_ForceUpdate; }
	void SetForceUpdate() override { m_ForceUpdate = true; }
	bool GetShowSupplyDepots() const override { return m_ShowSupplyDepots; }
	bool GetShowWeather() const override { return m_ShowWeather; }
	CCountryTag GetViewerTag() const override;
	// The capital, building and depot markers of every controlled province for the
	// viewer (the front end's entry).
	void RefreshCapitalsAndDepots() { m_ProvinceManager.UpdateCapitalAndDepotMarkers(); }
	// A rising text of the named "animatedmaptext" type over the record's province
	// (queued: after the texts queued before it); null when the type is missing.
	CAnimatedMapText* ShowMapText(CProvinceGraphics& record, const CString& typeName, const CTextBlock& textBlock,
	                              bool queued);

	// Map-mode setters -------------------------------------------------------------------------
	void SetMapMode1();
	void SetMapMode2();
	void SetMapMode3();
	void SetMapMode4();
	void SetMapMode5();
	void SetMapMode6();
	void SetMapMode7();
	void SetMapMode8();
	void SetMapMode9();
	void SetMapMode10();
	void SetMapMode11();
	void SetMapMode12();
	void SetMapMode13();
	void SetMapMode14();
	void SetMapMode15();
	void SetMapMode16();
	void SetObjectMapMode();
	void SetDefaultMapMode();
	// The setter of an in-game map-mode index (0 terrain, 1 political, 2 diplomacy ...),
	// with the display mode and layer mask of that mode set in the map rendering options;
	// false for an index whose rule this map does not draw.
	// Leaving the air (18) or naval (19) mode hides its event icons, entering it shows them.
	bool SetMapModeByIndex(int index);
	static constexpr int AIR_MAP_MODE = 18;
	static constexpr int NAVAL_MAP_MODE = 19;
	// The event icons again from the recent combats while the air or naval mode is on (the
	// in-game screen's new day); nothing in the other modes.
	void RefreshEventMarkers();

	CKyvGraphics* GetGraphics() const override { return m_pGraphics; }
	CProvinceManager& GetProvinceManager() { return m_ProvinceManager; }
	CObjectGroup& GetGroup(int index) override { return m_Groups[index]; }
	// The battles' status markers (installed as the combats' screen hooks).
	CCombatMarkers& GetCombatMarkers() { return m_CombatMarkers; }
	// The country names over the map, drawn from the terrain's frame.
	CCountryNames& GetCountryNames() { return m_CountryNames; }
	void DrawCountryNames(float offsetX, float offsetZ) override { m_CountryNames.DrawCountryNames(offsetX, offsetZ); }
	void NoteControllersChanged(const std::vector<int>& ids) override;

private:
	void SetMarkerFlags(bool depots, bool weather)
	{
		m_ShowSupplyDepots = depots;
		m_ShowWeather = weather;
	}

	// The unit part of the pick: the counters of the province's stack.
	CUnit* PickUnitCounter(const CProvince& province, float x, float y, CUnit* selected, float& best,
	                       CUnit*& fallback);

	CKyvGraphics* m_pGraphics;
	CMapCamera* m_pCamera = nullptr;
	CObjectGroup m_Groups[GROUP_COUNT];
	CCameraView* m_pCameraView = nullptr;
	CMap* m_pMap;
	CProvinceManager m_ProvinceManager;
	CCountryNames m_CountryNames{m_pGraphics, m_pMap, m_ProvinceManager};
	// After the groups and the province records, so that it goes first.
	CCombatMarkers m_CombatMarkers{*this};
	int m_MapWidth = 0;
	int m_MapHeight = 0;
	bool m_ForceUpdate = false;
	CBitmapFont* m_pLoadingFont = nullptr;
	bool m_ShowSupplyDepots = true;
	bool m_ShowWeather = false;
	int m_HighlightedProvince = 0;
	// The pick's stack and cycle list (kept, so that a pick allocates nothing after the
	// first).
	std::vector<CUnit*> m_PickStack;
	std::vector<CCounterObject*> m_PickCounters;
	std::vector<CProvinceGraphics::SStackedCounter> m_PickFlags;
	std::vector<CUnit*> m_PickCycle;
};
