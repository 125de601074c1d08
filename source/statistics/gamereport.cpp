#include "statistics/gamereport.h"

#include "country/country.h"
#include "country/countrygamerecord.h"
#include "defs/goodspool.h"
#include "diplomacy/war.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "text/kyvdate.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
// One period of the report for one country: the figures at its start and at its end.
struct SPeriod
{
	const CCountry* m_pCountry = nullptr;
	const CGameFigures* m_pStart = nullptr;
	const CGameFigures* m_pEnd = nullptr;
};

// A plain text table: a heading row, then rows; the first column left-aligned, the
// others right-aligned, columns two spaces apart.
class CTextTable
{
public:
	// leftLast: the last column is text (a list), left-aligned.
	explicit CTextTable(std::vector<std::string> heading, bool leftLast = false) : m_LeftLast(leftLast)
	{
		m_Rows.push_back(std::move(heading));
	}
	void AddRow(std::vector<std::string> row) { m_Rows.push_back(std::move(row)); }
	void AddRule() { m_Rules.push_back(m_Rows.size()); }
	std::string Format() const
	{
		std::vector<size_t> widths;
		for (const std::vector<std::string>& row : m_Rows)
			for (size_t column = 0; column < row.size(); ++column)
			{
				if (widths.size() <= column)
					widths.push_back(0);
				widths[column] = std::max(widths[column], row[column].size());
			}
		size_t total = 0;
		for (size_t width : widths)
			total += width + 2;
		std::string text;
		for (size_t at = 0; at < m_Rows.size(); ++at)
		{
			if (std::find(m_Rules.begin(), m_Rules.end(), at) != m_Rules.end())
				text += std::string(total > 2 ? total - 2 : 0, '-') + "\n";
			const std::vector<std::string>& row = m_Rows[at];
			std::string line;
			for (size_t column = 0; column < row.size(); ++column)
			{
				const std::string padding(widths[column] - row[column].size(), ' ');
				const bool left = column == 0 || (m_LeftLast && column + 1 == widths.size());
				line += left ? row[column] + padding : padding + row[column];
				if (column + 1 < row.size())
					line += "  ";
			}
			while (!line.empty() && line.back() == ' ')
				line.pop_back();
			text += line + "\n";
		}
		return text;
	}

private:
	std::vector<std::vector<std::string>> m_Rows;
	std::vector<size_t> m_Rules;
	bool m_LeftLast = false;
};

std::string Whole(const CFixedPoint& value)
{
	return std::to_string(value.GetRounded());
}

// A sum of fixed-point raw values (thousandths), rounded to the whole number.
std::string WholeOfRaw(int64_t raw)
{
	const int64_t half = raw < 0 ? -500 : 500;
	return std::to_string((raw + half) / 1000);
}

std::string Decimals(const CFixedPoint& value, int decimals)
{
	return CString(value, decimals).GetStdString();
}

std::string Percent(const CFixedPoint& share)
{
	return std::to_string((share * CFixedPoint(100)).GetRounded()) + "%";
}

std::string DateText(int hour)
{
	return CKyvDate(static_cast<int32_t>(hour)).ToString().GetStdString();
}

int Delta(const SPeriod& period, int count)
{
	return period.m_pEnd->m_Counts[static_cast<size_t>(count)] - period.m_pStart->m_Counts[static_cast<size_t>(count)];
}

std::map<std::string, int> BuiltIn(const SPeriod& period)
{
	std::map<std::string, int> built;
	for (const auto& [kind, count] : period.m_pEnd->m_Built)
	{
		const auto before = period.m_pStart->m_Built.find(kind);
		const int made = count - (before != period.m_pStart->m_Built.end() ? before->second : 0);
		if (made != 0)
			built[kind] = made;
	}
	return built;
}

std::string KindsText(const std::map<std::string, int>& kinds)
{
	std::string text;
	for (const auto& [kind, count] : kinds)
		text += (text.empty() ? "" : " ") + kind + " " + std::to_string(count);
	return text.empty() ? "-" : text;
}

