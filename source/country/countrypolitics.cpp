// A country's domestic politics: the starting figures its politics part keeps, the law
// of each law group, the minister of each government position and how empty positions
// are filled, the monthly drift of party popularity toward party organisation, and the
// party tooltip of the politics view.

#include "country/country.h"

#include "core/random.h"
#include "country/countryenvironment.h"
#include "defs/defines.h"
#include "defs/modifierdefinition.h"
#include "defs/settings.h"
#include "files/keywords.h"
#include "politics/government.h"
#include "politics/ideology.h"
#include "politics/laws.h"
#include "politics/ministers.h"
#include "text/localisedtext.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace
{
// The politics' draws of the game random, by the first number of their random log
// lines (the source line the log has always shown; the second is the ideology's index).
enum EPoliticsDraw
{
	DRAW_POPULARITY_NOISE = 149, // the noise of an ideology's monthly popularity drift
};

// The source column of the monthly drift in the party tables.
constexpr int COLUMN_MONTHLY_DRIFT = CIdeologyData::COLUMN_MONTHLY;

int ModifierIndex(const char* name)
{
	const CModifierDefinition* definition = CModifierDefinition::FindByKeyword(FindKeywordId(name));
	return definition != nullptr ? definition->GetIndex() : -1;
}

// The number of positions from index 1 on held by ministers of the ideology.
int CountMinistersOf(const std::vector<CMinister*>& ministers, const CIdeology* ideology)
{
	int count = 0;
	for (size_t position = 1; position < ministers.size(); ++position)
		if (const CMinister* minister = ministers[position]; minister != nullptr && minister->IsValid() &&
		                                                      ideology != nullptr && minister->GetIdeology() == ideology)
			++count;
	return count;
}

// The value text of one modifier type of a set, without its name; empty when the set
// holds nothing for that type.
CString FormatValueShort(const CModifier& modifier, int index)
{
	if (index < 0)
		return CString();
	const CFixedPoint value = modifier.GetValue(index);
	const CModifierDefinition* definition = CModifierDefinition::Get(index);
	if (value.GetRaw() == 0 || definition == nullptr)
		return CString();
	return CModifier::FormatTypeValue(*definition, value);
}

// a x b / 1000 with a 64-bit product.
int64_t Mul(int64_t a, int64_t b)
{
	return a * b / 1000;
}

// a x 1000 / b; -1 (-0.001) when b is 0.
int64_t Div(int64_t a, int64_t b)
{
	return b == 0 ? -1 : a * 1000 / b;
}
}  // namespace

void CCountryPolitics::KeepStartingValues()
{
	m_StartNationalUnity = m_NationalUnity;
	m_StartPopularity = m_Popularity;
	m_StartOrganization = m_Organization;
	m_StartKept = true;
}

void CCountryPolitics::RestoreStartingValues()
{
	if (!m_StartKept)
		return;
	m_NationalUnity = m_StartNationalUnity;
	m_Popularity = m_StartPopularity;
	m_Organization = m_StartOrganization;
}

void CCountryPolitics::KeepStartingNeutrality()
{
	m_StartNeutrality = m_Neutrality;
	m_StartNeutralityGiven = m_NeutralityRead;
	m_NeutralityRead = false;
}

void CCountryPolitics::RestoreStartingNeutrality()
{
	m_Neutrality = m_StartNeutralityGiven ? m_StartNeutrality : CFixedPoint(50);
}

void CCountry::SetLaw(int group, CLaw* law)
{
	if (group < 0 || law == nullptr)
		return;
	std::vector<CLaw*>& laws = m_Politics.GetLaws();
	if (group >= static_cast<int>(laws.size()))
		laws.resize(static_cast<size_t>(group) + 1, &CNullLaw::GetInstance());
	laws[static_cast<size_t>(group)] = law;
}

void CCountry::SetMinister(int position, CMinister* minister)
{
	std::vector<CMinister*>& ministers = m_Politics.GetMinisters();
	if (position < 0 || position >= static_cast<int>(ministers.size()) || minister == nullptr)
		return;
	ministers[static_cast<size_t>(position)] = minister;
}

