#pragma once
// CCountryList: a list of country tags (the sides of a war, a combat's participants)
// that can tell whether it holds an enemy of a country.

#include "core/list.h"
#include "country/countrytag.h"

#include <vector>

class CCountryList : public CList<CCountryTag>
{
public:
	CCountryList() = default;
	// The tags in order.
	explicit CCountryList(const std::vector<CCountryTag>& tags);

	// Some country of the list other than the tag is at war with it by the tag's own
	// diplomatic status toward that country, or that country or the tag is the rebels.
	bool IsEnemy(const CCountryTag& tag) const;
};
