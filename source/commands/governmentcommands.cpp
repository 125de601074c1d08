/*
 * Carries out four changes to how a country is governed: a minister in a position, a law,
 * mobilisation and the policy towards an occupied country. Write and ReadToken turn each command
 * into keyed fields and back, IsValid judges the assembled command and its sender, and Execute
 * alters the country. Execute repeats only the null checks, so ownership, index and pairing rules
 * hold only if IsValid passed first. The law and mobilisation commands share CutToMaximums, which
 * must follow the update of the sub-unit values because it compares against the maximums then in
 * force. Messages are worded for the local player and never feed back into the game.
 */
#include "commands/governmentcommands.h"
#include "commands/countrycommand.h"

#include "commands/commandauthority.h"
#include "commands/commandmessages.h"
#include "country/country.h"
#include "country/countryenvironment.h"
#include "defs/defines.h"
#include "diplomacy/diplomacystatus.h"
#include "country/construction.h"
#include "defs/goodspool.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"
#include "gamestate/currentgamestate.h"
#include "log/logstream.h"
#include "map/province.h"
#include "politics/laws.h"
#include "politics/ministers.h"
#include "politics/occupationpolicy.h"
#include "technology/subunitdefinitions.h"
#include "units/subunit.h"
#include "units/unit.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace
{
CString TagText(const CCountryTag& tag)
{
	return CString(tag.GetTag());
}

// The answer differs from machine to machine, so it may steer messages only; a change to the game
// that depended on it would make the machines' games drift apart.
bool IsLocalPlayer(const CCountryTag& tag)
{
	return GetCountryEnvironment().GetLocalPlayerTag() == tag;
}

// A message of the command's country to whoever sees its type.
void Post(const char* typeName, const CMessageTokens& values, const CCountryTag& country)
{
	CCountryMessages& messages = GetCountryMessages();
	messages.PostMessage(CMessage(messages.GetMessageType(CString(typeName)), values, country, 0, CCountryTag()));
}

CFixedPoint Clamped(int64_t raw)
{
	// Holds the result at the 32-bit limits instead of letting the cast wrap: a raw 3000000000
	// becomes 2147483647, not a negative number.
	raw = std::clamp<int64_t>(raw, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
	return CFixedPoint::FromRaw(static_cast<int32_t>(raw));
}

// Every sub-unit of the country above its maximum is cut to it (its highest strength
// starting again from there); the men go back to the manpower, scaled by the factor in
// thousandths. With organisation, organisation above its maximum is cut too.
void CutToMaximums(CCountry& country, int64_t factor, bool organisation)
{
	for (CUnit* unit : country.GetUnits())
	{
		if (unit == nullptr)
			continue;
		for (CSubUnit* subUnit : *unit)
		{
			if (subUnit == nullptr)
				continue;
			const CFixedPoint maximum = subUnit->GetMaxStrength();
			if (subUnit->GetStrength() > maximum)
			{
				// The refund is taken from the old strength, so it has to be worked out before
				// SetStrength below.
				const CFixedPoint refund = GetExcessStrengthManpower(*subUnit, subUnit->GetStrength() - maximum);
				// The product is formed in 64 bits before the division. A refund of raw 4000 with
				// factor 500 gives back 2000; with factor 1000 it gives back the full 4000.
				country.ChangeManpower(Clamped(int64_t{refund.GetRaw()} * factor / 1000));
				// Zeroed before the new strength is set; done afterwards, it would leave the
				// highest strength at zero instead of at the cut value.
				subUnit->SetHighest(CFixedPoint());
				subUnit->SetStrength(maximum);
			}
			if (organisation)
			{
				const CFixedPoint most = subUnit->GetMaxOrganisation();
				if (subUnit->GetOrganisation() > most)
					subUnit->SetOrganisation(most);
			}
		}
	}
}

// The description's first white colour code shown as the pop-up's own.
CString FirstWhiteAsBlue(const CString& text)
{
	std::string bytes = text.GetStdString();
	// The search matches the marker byte and its letter together, so the byte at + 1 always
	// exists. Only that letter is replaced; later white codes in the same text stay white.
	const size_t at = bytes.find("\xA7" "W");
	if (at != std::string::npos)
		bytes[at + 1] = 'b';
	return CString(bytes.c_str());
}
}  // namespace

CFixedPoint GetExcessStrengthManpower(const CSubUnit& subUnit, const CFixedPoint& excess)
{
	// The share is measured against the type's own maximum, not the sub-unit's current one that
	// CutToMaximums compares with.
	const CSubUnitDefinition& type = subUnit.GetDefinition();
	const int64_t maximum = type.GetMaxStrength().GetRaw();
	// Keeps the division below from a zero maximum, and makes a strength at or below the maximum
	// give back nothing.
	if (maximum <= 0 || excess.GetRaw() <= 0)
		return CFixedPoint();
	// Both divisions drop the remainder. An excess of raw 5000 on a maximum of 30000 gives a share
	// of 166 thousandths; with a build manpower of raw 3000 the result is 166 * 3000 / 1000 = 498.
	const int64_t share = int64_t{excess.GetRaw()} * 1000 / maximum;
	return Clamped(share * type.GetBuildCostManpower().GetRaw() / 1000);
}

// ---------------------------------------------------------------------------------------
// Ministers

CChangeMinisterCommand::CChangeMinisterCommand() : TCommand()
{
}

CChangeMinisterCommand::CChangeMinisterCommand(const CCountryTag& country, CMinister* minister, CGovernmentPosition* position)
	: TCommand(), m_Country(country), m_pMinister(minister), m_pPosition(position)
{
}

void CChangeMinisterCommand::Write(CWriter& writer) const
{
	CCommand::Write(writer);
	// A missing minister is written as the null identity and a missing position as 0. ReadToken
	// turns the first back into no minister, and IsValid refuses index 0, so a half-filled command
	// stays refused after the trip.
	writer.WriteId(KW_id, m_pMinister != nullptr ? m_pMinister->CReferenceObject::GetId() : CID());
	writer.WriteInt(KW_position, m_pPosition != nullptr ? m_pPosition->GetIndex() : 0);
	writer.WriteString(KW_country, TagText(m_Country));
}

void CChangeMinisterCommand::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "id"))
	{
		CID id;
		// Cleared first, so that an unreadable or null identity leaves no minister rather than one
		// from an earlier read.
		m_pMinister = nullptr;
		// Only a minister: the identity may name an object of any kind.
		if (reader.ReadId(id) && !id.IsNull())
			m_pMinister = dynamic_cast<CMinister*>(FindObjectById(id));
	}
	else if (reader.IsKey(key, "position"))
	{
		int index = 0;
		reader.ReadInt(index);
		m_pPosition = CGovernmentPositionDataBase::GetInstance().GetPositionByIndex(index);
	}
	else if (reader.IsKey(key, "country"))
		m_Country = ReadCountryTag(reader);
	else
		CCommand::ReadToken(reader, key);
}

