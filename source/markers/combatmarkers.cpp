#include "markers/combatmarkers.h"

#include "combat/combat.h"
#include "combat/combatant.h"
#include "graphics/provinceobject.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "markers/graphicalmap.h"
#include "objects/billboardobject.h"
#include "core/string.h"
#include "units/unit.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
const char* const FAR_TYPE = "combat_status";
const char* const CLOSE_TYPE = "combat_status_close";

// The unit point of the first unit of a side (each unit stands on its own province's
// unit point); false without one.
bool FirstUnitPoint(const CCombatant& side, float& x, float& z)
{
	for (const CUnit* unit : side.GetUnits())
	{
		const CProvince* province = unit != nullptr ? unit->GetLocationProvince() : nullptr;
		const CProvinceTemplate* where = province != nullptr ? province->GetTemplate() : nullptr;
		if (where == nullptr)
			continue;
		x = static_cast<float>(where->GetUnitPosition().x);
		z = static_cast<float>(where->GetUnitPosition().y);
		return true;
	}
	return false;
}
} // namespace

CCombatMarkers::CCombatMarkers(CGraphicalMap& map) : m_Map(map)
{
	SetCombatScreenHooks(this);
}

CCombatMarkers::~CCombatMarkers()
{
	RemoveAll();
	if (&GetCombatScreenHooks() == this)
		SetCombatScreenHooks(nullptr);
}

void CCombatMarkers::ShowStatusMarkers(CCombat& combat, int state, int percent)
{
	const int provinceId = combat.GetLocation();
	CProvinceGraphics* record = m_Map.GetProvinceObject(provinceId);
	if (record == nullptr || record->GetMapObject() == nullptr)
		return;
	// 1. Made on the first call, each hung on the province (placed below).
	if (combat.GetMapObject(0) == nullptr && combat.GetMapObject(1) == nullptr)
	{
		auto* far = dynamic_cast<C3dObject*>(record->MakeMarker(FAR_TYPE, FAR_GROUP, 0.0f, 0.0f, 0.0f, m_Map));
		auto* close = dynamic_cast<C3dObject*>(record->MakeMarker(CLOSE_TYPE, CLOSE_GROUP, 0.0f, 0.0f, 0.0f, m_Map));
		if (far == nullptr && close == nullptr)
			return;
		combat.SetMapObject(0, far);
		combat.SetMapObject(1, close);
		m_Combats.push_back(&combat);
	}
	// 2. Halfway between the first attacking and the first defending unit, turned a
	// quarter past the attacker's facing towards the defender.
	const std::pair<int, int> origin = record->GetMapObject()->GetMapPosition();
	float attackerX = 0.0f, attackerZ = 0.0f, defenderX = 0.0f, defenderZ = 0.0f;
	const bool attacker = FirstUnitPoint(combat.GetAttacker(), attackerX, attackerZ);
	const bool defender = FirstUnitPoint(combat.GetDefender(), defenderX, defenderZ);
	if (!attacker)
	{
		attackerX = defender ? defenderX : static_cast<float>(origin.first);
		attackerZ = defender ? defenderZ : static_cast<float>(origin.second);
	}
	if (!defender)
	{
		defenderX = attackerX;
		defenderZ = attackerZ;
	}
	const float x = (attackerX + defenderX) * 0.5f - static_cast<float>(origin.first);
	const float z = (attackerZ + defenderZ) * 0.5f - static_cast<float>(origin.second);
	const float facing = std::atan2(defenderX - attackerX, defenderZ - attackerZ) + 1.5707964f;
	// 3. and 4. The state picks the frame; the share is the label.
	const CString text(std::to_string(percent).c_str());
	for (int which = 0; which < 2; ++which)
	{
		C3dObject* object = combat.GetMapObject(which);
		if (object == nullptr)
			continue;
		// The attachment raised the marker by one; its place is set again every round.
		object->SetTranslation(CVector3{x, MARKER_HEIGHT + 1.0f, z});
		object->SetRotationB(facing);
		object->SetId(static_cast<int16_t>(std::clamp(state, 0, 2)));
		if (auto* billboard = dynamic_cast<CBillboardObject*>(object))
			billboard->SetLabel(text);
	}
}

void CCombatMarkers::RemoveMarkers(CCombat& combat)
{
	// Only the markers made here are deleted here.
	const auto at = std::find(m_Combats.begin(), m_Combats.end(), &combat);
	if (at == m_Combats.end())
		return;
	m_Combats.erase(at);
	for (int which = 0; which < 2; ++which)
	{
		CGraphicalObject* object = combat.GetMapObject(which);
		CProvinceGraphics::RemoveMarker(object, which == 0 ? FAR_GROUP : CLOSE_GROUP, m_Map);
		combat.SetMapObject(which, nullptr);
	}
}

void CCombatMarkers::RemoveAll()
{
	while (!m_Combats.empty())
		RemoveMarkers(*m_Combats.back());
}
