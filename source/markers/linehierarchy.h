#pragma once
// CLineHierarchy: the chain of command of the selected unit on the map, a flat textured
// line from every army below (and including) it to its parent whenever the two stand in
// different provinces. The width grows with the unit's echelon, the colour tells how far
// below the selected unit the line starts; lines of units out of their headquarters'
// range are red and still, the others scroll with the animation time. The in-game screen
// updates it every frame with the first selected army (or none): only a change of the
// root, a parent, the set or order of armies below it or any army's province rebuilds the
// lines. CLineHierarchyRenderer is the one global holder of the declaration, the
// "Hierarchy" effect and the line texture, set up once the graphics exist.

#include "core/id.h"
#include "graphics/primitivescontainer.h"

#include <cstdint>
#include <utility>
#include <vector>

class CCameraView;
class CDevice;
class CEffect;
class CKyvGraphics;
class CUnit;
class CUnknown;

// A corner of a line quad: the map position, (u across, v along, 1 animated / 0 still)
// and the ARGB colour.
struct SHierarchyVertex
{
	float x, y;
	float u, v, animated;
	uint32_t colour;
};
static_assert(sizeof(SHierarchyVertex) == 24);

class CLineHierarchyRenderer
{
public:
	static constexpr const char* EFFECT_NAME = "Hierarchy";
	static constexpr const char* EFFECT_FILE = "/FX/hierarchy.fx";
	static constexpr const char* TEXTURE_FILE = "/mapitems/hierarchy_line.tga";

	static CLineHierarchyRenderer& Get();

	// Creates the declaration (a failure is fatal), loads the effect and the texture; a
	// second call replaces them.
	void Init(CKyvGraphics* graphics);
	// The declaration goes before the device (the graphics' end).
	void Release();
	// The lines once at the map view's position and once a map width to the east; nothing
	// without lines or without a current camera view.
	void Draw(CCameraView& view, float positionX, float positionY, float mapWidth, CPrimitivesContainer& lines,
	          float time);

	CUnknown* GetDeclaration() const { return m_pDeclaration; }
	// The device of the graphics it was set up with (null before).
	CDevice* GetDevice() const;
	CKyvGraphics* GetGraphics() const { return m_pGraphics; }
	int GetDrawCount() const { return m_DrawCount; }

	// A failing declaration (tests); the handler replaces the message box and the exit.
	using TFatalHandler = void (*)(const char* text);
	static void SetFatalHandler(TFatalHandler handler);
	static void SetDeclarationFails(bool fails);

private:
	CUnknown* m_pDeclaration = nullptr;
	CEffect* m_pEffect = nullptr;
	uintptr_t m_ViewProjectionHandle = 0;
	uintptr_t m_CameraPositionHandle = 0;
	uintptr_t m_TechniqueHandle = 0;
	uintptr_t m_LineTextureHandle = 0;
	uintptr_t m_TimeHandle = 0;
	CKyvGraphics* m_pGraphics = nullptr;
	int m_LineTexture = 0;
	int m_DrawCount = 0;
};

class CLineHierarchy
{
public:
	// The time wraps back by this much once above it.
	static constexpr float TIME_WRAP = 100.0f;
	// A drawn frame advances the time by at least this much.
	static constexpr float MIN_STEP = 0.2f;

	// Line colours by the unit a line starts from.
	static constexpr uint32_t OUT_OF_RANGE_COLOUR = 0xff800000;
	static constexpr uint32_t ROOT_COLOUR = 0xff007800;
	static constexpr uint32_t CHILD_COLOUR = 0xff1432c8;
	static constexpr uint32_t GRANDCHILD_COLOUR = 0xff6464d2;
	static constexpr uint32_t DEEPER_COLOUR = 0xffc8c8c8;

	CLineHierarchy();
	CLineHierarchy(const CLineHierarchy&) = delete;
	CLineHierarchy& operator=(const CLineHierarchy&) = delete;
	~CLineHierarchy();

	// Enabled while a root is given and it has lines; rebuilt unless the hierarchy is
	// unchanged.
	void Update(CUnit* root);
	bool IsUnchanged(const CUnit* root) const;
	void Rebuild(CUnit* root);
	// Nothing while disabled; else the time advances by the elapsed seconds (at least
	// MIN_STEP), wraps by TIME_WRAP, and the renderer draws the lines.
	void Draw(CCameraView& view, float positionX, float positionY, float elapsedSeconds);

	// The colour of a line from a unit depth levels below the root.
	static uint32_t GetLineColour(int depth, bool outOfRange);
	// (echelon symbol index + 1) x 0.2.
	static float GetHalfWidth(const CUnit& unit);
	// Appends a quad from one "unit" position to the other, across the wrap seam when
	// that is shorter; nothing when both lie on one point.
	static void AddHierarchyLineQuad(std::vector<SHierarchyVertex>& vertices, std::vector<uint16_t>& indices,
	                                 float fromX, float fromY, float toX, float toY, float mapWidth,
	                                 float halfWidth, uint32_t colour, bool outOfRange);
	// Whether the unit draws a line: an army carried by neither a fleet nor an air unit.
	static bool IsLineUnit(const CUnit& unit);

	bool IsEnabled() const { return m_Enabled; }
	float GetTime() const { return m_Time; }
	int GetRebuildCount() const { return m_Rebuilds; }
	int GetLineCount() const { return static_cast<int>(m_Vertices.size() / 4); }
	const std::vector<SHierarchyVertex>& GetVertices() const { return m_Vertices; }
	const CPrimitivesContainer& GetLines() const { return m_Lines; }

private:
	struct SEntry
	{
		CID unit;
		int location = 0;
	};
	bool WalkUnchanged(const CUnit& unit, size_t& counter) const;
	void WalkSnapshot(const CUnit& unit);
	void WalkLines(const CUnit& unit, int depth, float mapWidth);

	// The armies of the hierarchy in visiting order, by id, with the province each stood
	// in at the last rebuild.
	std::vector<SEntry> m_Snapshot;
	CID m_RootParent;
	bool m_Enabled = false;
	float m_Time = 0.0f;
	CPrimitivesContainer m_Lines;
	int m_Rebuilds = 0;
	// Kept between rebuilds.
	std::vector<SHierarchyVertex> m_Vertices;
	std::vector<uint16_t> m_Indices;
};
