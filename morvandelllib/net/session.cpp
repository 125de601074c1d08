/*
 * Drives a session: it picks a transport for the session's mode, then on each Update services it
 * and runs the commands it delivered. Ordered commands carry rising identities and run through
 * ExecuteOrdered, with m_HeldCommands bridging gaps; direct commands run beside that sequence and
 * are checked against the history instead. A joining machine first waits for a game state, which
 * Synchronise replays together with the kept and pending commands before the session starts
 * running. The m_Executing flag, set around command execution, stops nested updates. Membership,
 * discovery and message calls mostly pass through to the transport, which may be null.
 */
#include "net/session.h"

#include "core/id.h"
#include "core/random.h"
#include "files/blob.h"
#include "files/lexer.h"
#include "files/memoryfile.h"
#include "files/reader.h"
#include "log/logstream.h"
#include "net/command.h"
#include "net/enetclient.h"
#include "net/enethost.h"
#include "net/linkedtransport.h"
#include "net/localtransport.h"
#include "net/metaserver.h"

namespace
{
// Null selects CreateENetTransport. The value is read while a session is being made, so a new
// factory affects only sessions created afterwards.
NetworkTransportFactory g_NetworkTransportFactory = nullptr;

// Sets one of the session's flags (executing, synchronising) for the life of the guard,
// so that a command that throws still clears it.
class CExecutingGuard
{
public:
	explicit CExecutingGuard(bool& flag) : m_Flag(flag) { m_Flag = true; }
	// Writes false rather than the former value, so two guards on the same flag must not nest; the
	// inner one would clear it too early. The code that runs commands tests m_Executing before it
	// gets here.
	~CExecutingGuard() { m_Flag = false; }
	CExecutingGuard(const CExecutingGuard&) = delete;
	CExecutingGuard& operator=(const CExecutingGuard&) = delete;

private:
	bool& m_Flag;
};
}

void SetNetworkTransportFactory(NetworkTransportFactory factory)
{
	g_NetworkTransportFactory = factory;
}

CSessionTransport* CreateENetTransport(CSession& session, int mode)
{
	// A session made from a configuration without an address text reaches the
	// configuration's numeric address.
	const bool numeric = session.IsBuiltFromConfiguration() && session.GetAddressText().IsEmpty();
	const uint32_t address = session.GetConfiguration().GetAddress();
	const auto port = static_cast<uint16_t>(session.GetConfiguredPort());
	switch (mode)
	{
	case SESSION_MODE_CLIENT:
		if (numeric)
			return new CClientTransport(session, address, port, session.GetIncomingBandwidth(),
			                            session.GetOutgoingBandwidth());
		return new CClientTransport(session, session.GetAddressText(), port, session.GetIncomingBandwidth(),
		                            session.GetOutgoingBandwidth());
	case SESSION_MODE_HOST:
	{
		CHostTransport* host =
			numeric ? new CHostTransport(session, address, port, session.GetPeerLimit(), session.GetIncomingBandwidth(),
			                             session.GetOutgoingBandwidth())
			        : new CHostTransport(session, session.GetAddressText(), port, session.GetPeerLimit(),
			                             session.GetIncomingBandwidth(), session.GetOutgoingBandwidth());
		host->ApplyLimits(session.GetHostingSettings());
		return host;
	}
	// The 10000 is above what ENet can number, so the transport falls back to ENet's maximum of
	// 4095 peers.
	case SESSION_MODE_LOBBY_SERVER: return new CMetaserverTransport(session, session.GetAddressText(), port, 10000);
	default: return nullptr;
	}
}

uint32_t CSessionLargeFileHook::GetMachineAddress(int32_t machine) const
{
	const int32_t address = m_Session.GetMachineAddress(machine);
	return address == -1 ? 0u : static_cast<uint32_t>(address);
}

CSessionInfoObserver::~CSessionInfoObserver() = default;

CApplicationMessage::CApplicationMessage(const CBlob& payload) : m_pPayload(new CBlob(payload))
{
}

CApplicationMessage::~CApplicationMessage()
{
	delete m_pPayload;
}

// Transport base -------------------------------------------------------------------------

CSessionTransport::CSessionTransport(CSession& session, uint16_t port) : m_Port(port), m_Session(session)
{
}

