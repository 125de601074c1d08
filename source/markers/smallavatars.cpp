#include "markers/smallavatars.h"

CKyvSmallAvatar::CKyvSmallAvatar(CGraphics* graphics, CObjectGroup* parent, void* owner, const CString& typeName)
    : CSmallAvatar(graphics, parent, owner, typeName)
{
}

void CKyvSmallAvatar::SetUserValue(void*)
{
}

void CKyvSmallAvatar::SetRotationB(float)
{
}

bool CKyvSmallAvatar::SetName(const CString&)
{
	return false;
}

bool CKyvSmallAvatar::SetAnimation(const CString&)
{
	return false;
}

void CKyvSmallAvatar::OnAnimationEnd(int)
{
}

void CKyvSmallAvatar::HideModels()
{
}

CKyvMovingSmallAvatar::CKyvMovingSmallAvatar(CGraphics* graphics, CObjectGroup* parent, void* owner,
                                             const CString& typeName, int value)
    : CSmallAvatar(graphics, parent, owner, typeName), m_Value(value)
{
}
