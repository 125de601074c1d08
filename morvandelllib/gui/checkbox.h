#pragma once
// CCheckBox: the two-state gadget of a window's "checkboxType" entry. It draws one
// sprite (state pictures: 1 unchecked, 2 checked, 3 unchecked under the pointer, 4
// disabled) with an optional label beside it, toggles on a left press and tells its
// CCheckBoxObserver list (observers.h):
//
//     unchecked --left down--> checked: OnCheckClick, OnChecked, OnCheckChanged
//     checked --left down--> unchecked: OnUnchecked, OnCheckChanged (not while locked)
//
// A checked box that is locked stays checked when clicked (the click is still taken).
// Resting the pointer on an unchecked box shows its tooltip (tooltip.h).

#include "core/string.h"
#include "gui/guiobject.h"
#include "gui/observers.h"
#include "gui/tooltip.h"

class C2dObject;
class CGraphics;
class CTextObject;

struct SCheckBoxSetup
{
	CString sprite;
	int x = 0;
	int y = 0;
	CString tooltip;
	CString tooltipText;
	CString delayedTooltipText;
	CString label;
	CString labelFont;
	int orientation = 0;
	int width = 0;
	int height = 0;
};

class CCheckBox : public CGuiObject, public CCheckBoxObservable
{
public:
	enum EState : int
	{
		STATE_UNCHECKED = 0,
		STATE_CHECKED = 1,
		STATE_UNCHECKED_OVER = 2,
	};
	// The gap between the box and its label.
	static constexpr int LABEL_GAP = 4;

	CCheckBox(CGuiType* type, CGraphics* graphics, CGui* gui, C2dObject* parent, const SCheckBoxSetup& setup);
	~CCheckBox() override;

	void HandleInput(CInputEvent& event, CMouse* mouse) override;
	void Update(CMouse* mouse) override;
	void Remove() override;
	void Show() override;
	void Hide() override;
	std::pair<int16_t, int16_t> GetPosition() const override { return {m_X, m_Y}; }
	void AttachTo(C2dObject* parent) override;
	void SetClickable(bool clickable) override { m_Clickable = clickable; }

	bool IsChecked() const { return m_State == STATE_CHECKED; }
	int GetState() const { return m_State; }
	// Checks with the notifications OnChecked, OnCheckChanged.
	int Check();
	void ForceUncheck();
	// Without notification.
	void SetChecked();
	void Uncheck();
	void SetLocked(bool locked) { m_Locked = locked; }
	bool TakeCheckedWhileLocked();
	void Enable();
	void Disable();
	bool IsDisabled() const { return !m_Enabled; }
	void SetPosition(int x, int y);
	void SetText(const CString& text);
	const CString& GetText() const { return m_Label; }
	C2dObject* GetSprite() const { return m_pSprite; }
	// The text beside the box (null without a label font).
	const CTextObject* GetLabel() const { return m_pLabel; }
	bool IsTooltipShown() const { return m_Tooltip.IsShown(); }
	CString GetShownTooltip() const { return m_Tooltip.GetShownText(); }

private:
	void UpdateGraphic(CMouse* mouse);

	CGraphics* m_pGraphics;
	C2dObject* m_pSprite = nullptr;
	CTextObject* m_pLabel = nullptr;
	CGuiTooltip m_Tooltip;
	int m_State = STATE_UNCHECKED;
	int16_t m_X = 0;
	int16_t m_Y = 0;
	CString m_Label;
	int m_Orientation;
	int m_Width;
	int m_Height;
	bool m_Locked = false;
	bool m_CheckedWhileLocked = false;
	bool m_Clickable = true;
	bool m_Enabled = true;
};
