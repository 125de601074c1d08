#include "log/logsinks.h"

#include <charconv>
#include <cstdio>
#include <string>

namespace
{
void AppendLogDecimal(std::string& out, long long value)
{
	char digits[24];
	const auto result = std::to_chars(digits, digits + sizeof(digits), value);
	out.append(digits, result.ptr);
}

// Serialises the stderr sinks: they all share one stream.
std::mutex& GetStderrLogMutex()
{
	static std::mutex* mutex = new std::mutex;
	return *mutex;
}
}

CString FormatLogLine(uint32_t category, const CString& file, int32_t line, const CString& text)
{
	const std::string& path = file.GetStdString();
	const size_t slash = path.find_last_of("\\/");
	const std::string_view shortName =
		slash == std::string::npos ? std::string_view(path) : std::string_view(path).substr(slash + 1);

	std::string out;
	out.reserve(shortName.size() + static_cast<size_t>(text.GetLength()) + 40);
	if (const CLogCategory* registered = FindLogCategory(category))
	{
		out += registered->GetName().GetStdString();
		out += '[';
	}
	else
	{
		out += "UNKNOWN CATEGORY: ";
		AppendLogDecimal(out, category);
		out += "  [";
	}
	out += shortName;
	out += ':';
	AppendLogDecimal(out, line);
	out += "]: ";
	out += text.GetStdString();
	return CString(std::move(out));
}

void CStderrLogSink::Write(uint32_t category, const CString& file, int32_t line, const CString& text)
{
	try
	{
		CString formatted = FormatLogLine(category, file, line, text);
		if (text.IsEmpty() || text.GetAt(text.GetLength() - 1) != '\n')
			formatted += '\n';
		std::lock_guard<std::mutex> lock(GetStderrLogMutex());
		std::fwrite(formatted.GetCharPtr(), 1, static_cast<size_t>(formatted.GetLength()), stderr);
		std::fflush(stderr);
	}
	catch (...)
	{
		// A log line that cannot be written is dropped.
	}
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
