#include "history/historymanager.h"

#include "politics/government.h"

#include "country/country.h"
#include "country/countrytag.h"
#include "files/lexer.h"
#include "files/reader.h"
#include "history/leaderhistory.h"
#include "history/provincehistory.h"
#include "log/logstream.h"
#include "map/map.h"
#include "map/province.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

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

// The ".txt" files of one folder (with subfolders: every plain file, and the ".txt"
// files one folder down as "folder/file"), sorted by lower-cased name. Each entry keeps
// the path it was listed under, so that no folder is listed again per file.
std::vector<SListedFile> ListNames(const std::filesystem::path& folder, bool withSubfolders)
{
	std::vector<SListedFile> names;
	names.reserve(FILE_LIST_RESERVE);
	if (folder.empty())
		return names;
	std::error_code error;
	for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
	{
		const std::string name = Lower(CString(it->path().filename().string().c_str())).GetStdString();
		if (it->is_regular_file(error))
		{
			if (withSubfolders || EndsWithTxt(name))
				names.push_back({CString(name.c_str()), CString(it->path().string().c_str())});
		}
		else if (withSubfolders && it->is_directory(error) && name != ".svn")
		{
			std::error_code inner;
			for (std::filesystem::directory_iterator file(it->path(), inner), last; !inner && file != last;
			     file.increment(inner))
			{
				const std::string fileName = Lower(CString(file->path().filename().string().c_str())).GetStdString();
				if (file->is_regular_file(inner) && EndsWithTxt(fileName))
					names.push_back({CString((name + "/" + fileName).c_str()), CString(file->path().string().c_str())});
			}
		}
	}
	std::stable_sort(names.begin(), names.end(), [](const SListedFile& a, const SListedFile& b) {
		return a.name.GetStdString() < b.name.GetStdString();
	});
	return names;
}

