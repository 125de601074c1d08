// The border bitmap, its cache file, the corner cache and its in-game updates.

#include "terrain/bordermanager.h"

#include "core/exception.h"
#include "files/discfile.h"
#include "gamestate/currentgamestate.h"
#include "graphics/primitivescontainer.h"
#include "log/logstream.h"
#include "map/kyvmapcache.h"
#include "map/map.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "terrain/viewstexturemanager.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <type_traits>

namespace
{
// Direction bits of a border code: a cell with borders to the right and below holds 1 + 4 = 5.
// REGION is added to the sides when the two provinces differ in region, so a region border to the
// right is 17.
constexpr uint8_t RIGHT = 1;
constexpr uint8_t LEFT = 2;
constexpr uint8_t BELOW = 4;
constexpr uint8_t ABOVE = 8;
constexpr uint8_t REGION = 16;

// Step 7 of FillBitmap asks this before it ORs a side bit into a neighbour, since one more bit
// turns a corner code into another corner: 3 (right and below) with ABOVE added would read as 11
// (left and below).
bool IsCornerCode(uint8_t code)
{
	switch (code)
	{
	case 3:
	case 7:
	case 11:
	case 12:
	case 13:
	case 14:
	case 15:
	case 19:
		return true;
	default:
		return false;
	}
}

// A region border (plane B) and a plain one on a perpendicular side (plane A), and the
// corner code that draws both. A corner code names its two sides and the one across
// which the region differs, as step 5 makes them: 3 right and below (the region differs
// to the right), 7 right and below (below), 11 left and below (below), 12 left and below
// (left), 13 right and above (above), 14 right and above (right), 15 left and above
// (left), 19 left and above (above).
struct SMerge
{
	// Plane B's value holds REGION plus one side, plane A's one plain side. For example 17
	// (region, right) with 4 (below) gives corner 3.
	uint8_t b;
	uint8_t a;
	uint8_t corner;
};
constexpr SMerge MERGES[8] = {{17, 4, 3},  {20, 1, 7},  {20, 2, 11}, {18, 4, 12},
                              {24, 1, 13}, {17, 8, 14}, {18, 8, 15}, {24, 2, 19}};

// The four neighbours in the order right, left, below, above, with their direction bits.
struct SSide
{
	int dx;
	int dy;
	uint8_t bit;
};
// Many arrays here are indexed by this order (the diagonal masks, the marks for the neighbour's
// side, the entries around a corner), so a change of order has to be made in all of them.
constexpr SSide SIDES[4] = {{1, 0, RIGHT}, {-1, 0, LEFT}, {0, 1, BELOW}, {0, -1, ABOVE}};
} // namespace

// Takes the bitmap from the cache file, or computes and stores it when recompute is set or the
// file does not fit. The graphics, the diagonals and the fog table may be null; the map is used at
// once.
CBorderManager::CBorderManager(CGraphics* graphics, CMap* map, const CKyvMapCache* diagonals, int quadWidth,
                               int quadHeight, int quadsAcross, int quadsDown, const CString& cachePath,
                               bool recompute, const std::vector<uint8_t>* fogged)
    : m_pGraphics(graphics), m_pMap(map), m_pDiagonals(diagonals), m_pFogged(fogged), m_QuadWidth(quadWidth),
      m_QuadHeight(quadHeight), m_QuadsAcross(quadsAcross), m_QuadsDown(quadsDown), m_CachePath(cachePath)
{
	const auto start = std::chrono::steady_clock::now();
	// One column and one row more than the map: the last of each lies outside it, so TemplateAt
	// gives null there.
	m_W = map->GetWidth() + 1;
	m_H = map->GetHeight() + 1;
	if (m_pGraphics)
		m_pGraphics->RegisterLostDeviceInterface(this);
	// Must have its full size before ReadCache, which derives the expected file size from it and
	// reads straight into it.
	m_Bitmap.assign(static_cast<size_t>(m_W) * static_cast<size_t>(m_H), TCell{});
	m_WasRead = !recompute && ReadCache();
	if (!m_WasRead)
	{
		m_PlaneA.assign(m_Bitmap.size(), 0);
		m_PlaneB.assign(m_Bitmap.size(), 0);
		FillBitmap();
		WriteCache();
		// The planes serve FillBitmap alone. Swapping with an empty vector gives their memory
		// back, which clear() need not do.
		std::vector<uint8_t>().swap(m_PlaneA);
		std::vector<uint8_t>().swap(m_PlaneB);
	}
	const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
	LOG_STREAM(LOG_TIMING) << "    CBorderManager::FillBitmap() <" << seconds << ">\n";
	// Scratch room for 15000 squares (four vertices and six indices each), kept between calls of
	// CreateWaterBorders.
	m_WaterVertices.assign(60000, SWaterBorderVertex{});
	m_WaterIndices.assign(90000, 0);
}

