#pragma once
// The rules by which the country AI places the finished units of its deployment queue
// (CKyvAI::PlaceNewUnits in aideployment.cpp): a single brigade, ship or wing joins the
// unit that has room for it and wants its kind most, a carrier air group a carrier with
// room, anything else the best province of the capital's area. The rules on plain
// numbers live here so that they can be checked without a game.

#include "core/fixedpoint.h"

#include <cstdint>
#include <functional>
#include <memory>

class CCommand;
class CCountry;

// A brigade of at least one whole combat width is a line brigade; below, a support one.
bool IsLineBrigadeWidth(const CFixedPoint& combatWidth);

// How well an army of the composition class (CUnit::ClassifyComposition, 0..9) takes a
// brigade of the AI category (CSubUnitDefinition::GetAICategory): false when it does not
// take it at all, else the factor on its crowding score (1, 3 or 0.5).
bool GetArmyHostFactor(int composition, int category, CFixedPoint& factor);

// The brigades a host already has and is sent in this run, and the newcomer's kind.
struct SHostRoom
{
	int32_t m_Support = 0;
	int32_t m_Line = 0;
	bool m_Army = false;
	bool m_Air = false;
	bool m_NewIsCarrierAirGroup = false;
	bool m_NewIsSupport = false;
	bool m_NewHasWidth = false;
};

// An army takes no fifth brigade, no second support brigade and no fourth line brigade;
// an air unit (but for a carrier's air group) takes no fourth wing.
bool IsHostFull(const SHostRoom& room);

// The host's score, lower is better: ten per brigade there, times the factor, less what
// its plan still lacks of the newcomer's type.
CFixedPoint GetHostScore(int32_t brigades, const CFixedPoint& factor, int32_t shortfall);

// A province of the capital's area as a deployment place: its local industry, twice its
// fort and coastal fort levels, and 10 for the capital itself.
CFixedPoint GetDeploymentPlaceScore(const CFixedPoint& localIndustry, int32_t fortLevel, int32_t coastalFortLevel,
                                    bool capital);

// Places the country's finished units: one deploy command per entry of its deployment
// queue that finds a host or a place (an attach command too for the local player's
// country, whose new unit joins the theatre it stands in). The commands go to post;
// answers how many were posted. Entries stay in the queue until their command runs.
int PlaceNewUnitsOf(CCountry& country, bool localPlayer, const std::function<void(std::unique_ptr<CCommand>)>& post);
