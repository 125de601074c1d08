// The lobby server's execution of the requests: login and logout, the lists, chat,
// games and their results, user search and bans. Every statement is a fixed text with
// bound values; every database failure is caught here, logged (the statement text,
// never the values) and handled, and never stops the server.

#include "core/md5.h"
#include "files/blob.h"
#include "files/keywords.h"
#include "lobby/laddercalculator.h"
#include "lobby/metaserverapplication.h"
#include "lobby/passwordhash.h"
#include "log/logstream.h"
#include "net/filetransfercommands.h"
#include "net/lobbycredentials.h"
#include "net/metaserver.h"

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

namespace
{
#define MS_LOG LOG_STREAM(LOG_METASERVER)

// The type number of an account's type word, as the login answers it.
int LoginTypeOf(const CString& word)
{
	// Account words are compared exactly, and an unlisted word gives 0, an ordinary user.
	// AnswerLogin stores this number in the logged-in user, where MayActOnGame reads it: 1 and 2
	// pass there as staff.
	if (word == "admin")
		return 2;
	if (word == "vantrix")
		return 1;
	return 0;
}

// The type number of an account's type word, as the user lists show it.
int ListTypeOf(const CString& word)
{
	// Used for the type shown in user records and, in ChangeOwner, to decide whether somebody who
	// does not play a game may still own it. Any other word gives 0.
	if (word == "administrator")
		return 2;
	if (word == "vantrix")
		return 1;
	return 0;
}

// A table name cannot be a bound value in SQL, so it is put into the statement text as a quoted
// identifier. A quote inside the name is not doubled: pass the server's own table names here, not
// text from a request.
CString Quoted(const CString& table)
{
	return "\"" + table + "\"";
}

// A game record from a created-games row ("id", "name", "creator", "status", "ladder",
// "password", "datetime", "type").
CMetaserverGame* GameFromRow(const CQueryResult& rows, int row)
{
	// Columns are read by position, so a SELECT that feeds this must list the eight columns in the
	// order above. The password is taken over as stored; a caller that sends the record to other
	// users has to replace it by the digest itself. The caller gets a new object.
	auto* game = new CMetaserverGame();
	game->SetGameType(CMetaserverGame::TypeFromText(rows.GetValue(row, 7)));
	game->SetName(rows.GetValue(row, 1));
	game->SetCreator(rows.GetValue(row, 2));
	game->SetLadder(rows.GetInteger(row, 4) != 0);
	game->SetPassword(rows.GetValue(row, 5));
	game->SetDateTime(CMetaserverDateTime::Parse(rows.GetValue(row, 6)));
	game->SetIdentity(static_cast<int>(rows.GetInteger(row, 0)));
	game->SetStatus(CMetaserverGame::StatusFromText(rows.GetValue(row, 3)));
	return game;
}

// The copy of a game that clients are sent: the game's password only as its MD5 digest.
CMetaserverGame* ClientCopy(const CMetaserverGame& game)
{
	// A copy is changed because the announced game must keep its plain password: JoinGame compares
	// against it. An empty password stays empty rather than becoming the digest of an empty text,
	// so a client can still tell an open game from a locked one.
	auto* copy = new CMetaserverGame(game);
	if (!game.GetPassword().IsEmpty())
		copy->SetPassword(MakeLobbyPasswordDigest(game.GetPassword()));
	return copy;
}

// Carries out one request and is then discarded. Run picks the handler by the request's type; a
// handler checks that the sender may do this, works through m_Db, and sends any reply through
// m_Server.Answer, addressed by the original request. Many refusals are silent: the handler
// returns and the client hears nothing. State that outlives the request (users, channels,
// announced games) belongs to the server and is only referred to here.
class CExecution
{
public:
	// Holds references only, so the server and the request must outlive this object.
	// ExecuteRequest ensures that by using it as a temporary within one call.
	CExecution(CMetaserverApplication& server, CCommand& request)
		: m_Server(server), m_Db(server.GetDatabase()), m_Request(request)
	{
	}

	// Dispatches in two steps: first the requests that cannot or need not pass the session check,
	// then those that must.
	void Run();

private:
	void RequestLogin(CMetaserverRequestLoginCommand& login);
	void InGameLogin(CMetaserverInGameLoginCommand& login);
	void Logout(CMetaserverLogoutCommand& logout);
	void Request(CMetaserverRequestCommand& request);
	void JoinChannel(CMetaserverJoinChannelCommand& join);
	void Message(CMetaserverMessageCommand& message);
	void Announce(CMetaserverAnnounceCommand& announce);
	void RemoveGame(CMetaserverRemoveGameCommand& remove);
	void JoinGame(CMetaserverJoinGameCommand& join);
	void Launch(CMetaserverLaunchCommand& launch);
	void UpdateGame(CMetaserverUpdateGameCommand& update);
	void UpdateGameStatus(CMetaserverUpdateGameStatusCommand& update);
	void StoredGame(CMetaserverGameRecordRequest& request, bool startOwn);
	void UsersGames(CMetaserverRequestUsersGamesCommand& request);
	void ChangeOwner(CMetaserverChangeOwnerCommand& change);
	void FindUser(CMetaserverFindUserCommand& find);
	void BanUser(CMetaserverBanUserCommand& ban);
	void AllUsers();
	void OwnGames(int kind);
	void Ladder();
	bool RegisterOnLadder(int userId, const CString& name, int gameId);
	bool RecordResults(int gameId, const CString& winner, const std::vector<CString>& drawers);
	// The sender may act on the game: its creator, one of its players, or staff.
	bool MayActOnGame(const CMetaserverCommand& request, int gameId);
	// Expects the columns id, username, password, idletime, type and status at positions 0 to 5;
	// further columns may follow, as in Ladder. The result is a new object.
	CMetaserverUserInfo* UserInfoFromRow(const CQueryResult& rows, int row);

