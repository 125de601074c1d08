/*
 * Draws an arrow along the ground as a chain of textured ribbons, one part per run of points, with
 * a flat head on the last part. BuildParts creates the parts and adds them to the receiving scene;
 * each part builds its strip in its constructor, asking the arrow for ground heights, and the head
 * follows because it starts at the strip's last two vertices. Vertex colours carry section
 * numbers, and Render passes the part's progress to the effect on the same scale. Advance spreads
 * one running total over the parts, 100 for each.
 */
#include "objects/multipartarrow.h"

#include "graphics/cameraview.h"
#include "graphics/geometrybuffers.h"
#include "graphics/graphics.h"
#include "graphics/texturehandler.h"

#include <algorithm>
#include <cmath>

namespace
{
// The spline's tension -0.4: s = (1 - tension) / 2.
constexpr float SPLINE_S = 0.7f;
// The ribbon lies this far above the ground.
constexpr float LIFT = 0.6f;

// A zero vector stays zero instead of dividing by zero, so a stretch with no movement across the
// ground gives a ribbon of no width there.
CVector3 Normalized(const CVector3& v)
{
	const float length = v.Length();
	return length > 0.0f ? CVector3{v.x / length, v.y / length, v.z / length} : CVector3{};
}

// The cardinal spline through b and c (a before, d after) at t.
CVector3 Spline(const CVector3& a, const CVector3& b, const CVector3& c, const CVector3& d, float t)
{
	// The four weights add up to 1 for each t. At t = 0 only b counts and at t = 1 only c, so the
	// curve passes through its points; at 0.5 the weights are -0.0875, 0.5875, 0.5875 and -0.0875.
	const float s = SPLINE_S;
	const float t2 = t * t;
	const float t3 = t2 * t;
	const float wa = -s * t + 2.0f * s * t2 - s * t3;
	const float wb = 1.0f + (s - 3.0f) * t2 + (2.0f - s) * t3;
	const float wc = s * t + (3.0f - 2.0f * s) * t2 + (s - 2.0f) * t3;
	const float wd = s * t3 - s * t2;
	return wa * a + wb * b + wc * c + wd * d;
}
} // namespace

// ---------------------------------------------------------------------------------------
// A part

CMultipartArrowPart::CMultipartArrowPart(CArrowType* type, CGraphics* graphics, const std::vector<CVector3>& run,
                                         CScene* receiver, int startIndex, CMultipartArrow* arrow,
                                         const CVector3& origin, bool first, bool last)
    : C3dVisibleObject(type), m_pArrowType(type), m_pGraphics(graphics), m_pReceiver(receiver), m_Points(run),
      m_pArrow(arrow), m_StartIndex(startIndex), m_Origin(origin)
{
	SetType(type);
	// Room for the head, which starts at the new end. A last run of fewer than three
	// points has nothing to trim against: it stays whole.
	if (last && m_Points.size() >= 3)
	{
		// Works on the part's own copy of the run. With points at 0, 10, 20 and 30 along a line,
		// 10 moves to 13 and 30 is dropped, which leaves 0, 13 and 20.
		const size_t n = m_Points.size();
		const CVector3& p2 = m_Points[n - 2];
		CVector3& p3 = m_Points[n - 3];
		p3 = CVector3{0.7f * p3.x + 0.3f * p2.x, 0.7f * p3.y + 0.3f * p2.y, 0.7f * p3.z + 0.3f * p2.z};
		m_Points.pop_back();
	}
	if (CEffect* effect = type ? type->GetEffect() : nullptr)
	{
		m_Technique = effect->GetTechniqueByName("tec0");
		m_Texture = effect->GetParameterByName(0, "tex0");
		m_CurrentState = effect->GetParameterByName(0, "CurrentState");
		m_WorldViewProjection = effect->GetParameterByName(0, "WorldViewProjectionMatrix");
		m_FirstColour = effect->GetParameterByName(0, "vFirstColor");
		m_SecondColour = effect->GetParameterByName(0, "vSecondColor");
	}
	BuildGeometry(first, last);
	// The strip is relative to the origin across the ground and absolute in height.
	CMatrix4x4 placement = CMatrix4x4::Identity();
	placement.m[3][0] = origin.x;
	placement.m[3][2] = origin.z;
	SetLocalMatrix(placement);
	SetMatrix(placement);
}

