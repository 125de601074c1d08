/*
 * Draws a grid of textured triangles whose picture spins in place. The angles live in the type and
 * advance on each Draw, so the speed follows the number of draw calls, not time. Load makes the
 * texture and the point buffer and gives the points their starting values. Registering with
 * CGraphics is what brings OnLostDevice and OnResetDevice, which drop and rebuild the buffer
 * around a device reset.
 */
#include "objects/particletype.h"

#include "files/reader.h"
#include "graphics/d3dxtexture.h"
#include "graphics/device.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
// SetRenderState takes a 32-bit integer, so a float state is passed as its bit pattern: 1.0f goes
// in as 0x3F800000.
uint32_t FloatBits(float value)
{
	uint32_t bits;
	std::memcpy(&bits, &value, sizeof bits);
	return bits;
}

float DrawR()
{
	return static_cast<float>(std::rand()) / static_cast<float>(RAND_MAX);
}
} // namespace

// Centres run from -1.125 to 1.125 on x and z: sprite 37 is column 7, row 3, at (0.625, 0,
// -0.375).
CParticleType::CParticleType(CGraphics* graphics) : m_pGraphics(graphics), m_Points(POINT_COUNT)
{
	if (m_pGraphics)
		m_pGraphics->RegisterLostDeviceInterface(this);
	// A ten by ten square of small triangles around the origin.
	for (int i = 0; i < SPRITE_COUNT; ++i)
		m_Sprites[size_t(i)].centre = CVector3{(float(i % 10) - 4.5f) * 0.25f, 0.0f, (float(i / 10) - 4.5f) * 0.25f};
}

CParticleType::~CParticleType()
{
	SafeRelease(m_pTexture);
	SafeRelease(m_pPointBuffer);
	if (m_pGraphics)
		m_pGraphics->UnregisterLostDeviceInterface(this);
}

void CParticleType::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "textureFile"))
		reader.ReadString(m_TextureFile);
	else
		C3dObjectType::ReadToken(reader, key);
}

void CParticleType::CreatePointBuffer()
{
	CDevice* device = m_pGraphics ? m_pGraphics->GetDevice() : nullptr;
	// An existing buffer is kept, so repeated loads create no second one.
	if (!device || m_pPointBuffer)
		return;
	if (Failed(device->CreateVertexBuffer(POINT_BUFFER_BYTES, D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC | D3DUSAGE_POINTS,
	                                      D3DFVF_XYZ | D3DFVF_DIFFUSE, D3DPOOL_DEFAULT, &m_pPointBuffer)))
		m_pPointBuffer = nullptr;
}

void CParticleType::Load(CGraphics& graphics)
{
	if (m_pGraphics != &graphics)
	{
		if (m_pGraphics)
			m_pGraphics->UnregisterLostDeviceInterface(this);
		m_pGraphics = &graphics;
		m_pGraphics->RegisterLostDeviceInterface(this);
	}
	SafeRelease(m_pTexture);
	if (CDevice* device = graphics.GetDevice())
		D3DXCreateTextureFromFileEx(device, m_TextureFile, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN,
		                            D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, &m_pTexture);
	CreatePointBuffer();
	for (SPoint& point : m_Points)
	{
		point.position = CVector3{0.0f, 0.0f, 0.0f};
		point.color = 0xFF7F7F66u;
		const float x = DrawR();
		const float y = DrawR();
		const float z = DrawR();
		// x and z spread around 0, from -0.05 to 0.05, while y runs from 0 to 0.1, so no point
		// starts downwards.
		point.velocity = CVector3{x * 0.1f - 0.05f, y * 0.1f, z * 0.1f - 0.05f};
	}
}

void CParticleType::Unload(CGraphics&)
{
	SafeRelease(m_pTexture);
	SafeRelease(m_pPointBuffer);
}

void CParticleType::OnLostDevice()
{
	// A device cannot be reset while D3DPOOL_DEFAULT resources exist; the texture is in the
	// managed pool and stays.
	SafeRelease(m_pPointBuffer);
}

void CParticleType::OnResetDevice()
{
	CreatePointBuffer();
}

void CParticleType::Draw(CGraphics&, CDevice& device, const CMatrix4x4&, float, int16_t, int)
{
	device.SetTexture(0, m_pTexture);
	// With depth writes off and the destination kept whole, overlapping sprites add up instead of
	// hiding one another.
	device.SetRenderState(D3DRS_ZWRITEENABLE, 0);
	device.SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
	device.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
	device.SetRenderState(D3DRS_POINTSPRITEENABLE, 1);
	device.SetRenderState(D3DRS_POINTSCALEENABLE, 1);
	device.SetRenderState(D3DRS_POINTSIZE, FloatBits(10.0f));
	device.SetRenderState(D3DRS_POINTSIZE_MIN, FloatBits(0.0f));
	device.SetRenderState(D3DRS_POINTSCALE_A, FloatBits(0.0f));
	device.SetRenderState(D3DRS_POINTSCALE_B, FloatBits(0.0f));
	device.SetRenderState(D3DRS_POINTSCALE_C, FloatBits(1.0f));
	device.SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);
	// The corners a third of a turn apart; the texture coordinates on the circle of
	// radius 0.5 around the texture's centre turn with the angle.
	static const float OFFSETS[3] = {1.5707964f, 3.6651926f, 5.7595888f};
	constexpr float SIZE = 0.1f;
	for (SSprite& sprite : m_Sprites)
	{
		// At 0.01 radians a draw, a full turn takes about 628 draws.
		sprite.angle += 0.01f;
		for (int corner = 0; corner < 3; ++corner)
		{
			// The corners use the fixed angle and the texture coordinates the turning one, so the
			// triangle stands still while its picture rotates.
			const float fixed = OFFSETS[corner];
			const float turning = sprite.angle + OFFSETS[corner];
			SSpriteVertex& vertex = sprite.vertices[corner];
			vertex.x = sprite.centre.x + std::cos(fixed) * SIZE * sprite.scale;
			vertex.y = sprite.centre.y;
			vertex.z = sprite.centre.z + std::sin(fixed) * SIZE * sprite.scale;
			vertex.color = 0xFFFFFFFFu;
			vertex.u = (std::cos(turning) + 1.0f) / 2.0f;
			vertex.v = (std::sin(turning) + 1.0f) / 2.0f;
		}
		device.DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 1, sprite.vertices, sizeof(SSpriteVertex));
	}
	device.SetRenderState(D3DRS_POINTSPRITEENABLE, 0);
	device.SetRenderState(D3DRS_POINTSCALEENABLE, 0);
	device.SetRenderState(D3DRS_ZWRITEENABLE, 1);
}
