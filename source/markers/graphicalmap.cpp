/*
 * Builds the 3D map, draws its object groups frame by frame, turns screen points into selections
 * and switches map modes. The constructor publishes the map as the current one and then has the
 * province manager build the world; the destructor undoes both. In a frame, Update places things,
 * the terrain is drawn, and DrawMarkers picks groups by zoom and layer mask. Attaching an object
 * raises m_ForceUpdate, which the next Update consumes. Picking runs from PickSelectable through
 * PickInProvince to PickUnitCounter, which share scratch vectors, so one pick must end before
 * another starts.
 */
#include "markers/graphicalmap.h"

#include "country/country.h"
#include "defs/maprenderingoptions.h"
#include "defs/settings.h"
#include "gamestate/currentgamestate.h"
#include "gamestate/mapcamera.h"
#include "graphics/bitmapfont.h"
#include "graphics/cameraview.h"
#include "graphics/graphicssettings.h"
#include "graphics/kyvgraphics.h"
#include "map/map.h"
#include "map/provincerename.h"
#include "terrain/provincegraphics.h"
#include "objects/emfxactorobject.h"
#include "objects/object3d.h"
#include "graphics/provinceobject.h"
#include "combat/combat.h"
#include "graphics/countertype.h"
#include "map/building.h"
#include "map/port.h"
#include "map/provincebuilding.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "map/selectable.h"
#include "map/unitbaseprovince.h"
#include "markers/zorvavatar.h"
#include "terrain/terrainscreen.h"
#include "units/unit.h"

#include <algorithm>
#include <array>

namespace
{
// Set before the world is built and cleared by the destructor of the map it points to, so users
// have to expect null.
CGraphicalMap* s_pCurrent = nullptr;

// The groups the province manager is given, in its order.
std::array<CObjectGroup*, CProvinceManager::GROUP_COUNT> ManagerGroups(CObjectGroup (&groups)[CGraphicalMap::GROUP_COUNT])
{
	// The position is the manager's slot and the number is this map's group: slot 1 is group 11.
	// The two numberings differ, so a group index must not be used as a slot. Too few entries
	// would still compile and leave null pointers at the end.
	return {&groups[0],  &groups[11], &groups[10], &groups[4],  &groups[5], &groups[6], &groups[7], &groups[20],
	        &groups[14], &groups[16], &groups[18], &groups[17], &groups[8], &groups[9], &groups[15]};
}

// The in-game map modes this map draws: index, display mode, layer mask.
struct SMapMode
{
	// The number kept in CMap as the current mode. It is neither the row's position nor the number
	// in the setter's name: index 10 runs SetMapMode13.
	int index;
	// Not unique, so it cannot be turned back into an index: modes 4 and 5 share 9, modes 3 and 13
	// share 8.
	int displayMode;
	// The bits are those tested while drawing and picking. The 0x4 bit for shadows is present in
	// modes 0, 1 and 12, and 0xff9a (modes 18 and 19) lacks 0x20, the bit needed to pick
	// buildings.
	uint32_t layerMask;
	void (CGraphicalMap::*setter)();
};
// SetMapModeByIndex searches these rows by index, so their order is free, but an index must not
// appear twice: the first match wins.
const SMapMode MAP_MODES[] = {
    {0, 0, 0xffff, &CGraphicalMap::SetMapMode1},    {1, 2, 0xffbe, &CGraphicalMap::SetMapMode2},
    {11, 0, 0xffbb, &CGraphicalMap::SetMapMode3},   {6, 12, 0xffba, &CGraphicalMap::SetMapMode4},
    {12, 2, 0xffbe, &CGraphicalMap::SetMapMode5},   {2, 6, 0xffba, &CGraphicalMap::SetMapMode6},
    {3, 8, 0xffba, &CGraphicalMap::SetMapMode7},    {4, 9, 0xffba, &CGraphicalMap::SetMapMode8},
    {5, 9, 0xffba, &CGraphicalMap::SetMapMode9},    {7, 13, 0xffba, &CGraphicalMap::SetMapMode10},
    {8, 14, 0xffba, &CGraphicalMap::SetMapMode11},  {10, 20, 0xffaa, &CGraphicalMap::SetMapMode13},
    {9, 15, 0xffba, &CGraphicalMap::SetMapMode12},  {13, 8, 0xffba, &CGraphicalMap::SetMapMode14},
    {14, 11, 0xffba, &CGraphicalMap::SetObjectMapMode}, {18, 18, 0xff9a, &CGraphicalMap::SetMapMode15},
    {19, 19, 0xff9a, &CGraphicalMap::SetMapMode16},
};
} // namespace

