#pragma once
// CBitmapFont: a font drawn from a glyph atlas ("bitmapfont" in the "bitmapfonts" block
// of a ".gfx" file):
//
//   bitmapfont = {
//       name = "vic_18"
//       fontName = "vic_18"       # gfx/fonts/vic_18.tga (the atlas) and gfx/fonts/vic_18.fnt
//       color = ffffffff          # the colour texts start in (A8R8G8B8, hexadecimal)
//       effect = yes              # whether the text codes below are read (default yes)
//       colorcodes = { R = { 255 0 0 } G = { 0 255 0 } }
//   }
//
// The ".fnt" file holds header lines ("info", "common" with "lineHeight" and "base"),
// one "char" line per glyph (id, x, y, width, height, xoffset, yoffset, xadvance) and
// "kerning" lines (first, second, amount); its pairs are read by key, in any order.
// A font of fixed cells ("texture", "cellWidth", "cellHeight", "columns", "firstChar")
// is read as well: one glyph per cell from the first character on.
//
// Text codes (Windows-1252 bytes), when the codes are on: "\xA7" + a character switches
// to that colour code's colour; "@" + three characters is a country flag (24 pixels);
// "\xA3" + a run of letters a counter icon; "\xA4" the money icon; "{" + two digits a
// strength icon. Measuring never counts them as glyphs.
//
// Drawing lays the text out in a box (alignment, word wrap) and keeps the vertices of
// the last 40 texts without icons in vertex buffers, so that a text that does not change
// costs one draw per frame; an object that draws one text every frame (a text box) may
// keep that text's glyphs itself (SKeptText), so that an unchanged text is neither
// measured nor looked up nor laid out. A kept text is drawn as one quad from a picture of
// its glyphs, composed in the font's picture texture when it is first drawn. Drawing uses
// the 2D projection of CGraphics::Begin2D: the screen's centre is the origin, y grows
// upwards.

#include "core/color.h"
#include "core/string.h"
#include "graphics/dxtypes.h"
#include "graphics/graphics.h"
#include "objects/objecttype.h"

#include <cstdint>
#include <string>
#include <utility>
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
	// The colour as A8R8G8B8, each component times 255 truncated.
	uint32_t GetARGB() const;
};

// The colour codes of all bitmap fonts: every font's "colorcodes" block appends to it,
// and a lookup takes the first entry of the character, so the first font read decides.
class CColorCodeTable
{
public:
	static constexpr int MAX_CODES = 256;
	// False, and nothing stored, when the table is full.
	static bool Add(unsigned char code, const CColor& color);
	// The first entry of that character; null when none.
	static const SColorCode* Find(unsigned char code);
	static int GetCount();
	// Empties the table (a new set of definition files).
	static void Clear();
};


// Whether the character may be part of a key of a ".fnt" file: a letter or '_'.
bool IsFontKeyCharacter(char c);

// Counters of the text drawing of all fonts, for the frame benchmark and the tests.
struct SFontCounters
{
	uint32_t layouts = 0;      // texts laid out (cache misses and texts with icons)
	uint32_t cacheHits = 0;    // texts drawn from a cached buffer
	uint32_t bufferFills = 0;  // cache buffers filled with a new layout
	uint32_t keptDraws = 0;    // texts drawn from the layout their caller kept
	uint32_t pictureDraws = 0; // kept texts drawn as one quad from their picture
	uint32_t picturesMade = 0; // pictures of kept texts composed
};

class CBitmapFont;

// The laid-out glyphs of one text as a caller keeps them (see SKeptText).
struct SKeptLayout
{
	const CBitmapFont* font = nullptr;
	bool valid = false;
	uint64_t generation = 0;
	uint64_t colorGeneration = 0;
	int x = 0;
	int y = 0;
	uint32_t color = 0;
	int screenWidth = 0;
	int screenHeight = 0;
	std::string text;
	uint32_t triangles = 0;
	// The vertices as the font draws them; grown as needed and kept.
	std::vector<uint8_t> vertices;
	// Whether the layout was drawn since it was made.
	bool drawn = false;
	// The text's picture in the font's picture texture, composed when the layout is
	// drawn a second time: the region (-1: none), the stamps that tell whether the
	// region is still its own, and the quad that draws it. pictureTried: made or refused
	// for this layout.
	bool pictureTried = false;
	int pictureRegion = -1;
	uint32_t pictureStamp = 0;
	uint64_t pictureGeneration = 0;
	// The first cell of the last picture released: the next one tries it first.
	int pictureHint = -1;
	uint8_t pictureQuad[6 * 24] = {};
};

