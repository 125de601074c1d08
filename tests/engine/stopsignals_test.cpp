#include "platform/stopsignals.h"

#include <gtest/gtest.h>

#include <csignal>

namespace
{
// Puts the default handlers back, so that no other test inherits these.
class StopSignals : public ::testing::Test
{
protected:
	void TearDown() override
	{
		SetStopSignalsNoted(false);
		TakeStopSignal();
		std::signal(SIGTERM, SIG_DFL);
		std::signal(SIGINT, SIG_DFL);
	}
};
} // namespace

TEST_F(StopSignals, WhileLoadingEitherSignalEndsTheProcessAtOnce)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	for (int signal : {SIGTERM, SIGINT})
	{
		EXPECT_EXIT(
			{
				InstallStopSignalHandlers();
				std::raise(signal);
				// Never reached: the handler ends the process first.
				std::_Exit(7);
			},
			::testing::ExitedWithCode(128 + signal), "Stopped by a signal")
			<< signal;
	}
}

TEST_F(StopSignals, InTheMainLoopASignalIsNotedOnceAndTheProcessGoesOn)
{
	InstallStopSignalHandlers();
	SetStopSignalsNoted(true);
	EXPECT_FALSE(TakeStopSignal());
	for (int signal : {SIGTERM, SIGINT})
	{
		std::raise(signal);
		EXPECT_TRUE(TakeStopSignal()) << signal;
		EXPECT_FALSE(TakeStopSignal()) << signal;
	}
}
