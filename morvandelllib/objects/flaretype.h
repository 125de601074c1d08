#pragma once
// CFlareType ("flareType", "gunSmoke": one class): the muzzle flashes and gun smoke of
// animated unit models. The type owns up to 25 textures and one dynamic vertex buffer of
// point positions; its instances, CParticleEmitters, move their own particles in their
// local space and hand them to the type, which draws them as point sprites.
//
//     flareType = { name = "GunFlash" textureFile = { "gfx/flash0.tga" "gfx/flash1.tga" } nr = 2 }
//
// An emitter is hung on a locator of an animated model (CAnimatedModelObject::
// AttachToFrame), which configures it with an effect kind and a particle count:
//   kind 1 (72 particles): a muzzle flash thrown forward, each particle dying when it
//          leaves a box of half sizes 2.0, 0.8 and 0.5, respawned on request;
//   kind 2 (72): a burst of smoke within a range;
//   kinds 5 (48) and 6 (3): a cycle of a period of about 1 s (kind 5) or 0.7 s (kind 6):
//          the particles fly for 0.6 of the period, all die, and restart at the origin
//          when the next cycle begins, up to 1.5 s later.
// The randomness is for display only: each emitter has its own generator, seeded with a
// count of the emitters made, and a few values come from the C library's generator.
//
// A type without textures draws nothing. Texture files past the 25th are ignored with a
// log line.

#include "core/random.h"
#include "graphics/graphics.h"
#include "objects/object3d.h"

#include <vector>

class CBuffer;
class CTexture;
class CTextureHandler;

struct SParticle
{
	CVector3 position;
	// Units per second.
	CVector3 velocity;
	// The first particle's size is the point size of the draw.
	float size = 1.0f;
};

class CFlareType : public C3dObjectType, public CLostDeviceInterface
{
public:
	static constexpr int MAX_TEXTURES = 25;
	// Bytes of one point in the vertex buffer: x, y, z.
	static constexpr uint32_t POINT_STRIDE = 12;

	explicit CFlareType(CGraphics* graphics = nullptr);
	~CFlareType() override;
	const char* GetKindName() const override { return "flareType"; }

	// "textureFile" (a block of file names) and "nr" (read and ignored); the others are
	// the base's. After every keyword the point count is -1.
	void ReadToken(CReader& reader, int key) override;
	// Keeps the graphics and creates each texture from its file.
	void Load(CGraphics& graphics) override;
	void Unload(CGraphics& graphics) override;
	// Plain objects of this type draw nothing: emitters draw through DrawParticles.
	void Draw(CGraphics&, CDevice&, const CMatrix4x4&, float, int16_t, int) override {}
	// Releases the vertex buffer and every texture; the reset makes the textures again
	// (the buffer comes back with the next upload).
	void OnLostDevice() override;
	void OnResetDevice() override;
	// A new CParticleEmitter of this type (the caller owns it).
	CGraphicalObject* CreateInstance(CGraphics& graphics) override;
	void CollectMaterials(std::vector<CMeshMaterial*>&) override {}
	bool IsInFrustum(const CMatrix4x4&, const CCameraView*) const override { return true; }

	void SetInvSrcColorBlend(bool inverse) { m_InvSrcColorBlend = inverse; }
	bool IsInvSrcColorBlend() const { return m_InvSrcColorBlend; }
	// Makes the vertex buffer hold one point per particle and writes their positions
	// (the buffer only grows; it is discarded on every upload).
	void UploadPoints(const std::vector<SParticle>& particles);
	// Draws the uploaded points as sprites, split evenly over the textures: group i of
	// n / textures points with texture (frame + i) mod textures. The texture argument is
	// not used.
	virtual void DrawParticles(CGraphics& graphics, CDevice& device, const CMatrix4x4& world, float value, int extra,
	                           CTexture* texture, const std::vector<SParticle>& particles, int frame);

	const std::vector<CString>& GetTextureFiles() const { return m_TextureFiles; }
	int GetTextureCount() const { return static_cast<int>(m_TextureFiles.size()); }
	CTexture* GetTexture(int index) const { return m_Textures[index]; }
	CBuffer* GetVertexBuffer() const { return m_pVertexBuffer; }
	int GetPointCount() const { return m_PointCount; }
	int GetBufferCapacity() const { return m_BufferCapacity; }

private:
	void CreateTextures();
	void ReleaseTextures();

