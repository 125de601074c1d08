#include "map/theatre.h"

#include "country/country.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"
#include "log/logstream.h"
#include "map/areaborder.h"
#include "map/areagroup.h"
#include "map/map.h"
#include "map/mapenvironment.h"
#include "map/ownerarea.h"
#include "map/pathfindsearch.h"
#include "map/province.h"
#include "map/provincebuilding.h"
#include "map/provinceland.h"
#include "map/provincetemplate.h"
#include "units/unit.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace
{
// Every theatre alive, in the order they were made: owner areas that go away and
// changes of controller find the theatres through it. Never freed, so that theatres that
// go with the country database at exit still find it.
std::vector<CTheatre*>& LiveTheatres()
{
	static auto* theatres = new std::vector<CTheatre*>();
	return *theatres;
}

const std::vector<SAdjacency>& AdjacenciesOf(const CProvince& province)
{
	static const std::vector<SAdjacency> none;
	return province.GetTemplate() ? province.GetTemplate()->GetAdjacencies() : none;
}

using ProvinceLand::HasLandTemplate;

// The whole maximum level of the province's naval base; 0 without one.
int NavalBaseLevel(const CProvince* province)
{
	const CProvinceBuilding* base = province->GetNavalBase();
	return base ? base->GetMax().GetTruncated() : 0;
}

// Reads a brace list of province ids; ids that name no province are reported and left out.
template <class Add>
void ReadProvinceIds(CReader& reader, const char* what, Add&& add)
{
	CList<int> ids;
	reader.ReadIntList(ids);
	for (int id : ids)
	{
		if (CProvince* province = id >= 1 ? CProvince::FindById(id) : nullptr)
			add(province);
		else
			LOG_STREAM(LOG_ERROR) << "Theatre: " << what << " id " << id << " names no province;"
			                      << reader.GetLocation() << "\n";
	}
}

std::vector<int> IdsOf(const CList<CProvince*>& provinces)
{
	std::vector<int> ids;
	ids.reserve(static_cast<size_t>(provinces.GetSize()));
	for (const CProvince* province : provinces)
		ids.push_back(province->GetId());
	return ids;
}
} // namespace

CTheatre::CTheatre()
{
	LiveTheatres().push_back(this);
}

CTheatre::CTheatre(const CCountryTag& country) : m_Country(country)
{
	LiveTheatres().push_back(this);
}

CTheatre::CTheatre(EDetached) : m_Attached(false)
{
}

CTheatre::CTheatre(const CTheatre& other)
	: CReferenceObject(other), m_Provinces(other.m_Provinces), m_KeyProvinces(other.m_KeyProvinces),
	  m_AllProvinces(other.m_AllProvinces), m_Hot(other.m_Hot), m_Unit(other.m_Unit), m_Country(other.m_Country),
	  m_NavalBaseProvinces(other.m_NavalBaseProvinces), m_Priority(other.m_Priority), m_Attached(false)
{
	// The areas are left out, the fronts' facing areas too: a detached theatre is not
	// told when an owner area goes away, so it keeps none (RebuildAreas makes them again
	// once attached). That is also what a copy read from a command carries.
	for (const CAreaBorder* front : other.m_Fronts)
	{
		auto* copy = new CAreaBorder(front->IsSea());
		copy->SetFront(front->IsFront());
		copy->SetLocalEnemy(front->GetLocalEnemy());
		for (CProvince* province : *front)
			copy->AddTail(province);
		m_Fronts.AddTail(copy);
	}
}

void CTheatre::Attach()
{
	if (m_Attached)
		return;
	m_Attached = true;
	LiveTheatres().push_back(this);
	for (CProvince* province : m_AllProvinces)
		province->SetTheatre(GetId());
	RebuildAreas();
}

CTheatre::~CTheatre()
{
	std::vector<CTheatre*>& live = LiveTheatres();
	live.erase(std::remove(live.begin(), live.end(), this), live.end());
	m_Fronts.RemoveAndDeleteAll();
}

