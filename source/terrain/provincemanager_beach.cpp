// The coasts of the terrain quads: while a quad's meshes are built, every pixel of its
// land provinces is compared with the water around it. Each land pixel beside water gives
// wave records (handed to the beach manager, which animates them) and coast pieces, from
// which the quad's coast strip is built: small triangle fans along every land and water
// edge whose outer line wobbles by a fractal noise, so that the coast does not follow the
// pixel grid. The strip's vertex colour carries the province's texel in the colour
// textures, so that the beach pass tints it as the province's land.
#include "terrain/provincemanager.h"

#include "graphics/kyvgraphics.h"
#include "log/logstream.h"
#include "map/map.h"
#include "map/terrain.h"
#include "objects/noise.h"
#include "terrain/beachmanager.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace
{
struct SPoint
{
	float x;
	float y;
};

SPoint operator+(SPoint a, SPoint b)
{
	return {a.x + b.x, a.y + b.y};
}
SPoint operator-(SPoint a, SPoint b)
{
	return {a.x - b.x, a.y - b.y};
}
SPoint operator*(SPoint a, float f)
{
	return {a.x * f, a.y * f};
}
float Distance(SPoint a, SPoint b)
{
	return std::hypot(a.x - b.x, a.y - b.y);
}
SPoint Unit(SPoint from, SPoint to)
{
	const float length = Distance(from, to);
	return length > 0.0f ? (to - from) * (1.0f / length) : SPoint{0.0f, 0.0f};
}

// The edge, A to B, and the bend point K of the pieces of types 1 to 11, as offsets from
// the piece's pixel; a bend of (9, 9) is the midpoint of the edge's first unit.
constexpr int MIDPOINT = 9;
constexpr int EDGE_PIECES[12][6] = {
    {0, 0, 0, 0, 0, 0},
    {0, -1, 0, 0, MIDPOINT, MIDPOINT},   // 1
    {-1, 0, -1, -1, MIDPOINT, MIDPOINT}, // 2
    {0, 0, -1, 0, MIDPOINT, MIDPOINT},   // 3
    {-1, -1, 0, -1, MIDPOINT, MIDPOINT}, // 4
    {1, -1, 0, 0, 0, -1},                // 5
    {-1, 0, -2, -1, -1, -1},             // 6
    {-1, -2, 0, -1, -1, -1},             // 7
    {-2, 0, -1, -1, -1, 0},              // 8
    {-1, -1, 0, -2, 0, -1},              // 9
    {-1, -2, 0, -1, -1, -1},             // 10
    {0, 0, -1, 1, -1, 0},                // 11
};
// The corners P0 to P3 of the pieces of types 12 to 15.
constexpr int END_PIECES[4][8] = {
    {1, 0, 1, -1, 0, 0, 0, -1},     // 12
    {-2, -1, -2, 0, -1, -1, -1, 0}, // 13
    {-1, 1, 0, 1, -1, 0, 0, 0},     // 14
    {0, -2, -1, -2, 0, -1, -1, -1}, // 15
};

// The per-octave weights of the coast noise, worked out once.
struct SNoiseOctaves
{
	float scale[5];
	float weight[5];
	SNoiseOctaves()
	{
		for (int octave = 0; octave < 5; ++octave)
		{
			scale[octave] = static_cast<float>(std::pow(0.4, octave));
			weight[octave] = static_cast<float>(std::pow(std::pow(0.4, octave), -0.3));
		}
	}
};
} // namespace

bool CProvinceManager::SWaterGrid::operator()(int x, int y) const
{
	return x >= 0 && y >= 0 && x < width && y < height &&
	       cells[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] != 0;
}

