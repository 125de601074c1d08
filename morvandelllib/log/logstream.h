#pragma once
// Log streams and categories. All log and error text goes through short-lived log
// streams: code makes a stream for its source file, line and category, writes into it
// with ordinary stream insertion, and when the stream is destroyed the collected text
// goes, with its category, file and line, to the one process-wide log sink.
//
//     MakeLogStream(__FILE__, __LINE__, LOG_ERROR) << "Unknown law '" << name << "'\n";
//     LOG_STREAM(LOG_SETUP) << "Loaded " << count << " laws\n";
//
// The text is collected without any prefix; category names, file names and line
// breaks are the sink's business. Numbers are formatted in the "C" locale.
//
// Logging is cheap where it is not wanted and allocates nothing where it is: a stream
// asks its sink first whether the category goes anywhere and, when it does not,
// formats nothing; the file name stays the caller's constant text; the text collects
// in a buffer inside the stream (the heap only for lines beyond it) and reaches the
// sink in strings that each thread keeps and reuses.

#include "core/string.h"

#include <cstdint>
#include <ostream>
#include <streambuf>
#include <vector>

// Registered log categories.
inline constexpr uint32_t LOG_KERNEL_DEBUG = 0;              // "Kernel Debug"
inline constexpr uint32_t LOG_KERNEL_COARSE = 1;             // "Kernel Coarse"
inline constexpr uint32_t LOG_KERNEL_FINE = 2;               // "Kernel Fine"
inline constexpr uint32_t LOG_KERNEL_RELEASE = 3;            // "Kernel Release"
inline constexpr uint32_t LOG_METASERVER = 4;                // "Metaserver"
inline constexpr uint32_t LOG_RANDOM = 5;                    // "Random"
inline constexpr uint32_t LOG_SYSTEM_DEBUG = 0x101;          // "System Debug"
inline constexpr uint32_t LOG_SYSTEM_COARSE = 0x102;         // "System Coarse"
inline constexpr uint32_t LOG_CLOCK_DEBUG = 0x104;           // "Clock Debug"
inline constexpr uint32_t LOG_CLOCK_COARSE = 0x105;          // "Clock Coarse"
inline constexpr uint32_t LOG_CLOCK_FINE = 0x106;            // "Clock Fine"
inline constexpr uint32_t LOG_SYSTEM_INTERFACE = 0x107;      // "System Interface"
inline constexpr uint32_t LOG_MESSAGING_DEBUG = 0x301;       // "Messaging debug"
inline constexpr uint32_t LOG_APPLICATION_DEBUG = 0x302;     // "Application debug"
inline constexpr uint32_t LOG_MORVANDELL_ERROR = 0x1000;     // "Morvandell Error": data-file errors
inline constexpr uint32_t LOG_TEXT_WARNINGS = 0xF00D;        // "Text warnings": localisation
inline constexpr uint32_t LOG_SETUP = 0x10000;               // "Setup"
inline constexpr uint32_t LOG_AI = 0x10001;                  // "AI"
inline constexpr uint32_t LOG_GAME = 0x10002;                // "Game"
inline constexpr uint32_t LOG_COMBAT = 0x10003;              // "Combat"
inline constexpr uint32_t LOG_ERROR = 0x10004;               // "Error"
inline constexpr uint32_t LOG_MEMORY = 0x10005;              // "Memory"
inline constexpr uint32_t LOG_TIMING = 0x10006;              // "Timing"

// Receives every finished log text. A sink must never throw into the code that logged,
// and must take a lock of its own when it can be called from several threads.
class CLogSink
{
public:
	virtual ~CLogSink();
	virtual void Write(uint32_t category, const CString& file, int32_t line, const CString& text) = 0;
	// Whether a text of this category would go anywhere; a stream for a category that
	// goes nowhere formats nothing. Every category unless a sink says otherwise.
	virtual bool IsWanted(uint32_t category) const;
};

// The sink in use until the start-up installs a real one: drops everything.
class CNullLogSink : public CLogSink
{
public:
	void Write(uint32_t category, const CString& file, int32_t line, const CString& text) override;
	bool IsWanted(uint32_t category) const override;
};

