#pragma once
// CTextObject: a 2D object of the graphics tree that draws one text with a bitmap font
// inside a box. Instant text boxes, edit boxes, check-box labels and buttons that show a
// text are made of it. Its corner is placed like every 2D object (SetPosition in pixels
// from the parent's corner); the text is laid out in the box by the format:
//
//     CTextObject* label = new CTextObject(graphics, "vic_18", 200, 16, TEXT_FORMAT_CENTRE);
//     label->SetText("Single player");
//
// A text that does not fit the box's width is cut at the last whole character that
// fits when the fit flag is set. Without a font the object draws nothing and measures
// every character as FALLBACK_CHARACTER_WIDTH pixels. Clipping borders cut the drawn text
// to the part of the box they leave (by the device's scissor rectangle). Setting the same text again does
// nothing, and the text keeps its storage, so that texts changed every frame do not
// allocate once they reached their longest.

#include "core/string.h"
#include "graphics/bitmapfont.h"
#include "objects/object2d.h"

#include <cstdint>

class CBitmapFont;
class CGraphics;

// The horizontal placing of a text in its box.
enum ETextFormat : int
{
	TEXT_FORMAT_LEFT = 0,
	TEXT_FORMAT_RIGHT = 1,
	TEXT_FORMAT_CENTRE = 2,
};

// "left", "right" or "centre" as a format; -1 for any other text.
int ParseTextFormat(const CString& text);

// The font of that name: the graphics' font table first, then its bitmap fonts; null
// when neither knows it or there are no graphics.
CBitmapFont* FindGuiFont(CGraphics* graphics, const CString& name);

class CTextObject : public C2dObject
{
public:
	static constexpr int DEFAULT_BOX_SIZE = 200;
	static constexpr int FALLBACK_CHARACTER_WIDTH = 8;
	static constexpr uint32_t DEFAULT_COLOR = 0xFFFFFFFFu;

	// A box width or height of 0 becomes DEFAULT_BOX_SIZE.
	CTextObject(CGraphics* graphics, const CString& fontName, int boxWidth, int boxHeight, int format,
	            bool fit = false);
	~CTextObject() override;

	void SetText(const CString& text);
	const CString& GetDrawnText() const { return m_Text; }
	void SetFont(const CString& fontName);
	CBitmapFont* GetFont() const { return m_pFont; }
	void SetFormat(int format);
	int GetFormat() const { return m_Format; }
	void SetBoxSize(int width, int height);
	int GetBoxWidth() const { return m_BoxWidth; }
	int GetBoxHeight() const { return m_BoxHeight; }
	void SetBorder(int x, int y);
	std::pair<int, int> GetBorder() const { return {m_BorderX, m_BorderY}; }
	// Clipping borders: how many pixels of the box are cut off at the left and top
	// (start) and at the right and bottom (end); a scrolling window gives them to the
	// text boxes that stick out of its area. Negative values count as 0.
	void SetBorderStart(int x, int y) override;
	void SetBorderEnd(int x, int y) override;
	std::pair<int, int> GetBorderStart() const { return m_ClipStart; }
	std::pair<int, int> GetBorderEnd() const { return m_ClipEnd; }
	void SetTextColor(uint32_t color) { m_Color = color; }
	uint32_t GetTextColor() const { return m_Color; }
	// While set, the hit test never reports the object.
	void SetSeeThrough(bool seeThrough) { m_SeeThrough = seeThrough; }

	// Width of the text in pixels (by the font, else by the fallback width).
	int MeasureText(const CString& text) const;
	// The pixel offset of the text from the box's left edge for the current format.
	int GetTextOffset() const { return m_TextOffset; }
	// The box; the width is at least the measured text's.
	std::pair<int16_t, int16_t> GetSize() const override;

	void Render(CGraphics& graphics, CDevice& device, const CMatrix4x4& world, float value) override;
	int HitTest2d(float x, float y) const override;

private:
	void Layout();

	CGraphics* m_pGraphics;
	CString m_Text;
	CBitmapFont* m_pFont = nullptr;
	uint32_t m_Color = DEFAULT_COLOR;
	int m_BoxWidth;
	int m_BoxHeight;
	int m_BorderX = 0;
	int m_BorderY = 0;
	int m_Format;
	int m_TextOffset = 0;
	bool m_Fit;
	bool m_SeeThrough = false;
	std::pair<int, int> m_ClipStart{0, 0};
	std::pair<int, int> m_ClipEnd{0, 0};
	// The font's layout of the text as last drawn: an unchanged text is drawn from it.
	SKeptText m_Kept;
};