void CProvinceManager::EnsureWaterPixels()
{
	const int width = m_pMap->GetWidth();
	const int height = m_pMap->GetHeight();
	if (m_WaterPixels.size() == static_cast<size_t>(width) * static_cast<size_t>(height))
		return;
	// Whether each terrain index is water, once; then the index of every pixel.
	std::array<uint8_t, CMap::TERRAIN_INDEX_COUNT> waterIndex{};
	for (int index = 0; index < CMap::TERRAIN_INDEX_COUNT; ++index)
	{
		const CTerrainGraphical* graphical = m_pMap->GetTerrainGraphicalByIndex(index);
		waterIndex[static_cast<size_t>(index)] = graphical && graphical->GetType() && graphical->GetType()->IsWater();
	}
	m_WaterPixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
	for (int y = 0; y < height; ++y)
		for (int x = 0; x < width; ++x)
		{
			const int index = m_pMap->GetTerrainIndexAt(x, y);
			m_WaterPixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
			    index >= 0 && index < CMap::TERRAIN_INDEX_COUNT ? waterIndex[static_cast<size_t>(index)] : 0;
		}
}

CProvinceManager::SWaterGrid CProvinceManager::GetWaterGrid() const
{
	return {m_WaterPixels.data(), m_pMap->GetWidth(), m_pMap->GetHeight()};
}

int CProvinceManager::FindWaveRecords(const SWaterGrid& W, int x, int y, SWaveRecord* out)
{
	int count = 0;
	auto emit = [&](int qx, int qy, int type, SPoint c, SPoint d) {
		out[count++] = SWaveRecord{qx, qy, type, {c.x, c.y}, {d.x, d.y}};
	};
	// Water beside the land along a row (y + 1, then y - 1): the whole row, one diagonal or
	// the neighbour alone, and whether the land's sides are water too.
	auto row = [&](int dy, const int (&types)[7]) {
		const int ny = y + dy;
		if (!W(x, ny))
			return;
		SPoint c{0.0f, 0.5f * static_cast<float>(dy)}, d = c;
		const bool right = W(x + 1, ny), left = W(x - 1, ny);
		if (right && left)
		{
			if (W(x + 1, y) && W(x - 1, y))
			{
				c.x = -0.5f;
				d.x = 0.5f;
				emit(x, ny, types[0], c, d);
			}
			else if (W(x + 1, y))
			{
				d.x = 0.5f;
				emit(x, ny, types[1], c, d);
			}
			else if (W(x - 1, y))
			{
				c.x = -0.5f;
				emit(x, ny, types[2], c, d);
			}
			else
				emit(x, ny, types[3], c, d);
		}
		else if (right != left)
		{
			const bool j = right;
			if ((j && W(x + 1, y)) || (!j && W(x - 1, y)))
				return;
			emit(x, ny, j ? types[4] : types[5], c, d);
		}
		else
			emit(x, ny, types[6], c, d);
	};
	// The same along a column (x + 1, then x - 1).
	auto column = [&](int dx, const int (&types)[7]) {
		const int nx = x + dx;
		if (!W(nx, y))
			return;
		SPoint c{0.5f * static_cast<float>(dx), 0.0f}, d = c;
		const bool above = W(nx, y + 1), below = W(nx, y - 1);
		if (above && below)
		{
			if (W(x, y + 1) && W(x, y - 1))
			{
				c.y = 0.5f;
				d.y = -0.5f;
				emit(nx, y, types[0], c, d);
			}
			else if (W(x, y + 1))
			{
				c.y = 0.5f;
				emit(nx, y, types[1], c, d);
			}
			else if (W(x, y - 1))
			{
				d.y = -0.5f;
				emit(nx, y, types[2], c, d);
			}
			else
				emit(nx, y, types[3], c, d);
		}
		else if (above != below)
		{
			const bool j = above;
			if ((j && W(x, y + 1)) || (!j && W(x, y - 1)))
				return;
			// c and d start equal: "both vectors c" and "both vectors d" are the same here.
			emit(nx, y, j ? types[4] : types[5], c, d);
		}
		else
			emit(nx, y, types[6], c, d);
	};
	// Water on a diagonal: where both sides that meet there are water, the corner's types
	// (G: the far side along the first side is water too, F: along the second); where
	// neither is, one type.
	auto diagonal = [&](int dx, int dy, bool sides, bool neither, bool g, bool f, const int (&types)[6]) {
		const int nx = x + dx, ny = y + dy;
		if (!W(nx, ny))
			return;
		const SPoint c{0.5f * static_cast<float>(dx), 0.5f * static_cast<float>(dy)};
		if (sides)
		{
			int last = types[2];
			if (g)
			{
				emit(nx, ny, types[0], c, c);
				last = f ? types[3] : types[4];
			}
			else if (f)
			{
				emit(nx, ny, types[1], c, c);
				last = types[3];
			}
			emit(nx, ny, last, c, c);
		}
		else if (neither)
			emit(nx, ny, types[5], c, c);
	};
	row(1, {9, 11, 10, 7, 12, 13, 8});
	row(-1, {2, 4, 3, 0, 5, 6, 1});
	column(1, {16, 17, 18, 14, 20, 19, 15});
	column(-1, {23, 24, 25, 21, 27, 26, 22});
	// Each: emitted first when G, when F only; the final type without either; the final
	// type after G with F, after G without F; the type when neither side is water.
	diagonal(-1, -1, W(x, y - 1) && W(x - 1, y), !W(x, y - 1) && !W(x - 1, y), W(x, y + 1) && W(x - 1, y + 1),
	         W(x + 1, y - 1) && W(x + 1, y), {35, 36, 34, 37, 38, 39});
	diagonal(1, -1, W(x, y - 1) && W(x + 1, y), !W(x, y - 1) && !W(x + 1, y), W(x, y + 1) && W(x + 1, y + 1),
	         W(x - 1, y) && W(x - 1, y - 1), {29, 30, 28, 31, 32, 33});
	diagonal(-1, 1, W(x - 1, y) && W(x, y + 1), !W(x - 1, y) && !W(x, y + 1), W(x + 1, y + 1) && W(x + 1, y),
	         W(x - 1, y - 1) && W(x, y - 1), {47, 48, 46, 49, 50, 51});
	diagonal(1, 1, W(x + 1, y) && W(x, y + 1), !W(x + 1, y) && !W(x, y + 1), W(x - 1, y + 1) && W(x - 1, y),
	         W(x, y - 1) && W(x + 1, y - 1), {41, 42, 40, 43, 44, 45});
	return count;
}

