// The login throttle on its own: when a block starts and ends, the window, the switch
// that turns it off, and the pruning that keeps its table small.

#include "lobby/loginthrottle.h"

#include <gtest/gtest.h>

namespace
{
constexpr int32_t FIRST = 0x0100007F;
constexpr int32_t SECOND = 0x0200007F;
} // namespace

TEST(LobbyLoginThrottle, BlocksAfterTheLimitWithinTheWindowForTheBlockTime)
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
			throttle.RecordFailure(FIRST, time);
		EXPECT_EQ(throttle.IsBlocked(FIRST, item.askedAt), item.blocked) << item.name;
		EXPECT_FALSE(throttle.IsBlocked(SECOND, item.askedAt)) << item.name;
	}
}

TEST(LobbyLoginThrottle, AZeroLimitNeverBlocksAndPruningForgetsWhatIsOver)
{
	SLoginThrottleLimits off;
	off.m_Failures = 0;
	CLoginThrottle disabled(off);
	for (int i = 0; i < 100; ++i)
		EXPECT_FALSE(disabled.RecordFailure(FIRST, i * 0.1));
	EXPECT_FALSE(disabled.IsBlocked(FIRST, 10.0));

	CLoginThrottle throttle;
	for (int i = 0; i < 5; ++i)
		throttle.RecordFailure(FIRST, i);
	throttle.RecordFailure(SECOND, 30.0);
	EXPECT_EQ(throttle.GetTrackedAddressCount(), 2u);
	// At 60 s the first address is still blocked and the second's window still open.
	throttle.Prune(60.0);
	EXPECT_EQ(throttle.GetTrackedAddressCount(), 2u);
	EXPECT_TRUE(throttle.IsBlocked(FIRST, 63.0));
	throttle.Prune(90.0);
	EXPECT_EQ(throttle.GetTrackedAddressCount(), 0u);
	EXPECT_FALSE(throttle.IsBlocked(FIRST, 90.0));
}
