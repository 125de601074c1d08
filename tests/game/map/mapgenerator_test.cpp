// Runs the map generator (scripts/make-map.py) and checks that what it writes is a map
// folder the game can read: bitmaps our codec loads, colours that all have a
// definition, token files without parse errors, ids in range, unit positions inside
// their provinces, and the features the sample map promises. Also checks that the
// committed data/map is exactly what the generator makes from its description.

#include "graphics/bitmap.h"
#include "map/terrain.h"

#include "core/list.h"
#include "files/discfile.h"
#include "files/lexer.h"
#include "files/reader.h"

#include "../../common/tempfolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <cstdlib>
#include <sys/wait.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
const std::string DATA_FOLDER = ZORV_DATA;
const std::string GENERATOR = DATA_FOLDER + "/../scripts/make-map.py";

int RunGenerator(const std::string& arguments)
{
	const std::string command = "python3 \"" + GENERATOR + "\" " + arguments + " >/dev/null 2>&1";
	return std::system(command.c_str());
}

std::string ReadAll(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	std::ostringstream text;
	text << in.rdbuf();
	return text.str();
}

std::vector<std::vector<std::string>> ReadCsv(const std::string& path)
{
	std::vector<std::vector<std::string>> rows;
	std::istringstream in(ReadAll(path));
	std::string line;
	while (std::getline(in, line))
	{
		std::vector<std::string> fields;
		std::string field;
		std::istringstream cells(line);
		while (std::getline(cells, field, ';'))
			fields.push_back(field);
		rows.push_back(fields);
	}
	return rows;
}

std::unique_ptr<CBitmap> LoadBitmap(const std::string& path)
{
	CDiscFile file(CString(path.c_str()), CFile::MODE_BINARY, false);
	auto bitmap = std::make_unique<CBitmap>();
	EXPECT_TRUE(bitmap->Load(file)) << path;
	return bitmap;
}

std::unique_ptr<CReader> OpenTokens(const std::string& path)
{
	return std::make_unique<CReader>(std::make_unique<CTextLexer>(std::make_unique<CDiscFile>(CString(path.c_str()), false)),
	                                 CString(path.c_str()));
}

// Province ids of a block of integers ("tag = { 1 2 3 }"), per tag.
std::map<std::string, std::vector<int>> ReadIdBlocks(const std::string& path)
{
	std::map<std::string, std::vector<int>> blocks;
	std::unique_ptr<CReader> reader = OpenTokens(path);
	while (reader->ReadNext())
	{
		std::vector<int>& ids = blocks[reader->GetKey().GetString().GetStdString()];
		if (!reader->EnterBlock())
			continue;
		while (!reader->PeekToken().Is(TOKEN_CLOSE_BRACE) && !reader->PeekToken().Is(TOKEN_END_OF_FILE))
		{
			reader->GetLexer().ReadToken();
			ids.push_back(std::atoi(reader->GetLexer().GetToken().GetText()));
		}
		reader->GetLexer().ReadToken();
	}
	EXPECT_TRUE(reader->IsOk()) << reader->GetErrorText().GetStdString();
	return blocks;
}

// What the game reads from a generated folder, with the pixel grid of province ids.
struct SMapFolder
{
	int m_MaxProvinces = 0;
	int m_Width = 0;
	int m_Height = 0;
	std::vector<int> m_Ids; // per pixel
	std::set<int> m_Water;
	std::set<std::pair<int, int>> m_Touching;

	int IdAt(int x, int y) const
	{
		if (y < 0 || y >= m_Height)
			return 0;
		x = ((x % m_Width) + m_Width) % m_Width;
		return m_Ids[size_t(y) * size_t(m_Width) + size_t(x)];
	}
	// Positions count y from the bottom row, as the game reads them.
	int IdAtPosition(int x, int y) const { return IdAt(x, m_Height - 1 - y); }
	bool Touch(int a, int b) const { return m_Touching.count({std::min(a, b), std::max(a, b)}) > 0; }
};

class CTerrainTable : public CTerrainLookup
{
public:
	CTerrain* FindTerrain(const CString& name) const override
	{
		for (const auto& terrain : m_Terrains)
			if (terrain->GetKey() == name)
				return terrain.get();
		return nullptr;
	}
	std::vector<std::unique_ptr<CTerrain>> m_Terrains;
	std::vector<std::unique_ptr<CTerrainGraphical>> m_Graphicals;
};

