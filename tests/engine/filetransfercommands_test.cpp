// The transfer commands: their written form, their execution through the transfer
// handler (and without one), and an in-session transfer that runs every chunk through
// a real session and the commands' wire form.

#include "lobbytesthelpers.h"

#include "files/keywords.h"
#include "log/logsinks.h"
#include "net/session.h"
#include "net/tcp.h"

#include "../common/netpattern.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <tuple>

using namespace LobbyTest;
using NetTest::LOOPBACK;
using NetTest::MakePattern;

namespace
{
struct SProgress
{
	int32_t m_Machine;
	float m_Progress;
	bool m_Done;
};

// Stands in for the game setup screen: it follows the transfers, owns the large files
// that the commands create, and answers progress as the hosting machine does.
class CRecordingTransferHandler : public CLargefileHandlerInterface
{
public:
	explicit CRecordingTransferHandler(CLargeFileSessionHook* session) : m_pSession(session) {}

	void OnProgress(int32_t machine, float progress, bool done) override
	{
		m_Progress.push_back({machine, progress, done});
		if (m_pSending != nullptr)
		{
			if (done)
				m_pSending->MarkComplete();
			m_pSending->SendNextChunk();
		}
	}
	void OnTransferStarted(CLargeFile* file) override
	{
		m_Started.push_back(file);
		if (file != m_pSending && std::none_of(m_Owned.begin(), m_Owned.end(),
		                                       [file](const std::unique_ptr<CLargeFile>& owned) { return owned.get() == file; }))
			m_Owned.emplace_back(file);
	}
	CLargeFileSessionHook* GetSession() override { return m_pSession; }

	CLargeFileSessionHook* m_pSession;
	// The host's own large file, driven on by the progress reports.
	CLargeFile* m_pSending = nullptr;
	std::vector<CLargeFile*> m_Started;
	std::vector<std::unique_ptr<CLargeFile>> m_Owned;
	std::vector<SProgress> m_Progress;
};

// Answers the machine questions without a network.
class CQuietHook : public CLargeFileSessionHook
{
public:
	bool IsAuthority() const override { return m_Authority; }
	int32_t GetMachineId() const override { return 2; }
	uint32_t GetOwnAddress() const override { return LOOPBACK; }
	uint32_t GetMachineAddress(int32_t) const override { return LOOPBACK; }
	uint16_t GetMachinePort(int32_t) const override { return 1638; }
	void Update() override {}
	void PostStartTransfer(CLargeFile&, int32_t) override {}
	void PostSendChunk(CLargeFile&, const CBlob&) override {}
	void PostChunkReceived(int32_t, float, bool) override { ++m_Reports; }

	bool m_Authority = true;
	int m_Reports = 0;
};

class FileTransferCommands : public LobbyFixture
{
protected:
	void TearDown() override
	{
		CTcpLargeFile::ReleaseTcpEndpoint();
		CTcpLargeFile::SetTcpPort(LARGE_FILE_TCP_PORT);
		LobbyFixture::TearDown();
	}
};

// The announcement as the receiving machine reads it off the wire; a sender of 0 or more
// is the hosting machine's stamp.
std::unique_ptr<CCommand> MakeStart(const CID& id, int32_t size, int32_t kind, const char* name, int32_t value,
                                    int sender = -1)
{
	const std::string text = "starttransfer = { tickstamp = 3 istargetasynchronous = yes identity = 0 size = " +
	                         std::to_string(size) + " handler = { id = " + std::to_string(id.id) + " type = " +
	                         std::to_string(id.type) + " } data = " + std::to_string(value) + " name = \"" + name +
	                         "\" type = " + std::to_string(kind) +
	                         (sender >= 0 ? " sender = " + std::to_string(sender) : std::string()) + " }";
	std::unique_ptr<CCommand> command = ReadCommandText(text, "GAMESESSION");
	EXPECT_NE(command, nullptr);
	return command;
}
} // namespace