CGraphicalMap* CGraphicalMap::GetCurrent()
{
	return s_pCurrent;
}

namespace
{
// A province's new name goes to its label on the current map.
void RenameLabel(int provinceId, const CString& name)
{
	// The listener is a plain function that carries no map, so it has to find one through the
	// current pointer.
	if (s_pCurrent)
		s_pCurrent->GetProvinceManager().SetProvinceLabelText(provinceId, name);
}
} // namespace

// Members are built in the order the class declares them: the groups exist before ManagerGroups
// takes their addresses, and the manager exists before the country names and combat markers
// receive it.
CGraphicalMap::CGraphicalMap(CKyvGraphics* graphics)
    : m_pGraphics(graphics), m_pMap(CMap::GetInstance()),
      m_ProvinceManager(graphics, CMap::GetInstance(), ManagerGroups(m_Groups))
{
	m_ShowSupplyDepots = true;
	m_ShowWeather = false;
	// Published before CreateWorld, so that GetCurrent and the rename listener already work while
	// the world is being built.
	s_pCurrent = this;
	SetProvinceRenameListener(&RenameLabel);
	m_ProvinceManager.SetGraphicalMap(this);
	// Null when the font is missing or is not a bitmap font; CreateWorld is handed the result
	// either way.
	m_pLoadingFont = dynamic_cast<CBitmapFont*>(m_pGraphics->GetBitmapFont(LOADING_FONT));
	for (CObjectGroup* group : {&m_Groups[0], &m_Groups[11]})
		m_pGraphics->CreateLight(CProvinceManager::MAP_LIGHT, group);
	m_ForceUpdate = false;
	try
	{
		m_ProvinceManager.CreateWorld(m_pLoadingFont);
	}
	catch (...)
	{
		// A map that failed to build is never made: it must not stay the current one.
		s_pCurrent = nullptr;
		// The destructor does not run for an object whose constructor throws, so the listener has
		// to be withdrawn here as well. Rethrowing then lets the members already built be
		// destroyed.
		SetProvinceRenameListener(nullptr);
		throw;
	}
	// Until this point both sizes read 0, also for code that asks during CreateWorld.
	m_MapWidth = m_pMap->GetWidth();
	m_MapHeight = m_pMap->GetHeight();
	m_Groups[0].Update();
}

CGraphicalMap::~CGraphicalMap()
{
	// The members are destroyed after this body, so the markers, province graphics and group
	// children are released while the manager and the groups still exist.
	m_CombatMarkers.RemoveAll();
	m_ProvinceManager.ClearProvinceGraphics();
	for (int index = 0; index < GROUP_COUNT; ++index)
		if (index != 19)
			m_Groups[index].DeleteChildren();
	// When a newer map has been constructed, the pointer and the listener belong to that one.
	// Destroying the older map must leave them alone.
	if (s_pCurrent == this)
	{
		s_pCurrent = nullptr;
		SetProvinceRenameListener(nullptr);
	}
}

void CGraphicalMap::Update(CMapCamera& camera, CCameraView& view)
{
	CMapRenderingOptions& options = CSettings::GetInstance().GetMapRenderingOptions();
	// The option is polled once a frame, so several changes between two frames cost one refresh of
	// the counter texts.
	if (options.GetUnitNamesChanged())
	{
		RefreshUnitCounterTexts();
		options.SetUnitNamesChanged(false);
	}
	// Markers made during this update ask for the placement again: the next frame does it.
	const bool force = m_ForceUpdate;
	// Cleared before the manager runs: a clear after it would also wipe out a request raised by
	// AttachToProvinceRecord during the call.
	m_ForceUpdate = false;
	m_ProvinceManager.Update(camera, view, force);
}

void CGraphicalMap::RenderShadows(CMapCamera& camera, CCameraView& view)
{
	const CGraphicsSettings* settings = m_pGraphics->GetSettings();
	const CMapRenderingOptions& options = CSettings::GetInstance().GetMapRenderingOptions();
	if (camera.GetZoom() >= 100.0f || !settings || !settings->HasShadows() || !(options.GetEffectiveLayerMask() & 0x4))
		return;
	// The renderer gets the zoom as a fraction of the camera's range: with limits of 50 and 850, a
	// zoom of 90 gives 40 / 800 = 0.05. A range of zero would divide by zero, so it gives 0.
	const float span = static_cast<float>(camera.GetMaxZoom() - camera.GetMinZoom());
	m_pGraphics->RenderShadowMap(view, m_Groups[0], span > 0.0f ? (camera.GetZoom() - camera.GetMinZoom()) / span : 0.0f);
}

