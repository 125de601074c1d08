#pragma once
// The lobby protocol: the commands that the lobby client and the lobby server exchange
// over the lobby's session. Each is a CCommand of its own type keyword; it writes the
// command base's keys, then its own keys in a fixed order, and reads exactly those
// keys back (any other key goes to the base, which ignores it). Every lobby command is
// direct (target asynchronous): it is executed on arrival, outside the ordered stream.
//
// Requests (client to server) derive from CMetaserverCommand and carry, after the base
// keys, "verifieduser" (the user name) and "verifiedpass" (the session token that the
// server issued at login, net/lobbycredentials.h; never a password). Two requests carry
// no credentials: "requestlogin", which is how a client gets a token (it sends the MD5
// digest of the password, once), and "banuser", which the server accepts only from a
// connection that belongs to a logged-in administrator; the command carries the
// connection's address and port for that check.
//
// On the server, a request's Execute hands it to the installed request executor (the
// lobby server's command execution); without one it does nothing. On the client, a
// server command's Execute finds the handler object registered under its interface's
// fixed id (net/lobbyhandlers.h) and calls one operation; without a handler it does
// nothing.
//
// Value kinds: string, int, unsigned, bool ("yes"/"no"), digit (written as an integer,
// read back as exactly one decimal digit), record (a block, net/lobbyrecords.h), record
// list and string list (nothing written when empty), client reference (an id block)
// and byte block (Base64 strings inside a block).

#include "files/blob.h"
#include "net/command.h"
#include "net/lobbycredentials.h"
#include "net/lobbyrecords.h"
#include "net/version.h"

#include <optional>

class CReader;
class CWriter;

// The lobby server's execution of requests; installed by the lobby server.
class CMetaserverCommand;
class CLobbyRequestExecutor
{
public:
	virtual ~CLobbyRequestExecutor();
	virtual void ExecuteRequest(CCommand& request) = 0;
	// The credential check of a request (see CMetaserverCommand::IsSenderVerified).
	virtual bool IsSenderVerified(const CMetaserverCommand& request) = 0;
};
// Installs the executor (null removes it); the caller keeps ownership.
void SetLobbyRequestExecutor(CLobbyRequestExecutor* executor);
CLobbyRequestExecutor* GetLobbyRequestExecutor();

// Registers one prototype of every lobby command.
void RegisterLobbyCommands();

// The version record that the lobby server's session and the lobby client's session
// both carry, so that a client and a server of one build always match.
CVersion MakeLobbyVersion();

// True for the commands that a client sends to the lobby server (requests); the server
// executes only these, and a client only the others.
bool IsLobbyRequest(const CCommand& command);

// Every lobby command: direct, kept, always valid.
class CLobbyCommand : public CCommand
{
public:
	bool IsKept() const override { return true; }
	bool IsValid() const override { return true; }

protected:
	explicit CLobbyCommand(int typeId) : CCommand(typeId, true, 0, 0) {}
	CLobbyCommand(const CLobbyCommand&) = default;
	// Hands a request to the server's executor, when one is installed.
	void ExecuteAsRequest();
};

// The base of the requests that carry credentials.
class CMetaserverCommand : public CLobbyCommand
{
public:
	// "verifieduser", "verifiedpass", after the base keys.
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	void Execute() override { ExecuteAsRequest(); }

	const CString& GetVerifiedUser() const { return m_VerifiedUser; }
	// The server's credential check, by the installed executor: the user named by
	// "verifieduser" is logged in from this request's connection and "verifiedpass" is
	// its token. False without an executor.
	bool IsSenderVerified() const;
	// The session token the request carries under "verifiedpass".
	const CString& GetVerifiedToken() const { return m_VerifiedToken; }

protected:
	CMetaserverCommand(int typeId, const CLobbyCredentials& credentials);
	CMetaserverCommand(const CMetaserverCommand&) = default;

private:
	CString m_VerifiedUser;
	CString m_VerifiedToken;
};

// --- requests with credentials ------------------------------------------------------

