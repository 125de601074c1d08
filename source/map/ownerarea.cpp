#include "map/ownerarea.h"

#include "messages/aisubscriber.h"
#include "country/country.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"
#include "log/logstream.h"
#include "map/areagroup.h"
#include "map/building.h"
#include "map/mapenvironment.h"
#include "map/port.h"
#include "map/province.h"
#include "map/provincebuilding.h"
#include "map/provincetemplate.h"
#include "map/theatre.h"

#include <algorithm>
#include <climits>
#include <unordered_map>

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
	return CProvince::FindGameProvince(id);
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
	return GetMapEnvironment().GetCountries();
}

// The province can join an area of the controller index: same controller, no area yet,
// enough infrastructure.
bool CanJoin(const CProvince* province, int controllerIndex)
{
	return province && province->GetController().GetIndex() == controllerIndex && !HasValidArea(province) &&
	       HasEnoughInfrastructure(*province);
}

// The walk of a recursive depth-first flood from the start, with an explicit stack of
// (province, next adjacency index) so that an area of thousands of provinces needs no
// deep call chain. A province is taken when it is first reached, as the recursion would
// take it: the start, then every neighbour that may join, before that neighbour's own.
template <class Join, class Take>
void WalkFlood(CProvince* start, Join mayJoin, Take take)
{
	struct SFrame
	{
		CProvince* province;
		size_t next;
	};
	std::vector<SFrame> stack;
	take(start);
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
		if (mayJoin(neighbour))
		{
			take(neighbour);
			stack.push_back({neighbour, 0});
		}
	}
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

namespace
{
// The list differs from the one the members would give now: the ids of the list.
bool IsStaleOrder(const CList<CProvince*>& list, const CList<CProvince*>& members,
                  bool (*counts)(const CProvince&), int (*key)(const CProvince*), std::vector<int>& ids)
{
	CList<CProvince*> fresh;
	for (CProvince* province : members)
		if (counts(*province))
			InsertByKey(fresh, province, key);
	ids.clear();
	bool same = fresh.GetSize() == list.GetSize();
	const CList<CProvince*>::CNode* other = fresh.GetHead();
	for (const CProvince* province : list)
	{
		ids.push_back(province->GetId());
		same = same && other != nullptr && other->GetData() == province;
		other = other != nullptr ? other->GetNext() : nullptr;
	}
	return !same;
}

void SetOrder(CList<CProvince*>& list, const COwnerArea* area, const std::vector<int>& ids)
{
	list.RemoveAll();
	for (int id : ids)
	{
		CProvince* province = ProvinceAt(id);
		if (province != nullptr && province->GetOwnerArea() == area && !list.Contains(province))
			list.AddTail(province);
	}
}
}  // namespace

bool COwnerArea::HasStaleNavalBaseOrder(std::vector<int>& ids) const
{
	return IsStaleOrder(m_NavalBases, m_Provinces, &HasUsableNavalBase, &NavalBaseKey, ids);
}

bool COwnerArea::HasStaleAirBaseOrder(std::vector<int>& ids) const
{
	return IsStaleOrder(m_AirBases, m_Provinces, &HasCountingAirBase, &AirBaseKey, ids);
}

void COwnerArea::SetNavalBaseOrder(const std::vector<int>& ids)
{
	SetOrder(m_NavalBases, this, ids);
}

void COwnerArea::SetAirBaseOrder(const std::vector<int>& ids)
{
	SetOrder(m_AirBases, this, ids);
}

void COwnerArea::UpdateBaseFlags()
{
	ComputeBaseFlags(m_IsBaseArea, m_NoNavalBase);
}

