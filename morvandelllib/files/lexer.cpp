#include "files/lexer.h"
#include "files/lexerstep.h"

#include "files/discfile.h"
#include "files/file.h"
#include "files/keywords.h"
#include "files/memoryfile.h"
#include "log/logstream.h"

#include <charconv>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
using namespace text_lexer_step;

const unsigned char SENTINEL_ONLY[1 + PADDING] = {SENTINEL};

inline int32_t ReadLittleEndian32(const uint8_t* bytes)
{
	return static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
	                            (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24));
}

const CString& EmptyName()
{
	static const CString empty;
	return empty;
}
} // namespace

// ---------------------------------------------------------------------------------
// CLexer

CLexer::CLexer(CFile* file) : m_pFile(file)
{
	Init();
}

CLexer::CLexer(std::unique_ptr<CFile> file) : CLexer(file.get())
{
	m_pOwnedFile = std::move(file);
}

CLexer::~CLexer() = default;

bool CLexer::HoldViews(CToken* token)
{
	if (m_ViewHolderCount == MAX_VIEW_HOLDERS)
		return false;
	m_ViewHolders[m_ViewHolderCount++] = token;
	return true;
}

void CLexer::ReleaseViews(CToken* token)
{
	for (int i = 0; i < m_ViewHolderCount; ++i)
		if (m_ViewHolders[i] == token)
		{
			m_ViewHolders[i] = m_ViewHolders[--m_ViewHolderCount];
			return;
		}
}

void CLexer::MaterializeViews()
{
	m_Token.Materialize();
	for (int i = 0; i < m_ViewHolderCount; ++i)
		m_ViewHolders[i]->Materialize();
}

void CLexer::Init()
{
	BuildKeywordTable();
	m_Token.Clear();
}

int CLexer::GetLineNumber() const
{
	return m_pFile != nullptr ? m_pFile->GetLineNumber() : 1;
}

const CString& CLexer::GetFileName() const
{
	return m_pFile != nullptr ? m_pFile->GetName() : EmptyName();
}

// ---------------------------------------------------------------------------------
// CTextLexer

CTextLexer::CTextLexer(const CString& fileName) : CTextLexer(fileName, CFile::MODE_TEXT)
{
}

CTextLexer::CTextLexer(const CString& fileName, int mode) : CLexer(std::make_unique<CBufferedDiscFile>(fileName, mode))
{
	m_pTextLexer = this;
	ChooseSource(true);
}

CTextLexer::CTextLexer(std::unique_ptr<CFile> file) : CLexer(std::move(file))
{
	m_pTextLexer = this;
	ChooseSource(false);
}

CTextLexer::CTextLexer(CFile& file) : CLexer(&file)
{
	m_pTextLexer = this;
	ChooseSource(false);
}

CTextLexer::~CTextLexer()
{
	MaterializeViews();
	delete m_pWhole;
	delete[] m_pChunk;
}

void CTextLexer::ChooseSource(bool atStart)
{
	m_Data = SENTINEL_ONLY;
	if (m_pFile == nullptr)
		m_Source = ESource::ENDED;
	else if (m_pFile->IsWide())
		m_Source = ESource::CHARACTERS;
	else if (const CMemoryFile* memory = dynamic_cast<const CMemoryFile*>(m_pFile))
	{
		m_Source = ESource::MEMORY;
		m_pMemory = memory->GetBuffer();
		const int64_t size = m_pMemory != nullptr ? static_cast<int64_t>(m_pMemory->GetSize()) : 0;
		const int64_t from = memory->GetPosition() < size ? memory->GetPosition() : size;
		m_MemoryPos = static_cast<size_t>(from);
		m_Left = size - from;
		// The window's sentinel must have PADDING bytes of the buffer behind it.
		if (m_Left > static_cast<int64_t>(PADDING))
		{
			const unsigned char* start = m_pMemory->GetData() + m_MemoryPos;
			const void* quote = memrchr(start, SENTINEL, static_cast<size_t>(m_Left) - PADDING);
			if (quote != nullptr)
				m_InPlaceEnd = m_MemoryPos + static_cast<size_t>(static_cast<const unsigned char*>(quote) - start);
		}
	}
	else if (atStart)
	{
		m_Source = ESource::COUNTED;
		m_Left = m_pFile->GetSize();
	}
	else
		m_Source = ESource::WHOLE;
}

