#include "map/ownerarea.h"

#include "ai/aisubscriber.h"
#include "country/country.h"
#include "economy/convoy.h"
#include "gamestate/currentgamestate.h"
#include "map/areagroup.h"
#include "map/building.h"
#include "map/port.h"
#include "map/province.h"
#include "map/provincebuilding.h"
#include "map/provincetemplate.h"
#include "map/theatre.h"

#include <algorithm>
#include <climits>

namespace
{
// Serial numbers of the areas: the null area takes the first.
int g_NextSerial = 0;
bool g_AreasBuilt = false;

// Every area made and not yet deleted, the null area aside, so that clearing finds them
// all, also those whose provinces went away with their map.
std::vector<COwnerArea*>& LiveAreas()
{
	static std::vector<COwnerArea*> areas;
	return areas;
}

COwnerArea* MakeArea()
{
	COwnerArea* area = new COwnerArea();
	LiveAreas().push_back(area);
	return area;
}

// More than 0.100 of maximum infrastructure.
bool HasEnoughInfrastructure(const CProvince& province)
{
	return province.GetMaxInfrastructure().GetRaw() > 100;
}

CProvince* ProvinceAt(int id)
{
	CCurrentGameState* state = CCurrentGameState::GetInstance();
	return state ? state->GetProvince(id) : nullptr;
}

const std::vector<SAdjacency>& AdjacenciesOf(const CProvince& province)
{
	static const std::vector<SAdjacency> none;
	return province.GetTemplate() ? province.GetTemplate()->GetAdjacencies() : none;
}

// The key of the naval base list: the usable level (0 while the base's sea is closed to
// the owner by a passage).
int NavalBaseKey(const CProvince* province)
{
	return province->GetUsableNavalBase();
}

int AirBaseKey(const CProvince* province)
{
	return province->GetAirBase() ? province->GetAirBase()->GetMax().GetRaw() / 1000 : 0;
}

// Inserts after the last entry whose key is at least the new one (at the head when none),
// so that the list stays in descending order and equal keys keep their arrival order.
void InsertByKey(CList<CProvince*>& list, CProvince* province, int (*key)(const CProvince*))
{
	const int value = key(province);
	CList<CProvince*>::CNode* node = list.GetTail();
	while (node && key(node->GetData()) < value)
		node = node->GetPrev();
	list.InsertAfter(node, province);
}

// The province adds industrial capacity: its industry stands above level 0.
bool HasIndustry(const CProvince& province)
{
	const CBuilding* industry = CBuildingDataBase::GetInstance().FindBuilding(CString("industry"));
	const CProvinceBuilding* building = industry ? province.GetBuilding(*industry) : nullptr;
	return building && building->GetCurrent().GetRaw() > 0;
}

bool HasValidArea(const CProvince* province)
{
	return province && province->GetOwnerArea() && province->GetOwnerArea()->IsValid();
}

// Countries in database order, as the game state holds them.
const std::vector<CCountry*>& Countries()
{
	static const std::vector<CCountry*> none;
	CCurrentGameState* state = CCurrentGameState::GetInstance();
	return state ? state->GetCountries() : none;
}

// The province can join an area of the controller index: same controller, no area yet,
// enough infrastructure.
bool CanJoin(const CProvince* province, int controllerIndex)
{
	return province && province->GetController().GetIndex() == controllerIndex && !HasValidArea(province) &&
	       HasEnoughInfrastructure(*province);
}

void AddOwnerAreaTo(const CCountryTag& tag, COwnerArea* area)
{
	if (CCountry* country = tag.GetCountry())
		country->AddOwnerArea(area);
}

// Removes the area from every country's list and from what the AIs keep, then deletes it
// (it leaves its groups).
void DestroyArea(COwnerArea* area)
{
	for (CCountry* country : Countries())
		if (country)
			country->RemoveOwnerArea(area);
	RaiseAIOwnerAreaDeleted(area);
	delete area;
}
} // namespace