// Makes one textured square for each water cell of the rectangle that has a border or a diagonal
// code. It reads the full bitmap, so it has to run before BuildCornerCache frees that; afterwards
// the container is merely emptied.
void CBorderManager::CreateWaterBorders(int left, int top, int width, int height, CPrimitivesContainer& container)
{
	container.Release();
	if (m_Bitmap.empty())
		return;
	// Positions are relative to the rectangle's centre, which keeps them small enough for 16 bits.
	// With left 100 and width 50 the centre is 125, so column 110 spans -16 to -15.
	const float cx = static_cast<float>(left) + static_cast<float>(width) * 0.5f;
	const float cy = static_cast<float>(top) + static_cast<float>(height) * 0.5f;
	const int mapWidth = m_pMap->GetWidth();
	const int mapHeight = m_pMap->GetHeight();
	size_t count = 0;
	for (int i = left; i < left + width; ++i)
	{
		if (i >= mapWidth || i < 2 || i > m_W - 2)
			continue;
		for (int j = top; j < top + height; ++j)
		{
			if (j >= mapHeight || j < 2 || j > m_H - 2 || !m_pMap->IsWaterAt(i, j))
				continue;
			const TCell& cell = m_Bitmap[Index(i, j)];
			// Codes 0 and 0 mean there is nothing to draw on this cell.
			if (cell[0] == 0 && cell[3] == 0)
				continue;
			// A large rectangle grows the scratch array rather than dropping squares.
			if (count + 4 > m_WaterVertices.size())
				m_WaterVertices.resize(m_WaterVertices.size() * 2 + 4);
			const float fx = static_cast<float>(i) - cx;
			const float fy = static_cast<float>(j) - cy;
			const auto x0 = static_cast<int16_t>(fx - 1.0f);
			const auto x1 = static_cast<int16_t>(fx);
			const auto y0 = static_cast<int16_t>(fy - 1.0f);
			const auto y1 = static_cast<int16_t>(fy);
			const uint8_t border = cell[0];
			const uint8_t diagonal = cell[3];
			// The four corners carry the same border and diagonal codes; they differ in position
			// and texture coordinates alone.
			m_WaterVertices[count] = {x0, y0, 0, 1, border, diagonal};
			m_WaterVertices[count + 1] = {x0, y1, 0, 0, border, diagonal};
			m_WaterVertices[count + 2] = {x1, y1, 1, 0, border, diagonal};
			m_WaterVertices[count + 3] = {x1, y0, 1, 1, border, diagonal};
			count += 4;
		}
	}
	CDevice* device = m_pGraphics ? m_pGraphics->GetDevice() : nullptr;
	// Without squares or a device the container stays as Release left it.
	if (count == 0 || !device)
		return;
	// Six indices a square: k, k + 1, k + 2, k + 2, k + 3, k.
	const size_t indexCount = count / 4 * 6;
	// A 16-bit index reaches vertex 65535, so 65536 vertices (16384 squares) are the most it can
	// address; a larger count takes the 32-bit list.
	const bool shortIndices = count <= 65536;
	// Written once for both index widths. The list grows when needed but does not shrink, so
	// indexCount and not its size tells how much of it to copy.
	auto fill = [count](auto& indices) {
		if (indices.size() < count / 4 * 6)
			indices.resize(count / 4 * 6);
		for (size_t k = 0, n = 0; k < count; k += 4, n += 6)
		{
			using TIndex = typename std::decay_t<decltype(indices)>::value_type;
			const auto base = static_cast<TIndex>(k);
			indices[n] = base;
			indices[n + 1] = static_cast<TIndex>(base + 1);
			indices[n + 2] = static_cast<TIndex>(base + 2);
			indices[n + 3] = static_cast<TIndex>(base + 2);
			indices[n + 4] = static_cast<TIndex>(base + 3);
			indices[n + 5] = base;
		}
	};
	if (shortIndices)
		fill(m_WaterIndices);
	else
		fill(m_WaterWideIndices);
	container.SetManaged(true);
	container.CreateVertices(*device, static_cast<int>(count), static_cast<int>(sizeof(SWaterBorderVertex)), 0, false,
	                         false);
	if (void* vertices = container.LockVertices())
	{
		std::memcpy(vertices, m_WaterVertices.data(), count * sizeof(SWaterBorderVertex));
		container.UnlockVertices();
	}
	container.CreateIndices(*device, static_cast<int>(indexCount), shortIndices);
	if (void* indices = container.LockIndices())
	{
		if (shortIndices)
			std::memcpy(indices, m_WaterIndices.data(), indexCount * sizeof(uint16_t));
		else
			std::memcpy(indices, m_WaterWideIndices.data(), indexCount * sizeof(uint32_t));
		container.UnlockIndices();
	}
}

CBorderManager::~CBorderManager()
{
	// The graphics object holds a plain pointer to this one, so it has to be dropped before the
	// manager goes.
	if (m_pGraphics)
		m_pGraphics->UnregisterLostDeviceInterface(this);
}

// Returns true when the whole bitmap came from the file. The file is the raw cells without a
// header, so its size is all that is compared: a map of 100 by 50 needs 101 * 51 * 4 = 20604
// bytes.
bool CBorderManager::ReadCache()
{
	if (m_CachePath.IsEmpty())
		return false;
	const int64_t bytes = static_cast<int64_t>(m_Bitmap.size()) * 4;
	// The file calls take an int length. A larger bitmap is neither read nor written, and so is
	// computed on each start.
	if (bytes > INT32_MAX)
		return false;
	try
	{
		CDiscFile file(m_CachePath, CFile::MODE_BINARY, false);
		// A file of another size was written for another map: computed again.
		if (file.IsOk() && file.GetSize() == bytes && file.ReadData(m_Bitmap.data(), static_cast<int>(bytes)))
			return true;
	}
	catch (const CException&)
	{
		// A file that is missing or cannot be read is computed again.
	}
	// A read that failed partway may have left some cells filled.
	std::fill(m_Bitmap.begin(), m_Bitmap.end(), TCell{});
	return false;
}

void CBorderManager::WriteCache() const
{
	const int64_t bytes = static_cast<int64_t>(m_Bitmap.size()) * 4;
	if (m_CachePath.IsEmpty() || bytes > INT32_MAX)
		return;
	try
	{
		CDiscFile file(m_CachePath, CFile::MODE_BINARY, true);
		if (file.IsOk())
			file.WriteData(m_Bitmap.data(), static_cast<int>(bytes));
	}
	catch (const CException&)
	{
		// A file that cannot be made leaves the computed bitmap unstored.
	}
}

// Null stands for "no province here": outside the map, an id of 0 or less, or an id the map has no
// template for. FillBitmap counts these nulls to find cells at the edge.
const CProvinceTemplate* CBorderManager::TemplateAt(int x, int y) const
{
	if (x < 0 || y < 0 || x >= m_pMap->GetWidth() || y >= m_pMap->GetHeight())
		return nullptr;
	const int id = m_pMap->GetProvinceIdAt(x, y);
	return id > 0 ? m_pMap->FindTemplate(id) : nullptr;
}

int CBorderManager::TemplateId(int x, int y) const
{
	const CProvinceTemplate* provinceTemplate = TemplateAt(x, y);
	return provinceTemplate ? provinceTemplate->GetId() : 0;
}