unsigned char* CTextLexer::Chunk(size_t count)
{
	// Sized by the first fill: the bytes left only shrink, so later fills fit, and a
	// small file costs no full chunk. Nothing is cleared here: EndChunk defines the
	// bytes the scans read past the filled ones.
	if (m_pChunk == nullptr || count > m_ChunkCapacity)
	{
		delete[] m_pChunk;
		m_pChunk = new unsigned char[count + 1 + PADDING];
		m_ChunkCapacity = count;
	}
	return m_pChunk;
}

void CTextLexer::EndChunk(size_t count)
{
	// The sentinel, and the padding behind it, which the block scans read but whose
	// bytes never decide anything: zeroed so that every byte read is defined.
	m_pChunk[count] = SENTINEL;
	std::memset(m_pChunk + count + 1, 0, PADDING);
	m_Data = m_pChunk;
	m_End = count;
}

bool CTextLexer::RefillFromMemory()
{
	// The buffer belongs to the caller and is never written: the window before the
	// last quote is the buffer itself, and only the bytes after it are copied.
	if (m_Left <= 0)
	{
		m_Source = ESource::ENDED;
		return false;
	}
	const unsigned char* bytes = m_pMemory->GetData();
	if (m_MemoryPos < m_InPlaceEnd)
	{
		m_Data = bytes + m_MemoryPos;
		m_End = m_InPlaceEnd - m_MemoryPos;
		m_Left -= static_cast<int64_t>(m_End);
		m_MemoryPos = m_InPlaceEnd;
		return true;
	}
	const size_t count = m_Left < static_cast<int64_t>(CHUNK_SIZE) ? static_cast<size_t>(m_Left) : CHUNK_SIZE;
	std::memcpy(Chunk(count), bytes + m_MemoryPos, count);
	EndChunk(count);
	m_MemoryPos += count;
	m_Left -= static_cast<int64_t>(count);
	return true;
}

bool CTextLexer::Refill()
{
	// Views point into the window about to change.
	MaterializeViews();
	m_Data = SENTINEL_ONLY;
	m_Pos = 0;
	m_End = 0;
	m_WordBlocksAt = NO_WORD_BLOCKS;
	switch (m_Source)
	{
	case ESource::ENDED:
	case ESource::UNDECIDED:
		return false;
	case ESource::MEMORY:
		return RefillFromMemory();
	case ESource::WHOLE:
		m_Source = ESource::ENDED;
		m_pWhole = new CBlob;
		m_pFile->ReadAll(*m_pWhole);
		if (m_pWhole->IsEmpty())
			return false;
		m_End = m_pWhole->GetSize();
		m_pWhole->AppendByte(SENTINEL);
		m_pWhole->Resize(m_End + 1 + PADDING);
		m_Data = m_pWhole->GetData();
		return true;
	case ESource::COUNTED:
	{
		const size_t count = m_Left < static_cast<int64_t>(CHUNK_SIZE) ? static_cast<size_t>(m_Left > 0 ? m_Left : 0) : CHUNK_SIZE;
		if (count == 0 || !m_pFile->ReadData(Chunk(count), static_cast<int>(count)))
		{
			m_Source = ESource::ENDED;
			return false;
		}
		m_Left -= static_cast<int64_t>(count);
		EndChunk(count);
		return true;
	}
	case ESource::CHARACTERS:
	{
		unsigned char* chunk = Chunk(CHUNK_SIZE);
		size_t count = 0;
		while (count < CHUNK_SIZE)
		{
			const int c = m_pFile->ReadChar();
			if (c < 0)
			{
				m_Source = ESource::ENDED;
				break;
			}
			chunk[count++] = static_cast<unsigned char>(c);
		}
		if (count == 0)
			return false;
		EndChunk(count);
		return true;
	}
	}
	return false;
}

