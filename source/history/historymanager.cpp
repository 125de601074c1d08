#include "history/historymanager.h"

#include "core/installed.h"
#include "country/country.h"
#include "country/countrytag.h"
#include "files/keptfiles.h"
#include "files/lexer.h"
#include "files/reader.h"
#include "diplomacy/diplomacy.h"
#include "diplomacy/diplomacyenvironment.h"
#include "diplomacy/war.h"
#include "history/countryhistory.h"
#include "diplomacy/diplomatichistory.h"
#include "history/historyfilestore.h"
#include "history/leaderhistory.h"
#include "history/provincehistory.h"
#include "diplomacy/warhistory.h"
#include "log/logstream.h"
#include "map/areagroup.h"
#include "map/map.h"
#include "map/province.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include <dirent.h>
#include <sys/stat.h>

namespace
{
// Room reserved for the file lists: a large map has many thousand province files.
constexpr size_t FILE_LIST_RESERVE = 12000;

CString Lower(const CString& text)
{
	CString lower = text;
	lower.ToLower();
	return lower;
}

bool EndsWithTxt(const std::string& name)
{
	return name.size() > 4 && name.compare(name.size() - 4, 4, ".txt") == 0;
}

// The child folder of "folder" whose lower-cased name is "subfolder", so that
// "Provinces" and "provinces" both serve; empty when there is none.
std::filesystem::path FindSubfolder(const CString& folder, const char* subfolder)
{
	std::error_code error;
	if (folder.IsEmpty())
		return {};
	for (std::filesystem::directory_iterator it(folder.GetStdString(), error), end; !error && it != end;
	     it.increment(error))
		if (it->is_directory(error) && Lower(CString(it->path().filename().string().c_str())) == subfolder)
			return it->path();
	return {};
}

// A listed file: its lower-cased name (with subfolders "folder/file") and its path on
// disc, which keeps the name's own case.
struct SListedFile
{
	CString name;
	CString path;
};

// Each entry of a folder but "." and "..": its name, its path and whether it is a plain
// file or a folder. A large map has a history file for each of its ten thousand
// provinces: readdir hands out each name and (on most file systems) its type, where the
// standard library's directory iterator built and took apart a path object for every
// entry, about 2,500 instructions each.
template <typename TVisit>
void ForEachEntry(const std::string& folder, TVisit visit)
{
	DIR* dir = ::opendir(folder.c_str());
	if (!dir)
		return;
	const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
	std::string path;
	while (const dirent* entry = ::readdir(dir))
	{
		const char* name = entry->d_name;
		if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
			continue;
		path.assign(prefix).append(name);
		bool regular = entry->d_type == DT_REG;
		bool directory = entry->d_type == DT_DIR;
		// A link counts as what it names; a file system that gives no types is asked.
		if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN)
		{
			struct stat status;
			if (::stat(path.c_str(), &status) == 0)
			{
				regular = S_ISREG(status.st_mode);
				directory = S_ISDIR(status.st_mode);
			}
		}
		visit(name, path, regular, directory);
	}
	::closedir(dir);
}

// The ".txt" files of one folder (with subfolders: every plain file, and the ".txt"
// files one folder down as "folder/file"), sorted by lower-cased name. Each entry keeps
// the path it was listed under, so that no folder is listed again per file.
std::vector<SListedFile> ListNames(const std::filesystem::path& folder, bool withSubfolders)
{
	std::vector<SListedFile> names;
	names.reserve(FILE_LIST_RESERVE);
	if (folder.empty())
		return names;
	ForEachEntry(folder.string(), [&](const char* entry, const std::string& path, bool regular, bool directory) {
		const std::string name = Lower(CString(entry)).GetStdString();
		if (regular)
		{
			if (withSubfolders || EndsWithTxt(name))
				names.push_back({CString(name.c_str()), CString(path.c_str())});
		}
		else if (withSubfolders && directory && name != ".svn")
		{
			ForEachEntry(path, [&](const char* file, const std::string& filePath, bool fileRegular, bool) {
				const std::string fileName = Lower(CString(file)).GetStdString();
				if (fileRegular && EndsWithTxt(fileName))
					names.push_back({CString((name + "/" + fileName).c_str()), CString(filePath.c_str())});
			});
		}
	});
	std::stable_sort(names.begin(), names.end(), [](const SListedFile& a, const SListedFile& b) {
		return a.name.GetStdString() < b.name.GetStdString();
	});
	return names;
}

