/*
 * Turns a system font face into a glyph table and an atlas texture, and leaves layout and drawing
 * to the bitmap font it derives from. The face name and height must be set, by ReadToken or
 * SetFace, before FinishRead picks the code page, opens the face and calls DrawAtlas. The text
 * methods first lay the text out and then read the line count of that layout back from the font,
 * so the two steps must not be separated by another layout. Language settings, save request and
 * atlas count are shared by all fonts.
 */
#include "objects/windowsfont.h"

#include "app/application.h"
#include "app/systemsettings.h"
#include "files/keytable.h"
#include "files/rangecheck.h"
#include "files/reader.h"
#include "graphics/d3dxtexture.h"
#include "graphics/fontface.h"
#include "graphics/mathtypes.h"
#include "graphics/texturehandler.h"
#include "log/logstream.h"

#include <algorithm>
#include <climits>

namespace
{
// Borrowed, not owned: the settings must outlive their use here or be replaced by null first.
const CGuiSettings* g_pLanguageSettings = nullptr;
// The next text texture rendered by any font takes the request.
bool g_SaveNextText = false;
int g_AtlasCount = 0;
// Pixels between glyphs in the atlas, so that filtering never reaches a neighbour.
constexpr int ATLAS_PADDING = 1;

int CurrentLanguage()
{
	if (g_pLanguageSettings)
		return g_pLanguageSettings->GetLanguage();
	if (CApplication* application = GetApplication())
		return application->GetGuiSettings().GetLanguage();
	// With neither settings nor application the language is 1, which selects code page 1252.
	return 1;
}
} // namespace

CWindowsFont::CWindowsFont(CGraphics& graphics) : CBitmapFont(graphics)
{
	// A face's font reads no colour codes unless told to.
	EnableCodes(false);
	SetDefaultColor(0xFFFFFFFFu);
}

CWindowsFont::~CWindowsFont() = default;

void CWindowsFont::SetLanguageSettings(const CGuiSettings* settings)
{
	g_pLanguageSettings = settings;
}

void CWindowsFont::RequestTextSave()
{
	g_SaveNextText = true;
}

void CWindowsFont::ReadToken(CReader& reader, int key)
{
	using Keys = TKeyTable<CWindowsFont>;
	// The handlers capture nothing, so the table can be a constant; the font to change comes in as
	// an argument.
	static constexpr Keys::Row rows[] = {
	    {"height",
	     [](CWindowsFont& font, CReader& reader) {
		     // A height of 0 or less is named when the font is made; one above MAX_HEIGHT
		     // would take an atlas of gigabytes.
		     int value = 0;
		     // 300 becomes 128 and -5 becomes 0, which FinishRead reports. A value that cannot be
		     // read leaves the height as it was.
		     if (reader.ReadInt(value))
			     font.m_Height = value > 0 ? static_cast<unsigned>(ClampToRange(reader, value, 1, MAX_HEIGHT)) : 0;
	     }},
	    {"fontName", Keys::Value<&CWindowsFont::m_FaceName>},
	    {"charSet", Keys::Value<&CWindowsFont::m_CharSetName>},
	    {"color",
	     [](CWindowsFont& font, CReader& reader) {
		     int value = 0;
		     // The conversion to unsigned wraps, so -1 becomes 0xFFFFFFFF, opaque white.
		     if (reader.ReadInt(value))
			     font.SetDefaultColor(static_cast<uint32_t>(value));
	     }},
	    {"effect",
	     [](CWindowsFont& font, CReader& reader) {
		     bool codes = false;
		     if (reader.ReadBool(codes))
			     font.EnableCodes(codes);
	     }},
	};
	if (!Keys::Read(reader, key, *this, rows))
		CObjectType::ReadToken(reader, key);
}

void CWindowsFont::SetFace(const CString& faceName, unsigned height)
{
	// Stores the values as given, without the clamp to MAX_HEIGHT that ReadToken applies; the
	// caller keeps the height in range.
	m_FaceName = faceName;
	m_Height = height;
}

