#include "politics/government.h"

#include "files/keywords.h"
#include "files/opaqueblock.h"
#include "files/reader.h"
#include "files/token.h"
#include "defs/settings.h"
#include "text/localisedtext.h"

#include <cstdlib>

namespace
{
CString Localise(const CString& key)
{
	return CLocalisedText(key).Format(CSettings::GetTextSettings());
}

// For a subject, the text of key + "_vassal" when the texts have one; else the key itself.
CString VassalVariant(const CString& key, bool vassal)
{
	if (!vassal)
		return key;
	const CString vassalKey = key + "_vassal";
	const CString text = Localise(vassalKey);
	return text == vassalKey ? key : text;
}
}  // namespace

CString CGovernment::GetName() const
{
	return Localise(GetKey());
}

CString CGovernment::GetDisplayName(bool vassal) const
{
	const CString variant = VassalVariant(GetKey(), vassal);
	return variant == GetKey() ? GetName() : variant;
}

CString CGovernment::GetRulerTitle(bool female, bool vassal) const
{
	CString key = GetKey() + "_ruler";
	if (female)
		key += "_female";
	const CString variant = VassalVariant(key, vassal);
	return variant == key ? Localise(key) : variant;
}

CGovernmentDataBase& CGovernmentDataBase::GetInstance()
{
	static CGovernmentDataBase instance;
	return instance;
}

void CGovernmentDataBase::Load(CReader& reader)
{
	m_Registry.ReadNames(reader, [](CGovernment& government, CReader& entry) {
		COpaqueBlock block;
		entry.ReadObject(block);
		// The words of the "positions" list: the tokens between its braces.
		const std::vector<COpaqueBlock::SToken>& tokens = block.GetTokens();
		// "elections = yes" and "duration = N" at the block's own level.
		int depth = 0;
		bool elections = false;
		int months = 48;
		for (size_t at = 0; at < tokens.size(); ++at)
		{
			if (tokens[at].m_Id == TOKEN_OPEN_BRACE)
				++depth;
			else if (tokens[at].m_Id == TOKEN_CLOSE_BRACE)
				--depth;
			else if (depth == 0 && at + 2 < tokens.size() && tokens[at + 1].m_Id == TOKEN_EQUALS)
			{
				if (tokens[at].m_Text == "elections")
					elections = tokens[at + 2].m_Text.EqualsNoCase("yes");
				else if (tokens[at].m_Text == "duration")
					months = std::atoi(tokens[at + 2].m_Text.GetCharPtr());
			}
		}
		government.SetElections(elections, months);
		const int positionsKey = GetKeywordId("positions");
		for (size_t at = 0; at + 2 < tokens.size(); ++at)
			if ((tokens[at].m_Id == positionsKey || tokens[at].m_Text == "positions") && tokens[at + 2].m_Id == TOKEN_OPEN_BRACE)
			{
				for (size_t word = at + 3; word < tokens.size() && tokens[word].m_Id != TOKEN_CLOSE_BRACE; ++word)
					government.AddAllowedPosition(tokens[word].m_Text);
				break;
			}
	});
}

bool CGovernment::AllowsPosition(const CString& position) const
{
	if (m_Positions.empty())
		return true;
	for (const CString& allowed : m_Positions)
		if (allowed == position)
			return true;
	return false;
}
