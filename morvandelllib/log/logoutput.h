#pragma once
// Log output: the sinks that decide where finished log lines go.
//
//   CLogRouter        sends each category to the sink registered for it, every other
//                     category to the default sink (process-wide routing data below);
//   CDebuggerLogSink  the diagnostic channel of this system: stderr;
//   CFileLogSink      one log file, flushed after every line.
//
// The start-up builds its set once, before any other thread runs:
//
//     SetLogSink(CreateStartupLogRouter("logs"));
//
// Both writing sinks format a line as FormatLogLine (log/logsinks.h) does, into a string
// they keep, so that a line written to a file or to stderr allocates nothing once lines
// of its length have been seen; and the router answers whether a category goes
// anywhere, so that a stream for one that does not formats nothing. Neither sink ever
// throws into the code that logged, and each takes a lock, so lines written from two
// threads never interleave.

#include "core/string.h"
#include "log/logsinks.h"

#include <cstdint>
#include <mutex>
#include <vector>

class CFile;

// Sends every line to the sink routed for its category, else to the default sink.
// The router may own sinks (AdoptSink): they are deleted with it. Its destructor
// frees the process-wide route table (not the routed sinks).
class CLogRouter : public CLogSink
{
public:
	CLogRouter() = default;
	~CLogRouter() override;
	CLogRouter(const CLogRouter&) = delete;
	CLogRouter& operator=(const CLogRouter&) = delete;

	void Write(uint32_t category, const CString& file, int32_t line, const CString& text) override;
	// Whether the category has a sink (its route or the default sink) that wants it.
	bool IsWanted(uint32_t category) const override;

	// The router deletes the sink when it is destroyed.
	void AdoptSink(CLogSink* sink);

private:
	std::vector<CLogSink*> m_OwnedSinks;
};

// Adds a route to the process-wide route table (511 buckets by category id mod 511).
// A later route for the same category hides an earlier one. The sink is not owned.
// Routes are registered before the router is installed; lookups take no lock.
void RegisterLogRoute(uint32_t category, CLogSink* sink);

// Installs the default sink of the routing data, which owns it; the previous one is
// deleted unless it is the same object. Null removes it (unrouted lines are dropped).
void SetDefaultLogSink(CLogSink* sink);

// The sink a line of this category goes to: its route, else the default sink (null
// when none is set).
CLogSink* FindLogRoute(uint32_t category);

// The debugger output of this system: each line, formatted and ended with "\n" when the
// text has none, goes to stderr (WriteLogLineToStderr).
class CDebuggerLogSink : public CLogSink
{
public:
	void Write(uint32_t category, const CString& file, int32_t line, const CString& text) override;
};

// Writes formatted lines to a file it owns and flushes after each. A text that is
// exactly "CALL_STACK" writes nothing. A write that fails is dropped (one notice on
// stderr), so logging never fails in the code that logs.
//
// With a rotation size, a file on disc never grows past it: once the next line would
// take it over, the file is renamed to its name + ".1" (replacing the one before) and
// the lines go on in a new, empty file of the first name. A whole game thus keeps at
// most twice the size per log, the latest lines always in the file of the first name.
class CFileLogSink : public CLogSink
{
public:
	// The file is taken as empty (as opening a log file for writing leaves it);
	// rotateAt 0 lets it grow without bound.
	explicit CFileLogSink(CFile* file, int64_t rotateAt = 0);
	~CFileLogSink() override;
	CFileLogSink(const CFileLogSink&) = delete;
	CFileLogSink& operator=(const CFileLogSink&) = delete;

	void Write(uint32_t category, const CString& file, int32_t line, const CString& text) override;
	// Every category, as long as the sink has a file.
	bool IsWanted(uint32_t category) const override;

	CFile* GetFile() const { return m_pFile; }

private:
	// Renames the full file and opens an empty one in its place (under m_Mutex). When no
	// new file can be opened, the lines stay in the renamed one and rotation stops.
	void Rotate();

	std::mutex m_Mutex;
	CFile* m_pFile;    // never null once set: a rotation swaps in the new file
	const bool m_HasFile;
	int64_t m_RotateAt;
	int64_t m_Written = 0;  // bytes in the current file (under m_Mutex)
	CString m_Line;  // the line being written, kept for the next one (under m_Mutex)
	bool m_Failed = false;
};

// The sink of the error categories: each line goes to a file sink (not owned; may be
// null) and to stderr, so that the player sees it and finds it again in logs/error.log.
class CErrorLogSink : public CLogSink
{
public:
	explicit CErrorLogSink(CLogSink* file);

	void Write(uint32_t category, const CString& file, int32_t line, const CString& text) override;
	bool IsWanted(uint32_t category) const override;

private:
	CLogSink* m_pFile;
	CDebuggerLogSink m_Stderr;
};

// The file names of the start-up's log set, in the order they are created.
inline constexpr int STARTUP_LOG_FILE_COUNT = 11;
extern const char* const STARTUP_LOG_FILES[STARTUP_LOG_FILE_COUNT];

// The file every category without a route of its own is written to.
extern const char* const DEBUG_LOG_FILE;

// The size at which each file of the start-up's set is rotated (CFileLogSink): a long
// game's logs stay within a few megabytes each.
inline constexpr int64_t STARTUP_LOG_ROTATION_BYTES = 4 * 1024 * 1024;

// The error categories ("Error", "Morvandell Error").
inline constexpr int ERROR_LOG_CATEGORY_COUNT = 2;
extern const uint32_t ERROR_LOG_CATEGORIES[ERROR_LOG_CATEGORY_COUNT];

// Builds the start-up's log set: empties and opens the eleven log files in folder
// (created when missing) and debug.log beside them, makes debug.log the default sink,
// routes "Kernel Release" (3) to system.log, "Game" to game.log, "Setup" to setup.log,
// "Timing" to time.log and "AI" to ai.log, the error categories to error.log and stderr
// both, and answers the router, which owns the routed sinks. Every file rotates at
// STARTUP_LOG_ROTATION_BYTES; the rotated files of an earlier run (".1") are removed. The
// caller installs it with SetLogSink. A file that cannot be opened is reported on stderr and its category is
// left to the default sink (stderr when debug.log itself cannot be opened).
CLogRouter* CreateStartupLogRouter(const CString& folder = "logs");
