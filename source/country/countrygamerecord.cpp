/*
 * Turns a country's running counts and its present state into figures, and saves and reads both by
 * name. TakeFigures copies the running counts and adds stocks and divisions to the copy; Mark
 * stores such a copy, which later counting no longer changes. The key tables serve writing and
 * reading alike, so a name changed there changes the save format. Writing leaves out zero and
 * empty values, so reading has to start from a freshly constructed object to get them back.
 */
#include "country/countrygamerecord.h"

#include "core/list.h"
#include "country/country.h"
#include "defs/goodspool.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "technology/subunitdefinitions.h"
#include "units/subunit.h"
#include "units/unit.h"

#include <algorithm>

namespace
{
// A name's position is its EGameCount value, so a count added to the enum needs its name at the
// same place here: GAME_RAIDS is 12 and finds "raids". ReadToken tries the tables in turn, so no
// name may stand in two of them or match one of the single keys.
const char* const COUNT_KEYS[GAME_COUNT_NUMOF] = {
	"wars_declared", "wars_ended",   "peace_offered", "peace_accepted", "provinces_taken", "provinces_lost",
	"land_won",      "land_lost",    "naval_won",     "naval_lost",     "air_won",         "air_lost",
	"raids",         "technologies", "decisions",     "political_decisions", "events",         "missions_taken",  "missions_done"};
const char* const PLACE_KEYS[PLACE_NUMOF] = {"at_sea", "capital", "front", "reserve", "elsewhere"};
// The first seven follow the goods numbers of CGoodsPool, because TakeFigures copies the pool by
// number; "manpower" therefore stands at 7, as STOCK_MANPOWER says.
const char* const STOCK_KEYS[STOCK_NUMOF] = {"supplies", "fuel",     "money",    "oil",      "metal",
                                             "energy",   "raremat", "manpower", "officers", "officer_ratio"};

template <size_t N>
int FindKey(const char* const (&keys)[N], const std::string& key)
{
	// N comes from the array itself, so the search covers the whole table whatever its length.
	for (size_t at = 0; at < N; ++at)
		if (key == keys[at])
			return static_cast<int>(at);
	return -1;
}

// The median of values, sorted here; 0 for none.
CFixedPoint Median(std::vector<CFixedPoint>& values)
{
	if (values.empty())
		return CFixedPoint();
	// The caller's vector stays sorted afterwards, and TakeFigures relies on that to take the
	// lowest value from its front.
	std::sort(values.begin(), values.end());
	// With an even count this is the upper of the two middle values, not their mean: of 0.2, 0.4,
	// 0.6 and 0.8 it takes index 2, which is 0.6.
	return values[values.size() / 2];
}

// A share's bucket of hundredths, 0 to 100.
size_t Hundredths(const CFixedPoint& share)
{
	// The raw value counts thousandths: 0.537 is 537 and goes to bucket 53. A supply ratio of 1.25
	// would give 125 and is held at 100, the last index of the arrays.
	return static_cast<size_t>(std::clamp(share.GetRaw() / 10, 0, 100));
}

// The buckets that hold divisions, as pairs of the hundredth and its count on one line
// (a country's divisions stand at few of them).
void WriteShares(CWriter& writer, const char* key, const std::array<int, 101>& shares)
{
	std::vector<int> pairs;
	for (size_t at = 0; at < shares.size(); ++at)
		if (shares[at] != 0)
		{
			// Three divisions at 0.53 and one at 1 become 53 3 100 1.
			pairs.push_back(static_cast<int>(at));
			pairs.push_back(shares[at]);
		}
	if (!pairs.empty())
		writer.WriteIntVector(GetOrAddKeywordId(key), pairs);
}

void ReadShares(CReader& reader, std::array<int, 101>& shares)
{
	CList<int> values;
	if (!reader.ReadIntList(values))
		return;
	std::vector<int> pairs(values.begin(), values.end());
	// A last number without a partner is ignored, and so is a bucket outside 0 to 100, so the
	// array is never written beyond its end. Buckets the line does not name keep the value they
	// had.
	for (size_t at = 0; at + 1 < pairs.size(); at += 2)
		if (pairs[at] >= 0 && static_cast<size_t>(pairs[at]) < shares.size())
			shares[static_cast<size_t>(pairs[at])] = pairs[at + 1];
}

// A block of whole numbers by name ("built", "divisions").
void WriteNamedCounts(CWriter& writer, const char* key, const std::map<std::string, int>& counts)
{
	if (counts.empty())
		return;
	writer.WriteKey(GetOrAddKeywordId(key));
	writer.BeginBlock();
	for (const auto& [name, count] : counts)
		writer.WriteInt(GetOrAddKeywordId(name.c_str()), count);
	writer.EndBlock();
}

// The names are data, not a fixed table, so whatever key the block holds is taken. The key is
// asked for after its value has been read, and a name that comes twice keeps its last count.
void ReadNamedCounts(CReader& reader, std::map<std::string, int>& counts)
{
	if (!reader.EnterBlock())
		return;
	while (reader.ReadNextInBlock())
	{
		int count = 0;
		if (reader.ReadInt(count))
			counts[reader.GetKey().GetString().GetStdString()] = count;
	}
}

// The first regiment's type names a division's kind.
std::string DivisionKind(const CUnit& division)
{
	for (const CSubUnit* regiment : division)
		if (regiment != nullptr)
			return regiment->GetDefinition().GetKey().GetStdString();
	return "none";
}

// Organisation as a share of its maximum, over the division's regiments.
CFixedPoint OrganisationShare(const CUnit& division)
{
	// Sums are divided, not shares averaged, so larger regiments weigh more: 30 of 60 and 20 of 20
	// give 50 / 80 = 0.625, where the mean of the shares would be 0.75.
	CFixedPoint organisation;
	CFixedPoint maximum;
	for (const CSubUnit* regiment : division)
		if (regiment != nullptr)
		{
			organisation += regiment->GetOrganisation();
			maximum += regiment->GetMaxOrganisation();
		}
	// Also the way out for a division without usable regiments, which would otherwise divide by
	// zero.
	if (maximum <= CFixedPoint())
		return CFixedPoint();
	const CFixedPoint share = organisation / maximum;
	return share > CFixedPoint(1) ? CFixedPoint(1) : share;
}

// The first place that fits wins, so the order of the tests decides: a division in a threatened
// capital counts for the capital, not the front.
int PlaceOf(const CCountry& country, const CUnit& division)
{
	if (division.IsCarriedByNavy())
		return PLACE_AT_SEA;
	const int location = division.GetLocation();
	if (location == country.GetCapitalId())
		return PLACE_CAPITAL;
	const CProvince* province = CProvince::FindById(location);
	if (province == nullptr)
		return PLACE_ELSEWHERE;
	const CCountryTag tag = country.GetTag();
	const bool enemyHolds = !(province->GetController() == tag) && country.IsEnemy(province->GetController());
	// Ownership counts as well as control: a province taken from an enemy is still front while
	// that enemy owns it.
	const bool enemyOwns = !(province->GetOwner() == tag) && country.IsEnemy(province->GetOwner());
	if (enemyHolds || enemyOwns || province->HasAdjacentEnemyOrCB(tag))
		return PLACE_FRONT;
	// Behind the front: next to a front province, where a theatre keeps its reserves. The
	// computer player's own reserve marks are its state alone (a joining machine runs no
	// computer player), so the report, which every machine writes alike, does not read them.
	if (const CProvinceTemplate* shape = province->GetTemplate())
		for (const SAdjacency& adjacency : shape->GetAdjacencies())
			if (adjacency.type != ADJACENCY_IMPASSABLE)
				if (const CProvince* neighbour = CProvince::FindById(adjacency.province);
				    neighbour != nullptr && neighbour->HasAdjacentEnemyOrCB(tag))
					return PLACE_RESERVE;
	return PLACE_ELSEWHERE;
}
} // namespace

