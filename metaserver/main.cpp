// metaserver: the lobby server. Players log in, chat in channels, announce and join
// games, and finished games move them on the ladder. It serves the lobby session on
// ENet and keeps accounts, games and ratings in SQLite (metaserver.db beside it, the
// default) or PostgreSQL.
//
//     metaserver --listen 127.0.0.1 --port 1638         serve until Ctrl-C or SIGTERM
//     printf 'secret\n' | metaserver --add-user alice   make an account
//     metaserver --backend postgresql --database "dbname=lobby" --init-db

#include "options.h"

#include "core/exception.h"
#include "core/id.h"
#include "files/discfile.h"
#include "lobby/metaserverapplication.h"
#include "lobby/metaserverdatabase.h"
#include "lobby/metaserversettings.h"
#include "lobby/passwordhash.h"
#include "log/logoutput.h"
#include "log/logstream.h"
#include "net/lobbycommands.h"
#include "net/lobbycredentials.h"
#include "net/metaserver.h"
#include "net/session.h"

#include <enet/enet.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <filesystem>
#include <iostream>
#include <string>

namespace
{
// The lobby socket's buffers in bytes (the system may cap them lower).
constexpr int SERVER_SOCKET_BUFFER = 8 * 1024 * 1024;

std::atomic<bool> s_Stop{false};

void OnStopSignal(int)
{
	s_Stop.store(true);
}

void InstallSignals()
{
	struct sigaction action = {};
	action.sa_handler = &OnStopSignal;
	sigemptyset(&action.sa_mask);
	sigaction(SIGINT, &action, nullptr);
	sigaction(SIGTERM, &action, nullptr);
}

// One line from the standard input; without echo when it is a terminal.
std::string ReadPassword()
{
	const bool terminal = isatty(STDIN_FILENO) != 0;
	termios saved{};
	if (terminal)
	{
		std::cerr << "Password: " << std::flush;
		tcgetattr(STDIN_FILENO, &saved);
		termios quiet = saved;
		quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
		tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
	}
	std::string password;
	std::getline(std::cin, password);
	if (terminal)
	{
		tcsetattr(STDIN_FILENO, TCSANOW, &saved);
		std::cerr << "\n";
	}
	if (!password.empty() && password.back() == '\r')
		password.pop_back();
	return password;
}

// Lines of the category "Metaserver" go to logs/metaserver.log, every other line to
// logs/debug.log, the error categories also to stderr.
void StartLogging()
{
	std::error_code ignored;
	std::filesystem::create_directories("logs", ignored);
	auto* router = new CLogRouter();
	auto* debug = new CFileLogSink(new CDiscFile("logs/debug.log", CFile::MODE_TEXT, true));
	auto* lobby = new CFileLogSink(new CDiscFile("logs/metaserver.log", CFile::MODE_TEXT, true));
	router->AdoptSink(debug);
	router->AdoptSink(lobby);
	SetLogSink(router);
	SetDefaultLogSink(debug);
	RegisterLogRoute(LOG_METASERVER, lobby);
}

const char* TypeWord(const std::string& type)
{
	if (type == "staff")
		return "vantrix";
	if (type == "admin")
		return "admin";
	return "normal";
}

// --add-user and --set-password: the password's digest, as a client sends it, then
// its slow hash.
int ManageAccount(CMetaserverApplication& server, const SMetaserverCommandLine& line)
{
	const bool adding = !line.m_AddUser.empty();
	const CString name(adding ? line.m_AddUser : line.m_SetPassword);
	const std::string password = ReadPassword();
	if (password.empty())
	{
		std::cerr << "No password given.\n";
		return 1;
	}
	const CString hash = HashLobbyPassword(MakeLobbyPasswordDigest(CString(password)), line.m_HashCost);
	if (hash.IsEmpty())
	{
		std::cerr << "The password could not be hashed.\n";
		return 1;
	}
	CMetaserverDatabase& database = server.GetDatabase();
	const CString account = "\"" + server.AccountTable() + "\"";
	try
	{
		CDbTransaction transaction(database);
		if (adding)
		{
			database.Query("INSERT INTO " + account + " (\"username\", \"password\", \"type\") VALUES (?, ?, ?)",
			               {name, hash, TypeWord(line.m_UserType)});
			const CString id =
				database.Query("SELECT \"id\" FROM " + account + " WHERE \"username\" = ?", {name}).GetValue(0, 0);
			// The per-game row that the login counter and the launch counters update.
			if (server.IsDiplomacy())
				database.Query("INSERT INTO \"" + server.GameUserTable() + "\" (\"id\", \"type\") VALUES (?, ?)",
				               {id, TypeWord(line.m_UserType)});
		}
		else
		{
			const CQueryResult found = database.Query("SELECT \"id\" FROM " + account + " WHERE \"username\" = ?", {name});
			if (found.IsEmpty())
			{
				std::cerr << "No account " << name << ".\n";
				return 1;
			}
			database.Query("UPDATE " + account + " SET \"password\" = ? WHERE \"username\" = ?", {hash, name});
		}
		transaction.Commit();
	}
	catch (const CDatabaseException& exception)
	{
		std::cerr << "Database: " << exception.GetDescription() << "\n";
		return 1;
	}
	std::cout << (adding ? "Account " : "Password of ") << name << (adding ? " made." : " changed.") << std::endl;
	return 0;
}
} // namespace

