// A country's relations with the others: the relation value shared by both sides, casus
// belli, the monthly drift and its explanation, diplomats on their way, governments in
// exile it may liberate, victory over a country, the occupied share, and the neutrality a
// country must fall to before it may declare war, explained.

#include "country/country.h"

#include "country/countryenvironment.h"
#include "country/countryhooks.h"
#include "defs/defines.h"
#include "defs/playertext.h"
#include "defs/settings.h"
#include "diplomacy/diplomacystatus.h"
#include "map/map.h"
#include "map/province.h"
#include "politics/faction.h"
#include "text/localisedtext.h"

namespace
{
// Looks in the game's province table when that holds slots, and in the map's own provinces
// otherwise. Either way id 0, negative ids and ids at or past the count give null, so callers must
// check the result.
CProvince* ProvinceAt(int id)
{
	if (const int slots = CProvince::GetGameProvinceSlotCount(); slots > 0)
		return id > 0 && id < slots ? CProvince::FindGameProvince(id) : nullptr;
	const CMap* map = CMap::GetInstance();
	if (map == nullptr || id <= 0 || id >= map->GetProvinceCount())
		return nullptr;
	return map->GetProvince(id);
}

// The contributions of the monthly relation drift, in the order the tooltip lists them.
struct SRelationTerm
{
	const char* m_Key;
	// Raw fixed-point units, in thousandths of a relation point per month: 250 is 0.25 a month.
	int32_t m_Amount;
};
constexpr SRelationTerm TERM_DEPENDENCY{"DIPRELCH_DEPENDENCY", 250};
constexpr SRelationTerm TERM_WAR{"DIPRELCH_WAR", -100};
constexpr SRelationTerm TERM_NEIGHBOUR{"DIPRELCH_NBOR_PEACE", 50};
constexpr SRelationTerm TERM_GUARANTEE{"DIPRELCH_GUARANTEE", 80};
constexpr SRelationTerm TERM_ACCESS{"DIPRELCH_HASACCESS", 25};
// Raw as well, so 100000 stands for a relation value of 100.
constexpr int32_t RELATION_CAP = 100000;

// The text behind the key must carry a VAL placeholder for the value to show up.
CString LocaliseWithValue(const char* key, const CString& value)
{
	CLocalisedText text{CString(key)};
	text.AddStringArgument("VAL", value);
	return text.Format(CSettings::GetTextSettings());
}
}  // namespace

// The terms of the drift that hold between this country and another, through a visitor.
template <class TVisit>
void VisitRelationTerms(const CCountry& country, const CCountryTag& other, TVisit&& visit)
{
	// Both the trend and its tooltip run through this one list of conditions, so a term added here
	// reaches the sum and the explanation together. Without a relation entry nothing is visited.
	const CDiplomacyStatus* status = country.GetRelation(other.GetIndex());
	if (status == nullptr)
		return;
	const CCountry* target = other.GetCountry();
	if (status->IsOverlord() || status->IsVassal())
		visit(TERM_DEPENDENCY);
	if (status->HasWar())
		visit(TERM_WAR);
	// Peace here means that neither country is at war with anyone, not merely that the two are at
	// peace with each other. A tag with no country behind it counts as peaceful.
	if (country.IsNeighbour(other.GetIndex()) && !country.IsAtWar() && (target == nullptr || !target->IsAtWar()))
		visit(TERM_NEIGHBOUR);
	if (status->IsGuaranteed() || status->IsGuaranting())
		visit(TERM_GUARANTEE);
	if (status->HasMilitaryAccess())
		visit(TERM_ACCESS);
}

// Keeps the value equal on both sides, so callers should call it for one side only; a second call
// from the other country would apply the delta twice.
void CCountry::AddRelationValue(const CCountryTag& tag, const CFixedPoint& delta)
{
	CDiplomacyStatus* status = GetRelation(tag.GetIndex());
	if (status == nullptr)
		return;
	const CFixedPoint value = status->GetValue() + delta;
	status->SetValue(value);
	// The other side receives the value read back from this status, not the computed sum, so both
	// match even if the setter adjusts what it stores.
	if (const CCountry* other = tag.GetCountry())
		if (CDiplomacyStatus* reverse = other->GetRelation(GetTag().GetIndex()))
			reverse->SetValue(status->GetValue());
}

