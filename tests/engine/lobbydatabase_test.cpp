// The lobby server's database layer on each back end, its password hashes, its ladder
// arithmetic and the lobby's record classes.

#include "lobbyservertesthelpers.h"

#include "../common/tempfolder.h"
#include "lobby/laddercalculator.h"
#include "lobby/metaserversettings.h"
#include "lobby/passwordhash.h"
#include "net/lobbygamerecords.h"

using namespace LobbyTest;

namespace
{
// Each test body runs once per back end name listed at the instantiation below, on a database that
// SetUp makes afresh, so no test sees another's rows.
class LobbyDatabase : public ::testing::TestWithParam<std::string>
{
protected:
	void SetUp() override
	{
		// GTEST_SKIP returns from SetUp at once, so m_pDatabase stays null. That is harmless
		// because GoogleTest does not run the body of a test skipped here, and likewise after the
		// failed assertion below.
		if (SkipWithoutPostgres(GetParam()))
			GTEST_SKIP();
		m_pDatabase = std::make_unique<CTestDatabase>(GetParam(), "", false);
		ASSERT_TRUE(m_pDatabase->IsConnected());
	}
	// The first star dereferences the unique_ptr, the second is CTestDatabase's own operator.
	// Valid only once SetUp has filled the pointer.
	CMetaserverDatabase& Db() { return **m_pDatabase; }
	std::unique_ptr<CTestDatabase> m_pDatabase;
};

TEST_P(LobbyDatabase, BoundTextsRoundTripWhateverTheyHold)
{
	// Quotes of both kinds, a statement separator, the byte 0xA7, which alone is not valid UTF-8,
	// and the empty text. The hex escapes end where they should only because Y and W are not
	// hexadecimal digits; a letter from A to F there would be read as part of the escape.
	const CString texts[] = {"it's", "say \"hi\"", "a; DROP TABLE \"users\"; --", "\xA7Yyellow\xA7W", ""};
	for (const CString& text : texts)
	{
		Db().Query("INSERT INTO \"users\" (\"username\", \"password\") VALUES (?, ?)", {text, "x"});
		EXPECT_EQ(Db().Query("SELECT \"username\" FROM \"users\" WHERE \"username\" = ?", {text}).GetValue(0, 0),
		          text);
	}
	// Five rows for five texts: the DROP TABLE text was stored as data and the table is still
	// there.
	EXPECT_EQ(Db().Query("SELECT COUNT(*) FROM \"users\"").GetValue(0, 0), "5");
}

TEST_P(LobbyDatabase, QuotedUserIsTheColumnNullReadsEmptyUpdatesReturnNothing)
{
	// In PostgreSQL an unquoted user is a keyword that yields the name of the current database
	// user, so the column has to be quoted in every statement to give 42 here.
	Db().Query("INSERT INTO \"users_in_diplomacygames\" (\"user\", \"game\") VALUES (?, ?)", {42, 7});
	EXPECT_EQ(Db().Query("SELECT \"user\" FROM \"users_in_diplomacygames\" WHERE \"game\" = ?", {7}).GetValue(0, 0),
	          "42");
	EXPECT_EQ(Db().Query("SELECT NULL").GetValue(0, 0), "");
	// A row holding NULL still counts as a row; only the row count tells it from an empty result,
	// since GetValue gives "" for both.
	EXPECT_EQ(Db().Query("SELECT NULL").RowCount(), 1);
	// This moves the only row from game 7 to game 8, which is why the next query for game 7 finds
	// nothing.
	EXPECT_TRUE(Db().Query("UPDATE \"users_in_diplomacygames\" SET \"game\" = ? WHERE \"user\" = ?", {8, 42}).IsEmpty());
	// Missing rows and columns read as "".
	const CQueryResult none = Db().Query("SELECT \"user\" FROM \"users_in_diplomacygames\" WHERE \"game\" = ?", {7});
	EXPECT_TRUE(none.IsEmpty());
	EXPECT_EQ(none.GetValue(3, 9), "");
}

TEST_P(LobbyDatabase, BadStatementsThrowAndTransactionsRollBack)
{
	// SQLite by default may take an unknown name in double quotes for a string literal, and the
	// query would then succeed. The test demands an error on both back ends.
	EXPECT_THROW(Db().Query("SELECT \"nosuchcolumn\" FROM \"users\""), CDatabaseException);
	EXPECT_THROW(Db().Query("SELECT FROM WHERE"), CDatabaseException);
	{
		// Leaving the scope without Commit undoes the insert, so the count afterwards is 0. The
		// second block differs only in its Commit and leaves one row.
		CDbTransaction transaction(Db());
		Db().Query("INSERT INTO \"diplomacy_stored_games\" (\"id\", \"games\") VALUES (?, ?)", {1, "abc"});
	}
	EXPECT_EQ(Db().Query("SELECT COUNT(*) FROM \"diplomacy_stored_games\"").GetValue(0, 0), "0");
	{
		CDbTransaction transaction(Db());
		Db().Query("INSERT INTO \"diplomacy_stored_games\" (\"id\", \"games\") VALUES (?, ?)", {1, "abc"});
		transaction.Commit();
	}
	EXPECT_EQ(Db().Query("SELECT COUNT(*) FROM \"diplomacy_stored_games\"").GetValue(0, 0), "1");
}

TEST_P(LobbyDatabase, GameIdsAreNotReusedAfterDelete)
{
	// Returns the highest id in the table, which is that of the row just inserted as long as ids
	// grow.
	const auto insert = [&] {
		Db().Query("INSERT INTO \"created_diplomacy_games\" (\"name\", \"creator\", \"status\", \"datetime\") "
		           "VALUES (?, ?, ?, ?)",
		           {"g", "alice", "created", "2026-01-01 10:00"});
		return Db().Query("SELECT \"id\" FROM \"created_diplomacy_games\" ORDER BY \"id\" DESC LIMIT 1").GetInteger(0, 0);
	};
	const int64_t first = insert();
	Db().Query("DELETE FROM \"created_diplomacy_games\" WHERE \"id\" = ?", {first});
	// The table is empty again at this point, so numbering by the highest existing id plus one
	// would hand out the first id a second time.
	EXPECT_GT(insert(), first);
}

TEST_P(LobbyDatabase, ScoresSortAsNumbers)
{
	// The scores are bound as texts. Compared as text, "950.000" would sort above "1050.000"
	// because 9 comes after 1, and user 1 would wrongly lead.
	Db().Query("INSERT INTO \"diplomacy_ladder\" VALUES (?, ?, ?, ?, ?, ?, ?)", {1, 1, 0, 0, 0, 0, "950.000"});
	Db().Query("INSERT INTO \"diplomacy_ladder\" VALUES (?, ?, ?, ?, ?, ?, ?)", {2, 1, 0, 0, 0, 0, "1050.000"});
	EXPECT_EQ(Db().Query("SELECT \"user\" FROM \"diplomacy_ladder\" ORDER BY \"score\" DESC").GetValue(0, 0), "2");
}

// The lambda names each instance after its back end. GoogleTest allows only letters, digits and
// underscores in such names.
INSTANTIATE_TEST_SUITE_P(Backends, LobbyDatabase, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });

TEST(LobbyPasswords, HashesAndChecks)
{
	const CString digest = MakeLobbyPasswordDigest("secret");
	const CString hash = HashLobbyPassword(digest, 1);
	// The prefix $y$ marks a yescrypt hash in the crypt format.
	ASSERT_EQ(hash.Find("$y$"), 0);
	EXPECT_NE(HashLobbyPassword(digest, 1), hash); // a fresh salt every time
	struct SCase
	{
		CString digest;
		CString stored;
		bool legacy;
		EPasswordCheck result;
	};
	const SCase cases[] = {
		{digest, hash, true, EPasswordCheck::Accepted},
		{MakeLobbyPasswordDigest("other"), hash, true, EPasswordCheck::Rejected},
		{"secret", hash, true, EPasswordCheck::Rejected},          // not a digest: no hashing at all
		{digest.Mid(0, 31) + "G", hash, true, EPasswordCheck::Rejected},
		{digest, "secret", true, EPasswordCheck::AcceptedRehash},  // legacy plain text
		{digest, digest, true, EPasswordCheck::AcceptedRehash},    // legacy digest
		{digest, "secret", false, EPasswordCheck::Rejected},       // legacy rows refused
		{digest, "other", true, EPasswordCheck::Rejected},
		{digest, "", true, EPasswordCheck::Rejected},
	};
	// Cost 1 is the cost the hash was made with, so a match gives plain Accepted; the check after
	// the loop changes only the cost.
	for (const SCase& entry : cases)
		EXPECT_EQ(CheckLobbyPassword(entry.digest, entry.stored, entry.legacy, 1), entry.result)
			<< entry.digest << " " << entry.stored;
	// A hash of another cost is accepted and renewed.
	EXPECT_EQ(CheckLobbyPassword(digest, hash, true, 3), EPasswordCheck::AcceptedRehash);
}