// The pointer serves as an identity to compare, hence the void type. Null is a value like the
// others: two provinces without a region count as being in the same one.
const void* CBorderManager::RegionOf(const CProvinceTemplate* provinceTemplate) const
{
	if (!provinceTemplate)
		return nullptr;
	const CMapProvince* province = m_pMap->FindProvince(provinceTemplate->GetId());
	return province ? static_cast<const void*>(province->GetFirstRegion()) : nullptr;
}

// The template must not be null. An id past the end of the table, or no table at all, counts as
// not fogged.
bool CBorderManager::IsFogged(const CProvinceTemplate* provinceTemplate) const
{
	const size_t id = static_cast<size_t>(provinceTemplate->GetId());
	return m_pFogged && id < m_pFogged->size() && (*m_pFogged)[id] != 0;
}

// The running game's province comes first, the map's own is the fallback, and 0 means that neither
// has one.
int CBorderManager::ControllerOf(const CProvinceTemplate* provinceTemplate) const
{
	const CCurrentGameState* state = GetCurrentGameState();
	const CProvince* province = state ? state->GetProvince(provinceTemplate->GetId()) : nullptr;
	if (!province)
		province = m_pMap->FindProvince(provinceTemplate->GetId());
	return province ? province->GetController().GetIndex() : 0;
}

// The low four bits of the diagonal cell, 0 without a cache. Bits 1 and 2 belong to one slant and
// 4 and 8 to the other: step 6 turns the first pair into diagonal code 2 and the second into code
// 1.
uint8_t CBorderManager::Diagonal(int x, int y) const
{
	return m_pDiagonals ? static_cast<uint8_t>(m_pDiagonals->GetCell(x, y) & 15) : 0;
}

// Bytes of a cell: 0 the border code, 1 the shade, 2 the controller borders, 3 the diagonal code.
// Outside the bitmap, and everywhere once BuildCornerCache has freed it, the result is four zeros.
CBorderManager::TCell CBorderManager::GetCell(int x, int y) const
{
	if (m_Bitmap.empty() || x < 0 || y < 0 || x >= m_W || y >= m_H)
		return TCell{};
	return m_Bitmap[Index(x, y)];
}

uint8_t CBorderManager::GetBorderCode(int x, int y) const
{
	// Border codes use five bits, so the largest, 31, becomes 248 and still fits the byte.
	return static_cast<uint8_t>(GetCell(x, y)[0] * 8);
}

// Both values have to match exactly. A plane with a second side in it finds no entry, and the
// result 0 tells the caller to keep the planes as they are.
uint8_t CBorderManager::MergeCorner(uint8_t regionBorder, uint8_t plainBorder)
{
	for (const SMerge& merge : MERGES)
		if (regionBorder == merge.b && plainBorder == merge.a)
			return merge.corner;
	return 0;
}

uint8_t CBorderManager::GetDiagonalCode(int x, int y) const
{
	return static_cast<uint8_t>(GetCell(x, y)[3] * 8);
}

