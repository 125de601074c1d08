// Sessions: ordered execution through the local transport, out-of-order and duplicate
// handling, kept commands and synchronisation, state events, membership services, the
// session registry and the session configuration.

#include "commandtesthelpers.h"

#include "core/list.h"
#include "files/blob.h"
#include "files/lexer.h"
#include "files/memoryfile.h"
#include "log/logsinks.h"
#include "net/enetclient.h"
#include "net/localtransport.h"
#include "net/sessionconfig.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "../common/eventrecorder.h"
#include "../common/keywordtable.h"

using namespace CommandTest;

namespace
{
// Builds the settings of a session that needs no network. Tests with another mode start from this
// and then change m_Mode. The name also matters for execution: it comes back as the issuer of the
// commands the session runs.
CSessionParameters LocalParameters(const char* name)
{
	CSessionParameters parameters;
	parameters.m_SessionName = name;
	parameters.m_AddressText = "localhost";
	parameters.m_Mode = SESSION_MODE_LOCAL;
	return parameters;
}

using NetTest::CEventRecorder;

// Puts an ordered command with the identity straight into the received list.
void Deliver(CSession& session, std::unique_ptr<CCommand> command, int identity)
{
	// The identity is set by hand because this path goes round PostCommand and the transport's own
	// numbering. That lets a test choose gaps such as 7 then 9, or send the same identity twice.
	command->SetIdentity(identity);
	// The list takes over the command here. Nothing runs until the next Update of the session.
	session.GetTransport()->GetReceivedCommands().AddTail(std::move(command));
}

// Takes the identities from the shared execution log in the order the commands ran, so that one
// comparison checks both which commands ran and in what order.
std::vector<int> ExecutedIdentities()
{
	std::vector<int> identities;
	for (const SExecuted& executed : Executed())
		identities.push_back(executed.m_Identity);
	return identities;
}

// Copies the list in order, so that it can be compared with a literal vector in one expectation.
std::vector<int> ToVector(const CList<int>& list)
{
	std::vector<int> values;
	for (int value : list)
		values.push_back(value);
	return values;
}
}

TEST(LocalTransport, ExecutesPostedCommandsInPostingOrder)
{
	CPrototypeScope scope;
	CSession session(LocalParameters("Local"));
	EXPECT_EQ(session.GetState(), CSession::STATE_RUNNING);
	// The tick is set before posting so that two values can be told apart below: the posted
	// commands belong to tick 5, while the session has moved on to 6 after the update.
	session.SetTick(5);
	session.PostCommand(MakeOrdered(10));
	session.PostCommand(MakeKept(20));
	session.PostCommand(MakeOrdered(30));
	// Posting only queues a command. Even in a local session nothing is carried out before Update.
	EXPECT_TRUE(Executed().empty());
	session.Update();
	ASSERT_EQ(Executed().size(), 3u);
	const int payloads[] = {10, 20, 30};
	for (size_t i = 0; i < 3; ++i)
	{
		// The transport numbers ordered commands from 1, so index 1 of the log, payload 20, has
		// identity 2. Kept and plain ordered commands share this one sequence.
		EXPECT_EQ(Executed()[i].m_Identity, static_cast<int>(i) + 1);
		EXPECT_EQ(Executed()[i].m_Payload, payloads[i]);
		EXPECT_EQ(Executed()[i].m_Issuer, CString("Local"));
	}
	EXPECT_EQ(session.GetLastIdentity(), 3);
	EXPECT_EQ(session.GetTick(), 6);
	// The kept command lives on as a clone.
	ASSERT_EQ(session.GetKeptCommands().GetSize(), 1);
	// The clone carries the tick at which the command was posted, 5, not the 6 that the session
	// shows after the update.
	EXPECT_EQ(session.GetKeptCommands().GetHeadData()->GetTickstamp(), 5);
	EXPECT_EQ(session.GetKeptCommands().GetHeadData()->GetIdentity(), 2);
}

TEST(LocalTransport, TickRisesOnEveryServiceAndStampsPostedCommands)
{
	CPrototypeScope scope;
	CSession session(LocalParameters("Ticks"));
	session.Update();
	session.Update();
	// Two updates with nothing queued still raise the tick from 0 to 2, so time goes on without
	// commands.
	EXPECT_EQ(session.GetTick(), 2);
	// The cast relies on SESSION_MODE_LOCAL giving the session a CLocalTransport; static_cast does
	// not check it.
	auto* transport = static_cast<CLocalTransport*>(session.GetTransport());
	session.PostCommand(MakeOrdered(1));
	ASSERT_EQ(transport->GetIncomingCount(), 1);
	session.Update();
	ASSERT_EQ(Executed().size(), 1u);
	// A plain ordered command leaves nothing behind in the kept list, unlike one from MakeKept.
	EXPECT_EQ(session.GetKeptCommands().GetSize(), 0);
	EXPECT_EQ(transport->GetNextIdentity(), 2);
	EXPECT_EQ(session.GetTick(), 3);
	// The local transport reports the host type as its server, although a local session gives its
	// own type as SESSION_TYPE_LOCAL.
	EXPECT_EQ(transport->GetServerType(), SESSION_TYPE_HOST);
}

