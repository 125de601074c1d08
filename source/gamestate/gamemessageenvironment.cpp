/*
 * Tells messages the date, a country's capital and a province. The date comes through
 * GetCurrentGameState(), which may create the state; the other two only look.
 */
#include "gamestate/gamemessageenvironment.h"

#include "gamestate/currentgamestate.h"
#include "gamestate/gameworld.h"
#include "messages/messageenvironment.h"

namespace
{
class CGameStateMessageEnvironment final : public CMessageEnvironment
{
public:
	CKyvDate GetCurrentDate() const override { return GetCurrentGameState()->GetCurrentDate(); }
	int GetCapital(int country) const override
	{
		const CCurrentGameState* state = CCurrentGameState::GetInstance();
		const CGameWorld* world = state ? state->GetWorld() : nullptr;
		// The answer is 0 both without a game and when the game has no world yet, so callers must
		// treat 0 as no capital.
		return world ? world->GetCapital(country) : 0;
	}
	CProvince* GetProvince(int id) const override
	{
		const CCurrentGameState* state = CCurrentGameState::GetInstance();
		return state ? state->GetProvince(id) : nullptr;
	}
};
}  // namespace

CMessageEnvironment& GetGameStateMessageEnvironment()
{
	static CGameStateMessageEnvironment* environment = new CGameStateMessageEnvironment;
	return *environment;
}