void CGraphicalMap::DrawTerrain(CMapCamera& camera, CCameraView& view)
{
	m_ProvinceManager.Render(camera, view);
}

namespace
{
// The animated figures of the group asked for their draw as it rendered; they draw now,
// in this frame's scene: the animation kit's own update, which would draw them, comes
// before the next frame, whose clear would wipe them out.
void DrawRequestedFigures(const CObjectGroup& group)
{
	// Reads the group's pending list, so it has to run after the group was rendered and before
	// ClearDrawQueues empties that list.
	for (CGraphicalObject* object : group.GetPending())
		if (auto* figure = dynamic_cast<CEMFXActorObject*>(object); figure != nullptr && figure->IsDrawRequested())
		{
			figure->RenderModel();
			figure->ClearDrawRequest();
		}
}
} // namespace

// The zoom picks the bands. With a counter distance of 300, zoom 120 draws group 0 and the near
// groups, zoom 200 drops group 0, zoom 400 draws the far groups, and zoom 600 leaves group 11
// alone. The calls run in painting order, so moving one changes what covers what.
void CGraphicalMap::DrawMarkers(CMapCamera& camera, CCameraView& view)
{
	CDevice* device = m_pGraphics->GetDevice();
	if (!device)
		return;
	const CMapRenderingOptions& options = CSettings::GetInstance().GetMapRenderingOptions();
	const uint32_t mask = options.GetEffectiveLayerMask();
	const float zoom = camera.GetZoom();
	const float counters = options.GetCounterDistance();
	const bool shadows = m_pGraphics->GetSettings() && m_pGraphics->GetSettings()->HasShadows();
	device->SetRenderState(D3DRS_ALPHATESTENABLE, 0);
	device->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
	auto render = [&](int group) { m_pGraphics->RenderFrame(view, m_Groups[group], false); };
	// Groups 6 and 7 have their pending list refilled right before they are drawn; the other
	// groups are drawn with the list they have.
	auto refilled = [&](int group) {
		m_Groups[group].RefillPending();
		render(group);
	};
	render(11);
	if (zoom < 150.0f)
		render(0);
	if (zoom < counters)
	{
		if (mask & 0x800)
		{
			if (options.GetAlwaysCounters())
			{
				refilled(7);
				// With depth test and depth writes off, group 3 covers what is already drawn and
				// leaves no depth behind. Both states must be back on before group 9, which relies
				// on them.
				device->SetRenderState(D3DRS_ZWRITEENABLE, 0);
				device->SetRenderState(D3DRS_ZENABLE, 0);
				render(3);
				device->SetRenderState(D3DRS_ZENABLE, 1);
				device->SetRenderState(D3DRS_ZWRITEENABLE, 1);
			}
			else
			{
				refilled(6);
				render(12);
				render(1);
				// Must follow the render of group 1 directly, since that render is what raises the
				// draw requests.
				DrawRequestedFigures(m_Groups[1]);
			}
			render(9);
		}
		if (mask & 0x400)
			render(13);
	}
	else if (zoom < 500.0f)
	{
		// Outside the counter bit here, unlike in the near band: group 6 is drawn from afar even
		// when 0x800 is off.
		refilled(6);
		if (mask & 0x800)
		{
			device->SetRenderState(D3DRS_ZENABLE, 0);
			render(2);
			device->SetRenderState(D3DRS_ZENABLE, 1);
		}
		render(8);
	}
	if (zoom < counters && shadows && (mask & 0x4))
		m_ProvinceManager.RenderShadows(camera, view);
	if (zoom < 500.0f)
		render(18);
	if (zoom < counters && (mask & 0x400))
	{
		// Only depth and stencil are cleared, so the picture stays and group 19 lands on top of it
		// while its own objects still hide one another. Anything drawn later in the frame would no
		// longer be hidden by the terrain.
		device->Clear(0, nullptr, D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 1.0f, 0);
		render(19);
	}
}

void CGraphicalMap::ClearDrawQueues()
{
	// Names the 21 groups once each, including those DrawMarkers left out at this zoom. The list
	// does not follow GROUP_COUNT, so a new group has to be added by hand.
	for (int group : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 14, 15, 18, 16, 17, 10, 11, 12, 13, 19, 20})
		m_Groups[group].ClearPending();
}