TEST(LocalTransport, DeliversToEveryLocalSessionUnderItsOwnName)
{
	CPrototypeScope scope;
	CSession first(LocalParameters("First"));
	CSession second(LocalParameters("Second"));
	// Both commands are posted before either session updates, so the first update already finds
	// the two of them. With the updates mixed in between, the log order checked below would
	// differ.
	first.PostCommand(MakeOrdered(1));
	second.PostCommand(MakeAsynchronous(2));
	first.Update();
	second.Update();
	// Two commands run in two sessions make four entries in the one shared log: 0 and 1 come from
	// the update of the first session, 2 and 3 from that of the second. The issuer is therefore
	// the session that runs the command, not the one that posted it.
	ASSERT_EQ(Executed().size(), 4u);
	EXPECT_EQ(Executed()[0].m_Issuer, CString("First"));
	EXPECT_EQ(Executed()[2].m_Issuer, CString("Second"));
	EXPECT_EQ(Executed()[0].m_Payload, 1);
	EXPECT_EQ(Executed()[1].m_Payload, 2);
	// The asynchronous command keeps identity 0 and does not move the count.
	EXPECT_EQ(Executed()[1].m_Identity, 0);
	EXPECT_EQ(first.GetLastIdentity(), 1);
}

namespace
{
// Valid only once an ordered command of payload 1 has been carried out: a command that
// depends on another posted before it in the same hour.
class CAfterFirstCommand : public CTestCommand
{
public:
	// The type is a keyword made at run time and differs from KW_move_order, so a command of this
	// class can never satisfy the condition in IsValid for another one.
	explicit CAfterFirstCommand(int payload) : CTestCommand(GetOrAddKeywordId("after_first"), false, false, payload) {}
	// The answer depends on the execution log and so changes while an update runs: false on an
	// empty log, true once a KW_move_order with payload 1 is in it. Type and payload must both
	// match.
	bool IsValid() const override
	{
		for (const SExecuted& executed : Executed())
			if (executed.m_Type == KW_move_order && executed.m_Payload == 1)
				return true;
		return false;
	}
	// Copying as this class keeps the overridden IsValid in the clone. The name argument is not
	// used.
	std::unique_ptr<CCommand> Clone(const CString&) const override { return std::make_unique<CAfterFirstCommand>(*this); }
};
}  // namespace

// Validity is tested when a command runs, not when it is posted: a command that depends
// on one posted before it in the same hour runs after it; one that is still invalid then
// is skipped with the session's line, its identity used up.
TEST(LocalTransport, ValidityIsTestedWhenACommandRunsNotWhenItIsPosted)
{
	CPrototypeScope scope;
	RegisterCommandPrototype(new CAfterFirstCommand(0));
	CLogCapture capture;
	CSession session(LocalParameters("Validity"));
	auto* transport = static_cast<CLocalTransport*>(session.GetTransport());
	// Posted ahead of the command it depends on, so it is still invalid when its turn comes. The
	// same class with payload 8, posted after that command, is valid by then.
	session.PostCommand(std::make_unique<CAfterFirstCommand>(7));
	session.PostCommand(MakeOrdered(1));
	session.PostCommand(std::make_unique<CAfterFirstCommand>(8));
	session.PostCommand(MakeOrdered(-1));
	// All four are queued, the invalid ones included, which shows that posting does not turn
	// anything away.
	EXPECT_EQ(transport->GetIncomingCount(), 4);
	session.Update();
	// In order: payload 7 has identity 1 and is skipped, payload 1 has identity 2 and runs,
	// payload 8 has identity 3 and runs, payload -1 has identity 4 and is skipped. Two commands
	// ran, yet the last identity is 4.
	ASSERT_EQ(Executed().size(), 2u);
	EXPECT_EQ(Executed()[0].m_Payload, 1);
	EXPECT_EQ(Executed()[1].m_Payload, 8);
	EXPECT_EQ(Executed()[1].m_Identity, 3);
	EXPECT_EQ(session.GetLastIdentity(), 4);
	// The text has to match the logged line letter for letter, so the two can only be changed
	// together.
	EXPECT_TRUE(capture.Contains("Atempted to execute invalid order with token "));
}

// The numbers behind the names are shared with the screens (events), stored in session
// configurations (modes) and sent to other machines (session types): they never change.
TEST(Session, EventModeAndTypeNumbersStayFixed)
{
	// The numbers are written out as literals on purpose: inserting or reordering an enumerator
	// shifts its value and fails here. A new value needs a number that is not yet taken in its own
	// group.
	const std::pair<int, int> pinned[] = {
		{SESSION_EVENT_RUNNING, 0},         {SESSION_EVENT_REJOIN_REFUSED, 2},  {SESSION_EVENT_HOST_LOST, 3},
		{SESSION_EVENT_MACHINES_LEFT, 5},   {SESSION_EVENT_MACHINE_CONNECTED, 6}, {SESSION_EVENT_GAME_STATE_ARRIVED, 8},
		{SESSION_EVENT_KICKED, 9},          {SESSION_EVENT_SESSION_LOST, 11},   {SESSION_MODE_CLIENT, 0},
		{SESSION_MODE_HOST, 1},             {SESSION_MODE_LOCAL, 2},            {SESSION_MODE_LOBBY_SERVER, 3},
		{SESSION_TYPE_CLIENT, 2},           {SESSION_TYPE_HOST, 3},             {SESSION_TYPE_LOBBY_SERVER, 4},
		{SESSION_TYPE_LOCAL, 5},
	};
	for (const auto& [named, number] : pinned)
		EXPECT_EQ(named, number) << "expected " << number;
}

