#include "terrain/terrainscreen.h"

#include "app/application.h"
#include "gamestate/currentgamestate.h"
#include "ingame/kyvidler.h"
#include "map/province.h"

CKyvIdler* GetCurrentScreen()
{
	if (CApplication* application = GetApplication())
		if (auto* screen = dynamic_cast<CKyvIdler*>(application->GetCurrentIdler()))
			return screen;
	return GetCurrentGameState()->GetIdler();
}

int GetDisplayedIntelLevel(const CProvince& province, int countryIndex)
{
	return CProvince::IsFogOfWarOn() ? province.GetIntelLevel(countryIndex) : 9;
}
