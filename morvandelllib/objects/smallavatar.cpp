/*
 * Stands for one unit on the map through three animated models, of which the animation name picks
 * the current one. The constructor makes all three up front and hides them; from then on a change
 * of animation only hides and shows. Whether the avatar is visible and which model is current are
 * kept apart, so a choice made while hidden takes effect at the next Show. Each of the three
 * pointers may be null, which is why the loops test them.
 */
#include "objects/smallavatar.h"

#include "graphics/animationcatalogue.h"
#include "graphics/camera.h"
#include "graphics/graphics.h"
#include "gui/objectgroup.h"
#include "log/logstream.h"
#include "objects/animatedmodelobject.h"
#include "objects/animatedtype.h"

#include <cstring>

CSmallAvatarBase::CSmallAvatarBase(CGraphics* graphics, CObjectGroup* parent)
    : m_pGraphics(graphics), m_pParent(parent)
{
}

CSmallAvatarBase::~CSmallAvatarBase()
{
	for (CAnimatedModelObject** model : {&m_pWalk, &m_pFire, &m_pIdle})
	{
		// A model goes back through the graphics object that made it, together with the scene it
		// was made in. Plain delete is left for a null model or an avatar without graphics.
		if (*model && m_pGraphics)
			m_pGraphics->DeleteObject(*model, m_pParent);
		else
			delete *model;
		*model = nullptr;
	}
	// It points to one of the three models above and owns nothing.
	m_pCurrent = nullptr;
}

CSmallAvatar::CSmallAvatar(CGraphics* graphics, CObjectGroup* parent, void* owner, const CString& typeName)
    : CSmallAvatarBase(graphics, parent), m_pOwner(owner)
{
	struct SSlot
	{
		const char* suffix;
		CAnimatedModelObject** model;
	};
	const SSlot slots[] = {{"_walk", &m_pWalk}, {"_idle", &m_pIdle}, {"_fire", &m_pFire}};
	for (const SSlot& slot : slots)
	{
		const CString name = typeName + slot.suffix;
		// Each slot falls back by itself, so one avatar can mix its own models with the fallback.
		const CString chosen = graphics && graphics->FindObjectType(name) ? name : CString(FALLBACK_TYPE);
		CGraphicalObject* made = graphics ? graphics->CreateObject(chosen, parent) : nullptr;
		*slot.model = dynamic_cast<CAnimatedModelObject*>(made);
		if (!*slot.model)
		{
			// Neither the unit's type nor the fallback makes a model: none is kept.
			LOG_STREAM(LOG_MORVANDELL_ERROR) << "Small avatar: no model from \"" << name << "\" or \""
			                                 << FALLBACK_TYPE << "\"";
			// An object of another class was still created; no slot will hold it, so it is deleted
			// here.
			if (made && graphics)
				graphics->DeleteObject(made, parent);
			continue;
		}
		(*slot.model)->Detach();
		(*slot.model)->AttachToParent(this);
	}
	m_pCurrent = m_pIdle;
	for (CAnimatedModelObject* model : {m_pIdle, m_pWalk, m_pFire})
		if (model)
			model->Hide();
}

// Null means either an unknown name or a known one whose model could not be made. SetAnimation has
// to tell the two apart and so checks the name itself.
CAnimatedModelObject* CSmallAvatar::ModelFor(const CString& animation) const
{
	// "idle" exactly, with its end; "walk" and "fire" as texts.
	if (std::strcmp(animation.GetCharPtr(), "idle") == 0)
		return m_pIdle;
	if (animation == "walk")
		return m_pWalk;
	if (animation == "fire")
		return m_pFire;
	return nullptr;
}

void CSmallAvatar::Show()
{
	CGraphicalObject::Show();
	if (m_pCurrent)
		m_pCurrent->Show();
}

void CSmallAvatar::Hide()
{
	CGraphicalObject::Hide();
	// All three are hidden, since ShowModels may have shown more than the current one.
	HideModels();
}

void CSmallAvatar::SetUserValue(void* value)
{
	CGraphicalObject::SetUserValue(value);
	for (CAnimatedModelObject* model : {m_pIdle, m_pWalk, m_pFire})
		if (model)
			model->SetUserValue(value);
}

// The idle model is tested whichever one is showing. The inverse of world times view leads from
// camera space to avatar space: its fourth row is the camera's position there, and the direction
// goes through the upper 3 x 3 part alone, since moving does not change a direction.
float CSmallAvatar::HitTest(float, float, const CMatrix4x4& view, const CVector3& direction, CVector3*,
                            bool orthographic)
{
	C3dObjectType* type = m_pIdle ? m_pIdle->Get3dType() : nullptr;
	if (!type)
		return -1.0f;
	CMatrix4x4 product;
	CMatrix4x4::Multiply(GetMatrix(), product, view);
	CMatrix4x4 inverse;
	if (!InvertMatrix(product, inverse))
		return -1.0f;
	const CVector3 origin{inverse.m[3][0], inverse.m[3][1], inverse.m[3][2]};
	CVector3 ray;
	ray.x = direction.x * inverse.m[0][0] + direction.y * inverse.m[1][0] + direction.z * inverse.m[2][0];
	ray.y = direction.x * inverse.m[0][1] + direction.y * inverse.m[1][1] + direction.z * inverse.m[2][1];
	ray.z = direction.x * inverse.m[0][2] + direction.y * inverse.m[1][2] + direction.z * inverse.m[2][2];
	return type->IntersectRay(origin, ray, 0, orthographic);
}

bool CSmallAvatar::SetName(const CString& name)
{
	const CString texture = GetAnimationCatalogue()->LookupTexture(name);
	if (texture.IsEmpty())
		return false;
	for (CAnimatedModelObject* model : {m_pIdle, m_pWalk, m_pFire})
		if (model)
			model->SetName(texture);
	return true;
}

bool CSmallAvatar::SetAnimation(const CString& name)
{
	// The name is stored and the models are hidden before the check. An unknown name keeps
	// m_pCurrent, so the next Show brings that earlier model back.
	m_AnimationName = name;
	HideModels();
	const bool known = std::strcmp(name.GetCharPtr(), "idle") == 0 || name == "walk" || name == "fire";
	if (!known)
		return false;
	m_pCurrent = ModelFor(name);
	if (m_pCurrent && IsVisible())
		m_pCurrent->Show();
	return true;
}

void CSmallAvatar::AttachToModel(const CString& frame, CGraphicalObject* object, const CString& animation, int kind)
{
	if (CAnimatedModelObject* model = ModelFor(animation))
		model->AttachToFrame(frame, object, kind);
}

CGraphicalObject* CSmallAvatar::GetAttached(const CString& frame, const CString& animation) const
{
	CAnimatedModelObject* model = ModelFor(animation);
	return model ? model->GetAttached(frame) : nullptr;
}

bool CSmallAvatar::FireModelHasName(const CString& name) const
{
	return m_pFire && m_pFire->GetAnimatedType()->HasName(name);
}

void CSmallAvatar::HideModels()
{
	for (CAnimatedModelObject* model : {m_pIdle, m_pWalk, m_pFire})
		if (model)
			model->Hide();
}

// Shows all three, whichever is current, until the next SetAnimation or Hide.
void CSmallAvatar::ShowModels()
{
	for (CAnimatedModelObject* model : {m_pIdle, m_pWalk, m_pFire})
		if (model)
			model->Show();
}
