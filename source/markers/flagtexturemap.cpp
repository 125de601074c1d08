/*
 * Packs the countries' flag pictures into one atlas, keeps it as a TGA beside a name list in a
 * cache folder, and answers where a country's cell starts in texture coordinates. Load drives the
 * work: it compares the cache with the countries and flag files, sizes the grid, then either
 * composes and writes the atlas again or just refills the cell table, and creates the texture from
 * the cached file either way. The grid must be set before Compose and FillCellTable, which divide
 * by it. Compose, FillCellTable and GetCellOrigin all count cells row by row from country index
 * minus one, so a change to that order has to reach all three.
 */
#include "markers/flagtexturemap.h"

#include "country/countrytag.h"
#include "graphics/d3dxtexture.h"
#include "graphics/device.h"
#include "graphics/kyvgraphics.h"
#include "log/logstream.h"

#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace
{
namespace fs = std::filesystem;

// value & (value - 1) clears the lowest set bit, so nothing is left of a power of two: 16 & 15 is
// 0, while 12 & 11 is 8. Zero would pass that test too, hence the check for a positive value.
bool IsPowerOfTwo(int value) { return value > 0 && (value & (value - 1)) == 0; }

fs::path PathOf(const CString& text) { return fs::path(text.GetStdString()); }

CString Join(const CString& folder, const CString& name)
{
	// With an empty folder the name stands alone; a leading slash would turn it into a path from
	// the root.
	return folder.IsEmpty() ? name : folder + "/" + name;
}

// The names of a list file, "PowerOf2" first; false when the file cannot be read.
bool ReadListFile(const CString& path, std::vector<std::string>& words)
{
	std::ifstream in(PathOf(path), std::ios::binary);
	if (!in)
		return false;
	std::string word;
	// Words are appended, split at white space. An empty file still answers true, so the caller
	// has to check for a missing first word.
	while (in >> word)
		words.push_back(word);
	return true;
}

// A 32-bit uncompressed TGA, top row first (descriptor: 8 alpha bits, top-left origin).
bool WriteTga(const CString& path, int width, int height, const std::vector<uint32_t>& pixels)
{
	std::vector<uint8_t> bytes(18, 0);
	bytes[2] = 2;
	// Sizes are 16-bit, low byte first: 2048 is stored as 0x00, 0x08. A side above 65535 does not
	// fit.
	bytes[12] = static_cast<uint8_t>(width & 0xFF);
	bytes[13] = static_cast<uint8_t>(width >> 8);
	bytes[14] = static_cast<uint8_t>(height & 0xFF);
	bytes[15] = static_cast<uint8_t>(height >> 8);
	bytes[16] = 32;
	bytes[17] = 0x28;
	bytes.reserve(18 + pixels.size() * 4);
	for (const uint32_t argb : pixels)
	{
		// Shifting out the low byte first gives blue, green, red, alpha, the order a TGA keeps its
		// pixels in, whatever the machine's byte order.
		bytes.push_back(static_cast<uint8_t>(argb));
		bytes.push_back(static_cast<uint8_t>(argb >> 8));
		bytes.push_back(static_cast<uint8_t>(argb >> 16));
		bytes.push_back(static_cast<uint8_t>(argb >> 24));
	}
	std::ofstream out(PathOf(path), std::ios::binary | std::ios::trunc);
	out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
	return static_cast<bool>(out);
}
}  // namespace

CFlagTextureMap::~CFlagTextureMap()
{
	if (m_pAtlas)
		m_pAtlas->Release();
}

// The smallest power of two not below the value: 16 stays 16, 17 gives 32, and zero or less gives
// 1. The value must not exceed 2^30, or the doubling overflows.
int CFlagTextureMap::NextPowerOfTwo(int value)
{
	int power = 1;
	while (power < value)
		power *= 2;
	return power;
}

