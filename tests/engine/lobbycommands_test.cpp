// Lobby commands: type ids, the written form of every command (binary and text round
// trips, golden bytes), credentials on the wire, execution on the client through the
// handler interfaces, and bad input.

#include "lobbytesthelpers.h"

#include "files/keywords.h"
#include "log/logsinks.h"

#include <functional>

using namespace LobbyTest;

namespace
{
// The user name and token handed to the commands that carry credentials; AllCommands spells out
// the same two values as text fragments, so a change here must be made there too.
const CLobbyCredentials CREDENTIALS("anna", "0123456789abcdef0123456789abcdef");

// Byte i is (7 * i + 3) modulo 256: 3, 10, 17, 24, 31 and so on. As 7 is odd, the values repeat
// only after 256 bytes, so a piece that is lost, swapped or shifted on the way changes the
// comparison.
CBlob Pattern(size_t size)
{
	CBlob blob;
	for (size_t i = 0; i < size; ++i)
		blob.AppendByte(static_cast<uint8_t>(i * 7 + 3));
	return blob;
}

// One row of the table that the round trip, missing handler and damaged input tests run through. A
// new command added to AllCommands is covered by all three.
struct SCommandCase
{
	// The type keyword exactly as the keyword table spells it; the round trip test looks it up by
	// this text.
	const char* m_Name;
	// Written as a plain number and not through a KW_ constant, so that renumbering the keywords
	// makes the test fail instead of moving along with them.
	int m_TypeId;
	// Makes a new command at each call; the caller owns it and wraps it in a unique_ptr.
	std::function<CCommand*()> m_Make;
	// Fragments the text form must hold, in this order.
	std::vector<std::string> m_Fragments;
	// Credentials carried ("verifieduser"/"verifiedpass").
	bool m_Credentials;
};

// Builds the table anew at each call. Fragments stand in the order in which the command writes its
// keys, because the search for each begins behind the one before it.
std::vector<SCommandCase> AllCommands()
{
	const std::string user = "verifieduser=\"anna\"";
	const std::string token = "verifiedpass=\"0123456789abcdef0123456789abcdef\"";
	return {
		{"requestlogin", 210, [] { return new CMetaserverRequestLoginCommand("anna", "secret", LOGIN_HANDLER_ID); },
		 {"name=\"anna\"", "password=\"" + MakeLobbyPasswordDigest("secret").GetStdString() + "\"", "loginclient="},
		 false},
		{"loginresponce", 211,
		 [] { return new CMetaserverLoginResponseCommand(CMetaserverClientRef(LOGIN_HANDLER_ID), 1, 7, 2, "tok"); },
		 {"loginclient=", "loginresult=1", "user=7", "type=2", "verifiedpass=\"tok\""}, false},
		{"logout", 215, [] { return new CMetaserverLogoutCommand(CREDENTIALS, "anna"); }, {user, token, "name=\"anna\""},
		 true},
		{"channellistreply", 218,
		 [] {
			 auto* command = new CMetaserverChannelListReplyCommand();
			 // The order of the records counts: the fragments ask for "General" first and
			 // "Veterans" after it.
			 command->GetChannels().Add(MakeChannelRecord("General", 1));
			 command->GetChannels().Add(MakeChannelRecord("Veterans", 2));
			 return command;
		 },
		 {"channellist=", "channel=", "\"General\"", "channel=", "\"Veterans\""}, false},
		{"request", 219, [] { return new CMetaserverRequestCommand(CREDENTIALS, 2); }, {user, token, "type=2"}, true},
		{"joinchannel", 222,
		 [] { return new CMetaserverJoinChannelCommand(CREDENTIALS, 7, "General", CHANNEL_HANDLER_ID, "chanpw"); },
		 {user, token, "user=7", "channel=\"General\"", "handler=", "password=\"chanpw\""}, true},
		{"message", 225, [] { return new CMetaserverMessageCommand(CREDENTIALS, "hello all", 7); },
		 {user, token, "chattext=\"hello all\"", "user=7"}, true},
		{"distributechat", 227, [] { return new CMetaserverDistributeChatCommand(MakeChatRecord("anna", 3), true); },
		 {"standardchatmessage=", "\"anna\"", "type=yes"}, false},
		{"channeluserlist", 234,
		 [] {
			 return new CMetaserverChannelUserListCommand(CMetaserverClientRef(CHANNEL_HANDLER_ID), {"anna", "bert"},
			                                              "General");
		 },
		 {"handler=", "userslist=", "\"anna\"", "\"bert\"", "channel=\"General\""}, false},
		{"chatuserschange", 236, [] { return new CMetaserverChatUsersChangeCommand("bert", true, "General"); },
		 {"user=\"bert\"", "type=yes", "channel=\"General\""}, false},
		{"gamelist", 238,
		 [] {
			 auto* command = new CMetaserverGameListCommand(2);
			 // A record is needed here because an empty list writes no "gamelist" key at all, and
			 // the first fragment would then be missing.
			 command->GetGames().Add(MakeGameRecord("anna", 1));
			 return command;
		 },
		 {"gamelist=", "game=", "\"anna\"", "type=2"}, false},
		{"announce", 239, [] { return new CMetaserverAnnounceCommand(CREDENTIALS, MakeGameRecord("anna", 4), false); },
		 {user, token, "game=", "\"anna\"", "type=no"}, true},
		{"removegame", 241, [] { return new CMetaserverRemoveGameCommand(CREDENTIALS, "anna"); },
		 {user, token, "game=\"anna\""}, true},
		{"joingame", 242, [] { return new CMetaserverJoinGameCommand(CREDENTIALS, "anna", "gamepw", false); },
		 {user, token, "game=\"anna\"", "password=\"gamepw\"", "type=no"}, true},
		{"announcedone", 244, [] { return new CMetaserverAnnounceDoneCommand(MakeGameRecord("anna", 5)); },
		 {"game=", "\"anna\""}, false},
		{"launch", 245,
		 [] {
			 // The five bytes 3, 10, 17, 24, 31 encode to AwoRGB8=, the fragment expected below.
			 // The blob is gone once the lambda returns and the text is written later, so the
			 // command must hold a copy of the data and not the pointer.
			 const CBlob data = Pattern(5);
			 return new CMetaserverLaunchCommand(CREDENTIALS, &data, 12);
		 },
		 {user, token, "game=", "\"AwoRGB8=\"", "identity=12"}, true},
		{"gamelaunched", 246, [] { return new CMetaserverGameLaunchedCommand(); }, {}, false},
		{"ingamelogin", 247, [] { return new CMetaserverInGameLoginCommand(CREDENTIALS, "anna", "secret"); },
		 {user, token, "name=\"anna\"", "password=\"" + MakeLobbyPasswordDigest("secret").GetStdString() + "\""}, true},
		{"keepalive", 248, [] { return new CMetaserverKeepAliveCommand(CREDENTIALS); }, {user, token}, true},
		{"updategame", 249,
		 [] {
			 // 300 bytes: 400 Base64 characters, written as two strings.
			 const CBlob data = Pattern(300);
			 // Pieces hold up to 254 characters, so the 400 split into 254 and 146. The row names
			 // no Base64 fragment for that reason; the comparison of bytes after reading covers
			 // the content.
			 return new CMetaserverUpdateGameCommand(CREDENTIALS, &data, 13);
		 },
		 {user, token, "game=", "identity=13"}, true},
		{"alluserlist", 251,
		 [] {
			 auto* command = new CMetaserverAllUserListCommand(0);
			 command->GetUsers().Add(MakeUserRecord("bert", 8));
			 return command;
		 },
		 {"userslist=", "user=", "\"bert\"", "type=0"}, false},
		{"finduser", 252, [] { return new CMetaserverFindUserCommand(CREDENTIALS, "bert", 1); },
		 {user, token, "user=\"bert\"", "type=1"}, true},
		{"finduserresponce", 253, [] { return new CMetaserverFindUserResponseCommand(MakeUserRecord("bert", 8), 1); },
		 {"user=", "\"bert\"", "type=1"}, false},
		{"banuser", 254, [] { return new CMetaserverBanUserCommand("bert", true); }, {"user=\"bert\"", "type=yes"},
		 false},
		{"notconnected", 255, [] { return new CMetaserverNotConnectedCommand(); }, {}, false},
		{"motd", 256, [] { return new CMetaserverMotdCommand("Welcome!\nBe kind.\n"); },
		 {"chattext=\"Welcome!\nBe kind.\n\""}, false},
		{"updategamestatus", 257,
		 [] { return new CMetaserverUpdateGameStatusCommand(CREDENTIALS, 3, 14, "anna", {"anna", "bert"}); },
		 {user, token, "status=3", "identity=14", "winner=\"anna\"", "userslist=", "\"anna\"", "\"bert\""}, true},
		{"requeststartown", 281,
		 [] { return new CMetaserverRequestStartOwnCommand(CREDENTIALS, MakeGameRecord("anna", 6)); },
		 {user, token, "game=", "\"anna\""}, true},
		{"startown", 282, [] { return new CMetaserverStartOwnCommand(MakeGameRecord("anna", 6)); },
		 {"game=", "\"anna\""}, false},
		{"changeowner", 283, [] { return new CMetaserverChangeOwnerCommand(CREDENTIALS, "bert", 14); },
		 {user, token, "newowner=\"bert\"", "game=14"}, true},
		{"requestusersgames", 303, [] { return new CMetaserverRequestUsersGamesCommand(CREDENTIALS, "anna"); },
		 {user, token, "user=\"anna\""}, true},
		{"requestgame", 304, [] { return new CMetaserverRequestGameCommand(CREDENTIALS, MakeGameRecord("anna", 9)); },
		 {user, token, "game=", "\"anna\""}, true},
		{"sendgame", 305, [] { return new CMetaserverSendGameCommand(MakeGameRecord("anna", 9)); },
		 {"game=", "\"anna\""}, false},
	};
}

class LobbyCommands : public LobbyFixture
{
};
} // namespace

