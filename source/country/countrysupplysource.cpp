// The supply source search of a country: where the supplies of a province come from.
// The search walks owner areas (connected provinces of one controller), never entering
// one twice in a search: from the province's own area to the acting capital or a naval
// base, or through friendly areas to a friend's source. The first positive answer wins,
// so the order of the steps below is the order of preference.

#include "country/country.h"
#include "map/ownerarea.h"
#include "map/province.h"
#include "map/provincetemplate.h"

namespace
{
// The member of the area whose own and in-area neighbours' maximum infrastructure add
// up highest (the first on a tie; only above 0); 0 when none.
int FindBestConnectedMember(const COwnerArea& area)
{
	int best = 0;
	int64_t bestScore = 0;
	for (const CProvince* member : area.GetProvinces())
	{
		if (member == nullptr)
			continue;
		int64_t score = member->GetMaxInfrastructure().GetRaw();
		if (const CProvinceTemplate* provinceTemplate = member->GetTemplate())
		{
			for (const SAdjacency& adjacency : provinceTemplate->GetAdjacencies())
			{
				const CProvince* other = CProvince::FindById(adjacency.province);
				if (other != nullptr && other->GetOwnerArea() == &area)
					score += other->GetMaxInfrastructure().GetRaw();
			}
		}
		if (score > bestScore)
		{
			bestScore = score;
			best = member->GetId();
		}
	}
	return best;
}

// The search of "self" from the province, for the origin country (null: self), marking
// each area it enters with the search's stamp.
int SearchSupplySource(const CCountry& self, const CProvince* province, uint64_t stamp, const CCountry* origin)
{
	if (province == nullptr)
		return 0;
	COwnerArea* area = province->GetOwnerArea();
	if (area == nullptr || area->GetSupplySearchStamp() == stamp)
		return 0;
	if (province->GetOwner().IsNull() || !area->IsValid())
		return 0;
	area->SetSupplySearchStamp(stamp);
	if (origin == nullptr)
		origin = &self;

	// Asks the country controlling a neighbouring area, as its own origin, from the
	// area's first province.
	auto recurse = [stamp](const COwnerArea& neighbour) -> int {
		const CCountry* country = neighbour.GetControllerTag().GetCountry();
		if (country == nullptr || neighbour.GetProvinces().IsEmpty())
			return 0;
		const int source = SearchSupplySource(*country, neighbour.GetProvinces().GetHeadData(), stamp, country);
		return source > 0 ? source : 0;
	};
	// Recurses into each unvisited neighbouring area with a controller that passes the
	// test, in neighbour order; the first positive answer.
	auto search = [&](auto&& passes) -> int {
		for (const SAreaNeighbour* entry : area->GetNeighbours())
		{
			if (entry == nullptr || entry->area == nullptr)
				continue;
			const COwnerArea& neighbour = *entry->area;
			const CCountryTag tag = neighbour.GetControllerTag();
			if (tag.IsNull() || entry->area->GetSupplySearchStamp() == stamp || !passes(tag))
				continue;
			if (const int source = recurse(neighbour))
				return source;
		}
		return 0;
	};

	if (province->GetController().GetIndex() == self.GetTag().GetIndex())
	{
		// Friends' areas first, for an area without a base of its own.
		if (!area->IsBaseArea())
			if (const int source = search([origin](const CCountryTag& tag) { return origin->IsFriend(tag, true); }))
				return source;
		// Then the overlord's areas.
		if (origin->IsSubject())
		{
			const int overlord = origin->GetOverlord().GetIndex();
			if (const int source = search([overlord](const CCountryTag& tag) { return tag.GetIndex() == overlord; }))
				return source;
		}
		// The own acting capital.
		const CProvince* capital = origin->GetActingCapitalLocation();
		if (capital != nullptr && capital->GetOwnerArea() == area)
			return origin->GetCapital();
		// The best connected member of an area with a naval base.
		if (&self == origin && !area->GetNavalBases().IsEmpty())
			if (const int best = FindBestConnectedMember(*area))
				return best;
		// Own and bloc areas: the origin's own, its subjects', its fellow subjects'.
		if (const int source = search([origin](const CCountryTag& tag) {
			    if (tag.GetIndex() == origin->GetTag().GetIndex())
				    return true;
			    const CCountry* country = tag.GetCountry();
			    if (country == nullptr || !country->IsSubject())
				    return false;
			    return country->GetOverlord().GetIndex() == origin->GetTag().GetIndex() ||
			           country->GetOverlord().GetIndex() == origin->GetOverlord().GetIndex();
		    }))
			return source;
		// Any friend.
		if (const int source = search([origin](const CCountryTag& tag) { return origin->IsFriend(tag, true); }))
			return source;
	}
	if (&self == origin)
		if (const int base = area->GetNavalBaseProvinceId())
			return base;
	return 0;
}

// The stamp of the last search; areas start at 0, so every search has a new one.
uint64_t g_LastSupplySearch = 0;
} // namespace

int CCountry::FindSupplySource(const CProvince* province) const
{
	return SearchSupplySource(*this, province, ++g_LastSupplySearch, nullptr);
}
