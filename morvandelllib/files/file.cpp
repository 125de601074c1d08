/*
 * Supplies what file classes share: text reading built on their ReadChar, refusing defaults for
 * optional operations, and the code-page mapping. Both mapping directions use one table, so each
 * byte survives the round trip.
 */
#include "files/file.h"

namespace
{
// Code points of the Windows-1252 bytes 0x80..0x9F. The bytes the code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) keep their own value.
constexpr uint16_t HIGH_CONTROL_RANGE[32] = {
	0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
	0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
	0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
	0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};
} // namespace

CFile::CFile(const CString& name, int mode, bool writing)
	: m_Mode(mode), m_Writing(writing), m_WideMode(mode == MODE_WIDE), m_Name(name)
{
}

CFile::~CFile() = default;

bool CFile::ReadText(CString& text)
{
	for (int c = ReadChar(); c != END; c = ReadChar())
	{
		if (c == '\r')
		{
			// Looks one character ahead, then hands it back for the loop to read. "a\r\r\nb"
			// becomes "a\r\nb"; a last lone '\r' is kept and END is answered again.
			const int next = ReadChar();
			PushBack();
			if (next == '\n')
				continue;
		}
		text += static_cast<char>(c);
	}
	return true;
}

bool CFile::Seek(int64_t)
{
	return false;
}

bool CFile::Rewind()
{
	return false;
}

bool CFile::Flush()
{
	return false;
}

FILE* CFile::GetHandle()
{
	return nullptr;
}

void CFile::ResetReadState(bool atStart)
{
	m_PushedBack = false;
	// A remembered newline would otherwise be counted by the next read, although the position has
	// moved.
	m_LastChar = 0;
	if (atStart)
		m_Line = 1;
}

uint16_t CFile::CodePageToWide(uint8_t byte)
{
	if (byte >= 0x80 && byte <= 0x9F)
		return HIGH_CONTROL_RANGE[byte - 0x80];
	return byte;
}

uint8_t CFile::WideToCodePage(uint32_t codePoint)
{
	if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF))
		return static_cast<uint8_t>(codePoint);
	// 0x0192 is found at index 3 and gives 0x83.
	for (int i = 0; i < 32; ++i)
	{
		if (HIGH_CONTROL_RANGE[i] == codePoint)
			return static_cast<uint8_t>(0x80 + i);
	}
	return '?';
}

CString CFile::MakeNativePath(const CString& path)
{
	CString native(path);
	native.ReplaceChar('\\', '/');
	return native;
}
