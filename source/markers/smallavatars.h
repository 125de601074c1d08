#pragma once
// The game's small unit avatars. CKyvMovingSmallAvatar plays "idle", "walk" and "fire"
// as every small avatar does and keeps one more value given when it is made.
//
// CKyvSmallAvatar is the still avatar of a unit: it plays "idle", "move" (the walk
// model) and "attack" (the fire model), takes its country's three colours unless its
// name found a skin of its own, and in shield mode shows a flat shield of the country's
// flag over the avatar in place of the model. The shield is made in the owner list (the
// group that holds the avatar's objects) and hung under the avatar.
//
//     CKyvSmallAvatar avatar(graphics, &group, &group, "infantry");
//     avatar.SetCountry(tag); avatar.Show(); avatar.SetAnimation("move");
//     avatar.SetShieldMode(true);   // the flag instead of the figure

#include "defs/countrytag.h"
#include "objects/smallavatar.h"

class CObjectGroup;
class CShield3dObject;

class CKyvSmallAvatar : public CSmallAvatar
{
public:
	static constexpr float SHIELD_WIDTH = 5.0f;
	static constexpr float SHIELD_HEIGHT = 3.0f;
	static constexpr float SHIELD_LIFT = 5.0f;

	CKyvSmallAvatar(CGraphics* graphics, CObjectGroup* parent, CObjectGroup* ownerList, const CString& typeName);
	~CKyvSmallAvatar() override;
	CKyvSmallAvatar(const CKyvSmallAvatar&) = delete;
	CKyvSmallAvatar& operator=(const CKyvSmallAvatar&) = delete;

	void Show() override;
	// Stores the value and gives it to the three models and the shield.
	void SetUserValue(void* value) override;
	// Turns the avatar; the shield faces back (-angle) while idle, else 0.
	void SetRotationB(float angle) override;
	// The skin of the name; when found the country's colours are no longer applied.
	bool SetName(const CString& name) override;
	// "idle", "move" or "attack" becomes current (shown when the avatar is); any other
	// name leaves everything hidden and answers false. In shield mode only the name is
	// kept (played when the mode ends).
	bool SetAnimation(const CString& name) override;
	// Only while the avatar is shown and active: on, the shield replaces the model; off,
	// the kept animation plays again. Otherwise the current object is hidden.
	void SetShieldMode(bool on);
	bool IsShieldMode() const { return m_ShieldMode; }
	// Hides the three models and the shield.
	void HideAll();
	void HideModels() override { HideAll(); }
	// The shield shows the country's flag; the models take its colours 0, 1 and 2
	// unless the name found their own skin.
	void SetCountry(const CCountryTag& tag);
	const CCountryTag& GetCountry() const { return m_Country; }
	bool HasOwnTexture() const { return m_OwnTexture; }
	// What shows while the avatar is visible: a model, the shield, or null.
	CGraphicalObject* GetCurrentObject() const { return m_pCurrentObject; }
	CShield3dObject* GetShield() const { return m_pShield; }

private:
	CObjectGroup* m_pOwnerList;
	CShield3dObject* m_pShield = nullptr;
	CGraphicalObject* m_pCurrentObject = nullptr;
	CCountryTag m_Country;
	bool m_ShieldMode = false;
	bool m_OwnTexture = false;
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
