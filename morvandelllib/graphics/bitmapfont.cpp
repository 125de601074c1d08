#include "graphics/bitmapfont.h"

#include "files/reader.h"
#include "graphics/graphics.h"
#include "graphics/primitivescontainer.h"
#include "graphics/texturehandler.h"

namespace
{
constexpr unsigned char COLOR_CODE = 0xA7;
constexpr uint32_t FONT_VERTEX_FVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
} // namespace

SGlyph::SGlyph(int x, int y, int width, int height, int xOffset, int yOffset, int xAdvance)
    : x(x), y(y), width(width), height(height), xOffset(xOffset), yOffset(yOffset), xAdvance(xAdvance)
{
}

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

int SGlyph::GetKerning(int second) const
{
	for (int i = 0; i < kerningCount; ++i)
		if (kerning[i].second == second)
			return kerning[i].amount;
	return 0;
}

void SGlyphTable::Clear()
{
	for (SGlyph*& glyph : glyphs)
		glyph = nullptr;
}

void SGlyphTable::DeleteAll()
{
	for (SGlyph* glyph : glyphs)
		delete glyph;
}

SColorCode::SColorCode() = default;

bool IsFontKeyCharacter(char c)
{
	return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

CBitmapFont::CBitmapFont(CGraphics& graphics) : m_Graphics(graphics)
{
}

CBitmapFont::~CBitmapFont()
{
	m_Glyphs.DeleteAll();
	m_Glyphs.Clear();
	for (CBuffer*& buffer : m_CacheBuffers)
		SafeRelease(buffer);
	if (m_TextureSlot >= 0 && CGraphics::GetInstance() == &m_Graphics)
		m_Graphics.GetTextureHandler().ReleaseTexture(m_TextureSlot);
}

bool CBitmapFont::AddKerningPair(unsigned char first, unsigned char second, int amount)
{
	SGlyph* glyph = m_Glyphs.GetGlyph(first);
	return glyph && glyph->AddKerning(second, amount);
}

HRESULT CBitmapFont::CreateCacheBuffer(int slot)
{
	if (slot < 0 || slot >= CACHE_SLOTS)
		return D3DERR_INVALIDCALL;
	if (m_CacheBuffers[slot])
		return D3D_OK;
	CDevice* device = m_Graphics.GetDevice();
	if (!device)
		return D3DERR_INVALIDCALL;
	return device->CreateVertexBuffer(CACHE_BUFFER_BYTES, D3DUSAGE_DYNAMIC | CPrimitivesContainer::USAGE_WRITE_ONLY,
	                                  D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1, D3DPOOL_DEFAULT,
	                                  &m_CacheBuffers[slot]);
}

CBuffer* CBitmapFont::GetCacheBuffer(int slot) const
{
	return slot >= 0 && slot < CACHE_SLOTS ? m_CacheBuffers[slot] : nullptr;
}

void CBitmapFont::ReadToken(CReader& reader, int key)
{
	int value = 0;
	if (reader.IsKey(key, "texture"))
		reader.ReadString(m_TextureFile);
	else if (reader.IsKey(key, "cellWidth"))
	{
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
		if (reader.ReadInt(value) && value > 0)
			m_Columns = value;
	}
	else if (reader.IsKey(key, "firstChar"))
	{
		if (reader.ReadInt(value) && value >= 0 && value < 256)
			m_FirstChar = value;
	}
	else
		CObjectType::ReadToken(reader, key);
}

void CBitmapFont::FinishRead()
{
	m_ReadFinished = true;
	// One glyph per cell of the atlas from the first character on.
	m_Glyphs.DeleteAll();
	m_Glyphs.Clear();
	for (int code = m_FirstChar; code < 256; ++code)
	{
		const int cell = code - m_FirstChar;
		m_Glyphs.SetGlyph(static_cast<unsigned char>(code),
		                  new SGlyph((cell % m_Columns) * m_CellWidth, (cell / m_Columns) * m_CellHeight, m_CellWidth,
		                             m_CellHeight, 0, 0, m_CellWidth));
	}
	m_Glyphs.SetLineHeight(m_CellHeight);
	m_Glyphs.SetBase(m_CellHeight);
	if (!m_TextureFile.IsEmpty() && m_TextureSlot < 0)
		m_TextureSlot = m_Graphics.LoadTexture(m_TextureFile);
}

int CBitmapFont::GetTextWidth(const CString& text) const
{
	int widest = 0;
	int line = 0;
	const int length = text.GetLength();
	const char* characters = text.GetCharPtr();
	for (int i = 0; i < length; ++i)
	{
		const unsigned char c = static_cast<unsigned char>(characters[i]);
		if (c == COLOR_CODE)
		{
			++i;
			continue;
		}
		if (c == '\n')
		{
			line = 0;
			continue;
		}
		const SGlyph* glyph = m_Glyphs.GetGlyph(c);
		if (glyph)
			line += glyph->xAdvance +
			        (i + 1 < length ? glyph->GetKerning(static_cast<unsigned char>(characters[i + 1])) : 0);
		else
			line += m_CellWidth;
		if (line > widest)
			widest = line;
	}
	return widest;
}

int CBitmapFont::GetTextHeight(const CString& text) const
{
	int lines = 1;
	const int length = text.GetLength();
	for (int i = 0; i < length; ++i)
		if (text.GetCharPtr()[i] == '\n')
			++lines;
	return lines * (m_Glyphs.GetLineHeight() > 0 ? m_Glyphs.GetLineHeight() : m_CellHeight);
}

void CBitmapFont::DrawText(const CString& text, float x, float y, uint32_t color)
{
	CTexture* texture = m_Graphics.GetTextureHandler().GetTexture(m_TextureSlot);
	if (!texture || text.IsEmpty())
		return;
	const float atlasWidth = static_cast<float>(texture->GetWidth());
	const float atlasHeight = static_cast<float>(texture->GetHeight());
	const float lineHeight = static_cast<float>(m_Glyphs.GetLineHeight() > 0 ? m_Glyphs.GetLineHeight() : m_CellHeight);
	m_Vertices.clear();
	float penX = x;
	float penY = y;
	const int length = text.GetLength();
	const char* characters = text.GetCharPtr();
	for (int i = 0; i < length; ++i)
	{
		const unsigned char c = static_cast<unsigned char>(characters[i]);
		if (c == COLOR_CODE)
		{
			++i;
			continue;
		}
		if (c == '\n')
		{
			penX = x;
			penY += lineHeight;
			continue;
		}
		const SGlyph* glyph = m_Glyphs.GetGlyph(c);
		if (!glyph)
		{
			penX += static_cast<float>(m_CellWidth);
			continue;
		}
		if (c != ' ' && glyph->width > 0 && glyph->height > 0)
		{
			const float u0 = static_cast<float>(glyph->x) / atlasWidth;
			const float v0 = static_cast<float>(glyph->y) / atlasHeight;
			const float u1 = u0 + static_cast<float>(glyph->width) / atlasWidth;
			const float v1 = v0 + static_cast<float>(glyph->height) / atlasHeight;
			const float left = penX + static_cast<float>(glyph->xOffset) - 0.5f;
			const float top = penY + static_cast<float>(glyph->yOffset) - 0.5f;
			const float right = left + static_cast<float>(glyph->width);
			const float bottom = top + static_cast<float>(glyph->height);
			// Two triangles per character.
			m_Vertices.push_back({left, top, 0.0f, 1.0f, color, u0, v0});
			m_Vertices.push_back({right, top, 0.0f, 1.0f, color, u1, v0});
			m_Vertices.push_back({left, bottom, 0.0f, 1.0f, color, u0, v1});
			m_Vertices.push_back({right, top, 0.0f, 1.0f, color, u1, v0});
			m_Vertices.push_back({right, bottom, 0.0f, 1.0f, color, u1, v1});
			m_Vertices.push_back({left, bottom, 0.0f, 1.0f, color, u0, v1});
		}
		penX += static_cast<float>(glyph->xAdvance) +
		        static_cast<float>(i + 1 < length ? glyph->GetKerning(static_cast<unsigned char>(characters[i + 1])) : 0);
	}
	if (m_Vertices.empty())
		return;
	CDevice* device = m_Graphics.GetDevice();
	device->SetTexture(0, texture);
	device->SetFVF(FONT_VERTEX_FVF);
	device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<uint32_t>(m_Vertices.size() / 3), m_Vertices.data(),
	                        sizeof(SVertex));
}
