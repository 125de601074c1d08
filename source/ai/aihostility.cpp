// CAIStrategy's questions about another country or an area: is it hostile now, is it a
// potential enemy to plan fronts against, is the country ready to attack it, and how
// urgently an area must be defended. The historical rules name their countries through
// aihardcoded.h; a country the game lacks never matches.

#include "ai/aistrategy.h"

#include "ai/aihardcoded.h"
#include "country/country.h"
#include "diplomacy/diplomacystatus.h"
#include "map/areaborder.h"
#include "map/ownerarea.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "politics/faction.h"
#include "politics/ideology.h"
#include "units/unit.h"
#include "units/unitlist.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <vector>

using namespace AIHardCoded;

namespace
{
bool SameIndex(const CCountryTag& a, const CCountryTag& b)
{
	return !a.IsNull() && a.GetIndex() == b.GetIndex();
}

bool IsRebels(const CCountryTag& tag)
{
	return !tag.IsNull() && std::strcmp(tag.GetTag(), "REB") == 0;
}

bool IsOneOf(const CCountryTag& tag, std::initializer_list<ETag> slots)
{
	for (ETag slot : slots)
		if (Is(tag, slot))
			return true;
	return false;
}

// The faction of the country when it is a real one, else null.
const CFaction* RealFaction(const CCountry& country)
{
	return country.HasFaction() ? country.GetFaction() : nullptr;
}

bool InFaction(const CCountryTag& tag, const CFaction* faction)
{
	const CCountry* country = tag.IsNull() ? nullptr : tag.GetCountry();
	return faction != nullptr && country != nullptr && RealFaction(*country) == faction;
}

// Some country the country is at war with is in the faction (any real faction when null
// is passed as "any").
bool AtWarWithMemberOf(const CCountry& country, const CFaction* faction, bool anyFaction)
{
	for (const CCountryTag& enemy : country.GetCurrentAtWarWith())
	{
		const CCountry* other = enemy.IsNull() ? nullptr : enemy.GetCountry();
		if (other == nullptr)
			continue;
		const CFaction* theirs = RealFaction(*other);
		if (theirs != nullptr && (anyFaction || theirs == faction))
			return true;
	}
	return false;
}

// The alignment distance: the square root of the summed squares of the coordinate
// differences (each square a fixed-point product), rounded to three decimals.
CFixedPoint AlignmentDistance(const CCountry& a, const CCountry& b)
{
	const CAlignment::SPoint& p = a.GetAlignmentCord();
	const CAlignment::SPoint& q = b.GetAlignmentCord();
	const int64_t dx = int64_t{p.x.GetRaw()} - q.x.GetRaw();
	const int64_t dy = int64_t{p.y.GetRaw()} - q.y.GetRaw();
	const int64_t sumRaw = dx * dx / 1000 + dy * dy / 1000;
	const float root = std::sqrt(static_cast<float>(static_cast<double>(sumRaw) / 1000.0));
	return CFixedPoint::FromRaw(static_cast<int32_t>(std::floor((root + 0.0005f) * 1000.0f)));
}

// Hostility as the defence priority counts it: another owner at war with the country,
// or the rebels on either side.
bool IsHostileOwner(const CCountryTag& owner, const CCountryTag& country)
{
	if (owner.IsNull() || owner.GetIndex() == country.GetIndex())
		return false;
	if (IsRebels(owner) || IsRebels(country))
		return true;
	const CCountry* self = country.IsNull() ? nullptr : country.GetCountry();
	return self != nullptr && self->IsEnemy(owner);
}

int HostileSubUnitsIn(const COwnerArea& area, const CCountryTag& country)
{
	int count = 0;
	for (const CProvince* province : area.GetProvinces())
		for (const CUnit* unit : province->GetUnits())
			if (unit->IsArmy() && IsHostileOwner(unit->GetOwner(), country))
				count += unit->GetSubUnitCount();
	return count;
}

// The neighbour's controller is the tag, over an adjacency that is not impassable.
template <class Visit>
void ForEachNeighbour(const CProvince& province, Visit&& visit)
{
	const CProvinceTemplate* provinceTemplate = province.GetTemplate();
	if (provinceTemplate == nullptr)
		return;
	for (const SAdjacency& adjacency : provinceTemplate->GetAdjacencies())
	{
		if (adjacency.type == ADJACENCY_IMPASSABLE)
			continue;
		if (CProvince* neighbour = CProvince::FindById(adjacency.province))
			visit(*neighbour);
	}
}

bool IsReadyUnit(const CUnit& unit)
{
	const CFixedPoint ready = CFixedPoint::FromRaw(990);
	return unit.IsArmy() && !unit.IsRetreating() && unit.GetAverageStrength() >= ready &&
	       unit.GetAverageOrganisation() >= ready;
}
}  // namespace

