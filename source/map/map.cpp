/*
 * Loads the map and answers questions about it. Reading default.map collects file paths and lists
 * through ReadToken; FinishRead then checks max_provinces and starts RunMapLogic, which turns
 * tables and bitmaps into provinces, adjacencies, positions and naval distances. The steps of that
 * pass feed each other, so their order matters. Province ids index the templates, provinces,
 * colours and sea flags alike, and id 0 means no province. Costly results come from cache files
 * while the sources are unchanged. Lookups, distances and the conversion from screen to map work
 * on the finished tables.
 */
#include "map/map.h"

#include "defs/directorysettings.h"
#include "core/exception.h"
#include "files/blob.h"
#include "files/csvfile.h"
#include "files/discfile.h"
#include "graphics/bitmap.h"
#include "files/keywords.h"
#include "files/lexer.h"
#include "files/reader.h"
#include "log/logstream.h"
#include "map/province.h"
#include "map/buildingaccess.h"
#include "map/pathfindsearch.h"
#include "map/region.h"
#include "files/writer.h"
#include "platform/systeminterface.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <algorithm>
#include <string>
#include <string_view>

namespace
{
// Shared by all maps and null until a handler is set, so it is tested before the call. RunMapLogic
// calls it only when the caches are out of date, which is when the long calculations are due.
CMap::TLoadingTextHandler s_LoadingTextHandler = nullptr;

using TClock = std::chrono::steady_clock;

double SecondsSince(TClock::time_point start)
{
	return std::chrono::duration<double>(TClock::now() - start).count();
}

void LogTiming(TClock::time_point& start, const char* ending)
{
	// The ending closes the "<" opened here and names the stage. Resetting the start afterwards
	// makes each stage report its own time, not the time since the pass began.
	MakeLogStream(__FILE__, __LINE__, LOG_TIMING) << "It takes <" << SecondsSince(start) << ending;
	start = TClock::now();
}

// A reader over a token file of the map folder, named as the map's readers are.
std::unique_ptr<CReader> OpenTokenFile(const CString& path)
{
	return std::make_unique<CReader>(std::make_unique<CTextLexer>(std::make_unique<CBufferedDiscFile>(path, false)),
	                                 "UNNAMED_SESSION");
}

// The ';'-separated tables of the map folder, read as binary bytes.
std::unique_ptr<CCsvFile> OpenTable(const CString& path)
{
	return std::make_unique<CCsvFile>(new CBufferedDiscFile(path, CFile::MODE_BINARY));
}

// The next field of a table as text, without the carriage return a Windows line end
// leaves at the end of a record. The text counts whether or not the file ends behind
// it, so a last record without a line feed is read whole. False when the file had
// already ended (nothing was read).
bool ReadTableField(CCsvFile& table, CString& text)
{
	const bool more = table.ReadField(text);
	if (text.GetLength() > 0 && text.GetAt(text.GetLength() - 1) == '\r')
		text.Assign(text.GetCharPtr(), text.GetLength() - 1);
	// The carriage return is removed before this test. A file ending in "12" without a line feed
	// still gives true, because the text is not empty, while a lone carriage return at the end of
	// the file counts as nothing read.
	return more || !text.IsEmpty();
}

// The next field of a table as a number, as atoi reads it (an empty field is 0).
int ReadTableNumber(CCsvFile& table, CString& text)
{
	ReadTableField(table, text);
	return std::atoi(text.GetCharPtr());
}

// Where a record read from the given line lies, as the readers' reports say it.
CString GetTableLocation(const CCsvFile& table, int line)
{
	return " file: " + table.GetName() + " line: " + CString(line);
}

// Reads the tokens of a block of "a = b" integer pairs after its "{"; consumes the "}".
void ReadIntPairs(CReader& reader, std::vector<std::pair<int, int>>& pairs)
{
	CLexer& lexer = reader.GetLexer();
	for (;;)
	{
		const CToken& next = reader.PeekToken();
		if (next.Is(TOKEN_CLOSE_BRACE) || next.Is(TOKEN_END_OF_FILE))
			break;
		lexer.ReadToken();
		const int first = std::atoi(lexer.GetToken().GetText());
		// A number without "=" is dropped and the loop goes on with the token after it: "5 7 = 2"
		// gives the single pair (7, 2).
		if (!reader.PeekToken().Is(TOKEN_EQUALS))
			continue;
		lexer.ReadToken();
		const CToken& value = reader.PeekToken();
		// In "7 = }" the value is absent. Leaving the brace unread lets the read after the loop
		// consume it, as it does for a complete block.
		if (value.Is(TOKEN_CLOSE_BRACE) || value.Is(TOKEN_END_OF_FILE))
			break;
		lexer.ReadToken();
		pairs.emplace_back(first, std::atoi(lexer.GetToken().GetText()));
	}
	lexer.ReadToken();
}

void ReadIntVector(CReader& reader, std::vector<int>& target)
{
	// The values are appended to the target, so a list given twice in the file adds up. ReadIdList
	// relies on this when it records only the new entries.
	CList<int> values;
	reader.ReadIntList(values);
	for (int value : values)
		target.push_back(value);
}
}  // namespace

// Construction and the map file ------------------------------------------------------------

namespace
{
// Counts the changes of province geometry over all maps. GetCentres compares it with the serial of
// its own copy, so code that moves a province centre has to call NoteGeometryChanged, or distances
// go on using the old centres.
uint64_t g_GeometrySerial = 1;
}  // namespace

uint64_t CMap::GetGeometrySerial()
{
	return g_GeometrySerial;
}

void CMap::NoteGeometryChanged()
{
	++g_GeometrySerial;
}

void CMap::SetLoadingTextHandler(TLoadingTextHandler handler)
{
	s_LoadingTextHandler = handler;
}

CMap::CMap(CKyvGraphics* graphics, const CString& folder)
	: CReloadableInterface("default.map"), m_pGraphics(graphics), m_Folder(folder)
{
	// The source paths start as files named like their keys in default.map, and ReadToken replaces
	// those the file gives. GetMapFilePath reads m_Folder, which the initialiser list has already
	// set.
	m_AdjacenciesFile = GetMapFilePath("adjacencies");
	m_PositionsFile = GetMapFilePath("positions");
	m_ProvincesFile = GetMapFilePath("provinces");
	m_TerrainFile = GetMapFilePath("terrain");
	m_RiversFile = GetMapFilePath("rivers");
	m_ClimateFile = GetMapFilePath("climate");
	m_DefinitionsFile = GetMapFilePath("definitions");
	m_TerrainDefinitionFile = GetMapFilePath("terrain_definition");
	m_ContinentFile = GetMapFilePath("continent");
	m_RegionFile = GetMapFilePath("region");
	m_TreeDefinitionFile = GetMapFilePath("tree_definition");
	m_DefaultMapPath = GetMapFilePath("default.map");
	m_TimeFilePath = GetMapFilePath("cache/time");
	m_NavalCachePath = GetMapFilePath("cache/navaldist.bin");
	m_ClimateCachePath = GetMapFilePath("cache/climate.bin");
	m_ProvinceCachePath = GetMapFilePath("cache/provincecache.bin");
	m_TreeIndexByTerrainIndex.fill(-1);
	// Only spares regrowth while provinces are added; it is no limit, since max_provinces may go
	// up to 65536.
	m_Provinces.reserve(12000);
}

CMap* CMap::Create(CKyvGraphics* graphics)
{
	return CreateInFolder(CString(), graphics);
}

CMap* CMap::CreateFromFolder(const CString& folder, CKyvGraphics* graphics)
{
	// An empty folder would make GetMapFilePath use the directory settings, so it is turned into
	// the working folder here.
	return CreateInFolder(folder.IsEmpty() ? CString(".") : folder, graphics);
}

CMap* CMap::CreateInFolder(const CString& folder, CKyvGraphics* graphics)
{
	CMap* map = new CMap(graphics, folder);
	// Set before the file is read, so code reached from the read already finds this map. The map
	// is returned even when the read fails; the caller has to look at its load state. An earlier
	// map is not deleted, it only stops being the one pointed at.
	s_pMap = map;
	NoteGeometryChanged();
	map->ReadMapFile();
	return map;
}

