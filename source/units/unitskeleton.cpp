// Temporary bodies of the unit operations whose real versions are being written in
// their own files; each line goes when its real version arrives.
#include "units/unit.h"

#include "defs/mappoint.h"


CFixedPoint CUnit::GetAverageOrganisation() const { return CFixedPoint(); }
CFixedPoint CUnit::GetAverageStrength() const { return CFixedPoint(); }
CFixedPoint CUnit::GetAverageExperience() const { return CFixedPoint(); }
CFixedPoint CUnit::GetStrengthRatio() const { return m_Strength / m_MaxStrength; }
CFixedPoint CUnit::GetMaxStrength() const { return m_MaxStrength; }
CFixedPoint CUnit::GetHighestStrength() const { return m_HighestStrength; }
CFixedPoint CUnit::GetOrganisationRatio() const { return CFixedPoint(); }
CFixedPoint CUnit::GetCombatPower() const { return CFixedPoint(); }
void CUnit::HourlyUpdate() {}
void CUnit::DailyUpdate() {}
void CNavy::HourlyUpdate() { CUnit::HourlyUpdate(); }
bool CUnit::HasCombatReadySubUnit() const { return false; }
bool CArmy::HasCombatReadySubUnit() const { return false; }
bool CUnit::CanEnterProvince(const CProvince*) const { return true; }
bool CAir::CanEnterProvince(const CProvince*) const { return true; }
CFixedPoint CUnit::GetBaseOrganisation() const { return CFixedPoint(); }
int CUnit::GetAttackRating() const { return -1; }
int CUnit::GetDefenceRating() const { return -1; }
int CArmy::GetAttackRating() const { return -1; }
int CArmy::GetDefenceRating() const { return -1; }
int CNavy::GetAttackRating() const { return -1; }
int CNavy::GetDefenceRating() const { return -1; }
int CAir::GetAttackRating() const { return -1; }
int CAir::GetDefenceRating() const { return -1; }
