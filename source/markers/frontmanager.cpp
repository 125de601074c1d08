/*
 * Finds where a unit's operations area meets foreign land and turns that border into textured
 * strips drawn over the terrain. BuildForUnit collects the area's province ids, ComputeFrontLines
 * makes chains of them, joins the chains until a pass joins none and takes their points, and
 * BuildStrip turns the smoothed points into vertices and indices. The chain functions see the
 * world only through IFrontMap, which CGameFrontMap answers for one country. m_Units and m_Strips
 * run in parallel, one entry in each per strip, and must grow and shrink together. Init comes
 * first: without a device a strip stays unfilled and Draw returns at once.
 */
#include "markers/frontmanager.h"

#include "country/country.h"
#include "defs/countrytag.h"
#include "defs/datafiles.h"
#include "defs/directorysettings.h"
#include "diplomacy/diplomacystatus.h"
#include "graphics/camera.h"
#include "graphics/cameraview.h"
#include "graphics/device.h"
#include "graphics/effect.h"
#include "graphics/effecthandler.h"
#include "graphics/kyvgraphics.h"
#include "graphics/primitivescontainer.h"
#include "graphics/texturehandler.h"
#include "graphics/vertexdeclaration.h"
#include "markers/maplines.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "units/unit.h"
#include "units/unitplan.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
// Both settings belong to the whole program, not to one manager, so changing them affects the next
// Init of every CFrontManager.
CFrontManager::TFatalHandler g_FatalHandler = &ShowMapLineFatalAndExit;
bool g_DeclarationFails = false;

// Stream 0: the map position and (u, v), two floats each.
const SVertexElement FRONT_ELEMENTS[] = {{0, 0, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_POSITION, 0},
                                         {0, 8, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
                                         D3DDECL_END};

// The front neighbours of a country on the game's provinces.
class CGameFrontMap : public IFrontMap
{
public:
	// Keeps a reference, so the country must outlive the map. The callers below pass a temporary
	// that lasts just for the one computation.
	explicit CGameFrontMap(const CCountry& country) : m_Country(country) {}

	int GetAdjacencyCount(int province) const override
	{
		const CProvinceTemplate* shape = Shape(province);
		return shape != nullptr ? shape->GetAdjacencyCount() : 0;
	}
	// Needs an entry below GetAdjacencyCount(province). A province without a template has a count
	// of 0, so a caller that loops up to the count never gets here with one.
	int GetAdjacentProvince(int province, int entry) const override
	{
		return Shape(province)->GetAdjacency(entry).province;
	}
	bool IsAdjacentTo(int province, int other) const override
	{
		const CProvinceTemplate* shape = Shape(province);
		return shape != nullptr && shape->IsAdjacentTo(other);
	}
	// The controller decides, not the owner: land that the country itself controls is no front. No
	// war is needed either, as a neutral controller, or one without a relation entry, counts as a
	// front neighbour.
	bool IsFrontNeighbour(int id) const override
	{
		const CProvince* province = CProvince::FindById(id);
		const CProvinceTemplate* shape = province != nullptr ? province->GetTemplate() : nullptr;
		if (shape == nullptr || !shape->IsLand())
			return false;
		const int controller = province->GetController().GetIndex();
		if (controller == m_Country.GetTag().GetIndex())
			return false;
		const CDiplomacyStatus* status = m_Country.GetRelation(controller);
		return status == nullptr || !(status->IsFightingWarTogether() || status->GetAlliance() != nullptr ||
		                              status->IsOverlord() || status->IsVassal());
	}
	// A province without a template answers (0, 0), the map's origin.
	SFrontPoint GetCentre(int province) const override
	{
		const CProvinceTemplate* shape = Shape(province);
		if (shape == nullptr)
			return SFrontPoint{};
		const SPixel centre = shape->GetCenter();
		return SFrontPoint{static_cast<float>(centre.x), static_cast<float>(centre.y)};
	}

private:
	static const CProvinceTemplate* Shape(int id)
	{
		const CProvince* province = CProvince::FindById(id);
		return province != nullptr ? province->GetTemplate() : nullptr;
	}

	const CCountry& m_Country;
};

// The first adjacency entry of the province that names the neighbour, or -1.
int FindEntry(const IFrontMap& map, int province, int neighbour)
{
	const int count = map.GetAdjacencyCount(province);
	for (int entry = 0; entry < count; ++entry)
		if (map.GetAdjacentProvince(province, entry) == neighbour)
			return entry;
	return -1;
}

// The line runs halfway between the two centres, whatever the real outline of the border between
// them.
SFrontPoint Midpoint(const IFrontMap& map, int a, int b)
{
	const SFrontPoint p = map.GetCentre(a);
	const SFrontPoint q = map.GetCentre(b);
	return SFrontPoint{(p.x + q.x) * 0.5f, (p.y + q.y) * 0.5f};
}
} // namespace

