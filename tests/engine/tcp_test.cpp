/*
 * Drives a TCP server and client over loopback in one thread and checks how messages are framed,
 * how slots are taken and freed, and how failures are reported. Data moves when Pump calls Update,
 * so a test controls timing by choosing which side it pumps and which it leaves silent. A client
 * first sends an eight-byte id message, and the server files the connection in a slot under that
 * id. A blob given to SendTo then travels as a four-byte little-endian size followed by its bytes.
 * Connect builds a cooperating pair, while SRawServer stands in for the server where the test must
 * write the stream by hand. A server must be started before its port is read, and the id must have
 * arrived before SendTo can find the slot.
 */
#include "net/tcp.h"

#include "core/exception.h"
#include "log/logsinks.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <chrono>
#include <functional>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "../common/netpattern.h"

namespace
{
using NetTest::LOOPBACK;
using NetTest::MAX_ROUNDS;
using NetTest::MakePattern;

// Polls both sides until done() holds; false when the bounded loop ran out.
bool Pump(CTcpConnection* server, CTcpConnection* client, const std::function<bool()>& done,
          int rounds = MAX_ROUNDS)
{
	for (int round = 0; round < rounds; ++round)
	{
		// The condition is tested before any Update, so a state that already holds costs no round.
		// Conditions may have side effects, such as TakeReceived: once one returns true it is not
		// called again.
		if (done())
			return true;
		// A null side is skipped. Its socket stays open but it neither reads nor writes, which is
		// how tests hold a blob half sent.
		if (server != nullptr)
			server->Update();
		if (client != nullptr)
			client->Update();
	}
	// The last round's Updates may have met the condition, so it is tested once more.
	return done();
}

struct SPair
{
	std::unique_ptr<CTcpServer> server;
	std::unique_ptr<CTcpClient> client;
};

// A server on an ephemeral loopback port and one client that has announced its id.
SPair Connect(int32_t id, int bufferBytes = 0)
{
	SPair pair;
	// Port 0 lets the kernel choose a free port, so GetLocalPort is read after Start.
	pair.server = std::make_unique<CTcpServer>(0, LOOPBACK);
	if (bufferBytes > 0)
		pair.server->SetBufferSizes(bufferBytes, bufferBytes);
	// EXPECT is used because the ASSERT macros return without a value and do not compile in a
	// function that returns one.
	EXPECT_TRUE(pair.server->Start());
	pair.client = std::make_unique<CTcpClient>(LOOPBACK, pair.server->GetLocalPort(), id);
	if (bufferBytes > 0)
		pair.client->SetBufferSizes(bufferBytes, bufferBytes);
	EXPECT_TRUE(pair.client->Start());
	// SendTo looks a connection up by id, so the pair is handed out once slot 0 shows the id and
	// not merely a connection.
	EXPECT_TRUE(Pump(pair.server.get(), pair.client.get(), [&] { return pair.server->GetSlot(0).id == id; }));
	return pair;
}

CBlob ReceiveOne(SPair& pair)
{
	CBlob* received = nullptr;
	EXPECT_TRUE(Pump(pair.server.get(), pair.client.get(), [&] {
		received = pair.client->TakeReceived();
		return received != nullptr;
	}));
	// The blob is copied out, so callers need not care about the pointer. A timeout gives an empty
	// blob, which equals a legitimate empty message; the EXPECT above is what tells the two apart.
	return received != nullptr ? *received : CBlob();
}

// A bare listening socket on an ephemeral loopback port, for peers that do not follow
// the protocol.
struct SRawServer
{
	int listener = -1;
	int peer = -1;
	int32_t port = 0;

