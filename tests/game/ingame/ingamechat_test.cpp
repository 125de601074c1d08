// The chat lines of the game as each machine shows them: the display forms, the sender's
// name from the host's stamp, and private lines shown only on the machines of the
// sender and the recipients.

#include "commands/playercommands.h"
#include "core/id.h"
#include "gamestate/currentgamestate.h"
#include "ingame/ingamechat.h"
#include "net/chatbuffer.h"
#include "net/chatmessage.h"
#include "net/textbuffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
struct SChatCase
{
	const char* what;
	int senderMachine;            // the host's stamp; -1: made on this machine
	const char* writtenUser;      // the name the sender wrote into the message
	bool toAll;
	std::vector<const char*> recipients;
	const char* line[4];          // the line shown on machines 1, 2, 3 and 4 ("": none)
};

class IngameChat : public ::testing::Test
{
protected:
	void SetUp() override
	{
		InitIdRegistry(0, 1);
		DestroyCurrentGameState();
		CCurrentGameState* state = GetCurrentGameState();
		state->AddPlayer(CHuman("anna", 1));
		state->AddPlayer(CHuman("bert", 2));
		state->AddPlayer(CHuman("cleo", 3));
		state->AddPlayer(CHuman("dora", 4));
		SetChatSenderNameSource(&GetPlayerNameOfMachine);
	}
	void TearDown() override
	{
		SetChatSenderNameSource(nullptr);
		DestroyCurrentGameState();
	}
};
} // namespace

TEST_F(IngameChat, LinesShowOnTheSendersAndRecipientsMachinesUnderTheHostsStamp)
{
	// bert (machine 2) writes; the line goes through the host and reaches every machine.
	const std::vector<SChatCase> cases = {
	    {"to all", 2, "bert", true, {"anna", "bert", "cleo", "dora"},
	     {"bert(ITA): hi", "bert(ITA): hi", "bert(ITA): hi", "bert(ITA): hi"}},
	    {"to one", 2, "bert", false, {"cleo"}, {"", "bert(ITA)*: hi", "bert(ITA)*: hi", ""}},
	    {"to two", 2, "bert", false, {"anna", "dora"}, {"bert(ITA)*: hi", "bert(ITA)*: hi", "", "bert(ITA)*: hi"}},
	    {"to nobody", 2, "bert", false, {}, {"", "bert(ITA)*: hi", "", ""}},
	    // The name written is not the one shown, and it reaches no machine: the host's
	    // stamp says who sent the line.
	    {"forged sender", 2, "cleo", false, {}, {"", "bert(ITA)*: hi", "", ""}},
	    // A recipient that no player bears reaches nobody.
	    {"unknown recipient", 2, "bert", false, {"ghost"}, {"", "bert(ITA)*: hi", "", ""}},
	    // Names match exactly: a different case is another name.
	    {"recipient in another case", 2, "bert", false, {"Cleo"}, {"", "bert(ITA)*: hi", "", ""}},
	};
	for (const SChatCase& test : cases)
	{
		CChatBuffer buffer(new CTextBuffer(), CString(), GAME_CHAT_BUFFER_ID);
		auto* message = new CCountryChatMessage;
		message->SetUser(test.writtenUser);
		message->SetMessageText("hi");
		message->SetToAllUsers(test.toAll);
		for (const char* recipient : test.recipients)
			message->AddRecipient(recipient);
		message->SetIdentity(7);
		message->SetCountryName("ITA");
		CChatMessageCommand command(message, &buffer, "default");
		command.SetSenderMachine(test.senderMachine);
		ASSERT_TRUE(command.IsValid()) << test.what;
		command.Execute();
		ASSERT_EQ(buffer.GetMessages().size(), 1u) << test.what;
		const CChatMessage& shown = *buffer.GetMessages()[0];
		for (int machine = 1; machine <= 4; ++machine)
			EXPECT_EQ(GetChatLineForMachine(shown, GetCurrentGameState()->GetPlayers(), machine).GetStdString(),
			          test.line[machine - 1])
			    << test.what << ", machine " << machine;
	}
}

TEST_F(IngameChat, LinesWithoutACountryOrRecipientsShowEverywhere)
{
	const std::vector<CHuman>& players = GetCurrentGameState()->GetPlayers();
	CCountryChatMessage plain;
	plain.SetUser("anna");
	plain.SetMessageText("hi");
	plain.AddRecipient("bert");
	// Without a country the personal form shows, still only to sender and recipients.
	EXPECT_EQ(GetChatLineForMachine(plain, players, 3), "");
	EXPECT_EQ(GetChatLineForMachine(plain, players, 2), plain.GetText());
	EXPECT_FALSE(plain.GetText().IsEmpty());
	// A machine without a player (-1) sees no private line; a system line shows anywhere.
	EXPECT_FALSE(IsChatLineForMachine(plain, players, -1));
	CSystemChatMessage system("game saved");
	EXPECT_TRUE(IsChatLineForMachine(system, players, -1));
	EXPECT_TRUE(IsChatLineForMachine(system, players, 3));
}

// The rows leave one by one on the fake clock: none at 10.9 s, the oldest at 11 s, then one
// more every further 11 s; an eleventh row pushes out the oldest at the next frame.
TEST(ChatListExpiry, RowsLeaveOneByOneAfterElevenSeconds)
{
	struct SStep
	{
		double now;
		int rows;
		bool expired;
		double lastChange;
	};
	CChatListExpiry expiry;
	expiry.Changed(100.0);
	const std::vector<SStep> steps = {
	    {100.5, 3, false, 100.0}, {110.9, 3, false, 100.0}, {111.0, 3, true, 111.0},
	    {121.9, 2, false, 111.0}, {122.0, 2, true, 122.0},   {122.1, 11, true, 122.1},
	    {122.2, 10, false, 122.1}, {130.0, 0, false, 130.0}, {140.9, 1, false, 130.0},
	    {141.0, 1, true, 141.0},
	};
	for (const SStep& step : steps)
	{
		EXPECT_EQ(expiry.TakeExpired(step.rows, step.now), step.expired) << "at " << step.now;
		EXPECT_DOUBLE_EQ(expiry.GetLastChange(), step.lastChange) << "at " << step.now;
	}
}