int CProvinceManager::FindCoastPieces(const SWaterGrid& W, int x, int y, int* types)
{
	int count = 0;
	if (W(x, y + 1) && W(x - 1, y + 1) && W(x + 1, y + 1))
		types[count++] = 3;
	if (W(x, y - 1) && W(x - 1, y - 1) && W(x + 1, y - 1))
		types[count++] = 4;
	if (W(x + 1, y) && W(x + 1, y - 1) && W(x + 1, y + 1))
		types[count++] = 1;
	if (W(x - 1, y) && W(x - 1, y - 1) && W(x - 1, y + 1))
		types[count++] = 2;
	const bool end15 = W(x, y - 1) && !W(x - 1, y - 1) && !W(x + 1, y - 1);
	const bool end14 = W(x, y + 1) && !W(x - 1, y + 1) && !W(x + 1, y + 1);
	const bool end13 = W(x - 1, y) && !W(x - 1, y + 1) && !W(x - 1, y - 1);
	const bool end12 = W(x + 1, y) && !W(x + 1, y + 1) && !W(x + 1, y - 1);
	for (const auto& [holds, type] : {std::pair{end15, 15}, {end14, 14}, {end13, 13}, {end12, 12}})
		if (holds)
			types[count++] = type;
	// A water tip at the pixel's end leaves no room for the diagonal pieces.
	if (end12)
		return count;
	if (!end13 && !end14 && !end15)
	{
		if (W(x - 1, y - 1) && W(x, y - 1) && W(x - 1, y) && !W(x - 1, y + 1) && W(x - 2, y))
			types[count++] = 8;
		else if (W(x + 1, y - 1) && W(x, y - 1) && W(x + 1, y) && !W(x - 1, y - 1) && W(x, y - 2))
			types[count++] = 7;
		else if (W(x - 1, y + 1) && W(x - 1, y) && !W(x - 1, y - 1))
			types[count++] = 6;
		else if (W(x + 1, y + 1) && W(x + 1, y) && !W(x + 1, y - 1))
			types[count++] = 5;
	}
	if (W(x - 1, y - 1) && W(x, y - 1) && !W(x + 1, y - 1) && W(x, y - 2))
		types[count++] = 9;
	if (W(x + 1, y - 1) && W(x, y - 1) && !W(x - 1, y - 1) && W(x, y - 2))
		types[count++] = 10;
	if (W(x + 1, y + 1) && W(x, y + 1) && !W(x - 1, y + 1) && W(x, y + 2))
		types[count++] = 11;
	return count;
}