// Whether the country belongs in a period's tables: it holds land or divisions at
// either end, or did anything counted in the period.
bool TakesPart(const SPeriod& period)
{
	if (period.m_pCountry->Exists() || period.m_pStart->GetDivisionCount() > 0 || period.m_pEnd->GetDivisionCount() > 0)
		return true;
	for (int count = 0; count < GAME_COUNT_NUMOF; ++count)
		if (Delta(period, count) != 0)
			return true;
	return !BuiltIn(period).empty();
}

// The country's tag, marked "(gone)" when it has left the game by the period's end: its
// row counts what it did until then, and it is no longer one of the game's countries.
std::string Tag(const SPeriod& period)
{
	const std::string tag = period.m_pCountry->GetTagString().GetStdString();
	return period.m_pEnd->m_Gone ? tag + " (gone)" : tag;
}

// The period's counts of the columns, added to the row and to the totals.
template <size_t N>
void AddCountCells(const SPeriod& period, const int (&columns)[N], std::vector<std::string>& row,
                   std::vector<int>& totals)
{
	for (size_t column = 0; column < N; ++column)
	{
		const int value = Delta(period, columns[column]);
		totals[column] += value;
		row.push_back(std::to_string(value));
	}
}

std::string WarTable(const std::vector<SPeriod>& periods)
{
	CTextTable table({"country", "declared", "ended", "offered", "accepted", "taken", "lost", "land won", "land lost",
	                  "naval won", "naval lost", "air won", "air lost", "raids"});
	static const int COLUMNS[] = {GAME_WARS_DECLARED, GAME_WARS_ENDED, GAME_PEACE_OFFERED, GAME_PEACE_ACCEPTED,
	                              GAME_PROVINCES_TAKEN, GAME_PROVINCES_LOST, GAME_LAND_WON, GAME_LAND_LOST,
	                              GAME_NAVAL_WON, GAME_NAVAL_LOST, GAME_AIR_WON, GAME_AIR_LOST, GAME_RAIDS};
	std::vector<int> totals(std::size(COLUMNS), 0);
	for (const SPeriod& period : periods)
	{
		std::vector<std::string> row{Tag(period)};
		AddCountCells(period, COLUMNS, row, totals);
		table.AddRow(std::move(row));
	}
	table.AddRule();
	std::vector<std::string> total{"total"};
	for (int value : totals)
		total.push_back(std::to_string(value));
	table.AddRow(std::move(total));
	return table.Format();
}

// The hundredth the median division stands at, from the counts by hundredths (the
// middle one of the sorted divisions, as a country's median is taken); -1 for none.
int MedianHundredth(const std::array<int, 101>& shares)
{
	int total = 0;
	for (int count : shares)
		total += count;
	if (total == 0)
		return -1;
	int seen = 0;
	for (size_t at = 0; at < shares.size(); ++at)
	{
		seen += shares[at];
		if (seen > total / 2)
			return static_cast<int>(at);
	}
	return 100;
}

