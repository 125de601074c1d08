#pragma once
// CUnitList: a list of unit pointers (in the order the units were added; the list does
// not own them) with sums and counts over its units. Provinces, ports, bases, combat
// sides and the computer player hand groups of units around in it, and the AI scripts
// ask it how many divisions, ships or planes it holds and how strong it is.
//
//     const CUnitList& units = province.GetUnits();
//     if (units.GetEnemyArmyStrength(tag) > 10) ...
//
// Every query walks the list once from head to tail and leaves it unchanged; only
// MarkTrespassers and the loss operations change the units. Kinds are the units' own
// (armies, fleets, air groups), never their command levels. "Enemy of a tag" is the unit
// owner's CCountry::IsEnemy towards the tag: another country at war with it, or either
// side the rebels.

#include "core/fixedpoint.h"
#include "core/list.h"

class CCountryTag;
class CSubUnitDefinition;
class CUnit;

class CUnitList : public CList<CUnit*>
{
public:
	CUnitList() = default;

	// Script queries ------------------------------------------------------------------------
	// The summed strength of all units.
	CFixedPoint GetTotalStrength() const;
	// Army units with more than one sub-unit.
	int GetTotalAmountOfDivisions() const;
	int GetTotalAmountOfArmies() const;
	// Army units that are no headquarters (a division of any size): a theatre, army group,
	// army or corps headquarters left alone holds no front.
	int GetTotalAmountOfFightingArmies() const;
	// Sub-units of the army units, the fleets and the air groups.
	int GetTotalNumOfRegiments() const;
	int GetTotalNumOfShips() const;
	int GetTotalNumOfPlanes() const;
	// Ships of the fleets that are not transports, and the transports.
	int GetTotalNumOfWarShips() const;
	int GetTotalNumOfTransports() const;
	// Sub-units of that type in all units.
	int GetCount(const CSubUnitDefinition& type) const;

	// Sums -----------------------------------------------------------------------------------
	int GetTotalSubUnitCount() const;
	// The same total for the naval rules, where every ship of a fleet counts.
	int GetTotalSubUnitCountForNavalRule() const;
	// Whole units of transport weight and capability.
	int GetTotalTransportWeight() const;
	int GetTotalTransportCapability() const;
	CFixedPoint GetTotalArmyStrength() const;
	// Per unit: its strength when it is an army unit, plus the same over everything below it.
	CFixedPoint GetTotalArmyStrengthWithDescendants() const;
	// Per unit: a fleet counts its ships of the type (1.0 each), any other unit the summed
	// strength of its sub-units of the type.
	CFixedPoint GetTotalOfType(const CSubUnitDefinition& type) const;
	// Organisation over all sub-units of the list: each unit's mean weighted by its number
	// of sub-units; 0 for no sub-units.
	CFixedPoint GetAverageOrganisation() const;
	// Over the units not breaking off (disengage 0 or less): the sub-units' own maximum
	// speeds over their number; 0 when there is none.
	CFixedPoint GetAverageSpeed() const;
	CFixedPoint GetTotalCombatWidth() const;
	// The crowding penalty of a naval side: (summed hull - NAVAL_STACK_POS_HULL_LIMIT), at
	// least 0, times NAVAL_STACK_POS_PENALTY_HULL_MULT.
	CFixedPoint GetNavalStackingPenalty() const;
	// The combined air attack of the units whose owner is a friend of the tag (access
	// counted).
	CFixedPoint GetFriendlyAirAttack(const CCountryTag& tag) const;
	// Whole strength points of the enemies' army units, fleets and air groups: the sum,
	// cut to a whole number.
	int GetEnemyArmyStrength(const CCountryTag& tag) const;
	int GetEnemyNavyStrength(const CCountryTag& tag) const;
	int GetEnemyAirStrength(const CCountryTag& tag) const;
	// Sub-units of the enemies' army units.
	int GetTotalRegimentsWhere(const CCountryTag& tag) const;
	// The list is not empty, the unit is given, and every unit of the list can engage it
	// from its own location.
	bool CanAllEngage(const CUnit* unit, bool offensive) const;

	// Changes to the units ------------------------------------------------------------------------
	// Marks every unit whose country may not move into the unit's location as trespassing
	// (the units' hourly step clears the mark).
	void MarkTrespassers();
	// Applies every unit's pending losses; the manpower lost, summed.
	CFixedPoint ApplyPendingLosses();
	// The same for the sub-units of one type.
	CFixedPoint ApplyLossesOfType(const CSubUnitDefinition& type);
	// Every unit gives up its destroyed sub-units (with fleetsOnly only fleets).
	void RemoveDestroyedSubUnits(bool fleetsOnly);
};