// The laid-out glyphs of the text an object draws every frame (a text box), kept by that
// object: while the text, its place and colour, the screen size and the font stay the
// same, the text is drawn from here without being measured, looked up or laid out again.
// The layout drawn before the current one is kept too, so that a text that goes back and
// forth between two texts (or two colours) is not laid out again either. Filled by
// CBitmapFont::DrawText; the caller only keeps it.
struct SKeptText : SKeptLayout
{
	SKeptLayout previous;
};

class CBitmapFont : public CObjectType, public CLostDeviceInterface
{
public:
	// The cache of drawn texts: CACHE_SLOTS vertex buffers of 200 glyphs each.
	static constexpr int CACHE_SLOTS = 40;
	static constexpr uint32_t CACHE_BUFFER_BYTES = 28800;
	static constexpr int CACHE_GLYPHS = 200;
	// Limits of one layout: characters taken from a text, line breaks, glyphs drawn at
	// once (a longer text is drawn in parts and not cached).
	static constexpr int MAX_TEXT = 2047;
	static constexpr int MAX_BREAKS = 55;
	static constexpr int MAX_PENDING_GLYPHS = 193;
	// A kept text's vertices take room for whole runs of this many glyphs.
	static constexpr size_t KEPT_GLYPH_RUN = 16;
	// The box width of a text given none.
	static constexpr int DEFAULT_BOX_WIDTH = 320;
	static constexpr int FLAG_WIDTH = 24;
	static constexpr int ICON_WIDTH = 8;
	static constexpr int MONEY_WIDTH = 16;

	enum EAlign
	{
		ALIGN_LEFT = 0,
		ALIGN_RIGHT = 1,
		ALIGN_CENTRE = 2,
	};

	explicit CBitmapFont(CGraphics& graphics);
	~CBitmapFont() override;

	void ReadToken(CReader& reader, int key) override;
	// Loads the atlas texture and reads the font file.
	void FinishRead() override;
	bool IsReadFinished() const { return m_ReadFinished; }
	int GetTextureSlot() const { return m_TextureSlot; }
	int GetCellWidth() const { return m_CellWidth; }
	int GetCellHeight() const { return m_CellHeight; }
	const CString& GetFontFileName() const { return m_FontFile; }
	std::pair<int, int> GetAtlasSize() const { return {m_AtlasWidth, m_AtlasHeight}; }

	// Reads a ".fnt" file into the glyph table (the glyphs read before are deleted).
	// False when the file cannot be opened. Entries the format cannot hold are skipped
	// and reported once; a file that yields no glyph is reported.
	bool ReadFontFile(const CString& fileName);

	// --- measuring
	// Width in pixels of the widest line of the first length bytes (all when below 0).
	int GetTextWidth(const CString& text, int length = -1) const;
	// The same over the first length bytes of a character array (all up to its NUL when
	// below 0).
	int GetTextWidth(const char* text, int length) const;
	// Height of the text's lines: each line is as high as the font's line, or as its
	// tallest inline icon when that is taller (GetLineHeightAt).
	int GetTextHeight(const CString& text) const;
	int GetLineHeight() const;
	// The height of the line that starts at byte start (up to the next line break): the
	// font's line height, or the tallest inline icon on it when that hangs lower, so that
	// an icon never reaches into the line below.
	int GetLineHeightAt(const char* text, int length, int start) const;
	int GetBase() const { return m_Glyphs.GetBase(); }
	int GetLetterWidth() const { return GetTextWidth("O", 1); }
	// The size of the box a text wraps into at that box width (0: 320), with the
	// borders (horizontal, vertical) around it.
	void GetTextBoxSize(const CString& text, int boxWidth, int unused, std::pair<int, int> border,
	                    std::pair<int16_t, int16_t>& size) const;
	// The part of the text that fits the box (width 0: 320); a cut text ends in " ...".
	virtual void FitTextToBox(const CString& text, CString& fitted, int boxWidth, int boxHeight,
	                  std::pair<int, int> border) const;
	// The text without its colour codes ("\xA7" and the character after it).
	static CString StripColorCodes(const CString& text);
	bool AreCodesEnabled() const { return m_CodesEnabled; }
	void EnableCodes(bool enable)
	{
		m_CodesEnabled = enable;
		m_Generation = NextGeneration();
	}
	virtual int QueryValue(int) const { return 0; }

