#pragma once
// The sliders of a country. Every day a country shares out its total IC over five IC
// sliders and its total leadership over four leadership sliders. A slider holds its
// percentage of the pool (a CFixedPoint64, 1.0 = the whole pool) and, once a day, turns
// its share of the pool into its effect: money and dissent, the production queue,
// supplies, reinforcement, upgrades, officers, diplomatic influence, spies and research.
// Each slider also reports its need (how much of its pool it could use), a need text, a
// warning colour, a tooltip and its name for the production screen and the scripts.
//
// The index of a slider is its place in its pool's vector (the constants below). A share
// of a pool total T is T x percentage, the 64-bit product shifted right by 15 bits.

#include "core/fixedpoint.h"
#include "core/string.h"

#include <array>
#include <vector>

class CCountry;
class CTechnology;
class CUnit;

class CDistributionSetting
{
public:
	// IC sliders.
	static constexpr int _PRODUCTION_CONSUMER_ = 0;
	static constexpr int _PRODUCTION_PRODUCTION_ = 1;
	static constexpr int _PRODUCTION_SUPPLY_ = 2;
	static constexpr int _PRODUCTION_REINFORCEMENT_ = 3;
	static constexpr int _PRODUCTION_UPGRADE_ = 4;
	static constexpr int _PRODUCTION_numof_ = 5;
	// Leadership sliders.
	static constexpr int _LEADERSHIP_NCO_ = 0;
	static constexpr int _LEADERSHIP_DIPLOMACY_ = 1;
	static constexpr int _LEADERSHIP_ESPIONAGE_ = 2;
	static constexpr int _LEADERSHIP_RESEARCH_ = 3;
	static constexpr int _LEADERSHIP_numof_ = 4;

	explicit CDistributionSetting(CCountry* country) : m_pCountry(country) {}
	virtual ~CDistributionSetting() = default;
	CDistributionSetting(const CDistributionSetting&) = delete;
	CDistributionSetting& operator=(const CDistributionSetting&) = delete;

	// The day's run over the pool total (the country's IC, or its leadership, with 15
	// fraction bits), called once a day in slider order by the country's daily step.
	virtual void Apply(const CFixedPoint64& total) = 0;
	// "SLIDER_NEED" and the need with 2 decimals; empty for officers and espionage.
	virtual CString GetNeedText() const = 0;
	// "§R" when the share at a percentage falls short of the need, "§W" otherwise; empty
	// for the sliders without a need colour.
	virtual CString GetNeedColour(const CFixedPoint64& percentage) const = 0;
	// The need in the pool's unit.
	virtual CFixedPoint64 GetNeeded() const { return CFixedPoint64(); }
	virtual CString GetTooltip(const CFixedPoint64& percentage) const = 0;
	// The localisation key of the name.
	virtual const CString& GetNameKey() const = 0;
	// The localised name; written over out, in the room out already holds where it is
	// enough.
	CString GetName() const;
	void WriteName(CString& out) const;

	const CFixedPoint64& GetPercentage() const { return m_Value; }
	const CFixedPoint64& GetValue() const { return m_Value; }
	void SetValue(const CFixedPoint64& value) { m_Value = value; }
	CCountry* GetCountry() const { return m_pCountry; }

	// The pool total of the last run, and this slider's share of it.
	const CFixedPoint64& GetDailyTotal() const { return m_DailyTotal; }
	const CFixedPoint64& GetDailyShare() const { return m_DailyShare; }

	// The working state a kind keeps between its runs (not saved) back to its start: the
	// country calls it whenever it resets its sliders, before a saved game is read, so a
	// loaded game runs the same in any process.
	virtual void ResetWorkingState()
	{
		m_DailyTotal = CFixedPoint64();
		m_DailyShare = CFixedPoint64();
	}
	// The same working state as raw numbers in a fixed order, for a save, and back, so
	// that a loaded game's hours until the next run read what the last one left (the
	// needs that the computer players weigh). Restore takes the kind's values from at
	// and moves past them; false, and nothing taken, when fewer remain.
	virtual void SaveWorkingState(std::vector<int64_t>& values) const
	{
		values.push_back(m_DailyTotal.GetRaw());
		values.push_back(m_DailyShare.GetRaw());
	}
	virtual bool RestoreWorkingState(const std::vector<int64_t>& values, size_t& at)
	{
		if (values.size() < at + 2)
			return false;
		m_DailyTotal = CFixedPoint64::FromRaw(values[at]);
		m_DailyShare = CFixedPoint64::FromRaw(values[at + 1]);
		at += 2;
		return true;
	}

