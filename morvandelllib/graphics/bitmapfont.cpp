/*
 * Turns strings into textured triangles with the glyphs of a bitmap font's atlas. A font is filled
 * by ReadToken and FinishRead, from a grid of equal cells or from a text font file. Layout then
 * breaks a string into lines kept in m_Laid and m_LineWidths, and the screen, render-target and 3D
 * paths walk that result to place glyph quads. Screen text is reused through a small array of
 * vertex buffers, through layouts held by the caller, and through pictures of whole texts composed
 * beside a copy of the atlas. Generation numbers tell when a caller's layout or picture no longer
 * fits the font. The work buffers are members, so a new layout overwrites the one before it.
 */
#include "graphics/bitmapfont.h"

#include "core/exception.h"
#include "files/discfile.h"
#include "files/rangecheck.h"
#include "files/reader.h"
#include "graphics/graphics.h"
#include "graphics/primitivescontainer.h"
#include "graphics/texturehandler.h"
#include "log/logstream.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace
{
// Starts a two-byte code: the byte after it is looked up in the colour table, and the pair takes
// no width.
constexpr unsigned char COLOR_CODE = 0xA7;
// Starts an icon code whose name is the run of letters and underscores that follows.
constexpr unsigned char COUNTER_CODE = 0xA3;
// An icon code of a single byte, with no argument after it.
constexpr unsigned char MONEY_CODE = 0xA4;
constexpr uint32_t FONT_VERTEX_FVF = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;
// The bounds of a font file's numbers: places in the atlas, and a glyph's size, offsets
// and advance, a kerning amount, the line height and the base.
constexpr long MAX_FONT_ATLAS = 16384;
// AddKerning amounts read from a file are held to this bound in both directions, as are the
// offsets and the advance; sizes, line height and base start at 0.
constexpr long MAX_FONT_GLYPH = 1024;
// Bytes of one vertex of FONT_VERTEX_FVF: three position floats (12), a packed colour (4) and two
// texture coordinates (8). Vertices are copied by sizeof(SVertex) but drawn with this stride, so
// the two must stay equal.
constexpr uint32_t FONT_VERTEX_STRIDE = 24;

// One table for all fonts: the "colorcodes" block of a font adds to what is already there. Entries
// from g_ColorCodeCount on hold nothing of use.
SColorCode g_ColorCodes[CColorCodeTable::MAX_CODES];
int g_ColorCodeCount = 0;
// Counted up by every change of the table (kept text layouts hold their colours).
uint64_t g_ColorCodeGeneration = 0;
// The last of the values that fonts take when what kept layouts depend on changes: no
// value is given twice, so a font made where another one was never matches its layouts.
uint64_t g_FontGeneration = 0;
// Counts of cache hits, layouts, buffer fills and picture draws, summed over all fonts.
SFontCounters g_Counters;

// Decides where the name after COUNTER_CODE ends: a digit, a blank or a byte above 127 stops it.
bool IsCounterLetter(unsigned char c)
{
	return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool IsDigit(char c)
{
	return c >= '0' && c <= '9';
}

// The "colorcodes" block of a font: entries key = { r g b }, the key's first character
// being the code.
class CColorCodeBlock : public CPersistent
{
public:
	// Adds one table entry for each key. An entry without a braced value is reported and dropped,
	// and the rest of the block can still be read.
	void ReadToken(CReader& reader, int) override
	{
		const char* key = reader.GetKey().GetText();
		CColor color;
		if (!reader.HasValue() || !reader.GetValue().Is(TOKEN_OPEN_BRACE))
		{
			reader.ReportMalformed();
			return;
		}
		// The braces are read before the key is judged, so that the reader has passed the block
		// even when the entry is then dropped.
		reader.ReadObject(color);
		if (!key || !key[0])
			return;
		// Only the first byte of the key counts: the keys "R" and "Red" give the same code.
		if (!CColorCodeTable::Add(static_cast<unsigned char>(key[0]), color) && !m_Reported)
		{
			m_Reported = true;
			LOG_STREAM(LOG_MORVANDELL_ERROR) << "Error: more than " << CColorCodeTable::MAX_CODES
			                                 << " colour codes; the code \"" << key << "\" and those after it are not kept"
			                                 << reader.GetLocation() << "\n";
		}
	}

private:
	// Holds the message about a full table to one for each block.
	bool m_Reported = false;
};
} // namespace

SGlyph::SGlyph(int x, int y, int width, int height, int xOffset, int yOffset, int xAdvance)
    : x(x), y(y), width(width), height(height), xOffset(xOffset), yOffset(yOffset), xAdvance(xAdvance)
{
}

// Appends a pair without looking for an earlier one of the same character. A full list answers
// false and stays as it was.
bool SGlyph::AddKerning(int second, int amount)
{
	// A ".fnt" file may list more pairs than a glyph holds.
	if (kerningCount < 0 || kerningCount >= MAX_KERNING)
		return false;
	kerning[kerningCount].second = second;
	kerning[kerningCount].amount = amount;
	++kerningCount;
	return true;
}

// Linear search from the front, so when a character was added twice the first amount counts.
int SGlyph::GetKerning(int second) const
{
	for (int i = 0; i < kerningCount; ++i)
		if (kerning[i].second == second)
			return kerning[i].amount;
	// No pair means no correction, which lets callers add the result without a test.
	return 0;
}

// Forgets the glyphs without freeing them: the table owns them through plain pointers, so
// DeleteAll has to come first.
void SGlyphTable::Clear()
{
	for (SGlyph*& glyph : glyphs)
		glyph = nullptr;
}

// Frees the glyphs but leaves their addresses in the table. Callers run Clear straight after it,
// since GetGlyph would otherwise hand out freed memory.
void SGlyphTable::DeleteAll()
{
	for (SGlyph* glyph : glyphs)
		delete glyph;
}

SColorCode::SColorCode() = default;

uint32_t SColorCode::GetARGB() const
{
	// Scales each component by 255 and cuts the fraction off: 1.0 gives 255 and 0.5 gives 127
	// (0x7F). The components have to lie between 0 and 1, as a larger one would spill into the
	// neighbouring channel.
	return static_cast<uint32_t>(alpha * 255.0f) << 24 | static_cast<uint32_t>(red * 255.0f) << 16 |
	       static_cast<uint32_t>(green * 255.0f) << 8 | static_cast<uint32_t>(blue * 255.0f);
}

bool CColorCodeTable::Add(unsigned char code, const CColor& color)
{
	// A full table is left untouched, and so is the generation.
	if (g_ColorCodeCount >= MAX_CODES)
		return false;
	// Kept layouts have the table's colours baked into their vertices, so they must stop matching
	// once the table changes.
	++g_ColorCodeGeneration;
	// A code that is already present takes a second place here. Find answers the first one, so the
	// earlier colour stays in force.
	SColorCode& entry = g_ColorCodes[g_ColorCodeCount++];
	entry.code = code;
	entry.red = color.GetRed();
	entry.green = color.GetGreen();
	entry.blue = color.GetBlue();
	entry.alpha = color.GetAlpha();
	return true;
}

// Answers the first entry with this code, or null for an unknown code, which the drawing loops
// take as "keep the current colour". The pointer is into the shared table and its content changes
// when the table is cleared and filled again.
const SColorCode* CColorCodeTable::Find(unsigned char code)
{
	for (int i = 0; i < g_ColorCodeCount; ++i)
		if (g_ColorCodes[i].code == code)
			return &g_ColorCodes[i];
	return nullptr;
}

int CColorCodeTable::GetCount()
{
	return g_ColorCodeCount;
}

void CColorCodeTable::Clear()
{
	// Emptying the table is a change too: layouts coloured through it must be laid out again.
	++g_ColorCodeGeneration;
	g_ColorCodeCount = 0;
}

bool IsFontKeyCharacter(char c)
{
	return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}


SFontCounters& CBitmapFont::GetCounters()
{
	// A writable reference, so a caller can set the counts back as well as read them.
	return g_Counters;
}

uint64_t CBitmapFont::NextGeneration()
{
	// Counts up before answering, so the first value given is 1 and a generation of 0 belongs to
	// no font.
	return ++g_FontGeneration;
}

CBitmapFont::CBitmapFont(CGraphics& graphics)
    : m_Graphics(graphics), m_ScreenWidth(graphics.GetResolution().first),
      m_ScreenHeight(graphics.GetResolution().second), m_Generation(NextGeneration())
{
	// Pairs with the unregistering in the destructor: the graphics object holds this address until
	// then.
	m_Graphics.RegisterLostDeviceInterface(this);
}

CBitmapFont::~CBitmapFont()
{
	// Compares addresses only and does not touch m_Graphics, which may already be gone when a font
	// outlives it. The texture slot and the registration are given back only while that object
	// still exists.
	const bool graphicsAlive = CGraphics::GetInstance() == &m_Graphics;
	if (graphicsAlive)
	{
		if (m_TextureSlot >= 0)
			m_Graphics.GetTextureHandler().ReleaseTexture(m_TextureSlot);
		m_Graphics.UnregisterLostDeviceInterface(this);
	}
	// Releases the vertex buffers and the picture texture. Nothing on this path uses m_Graphics,
	// so it can run in both cases. Inside a destructor the call goes to this class's own version.
	OnLostDevice();
	m_Glyphs.DeleteAll();
	m_Glyphs.Clear();
}

void CBitmapFont::OnLostDevice()
{
	// Pictures go first, then every vertex buffer of the cache. The buffers live in
	// D3DPOOL_DEFAULT, and Direct3D 9 refuses to reset a device while such resources exist.
	ReleasePictures();
	m_Generation = NextGeneration();
	for (SCacheEntry& entry : m_Cache)
	{
		// The text and arguments stay in the entry, but nothing reads them as a match while used
		// is false. CreateCacheBuffer makes the buffer anew when the slot is next filled.
		entry.used = false;
		entry.hash = 0;
		entry.triangles = 0;
		SafeRelease(entry.buffer);
	}
}

void CBitmapFont::OnResetDevice()
{
	// Positions are computed from the middle of the screen, so a layout kept at the old resolution
	// would be drawn in the wrong place.
	m_Generation = NextGeneration();
	m_ScreenWidth = m_Graphics.GetResolution().first;
	m_ScreenHeight = m_Graphics.GetResolution().second;
}

bool CBitmapFont::AddKerningPair(unsigned char first, unsigned char second, int amount)
{
	// Kerning changes advances, so kept layouts must be made again. The new value is taken even
	// when the pair is then refused.
	m_Generation = NextGeneration();
	SGlyph* glyph = m_Glyphs.GetGlyph(first);
	// False when the first character has no glyph yet or its list is full. A pair can therefore be
	// added only after the glyph it belongs to.
	return glyph && glyph->AddKerning(second, amount);
}

HRESULT CBitmapFont::CreateCacheBuffer(int slot)
{
	// Slots outside the array answer an error and touch nothing.
	if (slot < 0 || slot >= CACHE_SLOTS)
		return D3DERR_INVALIDCALL;
	// A buffer, once made, serves its slot for all later texts until the device is lost.
	if (m_Cache[slot].buffer)
		return D3D_OK;
	CDevice* device = m_Graphics.GetDevice();
	if (!device)
		return D3DERR_INVALIDCALL;
	// CacheDrawnText copies up to MAX_PENDING_GLYPHS quads of 6 * 24 = 144 bytes into this buffer,
	// so CACHE_BUFFER_BYTES and that limit belong together.
	return device->CreateVertexBuffer(CACHE_BUFFER_BYTES, D3DUSAGE_DYNAMIC | CPrimitivesContainer::USAGE_WRITE_ONLY,
	                                  FONT_VERTEX_FVF, D3DPOOL_DEFAULT, &m_Cache[slot].buffer);
}

void CBitmapFont::SetAtlas(int slot, int width, int height)
{
	// The font gives up the slot it held before, unless the same slot is set again, which would
	// release the texture that is about to be used.
	if (m_TextureSlot >= 0 && m_TextureSlot != slot)
		m_Graphics.GetTextureHandler().ReleaseTexture(m_TextureSlot);
	// From here the slot is the font's to release, in the destructor or at the next SetAtlas.
	m_TextureSlot = slot;
	// Stored before ReleasePictures runs, because that method copies these sizes into the glyph
	// texture size by which AddGlyph divides.
	m_AtlasWidth = width;
	m_AtlasHeight = height;
	m_Generation = NextGeneration();
	// The picture texture holds a copy of the atlas before.
	ReleasePictures();
}

void CBitmapFont::SetDefaultColor(uint32_t argb)
{
	// The saved colour is set as well, so a PopColor without a push before it comes back to this
	// colour too.
	m_PackedColor = m_PreviousPackedColor = argb;
	m_Color.SetARGB(argb);
	m_PreviousColor = m_Color;
}

int CBitmapFont::LayoutText(const CString& text, int boxWidth, int hBorder)
{
	// Cuts the text to MAX_TEXT characters and leaves the broken lines in m_Laid and m_LineWidths.
	// The answer is the width of the widest line without borders.
	m_Work.assign(text.GetCharPtr(), static_cast<size_t>(std::min(text.GetLength(), MAX_TEXT)));
	return Layout(boxWidth, hBorder);
}

CBuffer* CBitmapFont::GetCacheBuffer(int slot) const
{
	// Null for a slot out of range and for a slot whose buffer has not been made.
	return slot >= 0 && slot < CACHE_SLOTS ? m_Cache[slot].buffer : nullptr;
}

int CBitmapFont::FindCachedText(const CString& text) const
{
	// Compares the text alone, so the same text cached at two places answers the lower slot. The
	// number holds only until the next draw, since a cache hit swaps its entry into slot 0.
	for (int i = 0; i < CACHE_SLOTS; ++i)
		if (m_Cache[i].used && m_Cache[i].text == text.GetStdString())
			return i;
	return -1;
}

int CBitmapFont::GetCachedTriangles(int slot) const
{
	return slot >= 0 && slot < CACHE_SLOTS && m_Cache[slot].used ? static_cast<int>(m_Cache[slot].triangles) : 0;
}

// ---------------------------------------------------------------------------------------
// Definition and font file

void CBitmapFont::ReadToken(CReader& reader, int key)
{
	// Takes one key of the font's definition. Nothing is loaded here: file names and cell sizes
	// are only noted, and FinishRead builds the glyphs from them, so the order of the keys does
	// not matter.
	int value = 0;
	if (reader.IsKey(key, "fontName"))
		reader.ReadString(m_FontFile);
	else if (reader.IsKey(key, "color"))
	{
		unsigned packed = 0;
		if (reader.ReadHex(packed))
		{
			// Sets the current colour only. The one that PopColor returns to stays as it was.
			m_PackedColor = packed;
			m_Color.SetARGB(packed);
		}
	}
	else if (reader.IsKey(key, "effect"))
		reader.ReadBool(m_CodesEnabled);
	else if (reader.IsKey(key, "colorcodes"))
	{
		// The entries go into the table that all fonts share, not into this font.
		CColorCodeBlock block;
		reader.ReadObject(block);
	}
	// The fixed-cell form.
	else if (reader.IsKey(key, "texture"))
	{
		// Naming a texture is what selects the fixed-cell form, and FinishRead then does not read
		// a font file.
		if (reader.ReadString(m_TextureFile))
			m_CellFont = true;
	}
	else if (reader.IsKey(key, "cellWidth"))
	{
		// Zero and negative sizes are passed over, and the value held before stays.
		if (reader.ReadInt(value) && value > 0)
			m_CellWidth = value;
	}
	else if (reader.IsKey(key, "cellHeight"))
	{
		if (reader.ReadInt(value) && value > 0)
			m_CellHeight = value;
	}
	else if (reader.IsKey(key, "columns"))
	{
		// FinishRead divides by the column count, so a zero must not get in.
		if (reader.ReadInt(value) && value > 0)
			m_Columns = value;
	}
	else if (reader.IsKey(key, "firstChar"))
	{
		// The code has to fit the one-byte index of the glyph table.
		if (reader.ReadInt(value) && value >= 0 && value < 256)
			m_FirstChar = value;
	}
	else
		CObjectType::ReadToken(reader, key);
}

// Builds the glyphs and finds the atlas once all keys are known. It can run again on the same
// font: the old glyphs are freed, while a texture slot already held is kept.
void CBitmapFont::FinishRead()
{
	m_ReadFinished = true;
	m_Generation = NextGeneration();
	if (m_CellFont)
	{
		// One glyph per cell of the atlas from the first character on.
		m_Glyphs.DeleteAll();
		// DeleteAll has left freed pointers behind, and the character codes below m_FirstChar are
		// not set again by the loop.
		m_Glyphs.Clear();
		for (int code = m_FirstChar; code < 256; ++code)
		{
			// With 16 columns, cells of 8 x 12 pixels and 32 as the first character, 'A' (65) is
			// cell 33: column 1 and row 2, so its texels start at (8, 24).
			const int cell = code - m_FirstChar;
			m_Glyphs.SetGlyph(static_cast<unsigned char>(code),
			                  new SGlyph((cell % m_Columns) * m_CellWidth, (cell / m_Columns) * m_CellHeight,
			                             m_CellWidth, m_CellHeight, 0, 0, m_CellWidth));
		}
		// The space counts as the break between words.
		if (m_FirstChar <= ' ')
			m_Glyphs.GetGlyph(' ')->height = 0;
		// All cells are equally high, so one cell gives both the line height and the base.
		m_Glyphs.SetLineHeight(m_CellHeight);
		m_Glyphs.SetBase(m_CellHeight);
		// A slot of 0 or more means that an atlas is already set, for example by SetAtlas, and it
		// is not loaded again.
		if (!m_TextureFile.IsEmpty() && m_TextureSlot < 0)
			m_TextureSlot = m_Graphics.LoadTexture(m_TextureFile);
	}
	else if (!m_FontFile.IsEmpty())
	{
		// The atlas and the description share one base name and differ in the extension.
		if (m_TextureSlot < 0)
			m_TextureSlot = m_Graphics.LoadTexture(CString("gfx/fonts/") + m_FontFile + ".tga");
		// When the file cannot be read this has logged it, and the glyphs held before stay in
		// place.
		ReadFontFile(CString("gfx/fonts/") + m_FontFile + ".fnt");
	}
	if (m_TextureSlot >= 0)
	{
		// Texture coordinates are texels divided by this size. It has to be known before
		// ReleasePictures below passes it on to the glyph texture size.
		const std::pair<int, int> size = m_Graphics.GetTextureHandler().GetTextureSize(m_TextureSlot);
		m_AtlasWidth = size.first;
		m_AtlasHeight = size.second;
	}
	// The picture texture holds a copy of the atlas read before.
	ReleasePictures();
}

namespace
{
// The key = value pairs of one line of a font file, after its first word.
struct SFontLine
{
	// Pairs beyond this number on a line are not read.
	static constexpr int MAX_PAIRS = 24;
	// The tag, keys and values are views into the line given to Parse. They hold only as long as
	// the file's contents do.
	std::string_view tag;
	std::string_view keys[MAX_PAIRS];
	std::string_view values[MAX_PAIRS];
	int count = 0;

	// Splits a line such as: char id=65 x=10 name="a b". The tag is char, and the pairs are id
	// with 65, x with 10, and name with "a b" including its quotes.
	void Parse(std::string_view line)
	{
		size_t i = 0;
		auto skipBlanks = [&] {
			// A carriage return counts as a blank, so files with either kind of line end read
			// alike.
			while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
				++i;
		};
		skipBlanks();
		size_t start = i;
		while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
			++i;
		tag = line.substr(start, i - start);
		// One object serves all lines of a file, so the pairs of the line before must be dropped.
		count = 0;
		while (i < line.size() && count < MAX_PAIRS)
		{
			skipBlanks();
			start = i;
			while (i < line.size() && line[i] != '=' && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
				++i;
			const std::string_view key = line.substr(start, i - start);
			skipBlanks();
			if (i >= line.size() || line[i] != '=')
			{
				// An empty key here means that only blanks were left on the line.
				if (key.empty())
					break;
				// A word without an equals sign is passed over. The index already stands behind
				// it, so the loop moves on.
				continue;
			}
			++i;
			// Blanks may stand on both sides of the equals sign: "x = 5" reads like "x=5".
			skipBlanks();
			start = i;
			if (i < line.size() && line[i] == '"')
			{
				// A quoted value runs to the closing quote, blanks included, or to the end of the
				// line when there is none.
				const size_t close = line.find('"', i + 1);
				i = close == std::string_view::npos ? line.size() : close + 1;
			}
			else
				while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
					++i;
			keys[count] = key;
			values[count] = line.substr(start, i - start);
			++count;
		}
	}

	// The value's leading integer (as atoi reads it); false when the key is missing.
	bool GetInt(std::string_view key, long& value) const
	{
		// The first of two equal keys counts, and value is untouched when the key is missing, so
		// callers set their default beforehand.
		for (int k = 0; k < count; ++k)
			if (keys[k] == key)
			{
				// A view has no terminating zero, which strtol needs. The copy takes at most 31
				// characters, and the zeroed array ends it.
				char digits[32] = {};
				const size_t length = std::min(values[k].size(), sizeof(digits) - 1);
				std::memcpy(digits, values[k].data(), length);
				// Text that is no number gives 0, a quoted number too because of its leading
				// quote. A number too large for a long comes back as the limit of the type, which
				// the caller's range check then deals with.
				value = std::strtol(digits, nullptr, 10);
				return true;
			}
		return false;
	}
};
} // namespace

bool CBitmapFont::ReadFontFile(const CString& fileName)
{
	// Fills the glyph table from a text file with one record on each line. It answers false only
	// when the file cannot be read, and the old glyphs then stay. Records that are skipped or
	// clamped are logged and the answer is still true.
	CBlob contents;
	bool read = false;
	try
	{
		CDiscFile file(fileName, false);
		read = file.IsOk() && file.ReadAll(contents);
	}
	catch (const CFileException&)
	{
		// An exception while opening or reading ends like any other failed read, with the message
		// below.
		read = false;
	}
	if (!read)
	{
		LOG_STREAM(LOG_MORVANDELL_ERROR) << "Error: cannot read the font file \"" << fileName << "\"\n";
		return false;
	}
	// Placed after the read has succeeded: from here on the old glyphs are gone and layouts made
	// with them must not match.
	m_Generation = NextGeneration();
	m_Glyphs.DeleteAll();
	m_Glyphs.Clear();
	// Every view cut from the text points into contents, which therefore has to live until the
	// loop is done.
	const std::string_view text(reinterpret_cast<const char*>(contents.GetData()), contents.GetSize());
	int glyphs = 0;
	int skipped = 0;
	int firstSkippedLine = 0;
	auto skip = [&](int lineNumber) {
		// All skipped records are counted but only the first line number is kept, for the single
		// message at the end.
		if (skipped++ == 0)
			firstSkippedLine = lineNumber;
	};
	// A number beyond what an atlas or a line can hold is reported once with its line
	// and clamped, so that no glyph reaches outside every texture and no sum of advances
	// over a text overflows.
	int clamped = 0;
	auto limit = [&](std::string_view key, long& value, long low, long high, int lineNumber) {
		if (value >= low && value <= high)
			return;
		// The first such number is named; the rest of a damaged file says no more.
		if (clamped++ == 0)
			ClampToRange(fileName.GetCharPtr(), lineNumber, std::string(key).c_str(), static_cast<double>(value),
			             static_cast<double>(low), static_cast<double>(high));
		// The clamping is done for each such number, whether or not it was the one reported.
		value = std::clamp(value, low, high);
	};
	SFontLine line;
	int lineNumber = 0;
	// The step is made inside the loop by moving start behind the line feed. A file that ends in a
	// line feed gives no extra empty line.
	for (size_t start = 0; start < text.size();)
	{
		size_t end = text.find('\n', start);
		if (end == std::string_view::npos)
			end = text.size();
		// Counted before the line is used, so the first line is number 1 in messages.
		++lineNumber;
		line.Parse(text.substr(start, end - start));
		start = end + 1;
		// Zeroed for each line: a key that is missing reads as 0 and not as the value of the line
		// before.
		long values[8] = {};
		if (line.tag == "common")
		{
			// A missing key leaves the table's value alone, where one that is present but out of
			// range is clamped.
			if (line.GetInt("lineHeight", values[0]))
			{
				limit("lineHeight", values[0], 0, MAX_FONT_GLYPH, lineNumber);
				m_Glyphs.SetLineHeight(static_cast<int>(values[0]));
			}
			if (line.GetInt("base", values[1]))
			{
				limit("base", values[1], 0, MAX_FONT_GLYPH, lineNumber);
				m_Glyphs.SetBase(static_cast<int>(values[1]));
			}
		}
		else if (line.tag == "char")
		{
			// The three arrays share one index, and from 1 on this is the order of the first seven
			// arguments of SGlyph.
			static constexpr std::string_view KEYS[8] = {"id",     "x",       "y",       "width",
			                                             "height", "xoffset", "yoffset", "xadvance"};
			// Atlas places, glyph sizes, and offsets and advances either way.
			static constexpr long LOW[8] = {0, 0, 0, 0, 0, -MAX_FONT_GLYPH, -MAX_FONT_GLYPH, -MAX_FONT_GLYPH};
			// A width of 5000, for example, becomes 1024 and an xoffset of -3000 becomes -1024.
			static constexpr long HIGH[8] = {255, MAX_FONT_ATLAS, MAX_FONT_ATLAS, MAX_FONT_GLYPH,
			                                 MAX_FONT_GLYPH, MAX_FONT_GLYPH, MAX_FONT_GLYPH, MAX_FONT_GLYPH};
			// Starts at 1 because the id is not clamped: that would turn character 300 into glyph
			// 255. Such a line is skipped below.
			for (int k = 1; k < 8; ++k)
				if (line.GetInt(KEYS[k], values[k]))
					limit(KEYS[k], values[k], LOW[k], HIGH[k], lineNumber);
			if (!line.GetInt("id", values[0]) || values[0] < 0 || values[0] > 255)
			{
				skip(lineNumber);
				continue;
			}
			// The range was checked just above, so the narrowing loses nothing.
			const auto code = static_cast<unsigned char>(values[0]);
			// A second line of one code replaces the glyph.
			if (SGlyph* old = m_Glyphs.GetGlyph(code))
				delete old;
			else
				++glyphs;
			// Kerning pairs already read for a replaced glyph went with it, so only pairs on later
			// lines belong to the new one.
			m_Glyphs.SetGlyph(code, new SGlyph(static_cast<int>(values[1]), static_cast<int>(values[2]),
			                                   static_cast<int>(values[3]), static_cast<int>(values[4]),
			                                   static_cast<int>(values[5]), static_cast<int>(values[6]),
			                                   static_cast<int>(values[7])));
		}
		else if (line.tag == "kerning")
		{
			// A missing key leaves character 0, and the pair is then kept only if that character
			// has a glyph.
			line.GetInt("first", values[0]);
			line.GetInt("second", values[1]);
			if (line.GetInt("amount", values[2]))
				limit("amount", values[2], -MAX_FONT_GLYPH, MAX_FONT_GLYPH, lineNumber);
			// The lines are taken in file order: a pair is kept only when the char line of its
			// first character came earlier.
			if (values[0] < 0 || values[0] > 255 || values[1] < 0 || values[1] > 255 ||
			    !AddKerningPair(static_cast<unsigned char>(values[0]), static_cast<unsigned char>(values[1]),
			                    static_cast<int>(values[2])))
				skip(lineNumber);
		}
	}
	if (skipped > 0)
		LOG_STREAM(LOG_MORVANDELL_ERROR)
		    << "Error: " << skipped
		    << " entries of the font file are skipped (a code outside 0 to 255, more than 256 kerning pairs for "
		       "one character, or a kerning pair of a character without a glyph), file: "
		    << fileName << " line: " << firstSkippedLine << "\n";
	// Counts distinct codes, as a replaced glyph does not count again.
	if (glyphs == 0)
		LOG_STREAM(LOG_MORVANDELL_ERROR) << "Error: the font file yields no glyph, file: " << fileName << "\n";
	return true;
}

// ---------------------------------------------------------------------------------------
// Measuring

int CBitmapFont::MeasureCode(const char* text, int length, int i, bool, int& width) const
{
	// Answers how many bytes the code at position i covers and sets its width, or answers 0 and
	// leaves width alone for an ordinary character. Measuring, layout and drawing go through it,
	// so that a code counts the same in all of them; a new code has to be added here first.
	const auto c = static_cast<unsigned char>(text[i]);
	// Needs the byte that names the colour. A lone code byte at the end of the text falls through
	// and is treated as a character.
	if (c == COLOR_CODE && i + 1 < length)
	{
		width = 0;
		return 2;
	}
	// Takes the next three bytes whatever they are, blanks included: in "3 @ 2 each" the four
	// bytes "@ 2 " are one flag. With fewer than three left, the sign is an ordinary character.
	if (c == '@' && i + 3 < length)
	{
		width = FLAG_WIDTH;
		return 4;
	}
	// The name may be empty, in which case the code is one byte long and still as wide as an icon.
	// After 127 letters the name ends and the rest is text.
	if (c == COUNTER_CODE)
	{
		int run = 0;
		while (i + 1 + run < length && run < 127 && IsCounterLetter(static_cast<unsigned char>(text[i + 1 + run])))
			++run;
		width = GetIconWidth();
		return 1 + run;
	}
	if (c == MONEY_CODE)
	{
		width = MONEY_WIDTH;
		return 1;
	}
	// Takes the brace and exactly two digits: "{07" is three bytes, and whatever follows is text
	// again. A brace without two digits is an ordinary character.
	if (c == '{' && i + 2 < length && IsDigit(text[i + 1]) && IsDigit(text[i + 2]))
	{
		width = ICON_WIDTH;
		return 3;
	}
	return 0;
}

int CBitmapFont::GlyphAdvance(const char* text, int length, int i) const
{
	// The advance includes the kerning with the very next byte, even when that byte begins a code
	// or a line break. The last character has no partner. Without a glyph the character takes no
	// width.
	const SGlyph* glyph = m_Glyphs.GetGlyph(static_cast<unsigned char>(text[i]));
	if (!glyph)
		return 0;
	return glyph->xAdvance + (i + 1 < length ? glyph->GetKerning(static_cast<unsigned char>(text[i + 1])) : 0);
}

int CBitmapFont::GetLineHeight() const
{
	return m_Glyphs.GetLineHeight();
}

int CBitmapFont::GetTextWidth(const CString& text, int length) const
{
	// A negative length or one beyond the end means the whole text.
	if (length < 0 || length > text.GetLength())
		length = text.GetLength();
	return GetTextWidth(text.GetCharPtr(), length);
}

int CBitmapFont::GetTextWidth(const char* characters, int length) const
{
	if (!characters)
		return 0;
	// A negative length needs text that ends in a zero byte.
	if (length < 0)
		length = static_cast<int>(std::strlen(characters));
	int widest = 0;
	int running = 0;
	for (int i = 0; i < length; ++i)
	{
		int width = 0;
		// With codes switched off, the same bytes are measured as ordinary characters.
		const int code = m_CodesEnabled ? MeasureCode(characters, length, i, false, width) : 0;
		if (code > 0)
		{
			running += width;
			// The loop adds one more, so together they step over the whole code.
			i += code - 1;
			continue;
		}
		const SGlyph* glyph = m_Glyphs.GetGlyph(static_cast<unsigned char>(characters[i]));
		if (glyph)
		{
			// An advance may be negative, so the line can grow narrower again. The width is
			// therefore noted at spaces and line ends, and not taken from the last line alone.
			running += GlyphAdvance(characters, length, i);
			if (glyph->height == 0)
				widest = std::max(widest, running);
		}
		else if (characters[i] == '\n')
		{
			widest = std::max(widest, running);
			// A line break starts a new line at width 0. Other characters without a glyph change
			// nothing.
			running = 0;
		}
	}
	return std::max(widest, running);
}

int CBitmapFont::GetTextHeight(const CString& text) const
{
	// Counts the breaks that are in the text and does not wrap. With a line height of 16 and a 20
	// pixel icon on the second of two lines, the answer is 16 + 20 = 36.
	const char* characters = text.GetCharPtr();
	const int length = text.GetLength();
	int height = GetLineHeightAt(characters, length, 0);
	for (int i = 0; i < length; ++i)
		if (characters[i] == '\n')
			height += GetLineHeightAt(characters, length, i + 1);
	return height;
}

int CBitmapFont::GetLineHeightAt(const char* text, int length, int start) const
{
	// The font's own height is the least a line takes. The scan runs from start to the end of that
	// line and raises it to the tallest icon found.
	int height = GetLineHeight();
	if (!m_CodesEnabled || text == nullptr)
		return height;
	for (int i = start; i < length && text[i] != '\n' && text[i] != '\r'; ++i)
	{
		int width = 0;
		const int code = MeasureCode(text, length, i, false, width);
		if (code > 0)
		{
			// The code's first byte tells which kind of icon it is, and with it the height.
			height = std::max(height, GetIconHeight(static_cast<unsigned char>(text[i])));
			i += code - 1;
		}
	}
	return height;
}

// Estimates the box for a wrapped text in one pass, without Layout and without touching the work
// buffers, which is why it can be const. It counts line breaks and the widest line, and adds the
// borders at the end.
void CBitmapFont::GetTextBoxSize(const CString& text, int boxWidth, int, std::pair<int, int> border,
                                 std::pair<int16_t, int16_t>& size) const
{
	// A width of 0 stands for the default box here, as in the other methods that wrap.
	if (boxWidth == 0)
		boxWidth = DEFAULT_BOX_WIDTH;
	const char* characters = text.GetCharPtr();
	const int length = text.GetLength();
	const int inner = boxWidth - 2 * border.first;
	int line = 0;
	// The width since the last space or break: this is what moves to the next line when the line
	// gets too wide.
	int word = 0;
	int widest = 0;
	int extraLines = 0;
	for (int i = 0; i < length; ++i)
	{
		int width = 0;
		const int code = MeasureCode(characters, length, i, true, width);
		if (code > 0)
		{
			line += width;
			word += width;
			i += code - 1;
			continue;
		}
		const SGlyph* glyph = m_Glyphs.GetGlyph(static_cast<unsigned char>(characters[i]));
		if (glyph)
		{
			const int advance = GlyphAdvance(characters, length, i);
			line += advance;
			word += advance;
			if (glyph->height == 0)
			{
				if (line > boxWidth)
				{
					// At a space, a line wider than the box is broken before its last word. The
					// new line then holds just that word.
					++extraLines;
					line = word;
				}
				widest = std::max(widest, line);
				word = 0;
			}
			else if (static_cast<unsigned>(line) >= static_cast<unsigned>(inner) && word > 50)
			{
				// A word wider than 50 pixels that reaches the inner edge is broken without
				// waiting for a space, and the box then counts as filled.
				++extraLines;
				line = word;
				word = 0;
				widest = inner;
			}
		}
		else if (characters[i] == '\n' || characters[i] == '\r')
		{
			widest = std::max(widest, line);
			line = 0;
			++extraLines;
			word = 0;
		}
	}
	widest = std::max(widest, line);
	if (widest > boxWidth)
	{
		// The last line has no space or break after it to trigger the test above, so one that is
		// too wide counts as one more line and the width is held to the box.
		++extraLines;
		widest = boxWidth;
	}
	size.first = static_cast<int16_t>(widest + 2 * border.first);
	// Breaks plus one gives the lines: one break with a line height of 16 and a vertical border of
	// 5 gives 2 * 16 + 10 = 42. Taller icons are not counted.
	size.second = static_cast<int16_t>((extraLines + 1) * GetLineHeight() + 2 * border.second);
}

// Copies the text, then shortens it at the character where one more line would no longer fit the
// height, and marks the cut with dots.
void CBitmapFont::FitTextToBox(const CString& text, CString& fitted, int boxWidth, int boxHeight,
                               std::pair<int, int> border) const
{
	fitted = text;
	const int usableWidth = (boxWidth ? boxWidth : DEFAULT_BOX_WIDTH) - 2 * border.first;
	const int usableHeight = boxHeight - 2 * border.first;
	const char* characters = text.GetCharPtr();
	const int length = text.GetLength();
	int height = GetLineHeight();
	int line = 0;
	int run = 0;
	// Stays negative while the text fits, and fitted is then the unchanged copy.
	int cut = -1;
	for (int i = 0; i < length && cut < 0; ++i)
	{
		int width = 0;
		const int code = MeasureCode(characters, length, i, true, width);
		if (code > 0)
		{
			line += width;
			run += width;
			i += code - 1;
			continue;
		}
		const SGlyph* glyph = m_Glyphs.GetGlyph(static_cast<unsigned char>(characters[i]));
		if (glyph)
		{
			const int advance = GlyphAdvance(characters, length, i);
			line += advance;
			run += advance;
			if (line > usableWidth)
			{
				height += GetLineHeight();
				line = run;
				if (height > usableHeight)
					cut = i;
				else
					run = 0;
			}
		}
		else if (characters[i] == '\n' || characters[i] == '\r')
		{
			height += GetLineHeight();
			line = run = 0;
			if (height > usableHeight)
				cut = i;
		}
	}
	if (cut < 0)
		return;
	// Keeps the characters before the cut; the one that overflowed is left out.
	fitted = text.Mid(0, cut);
	// The four last characters give way to the four of " ...", so the length stays the same:
	// "Hello wor" becomes "Hello ...". A piece of four characters or fewer gets no dots.
	if (fitted.GetLength() > 4)
		fitted = fitted.Mid(0, fitted.GetLength() - 4) + " ...";
}

// Removes each colour code byte together with the byte after it. Icon codes stay in the text.
CString CBitmapFont::StripColorCodes(const CString& text)
{
	std::string stripped;
	const std::string& source = text.GetStdString();
	stripped.reserve(source.size());
	for (size_t i = 0; i < source.size(); ++i)
	{
		if (static_cast<unsigned char>(source[i]) == COLOR_CODE)
		{
			// Skips the colour's letter. When the code byte is the last one this steps past the
			// end, and the loop condition stops there.
			++i;
			continue;
		}
		stripped += source[i];
	}
	return CString(std::move(stripped));
}

// ---------------------------------------------------------------------------------------
// Colours

void CBitmapFont::PushColor(const CColor& color)
{
	// There is one saved colour and no stack: a second push overwrites it, and PopColor then comes
	// back to the first pushed colour, not to the one before both.
	m_PreviousPackedColor = m_PackedColor;
	m_PreviousColor = m_Color;
	// The packed form drops fractions, while m_Color keeps the components as they were given.
	// Drawing uses the packed form.
	m_PackedColor = static_cast<uint32_t>(color.GetAlpha() * 255.0f) << 24 |
	                static_cast<uint32_t>(color.GetRed() * 255.0f) << 16 |
	                static_cast<uint32_t>(color.GetGreen() * 255.0f) << 8 |
	                static_cast<uint32_t>(color.GetBlue() * 255.0f);
	m_Color = color;
}

void CBitmapFont::PushColor(uint32_t argb)
{
	m_PreviousPackedColor = m_PackedColor;
	m_PreviousColor = m_Color;
	m_PackedColor = argb;
	m_Color.SetARGB(argb);
}

// Built from the packed colour, so a component may differ slightly from the one pushed: 0.5 was
// packed as 127.
CColor CBitmapFont::GetColor() const
{
	CColor color;
	color.SetARGB(m_PackedColor);
	return color;
}

void CBitmapFont::PopColor()
{
	// The saved colour stays in place, so a second pop changes nothing.
	m_PackedColor = m_PreviousPackedColor;
	m_Color = m_PreviousColor;
}

// ---------------------------------------------------------------------------------------
// Icons: none in the engine's font

void CBitmapFont::DrawFlagIcon(const CString&, int, int)
{
}

void CBitmapFont::DrawIconFrame(int, int, int, int)
{
}

void CBitmapFont::DrawIcon(int icon, int x, int y, int frame, int)
{
	// The last argument, for which callers pass the font's base, has no effect here.
	DrawIconFrame(icon, x, y, frame);
}

void CBitmapFont::DrawCounterIcon(const CString&, int, int)
{
}

// ---------------------------------------------------------------------------------------
// Drawing

uint32_t CBitmapFont::HashText(const char* text, int length, int align, int positionMode, int x, int y, int boxWidth,
                               int boxHeight, int hBorder, int vBorder)
{
	// A quick filter for the cache search; equal hashes are still compared in full. "AB" gives (0
	// + 65) * 61 = 3965, then (3965 + 66) * 61 = 245891, before the arguments are mixed in.
	uint32_t hash = 0;
	for (int i = 0; i < length; ++i)
		hash = (hash + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(text[i])))) * 61u;
	// Coordinates may be negative. In unsigned arithmetic the products wrap around, where signed
	// overflow would be undefined.
	const auto u = [](int value) { return static_cast<uint32_t>(value); };
	hash += u(hBorder) * 7u + ((u(x) + u(boxWidth)) * 1637u + u(y) + u(positionMode)) * 3u +
	        (u(boxHeight) + u(y)) * 31u + u(x) * 13u + u(vBorder) * 11u + u(align) * 5u;
	return hash;
}

