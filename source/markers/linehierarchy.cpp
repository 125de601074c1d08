/*
 * Turns the unit tree below a root into line quads and draws them over the map. Update compares
 * the tree with a snapshot of army ids and locations; when they differ, Rebuild takes a new
 * snapshot, walks the tree again for the quads and fills the buffers. Draw then advances the
 * scroll time and hands the buffers to the one shared renderer. That renderer's Init has to come
 * before a Rebuild, as the buffers get their device and vertex declaration from it.
 */
#include "markers/linehierarchy.h"

#include "defs/datafiles.h"
#include "defs/directorysettings.h"
#include "graphics/camera.h"
#include "graphics/cameraview.h"
#include "graphics/device.h"
#include "graphics/effect.h"
#include "graphics/effecthandler.h"
#include "graphics/kyvgraphics.h"
#include "graphics/texturehandler.h"
#include "graphics/vertexdeclaration.h"
#include "markers/maplines.h"
#include "map/map.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "units/unit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
CLineHierarchyRenderer::TFatalHandler g_LineHierarchyFatalHandler = &ShowMapLineFatalAndExit;
bool g_LineHierarchyDeclarationFails = false;

// Stream 0: the map position, three texture floats and the colour.
const SVertexElement HIERARCHY_ELEMENTS[] = {{0, 0, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_POSITION, 0},
                                             {0, 8, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_TEXCOORD, 0},
                                             {0, 20, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
                                             D3DDECL_END};

const CID& ParentId(const CUnit& unit)
{
	// Static because the function hands out a reference, which must stay valid after the call. A
	// unit without a parent thus compares like one whose parent has an empty id.
	static const CID none;
	return unit.GetParent() != nullptr ? unit.GetParent()->GetId() : none;
}

// The "unit" position of the province the unit stands in.
bool UnitPoint(const CUnit& unit, float& x, float& y)
{
	// A unit without a province, or a province without a template, has no point: the answer is
	// false, x and y stay as they were, and WalkLines leaves the line out.
	const CProvince* province = unit.GetLocationProvince();
	const CProvinceTemplate* shape = province != nullptr ? province->GetTemplate() : nullptr;
	if (shape == nullptr)
		return false;
	const SPixel point = shape->GetUnitPosition();
	x = static_cast<float>(point.x);
	y = static_cast<float>(point.y);
	return true;
}

float MapWidth()
{
	const CMap* map = CMap::GetInstance();
	// A width of 0 turns the wrapping off in AddHierarchyLineQuad, since shifting an end by 0
	// moves nothing.
	return map != nullptr ? static_cast<float>(map->GetWidth()) : 0.0f;
}
} // namespace

// ---------------------------------------------------------------------------------------
// The renderer

CLineHierarchyRenderer& CLineHierarchyRenderer::Get()
{
	// Made on the first call. The class has no destructor of its own, so the declaration and the
	// texture are let go only by a call of Release.
	static CLineHierarchyRenderer renderer;
	return renderer;
}

void CLineHierarchyRenderer::SetFatalHandler(TFatalHandler handler)
{
	// Null brings the default back, so Init can call the pointer without a test.
	g_LineHierarchyFatalHandler = handler != nullptr ? handler : &ShowMapLineFatalAndExit;
}

void CLineHierarchyRenderer::SetDeclarationFails(bool fails)
{
	g_LineHierarchyDeclarationFails = fails;
}

CDevice* CLineHierarchyRenderer::GetDevice() const
{
	return m_pGraphics != nullptr ? m_pGraphics->GetDevice() : nullptr;
}

void CLineHierarchyRenderer::Release()
{
	SafeRelease(m_pDeclaration);
	// The texture can be released only through the graphics that loaded it, so m_pGraphics is
	// cleared after this step.
	if (m_LineTexture > 0 && m_pGraphics != nullptr)
		m_pGraphics->GetTextureHandler().ReleaseTexture(m_LineTexture);
	m_LineTexture = 0;
	m_pEffect = nullptr;
	m_pGraphics = nullptr;
}

