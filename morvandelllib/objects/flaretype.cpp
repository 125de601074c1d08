/*
 * Moves muzzle flash and smoke particles on the CPU and draws them as textured point sprites. An
 * emitter is configured with a kind and a count, then each Render call advances its particles by
 * the clock, passes them to its type for upload and drawing, and last runs the cycle of kinds 5
 * and 6. The vertex buffer, the point count and the blend mode belong to the type and are shared
 * by its emitters, so an upload must come directly before its own draw. Textures and buffer lie in
 * Direct3D's default pool and have to be released before a device reset.
 */
#include "objects/flaretype.h"

#include "files/reader.h"
#include "files/readerarrays.h"
#include "graphics/d3dxtexture.h"
#include "graphics/device.h"
#include "graphics/texturehandler.h"
#include "log/logstream.h"
#include "platform/systeminterface.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
// Emitters made in this process: each one's generator is seeded with the count.
int g_EmitterCount = 0;

// The display-only draw of the C library: 0 to 1.
float DrawR()
{
	// Both ends can occur: rand() may return 0 as well as RAND_MAX itself.
	return static_cast<float>(std::rand()) / static_cast<float>(RAND_MAX);
}

uint32_t FloatBits(float value)
{
	// Render states take a 32-bit word, so a float is passed as its bit pattern: 1.0f goes in as
	// 0x3F800000. Copying the bytes avoids both a numeric conversion and an aliasing cast.
	uint32_t bits;
	std::memcpy(&bits, &value, sizeof bits);
	return bits;
}
} // namespace

// ---------------------------------------------------------------------------------------
// The type

CFlareType::CFlareType(CGraphics* graphics) : m_pGraphics(graphics)
{
	if (m_pGraphics)
		m_pGraphics->RegisterLostDeviceInterface(this);
}

CFlareType::~CFlareType()
{
	if (m_pGraphics)
		m_pGraphics->UnregisterLostDeviceInterface(this);
	// The base classes know nothing of the textures and the buffer, so both are given up here,
	// after the device callbacks have been cancelled.
	ReleaseTextures();
	SafeRelease(m_pVertexBuffer);
}

void CFlareType::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "textureFile"))
	{
		// The limit keeps every index into m_TextureFiles valid for the fixed array m_Textures,
		// which CreateTextures and DrawParticles index without a check of their own.
		ReadListTokens(reader, [this](const CToken& token) {
			if (m_TextureFiles.size() < size_t(MAX_TEXTURES))
				m_TextureFiles.push_back(token.GetString());
			else
				LOG_STREAM(LOG_MORVANDELL_ERROR)
				    << "Warning: the flare type \"" << GetName() << "\" holds at most " << MAX_TEXTURES
				    << " textures: \"" << token.GetString() << "\" is ignored\n";
		});
	}
	else if (reader.IsKey(key, "nr"))
	{
		// The number is consumed only to move the reader past it; the texture count comes from the
		// list of files.
		int ignored = 0;
		reader.ReadInt(ignored);
	}
	else
		C3dObjectType::ReadToken(reader, key);
	// With -1 DrawParticles returns early, until the next UploadPoints sets a real count.
	m_PointCount = -1;
}

void CFlareType::CreateTextures()
{
	CDevice* device = m_pGraphics ? m_pGraphics->GetDevice() : nullptr;
	if (!device)
		return;
	for (size_t i = 0; i < m_TextureFiles.size(); ++i)
	{
		// The old texture goes first, because Load and OnResetDevice can both come here while a
		// slot is still filled and the new pointer would overwrite it.
		SafeRelease(m_Textures[i]);
		D3DXCreateTextureFromFileEx(device, m_TextureFiles[i], D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0,
		                            D3DFMT_UNKNOWN, D3DPOOL_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr,
		                            &m_Textures[i]);
	}
}

void CFlareType::ReleaseTextures()
{
	for (CTexture*& texture : m_Textures)
		SafeRelease(texture);
}

void CFlareType::Load(CGraphics& graphics)
{
	// The type is registered with one graphics object at a time. Moving to another one cancels the
	// old registration first, and loading again with the same one does not register twice.
	if (m_pGraphics != &graphics)
	{
		if (m_pGraphics)
			m_pGraphics->UnregisterLostDeviceInterface(this);
		m_pGraphics = &graphics;
		m_pGraphics->RegisterLostDeviceInterface(this);
	}
	m_PointCount = -1;
	CreateTextures();
}

void CFlareType::Unload(CGraphics&)
{
	ReleaseTextures();
}

void CFlareType::OnLostDevice()
{
	SafeRelease(m_pVertexBuffer);
	// The capacity falls to 0 together with the buffer, so that the two never disagree;
	// UploadPoints makes a new buffer at the size it then needs.
	m_BufferCapacity = 0;
	ReleaseTextures();
}