CMap::~CMap()
{
	DestroyContent();
	// Destroying an older map must not unregister a newer one that has taken its place.
	if (s_pMap == this)
		s_pMap = nullptr;
	NoteGeometryChanged();
}

void CMap::DestroyContent()
{
	// Provinces first: they refer to their templates, regions and continents.
	m_Provinces.clear();
	m_Templates.clear();
	for (CContinent* continent : m_Continents)
		delete continent;
	m_Continents.clear();
	// These three pointers and the buckets below only borrow regions that m_Regions owns. They are
	// emptied together with it, otherwise FindRegion could hand out a deleted region.
	m_pMediterraneanRegion = nullptr;
	m_pBlackSeaRegion = nullptr;
	m_pBalticSeaRegion = nullptr;
	for (CRegion* region : m_Regions)
		delete region;
	m_Regions.clear();
	for (auto& bucket : m_RegionIndex)
		bucket.clear();
	DestroyTerrainContent();
}

bool CMap::ReadMapFile()
{
	m_Loaded = false;
	m_LoadError = CString();
	try
	{
		std::unique_ptr<CReader> reader = OpenTokenFile(m_DefaultMapPath);
		// FinishRead runs inside this call and sets m_Loaded, so success is judged by that flag.
		// It may also have left a more exact message in m_LoadError, which the general one below
		// does not replace.
		ReadBlock(*reader);
		// The block read logs a parse error itself and then skips the pass.
		if (!m_Loaded && m_LoadError.IsEmpty())
			m_LoadError = "Error reading datafile: " + m_DefaultMapPath;
		return m_Loaded;
	}
	catch (const CException& error)
	{
		MakeLogStream(__FILE__, __LINE__, LOG_ERROR) << "File exception:\n" << error.GetDescription();
		m_LoadError = error.GetDescription();
		return false;
	}
}

bool CMap::Reload()
{
	// While this flag is set, FinishRead only notes that the block was read whole. A reload
	// therefore renews the lists and values of default.map and leaves provinces, templates and
	// bitmaps as they are.
	m_Reloading = true;
	bool ok = false;
	try
	{
		// Opening comes before the lists are cleared: if it throws, the old lists are still
		// complete.
		std::unique_ptr<CReader> reader = OpenTokenFile(m_DefaultMapPath);
		// Lists are read afresh, not appended to what the first read left.
		ClearListMembers();
		m_ReloadRead = false;
		ReadBlock(*reader);
		// The block read logs and clears its errors; FinishRead runs only without them.
		ok = m_ReloadRead;
		if (ok)
		{
			// Keep the per-id sea flags in step with the list just read.
			m_SeaFlags.assign(static_cast<size_t>(std::max(m_MaxProvinces, 0)), 0);
			for (int id : m_SeaStarts)
				if (IsValidProvinceId(id))
					m_SeaFlags[static_cast<size_t>(id)] = 1;
		}
	}
	catch (const CException& error)
	{
		MakeLogStream(__FILE__, __LINE__, LOG_ERROR) << "File exception:\n" << error.GetDescription();
	}
	// Reached after a caught exception as well. If the flag stayed set, a later ReadMapFile would
	// skip the map logic.
	m_Reloading = false;
	return ok;
}

void CMap::ReadIdList(CReader& reader, const char* key, std::vector<int>& target)
{
	// Taken before the list is read, because the reader has moved on afterwards. The old size is
	// kept for a similar reason: a key that appears twice must not record its first ids again.
	const int line = reader.GetLineNumber();
	const size_t first = target.size();
	ReadIntVector(reader, target);
	for (size_t i = first; i < target.size(); ++i)
		m_ListedIds.push_back({key, target[i], line});
}

// Bad ids are only reported and stay in their lists. Code that uses a listed id as an index has to
// test it with IsValidProvinceId itself, as the filling of the sea flags does.
void CMap::CheckListedIds() const
{
	// max_provinces may follow the lists in the file, so they are checked after it.
	for (const SListedId& entry : m_ListedIds)
		if (!IsValidProvinceId(entry.id))
			MakeLogStream(__FILE__, __LINE__, LOG_ERROR)
				<< "Province #" << entry.id << " of " << entry.key << " does not exist; ignored. file: "
				<< m_DefaultMapPath << " line: " << entry.line;
}

void CMap::ClearListMembers()
{
	m_ListedIds.clear();
	m_SeaStarts.clear();
	m_HighPressureZones.clear();
	m_LowPressureZones.clear();
	m_BorderHeights.clear();
	m_TerrainSheetHeights.clear();
}

CString CMap::GetMapFilePath(const CString& fileName) const
{
	// Map files may name their files with either separator.
	CString file = fileName;
	file.ReplaceChar('\\', '/');
	// A folder given explicitly wins over the directory settings: with the folder "maps/small",
	// the name "a\b.bmp" becomes "maps/small/a/b.bmp". Without a folder and without settings the
	// path is relative to "map/".
	if (!m_Folder.IsEmpty())
		return m_Folder + "/" + file;
	const CDirectorySettings* settings = CDirectorySettings::GetInstance();
	if (!settings)
		return CString("map/") + file;
	const CString& base = settings->GetFolder(FOLDER_MAP);
	const CString& mod = settings->GetModFolder(FOLDER_MAP);
	// One mode looks only in the base folder and one only in the mod folder. In the remaining case
	// SelectExistingPath chooses between the two for this one file.
	switch (settings->GetFolderMode(FOLDER_MAP))
	{
	case FOLDER_MODE_GAME:
		return base + "/" + file;
	case FOLDER_MODE_REPLACE:
		return mod + "/" + file;
	default:
		return SelectExistingPath(mod + "/", base + "/", file);
	}
}

void CMap::ReadToken(CReader& reader, int key)
{
	// Keys are matched by their text; the numeric key passed in plays no part.
	const CString name = reader.GetKey().GetString();
	CString value;
	// When the value cannot be read as a string, the target keeps the path it had, at first the
	// default from the constructor.
	auto readPath = [&](CString& target) {
		if (reader.ReadString(value))
			target = GetMapFilePath(value);
	};
	if (name == "provinces")
		readPath(m_ProvincesFile);
	else if (name == "definitions")
		readPath(m_DefinitionsFile);
	else if (name == "terrain")
		readPath(m_TerrainFile);
	else if (name == "terrain_definition")
		readPath(m_TerrainDefinitionFile);
	else if (name == "tree_definition")
		readPath(m_TreeDefinitionFile);
	else if (name == "positions")
		readPath(m_PositionsFile);
	else if (name == "rivers")
		readPath(m_RiversFile);
	else if (name == "continent")
		readPath(m_ContinentFile);
	else if (name == "adjacencies")
		readPath(m_AdjacenciesFile);
	else if (name == "climate")
		readPath(m_ClimateFile);
	else if (name == "region")
		readPath(m_RegionFile);
	else if (name == "max_provinces")
		reader.ReadInt(m_MaxProvinces);
	else if (name == "sea_starts")
		ReadIdList(reader, "sea_starts", m_SeaStarts);
	else if (name == "high_pressure_zones")
		ReadIdList(reader, "high_pressure_zones", m_HighPressureZones);
	else if (name == "low_pressure_zones")
	{
		// Only the first number of a pair is a province id, so only that one is recorded for
		// CheckListedIds.
		const int line = reader.GetLineNumber();
		const size_t first = m_LowPressureZones.size();
		if (reader.EnterBlock())
			ReadIntPairs(reader, m_LowPressureZones);
		for (size_t i = first; i < m_LowPressureZones.size(); ++i)
			m_ListedIds.push_back({"low_pressure_zones", m_LowPressureZones[i].first, line});
	}
	else if (name == "border_heights")
		ReadIntVector(reader, m_BorderHeights);
	else if (name == "terrain_sheet_heights")
		ReadIntVector(reader, m_TerrainSheetHeights);
	else if (name == "tree")
		reader.ReadInt(m_Tree);
	else if (name == "border_cutoff")
		reader.ReadFloat(m_BorderCutoff);
	else
	{
		(void)key;
		// The value is skipped after the report, so that the contents of an unknown block are not
		// taken for further keys of the map file.
		MakeLogStream(__FILE__, __LINE__, LOG_ERROR) << "Unknown field '" << name << "' in mapfile";
		reader.SkipBlock();
	}
}