// Reads and checks every file of a generated folder into map.
void CheckMapFolder(const std::string& folder, SMapFolder& map)
{
	// default.map: the keys the map reads, nothing else, no parse error.
	const std::set<std::string> fileKeys = {"provinces",  "definitions", "terrain", "terrain_definition",
	                                        "tree_definition", "positions", "rivers", "continent",
	                                        "adjacencies", "climate",   "region"};
	const std::set<std::string> otherKeys = {"max_provinces",  "sea_starts", "high_pressure_zones",
	                                         "low_pressure_zones", "border_heights", "terrain_sheet_heights",
	                                         "tree",          "border_cutoff"};
	std::map<std::string, std::string> files;
	{
		std::unique_ptr<CReader> reader = OpenTokens(folder + "/default.map");
		while (reader->ReadNext())
		{
			const std::string key = reader->GetKey().GetString().GetStdString();
			if (fileKeys.count(key))
			{
				CString name;
				reader->ReadString(name);
				files[key] = folder + "/" + name.GetStdString();
			}
			else if (key == "max_provinces")
				reader->ReadInt(map.m_MaxProvinces);
			else if (key == "sea_starts")
			{
				CList<int> ids;
				reader->ReadIntList(ids);
				for (int id : ids)
					map.m_Water.insert(id);
			}
			else
			{
				EXPECT_TRUE(otherKeys.count(key)) << key;
				reader->SkipBlock();
			}
		}
		EXPECT_TRUE(reader->IsOk()) << reader->GetErrorText().GetStdString();
	}
	EXPECT_EQ(files.size(), fileKeys.size());
	for (const auto& [key, path] : files)
		EXPECT_TRUE(std::filesystem::exists(path)) << key << ": " << path;
	EXPECT_TRUE(std::filesystem::is_directory(folder + "/cache"));
	EXPECT_GT(map.m_MaxProvinces, 1);
	EXPECT_LT(map.m_MaxProvinces, 65536);

	// definition.csv: a header line, then one line per id from 1, colours in range.
	const auto definitions = ReadCsv(files["definitions"]);
	EXPECT_EQ(int(definitions.size()), map.m_MaxProvinces);
	std::map<uint32_t, int> idOfColour;
	for (size_t row = 1; row < definitions.size(); ++row)
	{
		ASSERT_GE(definitions[row].size(), 4u);
		EXPECT_EQ(std::atoi(definitions[row][0].c_str()), int(row));
		uint32_t colour = 0;
		for (int i = 1; i <= 3; ++i)
		{
			const int component = std::atoi(definitions[row][size_t(i)].c_str());
			EXPECT_TRUE(component >= 0 && component <= 255);
			colour = colour << 8 | uint32_t(component);
		}
		EXPECT_TRUE(idOfColour.emplace(colour, int(row)).second) << "colour used twice, id " << row;
	}

	// provinces.bmp: every pixel has a defined colour.
	std::unique_ptr<CBitmap> provinces = LoadBitmap(files["provinces"]);
	EXPECT_EQ(provinces->GetBitDepth(), 24);
	map.m_Width = provinces->GetWidth();
	map.m_Height = provinces->GetHeight();
	map.m_Ids.resize(size_t(map.m_Width) * size_t(map.m_Height));
	std::set<int> seen;
	for (int y = 0; y < map.m_Height; ++y)
		for (int x = 0; x < map.m_Width; ++x)
		{
			auto found = idOfColour.find(provinces->GetPixel(x, y));
			ASSERT_NE(found, idOfColour.end()) << "pixel " << x << "," << y;
			map.m_Ids[size_t(y) * size_t(map.m_Width) + size_t(x)] = found->second;
			seen.insert(found->second);
		}
	EXPECT_EQ(int(seen.size()), map.m_MaxProvinces - 1); // every province has pixels
	for (int y = 0; y < map.m_Height; ++y)
		for (int x = 0; x < map.m_Width; ++x)
		{
			const int a = map.IdAt(x, y);
			for (int b : {map.IdAt(x + 1, y), map.IdAt(x, y + 1)})
				if (b && a != b)
					map.m_Touching.insert({std::min(a, b), std::max(a, b)});
		}

	// The 8-bit bitmaps have the province bitmap's size.
	for (const char* key : {"terrain", "rivers", "climate"})
	{
		std::unique_ptr<CBitmap> bitmap = LoadBitmap(files[key]);
		EXPECT_EQ(bitmap->GetBitDepth(), 8) << key;
		EXPECT_EQ(bitmap->GetWidth(), map.m_Width) << key;
		EXPECT_EQ(bitmap->GetHeight(), map.m_Height) << key;
	}

	// terrain.txt through the terrain classes: every palette index used by
	// terrain.bmp is claimed by a graphical with a terrain type; water terrain lies
	// under water provinces only.
	CTerrainTable terrains;
	{
		std::unique_ptr<CReader> reader = OpenTokens(files["terrain_definition"]);
		while (reader->ReadNext())
		{
			const CString key = reader->GetKey().GetString();
			if (key == "terrain")
			{
				int value = 0;
				EXPECT_TRUE(reader->ReadInt(value));
			}
			else if (key == "categories")
			{
				ASSERT_TRUE(reader->EnterBlock());
				while (!reader->PeekToken().Is(TOKEN_CLOSE_BRACE) && reader->ReadNext())
				{
					terrains.m_Terrains.push_back(std::make_unique<CTerrain>(
						int(terrains.m_Terrains.size()), reader->GetKey().GetString()));
					reader->ReadObject(*terrains.m_Terrains.back());
				}
				reader->GetLexer().ReadToken();
			}
			else
			{
				terrains.m_Graphicals.push_back(
					std::make_unique<CTerrainGraphical>(int(terrains.m_Graphicals.size()), key, &terrains));
				reader->ReadObject(*terrains.m_Graphicals.back());
			}
		}
		EXPECT_TRUE(reader->IsOk()) << reader->GetErrorText().GetStdString();
	}
	std::vector<const CTerrainGraphical*> byIndex(256, nullptr);
	for (const auto& graphical : terrains.m_Graphicals)
	{
		EXPECT_NE(graphical->GetType(), nullptr) << graphical->GetKey().GetStdString();
		for (int index : graphical->GetColors())
		{
			ASSERT_TRUE(index >= 0 && index < 256);
			EXPECT_EQ(byIndex[size_t(index)], nullptr) << "index claimed twice: " << index;
			byIndex[size_t(index)] = graphical.get();
		}
	}
	std::unique_ptr<CBitmap> terrainBitmap = LoadBitmap(files["terrain"]);
	for (int y = 0; y < map.m_Height; ++y)
		for (int x = 0; x < map.m_Width; ++x)
		{
			const CTerrainGraphical* graphical = byIndex[terrainBitmap->GetPixel(x, y)];
			ASSERT_NE(graphical, nullptr) << x << "," << y;
			ASSERT_NE(graphical->GetType(), nullptr);
			EXPECT_EQ(graphical->GetType()->IsWater(), map.m_Water.count(map.IdAt(x, y)) > 0) << x << "," << y;
		}

	// tree.txt
	{
		std::unique_ptr<CReader> reader = OpenTokens(files["tree_definition"]);
		int trees = 0;
		while (reader->ReadNext())
		{
			CTree tree(reader->GetKey().GetString());
			reader->ReadObject(tree);
			EXPECT_FALSE(tree.GetTexture().IsEmpty());
			++trees;
		}
		EXPECT_GT(trees, 0);
		EXPECT_TRUE(reader->IsOk());
	}

	// Continents and regions name ids in range; every land province has exactly one
	// continent, and the lakes lie in "lake".
	std::map<int, int> continentCount;
	for (const auto& [tag, ids] : ReadIdBlocks(files["continent"]))
		for (int id : ids)
		{
			EXPECT_TRUE(id > 0 && id < map.m_MaxProvinces) << tag << " " << id;
			++continentCount[id];
			EXPECT_EQ(tag == "lake", map.m_Water.count(id) > 0) << tag << " " << id;
		}
	for (int id = 1; id < map.m_MaxProvinces; ++id)
	{
		if (!map.m_Water.count(id))
		{
			EXPECT_EQ(continentCount[id], 1) << "land province " << id;
		}
	}
	const auto regions = ReadIdBlocks(files["region"]);
	for (const char* name : {"mediterranean_region", "black_sea_region", "baltic_sea_region"})
		EXPECT_TRUE(regions.count(name)) << name;
	for (const auto& [tag, ids] : regions)
		for (int id : ids)
			EXPECT_TRUE(id > 0 && id < map.m_MaxProvinces) << tag << " " << id;

	// adjacencies.csv: ids in range, a known type, ended by a negative from.
	const auto adjacencies = ReadCsv(files["adjacencies"]);
	ASSERT_GE(adjacencies.size(), 2u);
	EXPECT_LT(std::atoi(adjacencies.back()[0].c_str()), 0);
	for (size_t row = 1; row + 1 < adjacencies.size(); ++row)
	{
		const auto& fields = adjacencies[row];
		ASSERT_GE(fields.size(), 4u);
		for (int column : {0, 1, 3})
		{
			const int id = std::atoi(fields[size_t(column)].c_str());
			EXPECT_TRUE(id >= 0 && id < map.m_MaxProvinces) << "row " << row;
		}
		EXPECT_TRUE(fields[2] == "sea" || fields[2] == "river" || fields[2] == "impassable") << fields[2];
	}

	// positions.txt: the unit position of every province lies inside it; a naval
	// base position lies on water or on the province's own land.
	{
		std::unique_ptr<CReader> reader = OpenTokens(files["positions"]);
		int blocks = 0;
		while (reader->ReadNext())
		{
			const int id = std::atoi(reader->GetKey().GetText());
			EXPECT_TRUE(id > 0 && id < map.m_MaxProvinces);
			++blocks;
			if (!reader->EnterBlock())
				continue;
			while (!reader->PeekToken().Is(TOKEN_CLOSE_BRACE) && reader->ReadNext())
			{
				const std::string key = reader->GetKey().GetString().GetStdString();
				if (key == "unit")
				{
					int x = -1, y = -1;
					EXPECT_TRUE(reader->ReadIntPoint(x, y));
					EXPECT_EQ(map.IdAtPosition(x, y), id) << "unit position of " << id;
				}
				else if (key == "text_position" && map.m_Water.count(id))
				{
					float x = -1, y = -1;
					EXPECT_TRUE(reader->ReadFloatPoint(x, y));
					EXPECT_EQ(map.IdAtPosition(int(x), int(y)), id) << "sea position of " << id;
				}
				else if (key == "building_position")
				{
					ASSERT_TRUE(reader->EnterBlock());
					while (!reader->PeekToken().Is(TOKEN_CLOSE_BRACE) && reader->ReadNext())
					{
						float x = -1, y = -1;
						EXPECT_TRUE(reader->ReadFloatPoint(x, y));
						const int at = map.IdAtPosition(int(x), int(y));
						if (reader->GetKey().GetString() == "naval_base")
						{
							EXPECT_TRUE(at == id || map.m_Water.count(at)) << "naval base of " << id;
						}
					}
					reader->GetLexer().ReadToken();
				}
				else
					reader->SkipBlock();
			}
			reader->GetLexer().ReadToken();
		}
		EXPECT_EQ(blocks, map.m_MaxProvinces - 1);
		EXPECT_TRUE(reader->IsOk()) << reader->GetErrorText().GetStdString();
	}
}

