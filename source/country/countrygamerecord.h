#pragma once
// CCountryGameRecord: what a country has done over the game, in counts the game report
// reads: wars declared and left, peace offered and accepted, provinces taken and lost,
// battles won and lost by kind, strategic raids, units built by kind, technology levels,
// decisions, events and missions. Each count only grows, where the thing happens in the
// simulation, so that every machine of a game holds the same ones. At the start of every
// game year (and once at the start of the game, or of a loaded game that had none) the
// record keeps a mark: the counts as they stood then, with the country's stocks and its
// divisions (by kind, where they stand, their organisation and supply). The report of a
// year is the difference of two marks, or of the last mark and the game as it stands.
// Saves keep the counts and the marks, so that a game loaded midway reports as the
// straight one.

#include "core/fixedpoint.h"
#include "files/persistent.h"

#include <array>
#include <map>
#include <string>
#include <vector>

class CCountry;

// The counts, in the order the report and the save name them (GetGameCountKey).
enum EGameCount : int
{
	GAME_WARS_DECLARED,
	GAME_WARS_ENDED,  // wars the country left: by peace, surrender or annexation
	GAME_PEACE_OFFERED,
	GAME_PEACE_ACCEPTED,  // the country's own offers that were accepted
	GAME_PROVINCES_TAKEN,  // provinces whose control passed to the country in the game
	GAME_PROVINCES_LOST,  // provinces whose control passed from it
	GAME_LAND_WON,
	GAME_LAND_LOST,
	GAME_NAVAL_WON,
	GAME_NAVAL_LOST,
	GAME_AIR_WON,
	GAME_AIR_LOST,
	GAME_RAIDS,  // strategic raids flown: bombings of industry, convoys and the like
	GAME_TECHNOLOGY_LEVELS,
	GAME_DECISIONS,
	GAME_POLITICAL_DECISIONS,  // of the decisions, those of the political kind
	GAME_EVENTS,
	GAME_MISSIONS_TAKEN,
	GAME_MISSIONS_DONE,
	GAME_COUNT_NUMOF
};

// Where a division stands, in the order it is sorted in: on board a fleet; in its
// country's own capital province; at a front (in a province an enemy holds or owns, or
// next to one an enemy holds); in reserve behind a front (next to a front province);
// anywhere else.
enum EDivisionPlace : int
{
	PLACE_AT_SEA,
	PLACE_CAPITAL,
	PLACE_FRONT,
	PLACE_RESERVE,
	PLACE_ELSEWHERE,
	PLACE_NUMOF
};

// The stocks a mark keeps: the seven goods (CGoodsPool's categories), then manpower,
// officers and the officer ratio.
enum EGameStock : int
{
	STOCK_MANPOWER = 7,
	STOCK_OFFICERS = 8,
	STOCK_OFFICER_RATIO = 9,
	STOCK_NUMOF = 10
};

// The counts and the country's state at one moment.
class CGameFigures : public CPersistent
{
public:
	int m_Year = 0;
	int m_Hour = 0;  // the game date of the mark, in hours (CKyvDate's hour count)
	std::array<int, GAME_COUNT_NUMOF> m_Counts{};
	// Units built, by kind (the sub-unit type's key: "infantry", "destroyer" ...).
	std::map<std::string, int> m_Built;
	std::array<CFixedPoint, STOCK_NUMOF> m_Stocks{};
	// Divisions by kind (the type of their first regiment) and by where they stand.
	std::map<std::string, int> m_Divisions;
	std::array<int, PLACE_NUMOF> m_Places{};
	// Of the divisions: organisation as a share of its maximum (0 to 1), and the
	// supply ratio; 0 without divisions.
	CFixedPoint m_MedianOrganisation, m_LowestOrganisation;
	CFixedPoint m_MedianSupply, m_LowestSupply;
	// The same by hundredths: how many divisions stand at each (organisation share and
	// supply ratio truncated to hundredths, 1 and above at 100), so that the medians of
	// several countries together can be read.
	std::array<int, 101> m_OrganisationShares{};
	std::array<int, 101> m_SupplyShares{};
	// Names that more than one army unit of the country carries.
	std::vector<std::string> m_SharedNames;
	// The country has left the game: it holds no province, though it had a capital of its
	// own (it was annexed, or lost its last province). Rebels, who never hold land, are
	// not gone. Saved only when set.
	bool m_Gone = false;

	int GetDivisionCount() const;
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
};

// The save key and the report's column of a count, a place, a stock.
const char* GetGameCountKey(int count);
const char* GetDivisionPlaceKey(int place);
const char* GetGameStockKey(int stock);

class CCountryGameRecord : public CPersistent
{
public:
	void Reset() { *this = CCountryGameRecord(); }

	int GetCount(int count) const { return m_Now.m_Counts[static_cast<size_t>(count)]; }
	void AddCount(int count, int amount = 1) { m_Now.m_Counts[static_cast<size_t>(count)] += amount; }
	void AddBuilt(const std::string& kind) { ++m_Now.m_Built[kind]; }
	const std::map<std::string, int>& GetBuilt() const { return m_Now.m_Built; }

	// The marks, oldest first (one a game year, the first at the start).
	const std::vector<CGameFigures>& GetMarks() const { return m_Marks; }
	bool HasMarks() const { return !m_Marks.empty(); }
	// Keeps a mark of the country as it stands, for the year given, at the game hour.
	void Mark(const CCountry& country, int year, int hour);
	// The counts and the country's state now, in figures.
	CGameFigures TakeFigures(const CCountry& country) const;

	bool IsEmpty() const;
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;

private:
	// The counts so far (the moment's state is taken only for a mark or the report).
	CGameFigures m_Now;
	std::vector<CGameFigures> m_Marks;
};