// Measures from a position to the end of the word: a space, a line break or another character
// without a glyph ends it. Layout uses it to see whether a word as a whole fits the box.
int CBitmapFont::RestOfWordWidth(const char* text, int length, int from) const
{
	int width = 0;
	for (int i = from; i < length; ++i)
	{
		int codeWidth = 0;
		const int code = m_CodesEnabled ? MeasureCode(text, length, i, false, codeWidth) : 0;
		if (code > 0)
		{
			width += codeWidth;
			i += code - 1;
			continue;
		}
		const SGlyph* glyph = m_Glyphs.GetGlyph(static_cast<unsigned char>(text[i]));
		if (!glyph || glyph->height == 0)
			break;
		width += GlyphAdvance(text, length, i);
	}
	return width;
}

int CBitmapFont::Layout(int boxWidth, int hBorder)
{
	// Reads m_Work, which the caller must have filled, and writes the text with its line breaks to
	// m_Laid and one width for each line to m_LineWidths. The characters of the current word wait
	// in m_Word until it is known on which line they go. The answer is the widest line.
	m_Laid.clear();
	m_Word.clear();
	m_LineWidths.clear();
	const char* text = m_Work.data();
	const int length = static_cast<int>(m_Work.size());
	int line = 0;    // the line's width with the word
	int word = 0;    // the word's width
	int widest = 0;
	int breaks = 0;
	auto breakBeforeWord = [&] {
		// The break goes in front of the waiting word. With a line of 230 that includes a word of
		// 60, the finished line is noted as 170 and the new one starts at 60.
		m_Laid += '\n';
		m_Laid += m_Word;
		m_Word.clear();
		m_LineWidths.push_back(line - word);
		widest = std::max(widest, line - word);
		line = word;
		++breaks;
	};
	// At MAX_BREAKS breaks the loop ends, and the rest of the text is not laid out.
	for (int i = 0; i < length && breaks < MAX_BREAKS; ++i)
	{
		int width = 0;
		const int code = m_CodesEnabled ? MeasureCode(text, length, i, false, width) : 0;
		if (code > 0)
		{
			// The code's bytes go into the word as one piece, so that no line break can part a
			// code from its arguments.
			m_Word.append(text + i, static_cast<size_t>(code));
			line += width;
			word += width;
			i += code - 1;
			continue;
		}
		const char c = text[i];
		const SGlyph* glyph = m_Glyphs.GetGlyph(static_cast<unsigned char>(c));
		if (glyph)
		{
			const int advance = GlyphAdvance(text, length, i);
			if (glyph->height == 0)
			{
				// A space ends the word: the word goes to the next line when the line
				// with it is wider than the box.
				m_Word += c;
				line += advance;
				word += advance;
				// A word that is alone on its line stays there even when it is too wide, since a
				// break before it would only add an empty line.
				if (boxWidth < line + 2 * hBorder && line > word)
					breakBeforeWord();
				else
				{
					// The word fits, space included, and is settled on the current line.
					m_Laid += m_Word;
					m_Word.clear();
				}
				// Follows the branches above, because breakBeforeWord still needs the width of the
				// word.
				word = 0;
				widest = std::max(widest, line);
			}
			else if (line + advance + 2 * hBorder > boxWidth && word > 50 && !m_Word.empty() && line > word &&
			         word + RestOfWordWidth(text, length, i) + 2 * hBorder <= boxWidth)
			{
				// A long word that does not start its line and fits the box moves whole to
				// the next line ("English" / "Channel", not "English Channe" / "l").
				breakBeforeWord();
				// The start of the word is already in m_Laid, while word goes on counting its full
				// width. Line and word are now equal, so the rest is not taken for a word that
				// could move once more.
				m_Word += c;
				line += advance;
				word += advance;
			}
			else if (line + advance + 2 * hBorder > boxWidth && word > 50 && !m_Word.empty())
			{
				// A word wider than the box breaks where it reaches the edge.
				m_Laid += m_Word;
				// The break goes behind the characters that fitted, and the character at hand
				// opens the next line.
				m_Laid += '\n';
				m_Word.clear();
				m_LineWidths.push_back(line);
				widest = std::max(widest, line);
				++breaks;
				m_Word += c;
				// The new line so far is this one character wide, and the word is counted afresh
				// from it.
				line = word = advance;
			}
			else
			{
				m_Word += c;
				line += advance;
				word += advance;
			}
		}
		else if (c == '\r' && i + 1 < length && text[i + 1] == '\n')
			continue;
		else if (c == '\n' || c == '\r')
		{
			widest = std::max(widest, line);
			// A lone carriage return becomes a line feed here, so that m_Laid holds one kind of
			// break.
			m_Word += '\n';
			m_Laid += m_Word;
			m_Word.clear();
			m_LineWidths.push_back(line);
			++breaks;
			line = word = 0;
		}
		else
			m_Word += c;
	}
	int last = line;
	if (boxWidth < line + 2 * hBorder && line > word && breaks < MAX_BREAKS)
	{
		breakBeforeWord();
		last = line;
	}
	else
	{
		m_Laid += m_Word;
		m_Word.clear();
	}
	// Each break above has stored one width, so with this one there are as many widths as lines in
	// m_Laid. The drawing loops count on that when they step through both.
	m_LineWidths.push_back(last);
	return std::max(widest, last);
}

