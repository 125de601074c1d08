#pragma once
// Lexers turn a file (CFile) into tokens (CToken), with one token of look-ahead.
// Both forms deliver the same token ids and texts; a reader asks IsBinary only where
// a value is stored differently in the two forms (fixed-point numbers).
//
// Text form (CTextLexer), the form of definition files, settings and most saves:
//   - white space separates tokens; "#", ";" and "!" start a comment to the end of
//     the line; "=" "{" "}" "(" ")" "," are tokens of their own (ids 1, 3, 4, 5, 6, 8);
//   - a quoted string is id 15 without its quotes and may span lines. Inside it, two
//     double quotes in a row stand for one double quote: a writer stores the text
//     a"b as "a""b". Backslashes are plain characters (data paths use them);
//   - any other run of characters is a word, ended by white space or by one of
//     ! # ( ) , ; = { } and the double quote (which then begins the next token).
//     A word starting with a digit or "-" is a number, id 12 (1.5, -0.25, 1936.1.1,
//     5a); else a keyword of the table (case-insensitive) has its keyword id; else a
//     word of digits, "." and "-" only (.5) is id 12; else it is a bare string, id 15.
//   - texts longer than 255 characters keep their first 255; the rest of the word or
//     string is consumed, so the file goes on reading right.
//   - the end of the input inside a block or a quoted string ends it as if it were
//     closed, and logs an Error line naming the file and the line where the outermost
//     open block or the string began (the rest of the file went into it).
//
// Binary form (CBinaryLexer), the form of commands between machines: a sequence of
// records {16-bit id, payload}, numbers little-endian, no header:
//   12  4 bytes signed            -> id 12, decimal text
//   13  4 bytes float             -> id 13, "%.3f"
//   14  1 byte (0 no, else yes)   -> id 14, "yes" / "no"
//   15  2-byte length n, n bytes  -> id 15, the bytes (the first 255 kept)
//   20  4 bytes unsigned          -> id 12 (not 20), decimal text
//   399 8 bytes signed            -> id 399, decimal text of the raw CFixedPoint64
//   7   2-byte length n, n bytes  -> the keyword with that text, its text as sent;
//                                    a text this machine's table does not hold is
//                                    added to it from local data, and stays a
//                                    string (id 15) from a peer (see below)
//   other ids below 1878          -> that id, its keyword or punctuation text
// A bare id of 1878 or more (a run-time keyword of some other table), an empty
// keyword text, or a stream that ends inside a record ends the token stream: the read
// answers false and nothing past the data is read.
//
// Where the input comes from. The keyword table is process-wide and only grows, so
// only the game's own data (files of the game folder, saves, what this machine wrote
// itself) may add keywords to it. Whatever arrives from another machine (commands,
// the game state, lobby messages) is read with the origin PEER: its keyword texts are
// only looked up, and an unknown one is a plain string that the reading object skips
// as an unknown key. A lexer reads LOCAL_DATA unless told otherwise.

#include "files/token.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class CFile;
class CBlob;
class CMemoryFile;
class CTextLexer;

enum class EInputOrigin
{
	LOCAL_DATA,
	PEER,
};

class CLexer
{
public:
	virtual ~CLexer();
	CLexer(const CLexer&) = delete;
	CLexer& operator=(const CLexer&) = delete;

	// Reads the next token into the current token. False at the end of the input;
	// the current token is then unchanged. A peeked token is consumed here without a
	// call, since readers peek before nearly every read.
	bool ReadToken()
	{
		if (m_Replay)
		{
			m_Replay = false;
			return m_LastResult;
		}
		return ReadFresh();
	}
	virtual bool IsBinary() const = 0;
	// The line of the input the lexer has reached (1 for binary streams).
	virtual int GetLineNumber() const;

	// Look-ahead: reads the next token unless one is already waiting and leaves it as
	// the current token (id 19 when the input has ended); the next ReadToken consumes
	// it, answering what that read answered.
	void Peek()
	{
		if (m_Replay)
			return;
		m_LastResult = ReadFresh();
		if (!m_LastResult)
			m_Token.SetId(TOKEN_END_OF_FILE);
		m_Replay = true;
	}

	const CToken& GetToken() const { return m_Token; }

