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
	// A key that was no keyword yet when the block was read came as a string, so it is
	// looked for by its text too.
	const SToken* value = FindValue(GetKeywordId(key));
	if (value == nullptr)
		value = FindNamedValue(CString(key));
	return value != nullptr && value->m_Text.GetStdString() == "yes";
}