class CMetaserverLogoutCommand : public TCommand<CMetaserverLogoutCommand, "logout", CMetaserverCommand>
{
public:
	explicit CMetaserverLogoutCommand(const CLobbyCredentials& credentials = {}, const CString& name = {});
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	const CString& GetName() const { return m_Name; }

private:
	CString m_Name;
};

// "type": 1 channel list, 2 open games, 3 all users, 4 own saved games, 5 games taken
// part in, 6 the ladder.
class CMetaserverRequestCommand : public TCommand<CMetaserverRequestCommand, "request", CMetaserverCommand>
{
public:
	explicit CMetaserverRequestCommand(const CLobbyCredentials& credentials = {}, int kind = 0);
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	int GetKind() const { return m_Kind; }

private:
	int m_Kind;
};

class CMetaserverJoinChannelCommand : public TCommand<CMetaserverJoinChannelCommand, "joinchannel", CMetaserverCommand>
{
public:
	explicit CMetaserverJoinChannelCommand(const CLobbyCredentials& credentials = {}, unsigned user = 0,
	                                       const CString& channel = {}, const CID& handler = {},
	                                       const CString& password = {});
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	unsigned GetUser() const { return m_User; }
	const CString& GetChannel() const { return m_Channel; }
	const CMetaserverClientRef& GetHandler() const { return m_Handler; }
	// The channel's own password (not the user's), as typed.
	const CString& GetPassword() const { return m_Password; }

private:
	unsigned m_User;
	CString m_Channel;
	CMetaserverClientRef m_Handler;
	CString m_Password;
};

class CMetaserverMessageCommand : public TCommand<CMetaserverMessageCommand, "message", CMetaserverCommand>
{
public:
	explicit CMetaserverMessageCommand(const CLobbyCredentials& credentials = {}, const CString& text = {},
	                                   unsigned user = 0);
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	const CString& GetText() const { return m_Text; }
	unsigned GetUser() const { return m_User; }

private:
	CString m_Text;
	unsigned m_User;
};

class CMetaserverAnnounceCommand : public TCommand<CMetaserverAnnounceCommand, "announce", CMetaserverCommand>
{
public:
	explicit CMetaserverAnnounceCommand(const CLobbyCredentials& credentials = {}, CPersistent* game = nullptr,
	                                    bool announce = true);
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	const CLobbyRecordHolder& GetGame() const { return m_Game; }
	bool IsAnnounce() const { return m_Announce; }

private:
	CLobbyRecordHolder m_Game;
	bool m_Announce;
};

// "game": the creator name of the game.
class CMetaserverRemoveGameCommand : public TCommand<CMetaserverRemoveGameCommand, "removegame", CMetaserverCommand>
{
public:
	explicit CMetaserverRemoveGameCommand(const CLobbyCredentials& credentials = {}, const CString& creator = {});
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	const CString& GetCreator() const { return m_Creator; }

private:
	CString m_Creator;
};

// "type": yes to join, no to leave. "password" is the game's password.
class CMetaserverJoinGameCommand : public TCommand<CMetaserverJoinGameCommand, "joingame", CMetaserverCommand>
{
public:
	explicit CMetaserverJoinGameCommand(const CLobbyCredentials& credentials = {}, const CString& creator = {},
	                                    const CString& password = {}, bool join = true);
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	const CString& GetCreator() const { return m_Creator; }
	const CString& GetPassword() const { return m_Password; }
	bool IsJoin() const { return m_Join; }

private:
	CString m_Creator;
	CString m_Password;
	bool m_Join;
};

// A request carrying an optional byte block under "game" and the game's id under
// "identity", written after the base's own "identity". This command reads every
// "identity" itself, so the last one (the game's id) stays and the command's own
// identity is not set from the wire; direct commands do not use it.
class CMetaserverGameDataCommand : public CMetaserverCommand
{
public:
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	const std::optional<CBlob>& GetGameData() const { return m_GameData; }
	int GetGameId() const { return m_GameId; }

protected:
	CMetaserverGameDataCommand(int typeId, const CLobbyCredentials& credentials, const CBlob* data, int gameId);
	CMetaserverGameDataCommand(const CMetaserverGameDataCommand&) = default;

private:
	std::optional<CBlob> m_GameData;
	int m_GameId;
};

