#pragma once
// Ready-made log sinks: the standard line format, a sink that writes to stderr, and a
// sink that keeps every record in memory (with a scoped capture for tests).
//
// The writing sinks format each line into a string they keep and reuse, so that a line
// no longer than one written before allocates nothing.

#include "log/logstream.h"

#include <mutex>
#include <vector>

// One log line: category name + "[" + short file name + ":" + line + "]: " + text, or,
// for an unregistered category, "UNKNOWN CATEGORY: " + id + "  [" + ... The short file
// name is the part after the last "\" or "/". No time stamp, no newline added.
CString FormatLogLine(uint32_t category, const CString& file, int32_t line, const CString& text);

// The same line as it goes out, formatted into out (its previous content replaced and
// its storage reused) and ended with a newline when the text has none.
void FormatEndedLogLine(CString& out, uint32_t category, const CString& file, int32_t line, const CString& text);

// Room for the usual line made up front in a string kept for FormatEndedLogLine, so
// that the first lines of a run do not each grow it.
void ReserveLogLine(CString& out);

// A string kept for FormatEndedLogLine gives its storage back once a rare line has made
// it larger than this.
inline constexpr size_t LOG_LINE_KEPT_CAPACITY = 64 * 1024;
void TrimLogLine(CString& out);

// Writes one ended line to stderr, formatted in a buffer kept for stderr. All stderr
// output of the log (these lines and WriteLogTextToStderr) takes one lock, so lines
// never interleave. Never throws; a line that cannot be written is dropped.
void WriteLogLineToStderr(uint32_t category, const CString& file, int32_t line, const CString& text);

// Writes a text as it is to stderr under the same lock. Never throws.
void WriteLogTextToStderr(const CString& text);

// Writes every text as one formatted line to stderr (WriteLogLineToStderr), adding a
// newline when the text has none. Lines from several threads never interleave.
class CStderrLogSink : public CLogSink
{
public:
	void Write(uint32_t category, const CString& file, int32_t line, const CString& text) override;
};

struct SLogRecord
{
	uint32_t category;
	CString file;
	int32_t line;
	CString text;
};

// Keeps every record it receives, in order; safe to use from several threads.
class CCollectingLogSink : public CLogSink
{
public:
	void Write(uint32_t category, const CString& file, int32_t line, const CString& text) override;

	std::vector<SLogRecord> GetRecords() const;
	int GetCount() const;
	void Clear();

	// All texts joined in order, of every category or of one.
	CString GetAllText() const;
	CString GetAllText(uint32_t category) const;

	// Whether any text holds the fragment.
	bool Contains(const CString& fragment) const;

private:
	mutable std::mutex m_Mutex;
	std::vector<SLogRecord> m_Records;
};

// Installs a collecting sink for its lifetime and puts the previous sink back after.
// Only for code that runs while no other thread logs (tests).
class CLogCapture
{
public:
	CLogCapture();
	~CLogCapture();
	CLogCapture(const CLogCapture&) = delete;
	CLogCapture& operator=(const CLogCapture&) = delete;

	CCollectingLogSink& GetSink() { return *m_pSink; }
	std::vector<SLogRecord> GetRecords() const { return m_pSink->GetRecords(); }
	CString GetAllText() const { return m_pSink->GetAllText(); }
	CString GetAllText(uint32_t category) const { return m_pSink->GetAllText(category); }
	bool Contains(const CString& fragment) const { return m_pSink->Contains(fragment); }

private:
	CCollectingLogSink* m_pSink;
	CLogSink* m_pPrevious;
};