void COwnerArea::ComputeBaseFlags(bool& isBaseArea, bool& noNavalBase) const
{
	noNavalBase = true;
	isBaseArea = false;
	for (const CProvince* province : m_Provinces)
	{
		if (HasUsableNavalBase(*province))
		{
			isBaseArea = true;
			noNavalBase = false;
			return;
		}
		if (HasIndustry(*province) &&
		    province->GetController().GetCountry() &&
		    province->GetController().GetCountry()->GetCapitalArea() == this)
			isBaseArea = true;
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
	const int controller = start->GetController().GetIndex();
	// The bases and flags are computed once at the end: they depend only on the members.
	WalkFlood(
		start, [controller](const CProvince* province) { return CanJoin(province, controller); },
		[this](CProvince* province) {
			AppendMember(province);
			province->SetOwnerArea(this);
		});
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
	// Never destroyed: a process that ends by exit() in the middle of a game runs the static
	// destructors while areas live, and the null area's destructor would leave lists (the
	// live areas, the theatres) that are already gone by then.
	static CNullOwnerArea* const nullArea = new CNullOwnerArea;
	return nullArea;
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
	// The hub choices remembered read the areas of this map: a new map or world may give
	// the same provinces other neighbours.
	ForgetHubChoices();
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
	class CFiler final : public CMapEnvironment::CConvoyVisitor
	{
	public:
		void Visit(CConvoy& convoy, CProvince* start, CProvince* end) override
		{
			if (HasValidArea(start))
				start->GetOwnerArea()->AddOutgoingConvoy(&convoy);
			if (HasValidArea(end))
				end->GetOwnerArea()->AddIncomingConvoy(&convoy);
		}
	} filer;
	GetMapEnvironment().VisitConvoys(filer);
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

// Saved order ------------------------------------------------------------------------------

namespace
{
// One area as a save names it: its members in order, then the first members of the
// areas it borders, in the order of its neighbour entries.
struct SAreaShape
{
	std::vector<int> m_Members;
	std::vector<int> m_Neighbours;
	// The base lists, named only where they stand in an order that filling them again
	// from the members would not give.
	bool m_HasNavalOrder = false;
	std::vector<int> m_NavalBases;
	bool m_HasAirOrder = false;
	std::vector<int> m_AirBases;
	bool operator==(const SAreaShape&) const = default;
};

// The order read from a save, until the areas are built.
std::vector<SAreaShape>& SavedShapes()
{
	static std::vector<SAreaShape> shapes;
	return shapes;
}

// The areas as they stand, in the order made (that of their serial numbers).
std::vector<SAreaShape> LiveShapes()
{
	std::vector<SAreaShape> shapes;
	for (const COwnerArea* area : LiveAreas())
	{
		if (area->GetProvinceCount() == 0)
			continue;
		SAreaShape& shape = shapes.emplace_back();
		for (const CProvince* province : area->GetProvinces())
			shape.m_Members.push_back(province->GetId());
		for (const SAreaNeighbour* entry : area->GetNeighbours())
			if (entry->area != nullptr && entry->area->GetProvinceCount() > 0)
				shape.m_Neighbours.push_back(entry->area->GetProvinces().GetHeadData()->GetId());
		shape.m_HasNavalOrder = area->HasStaleNavalBaseOrder(shape.m_NavalBases);
		if (!shape.m_HasNavalOrder)
			shape.m_NavalBases.clear();
		shape.m_HasAirOrder = area->HasStaleAirBaseOrder(shape.m_AirBases);
		if (!shape.m_HasAirOrder)
			shape.m_AirBases.clear();
	}
	return shapes;
}

// The areas as BuildOwnerAreas would make them from the controllers as they stand, worked
// out without touching the areas: country by country over its controlled provinces, each
// area flooded from the first province not yet taken, then each area's neighbours in the
// order its members' adjacencies reach them.
std::vector<SAreaShape> RebuiltShapes()
{
	std::unordered_map<int, size_t> areaOf;
	std::vector<SAreaShape> shapes;
	std::vector<CProvince*> members;
	std::vector<std::vector<CProvince*>> memberLists;
	for (CCountry* country : Countries())
	{
		if (!country)
			continue;
		for (int id : country->GetControlledProvinces())
		{
			CProvince* province = ProvinceAt(id);
			if (!province || areaOf.count(id) != 0 || !HasEnoughInfrastructure(*province))
				continue;
			const int controller = province->GetController().GetIndex();
			const size_t index = shapes.size();
			members.clear();
			WalkFlood(
				province,
				[&areaOf, controller](const CProvince* candidate) {
					return candidate && candidate->GetController().GetIndex() == controller &&
					       areaOf.count(candidate->GetId()) == 0 && HasEnoughInfrastructure(*candidate);
				},
				[&areaOf, &members, index](CProvince* taken) {
					areaOf[taken->GetId()] = index;
					members.push_back(taken);
				});
			SAreaShape& shape = shapes.emplace_back();
			for (const CProvince* member : members)
				shape.m_Members.push_back(member->GetId());
			memberLists.push_back(members);
		}
	}
	for (size_t index = 0; index < shapes.size(); ++index)
	{
		std::vector<size_t> bordered;
		for (const CProvince* member : memberLists[index])
			for (const SAdjacency& adjacency : AdjacenciesOf(*member))
			{
				const auto found = areaOf.find(adjacency.province);
				if (found == areaOf.end() || found->second == index ||
				    std::find(bordered.begin(), bordered.end(), found->second) != bordered.end())
					continue;
				bordered.push_back(found->second);
				shapes[index].m_Neighbours.push_back(shapes[found->second].m_Members.front());
			}
	}
	return shapes;
}

}  // namespace

bool COwnerAreasBlock::DiffersFromRebuild()
{
	return g_AreasBuilt && LiveShapes() != RebuiltShapes();
}

void COwnerAreasBlock::Write(CWriter& writer) const
{
	for (const SAreaShape& shape : LiveShapes())
	{
		writer.WriteIntVector(GetOrAddKeywordId("area"), shape.m_Members);
		writer.WriteIntVector(GetOrAddKeywordId("neighbours"), shape.m_Neighbours);
		if (shape.m_HasNavalOrder)
			writer.WriteIntVector(GetOrAddKeywordId("naval_bases"), shape.m_NavalBases);
		if (shape.m_HasAirOrder)
			writer.WriteIntVector(GetOrAddKeywordId("air_bases"), shape.m_AirBases);
	}
}

void COwnerAreasBlock::ReadToken(CReader& reader, int key)
{
	std::vector<SAreaShape>& shapes = SavedShapes();
	CList<int> values;
	if (reader.IsKey(key, "area"))
	{
		if (reader.ReadIntList(values))
			shapes.emplace_back().m_Members.assign(values.begin(), values.end());
	}
	else if (reader.IsKey(key, "neighbours"))
	{
		if (reader.ReadIntList(values) && !shapes.empty())
			shapes.back().m_Neighbours.assign(values.begin(), values.end());
	}
	else if (reader.IsKey(key, "naval_bases"))
	{
		if (reader.ReadIntList(values) && !shapes.empty())
		{
			shapes.back().m_HasNavalOrder = true;
			shapes.back().m_NavalBases.assign(values.begin(), values.end());
		}
	}
	else if (reader.IsKey(key, "air_bases"))
	{
		if (reader.ReadIntList(values) && !shapes.empty())
		{
			shapes.back().m_HasAirOrder = true;
			shapes.back().m_AirBases.assign(values.begin(), values.end());
		}
	}
	else
		CPersistent::ReadToken(reader, key);
}

void ForgetSavedOwnerAreaOrder()
{
	SavedShapes().clear();
}

void ApplySavedOwnerAreaOrder()
{
	std::vector<SAreaShape> shapes;
	shapes.swap(SavedShapes());
	if (shapes.empty() || !g_AreasBuilt)
		return;
	// Every saved area must be one area built, member for member, and every area built
	// must be named: otherwise the areas stay as built.
	std::vector<COwnerArea*> areas;
	size_t built = 0;
	for (const COwnerArea* area : LiveAreas())
		built += area->GetProvinceCount() > 0 ? 1 : 0;
	bool matches = shapes.size() == built;
	for (size_t index = 0; matches && index < shapes.size(); ++index)
	{
		const SAreaShape& shape = shapes[index];
		const CProvince* first = shape.m_Members.empty() ? nullptr : ProvinceAt(shape.m_Members.front());
		COwnerArea* area = HasValidArea(first) ? first->GetOwnerArea() : nullptr;
		matches = area != nullptr && area->GetProvinceCount() == static_cast<int>(shape.m_Members.size()) &&
		          std::find(areas.begin(), areas.end(), area) == areas.end();
		for (size_t member = 0; matches && member < shape.m_Members.size(); ++member)
		{
			const CProvince* province = ProvinceAt(shape.m_Members[member]);
			matches = province != nullptr && province->GetOwnerArea() == area &&
			          std::count(shape.m_Members.begin(), shape.m_Members.begin() + static_cast<std::ptrdiff_t>(member),
			                     shape.m_Members[member]) == 0;
		}
		areas.push_back(area);
	}
	if (!matches)
	{
		// A save edited by hand since (a controller changed): its areas stand as built.
		LOG_STREAM(LOG_GAME) << "The save's owner areas are not the areas of its provinces' controllers: the areas "
		                        "stay as built from the controllers\n";
		return;
	}
	// The areas' serial numbers and the list of the living ones follow the saved order.
	std::vector<COwnerArea*>& live = LiveAreas();
	live.erase(std::remove_if(live.begin(), live.end(), [&areas](const COwnerArea* area) {
		           return std::find(areas.begin(), areas.end(), area) != areas.end();
	           }), live.end());
	for (COwnerArea* area : areas)
	{
		area->m_Serial = g_NextSerial++;
		live.push_back(area);
	}
	for (size_t index = 0; index < areas.size(); ++index)
	{
		COwnerArea* area = areas[index];
		area->m_Provinces.RemoveAll();
		for (int id : shapes[index].m_Members)
			area->m_Provinces.AddTail(ProvinceAt(id));
		// The entries named, in the saved order, then any the save did not name.
		std::vector<SAreaNeighbour*> entries;
		for (SAreaNeighbour* entry : area->m_Neighbours)
			entries.push_back(entry);
		area->m_Neighbours.RemoveAll();
		for (int id : shapes[index].m_Neighbours)
		{
			const CProvince* province = ProvinceAt(id);
			const COwnerArea* other = HasValidArea(province) ? province->GetOwnerArea() : nullptr;
			const auto found = std::find_if(entries.begin(), entries.end(),
			                                [other](const SAreaNeighbour* entry) { return entry && entry->area == other; });
			if (other == nullptr || found == entries.end())
				continue;
			area->m_Neighbours.AddTail(*found);
			*found = nullptr;
		}
		for (SAreaNeighbour* entry : entries)
			if (entry != nullptr)
				area->m_Neighbours.AddTail(entry);
		area->RecalcBases();
		area->UpdateBaseFlags();
		if (shapes[index].m_HasNavalOrder)
			area->SetNavalBaseOrder(shapes[index].m_NavalBases);
		if (shapes[index].m_HasAirOrder)
			area->SetAirBaseOrder(shapes[index].m_AirBases);
	}
	// Each country's list is in the order its areas were made.
	for (CCountry* country : Countries())
		if (country)
		{
			CList<COwnerArea*>& list = country->GetOwnerAreas();
			std::vector<COwnerArea*> held;
			for (COwnerArea* area : list)
				held.push_back(area);
			std::stable_sort(held.begin(), held.end(),
			                 [](const COwnerArea* a, const COwnerArea* b) { return a->GetSerial() < b->GetSerial(); });
			list.RemoveAll();
			for (COwnerArea* area : held)
				list.AddTail(area);
		}
	RecalcAllAreaBorders();
}
