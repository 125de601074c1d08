#pragma once
// CEMFXActorObject: one animated actor on the map, an instance of a CEmfxActorType. It
// owns one actor instance of the animation kit (whose user object it is), plays the
// type's named animations ("idle", "move", "attack", ...), follows its world matrix,
// can hang under a bone of another actor, keeps the skinning matrices of each of the
// type's sub-meshes and draws them with the sub-mesh's effect.
//
// Drawing is deferred: Render only asks for a draw. After the kit has updated the
// instance (OnKitUpdated, run by the kit's update callback) the object refreshes its
// bone matrices and, when a draw was asked for, draws the model and clears the request.
//
// A shown object holds one reference on its type, a hidden one none: Show twice takes
// one, Hide on a hidden object releases none. Objects start shown (holding their
// reference) and give it back when deleted shown.

#include "core/color.h"
#include "objects/object3d.h"

#include <memory>
#include <vector>

class CCamera;
class CEmfxActorType;
class CGraphics;
class CKitActorInstance;

class CEMFXActorObject : public C3dVisibleObject
{
public:
	// The picking box of a flat or thin model is widened to this size on each axis.
	static constexpr float MIN_PICK_SIZE = 2.0f;
	// The pick ray is cut to the slab between these heights.
	static constexpr float PICK_LOW = 0.0f;
	static constexpr float PICK_HIGH = 1000.0f;

	// Registers itself as the instance's user object, sizes the bone matrices from the
	// type's sub-meshes, plays "idle" and lets the kit update the instance once.
	CEMFXActorObject(CGraphics* graphics, CEmfxActorType* type, std::unique_ptr<CKitActorInstance> instance);
	~CEMFXActorObject() override;

	CKitActorInstance& GetInstance() const { return *m_pInstance; }
	CEmfxActorType* GetActorType() const { return m_pActorType; }

	// Asks for a draw; the model is drawn after the kit's next update of the instance.
	void Render(CGraphics& graphics, CDevice& device, const CMatrix4x4& world, float value) override;
	void RenderSecondary(CGraphics& graphics, bool pass) override;
	bool IsDrawRequested() const { return m_DrawRequested; }
	void ClearDrawRequest() { m_DrawRequested = false; }
	// Takes a reference on the type when the object was hidden.
	void Show() override;
	// Gives the type's reference back when the object was visible.
	void Hide() override;

	// Starts the type's animation of that name at its speed; false (the current motion
	// playing on) when the type lists no such animation.
	bool PlayAnimation(const CString& name);
	float GetTimeSpeed() const { return m_TimeSpeed; }
	// Hangs the other object's instance under this object's bone of that name; false when
	// this actor has no such bone.
	bool AttachToBone(CEMFXActorObject& other, const CString& boneName);
	bool IsAttachedToBone() const { return m_AttachedToBone; }
	// Pushes the world matrix into the instance (scale, rotation, position); nothing for
	// a static type. An object hung under a bone is placed by the bone alone.
	void ReapplySpriteSettings() override;
	// The skinning matrix of every bone of every sub-mesh, from the instance's last pose.
	void UpdateBoneMatrices();
	const std::vector<std::vector<CMatrix4x4>>& GetBoneMatrices() const { return m_BoneMatrices; }
	// Run by the kit's update callback before the instance is updated: the placement
	// follows the world matrix.
	void PrepareKitUpdate() override { ReapplySpriteSettings(); }
	// Run by the kit's update callback after the instance was updated: the bone matrices,
	// then the model when a draw was asked for.
	void OnKitUpdated() override;
	// Draws every sub-mesh with its effect, seen by the current camera; nothing without
	// one.
	void RenderModel();
	// True unless the instance's world box lies wholly outside the camera's frustum (as
	// of the camera's last UpdateFrustum).
	bool IsInFrustumBox(const CCamera& camera) const;
	// The distance along the pointer ray (from the near plane, through the screen point
	// x, y of the current camera view) to the instance's world box widened to at least
	// 2 units on each axis, within the heights 0 to 1000; -1.0 for a miss.
	float HitTest(float x, float y, const CMatrix4x4& view, const CVector3& direction, CVector3* hitPoint,
	              bool orthographic) override;

	// "PrimaryColor" (0) and "SecondaryColor" (1) and further colours.
	using CGraphicalObject::SetColor;
	void SetColor(int index, const CColor& color);
	const std::vector<CColor>& GetColors() const { return m_Colors; }
	// The texture handle drawn in the slot in place of the sub-meshes' own (0: theirs).
	void SetTextureOverride(int index, int texture);
	const std::vector<int>& GetTextureOverrides() const { return m_TextureOverrides; }
	void SetTextureOffset(const CVector4& offset)
	{
		m_TextureOffset = offset;
		m_UseTextureOffset = true;
	}
	void SetFogValue(float value) { m_FogValue = value; }
	float GetFogValue() const { return m_FogValue; }
	// The place of the owner's flag in the flag atlas; marks the rectangle as set.
	void SetFlagMapRect(float x, float y, int width, int height);
	bool HasFlagMapRect() const { return m_FlagMapRectSet; }
	CVector4 GetFlagMapRect() const { return m_FlagMapRect; }
	// Above 0 it replaces the type's scale; 0 or less keeps the type's.
	void SetModelScale(float scale) { m_ScaleOverride = scale; }
	float GetModelScale() const { return m_ScaleOverride; }
	// The scale the instance is given: the model scale when above 0, else the type's.
	float GetEffectiveScale() const;

private:
	CGraphics* m_pGraphics;
	CEmfxActorType* m_pActorType;
	std::unique_ptr<CKitActorInstance> m_pInstance;
	bool m_AttachedToBone = false;
	std::vector<std::vector<CMatrix4x4>> m_BoneMatrices;
	float m_ScaleOverride = -1.0f;
	std::vector<CColor> m_Colors{CColor(1.0f, 0.0f, 0.0f, 1.0f), CColor(0.0f, 0.0f, 1.0f, 1.0f)};
	bool m_UseTextureOffset = false;
	CVector4 m_TextureOffset;
	bool m_DrawRequested = false;
	float m_TimeSpeed = 1.0f;
	std::vector<int> m_TextureOverrides;
	float m_FogValue = 1.0f;
	CVector4 m_FlagMapRect;
	bool m_FlagMapRectSet = false;
};

// An actor of the type, placed at the world matrix and playing "idle", for scenes built
// from fixtures: the type is read from the ".gfx" block given (loaded with the graphics
// object), the object is shown. Null when the type makes no instance (its actor did not
// load). The caller owns both.
struct SActorOfFixture
{
	std::unique_ptr<CEmfxActorType> type;
	std::unique_ptr<CEMFXActorObject> actor;
};
SActorOfFixture MakeIdleActor(CGraphics& graphics, const CString& gfxFile, const CMatrix4x4& world);
