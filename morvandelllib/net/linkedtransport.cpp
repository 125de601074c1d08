#include "net/linkedtransport.h"

#include "net/command.h"
#include "net/messageexchange.h"

CLinkedTransport::CLinkedTransport(CSession& session, CMessageExchange* exchange, CMessageExchange* peerExchange)
	: CSessionTransport(session), m_pExchange(exchange)
{
	if (m_pExchange && peerExchange && peerExchange != m_pExchange)
	{
		m_pExchange->AddPeer(peerExchange);
		peerExchange->AddPeer(m_pExchange);
	}
}

CLinkedTransport::~CLinkedTransport() = default;

bool CLinkedTransport::Connect(bool reconnect, int value)
{
	(void)reconnect;
	(void)value;
	m_Session.SetState(CSession::STATE_RUNNING);
	return true;
}

void CLinkedTransport::Disconnect(int milliseconds)
{
	(void)milliseconds;
	m_Session.SetState(CSession::STATE_NOT_CONNECTED);
}

void CLinkedTransport::SendCommand(std::unique_ptr<CCommand> command)
{
	if (command)
		PostCommand(*command);
}

void CLinkedTransport::PostCommand(const CCommand& command)
{
	if (m_pExchange)
		m_pExchange->Post(command);
}

void CLinkedTransport::PostCommands(const std::vector<CCommand*>& commands)
{
	if (m_pExchange)
		m_pExchange->PostAll(commands);
}

void CLinkedTransport::Service(int mode)
{
	(void)mode;
	if (!m_pExchange)
		return;
	// What the session left unread is replaced, as a fresh delivery takes its place.
	ClearReceivedCommands();
	for (CCommand* command : m_pExchange->Collect(m_Session.GetName()))
		m_ReceivedCommands.AddTail(std::unique_ptr<CCommand>(command));
	// A copy arrives without an issuer; like a command read by a local channel, it is
	// issued under this session's name.
	for (CCommand* command : m_ReceivedCommands)
		command->SetIssuer(m_Session.GetName());
}

bool CLinkedTransport::IsMachinePresent(int kind, int machineId)
{
	(void)kind;
	return machineId == 0 || machineId == m_Session.GetMachineId();
}
