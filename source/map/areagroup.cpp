#include "map/areagroup.h"

#include "core/idmarks.h"
#include "country/country.h"
#include "gamestate/currentgamestate.h"
#include "map/ownerarea.h"
#include "map/province.h"
#include "map/provincebuilding.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace
{
int g_NextAccessSerial = 1;
CList<CAccessAreaGroup*> g_AccessGroups;
CList<CAlliedAreaGroup*> g_AlliedGroups;

const std::vector<CCountry*>& Countries()
{
	static const std::vector<CCountry*> none;
	CCurrentGameState* state = CCurrentGameState::GetInstance();
	return state ? state->GetCountries() : none;
}

CCountry* ControllerOf(const COwnerArea* area)
{
	return area->GetControllerTag().GetCountry();
}

// The walk's place in one area: the area and the next of its neighbour links to follow.
struct SGrowFrame
{
	COwnerArea* area;
	CList<SAreaNeighbour*>::CNode* next;
};

// The walk's stack, kept from walk to walk: every change of control regrows every group,
// and a fresh stack for each would allocate as often.
thread_local std::vector<SGrowFrame> t_GrowStack;

// Grows a group from an area, as a depth-first recursion would: an area is taken in
// when the walk reaches it, and the walk goes on with its neighbours before those of the
// area it came from. admit(area) decides whether a neighbour without a group joins;
// take(area) puts it in the group.
template <class THasGroup, class TAdmit, class TTake>
void Grow(COwnerArea* start, THasGroup hasGroup, TAdmit admit, TTake take)
{
	std::vector<SGrowFrame>& stack = t_GrowStack;
	stack.clear();
	take(start);
	stack.push_back({start, start->GetNeighbours().GetHead()});
	while (!stack.empty())
	{
		SGrowFrame& frame = stack.back();
		CList<SAreaNeighbour*>::CNode* node = frame.next;
		if (!node)
		{
			stack.pop_back();
			continue;
		}
		frame.next = node->GetNext();
		if (node->IsRemoved() || !node->GetData()->area)
			continue;
		COwnerArea* neighbour = node->GetData()->area;
		if (hasGroup(neighbour) || !admit(neighbour))
			continue;
		take(neighbour);
		stack.push_back({neighbour, neighbour->GetNeighbours().GetHead()});
	}
}

// The group objects a rebuild let go, kept for the next rebuild to take again instead of
// making every group afresh.
template <class TGroup>
class CSpareGroups
{
public:
	CSpareGroups() = default;
	CSpareGroups(const CSpareGroups&) = delete;
	CSpareGroups& operator=(const CSpareGroups&) = delete;
	~CSpareGroups()
	{
		for (TGroup* group : m_Spare)
			delete group;
	}

	// A group without areas: a kept one when there is one, else a new one.
	TGroup* Take()
	{
		if (m_Spare.empty())
			return new TGroup();
		TGroup* group = m_Spare.back();
		m_Spare.pop_back();
		group->Renew();
		return group;
	}
	// Keeps a group that has been released (no areas, no country lists it).
	void Give(TGroup* group) { m_Spare.push_back(group); }

private:
	std::vector<TGroup*> m_Spare;
};

CSpareGroups<CAccessAreaGroup>& SpareAccessGroups()
{
	static CSpareGroups<CAccessAreaGroup> spare;
	return spare;
}

CSpareGroups<CAlliedAreaGroup>& SpareAlliedGroups()
{
	static CSpareGroups<CAlliedAreaGroup> spare;
	return spare;
}

COwnerArea* CapitalAreaOf(const CCountry* country)
{
	return country ? country->GetCapitalArea() : nullptr;
}

// A province's worth in the hub choice: its infrastructure, and its naval base unless it
// lies in its owner's capital area.
int64_t HubValue(const CProvince& province)
{
	int64_t value = province.GetMaxInfrastructure().GetRaw();
	if (CapitalAreaOf(province.GetOwner().GetCountry()) != province.GetOwnerArea() &&
	    province.GetNavalBase())
		value += province.GetNavalBase()->GetMax().GetRaw();
	return value;
}

} // namespace

int CAreaGroup::GetProvinceCount() const
{
	int count = 0;
	for (const COwnerArea* area : m_Areas)
		if (area->IsValid())
			count += area->GetProvinceCount();
	return count;
}