// The generator runs once per suite: starting Python is the slow part.
class MapGeneratorTest : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		s_pFolder = new CTempFolder("mapgen");
		s_SampleResult = RunGenerator("--out \"" + *s_pFolder / "sample" + "\" --history \"" +
		                              *s_pFolder / "sample-history" + "\"");
		s_RandomResult = RunGenerator("--provinces 300 --seed 5 --out \"" + *s_pFolder / "random" + "\"");
		s_GameResult = RunGenerator("--provinces 300 --countries 12 --seed 3 --game \"" + *s_pFolder / "game" + "\"");
		s_SmallGameResult = RunGenerator("--provinces 120 --countries 3 --seed 2 --game \"" + *s_pFolder / "small" + "\"");
	}
	static void TearDownTestSuite()
	{
		delete s_pFolder;
		s_pFolder = nullptr;
	}
	void SetUp() override
	{
		// The shell answers 127 when it finds no python3.
		if (s_SampleResult != 0 && WEXITSTATUS(s_SampleResult) == 127)
			GTEST_SKIP() << "python3 is not installed";
	}

	static CTempFolder* s_pFolder;
	static int s_SampleResult;
	static int s_RandomResult;
	static int s_GameResult;
	static int s_SmallGameResult;
};

CTempFolder* MapGeneratorTest::s_pFolder = nullptr;
int MapGeneratorTest::s_SampleResult = -1;
int MapGeneratorTest::s_RandomResult = -1;
int MapGeneratorTest::s_GameResult = -1;
int MapGeneratorTest::s_SmallGameResult = -1;
}  // namespace

TEST_F(MapGeneratorTest, SampleMapIsReadableAndHasItsFeatures)
{
	ASSERT_EQ(s_SampleResult, 0);
	const std::string folder = *s_pFolder / "sample";
	SMapFolder map;
	CheckMapFolder(folder, map);
	if (HasFatalFailure())
		return;
	EXPECT_GE(map.m_MaxProvinces - 1, 40);
	EXPECT_LE(map.m_MaxProvinces - 1, 80);

	// Province ids by name, from the definitions.
	std::map<std::string, int> id;
	for (const auto& row : ReadCsv(folder + "/definition.csv"))
		if (row.size() > 4)
			id[row[4]] = std::atoi(row[0].c_str());

	// Across the horizontal wrap: the east coast and the ocean on the left edge.
	EXPECT_EQ(map.IdAt(map.m_Width - 1, 10), id["New York"]);
	EXPECT_EQ(map.IdAt(0, 10), id["North Atlantic"]);
	EXPECT_TRUE(map.Touch(id["New York"], id["North Atlantic"]));
	// Touching only at a corner: no shared edge, yet diagonal pixels meet.
	bool diagonal = false;
	for (int y = 0; y + 1 < map.m_Height; ++y)
		for (int x = 0; x + 1 < map.m_Width; ++x)
			diagonal = diagonal || (map.IdAt(x, y) == id["Arkhangelsk"] && map.IdAt(x + 1, y + 1) == id["Sverdlovsk"]);
	EXPECT_TRUE(diagonal);
	EXPECT_FALSE(map.Touch(id["Arkhangelsk"], id["Sverdlovsk"]));
	// An island and a lake.
	for (const auto& [a, b] : map.m_Touching)
	{
		if (a == id["Corsica"] || b == id["Corsica"])
		{
			EXPECT_TRUE(map.m_Water.count(a == id["Corsica"] ? b : a));
		}
		if (a == id["Lake Ladoga"] || b == id["Lake Ladoga"])
		{
			EXPECT_FALSE(map.m_Water.count(a == id["Lake Ladoga"] ? b : a));
		}
	}
	// The strait crossing joins two land provinces that do not touch, through a sea.
	bool strait = false;
	for (const auto& row : ReadCsv(folder + "/adjacencies.csv"))
		if (row.size() >= 4 && row[2] == "sea")
		{
			const int from = std::atoi(row[0].c_str()), to = std::atoi(row[1].c_str());
			const int through = std::atoi(row[3].c_str());
			strait = strait || (!map.Touch(from, to) && map.m_Water.count(through) && map.Touch(from, through) &&
			                    map.Touch(to, through));
		}
	EXPECT_TRUE(strait);
}