	CMetaserverApplication& m_Server;
	CMetaserverDatabase& m_Db;
	CCommand& m_Request;
};

void CExecution::Run()
{
	// These three come before the session check. The two logins are what creates a session, so
	// they have no token to show yet, and BanUser makes its own administrator check instead.
	switch (m_Request.GetType())
	{
	case KW_requestlogin: RequestLogin(static_cast<CMetaserverRequestLoginCommand&>(m_Request)); return;
	case KW_banuser: BanUser(static_cast<CMetaserverBanUserCommand&>(m_Request)); return;
	case KW_ingamelogin: InGameLogin(static_cast<CMetaserverInGameLoginCommand&>(m_Request)); return;
	default: break;
	}
	// The rest must be a lobby command from a verified sender. After this point handlers may rely
	// on GetVerifiedUser() as the sender's name, while other names and ids in the request are
	// still only claims to be compared with it.
	auto* verified = dynamic_cast<CMetaserverCommand*>(&m_Request);
	if (verified == nullptr || !m_Server.IsSenderVerified(*verified))
		return;
	// The static casts rely on the type keyword matching the class of the command. A new request
	// type needs a case here, or it is dropped without an answer.
	switch (m_Request.GetType())
	{
	case KW_keepalive: return; // the check was the whole of it
	case KW_logout: Logout(static_cast<CMetaserverLogoutCommand&>(m_Request)); return;
	case KW_request: Request(static_cast<CMetaserverRequestCommand&>(m_Request)); return;
	case KW_joinchannel: JoinChannel(static_cast<CMetaserverJoinChannelCommand&>(m_Request)); return;
	case KW_message: Message(static_cast<CMetaserverMessageCommand&>(m_Request)); return;
	case KW_announce: Announce(static_cast<CMetaserverAnnounceCommand&>(m_Request)); return;
	case KW_removegame: RemoveGame(static_cast<CMetaserverRemoveGameCommand&>(m_Request)); return;
	case KW_joingame: JoinGame(static_cast<CMetaserverJoinGameCommand&>(m_Request)); return;
	case KW_launch: Launch(static_cast<CMetaserverLaunchCommand&>(m_Request)); return;
	case KW_updategame: UpdateGame(static_cast<CMetaserverUpdateGameCommand&>(m_Request)); return;
	case KW_updategamestatus:
		UpdateGameStatus(static_cast<CMetaserverUpdateGameStatusCommand&>(m_Request));
		return;
	// Both requests load a stored game in the same way; the flag only chooses the reply's class
	// and the wording of the log line.
	case KW_requeststartown: StoredGame(static_cast<CMetaserverGameRecordRequest&>(m_Request), true); return;
	case KW_requestgame: StoredGame(static_cast<CMetaserverGameRecordRequest&>(m_Request), false); return;
	case KW_requestusersgames:
		UsersGames(static_cast<CMetaserverRequestUsersGamesCommand&>(m_Request));
		return;
	case KW_changeowner: ChangeOwner(static_cast<CMetaserverChangeOwnerCommand&>(m_Request)); return;
	case KW_finduser: FindUser(static_cast<CMetaserverFindUserCommand&>(m_Request)); return;
	default: return;
	}
}

// --- login and logout ------------------------------------------------------------------

void CExecution::RequestLogin(CMetaserverRequestLoginCommand& login)
{
	// The check gets its own copy of what the login needs, and is shared, because the answer may
	// be sent after this request has been dealt with. Address and port say where AnswerLogin sends
	// it.
	auto check = std::make_shared<SLoginCheck>();
	check->m_Client = login.GetClient();
	check->m_Name = login.GetName();
	check->m_Digest = login.GetPasswordDigest();
	check->m_Address = m_Request.GetTargetAddress();
	check->m_Port = m_Request.GetTargetPort();
	m_Server.StartLogin(std::move(check));
}

void CExecution::InGameLogin(CMetaserverInGameLoginCommand& login)
{
	// Answered, so that the in-game client gets the token its later requests carry.
	auto check = std::make_shared<SLoginCheck>();
	// Makes AnswerLogin reply with an empty client reference and leave out the message of the day.
	// Password check, throttling and registration are the same as for a lobby login.
	check->m_InGame = true;
	check->m_Name = login.GetName();
	check->m_Digest = login.GetPasswordDigest();
	check->m_Address = m_Request.GetTargetAddress();
	check->m_Port = m_Request.GetTargetPort();
	m_Server.StartLogin(std::move(check));
}

void CExecution::Logout(CMetaserverLogoutCommand& logout)
{
	// A user can log out only itself: the name in the request must be the one the session was
	// verified for.
	if (logout.GetName() != logout.GetVerifiedUser())
		return;
	try
	{
		const CQueryResult id = m_Db.Query(
			"SELECT \"id\" FROM " + Quoted(m_Server.AccountTable()) + " WHERE \"username\" = ?", {logout.GetName()});
		m_Server.LogoutUserById(static_cast<int>(id.GetInteger(0, 0)));
	}
	catch (const CDatabaseException& exception)
	{
		MS_LOG << "Executing exception: " << exception.GetMessage() << "\n";
		// The user goes all the same: the connection asked for it.
		m_Server.LogoutUser(m_Server.FindUserByName(logout.GetName()));
	}
}

// --- lists ---------------------------------------------------------------------------

void CExecution::Request(CMetaserverRequestCommand& request)
{
	// The kinds are 1 for channels, 2 for announced games, 3 for all users, 4 for the sender's own
	// saved games, 5 for the games it plays in and 6 for the ladder. Another number gets no
	// answer.
	switch (request.GetKind())
	{
	case 1:
	{
		auto* reply = new CMetaserverChannelListReplyCommand();
		for (const auto& channel : m_Server.GetChannels())
			reply->GetChannels().Add(channel->MakeClientRecord());
		m_Server.Answer(m_Request, reply);
		return;
	}
	case 2:
	{
		// ClientCopy is used here because this list goes to users who have not joined the games;
		// they see that a password exists, not its text.
		auto* reply = new CMetaserverGameListCommand(1);
		for (const auto& game : m_Server.GetAnnouncedGames())
			reply->GetGames().Add(ClientCopy(*game));
		m_Server.Answer(m_Request, reply);
		return;
	}
	case 3: AllUsers(); return;
	case 4:
	case 5: OwnGames(request.GetKind()); return;
	case 6: Ladder(); return;
	default: return;
	}
}

CMetaserverUserInfo* CExecution::UserInfoFromRow(const CQueryResult& rows, int row)
{
	// The idletime column doubles as the online mark: CompleteLogin sets it to 1, and LookUpLogin
	// reads "1" as already logged in. Any other value counts as offline.
	const bool loggedIn = rows.GetValue(row, 3) == "1";
	// Only the word "ban" gives status 1. BanUser writes "normal" when it lifts a ban, which gives
	// 0 like any other text.
	const int status = rows.GetValue(row, 5) == "ban" ? 1 : 0;
	return new CMetaserverUserInfo(static_cast<int>(rows.GetInteger(row, 0)), rows.GetValue(row, 1),
	                               ListTypeOf(rows.GetValue(row, 4)), loggedIn, status);
}

void CExecution::AllUsers()
{
	// The hash never leaves the database: an empty text stands in its column.
	const CString statement = "SELECT \"id\", \"username\", '' AS \"password\", \"idletime\", \"type\", \"status\" "
	                          "FROM \"users\" ORDER BY \"id\"";
	try
	{
		// The empty password column also keeps the later columns at the positions UserInfoFromRow
		// reads: without it idletime would move from 3 to 2, and the online mark, type and status
		// would all be read wrongly.
		const CQueryResult rows = m_Db.Query(statement);
		auto* reply = new CMetaserverAllUserListCommand(0);
		for (int row = 0; row < rows.RowCount(); ++row)
			reply->GetUsers().Add(UserInfoFromRow(rows, row));
		m_Server.Answer(m_Request, reply);
	}
	catch (const CDatabaseException&)
	{
		MS_LOG << "Failed to get userlist\n";
	}
}

void CExecution::OwnGames(int kind)
{
	// The name bound below is the verified one, so a user can ask for its own games only, whatever
	// else the request says.
	const auto& request = static_cast<const CMetaserverCommand&>(m_Request);
	// Columns carry the table alias because kind 5 joins "users", which has "id", "status" and
	// "type" columns as well; without it those names would be ambiguous. The order is the one
	// GameFromRow reads.
	const CString columns = "g.\"id\", g.\"name\", g.\"creator\", g.\"status\", g.\"ladder\", g.\"password\", "
	                        "g.\"datetime\", g.\"type\"";
	// Kind 4 selects games the user created that are in one of the two saved states. Kind 5 goes
	// through the players' table instead and takes the games the user plays in, whoever created
	// them and whatever their status.
	const CString statement =
		kind == 4 ? "SELECT " + columns + " FROM \"created_diplomacy_games\" g WHERE g.\"creator\" = ? AND "
		                                  "(g.\"status\" = ? OR g.\"status\" = ?) ORDER BY g.\"id\""
		          : "SELECT " + columns + " FROM \"created_diplomacy_games\" g JOIN \"users_in_diplomacygames\" p ON "
		                                  "p.\"game\" = g.\"id\" JOIN \"users\" u ON u.\"id\" = p.\"user\" WHERE "
		                                  "u.\"username\" = ? ORDER BY g.\"id\"";
	try
	{
		// The number of bound values must match the chosen statement: three for kind 4 (creator
		// and two status words), one for kind 5.
		const CQueryResult rows =
			kind == 4 ? m_Db.Query(statement, {request.GetVerifiedUser(), "SAVED", "SAVED_LOBBY"})
			          : m_Db.Query(statement, {request.GetVerifiedUser()});
		auto* reply = new CMetaserverGameListCommand(0);
		for (int row = 0; row < rows.RowCount(); ++row)
			reply->GetGames().Add(GameFromRow(rows, row));
		m_Server.Answer(m_Request, reply);
	}
	catch (const CDatabaseException&)
	{
		MS_LOG << "Failed own games request. Query " << statement << "\n";
	}
}

void CExecution::Ladder()
{
	// Positions 0 to 5 are those of UserInfoFromRow, with the ladder columns after them from 6 on.
	// Equal scores are ordered by the higher user id first, so the order of the twenty rows is the
	// same on every request.
	const CString statement =
		"SELECT u.\"id\", u.\"username\", '' AS \"password\", u.\"idletime\", u.\"type\", u.\"status\", l.\"user\", "
		"l.\"started\", l.\"finnished\", l.\"won\", l.\"lost\", l.\"draw\", l.\"score\" FROM \"users\" u JOIN "
		"\"diplomacy_ladder\" l ON l.\"user\" = u.\"id\" ORDER BY l.\"score\" DESC, l.\"user\" DESC LIMIT 20";
	try
	{
		const CQueryResult rows = m_Db.Query(statement);
		auto* reply = new CMetaserverAllUserListCommand(1);
		for (int row = 0; row < rows.RowCount(); ++row)
		{
			CMetaserverUserInfo* user = UserInfoFromRow(rows, row);
			// Lost (column 10) is passed before won (column 9), as FindUser does too; swapping
			// them would compile and show the wrong counts. The score is read as a floating-point
			// text and cut to a whole number, so 1016.7 is sent as 1016, although the sorting used
			// the full value. The rank is the row's place, counted from 1.
			user->SetLadder(static_cast<int>(rows.GetInteger(row, 7)), static_cast<int>(rows.GetInteger(row, 8)),
			                static_cast<int>(rows.GetInteger(row, 10)), static_cast<int>(rows.GetInteger(row, 9)),
			                static_cast<int>(rows.GetInteger(row, 11)),
			                static_cast<int>(std::strtod(rows.GetValue(row, 12).GetCharPtr(), nullptr)), row + 1);
			reply->GetUsers().Add(user);
		}
		m_Server.Answer(m_Request, reply);
	}
	catch (const CDatabaseException&)
	{
		MS_LOG << "Failed to get ladder\n";
		MS_LOG << "Query: " << statement << "\n";
	}
}

// --- chat ----------------------------------------------------------------------------

void CExecution::JoinChannel(CMetaserverJoinChannelCommand& join)
{
	// The user is looked up by the id in the request, so its name is then compared with the
	// verified one; otherwise a client could move somebody else between channels by sending
	// another id.
	CMetaserverChannel* channel = m_Server.FindChannel(join.GetChannel());
	CMetaserverUser* user = m_Server.FindUserById(static_cast<int>(join.GetUser()));
	if (channel == nullptr || user == nullptr || user->GetName() != join.GetVerifiedUser())
		return;
	// A change of channels tells every member of both, as a chat line does.
	if (!m_Server.TakeChatToken(*user))
		return;
	// The result is not needed here: a wrong password is told to the user by the call itself.
	user->CheckChannelPassword(m_Server, *channel, join.GetPassword());
}

void CExecution::Message(CMetaserverMessageCommand& message)
{
	CMetaserverUser* user = m_Server.FindUserById(static_cast<int>(message.GetUser()));
	// The order of the conditions matters: the chat token is taken last, so a request carrying
	// another user's id is dropped before it can use up that user's allowance.
	if (user == nullptr || user->GetName() != message.GetVerifiedUser() || !m_Server.TakeChatToken(*user))
		return;
	// The text may also be a "/join" command, so joining by chat costs a token just as JoinChannel
	// does.
	user->ExecuteCommand(m_Server, message.GetText());
}

// --- games ---------------------------------------------------------------------------

bool CExecution::MayActOnGame(const CMetaserverCommand& request, int gameId)
{
	// The user's type and id come from the server's list of logged-in users, not from the request.
	// A sender who is no longer in that list is refused.
	const CMetaserverUser* sender = m_Server.FindUserByName(request.GetVerifiedUser());
	if (sender == nullptr)
		return false;
	// Staff pass without a query, so for them this does not show that the game exists.
	if (sender->GetType() == 1 || sender->GetType() == 2)
		return true;
	try
	{
		// The creator is read from the database rather than from the announced games, so this also
		// works for games that are no longer listed, such as saved ones.
		const CQueryResult creator = m_Db.Query(
			"SELECT \"creator\" FROM " + Quoted(m_Server.CreatedGamesTable()) + " WHERE \"id\" = ?", {gameId});
		if (!creator.IsEmpty() && creator.GetValue(0, 0) == sender->GetName())
			return true;
		// Players are recorded in this table when a game is launched. Somebody who has joined a
		// game that is merely announced is therefore not yet found here.
		const CQueryResult player = m_Db.Query(
			"SELECT \"user\" FROM \"users_in_diplomacygames\" WHERE \"user\" = ? AND \"game\" = ?",
			{sender->GetUserId(), gameId});
		if (!player.IsEmpty())
			return true;
	}
	catch (const CDatabaseException& exception)
	{
		MS_LOG << "Executing exception: " << exception.GetMessage() << "\n";
		// A failed query refuses: without an answer from the database nobody but staff may act.
		return false;
	}
	MS_LOG << "User " << sender->GetName() << " may not act on game " << gameId << "\n";
	return false;
}

void CExecution::Announce(CMetaserverAnnounceCommand& announce)
{
	// Gives null when the request holds no game or a record of another class; such a request is
	// dropped. The creator must be the sender, so nobody can announce a game in another's name.
	const auto* record = dynamic_cast<const CMetaserverGame*>(announce.GetGame().Get());
	if (record == nullptr || record->GetCreator() != announce.GetVerifiedUser())
		return;
	// The record in the request is read-only, so a copy is adjusted and handed to the server
	// below.
	auto game = std::make_unique<CMetaserverGame>(*record);
	// Players are the server's business: the announcing user joins below.
	while (!game->GetPlayers().empty())
		game->RemovePlayer(game->GetPlayers().front());
	game->SetClosed(false);
	if (announce.IsAnnounce())
	{
		// A new game gets the server's time in place of the client's, so that dates in the table
		// come from one clock.
		game->SetDateTime(m_Server.GetCurrentTime());
		try
		{
			// The insert and the lookup of the new id belong together: if either fails, the
			// handler returns before the game is listed, and no client sees a game without a row.
			CDbTransaction transaction(m_Db);
			const CString table = Quoted(m_Server.CreatedGamesTable());
			// The two statements differ because the "ladder" and "type" columns are written for
			// diplomacy games only. The status starts as "created" either way.
			if (m_Server.IsDiplomacy())
				m_Db.Query("INSERT INTO " + table + " (\"name\", \"creator\", \"status\", \"ladder\", \"password\", "
				                                    "\"datetime\", \"type\") VALUES (?, ?, ?, ?, ?, ?, ?)",
				           {game->GetName(), game->GetCreator(), "created", game->IsLadder() ? 1 : 0,
				            game->GetPassword(), game->GetDateTime().ToString(),
				            CMetaserverGame::TypeToText(game->GetGameType())});
			else
				m_Db.Query("INSERT INTO " + table + " (\"name\", \"creator\", \"status\", \"password\", "
				                                    "\"datetime\") VALUES (?, ?, ?, ?, ?)",
				           {game->GetName(), game->GetCreator(), "created", game->GetPassword(),
				            game->GetDateTime().ToString()});
			// The row just inserted is found as the creator's highest id. If the creator already
			// has games 12 and 17 and the insert made 23, this reads 23. The creator alone would
			// not do, since one user can have many rows.
			const CQueryResult ids = m_Db.Query(
				"SELECT \"id\" FROM " + table + " WHERE \"creator\" = ? ORDER BY \"id\" DESC LIMIT 1",
				{game->GetCreator()});
			game->SetIdentity(static_cast<int>(ids.GetInteger(0, 0)));
			transaction.Commit();
		}
		catch (const CDatabaseException& exception)
		{
			MS_LOG << "Executing exception: " << exception.GetMessage() << "\n";
			return;
		}
	}
	// The address is that of the connection, replacing whatever the record carried. This and the
	// port are set before the game is handed over, so players see them from the first listing on.
	game->SetAddress(static_cast<uint32_t>(m_Request.GetTargetAddress()));
	game->SetPort(1638);
	// Ownership passes to the server here and game is empty afterwards; from now on only kept may
	// be used.
	CMetaserverGame* kept = m_Server.AddAnnouncedGame(std::move(game));
	// The creator becomes a player in the same way as anybody else, but without the password check
	// that the JoinGame request makes.
	if (CMetaserverUser* creator = m_Server.FindUserByName(kept->GetCreator()))
		creator->JoinGame(m_Server, *kept);
	// The reply gets its own copy because kept stays in the server's list. A request without the
	// announce flag wrote no row and gets no such reply.
	if (announce.IsAnnounce())
		m_Server.Answer(m_Request, new CMetaserverAnnounceDoneCommand(new CMetaserverGame(*kept)));
	MS_LOG << kept->GetCreator() << " creates game " << kept->GetName() << " with id " << kept->GetIdentity()
	       << "\n";
}

void CExecution::RemoveGame(CMetaserverRemoveGameCommand& remove)
{
	// Stricter than MayActOnGame: only the creator may withdraw an announcement, not staff or
	// other players.
	if (remove.GetCreator() != remove.GetVerifiedUser())
		return;
	CMetaserverGame* game = m_Server.FindAnnouncedGame(remove.GetCreator());
	if (game == nullptr)
	{
		MS_LOG << "Warning: Tried to remove non existand game " << remove.GetCreator() << "\n";
		return;
	}
	// Closing has to come first: after the removal the pointer must not be used any more.
	game->SetClosed(true);
	m_Server.RemoveAnnouncedGame(remove.GetCreator());
}

void CExecution::JoinGame(CMetaserverJoinGameCommand& join)
{
	// Announced games are looked up by their creator's name, not by their id.
	CMetaserverGame* game = m_Server.FindAnnouncedGame(join.GetCreator());
	if (game == nullptr)
	{
		MS_LOG << "Warning: Atempt to join non-existant game " << join.GetCreator() << "\n";
		return;
	}
	CMetaserverUser* user = m_Server.FindUserByName(join.GetVerifiedUser());
	if (user == nullptr)
		return;
	// Leaving is handled before the password check, so a player needs no password to get out.
	if (!join.IsJoin())
	{
		user->LeaveGame(*game);
		return;
	}
	// The client sends the game password as typed or as the digest it was listed with.
	if (!game->GetPassword().IsEmpty() && join.GetPassword() != game->GetPassword() &&
	    join.GetPassword() != MakeLobbyPasswordDigest(game->GetPassword()))
		return;
	// Reached when the game has no password or when the text sent equals it or its digest.
	user->JoinGame(m_Server, *game);
}

void CExecution::Launch(CMetaserverLaunchCommand& launch)
{
	// Everything the launch writes goes into one transaction: game data, status, players'
	// counters, the list of players and the ladder rows. A failure on the way leaves without
	// Commit and without an answer, and the announced game stays listed.
	const int gameId = launch.GetGameId();
	if (!MayActOnGame(launch, gameId))
		return;
	const bool diplomacy = m_Server.IsDiplomacy();
	try
	{
		CDbTransaction transaction(m_Db);
		if (diplomacy && launch.GetGameData())
		{
			// The game data is binary and the column holds text, hence Base64; StoredGame decodes
			// it again.
			const CString data = EncodeBase64(*launch.GetGameData());
			// Looks first whether the game already has stored data, since it may have been
			// launched before. A second launch overwrites that row instead of adding another with
			// the same id.
			const CQueryResult stored =
				m_Db.Query("SELECT \"id\" FROM \"diplomacy_stored_games\" WHERE \"id\" = ?", {gameId});
			if (stored.IsEmpty())
				m_Db.Query("INSERT INTO \"diplomacy_stored_games\" (\"id\", \"games\") VALUES (?, ?)", {gameId, data});
			else
				m_Db.Query("UPDATE \"diplomacy_stored_games\" SET \"games\" = ? WHERE \"id\" = ?", {data, gameId});
		}
		m_Db.Query("UPDATE " + Quoted(m_Server.CreatedGamesTable()) + " SET \"status\" = ? WHERE \"id\" = ?",
		           {diplomacy ? "RUNNING_LOBBY" : "RUNNING", gameId});
		// Searched by id because the server's own lookup goes by creator, and the launching user
		// may be another player or staff. A game that is not listed is still set to running, but
		// with no players to count or to enter.
		CMetaserverGame* game = nullptr;
		for (const auto& announced : m_Server.GetAnnouncedGames())
			if (announced->GetIdentity() == gameId)
			{
				game = announced.get();
				break;
			}
		// Only players who are logged in now are collected, because the ids needed below come from
		// their user objects. A player in the game's list who has gone offline is passed over.
		std::vector<CMetaserverUser*> players;
		if (game == nullptr)
			MS_LOG << "failed to find launched game " << gameId << "\n";
		else
			for (const CString& name : game->GetPlayers())
				if (CMetaserverUser* player = m_Server.FindUserByName(name))
					players.push_back(player);
		const CString userTable = Quoted(m_Server.GameUserTable());
		for (CMetaserverUser* player : players)
		{
			// The user who launches gets one more started game, the others one more joined game.
			// With players 4, 7 and 9 and 7 launching, "started_games" rises for 7 and
			// "joined_games" for 4 and 9. A column name cannot be bound, so it is one of two fixed
			// words placed in the text.
			const char* column = player->GetName() == launch.GetVerifiedUser() ? "started_games" : "joined_games";
			const CString select = CString("SELECT \"") + column + "\" FROM " + userTable + " WHERE \"id\" = ?";
			// A player without a row in this table is skipped; no row is made here.
			const CQueryResult count = m_Db.Query(select, {player->GetUserId()});
			if (!count.IsEmpty())
				m_Db.Query(CString("UPDATE ") + userTable + " SET \"" + column + "\" = ? WHERE \"id\" = ?",
				           {count.GetInteger(0, 0) + 1, player->GetUserId()});
		}
		if (diplomacy && game != nullptr)
		{
			// The old list of players is cleared before the new one is written, so a relaunch
			// neither doubles rows nor keeps players who have left. MayActOnGame and RecordResults
			// depend on this list.
			m_Db.Query("DELETE FROM \"users_in_diplomacygames\" WHERE \"game\" = ?", {gameId});
			for (CMetaserverUser* player : players)
			{
				m_Db.Query("INSERT INTO \"users_in_diplomacygames\" (\"user\", \"game\") VALUES (?, ?)",
				           {player->GetUserId(), gameId});
				// RegisterOnLadder reports a failure by returning false, not by throwing, so it
				// needs its own way out. Returning here skips Commit and the reply for the whole
				// launch, not just for this player.
				if (game->IsLadder() && !RegisterOnLadder(player->GetUserId(), player->GetName(), gameId))
					return;
			}
		}
		transaction.Commit();
	}
	catch (const CDatabaseException& exception)
	{
		MS_LOG << "Failed to store game, game not launched.\n";
		MS_LOG << "Executing exception: " << exception.GetMessage() << "\n";
		return;
	}
	// A diplomacy game stays in the announced list after the launch; for other games the
	// announcement has served its purpose and is taken out.
	if (!diplomacy)
		m_Server.RemoveAnnouncedGame(launch.GetVerifiedUser());
	m_Server.Answer(m_Request, new CMetaserverGameLaunchedCommand());
}

bool CExecution::RegisterOnLadder(int userId, const CString& name, int gameId)
{
	const CString select = "SELECT \"user\", \"started\" FROM \"diplomacy_ladder\" WHERE \"user\" = ?";
	try
	{
		// Called within Launch's transaction for each player of a ladder game. Only the started
		// count changes here: a row with 4 started games goes to 5. The finished, won, lost and
		// draw counts are left to RecordResults.
		const CQueryResult row = m_Db.Query(select, {userId});
		// The first ladder game creates the row with one started game and a score of 1000, the
		// value every player begins with.
		if (row.IsEmpty())
			m_Db.Query("INSERT INTO \"diplomacy_ladder\" (\"user\", \"started\", \"finnished\", \"won\", \"lost\", "
			           "\"draw\", \"score\") VALUES (?, ?, ?, ?, ?, ?, ?)",
			           {userId, 1, 0, 0, 0, 0, 1000});
		else
			m_Db.Query("UPDATE \"diplomacy_ladder\" SET \"started\" = ? WHERE \"user\" = ?",
			           {row.GetInteger(0, 1) + 1, userId});
		return true;
	}
	catch (const CDatabaseException&)
	{
		MS_LOG << "Failed to enter user " << name << " in game " << gameId << "\n";
		return false;
	}
}

void CExecution::UpdateGame(CMetaserverUpdateGameCommand& update)
{
	// The id in the request decides which row is overwritten, so the right to act on that game is
	// checked before anything else.
	if (!MayActOnGame(update, update.GetGameId()))
		return;
	MS_LOG << "Storing update.\n";
	if (!update.GetGameData())
		return;
	try
	{
		// This changes an existing row only. Launch is what creates it, so an update for a game
		// that has no stored data changes nothing. The client gets no answer in either case.
		m_Db.Query("UPDATE \"diplomacy_stored_games\" SET \"games\" = ? WHERE \"id\" = ?",
		           {EncodeBase64(*update.GetGameData()), update.GetGameId()});
	}
	catch (const CDatabaseException&)
	{
		MS_LOG << "Failed to store game.\n";
	}
}

void CExecution::UpdateGameStatus(CMetaserverUpdateGameStatusCommand& update)
{
	const int gameId = update.GetGameId();
	if (!MayActOnGame(update, gameId))
		return;
	// The status is turned into its word before the transaction starts; a value without a word is
	// refused, so no empty status gets into the table.
	const CString word = CMetaserverGame::StatusToText(update.GetStatus());
	if (word.IsEmpty())
	{
		MS_LOG << "Failed to store game. Gamewithout proper status. ID: " << gameId << "\n";
		return;
	}
	MS_LOG << "Changing state...\n";
	try
	{
		// RecordResults uses the same database object and so runs inside this transaction. The
		// finished status and the players' counts are then stored together or not at all.
		CDbTransaction transaction(m_Db);
		m_Db.Query("UPDATE " + Quoted(m_Server.CreatedGamesTable()) + " SET \"status\" = ? WHERE \"id\" = ?",
		           {word, gameId});
		// Only the step to finished touches the ladder; other states just change the word. When
		// the results cannot be recorded, the return skips Commit and the new status is not kept
		// either.
		if (update.GetStatus() == CMetaserverGame::STATUS_FINNISHED &&
		    !RecordResults(gameId, update.GetWinner(), update.GetUsers()))
			return;
		transaction.Commit();
	}
	catch (const CDatabaseException& exception)
	{
		MS_LOG << "Failed to store game.\n";
		MS_LOG << "Executing exception: " << exception.GetMessage() << "\n";
	}
}

bool CExecution::RecordResults(int gameId, const CString& winnerName, const std::vector<CString>& drawerNames)
{
	// The participants come from the players' table written at the launch, not from the names in
	// the request. A winner or drawer named there who did not play is never matched.
	const CString players = "SELECT u.\"id\", u.\"username\" FROM \"users\" u JOIN \"users_in_diplomacygames\" p ON "
	                        "p.\"user\" = u.\"id\" WHERE p.\"game\" = ? ORDER BY u.\"id\"";
	CQueryResult rows;
	try
	{
		rows = m_Db.Query(players, {gameId});
	}
	catch (const CDatabaseException&)
	{
		MS_LOG << "Failed find users.\n";
		MS_LOG << "Query: " << players << "\n";
		return false;
	}
	// Stays -1 when no participant has the winner's name, as in a drawn game. The calculator is
	// then given -1 together with the drawers.
	int winner = -1;
	std::vector<int> losers;
	std::vector<int> drawers;
	for (int row = 0; row < rows.RowCount(); ++row)
	{
		const int id = static_cast<int>(rows.GetInteger(row, 0));
		const CString& name = rows.GetValue(row, 1);
		const CString update = "UPDATE \"diplomacy_ladder\" SET \"finnished\" = ?, \"won\" = ?, \"draw\" = ?, "
		                       "\"lost\" = ? WHERE \"user\" = ?";
		try
		{
			// Reads the present counts, which are raised in memory and written back below. The
			// result has won, lost, draw at 3, 4, 5, while the update binds won, draw, lost: keep
			// each list in step with its own statement.
			const CQueryResult ladder = m_Db.Query(
				"SELECT \"user\", \"started\", \"finnished\", \"won\", \"lost\", \"draw\", \"score\" FROM "
				"\"diplomacy_ladder\" WHERE \"user\" = ?",
				{id});
			// The finished count goes up for each participant, whatever the outcome.
			const int64_t finished = ladder.GetInteger(0, 2) + 1;
			int64_t won = ladder.GetInteger(0, 3);
			int64_t lost = ladder.GetInteger(0, 4);
			int64_t draw = ladder.GetInteger(0, 5);
			bool matched = false;
			if (name == winnerName)
			{
				++won;
				winner = id;
				matched = true;
			}
			for (const CString& drawer : drawerNames)
				if (drawer == name)
				{
					++draw;
					drawers.push_back(id);
					matched = true;
				}
			// Losers are not named in the request: whoever is neither winner nor drawer has lost.
			// With players 4, 7 and 9, winner 7 and no drawers, 7 gets a win, 4 and 9 a loss, and
			// the calculator receives 7, {4, 9} and {}.
			if (!matched)
			{
				++lost;
				losers.push_back(id);
			}
			m_Db.Query(update, {finished, won, draw, lost, id});
		}
		catch (const CDatabaseException&)
		{
			MS_LOG << "Failed to enter user " << name << " in game " << gameId << "\n";
			MS_LOG << "Query: " << update << "\n";
			// One failed player gives up the whole result, so that the caller does not commit
			// counts for some players and not for others.
			return false;
		}
	}
	// The scores themselves are not changed in this function; the calculation is queued with the
	// ids sorted into winner, losers and drawers.
	m_Server.QueueLadderCalculation(std::make_unique<CLadderCalculator>(winner, losers, drawers));
	return true;
}

void CExecution::StoredGame(CMetaserverGameRecordRequest& request, bool startOwn)
{
	// The client sends a whole game record, of which the id decides what is loaded and whether the
	// sender may have it.
	const auto* record = dynamic_cast<const CMetaserverGame*>(request.GetGame().Get());
	if (record == nullptr || !MayActOnGame(request, record->GetIdentity()))
		return;
	const CString statement = "SELECT \"id\", \"games\" FROM \"diplomacy_stored_games\" WHERE \"id\" = ?";
	try
	{
		const CQueryResult rows = m_Db.Query(statement, {record->GetIdentity()});
		// The reply is the client's own record with the stored data added. Name, status and the
		// other fields go back as they came and are not refreshed from the database.
		auto* game = new CMetaserverGame(*record);
		CBlob data;
		DecodeBase64(rows.GetValue(0, 1), data);
		game->SetGameData(data);
		if (startOwn)
			m_Server.Answer(m_Request, new CMetaserverStartOwnCommand(game));
		else
			m_Server.Answer(m_Request, new CMetaserverSendGameCommand(game));
	}
	catch (const CDatabaseException&)
	{
		MS_LOG << "User " << request.GetVerifiedUser()
		       << (startOwn ? "Failed to start own game " : "Failed to collect game ") << record->GetIdentity()
		       << "\n";
		MS_LOG << "Query: " << statement << "\n";
	}
}

void CExecution::UsersGames(CMetaserverRequestUsersGamesCommand& request)
{
	const CString statement = "SELECT \"id\", \"name\", \"creator\", \"status\", \"ladder\", \"password\", "
	                          "\"datetime\", \"type\" FROM \"created_diplomacy_games\" WHERE \"creator\" = ? "
	                          "ORDER BY \"id\" DESC";
	try
	{
		const CQueryResult rows = m_Db.Query(statement, {request.GetCreator()});
		// A creator without games gets no answer at all, not an empty list, unlike OwnGames.
		if (rows.IsEmpty())
			return;
		auto* reply = new CMetaserverGameListCommand(2);
		for (int row = 0; row < rows.RowCount(); ++row)
		{
			CMetaserverGame* game = GameFromRow(rows, row);
			// The asker need not be the creator, so a stored password is replaced by its digest
			// before the game is put into the reply.
			if (!game->GetPassword().IsEmpty())
				game->SetPassword(MakeLobbyPasswordDigest(game->GetPassword()));
			reply->GetGames().Add(game);
		}
		m_Server.Answer(m_Request, reply);
	}
	catch (const CDatabaseException&)
	{
		MS_LOG << "User " << request.GetVerifiedUser() << "failed get games of " << request.GetCreator() << "\n";
		MS_LOG << "Query: " << statement << "\n";
	}
}

void CExecution::ChangeOwner(CMetaserverChangeOwnerCommand& change)
{
	const int gameId = static_cast<int>(change.GetGameId());
	// The present owner, a player or staff may hand the game over; the checks below concern the
	// new owner.
	if (!MayActOnGame(change, gameId))
		return;
	try
	{
		const CQueryResult newOwner = m_Db.Query(
			"SELECT \"id\", \"type\" FROM \"users\" WHERE \"username\" = ?", {change.GetNewOwner()});
		// An unknown name is refused, so a game cannot end up with an owner who does not exist.
		if (newOwner.IsEmpty())
			return;
		const CQueryResult plays = m_Db.Query(
			"SELECT \"user\" FROM \"users_in_diplomacygames\" WHERE \"user\" = ? AND \"game\" = ?",
			{newOwner.GetInteger(0, 0), gameId});
		// The new owner must play in the game, unless its account type gives a number other than
		// 0. A plain user who is not in the game is refused without an answer.
		if (plays.IsEmpty() && ListTypeOf(newOwner.GetValue(0, 1)) == 0)
			return;
		m_Db.Query("UPDATE \"created_diplomacy_games\" SET \"creator\" = ? WHERE \"id\" = ?",
		           {change.GetNewOwner(), gameId});
	}
	catch (const CDatabaseException&)
	{
		MS_LOG << "failed to set gameowner to " << change.GetNewOwner() << "\n";
	}
}

// --- users ---------------------------------------------------------------------------

void CExecution::FindUser(CMetaserverFindUserCommand& find)
{
	const CString statement = "SELECT \"id\", \"username\", '' AS \"password\", \"idletime\", \"type\", \"status\" "
	                          "FROM \"users\" WHERE \"username\" = ?";
	try
	{
		const CQueryResult rows = m_Db.Query(statement, {find.GetUser()});
		// An unknown name gets no answer.
		if (rows.IsEmpty())
			return;
		CMetaserverUserInfo* user = UserInfoFromRow(rows, 0);
		// The subquery counts the players with a strictly higher score, and one more than that is
		// the rank. With scores 1200, 1100 and 1100 both players at 1100 get rank 2, whereas the
		// ladder list numbers them 2 and 3 by their rows.
		const CQueryResult ladder = m_Db.Query(
			"SELECT \"started\", \"finnished\", \"won\", \"lost\", \"draw\", \"score\", (SELECT COUNT(*) FROM "
			"\"diplomacy_ladder\" o WHERE o.\"score\" > l.\"score\") FROM \"diplomacy_ladder\" l WHERE l.\"user\" = ?",
			{user->GetId()});
		// A user who has never been on the ladder is still answered, just without ladder figures.
		if (!ladder.IsEmpty())
			user->SetLadder(static_cast<int>(ladder.GetInteger(0, 0)), static_cast<int>(ladder.GetInteger(0, 1)),
			                static_cast<int>(ladder.GetInteger(0, 3)), static_cast<int>(ladder.GetInteger(0, 2)),
			                static_cast<int>(ladder.GetInteger(0, 4)),
			                static_cast<int>(std::strtod(ladder.GetValue(0, 5).GetCharPtr(), nullptr)),
			                static_cast<int>(ladder.GetInteger(0, 6)) + 1);
		m_Server.Answer(m_Request, new CMetaserverFindUserResponseCommand(user, find.GetKind()));
	}
	catch (const CDatabaseException&)
	{
		MS_LOG << "CFindUser Query: " << statement << " caused exception,\n";
	}
}

void CExecution::BanUser(CMetaserverBanUserCommand& ban)
{
	// This request skipped the session check in Run, so this is its only gate. Unlike most
	// refusals it is answered.
	if (!m_Server.IsSenderAdministrator(m_Request))
	{
		m_Server.Answer(m_Request, new CMetaserverNotConnectedCommand());
		return;
	}
	const CString statement = "UPDATE \"users\" SET \"status\" = ? WHERE \"username\" = ?";
	try
	{
		// The status word takes effect at the next login, where LookUpLogin reads it; a user who
		// is online is not affected by the row alone.
		m_Db.Query(statement, {ban.IsBan() ? "ban" : "normal", ban.GetUser()});
		// The row is read again so that the administrator sees the status as it is stored now. An
		// unknown name changed nothing above and gets no reply here.
		const CQueryResult rows = m_Db.Query(
			"SELECT \"id\", \"username\", '' AS \"password\", \"idletime\", \"type\", \"status\" FROM \"users\" "
			"WHERE \"username\" = ?",
			{ban.GetUser()});
		if (!rows.IsEmpty())
			m_Server.Answer(m_Request, new CMetaserverFindUserResponseCommand(UserInfoFromRow(rows, 0), 0));
	}
	catch (const CDatabaseException&)
	{
		MS_LOG << "Failed to ban user " << ban.GetUser() << "\n";
		MS_LOG << "Query " << statement << " cause exception\n";
		return;
	}
	// Ends the running session of a banned user. This stands after the try block, so a ban that
	// could not be stored logs nobody out.
	if (ban.IsBan())
		m_Server.LogoutUser(m_Server.FindUserByName(ban.GetUser()));
}
} // namespace