	CGraphics* m_pGraphics;
	std::vector<CString> m_TextureFiles;
	CTexture* m_Textures[MAX_TEXTURES] = {};
	CBuffer* m_pVertexBuffer = nullptr;
	int m_PointCount = -1;
	bool m_InvSrcColorBlend = false;
	int m_BufferCapacity = 0;
};

class CParticleEmitter : public C3dVisibleObject
{
public:
	// Hidden until shown (by the model it hangs on).
	CParticleEmitter(CFlareType* type, CGraphics* graphics);
	~CParticleEmitter() override;

	// Sets the kind and creates count particles: kinds 1, 2, 5 and 6; any other kind
	// makes none. The locator matrix is not used.
	void Configure(int kind, int count, const CMatrix4x4* locator = nullptr);
	// Moves the particles by the time since the last update, uploads and draws them, and
	// runs the cycle of kinds 5 and 6.
	void Render(CGraphics& graphics, CDevice& device, const CMatrix4x4& world, float value) override;
	// The own update, then the type's secondary draw.
	void RenderSecondary(CGraphics& graphics, bool pass) override;
	// Showing a hidden emitter takes a reference on the type and, with a texture name, on
	// that texture; hiding a shown one drops both (the texture under the name it was
	// taken with, whatever SetName said since).
	void Show() override;
	void Hide() override;
	// The texture name that the next Show loads; answers whether that texture is loaded
	// now (its pointer is used without a reference until then).
	bool SetName(const CString& name) override;
	void SetFloatValue(float value) override { m_Value = value; }
	void UpdateBeforeRender() override {}
	// Kind 2: every dead particle bursts again; kind 1: every dead particle starts again
	// at the origin. The dead list is emptied.
	virtual void RespawnDeadParticles();
	void SetMarked(int) { m_Marked = true; }
	// The count of emitters made, which seeds the next emitter's generator (set for
	// pictures that must come out the same whatever was made before).
	static void SetEmitterCount(int count);
	// Puts the cycle of kinds 5 and 6 at a start time and period of the caller's.
	void SetCycle(float start, float period)
	{
		m_CycleStart = start;
		m_Period = period;
	}
	void AcquireTexture();
	void ReleaseTexture();

	int GetKind() const { return m_Kind; }
	const std::vector<SParticle>& GetParticles() const { return m_Particles; }
	// The particles that left their bounds (in index order, without a heap block per
	// death: one flag per particle).
	bool IsDead(int index) const { return m_Dead[size_t(index)] != 0; }
	int GetDeadCount() const { return m_DeadCount; }
	float GetRange() const { return m_Range; }
	float GetPeriod() const { return m_Period; }
	float GetCycleStart() const { return m_CycleStart; }
	float GetAge() const { return m_Age; }
	float GetValue() const { return m_Value; }
	bool IsMarked() const { return m_Marked; }
	int GetFrame() const { return m_Frame; }
	void SetFrame(int frame) override { m_Frame = frame; }
	CTexture* GetTexture() const { return m_pTexture; }
	const CString& GetTextureName() const { return m_TextureName; }
	CFlareType* GetFlareType() const { return m_pFlareType; }

private:
	// Position, velocity and death of one step.
	void Update(float now);
	void Kill(int index);
	SParticle SpawnFlash();
	SParticle SpawnCycle();
	SParticle SpawnBurst();

	int m_Frame = 0;
	int m_Kind = 0;
	float m_Range = -10.0f;
	float m_LastUpdate = 0.0f;
	CFlareType* m_pFlareType;
	CGraphics* m_pGraphics;
	CTextureHandler* m_pTextureManager;
	CTexture* m_pTexture = nullptr;
	CString m_TextureName;
	// The name under which Show took its texture reference (empty: none taken).
	CString m_AcquiredName;
	std::vector<SParticle> m_Particles;
	float m_Age = 0.0f;
	float m_CycleStart = 0.0f;
	float m_Period = -1.6f;
	std::vector<uint8_t> m_Dead;
	int m_DeadCount = 0;
	CSimpleRandom m_Random;
	float m_Value = 0.0f;
	bool m_Marked = false;
};
