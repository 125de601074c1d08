// The login throttle on its own: when a block of one name from one address starts and
// ends, the window, the block of a whole address that tries many names, the switch that
// turns it off, and the pruning that keeps its tables small.

#include "lobby/loginthrottle.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
constexpr int32_t FIRST = 0x0100007F;
constexpr int32_t SECOND = 0x0200007F;
} // namespace

TEST(LobbyLoginThrottle, BlocksANameFromAnAddressAfterTheLimitWithinTheWindow)
{
	struct SCase
	{
		const char* name;
		std::vector<double> failures;
		double askedAt;
		bool blocked;
	};
	const SCase cases[] = {
		{"four failures", {0, 1, 2, 3}, 4, false},
		{"five failures", {0, 1, 2, 3, 4}, 5, true},
		{"just before the block ends", {0, 1, 2, 3, 4}, 63.9, true},
		{"when the block ends", {0, 1, 2, 3, 4}, 64, false},
		{"the fifth after the window", {0, 1, 2, 3, 60}, 61, false},
		{"five inside a later window", {0, 61, 62, 63, 64, 65}, 66, true},
	};
	for (const SCase& item : cases)
	{
		CLoginThrottle throttle;
		for (double time : item.failures)
			throttle.RecordFailure(FIRST, "alice", time);
		EXPECT_EQ(throttle.IsBlocked(FIRST, "alice", item.askedAt), item.blocked) << item.name;
		// Another user behind the same address, and the same name from elsewhere, go on.
		EXPECT_FALSE(throttle.IsBlocked(FIRST, "bob", item.askedAt)) << item.name;
		EXPECT_FALSE(throttle.IsBlocked(SECOND, "alice", item.askedAt)) << item.name;
	}
}

TEST(LobbyLoginThrottle, ManyNamesFromOneAddressBlockTheWholeAddress)
{
	CLoginThrottle throttle;
	// 49 names fail once each: no name and not the address is blocked yet.
	for (int i = 0; i < 49; ++i)
		EXPECT_EQ(throttle.RecordFailure(FIRST, CString("user" + std::to_string(i)), i * 0.5), CLoginThrottle::BLOCK_NONE);
	EXPECT_FALSE(throttle.IsBlocked(FIRST, "newcomer", 25.0));
	// The 50th failure within the window blocks every name from that address.
	EXPECT_EQ(throttle.RecordFailure(FIRST, "user49", 25.0), CLoginThrottle::BLOCK_ADDRESS);
	EXPECT_TRUE(throttle.IsBlocked(FIRST, "newcomer", 25.0));
	EXPECT_FALSE(throttle.IsBlocked(SECOND, "newcomer", 25.0));
	EXPECT_FALSE(throttle.IsBlocked(FIRST, "newcomer", 85.0));
	// The fifth failure of one name reports that name's block.
	for (int i = 0; i < 4; ++i)
		EXPECT_EQ(throttle.RecordFailure(SECOND, "carol", i), CLoginThrottle::BLOCK_NONE);
	EXPECT_EQ(throttle.RecordFailure(SECOND, "carol", 4), CLoginThrottle::BLOCK_NAME);
}

TEST(LobbyLoginThrottle, AZeroLimitNeverBlocksAndPruningForgetsWhatIsOver)
{
	SLoginThrottleLimits off;
	off.m_Failures = 0;
	CLoginThrottle disabled(off);
	for (int i = 0; i < 100; ++i)
		EXPECT_EQ(disabled.RecordFailure(FIRST, "alice", i * 0.1), CLoginThrottle::BLOCK_NONE);
	EXPECT_FALSE(disabled.IsBlocked(FIRST, "alice", 10.0));
	EXPECT_EQ(disabled.GetTrackedCount(), 0u);

	CLoginThrottle throttle;
	for (int i = 0; i < 5; ++i)
		throttle.RecordFailure(FIRST, "alice", i);
	throttle.RecordFailure(SECOND, "bob", 30.0);
	// One entry per address and name, one per address.
	EXPECT_EQ(throttle.GetTrackedCount(), 4u);
	// At 60 s alice is still blocked and the second address's window still open.
	throttle.Prune(60.0);
	EXPECT_TRUE(throttle.IsBlocked(FIRST, "alice", 63.0));
	EXPECT_EQ(throttle.GetTrackedCount(), 3u);
	throttle.Prune(90.0);
	EXPECT_EQ(throttle.GetTrackedCount(), 0u);
	EXPECT_FALSE(throttle.IsBlocked(FIRST, "alice", 90.0));
}
