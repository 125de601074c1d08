// Country names on the map: the layout over each country's land and the drawing.
#include "markers/countrynames.h"

#include "country/country.h"
#include "country/countrytag.h"
#include "gamestate/currentgamestate.h"
#include "graphics/bitmapfont.h"
#include "graphics/device.h"
#include "graphics/kyvgraphics.h"
#include "graphics/primitivescontainer.h"
#include "graphics/spline.h"
#include "graphics/texturehandler.h"
#include "map/map.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "politics/faction.h"
#include "terrain/provincemanager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// UploadMesh creates the vertex buffer with this format and DrawCountryNames sets it on the
// device, so the fields of SCountryNameVertex have to match it.
constexpr uint32_t NAME_FVF = 0x002 | 0x100; // position, one texture coordinate

// The unit vector on the map plane (x, z); false for a zero or non-finite one.
bool Unit(float x, float z, CVector3& out)
{
	const float length = std::sqrt(x * x + z * z);
	// Written as a negation so that a NaN length fails as well; on false, out keeps its old value.
	if (!(length > 0.0f) || !std::isfinite(length))
		return false;
	out = CVector3{x / length, 0.0f, z / length};
	return true;
}

float Distance(const CVector3& a, const CVector3& b)
{
	return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z));
}

// 0 stands both for a province that can't be looked up and for one without a controller, which is
// why no name is laid out for tag 0.
int ControllerOf(const CCurrentGameState* state, int provinceId)
{
	const CProvince* province = state ? state->GetProvince(provinceId) : nullptr;
	return province ? province->GetController().GetIndex() : 0;
}

// What a point of a name line is: 0 off the map, 1 the country's own land in the area,
// 2 water, 3 land without a controller, 4 any other land.
int Classify(const CMap& map, const CCurrentGameState* state, const SNamePoint& point, int tagIndex,
             const std::vector<uint8_t>& area)
{
	// Tested before the map is read: the fitted lines are extended to the edges of the country's
	// box and can run off the map there.
	if (point.x < 0 || point.y < 0 || point.x >= map.GetWidth() || point.y >= map.GetHeight())
		return 0;
	const int id = map.GetProvinceIdAt(point.x, point.y);
	const CProvinceTemplate* provinceTemplate = id > 0 ? map.FindTemplate(id) : nullptr;
	if (!provinceTemplate)
		return 0;
	if (!provinceTemplate->IsLand())
		return 2;
	const int controller = ControllerOf(state, id);
	// Land the country controls but CollectArea did not reach, such as a detached piece, falls
	// through to 4, so a name does not stretch across foreign land to it.
	if (controller == tagIndex && static_cast<size_t>(id) < area.size() && area[static_cast<size_t>(id)])
		return 1;
	return controller == 0 ? 3 : 4;
}
} // namespace

// These are defined here, where primitivescontainer.h makes the mesh's type complete; the entry's
// unique_ptr needs that to delete its mesh.
SCountryNameEntry::SCountryNameEntry() = default;
SCountryNameEntry::~SCountryNameEntry() = default;
SCountryNameEntry::SCountryNameEntry(SCountryNameEntry&&) noexcept = default;
SCountryNameEntry& SCountryNameEntry::operator=(SCountryNameEntry&&) noexcept = default;

CCountryNames::CCountryNames(CKyvGraphics* graphics, CMap* map, const CProvinceManager& fonts)
    : m_pGraphics(graphics), m_pMap(map), m_Fonts(fonts)
{
}

CCountryNames::~CCountryNames() = default;

void CCountryNames::EnsureEntries()
{
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	// Another game: every name is laid out anew.
	if (state != m_pState)
	{
		// Emptying the entries also lets the test below go on to build them for the new state;
		// without a state they stay empty, and both callers then stop.
		m_Entries.clear();
		m_SeenControllers.clear();
		m_pState = state;
	}
	if (!m_Entries.empty() || !state)
		return;
	m_Entries.resize(static_cast<size_t>(state->GetCountryCount()));
	// A snapshot of who controls what, so that the first change of a province can still name its
	// previous controller.
	m_SeenControllers.assign(static_cast<size_t>(state->GetProvinceSlotCount()), 0);
	for (int id = 0; id < state->GetProvinceSlotCount(); ++id)
		m_SeenControllers[static_cast<size_t>(id)] = ControllerOf(state, id);
}

