#pragma once
// The data checksum of an installation. Every machine of a multiplayer game must run the
// same build over the same rules and data: each chains the files that decide how the game
// plays into the data number of its version record, and a session refuses a machine
// whose record differs (net/version.h).

class CDirectorySettings;
class CVersion;

// Chains into the data number, group by group: the common, events, missions, units,
// script, technologies, decisions and history files, then the map's default.map and its
// caches "cache/time" and "cache/adjacencies.bin", then the running program. Each group
// takes the game's files unless its folder mode is the mod's alone, and the mod's files
// (after the game's) when a mod uses the folder. Without directory settings every folder
// is the game's. Missing folders and files that cannot be read add nothing.
void AddGameDataChecksums(CVersion& version, const CDirectorySettings* folders);
// The Setup line that names the record: "Checksum is", its text and its data number.
void LogDataChecksum(const CVersion& version);
