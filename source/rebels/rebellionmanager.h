#pragma once
// The rebellion service: the daily revolt roll of a country, raising rebels in a
// province (into an existing faction or a new one), the defection of a rebel-held
// province to another country, the release of an independent country, and the ids of
// rebel factions and rebel units (type 39, one game-wide counter saved as "rebel").
//
// A province revolts on a given day with the chance g / c x 1 / 365, where g is its
// revolt risk times 20 (rounded) and c is 10000 for a player's country and 20000 for a
// computer-run one: two draws of the game random per province, the second only after
// the first passed, in the order of the country's province list.

#include "core/id.h"
#include "defs/countrytag.h"

#include <vector>

class CCountry;
class CProvince;
class CRebelType;

class CRebellionManager
{
public:
	static constexpr int REBEL_ID_TYPE = 39;

	static CRebellionManager& GetInstance();

	// {39, counter}, then the counter grows.
	CID NewRebelId();
	int GetRebelIdCounter() const;
	void SetRebelIdCounter(int value);

	// The day's revolt roll of the country; nothing for the rebels, a country without
	// provinces, or while no game runs.
	void CheckCountryRevolts(CCountry& country);
	// Rebels of the province's own type (SelectRebelType), when its owner area is valid.
	void Revolt(CProvince& province, int size);
	// Raises rebels of the type (at least size 1): into the faction of the type for the
	// province, or a new one. The new unit's id; the empty id when nothing was raised.
	CID SpawnRebels(CProvince& province, CRebelType* type, int size);
	// Gives a rebel-held province to the country.
	void DefectProvince(CCountry& country, CProvince& province);
	// Makes the provinces the territory of the country of the tag. Refuses (false) an
	// empty list and a tag that is not a country's: index 0, out of range, or "REB".
	bool GrantIndependence(const CCountryTag& tag, const std::vector<int>& provinces);
};
