#pragma once
// A small TCP layer that moves whole byte blobs from one server to many clients without
// ever blocking the frame. The host runs one CTcpServer, every other machine one
// CTcpClient; each side is polled once per frame through Update. A client announces its
// id once (8 bytes: a 32-bit zero, then the 32-bit id), then only receives; the server
// sends each message as a 32-bit byte count followed by that many bytes, in pieces of at
// most 1500 bytes. All integers on the wire are little-endian.
//
// Sockets are non-blocking and every poll uses a zero time-out, so no call waits.
// Partial sends and receives are carried over to the next call: headers are completed
// before use, the sent count advances by what the socket accepted, and the client never
// reads past the end of the current message.
//
// The server's slots cannot be filled for good: every used slot is watched for its peer
// closing (a read of 0 bytes or a hang-up) and freed then; a connection that has not
// sent its id within the id wait is closed; when every slot is taken, a new connection
// takes the slot of the oldest one that has sent no id yet; and a machine id holds one
// slot: a new connection of the same machine replaces the old one and takes over what
// waited to be sent to it, from its first byte.

#include "files/blob.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// The largest message size a client accepts; an announced size above it (or below 0)
// is refused without allocating anything.
inline constexpr int32_t TCP_MAX_MESSAGE_SIZE = 256 * 1024 * 1024;
// The largest piece handed to one send or receive call.
inline constexpr int32_t TCP_PIECE_SIZE = 1500;
// Pieces sent to one client in one server Update.
inline constexpr int32_t TCP_PIECES_PER_UPDATE = 100;
// Client slots of a server.
inline constexpr int32_t TCP_SLOT_COUNT = 32;
// Connections a server takes from its listening socket in one Update, and the length of
// its queue of connections not yet taken.
inline constexpr int32_t TCP_ACCEPTS_PER_UPDATE = 64;
inline constexpr int32_t TCP_LISTEN_BACKLOG = 64;
// How long a server waits for a new connection's id unless set otherwise.
inline constexpr std::chrono::milliseconds TCP_DEFAULT_ID_WAIT{5000};
// Exception code of a peer that closed the stream.
inline constexpr int32_t TCP_SERVER_LOST_CODE = 666;

class CTcpConnection
{
public:
	explicit CTcpConnection(int32_t port);
	virtual ~CTcpConnection();
	CTcpConnection(const CTcpConnection&) = delete;
	CTcpConnection& operator=(const CTcpConnection&) = delete;

	virtual bool Start() = 0;
	virtual void CloseConnection(int32_t id) = 0;
	virtual void Close() = 0;
	virtual void Update() = 0;
	virtual int GetConnectionCount() = 0;
	virtual bool SendTo(CBlob* blob, int32_t id);
	virtual CBlob* TakeReceived();
	virtual int GetReceivedBytes();

	int32_t GetPort() const { return m_Port; }
	int32_t GetState() const { return m_State; }

	// Sets SO_SNDBUF and SO_RCVBUF (bytes, 0 leaves a size as it is) on the socket and,
	// on a server, on every socket it accepts later. Tests use tiny buffers to force
	// partial sends and receives.
	void SetBufferSizes(int sendBytes, int receiveBytes);

protected:
	void ApplyBufferSizes(int socket) const;

	int32_t m_Port;
	int32_t m_State = 0;
	int m_Socket = -1;
	int m_SendBufferSize = 0;
	int m_ReceiveBufferSize = 0;
};

class CTcpClient : public CTcpConnection
{
public:
	// address: IPv4 address in network byte order.
	CTcpClient(uint32_t address, int32_t port, int32_t id);
	~CTcpClient() override;

	bool Start() override;
	// Takes a stream socket that is already connected (a socketpair end, for replaying
	// recorded bytes) in place of connecting; the client owns it from then on.
	bool AdoptConnectedSocket(int socket);
	void CloseConnection(int32_t id) override;
	void Close() override;
	void Update() override;
	int GetConnectionCount() override;
	CBlob* TakeReceived() override;
	int GetReceivedBytes() override;

	int32_t GetId() const { return m_Id; }
	bool IsIdSent() const { return m_IdSent; }
	int32_t GetTotalSize() const { return m_TotalSize; }
	int32_t GetChunkCount() const { return m_ChunkCount; }
	// True once the server closed the stream or the socket failed for good.
	bool IsLost() const { return m_Lost; }

private:
	void OpenSocket();
	// Reads the rest of the 4-byte size; true when the size is complete.
	bool ReceiveSize();
	void ReceiveData();
	[[noreturn]] void RaiseLost();

