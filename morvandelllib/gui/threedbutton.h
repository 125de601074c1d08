#pragma once
// C3dButtonType: the type of a "3dButtonType" block, a button drawn by a 3D object (an
// object type of the ".gfx" files, "buttonMesh") at a 3D position, picked with the
// mouse through the graphics, with timed tooltips:
//
//     3dButtonType = {
//         name = "globe_button"  parent = "globe_base"  buttonMesh = "globe_mesh"
//         3dposition = { 1.0 2.0 0.0 }  position = { x = 20 y = 30 }
//         tooltip = "tooltip_box"  tooltipText = "GLOBE_TIP"  delayedTooltipText = "GLOBE_MORE"
//         buttonText = "GLOBE"  buttonFont = "vic_18"  textureFile = "gfx/globe.tga"
//     }
//
// After every file is read, the keys the type leaves unset come from the nearest type up
// its "parent" chain (a chain that comes back to a type it passed ends there, and so
// does one that names no type; both are reported once with the type's name and file).
// At the end of a chain an unset tooltip becomes "NOTOOLTIP" (no tooltip box) and unset
// tooltip texts the button type's "Please add Text" texts. A position with a negative
// coordinate counts as unset; a 3D position never does, and is (0, 0, 0) when the block
// gives none.
//
// C3dButton: the gadget. The 3D object shows state 1 up, 2 down, 3 over, 4 disabled,
// switched only on a change. A button with a text shows it on its 3D object in its font
// (a textured quad draws it centred on itself); without a text a texture file names the
// 3D object's texture. The graphics' hit test finds the button where the pointer ray
// meets its 3D object.

#include "core/string.h"
#include "graphics/mathtypes.h"
#include "gui/button.h"
#include "files/keywords.h"
#include "gui/guitype.h"
#include "gui/tooltip.h"

class CGraphicalObject;
class CObjectType;

class C3dButtonType : public CGuiType
{
public:
	static constexpr const char* MISSING_PARENT_TEXT = "Error: the 3D button type's parent does not exist: ";
	static constexpr const char* PARENT_LOOP_TEXT = "Error: the 3D button type's parents loop: ";

	void ReadToken(CReader& reader, int key) override;
	void ResolveInheritance(CGuiTypeTable& types) override;
	CString GetParentName() const override { return m_Parent; }
	const char* GetKindName() const override { return "3dButtonType"; }
	CGuiObject* CreateGuiObject(const SGuiCreation& creation) override;

	// The inheritable keys by keyword: "position" is set when both values are at least 0,
	// "3dposition" always, the texts ("textureFile" among them) when not empty; other
	// keys never.
	bool IsSet(const char* key) const;
	// The same by key id.
	bool IsKeySet(int key) const { return IsSet(GetKeywordChars(key)); }
	// The value of a key the type reads ("textureFile" excepted); none for others.
	CGuiKeyValue GetKeyValue(int key) const;
	void CopyValue(const char* key, const C3dButtonType& source);

	// The caller owns the button.
	class C3dButton* Create3dButton(CGraphics* graphics, CGui* gui, C2dObject* parent);

	const CString& GetMesh() const { return m_Mesh; }
	const CString& GetText() const { return m_Text; }
	const CString& GetFont() const { return m_Font; }
	const CString& GetTooltip() const { return m_Tooltip; }
	const CString& GetTooltipText() const { return m_TooltipText; }
	const CString& GetDelayedTooltipText() const { return m_DelayedTooltipText; }
	const CString& GetTextureFile() const { return m_TextureFile; }
	std::pair<int, int> GetPosition() const { return {m_X, m_Y}; }
	const CVector3& GetPosition3d() const { return m_Position3d; }

private:
	CString* FindText(const char* key);
	void Report(const char* text, const CString& name) const;

	CString m_Parent;
	CString m_Tooltip;
	CString m_Text;
	CString m_TooltipText;
	CString m_DelayedTooltipText;
	CString m_Font;
	CString m_Mesh;
	CString m_TextureFile;
	int m_X = 0;
	int m_Y = 0;
	CVector3 m_Position3d{0.0f, 0.0f, 0.0f};
};

// What a 3D button is made from (its type gathers it).
struct S3dButtonSetup
{
	CString mesh;
	int x = 0;
	int y = 0;
	CString parentName;
	CString tooltip;
	CString tooltipText;
	CString delayedTooltipText;
	CString text;
	CString font;
	CVector3 position3d{0.0f, 0.0f, 0.0f};
	CString textureFile;
};

class C3dButton : public CButton
{
public:
	C3dButton(CGuiType* type, CGraphics* graphics, CGui* gui, C2dObject* parent, const S3dButtonSetup& setup);
	~C3dButton() override;

	// The 3D button keeps no depth.
	void SetDepth(float) override {}
	void Remove() override;
	void Show() override;
	void Hide() override;
	std::pair<int16_t, int16_t> GetPosition() const override { return {m_X, m_Y}; }
	void SetPosition3d(const CVector3& position);
	const CVector3& GetPosition3d() const { return m_Position3d; }
	// The 3D position becomes (x, y, 0).
	void SetScreenPosition(int x, int y) override;
	std::pair<int16_t, int16_t> GetGraphicSize() const override { return {0, 0}; }
	CGraphicalObject* GetObject3d() const { return m_pObject; }
	CObjectType* GetFontObject() const { return m_pFont; }
	CString GetText() const override { return m_Text; }
	// The state the 3D object shows (1 up, 2 down, 3 over, 4 disabled).
	int GetShownState() const { return m_ShownState; }
	int GetStateChanges() const { return m_StateChanges; }
	bool HasTooltip() const { return m_Tooltip.Exists(); }
	CString GetShownTooltip() const { return m_Tooltip.GetShownText(); }

protected:
	void UpdateGraphic(CMouse* mouse) override;

private:
	void ShowState(int state);
	void ReleaseObject();

	CGraphics* m_pGraphics;
	int16_t m_X;
	int16_t m_Y;
	CVector3 m_Position3d;
	C2dObject* m_pParent;
	CGraphicalObject* m_pObject = nullptr;
	CObjectType* m_pFont = nullptr;
	CGuiTooltip m_Tooltip;
	CString m_Text;
	int m_ShownState = 0;
	int m_StateChanges = 0;
};