void CBitmapFont::SetDrawState(CDevice& device, CTexture* atlas)
{
	// The vertices already carry final positions, with the origin at the middle of the screen and
	// y growing upwards, so no world transform may act on them.
	device.SetTransform(D3DTS_WORLD, CMatrix4x4::Identity());
	// The texel's colour is multiplied by the vertex colour: white glyphs take on the text colour,
	// black outlines stay black.
	device.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
	device.SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
	device.SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
	// Alpha comes from the texture alone, so the alpha byte of the text colour does not fade text
	// drawn in this state. MakePicture relies on this.
	device.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
	device.SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
	device.SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
	device.SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
	device.SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
	device.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
	device.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
	device.SetTexture(0, atlas);
	device.SetFVF(FONT_VERTEX_FVF);
}

void CBitmapFont::RestoreDrawState(CDevice& device)
{
	// Sets two of the stage states to other values for the draws that follow. Blending, the
	// texture and the vertex format stay as SetDrawState left them.
	device.SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
	device.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
}

void CBitmapFont::AddGlyph(const SGlyph& glyph, float penX, float top, uint32_t color)
{
	// The device's pixel centres lie on whole coordinates: the half-pixel shift puts the
	// glyph's edges on the pixels' edges, so that every texel lands on one pixel.
	const float left = penX + static_cast<float>(glyph.xOffset) - 0.5f;
	// The offset counts down from the top of the line, while y grows upwards, hence the minus.
	const float upper = top - static_cast<float>(glyph.yOffset) + 0.5f;
	// With the pen at 10, an xOffset of 1 and a width of 6, the quad runs from 10.5 to 16.5.
	const float right = left + static_cast<float>(glyph.width);
	const float lower = upper - static_cast<float>(glyph.height);
	// This is the size of the texture really bound: the atlas, or the larger picture texture with
	// the atlas copied into its corner. The fallback of 1 avoids a division by zero before an
	// atlas is known.
	const float atlasWidth = static_cast<float>(m_GlyphTextureWidth > 0 ? m_GlyphTextureWidth : 1);
	const float atlasHeight = static_cast<float>(m_GlyphTextureHeight > 0 ? m_GlyphTextureHeight : 1);
	const float u0 = static_cast<float>(glyph.x) / atlasWidth;
	const float v0 = static_cast<float>(glyph.y) / atlasHeight;
	const float u1 = static_cast<float>(glyph.x + glyph.width) / atlasWidth;
	const float v1 = static_cast<float>(glyph.y + glyph.height) / atlasHeight;
	const size_t first = m_Vertices.size();
	m_Vertices.resize(first + 6);
	// Taken after the resize, which may have moved the vertices.
	SVertex* quad = m_Vertices.data() + first;
	// Two triangles in a fixed order. MakePicture reads vertex 0 as the upper left corner and
	// vertex 4 as the lower right one, so the order here must not change alone.
	quad[0] = {left, upper, 0.0f, color, u0, v0};
	quad[1] = {right, upper, 0.0f, color, u1, v0};
	quad[2] = {left, lower, 0.0f, color, u0, v1};
	quad[3] = {right, upper, 0.0f, color, u1, v0};
	quad[4] = {right, lower, 0.0f, color, u1, v1};
	quad[5] = {left, lower, 0.0f, color, u0, v1};
}

