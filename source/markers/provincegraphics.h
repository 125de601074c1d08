#pragma once
// CProvinceGraphics: the map's record of one province, one per province id, owned by the
// province manager (entry 0 is null). It holds the two map-mode colours that the colour
// rules write and the views textures read (packed ARGB: alpha in bits 24-31, red 16-23,
// green 8-15, blue 0-7), the province's static map data and game state, and its map
// object (owned), under which the province's markers hang.
//
// The markers themselves (capital, buildings, depots, event icons, weather, texts) come
// with the province markers; until then the per-frame update has nothing to do and the
// event icons keep only the numbers the map modes give them.

#include <cstdint>
#include <memory>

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

	// The event icons' numbers (a count of events, or a base level): above 0 shows the
	// icon, 0 or less takes it away.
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
	void SetEventIcon(EEventIcon icon, int value) { m_EventIcons[icon] = value; }
	int GetEventIcon(EEventIcon icon) const { return m_EventIcons[icon]; }

private:
	uint32_t m_Color1 = 0;
	uint32_t m_Color2 = 0;
	CProvinceTemplate* m_pTemplate;
	CProvince* m_pProvince;
	std::unique_ptr<CProvinceCollisionObject> m_pMapObject;
	int m_EventIcons[EVENT_ICON_COUNT] = {};
};
