/*
 * Switches a unit's avatar between its animated models and a flat country shield. One pointer
 * follows whatever is current, and showing the avatar, changing the animation and changing the
 * mode all go through it. The animation name is kept even in shield mode, so that leaving the mode
 * can play it.
 */
#include "markers/smallavatars.h"

#include "country/country.h"
#include "graphics/kyvgraphics.h"
#include "gui/objectgroup.h"
#include "markers/shields.h"
#include "objects/animatedmodelobject.h"

#include <cstring>

CKyvSmallAvatar::CKyvSmallAvatar(CGraphics* graphics, CObjectGroup* parent, CObjectGroup* ownerList,
                                 const CString& typeName)
    : CSmallAvatar(graphics, parent, ownerList, typeName), m_pOwnerList(ownerList)
{
	m_pCurrentObject = m_pCurrent;
	// The flat shield over the avatar, in the owner list and hung under the avatar.
	m_pShield = new CShield3dObject(dynamic_cast<CKyvGraphics*>(graphics), false, SHIELD_WIDTH, SHIELD_HEIGHT);
	m_pShield->SetPosition3d(CVector3{0.0f, SHIELD_LIFT, 0.0f});
	if (ownerList)
		ownerList->AddObject(m_pShield);
	m_pShield->Hide();
	m_pShield->Detach();
	m_pShield->AttachToParent(this);
}

CKyvSmallAvatar::~CKyvSmallAvatar()
{
	if (m_pShield)
	{
		m_pShield->Detach();
		// The owner list is used here, so it must still exist when the avatar is destroyed.
		if (m_pGraphics)
			m_pGraphics->DeleteObject(m_pShield, m_pOwnerList);
		else
			delete m_pShield;
		m_pShield = nullptr;
	}
}

void CKyvSmallAvatar::Show()
{
	CGraphicalObject::Show();
	if (m_pCurrentObject)
		m_pCurrentObject->Show();
}

void CKyvSmallAvatar::SetUserValue(void* value)
{
	CSmallAvatar::SetUserValue(value);
	if (m_pShield)
		m_pShield->SetUserValue(value);
}

void CKyvSmallAvatar::SetRotationB(float angle)
{
	C3dObject::SetRotationB(angle);
	// The shield hangs under the avatar, so the opposite angle cancels the avatar's turn: 0.5
	// gives -0.5. A later change of animation takes effect on the shield at the next call.
	if (m_pShield)
		m_pShield->SetRotationB(std::strcmp(m_AnimationName.GetCharPtr(), "idle") == 0 ? -angle : 0.0f);
}

bool CKyvSmallAvatar::SetName(const CString& name)
{
	// Best called before SetCountry, since colours already given to the models are not taken back
	// here.
	m_OwnTexture = CSmallAvatar::SetName(name);
	return m_OwnTexture;
}

bool CKyvSmallAvatar::SetAnimation(const CString& name)
{
	m_AnimationName = name;
	if (m_ShieldMode)
		return true;
	HideAll();
	CAnimatedModelObject* model = nullptr;
	if (std::strcmp(name.GetCharPtr(), "idle") == 0)
		model = m_pIdle;
	else if (name == "move")
		model = m_pWalk;
	else if (name == "attack")
		model = m_pFire;
	else
		return false;
	// While the avatar is hidden the model is only made current; Show brings it up later.
	if (model && IsVisible())
		model->Show();
	m_pCurrent = model;
	m_pCurrentObject = model;
	return true;
}

void CKyvSmallAvatar::SetShieldMode(bool on)
{
	if (!(IsShownAndActive() && IsVisible()))
	{
		if (m_pCurrentObject && m_pCurrentObject->IsVisible())
			m_pCurrentObject->Hide();
		// The mode itself is unchanged, so a request made while hidden must be repeated once the
		// avatar shows.
		return;
	}
	if (on && !m_ShieldMode && m_pCurrentObject != m_pShield)
	{
		HideAll();
		if (m_pShield)
			m_pShield->Show();
		m_pCurrentObject = m_pShield;
		m_ShieldMode = true;
	}
	else if (!on && m_ShieldMode)
	{
		// Cleared first, because SetAnimation returns early in shield mode.
		m_ShieldMode = false;
		// A copy, since SetAnimation assigns to this very member.
		const CString name = m_AnimationName;
		SetAnimation(name);
	}
	if (m_pCurrentObject && !m_pCurrentObject->IsVisible())
		m_pCurrentObject->Show();
}

void CKyvSmallAvatar::HideAll()
{
	// The base class is named because HideModels is overridden to call HideAll; a plain call would
	// recurse without end.
	CSmallAvatar::HideModels();
	if (m_pShield)
		m_pShield->Hide();
}

void CKyvSmallAvatar::SetCountry(const CCountryTag& tag)
{
	m_Country = tag;
	m_pShield->SetCountry(tag);
	if (m_OwnTexture)
		return;
	const CCountry* country = tag.IsNull() ? nullptr : tag.GetCountry();
	// The shield has already taken the tag; the models keep their former colours.
	if (!country)
		return;
	for (CAnimatedModelObject* model : {m_pIdle, m_pWalk, m_pFire})
		if (model)
			model->SetColors(country->GetColor(0), country->GetColor(1), country->GetColor(2));
}

CKyvMovingSmallAvatar::CKyvMovingSmallAvatar(CGraphics* graphics, CObjectGroup* parent, void* owner,
                                             const CString& typeName, int value)
    : CSmallAvatar(graphics, parent, owner, typeName), m_Value(value)
{
}
