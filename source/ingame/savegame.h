#pragma once
// The names of saving from the playing screen: the folder saves go to, the name the
// save window proposes, the file name a typed name is written under, and the name a
// file on disc is listed as. Plain text rules, without disc access, so that the save
// window, the autosave and their tests share them.

#include "core/string.h"

class CCountryTag;
class CKyvDate;

namespace savegame
{
// The extension every save carries, and the text by which the list recognises a save.
constexpr const char* EXTENSION = ".zorv";

// The folder of the saves, relative to the game folder and ending in its separator:
// "save games/" without a mod, "mod/<name>/save games/" with the mod of that name.
CString GetSaveDirectory(const CString& modName);

// The proposed name: the country tag with its first blank made "_", then the date as
// year_month_day_hour (GER1936_01_01_00); "mp_" in front in a multiplayer game.
CString MakeDefaultName(const CCountryTag& tag, const CKyvDate& date, bool multiplayer);

enum class ENameCheck
{
	ACCEPTED,
	EMPTY,
	// The name holds "/", "\" or "..": written as it stands it could reach outside the
	// save folder, so it is not saved at all.
	OUTSIDE_FOLDER,
};

// The file name a typed name is saved under: spaces, tabs and line ends cut from both
// ends, then ".zorv" added unless the name already ends in it after a first character
// (berlin -> berlin.zorv, berlin.zorv stays, berlin.ZORV -> berlin.ZORV.zorv,
// .zorv -> .zorv.zorv). fileName is set only when the answer is ACCEPTED.
ENameCheck MakeFileName(const CString& typed, CString& fileName);

// Whether the list of saves shows a file: its name ends in "zorv".
bool IsListedFile(const CString& fileName);

// The name a listed file shows: cut at its first ".zorv" (the whole name without one).
CString GetListedName(const CString& fileName);
} // namespace savegame