	// total x percentage, the 64-bit product shifted right by 15 bits.
	static CFixedPoint64 Share(const CFixedPoint64& total, const CFixedPoint64& percentage)
	{
		return CFixedPoint64::FromRaw((total.GetRaw() * percentage.GetRaw()) >> CFixedPoint64::FRACTION_BITS);
	}

protected:
	// Keeps the run's total and share; every kind's Apply starts with it.
	void Begin(const CFixedPoint64& total)
	{
		m_DailyTotal = total;
		m_DailyShare = Share(total, m_Value);
	}
	// "SLIDER_NEED" directly followed by the need with 2 decimals.
	CString FormatNeedText() const;
	// The IC sliders' colour: total IC x percentage against the need, both cut to
	// hundredths.
	CString FormatICNeedColour(const CFixedPoint64& percentage) const;

private:
	CCountry* m_pCountry;
	CFixedPoint64 m_Value;
	CFixedPoint64 m_DailyTotal;
	CFixedPoint64 m_DailyShare;
};

// IC sliders -------------------------------------------------------------------------------

class CDistributeConsumerGoods : public CDistributionSetting
{
public:
	using CDistributionSetting::CDistributionSetting;
	// Money from the base IC, the IC spent on the share, and dissent moved by the day's
	// change.
	void Apply(const CFixedPoint64& total) override;
	CString GetNeedText() const override { return FormatNeedText(); }
	CString GetNeedColour(const CFixedPoint64& percentage) const override { return FormatICNeedColour(percentage); }
	// Total IC x max(0, demand + the "dissent" modifier).
	CFixedPoint64 GetNeeded() const override;
	CString GetTooltip(const CFixedPoint64& percentage) const override;
	const CString& GetNameKey() const override;

	// The day's money: base IC (0 when negative) x "IC_TO_MONEY" x (1 + the money
	// modifier); the share does not enter it.
	CFixedPoint GetMoneyIncome() const;
	// The day's change of dissent with the share p: the country's consumer-goods demand
	// plus its "dissent" modifier, less p. The IC does not enter the change.
	CFixedPoint64 GetDissentChange(const CFixedPoint64& share, const CFixedPoint& ic) const;
	CFixedPoint64 GetDissentChange(const CFixedPoint64& share) const { return GetDissentChange(share, CFixedPoint()); }

private:
	// demand + the "dissent" modifier, at least 0.
	CFixedPoint GetDemandShare() const;
};

class CDistributeProduction : public CDistributionSetting
{
public:
	using CDistributionSetting::CDistributionSetting;
	void Apply(const CFixedPoint64& total) override;
	CString GetNeedText() const override { return FormatNeedText(); }
	CString GetNeedColour(const CFixedPoint64& percentage) const override { return FormatICNeedColour(percentage); }
	CFixedPoint64 GetNeeded() const override { return m_Need; }
	CString GetTooltip(const CFixedPoint64& percentage) const override;
	const CString& GetNameKey() const override;
	// The need: the daily costs of the queued constructions.
	void UpdateNeed();
	const CFixedPoint64& GetUsedIC() const { return m_Used; }
	void ResetWorkingState() override
	{
		CDistributionSetting::ResetWorkingState();
		m_Used = CFixedPoint64();
		m_Need = CFixedPoint64();
	}
	void SaveWorkingState(std::vector<int64_t>& values) const override
	{
		CDistributionSetting::SaveWorkingState(values);
		values.push_back(m_Used.GetRaw());
		values.push_back(m_Need.GetRaw());
	}
	bool RestoreWorkingState(const std::vector<int64_t>& values, size_t& at) override
	{
		if (values.size() < at + 4 || !CDistributionSetting::RestoreWorkingState(values, at))
			return false;
		m_Used = CFixedPoint64::FromRaw(values[at]);
		m_Need = CFixedPoint64::FromRaw(values[at + 1]);
		at += 2;
		return true;
	}

private:
	CFixedPoint64 m_Used;
	CFixedPoint64 m_Need;
};

