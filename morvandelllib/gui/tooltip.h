#pragma once
// CGuiTooltip: the timed tooltip of a gadget. While the pointer rests on the gadget the
// owner calls Update every frame: after SHOW_DELAY seconds the box shows the text,
// after DELAYED_DELAY seconds the delayed text, each at OFFSET_X, OFFSET_Y from the
// pointer. Hide (the pointer left, the gadget was pressed) hides the box and starts
// the time again from 0. The box takes the font and size of the text box type that
// the tooltip names; the names "" and NO_TOOLTIP make no box, and then nothing shows.
// The time is read from a clock made by the system interface.

#include "core/string.h"

#include <memory>

class CClock;
class CGraphics;
class CGui;
class CMouse;
class CTextObject;

class CGuiTooltip
{
public:
	static constexpr double SHOW_DELAY = 0.5;
	static constexpr double DELAYED_DELAY = 2.0;
	static constexpr int OFFSET_X = 30;
	static constexpr int OFFSET_Y = 10;
	static constexpr const char* NO_TOOLTIP = "NOTOOLTIP";

	CGuiTooltip();
	~CGuiTooltip();
	CGuiTooltip(const CGuiTooltip&) = delete;
	CGuiTooltip& operator=(const CGuiTooltip&) = delete;

	void Create(CGraphics* graphics, CGui* gui, const CString& tooltipName, const CString& text,
	            const CString& delayedText);
	bool Exists() const { return m_pBox != nullptr; }
	// x, y: where the pointer is (the gadget's corner without a mouse).
	void Update(CMouse* mouse, int x, int y);
	void Hide();
	bool IsShown() const;
	// The text shown now (empty while hidden).
	CString GetShownText() const;
	void SetTexts(const CString& text, const CString& delayedText)
	{
		m_Text = text;
		m_DelayedText = delayedText;
	}

private:
	CGraphics* m_pGraphics = nullptr;
	CTextObject* m_pBox = nullptr;
	std::unique_ptr<CClock> m_pClock;
	CString m_Text;
	CString m_DelayedText;
};