// Reads the file into the object; a file that cannot be read is reported.
template <typename TRead>
void ReadFile(CKeptTextFiles& files, const CString& path, TRead read)
{
	try
	{
		CReader reader(files.OpenLexer(path), path);
		read(reader);
	}
	catch (const CFileException& exception)
	{
		LOG_STREAM(LOG_ERROR) << "File exception: " << exception.GetMessage() << "\n";
	}
}
} // namespace

CHistoryManager& CHistoryManager::GetInstance()
{
	static CHistoryManager manager;
	return manager;
}

namespace
{
CHistoryManager* g_pHistoryManager = nullptr;

// A war deleted elsewhere leaves the manager's lists.
class CHistoryWarHooks final : public CWarHooks
{
public:
	void WarDestroyed(const CWar& war) override { CHistoryManager::ForgetWar(&war); }
};

// Never destroyed: wars may die at exit, after the statics of this file.
CWarHooks& WarHooks()
{
	static CHistoryWarHooks* hooks = new CHistoryWarHooks;
	return *hooks;
}
}

CHistoryManager::CHistoryManager()
	: m_pDiplomacy(std::make_unique<CDiplomaticHistory>()), m_pWarHistory(std::make_unique<CWarHistory>(nullptr)),
	  m_pFiles(std::make_unique<CKeptTextFiles>())
{
	g_pHistoryManager = this;
	TInstalled<CWarHooks>::Set(&WarHooks());
}

CHistoryManager::~CHistoryManager()
{
	DeleteWars();
	if (g_pHistoryManager == this)
	{
		g_pHistoryManager = nullptr;
		TInstalled<CWarHooks>::Set(nullptr);
	}
}

std::vector<CHistoryManager::SFile> CHistoryManager::ListFiles(const SFolders& folders, const char* subfolder,
                                                               bool withSubfolders)
{
	std::vector<SListedFile> modFiles;
	const std::filesystem::path modFolder =
		folders.mode != FOLDER_MODE_GAME ? FindSubfolder(folders.mod, subfolder) : std::filesystem::path();
	if (!modFolder.empty())
		modFiles = ListNames(modFolder, withSubfolders);
	std::vector<CString> modNames;
	modNames.reserve(modFiles.size());
	for (const SListedFile& file : modFiles)
		modNames.push_back(file.name);
	std::vector<SFile> files;
	files.reserve(FILE_LIST_RESERVE);
	if (folders.mode != FOLDER_MODE_REPLACE)
	{
		const std::filesystem::path baseFolder = FindSubfolder(folders.base, subfolder);
		for (const SListedFile& file : ListNames(baseFolder, withSubfolders))
			if (!std::binary_search(modNames.begin(), modNames.end(), file.name,
			                        [](const CString& a, const CString& b) { return a.GetStdString() < b.GetStdString(); }))
				files.push_back({file.path, file.name});
	}
	for (const SListedFile& file : modFiles)
		files.push_back({file.path, file.name});
	return files;
}

int CHistoryManager::ProvinceIdFromName(const CString& name)
{
	const std::string& text = name.GetStdString();
	const size_t slash = text.find('/');
	const std::string file = slash == std::string::npos ? text : text.substr(slash + 1);
	// At most six digits: a longer number names no province (and cannot overflow).
	size_t digits = 0;
	while (digits < file.size() && file[digits] >= '0' && file[digits] <= '9')
		++digits;
	if (digits == 0 || digits > 6)
		return 0;
	return std::atoi(file.substr(0, digits).c_str());
}