TEST(Session, GapIsHeldUntilFilledInsteadOfStalling)
{
	CPrototypeScope scope;
	CLogCapture capture;
	CSession session(LocalParameters("Gap"));
	// The first identity a session receives need not be 1. Here 7 runs at once and becomes the
	// point from which the count goes on.
	Deliver(session, MakeOrdered(0), 7);
	session.Update();
	EXPECT_EQ(session.GetLastIdentity(), 7);
	// Identity 8 is missing, so 9 is logged and held back rather than run or thrown away.
	Deliver(session, MakeOrdered(0), 9);
	session.Update();
	EXPECT_TRUE(capture.Contains("Out of order message with id 9 Last id processed was 7"));
	EXPECT_TRUE(capture.Contains(CString("Order token was ") + CString(static_cast<int>(KW_move_order))));
	EXPECT_EQ(session.GetHeldCommandCount(), 1);
	// The missing 8 releases the held 9 within the same update, giving 7, 8, 9 in the log and an
	// empty hold.
	Deliver(session, MakeOrdered(0), 8);
	session.Update();
	EXPECT_EQ(ExecutedIdentities(), (std::vector<int>{7, 8, 9}));
	EXPECT_EQ(session.GetLastIdentity(), 9);
	EXPECT_EQ(session.GetHeldCommandCount(), 0);
	// An identity already executed is dropped.
	Deliver(session, MakeOrdered(0), 8);
	session.Update();
	EXPECT_EQ(Executed().size(), 3u);
}

TEST(Session, InvalidOrderedCommandAdvancesCountButDoesNothing)
{
	CPrototypeScope scope;
	CLogCapture capture;
	CSession session(LocalParameters("Invalid"));
	Deliver(session, MakeOrdered(-5), 1);
	session.Update();
	EXPECT_TRUE(Executed().empty());
	// The identity of an invalid command is used up all the same. If the count stayed at 0, the
	// following command, 2, would look like one after a gap.
	EXPECT_EQ(session.GetLastIdentity(), 1);
	EXPECT_TRUE(capture.Contains(CString("Atempted to execute invalid order with token ") +
	                             CString(static_cast<int>(KW_move_order))));
}

TEST(Session, HistoryHoldsTheLastHundredIdentities)
{
	CPrototypeScope scope;
	CSession session(LocalParameters("History"));
	// Taken by reference, so the checks further down see the history as it stands after each
	// update.
	const CExecutedHistory& history = session.GetExecutedHistory();
	// Before anything has run there is no oldest entry, and asking for it throws instead of
	// returning a made-up identity.
	EXPECT_THROW(history.GetHeadData(), CIndexException);
	for (int i = 0; i < 101; ++i)
		session.PostCommand(MakeOrdered(i));
	session.Update();
	EXPECT_EQ(Executed().size(), 101u);
	EXPECT_EQ(history.GetSize(), 100);
	// The 101 commands get identities 1 to 101. The history has room for 100, so identity 1 has
	// been pushed out and 2 is now the oldest.
	EXPECT_EQ(history.GetHeadData(), 2);
	EXPECT_EQ(history.GetTailData(), 101);
	// Further round the ring: only the newest hundred are known as executed.
	for (int i = 0; i < 149; ++i)
		session.PostCommand(MakeOrdered(i));
	session.Update();
	EXPECT_EQ(history.GetSize(), 100);
	// 149 more commands bring the count to 250, and the oldest one kept is 250 - 100 + 1 = 151.
	// Identity 150 lies just outside, which is why both sides of that border are tested.
	EXPECT_EQ(history.GetHeadData(), 151);
	EXPECT_EQ(history.GetTailData(), 250);
	EXPECT_FALSE(history.Contains(150));
	EXPECT_TRUE(history.Contains(151));
	EXPECT_TRUE(history.Contains(250));
}

