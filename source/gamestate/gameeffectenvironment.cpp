/*
 * Passes a tag change made by an effect to the current game state, looked up on each call; with no
 * game the change is dropped and no state is created.
 */
#include "gamestate/gameeffectenvironment.h"

#include "effects/effectenvironment.h"
#include "gamestate/currentgamestate.h"

namespace
{
class CGameStateEffectEnvironment final : public CEffectEnvironment
{
public:
	void ChangeTag(const CCountryTag& oldTag, const CCountryTag& newTag) override
	{
		if (CCurrentGameState* state = CCurrentGameState::GetInstance())
			state->ChangeTag(oldTag, newTag);
	}
};
}  // namespace

CEffectEnvironment& GetGameStateEffectEnvironment()
{
	static CGameStateEffectEnvironment* environment = new CGameStateEffectEnvironment;
	return *environment;
}