// Sets a flag and nothing more; DrawCountryNames does the layout on its next pass, so many changes
// between two frames cost one layout per country.
void CCountryNames::MarkCountryNameDirty(int tagIndex)
{
	if (tagIndex >= 0 && static_cast<size_t>(tagIndex) < m_Entries.size())
		m_Entries[static_cast<size_t>(tagIndex)].dirty = true;
}

void CCountryNames::NoteProvinceController(int provinceId)
{
	// Entries made for another state are left alone here: EnsureEntries throws them away before
	// they are used again.
	if (m_Entries.empty() || CCurrentGameState::GetInstance() != m_pState)
		return;
	// -1 stands for all provinces. The recursion passes ids from 0 up, so it goes one level deep,
	// and afterwards every name is marked, changed or not.
	if (provinceId == -1)
	{
		for (int id = 0; id < static_cast<int>(m_SeenControllers.size()); ++id)
			NoteProvinceController(id);
		for (SCountryNameEntry& entry : m_Entries)
			entry.dirty = true;
		return;
	}
	if (provinceId < 0 || static_cast<size_t>(provinceId) >= m_SeenControllers.size())
		return;
	int32_t& seen = m_SeenControllers[static_cast<size_t>(provinceId)];
	const int now = ControllerOf(m_pState, provinceId);
	// Both sides are marked, since one loses land and the other gains it: a province seen as 3 and
	// now held by 7 dirties both names. The old controller must be marked before seen is
	// overwritten.
	MarkCountryNameDirty(seen);
	MarkCountryNameDirty(now);
	seen = now;
}

// --- lines

void CCountryNames::RasterizeLine(int x1, int y1, int x2, int y2, std::vector<SNamePoint>& points)
{
	// Bresenham's line. A steep line has its axes swapped so that the loop runs along the longer
	// axis and leaves no gaps; the points are swapped back when stored.
	const bool steep = std::abs(y2 - y1) > std::abs(x2 - x1);
	if (steep)
	{
		std::swap(x1, y1);
		std::swap(x2, y2);
	}
	// The points come out in rising order of the longer axis whatever the order of the arguments,
	// so a caller can't take the first point for (x1, y1). They are appended; callers clear the
	// list first.
	if (x1 > x2)
	{
		std::swap(x1, x2);
		std::swap(y1, y2);
	}
	const int dx = x2 - x1;
	const int dy = std::abs(y2 - y1);
	const int step = y1 < y2 ? 1 : -1;
	// From (0,0) to (4,2), dx is 4, dy is 2 and the error starts at 2. It falls below zero after x
	// = 1 and x = 3, giving (0,0), (1,0), (2,1), (3,1), (4,2). Equal ends give one point.
	int error = dx / 2;
	int y = y1;
	for (int x = x1; x <= x2; ++x)
	{
		points.push_back(steep ? SNamePoint{y, x} : SNamePoint{x, y});
		error -= dy;
		if (error < 0)
		{
			y += step;
			error += dx;
		}
	}
}

void CCountryNames::TrimLineToCountry(const CMap& map, std::vector<SNamePoint>& points, int tagIndex,
                                      const std::vector<uint8_t>& area, bool allowWater)
{
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	// 1. The points outside the country at both ends.
	int last = static_cast<int>(points.size()) - 1;
	// last is signed so that it can run down to -1 when no point is the country's own.
	while (last >= 0 && Classify(map, state, points[static_cast<size_t>(last)], tagIndex, area) != 1)
		--last;
	if (last < 0)
		return;
	points.resize(static_cast<size_t>(last + 1));
	size_t first = 0;
	// Needs no bounds check: the point at the new end of the list is known to be the country's
	// own, so the search stops there at the latest.
	while (Classify(map, state, points[first], tagIndex, area) != 1)
		++first;
	points.erase(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(first));
	// 2. The longest run of acceptable points (the first of equal ones).
	size_t bestStart = 0, bestLength = 0, runStart = 0, runLength = 0;
	for (size_t index = 0; index < points.size(); ++index)
	{
		const int kind = Classify(map, state, points[index], tagIndex, area);
		// Uncontrolled land does not break a run, and water does so unless allowed. Kinds 1 1 4 1
		// 3 1 make runs of two and three points, and the last three are kept.
		const bool acceptable = kind == 1 || kind == 3 || (kind == 2 && allowWater);
		if (!acceptable)
		{
			runLength = 0;
			continue;
		}
		if (runLength == 0)
			runStart = index;
		++runLength;
		if (runLength > bestLength)
		{
			bestLength = runLength;
			bestStart = runStart;
		}
	}
	if (bestLength == 0)
		return;
	// The tail goes first; erasing the head first would shift the positions that bestStart and
	// bestLength refer to.
	points.erase(points.begin() + static_cast<std::ptrdiff_t>(bestStart + bestLength), points.end());
	points.erase(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(bestStart));
}