// The installed sink; when none is installed yet, installs a CNullLogSink and answers it.
CLogSink* GetLogSink();

// Installs a sink, which belongs to the log from then on. The previously installed sink
// is deleted unless it is the same object. Call it while no log stream is alive.
void SetLogSink(CLogSink* sink);

// Installs a sink and hands the previously installed one (possibly null) back to the
// caller instead of deleting it; used to put a sink back after a temporary one.
CLogSink* ExchangeLogSink(CLogSink* sink);

// A log category: a numeric id with a display name. Categories are usually static
// objects; each registers itself when constructed and unregisters when destroyed.
class CLogCategory
{
public:
	CLogCategory(uint32_t id, const CString& name);
	~CLogCategory();
	CLogCategory(const CLogCategory&) = delete;
	CLogCategory& operator=(const CLogCategory&) = delete;

	uint32_t GetId() const { return m_Id; }
	const CString& GetName() const { return m_Name; }

private:
	friend class CLogCategoryRegistry;
	struct SBuiltIn {};
	CLogCategory(uint32_t id, const char* name, SBuiltIn);

	uint32_t m_Id;
	CString m_Name;
	CLogCategory* m_pNextInBucket = nullptr;
};

// Process-wide table of categories: 511 buckets by id mod 511, a new entry goes to the
// front of its bucket's chain, so a later category with the same id hides an earlier
// one. Created on first use with the built-in categories already in it, so lookups work
// during static initialisation too.
class CLogCategoryRegistry
{
public:
	static constexpr uint32_t BUCKET_COUNT = 511;

	static CLogCategoryRegistry& GetInstance();

	// The category with this id, or null when none is registered.
	const CLogCategory* Find(uint32_t id) const;

private:
	friend class CLogCategory;
	CLogCategoryRegistry();
	void Register(CLogCategory* category);
	void Unregister(CLogCategory* category);

	CLogCategory* m_Buckets[BUCKET_COUNT] = {};
};

// Shorthand for CLogCategoryRegistry::GetInstance().Find(id).
const CLogCategory* FindLogCategory(uint32_t id);

// The text of one log stream: a buffer inside the stream, moved to the heap only when
// a text outgrows it.
class CLogStreamBuffer : public std::streambuf
{
public:
	static constexpr size_t INLINE_SIZE = 256;

	CLogStreamBuffer();
	CLogStreamBuffer(const CLogStreamBuffer&) = delete;
	CLogStreamBuffer& operator=(const CLogStreamBuffer&) = delete;

	const char* GetText() const { return pbase(); }
	int GetLength() const { return static_cast<int>(pptr() - pbase()); }

protected:
	int_type overflow(int_type character) override;

private:
	char m_Inline[INLINE_SIZE];
	std::vector<char> m_Heap;
};

// A text output stream that hands its text to a log sink when it is destroyed. It
// keeps the sink that was installed when it was made; when that sink does not want
// the category, the stream is in a failed state from the start and every insertion
// does nothing. A copy copies the sink, file name, line and category but not the text.
// The file name is not copied: pass a text that outlives the stream (__FILE__ or
// another literal).
class CLogStream : public std::ostream
{
public:
	CLogStream(CLogSink* sink, const char* fileName, int32_t line, uint32_t category);
	CLogStream(const CLogStream& other);
	CLogStream& operator=(const CLogStream&) = delete;
	~CLogStream() override;

	uint32_t GetCategory() const { return m_Category; }
	const char* GetFileName() const { return m_pFileName; }
	int32_t GetLine() const { return m_Line; }
	// Whether the text will reach the sink.
	bool IsWanted() const { return m_pSink != nullptr; }

private:
	void SetUp();

	CLogStreamBuffer m_Buffer;
	CLogSink* m_pSink;  // null when the category goes nowhere
	const char* m_pFileName;
	int32_t m_Line;
	uint32_t m_Category;
};

// A stream bound to GetLogSink(); write into the result at once.
CLogStream MakeLogStream(const char* fileName, int32_t line, uint32_t category);

#define LOG_STREAM(category) MakeLogStream(__FILE__, __LINE__, (category))
