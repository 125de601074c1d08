#pragma once
// What the faction actions (faction membership, influence, alignment) share: the
// diplomacy defines, countries by tag, faction names and war tests.

#include "country/country.h"
#include "country/countryenvironment.h"
#include "country/countrytag.h"
#include "defs/defines.h"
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

inline CCountry* CountryOf(const CCountryTag& tag)
{
	return tag.IsNull() ? nullptr : tag.GetCountry();
}

inline CString Localise(const CLocalisedText& text)
{
	return text.Format(CSettings::GetTextSettings());
}

inline CString Localise(const char* key)
{
	return Localise(CLocalisedText(CString(key)));
}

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