COwnerArea::COwnerArea() : m_Serial(g_NextSerial++)
{
}

COwnerArea::~COwnerArea()
{
	std::vector<COwnerArea*>& live = LiveAreas();
	live.erase(std::remove(live.begin(), live.end(), this), live.end());
	ForgetAreaInTheatres(this);   // no theatre keeps the area
	if (m_pAccessGroup)
		m_pAccessGroup->RemoveArea(this);
	if (m_pAlliedGroup)
		m_pAlliedGroup->RemoveArea(this);
	m_Neighbours.RemoveAndDeleteAll();
}

void COwnerArea::AppendMember(CProvince* province)
{
	m_Provinces.AddTail(province);
}

void COwnerArea::AddProvince(CProvince* province)
{
	if (!m_Provinces.Contains(province))
		AppendMember(province);
	RecalcBases();
	UpdateBaseFlags();
}

bool COwnerArea::RemoveProvince(CProvince* province)
{
	const bool removed = m_Provinces.Remove(province);
	RecalcBases();
	UpdateBaseFlags();
	return removed;
}

SAreaNeighbour* COwnerArea::FindNeighbour(const COwnerArea* other) const
{
	for (CList<SAreaNeighbour*>::CNode* node = m_Neighbours.GetHead(); node; node = node->GetNext())
		if (!node->IsRemoved() && node->GetData()->area == other)
			return node->GetData();
	return nullptr;
}

int COwnerArea::GetLinks(const COwnerArea* other) const
{
	const SAreaNeighbour* entry = FindNeighbour(other);
	return entry ? entry->links : 0;
}

CCountryTag COwnerArea::GetControllerTag() const
{
	for (const CProvince* province : m_Provinces)
		return province->GetController();
	return CCountryTag();
}

int COwnerArea::GetNavalBaseProvinceId() const
{
	for (const CProvince* province : m_NavalBases)
		return province->GetId();
	return 0;
}

int COwnerArea::GetOpenPortProvinceId() const
{
	for (const CProvince* province : m_Provinces)
		if (!province->IsBlockaded() && HasUsableNavalBase(*province))
			return province->GetId();
	return 0;
}

int COwnerArea::GetDistanceTo(const CProvince& target) const
{
	int best = 1000000;
	bool first = true;
	for (const CProvince* province : m_Provinces)
	{
		const int distance = province->GetDistanceTo(target);
		if (first || distance < best)
			best = distance;
		first = false;
	}
	return best;
}

int COwnerArea::GetNavalBaseDistanceTo(const COwnerArea& other) const
{
	if (m_NavalBases.IsEmpty() || other.m_NavalBases.IsEmpty())
		return 1000000;
	int best = 0;
	bool first = true;
	for (const CProvince* mine : m_NavalBases)
		for (const CProvince* theirs : other.m_NavalBases)
		{
			const int distance = mine->GetDistanceToId(theirs->GetId());
			if (first || distance < best)
				best = distance;
			first = false;
		}
	return best;
}

int COwnerArea::FindNearestNavalBase(const CCountryTag& tag, int provinceId) const
{
	const CProvince* start = ProvinceAt(provinceId);
	if (provinceId == 0 || m_NavalBases.IsEmpty() || !start || !start->GetTemplate())
		return 0;
	const CProvince* sea = ProvinceAt(start->GetTemplate()->GetPortSeaZone());
	if (!sea)
		return 0;
	int bestId = 0;
	int64_t bestDistance = 999999000;
	for (const CProvince* base : m_NavalBases)
	{
		const CProvince* harbour = base->GetTemplate() ? ProvinceAt(base->GetTemplate()->GetPortSeaZone()) : nullptr;
		if (!harbour || !harbour->IsStraitPassable(tag, *sea))
			continue;
		const int64_t distance = static_cast<int64_t>(sea->GetDistanceToId(harbour->GetId())) * 1000;
		if (distance < bestDistance)
		{
			bestDistance = distance;
			bestId = base->GetId();
		}
	}
	return bestId;
}