int CTextLexer::GetLineNumber() const
{
	return m_Line - (m_NewlinePending ? 1 : 0);
}

bool CTextLexer::ReadNextToken()
{
	return ReadTextToken();
}

// On a cache line of its own: where its code began within a line moved the token step's
// speed by up to a tenth from one build to the next.
__attribute__((aligned(64))) bool CTextLexer::ReadTextToken()
{
	return ScanToken(true);
}

bool CTextLexer::RefillAndRead()
{
	if (!Refill())
	{
		ReportOpenBlock();
		return false;
	}
	return ScanTokenTurns();
}

bool CTextLexer::SkipCommentAndRead()
{
	SkipComment();
	return ScanTokenTurns();
}

void CTextLexer::ClassifyAndKeepWord(const char* text, size_t length)
{
	using namespace text_lexer_step;
	SetWordFromTable(static_cast<unsigned char>(text[0]), text, length);
	if (length <= SWordPrefixCache::MAX_LENGTH)
		t_WordPrefixCache.Keep(reinterpret_cast<const unsigned char*>(text), length, m_Token.GetId(), GetKeywordTableChanges());
}

bool CTextLexer::SetWordFromTable(unsigned char first, const char* text, size_t length)
{
	m_Token.SetView(ClassifyWord(first, text, length), text, length);
	return true;
}

bool CTextLexer::ScanTokenTurns()
{
	// The token step as ScanToken takes it, where the window's ends and comments loop
	// here instead of going out and back in: a file of many comments costs no depth.
	for (;;)
	{
		m_NewlinePending = false;
		const unsigned char* const data = m_Data;
		size_t pos = m_Pos;
		const uint8_t byteClass = SkipWhiteSpace(data, pos, m_Line);
		const uint8_t kind = byteClass & KIND;
		if (kind == TOKEN_QUOTE && pos == m_End)
		{
			m_Pos = pos;
			if (!Refill())
			{
				ReportOpenBlock();
				return false;
			}
			continue;
		}
		if (kind == TOKEN_COMMENT)
		{
			m_Pos = pos + 1;
			SkipComment();
			continue;
		}
		// Anything else is read as the token step reads it, from the same place.
		m_Pos = pos;
		return ScanToken(true);
	}
}

CTextLexer::EStatement CTextLexer::ReadStatement(CToken& key, bool shareKey, bool stopAtBlockEnd)
{
	return StatementStep(key, shareKey, stopAtBlockEnd);
}

void CTextLexer::SkipComment()
{
	for (;;)
	{
		const void* newline = std::memchr(m_Data + m_Pos, '\n', m_End - m_Pos);
		if (newline != nullptr)
		{
			m_Pos = static_cast<size_t>(static_cast<const unsigned char*>(newline) - m_Data) + 1;
			++m_Line;
			return;
		}
		if (!Refill())
			return;
	}
}

