/*
 * Builds a tag list in the given order and scans it for a war, read from the asked tag's own
 * relations alone.
 */
#include "country/countrytaglist.h"

#include "country/country.h"
#include "diplomacy/diplomacystatus.h"

CCountryList::CCountryList(const std::vector<CCountryTag>& tags)
{
	for (const CCountryTag& tag : tags)
		AddTail(tag);
}

bool CCountryList::IsEnemy(const CCountryTag& tag) const
{
	// Without a country there are no relations to ask, so only the rebel test can then answer
	// true.
	const CCountry* country = tag.GetIndex() > 0 ? tag.GetCountry() : nullptr;
	for (const CCountryTag& other : *this)
	{
		if (other.GetIndex() == tag.GetIndex())
			continue;
		if (other.IsRebel() || tag.IsRebel())
			return true;
		const CDiplomacyStatus* status = country != nullptr ? country->GetRelation(other.GetIndex()) : nullptr;
		if (status != nullptr && status->HasWar())
			return true;
	}
	return false;
}
