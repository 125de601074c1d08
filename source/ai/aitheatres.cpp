// The computed strategy's theatres: the full rebuild that divides every connected owner
// area of the country around its fronts against potential enemies, merges small
// theatres and keeps the identity of old theatres the new ones resemble; the hourly
// upkeep that keeps them in step with the provinces the country controls; and the
// weights that share the country's attention out between them.
//
// Every machine runs this in the country's hourly update on shared state, so every new
// object takes its id from the counters the game state keeps and saves: theatres from
// the theatre counter, a theatre's new headquarters from the unit counter.

#include "ai/aiagent.h"
#include "ai/aiplanner.h"
#include "ai/aistrategy.h"

#include "ai/aihardcoded.h"
#include "ai/kyvai.h"
#include "commands/hierarchycommands.h"
#include "country/country.h"
#include "gamestate/currentgamestate.h"
#include "map/areaborder.h"
#include "map/ownerarea.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "map/theatre.h"
#include "platform/profile.h"
#include "units/subunit.h"
#include "units/unit.h"

#include <algorithm>
#include <vector>

namespace
{
constexpr int FAR_AWAY = 1000000000;
// A front against at least this many provinces of the other side makes a theatre.
constexpr int THEATRE_ENEMY_PROVINCES = 8;
// Theatres below this size are merged into their cheapest neighbour.
constexpr int SMALL_THEATRE = 30;
constexpr int NO_THEATRE_LIMIT = 100000;
// A new theatre takes the identity of an old one that it overlaps by at least this.
constexpr int32_t SAME_THEATRE_OVERLAP_RAW = 500;

CCurrentGameState* State()
{
	return CCurrentGameState::GetInstance();
}

bool IsComputerControlled(const CCountryTag& tag)
{
	const CCurrentGameState* state = State();
	return state == nullptr || state->IsAIControlled(tag.GetIndex());
}

int ProvinceCount(const CTheatre& theatre)
{
	return theatre.GetAllProvinces().GetSize();
}

// The province of the id when it names one of the map's; null otherwise (a fixed id
// beyond a small map means the rule does not apply).
CProvince* ProvinceOfId(int id)
{
	return id > 0 ? CProvince::FindById(id) : nullptr;
}

template <class F>
void ForEachLandNeighbour(const CProvince& province, F&& visit)
{
	if (province.GetTemplate() == nullptr)
		return;
	for (const SAdjacency& adjacency : province.GetTemplate()->GetAdjacencies())
	{
		if (adjacency.type == ADJACENCY_IMPASSABLE)
			continue;
		if (CProvince* neighbour = CProvince::FindById(adjacency.province))
			visit(*neighbour);
	}
}

// The province counts of the distinct owner areas, summed.
class CAreaSum
{
public:
	void Add(const COwnerArea* area)
	{
		if (area == nullptr || std::find(m_Areas.begin(), m_Areas.end(), area) != m_Areas.end())
			return;
		m_Areas.push_back(area);
		m_Sum += area->GetProvinceCount();
	}
	int GetSum() const { return m_Sum; }

private:
	std::vector<const COwnerArea*> m_Areas;
	int m_Sum = 0;
};

// The work of one owner area in the full rebuild: the provinces still without a theatre.
class CRemaining
{
public:
	explicit CRemaining(const COwnerArea& area)
	{
		for (CProvince* province : area.GetProvinces())
			m_Provinces.push_back(province);
	}
	bool Contains(const CProvince* province) const
	{
		return std::find(m_Provinces.begin(), m_Provinces.end(), province) != m_Provinces.end();
	}
	void Remove(const CProvince* province)
	{
		m_Provinces.erase(std::remove(m_Provinces.begin(), m_Provinces.end(), province), m_Provinces.end());
	}
	std::vector<CProvince*>& Get() { return m_Provinces; }
	size_t GetSize() const { return m_Provinces.size(); }

private:
	std::vector<CProvince*> m_Provinces;
};

CTheatre* TheatreOfId(const CID& id)
{
	return id.IsNull() ? nullptr : dynamic_cast<CTheatre*>(FindObjectById(id));
}

CTheatre* NewTheatre(const CCountryTag& tag)
{
	auto* theatre = new CTheatre(tag);
	theatre->SetId(NextTheatreId());
	return theatre;
}

// The smallest distance from the province to a province of the theatre's fronts (those
// flagged or facing a potential enemy) or to one of its key provinces.
int DistanceToFocus(const CAIStrategy& strategy, const CTheatre& theatre, const CProvince& province);
// The theatre's fronts, provinces and key provinces go into the other theatre.
void MoveTheatreInto(CTheatre& from, CTheatre& into);

// What the steps of one owner area's rebuild share: the strategy and the area, the
// provinces still without a theatre, the area's new theatres in the order they were made,
// and the borders that no theatre took whole.
struct SAreaTheatres
{
	SAreaTheatres(const CAIStrategy& strategy, COwnerArea& area)
		: m_Strategy(strategy), m_Area(area), m_Tag(strategy.GetTag()), m_Remaining(area)
	{
	}