bool CAreaGroup::BordersEnemy() const
{
	for (const COwnerArea* area : m_Areas)
		if (area->IsValid() && area->BordersEnemy())
			return true;
	return false;
}

// Access groups ---------------------------------------------------------------------------

CAccessAreaGroup::CAccessAreaGroup() : m_Serial(g_NextAccessSerial++)
{
}

void CAccessAreaGroup::Renew()
{
	m_Areas.RemoveAll();
	m_Serial = g_NextAccessSerial++;
}

CAccessAreaGroup* CAccessAreaGroup::FindBySerial(int serial)
{
	for (CAccessAreaGroup* group : g_AccessGroups)
		if (group->m_Serial == serial)
			return group;
	return nullptr;
}

void CAccessAreaGroup::AddArea(COwnerArea* area)
{
	const CCountryTag founder = m_Areas.IsEmpty() ? area->GetControllerTag() : m_Areas.GetHeadData()->GetControllerTag();
	Grow(
		area, [](const COwnerArea* other) { return other->GetAccessGroup() != nullptr; },
		[&founder](const COwnerArea* other) { const CCountry* country = ControllerOf(other);
			return country && country->IsFriendlyTo(founder); },
		[this](COwnerArea* other) {
			other->SetAccessGroup(this);
			if (CCountry* country = ControllerOf(other))
				country->AddToIdSet(m_Serial);
			m_Areas.AddTail(other);
		});
}

void CAccessAreaGroup::RemoveArea(COwnerArea* area)
{
	m_Areas.Remove(area);
	if (area->GetAccessGroup() == this)
		area->SetAccessGroup(nullptr);
	if (!m_Areas.IsEmpty())
		return;
	for (CCountry* country : Countries())
		if (country)
			country->RemoveFromIdSet(m_Serial);
	Release();
	g_AccessGroups.Remove(this);
	SpareAccessGroups().Give(this);
}

void CAccessAreaGroup::Release()
{
	for (COwnerArea* area : m_Areas)
	{
		if (CCountry* country = ControllerOf(area))
			country->RemoveFromIdSet(m_Serial);
		area->SetAccessGroup(nullptr);
	}
	m_Areas.RemoveAll();
}

void BuildAccessAreaGroups()
{
	g_AccessGroups.RemoveAll();
	for (CCountry* country : Countries())
	{
		if (!country)
			continue;
		for (COwnerArea* area : country->GetOwnerAreas())
		{
			if (area->GetAccessGroup())
				continue;
			CAccessAreaGroup* group = SpareAccessGroups().Take();
			group->AddArea(area);
			g_AccessGroups.AddTail(group);
		}
	}
}

void ClearAccessAreaGroups()
{
	// Every live group is in the program-wide list: groups are made by the build only,
	// and a group left empty leaves the list when it is let go.
	CList<CAccessAreaGroup*> groups(std::move(g_AccessGroups));
	for (CCountry* country : Countries())
	{
		if (!country)
			continue;
		for (COwnerArea* area : country->GetOwnerAreas())
			area->SetAccessGroup(nullptr);
		country->m_id_set.RemoveAll();
	}
	for (CAccessAreaGroup* group : groups)
	{
		group->Release();
		SpareAccessGroups().Give(group);
	}
}

void RebuildAccessAreaGroups()
{
	ClearAccessAreaGroups();
	BuildAccessAreaGroups();
}

const CList<CAccessAreaGroup*>& GetAccessAreaGroups()
{
	return g_AccessGroups;
}

// Allied groups ---------------------------------------------------------------------------

void CAlliedAreaGroup::AddArea(COwnerArea* area)
{
	const CCountryTag founder = m_Areas.IsEmpty() ? area->GetControllerTag() : m_Areas.GetHeadData()->GetControllerTag();
	Grow(
		area, [](const COwnerArea* other) { return other->GetAlliedGroup() != nullptr; },
		[&founder](COwnerArea* other) {
			const CCountry* country = ControllerOf(other);
			if (!country)
				return false;
			if (country->IsAlliedWith(founder))
				return true;
			return other->LacksNavalBase() && country->GetCapitalArea() != other &&
			       country->IsFriendlyTo(founder);
		},
		[this](COwnerArea* other) {
			other->SetAlliedGroup(this);
			if (CCountry* country = ControllerOf(other))
				country->AddAlliedAreaGroup(this);
			m_Areas.AddTail(other);
		});
}

