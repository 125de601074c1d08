#pragma once
// CTechnologyStatus: a country's research state. It holds the level reached and the
// research accumulated towards the next level of every technology of the technology
// database (by the technology's index), the sums of the effects of all levels (the
// statistics, and the build cost, manpower and time modifiers per sub-unit type), and
// which sub-unit and building types the country may build.
//
// Research is fed in through AdvanceResearch, which applies the research efficiency and
// the penalty for researching ahead of a level's year, and raises the level when the
// cost of the next level is reached. Levels read from a save or set from history take
// effect through Recalculate, which rebuilds every sum from the levels.
//
// Save form, one line per technology of the database in index order, the null
// technology first:   "<technology key> = { <level> <progress> }".
//
// The status is built with its country (country/technologystatus.cpp): a level gained
// goes into the country's history on the game's date. Whoever reads a status needs only
// this header.

#include "core/fixedpoint.h"
#include "files/persistent.h"
#include "technology/techstatistics.h"

#include <cstdint>
#include <vector>

class CCountry;
class CTechnology;
class CTechnologyCategory;

class CTechnologyStatus : public CPersistent
{
public:
	// The cost of a level of a technology of difficulty 0 and the rest of the constants
	// of research, in thousandths.
	static constexpr int BASE_COST = 125000;
	static constexpr int COST_PER_DIFFICULTY = 100;
	static constexpr int MAXIMUM_COST_REDUCTION = 900;
	static constexpr int MINIMUM_EFFICIENCY = 100;
	// A level is held so that level x 1000 fits in 32 bits.
	static constexpr int MAXIMUM_LEVEL = 2147483;

	explicit CTechnologyStatus(CCountry* country = nullptr);
	~CTechnologyStatus() override;
	CTechnologyStatus(const CTechnologyStatus&) = delete;
	CTechnologyStatus& operator=(const CTechnologyStatus&) = delete;

	CCountry* GetCountry() const { return m_pCountry; }
	void SetCountry(CCountry* country) { m_pCountry = country; }

	// Back to no levels, no progress and the default sums (a country reset).
	void Reset()
	{
		ClearResearch();
		ResetStatistics();
	}
	// After a load: the sums from the levels read.
	void CompleteLoad() { Recalculate(); }

	// The level (0 for none, and for an index outside the database).
	int GetLevel(int technology) const { return At(m_Levels, technology, 0); }
	int GetLevel(const CTechnology& technology) const;
	// Sets the level (held within 0 and MAXIMUM_LEVEL); with record, a history entry of
	// the change is added to the country's history at the current date. The sums wait
	// for Recalculate.
	void SetLevel(int technology, int level, bool record = false);
	CFixedPoint GetProgress(int technology) const { return At(m_Progress, technology, CFixedPoint()); }
	void SetProgress(int technology, const CFixedPoint& progress);

	// The year of a level, and of the current level (level 0 counting as 1).
	int GetYear(const CTechnology& technology, int level) const;
	int GetEffectiveYear(const CTechnology& technology) const;
	// The cost of the next level: (1 + difficulty x 0.1) x 125 x (1 - B), B the sum of
	// the research bonuses' category terms times their weights, at most 0.9.
	CFixedPoint GetCost(const CTechnology& technology, int level = 0) const;
	// True when the technology has more than one level or its level is below 1.
	bool CanResearch(const CTechnology& technology) const;
	// A category's term in the cost, from the country's ability in it.
	CFixedPoint GetCategoryBonus(const CTechnology& technology, const CTechnologyCategory& category) const;
	// The term of an ability: x = the ability (held to 0 .. 20) less 5, its fixed-point
	// square root when above 1, times 0.1. From -0.5 (ability 0) to 0.395 (ability 20).
	static CFixedPoint GetCategoryTerm(const CFixedPoint& ability);
	// 1 + the country's research efficiency modifier + the "research_efficiency" sum,
	// at least 0.1.
	CFixedPoint GetResearchEfficiency() const;
	// The divisor of research into a level due in a year ahead of the current one: 1 +
	// the years ahead, 1.0 when not ahead.
	static CFixedPoint GetAheadOfTimeFactor(const CTechnology& technology, int level, int year);

