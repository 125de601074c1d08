#include "history/historymanager.h"
#include "history/provincehistory.h"
#include "history/countryhistory.h"
#include "history/historyfilestore.h"

#include "country/country.h"
#include "country/countrysetup.h"
#include "country/countrytag.h"
#include "files/keptfiles.h"
#include "files/lexer.h"
#include "files/memoryfile.h"
#include "files/reader.h"
#include "files/writer.h"
#include "log/logsinks.h"
#include "log/logstream.h"
#include "map/map.h"
#include "map/building.h"
#include "map/province.h"
#include "map/provincebuilding.h"

#include "../../common/logcapture.h"
#include "../../common/tempfolder.h"
#include "../modifier_test_helpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <fstream>
#include <iterator>
#include <memory>

namespace
{
void WriteFile(const std::filesystem::path& path, const std::string& text)
{
	std::filesystem::create_directories(path.parent_path());
	std::ofstream(path, std::ios::binary) << text;
}

CCountryTag Tag(const char* text)
{
	return CCountryDataBase::GetInstance().FindTag(text);
}

CCountry& Country(const char* text)
{
	CCountry* country = Tag(text).GetCountry();
	EXPECT_NE(country, nullptr) << text;
	return *country;
}

// Provinces 0..4 over the sample's countries, and a history folder of their own.
class HistoryManagerTest : public testing::Test
{
protected:
	void SetUp() override
	{
		LoadCountryData(CString(ZORV_DATA) + "/common");
		for (int id = 0; id < 5; ++id)
			m_Provinces.push_back(std::make_unique<CProvince>(id, CString(("Area " + std::to_string(id)).c_str())));
		m_Folders.base = CString((m_Folder.GetPath() / "game").string().c_str());
		m_Folders.mod = CString((m_Folder.GetPath() / "mod").string().c_str());
	}
	void TearDown() override { CHistoryManager::GetInstance().Clear(); }

	std::vector<CProvince*> Provinces() const
	{
		std::vector<CProvince*> list;
		for (const auto& province : m_Provinces)
			list.push_back(province.get());
		return list;
	}
	void Game(const std::string& file, const std::string& text) { WriteFile(m_Folder.GetPath() / "game" / file, text); }
	void Mod(const std::string& file, const std::string& text) { WriteFile(m_Folder.GetPath() / "mod" / file, text); }
	CProvince& Province(int id) { return *m_Provinces[static_cast<size_t>(id)]; }

	CTempFolder m_Folder{"zorv-history"};
	CHistoryManager::SFolders m_Folders;
	std::vector<std::unique_ptr<CProvince>> m_Provinces;
};
} // namespace

