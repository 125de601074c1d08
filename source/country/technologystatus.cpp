/*
 * Keeps one country's technology levels and research progress, and the unit modifiers,
 * availability marks and statistics that follow from them. AdvanceResearch turns research into
 * progress and, once the cost is met, raises the level and adds its effects through
 * ApplyTechnology. SetLevel and loading change levels without touching the effects, so these
 * follow only when Recalculate rebuilds them from the levels. The vectors are indexed by
 * technology, sub-unit type or building and grow when a higher index is written. Write and
 * ReadToken carry only levels and progress.
 */
#include "technology/technologystatus.h"

#include "country/country.h"
#include "country/countryenvironment.h"
#include "country/countryhooks.h"
#include "defs/modifier.h"
#include "defs/modifierdefinition.h"
#include "files/lexer.h"
#include "files/reader.h"
#include "files/token.h"
#include "files/writer.h"
#include "log/logstream.h"
#include "map/building.h"
#include "technology/subunitdefinitions.h"
#include "technology/technology.h"
#include "technology/technologydatabase.h"

#include <algorithm>
#include <string>

// One switch for all countries: while it is true, each AdvanceResearch call completes a level
// whatever the progress.
bool CTechnologyStatus::s_InstantResearch = false;

namespace
{
int TechnologyCount()
{
	return CTechnologyDataBase::GetInstance().GetNumberOfTechnologies();
}

int SubUnitCount()
{
	return CSubUnitDataBase::GetInstance().GetCount();
}

// The current game year: the hour count less the 5000-year offset, in whole days, over
// 365 days.
int CurrentYear()
{
	// The offset is 5000 x 365 x 24 = 43,800,000 hours. Hour 60,759,360 leaves 16,959,360 hours,
	// which is 706,640 days and the year 1936.
	const int64_t hours = int64_t{GetCountryEnvironment().GetCurrentDate().GetHourCount()} - 43800000;
	return static_cast<int>(static_cast<double>(hours / 24) / 365.0);
}

void LogBadEntry(const CReader& reader, const char* what, const CString& key)
{
	LOG_STREAM(LOG_ERROR) << what << " '" << key << "' in technology block of " << reader.GetFileName() << ":"
	                      << reader.GetLineNumber() << "\n";
}
}  // namespace

CTechnologyStatus::CTechnologyStatus(CCountry* country) : m_pCountry(country) {}

CTechnologyStatus::~CTechnologyStatus() = default;

// Grows levels and progress together, so an index that fits one fits the other. It does not shrink
// them, and new entries start at level 0 without progress.
void CTechnologyStatus::FitTechnologies(int count)
{
	if (static_cast<int>(m_Levels.size()) < count)
	{
		m_Levels.resize(static_cast<size_t>(count), 0);
		m_Progress.resize(static_cast<size_t>(count));
	}
}

// The three vectors are measured one by one, so each reaches the count even if their sizes differ.
void CTechnologyStatus::FitSubUnits(int count)
{
	for (std::vector<CFixedPoint>* values : {&m_UnitCost, &m_UnitTime, &m_UnitManpower})
		if (static_cast<int>(values->size()) < count)
			values->resize(static_cast<size_t>(count));
}

int CTechnologyStatus::GetLevel(const CTechnology& technology) const
{
	return GetLevel(technology.GetIndex());
}

// Stores the level held within 0 to MAXIMUM_LEVEL and ignores a negative index. The unit sums and
// statistics are left alone; a caller who needs them to follow runs Recalculate.
void CTechnologyStatus::SetLevel(int technology, int level, bool record)
{
	if (technology < 0)
		return;
	FitTechnologies(technology + 1);
	m_Levels[static_cast<size_t>(technology)] = std::clamp(level, 0, MAXIMUM_LEVEL);
	// The history gets the clamped level, not the one asked for. The index is tested against the
	// database because the vectors may be longer than it, and the technology is looked up by that
	// index.
	if (record && m_pCountry != nullptr && technology < TechnologyCount())
	{
		GetCountryHistoryHooks().RecordTechnology(*m_pCountry, CTechnologyDataBase::GetInstance().GetTechnologyByIndex(technology),
		                                          m_Levels[static_cast<size_t>(technology)], GetCountryEnvironment().GetCurrentDate());
	}
}

