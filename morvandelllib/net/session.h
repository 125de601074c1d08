#pragma once
// CSession: the one road by which commands enter the game. PostCommand hands a command
// to the session's transport; each frame Update services the transport and executes what
// arrived, ordered commands strictly by identity, direct (target asynchronous) commands
// on arrival. The session also keeps the machines that take part, the kept commands that
// a late joiner replays, its configuration and versions, and tells its observers about
// its progress by events (ESessionEvent).
//
// Modes (ESessionMode): a session joins a host, hosts, runs a single machine (local
// transport) or serves the lobby. The network modes get the ENet channels
// (CClientTransport, CHostTransport, CMetaserverTransport) unless another factory is
// installed with SetNetworkTransportFactory; the single-machine transport is made here.

#include "core/list.h"
#include "core/string.h"
#include "net/commandqueue.h"
#include "net/executedhistory.h"
#include "net/filetransfer.h"
#include "net/sessionconfig.h"
#include "net/version.h"

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

// The value after an id or tick that a peer may have sent at its largest: wraps around to
// the smallest instead of overflowing.
inline int NextWrapping(int value)
{
	return static_cast<int>(static_cast<uint32_t>(value) + 1u);
}

class CBlob;
class CCommand;
class CLinkedTransport;
class CReceivedMessage;
class CSession;

// What a session tells its observers (CSessionInfoObserver::OnSessionEvent). The values
// are those the screens know.
enum ESessionEvent : int
{
	SESSION_EVENT_RUNNING = 0,            // running: state 4 entered, or Synchronise done
	SESSION_EVENT_REJOIN_REFUSED = 2,     // told on every update in state 7
	SESSION_EVENT_HOST_LOST = 3,          // the connection to the host was lost
	SESSION_EVENT_MACHINES_LEFT = 5,      // machines left: FetchDepartedMachines has them
	SESSION_EVENT_MACHINE_CONNECTED = 6,  // a new machine was accepted by the host
	SESSION_EVENT_GAME_STATE_ARRIVED = 8, // the host's game state arrived (state 6)
	SESSION_EVENT_KICKED = 9,             // this machine was kicked (state 8)
	SESSION_EVENT_SESSION_LOST = 11,      // the session is over; follows HOST_LOST
};

// How a session takes part (CSessionParameters::m_Mode, a configuration's basic type).
enum ESessionMode : int
{
	SESSION_MODE_CLIENT = 0,       // joins a host
	SESSION_MODE_HOST = 1,         // hosts a game
	SESSION_MODE_LOCAL = 2,        // a single machine, no network
	SESSION_MODE_LOBBY_SERVER = 3, // serves the lobby
};

// The session type a session reports to machines that ask (GetSessionType), as made
// from a mode.
enum ESessionType : int
{
	SESSION_TYPE_CLIENT = 2,
	SESSION_TYPE_HOST = 3,
	SESSION_TYPE_LOBBY_SERVER = 4,
	SESSION_TYPE_LOCAL = 5,
};

class CSessionInfoObserver
{
public:
	virtual ~CSessionInfoObserver();
	virtual void OnSessionEvent(int event) = 0;
	virtual void OnApplicationMessage() {}
};

// A message of the application layer received from the host; holds its payload.
class CApplicationMessage
{
public:
	explicit CApplicationMessage(const CBlob& payload);
	~CApplicationMessage();
	const CBlob& GetPayload() const { return *m_pPayload; }

private:
	CBlob* m_pPayload;
};

// The channel through which a session reaches the other machines. The base holds the
// lists shared by every channel; the defaults answer as a channel without network does.
class CSessionTransport
{
public:
	explicit CSessionTransport(CSession& session, uint16_t port = 0);
	virtual ~CSessionTransport();
	CSessionTransport(const CSessionTransport&) = delete;
	CSessionTransport& operator=(const CSessionTransport&) = delete;