class CMetaserverLaunchCommand : public TCommand<CMetaserverLaunchCommand, "launch", CMetaserverGameDataCommand>
{
public:
	// The block is copied; without one no "game" key is written.
	explicit CMetaserverLaunchCommand(const CLobbyCredentials& credentials = {}, const CBlob* data = nullptr,
	                                  int gameId = 0);
};

class CMetaserverUpdateGameCommand
	: public TCommand<CMetaserverUpdateGameCommand, "updategame", CMetaserverGameDataCommand>
{
public:
	explicit CMetaserverUpdateGameCommand(const CLobbyCredentials& credentials = {}, const CBlob* data = nullptr,
	                                      int gameId = 0);
};

// A credential test from inside a game: "password" is the digest of the password.
class CMetaserverInGameLoginCommand : public TCommand<CMetaserverInGameLoginCommand, "ingamelogin", CMetaserverCommand>
{
public:
	// The password is digested at once and not kept.
	explicit CMetaserverInGameLoginCommand(const CLobbyCredentials& credentials = {}, const CString& name = {},
	                                       const CString& password = {});
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	const CString& GetName() const { return m_Name; }
	const CString& GetPasswordDigest() const { return m_PasswordDigest; }

private:
	CString m_Name;
	CString m_PasswordDigest;
};

class CMetaserverKeepAliveCommand : public TCommand<CMetaserverKeepAliveCommand, "keepalive", CMetaserverCommand>
{
public:
	explicit CMetaserverKeepAliveCommand(const CLobbyCredentials& credentials = {});
};

// "type" is handed back in the answer: 0 the administration window, 1 the ladder.
class CMetaserverFindUserCommand : public TCommand<CMetaserverFindUserCommand, "finduser", CMetaserverCommand>
{
public:
	explicit CMetaserverFindUserCommand(const CLobbyCredentials& credentials = {}, const CString& user = {},
	                                    int kind = 0);
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	const CString& GetUser() const { return m_User; }
	int GetKind() const { return m_Kind; }

private:
	CString m_User;
	int m_Kind;
};

class CMetaserverUpdateGameStatusCommand
	: public TCommand<CMetaserverUpdateGameStatusCommand, "updategamestatus", CMetaserverCommand>
{
public:
	explicit CMetaserverUpdateGameStatusCommand(const CLobbyCredentials& credentials = {}, int status = 0,
	                                            int gameId = 0, const CString& winner = {},
	                                            const std::vector<CString>& users = {});
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	int GetStatus() const { return m_Status; }
	int GetGameId() const { return m_GameId; }
	const CString& GetWinner() const { return m_Winner; }
	const std::vector<CString>& GetUsers() const { return m_Users.GetStrings(); }

private:
	int m_Status;
	int m_GameId;
	CString m_Winner;
	CLobbyStringList m_Users;
};

// A request that carries one game record under "game".
class CMetaserverGameRecordRequest : public CMetaserverCommand
{
public:
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	const CLobbyRecordHolder& GetGame() const { return m_Game; }

protected:
	CMetaserverGameRecordRequest(int typeId, const CLobbyCredentials& credentials, CPersistent* game);
	CMetaserverGameRecordRequest(const CMetaserverGameRecordRequest&) = default;

private:
	CLobbyRecordHolder m_Game;
};

class CMetaserverRequestStartOwnCommand
	: public TCommand<CMetaserverRequestStartOwnCommand, "requeststartown", CMetaserverGameRecordRequest>
{
public:
	explicit CMetaserverRequestStartOwnCommand(const CLobbyCredentials& credentials = {}, CPersistent* game = nullptr);
};

class CMetaserverRequestGameCommand
	: public TCommand<CMetaserverRequestGameCommand, "requestgame", CMetaserverGameRecordRequest>
{
public:
	explicit CMetaserverRequestGameCommand(const CLobbyCredentials& credentials = {}, CPersistent* game = nullptr);
};

class CMetaserverChangeOwnerCommand : public TCommand<CMetaserverChangeOwnerCommand, "changeowner", CMetaserverCommand>
{
public:
	explicit CMetaserverChangeOwnerCommand(const CLobbyCredentials& credentials = {}, const CString& newOwner = {},
	                                       unsigned gameId = 0);
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	const CString& GetNewOwner() const { return m_NewOwner; }
	unsigned GetGameId() const { return m_GameId; }

private:
	CString m_NewOwner;
	unsigned m_GameId;
};

