/*
 * Marks the modifier as a province's and builds its prefix, such as "Paris: ".
 */
#include "map/provincemodifier.h"

#include "map/province.h"

bool CProvinceModifier::IsProvinceModifier() const
{
	return true;
}

CString CProvinceModifier::GetBreakdownPrefix() const
{
	return m_pProvince != nullptr ? m_pProvince->GetSelectableName() + ": " : CString();
}
