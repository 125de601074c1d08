/*
 * Holds a province's unchanging geometry: its bounding box, the points where units, text, city and
 * buildings stand, and its links to neighbours. The box is grown pixel by pixel or set outright,
 * then InitPositions derives the default points from its centre, and later setters may move them.
 * CalculateAdjacencyCosts reads the unit and naval base points of both provinces, so it must run
 * after those are final and again when they change. WriteBlock saves the points that differ from
 * the derived defaults.
 */
#include "map/provincetemplate.h"

#include "defs/settings.h"
#include "files/keywords.h"
#include "files/writer.h"
#include "map/buildingaccess.h"
#include "map/map.h"
#include "map/terrain.h"
#include "text/localisedtext.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>

// A word that matches none of the three gives a normal adjacency, so a misspelt type raises no
// error here.
EAdjacencyType GetAdjacencyTypeFromWord(const CString& word)
{
	if (word == "river")
		return ADJACENCY_RIVER;
	if (word == "sea")
		return ADJACENCY_SEA;
	if (word == "impassable")
		return ADJACENCY_IMPASSABLE;
	return ADJACENCY_NORMAL;
}

// Without a map the province counts as land, since nothing can say that it is sea.
CProvinceTemplate::CProvinceTemplate(int id, int colour) : m_Color(colour), m_Id(id)
{
	const CMap* map = CMap::GetInstance();
	m_IsLand = !(map && map->IsSea(id));
	NoteShapeChanged();
	SetDefaultName();
	m_Adjacencies.reserve(10);
	if (map && map->AreCachesOutOfDate())
		m_Pixels.reserve(2000);
	ResizeBuildingVectors();
}

CProvinceTemplate::~CProvinceTemplate()
{
	NoteShapeChanged();
}

// Id 0 takes the key ANY_ALL, and another id its number after the prefix, so id 7 looks up PROV7.
void CProvinceTemplate::SetDefaultName()
{
	CLocalisedText text(m_Id == 0 ? CString("ANY_ALL") : CString("PROV") + CString(m_Id));
	m_Name = text.Format(CSettings::GetTextSettings());
}

// A water province is a lake when flagged so or when no neighbour found on the map is water. The
// adjacencies must be filled first: with none, the loop finds nothing and the answer is true.
bool CProvinceTemplate::IsLake() const
{
	if (m_IsLand)
		return false;
	if (m_IsLake)
		return true;
	const CMap* map = CMap::GetInstance();
	for (const SAdjacency& adjacency : m_Adjacencies)
	{
		const CProvinceTemplate* other = map ? map->FindTemplate(adjacency.province) : nullptr;
		if (other && !other->IsLand())
			return false;
	}
	return true;
}

// As with lakes, an empty adjacency list gives true, so the answer holds once the neighbours have
// been added.
bool CProvinceTemplate::IsIsland() const
{
	if (!m_IsLand)
		return false;
	const CMap* map = CMap::GetInstance();
	for (const SAdjacency& adjacency : m_Adjacencies)
	{
		const CProvinceTemplate* other = map ? map->FindTemplate(adjacency.province) : nullptr;
		if (other && other->IsLand())
			return false;
	}
	return true;
}

// The first entry for a neighbour wins: a second one is dropped whole, even if its type or through
// province differs. SetAdjacencyType changes an existing entry.
void CProvinceTemplate::AddAdjacency(const SAdjacency& adjacency)
{
	if (!IsAdjacentTo(adjacency.province))
	{
		m_Adjacencies.push_back(adjacency);
		NoteShapeChanged();
	}
}

// The index is a position in the adjacency list, not a province id, and must be within the list.
void CProvinceTemplate::SetAdjacencyType(int index, int type, int through)
{
	SAdjacency& adjacency = m_Adjacencies[static_cast<size_t>(index)];
	adjacency.type = type;
	adjacency.through = through;
	NoteShapeChanged();
}

void CProvinceTemplate::MarkCoastal()
{
	if (m_IsLand)
		m_IsCoastal = true;
	else
		m_IsCoastalSea = true;
}

void CProvinceTemplate::ClearPixels()
{
	// Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
	std::vector<SPixel>().swap(m_Pixels);
}

