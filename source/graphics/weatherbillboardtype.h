#pragma once
// CWeatherBillboardType ("weatherBillboardType"): the weather over a province of the map,
// a billboard of up to two quads facing the camera: the base quad with the first texture,
// and below it an overlay quad with the second texture, scrolled by the billboard's time
// (rain falling out of a cloud), or with one of several variant textures that the
// billboard switches between (a flash of lightning now and then).
//
//     weatherBillboardType = { name = "weather_rain" textureFile = "gfx/weather/cloud.tga"
//                              textureFile = "gfx/weather/rain.tga" noOfFrames = 1 scale = 1.0
//                              effect = "WeatherBillboard" effectFile = "gfx/FX/weather.fx" }
//
// Every "textureFile" adds a texture, in file order; "animation" (float) and "simple"
// (yes/no) are kept with the type; the other keys are the billboard type's. The effect's
// technique has the effect's name.
//
// The weather billboards are not drawn with the other billboards: rendering one queues it
// in the weather queue, and FlushWeatherBillboards draws the whole queue in one batch
// (one declaration change, then per billboard one pass of the effect) and empties it. The
// game's graphics object flushes it after the objects of every scene. Weather billboards
// are never picked.

#include "objects/billboardobject.h"
#include "objects/billboardtype.h"

#include <memory>
#include <vector>

class CPrimitivesContainer;
class CVertexDeclaration;

class CWeatherBillboardType : public CBillboardType
{
public:
	// The start height of both quads' centres over the billboard's place, and how much
	// higher the overlay's drop is than the scale's double.
	static constexpr float QUAD_HEIGHT = 3.0f;
	static constexpr float OVERLAY_LIFT = 0.3f;

	explicit CWeatherBillboardType(CGraphics* graphics = nullptr);
	// Deletes both quads; the textures are released by Unload.
	~CWeatherBillboardType() override;
	const char* GetKindName() const override { return "weatherBillboardType"; }

	void ReadToken(CReader& reader, int key) override;
	// The effect, the declaration, every texture and the two quads (from the first and
	// the second texture's sizes).
	void Load(CGraphics& graphics) override;
	// Releases every texture and the declaration, and deletes both quads.
	void Unload(CGraphics& graphics) override;
	// A new weather billboard (the caller owns it).
	CGraphicalObject* CreateInstance(CGraphics& graphics) override;
	// One billboard: the overlay (the second texture at the time given, or the variant's
	// texture), then the base quad, each facing the camera from the world matrix's place.
	void DrawBillboard(int variant, CGraphics& graphics, CDevice& device, const CMatrix4x4& world, float time,
	                   int state, int value, int frame, bool flipped, float angle, const CColor& color,
	                   float scale) override;
	bool HitTest(float, float, const CVector3&, int, float) override { return false; }
	bool IsTexelTransparent(int, int, int) override { return true; }
	// The number of textures: the billboards pick their variants from the third on.
	int GetVariantCount() const override { return static_cast<int>(m_TextureSlots.size()); }
	// Sets the declaration; each billboard runs its own pass. False without a device.
	bool BeginDraw(CGraphics& graphics) override;
	void EndDraw() override {}
	// Appends the billboard to the weather queue.
	void QueueObject(CBillboardObject* object) override;
	// The effect and every texture again from their files.
	void Reload();

	const std::vector<CString>& GetTextureFiles() const { return m_TextureFiles; }
	const std::vector<int>& GetTextureSlots() const { return m_TextureSlots; }
	float GetAnimation() const { return m_Animation; }
	bool IsSimple() const { return m_Simple; }
	// The u extent of one frame of the last texture loaded.
	float GetWeatherFrameWidth() const { return m_FrameWidth; }
	int GetWeatherEffectId() const { return m_WeatherEffectId; }
	CPrimitivesContainer* GetBaseQuad() const { return m_pBaseQuad.get(); }
	CPrimitivesContainer* GetOverlayQuad() const { return m_pOverlayQuad.get(); }

	// The quad of half size s, dropped by d, of aspect a, showing u up to uExtent and v up
	// to vExtent: 4 vertices (position, texture coordinate) and the indices 0 1 2 2 1 3.
	static std::unique_ptr<CPrimitivesContainer> MakeWeatherBillboardQuad(CDevice& device,
	                                                                      CVertexDeclaration* declaration, float s,
	                                                                      float d, float a, float uExtent,
	                                                                      float vExtent);

private:
	void ReleaseTextures();

	std::vector<CString> m_TextureFiles;
	std::vector<int> m_TextureSlots;
	float m_Animation = 1.0f;
	std::unique_ptr<CPrimitivesContainer> m_pBaseQuad;
	std::unique_ptr<CPrimitivesContainer> m_pOverlayQuad;
	bool m_Simple = false;
	float m_FrameWidth = 0.0f;
	int m_WeatherEffectId = -1;
	CVertexDeclaration* m_pWeatherDeclaration = nullptr;
	struct SHandles
	{
		uintptr_t technique = 0, viewProjection = 0, world = 0, texture = 0, xOffset = 0, flip = 0, time = 0;
	} m_Handles;
};

// A weather billboard: a billboard that leaves the weather queue when it is deleted.
class CWeatherBillboardObject final : public CBillboardObject
{
public:
	using CBillboardObject::CBillboardObject;
	~CWeatherBillboardObject() override;
};

// Draws the queued weather billboards in one batch (the first one's type opens and closes
// it), then their labels, and empties the queue.
void FlushWeatherBillboards(CGraphics& graphics);
// The weather billboards queued since the last flush.
const std::vector<CBillboardObject*>& GetQueuedWeatherBillboards();
