/*
 * Ends the process from inside the handler, or only sets a flag for the main loop to collect; two
 * flags shared with the handler choose between these.
 */
#include "platform/stopsignals.h"

#include <csignal>
#include <cstring>
#include <unistd.h>

namespace
{
volatile std::sig_atomic_t g_Noted = 0;
volatile std::sig_atomic_t g_Pending = 0;

void OnStopSignal(int signal)
{
	if (g_Noted)
	{
		g_Pending = 1;
		return;
	}
	// Only async-signal-safe calls from here on.
	static const char TEXT[] = "Stopped by a signal.\n";
	const ssize_t ignored = ::write(STDERR_FILENO, TEXT, sizeof(TEXT) - 1);
	(void)ignored;
	::_exit(128 + signal);
}
} // namespace

void InstallStopSignalHandlers()
{
	struct sigaction action;
	// Zeroed flags leave out SA_RESTART, so a signal can interrupt a blocking system call with
	// EINTR.
	std::memset(&action, 0, sizeof(action));
	action.sa_handler = &OnStopSignal;
	sigemptyset(&action.sa_mask);
	sigaction(SIGTERM, &action, nullptr);
	sigaction(SIGINT, &action, nullptr);
}

void SetStopSignalsNoted(bool noted)
{
	g_Noted = noted ? 1 : 0;
}

bool TakeStopSignal()
{
	if (!g_Pending)
		return false;
	g_Pending = 0;
	return true;
}