bool CChangeMinisterCommand::IsValid() const
{
	const CCountry* country = CountryOfTag(m_Country);
	// The country is tested first because the upper bound comes from its own list of ministers.
	// With a list of 11 entries the positions 1 to 10 pass; 0 and 11 are refused, which keeps the
	// index given to SetMinister inside the list.
	if (country == nullptr || m_pMinister == nullptr || !m_pMinister->IsValid() || m_pPosition == nullptr ||
	    !m_pPosition->IsValid() || m_pPosition->GetIndex() <= 0 ||
	    m_pPosition->GetIndex() >= static_cast<int>(country->GetMinisters().size()))
		return false;
	// The minister must be one of the country's own: a peer could name anyone's.
	if (!country->GetPossibleMinisters().Contains(m_pMinister) && !country->GetHistoricalMinisters().Contains(m_pMinister))
		return false;
	return IsSentFor(*this, m_Country);
}

void CChangeMinisterCommand::Execute()
{
	CCountry* country = CountryOfTag(m_Country);
	if (country == nullptr || m_pMinister == nullptr || m_pPosition == nullptr)
		return;
	country->SetMinister(m_pPosition->GetIndex(), m_pMinister);
	// The appointment above happens on every machine that runs the command; what follows is only
	// the message. Any further change to the game belongs before this return.
	if (!IsLocalPlayer(m_Country))
		return;
	CMessageTokens values;
	values.push_back({CString("MINISTERNAME"), m_pMinister->GetName()});
	// The personality is looked up for the position being filled, so the same minister can be
	// described differently in another post.
	values.push_back({CString("PERSONALITY_DESC"), m_pMinister->GetPersonality(*m_pPosition).GetDescription()});
	values.push_back({CString("POSITION"), m_pPosition->GetName()});
	Post("MINISTER_APPOINTED", values, m_Country);
}