// "ABC" with two blanks becomes "A  B  C". A blank inside the name is spread like a letter, so "A
// B" with one blank has three between its letters and words stay apart.
void CCountryNames::SpreadText(const std::string& name, int blanks, std::string& spread)
{
	spread.clear();
	for (size_t index = 0; index < name.size(); ++index)
	{
		if (index > 0)
			spread.append(static_cast<size_t>(blanks), ' ');
		spread.push_back(name[index]);
	}
}

std::string CCountryNames::SpreadToFill(const std::string& name, float size, float length, float& width,
                                        const std::function<float(const std::string&)>& measure)
{
	std::string text = name;
	std::string spread;
	// Each pass starts again from the name with one more blank per gap. The share of the line is
	// tested before a pass, so the last text accepted may go past the target. width ends as the
	// width of the returned text.
	for (int blanks = 1; width * size / length < SPREAD_TARGET; ++blanks)
	{
		SpreadText(name, blanks, spread);
		// On either break the last accepted text stands, not the one just tried.
		if (static_cast<int>(spread.size()) > LONGEST_TEXT)
			break;
		const float wider = measure(spread);
		// Ends the search when blanks add no width, as with a name of one character, which has no
		// gap to widen.
		if (!(wider > width))
			break;
		width = wider;
		text = spread;
	}
	return text;
}

// --- the area

bool CCountryNames::CollectArea(int tagIndex, int capital)
{
	// Province ids index the area, so this count bounds each id below. The area, the sums and the
	// box are members because the layout and MiddleAcross go on using them after this call; each
	// country's layout overwrites them.
	const size_t count = static_cast<size_t>(m_pMap->GetTemplateCount());
	m_Area.assign(count, 0);
	m_Queue.clear();
	m_Count = m_SumX = m_SumY = m_SumXY = m_SumXX = m_SumYY = 0;
	// Reversed limits, so that the first sample sets all four. Without a sample they stay
	// reversed, and the layout stops on m_Count before using them.
	m_MinX = m_MinY = INT32_MAX;
	m_MaxX = m_MaxY = INT32_MIN;
	if (capital <= 0 || static_cast<size_t>(capital) >= count)
		return false;
	// The capital is taken whatever its controller; the walk goes on over the country's land.
	m_Queue.push_back(capital);
	// Provinces are marked when queued rather than when visited, so none is queued twice.
	m_Area[static_cast<size_t>(capital)] = 1;
	// Walks by index because the loop body appends to the queue, which may move its storage.
	for (size_t next = 0; next < m_Queue.size(); ++next)
	{
		const int id = m_Queue[next];
		SampleProvince(id);
		const CProvinceTemplate* provinceTemplate = m_pMap->FindTemplate(id);
		if (!provinceTemplate)
			continue;
		for (const SAdjacency& adjacency : provinceTemplate->GetAdjacencies())
		{
			const int neighbour = adjacency.province;
			if (neighbour <= 0 || static_cast<size_t>(neighbour) >= count || m_Area[static_cast<size_t>(neighbour)])
				continue;
			const CProvinceTemplate* other = m_pMap->FindTemplate(neighbour);
			if (!other || !other->IsLand() || ControllerOf(m_pState, neighbour) != tagIndex)
				continue;
			m_Area[static_cast<size_t>(neighbour)] = 1;
			m_Queue.push_back(neighbour);
		}
	}
	return true;
}