namespace
{
// A connection's address (as the transport keeps it, in network byte order) as text.
CString FormatLobbyAddress(int32_t address)
{
	// The cast keeps the bits: an address with its highest bit set is negative as a signed number
	// but comes out right as an unsigned one.
	return FormatIPv4Address(static_cast<uint32_t>(address));
}
} // namespace

void CMetaserverApplication::ExecuteRequest(CCommand& request)
{
	CExecution(*this, request).Run();
}

// The steps go from cheap to costly: a check already running, the throttle, the account lookup,
// and last the password hash. A login that gets as far as the hash is answered later by
// ApplyFinishedLogins; the others are answered or dropped here.
void CMetaserverApplication::StartLogin(std::shared_ptr<SLoginCheck> check)
{
	// One login per connection is checked at a time.
	if (m_pChecks->IsChecking(check->m_Address, check->m_Port))
	{
		MS_LOG << "A login of this connection is being checked; the next one is dropped\n";
		return;
	}
	// An address that failed too often lately gets "the check failed" without a lookup
	// or a hash.
	if (m_LoginThrottle.IsBlocked(check->m_Address, check->m_Name, m_Clock()))
	{
		AnswerLogin(*check, 0, 0);
		return;
	}
	// A result of 0 or more is final and is answered at once. Only -1 means that the password
	// still has to be checked.
	const int result = LookUpLogin(*check);
	if (result >= 0)
	{
		// Noted before the answer, so that a refusal found by the lookup counts towards the
		// throttle like a wrong password found by the hash.
		NoteLoginResult(*check, result);
		AnswerLogin(*check, result, 0);
		return;
	}
	// The check is handed over here and must not be used below. The next call takes up whatever
	// checks are finished by now, which may or may not include this one.
	m_pChecks->Submit(std::move(check));
	ApplyFinishedLogins();
}