TEST(Session, DirectCommandsSkipDoublesButNeverIdentityZero)
{
	struct SCase
	{
		int m_Identity;
		int m_Payload;
		bool m_Executed;
		// A null pointer means that no log line is expected to be checked for this case.
		const char* m_Log;
	};
	// Identity 1 has already run when each case begins. So 1 is a double, 0 is exempt from that
	// check, 50 is new and runs in spite of the gap before it, and 51 is new but has an invalid
	// payload.
	const SCase cases[] = {
		{1, 0, false, "Command double! Skipping."},
		{0, 0, true, nullptr},
		{50, 0, true, nullptr},
		{51, -1, false, "Atempted to execute invalid order with stamp 65535"},
	};
	for (const SCase& entry : cases)
	{
		CPrototypeScope scope;
		CLogCapture capture;
		CSession session(LocalParameters("Direct"));
		session.PostCommand(MakeOrdered(0));
		session.Update();
		// Removes the entry of the ordered command that set up the history, so that the size
		// checked below counts the direct command alone.
		Executed().clear();
		std::unique_ptr<CCommand> direct = MakeAsynchronous(entry.m_Payload);
		direct->SetIdentity(entry.m_Identity);
		session.GetTransport()->GetDirectCommands().AddTail(std::move(direct));
		session.Update();
		EXPECT_EQ(Executed().size(), entry.m_Executed ? 1u : 0u) << entry.m_Identity;
		// A direct command leaves its list whether it was run, skipped as a double or refused as
		// invalid, so it is not tried again in the next update.
		EXPECT_TRUE(session.GetTransport()->GetDirectCommands().IsEmpty());
		if (entry.m_Log)
		{
			EXPECT_TRUE(capture.Contains(entry.m_Log)) << entry.m_Log;
		}
		if (entry.m_Executed)
		{
			// A direct command that ran becomes the newest entry of the history, even with
			// identity 0.
			EXPECT_EQ(session.GetExecutedHistory().GetTailData(), entry.m_Identity);
		}
		// Direct commands stand outside the ordered stream: even after 50 has run, the last
		// identity stays 1 and the stream goes on with 2.
		EXPECT_EQ(session.GetLastIdentity(), 1);
	}
}

TEST(Session, UpdateFromInsideExecuteIsSkipped)
{
	CPrototypeScope scope;
	CLogCapture capture;
	CSession session(LocalParameters("Reentrant"));
	bool posted = false;
	OnExecute() = [&]() {
		// The hook is called for each command that runs, so the flag limits posting to the first.
		// Without it command 2 would post another one when it runs.
		if (!posted)
		{
			posted = true;
			session.PostCommand(MakeOrdered(2));
			// This call comes from inside the execution of command 1. It returns without running
			// anything, and command 2 stays queued for the next update from outside.
			session.Update();
		}
	};
	session.PostCommand(MakeOrdered(1));
	session.Update();
	EXPECT_TRUE(capture.Contains("Update within execution. Skipping."));
	ASSERT_EQ(Executed().size(), 1u);
	// Removes the hook, which holds references to local variables of this test, before the second
	// update runs.
	OnExecute() = nullptr;
	session.Update();
	EXPECT_EQ(ExecutedIdentities(), (std::vector<int>{1, 2}));
	EXPECT_FALSE(session.IsExecuting());
}

TEST(Session, SetStateNotifiesAsTheStatesRequire)
{
	CSessionParameters parameters = LocalParameters("States");
	CSession session(parameters);
	CEventRecorder recorder;
	session.AddObserver(&recorder);
	// States are set in pairs to show which ones report a repeat. Setting the received or the
	// running state again gives no second event, while being kicked is reported both times.
	session.SetState(CSession::STATE_GAME_STATE_RECEIVED);
	session.SetState(CSession::STATE_GAME_STATE_RECEIVED);
	session.SetState(CSession::STATE_KICKED);
	session.SetState(CSession::STATE_KICKED);
	session.SetState(CSession::STATE_RUNNING);
	session.SetState(CSession::STATE_RUNNING);
	session.SetState(CSession::STATE_REJOIN_REFUSED);
	// Update returns false once the rejoin has been refused, and does so again after the host is
	// lost. The return value tells the caller that the session cannot go on.
	EXPECT_FALSE(session.Update());
	session.SetHostLost();
	EXPECT_FALSE(session.Update());
	EXPECT_EQ(recorder.m_Events, (std::vector<ESessionEvent>{SESSION_EVENT_GAME_STATE_ARRIVED, SESSION_EVENT_KICKED,
	                                                     SESSION_EVENT_KICKED, SESSION_EVENT_RUNNING,
	                                                     SESSION_EVENT_REJOIN_REFUSED, SESSION_EVENT_HOST_LOST,
	                                                     SESSION_EVENT_SESSION_LOST, SESSION_EVENT_REJOIN_REFUSED}));
	// The session keeps a plain pointer to the recorder. Locals are destroyed in reverse order, so
	// the recorder goes first and has to be taken off the list while it still exists.
	session.RemoveObserver(&recorder);
}

