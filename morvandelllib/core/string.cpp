/*
 * Builds, searches, cuts, splits and re-cases texts held as bytes in one std::string. Searches
 * answer a byte position or -1, cutting and splitting return new texts, and the replacing and case
 * methods rewrite the held text in place. Null C strings given to the constructors and the +
 * operators count as empty, and a negative start position counts as 0. Both splits share one loop
 * that takes its search as an argument, and case-insensitive comparison folds bytes with the same
 * LowerChar that ToLower uses.
 */
#include "core/string.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <ostream>

namespace
{
bool IsTrimmed(char c, bool withNewline)
{
	return c == ' ' || c == '\t' || (withNewline && c == '\n');
}

// Moves both ends inward until each meets a byte to keep. The first < last tests stop a text made
// up wholly of trimmed bytes at an empty range.
CString TrimSet(const std::string& text, bool withNewline)
{
	size_t first = 0;
	size_t last = text.size();
	while (first < last && IsTrimmed(text[first], withNewline))
		++first;
	while (last > first && IsTrimmed(text[last - 1], withNewline))
		--last;
	return CString(text.substr(first, last - first));
}

bool Contains(const CString& set, char c)
{
	return set.FindChar(c, 0) >= 0;
}
} // namespace

CString::CString(const char* text) : m_Text(text ? text : "")
{
}

// Takes exactly length bytes without looking for a terminator, so NUL bytes inside the range are
// kept.
CString::CString(const char* text, int length)
{
	if (text && length > 0)
		m_Text.assign(text, static_cast<size_t>(length));
}

CString::CString(const wchar_t* text, int length)
{
	if (!text || length <= 0)
		return;
	// The conversion state carries over from one character to the next, as encodings with shift
	// states need.
	std::mbstate_t state{};
	char buffer[MB_LEN_MAX];
	for (int i = 0; i < length; ++i)
	{
		size_t n = std::wcrtomb(buffer, text[i], &state);
		if (n == static_cast<size_t>(-1))
		{
			// A character the locale cannot express becomes one '?'. wcrtomb leaves the state
			// unspecified after a failure, so it is reset before the next character.
			m_Text += '?';
			state = std::mbstate_t{};
			continue;
		}
		m_Text.append(buffer, n);
	}
}

CString::CString(const wchar_t* text)
{
	if (!text)
		return;
	for (; *text; ++text)
		m_Text += static_cast<char>(*text & 0xFF);
}

// Each step adds a byte and multiplies by 61, modulo 2^32: "ab" gives (97 * 61 + 98) * 61 =
// 366915. Going through int8_t makes bytes from 128 up count as negative whether or not plain char
// is signed, so the hash is the same on each platform. Case matters here, unlike in EqualsNoCase.
unsigned int CString::GetHash() const
{
	uint32_t hash = 0;
	for (char c : m_Text)
		hash = (hash + static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(c)))) * 61u;
	return hash;
}