std::string DivisionTable(const std::vector<SPeriod>& periods)
{
	CTextTable table({"country", "divisions", "capital", "front", "reserve", "at sea", "elsewhere", "org median",
	                  "org lowest", "supply median", "supply lowest", "by kind"},
	                 true);
	std::vector<int> totals(PLACE_NUMOF, 0);
	std::map<std::string, int> kinds;
	std::array<int, 101> organisationShares{};
	std::array<int, 101> supplyShares{};
	int divisions = 0;
	CFixedPoint lowestOrganisation(1);
	CFixedPoint lowestSupply(1);
	for (const SPeriod& period : periods)
	{
		const CGameFigures& end = *period.m_pEnd;
		const int count = end.GetDivisionCount();
		std::vector<std::string> row{Tag(period), std::to_string(count)};
		static const int PLACES[] = {PLACE_CAPITAL, PLACE_FRONT, PLACE_RESERVE, PLACE_AT_SEA, PLACE_ELSEWHERE};
		for (int place : PLACES)
		{
			row.push_back(std::to_string(end.m_Places[static_cast<size_t>(place)]));
			totals[static_cast<size_t>(place)] += end.m_Places[static_cast<size_t>(place)];
		}
		const bool any = count > 0;
		row.push_back(any ? Percent(end.m_MedianOrganisation) : "-");
		row.push_back(any ? Percent(end.m_LowestOrganisation) : "-");
		row.push_back(any ? Decimals(end.m_MedianSupply, 2) : "-");
		row.push_back(any ? Decimals(end.m_LowestSupply, 2) : "-");
		row.push_back(KindsText(end.m_Divisions));
		table.AddRow(std::move(row));
		divisions += count;
		for (const auto& [kind, number] : end.m_Divisions)
			kinds[kind] += number;
		for (size_t at = 0; at < organisationShares.size(); ++at)
		{
			organisationShares[at] += end.m_OrganisationShares[at];
			supplyShares[at] += end.m_SupplyShares[at];
		}
		if (any)
		{
			lowestOrganisation = std::min(lowestOrganisation, end.m_LowestOrganisation);
			lowestSupply = std::min(lowestSupply, end.m_LowestSupply);
		}
	}
	table.AddRule();
	std::vector<std::string> total{"total", std::to_string(divisions)};
	for (int place : {PLACE_CAPITAL, PLACE_FRONT, PLACE_RESERVE, PLACE_AT_SEA, PLACE_ELSEWHERE})
		total.push_back(std::to_string(totals[static_cast<size_t>(place)]));
	// The medians of all divisions together, read from the counts by hundredths.
	const int organisationMedian = MedianHundredth(organisationShares);
	const int supplyMedian = MedianHundredth(supplyShares);
	total.push_back(organisationMedian >= 0 ? std::to_string(organisationMedian) + "%" : "-");
	total.push_back(divisions > 0 ? Percent(lowestOrganisation) : "-");
	total.push_back(supplyMedian >= 0 ? Decimals(CFixedPoint::FromRaw(supplyMedian * 10), 2) : "-");
	total.push_back(divisions > 0 ? Decimals(lowestSupply, 2) : "-");
	total.push_back(KindsText(kinds));
	table.AddRow(std::move(total));
	return table.Format();
}

std::string StockTable(const std::vector<SPeriod>& periods)
{
	static const int STOCKS[] = {CGoodsPool::_MONEY_,     CGoodsPool::_METAL_, CGoodsPool::_ENERGY_,
	                             CGoodsPool::_RARE_MATERIALS_, CGoodsPool::_CRUDE_OIL_, CGoodsPool::_FUEL_,
	                             CGoodsPool::_SUPPLIES_, STOCK_MANPOWER,       STOCK_OFFICERS,
	                             STOCK_OFFICER_RATIO};
	std::vector<std::string> heading{"country"};
	for (int stock : STOCKS)
		heading.push_back(GetGameStockKey(stock));
	CTextTable table(heading);
	// The totals in thousandths, wide enough for a world's stocks.
	std::vector<int64_t> startTotals(std::size(STOCKS));
	std::vector<int64_t> endTotals(std::size(STOCKS));
	for (const SPeriod& period : periods)
	{
		std::vector<std::string> row{Tag(period)};
		for (size_t column = 0; column < std::size(STOCKS); ++column)
		{
			const CFixedPoint start = period.m_pStart->m_Stocks[static_cast<size_t>(STOCKS[column])];
			const CFixedPoint end = period.m_pEnd->m_Stocks[static_cast<size_t>(STOCKS[column])];
			const bool ratio = STOCKS[column] == STOCK_OFFICER_RATIO;
			row.push_back(ratio ? Decimals(start, 2) + ">" + Decimals(end, 2) : Whole(start) + ">" + Whole(end));
			startTotals[column] += start.GetRaw();
			endTotals[column] += end.GetRaw();
		}
		table.AddRow(std::move(row));
	}
	table.AddRule();
	std::vector<std::string> total{"total"};
	for (size_t column = 0; column < std::size(STOCKS); ++column)
		total.push_back(STOCKS[column] == STOCK_OFFICER_RATIO ? ""
		                                                     : WholeOfRaw(startTotals[column]) + ">" +
		                                                           WholeOfRaw(endTotals[column]));
	table.AddRow(std::move(total));
	return table.Format();
}