void CAlliedAreaGroup::RemoveArea(COwnerArea* area)
{
	m_Areas.Remove(area);
	if (area->GetAlliedGroup() == this)
		area->SetAlliedGroup(nullptr);
	if (!m_Areas.IsEmpty())
		return;
	for (CCountry* country : Countries())
		if (country)
			country->RemoveAlliedAreaGroup(this);
	Release();
	g_AlliedGroups.Remove(this);
	SpareAlliedGroups().Give(this);
}

void CAlliedAreaGroup::Renew()
{
	m_Areas.RemoveAll();
	m_HubProvince = 0;
}

void CAlliedAreaGroup::Release()
{
	for (COwnerArea* area : m_Areas)
	{
		if (CCountry* country = ControllerOf(area))
			country->RemoveAlliedAreaGroup(this);
		area->SetAlliedGroup(nullptr);
	}
	m_Areas.RemoveAll();
}

void CAlliedAreaGroup::ChooseHub()
{
	m_HubProvince = 0;
	if (m_Areas.IsEmpty() || (m_Areas.GetSize() == 1 && !m_Areas.GetHeadData()->IsBaseArea()))
		return;
	int64_t bestScore = 0;
	CProvince* best = nullptr;
	// Every province's worth is read once in a choice, though each is added in for every
	// group province it lies near: a province's values do not change while the hub is
	// chosen. The worths are kept by province id, marked with the choice they belong to.
	thread_local std::vector<int64_t> worths;
	thread_local CIdMarks known;
	known.NewPass();
	const auto worthOf = [](const CProvince& province) {
		if (province.GetId() < 0)
			return HubValue(province);
		const auto id = static_cast<size_t>(province.GetId());
		if (known.TakeFirst(id))
		{
			if (id >= worths.size())
				worths.resize(id + 1, 0);
			worths[id] = HubValue(province);
		}
		return worths[id];
	};
	for (const COwnerArea* area : m_Areas)
		for (CProvince* province : area->GetProvinces())
		{
			int64_t sum = worthOf(*province);
			const std::vector<CProvince*>& nearby = province->GetNearbyProvinces();
			for (const CProvince* other : nearby)
				if (other && other->GetOwnerArea() && other->GetOwnerArea()->IsValid() &&
				    other->GetOwnerArea()->GetAlliedGroup() == this)
					sum += worthOf(*other);
			int64_t score = sum * 1000 / (static_cast<int64_t>(nearby.size()) * 1000 + 1000);
			const CCountry* controller = province->GetController().GetCountry();
			if (controller && controller->GetCapitalId() == province->GetId())
			{
				score += controller->IsSubject() ? 2000 : 1002000;
				if (controller->IsFactionLeader())
					score += 10000000;
			}
			if (score > bestScore)
			{
				bestScore = score;
				best = province;
			}
		}
	if (!best)
		return;
	m_HubProvince = best->GetId();
	for (const COwnerArea* area : m_Areas)
		for (CProvince* province : area->GetProvinces())
			province->SetSupplySource(m_HubProvince);
}

void BuildAlliedAreaGroups()
{
	g_AlliedGroups.RemoveAll();
	for (CCountry* country : Countries())
	{
		if (!country)
			continue;
		for (COwnerArea* area : country->GetOwnerAreas())
		{
			if (!area->IsValid() || area->GetAlliedGroup())
				continue;
			CAlliedAreaGroup* group = SpareAlliedGroups().Take();
			group->AddArea(area);
			group->ChooseHub();
			g_AlliedGroups.AddTail(group);
		}
	}
}

void ClearAlliedAreaGroups()
{
	CList<CAlliedAreaGroup*> groups(std::move(g_AlliedGroups));
	for (CCountry* country : Countries())
	{
		if (!country)
			continue;
		for (COwnerArea* area : country->GetOwnerAreas())
			area->SetAlliedGroup(nullptr);
		country->m_allied_area_groups.RemoveAll();
	}
	for (CAlliedAreaGroup* group : groups)
	{
		group->Release();
		SpareAlliedGroups().Give(group);
	}
}

void RebuildAlliedAreaGroups()
{
	ClearAlliedAreaGroups();
	BuildAlliedAreaGroups();
}

const CList<CAlliedAreaGroup*>& GetAlliedAreaGroups()
{
	return g_AlliedGroups;
}