int main(int argc, char** argv)
{
	const SMetaserverCommandLine line = ParseMetaserverCommandLine(std::vector<std::string>(argv + 1, argv + argc));
	if (line.m_Help || !line.m_Error.empty())
	{
		if (!line.m_Error.empty())
			std::cerr << "metaserver: " << line.m_Error << "\n";
		std::cerr << MetaserverUsage();
		return line.m_Help ? 0 : 2;
	}
	if (!line.m_WorkDir.empty() && chdir(line.m_WorkDir.c_str()) != 0)
	{
		std::cerr << "metaserver: cannot enter " << line.m_WorkDir << "\n";
		return 1;
	}
	StartLogging();
	InitIdRegistry(0, 1);
	// Only the lobby's commands: the server cannot even make a game command.
	RegisterLobbyCommands();

	CMetaserverSettings settings;
	if (std::filesystem::exists(line.m_Settings))
	{
		try
		{
			if (!settings.ReadFile(CString(line.m_Settings)))
				std::cerr << "metaserver: " << line.m_Settings << " holds errors; see logs/debug.log\n";
		}
		catch (const CFileException& exception)
		{
			std::cout << "File exception: " << exception.GetMessage() << std::endl;
			return 1;
		}
	}
	else
		std::cerr << "metaserver: no " << line.m_Settings << ", using the default settings\n";
	if (!CMetaserverSettings::IsValidGameIdentifier(settings.m_Game))
	{
		std::cerr << "metaserver: the setting \"game\" must be 1 to 32 letters, digits or _\n";
		return 1;
	}
	if (!line.m_Database.empty())
	{
		settings.m_Name = CString(line.m_Database);
		if (line.m_Backend == "postgresql")
			settings.m_Address = "";
	}
	std::unique_ptr<CMetaserverDatabase> database = CreateMetaserverDatabase(CString(line.m_Backend));
	if (!database)
	{
		std::cerr << "metaserver: this build has no " << line.m_Backend << " back end\n";
		return 1;
	}

	SMetaserverOptions options;
	options.m_HashCost = line.m_HashCost;
	options.m_AllowLegacyPasswords = !line.m_NoLegacyPasswords;
	// Password checks run beside the pass loop, so a burst of logins does not stop it.
	options.m_HashThreads = static_cast<int>(std::clamp(std::thread::hardware_concurrency() / 2, 1u, 4u));
	const bool managing = line.m_InitDb || !line.m_AddUser.empty() || !line.m_SetPassword.empty();
	if (managing)
		options.m_MotdFile = "";

	CSessionParameters parameters;
	parameters.m_SessionName = "METASESSION";
	parameters.m_AddressText = CString(line.m_Listen);
	parameters.m_Mode = managing ? SESSION_MODE_LOCAL : SESSION_MODE_LOBBY_SERVER;
	parameters.m_Port = line.m_Port;
	parameters.m_PeerLimit = 10000;
	parameters.m_Version = MakeLobbyVersion();
	CSession session(parameters);
	if (!managing)
	{
		auto* channel = dynamic_cast<CMetaserverTransport*>(session.GetTransport());
		if (channel == nullptr || !channel->IsBound())
		{
			std::cerr << "metaserver: cannot listen on " << line.m_Listen << ":" << line.m_Port << "\n";
			return 1;
		}
		// The ENet service waits up to 15 ms for traffic, so the pass loop does not spin.
		channel->SetServiceTimeout(15);
		// Hundreds of members in a channel leave thousands of chat lines queued at once:
		// paced sends keep ENet's per-peer queues short so that its send passes stay cheap.
		channel->SetPacedSends(true);
		// One socket takes the traffic of every client: a chat line to a full channel
		// brings an acknowledgement from each member at once. Larger socket buffers
		// (the system caps them at its own maximum) keep such bursts from being dropped
		// and sent again.
		if (ENetHost* host = channel->GetENetHost())
		{
			enet_socket_set_option(host->socket, ENET_SOCKOPT_RCVBUF, SERVER_SOCKET_BUFFER);
			enet_socket_set_option(host->socket, ENET_SOCKOPT_SNDBUF, SERVER_SOCKET_BUFFER);
		}
		std::cout << "Listening on " << line.m_Listen << ":" << session.GetPort() << std::endl;
	}
	RegisterSession("METASESSION", &session);
	InstallSignals();

	int result = 0;
	try
	{
		CMetaserverApplication server(settings, *database, session, settings.m_VersionText, options);
		if (managing)
		{
			if (!database->Connect(settings.m_Name, settings.m_Address))
			{
				std::cout << "Database connection Failed! Exiting." << std::endl;
				result = 1;
			}
			else
			{
				if (line.m_InitDb || line.m_Backend == "sqlite")
					server.CreateSchema();
				if (line.m_InitDb)
					std::cout << "Database tables made." << std::endl;
				if (!line.m_AddUser.empty() || !line.m_SetPassword.empty())
					result = ManageAccount(server, line);
			}
		}
		else if (!server.Run(&s_Stop))
			result = 1;
	}
	catch (const CFileException& exception)
	{
		std::cout << "File exception: " << exception.GetMessage() << std::endl;
		result = 1;
	}
	catch (const CDatabaseException& exception)
	{
		std::cout << "Database: " << exception.GetDescription() << std::endl;
		result = 1;
	}
	UnregisterSession("METASESSION");
	return result;
}