void CHistoryManager::Load()
{
	const CMap* map = CMap::GetInstance();
	if (!map)
		return;
	std::vector<CProvince*> provinces;
	provinces.reserve(static_cast<size_t>(map->GetProvinceCount()));
	for (int id = 0; id < map->GetProvinceCount(); ++id)
		provinces.push_back(map->GetProvince(id));
	SFolders folders;
	if (const CDirectorySettings* settings = CDirectorySettings::GetInstance())
	{
		folders.base = settings->GetFolder(FOLDER_HISTORY);
		folders.mod = settings->GetModFolder(FOLDER_HISTORY);
		folders.mode = settings->GetFolderMode(FOLDER_HISTORY);
	}
	else
		folders.base = "history";
	Load(provinces, folders);
}

void CHistoryManager::ForgetFiles()
{
	m_pFiles->Clear();
}

void CHistoryManager::SetFilesSettledAfter(int seconds)
{
	m_pFiles = std::make_unique<CKeptTextFiles>(seconds);
}

namespace
{
const char* const FILE_STORE = "cache/history.bin";
}

void CHistoryManager::ReadFileStore()
{
	const CMap* map = CMap::GetInstance();
	if (!map || map->AreCachesOutOfDate() || m_pFiles->GetCount() != 0)
		return;
	const CString path = map->GetMapFilePath(FILE_STORE);
	std::error_code error;
	// No store yet (the first start of the map) is no fault.
	if (!std::filesystem::is_regular_file(path.GetStdString(), error))
		return;
	std::string payload;
	if (!map->ReadCacheFile(path, payload))
		return;
	if (ParseHistoryFileStore(payload, *m_pFiles))
		m_pFiles->MarkUnchanged();
	else
		LOG_STREAM(LOG_ERROR) << "File exception: Error reading datafile: " << path << "\n";
}

void CHistoryManager::WriteFileStore()
{
	const CMap* map = CMap::GetInstance();
	if (!map || !m_pFiles->HasChanged())
		return;
	if (map->WriteCacheFile(map->GetMapFilePath(FILE_STORE), FormatHistoryFileStore(*m_pFiles)))
		m_pFiles->MarkUnchanged();
}

void CHistoryManager::Load(const std::vector<CProvince*>& provinces, const SFolders& folders)
{
	Clear();
	LoadProvinces(provinces, folders);
	LoadCountries(folders);
	LoadDiplomacy(folders);
	LoadWars(folders);
	LoadLeaderFiles(folders, m_pFiles.get());
	// Only this load's files stay kept.
	m_pFiles->ForgetUnused();
	m_Loaded = true;
}

void CHistoryManager::LoadProvinces(const std::vector<CProvince*>& provinces, const SFolders& folders)
{
	m_Provinces.reserve(provinces.size());
	for (CProvince* province : provinces)
		m_Provinces.push_back(province ? std::make_unique<CProvinceHistory>(province) : nullptr);
	for (const SFile& file : ListFiles(folders, "provinces", true))
	{
		// A name that gives no province of the map (0, negative, too large) is no
		// province file: skipped without a word.
		const int id = ProvinceIdFromName(file.name);
		if (id <= 0 || id >= static_cast<int>(m_Provinces.size()) || !m_Provinces[static_cast<size_t>(id)])
			continue;
		CProvinceHistory& history = *m_Provinces[static_cast<size_t>(id)];
		ReadFile(*m_pFiles, file.path, [&history](CReader& reader) { history.ReadBlock(reader); });
	}
}