void CWindowsFont::FinishRead()
{
	// Fixed here for the atlas: a later change of language has no effect on the glyphs until
	// FinishRead runs again.
	m_CodePage = GetCodePageForLanguage(CurrentLanguage());
	const std::unique_ptr<CFontFace> face = CFontFace::Open(m_FaceName);
	if (!face)
		return;
	// Recorded before the height is checked, so that a font without a height still tells which
	// family was found.
	m_FaceFamily = face->GetFamily();
	m_Substitute = face->IsSubstitute();
	if (m_Height == 0)
	{
		LOG_STREAM(LOG_MORVANDELL_ERROR) << "Error: the font \"" << GetName()
		                                 << "\" has no height; its texts are not drawn\n";
		return;
	}
	// The size must be set first, since the glyph images and the ascender depend on it; if that
	// fails, DrawAtlas is not tried.
	if (!face->SetCellHeight(static_cast<int>(m_Height)) || !DrawAtlas(*face))
		LOG_STREAM(LOG_MORVANDELL_ERROR) << "Error: the font \"" << GetName() << "\" (" << face->GetFile()
		                                 << ") cannot be drawn at height " << m_Height << "\n";
}

// Works in two passes over the bytes: the first renders and places the glyphs, which gives the
// atlas height, the second copies them into the locked texture.
bool CWindowsFont::DrawAtlas(const CFontFace& face)
{
	CDevice* device = GetFontGraphics().GetDevice();
	if (!device)
		return false;
	SGlyphTable& glyphs = GetGlyphs();
	glyphs.DeleteAll();
	glyphs.Clear();
	glyphs.SetLineHeight(static_cast<int>(m_Height));
	glyphs.SetBase(face.GetAscender());
	// The glyphs' images, placed row by row.
	const int atlasWidth = m_Height > 24 ? 2 * ATLAS_WIDTH : ATLAS_WIDTH;
	std::vector<CFontFace::SGlyphImage> images(256);
	std::vector<std::pair<int, int>> places(256, {0, 0});
	// 0 marks a byte without a glyph; the copying and kerning loops skip it.
	uint32_t codePoints[256] = {};
	int x = ATLAS_PADDING;
	int y = ATLAS_PADDING;
	int rowHeight = 0;
	for (int byte = 0x20; byte < 256; ++byte)
	{
		// The same byte can mean different letters: 0xB3 is U+00B3 in code page 1252 but U+0142 in
		// 1250.
		const uint32_t codePoint = CodePageToUnicode(static_cast<unsigned char>(byte), m_CodePage);
		CFontFace::SGlyphImage& image = images[static_cast<size_t>(byte)];
		if (!codePoint || !face.RenderGlyph(codePoint, image))
			continue;
		codePoints[byte] = codePoint;
		// Cuts an overwide glyph, to 254 pixels in an atlas of 256. Its coverage keeps the full
		// row length, which the copy below allows for.
		if (image.width > atlasWidth - 2 * ATLAS_PADDING)
			image.width = atlasWidth - 2 * ATLAS_PADDING;
		// In an atlas of 256, a glyph 10 wide still fits at x = 245 (245 + 10 + 1 = 256) but at
		// 246 starts a new row. After a first row 12 high, y goes from 1 to 14.
		if (x + image.width + ATLAS_PADDING > atlasWidth)
		{
			x = ATLAS_PADDING;
			y += rowHeight + ATLAS_PADDING;
			rowHeight = 0;
		}
		places[static_cast<size_t>(byte)] = {x, y};
		x += image.width + ATLAS_PADDING;
		rowHeight = std::max(rowHeight, image.height);
	}
	// y is still the top of the last row, so that row's height is added: 40 + 12 + 1 = 53 gives a
	// height of 64.
	const int atlasHeight = static_cast<int>(NextPowerOfTwo(static_cast<uint32_t>(y + rowHeight + ATLAS_PADDING)));
	CTexture* atlas = nullptr;
	if (device->CreateTexture(static_cast<uint32_t>(atlasWidth), static_cast<uint32_t>(atlasHeight), 1, 0,
	                          D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &atlas) != D3D_OK ||
	    !atlas)
		return false;
	SLockedRect locked{};
	if (atlas->LockRect(0, locked, nullptr, 0) != D3D_OK)
	{
		// The handler does not have the texture yet, so each failure from here on must release it.
		atlas->Release();
		return false;
	}
	// White texels whose alpha is the glyph's coverage: the text's colour modulates them.
	for (int row = 0; row < atlasHeight; ++row)
	{
		// The pitch is in bytes and may exceed four times the width, so rows are stepped in bytes
		// before the cast.
		auto* line = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) + row * locked.pitch);
		for (int column = 0; column < atlasWidth; ++column)
			line[column] = 0x00FFFFFFu;
	}
	for (int byte = 0x20; byte < 256; ++byte)
	{
		if (!codePoints[byte])
			continue;
		// A glyph with an empty image, such as a space, copies no texels but still gets its table
		// entry, which carries the advance.
		const CFontFace::SGlyphImage& image = images[static_cast<size_t>(byte)];
		const auto [left, top] = places[static_cast<size_t>(byte)];
		for (int row = 0; row < image.height && top + row < atlasHeight; ++row)
		{
			auto* line = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) + (top + row) * locked.pitch);
			// The row length comes from the data, not from the possibly cut width: 3000 bytes in
			// 10 rows give 300. The lower bound of 1 avoids a division by zero for images without
			// rows.
			const size_t stride = image.coverage.size() / static_cast<size_t>(std::max(1, image.height));
			for (int column = 0; column < image.width; ++column)
				line[left + column] =
				    static_cast<uint32_t>(image.coverage[static_cast<size_t>(row) * stride + column]) << 24 |
				    0x00FFFFFFu;
		}
		// The line's top is the ascender above the base line.
		glyphs.SetGlyph(static_cast<unsigned char>(byte),
		                new SGlyph(left, top, image.width, image.height, image.left,
		                           face.GetAscender() - image.top, image.advance));
	}
	atlas->UnlockRect(0);
	// Up to 224 x 224 = 50176 pairs are asked for, so faces without kerning skip the loops. Pairs
	// with an amount of 0 are not stored.
	if (face.HasKerning())
		for (int first = 0x20; first < 256; ++first)
			for (int second = 0x20; codePoints[first] && second < 256; ++second)
				if (codePoints[second])
					if (const int amount = face.GetKerning(codePoints[first], codePoints[second]))
						AddKerningPair(static_cast<unsigned char>(first), static_cast<unsigned char>(second), amount);
	// The running number keeps names distinct when a font is read again or two share a name, as in
	// "font atlas Arial12 3".
	m_AtlasNumber = ++g_AtlasCount;
	const CString name = CString("font atlas ") + GetName() + " " + CString(m_AtlasNumber);
	const int slot = GetFontGraphics().GetTextureHandler().AddTexture(name, atlas, {atlasWidth, atlasHeight});
	if (slot < 0)
	{
		// A negative slot means the handler did not take the texture, so it is released here.
		atlas->Release();
		return false;
	}
	SetAtlas(slot, atlasWidth, atlasHeight);
	return true;
}

