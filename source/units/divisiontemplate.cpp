#include "units/divisiontemplate.h"

#include "files/keywords.h"
#include "files/lexer.h"
#include "files/reader.h"
#include "files/token.h"
#include "files/writer.h"
#include "technology/subunitdefinitions.h"

void CDivisionTemplate::CopyFrom(const CDivisionTemplate& other)
{
	if (other.m_Name.GetLength() > 1)
		m_Name = other.m_Name;
	m_SubUnits = other.m_SubUnits;
}

void CDivisionTemplate::ReadBlock(CReader& reader)
{
	m_SubUnits.clear();
	CLexer& lexer = reader.GetLexer();
	const CSubUnitDataBase& database = CSubUnitDataBase::GetInstance();
	int depth = 0;
	while (lexer.ReadToken())
	{
		const CToken& token = lexer.GetToken();
		if (token.Is(TOKEN_END_OF_FILE))
			return;
		if (token.Is(TOKEN_CLOSE_BRACE))
		{
			if (depth == 0)
				return;
			--depth;
			continue;
		}
		if (token.Is(TOKEN_OPEN_BRACE))
		{
			++depth;
			continue;
		}
		// Only the bare keys of the block's own level name sub-unit types.
		if (depth > 0 || token.Is(TOKEN_EQUALS))
			continue;
		if (const CSubUnitDefinition* type = database.FindByKey(token.GetString()))
			m_SubUnits.push_back(type);
	}
}

void CDivisionTemplate::Write(CWriter& writer) const
{
	if (m_SubUnits.empty())
		return;
	writer.WriteIndent();
	for (const CSubUnitDefinition* type : m_SubUnits)
	{
		// A key the keyword table knows goes as that keyword, as the lexer reads it;
		// any other as a quoted text, which reads back to the same key.
		const int keyword = FindKeywordId(type->GetKey());
		if (keyword != TOKEN_INT && keyword > TOKEN_UINT)
			writer.WriteToken(keyword);
		else
			writer.WriteQuotedString(type->GetKey());
		writer.PutToken(CToken(TOKEN_SPACE, " "));
	}
	writer.WriteToken(TOKEN_NEWLINE);
}