class CDistributeSupply : public CDistributionSetting
{
public:
	using CDistributionSetting::CDistributionSetting;
	// Makes the day's supplies, spreads them over the home provinces by their IC (unless
	// the arcade option is on), the rest into the stock, and spends the IC.
	void Apply(const CFixedPoint64& total) override;
	CString GetNeedText() const override { return FormatNeedText(); }
	CString GetNeedColour(const CFixedPoint64& percentage) const override { return FormatICNeedColour(percentage); }
	CFixedPoint64 GetNeeded() const override;
	CString GetTooltip(const CFixedPoint64& percentage) const override;
	const CString& GetNameKey() const override;
	// total x p x "IC_TO_SUPPLIES" x (1 + technology + modifier), in 64 bits, saturated at
	// 99999.000 either way.
	CFixedPoint64 GetSuppliesProduced(const CFixedPoint64& percentage, const CFixedPoint64& total) const;

private:
	// "IC_TO_SUPPLIES" x (1 + "IC_TO_SUPPLIES_TECH" + the global supplies modifier).
	CFixedPoint64 GetSuppliesPerIC() const;
};

class CDistributeReinforcement : public CDistributionSetting
{
public:
	using CDistributionSetting::CDistributionSetting;
	// Refills the sub-units of the country's units (prioritised units first) from the
	// manpower in stock, a day's step at a time, while the day's share lasts; every
	// sub-unit that lacks strength counts in the need, paid or not.
	void Apply(const CFixedPoint64& total) override;
	CString GetNeedText() const override { return FormatNeedText(); }
	CString GetNeedColour(const CFixedPoint64& percentage) const override { return FormatICNeedColour(percentage); }
	// The IC the last run's refills asked for.
	CFixedPoint64 GetNeeded() const override { return CFixedPoint64(m_ICNeeded); }
	CString GetTooltip(const CFixedPoint64& percentage) const override;
	const CString& GetNameKey() const override;
	// The need in thousandths, as the run summed it.
	const CFixedPoint& GetICNeeded() const { return m_ICNeeded; }
	// The last run's manpower: what the missing strength needs, and what was used.
	const CFixedPoint& GetManpowerNeeded() const { return m_ManpowerNeeded; }
	const CFixedPoint& GetManpowerUsed() const { return m_ManpowerUsed; }
	void ResetWorkingState() override
	{
		CDistributionSetting::ResetWorkingState();
		m_ICNeeded = CFixedPoint();
		m_ManpowerNeeded = CFixedPoint();
		m_ManpowerUsed = CFixedPoint();
	}
	void SaveWorkingState(std::vector<int64_t>& values) const override
	{
		CDistributionSetting::SaveWorkingState(values);
		values.push_back(m_ICNeeded.GetRaw());
		values.push_back(m_ManpowerNeeded.GetRaw());
		values.push_back(m_ManpowerUsed.GetRaw());
	}
	bool RestoreWorkingState(const std::vector<int64_t>& values, size_t& at) override
	{
		if (values.size() < at + 5 || !CDistributionSetting::RestoreWorkingState(values, at))
			return false;
		m_ICNeeded = CFixedPoint::FromRaw(static_cast<int32_t>(values[at]));
		m_ManpowerNeeded = CFixedPoint::FromRaw(static_cast<int32_t>(values[at + 1]));
		m_ManpowerUsed = CFixedPoint::FromRaw(static_cast<int32_t>(values[at + 2]));
		at += 3;
		return true;
	}

private:
	CFixedPoint m_ICNeeded;
	CFixedPoint m_ManpowerNeeded;
	CFixedPoint m_ManpowerUsed;
	// The day's order of the units (kept to spare the allocation).
	std::vector<CUnit*> m_Order;
};

class CDistributeUpgrade : public CDistributionSetting
{
public:
	using CDistributionSetting::CDistributionSetting;
	// Brings the sub-units' technology components up to the country's levels, a step a
	// day each, paying a share of the type's cost per step while the day's share lasts.
	void Apply(const CFixedPoint64& total) override;
	CString GetNeedText() const override { return FormatNeedText(); }
	CString GetNeedColour(const CFixedPoint64& percentage) const override { return FormatICNeedColour(percentage); }
	// The IC the last run's upgrade steps cost.
	CFixedPoint64 GetNeeded() const override { return CFixedPoint64(m_ICNeeded); }
	CString GetTooltip(const CFixedPoint64& percentage) const override;
	const CString& GetNameKey() const override;
	// The need in thousandths, as the run summed it.
	const CFixedPoint& GetICNeeded() const { return m_ICNeeded; }
	// The sub-units with a component below the country's level on the last run.
	int GetPendingSubUnits() const { return m_Pending; }
	void ResetWorkingState() override
	{
		CDistributionSetting::ResetWorkingState();
		m_ICNeeded = CFixedPoint();
		m_Pending = 0;
	}
	void SaveWorkingState(std::vector<int64_t>& values) const override
	{
		CDistributionSetting::SaveWorkingState(values);
		values.push_back(m_ICNeeded.GetRaw());
		values.push_back(m_Pending);
	}
	bool RestoreWorkingState(const std::vector<int64_t>& values, size_t& at) override
	{
		if (values.size() < at + 4 || !CDistributionSetting::RestoreWorkingState(values, at))
			return false;
		m_ICNeeded = CFixedPoint::FromRaw(static_cast<int32_t>(values[at]));
		m_Pending = static_cast<int>(values[at + 1]);
		at += 2;
		return true;
	}

private:
	CFixedPoint m_ICNeeded;
	int m_Pending = 0;
	std::vector<CUnit*> m_Order;
};