// Adds to the sums a grid of points from the province's box: its own points and the water around
// it, but not other land. Water in the boxes of several provinces counts once for each of them. A
// tiny province may lie between the grid points and add nothing of its own.
void CCountryNames::SampleProvince(int provinceId)
{
	const CProvinceTemplate* provinceTemplate = m_pMap->FindTemplate(provinceId);
	if (!provinceTemplate)
		return;
	int left = 0, top = 0, width = 0, height = 0;
	provinceTemplate->GetBoundingBox(left, top, width, height);
	for (int y = top; y < top + height; y += SAMPLE_STEP)
		for (int x = left; x < left + width; x += SAMPLE_STEP)
		{
			const int id = m_pMap->GetProvinceIdAt(x, y);
			if (id != provinceId)
			{
				const CProvinceTemplate* other = id > 0 ? m_pMap->FindTemplate(id) : nullptr;
				if (!other || other->IsLand())
					continue;
			}
			++m_Count;
			m_SumX += x;
			m_SumY += y;
			// Widened before multiplying: 50000 x 50000 is 2.5 x 10^9, more than a 32-bit int
			// holds.
			m_SumXY += static_cast<int64_t>(x) * y;
			m_SumXX += static_cast<int64_t>(x) * x;
			m_SumYY += static_cast<int64_t>(y) * y;
			m_MinX = std::min(m_MinX, x);
			m_MaxX = std::max(m_MaxX, x);
			m_MinY = std::min(m_MinY, y);
			m_MaxY = std::max(m_MaxY, y);
		}
}

// --- the layout

