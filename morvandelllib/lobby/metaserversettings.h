#pragma once
// The lobby server's settings file (metaserver.txt), in the token format:
//
//     name = "metaserver"          the database (SQLite: metaserver.db beside the server)
//     address = "localhost"        the database server's address
//     game = "diplomacy"           the game identifier; it forms the per-game table names
//     port = 1635                  kept for the program that starts the server
//     channellist = { channel = { name = "GENERAL" type = 1 password = "" } ... }
//
// "version" is a version text on writing and a version block on reading.

#include "core/string.h"
#include "files/persistent.h"
#include "net/lobbygamerecords.h"
#include "net/version.h"

#include <vector>

class CMetaserverSettings : public CPersistent
{
public:
	std::vector<CMetaserverChannelRecord> m_Channels;
	CString m_Name = "metaserver";
	CString m_Address = "localhost";
	CString m_Game = "diplomacy";
	CString m_VersionText;
	int m_Port = 1635;
	CVersion m_Version;

	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;

	// Reads the settings file; false (reported by the reader) when it cannot be read.
	bool ReadFile(const CString& fileName);

	// The game identifier forms table names: only [A-Za-z0-9_], 1 to 32 characters.
	static bool IsValidGameIdentifier(const CString& game);
};