void CTheatre::Write(CWriter& writer) const
{
	CReferenceObject::Write(writer);
	for (const CAreaBorder* front : m_Fronts)
		writer.WriteKeyedObject(GetOrAddKeywordId("front"), *front);
	writer.WriteIntVector(GetOrAddKeywordId("provinces"), IdsOf(m_Provinces));
	writer.WriteIntVector(GetOrAddKeywordId("key"), IdsOf(m_KeyProvinces));
	writer.WriteId(GetOrAddKeywordId("unit"), m_Unit);
	writer.WriteString(GetOrAddKeywordId("country"), CString(m_Country.GetTag()));
	writer.WriteBool(GetOrAddKeywordId("hot"), m_Hot);
	// The provinces of the fronts and the list above in the order the theatre took them
	// up, where reading the blocks above would not give them back so (a front that went
	// keeps its provinces here): the headquarters' placement walks them in this order.
	std::vector<int> read;
	for (const CAreaBorder* front : m_Fronts)
		for (const CProvince* province : *front)
			read.push_back(province->GetId());
	for (const CProvince* province : m_Provinces)
		read.push_back(province->GetId());
	if (std::vector<int> all = IdsOf(m_AllProvinces); all != read)
		writer.WriteIntVector(GetOrAddKeywordId("all_provinces"), all);
}

void CTheatre::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "provinces"))
	{
		ListsChanged();
		m_Provinces.RemoveAll();
		ReadProvinceIds(reader, "province", [this](CProvince* province) { AddProvince(province); });
	}
	else if (reader.IsKey(key, "key"))
	{
		m_KeyProvinces.RemoveAll();
		ReadProvinceIds(reader, "key province", [this](CProvince* province) { AddKeyProvince(province); });
	}
	else if (reader.IsKey(key, "front"))
	{
		CAreaBorder* front = new CAreaBorder();
		reader.ReadObject(*front);
		AddFront(front, false);
	}
	else if (reader.IsKey(key, "all_provinces"))
	{
		// Last in the block: it takes the place of what the fronts and the list gave.
		ListsChanged();
		m_AllProvinces.RemoveAll();
		ReadProvinceIds(reader, "province", [this](CProvince* province) { m_AllProvinces.AddTail(province); });
	}
	else if (reader.IsKey(key, "unit"))
		reader.ReadId(m_Unit);
	else if (reader.IsKey(key, "country"))
	{
		CString text;
		if (reader.ReadString(text))
			m_Country = FindCountryTag(text);
	}
	else if (reader.IsKey(key, "hot"))
	{
		bool hot = false;
		m_Hot = reader.ReadBool(hot) && hot;
	}
	else
		CReferenceObject::ReadToken(reader, key);
}

// Provinces -----------------------------------------------------------------------------

void CTheatre::AddProvince(CProvince* province)
{
	ListsChanged();
	m_Provinces.AddTail(province);
	m_AllProvinces.AddTail(province);
	if (m_Attached)
		province->SetTheatre(GetId());
}

void CTheatre::AddProvinces(const CList<CProvince*>& provinces)
{
	for (CProvince* province : provinces)
		AddProvince(province);
}

void CTheatre::AddKeyProvince(CProvince* province)
{
	m_KeyProvinces.AddTail(province);
}

void CTheatre::AddKeyProvinces(const CList<CProvince*>& provinces)
{
	for (CProvince* province : provinces)
		AddKeyProvince(province);
}

void CTheatre::RemoveProvince(CProvince* province)
{
	ListsChanged();
	m_Provinces.Remove(province);
	m_AllProvinces.Remove(province);
	m_KeyProvinces.Remove(province);
	if (m_Attached)
		province->SetTheatre(CID());
}

void CTheatre::ForgetProvince(CProvince* province)
{
	ListsChanged();
	for (CAreaBorder* front : m_Fronts)
		front->Remove(province);
	m_Provinces.Remove(province);
	m_KeyProvinces.Remove(province);
	m_AllProvinces.Remove(province);
}

// Fronts --------------------------------------------------------------------------------

