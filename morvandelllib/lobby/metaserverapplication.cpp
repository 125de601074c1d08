/*
 * Runs the lobby server as a loop of passes: a pass takes in the session's messages, executes the
 * accepted requests, answers finished logins and does the timed upkeep. Users, channels and
 * announced games are owned here through unique_ptr vectors, while the name map, the channels and
 * callers hold plain pointers to them, so a user has to be removed through LogoutUser, which
 * clears those pointers first. Start comes before the first pass, because it sets the time marks
 * that the upkeep measures from. A database statement that fails during a logout is logged, and
 * the clean-up in memory still goes on.
 */
#include "lobby/metaserverapplication.h"

#include "files/discfile.h"
#include "files/lexer.h"
#include "lobby/laddercalculator.h"
#include "lobby/passwordhash.h"
#include "log/logstream.h"
#include "net/chatmessage.h"
#include "net/command.h"
#include "net/metaserver.h"

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <iostream>
#include <thread>
#include <unordered_set>

namespace
{
// Only differences between two readings mean anything. A steady clock does not jump when the
// system time is changed, so idle times and time-outs stay correct.
double SteadySeconds()
{
	using namespace std::chrono;
	return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The one quoted text of "motd.txt"; line breaks are kept.
CString ReadMessageOfTheDay(const CString& fileName)
{
	// Reads token by token and returns at the first quoted text, so later texts in the file are
	// ignored. A file without one gives an empty message.
	CTextLexer lexer(std::make_unique<CBufferedDiscFile>(fileName, CFile::MODE_TEXT));
	while (lexer.ReadToken())
	{
		const CToken& token = lexer.GetToken();
		if (token.Is(TOKEN_END_OF_FILE))
			break;
		if (token.Is(TOKEN_STRING))
			return CString(token.GetText(), static_cast<int>(token.GetLength()));
	}
	return {};
}
} // namespace

CMetaserverApplication::CMetaserverApplication(const CMetaserverSettings& settings, CMetaserverDatabase& database,
                                               CSession& session, const CString& versionText,
                                               const SMetaserverOptions& options)
	: CReferenceObject(METASERVER_APPLICATION_ID), m_Settings(settings), m_Database(database), m_Session(session),
	  m_Options(options), m_Version(versionText), m_Clock(&SteadySeconds), m_pConsole(options.m_pConsole != nullptr ? options.m_pConsole : &std::cout),
	  m_CommandRunner([this](CCommand& command) { return AcceptReceived(command); })
{
	// The option is copied into m_Options in the initializer list, so the pool can be sized from
	// it here.
	m_pChecks = std::make_unique<CPasswordCheckPool>(m_Options.m_HashThreads);
	m_LoginThrottle = CLoginThrottle(m_Settings.m_Limits.m_LoginThrottle);
	m_Version.AddFileChecksum(m_Settings.m_Game + ".exe");
	// The names are formed only from the validated identifier and always quoted.
	m_AccountTable = IsDiplomacy() ? CString("users") : m_Settings.m_Game + "_users";
	// With the game "diplomacy" the accounts are in "users" and this is a second table,
	// "diplomacy_users". With any other game, say "chess", both names are "chess_users".
	m_GameUserTable = m_Settings.m_Game + "_users";
	m_CreatedGamesTable = "created_" + m_Settings.m_Game + "_games";

	Console() << "Reading channels..." << std::endl;
	for (const CMetaserverChannelRecord& record : m_Settings.m_Channels)
		m_Channels.push_back(std::make_unique<CMetaserverChannel>(record));
	Console() << m_Channels.size() << " Channels Read." << std::endl;
	if (!m_Options.m_MotdFile.IsEmpty())
		m_Motd = ReadMessageOfTheDay(m_Options.m_MotdFile);
	// The object registers itself last, after the message file is read. If reading throws, no
	// destructor runs, and the session and the executor hook would otherwise keep a pointer to an
	// object that was never finished.
	m_Session.AddObserver(this);
	SetLobbyRequestExecutor(this);
	ApplyConnectionLimits();
}

void CMetaserverApplication::ApplyConnectionLimits()
{
	// The limits exist only on the lobby's own transport. With another kind of transport the cast
	// gives null and the session runs without them.
	auto* channel = dynamic_cast<CMetaserverTransport*>(m_Session.GetTransport());
	if (channel == nullptr)
		return;
	channel->SetConnectionsPerAddress(m_Settings.m_Limits.m_ConnectionsPerAddress);
	channel->SetSendBacklogLimit(m_Settings.m_Limits.m_SendBacklog);
	// Connections are timed by the server's own clock.
	channel->SetClock([this] { return m_Clock(); });
}

CMetaserverApplication::~CMetaserverApplication()
{
	// Another application may have installed itself as executor since, and its registration must
	// stay.
	if (GetLobbyRequestExecutor() == this)
		SetLobbyRequestExecutor(nullptr);
	// The transport's clock function captures this object, so it is removed before the object
	// goes.
	if (auto* channel = dynamic_cast<CMetaserverTransport*>(m_Session.GetTransport()))
		channel->SetClock(nullptr);
	m_Session.RemoveObserver(this);
	// Done in the body, while the channels still exist; the member vectors are destroyed only
	// after it.
	for (auto& user : m_Users)
		user->ClearChannel();
	m_Database.Disconnect();
}

bool CMetaserverApplication::Start(int waitMilliseconds)
{
	Console() << "Metaserver started. Ctrl-C to quit" << std::endl;
	// A database that the caller has already connected is used as it is.
	if (!m_Database.IsConnected() && !m_Database.Connect(m_Settings.m_Name, m_Settings.m_Address))
	{
		Console() << "Database connection Failed! Exiting." << std::endl;
		std::this_thread::sleep_for(std::chrono::milliseconds(waitMilliseconds));
		return false;
	}
	Console() << "Database connection established" << std::endl;
	// SQLite makes its tables at every start; a PostgreSQL server's are made once by the
	// operator (--init-db), so that the server's role needs no rights to change them.
	if (CString(m_Database.BackendName()) == "sqlite")
	{
		// A failure here is reported but does not stop the start; only a refused connection makes
		// Start return false.
		try
		{
			CreateSchema();
		}
		catch (const CDatabaseException& exception)
		{
			Console() << "Failed to create the tables: " << exception.GetMessage() << std::endl;
		}
	}
	ResetDatabase();
	// Both marks start at the present. Left at 0, the first upkeep would count the clock's whole
	// reading as idle time and log out a user who had just arrived.
	m_LastIdleCheck = m_Clock();
	m_LastUpkeep = m_LastIdleCheck;
	return true;
}

bool CMetaserverApplication::Run(const std::atomic<bool>* stop)
{
	if (!Start())
		return false;
	// The flag is read between passes only, so a pass that has begun is always completed before
	// the loop ends.
	while (stop == nullptr || !stop->load())
		Pass();
	return true;
}

void CMetaserverApplication::ResetDatabase()
{
	const CString statements[] = {
		"UPDATE \"" + m_GameUserTable + "\" SET \"idletime\" = 0",
		// Nobody is logged in after a start, also when the last run ended in a crash.
		"UPDATE \"" + m_AccountTable + "\" SET \"idletime\" = 0",
	};
	// Each statement has its own try block, so a failure on one table does not keep the other from
	// being reset.
	for (const CString& statement : statements)
	{
		try
		{
			m_Database.Query(statement);
		}
		catch (const CDatabaseException&)
		{
			Console() << "Failed to reset Db" << std::endl;
		}
	}
	if (!IsDiplomacy())
		return;
	try
	{
		// No game can still be running when the server has just started, so both running states
		// fall back to "SAVED". Values are bound to the question marks in order: the new status
		// first, then the two old ones.
		m_Database.Query("UPDATE \"" + m_CreatedGamesTable + "\" SET \"status\" = ? WHERE \"status\" = ? OR \"status\" = ?",
		                 {"SAVED", "RUNNING", "RUNNING_LOBBY"});
	}
	catch (const CDatabaseException&)
	{
		Console() << "Failed to reset Db" << std::endl;
	}
}

void CMetaserverApplication::CreateSchema()
{
	// For "diplomacy" the database's own schema is enough. Other games go on to add two tables
	// named after the game.
	m_Database.CreateSchema();
	if (IsDiplomacy())
		return;
	// The two backends differ in how they number rows by themselves and in the name of the 64-bit
	// integer type; the rest of the statements is shared.
	const bool sqlite = CString(m_Database.BackendName()) == "sqlite";
	const CString id = sqlite ? "\"id\" INTEGER PRIMARY KEY AUTOINCREMENT"
	                          : "\"id\" BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY";
	const CString integer = sqlite ? "INTEGER" : "BIGINT";
	// Another game's account table: the named per-game columns first, then the account.
	m_Database.Query("CREATE TABLE IF NOT EXISTS \"" + m_AccountTable + "\" (" + id + ", \"loggedin\" " + integer +
	                 " NOT NULL DEFAULT 0, \"joined_games\" " + integer + " NOT NULL DEFAULT 0, \"started_games\" " +
	                 integer + " NOT NULL DEFAULT 0, \"spare\" TEXT NOT NULL DEFAULT '', \"username\" TEXT NOT NULL "
	                 "UNIQUE, \"password\" TEXT NOT NULL, \"type\" TEXT NOT NULL DEFAULT 'normal', \"status\" TEXT "
	                 "NOT NULL DEFAULT 'normal', \"idletime\" " + integer + " NOT NULL DEFAULT 0, \"salt\" TEXT NOT "
	                 "NULL DEFAULT '')");
	m_Database.Query("CREATE TABLE IF NOT EXISTS \"" + m_CreatedGamesTable + "\" (" + id + ", \"name\" TEXT NOT "
	                 "NULL, \"creator\" TEXT NOT NULL, \"status\" TEXT NOT NULL, \"ladder\" " + integer +
	                 " NOT NULL DEFAULT 0, \"password\" TEXT NOT NULL DEFAULT '', \"datetime\" TEXT NOT NULL, "
	                 "\"type\" TEXT NOT NULL DEFAULT 'DIPLOMACY_NORMAL')");
}

void CMetaserverApplication::Pass()
{
	m_Session.Update();
	CList<CReceivedMessage*> messages;
	m_Session.FetchIncomingMessages(messages);
	const bool received = !messages.IsEmpty();
	m_CommandRunner.ExecuteAll(messages);
	// The fetched messages belong to this pass and are deleted once their commands have been
	// executed.
	for (CReceivedMessage* message : messages)
		delete message;
	// Runs in every pass, whether or not messages came in, because password checks finish at their
	// own time on the pool's threads.
	ApplyFinishedLogins();
	// The upkeep runs when nothing arrived, and at least once a second however busy the
	// session is, so that one chatty client cannot stop idle logouts for everyone.
	const double now = m_Clock();
	if (!received || now - m_LastUpkeep >= 1.0)
		Update();
}

bool CMetaserverApplication::AcceptReceived(CCommand& command)
{
	// The command runner calls this for a received command before it is executed; returning false
	// drops it.
	if (IsLobbyRequest(command))
		return true;
	LOG_STREAM(LOG_METASERVER) << "Dropped a command of type " << command.GetType() << " that only the server sends\n";
	return false;
}

CMetaserverDateTime CMetaserverApplication::GetCurrentTime() const
{
	timespec now{};
	clock_gettime(CLOCK_REALTIME, &now);
	tm parts{};
	gmtime_r(&now.tv_sec, &parts);
	// The time is UTC, to the minute. A tm counts years from 1900 and months from 0, so tm_year
	// 125 and tm_mon 0 become 2025 and 1.
	return CMetaserverDateTime(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min);
}

// --- channels and games ------------------------------------------------------------

CMetaserverChannel* CMetaserverApplication::AddChannel(std::unique_ptr<CMetaserverChannel> channel)
{
	// The vector stores pointers, so the returned address stays valid when the vector grows, until
	// the channel itself is erased.
	m_Channels.push_back(std::move(channel));
	return m_Channels.back().get();
}

CMetaserverChannel* CMetaserverApplication::FindChannel(const CString& name) const
{
	for (const auto& channel : m_Channels)
		if (channel->GetName() == name)
			return channel.get();
	return nullptr;
}

CMetaserverGame* CMetaserverApplication::AddAnnouncedGame(std::unique_ptr<CMetaserverGame> game)
{
	// A creator has at most one announced game: a new announcement replaces the earlier one, which
	// is destroyed here. The new game joins the list only afterwards, or it would be erased too.
	std::erase_if(m_Games, [&](const auto& kept) { return kept->GetCreator() == game->GetCreator(); });
	m_Games.push_back(std::move(game));
	return m_Games.back().get();
}

CMetaserverGame* CMetaserverApplication::FindAnnouncedGame(const CString& creator) const
{
	for (const auto& game : m_Games)
		if (game->GetCreator() == creator)
			return game.get();
	return nullptr;
}

void CMetaserverApplication::RemoveAnnouncedGame(const CString& creator)
{
	if (FindAnnouncedGame(creator) == nullptr)
		return;
	try
	{
		// Only rows still in the state "created" are deleted; games that were started or saved
		// keep their rows. If the statement fails, the game still disappears from memory below.
		m_Database.Query("DELETE FROM \"" + m_CreatedGamesTable + "\" WHERE \"creator\" = ? AND \"status\" = ?",
		                 {creator, "created"});
	}
	catch (const CDatabaseException&)
	{
		LOG_STREAM(LOG_METASERVER) << "Failed to remove games created by " << creator << "\n";
	}
	std::erase_if(m_Games, [&](const auto& kept) { return kept->GetCreator() == creator; });
}

void CMetaserverApplication::QueueLadderCalculation(std::unique_ptr<CLadderCalculator> calculator)
{
	m_LadderQueue.push_back(std::move(calculator));
}

// --- users ---------------------------------------------------------------------------

bool CMetaserverApplication::AddUser(std::unique_ptr<CMetaserverUser> user)
{
	if (m_UsersByName.count(user->GetName()) != 0)
		return false;
	// The map entry is made before the move, while the pointer still holds the user. The vector
	// owns the user and the map only refers to it, so the two must change together.
	m_UsersByName.emplace(user->GetName(), user.get());
	m_Users.push_back(std::move(user));
	return true;
}

CMetaserverUser* CMetaserverApplication::FindUserById(int id) const
{
	for (const auto& user : m_Users)
		if (user->GetUserId() == id)
			return user.get();
	return nullptr;
}

CMetaserverUser* CMetaserverApplication::FindUserByName(const CString& name) const
{
	const auto found = m_UsersByName.find(name);
	return found != m_UsersByName.end() ? found->second : nullptr;
}

CMetaserverUser* CMetaserverApplication::FindUserByConnection(int32_t address, uint16_t port) const
{
	for (const auto& user : m_Users)
		if (user->GetAddress() == address && user->GetPort() == port)
			return user.get();
	return nullptr;
}

void CMetaserverApplication::LogoutUser(CMetaserverUser* user)
{
	if (user == nullptr)
		return;
	// A copy, because the name is still needed for the clean-up steps below and the user object is
	// destroyed at the end.
	const CString name = user->GetName();
	try
	{
		m_Database.Query("UPDATE \"" + m_AccountTable + "\" SET \"idletime\" = 0 WHERE \"username\" = ?", {name});
	}
	catch (const CDatabaseException& exception)
	{
		LOG_STREAM(LOG_METASERVER) << "Failed to log out user " << name << ": " << exception.GetMessage() << "\n";
	}
	Console() << "User " << name << " logged out." << std::endl;
	RemoveAnnouncedGame(name);
	// The channel's member list holds a plain pointer to the user, so the user has to leave before
	// being destroyed.
	user->LeaveChannel(*this);
	// Settled here, not in a destructor: each statement is guarded and nothing throws.
	user->RemoveCreatedGames(*this, name);
	// The map entry goes first, so that it never points to a destroyed user. After the next line
	// the caller's pointer is invalid.
	m_UsersByName.erase(name);
	std::erase_if(m_Users, [&](const auto& kept) { return kept.get() == user; });
}

void CMetaserverApplication::ForceLogout(int event)
{
	if (event != SESSION_EVENT_MACHINES_LEFT)
		return;
	CList<int> departed;
	m_Session.FetchDepartedMachines(departed);
	for (int machine : departed)
	{
		// Users are known by address and port, not by machine number, so the number is first
		// turned back into the connection's address. A connection that never logged in has no user
		// and is only noted.
		const auto [address, port] = m_Session.TakeDepartedAddress(machine);
		CMetaserverUser* user = FindUserByConnection(address, static_cast<uint16_t>(port));
		if (user == nullptr)
		{
			Console() << "Connection lost, no user found though...." << std::endl;
			continue;
		}
		LOG_STREAM(LOG_METASERVER) << "Forced logout user " << user->GetName() << "\n";
		LogoutUser(user);
	}
}

void CMetaserverApplication::Update()
{
	const double now = m_Clock();
	m_LastUpkeep = now;
	m_LoginThrottle.Prune(now);
	std::vector<std::unique_ptr<CLadderCalculator>> queue;
	// The queue is emptied by swapping before the work starts, so anything queued during a
	// calculation goes into the fresh list and waits for the next upkeep.
	queue.swap(m_LadderQueue);
	for (auto& calculator : queue)
		calculator->Calculate(m_Database);
	if (now - m_LastIdleCheck > 1.0)
	{
		const int passed = static_cast<int>(now - m_LastIdleCheck);
		m_LastIdleCheck = now;
		// Users over the limit are collected first, since LogoutUser erases from m_Users and would
		// break the loop over it. An idle time of 300 seconds is still allowed; 301 is not.
		std::vector<CMetaserverUser*> idle;
		for (const auto& user : m_Users)
		{
			user->SetIdleTime(user->GetIdleTime() + passed);
			if (user->GetIdleTime() > 300)
				idle.push_back(user.get());
		}
		for (CMetaserverUser* user : idle)
			LogoutUser(user);
		// Comes after the idle logouts, so a user-made channel that they have just emptied goes in
		// the same round. Channels from the settings stay even when empty.
		std::erase_if(m_Channels,
		              [](const auto& channel) { return channel->IsUserMade() && channel->GetMembers().empty(); });
		DropConnectionsWithoutLogin();
		ReleaseFreedMemory(now);
	}
	// The names are copied before anything is removed, because removal changes m_Games and
	// destroys the game that holds the name.
	std::vector<CString> closed;
	for (const auto& game : m_Games)
		if (game->IsClosed())
			closed.push_back(game->GetCreator());
	for (const CString& creator : closed)
		RemoveAnnouncedGame(creator);
}

void CMetaserverApplication::DropConnectionsWithoutLogin()
{
	auto* channel = dynamic_cast<CMetaserverTransport*>(m_Session.GetTransport());
	const int timeout = m_Settings.m_Limits.m_LoginTimeout;
	if (channel == nullptr || timeout <= 0)
		return;
	std::unordered_set<uint64_t> loggedIn;
	loggedIn.reserve(m_Users.size());
	// Packs a connection into one number, the address above the 16 port bits: address 1 and port 2
	// give 65538. Addresses are made unsigned on both sides so that the same connection always
	// gives the same key.
	const auto key = [](uint32_t address, uint16_t port) { return (static_cast<uint64_t>(address) << 16) | port; };
	for (const auto& user : m_Users)
		loggedIn.insert(key(static_cast<uint32_t>(user->GetAddress()), user->GetPort()));
	// The callback tells the transport which connections to spare: those with a logged-in user,
	// and those whose password is still being checked, which would otherwise be cut off while
	// waiting for their answer.
	channel->DropConnectionsWithoutLogin(timeout, [&](uint32_t address, uint16_t port) {
		return loggedIn.count(key(address, port)) != 0 || m_pChecks->IsChecking(static_cast<int32_t>(address), port);
	});
}

void CMetaserverApplication::ReleaseFreedMemory(double now)
{
	// Below this the memory at stake is small.
	constexpr size_t SIZEABLE_LOAD = 1000;
	const auto* channel = dynamic_cast<const CMetaserverTransport*>(m_Session.GetTransport());
	const size_t load = m_Users.size() + (channel ? channel->GetBacklogTotal() : 0);
	m_TrimPeak = std::max(m_TrimPeak, load);
	// With a peak of 4000, a load of 2000 lets the trim go ahead and 2001 does not. Afterwards the
	// present load becomes the new peak, so a later trim needs a new crowd first.
	if (now - m_LastTrim < 60.0 || m_TrimPeak < SIZEABLE_LOAD || load * 2 > m_TrimPeak)
		return;
	malloc_trim(0);
	m_LastTrim = now;
	m_TrimPeak = load;
}

bool CMetaserverApplication::TakeChatToken(CMetaserverUser& user)
{
	const SMetaserverLimits& limits = m_Settings.m_Limits;
	// A burst or rate of zero or less turns the limit off.
	if (limits.m_ChatBurst <= 0 || limits.m_ChatRate <= 0)
		return true;
	const double now = m_Clock();
	if (user.TakeChatToken(now, limits.m_ChatRate, limits.m_ChatBurst))
		return true;
	if (user.ShouldTellChatRefused(now))
		SendToUser(user, new CMetaserverDistributeChatCommand(new CStandardChatMessage(CHAT_TOO_FAST_TEXT, CString()),
		                                                      true));
	return false;
}

// --- sending and checking ------------------------------------------------------------

void CMetaserverApplication::Send(CCommand* command, int32_t address, uint16_t port)
{
	// Takes ownership of the command: callers pass a fresh object and must not use or delete it
	// afterwards.
	command->SetTargetAddress(address);
	command->SetTargetPort(port);
	m_Session.PostCommand(std::unique_ptr<CCommand>(command));
}

bool CMetaserverApplication::IsSenderVerified(const CMetaserverCommand& request)
{
	CMetaserverUser* user = FindUserByName(request.GetVerifiedUser());
	if (user == nullptr)
		return false;
	// The token is bound to the connection it was issued on; neither value is logged.
	const bool sameConnection =
		user->GetAddress() == request.GetTargetAddress() && user->GetPort() == request.GetTargetPort();
	// Compared in its own statement before the two results are joined, so the comparison also runs
	// when the connection differs.
	const bool tokenMatches = EqualTextsInConstantTime(user->GetToken(), request.GetVerifiedToken());
	if (sameConnection && tokenMatches)
	{
		ResetIdleTime(*user);
		return true;
	}
	Answer(request, new CMetaserverNotConnectedCommand());
	return false;
}

bool CMetaserverApplication::IsSenderAdministrator(const CCommand& command) const
{
	// The user is found by connection, not by a name in the command, so a sender cannot claim
	// another user's rank.
	const CMetaserverUser* user = FindUserByConnection(command.GetTargetAddress(), command.GetTargetPort());
	return user != nullptr && user->GetType() == 2;
}