TEST(Session, SynchroniseReplaysKeptCommandsAndRuns)
{
	CPrototypeScope scope;
	CLogCapture capture;
	// The blob is handed to the session with SetGameStateData and is not deleted here.
	auto* data = new CBlob;
	{
		// Writer and file live in an inner block, so both are finished with the blob before the
		// session reads it.
		CMemoryFile file(data, true, CFile::MODE_BINARY);
		CWriter writer(&file, false);
		writer.WriteKey(KW_commandlist);
		writer.BeginBlock();
		for (int i = 1; i <= 3; ++i)
		{
			std::unique_ptr<CTestCommand> kept(MakeKept(i));
			// These commands are written directly and never posted, so no transport numbers them.
			kept->SetIdentity(i);
			writer.WriteKeyedObject(kept->GetType(), *kept);
		}
		// A fourth command with an invalid payload: it is loaded and counted with the others but
		// must not run.
		std::unique_ptr<CTestCommand> invalid(MakeKept(-1));
		writer.WriteKeyedObject(invalid->GetType(), *invalid);
		writer.EndBlock();
	}
	CSession session(LocalParameters("Joiner"));
	CEventRecorder recorder;
	session.AddObserver(&recorder);
	session.SetState(CSession::STATE_GAME_STATE_RECEIVED);
	session.SetGameStateData(data);
	session.Synchronise();
	EXPECT_EQ(session.GetState(), CSession::STATE_RUNNING);
	// All four commands stay in the kept list and the log line speaks of 4 as well, though only
	// three of them run. Validity decides about execution, not about keeping.
	EXPECT_EQ(session.GetKeptCommands().GetSize(), 4);
	EXPECT_EQ(ExecutedIdentities(), (std::vector<int>{1, 2, 3}));
	EXPECT_TRUE(capture.Contains("Executing 4 commands."));
	EXPECT_TRUE(capture.Contains("REQUESTING SYNCHED"));
	EXPECT_EQ(recorder.m_Events, (std::vector<ESessionEvent>{SESSION_EVENT_GAME_STATE_ARRIVED, SESSION_EVENT_RUNNING}));
	session.RemoveObserver(&recorder);
}

// Commands that arrive after the game state (early) and before it (pending) run after
// the state's commands, and the stream goes on after the newest of them; without a game
// state they still run.
TEST(Session, SynchroniseRunsLaterArrivalsAfterTheStateAndContinuesAfterThem)
{
	struct SCase
	{
		bool withState;
		std::vector<int> executed;
	};
	// Early arrivals run before pending ones, even where their identity is higher: 6 comes before
	// 5. With a state its commands 2 and 3 run first. Identity 4 never arrives, and nothing waits
	// for it.
	const SCase cases[] = {{true, {2, 3, 6, 5}}, {false, {6, 5}}};
	for (const SCase& testCase : cases)
	{
		CPrototypeScope scope;
		CSession session(LocalParameters("Joiner"));
		session.SetState(CSession::STATE_GAME_STATE_RECEIVED);
		if (testCase.withState)
		{
			auto* data = new CBlob;
			CMemoryFile file(data, true, CFile::MODE_BINARY);
			CWriter writer(&file, false);
			writer.WriteKey(KW_commandlist);
			writer.BeginBlock();
			for (int identity : {2, 3})
			{
				std::unique_ptr<CTestCommand> kept(MakeKept(identity));
				kept->SetIdentity(identity);
				writer.WriteKeyedObject(kept->GetType(), *kept);
			}
			writer.EndBlock();
			session.SetGameStateData(data);
		}
		std::unique_ptr<CCommand> early = MakeOrdered(6);
		early->SetIdentity(6);
		session.AddEarlyCommand(std::move(early));
		std::unique_ptr<CCommand> pending = MakeOrdered(5);
		pending->SetIdentity(5);
		session.GetTransport()->GetPendingCommands().AddTail(std::move(pending));
		session.Synchronise();
		EXPECT_EQ(session.GetState(), CSession::STATE_RUNNING);
		EXPECT_EQ(ExecutedIdentities(), testCase.executed) << testCase.withState;
		// The count takes the highest identity, 6, and not that of the command that ran last, 5.
		// Otherwise the repeated 6 delivered below would be run a second time.
		EXPECT_EQ(session.GetLastIdentity(), 6);
		// The next command in the stream is 7; an older identity is not executed again.
		Executed().clear();
		Deliver(session, MakeOrdered(1), 6);
		Deliver(session, MakeOrdered(1), 7);
		session.Update();
		EXPECT_EQ(ExecutedIdentities(), (std::vector<int>{7}));
	}
}

TEST(Session, MachinesJoinLeaveAndAreFetchedOnce)
{
	CSessionParameters parameters = LocalParameters("Members");
	CSession session(parameters);
	EXPECT_EQ(session.GetMachineId(), 1);
	// Machine 1 is the session's own number. It still appears just once in the list below, and the
	// numbers handed out next are 2, 3 and 4.
	session.AddMachine(1);
	for (int i = 0; i < 3; ++i)
		session.AddMachine(session.TakeNextMachineId());
	EXPECT_EQ(ToVector(session.GetMachines()), (std::vector<int>{1, 2, 3, 4}));
	EXPECT_EQ(session.RemoveMachine(3), 1);
	EXPECT_EQ(ToVector(session.GetMachines()), (std::vector<int>{1, 2, 4}));
	// Removing an unknown machine returns the same 1 as removing a known one, so the result does
	// not tell whether anything was removed. Machine 9 is not noted as departed either.
	EXPECT_EQ(session.RemoveMachine(9), 1);
	CList<int> departed;
	session.FetchDepartedMachines(departed);
	EXPECT_EQ(ToVector(departed), (std::vector<int>{3}));
	// Fetching empties the record of departures, so each departure is reported to one caller only
	// once.
	CList<int> again;
	session.FetchDepartedMachines(again);
	EXPECT_TRUE(again.IsEmpty());

	session.AddDepartedAddress(3, 100, 10);
	// An address can be taken out a single time. An unknown machine, or one whose address has been
	// taken already, gives the pair 0, 0.
	EXPECT_EQ(session.TakeDepartedAddress(4), std::make_pair(0, 0));
	EXPECT_EQ(session.TakeDepartedAddress(3), std::make_pair(100, 10));
	EXPECT_EQ(session.TakeDepartedAddress(3), std::make_pair(0, 0));

	// The local transport knows no addresses: a ban changes nothing.
	session.BanMachine(2);
	// -1 and 0 must not end up on the ban list, since a ban on such a value would hit machines
	// that merely have no known address.
	EXPECT_FALSE(session.IsAddressBanned(-1));
	EXPECT_FALSE(session.IsAddressBanned(0));
}