	const CAIStrategy& m_Strategy;
	COwnerArea& m_Area;
	const CCountryTag m_Tag;
	CRemaining m_Remaining;
	std::vector<CTheatre*> m_Theatres;
	std::vector<CAreaBorder*> m_Unattached;
};

// Whether the front against the other country faces enough of it to make a theatre: at
// least THEATRE_ENEMY_PROVINCES provinces in the areas of its provinces across the front,
// or a quarter of the provinces in our areas along it.
bool IsStrongFront(CAreaBorder& border, const CCountryTag& other)
{
	CAreaSum ours;
	CAreaSum theirs;
	for (CProvince* province : border)
	{
		ours.Add(province->GetOwnerArea());
		ForEachLandNeighbour(*province, [&](CProvince& neighbour) {
			if (neighbour.GetController().GetIndex() == other.GetIndex())
				theirs.Add(neighbour.GetOwnerArea());
		});
	}
	bool strong = theirs.GetSum() >= THEATRE_ENEMY_PROVINCES;
	if (!strong && ours.GetSum() > 0)
		strong = CFixedPoint(theirs.GetSum()) / CFixedPoint(ours.GetSum()) >= CFixedPoint::FromRaw(250);
	return strong;
}

// 1. A theatre for each front against a potential enemy strong enough to matter; every
// other border waits for step 6.
void AddFrontTheatres(SAreaTheatres& build)
{
	CList<CAreaBorder*> borders;
	build.m_Area.CollectFronts(borders, build.m_Tag.GetIndex());
	for (CAreaBorder* border : borders)
	{
		const CCountryTag& other = border->GetLocalEnemy();
		if (other.IsNull() || other.IsRebel() || !build.m_Strategy.IsPotentialEnemy(other) ||
		    !IsStrongFront(*border, other))
		{
			build.m_Unattached.push_back(border);
			continue;
		}
		CTheatre* theatre = NewTheatre(build.m_Tag);
		theatre->SetHot(border->IsFront());
		for (CProvince* province : *border)
			build.m_Remaining.Remove(province);
		theatre->AddFront(border, false);
		build.m_Theatres.push_back(theatre);
	}
}

// A theatre around the fixed province, when it is one of the area's, ours, behind the
// front and still without a theatre.
void SeedFixedTheatre(SAreaTheatres& build, int provinceId)
{
	CProvince* province = AIHardCoded::FindProvince(provinceId);
	if (province == nullptr || province->GetOwnerArea() != &build.m_Area ||
	    province->GetController().GetIndex() != build.m_Tag.GetIndex() || province->IsFrontProvince(false) ||
	    !build.m_Remaining.Contains(province))
		return;
	CTheatre* theatre = NewTheatre(build.m_Tag);
	theatre->SetHot(false);
	theatre->AddKeyProvince(province);
	theatre->AddProvince(province);
	build.m_Remaining.Remove(province);
	build.m_Theatres.push_back(theatre);
}

// 2. The fixed extra theatres of the two countries whose maps ask for them.
void AddFixedTheatres(SAreaTheatres& build)
{
	const AIHardCoded::SProvinces& fixed = AIHardCoded::Provinces();
	if (AIHardCoded::Is(build.m_Tag, AIHardCoded::TAG_GER))
	{
		if (build.m_Theatres.size() < 2)
			SeedFixedTheatre(build, fixed.m_GermanTheatreFirst);
		if (build.m_Theatres.size() == 1)
			SeedFixedTheatre(build, fixed.m_GermanTheatreSecond);
	}
	else if (AIHardCoded::Is(build.m_Tag, AIHardCoded::TAG_USA))
	{
		SeedFixedTheatre(build, fixed.m_AmericanTheatreFirst);
		SeedFixedTheatre(build, fixed.m_AmericanTheatreSecond);
	}
}

// 3. No front worth one: the whole area is one theatre.
void AddWholeAreaTheatre(SAreaTheatres& build)
{
	CTheatre* theatre = NewTheatre(build.m_Tag);
	theatre->AddProvinces(build.m_Area.GetProvinces());
	build.m_Theatres.push_back(theatre);
	build.m_Remaining.Get().clear();
}

// Passes over the provinces still without a theatre, in their order, while a pass places
// one: each goes to the theatre choose names for it (null leaves it for a later pass).
template <class F>
void PlaceRemaining(SAreaTheatres& build, F&& choose)
{
	std::vector<CProvince*>& remaining = build.m_Remaining.Get();
	for (bool added = true; added;)
	{
		added = false;
		for (size_t at = 0; at < remaining.size();)
		{
			CProvince* province = remaining[at];
			if (CTheatre* theatre = choose(*province))
			{
				theatre->AddProvince(province);
				remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(at));
				added = true;
			}
			else
				++at;
		}
	}
}

