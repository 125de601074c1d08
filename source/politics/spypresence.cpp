/*
 * Holds the rules of spy missions: their texts, which may run between two countries, and the
 * modifier each puts on the host. Missions arrive as plain integers and are range-checked before
 * they are stored or used as a table index. The stored mission and the level together decide what
 * AddModifiers contributes.
 */
#include "politics/spypresence.h"

#include "defs/modifier.h"
#include "defs/modifierdatabase.h"
#include "defs/modifierdefinition.h"
#include "defs/modifierkinds.h"
#include "defs/settings.h"
#include "text/localisedtext.h"

#include <algorithm>

namespace
{
// Indexed by the SpyMission value, so the entries must stay in the order of that enumeration. A
// new mission needs its key at the matching place.
const char* const MISSION_KEYS[SPYMISSION_MAX] = {
	"SPYMISSION_NONE",
	"SPYMISSION_COUNTER_ESPIONAGE",
	"SPYMISSION_MILITARY",
	"SPYMISSION_TECH",
	"SPYMISSION_POLITICAL",
	"SPYMISSION_BOOST_RULING_PARTY",
	"SPYMISSION_BOOST_OUR_PARTY",
	"SPYMISSION_LOWER_NATIONAL_UNITY",
	"SPYMISSION_SUPPORT_RESISTANCE",
	"SPYMISSION_DISRUPT_RESEARCH",
	"SPYMISSION_DISRUPT_PRODUCTION",
	"SPYMISSION_LOWER_NEUTRALITY",
	"SPYMISSION_INCREASE_THREAT",
	"SPYMISSION_RAISE_NATIONAL_UNITY",
};

bool IsMission(int mission)
{
	return mission >= SPYMISSION_NONE && mission < SPYMISSION_MAX;
}

CString MissionText(int mission, const char* suffix)
{
	// A number outside the range falls back to the first key, so -1 with "_TITLE" looks up
	// "SPYMISSION_NONE_TITLE" instead of reading past the table.
	const CString key = CString(MISSION_KEYS[IsMission(mission) ? mission : SPYMISSION_NONE]) + suffix;
	return CLocalisedText(key).Format(CSettings::GetTextSettings());
}

// The static modifier a mission puts on the host; null for the missions that act otherwise.
const CStaticModifier* MissionModifier(int mission)
{
	const CStaticModifierDataBase& statics = CStaticModifierDataBase::GetInstance();
	switch (mission)
	{
	case SPYMISSION_LOWER_NATIONAL_UNITY: return statics.GetNamedModifier(NAMED_STATIC_MODIFIER_SPY_LOWER_NATIONAL_UNITY);
	case SPYMISSION_SUPPORT_RESISTANCE: return statics.GetNamedModifier(NAMED_STATIC_MODIFIER_SPY_SUPPORT_RESISTANCE);
	case SPYMISSION_DISRUPT_RESEARCH: return statics.GetNamedModifier(NAMED_STATIC_MODIFIER_DISRUPT_RESEARCH);
	case SPYMISSION_DISRUPT_PRODUCTION: return statics.GetNamedModifier(NAMED_STATIC_MODIFIER_DISRUPT_PRODUCTION);
	case SPYMISSION_LOWER_NEUTRALITY: return statics.GetNamedModifier(NAMED_STATIC_MODIFIER_SPY_LOWER_NEUTRALITY);
	case SPYMISSION_RAISE_NATIONAL_UNITY: return statics.GetNamedModifier(NAMED_STATIC_MODIFIER_SPY_RAISE_NATIONAL_UNITY);
	default: return nullptr;
	}
}
}  // namespace

CString GetSpyMissionTitle(int mission)
{
	return MissionText(mission, "_TITLE");
}

CString GetSpyMissionDescription(int mission)
{
	return MissionText(mission, "_DESC");
}

bool CSpyPresence::SetMission(int mission)
{
	if (!IsMission(mission))
		return false;
	m_Mission = static_cast<SpyMission>(mission);
	return true;
}

bool CSpyPresence::ChangeMission(int mission, const CKyvDate& today)
{
	if (!SetMission(mission))
		return false;
	// Reached only for a valid mission; a refused one leaves both the old mission and its date.
	// Choosing the current mission again also renews the date.
	m_LastMissionChange = today;
	return true;
}

bool CSpyPresence::MissionAllowed(int mission, const CCountryTag& first, const CCountryTag& second)
{
	const bool same = first.GetIndex() == second.GetIndex();
	// Two missions run anywhere and two only at home. The rest need a foreign host:
	// SPYMISSION_TECH gives false for equal tags and true for different ones. The range test in
	// the default case turns away numbers that are no mission.
	switch (mission)
	{
	case SPYMISSION_COUNTER_ESPIONAGE:
	case SPYMISSION_BOOST_RULING_PARTY: return true;
	case SPYMISSION_LOWER_NEUTRALITY:
	case SPYMISSION_RAISE_NATIONAL_UNITY: return same;
	default: return IsMission(mission) && !same;
	}
}

void CSpyPresence::AddModifiers(CModifier& total) const
{
	// The modifier is scaled by the level, and a mission without one leaves the total unchanged.
	if (const CStaticModifier* mission = MissionModifier(m_Mission))
		total.AddScaled(*mission, m_Level);
}