// Commands are compared through their binary form: a field lost in reading shows as different
// bytes when the command is written again. A field that the writer itself left out would pass that
// check, which is why the text fragments are searched as well.
TEST_F(LobbyCommands, EveryCommandHasItsTypeIdAndSurvivesBothForms)
{
	for (const SCommandCase& testCase : AllCommands())
	{
		SCOPED_TRACE(testCase.m_Name);
		std::unique_ptr<CCommand> original(testCase.m_Make());
		// The type keyword and its fixed id: other builds must read the same numbers.
		EXPECT_EQ(original->GetType(), testCase.m_TypeId);
		// Ties the three together: the keyword's text, the number in the table and the type the
		// object reports.
		EXPECT_EQ(FindKeywordId(testCase.m_Name), testCase.m_TypeId);
		EXPECT_TRUE(original->IsTargetAsynchronous());

		// Binary: written, read back through the factory, written again: the same bytes.
		const std::vector<uint8_t> bytes = WireBytes(*original);
		std::unique_ptr<CCommand> fromBytes = ReadCommandBytes(bytes, "LOBBYSESSION");
		ASSERT_NE(fromBytes, nullptr);
		EXPECT_EQ(fromBytes->GetType(), testCase.m_TypeId);
		// The issuer is the one handed to the reader. The bytes written afterwards must still
		// equal the original's, so it must not leak into them.
		EXPECT_EQ(fromBytes->GetIssuer(), CString("LOBBYSESSION"));
		EXPECT_EQ(WireBytes(*fromBytes), bytes);

		// Text: the keys in their order, and nothing lost on the way back.
		const std::string text = CommandText(*original);
		size_t position = 0;
		for (const std::string& fragment : testCase.m_Fragments)
		{
			// Searching from the end of the last hit checks the order and lets a fragment occur
			// twice: the second "channel=" of the channel list must lie behind "General".
			const size_t found = text.find(fragment, position);
			EXPECT_NE(found, std::string::npos) << "missing or out of order: " << fragment << "\n" << text;
			// A missing fragment leaves the position where it was, so the ones after it are still
			// checked and reported.
			if (found != std::string::npos)
				position = found + fragment.size();
		}
		EXPECT_EQ(text.find("verifieduser") != std::string::npos, testCase.m_Credentials) << text;
		// The login answer is the one exception: it hands out the token under "verifiedpass"
		// without naming a "verifieduser", so its row says false for credentials and is let
		// through by its id.
		EXPECT_EQ(text.find("verifiedpass") != std::string::npos,
		          testCase.m_Credentials || testCase.m_TypeId == KW_loginresponce)
			<< text;
		// No typed password travels in any command.
		EXPECT_EQ(text.find("secret"), std::string::npos) << text;

		std::unique_ptr<CCommand> fromText = ReadCommandText(text);
		ASSERT_NE(fromText, nullptr);
		// The command read from text is written in binary and compared with the first bytes, so
		// both forms must carry the same content.
		EXPECT_EQ(WireBytes(*fromText), bytes);

		// A copy made for the reading side writes the same.
		std::unique_ptr<CCommand> copy(fromBytes->Clone("other"));
		EXPECT_EQ(WireBytes(*copy), bytes);
	}
}

