#pragma once
// The research state of a country, as far as countries and units need it until the
// research subsystem is built: the "technology" block is kept as read and written back,
// with a level per technology that the game sets (0 until then), and the sums of the
// technologies' statistics that combat, orders, supply and production read (all 0 until
// research adds the researched levels).

#include "core/fixedpoint.h"
#include "files/opaqueblock.h"
#include "technology/techstatistics.h"

#include <cstdint>
#include <vector>

class CTechnologyStatus : public COpaqueBlock
{
public:
	// Back to no research, no levels and no sums.
	void Reset()
	{
		Clear();
		m_Levels.clear();
		m_Statistics.Clear();
	}
	// Completion after a load; nothing to complete while the block is kept as read.
	void CompleteLoad() {}
	// Reads the block as it stands and takes the level of every technology from its
	// statement "<technology key> = <level>" (a whole number from 0 up).
	void ReadBlock(CReader& reader) override;
	// The country's level in a technology (by the technology's index); 0 for one never
	// set. Research sets them; until it exists the game and the tests do.
	int GetLevel(int technology) const
	{
		return technology >= 0 && static_cast<size_t>(technology) < m_Levels.size() ? m_Levels[static_cast<size_t>(technology)] : 0;
	}
	// Sets the level; a technology of the technology list also keeps its level as a
	// statement of the block, so that the country's save carries it.
	void SetLevel(int technology, int level);

	// A category's term in the research cost of a technology, from the country's
	// ability in the category: x = the ability (held to 0 .. 20) less 5, its fixed-point
	// square root when above 1, times 0.1. From -0.5 (ability 0) to 0.395 (ability 20).
	static CFixedPoint GetCategoryTerm(const CFixedPoint& ability);

	// The leadership bonus of the researched technologies ("leadership_gain").
	CFixedPoint GetLeadershipGain() const { return m_Statistics.GetLeadershipGain(); }

	// The sums of the statistics of the researched levels.
	const CTechStatistics& GetStatistics() const { return m_Statistics; }
	CTechStatistics& AccessStatistics() { return m_Statistics; }

	// What researched technologies change in the country's production. Research sets
	// them; until it exists they stay 0 (no change) unless set directly.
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
	// Per sub-unit type index: cost, time and manpower modifiers (0 for a type not set).
	CFixedPoint GetUnitCostModifier(int type) const { return At(m_UnitCost, type); }
	CFixedPoint GetUnitTimeModifier(int type) const { return At(m_UnitTime, type); }
	CFixedPoint GetUnitManpowerModifier(int type) const { return At(m_UnitManpower, type); }
	void SetUnitModifiers(int type, const CFixedPoint& cost, const CFixedPoint& time, const CFixedPoint& manpower)
	{
		if (type < 0)
			return;
		for (std::vector<CFixedPoint>* values : {&m_UnitCost, &m_UnitTime, &m_UnitManpower})
			if (values->size() <= static_cast<size_t>(type))
				values->resize(static_cast<size_t>(type) + 1);
		m_UnitCost[static_cast<size_t>(type)] = cost;
		m_UnitTime[static_cast<size_t>(type)] = time;
		m_UnitManpower[static_cast<size_t>(type)] = manpower;
	}

	// Whether the country may build a building type (by the type's index); every type is
	// available until research withholds one.
	bool IsBuildingAvailable(int building) const
	{
		return building < 0 || static_cast<size_t>(building) >= m_BuildingWithheld.size() || !m_BuildingWithheld[static_cast<size_t>(building)];
	}
	void SetBuildingAvailable(int building, bool available)
	{
		if (building < 0)
			return;
		if (m_BuildingWithheld.size() <= static_cast<size_t>(building))
			m_BuildingWithheld.resize(static_cast<size_t>(building) + 1, false);
		m_BuildingWithheld[static_cast<size_t>(building)] = !available;
	}

	// Whether the country may build a sub-unit type (by the type's index): a type the
	// data marks inactive ("active = no") waits until research grants it; research may
	// also withhold a type. Until research exists the game and the tests set them.
	bool IsUnitAvailable(int type, bool inactive) const
	{
		const int8_t state =
			type >= 0 && static_cast<size_t>(type) < m_UnitAvailability.size() ? m_UnitAvailability[static_cast<size_t>(type)] : 0;
		return state > 0 || (state == 0 && !inactive);
	}
	void SetUnitAvailable(int type, bool available)
	{
		if (type < 0)
			return;
		if (m_UnitAvailability.size() <= static_cast<size_t>(type))
			m_UnitAvailability.resize(static_cast<size_t>(type) + 1, 0);
		m_UnitAvailability[static_cast<size_t>(type)] = available ? 1 : -1;
	}

private:
	static CFixedPoint At(const std::vector<CFixedPoint>& values, int type)
	{
		return type >= 0 && static_cast<size_t>(type) < values.size() ? values[static_cast<size_t>(type)] : CFixedPoint();
	}

	SProductionModifiers m_Production;
	std::vector<CFixedPoint> m_UnitCost;
	std::vector<CFixedPoint> m_UnitTime;
	std::vector<CFixedPoint> m_UnitManpower;
	std::vector<bool> m_BuildingWithheld;
	// Per type: 1 granted, -1 withheld, 0 as the data says.
	std::vector<int8_t> m_UnitAvailability;
	std::vector<int> m_Levels;
	CTechStatistics m_Statistics;
};