TEST_F(MapGeneratorTest, CommittedSampleMapMatchesTheGenerator)
{
	ASSERT_EQ(s_SampleResult, 0);
	const std::filesystem::path generated = s_pFolder->GetPath() / "sample";
	int compared = 0;
	for (const auto& entry : std::filesystem::recursive_directory_iterator(generated))
	{
		if (!entry.is_regular_file())
			continue;
		const std::string relative = std::filesystem::relative(entry.path(), generated).string();
		EXPECT_EQ(ReadAll(entry.path().string()), ReadAll(DATA_FOLDER + "/map/" + relative))
			<< "data/map/" << relative << " differs from the generator's output; regrow it with scripts/make-map.py";
		++compared;
	}
	EXPECT_EQ(compared, 13);
}

// One province history file: its undated statements in order (a block value as its
// tokens joined by blanks; dated blocks left out).
using SStatements = std::vector<std::pair<std::string, std::string>>;

std::string ReadBlockValue(std::istringstream& in)
{
	std::string value = "{";
	std::string token;
	int depth = 1;
	while (depth > 0 && in >> token)
	{
		depth += token == "{" ? 1 : token == "}" ? -1 : 0;
		value += " " + token;
	}
	return value;
}

SStatements ReadStatements(const std::string& path)
{
	SStatements statements;
	std::istringstream in(ReadAll(path));
	std::string key, equals, value;
	while (in >> key >> equals >> value)
	{
		EXPECT_EQ(equals, "=") << path;
		if (value == "{")
			value = ReadBlockValue(in);
		if (std::isdigit(static_cast<unsigned char>(key[0])))
			continue;
		statements.emplace_back(key, value);
	}
	return statements;
}

// The history the generator writes: one province file per land province with an
// owner, starting with owner, controller and the owner's core (controller and further
// cores may name other countries; buildings, manpower, industry, resources and revolt
// risk follow), and one country file per owner with a capital that it owns. Returns the
// statements per province id.
std::map<int, SStatements> CheckHistoryFolder(const std::filesystem::path& history, const std::string& mapFolder)
{
	std::set<int> land;
	for (const auto& row : ReadCsv(mapFolder + "/definition.csv"))
		if (row.size() > 4 && std::atoi(row[0].c_str()) > 0)
			land.insert(std::atoi(row[0].c_str()));
	const std::set<std::string> furtherKeys = {"add_core", "infrastructure", "naval_base", "air_base", "revolt_risk",
	                                          "leadership", "revolt", "manpower", "industry",
	                                          "energy", "metal", "rare_materials", "crude_oil"};
	std::map<int, SStatements> provinces;
	std::set<std::string> tags;
	for (const auto& entry : std::filesystem::recursive_directory_iterator(history / "provinces"))
	{
		const std::string name = entry.path().filename().string();
		const int id = std::atoi(name.c_str());
		// A folder of province files, and a file the game skips (no province has id 0).
		if (entry.is_directory() || (id == 0 && name.rfind("0 - ", 0) == 0))
			continue;
		EXPECT_TRUE(land.count(id)) << name;
		const SStatements statements = ReadStatements(entry.path().string());
		if (statements.size() < 3)
		{
			ADD_FAILURE() << name << " holds fewer than owner, controller and core";
			continue;
		}
		EXPECT_EQ(statements[0].first, "owner") << name;
		EXPECT_EQ(statements[0].second.size(), 3u) << name;
		EXPECT_EQ(statements[1].first, "controller") << name;
		EXPECT_EQ(statements[1].second.size(), 3u) << name;
		EXPECT_EQ(statements[2], std::make_pair(std::string("add_core"), statements[0].second)) << name;
		for (size_t index = 3; index < statements.size(); ++index)
			EXPECT_TRUE(furtherKeys.count(statements[index].first)) << name << ": " << statements[index].first;
		provinces[id] = statements;
		tags.insert(statements[0].second);
	}
	int countries = 0;
	for (const auto& entry : std::filesystem::directory_iterator(history / "countries"))
	{
		const std::string tag = entry.path().stem().string();
		EXPECT_TRUE(tags.count(tag)) << tag;
		const std::string text = ReadAll(entry.path().string());
		EXPECT_EQ(text.rfind("capital = ", 0), 0u) << tag;
		const auto capital = provinces.find(std::atoi(text.c_str() + 10));
		EXPECT_TRUE(capital != provinces.end() && capital->second[0].second == tag) << tag;
		++countries;
	}
	EXPECT_EQ(countries, static_cast<int>(tags.size()));
	return provinces;
}

// The owner of each province of a history.
std::map<int, std::string> Owners(const std::map<int, SStatements>& provinces)
{
	std::map<int, std::string> owners;
	for (const auto& [id, statements] : provinces)
		owners[id] = statements[0].second;
	return owners;
}