// Entries at or before the date run, later ones wait; going back undoes them in
// reverse and puts the countries' province lists back.
TEST_F(HistoryManagerTest, DatedEntriesRunUpToTheDateAndUndoBackwards)
{
	Game("provinces/1 - alsace.txt", "1940.6.25 = { controller = GER }\n"
	                                 "owner = FRA controller = FRA add_core = FRA\n"
	                                 "1936.1.1 = { add_core = GER }\n");
	Game("provinces/2 - nowhere.txt", "owner = XXX\n");
	CHistoryManager& history = CHistoryManager::GetInstance();
	history.Load(Provinces(), m_Folders);
	ASSERT_TRUE(history.IsLoaded());
	// Read in any order, kept in ascending date order.
	std::vector<CKyvDate> dates;
	for (const CHistoryEntry* entry : history.GetProvinceHistory(1)->GetEntries())
		dates.push_back(entry->GetDate());
	EXPECT_EQ(dates, (std::vector<CKyvDate>{CKyvDate::GetNullDate(), CKyvDate::GetNullDate(), CKyvDate::GetNullDate(),
	                                         CKyvDate("1936.1.1"), CKyvDate("1940.6.25")}));

	const CKyvDate start("1936.1.1");
	history.ExecuteHistory(CKyvDate::GetHistoryStart(), CKyvDate::GetUndatedHistoryEnd());
	history.ExecuteHistory(CKyvDate::GetUndatedHistoryEnd(), start);
	CProvince& alsace = Province(1);
	EXPECT_EQ(alsace.GetOwner(), Tag("FRA"));
	EXPECT_EQ(alsace.GetController(), Tag("FRA"));
	EXPECT_TRUE(alsace.GetCores().Contains(Tag("FRA")));
	EXPECT_TRUE(alsace.GetCores().Contains(Tag("GER")));  // dated exactly the start date
	EXPECT_TRUE(Country("FRA").GetOwnedProvinces().Contains(1));
	EXPECT_TRUE(Country("FRA").GetControlledProvinces().Contains(1));
	EXPECT_TRUE(Country("GER").GetCoreProvinces().Contains(1));
	EXPECT_TRUE(Province(2).GetOwner().IsNull());  // XXX is no country

	history.ExecuteHistory(start, CKyvDate("1941.1.1"));
	EXPECT_EQ(alsace.GetOwner(), Tag("FRA"));
	EXPECT_EQ(alsace.GetController(), Tag("GER"));
	EXPECT_FALSE(Country("FRA").GetControlledProvinces().Contains(1));
	EXPECT_TRUE(Country("GER").GetControlledProvinces().Contains(1));

	history.ExecuteHistory(CKyvDate("1941.1.1"), start);
	EXPECT_EQ(alsace.GetController(), Tag("FRA"));
	EXPECT_FALSE(Country("GER").GetControlledProvinces().Contains(1));
	EXPECT_TRUE(alsace.GetCores().Contains(Tag("GER")));  // dated "to": not undone

	history.ExecuteHistory(start, CKyvDate::GetHistoryStart());
	EXPECT_TRUE(alsace.GetOwner().IsNull());
	EXPECT_TRUE(alsace.GetController().IsNull());
	EXPECT_TRUE(alsace.GetCores().IsEmpty());
	EXPECT_FALSE(Country("FRA").GetOwnedProvinces().Contains(1));
	EXPECT_FALSE(Country("GER").GetCoreProvinces().Contains(1));
}

// Which files are read: ids from the leading number of the file part, subfolders one
// level down, sorted names, and the mod's files by folder mode.
TEST_F(HistoryManagerTest, ProvinceFilesAreFoundByIdNameAndMode)
{
	Game("provinces/1 - a.txt", "owner = GER\n");
	Game("provinces/germany/3 - c.txt", "owner = GER\n");
	Game("provinces/notes.txt", "owner = GER\n");
	Game("provinces/0 - zero.txt", "owner = GER\n");
	Game("provinces/5 - beyond.txt", "owner = GER\n");
	Game("provinces/4 - d.txt", "owner = GER\n");
	Mod("provinces/4 - d.txt", "owner = ITA\n");
	Mod("provinces/4.txt", "controller = ENG\n");

	struct SCase
	{
		int mode;
		const char* owner1;
		const char* owner4;
		const char* controller4;
	};
	for (const SCase& test : {SCase{FOLDER_MODE_GAME, "GER", "GER", "GER"},
	                          SCase{FOLDER_MODE_REPLACE, "", "ITA", "ENG"},
	                          SCase{FOLDER_MODE_EXTEND, "GER", "ITA", "ENG"}})
	{
		SCOPED_TRACE(test.mode);
		for (const auto& province : m_Provinces)
		{
			province->SetOwner(CCountryTag());
			province->SetController(CCountryTag());
		}
		m_Folders.mode = test.mode;
		CHistoryManager& history = CHistoryManager::GetInstance();
		history.Load(Provinces(), m_Folders);
		history.ExecuteHistory(CKyvDate::GetHistoryStart(), CKyvDate("1936.1.1"));
		const auto expected = [](const char* text) { return *text ? Tag(text) : CCountryTag(); };
		EXPECT_EQ(Province(1).GetOwner(), expected(test.owner1));
		EXPECT_EQ(Province(4).GetOwner(), expected(test.owner4));
		EXPECT_EQ(Province(4).GetController(), expected(test.controller4));
		EXPECT_EQ(Province(3).GetOwner().IsNull(), test.mode == FOLDER_MODE_REPLACE);
		EXPECT_TRUE(Province(0).GetOwner().IsNull());
		history.ExecuteHistory(CKyvDate("1936.1.1"), CKyvDate::GetHistoryStart());
	}
	for (const auto& [name, id] : std::initializer_list<std::pair<const char*, int>>{
	         {"123 - paris.txt", 123}, {"france/123 - paris.txt", 123}, {"notes.txt", 0}, {"-4.txt", 0}})
		EXPECT_EQ(CHistoryManager::ProvinceIdFromName(name), id) << name;
	const auto files = CHistoryManager::ListFiles({m_Folders.base, {}, FOLDER_MODE_GAME}, "provinces", true);
	ASSERT_EQ(files.size(), 6u);
	EXPECT_EQ(files[0].name, "0 - zero.txt");
	EXPECT_EQ(files[4].name, "germany/3 - c.txt");
	EXPECT_EQ(files[5].name, "notes.txt");
}

