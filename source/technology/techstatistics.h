#pragma once
// The numbers by which technologies change a country: 45 fixed-point statistics
// (industry, supply, combat, convoys, intelligence ...), two flags, one value per
// combat event (a raised chance of the event in the country's battles) and per order
// kind an efficiency and a reduction value. Every technology carries one set, read from
// its block and given per level; a country's research state carries the sum over its
// technologies of each set times its level.
//
//     ic_modifier = 0.05               a statistic
//     allow_escorts = yes              a flag
//     ambush = 2                       a combat event by its name
//     support_attack = { efficiency = 0.1 reduction_modifier = -0.05 }

#include "core/fixedpoint.h"
#include "core/string.h"
#include "defs/techstatistickinds.h"
#include "files/persistent.h"

#include <array>
#include <vector>

class CCombatEvent;

class CTechStatistics : public CPersistent
{
public:
	// The order kinds with technology values: the order-kind indices 0 to 32.
	static constexpr int ORDER_KIND_COUNT = 33;

	// Every value 0, both flags false; one combat-event value per event of the combat
	// event database as it stands (so that database is loaded first).
	CTechStatistics();
	~CTechStatistics() override;
	CTechStatistics(const CTechStatistics&) = default;
	CTechStatistics& operator=(const CTechStatistics&) = default;

	// One statement of a technology's block that the technology itself did not take: a
	// statistic, a flag, a combat event's name or an order kind's block. Anything else
	// logs "Unkown token '<key>' in <file>:<line>" and its whole value is passed over.
	void ReadToken(CReader& reader, int key) override;

	// Every value 0, both flags false.
	void Clear();
	// Adds other x factor to every value (each product in 64 bits, cut toward zero);
	// with a factor above 0 the flags become this flag or other's.
	void Add(const CTechStatistics& other, const CFixedPoint& factor);

	CFixedPoint GetStatistic(ETechStatistic statistic) const { return m_Values[statistic]; }
	void SetStatistic(ETechStatistic statistic, const CFixedPoint& value) { m_Values[statistic] = value; }
	// The statistic whose file key has the keyword id; -1 for none.
	static int FindStatistic(int keyword);
	// The file key of a statistic ("ground_defence_effiency" ...).
	static const char* GetStatisticKey(ETechStatistic statistic);

	bool AllowsEscorts() const { return m_AllowEscorts; }
	bool HasListeningStation() const { return m_ListeningStation; }
	void SetAllowEscorts(bool value) { m_AllowEscorts = value; }
	void SetListeningStation(bool value) { m_ListeningStation = value; }

	// The value of a combat event (by the event or its index); 0 outside the array.
	CFixedPoint GetCombatEventModifier(int eventIndex) const;
	CFixedPoint GetCombatEventModifier(const CCombatEvent& event) const;
	void SetCombatEventModifier(int eventIndex, const CFixedPoint& value);
	int GetCombatEventCount() const { return static_cast<int>(m_CombatEvents.size()); }

	// The values of an order kind (index 0 to 32); 0 outside.
	CFixedPoint GetOrderKindEfficiency(int kind) const;
	CFixedPoint GetOrderKindReductionModifier(int kind) const;
	void SetOrderKindEfficiency(int kind, const CFixedPoint& value);
	void SetOrderKindReductionModifier(int kind, const CFixedPoint& value);
	// The order kind of an order-type keyword text ("support_attack" 1 ...); 33 for a
	// text that names none.
	static int FindOrderKind(const CString& keyword);

	// Named accessors of the statistics other subsystems read most.
	CFixedPoint GetIcModifier() const { return m_Values[TECH_IC_MODIFIER]; }
	CFixedPoint GetResearchEfficiency() const { return m_Values[TECH_RESEARCH_EFFICIENCY]; }
	CFixedPoint GetLeadershipGain() const { return m_Values[TECH_LEADERSHIP_GAIN]; }
	CFixedPoint GetCombinedArmsBonus() const { return m_Values[TECH_COMBINED_ARMS_BONUS]; }
	CFixedPoint GetUnitCooperation() const { return m_Values[TECH_UNIT_COOPERATION]; }

	// The statistics lines of the effects text for a number of levels: one line per
	// value that is not 0 (per flag that is set), in the order of the technology screen,
	// each "<description>: <colour><number><suffix>§W" and a newline.
	CString GetEffectsText(int levels) const;

private:
	std::array<CFixedPoint, TECH_STATISTIC_COUNT> m_Values{};
	bool m_AllowEscorts = false;
	bool m_ListeningStation = false;
	std::vector<CFixedPoint> m_CombatEvents;
	std::array<CFixedPoint, ORDER_KIND_COUNT> m_OrderEfficiency{};
	std::array<CFixedPoint, ORDER_KIND_COUNT> m_OrderReduction{};
};
