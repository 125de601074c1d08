#pragma once
// The lobby client's callback interfaces. A command from the lobby server does not know
// the client's windows: it looks up the object registered under its interface's fixed
// id (or, for an answer, under the id that the request carried) and calls one operation.
// Each interface's constructor registers the object under its fixed id; the base
// destructor takes it out again. When no object (or an object of another kind) is
// registered the command does nothing: a window that is closed simply misses it.
//
// Arguments belong to the command and live only during the call; a handler copies what
// it keeps. Records and lists are the lobby's own record objects (net/lobbyrecords.h).

#include "core/id.h"
#include "core/string.h"

#include <cstdint>
#include <vector>

class CLobbyRecordList;
class CPersistent;

inline constexpr CID MESSAGE_HANDLER_ID{27, 28};
inline constexpr CID CHANNEL_HANDLER_ID{28, 29};
inline constexpr CID GAME_HANDLER_ID{28, 30};
inline constexpr CID GAME_LAUNCH_HANDLER_ID{28, 31};
inline constexpr CID LOBBY_INTERFACE_ID{28, 32};
inline constexpr CID ADMIN_HANDLER_ID{28, 33};
inline constexpr CID SERVER_HANDLER_ID{28, 34};
inline constexpr CID SAVED_GAMES_HANDLER_ID{28, 35};
inline constexpr CID LADDER_HANDLER_ID{28, 36};
// The id under which the login handler of a lobby session registers; its requests carry
// it so that the answer finds it.
inline constexpr CID LOGIN_HANDLER_ID{44, 39};
// The chat buffers take {22, 26} (game setup and game) and {44, 40} (lobby): see
// GAME_CHAT_BUFFER_ID and LOBBY_CHAT_BUFFER_ID in net/chatbuffer.h.

// The object registered under the id when it implements the interface T; else null.
template <class T>
T* FindLobbyHandler(const CID& id)
{
	return dynamic_cast<T*>(FindObjectById(id));
}

class CMessageHandlerInterface : public CReferenceObject
{
public:
	CMessageHandlerInterface() : CReferenceObject(MESSAGE_HANDLER_ID) {}
	// notice: a message from the server to this user alone, else chat in the channel.
	virtual void OnChatMessage(const CPersistent& message, bool notice) = 0;
};

class TChannelHandlerInterface : public CReferenceObject
{
public:
	TChannelHandlerInterface() : CReferenceObject(CHANNEL_HANDLER_ID) {}
	virtual void OnChannelList(const CLobbyRecordList& channels) = 0;
	virtual void OnChannelUserList(const std::vector<CString>& users, const CString& channel) = 0;
	virtual void OnChannelUsersChange(const CString& user, const CString& channel, bool joined) = 0;
};

class CGameHandlerInterface : public CReferenceObject
{
public:
	CGameHandlerInterface() : CReferenceObject(GAME_HANDLER_ID) {}
	virtual void OnGameList(const CLobbyRecordList& games) = 0;
};

class CGameLaunchInterface : public CReferenceObject
{
public:
	CGameLaunchInterface() : CReferenceObject(GAME_LAUNCH_HANDLER_ID) {}
	virtual void LaunchGame(const CPersistent& game) = 0;
};

// The game setup screen's interface: one object under LOBBY_INTERFACE_ID hears the lobby
// server's "gamelaunched" and the game's own player, option and reset commands. Only the
// first is the lobby client's; the others have no work to do until a screen overrides them.
// (CHuman is the game's player record; the interface only passes it on.)
class CHuman;

class CLobbyInterface : public CReferenceObject
{
public:
	CLobbyInterface() : CReferenceObject(LOBBY_INTERFACE_ID) {}
	virtual void OnGameLaunched() = 0;
	virtual void StartLobbyGame() {}
	virtual void OnPlayerConnected(const CHuman& player) { (void)player; }
	virtual void OnPlayerDisconnected(const CHuman& player) { (void)player; }
	virtual void OnPlayerChanged(const CHuman& player) { (void)player; }
	virtual void ResetGame(bool clear) { (void)clear; }
	virtual void OnGamePlayOptionsChanged() {}
};

class TAdminHandlerInterface : public CReferenceObject
{
public:
	TAdminHandlerInterface() : CReferenceObject(ADMIN_HANDLER_ID) {}
	virtual void OnUserList(const CLobbyRecordList& users) = 0;
	virtual void OnUserFound(const CPersistent& user) = 0;
};

class CServerInterface : public CReferenceObject
{
public:
	CServerInterface() : CReferenceObject(SERVER_HANDLER_ID) {}
	virtual void OnNotConnected() = 0;
	virtual void OnMessageOfTheDay(const CString& text) = 0;
};

class TSavedGamesHandlerInterface : public CReferenceObject
{
public:
	TSavedGamesHandlerInterface() : CReferenceObject(SAVED_GAMES_HANDLER_ID) {}
	virtual void OnSavedGameList(const CLobbyRecordList& games) = 0;
	virtual void OnStartOwnGame(const CPersistent& game) = 0;
};

class TLadderHandlerInterface : public CReferenceObject
{
public:
	TLadderHandlerInterface() : CReferenceObject(LADDER_HANDLER_ID) {}
	virtual void OnLadderList(const CLobbyRecordList& users) = 0;
	virtual void OnLadderUser(const CPersistent& user) = 0;
	virtual void OnUsersGames(const CLobbyRecordList& games) = 0;
	virtual void OnGame(const CPersistent& game) = 0;
};

// The login handler has no fixed id of its own: it registers under the id its lobby
// session gives it (LOGIN_HANDLER_ID) and names that id in its login request.
class TLoginInterface : public CReferenceObject
{
public:
	explicit TLoginInterface(const CID& id = LOGIN_HANDLER_ID) : CReferenceObject(id) {}
	// result: 1 success, 2 bad password, 3 bad user name, 5 banned, 6 already logged in,
	// 0 the server failed to check. On success token is the session token the server
	// issued for this connection; every later request carries it.
	virtual void OnLoginResponse(int result, unsigned userId, int userType, const CString& token) = 0;
};
