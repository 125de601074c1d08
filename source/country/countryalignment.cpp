/*
 * Moves a country's position on the ideology map by summing a pull toward, or a push away from,
 * the pole of each ideology group. Update is the way in: a faction leader stays put, a member
 * takes its leader's position, and a country outside factions adds the clamped result of
 * ComputePulls. ComputePulls refreshes the lost cores first, then builds one pull per group from
 * the separate Get methods, and finally turns the pulls into a single step. m_Pulls and
 * m_HeldCores run parallel to the database's group list, so an index means the same group in all
 * three.
 */
#include "politics/alignment.h"

#include "country/country.h"
#include "country/countryenvironment.h"
#include "defs/countrylookup.h"
#include "defs/defines.h"
#include "defs/modifierdefinition.h"
#include "defs/modifierkinds.h"
#include "map/map.h"
#include "map/province.h"
#include "politics/alignmentvalues.h"
#include "politics/faction.h"
#include "politics/ideology.h"
#include "politics/politicsenvironment.h"

#include <algorithm>
#include <cmath>

// The alignment's drift: the pulls of the ideology groups' factions on a country, worked
// out from the country's faction, modifiers, ideology, industry, cores and relations. The
// position, its bounds and its save are the alignment's own (politics/alignment.cpp).

namespace
{
using AlignmentValues::Define;
using AlignmentValues::SquaredDistance;

// A country's own faction is asked about through the environment (the handle a country
// holds need not be a faction of the database); a group's faction is the database's.
bool InFaction(const CCountry& country)
{
	return GetCountryEnvironment().IsValidFaction(country.GetFaction());
}

using CountryTags::CountryOf;

const CFaction& FactionOfGroup(const CIdeologyGroup& group)
{
	// A group without a faction gets the null faction, which lets the pull methods work on a
	// reference without testing for null.
	const CFaction* faction = group.GetFaction();
	return faction != nullptr ? *faction : GetNullFaction();
}

// S: 1 + the country's "suseptibility"; T: 1 + its value of the faction's own
// susceptibility type.
CFixedPoint Susceptibility(const CCountry& country)
{
	return CFixedPoint(1) + country.GetGlobalModifier().GetValue(MODIFIER_SUSEPTIBILITY);
}

CFixedPoint FactionSusceptibility(const CCountry& country, const CFaction& faction)
{
	// A negative index means there is no modifier value to read, which leaves the factor at 1.
	const int index = faction.GetSusceptibilityIndex();
	return CFixedPoint(1) + (index >= 0 ? country.GetGlobalModifier().GetValue(index) : CFixedPoint());
}

// Without a valid ruling ideology the answer is false for either value of inside, so passing false
// is not simply the negation of passing true.
bool RulingIdeologyIn(const CCountry& country, const CIdeologyGroup* group, bool inside)
{
	const CIdeology* ruling = country.GetRulingIdeology();
	if (ruling == nullptr || !ruling->IsValid())
		return false;
	return inside ? &ruling->GetGroup() == group : &ruling->GetGroup() != group;
}

// The faction of the country that owns each of the country's core provinces held by
// another, handed to the visitor.
template <class TVisit>
void VisitLostCoreOwners(const CCountry& country, TVisit&& visit)
{
	const CMap* map = CMap::GetInstance();
	if (map == nullptr)
		return;
	for (const int id : country.GetCoreProvinces())
	{
		const CProvince* province = map->GetProvince(id);
		if (province == nullptr || province->GetOwner() == country.GetTag())
			continue;
		if (const CCountry* owner = CountryOf(province->GetOwner()))
			visit(owner->GetFaction());
	}
}
}  // namespace

void CAlignment::Update(const CCountry& country)
{
	const CCountryEnvironment& environment = GetCountryEnvironment();
	if (environment.IsValidFaction(country.GetFaction()))
	{
		if (country.IsFactionLeader())
			return;
		// The leader's position is copied whole, with no clamped step. If no leader is found, the
		// member keeps the position it had.
		if (const CCountry* leader = CountryOf(environment.GetFactionLeader(country.GetFaction())))
			m_Position = leader->GetAlignment().GetPosition();
		return;
	}
	// The full step is worked out before either coordinate changes, since the pulls read
	// m_Position; moving x first would falsify y.
	const SPoint step = Clamp(ComputePulls(country));
	m_Position.x += step.x;
	m_Position.y += step.y;
}

