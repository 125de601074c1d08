#pragma once
// CLoginThrottle: slows down password guessing. A source address whose logins fail
// (unknown name or bad password) a given number of times within a window is refused
// for a while: its logins are answered "the check failed" (0) at once, with no account
// lookup and no password hashing. Code 0 already means that the server could not
// check, so a client shows nothing new. Logins that succeed do not clear the count:
// one known account would otherwise let a guesser go on.

#include <cstddef>
#include <cstdint>
#include <unordered_map>

struct SLoginThrottleLimits
{
	// Failed logins within the window that start a block; 0 turns throttling off.
	int m_Failures = 5;
	double m_WindowSeconds = 60.0;
	double m_BlockSeconds = 60.0;
};

class CLoginThrottle
{
public:
	explicit CLoginThrottle(const SLoginThrottleLimits& limits = {}) : m_Limits(limits) {}

	// Logins from the address are refused at this time.
	bool IsBlocked(int32_t address, double now) const;
	// A failed login from the address; true when it starts a block.
	bool RecordFailure(int32_t address, double now);
	// Forgets addresses whose window and block are over (the upkeep calls it), so the
	// table holds only recent failures.
	void Prune(double now);
	size_t GetTrackedAddressCount() const { return m_Addresses.size(); }
	const SLoginThrottleLimits& GetLimits() const { return m_Limits; }

private:
	struct SAddress
	{
		double windowStart = 0.0;
		int failures = 0;
		double blockedUntil = -1.0;
	};
	SLoginThrottleLimits m_Limits;
	std::unordered_map<int32_t, SAddress> m_Addresses;
};
