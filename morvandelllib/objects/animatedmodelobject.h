#pragma once
// CAnimatedModelObject: a unit figure made from an animated type. It plays the type's
// animation (each frame of the graphics object sets the type to the clock time plus the
// model's offset), wears a skin texture (in colour mode with a "_color.tga" mask tinted
// in three colours), carries objects hung on frames of the skeleton (placed by the
// frame every frame, told when the animation reaches its last frame), and with play-once
// set hides and leaves its scene when its animation has ended.
//
// Shown, a model holds a reference to its type and its textures; hidden, it holds
// neither. Objects hung on it are deleted with it.

#include "core/color.h"
#include "objects/object3d.h"

#include <utility>
#include <vector>

class CAnimatedType;
class CTexture;

class CAnimatedModelObject : public C3dVisibleObject
{
public:
	CAnimatedModelObject(CGraphics* graphics, CAnimatedType* type);
	~CAnimatedModelObject() override;

	// The models alive in the process.
	static int GetLiveCount() { return s_LiveModels; }

	void Render(CGraphics& graphics, CDevice& device, const CMatrix4x4& world, float value) override;
	void RenderSecondary(CGraphics& graphics, bool pass) override;
	void Show() override;
	void Hide() override;
	// Sets the animation time until the next frame recomputes it.
	void SetFloatValue(float value) override;
	void UpdateBeforeRender() override;
	// The skin: false for an empty name (the skin stays); else the held skin texture is
	// released, the name kept and its texture looked up among those loaded.
	bool SetName(const CString& name) override;
	const CString& GetName() const override { return m_SkinName; }
	void PlayOnce() { m_PlayOnce = true; }
	bool IsPlayOnce() const { return m_PlayOnce; }
	int GetTypeQuery(int query) const;

	// Colour mode with the three colours (alpha 1.0).
	void SetColors(const CColor& first, const CColor& second, const CColor& third);
	bool IsColourMode() const { return m_ColourMode; }
	const CColor* GetColors() const { return m_Colours; }
	bool HasFrame(const CString& name) const;
	// Hangs the object on the frame (when the type has it); kinds 0, 1, 5 and 4 set up a
	// particle emitter with effect types 1, 2, 5, 6 and 72, 72, 48, 3 particles.
	void AttachToFrame(const CString& name, CGraphicalObject* object, int kind);
	// The first object hung on the frame of exactly that name, or null.
	CGraphicalObject* GetAttached(const CString& name) const;
	const std::vector<std::pair<CString, CGraphicalObject*>>& GetAttachments() const { return m_Attachments; }

	CAnimatedType* GetAnimatedType() const { return m_pAnimatedType; }
	float GetAnimationTime() const { return m_AnimationTime; }
	float GetTimeOffset() const { return m_TimeOffset; }
	CTexture* GetSkinTexture() const { return m_pSkin; }
	CTexture* GetMaskTexture() const { return m_pMask; }
	int GetSkinSlot() const { return m_SkinSlot; }
	int GetMaskSlot() const { return m_MaskSlot; }

private:
	void LoadTextures();
	void ReleaseTextures();

	static int s_LiveModels;

	CAnimatedType* m_pAnimatedType;
	CGraphics* m_pGraphics;
	std::vector<std::pair<CString, CGraphicalObject*>> m_Attachments;
	float m_AnimationTime = 0.0f;
	float m_TimeOffset = 0.0f;
	int m_LastFrame = -1;
	bool m_PlayOnce = false;
	CString m_SkinName;
	bool m_ColourMode = false;
	CColor m_Colours[3];
	int m_SkinSlot = -1;
	int m_MaskSlot = -1;
	CTexture* m_pSkin = nullptr;
	CTexture* m_pMask = nullptr;
};
