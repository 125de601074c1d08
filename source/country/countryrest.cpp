// Returning provinces at peace, the sea distance of a country's ships, the convoy stock at
// the start of play, national unity, and the expiry list of the player's pacts.
#include "country/country.h"

#include "country/listtexts.h"
#include "country/countryhooks.h"
#include "diplomacy/diplomacystatus.h"
#include "map/areagroup.h"
#include "map/map.h"
#include "map/ownerarea.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "defs/settings.h"
#include "text/localisedtext.h"

#include <algorithm>
#include <vector>

namespace
{
CKyvDate Today()
{
	return GetCountryGameHooks().GetDate();
}

// The province's owner area when it is a real one; null otherwise.
const COwnerArea* AreaOf(const CProvince* province)
{
	const COwnerArea* area = province ? province->GetOwnerArea() : nullptr;
	return area && area->IsValid() ? area : nullptr;
}

// Whether some neighbour of the province is owned and lies in the area.
bool HasOwnedNeighbourIn(const CProvince& province, const COwnerArea* area)
{
	if (!area || !province.GetTemplate())
		return false;
	for (const SAdjacency& adjacency : province.GetTemplate()->GetAdjacencies())
	{
		const CProvince* neighbour = CProvince::FindById(adjacency.province);
		if (neighbour && !neighbour->GetOwner().IsNull() && neighbour->GetOwnerArea() == area)
			return true;
	}
	return false;
}

// A province that ships can use as a base: owned, with a port and a naval base of level 1 or more.
bool IsUsableBase(const CProvince* province)
{
	return province && !province->GetOwner().IsNull() && province->HasPort() && province->GetNavalBaseLevel() >= 1;
}

bool HasSeaAccess(const CProvince& province)
{
	return province.GetTemplate() && province.GetTemplate()->GetNavalIndex() >= 0;
}

// The naval-base province of the province's owner area; null without one.
CProvince* AreaNavalBase(const CProvince& province)
{
	const COwnerArea* area = province.GetOwnerArea();
	const int id = area ? area->GetNavalBaseProvinceId() : 0;
	return id > 0 ? CProvince::FindById(id) : nullptr;
}
}  // namespace

void CCountry::ReturnProvincesOwnedBy(const CCountryTag& tag)
{
	// The control changes edit the list being walked: the ids are taken first.
	std::vector<int> returned;
	for (int id : m_Territory.GetControlledProvinces())
		if (const CProvince* province = CProvince::FindById(id))
			if (province->GetOwner().GetIndex() == tag.GetIndex())
				returned.push_back(id);
	const CKyvDate today = Today();
	for (int id : returned)
		if (CProvince* province = CProvince::FindById(id))
			province->SetController(tag, today, true, false, false);
	RebuildAccessAreaGroups();
	RebuildAlliedAreaGroups();
}

CFixedPoint CCountry::GetSeaDistance(const CProvince* from, const CProvince* to) const
{
	const CFixedPoint unreachable(UNREACHABLE_SEA_DISTANCE);
	const CMap* map = CMap::GetInstance();
	if (!from || !to || !map)
		return unreachable;
	const auto land = [map](const CProvince& a, const CProvince& b) {
		return CFixedPoint(map->GetDistance(a.GetId(), b.GetId()));
	};

	// One owner area: over land.
	const COwnerArea* fromArea = AreaOf(from);
	const COwnerArea* toArea = AreaOf(to);
	if (fromArea && fromArea == toArea)
		return land(*from, *to);
	// An unowned province beside the other's area (a sea zone off its coast): over land.
	if ((to->GetOwner().IsNull() && HasOwnedNeighbourIn(*to, fromArea)) ||
	    (from->GetOwner().IsNull() && HasOwnedNeighbourIn(*from, toArea)))
		return land(*from, *to);

	// Inland start: by land to the area's naval base first.
	const CProvince* start = from;
	CFixedPoint extra;
	if (!HasSeaAccess(*start))
	{
		if (fromArea)
		{
			const CProvince* base = AreaNavalBase(*start);
			if (!base)
				return unreachable;
			extra = land(*start, *base);
			start = base;
		}
		if (!IsUsableBase(start))
			return unreachable;
	}

	const CProvince* target = to;
	if (!HasSeaAccess(*target))
	{
		if (!target->GetOwner().IsNull())
		{
			target = AreaNavalBase(*target);
			if (!IsUsableBase(target))
				return unreachable;
		}
		else
		{
			// An unowned inland target: through the first neighbour of ours whose area has
			// a usable naval base.
			const CProvince* base = nullptr;
			if (target->GetTemplate())
				for (const SAdjacency& adjacency : target->GetTemplate()->GetAdjacencies())
				{
					const CProvince* neighbour = CProvince::FindById(adjacency.province);
					if (!neighbour || neighbour->GetOwner().GetIndex() != GetTag().GetIndex() || GetTag().IsNull())
						continue;
					if (const CProvince* candidate = AreaNavalBase(*neighbour); IsUsableBase(candidate))
					{
						base = candidate;
						break;
					}
				}
			if (!base)
				return unreachable;
			if (start == base)
				return land(*start, *target) + extra;
			return land(*base, *target) + map->GetNavalDistance(start->GetId(), base->GetId()) + extra;
		}
	}
	return map->GetNavalDistance(start->GetId(), target->GetId()) + extra;
}

void CCountry::EnsureConvoyCount()
{
	if (m_Shipping.GetIdleTransports() == 0)
		m_Shipping.SetIdleTransports(m_Economy.GetMaxIC() / 2);
}

void CCountry::SetNationalUnity(const CFixedPoint& value)
{
	m_Politics.SetNationalUnity(std::clamp(value, CFixedPoint(1), CFixedPoint(100)));
}

CString FormatTagExpiryList(const CList<CCountryTag>& tags)
{
	const CCountryGameHooks& game = GetCountryGameHooks();
	const CCountry* player = game.HasGame() ? game.GetPlayerTag().GetCountry() : nullptr;
	const CCountryTag* last = nullptr;
	for (const CCountryTag& tag : tags)
		last = &tag;
	CString text;
	for (const CCountryTag& tag : tags)
	{
		// The latest end of the agreements the player holds toward the tag: a year after
		// each pact's start.
		CKyvDate expiry;
		bool found = false;
		if (const CDiplomacyStatus* status = player && !tag.IsNull() ? player->GetRelation(tag.GetIndex()) : nullptr)
			if (status->HasNap())
			{
				const CKyvDate end(status->GetNapStartDate().GetHourCount() + 8760);
				if (!found || expiry < end)
					expiry = end;
				found = true;
			}
		CLocalisedText expires{CString("EXPIRES_ON")};
		expires.AddStringArgument("DATE", expiry.ToString());
		text += CString(tag.GetTag()) + " (@" + tag.GetTag() + ") - " + " " + expires.Format(CSettings::GetTextSettings());
		if (last && tag.GetIndex() != last->GetIndex())
			text += "\n";
	}
	return text;
}