// 4. Each province goes to the theatre whose fronts or key provinces lie nearest (the
// first of equals), once it touches that theatre.
void PlaceByNearestFocus(SAreaTheatres& build)
{
	PlaceRemaining(build, [&build](const CProvince& province) -> CTheatre* {
		CTheatre* best = nullptr;
		int bestDistance = FAR_AWAY;
		for (CTheatre* theatre : build.m_Theatres)
		{
			const int distance = DistanceToFocus(build.m_Strategy, *theatre, province);
			if (distance < bestDistance)
			{
				bestDistance = distance;
				best = theatre;
			}
		}
		return best != nullptr && best->IsAdjacentTo(province) ? best : nullptr;
	});
}

// 5. What is left goes to the first theatre it touches.
void PlaceByFirstNeighbour(SAreaTheatres& build)
{
	PlaceRemaining(build, [&build](const CProvince& province) -> CTheatre* {
		for (CTheatre* theatre : build.m_Theatres)
			if (theatre->IsAdjacentTo(province))
				return theatre;
		return nullptr;
	});
}

// 6. A border no theatre took whole is split by the theatre each province now belongs
// to, each part a front of its theatre; the border itself is deleted.
void SplitUnattachedBorder(const std::vector<CTheatre*>& theatres, CAreaBorder* border)
{
	std::vector<std::pair<CTheatre*, CAreaBorder*>> parts;
	for (CProvince* province : *border)
	{
		CTheatre* owner = nullptr;
		for (CTheatre* theatre : theatres)
			if (theatre->GetAllProvinces().Contains(province))
			{
				owner = theatre;
				break;
			}
		if (owner == nullptr)
			continue;
		auto part = std::find_if(parts.begin(), parts.end(), [owner](const auto& entry) { return entry.first == owner; });
		if (part == parts.end())
		{
			auto* front = new CAreaBorder(false);
			front->SetLocalEnemy(border->GetLocalEnemy());
			front->SetFront(border->IsFront());
			parts.emplace_back(owner, front);
			part = parts.end() - 1;
		}
		part->second->AddTail(province);
	}
	// The provinces already stand in their theatre: they move from its plain list to the
	// front, so that each is counted once.
	for (auto& [theatre, front] : parts)
	{
		for (CProvince* province : *front)
			theatre->ForgetProvince(province);
		if (front->IsFront())
			theatre->SetHot(true);
		theatre->AddFront(front, false);
	}
	delete border;
}