void CBitmapFont::FlushPending(CDevice& device)
{
	// Draws and empties the waiting glyphs. SetDrawState must have run before it, as no state is
	// set here.
	if (m_Vertices.empty())
		return;
	device.DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<uint32_t>(m_Vertices.size() / 3), m_Vertices.data(),
	                       FONT_VERTEX_STRIDE);
	m_Vertices.clear();
}

void CBitmapFont::DrawText(const CString& text, int align, int positionMode, int x, int y, int boxWidth,
                           int boxHeight, int hBorder, int vBorder, int screenSize[2])
{
	// Read again for each draw, since PlaceText measures from the middle and the edges of the
	// screen.
	m_ScreenWidth = m_Graphics.GetResolution().first;
	m_ScreenHeight = m_Graphics.GetResolution().second;
	if (screenSize)
	{
		screenSize[0] = m_ScreenWidth;
		screenSize[1] = m_ScreenHeight;
	}
	STextDraw draw;
	draw.length = std::min(text.GetLength(), MAX_TEXT);
	draw.characters = text.GetCharPtr();
	// An empty text, or one or two blanks, is left before anything is looked up or laid out.
	if (draw.length < 3)
	{
		bool blank = true;
		for (int i = 0; i < draw.length; ++i)
			blank = blank && (draw.characters[i] == ' ' || draw.characters[i] == '\t' ||
			                  draw.characters[i] == '\n' || draw.characters[i] == '\r');
		if (blank)
			return;
	}
	CDevice* device = m_Graphics.GetDevice();
	CTexture* atlas = GlyphTexture();
	if (!device || !atlas || GetLineHeight() <= 0)
		return;
	// The whole list takes part in the cache comparison: the same text in another place or box is
	// another entry.
	draw.arguments = {align, positionMode, x, y, boxWidth, boxHeight, hBorder, vBorder};
	draw.hash = HashText(draw.characters, draw.length, align, positionMode, x, y, boxWidth, boxHeight, hBorder,
	                     vBorder);
	// This call has also noted the first unused slot in draw, which CacheDrawnText uses further
	// down.
	if (DrawCachedText(*device, atlas, text, draw))
		return;
	PlaceText(draw);
	// Leaves the vertices in m_Vertices. A false answer means that part of the text has already
	// gone to the device, so the vertices do not hold all of it.
	const bool cacheable = DrawLaidText(*device, atlas, draw);
	// Has to come before the flush, which empties the vertices that are copied here.
	if (cacheable && !m_Vertices.empty())
		CacheDrawnText(draw);
	if (cacheable && m_pKeeping)
	{
		// The caller draws the kept layout (or its picture).
		Keep(m_Vertices.data(), static_cast<uint32_t>(m_Vertices.size() / 3));
		// With the vertices handed over, the flush below finds nothing and the text is not drawn
		// twice.
		m_Vertices.clear();
	}
	FlushPending(*device);
	RestoreDrawState(*device);
}

bool CBitmapFont::DrawCachedText(CDevice& device, CTexture* atlas, const CString& text, STextDraw& draw)
{
	// The text and its layout arguments are compared, not only the hash.
	for (int i = 0; i < CACHE_SLOTS; ++i)
	{
		// Looks for the text among the cached entries and draws it from its vertex buffer. True
		// means that the text is dealt with; on false, draw.freeEntry tells the first unused slot,
		// or stays negative when there is none.
		SCacheEntry& entry = m_Cache[i];
		if (!entry.used)
		{
			if (draw.freeEntry < 0)
				draw.freeEntry = i;
			continue;
		}
		// The cheap comparisons come first, and the lengths are compared before memcmp so that it
		// reads inside both texts.
		if (entry.hash != draw.hash || entry.color != m_PackedColor || entry.arguments != draw.arguments ||
		    entry.text.size() != static_cast<size_t>(draw.length) ||
		    std::memcmp(entry.text.data(), draw.characters, static_cast<size_t>(draw.length)) != 0)
			continue;
		// Frequent texts move to the front.
		if (i != 0)
			std::swap(m_Cache[i], m_Cache[0]);
		// After the swap the entry found is in slot 0, and the reference named entry now shows the
		// other one.
		SCacheEntry& hit = m_Cache[0];
		if (!hit.buffer)
		{
			LOG_STREAM(LOG_MORVANDELL_ERROR) << "bitmapped font buffer error " << text << "\n";
			device.TestCooperativeLevel();
			return true;
		}
		++g_Counters.cacheHits;
		if (m_pKeeping)
		{
			// The caller draws the kept layout (or its picture).
			Keep(hit.buffer->GetData(), hit.triangles);
			return true;
		}
		SetDrawState(device, atlas);
		device.SetStreamSource(0, hit.buffer, 0, FONT_VERTEX_STRIDE);
		device.DrawPrimitive(D3DPT_TRIANGLELIST, 0, hit.triangles);
		RestoreDrawState(device);
		return true;
	}
	return false;
}

void CBitmapFont::PlaceText(STextDraw& draw)
{
	++g_Counters.layouts;
	// Layout works on a copy, cut to the length that DrawText has already limited.
	m_Work.assign(draw.characters, static_cast<size_t>(draw.length));
	const SLayoutArguments& a = draw.arguments;
	// A box width of 0 means text centred on the screen, wrapped at the default width; x, y and
	// the alignment are then not used.
	draw.centredOnScreen = a.boxWidth == 0;
	const int box = draw.centredOnScreen ? DEFAULT_BOX_WIDTH : a.boxWidth;
	const int widest = Layout(box, a.hBorder);
	const int W = m_ScreenWidth;
	const int H = m_ScreenHeight;
	// The first line's place is worked out here. DrawLaidText places the later lines from start
	// with their own widths.
	const int width0 = m_LineWidths.empty() ? 0 : m_LineWidths[0];
	int& start = draw.start;
	int& pen = draw.pen;
	int& top = draw.top;
	if (draw.centredOnScreen)
	{
		const int lines = static_cast<int>(m_LineWidths.size());
		// Half the height of the whole block above the middle: three lines of 16 without a border
		// start at 24.
		top = (lines * GetLineHeight() + 2 * a.vBorder) / 2;
		start = 0;
		pen = -width0 / 2;
	}
	else if (a.positionMode == 0)
	{
		// Turns screen coordinates, which run down from the top left, into ones from the middle:
		// on a screen of 1024 x 768, the point (100, 50) becomes -412 and 334.
		top = H / 2 - a.y - a.vBorder;
		switch (a.align)
		{
		case ALIGN_LEFT: start = pen = a.x - W / 2 + a.hBorder; break;
		case ALIGN_CENTRE:
			start = a.x - W / 2 + a.hBorder;
			// A line of 80 in a box of 200 starts 100 - 40 = 60 pixels into the box.
			pen = start + a.boxWidth / 2 - width0 / 2;
			break;
		case ALIGN_RIGHT:
			// For right alignment start is the right edge, and each line begins its own width to
			// the left of it.
			start = a.x - W / 2 + a.boxWidth;
			pen = start - width0;
			break;
		default: start = pen = a.x - W / 2; break;
		}
	}
	else if (a.positionMode == 2)
	{
		// Measures from the bottom edge of the screen: a y of -30 puts the top of the text 30
		// pixels above it.
		top = -a.y - H / 2 - a.vBorder;
		if (a.align == ALIGN_CENTRE)
		{
			start = a.x - W / 2 + a.hBorder + a.boxWidth / 2;
			pen = start + a.boxWidth / 2 - width0 / 2;
		}
		else
			start = pen = a.x - W / 2 + a.hBorder;
	}
	else if (a.positionMode == 4)
	{
		// Uses the coordinates as they are, without the screen's size. Only the centred alignment
		// sets start and pen; for the others they keep their initial values.
		top = -(a.y + a.vBorder);
		if (a.align == ALIGN_CENTRE)
		{
			start = a.x - widest / 2 + a.hBorder;
			pen = start + a.boxWidth / 2 - width0 / 2;
		}
	}
}

bool CBitmapFont::DrawLaidText(CDevice& device, CTexture* atlas, const STextDraw& draw)
{
	SetDrawState(device, atlas);
	m_Vertices.clear();
	// Turns false once anything has been sent to the device before the end, be it an icon or a
	// first batch of glyphs.
	bool cacheable = true;
	uint32_t color = m_PackedColor;
	size_t lineIndex = 0;
	const int align = draw.arguments.align;
	const int boxWidth = draw.arguments.boxWidth;
	int pen = draw.pen;
	int top = draw.top;
	const char* laid = m_Laid.data();
	const int laidLength = static_cast<int>(m_Laid.size());
	// A line with an icon taller than the font's line pushes the next line down by it.
	int lineHeight = GetLineHeightAt(laid, laidLength, 0);
	for (int i = 0; i < laidLength; ++i)
	{
		const auto c = static_cast<unsigned char>(laid[i]);
		if (m_CodesEnabled)
		{
			int width = 0;
			const int code = MeasureCode(laid, laidLength, i, false, width);
			if (code > 0)
			{
				if (c == COLOR_CODE)
				{
					// MeasureCode accepts a colour code only with a byte behind it, so the index
					// is in range. An unknown code leaves the colour as it is, and a colour holds
					// across line breaks until the next code.
					if (const SColorCode* entry = CColorCodeTable::Find(static_cast<unsigned char>(laid[i + 1])))
						color = entry->GetARGB();
				}
				else
				{
					DrawCodeIcon(device, atlas, laid + i, code, pen, top);
					// An icon is drawn by calls of its own, so the vertices alone could not show
					// this text again.
					cacheable = false;
					pen += width;
				}
				i += code - 1;
				continue;
			}
		}
		if (c == '\n' || c == '\r')
		{
			++lineIndex;
			// The width belongs to the line that begins here, which is needed to centre it or
			// align it right.
			const int lineWidth = lineIndex < m_LineWidths.size() ? m_LineWidths[lineIndex] : 0;
			// Goes down by the height of the line just finished; the height of the new line is
			// looked up after that.
			top -= lineHeight;
			lineHeight = GetLineHeightAt(laid, laidLength, i + 1);
			if (draw.centredOnScreen)
				pen = -lineWidth / 2;
			else if (align == ALIGN_LEFT)
				pen = draw.start;
			else if (align == ALIGN_CENTRE)
				pen = draw.start + boxWidth / 2 - lineWidth / 2;
			else
				pen = draw.start - lineWidth;
			continue;
		}
		const SGlyph* glyph = m_Glyphs.GetGlyph(c);
		if (!glyph)
			continue;
		// Spaces and empty glyphs add no quad but still move the pen below.
		if (glyph->height > 0 && glyph->width > 0)
		{
			if (static_cast<int>(m_Vertices.size() / 6) >= MAX_PENDING_GLYPHS)
			{
				// Keeps one batch within MAX_PENDING_GLYPHS quads, which also bounds what is ever
				// copied into a cache buffer.
				FlushPending(device);
				cacheable = false;
			}
			AddGlyph(*glyph, static_cast<float>(pen), static_cast<float>(top), color);
		}
		pen += GlyphAdvance(laid, laidLength, i);
	}
	return cacheable;
}

// Draws the icon of one code between two runs of glyphs. The code starts with its marking byte,
// and codeLength is what MeasureCode answered for it.
void CBitmapFont::DrawCodeIcon(CDevice& device, CTexture* atlas, const char* code, int codeLength, int pen, int top)
{
	// Icons are drawn in order with the glyphs: the pending glyphs first.
	FlushPending(device);
	const auto c = static_cast<unsigned char>(code[0]);
	if (c == '@')
		DrawFlagIcon(CString(code + 1, 3), pen, top);
	else if (c == COUNTER_CODE)
		DrawCounterIcon(CString(code + 1, codeLength - 1), pen, top);
	else if (c == MONEY_CODE)
	{
		// White while the icon is drawn, then the font's current colour again.
		device.SetRenderState(D3DRS_TEXTUREFACTOR, 0xFFFFFFFFu);
		DrawIcon(0, pen, top, 0, GetBase());
		device.SetRenderState(D3DRS_TEXTUREFACTOR, m_PackedColor);
	}
	else
	{
		device.SetRenderState(D3DRS_TEXTUREFACTOR, 0xFFFFFFFFu);
		// The two digits give the frame: "{07" is frame 7 and "{42" is frame 42. MeasureCode has
		// checked that both are digits.
		DrawIcon(3, pen, top, (code[1] - '0') * 10 + (code[2] - '0'), GetBase());
		device.SetRenderState(D3DRS_TEXTUREFACTOR, m_PackedColor);
	}
	// The icon's drawing may have changed the texture and the states, which the glyphs after it
	// need.
	SetDrawState(device, atlas);
}

