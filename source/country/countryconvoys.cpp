// The country's convoy ships: the daily sharing of the ships among its convoys (the
// shipping part does it) and what a convoy to a province should bring.

#include "country/country.h"

#include "country/countryhooks.h"
#include "defs/defines.h"
#include "country/convoy.h"
#include "map/ownerarea.h"
#include "map/province.h"

#include <algorithm>

// Hands the day's sharing of ships to the shipping part with the game's date, and works out what a
// convoy should bring from the supply source's stock and draw, or from naval base capacity.
void CCountry::DistributeConvoyShips()
{
	m_Shipping.DistributeShips(GetCountryGameHooks().GetDate());
}

void CCountry::GetConvoySupplyNeed(const CProvince& destination, CFixedPoint& supplies, CFixedPoint& fuel) const
{
	supplies = CFixedPoint();
	fuel = CFixedPoint();
	const CProvince* source = CProvince::FindById(destination.GetSupplySourceId());
	if (source == nullptr)
		return;
	const CFixedPoint days = CFixedPoint(CDefines::GetInstance()->GetMilitaryValue(CDefines::SUPPLYPOOL_DAYS).GetTruncated());
	CProvince& drawnFrom = const_cast<CProvince&>(*source);
	const CGoodsPool& drawn = drawnFrom.GetDrawnPool();
	// Stock for the pool days less what is there: 30 days at 2 drawn with 50 in stock asks for 10.
	// A fuller stock gives a negative amount. The result stands only when the destination is its
	// own source.
	supplies = days * drawn.Get(CGoodsPool::_SUPPLIES_) - drawnFrom.GetPool().Get(CGoodsPool::_SUPPLIES_);
	fuel = days * drawn.Get(CGoodsPool::_FUEL_) - drawnFrom.GetPool().Get(CGoodsPool::_FUEL_);
	if (source == &destination)
		return;
	const CProvince* capital = GetActingCapitalLocation();
	const COwnerArea* capitalArea = capital != nullptr ? capital->GetOwnerArea() : nullptr;
	const CFixedPoint capacity = destination.GetNavalBaseCapacity();
	// With no acting capital capitalArea is null, so a destination that has an owner area takes
	// this branch.
	if (destination.GetOwnerArea() != capitalArea)
	{
		const CFixedPoint sourceCapacity = source->GetNavalBaseCapacity();
		supplies = std::min(capacity, drawn.Get(CGoodsPool::_SUPPLIES_) - sourceCapacity);
		fuel = std::min(capacity, drawn.Get(CGoodsPool::_FUEL_) - sourceCapacity);
		return;
	}
	supplies = capacity;
	fuel = capacity;
}