// Has to be called again after a submit for checks that were not finished at once; until then
// their clients have no answer.
void CMetaserverApplication::ApplyFinishedLogins()
{
	for (const auto& check : m_pChecks->TakeFinished())
	{
		// Stays 0 unless the login succeeds, so a refused client is not told the account's id.
		int userId = 0;
		const int result = CompleteLogin(*check, userId);
		NoteLoginResult(*check, result);
		AnswerLogin(*check, result, userId);
	}
}

void CMetaserverApplication::NoteLoginResult(const SLoginCheck& check, int result)
{
	// Only a wrong password (2) and an unknown name (3) count as failures. A database error, a ban
	// or a user already online does not bring the address closer to being blocked.
	if (result != 2 && result != 3)
		return;
	const int seconds = static_cast<int>(m_LoginThrottle.GetLimits().m_BlockSeconds);
	switch (m_LoginThrottle.RecordFailure(check.m_Address, check.m_Name, m_Clock()))
	{
	case CLoginThrottle::BLOCK_NAME:
		MS_LOG << "Too many failed logins as " << check.m_Name << " from " << FormatLobbyAddress(check.m_Address)
		       << ": they are refused for " << seconds << " s\n";
		break;
	case CLoginThrottle::BLOCK_ADDRESS:
		MS_LOG << "Too many failed logins from " << FormatLobbyAddress(check.m_Address)
		       << ": its logins are refused for " << seconds << " s\n";
		break;
	case CLoginThrottle::BLOCK_NONE: break;
	}
}

