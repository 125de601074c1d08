/*
 * Draws a textured unit square that turns to the camera, and tests a ray against it. The type
 * holds one texture reference from Load to Unload and passes the texture's name to the panels it
 * creates. A panel builds both buffers in its constructor from one set of corners. Render derives
 * m_Facing from the device's view transform, so that must be set before the draw. HitTest goes by
 * GetMatrix(), which the facing enters through UpdateFacing.
 */
#include "objects/panel.h"

#include "files/reader.h"
#include "graphics/camera.h"
#include "graphics/geometrybuffers.h"
#include "graphics/graphics.h"
#include "graphics/texturehandler.h"

#include <cmath>

namespace
{
// In the order of the square's six vertices: u is x and v is 1 - y, because v runs down the image
// while y runs up.
constexpr float SQUARE_COORDINATES[6][2] = {{0, 1}, {0, 0}, {1, 1}, {1, 1}, {0, 0}, {1, 0}};

CVector3 Minus(const CVector3& a, const CVector3& b)
{
	return CVector3{a.x - b.x, a.y - b.y, a.z - b.z};
}

// The ray parameter at which the ray meets the triangle, or -1.
float IntersectTriangle(const CVector3& origin, const CVector3& direction, const CVector3& a, const CVector3& b,
                        const CVector3& c)
{
	const CVector3 edge1 = Minus(b, a);
	const CVector3 edge2 = Minus(c, a);
	CVector3 p;
	CVector3::Cross(p, direction, edge2);
	const float determinant = CVector3::Dot(edge1, p);
	// Near zero, the ray runs along the plane or the triangle has no area, and the division below
	// would blow up. The sign is not looked at, so both faces can be hit.
	if (std::fabs(determinant) < 1e-12f)
		return -1.0f;
	const float inverse = 1.0f / determinant;
	const CVector3 s = Minus(origin, a);
	const float u = CVector3::Dot(s, p) * inverse;
	if (u < 0.0f || u > 1.0f)
		return -1.0f;
	CVector3 q;
	CVector3::Cross(q, s, edge1);
	const float v = CVector3::Dot(direction, q) * inverse;
	if (v < 0.0f || u + v > 1.0f)
		return -1.0f;
	const float t = CVector3::Dot(edge2, q) * inverse;
	return t >= 0.0f ? t : -1.0f;
}
} // namespace

// ---------------------------------------------------------------------------------------
// The type

CPanelType::~CPanelType()
{
	if (m_TextureHeld && m_pTextureHandler)
		m_pTextureHandler->ReleaseTexture(m_TextureFile);
}

void CPanelType::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "textureFile"))
		reader.ReadString(m_TextureFile);
	else
		C3dObjectType::ReadToken(reader, key);
}

void CPanelType::Load(CGraphics& graphics)
{
	m_pGraphics = &graphics;
	m_pTextureHandler = &graphics.GetTextureHandler();
	// One reference however often the type is loaded.
	if (!m_TextureHeld && !m_TextureFile.IsEmpty())
	{
		m_pTextureHandler->LoadTexture(m_TextureFile, true);
		m_TextureHeld = true;
	}
}

void CPanelType::Unload(CGraphics&)
{
	if (m_TextureHeld && m_pTextureHandler)
		m_pTextureHandler->ReleaseTexture(m_TextureFile);
	m_TextureHeld = false;
}

CGraphicalObject* CPanelType::CreateInstance(CGraphics& graphics)
{
	return new CPanelObject(this, &graphics, m_TextureFile, &graphics.GetTextureHandler());
}

// ---------------------------------------------------------------------------------------
// Panels

CPanelObject::CPanelObject(CPanelType* type, CGraphics* graphics, const CString& textureFile,
                           CTextureHandler* textures)
    : C3dVisibleObject(type), m_pGraphics(graphics), m_pTextureManager(textures)
{
	SetType(type);
	// 2. Two triangles over the unit square, facing -z.
	const CVector3 positions[6] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
	SMeshBufferSource square;
	for (int i = 0; i < 6; ++i)
	{
		m_Positions[i] = positions[i];
		square.positions.push_back(positions[i]);
		square.normals.push_back(CVector3{0.0f, 0.0f, -1.0f});
		square.textureRecords.push_back(SMeshTextureRecord{0, SQUARE_COORDINATES[i]});
	}
	square.firstTexture = textureFile;
	if (textureFile.IsEmpty())
		square.color = 0xFFFFFFFFu;
	// 3. The backing: the square's vertices 1, 2, 3 and 6 as a strip.
	SStripBufferSource backing;
	for (int i : {0, 1, 2, 5})
	{
		backing.positions.push_back(positions[i]);
		backing.textureCoordinates.push_back({SQUARE_COORDINATES[i][0], SQUARE_COORDINATES[i][1]});
		backing.colors.push_back(0xFFFFFFFFu);
	}
	if (m_pGraphics)
	{
		m_pSquare = m_pGraphics->CreateMeshBuffer(square);
		m_pBacking = m_pGraphics->CreateStripBuffer(backing);
	}
	// 4.
	if (m_pTextureManager)
		m_pTextureManager->LoadTexture(BACKING_TEXTURE, true);
}