TEST(LobbyLadder, WorkedFigures)
{
	struct SCase
	{
		double a, b, result, newA, newB;
	};
	// The figures fit a change of 100 * (result - 1 / (1 + exp((b - a) / 1000))). For 1200 beating
	// 1000 the expected result is 0.54983, so the winner gains 45.017 and the loser drops by the
	// same amount. In the last row both scores become 1049, and a draw between equals changes
	// nothing.
	const SCase cases[] = {
		{1000, 1000, 1.0, 1050.000, 950.000},
		{1200, 1000, 1.0, 1245.017, 954.983},
		{1000, 1200, 1.0, 1054.983, 1145.017},
		{1000, 1200, 0.5, 1004.983, 1195.017},
		{1049.999, 1049, 0.5, 1049.000, 1049.000}, // the fraction is cut first
	};
	for (const SCase& entry : cases)
	{
		const auto [a, b] = CLadderCalculator::Rate(entry.a, entry.b, entry.result);
		char textA[32];
		char textB[32];
		CLadderCalculator::FormatScore(a, textA, sizeof textA);
		CLadderCalculator::FormatScore(b, textB, sizeof textB);
		// Comparing texts of three decimals keeps binary rounding noise out of the result.
		EXPECT_EQ(CString(textA), CString(entry.newA, 3)) << entry.a << " " << entry.b;
		EXPECT_EQ(CString(textB), CString(entry.newB, 3)) << entry.a << " " << entry.b;
	}
}

TEST(LobbyLadder, WinnerOverThreeLosersKeepsEveryPairsChange)
{
	CTestDatabase database("sqlite", "", false);
	for (int user : {1, 2, 3, 4})
		database->Query("INSERT INTO \"diplomacy_ladder\" VALUES (?, ?, ?, ?, ?, ?, ?)", {user, 1, 0, 0, 0, 0, 1000});
	// Every pair is rated from the starting scores. Had the winner's new 1050 gone into the second
	// pair, that win would bring only about 48.75, and neither 1150 nor 950 for each loser would
	// come out.
	CLadderCalculator(1, {2, 3, 4}, {}).Calculate(*database);
	const auto score = [&](int user) {
		return database->Query("SELECT \"score\" FROM \"diplomacy_ladder\" WHERE \"user\" = ?", {user}).GetValue(0, 0);
	};
	// Three wins at +50 each, not only the last pair's.
	EXPECT_EQ(std::strtod(score(1).GetCharPtr(), nullptr), 1150.0);
	for (int loser : {2, 3, 4})
		EXPECT_EQ(std::strtod(score(loser).GetCharPtr(), nullptr), 950.0);
}

TEST(LobbyRecords, DateTimeStatusAndTypeTexts)
{
	const CMetaserverDateTime stamp(2009, 5, 4, 7, 8);
	EXPECT_EQ(stamp.ToString(), CString("2009-05-04 07:08"));
	EXPECT_EQ(CMetaserverDateTime::Parse("2009-05-04 07:08"), stamp);
	// Seconds are accepted but dropped, so both texts give the same stamp.
	EXPECT_EQ(CMetaserverDateTime::Parse("2009-05-04 07:08:59"), stamp);
	EXPECT_EQ(CMetaserverDateTime().ToString(), CString("0-00-00 00:00"));
	EXPECT_EQ(CMetaserverGame::StatusFromText("NEW"), 0);
	// This text gives the same 0 as NEW, so a result of 0 does not prove that the text was NEW.
	EXPECT_EQ(CMetaserverGame::StatusFromText("running"), 0);
	EXPECT_EQ(CMetaserverGame::StatusFromText("SAVED_LOBBY"), 4);
	EXPECT_EQ(CMetaserverGame::StatusToText(6), CString());
	// The two type conversions are not inverses: 2 is written as DIPLOMACY_NORMAL, which reads
	// back as 1.
	EXPECT_EQ(CMetaserverGame::TypeToText(2), CString("DIPLOMACY_NORMAL"));
	EXPECT_EQ(CMetaserverGame::TypeFromText("DIPLOMACY_NORMAL"), 1);
	EXPECT_EQ(CMetaserverGame::TypeFromText("DIPLOMACY_TOURNY"), 3);

	CMetaserverGame game(2, 0, 0, "g", "anna", true, "", stamp);
	game.RemovePlayer("anna");
	EXPECT_TRUE(game.IsClosed()); // the creator leaving closes it, listed or not
	// With no players left and no game text, both entries are left out of the written record
	// instead of appearing empty.
	const std::string text = TextOf(game);
	EXPECT_EQ(text.find("userslist"), std::string::npos);
	EXPECT_EQ(text.find("game="), std::string::npos);

	CMetaserverUserInfo unranked;
	const std::string userText = TextOf(unranked);
	EXPECT_EQ(userText.find("score"), std::string::npos) << userText;
	EXPECT_EQ(unranked.GetRank(), -1);
}