// ---------------------------------------------------------------------------------------
// Chains

void SFrontChain::Reverse()
{
	// Starts count neighbours from 1, so province g covers starts[g] to starts[g + 1] inclusive
	// and turning the order round maps a start to n - start + 1. With 4 neighbours, starts {1, 3,
	// 4} become {4, 3, 1} and then {1, 2, 4}: the province that covered 3 to 4 now comes first and
	// covers 1 to 2.
	std::reverse(provinces.begin(), provinces.end());
	std::reverse(starts.begin(), starts.end());
	std::reverse(neighbours.begin(), neighbours.end());
	const int32_t n = static_cast<int32_t>(neighbours.size());
	for (int32_t& start : starts)
		start = n - start + 1;
}

// The caller first removes the duplicated end, a province with its start or a neighbour, from this
// chain. Only then do the shifted starts fit.
void SFrontChain::Append(const SFrontChain& other)
{
	// Both sizes are taken before the inserts, because the other chain's starts shift by the
	// number of neighbours held until now.
	const int32_t c = static_cast<int32_t>(neighbours.size());
	const size_t s = starts.size();
	provinces.insert(provinces.end(), other.provinces.begin(), other.provinces.end());
	neighbours.insert(neighbours.end(), other.neighbours.begin(), other.neighbours.end());
	if (other.starts.empty())
		return;
	// Our last entry serves as the start of the other's first province.
	starts.resize(s + other.starts.size() - 1);
	// Entry 0 of the other chain is left out, as its first province begins at our last entry.
	// Joining starts {1, 2} with {1, 2} after one of our two neighbours was dropped gives c = 1
	// and {1, 2, 3}.
	for (size_t i = 1; i < other.starts.size(); ++i)
		starts[s - 1 + i] = c + other.starts[i];
}

