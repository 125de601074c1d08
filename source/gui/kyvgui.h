#pragma once
// CKyvGui: the game's GUI manager. It reads the ".gui" files like every GUI manager and
// adds the game's own type keyword "kyvdialogtype" (a window type whose "shieldtype"
// blocks name the shield icons of a dialog); the pop-ups lay their lines out by the
// engine's "positionType" points (gui/positiontype.h):
//
//     guiTypes = {
//         windowType = {
//             name = "DefaultPopup"
//             position = { x = 300 y = 200 }  size = { x = 400 y = 300 }
//             instantTextBoxType = { name = "Header" position = { x = 20 y = 10 } maxWidth = 360 maxHeight = 24 }
//         }
//         positionType = { name = "popup_textline_dist" position = { x = 6 y = 4 } }
//     }
//
// A "kyvdialogtype" opens as a dialog window (CKyvDialogGui) through CreateDialogWindow,
// which finds the type by name and has it make the window (CreateDialogGui):
// the plain window with the shield icons its "shieldtype" blocks name, which stands at
// the front of the manager's list of top-level objects.

#include "core/ternary.h"
#include "country/countrytag.h"
#include "gui/gui.h"
#include "gui/guitype.h"
#include "gui/observers.h"
#include "gui/positiontype.h"
#include "gui/window.h"
#include "gui/windowtype.h"

#include <vector>

class CTextObject;

// The text broken into lines of at most width pixels in the object's font, at the last
// blank that fits (a longer word stands alone on its line); lines beyond heightLimit
// pixels are left out. A "\n" of the text starts a line.
CString WrapTextToWidth(const CTextObject& box, const CString& text, int width, int heightLimit);

class CKyvDialogGui;
class CKyvGui;
class CObjectGroup;

// The game's dialog window type: a window type whose "shieldtype" blocks are icon types
// for the shields of the two sides, kept in file order.
class CKyvDialogGuiType : public CWindowType
{
public:
	void ReadToken(CReader& reader, int key) override;
	const char* GetKindName() const override { return "kyvdialogtype"; }
	const std::vector<CString>& GetShieldNames() const { return m_ShieldNames; }
	// A new hidden dialog window of this type (the caller owns it; never null): its
	// position from "position" (each cut to 16 bits), its background, moveable value,
	// gadgets and one shield icon per "shieldtype", without the type's 3D GUI areas; the
	// object group goes to the gadgets that draw in 3D. With a parent object the window's
	// root becomes its last child, else it stands on the screen until its owner places it.
	CKyvDialogGui* CreateDialogGui(CGraphics* graphics, CKyvGui* gui, CObjectGroup* group, C2dObject* parent);

private:
	std::vector<CString> m_ShieldNames;
};

// The dialog window: a fixed window with named shield icons (found without regard to
// case), a "Title" and a "Description" text and the "AgreeButton" and "DeclineButton".
// Pressing on its background brings it over the other windows. A gadget the window
// lacks is skipped by every setter.
class CKyvDialogGui : public CFixedWindow
{
public:
	CKyvDialogGui(CKyvDialogGuiType* type, CGraphics* graphics, CGui* gui, CObjectGroup* group, int screenWidth,
	              int screenHeight, C2dObject* parent = nullptr);
	~CKyvDialogGui() override;

	void SetTitle(const CString& text);
	// Every "\xA7W" of the text shows as "\xA7b". Where the "Description" box's type has a
	// width, the text is broken into lines of that width and cut to its height.
	void SetDescription(const CString& text);
	void SetAgreeText(const CString& text);
	void SetDeclineText(const CString& text);
	// The shield shows the country's flag: its picture (gfx/flags/TAG.tga) where the game has
	// one, else the frame of the tag's index, counted from 1.
	void SetLeftShield(CCountryTag tag);
	void SetRightShield(CCountryTag tag);
	CIcon* GetShield(const CString& name) const;
	const std::vector<CString>& GetShieldNames() const { return m_ShieldNames; }

	// Moves the window over every window attached before it, its shields with it.
	void AttachToScreen();
	// Closes the shields, then the window and all its gadgets.
	void Close();
	void Show() override;
	void Hide() override;
	bool Contains(const CGuiObject* object) const override;

	// The description with every "\xA7W" replaced by "\xA7b".
	static CString ReplaceWhiteColour(const CString& text);

private:
	static constexpr int UNLIMITED_TEXT_HEIGHT = 1 << 20;
	void SetShield(const char* name, CCountryTag tag);

	CTernary<CIcon*> m_Shields;
	std::vector<CString> m_ShieldNames;
	CButtonObserverGlue<CKyvDialogGui> m_BackgroundObserver{this, nullptr, &CKyvDialogGui::AttachToScreen};
};

class CKyvGui : public CGui
{
public:
	explicit CKyvGui(CGraphics* graphics = nullptr, void* owner = nullptr);
	~CKyvGui() override;

	CPersistent* Create(CReader& reader, int key) override;
	// The dialog window of the "kyvdialogtype" of that name, at the front of the list of
	// top-level objects. Null, with an Error line, when no such dialog type exists.
	CKyvDialogGui* CreateDialogWindow(const CString& typeName, CObjectGroup* group);
	// Reads one ".gui" file; answers the number of window types it defined.
	int ReadDefinitionFile(CReader& reader);
	// Removes every window the manager made, with its gadgets (deleted by the next input
	// pass): whoever kept a pointer into one forgets it.
	void CloseAllWindows();
};
