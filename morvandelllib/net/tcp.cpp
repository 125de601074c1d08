#include "net/tcp.h"

#include "core/exception.h"
#include "log/logstream.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
#define TCP_LOG() MakeLogStream("tcp", __LINE__, LOG_MESSAGING_DEBUG)

[[noreturn]] void RaiseTcp(int line, int code, const char* suffix)
{
	CString text = "TCP Error: ";
	text += CString(std::to_string(code).c_str());
	text += suffix;
	CTcpException error(line, "tcp", text);
	error.SetCode(code);
	throw error;
}

bool WouldBlock(int error)
{
	return error == EAGAIN || error == EWOULDBLOCK || error == EINPROGRESS;
}

bool SetNonBlocking(int socket)
{
	const int flags = ::fcntl(socket, F_GETFL, 0);
	return flags >= 0 && ::fcntl(socket, F_SETFL, flags | O_NONBLOCK) == 0;
}

void PutInt32(uint8_t* target, int32_t value)
{
	const auto bits = static_cast<uint32_t>(value);
	for (int i = 0; i < 4; ++i)
		target[i] = static_cast<uint8_t>(bits >> (8 * i));
}

int32_t GetInt32(const uint8_t* source)
{
	uint32_t bits = 0;
	for (int i = 0; i < 4; ++i)
		bits |= static_cast<uint32_t>(source[i]) << (8 * i);
	return static_cast<int32_t>(bits);
}

// Poll of one socket with a zero time-out; the revents, or 0 on a would-block.
short PollOne(int socket, short events, const char* suffix)
{
	pollfd entry{socket, events, 0};
	const int result = ::poll(&entry, 1, 0);
	if (result < 0)
	{
		const int error = errno;
		if (WouldBlock(error) || error == EINTR)
			return 0;
		RaiseTcp(__LINE__, error, suffix);
	}
	return result > 0 ? entry.revents : 0;
}
} // namespace

// --- CTcpConnection ---------------------------------------------------------------

CTcpConnection::CTcpConnection(int32_t port) : m_Port(port) {}

CTcpConnection::~CTcpConnection() = default;

bool CTcpConnection::SendTo(CBlob*, int32_t) { return false; }

CBlob* CTcpConnection::TakeReceived() { return nullptr; }

int CTcpConnection::GetReceivedBytes() { return 0; }

void CTcpConnection::SetBufferSizes(int sendBytes, int receiveBytes)
{
	m_SendBufferSize = sendBytes;
	m_ReceiveBufferSize = receiveBytes;
	ApplyBufferSizes(m_Socket);
}

void CTcpConnection::ApplyBufferSizes(int socket) const
{
	if (socket < 0)
		return;
	if (m_SendBufferSize > 0)
		::setsockopt(socket, SOL_SOCKET, SO_SNDBUF, &m_SendBufferSize, sizeof(m_SendBufferSize));
	if (m_ReceiveBufferSize > 0)
		::setsockopt(socket, SOL_SOCKET, SO_RCVBUF, &m_ReceiveBufferSize, sizeof(m_ReceiveBufferSize));
}

// --- CTcpClient -------------------------------------------------------------------

CTcpClient::CTcpClient(uint32_t address, int32_t port, int32_t id)
	: CTcpConnection(port), m_Address(address), m_Id(id)
{
	OpenSocket();
}

CTcpClient::~CTcpClient()
{
	m_pReceived.reset();
	Close();
}

void CTcpClient::OpenSocket()
{
	m_Socket = ::socket(AF_INET, SOCK_STREAM, 0);
	ApplyBufferSizes(m_Socket);
}

bool CTcpClient::Start()
{
	TCP_LOG() << "TCP: Connecting to Adress: " << m_Address << " Port: " << m_Port << "\n";
	if (m_Socket < 0 || !SetNonBlocking(m_Socket))
		RaiseTcp(__LINE__, m_Socket < 0 ? EBADF : errno, " when setting socket option.");

	sockaddr_in target{};
	target.sin_family = AF_INET;
	target.sin_port = htons(static_cast<uint16_t>(m_Port & 0xFFFF));
	target.sin_addr.s_addr = m_Address;
	if (::connect(m_Socket, reinterpret_cast<const sockaddr*>(&target), sizeof(target)) == 0)
		TCP_LOG() << "TCP: Client connect called.\n";
	else if (WouldBlock(errno))
		TCP_LOG() << "TCP: Client connect called. Would block.\n";
	else
		RaiseTcp(__LINE__, errno, " when calling connect.");
	return true;
}

