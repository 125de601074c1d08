/*
 * Keeps one failure counter per address and name and one per address, and starts a block when
 * either reaches its limit. RecordFailure feeds them, IsBlocked only reads them, and Prune drops
 * entries that no longer matter.
 */
#include "lobby/loginthrottle.h"

bool CLoginThrottle::SEntry::Count(double now, int limit, const SLoginThrottleLimits& limits)
{
	// The window is fixed from its first failure: with the default limits, failures at 0, 10, 20
	// and 30 seconds followed by one at 60 start again at 1.
	if (failures == 0 || now - windowStart >= limits.m_WindowSeconds)
	{
		windowStart = now;
		failures = 0;
	}
	if (++failures < limit)
		return false;
	failures = 0;
	blockedUntil = now + limits.m_BlockSeconds;
	return true;
}

bool CLoginThrottle::SEntry::IsOver(double now, const SLoginThrottleLimits& limits) const
{
	const bool windowOver = failures == 0 || now - windowStart >= limits.m_WindowSeconds;
	return windowOver && now >= blockedUntil;
}

bool CLoginThrottle::IsBlocked(int32_t address, const CString& name, double now) const
{
	if (const auto found = m_Addresses.find(address); found != m_Addresses.end() && found->second.IsBlocked(now))
		return true;
	const auto found = m_Names.find(SNameKey{address, name});
	return found != m_Names.end() && found->second.IsBlocked(now);
}

CLoginThrottle::EBlock CLoginThrottle::RecordFailure(int32_t address, const CString& name, double now)
{
	if (m_Limits.m_Failures <= 0)
		return BLOCK_NONE;
	EBlock block = BLOCK_NONE;
	if (m_Limits.m_AddressFailures > 0 && m_Addresses[address].Count(now, m_Limits.m_AddressFailures, m_Limits))
		block = BLOCK_ADDRESS;
	// Count stands first so that the name's failure is counted even when the address block is the
	// one reported.
	if (m_Names[SNameKey{address, name}].Count(now, m_Limits.m_Failures, m_Limits) && block == BLOCK_NONE)
		block = BLOCK_NAME;
	return block;
}

void CLoginThrottle::Prune(double now)
{
	std::erase_if(m_Names, [&](const auto& entry) { return entry.second.IsOver(now, m_Limits); });
	std::erase_if(m_Addresses, [&](const auto& entry) { return entry.second.IsOver(now, m_Limits); });
}
