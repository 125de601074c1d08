/*
 * Keeps one maker function for the whole program; while it is null, callers get the base class,
 * which does nothing.
 */
#include "gamestate/computerplayers.h"

namespace
{
TComputerPlayersMaker g_ComputerPlayersMaker = nullptr;
}  // namespace

void SetComputerPlayersMaker(TComputerPlayersMaker maker)
{
	g_ComputerPlayersMaker = maker;
}

std::unique_ptr<CComputerPlayers> MakeComputerPlayers()
{
	if (g_ComputerPlayersMaker != nullptr)
		return g_ComputerPlayersMaker();
	return std::make_unique<CComputerPlayers>();
}
