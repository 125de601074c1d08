/*
 * Exercises the two ways a large file travels between machines: CTcpLargeFile over real loopback
 * sockets and CLargeFile as chunks posted through the session. CFakeSession takes the session's
 * place, answering questions about ids and addresses and recording what the transfers post. The
 * TCP tests set the port first, attach a file so that the shared endpoint exists, and then call
 * Update on both sides in turn from a single thread until the blob arrives or MAX_ROUNDS is used
 * up. The chunk test carries each recorded chunk from sender to receiver by hand. The endpoint is
 * static state shared by the TCP files, so its lifetime is tested as well.
 */
#include "net/filetransfer.h"

#include "core/exception.h"
#include "log/logsinks.h"
#include "net/tcp.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "../common/netpattern.h"
#include "enettesthelpers.h"

namespace
{
using NetTest::LOOPBACK;
using NetTest::MAX_ROUNDS;
using NetTest::MakePattern;

// One recorded PostChunkReceived call: who reported, the fraction received so far, and whether the
// transfer is finished.
struct SReport
{
	int32_t machine;
	float progress;
	bool done;
};

// Stands in for the session: fixed machine ids and addresses, and a record of what the
// transfer posts.
class CFakeSession : public CLargeFileSessionHook
{
public:
	bool authority = false;
	int32_t machineId = 1;
	uint32_t ownAddress = LOOPBACK;
	// Addresses by machine id, in network byte order like LOOPBACK. A machine without an entry is
	// answered with 0.
	std::map<int32_t, uint32_t> addresses;
	// The kind passed with each start: 1 from a TCP send, 0 from a send in chunks through the
	// session.
	std::vector<int32_t> startKinds;
	// Chunks are only stored here, never delivered, so a test decides when the receiver gets each
	// one.
	std::vector<CBlob> chunks;
	std::vector<SReport> reports;
	int updates = 0;

	bool IsAuthority() const override { return authority; }
	int32_t GetMachineId() const override { return machineId; }
	uint32_t GetOwnAddress() const override { return ownAddress; }
	uint32_t GetMachineAddress(int32_t machine) const override
	{
		const auto found = addresses.find(machine);
		return found != addresses.end() ? found->second : 0;
	}
	uint16_t GetMachinePort(int32_t) const override { return 1638; }
	void Update() override { ++updates; }
	void PostStartTransfer(CLargeFile&, int32_t kind) override { startKinds.push_back(kind); }
	void PostSendChunk(CLargeFile&, const CBlob& chunk) override { chunks.push_back(chunk); }
	void PostChunkReceived(int32_t machine, float progress, bool done) override
	{
		reports.push_back({machine, progress, done});
	}
};

// A hosting machine that knows machine 2 at the loopback address.
CFakeSession HostKnowingMachineTwo()
{
	CFakeSession host;
	host.authority = true;
	host.addresses[2] = LOOPBACK;
	return host;
}

// A bufferBytes of 0 leaves the socket buffers at their default size; small buffers force a blob
// through in many partial sends.
struct STransferCase
{
	size_t size;
	int bufferBytes;
};
} // namespace

class FileTransferSendTest : public ::testing::TestWithParam<STransferCase>
{
};