// Finds the account and fills the check with what hashing and CompleteLogin need. It returns 0 for
// a database failure, 3 for an unknown name, 2 for a malformed digest, 5 for a banned account, or
// -1 to go on.
int CMetaserverApplication::LookUpLogin(SLoginCheck& check)
{
	const CString statement = "SELECT \"id\", \"username\", \"password\", \"idletime\", \"status\" FROM \"" +
	                          m_AccountTable + "\" WHERE \"username\" = ?";
	CQueryResult rows;
	try
	{
		rows = m_Database.Query(statement, {check.m_Name});
	}
	catch (const CDatabaseException& exception)
	{
		MS_LOG << "Executing exception: " << exception.GetMessage() << "\n";
		MS_LOG << "Query was: " << statement << "\n";
		return 0;
	}
	// The name is compared once more because a database may match without regard to letter case: a
	// login as "PLAYER" could fetch the row of "player". The user would then be registered under a
	// name that differs from the account's.
	if (rows.IsEmpty() || rows.GetValue(0, 1) != check.m_Name)
		return 3;
	// "Already logged in" only after the password was checked: a wrong one gets the same
	// answer whether the user is online or not, so that nobody learns who is.
	check.m_LoggedIn = rows.GetValue(0, 3) == "1";
	check.m_UserId = static_cast<int>(rows.GetInteger(0, 0));
	check.m_Stored = rows.GetValue(0, 2);
	check.m_Banned = rows.GetValue(0, 4) == "ban";
	check.m_AllowLegacy = m_Options.m_AllowLegacyPasswords;
	check.m_Cost = m_Options.m_HashCost;
	// A digest that is not one is refused before any hashing.
	if (!IsLobbyPasswordDigest(check.m_Digest))
		return check.m_Banned ? 5 : 2;
	return -1;
}