void CLineHierarchyRenderer::Init(CKyvGraphics* graphics)
{
	// 1.
	CDevice* device = graphics != nullptr ? graphics->GetDevice() : nullptr;
	if (device == nullptr)
		return;
	// The slot number belongs to the texture handler of the earlier graphics. Kept, it would make
	// ReloadMapLineTexture release that number in the new handler, where it may stand for another
	// texture.
	if (m_pGraphics != graphics)
		m_LineTexture = 0;
	m_pGraphics = graphics;
	if (!CreateMapLineDeclaration(*device, HIERARCHY_ELEMENTS, g_LineHierarchyDeclarationFails, m_pDeclaration))
	{
		g_LineHierarchyFatalHandler("CreateVertexDeclaration failed!! (HierarchyVertexDecl)");
		return;
	}
	// 2.-4. The effect may lack "Time".
	m_pEffect = LoadMapLineEffect(*graphics, EFFECT_FILE, EFFECT_NAME, m_ViewProjectionHandle, m_CameraPositionHandle);
	if (m_pEffect != nullptr)
	{
		m_LineTextureHandle = m_pEffect->GetParameterByName(0, "LineTexture");
		m_TimeHandle = m_pEffect->GetParameterByName(0, "Time");
		m_TechniqueHandle = m_pEffect->GetTechniqueByName("Hierarchy");
	}
	// 5. Slot 0 stands for none here.
	ReloadMapLineTexture(graphics->GetTextureHandler(), m_LineTexture, 0, TEXTURE_FILE);
}

void CLineHierarchyRenderer::Draw(CCameraView& view, float positionX, float positionY, float mapWidth,
                                  CPrimitivesContainer& lines, float time)
{
	(void)view;
	// 1.
	CCameraView* current = m_pGraphics != nullptr ? m_pGraphics->GetCurrentCameraView() : nullptr;
	CDevice* device = m_pGraphics != nullptr ? m_pGraphics->GetDevice() : nullptr;
	if (lines.GetPrimitiveCount() == 0 || current == nullptr || device == nullptr || m_pEffect == nullptr)
		return;
	// Counts only the draws that got past the tests above, not the calls.
	++m_DrawCount;
	// 2. Over the terrain; the depth states come back afterwards.
	const CMapLineDepthStates depth(*device);
	// 3.-4.
	const uint32_t passes =
	    BeginMapLineEffect(*m_pEffect, m_TechniqueHandle, m_ViewProjectionHandle, current->GetCamera());
	m_pEffect->SetTexture(m_LineTextureHandle,
	                      m_LineTexture > 0 ? m_pGraphics->GetTextureHandler().GetTexture(m_LineTexture) : nullptr);
	if (m_TimeHandle != 0)
		m_pEffect->SetFloat(m_TimeHandle, time);
	// 5. Once where the lines lie, once a map width further east (for the lines seen
	// across the seam).
	device->SetVertexDeclaration(m_pDeclaration);
	for (uint32_t pass = 0; pass < passes; ++pass)
	{
		m_pEffect->BeginPass(pass);
		m_pEffect->SetVector(m_CameraPositionHandle, CVector4{positionX, positionY, 0.0f, 0.0f});
		m_pEffect->CommitChanges();
		lines.Draw(*device);
		// Moving the position west by a map width shows the lines that much further east: with a
		// width of 5000, a vertex at x = -50 appears where x = 4950 would. The value changes
		// inside the pass, so CommitChanges has to follow before the draw, or the second copy
		// would land on the first.
		m_pEffect->SetVector(m_CameraPositionHandle, CVector4{positionX - mapWidth, positionY, 0.0f, 0.0f});
		m_pEffect->CommitChanges();
		lines.Draw(*device);
		m_pEffect->EndPass();
	}
	m_pEffect->End();
	device->SetVertexDeclaration(nullptr);
}

// ---------------------------------------------------------------------------------------
// The hierarchy

CLineHierarchy::CLineHierarchy() : m_Lines(false, 0)
{
}

CLineHierarchy::~CLineHierarchy()
{
	m_Lines.Release();
}

bool CLineHierarchy::IsLineUnit(const CUnit& unit)
{
	// The snapshot walks and the line walk share this test, so they deal with the same set of
	// armies. A unit that fails it is only passed over itself; WalkSnapshot and WalkLines still go
	// on to its children.
	return unit.IsArmy() && !unit.IsCarriedByNavy() && !unit.IsCarriedByAir();
}

uint32_t CLineHierarchy::GetLineColour(int depth, bool outOfRange)
{
	// Being out of range wins over the depth, so even the root's own line takes this colour.
	if (outOfRange)
		return OUT_OF_RANGE_COLOUR;
	switch (depth)
	{
	case 0:
		return ROOT_COLOUR;
	case 1:
		return CHILD_COLOUR;
	case 2:
		return GRANDCHILD_COLOUR;
	default:
		return DEEPER_COLOUR;
	}
}