int CProvinceManager::AddWaveRecords(SCoastPieceList& list, int x, int y, int quadIndex)
{
	(void)list;
	SWaveRecord records[MAX_PIXEL_ITEMS];
	const int count = FindWaveRecords(GetWaterGrid(), x, y, records);
	if (m_pBeachManager)
		for (int record = 0; record < count; ++record)
			m_pBeachManager->AddWave(quadIndex, records[record]);
	return count;
}

bool CProvinceManager::AddCoastPixel(SCoastPieceList& list, int x, int y, int provinceId, int quadIndex,
                                     std::pair<int, int> sourceOffset)
{
	EnsureWaterPixels();
	const SWaterGrid water = GetWaterGrid();
	if (x < 1 || y < 1 || x >= water.width - 1 || y >= water.height - 1)
		return false;
	// Every wave and piece needs water among the eight neighbours: most pixels have none.
	bool beside = false;
	for (int dy = -1; dy <= 1 && !beside; ++dy)
	{
		const uint8_t* row = water.cells + static_cast<size_t>(y + dy) * static_cast<size_t>(water.width);
		beside = (row[x - 1] | row[x] | row[x + 1]) != 0;
	}
	if (!beside)
		return false;
	const int waves = AddWaveRecords(list, x, y, quadIndex);
	int types[MAX_PIXEL_ITEMS];
	const int pieces = FindCoastPieces(water, x, y, types);
	for (int piece = 0; piece < pieces; ++piece)
	{
		SCoastPiece entry;
		entry.x = x;
		entry.y = y;
		entry.type = types[piece];
		entry.provinceId = provinceId;
		entry.sourceOffset = sourceOffset;
		list.pieces.push_back(entry);
		const bool end = entry.type >= 12;
		list.vertexCount += end ? 8 : 7;
		list.indexCount += end ? 21 : 18;
	}
	return waves > 0 || pieces > 0;
}

float CProvinceManager::CoastNoiseOffset(float x, float y)
{
	static const SNoiseOctaves octaves;
	float sum = 0.0f;
	for (int octave = 0; octave < 5; ++octave)
		sum += Noise3(x * octaves.scale[octave], y * octaves.scale[octave], 0.0f) * octaves.weight[octave];
	if (sum < -5.0f)
		sum = 0.0f;
	float offset = std::fabs(sum);
	while (offset > 0.5f)
		offset *= 0.5f;
	return offset;
}

