#pragma once
// Test stand-ins of the lobby client's windows: one recording handler per interface,
// each registered under its fixed id, writing one line per call into a shared record
// ("motd:<text>", "gamelist1:<count>" ...). Also: the text and binary forms of a command
// or record, reading a command back, and a fixture that sets up the id registry and the
// command prototypes of the lobby and the transfer. The real lobby server for tests is
// in lobbyservertesthelpers.h.

#include "core/id.h"
#include "files/blob.h"
#include "net/command.h"
#include "net/filetransfercommands.h"
#include "net/lobbycommands.h"
#include "net/lobbygamerecords.h"
#include "net/lobbyhandlers.h"
#include "net/lobbyrecords.h"
#include "net/session.h"

#include "../common/memorysource.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace LobbyTest
{
inline std::vector<std::string>& Calls()
{
	static std::vector<std::string> calls;
	return calls;
}

// The text form of a record's fields (one token per line), for assertions on content.
inline std::string TextOf(const CPersistent& object)
{
	return WrittenText([&](CWriter& writer) { object.Write(writer); });
}

// The keyed text form of a command, as a data file holds it.
inline std::string CommandText(const CCommand& command)
{
	return WrittenText([&](CWriter& writer) { writer.WriteKeyedObject(command.GetType(), command); });
}

inline std::vector<uint8_t> WireBytes(const CCommand& command)
{
	CBlob blob;
	command.Serialise(blob);
	return std::vector<uint8_t>(blob.GetData(), blob.GetData() + blob.GetSize());
}

// Reads one keyed command from its text form through the command factory.
inline std::unique_ptr<CCommand> ReadCommandText(const std::string& text, const CString& source = "lobbytest")
{
	CMemorySource bytes(text, false, source.GetCharPtr());
	CCommandFactory factory;
	return std::unique_ptr<CCommand>(static_cast<CCommand*>(bytes.Reader().ReadFactoryObject(factory)));
}

inline std::unique_ptr<CCommand> ReadCommandBytes(const std::vector<uint8_t>& bytes,
                                                  const CString& source = "lobbytest")
{
	return std::unique_ptr<CCommand>(ReadCommandFromBlob(CBlob(bytes.data(), bytes.size()), source));
}

inline std::string Count(const CLobbyRecordList& list) { return std::to_string(list.GetSize()); }

class CRecordingMessageHandler : public CMessageHandlerInterface
{
public:
	void OnChatMessage(const CPersistent& message, bool notice) override
	{
		Calls().push_back("chat:" + std::string(notice ? "notice:" : "channel:") + TextOf(message));
	}
};

class CRecordingChannelHandler : public TChannelHandlerInterface
{
public:
	void OnChannelList(const CLobbyRecordList& channels) override { Calls().push_back("channels:" + Count(channels)); }
	void OnChannelUserList(const std::vector<CString>& users, const CString& channel) override
	{
		std::string line = "members:" + channel.GetStdString();
		for (const CString& user : users)
			line += ":" + user.GetStdString();
		Calls().push_back(line);
	}
	void OnChannelUsersChange(const CString& user, const CString& channel, bool joined) override
	{
		Calls().push_back("change:" + user.GetStdString() + ":" + channel.GetStdString() + (joined ? ":in" : ":out"));
	}
};

class CRecordingGameHandler : public CGameHandlerInterface
{
public:
	void OnGameList(const CLobbyRecordList& games) override { Calls().push_back("games:" + Count(games)); }
};

class CRecordingLauncher : public CGameLaunchInterface
{
public:
	void LaunchGame(const CPersistent& game) override { Calls().push_back("launch:" + TextOf(game)); }
};

class CRecordingLobby : public CLobbyInterface
{
public:
	void OnGameLaunched() override { Calls().push_back("launched"); }
};

class CRecordingAdmin : public TAdminHandlerInterface
{
public:
	void OnUserList(const CLobbyRecordList& users) override { Calls().push_back("adminusers:" + Count(users)); }
	void OnUserFound(const CPersistent& user) override { Calls().push_back("adminuser:" + TextOf(user)); }
};

class CRecordingServer : public CServerInterface
{
public:
	void OnNotConnected() override { Calls().push_back("notconnected"); }
	void OnMessageOfTheDay(const CString& text) override { Calls().push_back("motd:" + text.GetStdString()); }
};

class CRecordingSavedGames : public TSavedGamesHandlerInterface
{
public:
	void OnSavedGameList(const CLobbyRecordList& games) override { Calls().push_back("saved:" + Count(games)); }
	void OnStartOwnGame(const CPersistent& game) override { Calls().push_back("startown:" + TextOf(game)); }
};

class CRecordingLadder : public TLadderHandlerInterface
{
public:
	void OnLadderList(const CLobbyRecordList& users) override { Calls().push_back("ladder:" + Count(users)); }
	void OnLadderUser(const CPersistent& user) override { Calls().push_back("ladderuser:" + TextOf(user)); }
	void OnUsersGames(const CLobbyRecordList& games) override { Calls().push_back("usersgames:" + Count(games)); }
	void OnGame(const CPersistent& game) override { Calls().push_back("game:" + TextOf(game)); }
};

class CRecordingLogin : public TLoginInterface
{
public:
	explicit CRecordingLogin(const CID& id = LOGIN_HANDLER_ID) : TLoginInterface(id) {}
	void OnLoginResponse(int result, unsigned userId, int userType, const CString& token) override
	{
		Calls().push_back("login:" + std::to_string(result) + ":" + std::to_string(userId) + ":" +
		                  std::to_string(userType));
		m_Token = token;
	}
	CString m_Token;
};

// Records of each kind, as the lobby's record classes hold them.
inline CPersistent* MakeGameRecord(const char* creator, int id)
{
	auto* game = new CMetaserverGame(2, 0, 0, "game", creator, true, "", {});
	game->SetIdentity(id);
	return game;
}
inline CPersistent* MakeChannelRecord(const char* name, int type)
{
	return new CMetaserverChannelRecord(name, type);
}
inline CPersistent* MakeChatRecord(const char* user, int number)
{
	return new CStandardChatMessage("line " + std::to_string(number), user);
}
inline CPersistent* MakeUserRecord(const char* name, int id)
{
	return new CMetaserverUserInfo(id, name, 0, true, 0);
}
// Handlers of one lobby client: the login handler keeps the token in the client's
// credentials.
class CClientLogin : public TLoginInterface
{
public:
	explicit CClientLogin(CLobbyCredentials& credentials, const CString& user)
		: m_Credentials(credentials), m_User(user)
	{
	}
	void OnLoginResponse(int result, unsigned, int, const CString& token) override
	{
		m_Result = result;
		if (result == 1)
			m_Credentials = CLobbyCredentials(m_User, token);
	}
	CLobbyCredentials& m_Credentials;
	CString m_User;
	int m_Result = -1;
};
// The id registry, the lobby and transfer prototypes and an empty call record; all gone
// again at the end.
class LobbyFixture : public ::testing::Test
{
protected:
	void SetUp() override
	{
		ShutdownIdRegistry();
		InitIdRegistry(0, 1);
		DeleteCommandPrototypes();
		RegisterLobbyCommands();
		RegisterFileTransferCommands();
		Calls().clear();
	}
	void TearDown() override
	{
		SetLobbyRequestExecutor(nullptr);
		DeleteCommandPrototypes();
		ShutdownIdRegistry();
		Calls().clear();
	}
};
} // namespace LobbyTest
