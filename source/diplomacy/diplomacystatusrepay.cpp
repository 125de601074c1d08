// The daily payment on a debt between two countries, kept with the status so that a
// saved game pays on as the running one does.
#include "diplomacy/diplomacystatus.h"

#include "defs/defines.h"

CFixedPoint CDiplomacyStatus::GetDailyRepay()
{
	if (m_vDebt.GetRaw() > 0 && m_vDailyRepay.GetRaw() <= 0)
	{
		const CFixedPoint years = CDefines::GetInstance()->GetDiplomacyValue(CDefines::YEARS_TO_REPAY_DEBT);
		// Division by a 0 define gives the raw -1 of the fixed-point division.
		m_vDailyRepay = m_vDebt / (years * CFixedPoint(365));
	}
	return m_vDailyRepay;
}