bool CTcpClient::AdoptConnectedSocket(int socket)
{
	if (socket < 0 || !SetNonBlocking(socket))
		return false;
	if (m_Socket >= 0)
		::close(m_Socket);
	m_Socket = socket;
	m_State = 1;
	return true;
}

void CTcpClient::CloseConnection(int32_t) { Close(); }

void CTcpClient::Close()
{
	TCP_LOG() << "TCP: Closing client socket.\n";
	if (m_Socket >= 0)
		::close(m_Socket);
	m_Socket = -1;
	// A closed client is no longer connected.
	m_State = 0;
}

int CTcpClient::GetConnectionCount() { return m_State == 1 ? 1 : 0; }

CBlob* CTcpClient::TakeReceived()
{
	if (!m_Complete)
		return nullptr;
	m_Complete = false;
	return m_pReceived.get();
}

int CTcpClient::GetReceivedBytes() { return m_TotalSize - m_Remaining; }

void CTcpClient::RaiseLost()
{
	// The stream is over: nothing more can arrive on this socket.
	m_Lost = true;
	if (m_Socket >= 0)
		::close(m_Socket);
	m_Socket = -1;
	CTcpException error(__LINE__, "tcp", "TCP_SERVER_LOST");
	error.SetCode(TCP_SERVER_LOST_CODE);
	throw error;
}

void CTcpClient::Update()
{
	if (m_Lost || m_Socket < 0)
		return;

	const short revents = PollOne(m_Socket, m_IdSent ? POLLIN : POLLOUT, " calling client select.");
	if (revents != 0)
		m_State = 1;

	if (!m_IdSent)
	{
		if ((revents & (POLLOUT | POLLERR | POLLHUP)) == 0)
			return;
		if (m_IdBytesSent == 0)
			TCP_LOG() << "TCP: Client sending id.\n";
		uint8_t message[8];
		PutInt32(message, 0);
		PutInt32(message + 4, m_Id);
		const ssize_t sent = ::send(m_Socket, message + m_IdBytesSent,
		                            static_cast<size_t>(8 - m_IdBytesSent), MSG_NOSIGNAL);
		if (sent < 0)
		{
			if (!WouldBlock(errno))
				RaiseTcp(__LINE__, errno, "");
			TCP_LOG() << "Client sending id would block\n";
			return;
		}
		m_IdBytesSent += static_cast<int32_t>(sent);
		m_IdSent = m_IdBytesSent >= 8;
		return;
	}

	if ((revents & (POLLIN | POLLERR | POLLHUP)) == 0)
		return;

	if (!m_ReceivingData)
	{
		if (!ReceiveSize())
			return;
	}
	if (m_ReceivingData)
		ReceiveData();
}

bool CTcpClient::ReceiveSize()
{
	const ssize_t got = ::recv(m_Socket, m_SizeBytes + m_SizeBytesRead,
	                           static_cast<size_t>(4 - m_SizeBytesRead), 0);
	if (got < 0)
	{
		const int error = errno;
		if (WouldBlock(error))
			return false;
		// The socket is broken (a reset, most often): the stream is over, and the
		// loss is reported rather than connecting again on the same socket.
		TCP_LOG() << "TCP: Error " << error << "\n";
		m_Lost = true;
		::close(m_Socket);
		m_Socket = -1;
		RaiseTcp(__LINE__, error, " calling client receiving data.");
	}
	if (got == 0)
	{
		TCP_LOG() << "TCP: Received no message.\n";
		RaiseLost();
	}
	m_SizeBytesRead += static_cast<int32_t>(got);
	if (m_SizeBytesRead < 4)
		return false;
	m_SizeBytesRead = 0;

	const int32_t size = GetInt32(m_SizeBytes);
	TCP_LOG() << "TCP: Received datasize " << size << "\n";
	if (size < 0 || size > TCP_MAX_MESSAGE_SIZE)
	{
		// A size we cannot hold: the stream cannot be trusted any more.
		TCP_LOG() << "TCP: Refused datasize " << size << "\n";
		m_Lost = true;
		::close(m_Socket);
		m_Socket = -1;
		RaiseTcp(__LINE__, EMSGSIZE, " calling client receiving data.");
	}

	// A new message starts: the previous blob is replaced only now.
	m_pReceived = std::make_unique<CBlob>();
	m_TotalSize = size;
	m_Remaining = size;
	m_Complete = size == 0;
	m_ReceivingData = size > 0;
	return m_ReceivingData;
}

