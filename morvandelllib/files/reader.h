#pragma once
// CReader: the parser of the token format over a lexer (text or binary). It reads
// statements of the form key = value, where the value is one token or a braced block,
// converts values into the engine's types, and records parse errors with their line
// numbers instead of stopping:
//
//     Unexpected token: provinces, near line: 12     an unknown key; its value is skipped
//     Malformed token: x, near line: 3               a value of the wrong form
//
// A CPersistent object reads its block through a reader: the block loop calls ReadNext
// for each statement and hands the key's token id to the object, which calls the value
// reader that fits (ReadInt, ReadString, ReadObject for a nested block ...).
//
// Whatever the input holds, the block structure stays intact: a value that is a block
// is either read as a block or skipped up to its own "}", never read as statements of
// the level around it; a statement without "=" gets no value (and is malformed); and a
// value reader never reads past the "}" of the block it reads.
//
// Loaders take a CReader& and never delete it; whoever made the reader deletes it,
// which deletes the lexer when the reader owns it.

#include "core/fixedpoint.h"
#include "core/string.h"
#include "files/keywords.h"
#include "files/lexer.h"
#include "files/readerdecimal.h"
#include "files/token.h"

#include <bit>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class CFactory;
class CFixedPoint64;
class CPersistent;
struct CID;
template <class T>
class CList;

// One recorded error: its kind ("Unexpected" or "Malformed"), the lexer's line when it
// was recorded and the text of the token concerned.
class CReaderError
{
public:
	CReaderError(const char* kind, int line, const CString& text) : m_Kind(kind), m_Line(line), m_Text(text) {}

	const CString& GetKind() const { return m_Kind; }
	int GetLine() const { return m_Line; }
	const CString& GetText() const { return m_Text; }
	// kind + " token: " + text + ", near line: " + line
	CString Format() const;

private:
	CString m_Kind;
	int m_Line;
	CString m_Text;
};

class CReader
{
public:
	using CPairs = std::vector<std::pair<CString, int32_t>>;

	// Blocks nested deeper than this through ReadObject are skipped as malformed, so
	// that no input can exhaust the stack.
	static constexpr int MAX_NESTING = 256;

	// A reader of the lexer's tokens, which it owns.
	CReader(std::unique_ptr<CLexer> lexer, const CString& fileName);
	// pairs are kept for the creator's own readers; the reader itself never uses them.
	CReader(std::unique_ptr<CLexer> lexer, const CPairs& pairs, const CString& fileName);
	// A reader of a lexer that outlives it.
	CReader(CLexer& lexer, const CString& fileName);
	virtual ~CReader();
	CReader(const CReader&) = delete;
	CReader& operator=(const CReader&) = delete;

	// Statement level -----------------------------------------------------------------

	// Reads one statement: the key and, when "=" follows, the value. False when no key
	// could be read (the end of the input). A key without "=" (or with "=" but no value
	// before "}" or the end) records "Malformed" and gets no value: GetValue is then
	// id 0, and the value readers answer false without recording it again.
	bool ReadNext();
	// The next statement of a block, unless the block's "}" or the end of the input
	// comes first, which is then left as the next token: what PeekToken, a test for
	// "}" and the end, and ReadNext do together, in one step for the text lexer.
	bool ReadNextBeforeBlockEnd();
	// Hands every statement of a block to the object (its ReadToken with the key's id),
	// up to the block's "}" or the end of the input, which is left as the next token:
	// ReadNextBeforeBlockEnd and ReadToken in a loop. Over the text lexer the statement
	// step is inlined into this loop, so that a statement costs no call of its own.
	void ReadStatements(CPersistent& object);
	// Skips the value when it is a block that has not been read yet: every token up to
	// and including the "}" that matches its "{" (or the end of the input).
	void SkipBlock();
	// Lets the object read the block that is the current value (its ReadBlock). A value
	// that is no block records "Malformed" and reads nothing.
	void ReadObject(CPersistent& object);
	// Takes the next key, asks the factory for an object for it and lets the object read
	// its block. Null, with the statement skipped, when the factory makes none (or at
	// the end of the input). The caller owns the result.
	CPersistent* ReadFactoryObject(CFactory& factory);

	bool IsOk() const { return m_Errors.empty(); }
	void ClearErrors() { m_Errors.clear(); }
	// The formatted errors, each followed by "\n".
	CString GetErrorText() const;
	const std::vector<CReaderError>& GetErrors() const { return m_Errors; }

