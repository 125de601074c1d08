#include "gamestate/currentgamestate.h"

namespace
{
CCurrentGameState* g_pCurrentGameState = nullptr;
}  // namespace

CCurrentGameState* CCurrentGameState::GetInstance()
{
	return g_pCurrentGameState;
}

CCurrentGameState* GetCurrentGameState()
{
	if (g_pCurrentGameState == nullptr)
		g_pCurrentGameState = new CCurrentGameState;
	return g_pCurrentGameState;
}

void DestroyCurrentGameState()
{
	delete g_pCurrentGameState;
	g_pCurrentGameState = nullptr;
}