// Fills the bitmap in passes whose order matters: the sides go into planes A (plain) and B
// (region), corners and diagonals then rewrite the planes using the neighbours' values, and step 8
// puts them into byte 0. Passes 4 to 8 stop one cell short of the map's last column and row, so
// that each neighbour they read exists.
void CBorderManager::FillBitmap()
{
	const int W = m_W;
	const int H = m_H;
	if (m_PlaneA.size() != m_Bitmap.size())
		m_PlaneA.assign(m_Bitmap.size(), 0);
	if (m_PlaneB.size() != m_Bitmap.size())
		m_PlaneB.assign(m_Bitmap.size(), 0);
	const CCurrentGameState* state = GetCurrentGameState();
	// Outside a running game, or without a player's country, cells keep the plain shade 64.
	const bool fogShading = state && state->IsInGame() && state->GetPlayerTag().GetIndex() != 0;
	std::fill(m_Bitmap.begin(), m_Bitmap.end(), TCell{});
	auto A = [this](int x, int y) -> uint8_t& { return m_PlaneA[Index(x, y)]; };
	auto B = [this](int x, int y) -> uint8_t& { return m_PlaneB[Index(x, y)]; };
	auto cell = [this](int x, int y) -> TCell& { return m_Bitmap[Index(x, y)]; };
	// The diagonal mask of each direction: a border toward a neighbour cut by a diagonal
	// coast is not marked.
	auto maskClear = [this](int x, int y, int side) {
		// In the order of SIDES. To the right, 14 lets a diagonal of bit 1 pass but stops on 2, 4
		// or 8; above, 15 stops on each of the four bits.
		static constexpr uint8_t MASKS[4] = {14, 11, 10, 15};
		return (Diagonal(x + SIDES[side].dx, y + SIDES[side].dy) & MASKS[side]) == 0;
	};

	// 3. The map's edges.
	for (int y = 1; y <= H - 2; ++y)
	{
		cell(0, y)[0] |= 1;
		cell(1, y)[0] |= 2;
		// W - 2 is the map's last column, which steps 4 to 8 do not visit, so its borders between
		// rows are made here.
		const CProvinceTemplate* upper = TemplateAt(W - 2, y - 1);
		const CProvinceTemplate* lower = TemplateAt(W - 2, y);
		if (upper && lower && upper->IsLand() == lower->IsLand() && upper != lower)
		{
			const bool regions = RegionOf(upper) != RegionOf(lower);
			cell(W - 2, y - 1)[0] |= regions ? 24 : 8;
			cell(W - 2, y)[0] |= regions ? 20 : 4;
		}
	}
	// 4. Borders and shade.
	for (int y = 1; y <= H - 3; ++y)
		for (int x = 1; x <= W - 3; ++x)
		{
			TCell& target = cell(x, y);
			const CProvinceTemplate* c = TemplateAt(x, y);
			const CProvinceTemplate* neighbours[4];
			// Counts the cell and its four neighbours. With three or more of the five missing, the
			// cell gets shade 255 and no sides in the planes.
			int missing = c ? 0 : 1;
			for (int side = 0; side < 4; ++side)
			{
				neighbours[side] = TemplateAt(x + SIDES[side].dx, y + SIDES[side].dy);
				missing += neighbours[side] ? 0 : 1;
			}
			target[1] = 64;
			if (missing > 2)
			{
				target[1] = 255;
				continue;
			}
			target[0] = 0;
			A(x, y) = 0;
			B(x, y) = 0;
			if (c)
			{
				const void* region = RegionOf(c);
				for (int side = 0; side < 4; ++side)
				{
					const CProvinceTemplate* n = neighbours[side];
					// Land against water is a coast and not a border, so it is skipped along with
					// missing neighbours and cells of the same province.
					if (!n || n->IsLand() != c->IsLand() || n->GetId() == c->GetId() || !maskClear(x, y, side))
						continue;
					// Sea borders never carry the region flag.
					if (c->IsLand() && RegionOf(n) != region)
						B(x, y) |= static_cast<uint8_t>(SIDES[side].bit + REGION);
					else
						A(x, y) |= SIDES[side].bit;
				}
			}
			if (fogShading)
			{
				// A fogged cell starts at 40 and loses 10 for each fogged neighbour: two of them
				// give 20, four give 0, so the value cannot turn negative. Missing neighbours take
				// nothing off here, unlike in UpdateBorders.
				int v = c && IsFogged(c) ? 40 : 64;
				for (const CProvinceTemplate* n : neighbours)
					if (n && IsFogged(n))
						v -= 10;
				target[1] = static_cast<uint8_t>(v);
			}
			target[2] = 0;
		}
	// 5. Corners where two perpendicular borders meet.
	for (int y = 1; y <= H - 3; ++y)
		for (int x = 1; x <= W - 3; ++x)
		{
			const void* c = RegionOf(TemplateAt(x, y));
			const void* r = RegionOf(TemplateAt(x + 1, y));
			const void* l = RegionOf(TemplateAt(x - 1, y));
			const void* b = RegionOf(TemplateAt(x, y + 1));
			const void* a = RegionOf(TemplateAt(x, y - 1));
			uint8_t& pa = A(x, y);
			uint8_t& pb = B(x, y);
			auto set = [&](uint8_t na, uint8_t nb) {
				pa = na;
				pb = nb;
			};
			// The tests are for equality, so they pass when one plane holds the one side and the
			// other plane the other. With B 17, A 4 and the cell below in the same region, A
			// becomes 3 and B 0. A corner code matches none of the later tests, so a cell gets one
			// corner at most.
			if ((pa == 1 || pb == 17) && (pa == 4 || pb == 20))
			{
				if (c != r && c == b)
					set(3, 0);
				else if (c == r && c != b)
					set(7, 0);
			}
			if ((pa == 2 || pb == 18) && (pa == 4 || pb == 20))
			{
				if (c != l && c == b)
					set(12, 0);
				else if (c == l && c != b)
					set(11, 0);
			}
			if ((pa == 8 || pb == 24) && (pa == 1 || pb == 17))
			{
				if (c != a && c == r)
					set(13, 0);
				else if (c == a && c != r)
					set(14, 0);
			}
			if ((pa == 8 || pb == 24) && (pa == 2 || pb == 18))
			{
				if (c != l && c == a)
					set(15, 0);
				else if (c == l && c != a)
					set(0, 19);
			}
		}
	// 6. Diagonal coasts crossing a border cell.
	for (int y = 1; y <= H - 3; ++y)
		for (int x = 1; x <= W - 3; ++x)
		{
			TCell& target = cell(x, y);
			uint8_t& pa = A(x, y);
			uint8_t& pb = B(x, y);
			if (target[0] == 0 && pa == 0 && pb == 0)
				continue;
			target[3] = 0;
			// On a cell cut by a diagonal the slanted line takes the place of the straight sides
			// it touches. The planes are trimmed in place, row by row: the cells above and to the
			// left have been through this step already, those to the right and below have not.
			const uint8_t d = Diagonal(x, y);
			if (d == 0)
				continue;
			// Bit 4 (8) of a plane goes unless the cell below (above) keeps the matching
			// side; bit 1 (2) unless the cell to the right (left) does.
			auto dropBelowRight = [&](std::vector<uint8_t>& plane, uint8_t& value) {
				if (!(plane[Index(x, y + 1)] & ABOVE))
					value &= static_cast<uint8_t>(~BELOW);
				if (!(plane[Index(x + 1, y)] & LEFT))
					value &= static_cast<uint8_t>(~RIGHT);
			};
			auto dropAboveLeft = [&](std::vector<uint8_t>& plane, uint8_t& value) {
				const uint8_t up = plane[Index(x, y - 1)];
				// Corner code 13 stands for right and above, yet as a number it contains bit 4.
				// Without the exception it would pass for a border below.
				if (!((up & BELOW) && A(x, y - 1) != 13))
					value &= static_cast<uint8_t>(~ABOVE);
				if (!(plane[Index(x - 1, y)] & RIGHT))
					value &= static_cast<uint8_t>(~LEFT);
			};
			auto dropAboveRight = [&](std::vector<uint8_t>& plane, uint8_t& value) {
				if (!(plane[Index(x, y - 1)] & BELOW))
					value &= static_cast<uint8_t>(~ABOVE);
				if (!(plane[Index(x + 1, y)] & LEFT))
					value &= static_cast<uint8_t>(~RIGHT);
			};
			auto dropBelowLeft = [&](std::vector<uint8_t>& plane, uint8_t& value) {
				if (!(plane[Index(x, y + 1)] & ABOVE))
					value &= static_cast<uint8_t>(~BELOW);
				if (!(plane[Index(x - 1, y)] & RIGHT))
					value &= static_cast<uint8_t>(~LEFT);
			};
			if ((pa & (RIGHT | BELOW)) && (d & 1))
			{
				target[3] = 2;
				dropBelowRight(m_PlaneA, pa);
			}
			if ((pb & (RIGHT | BELOW)) && (d & 1))
			{
				// 18 is code 2 with 16 added for a region border, just as 17 is code 1 with it.
				// The region test follows the plain one, so it wins when both planes touch the
				// diagonal.
				target[3] = 18;
				dropBelowRight(m_PlaneB, pb);
			}
			if ((pa & (LEFT | ABOVE)) && (d & 2))
			{
				target[3] = 2;
				dropAboveLeft(m_PlaneA, pa);
			}
			if ((pb & (LEFT | ABOVE)) && (d & 2))
			{
				target[3] = 18;
				dropAboveLeft(m_PlaneB, pb);
			}
			if ((pa & (RIGHT | ABOVE)) && (d & 8))
			{
				target[3] = 1;
				dropAboveRight(m_PlaneA, pa);
			}
			if ((pb & (RIGHT | ABOVE)) && (d & 8))
			{
				target[3] = 17;
				dropAboveRight(m_PlaneB, pb);
			}
			if ((pa & (LEFT | BELOW)) && (d & 4))
			{
				target[3] = 1;
				dropBelowLeft(m_PlaneA, pa);
			}
			if ((pb & (LEFT | BELOW)) && (d & 4))
			{
				target[3] = 17;
				dropBelowLeft(m_PlaneB, pb);
			}
		}
	for (int y = 1; y <= H - 3; ++y)
		for (int x = 1; x <= W - 3; ++x)
			if (B(x, y) == REGION)
				B(x, y) = 0;
	// 7. Borders bent by a diagonal reach the neighbour's side; cells beside a diagonal
	// coast take their diagonal code from it.
	static constexpr uint8_t REGION_MARKS[4] = {18, 17, 24, 20};
	static constexpr uint8_t PLAIN_MARKS[4] = {LEFT, RIGHT, ABOVE, BELOW};
	for (int y = 1; y <= H - 3; ++y)
		for (int x = 1; x <= W - 3; ++x)
		{
			TCell& target = cell(x, y);
			const uint8_t t = target[3];
			const uint8_t pb = B(x, y);
			if ((t & (1 | 2 | 16)) && pb != 0)
			{
				for (int side = 0; side < 4; ++side)
					if ((pb & SIDES[side].bit) && !IsCornerCode(A(x + SIDES[side].dx, y + SIDES[side].dy)))
						B(x + SIDES[side].dx, y + SIDES[side].dy) |= REGION_MARKS[side];
				continue;
			}
			// The same for plain borders. Both branches leave the cell's diagonal code as step 6
			// made it; the part below is for cells without one.
			if (t & (1 | 2))
			{
				const uint8_t pa = A(x, y);
				for (int side = 0; side < 4; ++side)
					if ((pa & SIDES[side].bit) && !IsCornerCode(A(x + SIDES[side].dx, y + SIDES[side].dy)))
						A(x + SIDES[side].dx, y + SIDES[side].dy) |= PLAIN_MARKS[side];
				continue;
			}
			const uint8_t dU = Diagonal(x, y - 1);
			const uint8_t dR = Diagonal(x + 1, y);
			const uint8_t dL = Diagonal(x - 1, y);
			const uint8_t dB = Diagonal(x, y + 1);
			const void* c = RegionOf(TemplateAt(x, y));
			const void* ar = RegionOf(TemplateAt(x + 1, y - 1));
			const void* br = RegionOf(TemplateAt(x + 1, y + 1));
			const void* al = RegionOf(TemplateAt(x - 1, y - 1));
			const void* bl = RegionOf(TemplateAt(x - 1, y + 1));
			// Codes 3 to 6 name the corner cell that is compared: 3 below left, 4 above left, 5
			// above right, 6 below right. Another region there adds 16: with diagonal bit 1 in the
			// cell above and a different region above left, the code is 20.
			auto pick = [&](const void* other, uint8_t same, uint8_t across) {
				target[3] = c == other ? same : across;
			};
			// The first neighbour with a diagonal decides, in the order above, right, left, below.
			if (dU & 3)
				pick(al, 4, 20);
			else if (dU & 12)
				pick(ar, 5, 21);
			else if (dR & 3)
				pick(br, 6, 22);
			else if (dR & 12)
				pick(ar, 5, 21);
			else if (dL & 3)
				pick(al, 4, 20);
			else if (dL & 12)
				pick(bl, 3, 19);
			else if (dB & 3)
				pick(br, 6, 22);
			else if (dB & 12)
				pick(bl, 3, 19);
		}
	// 8. Region borders meeting plain ones turn into corners; the planes go into the code.
	for (int y = 1; y <= H - 3; ++y)
		for (int x = 1; x <= W - 3; ++x)
		{
			uint8_t& pa = A(x, y);
			uint8_t& pb = B(x, y);
			// Step 7 may have brought new pairs together since step 5. Simply ORed, B 17 and A 4
			// would give 21, a region border on both sides; corner 3 keeps the plain one plain.
			if (const uint8_t corner = MergeCorner(pb, pa); corner != 0)
			{
				pb = 0;
				pa = corner;
			}
			cell(x, y)[0] |= pa;
			cell(x, y)[0] |= pb;
		}
	// 9. The shade of the two outermost columns on each side follows the column within.
	if (W >= 4)
		for (int y = 1; y <= H - 2; ++y)
		{
			cell(0, y)[1] = cell(1, y)[1] = cell(3, y)[1];
			cell(W - 3, y)[1] = cell(W - 2, y)[1] = cell(W - 4, y)[1];
		}
}

