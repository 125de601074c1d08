// The terrain quads: provinces filed into quads, the province meshes of a quad cut from
// its pixel runs, the quad records and the cache files that keep them, and the terrain
// offset textures.
#include "terrain/provincemanager.h"

#include "app/memoryinfo.h"
#include "defs/maprenderingoptions.h"
#include "files/discfile.h"
#include "graphics/d3dxtexture.h"
#include "graphics/kyvgraphics.h"
#include "graphics/vertexdeclaration.h"
#include "log/logstream.h"
#include "map/cachebytes.h"
#include "map/kyvmapcache.h"
#include "map/map.h"
#include "map/provincetemplate.h"
#include "map/terrain.h"
#include "terrain/beachmanager.h"
#include "terrain/bordermanager.h"
#include "terrain/provincegraphics.h"
#include "platform/clock.h"
#include "graphics/provinceobject.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <unordered_map>

namespace
{
namespace fs = std::filesystem;

// MakeDeclaration treats the declaration whose name equals this one as failed, without asking the
// device for it, so the fatal path can be run at will. The value belongs to the whole process and
// not to one manager: it holds for later managers too until it is set to something else.
CString s_FailingDeclaration;

// A quad record larger than this is taken for damage (a land mesh of 65,535 vertices
// and its indices stay far below it).
constexpr int32_t LARGEST_RECORD = 16 * 1024 * 1024;

// The error_code overload keeps a bad path or an unreadable folder from throwing: such a path
// counts as absent, and so does a folder of that name. The callers then build the file again.
bool FileExists(const CString& path)
{
	std::error_code error;
	return fs::is_regular_file(path.GetStdString(), error);
}

// A failure is dropped on purpose, for this runs after a write has already failed and been logged.
// Removing a path that does not exist is no error either.
void RemoveFile(const CString& path)
{
	std::error_code error;
	fs::remove(path.GetStdString(), error);
}

void LogRam(const char* step)
{
	LOG_STREAM(LOG_MEMORY) << "Used RAM (" << step << ") [" << static_cast<int>(GetProcessMemoryKB()) << " KB]\n";
}

// Little-endian fields out of a record, each checked against the bytes left.
class CRecordReader
{
public:
	// The reader keeps only the pointer, so the bytes must outlive it and the pointers that Bytes
	// hands out. m_Offset moves only after a check against the bytes left, so m_Size - m_Offset
	// cannot wrap below zero.
	CRecordReader(const uint8_t* data, size_t size) : m_pData(data), m_Size(size) {}
	bool Int32(int32_t& value)
	{
		// On failure neither value nor the offset changes, so a caller that goes on must rely on
		// the value it set beforehand.
		if (m_Size - m_Offset < 4)
			return false;
		value = ReadInt32(reinterpret_cast<const char*>(m_pData + m_Offset));
		m_Offset += 4;
		return true;
	}
	// A byte count that is not negative, a multiple of unit and within the bytes left.
	bool Bytes(int32_t count, int unit, const uint8_t*& data)
	{
		// The count is held against the bytes left, not added to the offset, so a huge count
		// cannot overflow the test. With 20 bytes left and unit 8, a count of 16 passes and leaves
		// 4, while 12 and 24 both fail. A count of 0 passes, even at the end of the record.
		if (count < 0 || count % unit != 0 || static_cast<size_t>(count) > m_Size - m_Offset)
			return false;
		data = m_pData + m_Offset;
		m_Offset += static_cast<size_t>(count);
		return true;
	}
	// ParseQuadRecord ends with this test: bytes left over after the last field make a record as
	// invalid as missing ones.
	bool AtEnd() const { return m_Offset == m_Size; }

private:
	const uint8_t* m_pData;
	size_t m_Size;
	size_t m_Offset = 0;
};

// The border strip in the quad record. Each border pixel of the strip builder gives the
// corners of its square in one of five orders (AddPixelStrips), welded within the pixel:
// 4 vertices and 6 indices, or 3 and 3 where a corner repeats. A corner's packed position
// is the pixel's place plus a fixed offset that also carries its texture corner
// (PackBorderVertex); the pixel's slot and colour bytes are the same at every corner.
// The record keeps such a strip as one 13-byte piece per pixel: x and y (int16), the
// order, and the 8 bytes shared by its corners. A strip of any other pattern is kept raw.
constexpr int BORDER_PIECE_BYTES = 13;
// These two values are written into the record ahead of the border strip, so they are part of the
// cache format. Records already on disk would be read wrongly if they were renumbered.
constexpr int32_t BORDER_RAW = 0;
constexpr int32_t BORDER_PIECES = 1;
// The offsets follow from PackBorderVertex, which takes 0.5 off the corner and then moves it by
// 1000, down for a texture coordinate of 0 and up otherwise. Corner A of the pixel at 20 lies at x
// 19.5 with u 0, giving 19.5 - 0.5 - 1000 = -981, which is 20 - 1001. Its y has v 1, giving 20 +
// 999 = 1019. A change to that formula has to be made here as well.
struct SBorderCorner
{
	int16_t dx;
	int16_t dy;
};
// The corners in packed offsets: A (-0.5, -0.5 with u 0, v 1), B (+0.5, -0.5, u 1, v 1),
// C (-0.5, +0.5, u 0, v 0), D (+0.5, +0.5, u 1, v 0).
constexpr SBorderCorner CORNER_A{-1001, 999}, CORNER_B{1000, 999}, CORNER_C{-1001, -1000}, CORNER_D{1000, -1000};
// The corners stand in the order the strip builder emits them, with the repeated fourth corner of
// a triangle left out, since WeldBorderVertices has merged it by the time a strip is matched.
struct SBorderShape
{
	int vertices;
	SBorderCorner corners[4];
};
// A row's place in this table is the shape number of AddPixelStrips and the byte stored in a
// piece. The rows must stay in step with the order table there, and moving one changes the meaning
// of the records on disk.
constexpr SBorderShape BORDER_SHAPES[5] = {{4, {CORNER_A, CORNER_C, CORNER_D, CORNER_B}},
                                           {3, {CORNER_A, CORNER_C, CORNER_B, {}}},
                                           {3, {CORNER_A, CORNER_D, CORNER_B, {}}},
                                           {3, {CORNER_A, CORNER_C, CORNER_D, {}}},
                                           {3, {CORNER_C, CORNER_D, CORNER_B, {}}}};

// The copy is needed because the pieces are 13 bytes long: the second starts at an odd address,
// where a plain int16 read would be misaligned.
int16_t ReadInt16(const uint8_t* at)
{
	int16_t value = 0;
	std::memcpy(&value, at, 2);
	return value;
}

// Whether the strip's vertices from `vertex` and its indices from `index` are the piece of
// shape `shape`; its pixel's place in x, y.
bool MatchBorderPiece(const uint8_t* vertices, int vertexCount, const uint16_t* indices, int indexCount, int vertex,
                      int index, int shape, int& x, int& y)
{
	const SBorderShape& form = BORDER_SHAPES[shape];
	// A square is two triangles. In a three-corner shape the second triangle had a repeated corner
	// and was removed by the welding, which leaves three indices.
	const int indexTotal = form.vertices == 4 ? 6 : 3;
	if (vertex + form.vertices > vertexCount || index + indexTotal > indexCount)
		return false;
	// The numbers count from the piece's first vertex. A triangle uses the first three, a square
	// all six.
	static constexpr int PATTERN[6] = {0, 1, 2, 2, 3, 0};
	for (int at = 0; at < indexTotal; ++at)
		if (indices[index + at] != vertex + PATTERN[at])
			return false;
	const uint8_t* first = vertices + static_cast<size_t>(vertex) * 12;
	// The first corner gives the pixel's place back by taking off its own offset. A packed x of
	// -981 in a shape that starts with A means pixel -981 + 1001 = 20. The loop below then demands
	// that the other corners agree with that place.
	x = ReadInt16(first) - form.corners[0].dx;
	y = ReadInt16(first + 2) - form.corners[0].dy;
	// A piece stores the place in 16 bits, so a packed x of 32000 at corner A, which would mean
	// pixel 33001, cannot be kept as one.
	if (x < INT16_MIN || x > INT16_MAX || y < INT16_MIN || y > INT16_MAX)
		return false;
	for (int corner = 0; corner < form.vertices; ++corner)
	{
		const uint8_t* at = first + static_cast<size_t>(corner) * 12;
		// Bytes 4 to 11 of a packed vertex are its slot and colour. A piece stores them once, so a
		// single differing corner rules the form out, as nothing could bring the difference back.
		if (ReadInt16(at) != x + form.corners[corner].dx || ReadInt16(at + 2) != y + form.corners[corner].dy ||
		    std::memcmp(at + 4, first + 4, 8) != 0)
			return false;
	}
	return true;
}

// The strip as pieces appended to out; false (out as it was) when a part of it is not one.
bool EncodeBorderPieces(const uint8_t* vertices, int vertexCount, const uint16_t* indices, int indexCount,
                        std::string& out)
{
	// The starting length is the way back: the pieces are appended as they are found, and a
	// failure halfway cuts them off again so that WriteQuadRecord can write the raw form.
	const size_t start = out.size();
	int vertex = 0, index = 0;
	while (index < indexCount)
	{
		int x = 0, y = 0, shape = 0;
		// The square has to be tried first. Its first triangle is A, C, D, which is also shape 3,
		// and taking that would leave the second triangle behind as something no shape matches.
		while (shape < 5 && !MatchBorderPiece(vertices, vertexCount, indices, indexCount, vertex, index, shape, x, y))
			++shape;
		// This happens, for instance, when both halves of a split pixel carry the same bytes. The
		// welding then shares corners between them, and the second half's indices run 1, 3, 2
		// instead of starting at a new vertex.
		if (shape == 5)
		{
			out.resize(start);
			return false;
		}
		const int16_t px = static_cast<int16_t>(x), py = static_cast<int16_t>(y);
		// A piece is 2 + 2 + 1 + 8 = 13 bytes. The same square kept raw takes 4 vertices of 12
		// bytes and 6 indices of 2, together 60 bytes.
		out.append(reinterpret_cast<const char*>(&px), 2);
		out.append(reinterpret_cast<const char*>(&py), 2);
		out.push_back(static_cast<char>(shape));
		out.append(reinterpret_cast<const char*>(vertices) + static_cast<size_t>(vertex) * 12 + 4, 8);
		vertex += BORDER_SHAPES[shape].vertices;
		index += BORDER_SHAPES[shape].vertices == 4 ? 6 : 3;
	}
	// Vertices that no index reached would be lost in the pieces, and the counts stored beside
	// them would no longer agree, so such a strip is kept raw.
	if (vertex != vertexCount)
	{
		out.resize(start);
		return false;
	}
	return true;
}

// The vertices and indices of `count` pieces, or false when one is not a piece: an order
// past the five, or a corner outside the packed range. The counts they make on success.
bool CountBorderPieces(const uint8_t* pieces, int32_t count, int32_t& vertexCount, int32_t& indexCount)
{
	// This pass comes before any buffer is made. ParseQuadRecord compares its two sums with the
	// stored counts, and ReadQuadRecord sizes the buffers from them, which is why
	// ExpandBorderPieces can write without checks of its own.
	vertexCount = 0;
	indexCount = 0;
	for (int32_t piece = 0; piece < count; ++piece)
	{
		const uint8_t* at = pieces + static_cast<size_t>(piece) * BORDER_PIECE_BYTES;
		const int x = ReadInt16(at), y = ReadInt16(at + 2);
		// The shape byte is tested first, as it indexes BORDER_SHAPES just below. The limits are
		// the outermost corner offsets: x may run from -31767 to 31767, because -31767 - 1001 =
		// -32768 and 31767 + 1000 = 32767 still fit in 16 bits.
		if (at[4] >= 5 || x - 1001 < INT16_MIN || x + 1000 > INT16_MAX || y - 1000 < INT16_MIN || y + 999 > INT16_MAX)
			return false;
		vertexCount += BORDER_SHAPES[at[4]].vertices;
		indexCount += BORDER_SHAPES[at[4]].vertices == 4 ? 6 : 3;
	}
	return true;
}

// Writes the pieces' vertices (12 bytes each) and 16-bit indices; the pieces were counted.
void ExpandBorderPieces(const uint8_t* pieces, int32_t count, uint8_t* vertices, uint16_t* indices)
{
	// Sixteen bits are enough for the 65,536 vertices that the parser admits. In a strip of 16,384
	// squares the last one starts at 65,532 and ends at 65,535, and the counter wraps to 0 only
	// after its last use.
	uint16_t vertex = 0;
	for (int32_t piece = 0; piece < count; ++piece)
	{
		const uint8_t* at = pieces + static_cast<size_t>(piece) * BORDER_PIECE_BYTES;
		const int x = ReadInt16(at), y = ReadInt16(at + 2);
		const SBorderShape& form = BORDER_SHAPES[at[4]];
		for (int corner = 0; corner < form.vertices; ++corner)
		{
			const int16_t cx = static_cast<int16_t>(x + form.corners[corner].dx);
			const int16_t cy = static_cast<int16_t>(y + form.corners[corner].dy);
			std::memcpy(vertices, &cx, 2);
			std::memcpy(vertices + 2, &cy, 2);
			// The shared bytes follow the 4 bytes of the place and the shape byte, hence 5. They
			// go to each corner of the piece, undoing what EncodeBorderPieces folded together.
			std::memcpy(vertices + 4, at + 5, 8);
			vertices += 12;
		}
		*indices++ = vertex;
		*indices++ = static_cast<uint16_t>(vertex + 1);
		*indices++ = static_cast<uint16_t>(vertex + 2);
		if (form.vertices == 4)
		{
			*indices++ = static_cast<uint16_t>(vertex + 2);
			*indices++ = static_cast<uint16_t>(vertex + 3);
			*indices++ = vertex;
		}
		vertex = static_cast<uint16_t>(vertex + form.vertices);
	}
}

// The 8 bytes described here are those of a cached land vertex: x and y, then the low and high
// part of the province id. The same table goes into quad_format.bin, so a change to it makes
// QuadDefinitionFileCorrect fail and the quads are built again.
const SVertexElement PROVINCE_ELEMENTS[] = {{0, 0, D3DDECLTYPE_SHORT2, 0, D3DDECLUSAGE_POSITION, 0},
                                            {0, 4, D3DDECLTYPE_SHORT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
                                            D3DDECL_END};
const SVertexElement PROVINCE_COLOR_ELEMENTS[] = {{0, 0, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_POSITION, 0},
                                                  {0, 8, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
                                                  D3DDECL_END};

// An element becomes exactly 8 bytes, low byte first, whatever the padding or field order of the
// struct in memory. The offsets in QuadDefinitionFileCorrect count on that width.
void AppendElement(std::string& out, const SVertexElement& element)
{
	out.push_back(static_cast<char>(element.method));
	out.push_back(static_cast<char>(element.offset & 0xFF));
	out.push_back(static_cast<char>(element.offset >> 8));
	out.push_back(static_cast<char>(element.stream & 0xFF));
	out.push_back(static_cast<char>(element.stream >> 8));
	out.push_back(static_cast<char>(element.type));
	out.push_back(static_cast<char>(element.usage));
	out.push_back(static_cast<char>(element.usageIndex));
}
} // namespace

void CProvinceManager::SetFailingDeclaration(const CString& name)
{
	s_FailingDeclaration = name;
}

bool CProvinceManager::IsFailingDeclaration(const CString& name)
{
	return !s_FailingDeclaration.IsEmpty() && s_FailingDeclaration == name;
}

// --- paths and the cache envelope

CString CProvinceManager::GetCachePath(const CString& name) const
{
	return m_pMap->GetMapFilePath(CString("cache/") + name);
}

CString CProvinceManager::GetQuadTextureFolder() const
{
	// The folder the map writes its own caches to (the mod's in folder modes 1 and 2).
	const std::string cacheFile = m_pMap->GetMapCacheFilePath().GetStdString();
	// The name is cut off by its length alone, so the path must end in map.bin: "cache/map.bin"
	// has 13 characters, the first 6 are kept and the result is "cache/quad_textures/".
	return CString(cacheFile.substr(0, cacheFile.size() - std::string("map.bin").size()) + "quad_textures/");
}

CString CProvinceManager::GetBorderBitmapPath() const
{
	const std::string cacheFile = m_pMap->GetMapCacheFilePath().GetStdString();
	return CString(cacheFile.substr(0, cacheFile.size() - std::string("map.bin").size()) + CBorderManager::CACHE_FILE);
}

CString CProvinceManager::GetQuadTexturePath(const CString& folder, int quadIndex) const
{
	return folder + "quad_texture_" + CString(quadIndex) + ".dds";
}

bool CProvinceManager::ReadTerrainCache(const CString& path, std::string& payload) const
{
	// Reading and writing pass the same layout constant, and so does LoadQuadRecords when it
	// parses the unpacked bytes itself. The three have to change together.
	return m_pMap->ReadCacheFile(path, payload, QUAD_RECORD_LAYOUT);
}

bool CProvinceManager::WriteTerrainCache(const CString& path, const std::string& payload) const
{
	if (m_pMap->WriteCacheFile(path, payload, QUAD_RECORD_LAYOUT))
		return true;
	LOG_STREAM(LOG_ERROR) << "Error: could not write the map cache " << path << "\n";
	// LoadQuads, ReadBorderAdjacency and the format check take a file's existence as the first
	// sign of a cache. A half-written one must therefore not stay behind for the next start.
	RemoveFile(path);
	return false;
}

// --- provinces in quads

void CProvinceManager::AssignProvincesToQuads(std::vector<std::vector<CProvinceGraphics*>>& lists)
{
	// The lists and m_Quads are both indexed by row * m_Columns + column, so the caller must hand
	// over one list for each quad of the grid.
	const int last = m_Columns * m_Rows - 1;
	for (size_t id = 1; id < m_ProvinceGraphics.size(); ++id)
	{
		CProvinceGraphics* record = m_ProvinceGraphics[id];
		if (!record || !record->GetMapObject() || !record->GetTemplate())
			continue;
		const std::pair<int, int> position = record->GetMapObject()->GetMapPosition();
		// A position beyond the grid goes to the nearest edge quad instead of indexing past the
		// lists.
		const int column = std::clamp(position.first / QUAD_SIZE, 0, m_Columns - 1);
		const int row = std::clamp(position.second / QUAD_SIZE, 0, m_Rows - 1);
		const int home = row * m_Columns + column;
		lists[static_cast<size_t>(home)].push_back(record);
		// Sea provinces are filed in their quad like the others but get no mesh, so they neither
		// widen its box nor make it reach into other quads.
		if (!record->GetTemplate()->IsLand())
			continue;
		int x = 0, y = 0, width = 0, height = 0;
		record->GetTemplate()->GetBoundingBox(x, y, width, height);
		SMapQuad& quad = *m_Quads[static_cast<size_t>(home)];
		// Four zeros mean a box that has not been set. The first land province must replace them,
		// since a union with them would stretch the box to the map's origin.
		if (quad.box[0] == 0 && quad.box[1] == 0 && quad.box[2] == 0 && quad.box[3] == 0)
		{
			quad.box[0] = x;
			quad.box[1] = y;
			quad.box[2] = width;
			quad.box[3] = height;
		}
		else
		{
			// The box holds x, y, width and height, so the far edges are worked out before the
			// union. {10, 0, 20, 20} joined with {25, 5, 30, 10} has left 10 and right max(30, 55)
			// = 55, and becomes {10, 0, 45, 20}.
			const int left = std::min(quad.box[0], x);
			const int bottom = std::min(quad.box[1], y);
			const int right = std::max(quad.box[0] + quad.box[2], x + width);
			const int top = std::max(quad.box[1] + quad.box[3], y + height);
			quad.box[0] = left;
			quad.box[1] = bottom;
			quad.box[2] = right - left;
			quad.box[3] = top - bottom;
		}
		// The entry goes into the quad that is reached and names the home quad, so the reached
		// quad knows whose land extends into it. Two provinces of one home that reach the same
		// quad add the home twice.
		auto drawnWith = [&](int other) {
			if (other >= 0 && other <= last)
				m_Quads[static_cast<size_t>(other)]->drawnWith.push_back(home);
		};
		// The walk goes outward from the home and stops at the first quad the box does not reach.
		// With the home in column 3 and a box starting inside column 1, columns 2 and 1 pass and
		// column 0 fails, since x is not below QUAD_SIZE.
		for (int c = column - 1; c >= 0 && x < QUAD_SIZE * (c + 1); --c)
			drawnWith(row * m_Columns + c);
		// The comparison is strict, so a box that ends exactly on the boundary of column c does
		// not count as reaching it.
		for (int c = column + 1; c < m_Columns && QUAD_SIZE * c < x + width; ++c)
			drawnWith(row * m_Columns + c);
		for (int r = row - 1; r >= 0 && y < QUAD_SIZE * (r + 1); --r)
			drawnWith(r * m_Columns + column);
		for (int r = row + 1; r < m_Rows && QUAD_SIZE * r < y + height; ++r)
			drawnWith(r * m_Columns + column);
	}
}

// A filled list is the sign that the work is done, so the scan of the whole map runs once for all
// quads. CreateMesh empties the list at its end, and a later call scans again.
void CProvinceManager::EnsureProvincePixels()
{
	if (!m_ProvincePixels.empty())
		return;
	// Every province's pixels in row order, from the id bitmap.
	m_ProvincePixels.assign(static_cast<size_t>(m_pMap->GetProvinceCount()), {});
	// Rows outside and columns inside is an order others rely on: TriangulatePixelRuns finds its
	// runs by looking for the same y with x growing by one, and would fall back to single pixels
	// under any column-first order.
	for (int y = 0; y < m_pMap->GetHeight(); ++y)
		for (int x = 0; x < m_pMap->GetWidth(); ++x)
		{
			const int id = m_pMap->GetProvinceIdAt(x, y);
			// Id 0 is no province and its list stays empty. Ids beyond the province count are left
			// out, as they have no list.
			if (id > 0 && id < static_cast<int>(m_ProvincePixels.size()))
				m_ProvincePixels[static_cast<size_t>(id)].emplace_back(x, y);
		}
}

uint8_t CProvinceManager::GetDiagonalFlags(int x, int y) const
{
	// Without the map cache no cell has a flag, so pixels are full squares and run ends are
	// straight.
	return m_pMapCache ? m_pMapCache->GetCell(x, y) : 0;
}

// LoadQuads uses this when the meshes came from the cache but a quad's texture file is gone. It
// gathers only what the texture needs and includes the sea provinces, whose water pixels
// CreateTerrainOffsetTexture skips.
void CProvinceManager::BuildProvincePixelRecords(int quadIndex, SMapQuad& quad,
                                                 std::vector<SProvincePixelRecord>& records)
{
	EnsureProvincePixels();
	quad.provinceIndices.resize(quad.provinces.size());
	records.assign(quad.provinces.size(), SProvincePixelRecord{});
	const int centreX = (quadIndex % m_Columns) * QUAD_SIZE + QUAD_SIZE / 2;
	const int centreY = (quadIndex / m_Columns) * QUAD_SIZE + QUAD_SIZE / 2;
	for (size_t entry = 0; entry < quad.provinces.size(); ++entry)
	{
		const CProvinceTemplate* provinceTemplate = quad.provinces[entry]->GetTemplate();
		const int id = provinceTemplate->GetId();
		// Pixel places are passed relative to the province's centre, and AddProvincePixel adds the
		// centre back for the map place. originOffset carries the centre relative to the middle of
		// the quad.
		const SPixel origin = provinceTemplate->GetCenter();
		for (const std::pair<int, int>& pixel : m_ProvincePixels[static_cast<size_t>(id)])
			AddProvincePixel(records[entry], pixel.first - origin.x, pixel.second - origin.y, origin.x, origin.y);
		records[entry].originOffset[0] = static_cast<float>(origin.x - centreX);
		records[entry].originOffset[1] = static_cast<float>(origin.y - centreY);
		records[entry].provinceId = id;
	}
}

void CProvinceManager::AddProvincePixel(SProvincePixelRecord& record, int dx, int dy, int originX, int originY)
{
	const int x = dx + originX;
	const int y = dy + originY;
	// The lists grow at two paces. positions, pixels, shapes and sourceOffsets get one entry per
	// piece, so two for a split pixel, and must stay parallel because AddPixelStrips reads them by
	// one index. firstPerPixel and secondPerPixel get one per call.
	record.secondPerPixel.push_back(0);
	record.positions.emplace_back(static_cast<float>(dx), static_cast<float>(dy));
	record.pixels.emplace_back(x, y);
	record.firstPerPixel.push_back(0);
	record.sourceOffsets.emplace_back(0, 0);
	const uint8_t flags = GetDiagonalFlags(x, y);
	// The shape is a row of BORDER_SHAPES, 0 being the whole square. For a split pixel the second
	// entry below takes the triangle that completes the square: flag 1 gives shape 1 (A, C, B) and
	// then shape 4 (C, D, B), flag 2 the same two in the other order.
	const int shape = (flags & 2) ? 4 : (flags & 8) ? 3 : (flags & 4) ? 2 : (flags & 1) ? 1 : 0;
	record.shapes.push_back(shape);
	if (shape == 0)
		return;
	record.positions.emplace_back(static_cast<float>(dx), static_cast<float>(dy));
	record.pixels.emplace_back(x, y);
	if (flags & 2)
	{
		record.shapes.push_back(1);
		// The offset tells where the second half takes its province id from: the pixel to the left
		// here, the one to the right for flags 8 and 1. AddPixelStrips looks the id up there and
		// puts it in the vertex colour.
		record.sourceOffsets.emplace_back(-1, 0);
	}
	else if (flags & 4)
	{
		record.shapes.push_back(3);
		record.sourceOffsets.emplace_back(-1, 0);
	}
	else if (flags & 8)
	{
		record.shapes.push_back(2);
		record.sourceOffsets.emplace_back(1, 0);
	}
	else
	{
		record.shapes.push_back(4);
		record.sourceOffsets.emplace_back(1, 0);
	}
}

// This must run before the strips of a quad are added. Owner 0 marks a free bucket, and an owner
// left from the quad before would keep its bucket, with old indices counted in.
void CProvinceManager::ResetQuadIndexBuckets()
{
	if (m_IndexBuckets.empty())
	{
		m_IndexBuckets.resize(INDEX_BUCKET_COUNT);
		for (std::vector<uint16_t>& bucket : m_IndexBuckets)
			bucket.reserve(30000);
		m_BucketCounts.assign(INDEX_BUCKET_COUNT, 0);
		m_BucketOwners.assign(INDEX_BUCKET_COUNT, 0);
	}
	// A bucket that grew for a large province goes back to 30,000 entries, and buckets added by
	// AddPixelStrips stay for the next quad.
	for (std::vector<uint16_t>& bucket : m_IndexBuckets)
		bucket.assign(30000, 0);
	std::fill(m_BucketCounts.begin(), m_BucketCounts.end(), 0);
	std::fill(m_BucketOwners.begin(), m_BucketOwners.end(), 0);
}

// --- province meshes

void CProvinceManager::TriangulatePixelRuns(const CProvinceTemplate& provinceTemplate, int centreX, int centreY,
                                            std::vector<std::pair<int, int>>& points, std::vector<uint16_t>& ids,
                                            std::vector<uint32_t>& indices)
{
	const SPixel origin = provinceTemplate.GetCenter();
	// The sums are done relative to the province's centre, and taking off dx and dy when the
	// points are stored turns them into coordinates relative to the middle of the quad.
	const int dx = centreX - origin.x;
	const int dy = centreY - origin.y;
	const size_t firstPoint = points.size();
	const size_t firstIndex = indices.size();
	const std::vector<std::pair<int, int>>& pixels = m_ProvincePixels[static_cast<size_t>(provinceTemplate.GetId())];
	size_t at = 0;
	while (at < pixels.size())
	{
		// A run: pixels of one row whose x grows by one.
		size_t end = at + 1;
		while (end < pixels.size() && pixels[end].second == pixels[at].second &&
		       pixels[end].first == pixels[end - 1].first + 1)
			++end;
		const int x0 = pixels[at].first - origin.x;
		const int x1 = pixels[end - 1].first - origin.x;
		const int y = pixels[at].second - origin.y;
		// In point coordinates pixel x spans the points x - 1 to x.
		int bottomLeft = x0 - 1, topLeft = x0 - 1, bottomRight = x1, topRight = x1;
		const int mapY = origin.y + y;
		// The flags of the cell left of the run may shift one of its two left points, which turns
		// the straight end into a slant. In the run 10 to 12, flag 8 moves the bottom point from 9
		// to 8 and adds half of pixel 9. Flag 4 moves the top point from 9 to 10 and gives half of
		// pixel 10 away.
		const uint8_t left = GetDiagonalFlags(origin.x + x0 - 1, mapY);
		// The empty branch is needed: it keeps the edge straight and stops the tests for the other
		// flags.
		if (left & 2)
		{
		}
		else if (left & 8)
			--bottomLeft;
		else if (left & 4)
			++topLeft;
		else if (left & 1)
			--topLeft;
		else if (left & 32)
		{
			// With flag 32 in the left cell the run's own first cell decides, and the moves differ
			// from those above: here it is flag 2 that shifts the bottom point, to the right, and
			// flag 8 that leaves the edge alone.
			const uint8_t own = GetDiagonalFlags(origin.x + x0, mapY);
			if (own & 2)
				++bottomLeft;
			else if (own & 8)
			{
			}
			else if (own & 4)
				++topLeft;
			else if (own & 1)
				--topLeft;
		}
		// The right end reads the run's last cell, not the one after it. A neighbouring run that
		// starts at x1 + 1 reads that very cell for its left end, and both apply the same moves,
		// so the two edges coincide without gap or overlap. Changing one of the two chains alone
		// would open seams between provinces.
		const uint8_t right = GetDiagonalFlags(origin.x + x1, mapY);
		if (right & 2)
		{
		}
		else if (right & 8)
			--bottomRight;
		else if (right & 4)
			++topRight;
		else if (right & 1)
			--topRight;
		else if (right & 32)
		{
			const uint8_t next = GetDiagonalFlags(origin.x + x1 + 1, mapY);
			if (next & 2)
				++bottomRight;
			else if (next & 8)
			{
			}
			else if (next & 4)
				++topRight;
			else if (next & 1)
				--topRight;
		}
		// Indices count from the province's first point for now. The first index of the province
		// is added only when the kept triangles are written back.
		const auto n = static_cast<uint32_t>(points.size() - firstPoint);
		points.emplace_back(bottomLeft - dx, y - dy - 1);
		points.emplace_back(bottomRight - dx, y - dy - 1);
		points.emplace_back(topLeft - dx, y - dy);
		points.emplace_back(topRight - dx, y - dy);
		for (uint32_t index : {n + 1, n, n + 2, n + 1, n + 2, n + 3})
			indices.push_back(index);
		at = end;
	}
	// Equal points of the province become one (the first), its triangles are numbered
	// anew and those left without three different corners go.
	std::vector<std::pair<int, int>> unique;
	std::vector<uint32_t> renumber(points.size() - firstPoint);
	std::vector<std::pair<std::pair<int, int>, uint32_t>> sorted;
	sorted.reserve(renumber.size());
	for (size_t point = firstPoint; point < points.size(); ++point)
		sorted.emplace_back(points[point], static_cast<uint32_t>(point - firstPoint));
	// Sorting brings equal points together, and the stable sort leaves them in their old order, so
	// the first of a group is the one with the lowest number.
	std::stable_sort(sorted.begin(), sorted.end(),
	                 [](const auto& a, const auto& b) { return a.first < b.first; });
	std::vector<uint32_t> firstOf(renumber.size());
	for (size_t i = 0; i < sorted.size(); ++i)
		firstOf[sorted[i].second] = (i > 0 && sorted[i].first == sorted[i - 1].first) ? firstOf[sorted[i - 1].second]
		                                                                              : sorted[i].second;
	// firstOf never points forward, so the number of a repeated point's first copy is already
	// known when the loop gets to it. For points P, Q, P, R firstOf is 0, 1, 0, 3 and renumber
	// becomes 0, 1, 0, 2.
	for (size_t point = 0; point < renumber.size(); ++point)
	{
		if (firstOf[point] == point)
		{
			renumber[point] = static_cast<uint32_t>(unique.size());
			unique.push_back(points[firstPoint + point]);
		}
		else
			renumber[point] = renumber[firstOf[point]];
	}
	std::vector<uint32_t> kept;
	kept.reserve(indices.size() - firstIndex);
	for (size_t index = firstIndex; index + 2 < indices.size(); index += 3)
	{
		const uint32_t a = renumber[indices[index]];
		const uint32_t b = renumber[indices[index + 1]];
		const uint32_t c = renumber[indices[index + 2]];
		// Slanted ends can close a run on one side. A single pixel whose top left point moves
		// right has both top points at the same place, so one of its triangles has no area left
		// and goes.
		if (a == b || b == c || a == c)
			continue;
		for (uint32_t corner : {a, b, c})
			kept.push_back(static_cast<uint32_t>(firstPoint) + corner);
	}
	// Only this province's stretch of the two lists is replaced. Points are not merged across
	// provinces, even on a shared edge, because each vertex carries the id of its own province.
	points.resize(firstPoint);
	points.insert(points.end(), unique.begin(), unique.end());
	indices.resize(firstIndex);
	indices.insert(indices.end(), kept.begin(), kept.end());
	// ids had the length of the points before this province, so the resize gives exactly the new
	// points its id.
	ids.resize(points.size(), static_cast<uint16_t>(provinceTemplate.GetId()));
}

// Builds a quad straight from the map's pixels. WriteQuads calls it with buffers and then saves
// the result with WriteQuadRecord. False means that the quad has too many vertices and must not be
// recorded.
bool CProvinceManager::BuildQuadMeshes(int quadIndex, SMapQuad& quad, bool buildBuffers, const CString& textureFolder)
{
	EnsureProvincePixels();
	const int centreX = (quadIndex % m_Columns) * QUAD_SIZE + QUAD_SIZE / 2;
	const int centreY = (quadIndex / m_Columns) * QUAD_SIZE + QUAD_SIZE / 2;
	std::vector<SProvincePixelRecord> records(quad.provinces.size());
	quad.provinceIndices.resize(quad.provinces.size());
	quad.provinceIndexStarts.clear();
	std::vector<std::pair<int, int>> points;
	std::vector<uint16_t> ids;
	std::vector<uint32_t> indices;
	bool anyPixel = false;
	// The coast: the quad's wave records are made anew, its pieces collected per pixel.
	EnsureWaterPixels();
	if (m_pBeachManager)
		m_pBeachManager->ClearWaves(quadIndex);
	SCoastPieceList coast;
	for (size_t entry = 0; entry < quad.provinces.size(); ++entry)
	{
		// Sea entries get a start too, equal to the next one, so that an entry's number stays its
		// place in quad.provinces. Land with 60 indices, a sea province and land with 30 give 0,
		// 60, 60 and, with the closing value after the loop, 90.
		quad.provinceIndexStarts.push_back(static_cast<int32_t>(indices.size()));
		const CProvinceTemplate* provinceTemplate = quad.provinces[entry]->GetTemplate();
		// Sea provinces get no mesh (their coast marks come with the coasts).
		if (!provinceTemplate->IsLand())
			continue;
		TriangulatePixelRuns(*provinceTemplate, centreX, centreY, points, ids, indices);
		const SPixel origin = provinceTemplate->GetCenter();
		for (const std::pair<int, int>& pixel : m_ProvincePixels[static_cast<size_t>(provinceTemplate->GetId())])
		{
			AddProvincePixel(records[entry], pixel.first - origin.x, pixel.second - origin.y, origin.x, origin.y);
			// The coast is gathered in the same pass but becomes a strip only at the end, in
			// BuildCoastStrip.
			AddCoastPixel(coast, pixel.first, pixel.second, provinceTemplate->GetId(), quadIndex, {0, 0});
			anyPixel = true;
		}
		records[entry].originOffset[0] = static_cast<float>(origin.x - centreX);
		records[entry].originOffset[1] = static_cast<float>(origin.y - centreY);
		records[entry].provinceId = provinceTemplate->GetId();
	}
	quad.provinceIndexStarts.push_back(static_cast<int32_t>(indices.size()));
	if (points.size() > 65535)
	{
		LOG_STREAM(LOG_ERROR) << "Error: the land of quad " << quadIndex << " has " << points.size()
		                      << " vertices, more than 16-bit indices reach; the quad gets no mesh\n";
		// All starts at zero make each province's slice empty. The waves go as well, since the
		// pixel loop may already have handed some to the beach manager.
		quad.provinceIndexStarts.assign(quad.provinces.size() + 1, 0);
		if (m_pBeachManager)
			m_pBeachManager->ClearWaves(quadIndex);
		return false;
	}
	m_BuiltLandVertices.clear();
	m_BuiltLandIndices.clear();
	CDevice* device = m_pGraphics->GetDevice();
	if (anyPixel && buildBuffers && device)
	{
		ResetQuadIndexBuckets();
		// The half turns point numbers into pixel edges, and the id is split into two parts below
		// 256: province 1000 is stored as low 232 and high 3.
		for (size_t point = 0; point < points.size(); ++point)
			m_BuiltLandVertices.push_back({static_cast<float>(points[point].first) + 0.5f,
			                               static_cast<float>(points[point].second) + 0.5f,
			                               static_cast<uint16_t>(ids[point] % 256), static_cast<uint16_t>(ids[point] / 256)});
		// The cast loses nothing, since the vertex count was held to 65,535 above.
		for (uint32_t index : indices)
			m_BuiltLandIndices.push_back(static_cast<uint16_t>(index));
		// The border strips and the per-province index buckets, entry by entry.
		m_BuiltBorderVertices.clear();
		m_BuiltBorderIndices.clear();
		int runningVertex = 0;
		for (const SProvincePixelRecord& record : records)
			AddPixelStrips(record, centreX, centreY, m_BuiltBorderIndices, m_BuiltBorderVertices, runningVertex);
		quad.borderStrip.Release();
		// Welding comes before the size test on purpose. The strips hold four vertices for each
		// border entry, and many quads fit into 16-bit indices only after repeats and undrawn
		// pixels are gone.
		if (!m_BuiltBorderIndices.empty())
			WeldBorderVertices(m_BuiltBorderVertices, m_BuiltBorderIndices);
		if (!m_BuiltBorderIndices.empty() && m_BuiltBorderVertices.size() <= 65536)
		{
			quad.borderStrip.SetManaged(true);
			quad.borderStrip.CreateIndices(*device, static_cast<int>(m_BuiltBorderIndices.size()), true);
			if (void* data = quad.borderStrip.LockIndices())
			{
				// Welded, every index names one of at most 65,536 vertices.
				auto* out = static_cast<uint16_t*>(data);
				for (size_t at = 0; at < m_BuiltBorderIndices.size(); ++at)
					out[at] = static_cast<uint16_t>(m_BuiltBorderIndices[at]);
				quad.borderStrip.UnlockIndices();
			}
			// The drawn form from the start (the cached one): a map whose cache cannot be
			// written draws its borders from the built strips.
			quad.borderStrip.CreateVertices(*device, static_cast<int>(m_BuiltBorderVertices.size()), 12, 0, false,
			                                false);
			if (void* data = quad.borderStrip.LockVertices())
			{
				for (size_t at = 0; at < m_BuiltBorderVertices.size(); ++at)
					PackBorderVertex(m_BuiltBorderVertices[at], static_cast<uint8_t*>(data) + at * 12);
				quad.borderStrip.UnlockVertices();
			}
		}
		else if (m_BuiltBorderVertices.size() > 65536)
			LOG_STREAM(LOG_ERROR) << "Error: the border strip of quad " << quadIndex << " has "
			                      << m_BuiltBorderVertices.size()
			                      << " vertices, more than 16-bit indices reach; the quad gets no borders\n";
		quad.landVertices.Release();
		quad.landIndices.Release();
		// The counter goes up wherever land buffers or an offset texture are released or replaced:
		// here, in ReadQuadRecord, in ClearQuadMeshes and in LoadQuadTexture. New code that swaps
		// them has to do the same.
		++m_TerrainGeneration;
		if (!m_BuiltLandVertices.empty())
		{
			// These are the built vertices, with float positions, and not the 8-byte cached form.
			// WriteQuadRecord tells the two apart by the vertex size.
			quad.landVertices.CreateVertices(*device, static_cast<int>(m_BuiltLandVertices.size()), sizeof(SLandVertex),
			                                 0, false, false);
			if (void* data = quad.landVertices.LockVertices())
			{
				std::memcpy(data, m_BuiltLandVertices.data(), m_BuiltLandVertices.size() * sizeof(SLandVertex));
				quad.landVertices.UnlockVertices();
			}
		}
		if (!m_BuiltLandIndices.empty())
		{
			quad.landIndices.CreateIndices(*device, static_cast<int>(m_BuiltLandIndices.size()), true);
			if (void* data = quad.landIndices.LockIndices())
			{
				std::memcpy(data, m_BuiltLandIndices.data(), m_BuiltLandIndices.size() * sizeof(uint16_t));
				quad.landIndices.UnlockIndices();
			}
		}
		// AddPixelStrips gives buckets out in the order the provinces come, so the owner's id
		// leads back to the entry. A bucket holds spare room past its count, and only the counted
		// indices are copied.
		for (int bucket = 0; bucket < static_cast<int>(m_BucketOwners.size()) &&
		                     bucket < static_cast<int>(quad.provinces.size());
		     ++bucket)
		{
			const int owner = m_BucketOwners[static_cast<size_t>(bucket)];
			const int count = m_BucketCounts[static_cast<size_t>(bucket)];
			if (owner == 0 || count == 0)
				continue;
			for (size_t entry = 0; entry < quad.provinces.size(); ++entry)
				if (quad.provinces[entry]->GetTemplate()->GetId() == owner)
				{
					auto container = std::make_unique<CPrimitivesContainer>(true, 0);
					container->CreateIndices(*device, count, true);
					if (void* data = container->LockIndices())
					{
						std::memcpy(data, m_IndexBuckets[static_cast<size_t>(bucket)].data(),
						            static_cast<size_t>(count) * sizeof(uint16_t));
						container->UnlockIndices();
					}
					quad.provinceIndices[entry] = std::move(container);
					break;
				}
		}
		BuildCoastStrip(quadIndex, coast);
	}
	// The texture is made even when no buffers were, for it needs only the pixel records.
	CreateQuadTexture(quadIndex, records, static_cast<int>(records.size()), textureFolder);
	return true;
}

// --- border strips

void CProvinceManager::AddPixelStrips(const SProvincePixelRecord& record, int centreX, int centreY,
                                      std::vector<uint32_t>& borderIndices, std::vector<SBorderVertex>& borderVertices,
                                      int& runningVertex)
{
	const int p = record.provinceId;
	const CProvinceTemplate* own = m_pMap->FindTemplate(p);
	// Records without a province of their own stop here, before id 0 could claim a bucket, since 0
	// is the mark of a free one.
	if (!own || p <= 0)
		return;
	// The entry's bucket: p's, or the first free one; a quad of more entries than buckets
	// gets more buckets.
	size_t bucket = 0;
	while (bucket < m_BucketOwners.size() && m_BucketOwners[bucket] != p && m_BucketOwners[bucket] != 0)
		++bucket;
	if (bucket == m_BucketOwners.size())
	{
		m_BucketOwners.push_back(0);
		m_BucketCounts.push_back(0);
		m_IndexBuckets.emplace_back(30000, 0);
	}
	m_BucketOwners[bucket] = p;
	const bool sea = !own->IsLand();
	const int neighbourCount = static_cast<int>(own->GetAdjacencies().size());
	auto idAt = [this](int x, int y) { return m_pMap->GetProvinceIdAt(x, y); };
	auto isSea = [this](int id) {
		const CProvinceTemplate* other = m_pMap->FindTemplate(id);
		return other && !other->IsLand();
	};
	// A border here lies between land and land or between sea and sea. A sea pixel next to land
	// sets no border, which leaves the coast to the coast strip.
	auto sameKind = [&](int id) { return sea ? id >= 0 && isSea(id) : id > 0 && !isSea(id); };
	// A corner is where three land provinces meet: id 0 (no province, and beyond the map's
	// edge) is none.
	auto landOther = [&](int id) { return id > 0 && id != p && m_pMap->FindTemplate(id) && !isSea(id); };
	// The eight neighbours are numbered row by row from y + 1 down to y - 1. Numbers 1 and 6 share
	// the pixel's column, 3 and 4 its row, and the tests below use these numbers.
	static constexpr int DX[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
	static constexpr int DY[8] = {1, 1, 1, 0, 0, -1, -1, -1};
	// A corner's place in this list becomes part of its slot number. The list must therefore keep
	// its order, and it is saved with WriteBorderAdjacency next to the quads built from it.
	std::vector<std::pair<int, int>>& corners = m_CornerLists[static_cast<size_t>(p)];
	for (size_t entry = 0; entry < record.pixels.size(); ++entry)
	{
		const int x = record.pixels[entry].first;
		const int y = record.pixels[entry].second;
		int ids[8];
		bool border = false;
		int across = -1;
		for (int at = 0; at < 8; ++at)
		{
			ids[at] = idAt(x + DX[at], y + DY[at]);
			if (ids[at] != p && sameKind(ids[at]))
			{
				const bool orthogonal = at == 1 || at == 3 || at == 4 || at == 6;
				// A direct neighbour takes precedence over a diagonal one. With province 7 at
				// number 0, 9 at number 1 and 8 at number 5, across goes from 7 to 9 and stays
				// there, since 5 is diagonal and a border is already known.
				if (!border || orthogonal)
					across = ids[at];
				border = true;
			}
		}
		if (border)
		{
			bool corner = false;
			// Each pair joins one neighbour in the column with one in the row. If the two are
			// different land provinces and neither is this one, three provinces meet at the pixel.
			static constexpr int PAIRS[4][2] = {{1, 3}, {6, 3}, {1, 4}, {6, 4}};
			for (const auto& pair : PAIRS)
			{
				const int first = ids[pair[0]], second = ids[pair[1]];
				if (first != second && landOther(first) && landOther(second))
					corner = true;
			}
			int cornerNumber = -1;
			if (corner)
			{
				// The search is needed because the second half of a split pixel comes with the
				// same place and has to get the same number, not a new one.
				auto found = std::find(corners.begin(), corners.end(), std::make_pair(x, y));
				if (found == corners.end())
				{
					if (corners.empty())
						corners.reserve(7);
					corners.emplace_back(x, y);
					if (corners.size() >= 8)
						LOG_STREAM(LOG_ERROR) << "To many corners in province " << p << "\n";
					found = corners.end() - 1;
				}
				// Numbers stop at 7, so corners after the eighth share the last one.
				cornerNumber = std::min(static_cast<int>(found - corners.begin()), 7);
			}
			// A province owns 14 slots in a row: its neighbours come first, in adjacency order,
			// and its corners after them. Province 100 with 5 neighbours puts corner 2 in slot
			// 1400 + 5 + 2 = 1407, which is stored as low 383 and high 2, because 2 * 512 + 383 =
			// 1407.
			int slot = 14 * p;
			slot += corner ? neighbourCount + cornerNumber : own->FindAdjacency(across);
			const uint16_t slotLow = static_cast<uint16_t>(slot % 512);
			const uint16_t slotHigh = static_cast<uint16_t>(slot / 512);
			const float px = static_cast<float>(x - centreX);
			const float py = static_cast<float>(y - centreY);
			struct SCorner
			{
				float x, y, u, v;
			};
			const SCorner A{px - 0.5f, py - 0.5f, 0.0f, 1.0f}, Bc{px + 0.5f, py - 0.5f, 1.0f, 1.0f},
			    C{px - 0.5f, py + 0.5f, 0.0f, 0.0f}, D{px + 0.5f, py + 0.5f, 1.0f, 0.0f};
			const int shape = entry < record.shapes.size() ? record.shapes[entry] : 0;
			// Triangles repeat a corner so that each entry has four vertices and the same six
			// indices. The second triangle then has two equal corners and falls out in
			// WeldBorderVertices. The rows must match BORDER_SHAPES.
			const SCorner* order[5][4] = {{&A, &C, &D, &Bc}, {&A, &C, &Bc, &Bc}, {&A, &D, &Bc, &Bc},
			                              {&A, &C, &D, &D},  {&C, &D, &Bc, &Bc}};
			const std::pair<int, int> offset =
			    entry < record.sourceOffsets.size() ? record.sourceOffsets[entry] : std::make_pair(0, 0);
			// For the second half of a split pixel this is the province on the other side, taken
			// from the offset AddProvincePixel stored. Otherwise it is the pixel's own.
			const int source = idAt(x + offset.first, y + offset.second);
			// The two codes also decide whether the pixel is drawn: with both at 0 the welding
			// throws its vertices away.
			const uint8_t borderCode = m_pBorderManager ? m_pBorderManager->GetBorderCode(x, y) : 0;
			const uint8_t diagonalCode = m_pBorderManager ? m_pBorderManager->GetDiagonalCode(x, y) : 0;
			// The vertex number is taken before the four vertices are added, so the indices name
			// the ones that follow.
			const uint32_t b = static_cast<uint32_t>(borderVertices.size());
			for (uint32_t index : {b, b + 1, b + 2, b + 2, b + 3, b})
				borderIndices.push_back(index);
			for (const SCorner* at : order[std::clamp(shape, 0, 4)])
				borderVertices.push_back({at->x, at->y, slotLow, slotHigh,
				                          {borderCode, static_cast<uint8_t>((source >> 8) & 0xFF),
				                           static_cast<uint8_t>(source & 0xFF), diagonalCode},
				                          at->u, at->v});
		}
		std::vector<uint16_t>& indices = m_IndexBuckets[bucket];
		int& count = m_BucketCounts[bucket];
		// Room for six more indices is made before they are written. A bucket of 30,000 is full
		// after 5,000 entries and then grows to 30,000 + 30,000 + 500 = 60,500.
		if (static_cast<int>(indices.size()) - count < 6)
			indices.resize(indices.size() + static_cast<size_t>(count) + 500);
		// This count runs over all entries of the quad, border or not, four vertices to each. The
		// bucket's indices therefore number the quad's pixel entries and not the vertices of the
		// border strip.
		const int t = runningVertex;
		for (int index : {t, t + 1, t + 2, t + 2, t + 3, t})
			indices[static_cast<size_t>(count++)] = static_cast<uint16_t>(index);
		runningVertex += 4;
	}
}

// Makes the strip small enough for 16-bit indices in two steps: equal vertices become one, then
// the triangles that lost a corner or their area are removed. Both lists are replaced, so vertex
// numbers taken before the call no longer hold.
void CProvinceManager::WeldBorderVertices(std::vector<SBorderVertex>& vertices, std::vector<uint32_t>& indices)
{
	constexpr uint32_t DROPPED = UINT32_MAX;
	std::vector<uint32_t> remap(vertices.size(), DROPPED);
	std::vector<SBorderVertex> kept;
	kept.reserve(vertices.size());
	auto same = [](const SBorderVertex& a, const SBorderVertex& b) {
		return a.x == b.x && a.y == b.y && a.slotLow == b.slotLow && a.slotHigh == b.slotHigh &&
		       std::memcmp(a.colour, b.colour, 4) == 0 && a.u == b.u && a.v == b.v;
	};
	// Equal vertices share a corner position: look among those of the same position.
	std::unordered_map<uint64_t, std::vector<uint32_t>> byPosition;
	for (size_t at = 0; at < vertices.size(); ++at)
	{
		const SBorderVertex& vertex = vertices[at];
		// Neither a border code nor a diagonal code means there is nothing to draw. The vertex
		// stays DROPPED, and the triangles that use it go with it.
		if (vertex.colour[0] == 0 && vertex.colour[3] == 0)
			continue;
		// The key is made of the bits of the two floats. That works because corners lie on halves
		// such as -0.5 and 0.5 and never on zero, whose two signs would have different bits.
		uint32_t bitsX = 0, bitsY = 0;
		std::memcpy(&bitsX, &vertex.x, 4);
		std::memcpy(&bitsY, &vertex.y, 4);
		std::vector<uint32_t>& candidates = byPosition[static_cast<uint64_t>(bitsX) << 32 | bitsY];
		// Several vertices may share a place and still differ. Four pixels that meet at one point
		// each see it as a different texture corner, so they stay apart and only vertices of the
		// same pixel merge.
		for (uint32_t candidate : candidates)
			if (same(kept[candidate], vertex))
			{
				remap[at] = candidate;
				break;
			}
		if (remap[at] == DROPPED)
		{
			remap[at] = static_cast<uint32_t>(kept.size());
			candidates.push_back(remap[at]);
			kept.push_back(vertex);
		}
	}
	std::vector<uint32_t> triangles;
	triangles.reserve(indices.size());
	for (size_t at = 0; at + 2 < indices.size(); at += 3)
	{
		const uint32_t a = remap[indices[at]], b = remap[indices[at + 1]], c = remap[indices[at + 2]];
		if (a == DROPPED || b == DROPPED || c == DROPPED || a == b || b == c || a == c)
			continue;
		for (uint32_t index : {a, b, c})
			triangles.push_back(index);
	}
	// If nothing is left to draw both lists end up empty, and BuildQuadMeshes then makes no border
	// strip.
	vertices.swap(kept);
	indices.swap(triangles);
}

// Packs a corner into 12 bytes: x, y, the two slot halves and the colour. The texture corner has
// no bytes of its own and shows in the shift of 1000 up or down. A corner at x -10.5 with u 0
// becomes -1011, and with u 1 it would become 989.
void CProvinceManager::PackBorderVertex(const SBorderVertex& vertex, uint8_t* out)
{
	const int16_t x = static_cast<int16_t>(vertex.x - 0.5f + (vertex.u == 0.0f ? -1000.0f : 1000.0f));
	const int16_t y = static_cast<int16_t>(vertex.y - 0.5f + (vertex.v == 0.0f ? -1000.0f : 1000.0f));
	std::memcpy(out, &x, 2);
	std::memcpy(out + 2, &y, 2);
	std::memcpy(out + 4, &vertex.slotLow, 2);
	std::memcpy(out + 6, &vertex.slotHigh, 2);
	std::memcpy(out + 8, vertex.colour, 4);
}

// --- the quad record

size_t CProvinceManager::WriteQuadRecord(int quadIndex, std::string& out)
{
	// The fields must come in exactly the order in which ParseQuadRecord takes them, since nothing
	// in the record names them. A change here needs the same change there and a new layout
	// constant.
	const size_t start = out.size();
	const SMapQuad& quad = *m_Quads[static_cast<size_t>(quadIndex)];
	AppendInt32(out, quadIndex);
	const CBuffer* vertexBuffer = quad.landVertices.GetVertexBuffer();
	const int vertexCount = vertexBuffer ? quad.landVertices.GetVertexCount() : 0;
	AppendInt32(out, vertexCount * 8);
	for (int vertex = 0; vertex < vertexCount; ++vertex)
	{
		int16_t x = 0, y = 0;
		uint16_t low = 0, high = 0;
		// The quad may hold freshly built float vertices or the packed ones of a record that was
		// read. Both give the same 8 bytes, the built ones after the half added in BuildQuadMeshes
		// is taken off again.
		if (quad.landVertices.GetVertexSize() == static_cast<int>(sizeof(SLandVertex)))
		{
			SLandVertex built;
			std::memcpy(&built, vertexBuffer->GetData() + static_cast<size_t>(vertex) * sizeof(SLandVertex), sizeof(built));
			x = static_cast<int16_t>(built.x - 0.5f);
			y = static_cast<int16_t>(built.y - 0.5f);
			low = built.low;
			high = built.high;
		}
		else
		{
			const uint8_t* cached = vertexBuffer->GetData() + static_cast<size_t>(vertex) * 8;
			std::memcpy(&x, cached, 2);
			std::memcpy(&y, cached + 2, 2);
			std::memcpy(&low, cached + 4, 2);
			std::memcpy(&high, cached + 6, 2);
		}
		for (uint16_t value : {static_cast<uint16_t>(x), static_cast<uint16_t>(y), low, high})
		{
			out.push_back(static_cast<char>(value & 0xFF));
			out.push_back(static_cast<char>(value >> 8));
		}
	}
	const CBuffer* indexBuffer = quad.landIndices.GetIndexBuffer();
	const int indexCount = indexBuffer ? static_cast<int>(indexBuffer->GetSize() / 2) : 0;
	AppendInt32(out, indexCount * 2);
	AppendInt32(out, static_cast<int32_t>(quad.provinces.size()));
	for (size_t entry = 0; entry < quad.provinces.size(); ++entry)
	{
		// The slices come from the starts: 0, 60, 60, 90 give 120, 0 and 60 bytes. An entry
		// without starts writes an empty slice, so the count of slices still equals the count of
		// provinces that the parser demands.
		const int first = entry < quad.provinceIndexStarts.size() ? quad.provinceIndexStarts[entry] : 0;
		const int next = entry + 1 < quad.provinceIndexStarts.size() ? quad.provinceIndexStarts[entry + 1] : first;
		const int count = std::clamp(next, first, indexCount) - std::min(first, indexCount);
		AppendInt32(out, count * 2);
		if (count > 0)
			out.append(reinterpret_cast<const char*>(indexBuffer->GetData()) + static_cast<size_t>(first) * 2,
			           static_cast<size_t>(count) * 2);
	}
	// The border strip: its form, then as pieces (vertex and index counts, the pieces'
	// bytes) or raw (its indices, then its vertices in the cached 12-byte form).
	const CBuffer* borderIndices = quad.borderStrip.GetIndexBuffer();
	const CBuffer* borderVertices = quad.borderStrip.GetVertexBuffer();
	const int borderIndexCount = borderIndices && borderVertices ? static_cast<int>(borderIndices->GetSize() / 2) : 0;
	const int borderVertexCount = borderIndexCount > 0 ? quad.borderStrip.GetVertexCount() : 0;
	// The piece form is written on trial. Its byte count is not known yet, so a 0 stands in and is
	// overwritten once the pieces are there: three pieces give 39.
	const size_t formAt = out.size();
	AppendInt32(out, BORDER_PIECES);
	AppendInt32(out, borderVertexCount);
	AppendInt32(out, borderIndexCount);
	const size_t piecesAt = out.size();
	AppendInt32(out, 0);
	if (borderIndexCount == 0 ||
	    (quad.borderStrip.GetVertexSize() == 12 &&
	     EncodeBorderPieces(borderVertices->GetData(), borderVertexCount,
	                        reinterpret_cast<const uint16_t*>(borderIndices->GetData()), borderIndexCount, out)))
	{
		const int32_t pieceBytes = static_cast<int32_t>(out.size() - piecesAt - 4);
		std::memcpy(out.data() + piecesAt, &pieceBytes, 4);
	}
	else
	{
		// The trial header goes too, not just the pieces, which EncodeBorderPieces has already
		// taken back. The raw form begins where it stood.
		out.resize(formAt);
		AppendInt32(out, BORDER_RAW);
		AppendInt32(out, borderIndexCount * 2);
		out.append(reinterpret_cast<const char*>(borderIndices->GetData()), static_cast<size_t>(borderIndexCount) * 2);
		AppendInt32(out, borderVertexCount * 12);
		out.append(reinterpret_cast<const char*>(borderVertices->GetData()), static_cast<size_t>(borderVertexCount) * 12);
	}
	// The coast strip as built (its index field only when it has vertices), then the
	// beach manager's wave records of the quad.
	const CBuffer* coastVertices = quad.coastVertices.GetVertexBuffer();
	// Vertices of any size but 12 bytes are recorded as no coast at all, because the reader takes
	// them in units of 12.
	const int coastVertexCount =
	    coastVertices && quad.coastVertices.GetVertexSize() == 12 ? quad.coastVertices.GetVertexCount() : 0;
	AppendInt32(out, coastVertexCount * 12);
	if (coastVertexCount > 0)
	{
		out.append(reinterpret_cast<const char*>(coastVertices->GetData()), static_cast<size_t>(coastVertexCount) * 12);
		const CBuffer* coastIndices = quad.coastIndices.GetIndexBuffer();
		const int coastIndexCount = coastIndices ? static_cast<int>(coastIndices->GetSize() / 2) : 0;
		AppendInt32(out, coastIndexCount * 2);
		if (coastIndexCount > 0)
			out.append(reinterpret_cast<const char*>(coastIndices->GetData()), static_cast<size_t>(coastIndexCount) * 2);
	}
	static const std::vector<SWaveRecord> noWaves;
	const std::vector<SWaveRecord>& waves = m_pBeachManager ? m_pBeachManager->GetWaves(quadIndex) : noWaves;
	AppendInt32(out, static_cast<int32_t>(waves.size()));
	// The records go out as they lie in memory, and the parser counts 28 bytes for each.
	// SWaveRecord must keep that size as long as the layout is the same.
	if (!waves.empty())
		out.append(reinterpret_cast<const char*>(waves.data()), waves.size() * sizeof(SWaveRecord));
	return out.size() - start;
}

// Checks a whole record without touching the quad or the device. The view holds pointers into the
// record's bytes and no copies, so those bytes must stay in place while it is used.
bool CProvinceManager::ParseQuadRecord(int quadIndex, size_t provinceCount, const uint8_t* record, size_t size,
                                       SQuadRecordView& view)
{
	CRecordReader reader(record, size);
	int32_t storedIndex = 0, landBytes = 0, landIndexBytes = 0, provinces = 0;
	view = SQuadRecordView{};
	if (!reader.Int32(storedIndex) || storedIndex != quadIndex || !reader.Int32(landBytes) ||
	    !reader.Bytes(landBytes, 8, view.landVertices) || !reader.Int32(landIndexBytes) || !reader.Int32(provinces) ||
	    provinces < 0 || static_cast<size_t>(provinces) != provinceCount)
		return false;
	view.landBytes = landBytes;
	const int vertexCount = landBytes / 8;
	// The leading 0 gives the first slice its start and makes starts.back() valid for a quad
	// without provinces.
	view.starts.push_back(0);
	for (int32_t entry = 0; entry < provinces; ++entry)
	{
		int32_t bytes = 0;
		const uint8_t* slice = nullptr;
		if (!reader.Int32(bytes) || !reader.Bytes(bytes, 2, slice))
			return false;
		// Every index names a vertex of the record.
		for (int32_t at = 0; at < bytes; at += 2)
			if (static_cast<int>(slice[at] | slice[at + 1] << 8) >= vertexCount)
				return false;
		view.slices.push_back(slice);
		view.sliceBytes.push_back(bytes);
		view.starts.push_back(view.starts.back() + bytes / 2);
	}
	int32_t borderForm = 0, borderIndexBytes = 0, borderVertexBytes = 0, coastBytes = 0, waves = 0;
	if (!reader.Int32(borderForm))
		return false;
	if (borderForm == BORDER_PIECES)
	{
		// These counts are those of the border strip and hide the land's vertexCount inside this
		// block.
		int32_t vertexCount = 0, indexCount = 0, pieceBytes = 0, counted = 0, countedIndices = 0;
		if (!reader.Int32(vertexCount) || !reader.Int32(indexCount) || !reader.Int32(pieceBytes) ||
		    !reader.Bytes(pieceBytes, BORDER_PIECE_BYTES, view.borderPieces))
			return false;
		view.borderPieceCount = pieceBytes / BORDER_PIECE_BYTES;
		// The pieces make exactly the strip the counts give, within 16-bit indices.
		if (!CountBorderPieces(view.borderPieces, view.borderPieceCount, counted, countedIndices) ||
		    counted != vertexCount || countedIndices != indexCount || vertexCount > 65536)
			return false;
		// The sizes are those of the strip after expansion, not of the pieces in the record, so
		// ReadQuadRecord can size its buffers the same way for both forms.
		borderIndexBytes = indexCount * 2;
		borderVertexBytes = vertexCount * 12;
	}
	else if (borderForm == BORDER_RAW)
	{
		if (!reader.Int32(borderIndexBytes) || !reader.Bytes(borderIndexBytes, 2, view.borderIndices) ||
		    !reader.Int32(borderVertexBytes) || !reader.Bytes(borderVertexBytes, 12, view.borderVertices))
			return false;
		// Every border index names a border vertex of the record.
		for (int32_t at = 0; at < borderIndexBytes; at += 2)
			if (static_cast<int>(view.borderIndices[at] | view.borderIndices[at + 1] << 8) >= borderVertexBytes / 12)
				return false;
	}
	else
		return false;
	if (!reader.Int32(coastBytes) || !reader.Bytes(coastBytes, 12, view.coastVertices))
		return false;
	view.borderIndexBytes = borderIndexBytes;
	view.borderVertexBytes = borderVertexBytes;
	view.coastVertexBytes = coastBytes;
	// The index field exists only when there are coast vertices, just as WriteQuadRecord leaves it
	// out. Reading it regardless would take the wave count for it.
	if (coastBytes != 0)
	{
		int32_t coastIndexBytes = 0;
		if (!reader.Int32(coastIndexBytes) || !reader.Bytes(coastIndexBytes, 2, view.coastIndices))
			return false;
		// Every coast index names a coast vertex of the record.
		for (int32_t at = 0; at < coastIndexBytes; at += 2)
			if (static_cast<int>(view.coastIndices[at] | view.coastIndices[at + 1] << 8) >= coastBytes / 12)
				return false;
		view.coastIndexBytes = coastIndexBytes;
	}
	// The count is checked before it is multiplied, since more than 76,695,844 waves of 28 bytes
	// would overflow the product. The -1 is then refused by Bytes like any negative count.
	if (!reader.Int32(waves) || waves < 0 || !reader.Bytes(waves > INT32_MAX / 28 ? -1 : waves * 28, 28, view.waves))
		return false;
	view.waveCount = waves;
	return reader.AtEnd();
}

// Parsing comes before anything is released, so a damaged record returns false and leaves the quad
// as it was. After that point the quad's old buffers are gone for good.
bool CProvinceManager::ReadQuadRecord(int quadIndex, const uint8_t* record, size_t size)
{
	if (quadIndex < 0 || quadIndex >= static_cast<int>(m_Quads.size()))
		return false;
	SMapQuad& quad = *m_Quads[static_cast<size_t>(quadIndex)];
	SQuadRecordView view;
	if (!ParseQuadRecord(quadIndex, quad.provinces.size(), record, size, view))
		return false;
	const int32_t landBytes = view.landBytes;
	const uint8_t* landVertices = view.landVertices;
	const int vertexCount = landBytes / 8;
	const std::vector<int32_t>& starts = view.starts;
	const std::vector<const uint8_t*>& slices = view.slices;
	const std::vector<int32_t>& sliceBytes = view.sliceBytes;
	// The record is whole: its buffers replace the quad's.
	CDevice* device = m_pGraphics->GetDevice();
	quad.landVertices.Release();
	quad.landIndices.Release();
	++m_TerrainGeneration;
	quad.provinceIndexStarts = starts;
	if (device && vertexCount > 0)
	{
		quad.landVertices.CreateVertices(*device, vertexCount, 8, 0, false, false);
		if (void* data = quad.landVertices.LockVertices())
		{
			std::memcpy(data, landVertices, static_cast<size_t>(landBytes));
			quad.landVertices.UnlockVertices();
		}
	}
	quad.borderStrip.Release();
	if (device && view.borderIndexBytes > 0 && view.borderVertexBytes > 0)
	{
		quad.borderStrip.SetManaged(true);
		quad.borderStrip.CreateIndices(*device, view.borderIndexBytes / 2, true);
		quad.borderStrip.CreateVertices(*device, view.borderVertexBytes / 12, 12, 0, false, false);
		void* indices = quad.borderStrip.LockIndices();
		void* vertices = quad.borderStrip.LockVertices();
		// A null borderPieces means the raw form. Both buffers are locked before anything is
		// written, because the expansion fills them side by side, and each is unlocked only if its
		// lock succeeded.
		if (indices && vertices && view.borderPieces)
			ExpandBorderPieces(view.borderPieces, view.borderPieceCount, static_cast<uint8_t*>(vertices),
			                   static_cast<uint16_t*>(indices));
		else if (indices && vertices)
		{
			std::memcpy(indices, view.borderIndices, static_cast<size_t>(view.borderIndexBytes));
			std::memcpy(vertices, view.borderVertices, static_cast<size_t>(view.borderVertexBytes));
		}
		if (indices)
			quad.borderStrip.UnlockIndices();
		if (vertices)
			quad.borderStrip.UnlockVertices();
	}
	quad.coastVertices.Release();
	quad.coastIndices.Release();
	if (device && view.coastVertexBytes > 0)
	{
		quad.coastVertices.SetManaged(true);
		quad.coastVertices.CreateVertices(*device, view.coastVertexBytes / 12, 12, 0, false, false);
		if (void* data = quad.coastVertices.LockVertices())
		{
			std::memcpy(data, view.coastVertices, static_cast<size_t>(view.coastVertexBytes));
			quad.coastVertices.UnlockVertices();
		}
		if (view.coastIndexBytes > 0)
		{
			quad.coastIndices.SetManaged(true);
			quad.coastIndices.CreateIndices(*device, view.coastIndexBytes / 2, true);
			if (void* data = quad.coastIndices.LockIndices())
			{
				std::memcpy(data, view.coastIndices, static_cast<size_t>(view.coastIndexBytes));
				quad.coastIndices.UnlockIndices();
			}
		}
	}
	// The record's waves replace those the quad had (a quad built in this run was handed
	// its waves while it was built).
	if (m_pBeachManager)
	{
		m_pBeachManager->ClearWaves(quadIndex);
		for (int32_t wave = 0; wave < view.waveCount; ++wave)
		{
			SWaveRecord record;
			// The record's bytes start wherever the fields before them end, so a wave is copied
			// into a proper struct instead of being read in place.
			std::memcpy(&record, view.waves + static_cast<size_t>(wave) * sizeof(SWaveRecord), sizeof(record));
			m_pBeachManager->AddWave(quadIndex, record);
		}
	}
	if (device && starts.back() > 0)
	{
		quad.landIndices.CreateIndices(*device, starts.back(), true);
		if (auto* data = static_cast<uint8_t*>(quad.landIndices.LockIndices()))
		{
			// The slices are laid end to end in the order of the provinces. That makes starts[n]
			// the place of province n's first index in the joined buffer.
			for (size_t slice = 0; slice < slices.size(); ++slice)
			{
				std::memcpy(data, slices[slice], static_cast<size_t>(sliceBytes[slice]));
				data += sliceBytes[slice];
			}
			quad.landIndices.UnlockIndices();
		}
	}
	return true;
}

// Brings all quads back to the state without meshes, waves included. LoadQuads and LoadQuadRecords
// use it so that a cache that fails halfway does not leave some quads loaded and others not.
void CProvinceManager::ClearQuadMeshes()
{
	for (int index = 0; m_pBeachManager && index < static_cast<int>(m_Quads.size()); ++index)
		m_pBeachManager->ClearWaves(index);
	++m_TerrainGeneration;
	for (auto& quad : m_Quads)
	{
		quad->landVertices.Release();
		quad->landIndices.Release();
		quad->borderStrip.Release();
		quad->coastVertices.Release();
		quad->coastIndices.Release();
		// As a quad that never had a mesh: the draws skip entries without starts.
		quad->provinceIndexStarts.clear();
	}
}

// Both tables end with D3DDECL_END, so each gives three elements of 8 bytes. The second is counted
// as 4 because one more element is added after its end mark. In all the payload has 4 + 24 + 4 +
// 32 + 4 = 68 bytes.
std::string CProvinceManager::MakeQuadFormatPayload()
{
	std::string payload;
	AppendInt32(payload, 3);
	for (const SVertexElement& element : PROVINCE_ELEMENTS)
		AppendElement(payload, element);
	AppendInt32(payload, 4);
	for (const SVertexElement& element : PROVINCE_COLOR_ELEMENTS)
		AppendElement(payload, element);
	AppendElement(payload, SVertexElement{0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITION, 0});
	AppendInt32(payload, 1);
	return payload;
}

// A missing, unreadable or different file gives false. LoadQuads then builds the quads again, and
// CreateMesh writes the definition afterwards.
bool CProvinceManager::QuadDefinitionFileCorrect()
{
	const CString path = GetCachePath("quad_format.bin");
	if (!FileExists(path))
		return false;
	std::string payload;
	if (!ReadTerrainCache(path, payload))
		return false;
	const std::string expected = MakeQuadFormatPayload();
	// Everything but the fourth element of the second list must match.
	constexpr size_t FOURTH = 4 + 3 * 8 + 4 + 3 * 8;
	// The fourth element of the second list starts at byte 4 + 24 + 4 + 24 = 56. Bytes 0 to 55 and
	// the last four, from byte 64, are compared and the 8 between them are passed over.
	return payload.size() == expected.size() && payload.compare(0, FOURTH, expected, 0, FOURTH) == 0 &&
	       payload.compare(FOURTH + 8, 4, expected, FOURTH + 8, 4) == 0;
}

bool CProvinceManager::WriteQuadDefinition()
{
	return WriteTerrainCache(GetCachePath("quad_format.bin"), MakeQuadFormatPayload());
}

// The lists are written in the order of the province ids and empty ones as a bare count of 0,
// since a list is known only by its position.
bool CProvinceManager::WriteBorderAdjacency()
{
	std::string payload;
	AppendInt32(payload, static_cast<int32_t>(m_CornerLists.size()));
	for (const auto& list : m_CornerLists)
	{
		AppendInt32(payload, static_cast<int32_t>(list.size()));
		for (const std::pair<int, int>& corner : list)
		{
			AppendInt32(payload, corner.first);
			AppendInt32(payload, corner.second);
		}
	}
	return WriteTerrainCache(GetCachePath("border_adj.bin"), payload);
}

bool CProvinceManager::ReadBorderAdjacency()
{
	const CString path = GetCachePath("border_adj.bin");
	if (!FileExists(path))
		return false;
	std::string payload;
	if (!ReadTerrainCache(path, payload))
		return false;
	CRecordReader reader(reinterpret_cast<const uint8_t*>(payload.data()), payload.size());
	int32_t lists = 0;
	// One list per province of this map, each no longer than the bytes left.
	if (!reader.Int32(lists) || lists <= 0 || lists != m_pMap->GetProvinceCount())
	{
		LOG_STREAM(LOG_ERROR) << "Error: " << path << " holds " << lists << " corner lists for a map of "
		                      << m_pMap->GetProvinceCount() << " provinces; it is written again\n";
		return false;
	}
	// The lists are read into a local copy and moved over only when all of them are good, so
	// damage halfway leaves m_CornerLists as it was for CreateMesh to write out.
	std::vector<std::vector<std::pair<int, int>>> corners(static_cast<size_t>(lists));
	for (auto& list : corners)
	{
		int32_t count = 0;
		const uint8_t* data = nullptr;
		// More corners than fit in INT32_MAX bytes are turned into -1, which Bytes refuses, so the
		// product is not formed for them.
		if (!reader.Int32(count) || !reader.Bytes(count > INT32_MAX / 8 ? -1 : count * 8, 8, data))
		{
			LOG_STREAM(LOG_ERROR) << "Error: " << path << " is damaged; it is written again\n";
			return false;
		}
		for (int32_t corner = 0; corner < count; ++corner)
			list.emplace_back(ReadInt32(reinterpret_cast<const char*>(data) + corner * 8),
			                  ReadInt32(reinterpret_cast<const char*>(data) + corner * 8 + 4));
	}
	m_CornerLists = std::move(corners);
	return true;
}

// --- the quad caches

bool CProvinceManager::ReadGzipFile(const CString& path, std::string& bytes, size_t limit) const
{
	// Unpacks piece by piece and stops as soon as the limit is passed, so a small damaged file
	// cannot fill the memory. On failure bytes may hold a part of the content and must not be
	// used.
	gzFile file = gzopen(path.GetCharPtr(), "rb");
	if (!file)
		return false;
	bytes.clear();
	char piece[1 << 16];
	bool ok = true;
	for (;;)
	{
		const int read = gzread(file, piece, sizeof(piece));
		if (read < 0)
		{
			ok = false;
			break;
		}
		if (read == 0)
			break;
		// More bytes than the index allows: the file is not the one the index describes.
		if (bytes.size() + static_cast<size_t>(read) > limit)
		{
			ok = false;
			break;
		}
		bytes.append(piece, static_cast<size_t>(read));
	}
	gzclose(file);
	return ok;
}

// The payload is 12 bytes of header (count, total, largest) and 8 bytes per record. Records 0 and
// 3 with 100 and 250 bytes give count 2, total 350, largest 250 and a payload of 28 bytes.
bool CProvinceManager::ParseQuadIndex(const std::string& payload, size_t quadCount,
                                      std::vector<std::pair<int32_t, int32_t>>& entries, int32_t& largest, int32_t& total)
{
	CRecordReader reader(reinterpret_cast<const uint8_t*>(payload.data()), payload.size());
	int32_t count = 0;
	entries.clear();
	if (!reader.Int32(count) || !reader.Int32(total) || !reader.Int32(largest) || count < 0 ||
	    static_cast<size_t>(count) > quadCount || largest < 0 || largest > LARGEST_RECORD || total < 0 ||
	    payload.size() != 12 + static_cast<size_t>(count) * 8)
		return false;
	// The sum is 64 bits wide, as many large sizes could overflow 32 bits and by chance come out
	// equal to the total.
	int64_t sum = 0;
	int32_t previous = -1;
	for (int32_t entry = 0; entry < count; ++entry)
	{
		int32_t quad = 0, size = 0;
		// The results need no check here: the payload's size was compared with the count above, so
		// both fields are there.
		reader.Int32(quad);
		reader.Int32(size);
		// Ascending quad indexes of this grid, records no larger than the largest.
		if (quad <= previous || static_cast<size_t>(quad) >= quadCount || size <= 0 || size > largest)
			return false;
		previous = quad;
		sum += size;
		entries.emplace_back(quad, size);
	}
	// Sizes that add up to the total let LoadQuadRecords step through the payload without testing
	// each offset, once it has seen that the payload has that length.
	return sum == total;
}

bool CProvinceManager::ReadQuadIndex(const CString& path, std::vector<std::pair<int32_t, int32_t>>& entries,
                                     int32_t& largest, int32_t& total)
{
	std::string payload;
	return ReadTerrainCache(path, payload) && ParseQuadIndex(payload, m_Quads.size(), entries, largest, total);
}

bool CProvinceManager::LoadQuadRecords(const CString& quadFile, const CString& indexFile)
{
	std::vector<std::pair<int32_t, int32_t>> entries;
	int32_t largest = 0, total = 0;
	if (!ReadQuadIndex(indexFile, entries, largest, total))
	{
		LOG_STREAM(LOG_ERROR) << "Error: the quad index " << indexFile << " is damaged\n";
		return false;
	}
	std::string file;
	// The total counts the records alone, while the unpacked file also holds the envelope around
	// them. The 4096 bytes leave room for it.
	if (!ReadGzipFile(quadFile, file, static_cast<size_t>(total) + 4096))
	{
		LOG_STREAM(LOG_ERROR) << "Error: the quad file " << quadFile << " cannot be read\n";
		return false;
	}
	std::string payload;
	if (!m_pMap->ParseCacheBytes(quadFile, std::move(file), payload, QUAD_RECORD_LAYOUT) ||
	    payload.size() != static_cast<size_t>(total))
	{
		LOG_STREAM(LOG_ERROR) << "Error: the quad file " << quadFile << " does not match its index\n";
		return false;
	}
	// The index stores no offsets: a record starts where the sizes before it end, so the records
	// must lie in the order of the index.
	size_t offset = 0;
	for (const auto& [quad, size] : entries)
	{
		if (!ReadQuadRecord(quad, reinterpret_cast<const uint8_t*>(payload.data()) + offset, static_cast<size_t>(size)))
		{
			LOG_STREAM(LOG_ERROR) << "Error: the record of quad " << quad << " in " << quadFile << " is damaged\n";
			// The quads before this one have already taken their buffers from the file. They are
			// cleared too, so that the caller can build all of them anew.
			ClearQuadMeshes();
			return false;
		}
		offset += static_cast<size_t>(size);
	}
	return true;
}

// Even quads that were just built are read back from the file, which puts the cached form in place
// of the built one. If the files could not be written, the early returns leave the built meshes in
// use.
void CProvinceManager::LoadQuads(const CString& textureFolder, bool formatCorrect)
{
	std::error_code error;
	fs::create_directories(textureFolder.GetStdString(), error);
	const CString quadFile = GetCachePath("all_quads.bin.gz");
	const CString indexFile = GetCachePath("quad_index.bin");
	bool rebuilt = false;
	if (!FileExists(quadFile) || !FileExists(indexFile) || m_pMap->AreCachesOutOfDate() || !formatCorrect)
	{
		// WriteQuads stands on the left so that it runs whatever the flag says. Once
		// m_CachesComplete is false, no later success makes it true again.
		m_CachesComplete = WriteQuads() && m_CachesComplete;
		rebuilt = true;
		if (!FileExists(quadFile))
		{
			LOG_STREAM(LOG_ERROR) << "Quad file not created at: " << quadFile << "\n";
			m_CachesComplete = false;
			return;
		}
		if (!FileExists(indexFile))
		{
			LOG_STREAM(LOG_ERROR) << "Quad index file not created at: " << indexFile << "\n";
			m_CachesComplete = false;
			return;
		}
	}
	if (!LoadQuadRecords(quadFile, indexFile))
	{
		// A damaged cache is built again once; the map then has what the build gives.
		ClearQuadMeshes();
		// If the cache was already built in this call, building it again would give the same
		// result, so only the loading is tried once more.
		if (!rebuilt)
		{
			m_CachesComplete = WriteQuads() && m_CachesComplete;
			rebuilt = true;
		}
		if (!LoadQuadRecords(quadFile, indexFile))
		{
			ClearQuadMeshes();
			m_CachesComplete = false;
		}
	}
	for (int index = 0; index < static_cast<int>(m_Quads.size()); ++index)
	{
		SMapQuad& quad = *m_Quads[static_cast<size_t>(index)];
		// A quad without land vertices has no terrain to draw and needs no texture.
		if (quad.landVertices.GetVertexCount() == 0)
			continue;
		if (FileExists(GetQuadTexturePath(textureFolder, index)))
		{
			// CreateQuadTexture sets this rectangle itself, but a texture that is merely loaded
			// does not pass through there.
			SetQuadTextureRect(quad);
			LoadQuadTexture(index);
		}
		else if (!quad.provinces.empty())
		{
			std::vector<SProvincePixelRecord> records;
			BuildProvincePixelRecords(index, quad, records);
			CreateQuadTexture(index, records, static_cast<int>(records.size()), textureFolder);
		}
	}
	m_ScratchIndices.clear();
}

// Builds the quads that have land one after another and writes three files: the records, their
// compressed copy and the index. The index is written even after a failure with the others, and
// the result is true only if all three were written.
bool CProvinceManager::WriteQuads()
{
	LOG_STREAM(LOG_KERNEL_RELEASE) << "REcreating quads\n";
	const double start = m_pClock ? m_pClock->GetTime() : 0.0;
	const CString quadPath = GetCachePath("all_quads.bin");
	const CString indexPath = GetCachePath("quad_index.bin");
	const CString textureFolder = GetQuadTextureFolder();
	std::error_code error;
	fs::create_directories(textureFolder.GetStdString(), error);
	std::string records;
	std::vector<std::pair<int32_t, int32_t>> entries;
	int32_t largest = 0;
	bool ok = true;
	// While this is set, CreateQuadTexture writes a texture even if its file exists, so that the
	// textures belong to the same build as the meshes.
	m_RebuildingQuads = true;
	for (int index = 0; index < static_cast<int>(m_Quads.size()); ++index)
	{
		SMapQuad& quad = *m_Quads[static_cast<size_t>(index)];
		bool hasLand = false;
		for (const CProvinceGraphics* record : quad.provinces)
			hasLand = hasLand || record->GetTemplate()->IsLand();
		if (!hasLand)
			continue;
		if (BuildQuadMeshes(index, quad, true, textureFolder) && quad.landVertices.GetVertexCount() > 0)
		{
			LOG_STREAM(LOG_KERNEL_RELEASE) << "writing quad mesh " << index << "\n";
			// The record is appended to those before it, and the size that comes back is all the
			// index needs to find it again.
			const auto size = static_cast<int32_t>(WriteQuadRecord(index, records));
			entries.emplace_back(index, size);
			largest = std::max(largest, size);
		}
		m_ScratchIndices.clear();
	}
	m_RebuildingQuads = false;
	ok = WriteTerrainCache(quadPath, records) && ok;
	// The compressed copy is the one read: the whole file, envelope and all.
	if (ok)
	{
		std::ifstream in(quadPath.GetStdString(), std::ios::binary);
		const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
		// Reading to the end sets eof, which is the normal outcome. A file that could not be
		// opened has neither good nor eof, and the compressed copy is then not written.
		ok = in.good() || in.eof();
		const CString gzipPath = quadPath + ".gz";
		gzFile file = ok ? gzopen(gzipPath.GetCharPtr(), "wb") : nullptr;
		if (file)
		{
			constexpr size_t CHUNK = 4194304;
			for (size_t offset = 0; ok && offset < bytes.size(); offset += CHUNK)
			{
				// gzwrite takes a 32-bit length and returns an int, so the bytes go out in pieces
				// of 4 MiB. A piece that is not written in full ends the loop.
				const auto piece = static_cast<unsigned>(std::min(CHUNK, bytes.size() - offset));
				ok = gzwrite(file, bytes.data() + offset, piece) == static_cast<int>(piece);
			}
			// gzclose flushes what zlib still holds, so an error such as a full disk may show only
			// here. It stands left of ok so that the file is closed even after a failed write.
			ok = gzclose(file) == Z_OK && ok;
		}
		else
			ok = false;
		if (!ok)
		{
			LOG_STREAM(LOG_ERROR) << "Error: could not write the map cache " << gzipPath << "\n";
			RemoveFile(gzipPath);
		}
	}
	std::string index;
	AppendInt32(index, static_cast<int32_t>(entries.size()));
	AppendInt32(index, static_cast<int32_t>(records.size()));
	AppendInt32(index, largest);
	for (const auto& [quad, size] : entries)
	{
		AppendInt32(index, quad);
		AppendInt32(index, size);
	}
	ok = WriteTerrainCache(indexPath, index) && ok;
	m_ScratchIndices.clear();
	LOG_STREAM(LOG_TIMING) << "Quad creation <" << ((m_pClock ? m_pClock->GetTime() : 0.0) - start) << ">\n";
	return ok;
}

// --- offset textures

void CProvinceManager::CreateQuadTexture(int quadIndex, const std::vector<SProvincePixelRecord>& records, int count,
                                         const CString& textureFolder)
{
	SMapQuad& quad = *m_Quads[static_cast<size_t>(quadIndex)];
	// The rectangle comes first because CreateTerrainOffsetTexture takes its size and origin from
	// the quad.
	SetQuadTextureRect(quad);
	const CString path = GetQuadTexturePath(textureFolder, quadIndex);
	if (!FileExists(path) || m_pMap->AreCachesOutOfDate() || m_RebuildingQuads)
		if (!CreateTerrainOffsetTexture(path, quadIndex, records, count))
			m_CachesComplete = false;
	LoadQuadTexture(quadIndex);
}

// Returns -1 for a pixel without a graphical terrain. That value alone does not tell such a pixel
// from a terrain of negative priority, hence the separate exists.
int CProvinceManager::GetTerrainPriorityAt(int x, int y, bool& water, bool& exists) const
{
	const CTerrainGraphical* graphical = m_pMap->GetTerrainGraphicalByIndex(m_pMap->GetTerrainIndexAt(x, y));
	exists = graphical != nullptr;
	water = graphical && graphical->GetType() && graphical->GetType()->IsWater();
	return graphical ? graphical->GetPriority() : -1;
}

// Writes, for each land pixel, its own terrain priority and those of three neighbours into the
// four channels of a texel and saves the result as a DDS file. The quad's own texture is not set
// here: LoadQuadTexture reads the file afterwards.
bool CProvinceManager::CreateTerrainOffsetTexture(const CString& path, int quadIndex,
                                                  const std::vector<SProvincePixelRecord>& records, int count)
{
	m_pGraphics->DrawLoadingScreen(CString("Creating texture for Quad ") + CString(quadIndex), true, false);
	const SMapQuad& quad = *m_Quads[static_cast<size_t>(quadIndex)];
	const int width = quad.textureSize[0];
	const int height = quad.textureSize[1];
	if (width <= 0 || height <= 0)
		return true;
	std::vector<uint8_t> texels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0xFF);
	// At least 1, because the next line divides by it. With 16 tiles the scale is 16, and priority
	// 3 is stored as 48.
	const int tiles = std::max(1, m_pMap->GetTerrainValue());
	const int scale = 256 / tiles;
	const int mapHeight = m_pMap->GetHeight();
	for (int record = 0; record < count && record < static_cast<int>(records.size()); ++record)
		for (const std::pair<int, int>& pixel : records[static_cast<size_t>(record)].pixels)
		{
			const int x = pixel.first;
			const int y = pixel.second;
			bool water = false, exists = false;
			int own = GetTerrainPriorityAt(x, y, water, exists);
			if (water)
				continue;
			// A pixel without a usable priority counts as priority 2, for its own channel and as
			// the fallback for its neighbours.
			if (own < 0)
				own = 2;
			// Where there is no neighbour, or none with a priority, the pixel's own value is used,
			// so the texel shows no change of terrain on that side.
			auto neighbour = [&](bool allowed, int nx, int ny) {
				if (!allowed)
					return own;
				bool neighbourWater = false, neighbourExists = false;
				const int priority = GetTerrainPriorityAt(nx, ny, neighbourWater, neighbourExists);
				return neighbourExists && priority >= 0 ? priority : own;
			};
			const int left = neighbour(x > 1, x - 1, y);
			const int leftBelow = neighbour(x > 1 && y + 1 < mapHeight, x - 1, y + 1);
			const int below = neighbour(y + 1 < mapHeight, x, y + 1);
			const int tx = std::clamp(x - quad.textureOrigin[0], 0, width - 1);
			const int ty = std::clamp(y - quad.textureOrigin[1], 0, height - 1);
			// The four go into the texel byte by byte, and A8R8G8B8 lies in memory as blue, green,
			// red, alpha. So blue holds the pixel itself, green the one at x - 1, y + 1, red the
			// one at x - 1 and alpha the one at y + 1.
			const int values[4] = {own, leftBelow, left, below};
			for (int k = 0; k < 4; ++k)
			{
				const auto value = static_cast<uint8_t>(values[k] * scale);
				texels[(static_cast<size_t>(ty) * static_cast<size_t>(width) + static_cast<size_t>(tx)) * 4 +
				       static_cast<size_t>(k)] = value;
				FillUnsetNeighbours(texels.data(), tx, ty, width, height, value, k);
			}
		}
	CDevice* device = m_pGraphics->GetDevice();
	// Without a device there is nothing to save with. That is no failure, so the caches are not
	// marked incomplete.
	if (!device)
		return true;
	CTexture* texture = nullptr;
	HRESULT result = device->CreateTexture(static_cast<uint32_t>(width), static_cast<uint32_t>(height), 1, 0,
	                                       D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture);
	if (Failed(result) || !texture)
	{
		LOG_STREAM(LOG_ERROR) << "CreateTerrainOffsetTexture: Failed to create texture for quad " << quadIndex
		                      << " with error " << result << "\n";
		return false;
	}
	SLockedRect locked;
	result = texture->LockRect(0, locked, nullptr, D3DLOCK_DISCARD);
	if (Failed(result))
	{
		LOG_STREAM(LOG_ERROR) << "CreateTerrainOffsetTexture: Lock failed to for quad " << quadIndex << " with error "
		                      << result << "\n";
		SafeRelease(texture);
		return false;
	}
	// Rows are copied one at a time because the pitch of a locked texture may be larger than its
	// width in bytes.
	for (int row = 0; row < height; ++row)
		std::memcpy(static_cast<uint8_t*>(locked.bits) + static_cast<ptrdiff_t>(row) * locked.pitch,
		            texels.data() + static_cast<size_t>(row) * static_cast<size_t>(width) * 4,
		            static_cast<size_t>(width) * 4);
	result = texture->UnlockRect(0);
	if (Failed(result))
		LOG_STREAM(LOG_ERROR) << "CreateTerrainOffsetTexture: Unlock failed to for quad " << quadIndex << " with error "
		                      << result << "\n";
	const bool saved = !Failed(D3DXSaveTextureToFile(path, D3DXIFF_DDS, texture, nullptr));
	SafeRelease(texture);
	if (!saved)
	{
		LOG_STREAM(LOG_ERROR) << "Error: could not write the quad texture " << path << "\n";
		// CreateQuadTexture and LoadQuads go by the file's existence, so a partly written texture
		// would be taken for a finished one at the next start.
		RemoveFile(path);
	}
	return saved;
}

void CProvinceManager::LoadQuadTexture(int quadIndex)
{
	SMapQuad& quad = *m_Quads[static_cast<size_t>(quadIndex)];
	SafeRelease(quad.offsetTexture);
	++m_TerrainGeneration;
	// The file is looked for in GetQuadTextureFolder, whatever folder CreateQuadTexture was given.
	// A caller that passes another folder gets its file written there but not loaded from it.
	const CString path = GetQuadTexturePath(GetQuadTextureFolder(), quadIndex);
	CDevice* device = m_pGraphics->GetDevice();
	if (!device || !FileExists(path))
		return;
	// The texels are numbers, not a picture, so they must arrive unchanged: the size is not
	// rounded to a power of two, there is a single level and no filter. A texture in the default
	// pool has to be released before the device is reset and loaded again after it.
	if (Failed(D3DXCreateTextureFromFileEx(device, path, D3DX_DEFAULT_NONPOW2, D3DX_DEFAULT_NONPOW2, 1, 0,
	                                       D3DX_FROM_FILE, D3DPOOL_DEFAULT, D3DX_FILTER_NONE, D3DX_DEFAULT, 0, nullptr,
	                                       &quad.offsetTexture)))
	{
		device->TestCooperativeLevel();
		LOG_STREAM(LOG_MORVANDELL_ERROR) << "failed read quad tex for quad " << quadIndex << "\n";
		quad.offsetTexture = nullptr;
	}
}

// --- the mesh creation sequence

CUnknown* CProvinceManager::MakeDeclaration(const char* name, const SVertexElement* elements)
{
	CVertexDeclaration* declaration = nullptr;
	// The chosen name is tested first, so nothing is created that would have to be released.
	if (s_FailingDeclaration == name ||
	    Failed(CreateVertexDeclaration(m_pGraphics->GetDevice(), elements, &declaration)))
	{
		ReportFatal(CString("CreateVertexDeclaration failed!! (") + name + ")");
		return nullptr;
	}
	return declaration;
}

// The tables must match the bytes that other code writes into the vertex buffers. BORDER, for
// instance, is SHORT4 and a colour, the 12 bytes of PackBorderVertex with x, y and the two slot
// halves as one position.
void CProvinceManager::CreateVertexDeclarations()
{
	static const SVertexElement WATER[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
	                                       {0, 12, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
	                                       {0, 20, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 1},
	                                       {0, 28, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 2},
	                                       D3DDECL_END};
	static const SVertexElement BORDER[] = {{0, 0, D3DDECLTYPE_SHORT4, 0, D3DDECLUSAGE_POSITION, 0},
	                                        {0, 8, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
	                                        D3DDECL_END};
	static const SVertexElement WATER_BORDER[] = {{0, 0, D3DDECLTYPE_SHORT2, 0, D3DDECLUSAGE_POSITION, 0},
	                                              {0, 4, D3DDECLTYPE_UBYTE4, 0, D3DDECLUSAGE_TEXCOORD, 0},
	                                              D3DDECL_END};
	static const SVertexElement WATER_FAR[] = {{0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITION, 0}, D3DDECL_END};
	static const SVertexElement PROVINCE_BATCH[] = {{0, 0, D3DDECLTYPE_SHORT2, 0, D3DDECLUSAGE_POSITION, 0},
	                                                {0, 4, D3DDECLTYPE_SHORT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
	                                                {0, 8, D3DDECLTYPE_SHORT2, 0, D3DDECLUSAGE_TEXCOORD, 1},
	                                                D3DDECL_END};
	// The old ones are released first, as the assignments below would otherwise lose the last
	// pointers to them when the meshes are made a second time.
	ReleaseDeclarations();
	m_Declarations[DECL_PROVINCE_WATER] = MakeDeclaration("ProvinceWaterVertexDecl", WATER);
	m_Declarations[DECL_PROVINCE] = MakeDeclaration("ProvinceVertexDecl", PROVINCE_ELEMENTS);
	m_Declarations[DECL_PROVINCE_COLOR] = MakeDeclaration("ProvinceColorVertexDecl", PROVINCE_COLOR_ELEMENTS);
	m_Declarations[DECL_BORDER] = MakeDeclaration("BorderVertexDecl", BORDER);
	m_Declarations[DECL_WATER_BORDER] = MakeDeclaration("WaterBorderDecl", WATER_BORDER);
	m_Declarations[DECL_WATER_FAR] = MakeDeclaration("WaterFarDecl", WATER_FAR);
	m_Declarations[DECL_PROVINCE_BATCH] = MakeDeclaration("ProvinceBatchVertexDecl", PROVINCE_BATCH);
}

void CProvinceManager::ReleaseDeclarations()
{
	for (CUnknown*& declaration : m_Declarations)
		SafeRelease(declaration);
}

// Does nothing once the corner cache is built, because the full border bitmap is gone by then.
// CreateMesh therefore calls it for all quads before BuildCornerCache.
void CProvinceManager::CreateQuadWaterBorders(int quadIndex)
{
	if (!m_pBorderManager || m_pBorderManager->IsCornerCacheBuilt() || quadIndex < 0 ||
	    static_cast<size_t>(quadIndex) >= m_WaterBorders.size())
		return;
	const int column = quadIndex % m_Columns;
	const int row = quadIndex / m_Columns;
	const int x = static_cast<int>(static_cast<float>(column * QUAD_SIZE));
	const int y = static_cast<int>(static_cast<float>(row * QUAD_SIZE));
	const int width = static_cast<int>(static_cast<float>(QUAD_SIZE * (column + 1) - x));
	const int height = static_cast<int>(static_cast<float>(QUAD_SIZE * (row + 1) - y));
	m_pBorderManager->CreateWaterBorders(x, y, width, height, *m_WaterBorders[static_cast<size_t>(quadIndex)]);
}

// The order of the steps matters: the water borders need the full border bitmap, the quads fill
// the corner lists, and the corner cache needs those lists and does away with the bitmap. The
// scratch data is freed last.
void CProvinceManager::CreateMesh()
{
	LOG_STREAM(LOG_KERNEL_RELEASE) << "Creating meshes\n";
	const CString textureFolder = GetQuadTextureFolder();
	// The lists are sized by province id before the quads are loaded, as AddPixelStrips indexes
	// them by id and only appends. Without the reset a second run would find the corners of the
	// first.
	m_CornerLists.assign(static_cast<size_t>(m_pMap->GetProvinceCount()), {});
	CreateVertexDeclarations();
	LOG_STREAM(LOG_KERNEL_RELEASE) << "vertex declarations done\n";
	double start = m_pClock->GetTime();
	LoadTerrainTextures();
	LOG_STREAM(LOG_TIMING) << "Creating terrain textures <" << (m_pClock->GetTime() - start) << ">\n";
	LogRam("Create terrain textures");
	m_WaterBorders.clear();
	m_WaterBorders.resize(static_cast<size_t>(m_Columns * m_Rows));
	for (int index = 0; index < m_Columns * m_Rows; ++index)
	{
		m_WaterBorders[static_cast<size_t>(index)] = std::make_unique<CPrimitivesContainer>(true, 0);
		CreateQuadWaterBorders(index);
	}
	start = m_pClock->GetTime();
	// The answer is taken before the quads are loaded and used again after them, so the definition
	// file is renewed only once the quads have been written in that format.
	const bool formatCorrect = QuadDefinitionFileCorrect();
	LogRam("QuadDefinitionFileCorrect");
	LoadQuads(textureFolder, formatCorrect);
	LogRam("Load Quads");
	LOG_STREAM(LOG_KERNEL_RELEASE) << "done quads\n";
	if (!formatCorrect)
		m_CachesComplete = WriteQuadDefinition() && m_CachesComplete;
	LogRam("Write quad definition");
	LOG_STREAM(LOG_TIMING) << "Creating meshes from <" << (m_pClock->GetTime() - start) << ">\n";
	// If the caches are out of date, LoadQuads has just built the quads and the corner lists are
	// fresh. Otherwise the lists are normally still empty, because cached quads do not fill them,
	// and they come from the file.
	if (m_pMap->AreCachesOutOfDate() || !ReadBorderAdjacency())
		m_CachesComplete = WriteBorderAdjacency() && m_CachesComplete;
	LogRam("Border adjacency");
	LOG_STREAM(LOG_KERNEL_RELEASE) << "border adjacencies done\n";
	// The corner cache keeps the border cells of the corners; the full bitmap goes. The
	// waves come with the beach manager.
	if (m_pBorderManager && !m_pBorderManager->IsCornerCacheBuilt())
	{
		m_pBorderManager->BuildCornerCache(m_CornerLists);
		LogRam("corner cache");
	}
	if (m_pBeachManager && m_pOptions->GetWaves())
	{
		m_WavesCreated = true;
		DrawLoading("CREATE_WAVES", false);
		start = m_pClock->GetTime();
		CMemorySample sample;
		GetProcessMemoryCounters(sample);
		LOG_STREAM(LOG_MEMORY) << "Used video memory before waves are created: " << m_pGraphics->GetVideoMemoryReport()
		                       << "\n";
		m_pBeachManager->CreateWaves();
		LOG_STREAM(LOG_MEMORY) << "[RAM usage] Creating waves. [" << static_cast<int>(sample.GetDeltaKB()) << " KB]\n";
		LOG_STREAM(LOG_MEMORY) << "Used RAM  [" << static_cast<int>(GetProcessMemoryKB()) << " KB]\n";
		LOG_STREAM(LOG_TIMING) << "Creating waves <" << (m_pClock->GetTime() - start) << ">\n";
	}
	m_IndexBuckets.clear();
	m_BucketCounts.clear();
	m_BucketOwners.clear();
	// An empty list is also what tells EnsureProvincePixels to scan the map again, so a later
	// build still finds its pixels.
	m_ProvincePixels.clear();
	m_ProvincePixels.shrink_to_fit();
	for (auto* scratch : {&m_WaterPixels})
	{
		scratch->clear();
		scratch->shrink_to_fit();
	}
	m_BuiltCoastVertices = {};
	m_BuiltCoastIndices = {};
	m_CoastBendCells = {};
	LOG_STREAM(LOG_KERNEL_RELEASE) << "Create meshes done\n";
}
