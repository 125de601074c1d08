/*
 * Keeps a path and a mode for each data folder, and turns a folder index plus a file name into the
 * path to open. LoadMod first resets every folder to the game's, then reads the mod description:
 * ReadToken hands each replace or extend statement to SetMode, and FinishRead builds the mod paths
 * from the modes collected. Errors met on the way are only flagged in members, which LoadMod
 * checks at the end to accept the mod or reset again. The free functions at the end work on the
 * shared instance or on plain paths.
 */
#include "defs/directorysettings.h"

#include "core/exception.h"
#include "files/discfile.h"
#include "files/keywords.h"
#include "files/lexer.h"
#include "files/reader.h"
#include "log/logstream.h"
#include "platform/systeminterface.h"

#include <memory>

namespace
{
// Indexed by EDataFolder, so the order must match that enum. The names stay in lower case because
// SetMode compares them with a lowered text.
const char* const FOLDER_NAMES[DATA_FOLDER_COUNT] = {
	"common", "events", "gfx", "history", "interface", "localisation", "map",
	"sound", "decisions", "missions", "units", "technologies", "script",
};

// Mods live here, below the working directory.
const char* const MOD_FOLDER = "mod/";

CDirectorySettings* g_pInstance = nullptr;

bool IsValidIndex(int index)
{
	return index >= 0 && index < DATA_FOLDER_COUNT;
}

const CString& EmptyString()
{
	static const CString empty;
	return empty;
}
} // namespace

CDirectorySettings* CDirectorySettings::Create()
{
	// Deletes the earlier instance, so pointers and folder references taken from it dangle after
	// this call.
	DestroyInstance();
	g_pInstance = new CDirectorySettings;
	return g_pInstance;
}

CDirectorySettings* CDirectorySettings::GetInstance()
{
	return g_pInstance;
}

void CDirectorySettings::DestroyInstance()
{
	delete g_pInstance;
	g_pInstance = nullptr;
}

CDirectorySettings::CDirectorySettings()
{
	// Only the game's folders are filled here; the mod folders stay empty until UseGameFolders
	// runs.
	for (int i = 0; i < DATA_FOLDER_COUNT; ++i)
		m_Folders[i] = FOLDER_NAMES[i];
}

const CString& CDirectorySettings::GetFolder(int index) const
{
	return IsValidIndex(index) ? m_Folders[index] : EmptyString();
}

const CString& CDirectorySettings::GetModFolder(int index) const
{
	return IsValidIndex(index) ? m_ModFolders[index] : EmptyString();
}

int CDirectorySettings::GetFolderMode(int index) const
{
	return IsValidIndex(index) ? m_Modes[index] : FOLDER_MODE_GAME;
}

bool CDirectorySettings::IsValidModName(const CString& name)
{
	// Two dots are refused anywhere in the name, so "a..b" fails while "a.b" passes.
	return !name.IsEmpty() && name.FindChar('/') < 0 && name.FindChar('\\') < 0 && name.Find("..") < 0 &&
		name.FindChar('\0') < 0;
}

// Every folder back to the game's: what a mod that failed to load leaves.
void CDirectorySettings::UseGameFolders()
{
	m_ModName = CString();
	m_ModTitle = CString();
	for (int i = 0; i < DATA_FOLDER_COUNT; ++i)
	{
		m_Modes[i] = FOLDER_MODE_GAME;
		m_ModFolders[i] = m_Folders[i];
	}
}

bool CDirectorySettings::LoadMod(const CString& name)
{
	MakeLogStream(__FILE__, __LINE__, LOG_KERNEL_RELEASE) << "Loading mod " << name;

	UseGameFolders();
	m_Error = false;
	m_FoldersBuilt = false;

	if (!IsValidModName(name))
	{
		MakeLogStream(__FILE__, __LINE__, LOG_MORVANDELL_ERROR) << "Invalid mod name \"" << name << "\".";
		return false;
	}

	const CString path = MOD_FOLDER + name + ".mod";
	if (!GetSystemInterface()->FileExists(path))
	{
		MakeLogStream(__FILE__, __LINE__, LOG_MORVANDELL_ERROR) << "Modfile " << path << " couldn't be opened.";
		return false;
	}

	// Set before reading because FinishRead puts the name into the folder paths.
	m_ModName = name;
	try
	{
		// The reader owns the lexer, the lexer the file.
		CReader reader(std::make_unique<CTextLexer>(std::make_unique<CBufferedDiscFile>(path, false)),
		               "UNNAMED_SESSION");
		ReadBlock(reader);
	}
	catch (const CFileException&)
	{
		MakeLogStream(__FILE__, __LINE__, LOG_MORVANDELL_ERROR) << "Modfile " << path << " couldn't be opened.";
		UseGameFolders();
		return false;
	}

	// An unknown folder, or a description the reader could not make sense of (its
	// errors are logged by the reader): no part of the mod is used.
	if (m_Error || !m_FoldersBuilt)
	{
		UseGameFolders();
		return false;
	}
	return true;
}

