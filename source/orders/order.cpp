#include "orders/order.h"

#include "files/keywords.h"
#include "files/token.h"
#include "units/unit.h"

#include <cstdio>
#include <cstdlib>

COrder::~COrder() = default;

int COrder::GetStance() const
{
	const SToken* value = FindValue(GetOrAddKeywordId("stance"));
	return value == nullptr ? 0 : std::atoi(value->m_Text.GetCharPtr());
}

CNullOrder::CNullOrder(CUnit* unit) : COrder(unit, GetOrAddKeywordId("none"), 0) {}

int CConvoyRaid::GetHoursToRaid() const
{
	const SToken* value = FindValue(GetOrAddKeywordId("raid_hours"));
	const int hours = value == nullptr ? RAID_INTERVAL_HOURS : std::atoi(value->m_Text.GetCharPtr());
	return hours < 1 || hours > RAID_INTERVAL_HOURS ? RAID_INTERVAL_HOURS : hours;
}

bool CConvoyRaid::HourlyUpdate()
{
	CUnit* unit = GetUnit();
	if (unit == nullptr || !unit->GetPath().IsEmpty())
		return true;
	int hours = GetHoursToRaid() - 1;
	if (hours <= 0)
	{
		unit->RaidConvoys();
		hours = RAID_INTERVAL_HOURS;
	}
	char text[12];
	std::snprintf(text, sizeof(text), "%d", hours);
	SetStatement(GetOrAddKeywordId("raid_hours"), CToken(TOKEN_INT, text));
	return true;
}

bool IsOrderType(int keyword)
{
	static const char* const types[] = {
		"none", "patrol", "convoy_raid", "air_convoy_raid", "transport", "rebase_air", "rebase_to_carrier", "rebase",
		"carrier_protection", "strategic_redeployment", "support_attack", "support_defense", "interception",
		"air_superiority", "runway_bombing", "installation_strike", "naval_strike", "port_strike",
		"strategic_bombing", "logistics_strike", "ground_attack", "interdiction", "naval_interdiction", "air_supply",
		"paradrop", "airborne_assault", "amphibious_assault", "naval_bombardment", "shore_bombardment"};
	for (const char* type : types)
		if (GetOrAddKeywordId(type) == keyword)
			return true;
	return false;
}

COrder* CreateOrder(CUnit* unit, int keyword, int province)
{
	if (!IsOrderType(keyword))
		return nullptr;
	if (keyword == GetOrAddKeywordId("none"))
		return new CNullOrder(unit);
	if (keyword == GetOrAddKeywordId("convoy_raid"))
		return new CConvoyRaid(unit, keyword, province);
	if (keyword == GetOrAddKeywordId("air_convoy_raid"))
		return new CAirConvoyRaid(unit, keyword, province);
	if (keyword == GetOrAddKeywordId("patrol"))
		return new CPatrolOrder(unit, keyword, province);
	return new COrder(unit, keyword, province);
}