void CTextLexer::ReadQuoted()
{
	// Up to the closing quote or the end of the input; "" inside stands for one quote.
	// The sentinel is a quote too, so the loop stops at the end of the window.
	//
	// Most strings end inside the window, hold no doubled quote and fit a token: they
	// are found 16 bytes at a time and copied whole. Any other string is read byte by
	// byte below, from the same place.
	{
		int newlines = 0;
		const size_t end = FindQuote(m_Data, m_Pos, newlines);
		const size_t length = end - m_Pos;
		if (end != m_End && m_Data[end + 1] != '"' && length <= static_cast<size_t>(CToken::MAX_TEXT_LENGTH))
		{
			m_Token.SetView(TOKEN_STRING, reinterpret_cast<const char*>(m_Data + m_Pos), length);
			m_Line += newlines;
			m_Pos = TakeLineEnd(m_Data, end + 1);
			return;
		}
	}
	m_Token.m_pView = nullptr;
	char* text = m_Token.m_Text;
	size_t length = 0;
	const int firstLine = m_Line;
	for (;;)
	{
		const unsigned char* data = m_Data;
		size_t pos = m_Pos;
		unsigned char c;
		while ((c = data[pos]) != '"')
		{
			m_Line += c == '\n';
			text[length] = static_cast<char>(c);
			length += length < static_cast<size_t>(CToken::MAX_TEXT_LENGTH);
			++pos;
		}
		m_Pos = pos;
		if (pos == m_End)
		{
			if (!Refill())
			{
				LOG_STREAM(LOG_MORVANDELL_ERROR) << "Error: \"Quoted string opened near line: " << firstLine
				                                 << " is not closed at the end of the file\" in file: \""
				                                 << GetFileName() << "\"." << "\n";
				break;
			}
			continue;
		}
		// A quote: doubled it is one quote of the text, else the string's end.
		++m_Pos;
		if (m_Pos == m_End && !Refill())
			break;
		if (m_Data[m_Pos] != '"')
			break;
		++m_Pos;
		text[length] = '"';
		length += length < static_cast<size_t>(CToken::MAX_TEXT_LENGTH);
	}
	text[length] = '\0';
	m_Token.m_Length = static_cast<uint8_t>(length);
	m_Token.m_Id = TOKEN_STRING;
}

void CTextLexer::ReportOpenBlock()
{
	if (m_EndChecked)
		return;
	m_EndChecked = true;
	if (m_OpenBlocks == 0)
		return;
	LOG_STREAM(LOG_MORVANDELL_ERROR) << "Error: \"Block opened near line: " << m_OuterBlockLine
	                                 << " is not closed at the end of the file\" in file: \"" << GetFileName()
	                                 << "\"." << "\n";
}

void CTextLexer::ReadLongWord(unsigned char first)
{
	// Characters beyond the 255th are consumed and dropped (the copy keeps rewriting the
	// last place, which the terminator then takes).
	constexpr size_t MAX = CToken::MAX_TEXT_LENGTH;
	m_Token.m_pView = nullptr;
	char* text = m_Token.m_Text;
	text[0] = static_cast<char>(first);
	size_t length = 1;
	for (;;)
	{
		const unsigned char* data = m_Data;
		size_t pos = m_Pos;
		unsigned char c;
		while (!EndsWord(c = data[pos]))
		{
			text[length] = static_cast<char>(c);
			length += length < MAX;
			++pos;
		}
		m_Pos = pos;
		if (pos == m_End)
		{
			if (!Refill())
				break;
			continue;
		}
		if (IsWhite(c))
		{
			++m_Pos;
			if (c == '\n')
			{
				++m_Line;
				m_NewlinePending = true;
			}
		}
		break;
	}
	text[length] = '\0';
	m_Token.m_Length = static_cast<uint8_t>(length);
	m_Token.m_Id = ClassifyWord(first, m_Token.m_Text, length);
}

// ---------------------------------------------------------------------------------
// CBinaryLexer

CBinaryLexer::CBinaryLexer(std::unique_ptr<CFile> file) : CLexer(std::move(file)), m_pMemory(CMemoryFile::GetExactly(m_pFile))
{
}

CBinaryLexer::CBinaryLexer(CFile& file) : CLexer(&file), m_pMemory(CMemoryFile::GetExactly(&file))
{
}

CBinaryLexer::~CBinaryLexer() = default;

[[gnu::always_inline]] inline const uint8_t* CBinaryLexer::Take(size_t count)
{
	if (m_pMemory != nullptr)
		return m_pMemory->TakeData(count);
	return m_pFile != nullptr && m_pFile->ReadData(m_Bytes, static_cast<int>(count)) ? m_Bytes : nullptr;
}