void CGraphicalMap::AttachToProvince(int id, C3dObject* object, bool raise)
{
	if (CProvinceGraphics* record = GetProvinceObject(id))
		AttachToProvinceRecord(*record, object, raise);
}

void CGraphicalMap::AttachToProvinceRecord(CProvinceGraphics& record, C3dObject* object, bool raise)
{
	// Without an object or a parent nothing happens, and no new placement is asked for.
	CProvinceCollisionObject* parent = record.GetMapObject();
	if (!object || !parent)
		return;
	if (raise)
	{
		// The lift is written into the object's own local matrix, so attaching the same object
		// twice with raise moves it up by 2.
		CMatrix4x4 local = object->GetLocalMatrix();
		local.m[3][1] += 1.0f;
		object->SetLocalMatrix(local);
	}
	CMatrix4x4 world;
	// The middle argument receives the result. An object at local (0, 1, 0) under an unrotated,
	// unscaled parent at (100, 0, 50) gets the world position (100, 1, 50).
	CMatrix4x4::Multiply(object->GetLocalMatrix(), world, parent->GetLocalMatrix());
	object->SetMatrix(world);
	object->AttachToParent(parent);
	// The manager would otherwise not be told that something new needs placing; the next Update
	// passes this on as force.
	m_ForceUpdate = true;
}

CCountryTag CGraphicalMap::GetViewerTag() const
{
	return m_pMap ? m_pMap->GetMapModeCountry() : CCountryTag();
}

CAnimatedMapText* CGraphicalMap::ShowMapText(CProvinceGraphics& record, const CString& typeName,
                                             const CTextBlock& textBlock, bool queued)
{
	return record.ShowMapText(*this, typeName, textBlock, queued);
}

// Uses the view it is given, while PickSelectable works through the one stored by SetCameraView.
CProvinceGraphics* CGraphicalMap::PickProvince(float x, float y, CCameraView& view)
{
	return m_ProvinceManager.GetProvinceObjectAt(x, y, view);
}

namespace
{
// The pick's layer bits: the unit counters and the objects of the provinces.
constexpr uint32_t COUNTER_LAYER = 0x800;
// Gates the buildings alone: combat markers and the large base markers are picked whatever this
// bit says.
constexpr uint32_t OBJECT_LAYER = 0x20;
// Nothing of a province picks from higher up.
constexpr float PICK_ZOOM = 500.0f;

// The hit score of the unit's counter as the map shows it (the close counter near the
// ground while the counters are always shown, else the far one); not above 0 for a miss.
// shown: whether that counter shows.
float CounterScore(const CUnit& unit, float x, float y, const CCameraView& view, bool close, bool& shown)
{
	shown = false;
	const CZorvAvatar* avatar = unit.GetAvatar();
	CCounterObject* counter = avatar ? (close ? avatar->GetCloseCounter() : avatar->GetFarCounter()) : nullptr;
	// Below the starting best of 0, so a unit without a counter cannot win a comparison.
	if (!counter)
		return -1.0f;
	// The close counter answers for its own visibility, the far one through its avatar.
	// PickUnitCounter fills its shown flag by the same rule, and the two must stay alike.
	shown = close ? counter->IsVisible() : avatar->IsVisible();
	return counter->HitTestInView(x, y, view);
}

// A unit whose counter rides in another unit's (an army aboard a fleet or carried by air).
bool RidesInAnother(const CUnit& unit)
{
	return unit.IsCarriedByNavy() || unit.IsCarriedByAir();
}
} // namespace

CSelectable* CGraphicalMap::PickSelectable(float x, float y, const CSelectionList& selection, int& provinceId)
{
	// Set first, so that the early returns report 0.
	provinceId = 0;
	if (!m_pCameraView)
		return nullptr;
	CProvinceGraphics* record = m_ProvinceManager.GetProvinceObjectAt(x, y, *m_pCameraView);
	const CProvinceTemplate* where = record ? record->GetTemplate() : nullptr;
	if (!where)
		return nullptr;
	provinceId = where->GetId();
	if (CSelectable* picked = PickInProvince(*record, x, y, selection))
		return picked;
	// Markers and counters reach over the border: the neighbours answer next.
	for (int i = 0; i < where->GetAdjacencyCount(); ++i)
	{
		// provinceId still names the clicked province here, which keeps an adjacency back to
		// itself from being asked twice. It changes only when a neighbour answers.
		const int neighbour = where->GetAdjacency(i).province;
		CProvinceGraphics* other = neighbour != provinceId ? GetProvinceObject(neighbour) : nullptr;
		if (!other)
			continue;
		if (CSelectable* picked = PickInProvince(*other, x, y, selection))
		{
			provinceId = neighbour;
			return picked;
		}
	}
	return record->GetProvince();
}

