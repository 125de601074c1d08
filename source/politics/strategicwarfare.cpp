#include "politics/strategicwarfare.h"

#include "files/keywords.h"
#include "files/token.h"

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