// The map-logic pass -------------------------------------------------------------------------

void CMap::FinishRead()
{
	if (m_Reloading)
	{
		m_ReloadRead = true;
		return;
	}
	// The pixel table holds ids as 16-bit unsigned numbers, so 65535 is the highest id a pixel can
	// carry and 65536 the largest count with id 0 included. The check comes before the pass
	// because the tables are sized by this number.
	if (m_MaxProvinces < 1 || m_MaxProvinces > 65536)
	{
		const CString text = "max_provinces must lie in 1 .. 65536, not " + CString(m_MaxProvinces) + " (" +
		                     m_DefaultMapPath + "); the map is not loaded.";
		MakeLogStream(__FILE__, __LINE__, LOG_ERROR) << text;
		m_LoadError = text;
		return;
	}
	try
	{
		RunMapLogic();
		m_Loaded = true;
	}
	catch (const CException& error)
	{
		// A missing or unreadable source file: the map stays unloaded; whoever loads
		// the map for a game ends the start with the message.
		MakeLogStream(__FILE__, __LINE__, LOG_ERROR) << "File exception:\n" << error.GetDescription();
		m_LoadError = error.GetDescription();
		m_Loaded = false;
		// Nothing of the broken pass stays: an unloaded map has no provinces and no pixels.
		DestroyContent();
		// The bitmaps, the pixel ids and the naval table are reset one by one beside
		// DestroyContent. With width and height 0, IsInsideMap refuses every point.
		m_pProvinceBitmap.reset();
		m_pTerrainBitmap.reset();
		m_pRiverBitmap.reset();
		m_pClimateBitmap.reset();
		m_ProvinceIds.clear();
		m_Width = 0;
		m_Height = 0;
		m_NavalNodeCount = 0;
		m_NavalDistances.clear();
	}
}

void CMap::RunMapLogic()
{
	// The pass starts from empty containers, because continents and regions are appended while
	// they are read and would otherwise pile up when it runs again.
	DestroyContent();
	m_SeaFlags.assign(static_cast<size_t>(m_MaxProvinces), 0);
	// The flags are indexed by id, so an id out of range is passed over here; CheckListedIds
	// reports it.
	for (int id : m_SeaStarts)
		if (IsValidProvinceId(id))
			m_SeaFlags[static_cast<size_t>(id)] = 1;
	CheckListedIds();

	// The cache envelope carries a digest of the map's sources, so it is computed before the first
	// cache is read or written.
	m_SourceDigest = ComputeSourceDigest();
	m_CachesOutOfDate = IsCacheOutOfDate();
	const TClock::time_point passStart = TClock::now();
	TClock::time_point start = passStart;

	// The colours have to be known before the templates are made, since each template takes its
	// own from m_ProvinceColours.
	ReadProvinceDefinitions();
	LogTiming(start, "> seconds to generate colorspace.");

	LoadProvinceBitmap();
	LoadRiverBitmap();
	ReadTrees();
	ReadTerrainDefinitions();
	ReadContinents();
	ReadRegions();
	LoadTerrainBitmap();
	LogTiming(start, "> seconds to load mapfiles.");

	// New templates: the centres kept for distances are out of date.
	NoteGeometryChanged();
	m_Templates.clear();
	m_Templates.reserve(static_cast<size_t>(m_MaxProvinces));
	// Id 0 gets a template and a province too, so that an id is directly an index in both lists.
	// Loops over real provinces start at 1.
	for (int id = 0; id < m_MaxProvinces; ++id)
		m_Templates.push_back(std::make_unique<CProvinceTemplate>(id, m_ProvinceColours[static_cast<size_t>(id)]));
	m_Provinces.clear();
	// The provinces' hourly state in one table by id, so that the hourly walk reads
	// dense arrays.
	m_pHourly = std::make_unique<SProvinceHourly>(m_MaxProvinces);
	for (int id = 0; id < m_MaxProvinces; ++id)
	{
		m_Provinces.push_back(std::make_unique<CMapProvince>(id));
		m_Provinces.back()->AttachHourly(*m_pHourly, id, m_Width);
	}
	LogTiming(start, "> seconds to generate provinces.");

	// The adjacency cache is tried before the pixel scan, so that the pixels are
	// gathered whenever the adjacencies must be found from them.
	bool adjacenciesBuilt = false;
	const bool cacheRead = !m_CachesOutOfDate && ReadAdjacencyCache();
	CalculateBoundingBoxes(m_CachesOutOfDate || !cacheRead);
	LogTiming(start, "> seconds to generate bounding boxes.");
	if (!cacheRead)
	{
		// The order matters: the pixels give the ordinary neighbours first, then the adjacency
		// file changes the type of pairs already found or adds pairs that do not touch.
		CalculateAdjacencies();
		ReadAdjacencyFile();
		adjacenciesBuilt = true;
	}

	// Continents come before positions because they mark the lakes, and ReadPositions gives lakes
	// no naval node. InitPositions also runs before ReadPositions, so where both set a value the
	// one from the file remains.
	AssignContinents();
	AssignRegions();
	for (auto& provinceTemplate : m_Templates)
		provinceTemplate->InitPositions();
	ReadPositions();

	if (m_CachesOutOfDate && s_LoadingTextHandler)
		s_LoadingTextHandler(m_pGraphics, "CALC_PATHS");

	ChooseTerrains();
	InitClimate();

	// Restarted so that the time spent on terrains and climate is not counted as path calculation.
	start = TClock::now();
	// When the adjacency cache was read, no costs are calculated, so the cache has to carry them.
	// That is why it is written only after this loop.
	if (m_CachesOutOfDate || adjacenciesBuilt)
	{
		for (int id = 1; id < m_MaxProvinces; ++id)
			m_Templates[static_cast<size_t>(id)]->CalculateAdjacencyCosts();
		WriteAdjacencyCache();
	}
	LogTiming(start, "> seconds to calculate paths.");

	// Needs the naval indices given out by ReadPositions as well as the adjacencies, so it cannot
	// move ahead of either.
	CalculateNavalDistances();
	LogTiming(start, "> seconds to fix naval distances.");

	CheckNamesAndContinents();
	MakeLogStream(__FILE__, __LINE__, LOG_TIMING)
		<< "It takes <" << SecondsSince(passStart) << "> in total to init map-logics.";

	// Each pointer is null when the region file has no region of that name.
	m_pMediterraneanRegion = FindRegion("mediterranean_region");
	m_pBlackSeaRegion = FindRegion("black_sea_region");
	m_pBalticSeaRegion = FindRegion("baltic_sea_region");
	// Terrains, climate and positions are known only now.
	RefreshHourlyTable();
}

void CMap::RefreshHourlyTable()
{
	if (!m_pHourly)
		return;
	// Stops at the shorter of the two tables, so a province without a slot in the hourly table is
	// passed over.
	for (int id = 0; id < static_cast<int>(m_Provinces.size()) && id < m_pHourly->GetCount(); ++id)
		m_pHourly->RefreshFromTemplate(id, m_Provinces[static_cast<size_t>(id)]->GetTemplate(), m_Width);
}

void CMap::ProvinceHourlyUpdate(int id) const
{
	// The map's provinces hold their hourly state in the table by id; a province without
	// a template is not played.
	if (id < 1 || id >= static_cast<int>(m_Provinces.size()) || !m_pHourly || id >= m_pHourly->GetCount() ||
	    !(m_pHourly->m_Shape[static_cast<size_t>(id)] & SProvinceHourly::HAS_TEMPLATE))
		return;
	// Every province of the map holds its state in the table's slot of its id since the
	// map made it.
	CProvince::HourlyUpdate(*m_pHourly, id, id, *m_Provinces[static_cast<size_t>(id)]);
}

void CMap::ProvincesHourlyUpdate() const
{
	if (!m_pHourly)
		return;
	CProvince::HourlyUpdateAll(*m_pHourly, m_Provinces.data(), static_cast<int>(m_Provinces.size()));
}