	virtual bool InitialiseNetwork() { return true; }
	// Whether the machine takes part in the game as this channel knows it (machine 0 is
	// the host). The session passes 0 as the first value. A channel that knows no
	// machines answers false.
	virtual bool IsMachinePresent(int kind, int machineId)
	{
		(void)kind;
		(void)machineId;
		return false;
	}
	virtual bool Connect(bool reconnect, int value) = 0;
	virtual void Disconnect(int milliseconds) = 0;
	virtual bool SendMessage(const void* data, int size, int peer, bool reliable);
	virtual void SendCommand(std::unique_ptr<CCommand> command) = 0;
	virtual void Service(int mode) = 0;
	virtual CCommandQueue& GetReceivedCommands() { return m_ReceivedCommands; }
	// The session type of the machine at the other end.
	virtual int GetServerType() = 0;
	virtual std::vector<CSessionConfiguration> FindLocalGames() { return {}; }
	virtual void StartDiscovery() {}
	virtual void StopDiscovery() {}
	virtual const CList<CSessionConfiguration*>& UpdateDiscovery() { return m_FoundConfigurations; }
	virtual bool IsDiscovering() const { return false; }
	// Deletes the commands still in the received list and empties it.
	virtual void ClearReceivedCommands();
	virtual void KickMachine(int machineId) { (void)machineId; }
	virtual int32_t GetMachineAddress(int machineId) const { (void)machineId; return -1; }
	virtual uint16_t GetMachinePort(int machineId) const { (void)machineId; return 0xFFFF; }
	virtual CCommandQueue& GetPendingCommands() { return m_PendingCommands; }
	virtual CCommandQueue& GetDirectCommands() { return m_DirectCommands; }
	virtual bool IsTickstampConfirmed(uint16_t tickstamp) { (void)tickstamp; return true; }
	// Whether commands wait in the channel to be sent or carried out (a service then
	// waits for nothing).
	virtual bool HasCommandsWaiting() const { return false; }
	virtual int32_t GetOwnAddress() const { return 0; }
	virtual uint16_t GetPort() const { return m_Port; }
	// Received lobby messages (the lobby server's channel fills it).
	CList<CReceivedMessage*>& GetReceivedMessages() { return m_ReceivedMessages; }

	CSession& GetSession() const { return m_Session; }

protected:
	CList<CSessionConfiguration*> m_FoundConfigurations;
	uint16_t m_Port;
	CSession& m_Session;
	int m_ServiceTimeout = 15;
	CCommandQueue m_PendingCommands;
	CCommandQueue m_DirectCommands;
	CList<CReceivedMessage*> m_ReceivedMessages;
	CCommandQueue m_ReceivedCommands;
};

struct CSessionParameters
{
	CString m_SessionName;
	CString m_AddressText;
	int m_Mode = SESSION_MODE_LOCAL; // an ESessionMode
	int m_Port = DEFAULT_GAME_PORT;
	int m_PeerLimit = 10000;
	int m_IncomingBandwidth = 0;
	int m_OutgoingBandwidth = 0;
	CVersion m_Version;
	// What a hosting transport allows the connections that reach it.
	CHostingSettings m_Hosting;
};

// Makes the transport of a network mode (client, host, lobby server) for a session;
// null when it cannot.
// Without a factory set (or after setting null) the ENet channels are made:
// CClientTransport, CHostTransport and CMetaserverTransport.
using NetworkTransportFactory = CSessionTransport* (*)(CSession& session, int mode);
void SetNetworkTransportFactory(NetworkTransportFactory factory);
CSessionTransport* CreateENetTransport(CSession& session, int mode);

class CSession
{
public:
	static constexpr int STATE_NOT_CONNECTED = 0;
	static constexpr int STATE_RUNNING = 4;
	static constexpr int STATE_WAITING_FOR_GAME_STATE = 5;
	static constexpr int STATE_GAME_STATE_RECEIVED = 6;
	static constexpr int STATE_REJOIN_REFUSED = 7;
	static constexpr int STATE_KICKED = 8;
	static constexpr int STATE_BANNED = 9;
	static constexpr int STATE_OTHER_VERSION = 10;

	explicit CSession(const CSessionConfiguration& configuration);
	explicit CSession(const CSessionParameters& parameters);
	virtual ~CSession();
	CSession(const CSession&) = delete;
	CSession& operator=(const CSession&) = delete;

	// Observers, told in insertion order.
	virtual void AddObserver(CSessionInfoObserver* observer);
	virtual void RemoveObserver(CSessionInfoObserver* observer);
	virtual void* GetClassObservable() { return nullptr; }
	void NotifyObservers(ESessionEvent event);

	// Once per frame; false only in state 7.
	bool Update();
	// Hands the command to the transport (without a transport it is dropped).
	void PostCommand(std::unique_ptr<CCommand> command);
	bool Connect(int value);
	void Disconnect(int milliseconds);
	void Synchronise();
	int GetServerType() const;

