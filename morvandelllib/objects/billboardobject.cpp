#include "objects/billboardobject.h"

#include "graphics/bitmapfont.h"
#include "graphics/camera.h"
#include "graphics/cameraview.h"
#include "graphics/graphics.h"
#include "objects/billboardtype.h"

#include <atomic>

namespace
{
// Each billboard seeds its generator with a number of its own. A running count rather
// than anything taken from the machine (an address, the time) keeps the phases the same
// from run to run.
std::atomic<int> s_BillboardSeeds{0};
} // namespace

CBillboardObject::CBillboardObject(C3dObjectType* type, CGraphics* graphics, C2dObject* object,
                                   CTextureHandler* textureHandler)
    : C3dVisibleObject(type), m_pGraphics(graphics), m_pTextureHandler(textureHandler), m_p2dObject(object)
{
	SetType(type);
	SetId(0);
	m_Random.Seed(++s_BillboardSeeds);
	// A tenth of the draw modulo 1000: 0 to 99.9.
	m_Phase = static_cast<float>(static_cast<uint32_t>(m_Random.GetInteger()) % 1000u) * 0.1f;
}

CBillboardObject::~CBillboardObject()
{
	RemoveQueuedBillboard(this);
}

void CBillboardObject::Render(CGraphics&, CDevice&, const CMatrix4x4&, float)
{
	if (auto* type = dynamic_cast<CBillboardType*>(GetType()))
		type->QueueObject(this);
}

float CBillboardObject::HitTest(float x, float y, const CMatrix4x4& view, const CVector3&, CVector3*, bool)
{
	auto* type = dynamic_cast<CBillboardType*>(GetType());
	const CMatrix4x4& world = GetMatrix();
	const CVector3 position{world.m[3][0], world.m[3][1], world.m[3][2]};
	if (!type || !type->HitTest(x, y, position, GetId(), m_BillboardScale))
		return -1.0f;
	// The distance along the pointer ray, as the graphics' hit test compares it: the
	// ray's depth step is 1, so the billboard's depth in camera space.
	return CMatrix4x4::TransformRow(CVector4{position.x, position.y, position.z, 1.0f}, view).z;
}

void CBillboardObject::DrawBatched(CGraphics& graphics, CDevice& device, const CMatrix4x4& world, float time, int,
                                   int value)
{
	auto* type = dynamic_cast<CBillboardType*>(GetType());
	if (!type)
		return;
	// 1.-3. Exactly 15000 (or 1000) since the last change does not switch yet.
	const int count = type->GetVariantCount();
	if (count > 2)
	{
		if (m_Variant == 0 && time - m_LastChange > 15000.0f)
		{
			m_Variant = static_cast<int>(time) % (count - 1) + 1;
			m_LastChange = time;
		}
		else if (m_Variant != 0 && time - m_LastChange > 1000.0f)
		{
			m_Variant = 0;
			m_LastChange = time + m_Random.GetNumber() * 10000.0f;
		}
	}
	// 4.
	type->DrawBillboard(m_Variant, graphics, device, world, time, m_State, value, GetId(), m_SideFlag != 0,
	                    m_RotationOffset, GetColor(), m_BillboardScale);
}

void CBillboardObject::DrawLabel(CGraphics& graphics, CDevice& device, const CMatrix4x4& world, float, int, int, int a,
                                 int b)
{
	// 1.-2.
	const CCameraView* view = graphics.GetCurrentCameraView();
	auto* type = dynamic_cast<CBillboardType*>(GetType());
	if (m_Label.IsEmpty() || !view || !type)
		return;
	const CMatrix4x4& viewMatrix = view->GetCamera().GetViewMatrix();
	CVector3 up{viewMatrix.m[0][1], viewMatrix.m[1][1], viewMatrix.m[2][1]};
	CVector3 right{viewMatrix.m[0][0], viewMatrix.m[1][0], viewMatrix.m[2][0]};
	if (const float length = up.Length(); length > 0.0f)
		up.Scale(1.0f / length);
	if (const float length = right.Length(); length > 0.0f)
		right.Scale(1.0f / length);
	// 3.-4.
	device.SetTransform(D3DTS_WORLD, world);
	CBitmapFont* font = type->GetFont();
	if (!font)
		return;
	// 5.
	const float s = 0.1f * type->GetScale();
	const float* offset2 = type->GetOffset2();
	const CVector3 offset{offset2[0] * s, offset2[1] * s, offset2[2] * s};
	// 6.-8.
	uint32_t depthTest = 0;
	uint32_t depthWrite = 0;
	device.GetRenderState(D3DRS_ZENABLE, &depthTest);
	device.GetRenderState(D3DRS_ZWRITEENABLE, &depthWrite);
	device.SetRenderState(D3DRS_ZENABLE, 1);
	device.SetRenderState(D3DRS_ZWRITEENABLE, 0);
	font->DrawText3d(m_Label, 2, 320, offset, up, right, s * type->GetFontSize(), 1.0f, a, b);
	device.SetRenderState(D3DRS_ZWRITEENABLE, depthWrite);
	device.SetRenderState(D3DRS_ZENABLE, depthTest);
}

void CBillboardObject::SetRotationB(float angle)
{
	m_RotationOffset = static_cast<float>(-(static_cast<double>(angle) + static_cast<double>(1.5707963705062866f)));
}