// Each pass walks the area once in list order and collects one chain. A pair of area province and
// front neighbour is used up when taken, so later passes pick up what earlier ones left, until a
// pass collects nothing.
std::vector<SFrontChain> ComputeFrontChains(const std::vector<int>& area, const IFrontMap& map)
{
	std::vector<SFrontChain> chains;
	const size_t count = area.size();
	// Preparation: the front edges each area province has left, the used flag of every
	// adjacency entry (flattened by province) and the pass marks.
	std::vector<int> remaining(count, 0);
	// Province k's flags lie from firstEntry[k] up to firstEntry[k + 1]: adjacency counts of 3 and
	// 2 give {0, 3, 5}, so the second province owns flags 3 and 4.
	std::vector<size_t> firstEntry(count + 1, 0);
	for (size_t k = 0; k < count; ++k)
	{
		const int entries = map.GetAdjacencyCount(area[k]);
		for (int entry = 0; entry < entries; ++entry)
			if (map.IsFrontNeighbour(map.GetAdjacentProvince(area[k], entry)))
				++remaining[k];
		firstEntry[k + 1] = firstEntry[k] + static_cast<size_t>(entries);
	}
	std::vector<char> used(firstEntry[count], 0);
	// Passes count from 1, so the initial 0 means not recorded yet.
	std::vector<int> recordedInPass(count, 0);

	for (int pass = 1;; ++pass)
	{
		SFrontChain& chain = chains.emplace_back();
		int last = 0;
		bool hasLast = false;
		bool collected = false;
		size_t k0 = 0;
		// Starting at a province with an edge left ensures that the pass takes at least one pair,
		// which is what makes the outer loop end.
		while (k0 < count && remaining[k0] < 1)
			++k0;
		bool hasPrevious = false;
		int previous = 0;
		for (size_t k = k0; k < count; ++k)
		{
			const int province = area[k];
			// A province that does not touch the last one walked is only skipped and stays
			// available to later passes. Failing to share the last neighbour, below, ends the
			// chain instead.
			if (hasPrevious && !map.IsAdjacentTo(province, previous))
				continue;
			char* flags = used.data() + firstEntry[k];
			if (hasLast)
			{
				const int entry = FindEntry(map, province, last);
				if (entry < 0 || flags[entry] != 0)
					break;
				// The shared neighbour uses up this province's edge but is not stored again. That
				// is why the ranges of consecutive provinces overlap by one.
				flags[entry] = 1;
				--remaining[k];
				collected = true;
			}
			const int32_t u = static_cast<int32_t>(chain.neighbours.size());
			const int entries = map.GetAdjacencyCount(province);
			// The scan repeats until it takes nothing, since each neighbour taken becomes the new
			// last one and an entry passed over earlier may adjoin it.
			for (bool scanned = true; scanned;)
			{
				scanned = false;
				for (int entry = 0; entry < entries; ++entry)
				{
					if (flags[entry] != 0 || remaining[k] < 1)
					{
						// A province is recorded on meeting its first used entry, once per pass.
						// The start is u, the count from before its own neighbours were added, and
						// thus the 1-based position of the shared neighbour.
						if (recordedInPass[k] != pass)
						{
							recordedInPass[k] = pass;
							chain.provinces.push_back(province);
							chain.starts.push_back(u);
						}
						continue;
					}
					const int neighbour = map.GetAdjacentProvince(province, entry);
					// Each neighbour after the first must adjoin the one before it, so that the
					// chain follows the border without a jump.
					if (!map.IsFrontNeighbour(neighbour) || (hasLast && !map.IsAdjacentTo(neighbour, last)))
						continue;
					flags[entry] = 1;
					--remaining[k];
					chain.neighbours.push_back(neighbour);
					last = neighbour;
					hasLast = true;
					collected = true;
					scanned = true;
				}
			}
			previous = province;
			hasPrevious = true;
		}
		// The end mark goes in first so that starts[0] exists even when no province was recorded.
		// The first province was stored with 0 and becomes 1 to fit the 1-based count. If P has N1
		// and N2, and Q shares N2 and adds N3, starts is {1, 2, 3}.
		chain.starts.push_back(static_cast<int32_t>(chain.neighbours.size()));
		chain.starts[0] = 1;
		if (!collected)
			break;
	}
	// The pass that ended the loop found no edge left, so its chain holds no provinces.
	if (!chains.empty() && chains.back().provinces.empty())
		chains.pop_back();
	return chains;
}

// Answers the chains as collected, before any joining, whereas BuildForUnit draws the joined ones.
std::vector<SFrontChain> ComputeFrontChains(const CUnit& unit)
{
	const CCountry* country = unit.GetOwner().GetCountry();
	const CList<CProvince*>& opsArea = unit.GetPlan().GetOpsArea();
	if (country == nullptr || opsArea.IsEmpty())
		return {};
	std::vector<int> area;
	for (const CProvince* province : opsArea)
		if (province != nullptr)
			area.push_back(province->GetId());
	return ComputeFrontChains(area, CGameFrontMap(*country));
}