float CLineHierarchy::GetHalfWidth(const CUnit& unit)
{
	// Index 0 gives 0.2 and index 4 gives 1.0. An index of -1 would give 0, for which
	// AddHierarchyLineQuad adds no quad.
	return static_cast<float>(unit.GetEchelonSymbolIndex() + 1) * 0.2f;
}

// A null root goes through Rebuild as well, which returns before it touches the snapshot or the
// buffers. Choosing the same root again, with nothing changed, therefore shows the kept lines
// without filling the buffers anew.
void CLineHierarchy::Update(CUnit* root)
{
	m_Enabled = root != nullptr;
	if (!IsUnchanged(root))
		Rebuild(root);
	else if (m_Vertices.empty())
		m_Enabled = false; // an unchanged hierarchy without lines stays disabled
}

// Visits parents before children in the same order as WalkSnapshot, so the counter pairs the nth
// army met with the nth entry. Two siblings that trade places are noticed because the ids no
// longer match. The two walks must keep the same order and the same test.
bool CLineHierarchy::WalkUnchanged(const CUnit& unit, size_t& counter) const
{
	if (counter >= m_Snapshot.size())
		return false;
	if (IsLineUnit(unit))
	{
		const SEntry& entry = m_Snapshot[counter];
		if (entry.unit != unit.GetId() || entry.location != unit.GetLocation())
			return false;
		++counter;
	}
	for (const CUnit* child : unit.GetChildren())
		if (child != nullptr && !WalkUnchanged(*child, counter))
			return false;
	return true;
}

bool CLineHierarchy::IsUnchanged(const CUnit* root) const
{
	// The root's parent is outside the walk, yet the root's own line ends at it, so its id is kept
	// and compared separately.
	if (root != nullptr && ParentId(*root) != m_RootParent)
		return false;
	// The final count catches armies gone from the end: with A, B and C stored and only A and B
	// left, both match, but the counter stops at 2 of 3.
	size_t counter = 0;
	if (root != nullptr && !WalkUnchanged(*root, counter))
		return false;
	// Without a root and with an empty snapshot this answers a change: the rebuild leaves
	// the lines disabled.
	return root != nullptr && counter == m_Snapshot.size();
}

void CLineHierarchy::WalkSnapshot(const CUnit& unit)
{
	if (IsLineUnit(unit))
		m_Snapshot.push_back(SEntry{unit.GetId(), unit.GetLocation()});
	for (const CUnit* child : unit.GetChildren())
		if (child != nullptr)
			WalkSnapshot(*child);
}

void CLineHierarchy::WalkLines(const CUnit& unit, int depth, float mapWidth)
{
	// Holds for the root too: its line runs up to its own parent, outside the walked tree, at
	// depth 0. Depth counts tree levels, including those of units that draw no line.
	const CUnit* parent = unit.GetParent();
	if (IsLineUnit(unit) && parent != nullptr && parent->GetLocation() != unit.GetLocation())
	{
		float fromX = 0.0f, fromY = 0.0f, toX = 0.0f, toY = 0.0f;
		if (UnitPoint(unit, fromX, fromY) && UnitPoint(*parent, toX, toY))
		{
			const bool outOfRange = unit.IsOutOfHQRange();
			AddHierarchyLineQuad(m_Vertices, m_Indices, fromX, fromY, toX, toY, mapWidth, GetHalfWidth(unit),
			                     GetLineColour(depth, outOfRange), outOfRange);
		}
	}
	for (const CUnit* child : unit.GetChildren())
		if (child != nullptr)
			WalkLines(*child, depth + 1, mapWidth);
}

