#include "map/areaborder.h"

#include <algorithm>

#include "country/country.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"
#include "log/logstream.h"
#include "map/ownerarea.h"
#include "map/province.h"
#include "map/provinceland.h"
#include "map/provincetemplate.h"
#include "map/theatre.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace
{
const std::vector<SAdjacency>& AdjacenciesOf(const CProvince& province)
{
	static const std::vector<SAdjacency> none;
	return province.GetTemplate() ? province.GetTemplate()->GetAdjacencies() : none;
}

using ProvinceLand::HasLandTemplate;

bool HasPortSeaZone(const CProvince& province)
{
	return province.GetTemplate() != nullptr && province.GetTemplate()->HasPortSeaZone();
}

// The province at the port's sea zone; null without one.
const CProvince* PortSeaOf(const CProvince& province)
{
	return HasPortSeaZone(province) ? CProvince::FindById(province.GetTemplate()->GetPortSeaZone()) : nullptr;
}

// Two sea zones belong with one coast: both in no region, or in a shared region.
bool ShareCoast(const CProvince* a, const CProvince* b)
{
	const bool aNone = a == nullptr || a->GetRegions().IsEmpty();
	const bool bNone = b == nullptr || b->GetRegions().IsEmpty();
	if (aNone || bNone)
		return aNone && bNone;
	for (const CRegion* region : a->GetRegions())
		if (b->GetRegions().Contains(const_cast<CRegion*>(region)))
			return true;
	return false;
}

// Whether the country of the viewpoint counts the tag as a potential enemy. Until the
// AI strategy judges this itself, its enemies are its potential enemies.
bool IsPotentialEnemy(const CCountry* viewpoint, const CCountryTag& tag)
{
	return viewpoint != nullptr && !tag.IsNull() && viewpoint->IsEnemy(tag);
}

// Grows the border from the start province depth first, in the order a recursive walk
// would visit: a province is taken when the test holds at the moment its adjacency entry
// is reached. An explicit stack keeps long coasts from exhausting the call stack.
template <class Belongs>
void Grow(CAreaBorder& border, CProvince* start, Belongs&& belongs)
{
	struct SFrame
	{
		CProvince* province;
		size_t next;
	};
	std::vector<SFrame> stack;
	border.AddTail(start);
	stack.push_back({start, 0});
	while (!stack.empty())
	{
		SFrame& top = stack.back();
		const std::vector<SAdjacency>& adjacencies = AdjacenciesOf(*top.province);
		CProvince* from = top.province;
		CProvince* taken = nullptr;
		while (top.next < adjacencies.size() && taken == nullptr)
		{
			CProvince* neighbour = CProvince::FindById(adjacencies[top.next++].province);
			if (neighbour != nullptr && neighbour->GetOwnerArea() == from->GetOwnerArea() && belongs(*from, *neighbour))
				taken = neighbour;
		}
		if (taken == nullptr)
		{
			stack.pop_back();
			continue;
		}
		border.AddTail(taken);
		stack.push_back({taken, 0});
	}
}
} // namespace

// CAreaBorder ---------------------------------------------------------------------------

void CAreaBorder::Write(CWriter& writer) const
{
	std::vector<int> ids;
	ids.reserve(static_cast<size_t>(GetSize()));
	for (const CProvince* province : *this)
		ids.push_back(province->GetId());
	writer.WriteIntVector(GetOrAddKeywordId("provinces"), ids);
	if (m_LocalEnemy.GetIndex() != 0)
		writer.WriteString(GetOrAddKeywordId("local_enemy"), CString(m_LocalEnemy.GetTag()));
	writer.WriteBool(GetOrAddKeywordId("front"), m_Front);
	writer.WriteBool(GetOrAddKeywordId("sea"), m_Sea);
}

void CAreaBorder::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "provinces"))
	{
		CList<int> ids;
		reader.ReadIntList(ids);
		for (int id : ids)
		{
			if (CProvince* province = id >= 1 ? CProvince::FindById(id) : nullptr)
				AddTail(province);
			else
				LOG_STREAM(LOG_ERROR) << "Border: province id " << id << " names no province;" << reader.GetLocation()
				                      << "\n";
		}
	}
	else if (reader.IsKey(key, "local_enemy"))
	{
		CString text;
		if (reader.ReadString(text))
			m_LocalEnemy = FindCountryTag(text);
	}
	else if (reader.IsKey(key, "front"))
		reader.ReadBool(m_Front);
	else if (reader.IsKey(key, "sea"))
		reader.ReadBool(m_Sea);
	else
		CPersistent::ReadToken(reader, key);
}

