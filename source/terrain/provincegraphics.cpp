#include "terrain/provincegraphics.h"

#include "graphics/kyvgraphics.h"
#include "map/building.h"
#include "map/provincetemplate.h"
#include "gui/objectgroup.h"
#include "terrain/mapmarkerhost.h"
#include "objects/object3d.h"
#include "graphics/provinceobject.h"

namespace
{
// The group that holds the event icons and the large base markers.
constexpr int EVENT_ICON_GROUP = 15;
// How far a marker at a map point of the template sits below the map plane before it is
// raised onto the province.
constexpr float MARKER_DEPTH = 0.52f;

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
} // namespace

CProvinceGraphics::CProvinceGraphics(CProvinceTemplate* provinceTemplate, CProvince* province,
                                     CProvinceCollisionObject* mapObject)
    : m_pTemplate(provinceTemplate), m_pProvince(province), m_pMapObject(mapObject)
{
}

// The icons belong to their group and go with it.
CProvinceGraphics::~CProvinceGraphics() = default;

void CProvinceGraphics::Update(bool far)
{
	(void)far;
}

const char* CProvinceGraphics::GetEventIconName(EEventIcon icon)
{
	return icon >= 0 && icon < EVENT_ICON_COUNT ? EVENT_ICONS[icon].name : "";
}

CGraphicalObject* CProvinceGraphics::MakeEventIcon(EEventIcon icon, float x, float y, float z, CMapMarkerHost& map)
{
	CKyvGraphics* graphics = map.GetGraphics();
	if (!graphics || !m_pMapObject)
		return nullptr;
	auto* object = dynamic_cast<C3dObject*>(graphics->CreateObject(CString(EVENT_ICONS[icon].name), nullptr));
	if (!object)
		return nullptr;
	map.GetGroup(EVENT_ICON_GROUP).AddChild(object);
	object->SetTranslation(CVector3{x, y, z});
	map.AttachToProvinceRecord(*this, object, true);
	object->Show();
	return object;
}

void CProvinceGraphics::RemoveEventIcon(EEventIcon icon, CMapMarkerHost& map)
{
	CGraphicalObject* object = m_EventIcons[icon];
	if (!object)
		return;
	m_EventIcons[icon] = nullptr;
	// Out of the group (and of this frame's queue) first, then hidden and deleted; the
	// next update queues the group's other objects again.
	map.GetGroup(EVENT_ICON_GROUP).RemoveChild(object);
	if (CKyvGraphics* graphics = map.GetGraphics())
		graphics->DeleteObject(object, nullptr);
	else
		delete object;
	map.SetForceUpdate();
}

void CProvinceGraphics::SetEventIcon(EEventIcon icon, int count, CMapMarkerHost& map)
{
	if (count <= 0)
	{
		RemoveEventIcon(icon, map);
		return;
	}
	if (!m_EventIcons[icon])
	{
		const SEventIconKind& kind = EVENT_ICONS[icon];
		m_EventIcons[icon] = MakeEventIcon(icon, kind.x, kind.y, kind.z, map);
	}
}

void CProvinceGraphics::SetBaseMarker(EEventIcon icon, int level, CMapMarkerHost& map)
{
	if (level <= 0)
	{
		RemoveEventIcon(icon, map);
		return;
	}
	if (!m_EventIcons[icon])
	{
		// Where the building stands, relative to the province's map object.
		float x = 0.0f;
		float z = 0.0f;
		const CBuilding* building = BaseBuildingOf(icon);
		if (m_pTemplate && m_pMapObject && building)
		{
			const CMapPoint& point = m_pTemplate->GetBuildingPosition(*building);
			const std::pair<int, int> position = m_pMapObject->GetMapPosition();
			x = point.GetX() - static_cast<float>(position.first);
			z = point.GetY() - static_cast<float>(position.second);
		}
		m_EventIcons[icon] = MakeEventIcon(icon, x, -MARKER_DEPTH, z, map);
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