// Turns a finished password check into the login's result, and registers the user when it is 1.
// Here 5 is banned, 2 a wrong password, 6 already online and 0 a database failure.
int CMetaserverApplication::CompleteLogin(SLoginCheck& check, int& userId)
{
	userId = 0;
	// A ban takes precedence over the password: a banned account gets 5 whether the password was
	// right or wrong.
	if (check.m_Result == EPasswordCheck::Rejected || check.m_Banned)
		return check.m_Banned ? 5 : 2;
	if (check.m_LoggedIn)
		return 6;
	try
	{
		// The online mark and the renewed hash are stored together. This comes before AddUser, so
		// nobody is registered whose login could not be written down.
		CDbTransaction transaction(m_Database);
		m_Database.Query("UPDATE \"" + m_AccountTable + "\" SET \"idletime\" = 1 WHERE \"username\" = ?",
		                 {check.m_Name});
		// The password was right but its stored form is to be replaced; the new hash came with the
		// check. Without one the old hash stays, and the login succeeds all the same.
		if (check.m_Result == EPasswordCheck::AcceptedRehash && !check.m_NewHash.IsEmpty())
			m_Database.Query("UPDATE \"" + m_AccountTable + "\" SET \"password\" = ? WHERE \"id\" = ?",
			                 {check.m_NewHash, check.m_UserId});
		transaction.Commit();
	}
	catch (const CDatabaseException& exception)
	{
		// Nobody is registered, and the client is told that the check failed.
		MS_LOG << "Executing exception: " << exception.GetMessage() << "\n";
		return 0;
	}
	// The online flag was read at the lookup and may be out of date by now, so AddUser can still
	// refuse; the client gets the same answer as for a user known to be online. The session token
	// is made new for each login.
	if (!AddUser(std::make_unique<CMetaserverUser>(check.m_Name, MakeLobbySessionToken(), check.m_UserId,
	                                               check.m_Address, check.m_Port, CString())))
		return 6;
	userId = check.m_UserId;
	MS_LOG << "User " << check.m_Name << " logged in.\n";
	return 1;
}