TEST_F(FileTransferCommands, CommandsHaveTheirIdsAndSurviveTheWire)
{
	const CID id(4713, 77);
	CLargeFile file(id, 3);
	file.SetTotal(2049);
	file.SetNameAndValue("autosave \"7\"", 42);
	struct SCase
	{
		int m_TypeId;
		std::function<CCommand*()> m_Make;
		std::vector<std::string> m_Fragments;
		bool m_Asynchronous;
	};
	const std::vector<SCase> cases = {
		{344, [&] { return new CStartFileTransferCommand(file, 1, 0x0200007F, 4100); },
		 {"size=2049", "handler=", "id=77", "type=4713", "data=42", "name=\"autosave \"\"7\"\"\"", "type=1"}, true},
		{345, [&] { return new CSendChunkCommand(file, MakePattern(700, 3), 0x0200007F, 4100); },
		 {"data=", "handler=", "id=77"}, true},
		{346, [] { return new CChunkReceivedCommand(2, 0.25f, true); }, {"user=2", "up=0.250", "announcedone=yes"},
		 false},
	};
	for (const SCase& testCase : cases)
	{
		std::unique_ptr<CCommand> original(testCase.m_Make());
		const std::string text = CommandText(*original);
		SCOPED_TRACE(text);
		EXPECT_EQ(original->GetType(), testCase.m_TypeId);
		EXPECT_EQ(original->IsTargetAsynchronous(), testCase.m_Asynchronous);
		EXPECT_TRUE(original->IsValid());
		size_t position = 0;
		for (const std::string& fragment : testCase.m_Fragments)
		{
			const size_t found = text.find(fragment, position);
			EXPECT_NE(found, std::string::npos) << fragment;
			if (found != std::string::npos)
				position = found + fragment.size();
		}
		const std::vector<uint8_t> bytes = WireBytes(*original);
		std::unique_ptr<CCommand> read = ReadCommandBytes(bytes, "GAMESESSION");
		ASSERT_NE(read, nullptr);
		EXPECT_EQ(WireBytes(*read), bytes);
		std::unique_ptr<CCommand> fromText = ReadCommandText(text);
		ASSERT_NE(fromText, nullptr);
		EXPECT_EQ(WireBytes(*fromText), bytes);
	}

	// The targeted commands go to the target machine's address and port.
	CSendChunkCommand chunk(file, MakePattern(10, 1), 0x0200007F, 4100);
	EXPECT_EQ(chunk.GetTargetAddress(), 0x0200007F);
	EXPECT_EQ(chunk.GetTargetPort(), 4100);
	// The chunk and the reference come back whole; the name is the reader's source.
	auto read = ReadCommandBytes(WireBytes(chunk), "GAMESESSION");
	auto& readChunk = static_cast<CSendChunkCommand&>(*read);
	EXPECT_TRUE(readChunk.GetChunk() == MakePattern(10, 1));
	EXPECT_EQ(readChunk.GetHandler().GetId(), id);
	EXPECT_EQ(readChunk.GetHandler().GetName(), CString("GAMESESSION"));

	// The registry's empty prototypes are not valid commands.
	EXPECT_FALSE(CStartFileTransferCommand().IsValid());
	EXPECT_FALSE(CSendChunkCommand().IsValid());
	EXPECT_FALSE(CChunkReceivedCommand().IsValid());
}

TEST_F(FileTransferCommands, ProgressTravelsInThousandths)
{
	struct SCase
	{
		float m_Progress;
		int32_t m_Raw;
	};
	for (const SCase& testCase : {SCase{0.0f, 0}, SCase{0.25f, 250}, SCase{0.1234f, 123}, SCase{0.1236f, 124},
	                              SCase{0.9996f, 1000}, SCase{1.0f, 1000}})
	{
		CChunkReceivedCommand command(4, testCase.m_Progress, false);
		auto read = ReadCommandBytes(WireBytes(command));
		EXPECT_EQ(static_cast<CChunkReceivedCommand&>(*read).GetProgress().GetRaw(), testCase.m_Raw)
			<< testCase.m_Progress;
	}
}

