#include "terrain/provincegraphics.h"

#include "country/country.h"
#include "defs/maprenderingoptions.h"
#include "defs/settings.h"
#include "diplomaticactions/tradeaction.h"
#include "gamestate/currentgamestate.h"
#include "graphics/countertype.h"
#include "graphics/kyvgraphics.h"
#include "graphics/provinceobject.h"
#include "graphics/weatherbillboardtype.h"
#include "gui/animatedmaptext.h"
#include "gui/objectgroup.h"
#include "map/building.h"
#include "map/port.h"
#include "map/province.h"
#include "map/provincebuilding.h"
#include "map/provincetemplate.h"
#include "map/unitbaseprovince.h"
#include "map/weather.h"
#include "objects/animatedmaptexttype.h"
#include "objects/billboardobject.h"
#include "objects/object3d.h"
#include "platform/clock.h"
#include "terrain/mapmarkerhost.h"
#include "terrain/terrainscreen.h"
#include "units/unit.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// How far a marker at a map point of the template sits below the map plane before it is
// raised onto the province.
constexpr float MARKER_DEPTH = 0.52f;
// The end value of a rising map text, and the progress at which a queued one lets the
// next one start.
constexpr float MAP_TEXT_END = 2.0f;
constexpr float MAP_TEXT_HANDOVER = 1.0f;
// The user value every map text carries.
constexpr int MAP_TEXT_VALUE = 2;
// The intel levels the markers ask for.
constexpr int DEPOT_INTEL = 6;
constexpr int BASE_STATE_INTEL = 2;
// The goods categories with resource markers: oil, metal, energy, rare materials.
constexpr int FIRST_RESOURCE = 3;

// The records alive; a new one's phase is the count before it, modulo the cycle.
int s_LiveRecords = 0;

struct SEventIconKind
{
	const char* name;
	// The icon's fixed offset over the province's map object (unused by the base markers,
	// which stand where their building stands).
	float x, y, z;
};
const SEventIconKind EVENT_ICONS[CProvinceGraphics::EVENT_ICON_COUNT] = {
    {"air_battle_icon", 3.0f, 3.0f, 0.0f},
    {"air_bombed_us_icon", 0.0f, 3.0f, 3.0f},
    {"air_bombed_them_icon", 0.0f, 3.0f, -3.0f},
    {"large_air_base", 0.0f, 0.0f, 0.0f},
    {"large_anti_air", 0.0f, 0.0f, 0.0f},
    {"naval_convoy_raided_icon", 3.0f, 3.0f, 0.0f},
    {"naval_convoy_sunk_icon", -3.0f, 3.0f, 0.0f},
    {"naval_raider_defended_icon", 0.0f, 3.0f, 3.0f},
    {"naval_raider_attacked_icon", 0.0f, 3.0f, -3.0f},
    {"large_naval_base", 0.0f, 0.0f, 0.0f},
};

// The building database's type that a base marker stands on; null when it has none.
const CBuilding* BaseBuildingOf(CProvinceGraphics::EEventIcon icon)
{
	const CBuildingDataBase& database = CBuildingDataBase::GetInstance();
	switch (icon)
	{
	case CProvinceGraphics::LARGE_AIR_BASE:
		return database.GetAirBase();
	case CProvinceGraphics::LARGE_ANTI_AIR:
		return database.GetAntiAir();
	case CProvinceGraphics::LARGE_NAVAL_BASE:
		return database.GetNavalBase();
	default:
		return nullptr;
	}
}

// A building's level in whole levels.
int LevelOf(const CProvinceBuilding* building)
{
	return building ? static_cast<int>(building->GetCurrent().GetRaw() / 1000) : 0;
}

bool HasOwnerAndController(const CProvince* province)
{
	return province && !province->GetOwner().IsNull() && !province->GetController().IsNull();
}

void SetMarkerState(CGraphicalObject* marker, int state)
{
	if (marker)
		marker->SetState(state);
}
} // namespace