void CCountryNames::LayOutCountryName(int tagIndex)
{
	EnsureEntries();
	if (tagIndex < 0 || static_cast<size_t>(tagIndex) >= m_Entries.size())
		return;
	// Taken after EnsureEntries, which may rebuild the vector; nothing below resizes it, so the
	// reference stays good.
	SCountryNameEntry& entry = m_Entries[static_cast<size_t>(tagIndex)];
	// 1.
	entry.dirty = false;
	// The entry is no longer dirty at this point, so a country without a name is not tried again
	// each frame but waits until it is next marked. Drawing skips an entry without a mesh.
	auto clear = [&entry]() {
		entry.mesh.reset();
		entry.vertices.clear();
	};
	// 2. No name for the rebels, a country without land or without a capital.
	const CCountry* country = m_pState->GetCountries()[static_cast<size_t>(tagIndex)];
	if (tagIndex == 0 || !country || country->GetNumberOfOwnedProvinces() < 1 ||
	    std::strcmp(country->GetTag().GetTag(), "REB") == 0)
		return clear();
	const CProvince* capital = country->GetCapitalLocation();
	// 3. and 4.
	if (!capital || !CollectArea(tagIndex, capital->GetId()) || m_Count < 2)
		return clear();
	// 5. The two least-squares lines; a fit without spread along its axis is none.
	const double n = static_cast<double>(m_Count);
	// Doubles, because the products below can pass 64 bits: a million samples near x = 5000 make n
	// x m_SumXX about 2.5 x 10^19.
	const double sx = static_cast<double>(m_SumX), sy = static_cast<double>(m_SumY);
	const double sxy = static_cast<double>(m_SumXY);
	const double denominatorX = n * static_cast<double>(m_SumXX) - sx * sx;
	const double denominatorY = n * static_cast<double>(m_SumYY) - sy * sy;
	CVector3 bestStart{}, bestEnd{};
	float length = -1.0f;
	// Cuts a candidate line down to the country's land, water allowed, and keeps it if it is at
	// least as long as the best so far. It uses m_Line as scratch space, as MiddleAcross does
	// later.
	auto tryLine = [&](int x1, int y1, int x2, int y2) {
		m_Line.clear();
		RasterizeLine(x1, y1, x2, y2, m_Line);
		TrimLineToCountry(*m_pMap, m_Line, tagIndex, m_Area, true);
		if (m_Line.empty())
			return;
		SNamePoint a = m_Line.front(), b = m_Line.back();
		// The text has to read from left to right, but a steep line comes back ordered by y.
		if (b.x < a.x)
			std::swap(a, b);
		const CVector3 start{static_cast<float>(a.x), 0.0f, static_cast<float>(a.y)};
		const CVector3 end{static_cast<float>(b.x), 0.0f, static_cast<float>(b.y)};
		// 6. The longer line; with equal lengths the second (x on y).
		const float lineLength = Distance(start, end);
		if (lineLength >= length)
		{
			length = lineLength;
			bestStart = start;
			bestEnd = end;
		}
	};
	if (denominatorX != 0.0)
	{
		// Samples (0,0), (2,2) and (4,4) give n = 3, both sums 6 and both sums of products 20: the
		// slope is (60 - 36) / (60 - 36) = 1 and the intercept 2 - 1 x 2 = 0.
		const double slope = (n * sxy - sx * sy) / denominatorX;
		const double intercept = sy / n - slope * sx / n;
		tryLine(m_MinX, static_cast<int>(std::lround(intercept + slope * m_MinX)), m_MaxX,
		        static_cast<int>(std::lround(intercept + slope * m_MaxX)));
	}
	if (denominatorY != 0.0)
	{
		// The same fit with the axes exchanged, x as a function of y. It can follow a tall, narrow
		// country, which a line of y on x describes badly.
		const double slope = (n * sxy - sx * sy) / denominatorY;
		const double intercept = sx / n - slope * sy / n;
		tryLine(static_cast<int>(std::lround(intercept + slope * m_MinY)), m_MinY,
		        static_cast<int>(std::lround(intercept + slope * m_MaxY)), m_MaxY);
	}
	// The length is still -1 if no line was tried and 0 if the best is a single point; neither can
	// carry a name, and the size divides by it.
	if (!(length > 0.0f))
		return clear();
	// 7. The font by the faction's icon (font 0 without a faction or for an icon outside
	// the four fonts).
	const CFaction* faction = country->GetFaction();
	const int icon = faction ? faction->GetIcon() : 0;
	// The icon is kept as the faction gives it, not as the font index used: drawing compares it
	// with the faction's icon, and a replaced value would look like a change each frame.
	entry.icon = icon;
	CBitmapFont* font = m_Fonts.GetCountryFont(icon >= 0 && icon < 4 ? icon : 0);
	if (!font)
		font = m_Fonts.GetCountryFont(0);
	entry.font = font;
	const std::string name = country->GetTag().GetName().GetStdString();
	if (!font || name.empty())
		return clear();
	float width = static_cast<float>(font->GetTextWidth(CString(name)));
	const float height = static_cast<float>(font->GetLineHeight());
	// Both are divisors in the size. The samples over the line's length stand for the country's
	// mean thickness, so 4000 samples along a line of 200 give 20, and a long thin country gets
	// small letters.
	if (!(width > 0.0f) || !(height > 0.0f))
		return clear();
	// 8. The size.
	const float size = std::min({LENGTH_FACTOR * length / width,
	                             THICKNESS_FACTOR * (static_cast<float>(m_Count) / length) / height, LARGEST_SIZE});
	const int characters = static_cast<int>(name.size());
	// A single character has no spline to stand on (it would divide by n - 1).
	if (!NameFitsLine(characters, length, size) || characters < 2)
		return clear();
	// 9. Spreading, while the width still grows and the font can draw the text.
	const std::string text = SpreadToFill(name, size, length, width, [font](const std::string& spread) {
		return static_cast<float>(font->GetTextWidth(CString(spread)));
	});
	// 10. Placing along the line, the letters' up direction its normal.
	CVector3 direction{};
	if (!Unit(bestEnd.x - bestStart.x, bestEnd.z - bestStart.z, direction))
		return clear();
	// The direction turned by a quarter: (1, 0) along the line gives (0, 1) for the letters' up
	// side.
	const CVector3 normal{-direction.z, 0.0f, direction.x};
	const float lift = height * 0.5f * size * SIZE_TO_MAP;
	entry.x = (bestStart.x + bestEnd.x) * 0.5f - normal.x * lift;
	entry.z = (bestStart.z + bestEnd.z) * 0.5f - normal.z * lift;
	// Counted in the name; spreading adds blanks alone, so the text has as many letters. Bending
	// requires six vertices for each of them.
	int letters = 0;
	for (char c : name)
		letters += c != ' ' ? 1 : 0;
	// Room for six vertices a character, blanks included; the list is cut to what the font wrote.
	entry.vertices.assign(std::min(text.size(), static_cast<size_t>(LONGEST_TEXT)) * 6, SCountryNameVertex{});
	// The font's 3D text measures 0.05 map units a pixel at scale 1.
	const int written = CBitmapFont::DrawText3dEx(*font, entry.vertices.data(), static_cast<int>(entry.vertices.size()),
	                                              CString(text), CVector3{}, normal, direction,
	                                              size * SIZE_TO_MAP / 0.05f, 100000);
	entry.vertices.resize(static_cast<size_t>(written));
	if (written == 0)
		return clear();
	// The font centres the line on the origin: the letters are moved so that their middle
	// lies on the middle of the line.
	float middleX = 0.0f, middleZ = 0.0f;
	for (const SCountryNameVertex& vertex : entry.vertices)
	{
		middleX += vertex.x;
		middleZ += vertex.z;
	}
	middleX /= static_cast<float>(written);
	middleZ /= static_cast<float>(written);
	// The vertices stay relative to this place, and drawing adds it. With the line's middle at x =
	// 100 and the letters' at 3, the place is 97 and the letters centre on 100.
	entry.x = (bestStart.x + bestEnd.x) * 0.5f - middleX;
	entry.z = (bestStart.z + bestEnd.z) * 0.5f - middleZ;
	// 11. Bending, unless the line is (nearly) level.
	if (std::fabs(bestEnd.z - bestStart.z) > STRAIGHT_LIMIT && written == letters * 6)
		BendNameAlongCurve(entry, tagIndex, CString(name), normal);
	// Comes last because bending still moves the vertices.
	UploadMesh(entry);
}

