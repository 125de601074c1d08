#pragma once
// CAnimatedType ("animatedType", key "xFile"): a unit figure animated by key frames
// (objects/vertexanimation.h). Loading reads the animation (through its binary cache),
// the effect shared as "spec" (gfx/FX/glossy.fx) and the map's light "MapSetLight".
// The first reference puts every frame into one vertex buffer (position, normal, one
// texture coordinate: 32 bytes a vertex, x and the texture's v mirrored into the
// device's convention) and the shared indices into one index buffer; the last release
// frees both. An animated model object sets the type's time (frame = speed x time,
// modulo the frame count), its world matrix, and then draws the current frame with one
// skin texture ("spec") or a skin and a colour mask tinted in three colours
// ("spec_color"); it reads the current frame's locators (named attachment points).
//
// An animation is refused at load, with one log line, when it has no frames, when a
// frame has another number of vertices than the first, when it has fewer indices than
// its triangles need, or when an index points past the vertices of a frame.

#include "core/color.h"
#include "core/random.h"
#include "objects/object3d.h"
#include "objects/objecttype.h"
#include "objects/vertexanimation.h"

#include <memory>

class CBuffer;
class CDevice;
class CEffect;
class CTexture;
class CTextureHandler;

class CAnimatedType : public C3dObjectType
{
public:
	static constexpr uint32_t VERTEX_SIZE = 32;

	explicit CAnimatedType(CGraphics* graphics);
	~CAnimatedType() override;
	const char* GetKindName() const override { return "animatedType"; }
	void ReadToken(CReader& reader, int key) override;

	void Load(CGraphics& graphics) override;
	void Unload(CGraphics& graphics) override;
	// The current frame with the texture of the texture handler's id extra (none for -1).
	void Draw(CGraphics& graphics, CDevice& device, const CMatrix4x4& world, float value, int16_t state,
	          int extra) override;
	// The current frame's triangles in whatever states are set.
	void DrawSecondary(int first, int second) override;
	void AddRef() override;
	void Release() override;
	void OnLostDevice() override;
	void OnResetDevice() override;
	// 1 when the ray meets the bounding box, else -1.
	float IntersectRay(const CVector3& origin, const CVector3& direction, int value, bool orthographic) override;
	bool IsInFrustum(const CMatrix4x4&, const CCameraView*) const override { return true; }

	const CString& GetXFile() const { return m_XFile; }
	CGraphics* GetGraphics() const { return m_pGraphics; }
	CTextureHandler* GetTextureHandler() const;
	const CVertexAnimation& GetAnimation() const { return m_Animation; }
	// Where the last load took the animation from.
	CVertexAnimation::ESource GetAnimationSource() const { return m_Source; }
	CEffect* GetEffect() const { return m_pEffect; }
	const CLight* GetLight() const { return m_pLight.get(); }
	bool HasBuffers() const { return m_pVertexBuffer != nullptr; }
	int GetFrameCount() const { return m_FrameCount; }
	int GetVerticesPerFrame() const { return m_VerticesPerFrame; }
	int GetTriangleCount() const { return m_TriangleCount; }
	bool GetUserFlag() const { return m_UserFlag; }
	void SetUserFlag(bool flag) { m_UserFlag = flag; }
	uint16_t GetEffectStartFrame() const { return m_Animation.GetEffectStartFrame(); }
	const CString& GetTextureFile() const { return m_Animation.GetTextureFile(); }

	virtual float GetSpeed() const { return m_Animation.GetSpeed(); }
	// The skin a model wears first: the animation's texture file.
	virtual const CString& GetDefaultSkin() const
	{
		return m_DefaultSkin.IsEmpty() ? m_Animation.GetTextureFile() : m_DefaultSkin;
	}
	// The next number of the type's own generator (seeded with 42), 0 to 1; a model's
	// time offset is this value x 5.
	virtual float GetRandomPhase() const { return m_Random.GetNumber(); }
	// Animation time = speed x time (0 when negative); the frame is 0 below 1, else the
	// whole part of the animation time modulo the frame count.
	virtual void SetAnimationTime(float time);
	// The time last given, and the animation time made of it.
	float GetAnimationTime() const { return m_Time; }
	float GetFrameTime() const { return m_FrameTime; }
	// At the last frame.
	virtual bool IsAnimationFinished() const { return m_CurrentFrame + 1 == m_FrameCount; }
	virtual int GetCurrentFrameIndex() const { return m_CurrentFrame; }
	virtual int GetLastFrameIndex() const { return m_FrameCount > 0 ? m_FrameCount - 1 : 0; }
	// Whether the current frame holds the locator.
	virtual bool HasFrame(const CString& name) const;
	// Whether the name table of the type's current entry holds the name: key-frame
	// models have none.
	virtual bool HasName(const CString& name) const
	{
		(void)name;
		return false;
	}
	// The current frame's locator matrix, or null when it has none of that name.
	virtual const CMatrix4x4* GetFrameMatrix(const CString& name) const;
	// The current frame's locator matrix, or the identity matrix.
	const CMatrix4x4& GetLocator(const CString& name) const;
	// The given frame's locator matrix, or the identity matrix.
	const CMatrix4x4& GetLocatorOfFrame(const CString& name, int frame) const;
	// The world matrix the next draw is placed by.
	virtual void SetWorldMatrix(const CMatrix4x4& world) { m_World = world; }
	const CMatrix4x4& GetWorldMatrix() const { return m_World; }
	virtual void DrawWithTexture(CGraphics& graphics, CTexture* skin);
	virtual void DrawWithColours(CGraphics& graphics, const CColor colours[3], CTexture* skin, CTexture* mask);
	// A new CAnimatedModelObject of this type (the caller owns it).
	CGraphicalObject* CreateInstance(CGraphics& graphics) override;

protected:
	CGraphics* m_pGraphics;
	CString m_XFile;
	// A skin that replaces the animation's texture file (none in the data).
	CString m_DefaultSkin;
	float m_Time = 0.0f;
	CMatrix4x4 m_World = CMatrix4x4::Identity();

private:
	// Checks the frames and indices; false (animation cleared, one log line) when they
	// cannot be drawn.
	bool CheckAnimation();
	void BuildBuffers();
	void ReleaseBuffers();
	// Streams and indices of the current frame.
	bool SetStreams(CDevice& device);
	void DrawFrame(CGraphics& graphics, const char* technique, CTexture* skin, CTexture* mask,
	               const CColor* colours);

	CDevice* m_pDevice = nullptr;
	CVertexAnimation m_Animation;
	CVertexAnimation::ESource m_Source = CVertexAnimation::SOURCE_NONE;
	CBuffer* m_pVertexBuffer = nullptr;
	CBuffer* m_pIndexBuffer = nullptr;
	float m_FrameTime = 0.0f;
	int m_CurrentFrame = 0;
	int m_TriangleCount = 0;
	int m_VerticesPerFrame = 0;
	int m_FrameCount = 0;
	CEffect* m_pEffect = nullptr;
	std::unique_ptr<CLight> m_pLight;
	mutable CSimpleRandom m_Random;
	bool m_UserFlag = false;
	CMatrix4x4 m_Identity = CMatrix4x4::Identity();
};