class CMetaserverRequestUsersGamesCommand
	: public TCommand<CMetaserverRequestUsersGamesCommand, "requestusersgames", CMetaserverCommand>
{
public:
	explicit CMetaserverRequestUsersGamesCommand(const CLobbyCredentials& credentials = {},
	                                             const CString& creator = {});
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	const CString& GetCreator() const { return m_Creator; }

private:
	CString m_Creator;
};

// --- requests without credentials ---------------------------------------------------

// The login: the user name, the MD5 digest of the password (computed here; the typed
// password is not kept) and the client object that takes the answer.
class CMetaserverRequestLoginCommand : public TCommand<CMetaserverRequestLoginCommand, "requestlogin", CLobbyCommand>
{
public:
	explicit CMetaserverRequestLoginCommand(const CString& name = {}, const CString& password = {},
	                                        const CID& client = {});
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	void Execute() override { ExecuteAsRequest(); }
	const CString& GetName() const { return m_Name; }
	const CString& GetPasswordDigest() const { return m_PasswordDigest; }
	const CMetaserverClientRef& GetClient() const { return m_Client; }

private:
	CString m_Name;
	CString m_PasswordDigest;
	CMetaserverClientRef m_Client;
};

// Bans (yes) or lifts the ban of (no) a user. Accepted only from a connection that
// belongs to a logged-in administrator (CMetaserverApplication::IsSenderAdministrator).
class CMetaserverBanUserCommand : public TCommand<CMetaserverBanUserCommand, "banuser", CLobbyCommand>
{
public:
	explicit CMetaserverBanUserCommand(const CString& user = {}, bool ban = false);
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	void Execute() override { ExecuteAsRequest(); }
	const CString& GetUser() const { return m_User; }
	bool IsBan() const { return m_Ban; }

private:
	CString m_User;
	bool m_Ban;
};

// --- server to client ---------------------------------------------------------------

// The answer to a login: the result (1 success), the user's id and type (0 ordinary,
// 1 staff, 2 administrator) and, on success, the session token under "verifiedpass".
class CMetaserverLoginResponseCommand : public TCommand<CMetaserverLoginResponseCommand, "loginresponce", CLobbyCommand>
{
public:
	explicit CMetaserverLoginResponseCommand(const CMetaserverClientRef& client = {}, int result = 0,
	                                         unsigned userId = 0, int userType = 0, const CString& token = {});
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	void Execute() override;
	int GetResult() const { return m_Result; }
	const CString& GetToken() const { return m_Token; }

private:
	CMetaserverClientRef m_Client;
	int m_Result;
	unsigned m_UserId;
	int m_UserType;
	CString m_Token;
};

class CMetaserverChannelListReplyCommand
	: public TCommand<CMetaserverChannelListReplyCommand, "channellistreply", CLobbyCommand>
{
public:
	CMetaserverChannelListReplyCommand();
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	void Execute() override;
	CLobbyRecordList& GetChannels() { return m_Channels; }
	const CLobbyRecordList& GetChannels() const { return m_Channels; }

private:
	CLobbyRecordList m_Channels;
};

// "type": yes for a notice to this user alone, no for chat in the user's channel.
class CMetaserverDistributeChatCommand
	: public TCommand<CMetaserverDistributeChatCommand, "distributechat", CLobbyCommand>
{
public:
	explicit CMetaserverDistributeChatCommand(CPersistent* message = nullptr, bool notice = false);
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	void Execute() override;
	const CLobbyRecordHolder& GetMessage() const { return m_Message; }

private:
	CLobbyRecordHolder m_Message;
	bool m_Notice;
};

class CMetaserverChannelUserListCommand
	: public TCommand<CMetaserverChannelUserListCommand, "channeluserlist", CLobbyCommand>
{
public:
	explicit CMetaserverChannelUserListCommand(const CMetaserverClientRef& handler = {},
	                                           const std::vector<CString>& users = {}, const CString& channel = {});
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	void Execute() override;

private:
	CMetaserverClientRef m_Handler;
	CLobbyStringList m_Users;
	CString m_Channel;
};

