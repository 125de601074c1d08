#pragma once
// What the unit and leader effects do to the game: a new sub-unit placed in a province
// (the key of a sub-unit type, "infantry_brigade = 12"), part of a country's forces
// handed to another country ("split_troops = 0.5") and a leader taken out of a country's
// service ("kill_leader = 1042").
//
//     CUnit* unit = PlaceNewSubUnit(definition, 12, tag);
//     SplitTroops(source, receiver, CFixedPoint::FromRaw(500), scope._Random);
//     KillLeader(tag, 1042);
//
// Every draw comes from the generator handed in (the scope's own), so every machine
// makes the same choices. The effect classes that hold these values read them from the
// script and call these operations from their Execute.

#include "core/fixedpoint.h"
#include "country/countrytag.h"
#include "effects/valueeffects.h"

#include <cstdint>

class CSimpleRandom;
class CSubUnitDefinition;
class CUnit;

// A province id taken from a script: the id itself when it is 0 or names a province slot
// of the game, else 0 with an error line naming the id and what gave it (what).
int32_t CheckScriptProvince(int32_t province, const char* what);

// A new sub-unit of the type in the province for the owner: it joins the owner's unit of
// the type's kind there that has the fewest sub-units (fewer than 4, not led by an
// "hq_brigade"), or a new unit made for it; an "hq_brigade" always gets a new army. It
// starts at half its maximum strength and organisation, and the unit takes the province
// as a unit entering it would. An invalid type does nothing; province 0 (or a province
// that is not in the game) is refused with an error line naming the type. Answers the
// unit that took the sub-unit, null when nothing was placed.
CUnit* PlaceNewSubUnit(const CSubUnitDefinition& definition, int32_t province, const CCountryTag& owner);

// Hands the share (0.5 = half) of the source's forces to the receiver: each unit that
// may go (not carried, carrying or in combat, no theatre command, not lent) goes with a
// chance of the share in percent while the share of the source's sub-units (and, for
// armies, of its regiments) is not used up; its officers go with it and an army leaves a
// province it would share with others. Then the share of the source's manpower goes too.
// Answers the number of units handed over. Nothing happens when source and receiver are
// the same country.
int SplitTroops(const CCountryTag& source, const CCountryTag& receiver, const CFixedPoint& share,
                CSimpleRandom& random);

// Takes the leader with the id (type 37) out of the country's leader list, and out of
// the command of its unit. False, with nothing changed, when no leader has the id (or the
// id names something that is no leader) or the leader is not in the country's list.
bool KillLeader(const CCountryTag& country, int32_t leaderId);

// "split_troops": the share of the THIS scope's country's forces goes to the scope's
// country, drawn from the scope's generator.
class CSplitTroopsEffect : public CValueEffect
{
public:
	int Execute(CEventScope& scope, int flag) const override;
	CString GetOwnText(const CEventScope& scope, CString prefix, int pass) const override;
};

// "kill_leader": the leader with the id leaves the scope country's service.
class CKillLeaderEffect : public CIntEffect
{
public:
	int Execute(CEventScope& scope, int flag) const override;
	CString GetOwnText(const CEventScope& scope, CString prefix, int pass) const override;
};