CSessionTransport::~CSessionTransport()
{
	m_PendingCommands.Clear();
	m_DirectCommands.Clear();
	// Messages nobody fetched are held as plain pointers and still belong to the transport, so
	// they must be deleted along with the list.
	m_ReceivedMessages.RemoveAndDeleteAll();
	m_ReceivedCommands.Clear();
}

bool CSessionTransport::SendMessage(const void* data, int size, int peer, bool reliable)
{
	(void)data;
	(void)size;
	(void)peer;
	(void)reliable;
	// The base transport carries no raw messages; false tells the caller that nothing was sent.
	return false;
}

void CSessionTransport::ClearReceivedCommands()
{
	m_ReceivedCommands.Clear();
}

// Session --------------------------------------------------------------------------------

CSession::CSession(const CSessionConfiguration& configuration)
	: m_AddressText(configuration.GetAddressText()), m_Port(configuration.GetPort()),
	  m_Name(configuration.GetSessionName()), m_Configuration(configuration), m_Version(configuration.GetVersion())
{
	m_SessionType = configuration.GetType();
	Initialise(configuration.GetBasicType(), true);
}

CSession::CSession(const CSessionParameters& parameters)
	: m_AddressText(parameters.m_AddressText), m_Port(parameters.m_Port), m_PeerLimit(parameters.m_PeerLimit),
	  m_IncomingBandwidth(parameters.m_IncomingBandwidth), m_OutgoingBandwidth(parameters.m_OutgoingBandwidth),
	  m_Hosting(parameters.m_Hosting), m_Name(parameters.m_SessionName),
	  m_Configuration(parameters.m_SessionName, parameters.m_AddressText, parameters.m_Port, "Default Game", 0, 0,
	                  parameters.m_Mode, 1, CVersion(), false),
	  m_Version(parameters.m_Version)
{
	// The session type follows from the mode, and any mode not listed counts as local. Initialise
	// still gets the raw mode and decides on the transport by itself.
	switch (parameters.m_Mode)
	{
	case SESSION_MODE_CLIENT: m_SessionType = SESSION_TYPE_CLIENT; break;
	case SESSION_MODE_HOST: m_SessionType = SESSION_TYPE_HOST; break;
	case SESSION_MODE_LOBBY_SERVER: m_SessionType = SESSION_TYPE_LOBBY_SERVER; break;
	default: m_SessionType = SESSION_TYPE_LOCAL; break;
	}
	Initialise(parameters.m_Mode, false);
}

void CSession::Initialise(int mode, bool fromConfiguration)
{
	// Must be set before the transport is made: CreateENetTransport asks the session for it to
	// choose between the numeric address and the address text.
	m_FromConfiguration = fromConfiguration;
	m_Authority = mode == SESSION_MODE_HOST || mode == SESSION_MODE_LOCAL;
	if (mode == SESSION_MODE_LOCAL)
		m_pTransport = new CLocalTransport(*this);
	else if (mode >= SESSION_MODE_CLIENT && (mode <= SESSION_MODE_LOBBY_SERVER || !fromConfiguration))
	{
		// Made from parameters, every mode above the lobby server's serves the lobby.
		NetworkTransportFactory factory = g_NetworkTransportFactory ? g_NetworkTransportFactory : &CreateENetTransport;
		// The factory receives a session whose constructor is still running, so whatever a
		// transport reads from it has to be set by now. A configuration with a mode above the
		// lobby server's makes no transport at all, which is why other methods test for null.
		m_pTransport = factory(*this, mode > SESSION_MODE_LOBBY_SERVER ? SESSION_MODE_LOBBY_SERVER : mode);
	}
	if (mode == SESSION_MODE_HOST || mode == SESSION_MODE_LOCAL)
		m_State = STATE_RUNNING;
	// The host counts itself as a machine; clients are added as they are accepted.
	if (mode == SESSION_MODE_HOST)
		m_Machines.AddTail(m_OwnMachineId);
	// A session without a name is not registered: it could never be removed again.
	if (!m_Name.IsEmpty())
		RegisterSession(m_Name, this);
}

