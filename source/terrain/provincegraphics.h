#pragma once
// CProvinceGraphics: the map's record of one province, one per province id, owned by the
// province manager (entry 0 is null). It holds the two map-mode colours that the colour
// rules write and the views textures read (packed ARGB: alpha in bits 24-31, red 16-23,
// green 8-15, blue 0-7), the province's static map data and game state, and its map
// object (owned), under which the province's markers hang.
//
// The markers are objects made by type name into the graphical map's groups (which own
// them), so that their look lives in the ".gfx" files: the capital, the buildings shown
// on the map, the supply depot and the objective icons in G14; the event icons of the air
// and naval map modes and the large base markers in G15; the weather billboard in G16;
// the resource markers in G17; the rising map texts in G18. A marker whose type no file
// defines is simply not made.
//
// The per-frame update advances the map texts and the weather; once every 15 frames
// (the records' phases are spread over the 15 frames by construction order), and on the
// frame the province comes back into view, it checks the capital, the buildings, the depot and
// the base states of an owned and controlled province in view against the game (markers
// out of view are not drawn, and are checked when they come into view). A province
// without owner or controller shows none of its capital, depot, objective, air icon or
// building markers.
//
// The markers only read the game: the one thing they take from it is the province's
// weather-changed flag, which nothing else reads.

#include "country/countrytag.h"
#include "core/string.h"

#include <cstdint>
#include <memory>
#include <vector>

class CAnimatedMapText;
class CCameraView;
class CCounterObject;
class CCounterStack;
struct CMatrix4x4;
struct CVector3;
class CMapMarkerHost;
class CGraphicalObject;
class CProvince;
class CProvinceCollisionObject;
class CProvinceTemplate;
class CTextBlock;
class CProvinceGraphics;

// The province manager's walk of its records over the frames: the frames walked, and the
// records that asked to be walked on the next frame wherever they lie (a text shown).
struct SProvinceRecordWalk
{
	uint64_t frame = 0;
	std::vector<CProvinceGraphics*> busy;
};

class CProvinceGraphics
{
public:
	// The groups of the graphical map the markers stand in.
	static constexpr int MARKER_GROUP = 14;
	static constexpr int EVENT_ICON_GROUP = 15;
	static constexpr int WEATHER_GROUP = 16;
	static constexpr int RESOURCE_GROUP = 17;
	static constexpr int TEXT_GROUP = 18;
	// The group of the province's counter stack, drawn near the ground while the counters
	// are always shown.
	static constexpr int COUNTER_STACK_GROUP = 3;
	// The update checks the province against the game once in this many frames.
	static constexpr int CHECK_CYCLE = 15;
	// The goods categories that can have a resource marker (3 to 6 of them do).
	static constexpr int RESOURCE_SLOTS = 7;

	// Takes the map object over. The record's phase is the number of records alive
	// before it, modulo 15.
	CProvinceGraphics(CProvinceTemplate* provinceTemplate, CProvince* province, CProvinceCollisionObject* mapObject);
	~CProvinceGraphics();
	CProvinceGraphics(const CProvinceGraphics&) = delete;
	CProvinceGraphics& operator=(const CProvinceGraphics&) = delete;

	// The records alive.
	static int GetLiveCount();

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

	// The per-frame update (far: the zoom is above the counter distance): the map texts
	// move on, the weather follows the province (on 14 frames of 15, while the map shows
	// weather), and on the 15th, or when the map object comes into view, the capital,
	// building, depot and base markers of a province in view are checked for the map's
	// viewer.
	void Update(CMapMarkerHost& map, bool far);
	int GetPhase() const
	{
		const uint64_t skipped = m_pWalk != nullptr ? m_pWalk->frame - m_WalkedAt : 0;
		return skipped > 0 ? static_cast<int>((static_cast<uint64_t>(m_Phase) + skipped) % CHECK_CYCLE) : m_Phase;
	}
	// The manager's frame walk that this record joins (null: none): from then on the
	// record may be left out of a frame in which its update would only move its phase on
	// (out of view, no texts, no weather object; see TakesEveryFrame), and catches up on
	// the frames it missed at its next update.
	void JoinWalk(SProvinceRecordWalk* walk)
	{
		m_pWalk = walk;
		m_WalkedAt = walk != nullptr ? walk->frame : 0;
	}
	// Whether the record's update has work on every frame wherever its province lies:
	// rising texts move on, a weather object takes the clock.
	bool TakesEveryFrame() const { return !m_QueuedTexts.empty() || !m_ActiveTexts.empty() || m_pWeatherObject; }

