#include "politics/strategicwarfare.h"

#include "files/keywords.h"
#include "files/token.h"
#include "files/writer.h"

CFixedPoint CStrategicWarfare::ReadImpact(const char* key) const
{
	const SToken* value = FindValue(GetKeywordId(key));
	if (value == nullptr)
		value = FindNamedValue(CString(key));
	if (value == nullptr)
		return CFixedPoint();
	CToken token;
	token.Set(value->m_Id, value->m_Text);
	return token.GetFixedPoint();
}

namespace
{
bool IsNamed(const COpaqueBlock::SToken& token, const char* key)
{
	return token.m_Id == GetKeywordId(key) || token.m_Text == CString(key);
}

CFixedPoint FixedPointOf(const COpaqueBlock::SToken& token)
{
	CToken value;
	value.Set(token.m_Id, token.m_Text);
	return value.GetFixedPoint();
}
} // namespace

void CStrategicWarfare::ReadBlock(CReader& reader)
{
	COpaqueBlock::ReadBlock(reader);
	CollectEntries();
}

void CStrategicWarfare::CollectEntries()
{
	m_Entries.clear();
	const std::vector<SToken>& tokens = GetTokens();
	int depth = 0;
	for (size_t at = 0; at < tokens.size(); ++at)
	{
		const SToken& token = tokens[at];
		if (token.m_Id == TOKEN_OPEN_BRACE)
			++depth;
		else if (token.m_Id == TOKEN_CLOSE_BRACE)
			--depth;
		else if (depth == 0 && at + 2 < tokens.size() && IsNamed(token, "convoy_loss") &&
		         tokens[at + 1].m_Id == TOKEN_EQUALS && tokens[at + 2].m_Id == TOKEN_OPEN_BRACE)
		{
			SEntry entry;
			size_t inner = at + 3;
			for (; inner < tokens.size() && tokens[inner].m_Id != TOKEN_CLOSE_BRACE; ++inner)
			{
				if (inner + 2 >= tokens.size() || tokens[inner + 1].m_Id != TOKEN_EQUALS)
					continue;
				if (IsNamed(tokens[inner], "date"))
					entry.m_Date = CKyvDate(tokens[inner + 2].m_Text);
				else if (IsNamed(tokens[inner], "damage"))
					entry.m_Damage = FixedPointOf(tokens[inner + 2]);
				inner += 2;
			}
			m_Entries.push_back(entry);
			at = inner;
		}
	}
	m_ReadEntries = m_Entries.size();
}

void CStrategicWarfare::Write(CWriter& writer) const
{
	COpaqueBlock::Write(writer);
	const int key = GetOrAddKeywordId("convoy_loss");
	for (size_t at = m_ReadEntries; at < m_Entries.size(); ++at)
	{
		writer.WriteKey(key);
		writer.BeginBlock();
		writer.WriteString(GetOrAddKeywordId("date"), m_Entries[at].m_Date.ToString());
		writer.WriteFixedPoint(GetOrAddKeywordId("damage"), m_Entries[at].m_Damage);
		writer.EndBlock();
	}
}
