/*
 * Builds, serialises, checks and carries out the commands that set a country's distribution
 * sliders and edit its research list. Slider commands turn positions or weights into shares on
 * construction, and Execute normalises them again because shares read from the stream bypass the
 * constructors. Research commands hold a technology pointer that travels as its key and is looked
 * up again on reading. ReadToken handles its own key and passes others to its base class, so
 * country data is read there. IsValid holds the rules; Execute repeats only the null checks it
 * needs to avoid a crash.
 */
#include "commands/researchcommands.h"

#include "country/country.h"
#include "country/distributionsetting.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"
#include "technology/technology.h"
#include "technology/technologydatabase.h"

#include <cmath>
#include <cstdint>

namespace
{
// The static local looks the id up on the first call and keeps it, so later reads and writes skip
// the text lookup. The two functions below work the same way.
int DataKey()
{
	static const int key = GetOrAddKeywordId("data");
	return key;
}

int TechnologyKey()
{
	static const int key = GetOrAddKeywordId("technology");
	return key;
}

int DirectionKey()
{
	static const int key = GetOrAddKeywordId("direction");
	return key;
}

constexpr int64_t WHOLE = CFixedPoint64::SCALE;
}  // namespace

// Sliders ----------------------------------------------------------------------------------

std::vector<CFixedPoint64> CSliderCommand::Normalise(const std::vector<CFixedPoint64>& values, bool dropNegative)
{
	// With dropNegative a negative value adds nothing here and becomes a zero share below; without
	// it, the value lowers the sum and yields a negative share.
	int64_t total = 0;
	for (const CFixedPoint64& value : values)
		total += dropNegative && value.GetRaw() < 0 ? 0 : value.GetRaw();
	std::vector<CFixedPoint64> shares;
	// An empty result means no usable distribution, and leaving here also keeps the division below
	// from dividing by zero.
	if (total <= 0)
		return shares;
	shares.reserve(values.size());
	for (const CFixedPoint64& value : values)
	{
		// Must clamp exactly as the sum did, or the shares would not match their total. Truncation
		// can leave the result slightly short: three equal values give 10922 each, 32766 together.
		const int64_t raw = dropNegative && value.GetRaw() < 0 ? 0 : value.GetRaw();
		// Positions are slider values of at most a few wholes: the product stays in 64 bits.
		shares.push_back(CFixedPoint64::FromRaw(static_cast<int64_t>(static_cast<__int128>(raw) * WHOLE / total)));
	}
	return shares;
}

std::vector<CFixedPoint64> CSliderCommand::FromWeights(const std::vector<float>& weights)
{
	float total = 0.0f;
	std::vector<float> kept;
	kept.reserve(weights.size());
	for (const float weight : weights)
	{
		// NaN fails the comparison and counts 0 too.
		kept.push_back(weight > 0.0f ? weight : 0.0f);
		total += kept.back();
	}
	std::vector<CFixedPoint64> shares;
	// Written as a negated comparison so that a NaN total is refused too. An infinite total would
	// turn finite weights into 0 and an infinite one into NaN.
	if (!(total > 0.0f) || std::isinf(total))
		return shares;
	shares.reserve(kept.size());
	for (const float weight : kept)
	{
		const float fraction = weight / total;
		// Adding a half before the cast rounds to the nearest unit. Weights 1 and 2 give 10922.67
		// and 21845.33, stored as 10923 and 21845. Three equal weights give 10923 each, one unit
		// over the whole, which Execute's normalising takes back to 10922 each.
		const double scaled = fraction >= 0.0f ? fraction * 32768.0f + 0.5f : fraction * 32768.0f - 0.5f;
		shares.push_back(CFixedPoint64::FromRaw(static_cast<int64_t>(scaled)));
	}
	return shares;
}

void CSliderCommand::Write(CWriter& writer) const
{
	CCountryCommand::Write(writer);
	writer.WriteFixedPoint64List(DataKey(), m_Shares);
}

void CSliderCommand::ReadToken(CReader& reader, int key)
{
	if (key == DataKey())
	{
		// A second list replaces the first rather than lengthening it.
		m_Shares.clear();
		reader.ReadFixedPoint64List(m_Shares);
	}
	else
		CCountryCommand::ReadToken(reader, key);
}