void CTcpClient::ReceiveData()
{
	uint8_t buffer[TCP_PIECE_SIZE];
	while (m_Remaining > 0)
	{
		// Never more than the current message: the next message's size stays in the
		// socket for the next size read.
		const int32_t want = m_Remaining < TCP_PIECE_SIZE ? m_Remaining : TCP_PIECE_SIZE;
		const ssize_t got = ::recv(m_Socket, buffer, static_cast<size_t>(want), 0);
		if (got < 0)
		{
			const int error = errno;
			if (WouldBlock(error))
				return;
			RaiseTcp(__LINE__, error, " calling client receiving data.");
		}
		if (got == 0)
		{
			TCP_LOG() << "TCP: Received no message.\n";
			RaiseLost();
		}
		// The blob grows with what arrived, so an announced size costs nothing until
		// the bytes are really there.
		m_pReceived->Append(buffer, static_cast<size_t>(got));
		m_Remaining -= static_cast<int32_t>(got);
		++m_ChunkCount;
	}
	m_ReceivingData = false;
	m_Complete = true;
}

// --- CTcpServer -------------------------------------------------------------------

CTcpServer::CTcpServer(int32_t port, uint32_t bindAddress)
	: CTcpConnection(port), m_BindAddress(bindAddress), m_Slots(TCP_SLOT_COUNT)
{
	m_Socket = ::socket(AF_INET, SOCK_STREAM, 0);
}

CTcpServer::~CTcpServer()
{
	Close();
	m_Slots.clear();
}

bool CTcpServer::Start()
{
	if (m_Socket < 0)
		RaiseTcp(__LINE__, EBADF, "");
	const int reuse = 1;
	::setsockopt(m_Socket, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof(reuse));
	ApplyBufferSizes(m_Socket);

	sockaddr_in local{};
	local.sin_family = AF_INET;
	local.sin_port = htons(static_cast<uint16_t>(m_Port & 0xFFFF));
	local.sin_addr.s_addr = m_BindAddress;
	if (::bind(m_Socket, reinterpret_cast<const sockaddr*>(&local), sizeof(local)) != 0)
		RaiseTcp(__LINE__, errno, "");
	// A queue long enough that a burst of connections does not make the next machine's
	// connection wait for the system's retry.
	if (::listen(m_Socket, TCP_LISTEN_BACKLOG) != 0)
		RaiseTcp(__LINE__, errno, " calling server listen.");
	if (!SetNonBlocking(m_Socket))
		RaiseTcp(__LINE__, errno, " setting server option.");
	TCP_LOG() << "TCP: Server listening socket setup.\n";
	m_State = 1;
	return true;
}

int32_t CTcpServer::GetLocalPort() const
{
	sockaddr_in local{};
	socklen_t length = sizeof(local);
	if (m_Socket < 0 || ::getsockname(m_Socket, reinterpret_cast<sockaddr*>(&local), &length) != 0)
		return -1;
	return ntohs(local.sin_port);
}

void CTcpServer::RemoveSlot(STcpClientSlot& slot)
{
	if (slot.socket >= 0)
		::close(slot.socket);
	delete slot.pendingBlob;
	delete slot.nextBlob;
	slot = STcpClientSlot();
}

int CTcpServer::FindFreeRecord() const
{
	for (size_t i = 0; i < m_Slots.size(); ++i)
		if (m_Slots[i].socket < 0)
			return static_cast<int>(i);
	return -1;
}

void CTcpServer::CloseRecord(int index)
{
	if (index >= 0 && static_cast<size_t>(index) < m_Slots.size())
		RemoveSlot(m_Slots[static_cast<size_t>(index)]);
}

