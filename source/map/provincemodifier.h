#pragma once
// CProvinceModifier: a modifier that belongs to a province; breakdown texts of the
// totals it is part of prefix its lines with the province's name.

#include "defs/modifier.h"

class CProvince;

class CProvinceModifier : public CModifier
{
public:
	explicit CProvinceModifier(CProvince* province) : m_pProvince(province) {}

	bool IsProvinceModifier() const override;
	// The province's name and ": "; empty without a province.
	CString GetBreakdownPrefix() const override;
	CProvince* GetProvince() const { return m_pProvince; }

private:
	CProvince* m_pProvince;  // not owned
};
