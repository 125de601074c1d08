// The lobby server in process, on each database back end: requests arrive as wire
// bytes with the sender's address and port, the server's pass rebuilds and executes
// them, and what it sends back is checked command by command. The clock is the test's.

#include "lobbyservertesthelpers.h"

#include "files/keywords.h"

#include "../common/tempfolder.h"
#include "lobby/laddercalculator.h"
#include "lobby/passwordhash.h"
#include "log/logsinks.h"
#include "log/logstream.h"

#include <chrono>
#include <sstream>

using namespace LobbyTest;

namespace
{
constexpr int32_t HOME = 0x0100007F;

class LobbyServer : public LobbyFixture, public ::testing::WithParamInterface<std::string>
{
protected:
	void SetUp() override
	{
		LobbyFixture::SetUp();
		if (SkipWithoutPostgres(GetParam()))
			GTEST_SKIP();
		SetNetworkTransportFactory(&CRecordingServerTransport::Make);
		CSessionParameters parameters;
		parameters.m_SessionName = "METASESSION";
		parameters.m_Mode = SESSION_MODE_LOBBY_SERVER;
		parameters.m_AddressText = "127.0.0.1";
		m_pSession = std::make_unique<CSession>(parameters);
		m_pTransport = CRecordingServerTransport::s_pLast;
		m_pDatabase = std::make_unique<CTestDatabase>(GetParam(), m_Folder.GetPath().string());
		ASSERT_TRUE(m_pDatabase->IsConnected());
		m_Folder.WriteFile("motd.txt", "\"Welcome.\nPlay fair.\"\n");
		MakeServer();
	}
	void TearDown() override
	{
		m_pServer.reset();
		m_pSession.reset();
		m_pDatabase.reset();
		SetNetworkTransportFactory(nullptr);
		LobbyFixture::TearDown();
	}

	void MakeServer(const CString& game = "diplomacy", bool legacy = true, int hashThreads = 0)
	{
		m_pServer.reset();
		CMetaserverSettings settings;
		settings.m_Game = game;
		settings.m_Name = CString(m_pDatabase->GetName());
		settings.m_Address = "";
		settings.m_Channels.emplace_back("GENERAL", 1);
		settings.m_Channels.emplace_back("SECRET", 1, "sesame");
		settings.m_Limits = m_Limits;
		SMetaserverOptions options;
		options.m_HashCost = 1;
		options.m_AllowLegacyPasswords = legacy;
		options.m_MotdFile = CString(m_Folder / "motd.txt");
		options.m_pConsole = &m_Console;
		options.m_HashThreads = hashThreads;
		m_pServer = std::make_unique<CMetaserverApplication>(settings, **m_pDatabase, *m_pSession, "test", options);
		m_pServer->SetClock([this] { return m_Now; });
		ASSERT_TRUE(m_pServer->Start(0));
	}

	// The request arrives from the port; one pass handles it; answers what was sent.
	std::vector<SSentCommand> Exchange(const CCommand& request, uint16_t port)
	{
		m_pTransport->m_Sent.clear();
		m_pTransport->Receive(request, HOME, port);
		m_pServer->Pass();
		return std::move(m_pTransport->m_Sent);
	}

	// Logs the user in from the port; answers the token (empty on failure) and the result.
	std::pair<CString, int> Login(const char* name, const char* password, uint16_t port)
	{
		auto sent = Exchange(CMetaserverRequestLoginCommand(name, password, LOGIN_HANDLER_ID), port);
		for (const SSentCommand& answer : sent)
			if (auto* response = dynamic_cast<CMetaserverLoginResponseCommand*>(answer.m_pCommand.get()))
				return {response->GetToken(), response->GetResult()};
		return {CString(), -1};
	}
	CLobbyCredentials LoggedIn(const char* name, uint16_t port)
	{
		const auto [token, result] = Login(name, (std::string(name) + "pw").c_str(), port);
		EXPECT_EQ(result, 1) << name;
		return CLobbyCredentials(name, token);
	}

	CString Column(const char* statement, const BoundValues& values = {})
	{
		return (*m_pDatabase)->Query(statement, values).GetValue(0, 0);
	}

	// One line per sent command: "port:type" and, for chat, the text.
	static std::vector<std::string> Lines(const std::vector<SSentCommand>& sent)
	{
		std::vector<std::string> lines;
		for (const SSentCommand& entry : sent)
		{
			std::string line = std::to_string(entry.m_Port) + ":" + CommandText(*entry.m_pCommand);
			lines.push_back(line);
		}
		return lines;
	}
	static std::vector<std::string> Summary(const std::vector<SSentCommand>& sent)
	{
		std::vector<std::string> lines;
		for (const SSentCommand& entry : sent)
		{
			const CCommand& command = *entry.m_pCommand;
			std::string line = std::to_string(entry.m_Port) + ":" + std::to_string(command.GetType());
			if (auto* chat = dynamic_cast<const CMetaserverDistributeChatCommand*>(&command))
				line += ":" + static_cast<const CStandardChatMessage*>(chat->GetMessage().Get())->GetMessageText().GetStdString();
			lines.push_back(line);
		}
		return lines;
	}