void BuildAreaTheatres(const CAIStrategy& strategy, COwnerArea& area, std::vector<CTheatre*>& created)
{
	SAreaTheatres build(strategy, area);
	AddFrontTheatres(build);
	AddFixedTheatres(build);
	if (build.m_Theatres.empty())
		AddWholeAreaTheatre(build);
	else
	{
		PlaceByNearestFocus(build);
		PlaceByFirstNeighbour(build);
	}
	for (CAreaBorder* border : build.m_Unattached)
		SplitUnattachedBorder(build.m_Theatres, border);
	created.insert(created.end(), build.m_Theatres.begin(), build.m_Theatres.end());
}

int DistanceToFocus(const CAIStrategy& strategy, const CTheatre& theatre, const CProvince& province)
{
	int best = FAR_AWAY;
	for (const CAreaBorder* front : theatre.GetFronts())
	{
		if (!front->IsFront() && !strategy.IsPotentialEnemy(front->GetLocalEnemy()))
			continue;
		for (const CProvince* other : *front)
			best = std::min(best, province.GetDistanceTo(*other));
	}
	for (const CProvince* key : theatre.GetKeyProvinces())
		best = std::min(best, province.GetDistanceTo(*key));
	return best;
}

void MergeTheatres(std::vector<CTheatre*>& created, int limit)
{
	while (created.size() > 1)
	{
		size_t smallest = 0;
		for (size_t at = 1; at < created.size(); ++at)
			if (ProvinceCount(*created[at]) < ProvinceCount(*created[smallest]))
				smallest = at;
		CTheatre* t = created[smallest];
		const bool forced = ProvinceCount(*t) < SMALL_THEATRE || static_cast<int>(created.size()) > limit;
		const CList<CCountryTag> enemies = forced ? CList<CCountryTag>() : t->GetFrontEnemies();
		COwnerArea* mainArea = forced ? nullptr : CTheatre::GetLargestArea(t->GetAreas());
		CTheatre* winner = nullptr;
		int bestCost = 0;
		for (CTheatre* u : created)
		{
			if (u == t)
				continue;
			if (!forced)
			{
				if (enemies.IsEmpty() || CTheatre::GetLargestArea(u->GetAreas()) != mainArea)
					continue;
				const CList<CCountryTag> others = u->GetFrontEnemies();
				bool same = others.GetSize() == enemies.GetSize();
				for (const CCountryTag& enemy : enemies)
					same = same && others.Contains(enemy);
				if (!same && !t->FrontsTouch(*u, true))
					continue;
			}
			const int cost = ProvinceCount(*t) + t->GetDistanceTo(*u) + ProvinceCount(*u);
			if (winner == nullptr || cost < bestCost)
			{
				winner = u;
				bestCost = cost;
			}
		}
		if (winner == nullptr)
			return;
		MoveTheatreInto(*t, *winner);
		created.erase(created.begin() + static_cast<std::ptrdiff_t>(smallest));
		delete t;
	}
}

void MoveTheatreInto(CTheatre& from, CTheatre& into)
{
	std::vector<CAreaBorder*> fronts(from.GetFronts().begin(), from.GetFronts().end());
	for (CAreaBorder* front : fronts)
	{
		from.RemoveFront(front);
		if (front->IsFront())
			into.SetHot(true);
		into.AddFront(front, false);
	}
	if (from.IsHot())
		into.SetHot(true);
	for (CProvince* province : from.GetProvinces())
		into.AddProvince(province);
	for (CProvince* province : from.GetKeyProvinces())
		into.AddKeyProvince(province);
	into.RebuildAreas();
}

