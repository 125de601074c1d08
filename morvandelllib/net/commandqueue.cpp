#include "net/commandqueue.h"

#include "net/command.h"

#include <utility>

CCommandQueue::CCommandQueue() = default;
CCommandQueue::~CCommandQueue() = default;
CCommandQueue::CCommandQueue(CCommandQueue&& other) noexcept = default;
CCommandQueue& CCommandQueue::operator=(CCommandQueue&& other) noexcept = default;

void CCommandQueue::AddTail(std::unique_ptr<CCommand> command)
{
	if (command)
		m_Commands.push_back(std::move(command));
}

void CCommandQueue::AppendQueue(CCommandQueue& other)
{
	if (&other == this)
		return;
	for (std::unique_ptr<CCommand>& command : other.m_Commands)
		m_Commands.push_back(std::move(command));
	other.m_Commands.clear();
}

std::unique_ptr<CCommand> CCommandQueue::TakeHead()
{
	if (m_Commands.empty())
		return nullptr;
	std::unique_ptr<CCommand> head = std::move(m_Commands.front());
	m_Commands.pop_front();
	return head;
}

void CCommandQueue::Clear()
{
	m_Commands.clear();
}
