#pragma once
// The questions about two countries that ownership, owner areas and area groups ask, and
// the country lists they keep, in one place for the map code.

#include "country/country.h"
#include "country/countrytag.h"
#include "diplomacy/diplomacystatus.h"
#include "map/ownerarea.h"
#include "map/province.h"
#include "map/provincetemplate.h"

class COwnerArea;

namespace OwnershipRules
{
// Not the country itself, and at war with it, or either of the two is the rebels.
inline bool IsEnemy(const CCountry* country, const CCountryTag& tag)
{
	if (!country || tag.GetIndex() == country->GetTag().GetIndex())
		return false;
	if (tag.IsRebel() || country->GetTag().IsRebel())
		return true;
	const CDiplomacyStatus* relation = country->GetRelation(tag.GetIndex());
	return relation && relation->HasWar();
}

// The overlord bloc: itself, its overlord, its subjects, fellow subjects.
inline bool IsAlliedWith(const CCountry* country, const CCountryTag& tag)
{
	if (!country || tag.IsNull() || tag.IsRebel())
		return false;
	if (tag.GetIndex() == country->GetTag().GetIndex())
		return true;
	const CCountry* other = tag.GetCountry();
	if (other && other->IsPuppet() && other->GetOverlord().GetIndex() == country->GetTag().GetIndex())
		return true;
	if (country->IsPuppet() && country->GetOverlord().GetIndex() == tag.GetIndex())
		return true;
	return country->IsPuppet() && other && other->IsPuppet() &&
	       other->GetOverlord().GetIndex() == country->GetOverlord().GetIndex();
}

inline bool IsFriendlyTo(const CCountry* country, const CCountryTag& tag)
{
	if (!country || tag.IsNull() || tag.IsRebel())
		return false;
	if (IsAlliedWith(country, tag))
		return true;
	const CDiplomacyStatus* relation = country->GetRelation(tag.GetIndex());
	return relation && relation->IsFightingWarTogether();
}

// May the country's units enter the province.
inline bool CanMoveInto(const CCountry* country, const CProvince& province)
{
	if (!country)
		return false;
	const CDiplomacyStatus* toOwner = country->GetRelation(province.GetOwner().GetIndex());
	const CDiplomacyStatus* toController = country->GetRelation(province.GetController().GetIndex());
	if ((toOwner && toOwner->HasWar()) || (toController && toController->HasWar()))
		return true;
	if (province.GetTemplate() && !province.GetTemplate()->IsLand())
		return true;
	if (IsFriendlyTo(country, province.GetController()) || IsFriendlyTo(country, province.GetOwner()) ||
	    province.GetController().GetIndex() == country->GetTag().GetIndex() ||
	    province.GetOwner().GetIndex() == country->GetTag().GetIndex())
		return true;
	return province.GetOwner().IsNull() || country->GetTag().IsRebel();
}

inline bool IsSubject(const CCountry* country)
{
	return country && country->IsPuppet();
}

// The owner area of the country's acting capital; null when it has none.
COwnerArea* GetCapitalArea(const CCountry* country);

inline void AddOwnerArea(CCountry* country, COwnerArea* area)
{
	if (country && !country->m_owner_areas.Contains(area))
		country->m_owner_areas.AddTail(area);
}

inline void RemoveOwnerArea(CCountry* country, COwnerArea* area)
{
	if (country)
		country->m_owner_areas.Remove(area);
}
} // namespace OwnershipRules
