#pragma once
// CTextBlock: a piece of static text with its own font, colour, box and alignment, read
// inside the definitions of text boxes:
//
//     textblock = {
//         font = "vic_18"  text = "MAINMENU_TITLE"  color = { 255 220 120 }
//         size = { x = 300 y = 20 }  position = { x = 10 y = 4 }  format = centre
//     }
//
// "position" moves the top-left corner and keeps the bottom-right corner where it was
// (the size shrinks by the move); "size" after "position" sets the size outright.
// "format" takes "left", "right" or "centre"; any other word changes nothing. Keys it
// does not know are passed over with their value, without a report. The owner draws
// the text; a text block is never written back.

#include "core/color.h"
#include "core/string.h"
#include "files/persistent.h"

#include <cstdint>
#include <vector>

// A box of text blocks: the top-left corner and the size.
struct STextBlockBox
{
	int x = 0;
	int y = 0;
	int width = 0;
	int height = 0;
};

class CTextBlock : public CPersistent
{
public:
	CTextBlock() = default;
	CTextBlock(const CString& font, int x, int y, int width, int height, const CString& text, const CColor& color,
	           int format);
	~CTextBlock() override;

	void ReadToken(CReader& reader, int key) override;
	// Nothing: text blocks come from the definition files only.
	void Write(CWriter& writer) const override;
	// Called when the block was read without an error.
	void FinishRead() override { m_ReadWhole = true; }
	// Whether the last read of the block ended without an error.
	bool IsReadWhole() const { return m_ReadWhole; }

	const CString& GetFont() const { return m_Font; }
	const CString& GetText() const { return m_Text; }
	int GetX() const { return m_X; }
	int GetY() const { return m_Y; }
	int GetWidth() const { return m_Width; }
	int GetHeight() const { return m_Height; }
	int GetFormat() const { return m_Format; }
	const CColor& GetColorValue() const { return m_Color; }
	// The colour as packed ARGB.
	uint32_t GetColor() const { return m_Color.GetARGB(); }
	STextBlockBox GetBox() const { return {m_X, m_Y, m_Width, m_Height}; }

	// The smallest box that holds every block's box and the point (0, 0).
	static STextBlockBox GetUnionBox(const std::vector<const CTextBlock*>& blocks);

private:
	CColor m_Color;
	CString m_Text;
	CString m_Font;
	int m_X = 0;
	int m_Y = 0;
	int m_Width = 0;
	int m_Height = 0;
	int m_Format = 0;
	bool m_ReadWhole = false;
};