// Answers in two ways. With no selected unit it returns the hit unit and raises best. With one it
// returns null and leaves the result in fallback and m_PickCycle, from which PickInProvince
// chooses.
CUnit* CGraphicalMap::PickUnitCounter(const CProvince& province, float x, float y, CUnit* selected, float& best,
                                      CUnit*& fallback)
{
	// Stack, counters and flags run in parallel: one index means the same unit in the three of
	// them, so they must be filled together.
	m_PickStack.clear();
	m_PickCounters.clear();
	m_PickFlags.clear();
	m_PickCycle.clear();
	const CMapRenderingOptions& options = CSettings::GetInstance().GetMapRenderingOptions();
	// Without a camera the map counts as far away, which selects the far counters.
	const bool nearBand = m_pCamera && m_pCamera->GetZoom() < options.GetCounterDistance();
	const bool close = nearBand && options.GetAlwaysCounters();
	// The units with a figure, as the map stacks them, with the counter each shows.
	for (CUnit* unit : province.GetUnits())
	{
		const CZorvAvatar* avatar = unit ? unit->GetAvatar() : nullptr;
		if (!avatar)
			continue;
		CCounterObject* counter = close ? avatar->GetCloseCounter() : avatar->GetFarCounter();
		CProvinceGraphics::SStackedCounter flags;
		flags.atBase = unit->IsAtBase();
		flags.carried = RidesInAnother(*unit);
		flags.shown = counter && (close ? counter->IsVisible() : avatar->IsVisible());
		m_PickStack.push_back(unit);
		// A null counter is pushed too, since leaving it out would shift the indices; its shown
		// flag is false.
		m_PickCounters.push_back(counter);
		m_PickFlags.push_back(flags);
	}
	const int count = static_cast<int>(m_PickStack.size());
	if (count == 0)
		return nullptr;
	// The top of the stack: the province's shown unit, else the first of its list.
	const auto shown = std::find(m_PickStack.begin(), m_PickStack.end(), province.GetShownUnit());
	const int top = shown != m_PickStack.end() ? static_cast<int>(shown - m_PickStack.begin()) : 0;
	// Nothing of a stack the viewer cannot make out.
	if (m_PickStack[static_cast<size_t>(top)]->GetVisibilityLevel() < 2)
		return nullptr;
	float score = 0.0f;
	const int picked = CProvinceGraphics::PickCounter(m_PickCounters.data(), m_PickFlags.data(), count, top, x, y,
	                                                  *m_pCameraView, &score, nearBand);
	// The score has to beat best, not equal it. When a unit is selected, best already holds the
	// score of that unit's own counter.
	CUnit* answer = picked >= 0 && score > best ? m_PickStack[static_cast<size_t>(picked)] : nullptr;
	if (answer)
		best = score;
	if (!selected)
		return answer;
	// A click on the selected unit's counter walks its country's units of the stack that
	// do not lie at their base, from the top; near the ground the top one stands alone.
	fallback = answer;
	const CProvinceGraphics::SStackedCounter& first = m_PickFlags[static_cast<size_t>(top)];
	const bool topOnly = nearBand && !first.atBase && !first.carried;
	// Starts at the top and wraps: with 4 units and the top at 2, the order is 2, 3, 0, 1. With
	// topOnly the one pass takes the top unit without checking its country or location.
	for (int k = 0, index = top; k < (topOnly ? 1 : count); ++k, index = (index + 1) % count)
	{
		CUnit* unit = m_PickStack[static_cast<size_t>(index)];
		if (topOnly || (unit->GetOwner() == selected->GetOwner() && unit->GetLocation() == selected->GetLocation() &&
		                !unit->IsAtBase()))
			m_PickCycle.push_back(unit);
	}
	return nullptr;
}