TEST_F(FileTransferCommands, StartCreatesOrReusesTheReceiversFile)
{
	CQuietHook hook;
	CRecordingTransferHandler handler(&hook);
	CLogCapture capture;
	const CID id(4712 + 1, 5);

	// Kind 0: a new in-session large file under the sender's id, attached to the
	// handler's session.
	MakeStart(id, 3, 0, "save1", 9)->Execute();
	EXPECT_TRUE(capture.Contains("CStartFileTransfer Name: save1 size: 3"));
	ASSERT_EQ(handler.m_Started.size(), 1u);
	CLargeFile* file = handler.m_Started[0];
	EXPECT_EQ(FindObjectById(id), file);
	EXPECT_EQ(dynamic_cast<CTcpLargeFile*>(file), nullptr);
	EXPECT_EQ(file->GetTotal(), 3);
	EXPECT_EQ(file->GetName(), CString("save1"));
	EXPECT_EQ(file->GetUserValue(), 9);

	// The same id again: the file is reused, its name, value and total replaced.
	MakeStart(id, 7, 0, "save2", 11)->Execute();
	ASSERT_EQ(handler.m_Started.size(), 2u);
	EXPECT_EQ(handler.m_Started[1], file);
	EXPECT_EQ(file->GetTotal(), 7);
	EXPECT_EQ(file->GetName(), CString("save2"));
	EXPECT_EQ(file->GetUserValue(), 11);
	EXPECT_EQ(handler.m_Owned.size(), 1u);

	// Chunks reach it by id; progress goes to the handler in thousandths.
	CSendChunkCommand(*file, MakePattern(4, 2), 0, 0).Execute();
	EXPECT_EQ(file->GetReceived(), 1);
	EXPECT_EQ(hook.m_Reports, 1);
	CChunkReceivedCommand(2, 0.5f, false).Execute();
	ASSERT_EQ(handler.m_Progress.size(), 1u);
	EXPECT_EQ(handler.m_Progress[0].m_Machine, 2);
	EXPECT_FLOAT_EQ(handler.m_Progress[0].m_Progress, 0.5f);
	EXPECT_FALSE(handler.m_Progress[0].m_Done);

	// Kind 1 makes a TCP large file (here on a hosting machine: it listens on an
	// ephemeral loopback port).
	CTcpLargeFile::SetTcpPort(0, LOOPBACK);
	const CID tcpId(4712 + 1, 6);
	MakeStart(tcpId, 100, 1, "save3", 1)->Execute();
	ASSERT_EQ(handler.m_Started.size(), 3u);
	EXPECT_NE(dynamic_cast<CTcpLargeFile*>(handler.m_Started[2]), nullptr);
	EXPECT_EQ(handler.m_Started[2]->GetTotal(), 100);
	handler.m_Owned.clear();
}

TEST_F(FileTransferCommands, WithoutHandlerOrWithAForeignIdNothingHappens)
{
	CLogCapture capture;
	const CID id(4712 + 1, 8);
	// No handler: the announcement creates nothing, the progress report goes nowhere.
	MakeStart(id, 3, 0, "lost", 1)->Execute();
	EXPECT_TRUE(capture.Contains("CStartFileTransfer Name: lost size: 3"));
	EXPECT_EQ(FindObjectById(id), nullptr);
	CChunkReceivedCommand(2, 1.0f, true).Execute();
	CSendChunkCommand().Execute();

	// With a handler: a chunk for an unknown id does nothing, and neither does a command
	// naming an id that belongs to an object of another kind (the handler itself).
	CQuietHook hook;
	CRecordingTransferHandler handler(&hook);
	CLargeFile sender(CID(4712 + 1, 9), 2);
	CSendChunkCommand chunk(sender, MakePattern(8, 1), 0, 0);
	sender.Unregister();
	ReadCommandBytes(WireBytes(chunk))->Execute();
	EXPECT_EQ(sender.GetReceived(), 0);

	CLargeFile pretender(LARGE_FILE_HANDLER_ID, 2);
	pretender.Unregister();
	handler.Register();
	CSendChunkCommand foreignChunk(pretender, MakePattern(8, 1), 0, 0);
	ReadCommandBytes(WireBytes(foreignChunk))->Execute();
	MakeStart(LARGE_FILE_HANDLER_ID, 3, 0, "foreign", 1)->Execute();
	EXPECT_TRUE(handler.m_Started.empty());
	EXPECT_EQ(FindObjectById(LARGE_FILE_HANDLER_ID), &handler);

	// A negative size is refused before anything is created.
	MakeStart(CID(4712 + 1, 10), -5, 0, "negative", 1)->Execute();
	EXPECT_TRUE(handler.m_Started.empty());
}

TEST_F(FileTransferCommands, InSessionTransferRunsThroughTheSession)
{
	for (size_t size : {size_t{0}, size_t{1}, size_t{1024}, size_t{2049}, size_t{5000}})
	{
		SCOPED_TRACE(size);
		CSessionParameters parameters;
		parameters.m_Mode = 2;
		CSession session(parameters);
		CTransferCommandHook hook(session);
		CRecordingTransferHandler handler(&hook);

		// One process holds one id registry, so the announcement finds the sender's own
		// file: each chunk travels out as a command and is appended back to it, which
		// runs the whole exchange through the commands' wire form.
		CLargeFile file(CID(), 2);
		handler.m_pSending = &file;
		file.Attach(&hook);
		file.SetNameAndValue("campaign", 3);
		const CBlob original = MakePattern(size, 11);
		file.Send(original);
		file.SendNextChunk();
		for (int round = 0; round < 100 && !file.IsComplete(); ++round)
			session.Update();
		session.Update();

		const int32_t chunks = static_cast<int32_t>((size + 1023) / 1024);
		EXPECT_EQ(file.GetTotal(), chunks);
		EXPECT_TRUE(file.IsComplete());
		EXPECT_TRUE(*file.GetData() == original);
		ASSERT_FALSE(handler.m_Started.empty());
		EXPECT_EQ(handler.m_Started[0], &file);
		// One report per chunk, from this machine, rising to 1.
		ASSERT_EQ(handler.m_Progress.size(), static_cast<size_t>(chunks));
		for (size_t i = 0; i < handler.m_Progress.size(); ++i)
		{
			EXPECT_EQ(handler.m_Progress[i].m_Machine, session.GetMachineId());
			EXPECT_NEAR(handler.m_Progress[i].m_Progress, static_cast<float>(i + 1) / static_cast<float>(chunks),
			            0.001f);
		}
		// The final report of the receiver's owner carries done.
		file.ReportDone();
		session.Update();
		ASSERT_FALSE(handler.m_Progress.empty());
		EXPECT_TRUE(handler.m_Progress.back().m_Done);
	}
}

