#pragma once
// The country a tag names, for code that treats the empty tag as no country: the registry
// keeps a null country at index 0, which CCountryTag::GetCountry answers for the empty tag.

#include "defs/countrytag.h"

namespace CountryTags
{
// The tag's country; null for the empty tag and outside the registry.
inline CCountry* CountryOf(const CCountryTag& tag)
{
	return tag.IsNull() ? nullptr : tag.GetCountry();
}
}  // namespace CountryTags
