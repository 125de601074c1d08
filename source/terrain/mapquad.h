#pragma once
// The records of the terrain renderer: the terrain quad (50 x 50 map pixels, the unit of
// visibility, meshes, caches, offset textures, labels and trees), the province label and
// its slot, the tree buffer, and the pixel record from which a quad's meshes and offset
// texture are built.

#include "core/string.h"
#include "graphics/mathtypes.h"
#include "graphics/primitivescontainer.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

class CProvinceGraphics;
class CTexture;

// One province name lying on the map, one per province entry of a quad.
struct SProvinceLabel
{
	// A dynamic buffer of 300 vertices of 20 bytes (x, y, z, u, v as floats).
	std::unique_ptr<CPrimitivesContainer> geometry = std::make_unique<CPrimitivesContainer>(false, 0);
	CString text;
	uint32_t provinceId = 0;
	uint8_t shown = 0;
	uint8_t sea = 0;
	// The slot held in the manager's table, -1 for none.
	int32_t slot = -1;
	// Relative to the quad's centre: x and z from the text position, y the height.
	float position[3] = {};
	float rotation = 0.0f;
	float scale = 1.0f;
};

// One of the 1000 label slots: which label holds it and how far its fade has come.
struct SLabelSlot
{
	uint8_t used = 0;
	int32_t alpha = 0;
	float startTime = 0.0f;
	SProvinceLabel* label = nullptr;
};

// One of the 16 tree buffers: the quad whose trees it holds (-1 free), and per tree type
// the first vertex and the vertex count of that type's trees.
struct STreeBuffer
{
	int32_t quad = -1;
	std::vector<int32_t> firstVertices;
	std::vector<int32_t> vertexCounts;
};

// The pixels of one province entry of a quad while its mesh or offset texture is built.
// A pixel cut along a diagonal has two entries, one per half.
struct SProvincePixelRecord
{
	std::vector<std::pair<int, int>> pixels;         // absolute map pixel per entry
	std::vector<std::pair<float, float>> positions;  // offset from the pixel origin per entry
	std::vector<int32_t> firstPerPixel;              // one 0 per pixel
	float originOffset[2] = {};                      // pixel origin minus the quad centre
	int32_t provinceId = 0;
	std::vector<int32_t> shapes;                     // 0 full, 1 to 4 the four halves
	std::vector<int32_t> secondPerPixel;             // one 0 per pixel
	std::vector<std::pair<int, int>> sourceOffsets;  // (0, 0), or (-1, 0) / (1, 0) for a second half
};

struct SMapQuad
{
	// The provinces whose home quad this is, and per entry its index container and the
	// first of its land indices (one more entry holds the total).
	std::vector<CProvinceGraphics*> provinces;
	std::vector<std::unique_ptr<CPrimitivesContainer>> provinceIndices;
	std::vector<int32_t> provinceIndexStarts;
	std::deque<std::unique_ptr<SProvinceLabel>> labels;
	uint8_t visible = 0;
	// Translation to the quad's centre; the translation relative to the camera (after the
	// wrap), its inverse, and that times the view and the projection.
	CMatrix4x4 world;
	CMatrix4x4 cameraRelative;
	CMatrix4x4 inverseCameraRelative;
	CMatrix4x4 worldViewProjection;
	// The geometry, in the managed pool: the land mesh (its vertices and its indices), the
	// province border strips, and the coast strip (its vertices and indices).
	CPrimitivesContainer landIndices;
	CPrimitivesContainer landVertices;
	CPrimitivesContainer borderStrip;
	CPrimitivesContainer coastVertices;
	CPrimitivesContainer coastIndices;
	// Trees: the provinces with trees in order of discovery, and per tree type, per such
	// province, the positions (x, y, z relative to the centre) and the atlas rows.
	std::vector<int32_t> treeProvinces;
	std::vector<std::vector<std::vector<float>>> treePositions;
	std::vector<std::vector<std::vector<int32_t>>> treeRows;
	int32_t treeCount = 0;
	// The home quads of provinces that reach into this quad.
	std::vector<int32_t> drawnWith;
	// Terrain offset texture (default pool), with its map rectangle.
	CTexture* offsetTexture = nullptr;
	int32_t box[4] = {};          // x, y, w, h: the union of the land provinces' boxes
	int32_t textureOrigin[2] = {}; // box x - 2, y - 2
	int32_t textureSize[2] = {};   // box w + 4, h + 4
};