void CTcpServer::CloseConnection(int32_t id)
{
	TCP_LOG() << "TCP: Atempting to close socket id " << id << "\n";
	for (STcpClientSlot& slot : m_Slots)
	{
		if (slot.socket >= 0 && slot.id == id)
		{
			TCP_LOG() << "TCP: Succeded in closing socket " << id << "\n";
			RemoveSlot(slot);
		}
	}
}

void CTcpServer::Close()
{
	if (m_Socket >= 0)
		::close(m_Socket);
	m_Socket = -1;
	for (size_t i = 0; i < m_Slots.size(); ++i)
	{
		STcpClientSlot& slot = m_Slots[i];
		if (slot.socket >= 0)
		{
			TCP_LOG() << "TCP: Closing socket" << i << "\n";
			::close(slot.socket);
			slot.socket = -1;
		}
		delete slot.pendingBlob;
		slot.pendingBlob = nullptr;
		delete slot.nextBlob;
		slot.nextBlob = nullptr;
	}
}

int CTcpServer::GetConnectionCount()
{
	int count = 0;
	for (const STcpClientSlot& slot : m_Slots)
		if (slot.socket >= 0)
			++count;
	return count;
}

bool CTcpServer::SendTo(CBlob* blob, int32_t id)
{
	if (blob == nullptr || blob->GetSize() > static_cast<size_t>(TCP_MAX_MESSAGE_SIZE))
		return false;
	for (STcpClientSlot& slot : m_Slots)
	{
		if (slot.socket < 0 || slot.id != id)
			continue;
		if (slot.pendingBlob != nullptr && slot.sizeBytesSent > 0)
		{
			// The client is in the middle of the pending message: cutting it off would
			// corrupt the stream, so the new blob follows it.
			delete slot.nextBlob;
			slot.nextBlob = blob;
			return true;
		}
		delete slot.pendingBlob;
		slot.pendingBlob = blob;
		slot.sent = 0;
		slot.sizeBytesSent = 0;
		return true;
	}
	return false;
}

bool CTcpServer::AcceptOne()
{
	sockaddr_in peer{};
	socklen_t length = sizeof(peer);
	const int socket = ::accept(m_Socket, reinterpret_cast<sockaddr*>(&peer), &length);
	if (socket < 0)
	{
		const int error = errno;
		if (WouldBlock(error))
			return false;
		if (error == ECONNABORTED || error == EINTR)
			return true;
		RaiseTcp(__LINE__, error, " when accepting a client.");
	}
	TCP_LOG() << "TCP: Accepting connection.\n";
	if (!SetNonBlocking(socket))
	{
		const int error = errno;
		::close(socket);
		RaiseTcp(__LINE__, error, " setting new server option.");
	}
	ApplyBufferSizes(socket);
	StoreSocket(socket, peer.sin_addr.s_addr, peer.sin_port);
	return true;
}

int CTcpServer::StoreSocket(int socket, uint32_t peerAddress, uint16_t peerPort)
{
	int free = FindFreeRecord();
	if (free < 0)
	{
		// Every slot is used: a connection that has sent no id yet makes room, the one that
		// has waited longest, so that connections which say nothing cannot keep a machine
		// out. A table of identified machines takes no one more.
		for (size_t i = 0; i < m_Slots.size(); ++i)
			if (m_Slots[i].id == -1 &&
			    (free < 0 || m_Slots[i].acceptedAt < m_Slots[static_cast<size_t>(free)].acceptedAt))
				free = static_cast<int>(i);
		if (free < 0)
		{
			::close(socket);
			return -1;
		}
		TCP_LOG() << "TCP: Every slot is taken: socket " << free << ", which sent no id, makes room.\n";
		RemoveSlot(m_Slots[static_cast<size_t>(free)]);
	}
	TCP_LOG() << "TCP: Saving socket " << free << "\n";
	STcpClientSlot& slot = m_Slots[static_cast<size_t>(free)];
	slot = STcpClientSlot();
	slot.socket = socket;
	slot.peerAddress = peerAddress;
	slot.peerPort = peerPort;
	slot.acceptedAt = std::chrono::steady_clock::now();
	return free;
}

int CTcpServer::AdoptConnectedSocket(int socket, uint32_t peerAddress)
{
	if (socket < 0)
		return -1;
	if (!SetNonBlocking(socket))
	{
		::close(socket);
		return -1;
	}
	return StoreSocket(socket, peerAddress, 0);
}