	int GetState() const { return m_State; }
	void SetState(int state);
	const CSessionConfiguration& GetConfiguration() const { return m_Configuration; }
	const CVersion& GetVersion() const { return m_Version; }
	void SetVersion(const CVersion& version) { m_Version = version; }
	bool IsAuthority() const { return m_Authority; }
	const CString& GetName() const { return m_Name; }
	const CString& GetAddressText() const { return m_AddressText; }
	int GetPort() const;
	// The port the session was made with (the transport may report another one).
	int GetConfiguredPort() const { return m_Port; }
	int GetPeerLimit() const { return m_PeerLimit; }
	int GetIncomingBandwidth() const { return m_IncomingBandwidth; }
	int GetOutgoingBandwidth() const { return m_OutgoingBandwidth; }
	const CHostingSettings& GetHostingSettings() const { return m_Hosting; }
	int GetSessionType() const { return m_SessionType; }
	CSessionTransport* GetTransport() const { return m_pTransport; }
	// Replaces the session's transport (made for this session); takes ownership and
	// deletes the one held before. Null leaves the session without a transport.
	void SetTransport(CSessionTransport* transport);
	// A second transport beside the main one, linking this session to a session of the
	// same process (takes ownership; deletes the one held before). Every update hands it
	// the commands the main transport delivered, before they run, and posts what it
	// collected from the other session through the main transport, so that both
	// sessions run one sequence in this session's order.
	void SetLinkedTransport(CLinkedTransport* transport);
	CLinkedTransport* GetLinkedTransport() const { return m_pLinkedTransport; }
	// Whether the machine takes part, as the transport knows it (machine 0 is the host);
	// false without a transport.
	bool IsMachinePresent(int machineId) const;

	int GetTick() const { return m_Tick; }
	void SetTick(int tick) { m_Tick = tick; }
	// The tick after the current one. A host may set any tick, the largest too, and a
	// client steps on from it: the count wraps around there instead of overflowing.
	void AdvanceTick() { m_Tick = NextWrapping(m_Tick); }
	int GetLastIdentity() const { return m_LastIdentity; }
	const CExecutedHistory& GetExecutedHistory() const { return m_ExecutedHistory; }
	const CCommandQueue& GetKeptCommands() const { return m_KeptCommands; }
	// A command that reached a client after its game state and before it synchronised;
	// it is replayed after the game state's commands.
	void AddEarlyCommand(std::unique_ptr<CCommand> command);
	// True when the session was made from a configuration (not from parameters).
	bool IsBuiltFromConfiguration() const { return m_FromConfiguration; }
	// Ordered commands that arrived ahead of a gap in the identities, waiting for it.
	int GetHeldCommandCount() const { return static_cast<int>(m_HeldCommands.size()); }
	bool IsExecuting() const { return m_Executing; }
	// Whether commands posted or received wait to be carried out by a later update.
	bool HasCommandsWaiting() const { return m_pTransport && m_pTransport->HasCommandsWaiting(); }
	// True while Synchronise runs: the updates it makes on the way wait for nothing.
	bool IsSynchronising() const { return m_Synchronising; }
	void SetHostLost() { m_HostLost = true; }
	// Takes ownership; replaces the data held before.
	void SetGameStateData(CBlob* data);
	const CBlob* GetGameStateData() const { return m_pGameStateData; }
	void SetHostAddress(int32_t address) { m_HostAddress = address; }
	int32_t GetHostAddress() const { return m_HostAddress; }
	int32_t GetJoinedServerAddress() const { return m_JoinedServerAddress; }
	void SetJoinedServerAddress(int32_t address) { m_JoinedServerAddress = address; }
	void SetLastAcceptedPeer(int peer) { m_LastAcceptedPeer = peer; }
	int GetLastAcceptedPeer() const { return m_LastAcceptedPeer; }