// Tries every ordered pair, and a chain that has absorbed another goes on with its new ends
// against the rest. Chains it has already passed are not tried again until the next pass, hence
// the caller's loop.
bool MergeFrontChains(std::vector<SFrontChain>& chains, const IFrontMap& map)
{
	for (size_t a = 0; a < chains.size(); ++a)
		for (size_t b = 0; b < chains.size(); ++b)
		{
			SFrontChain& A = chains[a];
			SFrontChain& B = chains[b];
			// An absorbed chain is left in place with no provinces and skipped here. Erasing it at
			// once would shift the indices and the references in use. The check also keeps front()
			// and back() below off empty lists.
			if (a == b || A.provinces.empty() || B.provinces.empty() || A.neighbours.empty() || B.neighbours.empty())
				continue;
			const int aFirst = A.provinces.front(), aLast = A.provinces.back();
			const int bFirst = B.provinces.front(), bLast = B.provinces.back();
			const int aFirstN = A.neighbours.front(), aLastN = A.neighbours.back();
			const int bFirstN = B.neighbours.front(), bLastN = B.neighbours.back();
			// The rule's reversals, then whether the shared end is a province (1 to 4) or a
			// neighbour (5 to 8).
			bool reverseA = false, reverseB = false, sharedProvince = false;
			// The first match wins. The first four cases need the same end province and adjoining
			// end neighbours, the last four the same end neighbour and adjoining end provinces.
			if (aLast == bFirst && map.IsAdjacentTo(aLastN, bFirstN))
				sharedProvince = true;
			else if (aFirst == bFirst && map.IsAdjacentTo(aFirstN, bFirstN))
				sharedProvince = reverseA = true;
			else if (aLast == bLast && map.IsAdjacentTo(aLastN, bLastN))
				sharedProvince = reverseB = true;
			else if (aFirst == bLast && map.IsAdjacentTo(aFirstN, bLastN))
				sharedProvince = reverseA = reverseB = true;
			else if (map.IsAdjacentTo(aLast, bFirst) && aLastN == bFirstN)
				;
			else if (map.IsAdjacentTo(aLast, bLast) && aLastN == bLastN)
				reverseB = true;
			else if (map.IsAdjacentTo(aFirst, bFirst) && aFirstN == bFirstN)
				reverseA = true;
			else if (map.IsAdjacentTo(aFirst, bLast) && aFirstN == bLastN)
				reverseA = reverseB = true;
			else
				continue;
			// After the reversals the end of A always meets the start of B, so one way of joining
			// serves all eight cases.
			if (reverseA)
				A.Reverse();
			if (reverseB)
				B.Reverse();
			if (sharedProvince)
			{
				// B brings the shared province again, so A's copy goes, and so does A's end mark.
				// The start left at the end is where that province began in A. With A's starts {1,
				// 2, 4} and B's {1, 2, 3} the result is {1, 2, 6, 7}, and the shared province
				// covers neighbours from both chains.
				A.provinces.pop_back();
				A.starts.pop_back();
			}
			else
				A.neighbours.pop_back();
			A.Append(B);
			B.provinces.clear();
		}
	bool removed = false;
	// Runs from the back so that erasing does not move chains still to be looked at.
	for (size_t index = chains.size(); index-- > 0;)
		if (chains[index].provinces.empty())
		{
			chains.erase(chains.begin() + static_cast<std::ptrdiff_t>(index));
			removed = true;
		}
	return removed;
}

// A neighbour shared by two provinces gives a point with each. P with N1 and N2 followed by Q with
// N2 and N3 makes four points: P-N1, P-N2, Q-N2 and Q-N3.
std::vector<SFrontPoint> GetFrontChainPoints(const SFrontChain& chain, const IFrontMap& map)
{
	std::vector<SFrontPoint> points;
	const int32_t neighbours = static_cast<int32_t>(chain.neighbours.size());
	for (size_t g = 0; g < chain.provinces.size() && g + 1 < chain.starts.size(); ++g)
	{
		const int32_t from = g == 0 ? 0 : chain.starts[g] - 1;
		const int32_t to = std::min(chain.starts[g + 1], neighbours);
		for (int32_t j = std::max(from, 0); j < to; ++j)
			points.push_back(Midpoint(map, chain.provinces[g], chain.neighbours[static_cast<size_t>(j)]));
	}
	return points;
}

std::vector<std::vector<SFrontPoint>> ComputeFrontLines(const std::vector<int>& area, const IFrontMap& map)
{
	std::vector<SFrontChain> chains = ComputeFrontChains(area, map);
	// Ends because each pass that answers true has removed at least one chain.
	while (MergeFrontChains(chains, map))
	{
	}
	std::vector<std::vector<SFrontPoint>> lines;
	lines.reserve(chains.size());
	for (const SFrontChain& chain : chains)
		lines.push_back(GetFrontChainPoints(chain, map));
	return lines;
}

// ---------------------------------------------------------------------------------------
// Lines

void SmoothFrontLine(std::vector<SFrontPoint>& points)
{
	const size_t n = points.size();
	if (n < 5)
		return;
	// All directions of an iteration are computed before a point moves. Otherwise each moved point
	// would change the direction used for the next one.
	std::vector<SFrontPoint> directions(n - 1);
	for (const float weight : {1.0f, 0.5f})
	{
		for (size_t j = 0; j + 1 < n; ++j)
		{
			const float dx = points[j + 1].x - points[j].x;
			const float dy = points[j + 1].y - points[j].y;
			const float length = std::sqrt(dx * dx + dy * dy);
			directions[j] = length > 0.0f ? SFrontPoint{dx / length, dy / length} : SFrontPoint{};
		}
		for (size_t k = 2; k + 2 < n; ++k)
		{
			// The shift is the change of direction at the point, which pulls a corner inwards.
			// Going along +x and then +y, the directions (1, 0) and (0, 1) move the corner by (-1,
			// +1) in the first iteration and by half the new difference in the second. Segment
			// length plays no part.
			points[k].x += weight * (directions[k].x - directions[k - 1].x);
			points[k].y += weight * (directions[k].y - directions[k - 1].y);
		}
	}
}