void MatchOldTheatres(CAIStrategy& strategy, std::vector<CTheatre*>& created)
{
	const CCountryTag tag = strategy.GetTag();
	CKyvAI* ai = tag.GetCountry() != nullptr ? tag.GetCountry()->GetAI() : nullptr;
	const bool computer = IsComputerControlled(tag);
	CTheatreList& theatres = strategy.GetTheatres();
	// 6. The old theatres aside; each new one takes the identity of the old one it
	// resembles most, or joins as a theatre of its own.
	std::vector<CTheatre*> aside(theatres.begin(), theatres.end());
	theatres.RemoveAll();
	std::vector<CTheatre*> changed;
	for (CTheatre* fresh : created)
	{
		CTheatre* best = nullptr;
		CFixedPoint bestOverlap;
		for (CTheatre* old : aside)
		{
			const CFixedPoint overlap = CAIStrategy::GetTheatreOverlap(*fresh, *old);
			if (best == nullptr || overlap > bestOverlap)
			{
				best = old;
				bestOverlap = overlap;
			}
			if (overlap.GetRaw() >= SAME_THEATRE_OVERLAP_RAW)
				break;
		}
		if (best == nullptr || bestOverlap.GetRaw() < SAME_THEATRE_OVERLAP_RAW)
		{
			theatres.AddTail(fresh);
			fresh->RestampProvinces(tag.GetIndex());
			if (ai != nullptr)
			{
				changed.push_back(fresh);
				if (computer)
					ai->SetReplanNeeded(true);
			}
			continue;
		}
		best->CopyFrom(*fresh);
		aside.erase(std::find(aside.begin(), aside.end(), best));
		theatres.AddTail(best);
		best->RestampProvinces(tag.GetIndex());
		delete fresh;
		if (ai != nullptr)
			changed.push_back(best);
	}
	created.clear();
	// 7. The old theatres no new one resembles go, their headquarters with them.
	for (CTheatre* old : aside)
	{
		if (ai != nullptr)
		{
			ai->SyncTheatreAgent(old, true);
			if (computer)
				ai->SetReplanNeeded(true);
		}
		if (CCurrentGameState* state = State())
			if (CUnit* headquarters = state->FindUnit(old->GetUnitId()))
				state->DeleteUnit(headquarters);
		delete old;
	}
	// 8.
	if (ai != nullptr)
		for (CTheatre* theatre : changed)
			ai->SyncTheatreAgent(theatre, false);
}

CUnit* FindValidHeadquarters(const CAIStrategy& strategy, const CTheatre& theatre)
{
	const CCurrentGameState* state = State();
	if (state == nullptr || theatre.GetUnitId().IsNull())
		return nullptr;
	CUnit* unit = state->FindUnit(theatre.GetUnitId());
	return unit != nullptr && unit->GetOwner().GetIndex() == strategy.GetTag().GetIndex() ? unit : nullptr;
}

void FindOrCreateHeadquarters(const CAIStrategy& strategy, CTheatre& theatre)
{
	const CCountryTag tag = strategy.GetTag();
	CCountry* country = tag.GetCountry();
	CCurrentGameState* state = State();
	if (country == nullptr || state == nullptr)
		return;
	// A theatre command of the country standing in the theatre and heading no other.
	for (CUnit* unit : country->GetUnits())
	{
		if (unit == nullptr || !unit->IsArmy() || unit->GetCommandLevel() != CUnit::LEVEL_THEATRE)
			continue;
		const CProvince* location = ProvinceOfId(unit->GetLocation());
		if (location == nullptr || !(location->GetTheatre() == theatre.GetId()))
			continue;
		const CTheatre* headed = strategy.FindTheatreOfHeadquarters(*unit);
		if (headed != nullptr && headed != &theatre)
			continue;
		theatre.SetUnitId(unit->GetId());
		if (CKyvAI* ai = country->GetAI())
			for (CAIAgent* top : ai->GetTopAgents())
				if (CAIPlanner* agent = dynamic_cast<CAIPlanner*>(top); agent != nullptr && agent->GetTopHQ() == unit && !(agent->GetTheatreId() == theatre.GetId()))
				{
					agent->SetTheatreId(theatre.GetId());
					agent->SetReplan(true);
				}
		return;
	}
	// None: a new one where the theatre's headquarters belongs, made here and now on
	// every machine alike, under the next ids of the game's unit counter.
	const CProvince* location = theatre.FindHQLocation();
	if (location == nullptr)
		return;
	const int number = state->GetSubUnitCounter();
	state->SetSubUnitCounter(number + 2);
	CCreateNewHQCommand create(CString(tag.GetTag()), tag.GetIndex(), location->GetId(), CUnit::LEVEL_THEATRE,
	                           SUB_UNIT_ID_TYPE, number);
	create.Execute();
}

}  // namespace

