#pragma once
// The small formulas the unit values, updates, supply and convoy raids share, kept apart
// so that their rules can be checked one by one, and the country values they read that
// other subsystems keep (research, politics) with 0 while those keep none.

#include "core/fixedpoint.h"

class CCountry;

namespace UnitValues
{
// The whole number nearest to the value; halves go to the even one (4.5 gives 4).
int RoundHalfToEven(const CFixedPoint& value);
// A counter rating: value / divisor rounded (halves to even), at most 9.
int Rating(const CFixedPoint& value, int divisor);
// The combined maximum speed and range after one more sub-unit: the sub-unit's value
// when the value so far is 0 or larger than it, else the value so far.
CFixedPoint MinimumValueRule(const CFixedPoint& before, const CFixedPoint& own);
// Whole tenths of the strength share, at least 0.1.
CFixedPoint StrengthFactor(const CFixedPoint& strength, const CFixedPoint& maximum);
// The attack delay from its parts (whole hours of the define, the drawn hours, the
// officer ratio and the technology's reduction in whole hours), at least 12 hours.
CFixedPoint AttackDelay(int baseHours, int drawnHours, const CFixedPoint& officerRatio, int reductionHours);
// The attack delay after one hour of attacking: down by 0.250 + speed x bonus while
// above 1.000, never below 1.000; a delay at or below 1.000 stays.
CFixedPoint AttackingDelayStep(const CFixedPoint& delay, const CFixedPoint& speed, const CFixedPoint& bonus);
// The share of a province's stock a unit may draw: all of it while the stock covers the
// day's demand, else asked / demand of the stock.
CFixedPoint AvailableShare(const CFixedPoint& asked, const CFixedPoint& stock, const CFixedPoint& demand);

// Country values kept by research (technology bonuses) and politics; 0 until those
// subsystems keep them.
CFixedPoint GetDigInCapBonus(const CCountry& country);
CFixedPoint GetAttackMovementSpeedBonus(const CCountry& country);
int GetAttackDelayReduction(const CCountry& country);
CFixedPoint GetAvoidHitBonus(const CCountry& country);
CFixedPoint GetEscortBonus(const CCountry& country);
int GetConvoyDamageDivisor(const CCountry& country);
} // namespace UnitValues

namespace ConvoyRaid
{
// The convoy's ships present in one province of its route: escorts and transports over
// max(path length / 5, 1), each raised to 1 when between 0 and 1; ships their sum
// rounded (halves to even), destroyers the whole escorts.
struct SShipsPresent
{
	CFixedPoint m_Escorts;
	CFixedPoint m_Transports;
	int m_Ships = 0;
	int m_Destroyers = 0;
};
SShipsPresent GetShipsPresent(int escorts, int transports, int pathLength);
// Ships lost for the strength lost: 2 per 100 points; a transport loss between 0.3 and 1
// counts as one whole transport.
CFixedPoint GetEscortsLost(const CFixedPoint& strengthLost);
CFixedPoint GetTransportsLost(const CFixedPoint& strengthLost);
} // namespace ConvoyRaid