// ---------------------------------------------------------------------------------------
// Laws

CChangeLawCommand::CChangeLawCommand() : TCommand()
{
}

CChangeLawCommand::CChangeLawCommand(const CCountryTag& country, CLaw* law, CLawGroup* group)
	: TCommand(), m_Country(country), m_pLaw(law), m_pGroup(group)
{
}

void CChangeLawCommand::Write(CWriter& writer) const
{
	CCommand::Write(writer);
	writer.WriteInt(GetOrAddKeywordId("law"), m_pLaw != nullptr ? m_pLaw->GetIndex() : 0);
	writer.WriteInt(KW_position, m_pGroup != nullptr ? m_pGroup->GetIndex() : 0);
	writer.WriteString(KW_country, TagText(m_Country));
}

// Law and group are looked up separately, so their keys can come in either order; whether they
// belong together is left to IsValid.
void CChangeLawCommand::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "law"))
	{
		int index = 0;
		reader.ReadInt(index);
		m_pLaw = CLawDataBase::GetInstance().GetLaw(index);
	}
	else if (reader.IsKey(key, "position"))
	{
		int index = 0;
		reader.ReadInt(index);
		m_pGroup = CLawDataBase::GetInstance().GetLawGroup(index);
	}
	else if (reader.IsKey(key, "country"))
		m_Country = ReadCountryTag(reader);
	else
		CCommand::ReadToken(reader, key);
}

bool CChangeLawCommand::IsValid() const
{
	// A law goes only into its own group's slot: anything else would leave the country
	// with two laws of one group and none of another.
	if (CountryOfTag(m_Country) == nullptr || m_pLaw == nullptr || !m_pLaw->IsValid() || m_pGroup == nullptr ||
	    !m_pGroup->IsValid() || m_pLaw->GetGroup() != m_pGroup || !IsSentFor(*this, m_Country))
		return false;
	// The law's "allow" condition, as the politics screen offers it: every machine tests it
	// on the same game, so a law the country may not have is refused everywhere alike.
	if (!m_pLaw->ValidFor(m_Country))
	{
		// Reached only once the sender and the pairing of law and group have passed, so those
		// refusals leave no line in the log.
		LOG_STREAM(LOG_ERROR) << "Command change_law refused: " << m_pLaw->GetKey() << " is not allowed for "
		                      << m_Country.GetTag() << "\n";
		return false;
	}
	return true;
}

