#pragma once
// CFontFace: a font face of the system, found by its name through fontconfig and drawn
// by FreeType. A name no installed font carries gets the face fontconfig puts in its
// place (on Debian, a DejaVu face: "Times New Roman" becomes "DejaVu Serif", an unknown
// name "DejaVu Sans"); when fontconfig finds nothing usable, DejaVu Sans is opened from
// its Debian path. Either way the substitution is logged once per face.
//
// Game text is Windows-1252 bytes (Windows-1250 in the Polish game): only here are
// bytes turned into Unicode code points, to look the glyphs up.

#include "core/string.h"

#include <cstdint>
#include <memory>
#include <vector>

// The Unicode code point of a byte of the code page (1252 or 1250; any other number is
// read as 1252); 0 for a byte the code page leaves undefined and for the control bytes.
uint32_t CodePageToUnicode(unsigned char byte, int codePage);

class CFontFace
{
public:
	static constexpr const char* FALLBACK_FILE = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

	// The face for the name (an empty name asks for the default face); null only when
	// neither fontconfig nor the fallback file gives a face FreeType can open (logged).
	static std::unique_ptr<CFontFace> Open(const CString& name);
	~CFontFace();
	CFontFace(const CFontFace&) = delete;
	CFontFace& operator=(const CFontFace&) = delete;

	// The family of the face opened, its file, and whether it is another face than the
	// one asked for.
	const CString& GetFamily() const { return m_Family; }
	const CString& GetFile() const { return m_File; }
	bool IsSubstitute() const { return m_Substitute; }

	// Sizes the face so that a line (ascender to descender) is that many pixels high,
	// as a Windows font's height is its cell's; false when the face takes no size.
	bool SetCellHeight(int pixels);
	// In whole pixels of the size set: from the base line up, down (positive) and both.
	int GetAscender() const { return m_Ascender; }
	int GetDescender() const { return m_Descender; }

	struct SGlyphImage
	{
		int width = 0;
		int height = 0;
		int left = 0;    // from the pen to the image's left edge
		int top = 0;     // from the base line up to the image's top edge
		int advance = 0; // whole pixels
		std::vector<uint8_t> coverage; // width x height, row by row, 0..255
	};
	// Draws the glyph of the code point (antialiased); false when the face has none.
	bool RenderGlyph(uint32_t codePoint, SGlyphImage& image) const;
	bool HasGlyph(uint32_t codePoint) const;
	// The kerning between two code points in whole pixels (0 when the face has none).
	int GetKerning(uint32_t left, uint32_t right) const;
	bool HasKerning() const;

private:
	CFontFace() = default;
	bool OpenFile(const CString& file);

	struct SFace;
	std::unique_ptr<SFace> m_pFace;
	CString m_Family;
	CString m_File;
	bool m_Substitute = false;
	int m_Ascender = 0;
	int m_Descender = 0;
};
