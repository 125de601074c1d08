// Chat buffers and the two chat commands: lines, messages and observers on one machine,
// the commands' written form and copies, and a host and a client in two processes on
// 127.0.0.1 that show the same chat in the same order.

#include "files/blob.h"
#include "files/keywords.h"
#include "files/lexer.h"
#include "files/memoryfile.h"
#include "files/reader.h"
#include "files/writer.h"
#include "net/chatbuffer.h"
#include "net/chatmessage.h"
#include "net/enetclient.h"
#include "net/enethost.h"
#include "net/session.h"
#include "net/textbuffer.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
class CRecorder : public CChatMessageObserver
{
public:
	CRecorder(std::vector<std::pair<const CRecorder*, const CChatMessage*>>& heard) : m_Heard(heard) {}
	void OnChatMessage(const CChatMessage& message) override { m_Heard.emplace_back(this, &message); }
	std::vector<std::pair<const CRecorder*, const CChatMessage*>>& m_Heard;
};

CString NameOfMachine(int machine)
{
	return machine == 1 ? CString("host") : machine == 2 ? CString("guest") : CString();
}

// The command written in the text form and read back through the registry.
std::unique_ptr<CCommand> RoundTrip(const CCommand& command)
{
	CBlob blob;
	{
		CMemoryFile file(&blob, true, CFile::MODE_TEXT);
		CWriter writer(&file, false);
		writer.WriteKeyedObject(command.GetType(), command);
	}
	CReader reader(std::make_unique<CTextLexer>(std::make_unique<CMemoryFile>(&blob, false, CFile::MODE_TEXT)),
	               "ChatStream");
	CCommandFactory factory;
	return std::unique_ptr<CCommand>(dynamic_cast<CCommand*>(reader.ReadFactoryObject(factory)));
}

class ChatBuffer : public ::testing::Test
{
protected:
	void SetUp() override
	{
		ShutdownIdRegistry();
		InitIdRegistry(0, 1);
		RegisterCommandPrototype(new CChatMessageCommand());
		RegisterCommandPrototype(new CChatBuffer::CWriteToChatBuffer());
		SetChatSenderNameSource(&NameOfMachine);
	}
	void TearDown() override
	{
		SetChatSenderNameSource(nullptr);
		DeleteCommandPrototypes();
		ShutdownIdRegistry();
	}
};
} // namespace

TEST_F(ChatBuffer, LinesFollowEachOtherAndAFullTextDropsItsOldestLines)
{
	CChatBuffer buffer(new CTextBuffer(), CString(), GAME_CHAT_BUFFER_ID);
	EXPECT_EQ(FindObjectById(GAME_CHAT_BUFFER_ID), &buffer);
	EXPECT_EQ(buffer.GetTextBuffer()->GetMaximumLength(), 250);
	EXPECT_EQ(buffer.GetVisibleLines(), 5);
	buffer.AddLine("first");
	EXPECT_EQ(buffer.GetText(), "first");
	CChatBuffer::CWriteToChatBuffer write(&buffer, "hello there", "anna");
	ASSERT_TRUE(write.IsValid());
	write.Execute();
	EXPECT_EQ(buffer.GetText(), "first\nanna> hello there");
	// Full: the newest line always shows and the text stays within 250 characters.
	for (int i = 0; i < 40; ++i)
		buffer.AddLine(CString(("line " + std::to_string(i) + " ........").c_str()));
	const std::string text = buffer.GetText().GetStdString();
	EXPECT_LE(text.size(), 250u);
	EXPECT_EQ(text.substr(text.size() - 16), "line 39 ........");
	EXPECT_EQ(text.find("first"), std::string::npos);
	EXPECT_NE(text.front(), '\n');
	// A line longer than the whole text is cut at the maximum.
	buffer.AddLine(CString(std::string(300, 'w')));
	EXPECT_EQ(buffer.GetText(), CString(std::string(250, 'w')));
	// Without a text buffer lines go nowhere.
	CChatBuffer silent(nullptr, CString(), CID(44, 40));
	silent.AddLine("nothing");
	EXPECT_EQ(silent.GetText(), "");
}

