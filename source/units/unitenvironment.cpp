/*
 * Gives the neutral answers a unit gets about its country from CUnitEnvironment itself: questions
 * of war, friendship and access are answered no, lists are empty, lookups find nothing, and
 * changes to a country leave it as it was. Answers returned by reference come from function
 * statics, so they stay valid after the call. The unit rules shown in the engagement code ask
 * through GetUnitEnvironment, and SetUnitEnvironment installs the object.
 */
#include "units/unitenvironment.h"

#include "core/installed.h"
#include "defs/goodspool.h"
#include "defs/modifier.h"
#include "map/theatre.h"
#include "net/command.h"
#include "technology/techstatistics.h"

// The command is taken over and destroyed unexecuted when the parameter goes out of scope; a
// caller can't use it afterwards.
void CUnitEnvironment::PostScreenCommand(std::unique_ptr<CCommand> command)
{
	(void)command;
}

// With no enemies, CUnit::CanEngage refuses every pair, and the enemy strength that CanStepInto
// sums stays zero.
bool CUnitEnvironment::IsEnemy(const CCountry&, const CCountryTag&) const { return false; }
// CNavy::IsProvinceAccessible needs a yes here for a port, so with this answer it refuses every
// land province.
bool CUnitEnvironment::IsFriend(const CCountry&, const CCountryTag&, bool) const { return false; }
bool CUnitEnvironment::IsAlliedWith(const CCountry&, const CCountryTag&) const { return false; }
bool CUnitEnvironment::IsFriendlyTo(const CCountry&, const CCountryTag&) const { return false; }
// CUnit::IsProvinceAccessible is then left with a shared controller or the sea zone of the port
// the unit stands in.
bool CUnitEnvironment::CanMoveInto(const CCountry&, const CProvince*) const { return false; }
bool CUnitEnvironment::CanReachOverLand(const CCountry&, const CProvince*, const CProvince*, int, bool) const { return false; }
// Null means no faction. CUnit::IsFriendlyTo tests for it before comparing, so two countries
// without one don't pass as partners.
const CFaction* CUnitEnvironment::GetFaction(const CCountry&) const { return nullptr; }
bool CUnitEnvironment::IsAtWar(const CCountry&) const { return false; }
bool CUnitEnvironment::IsMobilized(const CCountry&) const { return false; }
bool CUnitEnvironment::IsGovernmentInExile(const CCountry&) const { return false; }

const CModifier& CUnitEnvironment::GetGlobalModifier(const CCountry&) const
{
	static const CModifier none;
	return none;
}

const CTechStatistics& CUnitEnvironment::GetTechStatistics(const CCountry&) const
{
	static const CTechStatistics none;
	return none;
}

// One, not zero: a ratio of one leaves what it multiplies unchanged.
CFixedPoint CUnitEnvironment::GetOfficerRatio(const CCountry&) const { return CFixedPoint(1); }
CFixedPoint CUnitEnvironment::GetManpower(const CCountry&) const { return CFixedPoint(); }
CFixedPoint CUnitEnvironment::GetModifierValue(const CCountry&, const char*) const { return CFixedPoint(); }

SUnitOwnerValues CUnitEnvironment::GetOwnerValues(const CCountry& country) const
{
	SUnitOwnerValues values;
	// The values keep a pointer, not a copy, so the modifier must outlive them; the static in
	// GetGlobalModifier does.
	values.m_pModifier = &GetGlobalModifier(country);
	values.m_OfficerRatio = GetOfficerRatio(country);
	return values;
}
int CUnitEnvironment::GetCapital(const CCountry&) const { return 0; }
// On false both output arguments are left as the caller set them.
bool CUnitEnvironment::FindHistoricalModel(const CCountry&, const CSubUnit&, CString&, bool&) const { return false; }
// The level itself serves as the name: level 3 gives "3".
CString CUnitEnvironment::GetModelName(const CCountry&, const CTechnology&, int level) const { return CString(level); }
CProvince* CUnitEnvironment::GetActingCapitalLocation(const CCountry&) const { return nullptr; }
const CGraphicalCultureType* CUnitEnvironment::GetGraphicalCulture(const CCountry&) const { return nullptr; }
const CTheatreList& CUnitEnvironment::GetTheatres(const CCountry&) const
{
	static const CTheatreList none;
	return none;
}

const CList<CLeader*>& CUnitEnvironment::GetLeaders(const CCountry&) const
{
	static const CList<CLeader*> none;
	return none;
}

const CList<int>& CUnitEnvironment::GetNavalBases(CCountry&) const
{
	static const CList<int> none;
	return none;
}

const CList<int>& CUnitEnvironment::GetAirBases(CCountry&) const
{
	static const CList<int> none;
	return none;
}

const CList<std::pair<CString, CString>>& CUnitEnvironment::FillTextValues(CCountry&) const
{
	static const CList<std::pair<CString, CString>> none;
	return none;
}

std::shared_ptr<const CMessageTokens> CUnitEnvironment::GetSharedTextValues(CCountry&) const
{
	// Null rather than an empty set, so callers must test the pointer before using it.
	return nullptr;
}
void CUnitEnvironment::AddUnit(CCountry&, CUnit*) const {}
void CUnitEnvironment::RemoveUnit(CCountry&, CUnit*) const {}
void CUnitEnvironment::AddToSecondUnitList(CCountry&, CUnit*) const {}
void CUnitEnvironment::RemoveFromSecondUnitList(CCountry&, CUnit*) const {}
void CUnitEnvironment::ShatterUnit(CCountry&, CUnit*) const {}
void CUnitEnvironment::AddNameEntry(CCountry&, const CString&) const {}
void CUnitEnvironment::RemoveNameEntry(CCountry&, const CString&) const {}

CString CUnitEnvironment::GenerateSubUnitName(CCountry&, const CSubUnitDefinition&, const CProvince*,
                                              const CRebelFaction*) const
{
	return CString();
}

CFixedPoint CUnitEnvironment::GetOfficers(const CCountry&) const { return CFixedPoint(); }
// Nothing is stored, so GetOfficers still gives zero after this call.
void CUnitEnvironment::SetOfficers(CCountry&, const CFixedPoint&) const {}
void CUnitEnvironment::ChangeManpower(CCountry&, const CFixedPoint&) const {}
namespace
{
// One writable pool stands in for every country and supply kind: goods put in through GetPool are
// still there when GetSupplyPool is asked for another country.
CGoodsPool& NoCountryPool()
{
	static CGoodsPool pool;
	return pool;
}
}  // namespace

CGoodsPool& CUnitEnvironment::GetPool(CCountry&) const { return NoCountryPool(); }
CGoodsPool& CUnitEnvironment::GetSupplyPool(CCountry&, EUnitSupplyPool) const { return NoCountryPool(); }

void SetUnitEnvironment(CUnitEnvironment* environment)
{
	TInstalled<CUnitEnvironment>::Set(environment);
}
