#pragma once
// CFrontManager: the front lines of the selected units' plans on the 3D map. For each
// selected unit whose plan has an operations area, bands 6 map units wide follow the
// border between the area and the adjoining land of countries the unit's country has no
// ties with. The chain computation below finds where: it walks the area's provinces and
// their neighbours, collects chains of (area province, front neighbour) pairs, joins
// chains whose ends meet, and turns each chain into the midpoints between the area
// provinces and their front neighbours. The manager smooths and subdivides each point
// list and builds one strip per chain; the in-game screen builds the strips of the
// selected units, prunes those of units no longer selected and draws them after the map.

#include "units/unitreference.h"

#include <cstdint>
#include <memory>
#include <vector>

class CCameraView;
class CEffect;
class CKyvGraphics;
class CPrimitivesContainer;
class CUnit;
class CUnknown;

// A point of a front line, in map coordinates (province map pixels).
struct SFrontPoint
{
	float x = 0.0f;
	float y = 0.0f;
	friend bool operator==(const SFrontPoint& a, const SFrontPoint& b) { return a.x == b.x && a.y == b.y; }
};

// What the chain computation reads of the world: the provinces' adjacency entries in
// their stored order, their centres and whether a province is a front neighbour of the
// unit's country (land, controlled by another country, which is neither fighting a war
// together with it, nor allied, nor its overlord or vassal).
class IFrontMap
{
public:
	virtual ~IFrontMap() = default;
	virtual int GetAdjacencyCount(int province) const = 0;
	virtual int GetAdjacentProvince(int province, int entry) const = 0;
	virtual bool IsAdjacentTo(int province, int other) const = 0;
	virtual bool IsFrontNeighbour(int province) const = 0;
	virtual SFrontPoint GetCentre(int province) const = 0;
};

// One chain of the front. starts holds one entry per province plus a final end mark;
// the neighbours of province g are those at indices starts[g] - 1 up to, not including,
// starts[g + 1] (from 0 for g = 0): consecutive provinces share one neighbour.
struct SFrontChain
{
	std::vector<int32_t> provinces;
	std::vector<int32_t> starts;
	std::vector<int32_t> neighbours;

	void Reverse();
	// Takes the other chain's provinces, starts and neighbours after its own.
	void Append(const SFrontChain& other);
	friend bool operator==(const SFrontChain&, const SFrontChain&) = default;
};

// The chains of an operations area (province ids in list order) on the map; empty when
// no area province borders a front neighbour. A trailing chain without provinces is
// dropped.
std::vector<SFrontChain> ComputeFrontChains(const std::vector<int>& area, const IFrontMap& map);
// The chains of the unit's plan: none without a plan, with an empty area, or without a
// country.
std::vector<SFrontChain> ComputeFrontChains(const CUnit& unit);
// One joining pass: true when at least one chain was absorbed and removed. Repeated by
// the caller until it answers false.
bool MergeFrontChains(std::vector<SFrontChain>& chains, const IFrontMap& map);
// The midpoints between each province of the chain and its neighbours, in order.
std::vector<SFrontPoint> GetFrontChainPoints(const SFrontChain& chain, const IFrontMap& map);
// Computes, joins and takes the point lists of every chain.
std::vector<std::vector<SFrontPoint>> ComputeFrontLines(const std::vector<int>& area, const IFrontMap& map);

// Two smoothing iterations (weights 1.0 and 0.5) that move every point but the first two
// and the last two; lines of fewer than 5 points are unchanged.
void SmoothFrontLine(std::vector<SFrontPoint>& points);
// Corner cutting once: n points become 2n - 2 (two points stay two).
void SubdivideFrontLine(std::vector<SFrontPoint>& points);
// Consecutive equal points go: a zero-length segment has no normal.
void DropRepeatedFrontPoints(std::vector<SFrontPoint>& points);

// The vertex of a strip: the map position, u the distance along the line from its first
// point, v 0 on the left-hand edge and 1 on the right-hand one.
struct SFrontVertex
{
	float x, y;
	float u, v;
};
static_assert(sizeof(SFrontVertex) == 16);

class CFrontManager
{
public:
	// The strip's half width in map units.
	static constexpr float HALF_WIDTH = 3.0f;
	static constexpr const char* EFFECT_NAME = "Front";
	static constexpr const char* EFFECT_FILE = "/FX/front.fx";
	static constexpr const char* TEXTURE_FILE = "/mapitems/front_arrow.tga";

	// Empty lists, no graphics object.
	CFrontManager();
	CFrontManager(const CFrontManager&) = delete;
	CFrontManager& operator=(const CFrontManager&) = delete;
	// Destroys every strip and releases the declaration; the effect and the texture stay
	// with their handlers.
	~CFrontManager();

	// Keeps the graphics object, creates the declaration (a failure is fatal), loads the
	// "Front" effect and the arrow texture. Runs once after construction and again on a
	// reload.
	void Init(CKyvGraphics* graphics);
	// The unit's strips are built again from its current plan.
	void BuildForUnit(CUnit* unit);
	// Every strip of the unit goes; the last entry moves into a freed slot.
	void RemoveUnit(const CUnit* unit);
	// The strips of units no longer selected, without an AI agent at or above them, or
	// no longer existing go.
	void Prune();
	// Draws every strip with the "Front" technique (nothing without a current camera view).
	// The position is the map view's (the camera's map x and y).
	void Draw(CCameraView& view, float positionX, float positionY);

	// The strip vertices and indices of a point list (at least two points, none repeated).
	static void BuildStripGeometry(const std::vector<SFrontPoint>& points, std::vector<SFrontVertex>& vertices,
	                               std::vector<uint16_t>& indices);

	// Whether the unit has strips.
	bool HasUnit(const CUnit* unit) const;
	CKyvGraphics* GetGraphics() const { return m_pGraphics; }
	int GetUnitCount() const { return static_cast<int>(m_Units.size()); }
	int GetStripCount() const { return static_cast<int>(m_Strips.size()); }
	const CPrimitivesContainer& GetStrip(int index) const { return *m_Strips[static_cast<size_t>(index)]; }
	const CUnitReference& GetStripUnit(int index) const { return m_Units[static_cast<size_t>(index)]; }
	int GetDrawCount() const { return m_DrawCount; }

	// A failing declaration (tests); the fatal handler replaces the message box and the
	// end of the process.
	using TFatalHandler = void (*)(const char* text);
	static void SetFatalHandler(TFatalHandler handler);
	static void SetDeclarationFails(bool fails);

private:
	void BuildStrip(CPrimitivesContainer& container, const std::vector<SFrontPoint>& points);
	void RemoveAt(size_t index);

	// The unit of each strip by id: a unit that went leaves no dangling pointer.
	std::vector<CUnitReference> m_Units;
	std::vector<std::unique_ptr<CPrimitivesContainer>> m_Strips;
	CUnknown* m_pDeclaration = nullptr;
	CEffect* m_pEffect = nullptr;
	uintptr_t m_ViewProjectionHandle = 0;
	uintptr_t m_CameraPositionHandle = 0;
	uintptr_t m_TechniqueHandle = 0;
	uintptr_t m_ArrowTextureHandle = 0;
	CKyvGraphics* m_pGraphics = nullptr;
	int m_ArrowTexture = -1;
	int m_DrawCount = 0;
	// Build scratch, kept between builds.
	std::vector<SFrontVertex> m_Vertices;
	std::vector<uint16_t> m_Indices;
};