bool COwnerArea::BordersController(const CCountryTag& tag) const
{
	for (const SAreaNeighbour* entry : m_Neighbours)
		if (entry->area->GetControllerTag().GetIndex() == tag.GetIndex())
			return true;
	return false;
}

bool COwnerArea::BordersEnemy() const
{
	const CCountry* controller = GetControllerTag().GetCountry();
	for (const SAreaNeighbour* entry : m_Neighbours)
		if (controller && controller->IsEnemy(entry->area->GetControllerTag()))
			return true;
	return false;
}

void COwnerArea::AdjustNeighbour(COwnerArea* other, int delta)
{
	if (other == this)
		return;
	for (CList<SAreaNeighbour*>::CNode* node = m_Neighbours.GetHead(); node; node = node->GetNext())
	{
		if (node->IsRemoved() || node->GetData()->area != other)
			continue;
		SAreaNeighbour* entry = node->GetData();
		entry->links += delta;
		if (entry->links <= 0)
		{
			m_Neighbours.RemoveNode(node);
			if (!m_Neighbours.IsLocked())
				delete entry;
			else
				entry->area = nullptr;
		}
		return;
	}
	if (delta > 0)
		m_Neighbours.AddTail(new SAreaNeighbour{other, delta});
}

void COwnerArea::ForgetNeighbour(COwnerArea* other)
{
	for (CList<SAreaNeighbour*>::CNode* node = m_Neighbours.GetHead(); node; node = node->GetNext())
		if (!node->IsRemoved() && node->GetData()->area == other)
		{
			SAreaNeighbour* entry = node->GetData();
			m_Neighbours.RemoveNode(node);
			if (!m_Neighbours.IsLocked())
				delete entry;
			else
				entry->area = nullptr;
			return;
		}
}

void COwnerArea::RecalcNeighbours()
{
	m_Neighbours.RemoveAndDeleteAll();
	for (const CProvince* province : m_Provinces)
		for (const SAdjacency& adjacency : AdjacenciesOf(*province))
		{
			const CProvince* neighbour = ProvinceAt(adjacency.province);
			if (HasValidArea(neighbour) && neighbour->GetOwnerArea() != this)
				AdjustNeighbour(neighbour->GetOwnerArea(), +1);
		}
}

bool COwnerArea::HasUsableNavalBase(const CProvince& province)
{
	return !province.GetOwner().IsNull() && province.GetPort() && province.GetNavalBase() &&
	       province.GetNavalBase()->GetMax().GetRaw() > 0;
}

bool COwnerArea::HasCountingAirBase(const CProvince& province)
{
	return AirBaseKey(&province) > 0;
}

void COwnerArea::RecalcBases()
{
	m_NavalBases.RemoveAll();
	m_AirBases.RemoveAll();
	for (CProvince* province : m_Provinces)
	{
		if (HasUsableNavalBase(*province))
			InsertByKey(m_NavalBases, province, &NavalBaseKey);
		if (HasCountingAirBase(*province))
			InsertByKey(m_AirBases, province, &AirBaseKey);
	}
}

void COwnerArea::UpdateBaseFlags()
{
	m_NoNavalBase = true;
	m_IsBaseArea = false;
	for (const CProvince* province : m_Provinces)
	{
		if (HasUsableNavalBase(*province))
		{
			m_IsBaseArea = true;
			m_NoNavalBase = false;
			return;
		}
		if (HasIndustry(*province) &&
		    province->GetController().GetCountry() &&
		    province->GetController().GetCountry()->GetCapitalArea() == this)
			m_IsBaseArea = true;
	}
}

void COwnerArea::RemoveOutgoingConvoy(CConvoy* convoy)
{
	m_OutgoingConvoys.erase(std::remove(m_OutgoingConvoys.begin(), m_OutgoingConvoys.end(), convoy),
	                        m_OutgoingConvoys.end());
}

