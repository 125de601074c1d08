#pragma once
// CCountryEconomy: a country's economy in figures: the goods pools, the production and
// leadership sliders with the player's slider locks, the industrial capacity before and
// after the resources' limit, the manpower with its gain and what new units may still use,
// the leadership the sliders divide, the blockade of its ports, and the trade routes
// gathered for the computer player's script.
//
// The sliders are made and deleted by the country, which they point back to; the part
// only holds them.

#include "core/fixedpoint.h"
#include "defs/goodspool.h"

#include <vector>

class CDistributionSetting;
class CTradeRoute;

class CCountryEconomy
{
public:
	// Back to a new game: no leadership, IC, manpower or goods, and the sliders equal and
	// unlocked (see ResetSliders).
	void Reset();
	// Every slider of a kind an equal share of its total, its working state back to its
	// start, and no lock.
	void ResetSliders();

	// Goods amounts by pool (the country's pool names): produced at home, convoyed,
	// traded, used, the national stockpile and the daily economy's working pools.
	static constexpr int POOL_COUNT = 23;
	using GoodsPools = CGoodsPool[POOL_COUNT];
	GoodsPools& GetGoodsPools() { return m_GoodsPools; }
	const GoodsPools& GetGoodsPools() const { return m_GoodsPools; }

	// The five IC sliders (consumer goods, production, supply, reinforcement, upgrade),
	// the four leadership sliders (officers, diplomacy, espionage, research), and per
	// production slider 1 where the player locked it.
	std::vector<CDistributionSetting*>& GetProductionDistribution() { return m_ProductionDistribution; }
	const std::vector<CDistributionSetting*>& GetProductionDistribution() const { return m_ProductionDistribution; }
	std::vector<CDistributionSetting*>& GetLeadershipDistribution() { return m_LeadershipDistribution; }
	const std::vector<CDistributionSetting*>& GetLeadershipDistribution() const { return m_LeadershipDistribution; }
	std::vector<int>& GetSliderLocks() { return m_SliderLocks; }
	const std::vector<int>& GetSliderLocks() const { return m_SliderLocks; }

	// The IC the production sliders divide (after the resources' limit), the maximum IC
	// (before it), the provinces' summed IC, the owned cores' IC in the acting capital's
	// owner area, and the IC the stock's resources cannot run (negative; 0 when they
	// suffice). All recomputed.
	int GetAvailableIC() const { return m_AvailableIC; }
	void SetAvailableIC(int ic) { m_AvailableIC = ic; }
	int GetMaxIC() const { return m_MaxIC; }
	void SetMaxIC(int ic) { m_MaxIC = ic; }
	int GetBaseIC() const { return m_BaseIC; }
	void SetBaseIC(int ic) { m_BaseIC = ic; }
	const CFixedPoint& GetConnectedIC() const { return m_ConnectedIC; }
	void SetConnectedIC(const CFixedPoint& ic) { m_ConnectedIC = ic; }
	const CFixedPoint& GetICShortfall() const { return m_ICShortfall; }
	void SetICShortfall(const CFixedPoint& shortfall) { m_ICShortfall = shortfall; }
	// The IC figures came from the save ("ic_figures"): the load's recalculation keeps them.
	bool AreICFiguresRead() const { return m_ICFiguresRead; }
	void SetICFiguresRead(bool read) { m_ICFiguresRead = read; }

	// Manpower in stock; manpower gained in a month at full strength, x MAX_MANPOWER
	// (recomputed monthly); the manpower new units may still use (set when "manpower" is
	// read, recomputed every day).
	const CFixedPoint& GetManpower() const { return m_Manpower; }
	void SetManpower(const CFixedPoint& manpower) { m_Manpower = manpower; }
	const CFixedPoint& GetManpowerGain() const { return m_ManpowerGain; }
	void SetManpowerGain(const CFixedPoint& gain) { m_ManpowerGain = gain; }
	const CFixedPoint& GetProjectedManpower() const { return m_ProjectedManpower; }
	void SetProjectedManpower(const CFixedPoint& manpower) { m_ProjectedManpower = manpower; }
	// The manpower the country file gave, which a new game starts with; without
	// "manpower" in the file a new game starts from the manpower ceiling. The read mark
	// is a "manpower" key read since the last keep.
	const CFixedPoint& GetStartManpower() const { return m_StartManpower; }
	bool IsStartManpowerGiven() const { return m_StartManpowerGiven; }
	bool IsManpowerRead() const { return m_ManpowerRead; }
	void SetManpowerRead(bool read) { m_ManpowerRead = read; }
	// Keeps the manpower as the start's, given when a "manpower" key was read since the
	// last keep, and clears the read mark.
	void KeepStartManpower()
	{
		m_StartManpower = m_Manpower;
		m_StartManpowerGiven = m_ManpowerRead;
		m_ManpowerRead = false;
	}

	// Leadership points the leadership sliders divide (worked out daily, saved as
	// "total_leadership").
	const CFixedPoint& GetTotalLeadership() const { return m_TotalLeadership; }
	void SetTotalLeadership(const CFixedPoint& leadership) { m_TotalLeadership = leadership; }

	// Closed home ports over home ports (recomputed monthly).
	const CFixedPoint& GetBlockadeRatio() const { return m_BlockadeRatio; }
	void SetBlockadeRatio(const CFixedPoint& ratio) { m_BlockadeRatio = ratio; }
	// The manpower gain and the blockade ratio came from the save ("manpower_gain",
	// "blockade_ratio"): they stand, as in the game that saved, until their next update.
	bool AreFiguresRead() const { return m_FiguresRead; }
	void SetFiguresRead(bool read) { m_FiguresRead = read; }

	// The trade routes gathered for the computer player's script, not owned.
	std::vector<CTradeRoute*>& GetAITradeRoutes() { return m_AITradeRoutes; }

private:
	CGoodsPool m_GoodsPools[POOL_COUNT];
	std::vector<CDistributionSetting*> m_ProductionDistribution;
	std::vector<CDistributionSetting*> m_LeadershipDistribution;
	std::vector<int> m_SliderLocks;
	int m_AvailableIC = 0;
	int m_MaxIC = 0;
	int m_BaseIC = 0;
	CFixedPoint m_ConnectedIC;
	CFixedPoint m_ICShortfall;
	bool m_ICFiguresRead = false;
	CFixedPoint m_Manpower;
	CFixedPoint m_ManpowerGain;
	CFixedPoint m_ProjectedManpower;
	CFixedPoint m_StartManpower;
	bool m_StartManpowerGiven = false;
	bool m_ManpowerRead = false;
	CFixedPoint m_TotalLeadership;
	CFixedPoint m_BlockadeRatio;
	bool m_FiguresRead = false;
	std::vector<CTradeRoute*> m_AITradeRoutes;
};
