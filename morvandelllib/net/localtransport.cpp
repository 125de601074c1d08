#include "net/localtransport.h"

#include "net/command.h"

#include <algorithm>

namespace
{
std::vector<CLocalTransport*>& Registry()
{
	static std::vector<CLocalTransport*> registry;
	return registry;
}
}

const std::vector<CLocalTransport*>& CLocalTransport::GetRegistry()
{
	return Registry();
}

CLocalTransport::CLocalTransport(CSession& session) : CSessionTransport(session)
{
	Registry().push_back(this);
}

CLocalTransport::~CLocalTransport()
{
	auto& registry = Registry();
	registry.erase(std::remove(registry.begin(), registry.end(), this), registry.end());
	m_Incoming.Clear();
}

bool CLocalTransport::Connect(bool reconnect, int value)
{
	(void)reconnect;
	(void)value;
	m_Session.SetState(CSession::STATE_RUNNING);
	return true;
}

void CLocalTransport::Disconnect(int milliseconds)
{
	(void)milliseconds;
	m_Session.SetState(CSession::STATE_NOT_CONNECTED);
}

void CLocalTransport::SendCommand(std::unique_ptr<CCommand> command)
{
	if (!command)
		return;
	// No validity test here: a command may depend on one posted before it in the same
	// hour and not carried out yet. The session tests it when it executes it, as every
	// machine of a hosted game does, so that both kinds of game accept the same commands.
	const int tick = m_Session.GetTick();
	command->SetTickstamp(static_cast<uint16_t>(tick >= 0 && tick <= 32767 ? tick : 0));
	if (!command->IsTargetAsynchronous())
		command->SetIdentity(m_NextIdentity++);
	m_Scratch.Clear();
	command->Serialise(m_Scratch);
	command.reset();
	// A copy on the registry may change while a channel reads (it never should: reading
	// creates no session), so the walk goes by index.
	auto& registry = Registry();
	for (size_t i = 0; i < registry.size(); ++i)
	{
		CLocalTransport* channel = registry[i];
		std::unique_ptr<CCommand> copy(ReadCommandFromBlob(m_Scratch, channel->m_Session.GetName()));
		channel->m_Incoming.AddTail(std::move(copy));
	}
}

void CLocalTransport::Service(int mode)
{
	(void)mode;
	// The commands read for this channel already carry this session's name as their
	// issuer; they are handed on as they are.
	m_ReceivedCommands.AppendQueue(m_Incoming);
	m_Session.AdvanceTick();
}

bool CLocalTransport::IsMachinePresent(int kind, int machineId)
{
	(void)kind;
	return machineId == 0 || machineId == m_Session.GetMachineId();
}