// One-sided, unlike the relation value: only this country's status gets the flag, and a country's
// own tag is ignored.
void CCountry::AddCasusBelliAgainst(const CCountryTag& tag)
{
	if (tag.GetIndex() == GetTag().GetIndex())
		return;
	if (CDiplomacyStatus* status = GetRelation(tag.GetIndex()))
		status->SetCasusBelliFlag(true);
}

// Adds up the terms that hold and returns the monthly drift. For example, a vassal that is also a
// neighbour, with both at peace, gives 250 + 50 = 300 raw, or 0.3 a month.
CFixedPoint CCountry::GetRelationTrend(const CCountryTag& tag) const
{
	const CDiplomacyStatus* status = GetRelation(tag.GetIndex());
	if (status == nullptr)
		return CFixedPoint();
	int32_t sum = 0;
	VisitRelationTerms(*this, tag, [&](const SRelationTerm& term) { sum += term.m_Amount; });
	// Above the cap only growth stops; a negative sum still pulls the value down.
	if (status->GetValue().GetRaw() > RELATION_CAP && sum > 0)
		sum = 0;
	const CCountryEnvironment& environment = GetCountryEnvironment();
	const CCountry* other = tag.GetCountry();
	const bool overlordLink = (m_Standing.HasOverlord() && m_Standing.GetOverlord() == tag) ||
	                          (other != nullptr && other->m_Standing.HasOverlord() && other->m_Standing.GetOverlord() == GetTag());
	// Comes after the cap check, so an overlord and its subject keep this bonus above the cap when
	// the AI runs both. The outer maximum stops negative terms from eating into it: a sum of -100
	// gives 2000, not 1900.
	if (overlordLink && environment.IsAIControlled(GetTag()) && environment.IsAIControlled(tag))
		sum = std::max(sum + 2000, 2000);
	return CFixedPoint::FromRaw(sum);
}

void CCountry::SendDiplomat(int tagIndex, const CKyvDate& date)
{
	if (CDiplomacyStatus* status = GetRelation(tagIndex))
	{
		// The stored date is the arrival, 168 hours or seven days after the given date, despite
		// the setter's name. HasDiplomatEnroute relies on this.
		CKyvDate arrival = date;
		arrival.AddHours(168);
		status->SetLastSendDiplomat(arrival);
	}
}

bool CCountry::HasDiplomatEnroute(const CCountryTag& tag) const
{
	const CDiplomacyStatus* status = GetRelation(tag.GetIndex());
	// The diplomat still counts as on the way at the exact moment of arrival, and no longer once
	// the current date has passed it.
	return status != nullptr && !(status->GetLastSendDiplomat() < GetCountryEnvironment().GetCurrentDate());
}

CKyvDate CCountry::GetDiplomatDate(int tagIndex) const
{
	const CDiplomacyStatus* status = GetRelation(tagIndex);
	return status != nullptr ? status->GetLastSendDiplomat() : CKyvDate();
}

bool CCountry::CalculateIsAllied(const CCountryTag& tag) const
{
	for (const CCountryTag& ally : m_Standing.GetAllies())
		if (ally.GetIndex() == tag.GetIndex())
			return true;
	return false;
}

