/*
 * Turns a modifier's type number into its text key, the key into localised name and description,
 * and scales a factor by a modifier's value.
 */
#include "combat/combatmodifier.h"

#include "defs/playertext.h"

namespace
{
// Indexed by the enum's value, so the order must match ECombatModifierType: BM_RADIO is 9 and
// stands tenth. A key left out at the end would still compile and leave a null pointer.
constexpr const char* KEYS[COMBAT_MODIFIER_COUNT] = {
	"BM_DISSENT",          "BM_LEADER_BONUS",       "BM_DIFFICULTY",          "BM_ENCIRCLEMENT_PENALTY",
	"BM_ENVELOPMENT_PENALTY", "BM_DIVISION_PENALTY", "BM_EXPERIENCE",         "BM_MISSION_EFFICIENCY",
	"BM_TERRITORIAL_PRIDE", "BM_RADIO",              "BM_DUGIN_MODIFIER",      "BM_AMPH_PENALTY",
	"BM_FORT_MODIFIER",    "BM_PARATROOP_PENALTY",  "BM_RIVER_PENALTY",       "BM_SHORE_BOMBARD",
	"BM_LACK_OF_SUPPLIES", "BM_MULTIPLE",           "BM_COMBINED_ARMS",       "BM_BASE_PROXIMITY",
	"BM_POOR_SCREEN_PENALTY", "BM_RADAR_STATION",   "BM_INTERCEPT",           "BM_AIRCOMBAT",
	"BM_TERRAIN",          "BM_WEATHER",            "BM_NIGHT_MODIFIER",      "BM_SURPRISE_PENALTY",
	"BM_SURPRISE_BONUS",
};
}  // namespace

const char* CCombatModifier::GetKeyOf(int type)
{
	// The constructor stores any int as the type, so the index is tested here before it reaches
	// the table.
	if (type < 0 || type >= COMBAT_MODIFIER_COUNT)
		return "none";
	return KEYS[type];
}

CString CCombatModifier::GetName() const
{
	return PlayerText::Localise(CString(GetKey()));
}

CString CCombatModifier::GetDescription() const
{
	// The suffix is added before the lookup, so an out-of-range type looks up "none_desc".
	return PlayerText::Localise(CString(GetKey()) + "_desc");
}

CFixedPoint CCombatModifier::Apply(const CFixedPoint& factor, const CFixedPoint& value)
{
	// The value is a relative change: factor 0.8 with value -0.25 gives 0.8 x 0.75 = 0.6, 0
	// changes nothing and -1 gives 0. Applied in turn, modifiers compound: two of 0.1 turn 1 into
	// 1.21, not 1.2.
	return factor * (CFixedPoint(1) + value);
}