CProvinceGraphics::CProvinceGraphics(CProvinceTemplate* provinceTemplate, CProvince* province,
                                     CProvinceCollisionObject* mapObject)
    : m_pTemplate(provinceTemplate), m_pProvince(province), m_pMapObject(mapObject),
      m_BuildingMarkers(static_cast<size_t>(std::max(0, CBuildingDataBase::GetInstance().GetCount())), nullptr),
      m_SimpleWeather(CSettings::GetInstance().GetMapRenderingOptions().GetAlwaysCounters()),
      m_Phase(s_LiveRecords % CHECK_CYCLE)
{
	++s_LiveRecords;
}

// The markers belong to their groups and go with them.
CProvinceGraphics::~CProvinceGraphics()
{
	--s_LiveRecords;
}

void CProvinceGraphics::StackCounters(SStackedCounter* units, int count, int top, int intelLevel)
{
	if (units == nullptr || top < 0 || top >= count)
		return;
	int next = top;
	int index = top;
	for (int k = 1; k <= count; ++k)
	{
		SStackedCounter& unit = units[index];
		unit.position = count - k;
		if (intelLevel < 2 && !unit.playersCombat)
		{
			unit.shown = false;
			unit.stacked = false;
		}
		else if (unit.atBase)
		{
			unit.shown = false;
			unit.stacked = false;
			if (index == next)
				++next;
		}
		else if (index == next)
		{
			unit.shown = index == top || !unit.carried;
			unit.stacked = unit.shown;
			if (unit.shown && unit.moving)
				++next;
		}
		else
		{
			unit.shown = unit.moving;
			unit.stacked = unit.moving || !unit.carried;
		}
		if (++index == count)
			index = 0;
		if (next == count)
			next = 0;
	}
}

namespace
{
// The shown counter with the highest hit score, the units visited from the top one as the
// stacking visits them.
template <typename HitTest>
int PickShownCounter(CCounterObject* const* counters, const CProvinceGraphics::SStackedCounter* units, int count,
                     int top, bool nearBand, float* score, HitTest hitTest)
{
	if (counters == nullptr || units == nullptr || top < 0 || top >= count)
		return -1;
	int answer = -1;
	float best = 0.0f;
	int index = top;
	// Near the ground the top unit stands for its stack, unless it lies at its base or
	// rides in another unit (whose counter stands for it).
	const int considered = nearBand && !units[top].atBase && !units[top].carried ? 1 : count;
	for (int k = 0; k < considered; ++k)
	{
		if (counters[index] != nullptr && units[index].shown)
		{
			const float hit = hitTest(*counters[index]);
			if (hit > best)
			{
				best = hit;
				answer = index;
			}
		}
		if (++index == count)
			index = 0;
	}
	if (score != nullptr)
		*score = best;
	return answer;
}
} // namespace

int CProvinceGraphics::PickCounter(CCounterObject* const* counters, const SStackedCounter* units, int count, int top,
                                   float x, float y, const CMatrix4x4& view, const CVector3& direction,
                                   bool nearBand)
{
	return PickShownCounter(counters, units, count, top, nearBand, nullptr, [&](CCounterObject& counter) {
		return counter.HitTest(x, y, view, direction, nullptr, false);
	});
}

int CProvinceGraphics::PickCounter(CCounterObject* const* counters, const SStackedCounter* units, int count, int top,
                                   float x, float y, const CCameraView& view, float* score, bool nearBand)
{
	return PickShownCounter(counters, units, count, top, nearBand, score,
	                        [&](const CCounterObject& counter) { return counter.HitTestInView(x, y, view); });
}

int CProvinceGraphics::GetLiveCount()
{
	return s_LiveRecords;
}

const char* CProvinceGraphics::GetEventIconName(EEventIcon icon)
{
	return icon >= 0 && icon < EVENT_ICON_COUNT ? EVENT_ICONS[icon].name : "";
}

// --- making and removing markers

void CProvinceGraphics::OffsetOf(float pointX, float pointY, float& x, float& z) const
{
	const std::pair<int, int> position = m_pMapObject ? m_pMapObject->GetMapPosition() : std::pair<int, int>{0, 0};
	x = pointX - static_cast<float>(position.first);
	z = pointY - static_cast<float>(position.second);
}