	// The markers must be made again at the next check (a position moved): the capital
	// and building markers are rebuilt then.
	void SetDirty() { m_Dirty = true; }
	bool IsDirty() const { return m_Dirty; }

	// The capital marker (shown while the province is its owner's acting capital) and one
	// marker "building_" + type name per building on the map (a level above 0, the type
	// "onmap", known to the player or "visibility"); slot 0 never has one.
	void UpdateCapitalAndBuildings(CMapMarkerHost& map, const CCountryTag& player);
	// The "supply_depot" marker while the province is its own supply depot, the player's
	// intel of it is at least 6 and the map shows depots.
	void UpdateSupplyDepot(CMapMarkerHost& map, const CCountryTag& player);
	// The naval (air) base's building marker and large marker take state 1 while ships
	// lie in the port (an air unit is at its base) and the player's intel of the province
	// is above 1, else 0.
	void UpdateNavalBaseState(CMapMarkerHost& map);
	void UpdateAirBaseState(CMapMarkerHost& map);
	// The weather billboard of the province's weather ("_simple" while the counters are
	// always shown), while the map shows weather.
	void UpdateWeather(CMapMarkerHost& map);
	// The resource markers from the province's amounts per goods category (the first 7):
	// "resource_" + the category's key for oil, metal, energy and rare materials of at
	// least 1.
	void UpdateResourceMarkers(const std::vector<int>& amounts, CMapMarkerHost& map);
	// The weather billboard's type reloads its effect and textures.
	void ReloadGraphics();
	// Made hidden on first use ("icon_objective_strip"; "allied_objective" at (-2, 0, -2)):
	// the caller shows and places them. Null when the type is missing.
	CGraphicalObject* GetObjectiveStrip(CMapMarkerHost& map);
	CGraphicalObject* GetAlliedObjective(CMapMarkerHost& map);
	// A rising text of the named "animatedmaptext" type over the province: queued texts
	// play one after the other, the others at once. Null when the type is missing.
	CAnimatedMapText* ShowMapText(CMapMarkerHost& map, const CString& typeName, const CTextBlock& textBlock,
	                              bool queued);

	// One unit of a province's counter stack as the stacking reads it, and what it gives
	// the unit's counter: its place from the bottom (0) and whether it shows.
	struct SStackedCounter
	{
		bool atBase = false;          // an air unit at its base, a ship in port
		bool moving = false;
		bool carried = false;         // an army aboard a fleet or carried by air
		bool playersCombat = false;   // in a combat the viewer's country fights in
		int position = 0;
		bool shown = false;
		// Whether the unit's close counter lies in the province's counter stack: every
		// unit the viewer may see there that is not at its base, save an army carried
		// under another unit (its carrier stands for it), shown or covered by the others.
		bool stacked = false;
	};
	// Stacks the counters of a province's stacked units, the unit at the top index first:
	// the k-th unit visited (wrapping past the end) takes place count - k. Visited from
	// the top, the first unit not at its base shows (an army aboard a fleet or plane only
	// when it is the top one), and while units move the next one shows as well, so a
	// moving stack fans out; any other moving unit shows too. Below intel level 2 only
	// units in the viewer's own combats show. The units shown, and those they cover, lie
	// in the counter stack. Nothing changes unless 0 <= top < count. Allocates nothing.
	static void StackCounters(SStackedCounter* units, int count, int top, int intelLevel);

	// The counter of a province's stack under a screen point (x, y in pixels, the camera's
	// view matrix and ray direction): the shown counter whose hit test scores highest
	// (lower counters of a stack answer nearer), the units visited from the top one as
	// the stacking visits them. Near the ground (nearBand: the zoom below the counter
	// distance) only the top unit answers, unless it lies at its base or is carried. The answer is the
	// unit's index, -1 when no counter is hit. counters[i] belongs to units[i] and may be
	// null.
	static int PickCounter(CCounterObject* const* counters, const SStackedCounter* units, int count, int top, float x,
	                       float y, const CMatrix4x4& view, const CVector3& direction, bool nearBand = false);
	// The same through the hit tests in the given camera view (the map's, which the
	// graphics need not know), with the winner's score in score when asked.
	static int PickCounter(CCounterObject* const* counters, const SStackedCounter* units, int count, int top, float x,
	                       float y, const CCameraView& view, float* score = nullptr, bool nearBand = false);

	// The province's stack of close counters ("unit_counter_close", the units' counters
	// near the ground while the counters are always shown): made in G3 on first use at the
	// province's unit point, attached and raised onto the province; null without a map
	// object. The stack does not own the counters (their units' figures do); it lays out
	// up to six, the top one with its texts, so that the depth shows how many stand there.
	CCounterStack* GetCounterStack(CMapMarkerHost& map);
	// The stack when it was made, else null.
	CCounterStack* FindCounterStack() const { return m_pCounterStack; }