// Full rebuild ----------------------------------------------------------------------------------

void CAIStrategy::CalcTheatres(bool force)
{
	CProfileSample sample("CAIStrategy::CalcTheatres()");
	const CCountryTag tag = GetTag();
	if (tag.IsNull() || tag.IsRebel())
		return;
	CCountry* country = tag.GetCountry();
	if (country == nullptr)
		return;
	CTheatreList& theatres = GetTheatres();
	CCurrentGameState* state = State();
	const bool human = !IsComputerControlled(tag);
	// Theatres that all lost their provinces (the country was overrun) take none back as
	// it regains ground: a province goes to the theatre of its neighbours or to the
	// nearest one, and an empty theatre is near nothing. A computer country that holds
	// land again with only such theatres would keep them, without headquarters, until its
	// next peace, and its divisions would stand where they were raised: it builds them
	// anew from the land it holds.
	const bool regained = !human && country->GetNumberOfControlledProvinces() > 0 &&
	                      std::all_of(theatres.begin(), theatres.end(),
	                                  [](const CTheatre* theatre) { return ProvinceCount(*theatre) == 0; });
	if (state != nullptr && state->IsInGame() && !theatres.IsEmpty() && (!force || human) && !regained)
	{
		UpdateTheatres(true);
		return;
	}

	std::vector<CTheatre*> created;
	for (COwnerArea* area : country->GetOwnerAreas())
		if (area != nullptr && area->IsValid() && area->GetProvinceCount() > 0)
			BuildAreaTheatres(*this, *area, created);

	for (CTheatre* theatre : created)
		theatre->RebuildAreas();
	MergeTheatres(created, human && country->IsAtWar() && !theatres.IsEmpty() ? theatres.GetSize() : NO_THEATRE_LIMIT);
	MatchOldTheatres(*this, created);
	UpdateTheatreWeights(true);
	NotifyWarAllies();
	SetTheatresOutdated(false);
}

// Upkeep ------------------------------------------------------------------------------------------

void CAIStrategy::UpdateTheatres(bool reassign)
{
	const CCountryTag tag = GetTag();
	CCountry* country = tag.GetCountry();
	if (country == nullptr)
		return;
	CTheatreList& theatres = GetTheatres();
	CKyvAI* ai = country->GetAI();
	const bool computer = IsComputerControlled(tag);
	if (reassign)
	{
		for (int id : country->GetControlledProvinces())
		{
			CProvince* province = ProvinceOfId(id);
			if (province == nullptr)
				continue;
			const CTheatre* current = TheatreOfId(province->GetTheatre());
			if (current == nullptr || !theatres.Contains(const_cast<CTheatre*>(current)))
				AssignProvinceToTheatre(*province);
		}
		for (CTheatre* theatre : theatres)
		{
			std::vector<CProvince*> lost;
			for (CProvince* province : theatre->GetAllProvinces())
				if (province->GetController().GetIndex() != tag.GetIndex())
					lost.push_back(province);
			for (CProvince* province : lost)
				theatre->RemoveProvince(province);
		}
	}
	std::vector<CTheatre*> changed;
	for (CTheatre* theatre : theatres)
	{
		theatre->RestampProvinces(tag.GetIndex());
		theatre->RebuildAreas();
		theatre->RebuildFronts();
		if (theatre->GetAllProvinces().IsEmpty())
		{
			if (ai != nullptr)
			{
				ai->SyncTheatreAgent(theatre, true);
				if (computer)
					ai->SetReplanNeeded(true);
			}
		}
		else if (ai != nullptr)
			changed.push_back(theatre);
	}
	if (ai != nullptr)
		for (CTheatre* theatre : changed)
			ai->SyncTheatreAgent(theatre, false);
	UpdateTheatreWeights(true);
	NotifyWarAllies();
	SetTheatresOutdated(false);
}

