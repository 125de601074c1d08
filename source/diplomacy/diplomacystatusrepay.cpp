// The daily payment on a debt between two countries, kept with the status block so that
// a saved game pays on as the running one does.
#include "diplomacy/diplomacystatus.h"

#include "defs/defines.h"
#include "files/keywords.h"
#include "files/token.h"

CFixedPoint CDiplomacyStatus::GetDailyRepay()
{
	if (m_Debt.GetRaw() > 0 && m_DailyRepay.GetRaw() <= 0)
	{
		const CFixedPoint years = CDefines::GetInstance()->GetDiplomacyValue(CDefines::YEARS_TO_REPAY_DEBT);
		// Division by a 0 define gives the raw -1 of the fixed-point division.
		SetDailyRepay(m_Debt / (years * CFixedPoint(365)));
	}
	return m_DailyRepay;
}

void CDiplomacyStatus::ClearDailyRepay()
{
	if (m_DailyRepay.GetRaw() != 0)
		SetDailyRepay(CFixedPoint());
}

void CDiplomacyStatus::SetDailyRepay(const CFixedPoint& repay)
{
	m_DailyRepay = repay;
	CToken value;
	value.SetFixedPoint(m_DailyRepay);
	SetStatement(GetOrAddKeywordId("dailyrepay"), value);
}
