#pragma once
// CKyvGui: the interface definitions of the ".gui" files as far as the game uses them
// before the GUI framework draws windows: window types with their named gadgets, and
// named positions. They go into CGuiWindowDefinitions, from which dialogs are built.
//
//     windowType = {
//         name = "DefaultPopup"
//         position = { x = 300 y = 200 }
//         size = { x = 400 y = 300 }
//         instantTextBoxType = { name = "Header" position = { x = 20 y = 10 } size = { x = 360 y = 24 } }
//     }
//     positionType = { name = "popup_textline_dist" position = { x = 6 y = 4 } }
//
// "guiTypes = { ... }" around them is read through. Other statements are skipped.

class CReader;

class CKyvGui
{
public:
	// Reads one ".gui" file; answers the number of window types it defined.
	int ReadDefinitionFile(CReader& reader);
};