void CHistoryManager::LoadCountries(const SFolders& folders)
{
	const CCountryDataBase& database = CCountryDataBase::GetInstance();
	m_Countries.reserve(static_cast<size_t>(database.GetCount()));
	for (int index = 0; index < database.GetCount(); ++index)
		m_Countries.push_back(std::make_unique<CCountryHistory>(database.GetCountry(index)));
	for (const SFile& file : ListFiles(folders, "countries", false))
	{
		const std::string& name = file.name.GetStdString();
		CString upper(name.substr(0, std::min<size_t>(3, name.size())).c_str());
		upper.ToUpper();
		const CCountryTag tag = name.size() >= 3 ? database.FindTag(upper) : CCountryTag();
		CCountryHistory* history = tag.IsNull() ? nullptr : AccessCountryHistory(tag.GetIndex());
		if (history == nullptr || history->GetCountry() == nullptr)
		{
			LOG_STREAM(LOG_ERROR) << "Unknown history file in country database - " << file.path << "\n";
			continue;
		}
		ReadFile(*m_pFiles, file.path, [history](CReader& reader) { history->ReadBlock(reader); });
		LOG_STREAM(LOG_SETUP) << "History loaded for #" << upper << " filename = " << file.path
		                      << " entires = " << history->GetCount() << "\n";
	}
	for (int index = 1; index < static_cast<int>(m_Countries.size()); ++index)
	{
		const CCountryTag tag = database.GetTag(index);
		if (m_Countries[static_cast<size_t>(index)]->IsEmpty() && !tag.IsRebel())
			LOG_STREAM(LOG_ERROR) << tag.GetTag() << " - " << tag.GetName() << " is missing a history file.\n";
	}
}

void CHistoryManager::LoadDiplomacy(const SFolders& folders)
{
	for (const SFile& file : ListFiles(folders, "diplomacy", false))
		ReadFile(*m_pFiles, file.path, [this](CReader& reader) { m_pDiplomacy->ReadDiplomacyFile(reader); });
}

void CHistoryManager::LoadWars(const SFolders& folders)
{
	CWarHistory::SetShared(m_pWarHistory.get());
	for (CWar* war : LoadWarFiles(folders))
		m_InactiveWars.push_back(war);
	CWarHistory::SetShared(nullptr);
}

void CHistoryManager::DeleteWars()
{
	// Each war leaves the lists as it dies (ForgetWar): delete from copies.
	std::vector<CWar*> wars;
	wars.swap(m_ActiveWars);
	wars.insert(wars.end(), m_InactiveWars.begin(), m_InactiveWars.end());
	m_InactiveWars.clear();
	for (CWar* war : wars)
		delete war;
	// The entries died with their wars' histories, which took them out of the listing.
	m_pWarHistory->Clear();
}

void CHistoryManager::RemoveWar(const CWar* war)
{
	for (std::vector<CWar*>* list : {&m_ActiveWars, &m_InactiveWars})
		list->erase(std::remove(list->begin(), list->end(), war), list->end());
}

void CHistoryManager::ForgetWar(const CWar* war)
{
	if (g_pHistoryManager != nullptr)
		g_pHistoryManager->RemoveWar(war);
}

void CHistoryManager::SortWars()
{
	std::vector<CWar*> moved;
	for (auto it = m_InactiveWars.begin(); it != m_InactiveWars.end();)
		if ((*it)->IsActive())
		{
			moved.push_back(*it);
			m_ActiveWars.push_back(*it);
			it = m_InactiveWars.erase(it);
		}
		else
			++it;
	for (auto it = m_ActiveWars.begin(); it != m_ActiveWars.end();)
		if (!(*it)->IsActive() && std::find(moved.begin(), moved.end(), *it) == moved.end())
		{
			m_InactiveWars.push_back(*it);
			it = m_ActiveWars.erase(it);
		}
		else
			++it;
}

void CHistoryManager::Clear()
{
	m_Provinces.clear();
	m_Countries.clear();
	m_pDiplomacy = std::make_unique<CDiplomaticHistory>();
	DeleteWars();
	m_Loaded = false;
	m_ExecutedTo = CKyvDate();
}

const CProvinceHistory* CHistoryManager::GetProvinceHistory(int province) const
{
	if (province < 0 || province >= static_cast<int>(m_Provinces.size()))
		return nullptr;
	return m_Provinces[static_cast<size_t>(province)].get();
}

