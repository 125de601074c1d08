#include "ai/aideployment.h"

bool IsLineBrigadeWidth(const CFixedPoint& combatWidth)
{
	return combatWidth >= CFixedPoint(1);
}

bool GetArmyHostFactor(int composition, int category, CFixedPoint& factor)
{
	factor = CFixedPoint(1);
	if (composition <= 0)
		return false;
	if (composition <= 2 || composition > 8)
		return true;
	if (composition == 3 || composition == 4)
	{
		// An armoured army takes fast brigades, a fast one armour: both weigh on the
		// score three times; its own kind counts half.
		const int other = composition == 3 ? 4 : 3;
		if (category == other)
			factor = CFixedPoint(3);
		else if (category == composition)
			factor = CFixedPoint::FromRaw(500);
		else
			return false;
		return true;
	}
	// Police, mountain, marine and paratrooper armies take their own kind only.
	return category == composition;
}

bool IsHostFull(const SHostRoom& room)
{
	const int32_t brigades = room.m_Support + room.m_Line;
	if (room.m_Army)
		return brigades > 3 || (room.m_Support > 0 && room.m_NewIsSupport) || (room.m_Line > 2 && room.m_NewHasWidth);
	if (room.m_Air && !room.m_NewIsCarrierAirGroup)
		return brigades > 2;
	return false;
}

CFixedPoint GetHostScore(int32_t brigades, const CFixedPoint& factor, int32_t shortfall)
{
	return CFixedPoint(brigades * 10) * factor - CFixedPoint(shortfall);
}

CFixedPoint GetDeploymentPlaceScore(const CFixedPoint& localIndustry, int32_t fortLevel, int32_t coastalFortLevel,
                                    bool capital)
{
	return localIndustry + CFixedPoint(2 * fortLevel + 2 * coastalFortLevel + (capital ? 10 : 0));
}