void CProvinceManager::BuildCoastGeometry(SCoastPieceList& list, int centreX, int centreY)
{
	std::vector<SCoastVertex>& vertices = m_BuiltCoastVertices;
	std::vector<uint32_t>& indices = m_BuiltCoastIndices;
	vertices.clear();
	indices.clear();
	vertices.reserve(static_cast<size_t>(list.vertexCount));
	indices.reserve(static_cast<size_t>(list.indexCount));
	auto point = [&](int x, int y) {
		return SPoint{static_cast<float>(x) + 0.5f - static_cast<float>(centreX),
		              static_cast<float>(y) + 0.5f - static_cast<float>(centreY)};
	};
	auto noise = [](SPoint p) { return CoastNoiseOffset(p.x, p.y); };
	for (SCoastPiece& piece : list.pieces)
	{
		const int id = m_pMap->GetProvinceIdAt(piece.x + piece.sourceOffset.first, piece.y + piece.sourceOffset.second);
		const uint8_t colour[4] = {0, static_cast<uint8_t>((id / 256) & 0xFF), static_cast<uint8_t>(id % 256), 0};
		const auto base = static_cast<uint32_t>(vertices.size());
		auto add = [&](SPoint p) {
			SCoastVertex vertex{p.x, p.y, {}};
			std::memcpy(vertex.colour, colour, 4);
			vertices.push_back(vertex);
		};
		if (piece.type <= 11)
		{
			const int* edge = EDGE_PIECES[piece.type];
			const SPoint a = point(piece.x + edge[0], piece.y + edge[1]);
			const SPoint b = point(piece.x + edge[2], piece.y + edge[3]);
			const SPoint m = Unit(a, b);
			const SPoint k = edge[4] == MIDPOINT ? a + m * 0.5f : point(piece.x + edge[4], piece.y + edge[5]);
			const SPoint n{m.y, -m.x};
			SPoint q[4];
			for (int step = 0; step < 4; ++step)
			{
				const SPoint along = a + m * (static_cast<float>(step) / 3.0f);
				q[step] = along + n * noise(along);
			}
			for (const SPoint& p : {a, b, k, q[0], q[1], q[2], q[3]})
				add(p);
			// A 0, B 1, K 2, Q0 .. Q3 3 .. 6.
			for (uint32_t index : {2u, 0u, 3u, 3u, 4u, 2u, 4u, 5u, 2u, 5u, 6u, 2u, 6u, 1u, 2u})
				indices.push_back(base + index);
			piece.anchor = base;
			piece.firstOuter = base + 3;
			piece.lastOuter = base + 6;
			piece.anchorPosition = {a.x, a.y};
			piece.firstOuterPosition = {q[0].x, q[0].y};
			piece.lastOuterPosition = {q[3].x, q[3].y};
			piece.bendPosition = {k.x, k.y};
		}
		else
		{
			const int* corners = END_PIECES[std::min(piece.type, 15) - 12];
			SPoint p[4];
			for (int corner = 0; corner < 4; ++corner)
				p[corner] = point(piece.x + corners[corner * 2], piece.y + corners[corner * 2 + 1]);
			const SPoint u = Unit(p[0], p[1]);
			const SPoint v = Unit(p[0], p[2]);
			const SPoint e = p[0] + u * noise(p[0]);
			const SPoint f = p[1] - u * noise(p[1]);
			const SPoint g = e + v * noise(e);
			const SPoint h = f + v * noise(f);
			for (const SPoint& at : {p[0], p[1], p[2], p[3], e, f, g, h})
				add(at);
			for (uint32_t index : {0u, 4u, 2u, 4u, 2u, 6u, 6u, 2u, 7u, 7u, 2u, 3u, 5u, 7u, 3u, 1u, 5u, 3u})
				indices.push_back(base + index);
			piece.anchor = base + 1;
			piece.firstOuter = base + 5;
			piece.lastOuter = base + 4;
			piece.anchorPosition = {p[1].x, p[1].y};
			piece.firstOuterPosition = {f.x, f.y};
			piece.lastOuterPosition = {e.x, e.y};
			piece.bendPosition = {p[0].x, p[0].y};
		}
	}
	// The joins: each piece's anchor to the piece whose bend lies nearest (within 2), and
	// a triangle that closes the gap between their outer lines when they meet (within 1);
	// otherwise a degenerate triangle keeps the counts. The bends are filed by cells of 2
	// so that each anchor looks only at the nine cells around it.
	std::vector<std::pair<int64_t, uint32_t>>& cells = m_CoastBendCells;
	cells.clear();
	auto cellKey = [](int cx, int cy) {
		return static_cast<int64_t>(cx) * 4294967296LL + static_cast<int64_t>(static_cast<uint32_t>(cy));
	};
	auto cellOf = [](float value) { return static_cast<int>(std::floor(value / 2.0f)); };
	for (size_t at = 0; at < list.pieces.size(); ++at)
	{
		const SCoastPiece& piece = list.pieces[at];
		cells.emplace_back(cellKey(cellOf(piece.bendPosition.first), cellOf(piece.bendPosition.second)),
		                   static_cast<uint32_t>(at));
	}
	std::sort(cells.begin(), cells.end());
	for (size_t at = 0; at < list.pieces.size(); ++at)
	{
		const SCoastPiece& piece = list.pieces[at];
		const SPoint anchor{piece.anchorPosition.first, piece.anchorPosition.second};
		size_t nearest = list.pieces.size();
		float nearestDistance = 2.0f;
		const int cx = cellOf(anchor.x), cy = cellOf(anchor.y);
		for (int dx = -1; dx <= 1; ++dx)
			for (int dy = -1; dy <= 1; ++dy)
			{
				const int64_t key = cellKey(cx + dx, cy + dy);
				auto entry = std::lower_bound(cells.begin(), cells.end(), std::make_pair(key, uint32_t{0}));
				for (; entry != cells.end() && entry->first == key; ++entry)
				{
					const SCoastPiece& other = list.pieces[entry->second];
					if (other.x == piece.x && other.y == piece.y && other.type == piece.type)
						continue;
					const float distance =
					    Distance(anchor, SPoint{other.bendPosition.first, other.bendPosition.second});
					// The nearest; of equally near ones the first in piece order.
					if (distance < nearestDistance ||
					    (distance == nearestDistance && nearest != list.pieces.size() && entry->second < nearest))
					{
						nearestDistance = distance;
						nearest = entry->second;
					}
				}
			}
		uint32_t closing = piece.firstOuter;
		if (nearest < list.pieces.size())
		{
			const SCoastPiece& other = list.pieces[nearest];
			if (Distance(SPoint{other.lastOuterPosition.first, other.lastOuterPosition.second},
			             SPoint{piece.firstOuterPosition.first, piece.firstOuterPosition.second}) < 1.0f)
				closing = other.lastOuter;
		}
		for (uint32_t index : {piece.anchor, piece.firstOuter, closing})
			indices.push_back(index);
	}
}

