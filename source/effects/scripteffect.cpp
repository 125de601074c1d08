#include "effects/scripteffect.h"

#include "effects/eventscope.h"

CString CScriptEffect::GetDescription(const CEventScope& /*scope*/) const
{
	return IsEmpty() ? CString() : CString("EFFECT_PENDING");
}

void CScriptEffect::Execute(CEventScope& /*scope*/) const
{
	++m_Executions;
}