CGraphicalObject* CProvinceGraphics::MakeMarker(const CString& typeName, int group, float x, float y, float z,
                                                CMapMarkerHost& map, bool show)
{
	CKyvGraphics* graphics = map.GetGraphics();
	// A type no file defines makes no marker, and is not asked for again and again.
	if (!graphics || !m_pMapObject || !graphics->FindObjectType(typeName))
		return nullptr;
	auto* object = dynamic_cast<C3dObject*>(graphics->CreateObject(typeName, nullptr));
	if (!object)
		return nullptr;
	map.GetGroup(group).AddChild(object);
	object->SetTranslation(CVector3{x, y, z});
	map.AttachToProvinceRecord(*this, object, true);
	if (show)
		object->Show();
	else
		object->Hide();
	return object;
}

void CProvinceGraphics::RemoveMarker(CGraphicalObject*& marker, int group, CMapMarkerHost& map)
{
	CGraphicalObject* object = marker;
	if (!object)
		return;
	marker = nullptr;
	// Out of the group (and of this frame's queue) first, then hidden and deleted; the
	// next update queues the group's other objects again.
	object->Hide();
	map.GetGroup(group).RemoveChild(object);
	if (CKyvGraphics* graphics = map.GetGraphics())
		graphics->DeleteObject(object, nullptr);
	else
		delete object;
	map.SetForceUpdate();
}

void CProvinceGraphics::RemoveOwnedMarkers(CMapMarkerHost& map)
{
	RemoveMarker(m_pCapitalMarker, MARKER_GROUP, map);
	RemoveMarker(m_pSupplyDepotMarker, MARKER_GROUP, map);
	RemoveMarker(m_pObjectiveStrip, MARKER_GROUP, map);
	for (EEventIcon icon : {AIR_BATTLE_ICON, AIR_BOMBED_US_ICON, AIR_BOMBED_THEM_ICON})
		RemoveMarker(m_EventIcons[icon], EVENT_ICON_GROUP, map);
	RemoveMarker(m_pAlliedObjective, MARKER_GROUP, map);
	for (CGraphicalObject*& marker : m_BuildingMarkers)
		RemoveMarker(marker, MARKER_GROUP, map);
}

int CProvinceGraphics::IntelOf(const CCountryTag& player) const
{
	return m_pProvince ? GetDisplayedIntelLevel(*m_pProvince, player.GetIndex()) : 0;
}

// --- per frame

void CProvinceGraphics::AdvanceTexts(CMapMarkerHost& map)
{
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	const float step = static_cast<float>((state ? state->GetGameSpeed() : 0) + 1);
	// 1. The first queued text plays; at half its way the next may start.
	if (!m_QueuedTexts.empty())
	{
		CAnimatedMapText* text = m_QueuedTexts.front();
		text->Show();
		text->Advance(step);
		if (text->GetProgress() >= MAP_TEXT_HANDOVER)
		{
			m_QueuedTexts.erase(m_QueuedTexts.begin());
			m_ActiveTexts.push_back(text);
		}
	}
	// 2. The active texts rise; a finished one goes.
	for (size_t index = 0; index < m_ActiveTexts.size();)
	{
		CAnimatedMapText* text = m_ActiveTexts[index];
		text->Advance(step);
		if (text->IsFinished())
		{
			m_ActiveTexts.erase(m_ActiveTexts.begin() + static_cast<std::ptrdiff_t>(index));
			CGraphicalObject* object = text;
			RemoveMarker(object, TEXT_GROUP, map);
		}
		else
			++index;
	}
}

