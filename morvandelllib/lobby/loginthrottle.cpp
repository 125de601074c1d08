#include "lobby/loginthrottle.h"

#include <iterator>

bool CLoginThrottle::IsBlocked(int32_t address, double now) const
{
	const auto found = m_Addresses.find(address);
	return found != m_Addresses.end() && now < found->second.blockedUntil;
}

bool CLoginThrottle::RecordFailure(int32_t address, double now)
{
	if (m_Limits.m_Failures <= 0)
		return false;
	SAddress& entry = m_Addresses[address];
	if (entry.failures == 0 || now - entry.windowStart >= m_Limits.m_WindowSeconds)
	{
		entry.windowStart = now;
		entry.failures = 0;
	}
	if (++entry.failures < m_Limits.m_Failures)
		return false;
	entry.failures = 0;
	entry.blockedUntil = now + m_Limits.m_BlockSeconds;
	return true;
}

void CLoginThrottle::Prune(double now)
{
	for (auto entry = m_Addresses.begin(); entry != m_Addresses.end();)
	{
		const bool windowOver = entry->second.failures == 0 ||
		                        now - entry->second.windowStart >= m_Limits.m_WindowSeconds;
		if (windowOver && now >= entry->second.blockedUntil)
			entry = m_Addresses.erase(entry);
		else
			++entry;
	}
}
