// The yes/no questions the rest of the game asks about two countries, or a country and a
// province: friend, ally, enemy, and whether the country's units may enter a province.
// Path searches and per-province loops ask them many times an hour, so each compares
// tag indexes and relation flags and allocates nothing (GetFriendlyCountries, which
// builds its answer, aside).

#include "country/country.h"

#include "country/countryenvironment.h"
#include "diplomacy/diplomacystatus.h"
#include "map/areasearch.h"
#include "map/ownerarea.h"
#include "map/province.h"
#include "map/provincetemplate.h"

namespace
{
const CCountry* CountryAt(int index)
{
	return CCountryDataBase::GetInstance().GetCountry(index);
}
}  // namespace

// Here, beside the questions that read the digests many times an hour, so that they
// take it without a call.
SDiplomacyDigest* CCountry::GetRelationDigest(int index) const
{
	if (index < 0 || index >= static_cast<int>(m_Diplomacy.GetRelations().size()))
		return nullptr;
	return m_Diplomacy.GetDigest(static_cast<size_t>(index));
}

bool CCountry::IsFriend(const CCountryTag& tag, bool countAccess) const
{
	const int self = GetTag().GetIndex();
	const int index = tag.GetIndex();
	if (index == self)
		return true;
	// This country's overlord is the other one (a country without an overlord has the
	// empty tag there, so the empty tag is its friend). Asked first: it reads nothing of
	// the other country.
	if (m_Standing.GetOverlord().GetIndex() == index)
		return true;
	const CCountry* other = CountryAt(index);
	// The other country's overlord is this one.
	if (other != nullptr && other->m_Standing.GetOverlord().GetIndex() == self)
		return true;
	if (other != nullptr && m_Standing.HasOverlord() && other->m_Standing.GetOverlord().GetIndex() == m_Standing.GetOverlord().GetIndex())
		return true;
	// The cheap comparison before the faction's validity, which asks the environment.
	if (other != nullptr && other->GetFaction() == GetFaction() && HasFaction())
		return true;
	// The bonds of the two relations, read from the relations' digests (one small array
	// per country) rather than from the statuses themselves.
	if (other != nullptr)
		if (const SDiplomacyDigest* digest = other->GetRelationDigest(self); digest != nullptr && digest->IsFriendlyBond())
			return true;
	// Military access counts one way only: this country's access through the other.
	if (countAccess)
		if (const SDiplomacyDigest* digest = GetRelationDigest(index); digest != nullptr && digest->HasMilitaryAccess())
			return true;
	return false;
}

bool CCountry::IsAlliedWith(const CCountryTag& tag) const
{
	if (tag.IsNull() || tag.IsRebel())
		return false;
	const int self = GetTag().GetIndex();
	const int index = tag.GetIndex();
	if (index == self)
		return true;
	const CCountry* other = CountryAt(index);
	if (other != nullptr && other->m_Standing.GetOverlord().GetIndex() == self)
		return true;
	if (m_Standing.GetOverlord().GetIndex() == index)
		return true;
	// Two subjects of one overlord. Factions and alliances play no part.
	return other != nullptr && IsSubject() && other->m_Standing.GetOverlord().GetIndex() == m_Standing.GetOverlord().GetIndex();
}

bool CCountry::IsFriendlyTo(const CCountryTag& tag) const
{
	if (tag.IsNull() || tag.IsRebel())
		return false;
	if (IsAlliedWith(tag))
		return true;
	const CDiplomacyStatus* status = GetRelation(tag.GetIndex());
	return status != nullptr && status->IsFightingWarTogether();
}

bool CCountry::IsEnemy(const CCountryTag& tag) const
{
	const int index = tag.GetIndex();
	if (index == GetTag().GetIndex())
		return false;
	if (tag.IsRebel() || GetTag().IsRebel())
		return true;
	// The war mark of the relation's digest, beside the others of this country, rather
	// than the status itself.
	const SDiplomacyDigest* digest = GetRelationDigest(index);
	return digest != nullptr && digest->HasWar();
}

bool CCountry::CanMoveInto(const CProvince* province) const
{
	if (province == nullptr)
		return false;
	// A sea passage whose blocker is held by an enemy is closed even to friends.
	if (province->IsPassageBlockedFor(GetTag()))
		return false;
	const CCountryTag& owner = province->GetOwner();
	const CCountryTag& controller = province->GetController();
	// Into the land of an enemy, whoever holds it now (the war marks of the relations'
	// digests).
	const auto atWarWith = [this](int index) {
		const SDiplomacyDigest* digest = GetRelationDigest(index);
		return digest != nullptr && digest->HasWar();
	};
	if (atWarWith(owner.GetIndex()) || atWarWith(controller.GetIndex()))
		return true;
	const CProvinceTemplate* provinceTemplate = province->GetTemplate();
	if (provinceTemplate != nullptr && !provinceTemplate->IsLand())
		return true;
	if (IsFriend(controller, true) || IsFriend(owner, true))
		return true;
	// Unowned land is open to all; the rebels may go anywhere.
	return owner.IsNull() || GetTag().IsRebel();
}

