#pragma once
// The save folder on disc: the saves it lists, whether an autosave is due, and the
// rotation of the three autosaves. The names of saving are savegame.h's.

#include "core/string.h"

#include <vector>

class CKyvDate;

namespace savefolder
{
// The three autosaves, newest first.
constexpr const char* AUTOSAVE = "autosave.zorv";
constexpr const char* OLD_AUTOSAVE = "oldautosave.zorv";
constexpr const char* OLDER_AUTOSAVE = "olderautosave.zorv";

// The files of the folder whose names end in "zorv" (folders skipped), oldest last write
// first; of two written at the same time the one the folder lists later comes first. A
// missing folder lists none.
std::vector<CString> ListSaves(const CString& directory);

// Whether the autosave interval (0 never, 1 weekly, 2 monthly, 3 half-yearly, 4 yearly, 5
// every five years; others never) asks for an autosave on the day of the date.
bool IsAutosaveDue(int interval, const CKyvDate& date);

// A file about to be written over: owner write added, so that a read-only save can be
// replaced (a missing file is no error).
void MakeWritable(const CString& path);

// Makes room for a new autosave: the old one becomes the older, the newest the old one.
// A step that fails is logged and the rest goes on.
void RotateAutosaves(const CString& directory);

// The folder and every missing folder above it; false when it cannot be made.
bool MakeFolders(const CString& directory);
}  // namespace savefolder