const CCountryHistory* CHistoryManager::GetCountryHistory(int country) const
{
	if (country < 0 || country >= static_cast<int>(m_Countries.size()))
		return nullptr;
	return m_Countries[static_cast<size_t>(country)].get();
}

CCountryHistory* CHistoryManager::AccessCountryHistory(int country)
{
	return const_cast<CCountryHistory*>(GetCountryHistory(country));
}

void CHistoryManager::ExecuteHistory(const CKyvDate& from, const CKyvDate& to)
{
	if (!m_Loaded)
		Load();
	m_ExecutedTo = to;
	if (from != to)
	{
		LOG_STREAM(LOG_GAME) << "Executing History from " << from.ToString() << " to  " << to.ToString() << "\n";
		for (const auto& history : m_Provinces)
			if (history)
				history->ExecuteRange(from, to);
		for (const auto& history : m_Countries)
			if (history->GetCountry() != nullptr)
				history->ExecuteRange(from, to);
		ExecuteLeaderHistories(from, to);
		m_pDiplomacy->ExecuteRange(from, to);
		m_pWarHistory->ExecuteRange(from, to);
		SortWars();
	}
	// Who can pass where, and who is allied with whom, follow what history changed.
	if (CMap::GetInstance() != nullptr)
	{
		RebuildAccessAreaGroups();
		RebuildAlliedAreaGroups();
	}
}

void CHistoryManager::MoveHistoryToGameState(const CKyvDate& date)
{
	CDiplomaticHistory& game = GetDiplomacyEnvironment().GetDiplomacy().GetHistory();
	for (const CHistoryEntry* entry : m_pDiplomacy->GetEntries())
	{
		if (date < entry->GetDate())
			continue;
		const auto* diplomatic = static_cast<const CDiplomaticHistoryEntry*>(entry);
		// The game's history owns what it holds: it gets its own entry for the same
		// (shared) relation.
		CDiplomaticHistoryEntry* copy =
			CDiplomaticHistoryEntry::Create(diplomatic->GetSharedRelation(), diplomatic->IsRemove());
		if (copy == nullptr)
			continue;
		copy->SetDate(entry->GetDate());
		game.SetDate(entry->GetDate());
		game.AddEntry(copy);
	}
	CWarList& wars = CWarList::GetInstance();
	for (CWar* war : m_InactiveWars)
		if (!(date < war->GetStartDate()) &&
		    std::find(wars.GetPreviousWars().begin(), wars.GetPreviousWars().end(), war) == wars.GetPreviousWars().end())
			wars.GetPreviousWars().push_back(war);
	for (CWar* war : m_ActiveWars)
	{
		// The war's entries after the game's date go, out of the shared listing with them,
		// so that no later run of history executes an entry that is gone.
		war->DiscardFutureHistory();
		if (std::find(wars.GetActiveWars().begin(), wars.GetActiveWars().end(), war) == wars.GetActiveWars().end())
			wars.GetActiveWars().push_back(war);
	}
	// An ended war's sides fight together only where an active war holds them so.
	for (CWar* war : wars.GetPreviousWars())
		war->RefreshFightingTogether();
}

// The war files ------------------------------------------------------------------------------

std::vector<CWar*> LoadWarFiles(const CHistoryManager::SFolders& folders)
{
	std::vector<CWar*> wars;
	for (const CHistoryManager::SFile& file : CHistoryManager::ListFiles(folders, "wars", false))
	{
		CWar* war = new CWar();
		try
		{
			CReader reader(std::make_unique<CTextLexer>(file.path), file.path);
			war->GetHistory().ReadBlock(reader);
		}
		catch (const CFileException& exception)
		{
			LOG_STREAM(LOG_ERROR) << "File exception: " << exception.GetMessage() << "\n";
		}
		wars.push_back(war);
		LOG_STREAM(LOG_SETUP) << "History loaded for #" << file.path << " entries = " << war->GetHistory().GetCount()
		                      << "\n";
	}
	return wars;
}