// Rebuilds the list on each call and returns a reference to the stored one, so a later call,
// including one through MayLiberateCountries, changes what an earlier caller holds.
const CList<CCountryTag>& CCountry::GetPossibleLiberations()
{
	m_Standing.GetPossibleLiberations().RemoveAll();
	for (const CCountry* country : GetCountryGameHooks().GetCountries())
	{
		if (country == nullptr || country == this || !country->IsGovernmentInExile() || !country->Exists())
			continue;
		const CProvince* capital = country->GetCapitalLocation();
		// The exiled country's capital must be under this country's control; owning it is not
		// enough.
		if (capital == nullptr || capital->GetController().GetIndex() != GetTag().GetIndex())
			continue;
		if (!country->IsEnemy(GetTag()))
			m_Standing.GetPossibleLiberations().AddTail(country->GetTag());
	}
	return m_Standing.GetPossibleLiberations();
}

bool CCountry::MayLiberateCountries()
{
	return !GetPossibleLiberations().IsEmpty();
}

// Needs a war between the two, no province left under the other's control, and its capital held by
// this very country. If an ally holds the capital, the result is false.
bool CCountry::IsVictoriousOver(const CCountryTag& tag) const
{
	const CDiplomacyStatus* status = GetRelation(tag.GetIndex());
	const CCountry* other = tag.GetCountry();
	if (status == nullptr || !status->HasWar() || other == nullptr || other->GetNumberOfControlledProvinces() > 0)
		return false;
	const CProvince* capital = other->GetCapitalLocation();
	return capital != nullptr && capital->GetController().GetIndex() == GetTag().GetIndex();
}

// Gives a percentage, with 0 for a null or rebel tag and a raw -1 when no owned province was
// counted, so callers can tell "nothing to measure" from "nothing occupied".
CFixedPoint CCountry::GetOccupiedShare(bool sameContinentOnly) const
{
	if (GetTag().IsNull() || GetTag().IsRebel())
		return CFixedPoint();
	const CProvince* capital = GetCapitalLocation();
	// Continents are compared by address only. Without a capital this stays null, and then only
	// provinces that have no continent match.
	const void* continent = capital != nullptr ? static_cast<const void*>(capital->GetContinent()) : nullptr;
	int64_t owned = 0;
	int64_t occupied = 0;
	for (int id : m_Territory.GetOwnedProvinces())
	{
		const CProvince* province = ProvinceAt(id);
		if (province == nullptr)
			continue;
		if (sameContinentOnly && static_cast<const void*>(province->GetContinent()) != continent)
			continue;
		++owned;
		const CCountryTag& controller = province->GetController();
		// Provinces held by rebels count as occupied in the overall share but not in the
		// same-continent one, though they still add to the owned total there.
		if (controller.GetIndex() != GetTag().GetIndex() && !(sameContinentOnly && controller.IsRebel()))
			++occupied;
	}
	// Guards the division below, which multiplies first to keep the thousandths: 3 occupied of 8
	// owned gives 300000 / 8 = 37500 raw, or 37.5 percent.
	if (owned == 0)
		return CFixedPoint::FromRaw(-1);
	// A percentage: 100 x occupied / owned.
	return CFixedPoint::FromRaw(static_cast<int32_t>(100 * occupied * 1000 / owned));
}

CString CCountry::FormatRelationLine(const CFixedPoint& amount, const char* key)
{
	// A month's drift shown as a year's: twelve times the monthly amount.
	const char* colour = amount.GetRaw() > 0 ? "\xA7G+" : amount.GetRaw() == 0 ? "\xA7Y" : "\xA7R";
	// Raw 250 shows as +3.00 and raw -100 as -1.20. The plus comes from the colour prefix, while a
	// negative number brings its own sign.
	return CString(colour) + CString(static_cast<float>(amount.GetRaw()) / 1000.0f * 12.0f, 2) + "\xA7W: " +
	       PlayerText::Localise(key) + "\n";
}

// Same layout as FormatRelationLine, but the amount is shown as it is, without the factor of
// twelve.
CString CCountry::FormatValueLine(const CFixedPoint& amount, const char* key)
{
	const char* colour = amount.GetRaw() > 0 ? "\xA7G+" : amount.GetRaw() == 0 ? "\xA7Y" : "\xA7R";
	return CString(colour) + CString(static_cast<float>(amount.GetRaw()) / 1000.0f, 2) + "\xA7W: " + PlayerText::Localise(key) + "\n";
}