TEST_F(MapGeneratorTest, HistoryGivesEveryLandProvinceItsOwner)
{
	ASSERT_EQ(s_SampleResult, 0);
	const std::filesystem::path history = s_pFolder->GetPath() / "sample-history";
	const std::map<int, SStatements> provinces = CheckHistoryFolder(history, *s_pFolder / "sample");
	EXPECT_EQ(provinces.size(), 39u);
	EXPECT_EQ(Owners(provinces).at(3), "ENG");
	// What the sample history shows besides owners: a province held by its owner's enemy
	// (GER and SOV are at war), cores of a second country, buildings, revolt risk and
	// revolts, and the manpower, industry and resources the provinces start with.
	// Where the description names no infrastructure, the terrain gives it (forest 4, hills
	// 4, one less in every third province by id).
	const SStatements minsk = {{"owner", "SOV"},          {"controller", "GER"}, {"add_core", "SOV"},
	                           {"infrastructure", "3"}, {"revolt_risk", "4"},
	                           {"manpower", "1.5"},     {"industry", "1"},     {"energy", "2"},
	                           {"metal", "1"}};
	EXPECT_EQ(provinces.at(27), minsk);
	const SStatements alsace = {
	    {"owner", "FRA"}, {"controller", "FRA"}, {"add_core", "FRA"}, {"add_core", "GER"}, {"infrastructure", "4"},
	    {"manpower", "1.0"}, {"industry", "2"}, {"energy", "4"}, {"metal", "2"}, {"rare_materials", "1"}};
	EXPECT_EQ(provinces.at(11), alsace);
	const SStatements corsica = {{"owner", "FRA"},    {"controller", "FRA"},   {"add_core", "FRA"},
	                             {"add_core", "ITA"}, {"infrastructure", "3"}, {"revolt_risk", "2"},
	                             {"naval_base", "1"},  {"manpower", "0.5"},     {"metal", "1"},
	                             {"rare_materials", "1"}};
	EXPECT_EQ(provinces.at(12), corsica);
	// Two risings the game starts with: irredentists in Provence, claimed by Italy, and
	// reactionaries in Vorkuta; each names a type of the rebel types file.
	const SStatements provence = {{"owner", "FRA"},    {"controller", "FRA"},     {"add_core", "FRA"},
	                              {"add_core", "ITA"}, {"infrastructure", "5"}, {"revolt", "{ type = irredentists size = 2 }"},
	                              {"manpower", "1.0"}, {"industry", "1"}, {"energy", "2"}, {"metal", "1"}};
	EXPECT_EQ(provinces.at(10), provence);
	const SStatements vorkuta = {{"owner", "SOV"},
	                             {"controller", "SOV"},
	                             {"add_core", "SOV"},
	                             {"infrastructure", "2"},
	                             {"revolt", "{ type = reactionaries size = 2 }"},
	                             {"manpower", "0.5"},
	                             {"rare_materials", "1"}};
	EXPECT_EQ(provinces.at(31), vorkuta);
	const std::string rebelTypes = ReadAll(DATA_FOLDER + "/common/rebel_types.txt");
	for (const auto& [id, statements] : provinces)
		for (const auto& [key, value] : statements)
			if (key == "revolt")
			{
				const std::string type = value.substr(value.find("type = ") + 7, value.find(" size") - value.find("type = ") - 7);
				EXPECT_NE(rebelTypes.find("\n" + type + " = {"), std::string::npos) << id << ": " << value;
			}
	// The description's own infrastructure stands: Berlin 9, and no second line.
	const SStatements& berlin = provinces.at(14);
	EXPECT_EQ(std::count(berlin.begin(), berlin.end(), std::pair<std::string, std::string>{"infrastructure", "9"}), 1);
	// Every owned province has infrastructure above 1 (a tenth each), enough for an owner area.
	for (const auto& [id, statements] : provinces)
	{
		int infrastructure = 0;
		for (const auto& [key, value] : statements)
			if (key == "infrastructure")
				infrastructure = std::atoi(value.c_str());
		EXPECT_GE(infrastructure, 2) << id;
	}
	std::map<std::string, int> buildings;
	for (const auto& [id, statements] : provinces)
		for (const auto& [key, value] : statements)
			if (key == "naval_base" || key == "air_base" || key == "infrastructure")
				++buildings[key];
	EXPECT_GE(buildings["naval_base"], 3);
	EXPECT_GE(buildings["air_base"], 3);
	EXPECT_GE(buildings["infrastructure"], 3);
	// data/history is the generator's output.
	int compared = 0;
	for (const auto& entry : std::filesystem::recursive_directory_iterator(history))
	{
		if (!entry.is_regular_file())
			continue;
		const std::string relative = std::filesystem::relative(entry.path(), history).string();
		EXPECT_EQ(ReadAll(entry.path().string()), ReadAll(DATA_FOLDER + "/history/" + relative))
			<< "data/history/" << relative << " differs from the generator's output";
		++compared;
	}
	EXPECT_EQ(compared, 39 + 6 + 2 + 2);  // provinces, countries, wars, diplomacy

	ASSERT_EQ(s_RandomResult, 0);
	const std::map<int, std::string> randomOwners =
		Owners(CheckHistoryFolder(s_pFolder->GetPath() / "random" / "history", *s_pFolder / "random"));
	std::set<std::string> tags;
	for (const auto& [id, tag] : randomOwners)
		tags.insert(tag);
	EXPECT_GT(randomOwners.size(), 200u);
	EXPECT_EQ(tags, (std::set<std::string>{"ENG", "FRA", "GER", "ITA", "SOV", "USA"}));
}

TEST_F(MapGeneratorTest, RandomMapIsReadable)
{
	ASSERT_EQ(s_RandomResult, 0);
	SMapFolder map;
	CheckMapFolder(*s_pFolder / "random", map);
	EXPECT_GE(map.m_MaxProvinces - 1, 300);
}

// The top-level lines "KEY = VALUE" of a text file (not indented, no comment), in order;
// values with spaces are cut at the first space.
std::vector<std::pair<std::string, std::string>> ReadAssignments(const std::string& path)
{
	std::vector<std::pair<std::string, std::string>> lines;
	std::istringstream in(ReadAll(path));
	std::string line;
	while (std::getline(in, line))
	{
		if (line.empty() || line[0] == '\t' || line[0] == ' ' || line[0] == '#')
			continue;
		std::istringstream words(line);
		std::string key, equals, value;
		if (words >> key >> equals >> value && equals == "=")
			lines.emplace_back(key, value);
	}
	return lines;
}

