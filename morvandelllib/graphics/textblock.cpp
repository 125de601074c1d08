#include "graphics/textblock.h"

#include "files/reader.h"

CTextBlock::CTextBlock(const CString& font, int x, int y, int width, int height, const CString& text,
                       const CColor& color, int format)
    : m_Color(color), m_Text(text), m_Font(font), m_X(x), m_Y(y), m_Width(width), m_Height(height), m_Format(format)
{
}

CTextBlock::~CTextBlock() = default;

void CTextBlock::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "font"))
		reader.ReadString(m_Font);
	else if (reader.IsKey(key, "text"))
		reader.ReadString(m_Text);
	else if (reader.IsKey(key, "color"))
		reader.ReadObject(m_Color);
	else if (reader.IsKey(key, "size"))
		reader.ReadIntPoint(m_Width, m_Height);
	else if (reader.IsKey(key, "position"))
	{
		int x = m_X;
		int y = m_Y;
		if (!reader.ReadIntPoint(x, y))
			return;
		// The far corner stays.
		m_Width += m_X - x;
		m_Height += m_Y - y;
		m_X = x;
		m_Y = y;
	}
	else if (reader.IsKey(key, "format"))
	{
		CString word;
		if (!reader.ReadString(word))
			return;
		if (word.GetStdString() == "left")
			m_Format = 0;
		else if (word.GetStdString() == "right")
			m_Format = 1;
		else if (word.GetStdString() == "centre")
			m_Format = 2;
	}
	else
		reader.SkipBlock();
}
