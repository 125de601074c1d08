/*
 * Moves a blob to another machine either as a queue of chunks posted through the session hook or
 * whole through a TCP endpoint that the process shares. Send fills the queue or hands the blob
 * over and then posts the announcement, so the file needs its session from Attach first. The
 * chunked form advances when SendNextChunk or AppendChunk is called, while the TCP form advances
 * in Update, which retries waiting sends and, on a receiving machine, turns the endpoint's byte
 * count into progress reports. m_Total and m_Received count chunks in the first form and bytes in
 * the second.
 */
#include "net/filetransfer.h"

#include "core/exception.h"
#include "log/logstream.h"
#include "net/tcp.h"

#include <algorithm>

namespace
{
#define LARGE_FILE_LOG() MakeLogStream("largefile", __LINE__, LOG_MESSAGING_DEBUG)

// The process-wide TCP endpoint: a server on the hosting machine, a client elsewhere.
CTcpConnection* s_pEndpoint = nullptr;
// One count per TCP large file attached to the endpoint.
int32_t s_EndpointReferences = 0;
// While set, the endpoint outlives its last reference.
bool s_KeepEndpoint = false;
int32_t s_TcpPort = LARGE_FILE_TCP_PORT;
uint32_t s_ListenAddress = 0;

// The count is reset along with the pointer, so the next endpoint starts again from zero.
void DeleteEndpoint()
{
	delete s_pEndpoint;
	s_pEndpoint = nullptr;
	s_EndpointReferences = 0;
}
} // namespace

CLargeFileSessionHook::~CLargeFileSessionHook() = default;

// --- CLargeFile -------------------------------------------------------------------

CLargeFile::CLargeFile(const CID& id, int32_t targetMachine) : m_TargetMachine(targetMachine)
{
	SetId(id.IsNull() ? MakeNewId() : id);
}

CLargeFile::~CLargeFile() = default;

void CLargeFile::Attach(CLargeFileSessionHook* session) { m_pSession = session; }

void CLargeFile::Send(const CBlob& blob)
{
	const auto size = static_cast<int32_t>(blob.GetSize());
	// Rounds up: 2500 bytes give 2 full chunks plus a remainder of 452, so 3. An empty blob gives
	// 0, which IsComplete treats as finished at once.
	m_Total = size / m_ChunkSize + (size % m_ChunkSize != 0 ? 1 : 0);
	if (m_pSession != nullptr)
		m_pSession->Update();
	for (int32_t i = 0; i < m_Total; ++i)
	{
		CBlob chunk;
		// Chunk 2 of that blob asks for bytes 2048 to 3072. The operands are widened before
		// multiplying, so the offset is not computed in 32-bit signed arithmetic.
		blob.CopyRange(static_cast<size_t>(i) * static_cast<size_t>(m_ChunkSize),
		               static_cast<size_t>(i + 1) * static_cast<size_t>(m_ChunkSize), chunk);
		LARGE_FILE_LOG() << "Appending #" << i << " size: " << chunk.GetSize() << "\n";
		m_Chunks.push_back(std::move(chunk));
	}
	m_Sending = true;
	// Posted last because the announcement reads m_Total from this file.
	if (m_pSession != nullptr)
		m_pSession->PostStartTransfer(*this, 0);
}

void CLargeFile::SendNextChunk()
{
	// An empty queue is normal here, as a request can follow the last chunk.
	if (m_Chunks.empty())
		return;
	LARGE_FILE_LOG() << "Sening blob size " << m_Chunks.front().GetSize() << "\n";
	if (m_pSession != nullptr)
		m_pSession->PostSendChunk(*this, m_Chunks.front());
	// Removed only after posting, since the hook receives a reference to the front element.
	m_Chunks.pop_front();
}

void CLargeFile::AppendChunk(const CBlob& chunk)
{
	// Chunks beyond the announced total are dropped, so m_Received cannot pass m_Total here.
	if (IsComplete())
		return;
	m_Data.Append(chunk);
	++m_Received;
	if (!m_Chunks.empty())
		SendNextChunk();
	// Done stays false even when this was the last chunk; the final report is left to ReportDone.
	if (m_pSession != nullptr)
		m_pSession->PostChunkReceived(m_pSession->GetMachineId(), GetProgress(), false);
}