bool CCountryNames::MiddleAcross(int tagIndex, const CVector3& at, const CVector3& normal, CVector3& middle)
{
	// The line through the point along the normal, across the country's box.
	m_Line.clear();
	// For level text the normal has almost no x part and the slope would blow up, so the line is
	// drawn straight down the box instead.
	if (std::fabs(normal.x) > 1e-4f)
	{
		const float slope = normal.z / normal.x;
		RasterizeLine(m_MinX, static_cast<int>(std::lround(at.z + slope * (static_cast<float>(m_MinX) - at.x))), m_MaxX,
		              static_cast<int>(std::lround(at.z + slope * (static_cast<float>(m_MaxX) - at.x))), m_Line);
	}
	else
		RasterizeLine(static_cast<int>(std::lround(at.x)), m_MinY, static_cast<int>(std::lround(at.x)), m_MaxY, m_Line);
	// No water here, unlike for the name's base line: the letter is to sit in the middle of one
	// unbroken stretch of land.
	TrimLineToCountry(*m_pMap, m_Line, tagIndex, m_Area, false);
	if (m_Line.empty())
		return false;
	middle = CVector3{(static_cast<float>(m_Line.front().x) + static_cast<float>(m_Line.back().x)) * 0.5f, 0.0f,
	                  (static_cast<float>(m_Line.front().y) + static_cast<float>(m_Line.back().y)) * 0.5f};
	return true;
}