	// Adds research (times the efficiency, over the ahead-of-time divisor); true when a
	// level was gained. The sums of the new level are added at once.
	bool AdvanceResearch(const CTechnology& technology, const CFixedPoint& amount);
	// Adds the technology's effects times a factor to the sums.
	void ApplyTechnology(const CTechnology& technology, const CFixedPoint& factor);
	// Sums 0, every sub-unit type available unless inactive, every building available.
	void ResetStatistics();
	// ResetStatistics, the building types that a technology activates withheld, then
	// every technology with a level applied by its level.
	void Recalculate();
	// Every level, progress and sub-unit sum 0.
	void ClearResearch();

	// The instant research switch of the debug console: any research gains the level.
	static bool IsInstantResearch() { return s_InstantResearch; }
	static void SetInstantResearch(bool on) { s_InstantResearch = on; }

	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;

	// The sums ------------------------------------------------------------------------------

	CFixedPoint GetIcModifier() const { return m_Statistics.GetStatistic(TECH_IC_MODIFIER); }
	CFixedPoint GetLeadershipGain() const { return m_Statistics.GetLeadershipGain(); }
	const CTechStatistics& GetStatistics() const { return m_Statistics; }
	CTechStatistics& AccessStatistics() { return m_Statistics; }

	// Per sub-unit type index (0 outside the arrays).
	CFixedPoint GetBuildCostICModifier(int type) const { return At(m_UnitCost, type, CFixedPoint()); }
	CFixedPoint GetBuildCostMPModifier(int type) const { return At(m_UnitManpower, type, CFixedPoint()); }
	CFixedPoint GetBuildTimeModifier(int type) const { return At(m_UnitTime, type, CFixedPoint()); }
	CFixedPoint GetUnitCostModifier(int type) const { return GetBuildCostICModifier(type); }
	CFixedPoint GetUnitTimeModifier(int type) const { return GetBuildTimeModifier(type); }
	CFixedPoint GetUnitManpowerModifier(int type) const { return GetBuildCostMPModifier(type); }
	void SetUnitModifiers(int type, const CFixedPoint& cost, const CFixedPoint& time, const CFixedPoint& manpower);

	// What researched technologies change in the country's production beyond the
	// per-type sums.
	struct SProductionModifiers
	{
		// Brigades a division may hold beyond the defined number (x 1000).
		CFixedPoint extra_brigades;
		CFixedPoint convoy_cost;
		CFixedPoint convoy_time;
		CFixedPoint escort_cost;
		CFixedPoint escort_time;
		// Added to the country's industrial efficiency.
		CFixedPoint production_efficiency;
		// Nuclear weapons the country makes every month.
		CFixedPoint nuclear_production;
	};
	const SProductionModifiers& GetProductionModifiers() const { return m_Production; }
	SProductionModifiers& AccessProductionModifiers() { return m_Production; }

	// Whether the country may build a building type (by index). A type that some
	// technology activates waits for it; a type no technology activates is available
	// from the start (nothing could ever make it available otherwise).
	bool IsBuildingAvailable(int building) const
	{
		return building < 0 || static_cast<size_t>(building) >= m_BuildingWithheld.size() || !m_BuildingWithheld[static_cast<size_t>(building)];
	}
	void SetBuildingAvailable(int building, bool available);

	// Whether the country may build a sub-unit type (by index): a type the data marks
	// inactive ("active = no") waits until research grants it.
	bool IsUnitAvailable(int type, bool inactive) const
	{
		const int8_t state = At(m_UnitAvailability, type, int8_t{0});
		return state > 0 || (state == 0 && !inactive);
	}
	bool IsSubUnitAvailable(int type) const;
	void SetUnitAvailable(int type, bool available);

private:
	template <class T>
	static T At(const std::vector<T>& values, int index, T none)
	{
		return index >= 0 && static_cast<size_t>(index) < values.size() ? values[static_cast<size_t>(index)] : none;
	}
	// Grows the per-technology arrays to the database's size.
	void FitTechnologies(int count);
	void FitSubUnits(int count);

	static bool s_InstantResearch;

	CCountry* m_pCountry;
	std::vector<int> m_Levels;
	std::vector<CFixedPoint> m_Progress;
	SProductionModifiers m_Production;
	std::vector<CFixedPoint> m_UnitCost;
	std::vector<CFixedPoint> m_UnitTime;
	std::vector<CFixedPoint> m_UnitManpower;
	std::vector<bool> m_BuildingWithheld;
	// Per type: 1 granted, -1 withheld, 0 as the data says.
	std::vector<int8_t> m_UnitAvailability;
	CTechStatistics m_Statistics;
};
