// Temporary bodies of the unit operations whose real versions are being written in
// their own files; each line goes when its real version arrives.
#include "units/unit.h"

#include "defs/mappoint.h"


void CUnit::HourlyUpdate() {}
void CUnit::DailyUpdate() {}
void CNavy::HourlyUpdate() { CUnit::HourlyUpdate(); }
bool CUnit::CanEnterProvince(const CProvince*) const { return true; }
bool CAir::CanEnterProvince(const CProvince*) const { return true; }