void SubdivideFrontLine(std::vector<SFrontPoint>& points)
{
	const size_t n = points.size();
	if (n < 3)
		return;
	// Both ends stay, and each inner point gives way to two, a quarter of the way along its
	// segments. (0, 0), (4, 0), (4, 4) becomes (0, 0), (3, 0), (4, 1), (4, 4).
	std::vector<SFrontPoint> out(2 * n - 2);
	out[0] = points[0];
	for (size_t i = 1; i + 1 < n; ++i)
	{
		out[2 * i - 1] = SFrontPoint{0.25f * points[i - 1].x + 0.75f * points[i].x,
		                             0.25f * points[i - 1].y + 0.75f * points[i].y};
		out[2 * i] = SFrontPoint{0.75f * points[i].x + 0.25f * points[i + 1].x,
		                         0.75f * points[i].y + 0.25f * points[i + 1].y};
	}
	out[2 * n - 3] = points[n - 1];
	points.swap(out);
}

void DropRepeatedFrontPoints(std::vector<SFrontPoint>& points)
{
	// Only neighbours in the list are compared, and exactly, so a line may still return to an
	// earlier point.
	points.erase(std::unique(points.begin(), points.end()), points.end());
}

// ---------------------------------------------------------------------------------------
// The manager

CFrontManager::CFrontManager() = default;

CFrontManager::~CFrontManager()
{
	// The strips were filled using the declaration, so they go before it is released. Left to the
	// member destructors, they would go after.
	m_Strips.clear();
	SafeRelease(m_pDeclaration);
}

void CFrontManager::SetFatalHandler(TFatalHandler handler)
{
	// Null brings back the default handler.
	g_FatalHandler = handler != nullptr ? handler : &ShowMapLineFatalAndExit;
}

void CFrontManager::SetDeclarationFails(bool fails)
{
	g_DeclarationFails = fails;
}

void CFrontManager::Init(CKyvGraphics* graphics)
{
	// 1.
	m_pGraphics = graphics;
	CDevice* device = graphics != nullptr ? graphics->GetDevice() : nullptr;
	if (device == nullptr)
		return;
	if (!CreateMapLineDeclaration(*device, FRONT_ELEMENTS, g_DeclarationFails, m_pDeclaration))
	{
		// A replaced handler may return. Init then stops here, and after a first Init the effect
		// is still null, so Draw does nothing.
		g_FatalHandler("CreateVertexDeclaration failed!! (FrontVertexDecl)");
		return;
	}
	// 2.-4.
	m_pEffect = LoadMapLineEffect(*graphics, EFFECT_FILE, EFFECT_NAME, m_ViewProjectionHandle, m_CameraPositionHandle);
	if (m_pEffect != nullptr)
	{
		m_ArrowTextureHandle = m_pEffect->GetParameterByName(0, "ArrowTexture");
		m_TechniqueHandle = m_pEffect->GetTechniqueByName("Front");
	}
	// 5. A reload takes a new reference; the old one goes.
	ReloadMapLineTexture(graphics->GetTextureHandler(), m_ArrowTexture, -1, TEXTURE_FILE);
}

bool CFrontManager::HasUnit(const CUnit* unit) const
{
	return std::any_of(m_Units.begin(), m_Units.end(),
	                   [unit](const CUnitReference& entry) { return entry.Get() == unit; });
}