void CCountry::AssignMinisters(bool refillAll, bool respectGovernment)
{
	const CGovernmentPositionDataBase& positions = CGovernmentPositionDataBase::GetInstance();
	std::vector<CMinister*>& ministers = m_Politics.GetMinisters();
	const CGovernment* ruling = m_Politics.GetGovernment();
	const CIdeology* rulingIdeology = m_Politics.GetRulingIdeology();
	for (int index = 1; index < static_cast<int>(ministers.size()); ++index)
	{
		const CMinister* current = ministers[static_cast<size_t>(index)];
		if (!refillAll && current != nullptr && current->IsValid())
			continue;
		if (index >= positions.GetCount())
			continue;
		const CGovernmentPosition& position = positions.Get(index);
		if (respectGovernment && ruling != nullptr && !ruling->HasPosition(position))
			continue;
		// Only ministers whose ideology the government allows are eligible (a country
		// without a valid government has no such limit). An exact ideology match wins at
		// once, then the last eligible minister of the ruling ideology's group, then the
		// first eligible minister at all.
		const CGovernment* government = ruling != nullptr && ruling->IsValid() ? ruling : nullptr;
		CMinister* candidate = nullptr;
		bool groupCandidate = false;
		for (CMinister* minister : m_Politics.GetPossibleMinisters())
		{
			if (minister == nullptr || (index != 1 && !minister->CanTakePosition(position)))
				continue;
			if (government != nullptr && !government->IsIdeologyAllowed(minister->GetIdeology()))
				continue;
			const CIdeology* ideology = minister->GetIdeology();
			if (ideology != nullptr && ideology == rulingIdeology)
			{
				candidate = minister;
				break;
			}
			if (ideology != nullptr && rulingIdeology != nullptr && ideology->IsSameGroup(*rulingIdeology))
			{
				candidate = minister;
				groupCandidate = true;
			}
			else if (candidate == nullptr && !groupCandidate)
				candidate = minister;
		}
		if (candidate != nullptr)
			ministers[static_cast<size_t>(index)] = candidate;
	}
}

void CCountry::UpdatePartyPopularity()
{
	const CDefines* defines = CDefines::GetInstance();
	const int64_t rate = defines->GetCountryValue(CDefines::PARTY_POP_CHANGE_RATE).GetRaw();
	const int64_t randomness = defines->GetCountryValue(CDefines::POPULARITIY_RANDOMNESS).GetRaw();
	const int64_t penalty = defines->GetCountryValue(CDefines::ELECTION_MINISTER_DISSENT_PENALTY).GetRaw();
	static const int support = ModifierIndex("ruling_party_support");
	const CIdeologyDataBase& ideologies = CIdeologyDataBase::GetInstance();
	CIdeologyData& popularity = m_Politics.GetPopularity();
	CIdeologyData& organization = m_Politics.GetOrganization();
	// The null ideology (index 0) has no party: it never gains popularity, which a save
	// would not keep.
	for (int index = 1; index < ideologies.GetCount(); ++index)
	{
		const CIdeology& ideology = ideologies.Get(index);
		const int64_t pull = Div(int64_t{organization.GetValue(index).GetRaw()} - popularity.GetValue(index).GetRaw(), rate);
		int64_t ruling = 0;
		if (&ideology == m_Politics.GetRulingIdeology() && support >= 0)
			ruling = m_Modifiers.GetGlobalModifier().GetValue(support).GetRaw();
		const int64_t draw = GetRandomFixedPoint(DRAW_POPULARITY_NOISE, index).GetRaw();
		const int64_t noise = Mul(draw, randomness) - randomness / 2;
		const int ministers = CountMinistersOf(m_Politics.GetMinisters(), &ideology);
		const int64_t dissent = ministers >= 2 ? Mul(Mul(int64_t{ministers} * 1000, m_Politics.GetDissent().GetRaw()), penalty) : 0;
		const int64_t change = ruling + noise + dissent + pull;
		popularity.SetFactor(index, CFixedPoint::FromRaw(static_cast<int32_t>(change)));
		const int64_t value = int64_t{popularity.GetValue(index).GetRaw()} + change;
		if (value >= 0)
			popularity.SetValue(index, CFixedPoint::FromRaw(static_cast<int32_t>(value)), COLUMN_MONTHLY_DRIFT);
	}
	popularity.Normalize();
	organization.Normalize();
	popularity.ClearColumns();
	organization.ClearColumns();
}

