// The map's terrain: trees and terrain types from their definition files, the terrain
// palette, each province's terrain choice and coastal flags, and the climate values
// that give each province its base temperature.

#include "map/map.h"

#include "files/discfile.h"
#include "files/lexer.h"
#include "files/reader.h"
#include "graphics/bitmap.h"
#include "log/logstream.h"
#include "map/province.h"
#include "map/terrain.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace
{
// The reader owns the lexer and the lexer owns the file, so dropping the returned reader releases
// all three.
std::unique_ptr<CReader> OpenMapTokenFile(const CString& path)
{
	return std::make_unique<CReader>(std::make_unique<CTextLexer>(std::make_unique<CBufferedDiscFile>(path, false)),
	                                 "UNNAMED_SESSION");
}
}  // namespace

// The map owns its trees, terrains and graphicals through raw pointers, while the two index tables
// only refer to them. The tables are reset here as well, or lookups by bitmap index would return
// deleted graphicals. Pointers handed out earlier by the finders are dead after this call.
void CMap::DestroyTerrainContent()
{
	for (CTree* tree : m_Trees)
		delete tree;
	m_Trees.clear();
	for (CTerrain* terrain : m_Terrains)
		delete terrain;
	m_Terrains.clear();
	for (CTerrainGraphical* graphical : m_TerrainGraphicals)
		delete graphical;
	m_TerrainGraphicals.clear();
	m_TerrainGraphicalByIndex.fill(nullptr);
	m_TreeIndexByTerrainIndex.fill(-1);
}

// Must run before ReadTerrainDefinitions, which looks tree names up in m_Trees. A tree's position
// in the file becomes its index.
void CMap::ReadTrees()
{
	std::unique_ptr<CReader> reader = OpenMapTokenFile(m_TreeDefinitionFile);
	while (reader->ReadNext())
	{
		CTree* tree = new CTree(reader->GetKey().GetString());
		reader->ReadObject(*tree);
		MakeLogStream(__FILE__, __LINE__, LOG_SETUP) << "Tree #" << m_Trees.size() << " name = " << tree->GetName()
		                                             << " with texture " << tree->GetTexture() << " added.";
		m_Trees.push_back(tree);
	}
}