// A round trip cannot notice a change made to the writer and the reader alike. These fixed bytes
// can, so they hold the format itself in place, and they are checked in both directions.
TEST_F(LobbyCommands, MotdGoldenBytesKeepTheLineBreak)
{
	// motd = { tickstamp = 65535 istargetasynchronous = yes identity = 0 chattext = "a\nb" }
	const std::vector<uint8_t> golden = {
		0x00, 0x01, 0x01, 0x00, 0x03, 0x00,                          // motd = {
		0x87, 0x00, 0x01, 0x00, 0x0C, 0x00, 0xFF, 0xFF, 0x00, 0x00,  // tickstamp = 65535
		0x5D, 0x00, 0x01, 0x00, 0x0E, 0x00, 0x01,                    // istargetasynchronous = yes
		0xF3, 0x00, 0x01, 0x00, 0x14, 0x00, 0x00, 0x00, 0x00, 0x00,  // identity = 0
		0xE2, 0x00, 0x01, 0x00, 0x0F, 0x00, 0x03, 0x00, 'a', '\n', 'b', // chattext = "a\nb"
		0x04, 0x00,                                                  // }
	};
	EXPECT_EQ(WireBytes(CMetaserverMotdCommand("a\nb")), golden);
	std::unique_ptr<CCommand> read = ReadCommandBytes(golden);
	ASSERT_NE(read, nullptr);
	EXPECT_EQ(static_cast<CMetaserverMotdCommand&>(*read).GetText(), CString("a\nb"));
}

