// The country AI's search for sea invasion targets: the owner areas it could reach by
// sea and would gain by taking, ranked by a score with a small random part, and the
// areas it has found unsuitable for the rest of the month.

#include "ai/aiinvasion.h"
#include "ai/aiinvasionrules.h"
#include "ai/aiplanner.h"
#include "ai/kyvai.h"

#include "country/country.h"
#include "country/countrytag.h"
#include "gamestate/currentgamestate.h"
#include "map/areagroup.h"
#include "map/ownerarea.h"
#include "map/province.h"
#include "platform/profile.h"
#include "units/unit.h"

#include <cmath>
#include <vector>

namespace
{
using namespace InvasionRules;

template <class T>
bool AIInvasionTargetsContains(const std::vector<T*>& list, const T* item)
{
	for (const T* entry : list)
		if (entry == item)
			return true;
	return false;
}

template <class T>
void AddOnce(std::vector<T*>& list, T* item)
{
	if (item != nullptr && !AIInvasionTargetsContains(list, item))
		list.push_back(item);
}

// The working lists of one search, kept between searches so that a search allocates
// only while the lists grow past their longest run so far.
struct SSearchScratch
{
	std::vector<COwnerArea*> candidates;
	std::vector<COwnerArea*> launch;
	std::vector<COwnerArea*> alliedAreas;
	std::vector<COwnerArea*> landLinks;
	void Clear()
	{
		candidates.clear();
		launch.clear();
		alliedAreas.clear();
		landLinks.clear();
	}
};
SSearchScratch& AIInvasionTargetsScratch()
{
	static SSearchScratch scratch;
	return scratch;
}

float Jittered(float score)
{
	return AddJitter(score, GetCurrentGameState()->GetAIRand());
}

// One of the plan agent's operations-area provinces lies in the area.
bool HoldsOpsAreaProvince(const CAIPlanner& agent, const COwnerArea& area)
{
	for (const CProvince* province : agent.GetOpsAreaProvinces())
		if (province != nullptr && province->GetOwnerArea() == &area)
			return true;
	return false;
}

bool IsCapitalAreaOf(const COwnerArea* area, const CCountry* country)
{
	if (country == nullptr || area == nullptr)
		return false;
	return InvasionRules::AreaOf(country->GetActingCapitalLocation()) == area;
}
} // namespace

void CKyvAI::RejectInvasionArea(COwnerArea* area)
{
	if (area == nullptr)
		return;
	if (!IsRejectedInvasionArea(area))
		m_RejectedInvasionAreas.push_back(area);
}

bool CKyvAI::IsRejectedInvasionArea(const COwnerArea* area) const
{
	for (const COwnerArea* rejected : m_RejectedInvasionAreas)
		if (rejected == area)
			return true;
	return false;
}

void CKyvAI::AddInvasionTarget(COwnerArea* area, int score, int distance)
{
	InsertTarget(m_InvasionTargets, SInvasionTarget{area, score, distance});
}

// What the steps of one invasion search share: the country and its tag, the plan's
// military agent (null for the country's own search), the working lists, the capital's
// area with whether it is at a front, its access group, and the range of a launch.
struct CKyvAI::SInvasionSearch
{
	CCountry& country;
	const CCountryTag self;
	CAIPlanner* agent;
	SSearchScratch& scratch;
	COwnerArea* capitalArea;
	const bool capitalAtFront;
	const int range;
	const CAccessAreaGroup* capitalGroup;
};