	// The markers, null where there is none.
	CGraphicalObject* GetCapitalMarker() const { return m_pCapitalMarker; }
	CGraphicalObject* GetBuildingMarker(int slot) const
	{
		return slot >= 0 && slot < static_cast<int>(m_BuildingMarkers.size()) ? m_BuildingMarkers[static_cast<size_t>(slot)]
		                                                                       : nullptr;
	}
	// The building slot whose marker the object is, -1 for none.
	int FindBuildingMarkerSlot(const CGraphicalObject* object) const
	{
		if (!object)
			return -1;
		for (size_t slot = 0; slot < m_BuildingMarkers.size(); ++slot)
			if (m_BuildingMarkers[slot] == object)
				return static_cast<int>(slot);
		return -1;
	}
	CGraphicalObject* GetResourceMarker(int category) const
	{
		return category >= 0 && category < static_cast<int>(m_ResourceMarkers.size())
		           ? m_ResourceMarkers[static_cast<size_t>(category)]
		           : nullptr;
	}
	CGraphicalObject* GetSupplyDepotMarker() const { return m_pSupplyDepotMarker; }
	CGraphicalObject* GetWeatherObject() const { return m_pWeatherObject; }
	bool IsSimpleWeather() const { return m_SimpleWeather; }
	CGraphicalObject* GetObjectiveStripMarker() const { return m_pObjectiveStrip; }
	CGraphicalObject* GetAlliedObjectiveMarker() const { return m_pAlliedObjective; }
	const std::vector<CAnimatedMapText*>& GetActiveTexts() const { return m_ActiveTexts; }
	const std::vector<CAnimatedMapText*>& GetQueuedTexts() const { return m_QueuedTexts; }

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
	// The battles' markers are made and removed as this record's are.
	// A new marker of the named type in the group, at the offset from the province's map
	// object, attached and raised onto the province, shown unless asked otherwise. Null
	// when the type is missing or the record has no map object.
	CGraphicalObject* MakeMarker(const CString& typeName, int group, float x, float y, float z, CMapMarkerHost& map,
	                             bool show = true);
	// Hides the marker, takes it out of its group and deletes it; the pointer becomes null.
	static void RemoveMarker(CGraphicalObject*& marker, int group, CMapMarkerHost& map);

private:
	void SetEventIcon(EEventIcon icon, int count, CMapMarkerHost& map);
	void SetBaseMarker(EEventIcon icon, int level, CMapMarkerHost& map);
	// The offset of a map point of the template from the province's map object, lowered
	// onto the map plane.
	void OffsetOf(float pointX, float pointY, float& x, float& z) const;
	// The markers that only an owned and controlled province shows.
	void RemoveOwnedMarkers(CMapMarkerHost& map);
	void AdvanceTexts(CMapMarkerHost& map);
	// The player's intel level of the province as the map shows it.
	int IntelOf(const CCountryTag& player) const;

	uint32_t m_Color1 = 0;
	uint32_t m_Color2 = 0;
	CProvinceTemplate* m_pTemplate;
	CProvince* m_pProvince;
	std::unique_ptr<CProvinceCollisionObject> m_pMapObject;
	std::vector<CAnimatedMapText*> m_ActiveTexts;
	std::vector<CAnimatedMapText*> m_QueuedTexts;
	CGraphicalObject* m_pCapitalMarker = nullptr;
	std::vector<CGraphicalObject*> m_BuildingMarkers;
	std::vector<CGraphicalObject*> m_ResourceMarkers;
	CGraphicalObject* m_EventIcons[EVENT_ICON_COUNT] = {};
	CGraphicalObject* m_pWeatherObject = nullptr;
	bool m_SimpleWeather = false;
	CGraphicalObject* m_pObjectiveStrip = nullptr;
	CGraphicalObject* m_pAlliedObjective = nullptr;
	CGraphicalObject* m_pSupplyDepotMarker = nullptr;
	CCounterStack* m_pCounterStack = nullptr;
	int m_Phase = 0;
	// The walk joined and its frame count at this record's last update.
	SProvinceRecordWalk* m_pWalk = nullptr;
	uint64_t m_WalkedAt = 0;
	bool m_Dirty = false;
	// The map object was in view at the last update; the record was checked once.
	bool m_WasInView = false;
	bool m_Checked = false;
	// Whether any marker of an owned province may stand: an unowned province's update
	// skips the removal when none does.
	bool m_HasOwnedMarkers = false;
};
