// Temporary bodies of the unit operations whose real versions are being written in
// their own files; each line goes when its real version arrives.
#include "units/unit.h"

#include "defs/mappoint.h"


CFixedPoint CUnit::GetStrengthRatio() const { return m_Strength / m_MaxStrength; }
CFixedPoint CUnit::GetMaxStrength() const { return m_MaxStrength; }
CFixedPoint CUnit::GetHighestStrength() const { return m_HighestStrength; }