std::string ActivityTable(const std::vector<SPeriod>& periods)
{
	CTextTable table({"country", "technologies", "decisions", "political", "events", "missions taken", "missions done",
	                  "units built", "built by kind"},
	                 true);
	static const int COLUMNS[] = {GAME_TECHNOLOGY_LEVELS, GAME_DECISIONS,      GAME_POLITICAL_DECISIONS,
	                              GAME_EVENTS,            GAME_MISSIONS_TAKEN, GAME_MISSIONS_DONE};
	std::vector<int> totals(std::size(COLUMNS), 0);
	std::map<std::string, int> allBuilt;
	int builtTotal = 0;
	for (const SPeriod& period : periods)
	{
		std::vector<std::string> row{Tag(period)};
		AddCountCells(period, COLUMNS, row, totals);
		const std::map<std::string, int> built = BuiltIn(period);
		int units = 0;
		for (const auto& [kind, count] : built)
		{
			units += count;
			allBuilt[kind] += count;
		}
		builtTotal += units;
		row.push_back(std::to_string(units));
		row.push_back(KindsText(built));
		table.AddRow(std::move(row));
	}
	table.AddRule();
	std::vector<std::string> total{"total"};
	for (int value : totals)
		total.push_back(std::to_string(value));
	total.push_back(std::to_string(builtTotal));
	total.push_back(KindsText(allBuilt));
	table.AddRow(std::move(total));
	return table.Format();
}

std::string SharedNames(const std::vector<SPeriod>& periods)
{
	std::string text;
	int shared = 0;
	for (const SPeriod& period : periods)
	{
		const std::vector<std::string>& names = period.m_pEnd->m_SharedNames;
		if (names.empty())
			continue;
		shared += static_cast<int>(names.size());
		text += "  " + Tag(period) + ":";
		for (const std::string& name : names)
			text += " \"" + name + "\"";
		text += "\n";
	}
	return "Armies sharing a name at the end: " + std::to_string(shared) + "\n" + text;
}

std::string Section(const std::string& title, const std::vector<SPeriod>& periods)
{
	std::string text = "== " + title + " ==\n\n";
	text += "Wars, peace, provinces and battles\n" + WarTable(periods) + "\n";
	text += "Divisions at the end\n" + DivisionTable(periods) + "\n";
	text += "Research, politics and production\n" + ActivityTable(periods) + "\n";
	text += "Stocks, start>end\n" + StockTable(periods) + "\n";
	text += SharedNames(periods) + "\n";
	return text;
}

// The hours of a game year: from its 1 January to the next.
int YearStartHour(int year)
{
	return CKyvDate(CString((std::to_string(year) + ".1.1").c_str())).GetHourCount();
}

bool IsRebelTag(const CCountryTag& tag)
{
	return !tag.IsNull() && std::string(tag.GetTag()) == "REB";
}

std::string SideText(const std::vector<CCountryTag>& side)
{
	std::string text;
	for (const CCountryTag& tag : side)
		text += (text.empty() ? "" : "+") + std::string(tag.GetTag());
	return text.empty() ? "-" : text;
}

// Some country of one side owns a province that borders, over land or a river, one that
// a country of the other side owns.
bool ShareLandBorder(const std::vector<CCountryTag>& one, const std::vector<CCountryTag>& other)
{
	const auto onOther = [&other](const CCountryTag& owner) {
		return std::any_of(other.begin(), other.end(),
		                   [&owner](const CCountryTag& tag) { return tag.GetIndex() == owner.GetIndex(); });
	};
	for (const CCountryTag& tag : one)
	{
		const CCountry* country = tag.IsNull() ? nullptr : tag.GetCountry();
		if (country == nullptr)
			continue;
		for (int id : country->GetOwnedProvinces())
		{
			const CProvince* province = CProvince::FindById(id);
			const CProvinceTemplate* shape = province != nullptr ? province->GetTemplate() : nullptr;
			if (shape == nullptr)
				continue;
			for (const SAdjacency& adjacency : shape->GetAdjacencies())
				if (adjacency.type == ADJACENCY_NORMAL || adjacency.type == ADJACENCY_RIVER)
					if (const CProvince* neighbour = CProvince::FindById(adjacency.province);
					    neighbour != nullptr && !neighbour->GetOwner().IsNull() && onOther(neighbour->GetOwner()))
						return true;
		}
	}
	return false;
}