void CDirectorySettings::ReadToken(CReader& reader, int key)
{
	switch (key)
	{
	case KW_name:
		reader.ReadString(m_ModTitle);
		break;
	case KW_replace:
	case KW_extend:
	{
		CString folder;
		// A value that cannot be read as a string changes no mode.
		if (reader.ReadString(folder))
			SetMode(folder, key == KW_replace ? FOLDER_MODE_REPLACE : FOLDER_MODE_EXTEND);
		break;
	}
	default:
		// Other keys are ignored without a message, a block value and all.
		reader.SkipBlock();
		break;
	}
}

void CDirectorySettings::SetMode(const CString& folder, int mode)
{
	CString lower(folder);
	lower.ToLower();
	for (int i = 0; i < DATA_FOLDER_COUNT; ++i)
	{
		if (m_Folders[i] == lower)
		{
			// The last statement for a folder wins: "extend = gfx" after "replace = GFX" leaves
			// index 2 on extend.
			m_Modes[i] = mode;
			return;
		}
	}
	MakeLogStream(__FILE__, __LINE__, LOG_MORVANDELL_ERROR)
		<< "Error in modfile. Token \"" << lower << "\" is not recognised.";
	// Reading goes on after an unknown folder, so further unknown ones are logged too; LoadMod
	// then drops the whole mod.
	m_Error = true;
}

void CDirectorySettings::FinishRead()
{
	m_FoldersBuilt = true;
	for (int i = 0; i < DATA_FOLDER_COUNT; ++i)
	{
		// Folders without a statement keep the plain name from UseGameFolders. For a mod "Test"
		// that replaces gfx, index 2 becomes "mod/Test/gfx".
		if (m_Modes[i] != FOLDER_MODE_GAME)
			m_ModFolders[i] = MOD_FOLDER + m_ModName + "/" + m_Folders[i];
	}
}

CString CDirectorySettings::ResolvePath(int index, const CString& file) const
{
	switch (GetFolderMode(index))
	{
	case FOLDER_MODE_REPLACE:
		// No existence check and no fallback: a file the mod lacks is not looked for in the game's
		// folder.
		return GetModFolder(index) + file;
	case FOLDER_MODE_EXTEND:
		return SelectExistingPath(GetModFolder(index), GetFolder(index), file);
	default:
		return GetFolder(index) + file;
	}
}

CString SelectExistingPath(const CString& first, const CString& second, const CString& file)
{
	const CString candidate = first + file;
	// The second path is returned unchecked, so a result does not prove that the file exists.
	return GetSystemInterface()->FileExists(candidate) ? candidate : second + file;
}

CString GetModDirectory()
{
	const CDirectorySettings* settings = CDirectorySettings::GetInstance();
	return settings ? settings->GetModFolder(FOLDER_SCRIPT) : CString();
}

CString GetCommonModDirectory()
{
	const CDirectorySettings* settings = CDirectorySettings::GetInstance();
	return settings ? settings->GetModFolder(FOLDER_COMMON) : CString();
}

bool HasCommonExtension()
{
	const CDirectorySettings* settings = CDirectorySettings::GetInstance();
	return settings && settings->GetFolderMode(FOLDER_COMMON) != FOLDER_MODE_GAME;
}

bool HasUserExtension()
{
	const CDirectorySettings* settings = CDirectorySettings::GetInstance();
	// A replaced "script" folder answers false here, although GetModDirectory then names the mod's
	// folder.
	return settings && settings->GetFolderMode(FOLDER_SCRIPT) == FOLDER_MODE_EXTEND;
}