bool CCountry::CanReachOverLand(const CProvince* start, const CProvince* goal, int, bool safe) const
{
	if (start == nullptr || goal == nullptr)
		return false;
	COwnerArea* from = start->GetOwnerArea();
	COwnerArea* to = goal->GetOwnerArea();
	if (from == nullptr || to == nullptr || !from->IsValid() || !to->IsValid())
		return false;
	if (from == to)
		return true;
	CList<COwnerArea*> path;
	if (safe)
		return FindAreaPath(from, to, CSafeAreaCostCallback(GetTag()), path);
	return FindAreaPath(from, to, CAccessAreaCostCallback(GetTag()), path);
}

bool CCountry::NeedConvoyToTradeWith(const CCountryTag& tag) const
{
	if (IsNeighbour(tag.GetIndex()))
		return false;
	const CCountry* other = CountryAt(tag.GetIndex());
	const CProvince* own = GetActingCapitalLocation();
	const CProvince* theirs = other != nullptr ? other->GetActingCapitalLocation() : nullptr;
	const COwnerArea* ownArea = own != nullptr ? own->GetOwnerArea() : nullptr;
	const COwnerArea* theirArea = theirs != nullptr ? theirs->GetOwnerArea() : nullptr;
	if (ownArea == nullptr || theirArea == nullptr || !ownArea->IsValid() || !theirArea->IsValid())
		return true;
	if (own->GetContinent() != nullptr && own->GetContinent() == theirs->GetContinent())
		return false;
	return ownArea->FindNeighbour(theirArea) == nullptr;
}

CList<CCountryTag>* CCountry::GetFriendlyCountries() const
{
	auto* friends = new CList<CCountryTag>();
	const CCountryDataBase& countries = CCountryDataBase::GetInstance();
	for (int index = 0; index < countries.GetCount(); ++index)
	{
		const CCountryTag tag = countries.GetTag(index);
		if (IsFriendlyTo(tag))
			friends->AddTail(tag);
	}
	return friends;
}

bool CCountry::IsNeighbourToFactionHostile(const CFaction* faction, bool limitedOnly) const
{
	const CCountryEnvironment& environment = GetCountryEnvironment();
	if (!environment.IsValidFaction(faction) || environment.GetFactionMemberCount(faction) < 1)
		return false;
	const int leader = environment.GetFactionLeader(faction).GetIndex();
	for (const CCountryTag& tag : m_Standing.GetNeighbours())
	{
		const CCountry* neighbour = CountryAt(tag.GetIndex());
		if (neighbour == nullptr || !environment.IsValidFaction(neighbour->GetFaction()))
			continue;
		const CDiplomacyStatus* status = neighbour->GetRelation(leader);
		if (status != nullptr && status->HasWar() && (!limitedOnly || status->IsLimitedWar()))
			return true;
	}
	return false;
}

bool CCountry::HasNeighborInFaction(const CFaction* faction) const
{
	const CCountryEnvironment& environment = GetCountryEnvironment();
	if (!environment.IsValidFaction(faction) || environment.GetFactionMemberCount(faction) < 1)
		return false;
	for (const CCountryTag& tag : m_Standing.GetNeighbours())
	{
		const CCountry* neighbour = CountryAt(tag.GetIndex());
		if (neighbour != nullptr && neighbour->GetFaction() == faction && environment.IsValidFaction(neighbour->GetFaction()))
			return true;
	}
	return false;
}

bool CCountry::GetAreActingCapitalsOnSameContinent(const CCountry& other) const
{
	const CProvince* own = GetActingCapitalLocation();
	const CProvince* theirs = other.GetActingCapitalLocation();
	if (own == nullptr || theirs == nullptr)
		return false;
	return own->GetContinent() != nullptr && own->GetContinent() == theirs->GetContinent();
}

bool CCountry::HasFaction() const
{
	return GetCountryEnvironment().IsValidFaction(GetFaction());
}

bool CCountry::IsFactionLeader() const
{
	const CCountryEnvironment& environment = GetCountryEnvironment();
	if (!environment.IsValidFaction(GetFaction()) || environment.GetFactionMemberCount(GetFaction()) < 1)
		return false;
	return environment.GetFactionLeader(GetFaction()).GetIndex() == GetTag().GetIndex();
}