void CTechnologyStatus::SetProgress(int technology, const CFixedPoint& progress)
{
	if (technology < 0)
		return;
	FitTechnologies(technology + 1);
	m_Progress[static_cast<size_t>(technology)] = progress;
}

int CTechnologyStatus::GetYear(const CTechnology& technology, int level) const
{
	return technology.GetYearOfLevel(level);
}

int CTechnologyStatus::GetEffectiveYear(const CTechnology& technology) const
{
	// Level 0 counts as level 1, so a technology not yet researched answers the year of its first
	// level.
	return technology.GetYearOfLevel(std::max(1, GetLevel(technology)));
}

// Ability 5 is the neutral point. Up to 6 the term is linear, above that it grows by the square
// root, and both meet at x = 1. Ability 0 gives x = -5, ability 5 gives 0, ability 9 gives the
// root of 4, which is 2; anything above 20 counts as 20.
CFixedPoint CTechnologyStatus::GetCategoryTerm(const CFixedPoint& ability)
{
	const CFixedPoint held = std::clamp(ability, CFixedPoint(), CFixedPoint(20));
	CFixedPoint x = held - CFixedPoint(5);
	if (x > CFixedPoint(1))
		x = x.Sqrt();
	return x * CFixedPoint::FromRaw(100);
}

CFixedPoint CTechnologyStatus::GetCategoryBonus(const CTechnology&, const CTechnologyCategory& category) const
{
	// GetAbility is the level the country works with, so a field taken from another country counts
	// too. Without a country the ability is 0, which gives the lowest term.
	const CFixedPoint ability = m_pCountry != nullptr ? m_pCountry->GetAbility(category.GetIndex()) : CFixedPoint();
	return GetCategoryTerm(ability);
}

// The unnamed level parameter plays no part: the cost depends on the difficulty and the country's
// abilities, not on the level sought.
CFixedPoint CTechnologyStatus::GetCost(const CTechnology& technology, int) const
{
	const CFixedPoint base =
	    (CFixedPoint(1) + CFixedPoint(technology.GetDifficulty()) * CFixedPoint::FromRaw(COST_PER_DIFFICULTY)) * CFixedPoint::FromRaw(BASE_COST);
	CFixedPoint bonus;
	for (const CResearchBonus& entry : technology.GetResearchBonus())
		if (entry._pCategory != nullptr)
			bonus += GetCategoryBonus(technology, *entry._pCategory) * entry._vWeight;
	// Only the upper side is capped, which keeps the reduction within MAXIMUM_COST_REDUCTION. A
	// negative sum, from abilities below 5 with positive weights, passes through and raises the
	// cost.
	bonus = std::min(bonus, CFixedPoint::FromRaw(MAXIMUM_COST_REDUCTION));
	return base * (CFixedPoint(1) - bonus);
}

bool CTechnologyStatus::CanResearch(const CTechnology& technology) const
{
	// A technology of one level closes once that level is held; the others stay open here at any
	// level.
	return !technology.IsOneLevelOnly() || GetLevel(technology) < 1;
}

CFixedPoint CTechnologyStatus::GetResearchEfficiency() const
{
	CFixedPoint efficiency = CFixedPoint(1) + m_Statistics.GetStatistic(TECH_RESEARCH_EFFICIENCY);
	if (m_pCountry != nullptr)
		efficiency += m_pCountry->GetGlobalModifier().GetValue(MODIFIER_RESEARCH_EFFICIENCY);
	// The floor holds when penalties outweigh the base of 1, so that AdvanceResearch does not
	// multiply by less than MINIMUM_EFFICIENCY.
	return std::max(efficiency, CFixedPoint::FromRaw(MINIMUM_EFFICIENCY));
}