void CFlareType::OnResetDevice()
{
	CreateTextures();
}

CGraphicalObject* CFlareType::CreateInstance(CGraphics& graphics)
{
	return new CParticleEmitter(this, &graphics);
}

void CFlareType::UploadPoints(const std::vector<SParticle>& particles)
{
	const int count = static_cast<int>(particles.size());
	// A buffer that is too small is replaced, a larger one is kept. After 48 points an upload of
	// 72 makes a new buffer of 72 * 12 = 864 bytes; a following upload of 3 reuses it and only the
	// point count becomes 3.
	if (m_pVertexBuffer && m_BufferCapacity < count)
	{
		SafeRelease(m_pVertexBuffer);
		m_BufferCapacity = 0;
	}
	if (!m_pVertexBuffer)
	{
		CDevice* device = m_pGraphics ? m_pGraphics->GetDevice() : nullptr;
		if (!device || count <= 0 ||
		    Failed(device->CreateVertexBuffer(uint32_t(count) * POINT_STRIDE,
		                                      D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC | D3DUSAGE_POINTS, D3DFVF_XYZ,
		                                      D3DPOOL_DEFAULT, &m_pVertexBuffer)) ||
		    !m_pVertexBuffer)
		{
			m_pVertexBuffer = nullptr;
			return;
		}
		m_BufferCapacity = count;
	}
	m_PointCount = count;
	void* data = nullptr;
	// Discarding lets the driver hand out fresh memory while earlier draws still read the old
	// contents, so emitters sharing the buffer need not wait for each other. It requires the
	// dynamic usage given at creation.
	if (Failed(m_pVertexBuffer->Lock(0, 0, &data, D3DLOCK_DISCARD)) || !data)
		return;
	float* out = static_cast<float*>(data);
	for (const SParticle& particle : particles)
	{
		*out++ = particle.position.x;
		*out++ = particle.position.y;
		*out++ = particle.position.z;
	}
	m_pVertexBuffer->Unlock();
}

void CFlareType::DrawParticles(CGraphics&, CDevice& device, const CMatrix4x4&, float, int, CTexture*,
                               const std::vector<SParticle>& particles, int frame)
{
	const int textures = GetTextureCount();
	// Without textures there is nothing to split the points over: nothing is drawn.
	if (!m_pVertexBuffer || textures == 0 || m_PointCount <= 0)
		return;
	device.SetRenderState(D3DRS_ZWRITEENABLE, 0);
	device.SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
	device.SetRenderState(D3DRS_DESTBLEND, m_InvSrcColorBlend ? D3DBLEND_INVSRCCOLOR : D3DBLEND_ONE);
	device.SetRenderState(D3DRS_POINTSPRITEENABLE, 1);
	device.SetRenderState(D3DRS_POINTSCALEENABLE, 1);
	// One size serves the whole draw: the vertices carry only a position, so the sizes of the
	// particles after the first have no effect.
	device.SetRenderState(D3DRS_POINTSIZE, FloatBits(particles.empty() ? 3.0f : particles.front().size));
	device.SetRenderState(D3DRS_POINTSIZE_MIN, FloatBits(0.0f));
	// With scaling on, Direct3D multiplies the size by the viewport height and by sqrt(1 / (A + B
	// d + C d * d)), d being the distance from the eye. At d = 1 the root is sqrt(1 / 6), about
	// 0.41.
	device.SetRenderState(D3DRS_POINTSCALE_A, FloatBits(2.0f));
	device.SetRenderState(D3DRS_POINTSCALE_B, FloatBits(2.0f));
	device.SetRenderState(D3DRS_POINTSCALE_C, FloatBits(2.0f));
	device.SetStreamSource(0, m_pVertexBuffer, 0, POINT_STRIDE);
	device.SetFVF(D3DFVF_XYZ);
	// Integer division: 72 points over 2 textures make groups of 36, while 72 over 25 make groups
	// of 2 and the last 22 points are not drawn.
	const int per = m_PointCount / textures;
	for (int i = 0; i < textures; ++i)
	{
		// The second modulo keeps the index in range for a negative frame: frame -1 with 2
		// textures gives -1, then 1, then 1.
		const int index = ((frame + i) % textures + textures) % textures;
		device.SetTexture(0, m_Textures[index]);
		if (per > 0)
			device.DrawPrimitive(D3DPT_POINTLIST, uint32_t(i * per), uint32_t(per));
	}
	device.SetRenderState(D3DRS_POINTSPRITEENABLE, 0);
	device.SetRenderState(D3DRS_POINTSCALEENABLE, 0);
	device.SetRenderState(D3DRS_ZWRITEENABLE, 1);
	device.SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
}

// ---------------------------------------------------------------------------------------
// The emitter

