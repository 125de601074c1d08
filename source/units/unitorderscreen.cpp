/*
 * Keeps the installed screen in one TInstalled slot that both functions share.
 */
#include "units/unitorderscreen.h"

#include "core/installed.h"

CUnitOrderScreen& GetUnitOrderScreen()
{
	return TInstalled<CUnitOrderScreen>::Get();
}

void SetUnitOrderScreen(CUnitOrderScreen* screen)
{
	TInstalled<CUnitOrderScreen>::Set(screen);
}
