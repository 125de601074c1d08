#pragma once
// A map drawn by a test and made into the 3D map: the map folder is written from a
// drawing (MapTest's map folders: one character per pixel, or a function of the pixel),
// beside links to the sample data's interface and graphics folders (the fonts, the map
// light and the terrain effects), the folder becomes the working folder, the map is
// loaded alone (no game: the provinces are the map's own) and the graphical map is built
// on the null device. Also: the areas that a quad's land mesh gives each of its provinces.

#include "../map/maptesthelpers.h"
#include "../../common/currentfolder.h"
#include "terraintesthelpers.h"

#include "gamestate/currentgamestate.h"
#include "markers/graphicalmap.h"
#include "terrain/provincegraphics.h"
#include "map/province.h"
#include "map/provincetemplate.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace TerrainTest
{
// The map keys the 3D map reads, as the sample map has them.
inline const char* const FIXTURE_MAP_KEYS =
    "border_heights = { 500 1000 }\nterrain_sheet_heights = { 512 }\ntree = 400\nborder_cutoff = 500.0\n";

// A drawing of width x height pixels: id(x, y) gives each pixel's province (0 none; ids
// above 52 need a spec of their own definitions).
inline MapTest::SMapSpec DrawnMap(int width, int height, const std::function<char(int, int)>& pixel)
{
	MapTest::SMapSpec spec;
	for (int y = 0; y < height; ++y)
	{
		std::string row;
		for (int x = 0; x < width; ++x)
			row.push_back(pixel(x, y));
		spec.rows.push_back(row);
	}
	spec.extraMapKeys = FIXTURE_MAP_KEYS;
	return spec;
}

class CFixtureMap
{
public:
	explicit CFixtureMap(const MapTest::SMapSpec& spec)
	{
		m_MapFolder = MapTest::WriteMapFolder(m_Folder, spec);
		for (const char* shared : {"interface", "gfx"})
			std::filesystem::create_directory_symlink(std::filesystem::path(ZORV_DATA) / shared,
			                                          m_Folder.GetPath() / shared);
		m_pCurrent = std::make_unique<CCurrentFolder>(m_Folder.GetPath().string());
		// The provinces are the map's: no game's provinces stand in the game state.
		DestroyCurrentGameState();
		m_pMap = MapTest::LoadMap(m_MapFolder);
		m_Graphics.Make();
	}
	~CFixtureMap()
	{
		m_pGraphicalMap.reset();
		m_pLog.reset();
		m_Graphics.Release();
		DestroyCurrentGameState();
		m_pMap.reset();
	}
	CFixtureMap(const CFixtureMap&) = delete;
	CFixtureMap& operator=(const CFixtureMap&) = delete;

	// A new graphical map (the first writes the caches, the next read them); its log kept.
	CGraphicalMap& Build()
	{
		m_pGraphicalMap.reset();
		m_pLog.reset();
		m_pLog = std::make_unique<CCapturedLog>();
		m_pGraphicalMap = std::make_unique<CGraphicalMap>(m_Graphics.Get());
		return *m_pGraphicalMap;
	}
	// A second start: the map is read again (it judges its caches' age once, when it is
	// read), then the graphical map is built.
	CGraphicalMap& Restart()
	{
		m_pGraphicalMap.reset();
		m_pMap.reset();
		m_pMap = MapTest::LoadMap(m_MapFolder);
		return Build();
	}
	// The map's own provinces become the game state's, as a game's would.
	void InstallProvinces()
	{
		std::vector<CProvince*> provinces(static_cast<size_t>(m_pMap->GetProvinceCount()), nullptr);
		for (int id = 1; id < m_pMap->GetProvinceCount(); ++id)
			provinces[static_cast<size_t>(id)] = m_pMap->FindProvince(id);
		GetCurrentGameState()->SetProvinces(provinces);
	}
	CMap& Map() { return *m_pMap; }
	CProvinceManager& Manager() { return m_pGraphicalMap->GetProvinceManager(); }
	CCapturedLog& Log() { return *m_pLog; }
	CNullGraphics& Graphics() { return m_Graphics; }

private:
	CTempFolder m_Folder{"zorv-terrain-fixture"};
	std::string m_MapFolder;
	std::unique_ptr<CCurrentFolder> m_pCurrent;
	std::unique_ptr<CMap> m_pMap;
	CNullGraphics m_Graphics;
	std::unique_ptr<CCapturedLog> m_pLog;
	std::unique_ptr<CGraphicalMap> m_pGraphicalMap;
};

// One province's part of a quad's land mesh: the area its triangles cover (in square
// pixels) and whether every vertex they use carries its id.
struct SProvinceMesh
{
	double area = 0.0;
	int triangles = 0;
	bool idsRight = true;
};

// The land mesh of a quad by province id: built vertices (x, y as floats, then the id's
// low and high part) and cached ones (x, y as 16-bit integers, then the same) alike.
inline std::map<int, SProvinceMesh> ProvinceMeshes(const SMapQuad& quad)
{
	std::map<int, SProvinceMesh> meshes;
	const CBuffer* vertices = quad.landVertices.GetVertexBuffer();
	const CBuffer* indices = quad.landIndices.GetIndexBuffer();
	if (!vertices || !indices)
		return meshes;
	const int size = quad.landVertices.GetVertexSize();
	auto vertex = [&](uint16_t index, double& x, double& y, int& id) {
		const uint8_t* at = vertices->GetData() + static_cast<size_t>(index) * static_cast<size_t>(size);
		uint16_t low = 0, high = 0;
		if (size == 8)
		{
			int16_t shortX = 0, shortY = 0;
			std::memcpy(&shortX, at, 2);
			std::memcpy(&shortY, at + 2, 2);
			x = shortX;
			y = shortY;
		}
		else
		{
			float floatX = 0.0f, floatY = 0.0f;
			std::memcpy(&floatX, at, 4);
			std::memcpy(&floatY, at + 4, 4);
			x = floatX;
			y = floatY;
		}
		std::memcpy(&low, at + size - 4, 2);
		std::memcpy(&high, at + size - 2, 2);
		id = low + 256 * high;
	};
	const auto* list = reinterpret_cast<const uint16_t*>(indices->GetData());
	for (size_t entry = 0; entry + 1 < quad.provinceIndexStarts.size() && entry < quad.provinces.size(); ++entry)
	{
		const int id = quad.provinces[entry]->GetTemplate()->GetId();
		SProvinceMesh& mesh = meshes[id];
		for (int at = quad.provinceIndexStarts[entry]; at + 2 < quad.provinceIndexStarts[entry + 1]; at += 3)
		{
			double x[3], y[3];
			for (int corner = 0; corner < 3; ++corner)
			{
				int vertexId = 0;
				vertex(list[at + corner], x[corner], y[corner], vertexId);
				mesh.idsRight = mesh.idsRight && vertexId == id;
			}
			mesh.area += std::fabs((x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0])) / 2.0;
			++mesh.triangles;
		}
	}
	return meshes;
}
} // namespace TerrainTest