	// --- colours
	void PushColor(const CColor& color);
	void PushColor(uint32_t argb);
	CColor GetColor() const;
	uint32_t GetPackedColor() const { return m_PackedColor; }
	void PopColor();

	// --- drawing
	// Lays the text out in the box and draws it: align left, right or centred;
	// positionMode 0 places the box's top-left corner at the screen pixel (x, y); 2
	// measures y from the bottom, 4 from the centre; boxWidth 0 centres the text on the
	// screen; screenSize receives the screen size the font draws on.
	void DrawText(const CString& text, int align, int positionMode, int x, int y, int boxWidth, int boxHeight,
	              int hBorder, int vBorder, int screenSize[2]);
	// Draws one text unwrapped with its top-left corner at the screen pixel (x, y), in
	// that colour (A8R8G8B8).
	void DrawText(const CString& text, float x, float y, uint32_t color);
	// The same, drawn from the caller's kept layout when it still holds this text at this
	// place, colour and screen size; else drawn as above and kept (when the text is drawn
	// in one piece, without icons).
	void DrawText(const CString& text, float x, float y, uint32_t color, SKeptText& kept);

	// --- text in textures and in 3D
	// Renders the laid-out text (over a nine-part frame when a frame texture is given)
	// into a render-target texture of power-of-two size: the given texture when it has
	// that size already, else a new one (the given one is released). sizePair holds the
	// frame texture's size on entry and receives the box size; textureSize receives the
	// texture's size. An empty text without a frame releases the given texture and
	// answers null; so does a texture that cannot be made. The frame count, frame flag
	// and centring flag are those of the fonts drawn from a face (CWindowsFont); a
	// bitmap font draws one frame.
	virtual CTexture* RenderToTexture(CTexture* texture, std::pair<int, int>& textureSize,
	                                  std::pair<int, int>& sizePair, const CString& text, CTexture* frameTexture,
	                                  int boxWidth, int boxHeight, std::pair<int, int> border, int align,
	                                  bool fixedBox, int frames = 1, bool frameFlag = false, bool centring = true);
	// Draws the text as quads in 3D: x and y axes scaled by 0.05 x scale per pixel, from
	// the origin; wrapped at wrapWidth (0: 320); at most 99 characters.
	void DrawText3d(const CString& text, int align, int wrapWidth, const CVector3& origin, const CVector3& yAxis,
	                const CVector3& xAxis, float scale, float alpha, int unused, int baseline);
	// The quads of a 3D text without colour (position and texture coordinates, 20 bytes
	// a vertex), every line centred on the origin, into the caller's array of capacity
	// vertices; the number of vertices written.
	static int DrawText3dEx(CBitmapFont& font, void* vertices, int capacity, const CString& text,
	                        const CVector3& origin, const CVector3& yAxis, const CVector3& xAxis, float scale,
	                        int wrapWidth);
	// The nine quads (54 vertices of 20 bytes) of a framed box of boxSize pixels at the
	// top left of a target of targetSize, its corners corner-sized; null when no buffer
	// can be made.
	static CBuffer* CreateFrameBoxBuffer(CDevice& device, std::pair<int, int> corner, std::pair<int, int> targetSize,
	                                     std::pair<int, int> boxSize, std::pair<int, int> frameSize);
	// Draws the buffer's 18 triangles and releases it.
	static void DrawFrameBox(CDevice& device, CBuffer* buffer);

	// --- icons (none in the engine's font)
	virtual void DrawFlagIcon(const CString& tag, int x, int y);
	virtual void DrawIconFrame(int icon, int x, int y, int frame);
	virtual void DrawIcon(int icon, int x, int y, int frame, int base);
	virtual void DrawCounterIcon(const CString& name, int x, int y);
	virtual int GetIconWidth() const { return 0; }
	// How far below the line's top the icon of the text code (its first byte) reaches, in
	// pixels; 0 for a code that draws nothing.
	virtual int GetIconHeight(unsigned char code) const
	{
		(void)code;
		return 0;
	}

