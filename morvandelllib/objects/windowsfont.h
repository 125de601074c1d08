#pragma once
// CWindowsFont: a font drawn from a font face of the system ("font" in the "fonts" block
// of a ".gfx" file), usable wherever the interface takes a font:
//
//   fonts = {
//       font = {
//           name = "Arial12"
//           fontName = "Arial"    # the face, found by name through fontconfig
//           height = 12           # the line's height in pixels
//           color = -1            # the colour texts start in (packed ARGB; -1 white)
//           charSet = "ANSI"      # read and kept, not used
//           effect = no           # whether "\xA7" colour codes are read (default no)
//       }
//   }
//
// When the font is read, FreeType draws the glyphs of every byte of the code page once
// into an atlas texture (Windows-1252, or Windows-1250 when the game's language is
// "l_polish"); from then on the font draws, measures, wraps, caches and renders texts
// into textures exactly as a bitmap font does with the glyphs of its ".fnt" file: a
// text's width is the sum of its glyphs' advances and kerning, its texts cut to a box
// end in "...". A face that no installed font carries is drawn with fontconfig's
// substitute (DejaVu on Debian).

#include "graphics/bitmapfont.h"

#include <memory>

class CFontFace;
class CGuiSettings;

class CWindowsFont : public CBitmapFont
{
public:
	static constexpr int POLISH_LANGUAGE = 4;
	// The atlas is this wide (twice as wide for lines above 24 pixels).
	static constexpr int ATLAS_WIDTH = 256;
	// The tallest font read: its atlas of 224 glyphs stays within 8192 texels, below
	// every device's largest texture.
	static constexpr int MAX_HEIGHT = 128;

	explicit CWindowsFont(CGraphics& graphics);
	~CWindowsFont() override;

	const char* GetKindName() const override { return "font"; }
	// "height", "fontName", "charSet", "color" and "effect"; others as every type ("name").
	void ReadToken(CReader& reader, int key) override;
	// Opens the face and draws the atlas.
	void FinishRead() override;

	// A font made in code: the face and height, then FinishRead.
	void SetFace(const CString& faceName, unsigned height);
	const CString& GetFaceName() const { return m_FaceName; }
	const CString& GetCharSetName() const { return m_CharSetName; }
	unsigned GetHeight() const { return m_Height; }
	// The family drawn, and whether it stands in for another (empty before FinishRead).
	const CString& GetFaceFamily() const { return m_FaceFamily; }
	bool IsSubstituteFace() const { return m_Substitute; }
	// The code page the glyphs were drawn for: 1250 or 1252.
	int GetCodePage() const { return m_CodePage; }
	static int GetCodePageForLanguage(int language) { return language == POLISH_LANGUAGE ? 1250 : 1252; }
	// The settings whose language picks the code page of fonts read from now on; null
	// (the default) takes the running application's.
	static void SetLanguageSettings(const CGuiSettings* settings);

	// The text when its word-wrapped lines fit the box (border inside it); else the
	// longest prefix of at least two characters that fits with "..." after it; empty
	// when none fits.
	void FitTextToBox(const CString& text, CString& fitted, int boxWidth, int boxHeight,
	                  std::pair<int, int> border) const override;

	// The text rendered into a power-of-two render-target texture (the given one when its
	// size is exactly that, else a new one; the given one is released):
	// - the lines wrap at width - 3 x border.x when a width is given;
	// - the extent is the text's size plus the border on each side, or, with fixedSize,
	//   the wanted width and height (those not 0);
	// - with a background texture the texture is cleared to transparent black, the
	//   background drawn over the extent (as a nine-part frame of border-sized corners
	//   with frameFlag, else stretched), then the text drawn frames times, each copy one
	//   extent further right (the texture is frames extents wide with frameFlag);
	// - without one it is cleared to transparent light yellow and the text drawn once;
	// - align 0, 1, 2: left, right, centred; the lines are centred in the height unless
	//   centring is set, when they start below the top border.
	// extent receives the extent and textureSize the texture's size. Null (the given
	// texture released) for an empty text without background or a texture that cannot
	// be made. After RequestTextSave, the next texture is also written to "text.tga".
	CTexture* RenderToTexture(CTexture* texture, std::pair<int, int>& textureSize, std::pair<int, int>& extent,
	                          const CString& text, CTexture* background, int width, int height,
	                          std::pair<int, int> border, int align, bool fixedSize, int frames = 1,
	                          bool frameFlag = false, bool centring = true) override;
	static void RequestTextSave();

	// Draws the text into the top level of a render-target texture of width x height:
	// cleared to transparent black, word-wrapped, centred both ways, in that colour.
	bool DrawIntoTexture(CTexture* texture, int width, int height, const CString& text, uint32_t color);

private:
	bool DrawAtlas(const CFontFace& face);

	CString m_FaceName;
	CString m_CharSetName;
	unsigned m_Height = 0;
	CString m_FaceFamily;
	bool m_Substitute = false;
	int m_CodePage = 1252;
	int m_AtlasNumber = 0;
};
