/*
 * Feeds the game's data files, folder group by folder group and then the map, into a CVersion, and
 * finishes by storing a value that also covers the executable. A table lists the patterns for each
 * folder, and the folder's mode decides whether the game's set, the mod's set or both are added.
 * The closing step reads the checksum held by the version at that moment, so it has to stay after
 * the additions.
 */
#include "gamestate/datachecksum.h"

#include "app/versionchecksum.h"
#include "core/string.h"
#include "defs/directorysettings.h"
#include "log/logstream.h"
#include "net/version.h"

#include <cstdint>

namespace
{
struct SPattern
{
	// Null marks an unused slot, which the loops skip.
	const char* m_Text;
	bool m_Recurse;
};

// One folder's patterns: the game's relative to the game folder, the mod's after the
// mod's folder of the same index.
struct SChecksumGroup
{
	int m_Folder;
	// Slots left out of an initializer are zeroed, so their text is null. FOLDER_HISTORY fills all
	// six; a seventh pattern needs both arrays enlarged.
	SPattern m_Game[6];
	SPattern m_Mod[6];
};

const SChecksumGroup GROUPS[] = {
	{FOLDER_COMMON, {{"common\\*.txt", false}, {"common\\countries\\*.txt", false}}, {{"\\*.txt", false}, {"\\countries\\*.txt", false}}},
	{FOLDER_EVENTS, {{"events\\*.txt", false}}, {{"\\*.txt", false}}},
	{FOLDER_MISSIONS, {{"missions\\*.txt", false}}, {{"\\*.txt", false}}},
	{FOLDER_UNITS, {{"units\\*.txt", false}, {"units\\models\\*.txt", false}}, {{"\\*.txt", false}, {"\\models\\*.txt", false}}},
	{FOLDER_SCRIPT, {{"script\\*.lua", false}, {"script\\country\\*.lua", false}}, {{"\\*.lua", false}, {"\\country\\*.lua", false}}},
	{FOLDER_TECHNOLOGIES, {{"technologies\\*.txt", false}}, {{"\\*.txt", false}}},
	{FOLDER_DECISIONS, {{"decisions\\*.txt", false}}, {{"\\*.txt", false}}},
	{FOLDER_HISTORY,
	 {{"history\\countries\\*.txt", false},
	  {"history\\diplomacy\\*.txt", false},
	  {"history\\provinces\\*.*", true},
	  {"history\\wars\\*.txt", false},
	  {"history\\leaders\\*.txt", false},
	  {"history\\units\\*.txt", false}},
	 {{"\\countries\\*.txt", false},
	  {"\\diplomacy\\*.txt", false},
	  {"\\provinces\\*.txt", false},
	  {"\\wars\\*.txt", false},
	  {"\\leaders\\*.txt", false},
	  {"\\units\\*.txt", false}}},
};

// The map's files that decide the game: its description and the caches derived from the
// map's pictures and tables (the caches' stamp of their sources, and the adjacencies).
const char* const MAP_FILES[] = {"\\default.map", "\\cache\\time", "\\cache\\adjacencies.bin"};

// Null settings count as game mode, which is why the mod branches below can dereference folders
// without a test of their own.
int ModeOf(const CDirectorySettings* folders, int index)
{
	return folders != nullptr ? folders->GetFolderMode(index) : FOLDER_MODE_GAME;
}
} // namespace

void AddGameDataChecksums(CVersion& version, const CDirectorySettings* folders)
{
	for (const SChecksumGroup& group : GROUPS)
	{
		const int mode = ModeOf(folders, group.m_Folder);
		// A mode that is neither REPLACE nor GAME passes both tests: for FOLDER_EVENTS,
		// "events\*.txt" is added first, then the mod folder's "\*.txt".
		if (mode != FOLDER_MODE_REPLACE)
			for (const SPattern& pattern : group.m_Game)
				if (pattern.m_Text != nullptr)
					version.AddFolderChecksum(pattern.m_Text, pattern.m_Recurse);
		if (mode != FOLDER_MODE_GAME)
		{
			// Mod patterns begin with a backslash because they are appended directly to this path.
			const CString mod = folders->GetModFolder(group.m_Folder);
			for (const SPattern& pattern : group.m_Mod)
				if (pattern.m_Text != nullptr)
					version.AddFolderChecksum(mod + pattern.m_Text, pattern.m_Recurse);
		}
	}
	const int mapMode = ModeOf(folders, FOLDER_MAP);
	if (mapMode != FOLDER_MODE_REPLACE)
		for (const char* file : MAP_FILES)
			version.AddFileChecksum(CString("map") + file);
	if (mapMode != FOLDER_MODE_GAME)
		for (const char* file : MAP_FILES)
			version.AddFileChecksum(folders->GetModFolder(FOLDER_MAP) + file);
	// The program itself, chained in as a file is.
	version.SetData(static_cast<int>(ChainFileChecksum(version.GetChecksum(), GetExecutableChecksum())));
}

// Prints the version as it stands, so call it after AddGameDataChecksums to log the data value set
// there.
void LogDataChecksum(const CVersion& version)
{
	LOG_STREAM(LOG_SETUP) << "Checksum is " << version.GetText() << "    " << version.GetData() << "\n";
}
