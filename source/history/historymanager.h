#pragma once
// CHistoryManager: the dated history of the provinces and countries, read from the
// "history" data folder and replayed up to the start date when a game starts.
//
// Province files live in "provinces" (or one folder below it); the leading number of a
// file name is the province id, so "123 - paris.txt" belongs to province 123. Country
// files live in "countries"; the first three letters of a file name are the country's
// tag; their statements are read into the country's own history (CCountryHistory). Of
// the country statements, "capital" (a province id) is executed; the others are kept. A mod's files replace the game's files of the same name, or all of them,
// as the directory settings' folder mode says.

#include "core/string.h"
#include "defs/directorysettings.h"
#include "text/kyvdate.h"

#include <memory>
#include <vector>

class CProvince;
class CCountryHistory;
class CProvinceHistory;

class CHistoryManager
{
public:
	// The game's and the mod's history folder and the mod's mode for it.
	struct SFolders
	{
		CString base;
		CString mod;
		int mode = FOLDER_MODE_GAME;
	};

	static CHistoryManager& GetInstance();
	CHistoryManager();
	~CHistoryManager();

	// Reads the history of the loaded map's provinces and of the country database's
	// countries from the directory settings' history folders. Without a map there is
	// nothing to bind province history to: nothing is loaded.
	void Load();
	// Reads the history of the provinces (indexed by id; null slots are skipped) from
	// the folders.
	void Load(const std::vector<CProvince*>& provinces, const SFolders& folders);
	bool IsLoaded() const { return m_Loaded; }
	// Forgets all loaded history, the countries' histories included; the game objects
	// keep what history gave them.
	void Clear();

	// Runs everything dated after "from" up to and including "to" when from is earlier,
	// and undoes everything dated after "to" up to and including "from" when it is
	// later. Loads the history first when it has not been loaded since the last Clear.
	void ExecuteHistory(const CKyvDate& from, const CKyvDate& to);
	const CKyvDate& GetExecutedTo() const { return m_ExecutedTo; }

	// The loaded history of a province id, or the history of the country of that index;
	// null when there is none.
	const CProvinceHistory* GetProvinceHistory(int province) const;
	const CCountryHistory* GetCountryHistory(int country) const;

	// The files of one history subfolder, in reading order: the game's, then the mod's,
	// each sorted by lower-cased name. The name is lower-cased and, for a file one
	// folder down (with subfolders), "folder/file".
	struct SFile
	{
		CString path;
		CString name;
	};
	static std::vector<SFile> ListFiles(const SFolders& folders, const char* subfolder, bool withSubfolders);
	// The province id a listed file name gives: the leading number of its file part
	// (at most six digits); 0 when it gives none.
	static int ProvinceIdFromName(const CString& name);
	// The province id a "capital" value gives: a whole number of at most six digits;
	// 0 for anything else.
	static int ReadCapitalId(const CString& value);

private:
	void LoadProvinces(const std::vector<CProvince*>& provinces, const SFolders& folders);
	void LoadCountries(const SFolders& folders);
	void ExecuteCountries(const CKyvDate& from, const CKyvDate& to);
	// Logs, with file and line, each "capital" statement that names no province.
	void ReportBadCapitals(const CCountryHistory& history, const CString& path) const;

	// Index i belongs to province id i. A country's history is kept by the country
	// itself (CCountry::m_history): the manager reads into it and runs it.
	std::vector<std::unique_ptr<CProvinceHistory>> m_Provinces;
	bool m_Loaded = false;
	CKyvDate m_ExecutedTo;
};