// A number outside the enum gives an empty string instead of a read beyond the table; the two
// functions below do the same.
const char* GetGameCountKey(int count)
{
	return count >= 0 && count < GAME_COUNT_NUMOF ? COUNT_KEYS[count] : "";
}

const char* GetDivisionPlaceKey(int place)
{
	return place >= 0 && place < PLACE_NUMOF ? PLACE_KEYS[place] : "";
}

const char* GetGameStockKey(int stock)
{
	return stock >= 0 && stock < STOCK_NUMOF ? STOCK_KEYS[stock] : "";
}

int CGameFigures::GetDivisionCount() const
{
	// TakeFigures puts a division it counts in exactly one place, so the sum counts none twice.
	int count = 0;
	for (int placed : m_Places)
		count += placed;
	return count;
}

void CGameFigures::Write(CWriter& writer) const
{
	if (m_Year != 0)
		writer.WriteInt(GetOrAddKeywordId("year"), m_Year);
	if (m_Hour != 0)
		writer.WriteInt(GetOrAddKeywordId("hour"), m_Hour);
	for (int count = 0; count < GAME_COUNT_NUMOF; ++count)
		if (m_Counts[static_cast<size_t>(count)] != 0)
			writer.WriteInt(GetOrAddKeywordId(COUNT_KEYS[count]), m_Counts[static_cast<size_t>(count)]);
	WriteNamedCounts(writer, "built", m_Built);
	for (int stock = 0; stock < STOCK_NUMOF; ++stock)
		if (m_Stocks[static_cast<size_t>(stock)] != CFixedPoint())
			writer.WriteFixedPoint(GetOrAddKeywordId(STOCK_KEYS[stock]), m_Stocks[static_cast<size_t>(stock)]);
	WriteNamedCounts(writer, "divisions", m_Divisions);
	for (int place = 0; place < PLACE_NUMOF; ++place)
		if (m_Places[static_cast<size_t>(place)] != 0)
			writer.WriteInt(GetOrAddKeywordId(PLACE_KEYS[place]), m_Places[static_cast<size_t>(place)]);
	const std::pair<const char*, const CFixedPoint*> shares[] = {{"median_organisation", &m_MedianOrganisation},
	                                                             {"lowest_organisation", &m_LowestOrganisation},
	                                                             {"median_supply", &m_MedianSupply},
	                                                             {"lowest_supply", &m_LowestSupply}};
	for (const auto& [key, value] : shares)
		if (*value != CFixedPoint())
			writer.WriteFixedPoint(GetOrAddKeywordId(key), *value);
	WriteShares(writer, "organisation_at", m_OrganisationShares);
	WriteShares(writer, "supply_at", m_SupplyShares);
	// The key is repeated once for each name, and ReadToken appends each one it meets.
	for (const std::string& name : m_SharedNames)
		writer.WriteString(GetOrAddKeywordId("shared_name"), CString(name.c_str()));
	if (m_Gone)
		writer.WriteBool(GetOrAddKeywordId("gone"), m_Gone);
}

