#pragma once
// CKyvGui: the game's GUI manager. It reads the ".gui" files like every GUI manager and
// adds the game's own type keyword "kyvdialogtype". Until windows are drawn by the GUI
// framework, "windowType" and "positionType" make types that also enter what they read
// into CGuiWindowDefinitions, from which the game's dialogs and pop-ups are built:
//
//     guiTypes = {
//         windowType = {
//             name = "DefaultPopup"
//             position = { x = 300 y = 200 }
//             size = { x = 400 y = 300 }
//             instantTextBoxType = { name = "Header" position = { x = 20 y = 10 } size = { x = 360 y = 24 } }
//         }
//         positionType = { name = "popup_textline_dist" position = { x = 6 y = 4 } }
//     }

#include "gui/gui.h"

class CKyvGui : public CGui
{
public:
	explicit CKyvGui(CGraphics* graphics = nullptr, void* owner = nullptr);
	~CKyvGui() override;

	CPersistent* Create(CReader& reader, int key) override;
	// Reads one ".gui" file; answers the number of window types it defined.
	int ReadDefinitionFile(CReader& reader);
};
