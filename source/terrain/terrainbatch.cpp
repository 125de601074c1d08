/*
 * Merges the land geometry of the map quads in view into one vertex and one index buffer, and
 * packs their offset textures into one atlas, so that many quads share a draw. Build gives each
 * quad with land a slot holding its atlas place, then copies the geometry slot by slot and cuts
 * the slots into runs of at most QUADS_PER_DRAW. DrawRun draws one such run. Atlas places outlive
 * a Build and are reused while the generation, the quad count and the quad's texture stay the
 * same.
 */
#include "terrain/terrainbatch.h"

#include "graphics/device.h"
#include "log/logstream.h"
#include "terrain/mapquad.h"

#include <algorithm>
#include <cstring>

namespace
{
// A land vertex built in this run: the pixel corner's place as floats (half a pixel on)
// and the province texel; a cached one is four shorts, the place without the half.
struct STerrainBatchBuiltVertex
{
	// Two floats and two shorts make 12 bytes against the cached form's 8; the size alone tells
	// the two forms apart.
	float x;
	float y;
	uint16_t low;
	uint16_t high;
};

// The land vertex of a quad at this place as the batch's four shorts.
void ReadTerrainBatchVertex(const uint8_t* source, int vertexSize, int16_t (&out)[4])
{
	if (vertexSize == static_cast<int>(sizeof(STerrainBatchBuiltVertex)))
	{
		STerrainBatchBuiltVertex built;
		std::memcpy(&built, source, sizeof(built));
		// Taking off the half gives the cached form's whole number: 10.5 becomes 10.
		out[0] = static_cast<int16_t>(built.x - 0.5f);
		out[1] = static_cast<int16_t>(built.y - 0.5f);
		// The conversion keeps the 16 bits: 40000 is stored as -25536 and is the same pattern when
		// read unsigned.
		out[2] = static_cast<int16_t>(built.low);
		out[3] = static_cast<int16_t>(built.high);
	}
	else
		std::memcpy(out, source, sizeof(out));
}

// Build relies on these tests: it reads the indices as 16-bit values and knows only the two vertex
// sizes. A quad that fails gets no slot.
bool TerrainBatchQuadHasLand(const SMapQuad& quad)
{
	const CBuffer* vertices = quad.landVertices.GetVertexBuffer();
	const CBuffer* indices = quad.landIndices.GetIndexBuffer();
	const int size = quad.landVertices.GetVertexSize();
	return vertices && indices && quad.landVertices.GetVertexCount() > 0 && quad.landIndices.HasShortIndices() &&
	       (size == 8 || size == static_cast<int>(sizeof(STerrainBatchBuiltVertex))) &&
	       quad.landIndices.GetPrimitiveCount() > 0;
}
} // namespace

CTerrainBatch::CTerrainBatch() : m_Vertices(true, 0), m_Indices(true, 0) {}

CTerrainBatch::~CTerrainBatch()
{
	Release();
}

void CTerrainBatch::Release()
{
	m_Vertices.Release();
	m_Indices.Release();
	// Zero capacities make the next Build create both buffers again.
	m_VertexCapacity = 0;
	m_IndexCapacity = 0;
	SafeRelease(m_pAtlas);
	m_Places.clear();
	m_Runs.clear();
	m_Slots.clear();
	m_Quads.clear();
	m_Built = false;
}

// Only the bookkeeping starts over; the atlas texels stay. The blank texel needs no rewriting,
// because the first shelf starts one texel to its right and a later shelf lies below it.
void CTerrainBatch::ClearAtlas()
{
	for (SAtlasPlace& place : m_Places)
		place = SAtlasPlace{};
	// The blank texel (no terrain priority: each pixel takes its own) sits at (0, 0).
	m_ShelfTop = 0;
	// The first shelf already holds the blank texel, hence height 1 and x 1. A first texture of 64
	// by 64 goes to (1, 0), raises the shelf to 64 and leaves the next one at (65, 0).
	m_ShelfHeight = 1;
	m_ShelfX = 1;
}

bool CTerrainBatch::EnsureAtlas(CDevice& device)
{
	if (m_pAtlas)
		return true;
	if (Failed(device.CreateTexture(ATLAS_WIDTH, ATLAS_HEIGHT, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &m_pAtlas)) ||
	    !m_pAtlas)
	{
		m_pAtlas = nullptr;
		LOG_STREAM(LOG_ERROR) << "Error: the terrain's offset texture atlas could not be made\n";
		return false;
	}
	SLockedRect locked;
	const SRect blank{0, 0, 1, 1};
	if (!Failed(m_pAtlas->LockRect(0, locked, &blank, 0)))
	{
		*static_cast<uint32_t*>(locked.bits) = 0xFFFFFFFFu;
		m_pAtlas->UnlockRect(0);
	}
	// A new atlas holds none of the quads' textures, so places noted earlier must not be taken as
	// valid.
	ClearAtlas();
	return true;
}