// Rebuilds m_LostCores only while m_CoresMoved is set. Otherwise the old list is reused, so a
// change of cores or of their owners has to raise the flag to be noticed.
void CAlignment::RefreshLostCores(const CCountry& country)
{
	if (!m_CoresMoved)
		return;
	m_CoresMoved = false;
	m_LostCores.clear();
	const CMap* map = CMap::GetInstance();
	if (map == nullptr)
	{
		// No map yet: nothing to count, and nothing told when one comes.
		m_CoresMoved = true;
		return;
	}
	for (const int id : country.GetCoreProvinces())
	{
		const CProvince* province = map->GetProvince(id);
		if (province == nullptr || province->GetOwner() == country.GetTag())
			continue;
		const CCountryTag& owner = province->GetOwner();
		// Cores are merged by owner: three lost cores, two held by one country and one by another,
		// give two entries with counts 2 and 1. The owner's tag is kept rather than its faction,
		// because the owner can change faction without any core moving.
		auto same = std::find_if(m_LostCores.begin(), m_LostCores.end(), [owner](const SLostCores& lost) { return lost.m_Owner == owner; });
		if (same != m_LostCores.end())
			++same->m_Count;
		else
			m_LostCores.push_back(SLostCores{owner, 1});
	}
}

CAlignment::SPoint CAlignment::ComputePulls(const CCountry& country)
{
	const std::vector<CIdeologyGroup*>& groups = CIdeologyDataBase::GetInstance().GetGroups();
	// Old pulls need no clearing when the size fits, because the loop over the groups rewrites
	// each entry.
	if (m_Pulls.size() != groups.size())
		m_Pulls.assign(groups.size(), CFixedPoint());
	// The cores others hold, counted by the group of the holder's faction in one walk.
	m_HeldCores.assign(groups.size(), 0);
	if (!InFaction(country))
	{
		RefreshLostCores(country);
		for (const SLostCores& lost : m_LostCores)
		{
			// The owner's faction is looked up on each run, so the cached counts follow a holder
			// that joins or leaves a faction.
			const CCountry* owner = CountryOf(lost.m_Owner);
			if (owner == nullptr)
				continue;
			const CFaction* owners = owner->GetFaction();
			for (size_t index = 0; index < groups.size(); ++index)
				if (groups[index]->GetFaction() == owners)
					m_HeldCores[index] += lost.m_Count;
		}
	}
	// 1. The pull of every group.
	for (size_t index = 0; index < groups.size(); ++index)
	{
		const CIdeologyGroup& group = *groups[index];
		if (!group.IsValid())
		{
			// An invalid group keeps its slot with a zero pull, so the indexes stay in step with
			// the group list.
			m_Pulls[index] = CFixedPoint();
			continue;
		}
		CFixedPoint pull = GetRelationsPull(group, country) + GetIdeologyPull(group, country) + GetProximityPull(group, country);
		// The pushes act only within 200 of the pole.
		if (SquaredDistance(m_Position, group.GetPositionX(), group.GetPositionY()).GetTruncated() < 40000)
		{
			// The limit is compared squared to save a root: 200 * 200 = 40000, so a distance of
			// 199 (39601) counts and exactly 200 does not. These three terms come back as positive
			// sizes and are subtracted, which makes them push.
			pull -= InFaction(country) ? CFixedPoint() : RevanchismOf(group, country, m_HeldCores[index]);
			pull -= GetThreatPull(group, country);
			pull -= GetRepulsionPull(group, country);
		}
		// Influence is added outside the distance test, so it works from anywhere on the map.
		pull += GetInfluencePull(group, country);
		m_Pulls[index] = pull;
	}
	// 2 and 3. The unit direction to each pole times its pull, summed.
	SPoint sum;
	for (size_t index = 0; index < groups.size(); ++index)
	{
		const CIdeologyGroup& group = *groups[index];
		CFixedPoint dx = group.GetPositionX() - m_Position.x;
		CFixedPoint dy = group.GetPositionY() - m_Position.y;
		// Exactly on the pole there is no direction and the length would be a zero divisor; both
		// differences stay zero and the group adds nothing.
		if (dx.GetRaw() != 0 || dy.GetRaw() != 0)
		{
			const CFixedPoint squared = dx * dx + dy * dy;
			// Raw values are thousandths, hence the division before the root. With dx 30 and dy 40
			// the square is 2500, the length 50 and the direction 0.6, 0.8; a pull of 2 then adds
			// 1.2 and 1.6.
			const CFixedPoint length(std::sqrt(static_cast<float>(squared.GetRaw()) / 1000.0f));
			const CFixedPoint inverse = CFixedPoint(1) / length;
			dx = dx * inverse;
			dy = dy * inverse;
		}
		// A negative pull reverses the direction, moving the country away from the pole.
		sum.x += dx * m_Pulls[index];
		sum.y += dy * m_Pulls[index];
	}
	return sum;
}