TEST_F(ChatBuffer, MessagesAreKeptAndToldToEveryObserverInOrder)
{
	CChatBuffer buffer(new CTextBuffer(), CString(), GAME_CHAT_BUFFER_ID);
	std::vector<std::pair<const CRecorder*, const CChatMessage*>> heard;
	CRecorder first(heard);
	CRecorder second(heard);
	buffer.Attach(&first);
	buffer.Attach(&second);
	CStandardChatMessage message("hi", "anna");
	buffer.AddMessage(message);
	ASSERT_EQ(buffer.GetMessages().size(), 1u);
	const CChatMessage* stored = buffer.GetMessages()[0].get();
	EXPECT_NE(stored, &message);
	ASSERT_EQ(heard.size(), 2u);
	EXPECT_EQ(heard[0], std::make_pair(static_cast<const CRecorder*>(&first), stored));
	EXPECT_EQ(heard[1], std::make_pair(static_cast<const CRecorder*>(&second), stored));
	buffer.Detach(&first);
	buffer.Detach(&second);
}

TEST_F(ChatBuffer, ChatMessageCommandsRoundTripCopyAndNeedTheirBuffer)
{
	CChatBuffer buffer(new CTextBuffer(), CString(), GAME_CHAT_BUFFER_ID);
	CChatMessageCommand command(new CStandardChatMessage("hello", "anna"), &buffer, "default");
	EXPECT_FALSE(command.IsTargetAsynchronous());
	EXPECT_TRUE(CChatMessageCommand().IsTargetAsynchronous());
	// Written and read back: the same buffer and a message of the same kind.
	std::unique_ptr<CCommand> read = RoundTrip(command);
	auto* back = dynamic_cast<CChatMessageCommand*>(read.get());
	ASSERT_NE(back, nullptr);
	EXPECT_EQ(back->GetBufferId(), GAME_CHAT_BUFFER_ID);
	EXPECT_EQ(back->GetBufferName(), "ChatStream");
	ASSERT_NE(back->GetMessage(), nullptr);
	EXPECT_EQ(back->GetMessage()->GetTypeId(), GetOrAddKeywordId("standardchatmessage"));
	EXPECT_EQ(back->GetMessage()->GetMessageText(), "hello");
	// A copy owns a message of its own, which outlives the original.
	std::unique_ptr<CCommand> copy(back->Clone(CString()));
	const CChatMessage* copied = static_cast<CChatMessageCommand*>(copy.get())->GetMessage();
	ASSERT_NE(copied, nullptr);
	EXPECT_NE(copied, back->GetMessage());
	read.reset();
	EXPECT_EQ(copied->GetMessageText(), "hello");
	ASSERT_TRUE(copy->IsValid());
	copy->Execute();
	ASSERT_EQ(buffer.GetMessages().size(), 1u);
	// Unstamped, the message keeps its sender; stamped by the host, the sender is the
	// player of the sending machine whatever the message says.
	EXPECT_EQ(static_cast<const CStandardChatMessage&>(*buffer.GetMessages()[0]).GetUser(), "anna");
	copy->SetSenderMachine(2);
	copy->Execute();
	EXPECT_EQ(static_cast<const CStandardChatMessage&>(*buffer.GetMessages()[1]).GetUser(), "guest");
	copy->SetSenderMachine(7);
	EXPECT_FALSE(copy->IsValid());
	// A command whose id names no buffer is not valid, and executing it changes nothing.
	CChatMessageCommand lost(new CSystemChatMessage("lost"), nullptr, "default");
	EXPECT_FALSE(lost.IsValid());
	lost.Execute();
	EXPECT_EQ(buffer.GetMessages().size(), 2u);
	// The line command round-trips too, and names no buffer without one.
	CChatBuffer::CWriteToChatBuffer write(&buffer, "text", "anna");
	std::unique_ptr<CCommand> line = RoundTrip(write);
	ASSERT_NE(line, nullptr);
	ASSERT_TRUE(line->IsValid());
	line->Execute();
	EXPECT_EQ(buffer.GetText(), "anna> text");
}