void CBitmapFont::CacheDrawnText(const STextDraw& draw)
{
	// Without a free slot the last one is overwritten. A cache hit moves its text to slot 0, away
	// from that place.
	const int slot = draw.freeEntry >= 0 ? draw.freeEntry : CACHE_SLOTS - 1;
	SCacheEntry& entry = m_Cache[slot];
	CreateCacheBuffer(slot);
	if (entry.buffer)
	{
		void* data = nullptr;
		const uint32_t bytes = static_cast<uint32_t>(m_Vertices.size() * sizeof(SVertex));
		// Discarding lets the driver give fresh memory, so a draw still waiting on the old content
		// is not disturbed.
		if (entry.buffer->Lock(0, bytes, &data, D3DLOCK_DISCARD) == D3D_OK && data)
		{
			std::memcpy(data, m_Vertices.data(), bytes);
			entry.buffer->Unlock();
			++g_Counters.bufferFills;
		}
	}
	entry.used = true;
	entry.hash = draw.hash;
	// The base colour is part of the match. Colours set by codes within the text are already in
	// the vertices.
	entry.color = m_PackedColor;
	entry.text.assign(draw.characters, static_cast<size_t>(draw.length));
	entry.arguments = draw.arguments;
	entry.triangles = static_cast<uint32_t>(m_Vertices.size() / 3);
}

void CBitmapFont::DrawText(const CString& text, float x, float y, uint32_t color)
{
	// One box as wide as the text: no line is wrapped.
	int screenSize[2] = {};
	PushColor(color);
	// One pixel more than the text keeps Layout from wrapping. It also keeps a text without width
	// from passing a box width of 0, which would centre it on the screen.
	DrawText(text, ALIGN_LEFT, 0, static_cast<int>(x), static_cast<int>(y), GetTextWidth(text) + 1, 0, 0, 0,
	         screenSize);
	// Gives the font its former colour back, so the colour passed in counts for this text alone.
	PopColor();
}

void CBitmapFont::Keep(const void* vertices, uint32_t triangles)
{
	SKeptLayout& kept = *m_pKeeping;
	// Three vertices of 24 bytes for each triangle, so one glyph of two triangles takes 144 bytes.
	const size_t bytes = size_t(triangles) * 3 * sizeof(SVertex);
	if (bytes > kept.vertices.capacity())
	{
		// Room by whole runs of glyphs, so that a text that grows by a character or two
		// (a date, a count) draws into the room it has.
		constexpr size_t run = KEPT_GLYPH_RUN * 6 * sizeof(SVertex);
		// Asks for at least twice the present room, then rounds up to a whole number of runs, so
		// that a growing text seldom needs new memory.
		kept.vertices.reserve((std::max(bytes, kept.vertices.capacity() * 2) + run - 1) / run * run);
	}
	// The size is set to exactly the bytes in use, which MakePicture checks against the number of
	// triangles.
	kept.vertices.resize(bytes);
	if (bytes)
		std::memcpy(kept.vertices.data(), vertices, bytes);
	kept.triangles = triangles;
	// Tells the DrawText that asked for the layout that it was stored. It stays false when the
	// text was drawn directly or not at all.
	kept.valid = true;
}

bool CBitmapFont::IsKept(const SKeptLayout& kept, const CString& text, size_t length, int x, int y,
                         uint32_t color, std::pair<int, int> screen) const
{
	// The pointer is only compared, not followed, so a font that no longer exists does no harm.
	// The sizes are compared before memcmp, which would otherwise read past the shorter text.
	return kept.valid && kept.font == this && kept.generation == m_Generation &&
	       kept.colorGeneration == g_ColorCodeGeneration && kept.x == x && kept.y == y && kept.color == color &&
	       kept.screenWidth == screen.first && kept.screenHeight == screen.second && kept.text.size() == length &&
	       std::memcmp(kept.text.data(), text.GetCharPtr(), length) == 0;
}

void CBitmapFont::DrawText(const CString& text, float x, float y, uint32_t color, SKeptText& kept)
{
	// Fractions are dropped before comparing, as DrawText drops them too: a text moving within one
	// pixel is still the same layout.
	const int left = static_cast<int>(x);
	const int top = static_cast<int>(y);
	const std::pair<int, int> screen = m_Graphics.GetResolution();
	const size_t length = static_cast<size_t>(std::min(text.GetLength(), MAX_TEXT));
	SKeptLayout& current = kept;
	// Two layouts are held for each caller, so a text that switches between two values is laid out
	// once for each.
	const bool same = IsKept(current, text, length, left, top, color, screen);
	if (same || IsKept(kept.previous, text, length, left, top, color, screen))
	{
		// Back to the text drawn before: the two layouts change places.
		if (!same)
			std::swap(current, kept.previous);
		m_ScreenWidth = screen.first;
		m_ScreenHeight = screen.second;
		++g_Counters.keptDraws;
		DrawKept(current);
		return;
	}
	// A new text: the current layout becomes the previous one (with its picture), and
	// the one before it makes room.
	ReleasePicture(kept.previous);
	// After the swap this old layout becomes the current one. Its vertex memory is used again, but
	// it must not count as valid until Keep has filled it.
	kept.previous.valid = false;
	std::swap(current, kept.previous);
	// The new text starts without an attempt at a picture and as not yet drawn, so its first draw
	// uses glyphs.
	current.pictureTried = false;
	current.drawn = false;
	// Kept texts are drawn from the picture texture, so that their glyphs and their
	// pictures go to the device in one state.
	if (!m_pPictures)
		MakePictureTexture();
	// Lays the text out and keeps it without drawing it, unless it cannot be kept (icons,
	// a text drawn in parts): then it is drawn as any text.
	m_pKeeping = &current;
	DrawText(text, x, y, color);
	m_pKeeping = nullptr;
	// Either the text was drawn directly or there was nothing to draw. The layout stays invalid,
	// and the next call tries again.
	if (!current.valid)
		return;
	current.font = this;
	// Taken after the layout, because making the picture texture above changes the generation; an
	// earlier value would never match.
	current.generation = m_Generation;
	current.colorGeneration = g_ColorCodeGeneration;
	current.x = left;
	current.y = top;
	current.color = color;
	current.screenWidth = screen.first;
	current.screenHeight = screen.second;
	current.text.assign(text.GetCharPtr(), length);
	// DrawText has only stored the vertices, so this is the draw that puts them on the screen.
	DrawKept(current);
}

void CBitmapFont::DrawKept(SKeptLayout& kept)
{
	CDevice* device = m_Graphics.GetDevice();
	CTexture* atlas = GlyphTexture();
	if (!device || !atlas)
		return;
	// Drawn a second time: from now on a picture, when it draws the same pixels. A text
	// that changes every frame stays glyphs.
	if (kept.drawn && !kept.pictureTried)
	{
		// Set before the attempt: a text that cannot become a picture is tried once and not on
		// each frame.
		kept.pictureTried = true;
		// A picture needs vertices whose texture coordinates refer to the picture texture, so that
		// texture must be the one in use.
		if (m_pPictures && atlas == m_pPictures)
			MakePicture(kept);
	}
	kept.drawn = true;
	if (HasPicture(kept))
	{
		// Notes the use in this frame, which keeps the region from being given to another text too
		// early.
		m_Regions[static_cast<size_t>(kept.pictureRegion)].lastFrame = m_Graphics.GetFrameCount();
		++g_Counters.pictureDraws;
		SetDrawState(*device, m_pPictures);
		// The whole text is one quad of two triangles.
		device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, kept.pictureQuad, FONT_VERTEX_STRIDE);
		RestoreDrawState(*device);
		return;
	}
	SetDrawState(*device, atlas);
	if (kept.triangles > 0)
		device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, kept.triangles, kept.vertices.data(), FONT_VERTEX_STRIDE);
	RestoreDrawState(*device);
}

// ---------------------------------------------------------------------------------------
// Pictures of kept texts

CTexture* CBitmapFont::GlyphTexture() const
{
	// Once the picture texture exists it serves for the glyphs as well, since its top left corner
	// holds the atlas.
	return m_pPictures ? m_pPictures : m_Graphics.GetTextureHandler().GetTexture(m_TextureSlot);
}

// Creates the texture that holds a copy of the atlas and, in the cells around it, the pictures.
// False leaves the font drawing from the atlas itself, and the next new kept text tries again.
bool CBitmapFont::MakePictureTexture()
{
	CDevice* device = m_Graphics.GetDevice();
	const CTexture* atlas = m_Graphics.GetTextureHandler().GetTexture(m_TextureSlot);
	// The atlas may take the full width but at most half the height, which leaves room for
	// pictures. Its real size must equal the size the glyph coordinates are based on, and its
	// pixels must be 32 bits wide to be copied as they are.
	if (!device || !atlas || atlas->IsVolume() || atlas->GetLevelCount() == 0 || m_AtlasWidth <= 0 ||
	    m_AtlasHeight <= 0 || m_AtlasWidth > PICTURE_TEXTURE_WIDTH || m_AtlasHeight > PICTURE_TEXTURE_HEIGHT / 2 ||
	    static_cast<int>(atlas->GetLevelWidth(0)) != m_AtlasWidth ||
	    static_cast<int>(atlas->GetLevelHeight(0)) != m_AtlasHeight ||
	    (atlas->GetFormat() != D3DFMT_A8R8G8B8 && atlas->GetFormat() != D3DFMT_X8R8G8B8))
		return false;
	const std::vector<uint32_t>& source = atlas->GetLevelPixels(0);
	// Guards the copy below, which reads width times height pixels.
	if (source.size() < static_cast<size_t>(m_AtlasWidth) * static_cast<size_t>(m_AtlasHeight))
		return false;
	CTexture* pictures = nullptr;
	if (device->CreateTexture(PICTURE_TEXTURE_WIDTH, PICTURE_TEXTURE_HEIGHT, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
	                          &pictures) != D3D_OK ||
	    !pictures)
		return false;
	// The glyphs keep their texel coordinates: the atlas goes to the top left corner.
	SLockedRect locked{};
	if (pictures->LockRect(0, locked, nullptr, 0) != D3D_OK)
	{
		pictures->Release();
		return false;
	}
	auto* target = static_cast<uint32_t*>(locked.bits);
	// The top byte of an X8R8G8B8 pixel carries no meaning, yet the new texture has a real alpha
	// channel, so it is filled with 255.
	const uint32_t opaque = atlas->GetFormat() == D3DFMT_X8R8G8B8 ? 0xFF000000u : 0u;
	for (int row = 0; row < m_AtlasHeight; ++row)
		for (int column = 0; column < m_AtlasWidth; ++column)
			target[row * PICTURE_TEXTURE_WIDTH + column] =
			    source[static_cast<size_t>(row * m_AtlasWidth + column)] | opaque;
	pictures->UnlockRect(0);
	m_pPictures = pictures;
	// Regions handed out for an earlier picture texture must not be taken for regions of this one.
	m_PicturesGeneration = NextGeneration();
	// AddGlyph divides by these, so glyphs laid out from now on point into the larger texture.
	m_GlyphTextureWidth = PICTURE_TEXTURE_WIDTH;
	m_GlyphTextureHeight = PICTURE_TEXTURE_HEIGHT;
	const int columns = PICTURE_TEXTURE_WIDTH / PICTURE_CELL_WIDTH;
	const int rows = PICTURE_TEXTURE_HEIGHT / PICTURE_CELL_HEIGHT;
	// One value for each cell: 0 is free, a region's index plus one is taken, RETIRED_CELL waits
	// for the next frame, and UINT16_MAX lies under the atlas.
	m_Cells.assign(static_cast<size_t>(columns * rows), 0);
	m_Regions.clear();
	m_Retired.clear();
	// Rounded up, so a cell that the atlas covers only in part is reserved as a whole.
	m_ReservedCellColumns = (m_AtlasWidth + PICTURE_CELL_WIDTH - 1) / PICTURE_CELL_WIDTH;
	m_ReservedCellRows = (m_AtlasHeight + PICTURE_CELL_HEIGHT - 1) / PICTURE_CELL_HEIGHT;
	for (int row = 0; row < m_ReservedCellRows; ++row)
		for (int column = 0; column < m_ReservedCellColumns; ++column)
			m_Cells[static_cast<size_t>(row * columns + column)] = UINT16_MAX;
	// Texture coordinates laid out before point into the old texture.
	m_Generation = NextGeneration();
	// The entries are given up but their vertex buffers stay, ready to be filled again.
	for (SCacheEntry& entry : m_Cache)
	{
		entry.used = false;
		entry.hash = 0;
		entry.triangles = 0;
	}
	return true;
}

void CBitmapFont::ReleasePictures()
{
	// Nothing to do when there are no pictures and the size is up to date; kept layouts then stay
	// valid. Without pictures but with an atlas of another size the rest still has to run, to take
	// over that size.
	if (!m_pPictures && m_GlyphTextureWidth == m_AtlasWidth && m_GlyphTextureHeight == m_AtlasHeight)
		return;
	SafeRelease(m_pPictures);
	m_Regions.clear();
	m_Cells.clear();
	m_Retired.clear();
	// Layouts outside the font still hold region numbers. The new value makes HasPicture refuse
	// them.
	m_PicturesGeneration = NextGeneration();
	// Glyphs are drawn from the atlas again, so the divisor for texture coordinates goes back to
	// its size.
	m_GlyphTextureWidth = m_AtlasWidth;
	m_GlyphTextureHeight = m_AtlasHeight;
	m_Generation = NextGeneration();
	for (SCacheEntry& entry : m_Cache)
	{
		entry.used = false;
		entry.hash = 0;
		entry.triangles = 0;
	}
}

bool CBitmapFont::HasPicture(const SKeptLayout& kept) const
{
	// A region's number can be given to another text after it was freed. The stamp, raised by
	// FreeRegion, tells the two apart, and the generation does so for a whole new texture.
	return m_pPictures && kept.pictureRegion >= 0 && kept.pictureGeneration == m_PicturesGeneration &&
	       static_cast<size_t>(kept.pictureRegion) < m_Regions.size() &&
	       m_Regions[static_cast<size_t>(kept.pictureRegion)].used &&
	       m_Regions[static_cast<size_t>(kept.pictureRegion)].stamp == kept.pictureStamp;
}

void CBitmapFont::ReleasePicture(SKeptLayout& kept)
{
	// Region numbers mean something only to the font that gave them out.
	if (kept.font == this && HasPicture(kept))
	{
		// The text's next picture tries the same place first.
		const SPictureRegion& region = m_Regions[static_cast<size_t>(kept.pictureRegion)];
		// The cell's number counted row by row, which is the form AreCellsFree takes.
		kept.pictureHint = region.row * (PICTURE_TEXTURE_WIDTH / PICTURE_CELL_WIDTH) + region.column;
		FreeRegion(kept.pictureRegion);
	}
	// Cleared in either case, so the layout no longer refers to a region.
	kept.pictureRegion = -1;
}