CMultipartArrowPart::~CMultipartArrowPart()
{
	ReleaseBuffers();
}

void CMultipartArrowPart::ReleaseBuffers()
{
	if (m_pStrip)
	{
		m_pStrip->Release();
		delete m_pStrip;
		m_pStrip = nullptr;
	}
	if (m_pHead)
	{
		m_pHead->Release();
		delete m_pHead;
		m_pHead = nullptr;
	}
}

void CMultipartArrowPart::BuildGeometry(bool first, bool)
{
	m_Positions.clear();
	m_TextureCoordinates.clear();
	m_Colors.clear();
	const int count = static_cast<int>(m_Points.size());
	if (count < 2)
		return;
	m_Positions.reserve(size_t(count) * SUBDIVISIONS);
	m_TextureCoordinates.reserve(size_t(count) * SUBDIVISIONS);
	// Relative to the origin, with a phantom point before the first and after the last.
	auto at = [&](int i) -> CVector3 {
		// The phantom mirrors the neighbour across the end point: points at x 0 and 10 get
		// phantoms at -10 and 20, which gives the spline a direction at both ends.
		if (i < 0)
		{
			const CVector3& p0 = m_Points[0];
			const CVector3 start{p0.x - m_Origin.x, -m_Origin.y, p0.z - m_Origin.z};
			return start - (m_Points[1] - p0);
		}
		if (i >= count)
		{
			const CVector3 last = m_Points[size_t(count - 1)] - m_Origin;
			return last + (last - (m_Points[size_t(count - 2)] - m_Origin));
		}
		return m_Points[size_t(i)] - m_Origin;
	};
	const float width = m_pArrowType ? m_pArrowType->GetSize() : 0.0f;
	// A start of 3 skips the intervals 0 and 1, so the ribbon begins at point 2; 0 and 1 both keep
	// the whole run, and a start at or above the point count leaves no ribbon. Each part of the
	// arrow gets the same value.
	const int start = std::max(m_StartIndex, 0);
	for (int i = 0; i + 1 < count; ++i)
	{
		const CVector3 a = at(i - 1), b = at(i), c = at(i + 1), d = at(i + 2);
		for (int j = 0; j <= SUBDIVISIONS; ++j)
		{
			const CVector3 here = Spline(a, b, c, d, float(j) / SUBDIVISIONS);
			// At the last step t passes 1 and the curve is extrapolated a little, just to get a
			// direction there.
			const CVector3 ahead = Spline(a, b, c, d, float(j + 1) / SUBDIVISIONS);
			const CVector3 direction = Normalized(ahead - here);
			// A quarter turn across the ground: travel along +z gives a side of -x, the left edge.
			// The curve's own height plays no part in the ribbon, since the side is normalised
			// without y and the vertices take their height from the ground.
			const CVector3 side = Normalized(CVector3{-direction.z, 0.0f, direction.x});
			const CVector3 half = (width * 0.5f) * side;
			const CVector3 left = here + half;
			const CVector3 right = here - half;
			const float heightLeft = m_pArrow ? m_pArrow->GetHeightAt(left.x + m_Origin.x, left.z + m_Origin.z) : 0.0f;
			const float heightRight =
			    m_pArrow ? m_pArrow->GetHeightAt(right.x + m_Origin.x, right.z + m_Origin.z) : 0.0f;
			// Both edges take the higher ground, which keeps the ribbon level across its width:
			// heights of 2 and 3 put both at 3.6.
			const float height = std::max(heightLeft, heightRight) + LIFT;
			if (i + 1 < start)
				continue;
			if (j == 0 && m_Positions.size() > 2)
			{
				// A later interval starts where the last one ended.
				const CVector3 lastLeft = m_Positions[m_Positions.size() - 2];
				const CVector3 lastRight = m_Positions[m_Positions.size() - 1];
				m_Positions.push_back(lastLeft);
				m_Positions.push_back(lastRight);
			}
			else
			{
				m_Positions.push_back(CVector3{left.x, height, left.z});
				m_Positions.push_back(CVector3{right.x, height, right.z});
			}
			// The texture spans the width only; its second coordinate stays the same along the
			// whole ribbon.
			m_TextureCoordinates.emplace_back(1.0f, 0.5f);
			m_TextureCoordinates.emplace_back(0.0f, 0.5f);
		}
	}
	// Section numbers, grouped so that there are at most 256 of them; the first part's
	// first six cross-sections fade in.
	const int positions = static_cast<int>(m_Positions.size());
	// 300 cross-sections give a step of 2. The first cross-section then has number 0 alone, and
	// each following number covers two cross-sections, four vertices.
	const int step = (positions / 2) / 256 + 1;
	uint32_t counter = 0;
	m_Colors.reserve(size_t(positions));
	for (int v = 0; v < positions; ++v)
	{
		const uint32_t alpha = first && v < 12 ? 0u : 255u;
		m_Colors.push_back(alpha << 24 | counter);
		if (v != 0 && (v - 1) % (2 * step) == 0)
			++counter;
	}
	// BuildHead and Render both read this count, so the strip has to be built before them.
	m_SectionCount = static_cast<int>(counter);
	if (m_pStrip)
	{
		m_pStrip->Release();
		delete m_pStrip;
		m_pStrip = nullptr;
	}
	if (positions > 2 && m_pGraphics && m_pGraphics->GetDevice())
	{
		SStripBufferSource source;
		source.positions = m_Positions;
		source.textureCoordinates = m_TextureCoordinates;
		source.transform = CMatrix4x4::Identity();
		source.colors = m_Colors;
		m_pStrip = m_pGraphics->CreateStripBuffer(source);
	}
}