CSession::~CSession()
{
	// The transports refer back to this session, so they go first, while its members still exist.
	delete m_pLinkedTransport;
	m_pLinkedTransport = nullptr;
	delete m_pTransport;
	m_pTransport = nullptr;
	if (!m_Name.IsEmpty())
		UnregisterSession(m_Name);
	m_Batch.clear();
	m_HeldCommands.clear();
	m_KeptCommands.Clear();
	m_ApplicationMessages.RemoveAndDeleteAll();
	delete m_pLobbyConfiguration;
	delete m_pGameStateData;
	LOG_STREAM(LOG_MESSAGING_DEBUG) << "Terminated session " << m_Name << " after " << m_LastIdentity
	                                << " executed commands";
}

void CSession::AddObserver(CSessionInfoObserver* observer)
{
	m_Observers.AddTail(observer);
}

void CSession::RemoveObserver(CSessionInfoObserver* observer)
{
	m_Observers.Remove(observer);
}

void CSession::NotifyObservers(ESessionEvent event)
{
	// The list is locked so that an observer may remove itself while being told.
	const bool wasLocked = m_Observers.IsLocked();
	m_Observers.Lock();
	for (CSessionInfoObserver* observer : m_Observers)
		observer->OnSessionEvent(event);
	// Only the outermost notification purges. If an observer causes another event while being
	// told, the inner call finds the list locked and leaves removed nodes in place for the loop
	// still walking it.
	if (!wasLocked)
		m_Observers.UnlockAndPurge();
}

void CSession::SetState(int state)
{
	// Running and game-state-received are announced only on entry, being kicked every time it is
	// set, and other states silently. The state is stored before observers are told, so they
	// already see the new one.
	if (state == STATE_RUNNING && m_State != STATE_RUNNING)
	{
		m_State = state;
		NotifyObservers(SESSION_EVENT_RUNNING);
	}
	else if (state == STATE_GAME_STATE_RECEIVED && m_State != STATE_GAME_STATE_RECEIVED)
	{
		m_State = state;
		NotifyObservers(SESSION_EVENT_GAME_STATE_ARRIVED);
	}
	else if (state == STATE_KICKED)
	{
		m_State = state;
		NotifyObservers(SESSION_EVENT_KICKED);
	}
	else
		m_State = state;
}

bool CSession::Update()
{
	if (m_HostLost)
	{
		// Cleared before the observers are told, so that an Update called by one of them does not
		// announce the loss again.
		m_HostLost = false;
		NotifyObservers(SESSION_EVENT_HOST_LOST);
		NotifyObservers(SESSION_EVENT_SESSION_LOST);
	}
	if (m_State == STATE_REJOIN_REFUSED)
	{
		NotifyObservers(SESSION_EVENT_REJOIN_REFUSED);
		// The only case that answers false. The state stays as it is, so every further Update
		// repeats the event and answers false again.
		return false;
	}
	if (m_State == STATE_RUNNING)
	{
		ExecuteCommandStep();
		return true;
	}
	// Inside a command's Execute the transport is not serviced: what it delivered would
	// be cleared with the batch that is running and lost.
	if (m_Executing)
	{
		LOG_STREAM(LOG_MESSAGING_DEBUG) << "Update within execution. Skipping.";
		return true;
	}
	if (m_pTransport)
		m_pTransport->Service(0);
	// Before the session runs, only direct commands are executed; ordered ones have to wait for
	// Synchronise.
	if (m_State == STATE_GAME_STATE_RECEIVED)
		ExecuteDirectCommands();
	return true;
}