// Covers three states of the game data: none, a block of size 0 and a block with content. The
// first two must stay distinct on the wire.
TEST_F(LobbyCommands, GameBlockIsWrittenOnlyWhenHeld)
{
	// Without a block neither "launch" nor "updategame" writes "game"; the game's id
	// follows the base's own identity and is the one kept on reading.
	for (CMetaserverGameDataCommand* command :
	     {static_cast<CMetaserverGameDataCommand*>(new CMetaserverLaunchCommand(CREDENTIALS, nullptr, 21)),
	      static_cast<CMetaserverGameDataCommand*>(new CMetaserverUpdateGameCommand(CREDENTIALS, nullptr, 21))})
	{
		// The list holds raw pointers from new; each command gets its owner here, at its own turn
		// of the loop.
		std::unique_ptr<CCommand> owned(command);
		const std::string text = CommandText(*command);
		// The line break in front limits the search to a key at the start of a line. A bare
		// "game=" could also match the end of "updategame=".
		EXPECT_EQ(text.find("\ngame="), std::string::npos) << text;
		const size_t base = text.find("identity=0");
		ASSERT_NE(base, std::string::npos) << text;
		// The search starts at the base's identity=0, so this also proves the order of the two
		// keys that share one name.
		EXPECT_NE(text.find("identity=21", base), std::string::npos) << text;
		std::unique_ptr<CCommand> read = ReadCommandText(text);
		auto& data = static_cast<CMetaserverGameDataCommand&>(*read);
		EXPECT_FALSE(data.GetGameData().has_value());
		// On reading, the first "identity" goes to the base and the second to the game id.
		// Swapping them in the writer would give 21 as the command's identity and 0 as the game's.
		EXPECT_EQ(data.GetGameId(), 21);
		EXPECT_EQ(read->GetIdentity(), 0);
	}
	// With a block every size comes back byte for byte, across the 254-character pieces.
	for (size_t size : {size_t{0}, size_t{1}, size_t{2}, size_t{3}, size_t{190}, size_t{191}, size_t{1000}})
	{
		SCOPED_TRACE(size);
		// Sizes 1, 2 and 3 end in two, one and no padding characters. 190 bytes make 64 groups, or
		// 256 characters, and so need a second piece, where 189 bytes with 252 would not; 1000
		// bytes make 1336 characters in six pieces.
		const CBlob data = Pattern(size);
		CMetaserverLaunchCommand launch(CREDENTIALS, &data, 5);
		std::unique_ptr<CCommand> read = ReadCommandBytes(WireBytes(launch));
		auto& copy = static_cast<CMetaserverLaunchCommand&>(*read);
		// For size 0 this is the check that matters: a block that is held but empty must come back
		// as held, not as absent.
		ASSERT_TRUE(copy.GetGameData().has_value());
		EXPECT_TRUE(*copy.GetGameData() == data);
	}
}