// Takes three kinds of entry: a plain "terrain" number, the "categories" block with the terrain
// types, and any other block as a graphical terrain. Graphicals find their type by name among the
// types read so far, so "categories" has to stand before the blocks that name its types.
void CMap::ReadTerrainDefinitions()
{
	std::unique_ptr<CReader> reader = OpenMapTokenFile(m_TerrainDefinitionFile);
	while (reader->ReadNext())
	{
		const CString key = reader->GetKey().GetString();
		if (key == "terrain" && !reader->GetValue().Is(TOKEN_OPEN_BRACE))
		{
			reader->ReadInt(m_TerrainValue);
			continue;
		}
		if (!reader->GetValue().Is(TOKEN_OPEN_BRACE))
		{
			reader->SkipBlock();
			continue;
		}
		if (key == "categories")
		{
			if (!reader->EnterBlock())
				continue;
			// Counts from 0 in file order, so with m_Terrains empty beforehand each terrain's
			// index equals its position in the list. ChooseTerrains uses the index that way.
			int index = 0;
			for (;;)
			{
				// Peeking leaves the closing brace unread; the ReadToken after the loop consumes
				// it, so that the outer loop goes on with the entry after the block.
				const CToken& next = reader->PeekToken();
				if (next.Is(TOKEN_CLOSE_BRACE) || next.Is(TOKEN_END_OF_FILE))
					break;
				if (!reader->ReadNext())
					break;
				CTerrain* terrain = new CTerrain(index++, reader->GetKey().GetString());
				reader->ReadObject(*terrain);
				m_Terrains.push_back(terrain);
			}
			reader->GetLexer().ReadToken();
			continue;
		}
		CTerrainGraphical* graphical = new CTerrainGraphical(static_cast<int>(m_TerrainGraphicals.size()), key);
		// The graphical's own line, where a modder looks for its colours.
		const CString location = reader->GetLocation();
		reader->ReadObject(*graphical);
		if (!graphical->GetType())
			graphical->SetType(FindTerrain(graphical->GetTypeName()));
		m_TerrainGraphicals.push_back(graphical);
		const std::vector<int>& colours = graphical->GetColors();
		if (colours.empty())
			MakeLogStream(__FILE__, __LINE__, LOG_ERROR) << "Terrain <" << key << "> has no colors assigned to it." << location;
		for (int index : colours)
		{
			// An index outside the tables is logged and skipped; the terrain's other colours still
			// count.
			if (index < 0 || index >= TERRAIN_INDEX_COUNT)
			{
				MakeLogStream(__FILE__, __LINE__, LOG_ERROR)
					<< "Terrain <" << key << "> uses index (" << index << "), which lies outside 0 .. 255." << location;
				continue;
			}
			// The later claim wins: the error is logged, then both tables are overwritten. A
			// colour listed twice by the same terrain is reported too.
			if (m_TerrainGraphicalByIndex[static_cast<size_t>(index)])
				MakeLogStream(__FILE__, __LINE__, LOG_ERROR)
					<< "Terrain <" << key << "> attempts to use index (" << index << "), which is already used."
					<< location;
			m_TerrainGraphicalByIndex[static_cast<size_t>(index)] = graphical;
			m_TreeIndexByTerrainIndex[static_cast<size_t>(index)] = GetTreeIndex(graphical->GetTree());
		}
		MakeLogStream(__FILE__, __LINE__, LOG_SETUP) << "Terrain #" << graphical->GetIndex() << " name = " << key
		                                             << " with " << colours.size() << " colors assigned.";
	}
}

CTerrain* CMap::FindTerrain(const CString& name) const
{
	for (CTerrain* terrain : m_Terrains)
		if (terrain->GetKey() == name)
			return terrain;
	return nullptr;
}

// Searches the index table, not the list of graphicals, so a terrain that holds no bitmap index is
// not found.
CTerrainGraphical* CMap::FindTerrainGraphical(const CString& name) const
{
	for (CTerrainGraphical* graphical : m_TerrainGraphicalByIndex)
		if (graphical && graphical->GetKey() == name)
			return graphical;
	return nullptr;
}

// Each graphical once, ordered by its lowest bitmap index rather than by file order: one with
// colours 3 and 7 stands where index 3 puts it.
std::vector<CTerrainGraphical*> CMap::GetTerrainGraphicals() const
{
	std::vector<CTerrainGraphical*> result;
	for (CTerrainGraphical* graphical : m_TerrainGraphicalByIndex)
		if (graphical && std::find(result.begin(), result.end(), graphical) == result.end())
			result.push_back(graphical);
	return result;
}

CTerrainGraphical* CMap::GetTerrainGraphicalByIndex(int index) const
{
	if (index < 0 || index >= TERRAIN_INDEX_COUNT)
		return nullptr;
	return m_TerrainGraphicalByIndex[static_cast<size_t>(index)];
}

int CMap::GetTreeIndexByTerrainIndex(int index) const
{
	if (index < 0 || index >= TERRAIN_INDEX_COUNT)
		return -1;
	return m_TreeIndexByTerrainIndex[static_cast<size_t>(index)];
}

int CMap::GetTreeIndex(const CString& name) const
{
	for (size_t i = 0; i < m_Trees.size(); ++i)
		if (m_Trees[i]->GetName() == name)
			return static_cast<int>(i);
	return -1;
}

// An index without a graphical, or a graphical without a type, counts as not water.
bool CMap::IsWaterAt(int x, int y) const
{
	const CTerrainGraphical* graphical = GetTerrainGraphicalByIndex(GetTerrainIndexAt(x, y));
	const CTerrain* terrain = graphical ? graphical->GetType() : nullptr;
	return terrain && terrain->IsWater();
}