	uint32_t m_Address;
	int32_t m_TotalSize = 0;
	bool m_Complete = false;
	std::unique_ptr<CBlob> m_pReceived;
	int32_t m_Remaining = 0;
	int32_t m_ChunkCount = 0;
	int32_t m_Id;
	bool m_IdSent = false;

	// Bytes of the id message already sent; bytes of the size header already read.
	int32_t m_IdBytesSent = 0;
	uint8_t m_SizeBytes[4] = {};
	int32_t m_SizeBytesRead = 0;
	bool m_ReceivingData = false;
	bool m_Lost = false;
};

struct STcpClientSlot
{
	int socket = -1;
	uint32_t peerAddress = 0; // IPv4 address of the peer, network byte order
	uint16_t peerPort = 0;    // network byte order
	CBlob* pendingBlob = nullptr;
	int32_t sent = 0;
	int32_t chunksSent = 0;
	int32_t id = -1;

	// Bytes of the size header of the pending blob already sent (0 to 4).
	int32_t sizeBytesSent = 0;
	// A blob handed over while the pending one was partly sent; it follows it.
	CBlob* nextBlob = nullptr;
	// The id message as far as it has arrived.
	uint8_t idBytes[8] = {};
	int32_t idBytesRead = 0;
	// When the connection was accepted: it has the id wait from then to send its id.
	std::chrono::steady_clock::time_point acceptedAt{};
};

class CTcpServer : public CTcpConnection
{
public:
	// Decides whether a peer at the given IPv4 address (network byte order) may claim
	// the given client id. Without a check every id is accepted.
	using IdCheck = std::function<bool(int32_t id, uint32_t peerAddress)>;

	// bindAddress: the local IPv4 address to listen on, network byte order; the default
	// listens on every local address.
	explicit CTcpServer(int32_t port, uint32_t bindAddress = 0);
	~CTcpServer() override;

	bool Start() override;
	void CloseConnection(int32_t id) override;
	void Close() override;
	void Update() override;
	int GetConnectionCount() override;
	bool SendTo(CBlob* blob, int32_t id) override;

	void SetIdCheck(IdCheck check) { m_IdCheck = std::move(check); }
	// How long a new connection may take to send its id before it is closed.
	void SetIdWait(std::chrono::milliseconds wait) { m_IdWait = wait; }
	std::chrono::milliseconds GetIdWait() const { return m_IdWait; }
	// Takes a stream socket that is already connected (a socketpair end, for replaying
	// recorded bytes) into a free slot as if it had been accepted from the address; the
	// slot's index, or -1 (the socket is then closed) when the server has none free.
	int AdoptConnectedSocket(int socket, uint32_t peerAddress);
	// The port the listener is bound to (the chosen one when the port was 0).
	int32_t GetLocalPort() const;
	const STcpClientSlot& GetSlot(int index) const { return m_Slots[static_cast<size_t>(index)]; }
	// The first slot without a socket, or -1 when every slot has one.
	int FindFreeRecord() const;
	// Closes the slot's socket and drops what it was sending; the slot is free again. An
	// index outside the table does nothing.
	void CloseRecord(int index);

private:
	void RemoveSlot(STcpClientSlot& slot);
	// False when nothing more waits to be accepted.
	bool AcceptOne();
	// Takes the accepted socket into a slot (the oldest one without an id when every
	// slot is used) and answers its index; -1 when every slot has an id (the socket is
	// closed then).
	int StoreSocket(int socket, uint32_t peerAddress, uint16_t peerPort);
	// Closes the connections that did not send their id within the id wait.
	void CloseSilentSlots();
	// False when a send would block: the sending pass of the Update then ends.
	bool SendPending(STcpClientSlot& slot, int index);
	void ReceiveId(STcpClientSlot& slot, int index);
	// An identified slot became readable: its peer closed (the slot is freed) or sent
	// bytes it has no business sending (read and dropped).
	void WatchIdentified(STcpClientSlot& slot, int index, short revents);
	// Frees every other slot of the id; what waited for the machine there moves to this
	// slot, to be sent from its first byte.
	void TakeOverId(STcpClientSlot& slot, int index);

	uint32_t m_BindAddress;
	std::vector<STcpClientSlot> m_Slots;
	IdCheck m_IdCheck;
	std::chrono::milliseconds m_IdWait = TCP_DEFAULT_ID_WAIT;
};