void CLineHierarchy::Rebuild(CUnit* root)
{
	// Calls with a null root count as well.
	++m_Rebuilds;
	// 1.
	if (root == nullptr)
	{
		m_Enabled = false;
		return;
	}
	// 2.
	m_Snapshot.clear();
	m_RootParent = ParentId(*root);
	WalkSnapshot(*root);
	// 3. Quads of 16-bit indices: a hierarchy stops at 16,383 lines.
	m_Lines.Release();
	m_Vertices.clear();
	m_Indices.clear();
	WalkLines(*root, 0, MapWidth());
	constexpr size_t MAX_LINES = 16383;
	if (m_Vertices.size() > MAX_LINES * 4)
	{
		// Beyond 65,536 vertices the 16-bit indices have wrapped round to the first quads. Cutting
		// both vectors at the same line, 4 vertices and 6 indices each, removes those quads whole;
		// the last index left is 65,531.
		m_Vertices.resize(MAX_LINES * 4);
		m_Indices.resize(MAX_LINES * 6);
	}
	if (m_Vertices.empty())
	{
		m_Enabled = false;
		return;
	}
	// 4.
	CLineHierarchyRenderer& renderer = CLineHierarchyRenderer::Get();
	CUnknown* declaration = renderer.GetDeclaration();
	CDevice* device = renderer.GetDevice();
	m_Enabled = true;
	if (device == nullptr)
		return;
	FillMapLineBuffers(m_Lines, *device, declaration, m_Vertices.data(), static_cast<int>(m_Vertices.size()),
	                   sizeof(SHierarchyVertex), m_Indices.data(), static_cast<int>(m_Indices.size()));
}

void CLineHierarchy::AddHierarchyLineQuad(std::vector<SHierarchyVertex>& vertices, std::vector<uint16_t>& indices,
                                          float fromX, float fromY, float toX, float toY, float mapWidth,
                                          float halfWidth, uint32_t colour, bool outOfRange)
{
	// 1.
	const float flag = outOfRange ? 0.0f : 1.0f;
	// 2. The shorter way across the wrapping world.
	const float half = mapWidth * 0.5f;
	// With a width of 5000, a line from 100 to 4900 spans 4800, more than 2500, so its end moves
	// to -100 and the line is 200 long. In the other direction the start moves instead. Either way
	// the shifted end lies west of the map, and the renderer's second copy shows the line at the
	// eastern edge.
	if (toX - fromX > half)
		toX -= mapWidth;
	else if (fromX - toX > half)
		fromX -= mapWidth;
	const float dx = toX - fromX;
	const float dy = toY - fromY;
	const float length = std::sqrt(dx * dx + dy * dy);
	// A unit and its parent on one point have no line.
	if (!(length > 0.0f) || !(halfWidth > 0.0f))
		return;
	// 3.
	const float ox = dy * halfWidth / length;
	// (ox, oy) is the line's direction turned by a right angle and scaled to the half width: from
	// (0, 0) to (3, 4) with a half width of 1 it is (0.8, -0.6).
	const float oy = -dx * halfWidth / length;
	// 4.
	const float k = length / (2.0f * halfWidth) * 0.2f;
	// k grows by 1 for every five line widths, so the pattern isn't stretched on long lines: a
	// length of 100 with a half width of 0.4 gives 25. q is the index of the quad's first corner
	// and must be taken before the corners are added.
	const uint16_t q = static_cast<uint16_t>(vertices.size());
	vertices.push_back(SHierarchyVertex{fromX - ox, fromY - oy, 0.0f, 0.0f, flag, colour});
	vertices.push_back(SHierarchyVertex{fromX + ox, fromY + oy, 1.0f, 0.0f, flag, colour});
	vertices.push_back(SHierarchyVertex{toX - ox, toY - oy, 0.0f, k, flag, colour});
	vertices.push_back(SHierarchyVertex{toX + ox, toY + oy, 1.0f, k, flag, colour});
	// 5.
	const uint16_t quad[6] = {q, static_cast<uint16_t>(q + 1), static_cast<uint16_t>(q + 2),
	                          static_cast<uint16_t>(q + 1), static_cast<uint16_t>(q + 3), static_cast<uint16_t>(q + 2)};
	indices.insert(indices.end(), quad, quad + 6);
}

void CLineHierarchy::Draw(CCameraView& view, float positionX, float positionY, float elapsedSeconds)
{
	if (!m_Enabled)
		return;
	// Time runs only while the lines are enabled. The wrap subtracts rather than resets, so the
	// remainder is kept: 99.9 plus a step of 0.2 goes on from about 0.1.
	m_Time += std::max(elapsedSeconds, MIN_STEP);
	if (m_Time > TIME_WRAP)
		m_Time -= TIME_WRAP;
	CLineHierarchyRenderer::Get().Draw(view, positionX, positionY, MapWidth(), m_Lines, m_Time);
}