void CBitmapFont::FreeRegion(int index)
{
	SPictureRegion& region = m_Regions[static_cast<size_t>(index)];
	// Freeing twice is harmless, and the stamp is not raised again.
	if (!region.used)
		return;
	// A picture drawn in this frame may still be read by a draw that waits: its cells
	// stay taken until the next frame.
	const int frame = m_Graphics.GetFrameCount();
	// True when the region was drawn or allocated in the present frame.
	const bool retire = region.lastFrame >= frame;
	const int columns = PICTURE_TEXTURE_WIDTH / PICTURE_CELL_WIDTH;
	for (int row = region.row; row < region.row + region.rows; ++row)
		for (int column = region.column; column < region.column + region.columns; ++column)
			m_Cells[static_cast<size_t>(row * columns + column)] = retire ? RETIRED_CELL : 0;
	// The region's entry is free for use at once, so the place of the waiting cells is written
	// down separately.
	if (retire)
		m_Retired.push_back({frame, region.column, region.row, region.columns, region.rows});
	region.used = false;
	// Layouts that still remember this region stop matching.
	++region.stamp;
}

void CBitmapFont::FreeRetiredCells()
{
	if (m_Retired.empty())
		return;
	const int frame = m_Graphics.GetFrameCount();
	const int columns = PICTURE_TEXTURE_WIDTH / PICTURE_CELL_WIDTH;
	// Entries that must wait are moved to the front of the same vector. The write position never
	// passes the read position, so none is lost.
	size_t kept = 0;
	for (const SRetiredCells& cells : m_Retired)
	{
		// Retired in this frame: a waiting draw may still read them.
		if (cells.frame >= frame)
		{
			m_Retired[kept++] = cells;
			continue;
		}
		for (int row = cells.row; row < cells.row + cells.rows; ++row)
			for (int column = cells.column; column < cells.column + cells.columns; ++column)
				m_Cells[static_cast<size_t>(row * columns + column)] = 0;
	}
	m_Retired.resize(kept);
}

bool CBitmapFont::AreCellsFree(int cell, int columns, int rows) const
{
	const int totalColumns = PICTURE_TEXTURE_WIDTH / PICTURE_CELL_WIDTH;
	const int totalRows = PICTURE_TEXTURE_HEIGHT / PICTURE_CELL_HEIGHT;
	const int row = cell / totalColumns;
	const int column = cell % totalColumns;
	// Answers false for a negative cell, which is how a layout without a hint arrives, and for a
	// block that would reach over the right or lower edge. Only then are the cells read.
	if (cell < 0 || row + rows > totalRows || column + columns > totalColumns)
		return false;
	for (int r = row; r < row + rows; ++r)
		for (int c = column; c < column + columns; ++c)
			if (m_Cells[static_cast<size_t>(r * totalColumns + c)] != 0)
				return false;
	return true;
}

int CBitmapFont::FindFreeCells(int columns, int rows) const
{
	// Takes the first free block, searching rows from the top and each row from the left. It
	// answers the number of the block's first cell, or -1.
	const int totalColumns = PICTURE_TEXTURE_WIDTH / PICTURE_CELL_WIDTH;
	const int totalRows = PICTURE_TEXTURE_HEIGHT / PICTURE_CELL_HEIGHT;
	for (int row = 0; row + rows <= totalRows; ++row)
	{
		int column = 0;
		while (column + columns <= totalColumns)
		{
			// The rightmost taken cell of the block: no block starting at or left of it fits.
			int taken = column - 1;
			for (int r = row; r < row + rows; ++r)
				for (int c = column + columns - 1; c > taken; --c)
					if (m_Cells[static_cast<size_t>(r * totalColumns + c)] != 0)
					{
						// Nothing to the left in this row matters any more, and later rows need to
						// look only right of it.
						taken = c;
						break;
					}
			if (taken < column)
				return row * totalColumns + column;
			// For a block of four columns tried at column 0 with column 2 taken, the next try
			// starts at column 3.
			column = taken + 1;
		}
	}
	return -1;
}

int CBitmapFont::AllocateRegion(int columns, int rows, int hint)
{
	const int totalColumns = PICTURE_TEXTURE_WIDTH / PICTURE_CELL_WIDTH;
	// A text larger than the whole texture can never fit, so nothing is freed for it.
	if (columns > totalColumns || rows > PICTURE_TEXTURE_HEIGHT / PICTURE_CELL_HEIGHT)
		return -1;
	// Comes before the search, so that cells retired in earlier frames count as free.
	FreeRetiredCells();
	int cell = AreCellsFree(hint, columns, rows) ? hint : FindFreeCells(columns, rows);
	if (cell < 0)
	{
		// Pictures not drawn in this frame or the last make room.
		const int frame = m_Graphics.GetFrameCount();
		// Regions used in the last frame are spared, as their texts may yet be drawn in this one.
		// Those freed here are older, so their cells are free at once and the second search can
		// find them.
		for (size_t i = 0; i < m_Regions.size(); ++i)
			if (m_Regions[i].used && m_Regions[i].lastFrame < frame - 1)
				FreeRegion(static_cast<int>(i));
		cell = FindFreeCells(columns, rows);
		if (cell < 0)
			return -1;
	}
	// An unused entry is taken again together with its raised stamp, which keeps layouts of its
	// former owner from matching.
	size_t index = 0;
	while (index < m_Regions.size() && m_Regions[index].used)
		++index;
	if (index == m_Regions.size())
	{
		// The index plus one is stored in 16 bits and must stay below the values reserved for
		// retired and atlas cells.
		if (m_Regions.size() >= RETIRED_CELL - 1)
			return -1;
		m_Regions.emplace_back();
	}
	// Taken after emplace_back, which may move the entries.
	SPictureRegion& region = m_Regions[index];
	region.used = true;
	region.column = cell % totalColumns;
	region.row = cell / totalColumns;
	region.columns = columns;
	region.rows = rows;
	// Counts as used now: the new region cannot be given away within this frame, and its cells
	// would be retired if it is freed.
	region.lastFrame = m_Graphics.GetFrameCount();
	for (int row = region.row; row < region.row + rows; ++row)
		for (int column = region.column; column < region.column + columns; ++column)
			m_Cells[static_cast<size_t>(row * totalColumns + column)] = static_cast<uint16_t>(index + 1);
	return static_cast<int>(index);
}

namespace
{
// Texels of a glyph's row over pixels nothing was drawn on: each pixel becomes the texel
// (with the opaque bits and the colour's mask applied), or clear where the texel is.
void ComposeTexels(uint32_t* to, const uint32_t* from, int count, uint32_t opaque, uint32_t mask)
{
	// Shared by both loops: the second goes on where the groups of four end, or does the whole row
	// where the first is not compiled.
	int column = 0;
#if defined(__GNUC__)
	typedef uint32_t SFour __attribute__((vector_size(16)));
	const SFour opaqueBits = {opaque, opaque, opaque, opaque};
	const SFour maskBits = {mask, mask, mask, mask};
	const SFour alphaBits = {0xFF000000u, 0xFF000000u, 0xFF000000u, 0xFF000000u};
	for (; column + 4 <= count; column += 4)
	{
		SFour texels;
		// Copied through memcpy because a glyph's row may start at an address that is not a
		// multiple of 16.
		std::memcpy(&texels, from + column, sizeof(texels));
		texels = (texels | opaqueBits) & maskBits;
		// The comparison gives all one bits for a texel with alpha and all zero bits for one
		// without, so clear texels become 0.
		texels &= reinterpret_cast<SFour>((texels & alphaBits) != 0);
		std::memcpy(to + column, &texels, sizeof(texels));
	}
#endif
	for (; column < count; ++column)
	{
		const uint32_t texel = (from[column] | opaque) & mask;
		// With a mask of 0xFFFF0000, the texel 0x80FFFFFF becomes 0x80FF0000, while 0x00FFFFFF
		// becomes 0.
		to[column] = (texel >> 24) != 0 ? texel : 0u;
	}
}
} // namespace

// Composes the glyphs of a kept text into one region of the picture texture, on the CPU, and
// stores the quad that draws it. It gives up with false whenever the result could differ from
// drawing the glyphs one by one; the layout's vertices are untouched, so the text can still be
// drawn from them.
bool CBitmapFont::MakePicture(SKeptLayout& kept)
{
	ReleasePicture(kept);
	const uint32_t triangles = kept.triangles;
	// Each glyph is two triangles, so an odd number cannot come from whole quads.
	if (!m_pPictures || triangles == 0 || triangles % 2 != 0 ||
	    kept.vertices.size() < size_t(triangles) * 3 * sizeof(SVertex))
		return false;
	const size_t glyphs = triangles / 2;
	// Every glyph must be a quad of whole pixels showing its texels one to one, in a
	// colour whose channels are each 0 or 255: its texels times that colour are then
	// exactly what the glyph draws.
	auto whole = [](float value, int& out) {
		// Rounds to the nearest whole number and accepts a distance of up to 0.001, which allows
		// for float error in the coordinates. The bound of a million keeps the conversion to int
		// in range.
		const float rounded = std::floor(value + 0.5f);
		if (std::fabs(value - rounded) > 1e-3f || std::fabs(rounded) > 1e6f)
			return false;
		out = static_cast<int>(rounded);
		return true;
	};
	auto vertexAt = [&kept](size_t index) {
		SVertex vertex;
		// The vertices are kept as plain bytes, so each is copied out and not read through a cast
		// pointer.
		std::memcpy(&vertex, kept.vertices.data() + index * sizeof(SVertex), sizeof(SVertex));
		return vertex;
	};
	int minX = INT32_MAX, maxX = INT32_MIN, minY = INT32_MAX, maxY = INT32_MIN;
	for (size_t glyph = 0; glyph < glyphs; ++glyph)
	{
		// Corners 0 and 4 of the order that AddGlyph writes.
		const SVertex upperLeft = vertexAt(glyph * 6);
		const SVertex lowerRight = vertexAt(glyph * 6 + 4);
		for (int corner = 0; corner < 6; ++corner)
		{
			const uint32_t color = vertexAt(glyph * 6 + size_t(corner)).color;
			for (int shift = 0; shift < 24; shift += 8)
			{
				// Looks at the three colour channels only. The vertex alpha does not matter,
				// because SetDrawState takes alpha from the texture.
				const uint32_t channel = (color >> shift) & 0xFF;
				if (channel != 0 && channel != 0xFF)
					return false;
			}
		}
		int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
		// Adding or subtracting a half undoes the shift made by AddGlyph: a left edge of 10.5
		// becomes 11. Since y grows upwards, the upper edge y0 must be the larger one.
		if (!whole(upperLeft.x + 0.5f, x0) || !whole(upperLeft.y - 0.5f, y0) || !whole(lowerRight.x + 0.5f, x1) ||
		    !whole(lowerRight.y - 0.5f, y1) || x1 <= x0 || y0 <= y1)
			return false;
		minX = std::min(minX, x0);
		maxX = std::max(maxX, x1);
		maxY = std::max(maxY, y0);
		minY = std::min(minY, y1);
	}
	// The box around all glyphs. There is at least one, so the starting limits have been replaced.
	const int width = maxX - minX;
	const int height = maxY - minY;
	// Whole cells, rounded up; the picture itself may be smaller than its region.
	const int region = AllocateRegion((width + PICTURE_CELL_WIDTH - 1) / PICTURE_CELL_WIDTH,
	                                  (height + PICTURE_CELL_HEIGHT - 1) / PICTURE_CELL_HEIGHT, kept.pictureHint);
	if (region < 0)
		return false;
	const SPictureRegion& place = m_Regions[static_cast<size_t>(region)];
	const int originX = place.column * PICTURE_CELL_WIDTH;
	const int originY = place.row * PICTURE_CELL_HEIGHT;
	const CTexture* atlas = m_Graphics.GetTextureHandler().GetTexture(m_TextureSlot);
	// The region is new this frame: no draw still waiting reads it, so its pixels go to
	// the device without sending those draws first.
	const SRect rect{originX, originY, originX + width, originY + height};
	SLockedRect locked{};
	if (!atlas || m_pPictures->LockRect(0, locked, &rect, D3DLOCK_NOOVERWRITE) != D3D_OK)
	{
		// The region was already marked as taken, and no layout refers to it yet.
		FreeRegion(region);
		return false;
	}
	// The pitch is in bytes and a pixel takes four.
	const int pitch = locked.pitch / 4;
	auto* pixels = static_cast<uint32_t*>(locked.bits);
	const std::vector<uint32_t>& source = atlas->GetLevelPixels(0);
	const uint32_t opaque = atlas->GetFormat() == D3DFMT_X8R8G8B8 ? 0xFF000000u : 0u;
	// The cells may still hold the pixels of an earlier picture.
	for (int row = 0; row < height; ++row)
		std::fill_n(pixels + row * pitch, width, 0u);
	// For each row, the column up to which something has been drawn. Glyphs mostly run from left
	// to right, so a glyph starting at or beyond it needs no blending.
	m_PictureRowEnds.assign(static_cast<size_t>(height), 0);
	bool exact = true;
	for (size_t glyph = 0; exact && glyph < glyphs; ++glyph)
	{
		const SVertex upperLeft = vertexAt(glyph * 6);
		const SVertex lowerRight = vertexAt(glyph * 6 + 4);
		int x0 = 0, y0 = 0, x1 = 0, y1 = 0, u0 = 0, v0 = 0, u1 = 0, v1 = 0;
		// The first loop has accepted these four values for each glyph, so the answers need no
		// test here.
		whole(upperLeft.x + 0.5f, x0);
		whole(upperLeft.y - 0.5f, y0);
		whole(lowerRight.x + 0.5f, x1);
		whole(lowerRight.y - 0.5f, y1);
		// The quad must show as many texels as it covers pixels, all inside the atlas copy. That
		// copy starts at (0, 0), so the same coordinates can be used to read the atlas.
		if (!whole(upperLeft.u * PICTURE_TEXTURE_WIDTH, u0) || !whole(upperLeft.v * PICTURE_TEXTURE_HEIGHT, v0) ||
		    !whole(lowerRight.u * PICTURE_TEXTURE_WIDTH, u1) || !whole(lowerRight.v * PICTURE_TEXTURE_HEIGHT, v1) ||
		    u1 - u0 != x1 - x0 || v1 - v0 != y0 - y1 || u0 < 0 || v0 < 0 || u1 > m_AtlasWidth || v1 > m_AtlasHeight)
		{
			exact = false;
			break;
		}
		// Channels of the colour that are 0 clear the texel's channel; alpha is the texel's.
		uint32_t mask = 0xFF000000u;
		// A red text, 0xFF0000, gives the mask 0xFFFF0000: the texel keeps its alpha and red and
		// loses green and blue.
		for (int shift = 0; shift < 24; shift += 8)
			if (((upperLeft.color >> shift) & 0xFF) != 0)
				mask |= 0xFFu << shift;
		const int columns = x1 - x0;
		const int start = x0 - minX;
		uint32_t overlap = 0;
		for (int row = 0; row < y0 - y1; ++row)
		{
			// Rows of the picture run down from maxY: with maxY 20, a glyph whose upper edge is at
			// 18 starts on row 2.
			const int line = maxY - y0 + row;
			const uint32_t* from = source.data() + static_cast<size_t>((v0 + row) * m_AtlasWidth + u0);
			uint32_t* to = pixels + static_cast<ptrdiff_t>(line) * pitch + start;
			int& drawnTo = m_PictureRowEnds[static_cast<size_t>(line)];
			if (start >= drawnTo)
			{
				// Nothing drawn yet at or right of the glyph on this row.
				ComposeTexels(to, from, columns, opaque, mask);
				drawnTo = start + columns;
				continue;
			}
			// Over another glyph: a clear texel leaves the pixel as it was, and only an
			// opaque texel gives the same pixel.
			for (int column = 0; column < columns; ++column)
			{
				const uint32_t texel = (from[column] | opaque) & mask;
				const uint32_t alpha = texel >> 24;
				const uint32_t pixel = to[column];
				// Notes a texel with alpha 1 to 254 over a pixel that is already drawn: that would
				// need blending. For alpha 0 the subtraction wraps to the largest value and the
				// test fails, as it does for 255.
				overlap |= static_cast<uint32_t>((pixel >> 24) != 0) & static_cast<uint32_t>(alpha - 1u < 0xFEu);
				to[column] = alpha != 0 ? texel : pixel;
			}
			drawnTo = std::max(drawnTo, start + columns);
		}
		// Checked after each glyph, which ends the loop at the first overlap that cannot be copied
		// exactly.
		exact = overlap == 0;
	}
	// Done on both outcomes, before the region is freed or used.
	m_pPictures->UnlockRect(0);
	if (!exact)
	{
		FreeRegion(region);
		return false;
	}
	// Puts the half-pixel shift back on, so that the picture's texels land on the same pixels as
	// the glyphs did.
	const float left = static_cast<float>(minX) - 0.5f;
	const float right = static_cast<float>(maxX) - 0.5f;
	const float upper = static_cast<float>(maxY) + 0.5f;
	const float lower = static_cast<float>(minY) + 0.5f;
	const float u0 = static_cast<float>(originX) / PICTURE_TEXTURE_WIDTH;
	const float v0 = static_cast<float>(originY) / PICTURE_TEXTURE_HEIGHT;
	const float u1 = static_cast<float>(originX + width) / PICTURE_TEXTURE_WIDTH;
	const float v1 = static_cast<float>(originY + height) / PICTURE_TEXTURE_HEIGHT;
	// White, because the text's colour is already in the pixels. The corners follow the order that
	// AddGlyph uses.
	const SVertex quad[6] = {{left, upper, 0.0f, 0xFFFFFFFFu, u0, v0},  {right, upper, 0.0f, 0xFFFFFFFFu, u1, v0},
	                         {left, lower, 0.0f, 0xFFFFFFFFu, u0, v1},  {right, upper, 0.0f, 0xFFFFFFFFu, u1, v0},
	                         {right, lower, 0.0f, 0xFFFFFFFFu, u1, v1}, {left, lower, 0.0f, 0xFFFFFFFFu, u0, v1}};
	static_assert(sizeof(quad) == sizeof(kept.pictureQuad), "a picture is one quad of font vertices");
	std::memcpy(kept.pictureQuad, quad, sizeof(quad));
	kept.pictureRegion = region;
	// Region, stamp and generation together are what HasPicture checks before the next draw.
	kept.pictureStamp = place.stamp;
	kept.pictureGeneration = m_PicturesGeneration;
	++g_Counters.picturesMade;
	return true;
}

