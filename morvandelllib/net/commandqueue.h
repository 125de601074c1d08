#pragma once
// CCommandQueue: commands waiting in a session or its transport, in arrival order, owned
// by the queue until they are taken out of it. A walk over the queue sees each command
// as a plain pointer; the queue still owns it. The entries of commands taken out are kept
// empty and used again, so that a steady flow of commands costs the heap nothing.

#include <cstddef>
#include <list>
#include <memory>

class CCommand;

class CCommandQueue
{
	using CStore = std::list<std::unique_ptr<CCommand>>;

public:
	CCommandQueue();
	~CCommandQueue();
	CCommandQueue(CCommandQueue&& other) noexcept;
	CCommandQueue& operator=(CCommandQueue&& other) noexcept;
	CCommandQueue(const CCommandQueue&) = delete;
	CCommandQueue& operator=(const CCommandQueue&) = delete;

	// A null command is not queued.
	void AddTail(std::unique_ptr<CCommand> command);
	// Moves every command of the other queue behind this queue's, in order.
	void AppendQueue(CCommandQueue& other);
	// The first command, out of the queue (null when it is empty).
	std::unique_ptr<CCommand> TakeHead();
	CCommand* GetHeadData() const { return m_Commands.empty() ? nullptr : m_Commands.front().get(); }
	int GetSize() const { return static_cast<int>(m_Commands.size()); }
	bool IsEmpty() const { return m_Commands.empty(); }
	// Deletes every command.
	void Clear();

	class CIterator
	{
	public:
		explicit CIterator(CStore::const_iterator at) : m_At(at) {}
		CCommand* operator*() const { return m_At->get(); }
		CIterator& operator++()
		{
			++m_At;
			return *this;
		}
		bool operator!=(const CIterator& other) const { return m_At != other.m_At; }
		bool operator==(const CIterator& other) const { return m_At == other.m_At; }

	private:
		CStore::const_iterator m_At;
	};
	CIterator begin() const { return CIterator(m_Commands.begin()); }
	CIterator end() const { return CIterator(m_Commands.end()); }

private:
	CStore m_Commands;
	// Empty entries, for the next commands added.
	CStore m_Spare;
};
