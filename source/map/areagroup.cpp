#include "map/areagroup.h"

#include "core/idmarks.h"
#include "country/country.h"
#include "map/map.h"
#include "map/mapenvironment.h"
#include "map/ownerarea.h"
#include "map/province.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"
#include "map/provincebuilding.h"
#include "map/provincetemplate.h"

#include <algorithm>
#include <unordered_map>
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
	return GetMapEnvironment().GetCountries();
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
void AreaGroupGrow(COwnerArea* start, THasGroup hasGroup, TAdmit admit, TTake take)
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

// Whether an area without an allied group joins the group its walk reaches it from,
// founded by the founder's area: an ally's always, a friend's when it has no naval base
// and is not its controller's capital area.
bool JoinsAlliedGroup(const CCountryTag& founder, const COwnerArea& other)
{
	const CCountry* country = ControllerOf(&other);
	if (!country)
		return false;
	if (country->IsAlliedWith(founder))
		return true;
	return other.LacksNavalBase() && country->GetCapitalArea() != &other && country->IsFriendlyTo(founder);
}

// A figure of a province kept for one hub choice: it holds while its pass is the choice's.
struct SHubMemo
{
	uint32_t pass = 0;
	int64_t value = 0;
};

// The hub choices' figures by province id, kept from choice to choice: every change of
// control chooses every group's hub again.
struct SHubMemos
{
	std::vector<SHubMemo> worths;
	std::vector<SHubMemo> shares;
	uint32_t pass = 0;
};
thread_local SHubMemos t_HubMemos;

// What a province gains in the hub choice as its controller's capital: far ahead of any
// worth, less for a subject, more for a faction leader.
int64_t CapitalBonus(const CProvince& province)
{
	const CCountry* controller = province.GetController().GetCountry();
	if (!controller || controller->GetCapitalId() != province.GetId())
		return 0;
	int64_t bonus = controller->IsSubject() ? 2000 : 1002000;
	if (controller->IsFactionLeader())
		bonus += 10000000;
	return bonus;
}

// A group that takes no hub whatever its provinces: none, or one area that is no base area.
bool TakesNoHub(const CList<COwnerArea*>& areas)
{
	return areas.IsEmpty() || (areas.GetSize() == 1 && !areas.GetHeadData()->IsBaseArea());
}

// The hub of a group of the areas: the province whose worth, with that of the group's
// provinces near it, averages highest, a capital far ahead; null when the group takes
// none. inGroup(area) says whether an area is one of the group's.
template <class TInGroup>
CProvince* FindHub(const CList<COwnerArea*>& areas, TInGroup inGroup)
{
	if (TakesNoHub(areas))
		return nullptr;
	int64_t bestScore = 0;
	CProvince* best = nullptr;
	// Every province's worth is read once in a choice, though each is added in for every
	// group province it lies near: a province's values do not change while the hub is
	// chosen. So is what a province adds to the sums of the group provinces near it (its
	// worth when it lies in one of the group's areas, else nothing): every province is
	// near some twenty others, and the test reads the province and its area. Both are
	// kept by province id, valid for the choice whose pass they hold.
	SHubMemos& memos = t_HubMemos;
	if (++memos.pass == 0)
	{
		for (std::vector<SHubMemo>* table : {&memos.worths, &memos.shares})
			std::fill(table->begin(), table->end(), SHubMemo{});
		memos.pass = 1;
	}
	const uint32_t pass = memos.pass;
	const auto remembered = [pass](std::vector<SHubMemo>& table, int id, auto work) {
		const auto slot = static_cast<size_t>(id);
		if (slot >= table.size())
			table.resize(slot + 1);
		SHubMemo& memo = table[slot];
		if (memo.pass != pass)
		{
			memo.pass = pass;
			memo.value = work();
		}
		return memo.value;
	};
	const auto worthOf = [&memos, &remembered](const CProvince& province) {
		if (province.GetId() < 0)
			return HubValue(province);
		return remembered(memos.worths, province.GetId(), [&province] { return HubValue(province); });
	};
	const auto addsNear = [&inGroup](const CProvince* other) {
		return other && other->GetOwnerArea() && other->GetOwnerArea()->IsValid() && inGroup(other->GetOwnerArea());
	};
	// The first read of a province's share in a choice (or of one without an id).
	const auto firstShareOf = [&](const CProvince* other, int id) -> int64_t {
		if (id < 0)
			return addsNear(other) ? worthOf(*other) : 0;
		return remembered(memos.shares, id, [&] { return addsNear(other) ? worthOf(*other) : int64_t{0}; });
	};
	for (const COwnerArea* area : areas)
		for (CProvince* province : area->GetProvinces())
		{
			int64_t sum = worthOf(*province);
			const std::vector<CProvince*>& nearby = province->GetNearbyProvinces();
			const std::vector<int>& nearbyIds = province->GetNearbyIds();
			for (size_t index = 0; index < nearby.size(); ++index)
			{
				// A negative id reads as a slot past the table's end.
				const auto slot = static_cast<size_t>(nearbyIds[index]);
				if (slot < memos.shares.size() && memos.shares[slot].pass == pass)
					sum += memos.shares[slot].value;
				else
					sum += firstShareOf(nearby[index], nearbyIds[index]);
			}
			const int64_t score = sum * 1000 / (static_cast<int64_t>(nearby.size()) * 1000 + 1000) + CapitalBonus(*province);
			if (score > bestScore)
			{
				bestScore = score;
				best = province;
			}
		}
	return best;
}