// ---------------------------------------------------------------------------------------
// Text in textures and in 3D

namespace
{
constexpr uint32_t PLAIN_VERTEX_FVF = D3DFVF_XYZ | D3DFVF_TEX1;
// Three position floats and two texture coordinates, 20 bytes. There is no colour in the vertex:
// it comes from the texture factor.
constexpr uint32_t PLAIN_VERTEX_STRIDE = 20;
// Longer texts are cut to this many characters by DrawText3d.
constexpr int MAX_3D_CHARACTERS = 99;
// At a scale of 1, twenty font pixels make one unit of the world.
constexpr float UNITS_PER_PIXEL = 0.05f;

// Orthographic projection of the box (left, right) x (bottom, top), depth 0 to 1.
CMatrix4x4 OrthoOffCentre(float left, float right, float bottom, float top)
{
	CMatrix4x4 matrix;
	// Maps the box to -1 to 1 on both axes. For left 0 and right 256, the factor is 2 / 256 and
	// the shift below is 256 / -256 = -1, so x = 0 gives -1 and x = 256 gives 1.
	matrix.m[0][0] = 2.0f / (right - left);
	matrix.m[1][1] = 2.0f / (top - bottom);
	matrix.m[2][2] = 1.0f;
	matrix.m[3][0] = (left + right) / (left - right);
	matrix.m[3][1] = (top + bottom) / (bottom - top);
	matrix.m[3][3] = 1.0f;
	return matrix;
}

CVector3 Along(const CVector3& origin, const CVector3& xAxis, const CVector3& yAxis, float px, float py)
{
	// The point px steps along xAxis and py steps along yAxis from the origin. The axes need not
	// be of unit length, and their length scales the text.
	return {origin.x + xAxis.x * px + yAxis.x * py, origin.y + xAxis.y * px + yAxis.y * py,
	        origin.z + xAxis.z * px + yAxis.z * py};
}
} // namespace

// Fills a buffer with the nine parts of a frame: corners keep their size, edges stretch one way
// and the middle both ways. The caller owns the result, which is null when the device refuses the
// buffer.
CBuffer* CBitmapFont::CreateFrameBoxBuffer(CDevice& device, std::pair<int, int> corner, std::pair<int, int> targetSize,
                                           std::pair<int, int> boxSize, std::pair<int, int> frameSize)
{
	CBuffer* buffer = nullptr;
	// Nine parts of two triangles each are 54 vertices.
	if (device.CreateVertexBuffer(54 * PLAIN_VERTEX_STRIDE, D3DUSAGE_DYNAMIC | CPrimitivesContainer::USAGE_WRITE_ONLY,
	                              PLAIN_VERTEX_FVF, D3DPOOL_DEFAULT, &buffer) != D3D_OK ||
	    !buffer)
		return nullptr;
	// With a corner size other than 0, the frame ends two pixels short of the box on that axis.
	const float right = static_cast<float>(boxSize.first - (corner.first != 0 ? 2 : 0));
	// The projection has y growing upwards, so the box hangs from the top of the target.
	const float top = static_cast<float>(targetSize.second);
	const float bottom = top - static_cast<float>(boxSize.second - (corner.second != 0 ? 2 : 0));
	const float cornerX = static_cast<float>(corner.first);
	const float cornerY = static_cast<float>(corner.second);
	// Columns and rows of the box and of the frame texture (in its pixels).
	const float xs[4] = {0.0f, cornerX, right - cornerX, right};
	const float ys[4] = {top, top - cornerY, bottom + cornerY, bottom};
	const float frameWidth = static_cast<float>(frameSize.first);
	const float frameHeight = static_cast<float>(frameSize.second);
	const float us[4] = {0.0f, cornerX, frameWidth - cornerX, frameWidth};
	const float vs[4] = {0.0f, cornerY, frameHeight - cornerY, frameHeight};
	// The frame's texture is taken to be padded to a power of two: a frame 100 pixels wide lies in
	// 128 texels, and its right edge is at 100 / 128 = 0.78125.
	const float uScale = 1.0f / static_cast<float>(NextPowerOfTwo(static_cast<uint32_t>(std::max(0, frameSize.first))));
	const float vScale =
	    1.0f / static_cast<float>(NextPowerOfTwo(static_cast<uint32_t>(std::max(0, frameSize.second))));
	void* data = nullptr;
	if (buffer->Lock(0, 54 * PLAIN_VERTEX_STRIDE, &data, D3DLOCK_DISCARD) != D3D_OK || !data)
	{
		buffer->Release();
		return nullptr;
	}
	auto* vertex = static_cast<SPlainVertex*>(data);
	for (int row = 0; row < 3; ++row)
		for (int column = 0; column < 3; ++column)
		{
			// Half a pixel to the left and up, for the same reason as in AddGlyph.
			const float x0 = xs[column] - 0.5f, x1 = xs[column + 1] - 0.5f;
			const float y0 = ys[row] + 0.5f, y1 = ys[row + 1] + 0.5f;
			const float u0 = us[column] * uScale, u1 = us[column + 1] * uScale;
			const float v0 = vs[row] * vScale, v1 = vs[row + 1] * vScale;
			*vertex++ = {x0, y0, 0.5f, u0, v0};
			*vertex++ = {x1, y0, 0.5f, u1, v0};
			*vertex++ = {x0, y1, 0.5f, u0, v1};
			*vertex++ = {x1, y0, 0.5f, u1, v0};
			*vertex++ = {x1, y1, 0.5f, u1, v1};
			*vertex++ = {x0, y1, 0.5f, u0, v1};
		}
	buffer->Unlock();
	return buffer;
}

void CBitmapFont::DrawFrameBox(CDevice& device, CBuffer* buffer)
{
	// Draws the buffer and releases it, so the caller must not use it afterwards. A null buffer
	// draws nothing, which lets the result of CreateFrameBoxBuffer be passed on untested.
	if (!buffer)
		return;
	device.SetFVF(PLAIN_VERTEX_FVF);
	device.SetStreamSource(0, buffer, 0, PLAIN_VERTEX_STRIDE);
	device.DrawPrimitive(D3DPT_TRIANGLELIST, 0, 18);
	// Taken off the device before the release, so that no stream is left pointing at it.
	device.SetStreamSource(0, nullptr, 0, 0);
	buffer->Release();
}

// Lays a text out, with or without a frame, and renders it into a texture whose sides are powers
// of two. The texture passed in is used again when its size fits and released otherwise, so the
// caller has to replace its pointer by the answer, which may be null.
CTexture* CBitmapFont::RenderToTexture(CTexture* texture, std::pair<int, int>& textureSize,
                                       std::pair<int, int>& sizePair, const CString& text, CTexture* frameTexture,
                                       int boxWidth, int boxHeight, std::pair<int, int> border, int align,
                                       bool fixedBox, int, bool, bool)
{
	if (text.IsEmpty() && !frameTexture)
	{
		SafeRelease(texture);
		return nullptr;
	}
	CDevice* device = m_Graphics.GetDevice();
	if (!device)
		return nullptr;
	const bool heightGiven = boxHeight != 0;
	// With both sides given there is nothing left to fit to the text.
	if (boxWidth != 0 && boxHeight != 0)
		fixedBox = true;
	const int box = boxWidth ? boxWidth : DEFAULT_BOX_WIDTH;
	// 1. The layout.
	m_Work.assign(text.GetCharPtr(), static_cast<size_t>(std::min(text.GetLength(), MAX_TEXT)));
	const int widest = Layout(box, border.first);
	const int lines = static_cast<int>(m_LineWidths.size());
	// Uses the font's line height for each line; RenderLaidGlyphs steps by the same amount.
	const int textHeight = lines * GetLineHeight();
	// 2. The box.
	int width = 0;
	int height = 0;
	// Copied now, because sizePair brings in the frame's size and carries out the size of the box.
	const std::pair<int, int> frameSize = sizePair;
	if (fixedBox)
	{
		width = box;
		// Without a given height, the box is as wide as asked and as high as the text and its
		// borders.
		height = heightGiven ? boxHeight : textHeight + 2 * border.second;
		sizePair = {width - border.first, heightGiven ? height - border.second : height};
	}
	else
	{
		// Shrinks to the widest line, so a box width passed in served only to wrap the text.
		width = widest + 2 * border.first;
		height = textHeight + 2 * border.second;
		sizePair = {width, height};
	}
	// 3. The texture.
	const int textureWidth = static_cast<int>(NextPowerOfTwo(static_cast<uint32_t>(std::max(0, width))));
	const int textureHeight = static_cast<int>(NextPowerOfTwo(static_cast<uint32_t>(std::max(0, height))));
	textureSize = {textureWidth, textureHeight};
	// A texture of another size cannot be drawn into with the new measures, so it is given up here
	// and made anew below.
	if (texture && (static_cast<int>(texture->GetWidth()) != textureWidth ||
	                static_cast<int>(texture->GetHeight()) != textureHeight))
		SafeRelease(texture);
	if (!texture && (device->CreateTexture(static_cast<uint32_t>(textureWidth), static_cast<uint32_t>(textureHeight),
	                                       1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
	                                       &texture) != D3D_OK ||
	                 !texture))
		return nullptr;
	// The clear colour has alpha 0, so the area around the glyphs stays transparent. With a frame,
	// the text is centred between its top and bottom.
	RenderLaidText(device, texture, textureSize, {width, height}, textHeight, frameSize, frameTexture, border, align,
	               fixedBox, 0x00FFFF99u, 1, 0, frameTexture != nullptr);
	return texture;
}

// Draws the lines that Layout left in m_Laid into the texture. No other layout may run on this
// font in between, since it would replace them.
bool CBitmapFont::RenderLaidText(CDevice* device, CTexture* texture, std::pair<int, int> textureSize,
                                 std::pair<int, int> box, int textHeight, std::pair<int, int> frameSize,
                                 CTexture* frameTexture, std::pair<int, int> border, int align, bool fixedBox,
                                 uint32_t clearColor, int copies, int copyStep, bool centreVertically)
{
	const int width = box.first;
	const int height = box.second;
	CSurface* surface = nullptr;
	// Leaves before any state of the device has been changed, so nothing needs to be put back.
	if (texture->GetSurfaceLevel(0, &surface) != D3D_OK || !surface)
		return false;

	// 4. The target, cleared, with a projection of its pixels.
	STextTargetState previous = BeginTextTarget(*device, surface, textureSize, clearColor);

	// 5. The frame.
	if (frameTexture)
	{
		// Without blending, the frame's pixels replace the cleared ones, alpha included.
		device->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
		device->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFFFFFFFFu);
		device->SetTexture(0, frameTexture);
		DrawFrameBox(*device, CreateFrameBoxBuffer(*device, border, textureSize, {width, height}, frameSize));
	}

	// 6. The start.
	SLaidTextPlace place;
	place.width = width;
	place.border = border;
	place.align = align;
	place.fixedBox = fixedBox;
	// In a texture 128 high, a box of 100 with 40 of text starts at 128 - 30 = 98. Without
	// centring, the text starts one border below the top.
	place.firstTop = centreVertically ? textureSize.second - (height - textHeight) / 2
	                                  : textureSize.second - border.second;
	place.copies = copies;
	place.copyStep = copyStep;

	// 7. The glyphs, one draw for each run of one colour.
	RenderLaidGlyphs(*device, place);

	// The device as it was.
	EndTextTarget(*device, previous);
	// The former target is back on the device by now, so the texture's surface is no longer in
	// use.
	surface->Release();
	// Ends only a scene that was begun for this text. One that was already open belongs to the
	// caller and goes on.
	if (previous.ownScene)
		device->EndScene();
	return true;
}

int CBitmapFont::SLaidTextPlace::LineStart(int lineWidth) const
{
	// A box that was fitted to the text has no spare room to align in, so lines start at the
	// border whatever the alignment.
	if (!fixedBox || align == ALIGN_LEFT)
		return border.first;
	// In a box 200 wide, a line of 80 starts at 100 - 40 = 60 when centred and, with a border of
	// 5, at 200 - 5 - 1 - 80 = 114 when aligned right.
	if (align == ALIGN_CENTRE)
		return width / 2 - lineWidth / 2;
	return width - border.first - 1 - lineWidth;
}