	CTempFolder m_Folder{"lobbyserver"};
	std::unique_ptr<CSession> m_pSession;
	CRecordingServerTransport* m_pTransport = nullptr;
	std::unique_ptr<CTestDatabase> m_pDatabase;
	std::unique_ptr<CMetaserverApplication> m_pServer;
	std::ostringstream m_Console;
	double m_Now = 1000.0;
	SMetaserverLimits m_Limits;
};

std::string TypeLine(int port, int type)
{
	return std::to_string(port) + ":" + std::to_string(type);
}

TEST_P(LobbyServer, LoginResultCodes)
{
	struct SCase
	{
		const char* name;
		const char* password;
		int result;
	};
	const SCase cases[] = {
		{"nobody", "x", 3},      // unknown name
		{"Alice", "alicepw", 3}, // differs only in case
		{"alice", "wrong", 2},   // bad password
		{"bob", "wrong", 5},     // banned, wrong password
		{"bob", "bobpw", 5},     // banned, right password
		{"alice", "alicepw", 1}, // success
		{"dave", "davepw", 1},   // legacy plain-text row
		{"erin", "erinpw", 1},   // legacy MD5 row
	};
	uint16_t port = 50000;
	for (const SCase& entry : cases)
		EXPECT_EQ(Login(entry.name, entry.password, ++port).second, entry.result) << entry.name << " " << entry.password;
	// Logged in: the flag says so, and a second login is refused; a wrong password gets
	// what it gets when the user is away, so that nobody learns who is online.
	EXPECT_EQ(Column("SELECT \"idletime\" FROM \"users\" WHERE \"username\" = ?", {"alice"}), "1");
	EXPECT_EQ(Login("alice", "alicepw", 50100).second, 6);
	EXPECT_EQ(Login("alice", "wrong", 50102).second, 2);
	// "2" is not the logged-in flag: the login goes on.
	(*m_pDatabase)->Query("UPDATE \"users\" SET \"idletime\" = 2 WHERE \"username\" = ?", {"carol"});
	EXPECT_EQ(Login("carol", "carolpw", 50101).second, 1);
	// The legacy rows now hold slow hashes.
	for (const char* name : {"dave", "erin"})
		EXPECT_EQ(Column("SELECT \"password\" FROM \"users\" WHERE \"username\" = ?", {name}).Find("$y$"), 0) << name;
	// The per-game login counter grew.
	EXPECT_EQ(Column("SELECT \"loggedin\" FROM \"diplomacy_users\" WHERE \"id\" = ?", {1}), "1");
}

TEST_P(LobbyServer, DatabaseFailureAnswersZeroWithUserIdZero)
{
	(*m_pDatabase)->Query("ALTER TABLE \"users\" RENAME TO \"users_away\"");
	auto sent = Exchange(CMetaserverRequestLoginCommand("alice", "alicepw", LOGIN_HANDLER_ID), 50001);
	ASSERT_EQ(sent.size(), 1u);
	const std::string text = CommandText(*sent[0].m_pCommand);
	EXPECT_NE(text.find("loginresult=0"), std::string::npos) << text;
	EXPECT_NE(text.find("user=0"), std::string::npos) << text;
	EXPECT_TRUE(m_pServer->GetUsers().empty());
}

TEST_P(LobbyServer, FailedLoginFlagAnswersZeroAndRegistersNobody)
{
	// The account lookup works, the update of the logged-in flag fails.
	if (GetParam() == "sqlite")
		(*m_pDatabase)->Query("CREATE TRIGGER \"refuse_login\" BEFORE UPDATE ON \"users\" BEGIN SELECT "
		                      "RAISE(ABORT, 'refused'); END");
	else
	{
		(*m_pDatabase)->Query("CREATE FUNCTION \"refuse\"() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'refused'; "
		                      "END $$ LANGUAGE plpgsql");
		(*m_pDatabase)->Query("CREATE TRIGGER \"refuse_login\" BEFORE UPDATE ON \"users\" FOR EACH ROW EXECUTE "
		                      "FUNCTION \"refuse\"()");
	}
	EXPECT_EQ(Login("alice", "alicepw", 50001).second, 0);
	EXPECT_EQ(m_pServer->FindUserByName("alice"), nullptr);
	EXPECT_EQ(Column("SELECT \"idletime\" FROM \"users\" WHERE \"username\" = ?", {"alice"}), "0");
}

TEST_P(LobbyServer, RefusedLegacyRowsWhenTurnedOff)
{
	MakeServer("diplomacy", false);
	EXPECT_EQ(Login("dave", "davepw", 50001).second, 2);
	EXPECT_EQ(Column("SELECT \"password\" FROM \"users\" WHERE \"username\" = ?", {"dave"}), "davepw");
}

TEST_P(LobbyServer, CredentialCheckNotConnectedSilenceAndReplay)
{
	const CLobbyCredentials alice = LoggedIn("alice", 50001);
	// The right token from the login connection is accepted and answered with nothing.
	EXPECT_TRUE(Exchange(CMetaserverKeepAliveCommand(alice), 50001).empty());
	// A wrong token gets "notconnected".
	EXPECT_EQ(Summary(Exchange(CMetaserverKeepAliveCommand(CLobbyCredentials("alice", "0123")), 50001)),
	          std::vector<std::string>{TypeLine(50001, KW_notconnected)});
	// The right token replayed from another connection fails too.
	EXPECT_EQ(Summary(Exchange(CMetaserverKeepAliveCommand(alice), 50002)),
	          std::vector<std::string>{TypeLine(50002, KW_notconnected)});
	// A name that is not logged in gets nothing at all.
	EXPECT_TRUE(Exchange(CMetaserverKeepAliveCommand(CLobbyCredentials("carol", alice.GetToken())), 50001).empty());
}

TEST_P(LobbyServer, ChannelJoinMoveAndNotices)
{
	const CLobbyCredentials alice = LoggedIn("alice", 50001);
	const CLobbyCredentials carol = LoggedIn("carol", 50003);
	Exchange(CMetaserverJoinChannelCommand(carol, 3, "GENERAL", CHANNEL_HANDLER_ID, ""), 50003);
	auto joined = Exchange(CMetaserverJoinChannelCommand(alice, 1, "GENERAL", CHANNEL_HANDLER_ID, ""), 50001);
	EXPECT_EQ(Summary(joined), (std::vector<std::string>{TypeLine(50003, KW_chatuserschange),
	                                                     TypeLine(50001, KW_chatuserschange),
	                                                     TypeLine(50001, KW_channeluserlist)}));
	EXPECT_NE(CommandText(*joined[2].m_pCommand).find("\"carol\"\n\t\"alice\""), std::string::npos)
		<< CommandText(*joined[2].m_pCommand);

	// A wrong channel password: a notice to alice alone, nobody moves.
	EXPECT_EQ(Summary(Exchange(CMetaserverJoinChannelCommand(alice, 1, "SECRET", CHANNEL_HANDLER_ID, "x"), 50001)),
	          std::vector<std::string>{TypeLine(50001, KW_distributechat) + ":Bad password, very bad."});

	// Moving: the new channel's members are told, alice gets its list, then the old
	// channel's members (alice among them) are told she left.
	auto moved = Exchange(CMetaserverJoinChannelCommand(alice, 1, "SECRET", CHANNEL_HANDLER_ID, "sesame"), 50001);
	EXPECT_EQ(Summary(moved), (std::vector<std::string>{TypeLine(50001, KW_chatuserschange),
	                                                    TypeLine(50001, KW_channeluserlist),
	                                                    TypeLine(50003, KW_chatuserschange),
	                                                    TypeLine(50001, KW_chatuserschange)}));

	// Chat goes to every member with the sender's name; "/" texts are refused.
	EXPECT_EQ(Summary(Exchange(CMetaserverMessageCommand(carol, " \t hello  ", 3), 50003)),
	          std::vector<std::string>{TypeLine(50003, KW_distributechat) + ":\xA7Ycarol\xA7W: hello"});
	EXPECT_EQ(Summary(Exchange(CMetaserverMessageCommand(carol, "/JOIN x", 3), 50003)),
	          std::vector<std::string>{TypeLine(50003, KW_distributechat) + ":Illegal Command!"});
	// A message naming another user's id does nothing.
	EXPECT_TRUE(Exchange(CMetaserverMessageCommand(carol, "as alice", 1), 50003).empty());
	// "/j NAME" makes a user-made channel; the upkeep removes it once it is empty.
	Exchange(CMetaserverMessageCommand(carol, "/j lounge", 3), 50003);
	ASSERT_NE(m_pServer->FindChannel("lounge"), nullptr);
	Exchange(CMetaserverMessageCommand(carol, "/join GENERAL", 3), 50003);
	m_Now += 2;
	m_pServer->Pass();
	EXPECT_EQ(m_pServer->FindChannel("lounge"), nullptr);
	EXPECT_NE(m_pServer->FindChannel("SECRET"), nullptr);
}

// One user's chat: a burst of lines at once, then lines at the rate; what is over it
// reaches nobody, and the sender is told, once a second at most. Channel changes take
// from the same allowance; other users chat on.
TEST_P(LobbyServer, ChatOverTheRateIsRefusedWithANoteToTheSender)
{
	m_Limits.m_ChatRate = 2;
	m_Limits.m_ChatBurst = 4;
	MakeServer();
	const CLobbyCredentials alice = LoggedIn("alice", 50001);
	const CLobbyCredentials carol = LoggedIn("carol", 50003);
	Exchange(CMetaserverJoinChannelCommand(carol, 3, "GENERAL", CHANNEL_HANDLER_ID, ""), 50003);
	Exchange(CMetaserverJoinChannelCommand(alice, 1, "GENERAL", CHANNEL_HANDLER_ID, ""), 50001);
	const std::string tooFast = TypeLine(50001, KW_distributechat) + ":" + CHAT_TOO_FAST_TEXT;
	// The join took one of alice's four: three lines pass, the next ones do not, and
	// only the first refusal of the second is told.
	std::vector<std::string> lines;
	for (int i = 0; i < 6; ++i)
		for (const std::string& line : Summary(Exchange(CMetaserverMessageCommand(alice, CString("l" + std::to_string(i)), 1), 50001)))
			lines.push_back(line);
	std::vector<std::string> expected;
	for (int i = 0; i < 3; ++i)
		for (int port : {50003, 50001})
			expected.push_back(TypeLine(port, KW_distributechat) + ":\xA7Yalice\xA7W: l" + std::to_string(i));
	expected.push_back(tooFast);
	EXPECT_EQ(lines, expected);
	// carol's own allowance is untouched.
	EXPECT_EQ(Exchange(CMetaserverMessageCommand(carol, "still here", 3), 50003).size(), 2u);
	// Half a second gives one line back; a refusal then is told again only after a second.
	m_Now += 0.5;
	EXPECT_EQ(Exchange(CMetaserverMessageCommand(alice, "again", 1), 50001).size(), 2u);
	EXPECT_TRUE(Exchange(CMetaserverMessageCommand(alice, "over", 1), 50001).empty());
	m_Now += 0.6;
	EXPECT_EQ(Summary(Exchange(CMetaserverMessageCommand(alice, "b", 1), 50001)).size(), 2u);
	EXPECT_EQ(Summary(Exchange(CMetaserverMessageCommand(alice, "c", 1), 50001)), std::vector<std::string>{tooFast});
	// A change of channels over the allowance does not happen.
	EXPECT_EQ(Summary(Exchange(CMetaserverJoinChannelCommand(alice, 1, "SECRET", CHANNEL_HANDLER_ID, "sesame"), 50001)),
	          std::vector<std::string>{});
	EXPECT_EQ(m_pServer->FindUserByName("alice")->GetChannel(), m_pServer->FindChannel("GENERAL"));
	// A long pause fills the allowance only up to the burst.
	m_Now += 100.0;
	int passed = 0;
	for (int i = 0; i < 8; ++i)
		passed += Exchange(CMetaserverMessageCommand(alice, "x", 1), 50001).size() == 2u ? 1 : 0;
	EXPECT_EQ(passed, 4);
}

TEST_P(LobbyServer, AnnounceLaunchResultAndLadder)
{
	const CLobbyCredentials alice = LoggedIn("alice", 50001);
	const CLobbyCredentials carol = LoggedIn("carol", 50003);
	auto* record = new CMetaserverGame(2, 0, 0, "Europe", "alice", true, "pw", {});
	auto announced = Exchange(CMetaserverAnnounceCommand(alice, record, true), 50001);
	ASSERT_EQ(Summary(announced), std::vector<std::string>{TypeLine(50001, KW_announcedone)});
	const int gameId = m_pServer->FindAnnouncedGame("alice")->GetIdentity();
	EXPECT_GT(gameId, 0);
	EXPECT_EQ(Column("SELECT \"status\" FROM \"created_diplomacy_games\" WHERE \"id\" = ?", {gameId}), "created");

	// The open games list carries the game password only as its digest.
	auto list = Exchange(CMetaserverRequestCommand(carol, 2), 50003);
	ASSERT_EQ(list.size(), 1u);
	const std::string listed = CommandText(*list[0].m_pCommand);
	EXPECT_EQ(listed.find("\"pw\""), std::string::npos);
	EXPECT_NE(listed.find(MakeLobbyPasswordDigest("pw").GetStdString()), std::string::npos);

	Exchange(CMetaserverJoinGameCommand(carol, "alice", "pw", true), 50003);
	EXPECT_EQ(m_pServer->FindAnnouncedGame("alice")->GetPlayers().size(), 2u);
	// Another user may not launch alice's game.
	const CLobbyCredentials erin = LoggedIn("erin", 50005);
	EXPECT_TRUE(Exchange(CMetaserverLaunchCommand(erin, nullptr, gameId), 50005).empty());
	EXPECT_EQ(Column("SELECT \"status\" FROM \"created_diplomacy_games\" WHERE \"id\" = ?", {gameId}), "created");

	EXPECT_EQ(Summary(Exchange(CMetaserverLaunchCommand(alice, nullptr, gameId), 50001)),
	          std::vector<std::string>{TypeLine(50001, KW_gamelaunched)});
	EXPECT_EQ(Column("SELECT \"status\" FROM \"created_diplomacy_games\" WHERE \"id\" = ?", {gameId}), "RUNNING_LOBBY");
	EXPECT_EQ(Column("SELECT COUNT(*) FROM \"users_in_diplomacygames\" WHERE \"game\" = ?", {gameId}), "2");
	EXPECT_EQ(Column("SELECT \"started_games\" FROM \"diplomacy_users\" WHERE \"id\" = ?", {1}), "1");
	EXPECT_EQ(Column("SELECT \"joined_games\" FROM \"diplomacy_users\" WHERE \"id\" = ?", {3}), "1");
	// alice enters the ladder at 1000; carol (1200) starts one more game.
	EXPECT_EQ(Column("SELECT \"started\" FROM \"diplomacy_ladder\" WHERE \"user\" = ?", {3}), "5");

	// Another user's result changes nothing.
	Exchange(CMetaserverUpdateGameStatusCommand(erin, 2, gameId, "erin", {}), 50005);
	EXPECT_EQ(Column("SELECT \"status\" FROM \"created_diplomacy_games\" WHERE \"id\" = ?", {gameId}), "RUNNING_LOBBY");

	// alice (1000) beats carol (1200): 1054.983 and 1145.017 after the next upkeep.
	Exchange(CMetaserverUpdateGameStatusCommand(alice, 2, gameId, "alice", {}), 50001);
	EXPECT_EQ(Column("SELECT \"status\" FROM \"created_diplomacy_games\" WHERE \"id\" = ?", {gameId}), "FINNISHED");
	m_pServer->Pass();
	const auto score = [&](int user) {
		return std::strtod(Column("SELECT \"score\" FROM \"diplomacy_ladder\" WHERE \"user\" = ?", {user}).GetCharPtr(),
		                   nullptr);
	};
	EXPECT_NEAR(score(1), 1054.983, 0.0005);
	EXPECT_NEAR(score(3), 1145.017, 0.0005);
	EXPECT_EQ(Column("SELECT \"won\" FROM \"diplomacy_ladder\" WHERE \"user\" = ?", {1}), "1");
	EXPECT_EQ(Column("SELECT \"lost\" FROM \"diplomacy_ladder\" WHERE \"user\" = ?", {3}), "2");

	// The standings: carol (1145.017), alice (1054.983), dave (1049.999); no hash travels.
	auto ladder = Exchange(CMetaserverRequestCommand(carol, 6), 50003);
	ASSERT_EQ(ladder.size(), 1u);
	const std::string standings = CommandText(*ladder[0].m_pCommand);
	EXPECT_LT(standings.find("\"carol\""), standings.find("\"alice\""));
	EXPECT_LT(standings.find("\"alice\""), standings.find("\"dave\""));
	EXPECT_EQ(standings.find("$y$"), std::string::npos);
	EXPECT_NE(standings.find("score=1049"), std::string::npos) << standings;
}

TEST_P(LobbyServer, IdleLogoutAfterMoreThanThreeHundredSecondsWhateverArrives)
{
	const CLobbyCredentials alice = LoggedIn("alice", 50001);
	const CLobbyCredentials carol = LoggedIn("carol", 50003);
	// carol sends something with every pass; alice says nothing. Idle checks come
	// when more than a second has passed and count whole seconds.
	for (int pass = 0; pass < 150; ++pass)
	{
		m_Now += 2.0;
		Exchange(CMetaserverKeepAliveCommand(carol), 50003);
	}
	EXPECT_EQ(m_pServer->FindUserByName("alice")->GetIdleTime(), 300);
	EXPECT_NE(m_pServer->FindUserByName("alice"), nullptr);
	m_Now += 1.5;
	Exchange(CMetaserverKeepAliveCommand(carol), 50003);
	EXPECT_EQ(m_pServer->FindUserByName("alice"), nullptr);
	EXPECT_NE(m_pServer->FindUserByName("carol"), nullptr);
	EXPECT_NE(m_Console.str().find("User alice logged out."), std::string::npos);
	EXPECT_EQ(Column("SELECT \"idletime\" FROM \"users\" WHERE \"username\" = ?", {"alice"}), "0");
}

TEST_P(LobbyServer, BanOnlyFromAnAdministratorsConnection)
{
	const CLobbyCredentials alice = LoggedIn("alice", 50001);
	EXPECT_EQ(Summary(Exchange(CMetaserverBanUserCommand("erin", true), 50001)),
	          std::vector<std::string>{TypeLine(50001, KW_notconnected)});
	EXPECT_EQ(Column("SELECT \"status\" FROM \"users\" WHERE \"username\" = ?", {"erin"}), "normal");
	LoggedIn("carol", 50003);
	EXPECT_EQ(Summary(Exchange(CMetaserverBanUserCommand("alice", true), 50003)),
	          (std::vector<std::string>{TypeLine(50003, KW_finduserresponce)}));
	EXPECT_EQ(Column("SELECT \"status\" FROM \"users\" WHERE \"username\" = ?", {"alice"}), "ban");
	EXPECT_EQ(m_pServer->FindUserByName("alice"), nullptr);
}

TEST_P(LobbyServer, ServerCommandsFromAPeerAreDropped)
{
	const CLobbyCredentials alice = LoggedIn("alice", 50001);
	CRecordingLogin impostor(METASERVER_APPLICATION_ID);
	EXPECT_TRUE(Exchange(CMetaserverLoginResponseCommand(CMetaserverClientRef(METASERVER_APPLICATION_ID), 1, 1, 2,
	                                                     "t"),
	                     50001)
	                .empty());
	EXPECT_TRUE(Exchange(CMetaserverNotConnectedCommand(), 50001).empty());
	EXPECT_TRUE(Calls().empty());
}

TEST_P(LobbyServer, LostConnectionLogsTheUserOut)
{
	LoggedIn("alice", 50001);
	m_pSession->AddMachine(7);
	m_pSession->AddDepartedAddress(7, HOME, 50001);
	m_pSession->RemoveMachine(7);
	m_pSession->AddMachine(8);
	m_pSession->AddDepartedAddress(8, HOME, 50009);
	m_pSession->RemoveMachine(8);
	m_pSession->NotifyObservers(SESSION_EVENT_MACHINES_LEFT);
	EXPECT_EQ(m_pServer->FindUserByName("alice"), nullptr);
	EXPECT_NE(m_Console.str().find("User alice logged out."), std::string::npos);
	EXPECT_NE(m_Console.str().find("Connection lost, no user found though...."), std::string::npos);
}

TEST_P(LobbyServer, NeitherDigestNorTokenIsLoggedOrPrinted)
{
	CLogCapture capture;
	const CLobbyCredentials alice = LoggedIn("alice", 50001);
	Exchange(CMetaserverJoinChannelCommand(alice, 1, "GENERAL", CHANNEL_HANDLER_ID, ""), 50001);
	Exchange(CMetaserverKeepAliveCommand(CLobbyCredentials("alice", "wrong")), 50001);
	Exchange(CMetaserverLogoutCommand(alice, "alice"), 50001);
	EXPECT_TRUE(capture.Contains("User alice logged in."));
	EXPECT_NE(m_Console.str().find("User alice logged out."), std::string::npos);
	for (const CString& secret : {MakeLobbyPasswordDigest("alicepw"), alice.GetToken()})
	{
		EXPECT_FALSE(capture.Contains(secret));
		EXPECT_EQ(m_Console.str().find(secret.GetStdString()), std::string::npos);
	}
	EXPECT_EQ(Column("SELECT \"idletime\" FROM \"users\" WHERE \"username\" = ?", {"alice"}), "0");
}

TEST_P(LobbyServer, HostileTextsRoundTripAndEveryTableSurvives)
{
	const CString hostile = "x'; DROP TABLE \"users\"; -- \"\xA7Y";
	auto* record = new CMetaserverGame(2, 0, 0, hostile, "alice", false, hostile, {});
	const CLobbyCredentials alice = LoggedIn("alice", 50001);
	Exchange(CMetaserverAnnounceCommand(alice, record, true), 50001);
	Exchange(CMetaserverMessageCommand(alice, "/join " + hostile, 1), 50001);
	EXPECT_EQ(Login(hostile.GetCharPtr(), "x", 50002).second, 3);
	EXPECT_EQ(Column("SELECT \"name\" FROM \"created_diplomacy_games\" WHERE \"creator\" = ?", {"alice"}), hostile);
	for (const char* table : {"users", "diplomacy_users", "created_diplomacy_games", "diplomacy_stored_games",
	                          "users_in_diplomacygames", "diplomacy_ladder"})
		EXPECT_NO_THROW((*m_pDatabase)->Query(CString("SELECT COUNT(*) FROM \"") + table + "\"")) << table;
	EXPECT_EQ(Column("SELECT COUNT(*) FROM \"users\""), "5");
}

TEST_P(LobbyServer, StartUpClearsLoginsLeftByACrash)
{
	LoggedIn("alice", 50001);
	// The process dies: no logout. The next start clears the flag.
	MakeServer();
	EXPECT_EQ(Column("SELECT \"idletime\" FROM \"users\" WHERE \"username\" = ?", {"alice"}), "0");
	EXPECT_EQ(Login("alice", "alicepw", 50001).second, 1);
}

TEST_P(LobbyServer, TokensAreBoundToTheirConnection)
{
	const CString token = MakeLobbySessionToken();
	const CString adminToken = MakeLobbySessionToken();
	m_pServer->AddUser(std::make_unique<CMetaserverUser>("anna", token, 11, 0x0100007F, 4000, CString()));
	auto root = std::make_unique<CMetaserverUser>("root", adminToken, 12, 0x0100007F, 4001, CString());
	root->SetType(2);
	m_pServer->AddUser(std::move(root));
	EXPECT_EQ(token.GetLength(), 32);
	EXPECT_NE(token, adminToken);

	struct SCase
	{
		const char* m_User;
		CString m_Token;
		int32_t m_Address;
		uint16_t m_Port;
		bool m_Verified;
	};
	for (const SCase& testCase : {
		     SCase{"anna", token, 0x0100007F, 4000, true},
		     SCase{"anna", token, 0x0100007F, 4002, false},      // the token on another connection
		     SCase{"anna", adminToken, 0x0100007F, 4000, false}, // another login's token
		     SCase{"root", token, 0x0100007F, 4000, false},      // another user's name
		     SCase{"anna", CString(), 0x0100007F, 4000, false},  // no token
		     SCase{"anna", MakeLobbyPasswordDigest("secret"), 0x0100007F, 4000, false},
	     })
	{
		CMetaserverKeepAliveCommand request(CLobbyCredentials(testCase.m_User, testCase.m_Token));
		request.SetTargetAddress(testCase.m_Address);
		request.SetTargetPort(testCase.m_Port);
		EXPECT_EQ(m_pServer->IsSenderVerified(request), testCase.m_Verified) << testCase.m_User << " " << testCase.m_Port;
	}

	// "banuser" carries no credentials: only the connection decides.
	CMetaserverBanUserCommand ban("anna", true);
	ban.SetTargetAddress(0x0100007F);
	for (const auto& [port, allowed] : std::vector<std::pair<uint16_t, bool>>{{4001, true}, {4000, false}, {4999, false}})
	{
		ban.SetTargetPort(port);
		EXPECT_EQ(m_pServer->IsSenderAdministrator(ban), allowed) << port;
	}
	m_pServer->LogoutUser(m_pServer->FindUserByName("root"));
	ban.SetTargetPort(4001);
	EXPECT_FALSE(m_pServer->IsSenderAdministrator(ban));
	EXPECT_EQ(m_pServer->FindUserByConnection(0x0100007F, 4000)->GetName(), CString("anna"));

	// The digest is MD5 of the password's bytes, as every client computes it.
	EXPECT_EQ(MakeLobbyPasswordDigest("").GetStdString(), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST_P(LobbyServer, PasswordChecksRunBesideThePassAndAnswerInArrivalOrder)
{
	MakeServer("diplomacy", true, 2);
	// carol's login is finished first, so that she can talk during the others' checks.
	m_pTransport->Receive(CMetaserverRequestLoginCommand("carol", "carolpw", LOGIN_HANDLER_ID), HOME, 50003);
	// The checks take as long as they take: the passes go on until the answers came, or
	// a minute has gone.
	const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
	CString carolToken;
	while (carolToken.IsEmpty() && std::chrono::steady_clock::now() < deadline)
	{
		m_pServer->Pass();
		for (const SSentCommand& sent : m_pTransport->m_Sent)
			if (auto* answer = dynamic_cast<CMetaserverLoginResponseCommand*>(sent.m_pCommand.get()))
				carolToken = answer->GetToken();
	}
	ASSERT_FALSE(carolToken.IsEmpty());
	m_pTransport->m_Sent.clear();

	// Three logins arrive, the second connection twice; then carol asks for the channels.
	// The workers are held while they arrive, so the checks are still running whatever
	// the machine's load, as they are on a server whose checks take their real time.
	m_pServer->GetPasswordChecks().Pause();
	m_pTransport->Receive(CMetaserverRequestLoginCommand("alice", "alicepw", LOGIN_HANDLER_ID), HOME, 50001);
	m_pTransport->Receive(CMetaserverRequestLoginCommand("erin", "erinpw", LOGIN_HANDLER_ID), HOME, 50005);
	m_pTransport->Receive(CMetaserverRequestLoginCommand("erin", "erinpw", LOGIN_HANDLER_ID), HOME, 50005);
	m_pTransport->Receive(CMetaserverRequestLoginCommand("bob", "wrong", LOGIN_HANDLER_ID), HOME, 50006);
	m_pTransport->Receive(CMetaserverRequestCommand(CLobbyCredentials("carol", carolToken), 1), HOME, 50003);
	std::vector<std::string> order;
	const auto collect = [&] {
		m_pServer->Pass();
		for (const SSentCommand& sent : m_pTransport->m_Sent)
			if (sent.m_pCommand->GetType() != KW_motd)
				order.push_back(TypeLine(sent.m_Port, sent.m_pCommand->GetType()));
		m_pTransport->m_Sent.clear();
	};
	// carol is answered while every check waits.
	while (order.empty() && std::chrono::steady_clock::now() < deadline)
		collect();
	EXPECT_EQ(order, std::vector<std::string>{TypeLine(50003, KW_channellistreply)});
	m_pServer->GetPasswordChecks().Resume();
	while (order.size() < 4 && std::chrono::steady_clock::now() < deadline)
		collect();
	// Then the logins answer in arrival order, and the second login of one connection was
	// dropped while the first was checked.
	EXPECT_EQ(order, (std::vector<std::string>{TypeLine(50003, KW_channellistreply), TypeLine(50001, KW_loginresponce),
	                                           TypeLine(50005, KW_loginresponce), TypeLine(50006, KW_loginresponce)}));
	// No late answer to the dropped login.
	collect();
	EXPECT_EQ(order.size(), 4u);
	EXPECT_NE(m_pServer->FindUserByName("alice"), nullptr);
	EXPECT_NE(m_pServer->FindUserByName("erin"), nullptr);
}

TEST_P(LobbyServer, InGameLoginAnswersWithTheToken)
{
	auto sent = Exchange(CMetaserverInGameLoginCommand(CLobbyCredentials(), "alice", "alicepw"), 50001);
	ASSERT_EQ(sent.size(), 1u);
	auto* answer = dynamic_cast<CMetaserverLoginResponseCommand*>(sent[0].m_pCommand.get());
	ASSERT_NE(answer, nullptr);
	EXPECT_EQ(answer->GetResult(), 1);
	EXPECT_EQ(answer->GetToken(), m_pServer->FindUserByName("alice")->GetToken());
}

// Password guessing: five failed logins of one name from one address within a minute
// get that name "the check failed" (0) from that address for a minute, with no lookup
// and no hash, also while the user is online; other users behind the address, and the
// name from other addresses, log in as before.
TEST_P(LobbyServer, RepeatedFailedLoginsOfANameFromOneAddressAreRefusedForAMinute)
{
	CLogCapture capture;
	constexpr int32_t OTHER = 0x0200007F;
	const auto loginFrom = [&](int32_t address, const char* name, const char* password, uint16_t port) {
		m_pTransport->m_Sent.clear();
		m_pTransport->Receive(CMetaserverRequestLoginCommand(name, password, LOGIN_HANDLER_ID), address, port);
		m_pServer->Pass();
		for (const SSentCommand& answer : m_pTransport->m_Sent)
			if (auto* response = dynamic_cast<CMetaserverLoginResponseCommand*>(answer.m_pCommand.get()))
				return response->GetResult();
		return -1;
	};
	// alice is online from elsewhere; her wrong passwords count all the same.
	EXPECT_EQ(loginFrom(OTHER, "alice", "alicepw", 40000), 1);
	uint16_t port = 50000;
	for (int i = 0; i < 5; ++i)
		EXPECT_EQ(loginFrom(HOME, "alice", "wrong", ++port), 2) << i;
	EXPECT_TRUE(capture.Contains("Too many failed logins as alice from 127.0.0.1: they are refused for 60 s"));
	// The right password now gets 0 from this address, not "already logged in".
	EXPECT_EQ(loginFrom(HOME, "alice", "alicepw", ++port), 0);
	// Another user behind the same address is not held back.
	EXPECT_EQ(loginFrom(HOME, "carol", "carolpw", ++port), 1);
	// 59 s on, still refused; at 60 s the block is over.
	m_pServer->LogoutUser(m_pServer->FindUserByName("alice"));
	m_Now += 59.0;
	EXPECT_EQ(loginFrom(HOME, "alice", "alicepw", ++port), 0);
	EXPECT_EQ(m_pServer->FindUserByName("alice"), nullptr);
	m_Now += 1.0;
	EXPECT_EQ(loginFrom(HOME, "alice", "alicepw", ++port), 1);
}

// Failures spread wider than the window never add up to a block.
TEST_P(LobbyServer, FailedLoginsFurtherApartThanAMinuteDoNotBlock)
{
	uint16_t port = 50000;
	for (int round = 0; round < 3; ++round)
	{
		for (int i = 0; i < 4; ++i)
			EXPECT_EQ(Login("alice", "wrong", ++port).second, 2) << round << " " << i;
		m_Now += 60.0;
	}
	EXPECT_EQ(Login("alice", "alicepw", ++port).second, 1);
}

INSTANTIATE_TEST_SUITE_P(Backends, LobbyServer, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });
} // namespace