CFixedPoint CAlignment::GetRelationsPull(const CIdeologyGroup& group, const CCountry& country)
{
	const CFaction& faction = FactionOfGroup(group);
	// The member count divides the sum below, so an empty faction has to leave here.
	if (InFaction(country) || faction.GetNumberOfMembers() == 0)
		return CFixedPoint();
	CFixedPoint sum;
	for (const CCountryTag& member : faction.GetMembers())
		sum += GetPoliticsEnvironment().GetRelationValue(country, member);
	const CFixedPoint average = sum / CFixedPoint(faction.GetNumberOfMembers());
	return average * Define(CDefines::RELATION_WEIGHT) * Susceptibility(country) * FactionSusceptibility(country, faction);
}

CFixedPoint CAlignment::GetIdeologyPull(const CIdeologyGroup& group, const CCountry& country)
{
	// Only the group holding the ruling ideology pulls here; a drift speed modifier of 0.2 makes
	// the weight 1.2 times as strong.
	if (InFaction(country) || !RulingIdeologyIn(country, &group, true))
		return CFixedPoint();
	return Define(CDefines::IDEOLOGY_WEIGHT) * (CFixedPoint(1) + country.GetGlobalModifier().GetValue(MODIFIER_DRIFT_SPEED));
}

CFixedPoint CAlignment::GetProximityPull(const CIdeologyGroup& group, const CCountry& country)
{
	const CFaction& faction = FactionOfGroup(group);
	if (InFaction(country) || faction.GetNumberOfMembers() == 0)
		return CFixedPoint();
	const int ownIC = country.GetMaxIC();
	// The single strongest member decides the pull; members are not added up.
	CFixedPoint best;
	for (const CCountryTag& tag : faction.GetMembers())
	{
		const CCountry* member = CountryOf(tag);
		if (member == nullptr)
			continue;
		// A distance of 2500 gives (5000 - 2500) / 500 = 5. From 4950 upward the floor of 0.1
		// applies, which also keeps distances beyond 5000 from going negative.
		CFixedPoint closeness = (CFixedPoint(5000) - country.GetDiplomaticDistance(*member)) / CFixedPoint(500);
		if (closeness < CFixedPoint::FromRaw(100))
			closeness = CFixedPoint::FromRaw(100);
		// This is whole-number division: 90 against 40 gives 2, and a member smaller than the
		// country gives 0 and cannot win. A country with no IC uses the member's IC itself,
		// avoiding a division by zero.
		const int ratio = ownIC != 0 ? member->GetMaxIC() / ownIC : member->GetMaxIC();
		const CFixedPoint weight = CFixedPoint(ratio) * closeness;
		if (weight > best)
			best = weight;
	}
	return best * Define(CDefines::PROXIMITY_WEIGHT) * Susceptibility(country) * FactionSusceptibility(country, faction);
}

CFixedPoint CAlignment::GetRevanchismPull(const CIdeologyGroup& group, const CCountry& country)
{
	if (InFaction(country))
		return CFixedPoint();
	const CFaction* faction = &FactionOfGroup(group);
	int held = 0;
	// The cores are walked afresh here, so the answer for one group does not depend on m_LostCores
	// or m_HeldCores being current.
	VisitLostCoreOwners(country, [&held, faction](const CFaction* owners) { held += owners == faction ? 1 : 0; });
	return RevanchismOf(group, country, held);
}

CFixedPoint CAlignment::RevanchismOf(const CIdeologyGroup& group, const CCountry& country, int heldCores)
{
	const CFaction& faction = FactionOfGroup(group);
	const CFixedPoint share = faction.GetProgressPercent() / CFixedPoint(100);
	const CFixedPoint half = CFixedPoint::FromRaw(500);
	// From half progress on there is no revanchism; without this exit the sum would turn negative
	// and the push would become a pull.
	if (share >= half)
		return CFixedPoint();
	// e for every core the faction's members hold.
	const CFixedPoint sum = (half - share) * CFixedPoint(5) * CFixedPoint(heldCores);
	return sum * Define(CDefines::REVANCHISM_WEIGHT) * Susceptibility(country) * FactionSusceptibility(country, faction);
}