void CProvinceGraphics::Update(CMapMarkerHost& map, bool far)
{
	(void)far;
	// The frames the walk left this record out of: out of view, with nothing to do but
	// move the phase on.
	if (m_pWalk != nullptr)
	{
		const uint64_t skipped = m_pWalk->frame - m_WalkedAt - 1;
		if (m_pWalk->frame > m_WalkedAt + 1)
		{
			m_Phase = static_cast<int>((static_cast<uint64_t>(m_Phase) + skipped) % CHECK_CYCLE);
			m_WasInView = false;
		}
		m_WalkedAt = m_pWalk->frame;
	}
	if (!m_QueuedTexts.empty() || !m_ActiveTexts.empty())
		AdvanceTexts(map);
	// 3.-4. The units' figures and counters are stacked by the playing screen's unit
	// graphics (StackCounters) when a unit of the province arrives, leaves or changes,
	// not every frame; it fills the counter stack of this record.
	// 5. Weather, on the frames between the checks.
	++m_Phase;
	const bool checkFrame = m_Phase % CHECK_CYCLE == 0;
	if (m_pWeatherObject)
	{
		CKyvGraphics* graphics = map.GetGraphics();
		CClock* clock = graphics ? graphics->GetClock() : nullptr;
		if (clock)
			m_pWeatherObject->SetFloatValue(static_cast<float>(std::fmod(clock->GetTime(), 1000.0)));
	}
	if (!checkFrame)
	{
		if (map.GetShowWeather())
		{
			UpdateWeather(map);
			if (m_pWeatherObject && !m_pWeatherObject->IsVisible())
				m_pWeatherObject->Show();
		}
		else if (m_pWeatherObject)
			RemoveMarker(m_pWeatherObject, WEATHER_GROUP, map);
	}
	// 6. The markers are drawn only while the province's map object is in view (its quad
	// is drawn), so only then are they checked against the game: on the record's frame of
	// the cycle, and, once it has been checked before, at once on the frame it comes back
	// into view, so that what shows is never older than a cycle. (The first checks keep
	// to the cycle, which sets the order the markers are made and drawn in.) A record with
	// nothing to check and no markers to take away leaves the province unread.
	const bool inView = m_pMapObject && m_pMapObject->IsShownAndActive();
	const bool check = inView && (checkFrame || (!m_WasInView && m_Checked));
	m_WasInView = inView;
	m_Checked = m_Checked || check;
	if (!check && !m_HasOwnedMarkers && !m_EventIcons[AIR_BATTLE_ICON] && !m_EventIcons[AIR_BOMBED_US_ICON] &&
	    !m_EventIcons[AIR_BOMBED_THEM_ICON])
	{
		if (checkFrame)
			m_Phase = 0;
		return;
	}
	if (HasOwnerAndController(m_pProvince))
	{
		if (check)
		{
			const CCountryTag player = map.GetViewerTag();
			UpdateNavalBaseState(map);
			UpdateAirBaseState(map);
			UpdateSupplyDepot(map, player);
			UpdateCapitalAndBuildings(map, player);
			// Cleared only once the markers were made again: a mark set between two
			// checks waits for the next one.
			m_Dirty = false;
		}
		if (checkFrame)
			m_Phase = 0;
		return;
	}
	// 7. Without owner or controller none of its markers stand (the naval icons and the
	// base markers are the map modes' and stay).
	if (m_HasOwnedMarkers || m_EventIcons[AIR_BATTLE_ICON] || m_EventIcons[AIR_BOMBED_US_ICON] ||
	    m_EventIcons[AIR_BOMBED_THEM_ICON])
	{
		RemoveOwnedMarkers(map);
		m_HasOwnedMarkers = false;
	}
}

// --- the checks