	// Reads on past the "}" that closes the block (depth: the blocks open, 1 when just
	// its "{" has been read), nested blocks and all, or to the end of the input.
	void SkipToBlockClose(int depth = 1)
	{
		while (depth > 0 && ReadToken())
		{
			if (m_Token.Is(TOKEN_OPEN_BRACE))
				++depth;
			else if (m_Token.Is(TOKEN_CLOSE_BRACE))
				--depth;
		}
	}
	// The lexer as a text lexer, for callers with a faster path for it; else null.
	CTextLexer* GetTextLexer() const { return m_pTextLexer; }
	CToken& GetToken() { return m_Token; }
	const CString& GetFileName() const;
	CFile* GetFile() const { return m_pFile; }

	// Set by the code that reads another machine's bytes, before the first read.
	void SetOrigin(EInputOrigin origin) { m_Origin = origin; }
	EInputOrigin GetOrigin() const { return m_Origin; }
	// Whether a keyword text this machine does not know may be added to the table.
	bool MayAddKeywords() const { return m_Origin == EInputOrigin::LOCAL_DATA; }

	// Tokens outside the lexer that may hold views of its text (a reader's key and
	// value): the lexer copies their text into them before its buffer changes or goes.
	// A token that could not be registered (more than MAX_VIEW_HOLDERS) answers false
	// and must hold copies.
	static constexpr int MAX_VIEW_HOLDERS = 6;
	bool HoldViews(CToken* token);
	void ReleaseViews(CToken* token);

protected:
	// A lexer of the file, which it owns, or of a file that outlives it (or none).
	explicit CLexer(std::unique_ptr<CFile> file);
	explicit CLexer(CFile* file);

	// Common constructor step: builds the keyword table once per process and clears
	// the token.
	void Init();
	// Reads a new token from the input into the current token, ignoring any peeked
	// one; false at the end of the input.
	virtual bool ReadNextToken() = 0;
	// The current token and the registered ones hold their own texts afterwards.
	void MaterializeViews();

	CFile* m_pFile;
	bool m_LastResult = false;
	CToken m_Token;
	bool m_Replay = false;
	EInputOrigin m_Origin = EInputOrigin::LOCAL_DATA;
	// The text lexer reads without a virtual call: set by CTextLexer to itself.
	CTextLexer* m_pTextLexer = nullptr;
	CToken* m_ViewHolders[MAX_VIEW_HOLDERS] = {};
	int m_ViewHolderCount = 0;

private:
	bool ReadFresh();

	// The file when the lexer owns it; last, so that it goes right after the
	// destructors of the lexer's kind.
	std::unique_ptr<CFile> m_pOwnedFile;
};

class CTextLexer : public CLexer
{
public:
	// Opens a buffered disc file for reading in text mode (or the given mode); owned.
	explicit CTextLexer(const CString& fileName);
	CTextLexer(const CString& fileName, int mode);
	// Reads an existing file, which it owns, or one that outlives it.
	explicit CTextLexer(std::unique_ptr<CFile> file);
	explicit CTextLexer(CFile& file);
	~CTextLexer() override;

	bool IsBinary() const override { return false; }
	int GetLineNumber() const override;