void CProvinceManager::BuildCoastStrip(int quadIndex, SCoastPieceList& list)
{
	SMapQuad& quad = *m_Quads[static_cast<size_t>(quadIndex)];
	quad.coastVertices.Release();
	quad.coastIndices.Release();
	if (list.pieces.empty())
		return;
	const int centreX = (quadIndex % m_Columns) * QUAD_SIZE + QUAD_SIZE / 2;
	const int centreY = (quadIndex / m_Columns) * QUAD_SIZE + QUAD_SIZE / 2;
	BuildCoastGeometry(list, centreX, centreY);
	if (m_BuiltCoastVertices.size() > 65536)
	{
		LOG_STREAM(LOG_ERROR) << "Error: the coast strip of quad " << quadIndex << " has "
		                      << m_BuiltCoastVertices.size()
		                      << " vertices, more than 16-bit indices reach; the quad gets no coast\n";
		return;
	}
	CDevice* device = m_pGraphics->GetDevice();
	if (!device)
		return;
	quad.coastVertices.SetManaged(true);
	quad.coastVertices.CreateVertices(*device, static_cast<int>(m_BuiltCoastVertices.size()), sizeof(SCoastVertex), 0,
	                                  false, false);
	if (void* data = quad.coastVertices.LockVertices())
	{
		std::memcpy(data, m_BuiltCoastVertices.data(), m_BuiltCoastVertices.size() * sizeof(SCoastVertex));
		quad.coastVertices.UnlockVertices();
	}
	if (m_BuiltCoastIndices.empty())
		return;
	quad.coastIndices.SetManaged(true);
	quad.coastIndices.CreateIndices(*device, static_cast<int>(m_BuiltCoastIndices.size()), true);
	if (auto* data = static_cast<uint16_t*>(quad.coastIndices.LockIndices()))
	{
		for (size_t at = 0; at < m_BuiltCoastIndices.size(); ++at)
			data[at] = static_cast<uint16_t>(m_BuiltCoastIndices[at]);
		quad.coastIndices.UnlockIndices();
	}
}
