#include "ai/wartargetvalue.h"

#include "defs/valueholders.h"
#include "effects/decision.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"

void CCountryWarTargetValue::Write(CWriter& writer) const
{
	writer.WriteString(KW_id, m_Country.GetTag());
	writer.WriteFloat(KW_value, m_Value);
	if (m_pDecision)
		writer.WriteString(KW_decision, m_pDecision->GetKey());
	if (m_Limited)
		writer.WriteBool(KW_limited, true);
}

void CCountryWarTargetValue::ReadToken(CReader& reader, int key)
{
	switch (key)
	{
	case KW_id: ReadCountryTagValue(reader, m_Country); break;
	case KW_value: reader.ReadFloat(m_Value); break;
	case KW_decision:
	{
		CString name;
		if (reader.ReadString(name))
		{
			// War targets name the diplomatic decision to take in place of a declaration;
			// a political one of that name is taken when there is no diplomatic one.
			CDecisionDataBase* decisions = GetDecisionDataBase();
			m_pDecision = decisions->FindDiplomatic(name);
			if (!m_pDecision)
				m_pDecision = decisions->FindPolitical(name);
		}
		break;
	}
	case KW_limited: reader.ReadBool(m_Limited); break;
	default: CPersistent::ReadToken(reader, key); break;
	}
}