void CSession::ExecuteCommandStep()
{
	if (!m_pTransport)
		return;
	if (m_Executing)
	{
		LOG_STREAM(LOG_MESSAGING_DEBUG) << "Update within execution. Skipping.";
		return;
	}
	if (m_pLinkedTransport)
	{
		// What the linked session posted enters this session's sequence as if posted
		// here, so that the main transport numbers it.
		m_pLinkedTransport->Service(0);
		CCommandQueue& linked = m_pLinkedTransport->GetReceivedCommands();
		while (!linked.IsEmpty())
			m_pTransport->SendCommand(linked.TakeHead());
	}
	m_pTransport->Service(0);
	m_Batch.clear();
	CCommandQueue& received = m_pTransport->GetReceivedCommands();
	while (!received.IsEmpty())
		m_Batch.push_back(received.TakeHead());
	// The linked session gets the whole batch before any of it runs or is checked for order. It
	// has to happen here, as the loop below moves the commands out and leaves null pointers
	// behind.
	if (m_pLinkedTransport)
		for (const std::unique_ptr<CCommand>& command : m_Batch)
			if (command)
				m_pLinkedTransport->PostCommand(*command);
	for (std::unique_ptr<CCommand>& command : m_Batch)
	{
		const int identity = command->GetIdentity();
		// Commands without an identity and those aimed at one machine stand outside the sequence.
		// While m_LastIdentity is 0, any identity is accepted and starts the count. Example: after
		// 4, a batch of 6, 5, 7 holds 6, runs 5, then the held 6, and 7 is in order again.
		const bool inOrder = command->IsTargetAsynchronous() || identity == 0 || m_LastIdentity == 0 ||
		                     identity == m_LastIdentity + 1;
		if (!inOrder)
		{
			LOG_STREAM(LOG_MESSAGING_DEBUG) << "Out of order message with id " << identity
			                                << " Last id processed was " << m_LastIdentity;
			LOG_STREAM(LOG_MESSAGING_DEBUG) << "Order token was " << command->GetType();
			// A command ahead of a gap waits until the gap is filled, so that one lost
			// or reordered identity does not stall the machine for good. Older
			// identities (already executed) and second copies are dropped.
			if (identity > m_LastIdentity && m_HeldCommands.find(identity) == m_HeldCommands.end())
				m_HeldCommands.emplace(identity, std::move(command));
			continue;
		}
		ExecuteOrdered(std::move(command));
		ExecuteHeldCommands();
	}
	m_pTransport->ClearReceivedCommands();
	m_Batch.clear();
	ExecuteDirectCommands();
}

void CSession::ExecuteOrdered(std::unique_ptr<CCommand> command)
{
	// The identity counts as processed before validity is tested. If 5 is invalid, it is skipped
	// but m_LastIdentity still becomes 5, so 6 follows without being taken for a gap.
	const int identity = command->GetIdentity();
	if (identity != 0 && !command->IsTargetAsynchronous())
		m_LastIdentity = identity;
	if (!command->IsValid())
	{
		LOG_STREAM(LOG_MESSAGING_DEBUG) << "Atempted to execute invalid order with token " << command->GetType();
		return;
	}
	{
		CExecutingGuard guard(m_Executing);
		if (IsRandomLogEnabled())
			LOG_STREAM(LOG_RANDOM) << "Executing command " << command->GetType();
		command->Execute();
	}
	// Lets ExecuteDirectCommands recognise a second copy of this command. An invalid command
	// returned earlier and is not recorded.
	AddToHistory(identity);
	if (m_pTransport)
		m_pTransport->IsTickstampConfirmed(command->GetTickstamp());
	// A copy is kept, since the executed command is destroyed when this method ends.
	if (command->IsKept())
		m_KeptCommands.AddTail(command->Clone(m_Name));
}

void CSession::ExecuteHeldCommands()
{
	// Each run raises m_LastIdentity by one, so the search starts afresh until the next number is
	// missing. With 6, 7 and 9 held after 5 has run, 6 and 7 run and 9 goes on waiting.
	for (auto next = m_HeldCommands.find(m_LastIdentity + 1); next != m_HeldCommands.end();
	     next = m_HeldCommands.find(m_LastIdentity + 1))
	{
		std::unique_ptr<CCommand> command = std::move(next->second);
		// The entry is removed before the command runs, so the map never keeps an emptied pointer
		// while Execute is under way.
		m_HeldCommands.erase(next);
		ExecuteOrdered(std::move(command));
	}
	// Held commands that are no longer ahead of the last identity can never run.
	while (!m_HeldCommands.empty() && m_HeldCommands.begin()->first <= m_LastIdentity)
		m_HeldCommands.erase(m_HeldCommands.begin());
}

void CSession::AddToHistory(int identity)
{
	m_ExecutedHistory.Add(identity);
}