// The box covers x to x + width - 1, and a width or height of 0 means it is still empty. From x 10
// and width 5, adding 7 gives x 7 and width 8, while adding 20 instead gives width 11.
void CProvinceTemplate::ExtendBoundingBox(int x, int y)
{
	if (m_BoxWidth == 0 || m_BoxHeight == 0)
	{
		m_BoxX = x;
		m_BoxY = y;
		m_BoxWidth = 1;
		m_BoxHeight = 1;
		return;
	}
	if (x < m_BoxX)
	{
		// The width grows by the distance to the old left edge, so it must change before that edge
		// moves.
		m_BoxWidth += m_BoxX - x;
		m_BoxX = x;
	}
	else if (x >= m_BoxX + m_BoxWidth)
		m_BoxWidth = x - m_BoxX + 1;
	if (y < m_BoxY)
	{
		m_BoxHeight += m_BoxY - y;
		m_BoxY = y;
	}
	else if (y >= m_BoxY + m_BoxHeight)
		m_BoxHeight = y - m_BoxY + 1;
}

void CProvinceTemplate::GetBoundingBox(int& x, int& y, int& width, int& height) const
{
	x = m_BoxX;
	y = m_BoxY;
	width = m_BoxWidth;
	height = m_BoxHeight;
}

void CProvinceTemplate::SetBoundingBox(int x, int y, int width, int height)
{
	m_BoxX = x;
	m_BoxY = y;
	m_BoxWidth = width;
	m_BoxHeight = height;
}

// Call once the box is complete, and once per set of pixels: they are made relative to the centre
// in place, so a second call would shift them again. It also overwrites points set earlier.
void CProvinceTemplate::InitPositions()
{
	CMap::NoteGeometryChanged();
	m_Center = {m_BoxX + m_BoxWidth / 2, m_BoxY + m_BoxHeight / 2};
	m_ReferencePosition = m_Center;
	const int size = m_BoxWidth + m_BoxHeight;
	// Width and height are added: a box of 20 by 15 gives 35 and so class 2.
	m_SizeClass = size < 30 ? 1 : size < 60 ? 2 : size < 90 ? 3 : 4;
	for (SPixel& pixel : m_Pixels)
	{
		pixel.x -= m_Center.x;
		pixel.y -= m_Center.y;
	}
	if (m_Center.x == 0 || m_Center.y == 0)
	{
		m_Center = {1, 1};
		m_ReferencePosition = m_Center;
	}
	SetUnitPosition(m_ReferencePosition.x, m_ReferencePosition.y);
	m_CityPosition = CMapPoint(static_cast<float>(m_ReferencePosition.x), static_cast<float>(m_ReferencePosition.y));
	m_TextPosition = CMapPoint(static_cast<float>(m_ReferencePosition.x), static_cast<float>(m_ReferencePosition.y) - 2.0f);
	ResizeBuildingVectors();
	for (CMapPoint& point : m_BuildingPositions)
		point = m_CityPosition;
	for (float& nudge : m_BuildingNudges)
		nudge = 0.0f;
}

void CProvinceTemplate::SetUnitPosition(int x, int y)
{
	m_UnitPosition = {x, y};
	const CMap* map = CMap::GetInstance();
	// Larger y lies further north; the middle row counts as north. Without a map the flag is
	// false.
	m_InNorthernHalf = map && y >= map->GetHeight() / 2;
}

void CProvinceTemplate::ResizeBuildingVectors()
{
	// Existing entries keep their values when the count grows. New positions hold no useful point
	// until InitPositions or a setter fills them.
	const size_t count = static_cast<size_t>(MapBuildings::GetCount());
	m_BuildingPositions.resize(count);
	m_BuildingNudges.resize(count, 0.0f);
}

// An unknown building falls back to the city point. The reference is into this object, so resizing
// the vectors can leave it dangling.
const CMapPoint& CProvinceTemplate::GetBuildingPosition(const CBuilding& building) const
{
	const int index = MapBuildings::GetIndex(building);
	if (index < 0 || index >= static_cast<int>(m_BuildingPositions.size()))
		return m_CityPosition;
	return m_BuildingPositions[static_cast<size_t>(index)];
}

void CProvinceTemplate::SetBuildingPosition(const CBuilding& building, const CMapPoint& point)
{
	const int index = MapBuildings::GetIndex(building);
	if (index >= 0 && index < static_cast<int>(m_BuildingPositions.size()))
		m_BuildingPositions[static_cast<size_t>(index)] = point;
}

float CProvinceTemplate::GetBuildingNudge(const CBuilding& building) const
{
	const int index = MapBuildings::GetIndex(building);
	if (index < 0 || index >= static_cast<int>(m_BuildingNudges.size()))
		return 0.0f;
	return m_BuildingNudges[static_cast<size_t>(index)];
}

void CProvinceTemplate::SetBuildingNudge(const CBuilding& building, float nudge)
{
	const int index = MapBuildings::GetIndex(building);
	if (index >= 0 && index < static_cast<int>(m_BuildingNudges.size()))
		m_BuildingNudges[static_cast<size_t>(index)] = nudge;
}

