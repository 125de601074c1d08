/*
 * Finds a font file through fontconfig, opens it with FreeType and hands out glyph images and
 * metrics in whole pixels. Open comes first, then SetCellHeight, since glyph images, advances and
 * kerning are scaled to the size last set on the face. FreeType works in 26.6 fixed point, 64
 * units to a pixel, hence the shifts by 6. Text bytes pass through CodePageToUnicode before any
 * glyph is looked up, and 0 stands for no character throughout.
 */
#include "graphics/fontface.h"

#include "files/file.h"
#include "log/logstream.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstring>
#include <mutex>

namespace
{
// Code points of the Windows-1250 bytes 0x80..0xFF (0: undefined).
constexpr uint16_t CP1250_HIGH[128] = {
    0x20AC, 0,      0x201A, 0,      0x201E, 0x2026, 0x2020, 0x2021, 0,      0x2030, 0x0160, 0x2039, 0x015A,
    0x0164, 0x017D, 0x0179, 0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0,      0x2122,
    0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, 0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6,
    0x00A7, 0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B, 0x00B0, 0x00B1, 0x02DB, 0x0142,
    0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, 0x0154,
    0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, 0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD,
    0x00CE, 0x010E, 0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA,
    0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, 0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, 0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4,
    0x0151, 0x00F6, 0x00F7, 0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

// The one FreeType library of the process, made on first use.
FT_Library Library()
{
	// The initialisation runs once even when several threads ask first; if it fails, the library
	// stays null and every later OpenFile returns false.
	static std::once_flag once;
	static FT_Library library = nullptr;
	std::call_once(once, [] {
		if (FT_Init_FreeType(&library) != 0)
			library = nullptr;
	});
	return library;
}

// Folds A to Z only and leaves other bytes alone, so UTF-8 sequences in family names stay intact
// and the result does not depend on the locale.
CString Lower(const CString& text)
{
	std::string lower = text.GetStdString();
	for (char& c : lower)
		if (c >= 'A' && c <= 'Z')
			c = static_cast<char>(c - 'A' + 'a');
	return CString(lower);
}

// The file and family fontconfig chooses for the name, and whether one of the face's
// family names is the name asked for.
bool MatchFace(const CString& name, CString& file, CString& family, bool& exact)
{
	static std::once_flag once;
	static bool initialised = false;
	std::call_once(once, [] { initialised = FcInit() == FcTrue; });
	if (!initialised)
		return false;
	FcPattern* pattern = FcPatternCreate();
	if (!pattern)
		return false;
	if (!name.IsEmpty())
		FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.GetCharPtr()));
	// Asks for scalable faces, because SetCellHeight must be able to request any pixel height.
	FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
	// FcFontMatch expects both substitutions to have been applied to the pattern: the first adds
	// the configuration's aliases and fallbacks, the second fills in defaults.
	FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
	FcDefaultSubstitute(pattern);
	FcResult result = FcResultNoMatch;
	FcPattern* match = FcFontMatch(nullptr, pattern, &result);
	FcPatternDestroy(pattern);
	if (!match)
		return false;
	FcChar8* path = nullptr;
	const bool found = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path;
	if (found)
		file = reinterpret_cast<const char*>(path);
	// fontconfig returns its nearest face even for an unknown name, so success alone does not show
	// that the name was found. A face can carry several family names, such as localised ones: the
	// first is reported unless one equals the wanted name, ignoring ASCII case.
	exact = false;
	const CString wanted = Lower(name);
	FcChar8* value = nullptr;
	for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &value) == FcResultMatch; ++i)
	{
		const CString one(reinterpret_cast<const char*>(value));
		if (i == 0)
			family = one;
		if (Lower(one) == wanted)
		{
			exact = true;
			family = one;
		}
	}
	// The path and family strings belong to the match, so it is destroyed only after they have
	// been read.
	FcPatternDestroy(match);
	return found;
}
} // namespace

uint32_t CodePageToUnicode(unsigned char byte, int codePage)
{
	if (byte < 0x20 || byte == 0x7F)
		return 0;
	// The table starts at byte 0x80, so 0x80 reads index 0 and gives 0x20AC. Lower bytes take the
	// common path below.
	if (codePage == 1250 && byte >= 0x80)
		return CP1250_HIGH[byte - 0x80];
	const uint16_t wide = CFile::CodePageToWide(byte);
	// The bytes Windows-1252 leaves undefined map to control code points.
	return wide >= 0x80 && wide < 0xA0 ? 0 : wide;
}

// Owns the FreeType face and closes it on destruction. It is defined here so that the header needs
// no FreeType types.
struct CFontFace::SFace
{
	FT_Face face = nullptr;
	~SFace()
	{
		if (face)
			FT_Done_Face(face);
	}
};

// Defined here because destroying the unique_ptr needs the complete SFace.
CFontFace::~CFontFace() = default;

// Members change only on success, so after a failure Open can try the fallback file on the same
// object.
bool CFontFace::OpenFile(const CString& file)
{
	FT_Library library = Library();
	if (!library || file.IsEmpty())
		return false;
	auto face = std::make_unique<SFace>();
	if (FT_New_Face(library, file.GetCharPtr(), 0, &face->face) != 0 || !face->face)
	{
		face->face = nullptr;
		return false;
	}
	// Glyphs are looked up by Unicode code point, so the face must use its Unicode character map.
	FT_Select_Charmap(face->face, FT_ENCODING_UNICODE);
	m_pFace = std::move(face);
	m_File = file;
	return true;
}