void CTheatre::AddFront(CAreaBorder* border, bool reorder)
{
	ListsChanged();
	if (reorder)
	{
		CList<CProvince*> work(std::move(static_cast<CList<CProvince*>&>(*border)));
		auto inChain = [&work, border](const CProvince& from, const CProvince* next) {
			return next != nullptr && next->GetOwnerArea() == from.GetOwnerArea() && work.Contains(const_cast<CProvince*>(next)) &&
			       !border->Contains(const_cast<CProvince*>(next));
		};
		struct SFrame
		{
			CProvince* province;
			size_t next;
		};
		// The walk's stack keeps its room from one front to the next (the fronts of every
		// theatre are built again whenever the theatres are).
		thread_local std::vector<SFrame> stack;
		stack.clear();
		while (border->GetSize() < work.GetSize())
		{
			// The start: the province with the fewest chain neighbours, an end of a chain.
			CProvince* start = nullptr;
			int best = 100;
			for (CProvince* candidate : work)
			{
				if (border->Contains(candidate))
					continue;
				int links = 0;
				for (const SAdjacency& adjacency : AdjacenciesOf(*candidate))
				{
					if (adjacency.type == ADJACENCY_IMPASSABLE)
						continue;
					const CProvince* next = CProvince::FindById(adjacency.province);
					if (next != nullptr && next->GetOwnerArea() == candidate->GetOwnerArea() &&
					    work.Contains(const_cast<CProvince*>(next)))
						++links;
				}
				if (links < best)
				{
					best = links;
					start = candidate;
				}
				if (links < 2)
					break;
			}
			if (start == nullptr)
				break;
			// Depth first from the start, in the order a recursive walk visits.
			border->AddTail(start);
			stack.push_back({start, 0});
			while (!stack.empty())
			{
				SFrame& top = stack.back();
				const std::vector<SAdjacency>& adjacencies = AdjacenciesOf(*top.province);
				CProvince* taken = nullptr;
				while (top.next < adjacencies.size() && taken == nullptr)
				{
					const SAdjacency& adjacency = adjacencies[top.next++];
					CProvince* next = CProvince::FindById(adjacency.province);
					if (adjacency.type != ADJACENCY_IMPASSABLE && inChain(*top.province, next))
						taken = next;
				}
				if (taken == nullptr)
				{
					stack.pop_back();
					continue;
				}
				border->AddTail(taken);
				stack.push_back({taken, 0});
			}
		}
	}
	for (CProvince* province : *border)
	{
		if (m_Attached)
			province->SetTheatre(GetId());
		m_AllProvinces.AddTail(province);
	}
	m_Fronts.AddTail(border);
}

void CTheatre::RemoveFront(CAreaBorder* border)
{
	ListsChanged();
	m_Fronts.Remove(border);
	if (m_Attached)
		for (CProvince* province : *border)
			province->SetTheatre(CID());
}

void CTheatre::RebuildFronts()
{
	ListsChanged();
	m_Hot = false;
	m_Fronts.RemoveAndDeleteAll();
	CList<CAreaBorder*> collected;
	for (COwnerArea* area : m_Areas)
	{
		if (area == nullptr || !area->IsValid() || area->GetProvinceCount() == 0)
			continue;
		area->CollectFronts(collected, m_Country.GetIndex());
		for (CAreaBorder* border : collected)
		{
			CList<CProvince*> kept;
			for (CProvince* province : *border)
			{
				if (province->GetTheatre() == GetId())
				{
					m_AllProvinces.Remove(province);
					kept.AddTail(province);
				}
			}
			static_cast<CList<CProvince*>&>(*border) = std::move(kept);
			if (border->IsEmpty())
			{
				delete border;
				continue;
			}
			AddFront(border, true);
			if (border->IsFront())
				m_Hot = true;
		}
		collected.RemoveAll();
	}
}

