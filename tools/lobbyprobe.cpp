// lobbyprobe: a small lobby client for operators' smoke tests. It logs in, joins
// "GENERAL", says one line, announces a game and launches it, printing what the server
// answers, then logs out:
//
//     lobbyprobe --server 127.0.0.1:1638 --user alice --password secret --say hello
//
// Prints, in order: "loginresponce <result>", the message of the day, "channeluserlist
// GENERAL: <members>", "distributechat <line>", "announcedone <game id>" and
// "gamelaunched". Exit code 0 when every answer came, 1 otherwise.

#include "core/id.h"
#include "net/enetclient.h"
#include "net/lobbycommands.h"
#include "net/lobbycredentials.h"
#include "net/lobbygamerecords.h"
#include "net/lobbyhandlers.h"
#include "net/session.h"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace
{
struct SProbe
{
	int m_LoginResult = -1;
	unsigned m_UserId = 0;
	CString m_Token;
	bool m_Motd = false;
	bool m_Members = false;
	bool m_Chat = false;
	int m_GameId = -1;
	bool m_Launched = false;
	bool m_NotConnected = false;
};
SProbe s_Probe;

class CProbeLogin : public TLoginInterface
{
public:
	void OnLoginResponse(int result, unsigned userId, int, const CString& token) override
	{
		s_Probe.m_LoginResult = result;
		s_Probe.m_UserId = userId;
		s_Probe.m_Token = token;
		std::cout << "loginresponce " << result << std::endl;
	}
};

class CProbeServer : public CServerInterface
{
public:
	void OnNotConnected() override
	{
		s_Probe.m_NotConnected = true;
		std::cout << "notconnected" << std::endl;
	}
	void OnMessageOfTheDay(const CString& text) override
	{
		s_Probe.m_Motd = true;
		std::cout << text.GetStdString() << std::endl;
	}
};

class CProbeChannels : public TChannelHandlerInterface
{
public:
	void OnChannelList(const CLobbyRecordList&) override {}
	void OnChannelUserList(const std::vector<CString>& users, const CString& channel) override
	{
		std::cout << "channeluserlist " << channel.GetStdString() << ":";
		for (size_t i = 0; i < users.size(); ++i)
			std::cout << (i == 0 ? " " : ", ") << users[i].GetStdString();
		std::cout << std::endl;
		s_Probe.m_Members = true;
	}
	void OnChannelUsersChange(const CString&, const CString&, bool) override {}
};

class CProbeChat : public CMessageHandlerInterface
{
public:
	void OnChatMessage(const CPersistent& message, bool) override
	{
		if (const auto* chat = dynamic_cast<const CStandardChatMessage*>(&message))
			std::cout << "distributechat " << chat->GetText().GetStdString() << std::endl;
		s_Probe.m_Chat = true;
	}
};

class CProbeLauncher : public CGameLaunchInterface
{
public:
	void LaunchGame(const CPersistent& game) override
	{
		if (const auto* record = dynamic_cast<const CMetaserverGame*>(&game))
			s_Probe.m_GameId = record->GetIdentity();
		std::cout << "announcedone " << s_Probe.m_GameId << std::endl;
	}
};

class CProbeLobby : public CLobbyInterface
{
public:
	void OnGameLaunched() override
	{
		s_Probe.m_Launched = true;
		std::cout << "gamelaunched" << std::endl;
	}
};

int Usage()
{
	std::cerr << "usage: lobbyprobe --server ADDRESS:PORT --user NAME --password TEXT [--say TEXT]\n";
	return 2;
}
} // namespace

int main(int argc, char** argv)
{
	std::string server = "127.0.0.1:1638";
	std::string user;
	std::string password;
	std::string say = "hello";
	for (int i = 1; i + 1 < argc; i += 2)
	{
		const std::string option = argv[i];
		if (option == "--server")
			server = argv[i + 1];
		else if (option == "--user")
			user = argv[i + 1];
		else if (option == "--password")
			password = argv[i + 1];
		else if (option == "--say")
			say = argv[i + 1];
		else
			return Usage();
	}
	const size_t colon = server.rfind(':');
	if (user.empty() || colon == std::string::npos)
		return Usage();

	InitIdRegistry(0, 1);
	RegisterLobbyCommands();
	CSessionParameters parameters;
	parameters.m_SessionName = "METASERVER_CLIENTSESSION";
	parameters.m_AddressText = CString(server.substr(0, colon));
	parameters.m_Mode = SESSION_MODE_CLIENT;
	parameters.m_Port = std::atoi(server.substr(colon + 1).c_str());
	parameters.m_PeerLimit = 1;
	parameters.m_Version = MakeLobbyVersion();
	CSession session(parameters);
	if (!session.Connect(0))
	{
		std::cerr << "lobbyprobe: cannot reach " << server << "\n";
		return 1;
	}
	CProbeLogin login;
	CProbeServer serverMessages;
	CProbeChannels channels;
	CProbeChat chat;
	CProbeLauncher launcher;
	CProbeLobby lobby;

	// Updates the session until the condition holds; false after ten seconds.
	const auto waitFor = [&](const std::function<bool()>& done) {
		const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
		while (!done())
		{
			if (s_Probe.m_NotConnected || std::chrono::steady_clock::now() > deadline)
				return false;
			session.Update();
		}
		return true;
	};

	session.PostCommand(new CMetaserverRequestLoginCommand(CString(user), CString(password), LOGIN_HANDLER_ID));
	if (!waitFor([] { return s_Probe.m_LoginResult != -1; }) || s_Probe.m_LoginResult != 1)
		return 1;
	if (!waitFor([] { return s_Probe.m_Motd; }))
		return 1;
	const CLobbyCredentials credentials(CString(user), s_Probe.m_Token);
	session.PostCommand(
		new CMetaserverJoinChannelCommand(credentials, s_Probe.m_UserId, "GENERAL", CHANNEL_HANDLER_ID, ""));
	if (!waitFor([] { return s_Probe.m_Members; }))
		return 1;
	session.PostCommand(new CMetaserverMessageCommand(credentials, CString(say), s_Probe.m_UserId));
	if (!waitFor([] { return s_Probe.m_Chat; }))
		return 1;
	auto* game = new CMetaserverGame(2, 0, 0, "probe game", CString(user), false, "", {});
	session.PostCommand(new CMetaserverAnnounceCommand(credentials, game, true));
	if (!waitFor([] { return s_Probe.m_GameId != -1; }))
		return 1;
	session.PostCommand(new CMetaserverLaunchCommand(credentials, nullptr, s_Probe.m_GameId));
	if (!waitFor([] { return s_Probe.m_Launched; }))
		return 1;
	session.PostCommand(new CMetaserverLogoutCommand(credentials, CString(user)));
	for (int i = 0; i < 10; ++i)
		session.Update();
	session.Disconnect(100);
	return 0;
}
