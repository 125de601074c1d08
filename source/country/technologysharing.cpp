/*
 * Compares the two countries' levels in one field, found by the category's index, after a common
 * test that the field can be shared at all.
 */
#include "country/technologysharing.h"

#include "country/country.h"
#include "technology/technologydatabase.h"

namespace
{
bool IsShareableField(const CTechnologyCategory* category)
{
	return category != nullptr && category->IsValid() && category->IsShareable();
}
}  // namespace

bool CanShareTechnology(const CTechnologyCategory* category, const CCountry& actor, const CCountry& target)
{
	if (!IsShareableField(category) || !target.Exists())
		return false;
	return target.GetAbility(category->GetIndex()) < actor.GetOwnAbility(category->GetIndex());
}

bool CanKeepSharingTechnology(const CTechnologyCategory* category, const CCountry& actor, const CCountry& target)
{
	if (!IsShareableField(category) || !target.Exists() || !actor.Exists())
		return false;
	// The target's own level counts here, since its working level may already be the sharer's: own
	// 3, working 7 and a sharer at 7 still passes.
	return target.GetOwnAbility(category->GetIndex()) < actor.GetOwnAbility(category->GetIndex());
}