// The divisor for research done before its time: a level of 1940 researched in 1938 is 2 years
// ahead and gives 3, so a third of the amount counts. A level that is due or overdue gives 1.
CFixedPoint CTechnologyStatus::GetAheadOfTimeFactor(const CTechnology& technology, int level, int year)
{
	const int ahead = technology.GetYearOfLevel(level) - year;
	return ahead > 0 ? CFixedPoint(1) + CFixedPoint(ahead) : CFixedPoint(1);
}

// Adds one amount of research and answers whether a level was completed. One call completes at
// most one level, however large the amount.
bool CTechnologyStatus::AdvanceResearch(const CTechnology& technology, const CFixedPoint& amount)
{
	const int index = technology.GetIndex();
	if (index < 0)
		return false;
	// The vectors must fit before the reference to the progress entry is taken below, since a
	// later resize would leave it dangling.
	FitTechnologies(index + 1);
	const int level = m_Levels[static_cast<size_t>(index)];
	const CFixedPoint cost = GetCost(technology);
	// The year that matters is that of the level being worked on, one above the level held.
	const CFixedPoint divisor = GetAheadOfTimeFactor(technology, level + 1, CurrentYear());
	const CFixedPoint gain = amount * GetResearchEfficiency() / divisor;
	CFixedPoint& progress = m_Progress[static_cast<size_t>(index)];
	progress += gain;
	if (progress < cost && !s_InstantResearch)
		return false;
	// The cost is taken off instead of clearing the progress, so a surplus counts toward the next
	// level: 12 against a cost of 10 leaves 2.
	progress -= cost;
	m_Levels[static_cast<size_t>(index)] = std::min(level + 1, MAXIMUM_LEVEL);
	if (m_pCountry != nullptr)
		m_pCountry->AddGameCount(GAME_TECHNOLOGY_LEVELS);
	// The sums already hold the earlier levels, so a factor of 1 adds the share of one level.
	ApplyTechnology(technology, CFixedPoint(1));
	// With no second level to spend it on, the surplus is dropped.
	if (technology.IsOneLevelOnly())
		progress = CFixedPoint();
	return true;
}

// Adds the technology's effects to what is already there, so applying the same level twice counts
// it twice. The factor is the number of levels to add and scales the modifiers; what the
// technology enables does not depend on it.
void CTechnologyStatus::ApplyTechnology(const CTechnology& technology, const CFixedPoint& factor)
{
	const int types = SubUnitCount();
	FitSubUnits(types);
	for (int type = 0; type < types; ++type)
	{
		const size_t at = static_cast<size_t>(type);
		m_UnitCost[at] += technology.GetBuildCostICModifier(type) * factor;
		m_UnitManpower[at] += technology.GetBuildCostMPModifier(type) * factor;
		m_UnitTime[at] += technology.GetBuildTimeModifier(type) * factor;
	}
	if (technology.GetEnableUnit().IsValid())
		SetUnitAvailable(technology.GetEnableUnit().GetIndex(), true);
	if (technology.GetEnableBuilding().IsValid())
		SetBuildingAvailable(technology.GetEnableBuilding().GetIndex(), true);
	m_Statistics.Add(technology, factor);
}

// Takes away everything ApplyTechnology builds up, leaving levels and progress. The unit vectors
// keep their sizes, while the two availability vectors are emptied, which drops the marks made by
// hand as well.
void CTechnologyStatus::ResetStatistics()
{
	for (std::vector<CFixedPoint>* values : {&m_UnitCost, &m_UnitTime, &m_UnitManpower})
		std::fill(values->begin(), values->end(), CFixedPoint());
	m_UnitAvailability.clear();
	m_BuildingWithheld.clear();
	m_Statistics.Clear();
}

