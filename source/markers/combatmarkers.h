#pragma once
// CCombatMarkers: the status markers of the battles on the graphical map. A land battle
// the local player fights in gets two markers on its first hourly round: "combat_status",
// seen from afar (group G8), and "combat_status_close", seen near the ground (group G9,
// with the units' layer). Both hang on the battle's province, halfway between the first
// attacking and the first defending unit, show the state of the battle (the frame: 0 the
// player's side clearly ahead, 1 even, 2 clearly behind) and the attacker's share in
// percent (the label), and are set on the combat (CCombat::GetMapObject), so that a click
// on either selects it. They leave the map when the battle ends or is deleted, and when
// the map goes (the combats then hold none).
//
// The graphical map owns one and installs it as the combats' screen hooks while it exists.

#include "combat/combatscreenhooks.h"

#include <vector>

class CGraphicalMap;

class CCombatMarkers final : public CCombatScreenHooks
{
public:
	static constexpr int FAR_GROUP = 8;
	static constexpr int CLOSE_GROUP = 9;
	// Over the ground between the two sides' unit points.
	static constexpr float MARKER_HEIGHT = 2.0f;

	explicit CCombatMarkers(CGraphicalMap& map);
	// Removes every marker and puts the default hooks back.
	~CCombatMarkers() override;
	CCombatMarkers(const CCombatMarkers&) = delete;
	CCombatMarkers& operator=(const CCombatMarkers&) = delete;

	void ShowStatusMarkers(CCombat& combat, int state, int percent) override;
	void RemoveMarkers(CCombat& combat) override;
	// Every combat's markers leave the map (the map is going).
	void RemoveAll();
	// The combats that have markers now.
	const std::vector<CCombat*>& GetCombats() const { return m_Combats; }

private:
	CGraphicalMap& m_Map;
	std::vector<CCombat*> m_Combats;
};
