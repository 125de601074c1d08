#pragma once
// The lobby server's settings file (metaserver.txt), in the token format:
//
//     name = "metaserver"          the database (SQLite: metaserver.db beside the server)
//     address = "localhost"        the database server's address
//     game = "diplomacy"           the game identifier; it forms the per-game table names
//     port = 1635                  kept for the program that starts the server
//     channellist = { channel = { name = "GENERAL" type = 1 password = "" } ... }
//
// and the limits that keep one peer from taking the server (SMetaserverLimits; each key
// is optional). "version" is a version text on writing and a version block on reading.

#include "core/string.h"
#include "files/persistent.h"
#include "lobby/loginthrottle.h"
#include "net/lobbygamerecords.h"
#include "net/version.h"

#include <vector>

// What one address, one connection or one user may take of the server. A limit of 0
// turns that limit off.
struct SMetaserverLimits
{
	// "connections_per_address": connections (logged in or not, half-open ones too) from
	// one IP address; further ones are not answered.
	int m_ConnectionsPerAddress = 16;
	// "login_timeout": seconds a connection may stay without a logged-in user before it
	// is dropped.
	int m_LoginTimeout = 10;
	// "chat_rate" lines a second per user, with "chat_burst" lines at once; chat texts
	// and channel changes over it are refused with a note to the sender.
	int m_ChatRate = 2;
	int m_ChatBurst = 10;
	// "send_backlog": packets that may wait for one connection; a connection whose
	// backlog reaches it is dropped as a slow reader.
	int m_SendBacklog = 2048;
	// "login_failures", "login_failure_window", "login_block" and
	// "login_failures_per_address" (see CLoginThrottle).
	SLoginThrottleLimits m_LoginThrottle;
};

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
	SMetaserverLimits m_Limits;

	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;

	// Reads the settings file; false when a statement at its top level was wrong (the
	// reader logs each error with the file and line; the rest is read all the same).
	bool ReadFile(const CString& fileName);
	void FinishRead() override { m_ReadCleanly = true; }

	// The game identifier forms table names: only [A-Za-z0-9_], 1 to 32 characters.
	static bool IsValidGameIdentifier(const CString& game);

private:
	bool m_ReadCleanly = false;
	bool m_HadErrors = false;
};
