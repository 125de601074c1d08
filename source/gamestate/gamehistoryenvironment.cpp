/*
 * Gives history the global flags of the current game state by reference, so what history sets
 * there is changed in the game itself.
 */
#include "gamestate/gamehistoryenvironment.h"

#include "gamestate/currentgamestate.h"
#include "history/historyenvironment.h"

namespace
{
class CGameStateHistoryEnvironment final : public CHistoryEnvironment
{
public:
	CFlags& GetGlobalFlags() override { return GetCurrentGameState()->GetGlobalFlags(); }
};
}  // namespace

CHistoryEnvironment& GetGameStateHistoryEnvironment()
{
	static CGameStateHistoryEnvironment* environment = new CGameStateHistoryEnvironment;
	return *environment;
}