// Chooses power-of-two rows and columns near a square. 200 countries: the root is 14, so 16 rows,
// and 200 / 16 rounded up is 13, so 16 columns. 260 countries: the root is 16, already a power of
// two, but 256 cells are too few, so the columns double to 32.
CFlagTextureMap::SGrid CFlagTextureMap::ComputeGrid(int countryCount) const
{
	SGrid grid;
	const int s = static_cast<int>(std::sqrt(static_cast<float>(countryCount)));
	if (IsPowerOfTwo(s))
	{
		grid.rows = s;
		grid.columns = s * s >= countryCount ? s : NextPowerOfTwo(s + 1);
	}
	else
	{
		grid.rows = NextPowerOfTwo(s);
		grid.columns = NextPowerOfTwo((countryCount + grid.rows - 1) / grid.rows);
	}
	// As the column and row counts are powers of two, the later division into cells leaves no
	// remainder; a cell is the tile size rounded up to a power of two. A tile 100 wide in 16
	// columns makes 1600, then 2048, so 128 a cell.
	grid.width = NextPowerOfTwo(m_TileWidth * grid.columns);
	grid.height = NextPowerOfTwo(m_TileHeight * grid.rows);
	return grid;
}

std::vector<CString> CFlagTextureMap::BuildNameList(const CCountryDataBase& countries)
{
	std::vector<CString> names;
	for (int index = 0; index < countries.GetCount(); ++index)
	{
		const CCountryTag tag = countries.GetTag(index);
		const char* text = tag.GetTag();
		// Tags that do not begin with a letter get no flag name, so a position in this list is not
		// a country index. The cast matters because isalpha is undefined for negative char values.
		if (text != nullptr && std::isalpha(static_cast<unsigned char>(text[0])))
			names.push_back(CString(text) + ".tga");
	}
	return names;
}

// Joins the names with single blanks behind the marker word, the form ReadListFile splits again
// and IsOutOfDate compares word by word.
CString CFlagTextureMap::ListText(const std::vector<CString>& names)
{
	std::string text = "PowerOf2";
	for (const CString& name : names)
		text += " " + name.GetStdString();
	return CString(text.c_str());
}

CString CFlagTextureMap::FlagPath(const SFlagFolders& folders, const CString& name)
{
	if (!folders.mod.IsEmpty())
	{
		const CString modPath = Join(folders.mod, name);
		std::error_code error;
		// A mod's flag wins over the base one. The error_code overload keeps a file system failure
		// from throwing; the base path is returned unchecked, so callers must cope with a file
		// that is not there.
		if (fs::is_regular_file(PathOf(modPath), error))
			return modPath;
	}
	return Join(folders.base, name);
}

// The list file's time serves as the time of the last build: any flag in use that is strictly
// newer makes the cache stale. Whatever cannot be read or dated also counts as stale, so doubt
// leads to a rebuild rather than to an old atlas.
bool CFlagTextureMap::IsOutOfDate(const SFlagFolders& folders, const CCountryDataBase& countries) const
{
	const std::vector<CString> names = BuildNameList(countries);
	const CString listPath = Join(folders.cache, LIST_FILE);
	const CString atlasPath = Join(folders.cache, ATLAS_FILE);
	std::error_code error;
	if (!fs::is_regular_file(PathOf(listPath), error) || !fs::is_regular_file(PathOf(atlasPath), error))
		return true;
	std::vector<std::string> words;
	if (!ReadListFile(listPath, words) || words.empty() || words[0] != "PowerOf2")
		return true;
	const fs::file_time_type listTime = fs::last_write_time(PathOf(listPath), error);
	if (error)
		return true;
	// The cells follow the country order, so the list must match in order: the same
	// names in another order would show other countries' flags.
	if (words.size() != names.size() + 1)
		return true;
	for (size_t i = 0; i < names.size(); ++i)
		if (words[i + 1] != names[i].GetStdString())
			return true;
	for (const CString& name : names)
	{
		// A country without a flag file keeps its white cell: the cache stays good for it
		// (a flag added later is newer than the list, which makes the atlas again).
		const fs::path flag = PathOf(FlagPath(folders, name));
		if (!fs::exists(flag, error))
			continue;
		const fs::file_time_type flagTime = fs::last_write_time(flag, error);
		if (error || flagTime > listTime)
			return true;
	}
	return false;
}