bool CAIStrategy::IsHostileTo(const CCountryTag& other) const
{
	// Our own tag first: most questions come from the provinces of our own country.
	if (other.IsNull() || SameIndex(other, m_Tag))
		return false;
	const CCountry* self = GetCountry();
	const CCountry* them = other.GetCountry();
	if (self == nullptr || them == nullptr)
		return false;
	if (self->IsEnemy(other))
		return true;
	if (self->IsFriend(other, false))
		return false;
	if (Is(m_Tag, TAG_JAP) && Is(other, TAG_CHC) && !Is(them->GetOverlord(), TAG_JAP))
	{
		const CCountryTag china = Tag(TAG_CHI);
		if (!china.IsNull() && self->IsEnemy(china))
			return true;
	}
	if (const CFaction* faction = RealFaction(*them))
		if (AtWarWithMemberOf(*self, faction, false))
			return true;
	return IsPreparingWarWith(other);
}

bool CAIStrategy::IsPotentialEnemy(const CCountryTag& other) const
{
	if (other.IsNull() || SameIndex(other, m_Tag))
		return false;
	const CCountry* self = GetCountry();
	if (self == nullptr)
		return false;
	// A puppet is judged by its overlord (the chain followed a few steps at most).
	CCountryTag target = other;
	for (int depth = 0; depth < 8; ++depth)
	{
		const CCountry* country = target.GetCountry();
		if (country == nullptr || !country->IsSubject() || country->GetOverlord().IsNull() ||
		    country->GetOverlord().GetIndex() == target.GetIndex())
			break;
		target = country->GetOverlord();
		if (SameIndex(target, m_Tag))
			return false;
	}
	const CCountry* them = target.GetCountry();
	if (them == nullptr)
		return false;

	if (IsHostileTo(target))
		return true;
	if (self->IsFriend(target, true))
		return false;
	if (self->IsSubject())
		if (const CCountry* overlord = self->GetOverlord().IsNull() ? nullptr : self->GetOverlord().GetCountry())
			if (const CDiplomacyStatus* relation = overlord->GetRelation(target.GetIndex()))
				if (relation->HasAlliance())
					return false;
	if (IsPreparingWarWith(target))
		return true;

	const CFaction* ours = RealFaction(*self);
	const CFaction* theirs = RealFaction(*them);
	if (ours != nullptr)
	{
		if (theirs != nullptr && theirs != ours)
			return true;
		const bool sameFaction = theirs == ours;
		// Belgium and Luxembourg are treated as a German way west unless Germany is out of
		// the picture.
		const auto lowCountries = [&]() {
			if (SameIndex(them->GetOverlord(), m_Tag) && them->IsSubject())
				return false;
			const CCountryTag germanyTag = Tag(TAG_GER);
			const CCountry* germany = germanyTag.IsNull() ? nullptr : germanyTag.GetCountry();
			if (germany == nullptr || germany->GetNumberOfOwnedProvinces() == 0)
				return false;
			if (InFaction(germanyTag, ours) || germany->IsEnemy(target))
				return false;
			return true;
		};
		if (Is(m_Tag, TAG_SOV))
			return !sameFaction && IsOneOf(target, {TAG_FIN, TAG_ROM, TAG_POL, TAG_EST, TAG_LAT, TAG_LIT, TAG_SWE,
			                                        TAG_HUN, TAG_BUL, TAG_TUR, TAG_YUG, TAG_SLO, TAG_CZE, TAG_AUS,
			                                        TAG_MAN, TAG_JAP});
		if (Is(m_Tag, TAG_GER))
			return !sameFaction && IsOneOf(target, {TAG_HOL, TAG_BEL, TAG_LUX, TAG_POL, TAG_DEN});
		if (Is(m_Tag, TAG_FRA))
		{
			if (Is(target, TAG_ITA))
				return !sameFaction;
			if (IsOneOf(target, {TAG_BEL, TAG_LUX}))
				return lowCountries();
			return false;
		}
		if (Is(m_Tag, TAG_BEL))
			return Is(target, TAG_LUX) && lowCountries();
		if (Is(m_Tag, TAG_ENG))
			return !sameFaction && Is(target, TAG_ITA);
		if (Is(m_Tag, TAG_JAP))
			return !sameFaction && IsOneOf(target, {TAG_SOV, TAG_CHC, TAG_CHI, TAG_CGX, TAG_CSX, TAG_KOR, TAG_MAN,
			                                        TAG_MEN, TAG_SIK, TAG_CXB, TAG_CYN});
		return false;
	}

	if (Is(m_Tag, TAG_JAP) && IsOneOf(target, {TAG_SOV, TAG_CHC, TAG_CHI, TAG_CGX, TAG_CSX, TAG_KOR, TAG_MAN,
	                                           TAG_MEN, TAG_SIK, TAG_CXB, TAG_CYN}))
		return true;
	if (AtWarWithMemberOf(*self, nullptr, true))
		return false;
	if (theirs != nullptr)
	{
		const CIdeologyGroup* democracy = CIdeologyDataBase::GetInstance().FindGroup(CString("democracy"));
		if (&theirs->GetIdeologyGroup() != democracy)
			return true;
	}
	if (IsOneOf(target, {TAG_JAP, TAG_ITA}) && !them->IsSubject())
		return true;
	return AlignmentDistance(*self, *them) >= CFixedPoint(180);
}