void CKyvAI::FindInvasionTargets(CAIAgent* planAgent)
{
	CProfileSample sample("CKyvAI::FindInvasionTargets()");
	m_InvasionTargets.clear();
	// A plan's search runs for its military agent only.
	CAIPlanner* agent = planAgent != nullptr && planAgent->IsAIUnit() ? static_cast<CAIPlanner*>(planAgent) : nullptr;
	if (planAgent != nullptr && agent == nullptr)
		return;
	CCountry* country = GetCountry();
	if (country == nullptr)
		return;
	const CCountryTag self = country->GetTag();
	if (TotalTransportCapability(*country) < MinLift())
		return;

	SSearchScratch& scratch = AIInvasionTargetsScratch();
	scratch.Clear();
	COwnerArea* capitalArea = country->GetCapitalArea();
	const bool capitalAtFront = capitalArea != nullptr && IsAtFront(*capitalArea);
	SInvasionSearch search{*country,
	                       self,
	                       agent,
	                       scratch,
	                       capitalArea,
	                       capitalAtFront,
	                       capitalAtFront ? 1000 : 2000,
	                       capitalArea != nullptr ? capitalArea->GetAccessGroup() : nullptr};
	if (!ListInvasionCandidates(search))
		return;

	// Launch areas: the country's own, then its war partners' while the capital is safe.
	for (COwnerArea* area : country->GetOwnerAreas())
		AddOnce(scratch.launch, area);
	if (!capitalAtFront)
		for (const CCountryTag& partnerTag : country->GetWarPartners())
			if (partnerTag != self && partnerTag.GetCountry() != nullptr)
				for (COwnerArea* area : partnerTag.GetCountry()->GetOwnerAreas())
					AddOnce(scratch.launch, area);

	for (int id : m_AlliedObjectives)
		AddOnce(scratch.alliedAreas, AreaOf(CProvince::FindById(id)));

	int best = 10000000;
	for (COwnerArea* target : scratch.candidates)
	{
		const CCountry* controller = target->GetControllerTag().GetCountry();
		const bool found = ListLandLinks(search, *target);
		if (IsRejectedInvasionArea(target))
			continue;
		if (found && agent == nullptr)
		{
			// Reachable by land: the armies walk there.
			RejectInvasionArea(target);
			continue;
		}
		if (!IsInvasionTargetAllowed(*target))
		{
			RejectInvasionArea(target);
			continue;
		}
		int levels = 0;
		if (!IsInInvasionRange(search, *target, levels))
		{
			RejectInvasionArea(target);
			continue;
		}

		float score;
		if (AIInvasionTargetsContains(scratch.alliedAreas, target))
			score = 100001.0f;
		else if (levels > 0 && target->GetProvinceCount() < 5 && target->GetNeighbours().IsEmpty())
			score = static_cast<float>(levels * 10 + 50 + 1);
		else if (controller != nullptr && target == controller->GetCapitalArea())
		{
			score = static_cast<float>(target->GetProvinceCount() + 1);
			if (controller->HasOverlord())
				score /= 2.0f;
		}
		else
			score = 1.0f;
		score = Jittered(score);
		const int distance = capitalArea != nullptr ? target->GetNavalBaseDistanceTo(*capitalArea) : 1000000;
		AddInvasionTarget(target, static_cast<int>(std::lround(score)), distance);
		if (distance < best)
			best = distance;
	}

	// Far targets go when a much nearer one exists.
	PruneFarTargets(m_InvasionTargets, best);
	AddReinforcementLandings(search);
	scratch.Clear();
}

// Candidate areas: for a plan, the areas with a naval base of its objectives held by a
// friend or an enemy that its operations area does not reach; for the country, the
// enemies' areas with a naval base (a hemmed-in Germany only the Nordic ones; some
// capitals and Finland not between factions). False when the plan has no unit.
bool CKyvAI::ListInvasionCandidates(SInvasionSearch& search)
{
	const CCountry& country = search.country;
	const CCountryTag& self = search.self;
	std::vector<COwnerArea*>& candidates = search.scratch.candidates;
	if (search.agent != nullptr)
	{
		CUnit* unit = search.agent->GetUnit();
		if (unit == nullptr)
			return false;
		for (const CObjective& objective : unit->GetPlan().GetObjectives())
		{
			const CProvince* province = CProvince::FindById(objective.GetProvince());
			if (province == nullptr || province->GetController() == self)
				continue;
			const CCountryTag controller = province->GetController();
			if (!country.IsFriend(controller, false) && !country.IsEnemy(controller))
				continue;
			COwnerArea* area = AreaOf(province);
			if (area == nullptr || AIInvasionTargetsContains(candidates, area) || area->LacksNavalBase())
				continue;
			if (HoldsOpsAreaProvince(*search.agent, *area))
				continue;
			candidates.push_back(area);
		}
		return true;
	}
	const bool germanyHemmedIn = IsTag(self, "GER") && search.capitalAtFront;
	for (const CCountryTag& enemyTag : country.GetCurrentAtWarWith())
	{
		const CCountry* enemy = enemyTag.GetCountry();
		if (enemy == nullptr)
			continue;
		if (germanyHemmedIn && !IsTag(enemyTag, "NOR") && !IsTag(enemyTag, "SWE") && !IsTag(enemyTag, "FIN") &&
		    !IsTag(enemyTag, "DEN"))
			continue;
		const bool bothInFactions = enemy->HasFaction() && country.HasFaction();
		const COwnerArea* enemyCapital = enemy->GetCapitalArea();
		for (COwnerArea* area : enemy->GetOwnerAreas())
		{
			if (area == nullptr || !area->IsValid() || area->LacksNavalBase())
				continue;
			if (bothInFactions)
			{
				if (IsTag(enemyTag, "FIN"))
					continue;
				if (area == enemyCapital && (IsTag(enemyTag, "ROM") || IsTag(enemyTag, "BUL") || IsTag(enemyTag, "YUG")))
					continue;
			}
			AddOnce(candidates, area);
		}
	}
	return true;
}

