#pragma once
// CParticleType ("particleType"): one texture drawn on 100 small triangles that spin in
// place about their texture's centre, plus a store of 10000 moving points with a
// dynamic point buffer filled with their starting values (not drawn). Its objects are
// plain 3D visible objects, drawn through the type.
//
//     particleType = { name = "Sparkle" textureFile = "gfx/sparkle.tga" }
//
// The points' velocities come from the C library's generator: display only.

#include "graphics/graphics.h"
#include "objects/object3d.h"

#include <array>

class CBuffer;
class CTexture;

class CParticleType : public C3dObjectType, public CLostDeviceInterface
{
public:
	static constexpr int SPRITE_COUNT = 100;
	static constexpr int POINT_COUNT = 10000;
	static constexpr uint32_t POINT_BUFFER_BYTES = 120000;
	// A sprite vertex: x, y, z, packed colour, u, v.
	struct SSpriteVertex
	{
		float x, y, z;
		uint32_t color;
		float u, v;
	};
	static_assert(sizeof(SSpriteVertex) == 24, "a sprite vertex is 24 bytes");
	struct SSprite
	{
		float angle = 0.0f;
		float scale = 1.0f;
		SSpriteVertex vertices[3] = {};
		// Where the sprite sits around the object's origin.
		CVector3 centre;
	};
	struct SPoint
	{
		CVector3 position;
		uint32_t color = 0;
		CVector3 velocity;
	};

	explicit CParticleType(CGraphics* graphics = nullptr);
	~CParticleType() override;
	const char* GetKindName() const override { return "particleType"; }

	// "textureFile"; the others are the base's.
	void ReadToken(CReader& reader, int key) override;
	// The texture, the point buffer and the points' starting values.
	void Load(CGraphics& graphics) override;
	void Unload(CGraphics& graphics) override;
	// Spins every sprite by 0.01 and draws each as a one-triangle fan.
	void Draw(CGraphics& graphics, CDevice& device, const CMatrix4x4& world, float value, int16_t state,
	          int extra) override;
	void OnLostDevice() override;
	void OnResetDevice() override;
	void CollectMaterials(std::vector<CMeshMaterial*>&) override {}
	// The flare type's particle draw: nothing here.
	float DrawParticles() const { return -1.0f; }

	const CString& GetTextureFile() const { return m_TextureFile; }
	CTexture* GetTexture() const { return m_pTexture; }
	CBuffer* GetPointBuffer() const { return m_pPointBuffer; }
	const SSprite& GetSprite(int index) const { return m_Sprites[size_t(index)]; }
	const SPoint& GetPoint(int index) const { return m_Points[size_t(index)]; }

private:
	void CreatePointBuffer();

	CGraphics* m_pGraphics;
	CString m_TextureFile;
	CTexture* m_pTexture = nullptr;
	std::array<SSprite, SPRITE_COUNT> m_Sprites;
	CBuffer* m_pPointBuffer = nullptr;
	std::vector<SPoint> m_Points;
};