void CTheatre::RebuildAreas()
{
	m_Areas.RemoveAll();
	m_NavalBaseProvinces.RemoveAll();
	// Kept from one rebuild to the next.
	thread_local std::vector<COwnerArea*> counted;
	counted.clear();
	for (CProvince* province : m_AllProvinces)
	{
		COwnerArea* area = province->GetOwnerArea();
		if (area != nullptr && area->IsValid() && std::find(counted.begin(), counted.end(), area) == counted.end())
			counted.push_back(area);
		const int level = NavalBaseLevel(province);
		if (level >= 1)
		{
			CList<CProvince*>::CNode* after = m_NavalBaseProvinces.GetTail();
			while (after != nullptr && NavalBaseLevel(after->GetData()) < level)
				after = after->GetPrev();
			m_NavalBaseProvinces.InsertAfter(after, province);
		}
	}
	// The areas in the order of their serial numbers, the same on every machine.
	std::sort(counted.begin(), counted.end(),
	          [](const COwnerArea* a, const COwnerArea* b) { return a->GetSerial() < b->GetSerial(); });
	for (COwnerArea* area : counted)
		m_Areas.AddTail(area);
}

void CTheatre::CopyFrom(CTheatre& other)
{
	ListsChanged();
	other.ListsChanged();
	m_Hot = other.m_Hot;
	m_Fronts.RemoveAndDeleteAll();
	m_KeyProvinces.RemoveAll();
	m_Provinces.RemoveAll();
	m_AllProvinces.RemoveAll();
	for (CAreaBorder* front : other.m_Fronts)
		AddFront(front, false);
	other.m_Fronts.RemoveAll();
	AddProvinces(other.m_Provinces);
	AddKeyProvinces(other.m_KeyProvinces);
	m_Areas.RemoveAll();
	for (COwnerArea* area : other.m_Areas)
		if (area != nullptr)
			m_Areas.AddTail(area);
	m_NavalBaseProvinces = other.m_NavalBaseProvinces;
	m_Priority = other.m_Priority;
}

void CTheatre::RestampProvinces(int countryIndex)
{
	for (CProvince* province : m_AllProvinces)
		if (province->GetController().GetIndex() == countryIndex)
			province->SetTheatre(GetId());
	CList<CProvince*> kept;
	for (CProvince* province : m_KeyProvinces)
		if (province->GetTheatre() == GetId())
			kept.AddTail(province);
	m_KeyProvinces = std::move(kept);
}

void CTheatre::ForgetArea(const COwnerArea* area)
{
	m_Areas.Remove(const_cast<COwnerArea*>(area));
}

// Queries -------------------------------------------------------------------------------

bool CTheatre::IsPotentialEnemy(const CCountryTag& tag) const
{
	// Until the AI strategy judges this itself, the country's enemies are its potential
	// enemies.
	const CCountry* country = m_Country.GetCountry();
	return country != nullptr && !tag.IsNull() && country->IsEnemy(tag);
}

void CTheatre::RefreshDerived() const
{
	if (m_DerivedChange == m_ListsChange && m_FrontSums.size() == static_cast<size_t>(m_AllProvinces.GetSize()))
		return;
	m_DerivedChange = m_ListsChange;
	m_FrontSet.clear();
	for (const CAreaBorder* front : m_Fronts)
		for (const CProvince* province : *front)
			m_FrontSet.push_back(province);
	m_FrontProvinceCount = static_cast<long long>(m_FrontSet.size());
	// The sums in the order of the fronts, as the placement has always added them.
	m_FrontSums.clear();
	m_FrontSums.reserve(static_cast<size_t>(m_AllProvinces.GetSize()));
	// The same distances as GetDistanceTo, from the map's centres table: the front
	// provinces' centres are gathered once, so each province's sum walks one small array
	// instead of asking the map for every pair. Without the table (or with an id outside
	// it) the sums are asked pair by pair.
	const auto sumFromCentres = [this]()
	{
		const CMap* map = CMap::GetInstance();
		const SPixel* centres = map != nullptr ? map->GetCentres() : nullptr;
		if (centres == nullptr)
			return false;
		const size_t count = static_cast<size_t>(map->GetTemplateCount());
		// Kept between calls to spare allocations.
		static thread_local std::vector<SPixel> frontCentres;
		frontCentres.clear();
		for (const CProvince* other : m_FrontSet)
		{
			const size_t id = static_cast<size_t>(other->GetId());
			if (id >= count)
				return false;
			frontCentres.push_back(centres[id]);
		}
		for (CProvince* province : m_AllProvinces)
		{
			const size_t id = static_cast<size_t>(province->GetId());
			if (id >= count)
			{
				m_FrontSums.clear();
				return false;
			}
			const SPixel centre = centres[id];
			long long sum = 0;
			for (const SPixel& other : frontCentres)
				sum += PathFindSearch::FloorSquareRoot(map->GetSquaredPixelDistance(centre, other));
			m_FrontSums.push_back({province, sum});
		}
		return true;
	};
	if (!sumFromCentres())
		for (CProvince* province : m_AllProvinces)
		{
			long long sum = 0;
			for (const CProvince* other : m_FrontSet)
				sum += province->GetDistanceTo(*other);
			m_FrontSums.push_back({province, sum});
		}
	std::sort(m_FrontSet.begin(), m_FrontSet.end(), std::less<const CProvince*>());
}

