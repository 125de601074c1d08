#pragma once
// The button family. TButton is the interface of every clickable gadget (its observer
// list and operations); CButton the state machine that turns mouse and key events
// into the notifications of CButtonObserver (observers.h):
//
//     up/over --left down--> down --left up--> over: OnClick, OnButtonClick, OnRelease
//     any --double click--> up: OnDoubleClick, OnButtonDoubleClick
//     up <--pointer gone-- over;   down --pointer gone, left up--> up
//
// States are 0 up, 1 down, 2 over, 3 disabled; the sprite shows frame state + 1.
//
// CSpriteButton draws one sprite and, while it is held down, tells OnClick again on
// every movement of the mouse (windows are dragged by their background this way).
// CGuiButton is the button of a window's "guiButtonType" entry: a sprite, a sprite
// with a text on it, or only a text; placed by the window's orientation; with sounds,
// a shortcut key and a tooltip that shows TOOLTIP_DELAY seconds after the pointer came
// over it and changes to the delayed text after DELAYED_TOOLTIP_DELAY seconds.
// CMultiSpriteButton adds extra sprites switched with the button's state.
//
// A button whose type gives neither a sprite nor a text and a font has no graphic: it
// takes no clicks (nothing can be under the pointer) and every drawing operation
// passes it over.

#include "core/string.h"
#include "gui/guiobject.h"
#include "gui/observers.h"
#include "gui/tooltip.h"

#include <memory>
#include <vector>

class C2dObject;
class CButtonType;
class CClock;
class CGraphics;
class CTextObject;
class CWindowObserver;

class TButton : public CGuiObject, public CButtonObservable
{
public:
	TButton(CGuiType* type, CGui* gui) : CGuiObject(type, gui) {}

	virtual int GetState() const = 0;
	virtual void SetState(int state) = 0;
	virtual void Enable() = 0;
	virtual void Disable() = 0;
	virtual bool IsDisabled() const = 0;
	virtual void SetScreenPosition(int x, int y) = 0;
	virtual void SetText(const CString& text) = 0;
	virtual void ClearShortcut() {}
	virtual void SetShortcut(const CKeyEvent& key) { (void)key; }
	virtual C2dObject* GetSprite() const { return nullptr; }
	virtual CString GetText() const { return CString(); }
	virtual std::pair<int16_t, int16_t> GetGraphicSize() const { return {0, 0}; }
};

// Enables or disables the button (null: nothing), touching it only when its state is to
// change.
inline void SetButtonEnabled(TButton* button, bool enabled)
{
	if (button == nullptr || button->IsDisabled() != enabled)
		return;
	if (enabled)
		button->Enable();
	else
		button->Disable();
}

class CButton : public TButton
{
public:
	enum EState : int
	{
		STATE_UP = 0,
		STATE_DOWN = 1,
		STATE_OVER = 2,
		STATE_DISABLED = 3,
	};

	CButton(CGuiType* type, CGui* gui) : TButton(type, gui) {}
	~CButton() override;

	void HandleInput(CInputEvent& event, CMouse* mouse) override;
	void Update(CMouse* mouse) override;
	int GetId() const override { return -1; }
	void SetClickable(bool clickable) override { m_Clickable = clickable ? 1 : 0; }
	bool IsClickable() const { return m_Clickable != 0; }

	int GetState() const override { return m_State; }
	void SetState(int state) override { m_State = state; }
	void Enable() override;
	void Disable() override;
	bool IsDisabled() const override { return m_State == STATE_DISABLED; }
	void SetScreenPosition(int x, int y) override { (void)x, (void)y; }
	void SetText(const CString& text) override { (void)text; }
	void ClearShortcut() override { m_Shortcut = CKeyEvent(); }
	void SetShortcut(const CKeyEvent& key) override { m_Shortcut = key; }
	const CKeyEvent& GetShortcut() const { return m_Shortcut; }
	void SetLatched(bool latched) { m_Latched = latched ? 1 : 0; }

protected:
	// After a click or a double click.
	virtual void OnClicked() {}
	// Shows the state; mouse may be null.
	virtual void UpdateGraphic(CMouse* mouse) = 0;

private:
	int m_State = STATE_UP;
	uint8_t m_Latched = 0;
	int m_RightPressed = 0;
	CKeyEvent m_Shortcut;
	uint8_t m_Clickable = 1;
};

// The parts that every drawn button shares: its graphic, where it stands and its
// timed tooltip.
class CDrawnButton : public CButton
{
public:
	CDrawnButton(CGuiType* type, CGui* gui, CGraphics* graphics);
	~CDrawnButton() override;

	void Show() override;
	void Hide() override;
	void Remove() override;
	void AttachTo(C2dObject* parent) override;
	std::pair<int16_t, int16_t> GetPosition() const override { return {m_X, m_Y}; }
	C2dObject* GetSprite() const override { return m_pSprite; }
	std::pair<int16_t, int16_t> GetGraphicSize() const override;