bool CAreaBorder::Touches(const CProvince& province) const
{
	for (const SAdjacency& adjacency : AdjacenciesOf(province))
		if (adjacency.type != ADJACENCY_IMPASSABLE && HoldsId(adjacency.province))
			return true;
	return false;
}

void* CAreaBorder::operator new(std::size_t size)
{
	if (size == sizeof(CAreaBorder))
		if (void* memory = CListNodePool<sizeof(CAreaBorder)>::Take())
			return memory;
	return ::operator new(size);
}

void CAreaBorder::operator delete(void* memory, std::size_t size) noexcept
{
	if (memory == nullptr)
		return;
	if (size != sizeof(CAreaBorder) || !CListNodePool<sizeof(CAreaBorder)>::Give(memory))
		::operator delete(memory);
}

bool CAreaBorder::HoldsId(int id) const
{
	for (const CProvince* province : *this)
		if (province->GetId() == id)
			return true;
	return false;
}

// CAreaBorderList -----------------------------------------------------------------------

void CAreaBorderList::DeleteAll()
{
	RemoveAndDeleteAll();
}

CAreaBorder* CAreaBorderList::FindHolding(const CProvince* province) const
{
	for (CAreaBorder* border : *this)
		if (border->Contains(const_cast<CProvince*>(province)))
			return border;
	return nullptr;
}

// COwnerArea's borders and fronts --------------------------------------------------------

CAreaBorder* COwnerArea::FindLandBorder(const CProvince* province) const
{
	return m_LandBorders.FindHolding(province);
}

CAreaBorder* COwnerArea::FindCoastBorder(const CProvince* province) const
{
	return m_CoastBorders.FindHolding(province);
}

void COwnerArea::RecalcBorders()
{
	m_LandBorders.DeleteAll();
	m_CoastBorders.DeleteAll();
	// The borders start from the members in id order: the member list's order follows the
	// area's history (which provinces joined when), which a game built afresh from a save
	// does not have, and the borders' order decides the fronts' order.
	std::vector<CProvince*>& members = m_BorderScratch;
	members.clear();
	for (CProvince* member : m_Provinces)
		members.push_back(member);
	std::sort(members.begin(), members.end(), [](const CProvince* a, const CProvince* b) { return a->GetId() < b->GetId(); });
	for (CProvince* member : members)
	{
		if (member->IsBorderProvince() && !FindLandBorder(member))
		{
			CAreaBorder* border = new CAreaBorder(false);
			m_LandBorders.AddTail(border);
			Grow(*border, member, [this](const CProvince&, const CProvince& neighbour) {
				return neighbour.IsBorderProvince() && !FindLandBorder(&neighbour);
			});
		}
		if (HasPortSeaZone(*member) && !FindCoastBorder(member))
		{
			CAreaBorder* border = new CAreaBorder(true);
			m_CoastBorders.AddTail(border);
			Grow(*border, member, [this](const CProvince& from, const CProvince& neighbour) {
				return HasPortSeaZone(neighbour) && ShareCoast(PortSeaOf(neighbour), PortSeaOf(from)) &&
				       !FindCoastBorder(&neighbour);
			});
		}
	}
}