// The host's large file sends to a machine that connects later: the blob waits in the
// pending sends, then arrives byte-identical.
TEST_P(FileTransferSendTest, HostSendsTheBlobWhole)
{
	const STransferCase& testCase = GetParam();
	SEndpointGuard guard;
	// Port 0 lets the system choose a free port, so tests do not collide; the client later asks
	// the server for the real one. The port has to be set before Attach, which brings the endpoint
	// into being.
	CTcpLargeFile::SetTcpPort(0, LOOPBACK);
	CFakeSession host = HostKnowingMachineTwo();

	CTcpLargeFile file(CID(), 2);
	file.Attach(&host);
	ASSERT_TRUE(file.IsOk()) << file.GetErrorText();
	// Attaching on a machine with authority must yield the server side of the endpoint; without
	// authority it is a CTcpClient, as the receiving test expects.
	auto* server = dynamic_cast<CTcpServer*>(CTcpLargeFile::GetTcpEndpoint());
	ASSERT_NE(server, nullptr);
	if (testCase.bufferBytes > 0)
		server->SetBufferSizes(testCase.bufferBytes, testCase.bufferBytes);

	const CBlob original = MakePattern(testCase.size, 77);
	file.SetNameAndValue("save", 4);
	file.Send(original);
	// Over TCP the total counts bytes, whereas the chunked transfer further down counts chunks.
	EXPECT_EQ(file.GetTotal(), static_cast<int32_t>(testCase.size));
	EXPECT_EQ(file.GetPendingSendCount(), 1u);
	EXPECT_EQ(host.startKinds, std::vector<int32_t>{1});

	// The client names itself machine 2, the file's target, and connects from the address the
	// session lists for it. Both must agree before the waiting blob is handed over.
	CTcpClient client(LOOPBACK, server->GetLocalPort(), 2);
	if (testCase.bufferBytes > 0)
		client.SetBufferSizes(testCase.bufferBytes, testCase.bufferBytes);
	client.Start();
	CBlob* received = nullptr;
	// Each round advances both ends a little. The bound turns a transfer that stalls into a failed
	// assertion instead of a test that hangs.
	for (int round = 0; round < MAX_ROUNDS && received == nullptr; ++round)
	{
		file.Update();
		client.Update();
		received = client.TakeReceived();
	}
	ASSERT_NE(received, nullptr);
	EXPECT_TRUE(*received == original);
	EXPECT_EQ(file.GetPendingSendCount(), 0u);
	EXPECT_TRUE(file.IsOk()) << file.GetErrorText();
}

INSTANTIATE_TEST_SUITE_P(FileTransfer, FileTransferSendTest,
                         ::testing::Values(STransferCase{0, 0}, STransferCase{1, 0}, STransferCase{1500, 0},
                                           STransferCase{1501, 0}, STransferCase{1u << 20, 0},
                                           STransferCase{1501, 1024}, STransferCase{1u << 20, 1024}));

class FileTransferReceiveTest : public ::testing::TestWithParam<STransferCase>
{
};

// A joining machine's large file receives into its buffer and reports progress in steps
// above 1%, the last one with done.
TEST_P(FileTransferReceiveTest, ReceiverGetsTheBlobAndReportsProgress)
{
	const STransferCase& testCase = GetParam();
	SEndpointGuard guard;
	// Here the host is a bare server and the file under test is the receiver. The server starts
	// first because its port is known only then, and the file needs it before Attach.
	CTcpServer host(0, LOOPBACK);
	if (testCase.bufferBytes > 0)
		host.SetBufferSizes(testCase.bufferBytes, testCase.bufferBytes);
	host.Start();
	CTcpLargeFile::SetTcpPort(host.GetLocalPort());

	CFakeSession joiner;
	joiner.machineId = 3;
	CTcpLargeFile file(CID(), -1);
	file.Attach(&joiner);
	ASSERT_TRUE(file.IsOk()) << file.GetErrorText();
	// The client's socket is already connecting here, so only the host's buffers are
	// made small: its sends are then partial and arrive in small pieces.
	ASSERT_NE(dynamic_cast<CTcpClient*>(CTcpLargeFile::GetTcpEndpoint()), nullptr);
	// What the starttransfer command does on this machine.
	file.SetTotal(static_cast<int32_t>(testCase.size));

	const CBlob original = MakePattern(testCase.size, 99);
	bool handed = false;
	// GetData stays null until the transfer is complete, so it serves as the end condition. For
	// the empty blob it must still become non-null, with a size of 0.
	for (int round = 0; round < MAX_ROUNDS && file.GetData() == nullptr; ++round)
	{
		host.Update();
		// Slot 0 carries id 3 only after the client's id has arrived, so the blob cannot be
		// addressed earlier. Once SendTo accepts it, the flag prevents a second copy from being
		// sent.
		if (!handed && host.GetSlot(0).id == 3)
			handed = host.SendTo(new CBlob(original), 3);
		file.Update();
	}
	ASSERT_NE(file.GetData(), nullptr) << file.GetErrorText() << " " << file.GetReceived() << " sent "
	                                   << host.GetSlot(0).sent << " handed " << handed;
	EXPECT_TRUE(*file.GetData() == original);
	EXPECT_TRUE(file.IsComplete());

	ASSERT_FALSE(joiner.reports.empty());
	float previous = 0.0f;
	for (size_t i = 0; i < joiner.reports.size(); ++i)
	{
		const SReport& report = joiner.reports[i];
		const bool last = i + 1 == joiner.reports.size();
		EXPECT_EQ(report.machine, 3);
		EXPECT_EQ(report.done, last) << i;
		// The last report is exempt from the minimum step, since it marks completion however
		// little arrived since the one before. A one-byte blob has just this one report, at 1.0.
		if (!last)
		{
			EXPECT_GT(report.progress - previous, 0.01f) << i;
		}
		previous = report.progress;
	}
	// Steps above 0.01 starting from 0 leave room for about 100 reports up to 1.0, plus the final
	// one.
	EXPECT_LE(joiner.reports.size(), 101u);
	// With zero bytes the fraction received has no meaningful value, so only the done flag is
	// checked above.
	if (testCase.size > 0)
	{
		EXPECT_FLOAT_EQ(joiner.reports.back().progress, 1.0f);
	}
}

