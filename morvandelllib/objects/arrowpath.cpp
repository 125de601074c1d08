/*
 * Builds a curved arrow between two points as a ribbon and a flat head, and draws both. The
 * constructor does all the geometry once, along the x axis, and the matrices turn it towards the
 * end point, so moving the arrow needs no new buffers. Parameters applied later change only the
 * ribbon's texture and the blending. The object owns both buffers and holds its ribbon textures by
 * name until it is destroyed.
 */
#include "objects/arrowpath.h"

#include "graphics/geometrybuffers.h"
#include "graphics/graphics.h"
#include "graphics/texturehandler.h"
#include "objects/arrowtype.h"

#include <cmath>
#include <cstring>
#include <utility>

CArrowPathObject::CArrowPathObject(CArrowType* type, CGraphics* graphics, const float (&first)[16],
                                   const float (&second)[16], float size, CString textureFile, float endAt,
                                   CTextureHandler* textures, float height, int style, float heading)
    : C3dVisibleObject(type), m_pGraphics(graphics), m_pTextureManager(textures)
{
	SetType(type);
	CMatrix4x4 placement;
	std::memcpy(&placement.m[0][0], first, sizeof first);
	const CVector3 start{first[12], first[13], first[14]};
	const CVector3 end{second[12], second[13], second[14]};
	// 1. Only a difference in x gives a direction (the ratio is not taken otherwise).
	const float dx = end.x - start.x;
	const float dz = end.z - start.z;
	// The arc tangent covers only half of the circle, so a negative dx adds the other half: dx =
	// -1 and dz = 1 give -0.785 plus HALF_TURN.
	m_Direction = dx != 0.0f ? std::atan(dz / dx) : 0.0f;
	if (dx < 0.0f)
		m_Direction += HALF_TURN;
	SetMatrix(placement);
	// The local matrix already contains the turn, so the base class version is called; this
	// class's own would turn it twice.
	C3dVisibleObject::SetMatrix(GetLocalMatrix());
	// 6. The two ribbon textures are held for the arrow's life.
	if (m_pTextureManager)
	{
		m_pTextureManager->LoadTexture(WHITE_TEXTURE, true);
		m_pTextureManager->LoadTexture(STRIPED_TEXTURE, true);
	}
	m_TextureName = WHITE_TEXTURE;
	// 2. A start over the end has no length to divide: no ribbon, no head.
	const float distance = std::sqrt(dx * dx + dz * dz);
	// A hundred segments to a unit: a distance of 1.5 gives 150. Anything under 0.01 gives 0 and
	// ends below without buffers, which Render and the destructor allow for.
	const int n = static_cast<int>(distance * 100.0f);
	m_SegmentCount = n;
	if (n <= 0 || !m_pGraphics)
		return;
	const float step = endAt * 2.0f / static_cast<float>(n + 5);
	// A parabola that starts at start.y for x = -1 and peaks at "height" above it where t is 0.
	// With n = 95 and endAt = 1 the step is 0.02: x = 49 is the peak, and x = 94 has t = 0.9,
	// leaving 0.19 of the height.
	auto h = [&](float x) {
		const float t = (x + 1.0f) * step - 1.0f;
		return start.y + height * (1.0f - t * t);
	};
	const float baseLength = distance / static_cast<float>(n);
	// The slope of the last segment gives the head its tilt, so that it continues the curve.
	const float slope = (h(float(n - 1)) - h(float(n - 2))) / baseLength;
	const float endAngle = -std::atan(slope);
	// The head's horizontal reach is taken off the ribbon, whose n segments become shorter instead
	// of fewer.
	const float length = distance - heading * std::cos(endAngle);
	const float segment = length / static_cast<float>(n);
	const float halfWidth = size;
	// 3.
	SStripBufferSource strip;
	strip.transform = GetLocalMatrix();
	// The doubled first vertex makes a triangle without area. From here on positions and texture
	// coordinates must grow together, one pair for each vertex.
	strip.positions = {{0.0f, start.y, halfWidth}, {0.0f, start.y, halfWidth}, {0.0f, h(1.0f), halfWidth}};
	strip.textureCoordinates = {{0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}};
	const float centre = static_cast<float>(n) * (2.0f - endAt) / 2.0f;
	const float windowStart = centre - WINDOW_SEGMENTS / 2.0f;
	const float windowEnd = centre + WINDOW_SEGMENTS / 2.0f;
	for (int x = 1; x < n; ++x)
	{
		const float fx = static_cast<float>(x);
		const bool inWindow = fx >= windowStart && fx < windowEnd;
		float w = 0.0f;
		// The ribbon may bulge inside the window. Style 0 follows a sine that peaks at 0.03 at n /
		// 2, which is the window's centre when endAt is 1; style 2 falls off in a straight line,
		// from 0.08 at the centre to 0.04 at 4.5 segments away. Other styles keep the plain width.
		if (inWindow)
		{
			if (style == 0)
				w = 0.03f * std::sin(3.14f * (fx - (static_cast<float>(n) / 2.0f - 9.0f)) / 18.0f);
			else if (style == 1)
				w = 0.03f;
			else if (style == 2)
				w = 0.08f * (1.0f - std::fabs(fx - centre) / 9.0f);
		}
		// Odd vertices go to the negative side and even ones to the positive, the zigzag a
		// triangle strip needs.
		const float z = (x % 2 == 1) ? -(halfWidth + w) : halfWidth + w;
		strip.positions.push_back({fx * segment, h(fx), z});
		// Inside the window all vertices share one texture point, so the pattern does not run
		// through it.
		if (inWindow)
			strip.textureCoordinates.push_back({0.0f, 0.0f});
		else
			strip.textureCoordinates.push_back({2.0f * fx * segment, x % 2 == 0 ? 1.0f : 0.0f});
	}
	strip.colors.assign(strip.positions.size(), 0xFFFFFFFFu);
	m_Positions = strip.positions;
	m_pStrip = m_pGraphics->CreateStripBuffer(strip);
	// 5. The head: from the ribbon's end, "heading" long along the end angle, its wings
	// 2.1 half widths out and its notch 0.9 half widths back.
	const float baseX = static_cast<float>(n - 1) * segment;
	const float baseY = h(static_cast<float>(n - 1));
	const float forwardX = std::cos(endAngle);
	const float forwardY = -std::sin(endAngle);
	const CVector3 tip{baseX + heading * forwardX, baseY + heading * forwardY, 0.0f};
	const CVector3 leftWing{baseX - 0.06f * forwardX, baseY - 0.06f * forwardY, 2.1f * halfWidth};
	const CVector3 rightWing{baseX - 0.06f * forwardX, baseY - 0.06f * forwardY, -2.1f * halfWidth};
	// With a half width of 0.1 the notch lies 0.06 - 0.09 = -0.03 along the head's direction, and
	// the wings 0.21 to each side.
	const CVector3 notch{baseX + (0.06f - 0.9f * halfWidth) * forwardX, baseY + (0.06f - 0.9f * halfWidth) * forwardY,
	                     0.0f};
	SMeshBufferSource head;
	head.transform = GetLocalMatrix();
	head.positions = {leftWing, tip, notch, tip, rightWing, notch};
	head.normals.assign(6, CVector3{0.0f, -1.0f, 0.0f});
	static const float HEAD_COORDINATES[6][2] = {{1, 1}, {1, 0}, {0, 1}, {1, 0}, {0, 0}, {0, 1}};
	for (const auto& pair : HEAD_COORDINATES)
		head.textureRecords.push_back(SMeshTextureRecord{0, pair});
	head.firstTexture = textureFile;
	if (textureFile.IsEmpty())
		head.color = 0xFFFFFFFFu;
	m_pHead = m_pGraphics->CreateMeshBuffer(head);
}