void CAIStrategy::AssignProvinceToTheatre(CProvince& target)
{
	CProvince* province = &target;
	if (province->GetOwnerArea() == nullptr || !province->GetOwnerArea()->IsValid())
		return;
	const CCountryTag tag = GetTag();
	CTheatreList& theatres = GetTheatres();
	// 1. An island of one province goes to the theatre whose headquarters heads the
	// units standing in it.
	if (province->GetOwnerArea()->GetProvinceCount() == 1)
		for (CUnit* unit : province->GetUnits())
		{
			if (unit == nullptr || !unit->IsArmy() || unit->GetOwner().GetIndex() != tag.GetIndex() || unit->IsRetreating())
				continue;
			const CUnit* top = unit;
			while (top->GetParent() != nullptr)
				top = top->GetParent();
			if (top->GetCommandLevel() != CUnit::LEVEL_THEATRE)
				continue;
			if (CTheatre* theatre = FindTheatreOfHeadquarters(*top))
			{
				theatre->AddProvince(province);
				return;
			}
		}
	// 2. The theatre that holds most of its neighbours of the country.
	std::vector<std::pair<CTheatre*, int>> counts;
	ForEachLandNeighbour(*province, [&](CProvince& neighbour) {
		if (neighbour.GetController().GetIndex() != tag.GetIndex())
			return;
		CTheatre* theatre = TheatreOfId(neighbour.GetTheatre());
		if (theatre == nullptr || !theatres.Contains(theatre))
			return;
		auto entry = std::find_if(counts.begin(), counts.end(), [theatre](const auto& e) { return e.first == theatre; });
		if (entry == counts.end())
			counts.emplace_back(theatre, 1);
		else
			++entry->second;
	});
	CTheatre* best = nullptr;
	int bestCount = 0;
	for (const auto& [theatre, count] : counts)
		if (count > bestCount)
		{
			best = theatre;
			bestCount = count;
		}
	if (best == nullptr)
	{
		// 3. The nearest theatre.
		int bestDistance = FAR_AWAY;
		for (CTheatre* theatre : theatres)
			for (const CProvince* other : theatre->GetAllProvinces())
			{
				const int distance = province->GetDistanceTo(*other);
				if (distance < bestDistance)
				{
					bestDistance = distance;
					best = theatre;
				}
			}
	}
	if (best != nullptr)
		best->AddProvince(province);
}

// Weights ------------------------------------------------------------------------------------------