void CGameFigures::ReadToken(CReader& reader, int key)
{
	(void)key;
	// Keys are matched by their text, not by the id passed in, since the ids are handed out by
	// GetOrAddKeywordId while the names are what the tables hold.
	const std::string name = reader.GetKey().GetString().GetStdString();
	if (name == "year")
		reader.ReadInt(m_Year);
	else if (name == "hour")
		reader.ReadInt(m_Hour);
	else if (const int count = FindKey(COUNT_KEYS, name); count >= 0)
		reader.ReadInt(m_Counts[static_cast<size_t>(count)]);
	else if (name == "built")
		ReadNamedCounts(reader, m_Built);
	else if (const int stock = FindKey(STOCK_KEYS, name); stock >= 0)
		reader.ReadFixedPoint(m_Stocks[static_cast<size_t>(stock)]);
	else if (name == "divisions")
		ReadNamedCounts(reader, m_Divisions);
	else if (const int place = FindKey(PLACE_KEYS, name); place >= 0)
		reader.ReadInt(m_Places[static_cast<size_t>(place)]);
	else if (name == "median_organisation")
		reader.ReadFixedPoint(m_MedianOrganisation);
	else if (name == "lowest_organisation")
		reader.ReadFixedPoint(m_LowestOrganisation);
	else if (name == "median_supply")
		reader.ReadFixedPoint(m_MedianSupply);
	else if (name == "lowest_supply")
		reader.ReadFixedPoint(m_LowestSupply);
	else if (name == "organisation_at")
		ReadShares(reader, m_OrganisationShares);
	else if (name == "supply_at")
		ReadShares(reader, m_SupplyShares);
	else if (name == "gone")
		reader.ReadBool(m_Gone);
	else if (name == "shared_name")
	{
		CString text;
		if (reader.ReadString(text))
			m_SharedNames.push_back(text.GetStdString());
	}
	else
		CPersistent::ReadToken(reader, key);
}