void CTcpServer::CloseSilentSlots()
{
	const auto now = std::chrono::steady_clock::now();
	for (size_t i = 0; i < m_Slots.size(); ++i)
	{
		STcpClientSlot& slot = m_Slots[i];
		if (slot.socket < 0 || slot.id != -1 || now - slot.acceptedAt < m_IdWait)
			continue;
		const auto wait = m_IdWait.count();
		const CString seconds = wait % 1000 == 0 ? CString(std::to_string(wait / 1000).c_str())
		                                         : CString(static_cast<double>(wait) / 1000.0, 3);
		TCP_LOG() << "TCP: Socket " << static_cast<int>(i) << " sent no id within " << seconds << " s. Disconnecting.\n";
		RemoveSlot(slot);
	}
}

bool CTcpServer::SendPending(STcpClientSlot& slot, int)
{
	CBlob& blob = *slot.pendingBlob;
	const auto size = static_cast<int32_t>(blob.GetSize());
	if (slot.sizeBytesSent < 4)
	{
		if (slot.sizeBytesSent == 0)
			TCP_LOG() << "TCP: Sending datasize " << size << "\n";
		uint8_t header[4];
		PutInt32(header, size);
		const ssize_t sent = ::send(slot.socket, header + slot.sizeBytesSent,
		                            static_cast<size_t>(4 - slot.sizeBytesSent), MSG_NOSIGNAL);
		if (sent < 0)
		{
			const int error = errno;
			if (WouldBlock(error))
				return false;
			RemoveSlot(slot);
			RaiseTcp(__LINE__, error, " when sending filesize.");
		}
		slot.sizeBytesSent += static_cast<int32_t>(sent);
		if (slot.sizeBytesSent < 4)
			return false;
	}

	for (int piece = 0; piece < TCP_PIECES_PER_UPDATE && slot.sent < size; ++piece)
	{
		const int32_t length = size - slot.sent < TCP_PIECE_SIZE ? size - slot.sent : TCP_PIECE_SIZE;
		const ssize_t sent = ::send(slot.socket, blob.GetData() + slot.sent,
		                            static_cast<size_t>(length), MSG_NOSIGNAL);
		if (sent < 0)
		{
			const int error = errno;
			if (WouldBlock(error))
				return false;
			// The client is gone: its slot is freed so that it does not fail every frame.
			RemoveSlot(slot);
			RaiseTcp(__LINE__, error, " when sending data.");
		}
		++slot.chunksSent;
		slot.sent += static_cast<int32_t>(sent);
	}
	if (slot.sent >= size)
	{
		delete slot.pendingBlob;
		slot.pendingBlob = slot.nextBlob;
		slot.nextBlob = nullptr;
		slot.sent = 0;
		slot.sizeBytesSent = 0;
	}
	return true;
}

void CTcpServer::ReceiveId(STcpClientSlot& slot, int index)
{
	const ssize_t got = ::recv(slot.socket, slot.idBytes + slot.idBytesRead,
	                           static_cast<size_t>(8 - slot.idBytesRead), 0);
	if (got < 0)
	{
		const int error = errno;
		if (WouldBlock(error) || error == EINTR)
			return;
		// The peer is gone (a reset, most often) before it named its machine.
		TCP_LOG() << "Socket " << index << " lost during read (error " << error << "). Disconnecting.\n";
		RemoveSlot(slot);
		return;
	}
	if (got == 0)
	{
		RemoveSlot(slot);
		TCP_LOG() << "Socket " << index << " lost during read. Disconnecting.\n";
		return;
	}
	slot.idBytesRead += static_cast<int32_t>(got);
	if (slot.idBytesRead < 8)
		return;
	const int32_t id = GetInt32(slot.idBytes + 4);
	if (id < 0 || (m_IdCheck && !m_IdCheck(id, slot.peerAddress)))
	{
		// Only the machine the session knows under that id may receive its data.
		TCP_LOG() << "TCP: Refused id " << id << " for socket " << index << "\n";
		RemoveSlot(slot);
		return;
	}
	TCP_LOG() << "TCP: Receiving id " << id << " for socket " << index << "\n";
	slot.id = id;
	TakeOverId(slot, index);
}

