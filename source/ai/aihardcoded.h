#pragma once
// The historical rules of the computer player name a few countries by their tags and a
// few provinces by their ids. They are all kept here. A tag the country list does not
// hold is the empty tag and never matches; a province id outside the map's province
// table names no province, and a rule that needs it does not apply. Tests point the ids
// at a small map through Provinces().

#include "country/countrytag.h"

class CProvince;

namespace AIHardCoded
{
// The well-known countries, in the slots of the country database's special tags.
enum ETag : int
{
	TAG_GER = 0,
	TAG_ENG,
	TAG_SOV,
	TAG_USA,
	TAG_JAP,
	TAG_FRA,
	TAG_ITA,
	TAG_CHI,
	TAG_CHC,
	TAG_CGX,
	TAG_CSX,
	TAG_KOR,
	TAG_MEN,
	TAG_SIK,
	TAG_CXB,
	TAG_CYN,
	TAG_BEL,
	TAG_LUX,
	TAG_HOL,
	TAG_POL,
	TAG_ROM,
	TAG_HUN,
	TAG_BUL,
	TAG_TUR,
	TAG_YUG,
	TAG_SLO,
	TAG_CZE,
	TAG_AUS,
	TAG_MAN,
	TAG_DEN,
	TAG_FIN,
	TAG_SWE,
	TAG_NOR,
	TAG_EST,
	TAG_LAT,
	TAG_LIT,
	TAG_SCH,
	TAG_SPA,
	TAG_SPR,
	TAG_ETH,
};

// The country of the slot as loaded; the empty tag when the game has none.
inline CCountryTag Tag(ETag slot)
{
	return CCountryDataBase::GetInstance().GetSpecialTag(slot);
}

// The tag is the well-known country of the slot (never for the empty tag).
inline bool Is(const CCountryTag& tag, ETag slot)
{
	const CCountryTag known = Tag(slot);
	return !known.IsNull() && known.GetIndex() == tag.GetIndex();
}

// The province ids the rules use, with the values of the full world map.
struct SProvinces
{
	// Production mix: Germany builds a navy while England holds this province ...
	int m_GermanNavyEngland = 1964;
	// ... and a full one when it holds this Baltic province itself.
	int m_GermanNavyBaltic = 1409;
	// The Soviet Union builds no navy unless a friend owns this province.
	int m_SovietNavy = 1861;
	// Theatres seeded on their own in Germany's and the United States' home areas.
	int m_GermanTheatreFirst = 2613;
	int m_GermanTheatreSecond = 1928;
	int m_AmericanTheatreFirst = 3658;
	int m_AmericanTheatreSecond = 4530;
	// Italy's area needs shrink for the East African area of this province.
	int m_ItalianEastAfrica = 9943;
};

// The ids in use; tests change them and put them back with Provinces() = SProvinces().
SProvinces& Provinces();

// The province of the id in the current game's province table; null when the id lies
// outside it or there is no game.
CProvince* FindProvince(int id);
}  // namespace AIHardCoded