void CAIStrategy::UpdateTheatreWeights(bool full)
{
	CProfileSample sample("CAIStrategy::UpdateTheatreWeights()");
	const CCountryTag tag = GetTag();
	if (tag.IsRebel())
		return;
	CCountry* country = tag.GetCountry();
	if (country == nullptr)
		return;
	CTheatreList& theatres = GetTheatres();
	CCurrentGameState* state = State();
	const CProvince* capital = ProvinceOfId(country->GetCapital());
	const COwnerArea* capitalArea = capital != nullptr ? capital->GetOwnerArea() : nullptr;
	CFixedPoint total;
	for (CTheatre* theatre : theatres)
	{
		if (FindValidHeadquarters(*this, *theatre) == nullptr)
			FindOrCreateHeadquarters(*this, *theatre);
		if (!full && theatre->GetPriority().GetRaw() >= 1)
		{
			total = total + theatre->GetPriority();
			continue;
		}
		// What the fronts face: the industry of the potential enemies among them.
		CFixedPoint weight;
		bool atWar = false;
		for (const CList<CAreaBorder*>::CNode* node = theatre->GetFronts().GetHead(); node != nullptr;
		     node = node->GetNext())
		{
			const CCountryTag& other = node->GetData()->GetLocalEnemy();
			// Each facing country once (a walk over the fronts before, which are few).
			bool seen = false;
			for (const CList<CAreaBorder*>::CNode* earlier = theatre->GetFronts().GetHead(); earlier != node;
			     earlier = earlier->GetNext())
				seen = seen || earlier->GetData()->GetLocalEnemy().GetIndex() == other.GetIndex();
			if (seen)
				continue;
			if (!other.IsNull() && IsPotentialEnemy(other))
				if (const CCountry* enemy = other.GetCountry())
					weight = weight + CFixedPoint(enemy->GetIC());
			if ((!other.IsNull() && other.GetIndex() != tag.GetIndex() && country->IsEnemy(other)) || other.IsRebel() ||
			    tag.IsRebel())
				atWar = true;
		}
		const bool holdsCapital = capitalArea != nullptr && theatre->GetAreas().Contains(const_cast<COwnerArea*>(capitalArea));
		if (holdsCapital)
			weight = weight + CFixedPoint(10);
		weight = weight + CFixedPoint(ProvinceCount(*theatre) / SMALL_THEATRE);
		if (const CUnit* headquarters = FindValidHeadquarters(*this, *theatre))
		{
			int needs = 0;
			for (int count : headquarters->GetMissingForces())
				needs += count;
			if (needs > 0)
				weight = weight + CFixedPoint(needs);
		}
		if (atWar)
			weight = weight * (holdsCapital ? CFixedPoint(2) : CFixedPoint::FromRaw(1500));
		theatre->SetPriority(weight);
		total = total + weight;
	}
	const int count = theatres.GetSize();
	for (CTheatre* theatre : theatres)
		theatre->SetPriority(total.GetRaw() > 0 ? theatre->GetPriority() / total : CFixedPoint(1) / CFixedPoint(count));
	if (!full)
		return;
	if (state != nullptr && state->IsInGame() && !IsComputerControlled(tag))
	{
		// A player's theatre commands that head no theatre get one of their own.
		for (CUnit* unit : country->GetUnits())
		{
			if (unit == nullptr || unit->GetCommandLevel() != CUnit::LEVEL_THEATRE || unit->GetTheatre() != nullptr)
				continue;
			CTheatre* theatre = NewTheatre(tag);
			theatre->SetUnitId(unit->GetId());
			theatres.AddTail(theatre);
		}
	}
	else if (CKyvAI* ai = country->GetAI())
		ai->DisbandStrayTheatreHQs();
}

// Queries -------------------------------------------------------------------------------------------

CFixedPoint CAIStrategy::GetTheatreOverlap(const CTheatre& a, const CTheatre& b)
{
	const int inB = ProvinceCount(b);
	if (ProvinceCount(a) == 0 || inB == 0)
		return CFixedPoint();
	int shared = 0;
	for (CProvince* province : a.GetAllProvinces())
		if (b.GetAllProvinces().Contains(province))
			++shared;
	return CFixedPoint(shared) / CFixedPoint(inB);
}

CTheatre* CAIStrategy::FindTheatreOfHeadquarters(const CUnit& unit) const
{
	for (CTheatre* theatre : GetTheatres())
		if (theatre->GetUnitId() == unit.GetId())
			return theatre;
	return nullptr;
}

void CAIStrategy::NotifyWarAllies()
{
	const CCountry* country = GetTag().GetCountry();
	if (country == nullptr || country->GetNumberOfControlledProvinces() == 0)
		return;
	CTheatreList& theatres = GetTheatres();
	for (const CCountryTag& ally : country->GetWarPartners())
	{
		const CCountry* partner = ally.GetCountry();
		if (partner == nullptr || partner == country || partner->GetAI() == nullptr ||
		    partner->GetNumberOfControlledProvinces() == 0)
			continue;
		for (CAIAgent* top : partner->GetAI()->GetTopAgents())
			if (CAIPlanner* agent = dynamic_cast<CAIPlanner*>(top); agent != nullptr && theatres.Contains(agent->GetTheatre()))
				agent->SetReplan(true);
	}
}