bool CSliderCommand::IsValid() const
{
	// A list left empty by Normalise or FromWeights fails here, so a command built from unusable
	// positions is invalid rather than a reset to zero.
	if (static_cast<int>(m_Shares.size()) != m_SliderCount)
		return false;
	int64_t total = 0;
	for (const CFixedPoint64& share : m_Shares)
	{
		if (share.GetRaw() < 0 || share.GetRaw() > WHOLE)
			return false;
		total += share.GetRaw();
	}
	// The sum need not equal the whole, since Execute divides by it; it only has to be above 0.
	return total > 0 && IsCountryValid();
}

void CSliderCommand::Execute()
{
	CCountry* country = GetCountry();
	if (country == nullptr)
		return;
	// If nothing can be normalised the list is empty, the loop does not run and the sliders keep
	// their values.
	const std::vector<CFixedPoint64> shares = Normalise(m_Shares, true);
	const std::vector<CDistributionSetting*> sliders = GetSliders(*country);
	// Stops at the shorter list, so a count mismatch leaves the surplus sliders untouched.
	for (size_t i = 0; i < shares.size() && i < sliders.size(); ++i)
		if (sliders[i] != nullptr)
			sliders[i]->SetValue(shares[i]);
}

// The slider count is not written to the stream, so this constructor must set it for IsValid to
// accept shares read later.
CChangeInvestmentCommand::CChangeInvestmentCommand()
	: TCommand(CCountryTag(), CDistributionSetting::_PRODUCTION_numof_, std::vector<CFixedPoint64>())
{
}

CChangeInvestmentCommand::CChangeInvestmentCommand(const CCountryTag& country,
                                                   const std::vector<CFixedPoint64>& positions)
	: TCommand(country, CDistributionSetting::_PRODUCTION_numof_, Normalise(positions, true))
{
}

CChangeInvestmentCommand::CChangeInvestmentCommand(const CCountryTag& country, float consumer, float production,
                                                   float supply, float reinforcement, float upgrade)
	: TCommand(country, CDistributionSetting::_PRODUCTION_numof_,
	                 FromWeights({consumer, production, supply, reinforcement, upgrade}))
{
}

std::vector<CDistributionSetting*> CChangeInvestmentCommand::GetSliders(CCountry& country) const
{
	return country.GetDistribution();
}

CChangeLeadershipCommand::CChangeLeadershipCommand()
	: TCommand(CCountryTag(), CDistributionSetting::_LEADERSHIP_numof_, std::vector<CFixedPoint64>())
{
}

namespace
{
// Four shares from the first four positions, over the sum of all of them; none when a
// list is shorter than four or sums to 0.
std::vector<CFixedPoint64> LeadershipShares(const std::vector<CFixedPoint64>& positions)
{
	// Negative positions are kept here, unlike for investment, so a negative one among the first
	// four gives a share that IsValid refuses.
	std::vector<CFixedPoint64> shares = CSliderCommand::Normalise(positions, false);
	if (shares.size() < static_cast<size_t>(CDistributionSetting::_LEADERSHIP_numof_))
		return {};
	// Cutting after the division leaves the four short of the whole: five equal positions give
	// 6553 each, 26212 for four, which Execute scales up to 8192 each.
	shares.resize(CDistributionSetting::_LEADERSHIP_numof_);
	return shares;
}
}  // namespace

CChangeLeadershipCommand::CChangeLeadershipCommand(const CCountryTag& country,
                                                   const std::vector<CFixedPoint64>& positions)
	: TCommand(country, CDistributionSetting::_LEADERSHIP_numof_, LeadershipShares(positions))
{
}

CChangeLeadershipCommand::CChangeLeadershipCommand(const CCountryTag& country, float officers, float diplomacy,
                                                   float espionage, float research)
	: TCommand(country, CDistributionSetting::_LEADERSHIP_numof_,
	                 FromWeights({officers, diplomacy, espionage, research}))
{
}

std::vector<CDistributionSetting*> CChangeLeadershipCommand::GetSliders(CCountry& country) const
{
	return country.GetLeadershipDistribution();
}

// Research -------------------------------------------------------------------------------------

