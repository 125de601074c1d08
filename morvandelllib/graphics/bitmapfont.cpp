#include "graphics/bitmapfont.h"

#include "files/reader.h"
#include "graphics/graphics.h"
#include "graphics/texturehandler.h"

namespace
{
constexpr unsigned char COLOR_CODE = 0xA7;
constexpr uint32_t FONT_VERTEX_FVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
} // namespace

CBitmapFont::CBitmapFont(CGraphics& graphics) : m_Graphics(graphics)
{
}

CBitmapFont::~CBitmapFont()
{
	if (m_TextureSlot >= 0 && CGraphics::GetInstance() == &m_Graphics)
		m_Graphics.GetTextureHandler().ReleaseTexture(m_TextureSlot);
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
	return lines * m_CellHeight;
}

void CBitmapFont::DrawText(const CString& text, float x, float y, uint32_t color)
{
	CTexture* texture = m_Graphics.GetTextureHandler().GetTexture(m_TextureSlot);
	if (!texture || text.IsEmpty())
		return;
	const float atlasWidth = static_cast<float>(texture->GetWidth());
	const float atlasHeight = static_cast<float>(texture->GetHeight());
	const int rows = (256 - m_FirstChar + m_Columns - 1) / m_Columns;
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
			penY += static_cast<float>(m_CellHeight);
			continue;
		}
		const int cell = static_cast<int>(c) - m_FirstChar;
		if (cell >= 0 && cell / m_Columns < rows && c != ' ')
		{
			const float u0 = static_cast<float>((cell % m_Columns) * m_CellWidth) / atlasWidth;
			const float v0 = static_cast<float>((cell / m_Columns) * m_CellHeight) / atlasHeight;
			const float u1 = u0 + static_cast<float>(m_CellWidth) / atlasWidth;
			const float v1 = v0 + static_cast<float>(m_CellHeight) / atlasHeight;
			const float left = penX - 0.5f;
			const float top = penY - 0.5f;
			const float right = left + static_cast<float>(m_CellWidth);
			const float bottom = top + static_cast<float>(m_CellHeight);
			// Two triangles per character.
			m_Vertices.push_back({left, top, 0.0f, 1.0f, color, u0, v0});
			m_Vertices.push_back({right, top, 0.0f, 1.0f, color, u1, v0});
			m_Vertices.push_back({left, bottom, 0.0f, 1.0f, color, u0, v1});
			m_Vertices.push_back({right, top, 0.0f, 1.0f, color, u1, v0});
			m_Vertices.push_back({right, bottom, 0.0f, 1.0f, color, u1, v1});
			m_Vertices.push_back({left, bottom, 0.0f, 1.0f, color, u0, v1});
		}
		penX += static_cast<float>(m_CellWidth);
	}
	if (m_Vertices.empty())
		return;
	CDevice* device = m_Graphics.GetDevice();
	device->SetTexture(0, texture);
	device->SetFVF(FONT_VERTEX_FVF);
	device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<uint32_t>(m_Vertices.size() / 3), m_Vertices.data(),
	                        sizeof(SVertex));
}
