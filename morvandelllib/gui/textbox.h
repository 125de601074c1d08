#pragma once
// The text gadgets that take no input: CInstantTextBox, the one-line label of an
// "instantTextBoxType" entry (screens change its text every frame), and CTextBox, the
// box of a "textBoxType" entry with its text and text blocks. Both draw with one
// CTextObject (textobject.h) placed by the window's orientation:
//
//     box->SetText("Version 0.3");
//
// Setting a text keeps the text object's storage, so a label whose text changes every
// frame allocates nothing once its longest text was set.

#include "core/string.h"
#include "gui/guiobject.h"

#include <memory>
#include <vector>

class C2dObject;
class CGraphics;
class CTextBlock;
class CTextObject;

// What a text gadget is made from (its type gathers it).
struct STextGadgetSetup
{
	CString text;
	CString font;
	int x = 0;
	int y = 0;
	int maxWidth = 0;
	int maxHeight = 0;
	int borderX = 0;
	int borderY = 0;
	int format = 0;
	int orientation = 0;
	int windowWidth = 0;
	int windowHeight = 0;
	bool fixedSize = false;
	bool transparent = false;
};

// The part both share: the text object, its place, showing and hiding.
class CTextGadget : public CGuiObject
{
public:
	CTextGadget(CGuiType* type, CGraphics* graphics, CGui* gui, C2dObject* parent, const STextGadgetSetup& setup);
	~CTextGadget() override;

	void HandleInput(CInputEvent& event, CMouse* mouse) override { (void)event, (void)mouse; }
	void Update(CMouse* mouse) override { (void)mouse; }
	void Remove() override;
	void Show() override;
	void Hide() override;
	std::pair<int16_t, int16_t> GetPosition() const override { return {m_X, m_Y}; }
	std::pair<int16_t, int16_t> GetGraphicPosition() const override;
	void AttachTo(C2dObject* parent) override;
	// "text" sets the text (the GUI tells a stand-in box what is missing this way).
	void SetProperties(const CGuiProperties& properties) override;

	void SetText(const CString& text);
	const CString& GetText() const;
	const CString& GetFontName() const { return m_Font; }
	int GetFormat() const { return m_Format; }
	void SetFormat(int format);
	void SetTextColor(uint32_t color);
	// The box stays hidden through Show until ClearForceHide.
	void ForceHide()
	{
		m_ForceHidden = true;
		Hide();
	}
	void ClearForceHide() { m_ForceHidden = false; }
	void SetScreenPosition(int x, int y);
	// The text object's clipping borders: what is cut off at the left and top (start)
	// and at the right and bottom (end).
	void SetBorders(int startX, int startY, int endX, int endY);
	CTextObject* GetTextObject() const { return m_pText; }

private:
	CGraphics* m_pGraphics;
	CTextObject* m_pText = nullptr;
	CString m_Font;
	int16_t m_X;
	int16_t m_Y;
	int m_Format;
	int m_MaxWidth;
	int m_Orientation;
	int m_WindowWidth;
	int m_WindowHeight;
	bool m_ForceHidden = false;
};

class CInstantTextBox : public CTextGadget
{
public:
	using CTextGadget::CTextGadget;
};

class CTextBox : public CTextGadget
{
public:
	CTextBox(CGuiType* type, CGraphics* graphics, CGui* gui, C2dObject* parent, const STextGadgetSetup& setup,
	         const std::vector<const CTextBlock*>& blocks);
	~CTextBox() override;
	int GetTextBlockCount() const { return static_cast<int>(m_Blocks.size()); }
	CTextObject* GetTextBlockObject(int index) const { return m_Blocks[static_cast<size_t>(index)]; }
	void Show() override;
	void Hide() override;

private:
	CGraphics* m_pGraphics;
	std::vector<CTextObject*> m_Blocks;
};