CSelectable* CGraphicalMap::PickInProvince(CProvinceGraphics& record, float x, float y, const CSelectionList& selection)
{
	CProvince* province = record.GetProvince();
	if (!m_pCameraView || !province)
		return nullptr;
	const CCameraView& view = *m_pCameraView;
	const CVector3 ray = view.GetPickRay(x, y);
	const CMatrix4x4& viewMatrix = view.GetCamera().GetViewMatrix();
	const bool orthographic = view.IsOrthographic();
	// The counters lie over everything else (they are drawn without the depth test), and
	// their scores (their place in the stack) do not compare with the markers' (the
	// depth along the ray): a counter hit answers before any marker.
	float markerBest = 0.0f;
	CSelectable* marker = nullptr;
	// A hit also raises markerBest, so the caller must take the object as the new marker at once.
	// Ties keep the earlier one, and a score of 0 is a miss.
	const auto hits = [&](CGraphicalObject* object) {
		if (!object || !object->IsVisible())
			return false;
		const float score = object->HitTest(x, y, viewMatrix, ray, nullptr, orthographic);
		if (score <= markerBest)
			return false;
		markerBest = score;
		return true;
	};
	// 1. and 2. The large base markers.
	if (hits(record.GetEventIcon(CProvinceGraphics::LARGE_AIR_BASE)))
		marker = province->GetAirBaseUnits();
	// Tested against the air base's score: with 3 for the air base, a 5 here makes the port the
	// marker and a 2 leaves the air base's units.
	if (hits(record.GetEventIcon(CProvinceGraphics::LARGE_NAVAL_BASE)))
		marker = province->GetPort();
	// 3. The one selected unit's own counter.
	const CMapRenderingOptions& options = CSettings::GetInstance().GetMapRenderingOptions();
	// Must be the same choice of counter as in PickUnitCounter, or the selected unit would be
	// tested on a counter the stack does not use.
	const bool close = m_pCamera && m_pCamera->GetZoom() < options.GetCounterDistance() && options.GetAlwaysCounters();
	float best = 0.0f;
	CUnit* selected = nullptr;
	// A selection of several objects, or of something other than a unit, skips the cycling and is
	// picked as if nothing were selected.
	if (selection.GetSize() == 1)
		if (auto* unit = dynamic_cast<CUnit*>(selection.GetHeadData());
		    unit && unit->GetSelectableType() >= SELECTABLE_ARMY && unit->GetSelectableType() <= SELECTABLE_AIR)
		{
			bool visible = false;
			const float score = CounterScore(*unit, x, y, view, close, visible);
			if (visible && score > best)
			{
				best = score;
				selected = unit;
			}
		}
	// 4. The province's objects, from near enough.
	CUnit* unit = nullptr;
	CUnit* fallback = nullptr;
	// PickUnitCounter may be skipped below, by layer or zoom, and the list would then still hold
	// the units of an earlier pick.
	m_PickCycle.clear();
	const uint32_t layers = options.GetEffectiveLayerMask();
	CGraphicalObject* mapObject = record.GetMapObject();
	if ((!m_pCamera || m_pCamera->GetZoom() <= PICK_ZOOM) && mapObject)
	{
		if (layers & COUNTER_LAYER)
			unit = PickUnitCounter(*province, x, y, selected, best, fallback);
		// The buildings of a province the viewer sees, and the battles.
		const bool buildings =
		    (layers & OBJECT_LAYER) && GetDisplayedIntelLevel(*province, GetViewerTag().GetIndex()) >= 2;
		const CBuildingDataBase& database = CBuildingDataBase::GetInstance();
		// A missing building type gives -1. That cannot match by accident below, because a child
		// without a slot is either a combat, which is handled first, or skipped.
		const int naval = database.GetNavalBase() ? database.GetNavalBase()->GetIndex() : -1;
		const int air = database.GetAirBase() ? database.GetAirBase()->GetIndex() : -1;
		// With a selected unit the children are not visited: the answer then comes from the cycle
		// or the fallback, and a marker would go unused.
		for (CGraphicalObject* child = selected ? nullptr : mapObject->GetFirstChild(); child; child = child->GetNext())
		{
			const int slot = buildings ? record.FindBuildingMarkerSlot(child) : -1;
			CCombat* combat = nullptr;
			for (CCombat* each : province->GetCombats())
				if (each && (each->GetMapObject(0) == child || each->GetMapObject(1) == child))
					combat = each;
			// The hit test comes last because it raises markerBest: a child that is neither
			// building nor combat would otherwise outscore the real markers.
			if ((slot < 0 && !combat) || !hits(child))
				continue;
			if (combat)
				marker = combat;
			else if (slot == naval)
				marker = province->GetPort();
			else if (slot == air)
				marker = province->GetAirBaseUnits();
			else
				marker = province->GetBuilding(slot);
		}
	}
	// 5. Again on the selected unit: the next of its stack.
	if (selected)
	{
		// For a cycle of A, B, C, a click with B selected gives C, and with C selected gives A. A
		// cycle of one gives the same unit again.
		const auto at = std::find(m_PickCycle.begin(), m_PickCycle.end(), selected);
		if (at != m_PickCycle.end())
			return std::next(at) != m_PickCycle.end() ? *std::next(at) : m_PickCycle.front();
		// The selected unit is not in the cycle, for example because it lies at its base, so the
		// plain hit answers; it may be null.
		return fallback;
	}
	return unit ? unit : marker;
}

