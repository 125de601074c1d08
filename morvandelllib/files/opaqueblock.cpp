/*
 * Keeps the content of a block as a flat list of token ids and texts, braces and equals signs
 * included, so that it can be searched, changed, compared and written back without being
 * interpreted. ReadBlock fills the list, and Write walks it to rebuild keys, nested blocks and
 * runs of bare values. The lookups and SetStatement share one search, which sees only "key =
 * value" statements outside nested braces and yields the index of the value.
 */
#include "files/opaqueblock.h"

#include "files/keywords.h"
#include "files/lexer.h"
#include "files/reader.h"
#include "files/token.h"
#include "files/writer.h"

#include <charconv>
#include <cstdint>

namespace
{
bool IsPlainInteger(const CString& text)
{
	int32_t value = 0;
	const char* begin = text.GetCharPtr();
	const char* end = begin + text.GetLength();
	// The number must fill the whole text and fit 32 bits: "12" passes, while "1936.1.1" stops at
	// the first dot, and "+5", an empty text and 3000000000 fail.
	const auto result = std::from_chars(begin, end, value);
	return result.ec == std::errc() && result.ptr == end;
}

CToken MakeToken(int id, const CString& text)
{
	CToken token;
	token.Set(id, text);
	return token;
}

// Tokens that give a block its structure and so can be neither key nor value.
bool IsPunctuation(int id)
{
	return id == TOKEN_EQUALS || id == TOKEN_OPEN_BRACE || id == TOKEN_CLOSE_BRACE;
}

// Ids of the keyword table (11 and 21 up); 399 is taken as a 64-bit value.
bool IsKeywordId(int id)
{
	return id == 11 || (id >= 21 && id != TOKEN_FIXEDPOINT64);
}

// A string between double quotes, a quote inside it doubled; binary: a string record.
void WriteQuoted(CWriter& writer, const CString& text)
{
	if (writer.IsBinary())
	{
		writer.PutToken(MakeToken(TOKEN_STRING, text));
		return;
	}
	const CToken quote(TOKEN_QUOTE, "\"");
	writer.PutToken(quote);
	// The text goes out in pieces around its quotes: a"b becomes a, a doubled quote, then b. Empty
	// pieces are skipped, so an empty text leaves just the two outer quotes.
	int start = 0;
	for (;;)
	{
		const int at = text.FindChar('"', start);
		const int end = at < 0 ? text.GetLength() : at;
		if (end > start)
			writer.PutToken(MakeToken(TOKEN_STRING, CString(std::string_view(text.GetCharPtrAt(start), static_cast<size_t>(end - start)))));
		if (at < 0)
			break;
		writer.PutToken(CToken(TOKEN_STRING, "\"\""));
		start = at + 1;
	}
	writer.PutToken(quote);
}

void WriteValueToken(CWriter& writer, const COpaqueBlock::SToken& value)
{
	if (value.m_Id == TOKEN_STRING)
		WriteQuoted(writer, value.m_Text);
	else if (IsKeywordId(value.m_Id))
		writer.WriteToken(value.m_Id);
	else if (value.m_Id == TOKEN_INT && writer.IsBinary() && !IsPlainInteger(value.m_Text))
		// A number word such as a date (1936.1.1) has no integer record: its text goes
		// as a string so that nothing of it is lost.
		writer.PutToken(MakeToken(TOKEN_STRING, value.m_Text));
	else
		writer.PutToken(MakeToken(value.m_Id, value.m_Text));
}
}  // namespace

COpaqueBlock::COpaqueBlock() = default;
COpaqueBlock::~COpaqueBlock() = default;

// The opening brace must already have been read: the first closing brace without a partner in the
// list ends the block and is not stored. Input that ends earlier also ends the read, without an
// error, and keeps the tokens so far.
void COpaqueBlock::ReadBlock(CReader& reader)
{
	m_Tokens.clear();
	CLexer& lexer = reader.GetLexer();
	int depth = 0;
	while (lexer.ReadToken())
	{
		const CToken& token = lexer.GetToken();
		if (token.Is(TOKEN_CLOSE_BRACE))
		{
			if (depth == 0)
				return;
			--depth;
		}
		else if (token.Is(TOKEN_OPEN_BRACE))
		{
			++depth;
		}
		m_Tokens.push_back(SToken{token.GetId(), token.GetString()});
	}
}