// Needs the entry's place already set and six vertices per letter in reading order. The early
// returns come before any vertex is written, so the name then stays straight.
void CCountryNames::BendNameAlongCurve(SCountryNameEntry& entry, int tagIndex, const CString& name,
                                       const CVector3& normal)
{
	const int letters = static_cast<int>(entry.vertices.size() / 6);
	if (letters < 2)
		return;
	// 1. and 2. The middle of the land under every letter, its first and last, their mean.
	CVector3 first{}, last{}, mean{};
	for (int letter = 0; letter < letters; ++letter)
	{
		const SCountryNameVertex* quad = &entry.vertices[static_cast<size_t>(letter) * 6];
		// Corners a and b give the middle of the letter's top edge, in map coordinates once the
		// place is added. The height within the letter doesn't matter, since the line probed runs
		// along the normal.
		const CVector3 centre{(quad[0].x + quad[3].x) * 0.5f + entry.x, 0.0f, (quad[0].z + quad[3].z) * 0.5f + entry.z};
		CVector3 middle{};
		if (!MiddleAcross(tagIndex, centre, normal, middle))
			middle = centre;
		if (letter == 0)
			first = middle;
		if (letter == letters - 1)
			last = middle;
		mean.x += middle.x;
		mean.z += middle.z;
	}
	mean.x /= static_cast<float>(letters);
	mean.z /= static_cast<float>(letters);
	// 3. The outer guide points.
	auto guide = [](const CVector3& end, const CVector3& mid, const CVector3& other, CVector3& out) {
		const float bx = end.x - mid.x, by = end.z - mid.z;
		CVector3 a{}, c{};
		if (!Unit(mid.x - other.x, mid.z - other.z, a) || !Unit(bx, by, c))
			return false;
		// d and e hold the turn from a to b together with b's length. The guide point goes on from
		// the end by the same length and the same turn: for other (0,0), mid (1,0) and end (1,1),
		// it is (0,1). On a straight course it simply extends the line.
		const float d = a.x * bx + a.z * by;
		const float e = a.x * by - a.z * bx;
		out = CVector3{end.x + (c.x * d - c.z * e), 0.0f, end.z + (c.z * d + c.x * e)};
		return true;
	};
	CVector3 guide0{}, guide3{};
	if (!guide(first, mean, last, guide0) || !guide(last, mean, first, guide3))
		return;
	// The curve has to run from left to right, or the letters would be set in reverse order. The
	// mean is the middle either way and stays.
	if (guide3.x < guide0.x)
	{
		std::swap(first, last);
		std::swap(guide0, guide3);
	}
	// 4. and 5. Every letter onto the spline, turned along its direction.
	const std::string& text = name.GetStdString();
	const int count = static_cast<int>(text.size());
	int letter = 0;
	for (int index = 0; index < count && letter < letters; ++index)
	{
		if (text[static_cast<size_t>(index)] == ' ')
			continue;
		// The share follows the place in the unspread name, blanks included: in "A BC" the letters
		// stand at 0, 2/3 and 1. At least two letters are certain here, so count - 1 is not zero.
		const float s = static_cast<float>(index) / static_cast<float>(count - 1);
		// Two spline pieces that meet at the mean: 0.25 is halfway along the first, 0.75 halfway
		// along the second. The guide points only shape the ends.
		auto spline = [&](float at) {
			return at <= 0.5f ? CatmullRom(guide0, first, mean, last, 2.0f * at)
			                  : CatmullRom(first, mean, last, guide3, 2.0f * (at - 0.5f));
		};
		const CVector3 point = spline(s);
		// The second point is taken towards the middle so that it stays on the curve at both ends.
		// Past the middle it lies behind, and the difference is reversed to keep the tangent
		// pointing forward.
		const CVector3 other = spline(s > 0.5f ? s - TANGENT_STEP : s + TANGENT_STEP);
		CVector3 tangent{};
		const bool backwards = s > 0.5f;
		if (!Unit(backwards ? point.x - other.x : other.x - point.x, backwards ? point.z - other.z : other.z - point.z,
		          tangent))
		{
			// The letter keeps its straight place, but its quad must still be counted or the
			// following letters would move the wrong ones.
			++letter;
			continue;
		}
		// The font's quad: a and b along the top, d and e along the bottom, written a, b,
		// d, b, e, d; every corner keeps its side of the letter and its texture coordinate.
		SCountryNameVertex* quad = &entry.vertices[static_cast<size_t>(letter) * 6];
		const float halfWidth = 0.5f * std::sqrt((quad[1].x - quad[0].x) * (quad[1].x - quad[0].x) +
		                                         (quad[1].z - quad[0].z) * (quad[1].z - quad[0].z));
		const float halfHeight = 0.5f * std::sqrt((quad[4].x - quad[1].x) * (quad[4].x - quad[1].x) +
		                                          (quad[4].z - quad[1].z) * (quad[4].z - quad[1].z));
		const float oldX = (quad[0].x + quad[4].x) * 0.5f, oldZ = (quad[0].z + quad[4].z) * 0.5f;
		// Copied, like the old centre, before the loop overwrites the corners. It is not of unit
		// length, which is enough because only the signs of the products are used.
		const CVector3 along{(quad[1].x - quad[0].x), 0.0f, (quad[1].z - quad[0].z)};
		const CVector3 across{-along.z, 0.0f, along.x};
		const CVector3 up{-tangent.z, 0.0f, tangent.x};
		// The curve is in map coordinates and the vertices are relative to the entry's place.
		const float cx = point.x - entry.x, cz = point.z - entry.z;
		for (int corner = 0; corner < 6; ++corner)
		{
			const float rx = quad[corner].x - oldX, rz = quad[corner].z - oldZ;
			const float sideT = rx * along.x + rz * along.z >= 0.0f ? 1.0f : -1.0f;
			const float sideN = rx * across.x + rz * across.z >= 0.0f ? 1.0f : -1.0f;
			// The corner is rebuilt from its two signs and the half sizes: with a tangent of (0,
			// 1), half width 2 and half height 3, the corner before and above the centre lands at
			// (-3, -2) from it.
			quad[corner].x = cx + tangent.x * halfWidth * sideT + up.x * halfHeight * sideN;
			quad[corner].z = cz + tangent.z * halfWidth * sideT + up.z * halfHeight * sideN;
		}
		++letter;
	}
}

