// Presence and revolt risk in their least form until the province queries define them:
// no unit stands in a province yet, and the stored revolt risk is the effective one.
#include "map/province.h"
CFixedPoint CProvince::GetFriendlyPresence() const { return CFixedPoint(); }
CFixedPoint CProvince::GetRevoltRisk() const { return m_RevoltRisk; }
