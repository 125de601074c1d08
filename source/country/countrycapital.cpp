// The country's capital provinces, the stock it draws on and its blockade, in the form the
// map needs them now: the capital rules of the country (losing and moving the seat of
// government) and the blockade computation come with the country's national figures.

#include "country/country.h"

#include "gamestate/currentgamestate.h"
#include "map/map.h"
#include "map/province.h"

namespace
{
CProvince* ProvinceAt(int id)
{
	// The game state's provinces first: they are the map's in a game, and the only ones
	// of a world built without a map.
	if (const CCurrentGameState* state = CCurrentGameState::GetInstance(); state && state->GetProvinceSlotCount() > 0)
		return id > 0 ? state->GetProvince(id) : nullptr;
	const CMap* map = CMap::GetInstance();
	if (map == nullptr || id <= 0 || id >= map->GetProvinceCount())
		return nullptr;
	return map->GetProvince(id);
}
}  // namespace

CProvince* CCountry::GetCapitalLocation() const
{
	return ProvinceAt(m_capital);
}

CProvince* CCountry::GetActingCapitalLocation() const
{
	return ProvinceAt(m_acting_capital);
}

void CCountry::RecalculateActingCapital()
{
	// The seat of government stays where it is.
}

CGoodsPool& CCountry::GetPool()
{
	if (!m_government_in_exile)
		if (CProvince* capital = GetActingCapitalLocation())
			return capital->GetPool();
	return m_goods_pools[POOL_POOL];
}