// Who may send what: the host alone announces a transfer over TCP; a file announced by
// one machine is neither announced again nor fed by another, nor is a file made here; and
// a machine reports only its own progress. The checks answer alike on every machine.
TEST_F(FileTransferCommands, EveryTransferCommandChecksItsSender)
{
	CQuietHook hook;
	hook.m_Authority = false;
	CRecordingTransferHandler handler(&hook);
	CLogCapture capture;
	CTcpLargeFile::SetTcpPort(0, LOOPBACK);
	const CID fromHost(4712 + 1, 20);
	const CID fromGuest(4712 + 1, 21);

	struct SStartCase
	{
		CID id;
		int32_t kind;
		int sender;
		bool valid;
	};
	for (const SStartCase& start : {SStartCase{CID(4712 + 1, 22), 1, 3, false}, SStartCase{fromHost, 1, 1, true},
	                                SStartCase{fromGuest, 0, 3, true}, SStartCase{CID(4712 + 1, 23), 1, -1, true},
	                                SStartCase{fromHost, 1, 3, false}, SStartCase{fromGuest, 0, 4, false},
	                                SStartCase{fromGuest, 0, 3, true}})
	{
		SCOPED_TRACE(testing::Message() << start.id.type << " kind " << start.kind << " from " << start.sender);
		std::unique_ptr<CCommand> command = MakeStart(start.id, 10, start.kind, "save", 1, start.sender);
		EXPECT_EQ(command->IsValid(), start.valid);
		if (command->IsValid())
			command->Execute();
	}
	EXPECT_TRUE(capture.Contains("Command starttransfer refused: machine 3 is not the host and cannot send a file over TCP"));
	EXPECT_TRUE(capture.Contains("Command starttransfer refused: machine 4 did not announce this file"));
	ASSERT_NE(dynamic_cast<CLargeFile*>(FindObjectById(fromGuest)), nullptr);
	CLargeFile& guestFile = *dynamic_cast<CLargeFile*>(FindObjectById(fromGuest));
	EXPECT_EQ(guestFile.GetSourceMachine(), 3);
	EXPECT_EQ(FindObjectById(CID(4712 + 1, 22)), nullptr);

	// Chunks: only from the machine that announced the file (a command made here passes);
	// never into a file made here.
	CLargeFile ownFile(CID(4712 + 1, 24), 2);
	struct SChunkCase
	{
		CLargeFile* file;
		int sender;
		bool valid;
	};
	for (const SChunkCase& chunk :
	     {SChunkCase{&guestFile, 3, true}, SChunkCase{&guestFile, 1, false}, SChunkCase{&guestFile, -1, true},
	      SChunkCase{&ownFile, 1, false}, SChunkCase{&ownFile, -1, true}})
	{
		SCOPED_TRACE(testing::Message() << chunk.file->GetId().type << " from " << chunk.sender);
		CSendChunkCommand command(*chunk.file, MakePattern(4, 2), 0, 0);
		command.SetSenderMachine(chunk.sender);
		EXPECT_EQ(ReadCommandBytes(WireBytes(command))->IsValid(), chunk.valid);
	}
	EXPECT_TRUE(capture.Contains("Command sendchunk refused: machine 1 did not announce the file of this chunk"));

	// Progress: a machine's own only.
	for (const auto& [machine, sender, valid] :
	     {std::tuple{2, 2, true}, std::tuple{2, 3, false}, std::tuple{2, -1, true}, std::tuple{-1, -1, false}})
	{
		CChunkReceivedCommand command(machine, 0.5f, false);
		command.SetSenderMachine(sender);
		EXPECT_EQ(ReadCommandBytes(WireBytes(command))->IsValid(), valid) << machine << " from " << sender;
	}
	EXPECT_TRUE(capture.Contains("Command chunkreceived refused: machine 3 reports the progress of another machine"));
	handler.m_Owned.clear();
}