void COwnerArea::CollectFronts(CList<CAreaBorder*>& out, int viewpoint) const
{
	out.RemoveAll();
	const CCountry* country = CCountryDataBase::GetInstance().GetCountry(viewpoint);
	// Kept from one call to the next: the fronts of every theatre are collected whenever
	// the theatres are built again.
	thread_local std::vector<CAreaBorder*> collected;
	collected.clear();

	// 1, 2. Each province of each land border continues the fronts it touches or starts one.
	for (const CAreaBorder* land : m_LandBorders)
	{
		for (CProvince* province : *land)
		{
			CCountryTag enemy;
			bool isFront = false;
			for (const SAdjacency& adjacency : AdjacenciesOf(*province))
			{
				if (adjacency.type == ADJACENCY_IMPASSABLE)
					continue;
				const CProvince* neighbour = CProvince::FindById(adjacency.province);
				if (neighbour == nullptr || !HasLandTemplate(*neighbour) ||
				    neighbour->GetController().GetIndex() == province->GetController().GetIndex())
					continue;
				const CCountryTag& holder = neighbour->GetController();
				if (enemy.IsNull() || IsPotentialEnemy(country, holder) || !IsPotentialEnemy(country, enemy))
					enemy = holder;
				if (country != nullptr && country->IsEnemy(holder))
				{
					isFront = true;
					break;
				}
			}

			collected.clear();
			for (CAreaBorder* front : out)
				if (front->Touches(*province) &&
				    (front->GetLocalEnemy().GetIndex() == enemy.GetIndex() || (front->IsFront() && isFront)))
					collected.push_back(front);

			// 3. Fronts joined by this province become one, the first collected.
			while (collected.size() > 1)
			{
				CAreaBorder* first = collected.front();
				CAreaBorder* last = collected.back();
				collected.pop_back();
				for (CProvince* moved : *last)
					first->AddTail(moved);
				first->SetFront(first->IsFront() || last->IsFront());
				out.Remove(last);
				delete last;
			}

			// 4.
			if (collected.size() == 1)
				collected.front()->AddTail(province);
			else
			{
				CAreaBorder* front = new CAreaBorder(false);
				front->AddTail(province);
				front->SetFront(isFront);
				front->SetLocalEnemy(enemy);
				out.AddTail(front);
			}
		}
	}

	// 3. Each front faces the neighbouring area it touches most; of areas touched equally
	// often, the one that reached the top count first in scan order.
	thread_local std::vector<std::pair<COwnerArea*, int>> counts;
	for (CAreaBorder* front : out)
	{
		if (!front->IsFront())
			continue;
		counts.clear();
		COwnerArea* best = nullptr;
		int bestCount = 0;
		for (const CProvince* province : *front)
			for (const SAdjacency& adjacency : AdjacenciesOf(*province))
			{
				if (adjacency.type == ADJACENCY_IMPASSABLE)
					continue;
				const CProvince* neighbour = CProvince::FindById(adjacency.province);
				COwnerArea* area = neighbour ? neighbour->GetOwnerArea() : nullptr;
				if (area == nullptr || !area->IsValid() || area == this)
					continue;
				size_t at = 0;
				while (at < counts.size() && counts[at].first != area)
					++at;
				if (at == counts.size())
					counts.emplace_back(area, 0);
				if (++counts[at].second > bestCount)
				{
					bestCount = counts[at].second;
					best = area;
				}
			}
		front->SetFacingArea(best);
	}

	// 4. Fronts facing the same area fold into the last of them in list order.
	thread_local std::vector<CAreaBorder*> fronts;
	fronts.assign(out.begin(), out.end());
	for (size_t at = 0; at < fronts.size(); ++at)
	{
		CAreaBorder* front = fronts[at];
		if (front == nullptr || !front->IsFront())
			continue;
		CAreaBorder* other = nullptr;
		for (CAreaBorder* candidate : fronts)
			if (candidate != nullptr && candidate != front && candidate->IsFront() &&
			    candidate->GetFacingArea() == front->GetFacingArea())
			{
				other = candidate;
				break;
			}
		if (other == nullptr)
			continue;
		for (CProvince* moved : *front)
			other->AddTail(moved);
		fronts[at] = nullptr;
		out.Remove(front);
		delete front;
	}
}

// Keeping borders after changes ---------------------------------------------------------

void RecalcAllAreaBorders()
{
	const CCountryDataBase& database = CCountryDataBase::GetInstance();
	for (int index = 0; index < database.GetCount(); ++index)
		if (CCountry* country = database.GetCountry(index))
			for (COwnerArea* area : country->GetOwnerAreas())
				area->RecalcBorders();
}

void RecalcBordersAroundProvince(CProvince& province)
{
	if (!AreOwnerAreasBuilt())
		return;
	// The areas whose members may have changed, or whose members' neighbours did: the
	// province's own and those of its neighbours (every piece of a split area holds one).
	COwnerArea* touched[64];
	int count = 0;
	auto note = [&touched, &count](COwnerArea* area) {
		if (area == nullptr || !area->IsValid())
			return;
		for (int at = 0; at < count; ++at)
			if (touched[at] == area)
				return;
		if (count < 64)
			touched[count++] = area;
		else
			area->RecalcBorders();
	};
	note(province.GetOwnerArea());
	for (const SAdjacency& adjacency : AdjacenciesOf(province))
		if (const CProvince* neighbour = CProvince::FindById(adjacency.province))
			note(neighbour->GetOwnerArea());
	for (int at = 0; at < count; ++at)
		touched[at]->RecalcBorders();
	RebuildTheatresAround(province);
}