void CMap::AddProvincePointsOfHour() const
{
	if (m_pHourly)
		CProvince::AddHourlyPointsAll(*m_pHourly, m_Provinces.data(), static_cast<int>(m_Provinces.size()));
}

void CMap::CheckNamesAndContinents() const
{
	int missing = 0;
	int land = 0;
	int naval = 0;
	for (int id = 1; id < m_MaxProvinces; ++id)
	{
		const CProvinceTemplate& provinceTemplate = *m_Templates[static_cast<size_t>(id)];
		// A name equal to "PROV" plus the id counts as missing: province 12 called "PROV12" is
		// reported. A missing continent is reported for land only.
		if (provinceTemplate.GetName() == CString("PROV") + CString(id))
		{
			MakeLogStream(__FILE__, __LINE__, LOG_ERROR) << "Province #" << id << " lacks a name.";
			++missing;
			if (provinceTemplate.IsLand())
				++land;
			else
				++naval;
		}
		if (!m_Provinces[static_cast<size_t>(id)]->GetContinent() && provinceTemplate.IsLand())
			MakeLogStream(__FILE__, __LINE__, LOG_ERROR) << "Continent unassigned for #" << id;
	}
	if (missing > 0)
		MakeLogStream(__FILE__, __LINE__, LOG_ERROR) << "There is a total of " << missing
		                                             << " provinces lacking names. (" << " land = " << land
		                                             << " naval = " << naval << " )";
}

// Gives back memory that only the map logic needs. The province ids of the pixels are not touched,
// but the templates' pixel lists are gone, and CalculateAdjacencies finds no neighbours until
// CalculateBoundingBoxes has gathered them again.
void CMap::FreeBitmaps()
{
	for (auto& provinceTemplate : m_Templates)
		provinceTemplate->ClearPixels();
	m_pRiverBitmap.reset();
	m_pClimateBitmap.reset();
	m_pTerrainBitmap.reset();
}

bool CMap::SavePositions() const
{
	try
	{
		// This writes over the same file that ReadPositions reads. Id 0 is left out, and
		// ReadPositions would skip it anyway.
		CWriter writer(m_PositionsFile, false, false);
		for (int id = 1; id < m_MaxProvinces; ++id)
			m_Templates[static_cast<size_t>(id)]->WriteBlock(writer);
		return true;
	}
	catch (const CException& error)
	{
		MakeLogStream(__FILE__, __LINE__, LOG_ERROR) << "File exception:\n" << error.GetDescription();
		return false;
	}
}

void CMap::SetIdler(CKyvIdler* idler)
{
	m_pIdler = idler;
	for (auto& province : m_Provinces)
		province->SetIdler(idler);
}

// Lookups --------------------------------------------------------------------------------------

CProvinceTemplate* CMap::GetTemplateAt(const SPixel& pixel) const
{
	return FindTemplate(GetProvinceIdAt(pixel.x, pixel.y));
}

bool CMap::IsSea(int id) const
{
	// An id outside the table, or a query before any map logic has run, counts as not sea.
	if (id < 0 || id >= static_cast<int>(m_SeaFlags.size()))
		return false;
	return m_SeaFlags[static_cast<size_t>(id)] != 0;
}

int CMap::GetProvinceColour(int id) const
{
	if (id < 0 || id >= static_cast<int>(m_ProvinceColours.size()))
		return 0;
	return m_ProvinceColours[static_cast<size_t>(id)];
}

CContinent* CMap::FindContinent(const CString& name) const
{
	// With two continents of the same tag, the one read first is returned.
	for (CContinent* continent : m_Continents)
		if (continent->GetTag() == name)
			return continent;
	return nullptr;
}

CRegion* CMap::FindRegion(const CString& name) const
{
	// Only one bucket is searched, and the tags are compared in full because different names can
	// share a bucket. ReadRegions puts new regions at the front, so of two with the same tag the
	// one read last is found.
	for (CRegion* region : m_RegionIndex[name.GetHash() % REGION_BUCKETS])
		if (region->GetTag() == name)
			return region;
	return nullptr;
}

// Source files ----------------------------------------------------------------------------------

void CMap::ReadProvinceDefinitions()
{
	m_ProvinceColours.assign(static_cast<size_t>(m_MaxProvinces) + 1, 0);
	for (auto& bucket : m_ColourBuckets)
		bucket.clear();
	std::unique_ptr<CCsvFile> table = OpenTable(m_DefinitionsFile);
	CString text;
	// Counts records, not ids, so at most max_provinces lines are looked at whatever ids they
	// hold.
	for (int record = 0; record < m_MaxProvinces; ++record)
	{
		const int line = table->GetLineNumber();
		if (!ReadTableField(*table, text))
			break;
		const int id = std::atoi(text.GetCharPtr());
		const int red = ReadTableNumber(*table, text);
		const int green = ReadTableNumber(*table, text);
		const int blue = ReadTableNumber(*table, text);
		// Drops fields beyond the fourth. When the record is already used up, skipping a line here
		// would lose the next one. It is done before the checks below, so that a rejected row
		// leaves the table at the start of a record.
		if (!table->IsAtRecordStart())
			table->SkipLines(1);
		if (!IsValidProvinceId(id))
			continue;
		if (red < 0 || red > 255 || green < 0 || green > 255 || blue < 0 || blue > 255)
		{
			MakeLogStream(__FILE__, __LINE__, LOG_ERROR)
				<< "Province #" << id << " has a colour outside 0 .. 255 (" << red << ";" << green << ";" << blue
				<< "); ignored." << GetTableLocation(*table, line);
			continue;
		}
		// Red is the highest byte: the colour (1, 2, 3) becomes 65536 + 512 + 3 = 66051.
		m_ProvinceColours[static_cast<size_t>(id)] = red * 65536 + green * 256 + blue;
		// The bucket depends only on the sum, so (10, 20, 30) and (30, 20, 10) land in the same
		// one. A search in a bucket still has to compare the whole colour.
		m_ColourBuckets[static_cast<size_t>((red + green + blue) % COLOUR_BUCKETS)].push_back(id);
	}
}

void CMap::ReadContinents()
{
	std::unique_ptr<CReader> reader = OpenTokenFile(m_ContinentFile);
	while (reader->ReadNext())
	{
		CContinent* continent = new CContinent(reader->GetKey().GetString());
		reader->ReadObject(*continent);
		MakeLogStream(__FILE__, __LINE__, LOG_SETUP)
			<< "Continent #" << m_Continents.size() << " name = " << continent->GetName() << " with "
			<< continent->GetSize() << "province assigned.";
		// From here on the list owns the continent, and DestroyContent deletes it.
		m_Continents.push_back(continent);
	}
}

void CMap::AssignContinents()
{
	for (CContinent* continent : m_Continents)
	{
		const bool lake = continent->GetTag() == "lake";
		for (int id : *continent)
		{
			if (!IsValidProvinceId(id))
				continue;
			CMapProvince& province = *m_Provinces[static_cast<size_t>(id)];
			// The first continent in file order keeps the province. The lake mark is set only
			// after this test, so a province that "lake" lists too late does not become a lake.
			if (province.GetContinent())
			{
				MakeLogStream(__FILE__, __LINE__, LOG_ERROR) << "Province #" << id << " assigned to multiple continents.";
				continue;
			}
			province.SetContinent(continent);
			if (lake)
				m_Templates[static_cast<size_t>(id)]->SetLake(true);
		}
	}
}

void CMap::ReadRegions()
{
	std::unique_ptr<CReader> reader = OpenTokenFile(m_RegionFile);
	while (reader->ReadNext())
	{
		CRegion* region = new CRegion(reader->GetKey().GetString());
		reader->ReadObject(*region);
		m_Regions.push_back(region);
		auto& bucket = m_RegionIndex[region->GetTag().GetHash() % REGION_BUCKETS];
		bucket.insert(bucket.begin(), region);
	}
}

void CMap::AssignRegions()
{
	// Unlike continents, regions may overlap: a province is added to each region that lists it.
	for (CRegion* region : m_Regions)
		for (int id : *region)
			if (IsValidProvinceId(id))
				m_Provinces[static_cast<size_t>(id)]->AddRegion(region);
}