	// The lexer's file name, or the name given to the reader when the lexer's file has
	// none (memory files: a received command is named after its session).
	const CString& GetFileName() const;
	// The name given to the reader by its creator.
	const CString& GetName() const { return m_FileName; }
	int GetLineNumber() const;
	// " file: " + file name + " line: " + line number
	CString GetLocation() const;

	// Records "Unexpected" with the key's text and skips the value: what
	// CPersistent::ReadToken does for every key an object does not handle.
	void ReportUnexpected();
	// Records "Malformed" with the text of the lexer's current token.
	void ReportMalformed();
	// Records "Malformed" when the lexer's current token does not have that id.
	bool Expect(int id);

	// The current statement and the token source, open to the object that handles it.
	const CToken& GetKey() const { return m_Key; }
	// Whether the current statement's key (its keyword id given as key) is the keyword
	// text. A word that was no keyword yet when the lexer met it carries no keyword id,
	// and neither does a keyword text from another machine that this one has not made
	// a keyword of (such texts are never added): its text is compared as well. Use this
	// for keywords added at run time.
	bool IsKey(int key, const char* text) const;
	// The same for a text whose keyword id the caller has from GetOrAddKeywordId(text):
	// a loader that tests a run-time keyword before many statements keeps the id from
	// its first look-up (taken where the test first runs, so that keywords still get
	// their ids in the order they are first met).
	bool IsKey(int key, int id, const char* text) const;
	const CToken& GetEquals() const { return m_Equals; }
	const CToken& GetValue() const { return m_Value; }
	bool HasValue() const { return m_HasValue; }
	// The next token without consuming it (id 19 at the end of the input).
	const CToken& PeekToken()
	{
		m_pLexer->Peek();
		return m_pLexer->GetToken();
	}
	CLexer& GetLexer() { return *m_pLexer; }
	bool IsBinary() const { return m_Binary; }
	const CPairs& GetPairs() const { return m_Pairs; }

	// Value readers --------------------------------------------------------------------
	// Each converts the value of the current statement. On failure it records
	// "Malformed", leaves the target unchanged (unless noted) and answers false. A value
	// that is a block is malformed for them and skipped.

	// The token's text. Without allowNewlines a text holding a newline is malformed and
	// the target becomes "Unreadable String".
	bool ReadString(CString& target, bool allowNewlines = false);
	// yes / no, without regard to case. The keywords themselves inline (a token of their
	// ids has their texts, in either form); every other value out of line.
	bool ReadBool(bool& target)
	{
		const int id = m_Value.GetId();
		if (m_HasValue && (id == KW_yes || id == KW_no))
		{
			target = id == KW_yes;
			return true;
		}
		return ReadBoolGeneral(target);
	}
	bool ReadInt(int& target);                   // "%i": 0x.. hexadecimal, 0.. octal; 1.5 gives 1
	bool ReadUInt(unsigned& target);             // "%u"
	bool ReadUShort(uint16_t& target);           // "%u", low 16 bits; 0 on failure
	bool ReadHex(unsigned& target);              // "%x"
	bool ReadDigit(char& target);                // the first character minus '0'
	bool ReadFloat(float& target);               // "%f"
	// Text: decimal thousandths; binary: the raw thousandths.
	__attribute__((always_inline)) bool ReadFixedPoint(CFixedPoint& target)
	{
		// A plain decimal value of a text file without a sign, the common case, inline;
		// everything else (no value, a block, a binary stream, a sign, another form) out
		// of line, where it starts over. (A block's "{" is no decimal: it needs no test of
		// its own here.)
		if constexpr (std::endian::native == std::endian::little)
		{
			const int length = m_Value.GetLength();
			int32_t raw;
			if (m_HasValue && !m_Binary && static_cast<unsigned>(length - 1) < 8u &&
			    reader_decimal::ParseUnsignedWordDecimal(m_Value.GetBytes(), length, raw))
			{
				target = CFixedPoint::FromRaw(raw);
				return true;
			}
		}
		return ReadFixedPointGeneral(target);
	}
	// A 64-bit value token: its raw value; text: decimal, 15 fraction bits; binary:
	// the raw value.
	bool ReadFixedPoint64(CFixedPoint64& target);

	// For code that reads the tokens of a value block itself (a bare list): true when
	// the value is a block not read yet, which is then the caller's to read up to and
	// including its "}" (so that SkipBlock no longer skips it); otherwise records
	// "Malformed" (unless the statement has no value, which is recorded already).
	bool EnterBlock();
	// The next statement of a block entered with EnterBlock, read as ReadNext reads one;
	// false at the block's "}" (consumed) or at the end of the input.
	bool ReadNextInBlock();