	// The tooltip box (tooltip.h).
	void SetTooltip(const CString& tooltipName, const CString& text, const CString& delayedText);
	bool HasTooltip() const { return m_Tooltip.Exists(); }
	bool IsTooltipShown() const { return m_Tooltip.IsShown(); }
	// The text the tooltip box shows now (empty while hidden or without a box).
	CString GetShownTooltip() const { return m_Tooltip.GetShownText(); }
	// Draws the button with a new sprite of the named type (SetSpriteType) or with the
	// sprite given (ReplaceSprite, a sprite of the graphics, which the button then owns)
	// in the old sprite's place: the same parent and place in its drawing order, pixel
	// offset, scale, frame and shown state. False, the old sprite kept, for an unknown
	// type, without graphics or without an old sprite.
	bool SetSpriteType(const CString& typeName);
	bool ReplaceSprite(C2dObject* sprite);
	// The sprite type the button was last given by SetSpriteType (empty before).
	const CString& GetSpriteTypeName() const { return m_SpriteTypeName; }

protected:
	// The graphic: registered for the hit test with this button, parent of the text.
	void SetGraphic(C2dObject* graphic);
	C2dObject* GetGraphic() const { return m_pSprite; }
	void PlaceGraphic(int x, int y);
	void HideTooltip() { m_Tooltip.Hide(); }
	void UpdateTooltip(CMouse* mouse) { m_Tooltip.Update(mouse, m_X, m_Y); }
	CGraphics* GetGraphics() const { return m_pGraphics; }
	void SetStoredPosition(int x, int y)
	{
		m_X = static_cast<int16_t>(x);
		m_Y = static_cast<int16_t>(y);
	}

private:
	void ReleaseGraphics();

	CGraphics* m_pGraphics;
	C2dObject* m_pSprite = nullptr;
	int16_t m_X = 0;
	int16_t m_Y = 0;
	CGuiTooltip m_Tooltip;
	CString m_SpriteTypeName;
};

// One sprite; OnClick again on every mouse movement while held down.
class CSpriteButton : public CDrawnButton
{
public:
	CSpriteButton(CGuiType* type, CGui* gui, CGraphics* graphics, const CString& sprite, C2dObject* parent, int x,
	              int y);

	void Update(CMouse* mouse) override;
	// With lock clicks, a disabled button still tells double clicks and right clicks
	// (a locked scroll bar slider is freed that way).
	void HandleInput(CInputEvent& event, CMouse* mouse) override;
	void SetLockClicks(bool lockClicks) { m_LockClicks = lockClicks; }
	void SetScreenPosition(int x, int y) override;
	// The frame size of a resizeable sprite (window backgrounds).
	void SetFrame(int width, int height);
	// The window this background belongs to.
	void SetInDialog(bool inDialog, CGuiObject* window)
	{
		m_InDialog = inDialog;
		m_pDialog = window;
	}
	bool IsInDialog() const override { return m_InDialog; }

protected:
	void UpdateGraphic(CMouse* mouse) override;

private:
	int m_LastMouseX = -1;
	int m_LastMouseY = -1;
	bool m_LockClicks = false;
	bool m_InDialog = false;
	CGuiObject* m_pDialog = nullptr;
};

// One sprite with the base's click rules and a timed tooltip: the track of a scroll
// bar. The sprite shows state 1 up, 2 down, 3 over (the tooltip then runs), 4 disabled.
class CTooltipButton : public CDrawnButton
{
public:
	CTooltipButton(CGuiType* type, CGui* gui, CGraphics* graphics, const CString& sprite, C2dObject* parent, int x,
	               int y, const CString& tooltipName, const CString& tooltipText, const CString& delayedText);

	void SetScreenPosition(int x, int y) override;
	// The sprite's screen corner in whole pixels.
	std::pair<int16_t, int16_t> GetGraphicPosition() const override;
	// The frame size of the sprite (a track stretched between two arrows).
	void SetFrame(int width, int height);

protected:
	void UpdateGraphic(CMouse* mouse) override;
};

// One sprite that tells OnHold on every frame while the left button holds it down with
// the pointer on it, and OnRelease once when the button comes up away from it (a
// release over it is a click, told by the base). The background and the border pieces
// of a scrolling window are dragged this way.
class CRepeatButton : public CDrawnButton
{
public:
	CRepeatButton(CGuiType* type, CGui* gui, CGraphics* graphics, const CString& sprite, C2dObject* parent, int x,
	              int y, const CString& tooltipName, const CString& tooltipText, const CString& delayedText);