// The old strips go before the plan is looked at, so a unit whose area is now empty ends up with
// none.
void CFrontManager::BuildForUnit(CUnit* unit)
{
	// 1.-2.
	if (unit == nullptr)
		return;
	RemoveUnit(unit);
	const CCountry* country = unit->GetOwner().GetCountry();
	if (country == nullptr || unit->GetPlan().GetOpsArea().IsEmpty())
		return;
	// 3.
	std::vector<int> area;
	for (const CProvince* province : unit->GetPlan().GetOpsArea())
		if (province != nullptr)
			area.push_back(province->GetId());
	std::vector<std::vector<SFrontPoint>> lines = ComputeFrontLines(area, CGameFrontMap(*country));
	// 4. Repeated points go before and after the smoothing: no zero-length segment.
	for (std::vector<SFrontPoint>& points : lines)
	{
		DropRepeatedFrontPoints(points);
		// A chain with a single pair gives one point, which makes no line.
		if (points.size() < 2)
			continue;
		SmoothFrontLine(points);
		SubdivideFrontLine(points);
		DropRepeatedFrontPoints(points);
		if (points.size() < 2)
			continue;
		// One entry per strip: a unit with three chains appears three times in m_Units.
		m_Units.emplace_back(unit);
		m_Strips.push_back(std::make_unique<CPrimitivesContainer>(false, 0));
		BuildStrip(*m_Strips.back(), points);
	}
}

// Makes 2n vertices and 6(n - 1) indices, so three points give 6 and 12. The indices are cast to
// 16 bits unchecked, and keeping the line short enough is up to the caller.
void CFrontManager::BuildStripGeometry(const std::vector<SFrontPoint>& points, std::vector<SFrontVertex>& vertices,
                                       std::vector<uint16_t>& indices)
{
	vertices.clear();
	indices.clear();
	const size_t n = points.size();
	if (n < 2)
		return;
	// 2.-3. Two normal slots: the vertex normal bisects the normals of the segments on
	// either side (the first segment's alone at the start).
	SFrontPoint slots[2];
	auto normal = [&points](size_t e, float& length) {
		const float dx = points[e + 1].x - points[e].x;
		const float dy = points[e + 1].y - points[e].y;
		length = std::sqrt(dx * dx + dy * dy);
		return length > 0.0f ? SFrontPoint{-dy / length, dx / length} : SFrontPoint{};
	};
	float length = 0.0f;
	// Filling the other slot with the first normal makes the first sum twice the same vector, so
	// the start needs no case of its own.
	slots[1] = normal(0, length);
	float s = 0.0f;
	SFrontPoint m{};
	for (size_t e = 0; e + 1 < n; ++e)
	{
		// Writing to slot e % 2 replaces the older normal and keeps the previous segment's in the
		// other slot.
		slots[e % 2] = normal(e, length);
		m = SFrontPoint{slots[0].x + slots[1].x, slots[0].y + slots[1].y};
		const float size = std::sqrt(m.x * m.x + m.y * m.y);
		// Opposite normals (the line turns back on itself) keep the segment's own.
		m = size > 1e-6f ? SFrontPoint{m.x / size, m.y / size} : slots[e % 2];
		// The offset has the same length at a bend as on a straight piece, so the band narrows
		// there: at a right angle the half width across a segment is about 2.1 instead of 3. A
		// segment along +x has the normal (0, 1), which puts v 0 on its +y side.
		vertices.push_back(SFrontVertex{points[e].x + HALF_WIDTH * m.x, points[e].y + HALF_WIDTH * m.y, s, 0.0f});
		vertices.push_back(SFrontVertex{points[e].x - HALF_WIDTH * m.x, points[e].y - HALF_WIDTH * m.y, s, 1.0f});
		s += length;
	}
	// 4. The last point takes the last segment's own normal.
	m = slots[(n - 2) % 2];
	vertices.push_back(SFrontVertex{points[n - 1].x + HALF_WIDTH * m.x, points[n - 1].y + HALF_WIDTH * m.y, s, 0.0f});
	vertices.push_back(SFrontVertex{points[n - 1].x - HALF_WIDTH * m.x, points[n - 1].y - HALF_WIDTH * m.y, s, 1.0f});
	// 5.
	for (size_t i = 0; i + 1 < n; ++i)
	{
		// Point i owns vertices 2i and 2i + 1, and each segment is two triangles over its four
		// vertices. Segment 1 gives 2, 3, 4 and 3, 5, 4.
		const uint16_t q = static_cast<uint16_t>(2 * i);
		const uint16_t triangles[6] = {q, static_cast<uint16_t>(q + 1), static_cast<uint16_t>(q + 2),
		                               static_cast<uint16_t>(q + 1), static_cast<uint16_t>(q + 3),
		                               static_cast<uint16_t>(q + 2)};
		indices.insert(indices.end(), triangles, triangles + 6);
	}
}