TEST_F(MapGeneratorTest, GameFolderSpreadsTheLandOverGeneratedCountries)
{
	ASSERT_EQ(s_GameResult, 0);
	const std::filesystem::path game = s_pFolder->GetPath() / "game";
	for (const char* file : {"common/defines.lua", "common/static_modifiers.txt", "interface/messagetypes.txt",
	                         "localisation/core.csv", "localisation/map.csv", "map/default.map", "script"})
		EXPECT_TRUE(std::filesystem::exists(game / file)) << file;
	SMapFolder map;
	CheckMapFolder((game / "map").string(), map);
	if (HasFatalFailure())
		return;

	// The country list: the generated tags in order, each with its file, then the rebels.
	std::vector<std::string> tags;
	for (const auto& [tag, value] : ReadAssignments((game / "common" / "countries.txt").string()))
	{
		tags.push_back(tag);
		if (tag != "REB")
		{
			EXPECT_TRUE(std::filesystem::exists(game / "common" / value.substr(1, value.size() - 2))) << value;
		}
	}
	ASSERT_EQ(tags.size(), 13u);
	EXPECT_EQ(tags.front(), "TAA");
	EXPECT_EQ(tags.back(), "REB");
	const std::set<std::string> generated(tags.begin(), tags.end() - 1);
	EXPECT_EQ(generated.size(), 12u);

	// Every country owns land and its capital; colours and names for each.
	const std::map<int, SStatements> history = CheckHistoryFolder(game / "history", (game / "map").string());
	const std::map<int, std::string> owners = Owners(history);
	std::set<std::string> owning;
	for (const auto& [id, tag] : owners)
		owning.insert(tag);
	EXPECT_EQ(owning, generated);
	std::set<std::string> colours;
	for (const auto& [tag, value] : ReadAssignments((game / "common" / "country_colors.txt").string()))
		colours.insert(tag);
	EXPECT_EQ(colours.size(), 13u);
	const std::string names = ReadAll((game / "localisation" / "countries.csv").string());
	for (const std::string& tag : tags)
		EXPECT_NE(names.find("\n" + tag + ";"), std::string::npos) << tag;

	// Relations, written in both countries' files: wars and alliances both ways, an
	// overlord with its vassal.
	std::map<std::string, std::map<std::string, std::string>> relations; // tag -> other -> key
	std::map<std::string, std::set<std::string>> factions;                // key -> members
	for (const std::string& tag : generated)
	{
		std::string lower = tag;
		std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
		std::istringstream in(ReadAll((game / "common" / "countries" / (lower + ".txt")).string()));
		std::string line;
		while (std::getline(in, line))
		{
			std::istringstream words(line);
			std::string other, equals, brace, key;
			if (words >> other >> equals >> brace >> key && brace == "{" && generated.count(other))
				relations[tag][other] = key;
			if (other == "faction" && equals == "=")
				factions[brace].insert(tag);
		}
	}
	std::map<std::string, int> counts;
	for (const auto& [tag, others] : relations)
		for (const auto& [other, key] : others)
		{
			++counts[key];
			const std::string back = relations[other].count(tag) ? relations[other][tag] : "";
			if (key == "war" || key == "alliance")
			{
				EXPECT_EQ(back, key) << tag << " " << other;
			}
			if (key == "overlord")
			{
				EXPECT_EQ(back, "vassal") << tag << " " << other;
			}
		}
	EXPECT_GE(counts["war"], 2);
	EXPECT_GE(counts["alliance"], 2);
	EXPECT_EQ(counts["overlord"], 1);
	EXPECT_EQ(counts["military_access"], 1);

	// The history builds: infrastructure (at least 2) in every province, 8 with an air
	// base in every capital, naval bases on coasts.
	std::set<int> capitals;
	for (const std::string& tag : generated)
		for (const auto& [key, value] : ReadAssignments((game / "history" / "countries" / (tag + ".txt")).string()))
			if (key == "capital")
				capitals.insert(std::atoi(value.c_str()));
	EXPECT_EQ(capitals.size(), generated.size());
	std::map<std::string, int> built;
	// The economy from the start (undated): manpower in every province, industry in the
	// capitals and in a share of the rest, and in every country the energy, metal and
	// rare materials its industry burns.
	std::map<std::string, std::map<std::string, int>> yields; // owner -> key -> sum
	for (const auto& [id, statements] : history)
	{
		std::map<std::string, int> levels;
		for (const auto& [key, value] : statements)
			levels[key] = std::atoi(value.c_str());
		EXPECT_GE(levels["infrastructure"], 2) << id;
		if (capitals.count(id))
		{
			EXPECT_EQ(levels["infrastructure"], 8) << id;
			EXPECT_EQ(levels["air_base"], 2) << id;
			EXPECT_EQ(levels["industry"], 5) << id;
		}
		double manpower = 0;
		for (const auto& [key, value] : statements)
			if (key == "manpower")
				manpower = std::atof(value.c_str());
		EXPECT_GE(manpower, 0.5) << id;
		for (const char* key : {"industry", "energy", "metal", "rare_materials"})
			yields[owners.at(id)][key] += levels[key];
		for (const char* key : {"naval_base", "air_base"})
			built[key] += levels[key] > 0 ? 1 : 0;
	}
	EXPECT_GE(built["naval_base"], 1);
	EXPECT_GT(built["air_base"], static_cast<int>(capitals.size()));

	// Claims: a country's cores beyond its own land lie on at most three provinces of one
	// neighbour, none of them a capital, each next to the claimant's own land.
	std::map<int, std::set<int>> touching; // province -> neighbouring provinces
	for (const auto& [first, second] : map.m_Touching)
		touching[first].insert(second), touching[second].insert(first);
	std::map<std::string, std::map<std::string, int>> claims; // claimant -> owner -> provinces
	for (const auto& [id, statements] : history)
		for (const auto& [key, value] : statements)
			if (key == "add_core" && value != owners.at(id))
			{
				++claims[value][owners.at(id)];
				EXPECT_FALSE(capitals.count(id)) << id;
				bool borders = false;
				for (int near : touching[id])
					borders = borders || (owners.count(near) && owners.at(near) == value);
				EXPECT_TRUE(borders) << value << " claims " << id;
			}
	EXPECT_GE(claims.size(), generated.size() / 2);
	for (const auto& [claimant, owned] : claims)
	{
		EXPECT_EQ(owned.size(), 1u) << claimant;
		EXPECT_LE(owned.begin()->second, 3) << claimant;
	}

	// Fleets: every country with a naval base has its fleets, and each of them lies at the
	// country's home port, its one naval base of 4 on the coast; a battle fleet with a
	// battleship and without a transport among them, so that it counts toward the navy's
	// power and patrols (escorts alone would join the sea lift).
	std::map<std::string, std::set<int>> ports;     // tag -> provinces with a naval base
	std::map<std::string, std::set<int>> homePorts; // tag -> provinces with a naval base of 4
	for (const auto& [id, statements] : history)
		for (const auto& [key, value] : statements)
			if (key == "naval_base")
			{
				ports[owners.at(id)].insert(id);
				if (value == "4")
					homePorts[owners.at(id)].insert(id);
			}
	int navies = 0;
	for (const std::string& tag : generated)
	{
		std::string lower = tag;
		std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
		std::istringstream in(ReadAll((game / "history" / "units" / (lower + ".txt")).string()));
		std::set<int> bases;
		bool inNavy = false, battleFleet = false, transport = false, warship = false;
		std::string line;
		while (std::getline(in, line))
		{
			if (line == "navy = {")
				inNavy = true, transport = warship = false;
			else if (inNavy && line == "}")
			{
				inNavy = false;
				++navies;
				battleFleet = battleFleet || (warship && !transport);
			}
			else if (inNavy && line.rfind("\tbase = ", 0) == 0)
				bases.insert(std::atoi(line.c_str() + 8));
			else if (inNavy && line.find("type = transport_ship") != std::string::npos)
				transport = true;
			else if (inNavy && line.find("type = battleship") != std::string::npos)
				warship = true;
		}
		EXPECT_EQ(bases.empty(), ports[tag].empty()) << tag;
		if (ports[tag].empty())
			continue;
		ASSERT_EQ(homePorts[tag].size(), 1u) << tag;
		EXPECT_EQ(bases, homePorts[tag]) << tag;
		const int home = *homePorts[tag].begin();
		bool onCoast = false;
		for (int water : map.m_Water)
			onCoast = onCoast || map.Touch(home, water);
		EXPECT_TRUE(onCoast) << tag << " " << home;
		EXPECT_TRUE(battleFleet) << tag;
	}
	EXPECT_GE(navies, 2);
	for (const std::string& tag : generated)
	{
		std::map<std::string, int>& sums = yields[tag];
		EXPECT_GE(sums["industry"], 5) << tag;
		// Energy and metal beyond what the start's industry burns (2 and 1 an IC): the
		// research that raises the IC raises what it burns.
		EXPECT_GE(2 * sums["energy"], 5 * sums["industry"]) << tag;
		EXPECT_GT(sums["metal"], sums["industry"]) << tag;
		EXPECT_GE(sums["rare_materials"], sums["industry"] / 2) << tag;
	}
	// The dated goods of 1940 are finds: they set a province's energy and metal to its
	// start's yields or more, never less.
	int finds = 0;
	for (const auto& entry : std::filesystem::recursive_directory_iterator(game / "history" / "provinces"))
	{
		if (entry.is_directory())
			continue;
		const int id = std::atoi(entry.path().filename().string().c_str());
		const std::string text = ReadAll(entry.path().string());
		const size_t dated = text.find("1940.");
		if (!history.count(id) || dated == std::string::npos)
			continue;
		std::map<std::string, int> start;
		for (const auto& [key, value] : history.at(id))
			start[key] = std::atoi(value.c_str());
		for (const char* key : {"energy", "metal"})
		{
			const size_t at = text.find(std::string(" ") + key + " = ", dated);
			ASSERT_NE(at, std::string::npos) << id << " " << key;
			EXPECT_GE(std::atoi(text.c_str() + at + std::strlen(key) + 4), start[key]) << id << " " << key;
		}
		++finds;
	}
	EXPECT_EQ(finds, static_cast<int>(history.size()));
	// One faction of two allies.
	ASSERT_EQ(factions.size(), 1u);
	const std::set<std::string>& members = factions.begin()->second;
	ASSERT_EQ(members.size(), 2u);
	EXPECT_EQ(relations[*members.begin()][*members.rbegin()], "alliance");

	// The defines' passages name a sea province and a land blocker of this map.
	const std::string defines = ReadAll((game / "common" / "defines.lua").string());
	const size_t block = defines.find("map = {");
	ASSERT_NE(block, std::string::npos);
	for (const char* passage : {"SUEZ", "PANAMA", "BALTIC", "BLACKSEA", "GIBRALTAR"})
	{
		const size_t at = defines.find(std::string(passage) + " = ", block);
		const size_t blocker = defines.find(std::string(passage) + "_BLOCKER = ", block);
		ASSERT_NE(at, std::string::npos) << passage;
		ASSERT_NE(blocker, std::string::npos) << passage;
		const int sea = std::atoi(defines.c_str() + at + std::strlen(passage) + 3);
		const int land = std::atoi(defines.c_str() + blocker + std::strlen(passage) + 11);
		EXPECT_TRUE(map.m_Water.count(sea)) << passage << " = " << sea;
		EXPECT_TRUE(owners.count(land)) << passage << "_BLOCKER = " << land;
	}
}

