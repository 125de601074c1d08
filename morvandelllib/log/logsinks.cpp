#include "log/logsinks.h"

#include <charconv>
#include <cstdio>
#include <string>

namespace
{
constexpr size_t LOG_LINE_RESERVED = 256;

void AppendLogDecimal(CString& out, long long value)
{
	char digits[24];
	const auto result = std::to_chars(digits, digits + sizeof(digits) - 1, value);
	*result.ptr = '\0';
	out += digits;
}

// Formats the line into out, replacing what it held; clearing keeps the storage.
void FormatLogLineInto(CString& out, uint32_t category, const CString& file, int32_t line, const CString& text)
{
	out.Assign(nullptr, 0);
	if (const CLogCategory* registered = FindLogCategory(category))
	{
		out += registered->GetName();
		out += '[';
	}
	else
	{
		out += "UNKNOWN CATEGORY: ";
		AppendLogDecimal(out, category);
		out += "  [";
	}
	// The short file name is the tail of the path, so it ends where the path ends.
	const std::string& path = file.GetStdString();
	const size_t slash = path.find_last_of("\\/");
	out += slash == std::string::npos ? path.c_str() : path.c_str() + slash + 1;
	out += ':';
	AppendLogDecimal(out, line);
	out += "]: ";
	out += text;
}

// stderr is shared by every sink that writes to it: one lock and one line buffer for
// all of them. Never destroyed, so that lines logged during exit still get out.
struct SStderrLog
{
	std::mutex mutex;
	CString line;
	SStderrLog() { ReserveLogLine(line); }
};

SStderrLog& GetStderrLog()
{
	static SStderrLog* log = new SStderrLog;
	return *log;
}
}  // namespace

CString FormatLogLine(uint32_t category, const CString& file, int32_t line, const CString& text)
{
	CString out;
	FormatLogLineInto(out, category, file, line, text);
	return out;
}

void FormatEndedLogLine(CString& out, uint32_t category, const CString& file, int32_t line, const CString& text)
{
	FormatLogLineInto(out, category, file, line, text);
	// Every entry ends its line, so a text logged without a newline never runs into the next.
	if (text.IsEmpty() || text.GetAt(text.GetLength() - 1) != '\n')
		out += '\n';
}

void ReserveLogLine(CString& out)
{
	if (out.GetStdString().capacity() >= LOG_LINE_RESERVED)
		return;
	std::string room;
	room.reserve(LOG_LINE_RESERVED);
	out = CString(std::move(room));
}

void TrimLogLine(CString& out)
{
	if (out.GetStdString().capacity() <= LOG_LINE_KEPT_CAPACITY)
		return;
	out = CString();
	ReserveLogLine(out);
}

void WriteLogLineToStderr(uint32_t category, const CString& file, int32_t line, const CString& text)
{
	try
	{
		SStderrLog& log = GetStderrLog();
		std::lock_guard<std::mutex> lock(log.mutex);
		FormatEndedLogLine(log.line, category, file, line, text);
		std::fwrite(log.line.GetCharPtr(), 1, static_cast<size_t>(log.line.GetLength()), stderr);
		std::fflush(stderr);
		TrimLogLine(log.line);
	}
	catch (...)
	{
		// A log line that cannot be formatted or written is dropped.
	}
}

void WriteLogTextToStderr(const CString& text)
{
	try
	{
		SStderrLog& log = GetStderrLog();
		std::lock_guard<std::mutex> lock(log.mutex);
		std::fwrite(text.GetCharPtr(), 1, static_cast<size_t>(text.GetLength()), stderr);
		std::fflush(stderr);
	}
	catch (...)
	{
	}
}

void CStderrLogSink::Write(uint32_t category, const CString& file, int32_t line, const CString& text)
{
	WriteLogLineToStderr(category, file, line, text);
}

void CCollectingLogSink::Write(uint32_t category, const CString& file, int32_t line, const CString& text)
{
	try
	{
		std::lock_guard<std::mutex> lock(m_Mutex);
		m_Records.push_back(SLogRecord{category, file, line, text});
	}
	catch (...)
	{
	}
}

std::vector<SLogRecord> CCollectingLogSink::GetRecords() const
{
	std::lock_guard<std::mutex> lock(m_Mutex);
	return m_Records;
}

int CCollectingLogSink::GetCount() const
{
	std::lock_guard<std::mutex> lock(m_Mutex);
	return static_cast<int>(m_Records.size());
}

void CCollectingLogSink::Clear()
{
	std::lock_guard<std::mutex> lock(m_Mutex);
	m_Records.clear();
}

CString CCollectingLogSink::GetAllText() const
{
	std::lock_guard<std::mutex> lock(m_Mutex);
	CString all;
	for (const SLogRecord& record : m_Records)
		all += record.text;
	return all;
}

CString CCollectingLogSink::GetAllText(uint32_t category) const
{
	std::lock_guard<std::mutex> lock(m_Mutex);
	CString all;
	for (const SLogRecord& record : m_Records)
		if (record.category == category)
			all += record.text;
	return all;
}

bool CCollectingLogSink::Contains(const CString& fragment) const
{
	std::lock_guard<std::mutex> lock(m_Mutex);
	for (const SLogRecord& record : m_Records)
		if (record.text.GetStdString().find(fragment.GetStdString()) != std::string::npos)
			return true;
	return false;
}

CLogCapture::CLogCapture() : m_pSink(new CCollectingLogSink), m_pPrevious(ExchangeLogSink(m_pSink))
{
}

CLogCapture::~CLogCapture()
{
	// Whatever is installed now is ours (or replaced ours and owns the slot): delete it.
	delete ExchangeLogSink(m_pPrevious);
}