INSTANTIATE_TEST_SUITE_P(FileTransfer, FileTransferReceiveTest,
                         ::testing::Values(STransferCase{0, 0}, STransferCase{1, 0}, STransferCase{1500, 0},
                                           STransferCase{1501, 0}, STransferCase{1u << 20, 0},
                                           STransferCase{1u << 20, 1024}));

TEST(FileTransfer, ImpostorCannotClaimTheTargetMachine)
{
	SEndpointGuard guard;
	CTcpLargeFile::SetTcpPort(0, LOOPBACK);
	CFakeSession host;
	host.authority = true;
	host.addresses[2] = htonl(0x0A000002); // the session knows machine 2 elsewhere
	CLogCapture capture;

	CTcpLargeFile file(CID(), 2);
	file.Attach(&host);
	auto* server = dynamic_cast<CTcpServer*>(CTcpLargeFile::GetTcpEndpoint());
	ASSERT_NE(server, nullptr);
	file.Send(MakePattern(100, 1));

	CTcpClient impostor(LOOPBACK, server->GetLocalPort(), 2);
	impostor.Start();
	bool refused = false;
	// The refusal is observed through the log, so the wording of that message is part of what this
	// test fixes. Once the impostor has sent its id it is no longer updated; only the host side
	// keeps running.
	for (int round = 0; round < MAX_ROUNDS && !refused; ++round)
	{
		file.Update();
		if (!impostor.IsIdSent())
			impostor.Update();
		refused = capture.Contains("TCP: Refused id 2 for socket 0");
	}
	EXPECT_TRUE(refused);
	// The refused claim must not use up the blob: it still waits for the real machine 2, and the
	// impostor's connection is gone.
	EXPECT_EQ(file.GetPendingSendCount(), 1u);
	EXPECT_EQ(server->GetConnectionCount(), 0);
}

