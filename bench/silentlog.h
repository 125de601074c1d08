#pragma once
// CSilentLog: while it lives, log lines go nowhere, so that a benchmark measures its
// case and not the logging of loading and history.

#include "log/logstream.h"

class CSilentLog
{
public:
	CSilentLog() { m_pPrevious = ExchangeLogSink(new CNullLogSink()); }
	~CSilentLog() { delete ExchangeLogSink(m_pPrevious); }
	CSilentLog(const CSilentLog&) = delete;
	CSilentLog& operator=(const CSilentLog&) = delete;

private:
	CLogSink* m_pPrevious;
};