CParticleEmitter::CParticleEmitter(CFlareType* type, CGraphics* graphics)
    : C3dVisibleObject(type), m_pFlareType(type), m_pGraphics(graphics),
      m_pTextureManager(graphics ? &graphics->GetTextureHandler() : nullptr)
{
	SetType(type);
	// The count is used before it is raised, so the first emitter has seed 0 and the next seed 1.
	m_Random.Seed(g_EmitterCount++);
	// The qualified call passes over this class's own Hide, which could drop references that no
	// Show has taken yet.
	CGraphicalObject::Hide();
}

void CParticleEmitter::SetEmitterCount(int count)
{
	g_EmitterCount = count;
}

CParticleEmitter::~CParticleEmitter()
{
	// In a destructor this is the class's own Hide: a shown emitter gives back its type and
	// texture references, a hidden one has none to give.
	Hide();
}

SParticle CParticleEmitter::SpawnFlash()
{
	// The result is dropped, but the call advances the C library's sequence from which SpawnBurst
	// draws; without it later bursts would look different.
	std::rand();
	SParticle particle;
	const float x = m_Random.GetNumber();
	const float y = m_Random.GetNumber();
	const float z = m_Random.GetNumber();
	particle.velocity = CVector3{2.2f * (x - 0.3f), 0.3f * (y - 0.3f), 0.3f * (z - 0.5f)};
	particle.size = 1.0f;
	return particle;
}

SParticle CParticleEmitter::SpawnCycle()
{
	std::rand();
	SParticle particle;
	particle.velocity = CVector3{2.2f * (m_Random.GetNumber() - 0.3f), 0.0f, 0.0f};
	particle.size = 1.0f;
	return particle;
}

SParticle CParticleEmitter::SpawnBurst()
{
	// The x speed lies between -0.072 and 0.288, y and z between -0.18 and 0.18, so a burst drifts
	// towards positive x.
	SParticle particle;
	const float x = DrawR();
	const float y = DrawR();
	const float z = DrawR();
	particle.velocity = CVector3{(x - 0.2f) * 0.36f, (y - 0.5f) * 0.36f, (z - 0.5f) * 0.36f};
	particle.size = 2.0f;
	return particle;
}

void CParticleEmitter::Configure(int kind, int count, const CMatrix4x4*)
{
	m_Kind = kind;
	// Without this the first Update would count its time step from an older moment and throw the
	// particles far out.
	m_LastUpdate = static_cast<float>(GetClockTime());
	switch (kind)
	{
	case 1:
		for (int i = 0; i < count; ++i)
		{
			if (m_pFlareType)
				m_pFlareType->SetInvSrcColorBlend(true);
			m_Particles.push_back(SpawnFlash());
		}
		m_Range = 1.5f;
		break;
	case 2:
		for (int i = 0; i < count; ++i)
			m_Particles.push_back(SpawnBurst());
		if (m_pFlareType)
			m_pFlareType->SetInvSrcColorBlend(true);
		m_Period = 1.6f;
		m_Range = 1.0f;
		break;
	case 5:
	case 6:
		if (m_pFlareType)
			m_pFlareType->SetInvSrcColorBlend(false);
		for (int i = 0; i < count; ++i)
			m_Particles.push_back(SpawnCycle());
		m_Range = 1.5f;
		m_CycleStart = m_Random.GetNumber();
		// A draw of 0.5 gives kind 5 a period of 1.0 and kind 6 one of 0.7.
		m_Period = m_Random.GetNumber() * 0.2f + (kind == 5 ? 0.9f : 0.6f);
		break;
	default:
		break;
	}
	// Sized after the list is filled, since Kill and the respawn loops use one index for both
	// vectors.
	m_Dead.assign(m_Particles.size(), 0);
	m_DeadCount = 0;
}

void CParticleEmitter::Kill(int index)
{
	// A dead particle lies outside every box, so each later Update kills it again; the flag keeps
	// the count from rising a second time.
	if (!m_Dead[size_t(index)])
	{
		m_Dead[size_t(index)] = 1;
		++m_DeadCount;
	}
	SParticle& particle = m_Particles[size_t(index)];
	// Dead particles are still uploaded and drawn with the rest, so they are parked far below the
	// emitter instead of being removed.
	particle.position = CVector3{0.0f, -1000.0f, 0.0f};
	particle.velocity = CVector3{0.0f, 0.0f, 0.0f};
}

