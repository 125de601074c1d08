#pragma once
// CProvinceGraphics: the map's record of one province, one per province id, owned by the
// province manager (entry 0 is null). It holds the two map-mode colours that the colour
// rules write and the views textures read (packed ARGB: alpha in bits 24-31, red 16-23,
// green 8-15, blue 0-7), the province's static map data and game state, and its map
// object (owned), under which the province's markers hang.
//
// The event icons of the air and naval map modes and the large base markers hang under
// the map object in the graphical map's group G15 (which owns them); the other markers
// (capital, buildings, depots, weather, texts) come with the province markers, and until
// then the per-frame update has nothing to do.

#include <cstdint>
#include <memory>

class CMapMarkerHost;
class CGraphicalObject;
class CProvince;
class CProvinceCollisionObject;
class CProvinceTemplate;

class CProvinceGraphics
{
public:
	// Takes the map object over.
	CProvinceGraphics(CProvinceTemplate* provinceTemplate, CProvince* province, CProvinceCollisionObject* mapObject);
	~CProvinceGraphics();
	CProvinceGraphics(const CProvinceGraphics&) = delete;
	CProvinceGraphics& operator=(const CProvinceGraphics&) = delete;

	uint32_t GetColor1() const { return m_Color1; }
	uint32_t GetColor2() const { return m_Color2; }
	void SetColor1(uint32_t color) { m_Color1 = color; }
	void SetColor2(uint32_t color) { m_Color2 = color; }
	void SetColors(uint32_t first, uint32_t second)
	{
		m_Color1 = first;
		m_Color2 = second;
	}
	CProvinceTemplate* GetTemplate() const { return m_pTemplate; }
	CProvince* GetProvince() const { return m_pProvince; }
	// Null for a land province without pixels.
	CProvinceCollisionObject* GetMapObject() const { return m_pMapObject.get(); }

	// The per-frame update (far: the zoom is above the counter distance).
	void Update(bool far);

	// The event icons and the large base markers, in the order of the objects' table.
	enum EEventIcon
	{
		AIR_BATTLE_ICON,
		AIR_BOMBED_US_ICON,
		AIR_BOMBED_THEM_ICON,
		LARGE_AIR_BASE,
		LARGE_ANTI_AIR,
		NAVAL_CONVOY_RAIDED_ICON,
		NAVAL_CONVOY_SUNK_ICON,
		NAVAL_RAIDER_DEFENDED_ICON,
		NAVAL_RAIDER_ATTACKED_ICON,
		LARGE_NAVAL_BASE,
		EVENT_ICON_COUNT
	};
	// The name of the icon's object type ("air_battle_icon" ...).
	static const char* GetEventIconName(EEventIcon icon);

	// An event icon with a count of events: above 0 it is made (once; a second positive
	// count keeps the first object), shown and placed at its fixed offset over the
	// province; 0 or less removes it.
	void SetAirBattleIcon(int count, CMapMarkerHost& map) { SetEventIcon(AIR_BATTLE_ICON, count, map); }
	void SetAirBombedUsIcon(int count, CMapMarkerHost& map) { SetEventIcon(AIR_BOMBED_US_ICON, count, map); }
	void SetAirBombedThemIcon(int count, CMapMarkerHost& map) { SetEventIcon(AIR_BOMBED_THEM_ICON, count, map); }
	void SetConvoyRaidedIcon(int count, CMapMarkerHost& map) { SetEventIcon(NAVAL_CONVOY_RAIDED_ICON, count, map); }
	void SetConvoySunkIcon(int count, CMapMarkerHost& map) { SetEventIcon(NAVAL_CONVOY_SUNK_ICON, count, map); }
	void SetRaiderDefendedIcon(int count, CMapMarkerHost& map) { SetEventIcon(NAVAL_RAIDER_DEFENDED_ICON, count, map); }
	void SetRaiderAttackedIcon(int count, CMapMarkerHost& map) { SetEventIcon(NAVAL_RAIDER_ATTACKED_ICON, count, map); }
	// A large base marker with the base's level: 0 or less removes it; above 0 it is made
	// when absent, at the template's position of that building, and scaled to
	// 1 + 0.2 x (level - 1).
	void SetAirBaseMarker(int level, CMapMarkerHost& map) { SetBaseMarker(LARGE_AIR_BASE, level, map); }
	void SetAntiAirMarker(int level, CMapMarkerHost& map) { SetBaseMarker(LARGE_ANTI_AIR, level, map); }
	void SetNavalBaseMarker(int level, CMapMarkerHost& map) { SetBaseMarker(LARGE_NAVAL_BASE, level, map); }
	// The icon's object, null while it is not shown.
	CGraphicalObject* GetEventIcon(EEventIcon icon) const { return m_EventIcons[icon]; }

	// The states of the base markers follow the building markers of the province markers,
	// which this map does not make yet: they do nothing until then.
	void UpdateAirBaseState(CMapMarkerHost& map) { (void)map; }
	void UpdateNavalBaseState(CMapMarkerHost& map) { (void)map; }

private:
	uint32_t m_Color1 = 0;
	uint32_t m_Color2 = 0;
	CProvinceTemplate* m_pTemplate;
	CProvince* m_pProvince;
	void SetEventIcon(EEventIcon icon, int count, CMapMarkerHost& map);
	void SetBaseMarker(EEventIcon icon, int level, CMapMarkerHost& map);
	// Made in G15 from the icon's type and attached over the province; null when the type
	// is missing or the record has no map object.
	CGraphicalObject* MakeEventIcon(EEventIcon icon, float x, float y, float z, CMapMarkerHost& map);
	void RemoveEventIcon(EEventIcon icon, CMapMarkerHost& map);

	std::unique_ptr<CProvinceCollisionObject> m_pMapObject;
	CGraphicalObject* m_EventIcons[EVENT_ICON_COUNT] = {};
};
