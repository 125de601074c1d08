#pragma once
// CLoginThrottle: slows down password guessing. Failed logins (unknown name or bad
// password) are counted per source address and user name: a name that fails a given
// number of times from one address within a window is refused from that address for a
// while, so that users behind one address (a home, a café) do not lock each other out by
// one person's typos. An address whose failures over all names reach a larger number is
// refused for every name, so that trying many names from one address gains nothing.
// Refused logins are answered "the check failed" (0) at once, with no account lookup and
// no password hashing. Code 0 already means that the server could not check, so a client
// shows nothing new. Logins that succeed do not clear the count: one known account would
// otherwise let a guesser go on.

#include "core/string.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>

struct SLoginThrottleLimits
{
	// Failed logins of one name from one address within the window that start a block
	// of that name from that address; 0 turns throttling off.
	int m_Failures = 5;
	// Failed logins from one address within the window, whatever the names, that start
	// a block of the whole address; 0 turns this part off.
	int m_AddressFailures = 50;
	double m_WindowSeconds = 60.0;
	double m_BlockSeconds = 60.0;
};

class CLoginThrottle
{
public:
	// What a failure started.
	enum EBlock
	{
		BLOCK_NONE,
		BLOCK_NAME,    // the name, from this address
		BLOCK_ADDRESS, // every name, from this address
	};

	explicit CLoginThrottle(const SLoginThrottleLimits& limits = {}) : m_Limits(limits) {}

	// Logins of the name from the address are refused at this time.
	bool IsBlocked(int32_t address, const CString& name, double now) const;
	// A failed login of the name from the address.
	EBlock RecordFailure(int32_t address, const CString& name, double now);
	// Forgets the entries whose window and block are over (the upkeep calls it), so the
	// tables hold only recent failures.
	void Prune(double now);
	// Entries kept: one per address and name, one per address.
	size_t GetTrackedCount() const { return m_Names.size() + m_Addresses.size(); }
	const SLoginThrottleLimits& GetLimits() const { return m_Limits; }

private:
	struct SEntry
	{
		double windowStart = 0.0;
		int failures = 0;
		double blockedUntil = -1.0;

		bool IsBlocked(double now) const { return now < blockedUntil; }
		// Counts a failure; true when it reaches the limit and starts a block.
		bool Count(double now, int limit, const SLoginThrottleLimits& limits);
		bool IsOver(double now, const SLoginThrottleLimits& limits) const;
	};
	struct SNameKey
	{
		int32_t address;
		CString name;
		bool operator==(const SNameKey& other) const { return address == other.address && name == other.name; }
	};
	struct SNameKeyHash
	{
		size_t operator()(const SNameKey& key) const
		{
			return key.name.GetHash() * 31u + static_cast<uint32_t>(key.address);
		}
	};
	SLoginThrottleLimits m_Limits;
	std::unordered_map<SNameKey, SEntry, SNameKeyHash> m_Names;
	std::unordered_map<int32_t, SEntry> m_Addresses;
};