	// The reader's statement step, "key = value", in one call. The key (the token
	// waiting, if one is) is shared into key when shareKey is set (a view, see CToken),
	// else copied. Afterwards the current token is:
	//   END            the end of the input (id 19), or with stopAtBlockEnd also a "}"
	//                  key, left waiting unless the input ended without stopAtBlockEnd;
	//   KEYLESS_BLOCK  the key "{", consumed;
	//   NO_EQUALS      the token after the key (id 19 at the end), left waiting;
	//   NO_VALUE       the "}" or the end after "=", left waiting;
	//   VALUE          the value, consumed;
	//   BLOCK_VALUE    the value, a "{", consumed.
	// The tokens, texts, lines and waiting token are those that peeking and reading
	// each token in turn would leave.
	enum class EStatement { END, KEYLESS_BLOCK, NO_EQUALS, NO_VALUE, VALUE, BLOCK_VALUE };
	EStatement ReadStatement(CToken& key, bool shareKey, bool stopAtBlockEnd);

protected:
	bool ReadNextToken() override;

private:
	friend class CLexer;
	friend class CReader;
	// ReadNextToken, called directly by CLexer for every read that ReadTextTokenInline
	// (an "=" where the last token ended, taken without a call) leaves to it.
	bool ReadTextToken();
	inline bool ReadTextTokenInline();
	// The steps inlined where tokens are read in a loop (files/lexerstep.h): the
	// statement step (ReadStatement's body, also the reader's block loop) and the token
	// step (ReadTextToken's body).
	// Given a value token, a VALUE statement's value is also written there (a view where
	// the current token is one), plain words and quoted texts straight from the window.
	// guessKey: a shared key is first taken as the key met after the same key last time
	// (text_lexer_step::SKeyGuesses), the reader's block loop.
	inline EStatement StatementStep(CToken& key, bool shareKey, bool stopAtBlockEnd, CToken* value = nullptr,
	                                bool guessKey = false);
	// byBlocks: words found from the word blocks (the token step read in a loop), else by
	// FindWordEnd (the statement step's turns, between whose words the blocks would have
	// to be made again).
	inline bool ScanToken(bool byBlocks);
	// Counts a block opened by a "{" on the current line; the outermost one's line is kept
	// for the report of a block still open at the end.
	inline void OpenBlock();
	// Counts the block a "}" closes.
	inline void CloseBlock();
	// Takes the "}" at pos of the window as the current token, as the token step does.
	inline void TakeCloseBrace(const unsigned char* data, size_t pos);
	// The place after a token that ends before next: a newline there is consumed with the
	// tabs that begin the next line, as a word's is.
	inline size_t TakeLineEnd(const unsigned char* data, size_t next);
	// The tabs that begin bytes (see LeadingTabs), guessed as the blocks open.
	inline size_t GuessedTabs(const unsigned char* bytes) const;

	// The text is read from the file into a window of bytes, so that scanning costs no
	// call per character. Every window ends in a sentinel byte with some readable
	// padding behind it, so that words and strings are scanned and copied 16 bytes at a
	// time. A memory file is read in place, up to its last double quote that has that
	// padding of the buffer behind it, which stops every scanning loop as a window's
	// sentinel does; the bytes from that quote on are copied into chunks. Other files: chunks of exactly counted ReadData
	// where the bytes left are known (files the lexer opened itself), else the whole
	// rest at once (ReadAll), or chunks of ReadChar for wide files, which decode
	// characters.
	static constexpr size_t CHUNK_SIZE = 32768;
	enum class ESource { UNDECIDED, MEMORY, COUNTED, WHOLE, CHARACTERS, ENDED };

	void ChooseSource(bool atStart);
	bool Refill();
	bool RefillFromMemory();
	// The chunk buffer, with room for count bytes, a sentinel and the padding.
	unsigned char* Chunk(size_t count);
	// Ends the chunk's count bytes with the sentinel and makes them the window.
	void EndChunk(size_t count);
	void SkipComment();
	void ReadQuoted();
	// The token step's rare turns, out of line so that its common paths keep nothing
	// across a call and save no registers: the window's end (a refill, then the next
	// token), a comment (skipped, then the next token), and a word the keyword cache does
	// not hold (classified by the table).
	// Each answers what the token step answers.
	__attribute__((noinline)) bool RefillAndRead();
	__attribute__((noinline)) bool SkipCommentAndRead();
	// The token step with its turns taken in a loop of its own (no call per turn).
	bool ScanTokenTurns();
	__attribute__((noinline)) bool SetWordFromTable(unsigned char first, const char* text, size_t length);
	// The word that begins at start of the window data; true.
	inline bool ReadWord(const unsigned char* data, size_t start, bool byBlocks);
	// The word at start as ReadWord reads it, its view written into target (the current
	// token, or a statement's key or value) where the word is one: it ends inside the
	// window, fits a token (found from the word blocks: ends in their 64 bytes) and needs
	// no look-up in the keyword table; true then. Any other word goes into the current
	// token as ReadWord puts it, and the answer is false. byPrefix: the word's id is taken
	// from the word prefix cache (the keyword cache's answer kept by the word's first two
	// bytes), and a word missed there is classified and kept there.
	inline bool TakeWord(const unsigned char* data, size_t start, CToken& target, bool byBlocks, bool byPrefix = false);
	// The word of length bytes at text, in the window, that the word prefix cache does not
	// hold: made the current token as SetWordFromTable makes it, and kept there.
	__attribute__((noinline)) void ClassifyAndKeepWord(const char* text, size_t length);
	// The end of the word whose second byte is at from, found from the word blocks
	// (m_WordBlocks), as FindWordEnd finds it, where it lies in the 64 bytes from from on
	// (true); else false, and end holds no place to use. The token step finds words so;
	// the statement step, which keeps more in registers across its steps and measured no
	// faster so, by FindWordEnd.
	inline bool FindWordEndByBlocks(const unsigned char* data, size_t from, size_t& end);
	// The blocks moved on to hold from, which lies rel bytes past their start (64 or
	// more): from's place in the first block (below 64).
	inline size_t MoveWordBlocks(const unsigned char* data, size_t from, size_t rel);
	// A word that runs to the end of the window or past 255 characters, or that the word
	// blocks do not end (more than 64 bytes), copied into the current token.
	void ReadLongWord(unsigned char first);
	// The id of the word of length bytes at text, which may be read up to the next
	// multiple of 8 bytes past its end.
	static inline int ClassifyWord(unsigned char first, const char* text, size_t length);
	// At the end of the input: the Error line for a block still open.
	void ReportOpenBlock();

