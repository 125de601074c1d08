#include "gui/gui.h"

namespace
{
CGui* g_pCurrentGui = nullptr;
}

CGui::CGui()
{
	g_pCurrentGui = this;
}

CGui::~CGui()
{
	if (g_pCurrentGui == this)
		g_pCurrentGui = nullptr;
}

void CGui::ReadBlock(CReader&)
{
}

void CGui::RefreshAll()
{
}

CGui* GetCurrentGui()
{
	return g_pCurrentGui;
}