// Country files by tag: the capital follows the dated statements both ways; a file
// named after no country is not read.
TEST_F(HistoryManagerTest, CountryCapitalFollowsItsHistory)
{
	Game("countries/ENG - england.txt", "capital = 3\n1939.9.1 = { capital = 4 }\n");
	Game("countries/qqq.txt", "capital = 2\n");
	CHistoryManager& history = CHistoryManager::GetInstance();
	history.Load(Provinces(), m_Folders);
	EXPECT_EQ(history.GetCountryHistory(Tag("ENG").GetIndex())->GetCount(), 2);
	history.ExecuteHistory(CKyvDate::GetHistoryStart(), CKyvDate("1936.1.1"));
	EXPECT_EQ(Country("ENG").GetCapital(), 3);
	EXPECT_EQ(Country("ENG").GetCapitalId(), 3);
	history.ExecuteHistory(CKyvDate("1936.1.1"), CKyvDate("1940.1.1"));
	EXPECT_EQ(Country("ENG").GetCapital(), 4);
	history.ExecuteHistory(CKyvDate("1940.1.1"), CKyvDate("1936.1.1"));
	EXPECT_EQ(Country("ENG").GetCapital(), 3);
}

// Bad statements are reported with the file or province and kept out of the game;
// executing a controller on a province without owner is reported and still done, and
// during set-up the controller then owns the province too.
TEST_F(HistoryManagerTest, BadStatementsAreReported)
{
	Game("provinces/1 - a.txt", "owner = QQQ\nfrobnicate = 3\nadd_core = ZZZ\n1936.1.1 = { controller = GER }\n");
	Game("countries/zz.txt", "capital = 1\n");
	CCapturedLog log;
	CHistoryManager& history = CHistoryManager::GetInstance();
	history.Load(Provinces(), m_Folders);
	history.ExecuteHistory(CKyvDate::GetHistoryStart(), CKyvDate("1936.1.1"));
	const std::string file = (m_Folder.GetPath() / "game" / "provinces" / "1 - a.txt").string();
	EXPECT_TRUE(log.Has(LOG_ERROR, "Unknown History Command ==>'frobnicate'<==  for province: " + file));
	EXPECT_TRUE(log.Has(LOG_ERROR, "Unknown countrytag for QQQ owner-change in Area 1"));
	EXPECT_TRUE(log.Has(LOG_ERROR, "Unknown countrytag ZZZ for add-core in Area 1"));
	EXPECT_TRUE(log.Has(LOG_ERROR, "Area 1has no owner set when GER is set as controller. "));
	EXPECT_TRUE(log.Has(LOG_ERROR, "Unknown history file in country database - "));
	EXPECT_TRUE(log.Has(LOG_ERROR, "ENG - ") && log.Has(LOG_ERROR, " is missing a history file."));
	EXPECT_FALSE(log.Has(LOG_ERROR, "REB - "));
	EXPECT_EQ(Province(1).GetOwner(), Tag("GER"));
	EXPECT_EQ(Province(1).GetController(), Tag("GER"));
	EXPECT_TRUE(Province(1).GetCores().IsEmpty());
	history.ExecuteHistory(CKyvDate("1936.1.1"), CKyvDate::GetHistoryStart());
	EXPECT_TRUE(Province(1).GetController().IsNull());
}