void CMap::ReadAdjacencyFile()
{
	std::unique_ptr<CCsvFile> table = OpenTable(m_AdjacenciesFile);
	// The first line of the table is not read as data.
	table->SkipLines(1);
	CString text;
	CString word;
	for (;;)
	{
		const int line = table->GetLineNumber();
		if (!ReadTableField(*table, text))
			break;
		const int from = std::atoi(text.GetCharPtr());
		// A negative first field ends the table; rows after it are not read.
		if (from < 0)
			break;
		if (from == 0)
			continue;
		const int to = ReadTableNumber(*table, text);
		ReadTableField(*table, word);
		const int through = ReadTableNumber(*table, text);
		if (!table->IsAtRecordStart())
			table->SkipLines(1);
		// The two ends must be real provinces and different from each other, while through may be
		// 0, which stands for no province between them.
		if (from >= m_MaxProvinces || to <= 0 || to >= m_MaxProvinces || from == to || through < 0
		    || through >= m_MaxProvinces)
		{
			MakeLogStream(__FILE__, __LINE__, LOG_ERROR)
				<< "Adjacency " << from << ";" << to << ";" << word << ";" << through
				<< " names a province outside 1 .. " << (m_MaxProvinces - 1) << "; row ignored."
				<< GetTableLocation(*table, line);
			continue;
		}
		const int type = GetAdjacencyTypeFromWord(word);
		CProvinceTemplate& fromTemplate = *m_Templates[static_cast<size_t>(from)];
		CProvinceTemplate& toTemplate = *m_Templates[static_cast<size_t>(to)];
		// Adjacencies are added in both directions at once, so testing one end is enough. With 4
		// as from, 9 as to and 12 as through, both the entry for 9 in 4 and the entry for 4 in 9
		// get the type and through 12. Changing existing entries avoids a second entry for the
		// same pair.
		if (fromTemplate.IsAdjacentTo(to))
		{
			for (int i = 0; i < fromTemplate.GetAdjacencyCount(); ++i)
				if (fromTemplate.GetAdjacency(i).province == to)
					fromTemplate.SetAdjacencyType(i, type, through);
			for (int i = 0; i < toTemplate.GetAdjacencyCount(); ++i)
				if (toTemplate.GetAdjacency(i).province == from)
					toTemplate.SetAdjacencyType(i, type, through);
		}
		else
		{
			fromTemplate.AddAdjacency({type, to, through, 0, 0});
			toTemplate.AddAdjacency({type, from, through, 0, 0});
		}
		if (through != 0)
			m_Templates[static_cast<size_t>(through)]->SetCrossingZone(true);
	}
}

// Positions --------------------------------------------------------------------------------------

namespace
{
// Hands each statement of a block to a callback with the statement's key; statements it
// leaves unread are skipped. The key is a copy, valid while the callback reads the value
// on, in one buffer kept from statement to statement (the positions file has some
// 25 statements a province).
template <typename TCallback>
class CStatementBlock : public CPersistent
{
public:
	explicit CStatementBlock(TCallback callback) : m_Callback(std::move(callback)) {}
	void ReadToken(CReader& reader, int) override
	{
		m_Key.assign(reader.GetKey().GetView());
		m_Callback(reader, std::string_view(m_Key));
		reader.SkipBlock();
	}

private:
	TCallback m_Callback;
	std::string m_Key;
};
}  // namespace

// Out of line: inlined into the map logic, it left no room there for the pixel reads of
// the climate, river and terrain bitmaps, which a first start makes for every pixel.
[[gnu::noinline]] void CMap::ReadPositions()
{
	m_NavalNodeCount = 0;
	std::unique_ptr<CReader> reader = OpenTokenFile(m_PositionsFile);
	while (reader->ReadNext())
	{
		const int id = std::atoi(reader->GetKey().GetText());
		// Id 0, ids beyond the map and keys without a value are skipped whole, since the id is
		// about to be used as an index.
		if (id <= 0 || id >= m_MaxProvinces || !reader->HasValue())
		{
			reader->SkipBlock();
			continue;
		}
		ReadPositionBlock(*reader, *m_Templates[static_cast<size_t>(id)]);
	}
	if (!reader->IsOk())
	{
		MakeLogStream(__FILE__, __LINE__, LOG_MORVANDELL_ERROR)
			<< "Error: \"" << reader->GetErrorText() << "\" in file: \"" << reader->GetFileName() << "\".";
	}
	// Ports already took their numbers in file order while their blocks were read; the sea zones
	// follow here by id. The indices therefore depend on the positions file, and a cached naval
	// table fits only the numbering it was made with. Land without a port and lakes keep -1.
	for (int id = 1; id < m_MaxProvinces; ++id)
	{
		CProvinceTemplate& provinceTemplate = *m_Templates[static_cast<size_t>(id)];
		if (provinceTemplate.GetNavalIndex() == -1 && !provinceTemplate.IsLand() && !provinceTemplate.IsLake())
			provinceTemplate.SetNavalIndex(m_NavalNodeCount++);
	}
}

bool CMap::IsInsideMap(float x, float y) const
{
	// Written so that NaN is outside as well.
	return x >= 0.0f && y >= 0.0f && x < static_cast<float>(m_Width) && y < static_cast<float>(m_Height);
}

void CMap::ReadPositionBlock(CReader& reader, CProvinceTemplate& provinceTemplate)
{
	const int id = provinceTemplate.GetId();
	const SPixel centre = provinceTemplate.GetCenter();
	const CMapPoint centrePoint(static_cast<float>(centre.x), static_cast<float>(centre.y));
	// A position outside the map is reported and the province's centre taken instead,
	// so that no later step works with pixels the map does not have.
	auto checked = [&](CReader& inner, const char* what, const CMapPoint& point) {
		if (IsInsideMap(point.GetX(), point.GetY()))
			return point;
		MakeLogStream(__FILE__, __LINE__, LOG_ERROR)
			<< "Position outside the map for #" << id << " " << provinceTemplate.GetName() << ": " << what << " ("
			<< point.GetX() << ", " << point.GetY() << "); the centre is used." << inner.GetLocation();
		return centrePoint;
	};
	CStatementBlock block([&](CReader& inner, std::string_view key) {
		if (key == "unit")
		{
			int x = 0;
			int y = 0;
			inner.ReadIntPoint(x, y);
			if (x < 0 || y < 0 || x >= m_Width || y >= m_Height)
			{
				MakeLogStream(__FILE__, __LINE__, LOG_ERROR)
					<< "Position outside the map for #" << id << " " << provinceTemplate.GetName() << ": unit (" << x
					<< ", " << y << "); the centre is used." << inner.GetLocation();
				x = centre.x;
				y = centre.y;
			}
			provinceTemplate.SetUnitPosition(x, y);
			// A unit position on the map but in another province is reported and still kept.
			if (GetProvinceIdAt(x, y) != id)
				MakeLogStream(__FILE__, __LINE__, LOG_ERROR)
					<< "Unit position outside province for #" << id << " " << provinceTemplate.GetName()
					<< inner.GetLocation();
		}
		else if (key == "city")
		{
			CMapPoint point;
			inner.ReadObject(point);
			provinceTemplate.SetCityPosition(checked(inner, "city", point));
		}
		else if (key == "text_position")
		{
			CMapPoint point;
			inner.ReadObject(point);
			point = checked(inner, "text_position", point);
			provinceTemplate.SetTextPosition(point);
			// For provinces that are not land the text position serves as the unit position too.
			// It replaces a "unit" value read earlier in the block, and a "unit" that follows
			// replaces it in turn.
			if (!provinceTemplate.IsLand())
			{
				std::pair<int, int> pixel;
				point.GetIntCoordinates(pixel);
				provinceTemplate.SetUnitPosition(pixel.first, pixel.second);
				if (GetProvinceIdAt(pixel.first, pixel.second) != id)
					MakeLogStream(__FILE__, __LINE__, LOG_ERROR)
						<< "Unit position outside province for seazone #" << id << " " << provinceTemplate.GetName()
						<< inner.GetLocation();
			}
		}
		else if (key == "text_rotation")
		{
			float value = 0.0f;
			if (inner.ReadFloat(value))
				provinceTemplate.SetTextRotation(value);
		}
		else if (key == "text_scale")
		{
			float value = 1.0f;
			if (inner.ReadFloat(value))
				provinceTemplate.SetTextScale(value);
		}
		else if (key == "building_nudge")
		{
			if (inner.EnterBlock())
				ReadBuildingNudges(inner, provinceTemplate);
		}
		else if (key == "building_position")
		{
			if (inner.EnterBlock())
				ReadBuildingPositions(inner, provinceTemplate);
		}
	});
	reader.ReadObject(block);
}