void CMultipartArrowPart::BuildHead()
{
	if (m_Positions.size() < 2)
		return;
	const CVector3 left = m_Positions[m_Positions.size() - 2];
	const CVector3 right = m_Positions[m_Positions.size() - 1];
	const CVector3 across = Normalized(left - right);
	// Turns the left-pointing vector forward: -x across gives +z, the direction of travel. With a
	// width of 2 the head's corners lie 2 beyond each edge, 6 apart, and the tip 4 ahead of the
	// base.
	const CVector3 forward{across.z, 0.0f, -across.x};
	const float width = m_pArrowType ? m_pArrowType->GetSize() : 0.0f;
	const CVector3 base = right + 0.5f * across;
	const CVector3 tip = base + (2.0f * width) * forward;
	SMeshBufferSource source;
	source.positions = {base, left + width * across, tip, right - width * across, base, tip};
	source.normals.assign(6, CVector3{0.0f, 1.0f, 0.0f});
	source.transform = CMatrix4x4::Identity();
	// The head's number is the section count, which is no lower than any number on the ribbon.
	source.color = 0xFF000000u | (static_cast<uint32_t>(m_SectionCount) & 0xFFFFFFu);
	source.secondTexture = m_pArrowType ? m_pArrowType->GetBodyTextureName() : CString();
	static const float COORDINATES[6][2] = {{0.5f, 0.0f}, {0.85f, 0.0f}, {0.85f, 1.0f},
	                                        {0.15f, 0.0f}, {0.5f, 0.0f},  {0.15f, 1.0f}};
	for (const auto& pair : COORDINATES)
		source.textureRecords.push_back(SMeshTextureRecord{0, pair});
	if (m_pHead)
	{
		m_pHead->Release();
		delete m_pHead;
		m_pHead = nullptr;
	}
	if (m_pGraphics && m_pGraphics->GetDevice())
		m_pHead = m_pGraphics->CreateMeshBuffer(source);
}

// Compares the angle from (a, b) to (c, d) with a quarter turn. From (0, 0) to (1, 5) it is about
// 1.37, so true; to (-1, 5) it is -1.37 plus pi, about 1.77, so false. Two equal points give
// false.
bool CMultipartArrowPart::IsNotLeftOf(float a, float b, float c, float d)
{
	const float dx = c - a;
	const float dy = d - b;
	if (dx == 0.0f)
		return dy != 0.0f;
	double angle = std::atan(static_cast<double>(dy) / dx);
	if (dx < 0.0f)
		angle += 3.14159265358979323846;
	return angle <= 3.14159265358979323846 / 2.0;
}

