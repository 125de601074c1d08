#pragma once
// The commands that steer where a country puts its IC and leadership and what it
// researches: the IC sliders ("change_investment"), the leadership sliders
// ("change_leadership"), and the research list: start ("start_research"), stop
// ("stop_research") and move ("change_tech_priority") a technology.
//
//     change_investment = { tickstamp = 65535 istargetasynchronous = no identity = 0
//         country = "GER" data = { 0.75000 0.25000 0.00000 0.00000 0.00000 } }
//
// A share is a fraction of the whole with 15 fraction bits (32768 is the whole), one per
// slider in slider order. Shares read from the stream are checked, and normalised when
// executed: a negative share counts 0 and each is divided by the sum.

#include "commands/countrycommand.h"
#include "core/fixedpoint.h"

#include <vector>

class CDistributionSetting;
class CTechnology;

class CSliderCommand : public CCountryCommand
{
public:
	// Base, "country", then "data" when the list is not empty.
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	// As many shares as sliders, each from 0 to the whole, not all 0.
	bool IsValid() const override;
	// The shares, normalised, become the slider values.
	void Execute() override;

	const std::vector<CFixedPoint64>& GetShares() const { return m_Shares; }
	// The shares normalised to a sum of the whole (each x 32768 / sum, truncated);
	// empty when they sum to 0 or less.
	static std::vector<CFixedPoint64> Normalise(const std::vector<CFixedPoint64>& values, bool dropNegative);
	// The shares of single-precision weights (a weight not above 0 counts 0), rounded;
	// empty when the weights sum to 0.
	static std::vector<CFixedPoint64> FromWeights(const std::vector<float>& weights);

protected:
	CSliderCommand(int typeId, const CCountryTag& country, int sliderCount, std::vector<CFixedPoint64> shares)
		: CCountryCommand(typeId, country), m_SliderCount(sliderCount), m_Shares(std::move(shares))
	{
	}
	CSliderCommand(const CSliderCommand& other) = default;
	virtual std::vector<CDistributionSetting*> GetSliders(CCountry& country) const = 0;

	int m_SliderCount;
	std::vector<CFixedPoint64> m_Shares;
};

class CChangeInvestmentCommand : public TCommand<CChangeInvestmentCommand, "change_investment", CSliderCommand>
{
public:
	CChangeInvestmentCommand();
	// The sliders' raw positions (negative ones count 0), turned into shares.
	CChangeInvestmentCommand(const CCountryTag& country, const std::vector<CFixedPoint64>& positions);
	// Five weights of the scripts, in slider order.
	CChangeInvestmentCommand(const CCountryTag& country, float consumer, float production, float supply,
	                         float reinforcement, float upgrade);

protected:
	std::vector<CDistributionSetting*> GetSliders(CCountry& country) const override;
};

class CChangeLeadershipCommand : public TCommand<CChangeLeadershipCommand, "change_leadership", CSliderCommand>
{
public:
	CChangeLeadershipCommand();
	// The sliders' raw positions: four shares from the first four, over the sum of all.
	CChangeLeadershipCommand(const CCountryTag& country, const std::vector<CFixedPoint64>& positions);
	CChangeLeadershipCommand(const CCountryTag& country, float officers, float diplomacy, float espionage,
	                         float research);

protected:
	std::vector<CDistributionSetting*> GetSliders(CCountry& country) const override;
};

// The research commands: a country and a technology, written by its key.
class CResearchCommand : public CCountryCommand
{
public:
	// Base, "country", "technology".
	void Write(CWriter& writer) const override;
	// "technology": a key the database does not know leaves the technology as it was.
	void ReadToken(CReader& reader, int key) override;

	const CTechnology* GetTechnology() const { return m_pTechnology; }

protected:
	CResearchCommand(int typeId, const CCountryTag& country, const CTechnology* technology)
		: CCountryCommand(typeId, country), m_pTechnology(technology)
	{
	}
	CResearchCommand(const CResearchCommand& other) = default;
	// A technology, the country's and sent by a machine that may; and whether it is in the
	// country's research list.
	bool IsTechnologyValid() const;
	bool IsInResearchList() const;

	const CTechnology* m_pTechnology;
};

class CStartResearchCommand : public TCommand<CStartResearchCommand, "start_research", CResearchCommand>
{
public:
	CStartResearchCommand();
	CStartResearchCommand(const CCountryTag& country, const CTechnology* technology);
	// Not in the list yet, and the country may research it.
	bool IsValid() const override;
	// Appended at the end of the list.
	void Execute() override;
};

class CStopResearchCommand : public TCommand<CStopResearchCommand, "stop_research", CResearchCommand>
{
public:
	CStopResearchCommand();
	CStopResearchCommand(const CCountryTag& country, const CTechnology* technology);
	// In the list.
	bool IsValid() const override;
	void Execute() override;
};

class CChangeTechPriorityCommand : public TCommand<CChangeTechPriorityCommand, "change_tech_priority", CResearchCommand>
{
public:
	CChangeTechPriorityCommand();
	// direction -2 to the top, -1 up one, 1 down one, 2 to the bottom, 0 no move.
	CChangeTechPriorityCommand(const CCountryTag& country, const CTechnology* technology, int direction);
	// Base, "country", "technology", "direction".
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	// In the list.
	bool IsValid() const override;
	void Execute() override;

private:
	int m_Direction = 0;
};

// Registers the prototypes (RegisterCommandPrototypes calls it).
void RegisterResearchCommandPrototypes();