void CChangeLawCommand::Execute()
{
	CCountry* country = CountryOfTag(m_Country);
	if (country == nullptr || m_pLaw == nullptr || m_pGroup == nullptr)
		return;
	country->SetLaw(m_pGroup->GetIndex(), m_pLaw);
	country->GetPool().Add(CGoodsPool::_MONEY_, -country->GetLawChangeCost(*m_pLaw));
	if (IsLocalPlayer(m_Country))
	{
		CMessageTokens values;
		values.push_back({CString("LAWNAME"), m_pLaw->GetCountryName(TagText(m_Country))});
		values.push_back({CString("DESC"), FirstWhiteAsBlue(m_pLaw->GetDescriptionText())});
		values.push_back({CString("EFFECT"), m_pLaw->GetDescription()});
		values.push_back({CString("POSITION"), m_pGroup->GetKey()});
		Post("LAW_APPOINTED", values, m_Country);
	}
	// The values must be brought up to date under the new law before the cut at the end, which
	// would otherwise measure against the old maximums.
	country->UpdateSubUnitValues();
	for (CConstruction* construction : country->GetConstructions())
	{
		if (construction == nullptr)
			continue;
		// A single veteran brigade was costed when it left its unit: it keeps that cost.
		if (construction->IsMilitary())
		{
			// The cast is unchecked and relies on IsMilitary() being true for
			// CMilitaryConstruction alone. One brigade with experience above zero is skipped; two
			// such brigades, or one with zero experience, are costed again.
			const auto& brigades = static_cast<const CMilitaryConstruction*>(construction)->GetBrigades();
			if (brigades.size() == 1 && brigades.front() != nullptr && brigades.front()->GetExperience() > CFixedPoint())
				continue;
		}
		construction->RecalculateCost();
	}
	// Factor 1000 returns the men in full, unlike demobilisation, and organisation is cut as well.
	CutToMaximums(*country, 1000, true);
}

// ---------------------------------------------------------------------------------------
// Mobilisation

CToggleMobilizationCommand::CToggleMobilizationCommand() : TCommand()
{
}

CToggleMobilizationCommand::CToggleMobilizationCommand(const CCountryTag& country, bool mobilize)
	: TCommand(), m_Country(country), m_Mobilize(mobilize)
{
}

void CToggleMobilizationCommand::Write(CWriter& writer) const
{
	CCommand::Write(writer);
	writer.WriteString(KW_country, TagText(m_Country));
	writer.WriteBool(KW_which, m_Mobilize);
}

void CToggleMobilizationCommand::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "country"))
		m_Country = ReadCountryTag(reader);
	else if (reader.IsKey(key, "which"))
		reader.ReadBool(m_Mobilize);
	else
		CCommand::ReadToken(reader, key);
}

bool CToggleMobilizationCommand::IsValid() const
{
	const CCountry* country = CountryOfTag(m_Country);
	// Refusing a country already in the wanted state matters because Execute does not look at the
	// old state: a repeat would spread the threat a second time.
	return country != nullptr && country->IsMobilized() != m_Mobilize && !country->IsAtWar() && IsSentFor(*this, m_Country);
}

void CToggleMobilizationCommand::Execute()
{
	CCountry* country = CountryOfTag(m_Country);
	if (country == nullptr)
		return;
	country->SetMobilized(m_Mobilize);
	// Taking the mobilisation modifier away does not sum the modifiers again by itself:
	// the reserves' peace strength below must be the one without it.
	if (!m_Mobilize)
		country->UpdateSubUnitValues();
	country->Recalculate();
	// The same impact is spread with +1 when mobilising and -1 when demobilising, so the second
	// works against the first. Without the defines no threat is spread, but the rest of the
	// command still runs.
	if (const CDefines* defines = CDefines::GetInstance())
		country->SpreadThreatFrom(defines->GetCountryValue(CDefines::MOBILIZE_THREAT_IMPACT),
		                          CFixedPoint(m_Mobilize ? 1 : -1), country->GetActingCapitalLocation());

	CMessageTokens values;
	// The texts come from the local player's ministers, not those of the country that acts, so the
	// values differ between machines. With no local country the message carries only COUNTRY.
	if (CCountry* local = GetCountryEnvironment().GetLocalPlayerTag().GetCountry())
		values = ToMessageTokens(local->FillMinisterTextValues());
	values.push_back({CString("COUNTRY"), TagText(m_Country)});
	const bool ours = IsLocalPlayer(m_Country);
	Post(m_Mobilize ? (ours ? "WE_MOBILIZE" : "OTHER_MOBILIZE") : (ours ? "WE_DEMOBILIZE" : "OTHER_DEMOBILIZE"), values,
	     m_Country);

	if (!m_Mobilize)
	{
		// Without the defines the factor is 0: strengths are still cut, but no manpower comes
		// back. Organisation is left alone here.
		const CDefines* defines = CDefines::GetInstance();
		const int64_t factor = defines != nullptr ? defines->GetCountryValue(CDefines::DEMOBILIZATION_FACTOR).GetRaw() : 0;
		CutToMaximums(*country, factor, false);
	}
}

