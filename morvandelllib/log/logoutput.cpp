#include "log/logoutput.h"

#include "core/exception.h"
#include "files/discfile.h"
#include "files/file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>

namespace
{
constexpr uint32_t ROUTE_BUCKETS = 511;

struct SLogRoute
{
	uint32_t category;
	CLogSink* sink;
	SLogRoute* next;
};

// The process-wide routing data: the route table (null until the first route) and the
// default sink, which the routing data owns.
struct SLogRouting
{
	SLogRoute** buckets = nullptr;
	CLogSink* defaultSink = nullptr;
};

SLogRouting& GetRouting()
{
	// Never destroyed: lines may still be logged while static objects go away.
	static SLogRouting* routing = new SLogRouting;
	return *routing;
}

void FreeRouteTable()
{
	SLogRouting& routing = GetRouting();
	if (!routing.buckets)
		return;
	for (uint32_t i = 0; i < ROUTE_BUCKETS; ++i)
	{
		for (SLogRoute* route = routing.buckets[i]; route;)
		{
			SLogRoute* next = route->next;
			delete route;
			route = next;
		}
	}
	delete[] routing.buckets;
	routing.buckets = nullptr;
}

void ReportLogFailure(const CString& what)
{
	try
	{
		WriteLogTextToStderr(what + "\n");
	}
	catch (...)
	{
	}
}

// The category of each routed file of the start-up's set (index into its file list).
constexpr int ERROR_LOG_INDEX = 3;  // error.log in the start-up's file list

struct SStartupRoute
{
	uint32_t category;
	int fileIndex;
};
}  // namespace

// Routing ------------------------------------------------------------------------------

void RegisterLogRoute(uint32_t category, CLogSink* sink)
{
	SLogRouting& routing = GetRouting();
	if (!routing.buckets)
		routing.buckets = new SLogRoute*[ROUTE_BUCKETS]();
	SLogRoute*& head = routing.buckets[category % ROUTE_BUCKETS];
	head = new SLogRoute{category, sink, head};
}

void SetDefaultLogSink(CLogSink* sink)
{
	SLogRouting& routing = GetRouting();
	if (routing.defaultSink != sink)
		delete routing.defaultSink;
	routing.defaultSink = sink;
}

CLogSink* FindLogRoute(uint32_t category)
{
	const SLogRouting& routing = GetRouting();
	if (routing.buckets)
	{
		for (const SLogRoute* route = routing.buckets[category % ROUTE_BUCKETS]; route; route = route->next)
			if (route->category == category)
				return route->sink;
	}
	return routing.defaultSink;
}

CLogRouter::~CLogRouter()
{
	FreeRouteTable();
	for (CLogSink* sink : m_OwnedSinks)
		delete sink;
}

void CLogRouter::Write(uint32_t category, const CString& file, int32_t line, const CString& text)
{
	if (CLogSink* sink = FindLogRoute(category))
		sink->Write(category, file, line, text);
}

bool CLogRouter::IsWanted(uint32_t category) const
{
	const CLogSink* sink = FindLogRoute(category);
	return sink && sink->IsWanted(category);
}

void CLogRouter::AdoptSink(CLogSink* sink)
{
	m_OwnedSinks.push_back(sink);
}

// Sinks --------------------------------------------------------------------------------

void CDebuggerLogSink::Write(uint32_t category, const CString& file, int32_t line, const CString& text)
{
	WriteLogLineToStderr(category, file, line, text);
}

CFileLogSink::CFileLogSink(CFile* file, int64_t rotateAt)
	: m_pFile(file), m_HasFile(file != nullptr), m_RotateAt(rotateAt)
{
	ReserveLogLine(m_Line);
}

void CFileLogSink::Rotate()
{
	const CString name = m_pFile->GetName();
	const CString rotated = name + ".1";
	// The open file keeps its lines under the new name; a failed rename leaves the
	// file to grow (never a lost line).
	if (std::rename(name.GetCharPtr(), rotated.GetCharPtr()) != 0)
	{
		ReportLogFailure("Log file " + name + " could not be rotated: " + std::strerror(errno));
		m_RotateAt = 0;
		return;
	}
	CFile* fresh = nullptr;
	try
	{
		fresh = new CDiscFile(name, true);
	}
	catch (const std::exception& error)
	{
		ReportLogFailure("Log file " + name + " could not be opened again: " + error.what());
		m_RotateAt = 0;
		return;
	}
	CFile* full = m_pFile;
	m_pFile = fresh;
	m_Written = 0;
	try
	{
		delete full;
	}
	catch (...)
	{
	}
}

CFileLogSink::~CFileLogSink()
{
	try
	{
		delete m_pFile;
	}
	catch (...)
	{
	}
}

bool CFileLogSink::IsWanted(uint32_t) const
{
	return m_HasFile;
}