namespace
{
// The words of a script text outside its comments and strings, in order.
std::vector<std::string> ScriptWords(const std::string& text)
{
	std::vector<std::string> words;
	std::string word;
	auto flush = [&]() {
		if (!word.empty())
			words.push_back(word);
		word.clear();
	};
	for (size_t at = 0; at < text.size(); ++at)
	{
		const char c = text[at];
		if (c == '#' || c == '"')
		{
			flush();
			const size_t end = text.find(c == '#' ? '\n' : '"', at + 1);
			at = end == std::string::npos ? text.size() : end;
		}
		else if (c == '{' || c == '}' || c == '=')
		{
			flush();
			words.emplace_back(1, c);
		}
		else if (std::isspace(static_cast<unsigned char>(c)))
			flush();
		else
			word += c;
	}
	flush();
	return words;
}

// The keys of a script file's definitions as the game's reader reads them: the top-level
// keys, or (depth 1) the keys inside each top-level block.
std::vector<std::string> DefinitionKeys(const std::string& path, int depth)
{
	std::vector<std::string> keys;
	std::unique_ptr<CReader> reader = OpenTokens(path);
	while (reader->ReadNext())
	{
		if (depth == 0)
		{
			keys.push_back(reader->GetKey().GetString().GetStdString());
			reader->SkipBlock();
			continue;
		}
		if (!reader->EnterBlock())
			continue;
		while (!reader->PeekToken().Is(TOKEN_CLOSE_BRACE) && reader->ReadNext())
		{
			keys.push_back(reader->GetKey().GetString().GetStdString());
			reader->SkipBlock();
		}
		reader->GetLexer().ReadToken();
	}
	EXPECT_TRUE(reader->IsOk()) << path << ": " << reader->GetErrorText().GetStdString();
	return keys;
}

// The value of the statement "key = VALUE" nearest before (or after) the word at the
// index; empty when there is none.
std::string NearestValue(const std::vector<std::string>& words, size_t index, const std::string& key, bool before)
{
	for (size_t at = index; before ? at >= 2 : at + 2 < words.size(); before ? --at : ++at)
		if (words[at] == key && words[at + 1] == "=")
			return words[at + 2];
	return std::string();
}

// The tags of a game folder's generated countries (its country list but the rebels).
std::set<std::string> GeneratedTags(const std::filesystem::path& game)
{
	std::set<std::string> tags;
	for (const auto& [tag, value] : ReadAssignments((game / "common" / "countries.txt").string()))
		if (tag != "REB")
			tags.insert(tag);
	return tags;
}

const char* const CONTENT_FOLDERS[] = {"technologies", "events", "decisions", "missions"};

// The values of "tag =" that name a country of the scope rather than a country.
bool IsScopeWord(const std::string& word)
{
	return word == "this" || word == "from";
}
const std::set<std::string> SAMPLE_TAGS = {"GER", "ENG", "FRA", "ITA", "SOV", "USA"};
}  // namespace

