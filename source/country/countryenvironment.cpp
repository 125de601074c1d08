/*
 * Answers a country's questions about the game, the map and the factions with defaults, and keeps
 * the pointer through which another implementation takes over. Callers go through
 * GetCountryEnvironment, which looks at that pointer on every call. The queries for a province's
 * holders and bases build on the virtual GetProvince, and most faction calls first ask the virtual
 * IsValidFaction, so overriding either one also changes the methods that rest on it.
 */
#include "country/countryenvironment.h"

#include "country/country.h"
#include "map/province.h"
#include "politics/faction.h"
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
	// The owner must be the country whose list holds the unit, or that list would keep a pointer
	// to freed memory. The unit is deleted last because its location is still read from it, and
	// callers must not touch it afterwards.
	owner.GetUnits().Remove(unit);
	// The province's unit lists must not keep a freed unit: they are sorted and walked
	// by later arrivals.
	if (CProvince* location = unit->GetLocationProvince())
		location->RemoveUnit(unit, false);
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
// Returning a reference to the pointer lets one function serve both reading and installing. As a
// local static it is ready even when called during the start-up of other static objects.
CCountryEnvironment*& Installed()
{
	static CCountryEnvironment* installed = nullptr;
	return installed;
}
}  // namespace

CCountryEnvironment& GetCountryEnvironment()
{
	static CCountryEnvironment fallback;
	// The choice is made anew on each call, so a reference kept across SetCountryEnvironment may
	// still name the earlier environment.
	CCountryEnvironment* installed = Installed();
	return installed != nullptr ? *installed : fallback;
}

void SetCountryEnvironment(CCountryEnvironment* environment)
{
	// Only the pointer is stored and the previous environment is not deleted. An installed one
	// must be replaced or cleared before it is destroyed.
	Installed() = environment;
}

const SCountryProvince* CCountryEnvironment::GetProvince(int) const
{
	return nullptr;
}

bool CCountryEnvironment::GetProvinceHolders(int province, int& owner, int& controller) const
{
	// On false the output arguments are left untouched, so a caller must test the result before
	// reading them. True with an owner of 0 is a province that exists but belongs to nobody.
	const SCountryProvince* record = GetProvince(province);
	if (record == nullptr)
		return false;
	owner = record->m_Owner;
	controller = record->m_Controller;
	return true;
}

bool CCountryEnvironment::GetProvinceBases(int province, int& victoryPoints, int& navalBase, int& airBase) const
{
	const SCountryProvince* record = GetProvince(province);
	if (record == nullptr)
		return false;
	victoryPoints = record->m_VictoryPoints;
	navalBase = record->m_NavalBase;
	airBase = record->m_AirBase;
	return true;
}

bool CCountryEnvironment::IsGameRunning() const
{
	return false;
}

int CCountryEnvironment::GetGameplayOption(int) const
{
	return 0;
}

void CCountryEnvironment::OnCountryChanged(const CCountryTag&) {}

void CCountryEnvironment::AddRefreshRequest(int) {}

bool CCountryEnvironment::IsValidFaction(const CFaction* faction) const
{
	return faction != nullptr && faction->IsValid();
}

CFaction* CCountryEnvironment::GetNullFaction() const
{
	// The leading :: is needed: without it the name would find this method instead of the global
	// function.
	return &::GetNullFaction();
}

void CCountryEnvironment::GetFactionMembers(const CFaction* faction, std::vector<CCountryTag>& members) const
{
	// Clearing first keeps a reused vector from showing the members of an earlier query when the
	// faction is invalid.
	members.clear();
	if (IsValidFaction(faction))
		members = faction->GetMembers();
}

int CCountryEnvironment::GetFactionMemberCount(const CFaction* faction) const
{
	return IsValidFaction(faction) ? faction->GetNumberOfMembers() : 0;
}

CCountryTag CCountryEnvironment::GetFactionLeader(const CFaction* faction) const
{
	return IsValidFaction(faction) ? faction->GetFactionLeader() : CCountryTag();
}

const CModifier* CCountryEnvironment::GetFactionModifier(const CFaction* faction) const
{
	return IsValidFaction(faction) ? &faction->GetModifier() : nullptr;
}

const CStaticModifier* CCountryEnvironment::GetFactionInfluenceModifier(const CFaction* faction) const
{
	return IsValidFaction(faction) ? faction->GetInfluenceModifier() : nullptr;
}

CString CCountryEnvironment::GetFactionKey(const CFaction* faction) const
{
	return IsValidFaction(faction) ? faction->GetName() : CString();
}

void CCountryEnvironment::RemoveFactionMember(CFaction* faction, const CCountryTag& country)
{
	if (IsValidFaction(faction))
		faction->RemoveMember(country);
}

void CCountryEnvironment::AddFactionMember(CFaction* faction, const CCountryTag& country)
{
	// The null faction is invalid, so it never gains members here; a country without a faction is
	// in no member list.
	if (IsValidFaction(faction))
		faction->AddMember(country);
}

const CRule* CCountryEnvironment::GetFactionRules(const CFaction* faction) const
{
	return IsValidFaction(faction) ? &faction->GetRules() : nullptr;
}

int CCountryEnvironment::GetFactionNeutrality(const CFaction* faction) const
{
	// Only null is ruled out here. Testing IsValidFaction instead would turn the null faction's
	// own value into 0.
	return faction != nullptr ? faction->GetNeutrality() : 0;
}
