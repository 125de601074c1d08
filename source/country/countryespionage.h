#pragma once
// CCountryEspionage: a country's spies: the presence of its spies in every country (level,
// priority, mission and the date of the last mission change), the spies not placed yet,
// how many of them were caught, and the dated removals of the fog of war toward other
// countries that missions win.
//
// The presences lie in one block in country index order, which the table of pointers
// points into: a sweep finds every country's spies in a host at the same place of each
// country's block. The block is made once per country list and never grows after, so the
// pointers stay valid.
//
// The fog removals are owned by the country, which deletes them.

#include "core/fixedpoint.h"
#include "core/list.h"
#include "politics/spypresence.h"

#include <vector>

class CCountryDate;
class CCountryTag;
class CKyvDate;

class CCountryEspionage
{
public:
	// Back to a new game: no spies placed or caught, every presence empty, and the
	// country's presence in itself (at ownIndex) at priority 1 on mission 1.
	void Reset(int ownIndex);

	// The presences by country index, and the block they point into.
	std::vector<CSpyPresence*>& GetPresences() { return m_Presences; }
	const std::vector<CSpyPresence*>& GetPresences() const { return m_Presences; }
	std::vector<CSpyPresence>& GetPresenceBlock() { return m_PresenceBlock; }
	const std::vector<CSpyPresence>& GetPresenceBlock() const { return m_PresenceBlock; }

	// The spies available to place.
	CFixedPoint GetSpies() const { return m_Spies; }
	void SetSpies(const CFixedPoint& spies) { m_Spies = spies; }

	// Spies caught.
	int GetSpiesCaught() const { return m_SpiesCaught; }
	void SetSpiesCaught(int count) { m_SpiesCaught = count; }

	// The fog of war toward a country stays removed until a date, one record per country,
	// in the order first made.
	CList<CCountryDate*>& GetFogRemovals() { return m_FogRemovals; }
	const CList<CCountryDate*>& GetFogRemovals() const { return m_FogRemovals; }
	// The removal toward the target ends at the date: its record moved, else a new one.
	void RemoveFogOfWar(const CCountryTag& target, const CKyvDate& end);
	// The target's record ends after now.
	bool IsFogOfWarRemoved(int targetIndex, const CKyvDate& now) const;
	// Deletes the records that end by now (a walk in progress only sees them marked).
	void ExpireFogOfWarRemovals(const CKyvDate& now);

private:
	std::vector<CSpyPresence*> m_Presences;
	std::vector<CSpyPresence> m_PresenceBlock;
	CFixedPoint m_Spies;
	int m_SpiesCaught = 0;
	CList<CCountryDate*> m_FogRemovals;
};