// Fills shelves from left to right and opens a new one below the tallest texture when the width
// runs out. Room left in a closed shelf is not used again. False means that the texture does not
// fit any more.
bool CTerrainBatch::Place(int width, int height, int& x, int& y)
{
	if (width > ATLAS_WIDTH || height > ATLAS_HEIGHT)
		return false;
	if (m_ShelfX + width > ATLAS_WIDTH)
	{
		m_ShelfTop += m_ShelfHeight;
		m_ShelfHeight = 0;
		m_ShelfX = 0;
	}
	if (m_ShelfTop + height > ATLAS_HEIGHT)
		return false;
	x = m_ShelfX;
	y = m_ShelfTop;
	m_ShelfX += width;
	m_ShelfHeight = std::max(m_ShelfHeight, height);
	return true;
}

bool CTerrainBatch::UploadOffsetTexture(const CTexture& texture, int x, int y)
{
	const int width = static_cast<int>(texture.GetWidth());
	const int height = static_cast<int>(texture.GetHeight());
	const std::vector<uint32_t>& texels = texture.GetLevelPixels(0);
	// The copy below reads width times height texels, so a level with fewer is refused rather than
	// read past its end.
	if (texels.size() < static_cast<size_t>(width) * static_cast<size_t>(height))
		return false;
	SLockedRect locked;
	const SRect area{x, y, x + width, y + height};
	if (Failed(m_pAtlas->LockRect(0, locked, &area, 0)))
		return false;
	// Copied row by row because the locked pitch is the atlas's and not this texture's width times
	// 4.
	for (int row = 0; row < height; ++row)
		std::memcpy(static_cast<uint8_t*>(locked.bits) + static_cast<ptrdiff_t>(row) * locked.pitch,
		            texels.data() + static_cast<size_t>(row) * static_cast<size_t>(width),
		            static_cast<size_t>(width) * 4);
	m_pAtlas->UnlockRect(0);
	return true;
}