bool CAIStrategy::IsReadyForWarWith(int countryIndex) const
{
	const CCountry* self = GetCountry();
	const CCountryTag target = CCountryDataBase::GetInstance().GetTag(countryIndex);
	if (self == nullptr || target.IsNull())
		return false;

	// The front: the border provinces of the own areas next to the other's areas that have
	// a neighbour the other controls in a valid area; and those neighbours.
	std::vector<const CProvince*> front;
	std::vector<const CProvince*> facing;
	for (const COwnerArea* area : self->GetOwnerAreas())
	{
		if (!area->BordersController(target))
			continue;
		for (const CAreaBorder* border : area->GetLandBorders())
			for (const CProvince* province : *border)
			{
				bool touches = false;
				ForEachNeighbour(*province, [&](const CProvince& neighbour) {
					if (neighbour.GetController().GetIndex() != target.GetIndex() || neighbour.GetOwnerArea() == nullptr ||
					    !neighbour.GetOwnerArea()->IsValid())
						return;
					touches = true;
					if (std::find(facing.begin(), facing.end(), &neighbour) == facing.end())
						facing.push_back(&neighbour);
				});
				if (touches && std::find(front.begin(), front.end(), province) == front.end())
					front.push_back(province);
			}
	}

	CFixedPoint enemy;
	for (const CProvince* province : facing)
		for (const CUnit* unit : province->GetUnits())
			if (unit->IsArmy())
				enemy += unit->GetStrength();

	CFixedPoint own;
	int unguarded = 0;
	for (const CProvince* province : front)
	{
		CFixedPoint here;
		for (const CUnit* unit : province->GetUnits())
			if (unit->GetOwner().GetIndex() == m_Tag.GetIndex() && IsReadyUnit(*unit))
				here += unit->GetStrength();
		if (here == CFixedPoint())
			++unguarded;
		own += here;
	}
	if (!front.empty() &&
	    CFixedPoint(unguarded) / CFixedPoint(static_cast<int>(front.size())) > CFixedPoint::FromRaw(300))
		return false;
	return own >= enemy;
}

int CAIStrategy::GetAreaDefencePriority(const COwnerArea* area) const
{
	if (area == nullptr)
		return 0;
	int inside = HostileSubUnitsIn(*area, m_Tag);
	if (inside > 0)
		inside = std::max(1, inside / 3);

	const CCountryTag controller = area->GetControllerTag();
	const CCountry* holder = controller.IsNull() ? nullptr : controller.GetCountry();
	int minimum = 1;
	if (holder != nullptr && holder->GetCapitalArea() == area && inside >= 5)
		minimum = 5;

	int outside = 0;
	for (const SAreaNeighbour* neighbour : area->GetNeighbours())
	{
		if (neighbour->area == nullptr)
			continue;
		const CCountryTag theirs = neighbour->area->GetControllerTag();
		if (theirs.GetIndex() == controller.GetIndex())
			continue;
		if (!IsHostileOwner(theirs, controller))
			continue;
		outside += HostileSubUnitsIn(*neighbour->area, controller);
	}

	int priority = inside - (outside / 3) / 2;
	if (area->GetProvinceCount() < 4)
	{
		// An area reached through a single border province is a cul-de-sac: what is inside
		// counts double.
		std::vector<const CProvince*> edge;
		for (const CAreaBorder* border : area->GetLandBorders())
			for (const CProvince* province : *border)
				if (std::find(edge.begin(), edge.end(), province) == edge.end())
					edge.push_back(province);
		if (edge.size() == 1)
			priority = 2 * inside;
	}
	return std::clamp(priority, minimum, 10);
}
