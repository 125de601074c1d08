#pragma once
// The "--list-types" query: every sprite type and object type of the ".gfx" files and
// every GUI type of the ".gui" files of the data folders, one line each:
//
//     sprite spriteType GFX_frontend_button FRONTEND
//     object texturedQuadType MapMarkerQuad INGAME
//     light lightType MapSetLight ALWAYS
//     gui guiType DefaultPopup
//     gui guiButtonType QuitButton
//     sprite types 12, object types 4, gui types 3
//
// The load type is FRONTEND, BACKEND, INGAME or ALWAYS (none given, or one not written
// exactly so). A GUI type shows its keyword while its class is to come, else "guiType".

#include "core/string.h"

#include <vector>

class CGraphics;

struct SGuiTypeLine
{
	CString kind;
	CString name;
};

// The lines of the graphics object's tables, then of the GUI types given, then the
// totals (the GUI types counted as given: a reader may know their number only).
CString FormatTypeListing(const CGraphics& graphics, const std::vector<SGuiTypeLine>& guiTypes, int guiTypeCount);
// Reads the ".gfx" and ".gui" files of the data folders and prints the listing to
// stdout; answers the exit code (1, with a message on stderr, when no graphics object
// can be made).
int RunTypeListing();
