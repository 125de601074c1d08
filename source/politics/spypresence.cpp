#include "politics/spypresence.h"

#include "core/random.h"
#include "country/country.h"
#include "country/countryenvironment.h"
#include "country/countrymessages.h"
#include "defs/defines.h"
#include "defs/modifierdefinition.h"

namespace
{
// Where the sweep's draws come from, for the random log.
constexpr int RANDOM_WHERE_SWEEP = 2195;

void PostSpiesFound(const char* type, CCountry& actor, CCountry& target, const CCountry& where)
{
	CCountryMessages& messages = GetCountryMessages();
	CMessageType* messageType = messages.GetMessageType(CString(type));
	// Nobody to show it to (no screen): its values are not worth building.
	if (!messages.IsSeen(*messageType))
		return;
	const CCountryTag player = GetCountryEnvironment().GetLocalPlayerTag();
	CCountry* local = player.IsNull() ? nullptr : player.GetCountry();
	CMessageTokens values;
	if (local != nullptr)
		for (const std::pair<CString, CString>& value : local->FillTextValues())
			values.push_back(SMessageToken{value.first, value.second});
	values.push_back({CString("WHERE"), where.GetTag().GetName()});
	messages.PostMessage(CMessage(messageType, values, actor.GetTag(), actor.GetCapital(), target.GetTag()));
}
}  // namespace

bool CSpyPresence::IsHostile(const CCountry& owner, const CCountry& host) const
{
	if (m_Mission == SPYMISSION_COUNTER_ESPIONAGE)
		return &owner != &host && !host.IsFriend(owner.GetTag(), false);
	return m_Mission >= 2 && m_Mission <= 12;
}

void CSpyPresence::ExecuteMission(CCountry& owner, CCountry& host)
{
	const CDefines* defines = CDefines::GetInstance();
	if (m_Mission == SPYMISSION_COUNTER_ESPIONAGE)
		CounterEspionage(owner, host);
	else if (m_Mission == SPYMISSION_INCREASE_THREAT && defines != nullptr)
	{
		const CFixedPoint amount = m_Level * defines->GetCountryValue(CDefines::SPY_THREAT_INCREASE_ACTION);
		host.SpreadThreat(amount, CFixedPoint(1), host.GetActingCapitalLocation());
	}
}

void CSpyPresence::CounterEspionage(CCountry& owner, CCountry& host)
{
	const CDefines* defines = CDefines::GetInstance();
	if (defines == nullptr)
		return;
	const bool home = &owner == &host;
	CFixedPoint strength = defines->GetCountryValue(CDefines::SPY_DETECTION_CHANCE);
	if (home)
		strength += owner.GetGlobalModifier().GetValue(MODIFIER_COUNTER_ESPIONAGE);
	CFixedPoint sweep = m_Level * strength;
	if (home && m_Mission != SPYMISSION_COUNTER_ESPIONAGE)
		sweep = CFixedPoint::FromRaw(sweep.GetRaw() / 5);
	const int64_t bonus = host.GetGlobalModifier().GetValue(MODIFIER_ESPIONAGE_BONUS).GetRaw();
	const CCountryDataBase& countries = CCountryDataBase::GetInstance();
	const int hostIndex = host.GetTag().GetIndex();
	for (int index = 0; index < countries.GetCount(); ++index)
	{
		CCountry* other = countries.GetCountry(index);
		if (other == nullptr || other == &owner)
			continue;
		CSpyPresence* spies = other->GetSpyPresence(hostIndex);
		if (spies == nullptr || spies->GetLevel() < CFixedPoint(1) || !other->Exists())
			continue;
		int64_t value = sweep.GetRaw();
		if (owner.IsFriend(other->GetTag(), true))
		{
			if (!home || !spies->IsHostile(*other, host))
				continue;
			value += 1000;
		}
		int64_t chance = value * (1000 - bonus) / 1000;
		if (spies->GetMission() == SPYMISSION_NONE)
			chance = chance * defines->GetCountryValue(CDefines::NO_MISSION_SPY_DETECTION_MULTIPLIER).GetRaw() / 1000;
		// The draws as 0 to 0.999 and as a whole number from 0 up.
		int32_t draw = GetRandomFixedPoint(RANDOM_WHERE_SWEEP, index).GetRaw();
		if (draw < 0)
			draw += 1000;
		if (draw >= chance)
			continue;
		if ((GetRandomInteger(RANDOM_WHERE_SWEEP, index) & 0x7fffffff) % 100 >= 10)
			continue;
		spies->SetLevel(spies->GetLevel() - CFixedPoint(1));
		if (home)
			owner.SetSpiesCaught(owner.GetSpiesCaught() + 1);
		const CCountryTag player = GetCountryEnvironment().GetLocalPlayerTag();
		if (!player.IsNull() && player == owner.GetTag())
			PostSpiesFound("SPIESFOUNDUS", owner, *other, *other);
		else if (!player.IsNull() && player == other->GetTag())
			PostSpiesFound("SPIESFOUNDTHEM", *other, owner, host);
	}
}