bool CTerrainBatch::Build(CDevice& device, const std::vector<int>& visible,
                          const std::vector<std::unique_ptr<SMapQuad>>& quads, uint32_t generation)
{
	// Stays false on each failing return below, so an earlier success does not show through.
	m_Built = false;
	m_Runs.clear();
	m_Slots.clear();
	m_Quads = visible;
	if (!EnsureAtlas(device))
		return false;
	// A place is matched by quad number and texture address alone, so it means nothing for another
	// generation or another set of quads.
	if (generation != m_Generation || m_Places.size() != quads.size())
	{
		m_Places.assign(quads.size(), SAtlasPlace{});
		ClearAtlas();
	}
	m_Generation = generation;
	// The atlas places: a quad keeps its place while its texture is the one placed. When
	// the atlas is full it starts again with the quads in view alone.
	int vertexCount = 0;
	int indexCount = 0;
	// The first pass may run full because of places held by quads out of view. The second starts
	// with an empty atlas, so running full again means that the visible textures themselves do not
	// fit.
	for (int pass = 0; pass < 2; ++pass)
	{
		bool full = false;
		// Slots from a broken-off pass point into the discarded layout, and the counts would
		// include their quads twice.
		m_Slots.clear();
		vertexCount = 0;
		indexCount = 0;
		for (int index : visible)
		{
			if (index < 0 || static_cast<size_t>(index) >= quads.size())
				continue;
			const SMapQuad& quad = *quads[static_cast<size_t>(index)];
			if (!TerrainBatchQuadHasLand(quad))
				continue;
			SSlot slot;
			slot.quad = index;
			SAtlasPlace& place = m_Places[static_cast<size_t>(index)];
			const CTexture* texture = quad.offsetTexture;
			// A quad without a usable offset texture still gets its slot and its geometry, only
			// marked blank.
			if (!texture || texture->GetLevelCount() == 0)
				slot.blank = true;
			else if (place.x < 0 || place.texture != texture)
			{
				int x = 0, y = 0;
				if (!Place(static_cast<int>(texture->GetWidth()), static_cast<int>(texture->GetHeight()), x, y))
				{
					full = true;
					break;
				}
				// When the upload fails the place is left unset for this texture, so a later Build
				// tries again.
				if (UploadOffsetTexture(*texture, x, y))
					place = SAtlasPlace{x, y, texture};
				else
					slot.blank = true;
			}
			if (!slot.blank)
			{
				slot.atlasX = place.x;
				slot.atlasY = place.y;
			}
			m_Slots.push_back(slot);
			vertexCount += quad.landVertices.GetVertexCount();
			indexCount += quad.landIndices.GetPrimitiveCount() * 3;
		}
		if (!full)
			break;
		if (pass == 1)
		{
			LOG_STREAM(LOG_ERROR) << "Error: the offset textures of the quads in view do not fit the terrain atlas\n";
			return false;
		}
		m_Places.assign(quads.size(), SAtlasPlace{});
		ClearAtlas();
	}
	// No land in view counts as success, with no runs to draw.
	if (m_Slots.empty())
	{
		m_Built = true;
		return true;
	}
	// The buffers only grow, so a view with less land reuses the larger ones.
	if (vertexCount > m_VertexCapacity)
	{
		m_VertexCapacity = vertexCount;
		m_Vertices.CreateVertices(device, vertexCount, VERTEX_SIZE, 0, false, false);
	}
	if (indexCount > m_IndexCapacity)
	{
		m_IndexCapacity = indexCount;
		m_Indices.CreateIndices(device, indexCount, false);
	}
	auto* vertices = static_cast<uint8_t*>(m_Vertices.LockVertices());
	auto* indices = static_cast<uint32_t*>(m_Indices.LockIndices());
	if (!vertices || !indices)
	{
		if (vertices)
			m_Vertices.UnlockVertices();
		if (indices)
			m_Indices.UnlockIndices();
		// Forgetting the capacities makes the next Build create both buffers anew instead of
		// locking these again.
		m_VertexCapacity = 0;
		m_IndexCapacity = 0;
		return false;
	}
	int vertexAt = 0;
	int indexAt = 0;
	for (size_t at = 0; at < m_Slots.size(); ++at)
	{
		const SSlot& slot = m_Slots[at];
		// The slot number in a run begins at 0 again: slot QUADS_PER_DRAW + 3 is number 3 of the
		// second run.
		if (at % QUADS_PER_DRAW == 0)
			m_Runs.push_back(SRun{indexAt, 0, static_cast<int>(at), 0});
		SRun& run = m_Runs.back();
		const auto slotInRun = static_cast<int16_t>(at % QUADS_PER_DRAW);
		const SMapQuad& quad = *quads[static_cast<size_t>(slot.quad)];
		const int count = quad.landVertices.GetVertexCount();
		const int size = quad.landVertices.GetVertexSize();
		const uint8_t* source = quad.landVertices.GetVertexBuffer()->GetData();
		for (int vertex = 0; vertex < count; ++vertex)
		{
			// Six shorts are 12 bytes: the four land values, the slot's number in its run and a
			// last one left at 0.
			int16_t values[6] = {};
			int16_t land[4];
			ReadTerrainBatchVertex(source + static_cast<size_t>(vertex) * static_cast<size_t>(size), size, land);
			std::copy_n(land, 4, values);
			values[4] = slotInRun;
			std::memcpy(vertices + static_cast<size_t>(vertexAt + vertex) * VERTEX_SIZE, values, sizeof(values));
		}
		const int quadIndices = quad.landIndices.GetPrimitiveCount() * 3;
		const auto* sourceIndices = reinterpret_cast<const uint16_t*>(quad.landIndices.GetIndexBuffer()->GetData());
		// Each quad counts its vertices from 0, so the position of its first vertex in the shared
		// buffer is added: behind a quad of 100 vertices, index 5 becomes 105. The sum may pass
		// 65535, hence 32 bits.
		for (int index = 0; index < quadIndices; ++index)
			indices[indexAt + index] = static_cast<uint32_t>(vertexAt) + sourceIndices[index];
		vertexAt += count;
		indexAt += quadIndices;
		run.indexCount += quadIndices;
		++run.slotCount;
	}
	m_Vertices.UnlockVertices();
	m_Indices.UnlockIndices();
	m_Built = true;
	return true;
}

// The indices already count from the start of the shared vertex buffer, so a run needs only its
// index range. The run must come from the latest successful Build, as each Build rewrites the
// buffers.
void CTerrainBatch::DrawRun(CDevice& device, const SRun& run)
{
	m_Vertices.DrawIndexedRange(device, run.firstIndex, run.indexCount, m_Indices);
}