TEST_F(LobbyCommands, ServerCommandsReachTheirHandlers)
{
	// Apart from the login recorder, none of these objects is named again. Being alive is enough
	// for the commands to find them, and they all report into the one list that Calls answers.
	CRecordingMessageHandler messages;
	CRecordingChannelHandler channels;
	CRecordingGameHandler games;
	CRecordingLauncher launcher;
	CRecordingLobby lobby;
	CRecordingAdmin admin;
	CRecordingServer server;
	CRecordingSavedGames saved;
	CRecordingLadder ladder;
	CRecordingLogin login;

	struct SCase
	{
		std::function<CCommand*()> m_Make;
		std::string m_Call;  // empty: the command must call nothing
	};
	// For lists and search answers the kind number picks the handler. Game lists of kind 0, 1 and
	// 2 go to the saved games, the open games and the user's games; user lists and found users go
	// to the admin for 0 and the ladder for 1. The next higher kind of each must reach nobody.
	const std::vector<SCase> cases = {
		{[] { return new CMetaserverDistributeChatCommand(MakeChatRecord("anna", 1), true); }, "chat:notice:"},
		{[] {
			 auto* command = new CMetaserverChannelListReplyCommand();
			 command->GetChannels().Add(MakeChannelRecord("General", 1));
			 return command;
		 },
		 "channels:1"},
		{[] {
			 return new CMetaserverChannelUserListCommand(CMetaserverClientRef(CHANNEL_HANDLER_ID), {"anna", "bert"},
			                                              "General");
		 },
		 "members:General:anna:bert"},
		{[] { return new CMetaserverChatUsersChangeCommand("bert", false, "General"); }, "change:bert:General:out"},
		{[] { return new CMetaserverGameListCommand(0); }, "saved:0"},
		{[] { return new CMetaserverGameListCommand(1); }, "games:0"},
		{[] { return new CMetaserverGameListCommand(2); }, "usersgames:0"},
		{[] { return new CMetaserverGameListCommand(3); }, ""},
		{[] { return new CMetaserverAnnounceDoneCommand(MakeGameRecord("anna", 2)); }, "launch:"},
		{[] { return new CMetaserverGameLaunchedCommand(); }, "launched"},
		{[] { return new CMetaserverAllUserListCommand(0); }, "adminusers:0"},
		{[] { return new CMetaserverAllUserListCommand(1); }, "ladder:0"},
		{[] { return new CMetaserverAllUserListCommand(2); }, ""},
		{[] { return new CMetaserverFindUserResponseCommand(MakeUserRecord("bert", 8), 0); }, "adminuser:"},
		{[] { return new CMetaserverFindUserResponseCommand(MakeUserRecord("bert", 8), 1); }, "ladderuser:"},
		{[] { return new CMetaserverFindUserResponseCommand(MakeUserRecord("bert", 8), 2); }, ""},
		{[] { return new CMetaserverNotConnectedCommand(); }, "notconnected"},
		{[] { return new CMetaserverMotdCommand("one\ntwo"); }, "motd:one\ntwo"},
		{[] { return new CMetaserverStartOwnCommand(MakeGameRecord("anna", 3)); }, "startown:"},
		{[] { return new CMetaserverSendGameCommand(MakeGameRecord("anna", 4)); }, "game:"},
		{[] { return new CMetaserverLoginResponseCommand(CMetaserverClientRef(LOGIN_HANDLER_ID), 1, 7, 2, "tok"); },
		 "login:1:7:2"},
	};
	for (const SCase& testCase : cases)
	{
		// Executed as the client receives it: read from the wire.
		std::unique_ptr<CCommand> made(testCase.m_Make());
		SCOPED_TRACE(CommandText(*made));
		// Going over the wire also proves that the handler ids some commands name survive, since
		// the copy that is executed knows only what the bytes told it.
		std::unique_ptr<CCommand> received = ReadCommandBytes(WireBytes(*made));
		// The list keeps growing over the cases, so it is emptied right before the call under
		// test.
		Calls().clear();
		received->Execute();
		// An empty expectation needs its own branch: as a prefix it would match whatever was
		// called.
		if (testCase.m_Call.empty())
		{
			EXPECT_TRUE(Calls().empty());
			continue;
		}
		// Stops the test here if the count is wrong, because the next line reads the first entry.
		ASSERT_EQ(Calls().size(), 1u);
		// Only the beginning is compared; several handlers add the text of a record behind it,
		// such as the game after "launch:".
		EXPECT_EQ(Calls()[0].substr(0, testCase.m_Call.size()), testCase.m_Call);
	}
	// The token is not part of the expected call "login:1:7:2", so it is read from the recorder,
	// which kept it from the last case.
	EXPECT_EQ(login.m_Token, CString("tok"));
	// Records arrive with their content.
	Calls().clear();
	// The temporary unique_ptr lives until the end of the full expression, so the command still
	// exists while it executes.
	ReadCommandBytes(WireBytes(CMetaserverSendGameCommand(MakeGameRecord("carla", 77))))->Execute();
	ASSERT_EQ(Calls().size(), 1u);
	EXPECT_NE(Calls()[0].find("\"carla\""), std::string::npos) << Calls()[0];
	EXPECT_NE(Calls()[0].find("77"), std::string::npos) << Calls()[0];
}

