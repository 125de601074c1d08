#include "effects/scripteffect.h"

#include "effects/eventscope.h"

CString CScriptEffect::GetDescription(const CEventScope& /*scope*/, int /*depth*/, CString /*prefix*/,
                                      int /*pass*/) const
{
	return IsEmpty() ? CString() : CString("EFFECT_PENDING");
}

int CScriptEffect::Execute(CEventScope& /*scope*/, int /*flag*/) const
{
	++m_Executions;
	return 0;
}