// The sample world after start-up history: every land province with a history file
// is owned and controlled by its country, which holds it in its lists; each country's
// capital is a province it owns.
TEST(SampleHistory, ProvincesGetTheirOwnersAndCountriesTheirCapitals)
{
	LoadCountryData(CString(ZORV_DATA) + "/common");
	// The history's building statements name the sample's building types.
	ModifierTest::ResetModifierDefinitions();
	{
		std::ifstream in(std::string(ZORV_DATA) + "/common/buildings.txt", std::ios::binary);
		const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
		CMemorySource source(text, false, "buildings.txt");
		CBuildingDataBase::GetInstance().Load(source.Reader());
	}
	CTempFolder folder("zorv-samplehistory");
	std::filesystem::copy(std::filesystem::path(ZORV_DATA) / "map", folder.GetPath() / "map",
	                      std::filesystem::copy_options::recursive);
	std::unique_ptr<CMap> map(CMap::CreateFromFolder((folder / "map").c_str(), nullptr));
	ASSERT_GT(map->GetProvinceCount(), 40);
	std::vector<CProvince*> provinces;
	for (int id = 0; id < map->GetProvinceCount(); ++id)
		provinces.push_back(map->GetProvince(id));
	CHistoryManager& history = CHistoryManager::GetInstance();
	history.Load(provinces, {CString(ZORV_DATA) + "/history", {}, FOLDER_MODE_GAME});
	history.ExecuteHistory(CKyvDate::GetHistoryStart(), CKyvDate::GetUndatedHistoryEnd());
	history.ExecuteHistory(CKyvDate::GetUndatedHistoryEnd(), CKyvDate("1936.1.1"));

	int owned = 0;
	for (int id = 1; id < map->GetProvinceCount(); ++id)
	{
		const CProvince& province = *provinces[static_cast<size_t>(id)];
		if (history.GetProvinceHistory(id)->IsEmpty())
		{
			EXPECT_TRUE(province.GetOwner().IsNull()) << id;
			continue;
		}
		++owned;
		ASSERT_FALSE(province.GetOwner().IsNull()) << id;
		// Minsk (27) is held by its owner's enemy.
		EXPECT_EQ(province.GetController(), id == 27 ? Tag("GER") : province.GetOwner()) << id;
		EXPECT_TRUE(province.GetCores().Contains(province.GetOwner())) << id;
		EXPECT_TRUE(province.GetOwner().GetCountry()->GetOwnedProvinces().Contains(id)) << id;
	}
	EXPECT_GE(owned, 39);
	EXPECT_EQ(provinces[3]->GetOwner(), Tag("ENG"));  // London
	EXPECT_EQ(provinces[27]->GetOwner(), Tag("SOV"));
	EXPECT_TRUE(Country("GER").GetControlledProvinces().Contains(27));
	EXPECT_FALSE(Country("SOV").GetControlledProvinces().Contains(27));
	EXPECT_TRUE(provinces[11]->GetCores().Contains(Tag("GER")));  // Alsace, a French province
	EXPECT_TRUE(provinces[12]->GetCores().Contains(Tag("ITA")));  // Corsica
	// Every owned province has its infrastructure; London its bases.
	for (int id = 1; id < map->GetProvinceCount(); ++id)
	{
		if (!provinces[static_cast<size_t>(id)]->GetOwner().IsNull())
		{
			EXPECT_GT(provinces[static_cast<size_t>(id)]->GetMaxInfrastructure().GetRaw(), 100) << id;
		}
	}
	EXPECT_EQ(provinces[3]->GetMaxInfrastructure().GetRaw(), 800);
	EXPECT_EQ(provinces[3]->GetNavalBase()->GetMax().GetRaw(), 4000);
	EXPECT_EQ(provinces[3]->GetAirBase()->GetMax().GetRaw(), 2000);
	for (const char* tag : {"GER", "ENG", "FRA", "ITA", "SOV", "USA"})
	{
		const CCountry& country = Country(tag);
		EXPECT_TRUE(country.Exists()) << tag;
		ASSERT_GT(country.GetCapital(), 0) << tag;
		EXPECT_EQ(provinces[static_cast<size_t>(country.GetCapital())]->GetOwner(), Tag(tag)) << tag;
	}
	history.Clear();
	map.reset();
	CProvinceBuilding::SetInfrastructureHandler(nullptr);
	CBuildingDataBase::DestroyInstance();
}