TEST_F(LobbyCommands, MissingOrForeignHandlersAreSkipped)
{
	// The commands are read once and executed twice, with different objects alive each time, so a
	// handler has to be looked up when a command executes and not when it is read.
	std::vector<std::unique_ptr<CCommand>> commands;
	for (const SCommandCase& testCase : AllCommands())
		commands.emplace_back(ReadCommandBytes(WireBytes(*std::unique_ptr<CCommand>(testCase.m_Make()))));

	// No window open: nothing is called, nothing breaks.
	for (auto& command : commands)
		command->Execute();
	EXPECT_TRUE(Calls().empty());

	// An object of another kind under a handler's id (or under the id an answer names)
	// is not called as that handler.
	CRecordingLogin serverImpostor(SERVER_HANDLER_ID);
	CRecordingLogin channelImpostor(CHANNEL_HANDLER_ID);
	for (auto& command : commands)
		command->Execute();
	// The list is not cleared in this test, so a call from either round would show.
	EXPECT_TRUE(Calls().empty());

	// Requests do nothing on a machine without the server's executor.
	ReadCommandBytes(WireBytes(CMetaserverKeepAliveCommand(CREDENTIALS)))->Execute();
	EXPECT_TRUE(Calls().empty());
}

// A value that is not exactly one digit is reported and leaves the kind at its default of 1. None
// of the accepted rows uses 1, so a result of 1 cannot be mistaken for a value that was read.
TEST_F(LobbyCommands, DigitValuesAreExactlyOneDigit)
{
	CLogCapture capture;
	struct SCase
	{
		const char* m_Value;
		bool m_Ok;
		int m_Kind;
	};
	// Quotes around a digit do no harm, while two digits, a sign, a letter or a block are refused.
	for (const SCase& testCase : {SCase{"0", true, 0}, SCase{"2", true, 2}, SCase{"9", true, 9}, SCase{"x", false, 1},
	                              SCase{"12", false, 1}, SCase{"-1", false, 1}, SCase{"\"3\"", true, 3},
	                              SCase{"{ 1 }", false, 1}})
	{
		SCOPED_TRACE(testCase.m_Value);
		const std::string text = std::string("gamelist = { type = ") + testCase.m_Value + " identity = 4 }";
		// The capture collects the messages of all cases, so the length so far marks where this
		// case's own messages begin.
		const std::string before = capture.GetAllText().GetStdString();
		std::unique_ptr<CCommand> read = ReadCommandText(text);
		ASSERT_NE(read, nullptr);
		auto& list = static_cast<CMetaserverGameListCommand&>(*read);
		EXPECT_EQ(list.GetKind(), testCase.m_Kind);
		// A bad value leaves the rest of the block readable.
		EXPECT_EQ(read->GetIdentity(), 4);
		// "Malformed" is searched only behind that mark; otherwise the report of an earlier bad
		// value would count for a later good one.
		const bool reported = capture.GetAllText().GetStdString().size() > before.size() &&
		                      capture.GetAllText().GetStdString().find("Malformed", before.size()) != std::string::npos;
		EXPECT_EQ(reported, !testCase.m_Ok);
	}
}