void CFrontManager::BuildStrip(CPrimitivesContainer& container, const std::vector<SFrontPoint>& points)
{
	// A strip's 16-bit indices reach 65,535 vertices: a longer line is cut there.
	std::vector<SFrontPoint> kept;
	const std::vector<SFrontPoint>* used = &points;
	constexpr size_t MAX_POINTS = 32767;
	if (points.size() > MAX_POINTS)
	{
		// 32,767 points make 65,534 vertices, so the highest index is 65,533. Copying happens only
		// for such a line.
		kept.assign(points.begin(), points.begin() + MAX_POINTS);
		used = &kept;
	}
	BuildStripGeometry(*used, m_Vertices, m_Indices);
	CDevice* device = m_pGraphics != nullptr ? m_pGraphics->GetDevice() : nullptr;
	// The strip is already in the list at this point. Without a device it stays there unfilled.
	if (device == nullptr || m_Vertices.empty())
		return;
	// 1.
	FillMapLineBuffers(container, *device, m_pDeclaration, m_Vertices.data(), static_cast<int>(m_Vertices.size()),
	                   sizeof(SFrontVertex), m_Indices.data(), static_cast<int>(m_Indices.size()));
}

// Needs a valid index. The order of strips is not kept, and a caller in a loop must look at the
// same index again, as it now holds an entry not yet tested.
void CFrontManager::RemoveAt(size_t index)
{
	// The last entry takes the freed place.
	if (index + 1 != m_Units.size())
	{
		m_Units[index] = m_Units.back();
		m_Strips[index] = std::move(m_Strips.back());
	}
	m_Units.pop_back();
	m_Strips.pop_back();
}

void CFrontManager::RemoveUnit(const CUnit* unit)
{
	if (unit == nullptr)
		return;
	// Compares ids, so an entry is matched without resolving its unit.
	const CID id = unit->GetId();
	for (size_t index = 0; index < m_Units.size();)
	{
		if (m_Units[index].GetId() == id)
			RemoveAt(index);
		else
			++index;
	}
}

void CFrontManager::Prune()
{
	// Slots before index hold units already kept, so RemoveUnit frees slots only from index on,
	// and whatever moves into them is still tested.
	for (size_t index = 0; index < m_Units.size();)
	{
		const CUnit* unit = m_Units[index].Get();
		CAIAgent* agent = nullptr;
		// A unit that no longer exists cannot be passed to RemoveUnit, so its entries go one at a
		// time as the loop reaches them.
		if (unit == nullptr)
			RemoveAt(index);
		else if (!unit->IsSelected() || !unit->GetTopAIAgent(agent))
			RemoveUnit(unit);
		else
			++index;
	}
}

void CFrontManager::Draw(CCameraView& view, float positionX, float positionY)
{
	(void)view;
	// 1.
	CCameraView* current = m_pGraphics != nullptr ? m_pGraphics->GetCurrentCameraView() : nullptr;
	CDevice* device = m_pGraphics != nullptr ? m_pGraphics->GetDevice() : nullptr;
	if (current == nullptr || device == nullptr || m_pEffect == nullptr)
		return;
	// Counts the calls that get past the checks, even when there are no strips.
	++m_DrawCount;
	// 2. Drawn over the terrain; the depth states come back afterwards.
	const CMapLineDepthStates depth(*device);
	// 3.-5.
	const uint32_t passes =
	    BeginMapLineEffect(*m_pEffect, m_TechniqueHandle, m_ViewProjectionHandle, current->GetCamera());
	m_pEffect->SetVector(m_CameraPositionHandle, CVector4{positionX, positionY, 0.0f, 0.0f});
	device->SetVertexDeclaration(m_pDeclaration);
	m_pEffect->SetTexture(m_ArrowTextureHandle,
	                      m_ArrowTexture >= 0 ? m_pGraphics->GetTextureHandler().GetTexture(m_ArrowTexture) : nullptr);
	// 6.
	for (uint32_t pass = 0; pass < passes; ++pass)
	{
		m_pEffect->BeginPass(pass);
		m_pEffect->CommitChanges();
		for (const std::unique_ptr<CPrimitivesContainer>& strip : m_Strips)
			strip->Draw(*device);
		m_pEffect->EndPass();
	}
	m_pEffect->End();
	// The declaration is taken off the device so that later drawing does not go on using it.
	device->SetVertexDeclaration(nullptr);
}