void CTcpServer::TakeOverId(STcpClientSlot& slot, int index)
{
	for (size_t i = 0; i < m_Slots.size(); ++i)
	{
		STcpClientSlot& other = m_Slots[i];
		if (static_cast<int>(i) == index || other.socket < 0 || other.id != slot.id)
			continue;
		TCP_LOG() << "TCP: Socket " << index << " replaces socket " << static_cast<int>(i) << " of id " << slot.id
		          << "\n";
		if (slot.pendingBlob == nullptr && other.pendingBlob != nullptr)
		{
			// The machine's new connection knows nothing of the old one's stream: what
			// waited for it starts again from its size.
			slot.pendingBlob = other.pendingBlob;
			slot.nextBlob = other.nextBlob;
			other.pendingBlob = nullptr;
			other.nextBlob = nullptr;
			slot.sent = 0;
			slot.sizeBytesSent = 0;
			slot.chunksSent = 0;
		}
		RemoveSlot(other);
	}
}

void CTcpServer::WatchIdentified(STcpClientSlot& slot, int index, short revents)
{
	// A client sends nothing after its id: what comes is read and dropped, a few pieces
	// an Update, and the end of its stream frees the slot.
	uint8_t scratch[512];
	for (int piece = 0; piece < 8; ++piece)
	{
		const ssize_t got = ::recv(slot.socket, scratch, sizeof(scratch), 0);
		if (got > 0)
			continue;
		const int error = got < 0 ? errno : 0;
		if (got < 0 && (WouldBlock(error) || error == EINTR))
		{
			// Nothing to read, but the other side hung up: the slot is over all the same.
			if ((revents & (POLLHUP | POLLERR)) == 0)
				return;
		}
		TCP_LOG() << "TCP: Socket " << index << " of id " << slot.id << " closed by its peer. Disconnecting.\n";
		RemoveSlot(slot);
		return;
	}
}

void CTcpServer::Update()
{
	if (m_Socket < 0)
		return;
	CloseSilentSlots();

	// One poll over the listener and every used slot: every slot is read (unidentified
	// slots for their id, identified ones for their peer closing), identified slots with
	// something to send are written.
	std::vector<pollfd> entries;
	std::vector<int> slotOf;
	entries.push_back({m_Socket, POLLIN, 0});
	slotOf.push_back(-1);
	for (size_t i = 0; i < m_Slots.size(); ++i)
	{
		const STcpClientSlot& slot = m_Slots[i];
		if (slot.socket < 0)
			continue;
		const short events = slot.id != -1 && slot.pendingBlob != nullptr ? POLLIN | POLLOUT : POLLIN;
		entries.push_back({slot.socket, events, 0});
		slotOf.push_back(static_cast<int>(i));
	}
	const int result = ::poll(entries.data(), entries.size(), 0);
	if (result < 0)
	{
		const int error = errno;
		if (WouldBlock(error) || error == EINTR)
			return;
		RaiseTcp(__LINE__, error, " calling server select.");
	}
	if (result == 0)
		return;

	// Reads first, so that a peer that closed is noticed in every slot, also when a send
	// to another one would block, and an id that has come is taken before a new
	// connection looks for room.
	for (size_t e = 1; e < entries.size(); ++e)
	{
		const int index = slotOf[e];
		STcpClientSlot& slot = m_Slots[static_cast<size_t>(index)];
		if (slot.socket != entries[e].fd || (entries[e].revents & (POLLIN | POLLHUP | POLLERR)) == 0)
			continue;
		if (slot.id == -1)
			ReceiveId(slot, index);
		else
			WatchIdentified(slot, index, entries[e].revents);
	}
	if ((entries[0].revents & POLLIN) != 0)
		for (int accepted = 0; accepted < TCP_ACCEPTS_PER_UPDATE && AcceptOne(); ++accepted)
		{
		}
	for (size_t e = 1; e < entries.size(); ++e)
	{
		const int index = slotOf[e];
		STcpClientSlot& slot = m_Slots[static_cast<size_t>(index)];
		if (slot.socket != entries[e].fd || (entries[e].revents & POLLOUT) == 0 || slot.id == -1 ||
		    slot.pendingBlob == nullptr)
			continue;
		if (!SendPending(slot, index))
			return;
	}
}
