#pragma once
// The small unit avatars: the little animated soldiers standing for units on the map.
//
// CSmallAvatarBase holds the avatar's three models (idle, walk and fire), the current
// one, and the graphics object and scene they were made in; it deletes the models with
// itself.
//
// CSmallAvatar makes the three models from the unit's graphics type N: the object types
// N_walk, N_idle and N_fire, each replaced by "latingfx_1_walk" where the type does not
// exist. Models hang under the avatar; exactly one is current, showing the avatar shows
// it, and selecting an animation ("idle", "walk", "fire") hides the others. A model no
// type could make is logged with the names tried and skipped in every operation.

#include "objects/object3d.h"

class CAnimatedModelObject;
class CObjectGroup;

class CSmallAvatarBase : public C3dObject
{
public:
	CSmallAvatarBase(CGraphics* graphics, CObjectGroup* parent);
	~CSmallAvatarBase() override;

	CAnimatedModelObject* GetIdleModel() const { return m_pIdle; }
	CAnimatedModelObject* GetWalkModel() const { return m_pWalk; }
	CAnimatedModelObject* GetFireModel() const { return m_pFire; }
	virtual CAnimatedModelObject* GetCurrentModel() const { return m_pCurrent; }

protected:
	CGraphics* m_pGraphics;
	CObjectGroup* m_pParent;
	CAnimatedModelObject* m_pIdle = nullptr;
	CAnimatedModelObject* m_pWalk = nullptr;
	CAnimatedModelObject* m_pFire = nullptr;
	CAnimatedModelObject* m_pCurrent = nullptr;
	CString m_AnimationName;
};

class CSmallAvatar : public CSmallAvatarBase
{
public:
	// The type every missing model of a unit's graphics type is made from.
	static constexpr const char* FALLBACK_TYPE = "latingfx_1_walk";

	CSmallAvatar(CGraphics* graphics, CObjectGroup* parent, void* owner, const CString& typeName);

	void Show() override;
	void Hide() override;
	// Stores the value and passes it to the three models.
	void SetUserValue(void* value) override;
	// The idle model's type tests the ray of the pointer, taken into the avatar's space.
	float HitTest(float x, float y, const CMatrix4x4& view, const CVector3& direction, CVector3* hitPoint,
	              bool orthographic) override;
	// The skin of the catalogue's texture for the name on all three models; false when
	// the catalogue has none (always with the default catalogue).
	bool SetName(const CString& name) override;
	// "idle", "walk" or "fire" becomes current (shown when the avatar is); false for any
	// other name, which leaves every model hidden.
	virtual bool SetAnimation(const CString& name);
	virtual void OnAnimationEnd(int value) { (void)value; }
	// The model of the animation hangs the object on its frame.
	virtual void AttachToModel(const CString& frame, CGraphicalObject* object, const CString& animation, int kind);
	virtual CGraphicalObject* GetAttached(const CString& frame, const CString& animation) const;
	virtual bool FireModelHasName(const CString& name) const;
	virtual void HideModels();
	virtual void ShowModels();
	void* GetOwner() const { return m_pOwner; }
	const CString& GetAnimationName() const { return m_AnimationName; }

protected:
	// The model of an animation name, or null.
	CAnimatedModelObject* ModelFor(const CString& animation) const;

private:
	void* m_pOwner;
};