void ReadInto(CPersistent& history, const CString& path)
{
	try
	{
		CReader reader(new CTextLexer(path), path, true);
		history.ReadBlock(reader);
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

CHistoryManager::CHistoryManager() = default;

CHistoryManager::~CHistoryManager() = default;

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

int CHistoryManager::ReadCapitalId(const CString& value)
{
	const std::string& text = value.GetStdString();
	if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos)
		return 0;
	return std::atoi(text.c_str());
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

void CHistoryManager::Load(const std::vector<CProvince*>& provinces, const SFolders& folders)
{
	Clear();
	LoadProvinces(provinces, folders);
	LoadCountries(folders);
	LoadLeaderFiles(folders);
	m_Loaded = true;
}

void CHistoryManager::LoadProvinces(const std::vector<CProvince*>& provinces, const SFolders& folders)
{
	m_Provinces.reserve(provinces.size());
	for (CProvince* province : provinces)
		m_Provinces.push_back(province ? std::make_unique<CProvinceHistory>(province) : nullptr);
	// The file each province's history came from, to report a second one.
	std::vector<CString> readFrom(m_Provinces.size());
	for (const SFile& file : ListFiles(folders, "provinces", true))
	{
		const int id = ProvinceIdFromName(file.name);
		if (id <= 0)
		{
			LOG_STREAM(LOG_ERROR) << "Error: the history file name gives no province id (it must start with the "
			                         "province's number), in file: "
			                      << file.path << "\n";
			continue;
		}
		if (id >= static_cast<int>(m_Provinces.size()) || !m_Provinces[static_cast<size_t>(id)])
		{
			LOG_STREAM(LOG_ERROR) << "Error: the history file names province " << id
			                      << ", which the map does not have, in file: " << file.path << "\n";
			continue;
		}
		CString& first = readFrom[static_cast<size_t>(id)];
		if (!first.IsEmpty())
			LOG_STREAM(LOG_ERROR) << "Error: a second history file for province " << id << ": " << file.path
			                      << " (the first is " << first << "); both are read\n";
		else
			first = file.path;
		ReadInto(*m_Provinces[static_cast<size_t>(id)], file.path);
	}
}

void CHistoryManager::LoadCountries(const SFolders& folders)
{
	const CCountryDataBase& database = CCountryDataBase::GetInstance();
	for (const SFile& file : ListFiles(folders, "countries", false))
	{
		const std::string& name = file.name.GetStdString();
		const CString letters(name.substr(0, std::min<size_t>(3, name.size())).c_str());
		CString upper = letters;
		upper.ToUpper();
		const CCountryTag tag = name.size() >= 3 ? database.FindTag(upper) : CCountryTag();
		CCountry* country = tag.IsNull() ? nullptr : database.GetCountry(tag.GetIndex());
		if (!country)
		{
			LOG_STREAM(LOG_ERROR) << "Unknown history file in country database - " << file.path << "\n";
			continue;
		}
		CCountryHistory& history = country->m_history;
		ReadInto(history, file.path);
		ReportBadCapitals(history, file.path);
		LOG_STREAM(LOG_SETUP) << "History loaded for #" << upper << " filename = " << file.path
		                      << " entires = " << history.GetStatementCount() << "\n";
	}
	for (int index = 1; index < database.GetCount(); ++index)
	{
		const CCountryTag tag = database.GetTag(index);
		const CCountry* country = database.GetCountry(index);
		if (country && country->m_history.IsEmpty() && !tag.IsRebel())
			LOG_STREAM(LOG_ERROR) << tag.GetTag() << " - " << tag.GetName() << " is missing a history file.\n";
	}
}

void CHistoryManager::ReportBadCapitals(const CCountryHistory& history, const CString& path) const
{
	for (const CCountryHistory::SEntry& entry : history.GetEntries())
		for (const CCountryHistory::SStatement& statement : entry.statements)
		{
			if (statement.key != "capital")
				continue;
			const int id = ReadCapitalId(statement.value);
			// Province slots are known once a map is loaded; without one only the form is checked.
			const bool known = id > 0 && (m_Provinces.empty() || (id < static_cast<int>(m_Provinces.size()) &&
			                                                       m_Provinces[static_cast<size_t>(id)]));
			if (!known)
				LOG_STREAM(LOG_ERROR) << "Error: capital '" << statement.value
				                      << "' names no province, in file: " << path << " line: " << statement.line
				                      << "\n";
		}
}

void CHistoryManager::Clear()
{
	m_Provinces.clear();
	const CCountryDataBase& database = CCountryDataBase::GetInstance();
	for (int index = 0; index < database.GetCount(); ++index)
		if (CCountry* country = database.GetCountry(index))
			country->m_history.Clear();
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
	const CCountryDataBase& database = CCountryDataBase::GetInstance();
	if (country < 0 || country >= database.GetCount())
		return nullptr;
	const CCountry* owner = database.GetCountry(country);
	return owner ? &owner->m_history : nullptr;
}

void CHistoryManager::ExecuteHistory(const CKyvDate& from, const CKyvDate& to)
{
	if (!m_Loaded)
		Load();
	m_ExecutedTo = to;
	if (from == to)
		return;
	LOG_STREAM(LOG_GAME) << "Executing History from " << from.ToString() << " to  " << to.ToString() << "\n";
	for (const auto& history : m_Provinces)
		if (history)
			history->ExecuteRange(from, to);
	ExecuteCountries(from, to);
	ExecuteLeaderHistories(from, to);
}

// A country's capital at a date is the one its latest "capital" statement up to that
// date names, so running history either way sets the capital from the statements; a
// country whose range holds no capital statement keeps its capital.
void CHistoryManager::ExecuteCountries(const CKyvDate& from, const CKyvDate& to)
{
	const CKyvDate& low = std::min(from, to);
	const CKyvDate& high = std::max(from, to);
	const CCountryDataBase& database = CCountryDataBase::GetInstance();
	for (int index = 1; index < database.GetCount(); ++index)
	{
		CCountry* country = database.GetCountry(index);
		if (!country)
			continue;
		bool changed = false;
		int capital = 0;
		for (const CCountryHistory::SEntry& entry : country->m_history.GetEntries())
			for (const CCountryHistory::SStatement& statement : entry.statements)
			{
				if (statement.key != "capital")
					continue;
				changed = changed || (entry.date > low && entry.date <= high);
				if (entry.date <= to)
					capital = std::atoi(statement.value.GetStdString().c_str());
			}
		// The order-of-battle file: the latest "oob" up to the date.
		country->SetOOBFile(country->m_history.GetOOBFileAt(to));
		// The form of government: the latest "government" up to the date, when the range
		// holds one (a name the government list does not know changes nothing).
		CGovernment* government = nullptr;
		bool governmentChanged = false;
		for (const CCountryHistory::SEntry& entry : country->m_history.GetEntries())
			for (const CCountryHistory::SStatement& statement : entry.statements)
				if (statement.key == "government" && entry.date <= to)
				{
					governmentChanged = governmentChanged || (entry.date > low && entry.date <= high);
					government = CGovernmentDataBase::GetInstance().Find(statement.value);
				}
		if (governmentChanged && government != nullptr)
			country->SetGovernment(government, false);
		if (!changed)
			continue;
		country->SetCapital(capital);
		country->SetActingCapital(capital);
	}
}