void CLargeFile::ReportDone()
{
	if (m_pSession != nullptr)
		m_pSession->PostChunkReceived(m_pSession->GetMachineId(), 1.0f, true);
}

float CLargeFile::GetProgress() const
{
	// Avoids a division by zero. An empty transfer therefore reads 0 here although IsComplete is
	// true, whereas ReportDone sends a fixed 1.
	if (m_Total <= 0)
		return 0.0f;
	return static_cast<float>(m_Received) / static_cast<float>(m_Total);
}

void CLargeFile::SetNameAndValue(const CString& name, int32_t value)
{
	m_TransferName = name;
	m_UserValue = value;
}

bool CLargeFile::TakeErrorSeen()
{
	const bool seen = m_ErrorSeen;
	m_ErrorSeen = true;
	return seen;
}

void CLargeFile::RecordError(const CTcpException& error)
{
	// Compared before the old text is overwritten. Repeating the same text leaves the flag alone,
	// so an error that recurs on each Update is not announced again.
	if (error.GetDescription() != m_ErrorText)
		m_ErrorSeen = false;
	m_ErrorText = error.GetDescription();
	m_ErrorCode = error.GetCode();
}

// --- CTcpLargeFile ----------------------------------------------------------------

CTcpLargeFile::CTcpLargeFile(const CID& id, int32_t targetMachine) : CLargeFile(id, targetMachine) {}

CTcpLargeFile::~CTcpLargeFile()
{
	m_pReceivedData.reset();
	if (s_pEndpoint == nullptr)
		return;
	// Only a sender closes its receiver's connection: a receiving machine's one client
	// carries every transfer to it.
	if (m_TargetMachine >= 0)
		s_pEndpoint->CloseConnection(m_TargetMachine);
	// Only a file that took a reference gives one back; one that was never attached must not lower
	// the count.
	if (m_Counted && s_EndpointReferences > 0)
		--s_EndpointReferences;
	if (s_EndpointReferences <= 0 && !s_KeepEndpoint)
		DeleteEndpoint();
}

void CTcpLargeFile::KeepTcpEndpoint() { s_KeepEndpoint = true; }

void CTcpLargeFile::ReleaseTcpEndpoint()
{
	// With references left, the endpoint stays until the last file's destructor deletes it.
	s_KeepEndpoint = false;
	if (s_EndpointReferences <= 0)
		DeleteEndpoint();
}

CTcpConnection* CTcpLargeFile::GetTcpEndpoint() { return s_pEndpoint; }

int32_t CTcpLargeFile::GetEndpointReferenceCount() { return s_EndpointReferences; }

void CTcpLargeFile::SetTcpPort(int32_t port, uint32_t listenAddress)
{
	// Read only when Attach creates an endpoint; one that is already running keeps its old values.
	s_TcpPort = port;
	s_ListenAddress = listenAddress;
}

int32_t CTcpLargeFile::GetTcpPort() { return s_TcpPort; }

void CTcpLargeFile::RecordTcpError(const CTcpException& error, const char* line)
{
	RecordError(error);
	LARGE_FILE_LOG() << line << "\n";
	LARGE_FILE_LOG() << error.GetDescription() << "\n";
	m_Ok = false;
}

void CTcpLargeFile::Attach(CLargeFileSessionHook* session)
{
	// A null session only detaches the hook; a reference already taken is held until destruction.
	m_pSession = session;
	if (session == nullptr)
		return;
	if (s_pEndpoint != nullptr)
	{
		// Every attached large file holds the shared endpoint.
		if (!m_Counted)
		{
			++s_EndpointReferences;
			m_Counted = true;
		}
		return;
	}
	try
	{
		if (session->IsAuthority())
		{
			auto* server = new CTcpServer(s_TcpPort, s_ListenAddress);
			// The wait and the check are set before Start. The check keeps the raw session
			// pointer, so the hook must outlive the server.
			server->SetIdWait(std::chrono::seconds(session->GetTransferIdWaitSeconds()));
			// A peer may only claim a machine id from the address the session knows
			// for that machine.
			server->SetIdCheck([session](int32_t id, uint32_t peerAddress) {
				// An unknown machine reads as 0, which must not count as a match even for a peer
				// address of 0.
				const uint32_t known = session->GetMachineAddress(id);
				return known != 0 && known == peerAddress;
			});
			s_pEndpoint = server;
			server->Start();
		}
		else
		{
			const int32_t machine = session->GetMachineId();
			s_pEndpoint = new CTcpClient(session->GetOwnAddress(), s_TcpPort, machine);
			s_pEndpoint->Start();
			LARGE_FILE_LOG() << "Large file: Creating client with id " << machine << "\n";
		}
		++s_EndpointReferences;
		m_Counted = true;
	}
	catch (const CTcpException& error)
	{
		RecordTcpError(error, "Large file: Server connection error.");
	}
}

