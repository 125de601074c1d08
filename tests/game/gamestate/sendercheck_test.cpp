// The clock commands between a real host and client over loopback ENet: the host stamps
// each command with the machine it came from, and the commands believe that stamp alone.
// Sessions are pumped until the awaited effect shows. Both sessions share this process's
// game state, so a command that runs on both machines runs twice here.

#include "commands/clockcommands.h"
#include "commands/playercommands.h"
#include "core/random.h"
#include "files/blob.h"
#include "files/keywords.h"
#include "gamestate/currentgamestate.h"
#include "ingame/kyvidler.h"
#include "../samplecountries.h"
#include "log/logsinks.h"
#include "net/enetclient.h"
#include "net/enethost.h"
#include "net/session.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int ROUNDS = 20000;

std::unique_ptr<CSession> MakeSession(const char* name, int mode, uint16_t port)
{
	CSessionParameters parameters;
	parameters.m_SessionName = name;
	parameters.m_AddressText = "127.0.0.1";
	parameters.m_Mode = mode;
	parameters.m_Port = port;
	parameters.m_Version = CVersion("test");
	return std::make_unique<CSession>(parameters);
}

bool Pump(const std::vector<CSession*>& sessions, const std::function<bool()>& done)
{
	for (int round = 0; round < ROUNDS; ++round)
	{
		if (done())
			return true;
		for (CSession* session : sessions)
			session->Update();
	}
	return done();
}

int CountOf(const CString& text, const char* fragment)
{
	const std::string all(text.GetCharPtr());
	int count = 0;
	for (size_t at = all.find(fragment); at != std::string::npos; at = all.find(fragment, at + 1))
		++count;
	return count;
}

class SenderCheckTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		DestroyCurrentGameState();
		DeleteCommandPrototypes();
		RegisterCommandPrototypes();
		SetGameRandomSeed(1234);
		SeedGameRandom();
		m_pState = GetCurrentGameState();
		m_pState->SetCurrentDate(CKyvDate("1936.1.1.0"));
		m_pState->StoreRandomState();

		m_pHost = MakeSession("Host", 1, 0);
		auto* host = static_cast<CHostTransport*>(m_pHost->GetTransport());
		host->SetServiceTimeout(0);
		ASSERT_TRUE(host->IsBound());
		ASSERT_TRUE(m_pHost->Connect(0));
		m_pClient = MakeSession("Client", 0, m_pHost->GetPort());
		auto* client = static_cast<CClientTransport*>(m_pClient->GetTransport());
		client->SetServiceTimeout(0);
		client->BeginConnect();
		ASSERT_TRUE(Pump(Both(), [&] { return m_pClient->GetState() == CSession::STATE_GAME_STATE_RECEIVED; }));
		m_pClient->Synchronise();
		ASSERT_EQ(m_pClient->GetMachineId(), 2);
	}

	void TearDown() override
	{
		m_pClient.reset();
		m_pHost.reset();
		DestroyCurrentGameState();
		DeleteCommandPrototypes();
	}

	std::vector<CSession*> Both() { return {m_pHost.get(), m_pClient.get()}; }

	CLogCapture m_Log;
	CCurrentGameState* m_pState = nullptr;
	std::unique_ptr<CSession> m_pHost;
	std::unique_ptr<CSession> m_pClient;
};
} // namespace

TEST_F(SenderCheckTest, AClientsTickSeedAndSpeedAreRefusedOnEveryMachine)
{
	m_pState->AddPlayer(CHuman("guest", 2));
	const int hours = m_pState->GetCurrentDate().GetHourCount();
	const int seed = GetGameRandomSeed();
	m_pClient->PostCommand(std::make_unique<CHourlyTickCommand>(m_pState->GetTickSeed(), m_pState->GetTickDrawCount()));
	m_pClient->PostCommand(std::make_unique<CSetRandomSeed>(555, 0));
	m_pClient->PostCommand(std::make_unique<CIncreaseGameSpeedCommand>());
	// Each is refused when the host takes it in, and again where each machine reaches it
	// in the stream.
	for (const char* type : {"daily_tick", "setrandom", "increase_game_speed"})
		ASSERT_TRUE(Pump(Both(), [&] {
			return CountOf(m_Log.GetAllText(), (std::string(type) + " refused: machine 2 is not the host").c_str()) == 3;
		})) << type;
	EXPECT_EQ(m_pState->GetCurrentDate().GetHourCount(), hours);
	EXPECT_EQ(GetGameRandomSeed(), seed);
	EXPECT_EQ(m_pState->GetGameSpeed(), 0);

	// The host's own tick and speed change run on both machines (twice in this process).
	m_pHost->PostCommand(std::make_unique<CIncreaseGameSpeedCommand>());
	m_pHost->PostCommand(std::make_unique<CHourlyTickCommand>(m_pState->GetTickSeed(), m_pState->GetTickDrawCount()));
	ASSERT_TRUE(Pump(Both(), [&] { return m_pState->GetCurrentDate().GetHourCount() == hours + 2; }));
	EXPECT_EQ(m_pState->GetGameSpeed(), 2);
	EXPECT_EQ(GetGameRandomSeed(), seed);
	EXPECT_FALSE(m_Log.Contains("Games out of synch"));
	EXPECT_EQ(CountOf(m_Log.GetAllText(), "refused: machine 1 "), 0);
}