std::pair<float, float> CFlagTextureMap::GetCellOrigin(int countryIndex) const
{
	// Index 0 and negative indices share the first country's cell. With 16 columns, country 18 is
	// cell 17, which is row 1, column 1.
	const int cell = (countryIndex <= 0 ? 1 : countryIndex) - 1;
	if (m_Cells.empty() || m_Cells[0].empty())
		return {0.0f, 0.0f};
	const int columns = static_cast<int>(m_Cells[0].size());
	const int row = cell / columns;
	// An index beyond the table falls back to the first cell instead of reading out of bounds.
	if (row >= static_cast<int>(m_Cells.size()))
		return m_Cells[0][0];
	return m_Cells[static_cast<size_t>(row)][static_cast<size_t>(cell % columns)];
}

void CFlagTextureMap::FillCellTable(const CCountryDataBase& countries, const std::vector<int>& flagged, bool report)
{
	// Every cell starts as (0, 0), so cells after the last country point at the first one.
	m_Cells.assign(static_cast<size_t>(m_Grid.rows), std::vector<std::pair<float, float>>(static_cast<size_t>(m_Grid.columns)));
	int row = 0;
	int column = 0;
	// Counting starts at 1 because country 0 has no cell of its own. Row and column advance even
	// for a country without a flag; skipping it would shift all later countries away from their
	// pixels.
	for (int index = 1; index < countries.GetCount(); ++index)
	{
		if (report && (static_cast<size_t>(index) >= flagged.size() || flagged[static_cast<size_t>(index)] == 0))
		{
			const CCountryTag tag = countries.GetTag(index);
			LOG_STREAM(LOG_ERROR) << "Missing flag for " << tag.GetTag() << "\n";
		}
		if (row < m_Grid.rows)
			m_Cells[static_cast<size_t>(row)][static_cast<size_t>(column)] = {
			    static_cast<float>(column) / static_cast<float>(m_Grid.columns),
			    static_cast<float>(row) / static_cast<float>(m_Grid.rows)};
		if (++column == m_Grid.columns)
		{
			column = 0;
			++row;
		}
	}
}

void CFlagTextureMap::Compose(const SFlagFolders& folders, const CCountryDataBase& countries, const std::vector<CString>& names)
{
	// Opaque white everywhere, so a country whose flag is passed over below shows a white cell.
	m_Pixels.assign(static_cast<size_t>(m_Grid.width) * static_cast<size_t>(m_Grid.height), 0xFFFFFFFFu);
	const int cellWidth = m_Grid.width / m_Grid.columns;
	const int cellHeight = m_Grid.height / m_Grid.rows;
	std::vector<int> flagged(static_cast<size_t>(countries.GetCount()), 0);
	std::vector<uint8_t> bytes;
	SImage image;
	for (const CString& name : names)
	{
		// A flag that does not load is passed over without a message ("Missing flag
		// for " follows for its country).
		bytes.clear();
		CString reason;
		if (!ReadWholeFile(FlagPath(folders, name), bytes) || !DecodeImage(bytes, image, reason) || image.levels.empty() ||
		    image.info.width == 0 || image.info.height == 0)
			continue;
		const std::string text = name.GetStdString();
		const size_t dot = text.find('.');
		if (dot == std::string::npos || text.compare(dot, std::string::npos, ".tga") != 0)
			continue;
		const std::string tag = text.substr(0, dot);
		// The cell comes from the country's index, not from the name's place in the list, since
		// BuildNameList may leave countries out.
		const int index = countries.FindTag(CString(tag.c_str())).GetIndex();
		if (index <= 0 || tag.size() > 3)
		{
			LOG_STREAM(LOG_ERROR) << "Flag for none existant country " << tag.c_str() << " found!\n";
			continue;
		}
		flagged[static_cast<size_t>(index)] = 1;
		const int cell = index - 1;
		const int left = (cell % m_Grid.columns) * cellWidth;
		const int top = (cell / m_Grid.columns) * cellHeight;
		if (top >= m_Grid.height)
			continue;
		const std::vector<uint32_t>& source = image.levels[0];
		const uint32_t width = image.info.width;
		const uint32_t height = image.info.height;
		for (int y = 0; y < cellHeight; ++y)
		{
			// Nearest-pixel scaling in integers: a flag 128 high in a cell 64 high takes source
			// row 20 for row 10. As y stays below cellHeight, sy stays below height.
			const uint32_t sy = static_cast<uint32_t>(y) * height / static_cast<uint32_t>(cellHeight);
			uint32_t* target = &m_Pixels[static_cast<size_t>(top + y) * static_cast<size_t>(m_Grid.width) + static_cast<size_t>(left)];
			for (int x = 0; x < cellWidth; ++x)
			{
				const uint32_t sx = static_cast<uint32_t>(x) * width / static_cast<uint32_t>(cellWidth);
				// The atlas is opaque: a flag's alpha is not kept.
				target[x] = source[static_cast<size_t>(sy) * width + sx] | 0xFF000000u;
			}
		}
	}
	FillCellTable(countries, flagged, true);
}

