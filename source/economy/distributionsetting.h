#pragma once
// The sliders of a country: each holds its share of a daily total as a CFixedPoint64
// (1.0 = everything). The production sliders divide the industrial capacity, the
// leadership sliders the leadership points; what each slider does with its share
// belongs to the economy subsystem.

#include "core/fixedpoint.h"

class CCountry;

class CDistributionSetting
{
public:
	explicit CDistributionSetting(CCountry* country) : m_pCountry(country) {}
	virtual ~CDistributionSetting() = default;
	CDistributionSetting(const CDistributionSetting&) = delete;
	CDistributionSetting& operator=(const CDistributionSetting&) = delete;

	const CFixedPoint64& GetValue() const { return m_Value; }
	void SetValue(const CFixedPoint64& value) { m_Value = value; }
	CCountry* GetCountry() const { return m_pCountry; }

	// The day's run of the slider over the country's daily total (the IC, or the
	// leadership points, with 15 fraction bits), called once a day in slider order by
	// the country's daily step. Until the economy gives each slider its share-out, the
	// slider only keeps the day's total and its share of it (the total times the
	// slider's value), which its need and tooltip will read.
	virtual void Apply(const CFixedPoint64& total, int flags);
	const CFixedPoint64& GetDailyTotal() const { return m_DailyTotal; }
	const CFixedPoint64& GetDailyShare() const { return m_DailyShare; }

private:
	CCountry* m_pCountry;
	CFixedPoint64 m_Value;
	CFixedPoint64 m_DailyTotal;
	CFixedPoint64 m_DailyShare;
};

class CDistributeConsumerGoods : public CDistributionSetting
{
public:
	using CDistributionSetting::CDistributionSetting;
	// The day's change of dissent with the share p of the IC on consumer goods: the
	// country's consumer-goods demand plus its "dissent" modifier, less p. A share below
	// the demand raises dissent by the shortfall; one above it lowers dissent. The IC
	// does not enter the change.
	CFixedPoint64 GetDissentChange(const CFixedPoint64& share, const CFixedPoint& ic) const;
};
class CDistributeProduction : public CDistributionSetting
{
public:
	using CDistributionSetting::CDistributionSetting;
	// The share funds the country's production queue.
	void Apply(const CFixedPoint64& total, int flags) override;
};
class CDistributeSupply : public CDistributionSetting { public: using CDistributionSetting::CDistributionSetting; };
class CDistributeReinforcement : public CDistributionSetting { public: using CDistributionSetting::CDistributionSetting; };
class CDistributeUpgrade : public CDistributionSetting { public: using CDistributionSetting::CDistributionSetting; };
class CDistributeNCO : public CDistributionSetting { public: using CDistributionSetting::CDistributionSetting; };
class CDistributeDiplomacy : public CDistributionSetting { public: using CDistributionSetting::CDistributionSetting; };
class CDistributeEspionage : public CDistributionSetting { public: using CDistributionSetting::CDistributionSetting; };
class CDistributeResearch : public CDistributionSetting { public: using CDistributionSetting::CDistributionSetting; };