// A command for a country: the client acts for the country its player plays, never for
// the host's; the refusal is logged where the host takes it in and on each machine.
TEST_F(SenderCheckTest, AClientActsOnlyForItsOwnCountry)
{
	UseSampleCountries();
	const CCountryTag germany = CCountryDataBase::GetInstance().FindTag("GER");
	const CCountryTag france = CCountryDataBase::GetInstance().FindTag("FRA");
	CHuman host("host", 1);
	host.SetTag(germany);
	m_pState->AddPlayer(host);
	CHuman guest("guest", 2);
	guest.SetTag(france);
	m_pState->AddPlayer(guest);
	m_pState->SetCountryController(germany, 1);
	m_pState->SetCountryController(france, 2);
	m_pClient->PostCommand(std::make_unique<CStartAICommand>(germany));
	ASSERT_TRUE(Pump(Both(), [&] { return CountOf(m_Log.GetAllText(), "ai_will_do refused: machine 2 does not play GER") == 3; }));
	EXPECT_EQ(m_pState->GetController(germany.GetIndex()), 1);
	// Its own country it may hand to the computer.
	std::unique_ptr<CCommand> own(new CStartAICommand(france));
	own->SetSenderMachine(2);
	EXPECT_TRUE(own->IsValid());
}

// A pause asked from the client carries the name the game knows for its machine, and the
// host's countdown, whatever the client wrote.
TEST_F(SenderCheckTest, APauseCarriesTheSendersPlayerNameAndTheHostsCountdown)
{
	m_pState->AddPlayer(CHuman("host", 1));
	m_pState->AddPlayer(CHuman("guest", 2));
	CKyvIdler idler;
	idler.SetSession(m_pHost.get());
	m_pState->SetIdler(&idler);
	m_pClient->PostCommand(std::make_unique<CPauseGame>("mallory", false, false));
	// Both sessions of this process apply the request to the one screen.
	ASSERT_TRUE(Pump(Both(), [&] { return idler.GetPauseState().GetPauser() == CString("guest"); }));
	EXPECT_FALSE(m_Log.Contains("mallory"));
	m_pState->SetIdler(nullptr);
}

// What a client reads from its host is checked against the stamp: a relayed tick that
// the host stamped with another machine is refused there too.
TEST(SenderStamp, RelayedStampDecidesOverTheCarriedNumber)
{
	DestroyCurrentGameState();
	DeleteCommandPrototypes();
	RegisterCommandPrototypes();
	GetCurrentGameState();
	struct SCase
	{
		int m_Stamp;
		bool m_Valid;
	};
	for (const SCase& entry : {SCase{2, false}, SCase{1, true}, SCase{-1, true}})
	{
		CHourlyTickCommand tick(0, 0);
		tick.SetSenderMachine(entry.m_Stamp);
		CBlob bytes;
		tick.Serialise(bytes);
		std::unique_ptr<CCommand> read(ReadCommandFromBlob(bytes, "Client"));
		ASSERT_NE(read, nullptr);
		EXPECT_EQ(read->GetSenderMachine(), entry.m_Stamp);
		EXPECT_EQ(read->IsValid(), entry.m_Valid) << "stamped " << entry.m_Stamp;
	}
	DestroyCurrentGameState();
	DeleteCommandPrototypes();
}

// The host carries out copies of the commands it posts itself, every other machine the
// copies it reads off the wire: every command's copy keeps the sender's stamp (and its
// place in the stream), so that the host judges a command by the same sender as the
// others. A copy without the stamp passed on the host alone, as if sent on this
// machine, and the host's game went its own way without any draw telling.
TEST(SenderStamp, EveryCommandsCopyKeepsTheStamp)
{
	DestroyCurrentGameState();
	DeleteCommandPrototypes();
	RegisterCommandPrototypes();
	GetCurrentGameState();
	std::vector<std::string> lost;
	int visited = 0;
	VisitCommandPrototypes([&](const CCommand& prototype) {
		++visited;
		std::unique_ptr<CCommand> command(prototype.Clone("Host"));
		command->SetSenderMachine(2);
		command->SetIdentity(41);
		std::unique_ptr<CCommand> copy(command->Clone("Host"));
		if (copy->GetSenderMachine() != 2 || copy->GetIdentity() != 41 || copy->GetType() != prototype.GetType())
			lost.push_back(GetKeywordText(prototype.GetType()).GetStdString());
	});
	EXPECT_EQ(visited, GetCommandPrototypeCount());
	EXPECT_GT(visited, 100);
	EXPECT_TRUE(lost.empty()) << "copies without the stamp: " << ::testing::PrintToString(lost);
	DestroyCurrentGameState();
	DeleteCommandPrototypes();
}
