#pragma once
// Large-file transfer: moves one blob (in practice a save game) from the hosting
// machine to one other machine and reports the receiver's progress. CLargeFile cuts the
// blob into 1024-byte chunks that travel one at a time as session commands;
// CTcpLargeFile sends it whole over the TCP layer (net/tcp.h) beside the session.
//
// The session and its commands are reached through CLargeFileSessionHook: the session
// side implements it (machine ids and addresses, posting the starttransfer, sendchunk
// and chunkreceived commands), so the transfer itself does not depend on them.

#include "core/id.h"
#include "core/string.h"
#include "files/blob.h"
#include "net/sessionconfig.h"

#include <cstdint>
#include <list>
#include <memory>

class CTcpConnection;
class CTcpException;
class CLargeFile;

// The TCP port of the transfer when none is set.
inline constexpr int32_t LARGE_FILE_TCP_PORT = 1634;
// Bytes per chunk of an in-session transfer.
inline constexpr int32_t LARGE_FILE_CHUNK_SIZE = 1024;

class CLargeFileSessionHook
{
public:
	virtual ~CLargeFileSessionHook();

	// True on the machine that hosts the session.
	virtual bool IsAuthority() const = 0;
	virtual int32_t GetMachineId() const = 0;
	// On a joining machine: the hosting machine's IPv4 address, network byte order.
	virtual uint32_t GetOwnAddress() const = 0;
	// The IPv4 address (network byte order) and port the session knows for a machine;
	// address 0 when the machine is unknown.
	virtual uint32_t GetMachineAddress(int32_t machine) const = 0;
	virtual uint16_t GetMachinePort(int32_t machine) const = 0;
	// One session update.
	virtual void Update() = 0;
	// How long the large-file server of the hosting machine waits for a new connection to
	// name its machine.
	virtual int GetTransferIdWaitSeconds() const { return CHostingSettings::DEFAULT_TRANSFER_ID_WAIT_SECONDS; }

	// Posts the announcement of a transfer to the target machine (kind 0 in-session,
	// 1 TCP).
	virtual void PostStartTransfer(CLargeFile& file, int32_t kind) = 0;
	// Posts one chunk of an in-session transfer to the target machine.
	virtual void PostSendChunk(CLargeFile& file, const CBlob& chunk) = 0;
	// Posts a progress report of this machine to every machine.
	virtual void PostChunkReceived(int32_t machine, float progress, bool done) = 0;
};

class CLargeFile : public CReferenceObject
{
public:
	// A null id is replaced by a new run-time id; the object registers under the id.
	CLargeFile(const CID& id, int32_t targetMachine);
	~CLargeFile() override;

	virtual void Attach(CLargeFileSessionHook* session);
	virtual void Send(const CBlob& blob);
	virtual void SendNextChunk();
	virtual bool IsComplete() const { return m_Received == m_Total; }
	virtual CBlob* GetData() { return &m_Data; }
	virtual void Update() {}

	void AppendChunk(const CBlob& chunk);
	void ReportDone();
	float GetProgress() const;
	void MarkComplete() { m_Received = m_Total; }

	void SetNameAndValue(const CString& name, int32_t value);
	const CString& GetName() const { return m_TransferName; }
	int32_t GetUserValue() const { return m_UserValue; }

	const CString& GetErrorText() const { return m_ErrorText; }
	int32_t GetErrorCode() const { return m_ErrorCode; }
	bool IsOk() const { return m_Ok; }
	// The error-seen flag; sets it, so that a new error is shown once.
	bool TakeErrorSeen();
	void RecordError(const CTcpException& error);

	// The machine that announced the transfer to this one (the only one whose chunks it
	// takes); -1 for a file made on this machine or announced by a command made here.
	int32_t GetSourceMachine() const { return m_SourceMachine; }
	void SetSourceMachine(int32_t machine) { m_SourceMachine = machine; }

	int32_t GetTotal() const { return m_Total; }
	void SetTotal(int32_t total) { m_Total = total; }
	int32_t GetReceived() const { return m_Received; }
	int32_t GetTargetMachine() const { return m_TargetMachine; }
	size_t GetQueuedChunkCount() const { return m_Chunks.size(); }

protected:
	std::list<CBlob> m_Chunks;
	CBlob m_Data;
	int32_t m_Total = 0;
	int32_t m_Received = 0;
	int32_t m_ChunkSize = LARGE_FILE_CHUNK_SIZE;
	bool m_Sending = false;
	CLargeFileSessionHook* m_pSession = nullptr;
	int32_t m_TargetMachine;
	int32_t m_SourceMachine = -1;
	CString m_TransferName;
	int32_t m_UserValue = -1;
	bool m_Ok = true;
	CString m_ErrorText = "undefined error";
	int32_t m_ErrorCode = 0;
	bool m_ErrorSeen = true;
};

class CTcpLargeFile : public CLargeFile
{
public:
	CTcpLargeFile(const CID& id, int32_t targetMachine);
	~CTcpLargeFile() override;

	void Attach(CLargeFileSessionHook* session) override;
	void Send(const CBlob& blob) override;
	void SendNextChunk() override {}
	CBlob* GetData() override { return m_pReceivedData.get(); }
	void Update() override;

	size_t GetPendingSendCount() const { return m_PendingSends.size(); }

	// The process-wide endpoint shared by every TCP large file.
	static void KeepTcpEndpoint();
	static void ReleaseTcpEndpoint();
	static CTcpConnection* GetTcpEndpoint();
	static int32_t GetEndpointReferenceCount();
	// The port (default 1634) and the local address the server listens on (network
	// byte order, 0 for every local address) of endpoints made from now on.
	static void SetTcpPort(int32_t port, uint32_t listenAddress = 0);
	static int32_t GetTcpPort();

private:
	struct SPendingSend
	{
		uint32_t address;
		uint16_t port;
		std::unique_ptr<CBlob> blob;
	};

	void RecordTcpError(const CTcpException& error, const char* line);

	std::list<SPendingSend> m_PendingSends;
	int32_t m_LastReported = 0;
	std::unique_ptr<CBlob> m_pReceivedData;
	bool m_Counted = false;
};
