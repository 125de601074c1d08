#pragma once
// CProvinceTemplate: the static half of a province, everything that follows from the
// map files and stays fixed while a game runs: id, colour, land or sea, bounding box and
// centre, display positions, and the neighbours with the type, terrain cost and bearing
// of each border. The map makes one per province id and keeps them in an array indexed
// by id; path finding, owner areas and the AI read adjacencies only through this class.

#include "core/string.h"
#include "defs/mappoint.h"
#include "files/persistent.h"

#include <cstdint>
#include <memory>
#include <vector>

class CBuilding;
class CMapProvince;
class CTerrain;
class CUnit;
class CGraphicalMap;
class CUnitMarkers;

// Destroys a province's unit markers, which are presentation and stand above the map: the
// markers make and destroy them (markers/unitmarkers.cpp).
struct CUnitMarkersDeleter
{
	void operator()(CUnitMarkers* markers) const;
};

enum EAdjacencyType : int32_t
{
	ADJACENCY_NORMAL = 0,      // border found by the pixel scan
	ADJACENCY_SEA = 1,         // crossing over water by way of the through province
	ADJACENCY_RIVER = 2,       // border across a river
	ADJACENCY_IMPASSABLE = 3,  // never crossed by path finding
};

// One neighbour: five signed 32-bit ints, the record of the adjacency cache as well.
struct SAdjacency
{
	int32_t type = ADJACENCY_NORMAL;
	int32_t province = 0;
	int32_t through = 0;
	int32_t cost = 0;    // thousandths, like a terrain's movement cost
	int32_t angle = 0;   // bearing in thousandths of a full turn
};
static_assert(sizeof(SAdjacency) == 20, "the adjacency cache stores the record as it is");

// The adjacency type of a word of the adjacency file: "river", "sea", "impassable",
// anything else normal. Exact comparisons.
EAdjacencyType GetAdjacencyTypeFromWord(const CString& word);

struct SPixel
{
	int x = 0;
	int y = 0;
	bool operator==(const SPixel& other) const = default;
};

class CProvinceTemplate : public CPersistent
{
public:
	// Pixels beyond this many are not stored in a template's pixel list.
	static constexpr int MAX_PIXELS = 10001;

	// The land flag is taken from the map's sea flags when a map exists (land otherwise);
	// the name from the localised "PROV<id>" text.
	CProvinceTemplate(int id, int colour);
	~CProvinceTemplate() override;
	CProvinceTemplate(const CProvinceTemplate&) = delete;
	CProvinceTemplate& operator=(const CProvinceTemplate&) = delete;

	int GetId() const { return m_Id; }
	int GetColor() const { return m_Color; }
	CString GetName() const { return m_Name; }
	void SetName(const CString& name) { m_Name = name; }
	// Localised "PROV<id>", or "ANY_ALL" for id 0.
	void SetDefaultName();

	// A number that changes whenever the shape of the templates may have changed: a
	// template made or gone, a land or lake flag set, a neighbour added, an adjacency's
	// type or costs set. Whoever keeps what follows from the land, the lakes and the
	// neighbours (the failed convoy searches) can tell by it when that is out of date.
	// Adjacencies changed through the non-const GetAdjacency must call NoteShapeChanged.
	static uint64_t GetShapeSerial() { return s_ShapeSerial; }
	static void NoteShapeChanged() { ++s_ShapeSerial; }

	bool IsLand() const { return m_IsLand; }
	void SetLand(bool land)
	{
		m_IsLand = land;
		NoteShapeChanged();
	}
	// A sea province marked as lake, or one whose neighbours are all land.
	bool IsLake() const;
	void SetLake(bool lake)
	{
		m_IsLake = lake;
		NoteShapeChanged();
	}
	bool IsLakeFlagSet() const { return m_IsLake; }
	// A land province without land neighbours.
	bool IsIsland() const;

	// Adjacencies ------------------------------------------------------------------
	int GetAdjacencyCount() const { return static_cast<int>(m_Adjacencies.size()); }
	// No bounds check: callers loop below the count.
	SAdjacency& GetAdjacency(int index) { return m_Adjacencies[static_cast<size_t>(index)]; }
	const SAdjacency& GetAdjacency(int index) const { return m_Adjacencies[static_cast<size_t>(index)]; }
	const std::vector<SAdjacency>& GetAdjacencies() const { return m_Adjacencies; }
	bool IsAdjacentTo(int province) const { return FindAdjacency(province) >= 0; }
	// The index of the neighbour in the list, -1 when it is none. Inline: the units'
	// steps and the provinces' days ask it often.
	int FindAdjacency(int province) const
	{
		const int count = static_cast<int>(m_Adjacencies.size());
		for (int i = 0; i < count; ++i)
			if (m_Adjacencies[static_cast<size_t>(i)].province == province)
				return i;
		return -1;
	}
	// Appends unless the neighbour is listed already.
	void AddAdjacency(const SAdjacency& adjacency);
	void SetAdjacencyType(int index, int type, int through);
	// Fills cost, angle and river types of every entry by walking the map.
	void CalculateAdjacencyCosts();
	// Sets the coastal flag that fits this province's kind.
	void MarkCoastal();
	bool IsCoastal() const { return m_IsCoastal; }
	bool IsCoastalSea() const { return m_IsCoastalSea; }
	bool IsCrossingZone() const { return m_IsCrossingZone; }
	void SetCrossingZone(bool value) { m_IsCrossingZone = value; }