// Leadership sliders -----------------------------------------------------------------------

class CDistributeNCO : public CDistributionSetting
{
public:
	using CDistributionSetting::CDistributionSetting;
	// Officers grow by L x p x "LEADERSHIP_TO_OFFICERS" x (1 + officer recruitment).
	void Apply(const CFixedPoint64& total) override;
	CString GetNeedText() const override { return CString(); }
	CString GetNeedColour(const CFixedPoint64&) const override { return CString(); }
	CString GetTooltip(const CFixedPoint64& percentage) const override;
	const CString& GetNameKey() const override;
	// The officers a day at a percentage, in thousandths.
	CFixedPoint GetDailyOfficers(const CFixedPoint64& percentage) const;
};

class CDistributeDiplomacy : public CDistributionSetting
{
public:
	using CDistributionSetting::CDistributionSetting;
	// Influence grows by L x p x "LEADERSHIP_TO_DIPLOMACY".
	void Apply(const CFixedPoint64& total) override;
	CString GetNeedText() const override { return FormatNeedText(); }
	// "§W" once the day's influence at p reaches the upkeep, else "§R".
	CString GetNeedColour(const CFixedPoint64& percentage) const override;
	// The influence upkeep over "LEADERSHIP_TO_DIPLOMACY", in leadership.
	CFixedPoint64 GetNeeded() const override;
	CString GetTooltip(const CFixedPoint64& percentage) const override;
	const CString& GetNameKey() const override;
	// The influence a day at a percentage of the last run's leadership.
	CFixedPoint GetDailyInfluence(const CFixedPoint64& percentage) const;
};

class CDistributeEspionage : public CDistributionSetting
{
public:
	using CDistributionSetting::CDistributionSetting;
	// Trains spies into the pool and places whole spies abroad by priority, round-robin
	// over the days.
	void Apply(const CFixedPoint64& total) override;
	CString GetNeedText() const override { return CString(); }
	CString GetNeedColour(const CFixedPoint64&) const override { return CString(); }
	CString GetTooltip(const CFixedPoint64& percentage) const override;
	const CString& GetNameKey() const override;
	// The round-robin cursor of a priority 1 to 3 (a country index, 1 at the start).
	int GetCursor(int priority) const { return priority >= 1 && priority <= 3 ? m_Cursors[static_cast<size_t>(priority - 1)] : 0; }
	// A saved cursor back (below 1: the first country).
	void SetCursor(int priority, int cursor)
	{
		if (priority >= 1 && priority <= 3)
			m_Cursors[static_cast<size_t>(priority - 1)] = cursor < 1 ? 1 : cursor;
	}
	void ResetWorkingState() override
	{
		CDistributionSetting::ResetWorkingState();
		m_Cursors = {1, 1, 1};
	}

private:
	std::array<int, 3> m_Cursors{1, 1, 1};
	// Per effective priority 0 to 3: the countries counted on the last run (kept to
	// spare the allocation).
	std::array<int, 4> m_Counts{};
};

class CDistributeResearch : public CDistributionSetting
{
public:
	using CDistributionSetting::CDistributionSetting;
	// Hands at most one point a day to each technology of the research list, in order,
	// and announces each level gained.
	void Apply(const CFixedPoint64& total) override;
	CString GetNeedText() const override { return FormatNeedText(); }
	CString GetNeedColour(const CFixedPoint64&) const override { return CString(); }
	// The number of technologies being researched.
	CFixedPoint64 GetNeeded() const override;
	CString GetTooltip(const CFixedPoint64& percentage) const override;
	const CString& GetNameKey() const override;

private:
	// The message of a level gained (the local player's country only).
	void PostResearchMessage(const CTechnology& technology, const std::vector<int>& blocked) const;

	// Working lists of a run, kept to spare allocations: the multi-level technologies
	// completed, and (for the local player) those that could not be researched before
	// the step.
	std::vector<int> m_Repeat;
	std::vector<int> m_Blocked;
};
