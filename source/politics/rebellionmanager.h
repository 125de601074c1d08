#pragma once
// The daily chance of a rising in every province of a country, and the rising itself.
//
// A province revolts on a given day with the chance g / c x 1 / 365, where g is its
// revolt risk times 20 (rounded) and c is 10000 for a player's country and 20000 for a
// computer-run one: two draws of the game's synchronised random per province, the
// second only after the first passed, in the order of the country's province list
// (each draw taken without its sign bit, as the game's other rolls do).

class CCountry;
class CProvince;
class CRebelFaction;
class CRebelType;

class CRebellionManager
{
public:
	static CRebellionManager& GetInstance();

	// The day's revolt roll of the country; nothing for the rebels, a country without
	// provinces, or while no game runs. Provinces outside a valid owner area never rise.
	void CheckCountry(CCountry& country);
	// A rising of the type in the province (at least size 1): the province's revolt risk
	// goes back to 0, and the faction of the type for the province rises there, or a new
	// one is made. Nothing without a valid owner area or a type; answers the faction.
	CRebelFaction* SpawnRebels(CProvince& province, CRebelType* type, int size);
};
