#pragma once
// The running game's province of an id, for the country routines that keep provinces by id.

#include "map/province.h"

namespace CountryProvinces
{
// Null for id 0 and below (no province), an id outside the game's table, an empty slot or
// no game.
inline CProvince* ProvinceById(int id)
{
	return id > 0 ? CProvince::FindGameProvince(id) : nullptr;
}
}  // namespace CountryProvinces