void CTcpLargeFile::Send(const CBlob& blob)
{
	auto copy = std::make_unique<CBlob>(blob);
	try
	{
		const uint32_t address = m_pSession != nullptr ? m_pSession->GetMachineAddress(m_TargetMachine) : 0;
		const uint16_t port = m_pSession != nullptr ? m_pSession->GetMachinePort(m_TargetMachine) : 0;
		// SendTo takes ownership of the blob only when it returns true, hence the release.
		// Otherwise the copy waits in m_PendingSends for Update to retry.
		if (s_pEndpoint != nullptr && s_pEndpoint->SendTo(copy.get(), m_TargetMachine))
			copy.release();
		else
			m_PendingSends.push_back({address, port, std::move(copy)});
		// The total is in bytes and must be set before the announcement below reads it.
		m_Total = static_cast<int32_t>(blob.GetSize());
	}
	catch (const CTcpException& error)
	{
		RecordTcpError(error, "Large file: Tcp error error.");
	}
	if (m_pSession != nullptr)
	{
		m_pSession->Update();
		m_pSession->PostStartTransfer(*this, 1);
	}
}

void CTcpLargeFile::Update()
{
	if (s_pEndpoint == nullptr)
		return;
	try
	{
		s_pEndpoint->Update();
	}
	catch (const CTcpException& error)
	{
		RecordTcpError(error, "Large file: Tcp error error.");
	}

	// A separate try block, so that an error in the endpoint's update does not skip the waiting
	// sends.
	try
	{
		for (auto entry = m_PendingSends.begin(); entry != m_PendingSends.end();)
		{
			if (s_pEndpoint->SendTo(entry->blob.get(), m_TargetMachine))
			{
				// Released before erasing, or the list entry would delete a blob the endpoint now
				// owns.
				entry->blob.release();
				entry = m_PendingSends.erase(entry);
			}
			else
			{
				++entry;
			}
		}
	}
	catch (const CTcpException& error)
	{
		RecordTcpError(error, "Large file: Tcp error error.");
	}

	// Only the receiving side measures progress; the hosting machine stops here.
	if (m_pSession == nullptr || m_pSession->IsAuthority())
		return;

	bool reported = false;
	const int32_t bytes = s_pEndpoint->GetReceivedBytes();
	if (bytes != m_Received)
	{
		m_Received = bytes;
		const float total = static_cast<float>(m_Total);
		const float last = m_Total > 0 ? static_cast<float>(m_LastReported) / total : 0.0f;
		const float now = m_Total > 0 ? static_cast<float>(m_Received) / total : 0.0f;
		// Reports only steps above one percent, or completion. With a total of 200000 and 50000
		// last reported, 51000 is a step of 0.005 and stays silent, while 53000 is 0.015 and is
		// posted.
		if (now - last > 0.01f || IsComplete())
		{
			m_pSession->PostChunkReceived(m_pSession->GetMachineId(), GetProgress(), IsComplete());
			m_LastReported = m_Received;
			reported = true;
		}
	}
	if (IsComplete() && m_pReceivedData == nullptr)
	{
		// If nothing can be taken yet, m_pReceivedData stays null and the next Update asks again.
		if (CBlob* received = s_pEndpoint->TakeReceived())
		{
			m_pReceivedData = std::make_unique<CBlob>(*received);
			// An empty blob completes without a byte arriving: it still gets its report.
			if (!reported)
				m_pSession->PostChunkReceived(m_pSession->GetMachineId(), GetProgress(), true);
		}
	}
}