// The history files' store: a start keeps the files it read in the map's cache folder;
// the next start reads a file unchanged since from there and a changed one from disc, and
// writes the store again only when a file changed.
TEST(SampleHistory, UnchangedFilesAreReadFromTheStoreOfTheLastStart)
{
	LoadCountryData(CString(ZORV_DATA) + "/common");
	CTempFolder folder("zorv-historystore");
	std::filesystem::copy(std::filesystem::path(ZORV_DATA) / "map", folder.GetPath() / "map",
	                      std::filesystem::copy_options::recursive);
	std::filesystem::copy(std::filesystem::path(ZORV_DATA) / "history", folder.GetPath() / "history",
	                      std::filesystem::copy_options::recursive);
	// Without the caches a game started on the sample world left there: the first load below
	// would mark them current and then log a "File exception" for each it cannot use. The copy
	// starts as a fresh checkout does.
	for (const auto& entry : std::filesystem::directory_iterator(folder.GetPath() / "map" / "cache"))
		if (entry.path().filename() != ".gitignore")
			std::filesystem::remove_all(entry.path());
	// The first load of the map builds its caches (marked current as the game's load marks
	// them); the store is read over current caches only.
	const CString mapFolder((folder / "map").c_str());
	{
		std::unique_ptr<CMap> first(CMap::CreateFromFolder(mapFolder, nullptr));
		ASSERT_TRUE(first->WriteTimeFile());
	}
	std::unique_ptr<CMap> map(CMap::CreateFromFolder(mapFolder, nullptr));
	ASSERT_FALSE(map->AreCachesOutOfDate());
	std::vector<CProvince*> provinces;
	for (int id = 0; id < map->GetProvinceCount(); ++id)
		provinces.push_back(map->GetProvince(id));
	const CHistoryManager::SFolders folders{CString((folder / "history").c_str()), {}, FOLDER_MODE_GAME};
	CHistoryManager& history = CHistoryManager::GetInstance();
	// The files were copied just now; written again below, they change in size.
	history.SetFilesSettledAfter(0);
	CCapturedLog log;
	// A start's history: London's entries.
	auto start = [&] {
		history.ForgetFiles();
		history.ReadFileStore();
		history.Load(provinces, folders);
		history.WriteFileStore();
		return history.GetProvinceHistory(3)->GetCount();
	};
	const std::string store = (folder.GetPath() / "map" / "cache" / "history.bin").string();
	auto storeInode = [&store] {
		struct stat info{};
		return ::stat(store.c_str(), &info) == 0 ? info.st_ino : ino_t{0};
	};
	auto storedLondon = [&](std::string* changedTo) {
		std::string payload;
		EXPECT_TRUE(map->ReadCacheFile(CString(store.c_str()), payload));
		CKeptTextFiles files(0);
		EXPECT_TRUE(ParseHistoryFileStore(payload, files));
		std::string text;
		for (const CKeptTextFiles::SFileView& view : files.GetFiles())
			if (view.path->find("3 - London.txt") != std::string::npos)
			{
				text.assign(reinterpret_cast<const char*>(view.bytes->GetData()), view.bytes->GetSize());
				if (changedTo)
				{
					CBlob bytes;
					bytes.Append(changedTo->data(), changedTo->size());
					files.Keep(*view.path, view.stamp, std::move(bytes));
					EXPECT_TRUE(map->WriteCacheFile(CString(store.c_str()), FormatHistoryFileStore(files)));
					break;
				}
			}
		return text;
	};

	const int entries = start();
	ASSERT_NE(storeInode(), ino_t{0});
	const std::filesystem::path london = folder.GetPath() / "history" / "provinces" / "3 - London.txt";
	std::string text = storedLondon(nullptr);
	ASSERT_NE(text.find("manpower"), std::string::npos);
	// London's stored bytes with a statement commented out, the same size under the stamp
	// its file still has: read from the store, London has one entry less.
	text[text.find("manpower")] = '#';
	storedLondon(&text);
	const ino_t written = storeInode();
	EXPECT_EQ(start(), entries - 1);
	// Nothing changed, so the store was not written again.
	EXPECT_EQ(storeInode(), written);
	// London's file edited: read from disc, and stored again.
	WriteFile(london, "owner = ENG\ncontroller = ENG\nadd_core = ENG\nadd_core = FRA\n");
	EXPECT_EQ(start(), 4);
	EXPECT_EQ(storedLondon(nullptr), "owner = ENG\ncontroller = ENG\nadd_core = ENG\nadd_core = FRA\n");
	// No store, then stores read and written, without a word of the files.
	EXPECT_EQ(log.Count(LOG_ERROR, "File exception"), 0);

	history.Clear();
	history.SetFilesSettledAfter(2);
	map.reset();
}