// One member of a group as the hub choice reads it: which province, in which place, its
// worth and its capital bonus. The nearby provinces that add to a member's sum are the
// group's members among them, and how many it has is fixed by the map: so two groups of
// the same members in the same order, each of the same worth and bonus, choose the same
// hub.
struct SHubInput
{
	int id = 0;
	int64_t worth = 0;
	int64_t bonus = 0;
	bool operator==(const SHubInput&) const = default;
};

// The last choice of the allied group founded by the area whose first member has that
// id: what it read and the hub it chose.
struct SHubChoice
{
	std::vector<SHubInput> inputs;
	int hub = 0;
};

// The choices by founder, kept from rebuild to rebuild: every change of control rebuilds
// every group, and only the groups around the change read otherwise than the last time.
// They hold for the nearby provinces of one map: those follow from its provinces and the
// shapes of their templates alone. They are the groups' own state, not scratch: a plain
// global like the groups, so that clearing the areas from a static object's destructor at
// exit finds them alive (a thread's own copy is destroyed before the statics are).
struct SHubChoices
{
	std::vector<SHubChoice> byFounder;
	std::vector<SHubInput> scratch;
	uint64_t shapeSerial = 0;
	const CMap* map = nullptr;
	int provinceCount = -1;
};
SHubChoices g_HubChoices;

// The hub of an allied group (its province id, 0 for none), as FindHub gives it: taken
// from the last choice of the group's founder where the group reads as it did then, else
// chosen again and kept.
template <class TInGroup>
int ChooseHubRemembered(const CList<COwnerArea*>& areas, TInGroup inGroup)
{
	if (TakesNoHub(areas))
		return 0;
	SHubChoices& choices = g_HubChoices;
	const CMap* map = CMap::GetInstance();
	const int provinceCount = map != nullptr ? map->GetProvinceCount() : -1;
	if (choices.shapeSerial != CProvinceTemplate::GetShapeSerial() || choices.map != map ||
	    choices.provinceCount != provinceCount)
	{
		choices.byFounder.clear();
		choices.shapeSerial = CProvinceTemplate::GetShapeSerial();
		choices.map = map;
		choices.provinceCount = provinceCount;
	}
	std::vector<SHubInput>& inputs = choices.scratch;
	inputs.clear();
	for (const COwnerArea* area : areas)
		for (const CProvince* province : area->GetProvinces())
			inputs.push_back({province->GetId(), HubValue(*province), CapitalBonus(*province)});
	const int founder = inputs.empty() ? 0 : inputs.front().id;
	if (founder <= 0)
	{
		const CProvince* hub = FindHub(areas, inGroup);
		return hub != nullptr ? hub->GetId() : 0;
	}
	const auto slot = static_cast<size_t>(founder);
	if (slot >= choices.byFounder.size())
		choices.byFounder.resize(slot + 1);
	SHubChoice& choice = choices.byFounder[slot];
	if (choice.inputs != inputs)
	{
		const CProvince* hub = FindHub(areas, inGroup);
		choice.hub = hub != nullptr ? hub->GetId() : 0;
		choice.inputs.swap(inputs);
	}
	return choice.hub;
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
	AreaGroupGrow(
		area, [](const COwnerArea* other) { return other->GetAccessGroup() != nullptr; },
		[&founder](const COwnerArea* other) { const CCountry* country = ControllerOf(other);
			return country && country->IsFriendlyTo(founder); },
		[this](COwnerArea* other) { TakeArea(other); });
}