void CWindowsFont::FitTextToBox(const CString& text, CString& fitted, int boxWidth, int boxHeight,
                                std::pair<int, int> border) const
{
	// Layout writes its lines into the font, so this const method still replaces the lines laid
	// before.
	auto* self = const_cast<CWindowsFont*>(this);
	const int width = (boxWidth ? boxWidth : DEFAULT_BOX_WIDTH) - border.first;
	// The border counts at top and bottom: with lines of 14, a border of 5 and a box of 40, two
	// lines fit (5 + 28 <= 35) and three do not.
	auto fits = [&](const CString& candidate) {
		self->LayoutText(candidate, width, border.first);
		return border.second + self->GetLaidLineCount() * GetLineHeight() <= boxHeight - border.second;
	};
	if (fits(text))
	{
		fitted = text;
		return;
	}
	// Longest first, so the first fit is the longest. "Province" starts as "Provin..."; a text of
	// three characters or fewer has no candidate and ends empty. Each try is a full layout.
	for (int length = text.GetLength() - 2; length >= 2; --length)
	{
		const CString candidate = text.Mid(0, length) + "...";
		if (fits(candidate))
		{
			fitted = candidate;
			return;
		}
	}
	fitted = CString();
}

CTexture* CWindowsFont::RenderToTexture(CTexture* texture, std::pair<int, int>& textureSize,
                                        std::pair<int, int>& extent, const CString& text, CTexture* background,
                                        int width, int height, std::pair<int, int> border, int align, bool fixedSize,
                                        int frames, bool frameFlag, bool centring)
{
	CDevice* device = GetFontGraphics().GetDevice();
	if (!device || (text.IsEmpty() && !background))
	{
		// The given texture is used up on every path: released here or on a size mismatch,
		// otherwise returned.
		SafeRelease(texture);
		return nullptr;
	}
	// 2.-3. The lines, wrapped inside the wanted width.
	const int widest = LayoutText(text, width > 0 ? width - border.first : INT_MAX / 4, border.first);
	// An empty text can get here when there is a background, and must then count as no height.
	const int textHeight = text.IsEmpty() ? 0 : GetLaidLineCount() * GetLineHeight();
	// A text 80 wide and 28 high with a border of {4, 3} gives {88, 34}; fixedSize with width 100
	// and height 0 makes it {100, 34}.
	extent = {widest + 2 * border.first, textHeight + 2 * border.second};
	if (fixedSize)
	{
		if (width > 0)
			extent.first = width;
		if (height > 0)
			extent.second = height;
	}
	// 4. The texture.
	const int copies = background ? std::max(1, frames) : 1;
	// An extent 88 wide with three frames spans 264 and needs a texture 512 wide; without the
	// frame flag it stays 88 and needs 128.
	const int span = background && frameFlag ? extent.first * copies : extent.first;
	textureSize = {static_cast<int>(NextPowerOfTwo(static_cast<uint32_t>(std::max(1, span)))),
	               static_cast<int>(NextPowerOfTwo(static_cast<uint32_t>(std::max(1, extent.second))))};
	// Besides releasing, SafeRelease has to null the pointer, as the next test makes a new texture
	// just when it is null.
	if (texture && (static_cast<int>(texture->GetWidth()) != textureSize.first ||
	                static_cast<int>(texture->GetHeight()) != textureSize.second))
		SafeRelease(texture);
	if (!texture && (device->CreateTexture(static_cast<uint32_t>(textureSize.first),
	                                       static_cast<uint32_t>(textureSize.second), 1, D3DUSAGE_RENDERTARGET,
	                                       D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture) != D3D_OK ||
	                 !texture))
		return nullptr;
	// 5.-8. The background over all frames, the text in each.
	const std::pair<int, int> backgroundSize =
	    background ? std::pair<int, int>{static_cast<int>(background->GetWidth()),
	                                     static_cast<int>(background->GetHeight())}
	               : std::pair<int, int>{0, 0};
	// The frame's corners are the border; without the frame flag the background is
	// stretched over the whole.
	RenderLaidText(device, texture, textureSize, {span, extent.second}, textHeight, backgroundSize, background,
	               frameFlag ? border : std::pair<int, int>{0, 0}, align, true,
	               background ? 0x00000000u : 0x00FFFF99u, copies, extent.first, !centring);
	// 9. The one-shot debug save.
	if (g_SaveNextText)
	{
		// Cleared before the attempt, so a failed save is not repeated with the next text.
		g_SaveNextText = false;
		CSurface* surface = nullptr;
		if (texture->GetSurfaceLevel(0, &surface) == D3D_OK && surface)
		{
			if (D3DXSaveSurfaceToFile("text.tga", D3DXIFF_TGA, surface, nullptr, nullptr) != D3D_OK)
				LOG_STREAM(LOG_MORVANDELL_ERROR) << "Error: the text texture cannot be saved to \"text.tga\"\n";
			// GetSurfaceLevel added a reference, which would otherwise keep the texture's surface
			// alive.
			surface->Release();
		}
	}
	return texture;
}

bool CWindowsFont::DrawIntoTexture(CTexture* texture, int width, int height, const CString& text, uint32_t color)
{
	CDevice* device = GetFontGraphics().GetDevice();
	if (!device || !texture)
		return false;
	LayoutText(text, width, 0);
	const int textHeight = text.IsEmpty() ? 0 : GetLaidLineCount() * GetLineHeight();
	// The colour holds for this one drawing. The result is kept in a variable so that the pop also
	// follows a failed draw.
	PushColor(color);
	const bool drawn = RenderLaidText(device, texture, {width, height}, {width, height}, textHeight, {0, 0}, nullptr,
	                                  {0, 0}, ALIGN_CENTRE, true, 0x00000000u, 1, 0, true);
	PopColor();
	return drawn;
}