// File names that give no province of the map are skipped without a word; two files of
// one province are both read.
TEST_F(HistoryManagerTest, FileNamesThatNameNoProvinceAreSkipped)
{
	Game("provinces/0 - x.txt", "owner = GER\n");
	Game("provinces/abc.txt", "owner = GER\n");
	Game("provinces/4294967297 - x.txt", "owner = GER\n");
	Game("provinces/9 - beyond.txt", "owner = GER\n");
	Game("provinces/2 - first.txt", "owner = GER\n");
	Game("provinces/2 - second.txt", "controller = ITA\n");
	Game("countries/GER - germany.txt", "capital = 1\n");
	CLogCapture log;
	CHistoryManager& history = CHistoryManager::GetInstance();
	history.Load(Provinces(), m_Folders);
	const std::string errors = log.GetAllText(LOG_ERROR).GetStdString();
	EXPECT_EQ(errors.find("provinces"), std::string::npos) << errors;
	history.ExecuteHistory(CKyvDate::GetHistoryStart(), CKyvDate("1936.1.1"));
	EXPECT_EQ(Province(2).GetOwner(), Tag("GER"));
	EXPECT_EQ(Province(2).GetController(), Tag("ITA"));
	EXPECT_TRUE(Province(0).GetOwner().IsNull());
	for (const auto& [name, id] : std::initializer_list<std::pair<const char*, int>>{
	         {"4294967297 - x.txt", 0}, {"999999 - x.txt", 999999}, {"1000000 - x.txt", 0}})
		EXPECT_EQ(CHistoryManager::ProvinceIdFromName(name), id) << name;
	history.ExecuteHistory(CKyvDate("1936.1.1"), CKyvDate::GetHistoryStart());
	history.Clear();
}

// The manager's country history is its own: what the running game records lands in the
// country's history, which the manager neither reads into nor clears.
TEST_F(HistoryManagerTest, TheManagersCountryHistoryIsNotTheCountrysRecord)
{
	Game("countries/ENG - england.txt", "capital = 3\n");
	CHistoryManager& history = CHistoryManager::GetInstance();
	history.Load(Provinces(), m_Folders);
	CCountry& england = Country("ENG");
	EXPECT_NE(history.GetCountryHistory(Tag("ENG").GetIndex()), &england.GetHistory());
	EXPECT_TRUE(england.GetHistory().IsEmpty());
	england.SetCapital(2, true);
	EXPECT_EQ(england.GetHistory().GetCount(), 1);
	EXPECT_EQ(england.GetHistory().GetFirstCapital(), 2);
	EXPECT_EQ(history.GetCountryHistory(Tag("ENG").GetIndex())->GetCount(), 1);
	history.Clear();
	EXPECT_EQ(england.GetHistory().GetCount(), 1);
	england.GetHistory().DeleteAll();
}