const CMapPoint& CProvinceTemplate::GetNavalBasePosition() const
{
	const CBuilding* building = MapBuildings::GetNavalBase();
	return building ? GetBuildingPosition(*building) : m_CityPosition;
}

const CMapPoint& CProvinceTemplate::GetAirBasePosition() const
{
	const CBuilding* building = MapBuildings::GetAirBase();
	return building ? GetBuildingPosition(*building) : m_CityPosition;
}

namespace
{
// A map coordinate of a point, truncated; far-off values and NaN are held at a bound
// well inside 64 bits, so that the conversion is defined.
int64_t ToCoordinate(float value)
{
	constexpr float BOUND = 1.0e12f;
	// The test is negated so that NaN, for which every comparison is false, also lands on the
	// lower bound.
	if (!(value > -BOUND))
		return static_cast<int64_t>(-BOUND);
	if (value > BOUND)
		return static_cast<int64_t>(BOUND);
	return static_cast<int64_t>(value);
}
}  // namespace

void CProvinceTemplate::CalculateAdjacencyCosts()
{
	const CMap* map = CMap::GetInstance();
	if (!map)
		return;
	NoteShapeChanged();
	// Positions are checked against the map when they are read, but a position set
	// otherwise may lie anywhere: differences and the walk are 64-bit, and the walk
	// never takes more steps than the map is wide and high.
	const int64_t width = map->GetWidth();
	const int64_t height = map->GetHeight();
	for (SAdjacency& adjacency : m_Adjacencies)
	{
		const CProvinceTemplate* neighbour = map->FindTemplate(adjacency.province);
		if (!neighbour)
			continue;
		int64_t b = m_UnitPosition.x;
		int64_t c = m_UnitPosition.y;
		// A crossing between land and water uses the land side's naval base point in place of its
		// unit point, whichever side is being calculated.
		if (m_IsLand && !neighbour->IsLand())
		{
			const CMapPoint& port = GetNavalBasePosition();
			b = ToCoordinate(port.GetX());
			c = ToCoordinate(port.GetY());
		}
		int64_t d = neighbour->GetUnitPosition().x;
		int64_t e = neighbour->GetUnitPosition().y;
		if (neighbour->IsLand() && !m_IsLand)
		{
			const CMapPoint& port = neighbour->GetNavalBasePosition();
			d = ToCoordinate(port.GetX());
			e = ToCoordinate(port.GetY());
		}

		// Bearing, with the neighbour moved to the near side of the wrap.
		int64_t dWrapped = d;
		// On a map 1000 wide, from 990 to 10 the difference is 980, so the neighbour is taken to
		// be at 1010, 20 to the east.
		if (b - d > width / 2)
			dWrapped = d + width;
		else if (b - d < -(width / 2))
			dWrapped = d - width;
		const float turn =
			std::atan2(static_cast<float>(c - e), static_cast<float>(dWrapped - b)) / 6.2831855f;
		// The angle is in thousandths of a turn, rounded: a neighbour due east gives 500, one at
		// larger y 250, one at smaller y 750.
		adjacency.angle = static_cast<int>(std::floor((turn + 0.5f + 0.0005f) * 1000.0f));

		// Walk diagonally, then straight, the short way round; the end pixel is not counted.
		int64_t cost = 0;
		int64_t x = b;
		int64_t y = c;
		int64_t guard = 0;
		// An end point off the map may never be met, because x keeps wrapping; the limit ends such
		// a walk.
		const int64_t guardLimit = 4 * (width + height) + 8;
		while ((x != d || y != e) && guard++ < guardLimit)
		{
			const bool inside = x >= 0 && y >= 0 && x < width && y < height;
			if (inside)
			{
				const int px = static_cast<int>(x);
				const int py = static_cast<int>(y);
				const CTerrainGraphical* graphical = map->GetTerrainGraphicalByIndex(map->GetTerrainIndexAt(px, py));
				const CTerrain* terrain = graphical ? graphical->GetType() : nullptr;
				// The cost is summed in raw thousandths, so a movement cost of 1.2 adds 1200 per
				// pixel. A diagonal step counts as one pixel, like a straight one.
				if (terrain)
					cost += terrain->GetMovementCost().GetRaw();
				// One river pixel under the walk is enough. Other types are left alone, and a
				// later calculation does not turn the river back to normal.
				if (adjacency.type == ADJACENCY_NORMAL && map->GetRiverBitmap() && map->GetRiverPixel({px, py}) < 254)
					adjacency.type = ADJACENCY_RIVER;
			}
			const int64_t dx = x > d ? x - d : d - x;
			if (dx > width / 2)
			{
				// More than half the map away, x steps away from the target to cross the edge. The
				// double modulo brings -1 back to width - 1, since % keeps the sign in C++.
				x += x > d ? 1 : -1;
				if (width > 0)
					x = ((x % width) + width) % width;
			}
			else if (x != d)
				x += x < d ? 1 : -1;
			if (y != e)
				y += y < e ? 1 : -1;
		}
		// The sum is 64-bit but the field takes 32, so a huge cost stops at the largest value
		// instead of wrapping.
		adjacency.cost = static_cast<int32_t>(std::min<int64_t>(cost, INT32_MAX));
	}
}