// Sends the one answer of a login, successful or not. It has to run after CompleteLogin has
// registered the user, since token and type are exchanged with that user object.
void CMetaserverApplication::AnswerLogin(SLoginCheck& check, int result, int userId)
{
	int type = 0;
	const CString typeStatement = "SELECT \"type\" FROM \"" + m_AccountTable + "\" WHERE \"id\" = ?";
	try
	{
		type = LoginTypeOf(m_Database.Query(typeStatement, {userId}).GetValue(0, 0));
	}
	catch (const CDatabaseException&)
	{
		// The type stays 0 after a failed query, so the user is logged in without staff rights
		// instead of being turned away.
		MS_LOG << "Error: failed to get usertype for user id: " << userId << "\n";
	}
	CString token;
	if (result == 1)
	{
		if (CMetaserverUser* user = FindUserById(userId))
		{
			// MayActOnGame reads this type for the rest of the session, so a change of the
			// account's type takes effect at the next login.
			user->SetType(type);
			token = user->GetToken();
		}
		// The count of logins is only a statistic and has its own try block: if it fails, the
		// failure is logged and the client still gets its answer.
		try
		{
			const CString table = "\"" + m_GameUserTable + "\"";
			const CQueryResult logins = m_Database.Query("SELECT \"loggedin\" FROM " + table + " WHERE \"id\" = ?",
			                                             {userId});
			if (!logins.IsEmpty())
				m_Database.Query("UPDATE " + table + " SET \"loggedin\" = ? WHERE \"id\" = ?",
				                 {logins.GetInteger(0, 0) + 1, userId});
		}
		catch (const CDatabaseException& exception)
		{
			MS_LOG << "Executing exception: " << exception.GetMessage() << "\n";
		}
	}
	const CMetaserverClientRef client = check.m_InGame ? CMetaserverClientRef() : check.m_Client;
	// The token is empty unless the login succeeded. The client needs it for its later requests,
	// which Run lets through only from a verified sender.
	Send(new CMetaserverLoginResponseCommand(client, result, static_cast<unsigned>(userId), type, token),
	     check.m_Address, check.m_Port);
	// The message of the day follows the login answer, and only for a lobby client.
	if (result == 1 && !check.m_InGame)
		Send(new CMetaserverMotdCommand(m_Motd), check.m_Address, check.m_Port);
}
