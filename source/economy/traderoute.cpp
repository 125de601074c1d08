/*
 * Looks up a route's convoy afresh on each call, and tracks when the route stopped and who answers
 * for its convoy.
 */
#include "economy/traderoute.h"

#include "country/country.h"
#include "country/countryenvironment.h"
#include "economy/convoy.h"

CConvoy* CTradeRoute::GetConvoy() const
{
	if (m_ConvoyId == 0)
		return nullptr;
	CCountry* first = m_First.GetCountry();
	if (first == nullptr)
		return nullptr;
	for (CConvoy* convoy : first->GetConvoys())
		if (convoy != nullptr && convoy->GetReferenceId() == m_ConvoyId)
			return convoy;
	return nullptr;
}

void CTradeRoute::SetInactive(bool inactive)
{
	// Repeated inactive calls keep the first day's date; only a switch from active stamps a new
	// one.
	if (inactive && !m_Inactive)
		m_InactiveDate = GetCountryEnvironment().GetCurrentDate();
	m_Inactive = inactive;
}

const CCountryTag& CTradeRoute::GetConvoyResponsible() const
{
	return m_TradeTo.Get(CGoodsPool::_MONEY_) > CFixedPoint() ? m_Second : m_First;
}
