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
	// The entries' keys are keywords before the block is read, so that the block keeps
	// them as keywords and writes them as it read them.
	for (const char* key : {"convoy_loss", "allies_help", "bombing_hit", "date", "damage", "impact"})
		GetOrAddKeywordId(key);
	COpaqueBlock::ReadBlock(reader);
	CollectEntries();
}

void CStrategicWarfare::CollectEntries()
{
	m_Entries.clear();
	m_AlliesEntries.clear();
	m_BombingEntries.clear();
	const std::vector<SToken>& tokens = GetTokens();
	int depth = 0;
	for (size_t at = 0; at < tokens.size(); ++at)
	{
		const SToken& token = tokens[at];
		if (token.m_Id == TOKEN_OPEN_BRACE)
			++depth;
		else if (token.m_Id == TOKEN_CLOSE_BRACE)
			--depth;
		else if (depth == 0 && at + 2 < tokens.size() && tokens[at + 1].m_Id == TOKEN_EQUALS &&
		         tokens[at + 2].m_Id == TOKEN_OPEN_BRACE &&
		         (IsNamed(token, "convoy_loss") || IsNamed(token, "allies_help") || IsNamed(token, "bombing_hit")))
		{
			const bool allies = IsNamed(token, "allies_help");
			const bool bombing = IsNamed(token, "bombing_hit");
			const char* amountKey = allies || bombing ? "impact" : "damage";
			SEntry entry;
			size_t inner = at + 3;
			for (; inner < tokens.size() && tokens[inner].m_Id != TOKEN_CLOSE_BRACE; ++inner)
			{
				if (inner + 2 >= tokens.size() || tokens[inner + 1].m_Id != TOKEN_EQUALS)
					continue;
				if (IsNamed(tokens[inner], "date"))
					entry.m_Date = CKyvDate(tokens[inner + 2].m_Text);
				else if (IsNamed(tokens[inner], amountKey))
					entry.m_Damage = FixedPointOf(tokens[inner + 2]);
				inner += 2;
			}
			(allies ? m_AlliesEntries : bombing ? m_BombingEntries : m_Entries).push_back(entry);
			at = inner;
		}
	}
	m_ReadEntries = m_Entries.size();
	m_ReadAlliesEntries = m_AlliesEntries.size();
	m_ReadBombingEntries = m_BombingEntries.size();
}

void CStrategicWarfare::Write(CWriter& writer) const
{
	COpaqueBlock::Write(writer);
	// Known as a keyword from the first save on, whether or not a convoy entry follows.
	GetOrAddKeywordId("convoy_loss");
	// The entries added since the block was read; those read are in the block itself.
	const auto writeAdded = [&writer](const char* key, const char* amountKey, const std::vector<SEntry>& entries,
	                                  size_t from) {
		for (size_t at = from; at < entries.size(); ++at)
		{
			writer.WriteKey(GetOrAddKeywordId(key));
			writer.BeginBlock();
			writer.WriteString(GetOrAddKeywordId("date"), entries[at].m_Date.ToString());
			writer.WriteFixedPoint(GetOrAddKeywordId(amountKey), entries[at].m_Damage);
			writer.EndBlock();
		}
	};
	writeAdded("convoy_loss", "damage", m_Entries, m_ReadEntries);
	writeAdded("allies_help", "impact", m_AlliesEntries, m_ReadAlliesEntries);
	writeAdded("bombing_hit", "impact", m_BombingEntries, m_ReadBombingEntries);
}