// Replaces the full bitmap by the cells that change during play: each province corner and its four
// neighbours, stored row by row. It runs once and frees the bitmap at the end, so whatever needs
// GetCell or CreateWaterBorders has to come first.
void CBorderManager::BuildCornerCache(const std::vector<std::vector<std::pair<int, int>>>& cornerLists)
{
	if (m_CornerCacheBuilt)
		return;
	struct SEntry
	{
		int x;
		TCell value;
		uint8_t flag;
	};
	std::vector<std::vector<SEntry>> rows(static_cast<size_t>(m_H));
	// Keeps one entry for each cell. Provinces share corners, and a cell first added as a
	// neighbour is flagged later if it proves to be a corner itself; the reverse does not clear
	// the flag.
	auto add = [&](int x, int y, bool flagged) {
		std::vector<SEntry>& row = rows[static_cast<size_t>(y)];
		for (SEntry& entry : row)
			if (entry.x == x)
			{
				if (flagged)
				{
					entry.value = GetCell(x, y);
					entry.flag = 1;
				}
				return;
			}
		row.push_back({x, GetCell(x, y), static_cast<uint8_t>(flagged ? 1 : 0)});
	};
	for (const auto& list : cornerLists)
		for (const std::pair<int, int>& corner : list)
		{
			const int x = corner.first;
			const int y = corner.second;
			if (x < 0 || y < 0 || x >= m_W || y >= m_H)
				continue;
			add(x, y, true);
			if (x + 1 < m_W)
				add(x + 1, y, false);
			if (y + 1 < m_H)
				add(x, y + 1, false);
			if (x >= 1)
				add(x - 1, y, false);
			if (y >= 1)
				add(x, y - 1, false);
		}
	// Row y holds the entries from m_RowStarts[y] up to m_RowStarts[y + 1]. The extra element
	// closes the last row, and an empty row has two equal starts.
	m_RowStarts.assign(static_cast<size_t>(m_H) + 1, 0);
	m_Columns.clear();
	m_CornerFlags.clear();
	m_Values.clear();
	m_Rows.clear();
	for (int y = 0; y < m_H; ++y)
	{
		std::vector<SEntry>& row = rows[static_cast<size_t>(y)];
		// FindCornerCell's binary search needs this order, and so does the search for left and
		// right neighbours below, which looks at the adjacent entries.
		std::sort(row.begin(), row.end(), [](const SEntry& a, const SEntry& b) { return a.x < b.x; });
		for (const SEntry& entry : row)
		{
			// Columns are stored in 16 bits, so x may not exceed 32767.
			m_Columns.push_back(static_cast<int16_t>(entry.x));
			m_Values.push_back(entry.value);
			// Corners on the first and last row lose their flag: find() below looks at the rows
			// above and below a flagged entry, and those would lie outside m_RowStarts.
			m_CornerFlags.push_back(entry.flag && y > 0 && y < m_H - 1 ? 1 : 0);
			m_Rows.push_back(y);
		}
		m_RowStarts[static_cast<size_t>(y) + 1] = static_cast<int32_t>(m_Columns.size());
	}
	const int32_t count = static_cast<int32_t>(m_Columns.size());
	m_Up.assign(static_cast<size_t>(count), 0);
	m_Down.assign(static_cast<size_t>(count), 0);
	auto find = [this](int x, int y) -> int32_t {
		for (int32_t at = m_RowStarts[static_cast<size_t>(y)]; at < m_RowStarts[static_cast<size_t>(y) + 1]; ++at)
			if (m_Columns[static_cast<size_t>(at)] == x)
				return at;
		return -1;
	};
	for (int32_t at = 0; at < count; ++at)
	{
		if (!m_CornerFlags[static_cast<size_t>(at)])
			continue;
		const int x = m_Columns[static_cast<size_t>(at)];
		const int y = m_Rows[static_cast<size_t>(at)];
		// Stored as a distance from the entry itself: with entry 10 and the cell above at 4, m_Up
		// is -6. Unflagged entries keep 0.
		m_Up[static_cast<size_t>(at)] = find(x, y - 1) - at;
		m_Down[static_cast<size_t>(at)] = find(x, y + 1) - at;
	}
	// The map's side of the refresh, read once: the cells' provinces and diagonal codes,
	// the entries it updates and their sides, the land flags.
	m_EntryIds.resize(static_cast<size_t>(count));
	m_EntryDiagonals.resize(static_cast<size_t>(count));
	for (int32_t at = 0; at < count; ++at)
	{
		const int x = m_Columns[static_cast<size_t>(at)];
		const int y = m_Rows[static_cast<size_t>(at)];
		const CProvinceTemplate* provinceTemplate = TemplateAt(x, y);
		m_EntryIds[static_cast<size_t>(at)] = provinceTemplate ? provinceTemplate->GetId() : 0;
		m_EntryDiagonals[static_cast<size_t>(at)] = Diagonal(x, y);
	}
	m_Updated.clear();
	m_UpdatedSides.clear();
	for (int32_t at = 0; at < count; ++at)
	{
		// UpdateBorders works on these entries alone. Leaving out the last two columns and rows
		// keeps the right and lower neighbours within the map.
		if (!m_CornerFlags[static_cast<size_t>(at)] || m_Columns[static_cast<size_t>(at)] >= m_W - 2 ||
		    m_Rows[static_cast<size_t>(at)] >= m_H - 2)
			continue;
		m_Updated.push_back(at);
		const int x = m_Columns[static_cast<size_t>(at)];
		const int y = m_Rows[static_cast<size_t>(at)];
		std::array<int32_t, 4> around{};
		// In the order of SIDES: right, left, below, above, with -1 for a cell that is not cached.
		// In a sorted row the right neighbour can only be the next entry and the left one the
		// entry before.
		around[0] = at + 1 < count && m_Rows[static_cast<size_t>(at) + 1] == y &&
		                    m_Columns[static_cast<size_t>(at) + 1] == x + 1
		                ? at + 1
		                : -1;
		around[1] = at > 0 && m_Rows[static_cast<size_t>(at) - 1] == y && m_Columns[static_cast<size_t>(at) - 1] == x - 1
		                ? at - 1
		                : -1;
		const int32_t down = at + m_Down[static_cast<size_t>(at)];
		const int32_t up = at + m_Up[static_cast<size_t>(at)];
		around[2] = down >= 0 ? down : -1;
		around[3] = up >= 0 ? up : -1;
		m_UpdatedSides.push_back(around);
	}
	const int templates = m_pMap->GetTemplateCount();
	// Id 0 keeps 0, so "no province" counts as not being land.
	m_LandIds.assign(static_cast<size_t>(std::max(templates, 0)), 0);
	for (int id = 1; id < templates; ++id)
		if (const CProvinceTemplate* provinceTemplate = m_pMap->FindTemplate(id))
			m_LandIds[static_cast<size_t>(id)] = provinceTemplate->IsLand() ? 1 : 0;
	m_Controllers.assign(m_LandIds.size(), 0);
	// Has to be set before the loop below, because FindCornerCell finds nothing until it is.
	m_CornerCacheBuilt = true;
	// Each province's corners, in list order, as entries: the border texture reads them
	// on every refresh.
	m_CornerStarts.assign(cornerLists.size() + 1, 0);
	m_CornerEntries.clear();
	for (size_t id = 0; id < cornerLists.size(); ++id)
	{
		for (const std::pair<int, int>& corner : cornerLists[id])
		{
			const TCell* cell = FindCornerCell(corner.first, corner.second);
			// A corner outside the bitmap is kept as -1 and not left out, so that the positions
			// still match the province's list.
			m_CornerEntries.push_back(cell ? static_cast<int32_t>(cell - m_Values.data()) : -1);
		}
		m_CornerStarts[id + 1] = static_cast<int32_t>(m_CornerEntries.size());
	}
	std::vector<TCell>().swap(m_Bitmap);
}

