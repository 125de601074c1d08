#include "country/countryenvironment.h"

#include "country/country.h"
#include "units/unit.h"

CCountryEnvironment::~CCountryEnvironment() = default;

CKyvDate CCountryEnvironment::GetCurrentDate() const
{
	return CKyvDate();
}

int CCountryEnvironment::GetDifficulty() const
{
	return 2;
}

bool CCountryEnvironment::IsAIControlled(const CCountryTag&) const
{
	return true;
}

CCountryTag CCountryEnvironment::GetLocalPlayerTag() const
{
	return CCountryTag();
}

void CCountryEnvironment::DeleteUnitChecked(CUnit* unit, CCountry& owner)
{
	owner.GetUnits().Remove(unit);
	delete unit;
}

const CModifier* CCountryEnvironment::GetProvinceModifier(int) const
{
	return nullptr;
}

CFixedPoint CCountryEnvironment::GetProvinceLeadership(int) const
{
	return CFixedPoint();
}

namespace
{
CCountryEnvironment*& Installed()
{
	static CCountryEnvironment* installed = nullptr;
	return installed;
}
}  // namespace

CCountryEnvironment& GetCountryEnvironment()
{
	static CCountryEnvironment fallback;
	CCountryEnvironment* installed = Installed();
	return installed != nullptr ? *installed : fallback;
}

void SetCountryEnvironment(CCountryEnvironment* environment)
{
	Installed() = environment;
}

const SCountryProvince* CCountryEnvironment::GetProvince(int) const
{
	return nullptr;
}
