#pragma once
// The game's data folders and the mod that changes them. The data live in thirteen
// folders below the working directory; a mod is a folder "mod/<name>/" with replacement
// or additional data plus a description "mod/<name>.mod" that says, folder by folder,
// whether the mod replaces the game's folder or extends it file by file:
//
//     name = "Test Mod"
//     extend = localisation
//     replace = gfx
//
// Every subsystem that opens a data file asks the one instance where to look:
//
//     const CString path = CDirectorySettings::GetInstance()->ResolvePath(FOLDER_COMMON, "/defines.lua");
//
// The start-up creates the instance and loads the mod named by "-mod "; afterwards it
// is only read.

#include "core/string.h"
#include "files/persistent.h"

// Folder indices; every caller uses these numbers.
enum EDataFolder : int
{
	FOLDER_COMMON = 0,
	FOLDER_EVENTS = 1,
	FOLDER_GFX = 2,
	FOLDER_HISTORY = 3,
	FOLDER_INTERFACE = 4,
	FOLDER_LOCALISATION = 5,
	FOLDER_MAP = 6,
	FOLDER_SOUND = 7,
	FOLDER_DECISIONS = 8,
	FOLDER_MISSIONS = 9,
	FOLDER_UNITS = 10,
	FOLDER_TECHNOLOGIES = 11,
	FOLDER_SCRIPT = 12,
	DATA_FOLDER_COUNT = 13
};

// How a mod uses a folder.
enum EFolderMode : int
{
	FOLDER_MODE_GAME = 0,     // the game's folder only
	FOLDER_MODE_REPLACE = 1,  // the mod's folder instead of the game's
	FOLDER_MODE_EXTEND = 2    // the mod's file where it exists, else the game's
};

class CDirectorySettings : public CPersistent
{
public:
	// Makes the process-wide instance (replacing an earlier one) and answers it.
	static CDirectorySettings* Create();
	// The process-wide instance; null before Create.
	static CDirectorySettings* GetInstance();
	static void DestroyInstance();

	CDirectorySettings();

	// The game's folder of an index ("common" ...), without a trailing separator.
	const CString& GetFolder(int index) const;
	// The mod's folder of an index: "mod/<name>/<folder>" for a folder the mod uses, the
	// plain folder name for the others once a mod has been tried, empty before.
	const CString& GetModFolder(int index) const;
	// FOLDER_MODE_...; indices outside the table answer the game's mode.
	int GetFolderMode(int index) const;

	// The name given to a LoadMod that succeeded; empty otherwise.
	const CString& GetModName() const { return m_ModName; }
	// The description's "name".
	const CString& GetModTitle() const { return m_ModTitle; }

	// Loads the description "mod/<name>.mod". True when it was read without errors and
	// named only known folders. On any failure every folder is the game's again (mode 0),
	// so the game never runs half-modded. A name holding "/", "\" or ".." is refused.
	bool LoadMod(const CString& name);

	// The path of the data file in the folder of that index, as its mode says: the
	// game's folder, the mod's folder, or the mod's file when it exists. file starts
	// with its own separator ("/defines.lua").
	CString ResolvePath(int index, const CString& file) const;

	// Whether a mod name can be used as a file name in "mod/".
	static bool IsValidModName(const CString& name);

	// The ".mod" statements.
	void ReadToken(CReader& reader, int key) override;
	// Builds the mod folder paths of the folders the mod uses.
	void FinishRead() override;

private:
	void UseGameFolders();
	void SetMode(const CString& folder, int mode);

	CString m_ModName;
	bool m_Error = false;
	bool m_FoldersBuilt = false;
	CString m_ModTitle;
	int m_Modes[DATA_FOLDER_COUNT] = {};
	CString m_Folders[DATA_FOLDER_COUNT];
	CString m_ModFolders[DATA_FOLDER_COUNT];
};

// first + file when the installed system interface finds that file, else second + file.
// Plain concatenations: the file name brings its own leading separator.
CString SelectExistingPath(const CString& first, const CString& second, const CString& file);

// The mod folder helpers that the AI scripts call (as "CAI" table functions). Without
// an instance the folders are empty and the tests false.
// The mod folder of "script".
CString GetModDirectory();
// The mod folder of "common".
CString GetCommonModDirectory();
// Whether the mod replaces or extends "common".
bool HasCommonExtension();
// Whether the mod extends "script".
bool HasUserExtension();
