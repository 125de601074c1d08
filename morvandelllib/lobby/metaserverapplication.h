#pragma once
// CMetaserverApplication: the lobby server's one central object. It serves the lobby
// session ("METASESSION"): each pass updates the session, rebuilds and executes every
// lobby request that arrived, and runs the upkeep (ladder calculations, idle logout,
// clean-up of empty user-made channels and closed games) at least once a second, however
// busy the session is. It keeps the logged-in users, the channels and the announced
// games in memory, and accounts, games, players and ratings in the SQL database.
//
// Only requests (client to server commands) are executed; a server command that a peer
// sends is logged and dropped. Every answer goes to the connection that asked.

#include "core/id.h"
#include "core/string.h"
#include "lobby/commandrunner.h"
#include "lobby/loginthrottle.h"
#include "lobby/metaserverchannel.h"
#include "lobby/passwordcheckpool.h"
#include "lobby/metaserverdatabase.h"
#include "lobby/metaserversettings.h"
#include "net/lobbycommands.h"
#include "net/lobbygamerecords.h"
#include "net/session.h"
#include "net/version.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <unordered_map>
#include <vector>

class CLadderCalculator;

// The application's fixed identity in the id registry.
inline constexpr CID METASERVER_APPLICATION_ID{44, 41};

// What the program frame decides beside the settings file.
struct SMetaserverOptions
{
	// yescrypt cost for new password hashes; 0 is libxcrypt's default.
	int m_HashCost = 0;
	// Rows imported from older lobbies (plain or MD5 passwords) are accepted once and
	// rewritten; false refuses them.
	bool m_AllowLegacyPasswords = true;
	// The message of the day: one quoted text (empty: none is read).
	CString m_MotdFile = "motd.txt";
	// Where the console lines go; null: stdout.
	std::ostream* m_pConsole = nullptr;
	// Threads that check passwords off the pass thread; 0 checks them on it.
	int m_HashThreads = 0;
};

class CMetaserverApplication : public CReferenceObject, public CSessionInfoObserver, public CLobbyRequestExecutor
{
public:
	// Reads "motd.txt" from the working folder (CFileException when it is missing) and
	// installs itself as the session's observer and the lobby's request executor.
	CMetaserverApplication(const CMetaserverSettings& settings, CMetaserverDatabase& database, CSession& session,
	                       const CString& versionText, const SMetaserverOptions& options = {});
	~CMetaserverApplication() override;
	CMetaserverApplication(const CMetaserverApplication&) = delete;
	CMetaserverApplication& operator=(const CMetaserverApplication&) = delete;

	// Connects the database and resets it; false (after the message and a wait of
	// waitMilliseconds) when the connection is refused.
	bool Start(int waitMilliseconds = 2000);
	// Start, then passes until stop becomes true (null: for ever). False when the
	// database connection was refused.
	bool Run(const std::atomic<bool>* stop = nullptr);
	// One pass: update the session, execute what arrived, and the upkeep when nothing
	// arrived or a second has passed since the last one.
	void Pass();
	void ResetDatabase();
	// Creates the tables that are missing: the schema, and for a game identifier other
	// than "diplomacy" its own account and created-games tables.
	void CreateSchema();

	const CMetaserverSettings& GetSettings() const { return m_Settings; }
	CMetaserverDatabase& GetDatabase() { return m_Database; }
	CSession& GetSession() { return m_Session; }
	const CString& GetMessageOfTheDay() const { return m_Motd; }
	void SetMessageOfTheDay(const CString& text) { m_Motd = text; }
	CMetaserverDateTime GetCurrentTime() const;
	const CVersion& GetVersion() const { return m_Version; }
	const SMetaserverOptions& GetOptions() const { return m_Options; }

	// Table names formed from the setting "game" (always double-quoted in statements).
	bool IsDiplomacy() const { return m_Settings.m_Game == "diplomacy"; }
	const CString& AccountTable() const { return m_AccountTable; }
	const CString& GameUserTable() const { return m_GameUserTable; }
	const CString& CreatedGamesTable() const { return m_CreatedGamesTable; }

	// Channels.
	CMetaserverChannel* AddChannel(std::unique_ptr<CMetaserverChannel> channel);
	CMetaserverChannel* FindChannel(const CString& name) const;
	const std::vector<std::unique_ptr<CMetaserverChannel>>& GetChannels() const { return m_Channels; }

	// Announced games, by creator name.
	CMetaserverGame* AddAnnouncedGame(std::unique_ptr<CMetaserverGame> game);
	CMetaserverGame* FindAnnouncedGame(const CString& creator) const;
	const std::vector<std::unique_ptr<CMetaserverGame>>& GetAnnouncedGames() const { return m_Games; }
	void RemoveAnnouncedGame(const CString& creator);

	void QueueLadderCalculation(std::unique_ptr<CLadderCalculator> calculator);