void COwnerArea::RemoveIncomingConvoy(CConvoy* convoy)
{
	m_IncomingConvoys.erase(std::remove(m_IncomingConvoys.begin(), m_IncomingConvoys.end(), convoy),
	                        m_IncomingConvoys.end());
}

void COwnerArea::FloodFrom(CProvince* start)
{
	// The walk of a recursive depth-first flood, with an explicit stack of (province,
	// next adjacency index) so that an area of thousands of provinces needs no deep call
	// chain. A province is taken in when it is first reached, as the recursion would.
	struct SFrame
	{
		CProvince* province;
		size_t next;
	};
	std::vector<SFrame> stack;
	const int controller = start->GetController().GetIndex();
	// The bases and flags are computed once at the end: they depend only on the members.
	AppendMember(start);
	start->SetOwnerArea(this);
	stack.push_back({start, 0});
	while (!stack.empty())
	{
		SFrame& frame = stack.back();
		const std::vector<SAdjacency>& adjacencies = AdjacenciesOf(*frame.province);
		if (frame.next >= adjacencies.size())
		{
			stack.pop_back();
			continue;
		}
		CProvince* neighbour = ProvinceAt(adjacencies[frame.next++].province);
		if (CanJoin(neighbour, controller))
		{
			AppendMember(neighbour);
			neighbour->SetOwnerArea(this);
			stack.push_back({neighbour, 0});
		}
	}
	RecalcBases();
	UpdateBaseFlags();
}

void COwnerArea::ForgetMember(CProvince* province)
{
	m_Provinces.Remove(province);
	m_NavalBases.Remove(province);
	m_AirBases.Remove(province);
}

void COwnerArea::Release()
{
	for (CProvince* province : m_Provinces)
		if (province->GetOwnerArea() == this)
			province->SetOwnerArea(GetNullOwnerArea());
	m_Provinces.RemoveAll();
	m_Neighbours.RemoveAndDeleteAll();
}

void COwnerArea::Merge(COwnerArea* absorbed)
{
	for (CProvince* province : absorbed->m_Provinces)
	{
		AppendMember(province);
		province->SetOwnerArea(this);
	}
	absorbed->m_Provinces.RemoveAll();
	RecalcBases();
	UpdateBaseFlags();
	for (const SAreaNeighbour* entry : absorbed->m_Neighbours)
	{
		COwnerArea* other = entry->area;
		if (other == this || other == nullptr)
			continue;
		AdjustNeighbour(other, entry->links);
		const int back = other->GetLinks(absorbed);
		other->AdjustNeighbour(this, back);
		other->AdjustNeighbour(absorbed, -back);
	}
	absorbed->m_Neighbours.RemoveAndDeleteAll();
	absorbed->RecalcBases();
}

