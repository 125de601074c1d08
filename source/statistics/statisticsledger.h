#pragma once
// CStatisticsLedger: the statistics ledger the playing screen opens over the map on a
// page. Until its pages exist it keeps the page it was opened on and answers no tooltip.

#include "core/string.h"

class CKyvGui;
class CGraphics;
class CKyvIdler;

class CStatisticsLedger
{
public:
	CStatisticsLedger(CKyvGui* gui, CGraphics* graphics, const CString& guiFile, CKyvIdler* idler, int page,
	                  const CString& windowName);

	// Builds the ledger's windows and shows its page.
	void Build() { m_Built = true; }
	bool IsBuilt() const { return m_Built; }
	int GetPage() const { return m_Page; }
	// The tooltip of one of its gadgets (empty for all until the pages exist).
	CString GetTooltip(const CString& gadget) const;

private:
	int m_Page;
	bool m_Built = false;
};
