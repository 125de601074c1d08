/*
 * Each list entry is either in m_Commands with a command or in m_Spare with a null pointer, and
 * splice moves it between the two without allocating.
 */
#include "net/commandqueue.h"

#include "net/command.h"

#include <utility>

CCommandQueue::CCommandQueue() = default;
CCommandQueue::~CCommandQueue() = default;
CCommandQueue::CCommandQueue(CCommandQueue&& other) noexcept = default;
CCommandQueue& CCommandQueue::operator=(CCommandQueue&& other) noexcept = default;

void CCommandQueue::AddTail(std::unique_ptr<CCommand> command)
{
	if (!command)
		return;
	if (m_Spare.empty())
	{
		m_Commands.push_back(std::move(command));
		return;
	}
	// Filled before the splice, while it is still the front of m_Spare.
	m_Spare.front() = std::move(command);
	m_Commands.splice(m_Commands.end(), m_Spare, m_Spare.begin());
}

void CCommandQueue::AppendQueue(CCommandQueue& other)
{
	// std::list must not be spliced into itself.
	if (&other == this)
		return;
	m_Commands.splice(m_Commands.end(), other.m_Commands);
	// The commands come from the other queue; the empty entries go back to it, which is
	// where the next ones will be added.
	other.m_Spare.splice(other.m_Spare.end(), m_Spare);
}

std::unique_ptr<CCommand> CCommandQueue::TakeHead()
{
	if (m_Commands.empty())
		return nullptr;
	std::unique_ptr<CCommand> head = std::move(m_Commands.front());
	m_Spare.splice(m_Spare.end(), m_Commands, m_Commands.begin());
	return head;
}

void CCommandQueue::Clear()
{
	// The commands are deleted first, so that only empty entries reach m_Spare.
	for (std::unique_ptr<CCommand>& command : m_Commands)
		command.reset();
	m_Spare.splice(m_Spare.end(), m_Commands);
}
