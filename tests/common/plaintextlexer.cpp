/*
 * Loads the whole input into memory when built, then cuts one token from it per ReadNextToken
 * call. That loop skips white space and comments, sets punctuation tokens itself and hands strings
 * and words to ReadQuoted and ReadWord. All three advance the same position and line count, so
 * each must leave the position just past what it consumed.
 */
#include "plaintextlexer.h"

#include "files/file.h"
#include "files/keywords.h"
#include "log/logstream.h"

#include <cstring>

namespace
{
bool IsWhite(unsigned char c)
{
	return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

bool EndsWord(unsigned char c)
{
	// strchr also finds the terminating zero of its list, so without the first test a zero byte
	// would end a word instead of being part of it.
	return IsWhite(c) || (c != '\0' && std::strchr("!#(),;={}\"", c) != nullptr);
}
}  // namespace

CPlainTextLexer::CPlainTextLexer(std::unique_ptr<CFile> file) : CLexer(std::move(file))
{
	ReadWholeFile();
}

CPlainTextLexer::CPlainTextLexer(CFile& file) : CLexer(&file)
{
	ReadWholeFile();
}

void CPlainTextLexer::ReadWholeFile()
{
	if (m_pFile == nullptr)
		return;
	if (m_pFile->IsWide())
	{
		for (int c = m_pFile->ReadChar(); c >= 0; c = m_pFile->ReadChar())
			m_Text.AppendByte(static_cast<uint8_t>(c));
	}
	else
		m_pFile->ReadAll(m_Text);
}

int CPlainTextLexer::GetLineNumber() const
{
	return m_Line - (m_NewlinePending ? 1 : 0);
}

bool CPlainTextLexer::ReadNextToken()
{
	for (;;)
	{
		m_NewlinePending = false;
		while (!AtEnd() && IsWhite(Char(m_Pos)))
		{
			if (Char(m_Pos) == '\n')
				++m_Line;
			++m_Pos;
		}
		if (AtEnd())
		{
			// Further calls at the end return false again without repeating the error.
			if (!m_EndReported && m_OpenBlocks > 0)
				LOG_STREAM(LOG_MORVANDELL_ERROR) << "Error: \"Block opened near line: " << m_OuterBlockLine
				                                 << " is not closed at the end of the file\" in file: \""
				                                 << GetFileName() << "\"." << "\n";
			m_EndReported = true;
			return false;
		}
		const unsigned char c = Char(m_Pos++);
		const char text[2] = {static_cast<char>(c), '\0'};
		switch (c)
		{
		case '!':
		case '#':
		case ';':
			while (!AtEnd() && Char(m_Pos) != '\n')
				++m_Pos;
			if (!AtEnd())
			{
				++m_Pos;
				++m_Line;
			}
			continue;
		case '"':
			ReadQuoted();
			return true;
		case '{':
			if (m_OpenBlocks++ == 0)
				m_OuterBlockLine = m_Line;
			m_Token.Set(TOKEN_OPEN_BRACE, text);
			return true;
		case '}':
			if (m_OpenBlocks > 0)
				--m_OpenBlocks;
			m_Token.Set(TOKEN_CLOSE_BRACE, text);
			return true;
		case '=': m_Token.Set(TOKEN_EQUALS, text); return true;
		case '(': m_Token.Set(TOKEN_OPEN_PAREN, text); return true;
		case ')': m_Token.Set(TOKEN_CLOSE_PAREN, text); return true;
		case ',': m_Token.Set(TOKEN_COMMA, text); return true;
		default:
			// Puts the character back for ReadWord; as every word-ending character is handled
			// above, the word has at least one character.
			--m_Pos;
			ReadWord();
			return true;
		}
	}
}

void CPlainTextLexer::ReadQuoted()
{
	const int firstLine = m_Line;
	std::string text;
	for (;;)
	{
		if (AtEnd())
		{
			LOG_STREAM(LOG_MORVANDELL_ERROR) << "Error: \"Quoted string opened near line: " << firstLine
			                                 << " is not closed at the end of the file\" in file: \""
			                                 << GetFileName() << "\"." << "\n";
			break;
		}
		const unsigned char c = Char(m_Pos++);
		if (c == '"')
		{
			// A doubled quote stands for one quote: "a""b" gives a"b.
			if (AtEnd() || Char(m_Pos) != '"')
				break;
			++m_Pos;
		}
		if (c == '\n')
			++m_Line;
		text += static_cast<char>(c);
	}
	m_Token.Set(TOKEN_STRING, text.data(), text.size());
}

void CPlainTextLexer::ReadWord()
{
	std::string text;
	while (!AtEnd() && !EndsWord(Char(m_Pos)))
		text += static_cast<char>(Char(m_Pos++));
	// White space that ends a word is consumed with it; a newline among it counts once
	// the next character is read.
	if (!AtEnd() && IsWhite(Char(m_Pos)))
	{
		// Only one white character is taken, so with "\r\n" the newline is left for the next call
		// to count.
		if (Char(m_Pos) == '\n')
		{
			++m_Line;
			m_NewlinePending = true;
		}
		++m_Pos;
	}
	if (text.size() > static_cast<size_t>(CToken::MAX_TEXT_LENGTH))
		text.resize(CToken::MAX_TEXT_LENGTH);
	const char first = text[0];
	int id;
	// The first character alone decides here, so 12abc is a TOKEN_INT, while .5 becomes one only
	// if it is no keyword.
	if ((first >= '0' && first <= '9') || first == '-')
		id = TOKEN_INT;
	else if (const int keyword = LookupKeyword(text.data(), text.size()))
		id = keyword;
	else if (text.find_first_not_of("0123456789.-") == std::string::npos)
		id = TOKEN_INT;
	else
		id = TOKEN_STRING;
	m_Token.Set(id, text.data(), text.size());
}