CFixedPoint CAlignment::GetThreatPull(const CIdeologyGroup& group, const CCountry& country)
{
	if (InFaction(country))
		return CFixedPoint();
	const CFaction& faction = FactionOfGroup(group);
	// The greatest threat among the members counts, not their sum, and starting at zero leaves
	// negative threats out.
	CFixedPoint best;
	for (const CCountryTag& member : faction.GetMembers())
		if (const CFixedPoint threat = GetPoliticsEnvironment().GetRelationThreat(country, member); threat > best)
			best = threat;
	if (best.GetRaw() <= 0)
		return CFixedPoint();
	// Small countries feel the threat in proportion to their IC: half of LARGE_COUNTRY_IC gives
	// 0.5, and the cap at 1 stops larger ones from going beyond full strength.
	CFixedPoint size = CFixedPoint(country.GetTotalIC()) / Define(CDefines::LARGE_COUNTRY_IC);
	if (size > CFixedPoint(1))
		size = CFixedPoint(1);
	return best * Define(CDefines::THREAT_WEIGHT) * Susceptibility(country) * FactionSusceptibility(country, faction) * size;
}

CFixedPoint CAlignment::GetRepulsionPull(const CIdeologyGroup& group, const CCountry& country)
{
	if (InFaction(country))
		return CFixedPoint();
	const CFixedPoint squared = SquaredDistance(country.GetAlignment().GetPosition(), group.GetPositionX(), group.GetPositionY());
	const int distance = IntegerSquareRoot(squared.GetTruncated());
	// The push grows linearly toward the pole: distance 150 gives 50 times the weight, and 200 or
	// more gives zero.
	CFixedPoint push = CFixedPoint(distance < 200 ? 200 - distance : 0) * Define(CDefines::REPULSION_WEIGHT);
	if (push.GetRaw() > 0 && RulingIdeologyIn(country, &group, false))
	{
		const CFaction& faction = FactionOfGroup(group);
		const CCountry* leader = CountryOf(faction.GetFactionLeader());
		const int leaderIC = leader != nullptr ? leader->GetMaxIC() : 0;
		int membersIC = 0;
		for (const CCountryTag& tag : faction.GetMembers())
			if (const CCountry* member = CountryOf(tag))
				membersIC += member->GetMaxIC();
		// The leader counts in full and the other members at a quarter: a leader with 100 in a
		// faction totalling 180 gives 100 + 80 / 4 = 120.
		const int weight = leaderIC + (membersIC - leaderIC) / 4;
		// A faction without IC would divide by zero, so it takes the fixed factor 100. Factors up
		// to 1 are ignored below, so this step can strengthen the push but not weaken it.
		const CFixedPoint factor = weight > 0
		                               ? CFixedPoint(country.GetMaxIC()) * Define(CDefines::REPULSION_IC_FACTOR) / CFixedPoint(weight)
		                               : CFixedPoint(100);
		if (factor > CFixedPoint(1))
			push = push * factor;
	}
	return push;
}

CFixedPoint CAlignment::GetInfluencePull(const CIdeologyGroup& group, const CCountry& country)
{
	const CFaction& faction = FactionOfGroup(group);
	if (InFaction(country) || faction.GetNumberOfMembers() == 0)
		return CFixedPoint();
	const CStaticModifier* influence = faction.GetInfluenceModifier();
	// The pull exists only while the country carries the faction's influence modifier.
	if (influence == nullptr || !country.HasStaticModifier(influence))
		return CFixedPoint();
	const CFixedPoint align = influence->GetValue(MODIFIER_ALIGN_TOWARDS);
	CFixedPoint leaderNeutrality;
	if (const CCountry* leader = CountryOf(faction.GetFactionLeader()))
	{
		// The threat the leader feels most lowers its neutrality: 60 less a threat of 20 leaves
		// 40, an openness of 0.6. Without a leader the value stays 0 and openness is 1.
		leaderNeutrality = leader->GetNeutrality();
		const CCountryTag& threat = leader->GetHighestThreat();
		if (!threat.IsNull())
			leaderNeutrality -= GetPoliticsEnvironment().GetRelationThreat(*leader, threat);
	}
	// Threat can exceed neutrality; stopping at zero keeps openness from rising above 1.
	if (leaderNeutrality.GetRaw() < 0)
		leaderNeutrality = CFixedPoint();
	const CFixedPoint openness = (CFixedPoint(100) - leaderNeutrality) / CFixedPoint(100);
	// A neutrality of 80 gives 0.25 + 0.2 = 0.45 and one of 0 gives 1.25. Above 100 the second
	// term is negative, so the floor holds reach at 0.25.
	CFixedPoint reach = CFixedPoint::FromRaw(250) + (CFixedPoint(100) - country.GetNeutrality()) / CFixedPoint(100);
	if (reach < CFixedPoint::FromRaw(250))
		reach = CFixedPoint::FromRaw(250);
	return openness * align * reach;
}
