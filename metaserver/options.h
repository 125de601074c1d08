#pragma once
// The lobby server's command line.

#include <string>
#include <vector>

struct SMetaserverCommandLine
{
	std::string m_WorkDir;
	std::string m_Settings = "metaserver.txt";
	std::string m_Backend = "sqlite";
	// The database: an SQLite file name, or a PostgreSQL database name or connection
	// string; empty: the settings' "name" (and "address").
	std::string m_Database;
	std::string m_Listen = "127.0.0.1";
	int m_Port = 1638;
	bool m_InitDb = false;
	std::string m_AddUser;
	std::string m_UserType = "normal";
	std::string m_SetPassword;
	bool m_NoLegacyPasswords = false;
	int m_HashCost = 0;
	bool m_Help = false;
	// Why the command line was refused; empty when it was not.
	std::string m_Error;
};

SMetaserverCommandLine ParseMetaserverCommandLine(const std::vector<std::string>& arguments);
const char* MetaserverUsage();