	// Membership and services ---------------------------------------------------------
	int GetMachineId() const { return m_OwnMachineId; }
	void SetMachineId(int id);
	int TakeNextMachineId()
	{
		const int id = m_NextMachineId;
		m_NextMachineId = NextWrapping(id);
		return id;
	}
	void SetNextMachineId(int id) { m_NextMachineId = id; }
	void AddMachine(int id) { m_Machines.AddTail(id); }
	int RemoveMachine(int id);
	const CList<int>& GetMachines() const { return m_Machines; }
	void FetchDepartedMachines(CList<int>& target);
	void AddDepartedAddress(int machineId, int address, int port);
	std::pair<int, int> TakeDepartedAddress(int machineId);
	void BanMachine(int machineId);
	bool IsAddressBanned(int address) const { return m_BannedAddresses.Contains(address); }
	void KickMachine(int machineId);
	int32_t GetMachineAddress(int machineId) const;
	uint16_t GetMachinePort(int machineId) const;
	int32_t GetOwnAddress() const;
	void StartDiscovery(int kind);
	void StopDiscovery();
	bool IsDiscovering() const;
	// The configurations found by discovery whose type equals the discovery kind. The
	// pointers belong to the transport.
	CList<CSessionConfiguration*> GetDiscoveredSessions();
	// Takes ownership.
	void AddApplicationMessage(CApplicationMessage* message);
	CList<CApplicationMessage*>& GetApplicationMessages() { return m_ApplicationMessages; }
	bool HasIncomingMessages() const;
	void FetchIncomingMessages(CList<CReceivedMessage*>& target);
	// Takes ownership; deletes the configuration held before.
	void SetLobbyConfiguration(CSessionConfiguration* configuration);
	CSessionConfiguration* GetLobbyConfiguration() const { return m_pLobbyConfiguration; }
	const CVersion& GetPeerVersion() const { return m_PeerVersion; }
	void SetPeerVersion(const CVersion& version) { m_PeerVersion = version; }

private:
	void Initialise(int mode, bool fromConfiguration);
	void ExecuteCommandStep();
	// Runs one ordered command that is in order; last identity advances first.
	void ExecuteOrdered(std::unique_ptr<CCommand> command);
	// Executes the ordered commands held for identities that are now next.
	void ExecuteHeldCommands();
	void ExecuteDirectCommands();
	void AddToHistory(int identity);

	CList<CSessionInfoObserver*> m_Observers;
	int m_DiscoveryKind = 0;
	int m_State = STATE_NOT_CONNECTED;
	int m_SessionType = 0;
	bool m_Authority = false;
	CSessionTransport* m_pTransport = nullptr;
	CLinkedTransport* m_pLinkedTransport = nullptr;
	std::vector<std::unique_ptr<CCommand>> m_Batch;
	CList<int> m_Machines;
	int m_NextMachineId = 2;
	int m_OwnMachineId = 1;
	CList<int> m_DepartedMachines;
	struct SDepartedAddress
	{
		int m_MachineId;
		int m_Address;
		int m_Port;
	};
	std::vector<SDepartedAddress> m_DepartedAddresses;
	CString m_AddressText;
	int m_Port = 0;
	int m_PeerLimit = 10000;
	int m_IncomingBandwidth = 0;
	int m_OutgoingBandwidth = 0;
	CHostingSettings m_Hosting;
	CString m_Name;
	CCommandQueue m_KeptCommands;
	CList<int> m_BannedAddresses;
	CList<CApplicationMessage*> m_ApplicationMessages;
	CBlob* m_pGameStateData = nullptr;
	CSessionConfiguration m_Configuration;
	CSessionConfiguration* m_pLobbyConfiguration = nullptr;
	CVersion m_Version;
	CVersion m_PeerVersion;
	CExecutedHistory m_ExecutedHistory;
	bool m_Executing = false;
	bool m_Synchronising = false;
	int m_LastIdentity = 0;
	bool m_HostLost = false;
	bool m_FromConfiguration = false;
	int m_Tick = 0;
	int32_t m_HostAddress = 0;
	int32_t m_JoinedServerAddress = -1;
	int m_LastAcceptedPeer = -1;
	// Ordered commands ahead of a gap, by identity.
	std::map<int, std::unique_ptr<CCommand>> m_HeldCommands;
};

// The session as a large-file transfer sees it: machine ids, the addresses the session
// knows for them (so that a TCP peer may claim a machine id only from that machine's
// address) and the update. Posting the transfer commands is left to the subclass that
// knows those commands.
class CSessionLargeFileHook : public CLargeFileSessionHook
{
public:
	explicit CSessionLargeFileHook(CSession& session) : m_Session(session) {}
	bool IsAuthority() const override { return m_Session.IsAuthority(); }
	int32_t GetMachineId() const override { return m_Session.GetMachineId(); }
	// The host's address on a joining machine.
	uint32_t GetOwnAddress() const override { return static_cast<uint32_t>(m_Session.GetOwnAddress()); }
	// 0 when the session knows no address for the machine.
	uint32_t GetMachineAddress(int32_t machine) const override;
	uint16_t GetMachinePort(int32_t machine) const override { return m_Session.GetMachinePort(machine); }
	void Update() override { m_Session.Update(); }
	int GetTransferIdWaitSeconds() const override { return m_Session.GetHostingSettings().GetTransferIdWaitSeconds(); }
	CSession& GetSession() const { return m_Session; }

private:
	CSession& m_Session;
};

// The engine's registry of sessions by name (the lobby server and the chat find their
// session through it).
void RegisterSession(const CString& name, CSession* session);
CSession* FindSessionByName(const CString& name);
void UnregisterSession(const CString& name);
