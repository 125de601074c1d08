#pragma once
// The country AI's daily hand-out of targets to its theatre agents (CKyvAI members in
// aitargets.cpp): which theatre raids each enemy convoy route, hunts each enemy fleet,
// bombs each industrial province of an enemy's heartland, patrols where a friend's
// convoy was attacked and escorts each fleet of a war partner; the partners' marked
// objectives; the scored enemy naval and air bases; and each theatre plan's objectives.
// The cost rules on plain numbers live here so that they can be checked without a game.

#include "core/list.h"
#include "defs/valueholders.h"

#include <cstdint>

// A province and a score (defs/valueholders.h): one entry of the AI's enemy base list.
// A list of scored provinces, highest score first; it owns its records.
class CProvinceFloatList : public CList<CProvinceFloat*>
{
public:
	CProvinceFloatList() = default;
	~CProvinceFloatList() { RemoveAndDeleteAll(); }
	CProvinceFloatList(const CProvinceFloatList&) = delete;
	CProvinceFloatList& operator=(const CProvinceFloatList&) = delete;

	// Takes the record and puts it after every record whose score is not below its own,
	// so that equal scores keep the order in which they came.
	void InsertByScore(CProvinceFloat* record);
};

// What no real cost reaches: the start of every search for the cheapest agent.
constexpr double AI_TARGET_NO_COST = 10000000.0;
// Reaches, in naval and map distance.
constexpr int AI_CONVOY_REACH = 3000;       // a convoy path province counts when strictly nearer
constexpr int AI_FLEET_REACH = 2000;        // a fleet or a convoy battle counts up to this
constexpr int AI_BOMBING_REACH = 800;       // an air base reaches a heartland province up to this
constexpr int AI_CONVOY_LOAD_DIVISOR = 20;
constexpr double AI_CAPITAL_THEATRE_FACTOR = 0.2;
constexpr int AI_SMALL_ENEMY_AREA = 5;
constexpr int AI_VICTORY_POINT_WEIGHT = 20;
constexpr int AI_ALLIED_OBJECTIVE_WEIGHT = 100;

// The cost for an agent of raiding a convoy route of `transports` wanted transports:
// `levels` of naval base within reach, `distanceSum` their summed distances over the
// theatre's `baseCount` naval bases, with the agent's convoy load so far.
double GetConvoyRouteCost(int32_t load, int32_t transports, double levels, double distanceSum, int32_t baseCount);

// The cost for an agent of hunting an enemy fleet of `ships` ships when it hunts `hunted`
// ships already (0 for a partner's fleet, which has no load term): `levels` and
// `distanceSum` over the `bases` naval bases in reach; a fifth for the theatre of the
// capital. Answers AI_TARGET_NO_COST when no base reaches.
double GetFleetCost(int32_t hunted, int32_t ships, bool loadTerm, double levels, double distanceSum, int32_t bases,
                    bool capitalTheatre);

// The score of an enemy base province: 0 with an army in it; otherwise 100 per whole
// naval base level, 10 per air base level and 1000 for its own supply source.
float GetBaseProvinceScore(bool armyPresent, int32_t navalWholeLevels, double airLevels, bool ownSupplySource);