// Needs the definitions, the province ids and the adjacencies in place. Each province starts from
// the terrain under its unit position; for land provinces a pixel vote may replace it, and then
// the land and missing-terrain rules apply.
void CMap::ChooseTerrains()
{
	CTerrain* firstLand = nullptr;
	for (CTerrain* terrain : m_Terrains)
		if (!terrain->IsWater())
		{
			firstLand = terrain;
			break;
		}
	CTerrain* fallback = firstLand ? firstLand : (m_Terrains.empty() ? nullptr : m_Terrains.front());
	auto terrainAt = [this](int x, int y) -> CTerrain* {
		const CTerrainGraphical* graphical = GetTerrainGraphicalByIndex(GetTerrainIndexAt(x, y));
		return graphical ? graphical->GetType() : nullptr;
	};

	// The count slot of each terrain bitmap index: its terrain type's index, or -1 for an
	// index without a type or with one outside the list.
	std::array<int, TERRAIN_INDEX_COUNT> countSlot;
	for (int index = 0; index < TERRAIN_INDEX_COUNT; ++index)
	{
		const CTerrainGraphical* graphical = GetTerrainGraphicalByIndex(index);
		const CTerrain* terrain = graphical ? graphical->GetType() : nullptr;
		// The range check keeps the votes below inside counts, which has one entry for each
		// terrain.
		countSlot[static_cast<size_t>(index)] =
			terrain && terrain->GetIndex() >= 0 && terrain->GetIndex() < static_cast<int>(m_Terrains.size())
				? terrain->GetIndex()
				: -1;
	}
	const CBitmap* terrainBitmap =
		m_pTerrainBitmap && m_pTerrainBitmap->GetBitDepth() == 8 ? m_pTerrainBitmap.get() : nullptr;
	const int terrainWidth = terrainBitmap ? terrainBitmap->GetWidth() : 0;

	std::vector<int> counts(m_Terrains.size());
	for (int id = 0; id < m_MaxProvinces; ++id)
	{
		CProvinceTemplate& provinceTemplate = *m_Templates[static_cast<size_t>(id)];
		const SPixel unit = provinceTemplate.GetUnitPosition();
		CTerrain* candidate = terrainAt(unit.x, unit.y);
		// The reader keeps text positions on the map; one set otherwise that is not a
		// number or lies far off counts from the centre, so that the window below stays
		// in int range.
		std::pair<int, int> text{provinceTemplate.GetCenter().x, provinceTemplate.GetCenter().y};
		const CMapPoint& textPosition = provinceTemplate.GetTextPosition();
		constexpr float FAR_OFF = 1.0e7f;
		// A comparison with NaN is false, so a text position that is not a number keeps the centre
		// set above.
		if (std::fabs(textPosition.GetX()) < FAR_OFF && std::fabs(textPosition.GetY()) < FAR_OFF)
			textPosition.GetIntCoordinates(text);
		if (id == 1737)
			candidate = terrainAt(text.first, text.second);
		else if (provinceTemplate.IsLand() && id > 0)
		{
			// The province's own pixels in the 20 x 20 window round its text position
			// vote for their terrain; a pixel off the terrain bitmap reads index 0.
			std::fill(counts.begin(), counts.end(), 0);
			bool counted = false;
			// Ten pixels before the position and nine after it make 20, cut at the map's edge: a
			// text x of 4 gives columns 0 to 13.
			const int left = std::max(text.first - 10, 0);
			const int right = std::min(text.first + 9, m_Width - 1);
			for (int y = std::max(text.second - 10, 0); y <= std::min(text.second + 9, m_Height - 1); ++y)
			{
				const uint16_t* ids = m_ProvinceIds.data() + static_cast<size_t>(y) * static_cast<size_t>(m_Width);
				const uint8_t* terrainRow = terrainBitmap && terrainBitmap->IsInside(0, y)
				                                ? terrainBitmap->GetPixelAddress(0, MemoryRow(*terrainBitmap, y))
				                                : nullptr;
				for (int x = left; x <= right; ++x)
				{
					if (ids[x] != id)
						continue;
					const int slot = countSlot[terrainRow && x < terrainWidth ? terrainRow[x] : 0];
					if (slot < 0)
						continue;
					++counts[static_cast<size_t>(slot)];
					counted = true;
				}
			}
			// Without a single vote the terrain of the unit position stays.
			if (counted)
			{
				size_t best = 0;
				// Only a strictly greater count replaces the best, so a tie goes to the lower
				// index: counts 12, 30, 30 choose terrain 1.
				for (size_t i = 1; i < counts.size(); ++i)
					if (counts[i] > counts[best])
						best = i;
				candidate = m_Terrains[best];
			}
		}
		// One neighbour of the other kind is enough, and the rule marks land and sea provinces
		// alike.
		for (const SAdjacency& adjacency : provinceTemplate.GetAdjacencies())
		{
			const CProvinceTemplate* neighbour = FindTemplate(adjacency.province);
			if (neighbour && neighbour->IsLand() != provinceTemplate.IsLand())
				provinceTemplate.MarkCoastal();
		}
		// Comes after the vote, so that neither a water majority nor a unit position on water
		// leaves a land province with a water terrain while a land one exists.
		if (provinceTemplate.IsLand() && candidate && candidate->IsWater() && firstLand)
			candidate = firstLand;
		if (!candidate && id > 0)
		{
			// Every province needs a terrain for its temperature and movement costs.
			MakeLogStream(__FILE__, __LINE__, LOG_ERROR)
				<< "Province #" << id << " has no terrain at its unit position; "
				<< (fallback ? fallback->GetKey() : CString("none")) << " is used.";
			// Land takes the first land terrain; sea, or land when there is none, takes the first
			// water terrain, then the general fallback. The result is null only when no terrains
			// are defined.
			candidate = provinceTemplate.IsLand() ? firstLand : nullptr;
			if (!candidate)
			{
				for (CTerrain* terrain : m_Terrains)
					if (terrain->IsWater())
					{
						candidate = terrain;
						break;
					}
			}
			if (!candidate)
				candidate = fallback;
		}
		provinceTemplate.SetTerrain(candidate);
		provinceTemplate.SetProvince(m_Provinces[static_cast<size_t>(id)].get());
	}
}

