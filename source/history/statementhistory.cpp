#include "history/statementhistory.h"

#include "files/keywords.h"
#include "files/lexer.h"
#include "files/reader.h"
#include "files/token.h"
#include "files/writer.h"

#include <cstdlib>

namespace
{
// The leading integer of a key (optional sign, then digits); 0 when there is none.
long LeadingInteger(const CString& text)
{
	return std::strtol(text.GetStdString().c_str(), nullptr, 10);
}
}  // namespace

CStatementHistory::CStatementHistory() = default;

CStatementHistory::~CStatementHistory() = default;

int CStatementHistory::GetStatementCount() const
{
	int count = 0;
	for (const SEntry& entry : m_Entries)
		count += static_cast<int>(entry.statements.size());
	return count;
}

CStatementHistory::SEntry& CStatementHistory::EntryFor(const CKyvDate& date)
{
	// Files are usually in date order: look from the end for the first entry that is
	// not later, so that appending needs no walk.
	auto position = m_Entries.end();
	while (position != m_Entries.begin() && (position - 1)->date > date)
		--position;
	if (position != m_Entries.begin() && (position - 1)->date == date)
		return *(position - 1);
	return *m_Entries.insert(position, SEntry{date, {}});
}

void CStatementHistory::AddEntry(const CKyvDate& date, const CString& key, const CString& value, int line)
{
	EntryFor(date).statements.push_back({key, value, line});
}

void CStatementHistory::Write(CWriter& writer) const
{
	for (const SEntry& entry : m_Entries)
	{
		const bool dated = entry.date > CKyvDate::GetNullDate();
		if (dated)
		{
			writer.WriteNamedKey(entry.date.ToString());
			writer.BeginBlock();
		}
		for (const SStatement& statement : entry.statements)
			writer.WriteString(GetOrAddKeywordId(statement.key), statement.value);
		if (dated)
			writer.EndBlock();
	}
}

void CStatementHistory::ReadToken(CReader& reader, int key)
{
	const CString text = reader.GetKey().GetString();
	if (LeadingInteger(text) == 0)
	{
		// An undated statement; a block value is no history statement and is skipped.
		if (!reader.HasValue())
			return;
		if (reader.GetValue().Is(TOKEN_OPEN_BRACE))
		{
			reader.SkipBlock();
			return;
		}
		AddEntry(CKyvDate::GetNullDate(), text, reader.GetValue().GetString(), reader.GetLineNumber());
		return;
	}
	if (!reader.EnterBlock())
	{
		CPersistent::ReadToken(reader, key);
		return;
	}
	const CKyvDate date(text);
	std::vector<SStatement> statements;
	CLexer& lexer = reader.GetLexer();
	for (;;)
	{
		const CToken& next = reader.PeekToken();
		if (next.Is(TOKEN_CLOSE_BRACE) || next.Is(TOKEN_END_OF_FILE))
			break;
		lexer.ReadToken();
		SStatement statement;
		statement.key = lexer.GetToken().GetString();
		statement.line = reader.GetLineNumber();
		if (reader.PeekToken().Is(TOKEN_EQUALS))
		{
			lexer.ReadToken();
			const CToken& value = reader.PeekToken();
			if (value.Is(TOKEN_CLOSE_BRACE) || value.Is(TOKEN_END_OF_FILE) || value.Is(TOKEN_OPEN_BRACE))
			{
				reader.ReportMalformed();
				break;
			}
			lexer.ReadToken();
			statement.value = lexer.GetToken().GetString();
		}
		statements.push_back(statement);
	}
	// A nested block is not a history statement: skip to this entry's "}".
	int depth = 1;
	while (depth > 0)
	{
		if (!lexer.ReadToken())
			break;
		if (lexer.GetToken().Is(TOKEN_OPEN_BRACE))
			++depth;
		else if (lexer.GetToken().Is(TOKEN_CLOSE_BRACE))
			--depth;
	}
	if (statements.empty())
		return;
	SEntry& entry = EntryFor(date);
	entry.statements.insert(entry.statements.end(), statements.begin(), statements.end());
}
