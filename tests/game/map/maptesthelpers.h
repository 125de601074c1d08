#pragma once
// Helpers of the map tests: a tiny map folder written from a few lines of text and
// loading a map folder; the shared log capture keeps what the load logged.
//
// A map is drawn as rows of characters, row y = 0 first (the south edge, the bottom
// row of the image): '.' is a black pixel (no province), 'a' .. 'z' are provinces 1 to
// 26 and 'A' .. 'Z' provinces 27 to 52.

#include "../../common/logcapture.h"
#include "../../common/tempfolder.h"

#include "files/discfile.h"
#include "graphics/bitmap.h"
#include "map/map.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace MapTest
{
inline int IdOf(char c)
{
	if (c >= 'a' && c <= 'z')
		return c - 'a' + 1;
	if (c >= 'A' && c <= 'Z')
		return c - 'A' + 27;
	return 0;
}

// The colour of an id in the province image and the definitions: never black or white.
inline void ColourOf(int id, int& red, int& green, int& blue)
{
	red = id % 256;
	green = 10 + id / 256;
	blue = 77;
}

inline void SaveBitmap(const CBitmap& bitmap, const std::string& path)
{
	CDiscFile file(CString(path), CFile::MODE_BINARY, true);
	bitmap.Save(file);
}

// An 8-bit image of the map's size; value(x, y) gives each map pixel.
inline void WriteIndexImage(const std::string& path, int width, int height, const std::function<int(int, int)>& value)
{
	CBitmap bitmap(width, height, 8);
	std::vector<uint32_t> palette(256);
	for (uint32_t i = 0; i < 256; ++i)
		palette[i] = i << 16 | i << 8 | i;
	bitmap.SetPalette(palette);
	for (int y = 0; y < height; ++y)
		for (int x = 0; x < width; ++x)
			bitmap.SetPixel(x, height - 1 - y, static_cast<uint32_t>(value(x, y)));
	SaveBitmap(bitmap, path);
}

// The description of a tiny map; every file has a working default.
struct SMapSpec
{
	std::vector<std::string> rows;           // row y = 0 first
	int maxProvinces = 0;                     // 0: one more than the highest id drawn
	std::vector<int> seaStarts;
	std::string definitions;                  // empty: "province;red;green;blue" and a row per id
	std::string adjacencies = "from;to;type;through\n-1;-1;;-1\n";
	std::string positions;
	std::string continents;                   // empty: every land province on "europe"
	std::string regions = "mediterranean_region = { }\n";
	std::string terrainDefinition =
		"terrain = 0\n"
		"categories = {\n"
		"  plains = { movement_cost = 1.000 temperature = 10.000 }\n"
		"  mountain = { movement_cost = 2.000 temperature = 0.000 }\n"
		"  ocean = { movement_cost = 1.000 is_water = yes temperature = 15.000 }\n"
		"}\n"
		"plains_gfx = { type = plains color = { 1 } }\n"
		"mountain_gfx = { type = mountain color = { 2 } }\n"
		"sea_gfx = { type = ocean color = { 3 } }\n";
	std::string trees = "pine = { texture = \"pine.dds\" }\n";
	std::string extraMapKeys;
	// Palette index of each pixel; default: 3 on sea provinces, 1 elsewhere.
	std::function<int(int, int)> terrain;
	std::function<int(int, int)> rivers = [](int, int) { return 255; };
	std::function<int(int, int)> climate = [](int, int) { return 100; };

	bool IsSeaId(int id) const { return std::find(seaStarts.begin(), seaStarts.end(), id) != seaStarts.end(); }
	int Width() const { return rows.empty() ? 0 : static_cast<int>(rows[0].size()); }
	int Height() const { return static_cast<int>(rows.size()); }
	int IdAt(int x, int y) const { return IdOf(rows[static_cast<size_t>(y)][static_cast<size_t>(x)]); }
};

// Writes the map folder "map" under the folder; answers its path.
inline std::string WriteMapFolder(const CTempFolder& folder, const SMapSpec& spec)
{
	const std::string map = folder / "map";
	const int width = spec.Width();
	const int height = spec.Height();
	int highest = 0;
	for (int y = 0; y < height; ++y)
		for (int x = 0; x < width; ++x)
			highest = std::max(highest, spec.IdAt(x, y));
	for (int id : spec.seaStarts)
		highest = std::max(highest, id);
	const int maxProvinces = spec.maxProvinces > 0 ? spec.maxProvinces : highest + 1;

	std::string seaStarts;
	for (int id : spec.seaStarts)
		seaStarts += std::to_string(id) + " ";
	folder.WriteFile("map/default.map",
	                 "max_provinces = " + std::to_string(maxProvinces) +
	                     "\nprovinces = \"provinces.bmp\"\ndefinitions = \"definition.csv\"\n"
	                     "terrain = \"terrain.bmp\"\nrivers = \"rivers.bmp\"\nclimate = \"climate.bmp\"\n"
	                     "terrain_definition = \"terrain.txt\"\ntree_definition = \"trees.txt\"\n"
	                     "continent = \"continent.txt\"\nregion = \"region.txt\"\n"
	                     "adjacencies = \"adjacencies.csv\"\npositions = \"positions.txt\"\n"
	                     "sea_starts = { " + seaStarts + "}\n" + spec.extraMapKeys);

	std::string definitions = spec.definitions;
	if (definitions.empty())
	{
		definitions = "province;red;green;blue;x\n";
		for (int id = 1; id < maxProvinces; ++id)
		{
			int red = 0;
			int green = 0;
			int blue = 0;
			ColourOf(id, red, green, blue);
			definitions += std::to_string(id) + ";" + std::to_string(red) + ";" + std::to_string(green) + ";" +
			               std::to_string(blue) + ";x\n";
		}
	}
	folder.WriteFile("map/definition.csv", definitions);
	folder.WriteFile("map/adjacencies.csv", spec.adjacencies);
	folder.WriteFile("map/positions.txt", spec.positions);
	folder.WriteFile("map/terrain.txt", spec.terrainDefinition);
	folder.WriteFile("map/trees.txt", spec.trees);
	folder.WriteFile("map/region.txt", spec.regions);
	std::string continents = spec.continents;
	if (continents.empty())
	{
		continents = "europe = { ";
		for (int id = 1; id < maxProvinces; ++id)
			if (!spec.IsSeaId(id))
				continents += std::to_string(id) + " ";
		continents += "}\n";
	}
	folder.WriteFile("map/continent.txt", continents);

	CBitmap provinces(width, height, 24);
	for (int y = 0; y < height; ++y)
		for (int x = 0; x < width; ++x)
		{
			const int id = spec.IdAt(x, y);
			int red = 0;
			int green = 0;
			int blue = 0;
			if (id != 0)
				ColourOf(id, red, green, blue);
			provinces.SetPixel(x, height - 1 - y, static_cast<uint32_t>(red << 16 | green << 8 | blue));
		}
	SaveBitmap(provinces, map + "/provinces.bmp");
	auto terrain = spec.terrain;
	if (!terrain)
		terrain = [&spec](int x, int y) { return spec.IsSeaId(spec.IdAt(x, y)) ? 3 : 1; };
	WriteIndexImage(map + "/terrain.bmp", width, height, terrain);
	WriteIndexImage(map + "/rivers.bmp", width, height, spec.rivers);
	WriteIndexImage(map + "/climate.bmp", width, height, spec.climate);
	std::filesystem::create_directories(map + "/cache");
	return map;
}

// Loads a map folder; the map is destroyed with the pointer.
inline std::unique_ptr<CMap> LoadMap(const std::string& folder)
{
	return std::unique_ptr<CMap>(CMap::CreateFromFolder(CString(folder), nullptr));
}
}  // namespace MapTest
