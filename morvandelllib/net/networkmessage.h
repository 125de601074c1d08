#pragma once
// SNetworkMessage: a message as the network code keeps it: its bytes (the size of the
// vector is the message size), a second byte vector for what travels beside them, and a
// text. SNetworkMessagePtr owns one such message: it deletes the message it holds when it
// is destroyed, cleared or given another one, and it moves but never copies, so that a
// message has exactly one owner.

#include "core/string.h"

#include <cstdint>
#include <vector>

struct SNetworkMessage
{
	std::vector<uint8_t> m_Data;
	std::vector<uint8_t> m_Extra;
	CString m_Text;
};

class SNetworkMessagePtr
{
public:
	SNetworkMessagePtr() = default;
	explicit SNetworkMessagePtr(SNetworkMessage* message) : m_pMessage(message) {}
	~SNetworkMessagePtr() { Release(); }
	SNetworkMessagePtr(const SNetworkMessagePtr&) = delete;
	SNetworkMessagePtr& operator=(const SNetworkMessagePtr&) = delete;
	SNetworkMessagePtr(SNetworkMessagePtr&& source) noexcept : m_pMessage(source.Take()) {}
	SNetworkMessagePtr& operator=(SNetworkMessagePtr&& source) noexcept
	{
		if (this != &source)
			Set(source.Take());
		return *this;
	}

	// Holds the message from now on; the one held before (unless it is the same) is
	// deleted.
	SNetworkMessagePtr& Set(SNetworkMessage* message)
	{
		if (message != m_pMessage)
		{
			delete m_pMessage;
			m_pMessage = message;
		}
		return *this;
	}
	SNetworkMessage* Get() const { return m_pMessage; }
	// Gives the message up without deleting it; the caller owns it.
	SNetworkMessage* Take()
	{
		SNetworkMessage* message = m_pMessage;
		m_pMessage = nullptr;
		return message;
	}
	// Deletes the held message, if any.
	void Release() { Set(nullptr); }

private:
	SNetworkMessage* m_pMessage = nullptr;
};