TEST(Session, RegistryFindsSessionsByNameWhileTheyLive)
{
	{
		CSession session(LocalParameters("Registered"));
		EXPECT_EQ(FindSessionByName("Registered"), &session);
		CSession unnamed(LocalParameters(""));
		EXPECT_EQ(FindSessionByName(""), nullptr);
	}
	// The session takes its name out of the registry when it is destroyed. If it stayed, the
	// lookup would return a pointer to a dead object.
	EXPECT_EQ(FindSessionByName("Registered"), nullptr);
}

TEST(Session, LobbyConfigurationIsOwned)
{
	CSession session(LocalParameters("Lobby"));
	session.SetLobbyConfiguration(new CSessionConfiguration());
	// The second configuration replaces the first. Neither is deleted here, because the session
	// owns what it is given.
	session.SetLobbyConfiguration(new CSessionConfiguration());
	ASSERT_NE(session.GetLobbyConfiguration(), nullptr);
	EXPECT_EQ(session.GetLobbyConfiguration()->GetSessionName(), CString("INVALID"));
	// The session's own configuration is a separate object from the lobby one and keeps its own
	// values.
	EXPECT_EQ(session.GetConfiguration().GetGameName(), CString("Default Game"));
	EXPECT_EQ(session.GetConfiguration().GetBasicType(), 2);
	EXPECT_EQ(session.GetSessionType(), SESSION_TYPE_LOCAL);
	EXPECT_TRUE(session.IsAuthority());
}

TEST(SessionConfiguration, DefaultRoundTripsThroughTheTokenForm)
{
	CSessionConfiguration written;
	CBlob blob;
	{
		CMemoryFile file(&blob, true, CFile::MODE_BINARY);
		CWriter writer(&file, false);
		written.WriteBlock(writer);
	}
	// Filled with other values first, such as port 5 and the nines, so that the zeros and the
	// basic type 2 expected below can only have come from the blob.
	CSessionConfiguration read("x", "y", 5, "NO_GAME", 9, 9, 9, 9, CVersion(), true);
	CMemoryFile file(&blob, false, CFile::MODE_BINARY);
	CBinaryLexer lexer(file);
	CReader reader(lexer, "cfg");
	read.ReadBlock(reader);
	EXPECT_TRUE(reader.IsOk()) << reader.GetErrorText().GetCharPtr();
	EXPECT_EQ(read.GetSessionName(), CString("INVALID"));
	EXPECT_TRUE(read.GetAddressText().IsEmpty());
	EXPECT_EQ(read.GetPort(), 0);
	EXPECT_EQ(read.GetType(), 0);
	EXPECT_EQ(read.GetStatus(), 0);
	EXPECT_EQ(read.GetAddress(), 0u);
	EXPECT_EQ(read.GetBasicType(), 2);
	EXPECT_EQ(read.GetGameName(), CString("NO_GAME"));
	EXPECT_TRUE(read.GetFlag());
}

// The session name travels under a run-time keyword. Read from another machine before
// this one has made that keyword, its key arrives as a string and is still known.
class SessionConfigurationKeywords : public RunTimeKeywordTest
{
};

TEST_F(SessionConfigurationKeywords, TheNameIsReadFromAPeerWhoseKeywordIsNewHere)
{
	const CSessionConfiguration written("Far Away", "192.0.2.9", 1638, "g", 4, 1, 1, 1, CVersion(), false);
	CBlob blob;
	{
		CMemoryFile file(&blob, true, CFile::MODE_BINARY);
		CWriter writer(&file, false);
		written.WriteBlock(writer);
	}
	// Must come after writing and before reading. It makes this process forget the keyword of the
	// session name, so that it stands in for a machine that has never met it.
	ResetRunTimeKeywords();
	const int before = GetNextFreeKeywordId();
	CSessionConfiguration read;
	CMemoryFile file(&blob, false, CFile::MODE_BINARY);
	CBinaryLexer lexer(file);
	// Marks the input as coming from another machine. The limit on new keywords below is checked
	// for this origin.
	lexer.SetOrigin(EInputOrigin::PEER);
	CReader reader(lexer, "cfg");
	read.ReadBlock(reader);
	EXPECT_TRUE(reader.IsOk()) << reader.GetErrorText().GetCharPtr();
	EXPECT_EQ(read.GetSessionName(), CString("Far Away"));
	EXPECT_EQ(read.GetPort(), 1638);
	EXPECT_LE(GetNextFreeKeywordId(), before + 1) << "only this machine's own word may be added";
	// The session name is data from the peer and must not become a keyword itself. The lookup
	// gives 0 for an unknown word, and 8 is the length of the text.
	EXPECT_EQ(LookupKeyword("Far Away", 8), 0);
}