CString CCountry::GetPartyTooltip(const CIdeology& ideology) const
{
	const SGrammar settings = CSettings::GetTextSettings();
	const CDefines* defines = CDefines::GetInstance();
	CString text;
	static const int support = ModifierIndex("ruling_party_support");
	if (&ideology == m_Politics.GetRulingIdeology())
		text += FormatValueShort(m_Modifiers.GetGlobalModifier(), support);
	const int ministers = CountMinistersOf(m_Politics.GetMinisters(), &ideology);
	if (ministers >= 2)
	{
		const int64_t dissent = Mul(Mul(int64_t{ministers} * 1000, m_Politics.GetDissent().GetRaw()),
		                            defines->GetCountryValue(CDefines::ELECTION_MINISTER_DISSENT_PENALTY).GetRaw());
		text += "\n" + CLocalisedText(CString("POL_PARTY_MINISTER_DISSENT")).Format(settings) +
		        CString(CFixedPoint::FromRaw(static_cast<int32_t>(dissent)), 2);
	}
	const int index = ideology.GetIndex();
	const int64_t distance = Div(int64_t{m_Politics.GetOrganization().GetValue(index).GetRaw()} - m_Politics.GetPopularity().GetValue(index).GetRaw(),
	                             defines->GetCountryValue(CDefines::PARTY_POP_CHANGE_RATE).GetRaw());
	if (!text.IsEmpty())
		text += "\n";
	text += CLocalisedText(CString("POL_PARTY_DISTANCE_FROM_ORG")).Format(settings) +
	        CString(CFixedPoint::FromRaw(static_cast<int32_t>(distance)), 2);
	return text;
}

CString CCountry::GetNationalUnityTooltip() const
{
	const SGrammar settings = CSettings::GetTextSettings();
	CString text = CString(m_Politics.GetNationalUnity(), 3) + "%\n";
	CString block;
	const CStrategicWarfare& warfare = m_WarRecord.GetStrategicWarfare();
	const std::pair<CFixedPoint, const char*> impacts[] = {{warfare.GetConvoyImpact(), "STW_CONV"},
	                                                       {warfare.GetAlliesImpact(), "STW_ALLIES"},
	                                                       {warfare.GetBombingImpact(), "STW_BOMB"}};
	for (const auto& [impact, key] : impacts)
		if (impact.GetRaw() != 0)
			block += CLocalisedText(CString(key)).Format(settings) + (impact.GetRaw() > 0 ? "\xA7G+" : "\xA7R") +
			         CString(impact, 3) + "\n";
	static const int unity = ModifierIndex("national_unity");
	block += FormatValueShort(m_Modifiers.GetGlobalModifier(), unity);
	if (block.GetLength() > 2)
		text += CLocalisedText(CString("STRMONTHLY_CHANGE")).Format(settings) + "\n" + block;
	return text;
}

// ---------------------------------------------------------------------------------------
// What the government commands use

CFixedPoint CCountry::GetLawChangeCost(const CLaw& law) const
{
	if (GetCountryEnvironment().IsAIControlled(GetTag()))
		return CFixedPoint();
	const CDefines* defines = CDefines::GetInstance();
	const CFixedPoint toMoney = defines != nullptr ? defines->GetEconomyValue(CDefines::IC_TO_MONEY) : CFixedPoint();
	const CFixedPoint base = std::max(CFixedPoint(30) * CFixedPoint(GetBaseIC()), CFixedPoint());
	const CFixedPoint money = base * toMoney * (CFixedPoint(1) + m_Modifiers.GetGlobalModifier().GetValue(MODIFIER_GLOBAL_MONEY));
	return law.GetCost() * money;
}

const SMessageTokenList& CCountry::FillMinisterTextValues()
{
	return RefreshTextValues().ministers;
}

void CCountry::UpdateSubUnitValues()
{
	RecalculateModifiers();
}

void CCountry::RecalculateManpowerBase()
{
	UpdateManpowerGain();
}
