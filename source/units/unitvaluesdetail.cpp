// The small formulas the unit values, updates, supply and convoy raids share.

#include "core/fixedvalues.h"
#include "units/unitvaluesdetail.h"

#include <initializer_list>

namespace
{
using FixedValues::ZERO;
using FixedValues::ONE;
} // namespace

namespace UnitValues
{
// Works on the raw thousandths: 4500 splits into 4 and 500 and stays at the even 4, while 5500
// goes up to 6.
int RoundHalfToEven(const CFixedPoint& value)
{
	const int raw = value.GetRaw();
	int whole = raw / 1000;
	int fraction = raw % 1000;
	// Division in C++ truncates toward zero, so a negative value leaves a negative fraction. Raw
	// -2500 gives -2 and -500, which becomes -3 and 500; -3 is odd, so the result is -2.
	if (fraction < 0)
	{
		fraction += 1000;
		--whole;
	}
	if (fraction > 500 || (fraction == 500 && (whole & 1) != 0))
		++whole;
	return whole;
}

int Rating(const CFixedPoint& value, int divisor)
{
	const int rounded = RoundHalfToEven(value / CFixedPoint(divisor));
	return rounded > 9 ? 9 : rounded;
}

CFixedPoint MinimumValueRule(const CFixedPoint& before, const CFixedPoint& own)
{
	return before.GetRaw() == 0 || own < before ? own : before;
}

CFixedPoint StrengthFactor(const CFixedPoint& strength, const CFixedPoint& maximum)
{
	const CFixedPoint share = strength / maximum;
	// Strength 57 of 100 gives 5.7, cut to 5 tenths and returned as 0.5. A maximum of 0 makes the
	// share raw -1, which the lower limit turns into 0.1.
	int tenths = (CFixedPoint(10) * share).GetTruncated();
	if (tenths < 1)
		tenths = 1;
	return CFixedPoint::FromRaw(tenths * 100);
}

CFixedPoint AttackDelay(int baseHours, int drawnHours, const CFixedPoint& officerRatio, int reductionHours)
{
	// Each 0.01 of officer ratio below 1 adds 0.72 hours, and a ratio above 1 takes time off. With
	// 24 hours, a ratio of 0.75 gives 24 + 18 = 42; a ratio of 1.5 gives 24 - 36 = -12, raised to
	// 12.
	CFixedPoint delay = CFixedPoint(baseHours + drawnHours) + (ONE - officerRatio) * CFixedPoint(72) -
	                    CFixedPoint(reductionHours);
	if (delay < CFixedPoint(12))
		delay = CFixedPoint(12);
	return delay;
}

CFixedPoint AttackingDelayStep(const CFixedPoint& delay, const CFixedPoint& speed, const CFixedPoint& bonus)
{
	if (delay <= ONE)
		return delay;
	const CFixedPoint next = delay - (CFixedPoint::FromRaw(250) + speed * bonus);
	return next < ONE ? ONE : next;
}

CFixedPoint AvailableShare(const CFixedPoint& asked, const CFixedPoint& stock, const CFixedPoint& demand)
{
	// A stock and demand of 0 both end here, before the quotient is formed. Otherwise, 3 asked of
	// a demand of 12 with a stock of 8 gives 0.25 x 8 = 2.
	if (stock >= demand)
		return stock;
	return (asked / demand) * stock;
}

// Research keeps no technology values yet, and politics no convoy statistics: none of
// these bonuses changes anything until they do.
CFixedPoint GetDigInCapBonus(const CCountry&)
{
	return ZERO;
}

CFixedPoint GetAttackMovementSpeedBonus(const CCountry&)
{
	return ZERO;
}

int GetAttackDelayReduction(const CCountry&)
{
	return 0;
}

CFixedPoint GetAvoidHitBonus(const CCountry&)
{
	return ZERO;
}

CFixedPoint GetEscortBonus(const CCountry&)
{
	return ZERO;
}

int GetConvoyDamageDivisor(const CCountry&)
{
	return 0;
}
} // namespace UnitValues

namespace ConvoyRaid
{
SShipsPresent GetShipsPresent(int escorts, int transports, int pathLength)
{
	// A path of 12 gives a share of 2.4: 10 escorts become 4.166 and 1 transport becomes 0.416,
	// raised to 1. The sum of 5.166 makes 5 ships, 4 of them destroyers.
	CFixedPoint share = CFixedPoint(pathLength) / CFixedPoint(5);
	if (share < ONE)
		share = ONE;
	SShipsPresent present;
	present.m_Escorts = CFixedPoint(escorts) / share;
	present.m_Transports = CFixedPoint(transports) / share;
	for (CFixedPoint* value : {&present.m_Escorts, &present.m_Transports})
		if (value->GetRaw() > 0 && *value < ONE)
			*value = ONE;
	present.m_Ships = UnitValues::RoundHalfToEven(present.m_Escorts + present.m_Transports);
	present.m_Destroyers = present.m_Escorts.GetTruncated();
	return present;
}

CFixedPoint GetEscortsLost(const CFixedPoint& strengthLost)
{
	return strengthLost * CFixedPoint::FromRaw(20);
}

CFixedPoint GetTransportsLost(const CFixedPoint& strengthLost)
{
	CFixedPoint lost = strengthLost * CFixedPoint::FromRaw(20);
	// The lower bound is strict: 15 points of strength give 0.3 and stay so, while 16 give 0.32
	// and cost a whole transport.
	if (lost > CFixedPoint::FromRaw(300) && lost < ONE)
		lost = ONE;
	return lost;
}
} // namespace ConvoyRaid
