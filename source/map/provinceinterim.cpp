// Presence and revolt risk in their least form until the province queries define them:
// no unit stands in a province yet, and the stored revolt risk and supply source are the
// effective ones.
#include "map/province.h"
CFixedPoint CProvince::GetFriendlyPresence() const { return CFixedPoint(); }
CFixedPoint CProvince::GetRevoltRisk() const { return m_RevoltRisk; }
int CProvince::GetSupplySource() const { return m_SupplySource; }