namespace
{
float RoundToTenth(float value)
{
	// Halves go up, toward plus infinity: 3.25 becomes 3.3 and -3.25 becomes -3.2.
	return std::floor(value * 10.0f + 0.5f) / 10.0f;
}
}  // namespace

// Although const, this rounds the text, city and building points it is about to write in place, so
// memory agrees with the file. The defaults compared against must match those set by
// InitPositions, including the text offset of 2.
void CProvinceTemplate::WriteBlock(CWriter& writer) const
{
	writer.PutToken(CToken(TOKEN_STRING, ("#" + m_Name + "\n" + CString(m_Id) + " = ").GetCharPtr()));
	writer.BeginBlock();
	const float refX = static_cast<float>(m_ReferencePosition.x);
	const float refY = static_cast<float>(m_ReferencePosition.y);
	if (!(m_UnitPosition == m_ReferencePosition))
		writer.WriteFloatPoint(GetOrAddKeywordId("unit"), static_cast<float>(m_UnitPosition.x),
		                       static_cast<float>(m_UnitPosition.y));
	if (!(m_TextPosition == CMapPoint(refX, refY - 2.0f)))
	{
		m_TextPosition = CMapPoint(RoundToTenth(m_TextPosition.GetX()), RoundToTenth(m_TextPosition.GetY()));
		writer.WriteFloatPoint(GetOrAddKeywordId("text_position"), m_TextPosition.GetX(), m_TextPosition.GetY());
	}
	if (m_TextRotation != 0.0f)
		writer.WriteFloat(GetOrAddKeywordId("text_rotation"), m_TextRotation);
	if (m_TextScale != 1.0f)
		writer.WriteFloat(GetOrAddKeywordId("text_scale"), m_TextScale);
	// Both sides are compared as whole pixels: with the reference at 100, a city at 100.7 counts
	// as unmoved and is not written.
	if (static_cast<int>(m_CityPosition.GetX()) != m_ReferencePosition.x
	    || static_cast<int>(m_CityPosition.GetY()) != m_ReferencePosition.y)
	{
		m_CityPosition = CMapPoint(RoundToTenth(m_CityPosition.GetX()), RoundToTenth(m_CityPosition.GetY()));
		writer.WriteFloatPoint(GetOrAddKeywordId("city"), m_CityPosition.GetX(), m_CityPosition.GetY());
	}
	if (m_IsLand)
	{
		writer.WriteNamedKey("building_position");
		writer.BeginBlock();
		for (size_t i = 1; i < m_BuildingPositions.size(); ++i)
		{
			CMapPoint& point = m_BuildingPositions[i];
			if (!MapBuildings::IsOnMap(static_cast<int>(i)) || point == CMapPoint(refX, refY))
				continue;
			point = CMapPoint(RoundToTenth(point.GetX()), RoundToTenth(point.GetY()));
			// A point that rounds to 0, 0 counts as unset and is left out.
			if (point.GetX() != 0.0f || point.GetY() != 0.0f)
				writer.WriteFloatPoint(GetOrAddKeywordId(MapBuildings::GetKey(static_cast<int>(i))), point.GetX(),
				                       point.GetY());
		}
		writer.EndBlock();
	}
	// Slot 0 is never written, so a block needs at least two slots. Unlike the positions, nudges
	// are written for water provinces too, and the block appears even if every nudge is 0.
	if (m_BuildingNudges.size() >= 2)
	{
		writer.WriteNamedKey("building_nudge");
		writer.BeginBlock();
		for (size_t i = 1; i < m_BuildingNudges.size(); ++i)
			if (m_BuildingNudges[i] != 0.0f)
				writer.WriteFloat(GetOrAddKeywordId(MapBuildings::GetKey(static_cast<int>(i))), m_BuildingNudges[i]);
		writer.EndBlock();
	}
	writer.EndBlock();
	writer.PutToken(CToken(TOKEN_NEWLINE, "\n"));
}
