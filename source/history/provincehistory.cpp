#include "history/provincehistory.h"

#include "files/keywords.h"
#include "files/lexer.h"
#include "files/reader.h"
#include "files/writer.h"

CProvinceHistory::CProvinceHistory() = default;

CProvinceHistory::~CProvinceHistory() = default;

void CProvinceHistory::AddEntry(const CKyvDate& date, const CString& key, const CString& value)
{
	for (SEntry& entry : m_Entries)
		if (entry.date == date)
		{
			entry.statements.push_back({key, value});
			return;
		}
	m_Entries.push_back({date, {{key, value}}});
}

void CProvinceHistory::Write(CWriter& writer) const
{
	for (const SEntry& entry : m_Entries)
	{
		writer.WriteNamedKey(entry.date.ToString());
		writer.BeginBlock();
		for (const SStatement& statement : entry.statements)
		{
			writer.WriteString(GetOrAddKeywordId(statement.key), statement.value);
		}
		writer.EndBlock();
	}
}

void CProvinceHistory::ReadToken(CReader& reader, int key)
{
	const CString text = reader.GetKey().GetString();
	if (text.IsEmpty() || !(text.GetAt(0) == '-' || (text.GetAt(0) >= '0' && text.GetAt(0) <= '9'))
	    || !reader.EnterBlock())
	{
		CPersistent::ReadToken(reader, key);
		return;
	}
	SEntry entry;
	entry.date = CKyvDate(text);
	CLexer& lexer = reader.GetLexer();
	for (;;)
	{
		const CToken& next = reader.PeekToken();
		if (next.Is(TOKEN_CLOSE_BRACE) || next.Is(TOKEN_END_OF_FILE))
			break;
		lexer.ReadToken();
		SStatement statement;
		statement.key = lexer.GetToken().GetString();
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
		entry.statements.push_back(statement);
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
	m_Entries.push_back(std::move(entry));
}