TEST(SessionConfiguration, SameHostComparesAddressTextPortAndAddressOnly)
{
	const CSessionConfiguration base("a", "Host", 1638, "g", 5, 6, 1, 1, CVersion("v"), false);
	struct SCase
	{
		CSessionConfiguration m_Other;
		bool m_Same;
	};
	// The first case changes the session name, game name, basic type and version and is still the
	// same host. The other three each change one thing that counts: the letter case of the address
	// text, the port, and the numeric address, 4 instead of 5.
	const SCase cases[] = {
		{CSessionConfiguration("b", "Host", 1638, "h", 5, 7, 0, 0, CVersion("w"), true), true},
		{CSessionConfiguration("a", "host", 1638, "g", 5, 6, 1, 1, CVersion("v"), false), false},
		{CSessionConfiguration("a", "Host", 1639, "g", 5, 6, 1, 1, CVersion("v"), false), false},
		{CSessionConfiguration("a", "Host", 1638, "g", 4, 6, 1, 1, CVersion("v"), false), false},
	};
	for (const SCase& entry : cases)
		EXPECT_EQ(base.IsSameHost(entry.m_Other), entry.m_Same);
	const CSessionConfiguration copy(base);
	EXPECT_EQ(copy.GetVersion().GetName(), CString("v"));
	EXPECT_TRUE(CSessionConfiguration().IsSameHost(CSessionConfiguration("q", "", 0, "r", 1, 2, CVersion(), true)));
	EXPECT_FALSE(CSessionConfiguration().IsAvailable());
}

TEST(SessionConfiguration, VersionTextAndSameness)
{
	struct SCase
	{
		int m_Executable;
		int m_Data;
		const char* m_Text;
	};
	// The name is followed by four letters in brackets that change with these numbers. A data
	// number of -1 still gives letters, BBBB, and not a sign or an error.
	const SCase cases[] = {{100, 23, "X (THAA)"}, {0, -1, "X (BBBB)"}, {0, 0, "X (AAAA)"}};
	for (const SCase& entry : cases)
	{
		CVersion version("X");
		version.SetExecutable(entry.m_Executable);
		version.SetData(entry.m_Data);
		EXPECT_EQ(version.GetText(), CString(entry.m_Text));
	}
	CVersion a("X");
	CVersion b("X");
	// The minimum value plays no part in sameness, while the data number does. Names are compared
	// with regard to case, so X and x differ.
	b.SetMinValue(5);
	EXPECT_TRUE(a.IsSameVersion(b));
	b.SetData(1);
	EXPECT_FALSE(a.IsSameVersion(b));
	EXPECT_FALSE(a.IsSameVersion(CVersion("x")));
}

namespace
{
// A network channel stand-in: knows two machine addresses, reports found games and
// records kicks.
class CFakeNetworkTransport : public CSessionTransport
{
public:
	explicit CFakeNetworkTransport(CSession& session) : CSessionTransport(session, 1638)
	{
		// The list holds addresses of this object's own members. They are already constructed when
		// the body runs, but the pointers are good only as long as the transport lives.
		m_Found.AddTail(&m_Hosted);
		m_Found.AddTail(&m_Joined);
		m_Found.AddTail(&m_Other);
	}
	bool Connect(bool, int) override { return true; }
	void Disconnect(int) override {}
	void SendCommand(std::unique_ptr<CCommand>) override {}
	void Service(int) override {}
	int GetServerType() override { return SESSION_TYPE_LOBBY_SERVER; }
	void StartDiscovery() override { m_Discovering = true; }
	void StopDiscovery() override { m_Discovering = false; }
	bool IsDiscovering() const override { return m_Discovering; }
	const CList<CSessionConfiguration*>& UpdateDiscovery() override { return m_Found; }
	void KickMachine(int machineId) override { m_Kicked.push_back(machineId); }
	// Machine 2 is the only one with an address. The -1 for all others lets the host test check
	// that an unknown address is not banned.
	int32_t GetMachineAddress(int machineId) const override { return machineId == 2 ? 0x7F000002 : -1; }

	// The three found games differ in basic type, 6, 7 and 6, which gives the session something to
	// filter.
	CSessionConfiguration m_Hosted{"s", "127.0.0.2", 1638, "one", 0, 6, 0, 1, CVersion(), false};
	CSessionConfiguration m_Joined{"s", "127.0.0.3", 1638, "two", 0, 7, 0, 1, CVersion(), false};
	CSessionConfiguration m_Other{"s", "127.0.0.4", 1638, "three", 0, 6, 0, 1, CVersion(), false};
	CList<CSessionConfiguration*> m_Found;
	std::vector<int> m_Kicked;
	bool m_Discovering = false;
};

CSessionTransport* MakeFakeTransport(CSession& session, int mode)
{
	// Makes a channel for host mode only and returns null for the other modes.
	return mode == SESSION_MODE_HOST ? new CFakeNetworkTransport(session) : nullptr;
}
}