	const unsigned char* m_Data;    // the window, followed by a sentinel byte
	size_t m_Pos = 0;
	size_t m_End = 0;
	const CBlob* m_pMemory = nullptr;
	size_t m_MemoryPos = 0;         // the next byte of the memory file's buffer to read
	size_t m_InPlaceEnd = 0;        // the buffer's last double quote (0: none after the start)
	ESource m_Source = ESource::UNDECIDED;
	int64_t m_Left = 0;             // bytes still to read, for COUNTED
	CBlob* m_pWhole = nullptr;
	unsigned char* m_pChunk = nullptr;
	size_t m_ChunkCapacity = 0;
	// Lines: 1 + newlines consumed. A newline that ended a word is the last character
	// consumed and counts only once the next character is read, as files count lines.
	int m_Line = 1;
	bool m_NewlinePending = false;
	// Braces: how many blocks are open, and the line of the outermost one.
	int m_OpenBlocks = 0;
	int m_OuterBlockLine = 0;
	bool m_EndChecked = false;
	// The bytes that may end a word (text_lexer_step::OtherWordBytes64), one bit a byte,
	// for the three 64-byte blocks of the window from m_WordBlocksAt on: a word's end is
	// found by shifts and a count of zero bits, which need not wait for a load of the
	// word's bytes. The first two are read; the third is made a block ahead, so that it is
	// ready when the blocks move on. Far from any place of the window when it changes.
	size_t m_WordBlocksAt = NO_WORD_BLOCKS;
	uint64_t m_WordBlocks[3] = {};
	static constexpr size_t NO_WORD_BLOCKS = ~size_t{0} / 2;
};

class CBinaryLexer : public CLexer
{
public:
	// Reads an existing file (usually a memory file holding a command or a save), which
	// it owns, or one that outlives it.
	explicit CBinaryLexer(std::unique_ptr<CFile> file);
	explicit CBinaryLexer(CFile& file);
	~CBinaryLexer() override;

	bool IsBinary() const override { return true; }

protected:
	bool ReadNextToken() override;

private:
	// The next count bytes of the input (at most a token's text): in place in a memory
	// file's buffer, else read from the file into m_Bytes; null when the input ends first.
	const uint8_t* Take(size_t count);
	bool ReadCountedText(int id);
	bool Skip(uint32_t count);

	CMemoryFile* m_pMemory;   // the file when it is a memory file, else null
	uint8_t m_Bytes[CToken::MAX_TEXT_LENGTH];
};

inline bool CLexer::ReadFresh()
{
	return m_pTextLexer != nullptr ? m_pTextLexer->ReadTextTokenInline() : ReadNextToken();
}

inline bool CTextLexer::ReadTextTokenInline()
{
	// An "=" right after the key is about every third token of a file: taken here, as
	// the token step takes it (nothing to skip, no newline left pending), without a
	// call. The window's sentinel is a quote, never "=".
	if (m_Data[m_Pos] == '=')
	{
		m_NewlinePending = false;
		m_Token.SetView(TOKEN_EQUALS, reinterpret_cast<const char*>(m_Data + m_Pos), 1);
		++m_Pos;
		return true;
	}
	return ReadTextToken();
}