void CResearchCommand::Write(CWriter& writer) const
{
	CCountryCommand::Write(writer);
	// Without a technology the key is left out, and a reader's command keeps the technology it
	// had.
	if (m_pTechnology != nullptr)
		writer.WriteKeyword(TechnologyKey(), GetOrAddKeywordId(m_pTechnology->GetKey().GetCharPtr()));
}

void CResearchCommand::ReadToken(CReader& reader, int key)
{
	if (key == TechnologyKey())
	{
		CString text;
		if (reader.ReadString(text))
			if (const CTechnology* technology = CTechnologyDataBase::GetInstance().FindTechnology(text))
				m_pTechnology = technology;
	}
	else
		CCountryCommand::ReadToken(reader, key);
}

bool CResearchCommand::IsTechnologyValid() const
{
	// An index of 0 or below is refused along with a null technology.
	return m_pTechnology != nullptr && m_pTechnology->GetIndex() > 0 && IsCountryValid();
}

bool CResearchCommand::IsInResearchList() const
{
	const CCountry* country = GetCountry();
	// Also false when the country or technology is missing, so a false result alone does not prove
	// that the technology could be added.
	return country != nullptr && m_pTechnology != nullptr && country->GetResearch().Contains(m_pTechnology->GetIndex());
}

CStartResearchCommand::CStartResearchCommand() : TCommand(CCountryTag(), nullptr)
{
}

CStartResearchCommand::CStartResearchCommand(const CCountryTag& country, const CTechnology* technology)
	: TCommand(country, technology)
{
}

bool CStartResearchCommand::IsValid() const
{
	// The order matters: IsTechnologyValid rules out a null technology before CanResearch is
	// called through the pointer.
	return IsTechnologyValid() && !IsInResearchList() && m_pTechnology->CanResearch(m_Country);
}

void CStartResearchCommand::Execute()
{
	// Whether the technology is already listed is tested in IsValid, not here.
	if (CCountry* country = GetCountry(); country != nullptr && m_pTechnology != nullptr)
		country->AddResearch(m_pTechnology->GetIndex());
}

CStopResearchCommand::CStopResearchCommand() : TCommand(CCountryTag(), nullptr)
{
}

CStopResearchCommand::CStopResearchCommand(const CCountryTag& country, const CTechnology* technology)
	: TCommand(country, technology)
{
}

bool CStopResearchCommand::IsValid() const
{
	return IsTechnologyValid() && IsInResearchList();
}

void CStopResearchCommand::Execute()
{
	if (CCountry* country = GetCountry(); country != nullptr && m_pTechnology != nullptr)
		country->RemoveResearch(m_pTechnology->GetIndex());
}

CChangeTechPriorityCommand::CChangeTechPriorityCommand() : TCommand(CCountryTag(), nullptr)
{
}

CChangeTechPriorityCommand::CChangeTechPriorityCommand(const CCountryTag& country, const CTechnology* technology,
                                                       int direction)
	: TCommand(country, technology), m_Direction(direction)
{
}

void CChangeTechPriorityCommand::Write(CWriter& writer) const
{
	CResearchCommand::Write(writer);
	writer.WriteInt(DirectionKey(), m_Direction);
}

// Keys fall through three levels: direction here, technology in CResearchCommand, the rest in
// CCountryCommand.
void CChangeTechPriorityCommand::ReadToken(CReader& reader, int key)
{
	if (key == DirectionKey())
		reader.ReadInt(m_Direction);
	else
		CResearchCommand::ReadToken(reader, key);
}

bool CChangeTechPriorityCommand::IsValid() const
{
	return IsTechnologyValid() && IsInResearchList();
}

void CChangeTechPriorityCommand::Execute()
{
	CCountry* country = GetCountry();
	if (country == nullptr || m_pTechnology == nullptr || m_Direction == 0)
		return;
	// The list holds technology indices, so the entry is found by index, not by pointer.
	MoveListEntry(country->AccessResearch(), m_pTechnology->GetIndex(), m_Direction);
}

void RegisterResearchCommandPrototypes()
{
	RegisterCommandPrototype(new CChangeInvestmentCommand());
	RegisterCommandPrototype(new CChangeLeadershipCommand());
	RegisterCommandPrototype(new CStartResearchCommand());
	RegisterCommandPrototype(new CStopResearchCommand());
	RegisterCommandPrototype(new CChangeTechPriorityCommand());
}
