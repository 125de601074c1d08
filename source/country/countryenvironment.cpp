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

bool CCountryEnvironment::IsGameRunning() const
{
	return false;
}

int CCountryEnvironment::GetGameplayOption(int) const
{
	return 0;
}

int CCountryEnvironment::GetCombatLocation(int) const
{
	return 0;
}

void CCountryEnvironment::OnCountryChanged(const CCountryTag&) {}

bool CCountryEnvironment::IsValidFaction(const CFaction* faction) const
{
	return faction != nullptr && faction != GetNullFaction();
}

CFaction* CCountryEnvironment::GetNullFaction() const
{
	return nullptr;
}

void CCountryEnvironment::GetFactionMembers(const CFaction*, std::vector<CCountryTag>& members) const
{
	members.clear();
}

const CModifier* CCountryEnvironment::GetFactionModifier(const CFaction*) const
{
	return nullptr;
}

const CStaticModifier* CCountryEnvironment::GetFactionInfluenceModifier(const CFaction*) const
{
	return nullptr;
}

CString CCountryEnvironment::GetFactionKey(const CFaction*) const
{
	return CString();
}

void CCountryEnvironment::RemoveFactionMember(CFaction*, const CCountryTag&) {}

const CRule* CCountryEnvironment::GetFactionRules(const CFaction*) const
{
	return nullptr;
}
