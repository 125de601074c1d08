#pragma once
// CBitmapFont: a font of fixed cells over an atlas texture ("bitmapfont" in the
// "bitmapfonts" block of a ".gfx" file):
//
//   bitmapfont = {
//       name = "vic_18"
//       texture = "gfx/fonts/pixelfont.tga"   # the atlas: columns x rows of cells
//       cellWidth = 8  cellHeight = 8          # one character's cell in pixels
//       columns = 16  firstChar = 32           # cells per atlas row, the first cell's character
//   }
//
// Its files are loaded when its definition has been read without errors. Texts are
// measured and drawn with the colour codes ("\xA7" followed by one character) left out.

#include "core/string.h"
#include "objects/objecttype.h"

#include <cstdint>
#include <vector>

class CBitmapFont : public CObjectType
{
public:
	explicit CBitmapFont(CGraphics& graphics);
	~CBitmapFont() override;

	void ReadToken(CReader& reader, int key) override;
	// Loads the atlas texture.
	void FinishRead() override;
	bool IsReadFinished() const { return m_ReadFinished; }
	int GetTextureSlot() const { return m_TextureSlot; }
	int GetCellWidth() const { return m_CellWidth; }
	int GetCellHeight() const { return m_CellHeight; }

	// Width in pixels of the text's longest line, and the height of its lines.
	int GetTextWidth(const CString& text) const;
	int GetTextHeight(const CString& text) const;
	// Draws the text with its top-left corner at (x, y) in screen pixels, one quad per
	// character in one draw; nothing without the atlas.
	void DrawText(const CString& text, float x, float y, uint32_t color);

private:
	struct SVertex
	{
		float x, y, z, rhw;
		uint32_t color;
		float u, v;
	};

	CGraphics& m_Graphics;
	CString m_TextureFile;
	int m_CellWidth = 8;
	int m_CellHeight = 8;
	int m_Columns = 16;
	int m_FirstChar = 32;
	int m_TextureSlot = -1;
	bool m_ReadFinished = false;
	// Reused between draws.
	std::vector<SVertex> m_Vertices;
};