// The pointer leads into m_Values, so it shows what later calls of UpdateBorders write there. Null
// means that the cell is not cached.
const CBorderManager::TCell* CBorderManager::FindCornerCell(int x, int y) const
{
	if (!m_CornerCacheBuilt || y < 0 || y >= m_H)
		return nullptr;
	// A row's entries are sorted by column: a binary search, as the border texture looks up
	// every corner of every province on each refresh.
	const auto first = m_Columns.begin() + m_RowStarts[static_cast<size_t>(y)];
	const auto last = m_Columns.begin() + m_RowStarts[static_cast<size_t>(y) + 1];
	const auto found = std::lower_bound(first, last, x);
	if (found == last || *found != x)
		return nullptr;
	return &m_Values[static_cast<size_t>(found - m_Columns.begin())];
}

// Reaches the cell by its place in the province's list and saves the search. The caller has to
// count corners in the order given to BuildCornerCache; x and y matter only when the id or the
// place is outside the tables. With starts 0, 0, 3, province 1 has places 0 to 2, and place 3
// falls back to the search.
const CBorderManager::TCell* CBorderManager::FindProvinceCornerCell(int id, size_t corner, int x, int y) const
{
	if (id >= 0 && static_cast<size_t>(id) + 1 < m_CornerStarts.size())
	{
		const size_t first = static_cast<size_t>(m_CornerStarts[static_cast<size_t>(id)]);
		const size_t end = static_cast<size_t>(m_CornerStarts[static_cast<size_t>(id) + 1]);
		if (first + corner < end)
		{
			const int32_t entry = m_CornerEntries[first + corner];
			return entry >= 0 ? &m_Values[static_cast<size_t>(entry)] : nullptr;
		}
	}
	return FindCornerCell(x, y);
}

