#pragma once
// CCountryEspionage: a country's spies: the presence of its spies in every country (level,
// priority, mission and the date of the last mission change), the spies not placed yet,
// and how many of them were caught.
//
// The presences lie in one block in country index order, which the table of pointers
// points into: a sweep finds every country's spies in a host at the same place of each
// country's block. The block is made once per country list and never grows after, so the
// pointers stay valid.

#include "core/fixedpoint.h"
#include "politics/spypresence.h"

#include <vector>

class CCountryEspionage
{
public:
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

private:
	std::vector<CSpyPresence*> m_Presences;
	std::vector<CSpyPresence> m_PresenceBlock;
	CFixedPoint m_Spies;
	int m_SpiesCaught = 0;
};