	// Block value readers: they start at the value "{" and end after its "}". Tokens
	// that do not fit record "Malformed"; whatever is left of the block is skipped.
	bool ReadVector3(float values[3]);                       // { f f f }
	bool ReadVector4(float values[4]);                       // { f f f f }
	bool ReadIntPoint(int& x, int& y);                       // { x = i y = i }
	bool ReadFloatPoint(float& x, float& y);                 // { x = f y = f }
	bool ReadFixedPointPoint(CFixedPoint& x, CFixedPoint& y);// { x = d y = d }
	// { id = N type = T }, in either order ("idtype" for "type"; "machineid" is read and
	// dropped). Parts not given are 0.
	bool ReadId(CID& target);
	// { "s" "s" ... }: the strings joined, as written by CWriter::WriteLongString.
	bool ReadConcatenatedStrings(CString& target);
	// { i i ... }: appends each integer at the list's tail (nothing is cleared first),
	// up to the block's "}" or the end of the input. A token that is no number records
	// "Malformed" and is skipped.
	bool ReadIntList(CList<int>& target);
	// { f f ... } and { u u ... }: the numbers replace the vector's contents. A token that
	// is no number records "Malformed" and is skipped; an unsigned short keeps the low 16
	// bits as ReadUShort does.
	bool ReadFloatList(std::vector<float>& target);
	bool ReadUShortList(std::vector<uint16_t>& target);
	// { a b ... }: the tokens at the block's own level replace the vector's contents;
	// nested blocks are passed over whole. Up to the block's "}" (consumed) or the end
	// of the input; false when the value is no block (recorded as EnterBlock does).
	bool ReadTopLevelTokens(std::vector<CToken>& target);
	// { i i ... } into the vector's existing entries, in order: values beyond its size are
	// read and dropped, entries that no value reaches keep theirs. A token that is no
	// integer is recorded as malformed and leaves its entry unchanged.
	void ReadIntsIntoVector(std::vector<int>& target);
	// { d d ... }: appends every value up to the block's "}" (or the end of the input) as
	// a CFixedPoint64: a decimal in text, the raw value in a binary stream. A token that is
	// no number is recorded as malformed and skipped.
	void ReadFixedPoint64List(std::vector<CFixedPoint64>& target);

private:
	// { n n ... }: scan reads each number token into a TValue, which keep takes; a token
	// that is no number, or that scan cannot read, records "Malformed" and is skipped.
	template <class TValue, class TKeep>
	bool ReadNumberList(bool (CToken::*scan)(TValue&) const, TKeep keep);
	// Starts a scalar value reader: false when the statement has no value (already
	// recorded) or the value is a block (recorded and skipped).
	bool BeginScalar();
	// ReadBool for every value its inline part leaves.
	bool ReadBoolGeneral(bool& target);
	// ReadFixedPoint for every value its inline part leaves: from the start.
	__attribute__((noinline)) bool ReadFixedPointGeneral(CFixedPoint& target);
	// The next token inside an entered block, as the lexer's current token. False, with
	// closed set, at the block's "}" (consumed) or the end of the input. A nested block
	// fits no block reader: it records "Malformed" and is skipped whole.
	bool NextInBlock(bool& closed);
	// Ends an entered block: tokens left before its "}" record one "Malformed" and are
	// skipped.
	void EndBlockValue(bool closed);
	// Skips tokens until the brace depth, counted from depth, reaches 0 or the input
	// ends.
	void SkipToBlockEnd(int depth);
	// NextInBlock for a token the block must hold: its early end records "Malformed"
	// (once: nothing more is read from a closed block).
	bool RequireInBlock(bool& closed);
	// Reads the tokens "<keyword> = <number>" of a point block; the number is left as
	// the lexer's current token.
	bool ReadPointEntry(int keyword, bool& closed);
	bool NumberInBlock(bool& closed);
	// The phases of ReadId. An id block of the shape saves write, read in one step: true,
	// with the block consumed and the target set, when the bytes have that shape; else
	// nothing is consumed.
	bool ReadIdInOneStep(CID& target);
	// Any other id block, statement by statement: out of line, so that the step above
	// keeps few registers.
	__attribute__((noinline)) bool ReadIdStatements(CID& target);