// Render ignores the matrix and the number it is handed and uses the part's own matrix, so
// placeholders do here.
void CMultipartArrowPart::RenderSecondary(CGraphics& graphics, bool)
{
	if (CDevice* device = graphics.GetDevice())
		Render(graphics, *device, CMatrix4x4::Identity(), 0.0f);
}

void CMultipartArrowPart::Render(CGraphics& graphics, CDevice& device, const CMatrix4x4&, float)
{
	CCameraView* view = graphics.GetCurrentCameraView();
	CEffect* effect = m_pArrowType ? m_pArrowType->GetEffect() : nullptr;
	if (!view || !effect)
		return;
	// The ribbon is still tested against the depth buffer but leaves no depth behind. The early
	// return above comes before any state is changed.
	device.SetRenderState(D3DRS_ZWRITEENABLE, 0);
	effect->SetTechnique(m_Technique);
	// Progress as a section number over 256: 50 percent of 128 sections gives 0.25.
	effect->SetFloat(m_CurrentState,
	                 static_cast<float>(m_Progress) / 100.0f * static_cast<float>(m_SectionCount) / 256.0f);
	CMatrix4x4 worldView;
	CMatrix4x4::Multiply(GetMatrix(), worldView, view->GetCamera().GetViewMatrix());
	CMatrix4x4 worldViewProjection;
	CMatrix4x4::Multiply(worldView, worldViewProjection, view->GetCamera().GetProjectionMatrix());
	effect->SetMatrix(m_WorldViewProjection, worldViewProjection);
	// The first colour is the type's second ("colortwo"), the second its first ("color").
	const CColor& first = m_pArrowType->GetColorTwo();
	const CColor& second = m_pArrowType->GetColor();
	effect->SetVector(m_FirstColour, {first.GetRed(), first.GetGreen(), first.GetBlue(), first.GetAlpha()});
	effect->SetVector(m_SecondColour, {second.GetRed(), second.GetGreen(), second.GetBlue(), second.GetAlpha()});
	CTextureHandler& textures = graphics.GetTextureHandler();
	uint32_t passes = 0;
	effect->Begin(&passes, 0);
	for (uint32_t pass = 0; pass < passes; ++pass)
	{
		effect->BeginPass(pass);
		if (m_Texture)
			effect->SetTexture(m_Texture, textures.FindTexture(m_pArrowType->GetBodyTextureName()));
		// Inside a pass, a changed effect parameter reaches the device only through this call, so
		// it must come before the draws.
		effect->CommitChanges();
		if (m_pStrip)
			m_pStrip->Draw();
		if (m_pHead)
		{
			CTexture* texture = textures.GetTexture(m_pHead->firstSlot);
			if (!texture)
			{
				device.SetTexture(0, nullptr);
				m_pHead->Draw(textures);
			}
			else
			{
				// The head changes four device states; their old values are put back after it, so
				// that they do not leak into the next pass or object.
				uint32_t blend = 0, colourOp = 0, colourArg = 0, alphaOp = 0;
				device.GetRenderState(D3DRS_ALPHABLENDENABLE, &blend);
				device.GetTextureStageState(0, D3DTSS_COLOROP, &colourOp);
				device.GetTextureStageState(0, D3DTSS_COLORARG1, &colourArg);
				device.GetTextureStageState(0, D3DTSS_ALPHAOP, &alphaOp);
				device.SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
				device.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
				device.SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
				device.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
				m_pHead->Draw(textures);
				device.SetRenderState(D3DRS_ALPHABLENDENABLE, blend);
				device.SetTextureStageState(0, D3DTSS_COLOROP, colourOp);
				device.SetTextureStageState(0, D3DTSS_COLORARG1, colourArg);
				device.SetTextureStageState(0, D3DTSS_ALPHAOP, alphaOp);
				device.SetTexture(0, nullptr);
			}
		}
		effect->CommitChanges();
		effect->EndPass();
	}
	effect->End();
	device.SetRenderState(D3DRS_ZWRITEENABLE, 1);
}

// ---------------------------------------------------------------------------------------
// The arrow