bool CBinaryLexer::ReadNextToken()
{
	const uint8_t* bytes = Take(2);
	if (bytes == nullptr)
		return false;
	const int id = bytes[0] | (bytes[1] << 8);
	switch (id)
	{
	case TOKEN_INT:
		if ((bytes = Take(4)) == nullptr)
			return false;
		m_Token.SetInt(ReadLittleEndian32(bytes));
		return true;
	case TOKEN_FLOAT:
	{
		if ((bytes = Take(4)) == nullptr)
			return false;
		float value;
		const uint32_t raw = static_cast<uint32_t>(ReadLittleEndian32(bytes));
		static_assert(sizeof(value) == sizeof(raw));
		std::memcpy(&value, &raw, sizeof(value));
		char text[64];
		const auto written = std::to_chars(text, text + sizeof(text), static_cast<double>(value), std::chars_format::fixed, 3);
		m_Token.Set(TOKEN_FLOAT, text, written.ec == std::errc() ? static_cast<size_t>(written.ptr - text) : 0);
		return true;
	}
	case TOKEN_BOOL:
		if ((bytes = Take(1)) == nullptr)
			return false;
		m_Token.SetBool(bytes[0] != 0);
		return true;
	case TOKEN_STRING:
	case TOKEN_KEYWORD_TEXT:
		return ReadCountedText(id);
	case TOKEN_UINT:
		if ((bytes = Take(4)) == nullptr)
			return false;
		m_Token.SetUInt(static_cast<uint32_t>(ReadLittleEndian32(bytes)));
		m_Token.SetId(TOKEN_INT);
		return true;
	case TOKEN_FIXEDPOINT64:
	{
		if ((bytes = Take(8)) == nullptr)
			return false;
		uint64_t raw = 0;
		for (int i = 7; i >= 0; --i)
			raw = (raw << 8) | bytes[i];
		m_Token.SetFixedPoint64Raw(static_cast<int64_t>(raw));
		return true;
	}
	default:
	{
		// A bare run-time id means nothing on this machine.
		if (id >= FIRST_RUN_TIME_KEYWORD_ID)
			return false;
		// Punctuation and built-in keywords, most of a stream: the token views the
		// table's text, which stays until the process ends.
		const SKeywordView keyword = GetBuiltInKeywordView(id);
		m_Token.SetView(id, keyword.m_Text, keyword.m_Length);
		return true;
	}
	}
}

bool CBinaryLexer::ReadCountedText(int id)
{
	const uint8_t* lengthBytes = Take(2);
	if (lengthBytes == nullptr)
		return false;
	const uint32_t length = lengthBytes[0] | (lengthBytes[1] << 8);
	const uint32_t kept = length < static_cast<uint32_t>(CToken::MAX_TEXT_LENGTH) ? length : CToken::MAX_TEXT_LENGTH;
	const char* text = "";
	if (kept > 0)
	{
		const uint8_t* bytes = Take(kept);
		if (bytes == nullptr)
			return false;
		text = reinterpret_cast<const char*>(bytes);
	}
	// The text stays where Take left it: Skip reads a file into a scratch of its own.
	if (!Skip(length - kept))
		return false;
	if (id == TOKEN_STRING)
	{
		m_Token.Set(TOKEN_STRING, text, kept);
		return true;
	}
	if (kept == 0)
		return false;
	int keyword = LookupKeyword(text, kept);
	if (keyword == 0 && !MayAddKeywords())
	{
		// Another machine's text that is no keyword here: a string, which no object
		// takes for one of its keys.
		m_Token.Set(TOKEN_STRING, text, kept);
		return true;
	}
	if (keyword == 0)
		keyword = GetOrAddKeywordId(CString(text, static_cast<int>(kept)));
	if (keyword == 0)
		return false;
	m_Token.Set(keyword, text, kept);
	return true;
}

bool CBinaryLexer::Skip(uint32_t count)
{
	if (count == 0)
		return true;
	if (m_pMemory != nullptr)
		return m_pMemory->TakeData(count) != nullptr;
	char scratch[256];
	while (count > 0)
	{
		const uint32_t step = count < sizeof(scratch) ? count : static_cast<uint32_t>(sizeof(scratch));
		if (m_pFile == nullptr || !m_pFile->ReadData(scratch, static_cast<int>(step)))
			return false;
		count -= step;
	}
	return true;
}