	// Naval data ---------------------------------------------------------------------
	int GetPortSeaZone() const { return m_PortSeaZone; }
	bool HasPortSeaZone() const { return m_PortSeaZone != 0; }
	void SetPortSeaZone(int id) { m_PortSeaZone = id; }
	int GetNavalIndex() const { return m_NavalIndex; }
	void SetNavalIndex(int index) { m_NavalIndex = index; }

	// Geometry -----------------------------------------------------------------------
	std::vector<SPixel>& GetPixels() { return m_Pixels; }
	const std::vector<SPixel>& GetPixels() const { return m_Pixels; }
	void ClearPixels();
	void ReservePixels(int count) { m_Pixels.reserve(static_cast<size_t>(count)); }
	// Grows the box to hold the pixel; the first pixel sets it to (x, y, 1, 1).
	void ExtendBoundingBox(int x, int y);
	void GetBoundingBox(int& x, int& y, int& width, int& height) const;
	void SetBoundingBox(int x, int y, int width, int height);
	// Centre, size class, pixel offsets and the default positions from the bounding box.
	void InitPositions();
	SPixel GetCenter() const { return m_Center; }
	SPixel GetReferencePosition() const { return m_ReferencePosition; }
	int GetSizeClass() const { return m_SizeClass; }
	SPixel GetUnitPosition() const { return m_UnitPosition; }
	void SetUnitPosition(int x, int y);
	bool IsInNorthernHalf() const { return m_InNorthernHalf; }
	const CMapPoint& GetTextPosition() const { return m_TextPosition; }
	void SetTextPosition(const CMapPoint& point) { m_TextPosition = point; }
	const CMapPoint& GetCityPosition() const { return m_CityPosition; }
	void SetCityPosition(const CMapPoint& point) { m_CityPosition = point; }
	float GetTextRotation() const { return m_TextRotation; }
	void SetTextRotation(float value) { m_TextRotation = value; }
	float GetTextScale() const { return m_TextScale; }
	void SetTextScale(float value) { m_TextScale = value; }

	// Building positions, one per building type (by the type's index).
	const CMapPoint& GetBuildingPosition(const CBuilding& building) const;
	void SetBuildingPosition(const CBuilding& building, const CMapPoint& point);
	float GetBuildingNudge(const CBuilding& building) const;
	void SetBuildingNudge(const CBuilding& building, float nudge);
	const CMapPoint& GetNavalBasePosition() const;
	const CMapPoint& GetAirBasePosition() const;

	// Terrain, climate and province ------------------------------------------------------
	CTerrain* GetTerrain() const { return m_pTerrain; }
	void SetTerrain(CTerrain* terrain) { m_pTerrain = terrain; }
	int GetBaseTemperature() const { return m_BaseTemperature; }   // raw thousandths
	void SetBaseTemperature(int raw) { m_BaseTemperature = raw; }
	CMapProvince* GetProvince() const { return m_pProvince; }
	void SetProvince(CMapProvince* province) { m_pProvince = province; }
	bool IsHighlighted() const { return m_Highlighted; }
	void SetHighlighted(bool value) { m_Highlighted = value; }

	// The positions block of the positions file (only what differs from the defaults).
	void WriteBlock(CWriter& writer) const override;

	// Unit markers (markers/unitmarkers.cpp): shields and counters of the units here.
	void AddUnitMarker(const CUnit& unit);
	void RemoveUnitMarker(const CUnit& unit);
	void UpdateUnitMarker(const CUnit& unit);
	// The map the shields are drawn on (null: none), the anchors computed for it.
	void ComputeDisplayAnchors(CGraphicalMap* map);
	void SetDisplayLevel(int level);
	// Every shield and counter given back, the map forgotten.
	void ReleaseDisplay();
	const CUnitMarkers& GetUnitMarkers() const { return *m_pUnitMarkers; }

private:
	inline static uint64_t s_ShapeSerial = 1;

	// A province's markers, none shown yet.
	static std::unique_ptr<CUnitMarkers, CUnitMarkersDeleter> MakeUnitMarkers();

	// Resizes the building vectors to the building database's count.
	void ResizeBuildingVectors();

	// What the provinces' hourly and daily updates read, together at the front: they run
	// over every province of the map.
	int m_BaseTemperature = 0;
	CTerrain* m_pTerrain = nullptr;
	CMapProvince* m_pProvince = nullptr;
	bool m_IsLake = false;
	bool m_IsCrossingZone = false;
	bool m_Highlighted = false;
	bool m_IsLand = true;
	bool m_InNorthernHalf = false;
	int m_SizeClass = 0;
	SPixel m_UnitPosition;
	std::vector<SAdjacency> m_Adjacencies;
	int m_Color = 0;
	SPixel m_Center;
	mutable CMapPoint m_TextPosition;
	mutable CMapPoint m_CityPosition;
	float m_TextRotation = 0.0f;
	float m_TextScale = 1.0f;
	SPixel m_ReferencePosition;
	std::vector<SPixel> m_Pixels;
	int m_Id = 0;
	int m_BoxX = 0;
	int m_BoxY = 0;
	int m_BoxWidth = 0;
	int m_BoxHeight = 0;
	bool m_IsCoastal = false;
	bool m_IsCoastalSea = false;
	int m_PortSeaZone = 0;
	int m_NavalIndex = -1;
	CString m_Name;
	mutable std::vector<CMapPoint> m_BuildingPositions;
	std::vector<float> m_BuildingNudges;
	std::unique_ptr<CUnitMarkers, CUnitMarkersDeleter> m_pUnitMarkers = MakeUnitMarkers();
};