std::unique_ptr<CFontFace> CFontFace::Open(const CString& name)
{
	std::unique_ptr<CFontFace> face(new CFontFace());
	CString file;
	CString family;
	bool exact = false;
	// A match whose file FreeType cannot open also goes on to the fallback.
	if (MatchFace(name, file, family, exact) && face->OpenFile(file))
	{
		face->m_Family = family;
		face->m_Substitute = !exact;
	}
	else if (face->OpenFile(FALLBACK_FILE))
	{
		face->m_Family = "DejaVu Sans";
		face->m_Substitute = true;
	}
	else
	{
		LOG_STREAM(LOG_MORVANDELL_ERROR) << "Error: no font face for \"" << name << "\": neither fontconfig nor "
		                                 << FALLBACK_FILE << " gives one; its texts are not drawn\n";
		return nullptr;
	}
	if (face->m_Substitute)
		LOG_STREAM(LOG_SETUP) << "The font face \"" << name << "\" is not installed: \"" << face->m_Family
		                      << "\" (" << face->m_File << ") is drawn in its place\n";
	return face;
}

bool CFontFace::SetCellHeight(int pixels)
{
	if (!m_pFace || pixels <= 0)
		return false;
	FT_Size_RequestRec request{};
	// A cell request scales ascender plus descender to the height, where a nominal request would
	// scale the em square. For 16 pixels the height is 16 << 6 = 1024; a width of 0 takes the same
	// scale as the height.
	request.type = FT_SIZE_REQUEST_TYPE_CELL;
	request.height = static_cast<FT_Long>(pixels) << 6;
	request.width = 0;
	if (FT_Request_Size(m_pFace->face, &request) != 0)
		return false;
	const FT_Size_Metrics& metrics = m_pFace->face->size->metrics;
	// Adding 32, half a pixel, rounds to the nearest pixel. FreeType's descender is negative below
	// the base line, so its sign is turned.
	m_Ascender = static_cast<int>((metrics.ascender + 32) >> 6);
	m_Descender = static_cast<int>((-metrics.descender + 32) >> 6);
	// The line is the cell asked for, whatever the rounding of the two halves.
	if (m_Ascender + m_Descender != pixels)
		m_Descender = pixels - m_Ascender;
	return true;
}

bool CFontFace::HasGlyph(uint32_t codePoint) const
{
	// Index 0 is FreeType's missing glyph, so it counts as having none.
	return m_pFace && codePoint != 0 && FT_Get_Char_Index(m_pFace->face, codePoint) != 0;
}

bool CFontFace::RenderGlyph(uint32_t codePoint, SGlyphImage& image) const
{
	if (!HasGlyph(codePoint))
		return false;
	FT_Face face = m_pFace->face;
	if (FT_Load_Char(face, codePoint, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0)
		return false;
	// The slot belongs to the face and is overwritten by the next load, so everything needed is
	// copied into the image.
	const FT_GlyphSlot slot = face->glyph;
	const FT_Bitmap& bitmap = slot->bitmap;
	image.width = static_cast<int>(bitmap.width);
	image.height = static_cast<int>(bitmap.rows);
	image.left = slot->bitmap_left;
	image.top = slot->bitmap_top;
	image.advance = static_cast<int>((slot->advance.x + 32) >> 6);
	// A glyph without ink, such as a space, ends with empty coverage but still has its advance.
	image.coverage.assign(static_cast<size_t>(image.width) * static_cast<size_t>(image.height), 0);
	if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.pixel_mode != FT_PIXEL_MODE_MONO)
		return true;
	for (int row = 0; row < image.height; ++row)
	{
		// Rows are pitch bytes apart, which can be more than the width, so they are copied one at
		// a time.
		const unsigned char* source = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
		uint8_t* target = image.coverage.data() + static_cast<size_t>(row) * static_cast<size_t>(image.width);
		if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY)
			std::memcpy(target, source, static_cast<size_t>(image.width));
		else
			for (int column = 0; column < image.width; ++column)
				target[column] = (source[column / 8] >> (7 - column % 8)) & 1 ? 255 : 0;
	}
	return true;
}

bool CFontFace::HasKerning() const
{
	return m_pFace && FT_HAS_KERNING(m_pFace->face);
}

int CFontFace::GetKerning(uint32_t left, uint32_t right) const
{
	if (!HasKerning())
		return 0;
	FT_Face face = m_pFace->face;
	const FT_UInt first = FT_Get_Char_Index(face, left);
	const FT_UInt second = FT_Get_Char_Index(face, right);
	if (!first || !second)
		return 0;
	FT_Vector delta{};
	if (FT_Get_Kerning(face, first, second, FT_KERNING_DEFAULT, &delta) != 0)
		return 0;
	// Default mode gives kerning already fitted to whole pixels, so the shift loses nothing: -64
	// becomes -1, moving the pair closer.
	return static_cast<int>(delta.x >> 6);
}