void CGraphicalMap::NoteControllersChanged(const std::vector<int>& ids)
{
	for (int id : ids)
	{
		m_CountryNames.NoteProvinceController(id);
		// The -1 is itself passed on and ends the list: {4, -1, 7} reports 4 and -1, and 7 is
		// dropped.
		if (id == -1)
			break;
	}
}

void CGraphicalMap::RefreshChangedProvinces(int flags, const std::vector<int>& ids)
{
	m_ProvinceManager.RefreshProvinces(flags, ids);
}

float CGraphicalMap::GetWaterLevelAt(float x, float z) const
{
	// Rounds to the nearest pixel for positive coordinates: 10.6 reads column 11, where
	// GetWaterLevelAtPoint truncates and reads column 10.
	return m_pMap->GetWaterLevelAt(SPixel{static_cast<int>(x + 0.5f), static_cast<int>(z + 0.5f)});
}

float CGraphicalMap::GetAverageWaterLevel(float x, float z) const
{
	const int cx = static_cast<int>(x);
	const int cz = static_cast<int>(z);
	float sum = 0.0f;
	// Averages the 3 by 3 pixels around the truncated point with equal weight: (10.8, 20.2) reads
	// columns 9 to 11 and rows 19 to 21. CKyvMultipartArrow takes its heights from here, so a
	// change moves the arrows.
	for (int dz = -1; dz <= 1; ++dz)
		for (int dx = -1; dx <= 1; ++dx)
			sum += m_pMap->GetWaterLevelAt(SPixel{cx + dx, cz + dz});
	return sum / 9.0f;
}

float CGraphicalMap::GetWaterLevelAtPoint(float x, float z) const
{
	return m_pMap->GetWaterLevelAt(SPixel{static_cast<int>(x), static_cast<int>(z)});
}

// --- map modes

void CGraphicalMap::SetMapMode1()
{
	// The setters put the flags first, so whatever reads them during the manager calls sees the
	// new mode. They do not touch the stored mode or the rendering options; SetMapModeByIndex does
	// that.
	SetMarkerFlags(false, false);
	m_ProvinceManager.HideSupplyDepotMarkers();
	m_ProvinceManager.ColorTerrainMode();
}

void CGraphicalMap::SetMapMode2()
{
	SetMarkerFlags(false, false);
	m_ProvinceManager.HideSupplyDepotMarkers();
	m_ProvinceManager.ColorPoliticalMode();
}

void CGraphicalMap::SetMapMode3()
{
	// The one mode that turns the weather flag on; the other setters turn it off again.
	SetMarkerFlags(false, true);
	m_ProvinceManager.HideSupplyDepotMarkers();
	m_ProvinceManager.ColorWeatherMode();
}

void CGraphicalMap::SetMapMode4()
{
	SetMarkerFlags(false, false);
	m_ProvinceManager.HideSupplyDepotMarkers();
	m_ProvinceManager.ColorIntelMode();
}

void CGraphicalMap::SetMapMode5()
{
	SetMarkerFlags(false, false);
	m_ProvinceManager.HideSupplyDepotMarkers();
	m_ProvinceManager.ColorRevoltRiskMode();
}

void CGraphicalMap::SetMapMode6()
{
	SetMarkerFlags(false, false);
	m_ProvinceManager.HideSupplyDepotMarkers();
	m_ProvinceManager.ColorDiplomacyMode();
}

void CGraphicalMap::SetMapMode7()
{
	SetMarkerFlags(false, false);
	m_ProvinceManager.HideSupplyDepotMarkers();
	m_ProvinceManager.ColorRegionMode();
}

void CGraphicalMap::SetMapMode8()
{
	// The one mode that turns the depot flag on and shows the markers. The other setters have to
	// undo both, or the depots would stay on the map.
	SetMarkerFlags(true, false);
	m_ProvinceManager.ShowSupplyDepotMarkers();
	m_ProvinceManager.ColorSupplyMode();
}