CArrowPathObject::~CArrowPathObject()
{
	// These releases pair with the loads in the constructor and in ApplyParameters.
	if (m_pTextureManager)
	{
		m_pTextureManager->ReleaseTexture(CString(WHITE_TEXTURE));
		m_pTextureManager->ReleaseTexture(CString(STRIPED_TEXTURE));
		if (!m_ExtraTexture.IsEmpty())
			m_pTextureManager->ReleaseTexture(m_ExtraTexture);
	}
	if (m_pHead)
		m_pHead->Release();
	delete m_pHead;
	if (m_pStrip)
		m_pStrip->Release();
	delete m_pStrip;
}

CMatrix4x4 CArrowPathObject::Turn() const
{
	return C3dObject::RotationY(-m_Direction);
}

void CArrowPathObject::SetMatrix(const CMatrix4x4& matrix)
{
	// The ribbon is built along x: turned first, then placed.
	CMatrix4x4 local;
	// Callers pass a matrix without the turn; giving back the stored local matrix would add the
	// turn a second time.
	CMatrix4x4::Multiply(Turn(), local, matrix);
	SetLocalMatrix(local);
}

void CArrowPathObject::GetWorldMatrix(CMatrix4x4& out, const CMatrix4x4& source) const
{
	CMatrix4x4::Multiply(Turn(), out, source);
}

void CArrowPathObject::ApplyParameters(const std::vector<SObjectParameter>& parameters)
{
	for (const SObjectParameter& parameter : parameters)
	{
		if (parameter.name == "tex0")
		{
			const CString* name = std::get_if<CString>(&parameter.value);
			// A value of another type is ignored, and the name already in use is skipped, so that
			// repeating it does not load the texture again.
			if (!name || *name == m_TextureName)
				continue;
			m_TextureName = *name;
			// The two ribbon textures are held already; another one is held once, for
			// as long as it is the ribbon's.
			if (!m_pTextureManager)
				continue;
			if (!m_ExtraTexture.IsEmpty())
				m_pTextureManager->ReleaseTexture(m_ExtraTexture);
			m_ExtraTexture = CString();
			if (*name != WHITE_TEXTURE && *name != STRIPED_TEXTURE)
			{
				m_pTextureManager->LoadTexture(*name, true);
				m_ExtraTexture = *name;
			}
		}
		else if (parameter.name == "transparent")
		{
			if (const bool* transparent = std::get_if<bool>(&parameter.value))
				SetAlphaBlended(*transparent);
		}
	}
}

void CArrowPathObject::Render(CGraphics& graphics, CDevice& device, const CMatrix4x4& world, float)
{
	if (!m_pStrip)
		return;
	// 1.
	const uint32_t color = GetColor().GetARGB();
	const bool tinted = color != 0xFFFFFFFFu;
	if (tinted)
		graphics.SetColorFactor(color, true, true, false);
	device.SetTransform(D3DTS_WORLD, world);
	// 2.-3.
	device.SetTexture(0, m_pTextureManager ? m_pTextureManager->FindTexture(m_TextureName) : nullptr);
	m_pStrip->Draw();
	// 4.
	if (tinted)
		graphics.ResetColorFactor();
	// 5.
	if (m_pHead && m_pTextureManager)
		m_pHead->Draw(*m_pTextureManager);
}
