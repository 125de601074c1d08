#pragma once
// The game's small unit avatars. CKyvMovingSmallAvatar plays "idle", "walk" and "fire"
// as every small avatar does and keeps one more value given when it is made.
// CKyvSmallAvatar is the still avatar of a unit: its own animation names, shield mode
// and country colours come with the map markers; until then its user value, rotation,
// name, animation selection, end of animation and hiding of the models do nothing.

#include "objects/smallavatar.h"

class CKyvSmallAvatar : public CSmallAvatar
{
public:
	CKyvSmallAvatar(CGraphics* graphics, CObjectGroup* parent, void* owner, const CString& typeName);

	void SetUserValue(void* value) override;
	void SetRotationB(float angle) override;
	bool SetName(const CString& name) override;
	bool SetAnimation(const CString& name) override;
	void OnAnimationEnd(int value) override;
	void HideModels() override;
};

class CKyvMovingSmallAvatar : public CSmallAvatar
{
public:
	CKyvMovingSmallAvatar(CGraphics* graphics, CObjectGroup* parent, void* owner, const CString& typeName,
	                      int value);
	int GetValue() const { return m_Value; }

private:
	int m_Value;
};