void CProvinceGraphics::UpdateCapitalAndBuildings(CMapMarkerHost& map, const CCountryTag& player)
{
	if (!m_pProvince || !m_pTemplate)
		return;
	// 1. The capital. Only the province that is its owner's acting capital ever needs the
	// marker shown, so only it makes one; a marker made before stays, hidden, when the
	// capital moves away.
	if (m_Dirty)
		RemoveMarker(m_pCapitalMarker, MARKER_GROUP, map);
	const CCountry* owner = m_pProvince->GetOwner().GetIndex() > 0 ? m_pProvince->GetOwner().GetCountry() : nullptr;
	const bool capital = owner && owner->GetActingCapitalLocation() == m_pProvince;
	if (!m_pCapitalMarker && capital)
	{
		float x = 0.0f;
		float z = 0.0f;
		const CMapPoint& city = m_pTemplate->GetCityPosition();
		OffsetOf(city.GetX(), city.GetY(), x, z);
		m_pCapitalMarker = MakeMarker(CString("capital"), MARKER_GROUP, x, -MARKER_DEPTH, z, map);
		m_HasOwnedMarkers = true;
	}
	if (m_pCapitalMarker)
	{
		if (capital)
			m_pCapitalMarker->Show();
		else
			m_pCapitalMarker->Hide();
	}
	// 2.
	const bool known = IntelOf(player) >= 1;
	// 3. The buildings, from slot 1.
	const CBuildingDataBase& database = CBuildingDataBase::GetInstance();
	const int slots = std::min(static_cast<int>(m_BuildingMarkers.size()), m_pProvince->GetBuildingCount());
	const CMapPoint& naval = m_pTemplate->GetNavalBasePosition();
	for (int slot = 1; slot < slots; ++slot)
	{
		CGraphicalObject*& marker = m_BuildingMarkers[static_cast<size_t>(slot)];
		if (m_Dirty)
			RemoveMarker(marker, MARKER_GROUP, map);
		const CProvinceBuilding* entry = m_pProvince->GetBuilding(slot);
		const CBuilding* type = entry ? entry->GetBuilding() : nullptr;
		if (!type)
			type = database.GetBuildingAt(slot);
		const bool stands = entry && type && LevelOf(entry) > 0 && type->IsOnMap() && (known || type->IsVisible());
		if (!stands)
		{
			RemoveMarker(marker, MARKER_GROUP, map);
			continue;
		}
		if (marker)
			continue;
		const CMapPoint& point = m_pTemplate->GetBuildingPosition(*type);
		float x = 0.0f;
		float z = 0.0f;
		OffsetOf(point.GetX(), point.GetY(), x, z);
		const float nudge = m_pTemplate->GetBuildingNudge(*type);
		// The type's name in storage the thread keeps: a building whose type no file
		// defines is asked for again at each of the province's updates.
		thread_local CString markerType;
		markerType.Assign("building_", 9);
		markerType += type->GetKey();
		marker = MakeMarker(markerType, MARKER_GROUP, x, -MARKER_DEPTH + nudge, z, map);
		if (!marker)
			continue;
		m_HasOwnedMarkers = true;
		// A building that faces the sea turns round where it stands east of the port.
		if (type->HasOrientation() && point.GetX() > naval.GetX())
			if (auto* billboard = dynamic_cast<CBillboardObject*>(marker))
				billboard->SetSideFlag(1);
	}
}

void CProvinceGraphics::UpdateSupplyDepot(CMapMarkerHost& map, const CCountryTag& player)
{
	const bool depot = m_pProvince && m_pProvince->IsOwnSupplySource() && IntelOf(player) >= DEPOT_INTEL &&
	                   map.GetShowSupplyDepots();
	if (!depot)
	{
		RemoveMarker(m_pSupplyDepotMarker, MARKER_GROUP, map);
		return;
	}
	if (!m_pSupplyDepotMarker)
	{
		m_pSupplyDepotMarker = MakeMarker(CString("supply_depot"), MARKER_GROUP, 0.0f, 0.0f, 0.0f, map);
		m_HasOwnedMarkers = m_HasOwnedMarkers || m_pSupplyDepotMarker;
	}
}

void CProvinceGraphics::UpdateNavalBaseState(CMapMarkerHost& map)
{
	const CBuilding* type = CBuildingDataBase::GetInstance().GetNavalBase();
	if (!m_pProvince || !type || m_pProvince->GetOwner().IsNull() || !m_pProvince->GetPort() ||
	    LevelOf(m_pProvince->GetNavalBase()) <= 0)
		return;
	CGraphicalObject* marker = GetBuildingMarker(type->GetIndex());
	if (!marker)
		return;
	const bool busy = !m_pProvince->GetPort()->GetUnits().IsEmpty() && IntelOf(map.GetViewerTag()) >= BASE_STATE_INTEL;
	SetMarkerState(marker, busy ? 1 : 0);
	SetMarkerState(m_EventIcons[LARGE_NAVAL_BASE], busy ? 1 : 0);
}

void CProvinceGraphics::UpdateAirBaseState(CMapMarkerHost& map)
{
	const CBuilding* type = CBuildingDataBase::GetInstance().GetAirBase();
	if (!m_pProvince || !type || LevelOf(m_pProvince->GetAirBase()) < 1)
		return;
	CGraphicalObject* marker = GetBuildingMarker(type->GetIndex());
	if (!marker)
		return;
	bool busy = false;
	if (IntelOf(map.GetViewerTag()) >= BASE_STATE_INTEL)
		if (const CUnitBaseProvince* base = m_pProvince->GetAirBaseUnits())
			for (const CUnit* unit : base->GetUnits())
				if (unit && unit->IsAtBase())
				{
					busy = true;
					break;
				}
	SetMarkerState(marker, busy ? 1 : 0);
	SetMarkerState(m_EventIcons[LARGE_AIR_BASE], busy ? 1 : 0);
}

