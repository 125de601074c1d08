#pragma once
// The unit side of unit bases: the base every ship carries for the air wings embarked on
// it, and what selecting a province's base marker does. The province bases and the
// based-unit list itself are the map's (map/unitbaseprovince.h).

#include "core/string.h"
#include "defs/countrytag.h"
#include "map/unitbaseprovince.h"

class CShip;
class CProvince;
class CSelectionList;
class CUnit;

// The base on a ship: it lies where the fleet holding the ship stands; a ship in no
// fleet answers the first province of the game's province array.
class CUnitBaseCarrier : public CUnitBase
{
public:
	explicit CUnitBaseCarrier(const CShip& ship) : m_Ship(ship) {}
	CProvince* GetProvince() const override;
	bool IsCarrier() const override { return true; }
	const CShip& GetShip() const { return m_Ship; }

private:
	const CShip& m_Ship;
};

// Selecting a base marker selects one of the based units of the local player: with one
// based unit, that unit when it is the player's; otherwise the list turns (the first
// unit to the end, then every foreign unit behind the others) and the unit now first is
// selected when it is the player's. Repeated clicks cycle through the player's units;
// foreign units are never selected. The marker itself leaves the selection.
void SelectBasedUnit(CUnitBase& base, CSelectable& marker, CSelectionList& list, const CCountryTag& localPlayer);
