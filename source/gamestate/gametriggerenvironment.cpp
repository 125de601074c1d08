/*
 * Answers the questions of triggers by passing them to the current game state, the mission
 * database or the country or mission handed in. The adapter keeps no data and fetches the game
 * state anew on each call that needs it, so it follows whichever state is current. The accessor at
 * the end hands out one shared instance.
 */
#include "gamestate/gametriggerenvironment.h"

#include "country/country.h"
#include "effects/activemission.h"
#include "effects/mission.h"
#include "gamestate/currentgamestate.h"
#include "triggers/triggerenvironment.h"
#include "units/subunit.h"

namespace
{
class CGameStateTriggerEnvironment final : public CTriggerEnvironment
{
public:
	CKyvDate GetCurrentDate() const override { return GetCurrentGameState()->GetCurrentDate(); }
	CProvince* MakeGameProvince(int id) const override { return GetCurrentGameState()->GetProvince(id); }
	int GetProvinceSlotCount() const override { return GetCurrentGameState()->GetProvinceSlotCount(); }
	CFlags& GetGlobalFlags() override { return GetCurrentGameState()->GetGlobalFlags(); }
	bool IsAIControlled(int country) const override { return GetCurrentGameState()->IsAIControlled(country); }
	int GetLastBattleLosses(int kind, bool winner) const override
	{
		const CGameState* state = GetCurrentGameState();
		return winner ? state->GetLastBattleWinnerLosses(kind) : state->GetLastBattleLoserLosses(kind);
	}
	const std::vector<std::unique_ptr<CSubUnit>>& GetSunkShips() const override
	{
		return GetCurrentGameState()->GetSunkShips();
	}
	// The sunk ships are searched before the general id lookup. A null id, or one that leads to no
	// ship, gives an empty name.
	CString GetPrideName(bool sinker) const override
	{
		const CCurrentGameState* state = GetCurrentGameState();
		const CID& id = sinker ? state->GetPrideSunkBy() : state->GetPrideSunk();
		if (id.IsNull())
			return CString();
		for (const std::unique_ptr<CSubUnit>& ship : state->GetSunkShips())
			if (ship != nullptr && ship->GetId() == id)
				return ship->GetName();
		// The cast gives null for an object of another type just as for a missing one, so both end
		// as an empty name.
		const auto* ship = dynamic_cast<const CSubUnit*>(FindObjectById(id));
		return ship != nullptr ? ship->GetName() : CString();
	}
	const CMission* FindMission(const CString& name) const override { return GetMissionDataBase().Find(name); }
	CString GetMissionName(const CMission& mission) const override { return mission.GetName(); }
	// The scope is written only when a mission is active; after a null result the caller's pointer
	// is unchanged. It points at the active mission's own scope, so it must not outlive that.
	const CMission* GetActiveMission(const CCountry& country, const CEventScope** scope) const override
	{
		const CActiveMission& active = country.GetActiveMission();
		if (!active.IsActive())
			return nullptr;
		if (scope != nullptr)
			*scope = &active.GetScope();
		return active.GetMission();
	}
};
}  // namespace

CTriggerEnvironment& GetGameStateTriggerEnvironment()
{
	static CGameStateTriggerEnvironment* environment = new CGameStateTriggerEnvironment;
	return *environment;
}