// The host and a client each hold the game's chat buffer under its fixed id, each in a
// process of its own: the registry is per process.
TEST_F(ChatBuffer, HostAndClientInTwoProcessesShowTheSameChatInTheSameOrder)
{
	CSessionParameters parameters;
	parameters.m_SessionName = "ChatHost";
	parameters.m_AddressText = "127.0.0.1";
	parameters.m_Mode = SESSION_MODE_HOST;
	parameters.m_Port = 0;
	parameters.m_Version = CVersion("chat");
	CSession host(parameters);
	static_cast<CHostTransport*>(host.GetTransport())->SetServiceTimeout(0);
	ASSERT_TRUE(host.Connect(0));
	const int port = host.GetPort();
	CChatBuffer buffer(new CTextBuffer(), CString(), GAME_CHAT_BUFFER_ID);

	int toParent[2];
	ASSERT_EQ(pipe(toParent), 0);
	const pid_t child = fork();
	ASSERT_GE(child, 0);
	if (child == 0)
	{
		// The client: join, say one thing, and report what it shows once four messages
		// arrived. Nothing of the parent's is touched or destroyed here.
		close(toParent[0]);
		CSessionParameters clientParameters;
		clientParameters.m_SessionName = "ChatClient";
		clientParameters.m_AddressText = "127.0.0.1";
		clientParameters.m_Mode = SESSION_MODE_CLIENT;
		clientParameters.m_Port = port;
		clientParameters.m_Version = CVersion("chat");
		auto* client = new CSession(clientParameters);
		auto* channel = static_cast<CClientTransport*>(client->GetTransport());
		channel->SetServiceTimeout(0);
		channel->BeginConnect();
		auto* own = new CChatBuffer(new CTextBuffer(), CString(), GAME_CHAT_BUFFER_ID);
		std::string report = "timeout";
		for (int round = 0; round < 400000 && client->GetState() != CSession::STATE_GAME_STATE_RECEIVED; ++round)
		{
			client->Update();
			usleep(50);
		}
		if (client->GetState() == CSession::STATE_GAME_STATE_RECEIVED)
		{
			client->Synchronise();
			if (write(toParent[1], "R", 1) != 1)
				_exit(3);
			client->PostCommand(std::make_unique<CChatMessageCommand>(
			    new CStandardChatMessage("from the client", "mallory"), own, "ChatClient"));
			for (int round = 0; round < 400000 && own->GetMessages().size() < 4; ++round)
			{
				client->Update();
				usleep(50);
			}
			report.clear();
			for (const auto& message : own->GetMessages())
				report += message->GetText().GetStdString() + "|";
			report += own->GetText().GetStdString();
		}
		const ssize_t written = write(toParent[1], report.c_str(), report.size());
		close(toParent[1]);
		_exit(written == static_cast<ssize_t>(report.size()) ? 0 : 2);
	}
	close(toParent[1]);
	fcntl(toParent[0], F_SETFL, O_NONBLOCK);
	std::string received;
	const auto pumpUntil = [&](auto done) {
		for (int round = 0; round < 400000 && !done(); ++round)
		{
			host.Update();
			char chunk[512];
			const ssize_t count = read(toParent[0], chunk, sizeof chunk);
			if (count > 0)
				received.append(chunk, static_cast<size_t>(count));
			usleep(50);
		}
		return done();
	};
	const bool ready = pumpUntil([&] { return !received.empty(); });
	EXPECT_TRUE(ready);
	if (ready && received == "R")
	{
		received.clear();
		host.PostCommand(
		    std::make_unique<CChatMessageCommand>(new CStandardChatMessage("first", "host"), &buffer, "ChatHost"));
		host.PostCommand(std::make_unique<CChatBuffer::CWriteToChatBuffer>(&buffer, "a line", "someone"));
		host.PostCommand(
		    std::make_unique<CChatMessageCommand>(new CSystemChatMessage("a notice"), &buffer, "ChatHost"));
		EXPECT_TRUE(pumpUntil([&] { return buffer.GetMessages().size() >= 3; }));
		host.PostCommand(
		    std::make_unique<CChatMessageCommand>(new CStandardChatMessage("last", "host"), &buffer, "ChatHost"));
		EXPECT_TRUE(pumpUntil([&] { return buffer.GetMessages().size() >= 4 && !received.empty(); }));
		// Let the child finish writing.
		pumpUntil([&] {
			int status = 0;
			return waitpid(child, &status, WNOHANG) == child;
		});
	}
	int status = 0;
	waitpid(child, &status, 0);
	char chunk[512];
	for (ssize_t count; (count = read(toParent[0], chunk, sizeof chunk)) > 0;)
		received.append(chunk, static_cast<size_t>(count));
	close(toParent[0]);
	EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

	std::string shown;
	for (const auto& message : buffer.GetMessages())
		shown += message->GetText().GetStdString() + "|";
	shown += buffer.GetText().GetStdString();
	EXPECT_EQ(received, shown);
	// Every message arrived once, the client's under the name the host knows for it.
	ASSERT_EQ(buffer.GetMessages().size(), 4u);
	EXPECT_NE(shown.find("guest"), std::string::npos);
	EXPECT_EQ(shown.find("mallory"), std::string::npos);
	EXPECT_EQ(buffer.GetText(), "host> a line");
}
