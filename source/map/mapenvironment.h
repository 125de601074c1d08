#pragma once
// CMapEnvironment: what the map asks of the running game: the countries that hold its
// provinces, today's date and the local player. The game state installs its own
// implementation (SetMapEnvironment); until it does, the default one answers as a program
// without a game: no country is anyone's faction mate, no countries, the default date, the
// null player, no technology and no unit type values, and a change of supply sources tells
// no one.

#include "core/fixedpoint.h"
#include "defs/countrytag.h"
#include "defs/techstatistickinds.h"
#include "text/kyvdate.h"

#include <vector>

class CConvoy;
class CCountry;
class CProvince;
class CSubUnit;
class CUnit;

class CMapEnvironment
{
public:
	virtual ~CMapEnvironment() = default;

	// Whether the two countries are members of one valid faction.
	virtual bool AreFactionMates(const CCountryTag& first, const CCountryTag& second) const
	{
		(void)first;
		(void)second;
		return false;
	}

	// The game's countries in database order (a slot may be null).
	virtual const std::vector<CCountry*>& GetCountries() const;
	// Today in the running game.
	virtual CKyvDate GetCurrentDate() const { return CKyvDate(); }
	// The country the local player plays.
	virtual CCountryTag GetPlayerTag() const { return CCountryTag(); }
	// A statistic of the country's technologies (0 for no country).
	virtual CFixedPoint GetTechStatistic(const CCountry* country, ETechStatistic statistic) const
	{
		(void)country;
		(void)statistic;
		return CFixedPoint();
	}
	// The suppression and the radio strength of the type of the unit's first sub-unit (0
	// for a unit without sub-units).
	virtual CFixedPoint GetSuppression(const CUnit& unit) const
	{
		(void)unit;
		return CFixedPoint();
	}
	virtual CFixedPoint GetRadioStrength(const CUnit& unit) const
	{
		(void)unit;
		return CFixedPoint();
	}
	// What the sub-unit's type takes off the attrition of a terrain (by its index).
	virtual CFixedPoint GetTerrainAttrition(const CSubUnit& subUnit, int terrain) const
	{
		(void)subUnit;
		(void)terrain;
		return CFixedPoint();
	}
	// A province's supply source was worked out again: the game's supply distances are
	// out of date.
	virtual void SetSupplyDistancesDirty() {}

	// Told every convoy of the game with its start and end provinces (either may be null).
	class CConvoyVisitor
	{
	public:
		virtual ~CConvoyVisitor() = default;
		virtual void Visit(CConvoy& convoy, CProvince* start, CProvince* end) = 0;
	};
	// Every country's convoys, country by country in database order, each country's in
	// the order of its own list.
	virtual void VisitConvoys(CConvoyVisitor& visitor) const { (void)visitor; }
};

// The environment in use (the default one until the game state installs its own; null
// puts the default one back).
CMapEnvironment& GetMapEnvironment();
void SetMapEnvironment(CMapEnvironment* environment);