CGameFigures CCountryGameRecord::TakeFigures(const CCountry& country) const
{
	// The additions below start from zero only because AddCount and AddBuilt touch nothing but the
	// counts and built units of m_Now. Division figures kept there would be counted again in every
	// mark.
	CGameFigures figures = m_Now;
	CCountry& readable = const_cast<CCountry&>(country);
	const CGoodsPool& pool = readable.GetPool();
	for (int goods = 0; goods < CGoodsPool::_GC_NUMOF_; ++goods)
		figures.m_Stocks[static_cast<size_t>(goods)] = pool.Get(goods);
	figures.m_Stocks[STOCK_MANPOWER] = country.GetManpower();
	figures.m_Stocks[STOCK_OFFICERS] = country.GetOfficers();
	// Officers over their need, not held at the ratio the units count (2): the report shows
	// the officers that pile up beyond it.
	const int needed = country.GetOfficersNeeded();
	// 150 officers where 100 are needed give 1.5. Without a need the ratio is 1, which also avoids
	// dividing by zero.
	figures.m_Stocks[STOCK_OFFICER_RATIO] = needed > 0 ? country.GetOfficers() / CFixedPoint(needed) : CFixedPoint(1);
	figures.m_Gone = !country.Exists() && country.GetCapitalId() != 0;

	std::vector<CFixedPoint> organisation;
	std::vector<CFixedPoint> supply;
	std::map<std::string, int> armyNames;
	for (const CUnit* unit : country.GetUnits())
	{
		if (unit == nullptr || !unit->IsArmy())
			continue;
		// Names are counted before the filter below, so army units of other levels and divisions
		// without regiments can share a name though they enter no division figure.
		++armyNames[unit->GetName().GetStdString()];
		if (unit->GetCommandLevel() != CUnit::LEVEL_DIVISION || unit->GetSubUnitCount() == 0)
			continue;
		++figures.m_Divisions[DivisionKind(*unit)];
		++figures.m_Places[static_cast<size_t>(PlaceOf(country, *unit))];
		organisation.push_back(OrganisationShare(*unit));
		supply.push_back(unit->GetSuppliesRatio());
	}
	for (const CFixedPoint& share : organisation)
		++figures.m_OrganisationShares[Hundredths(share)];
	for (const CFixedPoint& ratio : supply)
		++figures.m_SupplyShares[Hundredths(ratio)];
	// Median has to run before the front is read as the lowest, since it does the sorting.
	figures.m_MedianOrganisation = Median(organisation);
	figures.m_LowestOrganisation = organisation.empty() ? CFixedPoint() : organisation.front();
	figures.m_MedianSupply = Median(supply);
	figures.m_LowestSupply = supply.empty() ? CFixedPoint() : supply.front();
	// The map is ordered by name, so the list does not depend on the order of the units, and a
	// name carried by three units is listed once.
	for (const auto& [name, count] : armyNames)
		if (count > 1 && !name.empty())
			figures.m_SharedNames.push_back(name);
	return figures;
}

void CCountryGameRecord::Mark(const CCountry& country, int year, int hour)
{
	// Marks are appended as they are taken and never sorted, so calls must come in order of time
	// for the oldest to stay first.
	m_Marks.push_back(TakeFigures(country));
	m_Marks.back().m_Year = year;
	m_Marks.back().m_Hour = hour;
}

bool CCountryGameRecord::IsEmpty() const
{
	// A single mark makes the record non-empty, even one whose counts are all zero.
	return m_Marks.empty() && std::all_of(m_Now.m_Counts.begin(), m_Now.m_Counts.end(), [](int count) { return count == 0; }) &&
	       m_Now.m_Built.empty();
}

void CCountryGameRecord::Write(CWriter& writer) const
{
	// The running counts stand directly in the record's own block, each mark in a nested one, in
	// the order they were kept.
	m_Now.Write(writer);
	for (const CGameFigures& mark : m_Marks)
		writer.WriteKeyedObject(GetOrAddKeywordId("mark"), mark);
}

void CCountryGameRecord::ReadToken(CReader& reader, int key)
{
	if (reader.GetKey().GetString() == "mark")
	{
		// A new object for each mark, since values missing from the save must read as zero and not
		// as those of the mark before.
		CGameFigures mark;
		reader.ReadObject(mark);
		m_Marks.push_back(mark);
	}
	else
		m_Now.ReadToken(reader, key);
}