	SRawServer()
	{
		listener = ::socket(AF_INET, SOCK_STREAM, 0);
		sockaddr_in local{};
		local.sin_family = AF_INET;
		// LOOPBACK goes in without htonl, so it is already in network byte order. The port stays
		// zero from the initialiser and the kernel picks one at bind.
		local.sin_addr.s_addr = LOOPBACK;
		::bind(listener, reinterpret_cast<sockaddr*>(&local), sizeof(local));
		::listen(listener, 5);
		::fcntl(listener, F_SETFL, O_NONBLOCK);
		// The length is both input and output: it must hold the buffer size before getsockname
		// fills in the port that bind chose.
		socklen_t length = sizeof(local);
		::getsockname(listener, reinterpret_cast<sockaddr*>(&local), &length);
		port = ntohs(local.sin_port);
	}
	~SRawServer()
	{
		if (peer >= 0)
			::close(peer);
		::close(listener);
	}
	bool TryAccept()
	{
		// The listener is non-blocking, so with no connection waiting accept returns -1 and the
		// next pump round tries again. A peer already accepted is kept.
		if (peer < 0)
			peer = ::accept(listener, nullptr, nullptr);
		return peer >= 0;
	}
	void Write(const std::vector<uint8_t>& bytes) const
	{
		// MSG_NOSIGNAL turns a write to a closed peer into a failed assertion instead of a SIGPIPE
		// that would end the whole test run.
		ASSERT_EQ(::send(peer, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
	}
	void ClosePeer()
	{
		::close(peer);
		// Resetting to -1 keeps the destructor from closing the same descriptor twice, by when the
		// number could belong to another socket.
		peer = -1;
	}
};

// A client connected to a raw server, with its id message read off the stream.
std::unique_ptr<CTcpClient> ConnectRaw(SRawServer& raw)
{
	auto client = std::make_unique<CTcpClient>(LOOPBACK, raw.port, 5);
	client->Start();
	EXPECT_TRUE(Pump(nullptr, client.get(), [&] { return raw.TryAccept() && client->IsIdSent(); }));
	uint8_t id[8];
	// MSG_WAITALL waits for the whole message even if it arrives in parts. Emptying the stream
	// also matters for ClosePeer: on Linux, closing a socket with unread input sends a reset,
	// which could discard bytes the client has yet to read.
	EXPECT_EQ(::recv(raw.peer, id, sizeof(id), MSG_WAITALL), 8);
	EXPECT_EQ(id[0] | id[1] | id[2] | id[3], 0);
	// The id is in the second half of the message, and its low byte comes first.
	EXPECT_EQ(id[4], 5);
	return client;
}
} // namespace

// One transfer: the payload size, and the socket buffer size for both ends, where 0 keeps the
// defaults. The sizes used cover an empty blob, a single byte, both sides of the 1500-byte piece
// limit and a megabyte.
struct STcpTransferCase
{
	size_t size;
	int bufferBytes;
};

class TcpTransferTest : public ::testing::TestWithParam<STcpTransferCase>
{
};

TEST_P(TcpTransferTest, BlobArrivesByteIdentical)
{
	const STcpTransferCase& testCase = GetParam();
	SPair pair = Connect(3, testCase.bufferBytes);
	const CBlob original = MakePattern(testCase.size, static_cast<uint32_t>(testCase.size));
	// The server takes the blob over when SendTo returns true. After false it still belongs to the
	// caller.
	ASSERT_TRUE(pair.server->SendTo(new CBlob(original), 3));

	const CBlob received = ReceiveOne(pair);
	EXPECT_EQ(received.GetSize(), original.GetSize());
	EXPECT_TRUE(received == original);
	// The count covers payload only; the four size bytes are not in it.
	EXPECT_EQ(pair.client->GetReceivedBytes(), static_cast<int>(testCase.size));
	// A finished send clears both the blob and the offset, so the next blob starts from its first
	// byte.
	EXPECT_EQ(pair.server->GetSlot(0).pendingBlob, nullptr);
	EXPECT_EQ(pair.server->GetSlot(0).sent, 0);
	// A second take before the next message gives nothing.
	EXPECT_EQ(pair.client->TakeReceived(), nullptr);
	// Small buffers split the megabyte into more sends and receives than full pieces.
	if (testCase.bufferBytes > 0 && testCase.size == (1u << 20))
	{
		// 1048576 bytes make 699 full pieces of 1500 and one of 76, 700 in all. A higher count
		// shows that some sends were cut short and resumed at the right offset.
		EXPECT_GT(pair.server->GetSlot(0).chunksSent, 700);
		EXPECT_GT(pair.client->GetChunkCount(), 700);
	}
}

INSTANTIATE_TEST_SUITE_P(Tcp, TcpTransferTest,
                         ::testing::Values(STcpTransferCase{0, 0}, STcpTransferCase{1, 0},
                                           STcpTransferCase{1500, 0}, STcpTransferCase{1501, 0},
                                           STcpTransferCase{1u << 20, 0}, STcpTransferCase{0, 1024},
                                           STcpTransferCase{1, 1024}, STcpTransferCase{1500, 1024},
                                           STcpTransferCase{1501, 1024},
                                           STcpTransferCase{1u << 20, 1024}));

TEST(TcpServer, PiecesAreAtMost1500Bytes)
{
	struct SCase
	{
		size_t size;
		int32_t pieces;
	};
	// The piece count is the size divided by 1500, rounded up: 1501 needs 2, and 3000 needs
	// exactly 2. The size prefix adds no piece, or 1500 would give 2. Each case connects anew so
	// that the counter starts at zero.
	for (const SCase& testCase : {SCase{1500, 1}, SCase{1501, 2}, SCase{3000, 2}, SCase{1, 1}})
	{
		SPair pair = Connect(9);
		ASSERT_TRUE(pair.server->SendTo(new CBlob(MakePattern(testCase.size, 1)), 9));
		EXPECT_EQ(ReceiveOne(pair).GetSize(), testCase.size);
		EXPECT_EQ(pair.server->GetSlot(0).chunksSent, testCase.pieces) << testCase.size;
	}
}

TEST(TcpServer, LogsTheProtocolSteps)
{
	// The capture must exist before Connect, because the listening and accepting messages are
	// logged there.
	CLogCapture capture;
	SPair pair = Connect(4);
	ASSERT_TRUE(pair.server->SendTo(new CBlob(MakePattern(10, 2)), 4));
	ReceiveOne(pair);
	EXPECT_TRUE(capture.Contains("TCP: Server listening socket setup."));
	EXPECT_TRUE(capture.Contains("TCP: Accepting connection."));
	EXPECT_TRUE(capture.Contains("TCP: Saving socket 0"));
	EXPECT_TRUE(capture.Contains("TCP: Client sending id."));
	EXPECT_TRUE(capture.Contains("TCP: Receiving id 4 for socket 0"));
	EXPECT_TRUE(capture.Contains("TCP: Sending datasize 10"));
	EXPECT_TRUE(capture.Contains("TCP: Received datasize 10"));
	EXPECT_TRUE(capture.Contains("TCP: Connecting to Adress: "));
	// Destroying the server closes its open slots, and that is what logs the last message.
	pair.server.reset();
	EXPECT_TRUE(capture.Contains("TCP: Closing socket0"));
}

TEST(TcpServer, TwoMessagesBackToBackStayApart)
{
	SPair pair = Connect(2);
	const CBlob first = MakePattern(4000, 11);
	const CBlob second = MakePattern(2500, 12);
	ASSERT_TRUE(pair.server->SendTo(new CBlob(first), 2));
	// Waiting until the first blob has left the slot is essential: a second SendTo before any of
	// it was sent would replace it. The client is not pumped, so both messages pile up in its
	// socket.
	ASSERT_TRUE(Pump(pair.server.get(), nullptr, [&] { return pair.server->GetSlot(0).pendingBlob == nullptr; }));
	ASSERT_TRUE(pair.server->SendTo(new CBlob(second), 2));
	ASSERT_TRUE(Pump(pair.server.get(), nullptr, [&] { return pair.server->GetSlot(0).pendingBlob == nullptr; }));

	// Both messages wait in the socket; the client must stop at the end of the first.
	EXPECT_TRUE(ReceiveOne(pair) == first);
	EXPECT_TRUE(ReceiveOne(pair) == second);
}

TEST(TcpServer, ReplacementDuringAPartlySentBlobFollowsIt)
{
	// With 1024-byte buffers, 200000 bytes cannot leave in one Update, so the blob is certain to
	// be only partly sent when the second one arrives.
	SPair pair = Connect(6, 1024);
	const CBlob first = MakePattern(200000, 21);
	const CBlob second = MakePattern(3000, 22);
	ASSERT_TRUE(pair.server->SendTo(new CBlob(first), 6));
	pair.server->Update();
	ASSERT_GT(pair.server->GetSlot(0).sent, 0);
	// The client has already been promised 200000 bytes. Swapping blobs now would make it count
	// bytes of the second as part of the first, so the second has to wait its turn.
	ASSERT_TRUE(pair.server->SendTo(new CBlob(second), 6));

	EXPECT_TRUE(ReceiveOne(pair) == first);
	EXPECT_TRUE(ReceiveOne(pair) == second);
}

TEST(TcpServer, ReplacementBeforeSendingStartsIsSentAlone)
{
	SPair pair = Connect(6);
	const CBlob second = MakePattern(700, 32);
	// No Update runs between the two calls, so nothing of the first blob is on the wire and it can
	// be dropped.
	ASSERT_TRUE(pair.server->SendTo(new CBlob(MakePattern(900, 31)), 6));
	ASSERT_TRUE(pair.server->SendTo(new CBlob(second), 6));
	EXPECT_TRUE(ReceiveOne(pair) == second);
	// The pump is expected to run out here: 1000 rounds without another message show that the
	// 900-byte blob was not sent late.
	EXPECT_FALSE(Pump(pair.server.get(), pair.client.get(), [&] { return pair.client->TakeReceived() != nullptr; }, 1000));
	EXPECT_EQ(pair.client->GetTotalSize(), 700);
}

TEST(TcpServer, SendToUnknownIdLeavesTheBlobWithTheCaller)
{
	SPair pair = Connect(1);
	auto blob = std::make_unique<CBlob>(MakePattern(10, 3));
	// The unique_ptr keeps ownership and frees the blob after the refusal.
	EXPECT_FALSE(pair.server->SendTo(blob.get(), 2));
	EXPECT_EQ(pair.server->GetSlot(0).pendingBlob, nullptr);
}

// A machine holds one slot: its second connection replaces the first and gets what
// waited for it there, from its first byte.
TEST(TcpServer, ASecondConnectionOfAMachineReplacesTheFirstAndTakesItsBlob)
{
	SPair pair = Connect(8, 2048);
	const CBlob original = MakePattern(200000, 4);
	ASSERT_TRUE(pair.server->SendTo(new CBlob(original), 8));
	// Part of it goes to the first connection, which then stops reading.
	ASSERT_TRUE(Pump(pair.server.get(), nullptr, [&] { return pair.server->GetSlot(0).sent > 0; }));

	CLogCapture capture;
	CTcpClient second(LOOPBACK, pair.server->GetLocalPort(), 8);
	second.SetBufferSizes(2048, 2048);
	second.Start();
	CBlob* received = nullptr;
	// The first client is left out of the pump, so it goes on not reading. The new connection
	// enters slot 1 because slot 0 is still occupied, and once its id 8 is read slot 0 is closed
	// and its blob moves over. Equality with the original shows that sending restarted at byte 0
	// instead of at the old offset.
	ASSERT_TRUE(Pump(pair.server.get(), &second, [&] {
		received = second.TakeReceived();
		return received != nullptr;
	}));
	EXPECT_TRUE(*received == original);
	EXPECT_TRUE(capture.Contains("TCP: Socket 1 replaces socket 0 of id 8"));
	EXPECT_EQ(pair.server->GetConnectionCount(), 1);
	EXPECT_EQ(pair.server->GetSlot(0).socket, -1);
	EXPECT_EQ(pair.server->GetSlot(1).id, 8);

	pair.server->CloseConnection(8);
	EXPECT_EQ(pair.server->GetConnectionCount(), 0);
	EXPECT_TRUE(capture.Contains("TCP: Atempting to close socket id 8"));
	EXPECT_TRUE(capture.Contains("TCP: Succeded in closing socket 8"));
}

// A peer that closes frees its slot whatever the slot is doing: idle after its id, or
// in the middle of a blob.
TEST(TcpServer, APeerThatClosesFreesItsSlotIdleOrSending)
{
	CTcpServer server(0, LOOPBACK);
	server.SetBufferSizes(2048, 2048);
	server.Start();
	CLogCapture capture;
	for (const bool sending : {false, true})
	{
		SCOPED_TRACE(sending);
		{
			// The inner scope is the disconnect: the client's destructor closes its socket while
			// the server lives on. Pumping the count back to zero below lets the second pass use
			// slot 0 again.
			CTcpClient client(LOOPBACK, server.GetLocalPort(), 3);
			client.SetBufferSizes(2048, 2048);
			client.Start();
			ASSERT_TRUE(Pump(&server, &client, [&] { return server.GetSlot(0).id == 3; }));
			if (sending)
			{
				ASSERT_TRUE(server.SendTo(new CBlob(MakePattern(300000, 9)), 3));
				ASSERT_TRUE(Pump(&server, nullptr, [&] { return server.GetSlot(0).sent > 0; }));
			}
		}
		ASSERT_TRUE(Pump(&server, nullptr, [&] { return server.GetConnectionCount() == 0; }));
	}
	EXPECT_TRUE(capture.Contains("TCP: Socket 0 of id 3 closed by its peer. Disconnecting."));
}

// Connections that never send their id are closed after the id wait; when every slot
// is held by such connections, a new one takes the slot of the oldest.
TEST(TcpServer, ConnectionsWithoutIdGiveWayAndAreClosedAfterTheWait)
{
	CTcpServer server(0, LOOPBACK);
	server.Start();
	CLogCapture capture;
	std::vector<int> silent;
	for (int i = 0; i < TCP_SLOT_COUNT; ++i)
	{
		const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
		sockaddr_in target{};
		target.sin_family = AF_INET;
		target.sin_addr.s_addr = LOOPBACK;
		target.sin_port = htons(static_cast<uint16_t>(server.GetLocalPort()));
		// The kernel completes the handshake, so these blocking connects return before the server
		// has accepted anything. Its listen queue has to hold them all.
		ASSERT_EQ(::connect(socket, reinterpret_cast<const sockaddr*>(&target), sizeof(target)), 0);
		silent.push_back(socket);
	}
	ASSERT_TRUE(Pump(&server, nullptr, [&] { return server.GetConnectionCount() == TCP_SLOT_COUNT; }));

	CTcpClient machine(LOOPBACK, server.GetLocalPort(), 2);
	machine.Start();
	ASSERT_TRUE(Pump(&server, &machine, [&] {
		// Any slot may be the one given up, so the whole table is searched for the id.
		for (int i = 0; i < TCP_SLOT_COUNT; ++i)
			if (server.GetSlot(i).id == 2)
				return true;
		return false;
	}));
	EXPECT_TRUE(capture.Contains("which sent no id, makes room."));
	EXPECT_EQ(server.GetConnectionCount(), TCP_SLOT_COUNT);

	// The wait is shortened only now, so the silent connections could keep the table full for the
	// first half. It applies to connections already open, and the machine survives because its id
	// has arrived.
	server.SetIdWait(std::chrono::milliseconds(50));
	ASSERT_TRUE(Pump(&server, &machine, [&] { return server.GetConnectionCount() == 1; }));
	EXPECT_TRUE(capture.Contains(" sent no id within 0.050 s. Disconnecting."));
	const CBlob original = MakePattern(5000, 6);
	ASSERT_TRUE(server.SendTo(new CBlob(original), 2));
	CBlob* received = nullptr;
	ASSERT_TRUE(Pump(&server, &machine, [&] {
		received = machine.TakeReceived();
		return received != nullptr;
	}));
	EXPECT_TRUE(*received == original);
	for (const int socket : silent)
		::close(socket);
}

TEST(TcpServer, ClientClosingBeforeItsIdFreesTheSlot)
{
	CTcpServer server(0, LOOPBACK);
	server.Start();
	CLogCapture capture;
	{
		CTcpClient client(LOOPBACK, server.GetLocalPort(), 1);
		client.Start();
		// Only the server is pumped, so the connection is accepted while the client has had no
		// Update in which to send its id.
		ASSERT_TRUE(Pump(&server, nullptr, [&] { return server.GetConnectionCount() == 1; }));
	}
	ASSERT_TRUE(Pump(&server, nullptr, [&] { return server.GetConnectionCount() == 0; }));
	EXPECT_TRUE(capture.Contains("Socket 0 lost during read. Disconnecting."));
}

TEST(TcpServer, IdCheckRefusesAPeerTheSessionDoesNotKnow)
{
	CTcpServer server(0, LOOPBACK);
	server.SetIdCheck([](int32_t id, uint32_t address) { return id == 2 && address == LOOPBACK; });
	server.Start();
	CLogCapture capture;
	CTcpClient impostor(LOOPBACK, server.GetLocalPort(), 3);
	impostor.Start();
	ASSERT_TRUE(Pump(&server, &impostor, [&] { return impostor.IsIdSent(); }));
	ASSERT_TRUE(Pump(&server, nullptr, [&] { return capture.Contains("TCP: Refused id 3 for socket 0"); }));
	// The server has closed the connection, so the condition that is never true just keeps the
	// client reading until it notices and throws.
	EXPECT_THROW(Pump(nullptr, &impostor, [] { return false; }), CTcpException);
	EXPECT_EQ(server.GetConnectionCount(), 0);
	auto blob = std::make_unique<CBlob>(MakePattern(3, 1));
	EXPECT_FALSE(server.SendTo(blob.get(), 3));

	CTcpClient genuine(LOOPBACK, server.GetLocalPort(), 2);
	genuine.Start();
	ASSERT_TRUE(Pump(&server, &genuine, [&] { return server.GetSlot(0).id == 2; }));
}

TEST(TcpServer, A33rdConnectionIsClosedAtOnce)
{
	CTcpServer server(0, LOOPBACK);
	server.Start();
	std::vector<std::unique_ptr<CTcpClient>> clients;
	for (int i = 0; i < 33; ++i)
	{
		clients.push_back(std::make_unique<CTcpClient>(LOOPBACK, server.GetLocalPort(), i));
		clients.back()->Start();
		// For the 33rd client the count is already 32, so this returns without an Update and its
		// connection is still waiting to be accepted. For the others, the server runs before the
		// client within a round, so each gets an Update after being accepted. That matters because
		// the next pump runs the server alone to collect the ids.
		ASSERT_TRUE(Pump(&server, clients.back().get(), [&] { return server.GetConnectionCount() == std::min(i + 1, 32); }));
	}
	ASSERT_TRUE(Pump(&server, nullptr, [&] {
		for (int i = 0; i < 32; ++i)
			if (server.GetSlot(i).id != i)
				return false;
		return true;
	}));
	// The 33rd client sees its stream end.
	EXPECT_THROW(Pump(&server, clients.back().get(), [] { return false; }), CTcpException);
	EXPECT_EQ(server.GetConnectionCount(), 32);
}

TEST(TcpClient, ServerClosingMidMessageRaisesServerLost)
{
	SRawServer raw;
	auto client = ConnectRaw(raw);
	// The size reads 100 in little-endian order, but only 5 payload bytes follow before the close.
	raw.Write({100, 0, 0, 0, 1, 2, 3, 4, 5});
	raw.ClosePeer();
	try
	{
		Pump(nullptr, client.get(), [] { return false; });
		FAIL() << "no exception";
	}
	catch (const CTcpException& error)
	{
		EXPECT_EQ(error.GetDescription(), CString("TCP_SERVER_LOST"));
		EXPECT_EQ(error.GetCode(), 666);
	}
	EXPECT_EQ(client->GetReceivedBytes(), 5);
	EXPECT_TRUE(client->IsLost());
	// A partial message is not handed out, even though 5 of its bytes arrived.
	EXPECT_EQ(client->TakeReceived(), nullptr);
}

TEST(TcpClient, HostileSizeIsRefusedWithoutAllocating)
{
	// The sizes are little-endian and signed. The value -1 is below any upper limit, so a check
	// for too large alone would let it pass. The last is 0x10000001, one more than 256 MiB.
	const std::vector<std::vector<uint8_t>> sizes = {
		{0xFF, 0xFF, 0xFF, 0x7F}, // 2 GiB - 1
		{0xFF, 0xFF, 0xFF, 0xFF}, // -1
		{0x01, 0x00, 0x00, 0x10}, // just above the limit
	};
	for (const auto& size : sizes)
	{
		// A refused size leaves the client lost, so each case needs a new connection.
		SRawServer raw;
		auto client = ConnectRaw(raw);
		raw.Write(size);
		try
		{
			Pump(nullptr, client.get(), [] { return false; });
			FAIL() << "no exception";
		}
		catch (const CTcpException& error)
		{
			EXPECT_EQ(error.GetCode(), EMSGSIZE);
			EXPECT_EQ(error.GetDescription(),
			          CString(("TCP Error: " + std::to_string(EMSGSIZE) + " calling client receiving data.").c_str()));
		}
		EXPECT_EQ(client->GetReceivedBytes(), 0);
		EXPECT_EQ(client->TakeReceived(), nullptr);
		EXPECT_TRUE(client->IsLost());
	}
}

TEST(TcpClient, LargeAnnouncedSizeGrowsOnlyWithArrivingBytes)
{
	SRawServer raw;
	auto client = ConnectRaw(raw);
	// The bytes give 0x08000000, or 134217728, which is under the limit and therefore accepted as
	// a message still in progress.
	raw.Write({0x00, 0x00, 0x00, 0x08, 9, 9, 9}); // 128 MiB announced, 3 bytes sent
	ASSERT_TRUE(Pump(nullptr, client.get(), [&] { return client->GetReceivedBytes() == 3; }));
	EXPECT_EQ(client->GetTotalSize(), 128 * 1024 * 1024);
	EXPECT_EQ(client->TakeReceived(), nullptr);
}

TEST(TcpClient, ConnectionRefusedRaisesWithTheErrno)
{
	// A port that was free a moment ago: nothing listens there.
	int32_t port = 0;
	{
		// The probe binds a port and its destructor closes the listener at the end of the scope,
		// so the kernel refuses the connection that follows.
		SRawServer probe;
		port = probe.port;
	}
	CTcpClient client(LOOPBACK, port, 1);
	client.Start();
	try
	{
		// The refusal is expected from Update: Start is called outside the try block, so an
		// exception from it would fail the test.
		Pump(nullptr, &client, [] { return false; });
		FAIL() << "no exception";
	}
	catch (const CTcpException& error)
	{
		EXPECT_EQ(error.GetCode(), ECONNREFUSED);
		EXPECT_EQ(error.GetDescription(), CString(("TCP Error: " + std::to_string(ECONNREFUSED)).c_str()));
	}
}

// The server's table of 32 records: free records found in index order, none when all
// are taken, a closed record free again, and messages only for an occupied record of
// the id (the caller keeps one that finds none; a second replaces an unsent first).
TEST(TcpTable, RecordsFillInOrderAndCloseFreesThem)
{
	CTcpServer server(0, LOOPBACK);
	EXPECT_EQ(server.GetConnectionCount(), 0);
	EXPECT_EQ(server.FindFreeRecord(), 0);
	ASSERT_TRUE(server.Start());
	std::vector<std::unique_ptr<CTcpClient>> clients;
	for (int id = 0; id < TCP_SLOT_COUNT; ++id)
	{
		// Ids start at 100 so that an id cannot be mistaken for a slot index.
		clients.push_back(std::make_unique<CTcpClient>(LOOPBACK, server.GetLocalPort(), 100 + id));
		ASSERT_TRUE(clients.back()->Start());
		ASSERT_TRUE(Pump(&server, clients.back().get(), [&] { return server.GetSlot(id).id == 100 + id; })) << id;
		// With id 0 connected the next free record is 1; after id 31 the table is full and the
		// answer is -1.
		EXPECT_EQ(server.FindFreeRecord(), id + 1 < TCP_SLOT_COUNT ? id + 1 : -1);
	}
	EXPECT_EQ(server.GetConnectionCount(), TCP_SLOT_COUNT);

	// An id no record has: the blob stays with the caller.
	CBlob kept(MakePattern(10, 1));
	// Passing the address of a local is possible only because the call is refused. A blob the
	// server accepts must come from the heap, as in the calls below.
	EXPECT_FALSE(server.SendTo(&kept, 7));
	// A second blob for a client whose first is unsent replaces it.
	EXPECT_TRUE(server.SendTo(new CBlob(MakePattern(20, 1)), 105));
	EXPECT_TRUE(server.SendTo(new CBlob(MakePattern(30, 1)), 105));
	ASSERT_NE(server.GetSlot(5).pendingBlob, nullptr);
	// Id 105 sits in record 5. No Update ran between the two calls, so the 20-byte blob was still
	// unsent and gave way to the 30-byte one.
	EXPECT_EQ(server.GetSlot(5).pendingBlob->GetSize(), 30u);

	server.CloseRecord(5);
	EXPECT_EQ(server.GetSlot(5).socket, -1);
	EXPECT_EQ(server.GetSlot(5).id, -1);
	EXPECT_EQ(server.GetSlot(5).pendingBlob, nullptr);
	EXPECT_EQ(server.GetConnectionCount(), TCP_SLOT_COUNT - 1);
	EXPECT_EQ(server.FindFreeRecord(), 5);
	// A closed record's id is not served any more.
	CBlob orphan(MakePattern(5, 1));
	EXPECT_FALSE(server.SendTo(&orphan, 105));
	// Indexes just outside 0 to 31 are ignored, and the count stays at 31.
	server.CloseRecord(-1);
	server.CloseRecord(TCP_SLOT_COUNT);
	EXPECT_EQ(server.GetConnectionCount(), TCP_SLOT_COUNT - 1);
}

// A client's message is taken once; closing a client's connection ignores the id.
TEST(TcpTable, AReceivedMessageIsTakenOnceAndAClientClosesWhateverTheId)
{
	SPair pair = Connect(4);
	ASSERT_TRUE(pair.server->SendTo(new CBlob(MakePattern(100, 1)), 4));
	EXPECT_EQ(ReceiveOne(pair).GetSize(), 100u);
	EXPECT_EQ(pair.client->TakeReceived(), nullptr);
	// Taking the message does not reset the byte count.
	EXPECT_EQ(pair.client->GetReceivedBytes(), 100);
	// The client announced id 4, yet 12345 closes it too: a client has one connection, so there is
	// nothing to look up.
	pair.client->CloseConnection(12345);
	EXPECT_EQ(pair.client->GetConnectionCount(), 0);
}
