#include "diplomacy/diplomacystatus.h"

#include "files/keywords.h"
#include "files/token.h"

CFixedPoint CDiplomacyStatus::GetThreat() const
{
	const SToken* value = FindValue(GetKeywordId("threat"));
	if (value == nullptr)
		return CFixedPoint();
	CToken token;
	token.Set(value->m_Id, value->m_Text);
	return token.GetFixedPoint();
}

bool CDiplomacyStatus::IsAtWar() const
{
	return IsSet("war");
}

bool CDiplomacyStatus::IsSet(const char* key) const
{
	const SToken* value = FindValue(GetKeywordId(key));
	return value != nullptr && value->m_Text.GetStdString() == "yes";
}