TEST_F(LobbyCommands, UnknownKeysAndEntriesAreReadPast)
{
	// An unknown key (with a block value) before the known ones; an entry of a list that
	// is a plain value; a record whose inside is not this layer's business.
	const std::string text = "gamelist = { mystery = { a = 1 } gamelist = { game = { x = { y = 2 } } oops = 3 "
	                         "game = { creator = \"bert\" } } type = 1 }";
	std::unique_ptr<CCommand> read = ReadCommandText(text);
	ASSERT_NE(read, nullptr);
	auto& list = static_cast<CMetaserverGameListCommand&>(*read);
	// The kind stands behind both the unknown block and the list, so reading 1 proves that each
	// was skipped or consumed up to its own closing brace.
	EXPECT_EQ(list.GetKind(), 1);
	// Of the three entries "oops = 3" is dropped and both game blocks stay, even the first, whose
	// keys mean nothing here. The assertion also guards the index 1 below.
	ASSERT_EQ(list.GetGames().GetSize(), 2u);
	EXPECT_NE(TextOf(*list.GetGames().GetRecords()[1].Get()).find("\"bert\""), std::string::npos);
	// An empty list writes no key at all and reads back empty.
	CMetaserverGameListCommand empty(1);
	const std::string emptyText = CommandText(empty);
	// The command's own keyword is "gamelist" too and opens the text, so only a match behind a
	// line break would be the list's key.
	EXPECT_EQ(emptyText.find("\ngamelist="), std::string::npos) << emptyText;
	std::unique_ptr<CCommand> emptyRead = ReadCommandText(emptyText);
	EXPECT_TRUE(static_cast<CMetaserverGameListCommand&>(*emptyRead).GetGames().IsEmpty());
}