	const SGlyphTable& GetGlyphs() const { return m_Glyphs; }
	SGlyphTable& GetGlyphs() { return m_Glyphs; }
	// Adds a kerning pair to the first character's glyph; false when that character has
	// no glyph or its glyph is full.
	bool AddKerningPair(unsigned char first, unsigned char second, int amount);

	// Creates the slot's buffer unless it has one; the device's result (D3D_OK when the
	// slot has one already), D3DERR_INVALIDCALL for a slot outside 0..39.
	HRESULT CreateCacheBuffer(int slot);
	CBuffer* GetCacheBuffer(int slot) const;
	// The cache entry holding that text (any layout); -1 when none.
	int FindCachedText(const CString& text) const;
	int GetCachedTriangles(int slot) const;
	// The hash a text and its layout are cached under.
	static uint32_t HashText(const char* text, int length, int align, int positionMode, int x, int y, int boxWidth,
	                         int boxHeight, int hBorder, int vBorder);

	void OnLostDevice() override;
	void OnResetDevice() override;

	static SFontCounters& GetCounters();

	// The picture texture: the glyph atlas in its top left corner and, beside and below
	// it, pictures of kept texts. Null until a kept text is first drawn.
	static constexpr int PICTURE_TEXTURE_WIDTH = 1024;
	static constexpr int PICTURE_TEXTURE_HEIGHT = 1024;
	static constexpr int PICTURE_CELL_WIDTH = 32;
	static constexpr int PICTURE_CELL_HEIGHT = 8;
	CTexture* GetPictureTexture() const { return m_pPictures; }

protected:
	CGraphics& GetFontGraphics() const { return m_Graphics; }
	// For fonts whose glyphs come from elsewhere: the glyph atlas (a slot of the texture
	// handler, released with the font) and the colour texts start in.
	void SetAtlas(int slot, int width, int height);
	void SetDefaultColor(uint32_t argb);
	// Lays the text out in m_Laid and m_LineWidths at that box width; the widest line.
	int LayoutText(const CString& text, int boxWidth, int hBorder);
	int GetLaidLineCount() const { return static_cast<int>(m_LineWidths.size()); }
	// Draws the text laid out last into the texture's top level (a render target of
	// textureSize): cleared to clearColor, the frame texture over the box when one is
	// given, then the text copies times, each moved right by copyStep, aligned in the
	// box when fixedBox is set (else from the left border), its lines from the top
	// border or centred in the box's height. The device's target, depth surface and
	// transforms are those of before afterwards. False when the texture has no surface.
	bool RenderLaidText(CDevice* device, CTexture* texture, std::pair<int, int> textureSize, std::pair<int, int> box,
	                    int textHeight, std::pair<int, int> frameSize, CTexture* frameTexture,
	                    std::pair<int, int> border, int align, bool fixedBox, uint32_t clearColor, int copies,
	                    int copyStep, bool centreVertically);

private:
	struct SVertex
	{
		float x, y, z;
		uint32_t color;
		float u, v;
	};
	struct SPlainVertex
	{
		float x, y, z;
		float u, v;
	};
	// The arguments a text is laid out and placed by (with the text and its hash, the key
	// of the cache of drawn texts).
	struct SLayoutArguments
	{
		int align = 0;
		int positionMode = 0;
		int x = 0;
		int y = 0;
		int boxWidth = 0;
		int boxHeight = 0;
		int hBorder = 0;
		int vBorder = 0;
		bool operator==(const SLayoutArguments&) const = default;
	};
	struct SCacheEntry
	{
		bool used = false;
		uint32_t hash = 0;
		std::string text;
		SLayoutArguments arguments;
		// The colour the text starts in: its glyphs carry it.
		uint32_t color = 0;
		CBuffer* buffer = nullptr;
		uint32_t triangles = 0;
	};
	// One text as DrawText draws it: the characters taken, its layout arguments and hash,
	// the first cache entry free for it and, once laid out, where its first line starts
	// (start: the left end of the box's lines; pen: the first glyph; top: the line's top).
	struct STextDraw
	{
		const char* characters = nullptr;
		int length = 0;
		SLayoutArguments arguments;
		uint32_t hash = 0;
		int freeEntry = -1;
		bool centredOnScreen = false;
		int start = 0;
		int pen = 0;
		int top = 0;
	};
	// The phases of DrawText. Draws the text from the cache when an entry holds it with
	// these arguments and colour (or gives it to the kept layout being filled); true when
	// nothing is left to do. Notes the first free entry on the way.
	bool DrawCachedText(CDevice& device, CTexture* atlas, const CString& text, STextDraw& draw);
	// Lays the text out and finds where its first line starts.
	void PlaceText(STextDraw& draw);
	// Draws the laid-out text's icons and puts its glyphs in the pending vertices, drawing
	// them when there are too many; false when the text cannot be cached so (icons, a text
	// drawn in parts).
	bool DrawLaidText(CDevice& device, CTexture* atlas, const STextDraw& draw);
	// Draws the icon of a text code (not a colour) at the pen, after the pending glyphs.
	void DrawCodeIcon(CDevice& device, CTexture* atlas, const char* code, int codeLength, int pen, int top);
	// Keeps the pending vertices in a cache entry: the first free one, else the last.
	void CacheDrawnText(const STextDraw& draw);
	// The phases of RenderLaidText. The device's scene, target, depth surface and
	// transforms from before a text is rendered into a texture, put back afterwards.
	struct STextTargetState
	{
		bool ownScene = false;
		CSurface* target = nullptr;
		CSurface* depth = nullptr;
		CMatrix4x4 world;
		CMatrix4x4 view;
		CMatrix4x4 projection;
	};
	// Where the laid-out text goes in the texture: the box width, the borders, the
	// alignment (in a fixed box only), the top of the first line, the copies and the step
	// between them.
	struct SLaidTextPlace
	{
		int width = 0;
		std::pair<int, int> border;
		int align = ALIGN_LEFT;
		bool fixedBox = false;
		int firstTop = 0;
		int copies = 1;
		int copyStep = 0;
		// The left end of a line that wide.
		int LineStart(int lineWidth) const;
	};
	// Begins a scene unless one is on, keeps the device's state, sets the surface as the
	// target, clears it and projects its pixels.
	STextTargetState BeginTextTarget(CDevice& device, CSurface* surface, std::pair<int, int> textureSize,
	                                 uint32_t clearColor);
	// Draws the laid-out glyphs, one draw for each run of one colour, in every copy.
	void RenderLaidGlyphs(CDevice& device, const SLaidTextPlace& place);
	// Puts the device's state back (the scene is ended by the caller).
	static void EndTextTarget(CDevice& device, STextTargetState& previous);
	// Where a text code starts at i: its length in bytes and its width; 0 when none.
	int MeasureCode(const char* text, int length, int i, bool braceCodesOfFour, int& width) const;
	int GlyphAdvance(const char* text, int length, int i) const;
	// The layout of m_Work into m_Laid and m_LineWidths; the widest line.
	int Layout(int boxWidth, int hBorder);
	// The width of the glyphs from "from" to the end of their word (a space, a line end or
	// the text's end).
	int RestOfWordWidth(const char* text, int length, int from) const;
	void SetDrawState(CDevice& device, CTexture* atlas);
	void RestoreDrawState(CDevice& device);
	void AddGlyph(const SGlyph& glyph, float penX, float top, uint32_t color);
	void FlushPending(CDevice& device);
	// A glyph's quad in 3D (corners a, b upper, d, e lower; left to right) from the
	// pen and line in pixels, scaled by unit along the axes, and its atlas coordinates.
	struct SGlyphQuad3d
	{
		CVector3 a, b, d, e;
		float u0, v0, u1, v1;
	};
	SGlyphQuad3d GlyphQuad3d(const SGlyph& glyph, int pen, int line, float unit, const CVector3& origin,
	                         const CVector3& yAxis, const CVector3& xAxis) const;
	// A value for m_Generation that no font had before.
	static uint64_t NextGeneration();
	// The texture glyphs are drawn from (the picture texture once made) and its size.
	CTexture* GlyphTexture() const;
	// Makes the picture texture with the glyph atlas copied into it; false when the
	// atlas cannot be copied (too large, no pixels) or the texture cannot be made.
	bool MakePictureTexture();
	void ReleasePictures();
	// Composes the kept text's picture from its glyphs; false, and nothing kept, when
	// the picture would not draw the same pixels as the glyphs (a colour channel
	// other than 0 or 255, glyphs off the pixel grid, a half-transparent texel over
	// another glyph) or finds no room.
	bool MakePicture(SKeptLayout& kept);
	void ReleasePicture(SKeptLayout& kept);
	bool HasPicture(const SKeptLayout& kept) const;
	// Whether the kept layout holds this text at this place, colour and screen size.
	bool IsKept(const SKeptLayout& kept, const CString& text, size_t length, int x, int y, uint32_t color,
	            std::pair<int, int> screen) const;
	// Draws a kept layout: from its picture when it has one (composed at its second draw).
	void DrawKept(SKeptLayout& kept);
	// A free block of cells, at the hint's cell when that block is free; -1 when none
	// (after freeing pictures not drawn lately).
	int AllocateRegion(int columns, int rows, int hint = -1);
	bool AreCellsFree(int cell, int columns, int rows) const;
	int FindFreeCells(int columns, int rows) const;
	void FreeRegion(int region);
	// Frees the cells of pictures released in an earlier frame.
	void FreeRetiredCells();
	// Copies the drawn text's vertices into the kept layout being filled.
	void Keep(const void* vertices, uint32_t triangles);

