/*
 * Answers which screen and fog knowledge the map draws with: lookups go through the installed
 * finder at each call, so the screen can be null.
 */
#include "terrain/terrainscreen.h"

#include "core/installed.h"
#include "map/province.h"

const std::vector<int>& CTerrainScreen::GetTheatreEditList() const
{
	// Static, because callers receive a reference that must outlive the call.
	static const std::vector<int> none;
	return none;
}

CTerrainScreenFinder& GetTerrainScreenFinder()
{
	return TInstalled<CTerrainScreenFinder>::Get();
}

void SetTerrainScreenFinder(CTerrainScreenFinder* finder)
{
	TInstalled<CTerrainScreenFinder>::Set(finder);
}

const CTerrainScreen* GetCurrentScreen()
{
	return GetTerrainScreenFinder().FindCurrentScreen();
}

int GetDisplayedIntelLevel(const CProvince& province, int countryIndex)
{
	return CProvince::IsFogOfWarOn() ? province.GetIntelLevel(countryIndex) : 9;
}