void CFileLogSink::Write(uint32_t category, const CString& file, int32_t line, const CString& text)
{
	if (text == "CALL_STACK")
		return;
	try
	{
		// The line is formatted under the lock, into the string the sink keeps for it.
		std::lock_guard<std::mutex> lock(m_Mutex);
		if (!m_pFile)
			return;
		FormatEndedLogLine(m_Line, category, file, line, text);
		const int64_t length = m_Line.GetLength();
		if (m_RotateAt > 0 && m_Written > 0 && m_Written + length > m_RotateAt && m_pFile->GetHandle())
			Rotate();
		m_Written += length;
		// Reported once per file, so that a full disc does not flood stderr.
		const auto reportOnce = [this](const char* why) {
			if (!m_Failed)
				ReportLogFailure("Log file " + m_pFile->GetName() + " could not be written: " + why);
			m_Failed = true;
		};
		try
		{
			m_pFile->WriteString(m_Line);
			// Only a file on disc answers its flush (memory files always answer false).
			if (!m_pFile->Flush() && m_pFile->GetHandle())
				reportOnce("the flush failed");
		}
		catch (const std::exception& error)
		{
			reportOnce(error.what());
		}
		TrimLogLine(m_Line);
	}
	catch (...)
	{
		// Logging never fails in the code that logs.
	}
}

CErrorLogSink::CErrorLogSink(CLogSink* file) : m_pFile(file)
{
}

bool CErrorLogSink::IsWanted(uint32_t) const
{
	return true;  // stderr takes every line
}

void CErrorLogSink::Write(uint32_t category, const CString& file, int32_t line, const CString& text)
{
	if (m_pFile)
		m_pFile->Write(category, file, line, text);
	m_Stderr.Write(category, file, line, text);
}

// The start-up's set -------------------------------------------------------------------

const char* const DEBUG_LOG_FILE = "debug.log";
const uint32_t ERROR_LOG_CATEGORIES[ERROR_LOG_CATEGORY_COUNT] = {LOG_ERROR, LOG_MORVANDELL_ERROR};

const char* const STARTUP_LOG_FILES[STARTUP_LOG_FILE_COUNT] = {
	"game.log", "ai.log",   "setup.log",  "error.log",  "system.log",       "memory.log",
	"time.log", "message.log", "text.log", "random.log", "system_error.log",
};

CLogRouter* CreateStartupLogRouter(const CString& folder)
{
	static const SStartupRoute routes[] = {
		{LOG_KERNEL_RELEASE, 4},  // system.log
		{LOG_GAME, 0},            // game.log
		{LOG_SETUP, 2},           // setup.log
		{LOG_TIMING, 6},          // time.log
		// The computer players' trace (a line for every command they post, over a million
		// in a long game) has a file of its own, so that it never rotates the rest away.
		{LOG_AI, 1},              // ai.log
	};

	CLogRouter* router = new CLogRouter;
	CFileLogSink* sinks[STARTUP_LOG_FILE_COUNT] = {};
	CString prefix = folder;
	if (!prefix.IsEmpty() && prefix.GetAt(prefix.GetLength() - 1) != '/' && prefix.GetAt(prefix.GetLength() - 1) != '\\')
		prefix += '/';
	for (int i = 0; i < STARTUP_LOG_FILE_COUNT; ++i)
	{
		const CString path = prefix + STARTUP_LOG_FILES[i];
		// The lines a rotation kept from the previous run go with the rest of it.
		std::remove((path + ".1").GetCharPtr());
		try
		{
			// Opening for writing empties what the previous run wrote and creates the
			// folder when it is missing.
			sinks[i] = new CFileLogSink(new CDiscFile(path, true), STARTUP_LOG_ROTATION_BYTES);
			router->AdoptSink(sinks[i]);
		}
		catch (const std::exception& error)
		{
			ReportLogFailure("Log file " + path + " could not be opened: " + error.what());
		}
	}

	// Every category without a file of its own goes to debug.log, so that a normal start
	// leaves the terminal quiet; without that file it goes to stderr.
	CLogSink* defaultSink = nullptr;
	const CString debugPath = prefix + DEBUG_LOG_FILE;
	std::remove((debugPath + ".1").GetCharPtr());
	try
	{
		defaultSink = new CFileLogSink(new CDiscFile(debugPath, true), STARTUP_LOG_ROTATION_BYTES);
	}
	catch (const std::exception& error)
	{
		ReportLogFailure("Log file " + debugPath + " could not be opened: " + error.what());
		defaultSink = new CDebuggerLogSink;
	}
	SetDefaultLogSink(defaultSink);
	for (const SStartupRoute& route : routes)
		if (sinks[route.fileIndex])
			RegisterLogRoute(route.category, sinks[route.fileIndex]);

	// The error categories reach the player: error.log and stderr both.
	CLogSink* errorSink = new CErrorLogSink(sinks[ERROR_LOG_INDEX]);
	router->AdoptSink(errorSink);
	for (uint32_t category : ERROR_LOG_CATEGORIES)
		RegisterLogRoute(category, errorSink);
	return router;
}