void CMap::ReadBuildingNudges(CReader& reader, CProvinceTemplate& provinceTemplate)
{
	CStatementBlock block([&](CReader& inner, std::string_view key) {
		float nudge = 0.0f;
		const CBuilding* building = MapBuildings::Find(CString(key));
		if (inner.ReadFloat(nudge) && building)
			provinceTemplate.SetBuildingNudge(*building, nudge);
	});
	block.ReadBlock(reader);
}

void CMap::ReadBuildingPositions(CReader& reader, CProvinceTemplate& provinceTemplate)
{
	CStatementBlock block([&](CReader& inner, std::string_view key) {
		CMapPoint point;
		inner.ReadObject(point);
		const CBuilding* building = MapBuildings::Find(CString(key));
		if (!building)
			return;
		if (!IsInsideMap(point.GetX(), point.GetY()))
		{
			const SPixel centre = provinceTemplate.GetCenter();
			MakeLogStream(__FILE__, __LINE__, LOG_ERROR)
				<< "Position outside the map for #" << provinceTemplate.GetId() << " " << provinceTemplate.GetName()
				<< ": " << key << " (" << point.GetX() << ", " << point.GetY() << "); the centre is used."
				<< inner.GetLocation();
			point = CMapPoint(static_cast<float>(centre.x), static_cast<float>(centre.y));
		}
		provinceTemplate.SetBuildingPosition(*building, point);
		// GetNavalBase gives the null type at index 0 when the database has no naval base. Without
		// the second test, a position for the null type could then create a port.
		if (building != MapBuildings::GetNavalBase() || MapBuildings::GetIndex(*building) == 0)
			return;
		std::pair<int, int> pixel;
		point.GetIntCoordinates(pixel);
		const CProvinceTemplate* seaZone = FindTemplate(GetProvinceIdAt(pixel.first, pixel.second));
		// The position has to lie on a pixel of a sea zone. On land, on a lake or on a pixel
		// without a province it is still stored as the building's position, but it makes no port.
		if (!seaZone || GetProvinceIdAt(pixel.first, pixel.second) == 0 || seaZone->IsLand() || seaZone->IsLake())
			return;
		if (provinceTemplate.HasPortSeaZone())
		{
			// One port per province: a second naval base position would leave a second,
			// unreachable naval node behind.
			MakeLogStream(__FILE__, __LINE__, LOG_ERROR)
				<< "Province #" << provinceTemplate.GetId() << " has a second naval base position; the first is kept."
				<< inner.GetLocation();
			return;
		}
		// The sea zone, the port object and the naval index belong together and are set in one go.
		// The port is a node of its own in the naval table, apart from the node of the sea zone it
		// opens to.
		provinceTemplate.SetPortSeaZone(seaZone->GetId());
		m_Provinces[static_cast<size_t>(provinceTemplate.GetId())]->CreatePort(seaZone->GetId());
		provinceTemplate.SetNavalIndex(m_NavalNodeCount++);
	});
	block.ReadBlock(reader);
}

// Geometry ------------------------------------------------------------------------------------

void CMap::CalculateBoundingBoxes(bool gatherPixels)
{
	std::vector<int> tooLarge;
	std::vector<uint8_t> counted(static_cast<size_t>(m_MaxProvinces), 0);
	for (auto& provinceTemplate : m_Templates)
	{
		provinceTemplate->ClearPixels();
		provinceTemplate->SetBoundingBox(0, 0, 0, 0);
	}
	// A row is taken in runs of one province: the box of a run's two ends is the box of
	// the whole run.
	for (int y = 0; y < m_Height; ++y)
	{
		const uint16_t* row = m_ProvinceIds.data() + static_cast<size_t>(y) * static_cast<size_t>(m_Width);
		for (int x = 0; x < m_Width; ++x)
		{
			const int id = row[x];
			if (id == 0 || id >= m_MaxProvinces)
				continue;
			int last = x;
			// In a row 7 7 7 9 the run starting at 0 ends at 2. Setting x to the end of the run
			// below lets the loop's own step continue at 3.
			while (last + 1 < m_Width && row[last + 1] == id)
				++last;
			CProvinceTemplate& provinceTemplate = *m_Templates[static_cast<size_t>(id)];
			if (gatherPixels)
			{
				std::vector<SPixel>& pixels = provinceTemplate.GetPixels();
				for (int at = x; at <= last; ++at)
				{
					// Pixels beyond the limit are not stored, but the bounding box still covers
					// them, since it is extended outside this branch. The counted flag keeps the
					// province from being listed more than once.
					if (static_cast<int>(pixels.size()) >= CProvinceTemplate::MAX_PIXELS)
					{
						if (!counted[static_cast<size_t>(id)])
						{
							counted[static_cast<size_t>(id)] = 1;
							tooLarge.push_back(id);
						}
					}
					else
						pixels.push_back({at, y});
				}
			}
			provinceTemplate.ExtendBoundingBox(x, y);
			provinceTemplate.ExtendBoundingBox(last, y);
			x = last;
		}
	}
	// The provinces were met in pixel order; sorting puts the reports in order of id.
	std::sort(tooLarge.begin(), tooLarge.end());
	for (int id : tooLarge)
		MakeLogStream(__FILE__, __LINE__, LOG_ERROR) << "To large province " << id;
}

void CMap::CalculateAdjacencies()
{
	// The four neighbours of each pixel, right, left, below and above, the map wrapping
	// east to west; rows beyond the top and the bottom have no province (0).
	const uint16_t* ids = m_ProvinceIds.data();
	const size_t width = static_cast<size_t>(m_Width);
	std::vector<int> met;
	for (int id = 1; id < m_MaxProvinces; ++id)
	{
		met.clear();
		CProvinceTemplate& provinceTemplate = *m_Templates[static_cast<size_t>(id)];
		for (const SPixel& pixel : provinceTemplate.GetPixels())
		{
			if (pixel.x < 0 || pixel.y < 0 || pixel.x >= m_Width || pixel.y >= m_Height)
				continue;
			const size_t row = static_cast<size_t>(pixel.y) * width;
			const size_t x = static_cast<size_t>(pixel.x);
			// On a map 100 pixels wide, the right neighbour of x = 99 is x = 0 and the left
			// neighbour of 0 is 99. The tests on y keep the index inside the table in the first
			// and last row.
			const int around[4] = {ids[row + (x + 1 == width ? 0 : x + 1)], ids[row + (x == 0 ? width - 1 : x - 1)],
			                       pixel.y + 1 < m_Height ? ids[row + width + x] : 0, pixel.y > 0 ? ids[row - width + x] : 0};
			// Pixels inside a province have nothing to add, so they leave before the search
			// through the neighbours already met.
			if (around[0] == id && around[1] == id && around[2] == id && around[3] == id)
				continue;
			for (const int neighbour : around)
			{
				if (neighbour == 0 || neighbour == id || neighbour >= m_MaxProvinces
				    || std::find(met.begin(), met.end(), neighbour) != met.end())
					continue;
				CProvinceTemplate& other = *m_Templates[static_cast<size_t>(neighbour)];
				// The pair is entered on both sides together. When the loop later reaches the
				// neighbour, this test finds the pair and adds nothing, so each pair is stored
				// once per side.
				if (!other.IsAdjacentTo(id))
				{
					other.AddAdjacency({ADJACENCY_NORMAL, id, 0, 0, 0});
					provinceTemplate.AddAdjacency({ADJACENCY_NORMAL, neighbour, 0, 0, 0});
				}
				met.push_back(neighbour);
			}
		}
	}
	for (int id = 0; id < m_MaxProvinces; ++id)
	{
		const CProvinceTemplate& provinceTemplate = *m_Templates[static_cast<size_t>(id)];
		CLogStream line = MakeLogStream(__FILE__, __LINE__, LOG_SETUP);
		line << "Adjacencies for " << id << " ==> ";
		if (provinceTemplate.GetAdjacencyCount() == 0)
			line << "NONE";
		for (const SAdjacency& adjacency : provinceTemplate.GetAdjacencies())
			line << adjacency.province << " ";
	}
}