bool CFlagTextureMap::Load(const SFlagFolders& folders, const CCountryDataBase& countries, CKyvGraphics* graphics)
{
	const std::vector<CString> names = BuildNameList(countries);
	// Must be asked before anything is written, since writing the list renews the time the flags
	// are compared with.
	const bool rebuild = IsOutOfDate(folders, countries);
	if (graphics)
		graphics->DrawLoadingScreen(rebuild ? "PROC_FLAGS" : "LOAD_FLAGS");
	m_Grid = ComputeGrid(countries.GetCount());
	// Stays empty when the cache is used; the pixels are held in memory only after a rebuild.
	m_Pixels.clear();
	const CString listPath = Join(folders.cache, LIST_FILE);
	const CString atlasPath = Join(folders.cache, ATLAS_FILE);
	if (rebuild)
	{
		Compose(folders, countries, names);
		// A cache that cannot be written is not reported: the next start makes it again.
		std::error_code error;
		fs::create_directories(PathOf(folders.cache), error);
		WriteTga(atlasPath, m_Grid.width, m_Grid.height, m_Pixels);
		// The list goes last, so that its time is not before the picture's.
		std::ofstream list(PathOf(listPath), std::ios::binary | std::ios::trunc);
		const CString text = ListText(names);
		list.write(text.GetStdString().data(), static_cast<std::streamsize>(text.GetStdString().size()));
	}
	else
	{
		// The cells of the cached atlas: every country named in the list has its flag.
		std::vector<int> flagged(static_cast<size_t>(countries.GetCount()), 0);
		for (const CString& name : names)
		{
			const std::string text = name.GetStdString();
			const int index = countries.FindTag(CString(text.substr(0, text.find('.')).c_str())).GetIndex();
			if (index > 0)
				flagged[static_cast<size_t>(index)] = 1;
		}
		FillCellTable(countries, flagged, true);
	}
	// Load may run again on the same object, so the earlier texture is released before its pointer
	// is overwritten.
	if (m_pAtlas)
	{
		m_pAtlas->Release();
		m_pAtlas = nullptr;
	}
	// Without graphics or a device the cache and cell table are still made, and only the texture
	// is left null. A failed load leaves it null as well and does not change the result, which
	// just tells whether the atlas was rebuilt.
	if (graphics && graphics->GetDevice())
		if (Failed(D3DXCreateTextureFromFileEx(graphics->GetDevice(), atlasPath, D3DX_DEFAULT_NONPOW2, D3DX_DEFAULT_NONPOW2,
		                                       D3DX_DEFAULT, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_FILTER_NONE,
		                                       D3DX_DEFAULT, 0, nullptr, &m_pAtlas)))
			m_pAtlas = nullptr;
	return rebuild;
}