CString CCountry::GetRelationChangeTooltip(const CCountryTag& other) const
{
	const CDiplomacyStatus* status = GetRelation(other.GetIndex());
	if (status == nullptr)
		return CString();
	// Past the cap one message replaces the list, unless the trend is negative; then the value is
	// still falling and the terms explain why.
	if (status->GetValue().GetRaw() > RELATION_CAP && GetRelationTrend(other).GetRaw() >= 0)
		return PlayerText::Localise("RELATION_CAPPED");
	CString text;
	VisitRelationTerms(*this, other, [&](const SRelationTerm& term) {
		text += FormatRelationLine(CFixedPoint::FromRaw(term.m_Amount), term.m_Key);
	});
	return text;
}

CString CCountry::GetWarNeutralityTooltip(const CCountryTag& other) const
{
	const CDefines* defines = CDefines::GetInstance();
	const CCountry* target = other.GetCountry();
	const CDiplomacyStatus* status = GetRelation(other.GetIndex());
	const CDiplomacyStatus* reverse = target != nullptr ? target->GetRelation(GetTag().GetIndex()) : nullptr;
	CFixedPoint threat;
	// The threat shown is the larger of the two sides' values. It starts at zero, so its line
	// appears even when neither side has a relation entry.
	if (status != nullptr)
		threat = status->GetThreat();
	if (reverse != nullptr && reverse->GetThreat() > threat)
		threat = reverse->GetThreat();
	CString text = LocaliseWithValue("WARNE_THREAT", CString(threat, 0));
	if (status != nullptr && status->HasCasusBelli())
		text += LocaliseWithValue("WARNE_CLAIMS", CString(defines->GetDiplomacyValue(CDefines::NEUT_REDUCTION_AT_CLAIMS), 0));
	// Neighbours never get the continent line, even when their acting capitals lie on different
	// continents. A missing capital counts as a null continent, which differs from any real one.
	if (target != nullptr && !IsNeighbour(other.GetIndex()))
	{
		const CProvince* own = GetActingCapitalLocation();
		const CProvince* theirs = target->GetActingCapitalLocation();
		const void* ownContinent = own != nullptr ? static_cast<const void*>(own->GetContinent()) : nullptr;
		const void* theirContinent = theirs != nullptr ? static_cast<const void*>(theirs->GetContinent()) : nullptr;
		if (ownContinent != theirContinent)
			text += LocaliseWithValue("WARNE_CONTINENT",
			                          CString(defines->GetDiplomacyValue(CDefines::NEUT_INCREASE_DIFF_CONTINENT), 0));
	}
	const int neutrality = GetCountryEnvironment().GetFactionNeutrality(GetFaction());
	// A zero effect leaves the faction line out. Otherwise a negative value is coloured as a
	// reduction and a positive one gets an explicit plus.
	if (neutrality != 0)
	{
		CLocalisedText faction{CString("WARNE_FACTION")};
		faction.AddStringArgument("NAME", GetCountryEnvironment().GetFactionKey(GetFaction()));
		faction.AddStringArgument("VAL", CString(neutrality < 0 ? "\xA7R" : "\xA7G+") + CString(CFixedPoint(neutrality), 0));
		text += faction.Format(CSettings::GetTextSettings());
	}
	return text;
}

void CCountry::UpdateRulesFromFaction()
{
	// Clearing comes before the faction check, so a country whose faction is not valid ends up
	// with no faction rules instead of keeping its old ones.
	m_Modifiers.GetRules().Clear();
	const CCountryEnvironment& environment = GetCountryEnvironment();
	if (!environment.IsValidFaction(GetFaction()))
		return;
	// The faction's set is only read and recorded as a source here; the environment
	// hands it out read-only because nothing else may change it.
	if (const CRule* rules = environment.GetFactionRules(GetFaction()))
		m_Modifiers.GetRules().MergeOr(const_cast<CRule&>(*rules));
}