int CString::FindChar(char c, int start) const
{
	if (start < 0)
		start = 0;
	size_t pos = m_Text.find(c, static_cast<size_t>(start));
	return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

// An empty text is found at start itself, even when start equals the length.
int CString::Find(const CString& text, int start) const
{
	if (start < 0)
		start = 0;
	if (static_cast<size_t>(start) > m_Text.size())
		return -1;
	size_t pos = m_Text.find(text.m_Text, static_cast<size_t>(start));
	return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

// The search covers the positions below before, which is itself excluded; a negative or too large
// value means the whole text. In "a/b/c", '/' is found at 3 by default and at 1 with before = 3.
int CString::ReverseFind(char c, int before) const
{
	size_t end = m_Text.size();
	if (before >= 0 && static_cast<size_t>(before) < end)
		end = static_cast<size_t>(before);
	for (size_t i = end; i > 0; --i)
		if (m_Text[i - 1] == c)
			return static_cast<int>(i - 1);
	return -1;
}

// Finds c where no bracket or quote is open. The separator test comes first, so at depth 0 a byte
// that is both c and an opener is reported, not counted.
int CString::FindOutside(char c, int start, const CString& openers, const CString& closers) const
{
	int depth = 0;
	for (int i = start < 0 ? 0 : start; i < GetLength(); ++i)
	{
		char b = m_Text[static_cast<size_t>(i)];
		if (depth == 0 && b == c)
			return i;
		// The parity decides which set is asked first, so that a quote listed in both sets opens
		// at depth 0 and closes at depth 1. In a,"b,c",d a search for ',' from position 2 skips
		// the comma at 4 and answers 7.
		switch (depth % 2)
		{
		case 0:
			if (Contains(openers, b))
				++depth;
			else if (Contains(closers, b))
				--depth;
			break;
		case 1:
			if (Contains(closers, b))
				--depth;
			else if (Contains(openers, b))
				++depth;
			break;
		default: // a negative odd depth never changes again
			break;
		}
	}
	return -1;
}

int CString::CountChar(char c) const
{
	int count = 0;
	for (char b : m_Text)
		count += b == c;
	return count;
}

// Spaces alone count as blank, so a tab makes the text not blank; an empty text is blank.
bool CString::IsBlank() const
{
	for (char b : m_Text)
		if (b != ' ')
			return false;
	return true;
}

// The range excludes end. An end before start means the rest of the text: for "abcdef", (1, 3)
// gives "bc", (2, -1) gives "cdef" and (2, 2) gives the empty text.
CString CString::Mid(int start, int end) const
{
	int length = GetLength();
	if (start < 0)
		start = 0;
	if (start >= length) // a start past the end gives the empty text rather than reading outside
		return CString();
	int stop = end < length ? end : length;
	if (stop < start)
		stop = length;
	return CString(m_Text.substr(static_cast<size_t>(start), static_cast<size_t>(stop - start)));
}

CString CString::Trim() const
{
	return TrimSet(m_Text, true);
}

CString CString::TrimTabsAndSpaces() const
{
	return TrimSet(m_Text, false);
}

// Replaces the first occurrence and tells whether there was one. An empty search text is refused,
// since it would match at position 0 of every text.
bool CString::Replace(const CString& what, const CString& with)
{
	if (what.IsEmpty())
		return false;
	size_t pos = m_Text.find(what.m_Text);
	if (pos == std::string::npos)
		return false;
	m_Text.replace(pos, what.m_Text.size(), with.m_Text);
	return true;
}

void CString::ReplaceAll(const char* what, const char* with)
{
	if (!what || !*what)
		return;
	std::string_view from(what);
	std::string_view to(with ? with : "");
	if (to.find(from) != std::string_view::npos)
	{
		// Restarting from the beginning would never end: replace each occurrence once, left to right.
		std::string result;
		size_t pos = 0;
		for (size_t hit; (hit = m_Text.find(from, pos)) != std::string::npos; pos = hit + from.size())
		{
			result.append(m_Text, pos, hit - pos);
			result.append(to);
		}
		result.append(m_Text, pos);
		m_Text.swap(result);
		return;
	}
	// Each search starts again at the beginning, so replacements can form new occurrences.
	// The bound only guards against rewrites that keep growing the text.
	const size_t limit = (m_Text.size() + 1) * 64 + 1024;
	for (size_t done = 0; done < limit; ++done)
	{
		// With "aa" replaced by "a", "aaaa" shrinks through "aaa" and "aa" to "a", which a single
		// pass would leave at "aa".
		size_t hit = m_Text.find(from);
		if (hit == std::string::npos)
			return;
		m_Text.replace(hit, from.size(), to);
	}
}

void CString::ReplaceChar(char from, char to)
{
	for (char& b : m_Text)
		if (b == from)
			b = to;
}

CString CString::StripColourCodes() const
{
	std::string result;
	result.reserve(m_Text.size());
	for (size_t i = 0; i < m_Text.size(); ++i)
	{
		if (m_Text[i] == '\xA7')
		{
			++i; // skip the colour letter too
			continue;
		}
		result += m_Text[i];
	}
	return CString(std::move(result));
}

// Calls find with the start of each piece and cuts at the position it answers, until that is
// negative. Empty pieces are kept: "a,,b" gives "a", "" and "b", and an empty text gives one empty
// piece. After a separator at the very end pos equals the length, which substr accepts.
template <typename FindSeparator>
std::vector<CString> CString::SplitWith(FindSeparator find) const
{
	std::vector<CString> pieces;
	int pos = 0;
	for (;;)
	{
		int separator = find(pos);
		if (separator < 0)
		{
			pieces.emplace_back(m_Text.substr(static_cast<size_t>(pos)));
			return pieces;
		}
		pieces.emplace_back(m_Text.substr(static_cast<size_t>(pos), static_cast<size_t>(separator - pos)));
		pos = separator + 1;
	}
}

std::vector<CString> CString::Split(char separator) const
{
	return SplitWith([&](int pos) { return FindChar(separator, pos); });
}

// Each piece starts its search at depth 0, since FindOutside keeps no depth between calls.
std::vector<CString> CString::SplitOutside(char separator, const CString& openers, const CString& closers) const
{
	return SplitWith([&](int pos) { return FindOutside(separator, pos, openers, closers); });
}

char CString::LowerChar(char c)
{
	// The ranges below need an unsigned byte; where plain char is signed, accented letters would
	// be negative.
	unsigned char b = static_cast<unsigned char>(c);
	if (b >= 'A' && b <= 'Z')
		return static_cast<char>(b + 32);
	// Capitals here lie 32 below their small letters. 0xD7 is the multiplication sign, and 0xDF,
	// the sharp s, falls outside the range; both stay as they are.
	if (b >= 0xC0 && b <= 0xDE && b != 0xD7)
		return static_cast<char>(b + 32);
	switch (b)
	{
	case 0x8A: return '\x9A'; // S caron
	case 0x8C: return '\x9C'; // OE
	case 0x8E: return '\x9E'; // Z caron
	case 0x9F: return '\xFF'; // Y diaeresis
	default: return c;
	}
}

char CString::UpperChar(char c)
{
	unsigned char b = static_cast<unsigned char>(c);
	if (b >= 'a' && b <= 'z')
		return static_cast<char>(b - 32);
	// 0xF7 is the division sign. 0xFF is left to the switch, because its capital is at 0x9F and
	// not 32 below.
	if (b >= 0xE0 && b <= 0xFE && b != 0xF7)
		return static_cast<char>(b - 32);
	switch (b)
	{
	case 0x9A: return '\x8A';
	case 0x9C: return '\x8C';
	case 0x9E: return '\x8E';
	case 0xFF: return '\x9F';
	default: return c;
	}
}

void CString::ToLower()
{
	for (char& b : m_Text)
		b = LowerChar(b);
}

void CString::ToUpper()
{
	for (char& b : m_Text)
		b = UpperChar(b);
}

void CString::LowerFirst()
{
	if (!m_Text.empty())
		m_Text[0] = LowerChar(m_Text[0]);
}

// Maps a to z alone, so the Capitalize methods leave an accented first letter unchanged, unlike
// ToUpper.
static char PlainUpper(char c)
{
	return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

void CString::CapitalizeFirst()
{
	if (!m_Text.empty())
		m_Text[0] = PlainUpper(m_Text[0]);
}

// A word starts at the beginning or after a space; a letter after a tab or a hyphen is left alone.
void CString::CapitalizeWords()
{
	for (size_t i = 0; i < m_Text.size(); ++i)
		if (i == 0 || m_Text[i - 1] == ' ')
			m_Text[i] = PlainUpper(m_Text[i]);
}

// atoi skips leading white space and stops at the first byte that cannot continue the number; a
// text without a number gives 0.
int CString::ToInt() const
{
	return std::atoi(m_Text.c_str());
}

float CString::ToFloat() const
{
	return static_cast<float>(std::atof(m_Text.c_str()));
}

double CString::ToDouble() const
{
	return std::atof(m_Text.c_str());
}

bool CString::EqualsNoCase(std::string_view first, std::string_view second)
{
	if (first.size() != second.size())
		return false;
	for (size_t i = 0; i < first.size(); ++i)
		if (LowerChar(first[i]) != LowerChar(second[i]))
			return false;
	return true;
}

// Orders by the folded bytes as unsigned values, so accented letters come after ASCII. When one
// text begins the other, the shorter comes first.
int CString::CompareNoCase(const CString& other) const
{
	size_t n = std::min(m_Text.size(), other.m_Text.size());
	for (size_t i = 0; i < n; ++i)
	{
		unsigned char a = static_cast<unsigned char>(LowerChar(m_Text[i]));
		unsigned char b = static_cast<unsigned char>(LowerChar(other.m_Text[i]));
		if (a != b)
			return a < b ? -1 : 1;
	}
	if (m_Text.size() == other.m_Text.size())
		return 0;
	return m_Text.size() < other.m_Text.size() ? -1 : 1;
}

CString operator+(const CString& left, const CString& right)
{
	return CString(left.GetStdString() + right.GetStdString());
}

CString operator+(const char* left, const CString& right)
{
	return CString(std::string(left ? left : "") + right.GetStdString());
}

CString operator+(const CString& left, const char* right)
{
	return CString(left.GetStdString() + (right ? right : ""));
}

std::ostream& operator<<(std::ostream& out, const CString& text)
{
	return out << text.GetStdString();
}
