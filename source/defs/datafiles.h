#pragma once
// The data files of the game's folders as the mod and the game give them: one file
// resolved through the directory settings, the files of a folder with one extension,
// and the start-up script.

#include "core/string.h"

#include <vector>

// The start-up script, from the game's script folder or the mod's, as the directory
// settings say.
CString GetStartupScriptPath();
// A data file of a folder, taken from the mod's folder or the game's as the folder's
// mode says (extend: the mod's when it exists there); the folder's default name without
// directory settings.
CString ResolveDataFile(int folder, const CString& file);
// The files of a data folder ending in the extension (".gfx"): the game's files that
// the mod does not replace, then the mod's, each group in ascending order of the
// lower-cased names, which are also what the mod and the game are compared by. None
// without directory settings.
std::vector<CString> CollectDataFiles(int folder, const CString& extension);