void CCountryNames::UploadMesh(SCountryNameEntry& entry)
{
	// The old mesh goes first, so that without a device nothing outdated is drawn.
	entry.mesh.reset();
	CDevice* device = m_pGraphics ? m_pGraphics->GetDevice() : nullptr;
	if (!device || entry.vertices.empty())
		return;
	entry.mesh = std::make_unique<CPrimitivesContainer>(true, 0);
	entry.mesh->CreateVertices(*device, static_cast<int>(entry.vertices.size()), sizeof(SCountryNameVertex), NAME_FVF,
	                           false, false);
	if (void* data = entry.mesh->LockVertices())
	{
		std::memcpy(data, entry.vertices.data(), entry.vertices.size() * sizeof(SCountryNameVertex));
		entry.mesh->UnlockVertices();
	}
}

// --- drawing

void CCountryNames::DrawCountryNames(float offsetX, float offsetZ)
{
	// 1.
	EnsureEntries();
	CDevice* device = m_pGraphics ? m_pGraphics->GetDevice() : nullptr;
	if (!device || m_Entries.empty())
		return;
	// 2.
	CProvinceManager::SetMapTextStates(*device);
	device->SetVertexDeclaration(nullptr);
	device->SetFVF(NAME_FVF);
	// 3. The copy of each name nearest the camera across the wrap seam.
	const float mapWidth = m_pMap ? static_cast<float>(m_pMap->GetWidth()) : 0.0f;
	for (int index = 0; index < static_cast<int>(m_Entries.size()); ++index)
	{
		// Stays valid through the layout below: its EnsureEntries finds the same state and leaves
		// the vector as it is.
		SCountryNameEntry& entry = m_Entries[static_cast<size_t>(index)];
		// A country that joined or left a faction gets that faction's font.
		if (!entry.dirty && entry.mesh)
		{
			const CCountry* country = m_pState->GetCountries()[static_cast<size_t>(index)];
			const CFaction* faction = country ? country->GetFaction() : nullptr;
			entry.dirty = (faction ? faction->GetIcon() : 0) != entry.icon;
		}
		if (entry.dirty)
			LayOutCountryName(index);
		if (!entry.mesh || !entry.font)
			continue;
		// On a map 5000 wide, a name at 4900 seen from 100 is 4800 away; that is over half the
		// width, so it is drawn at -200 instead.
		float dx = entry.x - offsetX;
		if (mapWidth > 0.0f && dx > mapWidth * 0.5f)
			dx -= mapWidth;
		else if (mapWidth > 0.0f && dx < -mapWidth * 0.5f)
			dx += mapWidth;
		device->SetTexture(0, m_pGraphics->GetTextureHandler().GetTexture(entry.font->GetTextureSlot()));
		// Moves the vertices from the entry's place to the camera's offset, so scrolling needs no
		// new mesh.
		device->SetTransform(D3DTS_WORLD, CMatrix4x4::Translation(dx, DRAWING_HEIGHT, entry.z - offsetZ));
		entry.mesh->Draw(*device);
	}
	// 4.
	device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
	// Stage states persist on the device, so these values also hold for whatever is drawn next,
	// until it sets its own.
	device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
	device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
}