CPanelObject::~CPanelObject()
{
	if (m_pSquare)
		m_pSquare->Release();
	delete m_pSquare;
	if (m_pBacking)
		m_pBacking->Release();
	delete m_pBacking;
	if (m_pTextureManager)
		m_pTextureManager->ReleaseTexture(CString(BACKING_TEXTURE));
}

// Uses the facing of the last Render; before the first one m_Facing is the identity and the matrix
// is stored unchanged.
void CPanelObject::UpdateFacing(const CMatrix4x4& matrix)
{
	CMatrix4x4 world;
	CMatrix4x4::Multiply(m_Facing, world, matrix);
	SetMatrix(world);
}

void CPanelObject::Render(CGraphics& graphics, CDevice& device, const CMatrix4x4& world, float)
{
	// 1.
	const uint32_t color = GetColor().GetARGB();
	const bool tinted = color != 0xFFFFFFFFu;
	// The tint covers the backing alone: it is reset before the square is drawn, so the texture
	// keeps its own colours.
	if (tinted)
		graphics.SetColorFactor(color, true, true, false);
	// 2. The inverse of the view's rotation.
	CMatrix4x4 view;
	device.GetTransform(D3DTS_VIEW, view);
	// For a rotation without scale the transpose is the inverse, so no general inversion is
	// needed. It also moves the view's translation from row 3 to column 3, where the next step
	// clears it.
	for (int row = 0; row < 4; ++row)
		for (int column = 0; column < 4; ++column)
			m_Facing.m[row][column] = view.m[column][row];
	m_Facing.m[0][3] = m_Facing.m[1][3] = m_Facing.m[2][3] = 0.0f;
	m_Facing.m[3][0] = m_Facing.m[3][1] = m_Facing.m[3][2] = 0.0f;
	m_Facing.m[3][3] = 1.0f;
	CMatrix4x4 facing;
	// Multiply writes its second argument. With the facing first, a vertex is turned about the
	// panel's own origin, the corner (0, 0, 0), and then placed by world.
	CMatrix4x4::Multiply(m_Facing, facing, world);
	device.SetTransform(D3DTS_WORLD, facing);
	// 3.
	if (m_pBacking)
		m_pBacking->Draw();
	// 4.
	if (tinted)
		graphics.ResetColorFactor();
	// 5.
	if (m_pSquare && m_pTextureManager)
		m_pSquare->Draw(*m_pTextureManager);
}

float CPanelObject::HitTest(float, float, const CMatrix4x4& view, const CVector3& direction, CVector3*, bool)
{
	// 1. The eye and the ray in the panel's own space.
	CMatrix4x4 worldView;
	CMatrix4x4::Multiply(GetMatrix(), worldView, view);
	CMatrix4x4 inverse;
	if (!InvertMatrix(worldView, inverse))
		return -1.0f;
	// The eye is the origin of view space, so the inverse's translation row is the eye as the
	// panel sees it. A world-view matrix that only moves by (0, 0, 5) puts it at (0, 0, -5), and
	// the direction (0, 0, 1) then gives t = 5.
	const CVector3 origin{inverse.m[3][0], inverse.m[3][1], inverse.m[3][2]};
	// A direction takes no translation. It is not normalised again, so t keeps the measure of the
	// view-space ray even for a scaled panel.
	const CVector3 ray{direction.x * inverse.m[0][0] + direction.y * inverse.m[1][0] + direction.z * inverse.m[2][0],
	                   direction.x * inverse.m[0][1] + direction.y * inverse.m[1][1] + direction.z * inverse.m[2][1],
	                   direction.x * inverse.m[0][2] + direction.y * inverse.m[1][2] + direction.z * inverse.m[2][2]};
	// 2.-3.
	const float first = IntersectTriangle(origin, ray, m_Positions[0], m_Positions[1], m_Positions[2]);
	if (first >= 0.0f)
		return first;
	return IntersectTriangle(origin, ray, CVector3{0, 1, 0}, CVector3{1, 1, 0}, CVector3{1, 0, 0});
}