TEST(Session, HostServicesGoThroughItsTransport)
{
	// The factory has to be in place before the host session is constructed, because the session
	// has its transport right after construction.
	SetNetworkTransportFactory(&MakeFakeTransport);
	CSessionParameters parameters = LocalParameters("Host");
	parameters.m_Mode = SESSION_MODE_HOST;
	{
		CSession host(parameters);
		auto* transport = static_cast<CFakeNetworkTransport*>(host.GetTransport());
		ASSERT_NE(transport, nullptr);
		EXPECT_EQ(host.GetState(), CSession::STATE_RUNNING);
		EXPECT_EQ(host.GetSessionType(), SESSION_TYPE_HOST);
		EXPECT_EQ(ToVector(host.GetMachines()), (std::vector<int>{1}));
		// The server type is asked of the transport, while the session type follows from the mode,
		// so the two may differ.
		EXPECT_EQ(host.GetServerType(), SESSION_TYPE_LOBBY_SERVER);

		host.StartDiscovery(6);
		EXPECT_TRUE(host.IsDiscovering());
		// The transport reports all three games, and the session keeps those of the type given to
		// StartDiscovery, 6. Games one and three remain, in the order found.
		CList<CSessionConfiguration*> found = host.GetDiscoveredSessions();
		ASSERT_EQ(found.GetSize(), 2);
		EXPECT_EQ(found.GetHeadData()->GetGameName(), CString("one"));
		EXPECT_EQ(found.GetTailData()->GetGameName(), CString("three"));
		host.StopDiscovery();
		EXPECT_FALSE(host.IsDiscovering());

		EXPECT_FALSE(host.IsAddressBanned(0x7F000002));
		// Machine 3 has no address, so the transport answers -1. Storing that as banned would shut
		// out everyone whose address is unknown.
		host.BanMachine(3);
		EXPECT_FALSE(host.IsAddressBanned(-1));
		host.BanMachine(2);
		host.BanMachine(2);
		EXPECT_TRUE(host.IsAddressBanned(0x7F000002));
		host.KickMachine(2);
		// One entry from the single KickMachine call: banning machine 2 twice before did not kick
		// it.
		EXPECT_EQ(transport->m_Kicked, (std::vector<int>{2}));
	}
	// Without a factory of its own, a client session gets the ENet client channel; with
	// no host to answer it stays unconnected and Connect reports the failure.
	SetNetworkTransportFactory(nullptr);
	parameters.m_Mode = SESSION_MODE_CLIENT;
	parameters.m_AddressText = "127.0.0.1";
	parameters.m_Port = 1;
	CSession client(parameters);
	auto* channel = dynamic_cast<CClientTransport*>(client.GetTransport());
	ASSERT_NE(channel, nullptr);
	// The waiting times are set to zero before Update and Connect, so that the failing attempt
	// returns at once instead of holding up the run.
	channel->SetServiceTimeout(0);
	channel->SetConnectTimeouts(std::chrono::milliseconds(0), std::chrono::milliseconds(0));
	EXPECT_EQ(client.GetState(), CSession::STATE_NOT_CONNECTED);
	// Not being connected is no reason to stop: Update still returns true, unlike in the refused
	// state.
	EXPECT_TRUE(client.Update());
	EXPECT_FALSE(client.Connect(0));
	EXPECT_EQ(client.GetState(), CSession::STATE_NOT_CONNECTED);
}

TEST(Session, JoinerServicesTransportEveryFifthKeptCommand)
{
	CPrototypeScope scope;
	auto* data = new CBlob;
	{
		CMemoryFile file(data, true, CFile::MODE_BINARY);
		CWriter writer(&file, false);
		writer.WriteKey(KW_commandlist);
		writer.BeginBlock();
		for (int i = 1; i <= 12; ++i)
		{
			std::unique_ptr<CTestCommand> kept(MakeKept(i));
			writer.WriteKeyedObject(kept->GetType(), *kept);
		}
		writer.EndBlock();
	}
	CSession session(LocalParameters("Cadence"));
	session.SetState(CSession::STATE_GAME_STATE_RECEIVED);
	session.SetGameStateData(data);
	// Each update in state 6 services the local transport once, which raises the tick.
	std::vector<int> ticksSeen;
	// Notes the tick at the moment each command runs. As servicing the transport raises the tick,
	// a change between two entries marks a service in between.
	OnExecute() = [&]() { ticksSeen.push_back(session.GetTick()); };
	session.Synchronise();
	ASSERT_EQ(ticksSeen.size(), 12u);
	// The transport is serviced before commands 1, 6 and 11. That gives five commands at tick 1,
	// five at tick 2 and the remaining two at tick 3.
	EXPECT_EQ(ticksSeen, (std::vector<int>{1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3}));
	EXPECT_EQ(session.GetState(), CSession::STATE_RUNNING);
}