void CProvinceGraphics::UpdateWeather(CMapMarkerHost& map)
{
	if (!map.GetShowWeather() || !m_pProvince)
		return;
	const bool changed = m_pProvince->TakeWeatherChanged();
	const char* weather = m_pProvince->GetWeather().GetWeatherType();
	const bool named = weather && std::strlen(weather) > 1;
	if (!changed && !(named || m_pWeatherObject))
		return;
	if (changed || (!m_pWeatherObject && named))
	{
		// An empty name (a clear sky after a change) leaves the object as it is.
		if (!weather || *weather == '\0')
			return;
		const bool simple = CSettings::GetInstance().GetMapRenderingOptions().GetAlwaysCounters();
		// The name follows the option as it is now, so that a switch of the option
		// does not bring back the other form.
		CString name(weather);
		if (simple)
			name += "_simple";
		if (m_pWeatherObject && (simple != m_SimpleWeather || m_pWeatherObject->GetType() == nullptr ||
		                         m_pWeatherObject->GetType()->GetName() != name))
			RemoveMarker(m_pWeatherObject, WEATHER_GROUP, map);
		m_SimpleWeather = simple;
		if (!m_pWeatherObject && named)
			m_pWeatherObject = MakeMarker(name, WEATHER_GROUP, 0.0f, 0.0f, 0.0f, map);
		if (m_pWeatherObject && !m_pWeatherObject->IsVisible())
			m_pWeatherObject->Show();
		return;
	}
	if (m_pWeatherObject && !named)
		RemoveMarker(m_pWeatherObject, WEATHER_GROUP, map);
}

void CProvinceGraphics::UpdateResourceMarkers(const std::vector<int>& amounts, CMapMarkerHost& map)
{
	if (m_ResourceMarkers.empty())
		m_ResourceMarkers.assign(RESOURCE_SLOTS, nullptr);
	const CBuildingDataBase& database = CBuildingDataBase::GetInstance();
	for (int category = 0; category < RESOURCE_SLOTS; ++category)
	{
		CGraphicalObject*& marker = m_ResourceMarkers[static_cast<size_t>(category)];
		RemoveMarker(marker, RESOURCE_GROUP, map);
		if (category < FIRST_RESOURCE || category >= static_cast<int>(amounts.size()) ||
		    amounts[static_cast<size_t>(category)] < 1 || !m_pTemplate)
			continue;
		// The marker stands where the building type of the same index stands; without
		// such a type there is no place for it.
		const CBuilding* type = database.GetBuildingAt(category);
		if (!type)
			continue;
		const CMapPoint& point = m_pTemplate->GetBuildingPosition(*type);
		float x = 0.0f;
		float z = 0.0f;
		OffsetOf(point.GetX(), point.GetY(), x, z);
		marker = MakeMarker(CString("resource_") + GetGoodsCategoryKey(category), RESOURCE_GROUP, x,
		                    -MARKER_DEPTH + m_pTemplate->GetBuildingNudge(*type), z, map);
	}
}

void CProvinceGraphics::ReloadGraphics()
{
	if (!m_pWeatherObject)
		return;
	if (auto* type = dynamic_cast<CWeatherBillboardType*>(m_pWeatherObject->GetType()))
		type->Reload();
}

CCounterStack* CProvinceGraphics::GetCounterStack(CMapMarkerHost& map)
{
	if (m_pCounterStack || !m_pMapObject || !m_pTemplate)
		return m_pCounterStack;
	// At the unit point, where the units' figures stand; the stack lifts its counters
	// over it. The group owns it.
	const SPixel point = m_pTemplate->GetUnitPosition();
	float x = 0.0f;
	float z = 0.0f;
	OffsetOf(static_cast<float>(point.x), static_cast<float>(point.y), x, z);
	m_pCounterStack = new CCounterStack();
	map.GetGroup(COUNTER_STACK_GROUP).AddChild(m_pCounterStack);
	m_pCounterStack->SetTranslation(CVector3{x, 0.0f, z});
	map.AttachToProvinceRecord(*this, m_pCounterStack, true);
	m_pCounterStack->Hide();
	return m_pCounterStack;
}

