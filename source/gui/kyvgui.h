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
// The game's dialogs take their frames and gadget boxes from the registered window
// types (kyvdialog.h).

#include "gui/gui.h"
#include "gui/guitype.h"
#include "gui/positiontype.h"
#include "gui/windowtype.h"

#include <vector>

// The game's dialog window type: a window type whose "shieldtype" blocks are icon types
// for the shields of the two sides, kept in file order.
class CKyvDialogGuiType : public CWindowType
{
public:
	void ReadToken(CReader& reader, int key) override;
	const char* GetKindName() const override { return "kyvdialogtype"; }
	const std::vector<CString>& GetShieldNames() const { return m_ShieldNames; }

private:
	std::vector<CString> m_ShieldNames;
};

class CKyvGui : public CGui
{
public:
	explicit CKyvGui(CGraphics* graphics = nullptr, void* owner = nullptr);
	~CKyvGui() override;

	CPersistent* Create(CReader& reader, int key) override;
	// Reads one ".gui" file; answers the number of window types it defined.
	int ReadDefinitionFile(CReader& reader);
	// Removes every window the manager made, with its gadgets (deleted by the next input
	// pass): whoever kept a pointer into one forgets it.
	void CloseAllWindows();
};
