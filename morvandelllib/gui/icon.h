#pragma once
// CIconType and CIcon: the ".gui" block "iconType" and its gadget, a picture placed by
// its orientation inside its window that can be clicked like a button:
//
//     iconType = {
//         name = "mainmenu_emblem"  spriteType = "GFX_frontend_badge"
//         position = { x = 20 y = 12 }  orientation = "UPPER_RIGHT"  frame = 1  scale = 1.0
//     }
//
// "frame" picks the sprite's frame (counted from 1) and stays. "3dposition" instead of
// "position" makes a 3D icon (a mesh of "buttonMesh" placed in the world); the game
// has no 3D icons yet, so such a type builds no gadget.

#include "core/string.h"
#include "gui/button.h"
#include "gui/guitype.h"

class C2dObject;
class CGraphics;

struct SIconSetup
{
	CString sprite;
	int x = 0;
	int y = 0;
	float scale = 1.0f;
	int orientation = 0;
	int windowWidth = 0;
	int windowHeight = 0;
	float rotation = 0.0f;
};

class CIcon : public CDrawnButton
{
public:
	CIcon(CGuiType* type, CGraphics* graphics, CGui* gui, C2dObject* parent, const SIconSetup& setup);

	void SetScreenPosition(int x, int y) override;
	// The sprite's frame, counted from 1.
	void SetId(int frame) override;
	int GetId() const override { return m_Frame; }
	// The icon shows the picture of the texture file with the settings of the sprite
	// type, in its place; false (the icon unchanged) without graphics, a graphic to
	// replace or that sprite type.
	bool SetPicture(const CString& textureFile, const CString& spriteType);

protected:
	void UpdateGraphic(CMouse* mouse) override;

private:
	int m_Frame = 1;
	int m_Orientation;
	int m_WindowWidth;
	int m_WindowHeight;
};

class CIconType : public CGuiType
{
public:
	void ReadToken(CReader& reader, int key) override;
	void ResolveInheritance(CGuiTypeTable& types) override { (void)types; }
	CString GetParentName() const override { return CString(); }
	bool IsIconType() const override { return true; }
	const char* GetKindName() const override { return "iconType"; }
	CGuiObject* CreateGuiObject(const SGuiCreation& creation) override;

	// Null for a 3D icon.
	CIcon* CreateIcon(C2dObject* parent, int windowWidth, int windowHeight);

	const CString& GetSprite() const { return m_Sprite; }
	int GetX() const { return m_X; }
	int GetY() const { return m_Y; }
	bool Is2d() const { return m_Is2d; }
	int GetFrame() const { return m_Frame; }
	int GetOrientation() const { return m_Orientation; }
	float GetScale() const { return m_Scale; }

private:
	CString m_Sprite;
	float m_Position3d[3] = {0.0f, 0.0f, 0.0f};
	int m_X = 0;
	int m_Y = 0;
	bool m_Is2d = true;
	float m_Scale = 1.0f;
	int m_Orientation = 0;
	int m_Frame = 1;
	float m_Rotation = 0.0f;
};
