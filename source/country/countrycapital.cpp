// The stock the country draws on and its blockade, in the form the map needs them now;
// the blockade computation comes with the country's national figures. The capital
// rules live in countrygovernment.cpp.

#include "country/country.h"

#include "map/province.h"

CGoodsPool& CCountry::GetPool()
{
	if (!m_Standing.IsGovernmentInExile())
		if (CProvince* capital = GetActingCapitalLocation())
			return capital->GetPool();
	return m_Economy.GetGoodsPools()[POOL_POOL];
}