// The plain texts grow from 0 to 6 bytes, so each remainder of a division by 3 occurs: one byte
// left over gives two padding characters, two give one, none gives no padding.
TEST(LobbyBase64, EncodesAndRejectsAsTheStandardSays)
{
	const std::vector<std::pair<std::string, std::string>> vectors = {
		{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
		{"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
	};
	for (const auto& [plain, encoded] : vectors)
	{
		const CBlob data(plain.data(), plain.size());
		EXPECT_EQ(EncodeBase64(data).GetStdString(), encoded);
		// The target starts with three bytes in it, so the decoder has to replace the content and
		// not add to it; for the empty text the result must be empty.
		CBlob decoded(3);
		ASSERT_TRUE(DecodeBase64(CString(encoded), decoded)) << encoded;
		EXPECT_TRUE(decoded == data) << encoded;
	}
	// The bad texts cover a wrong length, padding that is too long, too early or followed by more
	// data, a foreign character and a blank.
	for (const char* bad : {"Zg=", "Z===", "=Zg=", "Zg==Zg==", "Zm9v!A==", "Zm 9", "Zm=v"})
	{
		// A refused text must leave the target at its size. "Zm9v!A==" tests this best: its first
		// group is valid and could already have been written when the bad character turns up.
		CBlob untouched(2);
		EXPECT_FALSE(DecodeBase64(CString(bad), untouched)) << bad;
		EXPECT_EQ(untouched.GetSize(), 2u) << bad;
	}
}


TEST_F(LobbyCommands, DamagedBytesReadSafelyAndSettle)
{
	// Every prefix of every command, and every byte replaced by 0xFF: whatever is read
	// can be executed (no handler is open) and writes a form that reads back the same.
	CLogCapture quiet;
	// Counts the inputs that still gave a command. Without the check at the end, a reader that
	// refused everything would pass this test.
	size_t readCount = 0;
	for (const SCommandCase& testCase : AllCommands())
	{
		SCOPED_TRACE(testCase.m_Name);
		const std::vector<uint8_t> bytes = WireBytes(*std::unique_ptr<CCommand>(testCase.m_Make()));
		std::vector<std::vector<uint8_t>> damaged;
		// Lengths run from 0 to one below the full size, so the undamaged form is not among them.
		// A command of 46 bytes gives 46 prefixes and then 46 copies with one byte changed.
		for (size_t length = 0; length < bytes.size(); ++length)
			damaged.emplace_back(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
		for (size_t i = 0; i < bytes.size(); ++i)
		{
			// A fresh copy is changed each time, so exactly one position differs from the good
			// bytes and the damage does not add up.
			damaged.push_back(bytes);
			damaged.back()[i] = 0xFF;
		}
		for (const std::vector<uint8_t>& input : damaged)
		{
			std::unique_ptr<CCommand> read = ReadCommandBytes(input);
			// Refusing damaged input is a valid outcome; the demands below apply only to what was
			// accepted.
			if (!read)
				continue;
			++readCount;
			read->Execute();
			// The first writing may differ from the damaged input, since parts may have been
			// dropped or replaced. From then on the form must be stable: reading it has to succeed
			// and writing it again has to give the same bytes.
			const std::vector<uint8_t> written = WireBytes(*read);
			std::unique_ptr<CCommand> again = ReadCommandBytes(written);
			ASSERT_NE(again, nullptr);
			EXPECT_EQ(WireBytes(*again), written);
		}
	}
	// No recorder is alive in this test, so a damaged handler id must not lead to a call either.
	EXPECT_TRUE(Calls().empty());
	EXPECT_GT(readCount, 0u);
}
