/*
 * Fills a static text block from definition keys and measures a group of blocks. ReadToken takes
 * one key at a time and changes the fields it names, so the order of "size" and "position" in a
 * definition affects the final box.
 */
#include "graphics/textblock.h"

#include "files/rangecheck.h"
#include "files/reader.h"

#include <algorithm>

CTextBlock::CTextBlock(const CString& font, int x, int y, int width, int height, const CString& text,
                       const CColor& color, int format)
    : m_Color(color), m_Text(text), m_Font(font), m_X(x), m_Y(y), m_Width(width), m_Height(height), m_Format(format)
{
}

CTextBlock::~CTextBlock() = default;

void CTextBlock::Write(CWriter&) const
{
}

STextBlockBox CTextBlock::GetUnionBox(const std::vector<const CTextBlock*>& blocks)
{
	// Starting from zeros makes the origin part of the result: a single 300 x 20 block at (10, 4)
	// gives {0, 0, 310, 24}.
	int left = 0;
	int top = 0;
	int right = 0;
	int bottom = 0;
	for (const CTextBlock* block : blocks)
	{
		if (!block)
			continue;
		left = std::min(left, block->m_X);
		top = std::min(top, block->m_Y);
		right = std::max(right, block->m_X + block->m_Width);
		bottom = std::max(bottom, block->m_Y + block->m_Height);
	}
	return {left, top, right - left, bottom - top};
}

void CTextBlock::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "font"))
		reader.ReadString(m_Font);
	else if (reader.IsKey(key, "text"))
		reader.ReadString(m_Text);
	else if (reader.IsKey(key, "color"))
		reader.ReadObject(m_Color);
	else if (reader.IsKey(key, "size"))
		ReadIntPointInRange(reader, m_Width, m_Height, 0, MAX_INTERFACE_SIZE);
	else if (reader.IsKey(key, "position"))
	{
		// Read into locals so that a refused point leaves the block as it was.
		int x = m_X;
		int y = m_Y;
		if (!ReadIntPointInRange(reader, x, y, -MAX_INTERFACE_POSITION, MAX_INTERFACE_POSITION))
			return;
		// The far corner stays.
		m_Width += m_X - x;
		// The size must change before m_X and m_Y are overwritten, as it needs the old corner: a
		// width of 300 at x = 0 becomes 290 at x = 10.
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