void COpaqueBlock::Write(CWriter& writer) const
{
	const size_t count = m_Tokens.size();
	int depth = 0;
	// True while bare values are being written on one line.
	bool inValueRun = false;
	// Bare values share a line, which must be ended before a key or a brace is written.
	auto endValueRun = [&]() {
		if (inValueRun)
			writer.WriteToken(TOKEN_NEWLINE);
		inValueRun = false;
	};

	for (size_t i = 0; i < count; ++i)
	{
		const SToken& token = m_Tokens[i];
		if (token.m_Id == TOKEN_CLOSE_BRACE)
		{
			endValueRun();
			// A closing brace with nothing open here is dropped, since it would end a block that
			// the caller opened.
			if (depth > 0)
			{
				writer.EndBlock();
				--depth;
			}
			continue;
		}
		if (token.m_Id == TOKEN_OPEN_BRACE)
		{
			endValueRun();
			writer.BeginBlock();
			++depth;
			continue;
		}
		// Only the next token tells a key from a bare value: in "x = 5 1 2", x is a key, 5 its
		// value, and 1 and 2 form a run.
		const bool isKey = i + 1 < count && m_Tokens[i + 1].m_Id == TOKEN_EQUALS && !IsPunctuation(token.m_Id);
		if (isKey)
		{
			endValueRun();
			if (IsKeywordId(token.m_Id))
				writer.WriteKey(token.m_Id);
			else
				writer.WriteNamedKey(token.m_Text);
			++i;  // the "="
			// i now stands on the "=", so the next round goes on with the token after it.
			if (i + 1 >= count || m_Tokens[i + 1].m_Id == TOKEN_CLOSE_BRACE || m_Tokens[i + 1].m_Id == TOKEN_EQUALS)
			{
				// A key without a value: kept as it stands.
				writer.WriteToken(TOKEN_NEWLINE);
				continue;
			}
			if (m_Tokens[i + 1].m_Id == TOKEN_OPEN_BRACE)
				continue;  // the block follows
			++i;
			WriteValueToken(writer, m_Tokens[i]);
			writer.WriteToken(TOKEN_NEWLINE);
			continue;
		}
		if (token.m_Id == TOKEN_EQUALS)
		{
			// A stray "=" (no key before it): dropped, it carries nothing.
			continue;
		}
		// A bare value of a list.
		if (!inValueRun)
			writer.WriteIndent();
		inValueRun = true;
		WriteValueToken(writer, token);
		writer.PutToken(CToken(TOKEN_SPACE, " "));
	}
	endValueRun();
	// Blocks the input left open.
	for (; depth > 0; --depth)
		writer.EndBlock();
}

// Returns the index of the value of the first matching key, or -1. In "a = { b = 1 } b = 2" a
// search for b skips the inner one and finds the 2.
template <class TMatch>
int COpaqueBlock::FindTopLevelValue(TMatch match) const
{
	int depth = 0;
	const size_t count = m_Tokens.size();
	for (size_t i = 0; i < count; ++i)
	{
		const SToken& token = m_Tokens[i];
		if (token.m_Id == TOKEN_OPEN_BRACE)
			++depth;
		else if (token.m_Id == TOKEN_CLOSE_BRACE)
			--depth;
		else if (depth == 0 && i + 2 < count && m_Tokens[i + 1].m_Id == TOKEN_EQUALS && !IsPunctuation(token.m_Id) &&
				 match(token))
		{
			// The first match decides: if its value is a block or absent, the search ends without
			// trying later keys of the same name.
			if (IsPunctuation(m_Tokens[i + 2].m_Id))
				return -1;
			return static_cast<int>(i + 2);
		}
	}
	return -1;
}

// Compares ids only. The pointer leads into the token list, so it must not be kept across a
// ReadBlock or an added statement.
const COpaqueBlock::SToken* COpaqueBlock::FindValue(int key) const
{
	const int at = FindTopLevelValue([key](const SToken& token) { return token.m_Id == key; });
	return at < 0 ? nullptr : &m_Tokens[static_cast<size_t>(at)];
}

// Compares the exact text, upper and lower case included, whatever id the key has.
const COpaqueBlock::SToken* COpaqueBlock::FindNamedValue(const CString& key) const
{
	const int at = FindTopLevelValue([&key](const SToken& token) { return token.m_Text.GetStdString() == key.GetStdString(); });
	return at < 0 ? nullptr : &m_Tokens[static_cast<size_t>(at)];
}

// Does not look for an existing key: after a second call with the same key, FindValue still
// answers with the first value.
void COpaqueBlock::AddStatement(int key, const CToken& value)
{
	m_Tokens.push_back(SToken{key, IsKeywordId(key) ? GetKeywordText(key) : CString()});
	m_Tokens.push_back(SToken{TOKEN_EQUALS, CString("=")});
	m_Tokens.push_back(SToken{value.GetId(), value.GetString()});
}

void COpaqueBlock::SetStatement(int key, const CToken& value)
{
	const std::string text = IsKeywordId(key) ? GetKeywordText(key).GetStdString() : std::string();
	// A key also matches by its spelling, in case it was stored under another id. The check for an
	// empty text keeps an id without keyword text from matching a token whose text is empty.
	const int at = FindTopLevelValue(
		[key, &text](const SToken& token) { return token.m_Id == key || (!text.empty() && token.m_Text.GetStdString() == text); });
	if (at < 0)
	{
		AddStatement(key, value);
		return;
	}
	// Only the value changes; the key keeps its place and its stored form.
	m_Tokens[static_cast<size_t>(at)] = SToken{value.GetId(), value.GetString()};
}

// Order counts: "a = 1 b = 2" and "b = 2 a = 1" are different. So does the id, even where the
// texts agree.
bool operator==(const COpaqueBlock& a, const COpaqueBlock& b)
{
	if (a.m_Tokens.size() != b.m_Tokens.size())
		return false;
	for (size_t i = 0; i < a.m_Tokens.size(); ++i)
		if (a.m_Tokens[i].m_Id != b.m_Tokens[i].m_Id || a.m_Tokens[i].m_Text.GetStdString() != b.m_Tokens[i].m_Text.GetStdString())
			return false;
	return true;
}