bool CTheatre::IsFrontProvince(const CProvince* province) const
{
	RefreshDerived();
	return std::binary_search(m_FrontSet.begin(), m_FrontSet.end(), province, std::less<const CProvince*>());
}

bool CTheatre::HasEnemyUnitNextTo(const CProvince& province) const
{
	const CCountry* country = m_Country.GetCountry();
	for (const SAdjacency& adjacency : AdjacenciesOf(province))
	{
		const CProvince* neighbour = CProvince::FindById(adjacency.province);
		if (neighbour == nullptr)
			continue;
		for (const CUnit* unit : neighbour->GetUnits())
		{
			const CCountryTag& owner = unit->GetOwner();
			if (owner.GetIndex() == m_Country.GetIndex())
				continue;
			const bool hostile = owner.IsRebel() || m_Country.IsRebel() || (country && country->IsEnemy(owner));
			if (!hostile)
				continue;
			if (unit->IsArmy())
				return true;
			if (unit->IsNavy())
				for (const CUnit* cargo : neighbour->GetUnits())
					if (cargo->GetCarryingNavy() == unit)
						return true;
		}
	}
	return false;
}

CProvince* CTheatre::FindHQLocation() const
{
	RefreshDerived();
	const long long frontCount = m_FrontProvinceCount;
	CProvince* chosen = nullptr;
	long long best = 10000000;
	for (const SFrontSum& candidate : m_FrontSums)
	{
		CProvince* province = candidate.province;
		const long long sum = candidate.sum;
		const long long distance = frontCount > 0 ? sum / frontCount : 0;
		long long score = distance <= 150 ? 150 - distance : distance - 150;
		// No factor below takes a score under its third, so once a province is chosen one
		// whose third does not beat the best changes nothing and is not even read.
		if (chosen != nullptr && score / 3 >= best)
			continue;
		if (province->GetInfrastructure().GetRaw() < 200 || province->GetTheatre() != GetId())
			continue;
		const CCountry* controller = province->GetController().GetCountry();
		const bool capital = controller && controller->GetCapitalId() == province->GetId();
		// The factors below only multiply the score, but for the capital's third: once a
		// province is chosen, one whose least possible score does not beat the best
		// changes nothing, and needs neither the walk over its neighbours' units nor the
		// front tests.
		const long long least = capital ? score / 3 : score;
		if (chosen != nullptr && least >= best)
			continue;
		if (HasEnemyUnitNextTo(*province) || province->HasCombatOfType(1))
			continue;
		// The first province that passes the tests stands until a score beats the start.
		if (chosen == nullptr)
			chosen = province;
		if (least >= best)
			continue;
		bool nextToFront = false;
		for (const SAdjacency& adjacency : AdjacenciesOf(*province))
			if (adjacency.province != province->GetId() && IsFrontProvince(CProvince::FindById(adjacency.province)))
			{
				nextToFront = true;
				break;
			}
		if (nextToFront)
			score *= 4;
		if (province->IsBorderProvince())
			score *= 2;
		if (capital)
			score /= 3;
		if (IsFrontProvince(province))
			score *= 100;
		if (score < best)
		{
			best = score;
			chosen = province;
		}
	}
	return chosen;
}