CBitmapFont::STextTargetState CBitmapFont::BeginTextTarget(CDevice& device, CSurface* surface,
                                                           std::pair<int, int> textureSize, uint32_t clearColor)
{
	// Saves the targets and matrices before changing them, for EndTextTarget to put back. The two
	// calls have to come in pairs.
	STextTargetState previous;
	// Direct3D refuses to begin a scene inside another one, so success tells that this one has to
	// be ended here.
	previous.ownScene = device.BeginScene() == D3D_OK;
	// The device adds a reference to the surfaces it hands out, which EndTextTarget releases.
	device.GetRenderTarget(0, &previous.target);
	device.GetDepthStencilSurface(&previous.depth);
	device.GetTransform(D3DTS_WORLD, previous.world);
	device.GetTransform(D3DTS_VIEW, previous.view);
	device.GetTransform(D3DTS_PROJECTION, previous.projection);
	device.SetRenderTarget(0, surface);
	// Text needs no depth test, and a depth surface smaller than the new target would not be
	// allowed with it.
	device.SetDepthStencilSurface(nullptr);
	device.Clear(0, nullptr, D3DCLEAR_TARGET, clearColor, 1.0f, 0);
	device.SetTransform(D3DTS_WORLD, CMatrix4x4::Identity());
	device.SetTransform(D3DTS_VIEW, CMatrix4x4::Identity());
	// One unit is one pixel of the texture, with y = 0 at the bottom.
	device.SetTransform(D3DTS_PROJECTION, OrthoOffCentre(0.0f, static_cast<float>(textureSize.first), 0.0f,
	                                                     static_cast<float>(textureSize.second)));
	device.SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
	device.SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
	device.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
	device.SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
	// The vertices carry no colour, so it comes from the texture factor, which holds for a whole
	// draw.
	device.SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_TFACTOR);
	device.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
	device.SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
	device.SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
	return previous;
}

// Walks the laid-out text once for each copy and draws it with the atlas itself, not with the
// picture texture.
void CBitmapFont::RenderLaidGlyphs(CDevice& device, const SLaidTextPlace& place)
{
	CTexture* atlas = m_Graphics.GetTextureHandler().GetTexture(m_TextureSlot);
	device.SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
	device.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
	device.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
	device.SetTexture(0, atlas);
	device.SetFVF(PLAIN_VERTEX_FVF);
	uint32_t color = m_PackedColor;
	device.SetRenderState(D3DRS_TEXTUREFACTOR, color);
	m_PlainVertices.clear();
	// Sends the glyphs gathered so far in the present colour; an empty run costs nothing.
	auto flush = [&] {
		if (!m_PlainVertices.empty())
			device.DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<uint32_t>(m_PlainVertices.size() / 3),
			                       m_PlainVertices.data(), PLAIN_VERTEX_STRIDE);
		m_PlainVertices.clear();
	};
	const int firstWidth = m_LineWidths.empty() ? 0 : m_LineWidths[0];
	const char* laid = m_Laid.data();
	const int laidLength = static_cast<int>(m_Laid.size());
	// The bound texture is the atlas, so its own size is the divisor here, where AddGlyph uses the
	// glyph texture's size.
	const float atlasWidth = static_cast<float>(m_AtlasWidth > 0 ? m_AtlasWidth : 1);
	const float atlasHeight = static_cast<float>(m_AtlasHeight > 0 ? m_AtlasHeight : 1);
	// Each copy moved right by the step: a texture of frames side by side.
	for (int copy = 0; copy < place.copies; ++copy)
	{
		// A colour code in the copy before may have left another colour. Each copy has to start in
		// the font's colour.
		if (color != m_PackedColor)
		{
			flush();
			color = m_PackedColor;
			device.SetRenderState(D3DRS_TEXTUREFACTOR, color);
		}
		size_t lineIndex = 0;
		int pen = place.LineStart(firstWidth) + copy * place.copyStep;
		int top = place.firstTop;
		// Without an atlas nothing is drawn, and the target keeps its cleared or framed content.
		for (int i = 0; atlas && i < laidLength; ++i)
		{
			const auto c = static_cast<unsigned char>(laid[i]);
			if (m_CodesEnabled)
			{
				int codeWidth = 0;
				const int code = MeasureCode(laid, laidLength, i, false, codeWidth);
				if (code > 0)
				{
					if (c == COLOR_CODE)
					{
						if (const SColorCode* entry = CColorCodeTable::Find(static_cast<unsigned char>(laid[i + 1])))
						{
							// The glyphs before the code must be drawn before the factor changes,
							// or they would take the new colour.
							flush();
							color = entry->GetARGB();
							device.SetRenderState(D3DRS_TEXTUREFACTOR, color);
						}
					}
					else
						pen += codeWidth;
					// Icon codes leave a gap of their width, since no icon is drawn into the
					// texture.
					i += code - 1;
					continue;
				}
			}
			if (c == '\n' || c == '\r')
			{
				++lineIndex;
				top -= GetLineHeight();
				// Each line is aligned with its own width, then moved over to its copy.
				pen = place.LineStart(lineIndex < m_LineWidths.size() ? m_LineWidths[lineIndex] : 0) +
				      copy * place.copyStep;
				continue;
			}
			const SGlyph* glyph = m_Glyphs.GetGlyph(c);
			if (!glyph)
				continue;
			if (glyph->height > 0 && glyph->width > 0)
			{
				// Half a pixel towards the top left: texels land on pixels (see AddGlyph).
				const float x0 = static_cast<float>(pen + glyph->xOffset) - 0.5f;
				// The line's top is measured upwards from the bottom of the texture, so offsets
				// and heights are subtracted.
				const float y0 = static_cast<float>(top - glyph->yOffset) + 0.5f;
				const float x1 = x0 + static_cast<float>(glyph->width);
				const float y1 = y0 - static_cast<float>(glyph->height);
				const float u0 = static_cast<float>(glyph->x) / atlasWidth;
				const float v0 = static_cast<float>(glyph->y) / atlasHeight;
				const float u1 = static_cast<float>(glyph->x + glyph->width) / atlasWidth;
				const float v1 = static_cast<float>(glyph->y + glyph->height) / atlasHeight;
				m_PlainVertices.push_back({x0, y0, 0.5f, u0, v0});
				m_PlainVertices.push_back({x1, y0, 0.5f, u1, v0});
				m_PlainVertices.push_back({x0, y1, 0.5f, u0, v1});
				m_PlainVertices.push_back({x1, y0, 0.5f, u1, v0});
				m_PlainVertices.push_back({x1, y1, 0.5f, u1, v1});
				m_PlainVertices.push_back({x0, y1, 0.5f, u0, v1});
			}
			pen += GlyphAdvance(laid, laidLength, i);
		}
		// Ends the last run of this copy before the next one may change the colour.
		flush();
	}
}

void CBitmapFont::EndTextTarget(CDevice& device, STextTargetState& previous)
{
	device.SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
	device.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
	// The text's surface has to leave the device before RenderLaidText releases it.
	device.SetRenderTarget(0, previous.target);
	device.SetDepthStencilSurface(previous.depth);
	device.SetTransform(D3DTS_WORLD, previous.world);
	device.SetTransform(D3DTS_VIEW, previous.view);
	device.SetTransform(D3DTS_PROJECTION, previous.projection);
	// Gives back the references taken when the state was saved. A null depth surface is simply
	// passed over.
	SafeRelease(previous.target);
	SafeRelease(previous.depth);
}

CBitmapFont::SGlyphQuad3d CBitmapFont::GlyphQuad3d(const SGlyph& glyph, int pen, int line, float unit,
                                                   const CVector3& origin, const CVector3& yAxis,
                                                   const CVector3& xAxis) const
{
	// Scales font pixels to world units: at a unit of 0.05, a pen of 40 and an offset of 2 give 42
	// * 0.05 = 2.1. There is no half-pixel shift, as these quads do not lie on the screen's
	// pixels.
	const float left = static_cast<float>(pen + glyph.xOffset) * unit;
	const float right = static_cast<float>(pen + glyph.xOffset + glyph.width) * unit;
	const float upper = static_cast<float>(line - glyph.yOffset) * unit;
	const float lower = static_cast<float>(line - glyph.yOffset - glyph.height) * unit;
	const float atlasWidth = static_cast<float>(m_AtlasWidth > 0 ? m_AtlasWidth : 1);
	const float atlasHeight = static_cast<float>(m_AtlasHeight > 0 ? m_AtlasHeight : 1);
	SGlyphQuad3d quad;
	// The corners are named by their place: a and b are the upper left and right ones, d and e the
	// lower ones.
	quad.a = Along(origin, xAxis, yAxis, left, upper);
	quad.b = Along(origin, xAxis, yAxis, right, upper);
	quad.d = Along(origin, xAxis, yAxis, left, lower);
	quad.e = Along(origin, xAxis, yAxis, right, lower);
	quad.u0 = static_cast<float>(glyph.x) / atlasWidth;
	quad.v0 = static_cast<float>(glyph.y) / atlasHeight;
	quad.u1 = static_cast<float>(glyph.x + glyph.width) / atlasWidth;
	quad.v1 = static_cast<float>(glyph.y + glyph.height) / atlasHeight;
	return quad;
}

// Draws a text on the plane that two axes span in the world, in one call. It uses m_Work and
// m_Vertices like the screen text and leaves m_Vertices empty.
void CBitmapFont::DrawText3d(const CString& text, int align, int wrapWidth, const CVector3& origin,
                             const CVector3& yAxis, const CVector3& xAxis, float scale, float alpha, int, int baseline)
{
	CDevice* device = m_Graphics.GetDevice();
	CTexture* atlas = m_Graphics.GetTextureHandler().GetTexture(m_TextureSlot);
	if (text.IsEmpty() || !device || !atlas)
		return;
	m_Work.assign(text.GetCharPtr(), static_cast<size_t>(std::min(text.GetLength(), MAX_3D_CHARACTERS)));
	// A wrap width of 0 means the default box. It counts in font pixels, not in world units.
	const int widest = Layout(wrapWidth ? wrapWidth : DEFAULT_BOX_WIDTH, 0);
	const float unit = UNITS_PER_PIXEL * scale;
	// The colour is the font's, but the opacity comes from the argument: an alpha of 0.5 gives 127
	// in the top byte.
	uint32_t color = static_cast<uint32_t>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f) << 24 | (m_PackedColor & 0xFFFFFFu);
	// Centres the widest line on the origin; all lines then start at the same place.
	const int start = align == ALIGN_CENTRE ? -widest / 2 : 0;
	int pen = start;
	int line = baseline;
	m_Vertices.clear();
	const char* laid = m_Laid.data();
	const int laidLength = static_cast<int>(m_Laid.size());
	for (int i = 0; i < laidLength; ++i)
	{
		const auto c = static_cast<unsigned char>(laid[i]);
		if (c == COLOR_CODE && i + 1 < laidLength)
		{
			// Takes only red, green and blue from the table, so a coloured part fades together
			// with the rest.
			if (const SColorCode* entry = CColorCodeTable::Find(static_cast<unsigned char>(laid[i + 1])))
				color = (color & 0xFF000000u) | (entry->GetARGB() & 0xFFFFFFu);
			++i;
			continue;
		}
		if (c == '\n' || c == '\r')
		{
			line -= GetLineHeight();
			pen = start;
			continue;
		}
		const SGlyph* glyph = m_Glyphs.GetGlyph(c);
		if (!glyph)
			continue;
		if (glyph->height > 0 && glyph->width > 0)
		{
			const SGlyphQuad3d q = GlyphQuad3d(*glyph, pen, line, unit, origin, yAxis, xAxis);
			// The same corner order as in AddGlyph.
			m_Vertices.push_back({q.a.x, q.a.y, q.a.z, color, q.u0, q.v0});
			m_Vertices.push_back({q.b.x, q.b.y, q.b.z, color, q.u1, q.v0});
			m_Vertices.push_back({q.d.x, q.d.y, q.d.z, color, q.u0, q.v1});
			m_Vertices.push_back({q.b.x, q.b.y, q.b.z, color, q.u1, q.v0});
			m_Vertices.push_back({q.e.x, q.e.y, q.e.z, color, q.u1, q.v1});
			m_Vertices.push_back({q.d.x, q.d.y, q.d.z, color, q.u0, q.v1});
		}
		pen += GlyphAdvance(laid, laidLength, i);
	}
	if (m_Vertices.empty())
		return;
	// The vertices have no normals, so lighting would spoil their colour. The former setting is
	// put back at the end.
	uint32_t lighting = 0;
	device->GetRenderState(D3DRS_LIGHTING, &lighting);
	device->SetRenderState(D3DRS_LIGHTING, 0);
	device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
	device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
	device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
	device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
	device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
	device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
	// Unlike in SetDrawState, the vertex alpha counts here, which is what makes the alpha argument
	// fade the text.
	device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
	device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
	device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
	device->SetTexture(0, atlas);
	device->SetFVF(FONT_VERTEX_FVF);
	device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<uint32_t>(m_Vertices.size() / 3), m_Vertices.data(),
	                        FONT_VERTEX_STRIDE);
	m_Vertices.clear();
	device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
	device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
	device->SetRenderState(D3DRS_LIGHTING, lighting);
}

// Writes the triangles of a text into the caller's memory without drawing them, and answers the
// number of vertices written. The capacity counts vertices too. The font's work buffers are
// overwritten by the layout.
int CBitmapFont::DrawText3dEx(CBitmapFont& font, void* vertices, int capacity, const CString& text,
                              const CVector3& origin, const CVector3& yAxis, const CVector3& xAxis, float scale,
                              int wrapWidth)
{
	// Less room than one glyph's six vertices gives nothing.
	if (!vertices || capacity < 6 || text.IsEmpty() || font.GetLineHeight() <= 0)
		return 0;
	font.m_Work.assign(text.GetCharPtr(), static_cast<size_t>(std::min(text.GetLength(), MAX_TEXT)));
	font.Layout(wrapWidth ? wrapWidth : DEFAULT_BOX_WIDTH, 0);
	const float unit = UNITS_PER_PIXEL * scale;
	auto* out = static_cast<SPlainVertex*>(vertices);
	int written = 0;
	size_t lineIndex = 0;
	// Each line is centred on the origin with its own width, where DrawText3d shifts all lines
	// alike.
	int pen = -(font.m_LineWidths.empty() ? 0 : font.m_LineWidths[0]) / 2;
	// The first line starts one line height above the height of the whole text: two lines of 16
	// start at 48 and 32.
	int line = (static_cast<int>(font.m_LineWidths.size()) + 1) * font.GetLineHeight();
	const char* laid = font.m_Laid.data();
	const int laidLength = static_cast<int>(font.m_Laid.size());
	// Stops as soon as another whole glyph would not fit, so no quad is written in part.
	for (int i = 0; i < laidLength && written + 6 <= capacity; ++i)
	{
		const auto c = static_cast<unsigned char>(laid[i]);
		if (c == COLOR_CODE && i + 1 < laidLength)
		{
			// The vertices have no colour to set, so a colour code is just stepped over.
			++i;
			continue;
		}
		if (c == '\n' || c == '\r')
		{
			++lineIndex;
			line -= font.GetLineHeight();
			pen = -(lineIndex < font.m_LineWidths.size() ? font.m_LineWidths[lineIndex] : 0) / 2;
			continue;
		}
		const SGlyph* glyph = font.m_Glyphs.GetGlyph(c);
		if (!glyph)
			continue;
		if (glyph->height > 0 && glyph->width > 0)
		{
			const SGlyphQuad3d q = font.GlyphQuad3d(*glyph, pen, line, unit, origin, yAxis, xAxis);
			out[written++] = {q.a.x, q.a.y, q.a.z, q.u0, q.v0};
			out[written++] = {q.b.x, q.b.y, q.b.z, q.u1, q.v0};
			out[written++] = {q.d.x, q.d.y, q.d.z, q.u0, q.v1};
			out[written++] = {q.b.x, q.b.y, q.b.z, q.u1, q.v0};
			out[written++] = {q.e.x, q.e.y, q.e.z, q.u1, q.v1};
			out[written++] = {q.d.x, q.d.y, q.d.z, q.u0, q.v1};
		}
		pen += font.GlyphAdvance(laid, laidLength, i);
	}
	return written;
}
