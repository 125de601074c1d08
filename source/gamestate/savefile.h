#pragma once
// The one writer of save files: the whole game state as text, written beside the target
// and renamed over it, so that a failed write never leaves a half save in place of a whole
// one (the old file stays). The headless run and the playing screen both save through it.

#include "core/string.h"

class CBlob;
class CCurrentGameState;

namespace savefile
{
// The whole game state as a save file, in text.
void WriteSave(const CCurrentGameState& state, CBlob& bytes);
// The bytes at path (through path + ".tmp", renamed over it). False, with errno telling
// why, when the file cannot be written; the target is then untouched.
bool WriteFile(const CString& path, const CBlob& bytes);
// Both: false, with the reason in error ("Could not open file: " and the path, or "Could
// not write file: " and the path), when the save cannot be written.
bool SaveGameTo(const CCurrentGameState& state, const CString& path, CString& error);
}  // namespace savefile