void COwnerArea::Split(const CCountryTag& tag)
{
	const int controller = tag.GetIndex();
	for (CProvince* province : m_Provinces)
		province->SetOwnerArea(GetNullOwnerArea());
	if (m_Provinces.IsEmpty())
		return;

	// Everything still connected to the first member keeps this area.
	std::vector<CProvince*> queue;
	CProvince* first = m_Provinces.GetHeadData();
	first->SetOwnerArea(this);
	queue.push_back(first);
	for (size_t at = 0; at < queue.size(); ++at)
		for (const SAdjacency& adjacency : AdjacenciesOf(*queue[at]))
		{
			CProvince* neighbour = ProvinceAt(adjacency.province);
			if (CanJoin(neighbour, controller))
			{
				neighbour->SetOwnerArea(this);
				queue.push_back(neighbour);
			}
		}

	// Each member left without an area starts a new area of the cut-off part, in member
	// order. The members taken by the parts leave this area's list at the end, in one
	// pass: every member before the walk's position has an area by then, so walking on
	// finds the same next member as starting again from the head.
	std::vector<CProvince*> stack;
	bool moved = false;
	for (CList<CProvince*>::CNode* node = m_Provinces.GetHead(); node; node = node->GetNext())
	{
		CProvince* member = node->GetData();
		if (node->IsRemoved() || HasValidArea(member))
			continue;
		moved = true;
		COwnerArea* part = MakeArea();
		member->SetOwnerArea(part);
		part->AppendMember(member);
		stack.push_back(member);
		while (!stack.empty())
		{
			CProvince* province = stack.back();
			stack.pop_back();
			for (const SAdjacency& adjacency : AdjacenciesOf(*province))
			{
				CProvince* neighbour = ProvinceAt(adjacency.province);
				if (!neighbour || neighbour->GetOwnerArea() == this)
					continue;
				if (CanJoin(neighbour, controller))
				{
					neighbour->SetOwnerArea(part);
					part->AppendMember(neighbour);
					stack.push_back(neighbour);
				}
				else if (HasValidArea(neighbour) && neighbour->GetOwnerArea() != part)
				{
					COwnerArea* other = neighbour->GetOwnerArea();
					other->AdjustNeighbour(part, +1);
					part->AdjustNeighbour(other, +1);
					other->AdjustNeighbour(this, -1);
					AdjustNeighbour(other, -1);
				}
			}
		}
		part->RecalcBases();
		part->UpdateBaseFlags();
		AddOwnerAreaTo(tag, part);
	}
	if (moved)
		for (CList<CProvince*>::CNode* node = m_Provinces.GetHead(); node;)
		{
			CList<CProvince*>::CNode* next = node->GetNext();
			if (!node->IsRemoved() && node->GetData()->GetOwnerArea() != this)
				m_Provinces.RemoveNode(node);
			node = next;
		}
	RecalcBases();
	UpdateBaseFlags();
}

COwnerArea* GetNullOwnerArea()
{
	static CNullOwnerArea nullArea;
	return &nullArea;
}

bool CompareNavalBaseValue(const CProvince* a, const CProvince* b)
{
	return NavalBaseKey(a) < NavalBaseKey(b);
}

bool AreOwnerAreasBuilt()
{
	return g_AreasBuilt;
}

void ClearOwnerAreas()
{
	for (CCountry* country : Countries())
		if (country)
			country->GetOwnerAreas().RemoveAll();
	RaiseAIOwnerAreaDeleted(nullptr);
	// In the order made; every member they still hold is a living province.
	const std::vector<COwnerArea*> areas = LiveAreas();
	for (COwnerArea* area : areas)
	{
		area->Release();
		delete area;
	}
	g_AreasBuilt = false;
}

void BuildOwnerAreas()
{
	ClearOwnerAreas();
	for (CCountry* country : Countries())
	{
		if (!country)
			continue;
		for (int id : country->GetControlledProvinces())
		{
			CProvince* province = ProvinceAt(id);
			if (!province || HasValidArea(province) || !HasEnoughInfrastructure(*province))
				continue;
			COwnerArea* area = MakeArea();
			area->FloodFrom(province);
			country->AddOwnerArea(area);
		}
	}
	for (CCountry* country : Countries())
		if (country)
			for (COwnerArea* area : country->GetOwnerAreas())
				area->RecalcNeighbours();
	RecalcAllAreaBorders();   // every area's land and coast borders
	g_AreasBuilt = true;
}

void RefreshOwnerAreaConvoys()
{
	if (!g_AreasBuilt)
		return;
	for (COwnerArea* area : LiveAreas())
	{
		area->ClearOutgoingConvoys();
		area->ClearIncomingConvoys();
	}
	// Country by country, each in its own list's order, as the start of a loaded game
	// registers them.
	for (CCountry* country : Countries())
		if (country)
			for (CConvoy* convoy : country->GetConvoys())
			{
				if (convoy == nullptr)
					continue;
				if (CProvince* start = convoy->GetStartProvince(); HasValidArea(start))
					start->GetOwnerArea()->AddOutgoingConvoy(convoy);
				if (CProvince* end = convoy->GetEndProvince(); HasValidArea(end))
					end->GetOwnerArea()->AddIncomingConvoy(convoy);
			}
}