// Refreshes the cached cells in place: flag 1 the controller borders (byte 2 and bit 8 of byte 3),
// flag 2 the shade (byte 1), 3 both. The border code in byte 0 stays as FillBitmap made it.
// Without the corner cache nothing happens.
void CBorderManager::UpdateBorders(int flags)
{
	if (!m_CornerCacheBuilt)
		return;
	// The map's provinces and diagonals come from the tables built with the cache; only
	// the controllers and the fog are read anew.
	auto idOf = [this](int32_t entry, int x, int y) {
		return entry >= 0 ? m_EntryIds[static_cast<size_t>(entry)] : TemplateId(x, y);
	};
	auto diagonalAt = [this](int32_t entry, int x, int y) -> uint8_t {
		return entry >= 0 ? m_EntryDiagonals[static_cast<size_t>(entry)] : Diagonal(x, y);
	};
	auto land = [this](int id) { return id > 0 && static_cast<size_t>(id) < m_LandIds.size() && m_LandIds[static_cast<size_t>(id)]; };
	auto fogged = [this](int id) {
		return m_pFogged && static_cast<size_t>(id) < m_pFogged->size() && (*m_pFogged)[static_cast<size_t>(id)] != 0;
	};
	// Read before the passes, once for each province and not for each cell, since many corners
	// share a province.
	if (flags & 1)
		for (size_t id = 1; id < m_Controllers.size(); ++id)
		{
			const CProvinceTemplate* provinceTemplate = m_pMap->FindTemplate(static_cast<int>(id));
			m_Controllers[id] = provinceTemplate ? ControllerOf(provinceTemplate) : 0;
		}
	auto controllerOfId = [this](int id) {
		return static_cast<size_t>(id) < m_Controllers.size() ? m_Controllers[static_cast<size_t>(id)] : 0;
	};
	const bool fogOn = CProvince::IsFogOfWarOn();
	static constexpr uint8_t MASKS[4] = {14, 11, 10, 15};
	const size_t updated = m_Updated.size();
	// Pass 1: shade and controller borders.
	for (size_t k = 0; k < updated; ++k)
	{
		const int32_t at = m_Updated[k];
		const std::array<int32_t, 4>& around = m_UpdatedSides[k];
		const int x = m_Columns[static_cast<size_t>(at)];
		const int y = m_Rows[static_cast<size_t>(at)];
		TCell& value = m_Values[static_cast<size_t>(at)];
		const int c = m_EntryIds[static_cast<size_t>(at)];
		// Column 0 and row 0 are not asked for: a neighbour there counts as missing, with id 0.
		const bool allowed[4] = {x + 2 < m_W, x > 1, y + 2 < m_H, y > 1};
		int neighbours[4];
		int missing = c ? 0 : 1;
		for (int side = 0; side < 4; ++side)
		{
			neighbours[side] =
			    allowed[side] ? idOf(around[static_cast<size_t>(side)], x + SIDES[side].dx, y + SIDES[side].dy) : 0;
			missing += neighbours[side] ? 0 : 1;
		}
		if (missing > 2)
		{
			if (flags & 2)
				value[1] = 255;
			continue;
		}
		if (flags & 2)
		{
			int v = 64;
			if (fogOn)
			{
				// A missing province counts as fogged here, the cell's own as well as a
				// neighbour's. A fogged cell with one fogged and one missing neighbour gets 40 -
				// 20 = 20.
				v = !c || fogged(c) ? 40 : 64;
				for (int n : neighbours)
					if (!n || fogged(n))
						v -= 10;
			}
			value[1] = static_cast<uint8_t>(v);
		}
		if (flags & 1)
		{
			value[2] = 0;
			if (land(c))
			{
				const int controller = controllerOfId(c);
				for (int side = 0; side < 4; ++side)
				{
					const int n = neighbours[side];
					// Both cells have to be land under different controllers, and the neighbour's
					// diagonal must not cut the shared side. A different controller to the right
					// with no diagonal there gives 1.
					if (land(n) && controllerOfId(n) != controller &&
					    (diagonalAt(around[static_cast<size_t>(side)], x + SIDES[side].dx, y + SIDES[side].dy) &
					     MASKS[side]) == 0)
						value[2] |= SIDES[side].bit;
				}
			}
		}
	}
	// The remaining passes deal with controller borders, so a call for the shade alone ends here.
	if (!(flags & 1))
		return;
	auto controllerOf = [this](int32_t entry) -> uint8_t {
		return entry >= 0 ? m_Values[static_cast<size_t>(entry)][2] : 0;
	};
	// Pass 2: a diagonal coast bends the controller borders.
	for (size_t e = 0; e < updated; ++e)
	{
		const int32_t at = m_Updated[e];
		TCell& value = m_Values[static_cast<size_t>(at)];
		uint8_t& k = value[2];
		uint8_t& t = value[3];
		const uint8_t d = m_EntryDiagonals[static_cast<size_t>(at)];
		if (k == 0)
		{
			// Bit 8 of the diagonal code says that a controller border follows the slant.
			// FillBitmap's codes are 0 to 6 and 17 to 22, none of which uses that bit, so it can
			// be set and cleared without touching the rest.
			t &= static_cast<uint8_t>(~8);
			continue;
		}
		if (t == 0 || d == 0)
			continue;
		const std::array<int32_t, 4>& around = m_UpdatedSides[e];
		// Needs pass 1 finished for all entries, since the neighbours' sides decide which of this
		// cell's own stay. The rule is the one of step 6: a straight side goes unless the
		// neighbour holds the side facing back.
		const uint8_t right = controllerOf(around[0]), left = controllerOf(around[1]), down = controllerOf(around[2]),
		              up = controllerOf(around[3]);
		if ((k & (RIGHT | BELOW)) && (d & 1))
		{
			t |= 8;
			if (!(down & ABOVE))
				k &= static_cast<uint8_t>(~BELOW);
			if (!(right & LEFT))
				k &= static_cast<uint8_t>(~RIGHT);
		}
		if ((k & (LEFT | ABOVE)) && (d & 2))
		{
			t |= 8;
			if (!(up & BELOW))
				k &= static_cast<uint8_t>(~ABOVE);
			if (!(left & RIGHT))
				k &= static_cast<uint8_t>(~LEFT);
		}
		if ((k & (RIGHT | ABOVE)) && (d & 8))
		{
			t |= 8;
			if (!(up & BELOW))
				k &= static_cast<uint8_t>(~ABOVE);
			if (!(right & LEFT))
				k &= static_cast<uint8_t>(~RIGHT);
		}
		if ((k & (LEFT | BELOW)) && (d & 4))
		{
			t |= 8;
			if (!(down & ABOVE))
				k &= static_cast<uint8_t>(~BELOW);
			if (!(left & RIGHT))
				k &= static_cast<uint8_t>(~LEFT);
		}
	}
	// Pass 3: mirrored controller borders, and the neighbour diagonals' bend flag.
	auto diagonalOf = [this](int32_t entry) -> int {
		// No diagonal code equals -1, so a neighbour that is not cached bends nothing.
		return entry >= 0 ? m_Values[static_cast<size_t>(entry)][3] : -1;
	};
	for (size_t e = 0; e < updated; ++e)
	{
		const int32_t at = m_Updated[e];
		TCell& value = m_Values[static_cast<size_t>(at)];
		uint8_t& t = value[3];
		const std::array<int32_t, 4>& around = m_UpdatedSides[e];
		auto bend = [&t](bool on) {
			if (on)
				t |= 8;
			else
				t &= static_cast<uint8_t>(~8);
		};
		// The low three bits give the shape without the region flag and the bend bit: 20 becomes
		// 4, and 17 becomes 1.
		switch (t & 7)
		{
		case 1:
		case 2:
		{
			static constexpr uint8_t MIRRORED[4] = {LEFT, RIGHT, ABOVE, BELOW};
			// Pass 1 may have left out the neighbour's side because this cell's diagonal cuts it,
			// so a side that survived pass 2 is written on the neighbour as well: RIGHT here
			// becomes LEFT there.
			for (int side = 0; side < 4; ++side)
				if ((value[2] & SIDES[side].bit) && around[static_cast<size_t>(side)] >= 0)
					m_Values[static_cast<size_t>(around[static_cast<size_t>(side)])][2] |= MIRRORED[side];
			break;
		}
		case 3:
			// Codes 3 to 6 lie beside a diagonal and bend with it, so they need the flags pass 2
			// has set: 9 is code 1 with bit 8, 10 is code 2 with it. Code 3 looks left and below,
			// the two cells between this one and its lower left corner.
			bend(diagonalOf(around[1]) == 9 || diagonalOf(around[2]) == 9);
			break;
		case 4:
			bend(diagonalOf(around[1]) == 10 || diagonalOf(around[3]) == 10);
			break;
		case 5:
			bend(diagonalOf(around[0]) == 9 || diagonalOf(around[3]) == 9);
			break;
		case 6:
			bend(diagonalOf(around[0]) == 10 || diagonalOf(around[2]) == 10);
			break;
		default:
			break;
		}
	}
}

// Redraws the border texture once the countdown has run out, then rests until a new refresh is
// asked for. The request is dropped even when there is no texture manager to serve it.
void CBorderManager::Update(CViewsTextureManager* views)
{
	if (!m_Refresh)
		return;
	if (--m_Countdown > 0)
		return;
	if (views)
		views->UpdateBorderTexture();
	m_Refresh = false;
}

// Nothing is released here; the work is left to OnResetDevice.
void CBorderManager::OnLostDevice()
{
}

void CBorderManager::OnResetDevice()
{
	m_Refresh = true;
	// The call below takes the count from 2 to 1 and draws nothing yet. The next Update brings it
	// to 0 and redraws, so the texture is filled after the reset and not during it.
	m_Countdown = 2;
	Update(m_pViews);
}