// A generated game folder takes over data/'s technologies, events, decisions and missions,
// the sample's countries and provinces in them replaced by generated stand-ins: Germany by
// the overlord of the country that stands for Italy, each sample capital by its stand-in's
// capital, other provinces by provinces of the stand-in.
TEST_F(MapGeneratorTest, GameFolderGivesDataContentToGeneratedStandIns)
{
	ASSERT_EQ(s_GameResult, 0);
	const std::filesystem::path game = s_pFolder->GetPath() / "game";
	const std::set<std::string> generated = GeneratedTags(game);
	std::map<std::string, int> capitals;
	for (const std::string& tag : generated)
		for (const auto& [key, value] : ReadAssignments((game / "history" / "countries" / (tag + ".txt")).string()))
			if (key == "capital")
				capitals[tag] = std::atoi(value.c_str());
	const std::map<int, std::string> owners = Owners(CheckHistoryFolder(game / "history", (game / "map").string()));

	// The same files and definitions as data/'s (a world of 12 has a stand-in for each
	// sample country), no sample tag left, and a generated country in each "tag =".
	std::set<std::string> named;
	for (const char* folder : CONTENT_FOLDERS)
	{
		const int depth = std::string(folder) == "decisions" ? 1 : 0;
		int files = 0;
		for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(DATA_FOLDER) / folder))
		{
			const std::filesystem::path copy = game / folder / entry.path().filename();
			ASSERT_TRUE(std::filesystem::exists(copy)) << copy;
			EXPECT_EQ(DefinitionKeys(copy.string(), depth), DefinitionKeys(entry.path().string(), depth)) << copy;
			const std::vector<std::string> words = ScriptWords(ReadAll(copy.string()));
			for (size_t at = 0; at < words.size(); ++at)
			{
				EXPECT_FALSE(SAMPLE_TAGS.count(words[at])) << copy << ": " << words[at];
				// "tag = this" and "tag = from" name the scope's countries, not a country.
				if (words[at] == "tag" && at + 2 < words.size() && words[at + 1] == "=" && !IsScopeWord(words[at + 2]))
				{
					EXPECT_TRUE(generated.count(words[at + 2])) << copy << ": tag = " << words[at + 2];
					named.insert(words[at + 2]);
				}
			}
			++files;
		}
		EXPECT_EQ(std::distance(std::filesystem::directory_iterator(game / folder), std::filesystem::directory_iterator()),
		          files)
			<< folder;
	}
	EXPECT_EQ(named.size(), SAMPLE_TAGS.size());

	// The events' parts: Germany annexes Italy, its vassal; the provinces an event's own
	// country acts on are its capital; Italy claims a province of the country it gets a
	// casus belli against.
	const std::vector<std::string> world = ScriptWords(ReadAll((game / "events" / "world.txt").string()));
	int annexations = 0;
	int scopes = 0;
	int claims = 0;
	for (size_t at = 0; at + 2 < world.size(); ++at)
	{
		const std::string& word = world[at];
		const bool number = !word.empty() && std::all_of(word.begin(), word.end(), ::isdigit);
		if (word == "inherit" && world[at + 1] == "=")
		{
			const std::string overlord = NearestValue(world, at, "tag", true);
			std::string lower = overlord;
			std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
			const std::string file = ReadAll((game / "common" / "countries" / (lower + ".txt")).string());
			EXPECT_NE(file.find("\n" + world[at + 2] + " = { overlord = yes"), std::string::npos) << overlord;
			++annexations;
		}
		else if (number && world[at + 1] == "=" && world[at + 2] == "{")
		{
			const std::string country = NearestValue(world, at, "tag", true);
			EXPECT_EQ(capitals[country], std::atoi(word.c_str())) << country;
			++scopes;
		}
		else if (word == "add_core" && world[at + 1] == "=")
		{
			const auto owner = owners.find(std::atoi(world[at + 2].c_str()));
			ASSERT_NE(owner, owners.end()) << world[at + 2];
			EXPECT_EQ(owner->second, NearestValue(world, at, "casus_belli", false));
			++claims;
		}
	}
	EXPECT_EQ(annexations, 1);
	EXPECT_EQ(scopes, 3);
	EXPECT_EQ(claims, 1);
}

// With fewer generated countries than the sample has, what names a sample country without
// a stand-in is left out: its events and decisions, and the weights that name it in the
// others'; the rest reads as before.
TEST_F(MapGeneratorTest, SmallGameFolderLeavesOutWhatHasNoStandIn)
{
	ASSERT_EQ(s_SmallGameResult, 0);
	const std::filesystem::path game = s_pFolder->GetPath() / "small";
	const std::set<std::string> generated = GeneratedTags(game);
	ASSERT_EQ(generated.size(), 3u);
	std::set<std::string> named;
	for (const char* folder : CONTENT_FOLDERS)
		for (const auto& entry : std::filesystem::directory_iterator(game / folder))
		{
			const std::vector<std::string> words = ScriptWords(ReadAll(entry.path().string()));
			for (size_t at = 0; at + 2 < words.size(); ++at)
			{
				EXPECT_FALSE(SAMPLE_TAGS.count(words[at])) << entry.path() << ": " << words[at];
				if (words[at] == "tag" && words[at + 1] == "=" && !IsScopeWord(words[at + 2]))
					named.insert(words[at + 2]);
			}
		}
	EXPECT_EQ(named, generated);

	const std::vector<std::string> dataEvents = DefinitionKeys(DATA_FOLDER + "/events/world.txt", 0);
	const std::vector<std::string> events = DefinitionKeys((game / "events" / "world.txt").string(), 0);
	EXPECT_EQ(events.size() + 2, dataEvents.size());  // the Soviet and the British one
	// The economic review of every country keeps its event, without the weights of
	// Britain, the Soviet Union and the United States.
	const std::string politics = ReadAll((game / "events" / "politics.txt").string());
	EXPECT_NE(politics.find("id = 3003"), std::string::npos);
	EXPECT_EQ(DefinitionKeys((game / "events" / "politics.txt").string(), 0).size(),
	          DefinitionKeys(DATA_FOLDER + "/events/politics.txt", 0).size());
	EXPECT_EQ(DefinitionKeys((game / "decisions" / "diplomatic.txt").string(), 1),
	          std::vector<std::string>{"anti_comintern_pact"});
	EXPECT_EQ(DefinitionKeys((game / "technologies" / "infantry.txt").string(), 0),
	          DefinitionKeys(DATA_FOLDER + "/technologies/infantry.txt", 0));
}