	void Update(CMouse* mouse) override;
	void SetScreenPosition(int x, int y) override;
	// The frame pair: stored, given to the sprite as its size, and answered as the
	// graphic size.
	void SetFrames(int width, int height);
	std::pair<int16_t, int16_t> GetGraphicSize() const override { return m_Frames; }
	void SetInDialog(bool inDialog, CGuiObject* window)
	{
		m_InDialog = inDialog;
		m_pDialog = window;
	}
	bool IsInDialog() const override { return m_InDialog; }
	CGuiObject* GetDialog() const { return m_pDialog; }
	bool IsHeld() const { return m_Held; }

protected:
	void UpdateGraphic(CMouse* mouse) override;

private:
	std::pair<int16_t, int16_t> m_Frames{0, 0};
	bool m_Held = false;
	bool m_InDialog = false;
	CGuiObject* m_pDialog = nullptr;
};

// What a gui button is made from (the button type gathers it).
struct SGuiButtonSetup
{
	CString sprite;
	CString text;
	CString font;
	int x = 0;
	int y = 0;
	int orientation = 0;
	int windowWidth = 0;
	int windowHeight = 0;
	int width = 0;
	int height = 0;
	int format = 2;
	int borderX = 0;
	int borderY = 0;
	CString tooltip;
	CString tooltipText;
	CString delayedTooltipText;
	CString overSound;
	CString downSound;
	CString upSound;
	CString clickSound;
	CString shortcut;
};

class CGuiButton : public CDrawnButton
{
public:
	CGuiButton(CGuiType* type, CGui* gui, CGraphics* graphics, C2dObject* parent, const SGuiButtonSetup& setup);
	~CGuiButton() override;

	void HandleInput(CInputEvent& event, CMouse* mouse) override;
	void SetScreenPosition(int x, int y) override;
	// The text on the sprite is shown and hidden with the button (the 2D pass draws the
	// children of a hidden sprite).
	void Show() override;
	void Hide() override;
	void SetText(const CString& text) override;
	CString GetText() const override { return m_Text; }
	// The sprite state last shown (1 up, 2 down, 3 over, 4 disabled).
	int GetShownState() const { return m_ShownState; }
	// A frame of the sprite (counted from 1) that the button shows whatever the mouse
	// does, for a button that shows a state of the game (paused, the game speed); 0
	// goes back to the frames of up, down, over and disabled. Shown at once.
	void SetFixedFrame(int frame);
	int GetFixedFrame() const { return m_FixedFrame; }
	// The frame the sprite draws: the fixed frame, else the mouse's state.
	int GetDrawnFrame() const { return m_FixedFrame > 0 ? m_FixedFrame : m_ShownState; }
	CTextObject* GetTextObject() const { return m_pText; }
	int GetClickSound() const { return m_ClickSound; }

protected:
	void UpdateGraphic(CMouse* mouse) override;
	void OnClicked() override;
	virtual void OnStateUp();
	virtual void OnStateDown();
	virtual void OnStateOver(CMouse* mouse);
	virtual void OnStateDisabled();
	void ShowSpriteState(int state);

private:
	CString m_Text;
	CString m_ShortcutText;
	int m_Orientation;
	int m_WindowWidth;
	int m_WindowHeight;
	int m_OverSound = -1;
	int m_DownSound = -1;
	int m_UpSound = -1;
	int m_ClickSound = -1;
	int m_ShownState = 1;
	int m_FixedFrame = 0;
	CTextObject* m_pText = nullptr;
	bool m_ShortcutParsed = false;
};

// A gui button with extra sprites that follow its state; the sprites are named by the
// property "sprites" (names separated by ";") and stacked in columns from the bottom.
class CMultiSpriteButton : public CGuiButton
{
public:
	using CGuiButton::CGuiButton;
	~CMultiSpriteButton() override;

	void SetProperties(const CGuiProperties& properties) override;
	const std::vector<C2dObject*>& GetExtraSprites() const { return m_ExtraSprites; }

protected:
	void OnStateUp() override;
	void OnStateDown() override;
	void OnStateOver(CMouse* mouse) override;
	void OnStateDisabled() override;

private:
	void SetExtraState(int state);
	std::vector<C2dObject*> m_ExtraSprites;
};

// Where the i-th of n extra sprites of size (sw, sh) goes inside a main sprite of size
// (mw, mh): columns of mh / sh sprites (at least one) filled from the bottom.
std::pair<int, int> GetExtraSpriteOffset(int index, int count, int mainWidth, int mainHeight, int spriteWidth,
                                         int spriteHeight);

// Plays the sound of that index unless it is -1.
void PlayGuiSound(int index, bool enabled);
// The sound index of a name, or -1 for an empty name; a name the sound system does not
// know is reported by it.
int FindGuiSound(const CString& name);
// The localised text of a key; the empty key stays empty.
CString LocaliseGuiText(const CString& key);
