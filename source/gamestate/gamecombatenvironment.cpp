/*
 * Hands the battles' questions and orders straight to the current game state, keeping no data of
 * its own. Most calls go through GetCurrentGameState() and so may create the state, while
 * IsAIControlled looks through GetInstance() and creates nothing. Units found here belong to the
 * game state, and a battle gives them back through the delete calls instead of freeing them
 * itself.
 */
#include "gamestate/gamecombatenvironment.h"

#include "combat/combatenvironment.h"
#include "gamestate/currentgamestate.h"

namespace
{
class CGameStateCombatEnvironment final : public CCombatEnvironment
{
public:
	CKyvDate GetCurrentDate() const override { return GetCurrentGameState()->GetCurrentDate(); }
	CCountryTag GetPlayerTag() const override { return GetCurrentGameState()->GetPlayerTag(); }
	bool IsInGame() const override { return GetCurrentGameState()->IsInGame(); }
	bool IsAIControlled(int country) const override
	{
		// No game state means true, so a country counts as computer-run until a game says
		// otherwise.
		const CCurrentGameState* state = CCurrentGameState::GetInstance();
		return state == nullptr || state->IsAIControlled(country);
	}
	CUnit* FindUnit(const CID& id) const override { return GetCurrentGameState()->FindUnit(id); }
	const CRebelFaction* FindRebelFactionInProvince(int province) const override
	{
		return GetCurrentGameState()->FindRebelFactionInProvince(province);
	}
	const CRebelFaction* GetRebelFactionOfUnit(const CID& unit) const override
	{
		return GetCurrentGameState()->GetRebelFactionOfUnit(unit);
	}
	CCombatManager* GetCombatManager() override { return &GetCurrentGameState()->GetCombatManager(); }
	void SetLastBattle(int kind, int winnerLosses, int loserLosses) override
	{
		GetCurrentGameState()->SetLastBattle(kind, winnerLosses, loserLosses);
	}
	void SetPrideSunk(const CID& pride, const CID& sunkBy) override { GetCurrentGameState()->SetPrideSunk(pride, sunkBy); }
	void DisposeSubUnit(CSubUnit* subUnit) override { GetCurrentGameState()->DisposeSubUnit(subUnit); }
	void DeleteUnit(CUnit* unit) override { GetCurrentGameState()->DeleteUnit(unit); }
	void DeleteUnitLostInBattle(CUnit* unit) override { GetCurrentGameState()->DeleteUnitLostInBattle(unit); }
};
}  // namespace

CCombatEnvironment& GetGameStateCombatEnvironment()
{
	// Built on the first call, so code running during program start can ask for it in whatever
	// order.
	static CGameStateCombatEnvironment* environment = new CGameStateCombatEnvironment;
	return *environment;
}