void CParticleEmitter::Update(float now)
{
	const float dt = now - m_LastUpdate;
	m_LastUpdate = now;
	// Only kind 2 is really bounded by m_Range; the kinds below replace it with their own half
	// sizes.
	float halfX = m_Range, halfY = m_Range, halfZ = m_Range;
	if (m_Kind == 1)
	{
		halfX = 2.0f;
		halfY = 0.8f;
		halfZ = 0.5f;
	}
	else if (m_Kind == 5 || m_Kind == 6)
		halfX = halfY = halfZ = 0.3f;
	const int count = static_cast<int>(m_Particles.size());
	for (int i = 0; i < count; ++i)
	{
		SParticle& particle = m_Particles[size_t(i)];
		particle.position.x += particle.velocity.x * dt;
		particle.position.y += particle.velocity.y * dt;
		particle.position.z += particle.velocity.z * dt;
		// A particle exactly on the limit lives on. A kind 1 particle with an x speed of 1.1
		// passes 2.0 after about 1.8 seconds.
		if (std::fabs(particle.position.x) > halfX || std::fabs(particle.position.y) > halfY ||
		    std::fabs(particle.position.z) > halfZ)
			Kill(i);
	}
}

void CParticleEmitter::Render(CGraphics& graphics, CDevice& device, const CMatrix4x4& world, float value)
{
	UpdateBeforeRender();
	const float now = static_cast<float>(GetClockTime());
	m_Age = (now - m_CycleStart) / m_Period;
	Update(now);
	if (m_Particles.empty())
		return;
	if (m_pFlareType)
	{
		m_pFlareType->UploadPoints(m_Particles);
		m_pFlareType->DrawParticles(graphics, device, world, value, 0, m_pTexture, m_Particles, m_Frame);
	}
	// This runs after the draw, so deaths and restarts made here show in the next frame.
	if ((m_Kind == 5 || m_Kind == 6) && m_Period > 0.0f)
	{
		const float elapsed = now - m_CycleStart;
		if (elapsed > 0.6f * m_Period)
			for (int i = 0; i < static_cast<int>(m_Particles.size()); ++i)
				Kill(i);
		// With start 10 and period 1, all particles are dead after 10.6 and respawned after 11.
		// The new start may lie ahead of now; elapsed is then negative and neither test passes
		// until that start is reached.
		if (elapsed > m_Period)
		{
			m_CycleStart = now + m_Random.GetNumber() * 1.5f;
			for (size_t i = 0; i < m_Particles.size(); ++i)
				if (m_Dead[i])
				{
					m_Particles[i] = SpawnCycle();
					m_Dead[i] = 0;
				}
			m_DeadCount = 0;
		}
	}
}

void CParticleEmitter::RenderSecondary(CGraphics&, bool pass)
{
	UpdateBeforeRender();
	if (GetType())
		GetType()->DrawSecondary(0, pass ? 1 : 0);
}

void CParticleEmitter::RespawnDeadParticles()
{
	for (size_t i = 0; i < m_Particles.size(); ++i)
	{
		if (!m_Dead[i])
			continue;
		if (m_Kind == 2)
		{
			SParticle particle = SpawnBurst();
			// The new position lies within 0.2 of the origin on each axis, well inside the range
			// of 1.0 that Configure sets for kind 2.
			particle.position = CVector3{DrawR() * 0.4f - 0.2f, DrawR() * 0.4f - 0.2f, DrawR() * 0.4f - 0.2f};
			m_Particles[i] = particle;
		}
		else if (m_Kind == 1)
			m_Particles[i] = SpawnFlash();
		m_Dead[i] = 0;
	}
	m_DeadCount = 0;
}

void CParticleEmitter::Show()
{
	// Testing before the base call sees the state as it was, so repeated calls take one reference
	// only.
	if (!IsVisible())
	{
		if (GetType())
			GetType()->AddRef();
		AcquireTexture();
	}
	C3dVisibleObject::Show();
}

void CParticleEmitter::Hide()
{
	if (IsVisible())
	{
		if (GetType())
			GetType()->Release();
		ReleaseTexture();
	}
	C3dVisibleObject::Hide();
}

bool CParticleEmitter::SetName(const CString& name)
{
	m_TextureName = name;
	m_pTexture = m_pTextureManager ? m_pTextureManager->FindTexture(name) : nullptr;
	return m_pTexture != nullptr;
}

void CParticleEmitter::AcquireTexture()
{
	if (m_TextureName.IsEmpty() || !m_pTextureManager)
		return;
	// A negative slot means that no reference was taken; the acquired name then stays empty and
	// ReleaseTexture gives nothing back.
	const int slot = m_pTextureManager->LoadTexture(m_TextureName, true);
	m_pTexture = m_pTextureManager->GetTexture(slot);
	// The reference is under this name until the release, whatever the name becomes.
	m_AcquiredName = slot >= 0 ? m_TextureName : CString();
}

void CParticleEmitter::ReleaseTexture()
{
	if (!m_AcquiredName.IsEmpty() && m_pTextureManager)
		m_pTextureManager->ReleaseTexture(m_AcquiredName);
	m_AcquiredName = CString();
	m_pTexture = nullptr;
}