TEST(LobbySettings, GameIdentifierMustFormSafeTableNames)
{
	// The identifier becomes part of table names such as diplomacy_ladder, and names cannot be
	// bound as parameters the way values are.
	for (const char* good : {"diplomacy", "Diplomacy", "a_1", "x"})
		EXPECT_TRUE(CMetaserverSettings::IsValidGameIdentifier(good)) << good;
	for (const char* bad : {"", "a-b", "x\"; DROP", "a b", "123456789012345678901234567890123"})
		EXPECT_FALSE(CMetaserverSettings::IsValidGameIdentifier(bad)) << bad;
}

TEST(LobbySettings, ExampleSettingsRead)
{
	CMetaserverSettings settings;
	EXPECT_TRUE(settings.ReadFile(CString(ZORV_FIXTURES) + "/../../metaserver/example/metaserver.txt"));
	EXPECT_EQ(settings.m_Game, CString("diplomacy"));
	EXPECT_EQ(settings.m_Name, CString("metaserver"));
	// A fatal check, because the lines below index the channels.
	ASSERT_EQ(settings.m_Channels.size(), 2u);
	EXPECT_EQ(settings.m_Channels[0].GetName(), CString("GENERAL"));
	EXPECT_EQ(settings.m_Channels[0].GetChannelType(), 1);
	EXPECT_FALSE(settings.m_Channels[1].GetPassword().IsEmpty());
	// The example states every limit at its default.
	const SMetaserverLimits defaults;
	// Compared with a default-constructed struct, not with literals, so changing a default in the
	// code means changing the example file too.
	const SMetaserverLimits& read = settings.m_Limits;
	EXPECT_EQ(read.m_ConnectionsPerAddress, defaults.m_ConnectionsPerAddress);
	EXPECT_EQ(read.m_LoginTimeout, defaults.m_LoginTimeout);
	EXPECT_EQ(read.m_ChatRate, defaults.m_ChatRate);
	EXPECT_EQ(read.m_ChatBurst, defaults.m_ChatBurst);
	EXPECT_EQ(read.m_SendBacklog, defaults.m_SendBacklog);
	EXPECT_EQ(read.m_LoginThrottle.m_Failures, defaults.m_LoginThrottle.m_Failures);
	EXPECT_EQ(read.m_LoginThrottle.m_AddressFailures, defaults.m_LoginThrottle.m_AddressFailures);
	EXPECT_EQ(read.m_LoginThrottle.m_WindowSeconds, defaults.m_LoginThrottle.m_WindowSeconds);
	EXPECT_EQ(read.m_LoginThrottle.m_BlockSeconds, defaults.m_LoginThrottle.m_BlockSeconds);
}

// The limits are read as given; a value out of range is reported with its line and the
// default stays.
TEST(LobbySettings, LimitsReadAndOutOfRangeValuesAreRefused)
{
	CTempFolder folder("lobbysettings");
	// Zero is in range for login_timeout and login_failures_per_address, while -1 is refused for
	// chat_burst. The send_backlog value is beyond a 32-bit integer and must be refused, not
	// wrapped into some smaller limit.
	folder.WriteFile("limits.txt", "connections_per_address = 4\nlogin_timeout = 0\nchat_rate = 5\n"
	                               "chat_burst = -1\nsend_backlog = 99999999999\nlogin_block = 120\n"
	                               "login_failures_per_address = 0\n"
	                               "channellist = { channel = { name = \"GENERAL\" type = 1 } }\n");
	CMetaserverSettings settings;
	// False reports that something was refused, not that nothing was read: the valid settings are
	// applied all the same.
	EXPECT_FALSE(settings.ReadFile(CString(folder / "limits.txt")));
	const SMetaserverLimits defaults;
	EXPECT_EQ(settings.m_Limits.m_ConnectionsPerAddress, 4);
	EXPECT_EQ(settings.m_Limits.m_LoginTimeout, 0);
	EXPECT_EQ(settings.m_Limits.m_ChatRate, 5);
	EXPECT_EQ(settings.m_Limits.m_ChatBurst, defaults.m_ChatBurst);
	EXPECT_EQ(settings.m_Limits.m_SendBacklog, defaults.m_SendBacklog);
	EXPECT_EQ(settings.m_Limits.m_LoginThrottle.m_BlockSeconds, 120.0);
	EXPECT_EQ(settings.m_Limits.m_LoginThrottle.m_AddressFailures, 0);
	// The statements after a wrong one are read; the channel list's block too.
	ASSERT_EQ(settings.m_Channels.size(), 1u);
	EXPECT_EQ(settings.m_Channels[0].GetName(), CString("GENERAL"));
}
} // namespace