int IntegerSquareRoot(int n)
{
	// Returns early for 0 and 1, because half of 1 is 0 and the loop would divide by it. Negative
	// numbers come back unchanged.
	if (n <= 1)
		return n;
	// Newton's method from above, ending at the first step that no longer falls, which gives the
	// root rounded down. For 10: r = 5, then (5 + 2) / 2 = 3, then (3 + 3) / 2 = 3, so 3 is
	// returned.
	int r = n / 2;
	for (;;)
	{
		const int next = (r + n / r) / 2;
		if (next >= r)
			return r;
		r = next;
	}
}

const SPixel* CMap::GetCentres() const
{
	// The copy is renewed when the geometry serial has moved on or the number of templates
	// differs. A returned pointer is good only until the next renewal.
	if (m_CentresSerial != g_GeometrySerial || m_Centres.size() != m_Templates.size()) [[unlikely]]
	{
		// Made out of line, so that the test above stays inline in the distance queries.
		[this]() __attribute__((noinline, cold))
		{
			m_CentresSerial = g_GeometrySerial;
			m_Centres.resize(m_Templates.size());
			m_CentresComplete = true;
			for (size_t id = 0; id < m_Templates.size(); ++id)
				if (const CProvinceTemplate* provinceTemplate = m_Templates[id].get())
					m_Centres[id] = provinceTemplate->GetCenter();
				else
					m_CentresComplete = false;
		}();
	}
	// Null when a template is absent, so that no caller reads a centre that was never filled in.
	// GetDistance then looks up the two templates itself.
	return m_CentresComplete ? m_Centres.data() : nullptr;
}

int CMap::GetSquaredDistance(int a, int b) const
{
	const CProvinceTemplate* first = FindTemplate(a);
	const CProvinceTemplate* second = FindTemplate(b);
	// 0 for an unknown id is the same answer as for a province and itself, so callers that must
	// tell them apart have to check the ids.
	if (!first || !second)
		return 0;
	return GetSquaredPixelDistance(first->GetCenter(), second->GetCenter());
}

int CMap::GetSquaredDistance(const SPixel& pixel, int id) const
{
	const CProvinceTemplate* provinceTemplate = FindTemplate(id);
	return provinceTemplate ? GetSquaredPixelDistance(pixel, provinceTemplate->GetCenter()) : 0;
}

int CMap::GetDistance(int a, int b) const
{
	// The same floor of the root as IntegerSquareRoot, from the hardware root instead of
	// some twenty divisions (threat spreads ask for hundreds of thousands a day).
	const size_t count = m_Templates.size();
	// The cast turns a negative id into a huge number, so one comparison refuses ids that are too
	// small or too large.
	if (static_cast<size_t>(a) >= count || static_cast<size_t>(b) >= count)
		return 0;
	if (const SPixel* centres = GetCentres())
		return PathFindSearch::FloorSquareRoot(
		    GetSquaredPixelDistance(centres[static_cast<size_t>(a)], centres[static_cast<size_t>(b)]));
	const CProvinceTemplate* first = FindTemplate(a);
	const CProvinceTemplate* second = FindTemplate(b);
	if (!first || !second)
		return 0;
	return PathFindSearch::FloorSquareRoot(GetSquaredPixelDistance(first->GetCenter(), second->GetCenter()));
}

int CMap::GetNavalTableValue(int a, int b) const
{
	// 0 is returned for indices outside the table. A pair without a sea route reads 0 as well,
	// because the table starts at 0 and only reached nodes are written.
	if (a < 0 || b < 0 || a >= m_NavalNodeCount || b >= m_NavalNodeCount)
		return 0;
	const int64_t index = NavalTableIndex(a, b, m_NavalNodeCount);
	if (index < 0 || index >= static_cast<int64_t>(m_NavalDistances.size()))
		return 0;
	return m_NavalDistances[static_cast<size_t>(index)];
}

CFixedPoint CMap::GetNavalDistance(int a, int b) const
{
	// A province's own node comes first, which covers sea zones and ports. Otherwise the node of
	// its port's sea zone is taken, and -1 stands for a province without any access.
	auto nodeOf = [this](int id) {
		const CProvinceTemplate* provinceTemplate = FindTemplate(id);
		if (!provinceTemplate)
			return -1;
		if (provinceTemplate->GetNavalIndex() >= 0)
			return provinceTemplate->GetNavalIndex();
		const CProvinceTemplate* seaZone = FindTemplate(provinceTemplate->GetPortSeaZone());
		return seaZone && provinceTemplate->HasPortSeaZone() ? seaZone->GetNavalIndex() : -1;
	};
	const int first = nodeOf(a);
	const int second = nodeOf(b);
	if (first < 0 || second < 0)
		return CFixedPoint();
	// The table holds whole pixels and the raw value is a thousand times that: 12 becomes raw
	// 12000. The largest entry, 32767, gives 32767000, which still fits an int.
	return CFixedPoint::FromRaw(GetNavalTableValue(first, second) * 1000);
}

void CMap::CalculateNavalDistances()
{
	const int n = m_NavalNodeCount;
	// The last pair has the highest index, so one more than that is the size. Without nodes the
	// index would be asked for -1, hence the separate case.
	const size_t size = n > 0 ? static_cast<size_t>(NavalTableIndex(n - 1, n - 1, n) + 1) : 0;
	m_NavalDistances.assign(size, 0);
	if (!m_CachesOutOfDate && ReadNavalDistanceCache())
		return;
	// Clears whatever a refused cache read may have left, because pairs that are not reached are
	// never written below and must read 0.
	m_NavalDistances.assign(size, 0);

	std::vector<const CProvinceTemplate*> nodes(static_cast<size_t>(n), nullptr);
	for (const auto& provinceTemplate : m_Templates)
		if (provinceTemplate->GetNavalIndex() >= 0 && provinceTemplate->GetNavalIndex() < n)
			nodes[static_cast<size_t>(provinceTemplate->GetNavalIndex())] = provinceTemplate.get();

	// The naval nodes' graph, made once for all the searches: each node's neighbouring
	// nodes in the order of its province's adjacencies, with the step to each.
	std::vector<int> firstEdge(static_cast<size_t>(n) + 1, 0);
	std::vector<int> edgeNode;
	std::vector<float> edgeStep;
	for (int g = 0; g < n; ++g)
	{
		// The edges of node g run from firstEdge[g] up to firstEdge[g + 1]. Nodes with 2, 0 and 3
		// neighbours give 0, 2, 2, 5. A node without a template gets an empty range, because its
		// start is still written before the loop moves on.
		firstEdge[static_cast<size_t>(g)] = static_cast<int>(edgeNode.size());
		const CProvinceTemplate* u = nodes[static_cast<size_t>(g)];
		if (!u)
			continue;
		for (const SAdjacency& adjacency : u->GetAdjacencies())
		{
			const CProvinceTemplate* v = FindTemplate(adjacency.province);
			if (!v)
				continue;
			// Neighbours without a naval index are left out, so routes pass only through sea zones
			// and ports.
			const int o = v->GetNavalIndex();
			if (o < 0 || o >= n)
				continue;
			edgeNode.push_back(o);
			// The step is the distance between the centres rounded down to whole pixels: centres 3
			// apart in x and 4 in y are 5 apart.
			edgeStep.push_back(static_cast<float>(IntegerSquareRoot(GetSquaredPixelDistance(u->GetCenter(), v->GetCenter()))));
		}
	}
	firstEdge[static_cast<size_t>(n)] = static_cast<int>(edgeNode.size());

	std::vector<float> distance(static_cast<size_t>(n));
	std::vector<int> queue;
	bool clamped = false;
	for (const auto& source : m_Templates)
	{
		const int g = source->GetNavalIndex();
		if (g < 0 || g >= n)
			continue;
		// The large number stands for "not reached yet", so the first route to a node is always
		// shorter.
		std::fill(distance.begin(), distance.end(), 9999999.0f);
		distance[static_cast<size_t>(g)] = 0.0f;
		queue.clear();
		queue.push_back(g);
		// A plain queue instead of a heap: a node goes in again whenever a shorter way to it turns
		// up. With steps A-B 10, A-C 3 and C-B 4, B first gets 10 and then 7, and the table keeps
		// the later value. It ends because distances only fall. The queue grows inside the loop,
		// so it is walked by index.
		for (size_t head = 0; head < queue.size(); ++head)
		{
			const int u = queue[head];
			const float here = distance[static_cast<size_t>(u)];
			const int last = firstEdge[static_cast<size_t>(u) + 1];
			for (int edge = firstEdge[static_cast<size_t>(u)]; edge < last; ++edge)
			{
				const int o = edgeNode[static_cast<size_t>(edge)];
				const float candidate = here + edgeStep[static_cast<size_t>(edge)];
				// The source itself stands at 0 and no step is negative, so it is never improved
				// and its own entry stays 0.
				if (candidate < distance[static_cast<size_t>(o)])
				{
					distance[static_cast<size_t>(o)] = candidate;
					int value = static_cast<int>(candidate);
					// Only the stored value is limited to 16 bits. The float distance keeps its
					// true length, so nodes further along the route are still compared correctly.
					if (value > INT16_MAX)
					{
						value = INT16_MAX;
						clamped = true;
					}
					m_NavalDistances[static_cast<size_t>(NavalTableIndex(g, o, n))] = static_cast<int16_t>(value);
					queue.push_back(o);
				}
			}
		}
	}
	if (clamped)
		MakeLogStream(__FILE__, __LINE__, LOG_ERROR)
			<< "Naval distances beyond " << INT16_MAX << " were clamped to it; the map is too wide for the table.";
	WriteNavalDistanceCache();
}

