// The lobby server's command runner: received messages become their commands in list
// order, each deleted before the next message is read; a message that names no known
// command is logged and skipped; the server's filter and a failing command stop nothing.

#include "lobby/commandrunner.h"

#include "core/exception.h"
#include "files/blob.h"
#include "log/logstream.h"

#include "../common/logcapture.h"
#include "commandtesthelpers.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using namespace CommandTest;

// A command that counts the copies alive, and throws for the payload 13.
class CCountedCommand : public CTestCommand
{
public:
	explicit CCountedCommand(int payload) : CTestCommand(KW_move_order, false, false, payload) { ++s_Live; }
	CCountedCommand(const CCountedCommand& other) : CTestCommand(other) { ++s_Live; }
	~CCountedCommand() override { --s_Live; }
	std::unique_ptr<CCommand> Clone(const CString&) const override { return std::make_unique<CCountedCommand>(*this); }
	void Execute() override
	{
		CTestCommand::Execute();
		if (GetPayload() == 13)
			throw CException(__LINE__, __FILE__, "unlucky");
	}
	static int s_Live;
};
int CCountedCommand::s_Live = 0;

CReceivedMessage* MessageOf(const CCommand& command)
{
	auto* blob = new CBlob;
	command.Serialise(*blob);
	return new CReceivedMessage(blob, "client");
}

class PeripheryCommandRunner : public ::testing::Test
{
protected:
	// The counted command in place of the scope's own prototypes (a second prototype of a
	// key is refused).
	void SetUp() override
	{
		DeleteCommandPrototypes();
		RegisterCommandPrototype(new CCountedCommand(0));
	}
	void TearDown() override
	{
		for (CReceivedMessage* message : m_Messages)
			delete message;
	}
	CList<CReceivedMessage*> List() const
	{
		CList<CReceivedMessage*> list;
		for (CReceivedMessage* message : m_Messages)
			list.AddTail(message);
		return list;
	}

	CPrototypeScope m_Scope;
	std::vector<CReceivedMessage*> m_Messages;
};
} // namespace

TEST_F(PeripheryCommandRunner, ThreeCommandsRunInOrderEachGoneBeforeTheNextAndAnUnknownOneIsSkipped)
{
	std::vector<int> liveAtExecution;
	OnExecute() = [&] { liveAtExecution.push_back(CCountedCommand::s_Live); };
	const int prototypes = CCountedCommand::s_Live;
	m_Messages.push_back(MessageOf(CCountedCommand(1)));
	m_Messages.push_back(MessageOf(CTestCommand(KW_amount, false, false, 5)));
	m_Messages.push_back(MessageOf(CCountedCommand(2)));
	m_Messages.push_back(MessageOf(CCountedCommand(3)));
	CCapturedLog log;
	const CCommandRunner runner;
	EXPECT_EQ(runner.ExecuteAll(List()), 3);
	ASSERT_EQ(Executed().size(), 3u);
	for (int i = 0; i < 3; ++i)
	{
		EXPECT_EQ(Executed()[size_t(i)].m_Payload, i + 1);
		// Only the prototype and the command being executed are alive.
		EXPECT_EQ(liveAtExecution[size_t(i)], prototypes + 1) << i;
	}
	EXPECT_EQ(CCountedCommand::s_Live, prototypes);
	EXPECT_EQ(log.Count(LOG_METASERVER, "Skipped a message from client that holds no known command"), 1);
	// The messages stay the caller's.
	EXPECT_EQ(List().GetSize(), 4);
	// An empty list runs nothing.
	EXPECT_EQ(runner.ExecuteAll(CList<CReceivedMessage*>()), 0);
}

TEST_F(PeripheryCommandRunner, RefusedAndFailingCommandsStopNothing)
{
	m_Messages.push_back(MessageOf(CCountedCommand(7)));
	m_Messages.push_back(MessageOf(CCountedCommand(13)));
	m_Messages.push_back(MessageOf(CCountedCommand(8)));
	CCapturedLog log;
	const CCommandRunner runner([](CCommand& command) { return static_cast<CTestCommand&>(command).GetPayload() != 7; });
	EXPECT_EQ(runner.ExecuteAll(List()), 1);
	ASSERT_EQ(Executed().size(), 2u);
	EXPECT_EQ(Executed()[0].m_Payload, 13);
	EXPECT_EQ(Executed()[1].m_Payload, 8);
	EXPECT_EQ(log.Count(LOG_METASERVER, "Executing exception: "), 1);
}