int CTheatre::GetDistanceTo(const CTheatre& other) const
{
	long long m = 100000000;
	for (const CProvince* mine : m_AllProvinces)
		for (const CProvince* theirs : other.m_AllProvinces)
			m = std::min<long long>(m, mine->GetSquaredDistanceTo(*theirs));
	if (m <= 1)
		return static_cast<int>(m);
	long long root = m / 2;
	while ((root + m / root) / 2 < root)
		root = (root + m / root) / 2;
	return static_cast<int>(root);
}

int CTheatre::GetFrontDistance(const CProvince& province) const
{
	int best = 1000000;
	for (const CAreaBorder* front : m_Fronts)
		for (const CProvince* other : *front)
			best = std::min(best, province.GetDistanceTo(*other));
	return best;
}

bool CTheatre::BordersArea(const COwnerArea* area) const
{
	for (const COwnerArea* mine : m_Areas)
		if (mine->FindNeighbour(area) != nullptr)
			return true;
	return false;
}

bool CTheatre::IsConnectedTo(const CTheatre& other) const
{
	// The headquarters test joins when units carry identities the registry can find.
	for (COwnerArea* area : m_Areas)
		if (other.m_Areas.Contains(area))
			return true;
	return false;
}

bool CTheatre::FrontsTouch(const CTheatre& other, bool onlyEnemies) const
{
	auto leadsTo = [](const CProvince* from, const CProvince* p, const CProvince* q) {
		for (const SAdjacency& adjacency : AdjacenciesOf(*from))
			if (adjacency.type != ADJACENCY_IMPASSABLE &&
			    (adjacency.province == p->GetId() || adjacency.province == q->GetId()))
				return true;
		return false;
	};
	for (const CAreaBorder* mine : m_Fronts)
	{
		if (mine->IsEmpty() || (onlyEnemies && !IsPotentialEnemy(mine->GetLocalEnemy())))
			continue;
		const CProvince* p = mine->GetHeadData();
		const CProvince* q = mine->GetTailData();
		for (const CAreaBorder* theirs : other.m_Fronts)
		{
			if (theirs->IsEmpty() || (onlyEnemies && !IsPotentialEnemy(theirs->GetLocalEnemy())))
				continue;
			if (leadsTo(theirs->GetHeadData(), p, q) || leadsTo(theirs->GetTailData(), p, q))
				return true;
		}
	}
	return false;
}

CList<CCountryTag> CTheatre::GetFrontEnemies() const
{
	CList<CCountryTag> enemies;
	for (const CAreaBorder* front : m_Fronts)
		if (IsPotentialEnemy(front->GetLocalEnemy()) && !enemies.Contains(front->GetLocalEnemy()))
			enemies.AddTail(front->GetLocalEnemy());
	return enemies;
}

bool CTheatre::IsAdjacentTo(const CProvince& province) const
{
	for (const SAdjacency& adjacency : AdjacenciesOf(province))
		if (adjacency.type != ADJACENCY_IMPASSABLE)
			if (CProvince* next = CProvince::FindById(adjacency.province); next && m_AllProvinces.Contains(next))
				return true;
	return false;
}

CID CTheatre::FindDominatingTheatre(const COwnerArea& area, int& count) const
{
	std::vector<std::pair<CID, int>> counts;
	CID best;
	count = 0;
	for (const CAreaBorder* border : area.GetLandBorders())
		for (const CProvince* province : *border)
			for (const SAdjacency& adjacency : AdjacenciesOf(*province))
			{
				if (adjacency.type == ADJACENCY_IMPASSABLE)
					continue;
				const CProvince* next = CProvince::FindById(adjacency.province);
				if (next == nullptr || !HasLandTemplate(*next) || next->GetController().GetIndex() != m_Country.GetIndex())
					continue;
				size_t at = 0;
				while (at < counts.size() && counts[at].first != next->GetTheatre())
					++at;
				if (at == counts.size())
					counts.emplace_back(next->GetTheatre(), 0);
				if (++counts[at].second > count)
				{
					count = counts[at].second;
					best = counts[at].first;
				}
			}
	return best;
}

