// The rivers of the 3D map: tracing the river bitmap, the ribbons and mouth pieces, and
// their drawing with the wrap copies.

#include "terrain/rivermanager.h"

#include "gamestate/mapcamera.h"
#include "graphics/cameraview.h"
#include "graphics/device.h"
#include "graphics/effecthandler.h"
#include "graphics/graphics.h"
#include "graphics/mathtypes.h"
#include "graphics/primitivescontainer.h"
#include "graphics/texturehandler.h"
#include "log/logstream.h"
#include "map/kyvmapcache.h"
#include "map/map.h"
#include "terrain/provincemanager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_set>

namespace
{
constexpr int NO_RIVER = 255;

enum EStep
{
	STEP_NONE,
	STEP_RIGHT,
	STEP_LEFT,
	STEP_DOWN,
	STEP_UP,
};

struct SStep
{
	EStep step;
	EStep reverse;
	int dx;
	int dy;
};
// The order in which a walk tries its neighbours.
constexpr SStep STEPS[4] = {{STEP_RIGHT, STEP_LEFT, 1, 0},
                            {STEP_LEFT, STEP_RIGHT, -1, 0},
                            {STEP_DOWN, STEP_UP, 0, 1},
                            {STEP_UP, STEP_DOWN, 0, -1}};

int StepX(EStep step)
{
	return step == STEP_RIGHT ? 1 : step == STEP_LEFT ? -1 : 0;
}

int StepY(EStep step)
{
	return step == STEP_DOWN ? 1 : step == STEP_UP ? -1 : 0;
}

bool IsRiverValue(int value)
{
	return value >= 2 && value <= 22;
}

// The cardinal spline through B and C (tension -0.4) with A and D as the outer control
// points: the weights of A, B, C and D at t.
struct SWeights
{
	float a, b, c, d;
};

SWeights SplineWeights(float t)
{
	constexpr float s = (1.0f - (-0.4f)) * 0.5f;
	const float t2 = t * t;
	const float t3 = t2 * t;
	return SWeights{-s * t3 + 2.0f * s * t2 - s * t, (2.0f - s) * t3 + (s - 3.0f) * t2 + 1.0f,
	                (s - 2.0f) * t3 + (3.0f - 2.0f * s) * t2 + s * t, s * t3 - s * t2};
}

struct SPoint2
{
	float x;
	float z;
};

SPoint2 Weighted(const SWeights& w, const SPoint2& a, const SPoint2& b, const SPoint2& c, const SPoint2& d)
{
	return SPoint2{w.a * a.x + w.b * b.x + w.c * c.x + w.d * d.x, w.a * a.z + w.b * b.z + w.c * c.z + w.d * d.z};
}

CVector3 Normalised(const CVector3& v)
{
	const float length = v.Length();
	return length > 0.0f ? CVector3{v.x / length, v.y / length, v.z / length} : v;
}

uint64_t PixelKey(int x, int y)
{
	return (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(y);
}
} // namespace

CRiverManager::CRiverManager(CProvinceManager* provinceManager, CGraphics* graphics, int quadWidth, int quadHeight,
                             int quadsAcross, int quadsDown)
    : m_pProvinceManager(provinceManager), m_pGraphics(graphics), m_pMap(provinceManager->GetMap())
{
	(void)quadWidth;
	(void)quadHeight;
	(void)quadsAcross;
	(void)quadsDown;
	// The widths' jitter: the same on every start for the same map.
	m_pRandom = std::make_unique<CSimpleRandom>();
	m_pRandom->Seed(42);
	LoadTextures();
	FindRivers();
	for (size_t river = 0; river < m_Rivers.size(); ++river)
		BuildRiver(river);
	std::vector<std::deque<SRiverPoint>>().swap(m_Rivers);
	std::vector<int32_t>().swap(m_MouthKinds);
	std::vector<SRiverVertex>().swap(m_Vertices);
	// The effect's path is its own, not one of a data folder's.
	m_Effect = m_pGraphics->GetEffectHandler().LoadEffect(EFFECT_FILE, EFFECT_NAME, m_pGraphics->GetDevice());
	GetEffectHandles();
}

CRiverManager::~CRiverManager()
{
	m_Bodies.clear();
	m_Mouths.clear();
	m_pRandom.reset();
	CTextureHandler& textures = m_pGraphics->GetTextureHandler();
	for (int* slot : {&m_BodyTexture, &m_MovementTexture, &m_ColorMapTexture, &m_MouthTexture})
	{
		if (*slot >= 0)
			textures.ReleaseTexture(*slot);
		*slot = -1;
	}
}

void CRiverManager::LoadTextures()
{
	// The map's folder rule picks the mod's file or the base file.
	CTextureHandler& textures = m_pGraphics->GetTextureHandler();
	m_BodyTexture = textures.LoadTexture(m_pMap->GetMapFilePath(BODY_TEXTURE), true);
	m_MovementTexture = textures.LoadTexture(m_pMap->GetMapFilePath(MOVEMENT_TEXTURE), true);
	m_ColorMapTexture = textures.LoadTexture(m_pMap->GetMapFilePath(COLOR_MAP_TEXTURE), true);
	m_MouthTexture = textures.LoadTexture(m_pMap->GetMapFilePath(MOUTH_TEXTURE), true);
	const int mouthWidth = textures.GetTextureSize(m_MouthTexture).first;
	// A missing mouth texture leaves one column over the whole width.
	m_MouthStep = mouthWidth > 0 ? static_cast<float>(MOUTH_COLUMN) / static_cast<float>(mouthWidth) : 1.0f;
}

void CRiverManager::GetEffectHandles()
{
	CEffect* effect = m_pGraphics->GetEffectHandler().GetEffect(m_Effect);
	D3DXHANDLE* handles[] = {&m_ColorMapHeight, &m_ColorMapWidth, &m_ColorMapTextureHeight, &m_ColorMapTextureWidth,
	                         &m_MapWidth,       &m_MapHeight,     &m_World,                 &m_View,
	                         &m_Projection,     &m_AbsoluteWorld, &m_Tex0,                  &m_Tex1,
	                         &m_Tex3,           &m_Time};
	const char* const names[] = {"ColorMapHeight", "ColorMapWidth", "ColorMapTextureHeight", "ColorMapTextureWidth",
	                             "MapWidth",       "MapHeight",     "WorldMatrix",           "ViewMatrix",
	                             "ProjectionMatrix", "AbsoluteWorldMatrix", "tex0", "tex1", "tex3", "vTime"};
	static_assert(sizeof(handles) / sizeof(handles[0]) == sizeof(names) / sizeof(names[0]), "one name per handle");
	for (size_t index = 0; index < sizeof(handles) / sizeof(handles[0]); ++index)
		*handles[index] = effect ? effect->GetParameterByName(0, names[index]) : 0;
	m_Technique = effect ? effect->GetTechniqueByName(EFFECT_NAME) : 0;
}

void CRiverManager::Reload()
{
	CEffectHandler& effects = m_pGraphics->GetEffectHandler();
	// The effect keeps its id; its handles are taken again below.
	effects.ReloadEffect(EFFECT_NAME, m_pGraphics->GetDevice());
	CTextureHandler& textures = m_pGraphics->GetTextureHandler();
	for (int slot : {m_BodyTexture, m_MovementTexture, m_ColorMapTexture, m_MouthTexture})
		if (slot >= 0)
			textures.ReloadTexture(slot);
	GetEffectHandles();
}

// --- tracing

int CRiverManager::RiverValueAt(int x, int y) const
{
	const int width = m_pMap->GetWidth();
	if (!m_pMap->GetRiverBitmap() || width <= 0 || y < 0 || y >= m_pMap->GetHeight())
		return NO_RIVER;
	// A river may run across the seam: its points keep going, the bitmap wraps.
	return m_pMap->GetRiverPixel({((x % width) + width) % width, y});
}

bool CRiverManager::IsWater(int x, int y) const
{
	const int width = m_pMap->GetWidth();
	return width > 0 && m_pMap->IsWaterAt(((x % width) + width) % width, y);
}

void CRiverManager::FindRivers()
{
	const CKyvMapCache* cache = m_pProvinceManager->GetMapCache();
	if (!cache)
		return;
	std::vector<std::pair<int, int>> junctions;
	for (const std::pair<int, int>& source : cache->GetRiverSources())
	{
		std::deque<SRiverPoint> river;
		river.push_back(SRiverPoint{source.first, source.second, 1, 1});
		int32_t mouth = -1;
		TraceRiver(river, mouth, junctions);
		if (river.size() > 1)
		{
			m_Rivers.push_back(std::move(river));
			m_MouthKinds.push_back(mouth);
		}
	}
}

void CRiverManager::TraceRiver(std::deque<SRiverPoint>& river, int32_t& mouth,
                               std::vector<std::pair<int, int>>& junctions)
{
	EStep last = STEP_NONE;
	EStep beforeLast = STEP_NONE;
	bool atJunction = false;
	int x = river.front().x;
	int y = river.front().y;
	// The pixels walked so far: a ring of river pixels would otherwise be walked for ever.
	std::unordered_set<uint64_t> visited;
	visited.insert(PixelKey(x, y));
	for (;;)
	{
		// The first neighbour (right, left, down, up, never straight back) that is a river
		// pixel.
		const SStep* taken = nullptr;
		int value = NO_RIVER;
		for (const SStep& step : STEPS)
		{
			if (last == step.reverse)
				continue;
			value = RiverValueAt(x + step.dx, y + step.dy);
			if (IsRiverValue(value))
			{
				taken = &step;
				break;
			}
		}
		if (!taken)
		{
			// A dead end: a junction beside it that no river has entered yet takes this one
			// into the other river (the junction and the pixel beyond it).
			const SRiverPoint end = river.back();
			for (const SStep& step : STEPS)
			{
				const int jx = x + step.dx;
				const int jy = y + step.dy;
				if (RiverValueAt(jx, jy) != 1)
					continue;
				const std::pair<int, int> junction(jx, jy);
				if (std::find(junctions.begin(), junctions.end(), junction) != junctions.end())
					continue;
				river.push_back(SRiverPoint{jx, jy, end.width, end.start});
				river.push_back(SRiverPoint{jx + step.dx, jy + step.dy, end.width, end.start});
				junctions.push_back(junction);
				atJunction = true;
			}
			break;
		}
		x += taken->dx;
		y += taken->dy;
		if (!visited.insert(PixelKey(x, y)).second)
		{
			LOG_STREAM(LOG_ERROR) << "Error: the river from pixel (" << river.front().x << ", " << river.front().y
			                      << ") comes back onto pixel (" << x << ", " << y
			                      << ") without reaching water or a junction; it ends there\n";
			break;
		}
		beforeLast = last;
		last = taken->step;
		// A step in y straight after one in x drops the corner pixel between them, unless
		// the new pixel is water.
		const bool water = IsWater(x, y);
		if ((last == STEP_DOWN || last == STEP_UP) && (beforeLast == STEP_RIGHT || beforeLast == STEP_LEFT) &&
		    !water && river.size() > 1)
			river.pop_back();
		river.push_back(SRiverPoint{x, y, value - 2, 0});
		if (value >= 12)
			mouth = value - 12;
		// The first water pixel is the last one walked.
		if (water)
			break;
	}
	// A river with a mouth piece ends short of the water: the piece reaches out over it.
	if (river.size() > 2 && mouth != -1)
	{
		river.pop_back();
		river.pop_back();
	}
	// One point more, a pixel on in the last step's direction (not after a junction).
	if (!atJunction && last != STEP_NONE)
	{
		const SRiverPoint end = river.back();
		river.push_back(SRiverPoint{end.x + StepX(last), end.y + StepY(last), end.width, end.start});
	}
}

// --- building

void CRiverManager::BuildRiver(size_t index)
{
	const std::deque<SRiverPoint>& points = m_Rivers[index];
	const int n = static_cast<int>(points.size());
	// The bounding rectangle of the points, for the draw's test against the view.
	TRectangle rectangle{points[0].x, points[0].y, 1, 1};
	for (int i = 1; i < n; ++i)
	{
		const SRiverPoint& point = points[static_cast<size_t>(i)];
		if (point.x < rectangle[0])
		{
			rectangle[2] += rectangle[0] - point.x;
			rectangle[0] = point.x;
		}
		if (point.x > rectangle[0] + rectangle[2])
			rectangle[2] = point.x - rectangle[0];
		if (point.y < rectangle[1])
		{
			rectangle[3] += rectangle[1] - point.y;
			rectangle[1] = point.y;
		}
		if (point.y > rectangle[1] + rectangle[3])
			rectangle[3] = point.y - rectangle[1];
	}
	m_Rectangles.push_back(rectangle);

	auto position = [&points](int i) {
		const SRiverPoint& point = points[static_cast<size_t>(i)];
		return SPoint2{static_cast<float>(point.x), static_cast<float>(point.y)};
	};
	auto width = [&points](int i) { return static_cast<float>(points[static_cast<size_t>(i)].width); };
	auto height = [this](float x, float z) { return m_pProvinceManager->GetTerrainHeight(x - 1.0f, z - 1.0f) + 0.4f; };

	m_Vertices.clear();
	m_Vertices.reserve(static_cast<size_t>(2 * n) * 3);
	int computed = 0;
	for (int i = 0; i + 1 < n; ++i)
	{
		// The segment from B to C with the control points A before and D after it (made
		// up beyond the ends), each with its width class.
		const SPoint2 b = position(i);
		const SPoint2 c = position(i + 1);
		const SPoint2 a = i > 0 ? position(i - 1) : SPoint2{b.x - (c.x - b.x), b.z - (c.z - b.z)};
		const float wa = i > 0 ? width(i - 1) : 1.0f;
		const float wb = width(i);
		const float wc = width(i + 1);
		SPoint2 d{};
		float wd = 0.0f;
		if (i < n - 2)
		{
			d = position(i + 2);
			wd = width(i + 2);
		}
		else
		{
			d = SPoint2{c.x + (b.x - a.x), c.z + (b.z - a.z)};
			wd = wc + (wc - wb);
		}
		const int mark = points[static_cast<size_t>(i)].start;
		const float markV = 0.25f * static_cast<float>(mark);
		// Three samples a segment at t = 0, 0.5 and 1; every sample draws one random value.
		for (int k = 0; k < 3; ++k)
		{
			const float t = 0.5f * static_cast<float>(k);
			const SWeights weights = SplineWeights(t);
			const SPoint2 m = Weighted(weights, a, b, c, d);
			const SPoint2 ahead = Weighted(SplineWeights(t + 0.5f), a, b, c, d);
			const CVector3 direction = Normalised(CVector3{ahead.x - m.x, 0.0f, ahead.z - m.z});
			const CVector3 side = Normalised(CVector3{-direction.z, 0.0f, direction.x});
			const float r = m_pRandom->GetNumber();
			const float w = (weights.a * wa + weights.b * wb + weights.c * wc + weights.d * wd) * 0.1f + 0.2f +
			                r * 0.1f - 0.05f;
			if (i > 0 && k == 0)
			{
				// The joint: the last pair again, starting this segment's stretch of texture.
				const SRiverVertex left = m_Vertices[m_Vertices.size() - 2];
				const SRiverVertex right = m_Vertices[m_Vertices.size() - 1];
				m_Vertices.push_back(SRiverVertex{left.x, left.y, left.z, 1.0f, 0.25f + markV, left.u1, left.v1});
				m_Vertices.push_back(SRiverVertex{right.x, right.y, right.z, 0.0f, 0.25f + markV, right.u1, right.v1});
				if (mark != 0)
					for (int copy = 0; copy < 2; ++copy)
						LOG_STREAM(LOG_MEMORY) << (0.25f + markV) << "\n";
				continue;
			}
			const SPoint2 l{m.x + side.x * w / 2.0f, m.z + side.z * w / 2.0f};
			const SPoint2 rr{m.x - side.x * w / 2.0f, m.z - side.z * w / 2.0f};
			const float hm = height(m.x, m.z);
			const float hl = std::max(std::max(height(l.x, l.z), 0.15f), hm);
			const float hr = std::max(std::max(height(rr.x, rr.z), 0.15f), hm);
			// v runs 0 to 0.25 along the first segment (where the river rises), 0.25 to 0.5
			// along every later one (0.5 to 0.75 after a start mark).
			const float v = i == 0 ? 0.125f * static_cast<float>(k) : 0.25f + 0.125f * static_cast<float>(k) + markV;
			// A later segment with the source's mark (a river straight from its source into
			// a junction) notes its texture row in the memory log, once a vertex.
			if (i > 0 && mark != 0)
				for (int copy = 0; copy < 2; ++copy)
					LOG_STREAM(LOG_MEMORY) << (0.25f + markV) << "\n";
			m_Vertices.push_back(SRiverVertex{l.x, hl, l.z, 1.0f, v, 1.0f, static_cast<float>(computed) / 3.0f});
			++computed;
			m_Vertices.push_back(SRiverVertex{rr.x, hr, rr.z, 0.0f, v, 0.0f, static_cast<float>(computed) / 3.0f});
			++computed;
		}
	}

	// The body: one strip, written once into the managed pool.
	CDevice* device = m_pGraphics->GetDevice();
	auto fill = [device](CPrimitivesContainer& container, const SRiverVertex* vertices, size_t count) {
		if (!device || count == 0)
			return;
		container.CreateVertices(*device, static_cast<int>(count), sizeof(SRiverVertex), VERTEX_FVF, false, false);
		if (void* data = container.LockVertices())
		{
			std::memcpy(data, vertices, count * sizeof(SRiverVertex));
			container.UnlockVertices();
		}
	};
	auto body = std::make_unique<CPrimitivesContainer>(true, 1);
	fill(*body, m_Vertices.data(), m_Vertices.size());
	m_Bodies.push_back(std::move(body));

	// The mouth piece: twice the last width across, 3 pixels on downstream, its column of
	// the mouth texture by kind; without a kind an empty list.
	const int32_t kind = m_MouthKinds[index];
	if (kind == -1 || m_Vertices.size() < 2)
	{
		m_Mouths.push_back(std::make_unique<CPrimitivesContainer>(false, 0));
		return;
	}
	const SRiverVertex& ln = m_Vertices[m_Vertices.size() - 2];
	const SRiverVertex& rn = m_Vertices[m_Vertices.size() - 1];
	const CVector3 across{ln.x - rn.x, ln.y - rn.y, ln.z - rn.z};
	const float length = std::sqrt(across.x * across.x + across.y * across.y + across.z * across.z);
	const CVector3 mid{rn.x + across.x * 0.5f, rn.y + across.y * 0.5f, rn.z + across.z * 0.5f};
	const CVector3 unit = Normalised(across);
	const CVector3 forward = Normalised(CVector3{unit.z, 0.0f, -unit.x});
	const CVector3 f{forward.x * 3.0f, forward.y * 3.0f, forward.z * 3.0f};
	const CVector3 outer{mid.x + unit.x * length, mid.y + unit.y * length, mid.z + unit.z * length};
	const CVector3 inner{mid.x - unit.x * length, mid.y - unit.y * length, mid.z - unit.z * length};
	const float e = static_cast<float>(kind);
	const float q = static_cast<float>(computed);
	const SRiverVertex mouth[4] = {
	    {outer.x, outer.y, outer.z, (e + 1.0f) * m_MouthStep, 0.0f, 1.0f, q},
	    {inner.x, inner.y, inner.z, e * m_MouthStep, 0.0f, 0.0f, q + 1.0f},
	    {outer.x + f.x, outer.y + f.y, outer.z + f.z, (e + 1.0f) * m_MouthStep, 1.0f, 1.0f, q + 2.0f},
	    {inner.x + f.x, inner.y + f.y, inner.z + f.z, e * m_MouthStep, 1.0f, 0.0f, q + 3.0f}};
	auto piece = std::make_unique<CPrimitivesContainer>(true, 1);
	fill(*piece, mouth, 4);
	m_Mouths.push_back(std::move(piece));
}

// --- drawing

int CRiverManager::DrawVisible(CEffect& effect, const std::vector<std::unique_ptr<CPrimitivesContainer>>& containers,
                               float worldX, float worldZ, int left, int top, int width, int height)
{
	CDevice& device = *m_pGraphics->GetDevice();
	const int mapWidth = m_pMap->GetWidth();
	int drawn = 0;
	// The map's own copy first, then the copies a map width east and west of it.
	for (const int offset : {0, mapWidth, -mapWidth})
	{
		if (offset != 0 && mapWidth <= 0)
			break;
		bool placed = false;
		for (size_t river = 0; river < containers.size(); ++river)
		{
			// A river without a mouth piece has an empty one: nothing to draw.
			if (containers[river]->GetVertexCount() == 0)
				continue;
			const TRectangle& rectangle = m_Rectangles[river];
			const int x = rectangle[0] + offset;
			if (x > left + width || x + rectangle[2] < left || rectangle[1] > top + height ||
			    rectangle[1] + rectangle[3] < top)
				continue;
			if (!placed)
			{
				effect.SetMatrix(m_World, CMatrix4x4::Translation(worldX + static_cast<float>(offset), 0.0f, worldZ));
				effect.CommitChanges();
				placed = true;
			}
			containers[river]->Draw(device);
			++drawn;
		}
	}
	return drawn;
}

void CRiverManager::Draw(CMapCamera& mapView, CCameraView& view, float time)
{
	m_DrawnBodies = 0;
	m_DrawnMouths = 0;
	CDevice* device = m_pGraphics->GetDevice();
	CEffect* effect = m_pGraphics->GetEffectHandler().GetEffect(m_Effect);
	if (!device || !effect || !m_Technique)
		return;
	device->SetRenderState(D3DRS_ZWRITEENABLE, 0);
	const std::pair<float, float> position = mapView.GetPosition();
	const CCamera& camera = view.GetCamera();
	effect->SetTechnique(m_Technique);
	uint32_t passes = 0;
	effect->Begin(&passes, 0);
	effect->BeginPass(0);
	CTextureHandler& textures = m_pGraphics->GetTextureHandler();
	const std::pair<int, int> colorMap = textures.GetTextureSize(m_ColorMapTexture);
	effect->SetFloat(m_ColorMapHeight, static_cast<float>(colorMap.second));
	effect->SetFloat(m_ColorMapWidth, static_cast<float>(colorMap.first));
	effect->SetFloat(m_ColorMapTextureHeight, static_cast<float>(NextPowerOfTwo(static_cast<uint32_t>(colorMap.second))));
	effect->SetFloat(m_ColorMapTextureWidth, static_cast<float>(NextPowerOfTwo(static_cast<uint32_t>(colorMap.first))));
	effect->SetFloat(m_MapWidth, static_cast<float>(m_pMap->GetWidth()));
	effect->SetFloat(m_MapHeight, static_cast<float>(m_pMap->GetHeight()));
	effect->SetMatrix(m_World, CMatrix4x4::Translation(-position.first, 0.0f, -position.second));
	effect->SetMatrix(m_View, camera.GetViewMatrix());
	effect->SetMatrix(m_Projection, camera.GetProjectionMatrix());
	effect->SetTexture(m_Tex0, textures.GetTexture(m_BodyTexture));
	effect->SetTexture(m_Tex1, textures.GetTexture(m_MovementTexture));
	effect->SetTexture(m_Tex3, textures.GetTexture(m_ColorMapTexture));
	effect->SetMatrix(m_AbsoluteWorld, CMatrix4x4::Identity());
	effect->SetFloat(m_Time, time);
	effect->CommitChanges();
	// The part of the map in view, around the map view's position.
	const int width = mapView.GetHorizontalViewRange();
	const int height = mapView.GetVerticalViewRange();
	const int left = static_cast<int>(position.first - static_cast<float>(width / 2));
	const int top = static_cast<int>(position.second - static_cast<float>(height / 2));
	m_DrawnBodies = DrawVisible(*effect, m_Bodies, -position.first, -position.second, left, top, width, height);
	effect->SetTexture(m_Tex0, textures.GetTexture(m_MouthTexture));
	effect->CommitChanges();
	m_DrawnMouths = DrawVisible(*effect, m_Mouths, -position.first, -position.second, left, top, width, height);
	effect->EndPass();
	effect->End();
	device->SetRenderState(D3DRS_ZENABLE, 1);
	device->SetRenderState(D3DRS_ZWRITEENABLE, 1);
}
