#pragma once
// CHistoryManager: everything read from the "history" data folder: a province history
// for every province, a country history for every country, the diplomatic history, and
// the leaders' own histories. It reads the files once at start-up, executes history
// between two dates whenever the game's date is set (forwards, or backwards undoing what
// the forward run did), and hands the relations of history to a game that starts.
//
// Province files live in "provinces" (or one folder below it); the leading number of a
// file name is the province id, so "123 - paris.txt" belongs to province 123. Country
// files live in "countries"; the first three letters of a file name are the country's
// tag. Diplomacy files live in "diplomacy". A mod's files replace the game's files of the
// same name, or all of them, as the directory settings' folder mode says.
//
// The history changes the live game objects directly; a country's own history (the
// record of what changed during play, CCountry::GetHistory) is not the manager's.

#include "core/string.h"
#include "defs/directorysettings.h"
#include "text/kyvdate.h"

#include <memory>
#include <vector>

class CCountryHistory;
class CKeptTextFiles;
class CDiplomaticHistory;
class CWar;
class CWarHistory;
class CProvince;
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
	// Reads every history subfolder of the folders for the provinces (indexed by id; null
	// slots are skipped) and the country database's countries.
	void Load(const std::vector<CProvince*>& provinces, const SFolders& folders);
	bool IsLoaded() const { return m_Loaded; }
	// Deletes all loaded history; the game objects keep what history gave them. The
	// files' bytes stay kept for the next load (see ForgetFiles).
	void Clear();
	// Forgets the history files' bytes kept from the last load: the next load reads every
	// file from disc.
	void ForgetFiles();
	// The history files' store in the loaded map's cache folder (history/historyfilestore.h).
	// ReadFileStore keeps its files for the next load, when no file is kept yet and the
	// map's caches were current at its load (a map built again from changed sources has a
	// store of other sources). WriteFileStore writes the files kept since, when the loads
	// since changed them. Both do nothing without a map.
	void ReadFileStore();
	void WriteFileStore();
	// A history file is kept only when it was last written at least this many seconds
	// before it is read (2 by default; see CKeptTextFiles). Forgets the kept files.
	void SetFilesSettledAfter(int seconds);

	// Runs everything dated after "from" up to and including "to" when from is earlier,
	// and undoes everything dated after "to" up to and including "from" when it is
	// later; then rebuilds the area groups (also for equal dates). Loads the history
	// first when it has not been loaded since the last Clear.
	void ExecuteHistory(const CKyvDate& from, const CKyvDate& to);
	const CKyvDate& GetExecutedTo() const { return m_ExecutedTo; }

	// A game starts from history at the date: the game diplomacy's history gets a copy of
	// every diplomatic entry dated up to it; the inactive wars that began by then become
	// the game's previous wars, and the active wars, without their entries after the
	// game's date, its active wars. The wars stay in the manager's lists too.
	void MoveHistoryToGameState(const CKyvDate& date);

	// Takes the war out of both war lists without deleting it.
	void RemoveWar(const CWar* war);
	// A war being deleted leaves the lists of the manager, if there is one (the game and
	// the manager both hold the wars of history: whoever deletes one, the other forgets it).
	static void ForgetWar(const CWar* war);
	const std::vector<CWar*>& GetActiveWars() const { return m_ActiveWars; }
	const std::vector<CWar*>& GetInactiveWars() const { return m_InactiveWars; }
	// Every war entry of every war of history, for execution (it owns none of them).
	CWarHistory& GetWarHistory() { return *m_pWarHistory; }

	// The loaded history of a province id, or of the country of that index; null when
	// there is none.
	const CProvinceHistory* GetProvinceHistory(int province) const;
	const CCountryHistory* GetCountryHistory(int country) const;
	CCountryHistory* AccessCountryHistory(int country);
	const CDiplomaticHistory& GetDiplomaticHistory() const { return *m_pDiplomacy; }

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

private:
	void LoadProvinces(const std::vector<CProvince*>& provinces, const SFolders& folders);
	void LoadCountries(const SFolders& folders);
	void LoadDiplomacy(const SFolders& folders);
	void LoadWars(const SFolders& folders);
	void DeleteWars();
	// Wars that gained both sides go to the active wars, those that lost one to the
	// inactive ones.
	void SortWars();

	// Index i belongs to province id i.
	std::vector<std::unique_ptr<CProvinceHistory>> m_Provinces;
	// Index i belongs to the country of tag index i (0: the empty country).
	std::vector<std::unique_ptr<CCountryHistory>> m_Countries;
	std::unique_ptr<CDiplomaticHistory> m_pDiplomacy;
	std::unique_ptr<CWarHistory> m_pWarHistory;
	// The wars of history, owned: those with both sides at the date executed last, and
	// the others (every war read starts here).
	std::vector<CWar*> m_ActiveWars;
	std::vector<CWar*> m_InactiveWars;
	bool m_Loaded = false;
	CKyvDate m_ExecutedTo;
	// The history files' bytes from the last load, which Clear keeps: a new game reads
	// the history again, and a file unchanged since is read from memory.
	std::unique_ptr<CKeptTextFiles> m_pFiles;
};

// The wars of the "wars" history folder: one new war per file, its history read from the
// file (each entry joining the shared listing). Logs "History loaded for #<path>
// entries = <count>" per file in Setup. The caller owns the wars.
std::vector<CWar*> LoadWarFiles(const CHistoryManager::SFolders& folders);
