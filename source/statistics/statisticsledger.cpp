/*
 * Keeps only the page number it is opened on; the other constructor arguments are ignored, and
 * each gadget gets an empty tooltip.
 */
#include "statistics/statisticsledger.h"

CStatisticsLedger::CStatisticsLedger(CKyvGui* gui, CGraphics* graphics, const CString& guiFile, CKyvIdler* idler,
                                     int page, const CString& windowName)
    : m_Page(page)
{
	(void)gui;
	(void)graphics;
	(void)guiFile;
	(void)idler;
	(void)windowName;
}

CString CStatisticsLedger::GetTooltip(const CString& gadget) const
{
	(void)gadget;
	return CString();
}