CGraphicalObject* CProvinceGraphics::GetObjectiveStrip(CMapMarkerHost& map)
{
	if (!m_pObjectiveStrip)
	{
		m_pObjectiveStrip = MakeMarker(CString("icon_objective_strip"), MARKER_GROUP, 0.0f, 0.0f, 0.0f, map, false);
		m_HasOwnedMarkers = m_HasOwnedMarkers || m_pObjectiveStrip;
	}
	return m_pObjectiveStrip;
}

CGraphicalObject* CProvinceGraphics::GetAlliedObjective(CMapMarkerHost& map)
{
	if (!m_pAlliedObjective)
	{
		m_pAlliedObjective = MakeMarker(CString("allied_objective"), MARKER_GROUP, -2.0f, 0.0f, -2.0f, map, false);
		m_HasOwnedMarkers = m_HasOwnedMarkers || m_pAlliedObjective;
	}
	return m_pAlliedObjective;
}

CAnimatedMapText* CProvinceGraphics::ShowMapText(CMapMarkerHost& map, const CString& typeName,
                                                 const CTextBlock& textBlock, bool queued)
{
	CKyvGraphics* graphics = map.GetGraphics();
	auto* type = graphics ? dynamic_cast<CAnimatedMapTextType*>(graphics->FindObjectType(typeName)) : nullptr;
	if (!type || !m_pMapObject)
		return nullptr;
	auto* text = new CAnimatedMapText(type, graphics, MAP_TEXT_VALUE, textBlock, MAP_TEXT_END, 0.0f, false);
	text->SetUserIndex(MAP_TEXT_VALUE);
	text->Hide();
	map.GetGroup(TEXT_GROUP).AddChild(text);
	map.AttachToProvinceRecord(*this, text, true);
	// The text moves on every frame, in view or not.
	if (m_pWalk != nullptr)
		m_pWalk->busy.push_back(this);
	if (queued)
		m_QueuedTexts.push_back(text);
	else
	{
		text->Show();
		m_ActiveTexts.push_back(text);
	}
	return text;
}

// --- event icons and base markers

void CProvinceGraphics::SetEventIcon(EEventIcon icon, int count, CMapMarkerHost& map)
{
	if (count <= 0)
	{
		RemoveMarker(m_EventIcons[icon], EVENT_ICON_GROUP, map);
		return;
	}
	if (!m_EventIcons[icon])
	{
		const SEventIconKind& kind = EVENT_ICONS[icon];
		m_EventIcons[icon] = MakeMarker(CString(kind.name), EVENT_ICON_GROUP, kind.x, kind.y, kind.z, map);
	}
}

void CProvinceGraphics::SetBaseMarker(EEventIcon icon, int level, CMapMarkerHost& map)
{
	if (level <= 0)
	{
		RemoveMarker(m_EventIcons[icon], EVENT_ICON_GROUP, map);
		return;
	}
	if (!m_EventIcons[icon])
	{
		// Where the building stands, relative to the province's map object.
		float x = 0.0f;
		float z = 0.0f;
		const CBuilding* building = BaseBuildingOf(icon);
		if (m_pTemplate && building)
		{
			const CMapPoint& point = m_pTemplate->GetBuildingPosition(*building);
			OffsetOf(point.GetX(), point.GetY(), x, z);
		}
		m_EventIcons[icon] = MakeMarker(CString(EVENT_ICONS[icon].name), EVENT_ICON_GROUP, x, -MARKER_DEPTH, z, map);
		if (icon == LARGE_AIR_BASE)
			UpdateAirBaseState(map);
		else if (icon == LARGE_NAVAL_BASE)
			UpdateNavalBaseState(map);
	}
	if (auto* object = dynamic_cast<C3dObject*>(m_EventIcons[icon]))
	{
		// The scale is set, not multiplied: rows 0 to 2 start again from the identity.
		CMatrix4x4 local = object->GetLocalMatrix();
		for (int row = 0; row < 3; ++row)
			for (int column = 0; column < 4; ++column)
				local.m[row][column] = row == column ? 1.0f : 0.0f;
		object->SetLocalMatrix(local);
		object->SetScale(1.0f + 0.2f * static_cast<float>(level - 1));
		map.SetForceUpdate();
	}
}
