#pragma once
// CSessionConfiguration: one multiplayer game as the engine knows it: session name, the
// name shown in game lists, where the host is reached (address text, numeric address,
// port), the game kind (type), availability (status), the session mode (basic type:
// 0 joins, 1 hosts, 2 single machine) and the version that runs it. A plain value.
//
// Token form: seven flat statements "port", "type", "string_address", "status",
// "session_name", "address", "basic_type" (no braces of its own); the game name, the
// version and the flag are not written.

#include "core/string.h"
#include "files/persistent.h"
#include "net/version.h"

#include <cstdint>

inline constexpr int DEFAULT_GAME_PORT = 1638;

// What a hosted game allows the connections that reach it, as the operator sets it in
// the game's settings (the "hosting" block of settings.txt):
//   connections_per_address  connections one address may hold at once (ENet's duplicate
//                            peers; 4)
//   request_wait             seconds a connection may stay without asking to join the
//                            game before it is dropped (10)
//   peer_timeout             seconds after which a machine that acknowledges nothing is
//                            taken for gone (8)
//   transfer_id_wait         seconds a connection to the large-file server may stay
//                            without naming its machine (5)
// A value outside its range (below) is reported with the file and line and clamped.
class CHostingSettings : public CPersistent
{
public:
	static constexpr int DEFAULT_CONNECTIONS_PER_ADDRESS = 4;
	static constexpr int DEFAULT_REQUEST_WAIT_SECONDS = 10;
	static constexpr int DEFAULT_PEER_TIMEOUT_SECONDS = 8;
	static constexpr int DEFAULT_TRANSFER_ID_WAIT_SECONDS = 5;
	// The ranges; ENet cannot hold more than 4095 peers.
	static constexpr int MAX_CONNECTIONS_PER_ADDRESS = 4095;
	static constexpr int MAX_WAIT_SECONDS = 600;

	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;

	int GetConnectionsPerAddress() const { return m_ConnectionsPerAddress; }
	int GetRequestWaitSeconds() const { return m_RequestWaitSeconds; }
	int GetPeerTimeoutSeconds() const { return m_PeerTimeoutSeconds; }
	int GetTransferIdWaitSeconds() const { return m_TransferIdWaitSeconds; }
	void SetConnectionsPerAddress(int count) { m_ConnectionsPerAddress = count; }
	void SetRequestWaitSeconds(int seconds) { m_RequestWaitSeconds = seconds; }
	void SetPeerTimeoutSeconds(int seconds) { m_PeerTimeoutSeconds = seconds; }
	void SetTransferIdWaitSeconds(int seconds) { m_TransferIdWaitSeconds = seconds; }

private:
	int m_ConnectionsPerAddress = DEFAULT_CONNECTIONS_PER_ADDRESS;
	int m_RequestWaitSeconds = DEFAULT_REQUEST_WAIT_SECONDS;
	int m_PeerTimeoutSeconds = DEFAULT_PEER_TIMEOUT_SECONDS;
	int m_TransferIdWaitSeconds = DEFAULT_TRANSFER_ID_WAIT_SECONDS;
};

class CSessionConfiguration : public CPersistent
{
public:
	CSessionConfiguration();
	CSessionConfiguration(const CString& sessionName, const CString& addressText, int port, const CString& gameName,
	                      uint32_t address, int type, int basicType, int status, const CVersion& version, bool flag);
	CSessionConfiguration(const CString& sessionName, const CString& addressText, int port, const CString& gameName,
	                      int status, int basicType, const CVersion& version, bool flag);
	CSessionConfiguration(const CSessionConfiguration&) = default;
	CSessionConfiguration& operator=(const CSessionConfiguration&) = default;
	~CSessionConfiguration() override;

	// Writes the statements directly, without a block.
	void WriteBlock(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;

	const CString& GetSessionName() const { return m_SessionName; }
	const CString& GetGameName() const { return m_GameName; }
	const CString& GetAddressText() const { return m_AddressText; }
	uint32_t GetAddress() const { return m_Address; }
	int GetType() const { return m_Type; }
	int GetStatus() const { return m_Status; }
	int& GetStatusRef() { return m_Status; }
	int GetPort() const { return m_Port; }
	int GetBasicType() const { return m_BasicType; }
	const CVersion& GetVersion() const { return m_Version; }
	bool GetFlag() const { return m_Flag; }
	void SetStatus(int status) { m_Status = status; }
	void SetPort(int port) { m_Port = port; }
	void SetSessionName(const CString& name) { m_SessionName = name; }
	void SetGameName(const CString& name) { m_GameName = name; }

	bool IsAvailable() const { return m_Status != 0; }
	// Same address text (case-sensitive), port and numeric address.
	bool IsSameHost(const CSessionConfiguration& other) const;

private:
	CString m_SessionName;
	CString m_GameName;
	CString m_AddressText;
	uint32_t m_Address = 0;
	int m_Type = 0;
	int m_Status = 0;
	int m_Port = 0;
	int m_BasicType = 2;
	CVersion m_Version;
	bool m_Flag = false;
};