// The countries of a war's side that were in it at some hour from begin to before end.
std::vector<CCountryTag> WarMembersWithin(const CWar& war, const std::vector<CCountryTag>& side, int begin, int end)
{
	std::vector<CCountryTag> members;
	for (const CCountryTag& tag : side)
		if (war.WasMemberWithin(tag, begin, end))
			members.push_back(tag);
	return members;
}

// A war must fight in a game year it ran at least this long in (within the report).
constexpr int WAR_YEAR_HOURS = 90 * 24;

// One line per war between countries (rebels' wars left out) that ran within the
// report's hours: its sides, its dates, whether the sides share a land border, its land
// battles by year and the years it ran in for at least WAR_YEAR_HOURS without one. A year
// is judged only when a country of each side that was in the war in that year owns land
// next to the other's (a member that left before it, or joined after it, does not count);
// the war borders when some year of it does. A war's
// land battles are those fought between a country of each of its sides, in any war that
// set the two against each other (CWarList::CountLandBattle): that is how a player judges
// whether two countries at war fight, also where another war took their pair over. Then
// the count of wars between land neighbours with such a year.
std::string WarLines(int firstHour, int nowHour)
{
	CTextTable table({"attackers", "defenders", "began", "ended", "border", "land battles by year", "quiet years"}, true);
	int wars = 0;
	int neighbourWars = 0;
	int failing = 0;
	const CWarList& list = CWarList::GetInstance();
	for (const std::vector<CWar*>* group : {&list.GetPreviousWars(), &list.GetActiveWars()})
		for (const CWar* war : *group)
		{
			const std::vector<CCountryTag>& attackers = war->GetFoughtAttackers();
			const std::vector<CCountryTag>& defenders = war->GetFoughtDefenders();
			if (war->IsRevolutionary() || attackers.empty() || defenders.empty() ||
			    std::any_of(attackers.begin(), attackers.end(), IsRebelTag) ||
			    std::any_of(defenders.begin(), defenders.end(), IsRebelTag))
				continue;
			const int began = war->GetStartHour();
			const int ended = war->GetEndHour() != 0 ? war->GetEndHour() : nowHour;
			if (ended <= firstHour || began >= nowHour)
				continue;
			++wars;
			bool border = false;
			std::string battles;
			std::string quiet;
			const int from = CKyvDate(static_cast<int32_t>(std::max(began, firstHour))).GetYear();
			const int to = CKyvDate(static_cast<int32_t>(std::max(ended - 1, firstHour))).GetYear();
			for (int year = from; year <= to; ++year)
			{
				const auto found = war->GetLandBattles().find(year);
				const int count = found != war->GetLandBattles().end() ? found->second : 0;
				battles += (battles.empty() ? "" : " ") + std::to_string(year) + ":" + std::to_string(count);
				const int start = std::max({began, firstHour, YearStartHour(year)});
				const int end = std::min({ended, nowHour, YearStartHour(year + 1)});
				// The year's land neighbours: countries of each side that were in the war in it.
				const bool neighbours = ShareLandBorder(WarMembersWithin(*war, attackers, start, end),
				                                        WarMembersWithin(*war, defenders, start, end));
				border = border || neighbours;
				if (neighbours && count == 0 && end - start >= WAR_YEAR_HOURS)
					quiet += (quiet.empty() ? "" : " ") + std::to_string(year);
			}
			if (border)
			{
				++neighbourWars;
				if (!quiet.empty())
					++failing;
			}
			table.AddRow({SideText(attackers), SideText(defenders), began != 0 ? DateText(began) : "-",
			              war->GetEndHour() != 0 ? DateText(war->GetEndHour()) : "-", border ? "yes" : "no",
			              battles.empty() ? "-" : battles, quiet.empty() ? "-" : quiet});
		}
	return "Wars between countries: " + std::to_string(wars) + "; between land neighbours: " +
	       std::to_string(neighbourWars) + ", of which " + std::to_string(failing) +
	       " ran a quiet year (three months or more of a game year without a land battle)\n" + table.Format();
}