// The target's neighbours with a naval base that link it by land: ours (noted unless our
// capital's), and at an enemy capital the areas of a computer-run friend at war with it
// outside our capital's access group and other factions (by its overlord, or by the
// rules for the listed countries). True when the target is reachable so.
bool CKyvAI::ListLandLinks(SInvasionSearch& search, const COwnerArea& target)
{
	const CCountry& country = search.country;
	const CCountryTag& self = search.self;
	const CCountryTag controllerTag = target.GetControllerTag();
	const CCountry* controller = controllerTag.GetCountry();
	const bool isCapital = IsCapitalAreaOf(&target, controller);
	const CCurrentGameState* state = GetCurrentGameState();
	bool found = false;
	for (const SAreaNeighbour* entry : target.GetNeighbours())
	{
		COwnerArea* neighbour = entry->area;
		if (neighbour == nullptr || neighbour->LacksNavalBase())
			continue;
		const CCountryTag other = neighbour->GetControllerTag();
		if (other == self)
		{
			found = true;
			if (neighbour != search.capitalArea)
				AddOnce(search.scratch.landLinks, neighbour);
			continue;
		}
		if (!isCapital || controller == nullptr)
			continue;
		const CCountry* partner = other.GetCountry();
		if (partner == nullptr || !country.IsFriend(other, false) || other == controllerTag)
			continue;
		if (!controller->IsEnemy(other))
			continue;
		if (!state->IsAIControlled(other.GetIndex()))
			continue;
		if (country.HasFaction() && partner->HasFaction() && country.GetFaction() != partner->GetFaction())
			continue;
		if (neighbour->GetAccessGroup() == search.capitalGroup)
			continue;
		bool byOverlord;
		if (partner->HasOverlord())
			byOverlord = partner->GetOverlord() == self;
		else
			byOverlord = !IsTag(self, "JAP") && !IsTag(other, "JAP") && !IsTag(other, "POL") && !IsTag(other, "DEN");
		if (!byOverlord)
			continue;
		found = true;
		AddOnce(search.scratch.landLinks, neighbour);
	}
	return found;
}

// Range: some naval base of the target lies within range of a launch base that serves
// the country. The levels of the target's naval bases are summed on the way.
bool CKyvAI::IsInInvasionRange(const SInvasionSearch& search, const COwnerArea& target, int& levels) const
{
	bool inRange = false;
	for (const CProvince* base : target.GetNavalBases())
	{
		levels += NavalBaseLevel(*base).GetTruncated();
		if (inRange)
			continue;
		for (const COwnerArea* launch : search.scratch.launch)
		{
			if (inRange)
				break;
			for (const CProvince* launchBase : launch->GetNavalBases())
			{
				// The cheap test first: a base out of reach need not be qualified.
				if (!CanSailBetween(search.country, *base, *launchBase) ||
				    NavalDistance(*base, *launchBase) >= search.range)
					continue;
				if (IsLaunchBaseUsable(*launch, *launchBase, search.range))
				{
					inRange = true;
					break;
				}
			}
		}
	}
	return inRange;
}

// Second stage: own and friendly areas next to large enemy fronts, and the partners'
// objectives, as places to land reinforcements.
void CKyvAI::AddReinforcementLandings(SInvasionSearch& search)
{
	const CCountry& country = search.country;
	SSearchScratch& scratch = search.scratch;
	for (COwnerArea* area : scratch.alliedAreas)
		if (country.IsFriendlyTo(area->GetControllerTag()))
			AddOnce(scratch.landLinks, area);
	for (COwnerArea* area : scratch.landLinks)
	{
		if (IsRejectedInvasionArea(area))
			continue;
		if (search.capitalArea == nullptr || !CanSailBetweenAreas(country, *search.capitalArea, *area))
		{
			RejectInvasionArea(area);
			continue;
		}
		if (area->GetControllerTag() == search.self)
		{
			int total = 0;
			bool adjacent = false;
			for (const SAreaNeighbour* entry : area->GetNeighbours())
			{
				const CCountryTag other = entry->area->GetControllerTag();
				if (!country.IsEnemy(other))
					continue;
				total += entry->area->GetProvinceCount();
				if (IsCapitalAreaOf(entry->area, other.GetCountry()))
					adjacent = true;
			}
			if (total < (adjacent ? 25 : 40))
				continue;
		}
		float score = Jittered(AIInvasionTargetsContains(scratch.alliedAreas, area) ? 10500.0f : 500.0f);
		score -= 5.0f * static_cast<float>(area->GetProvinceCount());
		if (IsCapitalAreaOf(area, area->GetControllerTag().GetCountry()))
			score *= 2.0f;
		AddInvasionTarget(area, static_cast<int>(std::lround(score)), 0);
	}
}

bool CKyvAI::IsLaunchBaseUsable(const COwnerArea& launch, const CProvince& base, int range) const
{
	const CCountry* country = GetCountry();
	const CCountryTag controller = launch.GetControllerTag();
	if (country == nullptr)
		return false;
	if (controller == country->GetTag())
		return true;
	if (IsTag(controller, "ENG") && controller.GetCountry() != nullptr &&
	    controller.GetCountry()->GetCapitalArea() == &launch)
		return true;
	for (const COwnerArea* own : country->GetOwnerAreas())
		for (const CProvince* ownBase : own->GetNavalBases())
			if (CanSailBetween(*country, *ownBase, base) && NavalDistance(*ownBase, base) < range)
				return true;
	return false;
}