	// Logged-in users.
	// False (and the user is dropped) when a user of that name is logged in already.
	bool AddUser(std::unique_ptr<CMetaserverUser> user);
	CMetaserverUser* FindUserById(int id) const;
	CMetaserverUser* FindUserByName(const CString& name) const;
	CMetaserverUser* FindUserByConnection(int32_t address, uint16_t port) const;
	const std::vector<std::unique_ptr<CMetaserverUser>>& GetUsers() const { return m_Users; }
	void ResetIdleTime(CMetaserverUser& user) { user.SetIdleTime(0); }
	void LogoutUser(CMetaserverUser* user);
	void LogoutUserById(int id) { LogoutUser(FindUserById(id)); }
	// The session's lost connections (event 5) log their users out.
	void ForceLogout(int event);
	void OnSessionEvent(int event) override { ForceLogout(event); }
	// The upkeep.
	void Update();
	// Drops the session's connections that have stayed without a logged-in user (and
	// without a login being checked) for the settings' login time-out.
	void DropConnectionsWithoutLogin();
	// Whether the user may send a chat line (or change channels) now: each takes one of
	// the user's chat tokens, which come back at the settings' rate up to its burst. A
	// refused one is told to the user, at most once a second.
	bool TakeChatToken(CMetaserverUser& user);

	// The credential check of every request that carries credentials: the named user
	// is logged in from the request's connection and the token matches (compared in
	// constant time); then its idle time starts again. A wrong token gets
	// "notconnected"; a name that is not logged in gets nothing.
	bool IsSenderVerified(const CMetaserverCommand& request) override;
	// The connection the command came from belongs to a logged-in administrator.
	bool IsSenderAdministrator(const CCommand& command) const;
	void ExecuteRequest(CCommand& request) override;

	// Sends a command to one connection.
	void Send(CCommand* command, int32_t address, uint16_t port);
	void Answer(const CCommand& request, CCommand* answer)
	{
		Send(answer, request.GetTargetAddress(), request.GetTargetPort());
	}
	void SendToUser(const CMetaserverUser& user, CCommand* command)
	{
		Send(command, user.GetAddress(), user.GetPort());
	}

	// The console (stdout unless a test catches it) and the clock in seconds (a steady
	// clock unless a test sets its own).
	std::ostream& Console() { return *m_pConsole; }
	void SetConsole(std::ostream* console) { m_pConsole = console; }
	void SetClock(std::function<double()> clock) { m_Clock = std::move(clock); }

	// A login ("requestlogin", "ingamelogin"): the account is looked up at once, the slow
	// password check runs on the check pool, and the answer goes out when it is done.
	// Result codes: 1 success, 2 bad password, 3 bad name, 5 banned, 6 already logged in,
	// 0 the check failed. On success the user is registered and the answer carries its
	// token. An address refused by the login throttle gets 0 at once.
	void StartLogin(std::shared_ptr<SLoginCheck> check);
	const CLoginThrottle& GetLoginThrottle() const { return m_LoginThrottle; }
	CPasswordCheckPool& GetPasswordChecks() { return *m_pChecks; }

private:
	// Whether a received command is one that clients may ask (logged when not).
	bool AcceptReceived(CCommand& command);
	// -1 when the password is to be checked; else the result.
	int LookUpLogin(SLoginCheck& check);
	int CompleteLogin(SLoginCheck& check, int& userId);
	void AnswerLogin(SLoginCheck& check, int result, int userId);
	void ApplyFinishedLogins();
	// Counts a failed login (unknown name, bad password) against its address and name.
	void NoteLoginResult(const SLoginCheck& check, int result);
	// Hands the settings' connection limits to the session's lobby channel.
	void ApplyConnectionLimits();
	// Once a minute at most: when the logged-in users and the packets waiting for them
	// have fallen to half their peak since the last time (a crowd left, a burst was sent),
	// the allocator gives its free memory back to the system.
	void ReleaseFreedMemory(double now);

	CMetaserverSettings m_Settings;
	CMetaserverDatabase& m_Database;
	CSession& m_Session;
	SMetaserverOptions m_Options;
	CVersion m_Version;
	CString m_Motd;
	CString m_AccountTable;
	CString m_GameUserTable;
	CString m_CreatedGamesTable;
	std::vector<std::unique_ptr<CMetaserverChannel>> m_Channels;
	std::vector<std::unique_ptr<CMetaserverGame>> m_Games;
	std::vector<std::unique_ptr<CMetaserverUser>> m_Users;
	std::unordered_map<CString, CMetaserverUser*, CStringHash> m_UsersByName;
	std::vector<std::unique_ptr<CLadderCalculator>> m_LadderQueue;
	std::function<double()> m_Clock;
	double m_LastIdleCheck = 0;
	double m_LastUpkeep = 0;
	// Memory given back to the system after a crowd left (see ReleaseFreedMemory).
	double m_LastTrim = 0;
	size_t m_TrimPeak = 0;
	std::ostream* m_pConsole;
	std::unique_ptr<CPasswordCheckPool> m_pChecks;
	CLoginThrottle m_LoginThrottle;
	CCommandRunner m_CommandRunner;
};