float CMap::GetWaterLevelAt(const SPixel& pixel) const
{
	const int id = GetProvinceIdAt(pixel.x, pixel.y);
	// 0.0 applies only to a valid province that is not land. Land and pixels without a province
	// get 0.02.
	return id != 0 && IsValidProvinceId(id) && !m_Templates[static_cast<size_t>(id)]->IsLand() ? 0.0f : 0.02f;
}

float CMap::GetWaterLevelAt(float x, float y) const
{
	// The casts cut toward zero, so -0.5 falls on pixel 0.
	return GetWaterLevelAt(SPixel{static_cast<int>(x), static_cast<int>(y)});
}

namespace
{
// Inverse of a 4x4 matrix by cofactors; false when it is singular.
bool Invert(const double m[16], double inverse[16])
{
	// Worked out in a local array, so the result may be written over the input matrix, and the
	// output stays untouched when the matrix is singular.
	double inv[16];
	inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] + m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
	inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] - m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
	inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] + m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
	inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] - m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
	inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] - m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
	inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] + m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
	inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] - m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
	inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] + m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
	inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] + m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
	inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] - m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
	inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] + m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
	inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] - m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
	inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] - m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
	inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] + m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
	inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] - m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
	inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] + m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
	// The first row of the matrix times the matching cofactors gives the determinant, which saves
	// working it out separately.
	const double det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
	if (det == 0.0)
		return false;
	for (int i = 0; i < 16; ++i)
		inverse[i] = inv[i] / det;
	return true;
}

// The world point under a screen position at a normalised depth (-1 near, 1 far).
bool Unproject(const SMapCamera& camera, float x, float y, double depth, double out[3])
{
	// Projection times view, both stored column by column, so the element at row r and column c is
	// at c * 4 + r. Doubles keep down the rounding in the inversion that follows.
	double viewProjection[16];
	for (int column = 0; column < 4; ++column)
		for (int row = 0; row < 4; ++row)
		{
			double sum = 0.0;
			for (int k = 0; k < 4; ++k)
				sum += static_cast<double>(camera.projection[k * 4 + row]) * camera.view[column * 4 + k];
			viewProjection[column * 4 + row] = sum;
		}
	double inverse[16];
	// The viewport's width and height are divisors below. In a viewport at 0, 0 of 800 x 600, the
	// screen corner 0, 0 becomes -1, 1 and the middle 400, 300 becomes 0, 0.
	if (!Invert(viewProjection, inverse) || camera.viewport[2] == 0.0f || camera.viewport[3] == 0.0f)
		return false;
	// Screen y grows downward, normalised y upward.
	const double ndc[4] = {2.0 * (x - camera.viewport[0]) / camera.viewport[2] - 1.0,
	                       1.0 - 2.0 * (y - camera.viewport[1]) / camera.viewport[3], depth, 1.0};
	double world[4];
	for (int row = 0; row < 4; ++row)
		world[row] = inverse[row] * ndc[0] + inverse[4 + row] * ndc[1] + inverse[8 + row] * ndc[2] + inverse[12 + row] * ndc[3];
	// The result is in homogeneous coordinates and has to be divided by its fourth part; at 0
	// there is no finite point.
	if (world[3] == 0.0)
		return false;
	for (int i = 0; i < 3; ++i)
		out[i] = world[i] / world[3];
	return true;
}

// Intersection of the ray under a screen position with the plane y = 0, plus the origin.
bool ScreenToPlane(const SMapCamera& camera, float x, float y, double& mapX, double& mapZ)
{
	double nearPoint[3];
	double farPoint[3];
	if (!Unproject(camera, x, y, -1.0, nearPoint) || !Unproject(camera, x, y, 1.0, farPoint))
		return false;
	const double dy = farPoint[1] - nearPoint[1];
	// A ray parallel to the plane never crosses it, and the division below would fail.
	if (dy == 0.0)
		return false;
	// The share of the way from the near to the far point at which the height is 0. With heights
	// 10 and -30, dy is -40 and t is 0.25.
	const double t = -nearPoint[1] / dy;
	mapX = nearPoint[0] + t * (farPoint[0] - nearPoint[0]) + camera.origin[0];
	mapZ = nearPoint[2] + t * (farPoint[2] - nearPoint[2]) + camera.origin[1];
	return true;
}
}  // namespace

SPixel CMap::ScreenToMapPixel(float x, float y) const
{
	double mapX = 0.0;
	double mapZ = 0.0;
	// Without a camera or a crossing the answer is 0, 0, which cannot be told from the map's first
	// pixel.
	if (!m_pCamera || !ScreenToPlane(*m_pCamera, x, y, mapX, mapZ))
		return {0, 0};
	int px = static_cast<int>(mapX);
	int pz = static_cast<int>(mapZ);
	// One wrap in each direction: on a map 5000 wide, -20 becomes 4980 and 5010 becomes 10. A
	// coordinate still negative after it gives 0, 0.
	if (px < 0)
		px += m_Width;
	else if (px >= m_Width)
		px -= m_Width;
	if (pz < 0)
		pz += m_Height;
	else if (pz >= m_Height)
		pz -= m_Height;
	if (px < 0 || pz < 0)
		return {0, 0};
	return {px, pz};
}

void CMap::ScreenToMapPoint(float x, float y, float out[3]) const
{
	// Cleared first, so a failed conversion leaves zeros. The middle value stays 0 on success too,
	// since the point lies on the plane y = 0.
	out[0] = out[1] = out[2] = 0.0f;
	double mapX = 0.0;
	double mapZ = 0.0;
	if (!m_pCamera || !ScreenToPlane(*m_pCamera, x, y, mapX, mapZ))
		return;
	// Wrapped as in ScreenToMapPixel, but on the unrounded coordinates, so the fraction within a
	// pixel is kept.
	if (mapX < 0.0)
		mapX += m_Width;
	else if (mapX >= m_Width)
		mapX -= m_Width;
	if (mapZ < 0.0)
		mapZ += m_Height;
	else if (mapZ >= m_Height)
		mapZ -= m_Height;
	out[0] = static_cast<float>(mapX);
	out[2] = static_cast<float>(mapZ);
}
