#pragma once
// The "*.txt" files of a data folder that the units and technologies loaders read, in
// their order: the game's files, then the mod's, each list sorted by lower-cased name.
// In the mode that lets the mod extend the game's folder, a mod file replaces the game's
// file of the same lower-cased name; in the mode that replaces the folder only the mod's
// files count; in the game's mode only the game's.

#include "core/string.h"

#include <vector>

std::vector<CString> ListFolderTextFiles(const CString& gameFolder, const CString& modFolder, int mode);
