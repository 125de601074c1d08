#pragma once
// CCountryThreat: the threat a country brings into a new game and what its last threat
// spread by distance reached.
//
// The starting threat is the value the country's history gives at the start date (its
// "threat" entries set it); a new game's start floods it over the province graph from the
// acting capital (CCountry::SpreadStartingThreat). Saves do not keep it and the reset
// leaves it.
//
// Spy missions spread threat by distance from the same seat of government many times a
// day. The reach keeps, by place in the game state's country list, the country there, its
// relation's digest toward this one, the seat the divisor was worked out for and the
// divisor with its reciprocal; it holds while the origin province, the map's geometry
// (CMap::GetGeometrySerial) and the country tables stay, and a place whose country's seat
// moved since is worked out again. Keeping it allocates only when it is made anew.

#include "core/fixedpoint.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CCountry;
struct SDiplomacyDigest;

class CCountryThreat
{
public:
	CFixedPoint GetStartingThreat() const { return m_StartingThreat; }
	void SetStartingThreat(const CFixedPoint& threat) { m_StartingThreat = threat; }

	// One place of the reach.
	struct SReach
	{
		const CCountry* country = nullptr;
		SDiplomacyDigest* digest = nullptr;  // the relation's threat, null without a relation
		int seat = 0;
		int32_t divisor = 0;
		uint64_t reciprocal = 0;  // the divisor's, for a share by multiplication
	};
	// The reach for a spread from the origin over places entries: made anew (every place
	// empty) unless the geometry, the country tables and the origin are those it was made
	// for and it has as many places.
	SReach* GetReach(uint64_t geometry, int origin, size_t places)
	{
		if (m_ReachGeometry != geometry || m_ReachTables != s_TablesSerial || m_ReachOrigin != origin ||
		    m_Reach.size() != places)
		{
			m_Reach.assign(places, SReach{});
			m_ReachGeometry = geometry;
			m_ReachTables = s_TablesSerial;
			m_ReachOrigin = origin;
			m_ReachSeats = s_SeatSerial;
		}
		return m_Reach.data();
	}
	// Some country's seat was set since the reach last looked at the seats; seen marks
	// the seats looked at.
	bool HaveSeatsMoved() const { return m_ReachSeats != s_SeatSerial; }
	void SetSeatsSeen() { m_ReachSeats = s_SeatSerial; }
	// Forgets the reach (the reset).
	void ForgetReach()
	{
		m_Reach.clear();
		m_ReachOrigin = -1;
	}

	// Every country's reach hears of these: some country's acting capital was set, or
	// some country's relation and spy tables were built anew.
	static void NoteSeatSet() { ++s_SeatSerial; }
	static void NoteTablesBuilt() { ++s_TablesSerial; }

private:
	CFixedPoint m_StartingThreat;
	std::vector<SReach> m_Reach;
	uint64_t m_ReachGeometry = 0;
	uint64_t m_ReachTables = 0;
	uint64_t m_ReachSeats = 0;
	int m_ReachOrigin = -1;

	// Changes whenever some country's acting capital is set.
	static uint64_t s_SeatSerial;
	// Changes whenever some country's relation and spy tables are built anew.
	static uint64_t s_TablesSerial;
};
