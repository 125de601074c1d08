#pragma once
// What the diplomatic actions share: the diplomacy defines, countries and statuses by
// tag, faction names, war and subject tests, and the tooltip texts every kind gives.

#include "country/country.h"
#include "country/countryenvironment.h"
#include "country/countrytag.h"
#include "defs/countrylookup.h"
#include "defs/defines.h"
#include "defs/playertext.h"
#include "defs/settings.h"
#include "diplomacy/diplomacystatus.h"
#include "text/localisedtext.h"

#include <cstdint>
#include <string>
#include <vector>

namespace FactionActions
{
inline CFixedPoint Define(CDefines::EDiplomacy key)
{
	const CDefines* defines = CDefines::GetInstance();
	return defines != nullptr ? defines->GetDiplomacyValue(key) : CFixedPoint();
}

using CountryTags::CountryOf;

// The status of one country toward another; null when either is no country.
inline CDiplomacyStatus* StatusOf(const CCountryTag& from, const CCountryTag& to)
{
	const CCountry* country = CountryOf(from);
	return country != nullptr && !to.IsNull() ? country->GetRelation(to.GetIndex()) : nullptr;
}

// The recipient is a subject of a country other than the actor.
inline bool IsOthersSubject(const CCountry& recipient, const CCountryTag& actor)
{
	return recipient.IsSubject() && !(recipient.GetOverlord() == actor);
}

using PlayerText::Localise;

// A fixed-point value with 0 to 3 decimals, cut, not rounded; trailing zeros dropped
// when asked.
inline CString FormatFixed(const CFixedPoint& value, int decimals, bool trimZeros = false)
{
	const int64_t raw = value.GetRaw();
	const bool negative = raw < 0;
	const uint64_t magnitude = negative ? static_cast<uint64_t>(-(raw + 1)) + 1u : static_cast<uint64_t>(raw);
	std::string text = (negative ? "-" : "") + std::to_string(magnitude / 1000u);
	std::string fraction = std::to_string(1000u + magnitude % 1000u).substr(1, static_cast<size_t>(decimals));
	if (trimZeros)
		while (!fraction.empty() && fraction.back() == '0')
			fraction.pop_back();
	if (!fraction.empty())
		text += "." + fraction;
	return CString(text.c_str());
}

// "ENROUTE" with the date until which the actor's diplomat to the target is under way.
inline CString EnrouteText(const CCountry& actor, const CCountryTag& target)
{
	CLocalisedText text{CString("ENROUTE")};
	text.AddStringArgument(CString("DATE"), actor.GetDiplomatDate(target.GetIndex()).ToDisplayString());
	return Localise(text);
}

// "DIP_NO_INFL" with the cost of the define, with the given number of decimals.
inline CString NoInfluenceText(CDefines::EDiplomacy cost, int decimals)
{
	CLocalisedText text{CString("DIP_NO_INFL")};
	text.AddStringArgument(CString("INF"), FormatFixed(Define(cost), decimals));
	return Localise(text);
}

// Neutrality less the threat from the country that threatens this one most.
inline CFixedPoint FreeNeutrality(const CCountry& country)
{
	CFixedPoint neutrality = country.GetNeutrality();
	const CCountryTag& threat = country.GetHighestThreat();
	if (const CDiplomacyStatus* status = threat.IsNull() ? nullptr : country.GetRelation(threat.GetIndex()))
		neutrality -= status->GetThreat();
	return neutrality;
}

// The country's faction when it is a real one; null otherwise.
inline CFaction* RealFaction(const CCountry& country)
{
	CFaction* faction = country.GetFaction();
	return GetCountryEnvironment().IsValidFaction(faction) ? faction : nullptr;
}

// The localised name of a faction (its tag's text); empty for none.
inline CString FactionName(const CFaction* faction)
{
	const CString key = GetCountryEnvironment().GetFactionKey(faction);
	return key.IsEmpty() ? CString() : Localise(CLocalisedText(key));
}

inline std::vector<CCountryTag> MembersOf(const CFaction* faction)
{
	std::vector<CCountryTag> members;
	if (faction != nullptr)
		GetCountryEnvironment().GetFactionMembers(faction, members);
	return members;
}

// The country's status toward some member of the faction has a war.
inline bool AtWarWithMember(const CCountry& country, const CFaction* faction)
{
	for (const CCountryTag& member : MembersOf(faction))
		if (const CDiplomacyStatus* status = country.GetRelation(member.GetIndex()); status != nullptr && status->HasWar())
			return true;
	return false;
}

inline bool HasWarWith(const CCountry& country, const CCountryTag& other)
{
	const CDiplomacyStatus* status = country.GetRelation(other.GetIndex());
	return status != nullptr && status->HasWar();
}

// The "align_towards" value of a static modifier (0 for none).
CFixedPoint AlignTowardsValue(const CStaticModifier* modifier);
// The static modifier "align_towards_" + the faction's tag; null for none.
const CStaticModifier* AlignModifierOf(const CFaction* faction);
}  // namespace FactionActions
