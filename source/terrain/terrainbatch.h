#pragma once
// CTerrainBatch: the visible quads' land meshes drawn in a few draws. It copies the land
// vertices of the quads in view into one vertex buffer, each vertex with its quad's slot
// in its draw (up to QUADS_PER_DRAW quads a draw), with their indices moved to the
// copies, and keeps the quads' offset textures side by side in one atlas texture. The
// copies are made again only when the set of quads in view or a quad's land or offset
// texture changes (the owner's generation); a quad keeps its atlas place while it stays
// in the atlas, so that a quad coming into view uploads only its own texels. Each frame
// the terrain pass sets, per draw, its quads' matrices, map places and offset texture
// rectangles (the terrain effect's TerrainQuad... arrays) and draws its index range.
//
//     if (!batch.Holds(visible, generation)) batch.Build(device, visible, quads, generation);
//     for (const CTerrainBatch::SRun& run : batch.GetRuns()) { set the run's values; batch.DrawRun(device, run); }

#include "graphics/mathtypes.h"
#include "graphics/primitivescontainer.h"

#include <cstdint>
#include <memory>
#include <vector>

class CDevice;
class CTexture;
struct SMapQuad;

class CTerrainBatch
{
public:
	// The quads one draw takes: the length of the effect's TerrainQuad... arrays.
	static constexpr int QUADS_PER_DRAW = 32;
	static constexpr int ATLAS_WIDTH = 2048;
	static constexpr int ATLAS_HEIGHT = 2048;
	// The size of a batch vertex: the land vertex (x, y, province texel low, high as
	// shorts) and its slot (a short, then a zero short).
	static constexpr int VERTEX_SIZE = 12;

	// One draw: its index range in the batch's indices and its quads, slots first to first
	// + count - 1 of GetSlots().
	struct SRun
	{
		int firstIndex = 0;
		int indexCount = 0;
		int firstSlot = 0;
		int slotCount = 0;
	};
	// A quad in a draw: its index among the map's quads and where its offset texture lies
	// in the atlas (x, y; its size is the quad's texture size). A quad without an offset
	// texture reads the atlas's blank texel at (0, 0) with a size of 1 x 1.
	struct SSlot
	{
		int quad = 0;
		int atlasX = 0;
		int atlasY = 0;
		bool blank = false;
	};

	CTerrainBatch();
	~CTerrainBatch();
	CTerrainBatch(const CTerrainBatch&) = delete;
	CTerrainBatch& operator=(const CTerrainBatch&) = delete;

	// Whether the batch holds these quads (in this order) as they were at this generation.
	bool Holds(const std::vector<int>& visible, uint32_t generation) const
	{
		return m_Built && generation == m_Generation && visible == m_Quads;
	}
	// Copies the land of the visible quads that have land into the batch. Returns false
	// when the buffers or the atlas cannot be made (the batch then draws nothing).
	bool Build(CDevice& device, const std::vector<int>& visible, const std::vector<std::unique_ptr<SMapQuad>>& quads,
	           uint32_t generation);
	// Gives the buffers and the atlas back (a device reset, the world's end).
	void Release();

	const std::vector<SRun>& GetRuns() const { return m_Runs; }
	const std::vector<SSlot>& GetSlots() const { return m_Slots; }
	CTexture* GetAtlas() const { return m_pAtlas; }
	void DrawRun(CDevice& device, const SRun& run);

private:
	// Places a w x h texture in the atlas: false when it is full.
	bool Place(int width, int height, int& x, int& y);
	bool EnsureAtlas(CDevice& device);
	void ClearAtlas();
	bool UploadOffsetTexture(const CTexture& texture, int x, int y);

	CPrimitivesContainer m_Vertices;
	CPrimitivesContainer m_Indices;
	int m_VertexCapacity = 0;
	int m_IndexCapacity = 0;
	std::vector<int> m_Quads;
	std::vector<SRun> m_Runs;
	std::vector<SSlot> m_Slots;
	uint32_t m_Generation = 0;
	bool m_Built = false;
	CTexture* m_pAtlas = nullptr;
	// The atlas's residents, by quad index: its place and the texture it holds (x -1: none).
	struct SAtlasPlace
	{
		int x = -1;
		int y = 0;
		const CTexture* texture = nullptr;
	};
	std::vector<SAtlasPlace> m_Places;
	// The shelf being filled: its top, its height and the next free column.
	int m_ShelfTop = 0;
	int m_ShelfHeight = 0;
	int m_ShelfX = 0;
};