bool CTheatre::IsAreaOfInterest(COwnerArea* area) const
{
	if (area->GetControllerTag().GetIndex() == m_Country.GetIndex())
		return true;
	if (area->GetAccessGroup() == nullptr)
		return false;
	CList<COwnerArea*> areas;
	CollectAreasOfInterest(*area->GetAccessGroup(), areas);
	return areas.Contains(area);
}

void CTheatre::CollectAreasOfInterest(const CAccessAreaGroup& group, CList<COwnerArea*>& areas) const
{
	const CMapEnvironment& environment = GetMapEnvironment();
	auto isFactionMate = [this, &environment](const CCountryTag& tag) { return environment.AreFactionMates(m_Country, tag); };
	auto isNearOwnLand = [this](const COwnerArea& area) {
		for (const CProvince* member : area.GetProvinces())
			for (const SAdjacency& adjacency : AdjacenciesOf(*member))
				if (const CProvince* next = CProvince::FindById(adjacency.province);
				    next && HasLandTemplate(*next) && next->GetController().GetIndex() == m_Country.GetIndex())
					return true;
		return false;
	};
	bool added = true;
	while (added && areas.GetSize() < group.GetProvinceCount())
	{
		added = false;
		for (COwnerArea* area : group.GetAreas())
		{
			if (areas.Contains(area))
				continue;
			const CCountryTag controller = area->GetControllerTag();
			if (controller.GetIndex() == m_Country.GetIndex() || isFactionMate(controller))
				continue;
			int count = 0;
			const bool dominated = FindDominatingTheatre(*area, count) == GetId() && count > 0;
			if (dominated || (!isNearOwnLand(*area) && !areas.IsEmpty()))
			{
				areas.AddTail(area);
				added = true;
			}
		}
	}
}

COwnerArea* CTheatre::GetLargestArea(const CList<COwnerArea*>& areas)
{
	COwnerArea* largest = GetNullOwnerArea();
	int most = -1;
	for (COwnerArea* area : areas)
		if (area->GetProvinceCount() > most)
		{
			most = area->GetProvinceCount();
			largest = area;
		}
	return largest;
}

// Keeping theatres after changes ----------------------------------------------------------

void ForgetAreaInTheatres(const COwnerArea* area)
{
	for (CTheatre* theatre : LiveTheatres())
		theatre->ForgetArea(area);
}

void RebuildTheatresAround(const CProvince& constProvince)
{
	CProvince& province = const_cast<CProvince&>(constProvince);
	// The theatres the province or a neighbour belongs to, in the order they were made.
	std::vector<CTheatre*> touched;
	for (CTheatre* theatre : LiveTheatres())
	{
		if (theatre->GetId().IsNull())
			continue;
		bool near = province.GetTheatre() == theatre->GetId();
		for (const SAdjacency& adjacency : AdjacenciesOf(province))
		{
			if (near)
				break;
			const CProvince* next = CProvince::FindById(adjacency.province);
			near = next != nullptr && next->GetTheatre() == theatre->GetId();
		}
		if (near)
			touched.push_back(theatre);
	}
	// A theatre lets go of the province when its country no longer holds it; the first
	// theatre of the new controller beside it takes it in.
	const int controller = province.GetController().GetIndex();
	for (CTheatre* theatre : touched)
		if (theatre->GetCountry().GetIndex() != controller && theatre->GetAllProvinces().Contains(&province))
		{
			theatre->ForgetProvince(&province);
			if (province.GetTheatre() == theatre->GetId())
				province.SetTheatre(CID());
		}
	for (CTheatre* theatre : touched)
		if (theatre->GetCountry().GetIndex() == controller && controller != 0)
		{
			if (!theatre->GetAllProvinces().Contains(&province))
				theatre->AddProvince(&province);
			break;
		}
	for (CTheatre* theatre : touched)
	{
		theatre->RebuildAreas();
		theatre->RebuildFronts();
	}
}
