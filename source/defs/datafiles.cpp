/*
 * Turns a folder number and a file name or extension into paths, choosing between the game's
 * folder and the mod's through the CDirectorySettings instance. Names are lower-cased when listed,
 * so sorting and the comparison of mod and game see one spelling.
 */
#include "defs/datafiles.h"

#include "defs/directorysettings.h"

#include <algorithm>
#include <filesystem>

namespace
{
CString Lower(const CString& text)
{
	CString lower = text;
	lower.ToLower();
	return lower;
}

// The lower-cased names of the folder's files that end in the extension (compared
// without regard to case), sorted.
std::vector<CString> ListFiles(const CString& folder, const CString& extension)
{
	std::vector<CString> names;
	std::error_code error;
	const CString wanted = Lower(extension);
	// The error code replaces exceptions: a folder that does not exist gives an empty list.
	for (std::filesystem::directory_iterator it(folder.GetStdString(), error), end; !error && it != end;
	     it.increment(error))
	{
		if (!it->is_regular_file(error))
			continue;
		const CString name = Lower(CString(it->path().filename().string().c_str()));
		// The name must be longer than the extension, so a file called just ".gfx" is left out.
		// For "units.gfx" the part from position 5 is compared.
		if (name.GetLength() > wanted.GetLength() &&
		    name.Mid(name.GetLength() - wanted.GetLength(), name.GetLength()) == wanted)
			names.push_back(name);
	}
	std::sort(names.begin(), names.end(),
	          [](const CString& a, const CString& b) { return a.GetStdString() < b.GetStdString(); });
	return names;
}
}  // namespace

CString GetStartupScriptPath()
{
	return ResolveDataFile(FOLDER_SCRIPT, "/autoexec.lua");
}

CString ResolveDataFile(int folder, const CString& file)
{
	if (const CDirectorySettings* folders = CDirectorySettings::GetInstance())
		return folders->ResolvePath(folder, file);
	// Indexed by the folder number, so the order must match the FOLDER_ constants and the number
	// must be 0 to 12. The file brings its own leading slash, as "/autoexec.lua" does.
	static const char* const DEFAULT_FOLDERS[] = {"common", "events", "gfx", "history", "interface", "localisation",
	                                              "map", "sound", "decisions", "missions", "units", "technologies",
	                                              "script"};
	return CString(DEFAULT_FOLDERS[folder]) + file;
}

std::vector<CString> CollectDataFiles(int folder, const CString& extension)
{
	const CDirectorySettings* folders = CDirectorySettings::GetInstance();
	if (!folders)
		return {};
	const int mode = folders->GetFolderMode(folder);
	std::vector<CString> modNames;
	// In game mode the list of mod names stays empty, so no game file is held back below.
	if (mode != FOLDER_MODE_GAME)
		modNames = ListFiles(folders->GetModFolder(folder), extension);
	std::vector<CString> paths;
	if (mode != FOLDER_MODE_REPLACE)
		for (const CString& name : ListFiles(folders->GetFolder(folder), extension))
			if (std::find(modNames.begin(), modNames.end(), name) == modNames.end())
				paths.push_back(folders->GetFolder(folder) + "/" + name);
	for (const CString& name : modNames)
		paths.push_back(folders->GetModFolder(folder) + "/" + name);
	return paths;
}