void CGraphicalMap::SetMapMode9()
{
	SetMarkerFlags(false, false);
	m_ProvinceManager.HideSupplyDepotMarkers();
	m_ProvinceManager.ColorInfrastructureMode();
}

void CGraphicalMap::SetMapMode11()
{
	SetMarkerFlags(false, false);
	m_ProvinceManager.HideSupplyDepotMarkers();
	m_ProvinceManager.ColorTheatreMode();
}

void CGraphicalMap::SetMapMode13()
{
	SetMarkerFlags(false, false);
	m_ProvinceManager.HideSupplyDepotMarkers();
	m_ProvinceManager.ColorIndustryMode();
}

void CGraphicalMap::SetMapMode10()
{
	SetMarkerFlags(false, false);
	m_ProvinceManager.ColorPointsMode();
	m_ProvinceManager.HideSupplyDepotMarkers();
}

void CGraphicalMap::SetMapMode12()
{
	SetMarkerFlags(false, false);
	m_ProvinceManager.HideSupplyDepotMarkers();
	m_ProvinceManager.ColorStrengthMode();
}

void CGraphicalMap::SetMapMode14()
{
	SetMarkerFlags(false, false);
	m_ProvinceManager.HideSupplyDepotMarkers();
	m_ProvinceManager.ColorTerrainTypeMode();
}

void CGraphicalMap::SetMapMode15()
{
	// Colours the provinces without showing event icons; those come from RefreshEventMarkers,
	// which SetMapModeByIndex calls afterwards.
	SetMarkerFlags(false, false);
	m_ProvinceManager.HideSupplyDepotMarkers();
	m_ProvinceManager.ColorAirMissionMode();
}

void CGraphicalMap::SetMapMode16()
{
	SetMarkerFlags(false, false);
	m_ProvinceManager.HideSupplyDepotMarkers();
	m_ProvinceManager.ColorNavalMissionMode();
}

void CGraphicalMap::SetObjectMapMode()
{
	SetMarkerFlags(false, false);
	m_ProvinceManager.HideSupplyDepotMarkers();
	m_ProvinceManager.ColorHighlightMode();
}

void CGraphicalMap::SetDefaultMapMode()
{
	SetMarkerFlags(false, false);
	m_ProvinceManager.HideSupplyDepotMarkers();
	// This mode has no row in MAP_MODES and so misses the clean-up in SetMapModeByIndex; it takes
	// both kinds of event icons away itself. The mode stored in CMap stays as it was.
	m_ProvinceManager.HideAirEventMarkers();
	m_ProvinceManager.HideNavalEventMarkers();
	m_ProvinceManager.ColorFrontEndPoliticalMode();
}

// An index without a row returns false before anything has changed.
bool CGraphicalMap::SetMapModeByIndex(int index)
{
	for (const SMapMode& mode : MAP_MODES)
		if (mode.index == index)
		{
			// Leaving the air or the naval mode takes its icons away; entering one shows them.
			const int previous = m_pMap->GetMapMode();
			if (previous == AIR_MAP_MODE && index != AIR_MAP_MODE)
				m_ProvinceManager.HideAirEventMarkers();
			if (previous == NAVAL_MAP_MODE && index != NAVAL_MAP_MODE)
				m_ProvinceManager.HideNavalEventMarkers();
			// Stored after the previous mode was read and before RefreshEventMarkers reads it
			// back. Going from 18 to 19 hides the air icons, stores 19 and then shows the naval
			// ones.
			m_pMap->SetMapMode(index);
			CMapRenderingOptions& options = CSettings::GetInstance().GetMapRenderingOptions();
			// The options are set before the setter runs, so colouring code that consults them
			// finds the values of the new mode.
			options.SetAllowedLayerMask(mode.layerMask);
			options.SetMapModeFlag(index == 10);
			options.SetDisplayMode(mode.displayMode);
			(this->*mode.setter)();
			RefreshEventMarkers();
			return true;
		}
	return false;
}

void CGraphicalMap::RefreshEventMarkers()
{
	// Shows icons but hides none: taking them away is left to the code that leaves the mode.
	if (m_pMap->GetMapMode() == AIR_MAP_MODE)
		m_ProvinceManager.ShowAirEventMarkers();
	else if (m_pMap->GetMapMode() == NAVAL_MAP_MODE)
		m_ProvinceManager.ShowNavalEventMarkers();
}
