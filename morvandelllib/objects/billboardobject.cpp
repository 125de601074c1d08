#include "objects/billboardobject.h"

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

void CBillboardObject::Render(CGraphics&, CDevice&, const CMatrix4x4&, float)
{
}

void CBillboardObject::SetRotationB(float angle)
{
	m_RotationOffset = static_cast<float>(-(static_cast<double>(angle) + static_cast<double>(1.5707963705062866f)));
}