void CSession::ExecuteDirectCommands()
{
	if (!m_pTransport)
		return;
	CCommandQueue& direct = m_pTransport->GetDirectCommands();
	while (!direct.IsEmpty())
	{
		std::unique_ptr<CCommand> command = direct.TakeHead();
		const int identity = command->GetIdentity();
		// Identity 0 means unnumbered and is never taken for a double. Direct commands leave
		// m_LastIdentity alone, so they neither fill nor open a gap in the ordered sequence.
		if (identity != 0 && m_ExecutedHistory.Contains(identity))
			LOG_STREAM(LOG_MESSAGING_DEBUG) << "Command double! Skipping.";
		else if (!command->IsValid())
			LOG_STREAM(LOG_MESSAGING_DEBUG) << "Atempted to execute invalid order with stamp "
			                                << command->GetTickstamp();
		else
		{
			{
				CExecutingGuard guard(m_Executing);
				command->Execute();
			}
			AddToHistory(identity);
		}
	}
}

void CSession::PostCommand(std::unique_ptr<CCommand> command)
{
	// Nothing runs here: the transport decides when the command comes back for execution. Without
	// a transport the command is destroyed unexecuted.
	if (command && m_pTransport)
		m_pTransport->SendCommand(std::move(command));
}

void CSession::SetTransport(CSessionTransport* transport)
{
	// The session owns its transport. Setting the current one again must do nothing, as it would
	// otherwise be deleted and then kept.
	if (transport == m_pTransport)
		return;
	delete m_pTransport;
	m_pTransport = transport;
}

void CSession::SetLinkedTransport(CLinkedTransport* transport)
{
	if (transport == m_pLinkedTransport)
		return;
	delete m_pLinkedTransport;
	m_pLinkedTransport = transport;
}

bool CSession::IsMachinePresent(int machineId) const
{
	return m_pTransport && m_pTransport->IsMachinePresent(0, machineId);
}

bool CSession::Connect(int value)
{
	return m_pTransport && m_pTransport->Connect(false, value);
}

void CSession::Disconnect(int milliseconds)
{
	if (m_pTransport)
		m_pTransport->Disconnect(milliseconds);
}

int CSession::GetServerType() const
{
	return m_pTransport ? m_pTransport->GetServerType() : 0;
}

int CSession::GetPort() const
{
	// The transport's port wins over the configured one, which serves only while there is no
	// transport.
	return m_pTransport ? m_pTransport->GetPort() : m_Port;
}

void CSession::AddEarlyCommand(std::unique_ptr<CCommand> command)
{
	m_KeptCommands.AddTail(std::move(command));
}

void CSession::SetGameStateData(CBlob* data)
{
	delete m_pGameStateData;
	// The session owns the blob from now on and deletes it when it is replaced or when the session
	// ends.
	m_pGameStateData = data;
}