void CAccessAreaGroup::TakeArea(COwnerArea* area)
{
	area->SetAccessGroup(this);
	if (CCountry* country = ControllerOf(area))
		country->AddToIdSet(m_Serial);
	m_Areas.AddTail(area);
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
		country->AccessTerritory().GetIdSet().RemoveAll();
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
	AreaGroupGrow(
		area, [](const COwnerArea* other) { return other->GetAlliedGroup() != nullptr; },
		[&founder](COwnerArea* other) { return JoinsAlliedGroup(founder, *other); },
		[this](COwnerArea* other) { TakeArea(other); });
}

void CAlliedAreaGroup::TakeArea(COwnerArea* area)
{
	area->SetAlliedGroup(this);
	if (CCountry* country = ControllerOf(area))
		country->AddAlliedAreaGroup(this);
	m_Areas.AddTail(area);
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
	SetHub(ChooseHubRemembered(m_Areas, [this](const COwnerArea* area) { return area->GetAlliedGroup() == this; }));
}

void CAlliedAreaGroup::SetHub(int province)
{
	m_HubProvince = province;
	if (province == 0)
		return;
	for (const COwnerArea* area : m_Areas)
		for (CProvince* member : area->GetProvinces())
			member->SetSupplySource(m_HubProvince);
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
		country->AccessTerritory().GetAlliedAreaGroups().RemoveAll();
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

void ForgetHubChoices()
{
	g_HubChoices.byFounder.clear();
}

// Saved supply state ----------------------------------------------------------------------

namespace
{
// An area's base flags as a save names them.
struct SAreaFlags
{
	int m_FirstMember = 0;
	bool m_IsBaseArea = false;
	bool m_NoNavalBase = true;
};

// An allied group as a save names it: its hub and its areas' first members, in order.
struct SGroupShape
{
	int m_Hub = 0;
	std::vector<int> m_Areas;
	bool operator==(const SGroupShape&) const = default;
};

struct SSavedAreaSupply
{
	std::vector<int> m_Sources;  // province, source, in pairs
	std::vector<SAreaFlags> m_Flags;
	std::vector<SGroupShape> m_Groups;
	bool m_HasGroups = false;
	std::vector<std::vector<int>> m_AccessGroups;
	bool m_HasAccessGroups = false;
};

SSavedAreaSupply& SavedAreaSupply()
{
	static SSavedAreaSupply saved;
	return saved;
}

int FirstMemberOf(const COwnerArea* area)
{
	return area != nullptr && area->GetProvinceCount() > 0 ? area->GetProvinces().GetHeadData()->GetId() : 0;
}

// The areas whose flags differ from those their members give, in country and area order.
std::vector<SAreaFlags> StaleFlags()
{
	std::vector<SAreaFlags> stale;
	for (CCountry* country : Countries())
		if (country)
			for (const COwnerArea* area : country->GetOwnerAreas())
			{
				if (area == nullptr || area->GetProvinceCount() == 0)
					continue;
				bool isBase = false;
				bool noNaval = true;
				area->ComputeBaseFlags(isBase, noNaval);
				if (isBase != area->IsBaseArea() || noNaval != area->LacksNavalBase())
					stale.push_back({FirstMemberOf(area), area->IsBaseArea(), area->LacksNavalBase()});
			}
	return stale;
}

// The provinces whose supply source (set each day, and by a group's hub at each rebuild)
// is not the one a load gives them, their group's hub or none, with it: province, source,
// in pairs, by province id.
std::vector<int> StaleSupplySources()
{
	std::vector<int> stale;
	const int count = CProvince::GetGameProvinceSlotCount();
	for (int id = 0; id < count; ++id)
	{
		const CProvince* province = CProvince::FindGameProvince(id);
		if (province == nullptr)
			continue;
		const COwnerArea* area = province->GetOwnerArea();
		const CAlliedAreaGroup* group = area != nullptr && area->IsValid() ? area->GetAlliedGroup() : nullptr;
		const int loaded = group != nullptr ? group->GetHubProvince() : 0;
		if (province->GetSupplySourceId() != loaded)
		{
			stale.push_back(id);
			stale.push_back(province->GetSupplySourceId());
		}
	}
	return stale;
}

std::vector<SGroupShape> LiveGroupShapes()
{
	std::vector<SGroupShape> shapes;
	for (const CAlliedAreaGroup* group : g_AlliedGroups)
	{
		SGroupShape& shape = shapes.emplace_back();
		shape.m_Hub = group->GetHubProvince();
		for (const COwnerArea* area : group->GetAreas())
			shape.m_Areas.push_back(FirstMemberOf(area));
	}
	return shapes;
}

// The groups as BuildAlliedAreaGroups would make them from the areas as they stand,
// worked out without touching them.
std::vector<SGroupShape> RebuiltGroupShapes()
{
	std::unordered_map<const COwnerArea*, size_t> groupOf;
	std::vector<SGroupShape> shapes;
	CList<COwnerArea*> members;
	for (CCountry* country : Countries())
	{
		if (!country)
			continue;
		for (COwnerArea* area : country->GetOwnerAreas())
		{
			if (!area->IsValid() || groupOf.count(area) != 0)
				continue;
			const size_t index = shapes.size();
			const CCountryTag founder = area->GetControllerTag();
			members.RemoveAll();
			AreaGroupGrow(
				area, [&groupOf](const COwnerArea* other) { return groupOf.count(other) != 0; },
				[&founder](COwnerArea* other) { return JoinsAlliedGroup(founder, *other); },
				[&groupOf, &members, index](COwnerArea* other) {
					groupOf[other] = index;
					members.AddTail(other);
				});
			SGroupShape& shape = shapes.emplace_back();
			for (const COwnerArea* member : members)
				shape.m_Areas.push_back(FirstMemberOf(member));
			const CProvince* hub = FindHub(members, [&groupOf, index](const COwnerArea* other) {
				const auto found = groupOf.find(other);
				return found != groupOf.end() && found->second == index;
			});
			shape.m_Hub = hub != nullptr ? hub->GetId() : 0;
		}
	}
	return shapes;
}

// The access groups as they stand: each group's areas' first members, in order.
std::vector<std::vector<int>> LiveAccessShapes()
{
	std::vector<std::vector<int>> shapes;
	for (const CAccessAreaGroup* group : g_AccessGroups)
	{
		std::vector<int>& shape = shapes.emplace_back();
		for (const COwnerArea* area : group->GetAreas())
			shape.push_back(FirstMemberOf(area));
	}
	return shapes;
}

// The access groups as BuildAccessAreaGroups would make them from the areas and the
// relations as they stand, worked out without touching them. The groups are rebuilt at
// changes of control and of some relations only, so a running game can hold groups that
// a build would not give.
std::vector<std::vector<int>> RebuiltAccessShapes()
{
	std::unordered_map<const COwnerArea*, size_t> groupOf;
	std::vector<std::vector<int>> shapes;
	for (CCountry* country : Countries())
	{
		if (!country)
			continue;
		for (COwnerArea* area : country->GetOwnerAreas())
		{
			if (groupOf.count(area) != 0)
				continue;
			const size_t index = shapes.size();
			const CCountryTag founder = area->GetControllerTag();
			shapes.emplace_back();
			AreaGroupGrow(
				area, [&groupOf](const COwnerArea* other) { return groupOf.count(other) != 0; },
				[&founder](const COwnerArea* other) {
					const CCountry* controller = ControllerOf(other);
					return controller && controller->IsFriendlyTo(founder);
				},
				[&groupOf, &shapes, index](COwnerArea* other) {
					groupOf[other] = index;
					shapes[index].push_back(FirstMemberOf(other));
				});
		}
	}
	return shapes;
}

}  // namespace

bool CAreaSupplyBlock::IsNeeded()
{
	if (!AreOwnerAreasBuilt())
		return false;
	return !StaleFlags().empty() || LiveGroupShapes() != RebuiltGroupShapes() || !StaleSupplySources().empty() ||
	       LiveAccessShapes() != RebuiltAccessShapes();
}

void CAreaSupplyBlock::Write(CWriter& writer) const
{
	for (const SAreaFlags& flags : StaleFlags())
		writer.WriteIntVector(GetOrAddKeywordId("base_flags"), {flags.m_FirstMember, flags.m_IsBaseArea ? 1 : 0, flags.m_NoNavalBase ? 1 : 0});
	const std::vector<SGroupShape> live = LiveGroupShapes();
	if (live != RebuiltGroupShapes())
		for (const SGroupShape& shape : live)
		{
			std::vector<int> values{shape.m_Hub};
			values.insert(values.end(), shape.m_Areas.begin(), shape.m_Areas.end());
			writer.WriteIntVector(GetOrAddKeywordId("allied_group"), values);
		}
	const std::vector<int> sources = StaleSupplySources();
	if (!sources.empty())
		writer.WriteIntVector(GetOrAddKeywordId("supply_sources"), sources);
	const std::vector<std::vector<int>> access = LiveAccessShapes();
	if (access != RebuiltAccessShapes())
		for (const std::vector<int>& shape : access)
			writer.WriteIntVector(GetOrAddKeywordId("access_group"), shape);
}

void CAreaSupplyBlock::ReadToken(CReader& reader, int key)
{
	SSavedAreaSupply& saved = SavedAreaSupply();
	CList<int> values;
	if (reader.IsKey(key, "base_flags"))
	{
		if (reader.ReadIntList(values) && values.GetSize() == 3)
		{
			std::vector<int> read(values.begin(), values.end());
			saved.m_Flags.push_back({read[0], read[1] != 0, read[2] != 0});
		}
	}
	else if (reader.IsKey(key, "supply_sources"))
	{
		if (reader.ReadIntList(values) && values.GetSize() % 2 == 0)
			saved.m_Sources.assign(values.begin(), values.end());
	}
	else if (reader.IsKey(key, "allied_group"))
	{
		if (reader.ReadIntList(values) && values.GetSize() >= 2)
		{
			std::vector<int> read(values.begin(), values.end());
			saved.m_Groups.push_back({read[0], std::vector<int>(read.begin() + 1, read.end())});
		}
		saved.m_HasGroups = true;
	}
	else if (reader.IsKey(key, "access_group"))
	{
		if (reader.ReadIntList(values) && !values.IsEmpty())
			saved.m_AccessGroups.emplace_back(values.begin(), values.end());
		saved.m_HasAccessGroups = true;
	}
	else
		CPersistent::ReadToken(reader, key);
}

void ApplySavedAreaBaseFlags()
{
	std::vector<SAreaFlags> flags;
	flags.swap(SavedAreaSupply().m_Flags);
	for (const SAreaFlags& entry : flags)
	{
		const CProvince* province = CProvince::FindById(entry.m_FirstMember);
		COwnerArea* area = province != nullptr ? province->GetOwnerArea() : nullptr;
		if (area != nullptr && area->IsValid() && FirstMemberOf(area) == entry.m_FirstMember)
			area->SetBaseFlags(entry.m_IsBaseArea, entry.m_NoNavalBase);
	}
}

namespace
{
// The built areas a saved group names by their first members, in order. False where an id
// names no area built or an area that this or an earlier group of the same save named:
// the groups then stay as built.
bool ResolveSavedAreas(const std::vector<int>& ids, std::unordered_map<const COwnerArea*, int>& named,
                       std::vector<COwnerArea*>& areas)
{
	for (int id : ids)
	{
		const CProvince* province = CProvince::FindById(id);
		COwnerArea* area = province != nullptr ? province->GetOwnerArea() : nullptr;
		if (area == nullptr || !area->IsValid() || FirstMemberOf(area) != id || named[area]++ != 0)
			return false;
		areas.push_back(area);
	}
	return true;
}

// The saved groups in place of those just built, where every area they name is one built.
void ReplaceAlliedGroups(const std::vector<SGroupShape>& shapes)
{
	std::vector<std::vector<COwnerArea*>> areas;
	std::unordered_map<const COwnerArea*, int> named;
	for (const SGroupShape& shape : shapes)
		if (!ResolveSavedAreas(shape.m_Areas, named, areas.emplace_back()))
			return;
	ClearAlliedAreaGroups();
	for (size_t index = 0; index < shapes.size(); ++index)
	{
		CAlliedAreaGroup* group = SpareAlliedGroups().Take();
		for (COwnerArea* area : areas[index])
			group->TakeArea(area);
		group->SetHub(shapes[index].m_Hub);
		// A group without a hub sets no sources, and its members would keep those of the
		// hubs just built: in the saving game they had the group's none (the sources that
		// differ from their hub come from the save afterwards).
		if (shapes[index].m_Hub == 0)
			for (COwnerArea* area : areas[index])
				for (CProvince* member : area->GetProvinces())
					member->SetSupplySource(0);
		g_AlliedGroups.AddTail(group);
	}
}
}  // namespace

void ApplySavedAlliedGroups()
{
	SSavedAreaSupply& saved = SavedAreaSupply();
	std::vector<SGroupShape> shapes;
	shapes.swap(saved.m_Groups);
	std::vector<int> sources;
	sources.swap(saved.m_Sources);
	const bool hasGroups = saved.m_HasGroups;
	saved.m_HasGroups = false;
	if (!AreOwnerAreasBuilt())
		return;
	if (hasGroups)
		ReplaceAlliedGroups(shapes);
	// Then the sources that the hubs do not give.
	for (size_t index = 0; index + 1 < sources.size(); index += 2)
		if (CProvince* province = CProvince::FindById(sources[index]))
			province->SetSupplySource(sources[index + 1]);
}

void ApplySavedAccessGroups()
{
	SSavedAreaSupply& saved = SavedAreaSupply();
	std::vector<std::vector<int>> shapes;
	shapes.swap(saved.m_AccessGroups);
	const bool hasGroups = saved.m_HasAccessGroups;
	saved.m_HasAccessGroups = false;
	if (!hasGroups || !AreOwnerAreasBuilt())
		return;
	// Every area built must be named once, by its first member: otherwise (a save edited
	// by hand since) the groups stay as built.
	std::vector<std::vector<COwnerArea*>> areas;
	std::unordered_map<const COwnerArea*, int> named;
	for (const std::vector<int>& shape : shapes)
		if (!ResolveSavedAreas(shape, named, areas.emplace_back()))
			return;
	const size_t count = named.size();
	size_t built = 0;
	for (CCountry* country : Countries())
		if (country)
			built += static_cast<size_t>(country->GetOwnerAreas().GetSize());
	if (count != built)
		return;
	ClearAccessAreaGroups();
	for (const std::vector<COwnerArea*>& list : areas)
	{
		CAccessAreaGroup* group = SpareAccessGroups().Take();
		for (COwnerArea* area : list)
			group->TakeArea(area);
		g_AccessGroups.AddTail(group);
	}
}

void ForgetSavedAreaSupply()
{
	SavedAreaSupply() = SSavedAreaSupply();
}
