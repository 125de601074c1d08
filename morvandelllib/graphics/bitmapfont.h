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
//
// The font keeps one glyph record per character (its place in the atlas, its offsets,
// its advance and the kerning pairs it starts) in a 256-entry glyph table with the
// line height and the base line; a fixed-cell font fills them from its cells, a ".fnt"
// reader from its "char" and "kerning" lines.

#include "core/string.h"
#include "graphics/dxtypes.h"
#include "objects/objecttype.h"

#include <cstdint>
#include <vector>

class CBuffer;
class CColor;

// One character of a bitmap font.
struct SGlyph
{
	static constexpr int MAX_KERNING = 256;
	struct SKerning
	{
		int32_t second;
		int32_t amount;
	};

	SGlyph(int x, int y, int width, int height, int xOffset, int yOffset, int xAdvance);
	// Adds a pair (second character, amount) after the others; false, and nothing
	// added, when the glyph holds MAX_KERNING pairs already.
	bool AddKerning(int second, int amount);
	// The amount of the first pair for that second character; 0 when none.
	int GetKerning(int second) const;

	int32_t x, y;
	int32_t width, height;
	int32_t xOffset, yOffset;
	int32_t xAdvance;
	SKerning kerning[MAX_KERNING];
	int32_t kerningCount = 0;
};

// The glyphs of a font by character code (owned), the line height and the base line.
struct SGlyphTable
{
	SGlyphTable() { Clear(); }
	// Every pointer null (the glyphs are not deleted).
	void Clear();
	// Deletes every glyph; the pointers are left as they are.
	void DeleteAll();
	SGlyph* GetGlyph(unsigned char code) const { return glyphs[code]; }
	void SetGlyph(unsigned char code, SGlyph* glyph) { glyphs[code] = glyph; }
	int GetLineHeight() const { return lineHeight; }
	void SetLineHeight(int height) { lineHeight = height; }
	int GetBase() const { return base; }
	void SetBase(int value) { base = value; }

	SGlyph* glyphs[256];
	int32_t lineHeight = 0;
	int32_t base = 0;
};

// An entry of a font's table of text colour codes: the character that selects the
// colour in a text, and the colour (opaque white until read).
struct SColorCode
{
	SColorCode();
	unsigned char code = 0;
	float red = 1.0f, green = 1.0f, blue = 1.0f, alpha = 1.0f;
};

// Whether the character may be part of a key of a ".fnt" file: a letter or '_'.
bool IsFontKeyCharacter(char c);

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

	const SGlyphTable& GetGlyphs() const { return m_Glyphs; }
	SGlyphTable& GetGlyphs() { return m_Glyphs; }
	// Adds a kerning pair to the first character's glyph; false when that character has
	// no glyph or its glyph is full.
	bool AddKerningPair(unsigned char first, unsigned char second, int amount);

	// The cache of drawn texts: CACHE_SLOTS vertex buffers of 200 characters each.
	static constexpr int CACHE_SLOTS = 40;
	static constexpr uint32_t CACHE_BUFFER_BYTES = 28800;
	// Creates the slot's buffer unless it has one; the device's result (D3D_OK when the
	// slot has one already), D3DERR_INVALIDCALL for a slot outside 0..39.
	HRESULT CreateCacheBuffer(int slot);
	CBuffer* GetCacheBuffer(int slot) const;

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
	SGlyphTable m_Glyphs;
	CBuffer* m_CacheBuffers[CACHE_SLOTS] = {};
	// Reused between draws.
	std::vector<SVertex> m_Vertices;
};
