/*
 * Translates between a kind index, the keyword ids that files are read and written with, and the
 * texts shown to the player, all from one constant table. Going from id to index is a scan over
 * ids cached on the first call; going from index to keyword or text reads the row directly. The
 * position of a row is its kind index, so moving a row changes the meaning of indexes held
 * elsewhere.
 */
#include "defs/orderkinds.h"

#include "defs/playertext.h"
#include "defs/settings.h"
#include "files/keywords.h"
#include "text/localisedtext.h"

namespace
{
// The kind table: type keyword, name key and description key, by kind index.
struct SOrderKind
{
	const char* m_Keyword;
	const char* m_Name;
	const char* m_Description;
};

// Extra rows beyond ORDER_KIND_COUNT do not compile, but missing ones leave null keywords at the
// end, which SKindKeywords would pass on. Name and description keys follow no common pattern (row
// 11 pairs ORDER_AIR_CONVOY_RAID with AIR_CONVOY_DESC), so neither can be built from the other.
constexpr SOrderKind ORDER_KINDS[ORDER_KIND_COUNT] = {
    {"none", "NO_ORDERS", "NO_ORDERS"},
    {"support_attack", "SUPPORT_ATTACK", "SUPPORT_ATTACK_DESC"},
    {"strategic_redeployment", "ORDER_STRATEGIC_REDEPLOYMENT", "ORDER_STRATEGIC_REDEPLOYMENT_DESC"},
    {"move_order", "MOVE_ORDER", "MOVE_ORDER_DESC"},
    {"rebase", "ORDER_REBASE", "ORDER_REBASE_DESC"},
    {"reserves", "ORDER_RESERVE", "ORDER_RESERVE_DESC"},
    {"patrol", "ORDER_PATROL", "ORDER_PATROL_DESC"},
    {"intercept", "ORDER_INTERCEPT", "ORDER_INTERCEPT_DESC"},
    {"sortie", "ORDER_SORTIE", "ORDER_SORTIE_DESC"},
    {"convoy_escort", "ORDER_CONVOY_ESCORT", "ORDER_CONVOY_ESCORT_DESC"},
    {"convoy_raid", "ORDER_CONVOY_RAID", "ORDER_CONVOY_RAID_DESC"},
    {"air_convoy_raid", "ORDER_AIR_CONVOY_RAID", "AIR_CONVOY_DESC"},
    {"transport", "ORDER_TRANSPORT", "ORDER_TRANSPORT_DESC"},
    {"invasion", "ORDER_INVADE", "ORDER_INVADE_DESC"},
    {"strategic_bomb", "STRAT_BOMB", "STRAT_BOMB_DESC"},
    {"logistical_strike", "LOG_BOMB", "LOG_BOMB_DESC"},
    {"runway_cratering", "AIRFIELD_BOMB", "AIRFIELD_BOMB_DESC"},
    {"installation_strike", "INSTALLATION_BOMB", "INSTALLATION_BOMB_DESC"},
    {"ground_attack", "GROUNDATTACK_BOMB", "GROUNDATTACK_BOMB_DESC"},
    {"interdiction", "INTERDICT_BOMB", "INTERDICT_BOMB_DESC"},
    {"air_intercept", "INTERCEPT", "INTERCEPT_DESC"},
    {"carrier_protection", "CAG_DUTY", "CAG_DUTY_DESC"},
    {"paradrop_mission", "PARADROP_MISSION", "PARADROP_MISSION_DESC"},
    {"port_strike", "PORTSTRIKE_BOMB", "PORTSTRIKE_BOMB_DESC"},
    {"naval_strike", "NAVALSTRIKE_BOMB", "NAVALSTRIKE_BOMB_DESC"},
    {"rebase_to_carrier", "REBASE_TO_CAG_MISSION", "REBASE_TO_CAG_MISSION_DESC"},
    {"nuke_mission", "NUKE_MISSION", "NUKE_MISSION_DESC"},
    {"transport_supplies_mission", "TRANS_SUP_MISSION", "TRANS_SUP_MISSION_DESC"},
    {"rebase_air", "ORDER_AIR_REBASE", "ORDER_AIR_REBASE_DESC"},
    {"air_reserve", "ORDER_AIR_RESERVE", "ORDER_AIR_RESERVE_DESC"},
    {"air_superiority", "AIRSUP", "AIRSUP_DESC"},
    {"join_fleet", "ORDER_JOIN_FLEET", "ORDER_JOIN_FLEET_DESC"},
    {"join_air", "ORDER_JOIN_AIR", "ORDER_JOIN_AIR_DESC"},
};

// The keyword ids of the kind table, looked up once.
struct SKindKeywords
{
	int m_Ids[ORDER_KIND_COUNT];
	SKindKeywords()
	{
		for (int kind = 0; kind < ORDER_KIND_COUNT; ++kind)
			m_Ids[kind] = GetOrAddKeywordId(ORDER_KINDS[kind].m_Keyword);
	}
};

const SKindKeywords& KindKeywords()
{
	// Keyword ids exist only at run time, so the first call gathers them all and later calls reuse
	// them.
	static const SKindKeywords keywords;
	return keywords;
}

}  // namespace

// The id of "patrol" gives 6. An unknown id gives 33, one past the last row: the text getters
// answer that with null or an empty text, but GetOrderKindKeywordId indexes without a check and
// must not be given it.
int GetOrderKindIndex(int keyword)
{
	const SKindKeywords& keywords = KindKeywords();
	for (int kind = 0; kind < ORDER_KIND_COUNT; ++kind)
		if (keywords.m_Ids[kind] == keyword)
			return kind;
	return ORDER_KIND_COUNT;
}

int GetOrderKindKeywordId(int kind)
{
	return KindKeywords().m_Ids[kind];
}

const char* GetOrderKindKeyword(int kind)
{
	return kind >= 0 && kind < ORDER_KIND_COUNT ? ORDER_KINDS[kind].m_Keyword : nullptr;
}

CString GetOrderKindName(int kind)
{
	// Localised anew on each call, so the text follows the current text settings.
	return kind >= 0 && kind < ORDER_KIND_COUNT ? PlayerText::Localise(ORDER_KINDS[kind].m_Name) : CString();
}

CString GetOrderKindDescription(int kind)
{
	return kind >= 0 && kind < ORDER_KIND_COUNT ? PlayerText::Localise(ORDER_KINDS[kind].m_Description) : CString();
}