// Rebuilds the effects from the levels: clear, withhold, then apply. Clearing first keeps the old
// sums from being counted again.
void CTechnologyStatus::Recalculate()
{
	ResetStatistics();
	// The building types a technology activates wait for it.
	const CTechnologyDataBase& technologies = CTechnologyDataBase::GetInstance();
	// All withholding comes before any applying. If two technologies enable the same building and
	// only the first is held, withholding inside the second loop would lock the building again.
	for (int index = 0; index < technologies.GetNumberOfTechnologies(); ++index)
	{
		const CBuilding& building = technologies.GetTechnologyByIndex(index).GetEnableBuilding();
		if (building.IsValid())
			SetBuildingAvailable(building.GetIndex(), false);
	}
	// The level vector may be shorter or longer than the database, so the loop stops at the
	// smaller of the two.
	const int count = std::min(technologies.GetNumberOfTechnologies(), static_cast<int>(m_Levels.size()));
	for (int index = 0; index < count; ++index)
		if (const int level = m_Levels[static_cast<size_t>(index)]; level > 0)
			ApplyTechnology(technologies.GetTechnologyByIndex(index), CFixedPoint(level));
}

// Zeroes the entries in place, so the sizes and the indexes in use stay good. Availability marks
// and m_Statistics are not part of this reset.
void CTechnologyStatus::ClearResearch()
{
	std::fill(m_Levels.begin(), m_Levels.end(), 0);
	std::fill(m_Progress.begin(), m_Progress.end(), CFixedPoint());
	for (std::vector<CFixedPoint>* values : {&m_UnitCost, &m_UnitTime, &m_UnitManpower})
		std::fill(values->begin(), values->end(), CFixedPoint());
}

// Replaces the sums of one type instead of adding to them. The next Recalculate discards these
// values and builds the sums from the levels again.
void CTechnologyStatus::SetUnitModifiers(int type, const CFixedPoint& cost, const CFixedPoint& time, const CFixedPoint& manpower)
{
	if (type < 0)
		return;
	FitSubUnits(type + 1);
	m_UnitCost[static_cast<size_t>(type)] = cost;
	m_UnitTime[static_cast<size_t>(type)] = time;
	m_UnitManpower[static_cast<size_t>(type)] = manpower;
}

void CTechnologyStatus::SetBuildingAvailable(int building, bool available)
{
	if (building < 0)
		return;
	if (m_BuildingWithheld.size() <= static_cast<size_t>(building))
		m_BuildingWithheld.resize(static_cast<size_t>(building) + 1, false);
	// The flag is stored the other way round, so the false that fills new entries means the
	// building is not withheld.
	m_BuildingWithheld[static_cast<size_t>(building)] = !available;
}

bool CTechnologyStatus::IsSubUnitAvailable(int type) const
{
	const CSubUnitDataBase& types = CSubUnitDataBase::GetInstance();
	// The type's own inactive flag goes along with the question. A type outside the database
	// counts as not inactive, which also keeps Get within its range.
	const bool inactive = type >= 0 && type < types.GetCount() && types.Get(type).IsInactive();
	return IsUnitAvailable(type, inactive);
}

void CTechnologyStatus::SetUnitAvailable(int type, bool available)
{
	if (type < 0)
		return;
	if (m_UnitAvailability.size() <= static_cast<size_t>(type))
		m_UnitAvailability.resize(static_cast<size_t>(type) + 1, 0);
	// Both answers differ from the 0 that fills new entries, so a type set to unavailable can be
	// told from one never set.
	m_UnitAvailability[static_cast<size_t>(type)] = available ? 1 : -1;
}

// Saving and loading ---------------------------------------------------------------------------