TEST(FileTransfer, EndpointIsSharedAndCountedPerFile)
{
	SEndpointGuard guard;
	CTcpLargeFile::SetTcpPort(0, LOOPBACK);
	CFakeSession host;
	host.authority = true;
	auto first = std::make_unique<CTcpLargeFile>(CID(), 2);
	auto second = std::make_unique<CTcpLargeFile>(CID(), 3);
	first->Attach(&host);
	CTcpConnection* endpoint = CTcpLargeFile::GetTcpEndpoint();
	second->Attach(&host);
	// The second Attach finds the endpoint and only raises the count; a new server would have a
	// different port from the one already in use.
	EXPECT_EQ(CTcpLargeFile::GetTcpEndpoint(), endpoint);
	EXPECT_EQ(CTcpLargeFile::GetEndpointReferenceCount(), 2);

	// Destroying one transfer leaves the endpoint to the other.
	first.reset();
	EXPECT_EQ(CTcpLargeFile::GetTcpEndpoint(), endpoint);
	second.reset();
	EXPECT_EQ(CTcpLargeFile::GetTcpEndpoint(), nullptr);

	// The keep flag holds it until it is released.
	CTcpLargeFile::KeepTcpEndpoint();
	auto third = std::make_unique<CTcpLargeFile>(CID(), 2);
	third->Attach(&host);
	third.reset();
	EXPECT_NE(CTcpLargeFile::GetTcpEndpoint(), nullptr);
	// No file uses the endpoint any more, so releasing the keep flag destroys it at once.
	CTcpLargeFile::ReleaseTcpEndpoint();
	EXPECT_EQ(CTcpLargeFile::GetTcpEndpoint(), nullptr);
}

TEST(FileTransfer, TcpErrorIsRecordedAndShownOnce)
{
	CLargeFile file(CID(), 2);
	EXPECT_TRUE(file.IsOk());
	EXPECT_EQ(file.GetErrorText(), CString("undefined error"));
	// True means there is nothing left to show, which also holds before any error has occurred.
	EXPECT_TRUE(file.TakeErrorSeen());

	CTcpException lost(1, "tcp", "TCP_SERVER_LOST");
	lost.SetCode(666);
	file.RecordError(lost);
	EXPECT_EQ(file.GetErrorText(), CString("TCP_SERVER_LOST"));
	EXPECT_EQ(file.GetErrorCode(), 666);
	// The first call after an error answers false and marks it as seen, so a caller that shows the
	// error on false shows it once.
	EXPECT_FALSE(file.TakeErrorSeen());
	EXPECT_TRUE(file.TakeErrorSeen());
	// Recording the same error again does not make it unseen, so an error repeated on every update
	// is not shown again.
	file.RecordError(lost);
	EXPECT_TRUE(file.TakeErrorSeen());
}

TEST(FileTransfer, InSessionSendCutsChunksOf1024)
{
	struct SCase
	{
		size_t size;
		std::vector<size_t> chunks;
	};
	// 2049 bytes give 1024 + 1024 + 1, while exactly 1024 give one chunk and no empty one after
	// it. An empty blob gives no chunks at all.
	for (const SCase& testCase : {SCase{0, {}}, SCase{1, {1}}, SCase{1024, {1024}}, SCase{2049, {1024, 1024, 1}}})
	{
		CFakeSession host;
		host.authority = true;
		CLogCapture capture;
		CLargeFile sender(CID(), 2);
		sender.Attach(&host);
		const CBlob original = MakePattern(testCase.size, 5);
		sender.Send(original);
		EXPECT_EQ(sender.GetTotal(), static_cast<int32_t>(testCase.chunks.size()));
		EXPECT_EQ(host.startKinds, std::vector<int32_t>{0});
		for (size_t i = 0; i < testCase.chunks.size(); ++i)
			EXPECT_TRUE(capture.Contains(CString(("Appending #" + std::to_string(i) + " size: " +
			                                      std::to_string(testCase.chunks[i])).c_str())));

		// The receiver appends each chunk and reports; the host sends the next one.
		CFakeSession joiner;
		joiner.machineId = 2;
		CLargeFile receiver(CID(), -1);
		receiver.Attach(&joiner);
		// The receiver is told the number of chunks, 3 for 2049 bytes. A total of 0 must make it
		// complete right here with an empty blob, as the loop below then never runs and GetData is
		// dereferenced after it.
		receiver.SetTotal(sender.GetTotal());
		for (size_t i = 0; i < testCase.chunks.size(); ++i)
		{
			// Each call posts exactly one chunk, which keeps a single chunk under way at a time.
			sender.SendNextChunk();
			ASSERT_EQ(host.chunks.size(), i + 1);
			EXPECT_EQ(host.chunks[i].GetSize(), testCase.chunks[i]);
			receiver.AppendChunk(host.chunks[i]);
		}
		EXPECT_TRUE(receiver.IsComplete());
		EXPECT_TRUE(*receiver.GetData() == original);
		EXPECT_EQ(joiner.reports.size(), testCase.chunks.size());
		// A chunk after completion is ignored.
		receiver.AppendChunk(MakePattern(3, 1));
		EXPECT_EQ(receiver.GetData()->GetSize(), testCase.size);
		receiver.ReportDone();
		EXPECT_TRUE(joiner.reports.back().done);
	}
}