// ---------------------------------------------------------------------------------------
// Occupation policies

CChangeOccupationPolicyCommand::CChangeOccupationPolicyCommand()
	: TCommand(), m_pPolicy(&CNullOccupationPolicy::GetInstance())
{
}

// m_pPolicy is never null: both constructors fall back to the null policy and ReadToken assigns
// only a policy it has found. Write and Execute rely on this and use the pointer untested.
CChangeOccupationPolicyCommand::CChangeOccupationPolicyCommand(const CCountryTag& occupier, const CCountryTag& occupied,
                                                               const COccupationPolicy* policy)
	: TCommand(), m_Occupier(occupier), m_Occupied(occupied),
	  m_pPolicy(policy != nullptr ? policy : &CNullOccupationPolicy::GetInstance())
{
}

void CChangeOccupationPolicyCommand::Write(CWriter& writer) const
{
	CCommand::Write(writer);
	writer.WriteString(KW_which, TagText(m_Occupier));
	writer.WriteString(KW_target, TagText(m_Occupied));
	writer.WriteString(KW_occupation_policy, m_pPolicy->GetKey());
}

void CChangeOccupationPolicyCommand::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "which"))
		m_Occupier = ReadCountryTag(reader);
	else if (reader.IsKey(key, "target"))
		m_Occupied = ReadCountryTag(reader);
	else if (reader.IsKey(key, "occupation_policy"))
	{
		CString text;
		reader.ReadString(text);
		if (const COccupationPolicy* policy = COccupationPolicyDataBase::GetInstance().FindPolicy(text))
			m_pPolicy = policy;
	}
	else
		CCommand::ReadToken(reader, key);
}

bool CChangeOccupationPolicyCommand::IsValid() const
{
	return IsSentFor(*this, m_Occupier);
}

void CChangeOccupationPolicyCommand::Execute()
{
	CCountry* occupier = CountryOfTag(m_Occupier);
	CCurrentGameState* state = CCurrentGameState::GetInstance();
	// IsValid does not look at the occupied country, so an empty tag has to be caught here.
	if (occupier == nullptr || m_Occupied.IsNull() || state == nullptr)
		return;
	// The policy is stored before the provinces are recalculated, so that they can pick up the new
	// one. With no relation to the occupied country nothing is stored, yet the recalculation still
	// runs.
	if (CDiplomacyStatus* status = occupier->GetRelation(m_Occupied.GetIndex()))
		status->SetOccupationPolicy(*m_pPolicy);
	// Both tests are needed: if GER controls provinces of its own, of FRA and of POL, a policy
	// towards FRA recalculates only the ones FRA owns.
	for (int id : occupier->GetControlledProvinces())
		if (CProvince* province = state->GetProvince(id); province != nullptr && province->GetOwner() == m_Occupied)
			province->RecalculateModifiers();
	occupier->UpdateSubUnitValues();
}

void RegisterGovernmentCommandPrototypes()
{
	// The prototypes are built empty, with no country named. A further command class in this file
	// needs its own line here.
	RegisterCommandPrototype(new CChangeMinisterCommand());
	RegisterCommandPrototype(new CChangeLawCommand());
	RegisterCommandPrototype(new CToggleMobilizationCommand());
	RegisterCommandPrototype(new CChangeOccupationPolicyCommand());
}