// "type": yes when the user joined the channel, no when it left.
class CMetaserverChatUsersChangeCommand
	: public TCommand<CMetaserverChatUsersChangeCommand, "chatuserschange", CLobbyCommand>
{
public:
	explicit CMetaserverChatUsersChangeCommand(const CString& user = {}, bool joined = false,
	                                           const CString& channel = {});
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	void Execute() override;

private:
	CString m_User;
	bool m_Joined;
	CString m_Channel;
};

// "type": 1 the open games, 0 saved games, 2 a user's games; other values do nothing.
class CMetaserverGameListCommand : public TCommand<CMetaserverGameListCommand, "gamelist", CLobbyCommand>
{
public:
	explicit CMetaserverGameListCommand(int kind = 1);
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	void Execute() override;
	CLobbyRecordList& GetGames() { return m_Games; }
	const CLobbyRecordList& GetGames() const { return m_Games; }
	int GetKind() const { return m_Kind; }

private:
	CLobbyRecordList m_Games;
	int m_Kind;
};

// A server command that carries one game record under "game".
class CMetaserverGameRecordReply : public CLobbyCommand
{
public:
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	const CLobbyRecordHolder& GetGame() const { return m_Game; }

protected:
	CMetaserverGameRecordReply(int typeId, CPersistent* game);
	CMetaserverGameRecordReply(const CMetaserverGameRecordReply&) = default;

	CLobbyRecordHolder m_Game;
};

class CMetaserverAnnounceDoneCommand
	: public TCommand<CMetaserverAnnounceDoneCommand, "announcedone", CMetaserverGameRecordReply>
{
public:
	explicit CMetaserverAnnounceDoneCommand(CPersistent* game = nullptr);
	void Execute() override;
};

class CMetaserverStartOwnCommand : public TCommand<CMetaserverStartOwnCommand, "startown", CMetaserverGameRecordReply>
{
public:
	explicit CMetaserverStartOwnCommand(CPersistent* game = nullptr);
	void Execute() override;
};

class CMetaserverSendGameCommand : public TCommand<CMetaserverSendGameCommand, "sendgame", CMetaserverGameRecordReply>
{
public:
	explicit CMetaserverSendGameCommand(CPersistent* game = nullptr);
	void Execute() override;
};

class CMetaserverGameLaunchedCommand : public TCommand<CMetaserverGameLaunchedCommand, "gamelaunched", CLobbyCommand>
{
public:
	CMetaserverGameLaunchedCommand();
	void Execute() override;
};

// "type": 0 the administration window's user list, 1 the ladder; other values do
// nothing.
class CMetaserverAllUserListCommand : public TCommand<CMetaserverAllUserListCommand, "alluserlist", CLobbyCommand>
{
public:
	explicit CMetaserverAllUserListCommand(int kind = 0);
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	void Execute() override;
	CLobbyRecordList& GetUsers() { return m_Users; }
	int GetKind() const { return m_Kind; }

private:
	CLobbyRecordList m_Users;
	int m_Kind;
};

// "type": 0 the administration window, 1 the ladder; other values do nothing.
class CMetaserverFindUserResponseCommand
	: public TCommand<CMetaserverFindUserResponseCommand, "finduserresponce", CLobbyCommand>
{
public:
	explicit CMetaserverFindUserResponseCommand(CPersistent* user = nullptr, int kind = 0);
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	void Execute() override;

private:
	CLobbyRecordHolder m_User;
	int m_Kind;
};

class CMetaserverNotConnectedCommand : public TCommand<CMetaserverNotConnectedCommand, "notconnected", CLobbyCommand>
{
public:
	CMetaserverNotConnectedCommand();
	void Execute() override;
};

// The message of the day; its text may hold line breaks.
class CMetaserverMotdCommand : public TCommand<CMetaserverMotdCommand, "motd", CLobbyCommand>
{
public:
	explicit CMetaserverMotdCommand(const CString& text = {});
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	void Execute() override;
	const CString& GetText() const { return m_Text; }

private:
	CString m_Text;
};

