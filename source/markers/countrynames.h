#pragma once
// CCountryNames: every country's name written across its land on the 3D map, in large
// letters bent along the shape of the country's connected land around its capital.
//
// A name is laid out once (a walk over the country's provinces from the capital, a pixel
// sample of their boxes, a least-squares line through the samples, the letters spread
// and sized to fill it, then bent along a Catmull-Rom spline through the middle of the
// land under each letter) and again only when the country's land changes hands
// (MarkCountryNameDirty). Drawing is one draw call per name from prebuilt vertices.
//
// Usage (the graphical map owns one):
//     CCountryNames names(graphics, map, provinceManager);
//     every frame, from the terrain drawing: names.DrawCountryNames(cameraX, cameraZ);
//     a province changed controller: names.NoteProvinceController(id);

#include "graphics/mathtypes.h"

#include <string>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CBitmapFont;
class CCurrentGameState;
class CKyvGraphics;
class CMap;
class CPrimitivesContainer;
class CProvinceManager;
class CString;

// A point of the province bitmap (column x, row y).
struct SNamePoint
{
	int x = 0;
	int y = 0;
	bool operator==(const SNamePoint& other) const { return x == other.x && y == other.y; }
};

// One letter vertex: map-plane position relative to the name's origin, and the font
// page's texture coordinates (20 bytes).
struct SCountryNameVertex
{
	float x, y, z, u, v;
};
static_assert(sizeof(SCountryNameVertex) == 20, "the letters' vertex is position and one texture coordinate");

struct SCountryNameEntry
{
	SCountryNameEntry();
	~SCountryNameEntry();
	SCountryNameEntry(SCountryNameEntry&&) noexcept;
	SCountryNameEntry& operator=(SCountryNameEntry&&) noexcept;

	std::unique_ptr<CPrimitivesContainer> mesh; // the letters, 6 vertices each; null: no name
	CBitmapFont* font = nullptr;                // not owned
	float x = 0.0f;                             // the text origin (map pixels)
	float z = 0.0f;
	bool dirty = true;
	int icon = 0; // the faction icon the font was chosen by
	// The letters as laid out (relative to the origin), kept for the tests and the
	// draw log; the mesh holds the same bytes.
	std::vector<SCountryNameVertex> vertices;
};

class CCountryNames
{
public:
	// Layout constants (map pixels or font pixels).
	static constexpr int SAMPLE_STEP = 2;
	static constexpr float LENGTH_FACTOR = 10.0f;
	static constexpr float THICKNESS_FACTOR = 40.0f;
	static constexpr float LARGEST_SIZE = 25.0f;
	static constexpr float SMALLEST_SIZE = 2.5f;
	static constexpr int PIXELS_PER_LETTER = 6;
	static constexpr float SPREAD_TARGET = 11.0f;
	static constexpr float SIZE_TO_MAP = 0.04f;
	static constexpr float STRAIGHT_LIMIT = 0.1f;
	static constexpr float TANGENT_STEP = 0.01f;
	static constexpr float DRAWING_HEIGHT = 0.1f;
	// The font's 3D text draws at most this many characters.
	static constexpr int LONGEST_TEXT = 99;

	CCountryNames(CKyvGraphics* graphics, CMap* map, const CProvinceManager& fonts);
	~CCountryNames();
	CCountryNames(const CCountryNames&) = delete;
	CCountryNames& operator=(const CCountryNames&) = delete;

	// Lays out every dirty name, then draws the names with the camera's map position
	// (the copy of a name nearest the camera across the wrap seam).
	void DrawCountryNames(float offsetX, float offsetZ);
	// Builds or removes the name of the country with that tag index.
	void LayOutCountryName(int tagIndex);
	// The name is laid out again before it is next drawn (nothing before the first layout).
	void MarkCountryNameDirty(int tagIndex);
	// A province may have changed controller: marks the names of the controller seen last
	// time and of the current one; -1 marks every name.
	void NoteProvinceController(int provinceId);

	// The entries, sized to the game state's countries (empty before the first use).
	const std::vector<SCountryNameEntry>& GetEntries() const { return m_Entries; }
	// Sizes the entries when empty (every entry null and dirty).
	void EnsureEntries();

	// The integer points of the line between the two points, both ends included, along
	// the longer axis in increasing order (appended).
	static void RasterizeLine(int x1, int y1, int x2, int y2, std::vector<SNamePoint>& points);
	// Cuts the points down to the part that lies in the country: the points outside it at
	// both ends go, then only the longest run of acceptable points stays (the country's
	// own, water when allowed, land without a controller). area is indexed by province id.
	static void TrimLineToCountry(const CMap& map, std::vector<SNamePoint>& points, int tagIndex,
	                              const std::vector<uint8_t>& area, bool allowWater);
	// Whether a name of that many characters at that size may stand on a line that long:
	// 6 pixels a character, and a size no smaller than the smallest.
	static bool NameFitsLine(int characters, float length, float size)
	{
		return static_cast<float>(characters * PIXELS_PER_LETTER) <= length && size >= SMALLEST_SIZE;
	}
	// The text after `blanks` passes of spreading: that many blanks between every two
	// adjacent characters (into the caller's string).
	static void SpreadText(const std::string& name, int blanks, std::string& spread);
	// Spreads the name (width: its measured width) one blank more at a time while its
	// width at that size over the line's length stays below the spreading target, the text
	// stays within the longest the font draws, and the measured width still grows (blanks
	// of no width end it); answers the text and leaves its width in width.
	static std::string SpreadToFill(const std::string& name, float size, float length, float& width,
	                                const std::function<float(const std::string&)>& measure);

private:
	// The walk over the country's land from its capital; false without a capital.
	bool CollectArea(int tagIndex, int capital);
	void SampleProvince(int provinceId);
	// The middle of the country's land across the name line at the point.
	bool MiddleAcross(int tagIndex, const CVector3& at, const CVector3& normal, CVector3& middle);
	void BendNameAlongCurve(SCountryNameEntry& entry, int tagIndex, const CString& name, const CVector3& normal);
	void UploadMesh(SCountryNameEntry& entry);

	CKyvGraphics* m_pGraphics;
	CMap* m_pMap;
	const CProvinceManager& m_Fonts;
	const CCurrentGameState* m_pState = nullptr;
	std::vector<SCountryNameEntry> m_Entries;
	// The controller index of every province as last seen (NoteProvinceController).
	std::vector<int32_t> m_SeenControllers;

	// Layout scratch, kept between layouts.
	std::vector<uint8_t> m_Area;
	std::vector<int> m_Queue;
	std::vector<SNamePoint> m_Line;
	int64_t m_Count = 0, m_SumX = 0, m_SumY = 0, m_SumXY = 0, m_SumXX = 0, m_SumYY = 0;
	int m_MinX = 0, m_MaxX = 0, m_MinY = 0, m_MaxY = 0;
};