	CGraphics& m_Graphics;
	CString m_FontFile;
	CString m_TextureFile;
	int m_CellWidth = 8;
	int m_CellHeight = 8;
	int m_Columns = 16;
	int m_FirstChar = 32;
	bool m_CellFont = false;
	bool m_CodesEnabled = true;
	int m_ScreenWidth = 0;
	int m_ScreenHeight = 0;
	uint32_t m_PackedColor = 0;
	uint32_t m_PreviousPackedColor = 0;
	CColor m_Color;
	CColor m_PreviousColor;
	int m_TextureSlot = -1;
	int m_AtlasWidth = 0;
	int m_AtlasHeight = 0;
	bool m_ReadFinished = false;
	SGlyphTable m_Glyphs;
	SCacheEntry m_Cache[CACHE_SLOTS];
	// Renewed whenever what a kept layout depends on changes (glyphs, codes, device).
	uint64_t m_Generation = 0;
	// While a text is drawn for a caller's kept layout: where its vertices go.
	SKeptLayout* m_pKeeping = nullptr;
	// Work buffers, grown as needed and kept: the text taken, the laid-out text, the
	// current word, the line widths and the pending vertices.
	std::string m_Work;
	std::string m_Laid;
	std::string m_Word;
	std::vector<int> m_LineWidths;
	std::vector<SVertex> m_Vertices;
	std::vector<SPlainVertex> m_PlainVertices;
	// The picture texture and its regions: each cell holds its region's index + 1 (0:
	// free; RETIRED_CELL: released in this frame, free from the next); a region's stamp
	// changes whenever it is freed, so a kept text holding an old stamp knows its picture
	// is gone. A picture's pixels go to the device when it is composed, as a rectangle
	// that no waiting draw reads.
	static constexpr uint16_t RETIRED_CELL = UINT16_MAX - 1;
	CTexture* m_pPictures = nullptr;
	uint64_t m_PicturesGeneration = 0;
	int m_GlyphTextureWidth = 0;
	int m_GlyphTextureHeight = 0;
	struct SRetiredCells
	{
		int frame;
		int column, row, columns, rows;
	};
	std::vector<SRetiredCells> m_Retired;
	// While a picture is composed: for each of its rows, the column up to which glyphs
	// were drawn.
	std::vector<int> m_PictureRowEnds;
	struct SPictureRegion
	{
		bool used = false;
		uint32_t stamp = 0;
		int column = 0, row = 0, columns = 0, rows = 0;
		int lastFrame = 0;
	};
	std::vector<SPictureRegion> m_Regions;
	std::vector<uint16_t> m_Cells;
	int m_ReservedCellRows = 0;
	int m_ReservedCellColumns = 0;
};
