/*
 * Builds and takes apart save names by string operations alone. MakeFileName adds the extension
 * that IsListedFile looks for and GetListedName cuts off again.
 */
#include "ingame/savegame.h"

#include "defs/countrytag.h"
#include "text/kyvdate.h"

namespace savegame
{
CString GetSaveDirectory(const CString& modName)
{
	if (modName.IsEmpty())
		return CString("save games/");
	return "mod/" + modName + "/save games/";
}

CString MakeDefaultName(const CCountryTag& tag, const CKyvDate& date, bool multiplayer)
{
	CString name(tag.GetTag());
	const int blank = name.FindChar(' ');
	if (blank >= 0)
		name = name.Mid(0, blank) + "_" + name.Mid(blank + 1, name.GetLength());
	name += date.ToFileString();
	if (multiplayer)
		return "mp_" + name;
	return name;
}

ENameCheck MakeFileName(const CString& typed, CString& fileName)
{
	const CString name = typed.Trim();
	if (name.IsEmpty())
		return ENameCheck::EMPTY;
	// Any ".." is refused, even inside a name such as "a..b".
	if (name.FindChar('/') >= 0 || name.FindChar('\\') >= 0 || name.Find(CString("..")) >= 0)
		return ENameCheck::OUTSIDE_FOLDER;
	// Only the text from the last dot counts: "berlin.old" has its dot at 6, ".old" is not the
	// extension, and the file becomes "berlin.old.zorv".
	const int dot = name.ReverseFind('.');
	const bool hasExtension = dot > 0 && name.Mid(dot, name.GetLength()) == EXTENSION;
	fileName = hasExtension ? name : name + EXTENSION;
	return ENameCheck::ACCEPTED;
}

bool IsListedFile(const CString& fileName)
{
	const int length = fileName.GetLength();
	return length >= 4 && fileName.Mid(length - 4, length) == "zorv";
}

CString GetListedName(const CString& fileName)
{
	// IsListedFile does not ask for the dot, so a file "myzorv" is listed and shown whole.
	const int cut = fileName.Find(CString(EXTENSION));
	return cut < 0 ? fileName : fileName.Mid(0, cut);
}
} // namespace savegame
