#pragma once
// What the terrain renderer reads of the screen that shows the map and of the fog of war.
// The map never includes the screens: every screen is a CTerrainScreen (ingame/kyvidler.h),
// and the screens install where the map finds the one on show.

#include <vector>

class CProvince;
class CUnit;

// What the 3D map asks of the screen that shows it (the playing screen answers with its
// own state; these answers are a screen's that shows none of it): whether the fog is shown
// clear (the front end's map), whether the region map mode shows continents, the highlight
// object's province test (false while no object is highlighted), the provinces of the
// theatre being edited and the selected unit.
class CTerrainScreen
{
public:
	virtual ~CTerrainScreen() = default;

	virtual bool IsFogShownClear() const { return false; }
	virtual bool GetContinentFlag() const { return false; }
	virtual bool HasHighlightObject() const { return false; }
	virtual bool IsHighlightedProvince(int provinceId) const
	{
		(void)provinceId;
		return false;
	}
	virtual const std::vector<int>& GetTheatreEditList() const;
	virtual CUnit* GetSelectedUnit() const { return nullptr; }
};

// Where the map finds the screen on show. The default finder, a program without screens,
// finds none; the screens install theirs.
class CTerrainScreenFinder
{
public:
	virtual ~CTerrainScreenFinder() = default;
	virtual const CTerrainScreen* FindCurrentScreen() const { return nullptr; }
};

CTerrainScreenFinder& GetTerrainScreenFinder();
void SetTerrainScreenFinder(CTerrainScreenFinder* finder);

// The screen on show (the installed finder's answer); null when there is none.
const CTerrainScreen* GetCurrentScreen();

// The player's intel level of the province as the map shows it: 9 (all known) while the
// fog-of-war switch is off, else the province's own level. The simulation reads the raw
// level; only drawing uses this one.
int GetDisplayedIntelLevel(const CProvince& province, int countryIndex);
