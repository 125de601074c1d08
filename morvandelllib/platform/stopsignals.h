#pragma once
// SIGTERM and SIGINT (Ctrl-C) end the game at any moment. While the game loads, nothing
// reads the window's quit event, so a signal ends the process at once (exit code 128 +
// the signal's number; the log files are flushed line by line, so nothing written is
// lost). Once the main loop runs it takes the signals over: a signal is then only noted,
// and the loop ends at its next frame as if the window had been closed, saving the
// settings on the way out.

// Installs the handlers of both signals, in the "end at once" mode. Installed before the
// window system starts, they also keep it from installing its own.
void InstallStopSignalHandlers();

// Whether a signal now only is noted (true) or ends the process at once (false).
void SetStopSignalsNoted(bool noted);

// Answers whether a noted signal arrived since the last call, and forgets it.
bool TakeStopSignal();