	// The rare ends of ReadNext, kept out of its inlined body: a block without a key, a
	// key without "=" or without a value before "}" or the end (recorded), and the first
	// "=" of the reader.
	bool TakeKeylessBlock();
	bool TakeNoValue();
	void TakeEquals();
	// The text lexer's statement step, as the key, the value and the flags; false at
	// the end.
	bool TakeStatement(CTextLexer::EStatement read);
	// The flags of a statement with a value (VALUE or BLOCK_VALUE), its value taken.
	void SetValueFlags(CTextLexer::EStatement read)
	{
		m_HasValue = true;
		m_BlockPending = read == CTextLexer::EStatement::BLOCK_VALUE;
		if (!m_Equals.Is(TOKEN_EQUALS)) [[unlikely]]   // only after a statement without "="
			SetEquals();
	}
	void SetEquals();

	// Registers the key and the value with the lexer, so that they may be views of its
	// text (see CToken).
	void HoldViews();
	// The lexer's current token as the key or the value: a view of the lexer's text
	// when both are registered with it, else a copy.
	void TakeToken(CToken& target)
	{
		if (m_SharesViews)
			target.ShareFrom(m_pLexer->GetToken());
		else
			target.CopyFrom(m_pLexer->GetToken());
	}
	void Record(const char* kind, const CString& text);
	void RecordMalformed(const CToken& token);

	std::vector<CReaderError> m_Errors;
	CLexer* m_pLexer;
	CTextLexer* m_pTextLexer;      // the lexer when it is a text lexer, else null
	CToken m_Key;
	CToken m_Equals;
	CToken m_Value;
	CString m_FileName;
	CPairs m_Pairs;
	bool m_Binary;
	bool m_HasValue = false;
	bool m_BlockPending = false;   // the value is a "{" whose block is still unread
	bool m_SharesViews = false;    // the key and the value are registered with the lexer
	int m_Nesting = 0;
	// The lexer when the reader owns it; last, so that it goes right after the
	// destructor has let go of its views.
	std::unique_ptr<CLexer> m_pOwnedLexer;
};

// Every statement of every block goes through here: inlined into the block loops, with
// only the lexer's own read left as a call.
inline bool CReader::TakeStatement(CTextLexer::EStatement read)
{
	m_HasValue = false;
	m_BlockPending = false;
	switch (read)
	{
	case CTextLexer::EStatement::VALUE:
	case CTextLexer::EStatement::BLOCK_VALUE:
		TakeToken(m_Value);
		SetValueFlags(read);
		return true;
	case CTextLexer::EStatement::END:
		return false;
	case CTextLexer::EStatement::KEYLESS_BLOCK:
		return TakeKeylessBlock();
	case CTextLexer::EStatement::NO_EQUALS:
		m_Equals.Clear();
		return TakeNoValue();
	case CTextLexer::EStatement::NO_VALUE:
		if (!m_Equals.Is(TOKEN_EQUALS))
			SetEquals();
		return TakeNoValue();
	}
	return false;
}

inline bool CReader::ReadNextBeforeBlockEnd()
{
	if (m_pTextLexer != nullptr)
	{
		// The flags stay as they are at the block's end, as they do below.
		const CTextLexer::EStatement read = m_pTextLexer->ReadStatement(m_Key, m_SharesViews, true);
		return read != CTextLexer::EStatement::END && TakeStatement(read);
	}
	const CToken& next = PeekToken();
	if (next.Is(TOKEN_CLOSE_BRACE) || next.Is(TOKEN_END_OF_FILE))
		return false;
	return ReadNext();
}

inline bool CReader::ReadNext()
{
	if (m_pTextLexer != nullptr)
		return TakeStatement(m_pTextLexer->ReadStatement(m_Key, m_SharesViews, false));
	m_HasValue = false;
	m_BlockPending = false;
	CLexer& lexer = *m_pLexer;

	lexer.Peek();
	if (!lexer.ReadToken())
		return false;
	TakeToken(m_Key);
	if (m_Key.Is(TOKEN_OPEN_BRACE))
		return TakeKeylessBlock();

	lexer.Peek();
	if (!lexer.GetToken().Is(TOKEN_EQUALS))
	{
		// The token after the key stays unread: it may close the block or begin the
		// next statement.
		m_Equals.Clear();
		return TakeNoValue();
	}
	lexer.ReadToken();
	if (!m_Equals.Is(TOKEN_EQUALS))   // "=" is always the same token: set it once
		TakeEquals();

	lexer.Peek();
	const int valueId = lexer.GetToken().GetId();
	if (valueId == TOKEN_CLOSE_BRACE || valueId == TOKEN_END_OF_FILE)
		return TakeNoValue();
	lexer.ReadToken();
	TakeToken(m_Value);
	m_HasValue = true;
	m_BlockPending = valueId == TOKEN_OPEN_BRACE;
	return true;
}
