#include "orders/order.h"

#include "files/keywords.h"

#include <cstdlib>

COrder::~COrder() = default;

int COrder::GetStance() const
{
	const SToken* value = FindValue(GetOrAddKeywordId("stance"));
	return value == nullptr ? 0 : std::atoi(value->m_Text.GetCharPtr());
}

CNullOrder::CNullOrder(CUnit* unit) : COrder(unit, GetOrAddKeywordId("none"), 0) {}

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
	return new COrder(unit, keyword, province);
}
