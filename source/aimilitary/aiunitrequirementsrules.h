#pragma once
// The arithmetic a theatre's force wishes are made of, apart from the game objects it is
// read from: the land factor of the strategy's naval share, the split of the land need
// over mountain, armour and infantry divisions, the airborne wish, the transports that
// carry a weight, the naval threat of a fleet's ships and the clamping of what is posted.
// The planner's requirement passes (aiunitrequirements.cpp) read the game and apply these.

#include <cstdint>
#include <vector>

namespace ForceWishRules
{
// Nearest whole number, halves to even.
int Round(float value);
// Smallest whole number not below the value.
int RoundUp(float value);

// 1, or (0.2 - share) x 2.5 + 1 for a naval share below 0.2 (share in thousandths).
float LandFactor(int32_t navalShareRaw);

// The land divisions of a theatre split by terrain: mountain divisions for the share of
// mountain provinces (at half weight), armour divisions for the share of plains provinces
// by the armour bias (halved when the country loses money at war), infantry for the rest
// (each armour division also takes a mobile one).
struct SLandShares
{
	int m_Mountain = 0;
	int m_Armour = 0;
	int m_Infantry = 0;
};
SLandShares SplitLandDivisions(int total, int mountain, int plains, int provinces, float armourBias,
                               bool losingMoneyAtWar);

// The airborne wish from the objectives' score: none at an industrial capacity of 49 or
// less, else at least one division per 40 IC.
int AirborneDivisions(int objectiveScore, int industrialCapacity);

// The transports that carry the weight (whole units) at the capability per transport (in
// thousandths): rounded up, or to the nearest when nearest is set. -1 when the capability
// is below one whole unit (a wish that cannot be worked out).
int TransportsFor(float weight, int32_t capabilityRaw, bool nearest);

// The naval threat of one ship and the wish it adds, for a watched enemy fleet (sign +1)
// or a fleet of our side (sign -1).
enum EShipWish
{
	WISH_NONE = 0,
	WISH_CRUISER = 1,
	WISH_CAPITAL = 2,
	WISH_DESTROYER = 3,
};
struct SShipThreat
{
	float m_Naval = 0.0f;
	EShipWish m_Wish = WISH_NONE;
};
SShipThreat ShipThreat(bool heavyCruiser, bool capital, bool submarine, bool transport, bool enemy);

// Every entry below 0 becomes 0: the wishes feed production.
void ClampAtZero(std::vector<int32_t>& wishes);
} // namespace ForceWishRules
