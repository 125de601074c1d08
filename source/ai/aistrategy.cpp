#include "ai/aistrategy.h"

#include "country/country.h"
#include "diplomacy/diplomacystatus.h"

bool CAIStrategy::IsPotentialEnemy(const CCountryTag& tag) const
{
	const CCountry* country = m_Tag.GetCountry();
	if (country == nullptr || tag.IsNull() || tag == m_Tag)
		return false;
	const CDiplomacyStatus* status = country->GetRelation(tag.GetIndex());
	return status != nullptr && status->HasWar();
}
