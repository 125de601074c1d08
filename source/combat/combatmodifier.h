#pragma once
// CCombatModifier: one named reason why a unit fights better or worse in the current hour
// of a combat (terrain, leader, night, lack of supplies, ...). A modifier multiplies its
// holder's attack factor by (1 + attack) and its defence factor by (1 + defence). The 29
// types form a fixed table; their keys are also the localisation keys of their names
// (the description key is the key followed by "_desc").

#include "core/fixedpoint.h"
#include "core/string.h"

enum ECombatModifierType : int
{
	BM_DISSENT = 0,
	BM_LEADER_BONUS = 1,
	BM_DIFFICULTY = 2,
	BM_ENCIRCLEMENT_PENALTY = 3,
	BM_ENVELOPMENT_PENALTY = 4,
	BM_DIVISION_PENALTY = 5,
	BM_EXPERIENCE = 6,
	BM_MISSION_EFFICIENCY = 7,
	BM_TERRITORIAL_PRIDE = 8,
	BM_RADIO = 9,
	BM_DUGIN_MODIFIER = 10,
	BM_AMPH_PENALTY = 11,
	BM_FORT_MODIFIER = 12,
	BM_PARATROOP_PENALTY = 13,
	BM_RIVER_PENALTY = 14,
	BM_SHORE_BOMBARD = 15,
	BM_LACK_OF_SUPPLIES = 16,
	BM_MULTIPLE = 17,
	BM_COMBINED_ARMS = 18,
	BM_BASE_PROXIMITY = 19,
	BM_POOR_SCREEN_PENALTY = 20,
	BM_RADAR_STATION = 21,
	BM_INTERCEPT = 22,
	BM_AIRCOMBAT = 23,
	BM_TERRAIN = 24,
	BM_WEATHER = 25,
	BM_NIGHT_MODIFIER = 26,
	BM_SURPRISE_PENALTY = 27,
	BM_SURPRISE_BONUS = 28,
	COMBAT_MODIFIER_COUNT = 29,
};

class CCombatModifier
{
public:
	CCombatModifier(int type, const CFixedPoint& attack, const CFixedPoint& defence)
	    : m_Type(type), m_Attack(attack), m_Defence(defence)
	{
	}

	int GetType() const { return m_Type; }
	CFixedPoint GetAttack() const { return m_Attack; }
	CFixedPoint GetDefence() const { return m_Defence; }
	// The table's key of the type; "none" outside 0..28.
	const char* GetKey() const { return GetKeyOf(m_Type); }
	// The localised key, and the localised key + "_desc".
	CString GetName() const;
	CString GetDescription() const;

	static const char* GetKeyOf(int type);
	// factor x (1 + value), truncated to thousandths: how a modifier scales its holder.
	static CFixedPoint Apply(const CFixedPoint& factor, const CFixedPoint& value);

private:
	int m_Type;
	CFixedPoint m_Attack;
	CFixedPoint m_Defence;
};