// Runs after ChooseTerrains, since the base temperature starts from each province's terrain.
void CMap::InitClimate()
{
	m_ClimateValues.assign(static_cast<size_t>(m_MaxProvinces), 0);
	std::error_code error;
	// With an error code, exists() reports failure as false instead of throwing, and the values
	// are then worked out from the bitmap.
	const bool cacheExists = std::filesystem::exists(m_ClimateCachePath.GetStdString(), error);
	if (m_CachesOutOfDate || !cacheExists || !ReadClimateCache())
	{
		// Starts again from zeros, whatever a failed cache read left in the values.
		m_ClimateValues.assign(static_cast<size_t>(m_MaxProvinces), 0);
		LoadClimateBitmap();
		for (int id = 0; id < m_MaxProvinces; ++id)
			m_ClimateValues[static_cast<size_t>(id)] =
				GetClimatePixel(m_Templates[static_cast<size_t>(id)]->GetUnitPosition());
		WriteClimateCache();
	}
	for (int id = 0; id < m_MaxProvinces; ++id)
	{
		CProvinceTemplate& provinceTemplate = *m_Templates[static_cast<size_t>(id)];
		const CTerrain* terrain = provinceTemplate.GetTerrain();
		const int base = terrain ? terrain->GetTemperature().GetRaw() : 0;
		// A climate value of 100 is neutral and each step moves the raw temperature by 150: 120
		// adds 3000, 80 takes off 3000. A province without a terrain starts from 0.
		provinceTemplate.SetBaseTemperature(base + (m_ClimateValues[static_cast<size_t>(id)] - 100) * 150);
	}
}
