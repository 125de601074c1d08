/*
 * Reads "current" as a flag and leaves other values to CIntEffect.
 */
#include "effects/uniteffects.h"

void CAddSubUnitEffect::ReadValue(CToken value)
{
	if (value.GetString() == "current")
	{
		m_bCurrent = true;
		return;
	}
	CIntEffect::ReadValue(value);
}