CMultipartArrow::CMultipartArrow(CArrowType* type, CGraphics* graphics, CScene* receiver,
                                 const std::vector<TRun>* paths, const std::vector<CVector3>* origins, int startIndex,
                                 bool openEnded)
    : CMultipartArrow(type, graphics, receiver, paths, origins, startIndex, openEnded, SDeferBuild{})
{
	// While a constructor runs, GetHeightAt resolves to this class's version, which answers 0,
	// even if a derived class has its own. The constructor with SDeferBuild leaves the call to
	// BuildParts until the object is complete; the paths and origins are kept as pointers and must
	// live until then.
	BuildParts();
}

CMultipartArrow::CMultipartArrow(CArrowType* type, CGraphics* graphics, CScene* receiver,
                                 const std::vector<TRun>* paths, const std::vector<CVector3>* origins, int startIndex,
                                 bool openEnded, SDeferBuild)
    : m_pPaths(paths), m_pOrigins(origins), m_pGraphics(graphics), m_pReceiver(receiver), m_StartIndex(startIndex),
      m_pType(type), m_OpenEnded(openEnded)
{
}

CMultipartArrow::~CMultipartArrow()
{
	for (CMultipartArrowPart* part : m_Parts)
		part->Hide();
	for (CMultipartArrowPart* part : m_Parts)
		DeletePart(part);
	m_Parts.clear();
}

float CMultipartArrow::GetHeightAt(float, float)
{
	return 0.0f;
}

// Appends to the part list without emptying it, so a second call would add a second set of parts.
void CMultipartArrow::BuildParts()
{
	if (!m_pPaths || !m_pOrigins)
		return;
	bool first = true;
	const size_t runs = std::min(m_pPaths->size(), m_pOrigins->size());
	for (size_t i = 0; i < runs; ++i)
	{
		// Being last only trims the run to make room for the head; an open-ended arrow keeps its
		// last run whole.
		const bool last = !m_OpenEnded && i + 1 == m_pPaths->size();
		const TRun& run = (*m_pPaths)[i];
		// An empty run makes no part and leaves the first flag up, so the fade-in goes to the
		// first run with points.
		if (run.empty())
			continue;
		auto* part = new CMultipartArrowPart(m_pType, m_pGraphics, run, m_pReceiver, m_StartIndex, this,
		                                     (*m_pOrigins)[i], first, last);
		if (m_pReceiver)
			m_pReceiver->AddObject(part);
		m_Parts.push_back(part);
		first = false;
	}
	// The head goes on the last part actually made, and BuildHead makes none if that part has no
	// strip vertices.
	if (!m_Parts.empty())
		m_Parts.back()->BuildHead();
}

// Does not touch the part list; the callers drop the pointer themselves. Without a graphics object
// the part has to leave the scene before it is deleted, or the scene would keep a dangling
// pointer.
void CMultipartArrow::DeletePart(CMultipartArrowPart* part)
{
	if (m_pGraphics)
		m_pGraphics->DeleteObject(part, m_pReceiver);
	else
	{
		if (m_pReceiver)
			m_pReceiver->RemoveObject(part);
		delete part;
	}
}

void CMultipartArrow::Show()
{
	for (CMultipartArrowPart* part : m_Parts)
		part->Show();
}

void CMultipartArrow::Hide()
{
	for (CMultipartArrowPart* part : m_Parts)
		part->Hide();
}

void CMultipartArrow::Advance(int amount)
{
	// The total is not limited, only each part's share: a total of 250 gives the parts 100, 100,
	// 50 and 0.
	m_ProgressTotal += amount;
	int k = 0;
	for (CMultipartArrowPart* part : m_Parts)
	{
		part->SetProgress(std::clamp(m_ProgressTotal - 100 * k, 0, 100));
		++k;
	}
}

int CMultipartArrow::RemoveFirstPart()
{
	if (m_Parts.empty())
		return 0;
	CMultipartArrowPart* part = m_Parts.front();
	part->Hide();
	m_Parts.pop_front();
	DeletePart(part);
	// The total starts over as well, so the next Advance fills the new first part from the
	// beginning.
	m_ProgressTotal = 0;
	for (CMultipartArrowPart* remaining : m_Parts)
		remaining->SetProgress(0);
	return 0;
}