void CTechnologyStatus::Write(CWriter& writer) const
{
	const CTechnologyDataBase& technologies = CTechnologyDataBase::GetInstance();
	CToken token;
	// Technologies at level 0 are written as well. Each entry holds exactly two values, level then
	// progress, which is what ReadToken demands.
	for (int index = 0; index < technologies.GetNumberOfTechnologies(); ++index)
	{
		writer.WriteKey(technologies.GetTechnologyByIndex(index).GetKeywordId());
		writer.WriteToken(TOKEN_OPEN_BRACE);
		token.SetInt(GetLevel(index));
		writer.PutToken(token);
		// Binary saves carry the raw number of the progress and text saves the decimal form;
		// ReadToken makes the same choice by IsBinary.
		if (writer.IsBinary())
			token.SetInt(GetProgress(index).GetRaw());
		else
		{
			writer.PutToken(CToken(TOKEN_SPACE, " "));
			token.SetFixedPoint(GetProgress(index));
		}
		writer.PutToken(token);
		writer.WriteToken(TOKEN_CLOSE_BRACE);
		writer.WriteToken(TOKEN_NEWLINE);
	}
}

// Reads one entry in either the short or the braced form. An entry that is refused is logged and
// leaves the technology's level and progress as they were.
void CTechnologyStatus::ReadToken(CReader& reader, int)
{
	const CString key = reader.GetKey().GetString();
	const CTechnology* technology = CTechnologyDataBase::GetInstance().FindTechnology(key);
	// The technology at index 0 is accepted even when IsValid denies it; at any other index it
	// must be valid.
	if (technology == nullptr || (!technology->IsValid() && technology->GetIndex() != 0))
	{
		// A technology this game does not have: its entry is passed over whole.
		LogBadEntry(reader, "Unknown technology", key);
		reader.SkipBlock();
		return;
	}
	const int index = technology->GetIndex();
	if (!reader.GetValue().Is(TOKEN_OPEN_BRACE))
	{
		// The short form "<key> = <level>": a whole number from 0 up.
		const std::string digits = reader.GetValue().GetString().GetStdString();
		// Seven digits at most keep std::stoi within the int range, and SetLevel clamps what is
		// left: 9999999 becomes MAXIMUM_LEVEL. A sign or a decimal point is refused.
		if (digits.empty() || digits.size() > 7 || digits.find_first_not_of("0123456789") != std::string::npos)
		{
			LOG_STREAM(LOG_ERROR) << "Bad level '" << reader.GetValue().GetString() << "' of technology " << key << " in "
			                      << reader.GetFileName() << ":" << reader.GetLineNumber() << "\n";
			return;
		}
		SetLevel(index, std::stoi(digits));
		return;
	}
	if (!reader.EnterBlock())
		return;
	CLexer& lexer = reader.GetLexer();
	CToken values[2];
	int count = 0;
	int depth = 0;
	bool bad = false;
	// The block is read up to its own closing brace even once it is known to be bad, so that the
	// reader goes on at the next entry.
	while (lexer.ReadToken())
	{
		const CToken& token = lexer.GetToken();
		if (token.Is(TOKEN_OPEN_BRACE))
		{
			++depth;
			// The flag is needed besides the count: "{ 3 { 4 } 5 }" has two values at depth 0 and
			// would otherwise pass as level 3, progress 5.
			bad = true;
		}
		else if (token.Is(TOKEN_CLOSE_BRACE))
		{
			if (depth == 0)
				break;
			--depth;
		}
		else if (depth == 0)
		{
			// Values past the second are counted but not stored, so a third one makes the entry
			// fail without writing outside the array.
			if (count < 2)
				values[count].Set(token.GetId(), token.GetString());
			++count;
		}
	}
	int64_t level = 0;
	CFixedPoint progress;
	bad = bad || count != 2 || !values[0].Is(TOKEN_INT) || !values[0].ScanInt64(level);
	if (!bad)
	{
		if (reader.IsBinary())
			progress = CFixedPoint::FromRaw(values[1].GetInt());
		else
			bad = !values[1].ParseFixedPoint(progress);
	}
	if (bad)
	{
		LogBadEntry(reader, "Malformed entry of technology", key);
		return;
	}
	// The clamp works on 64 bits before the cast: 5000000000 becomes MAXIMUM_LEVEL instead of
	// being cut to an unrelated int.
	SetLevel(index, static_cast<int>(std::clamp<int64_t>(level, 0, MAXIMUM_LEVEL)));
	SetProgress(index, progress);
}