// The server cannot be filled: 32 short connections that name a machine and close, then
// 32 that say nothing and stay, and the joining machine still receives its save.
TEST(FileTransfer, AJoiningMachineGetsItsSaveAfterShortAndBesideSilentConnections)
{
	SEndpointGuard guard;
	CTcpLargeFile::SetTcpPort(0, LOOPBACK);
	CFakeSession host = HostKnowingMachineTwo();
	CTcpLargeFile file(CID(), 2);
	file.Attach(&host);
	auto* server = dynamic_cast<CTcpServer*>(CTcpLargeFile::GetTcpEndpoint());
	ASSERT_NE(server, nullptr);
	EXPECT_EQ(server->GetIdWait(), std::chrono::seconds(CHostingSettings::DEFAULT_TRANSFER_ID_WAIT_SECONDS));
	// Runs rounds until the condition holds, testing it before each round and once more after the
	// last, so a condition met in the final round still counts. A null client means that only the
	// host side needs updating.
	const auto pump = [&](CTcpConnection* client, const std::function<bool()>& done) {
		for (int round = 0; round < MAX_ROUNDS; ++round)
		{
			if (done())
				return true;
			file.Update();
			if (client != nullptr)
				client->Update();
		}
		return done();
	};

	for (int i = 0; i < 32; ++i)
	{
		// Half of them claim the joining machine's id, the rest ids nobody has.
		CTcpClient passing(LOOPBACK, server->GetLocalPort(), i % 2 == 0 ? 2 : 100 + i);
		passing.Start();
		// The id must be out before the client goes out of scope and closes; otherwise these would
		// be silent connections too. Nothing has been sent to machine 2 yet, so those claiming its
		// id have no blob to take.
		ASSERT_TRUE(pump(&passing, [&] { return passing.IsIdSent(); }));
	}
	ASSERT_TRUE(pump(nullptr, [&] { return server->GetConnectionCount() == 0; }));

	std::vector<int> silent;
	for (int i = 0; i < 32; ++i)
	{
		// Raw sockets are used because a CTcpClient would send its id when updated, and these must
		// never say anything.
		const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
		sockaddr_in target{};
		target.sin_family = AF_INET;
		target.sin_addr.s_addr = LOOPBACK;
		target.sin_port = htons(static_cast<uint16_t>(server->GetLocalPort()));
		// The system completes the connection from the listen queue before the server accepts it.
		// That is why the count is waited for afterwards instead of being checked at once.
		ASSERT_EQ(::connect(socket, reinterpret_cast<const sockaddr*>(&target), sizeof(target)), 0);
		silent.push_back(socket);
	}
	ASSERT_TRUE(pump(nullptr, [&] { return server->GetConnectionCount() == 32; }));

	const CBlob original = MakePattern(300000, 12);
	file.Send(original);
	CTcpClient joining(LOOPBACK, server->GetLocalPort(), 2);
	joining.Start();
	CBlob* received = nullptr;
	// The condition itself takes the blob and stores it. This works because pump returns as soon
	// as the condition is true and does not call it again, which could replace the pointer.
	ASSERT_TRUE(pump(&joining, [&] {
		received = joining.TakeReceived();
		return received != nullptr;
	}));
	EXPECT_TRUE(*received == original);
	EXPECT_TRUE(file.IsOk()) << file.GetErrorText();
	// The silent sockets stay open until here, so the save has arrived while all of them were
	// still held by this side.
	for (const int socket : silent)
		::close(socket);
}