void CSession::Synchronise()
{
	// A command that asks for synchronising while it runs is ignored, as the replay below would
	// execute commands inside it.
	if (m_Executing)
		return;
	LOG_STREAM(LOG_MESSAGING_DEBUG) << "REQUESTING SYNCH";
	if (m_State != STATE_GAME_STATE_RECEIVED)
		return;
	// The game state is there to be run: the updates on the way service the transport
	// without waiting for the network.
	CExecutingGuard synchronising(m_Synchronising);
	// Commands that arrived after the game state wait in the kept list; the game
	// state's commands go before them. The stream then goes on after the newest ordered
	// command replayed here.
	int newestIdentity = 0;
	// Asynchronous commands are left out because their identities do not belong to the ordered
	// sequence. This must happen before the game state's commands are merged in, which are not
	// counted.
	for (CCommand* command : m_KeptCommands)
		if (!command->IsTargetAsynchronous() && command->GetIdentity() > newestIdentity)
			newestIdentity = command->GetIdentity();
	const bool hadState = m_pGameStateData != nullptr;
	if (hadState)
	{
		CList<CCommand*> read;
		{
			CMemoryFile file(m_pGameStateData, false, CFile::MODE_BINARY);
			CBinaryLexer lexer(file);
			lexer.SetOrigin(EInputOrigin::PEER); // the host's bytes
			CReader reader(lexer, m_Name);
			CCommandFactory factory;
			ReadCommandList(reader, factory, read);
		}
		CCommandQueue stateCommands;
		// The reader hands out plain pointers; each gets an owner here before anything is run.
		for (CCommand* command : read)
			stateCommands.AddTail(std::unique_ptr<CCommand>(command));
		// Two appends put the lists in order: the kept commands go behind the state's, then the
		// whole returns to the kept list. State commands A, B and a kept C end up as A, B, C.
		stateCommands.AppendQueue(m_KeptCommands);
		m_KeptCommands.AppendQueue(stateCommands);
		LOG_STREAM(LOG_MESSAGING_DEBUG) << "Executing " << m_KeptCommands.GetSize() << " commands.";
	}
	if (hadState || !m_KeptCommands.IsEmpty())
	{
		// The state is still game-state-received, so this services the transport and runs direct
		// commands, but no ordered ones.
		Update();
		// The kept commands are replayed with their validity tested, so that a command
		// whose target is missing on this machine does nothing.
		int count = 0;
		for (CCommand* command : m_KeptCommands)
		{
			if (command->IsValid())
			{
				CExecutingGuard guard(m_Executing);
				command->Execute();
			}
			else
				LOG_STREAM(LOG_MESSAGING_DEBUG) << "Atempted to execute invalid order with stamp "
				                                << command->GetTickstamp();
			// Every fifth command, the transport is serviced again, so that a long replay does not
			// leave the network unattended.
			if (++count % 5 == 0)
				Update();
		}
	}
	if (m_pTransport)
	{
		// The pending commands join the kept ones and run once each, in order.
		std::vector<CCommand*> pending;
		// The pointers are noted before the queue is moved, because afterwards the pending
		// commands could not be told from kept ones that have already run. The kept list owns them
		// from then on.
		for (CCommand* command : m_pTransport->GetPendingCommands())
			pending.push_back(command);
		m_KeptCommands.AppendQueue(m_pTransport->GetPendingCommands());
		for (CCommand* command : pending)
		{
			if (!command->IsTargetAsynchronous() && command->GetIdentity() > newestIdentity)
				newestIdentity = command->GetIdentity();
			CExecutingGuard guard(m_Executing);
			if (command->IsValid())
				command->Execute();
			else
				LOG_STREAM(LOG_MESSAGING_DEBUG) << "Atempted to execute invalid order with stamp "
				                                << command->GetTickstamp();
		}
	}
	// The number only ever goes up. With kept commands 7 and 9 and a pending 10, it becomes 10 and
	// the stream goes on at 11. It has to be settled before the state changes to running, since
	// from then on Update checks the order of commands.
	if (newestIdentity > m_LastIdentity)
		m_LastIdentity = newestIdentity;
	if (m_State != STATE_RUNNING)
	{
		m_State = STATE_RUNNING;
		NotifyObservers(SESSION_EVENT_RUNNING);
	}
	Update();
	if (hadState)
		LOG_STREAM(LOG_MESSAGING_DEBUG) << "REQUESTING SYNCHED";
	else
		LOG_STREAM(LOG_MESSAGING_DEBUG) << "Connected with previously empty gamestate";
}

// Membership and services -------------------------------------------------------------

void CSession::SetMachineId(int id)
{
	m_OwnMachineId = id;
	LOG_STREAM(LOG_MESSAGING_DEBUG) << "Machine id " << id << " assigned";
}

// Removes the machine, notes it as departed and answers the first other machine left in the list,
// or 0 when there is none. With 1, 2, 3 in the list, removing 1 answers 2.
int CSession::RemoveMachine(int id)
{
	int result = 0;
	const bool wasLocked = m_Machines.IsLocked();
	m_Machines.Lock();
	for (CList<int>::CNode* node = m_Machines.GetHead(); node; node = node->GetNext())
	{
		// In a locked list, removed nodes stay linked until the purge, so they have to be passed
		// over here.
		if (node->IsRemoved())
			continue;
		if (node->GetData() == id)
		{
			m_Machines.RemoveNode(node);
			m_DepartedMachines.AddTail(id);
		}
		else if (result == 0)
			result = node->GetData();
	}
	if (!wasLocked)
		m_Machines.UnlockAndPurge();
	return result;
}

void CSession::FetchDepartedMachines(CList<int>& target)
{
	for (int id : m_DepartedMachines)
		target.AddTail(id);
	// Each departure is handed out once; a second call finds only what has left since.
	m_DepartedMachines.RemoveAll();
}

void CSession::AddDepartedAddress(int machineId, int address, int port)
{
	m_DepartedAddresses.push_back({machineId, address, port});
}