const char* const HEADER =
	"What the columns count:\n"
	"  declared, ended: wars the country declared; wars it left (by peace, surrender or annexation).\n"
	"  offered, accepted: peace offers the country made; those of its offers that were accepted.\n"
	"  taken, lost: provinces whose control passed to the country, and from it, in the game.\n"
	"  land, naval, air won and lost: battles fought to a victor, each side's countries counted once.\n"
	"  raids: strategic bombing raids that damaged buildings, stocks or production.\n"
	"  divisions: the country's land divisions at the end of the period, each in one place, taken in\n"
	"    this order: at sea (on board a fleet); capital (in its own capital province); front (in a\n"
	"    province an enemy holds or owns, or next to one an enemy holds); reserve (behind a front: next\n"
	"    to a front province, where a theatre keeps its reserves); elsewhere. By kind: the type of a\n"
	"    division's first regiment.\n"
	"  org median, lowest: organisation as a share of its maximum; supply: the divisions' supply ratio;\n"
	"    the total's medians are those of all divisions together, to the hundredth below.\n"
	"  technologies: technology levels gained; decisions taken (political: of the political kind);\n"
	"    events fired for the country; missions taken and done;\n"
	"    units built, by kind (the type of the unit's first regiment, ship or wing).\n"
	"  stocks: each country's stock at the period's start and end; officer_ratio is officers over their\n"
	"    need (1 without a need), not held at the 2 that units count at most.\n"
	"  (gone): a country that holds no province at the period's end (annexed, or its last province\n"
	"    lost); its rows count what it did until then.\n"
	"  armies sharing a name: names that more than one army unit of one country carries.\n"
	"  wars (at the end): every war between countries of the game, with every country that fought on\n"
	"    each side; border: in some year of the war, a country of each side that was in the war in\n"
	"    that year owns a province next to one of the other's, over land or a river, at the report's\n"
	"    date; land battles by game year: those fought between a country of each side, in this war or\n"
	"    in another that set the two against each other; quiet years: the years with such a border\n"
	"    that it ran in for three months or more without such a battle.\n\n";
}  // namespace

CString FormatGameReport(const std::vector<CCountry*>& countries, const CKyvDate& now)
{
	const int nowHour = now.GetHourCount();
	// The countries' figures as they stand, kept until the text is written.
	std::vector<std::pair<const CCountry*, CGameFigures>> current;
	std::set<int> years;
	int firstHour = nowHour;
	for (const CCountry* country : countries)
	{
		if (country == nullptr || country->GetTag().IsNull() || !country->GetGameRecord().HasMarks())
			continue;
		current.emplace_back(country, country->GetGameRecord().TakeFigures(*country));
		for (const CGameFigures& mark : country->GetGameRecord().GetMarks())
		{
			years.insert(mark.m_Year);
			firstHour = std::min(firstHour, mark.m_Hour);
		}
	}
	std::string text = "Game report from " + DateText(firstHour) + " to " + now.ToString().GetStdString() + "\n\n";
	text += HEADER;
	for (int year : years)
	{
		std::vector<SPeriod> periods;
		int start = nowHour;
		int end = nowHour;
		for (const auto& [country, figures] : current)
		{
			const std::vector<CGameFigures>& marks = country->GetGameRecord().GetMarks();
			const auto found = std::find_if(marks.begin(), marks.end(), [year](const CGameFigures& mark) { return mark.m_Year == year; });
			if (found == marks.end() || found->m_Hour >= nowHour)
				continue;
			const auto next = found + 1;
			SPeriod period{country, &*found, next != marks.end() ? &*next : &figures};
			if (!TakesPart(period))
				continue;
			start = std::min(start, found->m_Hour);
			if (next != marks.end())
				end = next->m_Hour;
			periods.push_back(period);
		}
		if (periods.empty())
			continue;
		text += Section("Year " + std::to_string(year) + ", " + DateText(start) + " to " + DateText(end), periods);
	}
	std::vector<SPeriod> whole;
	for (const auto& [country, figures] : current)
	{
		SPeriod period{country, &country->GetGameRecord().GetMarks().front(), &figures};
		if (TakesPart(period))
			whole.push_back(period);
	}
	text += Section("The whole game, " + DateText(firstHour) + " to " + now.ToString().GetStdString(), whole);
	text += WarLines(firstHour, nowHour);
	return CString(text.c_str());
}