namespace
{
// The areas around a province after a change of its controller or infrastructure.
void RebuildAroundProvince(CProvince& province, const CCountryTag& newTag, const CCountryTag& oldTag)
{
	// 2. Leaving the old area.
	COwnerArea* old = province.GetOwnerArea();
	if (HasValidArea(&province) && !oldTag.IsNull())
	{
		for (const SAdjacency& adjacency : AdjacenciesOf(province))
		{
			const CProvince* neighbour = ProvinceAt(adjacency.province);
			if (HasValidArea(neighbour) && neighbour->GetOwnerArea() != old)
			{
				old->AdjustNeighbour(neighbour->GetOwnerArea(), -1);
				neighbour->GetOwnerArea()->AdjustNeighbour(old, -1);
			}
		}
		old->RemoveProvince(&province);
		province.SetOwnerArea(GetNullOwnerArea());
		if (old->GetProvinceCount() == 0)
		{
			for (const SAreaNeighbour* entry : old->GetNeighbours())
				if (entry->area)
					entry->area->ForgetNeighbour(old);
			DestroyArea(old);
		}
		else if (old->GetProvinceCount() > 1)
		{
			old->Split(oldTag);
			old->RecalcBases();
		}
	}

	// 3. Joining the areas of the new controller around the province.
	COwnerArea* result = GetNullOwnerArea();
	if (!newTag.IsNull() && HasEnoughInfrastructure(province))
	{
		for (const SAdjacency& adjacency : AdjacenciesOf(province))
		{
			const CProvince* neighbour = ProvinceAt(adjacency.province);
			if (!neighbour || neighbour->GetController().GetIndex() != newTag.GetIndex() || !HasValidArea(neighbour))
				continue;
			COwnerArea* found = neighbour->GetOwnerArea();
			if (!result->IsValid())
			{
				result = found;
				continue;
			}
			if (found == result)
				continue;
			// The larger area absorbs the smaller; on equal counts the one found first survives.
			COwnerArea* survivor = result;
			COwnerArea* absorbed = found;
			if (found->GetProvinceCount() > result->GetProvinceCount())
				std::swap(survivor, absorbed);
			survivor->Merge(absorbed);
			for (const SAreaNeighbour* entry : survivor->GetNeighbours())
				if (entry->area)
					entry->area->ForgetNeighbour(absorbed);
			survivor->ForgetNeighbour(absorbed);
			DestroyArea(absorbed);
			result = survivor;
		}
		if (!result->IsValid())
			result = MakeArea();
		result->AddProvince(&province);
		result->RecalcBases();
	}

	// 4. The province's new area; none without a controller or infrastructure.
	province.SetOwnerArea(result);
	if (!result->IsValid())
		return;

	// 5. Links toward the areas around.
	for (const SAdjacency& adjacency : AdjacenciesOf(province))
	{
		const CProvince* neighbour = ProvinceAt(adjacency.province);
		if (HasValidArea(neighbour) && neighbour->GetOwnerArea() != result)
		{
			result->AdjustNeighbour(neighbour->GetOwnerArea(), +1);
			neighbour->GetOwnerArea()->AdjustNeighbour(result, +1);
		}
	}

	// 6. A new area joins its country's list.
	if (result->GetProvinceCount() == 1)
		AddOwnerAreaTo(newTag, result);
	result->RecalcBases();
}
}  // namespace

void UpdateOwnerAreas(CProvince& province, const CCountryTag& newTag, const CCountryTag& oldTag)
{
	if (!g_AreasBuilt)
		return;
	// 1. Nothing changes for a province that keeps its controller and its area.
	if (newTag.GetIndex() == oldTag.GetIndex() && HasValidArea(&province))
		return;
	RebuildAroundProvince(province, newTag, oldTag);
	// Areas made, merged or split hold the convoys that start and end in them.
	RefreshOwnerAreaConvoys();
}