std::pair<int, int> CSession::TakeDepartedAddress(int machineId)
{
	for (auto it = m_DepartedAddresses.begin(); it != m_DepartedAddresses.end(); ++it)
	{
		if (it->m_MachineId != machineId)
			continue;
		const std::pair<int, int> result(it->m_Address, it->m_Port);
		// The last record with that id is the one removed.
		for (auto last = m_DepartedAddresses.end(); last != m_DepartedAddresses.begin();)
		{
			--last;
			if (last->m_MachineId == machineId)
			{
				m_DepartedAddresses.erase(last);
				break;
			}
		}
		return result;
	}
	return {0, 0};
}

void CSession::BanMachine(int machineId)
{
	// The ban is on the address, so it also covers other machines that share it. It does not end
	// the current connection, and the address must still be known: after -1 nothing is banned.
	const int32_t address = GetMachineAddress(machineId);
	if (address != -1)
		m_BannedAddresses.AddTail(address);
}

void CSession::KickMachine(int machineId)
{
	if (m_pTransport)
		m_pTransport->KickMachine(machineId);
}

int32_t CSession::GetMachineAddress(int machineId) const
{
	return m_pTransport ? m_pTransport->GetMachineAddress(machineId) : -1;
}

uint16_t CSession::GetMachinePort(int machineId) const
{
	return m_pTransport ? m_pTransport->GetMachinePort(machineId) : 0xFFFF;
}

int32_t CSession::GetOwnAddress() const
{
	return m_pTransport ? m_pTransport->GetOwnAddress() : 0;
}

void CSession::StartDiscovery(int kind)
{
	if (m_pTransport)
		m_pTransport->StartDiscovery();
	// Only remembered here; GetDiscoveredSessions uses it to pick out sessions of that type.
	m_DiscoveryKind = kind;
}

void CSession::StopDiscovery()
{
	if (m_pTransport)
		m_pTransport->StopDiscovery();
}

bool CSession::IsDiscovering() const
{
	return m_pTransport && m_pTransport->IsDiscovering();
}

CList<CSessionConfiguration*> CSession::GetDiscoveredSessions()
{
	CList<CSessionConfiguration*> result;
	if (!m_pTransport)
		return result;
	// Asking for the result is also what updates the discovery, so it has to be called repeatedly
	// while searching.
	const CList<CSessionConfiguration*> found(m_pTransport->UpdateDiscovery());
	for (CSessionConfiguration* configuration : found)
		if (configuration && configuration->GetType() == m_DiscoveryKind)
			result.AddTail(configuration);
	return result;
}

void CSession::AddApplicationMessage(CApplicationMessage* message)
{
	// Added before the observers are told, so that they find the message in the list.
	m_ApplicationMessages.AddTail(message);
	const bool wasLocked = m_Observers.IsLocked();
	m_Observers.Lock();
	for (CSessionInfoObserver* observer : m_Observers)
		observer->OnApplicationMessage();
	if (!wasLocked)
		m_Observers.UnlockAndPurge();
}

bool CSession::HasIncomingMessages() const
{
	return m_pTransport && !m_pTransport->GetReceivedMessages().IsEmpty();
}

void CSession::FetchIncomingMessages(CList<CReceivedMessage*>& target)
{
	if (!m_pTransport)
		return;
	CList<CReceivedMessage*>& messages = m_pTransport->GetReceivedMessages();
	for (CReceivedMessage* message : messages)
		target.AddTail(message);
	// Empties the transport's list without deleting the messages, whose ownership passes to the
	// caller with the pointers.
	messages.RemoveAll();
}

void CSession::SetLobbyConfiguration(CSessionConfiguration* configuration)
{
	// The session owns the configuration. Setting the same one again keeps it, and null deletes
	// the old one and leaves none.
	if (configuration != m_pLobbyConfiguration)
		delete m_pLobbyConfiguration;
	m_pLobbyConfiguration = configuration;
}

// Registry of sessions ------------------------------------------------------------------

void RegisterSession(const CString& name, CSession* session)
{
	// Initialise registers each session that has a name, and the destructor takes that name out
	// again, so a lookup does not find a destroyed session under it.
	AddNamedSession(name, session);
}

CSession* FindSessionByName(const CString& name)
{
	return FindNamedSession(name);
}

void UnregisterSession(const CString& name)
{
	RemoveNamedSession(name);
}
