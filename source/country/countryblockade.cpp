// Blockades of a country: the share of its home ports that are closed, and whether
// enemy-held straits keep its fleets out of (or inside) the Mediterranean and the Black Sea.

#include "country/country.h"

#include "country/gameprovince.h"
#include "defs/defines.h"
#include "map/map.h"
#include "map/ownerarea.h"
#include "map/province.h"
#include "map/provinceland.h"
#include "map/provincetemplate.h"

namespace
{
using CountryProvinces::ProvinceById;

// A land province stands for its port's sea zone (once; a land province that results
// stays as it is).
const CProvince* AsSeaProvince(const CProvince* province)
{
	// Regions are tested on sea zones, so a land province is swapped for the zone its port opens
	// on, while a sea province passes through unchanged.
	if (!ProvinceLand::HasLandTemplate(province))
		return province;
	const CProvince* sea = ProvinceById(province->GetTemplate()->GetPortSeaZone());
	return sea != nullptr ? sea : province;
}

// A missing province or region counts as outside, so without a map no passage is ever found to
// cross a region's border.
bool InRegion(const CProvince* province, const CRegion* region)
{
	return province != nullptr && region != nullptr && province->GetRegions().Contains(const_cast<CRegion*>(region));
}
}  // namespace

// Home ports are those in the acting capital's owner area or on its continent; ports elsewhere
// don't count. The share is stored in the economy and returned in thousandths: 1 closed port of 4
// stores 0.250 and returns 250. Without a capital the result is 0.
int CCountry::UpdateBlockadeRatio()
{
	const CProvince* capital = GetActingCapitalLocation();
	const COwnerArea* capitalArea = capital != nullptr ? capital->GetOwnerArea() : nullptr;
	const CContinent* continent = capital != nullptr ? capital->GetContinent() : nullptr;
	int ports = 0;
	int closed = 0;
	for (int id : m_Territory.GetOwnedProvinces())
	{
		const CProvince* province = ProvinceById(id);
		if (province == nullptr || capital == nullptr)
			continue;
		const bool home = (capitalArea != nullptr && province->GetOwnerArea() == capitalArea) ||
		                  (continent != nullptr && province->GetContinent() == continent);
		if (!home || province->GetOwner().IsNull() || !province->HasPort() || province->GetNavalBaseLevel() <= 0)
			continue;
		++ports;
		// A port that is both blockaded and held by another country still counts once, so the
		// ratio never exceeds 1.
		if (province->IsBlockaded() || !(province->GetController() == province->GetOwner()))
			++closed;
	}
	// With no home port the ratio is set to 0, which also avoids a division by zero.
	m_Economy.SetBlockadeRatio(ports > 0 ? CFixedPoint(closed) / CFixedPoint(ports) : CFixedPoint());
	return m_Economy.GetBlockadeRatio().GetRaw();
}

bool CCountry::IsSeaPassageOpen(const CProvince* from, const CProvince* to) const
{
	if (!m_Standing.IsAtWar())
		return true;
	from = AsSeaProvince(from);
	to = AsSeaProvince(to);
	const CMap* map = CMap::GetInstance();
	const CRegion* mediterranean = map != nullptr ? map->GetMediterraneanRegion() : nullptr;
	const CRegion* blackSea = map != nullptr ? map->GetBlackSeaRegion() : nullptr;
	const CDefines* defines = CDefines::GetInstance();
	const CProvince* gibraltar = ProvinceById(defines->GetMapValue(CDefines::GIBRALTAR_BLOCKER));
	const CProvince* suez = ProvinceById(defines->GetMapValue(CDefines::SUEZ_BLOCKER));
	const CProvince* bosporus = ProvinceById(defines->GetMapValue(CDefines::BLACKSEA_BLOCKER));
	// A strait whose province isn't found counts as not held by an enemy and so closes nothing.
	auto enemyHeld = [this](const CProvince* blocker) { return blocker != nullptr && IsEnemy(blocker->GetController()); };
	// The Mediterranean and the Black Sea count as one inner sea behind Gibraltar and Suez.
	auto inner = [&](const CProvince* province) { return InRegion(province, mediterranean) || InRegion(province, blackSea); };
	// Either entrance is enough, so both must be enemy-held to close the way. A trip from the
	// Mediterranean to the Black Sea has both ends inside and is left to the Bosporus test.
	if (inner(from) != inner(to) && enemyHeld(gibraltar) && enemyHeld(suez))
		return false;
	// A trip from the Black Sea to the open ocean has to pass both this test and the one above.
	if (InRegion(from, blackSea) != InRegion(to, blackSea) && enemyHeld(bosporus))
		return false;
	return true;
}

bool CCountry::IsSeaPassageOpenBetweenAreas(const COwnerArea* from, const COwnerArea* to) const
{
	// This comes before the null test, so at peace even a missing area gives an open passage.
	if (!m_Standing.IsAtWar() || from == to)
		return true;
	if (from == nullptr || to == nullptr)
		return false;
	// One open pair of provinces is enough; at war, an area without provinces has none and counts
	// as closed.
	for (const CProvince* a : from->GetProvinces())
		for (const CProvince* b : to->GetProvinces())
			if (IsSeaPassageOpen(a, b))
				return true;
	return false;
}

bool CCountry::IsSeaPassageOpenFromAny(const CList<int>& provinces, const CProvince* to) const
{
	if (!m_Standing.IsAtWar())
		return true;
	// At war an empty list gives false, at peace true.
	for (int id : provinces)
		if (IsSeaPassageOpen(ProvinceById(id), to))
			return true;
	return false;
}
